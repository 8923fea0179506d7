// The sales summaries, the two-level sales statistics and the order statistics.
#include "reports/core/ReportFamilies.h"
#include "reports/core/ReportMembers.h"

namespace norix {

namespace {

using F = TReportFormat;

// The sales reports take their box lists and their figures from this table.
const QString kSale = QStringLiteral("cqsalebill");
// The order statistics and their two detail windows use this table instead, for the lists as well
// as the figures.
const QString kOrder = QStringLiteral("cqorderbill");
// The profit of a line: its amount (after the discount) less its cost.
const QString kProfit = QStringLiteral("famount-fqty*fgrcb");

// Quantity, amount and profit of a group.
QList<TReportColumn> sums()
{
    // The order matters, because the two-level reports pick the columns by index: 0 quantity, 1
    // amount, 2 profit. A line of 4 pieces with an amount of 100 and a unit cost of 20 adds
    // 100-4*20=20 to the profit. The order statistics use these columns too, so the fields must
    // exist in both tables.
    return {{QStringLiteral("数量"), QStringLiteral("Fqty"), F::Qty, true},
            {QStringLiteral("金额"), QStringLiteral("FAmount"), F::Amount, true},
            {QStringLiteral("利润"), kProfit, F::Amount, true}};
}

// The lines behind a summary row of the sales reports (and, with the driver, of the driver
// summary).
QList<TReportColumn> saleLines()
{
    // The hidden FInterID has to remain column 1, where BillInColumn looks for the bill to open.
    // The list is returned by value, so a caller can append to its own copy.
    return {TextColumn("ID", "FInterID", true),
            {QStringLiteral("日期"), QStringLiteral("FDate"), F::Date},
            TextColumn("单号", "FBillNo"),
            TextColumn("自编单号", "FZBBillNo"),
            TextColumn("客户名称", "fcs"),
            TextColumn("型号", "fxinghao"),
            TextColumn("规格", "fguige"),
            TextColumn("颜色", "fcolor", true),
            TextColumn("包装", "fpack", true),
            {QStringLiteral("数量"), QStringLiteral("fqty"), F::Qty, true},
            TextColumn("分段", "ffenduan", true),
            {QStringLiteral("单位"), QStringLiteral("funit"), F::Text, false, false, TGridAlign::Center},
            {QStringLiteral("单价"), QStringLiteral("fprice"), F::Price},
            {QStringLiteral("金额"), QStringLiteral("famount"), F::Amount, true},
            {QStringLiteral("利润"), kProfit, F::Amount, true},
            TextColumn("进货厂家", "fcompany"),
            TextColumn("说明", "fdescription"),
            TextColumn("开票状态", "finvoice"),
            TextColumn("发票号", "finvoiceno"),
            TextColumn("合同号", "fcontractno"),
            TextColumn("送货地址", "faddress"),
            TextColumn("备注", "fmemo"),
            TextColumn("制单", "fzhidan"),
            TextColumn("经手", "fjingshou"),
            TextColumn("业务员", "fyewuyuan")};
}

// The order lines behind a row of the order statistics.
QList<TReportColumn> orderLines()
{
    // The bill id comes first here as well, for the order form. Unlike the sales lines, these show
    // the delivery date and leave out price and profit.
    return {TextColumn("ID", "FInterID", true),
            {QStringLiteral("日期"), QStringLiteral("FDate"), F::Date},
            TextColumn("单号", "FBillNo"),
            TextColumn("自编单号", "FZBBillNo"),
            TextColumn("客户名称", "fcs"),
            TextColumn("产品名称", "fxinghao"),
            TextColumn("规格", "fguige"),
            TextColumn("颜色", "fcolor", true),
            TextColumn("包装", "fpack", true),
            {QStringLiteral("数量"), QStringLiteral("fqty"), F::Qty, true},
            TextColumn("分段", "ffenduan", true),
            {QStringLiteral("单位"), QStringLiteral("funit"), F::Text, false, false, TGridAlign::Center},
            {QStringLiteral("金额"), QStringLiteral("famount"), F::Amount, true},
            {QStringLiteral("交货日期"), QStringLiteral("fjhdate"), F::Date},
            TextColumn("进货厂家", "fcompany"),
            TextColumn("说明", "fdescription"),
            TextColumn("合同号", "fcontractno"),
            TextColumn("送货地址", "faddress"),
            TextColumn("备注", "fmemo")};
}

// The table is an argument because the same boxes are needed over sales and over orders.
TReportBox box(const char *name, const char *label, const QString &table, const char *field, bool sorted = false,
               const char *narrows = "")
{
    return {QString::fromLatin1(name), QString::fromUtf8(label), table, QString::fromLatin1(field), sorted,
            QString::fromLatin1(narrows)};
}
// The box names edguige as the one it narrows, so it belongs in a window together with specBox.
TReportBox modelBox(const char *label, const QString &table) { return box("edxinghao", label, table, "fxinghao", true, "edguige"); }
// Its name is what modelBox and the product drill refer to, and must agree with both.
TReportBox specBox(const QString &table) { return box("edguige", "规格:", table, "fguige", true); }

// With always set the condition applies even to an empty box; otherwise an empty box sets none.
// The callers here set it for model and specification, not for customer, salesperson or driver.
TReportFilter contains(const char *boxName, const char *field, bool always = false)
{
    return {QString::fromLatin1(boxName), QString::fromLatin1(field),
            always ? TFilterMatch::Contains : TFilterMatch::ContainsWhenGiven, {}};
}
// Used by the detail windows, where a value must be given. The text in what is the name put into
// the message for an empty box.
TReportFilter equals(const char *boxName, const char *field, const char *what)
{
    return {QString::fromLatin1(boxName), QString::fromLatin1(field), TFilterMatch::Equals,
            QStringLiteral("必须输入【%1】！").arg(QString::fromUtf8(what))};
}

// The modes arrive complete with their grids and drills, so one helper serves reports with a
// single grouping, with two, or with no detail window.
TReportDef summary(const char *cls, const char *caption, int exportId, QList<TReportBox> boxes, QList<TReportMode> modes)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.title = QStringLiteral("  ") + d.caption;
    d.exportPermission = exportId;
    d.boxes = std::move(boxes);
    d.modes = std::move(modes);
    return d;
}

// The caller supplies the grid and the way to open a bill, which lets sales and orders share this
// helper.
TReportDef detail(const char *cls, const char *caption, int exportId, QList<TReportBox> boxes,
                  std::shared_ptr<const TReportGrid> grid, TReportBillAt billAt)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.detail = true;
    d.exportPermission = exportId;
    // Names first, move afterwards: the loop still needs the boxes that the statement after it
    // gives away.
    for (const TReportBox &b : boxes)
        d.sheetBoxes << b.name;
    d.boxes = std::move(boxes);
    d.modes = {ReportModeOf(std::move(grid))};
    d.billAt = std::move(billAt);
    return d;
}

// A sales summary over one key column with its detail window.
void keyedSales(QList<TReportDef> &out, const char *cls, const char *caption, int exportId, const char *boxName,
                const char *label, const char *field, const char *keyCaption, const char *detailCaption,
                const char *detailLabel, const char *what, QList<TReportColumn> lines)
{
    // The drill and the definition of the detail window both use this string, so the two cannot
    // drift apart. From TfrmRptSale01 it makes TfrmRptSale01_Det.
    const QString detailClass = QString::fromLatin1(cls) + QStringLiteral("_Det");
    // The key is column 1 of the grid and goes into the box of the same name in the detail window.
    // The byte array made by toLatin1 lives until the end of the statement, which covers the call
    // that reads its pointer.
    out << summary(cls, caption, exportId, {box(boxName, label, kSale, field)},
                   {ReportModeOf(GroupedSummary({kSale, {contains(boxName, field)}}, QList<TReportColumn>{TextColumn(keyCaption, field)} + sums(), true),
                         detailClass.toLatin1().constData(), {{1, QString::fromLatin1(boxName)}})});
    // The summary accepts part of a name, but the detail compares the whole value, so it shows the
    // lines of the chosen row alone. The label may differ from that of the summary; the box name
    // may not.
    out << detail(detailClass.toLatin1().constData(), detailCaption, exportId, {box(boxName, detailLabel, kSale, field)},
                  LineDetail({kSale, {equals(boxName, field, what)}}, lines), BillInColumn(1, QStringLiteral("TfrmSaleBill"), 110210));
}

} // namespace

QList<TReportDef> SalesReportDefs()
{
    QList<TReportDef> out;
    // The description is column 1, the product name column 2 and the specification column 3. The
    // drill below depends on that order.
    const QList<TReportColumn> productKeys{TextColumn("产品描述", "fname"), TextColumn("产品名称", "fxinghao"), TextColumn("规格", "fguige")};
    // Hands over the product name and the specification, the two values that the detail windows
    // require. The order statistics reuse it, as their product grouping has the same two fields in
    // columns 2 and 3.
    const QList<QPair<int, QString>> productDrill{{2, QStringLiteral("edxinghao")}, {3, QStringLiteral("edguige")}};
    const TReportBillAt saleBill = BillInColumn(1, QStringLiteral("TfrmSaleBill"), 110210);

    // A plain case of the keyed pair: the customer in edcs, compared with fcs, and the standard
    // sales lines behind it.
    keyedSales(out, "TfrmRptSale01", "客户销售汇总表", 115013, "edcs", "客户名称:", "fcs", "客户名称", "客户销售明细表",
               "客户名称:", "客户名称", saleLines());

    // Two key fields do not fit keyedSales, so this pair is written out.
    out << summary("TfrmRptSale02", "产品销售汇总表", 115113, {modelBox("产品名称:", kSale), specBox(kSale)},
                   {ReportModeOf(GroupedSummary({kSale, {contains("edxinghao", "fxinghao", true), contains("edguige", "fguige", true)}},
                                        productKeys + sums(), true),
                         "TfrmRptSale02_Det", productDrill)});
    // Both boxes keep the names from the summary, although the first has another label here, so
    // the drill can fill them.
    out << detail("TfrmRptSale02_Det", "产品销售明细表", 115113, {modelBox("型号:", kSale), specBox(kSale)},
                  LineDetail({kSale, {equals("edxinghao", "fxinghao", "型号"), equals("edguige", "fguige", "规格")}}, saleLines()),
                  saleBill);

    keyedSales(out, "TfrmRptSale20", "业务员销售汇总表", 116113, "edyewuyuan", "业务员:", "fyewuyuan", "业务员",
               "业务员销售明细表", "业  务  员:", "业务员", saleLines());
    // The driver goes at the end of the list, which leaves the bill id in column 1. Since
    // saleLines returns a fresh list, the extra column does not show up in the other reports.
    keyedSales(out, "TfrmRptSale21", "司机送货汇总表", 116213, "edsiji", "司机姓名:", "fsiji", "司机姓名", "司机送货明细表",
               "司机姓名:", "司机姓名", saleLines() << TextColumn("司机", "fsiji"));

    // A column of its own, because the two-level reports set the unit between quantity and amount.
    const TReportColumn unit{QStringLiteral("单位"), QStringLiteral("funit"), F::Text, false, false, TGridAlign::Center};
    const QList<TReportColumn> s = sums();
    // The outer level is the customer alone, one leading column, and the subtotal text belongs to
    // it. The unit is part of the grouping, so 5 boxes and 20 pieces of a product stay on separate
    // rows. No drill is given, so a row has no detail window.
    out << summary("TfrmRptSale03", "客户-产品销售统计表", 115213, {box("edcs", "客户名称:", kSale, "fcs")},
                   {ReportModeOf(TwoLevelSummary({kSale, {contains("edcs", "fcs")}}, QStringLiteral("客户名称"),
                                         {TextColumn("客户名称", "fcs"), TextColumn("产品描述", "fname"), TextColumn("产品名称", "fxinghao"),
                                          TextColumn("规格", "fguige"), s[0], unit, s[1], s[2]},
                                         1, {"fcs", "fname", "fxinghao", "fguige", "funit"}, QStringLiteral("客户小计")))});
    // The same figures turned round: name, model and specification form the outer level, hence 3,
    // and the customers follow inside it.
    out << summary("TfrmRptSale04", "产品-客户销售统计表", 115313, {modelBox("产品名称:", kSale), specBox(kSale)},
                   {ReportModeOf(TwoLevelSummary({kSale, {contains("edxinghao", "fxinghao", true), contains("edguige", "fguige", true)}},
                                         QStringLiteral("产品名称"),
                                         {TextColumn("产品名称", "fname"), TextColumn("型号", "fxinghao"), TextColumn("规格", "fguige"),
                                          TextColumn("客户名称", "fcs"), s[0], unit, s[1], s[2]},
                                         3, {"fname", "fxinghao", "fguige", "funit", "fcs"}, QStringLiteral("产品小计")))});

    // Order statistics: by customer or by product.
    TReportDef orders = summary("TfrmRptSale07", " 销售订单统计表", 115613,
                                {box("edcs", "客户名称:", kOrder, "fcs"), modelBox("产品名称:", kOrder), specBox(kOrder)},
                                {ReportModeOf(GroupedSummary({kOrder, {contains("edcs", "fcs")}},
                                                     QList<TReportColumn>{TextColumn("客户名称", "fcs")} + sums(), true),
                                      "TfrmRptSale07_Det", {{1, QStringLiteral("edcs")}}),
                                 ReportModeOf(GroupedSummary({kOrder, {contains("edxinghao", "fxinghao", true),
                                                               contains("edguige", "fguige", true)}},
                                                     QList<TReportColumn>{TextColumn("产品名称", "fname"), TextColumn("型号", "fxinghao"),
                                                                          TextColumn("规格", "fguige")} + sums(),
                                                     true),
                                      "TfrmRptSale07_Det_2", productDrill)});
    orders.title = QStringLiteral("   销售订单统计表");
    // The positions follow the order in which the modes were passed above: 0 by customer, 1 by
    // product. Swapping them there would put these names and boxes on the wrong grouping.
    orders.modes[0].name = QStringLiteral("rbcs");
    orders.modes[0].caption = QStringLiteral("按客户");
    // The window holds three boxes, and this mode takes just the customer box, the one its filter
    // reads.
    orders.modes[0].boxes = QStringList{QStringLiteral("edcs")};
    orders.modes[1].name = QStringLiteral("rbitem");
    orders.modes[1].caption = QStringLiteral("按产品");
    // The product grouping takes the other two boxes, again those of its own filters.
    orders.modes[1].boxes = QStringList{QStringLiteral("edxinghao"), QStringLiteral("edguige")};
    // Appended after the modes are finished, because the list keeps a copy and later changes to
    // orders would not reach it.
    out << orders;
    // Shared by the two order detail windows, which both have the order id in column 1.
    const TReportBillAt orderBill = BillInColumn(1, QStringLiteral("TfrmOrderBill"), 110110);
    // The two groupings open separate windows, as one needs a single key and the other two. The
    // finance statistics, with one key in either case, manage with one window in two modes.
    out << detail("TfrmRptSale07_Det", "销售订单明细表(按客户)", 115613, {box("edcs", "客户名称:", kOrder, "fcs")},
                  LineDetail({kOrder, {equals("edcs", "fcs", "客户名称")}}, orderLines()), orderBill);
    // The class name must match the one in the second mode of the order statistics, and the boxes
    // are those filled by productDrill.
    out << detail("TfrmRptSale07_Det_2", "销售订单明细表(按产品)", 115613, {modelBox("产品名称:", kOrder), specBox(kOrder)},
                  LineDetail({kOrder, {equals("edxinghao", "fxinghao", "产品名称"), equals("edguige", "fguige", "规格")}},
                             orderLines()),
                  orderBill);
    return out;
}

} // namespace norix
