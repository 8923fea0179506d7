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

// What a sheet may hold and the reader takes. Rows, columns and a cell's characters are the
// format's own bounds. The cells (rows x columns: of the sheet read, up to its last
// non-empty cell, in an .xlsx; of all sheets, as they claim, in an .xls) and the bytes (the
// XML unpacked from an .xlsx, the size of an .xls) are bounded, and so is the memory the
// texts read take (SheetMemoryLimit: two bytes a character and a few bytes a cell and a
// row, the shared strings of an .xlsx included). A sheet loaded into a grid takes about as
// much again, so that an accepted file needs well under 1 GB to be read and imported.
inline constexpr int kSheetMaxRows = 1048576;
inline constexpr int kSheetMaxCols = 16384;
inline constexpr int kSheetMaxCellText = 32767;
inline constexpr qint64 kSheetMaxCells = 4000000;
inline constexpr qint64 kSheetMaxBytes = qint64(256) << 20;
inline constexpr qint64 kSheetMaxMemory = qint64(256) << 20;

// The memory limit of the reader (kSheetMaxMemory unless set otherwise, as tests do to
// show a refusal on a small file).
qint64 SheetMemoryLimit();
void SetSheetMemoryLimit(qint64 bytes);

// Writes the grid (all rows; columns in the order shown, width-0 columns left out) as the
// only worksheet of an .xlsx file: texts as texts (every character kept), merged cells,
// column widths, colours, fonts, alignment, thin borders, word wrap. The file is replaced
// only when the new one is complete. False with *error on failure; a cell over
// kSheetMaxCellText characters is refused, named by sheet, row and column.
bool WriteGridToXlsx(const TStringGridPlus &grid, const QString &file, const QString &sheetName,
                     QString *error = nullptr);

// The sheet names of a workbook (.xlsx or .xls, told by the file's content), in workbook
// order. Empty with *error when the file cannot be read. Every *error of the reader starts
// "文件读取失败：" and the file, and says why on the next line in Chinese: the limit passed,
// or the sheet and cell at fault; what a library said (the XML parser's or the unpacker's
// text) goes to the program log, not into *error.
QStringList ReadSheetNames(const QString &file, QString *error = nullptr);

// The cells of one sheet as rows of texts, row 0 being the sheet's first row and column 0
// its first column (rows padded to the same length). False with *error (and *rows as it
// was) when the file or the sheet cannot be read, or holds more than the limits above.
bool ReadSheet(const QString &file, const QString &sheetName, QList<QStringList> *rows, QString *error = nullptr);

// Reads a sheet into the grid: its first row into row 0, its first column into column 0.
// The grid gets as many rows and columns as the sheet uses (at least 2 of each). The texts
// go into the grid row by row, each row read given back as the grid takes it.
bool LoadSheetIntoGrid(const QString &file, const QString &sheetName, TStringGridPlus &grid,
                       QString *error = nullptr);

} // namespace norix
