#include "MainFixture.h"
#include "../bills/BillFormTyping.h"
#include "ui/Shot.h"
#include "app/AppEntry.h"
#include "app/uniFunctionTable.h"
#include "core/uniUpgrade.h"
#include "platform/ui/uniImage.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace norix;

namespace {

// Calls `seen` at every event of the application while it is installed.
class TEventWatch : public QObject {
public:
    explicit TEventWatch(std::function<void()> seen) : seen(std::move(seen)) {}
    bool eventFilter(QObject *, QEvent *) override
    {
        seen();
        return false;
    }

private:
    std::function<void()> seen;
};

void openWindows(TfrmMain &w, const QStringList &controls)
{
    for (const QString &c : controls)
        w.FunctionButton(c)->click();
}

// The program as a user starts it (RunProgram), in a process of its own: this test program
// started with "--program" and how the sign-in is answered ("sign-in": admin and 登录,
// "quit": 退出). The text of every message box goes to standard output, a line each, and
// the box is closed, as every other dialog; the program's status is the process's exit
// status.
int runProgram(char *program, const char *answer)
{
    const bool signIn = qstrcmp(answer, "sign-in") == 0;
    SetModalRunner([signIn](QDialog *d) {
        if (auto *box = qobject_cast<QMessageBox *>(d)) {
            std::printf("%s\n", qPrintable(box->text().replace(QLatin1Char('\n'), QLatin1Char(' '))));
            std::fflush(stdout);
        }
        auto *login = qobject_cast<TFRMLOGIN *>(d);
        if (!login)
            return int(QDialog::Rejected);
        if (!signIn) {
            login->btnclose->click();
            return login->result();
        }
        login->edUser->setText(QStringLiteral("admin"));
        login->edPassword->clear();
        login->btnLogin->click();
        return login->result();
    });
    char *argv[] = {program, nullptr};
    int argc = 1;
    return RunProgram(argc, argv);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseCjkFont(); }
    void init() { LoginOK = false; }

    void startUp()
    {
        SetFixedNow(QDateTime(QDate(2013, 5, 8), QTime(9, 30)));
        test::MainFixture fx("admin", "", [] {
            test::SetParameter("COMPANYNAME", "宏达电线电缆有限公司");
            test::SetParameter("显示主界面日程公告栏", "1");
        });
        QVERIFY(fx.signedIn);
        TfrmMain &w = *fx.main;
        QCOMPARE(w.windowTitle(), SysParas.SoftName + " - admin - " + SysParas.EngName);
        QCOMPARE(TodayText, QStringLiteral("05/08/2013"));
        QCOMPARE(w.SBPanel[0]->text(), QStringLiteral("V1.7"));
        QCOMPARE(w.SBPanel[1]->width(), 0);
        QCOMPARE(w.SBPanel[3]->text(), fx.env.dbFile());
        QVERIFY(!w.SBPanel[2]->text().isEmpty()); // the welcome line before the first tip
        QCOMPARE(w.lcs->text(), QStringLiteral("宏达电线电缆有限公司"));
        QVERIFY(w.FunctionPageShown());
        QCOMPARE(w.APC->currentIndex(), 1);
        QVERIFY(w.agb[1]->isChecked());
        QVERIFY(w.APC->tabBar()->isHidden());
        QVERIFY(w.TimerHint->isActive() && w.AutoShowTimer->isActive() && w.GONGGAO->isActive());
        QCOMPARE(w.TimerHint->interval(), 60000);
        QCOMPARE(w.GONGGAO->interval(), 120000);
        QCOMPARE(w.AutoShowTimer->interval(), 300);
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!w.pgg[i]->isHidden());
            QVERIFY(!w.AP[i]->isHidden());
            QCOMPARE(w.mtitle[i]->width(), int(std::lround(w.width() / 4.0)));
        }
        QVERIFY(!w.ilogo->isHidden());
        QVERIFY(!w.SB->isHidden());
        // no plug-in: the menu and its separator stay hidden; no function window: no navigation
        QVERIFY(!w.MenuExtplugins->menuAction()->isVisible());
        QVERIFY(!w.NCJL->isVisible());
        QVERIFY(!w.NPRE->isVisible() && !w.NNEX->isVisible() && !w.NPN->isVisible());
        QVERIFY(!w.NPN->isEnabled());
        QVERIFY(fx.env.messages.all.isEmpty());
        // the settings record and bill kinds are loaded
        QCOMPARE(SysParas.SHOWFUNCTION.isEmpty(), false);
        SetFixedNow(QDateTime());
    }

    // The switches of the pictures, the notice board and the status bar.
    void switches_data()
    {
        QTest::addColumn<QString>("gg");
        QTest::addColumn<QString>("photo");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("statusIni"); // [FORMSHOW] SHOWSTATUSBAR; "-" missing
        QTest::addColumn<bool>("boardShown");
        QTest::addColumn<bool>("noticeTimer");
        QTest::addColumn<bool>("picturesShown");
        QTest::addColumn<bool>("logoShown");
        QTest::addColumn<bool>("statusShown");
        QTest::newRow("all off") << "0" << "0" << "0" << "0" << false << false << false << false << false;
        QTest::newRow("all on") << "1" << "1" << "1" << " 1 " << true << true << true << true << true;
        QTest::newRow("other values change nothing") << "2" << "" << "yes" << "-" << true << false << true << true << true;
    }

    void switches()
    {
        QFETCH(QString, gg);
        QFETCH(QString, photo);
        QFETCH(QString, logo);
        QFETCH(QString, statusIni);
        test::MainFixture fx("admin", "", [&] {
            test::SetParameter("显示主界面日程公告栏", gg);
            test::SetParameter("显示主界面图片", photo);
            test::SetParameter("显示主界面LOGO", logo);
            if (statusIni != "-")
                WriteIniValue(SettingsFile(), "FORMSHOW", "SHOWSTATUSBAR", statusIni);
        });
        TfrmMain &w = *fx.main;
        QTEST(!w.pgg[1]->isHidden(), "boardShown");
        QTEST(w.GONGGAO->isActive(), "noticeTimer");
        QTEST(!w.AP[3]->isHidden(), "picturesShown");
        QTEST(!w.ilogo->isHidden(), "logoShown");
        QTEST(!w.SB->isHidden(), "statusShown");
    }

    void storedPicturesShown()
    {
        QImage img(200, 115, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        test::MainFixture fx("admin", "", [&] {
            Data().Exec("insert into cq_doc_photo (FName, FContent) values ('12.png', ?), ('MAINLOGO.PNG', ?)", {png, png});
        });
        TfrmMain &w = *fx.main;
        QVERIFY(!w.AP[2]->IsEmpty());
        QVERIFY(!w.ilogo->IsEmpty());
        QVERIFY(w.AP[0]->IsEmpty()); // not stored: its stand-in drawing shows
    }

    // An error in a step ends the start: shown in the error box with the word that the program
    // did not start, nothing after it, and the window is never shown half set up.
    void failedStartUp_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("qtyround"); // loaded when the upgrade passed
        QTest::newRow("schema upgrade") << "cqorderbill" << "";
        QTest::newRow("system parameters") << "cqstandard" << "#0.00";
    }

    void failedStartUp()
    {
        QFETCH(QString, drop);
        test::MainFixture fx("admin", "", [&] { Data().Exec("drop table " + drop); });
        TfrmMain &w = *fx.main;
        QVERIFY(fx.signedIn);
        QCOMPARE(fx.env.messages.all.size(), 1);
        QCOMPARE(fx.env.messages.all.first().icon, int(MsgError));
        QVERIFY2(fx.env.messages.last().contains(drop) && fx.env.messages.last().endsWith("\n程序没有启动。"),
                 qPrintable(fx.env.messages.last()));
        QVERIFY(!w.StartedUp());
        QVERIFY(!w.isVisible()); // shown by the fixture: it stays away
        QVERIFY(!w.TimerHint->isActive()); // step 9 did not run
        QCOMPARE(w.windowTitle(), kAppTitle);
        QCOMPARE(SysParas.IN_VERSION, QString());
        QTEST(SysParas.qtyround, "qtyround");
    }

    // Another copy holds the database's write lock past the busy wait at the upgrade (its own
    // upgrade of a large firm): the start waits in the progress window, saying so, and tries
    // again. The other copy's write ending, the whole window shows; the clerk stopping the
    // wait (取消), the progress window says at once that it stops ("正在取消……") until the
    // start ends with a word, no window shows and nothing is written.
    void startWaitsForAnotherCopy_data()
    {
        QTest::addColumn<bool>("released");
        QTest::newRow("the other copy's write ends") << true;
        QTest::newRow("the clerk stops waiting") << false;
    }
    void startWaitsForAnotherCopy()
    {
        QFETCH(bool, released);
        const QString locker = QStringLiteral("another copy");
        QString word, afterCancel;
        TEventWatch watch([&] {
            auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!word.isEmpty() || !box || !box->labelText().startsWith(QStringLiteral("数据库正被其他程序使用")))
                return;
            word = box->labelText();
            if (released) {
                QSqlQuery(QSqlDatabase::database(locker)).exec("rollback");
            } else if (auto *cancel = box->findChild<QPushButton *>()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                afterCancel = box->isVisible() ? box->labelText() : QStringLiteral("(nothing shown)");
            }
        });
        test::TestEnv env;
        Data().Exec("pragma user_version = 1"); // an older database: the upgrade has work
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", locker);
            other.setDatabaseName(Data().FileName());
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec("begin immediate"));
        }
        qApp->installEventFilter(&watch);
        TfrmMain w;
        const bool signedIn = test::SignIn(w, "admin", "");
        w.show();
        qApp->removeEventFilter(&watch);
        QSqlQuery(QSqlDatabase::database(locker)).exec("rollback");
        QSqlDatabase::database(locker).close();
        QSqlDatabase::removeDatabase(locker);
        QVERIFY(signedIn);
        QVERIFY2(word.contains(QStringLiteral("正在等待")), qPrintable(word));
        QCOMPARE(w.StartedUp(), released);
        QCOMPARE(w.isVisible(), released);
        QCOMPARE(w.TimerHint->isActive(), released);
        const int version = QueryFirstValue("pragma user_version").toInt();
        if (released) {
            QVERIFY(env.messages.all.isEmpty());
            QCOMPARE(w.windowTitle(), SysParas.SoftName + " - admin - " + SysParas.EngName);
            QCOMPARE(version, LatestSchemaVersion());
            return;
        }
        QCOMPARE(afterCancel, QStringLiteral("正在取消……"));
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("数据库升级没有完成（数据库没有任何改动），程序没有启动。请稍后再启动本程序。")});
        QCOMPARE(env.messages.all.last().icon, int(MsgWarning));
        QCOMPARE(version, 1);
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
    }

    // The program's exit status (RunProgram, as a user starts it): 0 after 退出 at the
    // sign-in, 1 when the sign-in cannot use the database and when the start fails after it
    // (each said in its own words first).
    void exitStatus_data()
    {
        QTest::addColumn<QString>("database"); // "" for none
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said"); // a part of the words said, "" for none
        QTest::newRow("退出 at the sign-in") << "whole" << "quit" << 0 << "";
        QTest::newRow("a database the sign-in cannot use") << "" << "sign-in" << 1 << "连接账套失败！";
        QTest::newRow("a start that fails after the sign-in") << "without cqorderbill" << "sign-in" << 1
                                                              << "程序没有启动。";
    }
    void exitStatus()
    {
        QFETCH(QString, database);
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, said);
        test::TestEnv env(!database.isEmpty());
        if (database == QLatin1String("without cqorderbill"))
            Data().Exec("drop table cqorderbill");
        Data().Close();
        // (its own temporary folder: no other copy of the program running on this computer
        // answers its start)
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NORIX_HOME"), env.folder());
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        p.setProcessEnvironment(environment);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program"), answer});
        QVERIFY(p.waitForFinished(120000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == status, qPrintable(QStringLiteral("status %1: %2").arg(p.exitCode()).arg(out)));
        if (said.isEmpty())
            QVERIFY2(out.isEmpty(), qPrintable(out));
        else
            QVERIFY2(out.contains(said), qPrintable(out));
    }

    void loginEnded()
    {
        test::TestEnv env;
        TfrmMain w;
        SetModalRunner([](QDialog *d) {
            if (auto *login = qobject_cast<TFRMLOGIN *>(d))
                login->btnclose->click();
            return int(QDialog::Rejected);
        });
        w.FormShow();
        SetModalRunner({});
        QVERIFY(!LoginOK);
        QVERIFY(!w.AutoShowTimer->isActive());
        QCOMPARE(w.windowTitle(), kAppTitle);
        // The parts only a signed-in user sees were never built: what reaches for them
        // without a sign-in (a resize, the notice step, a group button) does nothing.
        w.resize(1000, 700);
        w.ShowNextNotice();
        w.agbClick(2);
        QVERIFY(!w.FunctionButton("x1"));
    }

    // The seeded SHOWFUNCTION is the number of keyword forms present with no function
    // window open (the hidden login dialog).
    void functionWindowCount()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        const QString seeded = LookupField("pisysparameter", "fparameter", "where fname='SHOWFUNCTION'");
        QCOMPARE(QString::number(w.CountFunctionWindows()), seeded);
        QCOMPARE(w.login->property("HelpKeyword").toString(), kFunctionKeyword);
        openWindows(w, {"x1", "x2"});
        QCOMPARE(w.CountFunctionWindows(), seeded.toInt() + 2);
    }

    void autoShowCheck()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        openWindows(w, {"x1"});
        QVERIFY(!w.FunctionPageShown());
        w.AutoShowTimerTimer();
        QVERIFY(w.NPRE->isVisible() && w.NNEX->isVisible() && w.NPN->isVisible());
        QVERIFY(!w.FunctionPageShown());

        // Closing the last function window shows the page again within 300 ms.
        w.mdi->closeAllSubWindows();
        QTRY_VERIFY_WITH_TIMEOUT(w.FunctionPageShown(), 60000); // (a guard against a hang)
        QVERIFY(!w.NPRE->isVisible() && !w.NNEX->isVisible() && !w.NPN->isVisible());

        // A SHOWFUNCTION that is no number: the check changes nothing.
        openWindows(w, {"x1"});
        SysParas.SHOWFUNCTION = "x";
        w.NPRE->setVisible(false);
        w.AutoShowTimerTimer();
        QVERIFY(!w.NPRE->isVisible());
        QVERIFY(!w.FunctionPageShown());
    }

    void navigationKeys()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        // F5 and F4 with no function window: the page stays.
        w.nhideshow->trigger();
        QVERIFY(w.FunctionPageShown());
        w.HideFunctionPage();
        w.npreview->trigger();
        QVERIFY(w.FunctionPageShown());

        // One window: F4 and F6 switch between the page and that window; so does F5.
        openWindows(w, {"x1"});
        QVERIFY(!w.FunctionPageShown());
        w.npreview->trigger();
        QVERIFY(w.FunctionPageShown());
        w.nnext->trigger();
        QVERIFY(!w.FunctionPageShown());
        w.nhideshow->trigger();
        QVERIFY(w.FunctionPageShown());

        // Two windows with the page shown: F4 first hides the page, then activates the
        // previous window.
        openWindows(w, {"x3"});
        QMdiSubWindow *order = w.mdi->activeSubWindow();
        w.ShowFunctionPage();
        w.NPRE->trigger();
        QVERIFY(!w.FunctionPageShown());
        QCOMPARE(w.mdi->activeSubWindow(), order);
        w.NPRE->trigger();
        QVERIFY(w.mdi->activeSubWindow() != order);
        w.NNEX->trigger();
        QCOMPARE(w.mdi->activeSubWindow(), order);

        // F12 closes the active window.
        w.NCLOSEWINDOWS->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w.mdi->subWindowList().size(), 1);
        QCOMPARE(FormClassOf(w.mdi->subWindowList().first()->widget()), QStringLiteral("TfrmSaleBill"));

        // SHOWFUNCTION no number: F4 does nothing, F5 shows the error box.
        SysParas.SHOWFUNCTION = "abc";
        const bool shown = w.FunctionPageShown();
        w.npreview->trigger();
        QCOMPARE(w.FunctionPageShown(), shown);
        QVERIFY(fx.env.messages.all.isEmpty());
        w.nhideshow->trigger();
        QCOMPARE(fx.env.messages.all.size(), 1);
        QCOMPARE(fx.env.messages.all.first().icon, int(MsgError));
    }

    // Ending the program closes every window as its own close does: a bill with unsaved
    // changes asks, and the program stays, the bill shown as typed, while the clerk keeps it.
    void endingAsksAboutAnUnsavedBill()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        w.show();
        openWindows(w, {"x1", "x3"});
        QPointer<QMdiSubWindow> billWindow;
        for (QMdiSubWindow *sub : w.mdi->subWindowList())
            if (FormClassOf(sub->widget()) == QStringLiteral("TfrmSaleBill"))
                billWindow = sub;
        QVERIFY(billWindow);
        auto *bill = qobject_cast<TLineBillFrame *>(billWindow->widget());
        QVERIFY(bill && bill->b_IfEdit);
        test::TypeBox(bill, "edmemo", QStringLiteral("Z-9"));
        w.ShowFunctionPage();

        const QString exit = QStringLiteral("确实要退出【") + SysParas.SimpName + QStringLiteral("】吗？");
        const QString ask = QStringLiteral("本单尚未保存，是否放弃？");
        struct Step {
            std::deque<bool> answers;
            QStringList asked;
            bool ends;
        };
        const QList<Step> steps = {
            {{false}, {exit}, false},            // not leaving: no bill is asked about
            {{true, false}, {exit, ask}, false}, // the clerk keeps the bill
            {{true, true}, {exit, ask}, true},   // the clerk lets it go
        };
        for (const Step &step : steps) {
            fx.env.messages.clear();
            fx.env.messages.answers = step.answers;
            if (step.ends)
                w.nclosesys->trigger(); // 退出系统
            else
                QVERIFY(!w.close());
            QCOMPARE(w.isVisible(), !step.ends);
            QCOMPARE(fx.env.messages.texts(), step.asked);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (step.ends)
                break;
            QVERIFY(billWindow && billWindow->isVisible());
            if (step.asked.contains(ask)) { // the bill asked about is the one shown
                QCOMPARE(w.mdi->activeSubWindow(), billWindow.data());
                QVERIFY(!w.FunctionPageShown());
            }
            QCOMPARE(bill->BoxText(QStringLiteral("edmemo")), QStringLiteral("Z-9"));
        }
        QVERIFY(!billWindow);
    }

    // F4 and F6 walk every open function window in the order of the window list, both ways.
    void navigationReachesEveryWindow()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        openWindows(w, {"x1", "x2", "x3", "x4"});
        const QList<QMdiSubWindow *> list = w.mdi->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(list.size(), 4);
        QCOMPARE(w.mdi->activeSubWindow(), list[3]);
        QVERIFY(!w.FunctionPageShown());
        for (int step = 0; step < 4; ++step) { // F6: x1, x2, x3, x4
            w.nnext->trigger();
            QCOMPARE(w.mdi->activeSubWindow(), list[step]);
        }
        for (int step = 2; step >= -1; --step) { // F4: x3, x2, x1, x4
            w.npreview->trigger();
            QCOMPARE(w.mdi->activeSubWindow(), list[(step + 4) % 4]);
        }
        QVERIFY(!w.FunctionPageShown());
    }

    // Only the login is on screen at start; the main window appears after the sign-in, and
    // never when the login ends without one.
    void mainWindowAfterSignIn()
    {
        test::TestEnv env;
        for (const bool signIn : {true, false}) {
            LoginOK = false;
            TfrmMain w;
            int logins = 0;
            bool mainOnScreen = true;
            SetModalRunner([&](QDialog *d) -> int {
                auto *login = qobject_cast<TFRMLOGIN *>(d);
                if (!login)
                    return QDialog::Rejected;
                ++logins;
                mainOnScreen = w.isVisible();
                login->edUser->setText("admin");
                (signIn ? login->btnLogin : login->btnclose)->click();
                return login->result();
            });
            w.show();
            QTRY_COMPARE(logins, 1);
            SetModalRunner({});
            QVERIFY(!mainOnScreen);
            QCOMPARE(w.isVisible(), signIn);
            QCOMPARE(LoginOK, signIn);
            QCOMPARE(w.TimerHint->isActive(), signIn);
        }
    }

    // 帮助文档 and 计算器 say so when there is nothing to open.
    void helpAndCalculatorMissing()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        w.nhelpfile->trigger();
        QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("没有找到帮助文档：") + fx.env.folder() + "help.chm"});
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgInfo));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", fx.env.folder().toUtf8()); // no calculator there
        w.ncalc->trigger();
        qputenv("PATH", path);
        QCOMPARE(fx.env.messages.all.size(), 2);
        QVERIFY2(fx.env.messages.last().startsWith(QStringLiteral("没有找到计算器程序。")), qPrintable(fx.env.messages.last()));
    }

    void shortcuts()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        QCOMPARE(w.nhideshow->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(w.npreview->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(w.nnext->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(w.NCLOSEWINDOWS->shortcut(), QKeySequence(Qt::Key_F12));
        openWindows(w, {"x1"});
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(w.FunctionPageShown());
        QTest::keyClick(&w, Qt::Key_F6);
        QVERIFY(!w.FunctionPageShown());
        QTest::keyClick(&w, Qt::Key_F12);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.mdi->subWindowList().isEmpty());
    }

    void groupButtonsAndStatusBar()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        openWindows(w, {"x1"});
        w.agb[3]->click();
        QVERIFY(w.FunctionPageShown());
        QCOMPARE(w.APC->currentIndex(), 3);
        w.agbMouseMove(2);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(w.agb[i]->font().bold(), i == 2);

        w.mshowstautsbar->trigger();
        QVERIFY(w.SB->isHidden());
        QCOMPARE(ReadIniValue(SettingsFile(), "FORMSHOW", "SHOWSTATUSBAR", ""), QStringLiteral("0"));
        w.mshowstautsbar->trigger();
        QVERIFY(!w.SB->isHidden());
        QCOMPARE(ReadIniValue(SettingsFile(), "FORMSHOW", "SHOWSTATUSBAR", ""), QStringLiteral("1"));
    }

    void minimumWidth()
    {
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        w.resize(800, 700);
        QApplication::processEvents();
        QCOMPARE(w.width(), 920);
        w.resize(1200, 700);
        QApplication::processEvents();
        QCOMPARE(w.width(), 1200);
        QCOMPARE(w.mtitle[0]->width(), 300);
    }

    void changePicture()
    {
        QImage img(160, 45, QImage::Format_RGB32);
        img.fill(Qt::darkRed);
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {110210}); });
        TfrmMain &w = *fx.main;
        const QString file = fx.env.folder() + "logo.PNG";
        QVERIFY(img.save(file));
        FileDialogHooks hooks;
        int asked = 0;
        hooks.openFile = [&](const QString &, const QString &, const QString &) {
            ++asked;
            return file;
        };
        SetFileDialogHooks(hooks);
        // Not an administrator: refused before any file is asked for.
        emit w.ilogo->doubleClicked();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QCOMPARE(fx.env.messages.all.first().icon, int(MsgInfo));
        QCOMPARE(asked, 0);

        // Made an administrator (at another workstation): the next use may.
        Data().Exec("update cq_user set FIfAdmin=1 where FUserID=?", {SysParas.UserID});
        emit w.AP[4]->doubleClicked();
        QCOMPARE(asked, 1);
        QVERIFY(!w.AP[4]->IsEmpty());
        QCOMPARE(QueryFirstValue("select count(*) from cq_doc_photo where FName='14.PNG' and FContent is not null"),
                 QStringLiteral("1"));
        QVERIFY(test::LogRows().isEmpty()); // nothing is logged
        SetFileDialogHooks({});
    }

    // Qt's standard dialogs read in Chinese (run last: the translation stays installed).
    void qtDialogsInChinese()
    {
        QVERIFY(InstallQtTranslations());
        QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
        QFileDialog files(nullptr, "t");
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.setAcceptMode(QFileDialog::AcceptSave);
        QCOMPARE(files.labelText(QFileDialog::Accept), QStringLiteral("保存(&S)"));
        QCOMPARE(files.labelText(QFileDialog::FileType), QStringLiteral("文件类型："));
    }

    void screenshots()
    {
        if (qEnvironmentVariable("NORIX_SHOTS").isEmpty())
            QSKIP("set NORIX_SHOTS to save pictures of the five pages");
        test::MainFixture fx;
        TfrmMain &w = *fx.main;
        for (int i = 0; i < 5; ++i) {
            w.agb[i]->click();
            QApplication::processEvents();
            QVERIFY(test::SaveShot(&w, QStringLiteral("page%1").arg(i + 1)));
        }
        openWindows(w, {"x1", "x3"});
        w.AutoShowTimerTimer();
        QApplication::processEvents();
        QVERIFY(test::SaveShot(&w, QStringLiteral("child")));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argv[0], argv[2]);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindow tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_mainwindow.moc"
