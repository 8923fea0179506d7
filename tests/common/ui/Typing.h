#pragma once
// Typing as a clerk types: plain characters as keys, Chinese ones committed through the input
// method; the line editor behind a cell or box editor; and clicks as the mouse gives them.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QWindow>
#include <QtTest>
#include <cmath>

namespace norix::test {

inline QLineEdit *LineEditOf(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return s->findChild<QLineEdit *>();
    return qobject_cast<QLineEdit *>(w);
}

// Plain characters as keys, the others committed through the input method.
inline void TypeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(w, char(ch.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(w, &commit);
        }
    }
}

// Where a line edit's text begins.
inline int TextLeft(QLineEdit *e) { return e->contentsRect().left() + e->textMargins().left() + 2; } // the line edit's own margin

// Where a click on a line edit's text leaves the caret after its first `chars` characters: on
// the right half of the last of them.
inline QPoint PointAfter(QLineEdit *e, int chars)
{
    const QFontMetrics fm = e->fontMetrics();
    const int x = TextLeft(e) + fm.horizontalAdvance(e->text().left(chars)) - fm.horizontalAdvance(e->text().at(chars - 1)) / 4;
    return {x, e->height() / 2};
}

// Where a click lands on the right half of the last of a line edit's first `chars` characters
// as it is drawn, nearest its middle: the first pixel whose middle lies right of the middle of
// the character's ink.
inline QPoint PointRightOfMiddle(QLineEdit *e, int chars)
{
    const QFontMetricsF fm(e->font());
    const QChar last = e->text().at(chars - 1);
    const qreal middle = TextLeft(e) + fm.horizontalAdvance(e->text().left(chars - 1)) + fm.boundingRect(last).center().x();
    return {int(std::floor(middle - 0.5)) + 1, e->height() / 2};
}

// Where a click on a line edit's text leaves the caret before its character at `chars`: on the
// left half of that character.
inline QPoint PointBefore(QLineEdit *e, int chars)
{
    const QFontMetrics fm = e->fontMetrics();
    const int x = TextLeft(e) + fm.horizontalAdvance(e->text().left(chars)) + fm.horizontalAdvance(e->text().at(chars)) / 4;
    return {x, e->height() / 2};
}

// A drag with the left button held, as a mouse gives it: press, move, release.
inline void Drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// A double-click as a mouse gives it: press, release, press and double-click, release.
inline void DoubleClick(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mousePress(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// A left click on the widget (at its centre, or at the point given) as the system gives it: to
// its window, so that a popup that holds the mouse sees it first (QTest's click on a widget goes
// straight to the widget).
inline void ClickAsTheMouseDoes(QWidget *w, QPoint at)
{
    QWindow *window = w->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(w->mapToGlobal(at)));
}

inline void ClickAsTheMouseDoes(QWidget *w) { ClickAsTheMouseDoes(w, w->rect().center()); }

} // namespace norix::test
