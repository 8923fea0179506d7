/*
 * Adds the rows a database lacks: columns of the bill list layouts and header texts in
 * picxGridsetting, and audit permission items in cq_ModulePermission. Field lists, some shared and
 * some joined with operator+, go to SeedListLayout, which numbers them by position; the zero-width
 * ranges refer to those numbers, so a list and its ranges must be changed together. Existing rows
 * are left as they are, which lets the steps run again without undoing changed captions or widths.
 * RunDefaultLayoutSteps walks the table of steps in order, and each step writes in its own
 * transaction.
 */
#include "admin/core/adminDefaultLayouts.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <initializer_list>
#include <utility>

namespace norix {

namespace {

// One column of a list layout; its place in the vector gives its position. Both texts point to
// UTF-8 literals, which SeedListLayout converts, so no ownership is involved.
struct Field {
    const char *field;
    const char *caption;
    int width = 0; // other than widthOf gives
};

// Width 0 for the positions in these closed ranges; the others as widthOf gives.
using Ranges = std::initializer_list<std::pair<int, int>>;

constexpr int kWidth = 64;

// A shown column's width: wide enough for its longest usual text at 1280 pixels and above
// (bill numbers of the shipped numbering styles such as "XS-20261231235959", dates with
// their time, amounts and their totals up to 99,999,999.99, partner names); 64 for the rest.
int widthOf(const QString &field)
{
    // The keys are in capitals because the lookup upper-cases the field: "Fdate" finds FDATE and
    // gets 90, while "fname" is not listed and gets 64. A key with small letters would never
    // match.
    static const QHash<QString, int> widths = {
        {QStringLiteral("FBILLNO"), 140},     {QStringLiteral("FDATE"), 90},
        {QStringLiteral("FZHIDANTIME"), 140}, {QStringLiteral("FDAYINTIME"), 140},
        {QStringLiteral("FAMOUNT"), 100},     {QStringLiteral("FPRICE"), 100},
        {QStringLiteral("FLIRUN"), 100},      {QStringLiteral("FZHEKOUAMOUNT"), 100},
        {QStringLiteral("FAMOUNTBEFORE"), 100}, {QStringLiteral("FCS"), 160},
    };
    return widths.value(field.toUpper(), kWidth);
}

// Both ends belong to a range and positions count from 1, so {9, 10} covers the ninth and tenth
// columns. Without ranges nothing is hidden.
bool InRanges(const std::vector<std::pair<int, int>> &hidden, int pos)
{
    for (const auto &r : hidden)
        if (pos >= r.first && pos <= r.second)
            return true;
    return false;
}

// Adds the missing rows of one list layout, position 1 first, each row by itself.
void SeedListLayout(const char *key, const std::vector<Field> &fields, Ranges zeroWidth)
{
    const QString layout = QString::fromUtf8(key);
    const std::vector<std::pair<int, int>> hidden(zeroWidth);
    DbTransaction t;
    int pos = 0;
    for (const Field &f : fields) {
        // Counted before the test for an existing row, so a skipped column still uses up its
        // number and the later ones get their positions in the full list.
        ++pos;
        const QString field = QString::fromUtf8(f.field);
        // A row is known by layout and field name. One that exists keeps its caption, width and
        // order, even where the list here says something else.
        QSqlQuery found = Data().Exec(QStringLiteral("select fitemid from picxGridsetting where FTableName=? and FFieldName=?"),
                                      {layout, field});
        if (found.next())
            continue;
        // Ends the read, so that no open result is left on the table while the insert writes to
        // it.
        found.finish();
        const QString caption = QString::fromUtf8(f.caption);
        // The width is chosen in this order: 0 inside a hidden range, then the field's own width,
        // then widthOf. In the purchase list fcs gets its own 210 instead of 160, and FInterID at
        // position 1 gets 0. The caption fills both fshowname and FStr1, the position both FColID
        // and findex.
        Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, FColID, findex)"
                                   " values (?, ?, ?, ?, ?, ?, ?)"),
                    {layout, field, caption, caption, InRanges(hidden, pos) ? 0 : f.width ? f.width : widthOf(field), pos, pos});
    }
    t.commit();
}

// Rows 1-58 of the delivery-note list, shared with the statement.
std::vector<Field> DeliveryHead()
{
    // Both callers depend on these positions: their range {33, 66} begins at fmemo2, their added
    // rows start at 59, and UpgradeGridSettingSaleStatement replaces indexes 1 and 13. A column
    // inserted here shifts all of that.
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "送货日期"},
        {"fcs", "客户名称"}, {"fname", "产品描述"}, {"fxinghao", "产品名称"}, {"fguige", "规格"},
        {"fqty", "送货数量"}, {"fprice", "单价"}, {"funit", "单位"}, {"famount", "金额"},
        {"fweight", "重量"}, {"flirun", "利润"}, {"FOrderQty", "订单数量"}, {"FOrderOutQty", "累计送货量"},
        {"FTDQty1", "推导性数量1"}, {"FTDQty2", "推导性数量2"}, {"FTDQty3", "推导性数量3"}, {"FTDQty4", "推导性数量4"},
        {"fdescription", "表格备注"}, {"faddress", "送货地址"}, {"fsiji", "送货司机"}, {"fchepai", "车牌号码"},
        {"forderno", "订单号码"}, {"fcontractno", "合同号码"}, {"finvoiceno", "发票号码"}, {"fzbbillno", "自编单号"},
        {"fzhidan", "制单人"}, {"fyewuyuan", "业务员"}, {"fmemo", "单据备注"}, {"fzhidantime", "制单时间"},
        {"fmemo2", "单据备注2"}, {"fmemo3", "单据备注3"}, {"fmemo4", "单据备注4"}, {"fmemo5", "单据备注5"},
        {"fmemo6", "单据备注6"}, {"fmemo7", "单据备注7"}, {"fmemo8", "单据备注8"}, {"fmemo9", "单据备注9"},
        {"fdescription2", "表格备注2"}, {"fdescription3", "表格备注3"}, {"fdescription4", "表格备注4"},
        {"fdescription5", "表格备注5"}, {"fdescription6", "表格备注6"}, {"fdescription7", "表格备注7"},
        {"fdescription8", "表格备注8"}, {"fdescription9", "表格备注9"},
        {"FLinkProperty1", "关联属性1"}, {"FLinkProperty2", "关联属性2"}, {"FLinkProperty3", "关联属性3"},
        {"FLinkProperty4", "关联属性4"}, {"FLinkProperty5", "关联属性5"},
        {"fcsbianma", "客户编码"}, {"fcsaddress", "客户地址"}, {"fcsphone", "客户电话"}, {"fcsfax", "客户传真"},
        {"fcslinker", "客户联系人"},
    };
}

// The 22 columns of the return list. UpgradeGridSettingSaleOrderQuery takes the first 20 as the
// head of the order list, so FJIANQTY must stay the twentieth.
std::vector<Field> ReturnList()
{
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"}, {"fcs", "客户名称"},
        {"fname", "产品描述"}, {"fxinghao", "产品名称"}, {"fguige", "规格"}, {"fcolor", "颜色"}, {"fpack", "包装"},
        {"fqty", "数量"}, {"fprice", "单价"}, {"funit", "单位"}, {"famount", "金额"}, {"fdescription", "表格备注"},
        {"fzhidan", "制单人"}, {"fyewuyuan", "业务员"}, {"fzbbillno", "自编单号"}, {"fmemo", "单据备注"},
        {"FJIANQTY", "件数"}, {"FBIANMA", "产品编码"}, {"FCSBIANMA", "客户编码"},
    };
}

// Eleven columns without the product fields. The second order layout continues from position 12.
std::vector<Field> ReturnList2()
{
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"}, {"fcs", "客户名称"},
        {"fqty", "数量"}, {"famount", "金额"}, {"fzhidan", "制单人"}, {"fyewuyuan", "业务员"},
        {"fzbbillno", "自编单号"}, {"fmemo", "单据备注"},
    };
}

// Shared by the four product and material lists, in and out, so a change here reaches all of them.
std::vector<Field> StockList()
{
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"}, {"fstock", "仓库"},
        {"fdepartment", "部门"}, {"fuse", "用途"}, {"fname", "产品描述"}, {"fxinghao", "产品名称"},
        {"fguige", "规格"}, {"fcolor", "颜色"}, {"fpack", "包装"}, {"fqty", "数量"}, {"fprice", "单价"},
        {"funit", "单位"}, {"famount", "金额"}, {"FBatchNo", "批号"}, {"FStockPlace", "仓位"},
        {"fdescription", "表格备注"}, {"fzhidan", "制单人"}, {"fjingshou", "经手人"}, {"fzbbillno", "自编单号"},
        {"fmemo", "单据备注"}, {"FBIANMA", "产品编码"}, {"FJIANQTY", "件数"},
    };
}
// Positions in StockList: the id, then colour and packing, then product code and piece count. The
// elements live as long as this namespace-scope object, which the by-value copies handed to
// SeedListLayout rely on.
const Ranges kStockListZero = {{1, 1}, {11, 12}, {24, 25}};

// Thirteen columns without product, price or unit fields; its callers hide the id alone.
std::vector<Field> StockList2()
{
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"}, {"fstock", "仓库"},
        {"fdepartment", "部门"}, {"fuse", "用途"}, {"fqty", "数量"}, {"famount", "金额"}, {"fzhidan", "制单人"},
        {"fjingshou", "经手人"}, {"fzbbillno", "自编单号"}, {"fmemo", "单据备注"},
    };
}

// Suppliers go by their full company names, longer than a customer's usual name.
constexpr int kSupplierWidth = 210;

// Shared by purchase receipts and purchase returns. The supplier column carries its own width
// because widthOf knows fcs by field name and cannot tell a supplier from a customer.
std::vector<Field> PurchaseList()
{
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"}, {"fcs", "供方名称", kSupplierWidth},
        {"fname", "材料名称"}, {"fxinghao", "型号"}, {"fguige", "规格"}, {"fqty", "数量"}, {"fprice", "单价"},
        {"funit", "单位"}, {"famount", "金额"}, {"fweight", "重量"}, {"fdescription", "表格备注"},
        {"finvoiceno", "发票号码"}, {"fzbbillno", "自编单号"}, {"fzhidan", "制单人"}, {"fyewuyuan", "业务员"},
        {"fmemo", "单据备注"}, {"FBIANMA", "产品编码"}, {"FJIANQTY", "件数"},
    };
}

// The shorter counterpart of PurchaseList. It repeats kSupplierWidth so that the supplier is
// equally wide in both layouts.
std::vector<Field> PurchaseList2()
{
    return {
        {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"}, {"fcs", "供方名称", kSupplierWidth},
        {"fqty", "数量"}, {"famount", "金额"}, {"fweight", "重量"}, {"finvoiceno", "发票号码"},
        {"fzbbillno", "自编单号"}, {"fzhidan", "制单人"}, {"fyewuyuan", "业务员"}, {"fmemo", "单据备注"},
    };
}

// Appends b after a, so the positions continue: 58 head rows and 8 more give 59 to 66 for the
// added ones. Taking a by value leaves a named list such as rows unchanged in the caller.
std::vector<Field> operator+(std::vector<Field> a, const std::vector<Field> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Seeds the 24 captions of the delivery note header. These rows are written without a field name,
// so the number in FColID is what identifies them.
void UpgradeDeliveryNoteHeaderTexts()
{
    // The place in this array is the row's number, from 1 for 送货单号 to 24 for 备注4. A new text
    // belongs at the end: one put in the middle would renumber the rest, and a database that
    // already holds those numbers would keep its old texts there.
    static const char *const texts[] = {
        "送货单号:", "客户名称:", "客户地址:", "联系电话:", "联系人:", "自编单号:", "订单号码:", "合同号码:",
        "发票号码:", "送货日期:", "出货仓库:", "单据备注:", "打印人员:", "客户传真:", "制单人员:", "付款方式:",
        "业务人员:", "送货司机:", "送货地址:", "车牌:", "备注1:", "备注2:", "备注3:", "备注4:",
    };
    const QString layout = QStringLiteral("送货单表头文字");
    DbTransaction t;
    int number = 0;
    for (const char *text : texts) {
        ++number;
        // Looked up by number, not by caption, so a caption that has been changed is still
        // recognised and not added a second time.
        QSqlQuery found = Data().Exec(QStringLiteral("select fitemid from picxGridsetting where FTableName=? and FColID=?"),
                                      {layout, number});
        if (found.next())
            continue;
        found.finish();
        const QString caption = QString::fromUtf8(text);
        Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, fshowname, FStr1, FColID, findex)"
                                   " values (?, ?, ?, ?, ?)"),
                    {layout, caption, caption, number, number});
    }
    t.commit();
}

// The eight added rows take positions 59 to 66. The hidden range runs from fmemo2 at 33 to the
// last row, which leaves fzhidantime at 32 as the last column shown.
void UpgradeGridSettingSaleDeliveryQuery()
{
    SeedListLayout("销售查单-送货单",
                   DeliveryHead() + std::vector<Field>{{"FJIANQTY", "件数"}, {"FBIANMA", "产品编码"}, {"FZhekou", "折扣"},
                                                       {"FZhekouAmount", "折扣额"}, {"FAmountBefore", "折前金额"},
                                                       {"fdayin", "打印人"}, {"fdayintime", "打印时间"}, {"FSTOCK", "仓库"}},
                   {{1, 1}, {33, 66}});
}

// Hidden are the id and everything from fmemo2 at 25 to FJIANQTY at 39, the last row. That takes
// in fzhidantime at 33, which the longer delivery layout shows.
void UpgradeGridSettingSaleDeliveryQuery2()
{
    SeedListLayout("销售查单-送货单2",
                   {
                       {"FInterID", "ID"}, {"fbillno", "单号"}, {"FBillStatus", "状态"}, {"Fdate", "日期"},
                       {"fcs", "客户名称"}, {"fqty", "送货数量"}, {"famount", "金额"}, {"fweight", "重量"},
                       {"FOrderQty", "订单数量"}, {"FOrderOutQty", "累计送货量"}, {"FTDQty1", "推导性数量1"},
                       {"FTDQty2", "推导性数量2"}, {"FTDQty3", "推导性数量3"}, {"FTDQty4", "推导性数量4"},
                       {"faddress", "送货地址"}, {"fsiji", "送货司机"}, {"fchepai", "车牌号码"}, {"forderno", "订单号码"},
                       {"fcontractno", "合同号码"}, {"finvoiceno", "发票号码"}, {"fzbbillno", "自编单号"},
                       {"fzhidan", "制单人"}, {"fyewuyuan", "业务员"}, {"fmemo", "单据备注"}, {"fmemo2", "单据备注2"},
                       {"fmemo3", "单据备注3"}, {"fmemo4", "单据备注4"}, {"fmemo5", "单据备注5"}, {"fmemo6", "单据备注6"},
                       {"fmemo7", "单据备注7"}, {"fmemo8", "单据备注8"}, {"fmemo9", "单据备注9"},
                       {"fzhidantime", "制单时间"},
                       // This layout says 编号 where the others say 编码.
                       {"fcsbianma", "客户编号"}, {"fcsaddress", "客户地址"}, {"fcsphone", "客户电话"},
                       {"fcsfax", "客户传真"}, {"fcslinker", "客户联系人"}, {"FJIANQTY", "件数"},
                   },
                   {{1, 1}, {25, 39}});
}

// The ranges cover the id, colour and packing at 9 and 10, and the piece count and two codes at 20
// to 22.
void UpgradeGridSettingSaleReturnQuery()
{
    SeedListLayout("销售查单-退货单", ReturnList(), {{1, 1}, {9, 10}, {20, 22}});
}

void UpgradeGridSettingSaleReturnQuery2() { SeedListLayout("销售查单-退货单2", ReturnList2(), {{1, 1}}); }

void UpgradeGridSettingSaleOrderQuery()
{
    std::vector<Field> rows = ReturnList();
    // Keeps the columns up to FJIANQTY and drops the product and customer codes; FBIANMA comes
    // back at 23, after the delivered and undelivered quantities. The seven added rows take 21 to
    // 27 and are hidden together with FJIANQTY at 20.
    rows.resize(20);
    SeedListLayout("销售查单-订单",
                   rows + std::vector<Field>{{"FOUTQTY", "已送货数量"}, {"FNOOUTQTY", "未送货数量"}, {"FBIANMA", "产品编码"},
                                             {"FDescription2", "表格备注2"}, {"FDescription3", "表格备注3"},
                                             {"FDescription4", "表格备注4"}, {"FDescription5", "表格备注5"}},
                   {{1, 1}, {9, 10}, {20, 27}});
}

// ReturnList2 ends at position 11, so {12, 14} hides exactly the three columns added here.
void UpgradeGridSettingSaleOrderQuery2()
{
    SeedListLayout("销售查单-订单2",
                   ReturnList2() + std::vector<Field>{{"FOUTQTY", "已送货数量"}, {"FNOOUTQTY", "未送货数量"},
                                                      {"FJIANQTY", "件数"}},
                   {{1, 1}, {12, 14}});
}

// The layout name is the key of the stored rows. With another name here, SeedListLayout would find
// none of the existing ones and add a full new set.
void UpgradeGridSettingProductOutQuery() { SeedListLayout("仓存查单-产品出仓单", StockList(), kStockListZero); }
void UpgradeGridSettingProductOutQuery2() { SeedListLayout("仓存查单-产品出仓单2", StockList2(), {{1, 1}}); }
void UpgradeGridSettingProductInQuery() { SeedListLayout("仓存查单-产品进仓单", StockList(), kStockListZero); }
void UpgradeGridSettingProductInQuery2() { SeedListLayout("仓存查单-产品进仓单2", StockList2(), {{1, 1}}); }
void UpgradeGridSettingMaterialOutQuery() { SeedListLayout("仓存查单-材料出库单", StockList(), kStockListZero); }
void UpgradeGridSettingMaterialOutQuery2() { SeedListLayout("仓存查单-材料出库单2", StockList2(), {{1, 1}}); }
void UpgradeGridSettingMaterialInQuery() { SeedListLayout("仓存查单-材料进库单", StockList(), kStockListZero); }
void UpgradeGridSettingMaterialInQuery2() { SeedListLayout("仓存查单-材料进库单2", StockList2(), {{1, 1}}); }

void UpgradeGridSettingPurchaseQuery() { SeedListLayout("采购查单-采购入库单", PurchaseList(), {{1, 1}, {20, 21}}); }
void UpgradeGridSettingPurchaseQuery2() { SeedListLayout("采购查单-采购入库单2", PurchaseList2(), {{1, 1}}); }
// Receipts and returns start from the same columns but have rows under their own names, so a width
// changed for one does not affect the other.
void UpgradeGridSettingPurchaseReturnQuery()
{
    SeedListLayout("采购查单-采购退货单", PurchaseList(), {{1, 1}, {20, 21}});
}
void UpgradeGridSettingPurchaseReturnQuery2() { SeedListLayout("采购查单-采购退货单2", PurchaseList2(), {{1, 1}}); }

void UpgradeGridSettingSaleStatement()
{
    std::vector<Field> rows = DeliveryHead();
    // The replacements change no row count, so all positions stay valid. Index 1 is position 2,
    // which gets another caption; index 13 is position 14, where the delivery list has flirun, so
    // the statement has no profit column.
    rows[1] = {"fbillno", "系统单号"};
    // The statement's computed column: "送货" on a delivery line, "退货" on a return line.
    rows[13] = {"fsalesyle", "送/退"};
    // The added rows run from ftype at 59 to fdayintime at 66, so the range {33, 66} again hides
    // everything from fmemo2 on.
    SeedListLayout("销售对账单",
                   rows + std::vector<Field>{{"ftype", "BILLTYPE"}, {"FJIANQTY", "件数"}, {"FBIANMA", "产品编码"},
                                             {"FZhekou", "折扣"}, {"FZhekouAmount", "折扣额"},
                                             {"FAmountBefore", "折前金额"}, {"fdayin", "打印人"},
                                             {"fdayintime", "打印时间"}},
                   {{1, 1}, {33, 66}});
}

void UpgradeAuditPermissions()
{
    // The audit permission of every bill kind whose module has one, by module.
    struct Audit {
        // Module number times 100 plus 30: module 1101 gives 110130, the id
        // GeneratePermissionItems builds for suffix 30.
        int id;
        int module;
        QString name;
        // The one-based place of "30" among the module's actions, written to FIndex.
        int index;
    };
    std::vector<Audit> rows;
    // Where the actions lack "30", indexOf gives -1 and the kind gets no row; found at place 0, it
    // gets index 1.
    for (const BillKind &k : BillKinds())
        if (const int at = BillKindModuleActions(k).indexOf(QStringLiteral("30")); at >= 0)
            rows.push_back({k.module * 100 + 30, k.module, QString::fromUtf8(k.moduleName) + QStringLiteral("-审核"), at + 1});
    // Only the order of the inserts depends on this sort. Kinds that share a module have the same
    // id, so once one of them is inserted the lookup below skips the others.
    std::sort(rows.begin(), rows.end(), [](const Audit &x, const Audit &y) { return x.module < y.module; });
    DbTransaction t;
    for (const Audit &a : rows) {
        // The id alone decides: an item already there keeps its name and order.
        QSqlQuery found = Data().Exec(QStringLiteral("select FPerssionID from cq_ModulePermission where FPerssionID=?"), {a.id});
        if (found.next())
            continue;
        found.finish();
        Data().Exec(QStringLiteral("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FIndex) values (?, ?, ?, ?)"),
                    {a.id, a.module, a.name, a.index});
    }
    t.commit();
}

const std::vector<DefaultLayoutStep> &DefaultLayoutSteps()
{
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid. Each name repeats the function beside it; a new step needs an entry here, or
    // RunDefaultLayoutSteps will not call it.
    static const std::vector<DefaultLayoutStep> steps = {
        {QStringLiteral("UpgradeDeliveryNoteHeaderTexts"), UpgradeDeliveryNoteHeaderTexts},
        {QStringLiteral("UpgradeGridSettingSaleDeliveryQuery"), UpgradeGridSettingSaleDeliveryQuery},
        {QStringLiteral("UpgradeGridSettingSaleDeliveryQuery2"), UpgradeGridSettingSaleDeliveryQuery2},
        {QStringLiteral("UpgradeGridSettingSaleReturnQuery"), UpgradeGridSettingSaleReturnQuery},
        {QStringLiteral("UpgradeGridSettingSaleReturnQuery2"), UpgradeGridSettingSaleReturnQuery2},
        {QStringLiteral("UpgradeGridSettingSaleOrderQuery"), UpgradeGridSettingSaleOrderQuery},
        {QStringLiteral("UpgradeGridSettingSaleOrderQuery2"), UpgradeGridSettingSaleOrderQuery2},
        {QStringLiteral("UpgradeGridSettingProductOutQuery"), UpgradeGridSettingProductOutQuery},
        {QStringLiteral("UpgradeGridSettingProductOutQuery2"), UpgradeGridSettingProductOutQuery2},
        {QStringLiteral("UpgradeGridSettingProductInQuery"), UpgradeGridSettingProductInQuery},
        {QStringLiteral("UpgradeGridSettingProductInQuery2"), UpgradeGridSettingProductInQuery2},
        {QStringLiteral("UpgradeGridSettingMaterialOutQuery"), UpgradeGridSettingMaterialOutQuery},
        {QStringLiteral("UpgradeGridSettingMaterialOutQuery2"), UpgradeGridSettingMaterialOutQuery2},
        {QStringLiteral("UpgradeGridSettingMaterialInQuery"), UpgradeGridSettingMaterialInQuery},
        {QStringLiteral("UpgradeGridSettingMaterialInQuery2"), UpgradeGridSettingMaterialInQuery2},
        {QStringLiteral("UpgradeGridSettingPurchaseQuery"), UpgradeGridSettingPurchaseQuery},
        {QStringLiteral("UpgradeGridSettingPurchaseQuery2"), UpgradeGridSettingPurchaseQuery2},
        {QStringLiteral("UpgradeGridSettingPurchaseReturnQuery"), UpgradeGridSettingPurchaseReturnQuery},
        {QStringLiteral("UpgradeGridSettingPurchaseReturnQuery2"), UpgradeGridSettingPurchaseReturnQuery2},
        {QStringLiteral("UpgradeGridSettingSaleStatement"), UpgradeGridSettingSaleStatement},
        {QStringLiteral("UpgradeAuditPermissions"), UpgradeAuditPermissions},
    };
    return steps;
}

// Nothing is caught here: an exception from a step ends the loop, with the earlier steps committed
// and the later ones not started. As the steps add just what is missing, a new run can complete
// the rest.
void RunDefaultLayoutSteps()
{
    for (const DefaultLayoutStep &s : DefaultLayoutSteps())
        s.run();
}

} // namespace norix
