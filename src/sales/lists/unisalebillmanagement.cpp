/*
 * Configures the shared kind-based bill list for sales bills and adds the delivery-note commands:
 * print and sign back for the selected row, and a batch window for either. Two kinds of bill
 * matter here and can differ: the one the grid's rows were listed with (Listed) and the one now
 * chosen in the kind box (Kind). Printing a row goes by the first, searches and the batch window
 * by the second. After a print or a batch the status cells of the affected rows are set in place,
 * without a new search.
 */
#include "sales/lists/unisalebillmanagement.h"
#include "bills/core/LineBillKind.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "finance/core/MoneyBillStore.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "printing/unibillprintselect.h"
#include "sales/core/SaleListActions.h"
#include "sales/lists/uniSaleBatch.h"
#include <QComboBox>
#include <QMenu>
#include "platform/ui/DateBox.h"
#include <QPointer>

namespace norix {

namespace {
// Delivery notes of other makers are shown with this permission.
int otherMakersPermission() { return BillKindPermission(BillKindId::SaleBill, 18); }
} // namespace

Tfrmsalebillmanagement::Tfrmsalebillmanagement(QWidget *parent)
    : TKindBillList({.windowCaption = QStringLiteral("查找历史单据(销售)"),
                       .titleText = QStringLiteral(" 销售历史单据 - 查找"),
                       .logModule = QStringLiteral("销售查单"),
                       .deleteStatusFirst = false,
                       .deleteSecondField = QStringLiteral("fcs"),
                       .statusItemsLast = true},
                      parent)
{
    edcs = AddSearchBox();
    nprint = AddMenuItem("nprint", "打印 - 送货单");
    nqianhui = AddMenuItem("nqianhui", "签回 - 送货单");
    AddMenuSeparator();
    nbatchprint = AddMenuItem("nbatchprint", "批量打印 - 送货单");
    nbatchqianhui = AddMenuItem("nbatchqianhui", "批量签回 - 送货单");
    AddMenuSeparator();

    using F = Tfrmsalebillmanagement;
    ConnectReported(nprint, &F::nprintClick);
    ConnectReported(nqianhui, &F::nqianhuiClick);
    ConnectReported(nbatchprint, &F::nbatchprintClick);
    ConnectReported(nbatchqianhui, &F::nbatchqianhuiClick);
    // The items of delivery notes are off while the kind they would take has no sign-back:
    // the rows' kind for the items on a row, the box's for the batch window.
    connect(pmmore, &QMenu::aboutToShow, this, [this] {
        // Worked out at each opening of the menu, because the listed rows and the kind box can
        // both have changed since the last one.
        const bool rows = KindBill(ActionKind()).signBack;
        nprint->setEnabled(rows);
        nqianhui->setEnabled(rows);
        nbatchprint->setEnabled(Kind().Bill().signBack);
        nbatchqianhui->setEnabled(Kind().Bill().signBack);
    });
}

QString Tfrmsalebillmanagement::LayoutCaption(bool perBill) const
{
    return QString::fromUtf8(perBill ? Kind().billGridCaption : Kind().lineGridCaption);
}

void Tfrmsalebillmanagement::FillLists() { SetSearchNames(edcs, PartnerNames(TMoneyPartner::Customer)); }

void Tfrmsalebillmanagement::Fill(TStringGridPlus &grid, QDate from, QDate to, bool perBill, bool subtotals)
{
    SaleListSearch s;
    s.from = from;
    s.to = to;
    s.text = edcs->currentText().trimmed();
    // An empty maker stands for no restriction; without the permission the current user's name is
    // passed, which narrows the list to that user's own bills.
    s.onlyMaker = HasPermission(otherMakersPermission()) ? QString() : SysParas.UserName;
    s.subtotals = subtotals;
    FillSaleBillList(grid, Kind(), perBill, s);
}

void Tfrmsalebillmanagement::nqianhuiClick() { RunStatusAction(LineAction::SignBack); }

void Tfrmsalebillmanagement::nprintClick()
{
    // The kind of the rows listed, not the kind box's.
    const BillListKind *listed = Listed();
    if (!listed)
        return;
    const BillListKind &k = *listed;
    if (!k.Bill().signBack || !CheckPermission(k.Permission(LineAction::Print)))
        return;
    const QString id = SelectedId();
    if (id.isEmpty())
        return;
    // The dialog is a child of this list and could be deleted while its modal loop runs. The
    // guarded pointer then reads null, so deleteLater is not called on a dead object.
    QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
    dlg->l_DATASQL.clear();
    dlg->l_InterID = id;
    dlg->l_GongnengID = k.kind;
    dlg->l_IfPreview = 1;
    RunModal(dlg);
    if (dlg)
        dlg->deleteLater();
    // The status is read back from the store, since nothing here tells whether the dialog printed
    // or was just closed.
    SetBillStatusCells(id, SaleBillStoredStatus(k, id));
    LogOperation(k.Caption(), QStringLiteral("打印"),
                 LookupField(k.Table(), QStringLiteral("FBillNo"), QStringLiteral("where FInterID=?"), {id}));
}

// Both batch commands end here: mode 1 prints, mode 2 signs back. The mode picks the permission
// checked, the type of the window and the text of the log row.
void Tfrmsalebillmanagement::batch(int mode)
{
    const BillListKind &k = Kind();
    if (!k.Bill().signBack || !CheckPermission(k.Permission(mode == 2 ? LineAction::SignBack : LineAction::Print)))
        return;
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    if (!from.isValid() || !to.isValid())
        return;
    // Lives on the stack, so signedBackIds can still be read after RunModal has returned.
    TfrmSaleBatch dlg(this);
    dlg.dtpfrom->setDate(from);
    dlg.dtpto->setDate(to);
    dlg.l_TYPE = mode;
    RunModal(&dlg);
    // Kinds are compared by address, so k has to stay a reference to the list's own entry; a copy
    // would never match.
    if (Listed() == &k) // the grid's rows are delivery notes: they show what was signed back
        for (const QString &id : std::as_const(dlg.signedBackIds))
            SetBillStatusCells(id, kStatusSignedBack);
    if (mode == 2)
        LogOperation(k.Caption(), QStringLiteral("签回"), QStringLiteral("批量签回"));
    else
        LogOperation(k.Caption(), QStringLiteral("打印"), QStringLiteral("批量打印"));
}

void Tfrmsalebillmanagement::nbatchprintClick() { batch(1); }

void Tfrmsalebillmanagement::nbatchqianhuiClick() { batch(2); }

} // namespace norix
