#pragma once
// Golden figures: what a window shows or a save stores, written as text and compared with
// the text kept in tests/golden/ (see its README). NORIX_GOLDEN_UPDATE=1 in the environment
// rewrites the kept files instead of comparing.
#include "core/grid/TStringGridPlus.h"
#include "core/uniData.h"
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace norix::test {

// A cell as one field of a line: "\" "\t" "\n" "\r" written as "\\" "\t" "\n" "\r".
QString GoldenCell(const QString &text);

// Every row of a grid, one line each: "H" (caption rows), the data rows' number, "F" (the
// footer), then every cell (column 0 on) separated by tabs. How the cells look (alignment,
// font, colours, buttons, check boxes, spans) as the grid shows them: first a line "C~" of
// the look most data cells of each column share, then after a row whose cells look
// otherwise a line "<row>~" of those cells' looks.
QStringList GoldenGrid(const TStringGridPlus &g);

// The rows of a table that meet a condition (program text, values bound), in the order
// stored, one line each: every column as its SQLite type and SQLite's literal of its value
// ("integer 5", "real 2.5", "text 'a'", "null"), separated by tabs; the first line names
// the columns.
QStringList GoldenRows(const QString &table, const QString &where, const SqlArgs &args = {});

// Compares the lines with the kept file tests/golden/<name>.txt (name may hold folders);
// an empty text when they agree, else what differs first (file, line, row, column, kept and
// now). With NORIX_GOLDEN_UPDATE=1 the file is written instead and the text is empty.
QString CheckGolden(const QString &name, const QStringList &lines);

// The kept files under a folder of tests/golden/ (reports, lists, saves) that no comparison
// of this run asked for, as a message (empty when none): a window or kind that went away
// leaves its file behind. With NORIX_GOLDEN_UPDATE=1 they are removed instead. Nothing is
// told when the program was asked to run only some test functions.
QString StaleGolden(const QString &folder);

// The golden firm: a small generated firm (bench/FirmGenerator.h, 3,000 sale lines over 2023
// and 2024) made once per program, with letter-case variants of models and codes, empty
// and NULL texts written over some of its rows, and a bill of every kind on the day before
// First(), on a month's last day, on Last() and on the day after it. Open() connects the data module to a fresh
// copy of it in a new program folder, loads the system parameters, fixes the clock at
// 2025-01-15 10:00:00 and logs in as admin; the copy is removed by the next Open() or by
// Close() (at the end of the test case, while the application lives).
class GoldenFirm {
public:
    static void Open();
    static void Close();
    static QDate First() { return QDate(2023, 1, 1); }
    static QDate Last() { return QDate(2024, 12, 31); }
};

} // namespace norix::test
