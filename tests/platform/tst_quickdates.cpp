// The ranges of the quick-date menu.
#include "platform/QuickDates.h"
#include <QtTest>

using namespace norix;

// Every data row gives a menu item, a pretended today and the first and last day expected, so no
// result hangs on the real clock. Both ends belong to the range.
class TestQuickDates : public QObject {
    Q_OBJECT
private slots:
    void ranges_data()
    {
        // The item travels as an int and ranges casts it back to TQuickDate.
        QTest::addColumn<int>("item");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate wed(2024, 2, 28); // a Wednesday of a leap year
        QTest::newRow("today") << int(TQuickDate::Today) << wed << wed << wed;
        // 1 March 2024 less one day is 29 February. Both ends are that day, so today itself is
        // left out.
        QTest::newRow("yesterday") << int(TQuickDate::Yesterday) << QDate(2024, 3, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        QTest::newRow("two days") << int(TQuickDate::TwoDays) << wed << QDate(2024, 2, 27) << wed;
        // Today counts as one of the three days: 1 January less two gives 30 December of the year
        // before.
        QTest::newRow("three days") << int(TQuickDate::ThreeDays) << QDate(2024, 1, 1) << QDate(2023, 12, 30) << QDate(2024, 1, 1);
        QTest::newRow("week") << int(TQuickDate::Week) << wed << QDate(2024, 2, 26) << QDate(2024, 3, 3);
        // Weeks run from Monday to Sunday, so Sunday 3 March closes the week that began on 26
        // February and does not open a new one.
        QTest::newRow("week on a Sunday") << int(TQuickDate::Week) << QDate(2024, 3, 3) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
        QTest::newRow("month") << int(TQuickDate::Month) << wed << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("year") << int(TQuickDate::Year) << wed << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        // Days where calendars go wrong: year ends, leap days, weeks across a year end.
        const QDate newYear(2025, 1, 1); // a Wednesday
        QTest::newRow("today on 1 January") << int(TQuickDate::Today) << newYear << newYear << newYear;
        QTest::newRow("yesterday on 1 January") << int(TQuickDate::Yesterday) << newYear << QDate(2024, 12, 31) << QDate(2024, 12, 31);
        QTest::newRow("two days on 1 March of a leap year") << int(TQuickDate::TwoDays) << QDate(2024, 3, 1) << QDate(2024, 2, 29) << QDate(2024, 3, 1);
        QTest::newRow("two days on 1 January") << int(TQuickDate::TwoDays) << newYear << QDate(2024, 12, 31) << newYear;
        QTest::newRow("three days on 1 March") << int(TQuickDate::ThreeDays) << QDate(2023, 3, 1) << QDate(2023, 2, 27) << QDate(2023, 3, 1);
        // Wednesday less two days is Monday 30 December, and six days after that is Sunday 5
        // January; the range is not cut at the year end.
        QTest::newRow("week across the year end") << int(TQuickDate::Week) << newYear << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        QTest::newRow("week on a Monday") << int(TQuickDate::Week) << QDate(2024, 12, 30) << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        QTest::newRow("month of December") << int(TQuickDate::Month) << QDate(2024, 12, 31) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        QTest::newRow("month of February, no leap year") << int(TQuickDate::Month) << QDate(2023, 2, 1) << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("month of a 31st") << int(TQuickDate::Month) << QDate(2024, 1, 31) << QDate(2024, 1, 1) << QDate(2024, 1, 31);
        QTest::newRow("year on 31 December") << int(TQuickDate::Year) << QDate(2024, 12, 31) << QDate(2024, 1, 1) << QDate(2024, 12, 31);
        QTest::newRow("year on 1 January") << int(TQuickDate::Year) << newYear << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    }
    void ranges()
    {
        // Names and types here must match the addColumn calls. A mismatch shows at run time, not
        // when compiling.
        QFETCH(int, item);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const TDateRange r = QuickDateRange(TQuickDate(item), today);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }
};

// Date arithmetic needs no window, so a QCoreApplication is enough and no display is required.
QTEST_GUILESS_MAIN(TestQuickDates)
#include "tst_quickdates.moc"
