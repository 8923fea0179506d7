// The purchase reports: supplier supply and material purchase, with their detail windows.
// Returns are stored negated in the purchase table, so every figure is net of them.
#include "core/BillKind.h"
#include "reports/core/ReportFamilies.h"
#include "reports/core/ReportMembers.h"

namespace norix {

namespace {

using F = TReportFormat;

// The boxes, summaries and detail lines of both reports read this one table, so the lists offer
// values that occur in purchases.
const QString kPurchase = QStringLiteral("cqcgbill");

// The columns are plain fields, left to the grouped summary to add up. A purchase of 10 and a
// return stored as -3 come out as 7.
QList<TReportColumn> sums()
{
    return {{QStringLiteral("数量"), QStringLiteral("Fqty"), F::Qty, true},
            {QStringLiteral("金额"), QStringLiteral("FAmount"), F::Amount, true}};
}

// Two places are fixed: the bill id comes first and the bill type last, because purchaseBill reads
// them by position. Put new columns between them.
QList<TReportColumn> lines()
{
    return {TextColumn("ID", "FInterID", true),
            {QStringLiteral("日期"), QStringLiteral("FDate"), F::Date},
            TextColumn("单号", "FBillNo"),
            TextColumn("自编单号", "FZBBillNo"),
            TextColumn("供方名称", "fcs"),
            TextColumn("型号", "fxinghao"),
            TextColumn("规格", "fguige"),
            TextColumn("颜色", "fcolor"),
            TextColumn("包装", "fpack"),
            {QStringLiteral("数量"), QStringLiteral("fqty"), F::Qty, true},
            {QStringLiteral("单位"), QStringLiteral("funit"), F::Text, false, false, TGridAlign::Center},
            {QStringLiteral("单价"), QStringLiteral("fprice"), F::Price},
            {QStringLiteral("金额"), QStringLiteral("FAmount"), F::Amount, true},
            TextColumn("说明", "fdescription"),
            TextColumn("发票号", "finvoiceno"),
            TextColumn("备注", "fmemo"),
            TextColumn("制单", "fzhidan"),
            TextColumn("经手", "fjingshou"),
            TextColumn("业务员", "fyewuyuan"),
            TextColumn("类型", "FType", true)}; // the kind of the line's bill: which form opens it
}

// The last argument names another box whose list follows the choice in this one; left empty, the
// box narrows nothing.
TReportBox box(const char *name, const char *label, const char *field, bool sorted = false, const char *narrows = "")
{
    return {QString::fromLatin1(name), QString::fromUtf8(label), kPurchase, QString::fromLatin1(field), sorted,
            QString::fromLatin1(narrows)};
}

// Without a text in what, the filter carries no message. The filters for an exact match in this
// file pass one, so an empty box is answered by naming the value to enter.
TReportFilter filter(const char *boxName, const char *field, TFilterMatch match, const char *what = "")
{
    return {QString::fromLatin1(boxName), QString::fromLatin1(field), match,
            *what ? QStringLiteral("必须输入【%1】！").arg(QString::fromUtf8(what)) : QString()};
}

// The bill of a line in the form of its kind (the hidden last column): a purchase return
// opens in the purchase return form, a purchase in the purchase form.
TReportBillAt purchaseBill()
{
    using namespace BillKindId;
    // Columns count from 1, so the number of columns is also the position of the last one: 20
    // here, the hidden FType. The figure follows by itself when a column is added before it.
    return BillByKind(1, int(lines().size()),
                      {{"1", "TfrmProcureBill", BillKindPermission(Purchase, 10)},
                       {"2", "TfrmProcureBillTuihuo", BillKindPermission(PurchaseReturn, 10)}});
}

// Takes a list of column and box pairs for the drill, because a material needs two keys where a
// supplier needs one.
TReportDef summary(const char *cls, const char *caption, int exportId, QList<TReportBox> boxes,
                   std::shared_ptr<const TReportGrid> grid, const char *detailClass, QList<QPair<int, QString>> fields)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.title = QStringLiteral("  ") + d.caption;
    d.exportPermission = exportId;
    d.boxes = std::move(boxes);
    TReportMode m;
    m.grid = std::move(grid);
    m.drill = {QString::fromLatin1(detailClass), std::move(fields)};
    d.modes = {m};
    return d;
}

TReportDef detail(const char *cls, const char *caption, int exportId, QList<TReportBox> boxes, QList<TReportFilter> filters)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.detail = true;
    d.exportPermission = exportId;
    // The names are collected before the boxes are moved on the next statement; after the move the
    // list could no longer be relied on.
    for (const TReportBox &b : boxes)
        d.sheetBoxes << b.name;
    d.boxes = std::move(boxes);
    TReportMode m;
    m.grid = LineDetail({kPurchase, std::move(filters)}, lines());
    d.modes = {m};
    d.billAt = purchaseBill();
    return d;
}

} // namespace

QList<TReportDef> ProcureReportDefs()
{
    using M = TFilterMatch;
    QList<TReportDef> out;
    // Part of a supplier name is enough here, and an empty box takes in every supplier. A row then
    // hands the full name from column 1 to the detail window.
    out << summary("TfrmRptProcure01", "供应商供货汇总表", 125013, {box("edcs", "供方名称:", "fcs")},
                   GroupedSummary({kPurchase, {filter("edcs", "fcs", M::ContainsWhenGiven)}},
                                  QList<TReportColumn>{TextColumn("供方名称", "fcs")} + sums(), true),
                   "TfrmRptProcure01_Det", {{1, QStringLiteral("edcs")}});
    // The match is exact, unlike in the summary, so the lines belong to the one supplier of the
    // row and not to others with a similar name.
    out << detail("TfrmRptProcure01_Det", "供应商供货明细表", 125013, {box("edcs", "供方名称:", "fcs")},
                  {filter("edcs", "fcs", M::Equals, "供方名称")});
    // The summary and its detail share these boxes, so the drill finds the same names in both.
    // Choosing a model narrows the list of specifications.
    const QList<TReportBox> models{box("edxinghao", "材料型号:", "fxinghao", true, "edguige"),
                                   box("edguige", "规格:", "fguige", true)};
    // The material name takes column 1, which puts the model in column 2 and the specification in
    // column 3, as the drill expects. The name itself is not handed on; adding a key column in
    // front would shift both numbers.
    out << summary("TfrmRptProcure02", "材料采购汇总表", 125113, models,
                   GroupedSummary({kPurchase, {filter("edxinghao", "fxinghao", M::Contains), filter("edguige", "fguige", M::Contains)}},
                                  QList<TReportColumn>{TextColumn("材料名称", "fname"), TextColumn("型号", "fxinghao"), TextColumn("规格", "fguige")} +
                                      sums(),
                                  true),
                   "TfrmRptProcure02_Det", {{2, QStringLiteral("edxinghao")}, {3, QStringLiteral("edguige")}});
    // Both values are required, each with its own message, since the model and the specification
    // together pick out the lines.
    out << detail("TfrmRptProcure02_Det", "材料采购明细表", 125113, models,
                  {filter("edxinghao", "fxinghao", M::Equals, "材料型号"), filter("edguige", "fguige", M::Equals, "规格")});
    return out;
}

} // namespace norix
