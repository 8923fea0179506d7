// Saving customer orders: the rows a save writes, its refusals, the drawing of a free number,
// and the delivered quantities of the order lines when delivery notes quote them and the
// order is edited and saved again.
#include "../../bills/BillFixture.h"
#include "TestEnv.h"
#include "bills/core/BillStore.h"
#include "bills/core/LineBillDelete.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "sales/core/uniOrderBillSave.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

BillHeader orderHeader()
{
    BillHeader h;
    h.insert(QStringLiteral("fbillno"), QStringLiteral("DD-PROVISIONAL"));
    h.insert(QStringLiteral("fzbbillno"), QStringLiteral(" Z-7 "));
    h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
    h.insert(QStringLiteral("fcs"), QStringLiteral("甲公司"));
    h.insert(QStringLiteral("fcontractno"), QStringLiteral("HT-9"));
    h.insert(QStringLiteral("faddress"), QStringLiteral("甲地址"));
    h.insert(QStringLiteral("fcsphone"), QStringLiteral("111"));
    h.insert(QStringLiteral("fcsfax"), QStringLiteral("112"));
    h.insert(QStringLiteral("fzhidan"), QStringLiteral("admin"));
    h.insert(QStringLiteral("fyewuyuan"), QStringLiteral("小王"));
    h.insert(QStringLiteral("fmemo"), QStringLiteral("O'Brien 的订单"));
    return h;
}

// Lines "model|spec|qty|price" into rows 1.. of a grid of the order layout with `rows` rows.
void orderLines(TStringGridPlus &grid, const QStringList &lines, int rows = 5)
{
    LoadGridLayout(grid, QStringLiteral("cqorderbill"), rows);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList p = lines.at(i).split(QLatin1Char('|'));
        grid.SetCellByField(QStringLiteral("FXinghao"), i + 1, p.at(0));
        grid.SetCellByField(QStringLiteral("FGuige"), i + 1, p.at(1));
        grid.SetCellByField(QStringLiteral("FQty"), i + 1, p.at(2));
        grid.SetCellByField(QStringLiteral("FPrice"), i + 1, p.at(3));
    }
}

QString value(const char *column, int id, int line)
{
    return QueryFirstValue(QStringLiteral("select ") + QString::fromLatin1(column) +
                               QStringLiteral(" from cqorderbill where FInterID=? and FEntryID=?"),
                           {id, line});
}

// A delivery line of note `note` quoting order line (order, line) with a quantity.
void deliver(int note, int entry, double qty, int order, int line)
{
    Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FBillStatus, FQty,"
                               " FQuoteInterID, FQuoteEntryID) values (?, ?, 1, ?, '未审核', ?, ?, ?)"),
                {note, entry, QStringLiteral("XS-%1").arg(note), qty, order, line});
}

// "model qty out open" of every line of an order, in line order.
QStringList orderState(int id)
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select fxinghao, fqty, FOutQty, FNoOutQty from cqorderbill"
                                             " where FInterID=? order by FEntryID"),
                              {id});
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                 q.value(3).toString());
    return out;
}

// The order lines the open-order picker lists: fqty - foutqty > 0.
QStringList openLines()
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select FInterID, FEntryID, fqty-foutqty from cqorderbill"
                                             " where (fqty-foutqty)>0 order by FInterID, FEntryID"));
    while (q.next())
        out << QStringLiteral("%1/%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return out;
}

} // namespace

class TestOrderBillSave : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    TStringGridPlus grid;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillData();
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 30, 0)));
        orderLines(grid, {QStringLiteral("BV|2.5|1,000.00|12.50"), QStringLiteral("RVV|3*1.5|2|9")});
        grid.SetCellByField(QStringLiteral("FColor"), 1, QStringLiteral(" 红 "));
        grid.SetCellByField(QStringLiteral("FCQty3"), 2, QStringLiteral("2"));
        grid.SetCellByField(QStringLiteral("FJHDate"), 2, QStringLiteral("2024-06-01"));
    }
    void cleanup() { env.reset(); }

    // A new order: one row per filled line with the header on each, the number drawn, the
    // delivered and open quantities computed, every other column left alone.
    void savesTheRowsOfANewOrder()
    {
        const QString drawn = NewBillNo(BillKindId::Order);
        const OrderBillSaveResult r = SaveOrderBill(QStringLiteral("0"), orderHeader(), grid);
        QVERIFY(r.saved);
        QVERIFY(r.firstSave);
        QCOMPARE(r.interId, QStringLiteral("1"));
        QCOMPARE(r.billNo, drawn);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售订单保存成功。")});
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqorderbill")).toInt(), 2);
        QCOMPARE(grid.DataRowCount(), 2);
        for (int line = 1; line <= 2; ++line) {
            QCOMPARE(value("fbillno", 1, line), r.billNo);
            QCOMPARE(value("fzbbillno", 1, line), QStringLiteral("Z-7"));
            QCOMPARE(value("FDate", 1, line), QStringLiteral("2024-05-07"));
            QCOMPARE(value("fcs", 1, line), QStringLiteral("甲公司"));
            QCOMPARE(value("fcontractno", 1, line), QStringLiteral("HT-9"));
            QCOMPARE(value("fcsfax", 1, line), QStringLiteral("112"));
            QCOMPARE(value("fyewuyuan", 1, line), QStringLiteral("小王"));
            QCOMPARE(value("fmemo", 1, line), QStringLiteral("O'Brien 的订单"));
            QCOMPARE(value("FBillStatus", 1, line), QStringLiteral("未审核"));
            QCOMPARE(value("FOutQty", 1, line), QStringLiteral("0"));
            // the grid shows the stored id and line number
            QCOMPARE(grid.CellByField(QStringLiteral("FInterID"), line), QStringLiteral("1"));
            QCOMPARE(grid.CellByField(QStringLiteral("FEntryID"), line), QString::number(line));
        }
        QCOMPARE(value("fqty", 1, 1), QStringLiteral("1000"));
        QCOMPARE(value("FNoOutQty", 1, 1), QStringLiteral("1000"));
        QCOMPARE(value("fprice", 1, 1), QStringLiteral("12.5"));
        QCOMPARE(value("fcolor", 1, 1), QStringLiteral(" 红 "));
        QCOMPARE(value("FCQty3", 1, 2), QStringLiteral("2"));
        QCOMPARE(value("fjhdate", 1, 2), QStringLiteral("2024-06-01"));
        QCOMPARE(value("FQuoteInterID", 1, 2), QStringLiteral("0"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FMemo from piOperation order by FItemID desc limit 1")), r.billNo);

        // Loaded back: the header as stored, the lines in their load formats.
        TStringGridPlus shown;
        LoadGridLayout(shown, QStringLiteral("cqorderbill"), 2);
        const LoadedBill bill = LoadLineBill(QStringLiteral("cqorderbill"), r.interId, shown);
        QCOMPARE(bill.lines, 2);
        QCOMPARE(bill.kind->kind, int(BillKindId::Order));
        QCOMPARE(bill.header.value(QStringLiteral("fcontractno")), QStringLiteral("HT-9"));
        QCOMPARE(shown.CellByField(QStringLiteral("FQty"), 1), QStringLiteral("1000.00"));
        QCOMPARE(shown.CellByField(QStringLiteral("FCQty1"), 2), QString()); // a zero segment reads empty
        QCOMPARE(shown.CellByField(QStringLiteral("FCQty3"), 2), QStringLiteral("2"));
    }

    // The last order deleted, a new one saved: it takes a new id, so the delivery lines that
    // quoted the deleted order count as deliveries of no line of it (0 delivered, not 12).
    void deletedOrderIdNeverComesBack()
    {
        QVERIFY(SaveOrderBill(QStringLiteral("0"), orderHeader(), grid).saved);
        deliver(10, 1, 12, 1, 1);
        RecalcOrderOutQty();
        QCOMPARE(orderState(1).first(), QStringLiteral("BV 1000 12 988"));
        QVERIFY(!DeleteLineBill(*FindLineBillKind(BillKindId::Order), QStringLiteral("1")));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqorderbill")).toInt(), 0);

        orderLines(grid, {QStringLiteral("BV|2.5|20|12.50")});
        const OrderBillSaveResult r = SaveOrderBill(QStringLiteral("0"), orderHeader(), grid);
        QVERIFY(r.saved);
        QCOMPARE(r.interId, QStringLiteral("2"));
        RecalcOrderOutQty();
        QCOMPARE(orderState(2), QStringList{QStringLiteral("BV 20 0 20")});
    }

    // Refusals in their order; nothing is written.
    void refusals_data()
    {
        QTest::addColumn<QString>("column");   // header column emptied ("" none)
        QTest::addColumn<QString>("required"); // a layout column made required ("" none)
        QTest::addColumn<bool>("lines");       // the grid keeps its lines
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("customer") << "fcs" << "" << true << "必须输入【客户名称】！" << int(MsgInfo);
        QTest::newRow("number") << "fbillno" << "" << true << "必须输入【单号】！" << int(MsgInfo);
        QTest::newRow("no product") << "" << "" << false << "必须在表格至少录入一个产品！" << int(MsgInfo);
        QTest::newRow("required column") << "" << "FColor" << true << "【颜色】列数据录入不完整，请检查！" << int(MsgWarning);
        QTest::newRow("required number 0") << "" << "FCQty3" << true << "【分段数量3】列数据录入不完整，请检查！"
                                           << int(MsgWarning);
    }

    void refusals()
    {
        QFETCH(QString, column);
        QFETCH(QString, required);
        QFETCH(bool, lines);
        QFETCH(QString, message);
        QFETCH(int, icon);
        BillHeader h = orderHeader();
        if (!column.isEmpty())
            h.insert(column, QStringLiteral(" "));
        if (!required.isEmpty()) {
            Data().Exec(QStringLiteral("update picxGridsetting set FNULL=1 where ftablename='cqorderbill' and ffieldname=?"),
                        {required});
            orderLines(grid, {QStringLiteral("BV|2.5|1|1"), QStringLiteral("RVV|3*1.5|1|1")});
            grid.SetCellByField(QStringLiteral("FColor"), 2, QStringLiteral("红"));
            grid.SetCellByField(QStringLiteral("FCQty3"), 1, QStringLiteral("0"));
        }
        if (!lines)
            orderLines(grid, {});
        const OrderBillSaveResult r = SaveOrderBill(QStringLiteral("0"), h, grid);
        QVERIFY(!r.saved);
        QCOMPARE(env->messages.texts(), QStringList{message});
        QCOMPARE(env->messages.all.first().icon, icon);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqorderbill")).toInt(), 0);
    }

    // A freshly drawn number that another order holds advances to the next free one; a
    // saved order keeps its own number but may not take another's.
    void numbers()
    {
        const QString drawn = NewBillNo(BillKindId::Order);
        const QString next = drawn.left(drawn.size() - 3) + QStringLiteral("002");
        // Order 1 already holds the number after the one that will be drawn, order 2 the one
        // drawn before it: the draw gives `next`, which is taken.
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, fbillno, FBillStatus) values"
                                   " (1, 1, ?, '未审核'), (2, 1, ?, '未审核')"),
                    {next, drawn});
        QCOMPARE(NewBillNo(BillKindId::Order), next);
        const OrderBillSaveResult r = SaveOrderBill(QStringLiteral("0"), orderHeader(), grid);
        QVERIFY(r.saved);
        QCOMPARE(r.interId, QStringLiteral("3"));
        QCOMPARE(r.billNo, drawn.left(drawn.size() - 3) + QStringLiteral("003"));

        BillHeader h = orderHeader();
        h.insert(QStringLiteral("fbillno"), r.billNo);
        env->messages.clear();
        QVERIFY(SaveOrderBill(r.Ref(), h, grid).saved);
        h.insert(QStringLiteral("fbillno"), drawn);
        env->messages.clear();
        const OrderBillSaveResult taken = SaveOrderBill(r.Ref(), h, grid);
        QVERIFY(!taken.saved);
        QCOMPARE(taken.focus, LineSaveFocus::OwnNo);
        QCOMPARE(env->messages.texts(), QStringList{kBillNumberTaken});
        QCOMPARE(value("fbillno", 3, 1), r.billNo);
    }

    // An order delivered in part by two notes, then edited (its third line moved to the top,
    // its second line removed, a line added) and saved again: every remaining line keeps
    // its own delivered quantity, the notes follow their order lines, and the open-order
    // picker's condition offers exactly the lines still open.
    void resaveKeepsDeliveredQuantities()
    {
        orderLines(grid, {QStringLiteral("A|1|10|1"), QStringLiteral("B|1|20|1"), QStringLiteral("C|1|30|1")});
        QVERIFY(SaveOrderBill(QStringLiteral("0"), orderHeader(), grid).saved);
        // Note 10: 3 of A, 5 of B, 7 of C; note 11: 8 more of C and all of A's rest.
        deliver(10, 1, 3, 1, 1);
        deliver(10, 2, 5, 1, 2);
        deliver(10, 3, 7, 1, 3);
        deliver(11, 1, 8, 1, 3);
        deliver(11, 2, 7, 1, 1);
        RecalcOrderOutQty();
        QCOMPARE(orderState(1), (QStringList{"A 10 10 0", "B 20 5 15", "C 30 15 15"}));
        QCOMPARE(openLines(), (QStringList{"1/2:15", "1/3:15"}));

        // Edited as the form does: loaded, C moved to the top, B removed, D added.
        LoadGridLayout(grid, QStringLiteral("cqorderbill"), 2);
        const TBillRef loaded{QStringLiteral("1"), LoadLineBill(QStringLiteral("cqorderbill"), QStringLiteral("1"), grid).stamp};
        grid.MoveRow(3, 1); // C A B
        grid.RemoveRows(3, 1); // C A
        const int added = grid.AddRow();
        grid.SetCellByField(QStringLiteral("FXinghao"), added, QStringLiteral("D"));
        grid.SetCellByField(QStringLiteral("FGuige"), added, QStringLiteral("1"));
        grid.SetCellByField(QStringLiteral("FQty"), added, QStringLiteral("4"));
        grid.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("40")); // C ordered 40 now
        BillHeader h = orderHeader();
        h.insert(QStringLiteral("fbillno"), value("fbillno", 1, 1));
        QVERIFY(SaveOrderBill(loaded, h, grid).saved);

        QCOMPARE(orderState(1), (QStringList{"C 40 15 25", "A 10 10 0", "D 4 0 4"}));
        QCOMPARE(openLines(), (QStringList{"1/1:25", "1/3:4"}));
        // The delivery lines quote the new line numbers; those of the removed line quote none.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(FInterID||'.'||FEntryID||'>'||FQuoteEntryID, ' ')"
                                                " from (select * from cqsalebill order by FInterID, FEntryID)")),
                 QStringLiteral("10.1>2 10.2>0 10.3>1 11.1>1 11.2>2"));
        // Saved once more unchanged: nothing moves.
        QVERIFY(SaveOrderBill(loaded, h, grid).saved);
        QCOMPARE(orderState(1), (QStringList{"C 40 15 25", "A 10 10 0", "D 4 0 4"}));
    }

    // A save the database refuses halfway leaves the stored order, its quantities and the
    // notes quoting it as they were.
    void failedResaveChangesNothing()
    {
        orderLines(grid, {QStringLiteral("A|1|10|1"), QStringLiteral("B|1|20|1")});
        QVERIFY(SaveOrderBill(QStringLiteral("0"), orderHeader(), grid).saved);
        deliver(10, 1, 5, 1, 2);
        RecalcOrderOutQty();
        LoadGridLayout(grid, QStringLiteral("cqorderbill"), 2);
        const TBillRef loaded{QStringLiteral("1"), LoadLineBill(QStringLiteral("cqorderbill"), QStringLiteral("1"), grid).stamp};
        grid.MoveRow(2, 1);
        Data().Exec(QStringLiteral("create trigger refuse_line before insert on cqorderbill when new.FEntryID=2"
                                   " begin select raise(abort, '拒绝第二行'); end"));
        BillHeader h = orderHeader();
        h.insert(QStringLiteral("fbillno"), value("fbillno", 1, 1));
        QVERIFY_THROWS_EXCEPTION(DbError, SaveOrderBill(loaded, h, grid));
        QCOMPARE(orderState(1), (QStringList{"A 10 0 10", "B 20 5 15"}));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FQuoteEntryID from cqsalebill")), QStringLiteral("2"));
    }

    // A locked order refuses the save with its status's text.
    void lockedOrder()
    {
        const OrderBillSaveResult first = SaveOrderBill(QStringLiteral("0"), orderHeader(), grid);
        QVERIFY(first.saved);
        Data().Exec(QStringLiteral("update cqorderbill set FBillStatus='已签回'"));
        env->messages.clear();
        QVERIFY(!SaveOrderBill(first.Ref(), orderHeader(), grid).saved);
        QCOMPARE(env->messages.texts(),
                 QStringList{QStringLiteral("本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！")});
    }
};

QTEST_GUILESS_MAIN(TestOrderBillSave)
#include "tst_orderbillsave.moc"
