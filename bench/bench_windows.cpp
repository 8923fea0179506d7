// The windows a clerk opens on the generated firm of 1,000,000 bill lines, each through its
// real window offscreen in a signed-in main window (today the firm's last day): the four bill
// lists, the stock query and one report of each family (a detail window as a summary row
// opens it). Per window:
// - Windows/<name>/first_screen: the default opening (the function-table entry, or the detail
//   window with its box and the year), until the call returns and the event loop has run;
//   the window is closed after each turn, untimed.
// - Windows/<name>/year_vs_floor: a year run, the search button pressed with the year typed
//   into the date boxes (the typing untimed: the clerk's wait starts at the press), by turns
//   with its floor: the statements the run executes on the program's connection and on
//   the other connections it opens (recorded once with their bound values) replayed through
//   SQLite's C interface on a connection of its own, the others' reads on connections of
//   their own, on threads where the program used threads; each text prepared once, every
//   column of every row read (SqliteFloor.h).
// The year run also gives its processor time (cpu_ms, beside the floor's plain_cpu_ms), split
// into the search (search_cpu_ms) and the event loop after it (events_cpu_ms, the repaint).
// - Windows/<name>/fresh: in a fresh process, before the two above, the first screen and the
//   first year run (first_screen_ms, first_search_ms) beside the floor's first replay of the
//   run's statements (first_floor_ms, first_ratio), and the same statements all on the
//   floor's one connection after it (first_floor_one_ms): the clerk's first wait. With
//   NORIX_STATEMENTS_OUT set, the run's statements are also written there as SQL text, their
//   values in place, for the `sqlite3` client (a fresh client run: `sqlite3 db < file`).
// - Windows/<name>/screen_vs_floor (供应商应付款统计, 销售收款): in a fresh process, the first
//   screen beside the first replay of an opening's statements, then openings by turns with it.
// - Windows/receipt/new_vs_floor: 销售收款's New command by turns with its statements.
// - Together/statement+sales_list: 对账单 and 销售查单 open side by side, each after a year run
//   (first_MB: the peak with the first one searched, first_rss_MB: resident then, peak_MB:
//   with both, rss_MB: resident with both open after their searches, base_rss_MB: resident
//   when signed in); run it in a process
//   of its own (--benchmark_filter=^Together/).
// All report the process's peak memory (VmHWM) so far; run one window a process
// (bench/run-window-table.sh) so that peaks do not mix. The runs write log rows (and the
// work tables of the reports that fill one), so the windows work on a copy of the firm kept
// beside it in the cache folder, or in the folder NORIX_WINDOWS_WORK names.
#include "FirmGenerator.h"
#include "BenchFont.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "app/UNILOGIN.h"
#include "app/uniFunctionTable.h"
#include "app/uniMain.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "core/uniLoginCheck.h"
#include "finance/MoneyBillFrame.h"
#include "lists/BillListFrame.h"
#include "warehouse/StockViewPanel.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "reports/ReportForm.h"
#include "warehouse/uniquerystock.h"
#include <QAbstractButton>
#include <QHash>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace norix;

namespace {

// A memory figure of the process from /proc/self/status (VmHWM, VmRSS), in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The process's peak resident memory so far, in MB.
double peakMb() { return statusMb("VmHWM:"); }

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "windows: %s\n", qPrintable(what));
    std::exit(1);
}

// The firm's working copy as the program's database in the program folder (a link to the
// copy, so the login finds it where it looks), a signed-in main window.
struct Session {
    std::unique_ptr<TfrmMain> main;
    double baseMb = 0;
    double baseRssMb = 0; // resident, signed in (the base's peak less what was given back)
    Session()
    {
        const QString firm = bench::OpenFirmDatabase();
        Data().Close();
        // The working copy beside the firm, or in the folder the caller names.
        const QString workDir = qEnvironmentVariable("NORIX_WINDOWS_WORK");
        const QString work = workDir.isEmpty() ? firm.chopped(3) + QStringLiteral("-windows.db")
                                               : workDir + QLatin1Char('/') + QFileInfo(firm).completeBaseName() +
                                                     QStringLiteral("-windows.db");
        if (!QFileInfo::exists(work)) {
            std::fprintf(stderr, "copying the firm to %s\n", qPrintable(work));
            const QString tmp = work + QStringLiteral(".making");
            QFile::remove(tmp);
            if (!QFile::copy(firm, tmp) || !QFile::rename(tmp, work))
                fail(QStringLiteral("cannot write ") + work);
        }
        QDir().mkpath(ProgramFolder() + QStringLiteral("data"));
        const QString db = ProgramFolder() + QStringLiteral("data/norix.db");
        QFile::remove(db);
        if (!QFile::link(work, db))
            fail(QStringLiteral("cannot link ") + db);

        SetFixedNow(QDateTime(bench::FirmLastDay(), QTime(17, 0)));
        bench::UseChineseFont();
        // A message is written out and a question answered No: nothing waits for a user.
        SetMessageSink({[](const QString &text, int, const QString &) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); },
                        [](const QString &text, int, const QString &) {
                            std::fprintf(stderr, "question (no): %s\n", qPrintable(text));
                            return false;
                        }});
        main = std::make_unique<TfrmMain>();
        SetModalRunner([](QDialog *d) -> int {
            if (auto *login = qobject_cast<TFRMLOGIN *>(d)) {
                login->edUser->setText(QStringLiteral("admin"));
                login->edPassword->setText(QString());
                login->btnLogin->click();
                return login->result();
            }
            std::fprintf(stderr, "dialog closed: %s\n", d->metaObject()->className());
            return QDialog::Rejected;
        });
        main->FormShow();
        if (!LoginOK)
            fail(QStringLiteral("cannot sign in"));
        main->resize(1366, 768);
        main->show();
        QApplication::processEvents();
        baseMb = peakMb();
        baseRssMb = statusMb("VmRSS:");
    }
};

std::unique_ptr<Session> theSession;

Session &session()
{
    if (!theSession)
        theSession = std::make_unique<Session>();
    return *theSession;
}

// A window's controls the benchmark works: its date boxes (none for a window without a
// range), its search button and its grid.
struct Window {
    QPointer<QWidget> widget;
    TDateBox *from = nullptr;
    TDateBox *to = nullptr;
    QAbstractButton *search = nullptr;
    TStringGridView *grid = nullptr;
};

Window controlsOf(QWidget *w)
{
    Window out;
    out.widget = w;
    if (auto *list = qobject_cast<TBillListFrame *>(w)) {
        out.from = list->dtpfrom;
        out.to = list->dtpto;
        out.search = list->sbsearch;
        out.grid = list->advgrid;
    } else if (auto *report = qobject_cast<TReportForm *>(w)) {
        out.from = report->dtpfrom;
        out.to = report->dtpend;
        out.search = report->sbsearch;
        out.grid = report->advgrid;
    } else if (auto *money = qobject_cast<TMoneyBillFrame *>(w)) {
        out.from = money->dtpfrom;
        out.to = money->dtpto;
        out.search = money->Button(QStringLiteral("sbsearch"));
        out.grid = money->advgrid;
    } else if (auto *stock = qobject_cast<Tfrmquerystock *>(w)) {
        out.search = stock->panel->sbsearch;
        out.grid = stock->panel->advgrid;
    }
    if (!out.search || !out.grid)
        fail(QStringLiteral("not a window the benchmark knows: ") + QString::fromLatin1(w->metaObject()->className()));
    return out;
}

// The most frequent value of a column (the detail windows show the busiest key), looked up
// once.
QString busiest(const char *table, const char *column)
{
    static QHash<QString, QString> found;
    const QString key = QLatin1String(table) + QLatin1Char('.') + QLatin1String(column);
    if (!found.contains(key))
        found.insert(key, QueryFirstValue(QStringLiteral("select %1 from %2 where ifnull(%1,'')<>'' group by %1"
                                                         " order by count(*) desc limit 1")
                                              .arg(QLatin1String(column), QLatin1String(table))));
    return found.value(key);
}

struct WindowCase {
    const char *name;    // the benchmark's name
    const char *control; // the function-table entry that opens it; null for a detail window
    const char *detail;  // a detail window: its class, opened as a summary row opens it
    // The detail window's boxes: (box, table, column) of the busiest value.
    QList<std::array<const char *, 3>> boxes;
};

const QList<WindowCase> &cases()
{
    static const QList<WindowCase> all = {
        {"sales_list", "x4", nullptr, {}},
        {"finance_list", "f4", nullptr, {}},
        {"warehouse_list", "cpc4", nullptr, {}},
        {"purchase_list", "c5", nullptr, {}},
        {"stock_query", "cpc3", nullptr, {}},
        {"grouped_summary", "sr02", nullptr, {}},                                   // 产品销售汇总明细表
        {"line_detail", nullptr, "TfrmRptSale01_Det", {{"edcs", "cqsalebill", "fcs"}}}, // a customer's lines
        {"two_level_summary", "sr03", nullptr, {}},                                 // 客户-产品销售汇总表
        {"partner_balances", "sr08", nullptr, {}},                                  // 客户应收账款统计表
        {"supplier_balances", "fr05", nullptr, {}},                                 // 供应商应付款统计
        {"receipt", "f3", nullptr, {}},                                             // 销售收款 (a new receipt and this month's)
        {"account_balances", "fr01", nullptr, {}},                                  // 帐户余额统计报表
        {"ledger", nullptr, "TfrmRptSale08_Det", {{"edcs", "cqsalebill", "fcs"}}},  // a customer's receivables
        {"statement", "x11", nullptr, {}},                                          // 对账单
        {"after_writes", "sr22", nullptr, {}},                                      // 业务员提成统计报表
        {"work_table_rows", "sr10", nullptr, {}},                                   // 销售利润统计分析表
        {"abc_analysis", "sr05", nullptr, {}},                                      // 客户销售ABC分析表
        {"stock_balance_summary", "ckcp01", nullptr, {}},                           // 物料收发存汇总表
        {"stock_kind_statistics", "ckcp03", nullptr, {}},                           // 产品出仓统计报表
        {"stock_alarm", "ckcp04", nullptr, {}},                                     // 库存存货警戒报表
    };
    return all;
}

QDate yearFrom() { return QDate(bench::FirmLastDay().year(), 1, 1); }
QDate yearTo() { return QDate(bench::FirmLastDay().year(), 12, 31); }

// The default opening of the window: its function-table entry, or the detail window with
// its boxes and the year as a summary row opens it.
Window open(const WindowCase &c)
{
    Session &s = session();
    QWidget *w = nullptr;
    if (c.control) {
        if (!RunFunctionEntry(QString::fromLatin1(c.control), s.main.get()))
            fail(QStringLiteral("the entry did not open: ") + QString::fromLatin1(c.control));
        w = FormVariable(FindFunctionEntry(QString::fromLatin1(c.control))->formClass).data();
    } else {
        const QString cls = QString::fromLatin1(c.detail);
        const TReportDef *def = FindReportDef(cls);
        if (!def)
            fail(QStringLiteral("no report ") + cls);
        QStringList values;
        for (const auto &b : c.boxes)
            values << busiest(b[1], b[2]);
        auto *r = new TReportForm(*def, nullptr, s.main.get());
        for (int i = 0; i < c.boxes.size(); ++i)
            r->Box(QString::fromLatin1(c.boxes.at(i)[0]))->setEditText(values.at(i));
        r->dtpfrom->setDate(yearFrom());
        r->dtpend->setDate(yearTo());
        FormVariable(cls) = r;
        r->show();
        w = r;
    }
    QApplication::processEvents();
    if (!w)
        fail(QStringLiteral("no window for ") + QString::fromLatin1(c.name));
    return controlsOf(w);
}

void close(Window &win)
{
    if (!win.widget)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(win.widget->parentWidget()))
        sub->close(); // deleted on close
    else
        win.widget->deleteLater();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The processor time of the year runs so far, split at the search button's return: the
// search itself, and the event loop after it (the repaint of what the search changed).
struct RunCpu {
    double search = 0, events = 0;
    int runs = 0;
} runCpu;

// The year typed into the date boxes (none in a window without a range) and shown: what the
// clerk does before pressing the search button, untimed.
void typeYear(const Window &win)
{
    if (win.from && win.to) {
        win.from->setDate(yearFrom());
        win.to->setDate(yearTo());
    }
    QApplication::processEvents();
}

// A year run: the search button pressed with the year in the boxes, the event loop run. The
// clerk's wait is from the press to the rows painted.
void runYear(const Window &win)
{
    const double start = bench::ThreadCpuSeconds();
    win.search->click();
    const double searched = bench::ThreadCpuSeconds();
    QApplication::processEvents();
    runCpu.search += searched - start;
    runCpu.events += bench::ThreadCpuSeconds() - searched;
    ++runCpu.runs;
}

void firstScreen(benchmark::State &state, const WindowCase &c)
{
    session();
    for (const auto &b : c.boxes)
        busiest(b[1], b[2]); // looked up before the timing
    int rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Window win = open(c);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        rows = win.grid->Grid().DataRowCount();
        close(win);
    }
    state.counters["rows"] = rows;
    state.counters["base_MB"] = session().baseMb;
    state.counters["peak_MB"] = peakMb();
}

// The first wait of a fresh process (run it first, one window a process): the first screen,
// then the first year run, beside the first replay of the same statements on the floor (its
// connection fresh as well). The statements are recorded on a second run, so that the
// recorder's own work stays out of the first one.
// Recorded statements as SQL text with their values in place (prepared on the program's
// connection, bound, and expanded by SQLite), each ended by a semicolon.
void writeStatements(const bench::RecordedStatements &statements, const QString &path)
{
    sqlite3 *db = SqliteHandle(Data().Db());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write ") + path);
    for (const auto &r : statements) {
        QByteArray text = r.sql;
        sqlite3_stmt *st = nullptr;
        if (!r.values.isEmpty() && sqlite3_prepare_v2(db, r.sql.constData(), int(r.sql.size()), &st, nullptr) == SQLITE_OK && st) {
            for (int i = 0; i < r.values.size(); ++i) {
                const auto &v = r.values.at(i);
                switch (v.type) {
                case SQLITE_INTEGER: sqlite3_bind_int64(st, i + 1, v.integer); break;
                case SQLITE_FLOAT: sqlite3_bind_double(st, i + 1, v.real); break;
                case SQLITE_TEXT: sqlite3_bind_text(st, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
                case SQLITE_BLOB: sqlite3_bind_blob(st, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
                default: sqlite3_bind_null(st, i + 1); break;
                }
            }
            char *expanded = sqlite3_expanded_sql(st);
            text = QByteArray(expanded ? expanded : r.sql.constData());
            sqlite3_free(expanded);
        }
        sqlite3_finalize(st);
        text = text.trimmed();
        if (!text.endsWith(';'))
            text += ';';
        out.write(text + '\n');
    }
}

// How many connections the statements ran on (the program's and its others).
int connectionsOf(const bench::RecordedStatements &statements)
{
    QSet<int> on;
    for (const auto &r : statements)
        on.insert(r.connection);
    return int(on.size());
}

void fresh(benchmark::State &state, const WindowCase &c)
{
    session();
    for (const auto &b : c.boxes)
        busiest(b[1], b[2]);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Window win = open(c);
        const double screen = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        typeYear(win);
        start = std::chrono::steady_clock::now();
        runYear(win);
        const double search = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bench::RecordedStatements statements;
        {
            bench::StatementRecorder recorder;
            typeYear(win);
            runYear(win);
            recorder.Stop();
            statements = recorder.Statements();
        }
        if (const QString out = qEnvironmentVariable("NORIX_STATEMENTS_OUT"); !out.isEmpty())
            writeStatements(statements, out);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::Floor().Replay(statements));
        const double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The same statements all on the floor's one connection, one after the other (run
        // second: the file's pages are in the system's cache by then).
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::Floor().Replay(statements, bench::FloorConnection::Others::InOne));
        const double inOne = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["first_floor_one_ms"] = inOne * 1e3;
        state.counters["connections"] = connectionsOf(statements);
        state.SetIterationTime(search);
        state.counters["first_screen_ms"] = screen * 1e3;
        state.counters["first_search_ms"] = search * 1e3;
        state.counters["first_floor_ms"] = floor * 1e3;
        state.counters["first_ratio"] = floor > 0 ? search / floor : 0;
        state.counters["rows"] = win.grid->Grid().DataRowCount();
        close(win);
    }
    state.counters["base_MB"] = session().baseMb;
    state.counters["peak_MB"] = peakMb();
}

void yearVsFloor(benchmark::State &state, const WindowCase &c)
{
    session();
    Window win = open(c);
    bench::RecordedStatements statements;
    int reads = 0, unpaired = 0;
    {
        bench::StatementRecorder recorder;
        typeYear(win);
        runYear(win);
        recorder.Stop();
        statements = recorder.Statements();
        reads = recorder.Reads();
        unpaired = recorder.unpaired;
    }
    runCpu = {}; // the timed turns only
    bench::RunRatio(
        state, [&] { runYear(win); }, [&] { benchmark::DoNotOptimize(bench::Floor().Replay(statements)); },
        [&] { typeYear(win); });
    state.counters["rows"] = win.grid->Grid().DataRowCount();
    state.counters["search_cpu_ms"] = runCpu.search / std::max(1, runCpu.runs) * 1e3;
    state.counters["events_cpu_ms"] = runCpu.events / std::max(1, runCpu.runs) * 1e3;
    state.counters["statements"] = double(statements.size());
    state.counters["connections"] = connectionsOf(statements);
    state.counters["reads"] = reads;
    if (unpaired > 0)
        state.counters["unpaired"] = unpaired; // replayed as their expanded texts
    state.counters["base_MB"] = session().baseMb;
    state.counters["peak_MB"] = peakMb();
    close(win);
}

// The first screen beside its floor, in a fresh process (run it alone, first): the first
// opening (first_screen_ms), then the statements of a second opening recorded and replayed
// on the floor's fresh connection (first_floor_ms, first_ratio); then openings by turns with
// the replay (the window closed between turns, untimed).
void screenVsFloor(benchmark::State &state, const WindowCase &c)
{
    session();
    auto start = std::chrono::steady_clock::now();
    Window win = open(c);
    const double first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    close(win);
    bench::RecordedStatements statements;
    {
        bench::StatementRecorder recorder;
        win = open(c);
        recorder.Stop();
        statements = recorder.Statements();
    }
    close(win);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bench::Floor().Replay(statements));
    const double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bench::RunRatio(
        state, [&] { win = open(c); }, [&] { benchmark::DoNotOptimize(bench::Floor().Replay(statements)); },
        [&] { close(win); });
    state.counters["first_screen_ms"] = first * 1e3;
    state.counters["first_floor_ms"] = floor * 1e3;
    state.counters["first_ratio"] = floor > 0 ? first / floor : 0;
    state.counters["statements"] = double(statements.size());
    state.counters["peak_MB"] = peakMb();
}

// A money bill's New command (the 新增 button of an open 销售收款 window: a new number, its
// drop-down lists filled again) until the event loop has run, by turns with its statements
// (recorded once) replayed on the floor.
void newMoneyBill(benchmark::State &state, const WindowCase &c)
{
    session();
    Window win = open(c);
    auto *form = qobject_cast<TMoneyBillFrame *>(win.widget.data());
    if (!form)
        fail(QStringLiteral("not a money bill: ") + QString::fromLatin1(c.name));
    QAbstractButton *newBill = form->Button(QStringLiteral("spnewbill"));
    const auto press = [&] {
        newBill->click();
        QApplication::processEvents();
    };
    bench::RecordedStatements statements;
    {
        bench::StatementRecorder recorder;
        press();
        recorder.Stop();
        statements = recorder.Statements();
    }
    bench::RunRatio(state, press, [&] { benchmark::DoNotOptimize(bench::Floor().Replay(statements)); });
    state.counters["statements"] = double(statements.size());
    state.counters["peak_MB"] = peakMb();
    close(win);
}

// Two big windows open together, each after a year run, in one process: the peak a clerk
// reaches who keeps both on screen.
void together(benchmark::State &state, const WindowCase &first, const WindowCase &second)
{
    session();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Window a = open(first);
        typeYear(a);
        runYear(a);
        state.counters["first_MB"] = peakMb();
        state.counters["first_rss_MB"] = statusMb("VmRSS:");
        Window b = open(second);
        typeYear(b);
        runYear(b);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["rows_first"] = a.grid->Grid().DataRowCount();
        state.counters["rows_second"] = b.grid->Grid().DataRowCount();
        state.counters["peak_MB"] = peakMb();
        state.counters["rss_MB"] = statusMb("VmRSS:"); // both open, the searches done
        close(b);
        close(a);
    }
    state.counters["base_MB"] = session().baseMb;
    state.counters["base_rss_MB"] = session().baseRssMb;
}

const WindowCase &caseNamed(const char *name)
{
    for (const WindowCase &c : cases())
        if (qstrcmp(c.name, name) == 0)
            return c;
    fail(QStringLiteral("no window ") + QString::fromLatin1(name));
}

void registerAll()
{
    for (const WindowCase &c : cases()) {
        const std::string name = std::string("Windows/") + c.name;
        // First: the process is fresh only once.
        benchmark::RegisterBenchmark((name + "/fresh").c_str(), [&c](benchmark::State &s) { fresh(s, c); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/first_screen").c_str(), [&c](benchmark::State &s) { firstScreen(s, c); })
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        // An even number of turns: window and floor go first equally often.
        benchmark::RegisterBenchmark((name + "/year_vs_floor").c_str(), [&c](benchmark::State &s) { yearVsFloor(s, c); })
            ->UseManualTime()
            ->Iterations(4)
            ->Unit(benchmark::kMillisecond);
    }
    for (const char *name : {"supplier_balances", "receipt"})
        benchmark::RegisterBenchmark((std::string("Windows/") + name + "/screen_vs_floor").c_str(),
                                     [name](benchmark::State &s) { screenVsFloor(s, caseNamed(name)); })
            ->UseManualTime()
            ->Iterations(4)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Windows/receipt/new_vs_floor", [](benchmark::State &s) { newMoneyBill(s, caseNamed("receipt")); })
        ->UseManualTime()
        ->Iterations(6)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Together/statement+sales_list",
                                 [](benchmark::State &s) { together(s, caseNamed("statement"), caseNamed("sales_list")); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every connection the program opens is recorded with its statements, those opened
    // before a recording too.
    bench::StatementRecorder::TraceEveryConnection();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theSession.reset();
    return 0;
}
