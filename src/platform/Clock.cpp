/*
 * Supplies the current time from one place: while fixed() holds a valid moment, Now and Today
 * answer from it, otherwise from the system clock.
 */
#include "platform/Clock.h"

namespace norix {
namespace {
QDateTime &fixed()
{
    static QDateTime f;
    return f;
}
} // namespace

QDateTime Now() { return fixed().isValid() ? fixed() : QDateTime::currentDateTime(); }
QDate Today() { return Now().date(); }
void SetFixedNow(const QDateTime &moment) { fixed() = moment; }
QString DateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString DateTimeText(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

} // namespace norix
