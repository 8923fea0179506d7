#include "platform/ui/CompleterClicks.h"
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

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

// Widens a list as it shows to the entries it shows.
class FitsItsItems : public QObject {
public:
    explicit FitsItsItems(QAbstractItemView *l) : QObject(l), list(l) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
        if (list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
            list->model()->rowCount(list->rootIndex()) * std::max(1, list->sizeHintForRow(0)) >
                list->height() - 2 * list->frameWidth())
            width += list->verticalScrollBar()->sizeHint().width();
        // The list of a combo box sits in a frame of its own.
        QWidget *window = list->window();
        width += window->width() - list->width();
        if (window->width() < width)
            window->resize(width, window->height());
        return false;
    }

private:
    QAbstractItemView *list;
};

} // namespace

void LetClicksThrough(QCompleter *completer)
{
    QAbstractItemView *list = completer->popup(); // made now, so that this filter sees the click first
    list->setAttribute(Qt::WA_NoMouseReplay);      // where the system would pass the press on too
    list->installEventFilter(new ClickThrough(completer));
}

QCompleter *OfferWhileTyping(QComboBox *box, Qt::MatchFlag match)
{
    auto *offers = new QCompleter(box->model(), box);
    offers->setCompletionMode(QCompleter::PopupCompletion);
    offers->setCaseSensitivity(Qt::CaseInsensitive);
    offers->setFilterMode(match);
    box->setCompleter(offers);
    LetClicksThrough(offers);
    FitListToItems(offers->popup());
    return offers;
}

void OfferAll(QCompleter *offers)
{
    offers->setCompletionPrefix(QString());
    offers->complete();
}

void FitListToItems(QAbstractItemView *list) { list->installEventFilter(new FitsItsItems(list)); }

} // namespace norix
