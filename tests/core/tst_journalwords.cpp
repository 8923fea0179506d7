// What a copy through a share is told when the database meets the log of another copy, or
// the files a copy that has just quit removed: the log's refusal whichever way the statement
// went (a statement of the data module, the row reader, a save's transaction, one run aside,
// a restore's copy), and a file seen a moment after it was removed looked at again instead of
// being told as a folder that cannot be written.
#include "../bills/BillFixture.h"
#include "ForwardingVfs.h"
#include "JournalCopies.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "bills/core/LineBillKind.h"
#include "core/BillKind.h"
#include "core/LongWorkPump.h"
#include "core/RowReader.h"
#include "core/grid/TStringGridPlus.h"
#include "core/uniFunctionGrid.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/ProgramLog.h"
#include <QFile>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sqlite3.h>

using namespace norix;
using namespace norix::test;

namespace {

// Under every file SQLite opens in this program (the share's file system included): the log's
// file of a database, once removed, still seen for the next `staleLogOpens` opens of it, as
// through a share's cache of the folder (its name there, its open failing: no such file).
struct Nothing {};
using Vfs = ForwardingVfs<Nothing>;
std::atomic<int> staleLogOpens{0};
int (*forwardOpen)(sqlite3_vfs *, sqlite3_filename, sqlite3_file *, int, int *) = nullptr;
int (*forwardAccess)(sqlite3_vfs *, const char *, int, int *) = nullptr;

bool isLog(const char *name)
{
    const size_t n = name ? std::strlen(name) : 0;
    return n > 4 && std::strcmp(name + n - 4, "-wal") == 0;
}

int staleAccess(sqlite3_vfs *vfs, const char *name, int flags, int *out)
{
    if (staleLogOpens.load() > 0 && isLog(name)) {
        *out = 1;
        return SQLITE_OK;
    }
    return forwardAccess(vfs, name, flags, out);
}

int staleOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    if (isLog(name)) {
        if (staleLogOpens.fetch_sub(1) > 0) {
            f->pMethods = nullptr;
            errno = ENOENT;
            return SQLITE_CANTOPEN;
        }
        staleLogOpens.store(0); // the share has caught up
    }
    return forwardOpen(vfs, name, f, flags, outFlags);
}

const QString kRefused = QStringLiteral("另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                        "请关闭使用这个数据库的其他程序，然后再打开。");
const QString kFolder = QStringLiteral("无法打开数据库文件或它的临时文件（文件夹不存在或不能写入）。");

QString programLog()
{
    QFile log(ProgramLogFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

} // namespace

class TestJournalWords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // before the first open through the share, whose file system lies over the default one
        Vfs::Install("norix-test-stale-log");
        forwardOpen = Vfs::vfs.xOpen;
        forwardAccess = Vfs::vfs.xAccess;
        Vfs::vfs.xOpen = staleOpen;
        Vfs::vfs.xAccess = staleAccess;
    }
    void cleanup()
    {
        staleLogOpens = 0;
        Data().Close();
        qunsetenv("NORIX_FILE_SYSTEM");
    }

    // A workstation has the database open through the share when another copy takes it to the
    // log: whichever way its next statement goes, it says the log's refusal (and the program's
    // log says so), and nothing is stored.
    void logRefusalByRoute_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("a statement of the data module") << "exec";
        QTest::newRow("a row reader's read") << "reader";
        QTest::newRow("a save's transaction") << "save";
        QTest::newRow("a transaction run aside") << "aside";
        QTest::newRow("a restore's copy") << "restore";
        QTest::newRow("a bill's save") << "bill";
    }
    void logRefusalByRoute()
    {
        QFETCH(QString, route);
        test::TestEnv env;
        const QString backup = env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        QVERIFY(openAs("NFS", env.dbFile()));
        LogOperation("测试", "保存", "before");
        TStringGridPlus grid; // a return of one line, as typed
        BillHeader header;
        if (route == "bill") {
            AddBillProducts();
            AddBillCustomers();
            LoadBillSettings();
            LoadGridLayout(grid, QStringLiteral("cqsalebill"), 4);
            for (const auto &[field, text] : {std::pair{"FBianma", "A01"}, {"FName", "铜芯线"}, {"FXinghao", "BV"},
                                              {"FGuige", "2.5"}, {"FUnit", "米"}, {"FQty", "5"}, {"FPrice", "10"},
                                              {"FAmount", "50"}})
                grid.SetCellByField(QString::fromLatin1(field), 1, QString::fromUtf8(text));
            for (const auto &[column, text] : {std::pair{"fbillno", "TH-1"}, {"fdate", "2024-05-07"}, {"fcs", "甲公司"},
                                               {"fzhidan", "admin"}, {"fstock", "成品仓库"}})
                header.insert(QString::fromLatin1(column), QString::fromUtf8(text));
        }
        sqlite3 *other = nullptr; // the copy of the computer holding the folder
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbFile()).constData(), &other), SQLITE_OK);
        const auto closeOther = qScopeGuard([&] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "pragma journal_mode=wal; insert into piOperation (FMemo) values ('other')", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        QFile::remove(ProgramLogFile());
        QString said;
        try {
            if (route == "exec") {
                Data().Exec(QStringLiteral("select count(*) from piOperation"));
            } else if (route == "reader") {
                RowReader rows(QStringLiteral("select FMemo from piOperation"));
                while (rows.Next()) {
                }
            } else if (route == "save") {
                DbTransaction tx;
                RowWriter insert(QStringLiteral("insert into piOperation (FMemo) values (?)"));
                insert.Run({QStringLiteral("refused")});
                tx.commit();
            } else if (route == "aside") { // as a clearing runs its statements
                LongWorkPump pump(Data().Db());
                DbTransaction tx(Data(), &pump);
                pump.RunAside(QStringLiteral("insert into piOperation (FMemo) values ('refused')"));
                tx.commit();
            } else if (route == "bill") {
                const LineBillSaveResult r = SaveLineBill(*FindLineBillKind(BillKindId::SaleReturn), "0", header, grid);
                QVERIFY2(!r.saved, "saved beside the log");
                throw DbError(env.messages.last());
            } else {
                bool unknown = false;
                if (!Data().ReplaceContentWith(backup, &said, &unknown))
                    throw DbError(said);
            }
            QFAIL("it went on beside the log");
        } catch (const DbError &e) {
            said = e.message();
        }
        QCOMPARE(said, kRefused);
        const QString logged = programLog();
        QVERIFY2(logged.contains(QStringLiteral("另有程序以预写日志方式打开了数据库")), qPrintable(logged));
        sqlite3_close(other);
        other = nullptr; // closed once: the guard's close is then a no-op
        QVERIFY(openAs("NFS", env.dbFile()));
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FMemo in ('before', 'other')").toInt(), 2);
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FMemo='refused'").toInt(), 0);
    }

    // The copy of the computer holding the folder has just quit and removed its log, which a
    // workstation's first open still sees through the share: the open looks again within the
    // wait and takes the database back to the rollback journal; when the file stays seen past
    // the wait, the open says so, not that the folder cannot be written.
    void logJustRemoved_data()
    {
        QTest::addColumn<int>("staleOpens");
        QTest::addColumn<QString>("opens");
        QTest::newRow("seen for a moment") << 1 << "delete";
        QTest::newRow("seen past the wait") << INT_MAX << "";
    }
    void logJustRemoved()
    {
        QFETCH(int, staleOpens);
        QFETCH(QString, opens);
        test::TestEnv env;
        LogOperation("测试", "保存", "before");
        Data().Close();
        setHeader(env.dbFile(), "wal", kLocalDatabaseMark); // as the quitting copy leaves it
        QVERIFY(!QFile::exists(env.dbFile() + "-wal"));
        staleLogOpens = staleOpens;
        qputenv("NORIX_FILE_SYSTEM", "FUSE");
        QString why;
        const bool opened = Data().Open(env.dbFile(), &why);
        staleLogOpens = 0;
        if (opens.isEmpty()) {
            QVERIFY(!opened);
            QVERIFY2(why != kFolder && why != kRefused && why.contains(QStringLiteral("刚被另一个程序删除")), qPrintable(why));
            QVERIFY2(programLog().contains(QStringLiteral("文件刚被删除")), qPrintable(programLog()));
            QVERIFY(Data().Open(env.dbFile(), &why)); // once the share has caught up
        } else {
            QVERIFY2(opened, qPrintable(why));
        }
        QCOMPARE(QueryFirstValue("pragma journal_mode"), QStringLiteral("delete"));
        QCOMPARE(QueryFirstValue("select count(*) from piOperation where FMemo='before'").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestJournalWords)
#include "tst_journalwords.moc"
