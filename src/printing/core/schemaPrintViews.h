#pragma once
// The print views of the bills and the template list (saved queries of the database).
//
// Every bill view carries 单据内码 (the bill id); line views also 序号 (the line number), by
// which the print queries filter and order. The other columns are the bill table's own
// columns followed by the company data of cqcompanyinfo row 1 under FC... names
// (FCName ... FCShuihao), so that no column repeats a bill column or a print text. The
// views without prices, and without prices and amounts, keep the same column names and
// give nothing in those columns, so one template serves every option. Rows stored
// negated (sales returns, stock-out bills) show their quantities and amounts as the
// bill forms show them, positive; income and expense bills show the amount's absolute
// value.
#include <QStringList>

namespace norix {

// The column names of pntSaleBill, in order (piNullPntTable has the same).
QStringList SaleBillPrintColumns();

// Creates every print view; runs after every table exists.
void CreatePrintViews();

} // namespace norix
