// Golden figures of the bill lists and the stock query on the golden firm over its two
// years: every kind of the sales, warehouse and purchase lists in each view (per line, per
// line with subtotals, per bill), a typed search word in another letter case, every money
// bill in the finance list's order and in its form's list, and the stock query in each
// display option; each grid's cells and footer compared with its kept file under lists/.
#include "Golden.h"
#include "finance/core/MoneyBillStore.h"
#include "procurement/core/PurchaseBillList.h"
#include "sales/core/SaleBillList.h"
#include "warehouse/core/ProductStockView.h"
#include "warehouse/core/StockBillList.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

// The three views of a list: per line, per line with subtotal rows, per bill.
struct View {
    const char *name;
    bool perBill;
    bool subtotals;
};
constexpr View kViews[] = {{"lines", false, false}, {"subtotals", false, true}, {"bills", true, false}};

BillListSearch wholeRange(bool subtotals)
{
    BillListSearch s;
    s.from = GoldenFirm::First();
    s.to = GoldenFirm::Last();
    s.subtotals = subtotals;
    return s;
}

using ListFill = std::function<void(TStringGridPlus &, const BillListKind &, bool perBill, bool subtotals)>;

void addKindRows(const char *list, const std::vector<BillListKind> &kinds)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        for (const View &v : kViews)
            QTest::addRow("%s-k%d-%s", list, kinds[i].kind, v.name) << int(i) << v.perBill << v.subtotals;
}

void checkKind(const std::vector<BillListKind> &kinds, const ListFill &fill)
{
    QFETCH(int, index);
    QFETCH(bool, perBill);
    QFETCH(bool, subtotals);
    const BillListKind &k = kinds.at(size_t(index));
    TStringGridPlus g;
    fill(g, k, perBill, subtotals);
    const QString diff = CheckGolden(QStringLiteral("lists/%1").arg(QString::fromLatin1(QTest::currentDataTag())), GoldenGrid(g));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void kindColumns()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("perBill");
    QTest::addColumn<bool>("subtotals");
}

} // namespace

class TestGoldenLists : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { GoldenFirm::Open(); }
    void cleanupTestCase()
    {
        GoldenFirm::Close();
        const QString stale = StaleGolden(QStringLiteral("lists"));
        QVERIFY2(stale.isEmpty(), qPrintable(stale));
    }

    void saleList_data()
    {
        kindColumns();
        addKindRows("sale", SaleListKinds());
    }
    void saleList()
    {
        checkKind(SaleListKinds(), [](TStringGridPlus &g, const BillListKind &k, bool perBill, bool subtotals) {
            FillSaleBillList(g, k, perBill, wholeRange(subtotals));
        });
    }

    // A model typed in lower case finds the lines of either case (the firm stores both).
    void saleListSearchWord()
    {
        BillListSearch s = wholeRange(false);
        s.text = QStringLiteral("bv 0.5");
        TStringGridPlus g;
        FillSaleBillList(g, SaleListKinds().front(), false, s);
        const QString diff = CheckGolden(QStringLiteral("lists/sale-search-words"), GoldenGrid(g));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void stockList_data()
    {
        kindColumns();
        addKindRows("stock", StockListKinds());
    }
    void stockList()
    {
        checkKind(StockListKinds(), [](TStringGridPlus &g, const BillListKind &k, bool perBill, bool subtotals) {
            StockListSearch s;
            s.from = GoldenFirm::First();
            s.to = GoldenFirm::Last();
            s.subtotals = subtotals;
            FillStockBillList(g, k, perBill, s);
        });
    }

    void purchaseList_data()
    {
        kindColumns();
        addKindRows("purchase", PurchaseListKinds());
    }
    void purchaseList()
    {
        checkKind(PurchaseListKinds(), [](TStringGridPlus &g, const BillListKind &k, bool perBill, bool subtotals) {
            FillPurchaseBillList(g, k, perBill, wholeRange(subtotals));
        });
    }

    // The finance list (newest first) and the list of a money bill's form (oldest first).
    void moneyList_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("newestFirst");
        for (const TMoneyBillKind &k : MoneyBillKinds()) {
            QTest::addRow("finance-k%d", k.kindId) << k.kindId << true;
            QTest::addRow("form-k%d", k.kindId) << k.kindId << false;
        }
    }
    void moneyList()
    {
        QFETCH(int, kind);
        QFETCH(bool, newestFirst);
        TStringGridPlus g;
        FillMoneyBillList(g, MoneyBillKind(kind), GoldenFirm::First(), GoldenFirm::Last(), newestFirst);
        const QString diff = CheckGolden(QStringLiteral("lists/money-%1").arg(QString::fromLatin1(QTest::currentDataTag())),
                                         GoldenGrid(g));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The stock query: costs and the value footer, each display option; the default option
    // with zero lines shown; a model typed in lower case, as a part and whole.
    void stockQuery_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("hideZero");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("modelWhole");
        for (int i = 0; i < StockViewOptions().size(); ++i)
            QTest::addRow("option%d", i) << i << true << QString() << false;
        const int d = DefaultStockViewOption();
        QTest::addRow("zeros") << d << false << QString() << false;
        QTest::addRow("model-part") << d << true << QStringLiteral("bv") << false;
        QTest::addRow("model-whole") << d << true << QStringLiteral("bv") << true;
    }
    void stockQuery()
    {
        QFETCH(int, option);
        QFETCH(bool, hideZero);
        QFETCH(QString, model);
        QFETCH(bool, modelWhole);
        TStockViewFilter f;
        f.option = option;
        f.hideZero = hideZero;
        f.model = model;
        f.modelWhole = modelWhole;
        f.valueFooter = true;
        f.costs = true;
        TStringGridPlus g;
        FillProductStock(g, f);
        const QString diff = CheckGolden(QStringLiteral("lists/stockquery-%1").arg(QString::fromLatin1(QTest::currentDataTag())),
                                         GoldenGrid(g));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_GUILESS_MAIN(TestGoldenLists)
#include "tst_golden_lists.moc"
