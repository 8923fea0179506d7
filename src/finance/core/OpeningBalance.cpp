/*
 * Stores each opening balance as one ftype 2 row in the table that also holds the side's other
 * money rows, so the side picks the table and the ftype picks the row. Saving runs the checks
 * first, then draws an id or removes the old row, and inserts, all inside one transaction. The
 * sign flips at this boundary: amounts are negated when written and negated back when loaded or
 * listed, so callers see them as entered. An edit needs the id and stamp that loading returned,
 * because saving uses them to recognise the row it replaces.
 */
#include "finance/core/OpeningBalance.h"
#include "core/StatusActions.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"

namespace norix {

namespace {

// Appended directly to a table name, hence the leading blank. It takes one bound value, the id,
// which must come after the values of any placeholders earlier in the statement.
const QString kOpeningRow = QStringLiteral(" where FInterID=? and ftype=2");

// The rows an edit replaces: the side's opening rows (ftype 2) of its table.
StatusBill openingBill(TOpeningSide side)
{
    return StatusBill{OpeningTable(side), QStringLiteral("FInterID"),
                      side == TOpeningSide::Payable ? QStringLiteral("供应商初始应付款") : QStringLiteral("客户初始应收款"),
                      QString(), 0, 2};
}

} // namespace

QString OpeningTable(TOpeningSide side)
{
    // The result is joined into the SQL text, since a table name cannot be a bound value; it must
    // stay a fixed program text.
    return side == TOpeningSide::Payable ? QStringLiteral("cqcgfukuan") : QStringLiteral("cqsaleshoukuan");
}

std::optional<TRefusal> CheckOpening(TOpeningSide side, const TOpeningEntry &e)
{
    if (e.partner.trimmed().isEmpty())
        return TRefusal{side == TOpeningSide::Payable ? QStringLiteral("必须输入【供方名称】！")
                                                      : QStringLiteral("必须输入【客户名称】！"),
                        QStringLiteral("edcs")};
    // Text such as "1,000" or an empty box yields no number, so both end in the same message. The
    // size check below needs the parsed value.
    const auto amount = TryPlainNumber(e.amount);
    if (!amount)
        return TRefusal{QStringLiteral("【初始余额】输入有误！"), QStringLiteral("edamount")};
    if (const QString big = StoredNumberRefusal(QStringLiteral("【初始余额】"), *amount); !big.isEmpty())
        return TRefusal{big, QStringLiteral("edamount")};
    if (const QString date = StoredDateRefusal(QStringLiteral("【初始日期】"), e.date); !date.isEmpty())
        return TRefusal{date, QStringLiteral("eddate")};
    return std::nullopt;
}

TOpeningSave SaveOpening(TOpeningSide side, const TBillRef &row, const TOpeningEntry &e)
{
    // Refused before the transaction opens; the caller gets its own id and stamp back unchanged.
    if (auto refused = CheckOpening(side, e))
        return {refused, row.id, row.stamp};
    const QString table = OpeningTable(side);
    QString key = row.id.trimmed();
    qint64 stamp = row.stamp;
    DbTransaction t;
    if (row.IsNew()) {
        // Also overwrites stamp, so the result carries the new id together with its own stamp.
        key = DrawBillId(table, QStringLiteral("FInterID"), &stamp);
    } else {
        // Read inside the transaction: a restore may have let another bill draw the id.
        if (const QString other = HeldBillRefusal(openingBill(side), row, e.partner, "保存"); !other.isEmpty())
            return {TRefusal{other, {}}, key, stamp};
        // Matches nothing when the row is already gone; the insert below then writes it again
        // under the same id.
        Data().Exec(QStringLiteral("delete from ") + table + kOpeningRow, {key});
    }
    // Dereferencing the parsed amount relies on CheckOpening having accepted the same text. An
    // entered 1500.5 is stored as -1500.5. The literal 2 must agree with kOpeningRow, or the row
    // could not be loaded, replaced or deleted here.
    Data().Exec(QStringLiteral("insert into ") + table +
                    QStringLiteral(" (FInterID, fdate, fcs, famount, ftype, fmemo, fyewuyuan, FBillStatus)"
                                   " values (?, ?, ?, ?, 2, ?, ?, '')"),
                {key.toLongLong(), e.date.trimmed(), e.partner.trimmed(), -*TryPlainNumber(e.amount), e.memo.trimmed(),
                 e.salesperson.trimmed()});
    t.commit();
    return {std::nullopt, key, stamp};
}

std::optional<TOpeningEntry> LoadOpening(TOpeningSide side, const QString &id, qint64 *stamp)
{
    const QString table = OpeningTable(side);
    // The stamp is read in the same statement as the row, so the two belong together. The
    // subquery's two placeholders come first in the text, so table and numeric id are bound before
    // the row's id.
    QSqlQuery q = Data().Exec(QStringLiteral("select fcs, fyewuyuan, famount, fdate, fmemo,"
                                             " (select FStamp from cqBillIdStamp where FTableName=? and FID=?) from ") +
                                  table + kOpeningRow,
                              {table, id.trimmed().toLongLong(), id.trimmed()});
    if (!q.next())
        return std::nullopt;
    // An id without a stamp row gives null here, which becomes 0.
    if (stamp)
        *stamp = q.value(5).toLongLong();
    // A stored -1500.5 comes back as "1500.50".
    return TOpeningEntry{VariantToText(q.value(0)), VariantToText(q.value(1)),
                         FormatFloat(QStringLiteral("0.00"), -q.value(2).toDouble()), VariantToText(q.value(3)),
                         VariantToText(q.value(4))};
}

QStringList OpeningSalespersons(TOpeningSide side)
{
    return QueryTexts(QStringLiteral("select distinct fyewuyuan from ") + OpeningTable(side) +
                      QStringLiteral(" where ifnull(fyewuyuan,'')<>''"));
}

QList<TOpeningListRow> OpeningRows(TOpeningSide side)
{
    QList<TOpeningListRow> rows;
    QSqlQuery q = Data().Exec(QStringLiteral("select FInterID, fcs, fyewuyuan, famount, fdate, fmemo from ") +
                              OpeningTable(side) + QStringLiteral(" where ftype=2 order by FInterID"));
    while (q.next())
        rows.append({VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2)), -q.value(3).toDouble(),
                     VariantToText(q.value(4)), VariantToText(q.value(5))});
    return rows;
}

QString OpeningDeleteQuestion(TOpeningSide side, const QString &id)
{
    const QString table = OpeningTable(side);
    const QString where = QStringLiteral("where FInterID=?");
    const QString name = LookupField(table, QStringLiteral("fcs"), where, {id.trimmed()});
    const QString salesperson = LookupField(table, QStringLiteral("fyewuyuan"), where, {id.trimmed()});
    return (side == TOpeningSide::Payable ? QStringLiteral("确实要删除供应商初始应付款【") : QStringLiteral("确实要删除客户初始应收款【")) +
           name + QLatin1Char('-') + salesperson + QStringLiteral("】吗？");
}

void DeleteOpening(TOpeningSide side, const QString &id)
{
    // The ftype condition spares a receipt or payment under this id; when no opening row matches,
    // nothing is deleted and the caller is not told.
    Data().Exec(QStringLiteral("delete from ") + OpeningTable(side) + kOpeningRow, {id.trimmed()});
}

} // namespace norix
