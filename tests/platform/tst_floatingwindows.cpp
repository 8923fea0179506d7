// The keys after a dialog of the program closes: back to the window the clerk turned to last
// when the dialog held them, left where they are when another program holds them.
#include "platform/ui/FloatingWindows.h"
#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QtTest>
#include <memory>

using namespace norix;

namespace {

std::unique_ptr<QWidget> shownWindow(const QString &title)
{
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(title);
    w->resize(300, 200);
    w->show();
    return w;
}

// Window a shown, then b (the newest window, the one the dialog belongs to), then the clerk
// turns back to a; a dialog of b is shown and gets the keys.
struct Turns {
    std::unique_ptr<QWidget> a = shownWindow(QStringLiteral("a"));
    std::unique_ptr<QWidget> b = shownWindow(QStringLiteral("b"));
    std::unique_ptr<QDialog> dialog;

    bool ready()
    {
        if (!QTest::qWaitForWindowActive(b.get()))
            return false;
        a->activateWindow();
        if (!QTest::qWaitForWindowActive(a.get()))
            return false;
        dialog = std::make_unique<QDialog>(b.get());
        dialog->show();
        return QTest::qWaitForWindowActive(dialog.get());
    }
};

} // namespace

class TestFloatingWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallWindowTurns(); }

    void keysBackToTheWindowTurnedToLast()
    {
        Turns t;
        QVERIFY(t.ready());
        t.dialog->accept();
        QTRY_COMPARE(QApplication::activeWindow(), t.a.get());
    }

    // The clerk went on in another program while the dialog was shown (a long work's progress):
    // its end does not bring the program in front.
    void noKeysTakenFromAnotherProgram()
    {
        Turns t;
        QVERIFY(t.ready());
        QWindow other; // a window that is no widget of the program stands for the other program
        other.resize(200, 100);
        other.show();
        other.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &other);
        t.dialog->accept();
        // The keys given back would be asked for by the first pass and delivered by the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::focusWindow(), &other);
        QCOMPARE(QApplication::activeWindow(), nullptr);
    }
};

QTEST_MAIN(TestFloatingWindows)
#include "tst_floatingwindows.moc"
