// The stock view without widgets: the groupings of the display options, the model,
// specification and warehouse filters, void bills, the zero filter (quantities with
// thousands separators included) and the footer sum.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "masterdata/core/ProductStockView.h"
#include <QtTest>
#include <algorithm>
#include <utility>

using namespace norix;
using norix::test::TestEnv;

namespace {

// One stock row: model, guige, colour, pack, batch, warehouse, place, quantity, status.
void stockRow(const QString &model, const QString &guige, const QString &color, const QString &batch,
              const QString &stock, double qty, const QString &status = QStringLiteral("已审核"), double seg1 = 0)
{
    static int id = 0;
    ++id;
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, fcolor, fpack, funit, fbatchno,"
                " fstock, fstockplace, fqty, FCQTY1, FBillStatus) values (?, 1, 1, '电缆', ?, ?, ?, '盘', '米', ?, ?, 'A1', ?, ?, ?)",
                {id, model, guige, color, batch, stock, qty, seg1, status});
}

void fixture()
{
    stockRow("YJV", "3*4", "红", "B1", "成品仓库", 1500);
    stockRow("YJV", "3*4", "蓝", "B1", "成品仓库", 500, "未审核", 20);
    stockRow("YJV", "3*4", "红", "B2", "原材仓库", 300);
    stockRow("YJV", "3*4", "红", "B2", "原材仓库", 999, "已作废");
    stockRow("YJV", "3*6", "红", "B3", "成品仓库", 200);
    stockRow("YJV", "3*6", "红", "B3", "成品仓库", -200);
    stockRow("YJVR", "3*4", "黑", "B4", "成品仓库", 50);
    stockRow("BV", "1.5", "红", "B5", "成品仓库", 80);
}

struct Line {
    QString model, guige, color, batch, stock, qty;
    bool operator==(const Line &o) const = default;
};

QList<Line> lines(const TStringGridPlus &g)
{
    QList<Line> out;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        out.append({g.CellByField("FXINGHAO", r), g.CellByField("FGUIGE", r), g.CellByField("FCOLOR", r),
                    g.CellByField("FBATCHNO", r), g.CellByField("FSTOCK", r), g.CellByField("FQTY", r)});
    return out;
}

char *toString(const Line &l)
{
    return QTest::toString(QStringList{l.model, l.guige, l.color, l.batch, l.stock, l.qty}.join('|'));
}

} // namespace

Q_DECLARE_METATYPE(Line)

class TestStockView : public QObject {
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void zeroFilterAndFooter();
    void lists();
};

void TestStockView::options_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("guige");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QList<Line>>("expected");

    // Default option: colour and packing ignored, void rows never count, unaudited ones do;
    // the model matches as a part (YJV finds YJVR), the 3*6 lines that cancel out are hidden.
    QTest::newRow("ignore colour and packing") << 2 << "YJV" << "3*4" << ""
                                               << QList<Line>{{"YJV", "3*4", "", "B1", "成品仓库", "2,000.00"},
                                                              {"YJV", "3*4", "", "B2", "原材仓库", "300.00"},
                                                              {"YJVR", "3*4", "", "B4", "成品仓库", "50.00"}};
    QTest::newRow("all columns") << 0 << "YJV" << "3*4" << "成品"
                                 << QList<Line>{{"YJV", "3*4", "红", "B1", "成品仓库", "1,500.00"},
                                                {"YJV", "3*4", "蓝", "B1", "成品仓库", "500.00"},
                                                {"YJVR", "3*4", "黑", "B4", "成品仓库", "50.00"}};
    QTest::newRow("ignore batch") << 1 << "YJV" << "4" << "原材"
                                  << QList<Line>{{"YJV", "3*4", "红", "", "原材仓库", "300.00"}};
    QTest::newRow("ignore warehouse and place") << 3 << "" << "3*4" << ""
                                                << QList<Line>{{"YJV", "3*4", "红", "B1", "", "1,500.00"},
                                                               {"YJV", "3*4", "红", "B2", "", "300.00"},
                                                               {"YJV", "3*4", "蓝", "B1", "", "500.00"},
                                                               {"YJVR", "3*4", "黑", "B4", "", "50.00"}};
    QTest::newRow("product totals only") << 4 << "" << "" << ""
                                         << QList<Line>{{"BV", "1.5", "", "", "", "80.00"},
                                                        {"YJV", "3*4", "", "", "", "2,300.00"},
                                                        {"YJVR", "3*4", "", "", "", "50.00"}};
}

void TestStockView::options()
{
    QFETCH(int, option);
    QFETCH(QString, model);
    QFETCH(QString, guige);
    QFETCH(QString, warehouse);
    QFETCH(QList<Line>, expected);
    TestEnv env;
    SysParas.qtyround = "#,##0.00";
    SysParas.jineround = "#0.00";
    fixture();
    TStringGridPlus g;
    TStockViewFilter f;
    f.option = option;
    f.model = model;
    f.guige = guige;
    f.warehouse = warehouse;
    FillProductStock(g, f);
    // Lines come by model and specification; within one product their order is open.
    QList<Line> got = lines(g);
    for (int i = 1; i < got.size(); ++i)
        QVERIFY(std::make_pair(got[i - 1].model, got[i - 1].guige) <= std::make_pair(got[i].model, got[i].guige));
    auto key = [](const Line &l) { return QStringList{l.model, l.guige, l.color, l.batch, l.stock, l.qty}.join('|'); };
    std::sort(got.begin(), got.end(), [&](const Line &a, const Line &b) { return key(a) < key(b); });
    std::sort(expected.begin(), expected.end(), [&](const Line &a, const Line &b) { return key(a) < key(b); });
    QCOMPARE(got, expected);
    // The columns an option leaves out are hidden; the others keep their layout width.
    const TStockViewOption &o = StockViewOptions().at(option);
    QCOMPARE(g.ColWidth(g.ColumnOfField("FCOLOR")) == 0, !o.keepsColorPack);
    QCOMPARE(g.ColWidth(g.ColumnOfField("FBATCHNO")) == 0, !o.keepsBatch);
    QCOMPARE(g.ColWidth(g.ColumnOfField("STOCKPLACE")) == 0, !o.keepsStock);
    QVERIFY(g.ColWidth(g.ColumnOfField("FQTY")) > 0);
    // Lines are numbered, names are bold.
    QCOMPARE(g.Cells(0, g.LastDataRow()), QString::number(expected.size()));
    QCOMPARE(g.Cells(0, g.FirstDataRow()), QString("1"));
    QVERIFY(g.CellFont(g.ColumnOfField("FXINGHAO"), 1).bold);
}

void TestStockView::zeroFilterAndFooter()
{
    TestEnv env;
    SysParas.qtyround = "#,##0.00";
    SysParas.jineround = "#0.00";
    fixture();
    TStringGridPlus g;
    TStockViewFilter f;
    f.model = "YJV";
    f.guige = "3*";
    FillProductStock(g, f);
    // 3*6 cancels out and is hidden; "2,000.00" is not taken for zero.
    QCOMPARE(g.DataRowCount(), 3);
    QVERIFY(g.FooterVisible());
    QCOMPARE(g.FooterColor(), TGridColor::FromBgr(0xD8C6F4));
    const int qty = g.ColumnOfField("FQTY");
    // 2000 + 300 + 50 in "%.<n>f", n the longer pattern's length ("#,##0.00") - 2
    QCOMPARE(g.Cells(qty, g.FooterRow()), QString("2350.000000"));
    // Alignment and bold go by column, not by cell.
    QCOMPARE(g.ColAlignment(qty), TGridAlign::Right);
    QCOMPARE(g.ColAlignment(g.ColumnOfField("FUNIT")), TGridAlign::Center);
    QCOMPARE(g.ColAlignment(g.ColumnOfField("FCQTY1")), TGridAlign::Center);
    QVERIFY(g.CellFont(g.ColumnOfField("FNAME"), 1).bold);
    QVERIFY(g.CellFont(g.ColumnOfField("FGUIGE"), 3).bold);
    QVERIFY(!g.CellFont(g.ColumnOfField("FNAME"), g.FooterRow()).bold);
    QVERIFY(!g.CellFont(g.ColumnOfField("FNAME"), 0).bold);
    QVERIFY(!g.CellFont(qty, 1).bold);
    // The segment quantity shows only where it is not 0.
    const int seg = g.ColumnOfField("FCQTY1");
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        QCOMPARE(g.Cells(seg, r), QString(g.CellByField("FBATCHNO", r) == "B1" ? "20" : ""));

    f.hideZero = false;
    FillProductStock(g, f);
    QCOMPARE(g.DataRowCount(), 4);
    QCOMPARE(g.CellByField("FGUIGE", 3), QString("3*6"));
    QCOMPARE(g.CellByField("FQTY", 3), QString("0.00"));

    // Nothing found: one empty line, or none once the zero filter has run.
    f.model = "nothing";
    FillProductStock(g, f);
    QCOMPARE(g.DataRowCount(), 1);
    f.hideZero = true;
    FillProductStock(g, f);
    QCOMPARE(g.DataRowCount(), 0);
    QCOMPARE(g.Cells(qty, g.FooterRow()), QString("0.000000"));
}

void TestStockView::lists()
{
    TestEnv env;
    fixture();
    QCOMPARE(StockViewModels(), (QStringList{"BV", "YJV", "YJVR"}));
    QCOMPARE(StockViewSpecs("yjv"), (QStringList{"3*4", "3*6"})); // the model exactly, letter case ignored
    QCOMPARE(StockViewWarehouses(), (QStringList{"成品仓库", "原材仓库"}));
}

QTEST_GUILESS_MAIN(TestStockView)
#include "tst_stockview.moc"
