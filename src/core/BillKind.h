#pragma once
// The bill kinds: one table with every fact the program keeps about a kind. Its row in
// cqStockBillType, the two fields of the bill-kind record it fills, its grid layouts, its
// permission module, the views it prints from and its shipped default template are all
// read from here. Code names a kind by a constant of BillKindId, never by its bare number.
#include "core/uniType.h"
#include <QString>
#include <QStringList>
#include <vector>

namespace norix {

// The ids of the bill kinds: FTypeID of cqStockBillType, FGongnengID of the print templates.
namespace BillKindId {
constexpr int ProductIn = 1;         // 产品进仓单
constexpr int ProductOut = 2;        // 产品出仓单
constexpr int MaterialIn = 11;       // 材料进库单
constexpr int MaterialOut = 12;      // 材料出库单
constexpr int Order = 102;           // 销售订单
constexpr int SaleBill = 103;        // 销售(送货)单, the delivery note
constexpr int Receipt = 104;         // 销售回款单
constexpr int SaleReturn = 105;      // 销售退货单
constexpr int Purchase = 112;        // 采购进库单
constexpr int Payment = 113;         // 采购付款单
constexpr int PurchaseReturn = 114;  // 采购退货单
constexpr int Income = 150;          // 收入单
constexpr int Expense = 151;         // 支出单
constexpr int Statement = 1001;      // 销售对账单: no bills of its own; its templates print the statement
} // namespace BillKindId

// Where a bill of a kind prints from. A kind without a view (view null) prints the query
// its caller hands over; its bill amount is still summed where amountTable names a table.
struct BillKindViews {
    const char *view = nullptr;         // data option 0 (every option when the next two are null)
    const char *viewNoPrice = nullptr;  // option 1, line views only
    const char *viewNoAmount = nullptr; // option 2, line views only
    bool blankForm = false;             // option 3 prints the blank delivery-note form
    bool ordered = false;               // a line view: " order by 序号"
    const char *amountTable = nullptr;  // the bill amount is sum(ABS(FAmount)) of this table
    const char *amountKey = nullptr;    // over the rows whose column amountKey is the bill id
};

struct BillKind {
    int id;
    const char *caption;  // FName and FCaptionName (UTF-8)
    const char *prefix;   // FPrefix
    const char *table;    // FTableName: the table its bills are stored in
    const char *idField;  // FInterIDFieldByName: the bill id column of that table
    const char *filter;   // the condition that picks this kind's rows of the table ("ftype=1")
    int index;            // FIndex: its position in cqStockBillType, from 1
    // The fields of the bill-kind record (BillParas) it fills; null where it has none.
    QString TBillParas::*prefixField;
    QString TBillParas::*captionField;
    const char *lineLayout; // grid layout of the bill's lines; null for a one-record bill
    const char *listLayout; // grid layout of the list its bills are found in
    int module;             // permission module: a permission id is module x 100 + action
    BillKindViews print;
    // The shipped default template: its title where that is not the caption, its name
    // where that is not "标准" + title.
    const char *templateTitle;
    const char *templateName;
    // The registered form class that shows its bills (null: none of its own).
    const char *formClass = nullptr;
    // Its text in a kind box of the bill lists (null: the caption), and the name the delete
    // question gives its bills (null: the kind box's text).
    const char *listText = nullptr;
    const char *deleteName = nullptr;
    // Its permission module: the name (cq_Module) and the action codes of its permissions in
    // id order (null: the bill actions "10,11,12,13,14,15,30").
    const char *moduleName = nullptr;
    const char *moduleActions = nullptr;
};

// Every kind, in cqStockBillType order (FIndex 1, 2, ...).
const std::vector<BillKind> &BillKinds();
// The kind with this id; null for an id that is no bill kind.
const BillKind *FindBillKind(int id);

// The permission id of an action (uniFunctionPerm.h: 10 open, 11 edit ... 30 audit) on the
// kind's module; 0 (administrators only) for an id that is no bill kind.
int BillKindPermission(int id, int action);

QString BillKindCaption(const BillKind &k);
// The action codes of its permission module, in id order.
QStringList BillKindModuleActions(const BillKind &k);
QString BillKindListText(const BillKind &k);
// The head of the question that deletes one of its bills: "确实要删除" + name + "【".
QString BillKindDeleteHead(const BillKind &k);
// The grid layout of the list of its bills, one row per line or one row per bill.
QString BillKindListLayout(const BillKind &k, bool perBill);
// The title and the name of the kind's shipped default template.
QString DefaultTemplateTitle(const BillKind &k);
QString DefaultTemplateName(const BillKind &k);

} // namespace norix
