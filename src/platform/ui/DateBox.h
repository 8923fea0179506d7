#pragma once
// The date box of every form, list, report and grid cell: a date edit shown as yyyy-MM-dd
// with its calendar, into which a date can be typed. When the box is entered (or a grid cell's
// editor opened) its text is selected, and typing then replaces it; once the caret has been
// placed (Home, End, arrows, a click into the entered box's text, a double-click that picks a
// part, a drag), what is typed goes in at the caret or over the selection, as in any text field,
// except that characters typed in a row that begin a whole date are the text on their own.
// A text pasted (keys, the middle button) or committed by an input method is taken up as
// typed, also while a text is typed; a date put beside the one date the box shows takes its
// place. The box takes no drops.
// The text stands as typed; when the typing ends (Tab, Enter, another key, a click, the mouse
// wheel, the focus leaving) the date it names (yyyy-M-d with "-", "/" or "." between, or
// yyyyMMdd) is the date taken. A text that names no date (unfinished, no such month or day) gives the date back that
// the box held, and the box says so (Escape drops it without a word); a key that steps the
// date then steps nothing.
// Whatever reads the box's date for an action (a search, a save, a report, a window opened,
// a grid cell stored) takes it through TakeDate, which ends the typing first: a text that
// names no date is said, and the reader gets no date and runs nothing. The date the box holds
// is read no other way: the date edit's own readers are out of reach through the box, so the
// rule holds however the action starts (a key, Enter in the box, a mnemonic, a button drawn
// by a grid, a menu item, a timer). A key, click or wheel turn that ended such a text
// otherwise (the focus leaving for a button, a mnemonic's button or a grid, the kind box of a
// list turned) reads no date either, from any box or cell of the form (the sub-window of the
// main window) or the window the box is in: the refusal covers the key, click or wheel turn
// under way there, its release, what it sets going (a mnemonic's click, a timer) and the
// message it brings. It never stops a box of another form or window, nor of a dialog the
// action opens, and it is over at the clerk's next key, click or wheel turn anywhere (other
// than on a menu open) and once the message has closed (answered, or closed by its frame):
// from then on the date shown is the date read. The keys, clicks and wheel turns queued
// behind the one under way before it was done (the further notches of a flick of the
// wheel, keys typed ahead) are inputs of their own: they are held back and reach their
// widgets as they came once the refusal is over, each reading the date shown, so nothing
// after the input under way is refused without a word. The text is said once the key or
// click is over and the mouse buttons are up, so that the click under way reaches what it
// was on first, whatever the timing. A menu opened over the box leaves the text typed. What
// the input under way does that reads no date it does at once. A date written into the box
// (setDate) ends a typing without a word.
#include <QDateEdit>

namespace norix {

class TDateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateBox(QWidget *parent = nullptr);
    TDateBox(QDate date, QWidget *parent);

    // The date a typed text names, or an invalid date.
    static QDate ParseTyped(const QString &text);
    // The date for an action, the typing ended first; an invalid date when the text typed
    // names none (said, and the date held stays) or when the key or click under way ended
    // such a text in the box's form or window (Refused). The action then runs nothing.
    QDate TakeDate();
    // Whether the clerk's key or click under way ended a text that named no date (said) in a
    // date box or a date cell of the form or window the reader (a box, a grid) is in: what
    // it runs there reads no date, from any box or cell.
    static bool Refused(const QWidget *reader);
    // Writes the date: a typing under way ends without a word.
    void setDate(QDate date);
    // Ends a typing without a word (Escape in a grid cell, which the cell's editor never sees).
    void DropTyping() { endTyping(false); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    StepEnabled stepEnabled() const override;
    void stepBy(int steps) override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QString textFromDateTime(const QDateTime &dt) const override;

private:
    // The date held is read through TakeDate alone.
    using QDateTimeEdit::date;
    using QDateTimeEdit::dateTime;
    bool typedNoDate() const; // the text being typed names no date
    void refuse(const QString &text); // what the key or click under way runs here reads no date; the text said
    QDate named(const QString &text) const; // the date a text names within the box's range, or none
    void type(int key, const QString &text); // a character typed, or Backspace or Delete
    void showTyped(const QString &text, int caret); // the text being typed shown, and its date held
    void endTyping(bool say = true);
    void takeUp(const QString &text); // a text put in by other means than keys typed
    void caretPlaced(); // a click into the entered box: what is typed edits the part at the caret
    QString typed; // the text shown while typing
    QDate before;  // the date held when the typing began
    QString run;   // the characters typed in a row (Backspace takes one back)
    bool typing = false;
    bool fresh = true;     // entered (or opened) and nothing else done yet: typing replaces the date
    bool entering = false; // the focus has just come: its click still to be handled
    int pressedAt = -1;    // where the click that entered the box went down, while it is held
    bool dragged = false;  // that click has since been dragged over the text
    bool keyed = false;    // a key other than a paste is being handled by the date edit
};

} // namespace norix
