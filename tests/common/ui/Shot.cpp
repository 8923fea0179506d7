/*
 * Renders a widget into a pixmap and writes that as a PNG.
 */
#include "ui/Shot.h"
#include <QDir>
#include <QWidget>

namespace norix::test {

bool SaveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("NORIX_SHOTS");
    if (dir.isEmpty())
        return true;
    // save() creates no folders; a failure here surfaces as its false.
    QDir().mkpath(dir);
    return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace norix::test
