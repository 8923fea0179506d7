#include "platform/ui/CompleterClicks.h"
#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

namespace norix {

namespace {

class ClickThrough : public QObject {
public:
    explicit ClickThrough(QCompleter *c) : QObject(c), completer(c) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        QWidget *list = completer->popup();
        const auto *press = static_cast<QMouseEvent *>(event);
        if (list->rect().contains(press->position().toPoint()))
            return false;
        list->hide();
        // The press goes to the window of the box, as if the list had never been there; its
        // release follows it.
        const QPoint at = press->globalPosition().toPoint();
        QWindow *window = completer->widget() ? completer->widget()->window()->windowHandle() : nullptr;
        if (window && QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(at)) {
            const QPointF local = window->mapFromGlobal(at);
            QMouseEvent again(QEvent::MouseButtonPress, local, local, at, press->button(), press->buttons(), press->modifiers());
            QCoreApplication::sendEvent(window, &again);
        }
        return true;
    }

private:
    QCompleter *completer;
};

} // namespace

void LetClicksThrough(QCompleter *completer)
{
    QAbstractItemView *list = completer->popup(); // made now, so that this filter sees the click first
    list->setAttribute(Qt::WA_NoMouseReplay);      // where the system would pass the press on too
    list->installEventFilter(new ClickThrough(completer));
}

} // namespace norix
