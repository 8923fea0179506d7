// The business tables of a freshly created database: their columns, defaults, keys and
// letter-case handling.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "core/uniSchemaTable.h"
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

using namespace norix;

namespace {

QSet<QString> ColumnsOf(const QString &table)
{
    QSet<QString> out;
    QSqlQuery q = Data().Exec(QStringLiteral("select name from pragma_table_info(?)"), {table});
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

QString RunSqlite(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<failed: ") + QString::fromUtf8(p.readAllStandardError()) + QLatin1Char('>');
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

class TestSchemaBusiness : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void init() { env = std::make_unique<test::TestEnv>(); }
    void cleanup() { env.reset(); }

    void expandColumnNames()
    {
        QCOMPARE(ExpandColumnNames(QStringLiteral(" a FCQty1..3  b ")),
                 QStringList({"a", "FCQty1", "FCQty2", "FCQty3", "b"}));
        QCOMPARE(ExpandColumnNames(QStringLiteral("FMemo2..9")).size(), 8);
    }

    // Columns the forms, lists, reports, balances and the schema upgrade name.
    void columnsExist_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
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
        QTest::newRow("_tmpCSABC") << "_tmpCSABC" << "fcs fqty1 fqty2 fqty3 famount1 famount2 famount3";
        QTest::newRow("_tmpCPABC") << "_tmpCPABC" << "fxinghao fguige fqty1 fqty2 fqty3 famount1 famount2 famount3";
        QTest::newRow("rptsale10")
            << "rptsale10" << "fxinghao fguige funit fsaleqty fsaleamount fstockqty fstockamount flirun";
        // Emptied by the data clearing only; shaped as their bill siblings.
        QTest::newRow("cqsalequote") << "cqsalequote" << "FInterID FEntryID ftype fbillno fqty famount FTCL";
        QTest::newRow("cqstockbillWJ") << "cqstockbillWJ" << "FInterID FEntryID ftype fbillno fqty fautoid";
    }
    void columnsExist()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        const QSet<QString> have = ColumnsOf(table);
        QVERIFY2(!have.isEmpty(), qPrintable("no table " + table));
        QStringList missing;
        for (const QString &c : ExpandColumnNames(columns))
            if (!have.contains(c.toLower()))
                missing << c;
        QVERIFY2(missing.isEmpty(), qPrintable(table + " lacks " + missing.join(',')));
    }

    // The bill siblings carry exactly the columns of the bill tables.
    void siblingsMatch()
    {
        QCOMPARE(ColumnsOf("cqsalequote"), ColumnsOf("cqsalebill"));
        QCOMPARE(ColumnsOf("cqstockbillWJ"), ColumnsOf("cqstockbill"));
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
        QTest::newRow("purchase FOutQty empty") << "cqcgbill" << "FOutQty" << "<null>";
        QTest::newRow("receipt FBillStatus") << "cqsaleshoukuan" << "FBillStatus" << "";
        QTest::newRow("payment FBillStatus") << "cqcgfukuan" << "FBillStatus" << "";
        QTest::newRow("product FHide") << "cqproduct" << "FHide" << "0";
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
        Data().Exec("insert into " + table + " default values");
        QSqlQuery q = Data().Exec("select " + column + " from " + table);
        QVERIFY(q.next());
        const QVariant v = q.value(0);
        QCOMPARE(v.isNull() ? QStringLiteral("<null>") : VariantToText(v), expected);
    }

    // Numbers go in as numbers and come back as numbers; money bills and masters keep their keys.
    void keysAndNumbers()
    {
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fqty, famount) values (1, 1, 1, ?, ?)",
                    {QStringLiteral("4.35"), 2.3});
        QCOMPARE(QueryFirstValue("select fqty + famount from cqsalebill"), QStringLiteral("6.65"));
        QCOMPARE(QueryFirstValue("select typeof(fqty) from cqsalebill"), QStringLiteral("real"));
        // One line number per bill.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype) values (1, 1, 2)"));
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype) values (1, 2, 1)");
        QCOMPARE(NextId("cqsalebill", "FInterID"), QStringLiteral("2"));

        Data().Exec("insert into cqsaleshoukuan (FInterID, fbillno) values (5, 'SK-1')");
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Data().Exec("insert into cqsaleshoukuan (FInterID, fbillno) values (5, 'SK-2')"));

        // Partner rows take the id the database gives; class rows are written with theirs.
        Data().Exec("insert into picuslink (FItemID, FParentID, FName) values (7, 0, 'C')");
        Data().Exec("insert into picuslink (FParentID, FName) values (7, 'P')");
        QCOMPARE(LookupField("picuslink", "FItemID", "where FName='P'"), QStringLiteral("8"));

        // A document id is never reused, even after the last document went.
        Data().Exec("insert into cq_doc_doc (FName) values ('a')");
        Data().Exec("delete from cq_doc_doc");
        Data().Exec("insert into cq_doc_doc (FName) values ('b')");
        QCOMPARE(LookupField("cq_doc_doc", "FItemID", "where FName='b'"), QStringLiteral("2"));
    }

    // Text compares without regard to letter case, as the firm's data expects.
    void textIgnoresLetterCase()
    {
        Data().Exec("insert into cqproduct (FModelID, FXinghao, FGuige) values (1, 'BVR', '2.5mm')");
        QCOMPARE(CountRows("cqproduct", "FModelID", "where FXinghao=? and FGuige=?",
                           {QStringLiteral("bvr"), QStringLiteral("2.5MM")}),
                 1);
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, fcs, famount) values (1, 1, 'Abc', 3), "
                    "(2, 1, 'ABC', 4)");
        QCOMPARE(QueryFirstValue("select count(distinct fcs) from cqsalebill"), QStringLiteral("1"));
        QCOMPARE(QueryFirstValue("select sum(famount) from cqsalebill where fcs=?", {QStringLiteral("abc")}),
                 QStringLiteral("7"));
        // An expression loses the column's collation unless it is given again.
        QCOMPARE(CountRows("cqproduct", "FModelID", "where FXinghao||FGuige=? collate nocase",
                           {QStringLiteral("bvr2.5MM")}),
                 1);
    }

    // The command-line client reads the created file.
    void commandLineClientOpensDatabase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            QSKIP("sqlite3 not installed");
        Data().Close();
        QCOMPARE(RunSqlite(env->dbFile(), "pragma integrity_check"), QStringLiteral("ok"));
        const QString tables = RunSqlite(env->dbFile(), "select name from sqlite_master where type='table' order by name");
        for (const char *t : {"cqsalebill", "cqorderbill", "cqstockbill", "cqcgbill", "cqsaleshoukuan", "cqcgfukuan",
                              "piperfinance", "cqproduct", "picuslink", "piperlink", "cq_gg_user", "_tmpCSABC",
                              "rptsale10", "cqsalequote", "cqstockbillWJ"})
            QVERIFY2(tables.split('\n').contains(QString::fromLatin1(t)), t);
        QCOMPARE(RunSqlite(env->dbFile(), "select count(*) from cqsalebill where fcs='x'"), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestSchemaBusiness)
#include "tst_schema_business.moc"
