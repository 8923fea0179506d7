// The forms the main window opens. A form whose subsystem is not built yet has no factory
// and opens as a stand-in that says so; when a subsystem brings its form, its line here
// gets the factory (MakeForm<TfrmXxx>) and the header is included above.
#include "app/uniFunctionTable.h"

namespace norix {

namespace {
constexpr TFormKind Child = TFormKind::Child;
constexpr TFormKind Dialog = TFormKind::Dialog;
} // namespace

QList<TFormClass> &formClassList()
{
    static QList<TFormClass> classes = {
        // master data
        {QStringLiteral("TfrmProduct"), QStringLiteral("物料库"), Child, {}},
        {QStringLiteral("TfrmCustomer"), QStringLiteral("商户资料"), Child, {}},
        {QStringLiteral("TfrmLinker"), QStringLiteral("职员资料"), Child, {}},
        {QStringLiteral("TfrmAssistant"), QStringLiteral("辅助资料"), Child, {}},
        // sale bill
        {QStringLiteral("TfrmSaleBill"), QStringLiteral("销售(送货)单"), Child, {}},
        // sales returns and orders
        {QStringLiteral("TfrmSaleBillTuihuo"), QStringLiteral("销售退货单"), Child, {}},
        {QStringLiteral("TfrmOrderBill"), QStringLiteral("销售订单"), Child, {}},
        // sales lists
        {QStringLiteral("Tfrmsalebillmanagement"), QStringLiteral("查找历史单据(销售)"), Child, {}},
        // finance
        {QStringLiteral("TfrmSaleShoukuan"), QStringLiteral("销售回款单"), Child, {}},
        {QStringLiteral("TfrmProcureFukuan"), QStringLiteral("采购付款单"), Child, {}},
        {QStringLiteral("TfrmShouRuDan"), QStringLiteral("收入单"), Child, {}},
        {QStringLiteral("TfrmZhiChuDan"), QStringLiteral("支出单"), Child, {}},
        {QStringLiteral("Tfrmcwset"), QStringLiteral("财务资料设置"), Child, {}},
        {QStringLiteral("TfrmINIyingshou"), QStringLiteral("应收应付余额初始化"), Child, {}},
        {QStringLiteral("Tfrmfinancebillmanagement"), QStringLiteral("查找历史单据(财务)"), Child, {}},
        // warehouse
        {QStringLiteral("TfrmInStockBill"), QStringLiteral("产品进仓单"), Child, {}},
        {QStringLiteral("TfrmOutStockBill"), QStringLiteral("产品出仓单"), Child, {}},
        {QStringLiteral("TfrmMaterialInStockBill"), QStringLiteral("材料进库单"), Child, {}},
        {QStringLiteral("TfrmMaterialOutStockBill"), QStringLiteral("材料出库单"), Child, {}},
        {QStringLiteral("Tfrmquerystock"), QStringLiteral("仓库存货查询"), Child, {}},
        {QStringLiteral("Tfrmckcpbillmanagement"), QStringLiteral("查找历史单据"), Child, {}},
        // procurement
        {QStringLiteral("TfrmProcureBill"), QStringLiteral("采购进库单"), Child, {}},
        {QStringLiteral("TfrmProcureBillTuihuo"), QStringLiteral("采购退货单"), Child, {}},
        {QStringLiteral("TfrmProcureManagement"), QStringLiteral("查找历史单据(采购)"), Child, {}},
        // reports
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
        // administration
        {QStringLiteral("TFRMSYSSETTING"), QStringLiteral("系统设置"), Dialog, {}},
        {QStringLiteral("TfrmUser"), QStringLiteral("用户权限管理"), Dialog, {}},
        {QStringLiteral("TfrmModPWD"), QStringLiteral("更改密码"), Dialog, {}},
        {QStringLiteral("TfrmClearData"), QStringLiteral("清空账套数据(账套初始化)"), Dialog, {}},
        {QStringLiteral("TFRMABOUT"), QStringLiteral("关于我们"), Dialog, {}},
        {QStringLiteral("TfrmOperationRecord"), QStringLiteral("系统操作日志"), Child, {}},
        // documents and notices
        {QStringLiteral("Tfrmdoc"), QStringLiteral("公司文档管理"), Child, {}},
        {QStringLiteral("Tfrmgg"), QStringLiteral("公告管理"), Child, {}},
    };
    return classes;
}

} // namespace norix
