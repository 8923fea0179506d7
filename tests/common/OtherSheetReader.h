#pragma once
// A workbook read with a spreadsheet library that did not write it (Debian's openpyxl): what
// another program finds in an export.
#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace norix::test {

// What the Python script `script` prints when given `file` (Debian's python3 with openpyxl);
// empty, with the script's errors as a warning, when it fails.
QByteArray OutputOfOtherProgram(const char *script, const QString &file);

// The first sheet's cells as they are stored, row by row: each cell [value, type, number
// format], the type "n" for a number and "s" for a text. Empty when the file cannot be read.
QJsonArray SheetValuesByOtherProgram(const QString &file);

} // namespace norix::test
