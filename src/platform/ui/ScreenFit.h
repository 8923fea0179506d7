#pragma once
// The size a window opens with: what it asks for, but never larger than the screen it is on
// (a 1280 x 720 screen less its panels), so its buttons are never below the screen's edge.
#include <QSize>

class QWidget;

namespace norix {

void ResizeWithinScreen(QWidget *window, const QSize &wanted);

} // namespace norix
