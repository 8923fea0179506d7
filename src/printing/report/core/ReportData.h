#pragma once
// The records a report prints: the result of the detail grid's query, read once before
// layout. Fields are found by name ignoring letter case.
#include "printing/report/core/ReportTemplate.h"
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace norix::report {

class ReportRecords {
public:
    ReportRecords() = default;
    ReportRecords(const QStringList &fields, std::vector<std::vector<QVariant>> rows);

    const QStringList &fields() const { return names; }
    int rowCount() const { return int(data.size()); }
    // Index of a field (letter case ignored), -1 when absent.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // The value of a field in a row; invalid for an unknown field or row.
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString &name) const { return value(row, fieldIndex(name)); }
    // The sum of a field over every row (texts read as numbers, "," removed); empty when
    // no row holds a number.
    std::optional<double> sum(int field, bool absolute = false) const;

private:
    QStringList names;
    QHash<QString, int> index;
    std::vector<std::vector<QVariant>> data;
};

// A value as a number: real and integer values, and texts that read as numbers.
std::optional<double> ValueNumber(const QVariant &v);
// A value as printed: NULL "", numbers through the pattern (FormatFloat) or FloatToText,
// texts as stored (a text that reads as a number is formatted too when a pattern is given).
QString ValueText(const QVariant &v, const QString &format, bool absolute = false);

// Runs the query text on the database named by the connection string (the program's
// database when it is empty) and reads every row. The query runs on a connection of its
// own that cannot write, and SQLite lets only reading statements run (no change, ATTACH,
// PRAGMA, extension or tokenizer pointer; one statement only). The table-valued functions
// json_each and json_tree read as tables; the others are refused (the pragma functions
// read the database's settings, which no report needs). The query is stopped when it runs
// past the time limit, gives more rows than the row limit, or takes more bytes than the byte
// limit: the values read (as held in memory, counted as the rows are read) and SQLite's own
// memory for the query (a row it makes, a sort) together. A single value may be up to 64 MB
// in a query of any width (a product's photo prints). An empty query gives no records.
// Throws ReportError with the reason.
ReportRecords RunReportQuery(const QString &connectionString, const QString &queryText);

// The limits a report query runs under (a template's query may never end).
struct ReportQueryLimits {
    int milliseconds = 30000;
    int rows = 100000;
    qint64 bytes = qint64(256) * 1024 * 1024;
};
// Sets the limits of later queries (tests lower them); {} restores the defaults.
void SetReportQueryLimits(const ReportQueryLimits &limits);
// The bytes of the values the last query read before it ended or was stopped (tests).
qint64 ReportQueryBytesRead();

// Sample records for the designer's preview: the grid's columns filled with made-up
// values and every other field named by the template shown as "[name]".
ReportRecords SampleRecords(const ReportTemplate &t, int rows = 5);

// Every data field a template names (grid columns, field controls, text placeholders).
QStringList TemplateFieldNames(const ReportTemplate &t);
// The names between braces in a text ("{FCS}" gives FCS; "{FAmount:#0.00}" gives FAmount).
QStringList PlaceholderNames(const QString &text);

} // namespace norix::report
