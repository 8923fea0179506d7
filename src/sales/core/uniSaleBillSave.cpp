#include "sales/core/uniSaleBillSave.h"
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

const QString kTable = QStringLiteral("cqsalebill");

SaleBillSaveResult refuse(const QString &text, SaleSaveFocus focus = SaleSaveFocus::None, int icon = MsgInfo)
{
    ShowMessage(text, icon);
    SaleBillSaveResult r;
    r.focus = focus;
    return r;
}

bool numberUsed(const QString &billNo, const QString &otherThan)
{
    if (otherThan == QLatin1String("0"))
        return CountRows(kTable, QStringLiteral("FInterID"), QStringLiteral("where FBillNo=?"), {billNo}) > 0;
    return CountRows(kTable, QStringLiteral("FInterID"), QStringLiteral("where FBillNo=? and FInterID<>?"),
                     {billNo, otherThan}) > 0;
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

const QString kUsedNumber = QStringLiteral("单号已被使用。单号不允许重复，请更改！");

} // namespace

void GenerateStockRows(const LineBillKind &kind, qint64 id, const QString &style, const QString &memo)
{
    const BillKind &target = *FindBillKind(kind.generatedKind);
    const QString table = QString::fromUtf8(target.table);
    const TNewBill drawn = DrawNewBill(kind.generatedKind);
    TfrmData &d = Data();
    d.Exec(QStringLiteral("update ") + kind.Table() + QStringLiteral(" set FOutQty=FQty where FInterID=?"), {id});
    d.Exec(QStringLiteral("delete from ") + table + QStringLiteral(" where fautotypeid=? and fautoid=?"), {kind.kind, id});
    const bool prices = SysParas.SSHAUTOPRICE != QLatin1String("0");
    const QStringList negated = ExpandColumnNames(QStringLiteral("fqty FCQTY1..10 famount fweight"));
    const QStringList texts = ExpandColumnNames(QStringLiteral("fxinghao fguige funit fstock fbatchno fguige1..5 FLinkProperty1..5"));
    const QStringList blankWhenEmpty = ExpandColumnNames(QStringLiteral("fbianma Fname fcolor fpack"));
    QStringList columns = ExpandColumnNames(QStringLiteral("finterid fentryid ftype fbillno fdate FStyle fzhidan"
                                                           " FSaleInterID FSaleEntryID FStockPlace fautoid fautotypeid"
                                                           " FBillStatus fmemo"));
    columns << negated << texts << blankWhenEmpty;
    if (prices)
        columns << QStringLiteral("fprice");
    else
        columns.removeAll(QStringLiteral("famount"));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                           QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    const int stockType = FindLineBillKind(kind.generatedKind) ? FindLineBillKind(kind.generatedKind)->ftype : 0;
    QSqlQuery lines = d.Exec(QStringLiteral("select * from ") + kind.Table() +
                                 QStringLiteral(" where FInterID=? order by fentryid asc"),
                             {id});
    QList<QVariantList> rows;
    while (lines.next()) {
        QVariantList v;
        for (const QString &c : columns) {
            const QString lc = c.toLower();
            if (lc == QLatin1String("finterid"))
                v << drawn.id.toLongLong();
            else if (lc == QLatin1String("fentryid") || lc == QLatin1String("fsaleentryid"))
                v << lines.value(QStringLiteral("fentryid"));
            else if (lc == QLatin1String("ftype"))
                v << stockType;
            else if (lc == QLatin1String("fbillno"))
                v << drawn.billNo;
            else if (lc == QLatin1String("fdate"))
                v << DateText(Today());
            else if (lc == QLatin1String("fstyle"))
                v << style;
            else if (lc == QLatin1String("fzhidan"))
                v << SysParas.UserName;
            else if (lc == QLatin1String("fsaleinterid") || lc == QLatin1String("fautoid"))
                v << id;
            else if (lc == QLatin1String("fstockplace"))
                v << QString();
            else if (lc == QLatin1String("fautotypeid"))
                v << kind.kind;
            else if (lc == QLatin1String("fbillstatus"))
                v << kStatusAudited;
            else if (lc == QLatin1String("fmemo"))
                v << memo;
            else if (negated.contains(c))
                v << -lines.value(c).toDouble() + 0.0;
            else if (lc == QLatin1String("fprice"))
                v << lines.value(c).toDouble();
            else if (blankWhenEmpty.contains(c)) {
                const QString t = VariantToText(lines.value(c)).trimmed();
                v << (t.isEmpty() ? QStringLiteral(" ") : t);
            } else
                v << VariantToText(lines.value(c));
        }
        rows << v;
    }
    lines.finish();
    for (const QVariantList &v : rows)
        d.Exec(insert, v);
}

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
    const auto lockedText = [&]() {
        return kind.SaveRefusal(LookupField(kTable, QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"),
                                            {interId})
                                    .trimmed());
    };
    if (!isNew) {
        const QString locked = lockedText();
        if (!locked.isEmpty())
            return refuse(locked);
    }
    const QString customer = h("fcs");
    if (customer.isEmpty())
        return refuse(QStringLiteral("必须输入【客户名称】！"), SaleSaveFocus::Customer);
    if (h("fbillno").isEmpty())
        return refuse(QStringLiteral("必须输入【单号】！"), SaleSaveFocus::BillNo);
    if (!isNew && numberUsed(h("fbillno"), interId))
        return refuse(kUsedNumber, SaleSaveFocus::OwnNo);
    const QStringList columns = LineInsertColumns(kind, grid);
    if (FilledLineCount(grid) == 0)
        return refuse(QStringLiteral("必须在表格至少录入一个产品！"));
    RemoveUnfilledLines(grid);
    const QString gap = RequiredColumnGap(grid);
    if (!gap.isEmpty())
        return refuse(QStringLiteral("【") + gap + QStringLiteral("】列数据录入不完整，请检查！"), SaleSaveFocus::None,
                      MsgWarning);
    const QString badNumber = NumberGap(kind, grid, columns);
    if (!badNumber.isEmpty())
        return refuse(badNumber + QStringLiteral("不是有效的数字，请检查！"), SaleSaveFocus::None, MsgWarning);
    if (!TryCellNumber(h("fselfshoukuanamount")))
        return refuse(QStringLiteral("【本次收款】不是有效的数字，请检查！"), SaleSaveFocus::ReceiptAmount, MsgWarning);

    // The lines as they will be stored. A number field is prepared as trimmed text, "0" when
    // empty, "," removed.
    const auto prepared = [&](const char *f, int row) {
        QString t = grid.CellByField(QString::fromLatin1(f), row).trimmed();
        t.remove(QLatin1Char(','));
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    const int first = grid.FirstDataRow();
    const int lines = grid.DataRowCount();
    const int costIndex = int(columns.indexOf(QRegularExpression(QStringLiteral("^FGRCB$"),
                                                                 QRegularExpression::CaseInsensitiveOption)));
    QList<QVariantList> lineValues = LineInsertValues(kind, grid, columns);
    QStringList costs;        // the prepared cost of each line
    QList<int> costFromPrice; // lines whose cost takes the price (GRCBZERO)
    for (int n = 0; n < lines; ++n) {
        QVariantList &v = lineValues[n];
        QString cost = prepared("FGRCB", first + n);
        if (SysParas.GRCBZERO == QLatin1String("1") && cost == QLatin1String("0")) {
            cost = prepared("FPRICE", first + n);
            if (costIndex >= 0) {
                v[costIndex] = CellNumber(cost);
                costFromPrice << n;
            }
        }
        costs << cost;
    }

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
            r.billNo = drawn.billNo;
            if (numberUsed(r.billNo, interId))
                return refuse(kUsedNumber, SaleSaveFocus::OwnNo);
            r.makeTime = DateTimeText(Now());
            r.interId = drawn.id;
            r.firstSave = true;
        } else {
            // Read again inside the transaction: another program may have changed the bill.
            const QString locked = lockedText();
            if (!locked.isEmpty())
                return refuse(locked);
            r.billNo = h("fbillno");
            if (numberUsed(r.billNo, interId))
                return refuse(kUsedNumber, SaleSaveFocus::OwnNo);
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

        QVariantList head;
        const qint64 id = r.interId.toLongLong();
        for (const QString &c : kind.HeaderColumns()) {
            const QString lc = c.toLower();
            if (lc == QLatin1String("finterid"))
                head << id;
            else if (lc == QLatin1String("fentryid"))
                head << 0;
            else if (lc == QLatin1String("ftype"))
                head << kind.ftype;
            else if (lc == QLatin1String("fbillno"))
                head << r.billNo;
            else if (lc == QLatin1String("fbillstatus"))
                head << r.status;
            else if (lc == QLatin1String("fzhidantime"))
                head << r.makeTime;
            else if (kind.IsNumericHeaderField(c))
                head << CellNumber(header.value(lc));
            else
                head << header.value(lc).trimmed();
        }
        const int entryAt = int(kind.HeaderColumns().indexOf(QStringLiteral("FEntryID")));
        TBillRowWriter writer(kind, columns);
        for (int n = 0; n < lines; ++n) {
            head[entryAt] = n + 1;
            writer.Write(head, lineValues.at(n));
            const int row = first + n;
            const auto cell = [&](const char *f) { return grid.CellByField(QString::fromLatin1(f), row).trimmed(); };
            if (SysParas.AUTOSAVEMODEL == QLatin1String("1"))
                AddProductIfNew(cell("FBIANMA"), cell("FNAME"), cell("FXINGHAO"), cell("FGUIGE"), cell("FUNIT"));
            if (SysParas.AutoSaveCB == QLatin1String("1") && TryCellNumber(costs.at(n)).value_or(0) != 0)
                Data().Exec(QStringLiteral("update cqproduct set FCBPrice=? where FXinghao=? and FGuige=?"),
                            {costs.at(n), cell("FXINGHAO"), cell("FGUIGE")});
        }
        // A bill saved again keeps its printing stamp.
        if (!storedPrintTime.isEmpty())
            Data().Exec(QStringLiteral("update cqsalebill set fdayin=?, fdayintime=? where FInterID=?"),
                        {storedPrinter, storedPrintTime, id});
        if (kind.generateSwitch && SysParas.*kind.generateSwitch == QLatin1String("1"))
            GenerateStockRows(kind, id, QStringLiteral("销售出库"),
                              QStringLiteral("由销售送货单:") + r.billNo + QStringLiteral("自动生成"));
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
    grid.BeginUpdate();
    grid.Renumber();
    for (int n = 0; n < lines; ++n) {
        grid.SetCellByField(QStringLiteral("finterid"), first + n, r.interId);
        grid.SetCellByField(QStringLiteral("fentryid"), first + n, QString::number(n + 1));
    }
    for (int n : costFromPrice)
        grid.SetCellByField(QStringLiteral("FGRCB"), first + n, costs.at(n));
    grid.EndUpdate();
    r.saved = true;
    if (SysParas.savehint == QLatin1String("1"))
        MessageInfo(kind.Caption() + QStringLiteral("保存成功。"));
    return r;
}

} // namespace norix
