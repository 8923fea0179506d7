/*
 * Makes Enter walk through a form's controls as Tab does. One filter, owned by the form, sits on
 * the form's descendant widgets and takes Return and keypad Enter before they see the key, then
 * passes the focus along the tab order. Buttons still receive the key, and multi-line text boxes
 * keep the focus.
 */
#include "platform/ui/EnterKeys.h"
#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace norix {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget *form) : QObject(form), form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || qobject_cast<QAbstractButton *>(w))
            return false;
        QPlainTextEdit *plain = qobject_cast<QPlainTextEdit *>(w);
        QTextEdit *rich = qobject_cast<QTextEdit *>(w);
        if (!plain && !rich && w->parentWidget()) { // the viewport of a text box
            plain = qobject_cast<QPlainTextEdit *>(w->parentWidget());
            rich = qobject_cast<QTextEdit *>(w->parentWidget());
        }
        // Ctrl+Enter breaks the line at the cursor; Enter without Ctrl is swallowed, so it neither
        // breaks the line nor moves the focus.
        if (plain || rich) {
            if (key->modifiers() & Qt::ControlModifier) {
                if (plain)
                    plain->insertPlainText(QStringLiteral("\n"));
                else
                    rich->insertPlainText(QStringLiteral("\n"));
            }
            return true;
        }
        focusNext(w);
        return true;
    }

private:
    // The next control in tab order within the form.
    void focusNext(QWidget *from)
    {
        QWidget *w = from;
        // The focus chain is a ring through the whole window: coming back to the start means no
        // other control qualifies, and the focus stays put.
        for (int guard = 0; guard < 10000; ++guard) {
            w = w->nextInFocusChain();
            if (!w || w == from)
                return;
            // A widget with a focus proxy is passed over, since setFocus on it would land on the
            // proxy instead.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy() &&
                form->isAncestorOf(w)) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

    QWidget *form;
};

} // namespace

void EnterMovesFocus(QWidget *form)
{
    auto *filter = new EnterFilter(form);
    // Only widgets that exist at this call get the filter, so call it once the form is fully
    // built.
    for (QWidget *w : form->findChildren<QWidget *>())
        w->installEventFilter(filter);
}

} // namespace norix
