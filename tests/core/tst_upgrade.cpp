// The schema upgrade on a database of an older release.
#include "Golden.h"
#include "TestEnv.h"
#include "bills/core/OpenLinePicker.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionPrices.h"
#include "core/uniLoginCheck.h"
#include "sales/core/SaleBillList.h"
#include "sales/core/uniOrderLines.h"
#include "warehouse/core/SaleLineImport.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniUpgrade.h"
#include "schema/DatabaseComposer.h"
#include "dumpDatabase.h"
#include <QtTest>

using namespace norix;

namespace {

// A new database of this build in place of the test's, connected.
bool NewDatabase(const QString &file, QString *err)
{
    Data().Close();
    QFile::remove(file);
    return CreateDatabase(file, err) && ConnectProgramDatabase(file, err);
}

// An older database: the tables the upgrade touches, without its columns and rows, with
// some bills, layout rows and parameters of its own. Order DD-9's line 1 (10) went out in
// full with note XS-29, its line 2 (5) in part (3) with note XS-30; DD-001 went out with
// no note.
void MakeOldDatabase(bool withPurchaseBills = true)
{
    const char *const sql[] = {
        "create table pisysparameter (fitemid integer primary key, fname text collate nocase,"
        " fparameter text collate nocase, fbianliang text collate nocase, fhide integer default 0, findex integer default 0)",
        "create table picxGridsetting (FItemID integer primary key autoincrement, ftablename text collate nocase default '',"
        " ffieldname text collate nocase default '', fshowname text collate nocase default '', FStr1 text collate nocase default '',"
        " fwidth integer default 64, findex integer default 0, FCOLID integer default 0, falign integer default -1,"
        " FIsSave integer default 0, FReadOnly integer default -1, FEDITORTYPE text collate nocase default '',"
        " FNULL integer default 0, fhide integer default 0, fsethide integer default 0)",
        "create table cq_ModulePermission (FPerssionID integer primary key, FModuleID integer, FName text collate nocase,"
        " FDescription text collate nocase default '', FIndex integer)",
        "create table cqsaleshoukuan (FInterID integer, fbillno text collate nocase, famount real)",
        "create table cqcgfukuan (FInterID integer, fbillno text collate nocase, famount real)",
        // A column of the upgrade present under another letter case.
        "create table cqproduct (FModelID integer, FName text collate nocase, ftcl text collate nocase)",
        "create table picuslink (FItemID integer primary key, FName text collate nocase)",
        "create table cqsalebill (FInterID integer, FEntryID integer, ftype integer, fbillno text collate nocase, FQty real,"
        " FQuoteInterID integer, FQuoteEntryID integer)",
        "create table cqorderbill (FInterID integer, FEntryID integer, fbillno text collate nocase, FQty real)",
        "create table cqstockbill (FInterID integer, FEntryID integer, ftype integer, fbillno text collate nocase, FQty real)",
        "insert into pisysparameter values (1, '数量精度', '#0.000', 'qtyround', 0, 1)",
        // A seeded name under another id, value and order: left alone.
        "insert into pisysparameter values (300, '起始单号', '100', 'BEGINBILLNO', 1, 2)",
        "insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, findex, FCOLID)"
        " values ('cqsalebill', 'FQty', '数量', '数量', 70, 1, 1)",
        // An upgrade row an administrator already renamed, widened and moved: left alone.
        "insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, findex, FCOLID)"
        " values ('cqsalebill', 'flinkproperty1', '我的属性', '关联属性1', 80, 3, 3)",
        "insert into cqsaleshoukuan values (1, 'SK-001', 100.5)",
        "insert into cqcgfukuan values (1, 'FK-001', 20)",
        "insert into cqproduct values (1, '铜线', '0.05')",
        "insert into picuslink values (1, '客户'), (2, '甲公司')",
        "insert into cqsalebill values (1, 1, 1, 'XS-001', 10, 0, 0), (1, 2, 1, 'XS-001', 2.5, 0, 0),"
        " (2, 1, 2, 'TH-001', -1, 0, 0), (29, 1, 1, 'XS-29', 10, 9, 1), (30, 1, 1, 'XS-30', 3, 9, 2)",
        "insert into cqorderbill values (1, 1, 'DD-001', 30), (9, 1, 'DD-9', 10), (9, 2, 'DD-9', 5)",
        "insert into cqstockbill values (1, 1, 2, 'CC-001', -10)",
    };
    for (const char *s : sql)
        Data().Exec(QString::fromUtf8(s));
    if (withPurchaseBills) {
        Data().Exec(QStringLiteral("create table cqcgbill (FInterID integer, FEntryID integer, ftype integer, fbillno text, FQty real)"));
        Data().Exec(QStringLiteral("insert into cqcgbill values (1, 1, 1, 'CG-001', 5)"));
    }
}

const char *const kOldTables[] = {"pisysparameter", "picxGridsetting", "cq_ModulePermission", "cqsaleshoukuan",
                                  "cqcgfukuan", "cqproduct", "picuslink", "cqsalebill", "cqorderbill",
                                  "cqstockbill", "cqcgbill"};

// The rows of a table in the columns it had before the upgrade.
QStringList OldRows(const QString &table, const QStringList &columns)
{
    return test::DumpRows(QStringLiteral("select %1 from %2 order by rowid").arg(columns.join(QLatin1Char(',')), table));
}

// Declared type and default of every column of a table, by upper-cased name.
QHash<QString, QString> Declarations(const QString &table)
{
    QHash<QString, QString> out;
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(table));
    while (q.next())
        out[q.value(1).toString().toUpper()] = q.value(2).toString().toUpper() + QLatin1Char(' ') + q.value(4).toString();
    return out;
}

// "order id/line: delivered/open" of every order line.
QStringList OrderFigures()
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select FInterID, FEntryID, FOutQty, FNoOutQty from cqorderbill"
                                             " order by FInterID, FEntryID"));
    while (q.next())
        out << QStringLiteral("%1/%2: %3/%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                   QString::number(q.value(2).toDouble()), QString::number(q.value(3).toDouble()));
    return out;
}

QStringList ColumnsOf(const QString &table)
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("pragma table_info(%1)").arg(table));
    while (q.next())
        out << q.value(1).toString();
    return out;
}

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>(false);
        QString err;
        QVERIFY2(Data().OpenOrCreate(env->dbFile(), &err), qPrintable(err));
    }
    void cleanup()
    {
        Data().Close();
        env.reset();
    }

    void olderDatabaseKeepsEveryRowAndGainsColumns()
    {
        MakeOldDatabase();
        QHash<QString, QStringList> columns, before;
        for (const char *t : kOldTables) {
            columns[t] = ColumnsOf(t);
            before[t] = OldRows(t, columns[t]);
        }
        QCOMPARE(SchemaVersion(), 0);
        UpgradeDatabase();
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
        // Every old row is still there as it was (new rows may stand between them).
        for (const char *t : kOldTables) {
            const QStringList after = OldRows(t, columns[t]);
            for (const QString &row : before[t])
                QVERIFY2(after.count(row) == before[t].count(row), qPrintable(QString::fromLatin1(t) + ": " + row));
        }

        struct Added {
            const char *table;
            const char *columns;
        } const added[] = {
            {"cqsaleshoukuan", "fcsbianma"},
            {"cqcgfukuan", "fcsbianma"},
            {"cqproduct", "FTCL FLinkProperty1 FLinkProperty5 FStockPrice FAveragePrice FJIANQTY FUnit2"},
            {"picuslink", "FYEWUYUAN"},
            {"cqsalebill", "FTCL FLinkProperty1 FLinkProperty5 FOrderQty FOrderOutQty FSelfShoukuanStyle"
                           " FSelfShoukuanAmount FSelfShoukuanDate FJIANQTY"},
            {"cqorderbill", "FJIANQTY FLinkProperty1 FLinkProperty5 FDescription2 FDescription5 FOutQty FNoOutQty"
                            " fcsphone fcsfax"},
            {"cqstockbill", "FLinkProperty1 FLinkProperty5 FDescription2 FDescription5 FJIANQTY"},
            {"cqcgbill", "FJIANQTY"},
            {"picxGridsetting", "FFONTSIZE FFONTSTYLE FFONTNAME FFONTCOLOR"},
        };
        for (const Added &a : added)
            for (const QString &c : QString::fromLatin1(a.columns).split(QLatin1Char(' ')))
                QVERIFY2(TableHasColumn(QLatin1String(a.table), c), qPrintable(QString::fromLatin1(a.table) + "." + c));
        // The column present in another letter case is not added again.
        QCOMPARE(ColumnsOf(QStringLiteral("cqproduct")).filter(QStringLiteral("ftcl"), Qt::CaseInsensitive).size(), 1);
        QCOMPARE(ColumnsOf(QStringLiteral("cqorderbill")).size(), 4 + 14);

        // Existing order lines hold the quantities their notes delivered and the rest open;
        // existing bill rows read the new texts as ''.
        QCOMPARE(OrderFigures(), (QStringList{"1/1: 0/30", "9/1: 10/0", "9/2: 3/2"}));
        QCOMPARE(CountRows(QStringLiteral("cqsalebill"), QStringLiteral("FInterID"), QStringLiteral("where FLinkProperty1=''")), 5);

        // Missing rows came, present ones stayed.
        QCOMPARE(CountRows(QStringLiteral("pisysparameter"), QStringLiteral("fitemid")), 2 + 13);
        QCOMPARE(LookupField(QStringLiteral("pisysparameter"), QStringLiteral("fitemid"), QStringLiteral("where fname=?"),
                             {QStringLiteral("起始单号")}),
                 QStringLiteral("300"));
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID")), 2 + 27);
        QCOMPARE(test::DumpRows(QStringLiteral("select FPerssionID, FModuleID, FName, FDescription, FIndex from cq_ModulePermission")),
                 QStringList{"'110420'|'1104'|'销售收款-允许更改业务员'|''|'7'"});

        // A second run changes nothing.
        const QStringList upgraded = test::DumpDatabase();
        UpgradeDatabase();
        QCOMPARE(test::DumpDatabase(), upgraded);
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
    }

    // The stored version tells which steps a database has had: a run makes only the steps
    // above it and then stores the latest; a version above the latest is left alone.
    // Every step tests first and runs whatever version is stored (a deleted row comes back);
    // only a newer release's database is left alone.
    void storedVersion_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("fonts");  // step 12: the font columns of the layouts
        QTest::addColumn<bool>("pieces"); // step 14: the pieces of stock lines
        QTest::newRow("none stored") << 0 << true << true;
        QTest::newRow("before the fonts") << 11 << true << true;
        QTest::newRow("latest") << LatestSchemaVersion() << true << true;
        QTest::newRow("newer release") << LatestSchemaVersion() + 1 << false << false;
    }
    void storedVersion()
    {
        QFETCH(int, stored);
        QFETCH(bool, fonts);
        QFETCH(bool, pieces);
        MakeOldDatabase();
        Data().Exec(QStringLiteral("pragma user_version = %1").arg(stored));
        QCOMPARE(SchemaVersion(), stored);
        const QStringList before = test::DumpDatabase();
        UpgradeDatabase();
        QCOMPARE(TableHasColumn(QStringLiteral("picxGridsetting"), QStringLiteral("FFONTSIZE")), fonts);
        QCOMPARE(TableHasColumn(QStringLiteral("cqstockbill"), QStringLiteral("FJIANQTY")), pieces);
        QCOMPARE(SchemaVersion(), std::max(stored, LatestSchemaVersion()));
        if (!pieces)
            QCOMPARE(test::DumpDatabase(), before);
        // A second run changes nothing.
        const QStringList once = test::DumpDatabase();
        UpgradeDatabase();
        QCOMPARE(test::DumpDatabase(), once);
        QCOMPARE(SchemaVersion(), std::max(stored, LatestSchemaVersion()));
    }

    void addedColumnsAreDeclaredAsInNewDatabase()
    {
        Data().Close();
        const QString fresh = env->folder() + QStringLiteral("data/new.db");
        QString err;
        QVERIFY2(CreateDatabase(fresh, &err), qPrintable(err));
        QVERIFY(Data().Open(fresh));
        // A new database has had every step.
        QVERIFY(LatestSchemaVersion() > 0);
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
        QHash<QString, QHash<QString, QString>> shipped;
        for (const char *t : kOldTables)
            shipped[t] = Declarations(QLatin1String(t));
        QVERIFY(Data().OpenOrCreate(env->dbFile()));

        MakeOldDatabase();
        QHash<QString, QHash<QString, QString>> old;
        for (const char *t : kOldTables)
            old[t] = Declarations(QLatin1String(t));
        UpgradeDatabase();
        int added = 0;
        for (const char *t : kOldTables) {
            const QHash<QString, QString> now = Declarations(QLatin1String(t));
            for (auto it = now.begin(); it != now.end(); ++it) {
                if (old[t].contains(it.key()))
                    continue;
                ++added;
                QVERIFY2(shipped[t].contains(it.key()), qPrintable(QString::fromLatin1(t) + "." + it.key()));
                QCOMPARE(it.value(), shipped[t].value(it.key()));
            }
        }
        QCOMPARE(added, 53);
    }

    // A database of the release before gets the indexes of a new database (the older ones
    // they take the place of go) and is analyzed: it is then the new database itself.
    void indexesAsInNewDatabase()
    {
        Data().Close();
        const QString fresh = env->folder() + QStringLiteral("data/new.db");
        QString err;
        QVERIFY2(CreateDatabase(fresh, &err), qPrintable(err));
        QVERIFY(Data().Open(fresh));
        QStringList created = test::DumpDatabase();
        for (const UpgradeIndex &x : UpgradeIndexes()) {
            QCOMPARE(QueryFirstValue(QStringLiteral("select sql from sqlite_master where type='index' and name=?"), {x.name}),
                     QStringLiteral("CREATE INDEX %1 on %2(%3)").arg(x.name, x.table, x.columns) +
                         (x.where.isEmpty() ? QString() : QStringLiteral(" where ") + x.where));
            if (!x.replaces.isEmpty())
                QCOMPARE(CountRows(QStringLiteral("sqlite_master"), QStringLiteral("name"), QStringLiteral("where name=?"),
                                   {x.replaces}),
                         0);
        }
        for (const UpgradeIndex &x : UpgradeIndexes()) {
            Data().Exec(QStringLiteral("drop index ") + x.name);
            if (!x.replaces.isEmpty())
                Data().Exec(QStringLiteral("create index %1 on %2(%3)").arg(x.replaces, x.table, x.columns.section(',', 0, 0)));
        }
        Data().Exec(QStringLiteral("delete from sqlite_stat1"));
        Data().Exec(QStringLiteral("pragma user_version = 15"));
        UpgradeDatabase();
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
        // (ANALYZE may write its rows in another order)
        QStringList upgraded = test::DumpDatabase();
        upgraded.sort();
        created.sort();
        QCOMPARE(upgraded, created);
    }

    void parameterRowsAsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row");
        QTest::newRow("104") << "存货价格来源于" << "'104'|'存货价格来源于'|'0'|'STOCKPRICEFROM'|'0'|'104'";
        QTest::newRow("105") << "送货单保存成功后自动提示收款"
                             << "'105'|'送货单保存成功后自动提示收款'|'0'|'AUTOHINTSKOUKUAN'|'0'|'105'";
        QTest::newRow("109 empty") << "默认打印机" << "'109'|'默认打印机'|''|'PRINTERNAME'|'0'|'109'";
        QTest::newRow("111 empty") << "条码自动输入数量" << "'111'|'条码自动输入数量'|''|'TIAOMAINPUTQTY'|'0'|'111'";
        QTest::newRow("115") << "自动记忆单据备注4" << "'115'|'自动记忆单据备注4'|'0'|'AUTOSAVEMEMO4'|'0'|'115'";
        QTest::newRow("116") << "自动记忆物流信息" << "'116'|'自动记忆物流信息'|'0'|'AUTOSAVEWULIU'|'0'|'116'";
        QTest::newRow("207") << "开单时成本价格来源于" << "'207'|'开单时成本价格来源于'|'0'|'CBPRICEFROM'|'0'|'207'";
    }
    void parameterRowsAsWritten()
    {
        QFETCH(QString, name);
        QFETCH(QString, row);
        MakeOldDatabase();
        UpgradeDatabase();
        QCOMPARE(test::DumpRows(QStringLiteral("select fitemid, fname, fparameter, fbianliang, fhide, findex"
                                               " from pisysparameter where fname=?"),
                                {name}),
                 QStringList{row});
    }

    void gridRowsAsWritten_data()
    {
        // layout, field -> caption, FStr1, width, FCOLID, findex, editor, and the defaults
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("row");
        const QString defaults = "|'-1'|'0'|'-1'|'0'|'0'|'0'";
        QTest::newRow("sale link 5") << "cqsalebill" << "FLinkProperty5"
                                     << "'关联属性5'|'关联属性5'|'0'|'49'|'49'|''" + defaults;
        QTest::newRow("sale pieces") << "cqsalebill" << "FJIANQTY" << "'件数'|'件数'|'0'|'60'|'60'|'edFloat'" + defaults;
        QTest::newRow("order link 1") << "cqorderbill" << "FLinkProperty1"
                                      << "'关联属性1'|'关联属性1'|'0'|'37'|'37'|''" + defaults;
        QTest::newRow("order memo 5") << "cqorderbill" << "FDescription5"
                                      << "'表格备注5'|'表格备注5'|'0'|'45'|'45'|''" + defaults;
        QTest::newRow("order pieces") << "cqorderbill" << "FJIANQTY" << "'件数'|'件数'|'0'|'46'|'46'|'edFloat'" + defaults;
        QTest::newRow("stock link 3") << "cqstockbill" << "FLinkProperty3"
                                      << "'关联属性3'|'关联属性3'|'0'|'34'|'34'|''" + defaults;
        QTest::newRow("stock memo 2") << "cqstockbill" << "FDescription2"
                                      << "'表格备注2'|'表格备注2'|'0'|'40'|'40'|''" + defaults;
        QTest::newRow("stock pieces") << "cqstockbill" << "FJIANQTY" << "'件数'|'件数'|'0'|'44'|'44'|''" + defaults;
        QTest::newRow("material pieces") << "cqstockbillYCL" << "FJIANQTY" << "'件数'|'件数'|'0'|'40'|'40'|''" + defaults;
        QTest::newRow("purchase pieces") << "cqcgbill" << "FJIANQTY" << "'件数'|'件数'|'0'|'38'|'38'|''" + defaults;
        QTest::newRow("kept as the user left it") << "cqsalebill" << "FLinkProperty1"
                                                  << "'我的属性'|'关联属性1'|'80'|'3'|'3'|''" + defaults;
    }
    void gridRowsAsWritten()
    {
        QFETCH(QString, layout);
        QFETCH(QString, field);
        QFETCH(QString, row);
        MakeOldDatabase();
        UpgradeDatabase();
        QCOMPARE(test::DumpRows(QStringLiteral("select fshowname, FStr1, fwidth, FCOLID, findex, FEDITORTYPE, falign, FIsSave,"
                                               " FReadOnly, FNULL, fhide, fsethide from picxGridsetting"
                                               " where ftablename=? and ffieldname=?"),
                                {layout, field}),
                 QStringList{row});
    }

    void takenItemIdGetsNextFreeId()
    {
        MakeOldDatabase();
        // Another parameter holds the fixed id of 送货单保存成功后自动提示收款 (105).
        Data().Exec(QStringLiteral("insert into pisysparameter values (105, '默认客户', '张三', 'DefaultCS', 0, 7)"));
        UpgradeDatabase();
        QCOMPARE(test::DumpRows(QStringLiteral("select fitemid, fname, fparameter from pisysparameter where fitemid=105")),
                 QStringList{"'105'|'默认客户'|'张三'"});
        // The largest id when its turn came was 300; 104 had been free.
        QCOMPARE(test::DumpRows(QStringLiteral("select fitemid, findex from pisysparameter where fname=?"),
                                {QStringLiteral("送货单保存成功后自动提示收款")}),
                 QStringList{"'301'|'105'"});
        QCOMPARE(LookupField(QStringLiteral("pisysparameter"), QStringLiteral("fitemid"), QStringLiteral("where fname=?"),
                             {QStringLiteral("存货价格来源于")}),
                 QStringLiteral("104"));
        // The next start finds the row by its name and adds nothing.
        const QStringList once = test::DumpDatabase();
        UpgradeDatabase();
        QCOMPARE(test::DumpDatabase(), once);
    }

    void strayModuleMovesUnderTheSystemGroup_data()
    {
        QTest::addColumn<int>("parent");
        QTest::addColumn<int>("expected");
        QTest::newRow("group 17 that does not exist") << 17 << 10;
        QTest::newRow("placed under an existing group") << 11 << 11;
    }
    void strayModuleMovesUnderTheSystemGroup()
    {
        QFETCH(int, parent);
        QFETCH(int, expected);
        MakeOldDatabase();
        Data().Exec(QStringLiteral("create table cq_Module (FModuleID integer, FParentID integer, FName text, FIndex integer,"
                                   " FICON1 integer, FICON2 integer)"));
        Data().Exec(QStringLiteral("insert into cq_Module values (10, 0, '系统维护', 1, 0, 1), (11, 0, '销售管理', 2, 0, 1),"
                                   " (1000, 10, '物料资料', 1, 21, 22), (1013, 10, '文档管理', 7, 21, 22),"
                                   " (1702, ?, '应收应付余额初始化', 1, 21, 22)"),
                    {parent});
        UpgradeDatabase();
        QCOMPARE(LookupField(QStringLiteral("cq_Module"), QStringLiteral("FParentID"), QStringLiteral("where FModuleID=1702")),
                 QString::number(expected));
        if (expected == 10) // last of its group
            QCOMPARE(LookupField(QStringLiteral("cq_Module"), QStringLiteral("FIndex"), QStringLiteral("where FModuleID=1702")),
                     QStringLiteral("8"));
        const QStringList once = test::DumpDatabase();
        UpgradeDatabase();
        QCOMPARE(test::DumpDatabase(), once);
    }

    // Text cells an older release left NULL (an untouched cell) become '' in every text
    // column of the line tables, once: a database that has had the step keeps what it holds.
    // Numbers stay as they are.
    void nullTextsBecomeEmpty_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("texts"); // fbillno and fcolor of the rows left NULL
        QTest::newRow("none stored") << 0 << "''|''";
        QTest::newRow("before the step") << 19 << "''|''";
        QTest::newRow("had the step") << 20 << "NULL|NULL";
    }
    void nullTextsBecomeEmpty()
    {
        QFETCH(int, stored);
        QFETCH(QString, texts);
        MakeOldDatabase();
        Data().Exec(QStringLiteral("alter table cqsalebill add column fcolor varchar(20)"));
        Data().Exec(QStringLiteral("alter table cqorderbill add column fcolor nvarchar(20)"));
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FQty) values (3, 1, 1, null, null)"));
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, fbillno, FQty) values (2, 1, null, 4)"));
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno) values (2, 1, 1, null)"));
        Data().Exec(QStringLiteral("pragma user_version = %1").arg(stored));
        UpgradeDatabase();
        QCOMPARE(test::DumpRows(QStringLiteral("select fbillno, fcolor from cqsalebill where FInterID=3")), QStringList{texts});
        QCOMPARE(test::DumpRows(QStringLiteral("select fbillno, fcolor from cqorderbill where FInterID=2")), QStringList{texts});
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqstockbill where fbillno is null")),
                 QString::number(stored >= 20 ? 1 : 0));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from cqsalebill where FQty is null")), QStringLiteral("1"));
        // The rows that held texts keep them.
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(fbillno, ',') from"
                                               " (select fbillno from cqsalebill where FInterID<3 order by rowid)")),
                 QStringLiteral("XS-001,XS-001,TH-001"));
    }

    // The high-water marks of the bill ids start at each bill table's largest id (a table
    // the database lacks has none); a mark already kept stays as it is.
    void billIdMarksStartAtTheLargestIds()
    {
        MakeOldDatabase();
        Data().Exec(QStringLiteral("insert into cqorderbill values (12, 1, 'DD-012', 1)"));
        UpgradeDatabase();
        const QStringList marks{"'cqcgbill'|'1'",    "'cqcgfukuan'|'1'",  "'cqorderbill'|'12'",
                                "'cqsalebill'|'30'",  "'cqsaleshoukuan'|'1'", "'cqstockbill'|'1'"};
        QCOMPARE(test::DumpRows(QStringLiteral("select FTableName, FLastID from cqBillIdMark order by FTableName")), marks);
        Data().Exec(QStringLiteral("delete from cqorderbill where FInterID=12"));
        UpgradeDatabase();
        QCOMPARE(test::DumpRows(QStringLiteral("select FTableName, FLastID from cqBillIdMark order by FTableName")), marks);
    }

    // A database of the builds before the stamps (stored version 26: the marks, no
    // cqBillIdStamp), with a bill of its own: upgraded, the next id drawn gets its stamp, kept
    // under that id, and goes on above the bill's.
    void billIdDrawnAfterAnUpgradeGetsItsStamp()
    {
        Data().Close();
        const QString file = env->folder() + QStringLiteral("data/built.db");
        QString err;
        QVERIFY2(CreateDatabase(file, &err), qPrintable(err));
        QVERIFY2(Data().Open(file, &err), qPrintable(err));
        Data().Exec(QStringLiteral("drop table cqBillIdStamp"));
        Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, FBillNo) values (7, 1, 1, 'XS-007')"));
        Data().Exec(QStringLiteral("update cqBillIdMark set FLastID=7 where FTableName='cqsalebill'"));
        Data().Exec(QStringLiteral("pragma user_version = 26"));
        UpgradeDatabase();
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
        DbTransaction t;
        qint64 stamp = 0;
        QCOMPARE(DrawBillId(QStringLiteral("cqsalebill"), QStringLiteral("FInterID"), &stamp), QStringLiteral("8"));
        t.commit();
        QVERIFY(stamp != 0);
        QCOMPARE(BillIdStamp(QStringLiteral("cqsalebill"), QStringLiteral("8")), stamp);
    }

    // A database of this program brought back to what an older release or an earlier build
    // left: without the two columns (before step 10), with 0 and 0 on every order line (step
    // 10 of an earlier build), or counted as the builds before counted, with the noise of the
    // additions (0.7 + 0.1 stored as 0.7999999999999999, 1.11e-16 open). Upgraded, every
    // order line holds what its notes delivered, void notes included, and the rest open; a
    // line delivered in full by decimal quantities has exactly 0 open; the delivery note's
    // 引入 offers the open lines only, with what is open; the sales list's order view shows
    // both.
    void olderOrdersCountedFromTheirNotes_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("figures"); // the two columns: none, zero, counted
        QTest::newRow("an older release") << 0 << "none";
        QTest::newRow("before step 10") << 9 << "none";
        QTest::newRow("step 10 of an earlier build") << 10 << "zero";
        QTest::newRow("the build before the count") << 24 << "zero";
        QTest::newRow("the build before") << 25 << "counted"; // counted, not yet rounded
    }
    void olderOrdersCountedFromTheirNotes()
    {
        QFETCH(int, stored);
        QFETCH(QString, figures);
        QString err;
        QVERIFY2(NewDatabase(env->dbFile(), &err), qPrintable(err));
        // Orders DD-9 (BV 10, RVV 5, YJV 0.8, VV 0.9) and DD-7 (YJV 8) of 甲公司; note XS-29
        // delivers DD-9's first line in full, 3 of its second, 0.7 of its third and 0.3 of its
        // fourth, the void note XS-30 one more of the second, note XS-31 the 0.1 and 0.6 left
        // of the third and fourth, and note XS-28 quotes no order.
        Data().Exec(QStringLiteral(
            "insert into cqorderbill (FInterID, FEntryID, fbillno, fzbbillno, FDate, fcs, FBillStatus, fxinghao, fguige,"
            " funit, FQty, FPrice, FAmount) values"
            " (7, 1, 'DD-7', '', '2024-05-01', '甲公司', '已审核', 'YJV', '4', '米', 8, 10, 80),"
            " (9, 1, 'DD-9', '', '2024-05-02', '甲公司', '已审核', 'BV', '2.5', '米', 10, 12, 120),"
            " (9, 2, 'DD-9', '', '2024-05-02', '甲公司', '已审核', 'RVV', '1.5', '米', 5, 9, 45),"
            " (9, 3, 'DD-9', '', '2024-05-02', '甲公司', '已审核', 'YJV', '6', '吨', 0.8, 10, 8),"
            " (9, 4, 'DD-9', '', '2024-05-02', '甲公司', '已审核', 'VV', '6', '吨', 0.9, 10, 9)"));
        Data().Exec(QStringLiteral(
            "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fxinghao, fguige, funit,"
            " FQty, FPrice, FAmount, FQuoteInterID, FQuoteEntryID) values"
            " (28, 1, 1, 'XS-28', '2024-05-03', '甲公司', '未审核', 'BV', '2.5', '米', 4, 12, 48, 0, 0),"
            " (29, 1, 1, 'XS-29', '2024-05-04', '甲公司', '已审核', 'BV', '2.5', '米', 10, 12, 120, 9, 1),"
            " (29, 2, 1, 'XS-29', '2024-05-04', '甲公司', '已审核', 'RVV', '1.5', '米', 3, 9, 27, 9, 2),"
            " (29, 3, 1, 'XS-29', '2024-05-04', '甲公司', '已审核', 'YJV', '6', '吨', 0.7, 10, 7, 9, 3),"
            " (29, 4, 1, 'XS-29', '2024-05-04', '甲公司', '已审核', 'VV', '6', '吨', 0.3, 10, 3, 9, 4),"
            " (30, 1, 1, 'XS-30', '2024-05-05', '甲公司', '已作废', 'RVV', '1.5', '米', 1, 9, 9, 9, 2),"
            " (31, 1, 1, 'XS-31', '2024-05-06', '甲公司', '已审核', 'YJV', '6', '吨', 0.1, 10, 1, 9, 3),"
            " (31, 2, 1, 'XS-31', '2024-05-06', '甲公司', '已审核', 'VV', '6', '吨', 0.6, 10, 6, 9, 4)"));
        if (figures == QLatin1String("zero")) {
            Data().Exec(QStringLiteral("update cqorderbill set FOutQty=0, FNoOutQty=0"));
        } else if (figures == QLatin1String("counted")) {
            // (as the builds before counted: the sums and differences as the additions left them)
            Data().Exec(QStringLiteral("update cqorderbill set FOutQty=(select ifnull(sum(s.FQty),0) from cqsalebill s"
                                       " where s.FQuoteInterID=cqorderbill.FInterID and s.FQuoteEntryID=cqorderbill.FEntryID)"));
            Data().Exec(QStringLiteral("update cqorderbill set FNoOutQty=FQty-FOutQty"));
            QVERIFY(QueryFirstValue(QStringLiteral("select FNoOutQty from cqorderbill where FEntryID=3")).toDouble() != 0);
        } else {
            // (the print views that read the two columns go with them)
            const QStringList views = test::DumpRows(
                QStringLiteral("select name from sqlite_master where type='view' and sql like '%outqty%'"));
            for (const QString &v : views)
                Data().Exec(QStringLiteral("drop view %1").arg(QString(v).remove(QLatin1Char('\''))));
            Data().Exec(QStringLiteral("alter table cqorderbill drop column FOutQty"));
            Data().Exec(QStringLiteral("alter table cqorderbill drop column FNoOutQty"));
        }
        Data().Exec(QStringLiteral("pragma user_version = %1").arg(stored));

        UpgradeDatabase();
        LoadSystemParameters();
        // 引入: the open lines with their open quantities.
        TStringGridPlus picker;
        FillOpenLines(OpenOrderPickerSpec(), picker, QDate(2024, 5, 1), QDate(2024, 5, 31), QString());
        QStringList offered;
        const int left = OpenOrderPickerSpec().leftColumn;
        for (int r = 1; r < picker.RowCount(); ++r)
            if (!picker.Cells(kPickEntryColumn, r).isEmpty())
                offered << QStringLiteral("%1/%2: %3").arg(picker.Cells(kPickIdColumn, r), picker.Cells(kPickEntryColumn, r),
                                                           QString::number(picker.Cells(left, r).toDouble()));
        QCOMPARE(offered, (QStringList{"7/1: 8", "9/2: 1"}));

        // The order view of the sales list: 已送货数量 and 未送货数量 of each line.
        TStringGridPlus list;
        BillListSearch search;
        search.from = QDate(2024, 5, 1);
        search.to = QDate(2024, 5, 31);
        const BillListKind &orders = SaleListKinds().at(2);
        QCOMPARE(orders.kind, 102);
        FillSaleBillList(list, orders, false, search);
        int id = -1, out = -1, open = -1, line = -1;
        for (int c = 0; c < list.ColCount(); ++c) {
            const QString caption = list.Cells(c, 0);
            if (caption == QStringLiteral("ID"))
                id = c;
            else if (caption == QStringLiteral("已送货数量"))
                out = c;
            else if (caption == QStringLiteral("未送货数量"))
                open = c;
            else if (caption == QStringLiteral("产品名称"))
                line = c;
        }
        QVERIFY(id >= 0 && out >= 0 && open >= 0 && line >= 0);
        QStringList shown, decimalOpen;
        for (int r = 1; r < list.RowCount(); ++r) {
            if (list.Cells(id, r).isEmpty() || r == list.FooterRow())
                continue;
            shown << QStringLiteral("%1 %2: %3/%4").arg(list.Cells(id, r), list.Cells(line, r),
                                                        QString::number(list.Cells(out, r).toDouble()),
                                                        QString::number(list.Cells(open, r).toDouble()));
            if (list.Cells(out, r).startsWith(QLatin1String("0.")))
                decimalOpen << list.Cells(open, r);
        }
        shown.sort();
        QCOMPARE(shown, (QStringList{"7 YJV: 0/8", "9 BV: 10/0", "9 RVV: 4/1", "9 VV: 0.9/0", "9 YJV: 0.8/0"}));
        QCOMPARE(decimalOpen, (QStringList{"", ""})); // 0, shown as every 0 of the view is

        QCOMPARE(OrderFigures(), (QStringList{"7/1: 0/8", "9/1: 10/0", "9/2: 4/1", "9/3: 0.8/0", "9/4: 0.9/0"}));
        QCOMPARE(test::DumpRows(QStringLiteral("select quote(FOutQty), quote(FNoOutQty) from cqorderbill where FEntryID>2"
                                               " order by FEntryID")),
                 (QStringList{"'0.8'|'0.0'", "'0.9'|'0.0'"}));

        // Counted once: a later run leaves the figures to the saves.
        Data().Exec(QStringLiteral("update cqorderbill set FOutQty=1 where FInterID=7"));
        UpgradeDatabase();
        QCOMPARE(OrderFigures().first(), QStringLiteral("7/1: 1/8"));
    }

    // A database of the builds before: a stock-out's save counted none of the note lines it
    // issued, and a note saved again started its lines at nothing out. Upgraded, every
    // delivery-note line holds what the finished-goods stock-outs of any status issued of it
    // (0.7 + 0.1 as 0.8); a line its generated stock-out issued stays out, a return keeps its
    // figure, a negative line its generated stock-out set out as its own (negative) quantity
    // holds what went out as the picker counts it (its 3 of -3 out, nothing left to offer);
    // material stock-out rows never count; the stock-out's 引入 offers what is still
    // open. Counted once: a later run leaves the figures to the saves.
    void olderNotesCountedFromTheirStockOuts_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("counted");
        QTest::newRow("the build before") << 27 << true;
        QTest::newRow("counted already") << 28 << false;
    }
    void olderNotesCountedFromTheirStockOuts()
    {
        QFETCH(int, stored);
        QFETCH(bool, counted);
        QString err;
        QVERIFY2(NewDatabase(env->dbFile(), &err), qPrintable(err));
        // Note XS-40: BV 10 issued in full by CC-60, YJV 0.8 by CC-61 (0.7, void) and CC-62
        // (0.1); note XS-41 saved again after CC-63 issued 4 of its 6 (and a material
        // stock-out 2); note XS-42 issued by its generated stock-out; return TH-43 taken in
        // by its generated stock-in.
        Data().Exec(QStringLiteral(
            "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FBillStatus, fxinghao, fguige, funit,"
            " FQty, FPrice, FAmount, FOutQty) values"
            " (40, 1, 1, 'XS-40', '2024-05-03', '甲公司', '已审核', 'BV', '2.5', '米', 10, 12, 120, 0),"
            " (40, 2, 1, 'XS-40', '2024-05-03', '甲公司', '已审核', 'YJV', '6', '吨', 0.8, 10, 8, 0),"
            " (41, 1, 1, 'XS-41', '2024-05-04', '甲公司', '', 'RVV', '1.5', '米', 6, 9, 54, 0),"
            " (42, 1, 1, 'XS-42', '2024-05-05', '甲公司', '已审核', 'VV', '6', '米', 5, 9, 45, 5),"
            " (43, 1, 2, 'TH-43', '2024-05-06', '甲公司', '', 'BV', '2.5', '米', -8, 12, -96, -8),"
            " (44, 1, 1, 'XS-44', '2024-05-07', '甲公司', '已审核', 'BV', '2.5', '米', -3, 12, -36, -3)"));
        Data().Exec(QStringLiteral(
            "insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, FBillStatus, fxinghao, fguige, FQty,"
            " FSaleInterID, FSaleEntryID, fautoid, fautotypeid) values"
            " (60, 1, 2, 'CC-60', '2024-05-03', '已审核', 'BV', '2.5', -10, 40, 1, 0, 0),"
            " (61, 1, 2, 'CC-61', '2024-05-03', '已作废', 'YJV', '6', -0.7, 40, 2, 0, 0),"
            " (62, 1, 2, 'CC-62', '2024-05-04', '', 'YJV', '6', -0.1, 40, 2, 0, 0),"
            " (63, 1, 2, 'CC-63', '2024-05-04', '', 'RVV', '1.5', -4, 41, 1, 0, 0),"
            " (64, 1, 12, 'CK-64', '2024-05-04', '', 'RVV', '1.5', -2, 41, 1, 0, 0),"
            " (65, 1, 2, 'CC-65', '2024-05-05', '已审核', 'VV', '6', -5, 42, 1, 42, 103),"
            " (66, 1, 1, 'CR-66', '2024-05-06', '已审核', 'BV', '2.5', 8, 43, 1, 43, 104),"
            " (67, 1, 2, 'CC-67', '2024-05-07', '已审核', 'BV', '2.5', 3, 44, 1, 44, 103)"));
        Data().Exec(QStringLiteral("pragma user_version = %1").arg(stored));

        UpgradeDatabase();
        LoadSystemParameters();
        const QStringList figures = test::DumpRows(QStringLiteral("select FInterID, FEntryID, quote(FOutQty) from cqsalebill"
                                                                  " order by FInterID, FEntryID"));
        QCOMPARE(figures, (counted ? QStringList{"'40'|'1'|'10.0'", "'40'|'2'|'0.8'", "'41'|'1'|'4.0'", "'42'|'1'|'5.0'",
                                                 "'43'|'1'|'-8.0'", "'44'|'1'|'3.0'"}
                                   : QStringList{"'40'|'1'|'0.0'", "'40'|'2'|'0.0'", "'41'|'1'|'0.0'", "'42'|'1'|'5.0'",
                                                 "'43'|'1'|'-8.0'", "'44'|'1'|'-3.0'"}));
        TStringGridPlus picker;
        const TOpenLinePickerSpec spec = SaleLinePickerSpec(1);
        FillOpenLines(spec, picker, QDate(2024, 5, 1), QDate(2024, 5, 31), QString());
        QStringList offered;
        for (int r = 1; r < picker.RowCount(); ++r)
            if (!picker.Cells(kPickEntryColumn, r).isEmpty())
                offered << QStringLiteral("%1/%2: %3").arg(picker.Cells(kPickIdColumn, r), picker.Cells(kPickEntryColumn, r),
                                                           QString::number(picker.Cells(spec.leftColumn, r).toDouble()));
        QCOMPARE(offered, (counted ? QStringList{"41/1: 2"} : QStringList{"40/1: 10", "40/2: 0.8", "41/1: 6", "44/1: 6"}));
    }

    // The figures a database made by this program holds (each save counts the order lines it
    // quotes) are what the upgrade's count over the whole table gives: on the golden firm, a
    // database of the build before the count (version 24) whose order lines were zeroed gets
    // back the figures of the count line by line.
    void countAsTheSavesCountOnTheGoldenFirm()
    {
        Data().Close();
        env.reset();
        test::GoldenFirm::Open();
        QList<QPair<qint64, qint64>> lines;
        QSqlQuery q = Data().Exec(QStringLiteral("select FInterID, FEntryID from cqorderbill"));
        while (q.next())
            lines << qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong());
        q.finish();
        QVERIFY(lines.size() > 50);
        // (some order lines quoted by no note, some in part)
        Data().Exec(QStringLiteral("delete from cqsalebill where FQuoteInterID in (select FInterID from cqorderbill"
                                   " where FInterID % 5 = 0) and FQuoteEntryID=1"));
        Data().Exec(QStringLiteral("update cqsalebill set FQty=FQty/2 where FQuoteInterID % 5 = 1"));
        RecalcOrderOutQtyOf(lines);
        const QStringList perLine = test::DumpRows(QStringLiteral("select FInterID, FEntryID, FOutQty, typeof(FOutQty),"
                                                                  " FNoOutQty, typeof(FNoOutQty) from cqorderbill order by rowid"));
        QVERIFY(CountRows(QStringLiteral("cqorderbill"), QStringLiteral("FInterID"), QStringLiteral("where FOutQty=0")) > 0);
        QVERIFY(CountRows(QStringLiteral("cqorderbill"), QStringLiteral("FInterID"), QStringLiteral("where FNoOutQty>0 and FOutQty>0")) > 0);

        Data().Exec(QStringLiteral("update cqorderbill set FOutQty=0, FNoOutQty=0"));
        Data().Exec(QStringLiteral("pragma user_version = 24"));
        UpgradeDatabase();
        QCOMPARE(test::DumpRows(QStringLiteral("select FInterID, FEntryID, FOutQty, typeof(FOutQty),"
                                               " FNoOutQty, typeof(FNoOutQty) from cqorderbill order by rowid")),
                 perLine);
        test::GoldenFirm::Close();
    }

    void failingUpgradeLeavesDatabaseAsItWas()
    {
        // The purchase table is missing: the upgrade fails at its step 14, after many changes.
        MakeOldDatabase(false);
        const QStringList before = test::DumpDatabase();
        QVERIFY_THROWS_EXCEPTION(DbError, UpgradeDatabase());
        QCOMPARE(Data().TransactionDepth(), 0);
        QCOMPARE(test::DumpDatabase(), before);
        QCOMPARE(SchemaVersion(), 0);

        // Once the table is there, the next run completes.
        Data().Exec(QStringLiteral("create table cqcgbill (FInterID integer, FEntryID integer, ftype integer)"));
        UpgradeDatabase();
        QVERIFY(TableHasColumn(QStringLiteral("cqcgbill"), QStringLiteral("fjianqty")));
        QVERIFY(TableHasColumn(QStringLiteral("cqsalebill"), QStringLiteral("FSelfShoukuanDate")));
        QCOMPARE(SchemaVersion(), LatestSchemaVersion());
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
