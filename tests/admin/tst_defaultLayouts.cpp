// Default list layouts, delivery-note header texts and audit permissions.
#include "TestEnv.h"
#include "admin/core/adminDefaultLayouts.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "../core/dumpDatabase.h"
#include <QtTest>

using namespace norix;

namespace {

// Each record comes back as one string with its values in single quotes and joined by a bar,
// numbers included, so the expected texts below write a width of 90 as '90'.
QStringList Rows(const QString &sql, const SqlArgs &args = {}) { return test::DumpRows(sql, args); }

// A layout row: field, caption, default caption, width, FColID, findex and the table defaults
// of the columns the routines leave alone.
const QString kRowSql = QStringLiteral(
    "select ffieldname, fshowname, FStr1, fwidth, FColID, findex, fhide, fsethide, FIsSave, FReadOnly, falign,"
    " FEDITORTYPE, FNULL from picxGridsetting where ftablename=? and FColID=?");
// These seven values stand for fhide through FNULL, in the order kRowSql selects them. The leading
// bar lets the text be appended directly to the six values a data row builds, so a column added to
// or moved in the query needs the same change here.
const QString kDefaults = QStringLiteral("|'0'|'0'|'0'|'-1'|'-1'|''|'0'");

} // namespace

// Every check reads the layout and permission tables directly through SQL, without opening a list
// window. The plain checks call no layout routine themselves: the rows are expected to be there
// once the environment has been built. Only the last two tests change the data and run routines
// again.
class TestDefaultLayouts : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    // Qt Test calls this before each test function and also before each data row, so edits,
    // deletions and the trigger made by one test cannot reach the next. The matching cleanup
    // destroys the old environment before a new one is constructed.
    void init() { env = std::make_unique<test::TestEnv>(); }
    void cleanup() { env.reset(); }

    // The samples mix columns with a width and columns of width 0, and several sit at the last
    // position of their layout, such as 66 of the delivery list or 11 of the second return list.
    void rowsAsWritten_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("row");
        // The caption fills two places because caption and default caption start out equal, and
        // the position fills both FColID and findex. The two texts are replaced in one call, then
        // width takes %3 and pos takes %4. The delivery date becomes
        // 'Fdate'|'送货日期'|'送货日期'|'90'|'4'|'4'.
        auto row = [](const char *field, const char *caption, int width, int pos) {
            return QStringLiteral("'%1'|'%2'|'%2'|'%3'|'%4'|'%4'")
                .arg(QString::fromUtf8(field), QString::fromUtf8(caption))
                .arg(width)
                .arg(pos);
        };
        // A column that starts out of view has width 0, while its fhide is still expected to be
        // '0' through kDefaults.
        QTest::newRow("delivery id") << "销售查单-送货单" << 1 << row("FInterID", "ID", 0, 1);
        QTest::newRow("delivery date") << "销售查单-送货单" << 4 << row("Fdate", "送货日期", 90, 4);
        QTest::newRow("delivery time") << "销售查单-送货单" << 32 << row("fzhidantime", "制单时间", 140, 32);
        QTest::newRow("delivery memo 2") << "销售查单-送货单" << 33 << row("fmemo2", "单据备注2", 0, 33);
        QTest::newRow("delivery warehouse") << "销售查单-送货单" << 66 << row("FSTOCK", "仓库", 0, 66);
        QTest::newRow("delivery2 memo") << "销售查单-送货单2" << 24 << row("fmemo", "单据备注", 64, 24);
        QTest::newRow("delivery2 code") << "销售查单-送货单2" << 34 << row("fcsbianma", "客户编号", 0, 34);
        QTest::newRow("return colour") << "销售查单-退货单" << 9 << row("fcolor", "颜色", 0, 9);
        QTest::newRow("return memo") << "销售查单-退货单" << 19 << row("fmemo", "单据备注", 64, 19);
        QTest::newRow("return customer code") << "销售查单-退货单" << 22 << row("FCSBIANMA", "客户编码", 0, 22);
        QTest::newRow("return2 memo") << "销售查单-退货单2" << 11 << row("fmemo", "单据备注", 64, 11);
        QTest::newRow("order pieces") << "销售查单-订单" << 20 << row("FJIANQTY", "件数", 0, 20);
        QTest::newRow("order delivered") << "销售查单-订单" << 21 << row("FOUTQTY", "已送货数量", 0, 21);
        QTest::newRow("order memo 5") << "销售查单-订单" << 27 << row("FDescription5", "表格备注5", 0, 27);
        QTest::newRow("order2 open") << "销售查单-订单2" << 13 << row("FNOOUTQTY", "未送货数量", 0, 13);
        QTest::newRow("product out use") << "仓存查单-产品出仓单" << 7 << row("fuse", "用途", 64, 7);
        QTest::newRow("product in pack") << "仓存查单-产品进仓单" << 12 << row("fpack", "包装", 0, 12);
        QTest::newRow("material out place") << "仓存查单-材料出库单" << 18 << row("FStockPlace", "仓位", 64, 18);
        QTest::newRow("material in code") << "仓存查单-材料进库单" << 24 << row("FBIANMA", "产品编码", 0, 24);
        QTest::newRow("material in2 handler") << "仓存查单-材料进库单2" << 11 << row("fjingshou", "经手人", 64, 11);
        QTest::newRow("purchase supplier") << "采购查单-采购入库单" << 5 << row("fcs", "供方名称", 210, 5);
        QTest::newRow("purchase return pieces") << "采购查单-采购退货单" << 21 << row("FJIANQTY", "件数", 0, 21);
        QTest::newRow("purchase return2 weight") << "采购查单-采购退货单2" << 8 << row("fweight", "重量", 64, 8);
        QTest::newRow("statement number") << "销售对账单" << 2 << row("fbillno", "系统单号", 140, 2);
        QTest::newRow("statement kind") << "销售对账单" << 14 << row("fsalesyle", "送/退", 64, 14);
        QTest::newRow("statement contact") << "销售对账单" << 58 << row("fcslinker", "客户联系人", 0, 58);
        QTest::newRow("statement type") << "销售对账单" << 59 << row("ftype", "BILLTYPE", 0, 59);
        QTest::newRow("statement print time") << "销售对账单" << 66 << row("fdayintime", "打印时间", 0, 66);
    }
    void rowsAsWritten()
    {
        QFETCH(QString, layout);
        QFETCH(int, pos);
        QFETCH(QString, row);
        // The expected list holds exactly one string, so a missing row and a second row at the
        // same position both fail, just as a wrong value does.
        QCOMPARE(Rows(kRowSql, {layout, pos}), QStringList{row + kDefaults});
    }

    // The column "rows" is the size of the whole layout and "shown" the part with a width above 0.
    // The delivery list has 66 rows and 31 shown, which leaves 35 at width 0.
    void rowCounts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::newRow("header") << "送货单表头文字" << 24 << 24;
        QTest::newRow("delivery") << "销售查单-送货单" << 66 << 31;
        QTest::newRow("delivery2") << "销售查单-送货单2" << 39 << 23;
        QTest::newRow("return") << "销售查单-退货单" << 22 << 16;
        QTest::newRow("return2") << "销售查单-退货单2" << 11 << 10;
        QTest::newRow("order") << "销售查单-订单" << 27 << 16;
        QTest::newRow("order2") << "销售查单-订单2" << 14 << 10;
        // The four stock lists share one pair of counts, and their variants with "2" appended
        // share another. The joined tag is a temporary that lives until the end of the statement,
        // which is long enough because newRow keeps its own copy.
        for (const char *k : {"仓存查单-产品出仓单", "仓存查单-产品进仓单", "仓存查单-材料出库单", "仓存查单-材料进库单"}) {
            QTest::newRow(k) << QString::fromUtf8(k) << 25 << 20;
            QTest::newRow((QByteArray(k) + "2").constData()) << QString::fromUtf8(k) + "2" << 13 << 12;
        }
        for (const char *k : {"采购查单-采购入库单", "采购查单-采购退货单"}) {
            QTest::newRow(k) << QString::fromUtf8(k) << 21 << 18;
            QTest::newRow((QByteArray(k) + "2").constData()) << QString::fromUtf8(k) + "2" << 13 << 12;
        }
        QTest::newRow("statement") << "销售对账单" << 66 << 31;
    }
    void rowCounts()
    {
        QFETCH(QString, layout);
        QFETCH(int, rows);
        QFETCH(int, shown);
        // The total alone would not notice a duplicate that hides a gap. With 11 rows, two at
        // position 7 and none at 8, this count still gives 11, but the distinct count that follows
        // gives 10. Only both together prove that the positions run from 1 to n without a repeat.
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"), QStringLiteral("where ftablename=?"),
                           {layout}),
                 rows);
        // Positions 1..n, each once; header labels carry no field and keep the default width.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct FColID) from picxGridsetting where ftablename=?"
                                                " and FColID between 1 and ?"),
                                 {layout, rows}),
                 QString::number(rows));
        // Width alone decides here and fhide is not consulted. For the header texts all 24 rows
        // must pass, since labels have a width too.
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"),
                           QStringLiteral("where ftablename=? and fwidth>0"), {layout}),
                 shown);
    }

    void headerTexts()
    {
        QCOMPARE(Rows(QStringLiteral("select FColID, ffieldname, fshowname, FStr1 from picxGridsetting"
                                     " where ftablename='送货单表头文字' and FColID in (1, 5, 20, 24) order by FColID")),
                 (QStringList{"'1'|''|'送货单号:'|'送货单号:'", "'5'|''|'联系人:'|'联系人:'", "'20'|''|'车牌:'|'车牌:'",
                              "'24'|''|'备注4:'|'备注4:'"}));
    }

    // Audit permissions are picked by the last two digits of their id, and the digits before them
    // are the module: 110230 belongs to module 1102. The list must match completely, so a new
    // permission whose id ends in 30 has to be added here in id order.
    void auditPermissions()
    {
        QCOMPARE(Rows(QStringLiteral("select FPerssionID, FModuleID, FName, FIndex from cq_ModulePermission"
                                     " where FPerssionID % 100 = 30 order by FPerssionID")),
                 (QStringList{
                     "'110130'|'1101'|'销售订单-审核'|'8'", "'110230'|'1102'|'销售送货-审核'|'11'",
                     "'110330'|'1103'|'销售退货-审核'|'8'", "'110430'|'1104'|'销售收款-审核'|'8'",
                     "'120230'|'1202'|'采购入库-审核'|'8'", "'120330'|'1203'|'采购退货-审核'|'7'",
                     "'120430'|'1204'|'采购付款-审核'|'7'", "'130030'|'1300'|'产品进仓-审核'|'7'",
                     "'130130'|'1301'|'产品出仓-审核'|'7'", "'130230'|'1302'|'材料进库-审核'|'7'",
                     "'130330'|'1303'|'材料出库-审核'|'7'", "'160030'|'1600'|'收入单-审核'|'7'",
                     "'160130'|'1601'|'支出单-审核'|'7'",
                 }));
    }

    // Edits shipped rows the way a user could, runs the steps again, and expects edited rows to
    // stay as they are while deleted ones return with their default values.
    void userChangesSurvive()
    {
        TfrmData &d = Data();
        const QString key = QStringLiteral("销售查单-退货单2");
        // Renamed, widened and moved; hidden; deleted, with another row moved onto its place.
        d.Exec(QStringLiteral("update picxGridsetting set fshowname='客户', fwidth=120, findex=9 where ftablename=? and FColID=5"), {key});
        d.Exec(QStringLiteral("update picxGridsetting set fhide=1 where ftablename=? and FColID=6"), {key});
        // The deletion has to come before the move in the next statement. In the other order two
        // rows would stand at position 7 and both would be deleted.
        d.Exec(QStringLiteral("delete from picxGridsetting where ftablename=? and FColID=7"), {key});
        d.Exec(QStringLiteral("update picxGridsetting set FColID=7, findex=7 where ftablename=? and FColID=8"), {key});
        // A header label with a text of its own, and a missing one.
        d.Exec(QStringLiteral("update picxGridsetting set fshowname='单号:' where ftablename='送货单表头文字' and FColID=1"));
        d.Exec(QStringLiteral("delete from picxGridsetting where ftablename='送货单表头文字' and FColID=2"));
        // An audit permission under another name and order; a user's grant.
        d.Exec(QStringLiteral("update cq_ModulePermission set FName='审核送货单', FIndex=1 where FPerssionID=110230"));
        d.Exec(QStringLiteral("delete from cq_ModulePermission where FPerssionID=160130"));
        d.Exec(QStringLiteral("insert into cq_UserPermission values (2, 110230)"));

        // This is a repeated run over data that already holds the layouts, so what it adds should
        // be just the rows removed above.
        RunDefaultLayoutSteps();

        // Two rows share position 7, so FItemID settles their order: the moved row is older and
        // comes first, the restored one follows. Its return shows that an occupied position does
        // not count as the row being present. Nothing is listed for position 8, which the move
        // left empty.
        QCOMPARE(Rows(QStringLiteral("select FColID, ffieldname, fshowname, fwidth, findex, fhide from picxGridsetting"
                                     " where ftablename=? and FColID between 5 and 8 order by FColID, FItemID"),
                      {key}),
                 (QStringList{"'5'|'fcs'|'客户'|'120'|'9'|'0'", "'6'|'fqty'|'数量'|'64'|'6'|'1'",
                              "'7'|'fzhidan'|'制单人'|'64'|'7'|'0'",
                              // the deleted row is back at its own place, beside the moved one
                              "'7'|'famount'|'金额'|'100'|'7'|'0'"}));
        // One row was deleted and one came back, so the total is 11 again. A renamed or moved row
        // that was inserted a second time would raise it.
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"), QStringLiteral("where ftablename=?"), {key}),
                 11);
        // The edited label keeps its own text in fshowname while FStr1 still holds the default.
        QCOMPARE(Rows(QStringLiteral("select FColID, fshowname, FStr1 from picxGridsetting where ftablename='送货单表头文字'"
                                     " and FColID<=2 order by FColID")),
                 (QStringList{"'1'|'单号:'|'送货单号:'", "'2'|'客户名称:'|'客户名称:'"}));
        QCOMPARE(Rows(QStringLiteral("select FPerssionID, FName, FIndex from cq_ModulePermission where FPerssionID in (110230, 160130)")),
                 (QStringList{"'110230'|'审核送货单'|'1'", "'160130'|'支出单-审核'|'7'"}));
        // The whole table is read, so the grant must survive and the steps must add no grants of
        // their own.
        QCOMPARE(Rows(QStringLiteral("select * from cq_UserPermission")), QStringList{"'2'|'110230'"});
    }

    // The layout is emptied first so that the routine has rows to insert. The trigger refuses only
    // fmemo, which belongs at position 11, the last one, so rows written in position order would
    // have ten inserts behind them when the error comes.
    void failingRoutineWritesNothing()
    {
        Data().Exec(QStringLiteral("delete from picxGridsetting where ftablename='销售查单-退货单2'"));
        Data().Exec(QStringLiteral("create trigger refuse before insert on picxGridsetting when new.ffieldname='fmemo'"
                                   " begin select raise(abort, 'refused'); end"));
        QVERIFY_THROWS_EXCEPTION(DbError, UpgradeGridSettingSaleReturnQuery2());
        // In SQLite, raise(abort) undoes just the statement that fired the trigger. Rows inserted
        // by earlier statements would still be counted here unless the routine withdrew them as
        // well.
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"),
                           QStringLiteral("where ftablename='销售查单-退货单2'")),
                 0);
        // With the trigger gone the same call must succeed and write all 11 rows, which also shows
        // that the failed run left nothing behind that blocks a later one.
        Data().Exec(QStringLiteral("drop trigger refuse"));
        UpgradeGridSettingSaleReturnQuery2();
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"),
                           QStringLiteral("where ftablename='销售查单-退货单2'")),
                 11);
    }
};

// The guiless main creates a QCoreApplication, which is enough because no widget is used. The moc
// include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDefaultLayouts)
#include "tst_defaultLayouts.moc"
