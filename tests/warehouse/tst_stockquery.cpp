// The stock query window on a small fixture: what the first search lists, the model matched
// as a part or whole, product texts kept apart field by field, the cost price of each price
// source (and none over a zero quantity), the cost permission, the footer, the grid settings
// refusal and the log row, the price of a line by its shown texts.
#include "../masterdata/MasterFixture.h"
#include "warehouse/StockViewPanel.h"
#include "platform/ui/FormRegistry.h"
#include "ui/Shot.h"
#include "warehouse/uniquerystock.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

void stockRow(int id, const QString &name, const QString &model, const QString &spec, const QString &color,
              const QString &stock, double qty, const QString &status = QStringLiteral("已审核"), int ftype = 1,
              double amount = 0)
{
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fname, fxinghao, fguige, fcolor, fpack, funit, fbatchno,"
                " fstock, fstockplace, fqty, famount, FBillStatus) values (?, 1, ?, ?, ?, ?, ?, '盘', '米', 'B1', ?, 'A1', ?, ?, ?)",
                {id, ftype, name, model, spec, color, stock, qty, amount, status});
}

// YJV 3*4: 1200 + 300 in, 500 out, a void stock-in of 999: 1000 on hand.
// YJV 3*6: 80 in the material warehouse. BV 1.5: in and out cancel (0).
// Two products whose texts joined would read alike: "A"/"BC" and "AB"/"C".
void addFixture()
{
    stockRow(1, "电缆", "YJV", "3*4", "红", "成品仓库", 1200, "已审核", 1, 12000);
    stockRow(2, "电缆", "YJV", "3*4", "蓝", "成品仓库", 300, "未审核", 1, 3300);
    stockRow(3, "电缆", "YJV", "3*4", "红", "成品仓库", -500, "已审核", 2, -6000);
    stockRow(4, "电缆", "YJV", "3*4", "红", "成品仓库", 999, "已作废", 1, 99900);
    stockRow(5, "电缆", "YJV", "3*6", "红", "原材仓库", 80, "已审核", 11, 640);
    stockRow(6, "电线", "BV", "1.5", "红", "成品仓库", 500);
    stockRow(7, "电线", "BV", "1.5", "红", "成品仓库", -500, "已审核", 2);
    stockRow(8, "电线", "A", "BC", "", "成品仓库", 7);
    stockRow(9, "电线", "AB", "C", "", "成品仓库", 9);
    Data().Exec("delete from piOperation");
}

struct Window {
    Tfrmquerystock form;
    TStockViewPanel *p;
    Window() : p(form.panel)
    {
        form.resize(1100, 500);
        form.show();
        QCoreApplication::processEvents();
    }
    QStringList col(const char *field) const { return Column(p->advgrid, QString::fromLatin1(field)); }
    QString footer(const char *field) const
    {
        const TStringGridPlus &g = p->advgrid->Grid();
        return g.Cells(g.ColumnOfField(QString::fromLatin1(field)), g.FooterRow());
    }
    void search(const QString &model, const QString &spec = {})
    {
        p->edxinghao->setEditText(model);
        p->edguige->setEditText(spec);
        p->sbsearchClick();
    }
};

void setPatterns()
{
    SysParas.qtyround = "#,##0.00";
    SysParas.priceround = "#0.00";
    SysParas.jineround = "#0.00";
}

} // namespace

class TestStockQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void firstSearchAndFilters();
    void priceSources_data();
    void priceSources();
    void pricesByShownTexts();
    void costPermissionAndGridSettings();
};

void TestStockQuery::firstSearchAndFilters()
{
    TestEnv env;
    setPatterns();
    SysParas.STOCKPRICEFROM = "9";
    addFixture();
    Window w;
    TStockViewPanel *p = w.p;
    QCOMPARE(w.form.windowTitle(), QString("仓库存货查询"));
    QCOMPARE(p->edxx->currentText(), QString("忽略: 包装与颜色"));
    QVERIFY(p->cb21->isChecked());
    QVERIFY(p->cbXINGHAOMOHU->isChecked());
    QCOMPARE(p->edxinghao->currentText(), QString());
    QCOMPARE(p->edxinghao->count(), 4);  // A, AB, BV, YJV (void rows too)
    QCOMPARE(p->edguige->count(), 5);    // every specification
    QCOMPARE(p->edstock->count(), 3);    // "" and the two warehouses
    // All stock without colour and packing, zero lines hidden, products kept apart field
    // by field, the quantity read with its thousands separator.
    QCOMPARE(w.col("FXINGHAO"), (QStringList{"A", "AB", "YJV", "YJV"}));
    QCOMPARE(w.col("FGUIGE"), (QStringList{"BC", "C", "3*4", "3*6"}));
    QCOMPARE(w.col("FQTY"), (QStringList{"7.00", "9.00", "1,000.00", "80.00"}));
    QCOMPARE(w.footer("FQTY"), QString("1096.000000")); // decimals: the longer pattern "#,##0.00" less 2
    const TStringGridPlus &g = p->advgrid->Grid();
    QCOMPARE(g.ColWidth(g.ColumnOfField("FCOLOR")), 0);
    QCOMPARE(LogRows(), QStringList{"仓库存货查询|查询|库存查询"});
    // Colours by field: model grey, quantity light yellow; none on the footer.
    QCOMPARE(p->advgrid->CellStyleAt(g.ColumnOfField("FXINGHAO"), 1).background, TGridColor::FromBgr(0xCDCDCD));
    QCOMPARE(p->advgrid->CellStyleAt(g.ColumnOfField("FQTY"), 1).background, TGridColor::FromBgr(0x9BFFFF));
    QVERIFY(!(p->advgrid->CellStyleAt(g.ColumnOfField("FQTY"), g.FooterRow()).background == TGridColor::FromBgr(0x9BFFFF)));
    SaveShot(&w.form, "stock_query");

    // The model as a part, then whole: "A" finds A and AB as a part, only A whole; an empty
    // model whole finds only rows without a model (none).
    w.search("A");
    QCOMPARE(w.col("FXINGHAO"), (QStringList{"A", "AB"}));
    p->cbXINGHAOMOHU->setChecked(false);
    w.search("A");
    QCOMPARE(w.col("FXINGHAO"), (QStringList{"A"}));
    w.search("");
    QCOMPARE(g.DataRowCount(), 0); // zero lines hidden: only header and footer
    p->cbXINGHAOMOHU->setChecked(true);

    // Zero lines shown, colours apart, one warehouse.
    p->cb21->setChecked(false);
    p->edxx->setCurrentIndex(0);
    p->edstock->setCurrentIndex(p->edstock->findText("成品仓库"));
    w.search("");
    QCOMPARE(w.col("FXINGHAO"), (QStringList{"A", "AB", "BV", "YJV", "YJV"}));
    QStringList colors = w.col("FCOLOR"), qtys = w.col("FQTY");
    colors.sort();
    qtys.sort();
    QCOMPARE(colors, (QStringList{"", "", "红", "红", "蓝"}));
    QCOMPARE(qtys, (QStringList{"0.00", "300.00", "7.00", "700.00", "9.00"}));

    // Leaving the model box lists the specifications of the models containing it; an
    // empty model leaves the box alone.
    p->edxinghao->setEditText("Y");
    p->edxinghaoExit();
    QCOMPARE(p->edguige->count(), 2);
    p->edguige->setEditText("3*4");
    p->edxinghao->setEditText("");
    p->edxinghaoExit();
    QCOMPARE(p->edguige->currentText(), QString("3*4"));
    // The last option hides colour, batch, warehouse and place again; the empty one shows them.
    p->edxx->setCurrentIndex(4);
    p->sbsearchClick();
    QCOMPARE(g.ColWidth(g.ColumnOfField("FSTOCK")), 0);
    p->edxx->setCurrentIndex(0);
    p->sbsearchClick();
    QVERIFY(g.ColWidth(g.ColumnOfField("FSTOCK")) > 0);
}

void TestStockQuery::priceSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("prices"); // of YJV 3*4 and YJV 3*6
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("valueFooter");
    // "0": the product's stock price (3*6 has none).
    QTest::newRow("product price") << "0" << QStringList{"8.50", ""} << QStringList{"8500.00", ""} << "8500.000000";
    // "1": purchase average, every bill (void too): 3*4 (1000+2200)/(100+200) = 10.67 ...
    // 3*6 in and out of purchases sum to 0: no price, never inf or nan.
    QTest::newRow("purchase average") << "1" << QStringList{"10.67", ""} << QStringList{"10666.67", ""} << "10666.670000";
    // "2": stock-in average of kind 1 (the void row counts): 3*4 (12000+3300+99900)/2499.
    QTest::newRow("stock-in average") << "2" << QStringList{"46.10", ""} << QStringList{"46098.44", ""} << "46098.440000";
    QTest::newRow("no source") << "" << QStringList{"", ""} << QStringList{"", ""} << "0.000000";
}

void TestStockQuery::priceSources()
{
    QFETCH(QString, source);
    QFETCH(QStringList, prices);
    QFETCH(QStringList, values);
    QFETCH(QString, valueFooter);
    TestEnv env;
    setPatterns();
    SysParas.STOCKPRICEFROM = source;
    addFixture();
    Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FStockPrice) values (1, 1, 'YJV', '3*4', '8.5')");
    const auto bought = [](int id, int type, const char *spec, double qty, double amount, const char *status) {
        Data().Exec("insert into cqcgbill (FInterID, FEntryID, FType, FXinghao, FGuige, FQty, FAmount, FBillStatus)"
                    " values (?, 1, ?, 'YJV', ?, ?, ?, ?)",
                    {id, type, spec, qty, amount, status});
    };
    bought(1, 1, "3*4", 100, 1000, "已审核");
    bought(2, 1, "3*4", 200, 2200, "已作废");
    bought(3, 2, "3*4", -50, -9999, "已审核"); // a return: not kind 1
    bought(4, 1, "3*6", 10, 80, "已审核");
    bought(5, 1, "3*6", -10, -70, "已审核");
    Window w;
    w.search("YJV");
    QCOMPARE(w.col("FGUIGE"), (QStringList{"3*4", "3*6"}));
    QCOMPARE(w.col("FPRICE"), prices);
    QCOMPARE(w.col("FAMOUNT"), values);
    QCOMPARE(w.footer("FAMOUNT"), valueFooter);
}

// A line's price is that of its model and specification as its cells show them: blanks
// around them (ASCII or not) aside, ASCII letter case aside, texts of other scripts whole.
void TestStockQuery::pricesByShownTexts()
{
    TestEnv env;
    setPatterns();
    SysParas.STOCKPRICEFROM = "0";
    Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FStockPrice) values (1, 1, 'YJV', '3*4', '8.5')");
    Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FStockPrice) values (2, 1, '铜线', '2*1', '3')");
    stockRow(1, "电缆", " yjv", "3*4 ", "", "成品仓库", 10);
    stockRow(2, "电缆", QStringLiteral("YJV\u3000"), "3*4", "", "成品仓库", 20);
    stockRow(3, "电缆", "YJV", "\t3*4", "", "成品仓库", 30);
    stockRow(4, "电线", "铜线", "2*1", "", "成品仓库", 40);
    stockRow(5, "电线", "铜线Ａ", "2*1", "", "成品仓库", 50);
    Window w;
    w.search("");
    QCOMPARE(w.col("FQTY"), (QStringList{"10.00", "30.00", "20.00", "40.00", "50.00"}));
    QCOMPARE(w.col("FPRICE"), (QStringList{"8.50", "8.50", "8.50", "3.00", ""}));
    QCOMPARE(w.col("FAMOUNT"), (QStringList{"85.00", "255.00", "170.00", "120.00", ""}));
}

void TestStockQuery::costPermissionAndGridSettings()
{
    TestEnv env;
    setPatterns();
    SysParas.STOCKPRICEFROM = "0";
    addFixture();
    Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FStockPrice) values (1, 1, 'YJV', '3*4', '8.5')");
    SignInAsClerk({130710});
    Window w;
    w.search("YJV", "3*4");
    QCOMPARE(w.col("FQTY"), (QStringList{"1,000.00"}));
    QCOMPARE(w.col("FPRICE"), (QStringList{""})); // without 130720 no cost and no message
    QVERIFY(env.messages.all.isEmpty());
    ScriptedDialogs dialogs;
    w.p->mgridsetting->trigger();
    QCOMPARE(env.messages.last(), QString("您没有权限进行此操作！请咨询系统管理员。"));
    QVERIFY(dialogs.shown.isEmpty());

    SignInAsClerk({130710, 130720});
    w.p->sbsearchClick();
    QCOMPARE(w.col("FPRICE"), (QStringList{"8.50"}));
    QCOMPARE(w.col("FAMOUNT"), (QStringList{"8500.00"}));
}

QTEST_MAIN(TestStockQuery)
#include "tst_stockquery.moc"
