// The stock, income and expense and purchase windows opened from the main window: the check
// boxes of the stock summaries (lines closing at zero, colour and warehouse told apart or not),
// the alarm option taken at the next run, the grouping of the income statistics run at once,
// the detail windows with their labels, the bills their lines open (a purchase return in the
// return form), the log rows of opening and export; and a picture of every window with data.
#include "../app/MainFixture.h"
#include "ReportFormTesting.h"
#include "ui/Shot.h"
#include "app/uniFunctionTable.h"
#include "finance/MoneyBillFrame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "reports/ReportForm.h"
#include <QCheckBox>
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include "ui/Typing.h"
#include <QLineEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QScopeGuard>
#include "platform/FileDialogs.h"
#include "platform/ui/sheet/SheetIO.h"
#include <QtTest>

using namespace norix;

namespace {

void stock(int id, int kind, const char *date, const char *name, const char *model, const char *spec, const char *color,
           const char *warehouse, double qty, double price, const char *status = "已审核")
{
    const double sign = (kind == 2 || kind == 12) ? -1 : 1;
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, fbillno, FDate, fname, fxinghao, fguige, funit,"
                " fcolor, fstock, fstockplace, fqty, famount, FBillStatus) values (?,1,?,?,?,?,?,?,'卷',?,?,'A-01',?,?,?)",
                {id, kind, QStringLiteral("KC-%1").arg(id), date, name, model, spec, color, warehouse, sign * qty,
                 sign * qty * price, status});
}

void fixture()
{
    const char *bv = "铜芯聚氯乙烯绝缘电线", *rvv = "铜芯聚氯乙烯护套软电缆", *cu = "电工圆铜杆";
    stock(1, 1, "2024-03-02", bv, "BV", "2.5", "红", "成品一号仓", 120, 95);
    stock(2, 2, "2024-04-01", bv, "BV", "2.5", "红", "成品一号仓", 30, 95);
    stock(3, 1, "2024-05-02", bv, "BV", "2.5", "蓝", "成品二号仓", 50, 95);
    stock(4, 2, "2024-05-06", bv, "BV", "2.5", "红", "成品一号仓", 45, 95);
    stock(5, 1, "2024-05-03", bv, "BV", "4", "黄绿", "成品一号仓", 20, 150);
    stock(6, 2, "2024-05-09", bv, "BV", "4", "黄绿", "成品一号仓", 20, 150);
    stock(7, 1, "2024-05-10", rvv, "RVV", "3x1.5", "白", "成品二号仓", 80, 210);
    stock(8, 2, "2024-05-12", rvv, "RVV", "3x1.5", "白", "成品二号仓", 500, 210, "已作废");
    stock(9, 11, "2024-04-10", cu, "T2", "8mm", "", "材料仓", 2000, 62);
    stock(10, 12, "2024-05-11", cu, "T2", "8mm", "", "材料仓", 600, 62);
    stock(11, 11, "2024-05-15", "聚氯乙烯绝缘料", "PVC-70", "25kg", "本色", "材料仓", 40, 230);
    stock(12, 12, "2024-05-16", "聚氯乙烯绝缘料", "PVC-70", "25kg", "本色", "材料仓", 12, 230);
    Data().Exec("insert into cqstock (fname) values ('成品一号仓'), ('成品二号仓'), ('材料仓')");
    Data().Exec("insert into cqproduct (fname, fxinghao, fguige, funit, FMinStock, FMaxStock) values"
                " ('铜芯聚氯乙烯绝缘电线','BV','2.5','卷',100,90), ('铜芯聚氯乙烯绝缘电线','BV','4','卷',5,50),"
                " ('铜芯聚氯乙烯护套软电缆','RVV','3x1.5','卷',20,60), ('电工圆铜杆','T2','8mm','千克',-1,1000)");
    Data().Exec("insert into piperfinance (FItemID, ftype, fbillno, FDate, faccount, famount, fstyle, fjingshou, fzhidan,"
                " FBillStatus, fmemo) values"
                " (1, 1, 'SR-1', '2024-05-03', '6222 0210', 800, '废铜销售收入', '张三', 'admin', '已审核', ''),"
                " (2, 1, 'SR-2', '2024-05-08', '现金', 120, '利息收入', '李四', 'admin', '已审核', '四月利息'),"
                " (3, 1, 'SR-3', '2024-05-09', '现金', 300, '废铜销售收入', '李四', 'admin', '已作废', ''),"
                " (4, 2, 'ZC-1', '2024-05-04', '6222 0210', -350, '水电费', '张三', 'admin', '已审核', '五月电费'),"
                " (5, 2, 'ZC-2', '2024-05-12', '现金', -1200, '运输费', '王五', 'admin', '已审核', '')");
    auto purchase = [](int id, int kind, const char *date, const char *cs, const char *name, const char *model,
                       const char *spec, double qty, double price, const char *status = "已审核") {
        Data().Exec("insert into cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige, fcolor,"
                    " fpack, funit, fqty, fprice, famount, FBillStatus, fzhidan) values"
                    " (?,1,?,?,?,?,?,?,?,'','盘','千克',?,?,?,?,'admin')",
                    {id, kind, QStringLiteral("%1-%2").arg(kind == 2 ? "CT" : "CG").arg(id), date, cs, name, model, spec,
                     qty, price, qty * price, status});
    };
    purchase(1, 1, "2024-05-02", "江西铜业供应站", "电工圆铜杆", "T2", "8mm", 2000, 62);
    purchase(2, 2, "2024-05-06", "江西铜业供应站", "电工圆铜杆", "T2", "8mm", -300, 62);
    purchase(3, 1, "2024-05-07", "东莞塑胶原料行", "聚氯乙烯绝缘料", "PVC-70", "25kg", 40, 230);
    purchase(4, 1, "2024-05-08", "东莞塑胶原料行", "聚氯乙烯绝缘料", "PVC-70", "25kg", 99, 230, "已作废");
    SysParas.AutoSearchDay = "30";
    SysParas.qtyround = "#0.00";
    SysParas.priceround = "#0.00";
    SysParas.jineround = "#,##0.00";
}

// The form class of the window just opened in the main window.
QString openedClass(test::MainFixture &fx)
{
    QApplication::processEvents();
    return FormClassOf(fx.main->ChildWindows().value(0)->widget());
}

} // namespace

class TestReportStockForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 0))); }
    void cleanup()
    {
        test::CloseReportWindows();
        SetModalRunner({});
    }

    // Enter in the to-date runs the report with the date typed; a text that names no date is
    // said and nothing runs (no log row), the box showing the date it held.
    void enterInTheToDateRunsWithTheDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("runs");
        QTest::newRow("no date") << "2024-13-31" << false;
        QTest::newRow("a date") << "2024-05-19" << true;
    }
    void enterInTheToDateRunsWithTheDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, runs);
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "ckcp01");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const qsizetype runsBefore = test::LogRows().size();
        const QString held = w->dtpend->text();
        QLineEdit *e = test::LineEditOf(w->dtpend);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(w->dtpend->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(20); // the text is said once the key is over
        QCOMPARE(test::LogRows().size(), runsBefore + (runs ? 1 : 0));
        QCOMPARE(fx.env.messages.texts(), runs ? QStringList() : QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
        QCOMPARE(w->dtpend->text(), runs ? typed : held);
    }

    // From 2024-04-20: BV 2.5 opens at 90, BV 4 closes at zero and goes while the check box
    // is checked, the void RVV issue counts nowhere.
    void stockBalance()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "ckcp01");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("物料收发存汇总表"));
        QCOMPARE(w->dtpfrom->TakeDate(), QDate(2024, 4, 20));
        QCOMPARE(w->findChild<TDateBox *>("dtpto"), w->dtpend);
        QCOMPARE(test::LogRows(), (QStringList{"物料收发存汇总表|查询|报表查询", "物料收发存汇总表|进入报表|"}));
        QVERIFY(w->Check("cb11")->isChecked());
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(g.Cells(5, 0), QStringLiteral("上期结存"));
        QCOMPARE(g.Cells(6, 1), QStringLiteral("金额"));
        QCOMPARE(test::GridColumn(g, 2), (QStringList{"BV", "PVC-70", "RVV", "T2"}));
        QCOMPARE(g.RowTexts(2).mid(1),
                 (QStringList{"铜芯聚氯乙烯绝缘电线", "BV", "2.5", "卷", "90.00", "8,550.00", "50.00", "4,750.00", "45.00",
                              "4,275.00", "95.00", "9,025.00"}));
        QCOMPARE(g.Cells(2, g.FooterRow()), QStringLiteral("合计"));
        QVERIFY(g.ColWidth(1) >= 100);
        test::SaveShot(w, "report-ckcp01");

        // The warehouse is a fixed list: an empty first item (all), then every warehouse.
        QComboBox *stockBox = w->Box("edstock");
        QVERIFY(!stockBox->isEditable());
        QCOMPARE(stockBox->count(), 1 + QueryFirstValue("select count(*) from cqstock").toInt());
        QCOMPARE(stockBox->currentIndex(), 0);
        QCOMPARE(stockBox->itemText(0), QString());
        QVERIFY(stockBox->findText(QStringLiteral("成品一号仓")) > 0);
        w->Check("cb11")->setChecked(false);
        stockBox->setCurrentIndex(stockBox->findText(QStringLiteral("成品一号仓")));
        w->sbsearch->click();
        QCOMPARE(test::GridColumn(g, 3), (QStringList{"2.5", "4"}));
        QCOMPARE(g.Cells(11, 3), QStringLiteral("0.00"));
    }

    // The four kind statistics: split by colour, warehouse and place unless ignored (the
    // columns then hidden); the issues positive.
    void kindStatistics_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("nameCaption");
        QTest::addColumn<QStringList>("quantities");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("kindLabel");
        QTest::newRow("product in") << "ckcp02" << " 产品进仓统计表" << "产品名称" << QStringList{"50.00", "20.00", "80.00"} << 1
                                    << "进仓类型:";
        QTest::newRow("product out") << "ckcp03" << " 产品出仓统计表" << "产品名称" << QStringList{"45.00", "20.00"} << 2
                                     << "出仓类型:";
        QTest::newRow("material in") << "ckcp05" << " 材料进库统计表" << "材料名称" << QStringList{"40.00"} << 11
                                     << "进库类型:";
        QTest::newRow("material out") << "ckcp06" << " 材料出库统计表" << "材料名称" << QStringList{"12.00", "600.00"} << 12
                                      << "出库类型:";
    }
    void kindStatistics()
    {
        QFETCH(QString, control);
        QFETCH(QString, title);
        QFETCH(QString, nameCaption);
        QFETCH(QStringList, quantities);
        QFETCH(int, kind);
        QFETCH(QString, kindLabel);
        test::MainFixture fx;
        fixture();
        // The kind list shows the kind's name as stored.
        Data().Exec("update cqStockBillType set FName='本类' || FName where FTypeID=?", {kind});
        QSqlQuery name = Data().Exec("select FName from cqStockBillType where FTypeID=?", {kind});
        QVERIFY(name.next());
        const QString kindName = name.value(0).toString();
        TReportForm *w = test::OpenReportFromMain(fx, control);
        QVERIFY(w);
        QCOMPARE(w->ptitle->text(), title);
        QCOMPARE(w->BoxLabel("edxinghao")->text(), nameCaption + ":");
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(g.Cells(1, 0), nameCaption);
        QCOMPARE(test::GridColumn(g, 8), quantities);
        QVERIFY(g.ColWidth(5) > 0 && g.ColWidth(6) > 0 && g.ColWidth(7) > 0);
        // The widths of the set-up stay after a run; the quick dates are spkuaijie.
        QCOMPARE(g.ColWidth(1), 100);
        QCOMPARE(g.ColWidth(8), 80);
        QCOMPARE(w->findChild<QPushButton *>("spkuaijie"), w->spb);
        test::SaveShot(w, "report-" + control);

        // The kind check list: its one kind, "[所有]" while none is checked, the checked
        // captions in brackets; with none checked a run counts every listed kind.
        QComboBox *kinds = w->CheckList("cmbStock");
        QVERIFY(kinds);
        QCOMPARE(w->findChild<QLabel *>("lcmbStock")->text(), kindLabel);
        QCOMPARE(kinds->count(), 1);
        QCOMPARE(kinds->itemText(0), kindName);
        QCOMPARE(kinds->itemData(0).toInt(), kind);
        QCOMPARE(kinds->currentText(), QStringLiteral("[所有]"));
        kinds->setItemData(0, Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(kinds->currentText(), "[" + kindName + "]");
        QCOMPARE(w->Input()->picks.value("cmbStock"), QList<int>{kind});
        w->sbsearch->click();
        QCOMPARE(test::GridColumn(g, 8), quantities);
        kinds->setItemData(0, Qt::Unchecked, Qt::CheckStateRole);
        kinds->setEditText("[x]");
        w->sbsearch->click();
        QCOMPARE(kinds->currentText(), QStringLiteral("[所有]"));
        QCOMPARE(test::GridColumn(g, 8), quantities);
        // Enter in the end date runs the report.
        const int runs = test::LogRows().size();
        w->dtpend->setFocus();
        QTest::keyClick(w->dtpend, Qt::Key_Return);
        QCOMPARE(test::LogRows().size(), runs + 1);
        QVERIFY(w->sbsearch->isEnabled());

        w->Check("cb21")->setChecked(true);
        w->Check("cb22")->setChecked(true);
        w->sbsearch->click();
        QCOMPARE(g.ColWidth(5), 0);
        QCOMPARE(g.ColWidth(6), 0);
        QCOMPARE(g.ColWidth(7), 0);
        QCOMPARE(g.Cells(6, 1), QString());
        w->Check("cb22")->setChecked(false);
        w->sbsearch->click();
        QCOMPARE(g.ColWidth(5), 0);
        QVERIFY(g.ColWidth(6) > 0);
    }

    // The alarm: no dates; the option chosen acts at the next run, showing its level only.
    void alarm()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "ckcp04");
        QVERIFY(w);
        QVERIFY(!w->dtpfrom);
        QCOMPARE(w->ptitle->text(), QStringLiteral("  产品库存存货警戒"));
        const TStringGridPlus &g = w->advgrid->Grid();
        // BV 2.5: 95 against a minimum of 100; BV 4: 0 against 5; RVV: 80 against 20.
        QCOMPARE(test::GridColumn(g, 6), (QStringList{"95.00", "0.00", "80.00"}));
        QVERIFY(g.CellFont(6, 1).bold && g.CellFont(6, 2).bold && !g.CellFont(6, 3).bold);
        QCOMPARE(g.ColWidth(5), 0);
        QCOMPARE(g.ColWidth(4), 120);
        QCOMPARE(g.ColWidth(1), 150); // fixed widths
        test::SaveShot(w, "report-ckcp04");

        // The option is the drop-down edxx.
        QComboBox *option = w->findChild<QComboBox *>("edxx");
        QVERIFY(option && !option->isEditable());
        QCOMPARE(option->currentText(), QStringLiteral("低于最低库存"));
        QCOMPARE(option->itemText(1), QStringLiteral("高于最高库存"));
        QVERIFY(!w->ModeButton(1));
        option->setCurrentIndex(1);
        emit option->activated(1);
        QCOMPARE(test::GridColumn(g, 6).size(), 3); // the grid waits for the run
        w->sbsearch->click();
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"BV", "BV", "RVV", "T2"}));
        QVERIFY(g.CellFont(6, 1).bold && !g.CellFont(6, 2).bold && g.CellFont(6, 3).bold);
        QCOMPARE(g.ColWidth(4), 0);
        test::SaveShot(w, "report-ckcp04-max");
    }

    // Income by item, then by handler at once; a handler's row opens its bills in the
    // detail window under its own label, whose line opens the income bill.
    void income()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "fr02");
        QVERIFY(w);
        QCOMPARE(w->ptitle->text(), QStringLiteral("  收入统计表"));
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"利息收入", "废铜销售收入"}));
        QCOMPARE(test::GridColumn(g, 3), (QStringList{"120.00", "800.00"}));
        QCOMPARE(g.Cells(1, g.FooterRow()), QStringLiteral("合计"));
        QCOMPARE(g.ColWidth(2), 0);
        test::SaveShot(w, "report-finance02");

        const int runs = test::LogRows().size();
        w->ModeButton(1)->click();
        QCOMPARE(test::LogRows().size(), runs + 1);
        QCOMPARE(test::GridColumn(g, 2), (QStringList{"张三", "李四"}));
        QCOMPARE(g.Cells(2, g.FooterRow()), QStringLiteral("合计"));
        QCOMPARE(g.ColWidth(1), 0);
        test::SaveShot(w, "report-finance02-handler");

        // One detail window serves both groupings: opened by handler, it lists the handlers.
        QVERIFY(!FindReportDef("TfrmRptFinance02_Det_2"));
        w->advgridButtonClick(4, 2);
        TReportForm *d = test::OpenReportDetail("TfrmRptFinance02_Det");
        QVERIFY(d);
        QCOMPARE(d->Mode(), 1);
        QCOMPARE(d->windowTitle(), QStringLiteral("收入明细表(按项目)"));
        QCOMPARE(d->BoxLabel("edstyle")->text(), QStringLiteral("经  手  入:"));
        QCOMPARE(d->Box("edstyle")->currentText(), QStringLiteral("李四"));
        QStringList handlers;
        for (int i = 0; i < d->Box("edstyle")->count(); ++i)
            handlers << d->Box("edstyle")->itemText(i);
        handlers.sort();
        QCOMPARE(handlers, (QStringList{"张三", "李四"}));
        const TStringGridPlus &dg = d->advgrid->Grid();
        QCOMPARE(test::GridColumn(dg, 3), QStringList{"SR-2"});
        QCOMPARE(test::GridColumn(dg, 9), QStringList{"现金"});
        test::SaveShot(d, "report-finance02-detail");
        d->advgrid->SetCurrentCell(3, 1);
        d->advgridDblClick();
        QCOMPARE(openedClass(fx), QStringLiteral("TfrmShouRuDan"));
        // Exports log "报表查询" in both windows.
        QCOMPARE(FindReportDef("TfrmRptFinance02")->exportLogMemo, QStringLiteral("报表查询"));
        QCOMPARE(FindReportDef("TfrmRptFinance02_Det")->exportLogMemo, QStringLiteral("报表查询"));
    }

    // The detail's export names the run its grid shows; once a mode change has emptied the
    // grid, the box and dates as they stand.
    void exportForgetsTheRunAModeChangeEmptied()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "fr02");
        QVERIFY(w);
        w->ModeButton(1)->click();
        w->advgridButtonClick(4, 2);
        TReportForm *d = test::OpenReportDetail("TfrmRptFinance02_Det");
        QVERIFY(d);
        const QString file = fx.env.folder() + "detail.xlsx";
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
        SetFileDialogHooks(hooks);
        const auto restore = qScopeGuard([] { SetFileDialogHooks({}); });
        const QString dates = QStringLiteral("(%1至%2)").arg(d->dtpfrom->TakeDate().toString("yyyy-MM-dd"),
                                                             d->dtpend->TakeDate().toString("yyyy-MM-dd"));
        d->sbexcelClick();
        QCOMPARE(ReadSheetNames(file), QStringList{"李四" + dates});
        d->Box("edstyle")->setEditText("利息收入");
        d->SetMode(0);
        QCOMPARE(d->advgrid->Grid().Cells(3, 1), QString());
        QFile::remove(file);
        d->sbexcelClick();
        QCOMPARE(ReadSheetNames(file), QStringList{"利息收入" + dates});
    }

    // Expenses show positive; the item's detail window.
    void expense()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "fr03");
        QVERIFY(w);
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(g.Cells(1, 0), QStringLiteral("支出项目"));
        QCOMPARE(test::GridColumn(g, 3), (QStringList{"350.00", "1,200.00"}));
        test::SaveShot(w, "report-finance03");
        w->advgridButtonClick(4, 2);
        TReportForm *d = test::OpenReportDetail("TfrmRptFinance03_Det");
        QVERIFY(d);
        QCOMPARE(d->BoxLabel("edstyle")->text(), QStringLiteral("支出项目:"));
        QCOMPARE(test::GridColumn(d->advgrid->Grid(), 6), QStringList{"1,200.00"});
        test::SaveShot(d, "report-finance03-detail");
    }

    // The supply per supplier net of returns; its detail lists the return negated and opens
    // it in the purchase return form; the material purchase and its detail. Both log their
    // opening as a function.
    void purchases()
    {
        test::MainFixture fx;
        fixture();
        TReportForm *w = test::OpenReportFromMain(fx, "cg1");
        QVERIFY(w);
        QCOMPARE(test::LogRows().last(), QStringLiteral("供应商供货统计表|进入功能|"));
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 1), (QStringList{"东莞塑胶原料行", "江西铜业供应站"}));
        QCOMPARE(test::GridColumn(g, 2), (QStringList{"40.00", "1700.00"}));
        QCOMPARE(test::GridColumn(g, 3), (QStringList{"9,200.00", "105,400.00"}));
        test::SaveShot(w, "report-procure01");
        w->advgridButtonClick(4, 2);
        TReportForm *d = test::OpenReportDetail("TfrmRptProcure01_Det");
        QVERIFY(d);
        const TStringGridPlus &dg = d->advgrid->Grid();
        QCOMPARE(test::GridColumn(dg, 10), (QStringList{"2000.00", "-300.00"}));
        test::SaveShot(d, "report-procure01-detail");
        d->advgrid->SetCurrentCell(3, 2);
        d->advgridDblClick();
        QCOMPARE(openedClass(fx), QStringLiteral("TfrmProcureBillTuihuo"));
        d->advgrid->SetCurrentCell(3, 1);
        d->advgridDblClick();
        QCOMPARE(openedClass(fx), QStringLiteral("TfrmProcureBill"));

        TReportForm *m = test::OpenReportFromMain(fx, "cg2");
        QVERIFY(m);
        QCOMPARE(test::LogRows().last(), QStringLiteral("材料采购统计表|进入功能|"));
        QCOMPARE(test::GridColumn(m->advgrid->Grid(), 2), (QStringList{"T2", "PVC-70"}));
        test::SaveShot(m, "report-procure02");
        m->advgridButtonClick(6, 1);
        TReportForm *md = test::OpenReportDetail("TfrmRptProcure02_Det");
        QVERIFY(md);
        QCOMPARE(md->Box("edguige")->currentText(), QStringLiteral("8mm"));
        QCOMPARE(md->advgrid->Grid().DataRowCount(), 2);
        test::SaveShot(md, "report-procure02-detail");
        test::CloseReportWindows();
    }
};

QTEST_MAIN(TestReportStockForms)
#include "tst_reportstockforms.moc"
