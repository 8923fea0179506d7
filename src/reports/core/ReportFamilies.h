#pragma once
// The grids the sales, order and purchase reports share, made from data: which table, which
// columns (captions, expressions, formats, sums, hidden), which filters. Every run leaves out
// void bills (status "已作废"; an empty status counts) and takes the lines dated in the range
// (a range on the stored date column, both ends included).
//
// - GroupedSummary: one row per group of key columns with their sums, a "明细报表" button
//   per row when the window drills down, footer "合计" with the sums.
// - LineDetail: the lines behind a summary row, ordered by date, footer cells 3 and 4
//   merged, "合计" in column 5, sums.
// - TwoLevelSummary: the lines of each group (customer, product) followed by the group's
//   subtotal row, footer of grand totals.
#include "reports/core/ReportDef.h"

namespace norix {

enum class TReportFormat {
    Text,   // the stored text
    Date,   // the stored date, yyyy-MM-dd
    Qty,    // SysParas.qtyround
    Price,  // SysParas.priceround
    Amount, // SysParas.jineround
};

// A column of a report grid. In the summaries a column with a sum is the sum of its
// expression over the group; the others are the group's keys.
struct TReportColumn {
    QString caption;
    QString expr; // a column of the table or an expression over its columns
    TReportFormat format = TReportFormat::Text;
    bool sum = false;    // a footer sum (and in summaries the group's sum)
    bool hidden = false; // width 0: the cells hold their texts, nobody sees them
    TGridAlign align = TGridAlign::Default; // numbers default to the right
};

enum class TFilterMatch {
    ContainsWhenGiven, // the column contains the text; no condition for an empty text
    Contains,          // the column contains the text, also an empty one (a null column never does)
    Equals,            // the column equals the text; an empty text refuses the run
};

// A filter: the text of a box applied to a column. "Contains" takes the text as typed
// (a "%" or "_" in it is no wildcard).
struct TReportFilter {
    QString box;
    QString field;
    TFilterMatch match = TFilterMatch::ContainsWhenGiven;
    QString emptyMessage; // Equals: the refusal for an empty box
};

struct TReportSource {
    QString table;
    QList<TReportFilter> filters;
    QString dateField = QStringLiteral("FDate");
};

std::shared_ptr<const TReportGrid> GroupedSummary(const TReportSource &source, const QList<TReportColumn> &columns,
                                                  bool detailButton);

std::shared_ptr<const TReportGrid> LineDetail(const TReportSource &source, const QList<TReportColumn> &columns);

// `columns` start at column 2 (column 1 is the hidden group marker); the first
// `groupColumns` of them are the group, shown on its first line only. `orderBy` lists every
// key expression (the columns without a sum) in the order of the rows.
std::shared_ptr<const TReportGrid> TwoLevelSummary(const TReportSource &source, const QString &markerCaption,
                                                   const QList<TReportColumn> &columns, int groupColumns,
                                                   const QStringList &orderBy, const QString &subtotalLabel);

// The footer of the sales and order reports: colour 14206708 (as stored, blue-green-red).
TGridColor ReportFooterColor();
// The subtotal rows of the two-level reports: 13883868.
TGridColor ReportSubtotalColor();

} // namespace norix
