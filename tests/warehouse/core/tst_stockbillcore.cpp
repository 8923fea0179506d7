// The header lists of the stock forms without widgets: departments in their order, the
// handlers and uses of earlier stock bills as stored, each once.
#include "TestEnv.h"
#include "core/uniData.h"
#include "warehouse/core/StockBillCore.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

class TestStockBillCore : public QObject {
    Q_OBJECT
private slots:
    void boxLists()
    {
        TestEnv env;
        Data().Exec(QStringLiteral("insert into cqdepartment (FItemID, FName) values (2, '生产'), (1, '销售')"));
        Data().Exec(QStringLiteral("insert into cqstockbill (FInterID, FEntryID, ftype, fjingshou, fuse) values"
                                   " (1, 1, 1, '老张', '维修'), (2, 1, 12, '', '生产'), (3, 1, 2, '阿李', '维修'),"
                                   " (4, 1, 1, '老张', '')"));
        const QList<QPair<QString, QStringList>> expected = {
            {QStringLiteral("eddepartment"), {QStringLiteral("销售"), QStringLiteral("生产")}},
            {QStringLiteral("edjingshou"), {QStringLiteral("老张"), QStringLiteral("阿李")}},
            {QStringLiteral("eduse"), {QStringLiteral("维修"), QStringLiteral("生产")}}};
        QCOMPARE(StockBillBoxLists(), expected);
    }
};

QTEST_GUILESS_MAIN(TestStockBillCore)
#include "tst_stockbillcore.moc"
