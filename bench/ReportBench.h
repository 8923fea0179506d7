#pragma once
// What the report benchmarks share: the number patterns the reports format with and the
// generated firm's last year as their range, and a statement run alone on the floor with
// every value read (the plainest way of doing a report's database work).
#include "FirmGenerator.h"
#include "SqliteFloor.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"

namespace norix::bench {

// Sets the report number patterns and returns an input over the firm's last whole year.
inline TReportInput ReportYear()
{
    SysParas.qtyround = QStringLiteral("#0.00");
    SysParas.priceround = QStringLiteral("#0.00");
    SysParas.jineround = QStringLiteral("#,##0.00");
    const int year = FirmLastDay().year();
    TReportInput in;
    in.from = QDate(year, 1, 1);
    in.to = QDate(year, 12, 31);
    return in;
}

// Runs the statement alone with its values bound, on the floor: SQLite's C interface on a
// connection of its own, every value read. Returns how many were not null.
inline qint64 RunStatementAlone(const QString &sql, const QVariantList &args)
{
    return Floor().Run(sql, args);
}

inline qint64 RunStatementAlone(const TReportStatement &st)
{
    return RunStatementAlone(st.sql, st.args);
}

} // namespace norix::bench
