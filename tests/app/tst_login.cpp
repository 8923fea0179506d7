#include "TestEnv.h"
#include "app/MultInst.h"
#include "app/UNILOGIN.h"
#include "admin/uniModPWD.h"
#include "core/Password.h"
#include "core/uniLoginCheck.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/WidgetSeams.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramLog.h"
#include "schema/DatabaseComposer.h"
#include "platform/ui/Skin.h"
#include <QDir>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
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

    // First of the slots, so that nothing before has painted. The banner's gradient runs from
    // #2f5f98 at the top left to #4f8ed0 at the bottom right, and painting the window starts
    // no thread (Qt's threaded fill of a tall gradient would).
    void bannerPaintsOnThisThread()
    {
        test::TestEnv env;
        const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
        const qsizetype before = threads();
        TFRMLOGIN dlg;
        dlg.FormShow();
        const QImage shot = dlg.grab().toImage();
        QCOMPARE(threads(), before);
        const QRect banner(dlg.ilogin->mapTo(&dlg, QPoint(0, 0)), dlg.ilogin->size());
        QCOMPARE(banner.height(), 96);
        const auto near = [](QRgb got, QRgb want) {
            return qAbs(qRed(got) - qRed(want)) <= 2 && qAbs(qGreen(got) - qGreen(want)) <= 2 && qAbs(qBlue(got) - qBlue(want)) <= 2;
        };
        QVERIFY(near(shot.pixel(banner.topLeft()), qRgb(0x2f, 0x5f, 0x98)));
        QVERIFY(near(shot.pixel(banner.bottomRight()), qRgb(0x4f, 0x8e, 0xd0)));
        // Halfway along the diagonal, halfway between the two; the same colour along a line
        // across it, in another band (one gradient over the whole banner, not one a band).
        const QRgb mid = shot.pixel(banner.center());
        QVERIFY(near(mid, qRgb((0x2f + 0x4f) / 2, (0x5f + 0x8e) / 2, (0x98 + 0xd0) / 2)));
        QVERIFY(near(shot.pixel(banner.left() + banner.width() * 3 / 4, banner.top() + banner.height() / 4), mid));
    }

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
                    {MakePasswordHash("pw1"), MakePasswordHash("pw2")});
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

        // Blanks at the ends of the password do not count, as when it was set.
        QCOMPARE(attempt(dlg, "clerk", "p w1"), -1);

        // Blanks around the name are trimmed; letter case follows the database.
        env.messages.clear();
        QCOMPARE(attempt(dlg, "  CLERK ", " pw1 "), int(QDialog::Accepted));
        QVERIFY(env.messages.all.isEmpty());
        QVERIFY(LoginOK);
        QCOMPARE(SysParas.UserName, QStringLiteral("CLERK"));
        QCOMPARE(SysParas.IfAdmin, QStringLiteral("0"));
        // The settings record holds the stored form.
        QCOMPARE(SysParas.Password, LookupField("cq_user", "FPassword", "where FUserName='clerk'"));
        QVERIFY(IsStrongPasswordHash(SysParas.Password));
        QVERIFY(!SysParas.UserID.isEmpty());
        QCOMPARE(ReadIniValue(SettingsFile(), "DATA", "USERNAME", ""), QStringLiteral("CLERK"));
        QCOMPARE(DBFileName, env.dbFile());
        QVERIFY(ConnString.contains(env.dbFile()));

        // The next show offers the last name.
        TFRMLOGIN again;
        again.FormShow();
        QCOMPARE(again.edUser->text(), QStringLiteral("CLERK"));
    }

    // A digest of the older kind covers only the first half of a password: it signs in no
    // more, whether the text typed is right or right only in its first half, and the login
    // says what the owner does. Nothing is asked and nothing stored.
    void olderDigestNeverSignsIn()
    {
        test::TestEnv env;
        const QString digest = PasswordDigest("abcdef");
        Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('clerk', ?, 1, 0)", {digest});
        int asked = 0;
        SetModalRunner([&](QDialog *) -> int {
            ++asked;
            return QDialog::Rejected;
        });
        TFRMLOGIN dlg;
        dlg.FormShow();
        for (const char *typed : {"abcdef", "abcxyz"}) {
            QCOMPARE(attempt(dlg, "clerk", QString::fromUtf8(typed)), -1);
            QVERIFY(!LoginOK);
            QVERIFY2(env.messages.last().startsWith(QStringLiteral("用户【clerk】的密码是旧的加密方式保存的")),
                     qPrintable(env.messages.last()));
        }
        SetModalRunner({});
        QCOMPARE(asked, 0);
        QCOMPARE(LookupField("cq_user", "FPassword", "where FUserName='clerk'"), digest);
        QCOMPARE(ReadIniValue(SettingsFile(), "DATA", "USERNAME", "none"), QStringLiteral("none"));
        // A wrong name or password of a user of today's form says only that, and so does a
        // password the older digest does not hold: the name alone tells nothing.
        QCOMPARE(attempt(dlg, "admin", "abcdef"), -1);
        QCOMPARE(env.messages.last(), QStringLiteral(" 用户名或密码不正确！"));
        for (const char *typed : {"zzzzzz", "", "ab"}) {
            QCOMPARE(attempt(dlg, "clerk", QString::fromUtf8(typed)), -1);
            QCOMPARE(env.messages.last(), QStringLiteral(" 用户名或密码不正确！"));
        }
    }

    // An administrator brought over with the older digest of the empty password signs in with
    // the empty text and is asked for a new password at once, without the old one; any other
    // text is a wrong password. The new password signs in from then on.
    void olderEmptyDigestAsksNewPassword()
    {
        test::TestEnv env;
        Data().Exec("update cq_user set FPassword=? where FUserName='admin'", {PasswordDigest("")});
        QStringList notes;
        bool oldAsked = true;
        SetModalRunner([&](QDialog *d) -> int {
            auto *change = qobject_cast<TfrmModPWD *>(d);
            if (!change)
                return QDialog::Rejected;
            notes << change->lnote->text();
            oldAsked = !change->lnote->isHidden() && change->foldpw->isVisibleTo(change);
            change->edpw1->setText("新的 1");
            change->edpw2->setText("新的 1");
            change->btnYES->click();
            return change->result();
        });
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(attempt(dlg, "admin", "x"), -1);
        QCOMPARE(env.messages.last(), QStringLiteral(" 用户名或密码不正确！"));
        QVERIFY(notes.isEmpty());
        QCOMPARE(attempt(dlg, "admin", ""), int(QDialog::Accepted));
        SetModalRunner({});
        QVERIFY(LoginOK);
        QCOMPARE(notes, QStringList{QStringLiteral("您的登录密码是空的，请设置新的登录密码。")});
        QVERIFY(!oldAsked);
        QCOMPARE(env.messages.last(), QStringLiteral("密码修改成功，下次登录请使用新密码。"));
        QVERIFY(FindLoginUser("admin", "新的 1"));
        QVERIFY(!FindLoginUser("admin", ""));
        QCOMPARE(SysParas.Password, LookupField("cq_user", "FPassword", "where FUserName='admin'"));
    }

    // The administrator of a database brought over with a digest of the older kind sets a
    // password once through the command; later runs, and other users, are refused.
    void setPasswordCommand()
    {
        const QString exe = qEnvironmentVariable("NORIX_BINARY");
        if (exe.isEmpty())
            QSKIP("NORIX_BINARY not set");
        test::TestEnv env;
        const QString digest = PasswordDigest("abcdef");
        Data().Exec("update cq_user set FPassword=? where FUserName='admin'", {digest});
        Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('clerk', ?, 1, 0)", {digest});
        const auto run = [&](const QString &user, const QByteArray &input) {
            QProcess p;
            p.start(exe, {"--set-password", env.dbFile(), user});
            p.write(input);
            p.closeWriteChannel();
            p.waitForFinished(60000);
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QVERIFY(run("clerk", " 新密码 7\n") != 0);
        QVERIFY(run("nobody", "x\n") != 0);
        QCOMPARE(run("admin", " 新密码 7\n"), 0);
        QVERIFY(FindLoginUser("admin", "新密码 7"));
        QVERIFY(!FindLoginUser("admin", "abcdef"));
        QVERIFY(run("admin", "other\n") != 0); // once only
        QVERIFY(FindLoginUser("admin", "新密码 7"));
        QCOMPARE(LookupField("cq_user", "FPassword", "where FUserName='clerk'"), digest);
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

    // The message stands over the middle of the login, a window without a frame, and its
    // position is the program's own: a window manager would put it in a corner of the screen.
    void messageStandsOverTheLogin()
    {
        test::TestEnv env;
        const MessageSink recorded = CurrentMessageSink();
        InstallWidgetSeams();
        TFRMLOGIN dlg;
        dlg.FormShow();
        dlg.move(60, 40);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QRect at;
        bool placed = false;
        SetModalRunner([&](QDialog *box) -> int {
            at = box->geometry();
            placed = box->testAttribute(Qt::WA_Moved);
            return QDialog::Accepted;
        });
        attempt(dlg, "admin", "bad");
        SetModalRunner({});
        SetMessageSink(recorded);
        QVERIFY(placed);
        QVERIFY2((at.center() - dlg.frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("message at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
    }

    void quoteInNameIsHarmless()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(attempt(dlg, "admin' or '1'='1", ""), -1);
        QCOMPARE(env.messages.last(), QStringLiteral(" 用户名或密码不正确！"));
    }

    // Every database that cannot serve ends the login with the written text and, on the
    // next line, the file and the cause in plain words; the login never creates a file.
    void failedConnection_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        // (the command is the running program: norix is on no PATH)
        QTest::newRow("missing") << "missing"
                                 << "文件不存在。可以用命令 " + QCoreApplication::applicationFilePath() + " --create-database %1 创建账套数据库。";
        // The data folder a link to a share's mount point that is empty, or that is missing.
        const QString share = "%2 是指向 %3 的链接，但链接所指的%4：网络共享可能没有挂载。请先挂载共享，再启动本程序。";
        QTest::newRow("share not mounted") << "share-empty" << share;
        QTest::newRow("mount point missing") << "share-missing" << share;
        QTest::newRow("empty") << "empty" << "文件是空的，不是账套数据库。";
        QTest::newRow("not a database") << "text" << "文件不是数据库文件。";
        QTest::newRow("another program's database") << "foreign" << "这个文件不是本系统的账套数据库。";
        QTest::newRow("no read permission") << "unreadable" << "没有读取这个文件的权限。";
        QTest::newRow("locked past the wait") << "locked" << "数据库正被其他程序使用，请稍后再试。";
    }
    void failedConnection()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        test::TestEnv env(false);
        const QString db = env.folder() + "data/norix.db";
        if (kind == "empty" || kind == "text") {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == "text")
                f.write("this is not a database file at all");
        } else if (kind != "missing" && !kind.startsWith("share")) {
            QVERIFY(CreateDatabase(db));
            if (kind == "foreign") {
                QVERIFY(Data().Open(db));
                Data().Exec("drop table cq_user");
                Data().Close();
            }
        }
        const QByteArray before = [&] {
            QFile f(db);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Another program holds the file for writing, past the busy wait.
        const QString locker = QStringLiteral("locker");
        if (kind == "locked") {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", locker);
            other.setDatabaseName(db);
            QVERIFY(other.open());
            // (readers and a writer share the write-ahead log; only a lock held for good shuts them out)
            QVERIFY(QSqlQuery(other).exec("pragma locking_mode=exclusive"));
            QVERIFY(QSqlQuery(other).exec("begin exclusive"));
        }
        QVERIFY(test::WithoutRootRights::HandOver(env.folder()));
        // (made after the hand-over, which cannot follow a link to a missing folder)
        const QString mountPoint = env.folder() + "mnt";
        if (kind.startsWith("share")) {
            QVERIFY(QDir(env.folder() + "data").removeRecursively());
            if (kind == "share-empty")
                QVERIFY(QDir().mkpath(mountPoint));
            QVERIFY(QFile::link(mountPoint, env.folder() + "data"));
            cause = cause.arg(env.folder() + "data", mountPoint,
                              kind == "share-empty" ? QStringLiteral("文件夹是空的") : QStringLiteral("文件夹不存在"));
        }
        if (kind == "unreadable")
            QVERIFY(QFile::setPermissions(db, {}));

        TFRMLOGIN dlg;
        dlg.FormShow();
        int result = 0;
        {
            test::WithoutRootRights asUser;
            QVERIFY(asUser.ok());
            result = attempt(dlg, "admin", "");
        }
        if (kind == "locked") {
            QSqlQuery(QSqlDatabase::database(locker)).exec("rollback");
            QSqlDatabase::database(locker).close();
            QSqlDatabase::removeDatabase(locker);
        }
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(dlg.TerminateRequested());
        QVERIFY(dlg.ConnectionFailed()); // the program ends with a status that is not 0
        QVERIFY(!LoginOK);
        QCOMPARE(env.messages.last(), QStringLiteral("连接账套失败！ \n") + db + QStringLiteral("：") + (cause.contains("%1") ? cause.arg(db) : cause));
        QCOMPARE(env.messages.all.last().icon, int(MsgWarning));
        QCOMPARE(QFile::exists(db), kind != "missing" && !kind.startsWith("share"));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        QFile f(db);
        if (f.open(QIODevice::ReadOnly))
            QCOMPARE(f.readAll(), before);
    }

    // A database (or its folder) that cannot be written is said once at sign-in, naming the
    // file; a failed save then says why in plain words and logs the statement. What counts is
    // the real file and its folder, where SQLite writes: data/norix.db a link to a file in
    // share/, the folder or file that cannot be written is said as such, and a link into a
    // writable folder from a data/ that cannot be written says nothing, and saves go in; so
    // does a folder that cannot be written holding the log and its index, both writable.
    void readOnlyDatabase_data()
    {
        QTest::addColumn<QString>("layout"); // what cannot be written: a file or folder of data/ or share/
        QTest::addColumn<QString>("cause");  // "" for no words
        QTest::newRow("file") << "data/norix.db" << "数据库文件是只读的。";
        QTest::newRow("folder") << "data" << "数据库所在的文件夹不能写入。";
        QTest::newRow("folder holding the log and its index, writable") << "data with the log" << "";
        QTest::newRow("a link from a data/ that cannot be written into a writable folder") << "data link" << "";
        QTest::newRow("a link from a writable data/ into a folder that cannot be written")
            << "share link" << "链接所指的数据库文件所在的文件夹 {share} 不能写入。";
        QTest::newRow("a link to a file that cannot be written") << "share/norix.db link" << "链接所指的数据库文件 {share}/norix.db 是只读的。";
    }
    void readOnlyDatabase()
    {
        QFETCH(QString, layout);
        QFETCH(QString, cause);
        test::TestEnv env;
        Data().Close();
        const QString share = env.folder() + "share";
        if (layout.endsWith(" link")) {
            QVERIFY(QDir().mkpath(share));
            QVERIFY(QFile::rename(env.dbFile(), share + "/norix.db"));
            QVERIFY(QFile::link(share + "/norix.db", env.dbFile()));
            layout.chop(5);
        }
        const bool logLeft = layout.endsWith(" with the log");
        if (logLeft)
            layout.chop(13);
        cause.replace("{share}", share);
        QVERIFY(test::WithoutRootRights::HandOver(env.folder()));
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther;
        const QString target = env.folder() + layout;
        if (!logLeft)
            QVERIFY(QFile::setPermissions(target, readOnly));
        {
            test::WithoutRootRights asUser;
            QVERIFY(asUser.ok());
            if (logLeft) {
                // A copy ran while the folder could be written: its log and the log's index
                // stay beside the file, as SQLite cannot remove them at the close.
                QVERIFY(Data().Open(env.dbFile()));
                QVERIFY(QFile::setPermissions(target, readOnly));
                Data().Close();
                QVERIFY(QFile::exists(env.dbFile() + "-wal") && QFile::exists(env.dbFile() + "-shm"));
            }
            TFRMLOGIN dlg;
            dlg.FormShow();
            QCOMPARE(attempt(dlg, "admin", ""), int(QDialog::Accepted));
            if (cause.isEmpty()) {
                QCOMPARE(env.messages.texts(), QStringList());
                QVERIFY(RunReported([] { LogOperation("操作日志", "进入功能"); }));
                QCOMPARE(QueryFirstValue("select count(*) from piOperation where FFunction='进入功能'").toInt(), 1);
                Data().Close();
                return;
            }
            QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("账套数据库不能写入：") + env.dbFile() + "\n" + cause +
                                                       QStringLiteral("可以查看数据，但任何保存都会失败。")});
            QCOMPARE(env.messages.all.last().icon, int(MsgWarning));
            QVERIFY(!RunReported([] { LogOperation("操作日志", "进入功能"); }));
            QCOMPARE(env.messages.last(), QStringLiteral("数据库文件是只读的，无法保存。"));
            Data().Close();
        }
        QFile::setPermissions(target, readOnly | QFile::WriteOwner);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains("insert into piOperation") && logged.contains("attempt to write a readonly database"),
                 qPrintable(logged));
    }

    // A database that can be written signs in without a word.
    void writableDatabaseSaysNothing()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(attempt(dlg, "admin", ""), int(QDialog::Accepted));
        QVERIFY(env.messages.all.isEmpty());
        QCOMPARE(QDir(env.folder() + "data").entryList(QDir::Files | QDir::Hidden), (QStringList{"norix.db", "norix.db-shm", "norix.db-wal"}));
    }

    // The run script's first start: with the new database comes a setting.ini that offers
    // admin, the only user, at the login.
    void firstStartOffersAdmin()
    {
        const QString exe = qEnvironmentVariable("NORIX_BINARY");
        if (exe.isEmpty())
            QSKIP("NORIX_BINARY not set");
        test::TestEnv env(false);
        QProcess p;
        p.start("bash", {qEnvironmentVariable("NORIX_SOURCE_DIR") + "/scripts/prepare-data.sh", exe, env.folder()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        TFRMLOGIN dlg;
        dlg.FormShow();
        QCOMPARE(dlg.edUser->text(), QStringLiteral("admin"));
        QCOMPARE(attempt(dlg, dlg.edUser->text(), ""), int(QDialog::Accepted));
        // A second run keeps the user's own settings.
        WriteIniValue(SettingsFile(), "DATA", "USERNAME", "张三");
        QProcess again;
        again.start("bash", {qEnvironmentVariable("NORIX_SOURCE_DIR") + "/scripts/prepare-data.sh", exe, env.folder()});
        QVERIFY(again.waitForFinished(60000));
        QCOMPARE(again.exitCode(), 0);
        QCOMPARE(ReadIniValue(SettingsFile(), "DATA", "USERNAME", ""), QStringLiteral("张三"));
    }

    void closeButtonEnds()
    {
        test::TestEnv env;
        TFRMLOGIN dlg;
        dlg.FormShow();
        dlg.btnclose->click();
        QVERIFY(dlg.TerminateRequested());
        QVERIFY(!dlg.ConnectionFailed()); // 退出: the program ends with status 0
        QVERIFY(!LoginOK);
    }

    // The sockets and their lock files of these tests lie in a folder of their own, removed
    // after them: nothing is left in the system's temporary folder.
    void cleanupTestCase()
    {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QCOMPARE(QDir(QDir::tempPath()).entryList({"*" + pid + "*"}, QDir::AllEntries | QDir::Hidden | QDir::System), QStringList());
    }

    void singleInstance()
    {
        QTemporaryDir dir;
        const QString name = dir.path() + QStringLiteral("/norix-test-") + QString::number(QCoreApplication::applicationPid());
        QCOMPARE(TMultInst::AskRunningCopy(name, 500), TMultInst::NoRunningCopy);

        TMultInst running;
        QCOMPARE(running.Listen(name), TMultInst::Listening);
        QSignalSpy raised(&running, &TMultInst::raiseRequested);
        TMultInst::AskResult result = TMultInst::NoRunningCopy;
        std::thread second([&]() { result = TMultInst::AskRunningCopy(name, 60000); });
        QTRY_VERIFY_WITH_TIMEOUT(raised.count() == 1, 60000);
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
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), 60000);
        second.join();
        QCOMPARE(result, TMultInst::NoAnswer);
    }

    // A copy of an older build (Qt's local socket at the same name) and this one meet both
    // ways; the socket is this user's only and goes with the copy that made it.
    void copiesOfEitherBuildMeet()
    {
        QTemporaryDir dir;
        const QString name = dir.path() + QStringLiteral("/norix-meet-") + QString::number(QCoreApplication::applicationPid());
        const QString path = TMultInst::SocketPath(name);
        {
            QFile stale(path); // a dead copy's leftover
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        {
            TMultInst running;
            QCOMPARE(running.Listen(name), TMultInst::Listening);
            QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                     QFileDevice::Permissions());
            QSignalSpy raised(&running, &TMultInst::raiseRequested);
            QLocalSocket older;
            older.connectToServer(name);
            QVERIFY(older.waitForConnected(60000));
            older.write("2\n");
            QTRY_VERIFY_WITH_TIMEOUT(older.canReadLine(), 60000);
            QCOMPARE(older.readLine().trimmed(), QByteArray("1"));
            QCOMPARE(raised.count(), 1);
        }
        QVERIFY(!QFileInfo::exists(path));

        QLocalServer older;
        QVERIFY(older.listen(name));
        connect(&older, &QLocalServer::newConnection, &older, [&older] {
            QLocalSocket *s = older.nextPendingConnection();
            connect(s, &QLocalSocket::readyRead, s, [s] {
                if (s->canReadLine() && s->readLine().trimmed() == "2")
                    s->write("1\n");
            });
        });
        TMultInst::AskResult result = TMultInst::NoRunningCopy;
        std::thread second([&]() { result = TMultInst::AskRunningCopy(name, 60000); });
        QTRY_VERIFY_WITH_TIMEOUT(result != TMultInst::NoRunningCopy, 60000);
        second.join();
        QCOMPARE(result, TMultInst::Answered);
    }

    // Up to its login window the program loads neither Qt's network library nor the
    // spreadsheet libraries: they are opened when first used. Ended at the login, it still
    // clears its temporary folder.
    void startLoadsNoLibraryItDoesNotUseYet()
    {
        const QString exe = qEnvironmentVariable("NORIX_BINARY");
        if (exe.isEmpty())
            QSKIP("NORIX_BINARY not set");
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("tmp"));
        QFile left(home.path() + "/tmp/left.txt");
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORIX_HOME", home.path());
        env.insert("TMPDIR", home.path()); // a copy the user has open elsewhere is not met
        env.insert("NORIX_CLOSE_WHEN_SHOWN", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_DEBUG", "files"); // the loader names every library it opens
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QByteArray said = p.readAllStandardError();
        QVERIFY(said.contains("libQt6Widgets")); // the loader did speak
        for (const char *lib : {"libQt6Network", "libxlsxwriter", "libfreexl", "libzip", "norix-web"})
            QVERIFY2(!said.contains(lib), lib);
        QVERIFY(!left.exists());
    }

    // --help and an option the program does not take print the usage and end, before any
    // window or database; Qt's own options are still taken.
    void usageAndUnknownOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("help after a Qt option") << QStringList{"-platform", "offscreen", "--help"} << 0;
        QTest::newRow("unknown") << QStringList{"--bogus"} << 2;
        QTest::newRow("unknown after a Qt option") << QStringList{"-style", "fusion", "-x"} << 2;
        QTest::newRow("a word") << QStringList{"norix.db"} << 2;
        // Without a display the option is still said, before Qt would end the process.
        QTest::newRow("unknown, no display") << QStringList{"-nodisplay", "--bogus"} << 2;
        QTest::newRow("unknown after Qt's options, no display")
            << QStringList{"-nodisplay", "-style=fusion", "--reverse", "-qwindowtitle", "x y", "--bogus"} << 2;
        QTest::newRow("a word, no display") << QStringList{"-nodisplay", "norix.db"} << 2;
        // Qt takes a value after "=" only for -style, -stylesheet and -qmljsdebugger: any
        // other "-x=value" it leaves in the arguments, so it is nothing the program takes.
        for (const char *arg : {"-platform=offscreen", "--display=:0", "-session=s1", "-qwindowtitle=x", "-plugin=evdevmouse",
                                "-platformtheme=gtk3"})
            QTest::addRow("%s, no display", arg) << QStringList{"-nodisplay", "-stylesheet=a.qss", arg} << 2;
    }
    void usageAndUnknownOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const QString exe = qEnvironmentVariable("NORIX_BINARY");
        if (exe.isEmpty())
            QSKIP("NORIX_BINARY not set");
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORIX_HOME", home.path());
        if (args.value(0) == QLatin1String("-nodisplay")) { // (the row's mark, not an option)
            args.removeFirst();
            for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                env.remove(QString::fromLatin1(name));
        } else {
            env.insert("QT_QPA_PLATFORM", "offscreen");
        }
        p.setProcessEnvironment(env);
        p.start(exe, args);
        const bool ended = p.waitForFinished(30000);
        if (!ended) { // at its login
            p.kill();
            p.waitForFinished();
        }
        QVERIFY(ended);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        const QByteArray usage = code == 0 ? p.readAllStandardOutput() : p.readAllStandardError();
        for (const char *option : {"--create-database PATH", "--set-password PATH USER", "--help"})
            QVERIFY2(usage.contains(option), usage.constData());
        if (code != 0)
            QVERIFY2(usage.contains("unknown option: " + args.last().toUtf8()), usage.constData());
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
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
