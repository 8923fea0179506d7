#include "platform/ui/ScreenFit.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace norix {

void ResizeWithinScreen(QWidget *window, const QSize &wanted)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    // The frame (title bar and borders) takes its share of the screen too.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize room = screen->availableGeometry().size() - QSize(std::max(frame.width(), 8), std::max(frame.height(), 32));
    window->resize(wanted.boundedTo(room));
}

} // namespace norix
