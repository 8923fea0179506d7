// The balance windows and the customer statement: opened from the main window, the code box
// of the receivables, the drill-down into the ledgers (the summary's dates, or this year for
// the accounts), bills opened from a ledger after their permission and from the statement
// without one, the statement printed on its shipped template, its layout menu; and a picture
// of every window with data.
#include "../app/MainFixture.h"
#include "ReportFormTesting.h"
#include "ui/Shot.h"
#include "ui/Typing.h"
#include "app/uniFunctionTable.h"
#include "bills/LineBillFrame.h"
#include "finance/MoneyBillFrame.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/WidgetSeams.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/SheetIO.h"
#include "printing/report/ReportPreview.h"
#include "printing/unibillprintselect.h"
#include "reports/ReportForm.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using namespace norix;

namespace {

void fixture()
{
    Data().Exec("insert into picuslink (FParentID, FName, FBianma, FTYPE) values (0,'客户','',''),"
                " (1,'华南五金机电商行','C001','客户'), (1,'东莞市长安电器有限公司','C002','客户'),"
                " (1,'江西铜业供应站','S001','供应商')");
    auto sale = [](int id, int entry, const char *date, const char *cs, const char *model, double qty, double price,
                   const char *status) {
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige,"
                    " funit, fqty, fprice, famount, FBillStatus, finvoiceno, fmemo, fzhidan)"
                    " values (?,?,?,?,?,?,'铜芯聚氯乙烯绝缘电线',?,'2.5','卷',?,?,?,?,'FP-0088','月结','admin')",
                    {id, entry, qty < 0 ? 2 : 1, QStringLiteral("XS-2024050%1").arg(id), date, cs, model, qty, price,
                     qty * price, status});
    };
    sale(1, 1, "2024-04-28", "华南五金机电商行", "BV", 10, 100, "已审核");
    sale(2, 1, "2024-05-03", "华南五金机电商行", "BV", 5, 150, "未审核");
    sale(2, 2, "2024-05-03", "华南五金机电商行", "BVR", 2, 90, "未审核");
    sale(3, 1, "2024-05-07", "华南五金机电商行", "BV", -1, 150, "已审核");
    sale(4, 1, "2024-05-08", "东莞市长安电器有限公司", "RVV", 200, 3.5, "已签回");
    Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fbillno, FDate, fcs, faccount, famount, FBillStatus, fmemo) values"
                " (1, 2, 'QC-1', '2024-01-01', '华南五金机电商行', '', -500, '', '期初'),"
                " (2, 1, 'SK-1', '2024-05-04', '华南五金机电商行', '6222 0210', 600, '已审核', '转账'),"
                " (3, 1, 'SK-2', '2024-05-09', '东莞市长安电器有限公司', '现金', 300, '未审核', '')");
    Data().Exec("insert into cqcgbill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, famount, FBillStatus, finvoiceno) values"
                " (1, 1, 1, 'CG-1', '2024-05-02', '江西铜业供应站', 3000, '已审核', 'FP-9'),"
                " (2, 1, 2, 'CT-1', '2024-05-06', '江西铜业供应站', -200, '未审核', '')");
    Data().Exec("insert into cqcgfukuan (FInterID, ftype, fbillno, FDate, fcs, faccount, famount, FBillStatus) values"
                " (1, 1, 'FK-1', '2024-05-05', '江西铜业供应站', '6222 0210', 1000, '已审核')");
    Data().Exec("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values"
                " (1, '澄犀电线有限公司', '工商银行天河支行', '6222 0210', 20000), (2, '现金', '', '现金', 1500)");
    Data().Exec("insert into piperfinance (FItemID, ftype, fbillno, FDate, faccount, famount, fstyle, FBillStatus, fmemo) values"
                " (1, 1, 'SR-1', '2024-05-10', '6222 0210', 800, '废铜销售收入', '', ''),"
                " (2, 2, 'ZC-1', '2024-05-11', '6222 0210', -350, '水电费', '', '五月电费')");
}

void settings()
{
    SysParas.AutoSearchDay = "30";
    SysParas.qtyround = "#0.00";
    SysParas.priceround = "#0.00";
    SysParas.jineround = "#,##0.00";
    SysParas.weighrround = "#0.000";
}

// The ledger of a customer (应收款明细表), opened by 点击查看 in 客户应收账款统计表 of the main
// window, on the screen; null when it did not open.
QPointer<TReportForm> openLedger(test::MainFixture &fx)
{
    fixture();
    settings();
    TReportForm *w = test::OpenReportFromMain(fx, "sr08");
    if (!w)
        return nullptr;
    w->advgridButtonClick(3, 2);
    QPointer<TReportForm> d = test::OpenReportDetail("TfrmRptSale08_Det");
    return d && QTest::qWaitForWindowExposed(d) ? d : nullptr;
}

// Whether a window floats: its stay-on-top hint.
bool floats(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// While it lives, messages, questions and file dialogs are the program's own boxes.
struct RealDialogs {
    MessageSink sink = CurrentMessageSink();
    FileDialogHooks files = CurrentFileDialogHooks();
    RealDialogs() { InstallWidgetSeams(); }
    ~RealDialogs()
    {
        SetMessageSink(sink);
        SetFileDialogHooks(files);
    }
};

// Picks an entry of a menu of the main window's menu bar by its text, with the mouse.
bool pickFromMenu(TfrmMain &main, QMenu *menu, const QString &text)
{
    QMenuBar *bar = main.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    for (QAction *a : menu->actions())
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    menu->hide();
    return false;
}

} // namespace

class TestReportLedgerForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 20), QTime(9, 0))); }
    void cleanup()
    {
        test::CloseReportWindows();
        SetModalRunner({});
    }

    // 点击查看, drawn by the grid, clicked while the from-date is typed: the ledger opens for the
    // date typed; a text that names no date is said and no window opens.
    void drawnButtonReadsTheDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened"); // the ledger's from-date; empty: none opened
        QTest::newRow("no date") << "2024-13" << "";
        QTest::newRow("a date") << "2024-04-01" << "2024-04-01";
    }
    void drawnButtonReadsTheDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        test::MainFixture fx;
        fixture();
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "sr08");
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QLineEdit *e = test::LineEditOf(w->dtpfrom);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(w->dtpfrom->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        TStringGridView *v = w->advgrid;
        v->SetCurrentCell(3, 2);
        test::ClickAsTheMouseDoes(v->viewport(), v->visualRect(v->currentIndex()).center());
        QTest::qWait(20); // the text is said once the click is over
        QPointer<TReportForm> d = test::OpenReportDetail("TfrmRptSale08_Det");
        if (opened.isEmpty()) {
            QVERIFY(!d);
            QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
        } else {
            QVERIFY(d);
            QCOMPARE(d->dtpfrom->TakeDate(), QDate::fromString(opened, Qt::ISODate));
            QCOMPARE(fx.env.messages.texts(), QStringList());
        }
    }

    // The receivables: one window for both entries; the code box finds the customer by its
    // code and runs; a row opens the ledger with the summary's dates, whose receipt line
    // opens the receipt after its permission.
    void receivables()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {115710, 110410}); });
        QVERIFY(fx.signedIn);
        fixture();
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "fr04");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("客户应收账款统计表"));
        QCOMPARE(w->ptitle->text(), QStringLiteral("  客户应收款统计表"));
        QCOMPARE(test::LogRows(), (QStringList{"客户应收款统计表|查询|报表查询", "客户应收款统计表|进入报表|"}));
        const TStringGridPlus &g = w->advgrid->Grid();
        // 1000 + 750 + 180 - 150 + 500 - 600 = 1680; 700 - 300 = 400.
        QCOMPARE(test::GridColumn(g, 2), (QStringList{"400.00", "1,680.00"}));
        QCOMPARE(g.Cells(2, g.FooterRow()), QStringLiteral("2080.000"));
        QCOMPARE(test::OpenReportFromMain(fx, "sr08"), w);

        w->Box("edcsbianma")->setEditText("C001");
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(w->Box("edcsbianma"), &leave);
        QCOMPARE(w->Box("edcs")->currentText(), QStringLiteral("华南五金机电商行"));
        QCOMPARE(test::GridColumn(g, 1), QStringList{"华南五金机电商行"});
        w->Box("edcsbianma")->setEditText("NONE");
        QApplication::sendEvent(w->Box("edcsbianma"), &leave);
        QCOMPARE(w->Box("edcs")->currentText(), QString());
        QCOMPARE(test::GridColumn(g, 1).size(), 2);
        test::SaveShot(w, "report-sale08");

        w->advgridButtonClick(3, 2);
        TReportForm *d = test::OpenReportDetail("TfrmRptSale08_Det");
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("应收款明细表(按客户)"));
        QCOMPARE(d->dtpfrom->TakeDate(), QDate(2024, 4, 20));
        const TStringGridPlus &dg = d->advgrid->Grid();
        QCOMPARE(test::GridColumn(dg, 8), (QStringList{"500.00", "1,500.00", "2,430.00", "2,280.00", "1,680.00"}));
        QCOMPARE(dg.Cells(8, dg.FooterRow()), g.Cells(2, 2));
        QCOMPARE(dg.ColWidth(1), 0);
        QCOMPARE(dg.ColWidth(2), 0);
        test::SaveShot(d, "report-sale08-detail");

        d->advgrid->SetCurrentCell(3, 1); // the opening row: nothing
        d->advgridDblClick();
        d->advgrid->SetCurrentCell(3, 5);
        d->advgridDblClick();
        QApplication::processEvents();
        auto *receipt = dynamic_cast<TMoneyBillFrame *>(fx.main->ChildWindows().value(0)->widget());
        QVERIFY(receipt);
        QCOMPARE(receipt->l_InterID, QStringLiteral("2"));
        // A delivery note without its permission: refused.
        fx.env.messages.clear();
        d->advgrid->SetCurrentCell(3, 2);
        d->advgridDblClick();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
    }

    // A whole date typed into 到 without a run changes nothing the export writes: the sheet is
    // named by the dates of the run whose rows it holds; after 生成报表, by the new dates.
    void exportNamedByTheRunItHolds()
    {
        test::MainFixture fx;
        QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        const QString file = fx.env.folder() + "ledger.xlsx";
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
        SetFileDialogHooks(hooks);
        const auto exported = [&](QStringList *cells) {
            QFile::remove(file);
            d->sbexcelClick();
            const QStringList names = ReadSheetNames(file);
            QList<QStringList> rows;
            if (names.size() == 1 && ReadSheet(file, names.first(), &rows))
                for (const QStringList &r : rows)
                    *cells << r;
            return names.value(0);
        };
        QLineEdit *e = test::LineEditOf(d->dtpend);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(d->dtpend->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), "2024-05-05");
        QStringList cells;
        QCOMPARE(exported(&cells), QStringLiteral("华南五金机电商行(2024-04-20至2024-05-31)"));
        QVERIFY(cells.contains("XS-20240503")); // of 2024-05-07
        QCOMPARE(d->dtpend->TakeDate(), QDate(2024, 5, 5)); // the date typed stands

        d->sbsearchClick();
        cells.clear();
        QCOMPARE(exported(&cells), QStringLiteral("华南五金机电商行(2024-04-20至2024-05-05)"));
        QVERIFY(!cells.contains("XS-20240503"));
        QVERIFY(cells.contains("XS-20240502"));

        // A run refused (no customer) empties the grid: the export names the boxes as they stand.
        QComboBox *customer = d->Box(d->Def().sheetBoxes.value(0));
        QVERIFY(customer);
        customer->setEditText(QString());
        fx.env.messages.clear();
        d->sbsearchClick();
        QCOMPARE(fx.env.messages.all.size(), 1); // the refusal said
        cells.clear();
        QCOMPARE(exported(&cells), QStringLiteral("(2024-04-20至2024-05-05)"));
        QVERIFY(!cells.contains("XS-20240502"));
        SetFileDialogHooks({});
    }

    // A bill opened from a ledger comes in front of it, in the main window, which then owns the
    // dialogs; the ledger stays the same window on the screen, behind, and comes back in
    // front, floating again, when that bill is closed. A ledger closed first is left alone.
    void ledgerBehindItsBillUntilTheBillCloses()
    {
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        d->activateWindow();
        QTRY_VERIFY(d->isActiveWindow());
        // The ledger's system window is never taken down: under X, a window hidden and shown
        // again after its stay-on-top hint changed is destroyed and made anew.
        const WId shown = d->winId();
        QWindow *handle = d->windowHandle();
        QSignalSpy hiddenOrShown(handle, &QWindow::visibleChanged);

        d->advgrid->SetCurrentCell(3, 2); // a delivery note
        d->advgridDblClick();
        QApplication::processEvents();
        QMdiSubWindow *sub = fx.main->ChildWindows().value(0);
        auto *bill = dynamic_cast<TLineBillFrame *>(sub->widget());
        QVERIFY(bill);
        QCOMPARE(hiddenOrShown.count(), 0);
        QCOMPARE(d->winId(), shown);
        QCOMPARE(d->windowHandle(), handle);
        QTRY_VERIFY(fx.main->isActiveWindow());
        QVERIFY(d->isVisible());
        QVERIFY(!d->isActiveWindow());
        QVERIFY(!(d->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(handle->flags() & Qt::WindowStaysOnTopHint));
        // A message box takes the active window for its parent; the template chooser the bill.
        QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(fx.main.get()));
        QWidget *owner = nullptr;
        SetModalRunner([&](QDialog *dlg) {
            owner = dlg->parentWidget() ? dlg->parentWidget()->window() : nullptr;
            return int(QDialog::Rejected);
        });
        bill->Button(QStringLiteral("sppreviewbill"))->click();
        QCOMPARE(owner, static_cast<QWidget *>(fx.main.get()));

        sub->close();
        QTRY_VERIFY(d->isActiveWindow());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(handle->flags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(hiddenOrShown.count(), 0);
        QCOMPARE(d->winId(), shown);

        d->advgridDblClick();
        QApplication::processEvents();
        sub = fx.main->ChildWindows().value(0);
        QVERIFY(dynamic_cast<TLineBillFrame *>(sub->widget()));
        d->close();
        QTRY_VERIFY(!d);
        sub->close();
        QTRY_COMPARE(fx.main->ChildWindows().size(), 1);
        QVERIFY(fx.main->isActiveWindow());
    }

    // A window that stays on top covers, under a window manager, every window that does not:
    // while the ledger floats, every question and dialog of the program floats too, whichever
    // way it is shown (a modal run or a file dialog). The main window turned to (its menu
    // clicked) leaves nothing floating: its dialogs stand over it as always.
    void dialogsStandOverTheFloatingLedger_data()
    {
        QTest::addColumn<QString>("systemEntry"); // of the main window; none: the ledger's 导出
        QTest::addColumn<QString>("title");
        QTest::newRow("退出系统's question") << QStringLiteral("退出系统") << kMessageCaption;
        QTest::newRow("数据备份's file dialog") << QStringLiteral("数据备份") << QStringLiteral("数据备份");
        QTest::newRow("the ledger's 导出") << QString() << QStringLiteral("保存");
    }
    void dialogsStandOverTheFloatingLedger()
    {
        QFETCH(QString, systemEntry);
        QFETCH(QString, title);
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        RealDialogs real;
        // Each dialog, as it waits for an answer: its title and whether it and its system
        // window stay on top; then it is dismissed.
        QStringList seen;
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&] {
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            const bool onTop = dlg->windowFlags() & Qt::WindowStaysOnTopHint;
            const bool shownOnTop = dlg->windowHandle()->flags() & Qt::WindowStaysOnTopHint;
            seen << QStringLiteral("%1 %2 %3").arg(dlg->windowTitle()).arg(onTop).arg(shownOnTop);
            dlg->reject();
        });
        answer.start(20);
        if (systemEntry.isEmpty()) {
            d->activateWindow();
            QTRY_VERIFY(d->isActiveWindow());
            QTest::mouseClick(d->sbexcel, Qt::LeftButton);
        } else {
            fx.main->activateWindow();
            QTRY_VERIFY(fx.main->isActiveWindow());
            QVERIFY(pickFromMenu(*fx.main, qobject_cast<QMenu *>(fx.main->nclosesys->parent()), systemEntry));
            QVERIFY(fx.main->isVisible()); // answered No
        }
        const bool floating = systemEntry.isEmpty();
        QCOMPARE(seen, QStringList{title + (floating ? QStringLiteral(" 1 1") : QStringLiteral(" 0 0"))});
        QCOMPARE(bool(d->windowFlags() & Qt::WindowStaysOnTopHint), floating);
    }

    // With two bills opened from the ledger, the ledger floats again only when both are closed:
    // closing the first leaves the other in front.
    void ledgerFloatsAgainWhenItsLastBillCloses()
    {
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        d->advgrid->SetCurrentCell(3, 2); // a delivery note
        d->advgridDblClick();
        QApplication::processEvents();
        const QPointer<QMdiSubWindow> first = fx.main->ChildWindows().value(0);
        d->advgrid->SetCurrentCell(3, 5); // a receipt
        d->advgridDblClick();
        QApplication::processEvents();
        QMdiSubWindow *second = fx.main->ChildWindows().value(0);
        QVERIFY(dynamic_cast<TLineBillFrame *>(first->widget()));
        QVERIFY(dynamic_cast<TMoneyBillFrame *>(second->widget()));

        first->close();
        QTRY_VERIFY(!first);
        QVERIFY(!(d->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(d->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(fx.main->isActiveWindow());
        QCOMPARE(fx.main->ChildWindows().value(0), second);

        second->close();
        QTRY_VERIFY(d->isActiveWindow());
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(d->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    }

    // Behind the main window while its bill is open, the ledger is listed in 窗口 after the
    // child windows, and brought in front from there, as the bill is after it; the ledger
    // floats again only when the bill closes.
    void ledgerListedInTheWindowMenu()
    {
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        d->advgrid->SetCurrentCell(3, 2);
        d->advgridDblClick();
        QTRY_VERIFY(fx.main->isActiveWindow());
        QCOMPARE(fx.main->ChildWindows().size(), 2); // the summary and the bill

        QVERIFY(pickFromMenu(*fx.main, fx.main->nwindows, QStringLiteral("&3 应收款明细表(按客户)")));
        QTRY_VERIFY(d->isActiveWindow());
        QVERIFY(floats(d)); // turned back to, it floats again
        // The bill picked there comes back in front of the ledger, which stops floating.
        QVERIFY(pickFromMenu(*fx.main, fx.main->nwindows, QStringLiteral("&2 销售(送货)单")));
        QTRY_VERIFY(fx.main->isActiveWindow());
        QVERIFY(!floats(d));
        const QPointer<QMdiSubWindow> bill = fx.main->ChildWindows().value(0);
        bill->close();
        QTRY_VERIFY(!bill);
        QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
        // Closed, it is listed no more.
        d->close();
        QTRY_VERIFY(!d);
        QVERIFY(!pickFromMenu(*fx.main, fx.main->nwindows, QStringLiteral("&2 应收款明细表(按客户)")));
    }

    // A form opened from the main window, by its function entry or its menu, comes in front of
    // the floating ledger, which stops floating until the clerk turns back to it; it keeps its
    // system window throughout.
    void formsOpenedElsewhereComeInFrontOfTheLedger_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("开送货单") << QStringLiteral("x1");
        QTest::newRow("操作日志") << QStringLiteral("nrizhi");
        QTest::newRow("the main window clicked") << QStringLiteral("click");
    }
    void formsOpenedElsewhereComeInFrontOfTheLedger()
    {
        QFETCH(QString, entry);
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        QTRY_VERIFY(d->isActiveWindow());
        QVERIFY(floats(d));
        QWindow *handle = d->windowHandle();
        QSignalSpy hiddenOrShown(handle, &QWindow::visibleChanged);
        if (entry == QLatin1String("nrizhi"))
            QVERIFY(pickFromMenu(*fx.main, qobject_cast<QMenu *>(fx.main->nrizhi->parent()), QStringLiteral("操作日志")));
        else if (entry == QLatin1String("click"))
            fx.main->activateWindow(); // what the window system does on a click on it
        else
            fx.main->FunctionButton(entry)->click();
        QTRY_VERIFY(fx.main->isActiveWindow());
        QCOMPARE(fx.main->ChildWindows().size(), entry == QLatin1String("click") ? 1 : 2);
        QVERIFY(!floats(d));
        QVERIFY(!(handle->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(d->isVisible());
        // Turned back to, the ledger floats again.
        d->activateWindow();
        QTRY_VERIFY(d->isActiveWindow());
        QVERIFY(floats(d));
        QVERIFY(handle->flags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(hiddenOrShown.count(), 0);
        QCOMPARE(d->windowHandle(), handle);
    }

    // Two ledgers: the one opened last floats, and a bill opened from either comes in front of
    // both. F12 in a ledger closes that ledger, not the report behind it.
    void billInFrontOfEveryLedgerAndF12ClosesTheLedger()
    {
        test::MainFixture fx;
        const QPointer<TReportForm> first = openLedger(fx);
        QVERIFY(first);
        auto *summary = qobject_cast<TReportForm *>(fx.main->ChildWindows().value(0)->widget());
        summary->advgridButtonClick(3, 1);
        const QPointer<TReportForm> second = test::OpenReportDetail("TfrmRptSale08_Det");
        QVERIFY(second && second != first);
        QTRY_VERIFY(second->isActiveWindow());
        QVERIFY(floats(second));
        QVERIFY(!floats(first));

        first->activateWindow();
        QTRY_VERIFY(first->isActiveWindow());
        QVERIFY(floats(first));
        QVERIFY(!floats(second));
        first->advgrid->SetCurrentCell(3, 2); // a delivery note
        first->advgridDblClick();
        QTRY_VERIFY(fx.main->isActiveWindow());
        QVERIFY(!floats(first));
        QVERIFY(!floats(second));

        second->activateWindow();
        QTRY_VERIFY(second->isActiveWindow());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : second.data(), Qt::Key_F12);
        QTRY_VERIFY(!second);
        QVERIFY(first);
        QCOMPARE(fx.main->ChildWindows().size(), 2); // the summary and the bill
    }

    // A dialog shown while the ledger floats floats too, and only while it is shown: closed,
    // it loses the hint, so that shown again later it does not stand over other programs.
    void aDialogFloatsOnlyWhileShown()
    {
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        QDialog dlg(fx.main.get());
        dlg.show();
        QVERIFY(floats(&dlg));
        QVERIFY(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        dlg.hide();
        QVERIFY(!floats(&dlg));
        QVERIFY(!(dlg.windowHandle()->flags() & Qt::WindowStaysOnTopHint));
        // Without a floating window, a dialog shown gets no hint.
        d->close();
        QTRY_VERIFY(!d);
        dlg.show();
        QVERIFY(!floats(&dlg));
        dlg.hide();
    }

    // 退出系统 with a detail window open ends the program: the detail window does not keep it
    // running alone.
    void programEndsWithADetailOpen()
    {
        test::MainFixture fx;
        const QPointer<TReportForm> d = openLedger(fx);
        QVERIFY(d);
        QSignalSpy last(qApp, &QGuiApplication::lastWindowClosed);
        fx.env.messages.answers = {true}; // the exit question
        QTimer::singleShot(0, fx.main.get(), [&] { fx.main->close(); });
        QTimer stillRunning; // (a program that kept running)
        stillRunning.setSingleShot(true);
        connect(&stillRunning, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stillRunning.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(last.count(), 1);
        if (d)
            d->close();
    }

    // The payables log their entry as a function; the ledger of a supplier.
    void payables()
    {
        test::MainFixture fx;
        fixture();
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "cg7");
        QVERIFY(w);
        QCOMPARE(test::LogRows().last(), QStringLiteral("供应商应付款统计|进入功能|"));
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 2), QStringList{"1,800.00"});
        test::SaveShot(w, "report-procure1256");
        w->advgridButtonClick(3, 1);
        TReportForm *d = test::OpenReportDetail("TfrmRptProcure1256_Det");
        QVERIFY(d);
        QCOMPARE(test::GridColumn(d->advgrid->Grid(), 6), (QStringList{"0.00", "3,000.00", "-200.00", ""}));
        QCOMPARE(d->advgrid->Grid().Cells(8, d->advgrid->Grid().FooterRow()), QStringLiteral("1,800.00"));
        test::SaveShot(d, "report-procure1256-detail");
    }

    // The accounts have no dates; a row opens the account's ledger of this year.
    void accounts()
    {
        test::MainFixture fx;
        fixture();
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "fr01");
        QVERIFY(w);
        QVERIFY(!w->dtpfrom);
        QCOMPARE(w->ptitle->text(), QStringLiteral(" 帐户余额表"));
        // 20000 + 600 - 1000 + 800 - 350; 1500 + 300.
        QCOMPARE(test::GridColumn(w->advgrid->Grid(), 4), (QStringList{"20,050.00", "1,800.00"}));
        test::SaveShot(w, "report-finance01");
        w->advgridButtonClick(5, 1);
        TReportForm *d = test::OpenReportDetail("TfrmRptFinance01_Det");
        QVERIFY(d);
        QCOMPARE(d->dtpfrom->TakeDate(), QDate(2024, 1, 1));
        QCOMPARE(d->dtpend->TakeDate(), QDate(2024, 12, 31));
        const TStringGridPlus &g = d->advgrid->Grid();
        QCOMPARE(test::GridColumn(g, 5), (QStringList{"", "废铜销售收入", "水电费", "应收-收款", "应付-付款"}));
        QCOMPARE(g.Cells(8, g.FooterRow()), QStringLiteral("20,050.00"));
        test::SaveShot(d, "report-finance01-detail");
        d->advgrid->SetCurrentCell(3, 3);
        d->advgridDblClick();
        QApplication::processEvents();
        QCOMPARE(FormClassOf(fx.main->ChildWindows().value(0)->widget()), QStringLiteral("TfrmZhiChuDan"));
    }

    // The statement: its lines in the stored layout; a line opens its bill without a
    // permission check and logs it; printing before a run warns, after it the shipped
    // template prints the statement; the layout's dialog is for administrators.
    void statement()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {110510, 110513}); });
        QVERIFY(fx.signedIn);
        fixture();
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "x11");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("客户销售对账单"));
        QCOMPARE(test::LogRows(), (QStringList{"销售对账单|查询|生成对账单", "对账单|进入报表|"}));
        const TStringGridPlus &g = w->advgrid->Grid();
        QCOMPARE(g.DataRowCount(), 5);
        QCOMPARE(g.CellByField("fsalesyle", 5), QStringLiteral("退货"));
        QCOMPARE(g.CellByField("fcs", 1), QStringLiteral("东莞市长安电器有限公司"));
        test::SaveShot(w, "report-sale11");
        QVERIFY(w->l_QuerySQL.contains("from cqsalebill"));

        // A return line opens in the return form, no permission asked.
        w->advgrid->SetCurrentCell(3, 5);
        w->advgridDblClick();
        QApplication::processEvents();
        auto *bill = dynamic_cast<QWidget *>(fx.main->ChildWindows().value(0)->widget());
        QCOMPARE(FormClassOf(bill), QStringLiteral("TfrmSaleBillTuihuo"));
        QCOMPARE(test::LogRows().last(), BillParas.BillName_st + "|编辑|XS-20240503");
        QVERIFY(fx.env.messages.all.isEmpty());

        // The print: the template dialog of function 1001 over the statement, previewed.
        const QString pdf = fx.env.folder() + "statement.pdf";
        QStringList shown;
        SetModalRunner([&](QDialog *dlg) {
            shown << dlg->windowTitle();
            if (auto *select = qobject_cast<Tfrmbillprintselect *>(dlg)) {
                [&] {
                    QCOMPARE(select->l_GongnengID, 1001);
                    QCOMPARE(select->l_DATASQL, w->l_QuerySQL);
                    select->FormShow();
                    QVERIFY(select->SelectTemplate("标准客户对账单"));
                }();
                select->btnyesClick();
            } else if (auto *pv = qobject_cast<TReportPreviewDialog *>(dlg)) {
                pv->ExportPdfTo(pdf);
            }
            return 0;
        });
        w->sbprintClick();
        QCOMPARE(shown.size(), 2);
        QVERIFY(QFile::exists(pdf));
        if (qEnvironmentVariableIsSet("NORIX_SHOTS"))
            QFile::copy(pdf, qEnvironmentVariable("NORIX_SHOTS") + "/report-sale11-print.pdf");
        QCOMPARE(test::LogRows().last(), QStringLiteral("销售对账单|打印|报表打印"));

        // Grid settings: administrators only.
        fx.env.messages.clear();
        w->pmmore->findChild<QAction *>("ngridsetting")->trigger();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
    }

    // The print takes the statement of the run the grid shows: a search word typed since is not
    // in it; once a run that failed has emptied the grid, the print warns and prints nothing.
    void statementPrintOfTheRunShown()
    {
        test::MainFixture fx;
        fixture();
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "x11");
        QVERIFY(w);
        QStringList printed; // the statements the template dialog was given
        SetModalRunner([&](QDialog *dlg) {
            if (auto *select = qobject_cast<Tfrmbillprintselect *>(dlg))
                printed << select->l_DATASQL;
            return 0;
        });
        const auto restore = qScopeGuard([] { SetModalRunner({}); });
        w->Box("edsearchcontent")->setEditText("长安");
        w->sbsearchClick();
        QCOMPARE(w->advgrid->Grid().CellByField("fcs", 1), QStringLiteral("东莞市长安电器有限公司"));
        w->Box("edsearchcontent")->setEditText("五金");
        w->sbprintClick();
        QCOMPARE(printed.size(), 1);
        QVERIFY(printed.first().contains("长安") && !printed.first().contains("五金"));

        Data().Exec("alter table cqsalebill rename to cqsalebill_away");
        w->sbsearchClick();
        Data().Exec("alter table cqsalebill_away rename to cqsalebill");
        QCOMPARE(fx.env.messages.all.size(), 1); // the failure said
        QCOMPARE(w->advgrid->Grid().CellByField("fcs", 1), QString());
        fx.env.messages.clear();
        w->sbprintClick();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(fx.env.messages.texts(), QStringList{"请使用查询功能生成报表，再进行打印。"});
    }

    void statementPrintNeedsARun()
    {
        test::MainFixture fx;
        settings();
        TReportForm *w = test::OpenReportFromMain(fx, "x11");
        QVERIFY(w);
        w->l_QuerySQL.clear();
        w->sbprintClick();
        QCOMPARE(fx.env.messages.texts(), QStringList{"请使用查询功能生成报表，再进行打印。"});
        QCOMPARE(fx.env.messages.all.first().icon, int(MsgWarning));
        // Saving the layout's widths and order.
        fx.env.messages.clear();
        w->advgrid->Grid().SetColWidth(2, 123);
        w->pmmore->findChild<QAction *>("nsavegridproperty")->trigger();
        QCOMPARE(fx.env.messages.texts(), QStringList{"表格的宽度和列顺序保存成功。"});
        QCOMPARE(test::LogRows().last(), QStringLiteral("销售对账单|其它|保存表格宽度和列顺序"));
        w->sbsearch->click();
        QCOMPARE(w->advgrid->Grid().ColWidth(2), 123);
    }
};

QTEST_MAIN(TestReportLedgerForms)
#include "tst_reportledgerforms.moc"
