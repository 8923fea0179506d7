/*
 * Brings open customer-order lines into a delivery note. The picker specification describes which
 * order lines are offered and how they are shown; once lines are picked, TakeOrderLines reads them
 * again from the order table and writes them into the note's grid with the undelivered quantity.
 * Each written line keeps the ids of its order line, which tie the delivery to the order, and the
 * header texts go back to the caller.
 */
#include "sales/core/uniOrderLines.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace norix {

const TOpenLinePickerSpec &OpenOrderPickerSpec()
{
    static const TOpenLinePickerSpec spec = [] {
        using C = TOpenLineColumn;
        TOpenLinePickerSpec s;
        s.caption = QStringLiteral("将订单内容引入到送货单，快捷生成送货单");
        s.title = QStringLiteral(" 从订单引入");
        s.table = QStringLiteral("cqorderbill");
        s.select = QStringLiteral("FInterID, FEntryID, fcs, FDate, fbillno, fzbbillno, fcontractno, fxinghao, fguige,"
                                  " fcolor, fpack, fqty, ffenduan, fjhdate, funit, (fqty-foutqty) as leftqty");
        // The same difference as leftqty in the select: 100 ordered with 30 delivered is open with
        // 70 left, while 100 with 100 delivered is not.
        s.open = QStringLiteral("(fqty-foutqty)>0");
        s.searchColumns = QStringLiteral("FCS fmemo fdescription faddress fcontractno fzbbillno fyewuyuan fzhidan"
                                         " fjingshou FBillNo FName FBianma FXinghao FGuige")
                              .split(QLatin1Char(' '));
        s.filterLabel = QStringLiteral("检索内容:");
        s.filterHint = QStringLiteral("录入单据上的内容试试吧。可输入多个条件，以空格分隔");
        s.columns = {C{"客户", "fcs"},
                     C{"日期", "FDate"},
                     C{"系统单号", "fbillno"},
                     C{"自编单号", "fzbbillno"},
                     C{"合同号", "fcontractno"},
                     C{"产品名称", "fxinghao"},
                     C{"规格", "fguige"},
                     C{"颜色", "fcolor"},
                     C{"包装", "fpack"},
                     C{"数量", "fqty", PickedCell::Qty, TGridAlign::Right},
                     C{"分段", "ffenduan"},
                     C{"交货日期", "fjhdate"},
                     C{"单位", "funit", PickedCell::Text, TGridAlign::Center},
                     C{"未出数量", "leftqty", PickedCell::Qty, TGridAlign::Right}};
        // These positions run 3 ahead of an entry's place in columns, counted from 1: fcontractno
        // is 5th and gives 8, fqty 10th gives 13, leftqty 14th gives 17. Inserting or moving an
        // entry means adjusting them as well.
        s.billColumnsTo = 8;
        s.qtyColumn = 13;
        s.leftColumn = 17;
        // Holds the address of the setting, not its text. The specification is built only once, so
        // a copied text would stay as it was at the first call.
        s.leftSubtotalPattern = &TSysParas::priceround;
        s.exportSheet = QStringLiteral("未送货的订单-列表");
        return s;
    }();
    return spec;
}

QHash<QString, QString> TakeOrderLines(TStringGridPlus &g, const QStringList &interIds, const QStringList &entryIds)
{
    static const QStringList copied = ExpandColumnNames(QStringLiteral(
        "fbianma fname fxinghao fguige fcolor fpack ffenduan funit fcompany fdescription fbatchno FLINKPROPERTY1..5"));
    static const QStringList segments = ExpandColumnNames(QStringLiteral("FCQTY1..10"));
    // Filled by the first line written and then left alone, so lines picked from several orders
    // still give the header of the first. The forderno key is present only when GENERALORDERNO is
    // "0" (system number) or "1" (own number). With no line written the result stays empty.
    QHash<QString, QString> header;
    const auto write = [&](int row, const QSqlQuery &q) {
        const auto text = [&](const QString &f) { return VariantToText(q.value(f)); };
        if (header.isEmpty()) {
            header.insert(QStringLiteral("fcs"), text(QStringLiteral("fcs")));
            header.insert(QStringLiteral("faddress"), text(QStringLiteral("faddress")));
            header.insert(QStringLiteral("fmemo"), text(QStringLiteral("fmemo")));
            header.insert(QStringLiteral("fyewuyuan"), text(QStringLiteral("fyewuyuan")));
            if (SysParas.GENERALORDERNO == QLatin1String("0"))
                header.insert(QStringLiteral("forderno"), text(QStringLiteral("fbillno")));
            else if (SysParas.GENERALORDERNO == QLatin1String("1"))
                header.insert(QStringLiteral("forderno"), text(QStringLiteral("fzbbillno")));
        }
        const auto set = [&](const QString &f, const QString &v, bool right = false) {
            SetLineCell(g, f, row, v, right ? TGridAlign::Right : TGridAlign::Default);
        };
        for (const QString &f : copied)
            set(f, text(f));
        // Segment quantities as a stored bill shows them: a segment of 0 stays empty.
        for (const QString &f : segments) {
            const double v = q.value(f).toDouble();
            set(f, v == 0 ? QString() : FloatToText(v));
        }
        // Calculated by the query at the moment of taking, so it reflects the order's present
        // delivered quantity rather than the one the picker listed.
        const double left = q.value(QStringLiteral("leftqty")).toDouble();
        // The amount multiplies the unformatted remainder and price: 70 left at 2.5 gives 175. The
        // weight instead uses the quantity variable handed to FormatFloat.
        const double price = q.value(QStringLiteral("fprice")).toDouble();
        double written = left;
        set(QStringLiteral("FQty"), FormatFloat(SysParas.qtyround, left, &written), true);
        set(QStringLiteral("fprice"), FormatFloat(SysParas.priceround, price), true);
        set(QStringLiteral("FAMOUNT"), FormatFloat(SysParas.jineround, left * price), true);
        set(QStringLiteral("FGRCB"), FormatFloat(SysParas.priceround, q.value(QStringLiteral("FGRCB")).toDouble()), true);
        set(QStringLiteral("FWeight"), TakenLineWeight(q, written), true);
        set(QStringLiteral("FQuoteInterID"), text(QStringLiteral("FInterID")));
        set(QStringLiteral("FQuoteEntryID"), text(QStringLiteral("FEntryID")));
    };
    // Both ids are needed to name a line, since line numbers repeat from order to order. All
    // columns are selected because the callback reads its fields by name.
    TakePickedLines(g,
                    QStringLiteral("select *, (fqty-foutqty) as leftqty from cqorderbill where FInterID=? and FEntryID=?"),
                    interIds, entryIds, write);
    return header;
}

} // namespace norix
