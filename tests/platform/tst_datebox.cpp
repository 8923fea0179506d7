// The date box: a date typed whole is the date taken, however the box was entered; a part of
// the date is edited with the mouse as with the keys; a text that names no date changes
// nothing, and the box says so.
#include "TestEnv.h"
#include "ui/Typing.h"
#include "ui/AnsweredMessages.h"
#include "core/grid/TStringGridPlus.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QClipboard>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>
#include <QWindow>
#include <QProcess>
#include <QWheelEvent>

using namespace norix;

namespace {

// Where a clerk clicks on a part of the date in the box's text field: on its last digit, so
// that a click leaves the caret after the part, or (a double-click) within it.
int partEnd(const QString &part) { return part == QLatin1String("year") ? 4 : part == QLatin1String("month") ? 7 : 10; }
QPoint partAt(QLineEdit *e, const QString &part) { return test::PointAfter(e, partEnd(part)); }
QPoint withinPart(QLineEdit *e, const QString &part) { return test::PointAfter(e, partEnd(part) - (part == QLatin1String("year") ? 2 : 1)); }

// The date a box holds, as the test looks at it (the program reads it through TakeDate).
QDate heldBy(QDateEdit *box) { return box->date(); }

// A form as a clerk meets it: a date box between two text boxes, or a grid whose date column
// is a bill's 交货日期 (its cell holding a date, or empty) above a text box.
struct DateForm {
    QWidget w;
    QLineEdit *before = nullptr;
    QLineEdit *after = nullptr;
    TDateBox *box = nullptr; // the box, or the cell's editor once entered
    TStringGridView *grid = nullptr;

    // where: "box" (holding 2026-12-14, or the date held), "cell" (the same) or "empty cell".
    explicit DateForm(const QString &where, QDate held = QDate(2026, 12, 14))
    {
        auto *lay = new QVBoxLayout(&w);
        before = new QLineEdit(&w);
        lay->addWidget(before);
        if (where == QLatin1String("box")) {
            box = new TDateBox(held, &w);
            lay->addWidget(box);
        } else {
            grid = new TStringGridView(&w);
            TStringGridPlus &g = grid->Grid();
            g.SetColCount(2);
            g.SetRowCount(3);
            g.SetCells(1, 0, QStringLiteral("交货日期"));
            g.SetCells(1, 1, where == QLatin1String("cell") ? held.toString(QStringLiteral("yyyy-MM-dd")) : QString());
            g.SetColWidth(1, 120);
            grid->OnGetEditorType = [](int col, int, TGridEditor &e) {
                if (col == 1)
                    e = TGridEditor::DateEdit;
            };
            grid->SetEditing(true);
            lay->addWidget(grid);
        }
        after = new QLineEdit(&w);
        lay->addWidget(after);
        w.resize(360, grid ? 220 : 100);
    }

    bool show()
    {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowExposed(&w);
    }

    // Shows the form and enters the date as a clerk does: a click on its day (a grid cell: a
    // click on the current cell opens its editor); the whole date is then selected.
    TDateBox *enter()
    {
        if (!show())
            return nullptr;
        if (grid) {
            grid->SetCurrentCell(1, 1);
            grid->setFocus();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->currentIndex()).center());
            if (!QTest::qWaitFor([&] { return grid->CurrentEditor() && grid->CurrentEditor()->hasFocus(); }))
                return nullptr;
            box = dynamic_cast<TDateBox *>(grid->CurrentEditor());
            editor = box;
        } else {
            QTest::mouseClick(test::LineEditOf(box), Qt::LeftButton, {}, partAt(test::LineEditOf(box), QStringLiteral("day")));
        }
        if (!box || !QTest::qWaitFor([&] { return box->hasFocus(); }))
            return nullptr;
        QLineEdit *e = test::LineEditOf(box);
        if (!QTest::qWaitFor([&] { return e->selectedText() == e->text(); }))
            return nullptr;
        return box;
    }

    // The keys typed, through the focused widget ("⌫" is Backspace).
    static void type(const QString &keys)
    {
        for (const QChar c : keys)
            if (c == QChar(0x232B))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            else
                QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    }

    // The date taken: the box's date once left (a click on the next box), or the cell's text
    // once its editor has closed.
    QString taken()
    {
        if (grid) {
            if (!QTest::qWaitFor([&] { return !editor || grid->CurrentEditor() != editor; }))
                return QStringLiteral("(the editor stays open)");
            return grid->Grid().Cells(1, 1);
        }
        if (box->hasFocus())
            QTest::mouseClick(after, Qt::LeftButton);
        return heldBy(box).toString(QStringLiteral("yyyy-MM-dd"));
    }

private:
    QPointer<QWidget> editor; // a grid cell's editor
};

// Hands the events of one object to a routine before the object sees them (true: the event
// goes no further), as a window that sees the keys before its controls.
class Watch : public QObject {
public:
    Watch(QObject *watched, std::function<bool(QEvent *)> f) : hook(std::move(f)) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override { return hook(e); }

private:
    std::function<bool(QEvent *)> hook;
};

} // namespace

class TestDateBox : public QObject {
    Q_OBJECT
    test::MessageRecorder messages;

    // The messages said, once the events under way are over (the box says its own after them).
    QStringList said()
    {
        QTest::qWait(20);
        return messages.texts();
    }

private slots:
    void init() { messages.clear(); }
    void cleanup() { SetFixedNow({}); }

    void typedDateIsTaken_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("taken");
        QTest::addColumn<QString>("said");
        QTest::newRow("with dashes") << "2024-01-01" << QDate(2024, 1, 1) << "";
        QTest::newRow("with slashes, short") << "2027/3/9" << QDate(2027, 3, 9) << "";
        QTest::newRow("digits only") << "20261220" << QDate(2026, 12, 20) << "";
        QTest::newRow("unfinished") << "2024-02" << QDate(2026, 12, 13) << "“2024-02”不是有效的日期";
        QTest::newRow("no such day") << "2024-02-30" << QDate(2026, 12, 13) << "“2024-02-30”不是有效的日期";
        QTest::newRow("no such month") << "2024-13-01" << QDate(2026, 12, 13) << "“2024-13-01”不是有效的日期";
        QTest::newRow("before the earliest date") << "1700-01-01" << QDate(2026, 12, 13) << "“1700-01-01”不是有效的日期";
    }
    void typedDateIsTaken()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, taken);
        QFETCH(QString, said);
        // Entered by a click on its day and by Tab: the typed text replaces the date.
        for (bool byClick : {true, false}) {
            messages.clear();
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
                QLineEdit *e = test::LineEditOf(box);
                QTest::mouseClick(e, Qt::LeftButton, {}, partAt(e, QStringLiteral("day")));
            } else {
                before->setFocus();
                QTest::keyClick(before, Qt::Key_Tab);
            }
            QTRY_VERIFY(box->hasFocus());
            QTest::qWait(1); // the selection follows the click
            for (int i = 0; i < typed.size(); ++i) {
                QTest::keyClick(box, char(typed.at(i).unicode()));
                QCOMPARE(test::LineEditOf(box)->text(), typed.left(i + 1)); // shown as typed
            }
            QTest::keyClick(box, Qt::Key_Tab);
            QVERIFY(after->hasFocus());
            QCOMPARE(heldBy(box), taken);
            QCOMPARE(box->text(), taken.toString(QStringLiteral("yyyy-MM-dd")));
            QCOMPARE(this->said(), said.isEmpty() ? QStringList() : QStringList{said});
            if (!said.isEmpty())
                QCOMPARE(messages.all.last().icon, int(MsgWarning));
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
                QTest::mouseClick(test::LineEditOf(box), Qt::LeftButton, {}, partAt(test::LineEditOf(box), QStringLiteral("day")));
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
        QCOMPARE(heldBy(box), expected);
        QCOMPARE(box->text(), expected.toString(QStringLiteral("yyyy-MM-dd")));
    }

    // A part of the date edited with the mouse, in a box and in a grid cell's date editor: the
    // box entered by a click, then a click, a double-click or a drag on the day, the month or
    // the year of its text field (or Home), the keys typed ("⌫" is Backspace) and Tab; the
    // date taken is the one the text shows, or the text is said and the box keeps its date (an
    // empty cell stays empty). An empty cell's editor offers today (2026-12-14 here).
    void mouseEdits_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("shown"); // a text naming no date, shown when the typing ends
        for (const char *where : {"box", "cell", "empty cell"}) {
            const auto row = [where](const char *press, const char *part, const char *typed, const char *taken) {
                QTest::addRow("%s, %s the %s, %s", where, press, part, typed) << where << press << part << typed << taken << "";
            };
            const auto noDate = [where](const char *press, const char *part, const char *typed, const char *shown) {
                QTest::addRow("%s, %s the %s, %s", where, press, part, typed)
                    << where << press << part << typed << (QByteArray(where) == "empty cell" ? "" : "2026-12-14") << shown;
            };
            row("double-click", "day", "15", "2026-12-15");
            row("double-click", "month", "03", "2026-03-14");
            row("double-click", "year", "2025", "2025-12-14");
            row("double-click", "day", "2025-06-30", "2025-06-30");
            row("click", "day", "⌫⌫15", "2026-12-15");
            row("click", "month", "⌫⌫03", "2026-03-14");
            row("click", "year", "2025-06-30", "2025-06-30");
            row("click", "year", "⌫⌫⌫⌫2025", "2025-12-14");
            row("click", "month", "⌫⌫3", "2026-03-14");
            row("click", "day", "⌫5", "2026-12-15");
            row("click", "day", "20250630", "2025-06-30");
            row("click right of the middle of the last digit of", "month", "⌫⌫03", "2026-03-14");
            noDate("double-click", "day", "2026-13-01", "2026-13-01");
            noDate("click", "year", "2026-13-01", "2026-13-01");
            noDate("double-click", "month", "13", "2026-13-14");
            noDate("drag over the first digit of", "month", "03", "2026-032-14");
            noDate("Home before", "year", "2025", "20252026-12-14");
        }
        // A double-click whose first click enters the box picks the part all the same.
        QTest::newRow("box, double-click the day of a box not entered, 15")
            << "box" << "double-click to enter" << "day" << "15" << "2026-12-15" << "";
        // A drag whose press enters the box selects what it went over, however soon it moves.
        QTest::newRow("box, drag over the first digit of the month of a box not entered, 03")
            << "box" << "drag to enter" << "month" << "03" << "2026-12-14" << "2026-032-14";
        QTest::newRow("box, slow drag over the first digit of the month of a box not entered, 03")
            << "box" << "slow drag to enter" << "month" << "03" << "2026-12-14" << "2026-032-14";
    }
    void mouseEdits()
    {
        QFETCH(QString, where);
        QFETCH(QString, press);
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QFETCH(QString, shown);
        SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        DateForm form(where);
        TDateBox *box = form.box;
        const int first = partEnd(part) - (part == QLatin1String("year") ? 4 : 2); // where the part begins
        if (press == QLatin1String("double-click to enter")) {
            QVERIFY(form.show());
            test::DoubleClick(test::LineEditOf(box), withinPart(test::LineEditOf(box), part));
            QTRY_VERIFY(box->hasFocus());
        } else if (press.endsWith(QLatin1String("drag to enter"))) {
            QVERIFY(form.show());
            QLineEdit *e = test::LineEditOf(box);
            QTest::mousePress(e, Qt::LeftButton, {}, test::PointBefore(e, first));
            if (press.startsWith(QLatin1String("slow")))
                QTest::qWait(20); // the press has entered the box and selected its text
            QTest::mouseMove(e, test::PointAfter(e, first + 1));
            QTest::mouseRelease(e, Qt::LeftButton, {}, test::PointAfter(e, first + 1));
            QVERIFY(box->hasFocus());
        } else {
            box = form.enter();
            QVERIFY(box);
        }
        QLineEdit *e = test::LineEditOf(box);
        QString picked = e->text().mid(first, partEnd(part) - first); // what the press selects
        if (press == QLatin1String("click")) {
            QCOMPARE(e->cursorPositionAt(partAt(e, part)), partEnd(part));
            QTest::mouseClick(e, Qt::LeftButton, {}, partAt(e, part));
            picked.clear();
        } else if (press == QLatin1String("click right of the middle of the last digit of")) {
            QTest::mouseClick(e, Qt::LeftButton, {}, test::PointRightOfMiddle(e, partEnd(part)));
            picked.clear();
        } else if (press == QLatin1String("drag over the first digit of")) {
            test::Drag(e, test::PointBefore(e, first), test::PointAfter(e, first + 1));
            picked.truncate(1);
        } else if (press.endsWith(QLatin1String("drag to enter"))) {
            picked.truncate(1);
        } else if (press == QLatin1String("Home before")) {
            QTest::keyClick(box, Qt::Key_Home);
            picked.clear();
        } else if (press == QLatin1String("double-click")) {
            test::DoubleClick(e, withinPart(e, part));
        }
        QTest::qWait(1); // a late selection of the whole text would come now
        QCOMPARE(e->text(), QStringLiteral("2026-12-14"));
        QCOMPARE(e->selectedText(), picked);
        if (press.startsWith(QLatin1String("click")))
            QCOMPARE(e->cursorPosition(), partEnd(part)); // where the click landed
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
        DateForm::type(typed);
        if (!shown.isEmpty())
            QCOMPARE(e->text(), shown);
        // The clerk's next key, Tab, comes once the step is done (one queued behind it would be
        // held back until the text is said).
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.taken(), taken);
        if (where == QLatin1String("box"))
            QCOMPARE(box->text(), taken);
        QCOMPARE(said(), shown.isEmpty() ? QStringList() : QStringList{QStringLiteral("“%1”不是有效的日期").arg(shown)});
    }

    // A part edited so that the day is past the month's end (31 December to February, 29
    // February to a year of 365 days): the text is said and the date held stays, not the
    // month's last day put in its place.
    void dayPastTheMonthsEnd_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QDate>("held");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        for (const char *where : {"box", "cell"}) {
            QTest::addRow("%s, month of 2026-12-31 to 02", where) << where << QDate(2026, 12, 31) << "month" << "⌫⌫02" << "2026-02-31";
            QTest::addRow("%s, year of 2024-02-29 to 2025", where) << where << QDate(2024, 2, 29) << "year" << "⌫5"
                                                                    << "2025-02-29";
        }
    }
    void dayPastTheMonthsEnd()
    {
        QFETCH(QString, where);
        QFETCH(QDate, held);
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        DateForm form(where, held);
        TDateBox *box = form.enter();
        QVERIFY(box);
        QLineEdit *e = test::LineEditOf(box);
        QTest::mouseClick(e, Qt::LeftButton, {}, partAt(e, part)); // the caret after the part
        DateForm::type(typed);
        QCOMPARE(e->text(), shown);
        QCOMPARE(heldBy(box), held);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.taken(), held.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(said(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(shown)});
    }

    // The mouse wheel turned over a date being typed ends the typing as a key does: the date
    // the text names is stepped, shown and taken; a text that names none is said, and the
    // date held stays. So do the keys that step the date (Up, Down, PageUp, PageDown).
    void wheelWhileTyping_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QStringList>("saidTexts");
        const QStringList noDate{QStringLiteral("“2026-13”不是有效的日期")};
        QTest::newRow("a date") << "box" << "wheel" << "2026-12-1" << "2026-12-02" << "2026-12-02" << QStringList();
        QTest::newRow("no date") << "box" << "wheel" << "2026-13" << "2026-12-14" << "2026-12-14" << noDate;
        for (const char *step : {"Up", "Down", "PageUp", "PageDown"})
            QTest::addRow("no date, %s", step) << "box" << step << "2026-13" << "2026-12-14" << "2026-12-14" << noDate;
        QTest::newRow("cell, no date, Down") << "cell" << "Down" << "2026-13" << "2026-12-14" << "2026-12-14" << noDate;
    }
    void wheelWhileTyping()
    {
        QFETCH(QString, where);
        QFETCH(QString, step);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, taken);
        QFETCH(QStringList, saidTexts);
        DateForm form(where);
        TDateBox *box = form.enter();
        QVERIFY(box);
        QLineEdit *e = test::LineEditOf(box);
        // One notch up over the day of the text field, as it reaches the box (the text field
        // has no use for it).
        const QPoint at = box->mapFromGlobal(e->mapToGlobal(partAt(e, QStringLiteral("day"))));
        DateForm::type(typed);
        QCOMPARE(e->text(), typed);
        if (step == QLatin1String("wheel")) {
            QWheelEvent up(at, box->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &up);
        } else {
            QTest::keyClick(QApplication::focusWidget(), step == QLatin1String("Up")       ? Qt::Key_Up
                                                         : step == QLatin1String("Down")   ? Qt::Key_Down
                                                         : step == QLatin1String("PageUp") ? Qt::Key_PageUp
                                                                                           : Qt::Key_PageDown);
        }
        QCOMPARE(e->text(), shown);
        // The clerk's next key, Tab, comes once the step is done (one queued behind it would be
        // held back until the text is said).
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.taken(), taken);
        QCOMPARE(said(), saidTexts);
    }

    // A text pasted (Ctrl+V, Shift+Insert) is taken as typed: the date it names, or it is
    // said and the date held stays, not mended into another date or dropped without a word.
    void pastedText_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("said");
        for (const char *where : {"box", "cell"}) {
            QTest::addRow("%s, 2026-03-05", where) << where << "2026-03-05" << "2026-03-05" << false;
            QTest::addRow("%s, 2026/3/5", where) << where << "2026/3/5" << "2026-03-05" << false;
            QTest::addRow("%s, 20260305", where) << where << "20260305" << "2026-03-05" << false;
            QTest::addRow("%s, 2026-02-31", where) << where << "2026-02-31" << "2026-12-14" << true;
            QTest::addRow("%s, 2026-13-01", where) << where << "2026-13-01" << "2026-12-14" << true;
            QTest::addRow("%s, 3月5日", where) << where << "3月5日" << "2026-12-14" << true;
        }
    }
    void pastedText()
    {
        QFETCH(QString, where);
        QFETCH(QString, pasted);
        QFETCH(QString, taken);
        QFETCH(bool, said);
        DateForm form(where);
        TDateBox *box = form.enter();
        QVERIFY(box);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(test::LineEditOf(box)->text(), pasted);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.taken(), taken);
        QCOMPARE(this->said(), said ? QStringList{QStringLiteral("“%1”不是有效的日期").arg(pasted)} : QStringList());
    }

    // A text an input method commits (as a paste with the middle button puts it in) is taken
    // up as typed, also while a date is typed: the date the whole text names, or it is said
    // and the date held stays; a date put beside the one date the box shows takes its place.
    void committedTextIsTakenUp_data()
    {
        QTest::addColumn<QString>("typed"); // "→" is End
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("said");
        QTest::newRow("the rest of a date") << "2026-1-" << "05" << "2026-01-05" << false;
        QTest::newRow("a date after a typed date") << "2026-1-5" << "2026-03-07" << "2026-03-07" << false;
        QTest::newRow("a date after the date shown") << "→" << "2026-03-07" << "2026-03-07" << false;
        QTest::newRow("a digit that makes no date") << "2026-1-5" << "9" << "2026-12-14" << true;
    }
    void committedTextIsTakenUp()
    {
        QFETCH(QString, typed);
        QFETCH(QString, committed);
        QFETCH(QString, taken);
        QFETCH(bool, said);
        DateForm form(QStringLiteral("box"));
        TDateBox *box = form.enter();
        QVERIFY(box);
        if (typed == QStringLiteral("→"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        else
            DateForm::type(typed);
        QInputMethodEvent commit;
        commit.setCommitString(committed);
        QApplication::sendEvent(QApplication::focusWidget(), &commit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.taken(), taken);
        const QString whole = typed == QStringLiteral("→") ? QString() : typed + committed;
        QCOMPARE(this->said(), said ? QStringList{QStringLiteral("“%1”不是有效的日期").arg(whole)} : QStringList());
    }

    // Whatever runs an action while a date is typed (a key the window sees first, a shortcut
    // of the window, Enter in the box seen by its window, a click on a tool button or on a
    // button that takes the focus, Enter in a dialog, a mnemonic, a menu item opened with the
    // mouse, a timer after a click) reads the date through the box, which ends the typing: a
    // text that names no date is said and the action runs nothing; a date typed is the date
    // it reads. The next click reads the date the box then shows.
    void actionWhileTyping_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read"); // empty: the action did not run
        for (const char *action : {"F3 seen by the window first", "F3 a shortcut of the window", "Enter seen by the window first",
                                   "a click on a tool button", "a click on a button", "Enter in a dialog",
                                   "a mnemonic in a dialog", "a menu item", "a timer after a click"}) {
            QTest::addRow("box, %s, no date", action) << "box" << action << "2026-13-01" << "";
            QTest::addRow("box, %s, a date", action) << "box" << action << "2026-03-05" << "2026-03-05";
        }
        for (const char *action : {"F3 seen by the window first", "a click on a tool button", "a click on a button",
                                   "a menu item"}) {
            QTest::addRow("cell, %s, no date", action) << "cell" << action << "2026-13-01" << "";
            QTest::addRow("cell, %s, a date", action) << "cell" << action << "2026-03-05" << "2026-03-05";
        }
    }
    void actionWhileTyping()
    {
        QFETCH(QString, where);
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, read);
        const QString held = QStringLiteral("2026-12-14");
        QStringList reads;
        QDialog dialog;
        auto *ok = new QPushButton(QStringLiteral("确定(&Y)"), &dialog);
        DateForm form(where);
        // The action reads the date as the program's do: through the box, or the grid's commit.
        const auto act = [&] {
            if (form.grid) {
                if (form.grid->CommitEditor())
                    reads << form.grid->Grid().Cells(1, 1);
            } else if (const QDate d = form.box->TakeDate(); d.isValid()) {
                reads << d.toString(QStringLiteral("yyyy-MM-dd"));
            }
        };
        // As the sub-window a form sits in, the form takes the focus on a click on its buttons.
        form.w.setFocusPolicy(Qt::StrongFocus);
        auto *tool = new QToolButton(&form.w);
        tool->setText(QStringLiteral("保存"));
        form.w.layout()->addWidget(tool);
        QObject::connect(tool, &QToolButton::clicked, act);
        auto *button = new QPushButton(QStringLiteral("查询"), &form.w);
        form.w.layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [&] {
            if (action == QLatin1String("a timer after a click"))
                QTimer::singleShot(10, &form.w, act);
            else
                act();
        });
        auto *bar = new QMenuBar(&form.w);
        form.w.layout()->setMenuBar(bar);
        QMenu *menu = bar->addMenu(QStringLiteral("单据"));
        QAction *item = menu->addAction(QStringLiteral("保存"));
        QObject::connect(item, &QAction::triggered, act);
        QShortcut shortcut(QKeySequence(Qt::Key_F3), &form.w);
        shortcut.setEnabled(action == QLatin1String("F3 a shortcut of the window"));
        QObject::connect(&shortcut, &QShortcut::activated, act);
        const bool inDialog = action == QLatin1String("Enter in a dialog") || action == QLatin1String("a mnemonic in a dialog");
        if (inDialog) {
            // The box in a dialog whose default button acts.
            auto *lay = new QVBoxLayout(&dialog);
            form.box->setParent(&dialog);
            lay->addWidget(form.box);
            lay->addWidget(ok);
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, act);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::mouseClick(test::LineEditOf(form.box), Qt::LeftButton, {}, partAt(test::LineEditOf(form.box), QStringLiteral("day")));
            QTRY_VERIFY(form.box->hasFocus());
            QTest::qWait(1); // the selection follows the click
        } else {
            QVERIFY(form.enter());
        }
        // The window sees the keys before its controls.
        Watch windowFirst(QApplication::focusWidget(), [&](QEvent *e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent *>(e)->key();
            if ((action == QLatin1String("F3 seen by the window first") && key == Qt::Key_F3) ||
                (action == QLatin1String("Enter seen by the window first") && key == Qt::Key_Return)) {
                act();
                return true;
            }
            return false;
        });
        DateForm::type(typed);
        const auto run = [&] {
            if (action == QLatin1String("a click on a tool button")) {
                test::ClickAsTheMouseDoes(tool);
            } else if (action == QLatin1String("a click on a button") || action == QLatin1String("a timer after a click")) {
                test::ClickAsTheMouseDoes(button);
            } else if (action == QLatin1String("a menu item")) {
                test::ClickAsTheMouseDoes(bar, bar->actionGeometry(menu->menuAction()).center());
                QTRY_VERIFY(menu->isVisible());
                test::ClickAsTheMouseDoes(menu, menu->actionGeometry(item).center());
            } else if (action == QLatin1String("a mnemonic in a dialog")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
            } else {
                QTest::keyClick(QApplication::focusWidget(), action == QLatin1String("Enter in a dialog") ||
                                                                     action == QLatin1String("Enter seen by the window first")
                                                                 ? Qt::Key_Return
                                                                 : Qt::Key_F3);
            }
        };
        run();
        QTest::qWait(150); // a mnemonic's button clicks a moment after the key, a timer after the click
        QCOMPARE(reads, read.isEmpty() ? QStringList() : QStringList{read});
        QCOMPARE(said(), read.isEmpty() ? QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)} : QStringList());
        if (!read.isEmpty())
            return;
        // Nothing changed: the box shows the date it held, the cell keeps its own.
        QCOMPARE(form.grid ? form.grid->Grid().Cells(1, 1) : form.box->text(), held);
        // The clerk's next click reads the date shown.
        if (action == QLatin1String("a click on a tool button") || action == QLatin1String("a click on a button") ||
            action == QLatin1String("a menu item")) {
            run();
            QTRY_COMPARE(reads, QStringList{held});
        }
    }

    // A key or click that reads no date acts at once while a text that names none is typed
    // (a shortcut that closes the window, a check box): the text is said, as when the focus
    // leaves, once the mouse button is up, so that a message box shown as the program shows it
    // (modal, taking the clicks meant for the windows under it) never takes the click's
    // release, however long the button is held.
    void actionReadingNoDateActsAtOnce_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("F12 a shortcut of the window") << "F12 a shortcut of the window";
        QTest::newRow("a click on a check box") << "a click on a check box";
        QTest::newRow("a press and a release on a check box, a pause between") << "a press and a release on a check box";
    }
    void actionReadingNoDateActsAtOnce()
    {
        QFETCH(QString, action);
        std::vector<std::unique_ptr<QDialog>> shown; // the message boxes up
        const MessageSink recorder = CurrentMessageSink();
        MessageSink modal = recorder;
        modal.show = [recorder, &shown](const QString &text, int icon, const QString &caption) {
            recorder.show(text, icon, caption);
            shown.push_back(std::make_unique<QDialog>());
            shown.back()->setWindowModality(Qt::ApplicationModal);
            shown.back()->show();
        };
        SetMessageSink(modal);
        const auto restore = qScopeGuard([recorder] { SetMessageSink(recorder); });
        DateForm form(QStringLiteral("box"));
        auto *check = new QCheckBox(QStringLiteral("显示小计"), &form.w);
        form.w.layout()->addWidget(check);
        int acted = 0;
        QObject::connect(check, &QCheckBox::toggled, [&] { ++acted; });
        QShortcut shortcut(QKeySequence(Qt::Key_F12), &form.w);
        QObject::connect(&shortcut, &QShortcut::activated, [&] {
            ++acted;
            form.box->clearFocus(); // as the window closing takes the focus away
        });
        QVERIFY(form.enter());
        DateForm::type(QStringLiteral("2026-13-01"));
        const QPoint square(6, check->height() / 2);
        if (action == QLatin1String("a click on a check box")) {
            test::ClickAsTheMouseDoes(check, square);
        } else if (action == QLatin1String("a press and a release on a check box")) {
            QWindow *window = form.w.windowHandle();
            const QPoint at = window->mapFromGlobal(check->mapToGlobal(square));
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::qWait(20); // long enough for a message said at once to be up
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        }
        QCOMPARE(acted, 1);
        QCOMPARE(said(), QStringList{QStringLiteral("“2026-13-01”不是有效的日期")});
    }

    // A text that names no date, ended by a key or click, stops only what that key or click
    // runs in the box's own window: a box of another window reads its date (F3 there, once
    // the clerk has turned to it), and so does a dialog the click opens, when it is shown and
    // at a click on its button.
    void refusalStopsOnlyItsOwnAction_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("F3 in another window turned to") << "F3 in another window";
        QTest::newRow("a dialog the click opens") << "a dialog the click opens";
    }
    void refusalStopsOnlyItsOwnAction()
    {
        QFETCH(QString, elsewhere);
        QStringList reads;
        const auto read = [&reads](TDateBox *box) {
            if (const QDate d = box->TakeDate(); d.isValid())
                reads << d.toString(QStringLiteral("yyyy-MM-dd"));
        };
        DateForm form(QStringLiteral("box"));
        DateForm other(QStringLiteral("box"), QDate(2026, 3, 5));
        QShortcut f3(QKeySequence(Qt::Key_F3), &other.w);
        QObject::connect(&f3, &QShortcut::activated, [&] { read(other.box); });
        // A button of the form that opens a dialog with a date box of its own, read at once.
        QDialog dialog;
        auto *lay = new QVBoxLayout(&dialog);
        auto *inDialog = new TDateBox(QDate(2026, 3, 5), &dialog);
        auto *take = new QPushButton(QStringLiteral("引入"), &dialog);
        lay->addWidget(inDialog);
        lay->addWidget(take);
        QObject::connect(take, &QPushButton::clicked, [&] { read(inDialog); });
        auto *open = new QPushButton(QStringLiteral("引入"), &form.w);
        form.w.layout()->addWidget(open);
        QObject::connect(open, &QPushButton::clicked, [&] {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            read(inDialog);
        });
        QVERIFY(form.enter());
        DateForm::type(QStringLiteral("2026-13-01"));
        if (elsewhere == QLatin1String("F3 in another window")) {
            QVERIFY(other.show()); // the clerk turns to the other window: the text is said
            QTest::qWait(20);
            other.before->setFocus();
            QTest::keyClick(other.before, Qt::Key_F3);
            QCOMPARE(reads, QStringList{QStringLiteral("2026-03-05")});
        } else {
            test::ClickAsTheMouseDoes(open);
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            test::ClickAsTheMouseDoes(take);
            QCOMPARE(reads, (QStringList{QStringLiteral("2026-03-05"), QStringLiteral("2026-03-05")}));
        }
        QCOMPARE(said(), QStringList{QStringLiteral("“2026-13-01”不是有效的日期")});
        QCOMPARE(form.box->text(), QStringLiteral("2026-12-14"));
    }

    // The refusal covers the click under way and what it set going (a timer), nothing after it:
    // the clerk's next wheel turn anywhere ends it, and so does the message closing (answered
    // by a key or a click, or closed by its frame); a timer then reads the date the box shows.
    // A message taken away unanswered and unclosed (as a test's script does) leaves it.
    void refusalEndsAtTheNextInput_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("read");
        QTest::newRow("the message hidden unanswered") << "hidden" << false;
        QTest::newRow("a wheel turn over another box") << "a wheel turn" << true;
        QTest::newRow("Enter on the message") << "Enter" << true;
        QTest::newRow("a click on the message") << "a click" << true;
        QTest::newRow("the message closed by its frame") << "close" << true;
    }
    void refusalEndsAtTheNextInput()
    {
        QFETCH(QString, then);
        QFETCH(bool, read);
        using Answer = test::AnsweredMessages::Answer;
        const test::AnsweredMessages answered(then == QLatin1String("Enter")     ? Answer::Enter
                                              : then == QLatin1String("a click") ? Answer::Click
                                              : then == QLatin1String("close")   ? Answer::Close
                                                                                 : Answer::Hidden);
        QStringList reads;
        DateForm form(QStringLiteral("box"));
        const auto act = [&] {
            if (const QDate d = form.box->TakeDate(); d.isValid())
                reads << d.toString(QStringLiteral("yyyy-MM-dd"));
        };
        auto *button = new QPushButton(QStringLiteral("查询"), &form.w);
        form.w.layout()->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, act);
        QVERIFY(form.enter());
        DateForm::type(QStringLiteral("2026-13-01"));
        test::ClickAsTheMouseDoes(button);
        QCOMPARE(said(), QStringList{QStringLiteral("“2026-13-01”不是有效的日期")});
        QCOMPARE(reads, QStringList());
        if (then == QLatin1String("a wheel turn")) {
            const QPoint at = form.after->rect().center();
            QWheelEvent notch(at, form.after->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(form.after, &notch);
        }
        act(); // as a timer of the list would
        QCOMPARE(reads, read ? QStringList{QStringLiteral("2026-12-14")} : QStringList());
    }

    // The keys and clicks are watched from the first date box on: in a program whose first
    // refusal is a press held on a check box, the release still reaches the box. The row runs
    // alone in this program started anew, since the rows before have set the watch going here.
    void clicksWatchedFromTheFirstBox()
    {
        QProcess alone;
        alone.setProcessChannelMode(QProcess::MergedChannels);
        alone.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("actionReadingNoDateActsAtOnce:a press and a release on a check box, a pause between")});
        QVERIFY(alone.waitForFinished(120000));
        const QByteArray out = alone.readAll();
        QVERIFY2(alone.exitStatus() == QProcess::NormalExit && alone.exitCode() == 0, out.constData());
        QVERIFY2(out.contains("Totals: 3 passed, 0 failed"), out.constData());
    }

    // A key whose character has no place in a date (a letter, a space, a sign) is refused:
    // the text stays as it was, and nothing is said.
    void otherCharactersRefused()
    {
        for (const char *key : {"a", " ", "+"}) {
            DateForm form(QStringLiteral("box"));
            TDateBox *box = form.enter();
            QVERIFY(box);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(key));
            QCOMPARE(test::LineEditOf(box)->text(), QStringLiteral("2026-12-14"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(form.taken(), QStringLiteral("2026-12-14"));
            QCOMPARE(said(), QStringList());
        }
    }

    // A typed text that names no date changes nothing: the box keeps its date, a cell its
    // text (an empty one stays empty), and the box says so once, however the typing ends;
    // Escape drops it without a word.
    void textNamingNoDateIsSaid_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("said");
        for (const char *where : {"box", "cell", "empty cell"}) {
            const char *kept = QByteArray(where) == "empty cell" ? "" : "2026-12-14";
            for (const char *end : {"Tab", "Enter", "a click on the next box", "Escape"})
                QTest::addRow("%s, %s", where, end) << where << end << kept << (QByteArray(end) != "Escape");
        }
        QTest::newRow("box, Home") << "box" << "Home" << "2026-12-14" << true;
        QTest::newRow("box, a click into its text") << "box" << "a click into its text" << "2026-12-14" << true;
    }
    void textNamingNoDateIsSaid()
    {
        QFETCH(QString, where);
        QFETCH(QString, end);
        QFETCH(QString, kept);
        QFETCH(bool, said);
        SetFixedNow(QDateTime(QDate(2026, 12, 10), QTime(9, 0)));
        // The message is shown as a modal box shows it: the events go on under it.
        const MessageSink recorder = CurrentMessageSink();
        MessageSink modal = recorder;
        modal.show = [recorder](const QString &text, int icon, const QString &caption) {
            recorder.show(text, icon, caption);
            QEventLoop shown;
            QTimer::singleShot(20, &shown, &QEventLoop::quit);
            shown.exec();
        };
        SetMessageSink(modal);
        const auto restore = qScopeGuard([recorder] { SetMessageSink(recorder); });
        DateForm form(where);
        TDateBox *box = form.enter();
        QVERIFY(box);
        DateForm::type(QStringLiteral("2024-02-30"));
        QCOMPARE(test::LineEditOf(box)->text(), QStringLiteral("2024-02-30"));
        if (end == QLatin1String("a click on the next box"))
            QTest::mouseClick(form.after, Qt::LeftButton);
        else if (end == QLatin1String("a click into its text"))
            QTest::mouseClick(test::LineEditOf(box), Qt::LeftButton, {}, partAt(test::LineEditOf(box), QStringLiteral("month")));
        else
            QTest::keyClick(QApplication::focusWidget(), end == QLatin1String("Tab")     ? Qt::Key_Tab
                                                         : end == QLatin1String("Enter") ? Qt::Key_Return
                                                         : end == QLatin1String("Home")  ? Qt::Key_Home
                                                                                         : Qt::Key_Escape);
        QCOMPARE(form.taken(), kept);
        if (where == QLatin1String("box"))
            QCOMPARE(box->text(), kept);
        if (said) {
            QCOMPARE(this->said(), QStringList{QStringLiteral("“2024-02-30”不是有效的日期")});
            QCOMPARE(messages.all.last().icon, int(MsgWarning));
        } else {
            QCOMPARE(this->said(), QStringList());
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
        QCOMPARE(heldBy(&box), QDate(2026, 12, 13));
        QCOMPARE(box.text(), QStringLiteral("2026-12-13"));
    }
};

QTEST_MAIN(TestDateBox)
#include "tst_datebox.moc"
