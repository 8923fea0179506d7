#include "TestEnv.h"
#include "app/MultInst.h"
#include "app/UNILOGIN.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Skin.h"
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <thread>

using namespace norix;

class TestLogin : public QObject {
    Q_OBJECT

    // Runs one login attempt on a fresh dialog; returns the dialog's result code.
    int attempt(TFRMLOGIN &dlg, const QString &user, const QString &password)
    {
        dlg.edUser->setText(user);
        dlg.edPassword->setText(password);
        dlg.setResult(-1);
        dlg.btnLogin->click();
        return dlg.result();
    }

private slots:
    void init() { LoginOK = false; }

    void firstShowDefaults()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(dlg.edUser->text(), QStringLiteral("澄犀科技"));
        QCOMPARE(SysParas.UPDATEDATE, QStringLiteral("05/08/2013"));
        QCOMPARE(SysParas.ExePath, env.folder());
        QCOMPARE(dlg.lver->text(), QStringLiteral("NORIX 2013 电线管理系统"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("登录系统"));
        QCOMPARE(dlg.btnLogin->text(), QStringLiteral("登录(&L)"));
        QCOMPARE(dlg.btnclose->text(), QStringLiteral("退出(&E)"));
        QVERIFY(!SkinActive());
    }

    void outcomes()
    {
        test::TestEnv env;
        Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('clerk', ?, 1, 0), ('gone', ?, 0, 0)",
                    {PasswordDigest("pw1"), PasswordDigest("pw2")});
        TFRMLOGIN dlg;
        dlg.FormShow();

        // Wrong password: error box, dialog stays, setting.ini unchanged.
        QCOMPARE(attempt(dlg, "clerk", "bad"), -1);
        QCOMPARE(env.messages.last(), QStringLiteral(" 用户名或密码不正确！"));
        QCOMPARE(env.messages.all.last().icon, int(MsgError));
        QVERIFY(!LoginOK);
        QCOMPARE(ReadIniValue(SettingsFile(), "DATA", "USERNAME", "none"), QStringLiteral("none"));

        // A disabled user cannot sign in, even with the right password.
        QCOMPARE(attempt(dlg, "gone", "pw2"), -1);
        QVERIFY(!LoginOK);

        // The password is not trimmed.
        QCOMPARE(attempt(dlg, "clerk", "pw1 "), -1);

        // Blanks around the name are trimmed; letter case follows the database.
        env.messages.clear();
        QCOMPARE(attempt(dlg, "  CLERK ", "pw1"), int(QDialog::Accepted));
        QVERIFY(env.messages.all.isEmpty());
        QVERIFY(LoginOK);
        QCOMPARE(SysParas.UserName, QStringLiteral("CLERK"));
        QCOMPARE(SysParas.IfAdmin, QStringLiteral("0"));
        QCOMPARE(SysParas.Password, PasswordDigest("pw1"));
        QVERIFY(!SysParas.UserID.isEmpty());
        QCOMPARE(ReadIniValue(SettingsFile(), "DATA", "USERNAME", ""), QStringLiteral("CLERK"));
        QCOMPARE(DBFileName, env.dbFile());
        QVERIFY(ConnString.contains(env.dbFile()));

        // The next show offers the last name.
        TFRMLOGIN again;
        again.FormShow();
        QCOMPARE(again.edUser->text(), QStringLiteral("CLERK"));
    }

    void adminWithEmptyPassword()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(attempt(dlg, "admin", ""), int(QDialog::Accepted));
        QCOMPARE(SysParas.IfAdmin, QStringLiteral("1"));
        QCOMPARE(SysParas.UserID, QStringLiteral("1"));
    }

    void quoteInNameIsHarmless()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(attempt(dlg, "admin' or '1'='1", ""), -1);
        QCOMPARE(env.messages.last(), QStringLiteral(" 用户名或密码不正确！"));
    }

    void failedConnection_data()
    {
        QTest::addColumn<QByteArray>("content"); // "" = no file at all
        QTest::newRow("missing file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("this is not a database file at all");
    }
    void failedConnection()
    {
        QFETCH(QByteArray, content);
        test::TestEnv env(false);
        const QString db = env.folder() + "data/norix.db";
        if (!content.isEmpty()) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(attempt(dlg, "admin", ""), int(QDialog::Rejected));
        QVERIFY(dlg.TerminateRequested());
        QVERIFY(!LoginOK);
        QCOMPARE(env.messages.last(), QStringLiteral("连接账套失败！ "));
        QCOMPARE(env.messages.all.last().icon, int(MsgWarning));
        // The login never creates a file.
        QCOMPARE(QFile::exists(db), !content.isEmpty());
        if (!content.isEmpty()) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void closeButtonEnds()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        dlg.btnclose->click();
        QVERIFY(dlg.TerminateRequested());
        QVERIFY(!LoginOK);
    }

    void singleInstance()
    {
        const QString name = QStringLiteral("norix-test-") + QString::number(QCoreApplication::applicationPid());
        QCOMPARE(TMultInst::AskRunningCopy(name, 500), TMultInst::NoRunningCopy);

        TMultInst running;
        QVERIFY(running.Listen(name));
        QSignalSpy raised(&running, &TMultInst::raiseRequested);
        TMultInst::AskResult result = TMultInst::NoRunningCopy;
        std::thread second([&]() { result = TMultInst::AskRunningCopy(name, 3000); });
        QTRY_VERIFY_WITH_TIMEOUT(raised.count() == 1, 5000);
        second.join();
        QCOMPARE(result, TMultInst::Answered);
    }

    void silentCopyGivesNoAnswer()
    {
        const QString name = QStringLiteral("norix-silent-") + QString::number(QCoreApplication::applicationPid());
        QLocalServer silent;
        QVERIFY(silent.listen(name));
        TMultInst::AskResult result = TMultInst::NoRunningCopy;
        std::thread second([&]() { result = TMultInst::AskRunningCopy(name, 700); });
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 3000);
        second.join();
        QCOMPARE(result, TMultInst::NoAnswer);
    }

    void createDatabaseCommand()
    {
        const QString exe = qEnvironmentVariable("NORIX_BINARY");
        if (exe.isEmpty())
            QSKIP("NORIX_BINARY not set");
        QTemporaryDir dir;
        const QString db = dir.path() + "/sub/norix.db";
        QProcess p;
        p.start(exe, {"--create-database", db});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(QFile::exists(db));
        // An existing file is never overwritten.
        QProcess again;
        again.start(exe, {"--create-database", db});
        QVERIFY(again.waitForFinished(60000));
        QVERIFY(again.exitCode() != 0);
        QString err;
        QVERIFY(Data().Open(db, &err));
        QCOMPARE(LookupField("cq_user", "FUserName", "where FUserID=1"), QStringLiteral("admin"));
        Data().Close();
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
