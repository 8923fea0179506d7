#pragma once
// Default grid layouts of the bill lists, the statement and the delivery-note header, and
// the audit permissions. Each routine adds the rows that are missing (found by layout key
// and field name, label number or permission id) and leaves every existing row as it is,
// so captions, widths, positions and visibility that users changed survive. Each routine
// is one transaction; a failing statement raises DbError.
#include <QString>
#include <functional>
#include <vector>

namespace norix {

void UpgradeDeliveryNoteHeaderTexts();        // "送货单表头文字", 24 rows
void UpgradeGridSettingSaleDeliveryQuery();   // "销售查单-送货单", 66 rows
void UpgradeGridSettingSaleDeliveryQuery2();  // "销售查单-送货单2", 39 rows
void UpgradeGridSettingSaleReturnQuery();     // "销售查单-退货单", 22 rows
void UpgradeGridSettingSaleReturnQuery2();    // "销售查单-退货单2", 11 rows
void UpgradeGridSettingSaleOrderQuery();      // "销售查单-订单", 27 rows
void UpgradeGridSettingSaleOrderQuery2();     // "销售查单-订单2", 14 rows
void UpgradeGridSettingProductOutQuery();     // "仓存查单-产品出仓单", 25 rows
void UpgradeGridSettingProductOutQuery2();    // "仓存查单-产品出仓单2", 13 rows
void UpgradeGridSettingProductInQuery();      // "仓存查单-产品进仓单", 25 rows
void UpgradeGridSettingProductInQuery2();     // "仓存查单-产品进仓单2", 13 rows
void UpgradeGridSettingMaterialOutQuery();    // "仓存查单-材料出库单", 25 rows
void UpgradeGridSettingMaterialOutQuery2();   // "仓存查单-材料出库单2", 13 rows
void UpgradeGridSettingMaterialInQuery();     // "仓存查单-材料进库单", 25 rows
void UpgradeGridSettingMaterialInQuery2();    // "仓存查单-材料进库单2", 13 rows
void UpgradeGridSettingPurchaseQuery();       // "采购查单-采购入库单", 21 rows
void UpgradeGridSettingPurchaseQuery2();      // "采购查单-采购入库单2", 13 rows
void UpgradeGridSettingPurchaseReturnQuery(); // "采购查单-采购退货单", 21 rows
void UpgradeGridSettingPurchaseReturnQuery2();// "采购查单-采购退货单2", 13 rows
void UpgradeGridSettingSaleStatement();       // "销售对账单", 66 rows
void UpgradeAuditPermissions();               // 13 audit permissions

struct DefaultLayoutStep {
    QString name;
    std::function<void()> run;
};
// The routines above in the order the database-upgrade command runs them (after the
// schema upgrade and the company grid fixes).
const std::vector<DefaultLayoutStep> &DefaultLayoutSteps();
// Runs every routine of DefaultLayoutSteps in order; stops at the first that raises.
void RunDefaultLayoutSteps();

} // namespace norix
