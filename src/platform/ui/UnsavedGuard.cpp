/*
 * Detects unsaved edits by comparing text snapshots of a form. An application-wide event filter
 * takes the snapshot just before the first input reaches the form, and later questions compare it
 * with the form's current text. Forget drops the snapshot, so callers need it after each load or
 * save.
 */
#include "platform/ui/UnsavedGuard.h"
#include "platform/Messages.h"
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace norix {

bool AskSaveAsNewBill(const QString &refusal)
{
    return AskYesNo(refusal + QStringLiteral("是否另存为新单？"), MsgQuestion);
}

TUnsavedGuard::TUnsavedGuard(QWidget *f, std::function<QString()> s, std::function<bool()> a)
    : QObject(f), form(f), state(std::move(s)), active(std::move(a))
{
    qApp->installEventFilter(this);
}

TUnsavedGuard::~TUnsavedGuard() { qApp->removeEventFilter(this); }

// The filter sees the event before the widget does, so the snapshot holds the state from before
// the edit. It returns false throughout, so the input still arrives.
bool TUnsavedGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (kept || (t != QEvent::KeyPress && t != QEvent::MouseButtonPress && t != QEvent::ShortcutOverride &&
                 t != QEvent::InputMethod))
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (w && (w == form || form->isAncestorOf(w)) && active()) {
        snapshot = state();
        kept = true;
    }
    return false;
}

// Typing that is undone by hand compares equal again and counts as unchanged.
bool TUnsavedGuard::Changed() const { return kept && active() && state() != snapshot; }

bool TUnsavedGuard::ConfirmDiscard()
{
    if (!Changed())
        return true;
    return AskYesNo(QStringLiteral("本单尚未保存，是否放弃？"), MsgQuestion);
}

TReplacedStep TUnsavedGuard::StepAfterReplace(const QString &bill, bool stored)
{
    if (Changed()) {
        const bool drop = stored ? AskYesNo(bill + QStringLiteral(" 尚未保存，是否放弃？"), MsgQuestion)
                                 : AskYesNo(QStringLiteral("数据恢复后") + bill +
                                                QStringLiteral(" 已不存在；是否放弃本单的录入？选“否”可另存为新单。"),
                                            MsgQuestion);
        if (!drop)
            return stored ? TReplacedStep::Keep : TReplacedStep::KeepAsNew;
    }
    Forget();
    return stored ? TReplacedStep::ReadAgain : TReplacedStep::Close;
}

} // namespace norix
