// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>). The report windows are
// configurations of one frame (reports/core/ReportDef.h): each summary of ReportDefs gets
// the frame as its factory.
#include "reports/ReportsForms.h"
#include "platform/ui/FormRegistry.h"
#include "reports/ReportForm.h"
#include "reports/core/ReportDef.h"
#include "reports/uniMODABCCALSS.h"

namespace norix {

void RegisterReportsForms()
{
    constexpr TFormKind Child = TFormKind::Child;
    RegisterFormClasses({
        {QStringLiteral("TfrmRptSale11"), QStringLiteral("客户销售对账单"), Child, {}},
        {QStringLiteral("TfrmRptSale01"), QStringLiteral("客户销售汇总明细表"), Child, {}},
        {QStringLiteral("TfrmRptSale02"), QStringLiteral("产品销售汇总明细表"), Child, {}},
        {QStringLiteral("TfrmRptSale03"), QStringLiteral("客户-产品销售汇总表"), Child, {}},
        {QStringLiteral("TfrmRptSale04"), QStringLiteral("产品-客户销售汇总表"), Child, {}},
        {QStringLiteral("TfrmRptSale05"), QStringLiteral("客户销售ABC分析表"), Child, {}},
        {QStringLiteral("TfrmRptSale06"), QStringLiteral("产品销售ABC分析表"), Child, {}},
        {QStringLiteral("TfrmRptSale07"), QStringLiteral("销售订单统计分析表"), Child, {}},
        {QStringLiteral("TfrmRptSale08"), QStringLiteral("客户应收账款统计表"), Child, {}},
        {QStringLiteral("TfrmRptSale10"), QStringLiteral("销售利润统计分析表"), Child, {}},
        {QStringLiteral("TfrmRptSale20"), QStringLiteral("业务员销售汇总明细表"), Child, {}},
        {QStringLiteral("TfrmRptSale21"), QStringLiteral("司机送货汇总明细表"), Child, {}},
        {QStringLiteral("TfrmRptSale22"), QStringLiteral("业务员提成统计报表"), Child, {}},
        {QStringLiteral("TfrmRptCKCP01"), QStringLiteral("物料收发存汇总表"), Child, {}},
        {QStringLiteral("TfrmRptCKCP02"), QStringLiteral("产品进仓统计报表"), Child, {}},
        {QStringLiteral("TfrmRptCKCP03"), QStringLiteral("产品出仓统计报表"), Child, {}},
        {QStringLiteral("TfrmRptCKCP04"), QStringLiteral("库存存货警戒报表"), Child, {}},
        {QStringLiteral("TfrmRptCKCP05"), QStringLiteral("材料进库统计报表"), Child, {}},
        {QStringLiteral("TfrmRptCKCP06"), QStringLiteral("材料出库统计报表"), Child, {}},
        {QStringLiteral("TfrmRptFinance01"), QStringLiteral("帐户余额统计报表"), Child, {}},
        {QStringLiteral("TfrmRptFinance02"), QStringLiteral("收入统计分析报表"), Child, {}},
        {QStringLiteral("TfrmRptFinance03"), QStringLiteral("支出统计分析报表"), Child, {}},
        {QStringLiteral("TfrmRptProcure01"), QStringLiteral("供应商供货统计表"), Child, {}},
        {QStringLiteral("TfrmRptProcure02"), QStringLiteral("材料采购统计表"), Child, {}},
        {QStringLiteral("TfrmRptProcure1256"), QStringLiteral("供应商应付款统计"), Child, {}},
        // the class limits of the ABC analyses, opened from their strip
        {QStringLiteral("TfrmMODABCCALSS"), QStringLiteral("ABC分类设定"), TFormKind::Dialog, MakeForm<TfrmMODABCCALSS>},
    });
    // The reports that are built: every summary window of ReportDefs, with its caption.
    for (const TReportDef &def : ReportDefs())
        if (!def.detail) {
            const QString cls = def.className;
            RegisterFormClasses({{cls, def.caption, Child, [cls](QWidget *owner) { return CreateReportForm(cls, owner); }}});
        }
}

} // namespace norix
