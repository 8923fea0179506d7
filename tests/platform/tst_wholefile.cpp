// Whole-file writing: the permissions of the files the program writes (a file the user
// exports, a spreadsheet or a PDF, gets those of any new file, 0666 less the umask, or keeps
// those of the file it replaces; never the owner-only mode of a temporary file), a folder that
// cannot be synced after the rename, and the unfinished copies left behind by a process cut
// short.
#include "TestEnv.h"
#include "platform/WholeFile.h"
#include "platform/ui/sheet/SheetIO.h"
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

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

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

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

    // Leftovers of the pattern go with SQLite's files beside them; a part file still in use
    // (by this process or another) stays, and so does every other file.
    void leftoversRemoved()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        const QRegularExpression pattern(QStringLiteral("^\\..+\\.nxk\\.[A-Za-z0-9]{6}$"));
        for (const char *name : {".a.nxk.AbC123", ".a.nxk.AbC123-journal", ".b.nxk.XyZ789-wal", "a.nxk", ".a.nxk.toolong1",
                                 "keep.txt"})
            touch(folder + name);
        PartFile busy(folder + ".c.nxk.XXXXXX");
        QVERIFY(busy.Create());
        touch(busy.FileName() + "-journal");
        const QString busyName = QFileInfo(busy.FileName()).fileName();
        RemoveLeftovers(folder, pattern);
        QStringList expected{busyName, busyName + "-journal", ".a.nxk.toolong1", "a.nxk", "keep.txt"};
        expected.sort();
        QStringList left = filesIn(folder);
        left.sort();
        QCOMPARE(left, expected);
    }

    // A part file goes with its object unless it was kept.
    void partFileRemovedUnlessKept()
    {
        QTemporaryDir dir;
        QString kept;
        {
            PartFile a(dir.path() + "/.x.XXXXXX");
            PartFile b(dir.path() + "/.y.XXXXXX");
            QVERIFY(a.Create() && b.Create());
            touch(a.FileName() + "-wal");
            b.Keep();
            kept = QFileInfo(b.FileName()).fileName();
        }
        QCOMPARE(filesIn(dir.path()), QStringList{kept});
    }
};

QTEST_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
