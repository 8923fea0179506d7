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

// Where a click on a line edit's text leaves the caret after its first `chars` characters: on
// the right half of the last of them.
inline QPoint PointAfter(QLineEdit *e, int chars)
{
    const QString text = e->text();
    const QFontMetrics fm = e->fontMetrics();
    const int left = e->contentsRect().left() + e->textMargins().left() + 2; // the line edit's own margin
    const int x = left + fm.horizontalAdvance(text.left(chars)) - fm.horizontalAdvance(text.at(chars - 1)) / 4;
    return {x, e->height() / 2};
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
