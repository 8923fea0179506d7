// The ranges of the quick-date menu.
#include "platform/QuickDates.h"
#include <QtTest>

using namespace norix;

class TestQuickDates : public QObject {
    Q_OBJECT
private slots:
    void ranges_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate wed(2024, 2, 28); // a Wednesday of a leap year
        QTest::newRow("today") << int(TQuickDate::Today) << wed << wed << wed;
        QTest::newRow("yesterday") << int(TQuickDate::Yesterday) << QDate(2024, 3, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 29);
        QTest::newRow("two days") << int(TQuickDate::TwoDays) << wed << QDate(2024, 2, 27) << wed;
        QTest::newRow("three days") << int(TQuickDate::ThreeDays) << QDate(2024, 1, 1) << QDate(2023, 12, 30) << QDate(2024, 1, 1);
        QTest::newRow("week") << int(TQuickDate::Week) << wed << QDate(2024, 2, 26) << QDate(2024, 3, 3);
        QTest::newRow("week on a Sunday") << int(TQuickDate::Week) << QDate(2024, 3, 3) << QDate(2024, 2, 26) << QDate(2024, 3, 3);
        QTest::newRow("month") << int(TQuickDate::Month) << wed << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("year") << int(TQuickDate::Year) << wed << QDate(2024, 1, 1) << QDate(2024, 12, 31);
    }
    void ranges()
    {
        QFETCH(int, item);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const TDateRange r = QuickDateRange(TQuickDate(item), today);
        QCOMPARE(r.from, from);
        QCOMPARE(r.to, to);
    }
};

QTEST_GUILESS_MAIN(TestQuickDates)
#include "tst_quickdates.moc"
