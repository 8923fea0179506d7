// Base rows of a new database: the administrator, the bill kinds, the module tree and the
// permission catalogue, the system parameters, the company row and the tips.
#include "core/schemaCoreSeed.h"
#include "core/BillKind.h"
#include "core/Password.h"
#include "core/uniData.h"
#include "core/uniUpgrade.h"
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace norix {

namespace {

QString U(const char *s) { return QString::fromUtf8(s); }

} // namespace

void SeedAdministrator()
{
    Data().Exec(QStringLiteral("insert into cq_user (FUserID, FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription)"
                               " values (1, '', 'admin', ?, 1, 1, ?)"),
                {MakePasswordHash(QString()), QStringLiteral("系统管理员")});
}

// ---------------------------------------------------------------------------------------
// Bill kinds (core/BillKind.h). FBillNoSQL returns the id of the kind's latest bill and
// ends inside its where clause, since the numbering appends its own condition on FBillNo.

void SeedBillKinds()
{
    for (const BillKind &k : BillKinds()) {
        const QString sql = QStringLiteral("select max(%1) from %2 where %3")
                                .arg(QLatin1String(k.idField), QLatin1String(k.table), QLatin1String(k.filter));
        Data().Exec(QStringLiteral("insert into cqStockBillType (FTypeID, FName, FCaptionName, FPrefix, FDescription,"
                                   " FBillNoSQL, FTableName, FInterIDFieldByName, FHide, FIndex)"
                                   " values (?, ?, ?, ?, '', ?, ?, ?, 0, ?)"),
                    {k.id, BillKindCaption(k), BillKindCaption(k), QLatin1String(k.prefix), sql, QLatin1String(k.table),
                     QLatin1String(k.idField), k.index});
    }
}

// ---------------------------------------------------------------------------------------
// Module tree and permission catalogue. A permission id is module x 100 + action.

namespace {

struct ModuleGroup {
    int id;
    const char *name;
    int index;
};

const ModuleGroup kGroups[] = {
    {10, "系统维护", 1}, {11, "销售管理", 2}, {13, "仓存管理", 3}, {16, "财务管理", 4}, {12, "采购管理", 5},
};

struct Module {
    int id;
    const char *name;
    const char *actions; // the action codes of its permissions, in id order
    int group = 0;       // its group when that is not the first two digits of its id
};

const char *const kBase = "10,11,12,13";
const char *const kReport = "10,13";

// The modules that are no bill kind's; a bill kind's module is its row of core/BillKind.h.
const Module kOtherModules[] = {
    {1000, "物料资料", kBase},
    {1003, "商户资料", kBase},
    {1005, "职员资料", kBase},
    {1008, "财务设置", kBase},
    {1009, "辅助设置", kBase},
    {1010, "公告管理", "10,11,12"},
    {1013, "文档管理", kBase},
    // The opening balances of receivables and payables belong to the system group.
    {1702, "应收应付余额初始化", kBase, 10},
    {1150, "客户销售汇总明细表", kReport},
    {1151, "产品销售汇总明细表", kReport},
    {1152, "客户-产品销售汇总表", kReport},
    {1153, "产品-客户销售汇总表", kReport},
    {1154, "客户销售ABC分析表", kReport},
    {1155, "产品销售ABC分析表", kReport},
    {1156, "销售订单统计分析表", kReport},
    {1157, "客户应收账款统计表", kReport},
    {1158, "销售利润统计分析表", kReport},
    {1160, "业务员提成统计报表", kReport},
    {1161, "业务员销售汇总明细表", kReport},
    {1162, "司机送货汇总明细表", kReport},
    {1250, "供应商供货统计表", kReport},
    {1251, "材料采购统计表", kReport},
    {1256, "供应商应付款统计", kReport},
    {1307, "存货查询", "10,20"},
    {1350, "物料收发存汇总表", kReport},
    {1351, "产品进仓统计报表", kReport},
    {1352, "产品出仓统计报表", kReport},
    {1353, "库存存货警戒报表", kReport},
    {1354, "材料进库统计报表", kReport},
    {1355, "材料出库统计报表", kReport},
    {1650, "帐户余额统计报表", kReport},
    {1651, "收入统计分析报表", kReport},
    {1652, "支出统计分析报表", kReport},
};

// A module as seeded: the other modules and every bill kind's, by group and id.
struct SeedModule {
    int id;
    QString name;
    QStringList actions;
    int group;
};

std::vector<SeedModule> modules()
{
    std::vector<SeedModule> out;
    for (const Module &m : kOtherModules)
        out.push_back({m.id, QString::fromUtf8(m.name), QString::fromLatin1(m.actions).split(QLatin1Char(',')),
                       m.group ? m.group : m.id / 100});
    for (const BillKind &k : BillKinds())
        out.push_back({k.module, QString::fromUtf8(k.moduleName), BillKindModuleActions(k), k.module / 100});
    std::sort(out.begin(), out.end(),
              [](const SeedModule &x, const SeedModule &y) { return std::pair(x.group, x.id) < std::pair(y.group, y.id); });
    return out;
}

QString ActionWord(int module, int action)
{
    switch (action) {
    case 10: return QStringLiteral("查看");
    case 11: return QStringLiteral("编辑");
    case 12: return QStringLiteral("删除");
    case 13: return QStringLiteral("打印(导出)");
    case 14: return QStringLiteral("反审");
    case 15: return QStringLiteral("作废");
    case 16: return QStringLiteral("签回");
    case 17: return QStringLiteral("金额面板");
    case 18: return QStringLiteral("查看他人单据");
    case 20:
        if (module == 1307)
            return QStringLiteral("查看成本");
        if (module == 1104)
            return QStringLiteral("允许更改业务员");
        return QStringLiteral("更改业务员");
    case 30: return QStringLiteral("审核");
    }
    return QString();
}

} // namespace

void SeedModulesAndPermissions()
{
    TfrmData &d = Data();
    for (const ModuleGroup &g : kGroups)
        d.Exec(QStringLiteral("insert into cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2)"
                              " values (?, 0, ?, ?, 0, 1)"),
               {g.id, U(g.name), g.index});
    int lastGroup = 0;
    int order = 0;
    for (const SeedModule &m : modules()) {
        const int group = m.group;
        order = group == lastGroup ? order + 1 : 1;
        lastGroup = group;
        d.Exec(QStringLiteral("insert into cq_Module (FModuleID, FParentID, FName, FIndex, FICON1, FICON2)"
                              " values (?, ?, ?, ?, 21, 22)"),
               {m.id, group, m.name, order});
        int index = 0;
        for (const QString &a : m.actions) {
            const int action = a.toInt();
            d.Exec(QStringLiteral("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex)"
                                  " values (?, ?, ?, '', ?)"),
                   {m.id * 100 + action, m.id, m.name + QLatin1Char('-') + ActionWord(m.id, action), ++index});
        }
    }
}

// ---------------------------------------------------------------------------------------
// System parameters. The rows the schema upgrade adds keep its ids (taken from its own
// table); the others are numbered 1..59 in the order of the settings record.

namespace {

struct Parameter {
    const char *name;
    const char *value;
    const char *field;
};

const Parameter kParameters[] = {
    {"COMPANYNAME", "", "COMPANYNAME"},
    {"inf文件的互联网路径", "", "UPDATEINF"},
    {"数量精度", "#0.00", "qtyround"},
    {"单价精度", "#0.00", "priceround"},
    {"金额精度", "#0.00", "jineround"},
    {"重量精度", "#0.00", "weighrround"},
    {"默认客户", "", "DefaultCS"},
    {"默认单据行数", "11", "DefRowCount"},
    {"显示大写", "1", "showdaxie"},
    {"销售单列取数来自", "1", "xsdqslzy"},
    {"采购单列值取数来自", "1", "cgdqslzy"},
    {"产品重复处理方式", "1", "cprepeathint"},
    // Any other value would let no bill be saved.
    {"名称型号规格", "1", "savepanduan"},
    {"打印时自动保存", "0", "printsave"},
    {"保存成功是否提示", "1", "savehint"},
    // "1" together with the cost write-back would store a first sale price as the cost.
    {"送货单自动填写个人成本", "0", "GRCBZERO"},
    {"条形码最短长度", "5", "tiaomaweishu"},
    {"启用条码功能", "0", "tiaomastart"},
    {"保存成功,自动开新单", "0", "AutoNewBill"},
    {"自动保存送货单成本价", "1", "AutoSaveCB"},
    {"自动保存采购入库单进货价", "1", "AutoSaveJH"},
    {"自动获取进货价", "1", "AutoGetJH"},
    {"自动填充单据单价", "1", "AutoFillPrice"},
    {"填充单据单价来源于", "出厂价", "PriceSource"},
    {"上次保存数据库的日期", "", "BackUpDate"},
    {"销售送货单是否自动生成出仓单", "1", "SSHAUTO"},
    {"销售退货单是否自动生成入仓单", "1", "STHAUTO"},
    {"销售送货生成出仓单含单价", "1", "SSHAUTOPRICE"},
    {"销售退货生成入仓单含单价", "1", "STHAUTOPRICE"},
    {"采购入库单是否自动生成入库单", "1", "CRKAUTO"},
    {"采购退货单是否自动生成出库单", "1", "CTHAUTO"},
    {"采购入库生成入仓单含单价", "1", "CRKAUTOPRICE"},
    {"采购退货生成出仓单含单价", "1", "CTHAUTOPRICE"},
    {"A级分类", "70", "ABC_A"},
    {"B级分类", "90", "ABC_B"},
    {"C级分类", "100", "ABC_C"},
    {"销售送货单价使用客户折扣率", "0", "PRICEZHEKOU"},
    {"销售和采购单据中的最近5次价格是否关联客户", "1", "SHOW5CUSPRICE"},
    // The login dialog is the one form with the function keyword while no function window is open.
    {"SHOWFUNCTION", "1", "SHOWFUNCTION"},
    {"自动填充的客户资料来源", "客户资料", "CSINFOSOURCE"},
    {"自动记录客户信息到客户资料库中", "1", "AUTOSAVECSINFO"},
    {"自动查单天数", "7", "AutoSearchDay"},
    {"显示主界面日程公告栏", "1", "SHOWMAINGG"},
    {"显示主界面图片", "1", "SHOWPHOTO"},
    {"退出时自动备份数据库", "", "AUTOBACKUP"},
    {"是否使用皮肤功能", "0", "USESKIN"},
    {"是否显示重量合计", "1", "SHOWWEIGHT"},
    {"单据编号方式", "6", "BILLNOSTYLE"},
    {"单据编号流水号位数", "3", "BILLNODECIMAL"},
    {"是否显示近5次售价", "1", "IFSHOW5PRICE"},
    {"使用指定打印模板打印送货单", "", "ONLYMODULE"},
    {"根据规格推导计算数量", "0", "GuigeToQty"},
    {"规格推导计算数量分隔符", "*", "GuigeToQtyFG"},
    {"规格推导计算数量后分母参数", "1", "GuigeToQtyFM"},
    {"显示主界面LOGO", "1", "SHOWMAINLOGO"},
    {"记忆送货单中的备注", "1", "REMSALEMEMO"},
    {"查单界面数据展示方式", "0", "BILLSHOWSTYLE"},
    {"单据上双击某个产品是否弹出存货信息", "1", "EJECTSTOCKINFO"},
    {"自动记录产品资料到产品库中", "1", "AUTOSAVEMODEL"},
};

void InsertParameter(int id, const QString &name, const QString &value, const QString &field)
{
    Data().Exec(QStringLiteral("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex)"
                               " values (?, ?, ?, ?, 0, ?)"),
                {id, name, value, field, id});
}

} // namespace

void SeedSystemParameters()
{
    int id = 0;
    for (const Parameter &p : kParameters)
        InsertParameter(++id, U(p.name), U(p.value), QLatin1String(p.field));
    for (const UpgradeParameter &p : UpgradeParameters())
        InsertParameter(p.fitemid, p.fname, p.fparameter, p.fbianliang);
}

// ---------------------------------------------------------------------------------------

void SeedCompanyRow()
{
    Data().Exec(QStringLiteral("insert into cqcompanyinfo (FItemID) values (1)"));
}

namespace {

const char *const kTips[] = {
    "在单据界面按F2新开单据，按F3保存单据。",
    "在单据界面按F7预览单据，按F8打印单据。",
    "启用条码功能后，在单据界面按F9可直接跳到条码输入框。",
    "在主界面按F4或F6可在已打开的功能窗口之间切换，按F12关闭当前窗口。",
    "在主界面按F5可显示或隐藏功能页面。",
    "查询单据和报表时，点击“快捷日期”可快速选择今日、昨天、今周、今月、今年等日期范围。",
    "查单界面可在系统设置中选择平铺方式或直列方式展示数据，平铺方式按单据汇总数量、重量和金额。",
    "在单据表格中按回车键可移到下一个单元格，录入更快捷。",
    "管理员在单据列表的标题行双击，可设置表格各列的显示名称、宽度和对齐方式。",
    "建议定期备份数据库，也可在系统设置中设置退出时自动备份到指定目录。",
    "报表底部会显示数量、重量和金额的合计，导出到Excel后可继续汇总分析。",
};

} // namespace

void SeedTips()
{
    int id = 0;
    for (const char *tip : kTips)
        Data().Exec(QStringLiteral("insert into cqfriendhint (finterid, fhint) values (?, ?)"), {++id, U(tip)});
}

} // namespace norix
