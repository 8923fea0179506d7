#pragma once
// Grid layout routines on the core cell model: the columns of every configurable grid are
// rows of picxGridsetting grouped by a layout name (ftablename).
#include "core/RowReader.h"
#include "core/grid/TStringGridPlus.h"
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace norix {

// Rebuilds the grid's columns from the layout's rows (fhide 0, by findex; rows with the
// same findex keep the order they were stored in) and sets the row count. Each column
// gets its TCols record, its caption (centred), its width and its type: numbers when the
// row's ftype is "N", its editor "edFloat" or its alignment right (falign 1), else texts.
// Database errors propagate.
void LoadGridLayout(TStringGridPlus &grid, const QString &layoutName, int rowCount);

// Writes the current place (from 1, left to right as shown) and width of every column
// back to its layout row, in one transaction. Columns without a layout row are skipped.
void SaveGridLayout(TStringGridPlus &grid);

// The column whose ffieldname equals the name, letter case ignored; 0 when there is none.
// 0 is the row-number column: write through TStringGridPlus::SetCellByField, or test for 0.
int GridColumnOf(const TStringGridPlus &grid, const QString &fieldName);

// The ffieldname of every column whose FIsSave is 0, in the order shown: the column list
// of a bill line's insert.
QStringList SavedColumnFields(const TStringGridPlus &grid);

// The values of one column of the settings table over the layout's rows (fhide 0, by
// findex), as a list (a value holding "," stays one entry). Table and column must be plain
// identifiers (DbError otherwise).
QStringList GridSettingValues(const QString &layoutName, const QString &settingsTable, const QString &columnName);
// The same values joined by ",": callers use the field names of a layout as the select
// list of the query they show with FillGridFromQuery. Each name must pass
// IsPlainIdentifier before it goes into a statement.
QString GridSettingList(const QString &layoutName, const QString &settingsTable, const QString &columnName);

// The shown columns of a list layout in grid order (picxGridsetting, fhide 0, by findex),
// read in one statement: field names, captions, widths and alignments as stored texts.
struct GridListLayout {
    QString name;
    QStringList fields, captions, widths, aligns;
};
GridListLayout ReadGridListLayout(const QString &layoutName);

// Shows every row of a select (read through the row reader) in the grid: captions, widths
// and alignments from the layout (a right-aligned column holds numbers), row numbers in
// column 0, the query's fields in its order from column 1, at least
// one (empty) data row. Throws DbError, leaving the grid as it was, when the query has more
// fields than the layout has columns or a width is not a whole number. With the footer
// shown, a footer row is kept below the records.
void FillGridFromQuery(TStringGridPlus &grid, RowReader &query, const QString &layoutName);
// The same with the rows given by `next`: each call fills texts[1..fieldCount] with the
// texts of one more row and returns true, or returns false after the last.
void FillGridFromRows(TStringGridPlus &grid, int fieldCount, const std::function<bool(QStringList &texts)> &next,
                      const QString &layoutName);
// The same on a layout read before (ReadGridListLayout).
void FillGridFromRows(TStringGridPlus &grid, int fieldCount, const std::function<bool(QStringList &texts)> &next,
                      const GridListLayout &layout);

// The same with each record written by `next` into cells 1..fieldCount of a row whose cell 0
// holds the row's number, without a string a cell.
void FillGridFromRowTexts(TStringGridPlus &grid, int fieldCount, const std::function<bool(TGridRowTexts &row)> &next,
                          const GridListLayout &layout);

// The total of a column over the data rows, formatted by kind: 1 quantity, 2 price,
// 3 amount, 4 weight pattern of SysParas. "," is removed and an empty cell counts 0; a cell
// that is not a number gives "0.00". A column the layout lacks (0 or outside the grid)
// sums to 0.
QString SumGridColumn(const TStringGridPlus &grid, int col, int kind);

// One row of a layout as the layout editors list it (values as stored, as texts; the three
// flags as numbers, a NULL read as the column's default).
struct GridSettingRow {
    QString itemId;         // FItemID
    QString colId;          // FCOLID
    QString caption;        // fshowname
    QString defaultCaption; // FStr1
    QString width;          // fwidth
    int readOnly = -1;      // FReadOnly: 0 read-only, NULL -1
    int align = -1;         // falign: -1 left, 0 centre, 1 right, NULL -1
    int required = 0;       // FNULL: non-zero required, NULL 0
    QString editorType;     // FEDITORTYPE
    QString fontSize;       // FFONTSIZE
    QString fontName;       // FFONTNAME
    QString fontColor;      // FFONTCOLOR
    QString fontStyle;      // FFONTSTYLE
};

// The rows of a layout the layout editors list: fsethide 0 (hidden columns included), by
// findex, rows with the same findex in stored order. Database errors propagate.
QList<GridSettingRow> LayoutSettingRows(const QString &layoutName);

// The values the column settings editor stores for one layout row.
struct GridColumnSetting {
    int itemId = 0;
    int width = 0;
    QString caption;          // empty: the stored caption is kept
    int readOnly = -1;        // 0 read-only, -1 editable
    std::optional<int> align; // none: the stored alignment is kept
    int required = 0;         // -1 required, 0 not
};
// Writes the settings of every row (by FItemID) in one transaction: nothing is written when
// a statement fails (DbError propagates).
void SaveGridColumnSettings(const QList<GridColumnSetting> &rows);

// The values the header titles editor stores for one layout row, written as given.
struct GridTitleSetting {
    int itemId = 0;
    QString caption;
    QString fontSize;
    QString fontName;
    QString fontColor;
    QString fontStyle;
};
// Writes the caption and font of every row (by FItemID) in one transaction: nothing is
// written when a statement fails (DbError propagates).
void SaveGridTitleSettings(const QList<GridTitleSetting> &rows);

// Layout adjustments some firms asked for, keyed on SysParas.COMPANYNAME (a table of fixes
// in uniFunctionGrid.cpp); other firms get none.
void ApplyCompanyGridFixes();

} // namespace norix
