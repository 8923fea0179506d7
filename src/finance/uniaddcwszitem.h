#pragma once
// The item editor "收支项目": the name and type (收入 or 支出) of one income or expense
// item, new or edited. Called as the account editor is.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace norix {

class Tfrmaddcwszitem : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmaddcwszitem(QWidget *parent = nullptr);

    bool l_IFNEW = true;
    QString l_Table;  // "cqcwszitem"
    QString l_Title;
    QString l_ItemID;

    QLineEdit *edname = nullptr;
    QComboBox *edtype = nullptr; // 收入 / 支出
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    void FormShow();
    void btnYESClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
};

} // namespace norix
