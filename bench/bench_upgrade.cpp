// The schema upgrade on a copy of the generated firm of 1,000,000 lines brought back to a
// database of the build before (version 24) whose order lines an earlier step 10 left at 0
// delivered and 0 open, and whose delivery-note lines no stock-out's save counted: the run
// counts the order lines again over the whole table (RecalcOrderOutQty), rounds the counted
// figures (step 26; step 27 finds its table of id stamps in place) and counts what went out
// of every note line (step 28, RecalcSaleOutQty), beside the same statements in one
// transaction on SQLite's C interface.
#include "CoreBenchMain.h"
#include "FirmGenerator.h"
#include "Ratio.h"
#include "core/uniData.h"
#include "core/uniUpgrade.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

using namespace norix;

namespace {

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "upgrade: %s\n", qPrintable(what));
    std::exit(1);
}

// The statements of the whole-table count, as RecalcOrderOutQty runs them, those of the
// rounding of the counted figures (RoundCountedQuantities), those of the note lines' count
// (RecalcSaleOutQty), and the version.
const char *const kCount =
    "begin immediate;"
    "update cqorderbill set FOutQty=0 where (FOutQty is null or FOutQty<>0)"
    " and (FInterID, FEntryID) not in (select FQuoteInterID, FQuoteEntryID from cqsalebill"
    " where FQuoteInterID>0 and FQuoteEntryID>0);"
    "update cqorderbill set FOutQty=g.Qty"
    " from (select FQuoteInterID as qi, FQuoteEntryID as qe, round(ifnull(sum(FQty),0), 6) as Qty from cqsalebill"
    "       where FQuoteInterID>0 and FQuoteEntryID>0 group by FQuoteInterID, FQuoteEntryID) as g"
    " where cqorderbill.FInterID=g.qi and cqorderbill.FEntryID=g.qe and cqorderbill.FOutQty is not g.Qty;"
    "update cqorderbill set FNoOutQty=round(FQty-FOutQty, 6) where FNoOutQty is not round(FQty-FOutQty, 6);"
    "update cqorderbill set FOutQty=round(FOutQty, 6) where FOutQty is not round(FOutQty, 6);"
    "update cqsalebill set FOutQty=round(FOutQty, 6) where FOutQty is not round(FOutQty, 6);"
    "update cqorderbill set FNoOutQty=round(FQty-FOutQty, 6) where FNoOutQty is not round(FQty-FOutQty, 6);"
    "update cqsalebill set FOutQty=0 where ftype=1 and (FOutQty is null or FOutQty<>0)"
    " and (FInterID, FEntryID) not in (select FSaleInterID, FSaleEntryID from cqstockbill"
    " where ftype=2 and FSaleInterID>0 and FSaleEntryID>0);"
    "update cqsalebill set FOutQty=g.Qty"
    " from (select FSaleInterID as si, FSaleEntryID as se, round(ifnull(sum(abs(FQty)),0), 6) as Qty from cqstockbill"
    "       where ftype=2 and FSaleInterID>0 and FSaleEntryID>0 group by FSaleInterID, FSaleEntryID) as g"
    " where cqsalebill.ftype=1 and cqsalebill.FInterID=g.si and cqsalebill.FEntryID=g.se"
    " and cqsalebill.FOutQty is not g.Qty;"
    "pragma user_version = 28;"
    "commit;";

void floorExec(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_close(db);
}

// The zeros an earlier step 10 left on the order lines, and the note lines no stock-out's
// save counted, at the version of the build before.
void zeroed()
{
    DbTransaction t;
    Data().Exec(QStringLiteral("update cqorderbill set FOutQty=0, FNoOutQty=0"));
    Data().Exec(QStringLiteral("update cqsalebill set FOutQty=0 where ftype=1"));
    Data().Exec(QStringLiteral("pragma user_version = 24"));
    t.commit();
    Data().Checkpoint();
}

void BM_UpgradeCountsOrders(benchmark::State &state)
{
    const QString firm = bench::OpenFirmDatabase();
    Data().Close();
    QTemporaryDir dir(QFileInfo(firm).absolutePath() + QStringLiteral("/upgrade-XXXXXX"));
    const QString file = dir.path() + QStringLiteral("/firm.db");
    QString why;
    if (!QFile::copy(firm, file) || !Data().Open(file, &why))
        fail(QStringLiteral("cannot copy the firm ") + why);
    if (LatestSchemaVersion() != 28)
        fail(QStringLiteral("the floor's statements are those of version 28"));
    // What the count finds: the order lines and those it gives a delivered quantity.
    zeroed();
    UpgradeDatabase();
    QSqlQuery q = Data().Exec(QStringLiteral("select count(*), sum(FOutQty>0) from cqorderbill"));
    q.next();
    state.counters["order_lines"] = q.value(0).toDouble();
    state.counters["delivered_lines"] = q.value(1).toDouble();
    q.finish();
    q = Data().Exec(QStringLiteral("select count(*), sum(FOutQty<>0) from cqsalebill where ftype=1"));
    q.next();
    state.counters["note_lines"] = q.value(0).toDouble();
    state.counters["issued_note_lines"] = q.value(1).toDouble();
    q.finish();
    zeroed();
    bench::RunRatio(
        state, [] { UpgradeDatabase(); }, [&] { floorExec(file, kCount); }, [] { zeroed(); });
    Data().Close();
}
BENCHMARK(BM_UpgradeCountsOrders)
    ->Name("Upgrade/order_quantities_vs_floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

NORIX_CORE_BENCHMARK_MAIN()
