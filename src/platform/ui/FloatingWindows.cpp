#include "platform/ui/FloatingWindows.h"
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace norix {

namespace {

bool onTop(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// QWidget::setWindowFlags would hide the window and put a new system window in its place.
void setOnTop(QWidget *w, bool on)
{
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    w->overrideWindowFlags(flags);
    if (QWindow *shown = w->windowHandle())
        shown->setFlags(flags);
}

// Gives a dialog the hint as it is shown (before its system window is mapped) while a window
// of the program floats.
class DialogsOverFloating : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *dialog = static_cast<QWidget *>(watched);
            if (dialog->windowType() == Qt::Dialog && !onTop(dialog)) {
                const QWidgetList windows = QApplication::topLevelWidgets();
                if (std::any_of(windows.cbegin(), windows.cend(),
                                [dialog](const QWidget *w) { return w != dialog && w->isVisible() && onTop(w); }))
                    setOnTop(dialog, true);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SetFloating(QWidget *window, bool on)
{
    static QPointer<DialogsOverFloating> dialogs;
    if (on && !dialogs) {
        dialogs = new DialogsOverFloating(qApp);
        qApp->installEventFilter(dialogs);
    }
    setOnTop(window, on);
}

} // namespace norix
