// The keys after a dialog of the program closes: back to the window the clerk turned to last
// when the dialog held them, left where they are when another program holds them. A dialog
// stands in front of the window it was opened from, whatever floats, and so does a dialog
// opened from a dialog.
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

// The program's windows bottom to top as the program stacks them: a window shown comes on top
// (as a system window mapped without a window manager does), and so does one raised.
class Stacking : public QObject {
public:
    Stacking() { qApp->installEventFilter(this); }
    QList<const QWidget *> order;
    qsizetype at(const QWidget *w) const { return order.indexOf(w); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::Show || e->type() == QEvent::ZOrderChange) && o->isWidgetType() &&
            static_cast<QWidget *>(o)->isWindow()) {
            order.removeAll(static_cast<QWidget *>(o));
            order << static_cast<QWidget *>(o);
        }
        return false;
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

    // A floating window turned to, then a modal dialog of the main window shown (新增 in a form
    // of it), and maybe a dialog opened from that dialog: when the main window comes in front
    // after them (the activation of the click that opened the dialog, late without a window
    // manager; a form opened in it), the dialogs are brought in front of it again, the one
    // opened from the other in front of it. The system keeps each over the window it was
    // opened from too.
    void dialogInFrontOfItsWindow_data()
    {
        QTest::addColumn<bool>("activated"); // false: turned to by the program
        QTest::addColumn<bool>("nested");    // a dialog opened from the dialog
        QTest::newRow("the main window activated after the dialog") << true << false;
        QTest::newRow("the main window turned to after the dialog") << false << false;
        QTest::newRow("the main window activated after a dialog of the dialog") << true << true;
        QTest::newRow("the main window turned to after a dialog of the dialog") << false << true;
    }
    void dialogInFrontOfItsWindow()
    {
        QFETCH(bool, activated);
        QFETCH(bool, nested);
        const std::unique_ptr<QWidget> main = shownWindow(QStringLiteral("main"));
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        auto detail = std::make_unique<QWidget>();
        detail->resize(200, 150);
        MakeFloating(detail.get());
        detail->show();
        TurnToWindow(detail.get());
        QVERIFY(QTest::qWaitForWindowActive(detail.get()));
        Stacking stacking;
        QDialog dialog(main.get());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QDialog inner(&dialog);
        if (nested) {
            inner.setWindowModality(Qt::ApplicationModal);
            inner.show();
            QVERIFY(QTest::qWaitForWindowExposed(&inner));
        }
        if (activated)
            QApplication::sendEvent(main.get(), std::make_unique<QEvent>(QEvent::WindowActivate).get());
        else
            TurnToWindow(main.get());
        QVERIFY2(stacking.at(main.get()) >= 0, "the main window did not come in front");
        QVERIFY(stacking.at(&dialog) > stacking.at(main.get()));
        QCOMPARE(dialog.windowHandle()->transientParent(), main->windowHandle());
        if (nested) {
            QVERIFY(stacking.at(&inner) > stacking.at(&dialog));
            QCOMPARE(inner.windowHandle()->transientParent(), dialog.windowHandle());
        }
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
