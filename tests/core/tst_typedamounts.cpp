// Every store of an amount or price a clerk types beside the bills passes the one rule of the
// stored numbers (core/uniFunctionQuery.h StoredNumberRefusal): one of a magnitude from one
// million million up is refused by a message naming the field, and nothing is written; one
// just below it is stored. The receipt on a delivery note is tested with the note
// (tst_salebillcore), the bills, money bills and opening balances with their saves.
#include "TestEnv.h"
#include "core/uniFunction.h"
#include "finance/core/FinanceMaster.h"
#include "masterdata/core/ProductStore.h"
#include "masterdata/core/SheetImport.h"
#include "procurement/core/PurchasePayment.h"
#include <QtTest>
#include <functional>

using namespace norix;

namespace {

// A way an amount is stored: the attempt (the refusal shown or returned, "" when stored) and
// the select of the value stored.
struct StorePath {
    std::function<QString(const QString &amount)> run;
    QString stored;
};

StorePath storePath(const QString &name, test::TestEnv &env)
{
    if (name == QLatin1String("purchase payment")) {
        // A purchase bill of two lines that leaves more than the bound unpaid.
        Data().Exec("insert into cqcgbill (FInterID, FEntryID, ftype, fbillno, fdate, fcs, famount, FBillStatus) values"
                    " (1, 1, 1, 'CG-1', '2024-05-01', '丙铜业', 900000000000, '未审核'),"
                    " (1, 2, 1, 'CG-1', '2024-05-01', '丙铜业', 900000000000, '未审核')");
        return {[](const QString &amount) {
                    const TPurchasePayment p = PayPurchaseBill(QStringLiteral("1"), amount, QStringLiteral("现金"));
                    return p.refusal ? p.refusal->text : QString();
                },
                "select abs(famount) from cqcgfukuan"};
    }
    if (name == QLatin1String("bank account")) {
        return {[](const QString &amount) {
                    const auto r = SaveFinanceAccount({"澄犀电线", "工商银行", "6222-0001", amount}, {});
                    return r ? r->text : QString();
                },
                "select FBALANCE from cqcwaccount"};
    }
    if (name == QLatin1String("product")) {
        return {[&env](const QString &amount) {
                    TFieldTexts v;
                    v.Set("FXinghao", "BV");
                    v.Set("FGuige", "2.5");
                    v.Set("FUnit", "米");
                    v.Set("FSalePrice1", amount);
                    if (!CheckProduct(v, true, 0).ok)
                        return env.messages.last();
                    SaveProduct(v, true, 0, 1);
                    return QString();
                },
                "select FSalePrice1 from cqproduct"};
    }
    if (name == QLatin1String("product import")) {
        return {[&env](const QString &amount) {
                    TStringGridPlus g;
                    SetTemplateGrid(g, ProductImportLayout());
                    g.SetCells(4, 1, "BV");
                    g.SetCells(5, 1, "2.5");
                    g.SetCells(10, 1, amount); // 出厂价
                    return ImportProducts(g, 1, "默认分类").written ? QString() : env.messages.last();
                },
                "select FFactoryPrice from cqproduct"};
    }
    // The batch price change.
    Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FFactoryPrice) values (1, 1, 'BV', '2.5', 3)");
    return {[&env](const QString &amount) {
                TStringGridPlus g;
                SetTemplateGrid(g, BatchPriceLayout());
                g.SetCells(1, 1, "BV");
                g.SetCells(2, 1, "2.5");
                g.SetCells(3, 1, amount); // 出厂价
                return ChangePrices(g).rows == 1 ? QString() : env.messages.last();
            },
            "select FFactoryPrice from cqproduct"};
}

} // namespace

class TestTypedAmounts : public QObject {
    Q_OBJECT
private slots:
    void pastTheBound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refusal"); // empty: stored
        const QString big = QStringLiteral("%1的数值1234567890123太大，不能保存：金额、单价和数量的绝对值必须小于"
                                           "1000000000000（一万亿）。");
        const std::pair<const char *, QString> paths[] = {
            {"purchase payment", big.arg("【付款金额】")},
            {"bank account", big.arg("【初始余额】")},
            {"product", big.arg("【销售价1】")},
            {"product import", big.arg("第1行【出厂价】")},
            {"price change", "成功更新了【0】个物料的价格！更新过程有问题的以红色标注，请检查！\r" + big.arg("第1行【出厂价】")},
        };
        for (const auto &[path, refusal] : paths) {
            QTest::addRow("%s, past the bound", path) << path << "1234567890123" << refusal;
            QTest::addRow("%s, just below it", path) << path << "999999999999.5" << "";
        }
    }
    void pastTheBound()
    {
        QFETCH(QString, path);
        QFETCH(QString, amount);
        QFETCH(QString, refusal);
        test::TestEnv env;
        LoadSystemParameters();
        LoadBillTypes();
        const StorePath p = storePath(path, env);
        const QString before = QueryFirstValue(p.stored);
        QCOMPARE(p.run(amount), refusal);
        if (refusal.isEmpty())
            QCOMPARE(QueryFirstValue(p.stored).toDouble(), amount.toDouble());
        else
            QCOMPARE(QueryFirstValue(p.stored), before);
    }
};

QTEST_GUILESS_MAIN(TestTypedAmounts)
#include "tst_typedamounts.moc"
