/*
 * Checks how the global SysParas and BillParas are filled from the database. Most tests open a
 * TestEnv, rewrite the rows of a table through Data(), run LoadSystemParameters or LoadBillTypes
 * and then compare the global fields. The pairing of parameter names with fields comes from
 * SystemParameterNames, which the first tests compare with itself and with the shipped table. Both
 * globals outlive a single test, so a value left by one could show in the next unless it is reset
 * or overwritten.
 */
#include "TestEnv.h"
#include "core/uniFunction.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace norix;

namespace {
// The findex gives both the load order and the row id: addParam(7, ...) stores fitemid 1007 with
// findex 7. Use each findex once within a test to keep the ids distinct. An invalid QVariant as
// value is bound as NULL.
void addParam(int findex, const QString &name, const QVariant &value, int hide = 0)
{
    Data().Exec("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex) values (?,?,?,'',?,?)",
                {1000 + findex, name, value, hide, findex});
}
} // namespace

// Qt Test runs the private slots in the order of their declaration, and init before each of them.
class TestParams : public QObject {
    Q_OBJECT

private slots:
    // Without this reset the kinds loaded by shippedRows would still be there in billKinds, which
    // expects the prefixes without a row to be empty.
    void init() { BillParas = TBillParas(); }

    // Every name of the parameter table feeds its own field.
    void namesAreDistinct()
    {
        const auto &all = SystemParameterNames();
        QCOMPARE(all.size(), 73);
        // Starting j at i + 1 compares each pair once, 73 * 72 / 2 = 2628 pairs for 73 names.
        for (qsizetype i = 0; i < all.size(); ++i)
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                QVERIFY2(all[i].name != all[j].name, qPrintable(all[i].name));
                // The field is a pointer to a member of SysParas. Two names with the same pointer
                // would overwrite each other's value, and the row loaded last would win.
                QVERIFY2(all[i].field != all[j].field, qPrintable(all[i].name + " / " + all[j].name));
            }
    }

    // The shipped database: every parameter row feeds a field, and the bill kinds load.
    void shippedRows()
    {
        test::TestEnv env;
        QSqlQuery q = Data().Exec("select fname from pisysparameter");
        // Names without a match are gathered over the whole table before the comparison, so one
        // stray row does not end the scan.
        QStringList unknown;
        int rows = 0;
        while (q.next()) {
            ++rows;
            const QString name = q.value(0).toString();
            // The comparison is exact: letter case and blanks count, as they do in loadingRules.
            if (std::none_of(SystemParameterNames().begin(), SystemParameterNames().end(),
                             [&](const TSysParaName &p) { return p.name == name; }))
                unknown << name;
        }
        QCOMPARE(unknown, QStringList());
        // The check above catches a row without a name; this one also catches a name without a
        // row, because the counts then differ.
        QCOMPARE(rows, SystemParameterNames().size());

        // This one call also fills BillParas, which is why the bill names can be checked below
        // without calling LoadBillTypes.
        LoadSystemParameters();
        QCOMPARE(SysParas.qtyround, QStringLiteral("#0.00"));
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("11"));
        QCOMPARE(SysParas.SHOWFUNCTION, QStringLiteral("1"));
        QCOMPARE(SysParas.PriceSource, QStringLiteral("出厂价"));
        QCOMPARE(SysParas.DefaultUnit, QStringLiteral("米"));
        QCOMPARE(BillParas.BillName_ss, QStringLiteral("销售(送货)单"));
        QCOMPARE(BillParas.BillPrefix_ss, QStringLiteral("XS-"));
        QCOMPARE(BillParas.BillName_ct, QStringLiteral("采购退货单"));
        QCOMPARE(BillParas.BillPrefix_fz, QStringLiteral("ZC-"));
    }

    // Replaces the whole table with one row for each rule, so every value compared below comes
    // from these rows, from a default or from what the field held before.
    void loadingRules()
    {
        test::TestEnv env;
        Data().Exec("delete from pisysparameter");
        addParam(1, "数量精度", "#0.00");
        addParam(2, "显示大写", " 1 ");          // blanks around the value are dropped
        addParam(3, "默认客户", "甲公司", 1);     // hidden: not loaded
        addParam(4, "showfunction", "9");         // letter case differs: no match
        addParam(5, "SHOWFUNCTION", "1");
        addParam(7, "单据编号方式", "3");         // the later row in findex order wins...
        addParam(6, "单据编号方式", "6");         // ...though inserted after
        addParam(8, "没有这个参数", "x");         // unknown name: skipped
        addParam(9, "起始单号", "  ");            // blank: the default "0"
        addParam(10, " 金额精度", "#0.0");        // a blank in the name: no match
        addParam(11, "上次保存数据库的日期", QVariant()); // NULL value reads as empty

        // Set beforehand because an empty field could not tell a skipped hidden row from one
        // loaded as empty.
        SysParas.DefaultCS = "left over";
        LoadSystemParameters();
        QCOMPARE(SysParas.qtyround, QStringLiteral("#0.00"));
        QCOMPARE(SysParas.showdaxie, QStringLiteral("1"));
        QCOMPARE(SysParas.DefaultCS, QStringLiteral("left over")); // a missing parameter keeps its field
        QCOMPARE(SysParas.SHOWFUNCTION, QStringLiteral("1"));
        // The rows hold "6" at findex 6 and "3" at findex 7. Loading in findex order writes "3"
        // last; loading in insertion order would end with "6".
        QCOMPARE(SysParas.BILLNOSTYLE, QStringLiteral("3"));
        QCOMPARE(SysParas.BEGINBILLNO, QStringLiteral("0"));
        QCOMPARE(SysParas.jineround, QString());
        QCOMPARE(SysParas.BackUpDate, QString());
        // No row gives this parameter, so the default text takes its place.
        QCOMPARE(SysParas.UPDATEINF, kDefaultUpdateInf);
        QCOMPARE(SysParas.IN_VERSION, QStringLiteral("1.7"));
    }

    // A parameter without a row keeps its field, as loadingRules shows. The empty texts expected
    // here therefore need SysParas to be blank before the load begins.
    void emptyTableAndDefaults()
    {
        test::TestEnv env;
        Data().Exec("delete from pisysparameter");
        Data().Exec("delete from cqstandard");
        Data().Exec("delete from cqunit");
        LoadSystemParameters();
        for (const TSysParaName &p : SystemParameterNames()) {
            // Reads the member that the table pairs with this name, so a newly added parameter is
            // checked here without another line of test code.
            const QString v = SysParas.*(p.field);
            if (p.name == QStringLiteral("inf文件的互联网路径"))
                QCOMPARE(v, kDefaultUpdateInf);
            else if (p.name == QStringLiteral("起始单号"))
                QCOMPARE(v, QStringLiteral("0"));
            else
                QVERIFY2(v.isEmpty(), qPrintable(p.name));
        }
        // No default standard or unit: empty texts, and the start-up goes on.
        QCOMPARE(SysParas.StandardID, QString());
        QCOMPARE(SysParas.StandardName, QString());
        QCOMPARE(SysParas.DefaultUnit, QString());
        // The working folders exist afterwards.
        for (const char *sub : {"template", "gif", "tmp", "plugins"})
            QVERIFY(QDir(env.folder() + sub).exists());
    }

    void standardUnitAndLogo()
    {
        test::TestEnv env;
        Data().Exec("delete from cqstandard");
        Data().Exec("delete from cqunit");
        // Only row 3 is both visible and default. Row 1 is default but hidden, and row 2 is
        // visible but not default, so a query that ignored either flag could pick the wrong one.
        Data().Exec("insert into cqstandard (FItemID, FName, fhide, FDefault) values (1,'GB',1,1),(2,'IEC',0,0),(3,'JB',0,1)");
        Data().Exec("update cqunit set FDefault=0");
        Data().Exec("insert into cqunit (FItemID, FName, FDefault) values (51,'卷',1)");
        Data().Exec("insert into cq_doc_photo (FName, FContent) values ('comlogo.GIF', ?)", {QByteArray("GIF89a-logo")});
        LoadSystemParameters();
        QCOMPARE(SysParas.StandardID, QStringLiteral("3"));
        QCOMPARE(SysParas.StandardName, QStringLiteral("JB"));
        QCOMPARE(SysParas.DefaultUnit, QStringLiteral("卷"));
        // The photo is stored as 'comlogo.GIF' but read back as COMLOGO.gif. The stored name must
        // be found whatever its letter case, and on a case-sensitive file system the file must be
        // written with exactly this spelling.
        QFile logo(env.folder() + "gif/COMLOGO.gif");
        QVERIFY(logo.open(QIODevice::ReadOnly));
        QCOMPARE(logo.readAll(), QByteArray("GIF89a-logo"));
    }

    void billKinds()
    {
        test::TestEnv env;
        Data().Exec("delete from cqStockBillType");
        // The type id picks the pair of fields: 103 feeds the _ss fields, 114 the _ct fields and 1
        // the _pi fields. Id 3 has no fields.
        Data().Exec("insert into cqStockBillType (FTypeID, FPrefix, FCaptionName) values"
                    " (103, 'XS-', ' 销售(送货)单 '), (114, 'CT-', '采购退货单'), (3, 'ZZ-', '其它'), (1, NULL, '产品进仓单')");
        BillParas.BillName_sd = "kept";
        LoadBillTypes();
        QCOMPARE(BillParas.BillPrefix_ss, QStringLiteral("XS-"));
        QCOMPARE(BillParas.BillName_ss, QStringLiteral(" 销售(送货)单 ")); // as stored, not trimmed
        QCOMPARE(BillParas.BillPrefix_ct, QStringLiteral("CT-"));
        QCOMPARE(BillParas.BillName_ct, QStringLiteral("采购退货单"));
        // The NULL prefix of kind 1 reads as an empty text, while its name is still loaded.
        QCOMPARE(BillParas.BillPrefix_pi, QString());
        QCOMPARE(BillParas.BillName_pi, QStringLiteral("产品进仓单"));
        QCOMPARE(BillParas.BillName_sd, QStringLiteral("kept")); // no row of kind 102
        // kind 3 touches nothing
        for (QString TBillParas::*f : {&TBillParas::BillPrefix_sd, &TBillParas::BillPrefix_st, &TBillParas::BillPrefix_po})
            QCOMPARE(BillParas.*f, QString());
    }

    // LoadSystemParameters reads the bill kinds too, so dropping their table makes it fail. The
    // DbError has to reach the caller instead of leaving the kinds silently empty.
    void databaseErrorPropagates()
    {
        test::TestEnv env;
        Data().Exec("drop table cqStockBillType");
        QVERIFY_THROWS_EXCEPTION(DbError, LoadSystemParameters());
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestParams)
#include "tst_params.moc"
