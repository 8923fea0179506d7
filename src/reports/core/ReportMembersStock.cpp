// The stock reports: receipt, issue and balance; the statistics of each stock kind; the
// stock alarm.
#include "core/BillKind.h"
#include "reports/core/ReportFamilies.h"
#include "reports/core/ReportMembers.h"

namespace norix {

namespace {

const QString kStock = QStringLiteral("cqstockbill");
const QString kProduct = QStringLiteral("cqproduct");

// The model box names edguige in its last field and the specification box names nothing there, so
// the link between the two runs one way. The table is a parameter because the statistics and the
// balance take their choices from the stock bills, while the alarm takes them from the products.
QList<TReportBox> productBoxes(const QString &table, const QString &nameLabel)
{
    return {{QStringLiteral("edxinghao"), nameLabel, table, QStringLiteral("fxinghao"), true, QStringLiteral("edguige")},
            {QStringLiteral("edguige"), QStringLiteral("规格:"), table, QStringLiteral("fguige"), true, {}}};
}

// Sets what the stock reports have in common; each caller then adds its own boxes, checks and
// modes. The title is passed apart from the caption because it carries leading spaces. The date
// range is not touched here, so a report without one has to turn it off itself, as the alarm does.
TReportDef stockReport(const QString &cls, const QString &caption, const QString &title, int exportId)
{
    TReportDef d;
    d.className = cls;
    d.caption = caption;
    d.title = title;
    d.exportPermission = exportId;
    d.toPickerName = QStringLiteral("dtpto");
    d.quickDateName = QStringLiteral("spkuaijie");
    d.enterInToRuns = true;
    d.busyWhileRunning = false; // the button stays enabled, no hourglass
    return d;
}

// The mode gets a grid but no name or caption, which is enough for a report with a single mode. A
// report that offers a choice has to set both afterwards, as the alarm does for rbmin and rbmax.
TReportMode one(std::shared_ptr<const TReportGrid> grid)
{
    TReportMode m;
    m.grid = std::move(grid);
    return m;
}

} // namespace

QList<TReportDef> StockReportDefs()
{
    QList<TReportDef> out;

    TReportDef balance = stockReport(QStringLiteral("TfrmRptCKCP01"), QStringLiteral("物料收发存汇总表"),
                                     QStringLiteral(" 物料收发存汇总表"), 135013);
    balance.boxes = productBoxes(kStock, QStringLiteral("产品名称:"));
    // The warehouse names come from cqstock itself, not from the stock bills as the product boxes
    // do.
    TReportBox warehouse{QStringLiteral("edstock"), QStringLiteral("仓库:"), QStringLiteral("cqstock"),
                         QStringLiteral("fname"), false, {}};
    warehouse.fixedList = true;
    balance.boxes << warehouse;
    // The grid below finds this check by the name cb11, so the two literals have to stay the same.
    balance.checks = {{QStringLiteral("cb11"), QStringLiteral("没有发生额（数量和金额）不显示"), true}};
    balance.modes = {one(StockBalanceSummary(QStringLiteral("cb11")))};
    out << balance;

    struct Kind {
        const char *cls;
        const char *caption;
        int kind;
        const char *name;
        int exportId;
        const char *kindLabel;
    };
    using namespace BillKindId;
    // The kind id of a row decides two things in the loop: which type the list offers and whether
    // the report counts as one of issues. The texts are UTF-8 and are converted there.
    const Kind kinds[] = {{"TfrmRptCKCP02", "产品进仓统计表", ProductIn, "产品名称", 135113, "进仓类型:"},
                          {"TfrmRptCKCP03", "产品出仓统计表", ProductOut, "产品名称", 135213, "出仓类型:"},
                          {"TfrmRptCKCP05", "材料进库统计表", MaterialIn, "材料名称", 135413, "进库类型:"},
                          {"TfrmRptCKCP06", "材料出库统计表", MaterialOut, "材料名称", 135513, "出库类型:"}};
    for (const Kind &k : kinds) {
        const QString caption = QString::fromUtf8(k.caption), name = QString::fromUtf8(k.name);
        TReportDef d = stockReport(QString::fromLatin1(k.cls), caption, QLatin1Char(' ') + caption, k.exportId);
        d.boxes = productBoxes(kStock, name + QLatin1Char(':'));
        d.checks = {{QStringLiteral("cb21"), QStringLiteral("忽略：颜色"), false},
                    {QStringLiteral("cb22"), QStringLiteral("忽略：仓库、仓位"), false}};
        // The query admits a single type id, that of the row. The same list object goes to the
        // window and to the grid, so both work with one name and one query.
        const TReportCheckList kindList{
            QStringLiteral("cmbStock"), QString::fromUtf8(k.kindLabel),
            QStringLiteral("select FtypeID,FName from cqStockBillType where FtypeID in(%1) order by FtypeID").arg(k.kind)};
        d.checkLists = {kindList};
        // True for TfrmRptCKCP03 and TfrmRptCKCP06, false for TfrmRptCKCP02 and TfrmRptCKCP05.
        const bool issues = k.kind == ProductOut || k.kind == MaterialOut;
        d.modes = {one(StockKindStatistics(kindList, issues, name, QStringLiteral("cb21"), QStringLiteral("cb22")))};
        out << d;
    }

    TReportDef alarm = stockReport(QStringLiteral("TfrmRptCKCP04"), QStringLiteral("产品库存存货警戒"),
                                   QStringLiteral("  产品库存存货警戒"), 135313);
    // The alarm runs without dates, so the range that the other stock reports keep is turned off.
    alarm.dateRange = false;
    alarm.boxes = productBoxes(kProduct, QStringLiteral("产品名称:"));
    // The flag picks the side: true compares with the minimum stock, false with the maximum. The
    // captions set below have to follow the same order.
    TReportMode below = one(StockAlarm(true)), above = one(StockAlarm(false));
    below.name = QStringLiteral("rbmin");
    below.caption = QStringLiteral("低于最低库存");
    above.name = QStringLiteral("rbmax");
    above.caption = QStringLiteral("高于最高库存");
    alarm.modes = {below, above};
    alarm.modeLabel = QStringLiteral("警戒选项:");
    alarm.modeList = QStringLiteral("edxx");
    alarm.modeKeepsGrid = true; // the next run takes the chosen option
    out << alarm;
    return out;
}

} // namespace norix
