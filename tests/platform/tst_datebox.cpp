// The date box: a date typed whole is the date taken, however the box was entered.
#include "TestEnv.h"
#include "platform/ui/DateBox.h"
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace norix;

class TestDateBox : public QObject {
    Q_OBJECT
private slots:
    void typedDateIsTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("taken");
        QTest::newRow("with dashes") << "2024-01-01" << QDate(2024, 1, 1);
        QTest::newRow("with slashes, short") << "2027/3/9" << QDate(2027, 3, 9);
        QTest::newRow("digits only") << "20261220" << QDate(2026, 12, 20);
        QTest::newRow("unfinished") << "2024-02" << QDate(2026, 12, 13);
        QTest::newRow("no such day") << "2024-02-30" << QDate(2026, 12, 13);
    }
    void typedDateIsTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, taken);
        // Entered by a click on its day and by Tab: the typed text replaces the date.
        for (bool byClick : {true, false}) {
            QWidget w;
            auto *lay = new QVBoxLayout(&w);
            auto *before = new QLineEdit(&w);
            auto *box = new TDateBox(QDate(2026, 12, 13), &w);
            auto *after = new QLineEdit(&w);
            lay->addWidget(before);
            lay->addWidget(box);
            lay->addWidget(after);
            w.show();
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            if (byClick) {
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->fontMetrics().horizontalAdvance("2026-12-1") + 2, box->height() / 2));
            } else {
                before->setFocus();
                QTest::keyClick(before, Qt::Key_Tab);
            }
            QTRY_VERIFY(box->hasFocus());
            QTest::qWait(1); // the selection follows the click
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Tab);
            QVERIFY(after->hasFocus());
            QCOMPARE(box->date(), taken);
            QCOMPARE(box->text(), taken.toString(QStringLiteral("yyyy-MM-dd")));
        }
    }

    // A whole date typed after the caret was placed is the date taken, whatever keys came
    // before; keys that place the caret and are followed by a part still edit that part.
    void typedAfterTheCaretWasPlaced_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("taken");
        const QDate whole(2025, 12, 1);
        QTest::newRow("fresh") << "" << "2025-12-01" << whole;
        QTest::newRow("Home") << "home" << "2025-12-01" << whole;
        QTest::newRow("End") << "end" << "2025-12-01" << whole;
        QTest::newRow("Left") << "left" << "2025-12-01" << whole;
        QTest::newRow("Right") << "right" << "2025-12-01" << whole;
        QTest::newRow("Up") << "up" << "2025-12-01" << whole;
        QTest::newRow("Backspace") << "backspace" << "2025-12-01" << whole;
        QTest::newRow("second click") << "click" << "2025-12-01" << whole;
        QTest::newRow("second click, digits only") << "click" << "20251201" << whole;
        QTest::newRow("Home, then all selected") << "home,all" << "2025-12-01" << whole;
        QTest::newRow("Home, short day") << "home" << "2025/12/1" << whole;
        QTest::newRow("Home, unfinished") << "home" << "2025-12-0" << QDate();
        // The parts of the date as the box edits them.
        QTest::newRow("Home, Up steps the year") << "home,up" << "" << QDate(2027, 12, 13);
        QTest::newRow("End, Up steps the day") << "end,up" << "" << QDate(2026, 12, 14);
    }
    void typedAfterTheCaretWasPlaced()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QDate, taken);
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *before = new QLineEdit(&w);
        auto *box = new TDateBox(QDate(2026, 12, 13), &w);
        auto *after = new QLineEdit(&w);
        lay->addWidget(before);
        lay->addWidget(box);
        lay->addWidget(after);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(box->hasFocus());
        QTest::qWait(1); // the text is selected once entered
        for (const QString &key : way.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (key == QLatin1String("click"))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->fontMetrics().horizontalAdvance("2026-12-1") + 2, box->height() / 2));
            else if (key == QLatin1String("all"))
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            else
                QTest::keyClick(box, key == QLatin1String("home")    ? Qt::Key_Home
                                     : key == QLatin1String("end")   ? Qt::Key_End
                                     : key == QLatin1String("left")  ? Qt::Key_Left
                                     : key == QLatin1String("right") ? Qt::Key_Right
                                     : key == QLatin1String("up")    ? Qt::Key_Up
                                                                     : Qt::Key_Backspace);
        }
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab); // leaves the box after a whole date, else goes to the next part
        after->setFocus();
        const QDate expected = taken.isValid() ? taken : QDate(2026, 12, 13);
        QCOMPARE(box->date(), expected);
        QCOMPARE(box->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A box shown read-only takes no typing.
    void readOnlyBoxTakesNothing()
    {
        TDateBox box(QDate(2026, 12, 13), nullptr);
        box.setReadOnly(true);
        box.show();
        QApplication::setActiveWindow(&box);
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral("20240101"));
        QCOMPARE(box.date(), QDate(2026, 12, 13));
        QCOMPARE(box.text(), QStringLiteral("2026-12-13"));
    }
};

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
