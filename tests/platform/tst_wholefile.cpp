// Whole-file writing: a folder that cannot be synced after the rename, and the unfinished
// copies left behind by a process cut short.
#include "TestEnv.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace norix;

namespace {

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
private slots:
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
