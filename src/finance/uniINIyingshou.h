#pragma once
// The window "应收应付余额初始化": the opening balances of customers or of suppliers, chosen
// by two radio buttons, listed with their total, added, edited, deleted and exported.
#include <QWidget>

class QPushButton;
class QRadioButton;

namespace norix {

class TStringGridView;
enum class TOpeningSide;

class TfrmINIyingshou : public QWidget {
    Q_OBJECT
public:
    explicit TfrmINIyingshou(QWidget *parent = nullptr);

    QRadioButton *rbcs = nullptr;  // 客户应收款余额
    QRadioButton *rbgys = nullptr; // 供应商应付款余额
    QPushButton *spnewbill = nullptr;
    QPushButton *sbdelete = nullptr;
    QPushButton *sbexcel = nullptr;
    TStringGridView *advgrid = nullptr;

    TOpeningSide Side() const;
    void LoadReceivableOpenings();
    void LoadPayableOpenings();
    void spnewbillClick();
    void advgridDblClickCell(int col, int row);
    void sbdeleteClick();
    void sbexcelClick();

private:
    void load(TOpeningSide side);
    void reload();
    // Runs the dialog of the chosen side; reloads when a row was saved.
    void runDialog(bool isNew, const QString &id);
    QString selectedId() const;
};

} // namespace norix
