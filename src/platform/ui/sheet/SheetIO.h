#pragma once
// Spreadsheet files: a grid written to an .xlsx workbook, and sheets of .xlsx or .xls
// workbooks read back as texts (numbers as their 15-significant-digit text).
#include "core/grid/TStringGridPlus.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace norix {

// A worksheet name the format accepts: []:*?/\ become "_", no apostrophe at either end,
// at most 31 characters, never empty ("Sheet1").
QString CleanSheetName(const QString &name);

// Writes the grid (all rows; columns in the order shown, width-0 columns left out) as the
// only worksheet of an .xlsx file: texts as texts, merged cells, column widths, colours,
// fonts, alignment, thin borders, word wrap. The file is replaced only when the new one is
// complete. False with *error on failure.
bool WriteGridToXlsx(const TStringGridPlus &grid, const QString &file, const QString &sheetName,
                     QString *error = nullptr);

// The sheet names of a workbook (.xlsx or .xls, told by the file's content), in workbook
// order. Empty with *error when the file cannot be read.
QStringList ReadSheetNames(const QString &file, QString *error = nullptr);

// The cells of one sheet as rows of texts, row 0 being the sheet's first row and column 0
// its first column (rows padded to the same length). False with *error when the file or
// the sheet cannot be read.
bool ReadSheet(const QString &file, const QString &sheetName, QList<QStringList> *rows, QString *error = nullptr);

// Reads a sheet into the grid: its first row into row 0, its first column into column 0.
// The grid gets as many rows and columns as the sheet uses (at least 2 of each).
bool LoadSheetIntoGrid(const QString &file, const QString &sheetName, TStringGridPlus &grid,
                       QString *error = nullptr);

} // namespace norix
