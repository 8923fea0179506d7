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
// What runs an action of the window (a function key, Enter in a dialog, a click on a button)
// ends the typing before the window sees it: a text that names no date is said then, and the
// key or click goes no further, so nothing is saved or run with the date held.
#include <QDateEdit>

namespace norix {

class TDateBox : public QDateEdit {
public:
    explicit TDateBox(QWidget *parent = nullptr);
    TDateBox(QDate date, QWidget *parent);

    // The date a typed text names, or an invalid date.
    static QDate ParseTyped(const QString &text);
    // Whether the text typed last names no date: shown until the typing ends, or dropped
    // since with the date not changed after. The box holds the date it held before; a grid
    // cell's editor then leaves its cell as it was.
    bool TypedNoDate() const;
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
    QDate named(const QString &text) const; // the date a text names within the box's range, or none
    void type(int key, const QString &text); // a character typed, or Backspace or Delete
    void showTyped(const QString &text, int caret); // the text being typed shown, and its date held
    void endTyping(bool say = true);
    bool actionFirst(QObject *watched, QEvent *event); // the guard's look at the clerk's keys and clicks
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
    QDate dropped;         // the date held when a text that named no date was dropped
    QObject *guard = nullptr; // while typing: sees the clerk's keys and clicks before the window
    int eatenKey = 0;         // a key whose action was stopped: its press goes no further
};

} // namespace norix
