#pragma once
// The check the bill lists share: the kind box turned while a text that names no date stands in
// the to-date, then an action on the row chosen before; the action must reach nothing.
#include "MainFixture.h"
#include "ui/AnsweredMessages.h"
#include "ui/BillListDriver.h"
#include <QMdiArea>
#include <QtTest>
#include <initializer_list>

namespace norix::test {

// The rows of a list's table: each action, after a turn by the wheel and after a pick. Columns
// "wheel" (bool) and "action" (QString).
inline void AddKindTurnRows(std::initializer_list<const char *> actions)
{
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<QString>("action");
    for (const bool wheel : {true, false})
        for (const char *action : actions)
            QTest::addRow("%s, %s", wheel ? "wheel" : "pick", action) << wheel << QString::fromLatin1(action);
}

// Turns the kind box of list `l` to `kind` (by the wheel or a pick) with "2024-13-31" typed in
// 到, then runs `act` with every question answered yes: the text is said once, and nothing is
// reached: no window, no other message or question, `held()` the same, no log row but a
// search's, and the grid lists nothing under the new kind.
template <class List, class Held, class Act>
void ExpectKindTurnReachesNothing(MainFixture &fx, List &l, int kind, bool wheel, Held held, Act act)
{
    const auto before = held();
    const qsizetype windows = fx.main->mdi->subWindowList().size();
    fx.env.messages.clear();
    TurnKindWhileDateTyped(l.w, "2024-13-31", kind, wheel);
    if (QTest::currentTestFailed())
        return;
    const QStringList said{QStringLiteral("“2024-13-31”不是有效的日期")};
    QCOMPARE(fx.env.messages.texts(), said);
    const qsizetype logged = LogRows().size();

    fx.env.messages.answers = {true};
    act();
    QCOMPARE(fx.main->mdi->subWindowList().size(), windows);
    QCOMPARE(fx.env.messages.texts(), said);
    QCOMPARE(held(), before);
    for (const QString &row : LogRows().mid(logged))
        QVERIFY2(row.contains("|查询|"), qPrintable(row));
    QCOMPARE(l.ids().join(QString()), QString());
}

// How the notch after the refused one comes: after the message was answered (Enter); after a
// message that went without a key, click or close (the refusal then lasts until that notch);
// or queued with the refused one, a flick of two notches, before the message came.
enum class NextNotch { Answered, Unanswered, Queued };

// The rows of a list's test of the notch after a refused one. Column "next" (NextNotch).
inline void AddNextNotchRows()
{
    QTest::addColumn<NextNotch>("next");
    QTest::newRow("a notch after the answer") << NextNotch::Answered;
    QTest::newRow("a notch after a message that went unanswered") << NextNotch::Unanswered;
    QTest::newRow("two notches at once") << NextNotch::Queued;
}

// Turns the kind box of list `l` to `refused` by the wheel with "2024-13-31" typed in 到: the
// text is said and the grid emptied. The next notch turns the box to `next`, an input of its
// own: once the message has been answered its search runs with the date the box shows and
// lists `listed`; nothing more is said.
template <class List>
void ExpectNotchAfterTheAnswerLists(MainFixture &fx, List &l, NextNotch how, int refused, int next,
                                    const QStringList &listed)
{
    const AnsweredMessages answered(how == NextNotch::Unanswered ? AnsweredMessages::Answer::Hidden
                                                                  : AnsweredMessages::Answer::Enter);
    fx.env.messages.clear();
    const QStringList said{QStringLiteral("“2024-13-31”不是有效的日期")};
    QComboBox *box = l.w->edtype;
    if (how == NextNotch::Queued) {
        TypeIntoToDate(l.w, "2024-13-31");
        if (QTest::currentTestFailed())
            return;
        FlickNotches(box, next, 2);
        QTRY_COMPARE(fx.env.messages.texts(), said);
    } else {
        TurnKindWhileDateTyped(l.w, "2024-13-31", refused, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fx.env.messages.texts(), said);
        QCOMPARE(l.ids().join(QString()), QString());
        WheelNotch(box, next);
    }
    QTRY_COMPARE(box->currentIndex(), next);
    QTRY_COMPARE(l.ids(), listed);
    QCOMPARE(fx.env.messages.texts(), said);
}

} // namespace norix::test
