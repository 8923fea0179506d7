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
#include <QSqlQuery>

namespace norix {

namespace {

SaleBillSaveResult refuse(const QString &text, SaleSaveFocus focus = SaleSaveFocus::None, int icon = MsgInfo)
{
    ShowMessage(text, icon);
    SaleBillSaveResult r;
    r.focus = focus;
    return r;
}

SaleSaveFocus saleFocus(LineSaveFocus f)
{
    switch (f) {
    case LineSaveFocus::Customer: return SaleSaveFocus::Customer;
    case LineSaveFocus::BillNo: return SaleSaveFocus::BillNo;
    case LineSaveFocus::OwnNo: return SaleSaveFocus::OwnNo;
    case LineSaveFocus::Stock: // the delivery note asks for its customer, never its warehouse
    case LineSaveFocus::None: break;
    }
    return SaleSaveFocus::None;
}

// The order lines the rows of a bill quote.
QList<QPair<qint64, qint64>> quotedOrderLines(const QString &interId)
{
    QList<QPair<qint64, qint64>> lines;
    QSqlQuery q = Data().Exec(QStringLiteral("select distinct FQuoteInterID, FQuoteEntryID from cqsalebill"
                                             " where FInterID=? and FQuoteInterID>0 and FQuoteEntryID>0"),
                              {interId});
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
    QSqlQuery sums = d.Exec(QStringLiteral("select ifnull(FName,''), ifnull(FXinghao,''), ifnull(FGuige,''), sum(FQty)"
                                           " from cqsalebill where FOrderNo=? and FInterID<=?"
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

SaleBillSaveResult SaveSaleBill(const QString &interIdIn, const BillHeader &header, TStringGridPlus &grid)
{
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
    const auto h = [&](const char *col) { return header.value(QString::fromLatin1(col).toLower()).trimmed(); };
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");

    // Checks, in their order; nothing is written before they all pass.
    const LineSaveCheck check = CheckLineBillSave(kind, interId, header, grid);
    if (!check.refusal.isEmpty())
        return refuse(check.refusal, saleFocus(check.focus), check.icon);
    const QStringList &columns = check.columns;
    if (!TryCellNumber(h("fselfshoukuanamount")))
        return refuse(QStringLiteral("【本次收款】不是有效的数字，请检查！"), SaleSaveFocus::ReceiptAmount, MsgWarning);
    const QString customer = h("fcs");

    // The lines as they will be stored.
    const int first = grid.FirstDataRow();
    const PreparedLines prepared = PrepareLines(kind, grid, columns);

    SaleBillSaveResult r;
    r.status = kStatusNew;
    QString storedPrinter, storedPrintTime;
    QList<QPair<qint64, qint64>> orderLines; // the order lines quoted before and after the save
    {
        DbTransaction tx;
        if (isNew) {
            const QString code = LookupField(QStringLiteral("picuslink"), QStringLiteral("FBianma"),
                                             QStringLiteral("where FName=?"), {customer});
            const TNewBill drawn = DrawNewBill(kind.kind, code);
            // A drawn number that a bill typed by hand (or another program) already holds
            // would be drawn again at every try: take the next free one instead.
            r.billNo = FreeBillNumber(kind, drawn.billNo);
            r.makeTime = DateTimeText(Now());
            r.interId = drawn.id;
            r.firstSave = true;
        } else {
            r.billNo = h("fbillno");
            const LineSaveCheck again = RecheckSavedBill(kind, interId, r.billNo);
            if (!again.refusal.isEmpty())
                return refuse(again.refusal, saleFocus(again.focus));
            QSqlQuery stored = Data().Exec(
                QStringLiteral("select fzhidantime, fdayin, fdayintime from cqsalebill where FInterID=? limit 1"), {interId});
            if (stored.next()) {
                r.makeTime = VariantToText(stored.value(0));
                storedPrinter = VariantToText(stored.value(1));
                storedPrintTime = VariantToText(stored.value(2));
            }
            stored.finish();
            orderLines = quotedOrderLines(interId);
            Data().Exec(QStringLiteral("delete from cqsalebill where FInterID=?"), {interId});
            r.interId = interId;
        }

        const qint64 id = r.interId.toLongLong();
        WriteBillLines(kind, columns, HeaderInsertValues(kind, header, id, r.billNo, r.status, r.makeTime), prepared,
                       [&](int n) {
                           const int row = first + n;
                           const auto cell = [&](const char *f) {
                               return grid.CellByField(QString::fromLatin1(f), row).trimmed();
                           };
                           if (SysParas.AUTOSAVEMODEL == QLatin1String("1"))
                               AddProductIfNew(cell("FBIANMA"), cell("FNAME"), cell("FXINGHAO"), cell("FGUIGE"),
                                               cell("FUNIT"));
                           if (SysParas.AutoSaveCB == QLatin1String("1") &&
                               TryCellNumber(prepared.costs.at(n)).value_or(0) != 0)
                               Data().Exec(QStringLiteral("update cqproduct set FCBPrice=? where FXinghao=? and FGuige=?"),
                                           {prepared.costs.at(n), cell("FXINGHAO"), cell("FGUIGE")});
                       });
        // A bill saved again keeps its printing stamp.
        if (!storedPrintTime.isEmpty())
            Data().Exec(QStringLiteral("update cqsalebill set fdayin=?, fdayintime=? where FInterID=?"),
                        {storedPrinter, storedPrintTime, id});
        if (kind.generateSwitch && SysParas.*kind.generateSwitch == QLatin1String("1"))
            WriteGeneratedStockBill(kind, id, r.billNo);
        UpdateOrderQuantities(h("forderno"), id);
        // The delivered quantities of the order lines this note draws on, before and after.
        for (const auto &l : quotedOrderLines(r.interId))
            if (!orderLines.contains(l))
                orderLines.append(l);
        RecalcOrderOutQtyOf(orderLines);
        if (SysParas.AUTOSAVECSINFO == QLatin1String("1"))
            SaveCustomerInfo(customer, h("fcsbianma"), h("fcsaddress"), h("fcsphone"), h("fcsfax"), h("fcslinker"));
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        tx.commit();
    }

    // The rows are stored: the grid shows what they hold.
    r.saved = true;
    ShowSavedLines(kind, grid, r.interId, prepared);
    return r;
}

} // namespace norix
