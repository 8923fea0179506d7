// The commission, ABC and profit windows: opened from the main window with data, the
// commission drill-down and its bill, the ABC direction acting only at the next run, the
// class-limit dialog (administrators only), and a picture of every window.
#include "../app/MainFixture.h"
#include "ReportFormTesting.h"
#include "ui/Shot.h"
#include "app/uniFunctionTable.h"
#include "bills/LineBillFrame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "reports/ReportForm.h"
#include "reports/uniMODABCCALSS.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace norix;

namespace {

// Stores one approved delivery line whose amount is qty times price. A negative qty makes it a
// return (ftype 2) with a negative amount: -2 at 100 gives -200. The id is also the bill's
// FInterID, which the commission test reads back from the opened bill, so ids must differ.
void sale(int id, const char *date, const char *cs, const char *model, const char *spec, double qty, double price,
          const char *salesperson)
{
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige, funit,"
                " fqty, fprice, famount, FBillStatus, fyewuyuan, fcompany, faddress, fzhidan)"
                " values (?,1,?,?,?,?,'铜芯聚氯乙烯绝缘电线',?,?,'卷',?,?,?,'已审核',?,'远东电缆','广州市天河区','admin')",
                {id, qty < 0 ? 2 : 1, QStringLiteral("XS-2024030%1").arg(id), date, cs, model, spec, qty, price, qty * price,
                 salesperson});
}

// Call it after the MainFixture is built and before the window opens, because the first run
// happens on opening. The expected figures below come from these rows: by customer 1550, 700 and
// 140 in amount, and 13, 200 and 40 in quantity.
void fixture()
{
    // BV 4 is sold below but has no product here, so its commission rate comes out as 0.00.
    Data().Exec("insert into cqproduct (FModelID, FXinghao, FGuige, FTCL) values (1,'BV','2.5','0.03'), (2,'RVV','3x1.5','0.05')");
    sale(1, "2024-03-05", "华南五金机电商行", "BV", "2.5", 10, 100, "张三");
    sale(2, "2024-03-10", "华南五金机电商行", "BV", "4", 5, 150, "张三");
    sale(3, "2024-03-12", "华南五金机电商行", "BV", "2.5", -2, 100, "张三");
    sale(4, "2024-03-18", "东莞市长安电器有限公司", "RVV", "3x1.5", 200, 3.5, "李四");
    sale(5, "2024-03-19", "佛山照明电工", "RVV", "3x1.5", 40, 3.5, "李四");
    // BVR 6 is stocked in but never sold, and RVV is sold but never stocked in, so the profit
    // table has rows with only one side.
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, FDate, fxinghao, fguige, funit, fqty, famount, FBillStatus)"
                " values (1,1,1,'2024-03-02','BV','2.5','卷',20,1600,'已审核'), (2,1,1,'2024-03-03','BVR','6','卷',5,300,'已审核')");
    SysParas.AutoSearchDay = "30";
    SysParas.qtyround = "#0.00";
    SysParas.priceround = "#0.00";
    SysParas.jineround = "#,##0.00";
    // The limits are cumulative percentages: a row is A while the running share stays within 70, B
    // up to 90 and C beyond that.
    SysParas.ABC_A = "70";
    SysParas.ABC_B = "90";
    SysParas.ABC_C = "100";
}

} // namespace

// Each test builds its own MainFixture, but the clock, the modal runner and the open report
// windows outlive a test, so init and cleanup set them again around each one.
class TestReportAnalysisForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    // The default date range is reckoned from this clock; 30 days back from 20 March takes in the
    // fixture's rows, the earliest of 2 March.
    void init() { SetFixedNow(QDateTime(QDate(2024, 3, 20), QTime(9, 0))); }
    // Runs even when a QVERIFY has left the test early. The runner has to go because its lambda
    // holds references to locals of the finished test.
    void cleanup()
    {
        test::CloseReportWindows();
        SetModalRunner({});
    }

    // The commission summary runs at once (rates refreshed), drills into the salesperson's
    // lines, whose double-click opens the bill after permission 110210.
    void commission()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {116010, 110210}); });
        QVERIFY(fx.signedIn);
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "sr22");
        QVERIFY(w);
        QCOMPARE(w->ptitle->text(), QStringLiteral("  业务员提成统计 - 汇总表"));
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"张三", "李四"}));
        // 张三: 1000 x 0.03 = 30, nothing for the 750 of BV 4, and -200 x 0.03 = -6 for the return,
        // so 24. 李四: (700 + 140) x 0.05 = 42.
        QCOMPARE(test::GridColumn(g, 4), (QStringList{"24.00", "42.00"}));
        test::SaveShot(w, "report-sale22");

        w->advgridButtonClick(5, 1);
        QApplication::processEvents();
        auto *d = qobject_cast<TReportForm *>(FormVariable("TfrmRptSale22_Det").data());
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("业务员提成统计 - 明细表"));
        QCOMPARE(d->BoxLabel("edyewuyuan")->text(), QStringLiteral("业  务  员:"));
        QCOMPARE(test::GridColumn(d->advgrid->Grid(), 11), (QStringList{"0.03", "0.00", "0.03"}));
        QCOMPARE(d->advgrid->Grid().ColWidth(13), 0);
        test::SaveShot(d, "report-sale22-detail");
        // The detail window floats over the main window until it opens a bill: the bill, in
        // the main window, comes in front of it and is active.
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        // The detail window is made active first, so that the later check on the main window shows
        // that opening the bill moved the activation.
        d->activateWindow();
        QApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
        // Row 3 is the return, sale 3; the double-click acts on the current cell.
        d->advgrid->SetCurrentCell(3, 3);
        d->advgridDblClick();
        QApplication::processEvents();
        // The bill is entry 0 of the child windows, ahead of the report opened before it.
        auto *bill = dynamic_cast<TLineBillFrame *>(fx.main->ChildWindows().value(0)->widget());
        QVERIFY(bill);
        QCOMPARE(bill->l_InterID, QStringLiteral("3"));
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(fx.main.get()));
        QVERIFY(!(d->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(d->isVisible());
    }

    // The direction chosen acts at the next run; the limits dialog opens for administrators
    // only, and new limits act at the next run too.
    void abcDirectionAndLimits()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "sr05");
        QVERIFY(w);
        QVERIFY(w->ModeButton(1)->isChecked()); // 金额分析
        // A reference to the live grid, so the checks after each later run read the new contents.
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"华南五金机电商行", "东莞市长安电器有限公司", "佛山照明电工"}));
        // Only the chosen direction's column is shown: 10 for the amount, 8 for the quantity; the
        // other has width 0.
        QCOMPARE(g.ColWidth(8), 0);
        QVERIFY(g.ColWidth(10) > 0);
        QCOMPARE(test::GridColumn(g, 12), (QStringList{"A", "C", "C"})); // 1550, 700, 140 of 2390: 64.85%, 94.14%, 100%
        test::SaveShot(w, "report-sale05");

        w->ModeButton(0)->click(); // 数量分析: nothing changes yet
        QCOMPARE(test::GridColumn(g, 1).first(), QStringLiteral("华南五金机电商行"));
        QCOMPARE(g.ColWidth(8), 0);
        w->sbsearch->click();
        // By quantity 200 comes first, then 40, then 13 (10 + 5 - 2), so the leader by amount
        // drops to last.
        QCOMPARE(test::GridColumn(g, 1).first(), QStringLiteral("东莞市长安电器有限公司"));
        QVERIFY(g.ColWidth(8) > 0);
        QCOMPARE(g.ColWidth(10), 0);

        // The dialog: a wrong limit keeps it open; good ones are stored and act at the next run.
        int shown = 0;
        QString firstA, refusal;
        bool keptOpen = false;
        // Stands in for running the dialog, so it must be set before the button is clicked. Any
        // other dialog is rejected uncounted.
        SetModalRunner([&](QDialog *dlg) {
            auto *m = qobject_cast<TfrmMODABCCALSS *>(dlg);
            if (!m)
                return int(QDialog::Rejected);
            ++shown;
            test::SaveShot(m, "report-abc-limits");
            firstA = m->edA->text();
            // The second character is the letter O, so the text is no number and the limit is
            // refused.
            m->edA->setText("5O");
            m->btnYESClick();
            refusal = fx.env.messages.last();
            keptOpen = m->result() != QDialog::Accepted;
            m->edA->setText("90");
            m->edB->setText("95");
            m->btnYESClick();
            return m->result();
        });
        // The runner has finished when click returns, so the captured values can be checked at
        // once.
        w->findChild<QPushButton *>("sbbilv")->click();
        QCOMPARE(shown, 1);
        QCOMPARE(firstA, QStringLiteral("70"));
        QCOMPARE(refusal, QStringLiteral("【A类】输入错误！"));
        QVERIFY(keptOpen);
        QCOMPARE(SysParas.ABC_A, QStringLiteral("90"));
        w->sbsearch->click();
        // The new limits of 90 and 95 show here; the old 70 and 90 would have given B, C, C.
        QCOMPARE(test::GridColumn(g, 12), (QStringList{"A", "B", "C"})); // by quantity 200, 40, 13 of 253: 79.05%, 94.86%, 100%
    }

    void abcLimitsRefusedToClerks()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {115510}); });
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "sr06");
        QVERIFY(w);
        int shown = 0;
        // Counts any dialog at all, so zero shows that the refusal comes before one is opened.
        SetModalRunner([&](QDialog *) { return ++shown, int(QDialog::Rejected); });
        fx.env.messages.clear();
        w->findChild<QPushButton *>("sbbilv")->click();
        QCOMPARE(shown, 0);
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(w->advgrid->Grid().Cells(1, 0), QStringLiteral("产品名称"));
        test::SaveShot(w, "report-sale06");
    }

    void profit()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "sr10");
        QVERIFY(w);
        QCOMPARE(w->ptitle->text(), QStringLiteral("   销售利润统计表"));
        QCOMPARE(w->findChild<QLabel *>("lnote")->text(), QStringLiteral("提示: 本报表取数自同一时间段内销售送货和成品入库的差额"));
        const TStringGridPlus &g = w->advgrid->Grid();
        // One row for each model and specification, from the deliveries and the receipts together;
        // BV appears twice, for 2.5 and 4.
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"BV", "BV", "BVR", "RVV"}));
        QCOMPARE(g.Cells(8, 1), QStringLiteral("-800.00")); // 800 delivered net - 1600 stocked in
        test::SaveShot(w, "report-sale10");
    }
};

// The windows need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestReportAnalysisForms)
#include "tst_reportanalysisforms.moc"
