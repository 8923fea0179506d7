/*
 * Adds a supplier box to the kind bill list and turns the window's dates, box text and subtotal
 * option into the search for its current purchase kind.
 */
#include "procurement/lists/uniProcureManagement.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"

namespace norix {

TfrmProcureManagement::TfrmProcureManagement(QWidget *parent)
    : TKindBillList({.windowCaption = QStringLiteral("查找历史单据(采购)"),
                       .titleText = QStringLiteral(" 采购历史单据 - 查找"),
                       .logModule = QStringLiteral("采购查单"),
                       .deleteStatusFirst = false,
                       .deleteSecondField = QStringLiteral("fcs")},
                      parent)
{
    edcs = AddSearchBox();
}

void TfrmProcureManagement::FillLists()
{
    SetSearchNames(edcs, PurchaseSupplierNames());
}

void TfrmProcureManagement::Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals)
{
    BillListSearch s;
    s.from = from;
    s.to = to;
    // The box takes free text as well as a listed supplier. A picked name that contains a blank is
    // therefore searched as separate words.
    s.text = edcs->currentText().trimmed();
    s.subtotals = subtotals;
    FillPurchaseBillList(grid, Kind(), perBill, s);
}

} // namespace norix
