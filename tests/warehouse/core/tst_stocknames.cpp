// The name a stock row counts under (TStockNames): texts compare with ASCII letter case
// aside, and a name blank after trimming is no name, in the rows and in the products.
#include "TestEnv.h"
#include "core/uniData.h"
#include "warehouse/core/StockNames.h"
#include "warehouse/core/StockOnHand.h"
#include <QtTest>

using namespace norix;

namespace {

// name, model, specification, unit
using Line = QStringList;

} // namespace

class TestStockNames : public QObject {
    Q_OBJECT
private slots:
    void name_data()
    {
        QTest::addColumn<QList<Line>>("products");
        QTest::addColumn<QList<Line>>("rows"); // the rows of the figure, noted
        QTest::addColumn<Line>("row");         // the row asked for
        QTest::addColumn<QString>("name");
        const Line cable{"Cable", "BVR", "4", "米"};
        const QString fullWidthBlank = QString(QChar(0x3000));

        // Letter case: a product or a row name of the line in other letters is of the line.
        QTest::newRow("a product's model and unit in other letters") << QList<Line>{{"软线", "bvr", "4", "M"}}
                                                                     << QList<Line>{} << Line{"", "BVR", "4", "m"} << "软线";
        QTest::newRow("row names in other letters are one name")
            << QList<Line>{} << QList<Line>{cable, {"CABLE", "bvr", "4", "米"}} << Line{"", "BVR", "4", "米"} << "Cable";
        QTest::newRow("two names: the unnamed row keeps its own")
            << QList<Line>{} << QList<Line>{cable, {"Wire", "BVR", "4", "米"}} << Line{"", "BVR", "4", "米"} << "";

        // A blank name is no name: the row takes the one name the rows carry.
        for (const QString &blank : {QString(" "), QString(" \t "), fullWidthBlank})
            QTest::addRow("a row named '%s'", qPrintable(blank))
                << QList<Line>{} << QList<Line>{cable, {blank, "BVR", "4", "米"}} << Line{blank, "BVR", "4", "米"}
                << "Cable";
        // ... and a product with a blank name names nothing.
        for (const QString &blank : {QString(""), QString(" "), fullWidthBlank})
            QTest::addRow("a product named '%s'", qPrintable(blank))
                << QList<Line>{{blank, "BVR", "4", "米"}} << QList<Line>{cable} << Line{" ", "BVR", "4", "米"} << "Cable";
        QTest::newRow("a blank-named product beside a named one")
            << QList<Line>{{"", "BVR", "4", "米"}, {"软线", "BVR", "4", "米"}} << QList<Line>{cable}
            << Line{"Wire", "BVR", "4", "米"} << "软线";
        // A named row keeps its name where no product names it.
        QTest::newRow("a named row keeps its own") << QList<Line>{} << QList<Line>{cable} << Line{" Wire", "BVR", "4", "米"}
                                                   << " Wire";
    }
    void name()
    {
        QFETCH(QList<Line>, products);
        QFETCH(QList<Line>, rows);
        QFETCH(Line, row);
        test::TestEnv env;
        for (const Line &p : products)
            Data().Exec("insert into cqproduct (FClassID, fname, fxinghao, fguige, funit) values (1,?,?,?,?)",
                        {p[0], p[1], p[2], p[3]});
        TStockNames names(TStockMatch{});
        for (const Line &r : rows)
            names.Note(r[0], r[1], r[2], r[3]);
        QTEST(names.Name(row[0], row[1], row[2], row[3]), "name");
    }
};

QTEST_GUILESS_MAIN(TestStockNames)
#include "tst_stocknames.moc"
