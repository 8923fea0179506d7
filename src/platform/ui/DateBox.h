#pragma once
// The date box of every form, list, report and grid cell: a date edit shown as yyyy-MM-dd
// with its calendar, into which a date can be typed whole. When the box is entered (or a grid
// cell's editor opened) its text is selected, and typing then replaces it: the typed text stands as typed until it names a
// date (yyyy-M-d with "-", "/" or "." between, or yyyyMMdd), which the box takes at once.
// A text left that names no date (unfinished, or no such day) gives the date back that the box
// held, and the box says so (Escape drops it without a word). Once the caret has been placed
// (Home, End, arrows, a click or double-click into the entered box's text), what is typed edits
// the part of the date at the caret, until the characters typed in a row name a whole date:
// that is the date.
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
    QDateTime dateTimeFromText(const QString &text) const override;
    QString textFromDateTime(const QDateTime &dt) const override;

private:
    void showTyped();
    void endTyping(bool say = true);
    void caretPlaced(); // a click into the entered box: what is typed edits the part at the caret
    QString typed; // the text typed since the box was entered with its text selected
    QDate before;  // the date held when the typing began
    QString run;   // the characters typed in a row over a part of the date (Backspace takes one back)
    QDate runFrom; // the date held when the run began
    bool typing = false;
    bool fresh = true;     // entered (or opened) and nothing else done yet: typing replaces the date
    bool entering = false; // the focus has just come: its click still to be handled
    QDate dropped;         // the date held when a text that named no date was dropped
};

} // namespace norix
