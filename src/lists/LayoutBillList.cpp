/*
 * Carries the search, the row commands and the layout commands of the lists whose columns come
 * from a grid layout. The derived list supplies what differs by kind through KindBill, KindForm,
 * KindDeleteHead, Fill and Layout; the control flow stays here. A search checks the permission,
 * the dates and the configured view before it fills the grid and records the kind, and the row
 * commands then work on that recorded kind. Handlers that may throw are connected through
 * RunReported, while search and export report their own failures.
 */
#include "lists/LayoutBillList.h"
#include "bills/core/LineBillDelete.h"
#include "bills/core/LineStatusActions.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "lists/core/BillListLoader.h"
#include "platform/Messages.h"
#include "platform/ui/CompleterClicks.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include "platform/ui/DateBox.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace norix {

namespace {
// The condition shared by the bill number lookups; the id is passed as a value for the question
// mark and never joined into the text.
QString where() { return QStringLiteral("where FInterID=?"); }
} // namespace

TLayoutBillList::TLayoutBillList(const TLayoutBillListSetup &setup, const QStringList &kindTexts, QWidget *parent)
    : TBillListFrame(setup.windowCaption, setup.titleText, QStringLiteral("   单据列表 (双击打开单据)"), parent),
      logModule(setup.logModule), deleteStatusFirst(setup.deleteStatusFirst), deleteSecondField(setup.deleteSecondField)
{
    AddKindBox(kindTexts, 110);
    cbshowxiaoji = new QCheckBox(QStringLiteral("显示小计"), pbar);
    cbshowxiaoji->setObjectName(QStringLiteral("cbshowxiaoji"));
    BarLayout()->addWidget(cbshowxiaoji);
    AddBillCommands();
    // The action is taken by reference, so the call fills the member that the connections below
    // use; the members are null until their item is made.
    const auto item = [this](QAction *&action, const char *name, const char *text) {
        action = pmmore->addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(name));
    };
    const auto statusItems = [&] {
        item(nAUDIT, "nAUDIT", "审核");
        item(nfanshen, "nfanshen", "反审");
        item(nzuofei, "nzuofei", "作废");
    };
    // The setup decides whether the status items stand above or below the layout items. Both
    // orders hold the same five items with one separator between the groups.
    if (!setup.statusItemsLast) {
        statusItems();
        pmmore->addSeparator();
    }
    item(ngridsetting, "ngridsetting", "表格属性设置");
    item(nsavegridproperty, "nsavegridproperty", "保存表格宽度和列顺序");
    if (setup.statusItemsLast) {
        pmmore->addSeparator();
        statusItems();
    }
    // Remembers the first item of the frame, whichever group that is. Items added later go in
    // front of it, so adding A and then B gives A, B and then this one.
    frameItemsStart = pmmore->actions().first();

    advgrid->SetColumnMoving(true);

    using F = TLayoutBillList;
    // The handlers for new and delete let errors through, so they are wrapped here. The export is
    // not, because ExportList reports by itself.
    connect(sbnewbill, &QPushButton::clicked, this, [this] { RunReported([this] { sbnewbillClick(); }); });
    connect(sbdelete, &QPushButton::clicked, this, [this] { RunReported([this] { sbdeleteClick(); }); });
    connect(sbexcel, &QPushButton::clicked, this, [this] { sbexcelClick(); });
    ConnectReported(nAUDIT, &F::nAUDITClick);
    ConnectReported(nfanshen, &F::nfanshenClick);
    ConnectReported(nzuofei, &F::nzuofeiClick);
    ConnectReported(ngridsetting, &F::ngridsettingClick);
    connect(nsavegridproperty, &QAction::triggered, this, [this] { nsavegridpropertyClick(); });
}

void TLayoutBillList::connectReported(QAction *action, std::function<void()> handler)
{
    // The handler is moved into the connection, which keeps it for as long as the action and the
    // list live.
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { RunReported(handler); });
}

QAction *TLayoutBillList::AddMenuItem(const char *name, const char *text)
{
    // The list's items go in front of the frame's own, in the order they are added.
    QAction *action = new QAction(QString::fromUtf8(text), pmmore);
    action->setObjectName(QLatin1String(name));
    pmmore->insertAction(frameItemsStart, action);
    return action;
}

void TLayoutBillList::AddMenuSeparator()
{
    QAction *separator = new QAction(pmmore);
    separator->setSeparator(true);
    pmmore->insertAction(frameItemsStart, separator);
}

QComboBox *TLayoutBillList::AddSearchBox()
{
    auto *box = new QComboBox(aptitle);
    box->setObjectName(QStringLiteral("edcs"));
    box->setEditable(true);
    // Typed search text must not become an entry of the list, which holds only the names given to
    // SetSearchNames.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(200);
    box->setToolTip(QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔"));
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // A name is offered when the typed text occurs anywhere in it, not just at its start.
    box->completer()->setFilterMode(Qt::MatchContains);
    LetClicksThrough(box->completer()); // the first click on 搜索(刷新) searches
    // Positions 0 to 2 put the label, the box and a gap in front of the quick-date button, which
    // held position 0 until now.
    FilterLayout()->insertWidget(0, new QLabel(QStringLiteral("检索内容:"), aptitle));
    FilterLayout()->insertWidget(1, box);
    FilterLayout()->insertSpacing(2, 8);
    return box;
}

void TLayoutBillList::SetSearchNames(QComboBox *box, const QStringList &names)
{
    // Clearing the box and refilling it both change the edit text, so what the user typed is saved
    // first and put back last, after the selection is removed.
    const QString text = box->currentText();
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

void TLayoutBillList::FormShow()
{
    dtpfrom->setFocus();
    // Reported on its own, so a failure to fill the lists does not keep the first search from
    // running.
    RunReported([this] { FillLists(); });
    // The index change would start a search by itself; with the signal blocked the only one is the
    // search below, with the start range in place.
    edtype->blockSignals(true);
    edtype->setCurrentIndex(0);
    edtype->blockSignals(false);
    if (SetStartRange())
        sbsearchClick();
}

void TLayoutBillList::sbsearchClick()
{
    const int kind = KindIndex();
    const LineBillKind &k = KindBill(kind);
    if (!CheckPermission(k.Permission(LineAction::Open))) {
        ClearGrid(); // no action may reach the rows of an earlier search
        return;
    }
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    if (!from.isValid() || !to.isValid()) {
        SearchNotRun(); // a date that names none is said: no search
        return;
    }
    const bool done = RunReported([&] {
        // A negative view means that the setting names none, 1 is the view with one row per bill.
        // Without a view neither the rows nor the recorded kind is touched.
        const int view = BillListView(SysParas.BILLSHOWSTYLE);
        if (view >= 0) {
            // No kind is listed while the grid is being filled, so a fill that throws cannot leave
            // rows under a kind.
            SetListedKind(-1);
            Fill(advgrid->Grid(), from, to, view == 1, cbshowxiaoji->isChecked());
            SetListedKind(kind);
        }
        // No view: the grid keeps the rows it had, each action reaching them under the kind
        // they were listed by.
        LogOperation(k.Caption(), QStringLiteral("查询"));
    });
    if (!done)
        ClearGrid(); // no rows of a search that failed half-way
}

void TLayoutBillList::advgridDblClick()
{
    const QString id = SelectedId();
    const int kind = ListedKind();
    if (id.isEmpty() || kind < 0)
        return;
    const LineBillKind &k = KindBill(kind);
    RunReported([&] {
        // The log row follows the opening, so a bill that fails to open is not logged as edited.
        OpenLineBill(KindForm(kind), id);
        LogOperation(k.Caption(), QStringLiteral("编辑"), LookupField(k.Table(), QStringLiteral("FBillNo"), where(), {id}));
    });
}

void TLayoutBillList::sbnewbillClick()
{
    const LineBillKind &k = KindBill(KindIndex());
    if (!CheckPermission(k.Permission(LineAction::Edit)))
        return;
    OpenLineBill(KindForm(KindIndex()), QStringLiteral("0"));
    LogOperation(k.Caption(), QStringLiteral("新增"));
}

void TLayoutBillList::sbdeleteClick()
{
    const QString id = SelectedId();
    const int kind = ListedKind();
    if (id.isEmpty() || kind < 0)
        return;
    const LineBillKind &k = KindBill(kind);
    const int permission = k.Permission(LineAction::Delete);
    // The flag only chooses the order: either the permission or the refusal by the bill's state is
    // told first. The permission is tested once in both cases, and always before the question.
    if (!deleteStatusFirst && !CheckPermission(permission))
        return;
    if (const auto refused = LineBillDeleteRefusal(k, id)) {
        MessageInfo(*refused);
        return;
    }
    if (deleteStatusFirst && !CheckPermission(permission))
        return;
    if (AskYesNo(LineBillDeleteQuestion(k, KindDeleteHead(kind), deleteSecondField, id))) {
        // The deletion can still refuse after the question was answered with yes, and that reason
        // is shown too.
        if (const auto refused = DeleteLineBill(k, id))
            MessageInfo(*refused);
    }
    // Runs after yes and after no, so the list shows the stored state again either way.
    sbsearchClick();
}

void TLayoutBillList::RunStatusAction(int lineAction)
{
    const LineBillKind &k = KindBill(ActionKind());
    // A kind without an entry for this action gives null, and the command then ends without a
    // message. The test comes first because the permission is asked only for an action the kind
    // has.
    const StatusAction *a = FindLineStatusAction(k.kind, lineAction);
    if (!a || !CheckPermission(k.Permission(lineAction)))
        return;
    const QString id = SelectedId();
    if (id.isEmpty() || ListedKind() < 0)
        return;
    // The number is read before the action runs, which takes it as an argument, and it is used
    // again in the closing message.
    const QString billNo = LookupField(k.Table(), QStringLiteral("FBillNo"), where(), {id});
    const StatusActionResult r = RunLineStatusAction(k, *a, id, billNo);
    if (!r.done)
        return;
    SetBillStatusCells(id, r.status);
    TellStatusDone(QString::fromUtf8(a->verb), billNo);
}

void TLayoutBillList::nAUDITClick() { RunStatusAction(LineAction::Audit); }

void TLayoutBillList::nfanshenClick() { RunStatusAction(LineAction::UnAudit); }

void TLayoutBillList::nzuofeiClick() { RunStatusAction(LineAction::Void); }

void TLayoutBillList::sbexcelClick()
{
    // The rows' kind names the sheet; an empty grid goes out under the box's kind.
    const int kind = ActionKind();
    if (CheckPermission(KindBill(kind).Permission(LineAction::Print)))
        ExportList(sbexcel, edtype->itemText(kind));
}

void TLayoutBillList::ngridsettingClick()
{
    const int view = BillListView(SysParas.BILLSHOWSTYLE);
    // The permission comes first, so a user without it is told so even when no view is set.
    if (!CheckPermission(0) || view < 0)
        return;
    EditListLayout(LayoutCaption(view == 1), Layout(view == 1));
}

QString TLayoutBillList::LayoutCaption(bool perBill) const
{
    // The two views have separate layouts, and the caption tells them apart: the view per bill
    // ends in 2, the other has no suffix.
    return QStringLiteral("表格设置 - 查询") + edtype->currentText() + (perBill ? QStringLiteral("2") : QString());
}

// Needs no RunReported, since SaveListLayout catches the failure and tells the user itself.
void TLayoutBillList::nsavegridpropertyClick() { SaveListLayout(logModule); }

} // namespace norix
