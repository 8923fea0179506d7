#pragma once
#include <QString>

class QWidget;

namespace norix::test {

// Saves a picture of the widget to $NORIX_SHOTS/<name>.png when that variable is set (to look
// at forms by eye); does nothing otherwise. False when the picture could not be written.
bool SaveShot(QWidget *w, const QString &name);

} // namespace norix::test
