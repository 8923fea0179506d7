// The nine line bills on the table of bill kinds: their rows agree with it, and the rules
// the store and the forms read (locks, numeric fields, signs) say what the bills say.
#include "bills/core/LineBillKind.h"
#include <QtTest>

using namespace norix;

class TestLineBillKind : public QObject {
    Q_OBJECT

private slots:
    // Every line bill has its row of bill kinds, a grid layout, and the ftype its rows are
    // picked by.
    void agreesWithTheTableOfBillKinds()
    {
        QCOMPARE(int(LineBillKinds().size()), 9);
        for (const LineBillKind &k : LineBillKinds()) {
            const BillKind &b = k.Base();
            QVERIFY2(b.lineLayout, b.caption);
            const QString filter = QString::fromLatin1(b.filter);
            QCOMPARE(filter, k.ftype ? QStringLiteral("ftype=%1").arg(k.ftype) : QStringLiteral("1=1"));
            QCOMPARE(LineBillKindOfRows(k.Table(), k.ftype), &k);
        }
        QVERIFY(!FindLineBillKind(BillKindId::Receipt));
        QCOMPARE(LineBillKindOfRows(QStringLiteral("cqsalebill"), 2)->kind, BillKindId::SaleReturn);
        QCOMPARE(FindLineBillKind(BillKindId::SaleBill)->Permission(LineAction::Edit), 110211);
        QCOMPARE(FindLineBillKind(BillKindId::SaleBill)->Permission(LineAction::MoneyPanel), 110217);
    }

    void rules()
    {
        const LineBillKind &sale = *FindLineBillKind(BillKindId::SaleBill);
        const LineBillKind &ret = *FindLineBillKind(BillKindId::SaleReturn);
        QCOMPARE(sale.SaveRefusal(QStringLiteral("已签回")),
                 QStringLiteral("本单在【已签回】状态，并被锁定！请先反审本单才能继续编辑并保存！"));
        QCOMPARE(sale.EditRefusal(QStringLiteral("已作废")), QStringLiteral("本单在【已作废】状态，不能再次编辑！"));
        QCOMPARE(sale.EditRefusal(QStringLiteral("未审核")), QString());
        QCOMPARE(ret.EditRefusal(QStringLiteral("已签回")), QString()); // a return is never signed back
        QVERIFY(sale.IsNumericLineField(QStringLiteral("fcqty10")));
        QVERIFY(sale.IsNumericLineField(QStringLiteral("FQuoteEntryID")));
        QVERIFY(!sale.IsNumericLineField(QStringLiteral("FGuige1")));
        QVERIFY(!sale.IsNegatedColumn(QStringLiteral("FQty")));
        QVERIFY(ret.IsNegatedColumn(QStringLiteral("fqty")));
        QVERIFY(ret.IsNegatedColumn(QStringLiteral("FCQty3")));
        QVERIFY(!ret.IsNegatedColumn(QStringLiteral("FPrice")));
        QCOMPARE(sale.HeaderColumns().size(), 33);
        QCOMPARE(sale.HeaderColumns().first(), QStringLiteral("FInterID"));
        QCOMPARE(sale.HeaderColumns().last(), QStringLiteral("FSelfShoukuanDate"));
    }
};

QTEST_GUILESS_MAIN(TestLineBillKind)
#include "tst_linebillkind.moc"
