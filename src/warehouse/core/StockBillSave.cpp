#include "warehouse/core/StockBillSave.h"
#include "core/uniData.h"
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

} // namespace

LineSaveResult SaveStockBill(const LineBillKind &kind, const QString &interIdIn, const BillHeader &header,
                             TStringGridPlus &grid)
{
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");

    // Checks, in their order; nothing is written before they all pass.
    if (const QString locked = StoredSaveRefusal(kind, interId); !locked.isEmpty())
        return refuse(locked);
    if (header.value(QStringLiteral("fstock")).trimmed().isEmpty())
        return refuse(QStringLiteral("必须选择【仓库】！"), "edstock");
    const QString shownNo = header.value(QStringLiteral("fbillno")).trimmed();
    if (shownNo.isEmpty())
        return refuse(QStringLiteral("必须输入【单号】！"), "edBillNo");
    if (!isNew && BillNumberTaken(kind, shownNo, interId))
        return refuse(kBillNumberTaken, "edzbbillno");
    const QStringList columns = LineInsertColumns(kind, grid);
    if (columns.isEmpty())
        return refuse(QStringLiteral("表格没有保存的列，请检查表格设置！"), "edzbbillno", MsgWarning);
    if (FilledLineCount(grid) == 0)
        return refuse(QStringLiteral("必须在表格至少录入一个产品！"), "edzbbillno");
    RemoveUnfilledLines(grid);
    const QString gap = RequiredColumnGap(grid);
    if (!gap.isEmpty())
        return refuse(QStringLiteral("【") + gap + QStringLiteral("】列数据录入不完整，请检查！"), "edzbbillno", MsgWarning);
    const QString badNumber = NumberGap(kind, grid, columns);
    if (!badNumber.isEmpty())
        return refuse(badNumber + QStringLiteral("不是有效的数字，请检查！"), "edzbbillno", MsgWarning);
    const PreparedLines lines = PrepareLines(kind, grid, columns);

    LineSaveResult r;
    {
        DbTransaction tx;
        r.firstSave = isNew;
        if (isNew) {
            const TNewBill drawn = DrawNewBill(kind.kind);
            std::tie(r.interId, r.billNo) = std::pair(drawn.id, FreeBillNumber(kind, drawn.billNo));
        } else if (const QString locked = StoredSaveRefusal(kind, interId); !locked.isEmpty()) {
            // Tested again under the write lock: another window may have changed the bill.
            return refuse(locked);
        } else if (BillNumberTaken(kind, shownNo, interId)) {
            return refuse(kBillNumberTaken, "edzbbillno");
        } else {
            std::tie(r.interId, r.billNo) = std::pair(interId, shownNo);
            Data().Exec(QStringLiteral("delete from cqstockbill where FInterID=?"), {interId});
        }
        WriteBillLines(kind, columns, HeaderInsertValues(kind, header, r.interId.toLongLong(), r.billNo, kStatusNew, QString()),
                       lines);
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        tx.commit();
    }
    r.saved = true;
    ShowSavedLines(kind, grid, r.interId, lines);
    return r;
}

} // namespace norix
