// The income and expense statistics by item or by handler, with their detail windows.
// Expense bills store their amounts negated: both reports show absolute values.
#include "reports/core/ReportFamilies.h"
#include "reports/core/ReportMembers.h"

namespace norix {

namespace {

using F = TReportFormat;

const QString kFinance = QStringLiteral("piperfinance");

// One record describes both windows of a report, the statistics and its detail; exportId serves
// the two of them. The class and form names are read as Latin-1, the captions and the item as
// UTF-8.
struct Pair {
    const char *cls;
    const char *caption;
    int ftype;
    const char *item;        // "收入项目"
    const char *detailCaption;
    int exportId;
    const char *billForm;
    int billPermission;
};

void financePair(QList<TReportDef> &out, const Pair &p)
{
    const QString cls = QString::fromLatin1(p.cls), item = QString::fromUtf8(p.item);
    // This one condition limits the reports and the lists of the boxes alike, so the income report
    // does not offer expense items.
    const QString kind = QStringLiteral("ftype=%1").arg(p.ftype);
    const QString detailClass = cls + QStringLiteral("_Det");
    // The lambdas capture by reference and are called only inside this function, while the
    // captured values still exist.
    auto box = [&](const char *name, const QString &label, const char *field) {
        return TReportBox{QString::fromLatin1(name), label, kFinance, QString::fromLatin1(field), false, {}};
    };
    // The expression already contains its sum, which aggregate records. The sign is dropped after
    // adding: expenses of -30 and -20 give abs(-50), shown as 50.
    TReportColumn total{QStringLiteral("合计金额"), QStringLiteral("abs(sum(FAmount))"), F::Amount, true};
    total.aggregate = true;
    // Both groupings use both filters, so a count by handler can still be narrowed to an item. An
    // empty box sets no condition.
    const QList<TReportFilter> filters{
        {QStringLiteral("edstyle"), QStringLiteral("fstyle"), TFilterMatch::ContainsWhenGiven, {}},
        {QStringLiteral("edjingshou"), QStringLiteral("fjingshou"), TFilterMatch::ContainsWhenGiven, {}}};
    // The other key is an empty column of width 0.
    // A row opens the one detail window in the mode of its grouping (l_Index 1 item, 2 handler).
    auto mode = [&](const char *name, const char *caption, QList<TReportColumn> keys, int keyCol, int detailMode) {
        TReportMode m;
        m.name = QString::fromLatin1(name);
        m.caption = QString::fromUtf8(caption);
        m.grid = GroupedSummary({kFinance, filters, QStringLiteral("FDate"), kind}, keys << total, true);
        // The key goes into edstyle even when it is a handler. For a row grouped by handler,
        // column 2 fills edstyle and detailMode 1 makes the detail window compare that value with
        // fjingshou.
        m.drill = {detailClass, {{keyCol, QStringLiteral("edstyle")}}};
        m.drill.detailMode = detailMode;
        return m;
    };
    TReportDef s;
    s.className = cls;
    s.caption = QString::fromUtf8(p.caption);
    s.title = QStringLiteral("  ") + s.caption;
    s.exportPermission = p.exportId;
    s.exportLogMemo = QStringLiteral("报表查询");
    s.boxes = {box("edstyle", QStringLiteral("项目:"), "fstyle"), box("edjingshou", QStringLiteral("经手:"), "fjingshou")};
    for (TReportBox &b : s.boxes)
        b.listWhere = kind;
    // Both modes keep the item in column 1 and the handler in column 2, with the unused one
    // hidden. That is why the key columns are 1 and 2, and the last arguments, 0 and 1, are
    // positions in d.modes below.
    s.modes = {mode("rbstyle", "按项目统计", {TextColumn(item, "fstyle"), TextColumn(QStringLiteral("经手入"), "''", true)}, 1, 0),
               mode("rbjingshou", "按经手入统计", {TextColumn(item, "''", true), TextColumn(QStringLiteral("经手入"), "fjingshou")},
                    2, 1)};
    s.modeRuns = true;
    out << s;

    // The hidden FItemID must stay first, because BillInColumn reads the id from column 1.
    const QList<TReportColumn> lines{TextColumn(QStringLiteral("ID"), "FItemID", true),
                                     {QStringLiteral("日期"), QStringLiteral("FDate"), F::Date},
                                     TextColumn(QStringLiteral("单号"), "FBillNo"),
                                     TextColumn(QStringLiteral("自编单号"), "FZBBillNo"),
                                     TextColumn(QStringLiteral("项目"), "fstyle"),
                                     {QStringLiteral("金额"), QStringLiteral("abs(famount)"), F::Amount, true},
                                     TextColumn(QStringLiteral("经手"), "fjingshou"),
                                     TextColumn(QStringLiteral("制单"), "fzhidan"),
                                     TextColumn(QStringLiteral("银行账号"), "faccount"),
                                     TextColumn(QStringLiteral("备注"), "fmemo")};
    // The detail window: one item (mode 0, l_Index 1) or one handler (mode 1, l_Index 2); the
    // mode sets the label, the list of edstyle and the column it is compared with.
    TReportDef d;
    d.className = detailClass;
    d.caption = QString::fromUtf8(p.detailCaption);
    d.detail = true;
    d.exportPermission = p.exportId;
    d.exportLogMemo = QStringLiteral("报表查询");
    // This is the state of the box for the item mode; boxesAs below replaces it mode by mode.
    d.boxes = {box("edstyle", item + QLatin1Char(':'), "fstyle")};
    d.boxes[0].listWhere = kind;
    d.sheetBoxes = {QStringLiteral("edstyle")};
    auto detailMode = [&](const QString &label, const char *field, const QString &what) {
        TReportMode m;
        // The match is exact and the box must be filled; the message names the missing value, an
        // item or a handler. The kind is repeated here so that the lines come from the same
        // records as the summary row.
        m.grid = LineDetail({kFinance,
                             {{QStringLiteral("edstyle"), QString::fromLatin1(field), TFilterMatch::Equals,
                               QStringLiteral("必须输入【%1】！").arg(what)}},
                             QStringLiteral("FDate"),
                             kind},
                            lines);
        // The box changes its label and list but keeps the name edstyle, since the drill and the
        // filter above find it by that name.
        m.boxesAs = {box("edstyle", label, field)};
        m.boxesAs[0].listWhere = kind;
        return m;
    };
    // The order is fixed by the drill: position 0 is by item, position 1 by handler.
    d.modes = {detailMode(item + QLatin1Char(':'), "fstyle", item),
               detailMode(QStringLiteral("经  手  入:"), "fjingshou", QStringLiteral("经手入"))};
    // A single form is enough, as the kind condition admits only one ftype into the report.
    d.billAt = BillInColumn(1, QString::fromLatin1(p.billForm), p.billPermission);
    out << d;
}

} // namespace

QList<TReportDef> FinanceReportDefs()
{
    QList<TReportDef> out;
    // The income pair uses ftype 1. Its windows become TfrmRptFinance02 and TfrmRptFinance02_Det,
    // the second name being built from the first.
    financePair(out, {"TfrmRptFinance02", "收入统计表", 1, "收入项目", "收入明细表(按项目)", 165113, "TfrmShouRuDan", 160010});
    // The expense pair differs in data alone: ftype 2, its own captions and numbers, and the
    // expense form for its lines.
    financePair(out, {"TfrmRptFinance03", "支出统计表", 2, "支出项目", "支出明细表(按项目)", 165213, "TfrmZhiChuDan", 160110});
    return out;
}

} // namespace norix
