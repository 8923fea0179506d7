#pragma once
// The quick-date menu of the lists and the money-bill windows: each item stands for a range
// of days around today.
#include <QDate>
#include <QList>
#include <QString>

namespace norix {

enum class TQuickDate {
    Today,     // 今日: today
    Yesterday, // 昨天: yesterday
    TwoDays,   // 近两日: yesterday to today
    ThreeDays, // 近三日: two days before today to today
    Week,      // 今周: Monday to Sunday of this week
    Month,     // 今月: first to last day of this month
    Year,      // 今年: 1 January to 31 December
};

struct TDateRange {
    QDate from;
    QDate to;
};

// The range of an item, on the given day.
TDateRange QuickDateRange(TQuickDate item, const QDate &today);

// One item of the menu: what it stands for, its object name and its caption.
struct TQuickDateItem {
    TQuickDate item;
    QString name;
    QString caption;
};
// The items in menu order.
const QList<TQuickDateItem> &QuickDateItems();

} // namespace norix
