/*
 * Lists the stored money bills of one kind and a date range, and carries out the commands on them.
 * A search takes its kind from the kind box and records it as the listed kind; opening and
 * deleting then go by that recorded kind, so moving the box cannot turn a row into a bill of
 * another kind. Each command tests what it needs and quietly stops without a selected bill. The
 * database work runs inside RunReported, and a search that fails there leaves an empty grid.
 */
#include "finance/unifinancebillmanagement.h"
#include "bills/OpenStoredBill.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "finance/FinanceForms.h"
#include "finance/MoneyBillFrame.h"
#include "finance/core/MoneyBillStore.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace norix {

Tfrmfinancebillmanagement::Tfrmfinancebillmanagement(QWidget *parent)
    : TBillListFrame(QStringLiteral("查找历史单据(财务)"), QStringLiteral(" 财务历史单据 - 查找"),
                     QStringLiteral("   单据列表 (双击打开单据)"), parent)
{
    // The box gets one text per entry of MoneyBillKinds(), in the same order. Kind and Listed use
    // the box index directly as an index into that list, so sorting or skipping a text here would
    // make every command act on the wrong kind.
    QStringList kinds;
    for (const TMoneyBillKind &k : MoneyBillKinds())
        kinds << BillKindListText(k.Base());
    AddKindBox(kinds, 120);
    AddBillCommands();
    nfanshen = pmmore->addAction(QStringLiteral("反审"));
    nfanshen->setObjectName(QStringLiteral("nfanshen"));
    nzuofei = pmmore->addAction(QStringLiteral("作废"));
    nzuofei->setObjectName(QStringLiteral("nzuofei"));

    connect(sbnewbill, &QPushButton::clicked, this, &Tfrmfinancebillmanagement::sbnewbillClick);
    connect(sbdelete, &QPushButton::clicked, this, &Tfrmfinancebillmanagement::sbdeleteClick);
    connect(sbexcel, &QPushButton::clicked, this, &Tfrmfinancebillmanagement::sbexcelClick);
    connect(nfanshen, &QAction::triggered, this, &Tfrmfinancebillmanagement::nfanshenClick);
    connect(nzuofei, &QAction::triggered, this, &Tfrmfinancebillmanagement::nzuofeiClick);
}

const TMoneyBillKind &Tfrmfinancebillmanagement::Kind() const
{
    return MoneyBillKinds().at(KindIndex());
}

const TMoneyBillKind *Tfrmfinancebillmanagement::Listed() const
{
    return ListedKind() < 0 ? nullptr : &MoneyBillKinds().at(ListedKind());
}

void Tfrmfinancebillmanagement::FormShow()
{
    dtpfrom->setFocus();
    // AddKindBox connects the index change to a search. Blocking the signal keeps the reset to the
    // first kind from searching with the old dates, so at most one search runs, after the range is
    // set.
    edtype->blockSignals(true);
    edtype->setCurrentIndex(0);
    edtype->blockSignals(false);
    // With an unusable day parameter the window opens without a search and the user starts one by
    // hand.
    if (SetStartRange())
        sbsearchClick();
}

void Tfrmfinancebillmanagement::sbsearchClick()
{
    const int kind = KindIndex();
    const TMoneyBillKind &k = Kind();
    if (!CheckPermission(k.Permission(MoneyAction::Open))) {
        // The grid must not keep another kind's bills under this kind's name.
        ClearGrid();
        return;
    }
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    if (!from.isValid() || !to.isValid()) {
        SearchNotRun(); // a date that names none is said: no search
        return;
    }
    const bool done = RunReported([&] {
        // The listed kind is dropped before the fill and set only after it. If the fill throws,
        // the half-filled rows belong to no kind and no action can reach them.
        SetListedKind(-1);
        FillMoneyBillList(advgrid->Grid(), k, from, to, true);
        SetListedKind(kind);
        LogOperation(k.Caption(), QStringLiteral("查询"));
    });
    if (!done)
        ClearGrid(); // no rows of a search that failed half-way
}

void Tfrmfinancebillmanagement::advgridDblClick()
{
    // The permission to open was tested by the search that listed the row and is not asked again
    // here.
    const QString id = SelectedId();
    const TMoneyBillKind *listed = Listed();
    if (id.isEmpty() || !listed)
        return;
    const TMoneyBillKind &k = *listed;
    RunReported([&] {
        ShowOpened(OpenStoredBill(MoneyBillFormClass(k.kindId), id, OpenedParent()));
        LogOperation(k.Caption(), QStringLiteral("编辑"),
                     MoneyBillNo(k, id));
    });
}

void Tfrmfinancebillmanagement::sbnewbillClick()
{
    const TMoneyBillKind &k = Kind();
    if (!CheckPermission(k.Permission(MoneyAction::Edit)))
        return;
    RunReported([&] {
        TMoneyBillFrame *form = CreateMoneyBillForm(k.kindId, OpenedParent());
        // The id "0" stands for a new bill. It has to be set before GetBillStatus, and the form is
        // shown only after both.
        form->l_InterID = QStringLiteral("0");
        form->GetBillStatus();
        ShowOpened(form);
        LogOperation(k.Caption(), QStringLiteral("新增"));
    });
}

void Tfrmfinancebillmanagement::sbdeleteClick()
{
    const QString id = SelectedId();
    const TMoneyBillKind *listed = Listed();
    if (id.isEmpty() || !listed)
        return;
    const TMoneyBillKind &k = *listed;
    if (!CheckPermission(k.Permission(MoneyAction::Delete)))
        return;
    RunReported([&] {
        // After the question (either answer) the list is searched again.
        if (RunMoneyStatusAction(k, *MoneyStatusAction(MoneyAction::Delete, true), id, DeleteBillQuestion(k, id)).asked)
            sbsearchClick();
    });
}

void Tfrmfinancebillmanagement::nfanshenClick() { statusAction(MoneyAction::UnAudit); }

void Tfrmfinancebillmanagement::nzuofeiClick() { statusAction(MoneyAction::Void); }

int Tfrmfinancebillmanagement::StatusColumn() const
{
    const TMoneyBillKind *listed = Listed();
    if (!listed)
        return 0;
    // The column comes from the layout's field list, not from the grid. Column 0 holds the row
    // numbers, so a field at index 4 sits in column 5, and 0 is free to mean that there is no such
    // column.
    const QStringList fields = ReadGridListLayout(listed->ListLayout()).fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).trimmed().compare(QLatin1String("FBillStatus"), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void Tfrmfinancebillmanagement::statusAction(int action)
{
    // On an empty grid ActionKind falls back to the kind of the box, so a refused permission is
    // still said before the missing selection ends the action.
    const TMoneyBillKind &k = MoneyBillKinds().at(ActionKind());
    if (!CheckPermission(k.Permission(action)))
        return;
    const QString id = SelectedId();
    if (id.isEmpty() || ListedKind() < 0)
        return;
    RunReported([&] {
        const StatusAction &a = *MoneyStatusAction(action, true);
        const StatusActionResult r = RunMoneyStatusAction(k, a, id);
        if (!r.done)
            return;
        // Only the status cells of this bill are rewritten; the list is not searched again and its
        // other rows stay as they were.
        SetBillStatusCells(id, r.status);
        TellStatusDone(QString::fromUtf8(a.verb), MoneyBillNo(k, id));
    });
}

void Tfrmfinancebillmanagement::sbexcelClick()
{
    // The rows' kind names the sheet; an empty grid goes out under the box's kind.
    const int kind = ActionKind();
    if (!CheckPermission(MoneyBillKinds().at(kind).Permission(MoneyAction::Print)))
        return;
    ExportList(sbexcel, edtype->itemText(kind));
}

} // namespace norix
