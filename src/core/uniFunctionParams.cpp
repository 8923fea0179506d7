/*
 * Fills the shared settings objects SysParas and BillParas from the database. One table pairs each
 * parameter name with the text member of TSysParas that holds it, and the loader turns that table
 * into a lookup and copies matching rows through the member pointers. LoadSystemParameters is the
 * full load: it runs LoadBillTypes first, then makes the working folders, reads the parameters,
 * fills in defaults and picks the default standard and unit. The queries go through Data(), so the
 * database has to be usable before either loader is called.
 */
#include "core/uniFunctionParams.h"
#include "platform/ProgramFolder.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionPictures.h"
#include "core/uniFunctionQuery.h"
#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace norix {

// Each name has to equal the fname text in pisysparameter character for character, because the
// loader finds the member by this text. For a new text setting to be loaded, it needs a member in
// TSysParas and a line here.
const QList<TSysParaName> &SystemParameterNames()
{
    // Built once on the first call and kept until the program ends, so callers may hold the
    // returned reference.
    static const QList<TSysParaName> names = {
    {QStringLiteral("数量精度"), &TSysParas::qtyround},
    {QStringLiteral("单价精度"), &TSysParas::priceround},
    {QStringLiteral("金额精度"), &TSysParas::jineround},
    {QStringLiteral("重量精度"), &TSysParas::weighrround},
    {QStringLiteral("COMPANYNAME"), &TSysParas::COMPANYNAME},
    {QStringLiteral("默认客户"), &TSysParas::DefaultCS},
    {QStringLiteral("显示大写"), &TSysParas::showdaxie},
    {QStringLiteral("默认单据行数"), &TSysParas::DefRowCount},
    {QStringLiteral("销售单列取数来自"), &TSysParas::xsdqslzy},
    {QStringLiteral("产品重复处理方式"), &TSysParas::cprepeathint},
    {QStringLiteral("名称型号规格"), &TSysParas::savepanduan},
    {QStringLiteral("打印时自动保存"), &TSysParas::printsave},
    {QStringLiteral("保存成功是否提示"), &TSysParas::savehint},
    {QStringLiteral("送货单自动填写个人成本"), &TSysParas::GRCBZERO},
    {QStringLiteral("启用条码功能"), &TSysParas::tiaomastart},
    {QStringLiteral("条形码最短长度"), &TSysParas::tiaomaweishu},
    {QStringLiteral("保存成功,自动开新单"), &TSysParas::AutoNewBill},
    {QStringLiteral("自动保存送货单成本价"), &TSysParas::AutoSaveCB},
    {QStringLiteral("自动填充单据单价"), &TSysParas::AutoFillPrice},
    {QStringLiteral("填充单据单价来源于"), &TSysParas::PriceSource},
    {QStringLiteral("上次保存数据库的日期"), &TSysParas::BackUpDate},
    {QStringLiteral("销售送货单是否自动生成出仓单"), &TSysParas::SSHAUTO},
    {QStringLiteral("销售退货单是否自动生成入仓单"), &TSysParas::STHAUTO},
    {QStringLiteral("销售送货生成出仓单含单价"), &TSysParas::SSHAUTOPRICE},
    {QStringLiteral("销售退货生成入仓单含单价"), &TSysParas::STHAUTOPRICE},
    {QStringLiteral("销售送货单价使用客户折扣率"), &TSysParas::PRICEZHEKOU},
    {QStringLiteral("销售和采购单据中的最近5次价格是否关联客户"), &TSysParas::SHOW5CUSPRICE},
    {QStringLiteral("自动填充的客户资料来源"), &TSysParas::CSINFOSOURCE},
    {QStringLiteral("自动记录客户信息到客户资料库中"), &TSysParas::AUTOSAVECSINFO},
    {QStringLiteral("单据上双击某个产品是否弹出存货信息"), &TSysParas::EJECTSTOCKINFO},
    {QStringLiteral("A级分类"), &TSysParas::ABC_A},
    {QStringLiteral("B级分类"), &TSysParas::ABC_B},
    {QStringLiteral("C级分类"), &TSysParas::ABC_C},
    {QStringLiteral("SHOWFUNCTION"), &TSysParas::SHOWFUNCTION},
    {QStringLiteral("自动查单天数"), &TSysParas::AutoSearchDay},
    {QStringLiteral("显示主界面图片"), &TSysParas::SHOWPHOTO},
    {QStringLiteral("显示主界面日程公告栏"), &TSysParas::SHOWMAINGG},
    {QStringLiteral("退出时自动备份数据库"), &TSysParas::AUTOBACKUP},
    {QStringLiteral("是否使用皮肤功能"), &TSysParas::USESKIN},
    {QStringLiteral("是否显示重量合计"), &TSysParas::SHOWWEIGHT},
    {QStringLiteral("单据编号方式"), &TSysParas::BILLNOSTYLE},
    {QStringLiteral("单据编号流水号位数"), &TSysParas::BILLNODECIMAL},
    {QStringLiteral("是否显示近5次售价"), &TSysParas::IFSHOW5PRICE},
    {QStringLiteral("使用指定打印模板打印送货单"), &TSysParas::ONLYMODULE},
    {QStringLiteral("根据规格推导计算数量"), &TSysParas::GuigeToQty},
    {QStringLiteral("规格推导计算数量分隔符"), &TSysParas::GuigeToQtyFG},
    {QStringLiteral("规格推导计算数量后分母参数"), &TSysParas::GuigeToQtyFM},
    {QStringLiteral("显示主界面LOGO"), &TSysParas::SHOWMAINLOGO},
    {QStringLiteral("记忆送货单中的备注"), &TSysParas::REMSALEMEMO},
    {QStringLiteral("查单界面数据展示方式"), &TSysParas::BILLSHOWSTYLE},
    {QStringLiteral("inf文件的互联网路径"), &TSysParas::UPDATEINF},
    {QStringLiteral("自动记录产品资料到产品库中"), &TSysParas::AUTOSAVEMODEL},
    {QStringLiteral("自动保存采购入库单进货价"), &TSysParas::AutoSaveJH},
    {QStringLiteral("自动获取进货价"), &TSysParas::AutoGetJH},
    {QStringLiteral("采购单列值取数来自"), &TSysParas::cgdqslzy},
    {QStringLiteral("采购入库单是否自动生成入库单"), &TSysParas::CRKAUTO},
    {QStringLiteral("采购退货单是否自动生成出库单"), &TSysParas::CTHAUTO},
    {QStringLiteral("采购入库生成入仓单含单价"), &TSysParas::CRKAUTOPRICE},
    {QStringLiteral("采购退货生成出仓单含单价"), &TSysParas::CTHAUTOPRICE},
    {QStringLiteral("存货价格来源于"), &TSysParas::STOCKPRICEFROM},
    {QStringLiteral("送货单保存成功后自动提示收款"), &TSysParas::AUTOHINTSKOUKUAN},
    {QStringLiteral("推导性数量的算法"), &TSysParas::TUIDAOSUANFA},
    {QStringLiteral("订单号码引用时来源于"), &TSysParas::GENERALORDERNO},
    {QStringLiteral("起始单号"), &TSysParas::BEGINBILLNO},
    {QStringLiteral("默认打印机"), &TSysParas::PRINTERNAME},
    {QStringLiteral("默认税率"), &TSysParas::DEFAULTSHUILV},
    {QStringLiteral("条码自动输入数量"), &TSysParas::TIAOMAINPUTQTY},
    {QStringLiteral("自动记忆单据备注1"), &TSysParas::AUTOSAVEMEMO1},
    {QStringLiteral("自动记忆单据备注2"), &TSysParas::AUTOSAVEMEMO2},
    {QStringLiteral("自动记忆单据备注3"), &TSysParas::AUTOSAVEMEMO3},
    {QStringLiteral("自动记忆单据备注4"), &TSysParas::AUTOSAVEMEMO4},
    {QStringLiteral("开单时成本价格来源于"), &TSysParas::CBPRICEFROM},
    {QStringLiteral("自动记忆物流信息"), &TSysParas::AUTOSAVEWULIU},
    };
    return names;
}

namespace {

// Looks the column up by name, so the "select *" queries don't depend on column order. Qt gives an
// invalid variant for a column that the result lacks.
QString fieldText(const QSqlQuery &q, const char *field)
{
    return VariantToText(q.value(QString::fromLatin1(field)));
}

} // namespace

// Overwrites prefix and caption only for the bill types found in the table; every other kind keeps
// what BillParas already held.
void LoadBillTypes()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select * from cqStockBillType"));
    while (q.next()) {
        bool ok = false;
        const int id = fieldText(q, "FTypeID").trimmed().toInt(&ok);
        // An empty or non-integer id, such as "1.0", skips just this row and the load goes on.
        if (!ok)
            continue;
        const BillKind *k = FindBillKind(id);
        // Only prefixField is tested, yet captionField is followed too: a bill kind that sets one
        // must set both.
        if (!k || !k->prefixField)
            continue;
        BillParas.*(k->prefixField) = fieldText(q, "FPrefix");
        BillParas.*(k->captionField) = fieldText(q, "FCaptionName");
    }
}

// May run again to refresh the values. A parameter whose row is absent or hidden then keeps its
// previous value, whereas the standard and the unit are reset when no default is found.
void LoadSystemParameters()
{
    LoadBillTypes();

    // Working folders; a folder that cannot be made is left to the routine that uses it.
    for (const char *sub : {"template", "gif", "tmp", "plugins"})
        QDir().mkdir(ProgramFolder() + QString::fromLatin1(sub));

    // Names are matched case-sensitively here (the column itself compares without case).
    static const QHash<QString, QString TSysParas::*> byName = [] {
        // The lookup is built on the first call only. Should a name be listed twice, insert lets
        // the later entry replace the earlier one.
        QHash<QString, QString TSysParas::*> h;
        for (const TSysParaName &p : SystemParameterNames())
            h.insert(p.name, p.field);
        return h;
    }();
    // Rows with a null fhide are left out as well, since null=0 is not true in SQL. If two rows
    // share a name, the one with the higher findex is read last and wins.
    QSqlQuery q = Data().Exec(QStringLiteral("select * from pisysparameter where fhide=0 order by findex asc"));
    while (q.next()) {
        // A row "数量精度" with the value " 2 " sets qtyround to "2"; a row "companyname" matches
        // nothing and is passed over, because the table has "COMPANYNAME".
        const auto it = byName.constFind(fieldText(q, "fname"));
        if (it != byName.constEnd())
            SysParas.*(it.value()) = fieldText(q, "fparameter").trimmed();
    }

    // These defaults come after the loop so that they also catch a row that exists but holds only
    // blanks.
    if (SysParas.UPDATEINF.trimmed().isEmpty())
        SysParas.UPDATEINF = kDefaultUpdateInf;
    if (SysParas.BEGINBILLNO.trimmed().isEmpty())
        SysParas.BEGINBILLNO = QStringLiteral("0");

    // Without an "order by", the database decides which row comes first if several are marked as
    // default.
    QSqlQuery standard = Data().Exec(QStringLiteral("select * from cqstandard where fhide=0 and FDefault=1"));
    if (standard.next()) {
        SysParas.StandardID = fieldText(standard, "FItemID");
        SysParas.StandardName = fieldText(standard, "FName");
    } else {
        // Clearing both keeps the id and name of an earlier load from surviving once no default
        // standard is left.
        SysParas.StandardID.clear();
        SysParas.StandardName.clear();
    }

    // Set in code: this member is not in the name table, so no parameter row can change it.
    SysParas.IN_VERSION = QStringLiteral("1.7");

    QSqlQuery unit = Data().Exec(QStringLiteral("select * from cqunit where FDefault=1"));
    SysParas.DefaultUnit = unit.next() ? fieldText(unit, "FName") : QString();

    ExtractCompanyLogo();
}

} // namespace norix
