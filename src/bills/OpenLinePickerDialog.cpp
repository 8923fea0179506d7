/*
 * Lists open bill lines by date range and filter text, lets the user tick some and hands their ids
 * back to the caller. The constructor only builds and connects the widgets; the first showEvent
 * fills the filter list and triggers the month entry of the quick date menu, which has the refresh
 * as its callback. sprefreshClick fills the grid from the boxes, and spImportClick checks the
 * ticked lines and stores them before it closes the dialog. The spec supplies the texts and goes
 * along to the fill and the check.
 */
#include "bills/OpenLinePickerDialog.h"
#include "platform/ui/DateBox.h"
#include "masterdata/core/CustomerStore.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/QuickDateMenu.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "core/uniFunctionPerm.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

namespace {
// Held by both showEvent and resizeEvent, so the row of filter, dates and buttons keeps its room.
constexpr int kMinWidth = 920;
}

TOpenLinePicker::TOpenLinePicker(const TOpenLinePickerSpec &s, QWidget *parent) : QDialog(parent), spec(s)
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(spec.caption);
    resize(kMinWidth, 520);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 6);
    box->setSpacing(4);
    pResult = new QLabel(spec.title, this);
    pResult->setObjectName(QStringLiteral("pResult"));
    pResult->setAutoFillBackground(true);
    pResult->setStyleSheet(QStringLiteral("background: #24508c; color: white; font-size: 16px; font-weight: bold;"
                                          " padding: 8px;"));
    box->addWidget(pResult);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(new QLabel(spec.filterLabel, this));
    edsearchcontent = new QComboBox(this);
    edsearchcontent->setObjectName(spec.filterBox);
    edsearchcontent->setEditable(true);
    edsearchcontent->setInsertPolicy(QComboBox::NoInsert);
    edsearchcontent->setMinimumWidth(200);
    edsearchcontent->setToolTip(spec.filterHint);
    bar->addWidget(edsearchcontent, 1);
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    dtpfrom = new TDateBox(this);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    bar->addWidget(dtpfrom);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    dtpend = new TDateBox(this);
    dtpend->setObjectName(QStringLiteral("dtpend"));
    bar->addWidget(dtpend);
    for (TDateBox *d : {dtpfrom, dtpend}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    const auto button = [this, bar](const char *name, const char *text, const char *hint) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in one of the boxes could press a button of the dialog.
        b->setAutoDefault(false);
        if (hint)
            b->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(b);
        return b;
    };
    spb = button("spb", "快捷日期", nullptr);
    sprefresh = button("sprefresh", "刷新(&R)", nullptr);
    spImport = button("spImport", "引入(&I)", nullptr);
    spExit = button("spExit", "退出(&E)", nullptr);
    box->addLayout(bar);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetTickColumn(kPickCheckColumn);
    auto *gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(8, 0, 8, 0);
    gridBox->addWidget(advgrid, 1);
    box->addLayout(gridBox, 1);

    pm = MakeQuickDateMenu(this, dtpfrom, dtpend, [this] { RunReported([this] { sprefreshClick(); }); });
    pmgrid = new QMenu(this);
    pmgrid->setObjectName(QStringLiteral("pmgrid"));
    sbexcel = pmgrid->addAction(QStringLiteral("导出EXCEL"));
    sbexcel->setObjectName(QStringLiteral("sbexcel"));
    advgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(advgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmgrid->popup(advgrid->viewport()->mapToGlobal(p)); });
    connect(spb, &QPushButton::clicked, this, [this] { pm->popup(QCursor::pos()); });
    connect(sprefresh, &QPushButton::clicked, this, [this] { RunReported([this] { sprefreshClick(); }); });
    connect(spImport, &QPushButton::clicked, this, [this] { RunReported([this] { spImportClick(); }); });
    connect(spExit, &QPushButton::clicked, this, [this] { spExitClick(); });
    connect(sbexcel, &QAction::triggered, this, [this] { RunReported([this] { sbexcelClick(); }); });
    // Only then does eventFilter see the filter box, so its handling of Enter depends on this
    // setting as well.
    if (spec.refreshOnFilterLeft)
        edsearchcontent->installEventFilter(this);
}

bool TOpenLinePicker::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == edsearchcontent) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // Enter doesn't list by itself: moving the focus to the first date raises the FocusOut
            // handled below, and that refreshes. Returning true ends the key press here, so the
            // dialog doesn't act on it too.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dtpfrom->setFocus();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the box for another box of the window, not for another window nor for
            // a button (引入 takes the ticks as they are; 刷新 lists anyway).
            const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
            // The focus has already moved when FocusOut arrives, so this is the widget being
            // entered.
            const QWidget *next = QApplication::focusWidget();
            const bool button = next == spb || next == sprefresh || next == spImport || next == spExit;
            // The popup reason covers the opening of the box's own list, which is not yet a
            // choice.
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && !button)
                RunReported([this] { sprefreshClick(); });
        }
    }
    // FocusOut is still passed on, since the box needs it for its own state.
    return QDialog::eventFilter(watched, e);
}

TOpenLinePicker::~TOpenLinePicker() = default;

void TOpenLinePicker::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (shown)
        return;
    // Set before the filling, so a later show keeps the filter, dates and ticks the user left.
    shown = true;
    if (width() < kMinWidth)
        resize(kMinWidth, height());
    RunReported([this] {
        const QStringList customers = ShownPartnerTexts(kCustomerKind, QStringLiteral("fname"));
        edsearchcontent->clear();
        edsearchcontent->addItems(customers);
        // The first customer added becomes the current text, which would narrow the list to that
        // customer; emptying it starts without a filter.
        edsearchcontent->setEditText(QString());
        if (QAction *month = pm->findChild<QAction *>(QStringLiteral("ntomonth")))
            month->trigger();
    });
}

void TOpenLinePicker::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // This resize raises another resizeEvent, but then the width is 920 and the test fails, so it
    // ends after one more round. A width of 800 goes to 920 and the height stays.
    if (width() < kMinWidth)
        resize(kMinWidth, height());
}

void TOpenLinePicker::sprefreshClick()
{
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpend->TakeDate();
    // With either date missing the grid keeps the lines it had.
    if (!from.isValid() || !to.isValid())
        return;
    FillOpenLines(spec, advgrid->Grid(), from, to, edsearchcontent->currentText().trimmed());
    advgrid->AutoSizeColumns();
    // The id columns stay in the grid but out of sight. This has to follow AutoSizeColumns, which
    // sets the widths anew.
    advgrid->Grid().SetColWidth(kPickIdColumn, 0);
    advgrid->Grid().SetColWidth(kPickEntryColumn, 0);
}

void TOpenLinePicker::spImportClick()
{
    // An open cell editor is closed first, so that its value counts; if it can't be committed, the
    // dialog stays open.
    if (!advgrid->CommitEditor())
        return;
    const QString refusal = PickedLinesRefusal(spec, advgrid->Grid());
    if (!refusal.isEmpty()) {
        MessageError(refusal);
        return;
    }
    // The ids and bOK have to be set before accept, which ends a modal run and returns to the
    // caller. After a refusal neither is touched and the user can change the ticks.
    PickedLines(advgrid->Grid(), sInterID, sEntryID);
    bOK = true;
    accept();
}

void TOpenLinePicker::spExitClick()
{
    bOK = false;
    reject();
}

void TOpenLinePicker::sbexcelClick()
{
    sbexcel->setEnabled(false);
    advgrid->setEnabled(false);
    // The destructor enables the action and the grid again however the export ends, also when it
    // throws.
    struct Enable {
        TOpenLinePicker *p;
        ~Enable()
        {
            p->sbexcel->setEnabled(true);
            p->advgrid->setEnabled(true);
        }
    } enable{this};
    ExportGridToExcel(advgrid->Grid(), {QString(), spec.exportSheet}, this);
}

} // namespace norix
