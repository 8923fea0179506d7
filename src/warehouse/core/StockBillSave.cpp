/*
 * Saves a stock or purchase bill from its header texts and grid lines. The checks run first and
 * each ends the save with a message and a box to focus; then one transaction stores the bill, its
 * side effects on product prices and the generated stock bill, and the log entry. An existing bill
 * is replaced by deleting its rows and writing them anew. The grid receives the stored ids only
 * after the commit, so a failed save leaves no ids of rows that do not exist.
 */
#include "warehouse/core/StockBillSave.h"
#include "bills/core/GeneratedStockBill.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniType.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "platform/Messages.h"
#include <tuple>

namespace norix {

namespace {

LineSaveResult refuse(const QString &text, const char *focus = "", int icon = MsgInfo)
{
    ShowMessage(text, icon);
    LineSaveResult r;
    r.focus = QString::fromLatin1(focus);
    return r;
}

// The price of each line that is not 0 becomes the price (kind.priceColumn) of the products
// of the line's model and specification, letter case ignored; a later line of the same
// product wins.
void WriteBackLinePrices(const LineBillKind &kind, const TStringGridPlus &grid)
{
    // Kinds without a price column leave the product prices alone.
    if (!kind.priceColumn)
        return;
    // A column name cannot be bound as a parameter, so it is joined into the text; it comes from
    // the kind's description, not from input.
    const QString sql = QStringLiteral("update cqproduct set ") + QString::fromLatin1(kind.priceColumn) +
                        QStringLiteral("=? where upper(FXinghao)=? and upper(FGuige)=?");
    for (int r = grid.FirstDataRow(); r <= grid.LastDataRow(); ++r) {
        QString price = grid.CellByField(QStringLiteral("FPRICE"), r).trimmed();
        // Removes thousands separators, so "1,250.50" is tested and stored as "1250.50". Empty or
        // non-numeric text is skipped below just as 0 is.
        price.remove(QLatin1Char(','));
        const auto v = TryCellNumber(price);
        if (!v || *v == 0)
            continue;
        Data().Exec(sql, {price, grid.CellByField(QStringLiteral("FXINGHAO"), r).trimmed().toUpper(),
                          grid.CellByField(QStringLiteral("FGUIGE"), r).trimmed().toUpper()});
    }
}

const QString kUsedNumber = QStringLiteral("单号已被使用。单号不允许重复，请更改！");

} // namespace

LineSaveResult SaveStockBill(const LineBillKind &kind, const QString &interIdIn, const BillHeader &header,
                             TStringGridPlus &grid)
{
    const QString table = kind.Table();
    // A blank id counts as "0", a new bill.
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");
    // Reads the status afresh at each call, which lets the same test run before the transaction
    // and again inside it.
    const auto lockedText = [&]() {
        return kind.SaveRefusal(
            LookupField(table, QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"), {interId}).trimmed());
    };

    // Checks, in their order; nothing is written before they all pass.
    if (const QString locked = isNew ? QString() : lockedText(); !locked.isEmpty())
        return refuse(locked);
    for (const LineRequiredBox &b : kind.requiredBoxes)
        if (header.value(QString::fromLatin1(b.column).toLower()).trimmed().isEmpty())
            return refuse(QString::fromUtf8(b.refusal), b.box);
    const QString shownNo = header.value(QStringLiteral("fbillno")).trimmed();
    if (shownNo.isEmpty())
        return refuse(QStringLiteral("必须输入【单号】！"), "edBillNo");
    // Skipped for a new bill, whose number is settled inside the transaction by FreeBillNumber.
    if (!isNew && BillNumberUsed(table, shownNo, interId))
        return refuse(kUsedNumber, "edzbbillno");
    const QStringList columns = LineInsertColumns(kind, grid);
    if (columns.isEmpty())
        return refuse(QStringLiteral("表格没有保存的列，请检查表格设置！"), "edzbbillno", MsgWarning);
    if (FilledLineCount(grid) == 0)
        return refuse(QStringLiteral("必须在表格至少录入一个产品！"), "edzbbillno");
    // Must come before the gap checks, or blank rows would be reported as incomplete. The rows
    // stay removed even when a later check refuses the save.
    RemoveUnfilledLines(grid);
    const QString gap = RequiredColumnGap(grid);
    if (!gap.isEmpty())
        return refuse(QStringLiteral("【") + gap + QStringLiteral("】列数据录入不完整，请检查！"), "edzbbillno", MsgWarning);
    const QString badNumber = NumberGap(kind, grid, columns);
    if (!badNumber.isEmpty())
        return refuse(badNumber + QStringLiteral("不是有效的数字，请检查！"), "edzbbillno", MsgWarning);
    // Taken before the transaction opens, so the write lock is not held while the grid is read.
    const QList<QVariantList> lineValues = LineInsertValues(kind, grid, columns);

    LineSaveResult r;
    {
        // The refusals inside this block return without reaching the commit, so nothing of the
        // save is kept.
        DbTransaction tx;
        r.firstSave = isNew;
        if (isNew) {
            const TNewBill drawn = DrawNewBill(kind.kind);
            std::tie(r.interId, r.billNo) = std::pair(drawn.id, FreeBillNumber(table, drawn.billNo));
        } else if (const QString locked = lockedText(); !locked.isEmpty()) {
            // Tested again under the write lock: another window may have changed the bill.
            return refuse(locked);
        } else if (BillNumberUsed(table, shownNo, interId)) {
            return refuse(kUsedNumber, "edzbbillno");
        } else {
            std::tie(r.interId, r.billNo) = std::pair(interId, shownNo);
            // Lines deleted in the grid vanish this way too. It relies on the insert below being
            // in the same transaction; otherwise a failure between them would lose the bill.
            Data().Exec(QStringLiteral("delete from ") + table + QStringLiteral(" where FInterID=?"), {interId});
        }
        WriteBillLines(kind, HeaderRowValues(kind, header, r.interId.toLongLong(), r.billNo, kStatusNew), columns,
                       lineValues);
        // The switch is a pointer to a member of SysParas; its null test must come first, as a
        // kind may have none.
        if (kind.priceWriteBack && SysParas.*(kind.priceWriteBack) == QLatin1String("1"))
            WriteBackLinePrices(kind, grid);
        if (kind.generatedKind && kind.generateSwitch && SysParas.*(kind.generateSwitch) == QLatin1String("1"))
            WriteGeneratedStockBill(kind, r.interId.toLongLong(), r.billNo);
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        tx.commit();
    }
    ShowStoredLines(grid, r.interId);
    r.saved = true;
    if (SysParas.savehint == QLatin1String("1"))
        MessageInfo(kind.Caption() + QStringLiteral("保存成功。"));
    return r;
}

} // namespace norix
