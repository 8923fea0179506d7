/*
 * Declares two modal editors that are filled through public fields: the caller sets the key, shows
 * the dialog, and the first show event loads the record.
 */
#pragma once
// The print-text editor "打印参数" and the bill-kind editor "单据编号名称 - 编辑" of the
// system parameters form.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace norix {

class TfrmPrintEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrintEdit(QWidget *parent = nullptr);

    // Set before the first show. True leaves the boxes blank and ITEMID is not read for loading;
    // false loads the text that ITEMID names.
    bool l_IFNEW = true;
    QString ITEMID;

    QLineEdit *edname = nullptr;
    QPlainTextEdit *edvalue = nullptr;
    QPushButton *btnYES = nullptr, *btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

class TfrmBillInfoEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBillInfoEdit(QWidget *parent = nullptr);

    // Key of the bill kind to load and save; set it before the first show.
    QString TYPEID;

    QLineEdit *edcaptionname = nullptr, *edprefix = nullptr, *eddescription = nullptr;
    QPushButton *btnYES = nullptr, *btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
