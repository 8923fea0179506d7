// The replacement of a window's title picture: the chosen file takes the old picture's
// place whole, and a file that cannot be read leaves the old picture as it was and says so.
#include "TestEnv.h"
#include "core/NorixError.h"
#include "platform/FileDialogs.h"
#include "platform/ui/TitlePicture.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace norix;

namespace {

// Yields an empty array when the file cannot be opened. The texts compared below are not empty, so
// a missing picture fails the comparison too.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly empties an existing file first. f closes on return, so its buffer is written out
// before the caller goes on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestTitlePicture : public QObject {
    Q_OBJECT

private slots:
    void replace_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("a picture") << true;
        QTest::newRow("a folder named like a picture") << false;
    }

    void replace()
    {
        QFETCH(bool, readable);
        test::TestEnv env;
        const QString folder = env.folder() + QStringLiteral("resource/");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("billtop.jpg");
        QVERIFY(writeFile(target, QByteArrayLiteral("old picture")));
        const QString chosen = env.folder() + QStringLiteral("new.jpg");
        // A folder under the chosen name cannot be opened as a file, which gives an unreadable
        // choice without changing any permissions.
        if (readable)
            QVERIFY(writeFile(chosen, QByteArrayLiteral("new picture")));
        else
            QVERIFY(QDir().mkpath(chosen));
        FileDialogHooks hooks;
        // Takes the place of the file dialog: whatever the arguments, it answers with chosen,
        // which it holds by reference.
        hooks.openFile = [&](const QString &, const QString &, const QString &) { return chosen; };
        SetFileDialogHooks(hooks);

        bool replaced = false;
        QString error;
        try {
            replaced = ReplaceTitlePicture(QStringLiteral("billtop.jpg"));
        } catch (const NorixError &e) {
            error = e.message();
        }
        // The hook refers to a local, so it is taken out before the checks: a failing QCOMPARE
        // returns from the method at once and would leave the hook in place for the next row.
        SetFileDialogHooks({});

        QCOMPARE(replaced, readable);
        QCOMPARE(readAll(target), readable ? QByteArrayLiteral("new picture") : QByteArrayLiteral("old picture"));
        QCOMPARE(error.isEmpty(), readable);
        if (!readable)
            QVERIFY2(error.contains(QLatin1String("new.jpg")), qPrintable(error));
        // Nothing but the picture is left in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("billtop.jpg")});
    }
};

QTEST_MAIN(TestTitlePicture)
#include "tst_titlepicture.moc"
