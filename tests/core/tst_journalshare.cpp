// The database reached through a share: where the real file lies, copies of other computers
// beside the one holding the folder, and leaving the write-ahead log (at once, at a fault, at
// the same moment as another copy).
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
#include <sys/mount.h>
#include <thread>
#include <vector>

using namespace norix;
using namespace norix::test;

class TestJournalShare : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        qunsetenv("NORIX_FILE_SYSTEM");
        qunsetenv("NORIX_SQLITE_SOURCE_ID");
    }

    // A workstation reaches the database of the computer that holds the folder through a link
    // to the share's file, or a share whose kind statfs does not tell (a file mounted on its own
    // is refused at the open, whatever the journal: tst_journal): the
    // computer holding the folder (a copy there sees its own disk) takes the log, and the
    // workstation (the log's index of its own) never works beside it on the log. While that
    // copy runs on the log the workstation is refused; once it has closed, both work on the
    // rollback journal, and every save said saved is stored.
    void workstationNeverBesideTheLog_data()
    {
        QTest::addColumn<QString>("reach");
        QTest::newRow("link to the file") << "link";
        QTest::newRow("statfs fails") << "fail";
        QTest::newRow("unknown kind") << "unknown";
    }
    void workstationNeverBesideTheLog()
    {
        QFETCH(QString, reach);
        test::TestEnv env;
        Data().Close();
        // "the share": a folder on a file system of another kind than the data folder's
        QTemporaryDir share(QStringLiteral("/dev/shm/norix-share-XXXXXX"));
        QString server = env.dbFile(); // the file as the computer holding the folder opens it
        QByteArray seam = QByteArray::number(kindOf(env.folder()), 16) + (reach == "fail" ? "=fail" : "=12345678");
        if (reach == "link") {
            if (!share.isValid() || kindOf(share.path()) == kindOf(env.folder()))
                QSKIP("no folder on a file system of another kind for the share");
            server = share.path() + "/norix.db";
            QVERIFY(QFile::copy(env.dbFile(), server));
            QVERIFY(QFile::remove(env.dbFile()));
            seam = QByteArray::number(kindOf(share.path()), 16) + "=6969"; // NFS
            QVERIFY(QFile::link(server, env.dbFile()));
        }
        const auto startCopy = [&](const QString &file, const QByteArray &statfsAs, const QString &name) {
            qputenv("NORIX_STATFS_AS", statfsAs);
            auto p = test::StartHelper({"mode", file, "name=" + name, "own"});
            qunsetenv("NORIX_STATFS_AS");
            return p;
        };
        QHash<QString, int> saidSaved;
        const auto save = [&](QProcess &p, const QString &name) {
            p.write("\n");
            const QString answer = nextLine(p);
            QVERIFY2(answer == "saved", qPrintable(answer));
            ++saidSaved[name];
        };
        const auto end = [](QProcess &p) {
            p.closeWriteChannel();
            QVERIFY(p.waitForFinished(30000));
        };
        // The computer holding the folder runs on the log: the workstation is refused.
        auto here = startCopy(server, "", "here");
        const QString hereFirst = nextLine(*here);
        QCOMPARE(hereFirst, QStringLiteral("wal"));
        auto ws = startCopy(env.dbFile(), seam, "workstation");
        const QString wsFirst = nextLine(*ws);
        QCOMPARE(wsFirst, kLogRefused);
        save(*here, "here");
        end(*here);
        end(*ws);
        // Once it has closed, the workstation takes the database back to the rollback journal,
        // which the computer holding the folder keeps from then on.
        ws = startCopy(env.dbFile(), seam, "workstation");
        const QString wsThen = nextLine(*ws);
        QCOMPARE(wsThen, QStringLiteral("delete"));
        here = startCopy(server, "", "here");
        const QString hereThen = nextLine(*here);
        QCOMPARE(hereThen, QStringLiteral("delete"));
        for (int i = 0; i < 2; ++i) {
            save(*ws, "workstation");
            save(*here, "here");
        }
        end(*ws);
        end(*here);
        QVERIFY(openAs("local", server));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("here"), saidSaved.value("here"));
        QCOMPARE(count("workstation"), saidSaved.value("workstation"));
        qInfo("%s: here %s then %s, workstation %s then %s; saves said saved %d, stored %d", qPrintable(reach),
              qPrintable(hereFirst), qPrintable(hereThen), wsFirst.startsWith("ERR") ? "refused" : qPrintable(wsFirst),
              qPrintable(wsThen), saidSaved.value("here") + saidSaved.value("workstation"),
              count("here") + count("workstation"));
        Data().Close();
    }

    // A copy on the network never runs on the log: while another copy has the database open
    // on it, the network copy says what to do and does not open; once nobody has it open,
    // the network copy leaves the log.
    void networkCopyRefusesTheLogInUse()
    {
        test::TestEnv env; // open on the log
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        QCOMPARE(runHelper({"mode", env.dbFile()}),
                 QStringLiteral("ERR 另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                "请关闭使用这个数据库的其他程序，然后再打开。"));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        LogOperation("测试", "保存", "still");
        QCOMPARE(count("still"), 1);
        Data().Close();
        QCOMPARE(runHelper({"mode", env.dbFile()}), QStringLiteral("delete"));
    }

    // Once a copy on the network has opened the database, it carries the mark of it and
    // every copy keeps the rollback journal, the one of the computer that holds the folder
    // too (it sees its own disk): saves of both go on, and none through a log.
    void rollbackJournalStaysWithTheDatabase()
    {
        test::TestEnv env;
        Data().Close();
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto network = test::StartHelper({"mode", env.dbFile()});
        QVERIFY(test::WaitForLine(*network, "delete"));
        qputenv("NORIX_FILE_SYSTEM", "local");
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(QueryFirstValue("pragma synchronous").toInt(), 3); // EXTRA
        QCOMPARE(QueryFirstValue("pragma application_id").toInt(), kSharedDatabaseMark);
        QFile log(ProgramLogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains("数据库日志方式 回滚日志 DELETE（数据库曾通过网络共享打开，保持回滚日志）"));
        LogOperation("测试", "保存", "local");
        network->write("\n");
        QVERIFY(test::WaitForLine(*network, "saved"));
        QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
        QCOMPARE(count("network"), 1);
        QCOMPARE(count("local"), 1);
        network->closeWriteChannel();
        QVERIFY(network->waitForFinished(30000));
        // Alone, at a later start, too.
        QVERIFY(Data().Open(env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
    }

    // A copy through a share (another computer: its own index of the log) and a copy on the
    // computer that holds the folder open a database without the share's mark at about the
    // same moment: each held at its worst moment while the other opens, or both at the same
    // instant with a network's timing. Whatever the order, the copy through the share never
    // runs on the log, and every save said saved is there.
    void twoCopiesOpeningAtOnce_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("shareOpens");
        QTest::addColumn<QString>("localOpens");
        QTest::addColumn<int>("rounds");
        const QString refused = QStringLiteral("ERR 另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                               "请关闭使用这个数据库的其他程序，然后再打开。");
        // the share's copy meets the log the local copy took, before writing its mark
        QTest::newRow("share held before its mark") << "share" << refused << "wal" << 1;
        // the local copy finds the mark after taking the log, and leaves it
        QTest::newRow("local held before the log") << "local" << "delete" << "delete" << 1;
        QTest::newRow("same instant") << "" << "" << "" << qEnvironmentVariableIntValue("NORIX_TEST_ROUNDS");
    }
    void twoCopiesOpeningAtOnce()
    {
        QFETCH(QString, held);
        QFETCH(QString, shareOpens);
        QFETCH(QString, localOpens);
        QFETCH(int, rounds);
        if (held.isEmpty() && rounds == 0)
            rounds = 6;
        test::TestEnv env;
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Close();
        int onTheLog = 0, refusedCount = 0;
        for (int round = 0; round < rounds; ++round) {
            // a 数据备份 file put in place: made here, on the rollback journal
            for (const QString &f : {env.dbFile(), env.dbFile() + "-wal", env.dbFile() + "-shm", env.dbFile() + "-journal"})
                QFile::remove(f);
            QVERIFY(QFile::copy(backup, env.dbFile()));
            const QString go = env.folder() + "go";
            QFile::remove(go);
            // held at its moment, or both let go at one instant with a network's timing
            const QString moment = held.isEmpty() ? "start=" + go : "hold=" + go;
            QStringList shareArgs{"mode", env.dbFile(), "name=share", "own"};
            QStringList localArgs{"mode", env.dbFile(), "name=local"};
            if (held != "local")
                shareArgs << moment;
            if (held != "share")
                localArgs << moment;
            if (held.isEmpty())
                shareArgs << "slow";
            std::unique_ptr<QProcess> share, local;
            QString shareLine, localLine;
            const auto start = [&](const char *fileSystem, const QStringList &args) {
                qputenv("NORIX_FILE_SYSTEM", fileSystem);
                auto p = test::StartHelper(args);
                qunsetenv("NORIX_FILE_SYSTEM");
                return p;
            };
            if (held == "share") {
                share = start("NFS", shareArgs);
                QCOMPARE(nextLine(*share), QStringLiteral("held"));
                local = start("local", localArgs);
                localLine = nextLine(*local);
                QFile(go).open(QIODevice::WriteOnly);
                shareLine = nextLine(*share);
            } else if (held == "local") {
                local = start("local", localArgs);
                QCOMPARE(nextLine(*local), QStringLiteral("held"));
                share = start("NFS", shareArgs);
                shareLine = nextLine(*share);
                QFile(go).open(QIODevice::WriteOnly);
                localLine = nextLine(*local);
            } else {
                share = start("NFS", shareArgs);
                local = start("local", localArgs);
                QCOMPARE(nextLine(*share), QStringLiteral("ready"));
                QCOMPARE(nextLine(*local), QStringLiteral("ready"));
                QFile(go).open(QIODevice::WriteOnly);
                shareLine = nextLine(*share);
                localLine = nextLine(*local);
            }
            if (!held.isEmpty()) {
                QCOMPARE(shareLine, shareOpens);
                QCOMPARE(localLine, localOpens);
            }
            QVERIFY2(shareLine == "delete" || shareLine.startsWith("ERR 另有程序以预写日志方式打开了这个数据库"), qPrintable(shareLine));
            QVERIFY2(localLine == "delete" || localLine == "wal", qPrintable(localLine));
            onTheLog += localLine == "wal";
            refusedCount += shareLine != "delete";
            // Two saves each, one after the other's.
            QHash<QString, int> saidSaved;
            for (int i = 0; i < 2; ++i)
                for (auto *p : {share.get(), local.get()}) {
                    if ((p == share.get() ? shareLine : localLine).startsWith("ERR "))
                        continue; // did not open

                    p->write("\n");
                    const QString answer = nextLine(*p);
                    QVERIFY2(answer == "saved" || answer.startsWith("ERR "), qPrintable(answer));
                    saidSaved[p == share.get() ? "share" : "local"] += answer == "saved";
                }
            // The copy through the share still works on the rollback journal.
            if (shareLine == "delete") {
                share->write("j\n");
                QCOMPARE(nextLine(*share), QStringLiteral("delete"));
            }
            for (auto *p : {share.get(), local.get()}) {
                p->closeWriteChannel();
                QVERIFY(p->waitForFinished(30000));
            }
            QVERIFY(openAs("local", env.dbFile()));
            QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
            QCOMPARE(count("share"), saidSaved.value("share"));
            QCOMPARE(count("local"), saidSaved.value("local"));
            Data().Close();
        }
        if (held.isEmpty())
            qInfo("%d rounds: the local copy on the log %d times, the copy through the share refused %d times", rounds,
                  onTheLog, refusedCount);
    }

    // Two copies through the share (each another computer) start at the same instant, at a
    // network's timing, on a database the copy of the computer holding the folder left on the
    // log when it quit: neither is refused (no copy runs on the log), both work on the rollback
    // journal, and every save said saved is there.
    void twoCopiesThroughTheShareLeaveTheLogAtOnce()
    {
        int rounds = qEnvironmentVariableIntValue("NORIX_TEST_ROUNDS");
        if (rounds == 0)
            rounds = 6;
        test::TestEnv env; // made here, on the log
        Data().Close();
        int refused = 0, onTheLog = 0;
        QHash<QString, int> saidSaved;
        for (int round = 0; round < rounds; ++round) {
            setHeader(env.dbFile(), "wal", kLocalDatabaseMark); // as the evening leaves it
            QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
            const QString go = env.folder() + "go";
            QFile::remove(go);
            std::vector<std::unique_ptr<QProcess>> copies;
            qputenv("NORIX_FILE_SYSTEM", "NFS");
            for (const char *name : {"name=first", "name=second"})
                copies.push_back(test::StartHelper({"mode", env.dbFile(), name, "own", "slow", "start=" + go}));
            qunsetenv("NORIX_FILE_SYSTEM");
            for (auto &p : copies)
                QCOMPARE(nextLine(*p), QStringLiteral("ready"));
            QFile(go).open(QIODevice::WriteOnly);
            QStringList lines;
            for (auto &p : copies)
                lines << nextLine(*p);
            for (int i = 0; i < 2; ++i) {
                QVERIFY2(lines[i] == "delete" || lines[i].startsWith("ERR 另有程序以预写日志方式打开了这个数据库"), qPrintable(lines[i]));
                refused += lines[i] != "delete";
                onTheLog += lines[i] == "wal";
                if (lines[i] != "delete")
                    continue;
                copies[size_t(i)]->write("\n");
                saidSaved[i == 0 ? "first" : "second"] += nextLine(*copies[size_t(i)]) == "saved";
            }
            for (auto &p : copies) {
                p->closeWriteChannel();
                QVERIFY(p->waitForFinished(30000));
            }
            QVERIFY(openAs("NFS", env.dbFile()));
            QCOMPARE(count("first"), saidSaved.value("first"));
            QCOMPARE(count("second"), saidSaved.value("second"));
            Data().Close();
        }
        qInfo("%d rounds: copies refused %d, copies on the log %d", rounds, refused, onTheLog);
        QCOMPARE(refused, 0);
    }

    // The copy of the computer holding the folder killed on the log (a crash, a power cut)
    // leaves its log and the log's index, which no copy holds any more. Two workstations
    // starting together at a network's timing are never refused for it: the first to take the
    // database back takes the server's last save from the log, and the index goes with it.
    void workstationsAfterACrashedServer()
    {
        int rounds = qEnvironmentVariableIntValue("NORIX_TEST_ROUNDS");
        if (rounds == 0)
            rounds = 6;
        test::TestEnv env; // made here, on the log
        Data().Close();
        int refused = 0, stored = 0, shmLeft = 0;
        QHash<QString, int> saidSaved;
        for (int round = 0; round < rounds; ++round) {
            setHeader(env.dbFile(), "wal", kLocalDatabaseMark); // back as the server keeps it
            auto server = test::StartHelper({"mode", env.dbFile(), "name=server"});
            QCOMPARE(nextLine(*server), QStringLiteral("wal"));
            server->write("\n");
            saidSaved["server"] += nextLine(*server) == "saved";
            server->kill();
            QVERIFY(server->waitForFinished(30000));
            QVERIFY(QFile::exists(env.dbFile() + "-shm"));
            QVERIFY(QFile::exists(env.dbFile() + "-wal"));
            const QString go = env.folder() + "go";
            QFile::remove(go);
            std::vector<std::unique_ptr<QProcess>> copies;
            qputenv("NORIX_FILE_SYSTEM", "NFS");
            for (const char *name : {"name=first", "name=second"})
                copies.push_back(test::StartHelper({"mode", env.dbFile(), name, "own", "slow", "start=" + go}));
            qunsetenv("NORIX_FILE_SYSTEM");
            for (auto &p : copies)
                QCOMPARE(nextLine(*p), QStringLiteral("ready"));
            QFile(go).open(QIODevice::WriteOnly);
            for (size_t i = 0; i < copies.size(); ++i) {
                const QString line = nextLine(*copies[i]);
                QVERIFY2(line == "delete" || line.startsWith("ERR 另有程序以预写日志方式打开了这个数据库"), qPrintable(line));
                refused += line != "delete";
                if (line != "delete")
                    continue;
                copies[i]->write("\n");
                saidSaved[i == 0 ? "first" : "second"] += nextLine(*copies[i]) == "saved";
            }
            for (auto &p : copies) {
                p->closeWriteChannel();
                QVERIFY(p->waitForFinished(30000));
            }
            shmLeft += QFile::exists(env.dbFile() + "-shm");
            QVERIFY(openAs("NFS", env.dbFile()));
            QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
            stored = count("server") + count("first") + count("second");
            for (const char *name : {"server", "first", "second"})
                QCOMPARE(count(name), saidSaved.value(name));
            Data().Close();
            qunsetenv("NORIX_FILE_SYSTEM");
        }
        qInfo("%d rounds: workstations refused %d, the index left %d times; saves said saved %d, stored %d", rounds, refused,
              shmLeft, saidSaved.value("server") + saidSaved.value("first") + saidSaved.value("second"), stored);
        QCOMPARE(refused, 0);
        QCOMPARE(shmLeft, 0);
    }

    // A reader (a report's read-only connection) reaching a database on the log through a link
    // never reads the file as a frozen one while the log beside the real file holds saves:
    // through the share (another copy runs on the log), or on this disk where the log's index
    // cannot be made (the -shm a link SQLite does not follow). It reads the saves, or says why
    // not. Through the share it never opens a frozen file at all, also when no log is left
    // (a copy there may take the log again at any moment): the header on the log after the
    // server's clean quit, or with no server run since.
    void readerThroughALinkNeverFrozen_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("server"); // the copy on the server's disk: running, killed, quit or none
        QTest::newRow("through the share") << "NFS" << "running";
        QTest::newRow("this disk") << "local" << "killed";
        QTest::newRow("through the share, the server quit") << "NFS" << "quit";
        QTest::newRow("through the share, the header on the log") << "NFS" << "none";
    }
    void readerThroughALinkNeverFrozen()
    {
        QFETCH(QString, fileSystem);
        QFETCH(QString, server);
        test::TestEnv env;
        Data().Close();
        QVERIFY(QDir().mkpath(env.folder() + "server"));
        const QString real = env.folder() + "server/norix.db";
        QVERIFY(QFile::rename(env.dbFile(), real));
        QVERIFY(QFile::link(real, env.dbFile()));
        std::unique_ptr<QProcess> local;
        if (server != "none") {
            local = test::StartHelper({"mode", real, "name=server"});
            QCOMPARE(nextLine(*local), QStringLiteral("wal"));
            local->write("\n");
            QCOMPARE(nextLine(*local), QStringLiteral("saved"));
        }
        if (server == "killed") { // its log stays, with the save
            local->kill();
            QVERIFY(local->waitForFinished(30000));
            QVERIFY(QFile::remove(real + "-shm"));
            QVERIFY(QFile::link("/nonexistent", real + "-shm"));
        } else if (server == "quit") { // the log copied back and removed
            local->closeWriteChannel();
            QVERIFY(local->waitForFinished(30000));
        }
        if (server == "quit" || server == "none") {
            QCOMPARE(headerOf(real).journal, QStringLiteral("wal"));
            QVERIFY(!QFile::exists(real + "-wal"));
        }
        qputenv("NORIX_FILE_SYSTEM", fileSystem.toLatin1());
        {
            ReadOnlyConnection reader(env.dbFile());
            QString why;
            const bool opened = reader.Open(&why);
            int seen = -1;
            if (opened) {
                QSqlQuery q(reader.Db());
                seen = q.exec("select count(*) from piOperation where FMemo='server'") && q.next() ? q.value(0).toInt() : -1;
            }
            qInfo("%s: reader %s, the server's save seen %d", qPrintable(fileSystem), opened ? "opened" : qPrintable(why), seen);
            QVERIFY2(!opened || seen == 1, "a frozen file read");
            if (fileSystem == "NFS") {
                QVERIFY2(!opened, "a frozen file opened through the share");
                QVERIFY2(why.contains("通过网络共享打开的程序不能读取它"), qPrintable(why));
            }
        }
        qunsetenv("NORIX_FILE_SYSTEM");
        if (local && local->state() != QProcess::NotRunning) {
            local->closeWriteChannel();
            QVERIFY(local->waitForFinished(30000));
        }
        QFile::remove(real + "-shm");
        QVERIFY(openAs("local", real));
        QCOMPARE(count("server"), server == "none" ? 0 : 1);
    }

    // A copy that has left the log at its open holds no lock past it: another copy saves at once.
    void nothingHeldAfterLeavingTheLog_data()
    {
        QTest::addColumn<QString>("fileSystem");
        QTest::newRow("this disk, the share's mark") << "local";
        QTest::newRow("through the share") << "NFS";
    }
    void nothingHeldAfterLeavingTheLog()
    {
        QFETCH(QString, fileSystem);
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "wal", kSharedDatabaseMark);
        QVERIFY(openAs(fileSystem.toLatin1().constData(), env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK); // no busy wait
        const int rc = sqlite3_exec(other, "insert into piOperation (FMemo) values ('other')", nullptr, nullptr, nullptr);
        QVERIFY2(rc == SQLITE_OK, sqlite3_errmsg(other));
        sqlite3_close(other);
        QCOMPARE(count("other"), 1);
    }

    // The copy on this computer's disk held right after taking the log, while a copy through
    // the share leaves the log and marks the database: both work on the rollback journal, each
    // with its settings (EXTRA: the folder synced after the journal goes).
    void settingsFollowTheJournalInUse()
    {
        test::TestEnv env;
        Data().Close();
        setHeader(env.dbFile(), "delete", kLocalDatabaseMark);
        const QString go = env.folder() + "go";
        auto local = test::StartHelper({"mode", env.dbFile(), "name=local", "hold=" + go + "@logged"});
        QCOMPARE(nextLine(*local), QStringLiteral("held"));
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto share = test::StartHelper({"mode", env.dbFile(), "name=share", "own"});
        qunsetenv("NORIX_FILE_SYSTEM");
        QCOMPARE(nextLine(*share), QStringLiteral("delete"));
        QFile(go).open(QIODevice::WriteOnly);
        QCOMPARE(nextLine(*local), QStringLiteral("delete"));
        for (auto *p : {local.get(), share.get()}) {
            p->write("s\n");
            QCOMPARE(nextLine(*p), QStringLiteral("3"));
            p->write("\n");
            QCOMPARE(nextLine(*p), QStringLiteral("saved"));
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(30000));
        }
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(count("local") + count("share"), 2);
    }

    // An I/O error while a copy through the share leaves the log at its open (the sync of the
    // journal that rewrites the header; the log's file that cannot be removed, once or for
    // good, also after a crash of the copy that ran on it): the open is refused in the error's
    // own words, with the error in the program's log, and the copy holds no lock while it
    // shows them.
    void ioErrorWhileLeavingTheLog_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("crashed");
        QTest::newRow("journal sync") << "journal" << false;
        QTest::newRow("log not removed") << "unlink" << false;
        QTest::newRow("log never removed") << "unlink-always" << false;
        QTest::newRow("log never removed, after a crash") << "unlink-always" << true;
    }
    void ioErrorWhileLeavingTheLog()
    {
        QFETCH(QString, fault);
        QFETCH(bool, crashed);
        test::TestEnv env;
        LogOperation("测试", "保存", "before");
        Data().Close(); // left on the log
        if (crashed) { // its log and the log's index stay
            auto server = test::StartHelper({"mode", env.dbFile(), "name=before"});
            QCOMPARE(nextLine(*server), QStringLiteral("wal"));
            server->kill();
            QVERIFY(server->waitForFinished(30000));
            QVERIFY(QFile::exists(env.dbFile() + "-shm"));
        }
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        auto share = test::StartHelper({"mode", env.dbFile(), "fault=" + fault});
        qunsetenv("NORIX_FILE_SYSTEM");
        QCOMPARE(nextLine(*share), QStringLiteral("ERR 读写数据库文件时出错（磁盘或文件故障）。"));
        // the error itself in the program's log (of the test's own program folder)
        QFile log(env.folder() + "log/norix.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QStringLiteral("数据库错误 [%1]").arg(fault == "journal" ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_DELETE)),
                 qPrintable(logged));
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK); // no busy wait
        const int rc = sqlite3_exec(other, "insert into piOperation (FMemo) values ('other')", nullptr, nullptr, nullptr);
        QVERIFY2(rc == SQLITE_OK, sqlite3_errmsg(other));
        sqlite3_close(other);
        share->closeWriteChannel();
        QVERIFY(share->waitForFinished(30000));
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma integrity_check"), QStringLiteral("ok"));
        QCOMPARE(count("before") + count("other"), 2);
    }

    // Through a share, "unable to open" is said as the log another copy has taken only when it
    // is: a statement of the program's own connection through the share while the header
    // records the log. The program's connection on this computer's disk, a file the program's
    // connection cannot open, or a failure of another connection (one on the log, or none on
    // another thread) says its own cause.
    void unableToOpenIsTheLogOnlyWhenItIs()
    {
        test::TestEnv env;
        const QString cause = QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。");
        // the program's own connection on this computer's disk, on the log
        QVERIFY(openAs("local", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("wal"));
        QCOMPARE(SqlFailure(SQLITE_CANTOPEN, "unable to open database file", "select 1", SqliteHandle(Data().Db())).message(),
                 cause);
        QVERIFY(openAs("NFS", env.dbFile()));
        QString why;
        QVERIFY(!Data().TryExec(QStringLiteral("attach ? as other"), {env.folder() + "missing/other.db"}, &why));
        QCOMPARE(why, cause);
        std::thread([&] { why = SqlFailure(SQLITE_CANTOPEN, "unable to open database file", "select 1").message(); }).join();
        QCOMPARE(why, cause);
        // another connection to a database whose header records the log
        const QByteArray other = QFile::encodeName(env.folder() + "other.db");
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(other.constData(), &h), SQLITE_OK);
        const auto closeOther = qScopeGuard([&] { sqlite3_close(h); });
        QCOMPARE(sqlite3_exec(h, "pragma journal_mode=wal; create table t(a)", nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(SqlFailure(SQLITE_CANTOPEN, "unable to open database file", "select 1", h).message(), cause);
    }

    // While a copy runs on the log, a copy through the share is refused after one try to
    // leave the log, without waiting: also when it reaches the file through a link (the log's
    // index lies beside the real file).
    void leavingRefusedAtOnceWhileACopyRunsOnTheLog_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("the file's own name") << false;
        QTest::newRow("a link to the file") << true;
    }
    void leavingRefusedAtOnceWhileACopyRunsOnTheLog()
    {
        QFETCH(bool, link);
        test::TestEnv env;
        Data().Close();
        QString server = env.dbFile();
        if (link) {
            QVERIFY(QDir().mkpath(env.folder() + "server"));
            server = env.folder() + "server/norix.db";
            QVERIFY(QFile::rename(env.dbFile(), server));
            QVERIFY(QFile::link(server, env.dbFile()));
        }
        auto local = test::StartHelper({"mode", server});
        QCOMPARE(nextLine(*local), QStringLiteral("wal"));
        QVERIFY(QFile::exists(server + "-shm"));
        static int tries;
        tries = 0;
        JournalMomentHook = [](const char *moment) { tries += qstrcmp(moment, "leave") == 0; };
        const auto unhook = qScopeGuard([] { JournalMomentHook = nullptr; });
        qputenv("NORIX_FILE_SYSTEM", "NFS");
        QString why;
        QVERIFY(!Data().Open(env.dbFile(), &why));
        QCOMPARE("ERR " + why, kLogRefused);
        QCOMPARE(tries, 1);
        local->closeWriteChannel();
        QVERIFY(local->waitForFinished(30000));
        QVERIFY(Data().Open(env.dbFile(), &why));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
    }

    // A copy through the share that has the database open when another copy takes it to the
    // log: SQLite refuses it the log at its next save, which says so and stores nothing;
    // once nobody else has it open, the copy through the share takes it back.
    void shareRefusedTheLogAtItsNextSave()
    {
        test::TestEnv env;
        QVERIFY(openAs("NFS", env.dbFile()));
        LogOperation("测试", "保存", "before");
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(env.dbFile().toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "pragma journal_mode=wal; insert into piOperation (FMemo) values ('other')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        try {
            LogOperation("测试", "保存", "refused");
            QFAIL("saved on the log");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                                 "请关闭使用这个数据库的其他程序，然后再打开。"));
        }
        sqlite3_close(other);
        QVERIFY(openAs("NFS", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(count("before") + count("other"), 2);
        QCOMPARE(count("refused"), 0);
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestJournalShare, JournalCopy)

#include "tst_journalshare.moc"
