// The database's journal on one computer: the write-ahead log on its disk, the mark that
// decides it, a restore's journal and mark, what a commit that failed halfway leaves behind;
// and the SQLite library under every connection.
#include "JournalCopies.h"
#include "TestEnv.h"
#include "Helper.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/ProgramLog.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace norix;
using namespace norix::test;

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        qunsetenv("NORIX_FILE_SYSTEM");
        qunsetenv("NORIX_SQLITE_SOURCE_ID");
    }

    // The mode follows the file system of the data folder, and the program's log says which
    // and why.
    void modeFollowsTheFileSystem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("synchronous");
        QTest::addColumn<QString>("said");
        QTest::newRow("local disk") << "local" << "wal" << 2 << ""; // as always, nothing said
        QTest::newRow("NFS") << "NFS" << "delete" << 3 << "回滚日志 DELETE（数据库文件在网络文件系统 NFS 上）";
        QTest::newRow("sshfs") << "FUSE" << "delete" << 3 << "回滚日志 DELETE（数据库文件在网络文件系统 FUSE 上）";
    }
    void modeFollowsTheFileSystem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(int, synchronous);
        QFETCH(QString, said);
        test::TestEnv env;
        qputenv("NORIX_FILE_SYSTEM", kind.toUtf8());
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), mode);
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), synchronous);
        LogOperation("测试", "保存", "one");
        QCOMPARE(QFile::exists(env.dbFile() + "-wal"), mode == "wal");
        QFile log(ProgramLogFile());
        log.open(QIODevice::ReadOnly); // none at all for the local disk
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(said.isEmpty() ? !logged.contains("数据库日志方式") : logged.contains(said), qPrintable(logged));
        Data().Close();
    }

    // The test's own disk is proven local; a file (or a folder for a file to be made) whose
    // statfs fails, or answers a kind the program does not know, is not.
    void fileSystemKinds_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("own disk") << "" << "";
        QTest::newRow("NFS") << "6969" << "网络文件系统 NFS";
        QTest::newRow("unknown kind") << "12345678" << "未知的文件系统（0x12345678）";
        QTest::newRow("statfs fails") << "fail" << "不能查明的文件系统（statfs：";
    }
    void fileSystemKinds()
    {
        QFETCH(QString, answer);
        QFETCH(QString, said);
        test::TestEnv env;
        if (!answer.isEmpty())
            qputenv("NORIX_STATFS_AS", QByteArray::number(kindOf(env.folder()), 16) + "=" + answer.toLatin1());
        for (const QString &file : {env.dbFile(), env.folder() + "data/to-be-made.db"}) {
            const QString got = NotLocalFileSystemOf(file);
            QVERIFY2(said.isEmpty() ? got.isEmpty() : got.startsWith(said), qPrintable(got));
        }
        qunsetenv("NORIX_STATFS_AS");
    }

    // A backup (数据备份, which records the rollback journal) put in place as the database on
    // this computer's disk: the database goes on the log at its first open, unless it was
    // once opened through a share (the backup carries the mark).
    void backupPutInPlace_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::addColumn<QString>("mode");
        QTest::newRow("never shared") << false << "wal";
        QTest::newRow("once shared") << true << "delete";
    }
    void backupPutInPlace()
    {
        QFETCH(bool, shared);
        QFETCH(QString, mode);
        test::TestEnv env;
        if (shared)
            QVERIFY(openAs("NFS", env.dbFile()));
        QVERIFY(openAs("local", env.dbFile()));
        LogOperation("测试", "保存", "backed up");
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        QCOMPARE(headerOf(backup).journal, QStringLiteral("delete"));
        QVERIFY(QFile::remove(env.dbFile()));
        QVERIFY(QFile::copy(backup, env.dbFile()));
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), mode);
        LogOperation("测试", "保存", "put in place");
        QCOMPARE(count("backed up") + count("put in place"), 2);
        QCOMPARE(QFile::exists(env.dbFile() + "-wal"), mode == "wal");
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).journal, mode);
    }

    // The database is one file under one name: one with a second name (a hard link) or one
    // mounted on its own (a bind mount) would let copies opening it by two names work on logs
    // of their own, each blind to the other's saves. Every copy opening it, by either name, is
    // refused and told why; once the file has one name again it opens as always. Every save
    // said saved is stored.
    void oneFileUnderOneName_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("hard link") << "link";
        QTest::newRow("mounted on its own, from another file system") << "mount other";
        QTest::newRow("mounted on its own, from the same file system") << "mount same";
    }
    void oneFileUnderOneName()
    {
        QFETCH(QString, second);
        test::TestEnv env;
        Data().Close();
        // the server's folder: beside the data folder, or on another file system (memory)
        QTemporaryDir memory(QStringLiteral("/dev/shm/norix-server-XXXXXX"));
        const QString folder = second == "mount other" ? memory.path() + "/server/" : env.folder() + "server/";
        if (second == "mount other" && (!memory.isValid() || kindOf(memory.path()) == kindOf(env.folder())))
            QSKIP("no folder on another file system");
        if (second == "mount same") { // told by the kernel only
            struct statx root {};
            if (::statx(AT_FDCWD, "/", 0, STATX_BASIC_STATS, &root) != 0 || !(root.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
                QSKIP("the kernel does not tell a mount's root");
        }
        QVERIFY(QDir().mkpath(folder));
        const QString server = folder + "norix.db", other = env.dbFile();
        QVERIFY(QFile::copy(env.dbFile(), server));
        QVERIFY(QFile::remove(env.dbFile()));
        bool bound = false;
        const auto unbind = qScopeGuard([&] {
            if (bound)
                ::umount2(QFile::encodeName(other).constData(), MNT_DETACH);
        });
        if (second == "link") {
            QCOMPARE(::link(QFile::encodeName(server).constData(), QFile::encodeName(other).constData()), 0);
        } else {
            QFile(other).open(QIODevice::WriteOnly);
            if (!bindMount(server, other))
                QSKIP("this test may not mount (no mount namespace of its own)");
            bound = true;
        }
        const QString said = second == "link" ? QStringLiteral("ERR 数据库文件另有 1 个名字（硬链接）。")
                                              : QStringLiteral("ERR 数据库文件是单独挂载到这里的（例如 mount --bind）。");
        QHash<QString, int> saidSaved;
        QStringList opened;
        std::vector<std::unique_ptr<QProcess>> copies;
        for (const QString &file : {server, other}) {
            copies.push_back(test::StartHelper({"mode", file, "name=" + QFileInfo(file).dir().dirName()}));
            opened << nextLine(*copies.back());
        }
        for (int i = 0; i < 2; ++i)
            for (size_t c = 0; c < copies.size(); ++c) {
                if (opened[int(c)].startsWith("ERR "))
                    continue;
                copies[c]->write("\n");
                saidSaved[c == 0 ? "server" : "data"] += nextLine(*copies[c]) == "saved";
            }
        for (auto &p : copies) {
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(30000));
        }
        if (bound)
            QCOMPARE(::umount2(QFile::encodeName(other).constData(), MNT_DETACH), 0);
        bound = false;
        QVERIFY(QFile::remove(other));
        QVERIFY(openAs("local", server));
        const int stored = count("server") + count("data");
        qInfo("%s: copies %s / %s; saves said saved %d, stored %d", qPrintable(second), qPrintable(opened[0].left(20)),
              qPrintable(opened[1].left(20)), saidSaved.value("server") + saidSaved.value("data"), stored);
        QCOMPARE(stored, saidSaved.value("server") + saidSaved.value("data"));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        for (int i = second == "link" ? 0 : 1; i < 2; ++i)
            QVERIFY2(opened[i].startsWith(said) && opened[i].contains("然后再打开"), qPrintable(opened[i]));
        if (second != "link") // the file under its own name, in its own folder, is as always
            QCOMPARE(opened[0], QStringLiteral("wal"));
        // one name again: as always
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        Data().Close();
    }

    // The settings follow the journal the database is on when they are set, read again after
    // the choice: another program took it to the log meanwhile (and holds it there).
    void settingsFollowAJournalChangedMeanwhile()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "delete", 0); // stays on the rollback journal here
        static sqlite3 *other;
        static QByteArray path;
        other = nullptr;
        path = QFile::encodeName(env.dbFile());
        JournalMomentHook = [](const char *moment) {
            if (qstrcmp(moment, "settings") != 0 || other)
                return;
            sqlite3_open(path.constData(), &other);
            sqlite3_exec(other, "pragma journal_mode=wal; select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        };
        const auto done = qScopeGuard([] {
            JournalMomentHook = nullptr;
            sqlite3_close(other);
        });
        QVERIFY(openAs("local", env.dbFile()));
        QVERIFY(other);
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), 2); // FULL
        LogOperation("测试", "保存", "on the log");
        QCOMPARE(count("on the log"), 1);
    }

    // A database on the log whose log cannot be made (its name a link into a folder that is
    // not there): the program's own connection, which saves, does not open it as a frozen file
    // in a folder that can be written, it says why; a reader may, as no log is there to miss.
    void frozenOpenOnlyForAReaderOrAFolderThatCannotBeWritten()
    {
        test::TestEnv env;
        Data().Close(); // on the log, the log and its index gone with the last connection
        QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
        QVERIFY(QFile::link(env.folder() + "missing/log", env.dbFile() + "-wal"));
        QString why;
        qputenv("NORIX_FILE_SYSTEM", "local");
        QVERIFY(!Data().Open(env.dbFile(), &why));
        QCOMPARE(why, QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。"));
        ReadOnlyConnection reader(env.dbFile());
        QVERIFY2(reader.Open(&why), qPrintable(why));
        QSqlQuery q(reader.Db());
        QVERIFY(q.exec("select count(*) from cq_user") && q.next());
    }

    // The database reached through a link, on the log with no log left: whether it opens as a
    // frozen file (read only) is asked of the folder beside the real file, where the log and its
    // index would lie, not of the link's. The real file's folder cannot be written: it opens,
    // reads and cannot be written. The link's folder cannot be written but the real file's can
    // (its log a link into a folder that is not there): refused, saying why.
    void frozenOpenAskedOfTheRealFilesFolder_data()
    {
        QTest::addColumn<bool>("realFolderWritable");
        QTest::newRow("the real file's folder cannot be written") << false;
        QTest::newRow("the link's folder cannot be written") << true;
    }
    void frozenOpenAskedOfTheRealFilesFolder()
    {
        QFETCH(bool, realFolderWritable);
        test::TestEnv env;
        Data().Close(); // on the log, the log and its index gone with the last connection
        const QString real = env.folder() + "server/norix.db";
        QVERIFY(QDir().mkpath(env.folder() + "server"));
        QVERIFY(QFile::rename(env.dbFile(), real));
        QVERIFY(test::WithoutRootRights::HandOver(env.folder()));
        QVERIFY(QFile::link(real, env.dbFile()));
        if (realFolderWritable)
            QVERIFY(QFile::link(env.folder() + "missing/log", real + "-wal"));
        const QString shut = env.folder() + (realFolderWritable ? "data" : "server");
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(shut, readOnly));
        const auto reopen = qScopeGuard([&] { QFile::setPermissions(shut, readOnly | QFile::WriteOwner); });
        qputenv("NORIX_FILE_SYSTEM", "local");
        QString why;
        bool opened = false, readOnlyOpen = false;
        QString users;
        {
            test::WithoutRootRights asUser;
            QVERIFY(asUser.ok());
            opened = Data().Open(env.dbFile(), &why);
            if (opened) {
                readOnlyOpen = Data().IsReadOnly();
                users = QueryFirstValue("select count(*) from cq_user");
            }
            Data().Close();
        }
        if (realFolderWritable) {
            QVERIFY(!opened);
            QCOMPARE(why, QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。"));
        } else {
            QVERIFY2(opened, qPrintable(why));
            QVERIFY(readOnlyOpen);
            QVERIFY(users.toInt() > 0);
        }
    }

    // A database without the mark that another copy holds in a save past the wait when it is
    // opened here: it opens on the rollback journal this time, says so, and goes on the log
    // at the next open.
    void logTakenAtTheNextOpenWhenHeld()
    {
        test::TestEnv env;
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        QVERIFY(QFile::remove(env.dbFile()));
        QVERIFY(QFile::copy(backup, env.dbFile()));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(env.dbFile().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "begin immediate; insert into piOperation (FMemo) values ('held')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("数据库日志方式 回滚日志 DELETE（不能改用预写日志，这次使用回滚日志）"));
        QCOMPARE(count("held"), 1);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
    }

    // A file recorded on the log (a raw copy of a database on this computer's disk) restored
    // onto a database on the rollback journal once shared, of this version or an older one:
    // the database stays on the rollback journal with its mark, and another copy through the
    // share goes on working with it. Through the share such a file is not read at all.
    void restoreKeepsTheRollbackJournal_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("older");
        for (const char *fileSystem : {"NFS", "local"})
            for (bool older : {false, true})
                QTest::addRow("%s%s", fileSystem, older ? ", older backup" : "") << QString::fromLatin1(fileSystem) << older;
    }
    void restoreKeepsTheRollbackJournal()
    {
        QFETCH(QString, fileSystem);
        QFETCH(bool, older);
        test::TestEnv env;
        LogOperation("测试", "保存", "in the backup");
        Data().Close();
        const QString raw = env.folder() + "raw.db";
        QVERIFY(QFile::copy(env.dbFile(), raw));
        if (older) {
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(raw.toUtf8().constData(), &h), SQLITE_OK);
            QCOMPARE(sqlite3_exec(h, "pragma user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        }
        QCOMPARE(headerOf(raw).journal, QStringLiteral("wal"));
        QVERIFY(openAs("NFS", env.dbFile()));
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        LogOperation("测试", "保存", "after the backup");
        QString why;
        if (fileSystem == "NFS") {
            // Read through the share, a file on the log is refused (a copy on the log may be
            // writing it), and the database stays as it was.
            QVERIFY(!RestoreDatabaseFrom(raw, &why));
            QVERIFY2(why.contains("通过网络共享打开的程序不能读取它"), qPrintable(why));
            QCOMPARE(count("after the backup"), 1);
            QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
            return;
        }
        QVERIFY2(RestoreDatabaseFrom(raw, &why), qPrintable(why));
        QCOMPARE(count("in the backup"), 1);
        QCOMPARE(count("after the backup"), 0);
        LogOperation("测试", "保存", "restored");
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
        auto other = test::StartHelper({"mode", env.dbFile()});
        QVERIFY(test::WaitForLine(*other, "delete"));
        other->write("\n");
        QVERIFY(test::WaitForLine(*other, "saved"));
        other->closeWriteChannel();
        QVERIFY(other->waitForFinished(30000));
        QCOMPARE(count("network"), 1);
        QCOMPARE(count("restored"), 1);
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        Data().Close();
        const Header header = headerOf(env.dbFile());
        QCOMPARE(header.journal, QStringLiteral("delete"));
        QCOMPARE(header.applicationId, kSharedDatabaseMark);
    }

    // On this computer's disk the mark decides: a database made here goes on the log; one
    // marked by a copy through a share, or one without a mark (an earlier version's, maybe
    // shared by copies on other computers that know nothing of marks), keeps the rollback
    // journal, and leaves the log when it is on it and nobody holds it. A database found on
    // the log without a mark was taken there on this computer: it stays and is marked so.
    void localOpenFollowsTheMark_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("markAfter");
        QTest::newRow("made here, on the rollback journal") << kLocalDatabaseMark << "delete" << "wal" << kLocalDatabaseMark;
        QTest::newRow("shared") << kSharedDatabaseMark << "delete" << "delete" << kSharedDatabaseMark;
        QTest::newRow("shared, on the log") << kSharedDatabaseMark << "wal" << "delete" << kSharedDatabaseMark;
        QTest::newRow("no mark") << 0 << "delete" << "delete" << 0;
        QTest::newRow("no mark, on the log") << 0 << "wal" << "wal" << kLocalDatabaseMark;
    }
    void localOpenFollowsTheMark()
    {
        QFETCH(int, mark);
        QFETCH(QString, journal);
        QFETCH(QString, mode);
        QFETCH(int, markAfter);
        test::TestEnv env;
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).applicationId, kLocalDatabaseMark); // a new database
        setHeader(env.dbFile(), journal.toLatin1().constData(), mark);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), mode);
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).journal, mode);
        QCOMPARE(headerOf(env.dbFile()).applicationId, markAfter);
    }

    // A database shared by copies of an earlier version, one of them still working on
    // another computer (its own index of the log, were the database on it), opened by this
    // version on the computer that holds the folder: it stays on the rollback journal and
    // every save of both is there.
    void earlierVersionOnAnotherComputerLosesNothing()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "delete", 0);
        auto earlier = test::StartHelper({"earlier", env.dbFile()});
        QCOMPARE(nextLine(*earlier), QStringLiteral("open"));
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        for (int i = 0; i < 30; ++i) {
            earlier->write("\n");
            QCOMPARE(nextLine(*earlier), QStringLiteral("saved"));
            LogOperation("测试", "保存", "local");
        }
        earlier->closeWriteChannel();
        QVERIFY(earlier->waitForFinished(30000));
        Data().Close();
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("earlier"), 30);
        QCOMPARE(count("local"), 30);
    }

    // A database marked by a copy through the share, found on the log here while another copy
    // of this computer runs on it: SQLite keeps it on the log (it answers "wal" to leaving it),
    // and the copy works on the log this time, with the log's settings, saying why.
    void sharedDatabaseHeldOnTheLogHere()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "wal", kSharedDatabaseMark);
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), 2); // FULL
        LogOperation("测试", "保存", "held");
        QCOMPARE(count("held"), 1);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains("数据库日志方式 预写日志 WAL（数据库曾通过网络共享打开，另有程序以预写日志方式打开了它，这次使用预写日志）"));
    }

    // A restore keeps the database's own mark, whichever the backup carries: a database made
    // here stays on the log after the restore of a shared database's backup, and a shared one
    // stays marked and on the rollback journal after that of a local one's.
    void restoreKeepsTheDatabasesMark_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("backupMark");
        QTest::addColumn<QString>("journal");
        QTest::newRow("made here, a shared backup") << kLocalDatabaseMark << kSharedDatabaseMark << "wal";
        QTest::newRow("shared, a local backup") << kSharedDatabaseMark << kLocalDatabaseMark << "delete";
    }
    void restoreKeepsTheDatabasesMark()
    {
        QFETCH(int, mark);
        QFETCH(int, backupMark);
        QFETCH(QString, journal);
        test::TestEnv env;
        LogOperation("测试", "保存", "in the backup");
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        setHeader(backup, "delete", backupMark);
        setHeader(env.dbFile(), journal.toLatin1().constData(), mark);
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), journal);
        QVERIFY2(RestoreDatabaseFrom(backup, &why), qPrintable(why));
        QCOMPARE(count("in the backup"), 1);
        QCOMPARE(QueryFirstValue("pragma journal_mode"), journal);
        Data().Close();
        QCOMPARE(headerOf(env.dbFile()).applicationId, mark);
        QCOMPARE(headerOf(env.dbFile()).journal, journal);
    }

    // A restore whose commit fails at its last sync (the log's, or the folder's after the
    // journal went, through a share) may be in place: it says nobody can tell and asks for a
    // restart; after the crash the database holds either the one or the other, whole.
    void restoreWithAnUncertainEnd_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("older");
        QTest::newRow("log sync") << "local" << "log" << false;
        QTest::newRow("log sync, older backup") << "local" << "log" << true;
        QTest::newRow("folder sync, share") << "NFS" << "folder" << false;
        QTest::newRow("folder sync, share, older backup") << "NFS" << "folder" << true;
    }
    void restoreWithAnUncertainEnd()
    {
        QFETCH(QString, fileSystem);
        QFETCH(QString, kind);
        QFETCH(bool, older);
        test::TestEnv env;
        LogOperation("测试", "保存", "in the backup");
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        if (older) { // an earlier version's backup: no mark, an older schema
            setHeader(backup, "delete", 0);
            sqlite3 *h = nullptr;
            QCOMPARE(sqlite3_open(backup.toUtf8().constData(), &h), SQLITE_OK);
            QCOMPARE(sqlite3_exec(h, "pragma user_version=0", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        }
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        LogOperation("测试", "保存", "after the backup");
        Data().Close();
        QCOMPARE(runHelper({"restore", env.dbFile(), kind, backup}), QStringLiteral("unknown"));
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("in the backup"), 1);
        QVERIFY(count("after the backup") <= 1);
        LogOperation("测试", "保存", "next");
        QCOMPARE(count("next"), 1);
    }

    // A connection, the data module's or a read-only one, opens only when Qt's driver runs on
    // the SQLite library the program links, whose functions get the driver's handle.
    void anotherSqliteLibraryIsRefused()
    {
        test::TestEnv env;
        Data().Close();
        qputenv("NORIX_SQLITE_SOURCE_ID", "2000-01-01 00:00:00 another library");
        const QString said = QStringLiteral("Qt 的 SQLite 驱动使用的 SQLite 库与本程序使用的不是同一个，两个库不能共用一个数据库连接，"
                                            "程序不能运行。请安装使用系统 SQLite 库的 Qt SQLite 驱动。");
        QString why;
        QVERIFY(!Data().Open(env.dbFile(), &why));
        QCOMPARE(why, said);
        QVERIFY(!Data().IsOpen());
        ReadOnlyConnection reader(env.dbFile());
        why.clear();
        QVERIFY(!reader.Open(&why));
        QCOMPARE(why, said);
        qunsetenv("NORIX_SQLITE_SOURCE_ID");
        QVERIFY(Data().Open(env.dbFile()));
    }

    // Two copies saving at once on the rollback journal: every save of both is there.
    void savesOfTwoCopiesOnTheRollbackJournal()
    {
        test::TestEnv env;
        qputenv("NORIX_FILE_SYSTEM", "CIFS");
        QVERIFY(Data().Open(env.dbFile()));
        const QString go = env.folder() + "go";
        std::vector<std::unique_ptr<QProcess>> others;
        for (int i = 0; i < 2; ++i)
            others.push_back(test::StartHelper({"save", env.dbFile(), "60", go}));
        QFile(go).open(QIODevice::WriteOnly);
        for (auto &p : others) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            QCOMPARE(QString::fromUtf8(p->readAllStandardOutput()), QString());
        }
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FModule='saves'").toInt(), 120);
        QCOMPARE(QueryFirstValue("select count(distinct FMemo) from piOperation where FModule='saves'").toInt(), 2);
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
    }

    // A commit that fails after writing part of itself says what the database holds, and
    // still holds after a crash: the log's sync failed (the frames are in the log, never
    // synced), or the folder's sync failed after the rollback journal was removed (the rows
    // are in the file). Either way the copy saves on afterwards.
    // A save, or a clearing (whose commit runs aside), on a disk that fails one sync or
    // stays full from the log's sync on: what was said holds after the crash (a restart is
    // asked for only where nobody can tell).
    void failedCommitSaysWhatIsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("said");
        for (const char *work : {"save", "clear"}) {
            QTest::addRow("%s, log sync", work) << "log" << work << "local" << false << "failed open";
            // Another copy has the log open (its close would not drop the frames), and ends
            // in a crash too.
            QTest::addRow("%s, log sync, another copy", work) << "log" << work << "local" << true << "failed open";
            QTest::addRow("%s, folder sync", work) << "folder" << work << "NFS" << false << "saved open";
            // The log's index cannot be made again: the copy cannot open the database again
            // to look, and the frames stay in the log (kept by the next open).
            QTest::addRow("%s, disk full", work) << "full" << work << "local" << false << "unknown closed";
            // The other copy keeps the index: the frames are written over in place.
            QTest::addRow("%s, disk full, another copy", work) << "full" << work << "local" << true << "failed open";
        }
    }
    void failedCommitSaysWhatIsStored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, work);
        QFETCH(QString, fileSystem);
        QFETCH(bool, held);
        QFETCH(QString, said);
        test::TestEnv env;
        Data().Close();
        qputenv("NORIX_FILE_SYSTEM", fileSystem.toUtf8());
        std::unique_ptr<QProcess> holder;
        if (held) {
            holder = test::StartHelper({"mode", env.dbFile()});
            QVERIFY(test::WaitForLine(*holder, "wal"));
        }
        const QString answer = runHelper({"fault", env.dbFile(), kind, work});
        // The helper wrote what it met into the log of the test's own program folder.
        QFile log(env.folder() + "log/norix.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY2(log.size() > 0, qPrintable(log.fileName()));
        if (holder) {
            holder->kill();
            holder->waitForFinished();
        }
        QCOMPARE(answer, said);
        QVERIFY(Data().Open(env.dbFile()));
        // a save stores its row; a clearing takes the rows away
        const int stored = work == "save" ? 1 : 0, notStored = work == "save" ? 0 : 3;
        if (answer.startsWith("saved"))
            QCOMPARE(count("GHOST"), stored);
        else if (answer.startsWith("failed"))
            QCOMPARE(count("GHOST"), notStored);
        else
            QVERIFY2(answer.startsWith("unknown"), qPrintable(answer));
        LogOperation("测试", "保存", "next");
        QCOMPARE(count("next"), 1);
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestJournal, JournalCopy)

#include "tst_journal.moc"
