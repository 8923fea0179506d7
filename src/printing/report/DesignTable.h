#pragma once
// A table of the designer's side panel. Enter while a value is typed (in a cell's editor or a
// list of a cell) stores it and stays in the table: it never reaches the design window's
// default button.
//
// The property table gives its value column: Tab and Shift+Tab go from value cell to value
// cell (over the rows whose value cannot be changed, and never onto a name), an editor opening
// with the text selected; a value shown by a widget (a list, the picture buttons) gets the keys
// when reached, and its Tab goes on to the next value. A click on a name makes its value the
// current cell; a key typed on a value that takes no text is said, not dropped.
#include <QTableWidget>
#include <functional>

namespace norix {

class TDesignTable : public QTableWidget {
public:
    TDesignTable(int rows, int columns, QWidget *parent);

    // The column Tab keeps to (-1, as made: Tab as in any table).
    void SetValueColumn(int column) { valueColumn = column; }
    // Puts a widget into the value cell of a row; its Tab goes to the next value.
    void SetValueWidget(int row, QWidget *w);
    // Whether a cell's editor is open (the current cell).
    bool Typing() const { return state() == EditingState; }
    // A key typed on a value cell that takes no text (a check box, a value shown only).
    std::function<void(int row)> OnRefusedKey;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool takesValue(int row) const;
    void stepValue(bool forward);

    int valueColumn = -1;
};

} // namespace norix
