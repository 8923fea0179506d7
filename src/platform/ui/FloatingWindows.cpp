#include "platform/ui/FloatingWindows.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace norix {

namespace {

bool onTop(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// QWidget::setWindowFlags would hide the window and put a new system window in its place.
void setOnTop(QWidget *w, bool on)
{
    if (onTop(w) == on)
        return;
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    w->overrideWindowFlags(flags);
    if (QWindow *shown = w->windowHandle())
        shown->setFlags(flags);
}

using Windows = QList<QPointer<QWidget>>;

void prune(Windows &list) { list.removeIf([](const QPointer<QWidget> &w) { return !w; }); }

class WindowTurns : public QObject {
public:
    using QObject::QObject;

    Windows floating; // the windows that float while turned to
    Windows hinted;   // the dialogs given the hint while a window floated
    Windows turned;   // the windows the clerk turned to (no dialog), the last one last
    Windows dialogs;  // the dialogs shown, the last one shown last

    // The window a dialog was opened from: its parent's window, or the window the system
    // keeps it over.
    static QWidget *ownerOf(const QWidget *dialog)
    {
        if (const QWidget *parent = dialog->parentWidget())
            return parent->window();
        const QWindow *over = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        const QWidgetList tops = QApplication::topLevelWidgets();
        const auto it = std::find_if(tops.cbegin(), tops.cend(), [over](QWidget *w) { return over && w->windowHandle() == over; });
        return it == tops.cend() ? nullptr : *it;
    }

    // The window comes in front, and the dialogs shown that were opened from it (or from its
    // dialogs) in front of it, as they were shown: without a window manager nothing else keeps
    // a dialog over the window that opened it, and the dialog may be shown before the window
    // is turned to (the activation of a click comes after the dialog it opened).
    void raise(QWidget *w)
    {
        w->raise();
        prune(dialogs);
        for (const QPointer<QWidget> &d : std::as_const(dialogs)) {
            if (!d->isVisible())
                continue;
            for (const QWidget *o = ownerOf(d); o; o = o->windowType() == Qt::Dialog ? ownerOf(o) : nullptr)
                if (o == w) {
                    d->raise();
                    break;
                }
        }
    }

    bool anyFloats()
    {
        prune(floating);
        return std::any_of(floating.cbegin(), floating.cend(),
                           [](const QPointer<QWidget> &w) { return w->isVisible() && onTop(w); });
    }

    void remember(QWidget *w)
    {
        prune(turned);
        turned.removeAll(w);
        turned << w;
    }

    // The floating windows but w stop floating; w floats when it is one.
    void floatOnly(QWidget *w)
    {
        prune(floating);
        for (const QPointer<QWidget> &f : std::as_const(floating))
            setOnTop(f, f == w);
        if (anyFloats())
            return;
        prune(hinted);
        for (const QPointer<QWidget> &d : std::as_const(hinted))
            setOnTop(d, false);
        hinted.clear();
    }

    // After a window that held the keys closed: when no shown window of the program is active
    // (without a window manager nothing makes one so), the modal dialog still open or else the
    // window turned to last gets the keys. A window that closes while the clerk works in
    // another program (a long work's progress ending) gives nothing back: the program does
    // not come in front.
    void giveKeysBack()
    {
        const QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible())
            return;
        QWidget *to = QApplication::activeModalWidget();
        prune(turned);
        for (qsizetype i = turned.size() - 1; !to && i >= 0; --i)
            if (turned.at(i)->isVisible())
                to = turned.at(i);
        if (to && to->isVisible())
            to->activateWindow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if ((t != QEvent::Show && t != QEvent::Hide && t != QEvent::WindowActivate) || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const Qt::WindowType type = w->windowType();
        if (!w->isWindow() || (type != Qt::Dialog && type != Qt::Window))
            return false;
        if (t == QEvent::Show && type == Qt::Dialog) {
            prune(dialogs);
            dialogs.removeAll(w);
            dialogs << w;
        }
        if (t == QEvent::Show && type == Qt::Dialog && !onTop(w) && anyFloats()) {
            setOnTop(w, true); // before its system window is mapped
            hinted << w;
        } else if (t == QEvent::Hide) {
            dialogs.removeAll(w);
            if (hinted.removeAll(w) > 0)
                setOnTop(w, false);
            // Whether it held the keys: the program's active window is already let go of here,
            // the system window with the keys is not.
            if (w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle())
                QTimer::singleShot(0, this, [this] { giveKeysBack(); });
        } else if (t == QEvent::WindowActivate && type == Qt::Window) {
            remember(w);
            // Turned back to: a floating window floats again, in front. Turned to another
            // window (a click on the main window): it comes in front and nothing floats.
            if (floating.contains(w) ? !onTop(w) : anyFloats()) {
                floatOnly(w);
                raise(w);
            }
        }
        return false;
    }
};

WindowTurns *turns()
{
    static QPointer<WindowTurns> the;
    if (!the) {
        the = new WindowTurns(qApp);
        qApp->installEventFilter(the);
    }
    return the;
}

} // namespace

void InstallWindowTurns() { turns(); }

void MakeFloating(QWidget *window)
{
    WindowTurns *t = turns();
    if (!t->floating.contains(window))
        t->floating << window;
    setOnTop(window, true);
}

void TurnToWindow(QWidget *window)
{
    if (!window)
        return;
    WindowTurns *t = turns();
    if (window->windowType() != Qt::Dialog) { // a dialog stands over the others anyway
        t->floatOnly(window);
        t->remember(window);
    }
    t->raise(window);
    window->activateWindow();
}

} // namespace norix
