// The table of bill kinds against a created database: the seeded cqStockBillType rows, the
// bill-kind record, and for each kind its permission module, grid layouts, print views and
// default template.
#include "TestEnv.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionQuery.h"
#include "dumpDatabase.h"
#include <QtTest>

using namespace norix;

class TestBillKind : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void initTestCase() { env = std::make_unique<test::TestEnv>(); }
    void cleanupTestCase() { env.reset(); }

    // The seeded kinds are the table, row for row in FIndex order, and each kind fills its
    // own two fields of the bill-kind record (a field shared by two kinds would hold only
    // the later kind's texts).
    void tableIsTheSeededKinds()
    {
        QStringList expected;
        for (const BillKind &k : BillKinds()) {
            QStringList cells;
            for (const QVariant &v : {QVariant(k.id), QVariant(BillKindCaption(k)), QVariant(BillKindCaption(k)),
                                      QVariant(k.prefix), QVariant(k.table), QVariant(k.idField), QVariant(k.index),
                                      QVariant(QStringLiteral("select max(%1) from %2 where %3")
                                                   .arg(QLatin1String(k.idField), QLatin1String(k.table),
                                                        QLatin1String(k.filter)))})
                cells << test::DumpValue(v.toString());
            expected << cells.join(QLatin1Char('|'));
            QCOMPARE(FindBillKind(k.id), &k);
        }
        QCOMPARE(test::DumpRows(QStringLiteral("select FTypeID, FName, FCaptionName, FPrefix, FTableName,"
                                               " FInterIDFieldByName, FIndex, FBillNoSQL from cqStockBillType"
                                               " order by FIndex")),
                 expected);
        QCOMPARE(FindBillKind(3), nullptr);
        QCOMPARE(BillKindPermission(3, 10), 0);

        BillParas = TBillParas();
        LoadBillTypes();
        int withFields = 0;
        for (const BillKind &k : BillKinds()) {
            QCOMPARE(k.prefixField == nullptr, k.captionField == nullptr);
            if (!k.prefixField)
                continue;
            ++withFields;
            QCOMPARE(BillParas.*(k.prefixField), QString::fromLatin1(k.prefix));
            QCOMPARE(BillParas.*(k.captionField), BillKindCaption(k));
        }
        // The record holds nothing but these fields: none is left without a kind.
        QCOMPARE(sizeof(TBillParas), withFields * 2 * sizeof(QString));
    }

    void kindMatchesDatabase_data()
    {
        QTest::addColumn<int>("kind");
        for (const BillKind &k : BillKinds())
            QTest::newRow(k.caption) << k.id;
    }
    void kindMatchesDatabase()
    {
        QFETCH(int, kind);
        const BillKind &k = *FindBillKind(kind);

        // The module holds the permission ids built on it.
        QCOMPARE(CountRows(QStringLiteral("cq_Module"), QStringLiteral("FModuleID"), QStringLiteral("where FModuleID=?"),
                           {k.module}),
                 1);
        QCOMPARE(CountRows(QStringLiteral("cq_ModulePermission"), QStringLiteral("FPerssionID"),
                           QStringLiteral("where FPerssionID=? and FModuleID=?"), {BillKindPermission(kind, 10), k.module}),
                 1);

        for (const char *layout : {k.lineLayout, k.listLayout})
            if (layout)
                QVERIFY2(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"),
                                   QStringLiteral("where FTableName=?"), {QString::fromUtf8(layout)}) > 0,
                         layout);

        // Print views: every view named exists, and the amount statement runs on its table.
        const BillKindViews &p = k.print;
        QCOMPARE(p.viewNoPrice == nullptr, p.viewNoAmount == nullptr);
        if (p.view) {
            QVERIFY(p.amountTable && p.amountKey);
            for (const char *view : {p.view, p.viewNoPrice, p.viewNoAmount, p.blankForm ? "piNullPntTable" : nullptr})
                if (view)
                    QVERIFY2(CountRows(QStringLiteral("sqlite_master"), QStringLiteral("name"),
                                       QStringLiteral("where type='view' and name=?"), {QString::fromLatin1(view)}) == 1,
                             view);
        } else {
            QVERIFY(!p.viewNoPrice && !p.blankForm);
        }
        // The bill amount of the amount parameters: a kind printing from a caller's query
        // may still name the table it is summed over (the payment).
        if (p.amountTable) {
            QVERIFY(p.amountKey);
            QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from %1 where %2=0").arg(p.amountTable, p.amountKey)),
                     QStringLiteral("0"));
        }

        // The shipped default template is registered under the kind.
        QCOMPARE(CountRows(QStringLiteral("cq_doc_template"), QStringLiteral("FItemID"),
                           QStringLiteral("where FName=? and FGongneng=?"), {DefaultTemplateName(k), kind}),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestBillKind)
#include "tst_billkind.moc"
