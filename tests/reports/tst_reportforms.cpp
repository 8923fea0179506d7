// The report windows: opened from the main window (first run, log rows, brought back
// without a new run), default dates and quick dates on the program's clock, the drill-down
// into detail windows, bills opened after their permission (a form not built yet shows its
// stand-in), export with its permission, a refused run leaving an empty grid, the modes and
// narrowed lists of the order statistics; and a picture of every window with data.
#include "../app/MainFixture.h"
#include "ReportFormTesting.h"
#include "ui/Shot.h"
#include "app/uniFunctionTable.h"
#include "bills/LineBillFrame.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/SheetIO.h"
#include "reports/ReportForm.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QtTest>

using namespace norix;

namespace {

void sale(int id, const char *date, const char *cs, const char *model, const char *spec, double qty, double price,
          const char *status, const char *salesperson, const char *driver)
{
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige, funit,"
                " fqty, fprice, famount, FGRCB, FBillStatus, fyewuyuan, fsiji, fcompany, faddress, fzhidan)"
                " values (?,1,?,?,?,?,'铜芯聚氯乙烯绝缘电线',?,?,'卷',?,?,?,?,?,?,?,'远东电缆','广州市天河区','admin')",
                {id, qty < 0 ? 2 : 1, QStringLiteral("XS-2024030%1").arg(id), date, cs, model, spec, qty, price,
                 qty * price, price * 0.8, status, salesperson, driver});
}

void fixture()
{
    sale(1, "2024-03-05", "华南五金机电商行", "BV", "2.5", 10, 100, "已审核", "张三", "老李");
    sale(2, "2024-03-10", "华南五金机电商行", "BV", "4", 5, 150, "未审核", "张三", "老王");
    sale(3, "2024-03-12", "华南五金机电商行", "BV", "2.5", -2, 100, "", "张三", "老李");
    sale(4, "2024-03-15", "华南五金机电商行", "BV", "2.5", 100, 100, "已作废", "张三", "老李");
    sale(5, "2024-03-18", "东莞市长安电器有限公司", "RVV", "3x1.5", 200, 3.5, "已审核", "李四", "老李");
    sale(6, "2024-03-19", "", "RVV", "3x1.5", 20, 3.5, "已审核", "", "");
    Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fname, fxinghao, fguige, funit, fqty,"
                " fprice, famount, FGRCB, FBillStatus, fjhdate) values"
                " (1,1,'DD-1','2024-03-02','华南五金机电商行','铜芯线','BV','2.5','卷',20,100,2000,80,'未审核','2024-03-30'),"
                " (2,1,'DD-2','2024-03-06','东莞市长安电器有限公司','护套线','RVV','3x1.5','米',30,4,120,3,'已审核','2024-03-28')");
}

// Sets the parameters a report reads and the clock.
void reportSettings()
{
    SysParas.AutoSearchDay = "30";
    SysParas.qtyround = "#0.00";
    SysParas.priceround = "#0.00";
    SysParas.jineround = "#,##0.00";
}

} // namespace

class TestReportForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { SetFixedNow(QDateTime(QDate(2024, 3, 20), QTime(9, 0))); }
    void cleanup() { test::CloseReportWindows(); }

    // The main window opens the summary, which runs at once (its log row before the entry's);
    // opened again, it comes to the front without a new run.
    void opensFromTheMainWindow()
    {
        test::MainFixture fx;
        fixture();
        reportSettings();
        const int logged = test::LogRows().size();
        TReportForm *w = test::OpenReportFromMain(fx, "sr01");
        QVERIFY(w);
        QCOMPARE(FormClassOf(w), QStringLiteral("TfrmRptSale01"));
        QCOMPARE(w->ptitle->text(), QStringLiteral("  客户销售汇总表"));
        QCOMPARE(w->dtpfrom->TakeDate(), QDate(2024, 2, 19)); // 30 days back
        QCOMPARE(w->dtpend->TakeDate(), QDate(2024, 3, 31));  // end of the month
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"", "东莞市长安电器有限公司", "华南五金机电商行"}));
        QCOMPARE(g.Cells(3, g.FooterRow()), QStringLiteral("2320.000"));
        QCOMPARE(test::LogRows().mid(logged), (QStringList{"客户销售汇总表|查询|报表查询", "客户销售汇总明细表|进入报表|"}));
        QVERIFY(w->minimumWidth() >= 794);
        test::SaveShot(w, "report-sale01");

        Data().Exec("delete from cqsalebill");
        QCOMPARE(test::OpenReportFromMain(fx, "sr01"), w);
        QCOMPARE(fx.main->ChildWindows().size(), 1);
        QCOMPARE(test::GridColumn(g, 1).size(), 3); // not run again
        QCOMPARE(test::LogRows().mid(logged), (QStringList{"客户销售汇总表|查询|报表查询", "客户销售汇总明细表|进入报表|",
                                                         "客户销售汇总明细表|进入报表|"}));
    }

    // A parameter of days that is no whole number stops the first showing before the dates.
    void badDaysParameter()
    {
        test::MainFixture fx;
        reportSettings();
        SysParas.AutoSearchDay = "";
        TReportForm *w = test::OpenReportFromMain(fx, "sr20");
        QVERIFY(w);
        QCOMPARE(fx.env.messages.all.size(), 1);
        QCOMPARE(fx.env.messages.all[0].icon, int(MsgError));
        QVERIFY(test::LogRows().filter("查询").isEmpty());
    }

    // A quick date sets both dates from the program's clock and runs the report.
    void quickDatesRun()
    {
        test::MainFixture fx;
        fixture();
        reportSettings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr01");
        QVERIFY(w);
        QCOMPARE(w->pm->actions().size(), 7);
        w->pm->findChild<QAction *>("ntoyestory")->trigger();
        QCOMPARE(w->dtpfrom->TakeDate(), QDate(2024, 3, 19));
        QCOMPARE(w->dtpend->TakeDate(), QDate(2024, 3, 19));
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 1), QStringList{""}); // only the line without customer
        SetFixedNow(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));   // a Sunday
        w->pm->findChild<QAction *>("ntoweek")->trigger();
        QCOMPARE(w->dtpfrom->TakeDate(), QDate(2024, 3, 4));
        QCOMPARE(w->dtpend->TakeDate(), QDate(2024, 3, 10));
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 1), QStringList{"华南五金机电商行"});
        QCOMPARE(test::LogRows().filter("|查询|").size(), 3);
    }

    // A refused run leaves an empty grid, never the rows of the run before: a range that
    // ends before it starts, and a detail window without its customer.
    void refusedRunsEmptyTheGrid()
    {
        test::MainFixture fx;
        fixture();
        reportSettings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr01");
        QVERIFY(w);
        QCOMPARE(w->advgrid->Grid().DataRowCount(), 3);
        w->dtpfrom->setDate(QDate(2024, 3, 31));
        w->dtpend->setDate(QDate(2024, 3, 1));
        w->sbsearch->click();
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 1), QStringList{""});
        QVERIFY(!w->advgrid->Grid().HasButton(5, 1));

        w->dtpfrom->setDate(QDate(2024, 3, 1));
        w->dtpend->setDate(QDate(2024, 3, 31));
        w->sbsearch->click();
        w->advgridButtonClick(5, 3); // 华南五金机电商行
        TReportForm *d = test::OpenReportDetail("TfrmRptSale01_Det");
        QVERIFY(d);
        QCOMPARE(d->advgrid->Grid().DataRowCount(), 3);
        fx.env.messages.clear();
        d->Box("edcs")->setEditText("  ");
        d->sbsearch->click();
        QCOMPARE(fx.env.messages.texts(), QStringList{"必须输入【客户名称】！"});
        QCOMPARE(test::GridColumn(d->advgrid->Grid(), 1), QStringList{""});
        QCOMPARE(test::LogRows().last(), QStringLiteral("客户销售明细表|查询|报表查询"));
    }

    // A summary row opens a new detail window with its key and the summary's dates, on top;
    // a line opens its bill in the form of its kind after permission 110210.
    void drillDownAndOpenABill()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {115010, 110210}); });
        QVERIFY(fx.signedIn);
        fixture();
        reportSettings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr01");
        QVERIFY(w);
        w->advgridButtonClick(5, 1); // the group without customer: nothing
        QVERIFY(!test::OpenReportDetail("TfrmRptSale01_Det"));
        w->advgridButtonClick(5, 3);
        TReportForm *d = test::OpenReportDetail("TfrmRptSale01_Det");
        QVERIFY(d);
        QVERIFY(d->isWindow());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(d->windowTitle(), QStringLiteral("客户销售明细表"));
        QCOMPARE(d->Box("edcs")->currentText(), QStringLiteral("华南五金机电商行"));
        QCOMPARE(d->dtpfrom->TakeDate(), QDate(2024, 2, 19));
        const TStringGridPlus &g = d->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 3), (QStringList{"XS-20240301", "XS-20240302", "XS-20240303"}));
        QCOMPARE(g.ColWidth(1), 0);
        QCOMPARE(g.Cells(14, g.FooterRow()), QStringLiteral("1550.000"));
        QCOMPARE(g.Cells(5, g.FooterRow()), QStringLiteral("合计"));
        test::SaveShot(d, "report-sale01-detail");

        // The return opens in the return form, in the main window, as it does from the lists.
        d->advgrid->SetCurrentCell(3, 3);
        d->advgridDblClick();
        QApplication::processEvents();
        auto *bill = dynamic_cast<TLineBillFrame *>(fx.main->ChildWindows().value(0)->widget());
        QVERIFY(bill);
        QCOMPARE(FormClassOf(bill), QStringLiteral("TfrmSaleBillTuihuo"));
        QCOMPARE(bill->l_InterID, QStringLiteral("3"));

        // Without the export permission: the refusal, nothing written or logged.
        fx.env.messages.clear();
        d->sbexcelClick();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QVERIFY(test::LogRows().filter("导出").isEmpty());
    }

    void billPermissionRefused()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {115610}); });
        fixture();
        reportSettings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr07");
        QVERIFY(w);
        w->advgridButtonClick(5, 2);
        TReportForm *d = test::OpenReportDetail("TfrmRptSale07_Det");
        QVERIFY(d);
        d->advgrid->SetCurrentCell(3, 1);
        d->advgridDblClick();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(fx.main->ChildWindows().size(), 1);
    }

    // Export writes the grid through the spreadsheet writer, sheet named by the title (or the
    // detail's key and dates), and logs it.
    void exports()
    {
        test::MainFixture fx;
        fixture();
        reportSettings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr02");
        QVERIFY(w);
        const QString file = fx.env.folder() + "out.xlsx";
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
        SetFileDialogHooks(hooks);
        w->sbexcelClick();
        // The title names the sheet (the writer drops its leading blanks).
        QCOMPARE(ReadSheetNames(file), QStringList{"产品销售汇总表"});
        QList<QStringList> rows;
        QVERIFY(ReadSheet(file, "产品销售汇总表", &rows));
        QCOMPARE(rows.value(1).value(2), QStringLiteral("BV"));
        QCOMPARE(test::LogRows().last(), QStringLiteral("产品销售汇总表|导出|报表数据导出"));

        w->advgridButtonClick(7, 1);
        TReportForm *d = test::OpenReportDetail("TfrmRptSale02_Det");
        QVERIFY(d);
        QFile::remove(file);
        d->sbexcelClick();
        QCOMPARE(ReadSheetNames(file), QStringList{"BV-2.5(2024-02-19至2024-03-31)"});
        SetFileDialogHooks({});
        QCOMPARE(test::LogRows().last(), QStringLiteral("产品销售明细表|导出|报表数据导出"));
    }

    // The order statistics: a mode button swaps the boxes and empties the grid without a
    // run; leaving the model box narrows the specification list; orders open their form's
    // stand-in.
    void orderModes()
    {
        test::MainFixture fx;
        fixture();
        Data().Exec("insert into cqorderbill (FInterID, FEntryID, FDate, fcs, fname, fxinghao, fguige, fqty) values"
                    " (3,1,'2024-03-07','x','铜芯线','BVR','6',1)");
        reportSettings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr07");
        QVERIFY(w);
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 1), (QStringList{"x", "东莞市长安电器有限公司", "华南五金机电商行"}));
        QVERIFY(w->Box("edcs")->isVisible());
        QVERIFY(!w->Box("edxinghao")->isVisible());
        w->ModeButton(1)->click();
        QVERIFY(!w->Box("edcs")->isVisible());
        QVERIFY(w->Box("edxinghao")->isVisible());
        QCOMPARE(w->advgrid->Grid().ColCount(), 8);
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 1), QStringList{""});
        w->Box("edxinghao")->setEditText("bv");
        QFocusEvent leave(QEvent::FocusOut); // leaving the model box
        QApplication::sendEvent(w->Box("edxinghao"), &leave);
        QStringList specs;
        for (int i = 0; i < w->Box("edguige")->count(); ++i)
            specs << w->Box("edguige")->itemText(i);
        QCOMPARE(specs, (QStringList{"2.5", "6"}));
        w->sbsearch->click();
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 2), (QStringList{"BV", "BVR"}));
        test::SaveShot(w, "report-sale07-product");

        w->advgridButtonClick(7, 1);
        TReportForm *d = test::OpenReportDetail("TfrmRptSale07_Det_2");
        QVERIFY(d);
        QCOMPARE(d->advgrid->Grid().Cells(14, 1), QStringLiteral("2024-03-30"));
        test::SaveShot(d, "report-sale07-detail-product");
        d->advgrid->SetCurrentCell(3, 1);
        d->advgridDblClick();
        QApplication::processEvents();
        QCOMPARE(FormClassOf(fx.main->ChildWindows().value(0)->widget()), QStringLiteral("TfrmOrderBill"));
    }

    // The order lines' colour, packing and segment columns are hidden from the set-up on,
    // before any run.
    void orderDetailHidesColumnsFromTheStart()
    {
        test::TestEnv env;
        for (const char *cls : {"TfrmRptSale07_Det", "TfrmRptSale07_Det_2"}) {
            TReportForm w(*FindReportDef(QString::fromLatin1(cls)));
            const TStringGridPlus &g = w.advgrid->Grid();
            QCOMPARE(g.Cells(8, 0), QStringLiteral("颜色"));
            for (int c : {1, 8, 9, 11})
                QVERIFY2(g.ColWidth(c) == 0, qPrintable(QStringLiteral("%1 %2").arg(cls).arg(c)));
            QVERIFY(g.ColWidth(10) > 0);
        }
    }

    // Every window of this group with data, to look at.
    void pictures()
    {
        test::MainFixture fx;
        fixture();
        reportSettings();
        for (const char *control : {"sr02", "sr20", "sr21", "sr03", "sr04", "sr07"}) {
            TReportForm *w = test::OpenReportFromMain(fx, control);
            QVERIFY(w);
            QVERIFY(w->advgrid->Grid().DataRowCount() >= 2);
            test::SaveShot(w, QStringLiteral("report-") + w->Def().className.mid(7).toLower());
            const auto &drill = w->Def().modes.at(0).drill;
            if (drill.detailClass.isEmpty())
                continue;
            w->advgridButtonClick(w->advgrid->Grid().ColCount() - 1, 2);
            TReportForm *d = test::OpenReportDetail(drill.detailClass);
            QVERIFY2(d, qPrintable(drill.detailClass));
            QVERIFY(d->advgrid->Grid().DataRowCount() >= 1);
            QVERIFY(fx.env.messages.all.isEmpty());
            test::SaveShot(d, QStringLiteral("report-") + d->Def().className.mid(7).toLower());
            d->close();
        }
    }
};

QTEST_MAIN(TestReportForms)
#include "tst_reportforms.moc"
