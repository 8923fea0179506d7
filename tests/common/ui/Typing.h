#pragma once
// Typing as a clerk types: plain characters as keys, Chinese ones committed through the input
// method; the line editor behind a cell or box editor; and a click as the mouse gives it.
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
