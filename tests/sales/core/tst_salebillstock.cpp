// What a delivery note's save writes beside its own rows, inside its transaction: the
// generated, audited stock-out bill (replaced on every save, voided with the note) and the
// order figures of its lines and of the order lines it draws on.
#include "../../bills/BillFixture.h"
#include "../../bills/SaleNoteFixture.h"
#include "TestEnv.h"
#include "bills/core/LineStatusActions.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "sales/core/SaleBillList.h"
#include "sales/core/uniOrderLines.h"
#include "sales/core/uniSaleBillSave.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

// The rows of a query: the values of a row as texts joined by ",", the rows by "|".
QString rows(const QString &sql, const SqlArgs &args = {})
{
    QStringList out;
    QSqlQuery q = Data().Exec(sql, args);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << VariantToText(q.value(i));
        out << row.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('|'));
}

// Columns of the generated stock rows of the delivery notes, line by line.
QString stock(const QString &columns)
{
    return rows(QStringLiteral("select ") + columns + QStringLiteral(" from cqstockbill where fautotypeid=103 order by FInterID, FEntryID"));
}

} // namespace

class TestSaleBillStock : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    SaleBillSaveResult save(const TBillRef &id, BillHeader h, TStringGridPlus &grid)
    {
        return SaveSaleBill(id, h, grid);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        AddBillCustomers();
        LoadBillSettings();
        SysParas.savehint = QStringLiteral("0");
        SysParas.SSHAUTO = QStringLiteral("1");
        SysParas.SSHAUTOPRICE = QStringLiteral("1");
        SysParas.UserName = QStringLiteral("张三");
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 30, 0)));
    }
    void cleanup() { env.reset(); }

    void generatedRows_data()
    {
        QTest::addColumn<QString>("withPrices");
        QTest::addColumn<QString>("prices");
        QTest::addColumn<QString>("amounts");
        QTest::newRow("prices") << "1" << "12.5|9" << "-12500|-18";
        QTest::newRow("empty switch writes prices") << "" << "12.5|9" << "-12500|-18";
        QTest::newRow("without prices: left unwritten") << "0" << "NULL|NULL" << "NULL|NULL";
    }
    // A note saved with the switch writes an audited stock-out bill mirroring its lines;
    // saving it again replaces that bill (new id and number) and never doubles it.
    void generatedRows()
    {
        QFETCH(QString, withPrices);
        QFETCH(QString, prices);
        QFETCH(QString, amounts);
        SysParas.SSHAUTOPRICE = withPrices;
        TStringGridPlus grid;
        SaleNoteLines(grid);
        const SaleBillSaveResult r = save("0", SaleNoteHeader(), grid);
        QVERIFY(r.saved);
        QCOMPARE(stock("FInterID, FEntryID, ftype, fbillno, FBillStatus"),
                 QStringLiteral("1,1,2,CC-20240507001,已审核|1,2,2,CC-20240507001,已审核"));
        QCOMPARE(stock("fqty"), QStringLiteral("-1000|-2"));
        QCOMPARE(stock("coalesce(fprice, 'NULL')"), prices);
        QCOMPARE(stock("coalesce(famount, 'NULL')"), amounts);
        // Empty texts are the empty text, the place always.
        QCOMPARE(stock("coalesce(fbatchno, 'NULL'), coalesce(FStockPlace, 'NULL'), coalesce(FLinkProperty5, 'NULL')"),
                 QStringLiteral(",,|,,"));
        QCOMPARE(stock("'[' || fcolor || '][' || fpack || '][' || fbianma || ']'"), QStringLiteral("[红][ ][A01]|[ ][ ][ ]"));
        QCOMPARE(stock("FWeight, FCQTY1"), QStringLiteral("0,0|-0.4,-2"));
        QCOMPARE(stock("FDate, FStyle, fzhidan, fstock, FSaleInterID, FSaleEntryID, fautoid"),
                 QStringLiteral("2024-05-07,销售出库,张三,成品仓库,1,1,1|2024-05-07,销售出库,张三,成品仓库,1,2,1"));
        QCOMPARE(stock("fmemo"), QStringLiteral("由销售送货单:XS-20240507001自动生成|由销售送货单:XS-20240507001自动生成"));
        QCOMPARE(rows("select FOutQty from cqsalebill order by FEntryID"), QStringLiteral("1000|2"));

        SetFixedNow(QDateTime(QDate(2024, 5, 9), QTime(8, 0, 0)));
        grid.SetCellByField(QStringLiteral("FQty"), 2, QStringLiteral("5"));
        BillHeader h = SaleNoteHeader();
        h.insert(QStringLiteral("fbillno"), r.billNo);
        QVERIFY(save(r.Ref(), h, grid).saved);
        QCOMPARE(stock("FInterID, fbillno, FDate, fqty"),
                 QStringLiteral("2,CC-20240509001,2024-05-09,-1000|2,CC-20240509001,2024-05-09,-5"));
        QCOMPARE(QueryFirstValue("select count(*) from cqstockbill").toInt(), 2);
    }

    // Without the switch nothing is generated, and a bill generated before stays.
    void switchOff()
    {
        TStringGridPlus grid;
        SaleNoteLines(grid);
        const SaleBillSaveResult r = save("0", SaleNoteHeader(), grid);
        SysParas.SSHAUTO = QStringLiteral("0");
        BillHeader h = SaleNoteHeader();
        h.insert(QStringLiteral("fbillno"), r.billNo);
        QVERIFY(save(r.Ref(), h, grid).saved);
        QCOMPARE(stock("FInterID"), QStringLiteral("1|1"));
        TStringGridPlus other;
        SaleNoteLines(other);
        QVERIFY(save("0", SaleNoteHeader(), other).saved);
        QCOMPARE(QueryFirstValue("select count(*) from cqstockbill").toInt(), 2);
    }

    // Voiding the note voids its stock-out bill in the same step.
    void voidVoidsBoth()
    {
        TStringGridPlus grid;
        SaleNoteLines(grid);
        const SaleBillSaveResult r = save("0", SaleNoteHeader(), grid);
        env->messages.answers = {true};
        const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
        QVERIFY(RunLineStatusAction(kind, *FindLineStatusAction(kind.kind, LineAction::Void), r.interId, r.billNo).done);
        QCOMPARE(QueryFirstValue("select group_concat(distinct FBillStatus) from cqsalebill"), kStatusVoid);
        QCOMPARE(QueryFirstValue("select group_concat(distinct FBillStatus) from cqstockbill"), kStatusVoid);
    }

    // A failure while writing the stock rows leaves the database as it was before the save.
    void failedGenerationChangesNothing()
    {
        TStringGridPlus grid;
        SaleNoteLines(grid);
        Data().Exec(QStringLiteral("create trigger nostock before insert on cqstockbill begin select raise(abort, 'no'); end"));
        QVERIFY_THROWS_EXCEPTION(std::exception, save("0", SaleNoteHeader(), grid));
        QCOMPARE(QueryFirstValue("select count(*) from cqsalebill").toInt(), 0);
        QCOMPARE(QueryFirstValue("select count(*) from piOperation").toInt(), 0);
    }

    // An order of 100 delivered by two notes of 30 and 20: the order line shows 50 delivered
    // and 50 open; each note's line the ordered 100 and what was delivered up to it.
    void orderQuantities_data()
    {
        QTest::addColumn<QString>("numbering");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("order number") << "0" << "DD-9";
        QTest::newRow("own number") << "1" << "ZB-9";
    }
    void orderQuantities()
    {
        QFETCH(QString, numbering);
        QFETCH(QString, quoted);
        SysParas.GENERALORDERNO = numbering;
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, FDate, fcs, FName, FXinghao,"
                                   " FGuige, FQty, FPrice, FOutQty) values (4, 1, 'DD-9', 'ZB-9', '2024-05-01', '甲公司',"
                                   " '铜芯线', 'BV', '2.5', 100, 12.5, 0), (4, 2, 'DD-9', 'ZB-9', '2024-05-01', '甲公司',"
                                   " '', 'RVV', '3*1.5', 8, 9, 0)"));
        QStringList ids;
        for (const char *qty : {"30", "20"}) {
            TStringGridPlus grid;
            SaleNoteLines(grid);
            grid.SetCellByField(QStringLiteral("FQty"), 1, QString::fromLatin1(qty));
            grid.SetCellByField(QStringLiteral("FQuoteInterID"), 1, QStringLiteral("4"));
            grid.SetCellByField(QStringLiteral("FQuoteEntryID"), 1, QStringLiteral("1"));
            grid.SetCellByField(QStringLiteral("FQuoteInterID"), 2, QStringLiteral("4"));
            grid.SetCellByField(QStringLiteral("FQuoteEntryID"), 2, QStringLiteral("2"));
            BillHeader h = SaleNoteHeader();
            h.insert(QStringLiteral("forderno"), quoted);
            const SaleBillSaveResult r = save("0", h, grid);
            QVERIFY(r.saved);
            ids << r.interId;
        }
        const auto line = [](const QString &id, int entry) {
            return rows(QStringLiteral("select FOrderQty, FOrderOutQty from cqsalebill where FInterID=? and FEntryID=?"), {id, entry});
        };
        QCOMPARE(line(ids[0], 1), QStringLiteral("100,30"));
        QCOMPARE(line(ids[1], 1), QStringLiteral("100,50"));
        QCOMPARE(line(ids[1], 2), QStringLiteral("8,4"));
        QCOMPARE(rows("select FOutQty, FNoOutQty from cqorderbill where FEntryID=1"), QStringLiteral("50,50"));
        QCOMPARE(rows("select FOutQty, FNoOutQty from cqorderbill where FEntryID=2"), QStringLiteral("4,4"));
        // A void note still counts as delivered on the order.
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus='已作废' where FInterID=?"), {ids[0]});
        TStringGridPlus grid;
        LoadGridLayout(grid, QStringLiteral("cqsalebill"), 2);
        const LoadedBill again = LoadLineBill(QStringLiteral("cqsalebill"), ids[1], grid);
        BillHeader h = again.header;
        QVERIFY(save({ids[1], again.stamp}, h, grid).saved);
        QCOMPARE(line(ids[1], 1), QStringLiteral("100,50"));
        QCOMPARE(rows("select FOutQty from cqorderbill where FEntryID=1"), QStringLiteral("50"));
        // A line no longer drawing on the order gives its quantity back.
        grid.SetCellByField(QStringLiteral("FQuoteInterID"), 1, QString());
        grid.SetCellByField(QStringLiteral("FQuoteEntryID"), 1, QString());
        QVERIFY(save({ids[1], again.stamp}, h, grid).saved);
        QCOMPARE(rows("select FOutQty, FNoOutQty from cqorderbill where FEntryID=1"), QStringLiteral("30,70"));
    }

    // An order line delivered in full by two notes of decimal quantities is closed: its
    // figures are what was typed (0.8 delivered, exactly 0 open; the second note's 累计送货量
    // FOrderOutQty 0.8 too), the delivery note's 引入 does not offer it, and the sales list's
    // order view shows 未送货数量 0.
    void decimalDeliveriesCloseTheOrderLine_data()
    {
        QTest::addColumn<QString>("ordered");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("0.7 + 0.1 of 0.8") << "0.80" << QStringList{"0.70", "0.10"};
        QTest::newRow("0.3 + 0.6 of 0.9") << "0.90" << QStringList{"0.30", "0.60"};
    }
    void decimalDeliveriesCloseTheOrderLine()
    {
        QFETCH(QString, ordered);
        QFETCH(QStringList, notes);
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, FXinghao, FGuige, FQty,"
                                   " FOutQty, FNoOutQty) values (4, 1, 'DD-9', '2024-05-01', '甲公司', 'BV', '2.5', ?, 0, ?)"),
                    {ordered.toDouble(), ordered.toDouble()});
        SysParas.GENERALORDERNO = QStringLiteral("0");
        BillHeader h = SaleNoteHeader();
        h.insert(QStringLiteral("forderno"), QStringLiteral("DD-9"));
        QString last;
        for (const QString &qty : notes) {
            TStringGridPlus grid;
            SaleNoteLines(grid, 2);
            grid.SetCellByField(QStringLiteral("FQty"), 1, qty);
            grid.SetCellByField(QStringLiteral("FQuoteInterID"), 1, QStringLiteral("4"));
            grid.SetCellByField(QStringLiteral("FQuoteEntryID"), 1, QStringLiteral("1"));
            const SaleBillSaveResult r = save("0", h, grid);
            QVERIFY(r.saved);
            last = r.interId;
        }
        const QString typed = QString::number(ordered.toDouble());
        QCOMPARE(rows("select quote(FOutQty), quote(FNoOutQty) from cqorderbill"), typed + ",0.0");
        QCOMPARE(rows("select quote(FOrderOutQty) from cqsalebill where FInterID=? and FEntryID=1", {last}), typed);

        TStringGridPlus picker;
        FillOpenLines(OpenOrderPickerSpec(), picker, QDate(2024, 5, 1), QDate(2024, 5, 31), QString());
        QCOMPARE(picker.Cells(kPickIdColumn, 1), QString());

        TStringGridPlus list;
        BillListSearch search;
        search.from = QDate(2024, 5, 1);
        search.to = QDate(2024, 5, 31);
        const BillListKind &orders = SaleListKinds().at(2);
        QCOMPARE(orders.kind, 102);
        FillSaleBillList(list, orders, false, search);
        const int open = int(list.RowTexts(0).indexOf(QStringLiteral("未送货数量")));
        QVERIFY(open > 0);
        QCOMPARE(list.Cells(open, 1), QString()); // 0, shown as every 0 of the view is
    }

    // Without an order number no order figures are written.
    void noOrderNumber()
    {
        TStringGridPlus grid;
        SaleNoteLines(grid);
        BillHeader h = SaleNoteHeader();
        h.insert(QStringLiteral("forderno"), QString());
        QVERIFY(save("0", h, grid).saved);
        QCOMPARE(QueryFirstValue("select count(*) from cqsalebill where FOrderQty<>0 or FOrderOutQty<>0").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSaleBillStock)
#include "tst_salebillstock.moc"
