#include "sales/core/uniSaleBillSave.h"
#include "bills/core/BillSave.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include <QRegularExpression>
#include <optional>
#include <QSqlQuery>

namespace norix {

namespace {

// The lines of a stored note (bill id, line number).
QList<QPair<qint64, qint64>> noteLines(qint64 id)
{
    QList<QPair<qint64, qint64>> lines;
    QSqlQuery q = Data().Exec(QStringLiteral("select FInterID, FEntryID from cqsalebill where FInterID=?"), {id});
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return lines;
}

} // namespace

void UpdateOrderQuantities(const QString &orderNoIn, qint64 id)
{
    const QString orderNo = orderNoIn.trimmed();
    if (orderNo.isEmpty() || id <= 0)
        return;
    TfrmData &d = Data();
    const QString numberColumn = SysParas.GENERALORDERNO == QLatin1String("0")   ? QStringLiteral("FBillNo")
                                 : SysParas.GENERALORDERNO == QLatin1String("1") ? QStringLiteral("FZBBillNo")
                                                                                  : QString();
    // An empty text may be stored as null: both compare as "".
    const QString where = QStringLiteral(" where FInterID=? and FOrderNo=? and ifnull(FName,'')=? and ifnull(FXinghao,'')=?"
                                         " and ifnull(FGuige,'')=?");
    const auto text = [](const QVariant &v) {
        const QString t = VariantToText(v).trimmed();
        return t.isEmpty() ? QString(QLatin1String("")) : t; // an empty text, never a null
    };
    if (!numberColumn.isEmpty()) {
        QSqlQuery q = d.Exec(QStringLiteral("select FName, FXinghao, FGuige, FQty from cqorderbill where ") + numberColumn +
                                 QStringLiteral("=? order by FInterID, FEntryID"),
                             {orderNo});
        QList<QVariantList> updates;
        while (q.next())
            updates << QVariantList{q.value(3).toDouble(), id, orderNo, text(q.value(0)), text(q.value(1)), text(q.value(2))};
        q.finish();
        for (const QVariantList &u : updates)
            d.Exec(QStringLiteral("update cqsalebill set FOrderQty=?") + where, u);
    }
    QSqlQuery sums = d.Exec(QStringLiteral("select ifnull(FName,''), ifnull(FXinghao,''), ifnull(FGuige,''), ") +
                                CountedQty(QStringLiteral("sum(FQty)")) +
                                QStringLiteral(" from cqsalebill where FOrderNo=? and FInterID<=?"
                                               " group by FOrderNo, ifnull(FName,''), ifnull(FXinghao,''), ifnull(FGuige,'')"),
                            {orderNo, id});
    QList<QVariantList> updates;
    while (sums.next())
        updates << QVariantList{sums.value(3).toDouble(), id, orderNo, text(sums.value(0)), text(sums.value(1)),
                                text(sums.value(2))};
    sums.finish();
    for (const QVariantList &u : updates)
        d.Exec(QStringLiteral("update cqsalebill set FOrderOutQty=?") + where, u);
}

SaleBillSaveResult SaveSaleBill(const TBillRef &bill, const BillHeader &header, TStringGridPlus &grid)
{
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
    const auto h = [&](const char *col) { return header.value(QString::fromLatin1(col).toLower()).trimmed(); };
    const QString customer = h("fcs");
    const int first = grid.FirstDataRow();
    bool rewritten = false; // a saved note stored again
    QString storedMakeTime, storedPrinter, storedPrintTime;
    LineSaveHooks hooks;
    hooks.check = [&] {
        LineSaveCheck c;
        if (!TryCellNumber(h("fselfshoukuanamount"))) {
            c.refusal = QStringLiteral("【本次收款】不是有效的数字，请检查！");
            c.focus = LineSaveFocus::ReceiptAmount;
            c.icon = MsgWarning;
        }
        return c;
    };
    // A new note's number is drawn with its customer's code.
    hooks.numberCode = [&] {
        return LookupField(QStringLiteral("picuslink"), QStringLiteral("FBianma"), QStringLiteral("where FName=?"),
                           {customer});
    };
    hooks.beforeRewrite = [&](const QString &id) {
        rewritten = true;
        QSqlQuery stored = Data().Exec(
            QStringLiteral("select fzhidantime, fdayin, fdayintime from cqsalebill where FInterID=? limit 1"), {id});
        if (stored.next()) {
            storedMakeTime = VariantToText(stored.value(0));
            storedPrinter = VariantToText(stored.value(1));
            storedPrintTime = VariantToText(stored.value(2));
        }
        stored.finish();
    };
    // A saved note keeps its make time, a new one is made now.
    hooks.makeTime = [&] { return rewritten ? storedMakeTime : DateTimeText(Now()); };
    // New products and cost prices are recorded line by line. The lines whose product is
    // known are found at the first line, in one statement for the whole note (the rows
    // written before do not change the products); only the others are looked up one by one.
    std::optional<QSet<int>> knownProducts;
    hooks.eachLine = [&](int n, const PreparedLines &prepared) {
        const int row = first + n;
        const auto cell = [&](const char *f) { return grid.CellByField(QString::fromLatin1(f), row).trimmed(); };
        if (SysParas.AUTOSAVEMODEL == QLatin1String("1")) {
            if (!knownProducts) {
                QList<QPair<QString, QString>> pairs;
                for (int i = 0; i < int(prepared.values.size()); ++i)
                    pairs.append({grid.CellByField(QStringLiteral("FXINGHAO"), first + i),
                                  grid.CellByField(QStringLiteral("FGUIGE"), first + i)});
                knownProducts = KnownProductPairs(pairs);
            }
            if (!knownProducts->contains(n))
                AddProductIfNew(cell("FBIANMA"), cell("FNAME"), cell("FXINGHAO"), cell("FGUIGE"), cell("FUNIT"));
        }
        if (SysParas.AutoSaveCB == QLatin1String("1") && TryCellNumber(prepared.costs.at(n)).value_or(0) != 0)
            Data().Exec(QStringLiteral("update cqproduct set FCBPrice=? where FXinghao=? and FGuige=?"),
                        {prepared.costs.at(n), cell("FXINGHAO"), cell("FGUIGE")});
    };
    hooks.afterWrite = [&](qint64 id) {
        // A bill saved again keeps its printing stamp.
        if (!storedPrintTime.isEmpty())
            Data().Exec(QStringLiteral("update cqsalebill set fdayin=?, fdayintime=? where FInterID=?"),
                        {storedPrinter, storedPrintTime, id});
        UpdateOrderQuantities(h("forderno"), id);
        // The rows written again start with nothing out: what the stock-out bills issued of
        // them is counted again, unless the generated stock-out bill has just set every line
        // out.
        if (rewritten && SysParas.*(kind.generateSwitch) != QLatin1String("1"))
            RecalcSaleOutQtyOf(noteLines(id));
        if (SysParas.AUTOSAVECSINFO == QLatin1String("1"))
            SaveCustomerInfo(customer, h("fcsbianma"), h("fcsaddress"), h("fcsphone"), h("fcsfax"), h("fcslinker"));
    };
    return SaveLineBill(kind, bill, header, grid, hooks);
}

} // namespace norix
