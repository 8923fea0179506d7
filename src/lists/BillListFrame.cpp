/*
 * Builds the window shared by the bill lists and supplies the steps their searches and row actions
 * are made of. The search button, the quick dates, Enter in the to-date and a change of the kind
 * box all end in the virtual sbsearchClick, which the derived list implements. That search records
 * in listedKind which kind it put into the grid, and ClearGrid resets it to -1, so rows and kind
 * change together. A derived list must call AddKindBox before anything asks for KindIndex, and
 * AddBillCommands before it connects the buttons.
 */
#include "lists/BillListFrame.h"
#include "bills/OpenStoredBill.h"
#include "platform/ui/DateBox.h"
#include "bills/core/LineBillKind.h"
#include "bills/LineBillFrame.h"
#include "core/NorixError.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/Clock.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MainHost.h"
#include "platform/ui/QuickDateMenu.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TitlePicture.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norix {

TBillListFrame::TBillListFrame(const QString &windowCaption, const QString &titleText, const QString &barText,
                               QWidget *parent)
    : QWidget(parent)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(windowCaption);
    setMinimumWidth(794); // never narrower
    resize(1000, 600);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    aptitle = new QWidget(this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setAttribute(Qt::WA_StyledBackground);
    aptitle->setFixedHeight(40);
    auto *tl = new QHBoxLayout(aptitle);
    tl->setContentsMargins(10, 0, 8, 0);
    ptitle = new QLabel(titleText, aptitle);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    tl->addWidget(ptitle);
    tl->addStretch();
    auto *pdate = new QWidget(aptitle);
    pdate->setObjectName(QStringLiteral("pdate"));
    auto *dl = dateRow = new QHBoxLayout(pdate);
    dl->setContentsMargins(0, 0, 0, 0);
    spkuaijie = new QPushButton(QStringLiteral("快捷日期"), pdate);
    spkuaijie->setObjectName(QStringLiteral("spkuaijie"));
    dl->addWidget(spkuaijie);
    dl->addWidget(new QLabel(QStringLiteral("从"), pdate));
    dtpfrom = new TDateBox(pdate);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    dl->addWidget(dtpfrom);
    dl->addWidget(new QLabel(QStringLiteral("到"), pdate));
    dtpto = new TDateBox(pdate);
    dtpto->setObjectName(QStringLiteral("dtpto"));
    dl->addWidget(dtpto);
    // Both dates start at today; SetStartRange moves them when a list's FormShow calls it.
    for (TDateBox *d : {dtpfrom, dtpto}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(Today());
    }
    sbsearch = new QPushButton(QStringLiteral("搜索(刷新)"), pdate);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    dl->addWidget(sbsearch);
    tl->addWidget(pdate);
    box->addWidget(aptitle);

    pbar = new QWidget(this);
    pbar->setObjectName(QStringLiteral("pbar"));
    pbar->setAttribute(Qt::WA_StyledBackground);
    pbar->setStyleSheet(QStringLiteral("#pbar { background: #dfe8f3; border-bottom: 1px solid #c5d3e4; }"));
    barRow = new QHBoxLayout(pbar);
    barRow->setContentsMargins(6, 3, 6, 3);
    auto *barLabel = new QLabel(barText, pbar);
    barLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d3f72;"));
    barRow->addWidget(barLabel);
    barRow->addStretch();
    box->addWidget(pbar);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    box->addWidget(advgrid, 1);

    loadTitlePicture();
    // A plain QWidget has no double-click signal, so the title bar is watched through eventFilter.
    aptitle->installEventFilter(this);

    // The menu works on the two date boxes, so they have to exist by now. The search is called
    // from a lambda because it is pure virtual here: the call is resolved on the click, when the
    // derived list is complete.
    pm = MakeQuickDateMenu(this, dtpfrom, dtpto, [this] { sbsearchClick(); });
    connect(spkuaijie, &QPushButton::clicked, this, [this] { pm->popup(QCursor::pos()); });
    connect(sbsearch, &QPushButton::clicked, this, [this] { sbsearchClick(); });
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this] { advgridDblClick(); });
    dtpto->installEventFilter(this);
}

QPushButton *TBillListFrame::AddBarButton(const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QPushButton(text, pbar);
    b->setObjectName(name);
    b->setToolTip(hint);
    barRow->addWidget(b);
    return b;
}

QMenu *TBillListFrame::AddBarMenu(const QString &name, const QString &text, const QString &hint)
{
    QPushButton *b = AddBarButton(name, text, hint);
    // The menu belongs to the list and is returned empty for the caller to fill; it is looked at
    // only when the button is clicked.
    auto *menu = new QMenu(this);
    connect(b, &QPushButton::clicked, this, [menu] { menu->popup(QCursor::pos()); });
    return menu;
}

void TBillListFrame::AddKindBox(const QStringList &kindTexts, int minimumWidth)
{
    barRow->addWidget(new QLabel(QStringLiteral("单据类型:"), pbar));
    edtype = new QComboBox(pbar);
    edtype->setObjectName(QStringLiteral("edtype"));
    edtype->addItems(kindTexts);
    edtype->setMinimumWidth(minimumWidth);
    barRow->addWidget(edtype);
    // Connected after the texts are added. Adding the first text moves the index from -1 to 0,
    // which would otherwise start a search while the list is still being constructed.
    connect(edtype, &QComboBox::currentIndexChanged, this, [this] { sbsearchClick(); });
}

// A box without a choice has index -1, which becomes 0, so the result can index a kind list as
// long as that list is not empty.
int TBillListFrame::KindIndex() const { return std::max(0, edtype->currentIndex()); }

void TBillListFrame::SearchNotRun()
{
    // With rows listed under kind 2 and the box still on 2 the rows stay; once the box is on 1
    // they go. A grid that lists nothing (-1) differs from every index and is cleared again, which
    // changes nothing.
    if (listedKind != KindIndex())
        ClearGrid(); // no action may reach rows of another kind under the box's kind
}

void TBillListFrame::AddBillCommands()
{
    sbnewbill = AddBarButton(QStringLiteral("sbnewbill"), QStringLiteral("新增"), QStringLiteral("新增单据"));
    sbdelete = AddBarButton(QStringLiteral("sbdelete"), QStringLiteral("删除"), QStringLiteral("删除选中的单据"));
    sbexcel = AddBarButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"));
    pmmore = AddBarMenu(QStringLiteral("sbmore"), QStringLiteral("更多"), QStringLiteral("更多其它功能"));
}

void TBillListFrame::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Qt sends a show event each time the window is shown again. The flag is set before FormShow,
    // so another show event arriving while the first search runs does not start it a second time.
    if (!shown) {
        shown = true;
        FormShow();
    }
}

void TBillListFrame::loadTitlePicture()
{
    static const QString base = QStringLiteral(
        "#aptitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d6fb0, stop:1 #24508c); }"
        "#aptitle QLabel { color: white; }");
    const QString top = TitlePictureUrl(QStringLiteral("querytop.jpg"));
    // Without a picture the address is empty and the gradient stands alone; otherwise the picture
    // rule is added behind it and also covers the date row.
    aptitle->setStyleSheet(top.isEmpty() ? base : base + QStringLiteral("#aptitle, #pdate { background-image: %1; }").arg(top));
}

void TBillListFrame::aptitleDblClick()
{
    if (ReplaceTitlePicture(QStringLiteral("querytop.jpg")))
        loadTitlePicture();
}

bool TBillListFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == aptitle && event->type() == QEvent::MouseButtonDblClick) {
        // An exception must not leave an event handler in Qt, so the picture change is run
        // reported.
        RunReported([this] { aptitleDblClick(); });
        return true;
    }
    if (watched == dtpto && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the one on the number pad; Qt tells them apart, so both
        // are tested. Returning true ends the key press here.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sbsearchClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString TBillListFrame::SelectedId() const
{
    const TStringGridPlus &g = advgrid->Grid();
    const int row = advgrid->Row();
    // The row is compared with the data rows only, so a selected header or footer gives an empty
    // id, which the actions take as nothing selected.
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return {};
    const int col = IdColumn();
    return col > 0 ? g.Cells(col, row).trimmed() : QString();
}

void TBillListFrame::ClearGrid()
{
    TStringGridPlus &g = advgrid->Grid();
    // The grid is reset to a header of one column and a single row below it. Setting the row count
    // does not empty the row that remains, so row 1 is cleared by itself. The update bracket keeps
    // the steps in between from being painted.
    g.BeginUpdate();
    g.SetFooterVisible(false);
    g.SetHeaderRow({QString()}, {35});
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    g.EndUpdate();
    listedKind = -1;
}

TMainHost *TBillListFrame::Host() const
{
    // The main window may be several parents up, so the whole chain is walked. Call this once the
    // list has its place there; before that it finds nothing.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *host = dynamic_cast<TMainHost *>(w))
            return host;
    return nullptr;
}

QWidget *TBillListFrame::OpenedParent() const
{
    TMainHost *host = Host();
    return host ? host->HostWidget() : nullptr;
}

QWidget *TBillListFrame::OpenLineBill(const QString &formClass, const QString &id)
{
    QWidget *form = OpenStoredBill(formClass, id, OpenedParent());
    ShowOpened(form);
    return form;
}

void TBillListFrame::ShowOpened(QWidget *form)
{
    // The host takes the form as a child window. Without a host the form stands alone, and
    // deleting itself on close is what frees it.
    if (TMainHost *host = Host()) {
        host->AddChildWindow(form);
        return;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
}

bool TBillListFrame::SetStartRange()
{
    bool whole = false;
    // With the parameter at 7 the range runs from seven days ago to today, eight days with both
    // ends. An empty or non-numeric text fails the conversion, and the dates are left alone.
    const int days = SysParas.AutoSearchDay.trimmed().toInt(&whole);
    if (!whole) {
        MessageError(QStringLiteral("参数【自动查单天数】不是整数：") + SysParas.AutoSearchDay);
        return false;
    }
    dtpfrom->setDate(Today().addDays(-days));
    dtpto->setDate(Today());
    return true;
}

int TBillListFrame::LayoutIdColumn() const { return advgrid->Grid().ColumnOfField(QStringLiteral("FInterID")); }

int TBillListFrame::StatusColumn() const { return advgrid->Grid().ColumnOfField(QStringLiteral("FBillStatus")); }

void TBillListFrame::SetBillStatusCells(const QString &id, const QString &status)
{
    TStringGridPlus &g = advgrid->Grid();
    const int idCol = IdColumn();
    const int col = StatusColumn();
    // An empty id is turned away because it would match every row whose id cell is blank.
    if (idCol <= 0 || col <= 0 || id.trimmed().isEmpty())
        return;
    // The loop does not stop at the first match: a bill listed with three lines has three rows,
    // and all of them must show the new status.
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        if (g.Cells(idCol, r).trimmed() == id.trimmed())
            g.SetCells(col, r, status);
}

void TBillListFrame::TellStatusDone(const QString &verb, const QString &billNo)
{
    // Both values go in with one call of arg, so a percent sign in the bill number is not taken
    // for a place marker.
    MessageInfo(QStringLiteral("单据【%1】已%2。").arg(billNo.trimmed(), verb));
}

void TBillListFrame::ExportList(QPushButton *button, const QString &kindText)
{
    // The controls are locked so that no second export or row action starts while the dialog is
    // open. RunReported hands control back after a failure too, so the unlocking below is always
    // reached.
    button->setEnabled(false);
    advgrid->setEnabled(false);
    RunReported([&] {
        ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), kindText + QStringLiteral("单据列表")}, this);
        LogOperation(kindText, QStringLiteral("导出"), QStringLiteral("单据查询界面导出查询结果"));
    });
    button->setEnabled(true);
    advgrid->setEnabled(true);
}

void TBillListFrame::EditListLayout(const QString &caption, const QString &layout)
{
    if (!CheckPermission(0))
        return;
    Tfrmgridsetting dlg(this);
    dlg.setWindowTitle(caption);
    dlg.l_tn = layout;
    dlg.l_flag = QStringLiteral("REPORT");
    RunModal(&dlg);
}

void TBillListFrame::SaveListLayout(const QString &logModule)
{
    // Failure has its own message here instead of going through RunReported, and the return keeps
    // the success message from following it.
    try {
        SaveGridLayout(advgrid->Grid());
        LogOperation(logModule, QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception &) {
        MessageWarning(QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MessageInfo(QStringLiteral("表格的宽度和列顺序保存成功。"));
}

} // namespace norix
