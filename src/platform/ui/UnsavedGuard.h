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
