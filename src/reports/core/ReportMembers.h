#pragma once
// The report windows of each group of reports, as data (see ReportDef.h). ReportDefs()
// gathers them; a new group adds its routine here and one line there.
#include "reports/core/ReportDef.h"

namespace norix {

// Sales summaries by customer, product, salesperson and driver with their detail windows,
// the customer-product and product-customer statistics, the sales order statistics.
QList<TReportDef> SalesReportDefs();

// Receivables, payables and account balances with their ledgers; the customer statement.
QList<TReportDef> BalanceReportDefs();
// The salesperson commission report, the ABC analyses of customers and products, the sales
// profit report.
QList<TReportDef> SalesAnalysisReportDefs();

// Stock receipt, issue and balance; stock-in and stock-out statistics by kind; stock alarm.
QList<TReportDef> StockReportDefs();

// Income and expense statistics with their detail windows.
QList<TReportDef> FinanceReportDefs();

// Supplier supply and material purchase with their detail windows.
QList<TReportDef> ProcureReportDefs();

} // namespace norix
