// Two running copies of the program on one database, each in a process of its own: what
// one commits the other sees, and neither takes the other's log away.
#include "MainFixture.h"
#include "../bills/BillFixture.h"
#include "../bills/BillFormTyping.h"
#include "Helper.h"
#include "app/MultInst.h"
#include "core/uniLoginCheck.h"
#include "masterdata/uniProductSelect.h"
#include "masterdata/ProductListFrame.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

using namespace norix;

namespace {

// One statement on a connection of the plain SQLite interface, as any other program would
// open the database; the first column of the first row, or "ERR ..." on failure.
QString plainQuery(const QString &dbFile, const QString &sql)
{
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out = QStringLiteral("ERR open");
    } else {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            out = QStringLiteral("ERR ") + QString::fromUtf8(sqlite3_errmsg(db));
        else if (const int rc = sqlite3_step(st); rc == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE)
            out = QStringLiteral("ERR ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The other process:
//   copy DB          signs in to the database as the program does and leaves
//   plain DB SQL     one statement as a plain SQLite client; prints its answer
//   start NAME       says "ready"; at "go" on its input, starts as a copy of the program does with the
//                    single-instance socket NAME: says "first" and answers others until its
//                    input ends, or says how the running copy answered
int helper(const QStringList &args)
{
    const QString command = args.value(0), db = args.value(1);
    if (command == QLatin1String("start")) {
        say(QStringLiteral("ready"));
        char go[8] = {};
        if (::read(STDIN_FILENO, go, sizeof go) <= 0)
            return 1;
        TMultInst guard;
        const TMultInst::AskResult r = guard.ListenOrAsk(args.value(1));
        if (r != TMultInst::NoRunningCopy) {
            say(r == TMultInst::Answered ? QStringLiteral("second") : QStringLiteral("no answer"));
            return 0;
        }
        say(QStringLiteral("first"));
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [&input] {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
                input.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        return QCoreApplication::exec();
    }
    if (command == QLatin1String("copy")) {
        QString why;
        if (!ConnectProgramDatabase(db, &why))
            return say(QStringLiteral("ERR ") + why), 1;
        say(DatabaseWriteProblem(db));
        Data().Close();
        return 0;
    }
    if (command == QLatin1String("plain")) {
        say(plainQuery(db, args.value(2)));
        return 0;
    }
    return 2;
}

QString runHelper(const QStringList &args)
{
    auto p = test::StartHelper(args);
    if (!p->waitForFinished(60000) || p->exitCode() != 0)
        return QStringLiteral("ERR helper");
    return QString::fromUtf8(p->readAllStandardOutput()).trimmed();
}

// The statements of the data module's connection that hold a read of the database open.
QStringList busyStatements()
{
    QStringList busy;
    sqlite3 *h = SqliteHandle(Data().Db());
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s))
            busy << QString::fromUtf8(sqlite3_sql(s));
    return busy;
}

} // namespace

class TestTwoCopies : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::UseCjkFont(); }

    // A copy signed in keeps its log while another copy, and a plain SQLite client, open the
    // database and close it again: its next save is in the database for every reader.
    void anotherCopyLeavesTheLogInPlace()
    {
        test::MainFixture fx;
        QVERIFY(fx.signedIn);
        const QString db = fx.env.dbFile();
        QCOMPARE(runHelper({"copy", db}), QString());
        QCOMPARE(runHelper({"plain", db, "select count(*) from cq_user"}), QStringLiteral("1"));
        Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('late', '', 1, 0)");
        QVERIFY(QFileInfo::exists(db + "-wal"));
        QCOMPARE(runHelper({"plain", db, "select count(*) from cq_user where FUserName='late'"}), QStringLiteral("1"));
        // The same for a restore's or a report's check of the database file itself.
        {
            ReadOnlyConnection report(db);
            QVERIFY(report.Open());
        }
        QCOMPARE(runHelper({"copy", db}), QString());
        Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('later', '', 1, 0)");
        QCOMPARE(runHelper({"plain", db, "select count(*) from cq_user where FUserName like 'late%'"}), QStringLiteral("2"));
    }

    // The main window signed in, the delivery note open and the product picker opened from
    // a code typed into a line: each commit of another process is seen at the picker's next
    // search, and a save after them goes through.
    void commitsOfAnotherCopyAreSeen()
    {
        test::MainFixture fx("admin", "", [] { test::AddBillProducts(); });
        QVERIFY(fx.signedIn);
        fx.main->FunctionButton("x1")->click();
        QApplication::processEvents();
        auto *note = qobject_cast<TLineBillFrame *>(fx.main->mdi->activeSubWindow()->widget());
        QVERIFY(note);
        QList<int> found;
        QStringList busy;
        bool opened = false;
        SetModalRunner([&](QDialog *d) -> int {
            auto *picker = qobject_cast<TfrmProductSelect *>(d);
            if (!picker)
                return QDialog::Rejected;
            opened = true;
            QApplication::processEvents();
            for (int i = 1; i <= 3; ++i) {
                // Each commit by a process of its own, which closes the database after it.
                const QString insert = QStringLiteral("insert into cqproduct (FClassID, FBianma, FName) values (1, 'NEW', '新品%1')");
                if (runHelper({"plain", fx.env.dbFile(), insert.arg(i)}) != QString())
                    break;
                picker->edsearch->setText(QStringLiteral("NEW"));
                picker->frame->Search();
                QApplication::processEvents();
                const TStringGridPlus &g = picker->advgrid->Grid();
                int rows = 0;
                for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
                    for (int c = 0; c < g.ColCount(); ++c)
                        if (g.Cells(c, r).startsWith(QStringLiteral("新品"))) {
                            ++rows;
                            break;
                        }
                found << rows;
                busy << busyStatements();
            }
            picker->close();
            return QDialog::Rejected;
        });
        test::TypeCell(note, "FBianma", 1, QStringLiteral("NEW"));
        SetModalRunner({});
        QVERIFY(opened);
        QCOMPARE(found, (QList<int>{1, 2, 3}));
        QCOMPARE(busy, QStringList());
        DbTransaction t;
        Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values ('after', '', 1, 0)");
        t.commit();
        QCOMPARE(runHelper({"plain", fx.env.dbFile(), "select count(*) from cq_user where FUserName='after'"}),
                 QStringLiteral("1"));
    }

    // Two copies started at the same moment: one runs, the other finds it and is answered,
    // time after time; the name goes with the copy that ran.
    void twoCopiesStartedAtOnce()
    {
        QTemporaryDir dir;
        for (int round = 0; round < 20; ++round) {
            const QString name = dir.path() + QStringLiteral("/s%1").arg(round);
            auto a = test::StartHelper({"start", name});
            auto b = test::StartHelper({"start", name});
            QVERIFY(test::WaitForLine(*a, "ready") && test::WaitForLine(*b, "ready"));
            // (written to both before either is sent on)
            a->write("go\n");
            b->write("go\n");
            QVERIFY(a->waitForBytesWritten() && b->waitForBytesWritten());
            QStringList said;
            for (QProcess *p : {a.get(), b.get()}) {
                while (!p->canReadLine() && p->waitForReadyRead(30000)) {
                }
                said << QString::fromUtf8(p->readLine()).trimmed();
            }
            QStringList sorted = said;
            sorted.sort();
            QVERIFY2(sorted == (QStringList{"first", "second"}), qPrintable(QStringLiteral("round %1: ").arg(round) + said.join(',')));
            for (QProcess *p : {a.get(), b.get()}) {
                p->closeWriteChannel();
                QVERIFY(p->waitForFinished(30000));
                QCOMPARE(p->exitCode(), 0);
            }
            QVERIFY(!QFileInfo::exists(name));
        }
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], "--helper") == 0) {
        QCoreApplication app(argc, argv);
        return helper(app.arguments().mid(2));
    }
    QApplication app(argc, argv);
    TestTwoCopies tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_twocopies.moc"
