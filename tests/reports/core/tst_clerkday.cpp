// A clerk's small day, every figure worked out by hand beforehand: an order, a purchase, a
// delivery note on the order with a discount and a receipt taken on it, then a return. The
// printed note's balances, the sales list's line, the customer's balance, the profit report
// and the stock summary are compared with the figures a clerk works out on paper:
//
//   order      甲公司, BV 2.5: 200 米 at 12.50
//   purchase   丙铜业, BV 2.5: 300 米 at 8.00 = 2,400.00 (material stock-in written by the save)
//   note       甲公司 on the order: 100 米 at 12.50, discount 9 -> 1,125.00 (before 1,250.00,
//              discount 125.00), cost 8.50; its stock-out written by the save
//   receipt    500.00 booked for the note
//   return     甲公司: 10 米 at 11.25 = 112.50, cost 8.50; its stock-in written by the save
//
//   note as printed   its line 100 at 12.50: 1,125.00 (before 1,250.00, discount 125.00);
//                     上次欠款 0.00, 本单 1,125.00, 本次收款 500.00, 累计欠款 625.00 (also when
//                     reprinted after the return)
//   customer today    1,125.00 - 112.50 - 500.00 = 512.50
//   sales list line   100.00, 12.50, 1,125.00, 订单数量 200.00, 累计送货量 100.00, 利润 275.00
//   profit report     sold 90 / 1,012.50, no finished-goods stock-in, profit 1,012.50
//   stock summary     in 310 / 2,485.00 (300 purchased at 8, 10 returned at cost 8.50),
//                     out 100 / 850.00 (at cost 8.50), closing 210 / 1,635.00
#include "../../bills/BillFixture.h"
#include "../../bills/SaleNoteFixture.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "bills/core/LineEngine.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "lists/core/BillListKind.h"
#include "lists/core/BillListLoader.h"
#include "platform/Clock.h"
#include "printing/core/uniPrintData.h"
#include "reports/core/ReportDef.h"
#include "sales/core/SaleBillList.h"
#include "sales/core/uniOrderBillSave.h"
#include "sales/core/uniSaleBillCore.h"
#include "sales/core/uniSaleBillSave.h"
#include <QSqlQuery>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

const QString kCustomer = QStringLiteral("甲公司");

// Types a cell of line 1 as a clerk would: the line computation runs on it.
void type(TStringGridPlus &g, int kind, const char *field, const QString &text)
{
    QString v = text;
    LineEditContext ctx;
    ctx.customer = kCustomer;
    TLineEngine(*FindLineBillKind(kind)).Run(g, g.ColumnOfField(QString::fromLatin1(field)), 1, v, ctx);
}

BillHeader header(const char *number, const QString &partner, const char *stock)
{
    BillHeader h;
    h.insert(QStringLiteral("fbillno"), QString::fromLatin1(number));
    h.insert(QStringLiteral("fdate"), QStringLiteral("2024-05-07"));
    h.insert(QStringLiteral("fcs"), partner);
    h.insert(QStringLiteral("fstock"), QString::fromUtf8(stock));
    h.insert(QStringLiteral("fzhidan"), QStringLiteral("admin"));
    return h;
}

// A report's rows from column 1, "cell|cell|...".
QStringList reportRows(const QString &cls)
{
    const TReportDef *def = FindReportDef(cls);
    TStringGridPlus g;
    const TReportGrid &grid = *def->modes.at(0).grid;
    grid.Init(g);
    grid.Fill(g, {QDate(2024, 5, 1), QDate(2024, 5, 31), {}, 0});
    QStringList rows;
    for (int row = g.FirstDataRow(); row < g.RowCount(); ++row)
        rows << g.RowTexts(row).mid(1).join(QLatin1Char('|'));
    return rows;
}

QStringList printed(const QString &noteId)
{
    QStringList out;
    for (const auto &[name, value] : DeliveryNoteBalanceValues(noteId))
        out << name + QLatin1Char('=') + FormatFloat(SysParas.jineround, value);
    return out;
}

} // namespace

class TestClerkDay : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        AddBillProducts();
        AddBillCustomers();
        LoadBillSettings();
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 0, 0)));
        SysParas.savehint = QStringLiteral("0");
        SysParas.savepanduan = QStringLiteral("1");
        SysParas.jineround = QStringLiteral("#,##0.00");
        SysParas.PRICEZHEKOU = QStringLiteral("0");
        SysParas.CBPRICEFROM = QStringLiteral("0");
        SysParas.GENERALORDERNO = QStringLiteral("0");
        for (QString *on : {&SysParas.SSHAUTO, &SysParas.SSHAUTOPRICE, &SysParas.STHAUTO, &SysParas.STHAUTOPRICE,
                            &SysParas.CRKAUTO, &SysParas.CRKAUTOPRICE})
            *on = QStringLiteral("1");
    }
    void cleanup() { env.reset(); }

    void dayMatchesTheHandWorkedFigures()
    {
        using namespace BillKindId;
        // The order.
        TStringGridPlus order;
        LoadGridLayout(order, QStringLiteral("cqorderbill"), 2);
        type(order, Order, "FBIANMA", QStringLiteral("A01"));
        type(order, Order, "FQTY", QStringLiteral("200"));
        const OrderBillSaveResult o = SaveOrderBill(QStringLiteral("0"), header("DD-PROVISIONAL", kCustomer, "成品仓库"), order);
        QVERIFY(o.saved);

        // The purchase.
        TStringGridPlus purchase;
        LoadGridLayout(purchase, QStringLiteral("cqcgbill"), 2);
        type(purchase, Purchase, "FBIANMA", QStringLiteral("A01"));
        type(purchase, Purchase, "FPRICE", QStringLiteral("8"));
        type(purchase, Purchase, "FQTY", QStringLiteral("300"));
        QVERIFY(SaveLineBill(*FindLineBillKind(Purchase), QStringLiteral("0"), header("CG-1", QStringLiteral("丙铜业"), "原材仓库"),
                             purchase)
                    .saved);

        // The note on the order, with a discount, and the receipt taken on it.
        TStringGridPlus lines;
        LoadGridLayout(lines, QStringLiteral("cqsalebill"), 2);
        type(lines, SaleBill, "FBIANMA", QStringLiteral("A01"));
        type(lines, SaleBill, "FQTY", QStringLiteral("100"));
        type(lines, SaleBill, "FZHEKOU", QStringLiteral("9"));
        QCOMPARE(lines.CellByField(QStringLiteral("FAMOUNT"), 1), QStringLiteral("1,125.00"));
        BillHeader noteHeader = SaleNoteHeader(kCustomer);
        noteHeader.insert(QStringLiteral("forderno"), o.billNo);
        noteHeader.insert(QStringLiteral("fselfshoukuanamount"), QStringLiteral("500"));
        const SaleBillSaveResult note = SaveSaleBill(QStringLiteral("0"), noteHeader, lines);
        QVERIFY(note.saved);
        QVERIFY(ReceiveOnSaleBill(note.Ref(), note.billNo, QStringLiteral("500"), QStringLiteral("现金"), nullptr));
        // The note's print data: its line and the amount boxes.
        QSqlQuery view = Data().Exec(QStringLiteral("select famount, FAmountBefore, FZhekouAmount, fqty, fprice from pntSaleBill"
                                                    " where 单据内码=? order by 序号"),
                                     {note.interId});
        QVERIFY(view.next());
        QCOMPARE((QList<double>{view.value(0).toDouble(), view.value(1).toDouble(), view.value(2).toDouble(),
                                view.value(3).toDouble(), view.value(4).toDouble()}),
                 (QList<double>{1125, 1250, 125, 100, 12.5}));
        QVERIFY(!view.next());
        QCOMPARE(CellNumber(PrintBillAmount(SaleBill, note.interId)), 1125.0);
        const QStringList firstPrint = printed(note.interId);
        QCOMPARE(firstPrint, (QStringList{"本单总金额=1,125.00", "客户应收额=625.00", "不含本单客户应收额=-500.00",
                                          "本次收款=500.00", "不含本次收款客户应收额=1,125.00",
                                          "不含本次收款不含本单客户应收额=0.00"}));

        // The return.
        TStringGridPlus back;
        LoadGridLayout(back, QStringLiteral("cqsalebill"), 2);
        type(back, SaleReturn, "FBIANMA", QStringLiteral("A01"));
        type(back, SaleReturn, "FPRICE", QStringLiteral("11.25"));
        type(back, SaleReturn, "FQTY", QStringLiteral("10"));
        QCOMPARE(back.CellByField(QStringLiteral("FGRCB"), 1).toDouble(), 8.5);
        QVERIFY(SaveLineBill(*FindLineBillKind(SaleReturn), QStringLiteral("0"), header("TH-1", kCustomer, "成品仓库"), back)
                    .saved);

        // A reprint after the return shows the first print; the customer owes 512.50 today.
        QCOMPARE(printed(note.interId), firstPrint);
        QCOMPARE(ReceivableBalance(kCustomer, BalanceByPartner, QStringLiteral("2024-05-07")), QStringLiteral("512.50"));

        // The sales list's line of the note.
        const BillListKind *notes = nullptr;
        for (const BillListKind &k : SaleListKinds())
            if (k.Bill().kind == SaleBill)
                notes = &k;
        QVERIFY(notes);
        TStringGridPlus list;
        BillListSearch s;
        s.from = s.to = QDate(2024, 5, 7);
        FillBillList(list, notes->lines, notes->Layout(false), notes->Bill().ftype, s);
        QCOMPARE(list.DataRowCount(), 1);
        QStringList cells;
        for (const char *f : {"fqty", "fprice", "famount", "FOrderQty", "FOrderOutQty", "flirun"})
            cells << list.CellByField(QString::fromLatin1(f), list.FirstDataRow());
        QCOMPARE(cells, (QStringList{"100.00", "12.50", "1,125.00", "200.00", "100.00", "275.00"}));

        // The reports of the month.
        QCOMPARE(reportRows(QStringLiteral("TfrmRptSale10")),
                 (QStringList{"BV|2.5|米|90.00|1,012.50|||1,012.50", "合计|||90.000|1012.500|0.000|0.000|1012.500"}));
        QCOMPARE(reportRows(QStringLiteral("TfrmRptCKCP01")),
                 (QStringList{"铜芯线|BV|2.5|米|||310.00|2,485.00|100.00|850.00|210.00|1,635.00",
                              "|合计|||0.000|0.000|310.000|2485.000|100.000|850.000|210.000|1635.000"}));
    }
};

QTEST_GUILESS_MAIN(TestClerkDay)
#include "tst_clerkday.moc"
