#include "bills/core/BillSave.h"
#include "core/uniData.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace norix {

namespace {

// The price of each line that is not 0 becomes the price (kind.priceColumn) of the products
// of the line's model and specification, letter case ignored; a later line of the same
// product wins.
void WriteBackLinePrices(const LineBillKind &kind, const TStringGridPlus &grid)
{
    if (!kind.priceColumn)
        return;
    const QString sql = QStringLiteral("update cqproduct set ") + QString::fromLatin1(kind.priceColumn) +
                        QStringLiteral("=? where upper(FXinghao)=? and upper(FGuige)=?");
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r) {
        QString price = grid.CellByField(QStringLiteral("FPRICE"), r).trimmed();
        price.remove(QLatin1Char(','));
        const auto v = TryCellNumber(price);
        if (!v || *v == 0)
            continue;
        Data().Exec(sql, {price, grid.CellByField(QStringLiteral("FXINGHAO"), r).trimmed().toUpper(),
                          grid.CellByField(QStringLiteral("FGUIGE"), r).trimmed().toUpper()});
    }
}

} // namespace

LineBillSaveResult SaveLineBill(const LineBillKind &kind, const QString &interIdIn, const BillHeader &header,
                                TStringGridPlus &grid, const LineSaveHooks &hooks)
{
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");
    LineBillSaveResult r;
    const auto refuse = [&r](const QString &text, LineSaveFocus focus, int icon) {
        ShowMessage(text, icon);
        r.focus = focus;
        return r;
    };

    // Checks, in their order; nothing is written before they all pass.
    const LineSaveCheck check = CheckLineBillSave(kind, interId, header, grid);
    if (!check.refusal.isEmpty())
        return refuse(check.refusal, check.focus, check.icon);
    if (hooks.check) {
        const LineSaveCheck own = hooks.check();
        if (!own.refusal.isEmpty())
            return refuse(own.refusal, own.focus, own.icon);
    }
    const PreparedLines prepared = PrepareLines(kind, grid, check.columns);

    {
        DbTransaction tx;
        if (isNew) {
            const TNewBill drawn = DrawNewBill(kind.kind, hooks.numberCode ? hooks.numberCode() : QString());
            r.billNo = FreeBillNumber(kind, drawn.billNo);
            r.interId = drawn.id;
            r.firstSave = true;
        } else {
            // Read again inside the transaction: another window may have changed the bill.
            r.billNo = header.value(QStringLiteral("fbillno")).trimmed();
            const LineSaveCheck again = RecheckSavedBill(kind, interId, r.billNo);
            if (!again.refusal.isEmpty())
                return refuse(again.refusal, again.focus, MsgInfo);
            if (hooks.beforeRewrite)
                hooks.beforeRewrite(interId);
            Data().Exec(QStringLiteral("delete from ") + kind.Table() + QStringLiteral(" where FInterID=?"), {interId});
            r.interId = interId;
        }
        const qint64 id = r.interId.toLongLong();
        if (hooks.makeTime)
            r.makeTime = hooks.makeTime();
        WriteBillLines(kind, check.columns, HeaderInsertValues(kind, header, id, r.billNo, kStatusNew, r.makeTime),
                       prepared, [&](int n) {
                           if (hooks.eachLine)
                               hooks.eachLine(n, prepared);
                       });
        if (kind.priceWriteBack && SysParas.*(kind.priceWriteBack) == QLatin1String("1"))
            WriteBackLinePrices(kind, grid);
        if (kind.generatedKind && kind.generatedMemo && SysParas.*(kind.generateSwitch) == QLatin1String("1"))
            WriteGeneratedStockBill(kind, id, r.billNo);
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        if (hooks.afterWrite)
            hooks.afterWrite(id);
        tx.commit();
    }
    r.saved = true;
    ShowSavedLines(kind, grid, r.interId, prepared);
    return r;
}

void WriteGeneratedStockBill(const LineBillKind &kind, qint64 interId, const QString &billNo)
{
    const LineBillKind *stock = FindLineBillKind(kind.generatedKind);
    if (!stock)
        throw DbError(QStringLiteral("the generated bill of a line bill is no line bill"));
    // Drawn while the rows of the previous save still stand: every save gives the generated
    // bill a new id and a new number.
    const TNewBill drawn = DrawNewBill(stock->kind);
    const QString source = kind.Table();
    TfrmData &d = Data();
    d.Exec(QStringLiteral("update ") + source + QStringLiteral(" set FOutQty=FQty where FInterID=?"), {interId});
    d.Exec(QStringLiteral("delete from ") + stock->Table() + QStringLiteral(" where fautotypeid=? and fautoid=?"),
           {kind.kind, interId});

    const bool withPrice = !kind.generatePriceSwitch || SysParas.*(kind.generatePriceSwitch) != QLatin1String("0");
    const QStringList negated = ExpandColumnNames(QStringLiteral("fqty FCQTY1..10 famount fweight"));
    const QStringList blankWhenEmpty = ExpandColumnNames(QStringLiteral("fbianma Fname fcolor fpack"));
    const QStringList cols = ExpandColumnNames(QStringLiteral(
        "finterid fentryid ftype fbillno fdate FStyle fbianma Fname fxinghao fguige fqty funit fcolor fpack fstock "
        "fprice famount fzhidan FSaleInterID FSaleEntryID FBatchNo FStockPlace FWeight fguige1..5 FLinkProperty1..5 "
        "FCQTY1..10 fautoid fautotypeid FBillStatus fmemo"));
    // Without prices the price and the amount stay unwritten: NULL, never a 0 that reads as
    // a price.
    const QVariant unwritten(QMetaType(QMetaType::Double));
    const QString sql = QStringLiteral("insert into ") + stock->Table() + QStringLiteral(" (") +
                        cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                        QStringLiteral("?,").repeated(int(cols.size())).chopped(1) + QLatin1Char(')');
    const QString today = DateText(Today());
    const QString memo = QString::fromUtf8(kind.generatedMemo).arg(billNo);

    QSqlQuery rows = d.Exec(QStringLiteral("select * from ") + source +
                                QStringLiteral(" where FInterID=? order by FEntryID asc"),
                            {interId});
    QList<QVariantList> inserts;
    while (rows.next()) {
        const auto text = [&](const QString &c) { return VariantToText(rows.value(c)).trimmed(); };
        QVariantList v;
        for (const QString &c : cols) {
            const QString lc = c.toLower();
            if (!withPrice && (lc == QLatin1String("fprice") || lc == QLatin1String("famount")))
                v << unwritten;
            else if (lc == QLatin1String("finterid"))
                v << drawn.id.toLongLong();
            else if (lc == QLatin1String("fentryid") || lc == QLatin1String("fsaleentryid"))
                v << rows.value(QStringLiteral("FEntryID"));
            else if (lc == QLatin1String("ftype"))
                v << stock->ftype;
            else if (lc == QLatin1String("fbillno"))
                v << drawn.billNo;
            else if (lc == QLatin1String("fdate"))
                v << today;
            else if (lc == QLatin1String("fstyle"))
                v << QString::fromUtf8(kind.generatedStyle);
            else if (blankWhenEmpty.contains(c, Qt::CaseInsensitive))
                v << (text(c).isEmpty() ? QStringLiteral(" ") : text(c));
            else if (negated.contains(c, Qt::CaseInsensitive)) // empty counts 0
                v << (kind.generatedKeepsSign ? rows.value(c).toDouble() + 0.0 : 0.0 - rows.value(c).toDouble());
            else if (lc == QLatin1String("fprice"))
                v << rows.value(c).toDouble();
            else if (lc == QLatin1String("fzhidan"))
                v << SysParas.UserName;
            else if (lc == QLatin1String("fsaleinterid") || lc == QLatin1String("fautoid"))
                v << interId;
            else if (lc == QLatin1String("fstockplace"))
                v << QStringLiteral(""); // always the empty text: no storage place
            else if (lc == QLatin1String("fautotypeid"))
                v << kind.kind;
            else if (lc == QLatin1String("fbillstatus"))
                v << kStatusAudited;
            else if (lc == QLatin1String("fmemo"))
                v << memo;
            else
                v << StoredText(VariantToText(rows.value(c))); // model, specification, unit, warehouse ... as stored
        }
        inserts << v;
    }
    rows.finish();
    for (const QVariantList &v : inserts)
        d.Exec(sql, v);
}

} // namespace norix
