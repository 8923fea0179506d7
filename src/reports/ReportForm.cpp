/*
 * Builds report windows from a TReportDef, which supplies the boxes, modes, grid, buttons and
 * drill targets, so one class serves summary and detail reports. FormShow fills the lists and
 * starts the first run. A run collects the controls through Input, sets up the grid of the current
 * mode and fills it. initGrid clears shownSheet and l_QuerySQL and a successful fill sets them,
 * which ties export and print to the run on screen. Cell buttons open detail windows, double
 * clicks open bills, and eventFilter reacts when a box loses the focus.
 */
#include "reports/ReportForm.h"
#include "bills/OpenStoredBill.h"
#include "platform/ui/DateBox.h"
#include "bills/LineBillFrame.h"
#include "core/NorixError.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "finance/MoneyBillFrame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/FloatingWindows.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/MainHost.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/QuickDateMenu.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/unigridsetting.h"
#include "printing/unibillprintselect.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace norix {

namespace {

constexpr int kMinWidth = 794;

TDateBox *dateBox(const QString &name, QWidget *parent)
{
    auto *d = new TDateBox(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Today is a starting value: a summary window gets its default range in FormShow, and a detail
    // window gets its dates from the report that opens it.
    d->setDate(Today());
    return d;
}

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Lets the colour of the panel behind show through the text.
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    return l;
}

// The button cursor of a run: the hourglass and a disabled button until the run ends,
// however it ends.
class BusyButton {
public:
    explicit BusyButton(QPushButton *b, bool hourglass) : button(b), cursor(hourglass)
    {
        // A disabled button takes no second click if events are handled while the run is going.
        button->setEnabled(false);
        if (cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyButton()
    {
        // Qt keeps override cursors on a stack, so a restore must match a cursor set by the
        // constructor; without that test it would take away one set elsewhere.
        if (cursor)
            QApplication::restoreOverrideCursor();
        if (button)
            button->setEnabled(true);
    }

private:
    // The form may be destroyed during the run, and its button with it. The pointer is then null
    // and the destructor leaves the button alone.
    QPointer<QPushButton> button;
    bool cursor;
};

// The text of a check list: the captions of its checked items in brackets, or "[所有]".
void showChecked(QComboBox *box)
{
    QStringList checked;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << box->itemText(i);
    box->setEditText(ReportCheckListText(checked));
}

void toggleItem(QComboBox *box, int i)
{
    if (i < 0 || i >= box->count())
        return;
    const bool on = box->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked;
    // Changing the check state makes the model emit dataChanged, which addCheckLists connects to
    // showChecked, so the text follows a mouse click without a call here.
    box->setItemData(i, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// A click on an item of a check list's drop-down turns its check over and leaves the list
// open, so several kinds are picked at one opening.
class CheckListClicks : public QObject {
public:
    // The box is also the parent, so the filter is deleted with it and the plain pointer stays
    // valid for the filter's life.
    explicit CheckListClicks(QComboBox *b) : QObject(b), box(b) {}

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, e);
        // The filter is installed on the viewport of the view, so the position is already in the
        // coordinates indexAt expects.
        const QModelIndex at = box->view()->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        if (at.isValid())
            toggleItem(box, at.row());
        // Swallowing the release keeps the combo box from choosing the item and closing the list.
        // A release beside the items is swallowed too and changes nothing.
        return true;
    }

private:
    QComboBox *box;
};

// Walks up the parents, beginning above w itself. The result is null for a null w and for a window
// with no host above it.
TMainHost *hostAbove(const QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *h = dynamic_cast<TMainHost *>(p))
            return h;
    return nullptr;
}

} // namespace

TReportForm::TReportForm(const TReportDef &d, QWidget *parent, TMainHost *h) : QWidget(parent), def(d), host(h)
{
    if (host)
        hostWidget = host->HostWidget();
    setProperty("FormClass", def.className);
    setProperty("HelpKeyword", kFunctionKeyword);
    // Drops the first four characters of the class name: "TfrmAbc" gives the object name "frmAbc".
    setObjectName(QStringLiteral("frm") + def.className.mid(4));
    setWindowTitle(def.caption);
    if (def.detail) {
        setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowSystemMenuHint);
        MakeFloating(this); // over the main window while turned to
        setAttribute(Qt::WA_DeleteOnClose);
        // F12 closes the window the clerk is in (the main window's child windows: 窗口's F12).
        auto *closeKey = new QShortcut(QKeySequence(Qt::Key_F12), this);
        connect(closeKey, &QShortcut::activated, this, &QWidget::close);
        // A window of its own beside the main window, not the program: the program ends when
        // the main window closes, an open detail window with it.
        setAttribute(Qt::WA_QuitOnClose, false);
        buildDetail();
    } else {
        buildSummary();
    }
    connect(advgrid, &TStringGridView::buttonClicked, this, [this](int c, int r) { advgridButtonClick(c, r); });
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this] { advgridDblClick(); });
    connect(sbsearch, &QPushButton::clicked, this, [this] { sbsearchClick(); });
    connect(sbexcel, &QPushButton::clicked, this, [this] { sbexcelClick(); });
    // Must follow the build, since SetMode works on the boxes, labels, mode buttons and grid
    // created there.
    SetMode(def.initialMode);
    if (def.enterMovesFocus)
        EnterMovesFocus(this);
}

TReportForm::~TReportForm() = default;

// The definition must contain the current mode, because at() has no fallback for an index outside
// the list; SetMode ignores such an index.
const TReportGrid &TReportForm::grid() const { return *def.modes.at(mode).grid; }

void TReportForm::addBoxes(QHBoxLayout *row)
{
    for (const TReportBox &b : def.boxes) {
        QLabel *l = label(b.label, this);
        l->setObjectName(QStringLiteral("l") + b.name.mid(2)); // edcs: lcs
        auto *box = new QComboBox(this);
        box->setObjectName(b.name);
        box->setEditable(!b.fixedList);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(110);
        box->setMaxVisibleItems(20);
        // A fixed list has no line edit and so gets no hint. Where the label is empty, the hint
        // also stands in the empty box, as nothing else tells what to type.
        if (!b.hint.isEmpty() && box->lineEdit()) {
            box->setToolTip(b.hint);
            if (b.label.isEmpty())
                box->lineEdit()->setPlaceholderText(b.hint);
        }
        // eventFilter waits for these boxes to lose the focus in order to run narrow and lookup.
        box->installEventFilter(this);
        row->addWidget(l);
        row->addWidget(box);
        boxes.insert(b.name, box);
        labels.insert(b.name, l);
    }
}

void TReportForm::addCheckLists(QHBoxLayout *row)
{
    for (const TReportCheckList &c : def.checkLists) {
        QLabel *l = label(c.label, this);
        l->setObjectName(QStringLiteral("l") + c.name);
        auto *box = new QComboBox(this);
        box->setObjectName(c.name);
        // The model holds the check mark of an item under CheckStateRole, while the item's data
        // holds the id that Input collects.
        box->setModel(new QStandardItemModel(box));
        box->setEditable(true); // shows the checked captions, typed into by no one
        box->lineEdit()->setReadOnly(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(110);
        box->view()->viewport()->installEventFilter(new CheckListClicks(box));
        connect(box->model(), &QAbstractItemModel::dataChanged, box, [box] { showChecked(box); });
        connect(box, &QComboBox::activated, box, [box](int i) { // chosen by keys
            toggleItem(box, i);
            // Choosing an item makes an editable combo box show that item's caption, so the list
            // of checked captions is written over it.
            showChecked(box);
        });
        showChecked(box);
        row->addWidget(l);
        row->addWidget(box);
        checkLists.insert(c.name, box);
    }
}

void TReportForm::buildSummary()
{
    setMinimumWidth(kMinWidth);
    resize(1000, 600);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("aptitle"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#aptitle { background: #c8c8c8; border-bottom: 1px solid #a8a8a8; }"));
    panel->setFixedHeight(61);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 0, 8, 0);
    ptitle = new QLabel(def.title, panel);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setStyleSheet(QStringLiteral("font-family: \"黑体\", \"Noto Sans CJK SC\"; font-size: 21px; font-weight: bold;"
                                         " background: transparent;"));
    // Keeps the boxes beside it from squeezing the title when the window gets narrow.
    ptitle->setMinimumWidth(ptitle->sizeHint().width());
    row->addWidget(ptitle);
    row->addStretch();
    addBoxes(row);
    addCheckLists(row);
    if (def.dateRange) {
        spb = new QPushButton(QStringLiteral("快捷日期"), panel);
        spb->setObjectName(def.quickDateName);
        row->addWidget(spb);
        row->addWidget(label(QStringLiteral("从"), panel));
        dtpfrom = dateBox(QStringLiteral("dtpfrom"), panel);
        row->addWidget(dtpfrom);
        row->addWidget(label(QStringLiteral("到"), panel));
        dtpend = dateBox(def.toPickerName, panel);
        row->addWidget(dtpend);
        // Lets eventFilter turn Enter in this date box into a run.
        if (def.enterInToRuns)
            dtpend->installEventFilter(this);
        // The menu works on both date boxes and gets the run as its callback, so a quick range
        // needs no extra click on the search button.
        pm = MakeQuickDateMenu(this, dtpfrom, dtpend, [this] { sbsearchClick(); });
        pm->setObjectName(QStringLiteral("pm"));
        connect(spb, &QPushButton::clicked, this, [this] { pm->popup(QCursor::pos()); });
    }
    sbsearch = new QPushButton(QStringLiteral("生成报表"), panel);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    sbsearch->setToolTip(QStringLiteral("搜索"));
    row->addWidget(sbsearch);
    addPrintAndMore(row, panel);
    box->addWidget(panel);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pstrip"));
    strip->setFixedHeight(22);
    auto *srow = new QHBoxLayout(strip);
    srow->setContentsMargins(6, 0, 4, 0);
    if (!def.modeLabel.isEmpty())
        srow->addWidget(label(def.modeLabel, strip));
    // The modes appear as a drop-down when modeList names one, otherwise as radio buttons; the
    // loop below tests the same field, so the two never appear together.
    if (!def.modeList.isEmpty()) {
        modeBox = new QComboBox(strip);
        modeBox->setObjectName(def.modeList);
        for (const TReportMode &m : def.modes)
            modeBox->addItem(m.caption);
        // Qt emits activated for the user's choice and not for setCurrentIndex. SetMode can
        // therefore move the box without starting a run or being called again.
        connect(modeBox, &QComboBox::activated, this, [this](int i) {
            SetMode(i);
            if (def.modeRuns)
                sbsearchClick();
        });
        srow->addWidget(modeBox);
    }
    for (int i = 0; i < def.modes.size() && def.modeList.isEmpty(); ++i) {
        const TReportMode &m = def.modes.at(i);
        // A mode without a name gets no button but keeps its index, which is why modeButtons is
        // keyed by mode and not by position. With the second of three modes unnamed, the buttons
        // have the keys 0 and 2.
        if (m.name.isEmpty())
            continue;
        auto *rb = new QRadioButton(m.caption, strip);
        rb->setObjectName(m.name);
        rb->setChecked(i == 0);
        // As with the drop-down, clicked comes from the user and not from setChecked, so SetMode
        // can mark the button without starting a run.
        connect(rb, &QRadioButton::clicked, this, [this, i] {
            SetMode(i);
            if (def.modeRuns)
                sbsearchClick();
        });
        modeButtons.insert(i, rb);
        srow->addWidget(rb);
    }
    for (const TReportButton &b : def.buttons) {
        auto *button = new QPushButton(b.caption, strip);
        button->setObjectName(b.name);
        button->setToolTip(b.hint);
        button->setFixedHeight(20);
        if (b.caption.isEmpty())
            button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        // The lambda keeps its own copy of b, because the loop's reference is gone by the time of
        // the click.
        connect(button, &QPushButton::clicked, this, [this, b] { StripButtonClick(b.name); });
        srow->addWidget(button);
    }
    if (!def.stripNote.isEmpty()) {
        QLabel *note = label(def.stripNote, strip);
        note->setObjectName(QStringLiteral("lnote"));
        srow->addSpacing(12);
        srow->addWidget(note);
    }
    for (const TReportCheck &c : def.checks) {
        auto *cb = new QCheckBox(c.caption, strip);
        cb->setObjectName(c.name);
        cb->setChecked(c.checked);
        checks.insert(c.name, cb);
        srow->addWidget(cb);
    }
    srow->addStretch();
    sbexcel = new QPushButton(strip);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    sbexcel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbexcel->setFixedHeight(20);
    srow->addWidget(sbexcel);
    box->addWidget(strip);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    box->addWidget(advgrid, 1);
    // Never narrower than 794 pixels, nor than the title panel needs.
    setMinimumWidth(std::max(kMinWidth, row->minimumSize().width()));
}

void TReportForm::addPrintAndMore(QHBoxLayout *row, QWidget *parent)
{
    // Function 0 stands for a report without printing. sbprint then stays uncreated, and
    // sbsearchClick tests the same value before it builds a print statement.
    if (def.print.function != 0) {
        sbprint = new QPushButton(QStringLiteral("打印"), parent);
        sbprint->setObjectName(QStringLiteral("sbprint"));
        connect(sbprint, &QPushButton::clicked, this, [this] { sbprintClick(); });
        row->addWidget(sbprint);
    }
    // Both menu entries deal with a stored grid layout, so a report without a layout key gets no
    // menu.
    if (!def.layoutKey.isEmpty()) {
        sbmore = new QPushButton(QStringLiteral("更多"), parent);
        sbmore->setObjectName(QStringLiteral("sbmore"));
        sbmore->setToolTip(QStringLiteral("更多其它功能"));
        pmmore = new QMenu(this);
        pmmore->setObjectName(QStringLiteral("pmmore"));
        QAction *a = pmmore->addAction(QStringLiteral("表格属性设置"), this, [this] { ngridsettingClick(); });
        a->setObjectName(QStringLiteral("ngridsetting"));
        a = pmmore->addAction(QStringLiteral("保存表格宽度和列顺序"), this, [this] { nsavegridpropertyClick(); });
        a->setObjectName(QStringLiteral("nsavegridproperty"));
        connect(sbmore, &QPushButton::clicked, this, [this] { pmmore->popup(QCursor::pos()); });
        row->addWidget(sbmore);
    }
}

// Builds boxes, dates, search, export, close button and grid, but no mode strip, print button or
// check lists. A detail definition must therefore list no checkLists, because fillLists looks each
// one up and uses it without a null test.
void TReportForm::buildDetail()
{
    resize(1100, 560);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ptop"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#ptop { background: #dfe8f3; border-bottom: 1px solid #c5d3e4; }"));
    panel->setFixedHeight(52);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 0, 8, 0);
    addBoxes(row);
    row->addSpacing(8);
    row->addWidget(label(QStringLiteral("日期:    从"), panel));
    dtpfrom = dateBox(QStringLiteral("dtpfrom"), panel);
    row->addWidget(dtpfrom);
    row->addWidget(label(QStringLiteral("到"), panel));
    dtpend = dateBox(def.toPickerName, panel);
    row->addWidget(dtpend);
    sbsearch = new QPushButton(QStringLiteral("生成报表"), panel);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    sbsearch->setToolTip(QStringLiteral("搜索"));
    row->addWidget(sbsearch);
    row->addStretch();
    sbexcel = new QPushButton(QStringLiteral("导出"), panel);
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    row->addWidget(sbexcel);
    SpeedButton1 = new QPushButton(QStringLiteral("退出"), panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    connect(SpeedButton1, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(SpeedButton1);
    box->addWidget(panel);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    box->addWidget(advgrid, 1);
    // The resize above has already set the size, so rect() gives the right centre. Without a
    // screen the position is left to the window system.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

std::optional<TReportInput> TReportForm::Input()
{
    TReportInput in;
    // A report without a date range has no pickers; its dates stay invalid in the input and are
    // not a reason to stop.
    if (dtpfrom) {
        in.from = dtpfrom->TakeDate();
        in.to = dtpend->TakeDate();
        if (!in.from.isValid() || !in.to.isValid())
            return std::nullopt;
    }
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        in.boxes.insert(it.key(), it.value()->currentText().trimmed());
    for (auto it = checks.cbegin(); it != checks.cend(); ++it)
        in.checks.insert(it.key(), it.value()->isChecked());
    for (auto it = checkLists.cbegin(); it != checkLists.cend(); ++it) {
        // The entry is created even when nothing is checked, so each check list has its key in
        // picks. With the ids 3, 7 and 9 and the first and last checked, the list is 3, 9.
        QList<int> &ids = in.picks[it.key()];
        QComboBox *box = it.value();
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked)
                ids << box->itemData(i).toInt();
    }
    in.mode = mode;
    return in;
}

void TReportForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Show events come again whenever the window is hidden and shown, but lists, default dates and
    // the first run belong to the first one.
    if (!shown) {
        shown = true;
        FormShow();
    }
}

void TReportForm::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The inner resize leads to another resize event, in which the width equals the minimum and
    // the test fails, so this ends after one step.
    if (!def.detail && width() < minimumWidth())
        resize(minimumWidth(), height());
}

void TReportForm::fillLists()
{
    for (const TReportCheckList &c : def.checkLists) {
        QComboBox *box = checkLists.value(c.name);
        box->clear();
        for (const TReportCheckItem &item : ReportCheckItems(c)) {
            box->addItem(item.caption, item.id);
            box->setItemData(box->count() - 1, Qt::Unchecked, Qt::CheckStateRole);
        }
        // A combo box selects the first item added to an empty list; the selection is removed so
        // that no caption looks chosen.
        box->setCurrentIndex(-1);
        showChecked(box);
    }
    for (const TReportBox &own : def.boxes) {
        // Takes the box as the current mode defines it, which may differ from the general entry,
        // for example in its label. The definition must know the box in each mode, as the result
        // is used without a test.
        const TReportBox &b = *def.Box(own.name, mode);
        QComboBox *box = boxes.value(b.name);
        // Taken before the refill, which changes the text. The texts a detail window got from its
        // opener before it was shown would otherwise be lost.
        const QString kept = box->currentText();
        box->clear();
        if (b.fixedList) {
            box->addItem(QString());
            box->addItems(ReportBoxList(b));
            // The blank entry stands for no choice. If the kept text is no longer listed, findText
            // gives -1 and max turns it into 0, the blank entry.
            box->setCurrentIndex(std::max(0, box->findText(kept)));
            continue;
        }
        box->addItems(ReportBoxList(b));
        box->setCurrentIndex(-1);
        // A summary report starts with blank boxes, while a detail window keeps the filter it was
        // opened with.
        box->setEditText(def.detail ? kept : QString());
    }
}

void TReportForm::FormShow()
{
    RunReported([&] {
        // The lists and dates come before the run, because the run reads its filters from them.
        fillLists();
        if (!def.detail && def.dateRange) {
            const TDateRangeDefault r = ReportDefaultRange(Today());
            dtpfrom->setDate(r.from);
            dtpend->setDate(r.to);
        }
        sbsearchClick();
    });
}

void TReportForm::SetMode(int m)
{
    if (m < 0 || m >= def.modes.size())
        return;
    mode = m;
    if (QRadioButton *rb = modeButtons.value(m))
        rb->setChecked(true);
    if (modeBox)
        modeBox->setCurrentIndex(m);
    // An empty list of boxes means that the mode shows them all. Hidden boxes keep their text, and
    // Input still collects it.
    const QStringList shownBoxes = def.modes.at(m).boxes;
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        const bool visible = shownBoxes.isEmpty() || shownBoxes.contains(it.key());
        it.value()->setVisible(visible);
        labels.value(it.key())->setVisible(visible);
        labels.value(it.key())->setText(def.Box(it.key(), m)->label);
    }
    // The first call sets up the grid in any case. Later, with modeKeepsGrid, the rows on screen
    // stay with their sheet name and print statement until a run replaces them.
    if (def.modeKeepsGrid && gridReady)
        return; // the next run takes the mode
    gridReady = true;
    initGrid();
}

// The empty grid of the mode, its hidden columns at width 0 from the start.
void TReportForm::initGrid()
{
    TStringGridPlus &g = advgrid->Grid();
    grid().Init(g);
    // Nothing shown, nothing to export or print under a run's name.
    shownSheet.clear();
    l_QuerySQL.clear();
    // Comes after Init, which sets up the columns whose widths are changed here.
    for (int c : grid().HiddenColumns())
        g.SetColWidth(c, 0);
    advgrid->SetSortOnClick(grid().SortOnClick());
}

void TReportForm::StripButtonClick(const QString &name)
{
    const TReportButton *button = nullptr;
    for (const TReportButton &b : def.buttons)
        if (b.name == name)
            button = &b;
    // A name that is not in the definition ends here as quietly as a refused permission.
    if (!button || !CheckPermission(button->permission))
        return;
    RunReported([&] {
        const TFormClass *cls = FindFormClass(button->dialogClass);
        if (!cls)
            throw NorixError(QStringLiteral("no form ") + button->dialogClass);
        // The pointer owns the form although it also has a parent. Deleting a child takes it out
        // of the parent's list, so it is not deleted a second time.
        std::unique_ptr<QWidget> form(CreateForm(*cls, this));
        if (auto *dialog = qobject_cast<QDialog *>(form.get()))
            RunModal(dialog);
    });
}

void TReportForm::sbsearchClick()
{
    // The dates first: a text that names no date is said, and nothing runs.
    if (!Input())
        return;
    RunReported([&] {
        // Optional, so that a definition can run without the busy state. It lasts to the end of
        // the lambda and also ends when an exception leaves it.
        std::optional<BusyButton> busy;
        if (def.busyWhileRunning)
            busy.emplace(sbsearch, !def.detail);
        TStringGridPlus &g = advgrid->Grid();
        // Declared outside the block so that the refusal message comes after the repaint hold has
        // ended and the grid is up to date behind it.
        std::optional<TReportRefusal> refused;
        {
            // The grid is set up, filled and fitted anew: its header and scroll bars are
            // repainted once, where they changed.
            const TStringGridView::RefillHold hold(advgrid);
            initGrid();
            // With no kind checked the run counts them all, and the lists say so.
            for (QComboBox *list : std::as_const(checkLists))
                showChecked(list);
            const TReportInput in = *Input();
            // Built from the same input as the fill, so a later print repeats this run even if the
            // boxes have been changed since.
            const QString printSql = def.print.function != 0 ? grid().Statement(in).sql : QString();
            // After a refusal shownSheet and l_QuerySQL stay as initGrid left them, empty, and
            // printing answers with its warning.
            refused = grid().Fill(g, in);
            if (!refused) {
                // What an export or a print names and prints is this run's, once it is shown.
                shownSheet = ReportSheetName(def, in);
                l_QuerySQL = printSql;
            }
            if (!refused && grid().ColumnSizing() == TReportGrid::Sizing::Fit) {
                // Sizing to content may give hidden columns a width, so they are set back to 0
                // afterwards.
                advgrid->AutoSizeColumns();
                for (int c : grid().HiddenColumns())
                    g.SetColWidth(c, 0);
            } else if (!refused && grid().ColumnSizing() == TReportGrid::Sizing::Widen) {
                // Widths of a stored layout: a shown column is widened to its content, never
                // narrowed; a column of width 0 stays hidden.
                QList<int> widths;
                for (int c = 0; c < g.ColCount(); ++c)
                    widths << g.ColWidth(c);
                advgrid->AutoSizeColumns();
                // Stored widths 80, 0 and 120 with content widths 95, 60 and 70 end as 95, 0 and
                // 120.
                for (int c = 0; c < g.ColCount(); ++c)
                    g.SetColWidth(c, widths.at(c) <= 0 ? 0 : std::max(widths.at(c), g.ColWidth(c)));
            }
        }
        if (refused) {
            MessageInfo(refused->message);
            if (QComboBox *b = Box(refused->box))
                b->setFocus();
        }
        // Reached after a refusal too, so a refused query is also logged; an exception skips it.
        LogOperation(def.LogModule(), QStringLiteral("查询"), def.runLogMemo);
    });
}

void TReportForm::advgridButtonClick(int col, int row)
{
    const TReportDrill &drill = def.modes.at(mode).drill;
    const TReportDef *target = FindReportDef(drill.detailClass);
    if (!target)
        return;
    const TStringGridPlus &g = advgrid->Grid();
    QHash<QString, QString> values;
    // One empty cell among the drill's fields ends the click, because the detail report would
    // otherwise run without that filter. The values are collected before anything is opened.
    for (const auto &[column, boxName] : drill.fields) {
        const QString v = g.Cells(column, row).trimmed();
        if (v.isEmpty())
            return;
        values.insert(boxName, v);
    }
    // The window opened takes this one's dates: a text that names no date opens none.
    QDate from, to;
    if (!drill.thisYear && dtpfrom) {
        from = dtpfrom->TakeDate();
        to = dtpend->TakeDate();
        if (!from.isValid() || !to.isValid())
            return;
    }
    RunReported([&] {
        // The host given at construction counts while hostWidget is set; otherwise one is looked
        // for among the parents.
        TMainHost *h = host && hostWidget ? host : hostAbove(this);
        // Has no parent and belongs to itself: a detail window deletes itself when closed. The
        // target must be a detail definition for this, and for the date boxes set below to exist.
        auto *w = new TReportForm(*target, nullptr, h);
        // Mode, box texts and dates must be set before show(), since showing leads to FormShow,
        // which keeps the texts and runs the report with them.
        w->SetMode(drill.detailMode);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            w->Box(it.key())->setEditText(it.value());
        if (drill.thisYear || !dtpfrom) {
            // On any day of 2024 this gives 2024-01-01 to 2024-12-31. It also serves an opener
            // that has no dates of its own to pass on.
            const int year = Today().year();
            w->dtpfrom->setDate(QDate(year, 1, 1));
            w->dtpend->setDate(QDate(year, 12, 31));
        } else {
            w->dtpfrom->setDate(from);
            w->dtpend->setDate(to);
        }
        FormVariable(target->className) = w;
        w->show();
        TurnToWindow(w);
    });
}

void TReportForm::advgridDblClick()
{
    if (!def.billAt)
        return;
    RunReported([&] {
        const std::optional<TReportBill> bill = def.billAt(advgrid->Grid(), advgrid->Row());
        // A row without a bill does nothing. The permission is tested just for bills that ask for
        // it through checked.
        if (!bill || (bill->checked && !CheckPermission(bill->permission)))
            return;
        // A bill opened from a detail window comes in front of it in the main window (the detail
        // window stops floating there); when every bill it opened is closed, the detail window
        // comes back in front, as no taskbar may show it behind the main window.
        const bool detail = isWindow();
        QWidget *form = OpenReportBill(*bill, host && hostWidget ? host : hostAbove(this));
        if (detail) {
            openedBills << form;
            connect(form, &QObject::destroyed, this, [this](QObject *closed) {
                // Qt clears the QPointers to an object before it emits destroyed, so the closed
                // bill is found by the null test. With two bills open, closing the first leaves
                // one entry and the window stays where it is; closing the second brings it back.
                openedBills.removeIf([closed](const QPointer<QWidget> &b) { return !b || b.data() == closed; });
                if (!openedBills.isEmpty())
                    return;
                TurnToWindow(this);
            });
        }
        if (!bill->logModule.isEmpty())
            LogOperation(bill->logModule, bill->logFunction, bill->logMemo);
    });
}

void TReportForm::sbexcelClick()
{
    if (!CheckPermission(def.exportPermission))
        return;
    const std::optional<TReportInput> in = Input();
    if (!in)
        return;
    RunReported([&] {
        BusyButton busy(sbexcel, false);
        // The name of the run on screen goes first, as the boxes may have changed since. The
        // current input names the sheet when there has been no successful run.
        const QString sheet = shownSheet.isEmpty() ? ReportSheetName(def, *in) : shownSheet;
        ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), sheet});
        LogOperation(def.LogModule(), QStringLiteral("导出"), def.exportLogMemo);
    });
}

void TReportForm::sbprintClick()
{
    if (!CheckPermission(def.print.permission))
        return;
    // Empty before the first successful run, after a refused one, and after a mode change that set
    // up the grid anew.
    if (l_QuerySQL.isEmpty()) {
        MessageWarning(def.print.emptyWarning);
        return;
    }
    RunReported([&] {
        // The dialog is a child of this window, and its event loop may outlive the window. The
        // pointer is then null and the dialog is not deleted a second time.
        QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
        dlg->l_DATASQL = l_QuerySQL;
        dlg->l_GongnengID = def.print.function;
        dlg->l_IfPreview = 1;
        RunModal(dlg);
        if (dlg)
            dlg->deleteLater();
        LogOperation(def.LogModule(), def.print.logFunction, def.print.logMemo);
    });
}

void TReportForm::ngridsettingClick()
{
    if (!CheckPermission(0))
        return;
    RunReported([&] {
        Tfrmgridsetting dlg(this);
        dlg.setWindowTitle(QStringLiteral("表格设置 - ") + def.layoutKey);
        dlg.l_tn = def.layoutKey;
        dlg.l_flag = QStringLiteral("REPORT");
        RunModal(&dlg);
    });
}

void TReportForm::nsavegridpropertyClick()
{
    // Has its own try in place of RunReported, so a failure gets this message and the success
    // message follows a save that threw nothing.
    try {
        SaveGridLayout(advgrid->Grid());
        LogOperation(def.layoutKey, QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception &) {
        MessageWarning(QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MessageInfo(QStringLiteral("表格的宽度和列顺序保存成功。"));
}

bool TReportForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == dtpend && def.enterInToRuns) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sbsearchClick();
            // The key is used up here, so the date box does not handle it as well.
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut)
        for (const TReportBox &b : def.boxes) {
            if (watched != boxes.value(b.name))
                continue;
            // A box may have both settings; the list is narrowed first, then the lookup fills its
            // target and starts the run. The event itself goes on, since the box needs it to lose
            // the focus properly.
            if (!b.narrows.isEmpty())
                narrow(b);
            if (!b.lookup.table.isEmpty())
                lookup(b);
        }
    return QWidget::eventFilter(watched, event);
}

// Leaving a box with text in it puts the value looked up by that text into the box it
// names (empty when nothing matches) and runs the report.
void TReportForm::lookup(const TReportBox &from)
{
    const QString text = boxes.value(from.name)->currentText().trimmed();
    QComboBox *target = boxes.value(from.lookup.target);
    if (text.isEmpty() || !target)
        return;
    RunReported([&] {
        // Table and field names come from the report definition, while the typed text is passed as
        // the value of the placeholder.
        target->setEditText(LookupField(from.lookup.table, from.lookup.valueField,
                                        QStringLiteral("where ") + from.lookup.keyField + QStringLiteral("=?"), {text}));
    });
    // Runs after the lookup so that the report already filters by the value just filled in.
    sbsearchClick();
}

// Leaving a box with text in it narrows the list of the box it names to the values of the
// rows that contain that text.
void TReportForm::narrow(const TReportBox &from)
{
    const QString text = boxes.value(from.name)->currentText().trimmed();
    const TReportBox *to = def.Box(from.narrows, mode);
    // An empty text leaves the other list as it stands.
    if (text.isEmpty() || !to)
        return;
    RunReported([&] {
        QComboBox *target = boxes.value(to->name);
        // List and text of the target are both replaced, because an earlier choice may not be
        // among the narrowed entries.
        target->clear();
        target->addItems(ReportBoxList(*to, from.listField, text));
        target->setCurrentIndex(-1);
        target->setEditText(QString());
    });
}

QWidget *CreateReportForm(const QString &className, QWidget *owner)
{
    const TReportDef *def = FindReportDef(className);
    // An unknown class name throws, so the caller never gets null.
    if (!def)
        throw NorixError(QStringLiteral("no report ") + className);
    return new TReportForm(*def, owner);
}

QWidget *OpenReportBill(const TReportBill &bill, TMainHost *host)
{
    QWidget *form = OpenStoredBill(bill.formClass, bill.id, host ? host->HostWidget() : nullptr);
    if (host) {
        host->AddChildWindow(form);
    } else {
        // With no host to take the window in, it must delete itself on closing; advgridDblClick
        // waits for that deletion to bring a detail window back.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
    }
    // In front of the report window it was opened from, and active.
    TurnToWindow(form->window());
    return form;
}

} // namespace norix
