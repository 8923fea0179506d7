#pragma once
// What the report benchmarks share: the number patterns the reports format with and the
// generated firm's last year as their range, and a statement run alone on the program's
// connection with every value read (the plainest way of doing a report's database work).
#include "FirmGenerator.h"
#include "core/uniData.h"
#include "core/uniType.h"
#include "reports/core/ReportDef.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <cstdlib>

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

// Reads every value of the result; returns how many were not null.
inline qint64 ReadAllValues(QSqlQuery &q)
{
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            n += q.value(c).isNull() ? 0 : 1;
    return n;
}

// Runs the statement forward-only with its values bound, reading every value when readAll.
inline qint64 RunStatementAlone(const QString &sql, const QVariantList &args, bool readAll = true)
{
    QSqlQuery q(Data().Db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        std::abort();
    for (int i = 0; i < args.size(); ++i)
        q.bindValue(i, args.at(i));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
    return readAll ? ReadAllValues(q) : 0;
}

inline qint64 RunStatementAlone(const TReportStatement &st, bool readAll = true)
{
    return RunStatementAlone(st.sql, st.args, readAll);
}

} // namespace norix::bench
