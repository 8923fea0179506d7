// Golden figures of the saves: on a fresh copy of the golden firm, every line bill saved new
// (two typed lines, one with empty texts, and an empty line) and saved again with a changed
// quantity, and every money bill saved new and again with a changed amount; after each save
// the stored rows (every column with its SQLite type) of the bill, of the stock bill it
// generates, of its products and of its partner compared with the kept file saves/<kind>.txt.
#include "Golden.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "finance/core/MoneyBillStore.h"
#include "sales/core/uniOrderBillSave.h"
#include "sales/core/uniSaleBillSave.h"
#include "core/uniFunctionGrid.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

bool supplierSide(const LineBillKind &k) { return k.kind == BillKindId::Purchase || k.kind == BillKindId::PurchaseReturn; }

// The first customer (FParentID 1) or supplier (2) of the firm: name, code, address, phone.
QStringList partner(bool supplier)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FName, FBianma, faddress, fphone, flinker from picuslink"
                                             " where FParentID=? order by FIndex limit 1"),
                              {supplier ? 2 : 1});
    QStringList p;
    if (q.next())
        for (int i = 0; i < 5; ++i)
            p << q.value(i).toString();
    return p;
}

// The header of a bill as its boxes would give it: every column of the kind's insert that
// a clerk types, the rest left empty.
BillHeader header(const LineBillKind &k)
{
    const QStringList p = partner(supplierSide(k));
    const QHash<QString, QString> typed = {
        {"fbillno", QString::fromUtf8(k.Base().prefix) + QStringLiteral("NEW")},
        {"fzbbillno", QStringLiteral(" Z-7 ")},
        {"fdate", QStringLiteral("2024-12-30")},
        {"fcs", p.value(0)},
        {"fcsbianma", p.value(1)},
        {"faddress", p.value(2)},
        {"fcsaddress", p.value(2)},
        {"fcsphone", p.value(3)},
        {"fcslinker", p.value(4)},
        {"fzhidan", QStringLiteral("admin")},
        {"fyewuyuan", QStringLiteral("张伟")},
        {"fjingshou", QStringLiteral("李强")},
        {"fmemo", QStringLiteral("O'Brien 的备注")},
        {"fstock", QString::fromUtf8(k.defaultStock ? k.defaultStock : "成品仓库")},
        {"fdepartment", QStringLiteral("仓库")},
        {"fcontractno", QStringLiteral("HT-1")},
        {"finvoiceno", QStringLiteral("FP-1")},
        {"fpaystyle", QStringLiteral("现金")},
        {"fsiji", QStringLiteral("老王")},
        {"fchepai", QStringLiteral("粤A12345")},
        {"fstyle", QStringLiteral("其他")},
    };
    BillHeader h;
    for (const QString &column : k.HeaderColumns()) {
        const QString lc = column.toLower();
        if (lc != QLatin1String("finterid") && lc != QLatin1String("fentryid") && lc != QLatin1String("ftype"))
            h.insert(lc, typed.value(lc));
    }
    return h;
}

// Two lines (a cable, then a material with empty colour and packing), an empty third line.
void typeLines(const LineBillKind &k, TStringGridPlus &g)
{
    LoadGridLayout(g, k.Layout(), 4);
    const auto line = [&](int row, const QString &code, const char *qty, const char *price, const char *amount,
                          const char *color) {
        QSqlQuery q = Data().Exec(QStringLiteral("select FName, FXinghao, FGuige, FUnit from cqproduct where FBianma=?"), {code});
        QVERIFY(q.next());
        const QStringList values = {code, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), QString::fromUtf8(qty), QString::fromUtf8(price),
                                    QString::fromUtf8(amount), QString::fromUtf8(color)};
        const char *const fields[] = {"FBianma", "FName", "FXinghao", "FGuige", "FUnit", "FQty", "FPrice", "FAmount", "FColor"};
        for (int i = 0; i < values.size(); ++i)
            g.SetCellByField(QString::fromLatin1(fields[i]), row, values.at(i));
    };
    line(1, QStringLiteral("P000005"), "1,000.00", "12.50", "12500.00", " 红 ");
    line(2, QStringLiteral("P000149"), "25", "7.3", "182.50", "");
}

LineBillSaveResult save(const LineBillKind &k, const TBillRef &id, const BillHeader &h, TStringGridPlus &g)
{
    if (k.kind == BillKindId::SaleBill)
        return SaveSaleBill(id, h, g);
    if (k.kind == BillKindId::Order)
        return SaveOrderBill(id, h, g);
    return SaveLineBill(k, id, h, g);
}

// What a save of a line bill stored: its rows, its generated stock bill, the products of its
// lines and its partner.
QStringList stored(const LineBillKind &k, const QString &id, const QString &partnerName)
{
    QStringList lines;
    lines << QStringLiteral("-- ") + k.Table();
    lines << GoldenRows(k.Table(), QStringLiteral("FInterID=?"), {id});
    if (k.generatedKind) {
        lines << QStringLiteral("-- cqstockbill generated");
        lines << GoldenRows(QStringLiteral("cqstockbill"), QStringLiteral("fautotypeid=? and fautoid=?"), {k.kind, id});
    }
    lines << QStringLiteral("-- cqproduct");
    lines << GoldenRows(QStringLiteral("cqproduct"), QStringLiteral("FBianma in ('P000005', 'P000149')"));
    lines << QStringLiteral("-- picuslink");
    lines << GoldenRows(QStringLiteral("picuslink"), QStringLiteral("FName=?"), {partnerName});
    return lines;
}

QString saveText(const LineBillSaveResult &r, const MessageRecorder &m)
{
    return QStringLiteral("saved %1\tfirst %2\tid %3\tnumber %4\tmessages %5")
        .arg(r.saved)
        .arg(r.firstSave)
        .arg(r.interId, GoldenCell(r.billNo), GoldenCell(m.texts().join(QLatin1String(" / "))));
}

// A money bill as its boxes would give it.
TMoneyBill typedMoneyBill(const TMoneyBillKind &k)
{
    const bool supplier = k.partner == TMoneyPartner::Supplier;
    const QStringList p = k.partner == TMoneyPartner::None ? QStringList() : partner(supplier);
    TMoneyBill b;
    b.date = QStringLiteral("2024-12-30");
    b.billNo = QString::fromUtf8(FindBillKind(k.kindId)->prefix) + QStringLiteral("NEW");
    b.zbBillNo = QStringLiteral(" Z-8 ");
    b.account = QStringLiteral("1001");
    b.partner = p.value(0);
    b.partnerCode = p.value(1);
    b.invoiceNo = QStringLiteral("FP-2");
    b.maker = QStringLiteral("admin");
    b.handler = QStringLiteral("李强");
    b.salesperson = p.isEmpty() ? QString() : QStringLiteral("张伟");
    b.memo = QStringLiteral("O'Brien 的备注");
    b.style = QStringLiteral("现金");
    b.amount = QStringLiteral("1,234.50");
    return b;
}

} // namespace

class TestGoldenSaves : public QObject {
    Q_OBJECT

private slots:
    void init() { GoldenFirm::Open(); }
    void cleanupTestCase()
    {
        GoldenFirm::Close();
        const QString stale = StaleGolden(QStringLiteral("saves"));
        QVERIFY2(stale.isEmpty(), qPrintable(stale));
    }

    void lineBill_data()
    {
        QTest::addColumn<int>("kind");
        for (const LineBillKind &k : LineBillKinds())
            QTest::addRow("k%d", k.kind) << k.kind;
    }
    void lineBill()
    {
        QFETCH(int, kind);
        const LineBillKind &k = *FindLineBillKind(kind);
        MessageRecorder messages;
        SysParas.savehint = QStringLiteral("0");
        // The generated stock bill with its prices, where the kind has one.
        if (k.generateSwitch)
            SysParas.*(k.generateSwitch) = QStringLiteral("1");
        if (k.generatePriceSwitch)
            SysParas.*(k.generatePriceSwitch) = QStringLiteral("1");
        BillHeader h = header(k);
        TStringGridPlus g;
        typeLines(k, g);
        QStringList lines;
        const LineBillSaveResult first = save(k, QStringLiteral("0"), h, g);
        lines << QStringLiteral("== new") << saveText(first, messages);
        QVERIFY2(first.saved, qPrintable(messages.texts().join('\n')));
        lines << stored(k, first.interId, h.value(QStringLiteral("fcs")));
        // Again, under the number drawn, with the first line's quantity changed.
        messages.clear();
        h.insert(QStringLiteral("fbillno"), first.billNo);
        g.SetCellByField(QStringLiteral("FQty"), 1, QStringLiteral("800"));
        g.SetCellByField(QStringLiteral("FAmount"), 1, QStringLiteral("10000.00"));
        const LineBillSaveResult again = save(k, first.Ref(), h, g);
        lines << QStringLiteral("== again") << saveText(again, messages);
        lines << stored(k, first.interId, h.value(QStringLiteral("fcs")));
        const QString diff = CheckGolden(QStringLiteral("saves/line-k%1").arg(kind), lines);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void moneyBill_data()
    {
        QTest::addColumn<int>("kind");
        for (const TMoneyBillKind &k : MoneyBillKinds())
            QTest::addRow("k%d", k.kindId) << k.kindId;
    }
    void moneyBill()
    {
        QFETCH(int, kind);
        const TMoneyBillKind &k = MoneyBillKind(kind);
        MessageRecorder messages;
        TMoneyBill b = typedMoneyBill(k);
        QStringList lines;
        const auto write = [&](const char *what, const TMoneySave &r) {
            lines << QString::fromLatin1(what)
                  << QStringLiteral("saved %1\tid %2\tnumber %3\trefusal %4\tmessages %5")
                         .arg(r.Saved())
                         .arg(r.id, GoldenCell(r.billNo), GoldenCell(r.refusal ? r.refusal->text : QString()),
                              GoldenCell(messages.texts().join(QLatin1String(" / "))));
            lines << GoldenRows(QString::fromLatin1(k.table), QString::fromLatin1(k.idField) + QStringLiteral("=?"), {r.id});
        };
        const TMoneySave first = SaveMoneyBill(k, QStringLiteral("0"), b);
        QVERIFY(first.Saved());
        write("== new", first);
        messages.clear();
        b.billNo = first.billNo;
        b.amount = QStringLiteral("-99.5");
        write("== again", SaveMoneyBill(k, first.Ref(), b));
        const QString diff = CheckGolden(QStringLiteral("saves/money-k%1").arg(kind), lines);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_GUILESS_MAIN(TestGoldenSaves)
#include "tst_golden_saves.moc"
