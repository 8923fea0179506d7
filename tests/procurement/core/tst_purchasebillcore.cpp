// The header lists of the purchase forms without widgets: the handlers and salespeople of
// earlier purchase bills and returns as stored, each once, and the shown suppliers.
#include "TestEnv.h"
#include "core/uniData.h"
#include "procurement/core/PurchaseBillCore.h"
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

class TestPurchaseBillCore : public QObject {
    Q_OBJECT
private slots:
    void boxLists()
    {
        TestEnv env;
        Data().Exec(QStringLiteral("insert into picuslink (FItemID, FParentID, FName, FTYPE, FHide) values"
                                   " (201, 0, '供应商类', '供应商', 0), (202, 201, '丙铜业', '供应商', 0),"
                                   " (203, 201, '旧铜业', '供应商', 1), (204, 201, '甲公司', '客户', 0)"));
        Data().Exec(QStringLiteral("insert into cqcgbill (FInterID, FEntryID, ftype, fjingshou, fyewuyuan) values"
                                   " (1, 1, 1, '老张', ''), (2, 1, 2, '阿李', '小王'), (3, 1, 1, '老张', '小王')"));
        const QList<QPair<QString, QStringList>> expected = {
            {QStringLiteral("edjingshou"), {QStringLiteral("老张"), QStringLiteral("阿李")}},
            {QStringLiteral("edyewuyuan"), {QStringLiteral("小王")}},
            {QStringLiteral("edcs"), {QStringLiteral("丙铜业")}}};
        QCOMPARE(PurchaseBillBoxLists(), expected);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseBillCore)
#include "tst_purchasebillcore.moc"
