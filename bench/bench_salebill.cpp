// The delivery note on the generated firm of 1,000,000 sale lines: one cell edit's
// computation on a 200-line note, saving a 200-line note, and opening a 200-line note into
// the form, each timed by turns with the plainest way of doing the same database work (bare
// SQL on the same rows); the counters give the plain time and the ratio. The saves write
// into a copy of the firm, so the cached firm stays as it was generated.
#include "FirmGenerator.h"
#include "Ratio.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineEngine.h"
#include "core/uniFunction.h"
#include "core/uniLoginCheck.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/core/uniSaleBillCore.h"
#include "sales/core/uniSaleBillSave.h"
#include "sales/salebill/uniSaleBill.h"
#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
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

    // A 200-line note of the firm's products in a grid of the shipped layout, its lines
    // computed.
    void fillNote(TStringGridPlus &g) const
    {
        LoadGridLayout(g, QStringLiteral("cqsalebill"), kNoteLines + 1);
        for (int r = 1; r <= kNoteLines; ++r) {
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
    LineEditContext ctx;
    ctx.customer = f.customer;
    ctx.showRecentPrices = [&f](const QString &m, const QString &s, const QString &p) {
        benchmark::DoNotOptimize(RecentPricesText(QStringLiteral("cqsalebill"), m, s, p, f.customer));
    };
    QSqlQuery w(Data().Db());
    w.prepare(QStringLiteral("select FWeight from cqproduct where fxinghao=? and fguige=? limit 1"));
    QSqlQuery rp(Data().Db());
    rp.prepare(QStringLiteral("select distinct fdate, fprice from cqsalebill where fxinghao=? and fguige=? and fcs=?"
                              " order by fdate desc limit 5"));
    std::vector<double> qty(kNoteLines, 3), amount(kNoteLines, 37.5), weight(kNoteLines, 0.15);
    const Product &p = f.products.at(99 % f.products.size());
    int n = 0;
    bench::RunRatio(
        state,
        [&] {
            QString value = QString::number(++n % 90 + 1);
            benchmark::DoNotOptimize(engine.Run(g, col, 100, value, ctx));
        },
        [&] {
            const double q = n % 90 + 1;
            w.addBindValue(p.model);
            w.addBindValue(p.spec);
            w.exec();
            const double wt = w.next() ? w.value(0).toDouble() : 0;
            amount[99] = q * 12.5;
            weight[99] = q * wt;
            qty[99] = q;
            rp.addBindValue(p.model);
            rp.addBindValue(p.spec);
            rp.addBindValue(f.customer);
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
            benchmark::DoNotOptimize(QString::number(sq, 'f', 2) + QString::number(sa, 'f', 2) +
                                     QString::number(sw, 'f', 2) + text);
        });
}
BENCHMARK(BM_CellEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- saving -------------------------------------------------------------------------

// A new 200-line note saved (checks, number and id, 200 rows, master records, the log);
// beside it the same rows in bare SQL: one transaction, the new id, one prepared insert of
// the same columns per line.
void BM_Save(benchmark::State &state)
{
    const Firm &f = firm();
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
    TStringGridPlus plainGrid;
    f.fillNote(plainGrid);
    const QStringList columns = kind.HeaderColumns() + LineInsertColumns(kind, plainGrid);
    const QString sql = QStringLiteral("insert into cqsalebill (") + columns.join(QLatin1Char(',')) +
                        QStringLiteral(") values (") + QStringLiteral("?,").repeated(int(columns.size())).chopped(1) +
                        QLatin1Char(')');
    bench::RunRatio(
        state,
        [&] {
            TStringGridPlus g;
            f.fillNote(g);
            benchmark::DoNotOptimize(SaveSaleBill(QStringLiteral("0"), f.header(), g));
        },
        [&] {
            TStringGridPlus g;
            f.fillNote(g);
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
        });
}
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- opening ------------------------------------------------------------------------

// A stored 200-line note shown in an open form (GetBillStatus, as the lists call it);
// beside it the bill's rows read in bare SQL, every value as text.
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
            QSqlQuery q(Data().Db());
            q.prepare(QStringLiteral("select * from cqsalebill where FInterID=? order by FEntryID"));
            q.addBindValue(f.openId);
            q.exec();
            QStringList texts;
            const int fields = q.record().count();
            while (q.next())
                for (int i = 0; i < fields; ++i)
                    texts << q.value(i).toString();
            benchmark::DoNotOptimize(texts);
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

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
