// The permissions of the files the program writes: a file the user exports (a spreadsheet,
// a PDF) gets those of any new file (0666 less the umask), or keeps those of the file it
// replaces; never the owner-only mode of a temporary file.
#include "TestEnv.h"
#include "platform/WholeFile.h"
#include "platform/ui/sheet/SheetIO.h"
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
};

QTEST_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
