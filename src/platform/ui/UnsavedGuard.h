#pragma once
// Whether a bill form shows what it last read, saved or started: the form's state as text
// is kept at the clerk's first key or mouse press (or input-method text) inside the form
// after the form forgets it (a bill loaded, saved or started anew), and compared when the
// form is about to drop what it shows (a new bill, closing the window). A form that shows
// what it kept drops it without a question.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace norix {

// What a form does with the stored bill it shows once the database was replaced (a restore).
enum class TReplacedStep {
    ReadAgain, // the stored bill is read again
    Close,     // the restore took the bill away: its window closes
    Keep,      // the clerk keeps the typing over the stored bill
    KeepAsNew, // the clerk keeps the typing of a bill the restore took away: it is a new bill now
};

// A save found another bill under the id of the bill shown (a restore of an older backup let
// another bill's save draw the id again): asks refusal (the words of the store, naming the
// bill) + "是否另存为新单？"; true for Yes, when the form keeps the typing as a new bill, as
// after a restore that took the bill away (TReplacedStep::KeepAsNew), and saves it.
bool AskSaveAsNewBill(const QString &refusal);

class TUnsavedGuard : public QObject {
public:
    // state: the form's content as one text; active: whether the clerk may change it now
    // (the edit mode of a line bill).
    TUnsavedGuard(QWidget *form, std::function<QString()> state, std::function<bool()> active);
    ~TUnsavedGuard() override;

    // The bill shown is the stored one (or a new one as started): the next input keeps it.
    void Forget() { kept = false; }
    // True when the form may drop the bill shown: nothing changed since it was kept, or the
    // clerk answered Yes to "本单尚未保存，是否放弃？".
    bool ConfirmDiscard();
    // Whether the form shows something other than what it kept.
    bool Changed() const;
    // The database was replaced under a stored bill shown; bill names it (caption and number),
    // stored: whether the database still holds it. Unsaved changes ask first: "<bill> 尚未保存，
    // 是否放弃？", or for a bill gone "数据恢复后<bill> 已不存在；是否放弃本单的录入？选“否”可另存为新单。".
    // The guard forgets the bill when it is read again or closed.
    TReplacedStep StepAfterReplace(const QString &bill, bool stored);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *form;
    std::function<QString()> state;
    std::function<bool()> active;
    bool kept = false;
    QString snapshot;
};

} // namespace norix
