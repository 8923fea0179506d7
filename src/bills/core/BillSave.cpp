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
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace norix {

namespace {

LineBillSaveResult refused(LineSaveFocus focus)
{
    LineBillSaveResult r;
    r.focus = focus;
    return r;
}

std::optional<LineSaveRefusal> refuse(const QString &text, LineSaveFocus focus = LineSaveFocus::None, int icon = MsgInfo)
{
    ShowMessage(text, icon);
    return LineSaveRefusal{focus};
}

} // namespace

bool BillNumberTaken(const QString &table, const QString &billNo, const QString &otherThan)
{
    return CountRows(table, QStringLiteral("FInterID"), QStringLiteral("where FBillNo=? and FInterID<>?"),
                     {billNo, otherThan}) > 0;
}

QString StoredLockRefusal(const LineBillKind &kind, const QString &interId)
{
    return kind.SaveRefusal(
        LookupField(kind.Table(), QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"), {interId}).trimmed());
}

std::optional<LineSaveRefusal> CheckLineBill(const LineBillKind &kind, const QString &interId, const BillHeader &header,
                                             TStringGridPlus &grid, QStringList &columns)
{
    const auto h = [&](const char *col) { return header.value(QString::fromLatin1(col).toLower()).trimmed(); };
    const bool isNew = interId == QLatin1String("0");
    if (!isNew) {
        const QString locked = StoredLockRefusal(kind, interId);
        if (!locked.isEmpty())
            return refuse(locked);
    }
    if (h("fcs").isEmpty())
        return refuse(QStringLiteral("必须输入【客户名称】！"), LineSaveFocus::Customer);
    if (h("fbillno").isEmpty())
        return refuse(QStringLiteral("必须输入【单号】！"), LineSaveFocus::BillNo);
    if (!isNew && BillNumberTaken(kind.Table(), h("fbillno"), interId))
        return refuse(kUsedBillNumber, LineSaveFocus::OwnNo);
    columns = LineInsertColumns(kind, grid);
    if (FilledLineCount(grid) == 0)
        return refuse(QStringLiteral("必须在表格至少录入一个产品！"));
    RemoveUnfilledLines(grid);
    const QString gap = RequiredColumnGap(grid);
    if (!gap.isEmpty())
        return refuse(QStringLiteral("【") + gap + QStringLiteral("】列数据录入不完整，请检查！"), LineSaveFocus::None,
                      MsgWarning);
    const QString badNumber = NumberGap(kind, grid, columns);
    if (!badNumber.isEmpty())
        return refuse(badNumber + QStringLiteral("不是有效的数字，请检查！"), LineSaveFocus::None, MsgWarning);
    return std::nullopt;
}

QVariantList LineHeaderValues(const LineBillKind &kind, const BillHeader &header, qint64 interId, const QString &billNo,
                              const QHash<QString, QVariant> &given)
{
    QVariantList head;
    for (const QString &c : kind.HeaderColumns()) {
        const QString lc = c.toLower();
        if (given.contains(lc))
            head << given.value(lc);
        else if (lc == QLatin1String("finterid"))
            head << interId;
        else if (lc == QLatin1String("fentryid"))
            head << 0;
        else if (lc == QLatin1String("ftype"))
            head << kind.ftype;
        else if (lc == QLatin1String("fbillno"))
            head << billNo;
        else if (lc == QLatin1String("fbillstatus"))
            head << kStatusNew;
        else if (kind.IsNumericHeaderField(c))
            head << CellNumber(header.value(lc));
        else
            head << header.value(lc).trimmed();
    }
    return head;
}

void ShowStoredLines(TStringGridPlus &grid, const QString &interId, const QHash<int, QString> &costFromPrice)
{
    const int first = grid.FirstDataRow();
    grid.BeginUpdate();
    grid.Renumber();
    for (int n = 0; n < grid.DataRowCount(); ++n) {
        grid.SetCellByField(QStringLiteral("finterid"), first + n, interId);
        grid.SetCellByField(QStringLiteral("fentryid"), first + n, QString::number(n + 1));
    }
    for (auto it = costFromPrice.begin(); it != costFromPrice.end(); ++it)
        grid.SetCellByField(QStringLiteral("FGRCB"), first + it.key(), it.value());
    grid.EndUpdate();
}

LineBillSaveResult SaveLineBill(const LineBillKind &kind, const QString &interIdIn, const BillHeader &header,
                                TStringGridPlus &grid)
{
    const QString table = kind.Table();
    const auto h = [&](const char *col) { return header.value(QString::fromLatin1(col).toLower()).trimmed(); };
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");

    // Checks, in their order; nothing is written before they all pass.
    QStringList columns;
    if (const auto no = CheckLineBill(kind, interId, header, grid, columns))
        return refused(no->focus);

    // GRCBZERO: a cost left empty or typed as a bare 0 takes the line's price.
    const int first = grid.FirstDataRow();
    const int lines = grid.DataRowCount();
    const int costIndex = int(columns.indexOf(
        QRegularExpression(QStringLiteral("^FGRCB$"), QRegularExpression::CaseInsensitiveOption)));
    QList<QVariantList> lineValues = LineInsertValues(kind, grid, columns);
    QHash<int, QString> costFromPrice; // line -> the price it takes as cost
    const auto prepared = [&](const char *f, int row) {
        QString t = grid.CellByField(QString::fromLatin1(f), row).trimmed();
        t.remove(QLatin1Char(','));
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    if (SysParas.GRCBZERO == QLatin1String("1") && costIndex >= 0)
        for (int n = 0; n < lines; ++n)
            if (prepared("FGRCB", first + n) == QLatin1String("0")) {
                costFromPrice.insert(n, prepared("FPRICE", first + n));
                lineValues[n][costIndex] = CellNumber(costFromPrice.value(n));
            }

    LineBillSaveResult r;
    {
        DbTransaction tx;
        if (isNew) {
            const TNewBill drawn = DrawNewBill(kind.kind);
            r.billNo = FreeBillNo(table, drawn.billNo);
            r.interId = drawn.id;
            r.firstSave = true;
        } else {
            // Read again inside the transaction: another window may have changed the bill.
            const QString locked = StoredLockRefusal(kind, interId);
            if (!locked.isEmpty()) {
                MessageInfo(locked);
                return refused(LineSaveFocus::None);
            }
            r.billNo = h("fbillno");
            if (BillNumberTaken(table, r.billNo, interId)) {
                MessageInfo(kUsedBillNumber);
                return refused(LineSaveFocus::OwnNo);
            }
            Data().Exec(QStringLiteral("delete from ") + table + QStringLiteral(" where FInterID=?"), {interId});
            r.interId = interId;
        }

        const qint64 id = r.interId.toLongLong();
        QVariantList head = LineHeaderValues(kind, header, id, r.billNo);
        const int entryAt = int(kind.HeaderColumns().indexOf(QStringLiteral("FEntryID")));
        TBillRowWriter writer(kind, columns);
        for (int n = 0; n < lines; ++n) {
            head[entryAt] = n + 1;
            writer.Write(head, lineValues.at(n));
        }
        if (kind.generatedKind && kind.generatedMemo && SysParas.*(kind.generateSwitch) == QLatin1String("1"))
            WriteGeneratedStockBill(kind, id, r.billNo);
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        tx.commit();
    }

    ShowStoredLines(grid, r.interId, costFromPrice);
    r.saved = true;
    if (SysParas.savehint == QLatin1String("1"))
        MessageInfo(kind.Caption() + QStringLiteral("保存成功。"));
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
    Data().Exec(QStringLiteral("update ") + source + QStringLiteral(" set FOutQty=FQty where FInterID=?"), {interId});
    Data().Exec(QStringLiteral("delete from ") + stock->Table() + QStringLiteral(" where fautotypeid=? and fautoid=?"),
                {kind.kind, interId});

    const bool withPrice = !kind.generatePriceSwitch || SysParas.*(kind.generatePriceSwitch) != QLatin1String("0");
    QStringList cols = ExpandColumnNames(QStringLiteral(
        "finterid fentryid ftype fbillno fdate FStyle fbianma Fname fxinghao fguige fqty funit fcolor fpack fstock "
        "fprice famount fzhidan FSaleInterID FSaleEntryID FBatchNo FStockPlace FWeight fguige1..5 FLinkProperty1..5 "
        "FCQTY1..10 fautoid fautotypeid FBillStatus fmemo"));
    if (!withPrice) {
        cols.removeAll(QStringLiteral("fprice"));
        cols.removeAll(QStringLiteral("famount"));
    }
    const QString sql = QStringLiteral("insert into ") + stock->Table() + QStringLiteral(" (") +
                        cols.join(QLatin1Char(',')) + QStringLiteral(") values (") +
                        QStringLiteral("?,").repeated(int(cols.size())).chopped(1) + QLatin1Char(')');
    const QString today = DateText(Today());
    const QString memo = QString::fromUtf8(kind.generatedMemo).arg(billNo);

    QSqlQuery rows = Data().Exec(QStringLiteral("select * from ") + source +
                                     QStringLiteral(" where FInterID=? order by FEntryID asc"),
                                 {interId});
    QList<QVariantList> inserts;
    while (rows.next()) {
        const auto text = [&](const QString &c) { return VariantToText(rows.value(c)); };
        const auto blankIfEmpty = [&](const QString &c) {
            const QString t = text(c).trimmed();
            return t.isEmpty() ? QStringLiteral(" ") : t;
        };
        // The stored value negated once more; an empty value counts 0.
        const auto negated = [&](const QString &c) {
            const QString t = text(c).trimmed();
            return t.isEmpty() ? 0.0 : -CellNumber(t);
        };
        QVariantList v;
        for (const QString &c : cols) {
            const QString lc = c.toLower();
            if (lc == QLatin1String("finterid"))
                v << drawn.id.toLongLong();
            else if (lc == QLatin1String("ftype"))
                v << stock->ftype;
            else if (lc == QLatin1String("fbillno"))
                v << drawn.billNo;
            else if (lc == QLatin1String("fdate"))
                v << today;
            else if (lc == QLatin1String("fstyle"))
                v << QString::fromUtf8(kind.generatedStyle);
            else if (lc == QLatin1String("fbianma") || lc == QLatin1String("fname") || lc == QLatin1String("fcolor") ||
                     lc == QLatin1String("fpack"))
                v << blankIfEmpty(c);
            else if (lc == QLatin1String("fqty") || lc == QLatin1String("famount") || lc == QLatin1String("fweight") ||
                     lc.startsWith(QLatin1String("fcqty")))
                v << negated(c);
            else if (lc == QLatin1String("fprice"))
                v << (text(c).trimmed().isEmpty() ? 0.0 : CellNumber(text(c)));
            else if (lc == QLatin1String("fzhidan"))
                v << SysParas.UserName;
            else if (lc == QLatin1String("fsaleinterid"))
                v << interId;
            else if (lc == QLatin1String("fsaleentryid"))
                v << rows.value(QStringLiteral("FEntryID"));
            else if (lc == QLatin1String("fstockplace"))
                v << QString();
            else if (lc == QLatin1String("fautoid"))
                v << interId;
            else if (lc == QLatin1String("fautotypeid"))
                v << kind.kind;
            else if (lc == QLatin1String("fbillstatus"))
                v << kStatusAudited;
            else if (lc == QLatin1String("fmemo"))
                v << memo;
            else
                v << rows.value(c); // fentryid, model, specification, unit, warehouse ... as stored
        }
        inserts << v;
    }
    rows.finish();
    for (const QVariantList &v : inserts)
        Data().Exec(sql, v);
}

} // namespace norix
