/*
 * Draws ids and numbers for new bills from what the database already holds. NewBillNo builds a
 * base text from the numbering style, the prefix and the clock, finds the latest stored number
 * that continues it with a counter, and counts one up. DrawBillId goes by a mark kept for each
 * table and writes the new mark and a random stamp at once, so both stand or fall with the
 * caller's transaction. DrawNewBill joins the two. The mark and stamp tables must exist before an
 * id is drawn; the Start routines create them when they are missing.
 */
#include "core/uniFunctionBillNo.h"
#include "core/BillKind.h"
#include "core/schemaCore.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QRandomGenerator>

namespace norix {

namespace {

// Fills up with zeros but never cuts: with 4 digits, 7 gives "0007" and 12345 stays "12345", so a
// counter that outgrows its width goes on counting.
QString padded(qint64 counter, int digits)
{
    QString c = QString::number(counter);
    if (c.size() < digits)
        c.prepend(QString(digits - c.size(), QLatin1Char('0')));
    return c;
}

// A text for a like pattern that matches itself only ("\" is the escape character).
QString likeLiteral(QString text)
{
    // The backslash goes first; done later, it would double the escapes that the other two lines
    // put in. "A_5%" becomes "A\_5\%".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

// Numbers of the base whose rest is a whole counter: empty (counts 0) or at most 18 digits,
// so that the counter and its successor fit 64 bits. Two placeholders: the like pattern and
// the base itself.
const QString kBaseCondition = QStringLiteral(
    " and FBillNo like ? escape '\\'"
    " and length(substr(FBillNo, length(?) + 1)) <= 18"
    " and substr(FBillNo, length(?) + 1) not glob '*[^0-9]*'");

// A kind's numbering statement (its latest bill id) and the table and id field of its bills.
struct KindNumbering {
    QString billNoSql;
    QString table;
    QString idField;
};

KindNumbering kindNumbering(int kindId)
{
    QSqlQuery kind = Data().Exec(QStringLiteral("select FBillNoSQL, FTableName, FInterIDFieldByName"
                                                " from cqStockBillType where FTypeID=?"),
                                 {kindId});
    if (!kind.next())
        throw DbError(QStringLiteral("bill kind %1 has no row in cqStockBillType").arg(kindId));
    KindNumbering k{VariantToText(kind.value(0)).trimmed(), VariantToText(kind.value(1)).trimmed(),
                    VariantToText(kind.value(2)).trimmed()};
    // The table and id field are spliced into SQL text, where no placeholder can stand, so only
    // plain identifiers pass. The statement must end inside a where clause, because NewBillNo
    // appends " and ..." to it.
    if (k.billNoSql.isEmpty() || !IsPlainIdentifier(k.table) || !IsPlainIdentifier(k.idField))
        throw DbError(QStringLiteral("bill kind %1 has no valid numbering statement").arg(kindId));
    return k;
}

} // namespace

QString NewBillNo(int kindId, const QString &prefixOverride)
{
    // The clock is read once, so that year, month, day and time belong to the same moment even
    // around midnight.
    const QDateTime now = Now();
    const QString Y = now.toString(QStringLiteral("yyyy"));
    const QString M = now.toString(QStringLiteral("MM"));
    const QString D = now.toString(QStringLiteral("dd"));
    const QString hns = now.toString(QStringLiteral("HHmmss"));

    const QString p = LookupField(QStringLiteral("cqStockBillType"), QStringLiteral("FPrefix"),
                                  QStringLiteral("where FTypeID=?"), {kindId});
    const QString x = prefixOverride.isEmpty() ? QStringLiteral("!!") + p : prefixOverride.trimmed();

    const int style = WholeNumber(SysParas.BILLNOSTYLE);
    QString base = QStringLiteral(""); // bound below: never a null text (NULL)
    switch (style) {
    case 2: base = Y + M; break;
    case 3: base = Y + M + D; break;
    case 4: base = p; break;
    case 5: base = p + Y + M; break;
    case 6: base = p + Y + M + D; break;
    // Styles 7 and 8 take the time of day in place of a counter and return here, before the
    // counter digits or any stored bill are read.
    case 7: return Y + M + D + hns;
    case 8: return p + Y + M + D + hns;
    case 9: base = x + QLatin1Char('-') + Y; break;
    case 10: base = x + QLatin1Char('-') + Y + M; break;
    default: break; // style 1 and any other value: no base
    }
    const int digits = WholeNumber(SysParas.BILLNODECIMAL);

    // The kind's statement of its latest bill id, with the base appended to its where clause.
    const KindNumbering kind = kindNumbering(kindId);
    const QString &billNoSql = kind.billNoSql;
    const QString &table = kind.table;
    const QString &idField = kind.idField;

    // In the order of the placeholders in kBaseCondition: the like pattern, then the base twice,
    // for the length test and the digit test.
    const SqlArgs baseArgs = {likeLiteral(base) + QLatin1Char('%'), base, base};
    const QString lastId = QueryFirstValue(billNoSql + kBaseCondition, baseArgs).trimmed();

    std::optional<qint64> old;
    if (!lastId.isEmpty()) {
        const QString number = LookupField(table, QStringLiteral("FBillNo"),
                                           QStringLiteral("where ") + idField + QStringLiteral("=?") + kBaseCondition,
                                           SqlArgs{lastId} + baseArgs);
        // With base "AB", 4 digits and the stored number "AB0041", the rest is "0041", read as 41,
        // and the result is "AB0042". A number that is just the base counts as 0, so its successor
        // is 1 and not the start value.
        const QString rest = number.mid(base.size());
        bool ok = rest.isEmpty();
        const qint64 v = ok ? 0 : rest.toLongLong(&ok);
        if (ok && v >= 0)
            old = v;
    }
    if (old)
        return base + padded(*old + 1, digits);

    // The first bill of the base: the start value, "1" unless BEGINBILLNO names a larger one.
    qint64 start = 1;
    bool ok = false;
    const qint64 begin = SysParas.BEGINBILLNO.trimmed().toLongLong(&ok);
    if (ok && begin > 1)
        start = begin;
    return base + padded(start, digits);
}

TNewBill DrawNewBill(int kindId, const QString &prefixOverride)
{
    if (Data().TransactionDepth() == 0)
        throw DbError(QStringLiteral("a new bill's id and number are drawn inside its save's transaction"));
    const KindNumbering kind = kindNumbering(kindId);
    TNewBill bill;
    // Two draws of one kind without writing the first bill get different ids, since the mark has
    // moved, but the same counter, since NewBillNo looks at stored bills only. Write each bill
    // before drawing the next.
    bill.id = DrawBillId(kind.table, kind.idField, &bill.stamp);
    bill.billNo = NewBillNo(kindId, prefixOverride);
    return bill;
}

QString DrawBillId(const QString &table, const QString &idField, qint64 *stamp)
{
    if (Data().TransactionDepth() == 0)
        throw DbError(QStringLiteral("a new bill's id is drawn inside its save's transaction"));
    if (!IsPlainIdentifier(table) || !IsPlainIdentifier(idField))
        throw DbError(QStringLiteral("not a bill table: ") + table + QLatin1Char('.') + idField);
    const qint64 mark =
        QueryFirstValue(QStringLiteral("select FLastID from cqBillIdMark where FTableName=?"), {table}).toLongLong();
    // With the mark at 120 and NextId giving 118, because the last bills were deleted, max(120,
    // 117) + 1 gives 121. A table without a mark starts from 0 here and goes by NextId alone.
    const qint64 id = std::max(mark, NextId(table, idField).toLongLong() - 1) + 1;
    Data().Exec(QStringLiteral("insert into cqBillIdMark (FTableName, FLastID) values (?, ?)"
                               " on conflict(FTableName) do update set FLastID=excluded.FLastID"),
                {table, id});
    // A positive 63-bit number: never 0, which stands for no stamp.
    const qint64 drawn = qint64(QRandomGenerator::system()->generate64() >> 1) | 1;
    // A stamp already kept under this id is overwritten, so the id bears only the stamp of its
    // latest draw.
    Data().Exec(QStringLiteral("insert into cqBillIdStamp (FTableName, FID, FStamp) values (?, ?, ?)"
                               " on conflict(FTableName, FID) do update set FStamp=excluded.FStamp"),
                {table, id, drawn});
    if (stamp)
        *stamp = drawn;
    return QString::number(id);
}

qint64 BillIdStamp(const QString &table, const QString &id)
{
    return QueryFirstValue(QStringLiteral("select FStamp from cqBillIdStamp where FTableName=? and FID=?"),
                           {table, id.trimmed().toLongLong()})
        .toLongLong();
}

void StartBillIdStamps()
{
    if (QueryFirstValue(QStringLiteral("select name from sqlite_master where type='table' and name='cqBillIdStamp'"
                                       " collate nocase"))
            .isEmpty())
        CreateBillIdStampTable();
}

void StartBillIdMarks()
{
    const auto exists = [](const QString &table) {
        return !QueryFirstValue(QStringLiteral("select name from sqlite_master where type='table' and name=? collate nocase"),
                                {table})
                    .isEmpty();
    };
    if (!exists(QStringLiteral("cqBillIdMark")))
        CreateBillIdMarkTable();
    QStringList done;
    for (const BillKind &k : BillKinds()) {
        const QString table = QString::fromLatin1(k.table);
        // Several kinds may share one table, which needs a single mark.
        if (done.contains(table, Qt::CaseInsensitive) || !exists(table))
            continue;
        done << table;
        // The first table name is the value to insert, the second serves the test for an existing
        // mark, so running this again changes nothing. An empty table starts at 0; one whose
        // largest id is 57 starts at 57, and its next bill gets 58.
        Data().Exec(QStringLiteral("insert into cqBillIdMark (FTableName, FLastID) select ?, (select coalesce(max(") +
                        QString::fromLatin1(k.idField) + QStringLiteral("), 0) from ") + table +
                        QStringLiteral(") where not exists (select 1 from cqBillIdMark where FTableName=?)"),
                    {table, table});
    }
}

} // namespace norix
