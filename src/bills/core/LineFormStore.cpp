/*
 * Answers the line-bill forms' side questions by reading the database at call time and keeping no
 * results between calls. The table behind a list, a status or a print query comes from the bill
 * kind passed in. The cell lists choose their source by field name and narrow it by the line's
 * name or model, while the edit refusal is built on the stored status. The print query is returned
 * as text for the caller to run.
 */
#include "bills/core/LineFormStore.h"
#include "core/uniData.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionQuery.h"
#include "masterdata/core/AssistantStore.h"

namespace norix {

namespace {
bool on(const QString &sw) { return sw == QLatin1String("1"); }
} // namespace

QStringList LineCellList(const LineBillKind &kind, const LineCellAsk &ask)
{
    const QString f = ask.field.trimmed().toUpper();
    // A kind without a list switch leaves src empty, as does any value but "1" or "2" leave table
    // empty; the product columns then fall through to the empty list at the end.
    const QString src = kind.listSwitch ? SysParas.*(kind.listSwitch) : QString();
    const QString table = src == QLatin1String("1")   ? QStringLiteral("cqproduct")
                          : src == QLatin1String("2") ? kind.Table()
                                                      : QString();
    if (f == QLatin1String("FNAME") && !table.isEmpty())
        return DistinctTexts(table, QStringLiteral("fname"));
    if (f == QLatin1String("FXINGHAO") && !table.isEmpty()) {
        if (ask.lineName.isEmpty())
            return DistinctTexts(table, QStringLiteral("fxinghao"));
        // The name matches anywhere in FName, so a line named "bolt" also gets the models of "hex
        // bolt".
        return QueryTexts(QStringLiteral("select distinct fxinghao from ") + table +
                              QStringLiteral(" where FName like ? order by fxinghao"),
                          {QStringLiteral("%") + ask.lineName + QStringLiteral("%")});
    }
    if (f == QLatin1String("FGUIGE") && !table.isEmpty()) {
        if (ask.lineModel.isEmpty())
            return DistinctTexts(table, QStringLiteral("fguige"));
        // Unlike the name, the model must match whole, though letter case is ignored: "m8" finds
        // "M8" but not "M80".
        return QueryTexts(QStringLiteral("select distinct fguige from ") + table +
                              QStringLiteral(" where fxinghao=? collate nocase order by fguige"),
                          {ask.lineModel});
    }
    if (f == QLatin1String("FUNIT") || f == QLatin1String("FUNIT2"))
        return AssistantNames(QStringLiteral("cqUnit"));
    if (f == QLatin1String("FCOLOR"))
        return AssistantNames(QStringLiteral("cqColor"));
    if (f == QLatin1String("FPACK"))
        return AssistantNames(QStringLiteral("cqPack"));
    if (f == QLatin1String("FCOMPANY"))
        return QueryTexts(QStringLiteral("select distinct fcompany from ") + kind.Table());
    if (ask.remarks && f.startsWith(QLatin1String("FDESCRIPTION")) && on(SysParas.REMSALEMEMO))
        return DistinctTexts(kind.Table(), ask.field.trimmed());
    return {};
}

QStringList EarlierTexts(const QString &table, const QString &column)
{
    // Identifiers cannot be bound as query parameters, so both are checked before they are spliced
    // into the SQL.
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(column))
        throw DbError(QStringLiteral("not a table column: ") + table + QLatin1Char('.') + column);
    // The comparison with '' also drops NULLs, since NULL<>'' is not true in SQL.
    return QueryTexts(QStringLiteral("select distinct %1 from %2 where %1<>''").arg(column, table));
}

QString StoredBillStatus(const LineBillKind &kind, const QString &interId)
{
    return LookupField(kind.Table(), QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"), {interId}).trimmed();
}

QString StoredEditRefusal(const LineBillKind &kind, const QString &interId)
{
    return kind.EditRefusal(StoredBillStatus(kind, interId));
}

QString LineBillPrintQuery(const LineBillKind &kind, const QString &interId)
{
    if (kind.Base().print.view)
        return {};
    // PrintParamColumns must bring its own trailing comma when it is not empty, because " * from"
    // follows directly. The id is spliced in as a number: "42" stays 42, and text that is no
    // number becomes 0.
    return QStringLiteral("select ") + PrintParamColumns() + QStringLiteral(" * from ") + kind.Table() +
           QStringLiteral(" where FInterID=") + QString::number(interId.toLongLong());
}

} // namespace norix
