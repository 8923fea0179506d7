/*
 * Presses the main window's controls by object name and compares what follows: the child window or
 * modal dialog that opens, the log rows and the messages shown. Expected and actual windows are
 * both written as "class|caption", so one string comparison checks the form class and its title
 * together. Child windows are read from the MDI area, while dialogs are caught by a recorder that
 * replaces the modal runner, so no dialog waits for input. Tests that press controls build their
 * own main window and sign-in first, then install the recorder where dialogs matter, then press.
 */
#include "MainFixture.h"
#include "app/uniFunctionTable.h"
#include "platform/Messages.h"
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>

using namespace norix;

// Two form classes, one derived from the other.
class TfrmBase : public QWidget {
    Q_OBJECT
};
// Needs its own Q_OBJECT so that its meta-object carries its own class name. An is-a check such as
// qobject_cast or inherits would accept it as a TfrmBase, which is the confusion
// classesAndFailures looks for.
class TfrmBaseEx : public TfrmBase {
    Q_OBJECT
};

namespace {

// The open child windows as "class|caption".
QStringList childWindows(TfrmMain &w)
{
    // subWindowList without an argument gives creation order, so the result lists windows as they
    // were opened, whichever is in front.
    QStringList out;
    for (QMdiSubWindow *sub : w.mdi->subWindowList())
        out << FormClassOf(sub->widget()) + "|" + sub->widget()->windowTitle();
    return out;
}

// Records the dialogs run modally as "class|caption".
struct DialogRecorder {
    // The runner answers Accepted at once instead of running the dialog, so a press returns
    // without a nested event loop. It captures this, so the destructor has to replace it before
    // the recorder is gone.
    DialogRecorder()
    {
        SetModalRunner([this](QDialog *d) {
            shown << FormClassOf(d) + "|" + d->windowTitle();
            return int(QDialog::Accepted);
        });
    }
    ~DialogRecorder() { SetModalRunner({}); }
    QStringList shown;
};

// Looks for a function button first and falls back to a QAction of that object name, so page
// buttons and menu entries are pressed alike. A name that matches neither marks the test as
// failed, but QVERIFY2 returns only from this helper and the calling test goes on.
void press(TfrmMain &w, const QString &control)
{
    if (QAbstractButton *b = w.FunctionButton(control)) {
        b->click();
        return;
    }
    QAction *a = w.findChild<QAction *>(control);
    QVERIFY2(a, qPrintable(control));
    a->trigger();
}

} // namespace

class TestFunctionTable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseCjkFont(); }
    // QtTest calls this before each data row, so a LoginOK left by the preceding row does not
    // reach the next fixture.
    void init() { LoginOK = false; }

    // Every entry of the main window, pressed by an administrator: the window it opens,
    // how, and the log row it writes.
    void entries_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window"); // class|caption
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("log");    // module|function|memo, empty: none
        // Builds the two compared strings. Row j1 becomes window "TfrmProduct|物料库" and log
        // "物料资料|进入功能|", where the trailing bar stands before an empty memo. An empty module gives
        // an empty log string, which entries() takes as no row expected.
        auto row = [](const char *control, const char *cls, const char *caption, bool dialog, const char *module,
                      const char *function) {
            QTest::newRow(control) << QString(control) << QString(cls) + "|" + caption << dialog
                                   << (*module ? QString(module) + "|" + function + "|" : QString());
        };
        const char *F = "进入功能";
        const char *R = "进入报表";
        row("j1", "TfrmProduct", "物料库", false, "物料资料", F);
        row("j2", "TfrmCustomer", "商户资料", false, "商户资料", F);
        row("j3", "TfrmLinker", "职员资料", false, "职员资料", F);
        row("j4", "TfrmAssistant", "辅助资料", false, "辅助设置", F);
        row("j5", "Tfrmcwset", "财务资料设置", false, "财务设置", F);
        row("j10", "Tfrmdoc", "公司文档管理", false, "文档管理", F);
        row("j11", "Tfrmgg", "公告管理", false, "公告管理", F);
        row("sys1", "TFRMSYSSETTING", "系统设置", true, "软件系统参数设置", F);
        row("sys2", "TfrmUser", "用户权限管理", true, "用户以及权限管理", F);
        row("sys4", "TfrmModPWD", "更改密码", true, "修改登录用户密码", F);
        row("ini4", "TfrmClearData", "清空账套数据(账套初始化)", true, "清空系统内置的数据", F);
        row("ini3", "TfrmINIyingshou", "应收应付余额初始化", false, "应收应付余额初始化", F);
        row("ini1", "TfrmInStockBill", "产品进仓单", false, "产品进仓", F);
        row("nin2", "TfrmMaterialInStockBill", "材料进库单", false, "材料进库", F);
        row("x1", "TfrmSaleBill", "销售(送货)单", false, "开送货单", F);
        row("x2", "TfrmSaleBillTuihuo", "销售退货单", false, "销售退货", F);
        row("x3", "TfrmOrderBill", "销售订单", false, "销售订单", F);
        row("x4", "Tfrmsalebillmanagement", "查找历史单据(销售)", false, "销售查单", F);
        row("x11", "TfrmRptSale11", "客户销售对账单", false, "对账单", R);
        row("sr01", "TfrmRptSale01", "客户销售汇总表", false, "客户销售汇总明细表", R);
        row("sr02", "TfrmRptSale02", "产品销售汇总表", false, "产品销售汇总明细表", R);
        row("sr03", "TfrmRptSale03", "客户-产品销售统计表", false, "客户-产品销售汇总表", R);
        row("sr04", "TfrmRptSale04", "产品-客户销售统计表", false, "产品-客户销售汇总表", R);
        row("sr05", "TfrmRptSale05", "客户销售ABC分析", false, "客户销售ABC分析表", R);
        row("sr06", "TfrmRptSale06", "产品销售ABC分析", false, "产品销售ABC分析表", R);
        // The space before the caption is part of the expected title, since the comparison is
        // exact.
        row("sr07", "TfrmRptSale07", " 销售订单统计表", false, "销售订单统计分析表", R);
        row("sr08", "TfrmRptSale08", "客户应收账款统计表", false, "客户应收账款统计表", R);
        row("sr10", "TfrmRptSale10", "销售利润统计表", false, "销售利润统计分析表", R);
        row("sr20", "TfrmRptSale20", "业务员销售汇总表", false, "业务员销售汇总明细表", R);
        row("sr21", "TfrmRptSale21", "司机送货汇总表", false, "司机送货汇总明细表", R);
        row("sr22", "TfrmRptSale22", "业务员提成统计 - 汇总表", false, "业务员提成统计报表", R);
        row("cpc1", "TfrmInStockBill", "产品进仓单", false, "产品进仓", F);
        row("cpc2", "TfrmOutStockBill", "产品出仓单", false, "产品出仓", F);
        row("cpc3", "Tfrmquerystock", "仓库存货查询", false, "存货查询", F);
        row("cpc4", "Tfrmckcpbillmanagement", "查找历史单据", false, "仓存查单", F);
        row("cpc5", "TfrmMaterialInStockBill", "材料进库单", false, "材料进库", F);
        row("cpc6", "TfrmMaterialOutStockBill", "材料出库单", false, "材料出库", F);
        row("ckcp01", "TfrmRptCKCP01", "物料收发存汇总表", false, "物料收发存汇总表", R);
        row("ckcp02", "TfrmRptCKCP02", "产品进仓统计表", false, "产品进仓统计报表", R);
        row("ckcp03", "TfrmRptCKCP03", "产品出仓统计表", false, "产品出仓统计报表", R);
        row("ckcp04", "TfrmRptCKCP04", "产品库存存货警戒", false, "库存存货警戒报表", R);
        row("ckcp05", "TfrmRptCKCP05", "材料进库统计表", false, "材料进库统计报表", R);
        row("ckcp06", "TfrmRptCKCP06", "材料出库统计表", false, "材料出库统计报表", R);
        row("f1", "TfrmShouRuDan", "收入单", false, "收入单", F);
        row("f2", "TfrmZhiChuDan", "支出单", false, "支出单", F);
        row("f3", "TfrmSaleShoukuan", "销售回款单", false, "销售收款", F);
        row("f4", "Tfrmfinancebillmanagement", "查找历史单据(财务)", false, "财务查单", F);
        row("f5", "TfrmProcureFukuan", "采购付款单", false, "采购付款", F);
        row("fr01", "TfrmRptFinance01", "帐户余额统计报表", false, "帐户余额统计报表", R);
        row("fr02", "TfrmRptFinance02", "收入统计表", false, "收入统计分析报表", R);
        row("fr03", "TfrmRptFinance03", "支出统计表", false, "支出统计分析报表", R);
        // Opens the same class and caption as sr08 but logs a module name of its own, 客户应收款统计表
        // instead of 客户应收账款统计表.
        row("fr04", "TfrmRptSale08", "客户应收账款统计表", false, "客户应收款统计表", R);
        // Logs 进入功能 although it opens a report class, as cg1, cg2 and cg7 do; the other report
        // rows expect 进入报表.
        row("fr05", "TfrmRptProcure1256", "供应商应付款统计", false, "供应商应付款统计", F);
        row("c3", "TfrmProcureBill", "采购进库单", false, "采购进库", F);
        row("c4", "TfrmProcureBillTuihuo", "采购退货单", false, "采购退货", F);
        row("c5", "TfrmProcureManagement", "查找历史单据(采购)", false, "采购查单", F);
        row("cg1", "TfrmRptProcure01", "供应商供货汇总表", false, "供应商供货统计表", F);
        row("cg2", "TfrmRptProcure02", "材料采购汇总表", false, "材料采购统计表", F);
        row("cg7", "TfrmRptProcure1256", "供应商应付款统计", false, "供应商应付款统计", F);
        row("nrizhi", "TfrmOperationRecord", "系统操作日志", false, "操作日志", F);
        row("nusermanagement", "TfrmUser", "用户权限管理", true, "用户以及权限管理", F);
        row("xitong1", "TFRMSYSSETTING", "系统设置", true, "软件系统参数设置", F);
        row("nabout", "TFRMABOUT", "关于 - 澄犀科技   (版本号 : 1.7)", true, "", "");
    }

    void entries()
    {
        QFETCH(QString, control);
        QFETCH(QString, window);
        QFETCH(bool, dialog);
        QFETCH(QString, log);
        test::MainFixture fx;
        QVERIFY(fx.signedIn);
        TfrmMain &w = *fx.main;
        // Declared after the fixture, so it is destroyed first and the runner is reset while the
        // main window still exists.
        DialogRecorder dialogs;
        press(w, control);
        if (dialog) {
            QCOMPARE(dialogs.shown, QStringList{window});
            QVERIFY(w.mdi->subWindowList().isEmpty());
            QVERIFY(w.FunctionPageShown()); // a dialog leaves the function page as it was
        } else {
            QVERIFY(dialogs.shown.isEmpty());
            QCOMPARE(childWindows(w), QStringList{window});
            QVERIFY(w.mdi->subWindowList().first()->isMaximized());
            QVERIFY(!w.FunctionPageShown());
            // the window carries the function-window keyword and is the class's form variable
            QCOMPARE(w.CountFunctionWindows(), SysParas.SHOWFUNCTION.toInt() + 1);
            // section() cuts the class out of "class|caption": "TfrmProduct|物料库" gives
            // "TfrmProduct". Comparing pointers shows that the variable holds this very window and
            // not another of its class.
            QCOMPARE(FormVariable(window.section('|', 0, 0)).data(), w.mdi->subWindowList().first()->widget());
        }
        // A window that lists its bills on opening logs that search itself ("查询"); the
        // entry writes one row of its own.
        QStringList rows = test::LogRows();
        // Filters on the second field, the function, not on the module. The row "销售查单|进入功能|" of x4
        // therefore stays, while a row with 查询 in second place is dropped.
        rows.removeIf([](const QString &r) { return r.section(QLatin1Char('|'), 1, 1) == QStringLiteral("查询"); });
        QCOMPARE(rows, log.isEmpty() ? QStringList() : QStringList{log});
        QVERIFY(fx.env.messages.all.isEmpty());
    }

    // Every button of the pages is an entry of the table and opens a registered form.
    void tableIsComplete()
    {
        // The page number is the index, so five counters serve pages 0 to 4; a further page needs
        // a larger array and a longer list below.
        int perPage[5] = {};
        for (const TFunctionEntry &e : FunctionEntries()) {
            QVERIFY2(FindFormClass(e.formClass), qPrintable(e.formClass));
            // A negative page marks an entry that is not a page button; its form class is still
            // checked above, but it is not counted.
            if (e.page >= 0)
                ++perPage[e.page];
        }
        // The counts match the groups in entries_data: 14 rows from j1 to nin2, 17 from x1 to
        // sr22, 12 for cpc and ckcp, 10 for f and fr, 6 for c and cg. A button added to a page
        // changes its count here and needs a row there.
        QCOMPARE(QList<int>(std::begin(perPage), std::end(perPage)), (QList<int>{14, 17, 12, 10, 6}));
    }

    void refusals()
    {
        // The clerk holds the single grant 110310, which lets x2 through while x1 is still
        // refused.
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {110310}); });
        QVERIFY(fx.signedIn);
        TfrmMain &w = *fx.main;
        DialogRecorder dialogs;
        // Without the grant, and the administrators' entries: refused, no window, no log row.
        for (const char *control : {"x1", "sys1", "sys2", "ini4", "nrizhi", "nusermanagement", "xitong1"}) {
            // Cleared before each press so that the exact comparison below proves one message per
            // refusal; otherwise the second control would find two texts.
            fx.env.messages.clear();
            press(w, control);
            QCOMPARE(fx.env.messages.texts(), QStringList{"您没有权限进行此操作！请咨询系统管理员。"});
            QCOMPARE(fx.env.messages.all.first().icon, int(MsgInfo));
        }
        QVERIFY(dialogs.shown.isEmpty());
        QVERIFY(w.mdi->subWindowList().isEmpty());
        QVERIFY(test::LogRows().isEmpty());
        QVERIFY(w.FunctionPageShown());

        // Granted, and the entries without a check.
        fx.env.messages.clear();
        press(w, "x2");
        press(w, "x4");
        press(w, "sys4");
        press(w, "nabout");
        // 销售查单 opens unchecked; its first search (delivery notes, 110210) is refused.
        QCOMPARE(fx.env.messages.texts(), QStringList{"您没有权限进行此操作！请咨询系统管理员。"});
        // Only x2 and x4 open child windows; sys4 and nabout go to the recorder.
        QCOMPARE(childWindows(w).size(), 2);
        QCOMPARE(dialogs.shown, (QStringList{"TfrmModPWD|更改密码", "TFRMABOUT|关于 - 澄犀科技   (版本号 : 1.7)"}));
        // Four presses leave three rows: nabout logs nothing, and the refused search of x4 adds no
        // 查询 row, so no filter is needed here.
        QCOMPARE(test::LogRows(), (QStringList{"销售退货|进入功能|", "销售查单|进入功能|", "修改登录用户密码|进入功能|"}));

        // A grant given by an administrator acts at the next press.
        Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (?, 110210)",
                    {SysParas.UserID.toInt()});
        // Pressed in the same session, with no new sign-in after the insert, so a permission list
        // read once at sign-in would fail here.
        press(w, "x1");
        QVERIFY(childWindows(w).contains("TfrmSaleBill|销售(送货)单"));
    }

    void oneWindowPerClass()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        press(w, "x1");
        press(w, "x3");
        // The first in creation order is the window of x1, although x3 was opened later.
        QMdiSubWindow *bill = w.mdi->subWindowList().first();
        w.mdi->setActiveSubWindow(bill);
        bill->showMinimized();
        QVERIFY(bill->isMinimized());

        // Pressing 开送货单 again brings the minimised window back maximised and in front.
        w.ShowFunctionPage();
        press(w, "x1");
        QCOMPARE(w.mdi->subWindowList().size(), 2);
        QVERIFY(bill->isMaximized());
        QCOMPARE(w.mdi->activeSubWindow(), bill);
        QVERIFY(!w.FunctionPageShown());

        // Two entries on one class share the window; each logs under its own module.
        press(w, "cpc1");
        press(w, "ini1");
        QCOMPARE(w.mdi->subWindowList().size(), 3);
        // Five presses give five rows although only three windows were made: the log follows the
        // presses, so bringing an existing window back is logged too.
        QCOMPARE(test::LogRows(), (QStringList{"开送货单|进入功能|", "销售订单|进入功能|", "开送货单|进入功能|",
                                                "产品进仓|进入功能|", "产品进仓|进入功能|"}));

        // A closed window is freed and clears its variable; the next press opens a new one.
        QMdiSubWindow *stock = w.mdi->activeSubWindow();
        stock->close();
        QApplication::processEvents();
        // processEvents does not deliver deferred deletes posted at this level, so they are sent
        // explicitly. Without this the closed form could still exist when its variable is checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(FormVariable("TfrmInStockBill").isNull());
        QCOMPARE(w.mdi->subWindowList().size(), 2);
        press(w, "ini1");
        QCOMPARE(w.mdi->subWindowList().size(), 3);
    }

    // A form of a derived class is not the same class; a form that fails while it is made
    // shows the error and writes no log row.
    void classesAndFailures()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        // The factory table outlives this test, so the real factory is kept and put back right
        // after the press. A failing check returns early, and restoring later could leave the
        // throwing factory in place for whatever runs next.
        const TFormFactory saved = FindFormClass("TfrmOrderBill")->create;
        // The return type is spelled out because a body that only throws would be deduced as void
        // and not fit the factory type.
        SetFormFactory("TfrmOrderBill", [](QWidget *) -> QWidget * { throw DbError("no such table: cqorderbill"); });
        press(w, "x3");
        SetFormFactory("TfrmOrderBill", saved);
        QCOMPARE(fx.env.messages.texts(), QStringList{"no such table: cqorderbill"});
        QCOMPARE(fx.env.messages.all.first().icon, int(MsgError));
        QVERIFY(w.mdi->subWindowList().isEmpty());
        QVERIFY(test::LogRows().isEmpty());
        QVERIFY(w.FunctionPageShown());

        // The derived form is open first, so the call below has a near match to reject: it must
        // make a second window, giving two in all.
        w.AddChildWindow(new TfrmBaseEx);
        QPointer<QWidget> var;
        const TFormFactory make = [](QWidget *) { return new TfrmBase; };
        QWidget *first = OpenChildForm("TfrmBase", make, var, &w);
        QCOMPARE(FormClassOf(first), QStringLiteral("TfrmBase"));
        QCOMPARE(w.mdi->subWindowList().size(), 2);
        // The repeated call returns the same pointer and the count stays at two, so the form was
        // reused and not made again.
        QCOMPARE(OpenChildForm("TfrmBase", make, var, &w), first);
        QCOMPARE(var.data(), first);
        QCOMPARE(w.mdi->subWindowList().size(), 2);
    }
};

// QTEST_MAIN supplies the application object that the widgets need. The moc file is included after
// it because the Q_OBJECT classes are defined in this source file, not in a header.
QTEST_MAIN(TestFunctionTable)
#include "tst_functiontable.moc"
