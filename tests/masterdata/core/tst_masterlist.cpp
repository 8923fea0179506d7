// The master-data list without widgets: the multi-word search condition, a class's rows and
// a search over all classes for products and for customers, columns found by field name.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "core/ChangeStamp.h"
#include "masterdata/core/MasterList.h"
#include <QtTest>
#include <sqlite3.h>

using namespace norix;
using norix::test::TestEnv;

namespace {

TMasterListSetup productSetup()
{
    TMasterListSetup s;
    s.table = "cqproduct";
    s.layout = "cqproduct";
    s.filter = "fhide=0";
    s.classField = "FClassID";
    s.classOrder = "findex,FModelID asc";
    s.searchOrder = "fxinghao asc,fguige asc";
    s.searchColumns = {"FName", "FBianma", "ftiaoma", "FXinghao", "FGuige"};
    s.keyField = "FModelID";
    return s;
}

TMasterListSetup customerSetup()
{
    TMasterListSetup s;
    s.table = "picuslink";
    s.layout = "picuslink";
    s.filter = "FTYPE=? and FParentID<>0 and fhide=0";
    s.filterArgs = {QStringLiteral("客户")};
    s.classField = "FParentID";
    s.classOrder = "findex asc";
    s.searchOrder = "FItemID asc";
    s.searchColumns = {"fname", "fphone", "FBianma", "faddress", "fcity", "fprovince", "fcountry", "flinker", "ffax",
                       "flinkerphone"};
    s.keyField = "FItemID";
    return s;
}

// The products: class 1 (默认分类) and its second-level class 5.
void addProducts()
{
    Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values (5, 1, '电缆', 0, 1)");
    const char *rows[][7] = {
        // id, class, index, name, code, model, guige
        {"1", "1", "2", "铜芯线", "BV-15", "BV", "1.5"},
        {"2", "1", "1", "铜芯线", "BV-25", "BV", "2.5"},
        {"3", "5", "1", "电力电缆", "YJV-34", "YJV", "3*4"},
        {"4", "5", "2", "电力电缆", "YJV-36", "YJV", "3*6"},
        {"5", "1", "3", "护套线", "RVV-2", "RVV", "2*1.5"},
    };
    for (const auto &r : rows)
        Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FName, FBianma, FXinghao, FGuige, ftiaoma)"
                    " values (?, ?, ?, ?, ?, ?, ?, '')",
                    {r[0], r[1], r[2], QString::fromUtf8(r[3]), r[4], r[5], r[6]});
    Data().Exec("update cqproduct set ftiaoma='6901-YJV' where FModelID=5");
}

// Every cell of a grid, fixed rows included, one text a row.
QStringList cells(const TStringGridPlus &g)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < g.ColCount(); ++c)
            row << g.Cells(c, r);
        out << row.join('|');
    }
    return out;
}

// The search shown from the kept rows beside the statement's own result: the same cells.
void compareSearch(const TMasterListSetup &setup, const QString &text)
{
    TStringGridPlus bySql, kept;
    FillMasterGrid(bySql, setup, MasterSearchQuery(setup, text));
    QVERIFY(FillMasterSearch(kept, setup, text));
    QCOMPARE(cells(kept), cells(bySql));
    for (int c = 1; c < bySql.ColCount(); ++c)
        QCOMPARE(kept.Cols(c)->ffieldname, bySql.Cols(c)->ffieldname);
}

// The keys of the listed rows, read by field name.
QStringList keys(const TStringGridPlus &g, const QString &field)
{
    QStringList out;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        out << g.CellByField(field, r);
    return out;
}

} // namespace

class TestMasterList : public QObject {
    Q_OBJECT
private slots:
    void searchCondition();
    void productsByClassAndWords_data();
    void productsByClassAndWords();
    void customersOnly();
    void layoutNamesAreChecked();
    void searchFromKeptRows_data();
    void searchFromKeptRows();
    void keptRowsFollowWrites();
    void keptRowsOutlastOtherWrites();
    void shownRealSearchedAsStored();
    void shownTextsReadAsSearchesShowThem();
};

void TestMasterList::searchCondition()
{
    const TSqlText c = WordSearchCondition("  BV   1.5 ", {"FName", "FGuige"});
    QCOMPARE(c.sql, QString(" (FName like ? or FGuige like ?) and (FName like ? or FGuige like ?)"));
    QCOMPARE(c.args, (SqlArgs{"%BV%", "%BV%", "%1.5%", "%1.5%"}));
    QVERIFY(WordSearchCondition("   ", {"FName"}).IsEmpty());
    // Typed text never reaches the statement itself.
    QVERIFY(!WordSearchCondition("x' or '1'='1", {"FName"}).sql.contains("'"));
}

void TestMasterList::productsByClassAndWords_data()
{
    QTest::addColumn<QString>("text"); // a search text, or "class N"
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("top class lists its own products only") << "class 1" << QStringList{"2", "1", "5"};
    QTest::newRow("second-level class") << "class 5" << QStringList{"3", "4"};
    QTest::newRow("empty class: one empty row") << "class 9" << QStringList{""};
    QTest::newRow("two words, both must match") << "电缆 3*6" << QStringList{"4"};
    QTest::newRow("words in different columns") << "铜芯 25" << QStringList{"2"};
    QTest::newRow("one word over all classes, by model and guige") << "V" << QStringList{"1", "2", "5", "3", "4"};
    QTest::newRow("barcode is searched") << "6901" << QStringList{"5"};
    QTest::newRow("letter case ignored") << "yjv-3" << QStringList{"3", "4"};
    QTest::newRow("no match") << "BV 3*4" << QStringList{""};
}

void TestMasterList::productsByClassAndWords()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    TestEnv env;
    addProducts();
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FName, FXinghao, FGuige, FHide) values (9, 1, 9, '铜芯线', 'BV', '4', 1)");
    const TMasterListSetup setup = productSetup();
    const TSqlText q = text.startsWith("class ") ? MasterClassQuery(setup, text.mid(6).toInt()) : MasterSearchQuery(setup, text);
    TStringGridPlus g;
    FillMasterGrid(g, setup, q);
    QCOMPARE(keys(g, "FModelID"), ids);
    if (!text.startsWith("class "))
        compareSearch(setup, text);
    // The columns are the layout's, found by field name.
    QCOMPARE(g.ColumnOfField("FModelID"), 1);
    QCOMPARE(g.Cells(g.ColumnOfField("FGuige"), 0), QString("规格"));
    if (ids.first() == "4")
        QCOMPARE(g.CellByField("FBianma", 1), QString("YJV-36"));
}

void TestMasterList::customersOnly()
{
    TestEnv env;
    const char *rows[][6] = {
        // id, parent, name, type, phone, city
        {"10", "1", "东方电器厂", "客户", "020-8888", "广州"},
        {"11", "1", "广州线缆", "客户", "020-7777", "佛山"},
        {"12", "2", "广州铜材", "供应商", "020-6666", "广州"},
        {"13", "1", "隐藏客户", "客户", "020-5555", "广州"},
    };
    for (const auto &r : rows)
        Data().Exec("insert into picuslink (FItemID, FParentID, FName, FTYPE, fphone, fcity, FIndex) values (?, ?, ?, ?, ?, ?, ?)",
                    {r[0], r[1], QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), r[4], QString::fromUtf8(r[5]), 1});
    Data().Exec("update picuslink set FHide=1 where FItemID=13");
    const TMasterListSetup setup = customerSetup();
    TStringGridPlus g;
    FillMasterGrid(g, setup, MasterSearchQuery(setup, "广州 020"));
    QCOMPARE(keys(g, "FItemID"), (QStringList{"10", "11"})); // suppliers and hidden rows never
    QCOMPARE(keys(g, "FName"), (QStringList{"东方电器厂", "广州线缆"}));
    FillMasterGrid(g, setup, MasterClassQuery(setup, 2));
    QCOMPARE(keys(g, "FItemID"), QStringList{""});
}

void TestMasterList::layoutNamesAreChecked()
{
    TestEnv env;
    Data().Exec("update picxGridsetting set ffieldname='FName;drop' where ftablename='cqproduct' and ffieldname='FName'");
    TStringGridPlus g;
    QVERIFY_THROWS_EXCEPTION(DbError, MasterClassQuery(productSetup(), 1));
}

// Words over products whose texts try the "like" of the statement: letter case of ASCII
// and of other letters, NULL columns, "%" and "_" in a word, equal models and
// specifications (their order), hidden rows.
void TestMasterList::searchFromKeptRows_data()
{
    QTest::addColumn<QString>("text");
    for (const char *t : {"bv", "BV 2.5", "Ä", "ä", "ｙｊｖ", "ＹＪＶ", "电缆", "缆 3*", "3_4", "%", "1%5", "null", "6901",
                          "X", "zzz", "铜芯 25", "-"})
        QTest::newRow(t) << QString::fromUtf8(t);
}

void TestMasterList::searchFromKeptRows()
{
    QFETCH(QString, text);
    TestEnv env;
    addProducts();
    const char *rows[][5] = {
        // id, name, model, spec, code
        {"20", "Ärmel线", "ÄBC", "3x4", "C20"},
        {"21", "ärmel线", "äbc", "3*4", "C21"},
        {"22", "宽字电缆", "ｙｊｖ", "3*4", "C22"},
        {"23", "宽字电缆", "ＹＪＶ", "3*4", "C23"},
        {"24", "同型号", "BV", "2.5", "x24"}, // the same model and spec as product 2
        {"25", "同型号", "bv", "2.5", "X25"},
        {"26", "百分线", "BV", "1%5", "C26"},
    };
    for (const auto &r : rows)
        Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FName, FXinghao, FGuige, FBianma) values (?, 1, 1, ?, ?, ?, ?)",
                    {r[0], QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), r[4]});
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FName, FXinghao, FGuige, FBianma, ftiaoma)"
                " values (27, 1, 1, 'null', null, null, null, null)");
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FName, FXinghao, FGuige, FHide) values (28, 1, 1, '电缆', 'BV', 'X', 1)");
    compareSearch(productSetup(), text);
    compareSearch(productSetup(), text); // the second time from the kept rows
}

// The kept rows are read again after a write of this program and of another one (a second
// connection to the file), and follow a changed layout.
void TestMasterList::keptRowsFollowWrites()
{
    TestEnv env;
    addProducts();
    const TMasterListSetup setup = productSetup();
    TStringGridPlus g;
    QVERIFY(FillMasterSearch(g, setup, "BV"));
    QCOMPARE(keys(g, "FModelID"), (QStringList{"1", "2"}));
    Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FName, FXinghao, FGuige) values (30, 1, 4, '铜芯线', 'BV', '4')");
    QVERIFY(FillMasterSearch(g, setup, "BV"));
    QCOMPARE(keys(g, "FModelID"), (QStringList{"1", "2", "30"}));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(env.dbFile());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec("update cqproduct set FHide=1 where FModelID=1"));
        QVERIFY(q.exec("update cqproduct set FGuige='0.75' where FModelID=30"));
    }
    QSqlDatabase::removeDatabase("other");
    QVERIFY(FillMasterSearch(g, setup, "BV"));
    QCOMPARE(keys(g, "FModelID"), (QStringList{"30", "2"}));
    QCOMPARE(g.CellByField("FGuige", 1), QString("0.75"));
    Data().Exec("update picxGridsetting set fhide=1 where ftablename='cqproduct' and ffieldname='FBianma'");
    QVERIFY(FillMasterSearch(g, setup, "BV"));
    QCOMPARE(g.ColumnOfField("FBianma"), 0);
    compareSearch(setup, "BV");
    QVERIFY(!FillMasterSearch(g, setup, "   "));
}

// Counts the reads of the products' rows on the data module's connection.
struct ProductReads {
    int n = 0;
    ProductReads() { sqlite3_trace_v2(SqliteHandle(Data().Db()), SQLITE_TRACE_STMT, &ProductReads::seen, this); }
    ~ProductReads() { sqlite3_trace_v2(SqliteHandle(Data().Db()), 0, nullptr, nullptr); }
    static int seen(unsigned, void *self, void *, void *sql)
    {
        const QByteArray text(static_cast<const char *>(sql));
        if (text.startsWith("select") && text.contains(" from cqproduct where fhide=0 order by"))
            ++static_cast<ProductReads *>(self)->n;
        return 0;
    }
};

// The kept rows outlast writes that leave the products alone (a log row, another program's
// save of a bill); any write to the products, of this program or another, is read.
void TestMasterList::keptRowsOutlastOtherWrites()
{
    TestEnv env;
    addProducts();
    const TMasterListSetup setup = productSetup();
    TStringGridPlus g;
    ProductReads reads;
    QVERIFY(FillMasterSearch(g, setup, "BV"));
    QCOMPARE(reads.n, 1);
    const qint64 count = TableChangeCount("cqproduct");
    QVERIFY(count >= 0);
    QCOMPARE(TableChangeCount("cqsalebill"), -1);
    const auto other = [&](const QString &sql) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(env.dbFile());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase("other");
    };
    Data().Exec("insert into piOperation default values");
    other("insert into cqsalebill (fmemo) values ('x')");
    QVERIFY(FillMasterSearch(g, setup, "BV"));
    QVERIFY(FillMasterSearch(g, setup, "2.5"));
    QCOMPARE(reads.n, 1);
    QCOMPARE(TableChangeCount("cqproduct"), count);

    // insert, update and delete, by another program and by this one
    const struct {
        const char *sql;
        bool here;
        QStringList keys;
    } writes[] = {
        {"insert into cqproduct (FModelID, FClassID, FIndex, FName, FXinghao, FGuige) values (30, 1, 4, 'x', 'BV', '4')",
         false, {"1", "2", "30"}},
        {"update cqproduct set FHide=1 where FModelID=1", false, {"2", "30"}},
        {"delete from cqproduct where FModelID=2", true, {"30"}},
        {"update cqproduct set FXinghao='RV' where FModelID=30", true, {}},
    };
    int n = 1;
    for (const auto &w : writes) {
        w.here ? void(Data().Exec(QString::fromLatin1(w.sql))) : other(QString::fromLatin1(w.sql));
        QVERIFY(FillMasterSearch(g, setup, "BV"));
        QCOMPARE(reads.n, ++n);
        QCOMPARE(keys(g, "FModelID"), w.keys.isEmpty() ? QStringList{""} : w.keys);
        compareSearch(setup, "BV"); // from the kept rows
        QCOMPARE(reads.n, n);
    }
}

// A search column that is also shown is searched in the text "like" reads from the value,
// which for a stored real is not always the shown one (1e20, 0.1 + 0.2).
void TestMasterList::shownRealSearchedAsStored()
{
    TestEnv env;
    addProducts();
    Data().Exec("update picxGridsetting set ffieldname='FMinStock' where ftablename='cqproduct' and ffieldname='FUnit'");
    Data().Exec("update cqproduct set FMinStock=1e20 where FModelID=3");
    Data().Exec("update cqproduct set FMinStock=0.1 + 0.2 where FModelID=4");
    TMasterListSetup setup = productSetup();
    setup.searchColumns << "FMinStock";
    TStringGridPlus g;
    FillMasterGrid(g, setup, MasterSearchQuery(setup, "e+20"));
    QCOMPARE(keys(g, "FModelID"), QStringList{"3"});
    for (const char *text : {"e+20", "0.3", "000", "BV", "YJV 3*"})
        compareSearch(setup, text);
}

// The shown texts of a row are read when a search first shows it: searches that show rows
// read before beside new ones, and more rows than one read of them takes, give the
// statement's cells, with one read of the products' search columns.
void TestMasterList::shownTextsReadAsSearchesShowThem()
{
    TestEnv env;
    addProducts();
    Data().Exec("with recursive n(i) as (select 100 union all select i + 1 from n where i < 1400)"
                " insert into cqproduct (FModelID, FClassID, FIndex, FName, FBianma, FXinghao, FGuige, FSalePrice1)"
                " select i, 1, i, '铝芯线', 'L' || i, 'BLV', (i % 7) || '*' || (i % 5), i * 0.1 from n");
    const TMasterListSetup setup = productSetup();
    ProductReads reads;
    for (const char *text : {"3*4", "BV", "线", "BLV 3*", "BV", "铝芯线", "YJV"})
        compareSearch(setup, QString::fromUtf8(text));
    QCOMPARE(reads.n, 1);
}

QTEST_GUILESS_MAIN(TestMasterList)
#include "tst_masterlist.moc"
