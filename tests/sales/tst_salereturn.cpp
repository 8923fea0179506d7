// The sales-return form, typed into offscreen: a new return, a return typed through the form
// saved with its signs and its generated stock-in bill and reopened, the status actions, and
// the refusals of an unsaved bill.
#include "../app/MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "sales/returns/uniSaleBillTuihuo.h"
#include "ui/Shot.h"
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace norix;
using namespace norix::test;

// Drives the sales-return form as a user would and checks three things: the text the form shows,
// the messages it raises and the rows it leaves in the database. Every test starts with its own
// TestEnv and an open, unsaved return, and cleanup takes both down again. The two longer tests
// fill that form through typeReturn, save it with F3 and then read the tables with SQL, so what is
// stored is checked apart from what is shown. Within a test the steps build on each other: ids,
// bill numbers and statuses expected later depend on the saves and actions before them.
class TestSaleReturn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    // Declared after env, so it would also be destroyed before env if the members went down
    // without cleanup. Keep this order.
    std::unique_ptr<TfrmSaleBillTuihuo> form;

    // The id "0" opens a new bill, while the id of a saved bill opens that bill for viewing. The
    // caller owns the returned form; both callers put it in a unique_ptr.
    TfrmSaleBillTuihuo *open(const QString &id = QStringLiteral("0")) { return OpenBillForm<TfrmSaleBillTuihuo>(id); }

    // Reads the main form unless another one is passed. Rows count from 1, as in typeReturn.
    QString cell(const char *field, int row, TfrmSaleBillTuihuo *f = nullptr) const
    {
        return (f ? f : form.get())->Grid().CellByField(QString::fromLatin1(field), row);
    }

    // Gives the first value as text, so expected numbers are written as the database returns them:
    // "12.5" here where the grid shows "12.50".
    QString stored(const QString &sql, const SqlArgs &args = {}) { return QueryFirstValue(sql, args); }

    // Types two different kinds of line. Row 1 gives only a code, quantity and discount, so name
    // and price must be filled in by the form; row 2 has no code and brings its own price. The
    // expected figures in the tests depend on these inputs.
    void typeReturn()
    {
        TypeBox(form.get(), "edcs", QStringLiteral("甲公司"));
        TypeBox(form.get(), "edzbbillno", QStringLiteral("Z-7"));
        TypeBox(form.get(), "edmemo", QStringLiteral("退回两卷"));
        TypeCell(form.get(), "FBianma", 1, QStringLiteral("A01"));
        TypeCell(form.get(), "FQty", 1, QStringLiteral("5"));
        // The discount counts in tenths: 8 leaves 80 percent of the price, so 5 x 12.50 = 62.50
        // becomes 50.00.
        TypeCell(form.get(), "FZhekou", 1, QStringLiteral("8"));
        TypeCell(form.get(), "FXinghao", 2, QStringLiteral("RVV"));
        TypeCell(form.get(), "FGuige", 2, QStringLiteral("3*1.5"));
        TypeCell(form.get(), "FQty", 2, QStringLiteral("2"));
        TypeCell(form.get(), "FPrice", 2, QStringLiteral("9.5"));
    }

    void action(const char *name) { TriggerCommand(form.get(), QString::fromLatin1(name)); }

private slots:
    void initTestCase() { UseCjkFont(); }

    void init()
    {
        env = std::make_unique<TestEnv>();
        PrepareBillForms();
        // These options are set before the form is opened, so they are in place while it loads.
        SysParas.STHAUTO = QStringLiteral("1");
        SysParas.STHAUTOPRICE = QStringLiteral("1");
        SysParas.CSINFOSOURCE = QStringLiteral("客户资料");
        SysParas.showdaxie = QStringLiteral("1");
        form.reset(open());
    }
    void cleanup()
    {
        // The form goes first, while the environment it was opened in still exists; env is
        // released last.
        form.reset();
        SetModalRunner({});
        env.reset();
    }

    void newReturn()
    {
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售退货单 - 新增"));
        QVERIFY(form->b_IfEdit);
        // The number is a prefix, the bill date and a three-digit counter, so it relies on the
        // test date being 2024-05-07. The copy in statusActions gets 002.
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), QStringLiteral("TH-20240507001"));
        QCOMPARE(form->BoxText(QStringLiteral("edzhidan")), QStringLiteral("admin"));
        QCOMPARE(form->BoxText(QStringLiteral("eddate")), QStringLiteral("2024-05-07"));
        QCOMPARE(form->BoxText(QStringLiteral("edstock")), QStringLiteral("成品仓库"));
        QCOMPARE(form->Grid().DataRowCount(), 10);
        QVERIFY(!form->ptools->isVisible()); // barcodes are off
        QVERIFY(!form->Box(QStringLiteral("edzhidan"))->isEnabled());
        for (const char *name : {"spnewbill", "speditbill", "spsavebill", "sppreviewbill", "sbprintbill", "spaudit", "spmore"})
            QVERIFY2(form->Button(QString::fromLatin1(name)), name);
        for (const char *name : {"naddrow", "ndeleterow", "nmoveup", "nmovedown", "nexcel", "ncopy", "nfanshen", "nzuofei"})
            QVERIFY2(form->MenuItem(QString::fromLatin1(name)), name);

        // Unsaved: the status actions and printing are refused.
        for (const auto &[name, text] : {std::pair{"spaudit", "单据还未有保存，不能审核！"},
                                         {"nfanshen", "单据还未有保存，不能反审！"},
                                         {"nzuofei", "单据还未有保存，不能作废！"},
                                         {"sppreviewbill", "单据保存后才能进行打印操作，请先保存单据!"}}) {
            action(name);
            QCOMPARE(env->messages.last(), QString::fromUtf8(text));
        }
    }

    // A return typed through the form stores negated rows and the generated stock-in rows; a
    // second form shows the same texts; saving again never doubles the generated rows.
    void typedReturnSavesAndReopens()
    {
        typeReturn();
        QCOMPARE(form->BoxText(QStringLiteral("edyewuyuan")), QStringLiteral("小王"));
        QCOMPARE(form->BoxText(QStringLiteral("edcsphone")), QStringLiteral("111"));
        QCOMPARE(form->BoxText(QStringLiteral("edaddress")), QStringLiteral("甲地址"));
        QCOMPARE(cell("FName", 1), QStringLiteral("铜芯线"));
        QCOMPARE(cell("FPrice", 1), QStringLiteral("12.50"));
        // Row 1: 62.50 before discount, less 12.50, gives 50.00. Row 2 has no discount, so 2 x 9.5
        // = 19.00, and the total is 69.00.
        QCOMPARE(cell("FAmount", 1), QStringLiteral("50.00"));
        QCOMPARE(cell("FAmountBefore", 1), QStringLiteral("62.50"));
        QCOMPARE(cell("FZhekouAmount", 1), QStringLiteral("12.50"));
        QCOMPARE(cell("FAmount", 2), QStringLiteral("19.00"));
        QCOMPARE(form->pamount->text(), QStringLiteral("69.00"));
        QCOMPARE(form->pdaxie->text(), QStringLiteral("陆拾玖元整"));
        QVERIFY(SaveShot(form.get(), QStringLiteral("salereturn-edit")));

        // Emptied first because the whole list is compared next: the save must raise exactly one
        // message.
        env->messages.clear();
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("销售退货单保存成功。")});
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        QVERIFY(!form->b_IfEdit);
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售退货单 - 查看"));
        // The ten rows of the new form shrink to the two that were filled in.
        QCOMPARE(form->Grid().DataRowCount(), 2);

        // The column name is joined into the SQL because a placeholder can only stand for a value;
        // the row number is bound. The id is fixed at 1, the first bill saved.
        const auto line = [&](const char *col, int n) {
            return stored(QStringLiteral("select ") + QString::fromLatin1(col) +
                              QStringLiteral(" from cqsalebill where FInterID=1 and FEntryID=?"),
                          {n});
        };
        QCOMPARE(stored(QStringLiteral("select count(*) from cqsalebill")), QStringLiteral("2"));
        QCOMPARE(line("ftype", 2), QStringLiteral("2"));
        QCOMPARE(line("FBillStatus", 1), QStringLiteral("未审核"));
        // Bill number and memo are read from row 2 because the header values are repeated on the
        // detail rows, not kept on the first one alone.
        QCOMPARE(line("fbillno", 2), QStringLiteral("TH-20240507001"));
        QCOMPARE(line("fmemo", 2), QStringLiteral("退回两卷"));
        // Quantity and the three amounts are stored negative, while price and discount keep their
        // sign: -5 x 12.5 = -62.5, and taking away -12.5 leaves -50.
        QCOMPARE(line("FQty", 1), QStringLiteral("-5"));
        QCOMPARE(line("FPrice", 1), QStringLiteral("12.5"));
        QCOMPARE(line("FAmount", 1), QStringLiteral("-50"));
        QCOMPARE(line("FAmountBefore", 1), QStringLiteral("-62.5"));
        QCOMPARE(line("FZhekouAmount", 1), QStringLiteral("-12.5"));
        QCOMPARE(line("FZhekou", 1), QStringLiteral("8"));
        QCOMPARE(line("FOutQty", 2), QStringLiteral("-2"));
        // The generated rows point back to the return through fautoid, which holds its FInterID.
        // Their quantities and amounts are positive, since the goods come in.
        const QString stock = QStringLiteral("select %1 from cqstockbill where fautotypeid=105 and fautoid=1 and fentryid=?");
        QCOMPARE(stored(stock.arg(QStringLiteral("fqty")), {1}), QStringLiteral("5"));
        QCOMPARE(stored(stock.arg(QStringLiteral("famount")), {2}), QStringLiteral("19"));
        QCOMPARE(stored(stock.arg(QStringLiteral("fbillno")), {1}), QStringLiteral("JC-20240507001"));
        QCOMPARE(stored(stock.arg(QStringLiteral("fmemo")), {1}),
                 QStringLiteral("由销售退货单:TH-20240507001自动生成"));

        // A second window shows the same texts.
        std::unique_ptr<TfrmSaleBillTuihuo> second(open(QStringLiteral("1")));
        QCOMPARE(second->pResult->text(), QStringLiteral(" 销售退货单 - 查看"));
        QVERIFY(!second->b_IfEdit);
        for (const char *box : {"edcs", "edBillNo", "edzbbillno", "edmemo", "edcsphone", "edaddress", "edyewuyuan",
                                "eddate", "edstock"})
            QCOMPARE(second->BoxText(QString::fromLatin1(box)), form->BoxText(QString::fromLatin1(box)));
        for (const char *f : {"FName", "FXinghao", "FGuige", "FQty", "FPrice", "FAmount", "FAmountBefore", "FUnit",
                              "FWeight"})
            for (int row = 1; row <= 2; ++row)
                QCOMPARE(cell(f, row, second.get()), cell(f, row));
        // The discount is kept as typed and shown in the amount pattern when loaded; a zero
        // discount amount loads empty.
        QCOMPARE(cell("FZhekou", 1, second.get()), QStringLiteral("8.00"));
        // Stored as -12.5 and shown as 12.50, so loading turns the sign back.
        QCOMPARE(cell("FZhekouAmount", 1, second.get()), QStringLiteral("12.50"));
        QCOMPARE(cell("FZhekouAmount", 2, second.get()), QString());
        QCOMPARE(second->pamount->text(), QStringLiteral("69.00"));
        QVERIFY(SaveShot(second.get(), QStringLiteral("salereturn-view")));

        // Saving in view mode is refused; edited and saved again, the generated rows stay one bill.
        env->messages.clear();
        second->Button(QStringLiteral("spsavebill"))->click();
        QCOMPARE(env->messages.last(), QStringLiteral("本单不在编辑状态，不能保存！"));
        second->Button(QStringLiteral("speditbill"))->click();
        QVERIFY(second->b_IfEdit);
        QCOMPARE(second->pResult->text(), QStringLiteral(" 销售退货单 - 编辑"));
        second->Button(QStringLiteral("spsavebill"))->click();
        QVERIFY(!second->b_IfEdit);
        QCOMPARE(stored(QStringLiteral("select count(*) from cqsalebill")), QStringLiteral("2"));
        // A second save must replace the generated rows: appended ones would make four, and a
        // newly created bill would show up as a second finterid.
        QCOMPARE(stored(QStringLiteral("select count(*) from cqstockbill")), QStringLiteral("2"));
        QCOMPARE(stored(QStringLiteral("select count(distinct finterid) from cqstockbill")), QStringLiteral("1"));
    }

    // 审核, 反审本单 and 作废本单 by the stored status; a void return and its stock-in bill
    // stay void. Copy makes a new bill of the lines.
    void statusActions()
    {
        typeReturn();
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(form->l_InterID, QStringLiteral("1"));
        const auto status = [&] { return stored(QStringLiteral("select FBillStatus from cqsalebill where FInterID=1")); };
        // Joining the distinct statuses checks all rows at once: if they differed, the result
        // would be a comma-separated list and the comparison would fail.
        const auto stockStatus = [&] {
            return stored(QStringLiteral("select group_concat(distinct FBillStatus) from cqstockbill where fautoid=1"));
        };
        // Queues a yes for actions that ask for confirmation. Refused actions may leave it unused,
        // so the queue is emptied before the next call.
        const auto expect = [&](const char *name, const char *message, const char *after) {
            env->messages.answers.push_back(true);
            action(name);
            QCOMPARE(env->messages.last(), QString::fromUtf8(message));
            QCOMPARE(status(), QString::fromUtf8(after));
            env->messages.answers.clear();
        };
        // The order matters, as each call starts from the status the last one left: 未审核, 已审核, back
        // to 未审核, then 已作废, which nothing here leaves again.
        expect("nfanshen", "本单还在【未审核】状态，不能反审！", "未审核");
        expect("spaudit", "本单已被成功审核！", "已审核");
        expect("spaudit", "本单已在【已审核】状态，不能重复审核！", "已审核");
        expect("speditbill", "本单在【已审核】状态，并被锁定！请先反审本单才能继续编辑！", "已审核");
        QVERIFY(!form->b_IfEdit);
        expect("nzuofei", "本单已在【已审核】状态，不能作废！请先执行反审操作！", "已审核");
        expect("nfanshen", "确实要要将本单反审到【未审核】状态吗？", "未审核");
        // The stock-in bill reads 已审核 although the return is back at 未审核; the two statuses agree
        // again only once the return is voided.
        QCOMPARE(stockStatus(), QStringLiteral("已审核"));
        expect("nzuofei", "确实要要将本单设置为【已作废】状态吗？", "已作废");
        QCOMPARE(stockStatus(), QStringLiteral("已作废"));
        expect("nzuofei", "本单已经作废，不能再次作废！", "已作废");
        expect("spaudit", "本单已经作废，不能审核！", "已作废");
        expect("speditbill", "本单在【已作废】状态，不能再次编辑！", "已作废");
        // Of the ten calls above only one audit, one reversal and one voiding went through, so
        // refused actions write no log row.
        QCOMPARE(stored(QStringLiteral("select count(*) from piOperation where FFunction in ('审核', '反审', '作废')")),
                 QStringLiteral("3"));

        // Copying works from a voided bill too. The id goes back to "0", so the next save creates
        // bill 2 and leaves bill 1 as it is.
        action("ncopy");
        QCOMPARE(form->l_InterID, QStringLiteral("0"));
        QVERIFY(form->b_IfEdit);
        QCOMPARE(form->pResult->text(), QStringLiteral(" 销售退货单 - 新增"));
        QCOMPARE(form->BoxText(QStringLiteral("edBillNo")), QStringLiteral("TH-20240507002"));
        QCOMPARE(cell("FName", 1), QStringLiteral("铜芯线"));
        QTest::keyClick(form.get(), Qt::Key_F3);
        QCOMPARE(form->l_InterID, QStringLiteral("2"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestSaleReturn)
#include "tst_salereturn.moc"
