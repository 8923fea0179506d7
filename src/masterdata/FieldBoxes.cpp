/*
 * Maps field names to the input widgets of a dialog and reads or fills them as text, whatever
 * their kind.
 */
#include "masterdata/FieldBoxes.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace norix {

// Add and Of both upper-case the name, so "FName" and "FNAME" are one entry; adding a field again
// replaces its box.
void TFieldBoxes::Add(const QString &field, QWidget *box) { boxes.insert(field.toUpper(), box); }

QWidget *TFieldBoxes::Of(const QString &field) const { return boxes.value(field.toUpper()); }

QString TFieldBoxes::Text(const QString &field) const
{
    // An unknown field gives nullptr, which each cast passes on, so the result is an empty string.
    QWidget *w = Of(field);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    return {};
}

void TFieldBoxes::SetText(const QString &field, const QString &text)
{
    QWidget *w = Of(field);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(text); // the choice lists are editable
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(text);
}

} // namespace norix
