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
