/*
 * Builds a flat tool button owned by its parent; an empty caption selects the icon-only style, and
 * other captions are shown beside the icon.
 */
#include "platform/ui/ToolButton.h"
#include <QIcon>
#include <QToolButton>

namespace norix {

QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint,
                            const QIcon &icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace norix
