// The frame of the line bills: building, the window protocol, the view and edit modes, the
// commands 新增, 保存, 拷贝, 编辑 and the status actions, and the keyboard. The header boxes,
// the grid commands, the money panel and printing are in LineBillFrameHeader.cpp,
// LineBillFrameGrid.cpp, LineBillFrameMoney.cpp and LineBillFramePrint.cpp.
#include "bills/LineBillFrame.h"
#include "bills/core/LineFormStore.h"
#include "bills/core/LineStatusActions.h"
#include "core/StatusActions.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/UnsavedGuard.h"
#include "bills/LineStockView.h"
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <algorithm>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace norix {

namespace {

// Runs one line bill on screen, from the window being handed an id to the bill being saved,
// copied, restored or closed. The id "0" means a bill not yet saved; any other id is loaded by
// GetBillStatus and shown in view mode until SetEditMode lets it be edited. Saves and status
// actions hand the store the pair of id and stamp taken at the last load or save, so both must
// change together. The unsaved guard compares the form's content as one text and decides whether
// the clerk is asked. A filter on the whole application turns keys and focus changes into these
// commands.
bool on(const QString &sw) { return sw == QLatin1String("1"); }

} // namespace

// The form starts out showing its own kind. Title bar, header and grid do not exist yet; the
// derived constructor builds them, and most methods here rely on that.
TLineBillFrame::TLineBillFrame(const LineBillKind &k, QWidget *parent)
    : QWidget(parent), kind(k), shownKind(&k), engine(k)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setMinimumSize(900, 550);
    setWindowTitle(BillKindCaption(k.Base()));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Installed on the application, not on the form, so that keys pressed in a header box or a
    // cell editor are seen before their receiver. The filter therefore also gets events of other
    // windows and has to sort them out itself; the destructor takes it off again.
    qApp->installEventFilter(this);
    // The guard gets two functions instead of values, so it reads text and mode as they are at the
    // moment it asks.
    unsaved = new TUnsavedGuard(this, [this] { return ShownBillText(); }, [this] { return b_IfEdit; });
}

TLineBillFrame::~TLineBillFrame() { qApp->removeEventFilter(this); }

// Valid only once the grid is built, since `lines` is null until then. ShownBillText tests the
// pointer itself because it can be asked earlier.
TStringGridPlus &TLineBillFrame::Grid() const { return *lines; }

QString TLineBillFrame::ShownBillText() const
{
    // The header by column (the status is the store's, never typed), then the lines that
    // hold anything, without their numbers.
    QStringList parts;
    const QHash<QString, QString> header = HeaderValues();
    QStringList columns = header.keys();
    // A QHash has no fixed order. Without sorting, the same header could give two different texts
    // and look like a change.
    columns.sort();
    for (const QString &c : columns)
        if (c != QLatin1String("fbillstatus"))
            parts << c + QLatin1Char('=') + header.value(c);
    if (lines)
        for (int r = lines->FirstDataRow(); r <= lines->LastDataRow(); ++r) {
            QStringList cells;
            // Lines without any text are left out, so a blank line added at the end or between two
            // filled ones does not count as unsaved work.
            bool any = false;
            for (int c = 1; c < lines->ColCount(); ++c) {
                cells << lines->Cells(c, r).trimmed();
                any = any || !cells.last().isEmpty();
            }
            // The separator keeps cell borders visible: "ab" beside an empty cell gives another
            // text than "a" beside "b".
            if (any)
                parts << cells.join(QChar(0x1f));
        }
    return parts.join(QLatin1Char('\n'));
}

bool TLineBillFrame::ConfirmDiscard()
{
    // Text still in a cell editor is not in the grid yet. It is stored first, otherwise the guard
    // would compare without it.
    if (advgrid && b_IfEdit)
        advgrid->CommitEditor();
    return unsaved->ConfirmDiscard();
}

QAbstractButton *TLineBillFrame::Button(const QString &name) const { return buttons.value(name); }

QAction *TLineBillFrame::MenuItem(const QString &name) const { return actions.value(name); }

QWidget *TLineBillFrame::Box(const QString &name) const { return boxes.value(name); }

QLabel *TLineBillFrame::HeaderLabel(const QString &name) const { return labels.value(name); }

void TLineBillFrame::OnClick(QAbstractButton *button, const std::function<void()> &handler)
{
    // The handler is copied into the connection because it outlives this call; with the form as
    // context, the connection ends when the form does.
    connect(button, &QAbstractButton::clicked, this, [handler] { RunReported(handler); });
}

void TLineBillFrame::OnMenu(const QString &item, const std::function<void()> &handler)
{
    // A form whose menus lack the item gets no connection, so the frame can bind its full list of
    // names for any form.
    if (QAction *a = MenuItem(item))
        connect(a, &QAction::triggered, this, [handler] { RunReported(handler); });
}

// Connects by name whatever the form has built, so title bar, menus and grid must exist before.
// Items of two menus share one method, such as naddrow and N7.
void TLineBillFrame::bindFrameCommands()
{
    const auto bindAction = [this](const char *name, void (TLineBillFrame::*f)()) {
        OnMenu(QString::fromLatin1(name), [this, f] { (this->*f)(); });
    };
    bindAction("naddrow", &TLineBillFrame::naddrowClick);
    bindAction("ndeleterow", &TLineBillFrame::ndeleterowClick);
    bindAction("nmoveup", &TLineBillFrame::nmoveupClick);
    bindAction("nmovedown", &TLineBillFrame::nmovedownClick);
    bindAction("N7", &TLineBillFrame::naddrowClick);
    bindAction("N8", &TLineBillFrame::ndeleterowClick);
    bindAction("mni1", &TLineBillFrame::mni1Click);
    bindAction("mni2", &TLineBillFrame::mni2Click);
    bindAction("mniN5", &TLineBillFrame::mni1Click);
    bindAction("mniN4", &TLineBillFrame::mni2Click);
    bindAction("nexcel", &TLineBillFrame::nexcelClick);
    bindAction("ngripropertyset", &TLineBillFrame::ngripropertysetClick);
    bindAction("nsavegridproperty", &TLineBillFrame::nsavegridpropertyClick);
    if (QAbstractButton *b = Button(QStringLiteral("speditbill")))
        OnClick(b, [this] { speditbillClick(); });
    // These are member pointers, and calling one of a virtual method, such as spsavebillClick,
    // reaches the derived form's override.
    for (const auto &[name, f] : {std::pair{"spnewbill", &TLineBillFrame::spnewbillClick},
                                  std::pair{"spsavebill", &TLineBillFrame::spsavebillClick},
                                  std::pair{"spaudit", &TLineBillFrame::spauditClick},
                                  std::pair{"sbqianhui", &TLineBillFrame::sbqianhuiClick}})
        if (QAbstractButton *b = Button(QString::fromLatin1(name)))
            OnClick(b, [this, f] { (this->*f)(); });
    bindAction("ncopy", &TLineBillFrame::ncopyClick);
    bindAction("nfanshen", &TLineBillFrame::nfanshenClick);
    bindAction("nzuofei", &TLineBillFrame::nzuofeiClick);
    if (QAbstractButton *b = Button(QStringLiteral("sppreviewbill")))
        OnClick(b, [this] { PrintBill(true); });
    if (QAbstractButton *b = Button(QStringLiteral("sbprintbill")))
        OnClick(b, [this] { PrintBill(false); });

    // The ellipsis of the product-code column opens the product picker.
    connect(advgrid, &TStringGridView::ellipsisClicked, this, [this](int col, int) {
        RunReported([this, col] {
            if (!Allowed(LineAction::Edit))
                return;
            // The column is recognised by its field name and not by its position, because users
            // can reorder columns and store that order.
            const TCols *c = Grid().Cols(col);
            if (c && c->ffieldname.trimmed().toUpper() == QLatin1String("FBIANMA"))
                OpenProductPicker(QString());
        });
    });
    // A double click on the header row sets the layout up; on a line, the stock of its product.
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this](int, int row) {
        try {
            if (row < Grid().FirstDataRow()) {
                ngripropertysetClick(); // administrators only
                return;
            }
            ShowLineStock(this, Grid().CellByField(QStringLiteral("FXINGHAO"), row),
                             Grid().CellByField(QStringLiteral("FGUIGE"), row));
        } catch (const std::exception &) {
        }
    });
    // Entering another line shows the recent prices of its product.
    connect(advgrid, &TStringGridView::currentCellChanged, this, [this](int, int row) {
        if (SysParas.IFSHOW5PRICE != QLatin1String("1"))
            return;
        try {
            const QString model = Grid().CellByField(QStringLiteral("FXINGHAO"), row).trimmed();
            const QString spec = Grid().CellByField(QStringLiteral("FGUIGE"), row).trimmed();
            // A line with neither model nor specification asks for no prices, and the panel stays
            // as it was.
            if (!model.isEmpty() || !spec.isEmpty())
                ShowRecentPrices(model, spec, Grid().CellByField(QStringLiteral("FPRICE"), row).trimmed());
        } catch (const std::exception &) {
        }
    });
    advgrid->OnGetEditorProp = [this](int col, int row, QStringList &items) {
        try {
            const TCols *c = Grid().Cols(col);
            if (!c)
                return;
            items << CellList(*c, row);
        } catch (const std::exception &) {
            // The editor shows what was filled.
        }
    };
}

void TLineBillFrame::SetCaptionWord(const QString &word)
{
    captionWord = word;
    // The caption comes from the kind shown, so SetShownKind has to run before this when the kind
    // changes.
    pResult->setText(QStringLiteral(" ") + shownKind->Caption() + QStringLiteral(" - ") + word);
}

// The right asked for is that of the form's own kind, also while a bill of another kind is shown.
bool TLineBillFrame::Allowed(int action) { return CheckPermission(kind.Permission(action)); }

bool TLineBillFrame::RefuseOtherKind()
{
    // Kinds are compared by address. Each kind must exist as one shared object; an equal copy
    // would be taken for another kind.
    if (shownKind == &kind)
        return false;
    MessageInfo(QStringLiteral("本单是【") + shownKind->Caption() + QStringLiteral("】，在【") + kind.Caption() +
                QStringLiteral("】窗口中只能查看，不能修改！"));
    return true;
}

bool TLineBillFrame::SetEditMode(int mode)
{
    const bool edit = mode == 0;
    // A bill with id "0" has no stored status to ask for, so edit mode is not refused for it. A
    // refusal returns before anything on the form has changed.
    if (edit && l_InterID != QLatin1String("0")) {
        if (RefuseOtherKind())
            return false;
        const QString refusal = StoredEditRefusal(kind, l_InterID);
        if (!refusal.isEmpty()) {
            MessageInfo(refusal);
            return false;
        }
    }
    // Only a real change of mode resets the guard. Choosing edit mode again while already editing
    // leaves it alone, so earlier typing still counts as unsaved.
    if (b_IfEdit != edit)
        unsaved->Forget();
    b_IfEdit = edit;
    advgrid->SetEditing(edit);
    ApplyEditMode(edit);
    SetCaptionWord(edit ? QStringLiteral("编辑") : QStringLiteral("查看"));
    return true;
}

bool TLineBillFrame::RunStatusAction(int action)
{
    // Returns false without touching the form when the kind has no such action, the permission is
    // missing or the bill is of another kind.
    const StatusAction *a = FindLineStatusAction(kind.kind, action);
    if (!a || !Allowed(action) || RefuseOtherKind())
        return false;
    // The held id goes along with its stamp, so the action is refused if a restore has put another
    // bill under the same id.
    const StatusActionResult r =
        RunLineStatusAction(kind, *a, HeldBill(), BoxText(QStringLiteral("edBillNo")).trimmed());
    if (!r.done)
        return false;
    if (Box(QStringLiteral("lBillStatus")))
        SetBoxText(QStringLiteral("lBillStatus"), r.status);
    if (a->viewAfter)
        SetEditMode(1);
    if (a->done)
        MessageInfo(QString::fromUtf8(a->done));
    return true;
}

void TLineBillFrame::GetBillStatus()
{
    if (l_InterID != QLatin1String("0")) {
        // Written before loading with the kind shown so far; SetEditMode(1) writes the title again
        // once LoadBill has set the kind of the loaded bill.
        SetCaptionWord(QStringLiteral("查看"));
        LoadBill();
        SetEditMode(1);
        return;
    }
    SetShownKind(kind);
    ShowNewNumber();
    OnNewBill();
    SetEditMode(0);
    // Has to follow SetEditMode, which has just put "编辑" in the title.
    SetCaptionWord(QStringLiteral("新增"));
}

bool TLineBillFrame::ShowStoredBill(const QString &id)
{
    // The id is checked before l_InterID changes, so a missing bill leaves the form on the one it
    // shows.
    if (id.trimmed() != QLatin1String("0") && !StoredLineBillKind(kind, id))
        return false;
    l_InterID = id;
    GetBillStatus();
    return true;
}

void TLineBillFrame::ShowReplacedData()
{
    RunReported([this] {
        // A bill never saved has no rows that a restore could replace, so it stays as it is.
        if (l_InterID == QLatin1String("0"))
            return;
        if (advgrid && b_IfEdit)
            advgrid->CommitEditor();
        const QString bill = shownKind->Caption() + QLatin1Char(' ') + BoxText(QStringLiteral("edBillNo")).trimmed();
        // Tells the guard whether the very bill loaded here, by id and stamp, is still stored.
        // From that and the unsaved typing it picks one of the four steps below.
        const bool stored =
            StoredBillUnder(LineStatusBill(*shownKind), HeldBill()) == TStoredBill::Same;
        switch (unsaved->StepAfterReplace(bill, stored)) {
        case TReplacedStep::ReadAgain: GetBillStatus(); break;
        case TReplacedStep::Close: CloseFormWindow(this); break;
        case TReplacedStep::Keep: break;
        case TReplacedStep::KeepAsNew: keepAsNewBill(); break;
        }
    });
}

void TLineBillFrame::LoadBill() { LoadShownBill(); }

bool TLineBillFrame::SaveBill() { return SaveShownBill(); }

void TLineBillFrame::ShowNewNumber() { SetBoxText(QStringLiteral("edBillNo"), NewBillNo(kind.kind)); }

void TLineBillFrame::spnewbillClick()
{
    // The clerk is asked first and the permission checked second; a no from either leaves the bill
    // as it is. After that the id is "0", and the clearing below touches only the form.
    if (!ConfirmDiscard() || !StartNewBill())
        return;
    ClearLines();
    for (const QString &b : NewBillEmpties())
        SetBoxText(b, QString());
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    ClearTotals();
    OnNewBill();
    // Last: a number may depend on the boxes of the new bill (the delivery note's customer).
    ShowNewNumber();
}

void TLineBillFrame::spsavebillClick()
{
    // A refused save returns here, with the form still in edit mode and the typing intact.
    if (!SaveCommandAllowed() || !SaveBill())
        return;
    // OnSaved runs while the form is still in edit mode but already holds the new id, number and
    // stamp.
    OnSaved();
    SetEditMode(1);
    if (on(SysParas.AutoNewBill))
        spnewbillClick();
}

void TLineBillFrame::ncopyClick()
{
    // No question about unsaved work is needed: header and lines stay on the form and become the
    // content of the new bill.
    if (StartNewBill())
        copyShownBill(true);
}

void TLineBillFrame::keepAsNewBill()
{
    // What was typed stays unsaved: closing still asks.
    showNewBill();
    // The date stays as typed, since this bill is the clerk's original work and not a fresh copy.
    copyShownBill(false);
}

// Expects showNewBill to have run. It replaces only number, maker and perhaps the date; OnCopy
// comes last so a form can override these too.
void TLineBillFrame::copyShownBill(bool today)
{
    ShowNewNumber();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    if (today)
        SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    OnCopy();
}

bool TLineBillFrame::StartNewBill()
{
    if (!Allowed(LineAction::Edit))
        return false;
    unsaved->Forget();
    showNewBill();
    return true;
}

void TLineBillFrame::showNewBill()
{
    // The id is set first, because SetEditMode(0) would otherwise read the stored status of the
    // old bill and might refuse. The title word comes last, as SetEditMode writes its own.
    l_InterID = QStringLiteral("0");
    SetShownKind(kind);
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
}

LoadedBill TLineBillFrame::LoadShownBill()
{
    unsaved->Forget();
    // The lines go straight into the grid, while header, kind and stamp come back in the result.
    // Totals are computed only after that.
    const LoadedBill bill = LoadLineBill(kind.Table(), l_InterID, Grid());
    loadedStamp = bill.stamp;
    // When the rows name no kind, the form's own is assumed, which leaves the bill editable here.
    SetShownKind(bill.kind ? *bill.kind : kind);
    ShowHeaderValues(bill.header);
    RefreshTotals();
    // The prices shown belonged to a line of the previous bill.
    l5price->clear();
    return bill;
}

void TLineBillFrame::ShowStoredStatus()
{
    if (l_InterID == QLatin1String("0") || !Box(QStringLiteral("lBillStatus")))
        return;
    try {
        const QString status = StoredBillStatus(*shownKind, l_InterID);
        if (!status.isEmpty())
            SetBoxText(QStringLiteral("lBillStatus"), status);
    } catch (const std::exception &) {
        // the status shown stays; a save or status action reads it again and says why
    }
}

void TLineBillFrame::ApplyDisplaySettings()
{
    const auto on = [](const QString &sw) { return sw == QLatin1String("1"); };
    LoadTitlePicture();
    // Both conditions must hold: with the switch at "1", a kind without a partner still shows no
    // recent prices.
    pjinqijiage->setVisible(on(SysParas.IFSHOW5PRICE) && kind.HasPartner());
    pdaxieparent->setVisible(on(SysParas.showdaxie));
    pweightparent->setVisible(on(SysParas.SHOWWEIGHT));
    Grid().SetRowCount(DefRowCount());
}

bool TLineBillFrame::SaveCommandAllowed()
{
    if (!Allowed(LineAction::Edit) || RefuseOtherKind())
        return false;
    if (!b_IfEdit) {
        MessageInfo(QStringLiteral("本单不在编辑状态，不能保存！"));
        return false;
    }
    // False when the text in the open cell cannot be taken, for instance a date that names none;
    // the save then stops.
    return advgrid->CommitEditor();
}

void TLineBillFrame::speditbillClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    SetEditMode(0);
    Box(QStringLiteral("edzbbillno"))->setFocus();
}

void TLineBillFrame::closeEvent(QCloseEvent *event)
{
    // Starts as false so that an error while asking keeps the window open instead of losing the
    // bill.
    bool drop = false;
    RunReported([&] { drop = ConfirmDiscard(); });
    if (!drop) {
        event->ignore();
        return;
    }
    // Reached only when the window really closes, so a cancelled close does not change the
    // remembered warehouse.
    if (Box(QStringLiteral("edstock")))
        WriteIniValue(SettingsFile(), QStringLiteral("STOCKSELECTED"), kind.StockKey(),
                      BoxText(QStringLiteral("edstock")).trimmed());
    QWidget::closeEvent(event);
}

bool TLineBillFrame::SaveShownBill(const LineBillSaver &save)
{
    // Moving the focus makes the box being typed in lose it, so OnBoxLeft runs before the header
    // is read. The box is used unchecked: a form that saves must have edzbbillno.
    Box(QStringLiteral("edzbbillno"))->setFocus();
    // A date whose text names none is said: nothing is saved.
    for (QWidget *w : std::as_const(boxes))
        if (auto *d = qobject_cast<TDateBox *>(w); d && !d->TakeDate().isValid())
            return false;
    // Header and grid are read at each call, not once. The second attempt below therefore carries
    // the new number that keepAsNewBill puts in the box.
    const auto saveAs = [&](const TBillRef &bill) {
        return save ? save(bill, HeaderValues(), Grid()) : SaveLineBill(kind, bill, HeaderValues(), Grid());
    };
    LineBillSaveResult r = saveAs(HeldBill());
    if (r.otherBill) {
        const QString bill = shownKind->Caption() + QLatin1Char(' ') + BoxText(QStringLiteral("edBillNo")).trimmed();
        if (!AskSaveAsNewBill(OtherBillRefusal(bill)))
            return false;
        keepAsNewBill();
        // An empty reference is passed because HeldBill() would still carry the stamp of the bill
        // loaded before.
        r = saveAs(TBillRef());
    }
    if (!r.saved) {
        // Other reasons map to no box, and a form may lack the one named; the focus then stays
        // where it is.
        const char *box = r.focus == LineSaveFocus::Customer ? "edcs"
                          : r.focus == LineSaveFocus::Stock  ? "edstock"
                          : r.focus == LineSaveFocus::BillNo ? "edBillNo"
                          : r.focus == LineSaveFocus::OwnNo  ? "edzbbillno"
                          : r.focus == LineSaveFocus::ReceiptAmount ? "edwei"
                                                             : nullptr;
        if (box && Box(QString::fromLatin1(box)))
            Box(QString::fromLatin1(box))->setFocus();
        return false;
    }
    if (r.firstSave)
        SetCaptionWord(QStringLiteral("查看"));
    // From here the store has the bill. Id and stamp are taken over together, otherwise the next
    // save would treat the clerk's own bill as another one.
    unsaved->Forget();
    l_InterID = r.interId;
    loadedStamp = r.stamp;
    SetBoxText(QStringLiteral("edBillNo"), r.billNo);
    RefreshTotals();
    return true;
}

void TLineBillFrame::OnKeyF9()
{
    if (ptools && ptools->isVisible())
        edsearch->setFocus();
}

void TLineBillFrame::OnNewBillKey()
{
    // Going through the button means a disabled one also blocks the key.
    if (QAbstractButton *b = Button(QStringLiteral("spnewbill")))
        b->click();
}

// Sees events of the whole program. Returning true swallows an event, false lets it go on to its
// receiver, so each branch first checks that the event concerns this form.
bool TLineBillFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == aptitle || watched == pResult)) {
        RunReported([this] { aptitleDblClick(); });
        return true;
    }
    const QEvent::Type t = event->type();
    if (watched == this && t == QEvent::WindowActivate)
        ShowStoredStatus();
    // Put into a child window of the main window: that window's activation shows the status.
    if (watched == this && t == QEvent::ParentChange)
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            connect(sub, &QMdiSubWindow::aboutToActivate, this, &TLineBillFrame::ShowStoredStatus, Qt::UniqueConnection);
    // Placing is put off until the event loop runs again, when the grid has its new size.
    if (t == QEvent::Resize && watched == advgrid)
        QTimer::singleShot(0, this, [this] { placeRecentPrices(); });
    // The room beside the grid is kept while the recent-price panel is shown.
    if ((t == QEvent::ShowToParent || t == QEvent::HideToParent) && watched == pjinqijiage && recentRoom) {
        recentRoom->setVisible(t == QEvent::ShowToParent);
        QTimer::singleShot(0, this, [this] { placeRecentPrices(); });
    }
    // Other open bill forms have a caption of the same name; the ancestor test picks the one in
    // this form's panel.
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseMove) &&
        watched->objectName() == QLatin1String("pjinqijiagecaption") && pjinqijiage && pjinqijiage->isAncestorOf(static_cast<QWidget *>(watched))) {
        // The recent-price panel moves with its caption.
        auto *me = static_cast<QMouseEvent *>(event);
        // Positions are relative to the caption, which moves along with the panel. Grabbed at x 10
        // with the pointer now at x 14, the panel moves 4 to the right and the pointer is over x
        // 10 again.
        if (t == QEvent::MouseButtonPress)
            panelGrab = me->position().toPoint();
        else if (me->buttons() & Qt::LeftButton)
            pjinqijiage->move(pjinqijiage->pos() + me->position().toPoint() - panelGrab);
        return true;
    }
    // Opening a drop-down list or context menu takes the focus only for a while and does not count
    // as leaving the box.
    if (t == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
            if (it.value() == watched) {
                const QString name = it.key();
                RunReported([this, name] { OnBoxLeft(name); });
                break;
            }
    }
    // Only the address of the last key press is kept, and a later event may get the same address.
    // Clearing it on release keeps a new press from being taken for the old one.
    if (event->type() == QEvent::KeyRelease)
        pressSeen = nullptr;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Keys of other windows pass untouched, also those of dialogs opened from this form, since
    // isAncestorOf is true only within one window.
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    // A key the receiver does not take goes on to its parents: the form acts on it once.
    if (pressSeen == event)
        return false;
    pressSeen = event;
    auto *ke = static_cast<QKeyEvent *>(event);
    // Returns true even if the form has no such button, so the function key is used up either way.
    const auto click = [this](const char *name) {
        if (QAbstractButton *b = Button(QString::fromLatin1(name)))
            b->click();
        return true;
    };
    switch (ke->key()) {
    case Qt::Key_F2: return click("spnewbill");
    case Qt::Key_F3:
        if (advgrid && !advgrid->CommitEditor())
            return true; // a date cell's text named no date: said, nothing saved
        return click("spsavebill");
    case Qt::Key_F7: return click("sppreviewbill");
    case Qt::Key_F8: return click("sbprintbill");
    case Qt::Key_F9: OnKeyF9(); return true;
    default: break;
    }
    if (ke->text() == QLatin1String("{")) {
        OnNewBillKey();
        return false; // the character still reaches the box
    }
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // Inside the grid, Enter moves by the grid's own rule. Down is taken over only in edit mode on
    // the last line; other keys stay with the grid.
    if (insideGrid(w)) {
        if (enter) {
            gridEnter();
            return true;
        }
        if (ke->key() == Qt::Key_Down && b_IfEdit && advgrid->Row() == lines->LastDataRow()) {
            // Down on the last line adds one, also while a cell of it is typed into: the cell
            // is stored first, and the current cell goes down to the new line. A date cell's
            // text that names no date is said and the cell shows again the date it held, its
            // editor still open: no line is added.
            const int col = advgrid->Col();
            if (!advgrid->CommitEditor())
                return true;
            const int row = lines->AddRow();
            advgrid->SetCurrentCell(col, row);
            return true;
        }
        return false;
    }
    // Enter works like Tab between the header boxes. A button is left out so that it gets the key
    // itself.
    if (enter && !qobject_cast<QAbstractButton *>(w)) {
        focusNextChild();
        return true;
    }
    return false;
}

} // namespace norix
