#pragma once
// Typing as a clerk types: plain characters as keys, Chinese ones committed through the input
// method; and the line editor behind a cell or box editor.
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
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

} // namespace norix::test
