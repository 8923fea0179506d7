/*
 * Keeps the delivered figures of order and delivery-note lines in step with the bills that draw on
 * them, finds unit prices for new sales lines, and adds customers and products not yet recorded.
 * The recalculations sum the drawing lines afresh instead of adding differences, so repeating one
 * gives the same result. For order lines the delivered quantity has to be written before the open
 * one, which is computed from it. Price and product look-ups go through QueryFirstValue, where an
 * empty text stands for nothing found. The automatic records are checked first and inserted in a
 * transaction.
 */
#include "core/uniFunctionPrices.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "core/uniUpgrade.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace norix {

// Builds SQL text and computes nothing itself: "FQty-FOutQty" becomes "round(FQty-FOutQty, 6)".
// The expression goes in unchanged, so it has to come from the code, with values bound separately.
QString CountedQty(const QString &expr)
{
    return QStringLiteral("round(") + expr + QStringLiteral(", ") + QString::number(kCountedQtyDecimals) +
           QLatin1Char(')');
}

namespace {
// A text bound as a value: an empty text, never NULL.
QString val(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// The open quantity of the order lines from their delivered quantity (a condition on the
// lines may follow: " and ...").
QString openQtyUpdate()
{
    // The statement reads FOutQty as stored, so it must run after that column is up to date. "is
    // not" treats NULL as a comparable value: a line whose FNoOutQty was never filled is updated
    // too, where "<>" would skip it. The text ends inside its where clause, which is why callers
    // can append further conditions.
    const QString open = CountedQty(QStringLiteral("FQty-FOutQty"));
    return QStringLiteral("update cqorderbill set FNoOutQty=") + open + QStringLiteral(" where FNoOutQty is not ") + open;
}
} // namespace

// Works in three steps: clear lines no longer quoted, write the sums of the quoted ones, then
// derive the open quantity. An order line of 10 quoted by deliveries of 4 and 3 gets FOutQty 7 and
// then FNoOutQty 3.
void RecalcOrderOutQty(qint64 orderId)
{
    TfrmData &d = Data();
    DbTransaction t(d);
    // The condition and its argument appear together or not at all, so placeholders and bound
    // values stay equal in number. The clearing statement has the order id twice, in the subselect
    // and in the outer condition, hence one + one there. The ">0" tests in the subselect also keep
    // NULLs out of the "not in" list, where a single NULL could stop lines from being cleared.
    const QString order = orderId > 0 ? QStringLiteral(" and cqorderbill.FInterID=?") : QString();
    const SqlArgs one = orderId > 0 ? SqlArgs{orderId} : SqlArgs{};
    // The quoted order lines, read in one pass over the delivery lines (an older database may
    // lack the index of the quotes): every delivery line counts, whatever its status.
    const QString quoted = QStringLiteral("select FQuoteInterID, FQuoteEntryID from cqsalebill where FQuoteInterID") +
                           (orderId > 0 ? QStringLiteral("=?") : QStringLiteral(">0")) + QStringLiteral(" and FQuoteEntryID>0");
    // A line no delivery line names (by its own order id and line number) has nothing out.
    d.Exec(QStringLiteral("update cqorderbill set FOutQty=0 where (FOutQty is null or FOutQty<>0)"
                          " and (FInterID, FEntryID) not in (") +
               quoted + QStringLiteral(")") + order,
           one + one);
    // Grouping by order id and line number gives one sum per quoted line, so several deliveries of
    // a line are added up before the join. Lines without a group are not touched here, which is
    // why they were cleared first.
    d.Exec(QStringLiteral("update cqorderbill set FOutQty=g.Qty"
                          " from (select FQuoteInterID as qi, FQuoteEntryID as qe, ") +
               CountedQty(QStringLiteral("ifnull(sum(FQty),0)")) +
               QStringLiteral(" as Qty from cqsalebill"
                              "       where FQuoteInterID") +
               (orderId > 0 ? QStringLiteral("=?") : QStringLiteral(">0")) +
               QStringLiteral(" and FQuoteEntryID>0 group by FQuoteInterID, FQuoteEntryID) as g"
                              " where cqorderbill.FInterID=g.qi and cqorderbill.FEntryID=g.qe"
                              " and cqorderbill.FOutQty is not g.Qty"),
           one);
    // Runs for the cleared lines as well: their open quantity returns to the full FQty.
    d.Exec(openQtyUpdate() + order, one);
    t.commit();
}

// Needs no separate clearing step: for a line nobody quotes any more the sum is NULL and ifnull
// makes it 0. A pair listed twice is merely counted twice with the same result.
void RecalcOrderOutQtyOf(const QList<QPair<qint64, qint64>> &orderLines)
{
    TfrmData &d = Data();
    DbTransaction t(d);
    for (const auto &[id, entry] : orderLines) {
        // The pair is bound twice, first for the delivery lines that quote it and then for the
        // order line itself.
        d.Exec(QStringLiteral("update cqorderbill set FOutQty=(select ") + CountedQty(QStringLiteral("ifnull(sum(FQty),0)")) +
                   QStringLiteral(" from cqsalebill where FQuoteInterID=? and FQuoteEntryID=?) where FInterID=? and FEntryID=?"),
               {id, entry, id, entry});
        d.Exec(openQtyUpdate() + QStringLiteral(" and FInterID=? and FEntryID=?"), {id, entry});
    }
    t.commit();
}

// Clears the note lines no stock-out row serves, then writes the sums of the others. Stock-out
// rows of -3 and -2 for one line give FOutQty 5.
void RecalcSaleOutQty()
{
    TfrmData &d = Data();
    DbTransaction t(d);
    // The note lines served, read in one pass over the stock-out rows (whatever indexes the
    // database has); stock-out quantities are stored negated: they count as positive.
    const QString served = QStringLiteral("select FSaleInterID, FSaleEntryID from cqstockbill"
                                          " where ftype=2 and FSaleInterID>0 and FSaleEntryID>0");
    // A stored NULL is replaced by 0 here as well, so the column ends up with a number in unserved
    // lines.
    d.Exec(QStringLiteral("update cqsalebill set FOutQty=0 where ftype=1 and (FOutQty is null or FOutQty<>0)"
                          " and (FInterID, FEntryID) not in (") +
           served + QLatin1Char(')'));
    d.Exec(QStringLiteral("update cqsalebill set FOutQty=g.Qty"
                          " from (select FSaleInterID as si, FSaleEntryID as se, ") +
           CountedQty(QStringLiteral("ifnull(sum(abs(FQty)),0)")) +
           QStringLiteral(" as Qty from cqstockbill"
                          "       where ftype=2 and FSaleInterID>0 and FSaleEntryID>0 group by FSaleInterID, FSaleEntryID) as g"
                          " where cqsalebill.ftype=1 and cqsalebill.FInterID=g.si and cqsalebill.FEntryID=g.se"
                          " and cqsalebill.FOutQty is not g.Qty"));
    t.commit();
}

void RecalcSaleOutQtyOf(const QList<QPair<qint64, qint64>> &saleLines)
{
    TfrmData &d = Data();
    DbTransaction t(d);
    // As with the order lines, the ifnull around the sum sets a line to 0 when its last stock-out
    // row has gone.
    for (const auto &[id, entry] : saleLines)
        d.Exec(QStringLiteral("update cqsalebill set FOutQty=(select ") + CountedQty(QStringLiteral("ifnull(sum(abs(FQty)),0)")) +
                   QStringLiteral(" from cqstockbill where ftype=2 and FSaleInterID=? and FSaleEntryID=?)"
                                  " where FInterID=? and FEntryID=?"),
               {id, entry, id, entry});
    t.commit();
}

// Rounds what is stored without reading the delivery or stock-out lines again. An FOutQty of
// 0.7999999999999999 becomes 0.8, and an order line of 0.8 then has 0 open.
void RoundCountedQuantities()
{
    TfrmData &d = Data();
    DbTransaction t(d);
    const QString rounded = CountedQty(QStringLiteral("FOutQty"));
    // The column test lets the step run on a database whose tables do not have the column yet.
    for (const QString &table : {QStringLiteral("cqorderbill"), QStringLiteral("cqsalebill")})
        if (TableHasColumn(table, QStringLiteral("FOutQty")))
            d.Exec(QStringLiteral("update %1 set FOutQty=%2 where FOutQty is not %2").arg(table, rounded));
    // Must follow the rounding, or the open quantity would be taken from the unrounded figure. The
    // statement also reads FQty and FOutQty, so a table with FNoOutQty is expected to have those
    // too.
    if (TableHasColumn(QStringLiteral("cqorderbill"), QStringLiteral("FNoOutQty")))
        d.Exec(openQtyUpdate());
    t.commit();
}

namespace {

// The latest positive value of a price column of the sales lines of a product, optionally
// sold to one customer.
QString lastSalePrice(const QString &column, const QString &model, const QString &specification, const QString *customer)
{
    // The column name becomes part of the SQL text and must be a constant of the code; product and
    // customer are bound. A null customer pointer means sales to anyone, while an empty customer
    // text still restricts the search to lines with an empty customer.
    QString sql = QStringLiteral("select ") + column + QStringLiteral(" from cqsalebill where ") + column +
                  QStringLiteral(">0 and FXinghao=? collate nocase and FGuige=? collate nocase");
    SqlArgs args{val(model), val(specification)};
    if (customer) {
        sql += QStringLiteral(" and fcs=? collate nocase");
        args << val(*customer);
    }
    // "Latest" means the highest bill id and, within that bill, the highest line number; no date
    // is compared.
    sql += QStringLiteral(" order by FInterID desc, FEntryID desc limit 1");
    return QueryFirstValue(sql, args);
}

} // namespace

QString LookupAutoFillPrice(const QString &model, const QString &specification, const QString &customer)
{
    const QString source = SysParas.PriceSource;
    QString column;
    if (source == QStringLiteral("出厂价"))
        column = QStringLiteral("FFactoryPrice");
    // The number at the end of the source picks the column: "销售价3" reads FSalePrice3. The column
    // name is thus assembled from fixed parts and never from the setting's own text.
    for (int i = 1; i <= 5; ++i)
        if (source == QStringLiteral("销售价") + QString::number(i))
            column = QStringLiteral("FSalePrice") + QString::number(i);
    // When several products match, the one with the lowest FModelID decides. Unlike the last sale
    // prices, a price of zero is not passed over here.
    if (!column.isEmpty())
        return QueryFirstValue(QStringLiteral("select ") + column +
                                   QStringLiteral(" from cqproduct where FXinghao=? collate nocase"
                                                  " and FGuige=? collate nocase order by FModelID limit 1"),
                               {val(model), val(specification)});
    if (source == QStringLiteral("最近该产品售价"))
        return lastSalePrice(QStringLiteral("fprice"), model, specification, nullptr);
    if (source == QStringLiteral("最近该客户售价"))
        return lastSalePrice(QStringLiteral("fprice"), model, specification, &customer);
    return {};
}

QString LookupLastPrice2(const QString &model, const QString &specification)
{
    return lastSalePrice(QStringLiteral("fprice2"), model, specification, nullptr);
}

bool SaveCustomerInfo(const QString &name, const QString &code, const QString &address, const QString &phone,
                      const QString &fax, const QString &contact)
{
    if (name.trimmed().isEmpty())
        return false;
    TfrmData &d = Data();
    // Rows with FParentID 0 are the classes; leaving them out keeps a class of the same name from
    // being taken for the customer.
    const QString where = QStringLiteral("where FParentID<>0 and fname=?");
    if (CountRows(QStringLiteral("picuslink"), QStringLiteral("FName"), where, {val(name)}) > 0) {
        try {
            // The update goes by FItemID, so when several rows carry the name only the one found
            // here changes.
            const QString id = LookupField(QStringLiteral("picuslink"), QStringLiteral("FItemID"), where, {val(name)});
            d.Exec(QStringLiteral("update picuslink set faddress=?, fphone=?, ffax=?, flinker=? where FItemID=?"),
                   {val(address), val(phone), val(fax), val(contact), id});
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
    DbTransaction t(d);
    bool ok = false;
    const qint64 root = QueryFirstValue(QStringLiteral("select min(FItemID) from picuslink where FParentID=0"))
                            .toLongLong(&ok);
    // Without a class the minimum is NULL, which arrives as an empty text and fails the
    // conversion.
    if (!ok || root <= 0)
        return false;
    // The new row goes behind its siblings: with a highest FIndex of 4 under this class it gets 5,
    // and the first one gets 1.
    const qint64 index = NextId(QStringLiteral("picuslink"), QStringLiteral("FIndex"),
                                QStringLiteral("where FParentID=?"), {root})
                             .toLongLong();
    if (!d.TryExec(QStringLiteral("insert into picuslink (fparentid, fname, fbianma, faddress, fphone, ffax,"
                                  " flinker, FTYPE, fhide, findex) values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                   {root, val(name), val(code), val(address), val(phone), val(fax), val(contact), QStringLiteral("客户"), index}))
        return false;
    t.commit();
    return true;
}

bool AddProductIfNew(const QString &code, const QString &name, const QString &model, const QString &specification,
                     const QString &unit)
{
    const QString k = code.trimmed();
    const QString m = model.trimmed();
    const QString s = specification.trimmed();
    // Known model and specification (both empty counts as known). A product with exactly this
    // pair is found through the index; only a new pair needs the joined texts compared.
    if (!QueryFirstValue(QStringLiteral("select 1 from cqproduct where FXinghao=? and FGuige=? limit 1"), {val(m), val(s)})
             .isEmpty())
        return false;
    // Comparing the joined texts makes the split between the two fields irrelevant: "AB" with "1"
    // and "A" with "B1" both give "AB1" and count as the same product.
    const QString ms = m + s;
    const QString found = QueryFirstValue(
        QStringLiteral("select ifnull(FXinghao,'')||ifnull(FGuige,'') from cqproduct"
                       " where (ifnull(FXinghao,'')||ifnull(FGuige,''))=? collate nocase limit 1"),
        {val(ms)});
    // When no row matches, found is empty and equals ms only if that is empty too, so a line
    // without model and specification never adds a product.
    if (found.toUpper() == ms.toUpper())
        return false;
    // An empty code is not compared, so products without a code do not block each other.
    if (!k.isEmpty()) {
        const QString taken = QueryFirstValue(
            QStringLiteral("select FBianma from cqproduct where FBianma=? collate nocase limit 1"), {k});
        if (taken.toUpper() == k.toUpper())
            return false;
    }
    TfrmData &d = Data();
    DbTransaction t(d);
    bool ok = false;
    const qint64 classId = QueryFirstValue(QStringLiteral("select min(FClassID) from cqproductclass")).toLongLong(&ok);
    if (!ok || classId <= 0)
        return false;
    // The id is the current maximum plus one; taking it inside the transaction keeps it together
    // with the insert that uses it.
    const qint64 id = NextId(QStringLiteral("cqproduct"), QStringLiteral("FModelID")).toLongLong();
    if (!d.TryExec(QStringLiteral("insert into cqproduct (FModelID, FClassID, FBianma, FName, FXinghao, FGuige,"
                                  " FHide, FUnit) values (?, ?, ?, ?, ?, ?, 0, ?)"),
                   {id, classId, val(k), val(name.trimmed()), val(m), val(s), val(unit.trimmed())}))
        return false;
    t.commit();
    return true;
}

QSet<int> KnownProductPairs(const QList<QPair<QString, QString>> &pairs)
{
    QSet<int> known;
    if (pairs.isEmpty())
        return known;
    // The whole list travels as one bound JSON text, so its length does not change the statement.
    // json_each numbers the elements from 0 in list order, and that key is the position returned:
    // if only the second of three pairs is known, the result is {1}.
    QJsonArray list;
    for (const auto &[model, specification] : pairs)
        list.append(QJsonArray{model.trimmed(), specification.trimmed()});
    // Each pair found through the index on (FXinghao, FGuige), compared as its columns compare.
    QSqlQuery q = Data().Exec(QStringLiteral("select j.key from json_each(?) j where exists (select 1 from cqproduct"
                                             " where FXinghao=json_extract(j.value, '$[0]')"
                                             " and FGuige=json_extract(j.value, '$[1]'))"),
                              {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
    while (q.next())
        known.insert(q.value(0).toInt());
    return known;
}

} // namespace norix
