// The spreadsheet imports without widgets: the product import, the customer import and the
// batch price change on small grids: their refusals, marks and messages, what they write,
// their counts, and that a failure part way leaves the tables as they were.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "masterdata/core/SheetImport.h"
#include "platform/Messages.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// A working grid as a loaded sheet: headings in row 0, then the rows (cells from column 1).
void fillGrid(TStringGridPlus &g, const TImportLayout &layout, const QList<QStringList> &rows)
{
    // SetTemplateGrid can put its own marks in row 1 (products and customers have them), so the
    // data rows are cleared after the row count is set. Without that, a row given with fewer cells
    // than the layout has columns would keep a leftover mark such as 必录项 and be judged by it.
    SetTemplateGrid(g, layout);
    g.SetRowCount(int(rows.size()) + 1);
    g.ClearRows(1, int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.SetCells(c + 1, r + 1, rows[r][c]);
}

// A product row: model, specification, and cells by grid column.
QStringList product(const QString &model, const QString &spec, const QMap<int, QString> &more = {})
{
    // One empty string per product column, so index i stands for grid column i + 1: row[3] is
    // column 4 (型号) and row[4] is column 5 (规格). The keys of `more` are grid columns and must lie
    // in 1 to 37; {12, "1,200"} ends up at row[11].
    QStringList row(37);
    row[3] = model;
    row[4] = spec;
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        row[it.key() - 1] = it.value();
    return row;
}

// The position equals the id, and the three prices are fixed at '1', '2' and '3'. The price tests
// rely on these values to tell a column left alone from one that was written, so changing them
// changes the strings expected there.
void storeProduct(int id, const QString &model, const QString &spec, int classId = 1)
{
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FXinghao, FGuige, FSalePrice1, FSalePrice2, "
                "FFactoryPrice) values (?, ?, ?, ?, ?, '1', '2', '3')",
                {id, classId, id, model, spec});
}

int products() { return QueryFirstValue("select count(*) from cqproduct").toInt(); }
// Rows with FParentID 0 are left out, because picuslink holds the partner classes as well as the
// partners. That is why a fresh environment can be expected to count 0.
int partners() { return QueryFirstValue("select count(*) from picuslink where FParentID<>0").toInt(); }

// Makes the insert or update of a row whose text column holds "BOOM" fail.
void failOn(const QString &table, const QString &column)
{
    // raise(abort) undoes just the failing statement and leaves an open transaction with its
    // earlier rows in place. A table that ends up unchanged therefore shows that the import itself
    // rolled back. The trigger names do not include the table, so a second call on the same
    // database would clash.
    for (const char *when : {"insert", "update"})
        Data().Exec(QStringLiteral("create trigger boom_%1 before %1 on %2 when new.%3='BOOM' begin "
                                   "select raise(abort, 'boom'); end")
                        .arg(QLatin1String(when), table, column));
}

} // namespace

// Qt Test runs the slots in the order declared here and calls each _data slot to supply the rows
// of the test it is named after. The tests that reach the database each build their own TestEnv,
// so none depends on what another stored. The template and heading tests work on a grid alone and
// need none.
class TestSheetImport : public QObject {
    Q_OBJECT
private slots:
    void templates();
    void arrangeByHeadings_data();
    void arrangeByHeadings();
    void productRefusals_data();
    void productRefusals();
    void productsWritten();
    void productFailureWritesNothing();
    void customerRefusals_data();
    void customerRefusals();
    void customersWritten();
    void customerFailureWritesNothing();
    void pricesFormulaAndCount();
    void priceFailureChangesNothing();
};

void TestSheetImport::templates()
{
    TStringGridPlus g;
    SetTemplateGrid(g, ProductImportLayout());
    // 37 headings plus column 0, which holds the row numbers.
    QCOMPARE(g.ColCount(), 38);
    QCOMPARE(g.Cells(4, 0), QStringLiteral("型号"));
    QCOMPARE(g.Cells(37, 0), QStringLiteral("件数"));
    QCOMPARE(g.Cells(4, 1), QStringLiteral("必录项"));
    QCOMPARE(g.Cells(5, 1), QStringLiteral("必录项"));
    // The product name is not a required column, so it carries no mark.
    QCOMPARE(g.Cells(3, 1), QString());
    // The same grid is reused on purpose: the price layout has no marks, so row 1 must come out
    // empty although the product layout has just filled it.
    SetTemplateGrid(g, BatchPriceLayout());
    QCOMPARE(g.ColCount(), 12);
    QCOMPARE(g.Cells(5, 0), QStringLiteral("采购进货价"));
    QCOMPARE(g.RowTexts(1).join(""), QString());
    SetTemplateGrid(g, CustomerImportLayout());
    QCOMPARE(g.Cells(7, 1), QStringLiteral("必录项。取值:客户,供应商"));

    // A narrow sheet gets every heading over its own.
    g.SetColCount(3);
    // This heading does not belong to the layout. It must be overwritten, and the grid must grow
    // from 3 to 8 columns, 7 headings and the row-number column.
    g.SetCells(1, 0, "name");
    PutImportHeadings(g, CustomerImportLayout());
    QCOMPARE(g.ColCount(), 8);
    QCOMPARE(g.Cells(1, 0), QStringLiteral("商户名称"));
}

// A loaded sheet (its first row in row 0, its first column in column 0) put into the
// layout's columns by its headings.
void TestSheetImport::arrangeByHeadings_data()
{
    QTest::addColumn<int>("layout"); // 0 products, 1 customers, 2 prices
    QTest::addColumn<QList<QStringList>>("sheet");
    QTest::addColumn<QList<QStringList>>("rows"); // grid columns 1.. of the data rows, up to the last given
    QTest::addColumn<QString>("error");
    const QString none;
    // Sheet column 0 is empty here, as in an exported template, and the mark row under the
    // headings must not turn up among the data rows.
    QTest::newRow("the template's shape")
        << 0
        << QList<QStringList>{{"", "产品编码", "条形码", "产品名称", "型号", "规格"},
                              {"", "", "", "", "必录项", "必录项"},
                              {"", "P1", "69", "电缆", "YJV", "3*4"}}
        << QList<QStringList>{{"P1", "69", "电缆", "YJV", "3*4"}} << none;
    // With no empty first column, the first heading sits in grid column 0, so the search for
    // headings has to include that column. 产品编码 is absent but not required, and its column stays
    // empty.
    QTest::newRow("starting in column A")
        << 0
        << QList<QStringList>{{"条形码", "产品名称", "型号", "规格"}, {"69", "电缆", "YJV", "3*4"}}
        << QList<QStringList>{{"", "69", "电缆", "YJV", "3*4"}} << none;
    // The heading row is the second one here, and "规格 " has to match despite its trailing space.
    // The row holding just "y" is dropped: its text stands under 说明, which the layout does not
    // know, so nothing of it remains once the columns are arranged.
    QTest::newRow("title row, other order, unknown and empty rows")
        << 0
        << QList<QStringList>{{"产品表", ""}, {"规格 ", "说明", "型号"}, {"2.5", "x", "BV"}, {"", "y", ""}, {"1", "", "BVR"}}
        << QList<QStringList>{{"", "", "", "BV", "2.5"}, {"", "", "", "BVR", "1"}} << none;
    // The result keeps one empty data row instead of none, so the grid still has a row below its
    // headings.
    QTest::newRow("nothing below the headings")
        << 0 << QList<QStringList>{{"型号", "规格"}, {"必录项", "必录项"}} << QList<QStringList>{{"", "", "", "", ""}} << none;
    // 型号 is found but 规格 is not. One missing required heading refuses the whole sheet, and the
    // message names it.
    QTest::newRow("a required heading missing")
        << 0 << QList<QStringList>{{"产品编码", "型号"}, {"P1", "YJV"}} << QList<QStringList>()
        << "工作表缺少必需的列标题“规格”，没有导入任何数据。\n请在工作表的标题行写明各列的标题，与下方导入格式中的标题一致。";
    // 客户 is a valid value for a partner's type but not a heading. Both required headings are
    // therefore reported, joined by “、”.
    QTest::newRow("no heading at all")
        << 1 << QList<QStringList>{{"甲", "客户"}} << QList<QStringList>()
        << "工作表缺少必需的列标题“商户名称”、“商户类型”，没有导入任何数据。\n请在工作表的标题行写明各列的标题，与下方导入格式中的标题一致。";
    // Two columns with the same known heading are refused rather than one being picked, since
    // either could hold the wanted price.
    QTest::newRow("a heading twice")
        << 2 << QList<QStringList>{{"型号", "规格", "出厂价", "出厂价"}, {"BV", "1", "2", "3"}} << QList<QStringList>()
        << "工作表的标题行中有两列的标题都是“出厂价”，无法确定导入哪一列，没有导入任何数据。";
    // The columns are swapped against the layout: 商户名称 goes to column 1 and 商户类型 to column 7, with
    // empty cells between them.
    QTest::newRow("customers, mark row dropped")
        << 1
        << QList<QStringList>{{"商户类型", "商户名称"}, {"必录项。取值:客户,供应商", "必录项"}, {"客户", "甲"}}
        << QList<QStringList>{{"甲", "", "", "", "", "", "客户"}} << none;
}

void TestSheetImport::arrangeByHeadings()
{
    QFETCH(int, layout);
    QFETCH(QList<QStringList>, sheet);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, error);
    const TImportLayout &l = layout == 0 ? ProductImportLayout() : layout == 1 ? CustomerImportLayout() : BatchPriceLayout();
    TStringGridPlus g;
    int width = 2;
    // Rows may differ in length, so the widest one sets the grid's width.
    for (const QStringList &r : sheet)
        width = std::max(width, int(r.size()));
    g.SetColCount(width);
    g.SetRowCount(int(sheet.size()));
    for (int r = 0; r < sheet.size(); ++r)
        for (int c = 0; c < sheet[r].size(); ++c)
            g.SetCells(c, r, sheet[r][c]);
    QString why;
    QCOMPARE(ArrangeImportGrid(g, l, &why), error.isEmpty());
    QCOMPARE(why, error);
    // Checked before the early return because it holds for refused sheets too: whatever was
    // loaded, the grid ends up with the layout's width and headings.
    QCOMPARE(g.ColCount(), int(l.headings.size()) + 1);
    QCOMPARE(g.RowTexts(0).mid(1), l.headings);
    if (!error.isEmpty())
        return;
    QCOMPARE(g.DataRowCount(), int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Compares as many cells as the expected row gives, starting after the row number; columns
        // beyond those are not looked at.
        QCOMPARE(g.RowTexts(r + 1).mid(1, rows[r].size()), rows[r]);
        // Row numbers are written afresh from 1, so dropped title, mark and empty rows leave no
        // gaps.
        QCOMPARE(g.Cells(0, r + 1), QString::number(r + 1));
    }
}

void TestSheetImport::productRefusals_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("marks"); // per row: 0 white, 1 red, 2 blue (row-number cell)
    QTest::addColumn<int>("badCol");       // a number cell marked red in row 1, or 0

    const QString dup = "产品名称+规格有重复，请检查！";
    const QString num = "红色标示的单元格不是数字：单重、最大库存、最小库存、出厂价、成本价、销售价和件数必须是数字或留空，请检查！";
    // A row with neither text gets the duplicate message as well, but is marked red where a clash
    // with a stored product is marked blue.
    QTest::newRow("model and specification empty") << QList<QStringList>{product("", "")} << dup << QList<int>{1} << 0;
    QTest::newRow("stored, other letter case")
        << QList<QStringList>{product("BV", "1.5"), product("yjv", "3*4")} << dup << QList<int>{0, 2} << 0;
    // Model and specification are compared as one joined text: "YJ" + "V3*4" and the stored "YJV"
    // + "3*4" both give "YJV3*4", so the row counts as a duplicate.
    QTest::newRow("stored as joined text") << QList<QStringList>{product("YJ", "V3*4")} << dup << QList<int>{2} << 0;
    QTest::newRow("maximum stock not a number")
        << QList<QStringList>{product("BV", "1.5", {{8, "很多"}})} << num << QList<int>{0} << 8;
    // A number followed by a unit is refused, as is the thousands separator in the next case. In
    // these cases the row-number cell stays white and the cell at fault is the one marked.
    QTest::newRow("pieces not a number") << QList<QStringList>{product("BV", "1.5", {{37, "3件"}})} << num << QList<int>{0} << 37;
    QTest::newRow("price not a number") << QList<QStringList>{product("BV", "1.5", {{12, "1,200"}})} << num << QList<int>{0} << 12;
}

void TestSheetImport::productRefusals()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(QList<int>, marks);
    QFETCH(int, badCol);
    TestEnv env;
    // The one stored product that the duplicate cases clash with. The count must still be exactly
    // 1 after the import, so even the valid row in front of a refused one was not written.
    storeProduct(1, "YJV", "3*4");
    TStringGridPlus g;
    fillGrid(g, ProductImportLayout(), rows);
    const TImportOutcome out = ImportProducts(g, 1, "默认分类");
    QVERIFY(!out.written);
    QCOMPARE(products(), 1);
    QCOMPARE(env.messages.last(), message);
    QCOMPARE(env.messages.all.last().icon, int(MsgError));
    // Indexed by the numbers in the marks column, so the order must stay white, red, blue.
    const TGridColor colours[] = {ImportWhite(), ImportRed(), ImportBlue()};
    for (int r = 0; r < marks.size(); ++r)
        QCOMPARE(g.CellColor(0, r + 1), colours[marks[r]]);
    if (badCol)
        QCOMPARE(g.CellColor(badCol, 1), ImportRed());
}

void TestSheetImport::productsWritten()
{
    TestEnv env;
    // This product has the highest position, 7, but belongs to class 1. The one stored below in
    // class 2 has position 4. The import into class 2 must continue at 5, which shows that
    // positions are counted within the class, while ids continue from the largest of the whole
    // table, 8.
    storeProduct(7, "YJV", "3*4");
    Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (2, 1, '电力电缆', 0, 2)");
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FXinghao, FGuige) values (8, 2, 4, 'A', 'B')");
    TStringGridPlus g;
    // Each cell gets a text naming its own grid column, "t1" to "t37", so a value written to the
    // wrong field shows up in the comparison. The numeric columns then need real numbers to pass
    // the check; index 6 is column 7.
    QStringList full;
    for (int c = 1; c <= 37; ++c)
        full << QStringLiteral("t%1").arg(c);
    full[6] = "0.12";   // 单重
    full[7] = "500";    // 最大库存
    full[8] = "0";      // 最小库存
    full[9] = "10.5";   // 出厂价
    full[36] = "2";     // 件数
    for (int c = 10; c <= 15; ++c)
        full[c] = QString::number(c);
    // The template's mark row is never imported, and not counted.
    fillGrid(g, ProductImportLayout(),
             {product("必录项", "必录项"), full, product("BV", "2.5"), product("BV", "2.5")});
    // The last two rows have the same model and specification and both are written. Unlike partner
    // names, products repeated within the sheet are not refused.
    const TImportOutcome out = ImportProducts(g, 2, "电力电缆");
    QVERIFY(out.written);
    QCOMPARE(out.rows, 3);
    QCOMPARE(env.messages.last(), QStringLiteral("在产品分类【电力电缆】下成功导入了【3】个规格。"));
    QCOMPARE(env.messages.all.last().icon, int(MsgInfo));
    // Ids and positions go on from the largest ones, in row order.
    QCOMPARE(QueryFirstValue("select group_concat(FModelID || ':' || FIndex || ':' || FClassID, ' ') from "
                             "(select * from cqproduct where FModelID > 8 order by FModelID)"),
             QStringLiteral("9:5:2 10:6:2 11:7:2"));
    QCOMPARE(QueryFirstValue("select count(*) from cqproduct where FXinghao='必录项'"), QStringLiteral("0"));
    // The ", " separators are replaced by SQL concatenation below, so the list must keep exactly
    // that spacing. A null in any of these columns would make the whole result null and fail the
    // comparison.
    const QString cols = "FBianma, FTiaoma, FName, FXinghao, FGuige, FUnit, FWeight, FMaxStock, FMinStock, FFactoryPrice, "
                         "FCBPrice, FSalePrice1, FSalePrice5, FMemo1, FMemo20, FJIANQTY, FHide";
    QCOMPARE(QueryFirstValue("select " + QString(cols).replace(", ", " || '|' || ") + " from cqproduct where FModelID=9"),
             QStringLiteral("t1|t2|t3|t4|t5|t6|0.12|500.0|0.0|10.5|10|11|15|t17|t36|2.0|0"));
    // Empty stock limits mean no limit, empty pieces none.
    QCOMPARE(QueryFirstValue("select FMaxStock || FMinStock || '|' || FJIANQTY from cqproduct where FModelID=10"),
             QStringLiteral("-1.0-1.0|0.0"));
    QCOMPARE(g.CellColor(0, 2), ImportWhite());
}

void TestSheetImport::productFailureWritesNothing()
{
    TestEnv env;
    failOn("cqproduct", "FXinghao");
    TStringGridPlus g;
    // Two good rows stand before the failing one, so there is something to undo, and one after it,
    // which must not be reached.
    fillGrid(g, ProductImportLayout(), {product("BV", "1"), product("BV", "2"), product("BOOM", "3"), product("BV", "4")});
    int steps = 0;
    QVERIFY(!ImportProducts(g, 1, "默认分类", [&](int) { ++steps; }).written);
    QCOMPARE(products(), 0);
    QVERIFY(env.messages.last().startsWith("导入过程中处理表格时出现问题"));
    QVERIFY(env.messages.last().endsWith("没有导入任何数据。"));
    QCOMPARE(steps, 4 + 2); // the check pass, then two rows written before the failure
}

void TestSheetImport::customerRefusals_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("col");           // the column marked
    QTest::addColumn<QList<bool>>("marks"); // per row: blue or white

    const QString name = "商户名称有重复，请检查！";
    const QString kind = "商户类型必须录入，且必须是“客户”或“供应商”，请检查！";
    // One row without any cells: an empty name is refused with the duplicate-name message.
    QTest::newRow("empty grid") << QList<QStringList>{{}} << name << 1 << QList<bool>{true};
    QTest::newRow("stored partner, other case")
        << QList<QStringList>{{"新客户", "", "", "", "", "", "客户"}, {"acme", "", "", "", "", "", "客户"}} << name << 1
        << QList<bool>{false, true};
    // 供应商 is the name of a partner class. Classes share the table with partners, and a partner may
    // not take the name of either.
    QTest::newRow("a class name") << QList<QStringList>{{"供应商", "", "", "", "", "", "客户"}} << name << 1 << QList<bool>{true};
    // "甲 " equals "甲" once trimmed. The later row is marked, and the first one with that name
    // stays white.
    QTest::newRow("named twice in the sheet")
        << QList<QStringList>{{"甲", "", "", "", "", "", "客户"}, {"乙", "", "", "", "", "", "客户"}, {"甲 ", "", "", "", "", "", "客户"}}
        << name << 1 << QList<bool>{false, false, true};
    // The type must equal one of the two words after trimming. Containing them is not enough, so
    // "客户供应商" is refused while " 客户 " passes.
    QTest::newRow("both kinds in one cell")
        << QList<QStringList>{{"甲", "", "", "", "", "", " 客户 "}, {"乙", "", "", "", "", "", "客户供应商"}} << kind << 7
        << QList<bool>{false, true};
    // A mark row with no data beside it ends in a refusal, not in a successful import of 0 rows.
    QTest::newRow("nothing but the template's mark row")
        << QList<QStringList>{{"必录项", "", "", "", "", "", "必录项。取值:客户,供应商"}} << name << 1 << QList<bool>{true};
}

void TestSheetImport::customerRefusals()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, message);
    QFETCH(int, col);
    QFETCH(QList<bool>, marks);
    TestEnv env;
    // Stored in capitals to clash with "acme" in the sheet, and the one partner that must remain
    // after every refusal.
    Data().Exec("insert into picuslink (FParentID, FName, FIndex, FTYPE) values (1, 'ACME', 1, '客户')");
    TStringGridPlus g;
    fillGrid(g, CustomerImportLayout(), rows);
    QVERIFY(!ImportCustomers(g, 1, "客户").written);
    QCOMPARE(partners(), 1);
    QCOMPARE(env.messages.last(), message);
    QCOMPARE(env.messages.all.last().icon, int(MsgError));
    for (int r = 0; r < marks.size(); ++r)
        QCOMPARE(g.CellColor(col, r + 1), marks[r] ? ImportBlue() : ImportWhite());
}

void TestSheetImport::customersWritten()
{
    TestEnv env;
    // Position 6 in class 2 makes the imported partners continue at 7 and 8.
    Data().Exec("insert into picuslink (FParentID, FName, FIndex, FTYPE) values (2, '老供应商', 6, '供应商')");
    TStringGridPlus g;
    fillGrid(g, CustomerImportLayout(),
             {{"必录项", "", "", "", "", "", "必录项。取值:客户,供应商"},
              {" 宏达电器 ", "杭州路1号", "0571-1", "0571-2", "王五", "139", " 客户"},
              {"远东线缆", "", "", "", "", "", "供应商"}});
    // The class chosen for the import and the type in the sheet are independent: 宏达电器 goes under
    // the class 供应商 but keeps the type 客户. Its name and type are stored without their surrounding
    // spaces.
    const TImportOutcome out = ImportCustomers(g, 2, "供应商");
    QVERIFY(out.written);
    QCOMPARE(out.rows, 2);
    QCOMPARE(env.messages.last(), QStringLiteral("在商户分类【供应商】下成功导入了【2】个商户。"));
    QCOMPARE(QueryFirstValue("select group_concat(FName || ':' || FIndex || ':' || FTYPE || ':' || FHide, ' ') from "
                             "(select * from picuslink where FParentID=2 and FIndex>6 order by FIndex)"),
             QStringLiteral("宏达电器:7:客户:0 远东线缆:8:供应商:0"));
    QCOMPARE(QueryFirstValue("select faddress || fphone || ffax || flinker || flinkerphone from picuslink where FName='宏达电器'"),
             QStringLiteral("杭州路1号0571-10571-2王五139"));
}

void TestSheetImport::customerFailureWritesNothing()
{
    TestEnv env;
    failOn("picuslink", "faddress");
    TStringGridPlus g;
    // The first row is valid and comes before the failing one, so a count of 0 afterwards shows
    // that it was undone.
    fillGrid(g, CustomerImportLayout(), {{"甲", "", "", "", "", "", "客户"}, {"乙", "BOOM", "", "", "", "", "客户"}});
    QVERIFY(!ImportCustomers(g, 1, "客户").written);
    QCOMPARE(partners(), 0);
    QVERIFY(env.messages.last().endsWith("没有导入任何数据。"));
}

void TestSheetImport::pricesFormulaAndCount()
{
    TestEnv env;
    storeProduct(1, "YJV", "3*4");
    storeProduct(2, "YJV", "3*4"); // the same model and specification twice
    storeProduct(3, "BV", "1.5");
    storeProduct(4, "BV", "2.5");
    TStringGridPlus g;
    //                      型号    规格   出厂 存货 采购  成本  销1  销2  销3 销4 销5
    fillGrid(g, BatchPriceLayout(),
             {{"yjv", "3*4", "30", "", "", "", "", "", "", "", "9.5"},       // both products, case ignored
              {"BV", "1.5", "", "", "", "", "", "22"},                          // sale price 2 alone
              {"BV", "2.5", "5", "6", "七", "8", "9"},                          // a bad purchase price
              {"VV", "1", "5"},                                                 // no such product
              {"BV", "2.5"},                                                    // no price at all
              {"", "", "1"}});                                                  // no model, no specification
    // One row may change several products, and the count is of products: 2 for the first row and 1
    // for the second. The other four rows add nothing, yet they do not stop the good rows from
    // being written.
    const TImportOutcome out = ChangePrices(g);
    QVERIFY(out.written);
    QCOMPARE(out.rows, 3); // the products changed: both of the first row, one of the second
    QCOMPARE(env.messages.last(), QStringLiteral("成功更新了【3】个物料的价格！更新过程有问题的以红色标注，请检查！"));
    auto prices = [](int id) {
        return QueryFirstValue("select FFactoryPrice || '|' || FStockPrice || '|' || FProcurePrice || '|' || FCBPrice || '|' || "
                               "FSalePrice1 || '|' || FSalePrice2 || '|' || FSalePrice5 from cqproduct where FModelID=?",
                               {id});
    };
    // An empty price cell leaves the stored price alone: the factory price goes from 3 to 30 and
    // sale price 5 becomes 9.5, while sale prices 1 and 2 keep their stored values.
    QCOMPARE(prices(1), QStringLiteral("30||||1|2|9.5"));
    QCOMPARE(prices(2), QStringLiteral("30||||1|2|9.5"));
    QCOMPARE(prices(3), QStringLiteral("3||||1|22|"));
    QCOMPARE(prices(4), QStringLiteral("3||||1|2|")); // the refused row wrote nothing
    // Just the cell that is not a number is marked, but the whole row is held back, including its
    // valid prices 5, 6, 8 and 9.
    QCOMPARE(g.CellColor(5, 3), ImportRed());
    QCOMPARE(g.CellColor(3, 3), TGridColor());
    // A price without model and specification cannot be matched to a product, so both of those
    // cells are marked.
    QCOMPARE(g.CellColor(1, 6), ImportRed());
    QCOMPARE(g.CellColor(2, 6), ImportRed());

    // Mended, the next run clears the marks and says all went well.
    g.SetCells(5, 3, "7");
    // The row for the unknown product VV and the row without prices stay in the grid. The message
    // of full success below shows that neither counts as a problem. The 4 products are 2 + 1 + 1,
    // the first three counted again although their prices are already set.
    g.RemoveRows(6, 1);
    ChangePrices(g);
    QCOMPARE(env.messages.last(), QStringLiteral("批量更新成功完成！更新了【4】个物料的价格！"));
    QCOMPARE(g.CellColor(5, 3), TGridColor());
    QCOMPARE(prices(4), QStringLiteral("5|6|7|8|9|2|"));
}

void TestSheetImport::priceFailureChangesNothing()
{
    TestEnv env;
    storeProduct(1, "BV", "1.5");
    storeProduct(2, "BV", "2.5");
    // The second row's update fails in the database, after the first row's went through.
    Data().Exec("create trigger boom before update on cqproduct when new.FModelID=2 begin "
                "select raise(abort, 'boom'); end");
    TStringGridPlus g;
    // The second row sets sale price 1 to "1", the value already stored. SQLite fires an update
    // trigger even when no value changes, so the failure still occurs.
    fillGrid(g, BatchPriceLayout(), {{"BV", "1.5", "99"}, {"BV", "2.5", "", "", "", "", "1"}});
    QVERIFY(!ChangePrices(g).written);
    // Back at the stored 3 and not 99, so the first row's update was undone together with the
    // failed one.
    QCOMPARE(QueryFirstValue("select FFactoryPrice from cqproduct where FModelID=1"), QStringLiteral("3"));
    QVERIFY(env.messages.last().endsWith("没有更新任何物料的价格。"));
}

// Runs the tests under QCoreApplication, without a GUI, so nothing used here may need a window or
// a screen. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
