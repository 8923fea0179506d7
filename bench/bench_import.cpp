// The product import of 10,000 rows: the sheet read from an .xlsx workbook into the working
// grid, every row tested and every row inserted into cqproduct, against the plainest way of
// writing the same rows (bare inserts of the texts already in memory through SQLite's C
// interface, one transaction) in the same run. Goal: under 2 s for the import. And the memory
// of a large sheet: 640,000 rows of six columns read, put into the import's columns and
// imported, the process's peak above what it held before (goal: well under 1 GB).
#include "CoreBenchMain.h"
#include "core/uniFunction.h"
#include "masterdata/core/SheetImport.h"
#include "platform/Messages.h"
#include "platform/ui/sheet/SheetIO.h"
#include "BenchDatabase.h"
#include "SqliteFloor.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <QFile>
#include <malloc.h>

using namespace norix;

namespace {

constexpr int kRows = 10000;

struct BenchFile {
    QString file;
    QList<QStringList> rows; // grid columns 1 to 37 of each data row
    BenchFile()
    {
        bench::OpenFreshDatabase();
        SetMessageSink({[](const QString &, int, const QString &) {}, [](const QString &, int, const QString &) { return true; }});
        const QStringList models = {"YJV", "VV", "BV", "BVR", "RVV", "KVV", "YJV22", "VV22", "RVVP", "BVV"};
        TStringGridPlus g;
        SetTemplateGrid(g, ProductImportLayout());
        g.SetRowCount(kRows + 1);
        for (int i = 0; i < kRows; ++i) {
            QStringList row(37);
            row[0] = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            row[1] = QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0'));
            row[2] = QStringLiteral("电力电缆");
            row[3] = models.at(i % models.size());
            row[4] = QStringLiteral("%1*%2-%3").arg(i % 5 + 1).arg(i % 7 + 1).arg(i);
            row[5] = QStringLiteral("米");
            row[6] = QStringLiteral("0.25");
            row[7] = QStringLiteral("1000");
            row[8] = QStringLiteral("10");
            row[9] = QString::number(10 + i % 90) + QStringLiteral(".5");
            row[11] = QString::number(12 + i % 90);
            row[16] = QStringLiteral("国标");
            row[36] = QStringLiteral("2");
            for (int c = 0; c < 37; ++c)
                g.SetCells(c + 1, i + 1, row[c]);
            rows << row;
        }
        file = ProgramFolder() + QStringLiteral("tmp/products.xlsx");
        QDir().mkpath(ProgramFolder() + QStringLiteral("tmp"));
        QString error;
        if (!WriteGridToXlsx(g, file, ProductImportLayout().sheetName, &error)) {
            std::fprintf(stderr, "cannot write the sheet: %s\n", qPrintable(error));
            std::exit(1);
        }
    }
};

BenchFile &Bench()
{
    static BenchFile b;
    return b;
}

void emptyProducts(benchmark::State &state)
{
    state.PauseTiming();
    Data().Exec(QStringLiteral("delete from cqproduct"));
    state.ResumeTiming();
}

// The import as the dialog runs it: load the sheet, test and write every row.
void BM_ImportProducts(benchmark::State &state)
{
    BenchFile &b = Bench();
    for (auto _ : state) {
        TStringGridPlus g;
        QString error;
        if (!LoadSheetIntoGrid(b.file, ProductImportLayout().sheetName, g, &error) ||
            !ArrangeImportGrid(g, ProductImportLayout(), &error))
            state.SkipWithError(qPrintable(error));
        const TImportOutcome out = ImportProducts(g, 1, QStringLiteral("默认分类"));
        if (out.rows != kRows)
            state.SkipWithError("not every row went in");
        emptyProducts(state);
    }
    state.counters["rows"] = kRows;
}

// The plainest way: the same rows, already in memory, inserted by one prepared statement
// through SQLite's C interface on the floor connection, in one transaction.
void BM_BareInserts(benchmark::State &state)
{
    BenchFile &b = Bench();
    const QString sql = QStringLiteral(
        "insert into cqproduct (FModelID,FClassID,FBianma,FTiaoma,FName,FXinghao,FGuige,FUnit,FWeight,FMaxStock,FMinStock,"
        "FFactoryPrice,FCBPrice,FSalePrice1,FSalePrice2,FSalePrice3,FSalePrice4,FSalePrice5,FMemo1,FMemo2,FMemo3,FMemo4,"
        "FMemo5,FMemo6,FMemo7,FMemo8,FMemo9,FMemo10,FMemo11,FMemo12,FMemo13,FMemo14,FMemo15,FMemo16,FMemo17,FMemo18,"
        "FMemo19,FMemo20,FJIANQTY,FIndex) values (") + QStringLiteral("?,").repeated(39) + QStringLiteral("?)");
    QList<QList<QByteArray>> texts; // the rows as UTF-8, as they would be bound
    for (int i = 0; i < kRows; ++i) {
        QList<QByteArray> row;
        for (const QString &t : b.rows[i])
            row << t.toUtf8();
        texts << row;
    }
    const bench::FloorConnection &floor = bench::Floor();
    sqlite3 *db = floor.Handle();
    const QByteArray insert = sql.toUtf8();
    for (auto _ : state) {
        floor.Run(QByteArrayLiteral("begin immediate"));
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(db, insert.constData(), -1, &q, nullptr) != SQLITE_OK)
            std::abort();
        for (int i = 0; i < kRows; ++i) {
            int n = 0;
            sqlite3_bind_int(q, ++n, i + 1);
            sqlite3_bind_int(q, ++n, 1);
            for (const QByteArray &t : texts[i])
                sqlite3_bind_text(q, ++n, t.constData(), int(t.size()), SQLITE_STATIC);
            sqlite3_bind_int(q, ++n, i + 1);
            if (sqlite3_step(q) != SQLITE_DONE)
                std::abort();
            sqlite3_reset(q);
        }
        sqlite3_finalize(q);
        floor.Run(QByteArrayLiteral("commit"));
        emptyProducts(state);
    }
    state.counters["rows"] = kRows;
}

// The process's resident memory now and at its peak since the peak was last reset, in MB.
double residentMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void BM_LargeSheetMemory(benchmark::State &state)
{
    constexpr int kLargeRows = 640000;
    Bench(); // the database
    Data().Exec(QStringLiteral("delete from cqproduct"));
    const QString file = ProgramFolder() + QStringLiteral("tmp/large.xlsx");
    {
        TStringGridPlus g;
        g.SetColCount(7);
        g.SetColWidth(0, 0); // the sheet starts in column A with the codes: 640,001 x 6 cells
        g.SetRowCount(kLargeRows + 1);
        g.SetRowTexts(0, {QString(), QStringLiteral("产品编码"), QStringLiteral("产品名称"), QStringLiteral("型号"),
                          QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("出厂价")});
        for (int i = 1; i <= kLargeRows; ++i)
            g.SetRowTexts(i, {QString(), QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("电力电缆"),
                              QStringLiteral("YJV"), QStringLiteral("3*%1").arg(i), QStringLiteral("米"),
                              QString::number(10 + i % 90) + QStringLiteral(".5")});
        QDir().mkpath(ProgramFolder() + QStringLiteral("tmp"));
        QString error;
        if (!WriteGridToXlsx(g, file, QStringLiteral("Sheet1"), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    malloc_trim(0);
    for (auto _ : state) {
        const double before = residentMb("VmRSS:");
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        TStringGridPlus g;
        QString error;
        if (!LoadSheetIntoGrid(file, QStringLiteral("Sheet1"), g, &error) ||
            !ArrangeImportGrid(g, ProductImportLayout(), &error))
            state.SkipWithError(qPrintable(error));
        const TImportOutcome out = ImportProducts(g, 1, QStringLiteral("默认分类"));
        if (out.rows != kLargeRows)
            state.SkipWithError("not every row went in");
        state.counters["peak_above_start_MB"] = residentMb("VmHWM:") - before;
        state.counters["file_MB"] = double(QFileInfo(file).size()) / (1 << 20);
    }
    state.counters["rows"] = kLargeRows;
}

BENCHMARK(BM_ImportProducts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeSheetMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

NORIX_CORE_BENCHMARK_MAIN()
