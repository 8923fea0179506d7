/*
 * Builds audited stock rows out of the stored rows of a source bill, and marks such rows void. A
 * write removes the rows it made before, reads the source rows in line order into value lists, and
 * inserts those one by one after the reading is done. The pair fautotypeid and fautoid, holding
 * the source's kind and id, ties the two bills together: the delete and the void both find their
 * rows by it.
 */
#include "bills/core/GeneratedStockBill.h"
#include "core/uniData.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QSqlQuery>

namespace norix {

namespace {

// Throws instead of returning null, so a caller has a valid table name before it builds a
// statement. A kind that generates nothing must be sorted out before the call, as
// VoidGeneratedStockBill does.
const LineBillKind &generatedOf(const LineBillKind &kind)
{
    const LineBillKind *stock = FindLineBillKind(kind.generatedKind);
    if (!stock)
        throw DbError(QStringLiteral("the generated bill of a line bill is no line bill"));
    return *stock;
}

// Expects the name in lower case. The price is left out on purpose of the arithmetic: with
// quantity and amount both negated, 3 at 10 becomes -3 at 10 with amount -30, which still
// multiplies out.
bool isSigned(const QString &lc)
{
    return lc == QLatin1String("fqty") || lc == QLatin1String("famount") || lc == QLatin1String("fweight") ||
           lc.startsWith(QLatin1String("fcqty"));
}

} // namespace

void WriteGeneratedStockBill(const LineBillKind &kind, qint64 interId, const QString &billNo)
{
    const LineBillKind &stock = generatedOf(kind);
    const TNewBill drawn = DrawNewBill(stock.kind);
    const QString source = kind.Table();
    Data().Exec(QStringLiteral("update ") + source + QStringLiteral(" set FOutQty=FQty where FInterID=?"), {interId});
    // The earlier rows are found by their tag because their bill id differs from the one just
    // drawn.
    Data().Exec(QStringLiteral("delete from ") + stock.Table() + QStringLiteral(" where fautotypeid=? and fautoid=?"),
                {kind.kind, interId});

    const bool withPrice = !kind.generatePriceSwitch || SysParas.*(kind.generatePriceSwitch) != QLatin1String("0");
    QStringList cols = ExpandColumnNames(QStringLiteral(
        "finterid fentryid ftype fbillno fdate FStyle fbianma Fname fxinghao fguige fqty funit fcolor fpack fstock "
        "fprice famount fzhidan FSaleInterID FSaleEntryID FBatchNo FStockPlace FWeight fguige1..5 FLinkProperty1..5 "
        "FCQTY1..10 fautoid fautotypeid FBillStatus fmemo"));
    // removeAll compares letter case too, so these two names must be spelled as in the column list
    // above.
    if (!withPrice) {
        cols.removeAll(QStringLiteral("fprice"));
        cols.removeAll(QStringLiteral("famount"));
    }
    // One placeholder per column: for three columns "?,?,?," loses its last comma and becomes
    // "?,?,?".
    const QString sql = QStringLiteral("insert into ") + stock.Table() + QStringLiteral(" (") +
                        cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                        QStringLiteral("?,").repeated(int(cols.size())).chopped(1) + QLatin1Char(')');
    const QString today = DateText(Today());
    const QString memo = QString::fromUtf8(kind.generatedMemo ? kind.generatedMemo : "%1").arg(billNo);
    // A delivery of 5, stored as 5, becomes -5 in the stock-out row; a sales return stored as -5
    // becomes 5 in the stock-in row.
    const double sign = kind.generatedKeepsSign ? 1.0 : -1.0;

    QSqlQuery rows = Data().Exec(QStringLiteral("select * from ") + source +
                                     QStringLiteral(" where FInterID=? order by FEntryID asc"),
                                 {interId});
    QList<QVariantList> inserts;
    while (rows.next()) {
        const auto text = [&](const QString &c) { return VariantToText(rows.value(c)).trimmed(); };
        QVariantList v;
        // The values are bound by position, so each branch must append exactly one value; a branch
        // that adds none or two shifts all later columns of the row.
        for (const QString &c : cols) {
            const QString lc = c.toLower();
            if (lc == QLatin1String("finterid"))
                v << drawn.id.toLongLong();
            else if (lc == QLatin1String("ftype"))
                v << stock.ftype;
            else if (lc == QLatin1String("fbillno"))
                v << drawn.billNo;
            else if (lc == QLatin1String("fdate"))
                v << today;
            else if (lc == QLatin1String("fstyle"))
                v << QString::fromUtf8(kind.generatedStyle ? kind.generatedStyle : "");
            else if (lc == QLatin1String("fbianma") || lc == QLatin1String("fname") || lc == QLatin1String("fcolor") ||
                     lc == QLatin1String("fpack"))
                v << (text(c).isEmpty() ? QStringLiteral(" ") : text(c)); // an empty text is one blank
            else if (isSigned(lc))
                v << (text(c).isEmpty() ? 0.0 : sign * CellNumber(text(c)));
            else if (lc == QLatin1String("fprice"))
                v << (text(c).isEmpty() ? 0.0 : CellNumber(text(c)));
            else if (lc == QLatin1String("fzhidan"))
                v << SysParas.UserName;
            else if (lc == QLatin1String("fsaleinterid") || lc == QLatin1String("fautoid"))
                v << interId;
            else if (lc == QLatin1String("fsaleentryid"))
                v << rows.value(QStringLiteral("FEntryID"));
            else if (lc == QLatin1String("fstockplace"))
                v << QString();
            else if (lc == QLatin1String("fautotypeid"))
                v << kind.kind;
            else if (lc == QLatin1String("fbillstatus"))
                v << kStatusAudited;
            else if (lc == QLatin1String("fmemo"))
                v << memo;
            else
                v << rows.value(c); // line number, model, specification, unit, warehouse ... as stored
        }
        inserts << v;
    }
    // The select is released before the inserts start; they need only the values already copied
    // into the list.
    rows.finish();
    for (const QVariantList &v : inserts)
        Data().Exec(sql, v);
}

void VoidGeneratedStockBill(const LineBillKind &kind, const QString &interId)
{
    // Kinds without a generated bill stop here, since generatedOf would throw for them. For the
    // others the rows stay stored and only their status changes.
    if (!kind.generatedKind)
        return;
    Data().Exec(QStringLiteral("update ") + generatedOf(kind).Table() +
                    QStringLiteral(" set FBillStatus=? where fautotypeid=? and fautoid=?"),
                {kStatusVoid, kind.kind, interId.trimmed()});
}

} // namespace norix
