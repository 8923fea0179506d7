// The delivery note on a firm with 200,000 sale lines: one cell edit's computation on a
// 200-line note, saving a 200-line note, and opening a 200-line note into the form, each
// beside the plainest way of doing the same database work (bare SQL on the same rows).
// At the end the ratios (ours / plain) are printed.
//
// The firm is filled here by a simple loop: 2,000 products, 200 customers, 10,000 notes of
// 20 lines.
#include "BenchDatabase.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineEngine.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/core/uniSaleBillCore.h"
#include "sales/core/uniSaleBillSave.h"
#include "sales/salebill/uniSaleBill.h"
#include <QApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace norix;

namespace {

constexpr int kProducts = 2000;
constexpr int kCustomers = 200;
constexpr int kNotes = 10000;
constexpr int kLinesPerNote = 20;
constexpr int kNoteLines = 200;

QString model(int p) { return QStringLiteral("YJV-%1").arg(p % 200); }
QString spec(int p) { return QStringLiteral("3*%1+1*2.5").arg(p / 200 + 1); }
QString customer(int c) { return QStringLiteral("客户%1").arg(c); }

struct Firm {
    QString openId; // a stored 200-line note
    Firm()
    {
        bench::OpenFreshDatabase();
        LoadSystemParameters();
        SysParas.UserName = QStringLiteral("admin");
        SysParas.savehint = QStringLiteral("0");
        SetMessageSink({[](const QString &, int, const QString &) {}, [](const QString &, int, const QString &) { return false; }});
        DbTransaction t;
        QSqlQuery p(Data().Db());
        p.prepare(QStringLiteral("insert into cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige, FUnit,"
                                 " FCBPrice, FFactoryPrice, FWeight) values (?, 1, ?, ?, ?, ?, '米', '8.5', '12.5', '0.05')"));
        for (int i = 1; i <= kProducts; ++i) {
            for (const QVariant &v : {QVariant(i), QVariant(QStringLiteral("P%1").arg(i)), QVariant(QStringLiteral("电缆")),
                                      QVariant(model(i)), QVariant(spec(i))})
                p.addBindValue(v);
            p.exec();
        }
        Data().Exec(QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FTYPE) values (9000, 0, '客户类', '客户')"));
        for (int c = 1; c <= kCustomers; ++c)
            Data().Exec(QStringLiteral("insert into picuslink (FParentID, FName, FBianma, FTYPE) values (9000, ?, ?, '客户')"),
                        {customer(c), QStringLiteral("C%1").arg(c)});
        QSqlQuery l(Data().Db());
        l.prepare(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus,"
                                 " fxinghao, fguige, fqty, fprice, famount, fyewuyuan) values (?, ?, 1, ?, ?, ?, '未审核', ?, ?, ?, ?, ?, ?)"));
        for (int n = 1; n <= kNotes; ++n)
            for (int e = 1; e <= kLinesPerNote; ++e) {
                const int prod = (n * 31 + e * 7) % kProducts + 1;
                const double qty = (n + e) % 50 + 1;
                const double price = 10 + prod % 30;
                for (const QVariant &v :
                     {QVariant(n), QVariant(e), QVariant(QStringLiteral("XS-%1").arg(n, 6, 10, QLatin1Char('0'))),
                      QVariant(QDate(2020, 1, 1).addDays(n % 1500).toString(QStringLiteral("yyyy-MM-dd"))),
                      QVariant(customer(n % kCustomers + 1)), QVariant(model(prod)), QVariant(spec(prod)), QVariant(qty),
                      QVariant(price), QVariant(qty * price), QVariant(QStringLiteral("业务%1").arg(n % 9))})
                    l.addBindValue(v);
                l.exec();
            }
        t.commit();
        Data().Exec(QStringLiteral("analyze"));
        TStringGridPlus g;
        fillNote(g);
        openId = SaveSaleBill(QStringLiteral("0"), header(), g).interId;
    }

    static BillHeader header()
    {
        BillHeader h;
        h.insert(QStringLiteral("fbillno"), QStringLiteral("XS-NEW"));
        h.insert(QStringLiteral("fcs"), customer(7));
        h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
        h.insert(QStringLiteral("fstock"), QStringLiteral("成品仓库"));
        h.insert(QStringLiteral("fselfshoukuanamount"), QStringLiteral("0.00"));
        return h;
    }

    // A 200-line note in a grid of the shipped layout, its lines computed.
    static void fillNote(TStringGridPlus &g)
    {
        LoadGridLayout(g, QStringLiteral("cqsalebill"), kNoteLines + 1);
        for (int r = 1; r <= kNoteLines; ++r) {
            const int prod = r * 9 % kProducts + 1;
            g.SetCellByField(QStringLiteral("FBianma"), r, QStringLiteral("P%1").arg(prod));
            g.SetCellByField(QStringLiteral("FName"), r, QStringLiteral("电缆"));
            g.SetCellByField(QStringLiteral("FXinghao"), r, model(prod));
            g.SetCellByField(QStringLiteral("FGuige"), r, spec(prod));
            g.SetCellByField(QStringLiteral("FUnit"), r, QStringLiteral("米"));
            g.SetCellByField(QStringLiteral("FQty"), r, QStringLiteral("%1.00").arg(r % 40 + 1));
            g.SetCellByField(QStringLiteral("FPrice"), r, QStringLiteral("12.50"));
            g.SetCellByField(QStringLiteral("FAmount"), r, FormatFloat(QStringLiteral("#0.00"), (r % 40 + 1) * 12.5));
            g.SetCellByField(QStringLiteral("FWeight"), r, FormatFloat(QStringLiteral("#0.00"), (r % 40 + 1) * 0.05));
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
// note, the amount in words and the recent prices of the product, as the form runs them.
void BM_CellEdit(benchmark::State &state)
{
    firm();
    TStringGridPlus g;
    Firm::fillNote(g);
    const TLineEngine engine(*FindLineBillKind(BillKindId::SaleBill));
    const int col = g.ColumnOfField(QStringLiteral("FQty"));
    LineEditContext ctx;
    ctx.customer = customer(7);
    ctx.showRecentPrices = [](const QString &m, const QString &s, const QString &p) {
        benchmark::DoNotOptimize(RecentPricesText(m, s, p, customer(7)));
    };
    int n = 0;
    for (auto _ : state) {
        QString value = QString::number(++n % 90 + 1);
        benchmark::DoNotOptimize(engine.Run(g, col, 100, value, ctx));
    }
}
BENCHMARK(BM_CellEdit)->Unit(benchmark::kMillisecond);

// The same work in bare SQL and arithmetic: the product's weight, the recent prices query,
// the line's amounts and the sums of three columns over 200 numbers.
void BM_CellEditPlain(benchmark::State &state)
{
    firm();
    QSqlQuery w(Data().Db());
    w.prepare(QStringLiteral("select FWeight from cqproduct where fxinghao=? and fguige=? limit 1"));
    QSqlQuery rp(Data().Db());
    rp.prepare(QStringLiteral("select distinct fdate, fprice from cqsalebill where fxinghao=? and fguige=? and fcs=?"
                              " order by fdate desc limit 5"));
    std::vector<double> qty(kNoteLines, 3), amount(kNoteLines, 37.5), weight(kNoteLines, 0.15);
    const QString m = model(100 * 9 % kProducts + 1), s = spec(100 * 9 % kProducts + 1);
    int n = 0;
    for (auto _ : state) {
        const double q = ++n % 90 + 1;
        w.addBindValue(m);
        w.addBindValue(s);
        w.exec();
        const double wt = w.next() ? w.value(0).toDouble() : 0;
        amount[99] = q * 12.5;
        weight[99] = q * wt;
        qty[99] = q;
        rp.addBindValue(m);
        rp.addBindValue(s);
        rp.addBindValue(customer(7));
        rp.exec();
        QString text;
        while (rp.next())
            text += rp.value(0).toString() + rp.value(1).toString();
        double sq = 0, sa = 0, sw = 0;
        for (int i = 0; i < kNoteLines; ++i) {
            sq += qty[i];
            sa += amount[i];
            sw += weight[i];
        }
        benchmark::DoNotOptimize(QString::number(sq, 'f', 2) + QString::number(sa, 'f', 2) + QString::number(sw, 'f', 2) + text);
    }
}
BENCHMARK(BM_CellEditPlain)->Unit(benchmark::kMillisecond);

// ---- saving -------------------------------------------------------------------------

// A new 200-line note saved: checks, number and id, 200 rows, master records, the log.
void BM_Save(benchmark::State &state)
{
    firm();
    for (auto _ : state) {
        state.PauseTiming();
        TStringGridPlus g;
        Firm::fillNote(g);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SaveSaleBill(QStringLiteral("0"), Firm::header(), g));
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The same rows in bare SQL: one transaction, the new id, one prepared insert of the same
// columns per line.
void BM_SavePlain(benchmark::State &state)
{
    firm();
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
    TStringGridPlus g;
    Firm::fillNote(g);
    const QStringList columns = kind.HeaderColumns() + LineInsertColumns(kind, g);
    const QString sql = QStringLiteral("insert into cqsalebill (") + columns.join(QLatin1Char(',')) +
                        QStringLiteral(") values (") + QStringLiteral("?,").repeated(int(columns.size())).chopped(1) +
                        QLatin1Char(')');
    for (auto _ : state) {
        DbTransaction t;
        const qint64 id = NextId(QStringLiteral("cqsalebill"), QStringLiteral("FInterID")).toLongLong();
        QSqlQuery q(Data().Db());
        q.prepare(sql);
        for (int r = 1; r <= kNoteLines; ++r) {
            for (int c = 0; c < columns.size(); ++c)
                q.addBindValue(c == 0 ? QVariant(id) : c == 1 ? QVariant(r) : QVariant(g.CellByField(columns.at(c), r)));
            q.exec();
        }
        t.commit();
    }
}
BENCHMARK(BM_SavePlain)->Unit(benchmark::kMillisecond);

// ---- opening ------------------------------------------------------------------------

// A stored 200-line note shown in the form (GetBillStatus on a form already open).
void BM_Open(benchmark::State &state)
{
    firm();
    TfrmSaleBill form;
    form.resize(1280, 720);
    form.show();
    for (auto _ : state) {
        form.l_InterID = firm().openId;
        form.GetBillStatus();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

// The same rows in bare SQL: the bill's rows read, every value as text.
void BM_OpenPlain(benchmark::State &state)
{
    firm();
    for (auto _ : state) {
        QSqlQuery q(Data().Db());
        q.prepare(QStringLiteral("select * from cqsalebill where FInterID=? order by FEntryID"));
        q.addBindValue(firm().openId);
        q.exec();
        QStringList texts;
        const int fields = q.record().count();
        while (q.next())
            for (int i = 0; i < fields; ++i)
                texts << q.value(i).toString();
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMillisecond);

// A new delivery-note window (its lists filled from 200,000 lines), for comparison.
void BM_NewWindow(benchmark::State &state)
{
    firm();
    for (auto _ : state) {
        TfrmSaleBill form;
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_NewWindow)->Unit(benchmark::kMillisecond);

// Prints each result and, after the run, ours / plain.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const char *name : {"BM_CellEdit", "BM_Save", "BM_Open"}) {
            const std::string plain = std::string(name) + "Plain";
            if (times.count(name) && times.count(plain) && times[plain] > 0)
                std::printf("%-12s %8.3f ms  plain %8.3f ms  ratio %.1f\n", name, times[name], times[plain],
                            times[name] / times[plain]);
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
