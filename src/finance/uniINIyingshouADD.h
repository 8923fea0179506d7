#pragma once
// The two opening-balance dialogs, twins over the two tables: TfrmINIyingshouADD
// "客户应收款初始化" (customers) and TfrmINIyingfuADD "供应商应付款初始化" (suppliers). The
// caller sets l_IFNEW and l_InterID, runs the dialog modally and reloads its list when
// l_IFOK is set.
#include "finance/core/OpeningBalance.h"
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace norix {

class TDateBox;
class TOpeningDialog : public QDialog {
    Q_OBJECT
public:
    bool l_IFNEW = true;
    QString l_InterID = QStringLiteral("0");
    bool l_IFOK = false; // set once a row was saved

    QComboBox *edcs = nullptr;
    QComboBox *edyewuyuan = nullptr;
    QLineEdit *edamount = nullptr;
    TDateBox *eddate = nullptr;
    QLineEdit *edmemo = nullptr;
    QPushButton *btnYES = nullptr;
    QPushButton *btnNO = nullptr;

    TOpeningSide Side() const { return side; }
    // Lists, caption and, for an edit, the stored row (run when first shown).
    void FormShow();
    // Checks and saves (an edit replaces the row loaded, never another bill that a restore
    // let draw its id: SaveOpening); closes only after a save.
    void btnYESClick();

protected:
    TOpeningDialog(TOpeningSide side, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    QString caption() const;
    TOpeningSide side;
    bool shown = false;
    qint64 loadedStamp = 0; // the stamp of l_InterID as the row was loaded
};

class TfrmINIyingshouADD : public TOpeningDialog {
    Q_OBJECT
public:
    explicit TfrmINIyingshouADD(QWidget *parent = nullptr) : TOpeningDialog(TOpeningSide::Receivable, parent) {}
};

class TfrmINIyingfuADD : public TOpeningDialog {
    Q_OBJECT
public:
    explicit TfrmINIyingfuADD(QWidget *parent = nullptr) : TOpeningDialog(TOpeningSide::Payable, parent) {}
};

} // namespace norix
