// Plug-ins: the libraries below plugins/ become items of the menu 插件 and receive the
// connection string when chosen.
#include "MainFixture.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "platform/Plugins.h"
#include "platform/ProgramFolder.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMenu>
#include <QtTest>

using namespace norix;

namespace {

// Puts a copy of a built plug-in at plugins/<relative> of the program folder.
bool placePlugin(const char *built, const QString &relative)
{
    const QString target = ProgramFolder() + "plugins/" + relative;
    return QDir().mkpath(QFileInfo(target).absolutePath()) && QFile::copy(QString::fromUtf8(built), target);
}

bool placeText(const QString &relative, const QByteArray &bytes)
{
    QFile f(ProgramFolder() + "plugins/" + relative);
    return QDir().mkpath(QFileInfo(f.fileName()).absolutePath()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What the sample plug-in at plugins/<relative> recorded.
QString lastCall(const QString &relative)
{
    QLibrary lib(ProgramFolder() + "plugins/" + relative);
    auto proc = reinterpret_cast<const char16_t *(*)()>(lib.resolve("SampleLastCall"));
    return proc ? QString::fromUtf16(proc()) : QStringLiteral("(not loaded)");
}
int callCount(const QString &relative)
{
    QLibrary lib(ProgramFolder() + "plugins/" + relative);
    auto proc = reinterpret_cast<int (*)()>(lib.resolve("SampleCallCount"));
    return proc ? proc() : -1;
}

QStringList captions(QMenu *menu)
{
    QStringList list;
    for (QAction *a : menu->actions())
        list << a->text() + "#" + a->data().toString();
    return list;
}

} // namespace

class TestPlugins : public QObject {
    Q_OBJECT

private slots:
    void init() { LoginOK = false; }

    // Folder before subfolder, name order; a broken file, a library without GetCaption and a
    // hidden entry are passed over and loading goes on; the sample receives its caption and
    // the connection string at every choice; a plug-in without ShowDLLForm gives the message.
    void loadAndRun()
    {
        test::MainFixture fx("admin", "", [] {
            QVERIFY(placePlugin(NORIX_PLUGIN_nocaption, "a_nocaption.so"));
            QVERIFY(placeText("b_broken.so", "not a library"));
            QVERIFY(placePlugin(NORIX_PLUGIN_sample, "c_sample.so"));
            QVERIFY(placeText("notes.SO.txt", "tried and skipped"));
            QVERIFY(placePlugin(NORIX_PLUGIN_sample, ".hidden/h.so"));
            QVERIFY(placePlugin(NORIX_PLUGIN_sample, ".h.so"));
            QVERIFY(placePlugin(NORIX_PLUGIN_noform, "tools/d_noform.so"));
        });
        QVERIFY(fx.signedIn);
        TfrmMain &w = *fx.main;
        QCOMPARE(captions(w.MenuExtplugins), (QStringList{"示例插件#0", "无窗口插件#1"}));
        QVERIFY(w.MenuExtplugins->menuAction()->isVisible());
        QVERIFY(w.NCJL->isVisible());
        QVERIFY(fx.env.messages.all.isEmpty());

        QVERIFY(!ConnString.isEmpty());
        QCOMPARE(callCount("c_sample.so"), 0);
        w.MenuExtplugins->actions()[0]->trigger();
        QCOMPARE(lastCall("c_sample.so"), "示例插件|" + ConnString);
        w.MenuExtplugins->actions()[0]->trigger();
        QCOMPARE(callCount("c_sample.so"), 2);
        QVERIFY(fx.env.messages.all.isEmpty());

        w.MenuExtplugins->actions()[1]->trigger();
        QCOMPARE(fx.env.messages.texts(), QStringList{"加载插件错误！"});
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgInfo));
    }

    // The search itself: every depth, any case of the extension, nothing hidden.
    void findFiles()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + "/";
        for (const char *name : {"x/y/deep.so.1", "A.SO", "b.dll", ".skip.so", "z/.skip/in.so", "m.so.txt"}) {
            QDir().mkpath(QFileInfo(root + QString::fromUtf8(name)).absolutePath());
            QFile f(root + QString::fromUtf8(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList found;
        FindFiles(root, ".so", found);
        QCOMPARE(found, (QStringList{root + "A.SO", root + "m.so.txt", root + "x/y/deep.so.1"}));
    }
};

QTEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
