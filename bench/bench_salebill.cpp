// The delivery note on the generated firm of 1,000,000 sale lines: one cell edit's
// computation on a 200-line note, saving a 200-line note, the open-order picker of its
// 引入, and opening a 200-line note into the form, each timed by turns with the plainest way of doing the same database work (bare
// SQL on the same rows through SQLite's C interface on a connection of its own,
// SqliteFloor.h); the counters give the plain time and the ratio. The saves write
// into a copy of the firm, so the cached firm stays as it was generated.
#include "FirmGenerator.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "bills/core/BillSave.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineEngine.h"
#include "core/uniFunction.h"
#include "core/uniLoginCheck.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/core/uniSaleBillCore.h"
#include "sales/core/uniOrderLines.h"
#include "sales/core/uniSaleBillSave.h"
#include "sales/salebill/uniSaleBill.h"
#include "WidgetBenchMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

using namespace norix;

namespace {

constexpr int kNoteLines = 200;

struct Product {
    QString code, name, model, spec, unit;
};

struct Firm {
    QString openId;            // a stored 200-line note
    QString customer;          // the customer of the notes
    QList<Product> products;   // the products of the note's lines
    Firm()
    {
        const QString cached = bench::OpenFirmDatabase();
        Data().Close();
        static QTemporaryDir folder;
        const QString copy = folder.path() + QStringLiteral("/firm.db");
        QString err;
        if (!QFile::copy(cached, copy) || !ConnectProgramDatabase(copy, &err)) {
            std::fprintf(stderr, "cannot copy the firm: %s\n", qPrintable(err));
            std::exit(1);
        }
        LoadSystemParameters();
        SysParas.UserName = QStringLiteral("admin");
        SysParas.savehint = QStringLiteral("0");
        SetMessageSink({[](const QString &, int, const QString &) {}, [](const QString &, int, const QString &) { return false; }});
        customer = bench::FirmCustomer(0);
        QSqlQuery q = Data().Exec(QStringLiteral("select FBianma, FName, FXinghao, FGuige, FUnit from cqproduct"
                                                 " order by FModelID limit ?"),
                                  {kNoteLines * 20});
        for (int i = 0; q.next(); ++i)
            if (i % 20 == 0)
                products.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toString()});
        TStringGridPlus g;
        fillNote(g);
        openId = SaveSaleBill(QStringLiteral("0"), header(), g).interId;
    }

    BillHeader header() const
    {
        BillHeader h;
        h.insert(QStringLiteral("fbillno"), QStringLiteral("XS-NEW"));
        h.insert(QStringLiteral("fcs"), customer);
        h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
        h.insert(QStringLiteral("fstock"), QStringLiteral("成品仓库"));
        h.insert(QStringLiteral("fselfshoukuanamount"), QStringLiteral("0.00"));
        return h;
    }

    // A note of the firm's products (200 lines unless told) in a grid of the shipped
    // layout, its lines computed.
    void fillNote(TStringGridPlus &g, int lines = kNoteLines) const
    {
        LoadGridLayout(g, QStringLiteral("cqsalebill"), lines + 1);
        for (int r = 1; r <= lines; ++r) {
            const Product &p = products.at((r - 1) % products.size());
            const double qty = r % 40 + 1;
            g.SetCellByField(QStringLiteral("FBianma"), r, p.code);
            g.SetCellByField(QStringLiteral("FName"), r, p.name);
            g.SetCellByField(QStringLiteral("FXinghao"), r, p.model);
            g.SetCellByField(QStringLiteral("FGuige"), r, p.spec);
            g.SetCellByField(QStringLiteral("FUnit"), r, p.unit);
            g.SetCellByField(QStringLiteral("FQty"), r, FormatFloat(QStringLiteral("#0.00"), qty));
            g.SetCellByField(QStringLiteral("FPrice"), r, QStringLiteral("12.50"));
            g.SetCellByField(QStringLiteral("FAmount"), r, FormatFloat(QStringLiteral("#0.00"), qty * 12.5));
        }
    }
};

Firm &firm()
{
    static Firm f;
    return f;
}

// ---- one cell edit ------------------------------------------------------------------

// A quantity typed into line 100 of a 200-line note: amounts, weight, the totals over the
// note, the amount in words and the recent prices of the product, as the form runs them;
// beside it the same lookups in bare SQL and the three sums over 200 numbers.
void BM_CellEdit(benchmark::State &state)
{
    const Firm &f = firm();
    TStringGridPlus g;
    f.fillNote(g);
    const TLineEngine engine(*FindLineBillKind(BillKindId::SaleBill));
    const int col = g.ColumnOfField(QStringLiteral("FQty"));
    const Product &p = f.products.at(99 % f.products.size());
    LineEditContext ctx;
    ctx.customer = f.customer;
    ctx.showRecentPrices = [&f](const QString &m, const QString &s, const QString &p) {
        benchmark::DoNotOptimize(RecentPricesText(QStringLiteral("cqsalebill"), m, s, p, f.customer));
    };
    // The two lookups, prepared once on the floor connection.
    sqlite3 *floor = bench::Floor().Handle();
    sqlite3_stmt *w = nullptr, *rp = nullptr;
    sqlite3_prepare_v2(floor, "select FWeight from cqproduct where fxinghao=? and fguige=? limit 1", -1, &w, nullptr);
    sqlite3_prepare_v2(floor,
                       "select distinct fdate, fprice from cqsalebill where fxinghao=? and fguige=? and fcs=?"
                       " order by fdate desc limit 5",
                       -1, &rp, nullptr);
    const QByteArray model = p.model.toUtf8(), spec = p.spec.toUtf8(), customer = f.customer.toUtf8();
    std::vector<double> qty(kNoteLines, 3), amount(kNoteLines, 37.5), weight(kNoteLines, 0.15);
    int n = 0;
    bench::RunRatio(
        state,
        [&] {
            QString value = QString::number(++n % 90 + 1);
            benchmark::DoNotOptimize(engine.Run(g, col, 100, value, ctx));
        },
        [&] {
            const double q = n % 90 + 1;
            sqlite3_bind_text(w, 1, model.constData(), int(model.size()), SQLITE_STATIC);
            sqlite3_bind_text(w, 2, spec.constData(), int(spec.size()), SQLITE_STATIC);
            const double wt = sqlite3_step(w) == SQLITE_ROW ? sqlite3_column_double(w, 0) : 0;
            sqlite3_reset(w);
            amount[99] = q * 12.5;
            weight[99] = q * wt;
            qty[99] = q;
            sqlite3_bind_text(rp, 1, model.constData(), int(model.size()), SQLITE_STATIC);
            sqlite3_bind_text(rp, 2, spec.constData(), int(spec.size()), SQLITE_STATIC);
            sqlite3_bind_text(rp, 3, customer.constData(), int(customer.size()), SQLITE_STATIC);
            QString text;
            while (sqlite3_step(rp) == SQLITE_ROW)
                text += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rp, 0))) +
                        QString::number(sqlite3_column_double(rp, 1));
            sqlite3_reset(rp);
            double sq = 0, sa = 0, sw = 0;
            for (int i = 0; i < kNoteLines; ++i) {
                sq += qty[i];
                sa += amount[i];
                sw += weight[i];
            }
            benchmark::DoNotOptimize(QString::number(sq, 'f', 2) + QString::number(sa, 'f', 2) +
                                     QString::number(sw, 'f', 2) + text);
        });
    sqlite3_finalize(w);
    sqlite3_finalize(rp);
}
BENCHMARK(BM_CellEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- saving -------------------------------------------------------------------------

// A new note of 50 or 200 lines (the argument) saved (checks, number and id, 200 rows, its stock bill, master
// records, the log; the note typed into its grid before, untimed); beside it its floor:
// the statements one save runs on the program's connection (recorded once with their
// values) replayed through SQLite's C interface. After
// each turn the rows it added are taken out again (untimed), so every turn saves into the
// same firm and the replay's ids and numbers are free. Both sides commit as the program
// does: the log synced at the commit, copied back into the database file afterwards
// (when the event loop is idle, between the turns: idle_ms, the log of one save), so
// that each turn starts from a log copied back.
void BM_Save(benchmark::State &state)
{
    const Firm &f = firm();
    // The note is typed (its grid filled) untimed, before each turn: the turn is the save.
    auto grid = std::make_unique<TStringGridPlus>();
    const auto type = [&] {
        grid = std::make_unique<TStringGridPlus>();
        f.fillNote(*grid, int(state.range(0)));
    };
    const auto save = [&] { benchmark::DoNotOptimize(SaveSaleBill(QStringLiteral("0"), f.header(), *grid)); };
    bench::AddedRows added;
    added.Mark();
    type();
    const bench::RecordedStatements statements = bench::RecordStatements(save);
    const int tables = added.Remove();
    type();
    // What the program does once the save has returned and the event loop is idle (the
    // log copied back into the database file), timed apart.
    QElapsedTimer idle;
    qint64 idleNs = 0;
    bench::RunRatio(
        state, save, [&] { bench::Floor().Replay(statements); },
        [&] {
            idle.start();
            QCoreApplication::processEvents();
            idleNs += idle.nsecsElapsed();
            added.Remove();
            Data().Checkpoint(); // every turn starts from a log copied back
            type();
        });
    state.counters["statements"] = double(statements.size());
    state.counters["tables"] = tables;
    state.counters["idle_ms"] = double(idleNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_Save)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new 200-line purchase bill saved with its prices written back to the products
// (AutoSaveJH "1": one update of the products of each line's model and specification) and
// its material stock-in bill; beside it the recorded statements of one save on the floor.
void BM_PurchaseSave(benchmark::State &state)
{
    const Firm &f = firm();
    SysParas.AutoSaveJH = QStringLiteral("1");
    const LineBillKind &kind = *FindLineBillKind(BillKindId::Purchase);
    BillHeader h;
    h.insert(QStringLiteral("fbillno"), QStringLiteral("CG-NEW"));
    h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
    h.insert(QStringLiteral("fcs"), QStringLiteral("供应商甲"));
    h.insert(QStringLiteral("fstock"), QStringLiteral("原材仓库"));
    auto grid = std::make_unique<TStringGridPlus>();
    const auto type = [&] {
        grid = std::make_unique<TStringGridPlus>();
        LoadGridLayout(*grid, QStringLiteral("cqcgbill"), kNoteLines + 1);
        for (int r = 1; r <= kNoteLines; ++r) {
            const Product &p = f.products.at((r - 1) % f.products.size());
            grid->SetCellByField(QStringLiteral("FBianma"), r, p.code);
            grid->SetCellByField(QStringLiteral("FName"), r, p.name);
            grid->SetCellByField(QStringLiteral("FXinghao"), r, p.model.toLower());
            grid->SetCellByField(QStringLiteral("FGuige"), r, p.spec);
            grid->SetCellByField(QStringLiteral("FUnit"), r, p.unit);
            grid->SetCellByField(QStringLiteral("FQty"), r, QStringLiteral("10.00"));
            grid->SetCellByField(QStringLiteral("FPrice"), r, QString::number(8 + r % 7) + QStringLiteral(".50"));
            grid->SetCellByField(QStringLiteral("FAmount"), r, QString::number((8 + r % 7) * 10 + 5) + QStringLiteral(".00"));
        }
    };
    const auto save = [&] { benchmark::DoNotOptimize(SaveLineBill(kind, QStringLiteral("0"), h, *grid)); };
    bench::AddedRows added;
    added.Mark();
    type();
    const bench::RecordedStatements statements = bench::RecordStatements(save);
    added.Remove();
    type();
    bench::RunRatio(
        state, save, [&] { bench::Floor().Replay(statements); },
        [&] {
            QCoreApplication::processEvents(); // the log copied back when idle
            added.Remove();
            Data().Checkpoint();
            type();
        });
    state.counters["statements"] = double(statements.size());
}
BENCHMARK(BM_PurchaseSave)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- 引入 from orders -----------------------------------------------------------------

// The open-order picker of the note's 引入 filled for the month it opens on (the firm's
// last month, argument 0) and for the firm's last year (1), with the firm's orders of that
// year each delivered in part on every other line (0.7 of the line's quantity, once,
// untimed, in the firm's copy); beside it the picker's statement alone on the floor.
void BM_OrderPicker(benchmark::State &state)
{
    firm();
    const QDate to = bench::FirmLastDay();
    const QDate from = state.range(0) == 0 ? QDate(to.year(), to.month(), 1) : to.addYears(-1).addDays(1);
    static const bool opened = [to] {
        DbTransaction t;
        Data().Exec(QStringLiteral("update cqorderbill set FOutQty=round(FQty*0.7, 2), FNoOutQty=FQty-round(FQty*0.7, 2)"
                                   " where FEntryID % 2 = 1 and FDate>=?"),
                    {DateText(to.addYears(-1))});
        t.commit();
        return true;
    }();
    (void)opened;
    const TOpenLinePickerSpec &spec = OpenOrderPickerSpec();
    SqlArgs args;
    const QString sql = OpenLinesQuery(spec, from, to, QString(), args);
    TStringGridPlus grid;
    bench::RunRatio(
        state, [&] { FillOpenLines(spec, grid, from, to, QString()); },
        [&] { benchmark::DoNotOptimize(bench::Floor().Run(sql, args)); });
    state.counters["rows"] = grid.RowCount();
}
BENCHMARK(BM_OrderPicker)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- opening ------------------------------------------------------------------------

// A stored 200-line note shown in an open form (GetBillStatus, as the lists call it);
// beside it the bill's rows read alone on the floor (SQLite's C interface), every value.
void BM_Open(benchmark::State &state)
{
    const Firm &f = firm();
    TfrmSaleBill form;
    form.resize(1280, 720);
    form.show();
    bench::RunRatio(
        state,
        [&] {
            form.l_InterID = f.openId;
            form.GetBillStatus();
            QApplication::processEvents();
        },
        [&] {
            benchmark::DoNotOptimize(
                bench::Floor().Run(QStringLiteral("select * from cqsalebill where FInterID=? order by FEntryID"), {f.openId}));
        });
}
BENCHMARK(BM_Open)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new delivery-note window: its pick lists filled from the firm's lines, a new bill.
void BM_NewWindow(benchmark::State &state)
{
    firm();
    for (auto _ : state) {
        TfrmSaleBill form;
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_NewWindow)->Unit(benchmark::kMillisecond);

} // namespace

NORIX_WIDGET_BENCHMARK_MAIN()
