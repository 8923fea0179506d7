/*
 * Keeps keyboard movement of a table inside one value column once that column is set; with
 * valueColumn at -1, Tab and typing go to QTableWidget unchanged. Tab arrives by three routes,
 * keyPressEvent for the table itself, closeEditor for an open editor and eventFilter for a widget
 * in a cell, and all three end in stepValue, which finds the next row through takesValue.
 * currentChanged pulls the current cell back to the value column whenever it lands elsewhere.
 */
#include "printing/report/DesignTable.h"
#include <QApplication>
#include <QKeyEvent>

namespace norix {

namespace {

bool isTab(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isEnter(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

bool forwardTab(const QKeyEvent *e) { return e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier); }

} // namespace

TDesignTable::TDesignTable(int rows, int columns, QWidget *parent) : QTableWidget(rows, columns, parent) {}

// The filter goes on the widget and on the children it has now, so w must be complete before the
// call: a child added later would keep its own Tab handling.
void TDesignTable::SetValueWidget(int row, QWidget *w)
{
    setCellWidget(row, valueColumn, w);
    w->installEventFilter(this);
    for (QWidget *child : w->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TDesignTable::takesValue(int row) const
{
    if (cellWidget(row, valueColumn))
        return true;
    const QTableWidgetItem *it = item(row, valueColumn);
    return it && (it->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}

void TDesignTable::stepValue(bool forward)
{
    const int n = rowCount();
    // With no current row the walk starts just outside the table, at -1 forward or n backward, so
    // the first step lands on the first or last row.
    const int from = currentRow() >= 0 ? currentRow() : (forward ? -1 : n);
    for (int i = 1; i <= n; ++i) {
        // Wraps at both ends; % keeps the sign in C++, hence the + n. With 5 rows, forward from 4
        // gives 0 and backward from 0 gives -1, then 4.
        const int row = ((from + (forward ? i : -i)) % n + n) % n;
        if (!takesValue(row))
            continue;
        setCurrentCell(row, valueColumn);
        if (QWidget *w = cellWidget(row, valueColumn))
            w->setFocus(Qt::TabFocusReason);
        else if (item(row, valueColumn)->flags() & Qt::ItemIsEditable)
            edit(currentIndex());
        else
            setFocus(Qt::TabFocusReason);
        return;
    }
}

void TDesignTable::keyPressEvent(QKeyEvent *event)
{
    // Enter from an editor or a list of a cell: the value is taken, nothing else happens.
    if (isEnter(event) && (state() == EditingState || QApplication::focusWidget() != this)) {
        event->accept();
        return;
    }
    if (valueColumn < 0) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    if (isTab(event)) {
        stepValue(forwardTab(event));
        event->accept();
        return;
    }
    const QModelIndex at = currentIndex();
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint() && event->key() != Qt::Key_Space &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typing && at.isValid() && state() != EditingState) {
        if (QWidget *w = cellWidget(at.row(), valueColumn)) {
            // The focus may land on a child of the widget, so the key is sent to whatever holds it
            // now, provided that is inside the widget.
            w->setFocus(Qt::OtherFocusReason);
            if (QWidget *to = QApplication::focusWidget(); to && (to == w || w->isAncestorOf(to)))
                QCoreApplication::sendEvent(to, event);
            return;
        }
        if (!(model()->flags(at) & Qt::ItemIsEditable)) {
            event->accept();
            if (OnRefusedKey)
                OnRefusedKey(at.row());
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void TDesignTable::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (valueColumn < 0 || !tab) {
        QTableWidget::closeEditor(editor, hint);
        return;
    }
    // A value refused while its editor was taken (its message box took the focus) leaves the
    // editor closed already: the cell stays.
    const bool open = state() == EditingState;
    // The hint is withheld from the base class, which would otherwise open the neighbouring cell.
    // open is read before this call because closing ends EditingState.
    QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (open)
        stepValue(hint == QAbstractItemDelegate::EditNextItem);
}

void TDesignTable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    // Setting the index calls this again, now with the value column, so it stops after one more
    // round.
    if (valueColumn >= 0 && current.isValid() && current.column() != valueColumn)
        setCurrentIndex(model()->index(current.row(), valueColumn));
}

bool TDesignTable::eventFilter(QObject *watched, QEvent *event)
{
    if (valueColumn >= 0 && event->type() == QEvent::KeyPress && isTab(static_cast<QKeyEvent *>(event))) {
        for (int r = 0; r < rowCount(); ++r) {
            QWidget *w = cellWidget(r, valueColumn);
            if (w && (w == watched || w->isAncestorOf(qobject_cast<QWidget *>(watched)))) {
                setCurrentCell(r, valueColumn);
                stepValue(forwardTab(static_cast<QKeyEvent *>(event)));
                return true;
            }
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

} // namespace norix
