#pragma once
// The system parameters form "系统设置": the parameters, the company data, the print texts,
// the captions and prefixes of the bill kinds, the company logo and the database upgrade.
#include <QDialog>
#include <QHash>

class QTabWidget;
class QPushButton;
class QLineEdit;

namespace norix {

class TImage;
class TStringGridView;

class TFRMSYSSETTING : public QDialog {
    Q_OBJECT
public:
    explicit TFRMSYSSETTING(QWidget *parent = nullptr);
    ~TFRMSYSSETTING() override;

    bool l_IFOK = false;

    QTabWidget *pc = nullptr;
    QPushButton *btnsave = nullptr, *btnclose = nullptr, *Button1 = nullptr;
    TStringGridView *pntgrid = nullptr;
    TStringGridView *billgrid = nullptr;
    QPushButton *sbpntnew = nullptr, *sbpntedit = nullptr, *sbpntdelete = nullptr, *sbbilledit = nullptr;
    TImage *APLOGO = nullptr;
    // The company boxes by column (FCName -> edCName ...).
    QHash<QString, QLineEdit *> company;

    void FormShow();
    void btnsaveClick();
    void Button1Click();
    void sbpntnewClick();
    void sbpnteditClick();
    void sbpntdeleteClick();
    void sbbilleditClick();
    void APLOGODblClick();
    void LoadPrintTexts();
    void LoadBillKinds();
    void LoadDeliveryTemplates();
    // The value a parameter row would be saved with now (by its fname).
    QString ShownValue(const QString &fname) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    struct Row;
    QList<Row *> rows;
    bool shown = false;
    void build();
};

} // namespace norix
