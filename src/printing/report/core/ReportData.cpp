#include "printing/report/core/ReportData.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <cmath>

namespace norix::report {

ReportRecords::ReportRecords(const QStringList &fields, std::vector<std::vector<QVariant>> rows)
    : names(fields), data(std::move(rows))
{
    for (int i = 0; i < names.size(); ++i) {
        const QString key = names.at(i).toLower();
        if (!index.contains(key)) // the first of two equal names wins
            index.insert(key, i);
    }
}

int ReportRecords::fieldIndex(const QString &name) const { return index.value(name.toLower(), -1); }

QVariant ReportRecords::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0)
        return {};
    const auto &r = data[size_t(row)];
    return field < int(r.size()) ? r[size_t(field)] : QVariant();
}

std::optional<double> ReportRecords::sum(int field, bool absolute) const
{
    if (field < 0)
        return std::nullopt;
    double s = 0;
    bool any = false;
    for (int r = 0; r < rowCount(); ++r) {
        if (const auto n = ValueNumber(value(r, field))) {
            s += absolute ? std::fabs(*n) : *n;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return s;
}

std::optional<double> ValueNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        break;
    }
    const QString t = VariantToText(v).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return TryCellNumber(t);
}

QString ValueText(const QVariant &v, const QString &format, bool absolute)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (!format.isEmpty() || absolute)
        if (const auto n = ValueNumber(v)) {
            const double x = absolute ? std::fabs(*n) : *n;
            return format.isEmpty() ? FloatToText(x) : FormatFloat(format, x);
        }
    return VariantToText(v);
}

namespace {

bool isReadQuery(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(select|with|values)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

ReportRecords readAll(QSqlQuery &q)
{
    const QSqlRecord rec = q.record();
    QStringList fields;
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> r(size_t(fields.size()));
        for (int i = 0; i < fields.size(); ++i)
            r[size_t(i)] = q.value(i);
        rows.push_back(std::move(r));
    }
    return ReportRecords(fields, std::move(rows));
}

bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

ReportRecords RunReportQuery(const QString &connectionString, const QString &queryText)
{
    if (queryText.trimmed().isEmpty())
        return {};
    if (!isReadQuery(queryText))
        throw ReportError(QStringLiteral("明细表格的数据查询必须是查询语句：") + queryText);
    const QString file = ConnStringDatabase(connectionString);
    TfrmData &main = Data();
    const bool useMain = main.IsOpen() && (connectionString.trimmed().isEmpty() || sameFile(file, main.FileName()));
    if (useMain) {
        try {
            QSqlQuery q = main.Exec(queryText);
            return readAll(q);
        } catch (const DbError &e) {
            throw ReportError(QStringLiteral("明细表格的数据查询失败：") + e.message());
        }
    }
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw ReportError(QStringLiteral("明细表格的数据连接无效：") + connectionString);
    const QString name = QStringLiteral("norix_report_data");
    ReportRecords out;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (q.exec(queryText))
                out = readAll(q);
            else
                error = q.lastError().text();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!error.isEmpty())
        throw ReportError(QStringLiteral("明细表格的数据查询失败：") + error);
    return out;
}

QStringList PlaceholderNames(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\{([^{}:]+)(?::[^{}]*)?\\}"));
    QStringList out;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QString n = it.next().captured(1).trimmed();
        if (!n.isEmpty() && !n.startsWith(QLatin1Char('#')))
            out << n;
    }
    return out;
}

QStringList TemplateFieldNames(const ReportTemplate &t)
{
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString &n) {
        if (n.isEmpty() || seen.contains(n.toLower()))
            return;
        seen.insert(n.toLower());
        out << n;
    };
    for (const GridColumn &c : t.grid.columns)
        add(c.field);
    for (SectionKind k : {SectionKind::PageHeader, SectionKind::ReportHeader, SectionKind::ReportFooter, SectionKind::PageFooter})
        for (const ReportControl &c : t.section(k).controls) {
            if (c.type == ControlType::Field || c.type == ControlType::AmountInWords)
                add(c.field);
            if (c.type == ControlType::Text)
                for (const QString &n : PlaceholderNames(c.text))
                    if (t.parameterIndex(n) == 0)
                        add(n);
        }
    return out;
}

ReportRecords SampleRecords(const ReportTemplate &t, int rows)
{
    const QStringList fields = TemplateFieldNames(t);
    std::vector<std::vector<QVariant>> data;
    for (int r = 0; r < rows; ++r) {
        std::vector<QVariant> row;
        for (const QString &f : fields) {
            const GridColumn *col = nullptr;
            for (const GridColumn &c : t.grid.columns)
                if (c.field.compare(f, Qt::CaseInsensitive) == 0)
                    col = &c;
            if (col && (col->total != TotalKind::None || !col->format.isEmpty()))
                row.emplace_back(double((r + 1) * 10) + 0.5 * r);
            else if (col)
                row.emplace_back(col->title + QString::number(r + 1));
            else
                row.emplace_back(QLatin1Char('[') + f + QLatin1Char(']'));
        }
        data.push_back(std::move(row));
    }
    return ReportRecords(fields, std::move(data));
}

} // namespace norix::report
