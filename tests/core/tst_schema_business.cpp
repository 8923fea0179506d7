// The business tables of a freshly created database: their columns, defaults, keys and
// letter-case handling.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "core/uniSchemaTable.h"
#include "printing/core/schemaPrintViews.h"
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

using namespace norix;

namespace {

// Returns the names in lower case, because SQLite ignores case in column names and the tests spell
// them in mixed case. A table that does not exist gives an empty set and not an error;
// columnsExist relies on that to tell a missing table from missing columns.
QSet<QString> ColumnsOf(const QString &table)
{
    QSet<QString> out;
    QSqlQuery q = Data().Exec(QStringLiteral("select name from pragma_table_info(?)"), {table});
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

// Runs one statement in a separate sqlite3 process. A failure comes back as text starting with
// "<failed: ", so a comparison in the calling test fails and shows the client's own error message.
QString RunSqlite(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    // waitForFinished is also false when the program could not be started or is still running
    // after 30 seconds, so it has to be tested before the exit code, which means something only
    // once the process has ended.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>');
    // Trimming removes the newline the client prints after the last row; without it "ok" would
    // arrive as "ok\n" and not compare equal.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The company row and the template list live in configuration tables of their own; the
// views read them. Made here when this build's schema does not hold them yet.
void EnsureTablesReadByViews()
{
    Data().Exec("create table if not exists cqcompanyinfo (FItemID integer primary key, FCName text, "
                "FCSimpleName text, FCSEnglishName text, FCAddress text, FCEnglishAddress text, FCPhone text, "
                "FCFax text, FCLinker text, FCPostCode text, FCMail text, FCHttp text, FBank text, FAccount text, "
                "FShuihao text)");
    Data().Exec("create table if not exists cq_doc_template (FItemID integer primary key autoincrement, "
                "FName text, FGongneng integer, FDescription text, FDefault text, FContent blob)");
    // Each view test starts without a company row, whatever the schema seeded. Tests that need one
    // insert FItemID 1 themselves afterwards, which would break the primary key if a row 1 were
    // still there.
    Data().Exec("delete from cqcompanyinfo");
}

// The print query of a bill as the print dialog builds it (one print text in front).
QSqlQuery PrintQuery(const QString &view, int billId, bool lines = true)
{
    // The view name is joined into the text because SQL cannot bind an identifier; the bill id is
    // bound. Pass lines=false for views without a 序号 column, since ordering by a column that does
    // not exist makes the query fail.
    return Data().Exec("select '' as 空白内容, 'T' as 打印文本1, * from " + view + " where 单据内码=?" +
                           (lines ? QStringLiteral(" order by 序号") : QString()),
                       {billId});
}

// Unlike ColumnsOf this keeps the order and spelling of the columns, so comparing two results also
// proves that the columns stand in the same order. It works for views as well as tables.
QStringList ColumnList(const QString &view)
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select name from pragma_table_info(?) order by cid"), {view});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name. No test may count on rows another one wrote, as the environment is replaced
// between them.
class TestSchemaBusiness : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    // Runs before every test function and again before every data row, so fixed ids such as 1 can
    // be inserted anew each time.
    void init() { env = std::make_unique<test::TestEnv>(); }
    // Destroys the old environment before the next init builds one. Assigning in init alone would
    // construct the new one while the old one still exists. Qt Test calls this after a failed test
    // too.
    void cleanup() { env.reset(); }

    // Checks the shorthand the column lists below are written in: names are split at blanks,
    // surplus blanks give no empty names, and a range includes both ends.
    void expandColumnNames()
    {
        QCOMPARE(ExpandColumnNames(QStringLiteral(" a FCQty1..3  b ")),
                 QStringList({"a", "FCQty1", "FCQty2", "FCQty3", "b"}));
        // Both ends count: 2 to 9 gives 9 - 2 + 1 = 8 names.
        QCOMPARE(ExpandColumnNames(QStringLiteral("FMemo2..9")).size(), 8);
    }

    // Columns the forms, lists, reports, balances and the schema upgrade name.
    void columnsExist_data()
    {
        // Each row names a table and the columns it must at least have. Additional columns do not
        // fail here; the exact counts in siblingsMatch catch those.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // Header and line fields are stored in the same table, each line repeating the header, so
        // cqsalebill is checked in two rows only to keep the lists readable.
        QTest::newRow("cqsalebill header")
            << "cqsalebill"
            << "FInterID FEntryID ftype fbillno fzbbillno FDate fcs fcsbianma faddress fcsaddress fcsphone fcsfax "
               "fcslinker fzhidan fzhidantime fyewuyuan fmemo FMemo2..9 forderno fcontractno finvoiceno fpaystyle "
               "fsiji fchepai fstock fdayin fdayintime FBillStatus FSelfShoukuanStyle FSelfShoukuanAmount "
               "FSelfShoukuanDate fjingshou finvoice";
        QTest::newRow("cqsalebill lines")
            << "cqsalebill"
            << "fbianma fname fxinghao fguige funit funit2 fcolor fpack ffenduan fcompany FBatchNo fdescription "
               "fdescription2..9 fguige1..5 FLinkProperty1..5 FJIANQTY fqty fprice famount FWeight FGRCB FZhekou "
               "FZhekouAmount FAmountBefore FShuilv FQty2 FPrice2 FTDQty1..4 FCQty1..10 FQuoteInterID FQuoteEntryID "
               "FOutQty FOrderQty FOrderOutQty FTCL";
        QTest::newRow("cqorderbill")
            << "cqorderbill"
            << "FInterID FEntryID fbillno fzbbillno FDate fcs fcontractno faddress fcsphone fcsfax fzhidan fyewuyuan "
               "FBillStatus fmemo fbianma fname fxinghao fguige fcolor fpack fqty FCQty1..10 FJIANQTY funit fprice "
               "famount FGRCB FWeight fjhdate ffenduan FBatchNo fcompany fdescription FDescription2..5 fguige1..5 "
               "FLinkProperty1..5 FQuoteInterID FQuoteEntryID FOutQty FNoOutQty fjingshou fcslinker";
        QTest::newRow("cqstockbill")
            << "cqstockbill"
            << "FInterID FEntryID ftype fbillno fzbbillno FDate fdepartment fstock fzhidan fjingshou fmemo "
               "FBillStatus FStyle fuse fautoid fautotypeid fbianma fname fxinghao fguige fcolor fpack funit fqty "
               "fprice famount FWeight fbatchno fstockplace fdescription FDescription2..5 fguige1..5 "
               "FLinkProperty1..5 FCQTY1..10 FJIANQTY FSaleInterID FSaleEntryID";
        QTest::newRow("cqcgbill")
            << "cqcgbill"
            << "FInterID FEntryID FType FBillNo FZBBillNo fcheck FInvoiceNo FDate FCS fstock fzhidan fjingshou "
               "fyewuyuan FMemo FBillStatus FBianma FName FXinghao FGuige fcolor fpack FUnit FQty FPrice FAmount "
               "FWeight FCQty1..10 FJIANQTY fbatchno fdescription fguige1..5 FLinkProperty1..5 FOutQty";
        QTest::newRow("cqsaleshoukuan")
            << "cqsaleshoukuan"
            << "FInterID fdate fbillno fzbbillno faccount foutstockno fcs fcsbianma FInvoiceNo fcontractno fzhidan "
               "fjingshou fyewuyuan fmemo ftype fstyle FBillStatus famount";
        QTest::newRow("cqcgfukuan")
            << "cqcgfukuan"
            << "FInterID fdate fbillno fzbbillno faccount finstockno fcs fcsbianma FInvoiceNo fzhidan fjingshou "
               "fyewuyuan fmemo ftype fstyle FBillStatus famount";
        QTest::newRow("piperfinance")
            << "piperfinance"
            << "FItemID fdate fbillno fzbbillno faccount fzhidan fjingshou fmemo ftype fstyle FBillStatus famount";
        QTest::newRow("cqproduct")
            << "cqproduct"
            << "FModelID FClassID FIndex FHide FBianma ftiaoma FXinghao FGuige FName FUnit FUnit2 FMinStock "
               "FMaxStock FWeight FJIANQTY FTCL FFactoryPrice FSalePrice1..5 FCBPrice FProcurePrice FStockPrice "
               "FLinkProperty1..5 FMemo1..20 FPhoto FAveragePrice";
        QTest::newRow("cqproductclass") << "cqproductclass" << "FClassID FParentID FName FHide FIndex";
        QTest::newRow("picuslink")
            << "picuslink"
            << "FItemID FParentID FName FHide FIndex fgroup FBianma faddress fpostcode fphone ffax fcity fprovince "
               "fcountry flinker flinkerphone ffaren fyingyezhizhao fkaihuhang fzhanghao fshuihao femail fhttp "
               "femployees fregamount fannualsale fhangye ffirstdate fiso fmemo fadddate FZHEKOU FYEWUYUAN FTYPE";
        QTest::newRow("piperlink")
            << "piperlink"
            << "FItemID FParentID FName FHide FIndex fgroup fsex fchenghu fnickname fmobile fxiaolingtong "
               "ffamilyphone fprovince fcity faddress fpostcode fblog fperhttp fcompany fdepartment fduty "
               "fofficephone fofficefax fcompanyaddress fhttp fpeiou fchengyuan fbirthday fmemory ffirstdate femail "
               "fqq fmsn faihao ftechang fmemo fadddate FPhoto";
        QTest::newRow("cqUnit") << "cqUnit" << "FItemID FName FDefault";
        QTest::newRow("cqColor") << "cqColor" << "FItemID FName";
        QTest::newRow("cqPack") << "cqPack" << "FItemID FName";
        QTest::newRow("cqdepartment") << "cqdepartment" << "FItemID FName";
        QTest::newRow("cqstock") << "cqstock" << "FItemID FName FType";
        QTest::newRow("cqstockplace") << "cqstockplace" << "FItemID FName FStock";
        QTest::newRow("cqcwaccount") << "cqcwaccount" << "FItemID FNAME FBANK FACCOUNT FBALANCE";
        QTest::newRow("cqcwszitem") << "cqcwszitem" << "FItemID FNAME FTYPE";
        QTest::newRow("cqstandard") << "cqstandard" << "FItemID FName fhide FDefault";
        QTest::newRow("cq_doc_doc_class") << "cq_doc_doc_class" << "FClassID FParentID FName FIndex FPermission";
        QTest::newRow("cq_doc_doc")
            << "cq_doc_doc" << "FItemID FParentID FName FFileName FContent FCreateMan FCreateDate FDescription";
        QTest::newRow("cq_gg") << "cq_gg" << "FItemID FCaption fbegdate fenddate FContent fcreateman fcreatedate FValid";
        QTest::newRow("cq_gg_user") << "cq_gg_user" << "FItemID FUserID fhide";
        // A permanent table in spite of its name: commandLineClientOpensDatabase finds it from
        // another process after the connection is closed, where an SQLite temporary table would be
        // gone.
        QTest::newRow("_tmpCSABC") << "_tmpCSABC" << "fcs fqty1 fqty2 fqty3 famount1 famount2 famount3";
        QTest::newRow("_tmpCPABC") << "_tmpCPABC" << "fxinghao fguige fqty1 fqty2 fqty3 famount1 famount2 famount3";
        QTest::newRow("rptsale10")
            << "rptsale10" << "fxinghao fguige funit fsaleqty fsaleamount fstockqty fstockamount flirun";
        // Emptied by the data clearing only; shaped as their bill siblings.
        QTest::newRow("cqsalequote") << "cqsalequote" << "FInterID FEntryID ftype fbillno fqty famount FTCL";
        // A few columns are enough here, as siblingsMatch compares the whole set with that of
        // cqstockbill.
        QTest::newRow("cqstockbillWJ") << "cqstockbillWJ" << "FInterID FEntryID ftype fbillno fqty fautoid";
    }
    void columnsExist()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        const QSet<QString> have = ColumnsOf(table);
        // Checked first so that a missing table is reported as such and not as a long list of
        // missing columns.
        QVERIFY2(!have.isEmpty(), qPrintable("no table " + table));
        QStringList missing;
        // Collects every missing name before failing, so one run shows all that the table lacks.
        for (const QString &c : ExpandColumnNames(columns))
            if (!have.contains(c.toLower()))
                missing << c;
        QVERIFY2(missing.isEmpty(), qPrintable(table + " lacks " + missing.join(',')));
    }

    // The bill siblings carry exactly the columns of the bill tables.
    void siblingsMatch()
    {
        // Two missing tables would compare equal as empty sets; the counts of cqsalebill and
        // cqstockbill below rule that out.
        QCOMPARE(ColumnsOf("cqsalequote"), ColumnsOf("cqsalebill"));
        QCOMPARE(ColumnsOf("cqstockbillWJ"), ColumnsOf("cqstockbill"));
        // The count equals the names listed in columnsExist_data: 40 header and 62 line columns
        // make 102. Together the two tests fix the exact set, so a column added to the schema
        // needs a new count here and a name there.
        QCOMPARE(ColumnsOf("cqsalebill").size(), 102);
        QCOMPARE(ColumnsOf("cqorderbill").size(), 62);
        QCOMPARE(ColumnsOf("cqstockbill").size(), 57);
        QCOMPARE(ColumnsOf("cqcgbill").size(), 50);
        QCOMPARE(ColumnsOf("cqproduct").size(), 52);
        QCOMPARE(ColumnsOf("picuslink").size(), 34);
        QCOMPARE(ColumnsOf("piperlink").size(), 38);
    }

    // What a row written without the column holds ("<null>" for nothing).
    void defaults_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // The expected value is text: "" stands for an empty string and "<null>" for no value, and
        // the two must not be mixed up.
        QTest::addColumn<QString>("expected");
        QTest::newRow("sale FOutQty") << "cqsalebill" << "FOutQty" << "0";
        QTest::newRow("sale FQuoteInterID") << "cqsalebill" << "FQuoteInterID" << "0";
        QTest::newRow("sale FQuoteEntryID") << "cqsalebill" << "FQuoteEntryID" << "0";
        QTest::newRow("sale fqty") << "cqsalebill" << "fqty" << "0";
        QTest::newRow("sale FSelfShoukuanAmount") << "cqsalebill" << "FSelfShoukuanAmount" << "0";
        QTest::newRow("sale text") << "cqsalebill" << "fmemo9" << "";
        QTest::newRow("order FOutQty") << "cqorderbill" << "FOutQty" << "0";
        QTest::newRow("order FQuoteInterID") << "cqorderbill" << "FQuoteInterID" << "0";
        QTest::newRow("stock fautoid") << "cqstockbill" << "fautoid" << "0";
        QTest::newRow("stock fautotypeid") << "cqstockbill" << "fautotypeid" << "0";
        QTest::newRow("stock FSaleInterID") << "cqstockbill" << "FSaleInterID" << "0";
        QTest::newRow("stock FSaleEntryID") << "cqstockbill" << "FSaleEntryID" << "0";
        // The purchase bill differs from the sale and order bills, whose FOutQty starts at 0. In
        // SQL, arithmetic or a comparison with this null yields null, so a query on it must handle
        // the empty case.
        QTest::newRow("purchase FOutQty empty") << "cqcgbill" << "FOutQty" << "<null>";
        QTest::newRow("receipt FBillStatus") << "cqsaleshoukuan" << "FBillStatus" << "";
        QTest::newRow("payment FBillStatus") << "cqcgfukuan" << "FBillStatus" << "";
        QTest::newRow("product FHide") << "cqproduct" << "FHide" << "0";
        // The default is -1 and not 0, so a product whose stock limits were never set can be told
        // from one with a limit of 0.
        QTest::newRow("product FMinStock") << "cqproduct" << "FMinStock" << "-1";
        QTest::newRow("product FMaxStock") << "cqproduct" << "FMaxStock" << "-1";
        QTest::newRow("product FJIANQTY") << "cqproduct" << "FJIANQTY" << "0";
        QTest::newRow("product FPhoto") << "cqproduct" << "FPhoto" << "<null>";
        QTest::newRow("class FHide") << "cqproductclass" << "FHide" << "0";
        QTest::newRow("partner FHide") << "picuslink" << "FHide" << "0";
        QTest::newRow("contact FHide") << "piperlink" << "FHide" << "0";
        QTest::newRow("account FBALANCE") << "cqcwaccount" << "FBALANCE" << "0";
        QTest::newRow("unit FDefault") << "cqUnit" << "FDefault" << "0";
        QTest::newRow("notice user fhide") << "cq_gg_user" << "fhide" << "0";
        QTest::newRow("document content") << "cq_doc_doc" << "FContent" << "<null>";
        QTest::newRow("abc customer") << "_tmpCSABC" << "famount2" << "0";
        QTest::newRow("abc product") << "_tmpCPABC" << "fqty2" << "0";
        QTest::newRow("profit") << "rptsale10" << "fstockamount" << "0";
    }
    void defaults()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        // Writes a row in which every column takes its default. This also proves that no column of
        // these tables is mandatory without having a default.
        Data().Exec("insert into " + table + " default values");
        // Some of these tables already hold seeded rows, so the new row is picked by its rowid.
        // That works whatever the table's own key is called, but not for a table declared "without
        // rowid", and it must run on the same connection as the insert.
        QSqlQuery q = Data().Exec("select " + column + " from " + table + " where rowid=last_insert_rowid()");
        QVERIFY(q.next());
        const QVariant v = q.value(0);
        // Null is tested before the conversion to text, so that it stays distinct from the empty
        // string that rows such as "sale text" expect.
        QCOMPARE(v.isNull() ? QStringLiteral("<null>") : VariantToText(v), expected);
    }

    // Numbers go in as numbers and come back as numbers; money bills and masters keep their keys.
    void keysAndNumbers()
    {
        // fqty is bound as the text "4.35" and famount as the double 2.3, so the insert covers
        // both ways a number can arrive.
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fqty, famount) values (1, 1, 1, ?, ?)",
                    {QStringLiteral("4.35"), 2.3});
        QCOMPARE(QueryFirstValue("select fqty + famount from cqsalebill"), QStringLiteral("6.65"));
        // The sum above does not prove the storage, since SQLite turns text into a number when
        // adding. Only typeof shows that the column's affinity converted "4.35" on the way in.
        QCOMPARE(QueryFirstValue("select typeof(fqty) from cqsalebill"), QStringLiteral("real"));
        // One line number per bill.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype) values (1, 1, 2)"));
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype) values (1, 2, 1)");
        // Two rows now share FInterID 1. The result 2 follows the highest id; counting rows would
        // give 3.
        QCOMPARE(NextId("cqsalebill", "FInterID"), QStringLiteral("2"));

        // A receipt has one row per FInterID, so the second insert is refused although its bill
        // number differs.
        Data().Exec("insert into cqsaleshoukuan (FInterID, fbillno) values (5, 'SK-1')");
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Data().Exec("insert into cqsaleshoukuan (FInterID, fbillno) values (5, 'SK-2')"));

        // Partner rows take the id the database gives; class rows are written with theirs.
        Data().Exec("insert into picuslink (FItemID, FParentID, FName) values (7, 0, 'C')");
        // FItemID is left out, so SQLite gives one more than the largest id present: 7 was written
        // above, hence 8.
        Data().Exec("insert into picuslink (FParentID, FName) values (7, 'P')");
        QCOMPARE(LookupField("picuslink", "FItemID", "where FName='P'"), QStringLiteral("8"));

        // A document id is never reused, even after the last document went.
        Data().Exec("insert into cq_doc_doc (FName) values ('a')");
        // Empties the table, which is the case that matters: an ordinary integer key would start
        // again at 1, while an autoincrement key remembers the highest id ever given, so 'b' gets
        // 2.
        Data().Exec("delete from cq_doc_doc");
        Data().Exec("insert into cq_doc_doc (FName) values ('b')");
        QCOMPARE(LookupField("cq_doc_doc", "FItemID", "where FName='b'"), QStringLiteral("2"));
    }

    // Text compares without regard to letter case, as the firm's data expects.
    void textIgnoresLetterCase()
    {
        Data().Exec("insert into cqproduct (FModelID, FXinghao, FGuige) values (1, 'BVR', '2.5mm')");
        // Neither value matches the stored spelling ('BVR', '2.5mm'). The match comes from the
        // collation of the columns, not from the query, so code that reads these tables need not
        // convert case itself.
        QCOMPARE(CountRows("cqproduct", "FModelID", "where FXinghao=? and FGuige=?",
                           {QStringLiteral("bvr"), QStringLiteral("2.5MM")}),
                 1);
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, fcs, famount) values (1, 1, 'Abc', 3), "
                    "(2, 1, 'ABC', 4)");
        // The collation governs distinct as well: 'Abc' and 'ABC' count as one customer, and the
        // sum below takes both rows, 3 + 4 = 7.
        QCOMPARE(QueryFirstValue("select count(distinct fcs) from cqsalebill"), QStringLiteral("1"));
        QCOMPARE(QueryFirstValue("select sum(famount) from cqsalebill where fcs=?", {QStringLiteral("abc")}),
                 QStringLiteral("7"));
        // An expression loses the column's collation unless it is given again.
        QCOMPARE(CountRows("cqproduct", "FModelID", "where FXinghao||FGuige=? collate nocase",
                           {QStringLiteral("bvr2.5MM")}),
                 1);
    }

    void seedRows()
    {
        // The ordered subquery feeds the rows to group_concat by id, as a plain group_concat
        // promises no order. Ids, names and types are all compared, so renumbering the seeds fails
        // here.
        QCOMPARE(QueryFirstValue("select group_concat(FItemID || ':' || FName || ':' || FType, ';') from "
                                 "(select * from cqstock order by FItemID)"),
                 QStringLiteral("1:成品仓库:产品类型;2:原材仓库:材料类型"));
        QCOMPARE(QueryFirstValue("select group_concat(FName, ',') from (select * from cqUnit order by FItemID)"),
                 QStringLiteral("米,M,KM,公里,千米,扎"));
        // The default unit the settings record loads.
        QCOMPARE(QueryFirstValue("select group_concat(FName) from cqUnit where FDefault=1"), QStringLiteral("米"));
        QCOMPARE(QueryFirstValue("select FName || ':' || FParentID || ':' || FHide from cqproductclass"),
                 QStringLiteral("默认分类:0:0"));
        // Sorted by FIndex and not by id, so this also checks that the seeded index places 客户
        // before 供应商.
        QCOMPARE(QueryFirstValue("select group_concat(FItemID || ':' || FName, ';') from (select * from picuslink "
                                 "where FParentID=0 and FHide=0 order by FIndex)"),
                 QStringLiteral("1:客户;2:供应商"));
        QCOMPARE(QueryFirstValue("select FName from piperlink where FParentID=0 and FHide=0"), QStringLiteral("职员"));
        // A partner added under a class takes an id after the seeded classes.
        Data().Exec("insert into picuslink (FParentID, FName, FTYPE) values (1, 'A', '客户')");
        // The seeded classes hold ids 1 and 2 in the same table as the partners, so the first
        // partner becomes 3.
        QCOMPARE(LookupField("picuslink", "FItemID", "where FName='A'"), QStringLiteral("3"));
    }

    // A delivery note and a sales return through the delivery-note print views.
    void saleBillViews()
    {
        // Must come before the first read of a view: SQLite looks up the tables behind a view when
        // it is queried, and a missing one makes the query fail.
        EnsureTablesReadByViews();
        // FGRCB and FSelfShoukuanAmount are fixed at 1 and 5, not left at their defaults, so that
        // a null read later can only come from the view hiding them.
        const QString ins = "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, fcs, fxinghao, fqty, fprice, "
                            "famount, FGRCB, FCQty1, FSelfShoukuanAmount) values (?, ?, ?, ?, 'C1', ?, ?, ?, ?, 1, ?, 5)";
        // Lines stored out of order: the view numbers them by FEntryID.
        Data().Exec(ins, {1, 2, 1, "XS-1", "BVR", 3, 2.5, 7.5, 3});
        Data().Exec(ins, {1, 1, 1, "XS-1", "RV", 4, 10, 40, 4});
        // A return is ftype 2 and is stored with negative quantity and amount: -2 at 10 gives -20,
        // while the price stays positive.
        Data().Exec(ins, {2, 1, 2, "TH-1", "RV", -2, 10, -20, -2});

        QSqlQuery q = PrintQuery("pntSaleBill", 1);
        QVERIFY(q.next());
        QCOMPARE(q.value("序号").toInt(), 1);
        QCOMPARE(q.value("单据内码").toInt(), 1);
        QCOMPARE(q.value("fxinghao").toString(), QStringLiteral("RV"));
        QCOMPARE(q.value("fprice").toDouble(), 10.0);
        QCOMPARE(q.value("空白内容").toString(), QString());
        QCOMPARE(q.value("打印文本1").toString(), QStringLiteral("T"));
        // No company row: the bill still prints, the company columns are empty.
        QVERIFY(q.value("FCName").isNull());
        QVERIFY(q.next());
        QCOMPARE(q.value("序号").toInt(), 2);
        // Just the two lines of bill 1: the return stays out, and the link to the company data
        // does not multiply lines.
        QVERIFY(!q.next());

        // A return prints its quantities and amounts as entered (positive).
        q = PrintQuery("pntSaleBill", 2);
        QVERIFY(q.next());
        QCOMPARE(q.value("fqty").toDouble(), 2.0);
        QCOMPARE(q.value("famount").toDouble(), 20.0);
        QCOMPARE(q.value("FCQty1").toDouble(), 2.0);
        // The sign is turned for quantities and amounts but not for the price; 2 at 10 still gives
        // the printed 20.
        QCOMPARE(q.value("fprice").toDouble(), 10.0);

        // Without prices, and without prices and amounts: same columns, those left empty.
        q = PrintQuery("pntSaleBillNoPrice", 1);
        // The first row is the RV line, 4 at 10. This view hides fprice and FGRCB but keeps the
        // amount of 40; the next one hides the amounts too and leaves only the quantity.
        QVERIFY(q.next());
        QVERIFY(q.value("fprice").isNull());
        QVERIFY(q.value("FGRCB").isNull());
        QCOMPARE(q.value("famount").toDouble(), 40.0);
        q = PrintQuery("pntSaleBillNoPriceNoAmount", 1);
        QVERIFY(q.next());
        QVERIFY(q.value("fprice").isNull());
        QVERIFY(q.value("famount").isNull());
        QVERIFY(q.value("FSelfShoukuanAmount").isNull());
        QCOMPARE(q.value("fqty").toDouble(), 4.0);
        // Names and order must agree across the three views, so that a print layout made for one
        // also works with the others.
        QCOMPARE(ColumnList("pntSaleBillNoPrice"), ColumnList("pntSaleBill"));
        QCOMPARE(ColumnList("pntSaleBillNoPriceNoAmount"), ColumnList("pntSaleBill"));
        // Ties the list kept in C++ to the view in the database; a column changed in one must be
        // changed in the other, at the same position.
        QCOMPARE(ColumnList("pntSaleBill"), SaleBillPrintColumns());

        // The company data of row 1 reaches every line.
        Data().Exec("insert into cqcompanyinfo (FItemID, FCName, FBank, FAccount) values (1, '本公司', 'B', 'A1')");
        q = PrintQuery("pntSaleBill", 1);
        QVERIFY(q.next());
        QCOMPARE(q.value("FCName").toString(), QStringLiteral("本公司"));
        // The company's FBank and FAccount come out of the view as FCBank and FCAccount, which
        // keeps them apart from a bill's own faccount.
        QCOMPARE(q.value("FCAccount").toString(), QStringLiteral("A1"));
        QVERIFY(q.next());
        QCOMPARE(q.value("FCBank").toString(), QStringLiteral("B"));
    }

    void otherBillViews()
    {
        EnsureTablesReadByViews();
        Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, fqty, fprice, famount) values "
                    "(3, 1, 'DD-1', 2, 5, 10)");
        QSqlQuery q = PrintQuery("pntOrderBill", 3);
        QVERIFY(q.next());
        QCOMPARE(q.value("序号").toInt(), 1);
        QCOMPARE(q.value("fprice").toDouble(), 5.0);
        q = PrintQuery("pntOrderBillNoPriceNoAmount", 3);
        QVERIFY(q.next());
        QVERIFY(q.value("fprice").isNull() && q.value("famount").isNull());

        // A stock-out bill prints positive quantities; a stock-in bill as stored.
        Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, fqty, fprice, famount, FWeight) "
                    "values (4, 1, 2, 'CC-1', -5, 10, -50, -1.5), (5, 1, 1, 'JC-1', 6, 10, 60, 2)");
        // The stock-out is stored as -5, -50 and -1.5, and the view turns quantity, amount and
        // weight alike; the price of 10 is left as it is.
        q = PrintQuery("pntStockBill", 4);
        QVERIFY(q.next());
        QCOMPARE(q.value("fqty").toDouble(), 5.0);
        QCOMPARE(q.value("famount").toDouble(), 50.0);
        QCOMPARE(q.value("FWeight").toDouble(), 1.5);
        QCOMPARE(q.value("fprice").toDouble(), 10.0);
        // Bill 5 is a stock-in, so its 6 must come through unchanged; a view that turned every
        // sign would print -6.
        q = PrintQuery("pntStockBillNoPrice", 5);
        QVERIFY(q.next());
        QCOMPARE(q.value("fqty").toDouble(), 6.0);
        QVERIFY(q.value("fprice").isNull());

        Data().Exec("insert into cqsaleshoukuan (FInterID, fbillno, famount, faccount) values (6, 'SK-1', 100, 'A9')");
        // A receipt is a single row without 序号, hence no ordering by line.
        q = PrintQuery("pntSaleShouKuan", 6, false);
        QVERIFY(q.next());
        QCOMPARE(q.value("fbillno").toString(), QStringLiteral("SK-1"));
        // The bill's account and the firm's account keep their own columns.
        QCOMPARE(q.value("faccount").toString(), QStringLiteral("A9"));
        // EnsureTablesReadByViews removed the company row, so the firm's column is null while the
        // bill's 'A9' still prints. Were the two mixed up, one of these checks would fail.
        QVERIFY(q.value("FCAccount").isNull());

        // Income and expense bills: 单据内码 is FItemID; the expense's amount prints positive.
        Data().Exec("insert into piperfinance (FItemID, ftype, fbillno, famount) values (7, 2, 'ZC-1', -30)");
        q = PrintQuery("pntPiperFinance", 7, false);
        QVERIFY(q.next());
        QCOMPARE(q.value("fbillno").toString(), QStringLiteral("ZC-1"));
        QCOMPARE(q.value("famount").toDouble(), 30.0);
        QVERIFY(!q.next());
    }

    // The blank delivery note: ten numbered empty lines, whatever bills exist.
    void blankDeliveryNote()
    {
        EnsureTablesReadByViews();
        // This bill is there to be ignored: had the view read cqsalebill, its 'RV' would show up
        // in the lines below.
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fxinghao) values (1, 1, 1, 'RV')");
        Data().Exec("insert into cqcompanyinfo (FItemID, FCName) values (1, '本公司')");
        // Read without PrintQuery, since 单据内码 is null on each line and a filter on a bill id would
        // return nothing.
        QSqlQuery q = Data().Exec("select '' as 空白内容, * from piNullPntTable");
        QStringList numbers;
        while (q.next()) {
            numbers << q.value("序号").toString();
            QVERIFY(q.value("单据内码").isNull());
            // toString turns null into an empty string, so this accepts either; the checks around
            // it insist on null.
            QCOMPARE(q.value("fxinghao").toString(), QString());
            QVERIFY(q.value("fqty").isNull());
            QCOMPARE(q.value("FCName").toString(), QStringLiteral("本公司"));
        }
        // The query has no order by, so the view itself has to deliver the lines in the order 1 to
        // 10.
        QCOMPARE(numbers, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        // The same columns in the same order let the blank form be printed with the layout of a
        // real delivery note.
        QCOMPARE(ColumnList("piNullPntTable"), ColumnList("pntSaleBill"));
    }

    void templateList()
    {
        EnsureTablesReadByViews();
        Data().Exec("insert into cq_doc_template (FName, FGongneng, FDescription) values ('送货单A', 103, 'd'), "
                    "('收款单', 104, '')");
        // The view renames the columns of cq_doc_template: FGongneng is read as FGongnengID and
        // FName as FFileName. Two templates were stored, and the filter must leave one.
        QSqlQuery q = Data().Exec("select * from pntTemplate where FGongnengID=? and FFileName=? "
                                  "order by FGongnengID,FIndex,FItemID ASC",
                                  {103, QStringLiteral("送货单A")});
        QVERIFY(q.next());
        QCOMPARE(q.value("FFileName").toString(), QStringLiteral("送货单A"));
        QCOMPARE(q.value("FDescription").toString(), QStringLiteral("d"));
        // The table has no index column of its own; the view supplies the id for it, so sorting by
        // FIndex follows the ids.
        QCOMPARE(q.value("FIndex").toInt(), q.value("FItemID").toInt());
        QVERIFY(!q.next());
    }

    // Print texts become columns in front of the view's: no view column may take the
    // reserved blank column's name or repeat another.
    void viewColumnsAreDistinct()
    {
        EnsureTablesReadByViews();
        const QStringList views = {"pntSaleBill", "pntSaleBillNoPrice", "pntSaleBillNoPriceNoAmount", "pntOrderBill",
                                   "pntOrderBillNoPrice", "pntOrderBillNoPriceNoAmount", "pntStockBill",
                                   "pntStockBillNoPrice", "pntStockBillNoPriceNoAmount", "pntSaleShouKuan",
                                   "pntPiperFinance", "piNullPntTable"};
        for (const QString &v : views) {
            const QStringList cols = ColumnList(v);
            QVERIFY2(cols.contains("单据内码"), qPrintable(v));
            // The receipt and the income and expense view have no lines, so 序号 must be absent
            // there. These are the two views for which PrintQuery is called with lines=false.
            const bool lineView = v != "pntSaleShouKuan" && v != "pntPiperFinance";
            QCOMPARE(cols.contains("序号"), lineView);
            QSet<QString> seen;
            for (const QString &c : cols) {
                // Compared in lower case because SQLite treats names differing only in case as the
                // same column, so a lookup by name would be ambiguous.
                QVERIFY2(!seen.contains(c.toLower()), qPrintable(v + ": " + c));
                seen.insert(c.toLower());
            }
            QVERIFY(!seen.contains("空白内容"));
        }
    }

    // The command-line client reads the created file.
    void commandLineClientOpensDatabase()
    {
        // The client is an external program that may not be installed; the test is then reported
        // as skipped, not failed.
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("sqlite3 not installed");
        // Closes the test's own connection first, so the other process opens the file as it was
        // left on disk and meets no lock held here.
        Data().Close();
        QCOMPARE(RunSqlite(env->dbFile(), "pragma integrity_check"), QStringLiteral("ok"));
        // The client prints one name per line. Splitting the text and looking for whole entries
        // keeps cqstockbillWJ from passing for cqstockbill.
        const QString tables = RunSqlite(env->dbFile(), "select name from sqlite_master where type='table' order by name");
        for (const char *t : {"cqsalebill", "cqorderbill", "cqstockbill", "cqcgbill", "cqsaleshoukuan", "cqcgfukuan",
                              "piperfinance", "cqproduct", "picuslink", "piperlink", "cq_gg_user", "_tmpCSABC",
                              "rptsale10", "cqsalequote", "cqstockbillWJ"})
            QVERIFY2(tables.split('\n').contains(QString::fromLatin1(t)), t);
        const QString views = RunSqlite(env->dbFile(), "select name from sqlite_master where type='view' order by name");
        for (const char *v : {"pntSaleBill", "pntOrderBillNoPrice", "pntStockBillNoPriceNoAmount", "pntSaleShouKuan",
                              "pntPiperFinance", "pntTemplate", "piNullPntTable"})
            QVERIFY2(views.split('\n').contains(QString::fromLatin1(v)), v);
        // No such customer exists, so the count is 0; the point is that the comparison runs at
        // all. A collation registered only inside the program would be unknown to the client and
        // give an error here.
        QCOMPARE(RunSqlite(env->dbFile(), "select count(*) from cqsalebill where fcs='x'"), QStringLiteral("0"));
    }
};

// Builds a main without a GUI application, so the test runs without a display. The moc file is
// included below because a class with Q_OBJECT defined in a .cpp file needs its generated code
// compiled into the same file.
QTEST_GUILESS_MAIN(TestSchemaBusiness)
#include "tst_schema_business.moc"
