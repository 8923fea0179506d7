#pragma once
// The boxes of a record dialog by field name (letter case ignored): line edits, editable
// choice lists and memos, read and filled as text.
#include <QHash>
#include <QString>

class QWidget;

namespace norix {

class TFieldBoxes {
public:
    void Add(const QString &field, QWidget *box);
    QWidget *Of(const QString &field) const; // nullptr for none
    QString Text(const QString &field) const;
    void SetText(const QString &field, const QString &text);

private:
    QHash<QString, QWidget *> boxes; // upper-case field -> box
};

} // namespace norix
