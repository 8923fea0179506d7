#pragma once
// The flat tool button of the windows' bars: its object name, caption, hint and icon; the
// caption beside the icon, or the icon alone when there is no caption.
#include <QString>

class QIcon;
class QToolButton;
class QWidget;

namespace norix {

QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                            const QIcon &icon);

} // namespace norix
