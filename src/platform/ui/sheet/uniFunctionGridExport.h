#pragma once
// A grid exported to a spreadsheet file the user names: the export of the list and report
// windows, on the spreadsheet writer of SheetIO.
#include "core/grid/TStringGridPlus.h"
#include <QString>

class QObject;

namespace norix {

// Target of a spreadsheet export: the file (empty: ask the user) and the worksheet name.
struct TSAVEGRID {
    QString FILENAME;
    QString SHEETNAME;
};

// Exports the grid to an .xlsx file (hidden columns left out). With an empty FILENAME the
// user chooses the file (false when cancelled, true after the export); a name ending in
// ".xls" has it replaced by ".xlsx", any other name without ".xlsx" gets it added; an
// existing file is replaced only after a Yes (the one question asked). A given file name
// returns false after exporting. File errors go to the error box; a file the user chose is
// named in "已导出到文件：" + the file when written.
bool ExportGridToExcel(TStringGridPlus &grid, const TSAVEGRID &save, QObject *owner = nullptr);

} // namespace norix
