// The warehouse bill list's search over a million stock rows: the generated firm's stock bills
// (those its delivery notes and returns wrote and those made by hand) repeated under new bill
// ids, dates and kinds as they were, until the table holds 1,000,000 rows (a copy of the firm
// kept beside it in the cache folder). A whole year of each searched kind, per line and per
// bill, each timed by turns with the same statement run alone on the floor (SQLite's C
// interface, every field of every row read); the counters give the plain time and the ratio.
// The search only reads.
#include "CoreBenchMain.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "SqliteFloor.h"
#include "core/uniFunction.h"
#include "core/uniFunctionGrid.h"
#include "core/uniLoginCheck.h"
#include "warehouse/core/StockBillList.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace norix;

namespace {

constexpr int kStockRows = 1000000;

// The firm's copy with kStockRows stock rows, made once.
QString stockFirm()
{
    const QString firm = bench::OpenFirmDatabase();
    const QString file = firm.chopped(3) + QStringLiteral("-stock%1.db").arg(kStockRows);
    if (QFileInfo::exists(file))
        return file;
    std::fprintf(stderr, "growing the stock rows to %d into %s\n", kStockRows, qPrintable(file));
    Data().Close();
    const QString tmp = file + QStringLiteral(".making");
    QFile::remove(tmp);
    QString err;
    if (!QFile::copy(firm, tmp) || !ConnectProgramDatabase(tmp, &err)) {
        std::fprintf(stderr, "cannot write %s %s\n", qPrintable(tmp), qPrintable(err));
        std::exit(1);
    }
    // Every column as it is, but a bill id moved past the ids in use and a marked number.
    QStringList columns, values;
    QSqlQuery info = Data().Exec(QStringLiteral("pragma table_info(cqstockbill)"));
    while (info.next()) {
        const QString c = info.value(1).toString();
        columns << c;
        values << (c.compare(QLatin1String("FInterID"), Qt::CaseInsensitive) == 0   ? QStringLiteral("FInterID+?")
                   : c.compare(QLatin1String("fbillno"), Qt::CaseInsensitive) == 0 ? QStringLiteral("fbillno||?")
                                                                                   : c);
    }
    const qint64 base = QueryFirstValue(QStringLiteral("select count(*) from cqstockbill")).toLongLong();
    const qint64 step = QueryFirstValue(QStringLiteral("select max(FInterID) from cqstockbill")).toLongLong() + 1;
    {
        DbTransaction tx;
        for (qint64 copy = 1, have = base; have < kStockRows; ++copy, have += base)
            Data().Exec(QStringLiteral("insert into cqstockbill (") + columns.join(QLatin1Char(',')) +
                            QStringLiteral(") select ") + values.join(QLatin1Char(',')) +
                            QStringLiteral(" from cqstockbill where rowid<=? and rowid<=?"),
                        {step * copy, QStringLiteral("-%1").arg(copy), base, kStockRows - have});
        tx.commit();
    }
    Data().Exec(QStringLiteral("analyze"));
    Data().Close();
    if (!QFile::rename(tmp, file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    return file;
}

void firm()
{
    static const bool ready = [] {
        QString err;
        if (!ConnectProgramDatabase(stockFirm(), &err)) {
            std::fprintf(stderr, "cannot open the firm: %s\n", qPrintable(err));
            std::exit(1);
        }
        LoadSystemParameters();
        return true;
    }();
    (void)ready;
}

// The search's statement for the grid's columns of the view, as the list builds it.
BillListStatement statementOf(const BillListKind &k, bool perBill, const StockListSearch &s)
{
    TStringGridPlus g;
    LoadGridLayout(g, k.Layout(perBill), 3);
    QStringList fields;
    for (int c = 1; c < g.ColCount(); ++c)
        if (const TCols *rec = g.Cols(c))
            fields << rec->ffieldname;
    return BuildStockListStatement(k, perBill, s, fields);
}

void runSearch(benchmark::State &state, int kindIndex, bool perBill)
{
    firm();
    const BillListKind &k = StockListKinds().at(size_t(kindIndex));
    StockListSearch s;
    s.to = bench::FirmLastDay();
    s.from = s.to.addYears(-1).addDays(1);
    const BillListStatement st = statementOf(k, perBill, s);
    TStringGridPlus grid;
    int rows = 0;
    bench::RunRatio(
        state,
        [&] {
            FillStockBillList(grid, k, perBill, s);
            rows = grid.DataRowCount();
        },
        [&] { benchmark::DoNotOptimize(bench::Floor().Run(st.sql, st.args)); });
    state.counters["rows"] = rows;
    state.counters["stockRows"] = QueryFirstValue(QStringLiteral("select count(*) from cqstockbill")).toDouble();
}

void BM_YearStockOutLines(benchmark::State &state) { runSearch(state, 1, false); }
BENCHMARK(BM_YearStockOutLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_YearStockOutBills(benchmark::State &state) { runSearch(state, 1, true); }
BENCHMARK(BM_YearStockOutBills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_YearStockInLines(benchmark::State &state) { runSearch(state, 0, false); }
BENCHMARK(BM_YearStockInLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_YearStockInBills(benchmark::State &state) { runSearch(state, 0, true); }
BENCHMARK(BM_YearStockInBills)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

NORIX_CORE_BENCHMARK_MAIN()
