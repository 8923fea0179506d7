/*
 * Turns a quick-date menu item into a range of days, both ends included, and holds the menu's
 * fixed list of items. The day is passed in, not read from a clock, so the same input gives the
 * same range.
 */
#include "platform/QuickDates.h"

namespace norix {

TDateRange QuickDateRange(TQuickDate item, const QDate &today)
{
    switch (item) {
    case TQuickDate::Today: return {today, today};
    case TQuickDate::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case TQuickDate::TwoDays: return {today.addDays(-1), today};
    // Today counts as one of the three: on the 10th the range is the 8th to the 10th.
    case TQuickDate::ThreeDays: return {today.addDays(-2), today};
    case TQuickDate::Week: {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday (3) goes back 2 days
        // and a Sunday 6.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case TQuickDate::Month: {
        const QDate first(today.year(), today.month(), 1);
        // The day before the next month's first handles every month length: February 2024 gives 1
        // March less a day, 29 February.
        return {first, first.addMonths(1).addDays(-1)};
    }
    case TQuickDate::Year: return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    }
    return {today, today};
}

const QList<TQuickDateItem> &QuickDateItems()
{
    static const QList<TQuickDateItem> items = {
        {TQuickDate::Today, QStringLiteral("ntoday"), QStringLiteral("今日")},
        {TQuickDate::Yesterday, QStringLiteral("ntoyestory"), QStringLiteral("昨天")},
        {TQuickDate::TwoDays, QStringLiteral("ntotwoday"), QStringLiteral("近两日")},
        {TQuickDate::ThreeDays, QStringLiteral("ntothreeday"), QStringLiteral("近三日")},
        {TQuickDate::Week, QStringLiteral("ntoweek"), QStringLiteral("今周")},
        {TQuickDate::Month, QStringLiteral("ntomonth"), QStringLiteral("今月")},
        {TQuickDate::Year, QStringLiteral("ntoyear"), QStringLiteral("今年")},
    };
    return items;
}

} // namespace norix
