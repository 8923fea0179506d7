#include "bills/core/BillSave.h"
#include "bills/core/DrawnLines.h"
#include "bills/core/LineStatusActions.h"
#include "core/StatusActions.h"
#include "core/RowReader.h"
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
// product wins. Compared without case as the product index compares them (ASCII letters),
// so each line finds its products through the index instead of reading every product.
void WriteBackLinePrices(const LineBillKind &kind, const TStringGridPlus &grid)
{
    if (!kind.priceColumn)
        return;
    const QString sql = QStringLiteral("update cqproduct set ") + QString::fromLatin1(kind.priceColumn) +
                        QStringLiteral("=? where FXinghao=? collate nocase and FGuige=? collate nocase");
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r) {
        QString price = grid.CellByField(QStringLiteral("FPRICE"), r).trimmed();
        price.remove(QLatin1Char(','));
        const auto v = TryCellNumber(price);
        if (!v || *v == 0)
            continue;
        Data().Exec(sql, {price, grid.CellByField(QStringLiteral("FXINGHAO"), r).trimmed(),
                          grid.CellByField(QStringLiteral("FGUIGE"), r).trimmed()});
    }
}

} // namespace

LineBillSaveResult SaveLineBill(const LineBillKind &kind, const TBillRef &bill, const BillHeader &header,
                                TStringGridPlus &grid, const LineSaveHooks &hooks)
{
    const QString interId = bill.IsNew() ? QStringLiteral("0") : bill.id.trimmed();
    const bool isNew = interId == QLatin1String("0");
    LineBillSaveResult r;
    const auto refuse = [&r](const QString &text, LineSaveFocus focus, int icon) {
        ShowMessage(text, icon);
        r.focus = focus;
        return r;
    };
    // Whether the rows under the id are another bill than the one the form holds.
    const auto otherBill = [&] {
        r.otherBill = !isNew && StoredBillUnder(LineStatusBill(kind), {interId, bill.stamp}) == TStoredBill::Other;
        return r.otherBill;
    };
    if (otherBill())
        return r;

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
        TDrawnLines drawn; // the lines of other bills the stored rows and the new ones draw on
        if (isNew) {
            const TNewBill drawn = DrawNewBill(kind.kind, hooks.numberCode ? hooks.numberCode() : QString());
            r.billNo = FreeBillNumber(kind, drawn.billNo);
            r.interId = drawn.id;
            r.stamp = drawn.stamp;
            r.firstSave = true;
        } else {
            // Read again inside the transaction: another window may have changed the bill, and
            // another bill may stand under its id since a restore.
            if (otherBill())
                return r;
            r.stamp = bill.stamp;
            r.billNo = header.value(QStringLiteral("fbillno")).trimmed();
            const LineSaveCheck again = RecheckSavedBill(kind, interId, r.billNo);
            if (!again.refusal.isEmpty())
                return refuse(again.refusal, again.focus, MsgInfo);
            if (hooks.beforeRewrite)
                hooks.beforeRewrite(interId);
            AddDrawnLines(drawn, kind, interId);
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
        AddDrawnLines(drawn, kind, r.interId);
        CountDrawnLines(drawn);
        const qint64 logged = LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        if (hooks.afterWrite)
            hooks.afterWrite(id);
        tx.commit([&] { return OperationStored(logged, r.billNo); });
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

    RowReader rows(QStringLiteral("select * from ") + source + QStringLiteral(" where FInterID=? order by FEntryID asc"),
                   {interId});
    // What each column takes, resolved once for all the lines: a value of the save, or the
    // source line's column at its place in the row (-1: the source has no such column).
    enum class Take { Unwritten, Id, Entry, Type, BillNo, Today, Style, Blank, Negated, Price, Maker, Source, Empty,
                      Kind, Status, Memo, Stored };
    struct Column {
        Take take;
        int at;
    };
    const int entryAt = rows.FieldIndex(QStringLiteral("FEntryID"));
    QList<Column> columns;
    for (const QString &c : cols) {
        const QString lc = c.toLower();
        Take t = Take::Stored;
        if (!withPrice && (lc == QLatin1String("fprice") || lc == QLatin1String("famount")))
            t = Take::Unwritten;
        else if (lc == QLatin1String("finterid"))
            t = Take::Id;
        else if (lc == QLatin1String("fentryid") || lc == QLatin1String("fsaleentryid"))
            t = Take::Entry;
        else if (lc == QLatin1String("ftype"))
            t = Take::Type;
        else if (lc == QLatin1String("fbillno"))
            t = Take::BillNo;
        else if (lc == QLatin1String("fdate"))
            t = Take::Today;
        else if (lc == QLatin1String("fstyle"))
            t = Take::Style;
        else if (blankWhenEmpty.contains(c, Qt::CaseInsensitive))
            t = Take::Blank;
        else if (negated.contains(c, Qt::CaseInsensitive))
            t = Take::Negated;
        else if (lc == QLatin1String("fprice"))
            t = Take::Price;
        else if (lc == QLatin1String("fzhidan"))
            t = Take::Maker;
        else if (lc == QLatin1String("fsaleinterid") || lc == QLatin1String("fautoid"))
            t = Take::Source;
        else if (lc == QLatin1String("fstockplace"))
            t = Take::Empty;
        else if (lc == QLatin1String("fautotypeid"))
            t = Take::Kind;
        else if (lc == QLatin1String("fbillstatus"))
            t = Take::Status;
        else if (lc == QLatin1String("fmemo"))
            t = Take::Memo;
        columns.append({t, t == Take::Entry ? entryAt : rows.FieldIndex(c)});
    }
    const QString style = QString::fromUtf8(kind.generatedStyle);
    const qint64 newId = drawn.id.toLongLong();
    // Each source line read is written at once: the reader and the writer are SQLite's own
    // statements, so the one reading the bill's lines goes on while the other inserts.
    RowWriter insert(sql);
    // The values of the save are the same for every row: bound once, they stay bound.
    for (int i = 0; i < int(columns.size()); ++i) {
        QVariant v;
        switch (columns.at(i).take) {
        case Take::Unwritten: v = unwritten; break;
        case Take::Id: v = newId; break;
        case Take::Type: v = stock->ftype; break;
        case Take::BillNo: v = drawn.billNo; break;
        case Take::Today: v = today; break;
        case Take::Style: v = style; break;
        case Take::Maker: v = SysParas.UserName; break;
        case Take::Source: v = interId; break;
        case Take::Empty: v = QStringLiteral(""); break; // always the empty text: no storage place
        case Take::Kind: v = kind.kind; break;
        case Take::Status: v = kStatusAudited; break;
        case Take::Memo: v = memo; break;
        default: continue; // a value of the source line
        }
        insert.Bind(i, v);
    }
    while (rows.Next()) {
        const auto value = [&rows](int at) { return at < 0 ? QVariant() : rows.Value(at); };
        for (int i = 0; i < int(columns.size()); ++i) {
            const Column &c = columns.at(i);
            QVariant v;
            switch (c.take) {
            case Take::Entry: v = value(c.at); break;
            case Take::Blank: {
                const QString text = rows.Text(c.at).trimmed();
                v = text.isEmpty() ? QStringLiteral(" ") : text;
                break;
            }
            case Take::Negated: // empty counts 0
                v = kind.generatedKeepsSign ? rows.Number(c.at) + 0.0 : 0.0 - rows.Number(c.at);
                break;
            case Take::Price: v = rows.Number(c.at); break;
            case Take::Stored: v = StoredText(rows.Text(c.at)); break; // model, specification, unit, warehouse ... as stored
            default: continue; // bound once above
            }
            insert.Bind(i, v);
        }
        insert.Run();
    }
}

} // namespace norix
