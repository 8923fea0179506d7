/*
 * Builds a worksheet name from texts and dates; with no texts, only the bracketed range remains.
 */
#include "platform/SheetName.h"
#include "platform/Clock.h"

namespace norix {

QString RangeSheetName(const QStringList &texts, const QDate &from, const QDate &to)
{
    return texts.join(QLatin1Char('-')) + QLatin1Char('(') + DateText(from) + QStringLiteral("至") + DateText(to) +
           QLatin1Char(')');
}

} // namespace norix
