/*
 * Lists the operation log for a date range and user name, and deletes or exports it. The
 * constructor builds the controls and an empty grid; the first show fills the user list and the
 * default dates but runs no search. The search button, the quick date menu and a deletion all lead
 * to sbsearchClick, which reads the filter boxes and rewrites the grid. Export takes the grid as
 * it stands.
 */
#include "admin/uniOperationRecord.h"
#include "platform/ui/DateBox.h"
#include "admin/core/OperationLogStore.h"
#include "admin/core/UserStore.h"
#include "core/uniType.h"
#include "core/uniFunctionNumbers.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/QuickDateMenu.h"
#include "platform/ui/CompleterClicks.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

TfrmOperationRecord::TfrmOperationRecord(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOperationRecord"));
    setWindowTitle(QStringLiteral("系统操作日志"));
    setProperty("HelpKeyword", kFunctionKeyword);
    setMinimumWidth(700);
    ptitle = new QLabel(QStringLiteral(" 操作日志列表"), this);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; padding: 6px; background: #e8eef6;"));
    const auto date = [this](const char *name) {
        auto *d = new TDateBox(this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    dtpfrom = date("dtpfrom");
    dtpend = date("dtpend");
    edusername = new QComboBox(this);
    edusername->setObjectName(QStringLiteral("edusername"));
    // Must come before the completer calls: a combo box that is not editable has no completer, and
    // completer() would return null.
    edusername->setEditable(true);
    edusername->setMinimumWidth(120);
    edusername->completer()->setCompletionMode(QCompleter::PopupCompletion);
    LetClicksThrough(edusername->completer());
    const auto button = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    sbsearch = button(QStringLiteral("查询"), "sbsearch");
    spb = button(QStringLiteral("快捷日期"), "spb");
    sbexcel = button(QStringLiteral("导出"), "sbexcel");
    sbexcel->setToolTip(QStringLiteral("导出EXCEL"));
    sbdelete = button(QStringLiteral("删除日志"), "sbdelete");

    // Both date boxes must exist by now, as the menu is handed them together with the search to
    // run.
    pm = MakeQuickDateMenu(this, dtpfrom, dtpend, [this] { sbsearchClick(); });
    const auto action = [this](const char *name) { return pm->findChild<QAction *>(QLatin1String(name)); };
    ntoday = action("ntoday");
    ntoyestory = action("ntoyestory");
    ntotwoday = action("ntotwoday");
    ntothreeday = action("ntothreeday");
    ntoweek = action("ntoweek");
    ntomonth = action("ntomonth");
    ntoyear = action("ntoyear");

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    // Centres the header row only; other rows keep the alignment passed in.
    advgrid->OnGetAlignment = [](int, int row, TGridAlign &align) {
        if (row == 0)
            align = TGridAlign::Center;
    };
    InitGrid();

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("从"), this));
    bar->addWidget(dtpfrom);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(dtpend);
    bar->addSpacing(10);
    bar->addWidget(new QLabel(QStringLiteral("用户名称:"), this));
    bar->addWidget(edusername);
    bar->addWidget(sbsearch);
    bar->addWidget(spb);
    bar->addStretch(1);
    bar->addWidget(sbexcel);
    bar->addWidget(sbdelete);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(ptitle);
    root->addLayout(bar);
    root->addWidget(advgrid, 1);
    resize(900, 560);

    connect(sbsearch, &QPushButton::clicked, this, &TfrmOperationRecord::sbsearchClick);
    connect(spb, &QPushButton::clicked, this, [this] { pm->popup(QCursor::pos()); });
    connect(sbexcel, &QPushButton::clicked, this, &TfrmOperationRecord::sbexcelClick);
    connect(sbdelete, &QPushButton::clicked, this, &TfrmOperationRecord::sbdeleteClick);
}

void TfrmOperationRecord::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A widget gets a show event each time it reappears. The flag keeps FormShow to the first one,
    // so filters the user has set survive hiding. It is set before the call, so a failed FormShow
    // is not repeated on the next show.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmOperationRecord::FormShow()
{
    edusername->clear();
    edusername->addItems(UserNames());
    // Adding items to an empty combo box selects the first one; blanking the text keeps the filter
    // from starting on that user.
    edusername->setCurrentText(QString());
    // With a setting of 7 and today the 15th, the range starts on the 8th.
    dtpfrom->setDate(Today().addDays(-WholeNumber(SysParas.AutoSearchDay)));
    dtpend->setDate(Today());
}

void TfrmOperationRecord::InitGrid()
{
    TStringGridPlus &g = advgrid->Grid();
    // Leaves the header and one data row. That row may still hold the first result of an earlier
    // search, hence the clearing after it.
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    // Titles and widths pair up by position, and sbsearchClick writes its cells in this same
    // order. Width 0 hides the FItemID column.
    g.SetHeaderRow({QString(), QStringLiteral("FItemID"), QStringLiteral("时间"), QStringLiteral("用户名称"),
                    QStringLiteral("功能模块"), QStringLiteral("操作"), QStringLiteral("备注")},
                   {40, 0, 140, 90, 140, 90, 200});
}

void TfrmOperationRecord::sbsearchClick()
{
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpend->TakeDate();
    // An invalid date ends the search quietly, before the button, the cursor or the grid is
    // touched.
    if (!from.isValid() || !to.isValid())
        return;
    sbsearch->setEnabled(false);
    // Qt keeps override cursors on a stack, so this needs exactly one matching restore below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunReported([&] {
        // Emptied before the query, so a failing query leaves a blank list and not the rows of the
        // previous filter.
        InitGrid();
        const QList<TLogRow> rows = QueryOperationLog(from, to, edusername->currentText());
        TStringGridPlus &g = advgrid->Grid();
        g.BeginUpdate();
        // One row for the header plus at least one data row: no results give 2, three results give
        // 4.
        g.SetRowCount(std::max<qsizetype>(rows.size(), 1) + 1);
        for (int i = 0; i < rows.size(); ++i) {
            const TLogRow &r = rows.at(i);
            // The running number starts at 1, and entry i goes to grid row i + 1 because row 0 is
            // the header.
            const QStringList cells{QString::number(i + 1), r.FItemID, r.FDateTime, r.FUserName, r.FModule, r.FFunction, r.FMemo};
            for (int c = 0; c < cells.size(); ++c)
                g.SetCells(c, i + 1, cells.at(c));
        }
        g.EndUpdate();
        advgrid->AutoSizeColumns();
    });
    // Set again after the autosizing so that the id column stays hidden.
    advgrid->Grid().SetColWidth(1, 0);
    QApplication::restoreOverrideCursor();
    sbsearch->setEnabled(true);
}

void TfrmOperationRecord::sbdeleteClick()
{
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpend->TakeDate();
    if (!from.isValid() || !to.isValid() || !AskYesNo(QStringLiteral("确实要删除操作日志吗？")))
        return;
    // The deletion follows the filter boxes as they are now, not the rows listed; if the boxes
    // changed since the last search, the two differ.
    RunReported([&] { DeleteOperationLog(from, to, edusername->currentText()); });
    // Runs whether or not the deletion succeeded, so the list shows what the log holds now.
    sbsearchClick();
}

void TfrmOperationRecord::sbexcelClick()
{
    sbexcel->setEnabled(false);
    RunReported([this] { ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), ptitle->text()}); });
    sbexcel->setEnabled(true);
}

} // namespace norix
