// Whole-file writing: the permissions of the files the program writes (a file the user
// exports, a spreadsheet or a PDF, gets those of any new file, 0666 less the umask, or keeps
// those of the file it replaces; never the owner-only mode of a temporary file), a folder that
// cannot be synced after the rename, and the unfinished copies left behind by a process cut
// short.
#include "Helper.h"
#include "TestEnv.h"
#include "platform/WholeFile.h"
#include "platform/ui/sheet/SheetIO.h"
#include <QDir>
#include <QFile>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace norix;

namespace {

mode_t modeOf(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// A file written by the chosen writer: 0 a whole file, 1 a spreadsheet export.
bool writeBy(int writer, const QString &file)
{
    if (writer == 0)
        return WriteWholeFile(file, QByteArrayLiteral("%PDF-1.4\n"));
    TStringGridPlus g;
    g.SetColCount(2);
    g.SetRowCount(2);
    g.SetCells(1, 1, QStringLiteral("铜芯线"));
    return WriteGridToXlsx(g, file, QStringLiteral("单"));
}

void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// hold FILE: another process that holds the lock of a working folder's mark (a process at
// work on it), says "held" and keeps it until its input ends.
int helper(const QStringList &args)
{
    if (args.size() != 2 || args.at(0) != QLatin1String("hold"))
        return 2;
    const int fd = ::open(QFile::encodeName(args.at(1)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return 1;
    printf("held\n");
    fflush(stdout);
    while (getchar() != EOF) {
    }
    ::close(fd);
    return 0;
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    mode_t oldMask = 0;

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        oldMask = ::umask(022);
    }
    void cleanup()
    {
        ::umask(oldMask);
        env.reset();
    }

    void exportedFilesGetTheUsualMode_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << 0 << "bill.pdf";
        QTest::newRow("spreadsheet") << 1 << "report.xlsx";
    }
    void exportedFilesGetTheUsualMode()
    {
        QFETCH(int, writer);
        QFETCH(QString, name);
        const QString file = env->folder() + name;
        QVERIFY(writeBy(writer, file));
        QCOMPARE(modeOf(file), mode_t(0644));
        // A file replaced keeps its own mode.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::WriteGroup));
        QVERIFY(writeBy(writer, file));
        QCOMPARE(modeOf(file), mode_t(0660));
        // Another umask, another mode of a new file.
        ::umask(077);
        const QString other = env->folder() + QStringLiteral("new-") + name;
        QVERIFY(writeBy(writer, other));
        QCOMPARE(modeOf(other), mode_t(0600));
    }

    // A folder that can be written but not read takes the rename and refuses the sync that
    // makes the new name last: the write is reported as failed, whichever way it was made.
    void folderNotSyncedIsAFailure_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("written whole") << false;
        QTest::newRow("temporary file put in place") << true;
    }
    void folderNotSyncedIsAFailure()
    {
        QFETCH(bool, replace);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/out";
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/a.txt";
        if (replace)
            touch(folder + "/a.txt.part");
        QVERIFY(test::WithoutRootRights::HandOver(dir.path()));
        QVERIFY(QFile::setPermissions(folder, QFile::WriteOwner | QFile::ExeOwner));
        QString why;
        bool ok = true;
        {
            test::WithoutRootRights asUser;
            QVERIFY(asUser.ok());
            ok = replace ? ReplaceFileWith(folder + "/a.txt.part", target, &why) : WriteWholeFile(target, "new", &why);
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!ok);
        QVERIFY2(why.startsWith(QStringLiteral("无法写入文件：") + target) && why.contains(QStringLiteral("文件夹没有写入磁盘")),
                 qPrintable(why));
    }

    // A working folder goes with its PartFile, with whatever was made in it; one whose file
    // took its target's place leaves the target. Another process's removal of leftovers
    // leaves a working folder in use alone, and every file and folder that is not the
    // program's, whatever its name (the leftovers of killed processes: tst_ini).
    void partFolders()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        const QStringList others{"setting.ini.backup", "norix.db.restore.202405", ".norix.db.restore.Qw12Er",
                                 ".20240101.nxk.AbC123", "keep.txt"};
        for (const QString &name : others)
            touch(folder + name);
        QVERIFY(QDir().mkpath(folder + ".norix-part-Ab12Cd")); // no mark: not the program's
        touch(folder + ".norix-part-Ab12Cd/.norix-part");
        touch(folder + ".norix-part-Ab12Cd/x");
        QStringList expected = others + QStringList{".norix-part-Ab12Cd", "a.nxk"};
        {
            PartFile a(folder, "a.nxk");
            PartFile b(folder, "b.nxk");
            QVERIFY(a.Create() && b.Create());
            QCOMPARE(QFileInfo(a.FileName()).fileName(), QStringLiteral("a.nxk"));
            QCOMPARE(QFileInfo(a.FileName()).size(), 0);
            QVERIFY(QFileInfo(a.FileName()).absolutePath() != QFileInfo(b.FileName()).absolutePath());
            touch(b.FileName() + "-wal");
            touch(a.FileName() + ".check");
            QVERIFY(ReplaceFileWith(a.FileName(), folder + "a.nxk"));
            RemoveLeftovers(folder);
            QVERIFY(QFile::exists(b.FileName() + "-wal"));
            QVERIFY(QFile::exists(a.FileName() + ".check"));
        }
        expected.sort();
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(left, expected);
        RemoveLeftovers(folder);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
        QCOMPARE(QDir(folder + ".norix-part-Ab12Cd").entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A working folder whose process was cut short before its mark was written whole (a
    // kill, a power cut) goes with the copy in it when nobody holds its mark; one whose mark
    // another process holds stays, whatever its mark says, and so does a folder whose mark
    // says something else or that holds files without a mark.
    void partFoldersCutShort()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        struct Case {
            const char *name;
            QByteArray mark; // null: no mark file
            bool held;
            bool goes;
        };
        const Case cases[] = {
            {".norix-part-Empty1", "", false, true},
            {".norix-part-Part12", "norix work", false, true},
            {".norix-part-Zero12", QByteArray(21, '\0'), false, true},
            {".norix-part-Whole1", "norix working folder\n", false, true},
            {".norix-part-NoMark", QByteArray(), false, true},
            {".norix-part-Held12", "", true, false},
            {".norix-part-Held34", "norix wo", true, false},
            {".norix-part-Other1", "norix working folder\nmore", false, false},
            {".norix-part-Files1", QByteArray(), false, false},
        };
        std::vector<std::unique_ptr<QProcess>> holders;
        for (const Case &c : cases) {
            const QString work = folder + c.name;
            QVERIFY(QDir().mkpath(work));
            if (!c.mark.isNull())
                write(work + "/.norix-part", c.mark);
            if (!c.mark.isNull() || QByteArray(c.name).endsWith("Files1"))
                write(work + "/norix.db", QByteArray(4096, 'd')); // a partial copy
            if (c.held) {
                holders.push_back(test::StartHelper({"hold", work + "/.norix-part"}));
                QVERIFY(test::WaitForLine(*holders.back(), "held"));
            }
        }
        RemoveLeftovers(folder);
        for (const Case &c : cases)
            QVERIFY2(QFileInfo::exists(folder + c.name) != c.goes, c.name);
        QVERIFY(QFile::exists(folder + ".norix-part-Held12/norix.db"));
        // Their process gone, the folders it held go too.
        for (auto &p : holders) {
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished());
        }
        RemoveLeftovers(folder);
        QVERIFY(!QFileInfo::exists(folder + ".norix-part-Held12"));
        QVERIFY(!QFileInfo::exists(folder + ".norix-part-Held34"));
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{".norix-part-Files1", ".norix-part-Other1"}));
    }

    // Something other than a file in the mark's place (a named pipe nobody writes, a folder)
    // is no mark: the cleanup neither waits on it nor removes its folder, and goes on with the
    // others.
    void markThatIsNoFile()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        for (const char *name : {".norix-part-Pipe12", ".norix-part-Dir123", ".norix-part-Gone12"})
            QVERIFY(QDir().mkpath(folder + name));
        QCOMPARE(::mkfifo(QFile::encodeName(folder + ".norix-part-Pipe12/.norix-part").constData(), 0600), 0);
        QVERIFY(QDir().mkpath(folder + ".norix-part-Dir123/.norix-part"));
        write(folder + ".norix-part-Gone12/.norix-part", "");
        auto done = std::make_shared<std::atomic_bool>(false);
        std::thread([folder, done] {
            RemoveLeftovers(folder);
            *done = true;
        }).detach(); // (a cleanup that waits would hold the test for ever)
        QTRY_VERIFY_WITH_TIMEOUT(done->load(), 60000);
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{".norix-part-Dir123", ".norix-part-Pipe12"}));
    }
};

NORIX_TEST_MAIN_WITH_HELPER(TestWholeFile, helper)
#include "tst_wholefile.moc"
