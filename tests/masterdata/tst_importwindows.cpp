// The spreadsheet import dialogs: a template saved by the dialog, filled in by another
// program (Debian's openpyxl), imports back with every row and value; sheets written by
// that program (sheets/make_sheets.py) are read by their headings wherever they start; an
// .xls workbook loads too; the grid tidying; the library's and the customer list's entries
// to them, and the list showing what was imported.
#include "MasterFixture.h"
#include "XlsFixture.h"
#include "masterdata/uniCustomer.h"
#include "masterdata/uniImportSheet.h"
#include "masterdata/uniProduct.h"
#include "platform/FileDialogs.h"
#include "ui/Shot.h"
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace norix;
using namespace norix::test;

namespace {

// Fills the first sheet of a workbook from row 2 on (the template's mark row replaced) with
// the rows given as JSON, numbers as numbers, and saves it under a new name.
const char *kFiller = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
for r, row in enumerate(json.loads(sys.argv[3])):
    for c, v in enumerate(row):
        ws.cell(row=r + 2, column=c + 2, value=(None if v == "" else v))
wb.save(sys.argv[2])
)PY";

// Runs the script with python3 and waits up to 60 seconds. After "-c" the arguments count from
// sys.argv[1]: template, target, JSON. Both indexes get 2 added, so the fourth value of the first
// JSON row lands in E2 and column A is left alone.
bool fillWithOtherProgram(const QString &templ, const QString &filled, const QString &json)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kFiller), templ, filled, json});
    // waitForFinished() is also false when the program could not be started, so a missing python3
    // fails here too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    return true;
}

// File dialogs answered with the given names.
struct ScriptedFiles {
    // The names are read when a dialog is asked for, so a test can change them between two clicks.
    // An empty name acts as a cancelled choice.
    QString open, save;
    ScriptedFiles()
    {
        FileDialogHooks h;
        // The hooks capture this, so the object must stay where it was created until its
        // destructor takes them away.
        h.openFile = [this](const QString &, const QString &, const QString &) { return open; };
        h.saveFile = [this](const QString &, const QString &, const QString &) { return save; };
        SetFileDialogHooks(h);
    }
    ~ScriptedFiles() { SetFileDialogHooks({}); }
};

// Saves the dialog's template to templ, has it filled and loads the filled sheet.
void roundTrip(TImportSheetDialog &d, const QString &folder, const QString &json)
{
    // A check that fails in this helper ends the helper, not the calling test, which then goes on
    // with whatever the dialog holds.
    ScriptedFiles files;
    // The name is appended without a separator, so folder has to end with one.
    files.save = folder + "template.xlsx";
    d.sbexcelClick();
    QVERIFY(QFile::exists(files.save));
    // The newest log row is picked by rowid. The price dialog takes the second branch as well: its
    // export is logged under the product format.
    QCOMPARE(QueryFirstValue("select FFunction || ':' || FMemo from piOperation order by rowid desc limit 1"),
             QStringLiteral("导出:") +
                 (d.objectName() == "frmImportCustomer" ? "商户导入的EXCEL格式" : "产品导入的EXCEL格式"));
    QVERIFY(fillWithOtherProgram(files.save, folder + "filled.xlsx", json));
    // Set after the save, so the dialog reads back the filled copy and not its own template.
    files.open = folder + "filled.xlsx";
    d.sbselectexcelClick();
    QCOMPARE(d.edexcelname->text(), files.open);
    QVERIFY(d.cbsheetname->count() == 1);
    d.btnImportToAdvGridClick();
    QVERIFY(d.btnImportToDataBase->isEnabled());
}

// A sheet of sheets/ (written by openpyxl) loaded into the dialog.
void loadSheet(TImportSheetDialog &d, const QString &name)
{
    // These hooks last until the function returns. They replace those of a ScriptedFiles still
    // alive in the caller, and the destructor then clears them for both.
    ScriptedFiles files;
    // NORIX_SOURCE_DIR must be set for the test run. Without it the path begins at /tests and the
    // next check fails.
    files.open = qEnvironmentVariable("NORIX_SOURCE_DIR") + "/tests/masterdata/sheets/" + name;
    QVERIFY(QFile::exists(files.open));
    d.sbselectexcelClick();
    d.btnImportToAdvGridClick();
}

} // namespace

// The three round trips and the heading tests drive TImportSheetDialog through the same steps:
// choose a file, load it into the grid, write it to the database. The subclass decides the
// columns, the checks and the target table.
class TestImportWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void productTemplateRoundTrip();
    void customerTemplateRoundTrip();
    void batchPriceRoundTrip();
    void sheetsReadByHeadings_data();
    void sheetsReadByHeadings();
    void importedProductsShownAtOnce();
    void xlsWorkbookAndTidying();
    void entriesInTheLists();
};

// Sends two rows through the whole circle of template, other program, grid and table. The first
// has all 37 columns filled, the second leaves most number columns blank to show what is stored
// for them.
void TestImportWindows::productTemplateRoundTrip()
{
    TestEnv env;
    Data().Exec("delete from piOperation");
    TfrmImportProduct d;
    d.l_ClassID = "1";
    d.l_ClassName = "默认分类";
    d.show();
    QCoreApplication::processEvents();
    QCOMPARE(d.windowTitle(), QString("导入产品资料"));
    QCOMPARE(d.pMODEL->text(), QString("  当前分类:默认分类"));
    QVERIFY(!d.btnImportToDataBase->isEnabled());
    SaveShot(&d, "import_product");

    // Every one of the 37 columns, texts, Chinese and numbers as a clerk types them.
    QStringList one, two;
    // The lists count from 0 and the columns from 1, so one[6] is column 7, the weight. Elements
    // are ready pieces of JSON: texts carry their quotes, numbers do not.
    for (int c = 1; c <= 37; ++c) {
        one << QStringLiteral("\"甲%1\"").arg(c);
        two << QStringLiteral("\"B%1\"").arg(c);
    }
    // The number columns (weight, stock limits, prices, pieces) as numbers.
    one[6] = "0.125";
    one[7] = "500";
    one[8] = "0";
    one[9] = "12.5";
    for (int i = 10; i <= 15; ++i)
        one[i] = QString::number(i + 10);
    one[36] = "3";
    // An empty text becomes None in the script and so an empty cell. Index 9, the factory price,
    // is left out of the list and gets 7.75 below.
    for (int i : {6, 7, 8, 10, 11, 12, 13, 14, 15, 36})
        two[i] = "\"\"";
    two[9] = "7.75";
    const QString json = "[[" + one.join(',') + "],[" + two.join(',') + "]]";
    roundTrip(d, env.folder(), json);
    // 将格式另存为EXCEL names the file it wrote.
    QVERIFY(env.messages.texts().contains("已导出到文件：" + QDir::toNativeSeparators(env.folder() + "template.xlsx")));
    // Sheet and grid columns agree: the fourth value was written to column E and shows in grid
    // column 4, with column 0 for sheet column A.
    QCOMPARE(d.advgrid->Grid().Cells(4, 0), QString("型号"));
    QCOMPARE(d.advgrid->Grid().Cells(4, 1), QString("甲4"));
    SaveShot(&d, "import_product_loaded");
    d.btnImportToDataBaseClick();
    QCOMPARE(env.messages.last(), QString("在产品分类【默认分类】下成功导入了【2】个规格。"));
    QVERIFY(!d.progress->isVisible());

    // The fields stand in the order of the template's columns, so index i of the result is column
    // i + 1. FClassID and FIndex follow at 37 and 38.
    const QString cols = "FBianma,FTiaoma,FName,FXinghao,FGuige,FUnit,FWeight,FMaxStock,FMinStock,FFactoryPrice,FCBPrice,"
                         "FSalePrice1,FSalePrice2,FSalePrice3,FSalePrice4,FSalePrice5,FMemo1,FMemo2,FMemo3,FMemo4,FMemo5,"
                         "FMemo6,FMemo7,FMemo8,FMemo9,FMemo10,FMemo11,FMemo12,FMemo13,FMemo14,FMemo15,FMemo16,FMemo17,"
                         "FMemo18,FMemo19,FMemo20,FJIANQTY";
    QSqlQuery q = Data().Exec("select " + cols + ",FClassID,FIndex from cqproduct order by FModelID");
    QVERIFY(q.next());
    QStringList got;
    for (int i = 0; i < 37; ++i)
        got << VariantToText(q.value(i));
    QStringList want;
    // Built like the first row but without the JSON quotes. The number columns are then
    // overwritten with the same figures, index 10 to 15 giving 20 to 25.
    for (int c = 1; c <= 37; ++c)
        want << QStringLiteral("甲%1").arg(c);
    want[6] = "0.125";
    want[7] = "500";
    want[8] = "0";
    want[9] = "12.5";
    for (int i = 10; i <= 15; ++i)
        want[i] = QString::number(i + 10);
    want[36] = "3";
    QCOMPARE(got, want);
    QCOMPARE(q.value(37).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(3).toString(), QString("B4"));
    QCOMPARE(q.value(35).toString(), QString("B36"));
    QCOMPARE(q.value(9).toString(), QString("7.75"));
    // A blank cell is stored by column: an empty text for the weight, -1 for both stock limits, 0
    // for the pieces. The 0 typed as a limit in the first row stays 0, so blank and zero remain
    // distinct.
    QCOMPARE(q.value(6).toString(), QString());
    QCOMPARE(q.value(7).toDouble(), -1.0);
    QCOMPARE(q.value(8).toDouble(), -1.0);
    QCOMPARE(q.value(36).toDouble(), 0.0);
    QVERIFY(!q.next());

    // The same sheet again: both rows are stored now, marked blue, nothing written.
    d.btnImportToDataBaseClick();
    QCOMPARE(env.messages.last(), QString("产品名称+规格有重复，请检查！"));
    QCOMPARE(QueryFirstValue("select count(*) from cqproduct"), QString("2"));
    SaveShot(&d, "import_product_refused");
}

// Imports one full row and one with just the required name and type.
void TestImportWindows::customerTemplateRoundTrip()
{
    TestEnv env;
    TfrmImportCustomer d;
    d.l_ClassID = "2";
    d.l_ClassName = "供应商";
    d.show();
    QCoreApplication::processEvents();
    // Row 1 of the format grid is the mark row. In the saved template it is sheet row 2, where the
    // script starts writing.
    QCOMPARE(d.exportgrid->Grid().Cells(7, 1), QString("必录项。取值:客户,供应商"));
    SaveShot(&d, "import_customer");
    // The mobile number is given as a number and has to be stored with all its digits, not in
    // exponent form.
    roundTrip(d, env.folder(),
              R"([["宏达电器","杭州路1号","0571-8888","0571-9999","王五",13900001111,"客户"],)"
              R"(["远东线缆","","","","","","供应商"]])");
    d.btnImportToDataBaseClick();
    QCOMPARE(env.messages.last(), QString("在商户分类【供应商】下成功导入了【2】个商户。"));
    // The class comes from the dialog and the type from the sheet: 宏达电器 is a 客户 in class 2.
    // FParentID<>0 leaves the classes out. Empty cells must be stored as empty texts, since one
    // NULL would drop the whole partner from group_concat.
    QCOMPARE(QueryFirstValue("select group_concat(FName||'|'||faddress||'|'||fphone||'|'||ffax||'|'||flinker||'|'||"
                             "flinkerphone||'|'||FTYPE||'|'||FParentID, ';') from (select * from picuslink where "
                             "FParentID<>0 order by FItemID)"),
             QString("宏达电器|杭州路1号|0571-8888|0571-9999|王五|13900001111|客户|2;远东线缆||||||供应商|2"));
}

// Updates stored products instead of adding new ones, so the rows it should find are inserted
// first.
void TestImportWindows::batchPriceRoundTrip()
{
    TestEnv env;
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FXinghao, FGuige, FSalePrice1) values (1, 1, 1, 'BV', '2.5', '1'),"
                    " (2, 2, 1, 'BV', '2.5', '1')"); // one model and specification in two classes: two products
    TfrmBatchProductPrice d;
    d.show();
    QCoreApplication::processEvents();
    // This dialog has neither the class label nor the button for deleting a column. Both pointers
    // are null, and code shared by the three dialogs must test them before use.
    QVERIFY(!d.pMODEL);
    QVERIFY(!d.sbdeletecol);
    QCOMPARE(d.btnImportToDataBase->text(), QString("批量更新"));
    SaveShot(&d, "batch_price");
    // Model and specification pick the products; the nine figures are four base prices and the
    // five sale prices. The query reads the first five and the last, hence 10.5 to 14 and then
    // 18.25.
    roundTrip(d, env.folder(), R"([["BV","2.5",10.5,11,12,13,14,15,16,17,18.25]])");
    d.btnImportToDataBaseClick();
    QCOMPARE(env.messages.last(), QString("批量更新成功完成！更新了【2】个物料的价格！")); // the products, not the rows
    QCOMPARE(QueryFirstValue("select group_concat(FFactoryPrice||'|'||FStockPrice||'|'||FProcurePrice||'|'||FCBPrice||'|'||"
                             "FSalePrice1||'|'||FSalePrice5, ';') from cqproduct"),
             QString("10.5|11|12|13|14|18.25;10.5|11|12|13|14|18.25"));
}

// Each row names a dialog, a sheet, the last message expected and a query with its result. Refused
// imports use count(*) and expect 0.
void TestImportWindows::sheetsReadByHeadings_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("query"); // what the import stored
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("goOn"); // the answer to the question on headings the format lacks
    // The inner select fixes the order of the rows before they are joined. The number columns come
    // out as the database renders them, so 500 reads 500.0.
    const QString products = "select group_concat(FBianma||'|'||FTiaoma||'|'||FName||'|'||FXinghao||'|'||FGuige||'|'||FUnit||'|'||"
                             "FWeight||'|'||FMaxStock||'|'||FMinStock||'|'||FFactoryPrice||'|'||FJIANQTY, ';') from "
                             "(select * from cqproduct order by FModelID)";
    QTest::newRow("template headings from column A, mark row")
        << "product" << "products_from_a.xlsx" << "在产品分类【默认分类】下成功导入了【3】个规格。" << products
        << "P-01|6901|电力电缆|YJV|3*4|米|0.25|500.0|0.0|12.5|0.0;P-02|6902|控制电缆|KVV|4*1.5|米||-1.0|-1.0|7|0.0;"
           "P-03|6903|橡套电缆|RVV|2*1|米||-1.0|-1.0||0.0" << false;
    // The answer Yes lets the import go on without the unknown column. Fields the sheet does not
    // fill come out as in the round trip: empty text, -1.0 or 0.0.
    QTest::newRow("title row, any order, unknown column, empty row")
        << "product" << "products_shuffled.xlsx" << "在产品分类【默认分类】下成功导入了【2】个规格。" << products
        << "||布电线|BV|2.5|||-1.0|-1.0||3.0;||软布电线|BVR|1.5|||-1.0|-1.0||0.0" << true;
    // The same sheet answered with No: the question itself is the last message and the table stays
    // empty.
    QTest::newRow("unknown column named, clerk stops")
        << "product" << "products_shuffled.xlsx"
        << "工作表中这些列的标题与导入格式中的标题都不一致，这些列不会导入：“说明”。\n"
           "继续将不导入这些列；要导入它们，请按下方导入格式改正标题后重新读入。是否继续？"
        << "select count(*) from cqproduct" << "0" << false;
    QTest::newRow("no specification heading")
        << "product" << "products_no_spec.xlsx"
        << "工作表缺少必需的列标题“规格”，没有导入任何数据。\n请在工作表的标题行写明各列的标题，与下方导入格式中的标题一致。"
        << "select count(*) from cqproduct" << "0" << false;
    QTest::newRow("customers in any order, mark row")
        << "customer" << "customers_any_order.xlsx" << "在商户分类【默认分类】下成功导入了【2】个商户。"
        << "select group_concat(FName||'|'||FTYPE||'|'||flinker||'|'||fphone, ';') from (select * from picuslink where "
           "FParentID=1 order by FItemID)"
        << "宏达电器|客户|王五|0571-8888;远东线缆|供应商||" << false;
    // The sale price 1 is seeded with 1 by the test body and is still 1 afterwards, next to the
    // new 10.5 and 22.
    QTest::newRow("prices in any order")
        << "price" << "prices_any_order.xlsx" << "批量更新成功完成！更新了【1】个物料的价格！"
        << "select FFactoryPrice||'|'||FSalePrice1||'|'||FSalePrice2 from cqproduct" << "10.5|1|22" << false;
}

// One body serves the three dialogs through their base class. The dialog is declared after env, so
// it is destroyed first.
void TestImportWindows::sheetsReadByHeadings()
{
    QFETCH(QString, dialog);
    QFETCH(QString, sheet);
    QFETCH(QString, message);
    QFETCH(QString, query);
    QFETCH(QString, stored);
    QFETCH(bool, goOn);
    TestEnv env;
    // The answer has to be in place before the sheet is loaded, which is when the question can
    // come up.
    env.messages.answers = {goOn};
    std::unique_ptr<TImportSheetDialog> d;
    if (dialog == "product") {
        d = std::make_unique<TfrmImportProduct>();
    } else if (dialog == "customer") {
        // Takes away the stored partners but keeps the classes, so that the query finds just the
        // imported ones under class 1.
        Data().Exec("delete from picuslink where FParentID<>0");
        d = std::make_unique<TfrmImportCustomer>();
    } else {
        Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FXinghao, FGuige, FSalePrice1) values (1, 1, 1, 'BV', '2.5', '1')");
        d = std::make_unique<TfrmBatchProductPrice>();
    }
    d->l_ClassID = "1";
    d->l_ClassName = "默认分类";
    d->show();
    QCoreApplication::processEvents();
    loadSheet(*d, sheet);
    // The button stays disabled when the sheet was refused or the clerk said No. The message of
    // the loading step is then the last one.
    if (d->btnImportToDataBase->isEnabled())
        d->btnImportToDataBaseClick();
    QCOMPARE(env.messages.last(), message);
    QCOMPARE(QueryFirstValue(query), stored);
}

// The product list behind the import dialog shows the new products as soon as they are stored.
void TestImportWindows::importedProductsShownAtOnce()
{
    TestEnv env;
    ScriptedDialogs dialogs;
    TfrmProduct w;
    w.resize(1100, 600);
    w.show();
    QCoreApplication::processEvents();
    // A class is selected first, as the products are filed under it and the list shows it.
    w.tree->setCurrentItem(w.tree->topLevelItem(0));
    QCoreApplication::processEvents();
    QStringList listed;
    dialogs.script = [&](QDialog *dialog) {
        auto *d = qobject_cast<TImportSheetDialog *>(dialog);
        if (!d)
            return int(QDialog::Rejected);
        loadSheet(*d, "products_from_a.xlsx");
        d->btnImportToDataBaseClick();
        // Read while the dialog is still open, inside sbImportClick(). A list refreshed only after
        // the dialog had closed would not yet hold the products.
        listed = Column(w.advgrid, "FXinghao");
        return int(QDialog::Accepted);
    };
    w.sbImportClick();
    QCOMPARE(listed, (QStringList{"YJV", "KVV", "RVV"}));
}

// One dialog goes through the whole sequence, so the grid and the sheet list carry over from step
// to step.
void TestImportWindows::xlsWorkbookAndTidying()
{
    TestEnv env;
    const QString file = env.folder() + "partners.xls";
    const QVariant none;
    // The first cell of each row belongs to the leading column, which the grid shows as column 0;
    // the name therefore lands in column 1.
    XlsSheet sheet{"商户", {{none, "商户名称", "商户地址", "商户电话", "商户传真", "联系人", "联系人电话", "商户类型"},
                           {1.0, "甲", "路", 12345.0, none, none, none, "客户"},
                           {2.0, "乙", none, none, none, none, none, "客户"},
                           {3.0, "丙", none, none, none, none, none, "供应商"}}};
    QVERIFY(WriteXlsWorkbook(file, {XlsSheet{"空", {{"x"}}}, sheet}));
    TfrmImportCustomer d;
    d.l_ClassID = "1";
    d.l_ClassName = "客户";
    d.show();
    QCoreApplication::processEvents();
    ScriptedFiles files;

    // Nothing chosen: the message, then the file choice (cancelled here).
    d.btnImportToAdvGridClick();
    // files.open is still empty, so the file choice that follows the message ends without a file.
    QCOMPARE(env.messages.last(), QString("请先选择一个含有符合要求的商户信息的EXCEL文件。"));

    files.open = file;
    d.edexcelname->setText("");
    d.sbselectexcelClick();
    QVERIFY2(d.cbsheetname->count() == 2, qPrintable(env.messages.last()));
    QCOMPARE(d.cbsheetname->currentText(), QString("空"));
    // The first sheet is preselected and holds a single cell, so the one with the partners has to
    // be chosen before loading.
    d.cbsheetname->setCurrentIndex(1);
    d.btnImportToAdvGridClick();
    TStringGridPlus &g = d.advgrid->Grid();
    QCOMPARE(g.Cells(1, 0), QString("商户名称"));
    // The phone is stored as the number 12345.0 and must be read without a decimal part.
    QCOMPARE(g.Cells(3, 1), QString("12345"));
    QCOMPARE(g.DataRowCount(), 3);

    // Rows 2 and 3 removed; then every row: one empty row is left.
    d.advgrid->SelectRows(2, 3);
    d.sbdeleterowClick();
    QCOMPARE(g.DataRowCount(), 1);
    QCOMPARE(g.Cells(1, 1), QString("甲"));
    d.advgrid->SelectRows(1, 1);
    d.sbdeleterowClick();
    QCOMPARE(g.DataRowCount(), 1);
    QCOMPARE(g.RowTexts(1).join(""), QString());

    // A sheet without the leading column: deleting one column would shift it; the headings stay.
    g.SetColCount(9);
    g.SetCells(1, 1, "多余");
    g.SetCells(2, 1, "丁");
    g.SetCells(8, 1, "客户");
    d.advgrid->clearSelection();
    // The column to delete is that of the current cell, and the earlier row selection is cleared
    // beforehand.
    d.advgrid->SetCurrentCell(1, 1);
    d.sbdeletecolClick();
    QCOMPARE(g.Cells(1, 0), QString("商户名称"));
    QCOMPARE(g.Cells(1, 1), QString("丁"));
    QCOMPARE(g.Cells(7, 1), QString("客户"));

    // A file that is not a workbook: the reader's reason is shown, no sheet listed.
    QFile junk(env.folder() + "junk.xls");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    // Closing writes the buffered text out before the dialog opens the file.
    junk.close();
    files.open = junk.fileName();
    d.sbselectexcelClick();
    // The two sheets of the workbook loaded before are gone from the list as well.
    QCOMPARE(d.cbsheetname->count(), 0);
    QVERIFY(env.messages.last().startsWith("文件读取失败："));
}

// Opens the dialogs from their two windows without a script, so they are merely recorded. The
// recorder is declared outside the blocks and collects the titles from both.
void TestImportWindows::entriesInTheLists()
{
    TestEnv env;
    Data().Exec("delete from piOperation");
    ScriptedDialogs dialogs;
    {
        TfrmProduct w;
        w.resize(1100, 600);
        w.show();
        QCoreApplication::processEvents();
        QCOMPARE(w.sbImport->text(), QString("批量导入 -  物料资料"));
        QCOMPARE(w.sbImport->toolTip(), QString("批量导入产品资料"));
        QCOMPARE(w.nbatchprice->text(), QString("批量更新价格"));
        w.tree->setCurrentItem(w.tree->topLevelItem(0));
        w.sbImportClick();
        w.nbatchprice->trigger();
        SaveShot(&w, "product_library_import_button");
    }
    {
        TfrmCustomer w;
        w.resize(1100, 600);
        w.show();
        QCoreApplication::processEvents();
        QCOMPARE(w.sbImport->text(), QString("批量导入 - 商户资料"));
        w.sbImportClick();
        SaveShot(&w, "customer_list_import_button");
    }
    QCOMPARE(dialogs.shown, (QStringList{"导入产品资料", "批量更新物料价格", "导入商户资料"}));
    // The commands are logged although nothing was imported.
    QCOMPARE(QueryFirstValue("select group_concat(FModule || ':' || FFunction, ' ') from piOperation"),
             QString("物料库:批量导入物料资料 物料库:批量更新物料价格 商户资料:批量导入商户资料"));

    // A clerk without the right is refused.
    SignInAsClerk({});
    TfrmCustomer w;
    w.show();
    QCoreApplication::processEvents();
    w.sbImportClick();
    QCOMPARE(env.messages.last(), QString("您没有权限进行此操作！请咨询系统管理员。"));
    // Still the three dialogs from above: the refusal comes before a dialog is made.
    QCOMPARE(dialogs.shown.size(), 3);
}

QTEST_MAIN(TestImportWindows)
#include "tst_importwindows.moc"
