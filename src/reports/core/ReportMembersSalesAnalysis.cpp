// The salesperson commission report with its detail window, the ABC analyses of customers
// and products, the sales profit report: the reports that write before they sum.
#include "core/BillKind.h"
#include "core/uniData.h"
#include "platform/Clock.h"
#include "reports/core/ReportFamilies.h"
#include "reports/core/ReportMembers.h"
#include <QSqlQuery>
#include <cmath>

namespace norix {

namespace {

using F = TReportFormat;

const QString kSale = QStringLiteral("cqsalebill");
// The commission of a line: its amount times the rate stored in it.
const QString kCommission = QStringLiteral("famount*cast(FTCL as real)");

// ---- commission -----------------------------------------------------------------------------

// The rate of a product as the refresh copies it: the trimmed rate of the first product
// (by id) of the line's model and specification, field by field; "0.00" for none.
const QString kProductRate =
    QStringLiteral("ifnull((select nullif(trim(p.FTCL),'') from cqproduct p where p.FXinghao is cqsalebill.fxinghao"
                   " and p.FGuige is cqsalebill.fguige order by p.FModelID limit 1),'0.00')");

// A rate the sums can read: a plain decimal number (no "%", no ",").
bool rateIsNumber(const QString &rate)
{
    bool ok = false;
    const double v = rate.trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// Copies the products' rates into every line dated in the range (void and returned ones
// too); only lines whose rate changes are written.
QList<TReportStatement> refreshCommissionRates(const TReportInput &in)
{
    return {{QStringLiteral("update cqsalebill set FTCL=%1 where FDate>=? and FDate<? and FTCL is not %1").arg(kProductRate),
             {DateText(in.from), DateText(in.to.addDays(1))}}};
}

// A rate that is not a number, of a product whose lines the refresh would reach, refuses
// the run before anything is written.
std::optional<TReportRefusal> checkCommissionRates(const TReportInput &in)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FModelID, FXinghao, FGuige, FTCL from cqproduct"
                                             " where trim(ifnull(FTCL,''))<>'' order by FModelID"));
    while (q.next()) {
        const QString rate = q.value(3).toString();
        if (rateIsNumber(rate))
            continue;
        const QVariant model = q.value(1), spec = q.value(2);
        // Only the first product of a model and specification gives the lines their rate.
        QSqlQuery f = Data().Exec(QStringLiteral("select min(FModelID) from cqproduct where FXinghao is ? and FGuige is ?"),
                                  {model, spec});
        if (!f.next() || f.value(0).toLongLong() != q.value(0).toLongLong())
            continue;
        QSqlQuery used = Data().Exec(QStringLiteral("select 1 from cqsalebill where fxinghao is ? and fguige is ?"
                                                    " and FDate>=? and FDate<? limit 1"),
                                     {model, spec, DateText(in.from), DateText(in.to.addDays(1))});
        if (!used.next())
            continue;
        return TReportRefusal{QStringLiteral("产品（型号：%1，规格：%2）的提成率“%3”不是数字，提成率未作更新。"
                                             "请在物料资料中改正后再生成报表。")
                                  .arg(model.toString(), spec.toString(), rate),
                              {}};
    }
    return std::nullopt;
}

QList<TReportColumn> commissionLines()
{
    return {TextColumn("ID", "FInterID", true),
            {QStringLiteral("日期"), QStringLiteral("FDate"), F::Date},
            TextColumn("单号", "FBillNo"),
            TextColumn("自编单号", "FZBBillNo"),
            TextColumn("客户名称", "fcs"),
            TextColumn("型号", "fxinghao"),
            TextColumn("规格", "fguige"),
            {QStringLiteral("数量"), QStringLiteral("fqty"), F::Qty, true},
            {QStringLiteral("单价"), QStringLiteral("fprice"), F::Price},
            {QStringLiteral("金额"), QStringLiteral("famount"), F::Amount, true},
            {QStringLiteral("提成比率"), QStringLiteral("FTCL"), F::Text, false, false, TGridAlign::Right},
            {QStringLiteral("提成额"), kCommission, F::Amount, true},
            TextColumn("颜色", "fcolor", true),
            TextColumn("包装", "fpack", true),
            TextColumn("分段", "ffenduan", true),
            {QStringLiteral("单位"), QStringLiteral("funit"), F::Text, false, false, TGridAlign::Center},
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

TReportBox salespersonBox(const char *label)
{
    return {QStringLiteral("edyewuyuan"), QString::fromUtf8(label), kSale, QStringLiteral("fyewuyuan"), false, {}};
}

TReportDef window(const char *cls, const char *caption, const QString &title, int exportId)
{
    TReportDef d;
    d.className = QString::fromLatin1(cls);
    d.caption = QString::fromUtf8(caption);
    d.title = title;
    d.exportPermission = exportId;
    return d;
}

void commission(QList<TReportDef> &out)
{
    const QString box = QStringLiteral("edyewuyuan");
    TReportDef s = window("TfrmRptSale22", "业务员提成统计 - 汇总表", QStringLiteral("  业务员提成统计 - 汇总表"), 116013);
    s.boxes = {salespersonBox("业务员:")};
    const QList<TReportColumn> sums{TextColumn("业务员", "fyewuyuan"),
                                    {QStringLiteral("数量"), QStringLiteral("Fqty"), F::Qty, true},
                                    {QStringLiteral("金额"), QStringLiteral("FAmount"), F::Amount, true},
                                    {QStringLiteral("提成额"), kCommission, F::Amount, true}};
    s.modes = {ReportModeOf(AfterWrites({refreshCommissionRates, checkCommissionRates},
                                GroupedSummary({kSale, {{box, QStringLiteral("fyewuyuan"), TFilterMatch::ContainsWhenGiven, {}}}},
                                               sums, true)),
                    QStringLiteral("TfrmRptSale22_Det"), {{1, box}})};
    out << s;

    TReportDef d = window("TfrmRptSale22_Det", "业务员提成统计 - 明细表", {}, 116013);
    d.detail = true;
    d.boxes = {salespersonBox("业  务  员:")};
    d.sheetBoxes = {box};
    d.modes = {ReportModeOf(LineDetail({kSale, {{box, QStringLiteral("fyewuyuan"), TFilterMatch::Equals, QStringLiteral("必须输入【业务员】！")}}},
                               commissionLines()))};
    d.billAt = BillInColumn(1, QStringLiteral("TfrmSaleBill"), 110210);
    out << d;
}

// ---- ABC analyses ---------------------------------------------------------------------------

void abc(QList<TReportDef> &out, const char *cls, const char *caption, int exportId, const QString &workTable,
         const QList<TReportColumn> &keys)
{
    TReportDef d = window(cls, caption, QStringLiteral("  ") + QString::fromUtf8(caption), exportId);
    TAbcSpec spec{workTable, keys, false, 2};
    TReportMode byQty = ReportModeOf(AbcAnalysis(spec));
    byQty.name = QStringLiteral("rbqty");
    byQty.caption = QStringLiteral("数量分析");
    spec.byAmount = true;
    TReportMode byAmount = ReportModeOf(AbcAnalysis(spec));
    byAmount.name = QStringLiteral("rbamount");
    byAmount.caption = QStringLiteral("金额分析");
    d.modes = {byQty, byAmount};
    d.initialMode = 1;
    d.modeLabel = QStringLiteral("ABC分析方向:");
    d.modeKeepsGrid = true;
    d.buttons = {{QStringLiteral("sbbilv"), QStringLiteral("ABC分类设定"), QStringLiteral("更改ABC分类比例"), 0,
                  QStringLiteral("TfrmMODABCCALSS")}};
    out << d;
}

// ---- profit ---------------------------------------------------------------------------------

// The work table of the profit report: a row per model, specification and unit of the
// delivery lines of the range with their net sums; a row per model, specification and
// unit of the finished-goods stock-in of the range whose model and specification no
// delivery row has; the stock-in sums of the rows whose three texts match (field by field);
// the profit. The stock a sales return brings back is left out of the stock-in: the return
// already lowers the net sales, and counting its stock-in as well would take it off twice.
QList<TReportStatement> profitWrites(const TReportInput &in)
{
    const TReportWhere sale = ReportWhere({kSale, {}, QStringLiteral("FDate")}, in);
    const TReportWhere stock = ReportWhere({QStringLiteral("cqstockbill"), {}, QStringLiteral("fdate")}, in);
    const QString stockIn = QStringLiteral("select fxinghao, fguige, funit, total(fqty) qq, total(famount) aa from cqstockbill") +
                            stock.sql + QStringLiteral(" and ftype=1 and ifnull(fautotypeid,0)<>%1 group by fxinghao, fguige, funit")
                                            .arg(BillKindId::SaleReturn);
    return {
        {QStringLiteral("delete from rptsale10"), {}},
        {QStringLiteral("insert into rptsale10 (fxinghao, fguige, funit, fsaleqty, fsaleamount)"
                        " select fxinghao, fguige, funit, total(fqty), total(famount) from cqsalebill") +
             sale.sql + QStringLiteral(" group by fxinghao, fguige, funit"),
         sale.args},
        {QStringLiteral("insert into rptsale10 (fxinghao, fguige, funit) select k.fxinghao, k.fguige, k.funit from (") +
             stockIn +
             QStringLiteral(") k left join (select distinct fxinghao, fguige, 1 hit from rptsale10) r"
                            " on r.fxinghao is k.fxinghao and r.fguige is k.fguige where r.hit is null"),
         stock.args},
        {QStringLiteral("update rptsale10 set fstockqty=k.qq, fstockamount=k.aa from (") + stockIn +
             QStringLiteral(") k where rptsale10.fxinghao is k.fxinghao and rptsale10.fguige is k.fguige"
                            " and rptsale10.funit is k.funit"),
         stock.args},
        {QStringLiteral("update rptsale10 set flirun=fsaleamount-fstockamount"), {}},
    };
}

void profit(QList<TReportDef> &out)
{
    TReportDef d = window("TfrmRptSale10", "销售利润统计表", QStringLiteral("   销售利润统计表"), 115813);
    d.stripNote = QStringLiteral("提示: 本报表取数自同一时间段内销售送货和成品入库的差额");
    auto figure = [](const char *caption, const char *field, F format) {
        TReportColumn c{QString::fromUtf8(caption), QString::fromLatin1(field), format, true};
        c.emptyWhenZero = true;
        return c;
    };
    d.modes = {ReportModeOf(AfterWrites({profitWrites, {}},
                                WorkTableRows(QStringLiteral("rptsale10"),
                                              {TextColumn("产品名称", "fxinghao"), TextColumn("规格", "fguige"), TextColumn("单位", "funit"),
                                               figure("销售数量", "fsaleqty", F::Qty), figure("销售金额", "fsaleamount", F::Amount),
                                               figure("进仓数量", "fstockqty", F::Qty), figure("进仓金额", "fstockamount", F::Amount),
                                               figure("利润", "flirun", F::Amount)},
                                              QStringLiteral("fxinghao, fguige"))))};
    out << d;
}

} // namespace

QList<TReportDef> SalesAnalysisReportDefs()
{
    QList<TReportDef> out;
    commission(out);
    abc(out, "TfrmRptSale05", "客户销售ABC分析", 115413, QStringLiteral("_tmpCSABC"), {TextColumn("客户名称", "fcs")});
    abc(out, "TfrmRptSale06", "产品销售ABC分析", 115513, QStringLiteral("_tmpCPABC"),
        {TextColumn("产品名称", "fxinghao"), TextColumn("规格", "fguige")});
    profit(out);
    return out;
}

} // namespace norix
