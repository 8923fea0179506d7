#pragma once
// Spreadsheet imports of the master data: products into a class, customers and suppliers
// into a class, and new prices for products named by model and specification. A sheet is
// loaded into a working grid first (row 0 the headings, column 0 the row numbers, data
// from row 1, column 1); its rows are tested and marked by colour before anything is
// written, and each run writes in one transaction.
#include "core/grid/TStringGridPlus.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace norix {

// The columns a sheet of one import holds: the headings of grid columns 1 to n, the row the
// template shows under them (empty: none), the headings a sheet must have, and the
// template's worksheet name.
struct TImportLayout {
    QStringList headings;
    QStringList markRow; // texts of grid columns 1 to n in the template's second row
    QStringList required;
    QString sheetName;
};
const TImportLayout &ProductImportLayout();  // 37 columns, "必录项" under 型号 and 规格; both required
const TImportLayout &BatchPriceLayout();     // 11 columns, no mark row; 型号 and 规格 required
const TImportLayout &CustomerImportLayout(); // 7 columns; 商户名称 and 商户类型 required

// Puts a sheet loaded into the grid (its first row in row 0, its first column in column 0)
// into the layout's columns by their headings. The heading row is the first row holding one
// of the layout's headings (trimmed); the column under each heading there goes to that
// heading's grid column, wherever the sheet starts and in whatever order; columns under
// other headings are left out. The rows below the heading row become the data rows,
// renumbered, less the template's mark row and rows with no text in the layout's columns;
// row 0 gets the headings. False with *error, the grid as the template, when the sheet
// lacks a required heading (each missing one named) or has one heading twice.
bool ArrangeImportGrid(TStringGridPlus &grid, const TImportLayout &layout, QString *error);

// The headings of the sheet's heading row (see ArrangeImportGrid) that are none of the
// layout's, each once, left to right: their columns are left out of the import.
QStringList UnmatchedImportHeadings(const TStringGridPlus &grid, const TImportLayout &layout);

// True for the template's own mark row (every mark of the layout in its column): it is
// never imported.
bool IsImportMarkRow(const TStringGridPlus &grid, int row, const TImportLayout &layout);

// The template grid: the headings in row 0, the mark row (or an empty row) in row 1, the
// headings and the row-number column centred.
void SetTemplateGrid(TStringGridPlus &grid, const TImportLayout &layout);
// After a sheet was loaded: at least the layout's columns, its headings written over row 0,
// at least one data row, the headings and the row-number column centred.
void PutImportHeadings(TStringGridPlus &grid, const TImportLayout &layout);

// "删除选中行": removes the data rows top to bottom, unless they are all the data rows (or
// the grid has a single one): then every data row is emptied and exactly one is left.
void DeleteImportRows(TStringGridPlus &grid, int top, int bottom);
// "删除选中列" alike on the data columns left to right (all of them, or the only one: emptied,
// one left); the layout's headings are then written over row 0 again, so that each column
// shows what it will be imported as.
void DeleteImportColumns(TStringGridPlus &grid, int left, int right, const TImportLayout &layout);

// The marks: red (colour value 255), blue (16711680), white.
TGridColor ImportRed();
TGridColor ImportBlue();
TGridColor ImportWhite();

// Called once per row tested or written, with the number of rows done so far in that pass.
using TImportProgress = std::function<void(int done)>;

// What a run did: whether it wrote, and how many rows.
struct TImportOutcome {
    bool written = false;
    int rows = 0;
};

// The product import into class classId (className in the closing message). Check pass:
// the row-number cell of a row turns red when model (column 4) and specification (5) are
// both empty, blue when model + specification, joined, are those of a stored product
// (letter case as the database compares), white otherwise; a weight, stock limit, price or
// pieces cell that holds a text that is not a number, or a number of a magnitude its column
// cannot hold (core/uniFunctionQuery.h StoredNumberRefusal), turns red. Any mark: its
// message (for a number too big, the refusal of the first one), and nothing is written. The template's mark row is passed over in both passes. Otherwise one
// insert per row, in row order, with ids and positions
// continuing from the largest stored ones; empty stock limits are -1, empty pieces 0. One
// transaction: an error leaves the table as it was and says that nothing went in.
TImportOutcome ImportProducts(TStringGridPlus &grid, int classId, const QString &className,
                              const TImportProgress &progress = {});

// The customer import into class classId. Name pass over column 1: an empty name, a name
// stored in picuslink (any row, letter case ignored) or a name an earlier row of the sheet
// holds turns blue. Kind pass over column 7: anything but "客户" or "供应商" (trimmed)
// turns blue. Either refusal shows its message and writes nothing. The template's mark row
// is passed over. Otherwise one partner per row with the next positions of the class, in
// one transaction; the closing message counts the partners written.
TImportOutcome ImportCustomers(TStringGridPlus &grid, int classId, const QString &className,
                               const TImportProgress &progress = {});

// The batch price change. For each row: model (column 1) and specification (2) both empty
// mark both red; a price cell (3 to 11) that is not empty and not a number, or a number of
// a magnitude its column cannot hold, turns red and the row is left out whole (the closing
// message then adds the refusal of the first such number). The other rows set their non-empty prices on every product of
// that model and specification, one statement per row. The count is of the products changed. One transaction: an error leaves every price as it was.
TImportOutcome ChangePrices(TStringGridPlus &grid, const TImportProgress &progress = {});

} // namespace norix
