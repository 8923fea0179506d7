/*
 * Sets up the picker that lists sale lines with quantity still to go out, and turns chosen lines
 * into the grid lines of a stock-out bill. A line is identified by its FInterID and FEntryID
 * together; the taking over reads the row again from cqsalebill by that pair, so texts, price and
 * open quantity come from the stored row and not from what the picker displayed.
 */
#include "warehouse/core/SaleLineImport.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include <QSqlQuery>

namespace norix {

TOpenLinePickerSpec SaleLinePickerSpec(int type)
{
    using C = TOpenLineColumn;
    TOpenLinePickerSpec s;
    s.caption = QStringLiteral("将送货单(或退货单)内容引入到出仓单，快捷生成出仓单");
    s.title = type == 2 ? QStringLiteral(" 从退货单引入") : QStringLiteral(" 从送货单引入");
    s.table = QStringLiteral("cqsalebill");
    s.select = QStringLiteral("FInterID, FEntryID, fcs, FDate, fbillno, fcontractno, fxinghao, fguige, fcolor, fpack,"
                              " abs(fqty) as absqty, ffenduan, funit, (abs(fqty)-foutqty) as leftqty");
    // The same expression as leftqty in the select, so a listed line shows a left quantity above
    // 0: a quantity of 10 with foutqty 4 is listed with 6, and with foutqty 10 it drops out.
    s.open = QStringLiteral("(abs(fqty)-foutqty)>0");
    s.condition = QStringLiteral("ftype=?");
    // Bound to the single ? of the condition; the two must keep matching in number.
    s.conditionArgs = {type};
    s.filterLabel = QStringLiteral("客户名称:");
    s.filterBox = QStringLiteral("edcs");
    s.refreshOnFilterLeft = true;
    s.columns = {C{"客户", "fcs"},
                 C{"日期", "FDate"},
                 C{"单号", "fbillno"},
                 C{"合同号", "fcontractno"},
                 C{"产品名称", "fxinghao"},
                 C{"规格", "fguige"},
                 C{"颜色", "fcolor"},
                 C{"包装", "fpack"},
                 C{"数量", "absqty", PickedCell::Qty, TGridAlign::Right},
                 C{"分段", "ffenduan"},
                 C{"单位", "funit", PickedCell::Text, TGridAlign::Center},
                 C{"未出数量", "leftqty", PickedCell::Qty, TGridAlign::Right}};
    s.billColumnsTo = 7;
    s.qtyColumn = 12;
    s.leftColumn = 15;
    s.emptyListSubtotal = false;
    s.exportSheet = QStringLiteral("已开送货单未出仓-列表");
    return s;
}

QString TakeSaleLines(TStringGridPlus &g, const QStringList &interIds, const QStringList &entryIds)
{
    static const QStringList copied = {"fbianma", "fname", "fxinghao", "fguige", "fcolor", "fpack", "funit", "fdescription"};
    QString memo;
    // Captures the grid and memo by reference, so it may only run while this call lasts.
    const auto write = [&](int row, const QSqlQuery &q) {
        const auto text = [&](const QString &f) { return VariantToText(q.value(f)); };
        for (const QString &f : copied)
            SetLineCell(g, f, row, text(f), f == QLatin1String("funit") ? TGridAlign::Center : TGridAlign::Default);
        const double left = q.value(QStringLiteral("leftqty")).toDouble();
        const double price = q.value(QStringLiteral("fprice")).toDouble();
        const TGridAlign right = TGridAlign::Right;
        double written = left;
        SetLineCell(g, QStringLiteral("fqty"), row, FormatFloat(SysParas.qtyround, left, &written), right);
        SetLineCell(g, QStringLiteral("fprice"), row, FormatFloat(SysParas.priceround, price), right);
        // Multiplies the unrounded quantity and price and rounds once at the end, so the amount
        // can differ slightly from the product of the two cells shown.
        SetLineCell(g, QStringLiteral("famount"), row, FormatFloat(SysParas.jineround, left * price), right);
        SetLineCell(g, QStringLiteral("FWeight"), row, TakenLineWeight(q, written), right);
        SetLineCell(g, QStringLiteral("FSaleInterID"), row, text(QStringLiteral("FInterID")));
        SetLineCell(g, QStringLiteral("FSaleEntryID"), row, text(QStringLiteral("FEntryID")));
        // Overwritten for each line written, which is why the last one names the note.
        memo = QStringLiteral("从销售送货单:") + text(QStringLiteral("fbillno")) + QStringLiteral("引用生成");
    };
    TakePickedLines(g,
                    QStringLiteral("select *, (fqty-foutqty) as leftqty from cqsalebill where FInterID=? and FEntryID=?"),
                    interIds, entryIds, write);
    return memo;
}

} // namespace norix
