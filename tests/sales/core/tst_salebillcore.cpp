// What the delivery note looks up beside its lines and header: recent prices, the customer's
// details, and a receipt taken on a saved note.
#include "../../bills/BillFixture.h"
#include "TestEnv.h"
#include "bills/core/LineEngine.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "sales/core/uniOrderBillCore.h"
#include "sales/core/uniSaleBillCore.h"
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

void saleLine(int id, const char *date, const char *cs, const char *model, const char *spec, double price,
              const char *extra = "")
{
    Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, FXinghao, FGuige,"
                               " fprice, fqty, famount, FBillStatus, fcsbianma, fcsaddress, fpaystyle, fsiji, fmemo2)"
                               " values (?, 1, 1, ?, ?, ?, ?, ?, ?, 10, ?, '未审核', 'JIA', '旧地址', ?, '司机', '旧备注')"),
                {id, QStringLiteral("XS-%1").arg(id), QString::fromUtf8(date), QString::fromUtf8(cs),
                 QString::fromUtf8(model), QString::fromUtf8(spec), price, price * 10, QString::fromUtf8(extra)});
}

} // namespace

// Qt Test calls init before and cleanup after each test function and each of its data rows, so
// each case starts from the same six notes and a clock fixed at 2024-05-07 09:00. The tests then
// set SysParas or change rows directly, call one core function and compare its result with texts
// worked out from those notes. A change to the notes in init therefore shifts expected values in
// several tests at once.
class TestSaleBillCore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init()
    {
        // The new environment is built before the assignment would destroy an old one, so cleanup
        // has to have emptied env first; otherwise two would exist for a moment.
        env = std::make_unique<TestEnv>();
        AddBillCustomers();
        LoadBillSettings();
        LoadBillTypes();
        SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
        // The ids do not follow the dates: note 3 is the oldest, so a list sorted by id instead of
        // date would fail. Notes 4 and 6 share day and price to show that a pair is listed once,
        // note 5 differs only in its specification and price, and note 2 spells the model in lower
        // case but still has to be found for BV.
        saleLine(1, "2024-05-01", "甲公司", "BV", "2.5", 10);
        saleLine(2, "2024-05-02", "乙公司", "bv", "2.5", 12, "月结");
        saleLine(3, "2024-04-30", "甲公司", "BV", "2.5", 11, "现金");
        saleLine(4, "2024-05-03", "甲公司", "BV", "2.5", 11);
        saleLine(5, "2024-05-03", "甲公司", "BV", "4", 99);
        saleLine(6, "2024-05-03", "甲公司", "BV", "2.5", 11);
    }
    void cleanup() { env.reset(); }

    void recentPrices_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("text");
        const QString cr = QStringLiteral("\r");
        // The 12 of the other customer appears here, and the 99 of specification 4 in none of the
        // rows. The 11 comes twice because its dates differ; only the same price on the same day
        // is merged.
        QTest::newRow("every customer, latest first, a day's price once")
            << "0" << "" << "2024-05-03【11】" + cr + "2024-05-02【12】" + cr + "2024-05-01【10】" + cr + "2024-04-30【11】" + cr;
        // Each entry ends with its own carriage return, so the extra one added before the ratio in
        // the rows below leaves an empty line between the list and the ratio.
        const QString own = "2024-05-03【11】" + cr + "2024-05-01【10】" + cr + "2024-04-30【11】" + cr;
        // The ratio compares the entered price with this customer's latest one, 11: (13.2 - 11) /
        // 11 gives 20.00%, and 9.9 in the next row gives -10.00%.
        QTest::newRow("this customer, with the ratio") << "1" << "13.2" << own + cr + "价格比率【20.00%】";
        QTest::newRow("negative ratio") << "1" << "9.9" << own + cr + "价格比率【-10.00%】";
        QTest::newRow("price 0: no ratio") << "1" << "0" << own;
        // Mode 2 gives an empty text even though matching notes exist and a price is entered.
        QTest::newRow("no source") << "2" << "13" << "";
    }
    void recentPrices()
    {
        QFETCH(QString, mode);
        QFETCH(QString, price);
        QFETCH(QString, text);
        // The mode is read from the global setting and not passed as an argument, so it has to be
        // set before the call.
        SysParas.SHOW5CUSPRICE = mode;
        QCOMPARE(RecentPricesText(QStringLiteral("cqsalebill"), QStringLiteral("BV"), QStringLiteral("2.5"), price, QStringLiteral("甲公司")), text);
    }

    // The customer's details by name and by code, from the record or from the latest note.
    void customerDetails()
    {
        // With this source the address is the one of the customer record, 甲地址, while the notes
        // hold 旧地址; the two differ so that the test can tell where a value came from. Pay style,
        // driver and the second memo still come from the notes.
        SysParas.CSINFOSOURCE = QStringLiteral("客户资料");
        SysParas.AUTOSAVEWULIU = QStringLiteral("1");
        SysParas.AUTOSAVEMEMO1 = QStringLiteral("1");
        CustomerDetails d = CustomerDetailsByName(QStringLiteral("甲公司"));
        QCOMPARE(d.values.value("fcsaddress"), QStringLiteral("甲地址"));
        QCOMPARE(d.values.value("fcsphone"), QStringLiteral("111"));
        QCOMPARE(d.values.value("fcslinker"), QStringLiteral("老甲"));
        QCOMPARE(d.values.value("fyewuyuan"), QStringLiteral("小王"));
        QCOMPARE(d.values.value("fcsbianma"), QStringLiteral("JIA"));
        QCOMPARE(d.values.value("fpaystyle"), QStringLiteral("现金")); // the latest line that has one
        QCOMPARE(d.values.value("fsiji"), QStringLiteral("司机"));
        QCOMPARE(d.values.value("fmemo2"), QStringLiteral("旧备注"));
        // A key that is missing differs from a key with an empty text: a missing one means the box
        // is left as it is, an empty one clears it.
        QVERIFY(!d.values.contains("fmemo3"));

        // Looked up by code, the answer carries the name in fcs, the counterpart of fcsbianma in
        // the lookup by name.
        d = CustomerDetailsByCode(QStringLiteral("JIA"));
        QCOMPARE(d.values.value("fcs"), QStringLiteral("甲公司"));
        QCOMPARE(d.values.value("fyewuyuan"), QStringLiteral("小王"));

        SysParas.CSINFOSOURCE = QStringLiteral("最近单据");
        d = CustomerDetailsByName(QStringLiteral("甲公司"));
        QCOMPARE(d.values.value("fcsaddress"), QStringLiteral("旧地址"));
        QCOMPARE(d.values.value("fpaystyle"), QString()); // the latest note has none
        QCOMPARE(d.values.value("fcsbianma"), QStringLiteral("JIA"));
        // A customer without notes: the boxes are emptied, the code left alone.
        d = CustomerDetailsByName(QStringLiteral("新客户"));
        // The default "x" tells the two cases apart: a missing key would return x, so only a key
        // that is present with an empty text passes.
        QCOMPARE(d.values.value("fcsaddress", QStringLiteral("x")), QString());
        QVERIFY(!d.values.contains("fcsbianma"));

        SysParas.CSINFOSOURCE = QStringLiteral("无");
        d = CustomerDetailsByName(QStringLiteral("甲公司"));
        // Without a source the salesman is the only detail still delivered; comparing the whole
        // key list also catches one that is added by mistake.
        QCOMPARE(d.values.keys(), QStringList{QStringLiteral("fyewuyuan")});
    }

    // Checks of the amount and the unpaid amount, in their order, then one receipt.
    void receipt_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("focus");
        QTest::newRow("never saved") << "0" << "10" << false << QStringList{"单据保存后才能进行收款！"} << false << false;
        QTest::newRow("empty") << "1" << " " << false << QStringList{"必须输入【收款金额】！"} << false << true;
        QTest::newRow("not a number") << "1" << "1a" << false << QStringList{"【收款金额】输入错误！"} << false << true;
        QTest::newRow("zero") << "1" << "0" << false << QStringList{"【收款金额】必须大于零！"} << false << true;
        // Note 1 amounts to 10 x 10 = 100 and has no receipt yet, so 40 leaves 60.00.
        QTest::newRow("part of it") << "1" << "40" << false << QStringList{"成功收款！本次收款后，本单剩余未收款:60.00"}
                                    << true << false;
        // The thousands separator is accepted: 1,000.50 is read as 1000.50, which exceeds the open
        // 100 and raises the question. Answered with No, nothing is written and the focus goes
        // back to the amount.
        QTest::newRow("too much, No") << "1" << "1,000.50" << false
                                      << QStringList{"本次收款金额过大，已超出本单剩余未收款，继续吗?"} << false << true;
        QTest::newRow("too much, Yes")
            << "1" << "1,000.50" << true
            << QStringList{"本次收款金额过大，已超出本单剩余未收款，继续吗?", "成功收款！本次收款后，本单剩余未收款:-900.50"}
            << true << false;
        // The amount column holds magnitudes below one million million, whatever the answer.
        QTest::newRow("past the bound")
            << "1" << "1,234,567,890,123" << true
            << QStringList{"【收款金额】的数值1234567890123太大，不能保存：金额、单价和数量的绝对值必须小于1000000000000（一万亿）。"}
            << false << true;
        // The question comes up as for any amount above the open one, and after Yes the rest is
        // 100 - 999999999999.5 = -999999999899.50.
        QTest::newRow("just below the bound, Yes")
            << "1" << "999,999,999,999.5" << true
            << QStringList{"本次收款金额过大，已超出本单剩余未收款，继续吗?", "成功收款！本次收款后，本单剩余未收款:-999999999899.50"}
            << true << false;
        // Note 2 amounts to 12 x 10 = 120, which the receipt inserted by the test covers in full.
        // The amount itself is valid, so the focus is not sent to it.
        QTest::newRow("paid") << "2" << "10" << false << QStringList{"此单已经收款完毕，不能继续收款了！"} << false << false;
    }
    void receipt()
    {
        QFETCH(QString, id);
        QFETCH(QString, amount);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(bool, written);
        QFETCH(bool, focus);
        // This receipt belongs to XS-2 and is there in all cases. It makes note 2 fully paid, and
        // its id 50 makes the next receipt 51, which the query further down relies on.
        Data().Exec(QStringLiteral("insert into cqsaleshoukuan (FInterID, fbillno, foutstockno, famount, ftype, FBillStatus)"
                                   " values (50, 'SK-0', 'XS-2', 120, 1, '未审核')"));
        // The answer is queued before the call because the question is asked inside it. Cases that
        // end before the question still queue one; their expected messages show that nothing was
        // asked.
        env->messages.answers.push_back(yes);
        bool focusAmount = false;
        QCOMPARE(ReceiveOnSaleBill(id, QStringLiteral("XS-") + id, amount, QStringLiteral(" 转账 "), &focusAmount), written);
        QCOMPARE(env->messages.texts(), messages);
        QCOMPARE(focusAmount, focus);
        // One row is the receipt inserted above; a second one may exist only if the call reported
        // success.
        QCOMPARE(CountRows(QStringLiteral("cqsaleshoukuan"), QStringLiteral("FInterID")), written ? 2 : 1);
        if (!written)
            return;
        QSqlQuery q = Data().Exec(QStringLiteral("select fdate, fbillno, foutstockno, fcs, famount, fzhidan, fmemo, ftype,"
                                                 " FBillStatus, fstyle from cqsaleshoukuan where FInterID=51"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("2024-05-07"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("SK-20240507001"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("XS-1"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("甲公司"));
        // The amount is compared as a number, so the text with separators, such as 1,000.50, has
        // to arrive in the table as 1000.5.
        QCOMPARE(q.value(4).toDouble(), CellNumber(amount));
        QCOMPARE(q.value(5).toString(), QStringLiteral("admin"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("由送货单生成"));
        QCOMPARE(q.value(7).toInt(), 1);
        QCOMPARE(q.value(8).toString(), QStringLiteral("未审核"));
        // The pay style was passed with a blank on either side and is stored trimmed.
        QCOMPARE(q.value(9).toString(), QStringLiteral("转账"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select FModule || '|' || FFunction || '|' || FMemo from piOperation")),
                 QStringLiteral("销售(送货)单|其它|送货单界面收款操作"));
    }

    // Printing stamps a new or audited note with the user and the time; a note signed back
    // or void, or one not stored, keeps its stamp.
    void printStamp_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("new") << "未审核" << true;
        QTest::newRow("audited") << "已审核" << true;
        QTest::newRow("signed back") << "已签回" << false;
        QTest::newRow("void") << "已作废" << false;
    }
    void printStamp()
    {
        QFETCH(QString, status);
        QFETCH(bool, stamped);
        // There is no where clause, so all notes get the same status and the same old stamp. An
        // unchanged stamp can then be told from a new one by both user and time.
        Data().Exec(QStringLiteral("update cqsalebill set FBillStatus=?, fdayin='甲', fdayintime='2024-01-01 08:00:00'"),
                    {status});
        const QString now = StampSaleBillPrinted(QStringLiteral("1"), QStringLiteral("乙"));
        // The returned text is the time that was stamped, and it is empty if nothing was stamped,
        // so a caller can tell the two outcomes apart.
        QCOMPARE(now, stamped ? QStringLiteral("2024-05-07 09:00:00") : QString());
        QCOMPARE(QueryFirstValue(QStringLiteral("select fdayin || '|' || fdayintime from cqsalebill where FInterID=1")),
                 stamped ? QStringLiteral("乙|2024-05-07 09:00:00") : QStringLiteral("甲|2024-01-01 08:00:00"));
        QCOMPARE(StampSaleBillPrinted(QStringLiteral("99"), QStringLiteral("乙")), QString());
    }

    // A title shows its custom caption, else its default one; the font as stored.
    void headerTitles()
    {
        // The custom caption is a single blank, not an empty text: a caption of blanks has to
        // count as missing too, so that FStr1 is shown.
        Data().Exec(QStringLiteral("update picxGridsetting set fshowname=' ', FStr1='默认' where ftablename='送货单表头文字'"
                                   " and FColID=1"));
        Data().Exec(QStringLiteral("update picxGridsetting set fshowname='收货单位:', FFONTCOLOR='RED' where"
                                   " ftablename='送货单表头文字' and FColID=2"));
        // The titles are keyed by label so that the checks do not depend on the order in which
        // they are returned.
        QHash<QString, HeaderTitle> byLabel;
        for (const HeaderTitle &t : SaleNoteHeaderTitles())
            byLabel.insert(t.label, t);
        QCOMPARE(byLabel.value(QStringLiteral("L1")).text, QStringLiteral("默认"));
        QCOMPARE(byLabel.value(QStringLiteral("L2")).text, QStringLiteral("收货单位:"));
        QCOMPARE(byLabel.value(QStringLiteral("L2")).fontColor, QStringLiteral("RED"));
    }

    // The header lists of the delivery note, the return and the order, by box: the texts of
    // earlier bills sorted without the empty one, the shown customers.
    void boxLists()
    {
        Data().Exec(QStringLiteral("update cqsalebill set fyewuyuan='小王' where FInterID=2"));
        // The contract numbers are inserted in descending order, so HT-0,HT-1 can only come from
        // sorting. The second order has an empty salesman, which must not appear as an entry.
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID, fyewuyuan, fcontractno) values"
                                   " (1, 1, '小李', 'HT-1'), (2, 1, '', 'HT-0')"));
        const auto byBox = [](const QList<QPair<QString, QStringList>> &lists) {
            QStringList out;
            // The pair is taken by value, so sorting the customers changes a copy and the const
            // list stays as returned. The other boxes are deliberately not sorted here, because
            // their order is part of what is tested.
            for (auto [box, entries] : lists) {
                if (box == QLatin1String("edcs") || box == QLatin1String("edcsbianma"))
                    entries.sort(); // the customers in no particular order
                out << box + QLatin1Char('=') + entries.join(QLatin1Char(','));
            }
            return out;
        };
        // The order of the boxes is compared as well. A box without earlier texts, such as
        // edchepai, is still listed, with no entries.
        QCOMPARE(byBox(SaleNoteBoxLists()),
                 (QStringList{"edyewuyuan=小王", "edcs=乙公司,甲公司", "edcsbianma=JIA,YI", "edpaystyle=月结,现金",
                              "edsiji=司机", "edchepai="}));
        QCOMPARE(byBox(ReturnBoxLists()), (QStringList{"edyewuyuan=小王", "edcs=乙公司,甲公司", "edsiji=司机"}));
        QCOMPARE(byBox(OrderBoxLists()), (QStringList{"edyewuyuan=小李", "edcs=乙公司,甲公司", "edcontractno=HT-0,HT-1"}));
    }
};

// The guiless main creates a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSaleBillCore)
#include "tst_salebillcore.moc"
