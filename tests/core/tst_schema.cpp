// The configuration and access tables of a new database and their base rows.
#include "TestEnv.h"
#include "admin/core/adminDefaultLayouts.h"
#include "core/Password.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniUpgrade.h"
#include "dumpDatabase.h"
#include <QRegularExpression>
#include <QtTest>

using namespace norix;

namespace {

// Gives one string per row, each cell in single quotes and cells joined by a bar, as in
// '10'|'x'|'1'. The expected strings in all the tests below rely on this form, so the order of the
// selected columns matters as much as the values.
QStringList Rows(const QString &sql, const SqlArgs &args = {}) { return test::DumpRows(sql, args); }

QStringList ColumnsOf(const QString &table)
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(table));
    while (q.next())
        out << q.value(1).toString().toUpper();
    return out;
}

// The tables whose cells seededCellsAreNeverNull walks, column by column. A table not listed here
// escapes that check.
const char *const kCoreTables[] = {"pisysparameter", "picxGridsetting", "cqStockBillType", "cqprintpara",
                                   "cqcompanyinfo", "cq_doc_template", "cq_doc_photo", "cqfriendhint",
                                   "cq_user", "cq_UserPermission", "cq_Module", "cq_ModulePermission",
                                   "piOperation", "cqBillIdMark", "cqBillIdStamp"};

} // namespace

// Checks a newly created database against literal expected rows. Each private slot is a test, and
// a slot ending in _data supplies the rows for the test of the same name. Because init and cleanup
// run around every test and every data row, tests may insert and delete freely without affecting
// each other.
class TestSchema : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init() { env = std::make_unique<test::TestEnv>(); }
    // Destroys the environment before the next init. If it were left alive, make_unique would
    // build the new one while the old still existed, since the assignment frees the old object
    // last.
    void cleanup() { env.reset(); }

    // Both routines must be repeatable: a full dump taken right after creation has to equal the
    // dump after two rounds. The second round matters because there the upgrade meets a database
    // the layout steps have already passed over.
    void upgradeAndSeedsAgainChangeNothing()
    {
        const QStringList created = test::DumpDatabase();
        UpgradeDatabase();
        RunDefaultLayoutSteps();
        UpgradeDatabase();
        RunDefaultLayoutSteps();
        QCOMPARE(test::DumpDatabase(), created);
    }

    // Works in three steps: snapshot the three tables, delete the rows those routines own while
    // checking how many went, then run the routines and compare with the snapshots. The counts in
    // the middle prove that the deletes really hit something; otherwise the final comparison could
    // pass with nothing having been restored.
    void upgradeAndSeedRowsComeBackAsShipped()
    {
        // Without the rows the upgrade and the administration seeds own, those routines give
        // the database back exactly as created (row ids of layouts aside).
        const QString gridSql = QStringLiteral("select ftablename, ffieldname, fshowname, FStr1, FStr2, FStr3, FStr4, FStr5,"
                                               " fwidth, findex, FCOLID, ftype, falign, FIsSave, FReadOnly, FCalc, FHint,"
                                               " FEDITORTYPE, FNULL, fhide, fsethide, FFONTSIZE, FFONTSTYLE, FFONTNAME,"
                                               " FFONTCOLOR from picxGridsetting order by ftablename, FCOLID, ffieldname");
        // Here every column is compared, ids included, so parameters must come back under their
        // old fitemid. The layout query instead names its columns and leaves FItemID out.
        const QString paramSql = QStringLiteral("select * from pisysparameter order by fitemid");
        const QString permSql = QStringLiteral("select * from cq_ModulePermission order by FPerssionID");
        const QStringList grid = Rows(gridSql), params = Rows(paramSql), perms = Rows(permSql);

        // The base parameters have ids 1 to 59 and the upgrade's lie above 100, so this removes
        // only the latter: 73 rows become 59.
        Data().Exec(QStringLiteral("delete from pisysparameter where fitemid>100"));
        // In LIKE the underscore stands for exactly one character, so 'FLinkProperty_' matches
        // FLinkProperty1 but not FLinkProperty10. The condition on fwidth limits the delete to
        // columns of zero width; a wider column of the same name stays.
        Data().Exec(QStringLiteral("delete from picxGridsetting where fwidth=0 and ftablename in"
                                   " ('cqsalebill','cqorderbill','cqstockbill','cqstockbillYCL','cqcgbill')"
                                   " and (ffieldname='FJIANQTY' or (ftablename in ('cqsalebill','cqorderbill','cqstockbill')"
                                   " and ffieldname like 'FLinkProperty_')"
                                   " or (ftablename in ('cqorderbill','cqstockbill') and ffieldname like 'FDescription_'))"));
        QCOMPARE(CountRows(QStringLiteral("pisysparameter"), QStringLiteral("fitemid")), 59);
        Data().Exec(QStringLiteral("delete from picxGridsetting where ftablename like '%查单-%' or ftablename in"
                                   " ('销售对账单','送货单表头文字')"));
        // The last two digits of a permission id are its action, so % 100=30 picks action 30 of
        // every module, such as 160130. The id 110420 ends in 20 and has to be named separately.
        Data().Exec(QStringLiteral("delete from cq_ModulePermission where FPerssionID=110420 or FPerssionID % 100=30"));
        // The two layout deletes together must remove 517 rows. Adding or dropping a layout column
        // that either of them matches changes this number.
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID")), grid.size() - 489 - 28);
        // The 14 are 110420 and 13 permissions with action 30.
        QCOMPARE(CountRows(QStringLiteral("cq_ModulePermission"), QStringLiteral("FPerssionID")), perms.size() - 14);

        // Same order as in the repeat test: the upgrade first, then the layout steps.
        UpgradeDatabase();
        RunDefaultLayoutSteps();
        QCOMPARE(Rows(paramSql), params);
        QCOMPARE(Rows(permSql), perms);
        QCOMPARE(Rows(gridSql), grid);
    }

    // Each expected row follows the select list in billKinds: name, caption, prefix, description,
    // numbering query, table, id column, hidden flag and order number.
    void billKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("row");
        // The type id of the kind and the ftype stored in its table are separate numbers: kind 103
        // looks for ftype=1 in cqsalebill. For material out both happen to be 12.
        QTest::newRow("delivery note") << 103
                                       << "'销售(送货)单'|'销售(送货)单'|'XS-'|''|'select max(FInterID) from cqsalebill where ftype=1'"
                                          "|'cqsalebill'|'FInterID'|'0'|'1'";
        // The condition 1=1 holds for every row. It is there so that a further " and ..." can be
        // appended to this query just as to the others.
        QTest::newRow("order") << 102
                               << "'销售订单'|'销售订单'|'DD-'|''|'select max(FInterID) from cqorderbill where 1=1'"
                                  "|'cqorderbill'|'FInterID'|'0'|'3'";
        QTest::newRow("material out") << 12
                                      << "'材料出库单'|'材料出库单'|'CK-'|''|'select max(FInterID) from cqstockbill where ftype=12'"
                                         "|'cqstockbill'|'FInterID'|'0'|'8'";
        QTest::newRow("payment") << 113
                                 << "'采购付款单'|'采购付款单'|'FK-'|''|'select max(FInterID) from cqcgfukuan where ftype=1'"
                                    "|'cqcgfukuan'|'FInterID'|'0'|'11'";
        // This table's id column is FItemID, not FInterID, so both the query and the stored field
        // name differ from the bill tables.
        QTest::newRow("expense") << 151
                                 << "'支出单'|'支出单'|'ZC-'|''|'select max(FItemID) from piperfinance where ftype=2'"
                                    "|'piperfinance'|'FItemID'|'0'|'13'";
        // With 1=0 the query finds no row, whatever is appended with "and", so its maximum is
        // always null even though cqsalebill holds bills.
        QTest::newRow("statement") << 1001
                                   << "'销售对账单'|'销售对账单'|'DZ-'|''|'select max(FInterID) from cqsalebill where 1=0'"
                                      "|'cqsalebill'|'FInterID'|'0'|'14'";
    }
    void billKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, row);
        // The comparison is with a list of one, so a kind that is absent or stored twice fails as
        // well as one with a wrong value.
        QCOMPARE(Rows(QStringLiteral("select FName, FCaptionName, FPrefix, FDescription, FBillNoSQL, FTableName,"
                                     " FInterIDFieldByName, FHide, FIndex from cqStockBillType where FTypeID=?"),
                      {kind}),
                 QStringList{row});
    }

    // Covers the rules across all kinds, where billKinds looks at single ones: 14 kinds, no prefix
    // or caption used twice, and a numbering query that can be extended and run.
    void billKindsShareNumberSpaces()
    {
        QCOMPARE(CountRows(QStringLiteral("cqStockBillType"), QStringLiteral("FTypeID")), 14);
        // Kinds sharing a table keep distinct prefixes, and captions are distinct.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct FPrefix) from cqStockBillType")), QStringLiteral("14"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct FCaptionName) from cqStockBillType")),
                 QStringLiteral("14"));
        // Each numbering query takes the appended condition and finds only its own kind's bills.
        QVERIFY(ColumnsOf(QStringLiteral("cqstockbill")).contains(QStringLiteral("FBILLNO")));
        // Two bills of type 1 with ids 1 and 3, and one each of types 2 and 11. The highest id, 4,
        // belongs to another type, so a plain maximum over the table would not give 3.
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno) values"
                                   " (1, 1, 1, 'JC-001'), (2, 1, 2, 'CC-001'), (3, 1, 1, 'JC-002'), (4, 1, 11, 'JK-001')"));
        const QString sql = LookupField(QStringLiteral("cqStockBillType"), QStringLiteral("FBillNoSQL"),
                                        QStringLiteral("where FTypeID=1"));
        // The stored query already has a where clause, so the extra condition starts with "and".
        // JC-001 and JC-002 match, with ids 1 and 3, and the larger is returned.
        QCOMPARE(QueryFirstValue(sql + QStringLiteral(" and FBillNo like 'JC-%'")), QStringLiteral("3"));
        // Neither JC number starts with JC-2. An aggregate over no rows still returns one row
        // holding null, which is read here as an empty string.
        QCOMPARE(QueryFirstValue(sql + QStringLiteral(" and FBillNo like 'JC-2%'")), QString());
    }

    void accessRows()
    {
        // The administrator's empty password in today's stored form, never a digest of the
        // older kind.
        QCOMPARE(Rows(QStringLiteral("select FUserID, FUsreCode, FUserName, FValid, FIfAdmin, FDescription from cq_user")),
                 QStringList{"'1'|''|'admin'|'1'|'1'|'系统管理员'"});
        // Needs no where clause, since the comparison above has just shown that there is a single
        // user.
        const QString stored = QueryFirstValue(QStringLiteral("select FPassword from cq_user"));
        // Checked by matching rather than by comparing text, so the test doesn't depend on how the
        // stored form looks. Current, as opposed to any other successful match, is what shows that
        // the form is today's.
        QCOMPARE(MatchPassword(QString(), stored), PasswordMatch::Current);
        QCOMPARE(MatchPassword(QStringLiteral("x"), stored), PasswordMatch::None);
        QCOMPARE(CountRows(QStringLiteral("cq_UserPermission"), QStringLiteral("FUserID")), 0);

        // Groups in the main window's order, modules numbered within their group.
        QCOMPARE(Rows(QStringLiteral("select FModuleID, FName, FIndex, FICON1, FICON2 from cq_Module where FParentID=0"
                                     " order by FIndex")),
                 (QStringList{"'10'|'系统维护'|'1'|'0'|'1'", "'11'|'销售管理'|'2'|'0'|'1'", "'13'|'仓存管理'|'3'|'0'|'1'",
                              "'16'|'财务管理'|'4'|'0'|'1'", "'12'|'采购管理'|'5'|'0'|'1'"}));
        QCOMPARE(Rows(QStringLiteral("select FModuleID, FParentID, FName, FIndex, FICON1, FICON2 from cq_Module"
                                     " where FParentID=12 order by FIndex")),
                 (QStringList{"'1202'|'12'|'采购入库'|'1'|'21'|'22'", "'1203'|'12'|'采购退货'|'2'|'21'|'22'",
                              "'1204'|'12'|'采购付款'|'3'|'21'|'22'", "'1250'|'12'|'供应商供货统计表'|'4'|'21'|'22'",
                              "'1251'|'12'|'材料采购统计表'|'5'|'21'|'22'", "'1256'|'12'|'供应商应付款统计'|'6'|'21'|'22'"}));
        // Every module sits under an existing group (its id's group; 1702 under 系统维护); every
        // permission in a module, id = module x 100 + action.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cq_Module m where FParentID<>0 and not exists"
                                                " (select 1 from cq_Module g where g.FModuleID=m.FParentID and g.FParentID=0)")),
                 QStringLiteral("0"));
        // Integer division drops the last two digits: 1202/100 is 12, the group. 1702/100 would be
        // 17, hence the exception.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cq_Module where FParentID<>0 and FParentID<>FModuleID/100"
                                                " and not (FModuleID=1702 and FParentID=10)")),
                 QStringLiteral("0"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FIndex from cq_Module where FModuleID=1702 and FParentID=10")),
                 QStringLiteral("8"));
        // Two rules in one count: 110216/100 must equal the row's own module 1102, and that module
        // must exist and not be a group, which FParentID<>0 ensures.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cq_ModulePermission p where FPerssionID/100<>FModuleID"
                                                " or not exists (select 1 from cq_Module m where m.FModuleID=p.FModuleID"
                                                " and m.FParentID<>0)")),
                 QStringLiteral("0"));
        // Within a module the order numbers run 1..n in id order.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cq_ModulePermission p where FIndex<>(select count(*)"
                                                " from cq_ModulePermission q where q.FModuleID=p.FModuleID"
                                                " and q.FPerssionID<=p.FPerssionID)")),
                 QStringLiteral("0"));
    }

    // The expected rows give module, name, description and order number. The order number is the
    // rank of the permission within its module and not its action: 110216 has action 16 but is the
    // seventh of module 1102.
    void permissionSamples_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("row");
        QTest::newRow("open products") << 100010 << "'1000'|'物料资料-查看'|''|'1'";
        QTest::newRow("delete notice") << 101012 << "'1010'|'公告管理-删除'|''|'3'";
        QTest::newRow("sign back") << 110216 << "'1102'|'销售送货-签回'|''|'7'";
        QTest::newRow("others' notes") << 110218 << "'1102'|'销售送货-查看他人单据'|''|'9'";
        QTest::newRow("order salesperson") << 110120 << "'1101'|'销售订单-更改业务员'|''|'7'";
        // This permission and 160130 below are among those that
        // upgradeAndSeedRowsComeBackAsShipped deletes and gets back.
        QTest::newRow("receipt salesperson") << 110420 << "'1104'|'销售收款-允许更改业务员'|''|'7'";
        QTest::newRow("money panel") << 120217 << "'1202'|'采购入库-金额面板'|''|'7'";
        QTest::newRow("stock cost") << 130720 << "'1307'|'存货查询-查看成本'|''|'2'";
        QTest::newRow("report export") << 115813 << "'1158'|'销售利润统计分析表-打印(导出)'|''|'2'";
        QTest::newRow("opening balances") << 170211 << "'1702'|'应收应付余额初始化-编辑'|''|'2'";
        QTest::newRow("expense audit") << 160130 << "'1601'|'支出单-审核'|''|'7'";
    }
    void permissionSamples()
    {
        QFETCH(int, id);
        QFETCH(QString, row);
        QCOMPARE(Rows(QStringLiteral("select FModuleID, FName, FDescription, FIndex from cq_ModulePermission where FPerssionID=?"),
                      {id}),
                 QStringList{row});
    }

    void parameterValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("SHOWFUNCTION") << "SHOWFUNCTION" << "1";
        QTest::newRow("row count") << "默认单据行数" << "11";
        QTest::newRow("amount pattern") << "金额精度" << "#0.00";
        QTest::newRow("line check") << "名称型号规格" << "1";
        QTest::newRow("own cost") << "送货单自动填写个人成本" << "0";
        QTest::newRow("price source") << "填充单据单价来源于" << "出厂价";
        QTest::newRow("numbering") << "单据编号方式" << "6";
        QTest::newRow("digits") << "单据编号流水号位数" << "3";
        QTest::newRow("separator") << "规格推导计算数量分隔符" << "*";
        QTest::newRow("ABC C") << "C级分类" << "100";
        QTest::newRow("customer source") << "自动填充的客户资料来源" << "客户资料";
        QTest::newRow("purchase stock-out price") << "采购退货生成出仓单含单价" << "1";
        QTest::newRow("save on print") << "打印时自动保存" << "0";
        QTest::newRow("update address") << "inf文件的互联网路径" << "";
        QTest::newRow("start number") << "起始单号" << "0";
    }
    void parameterValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The value is wrapped in quotes to match the form Rows gives, so the empty update address
        // is expected as two quotes. The second cell says that the parameter isn't hidden.
        QCOMPARE(Rows(QStringLiteral("select fparameter, fhide from pisysparameter where fname=?"), {name}),
                 QStringList{"'" + value + "'|'0'"});
    }

    // The total of 73 is made up of 59 base rows and 14 from the upgrade. A new parameter changes
    // the totals here and, depending on its owner, the 59 as well.
    void parameterNumbering()
    {
        QCOMPARE(CountRows(QStringLiteral("pisysparameter"), QStringLiteral("fitemid")), 73);
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct fname) from pisysparameter")), QStringLiteral("73"));
        // count(distinct) skips nulls, so reaching 73 also shows that every parameter has an
        // fbianliang.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(distinct fbianliang) from pisysparameter")), QStringLiteral("73"));
        // 1..59 without gaps, then the ids of the upgrade; findex equals fitemid.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from pisysparameter where fitemid<=59")), QStringLiteral("59"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from pisysparameter where findex<>fitemid or fhide<>0")),
                 QStringLiteral("0"));
        QCOMPARE(Rows(QStringLiteral("select fitemid, fbianliang from pisysparameter where fitemid in (1, 59)")),
                 (QStringList{"'1'|'COMPANYNAME'", "'59'|'AUTOSAVEMODEL'"}));
    }

    void otherRows()
    {
        // One row with id 1 and 14 empty cells. Because of select *, a column added to this table
        // changes the expected count.
        QCOMPARE(Rows(QStringLiteral("select * from cqcompanyinfo")),
                 QStringList{"'1'" + QString("|''").repeated(14)});
        QCOMPARE(CountRows(QStringLiteral("cqprintpara"), QStringLiteral("FItemID")), 0);
        QCOMPARE(CountRows(QStringLiteral("cq_doc_photo"), QStringLiteral("FName")), 0);
        // Tips are numbered 1..N without gaps, so a random number finds one.
        const int tips = CountRows(QStringLiteral("cqfriendhint"), QStringLiteral("finterid"));
        QVERIFY(tips >= 10);
        // The highest number equals the number of rows, so with distinct numbers starting at 1
        // there can be no gap: a deleted tip would leave the maximum above the count.
        QCOMPARE(QueryFirstValue(QStringLiteral("select max(finterid) from cqfriendhint")), QString::number(tips));
        QCOMPARE(CountRows(QStringLiteral("cqfriendhint"), QStringLiteral("finterid"), QStringLiteral("where trim(fhint)=''")), 0);
        // The high-water marks of the bill ids: one per bill table, none drawn yet.
        QCOMPARE(Rows(QStringLiteral("select FTableName, FLastID from cqBillIdMark order by FTableName")),
                 (QStringList{"'cqcgbill'|'0'", "'cqcgfukuan'|'0'", "'cqorderbill'|'0'", "'cqsalebill'|'0'",
                              "'cqsaleshoukuan'|'0'", "'cqstockbill'|'0'", "'piperfinance'|'0'"}));
    }

    // Runs over the columns the database reports, so a new column in a listed table is covered
    // without a change here. A table with no rows passes.
    void seededCellsAreNeverNull()
    {
        for (const char *t : kCoreTables) {
            for (const QString &c : ColumnsOf(QLatin1String(t))) {
                // The one column name that may hold null, in whichever table it occurs. The
                // literal is in upper case because ColumnsOf returns it so.
                if (c == QLatin1String("FCONTENT"))
                    continue;
                QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from %1 where %2 is null").arg(QLatin1String(t), c)),
                         QStringLiteral("0"));
            }
        }
    }

    void logTimeIsLocalTime()
    {
        // The stamp has whole seconds only. A row written at 12:00:00.900 carries 12:00:00 and
        // would seem older than the moment before the insert without this second of slack.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // FDateTime is left out on purpose, so the value tested is the one the database fills in.
        Data().Exec(QStringLiteral("insert into piOperation (FUserName, FModule, FFunction, FMemo) values ('admin', 'm', '保存', 'x')"));
        const QString stamp = QueryFirstValue(QStringLiteral("select FDateTime from piOperation"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(stamp).hasMatch(),
                 qPrintable(stamp));
        // fromString reads the text as local time. A stamp written in UTC would be off by the
        // zone's offset and fall outside the window below, except where local time equals UTC.
        const QDateTime t = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY(t >= before && t <= QDateTime::currentDateTime().addSecs(1));
        // The log id rises and is never reused.
        Data().Exec(QStringLiteral("delete from piOperation"));
        Data().Exec(QStringLiteral("insert into piOperation (FUserName) values ('admin')"));
        // The table was emptied before the second insert. An id taken as the highest present plus
        // one would start at 1 again; 2 shows that the used number is remembered.
        QCOMPARE(QueryFirstValue(QStringLiteral("select FItemID from piOperation")), QStringLiteral("2"));
    }

    void layoutDefaults()
    {
        // A row written with only its key and caption is shown, editable, saved, optional.
        Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname) values ('t', 'f', 'F')"));
        // The flags read against intuition: FIsSave 0 means saved, and FReadOnly -1 means
        // editable, with 0 for read-only. The same coding applies to the rows of designedLayouts.
        QCOMPARE(Rows(QStringLiteral("select fhide, fsethide, FIsSave, FReadOnly, FNULL, falign, FEDITORTYPE, FStr1, FFONTNAME"
                                     " from picxGridsetting where ftablename='t'")),
                 QStringList{"'0'|'0'|'0'|'-1'|'0'|'-1'|''|''|''"});
    }

    void designedLayouts_data()
    {
        // layout, position -> field, caption, width, align, saved, read-only, editor
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("row");
        // Zero width, not saved and read-only: the id travels with the line but is no column to
        // edit.
        QTest::newRow("sale id") << "cqsalebill" << 1 << "'FInterID'|'ID'|'0'|'1'|'1'|'0'|''";
        QTest::newRow("sale code") << "cqsalebill" << 3 << "'FBianma'|'产品编码'|'70'|'-1'|'0'|'-1'|'edEditBtn'";
        QTest::newRow("sale qty") << "cqsalebill" << 9 << "'FQty'|'数量'|'70'|'1'|'0'|'-1'|'edFloat'";
        QTest::newRow("sale amount") << "cqsalebill" << 13 << "'FAmount'|'金额'|'100'|'1'|'0'|'0'|'edFloat'";
        QTest::newRow("sale segment 10") << "cqsalebill" << 59 << "'FCQty10'|'分段数量10'|'0'|'1'|'0'|'-1'|'edFloat'";
        QTest::newRow("order date") << "cqorderbill" << 14 << "'FJHDate'|'交货日期'|'90'|'-1'|'0'|'-1'|'edDateEdit'";
        QTest::newRow("stock place") << "cqstockbill" << 16 << "'FStockPlace'|'仓位'|'70'|'-1'|'0'|'-1'|'edComboEdit'";
        QTest::newRow("material guige 5") << "cqstockbillYCL" << 39 << "'FGuige5'|'规格数值5'|'0'|'-1'|'0'|'0'|''";
        QTest::newRow("purchase out qty") << "cqcgbill" << 37 << "'FOutQty'|'已出库数量'|'0'|'1'|'1'|'0'|''";
        QTest::newRow("stock query place") << "QUERYSTOCK" << 10 << "'STOCKPLACE'|'仓位'|'70'|'-1'|'0'|'-1'|''";
        QTest::newRow("product key") << "cqproduct" << 1 << "'FModelID'|'ID'|'0'|'1'|'0'|'-1'|''";
        QTest::newRow("partner name") << "picuslink" << 3 << "'FName'|'商户名称'|'200'|'-1'|'0'|'-1'|''";
        QTest::newRow("contact name") << "piperlink" << 3 << "'FName'|'姓名'|'70'|'-1'|'0'|'-1'|''";
        QTest::newRow("receipt amount") << "cqsaleshoukuan" << 9 << "'famount'|'收款金额'|'100'|'1'|'0'|'-1'|''";
        QTest::newRow("payment amount") << "cqcgfukuan" << 8 << "'famount'|'付款金额'|'100'|'1'|'0'|'-1'|''";
        QTest::newRow("finance amount") << "piperfinance" << 6 << "'famount'|'金额'|'100'|'1'|'0'|'-1'|''";
    }
    void designedLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(int, pos);
        QFETCH(QString, row);
        // The conditions on findex and FStr1 are checks too. If the order number differs from the
        // position, or FStr1 from the caption, no row is found and the comparison fails.
        QCOMPARE(Rows(QStringLiteral("select ffieldname, fshowname, fwidth, falign, FIsSave, FReadOnly, FEDITORTYPE"
                                     " from picxGridsetting where ftablename=? and FCOLID=? and findex=FCOLID"
                                     " and FStr1=fshowname"),
                      {layout, pos}),
                 QStringList{row});
    }

    void designedLayoutsNameRealColumns()
    {
        // Select lists and saved line columns name columns of their tables.
        struct Use {
            const char *layout;
            const char *table;
            // True for the bill layouts, where only the fields with FIsSave=0 have to be columns
            // of the table. For the other layouts every field must be one.
            bool savedOnly;
        } const uses[] = {
            {"cqproduct", "cqproduct", false},         {"picuslink", "picuslink", false},
            {"piperlink", "piperlink", false},         {"cqsaleshoukuan", "cqsaleshoukuan", false},
            {"cqcgfukuan", "cqcgfukuan", false},       {"piperfinance", "piperfinance", false},
            {"cqsalebill", "cqsalebill", true},        {"cqorderbill", "cqorderbill", true},
            {"cqstockbill", "cqstockbill", true},      {"cqstockbillYCL", "cqstockbill", true},
            {"cqcgbill", "cqcgbill", true},
        };
        // Counts the tables really compared, so that a run in which all were skipped can't pass.
        int checked = 0;
        for (const Use &u : uses) {
            const QStringList columns = ColumnsOf(QLatin1String(u.table));
            // A table with neither column is passed over, and so is one that doesn't exist, as its
            // column list is empty.
            if (!columns.contains(QStringLiteral("FNAME")) && !columns.contains(QStringLiteral("FBILLNO")))
                continue; // the table is not complete yet
            ++checked;
            // Field names are raised to upper case to match ColumnsOf, since layouts mix cases
            // such as famount and FName.
            const QStringList fields = Rows(QStringLiteral("select upper(ffieldname) from picxGridsetting where ftablename=?%1")
                                                .arg(u.savedOnly ? QStringLiteral(" and FIsSave=0") : QString()),
                                            {QLatin1String(u.layout)});
            // Taken by value because the quotes that Rows puts around each cell are stripped
            // before the lookup.
            for (QString f : fields) {
                f.remove(QLatin1Char('\''));
                QVERIFY2(columns.contains(f), qPrintable(QString::fromLatin1(u.layout) + ": " + f));
            }
        }
        QVERIFY(checked > 0);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc file has to be included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
