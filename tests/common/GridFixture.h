#pragma once
// Layout rows for grid tests, written into picxGridsetting of the created database.
#include <QString>
#include <QStringList>

namespace norix::test {

struct LayoutRow {
    QString field;
    QString caption;
    int width = 70;
    int align = -1;
    int isSave = 0;
    int readOnly = -1;
    QString editor;
    int required = 0;
    int hide = 0;
    int setHide = 0;
    int index = -1; // -1: next position of the layout
    QString defaultCaption; // FStr1; empty: the caption
    int colId = -1;         // -1: the index
};

// Appends a row to a layout; returns its FItemID.
int AddLayoutRow(const QString &layout, const LayoutRow &row);
// Appends rows "field|caption|width|align|readOnly|editor" (missing parts keep the defaults).
void AddLayoutRows(const QString &layout, const QStringList &specs);

} // namespace norix::test
