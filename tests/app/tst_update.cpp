// Program update (在线升级) against an HTTP server on the loopback interface.
#include "MainFixture.h"
#include "ui/Shot.h"
#include "core/uniFunctionIni.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/UpdateComponent.h"
#include <QLineEdit>
#include <QPushButton>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace norix;

namespace {

// Serves the files it holds; any other path is 404. A path in `cut` announces its whole
// length but sends half and closes.
class HttpServer : public QObject {
public:
    // No port is given to listen(), so the system picks a free one and url() reads it back from
    // the server. Tests therefore need no agreed port number.
    HttpServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // The format supplies the slash before the path, so callers pass "update/update.inf" while the
    // keys of files, cut and requests begin with "/update/".
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path); }

    QMap<QString, QByteArray> files; // by path, "/update/..."
    QSet<QString> cut;
    // Decoded paths in order of arrival. A path is noted before the account and the file are
    // checked, so refused and unknown requests are listed too.
    QStringList requests;
    QByteArray account; // "name:password" the server asks for, when not empty
    std::function<void()> onFile; // runs while a file is served

private:
    void answer(QTcpSocket *s)
    {
        // A request may arrive in several pieces. They are gathered per socket, and nothing is
        // answered until the blank line that ends the header has come.
        pending[s] += s->readAll();
        if (!pending[s].contains("\r\n\r\n"))
            return;
        // The path is the second word of the request line: "GET /update/lib/new%20file.txt
        // HTTP/1.1" gives "/update/lib/new file.txt", the form used as key in files. A line
        // without a second word gives an empty path.
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(pending[s].split(' ').value(1)));
        const QByteArray request = pending.take(s);
        requests << path;
        if (!account.isEmpty() && !request.contains("Authorization: Basic " + account.toBase64())) {
            s->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"norix\"\r\n"
                     "Content-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (!files.contains(path)) {
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            // The hook runs after the path was added to requests and before any byte of the reply
            // is written, so a test can look at requests.last() and act while the client is still
            // waiting.
            if (onFile && !path.endsWith(".inf"))
                onFile();
            const QByteArray body = files[path];
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
            // The header above has already announced body.size(). For a cut kNewLib that is 70,000
            // bytes announced and 35,000 sent, so the client can tell that the transfer is
            // incomplete.
            s->write(cut.contains(path) ? body.left(body.size() / 2) : body);
        }
        // disconnectFromHost() first writes out what is still buffered, so the reply is not lost
        // by closing here.
        s->disconnectFromHost();
    }
    QTcpServer server;
    QMap<QTcpSocket *, QByteArray> pending;
};

// Lower-case hex digits, the form in which the information file lists the digests.
QByteArray sha(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// A file that cannot be opened yields "(missing)" rather than an empty array, so a comparison
// tells it from an empty file and the failure message shows it.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The folder must exist already; an existing file is overwritten. A failing QVERIFY marks the test
// as failed but returns only from this helper, so the caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Temporary or kept files an update may leave behind.
QStringList leftovers(const QString &folder)
{
    QStringList found;
    // Hidden files are included and subfolders entered, so a leftover beside lib/new file.txt is
    // found as well as one beside tool.txt.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(".part") || f.endsWith(".before-update"))
            found << f;
    }
    return found;
}

const QByteArray kOldTool = "old tool\n";
const QByteArray kNewTool = "new tool, version 2\n";
const QByteArray kNewLib = QByteArray("a new library ").repeated(5000);

// An update of tool.txt (replaced) and lib/new file.txt (new, in a new folder), dated 2013-06-01.
void serveUpdate(HttpServer &http, const QByteArray &libDigest)
{
    http.files["/update/update.inf"] = "# norix update\n"
                                       "norix-update 1\n"
                                       "date 2013-06-01\n"
                                       "file " + sha(kNewTool) + " tool.txt\n"
                                       "file " + libDigest + "  lib/new file.txt\n";
    http.files["/update/tool.txt"] = kNewTool;
    http.files["/update/lib/new file.txt"] = kNewLib;
}

// A signed-in main window whose update address is the server's.
struct UpdateFixture {
    // fx is built in the initialiser list, so the program folder exists when the body puts the old
    // tool.txt there. The execute permission is set for installs(), which checks that it survives
    // the replacement.
    explicit UpdateFixture(const QString &address)
        : fx("admin", "", [address] { test::SetParameter(QStringLiteral("inf文件的互联网路径"), address); })
    {
        writeFile(fx.env.folder() + "tool.txt", kOldTool);
        QFile::setPermissions(fx.env.folder() + "tool.txt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    test::MainFixture fx;
    QString folder() const { return fx.env.folder(); }
    // "(none)" comes back when no date was ever recorded, which is how the failure tests see that
    // nothing was written.
    QString iniDate() const { return ReadIniValue(SettingsFile(), "UPDATE", "DATE", "(none)"); }
};

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        LoginOK = false;
        // The recorded date is the day of the run, so the clock is fixed: 10 June 2013 must appear
        // as "06/10/2013".
        SetFixedNow(QDateTime(QDate(2013, 6, 10), QTime(9, 0)));
    }
    void cleanup() { SetFixedNow(QDateTime()); }

    // Announced after the installed date (05/08/2013 on a machine without setting.ini): the
    // user is asked, both files arrive, the replaced one keeps its permissions, and the
    // date of this run is recorded.
    void installs()
    {
        HttpServer http;
        serveUpdate(http, sha(kNewLib));
        UpdateFixture u(http.url("update/update.inf"));
        QVERIFY(u.fx.signedIn);
        QCOMPARE(SysParas.UPDATEDATE, QStringLiteral("05/08/2013"));
        // The hook is called from inside trigger() below, while a file is being served. The
        // progress window is checked for null before its picture is taken.
        http.onFile = [&] {
            if (QDialog *w = u.fx.main->Updater ? u.fx.main->Updater->ProgressWindow() : nullptr)
                test::SaveShot(w, "update_progress");
        };
        // Two messages appear but only the first is a question, so one answer is enough.
        u.fx.env.messages.answers = {true};
        u.fx.main->NUPDATE->trigger();

        QCOMPARE(u.fx.env.messages.texts(), (QStringList{"发现新版本（2013-06-01），共 2 个文件需要下载。\n是否现在升级？",
                                                         "升级完成，重新启动本程序后生效。"}));
        QCOMPARE(readAll(u.folder() + "tool.txt"), kNewTool);
        QCOMPARE(readAll(u.folder() + "lib/new file.txt"), kNewLib);
        QVERIFY(QFile::permissions(u.folder() + "tool.txt") & QFile::ExeOwner);
        // This is the day of the run, not the 2013-06-01 announced by the server.
        QCOMPARE(u.iniDate(), QStringLiteral("06/10/2013"));
        QCOMPARE(SysParas.UPDATEDATE, QStringLiteral("06/10/2013"));
        QCOMPARE(leftovers(u.folder()), QStringList());
        QVERIFY(!u.fx.main->Updater->ProgressWindow());

        // The next check compares with the recorded date: nothing new.
        u.fx.env.messages.clear();
        // The server still announces 2013-06-01, which lies before the recorded 06/10/2013, so no
        // question is asked and no answer is needed.
        u.fx.main->NUPDATE->trigger();
        QCOMPARE(u.fx.env.messages.texts(), QStringList{"没有可用的更新，当前已是最新版本。"});
    }

    // A download that fails on the second file replaces nothing, not even the first file,
    // and records no date.
    void failedDownloadReplacesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        const QString unchanged = "\n升级未完成，程序文件没有改动。";
        QTest::newRow("wrong checksum") << "checksum" << "文件 lib/new file.txt 的 SHA-256 校验值与升级信息文件不符。" + unchanged << int(MsgError);
        QTest::newRow("missing on the server") << "missing" << "升级服务器上缺少文件：lib/new file.txt" + unchanged << int(MsgError);
        QTest::newRow("connection cut") << "cut" << "与升级服务器的连接中断。" + unchanged << int(MsgError);
        // The second file cannot take its place: the first one, already moved, is put back.
        QTest::newRow("target is a folder") << "folder" << "无法替换文件：%1lib/new file.txt" + unchanged << int(MsgError);
        QTest::newRow("cancelled by the user") << "cancel" << "升级已取消，程序文件没有改动。" << int(MsgInfo);
    }
    void failedDownloadReplacesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(int, icon);
        HttpServer http;
        // For "checksum" the digest belongs to other bytes, so the file arrives whole and fails
        // only when it is compared.
        serveUpdate(http, sha(fault == "checksum" ? QByteArray("something else") : kNewLib));
        if (fault == "missing")
            http.files.remove("/update/lib/new file.txt");
        if (fault == "cut")
            http.cut.insert("/update/lib/new file.txt");
        UpdateFixture u(http.url("update/update.inf"));
        if (fault == "cancel")
            http.onFile = [&] {
                // tool.txt is requested first, so waiting for the second path means the user
                // cancels with one file already fetched.
                if (http.requests.last() == "/update/lib/new file.txt")
                    u.fx.main->Updater->ProgressWindow()->findChild<QPushButton *>("btnCancel")->click();
            };
        if (fault == "folder") {
            // A folder with a file in it occupies the target path. Both downloads succeed and only
            // the replacing step fails.
            QVERIFY(QDir().mkpath(u.folder() + "lib/new file.txt"));
            writeFile(u.folder() + "lib/new file.txt/inside.txt", "stays");
        }
        u.fx.env.messages.answers = {true};
        u.fx.main->NUPDATE->trigger();

        QCOMPARE(u.fx.env.messages.all.size(), 2);
        // The "folder" row names the full target path, known only now that the fixture has its
        // folder. The other rows contain no %1 and stay as they are.
        QCOMPARE(u.fx.env.messages.last(), QString(message).replace("%1", u.folder()));
        QCOMPARE(u.fx.env.messages.all.last().icon, icon);
        // Shows that the download had begun; otherwise an unchanged tool.txt would prove nothing.
        QVERIFY(http.requests.contains("/update/tool.txt"));
        QCOMPARE(readAll(u.folder() + "tool.txt"), kOldTool);
        if (fault == "folder")
            QCOMPARE(readAll(u.folder() + "lib/new file.txt/inside.txt"), QByteArray("stays"));
        else
            QVERIFY(!QFileInfo::exists(u.folder() + "lib"));
        QCOMPARE(leftovers(u.folder()), QStringList());
        QCOMPARE(u.iniDate(), QStringLiteral("(none)"));
        QCOMPARE(SysParas.UPDATEDATE, QStringLiteral("05/08/2013"));
    }

    // A server that asks for a password: the name and password the user gives go to it; a
    // user who cancels gets the server's refusal.
    void passwordRequest_data()
    {
        QTest::addColumn<bool>("give");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("given") << true << QStringList{"发现新版本（2013-06-01），共 2 个文件需要下载。\n是否现在升级？"};
        QTest::newRow("cancelled") << false << QStringList{"升级服务器拒绝了用户名或密码。"};
    }
    void passwordRequest()
    {
        QFETCH(bool, give);
        QFETCH(QStringList, messages);
        HttpServer http;
        serveUpdate(http, sha(kNewLib));
        http.account = "upd:secret";
        UpdateFixture u(http.url("update/update.inf"));
        QStringList asked;
        // The runner stands in for the user at the dialog. It fills both fields even when it then
        // rejects, so the "cancelled" row shows that typed text is not sent. It refers to local
        // variables and must be cleared before they go out of scope.
        SetModalRunner([&](QDialog *d) {
            asked << d->objectName();
            d->findChild<QLineEdit *>("edUser")->setText("upd");
            d->findChild<QLineEdit *>("edPassword")->setText("secret");
            test::SaveShot(d, "update_password");
            return give ? QDialog::Accepted : QDialog::Rejected;
        });
        u.fx.main->NUPDATE->trigger();
        SetModalRunner({});
        // Exactly one dialog: the name and password are not asked for again.
        QCOMPARE(asked, QStringList{"frmUpdatePassword"});
        QCOMPARE(u.fx.env.messages.texts(), messages);
    }

    // Outcomes before any file is fetched: the message, and only the information file asked for.
    void nothingDownloaded_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("not newer") << "same date" << QStringList{"没有可用的更新，当前已是最新版本。"};
        QTest::newRow("user says no") << "no" << QStringList{"发现新版本（2013-06-01），共 2 个文件需要下载。\n是否现在升级？"};
        QTest::newRow("no information file") << "no info" << QStringList{"升级服务器上没有升级信息文件：%1"};
        QTest::newRow("path outside the folder") << "escape"
                                                 << QStringList{"升级信息文件有误（第4行）：文件路径“../escape.txt”不在程序文件夹内"};
        QTest::newRow("not an information file") << "html" << QStringList{"升级信息文件有误（第1行）：第一行应为“norix-update 1”"};
        QTest::newRow("server unreachable") << "unreachable" << QStringList{"无法连接升级服务器：127.0.0.1"};
    }
    void nothingDownloaded()
    {
        QFETCH(QString, case_);
        QFETCH(QStringList, messages);
        HttpServer http;
        serveUpdate(http, sha(kNewLib));
        QString address = http.url("update/update.inf");
        // A reference into the map, edited in place. The "no info" row removes the entry, after
        // which the reference must not be used; no other branch runs for that row.
        QByteArray &info = http.files["/update/update.inf"];
        // 2013-05-08 equals the installed 05/08/2013, so an equal date counts as not newer.
        if (case_ == "same date")
            info.replace("2013-06-01", "2013-05-08");
        if (case_ == "no info")
            http.files.remove("/update/update.inf");
        // The leading space limits the replacement to the tool.txt entry.
        if (case_ == "escape")
            info.replace(" tool.txt", " ../escape.txt");
        if (case_ == "html")
            info = "<html>not found</html>";
        if (case_ == "unreachable") {
            // Listening briefly yields a port that was free. The server closes at the end of this
            // block, so nothing listens there when the program connects.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1/update.inf").arg(closed.serverPort());
        }
        UpdateFixture u(address);
        u.fx.env.messages.answers = {false};
        u.fx.main->NUPDATE->trigger();

        for (QString &m : messages)
            m.replace("%1", address);
        QCOMPARE(u.fx.env.messages.texts(), messages);
        // The unreachable address belongs to another port, so this server must have seen no
        // request at all.
        QCOMPARE(http.requests, case_ == "unreachable" ? QStringList() : QStringList{"/update/update.inf"});
        QCOMPARE(readAll(u.folder() + "tool.txt"), kOldTool);
        QCOMPARE(u.iniDate(), QStringLiteral("(none)"));
    }
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
