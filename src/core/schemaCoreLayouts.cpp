// Grid layouts of a new database that ship with it: the line grids of the bills, the
// stock query, the master-data lists and the money-bill lists. The list layouts of the bill
// lists, the statement and the delivery-note header come from the administration seeds.
#include "core/schemaCoreSeed.h"
#include "core/uniData.h"
#include <QStringList>

namespace norix {

namespace {

// One column, or a numbered run of columns ("%1" in field and caption, from..to).
// Flags, separated by blanks:
//   F number with the number editor   C drop-down   B button editor   D date editor
//   N number without editor           w0 width 0    ro read-only      ns not saved
//   w<n> width n (other than the usual 70)
//   U a row as the schema upgrade adds it (width 0, every other column its default;
//     with F the number editor)
struct Col {
    const char *field;
    const char *caption;
    const char *flags;
    int from = 0;
    int to = 0;
};

constexpr int kWidth = 70;

// The width a flag "w<n>" gives (w0 hides the column), else the usual width.
int widthOf(const QStringList &flags)
{
    for (const QString &f : flags) {
        bool ok = false;
        const int w = f.startsWith(QLatin1Char('w')) ? f.mid(1).toInt(&ok) : 0;
        if (ok)
            return w;
    }
    return kWidth;
}

void InsertDesignedRow(const QString &layout, int pos, const QString &field, const QString &caption,
                       const QStringList &flags)
{
    const bool number = flags.contains(QLatin1String("F")) || flags.contains(QLatin1String("N"));
    QString editor = QStringLiteral(""); // an empty editor is stored as '', never NULL
    if (flags.contains(QLatin1String("F")))
        editor = QStringLiteral("edFloat");
    else if (flags.contains(QLatin1String("C")))
        editor = QStringLiteral("edComboEdit");
    else if (flags.contains(QLatin1String("B")))
        editor = QStringLiteral("edEditBtn");
    else if (flags.contains(QLatin1String("D")))
        editor = QStringLiteral("edDateEdit");
    if (flags.contains(QLatin1String("U"))) {
        InsertPlainGridRow(layout, field, caption, pos, editor);
        return;
    }
    Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, findex,"
                               " FCOLID, falign, FIsSave, FReadOnly, FEDITORTYPE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {layout, field, caption, caption, widthOf(flags), pos, pos,
                 number ? 1 : -1, flags.contains(QLatin1String("ns")) ? 1 : 0,
                 flags.contains(QLatin1String("ro")) ? 0 : -1, editor});
}

template <size_t N>
void InsertLayout(const char *layout, const Col (&cols)[N])
{
    const QString key = QString::fromUtf8(layout);
    int pos = 0;
    for (const Col &c : cols) {
        const QStringList flags = QString::fromLatin1(c.flags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString field = QString::fromUtf8(c.field);
        const QString caption = QString::fromUtf8(c.caption);
        if (c.from == 0) {
            InsertDesignedRow(key, ++pos, field, caption, flags);
            continue;
        }
        for (int i = c.from; i <= c.to; ++i)
            InsertDesignedRow(key, ++pos, field.arg(i), caption.arg(i), flags);
    }
}

// Delivery note and sales return lines: every field the line computation uses.
const Col kSaleBill[] = {
    {"FInterID", "ID", "N w0 ro ns"},
    {"FEntryID", "行号", "N w0 ro ns"},
    {"FBianma", "产品编码", "B"},
    {"FName", "产品描述", "C"},
    {"FXinghao", "产品名称", "C"},
    {"FGuige", "规格", "C"},
    {"FColor", "颜色", "C"},
    {"FPack", "包装", "C"},
    {"FQty", "数量", "F"},
    {"FUnit", "单位", "C"},
    {"FPrice", "单价", "F"},
    {"FZhekou", "折扣", "F"},
    {"FAmount", "金额", "F ro w100"},
    {"FWeight", "重量", "F"},
    {"FBatchNo", "批号", ""},
    {"FDescription", "表格备注", ""},
    {"FQty2", "数量2", "F w0"},
    {"FUnit2", "单位2", "C w0"},
    {"FPrice2", "单价2", "F w0"},
    {"FAmountBefore", "折前金额", "F ro w0"},
    {"FZhekouAmount", "折扣额", "F w0"},
    {"FGRCB", "成本价", "F w0"},
    {"FShuilv", "税率", "F w0"},
    {"FFenduan", "分段", "w0"},
    {"FCompany", "进货厂家", "C w0"},
    {"FTDQty%1", "推导性数量%1", "F w0", 1, 4},
    {"FDescription%1", "表格备注%1", "w0", 2, 9},
    {"FGuige%1", "规格数值%1", "ro w0", 1, 5},
    {"FQuoteInterID", "订单ID", "N ro w0"},
    {"FQuoteEntryID", "订单行号", "N ro w0"},
    {"FLinkProperty%1", "关联属性%1", "U", 1, 5},
    {"FCQty%1", "分段数量%1", "F w0", 1, 10},
    {"FJIANQTY", "件数", "U F"},
};

const Col kOrderBill[] = {
    {"FInterID", "ID", "N w0 ro ns"},
    {"FEntryID", "行号", "N w0 ro ns"},
    {"FBianma", "产品编码", "B"},
    {"FName", "产品描述", "C"},
    {"FXinghao", "产品名称", "C"},
    {"FGuige", "规格", "C"},
    {"FColor", "颜色", "C"},
    {"FPack", "包装", "C"},
    {"FQty", "数量", "F"},
    {"FUnit", "单位", "C"},
    {"FPrice", "单价", "F"},
    {"FAmount", "金额", "F ro w100"},
    {"FWeight", "重量", "F"},
    {"FJHDate", "交货日期", "D w90"},
    {"FFenduan", "分段", ""},
    {"FBatchNo", "批号", "w0"},
    {"FCompany", "进货厂家", "C w0"},
    {"FDescription", "表格备注", ""},
    {"FGRCB", "成本价", "F w0"},
    {"FCQty%1", "分段数量%1", "F w0", 1, 10},
    {"FGuige%1", "规格数值%1", "ro w0", 1, 5},
    {"FQuoteInterID", "来源单ID", "N ro w0"},
    {"FQuoteEntryID", "来源行号", "N ro w0"},
    {"FLinkProperty%1", "关联属性%1", "U", 1, 5},
    {"FDescription%1", "表格备注%1", "U", 2, 5},
    {"FJIANQTY", "件数", "U F"},
};

// Finished-goods stock bills (positions 1-39 are shared with the material stock bills).
#define STOCK_BILL_COLUMNS                                                                                           \
    {"FInterID", "ID", "N w0 ro ns"}, {"FEntryID", "行号", "N w0 ro ns"}, {"FType", "类型", "N w0 ro ns"},           \
        {"FBianma", "产品编码", "B"}, {"FName", "产品描述", "C"}, {"FXinghao", "产品名称", "C"},                     \
        {"FGuige", "规格", "C"}, {"FColor", "颜色", "C"}, {"FPack", "包装", "C"}, {"FQty", "数量", "F"},             \
        {"FUnit", "单位", "C"}, {"FPrice", "单价", "F"}, {"FAmount", "金额", "F w100"}, {"FWeight", "重量", "F"},         \
        {"FBatchNo", "批号", ""}, {"FStockPlace", "仓位", "C"}, {"FDescription", "表格备注", ""},                    \
        {"FSaleInterID", "送货单ID", "N ro w0"}, {"FSaleEntryID", "送货单行号", "N ro w0"},                          \
        {"FCQty%1", "分段数量%1", "F w0", 1, 10}, {"FGuige%1", "规格数值%1", "ro w0", 1, 2},
const Col kStockBill[] = {
    STOCK_BILL_COLUMNS
    {"FLinkProperty%1", "关联属性%1", "U", 1, 5},
    {"FGuige%1", "规格数值%1", "ro w0", 3, 5},
    {"FDescription%1", "表格备注%1", "U", 2, 5},
    {"FJIANQTY", "件数", "U"},
};

const Col kStockBillMaterial[] = {
    STOCK_BILL_COLUMNS
    {"FLinkProperty%1", "关联属性%1", "w0", 1, 5},
    {"FGuige%1", "规格数值%1", "ro w0", 3, 5},
    {"FJIANQTY", "件数", "U"},
};
#undef STOCK_BILL_COLUMNS

const Col kPurchaseBill[] = {
    {"FInterID", "ID", "N w0 ro ns"},
    {"FEntryID", "行号", "N w0 ro ns"},
    {"FType", "类型", "N w0 ro ns"},
    {"FBianma", "产品编码", "B"},
    {"FName", "材料名称", "C"},
    {"FXinghao", "型号", "C"},
    {"FGuige", "规格", "C"},
    {"FColor", "颜色", "C"},
    {"FPack", "包装", "C"},
    {"FQty", "数量", "F"},
    {"FUnit", "单位", "C"},
    {"FPrice", "单价", "F"},
    {"FAmount", "金额", "F w100"},
    {"FWeight", "重量", "F"},
    {"FBatchNo", "批号", ""},
    {"FDescription", "表格备注", ""},
    {"FCQty%1", "分段数量%1", "F w0", 1, 10},
    {"FGuige%1", "规格数值%1", "ro w0", 1, 5},
    {"FLinkProperty%1", "关联属性%1", "w0", 1, 5},
    // Written only by the generated stock bill.
    {"FOutQty", "已出库数量", "N w0 ro ns"},
    {"FJIANQTY", "件数", "U"},
};

// Stock query display (no query behind it; the window addresses these field names).
const Col kQueryStock[] = {
    {"FNAME", "产品描述", "w180"},
    {"FXINGHAO", "产品名称", ""},
    {"FGUIGE", "规格", ""},
    {"FCOLOR", "颜色", ""},
    {"FPACK", "包装", ""},
    {"FQTY", "库存数量", "N"},
    {"FUNIT", "单位", ""},
    {"FBATCHNO", "批号", ""},
    {"FSTOCK", "仓库", ""},
    {"STOCKPLACE", "仓位", ""},
    {"FPRICE", "存货单价", "N"},
    {"FAMOUNT", "存货金额", "N w100"},
    {"FCQTY%1", "分段数量%1", "N w0", 1, 10},
};

// The product list: a select list, so every field is a column of cqproduct; FModelID first.
const Col kProduct[] = {
    {"FModelID", "ID", "N w0"},
    {"FBianma", "物料编码", ""},
    {"ftiaoma", "条码", "w110"},
    {"FName", "物料名称", ""},
    {"FXinghao", "物料型号", ""},
    {"FGuige", "规格", ""},
    {"FUnit", "单位", ""},
    {"FUnit2", "单位2", ""},
    {"FWeight", "单重", "N"},
    {"FJIANQTY", "件数", "N"},
    {"FFactoryPrice", "出厂价", "N"},
    {"FSalePrice%1", "销售价%1", "N", 1, 5},
    {"FCBPrice", "销售成本价", "N"},
    {"FProcurePrice", "采购进货价", "N"},
    {"FStockPrice", "存货价格", "N"},
    {"FMinStock", "最小库存", "N"},
    {"FMaxStock", "最大库存", "N"},
    {"FTCL", "提成率", "N"},
    {"FLinkProperty%1", "关联属性%1", "w0", 1, 5},
    {"FMemo%1", "备注%1", "w0", 1, 20},
};

// Customers and suppliers: the key first, the name in column 3.
const Col kPartner[] = {
    {"FItemID", "ID", "N w0"},
    {"FBianma", "商户编号", ""},
    {"FName", "商户名称", "w200"},
    {"FTYPE", "商户类型", ""},
    {"FYEWUYUAN", "业务员", ""},
    {"flinker", "联系人", ""},
    {"fphone", "电话", "w110"},
    {"ffax", "传真", ""},
    {"faddress", "地址", ""},
    {"FZHEKOU", "商户折扣率", "N"},
    {"flinkerphone", "联系电话", "w110"},
    {"fgroup", "分组", ""},
    {"fpostcode", "邮编", "w0"},
    {"fcountry", "国家", "w0"},
    {"fprovince", "省份", "w0"},
    {"fcity", "城市", "w0"},
    {"ffaren", "法人", "w0"},
    {"femployees", "员工人数", "w0"},
    {"fkaihuhang", "开户行", "w0"},
    {"fregamount", "注册资本", "w0"},
    {"fannualsale", "年营业额", "w0"},
    {"fyingyezhizhao", "营业执照", "w0"},
    {"fhangye", "行业", "w0"},
    {"fzhanghao", "帐号", "w0"},
    {"fiso", "ISO编号", "w0"},
    {"fshuihao", "税号", "w0"},
    {"ffirstdate", "初次交易日期", "w0"},
    {"fhttp", "网址", "w0"},
    {"femail", "邮件", "w0"},
    {"fmemo", "注释", "w0"},
    {"fadddate", "建档日期", "w0"},
};

// Contacts: the key first, the name in column 3 (never the photo or the tree columns).
const Col kContact[] = {
    {"FItemID", "ID", "N w0"},
    {"fgroup", "分组", ""},
    {"FName", "姓名", ""},
    {"fsex", "性别", ""},
    {"fmobile", "手机", ""},
    {"fofficephone", "办公电话", ""},
    {"fcompany", "公司", ""},
    {"fdepartment", "部门", ""},
    {"fduty", "职位", ""},
    {"femail", "邮件", ""},
    {"fqq", "ＱＱ", ""},
    {"fnickname", "昵称", "w0"},
    {"fchenghu", "称呼", "w0"},
    {"fprovince", "省份", "w0"},
    {"fxiaolingtong", "小灵通", "w0"},
    {"fcity", "城市", "w0"},
    {"ffamilyphone", "住宅电话", "w0"},
    {"faddress", "住址", "w0"},
    {"fpostcode", "邮编", "w0"},
    {"fblog", "博客", "w0"},
    {"fperhttp", "个人网址", "w0"},
    {"fofficefax", "办公传真", "w0"},
    {"fcompanyaddress", "公司地址", "w0"},
    {"fhttp", "公司网址", "w0"},
    {"fpeiou", "配偶", "w0"},
    {"fchengyuan", "成员", "w0"},
    {"fbirthday", "生日", "w0"},
    {"fmemory", "纪念日", "w0"},
    {"ffirstdate", "初次相识日", "w0"},
    {"fmsn", "MSN", "w0"},
    {"faihao", "爱好", "w0"},
    {"ftechang", "特长", "w0"},
    {"fmemo", "注释", "w0"},
    {"fadddate", "建档日期", "w0"},
};

// Receipt list: the bill id in column 1, the amount in column 9.
const Col kReceiptList[] = {
    {"FInterID", "ID", "N w0"},
    {"fbillno", "系统单号", "w140"},
    {"FBillStatus", "状态", ""},
    {"fdate", "收款日期", "w90"},
    {"fcs", "客户名称", "w160"},
    {"fstyle", "收款方式", ""},
    {"faccount", "银行账号", "w150"},
    {"foutstockno", "送库单号", "w140"},
    {"famount", "收款金额", "N w100"},
    {"FInvoiceNo", "发票号", ""},
    {"fcontractno", "合同号", ""},
    {"fzbbillno", "自编单号", ""},
    {"fyewuyuan", "业务员", ""},
    {"fjingshou", "经手人", ""},
    {"fzhidan", "制单人", ""},
    {"fmemo", "备注", "w160"},
    {"fcsbianma", "客户编码", "w0"},
};

// Payment list: the bill id in column 1, the amount in column 8.
const Col kPaymentList[] = {
    {"FInterID", "ID", "N w0"},
    {"fbillno", "系统单号", "w140"},
    {"FBillStatus", "状态", ""},
    {"fdate", "付款日期", "w90"},
    {"fcs", "供方名称", "w160"},
    {"fstyle", "付款方式", ""},
    {"faccount", "银行账号", "w150"},
    {"famount", "付款金额", "N w100"},
    {"finstockno", "进库单号", "w140"},
    {"FInvoiceNo", "发票号", ""},
    {"fzbbillno", "自编单号", ""},
    {"fyewuyuan", "业务员", ""},
    {"fjingshou", "经手人", ""},
    {"fzhidan", "制单人", ""},
    {"fmemo", "备注", "w160"},
    {"fcsbianma", "供方编码", "w0"},
};

// Income and expense list: the bill id in column 1, the amount in column 6.
const Col kFinanceList[] = {
    {"FItemID", "ID", "N w0"},
    {"fbillno", "单号", "w140"},
    {"FBillStatus", "状态", ""},
    {"fdate", "制单日期", "w90"},
    {"fstyle", "项目", "w110"},
    {"famount", "金额", "N w100"},
    {"faccount", "银行账号", "w150"},
    {"fjingshou", "经手人", ""},
    {"fzhidan", "制单人", ""},
    {"fzbbillno", "自编单号", ""},
    {"fmemo", "备注", "w180"},
};

} // namespace

void InsertPlainGridRow(const QString &layout, const QString &field, const QString &caption, int number,
                        const QString &editor)
{
    if (editor.isEmpty())
        Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, FCOLID, findex)"
                                   " values (?, ?, ?, ?, 0, ?, ?)"),
                    {layout, field, caption, caption, number, number});
    else
        Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, FCOLID, findex,"
                                   " FEDITORTYPE) values (?, ?, ?, ?, 0, ?, ?, ?)"),
                    {layout, field, caption, caption, number, number, editor});
}

void SeedDesignedGridLayouts()
{
    InsertLayout("cqsalebill", kSaleBill);
    InsertLayout("cqorderbill", kOrderBill);
    InsertLayout("cqstockbill", kStockBill);
    InsertLayout("cqstockbillYCL", kStockBillMaterial);
    InsertLayout("cqcgbill", kPurchaseBill);
    InsertLayout("QUERYSTOCK", kQueryStock);
    InsertLayout("cqproduct", kProduct);
    InsertLayout("picuslink", kPartner);
    InsertLayout("piperlink", kContact);
    InsertLayout("cqsaleshoukuan", kReceiptList);
    InsertLayout("cqcgfukuan", kPaymentList);
    InsertLayout("piperfinance", kFinanceList);
}

} // namespace norix
