#pragma once
// The windows of this subsystem (the money bills, accounts and items, opening balances and
// the finance bill list), registered with the main window's form table.
class QWidget;
class QString;

namespace norix {

class TMoneyBillFrame;

void RegisterFinanceForms();

// A new window of a money bill kind (BillKindId Receipt, Payment, Income or Expense): the
// lists and other windows that show a bill create one each time.
TMoneyBillFrame *CreateMoneyBillForm(int kindId, QWidget *owner);
// The registered form class of a money bill kind ("TfrmSaleShoukuan" ...).
QString MoneyBillFormClass(int kindId);

} // namespace norix
