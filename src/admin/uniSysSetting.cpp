/*
 * Builds a tabbed settings dialog from a table. build() walks kSpecs and makes one Row of controls
 * per entry, FormShow fills them from SysParas through FieldValue, and ShownValue turns them back
 * into text when btnsaveClick collects the values. The stored name in fname ties these steps
 * together. btnsaveClick checks a set of entries first and saves when the check passes. Print
 * texts, bill kinds and the logo take another path: their handlers act at once and do not wait for
 * the save button.
 */
#include "admin/uniSysSetting.h"
#include "admin/core/SettingStore.h"
#include "platform/ProgramFolder.h"
#include "admin/uniPrintEdit.h"
#include "platform/ui/uniImage.h"
#include "core/BillKind.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionPictures.h"
#include "core/uniType.h"
#include "core/uniUpgrade.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "printing/core/uniPrintTemplate.h"
#include "admin/core/adminDefaultLayouts.h"
#include "core/uniFunctionGrid.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace norix {

namespace {

// build(), FormShow and ShownValue each branch on the kind and have to agree on which controls it
// uses. A new kind needs a case in all three; without its own branch in build() it falls into the
// last else and becomes a plain text box.
enum class Kind { Pattern, Text, Radio, Check, List, Number, Backup, BillStyle, Template, Printer };

// One parameter of the form: where it stands, its control(s) and its row.
struct Spec {
    // Must be one of the keys listed in build(), because the layout is looked up by it and used
    // without a null check.
    const char *page;
    // Entries with the same page and group share one group box, and their rows stand there in
    // table order.
    const char *group;
    const char *label;
    Kind kind;
    const char *control;  // the box, list, check box or folder box
    // For a check box this is its caption, and for a text box the value to store when the box is
    // left blank.
    const char *choices;  // radio buttons "name|caption|code;...", list items "a;b", number "spinner|min|max"
    // Name of the system parameter, the key for both reading and saving. btnsaveClick also finds
    // rows by these exact strings.
    const char *fname;
    // An index into the radio buttons, not a stored code. Entries that leave it out get 0, the
    // first button, which is yes in a yes/no pair. With a start button, an unknown stored value
    // gives way to that button's code at the next save; with -1 the stored text is kept until the
    // user picks a button.
    int preselected = 0;  // radio button selected before the stored value (-1 none)
};

// Adjacent literals are joined, so SW("SHOWPHOTO") gives "SHOWPHOTO_yes|是|1;SHOWPHOTO_no|否|0". Yes
// has to stay first, because the backup and quantity entries are read through button 0.
#define SW(b) b "_yes|是|1;" b "_no|否|0"

// The order here is the order of rows inside a group box and of the values handed to
// SaveSystemSettings. Captions in the choices must not contain ";" or "|", since build() splits at
// them. Each Row keeps a pointer to its entry, which works because the table lives as long as the
// program.
const Spec kSpecs[] = {
    {"tsprec", "数据精度", "数量精度:", Kind::Pattern, "edqtyround", "", "数量精度"},
    {"tsprec", "数据精度", "单价精度:", Kind::Pattern, "edpriceround", "", "单价精度"},
    {"tsprec", "数据精度", "金额精度:", Kind::Pattern, "edjineround", "", "金额精度"},
    {"tsprec", "数据精度", "重量精度:", Kind::Pattern, "edweightround", "", "重量精度"},
    {"tssyspara", "通用设置", "默认客户名称:", Kind::Text, "eddefaultcs", "", "默认客户"},
    {"tssyspara", "通用设置", "单据录入界面是否显示大写金额:", Kind::Radio, "", SW("showdaxie"), "显示大写"},
    {"tssyspara", "通用设置", "", Kind::Check, "cbtiaomastart", "启用条码功能", "启用条码功能"},
    {"tssyspara", "通用设置", "录入产品单据时,产品名称、型号、规格取数来源于:", Kind::Radio, "", "xsdqslzy_wl|物料库|1;xsdqslzy_dj|单据|2", "销售单列取数来自"},
    {"tssyspara", "通用设置", "录入材料单据时,产品名称、型号、规格取数来源于:", Kind::Radio, "", "cgdqslzy_wl|物料库|1;cgdqslzy_dj|单据|2", "采购单列值取数来自"},
    {"tssyspara", "通用设置", "产品库中,[型号+规格]重复时的处理方式:", Kind::Radio, "", "rbnorepeat|不允许重复|1;rballowrepeat|提示,但允许重复|2", "产品重复处理方式"},
    {"tssyspara", "通用设置", "单据保存时,唯一性判断选项:", Kind::Radio, "", "rbxg1|型号规格必录其一|1;rbxg2|型号规格必录|2;rbxg3|名称型号规格必录其一|3", "名称型号规格"},
    {"tssyspara", "通用设置", "单据保存成功时，提示方式:", Kind::Radio, "", "rbsavehint|弹出提示|1;rbnosavehint|不提示（有误仍提示）|0", "保存成功是否提示"},
    {"tskaidan1", "控制项", "送货单保存时，如成本价格为零，则取单价列值:", Kind::Radio, "", SW("rbzeroprice"), "送货单自动填写个人成本"},
    {"tssyspara", "通用参数", "条形码构成的最少位数:", Kind::Number, "edtiaomaqty", "udtiaomaqty|3|20", "条形码最短长度"},
    {"tssyspara", "通用参数", "单据保存成功时，自动开新单:", Kind::Radio, "", SW("AutoNewBill"), "保存成功,自动开新单"},
    {"tskaidan1", "控制项", "自动保存销售送货单成本价:", Kind::Radio, "", SW("AutoSaveCB"), "自动保存送货单成本价"},
    {"tskaidan1", "控制项", "自动填充单据单价和成本价格:", Kind::Radio, "", SW("AutoFillPrice"), "自动填充单据单价"},
    {"tsprec", "存货相关 - 采购", "采购入库时，自动保存进货价:", Kind::Radio, "", SW("AutoSaveJH"), "自动保存采购入库单进货价"},
    {"tsprec", "存货相关 - 采购", "原材料相关单据(含采购和进出库)单价列值自动填写进货价:", Kind::Radio, "", SW("AutoGetJH"), "自动获取进货价"},
    {"tskaidan1", "控制项", "销售单据中，自动填充的单价来源于:", Kind::List, "edPriceSource", "出厂价;销售价1;销售价2;销售价3;销售价4;销售价5;最近该产品售价;最近该客户售价", "填充单据单价来源于"},
    {"tsprec", "存货相关 - 销售", "销售送货单是否自动生成出仓单:", Kind::Radio, "", SW("SSHAUTO"), "销售送货单是否自动生成出仓单"},
    {"tsprec", "存货相关 - 销售", "销售退货单是否自动生成入仓单:", Kind::Radio, "", SW("STHAUTO"), "销售退货单是否自动生成入仓单"},
    {"tsprec", "存货相关 - 销售", "销售送货单自动生成出仓单时，是否保存单价金额信息:", Kind::Radio, "", SW("SSHAUTOPRICE"), "销售送货生成出仓单含单价"},
    {"tsprec", "存货相关 - 销售", "销售退货单自动生成入仓单时，是否保存单价金额信息:", Kind::Radio, "", SW("STHAUTOPRICE"), "销售退货生成入仓单含单价"},
    {"tsprec", "存货相关 - 采购", "采购入库单是否自动生成入库单:", Kind::Radio, "", SW("CRKAUTO"), "采购入库单是否自动生成入库单"},
    {"tsprec", "存货相关 - 采购", "采购退货单是否自动生成出库单:", Kind::Radio, "", SW("CTHAUTO"), "采购退货单是否自动生成出库单"},
    {"tsprec", "存货相关 - 采购", "采购入库单自动生成入库单时，是否保存单价金额信息:", Kind::Radio, "", SW("CRKAUTOPRICE"), "采购入库生成入仓单含单价"},
    {"tsprec", "存货相关 - 采购", "采购退货单自动生成出库单时，是否保存单价金额信息:", Kind::Radio, "", SW("CTHAUTOPRICE"), "采购退货生成出仓单含单价"},
    {"tskaidan1", "控制项", "销售单据中自动填充的单价需要乘以客户折扣率:", Kind::Radio, "", SW("PRICEZHEKOU"), "销售送货单价使用客户折扣率", -1},
    {"tskaidan1", "控制项", "销售单据中的最近5次售价是否关联客户:", Kind::Radio, "", SW("SHOW5CUSPRICE"), "销售和采购单据中的最近5次价格是否关联客户"},
    {"tssyspara", "通用参数", "默认单据行数:", Kind::Number, "edDefRowCount", "uddefrowcount|3|99", "默认单据行数"},
    {"tskaidan1", "控制项", "销售单据中，自动填充的客户资料来源于:", Kind::List, "edCSINFOSOURCE", "最近单据;客户资料", "自动填充的客户资料来源"},
    {"tskaidan1", "控制项", "自动记录客户信息到客户资料库中:", Kind::Radio, "", SW("AUTOSAVECSINFO"), "自动记录客户信息到客户资料库中"},
    {"tssyspara", "通用参数", "查询单据时自动查单天数:", Kind::Number, "edAutoSearchDay", "udAutoSearchDay|2|20000", "自动查单天数"},
    {"tssyspara", "其他设置", "显示主界面日程公告栏:", Kind::Radio, "", SW("SHOWMAINGG"), "显示主界面日程公告栏"},
    {"tssyspara", "其他设置", "显示主界面展示图片:", Kind::Radio, "", SW("SHOWPHOTO"), "显示主界面图片"},
    {"tssyspara", "其他设置", "系统关闭时备份数据:", Kind::Backup, "AUTOBACKUPDirectory", SW("AUTOBACKUP"), "退出时自动备份数据库"},
    {"tssyspara", "其他设置", "是否使用皮肤功能:", Kind::Radio, "", SW("USESKIN"), "是否使用皮肤功能"},
    {"tssyspara", "通用参数", "单据录入界面是否显示重量合计:", Kind::Radio, "", SW("SHOWWEIGHT"), "是否显示重量合计"},
    {"tsbill", "单据编号规则", "流水编号位数:", Kind::Number, "edBILLNODECIMAL", "udBILLNODECIMAL|2|10", "单据编号流水号位数"},
    {"tsbill", "单据编号规则", "起始单号:", Kind::Text, "edBEGINBILLNO", "", "起始单号"},
    {"tsbill", "单据编号规则", "单据编号方式:", Kind::BillStyle, "cbBILLNOSTYLE", "", "单据编号方式"},
    {"tskaidan1", "控制项", "销售单据中是否显示近5次售价:", Kind::Radio, "", SW("IFSHOW5PRICE"), "是否显示近5次售价"},
    {"tskaidan1", "控制项", "使用指定打印模板打印送货单:", Kind::Template, "cbONLYMODULE", "", "使用指定打印模板打印送货单"},
    {"tskaidan1", "特殊应用设置(如无需要，请不要设置)", "是否根据规格推导计算数量(支持乘法):", Kind::Radio, "", SW("GuigeToQty"), "根据规格推导计算数量"},
    {"tskaidan1", "特殊应用设置(如无需要，请不要设置)", "根据规格推导计算数量时，数字间的分隔符号:", Kind::Text, "edGuigeToQtyFG", "*", "规格推导计算数量分隔符"},
    {"tskaidan1", "特殊应用设置(如无需要，请不要设置)", "分母参数:", Kind::Text, "edGuigeToQtyFM", "1", "规格推导计算数量后分母参数"},
    {"tssyspara", "其他设置", "显示主界面LOGO图片:", Kind::Radio, "", SW("SHOWMAINLOGO"), "显示主界面LOGO"},
    {"tskaidan1", "控制项", "记忆送货单中的备注:", Kind::Radio, "", SW("REMSALEMEMO"), "记忆送货单中的备注"},
    {"tssyspara", "其他设置", "查单界面数据展示方式:", Kind::Radio, "", "BILLSHOWSTYLE_1|平铺方式|1;BILLSHOWSTYLE_0|直列方式|0", "查单界面数据展示方式"},
    {"tskaidan1", "控制项", "单据上双击某个产品是否弹出存货信息", Kind::Radio, "", "EJECTSTOCKINFO_YES|是|1;EJECTSTOCKINFO_NO|否|0", "单据上双击某个产品是否弹出存货信息"},
    {"tskaidan1", "控制项", "自动记录产品信息到产品库中:", Kind::Radio, "", SW("AUTOSAVEMODEL"), "自动记录产品资料到产品库中"},
    {"tsprec", "存货相关 - 仓存", "计算存货金额时，价格来源于:", Kind::Radio, "", "STOCKPRICEFROM_0|物料资料中的存货价格|0;STOCKPRICEFROM_1|采购进库平均价格|1;STOCKPRICEFROM_2|产品进仓平均价格|2", "存货价格来源于"},
    {"tskaidan1", "控制项", "送货单保存成功后，提示自动收款", Kind::Radio, "", "AUTOHINTSKOUKUAN_0|不收款|0;AUTOHINTSKOUKUAN_1|按输入金额收款|1;AUTOHINTSKOUKUAN_2|全额收款|2", "送货单保存成功后自动提示收款", 2},
    {"tskaidan1", "特殊应用设置(如无需要，请不要设置)", "推导性数量的算法", Kind::Radio, "", "TUIDAOSUANFA_0|①*②*③*④|0;TUIDAOSUANFA_1|①+②+③+④|1;TUIDAOSUANFA_2|①-②-③-④|2;TUIDAOSUANFA_3|①+②-③-④|3;TUIDAOSUANFA_4|①*②+③*④|4", "推导性数量的算法", -1},
    {"tskaidan1", "控制项", "引用销售订单生成送货单时，送货单中的订单号码来源于", Kind::Radio, "", "GENERALORDERNO_0|订单中的系统单号|0;GENERALORDERNO_1|订单中的自编单号|1", "订单号码引用时来源于"},
    {"tsbill", "单据编号规则", "默认打印机:", Kind::Printer, "edPRINTERNAME", "", "默认打印机"},
    {"tssyspara", "通用参数", "默认税率:", Kind::Text, "edDEFAULTSHUILV", "", "默认税率"},
    {"tssyspara", "通用参数", "条码开单自动输入数量:", Kind::Text, "edTIAOMAINPUTQTY", "", "条码自动输入数量"},
    {"tsprec", "送货单其他参数", "自动记忆送货单中的单据备注1:", Kind::Radio, "", SW("AUTOSAVEMEMO1"), "自动记忆单据备注1"},
    {"tsprec", "送货单其他参数", "自动记忆送货单中的单据备注2", Kind::Radio, "", SW("AUTOSAVEMEMO2"), "自动记忆单据备注2"},
    {"tsprec", "送货单其他参数", "自动记忆送货单中的单据备注3:", Kind::Radio, "", SW("AUTOSAVEMEMO3"), "自动记忆单据备注3"},
    {"tsprec", "送货单其他参数", "自动记忆送货单中的单据备注4:", Kind::Radio, "", SW("AUTOSAVEMEMO4"), "自动记忆单据备注4"},
    {"tsprec", "送货单其他参数", "自动记忆送货单中的物流信息:", Kind::Radio, "", SW("AUTOSAVEWULIU"), "自动记忆物流信息"},
    {"tskaidan1", "控制项", "开送货单时，成本价来源于:", Kind::Radio, "", "CBPRICEFROM_0|物料资料中的成本价格|0;CBPRICEFROM_1|采购进库平均价格|1;CBPRICEFROM_2|产品进仓平均价格|2", "开单时成本价格来源于"},
};

#undef SW

// The position decides the stored code: the first item is saved as 1, the tenth as 10. Inserting
// or moving an item would change what the codes already stored mean.
const char *const kBillStyles[] = {
    "1、直接流水编号(如：00001)", "2、按年月+流水编号(如：2010050001)", "3、按年月日+流水编号(如：20100516001)",
    "4、前缀+直接流水编号(如：XS-00001)", "5、前缀+按年月+流水编号(如：XS-2010050001)",
    "6、前缀+按年月日+流水编号(如：XS-20100516001)", "7、年月日时分秒(如：20100516105834)",
    "8、前缀+年月日时分秒(如：XS-20100516105834)", "9、客户编码+“-”+按年+流水编号(如:JS-2013001)",
    "10、客户编码+“-”+按年月+流水编号(如:JS-201304001)"};

// Split at semicolons, so the commas of the grouped patterns survive. The box is editable and
// other patterns can be typed; PatternExample decides whether they count as number patterns.
const char *const kPatterns = "#0;#0.0;#0.00;#0.000;#0.0000;#,##0;#,##0.0;#,##0.00;#,##0.000;#,##0.0000";

// 1234.56 in a number pattern ("#,##0.00" -> "1,234.56"); empty when the pattern is not one.
QString PatternExample(const QString &pattern)
{
    // Allows "#" and "," before exactly one "0", then optionally a point with zeros followed by
    // "#" signs. "#,##0.0#" matches; "00", "0.0.0" and an empty text do not.
    static const QRegularExpression re(QStringLiteral("^[#,]*0(\\.0*#*)?$"));
    if (!re.match(pattern).hasMatch())
        return {};
    // Optional places count as decimals too: in "#0.0#" the point is at 2 and the size is 5, so
    // there are 2 decimals and the text is 1234.56. Without a point the number is rounded to 1235.
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const int decimals = dot < 0 ? 0 : int(pattern.size()) - dot - 1;
    QString s = QString::number(1234.56, 'f', decimals);
    if (pattern.contains(QLatin1Char(','))) {
        const int point = s.contains(QLatin1Char('.')) ? int(s.indexOf(QLatin1Char('.'))) : int(s.size());
        // Works from the point to the left, so an inserted comma does not shift the places still
        // to come. In 1234.56 the point is at 4: a comma goes in at 1, and the next place, -2,
        // ends the loop. Stopping above 0 avoids a comma before the first digit.
        for (int i = point - 3; i > 0; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    return s;
}

// Each known name comes with a pointer to a member of SysParas, which is how a value is read by
// name at run time. An unknown name gives an empty string and so looks the same as an empty
// parameter.
QString FieldValue(const QString &fname)
{
    for (const TSysParaName &n : SystemParameterNames())
        if (n.name == fname)
            return SysParas.*(n.field);
    return {};
}

} // namespace

// The controls made for one table entry. Pointers that the kind does not use stay null, so check
// spec->kind before following one.
struct TFRMSYSSETTING::Row {
    const Spec *spec = nullptr;
    QList<QRadioButton *> radios;
    // Runs parallel to radios: codes.at(i) is the value to store when radios.at(i) is selected.
    // Both lists must grow together.
    QStringList codes;
    QLineEdit *edit = nullptr;
    QComboBox *combo = nullptr;
    QCheckBox *check = nullptr;
    QSpinBox *spin = nullptr;
    QLabel *example = nullptr;
    QString kept; // the shown value of a choice without a selection
};

TFRMSYSSETTING::TFRMSYSSETTING(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMSYSSETTING"));
    setWindowTitle(QStringLiteral("系统设置"));
    setProperty("HelpKeyword", kFunctionKeyword);
    build();
}

// The Row structs have no Qt parent and are deleted here; the widgets they point to belong to the
// dialog's own widget tree.
TFRMSYSSETTING::~TFRMSYSSETTING() { qDeleteAll(rows); }

// Makes the controls without any values. The order matters: pages, group boxes in display order,
// the table rows, a stretch at the end of each page, then the hand-built blocks, which are
// inserted by index above that stretch. The command buttons are connected last, once they exist.
void TFRMSYSSETTING::build()
{
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // Each pair is the page key used by kSpecs and the tab caption; the order is the tab order.
    const char *const pages[][2] = {{"tssyspara", "基本参数"}, {"tskaidan1", "开单参数"}, {"tsprec", "其他参数"},
                                    {"tsprint", "打印设置"}, {"tsbill", "单据编号"}, {"fscompany", "公司信息"}};
    QHash<QString, QVBoxLayout *> pageBox;
    for (const auto &p : pages) {
        auto *page = new QWidget;
        // The layout stays filed under tsprec while the widget itself is named tskaidan2.
        // btnsaveClick looks for pages by object name and has to make the same swap.
        const QString name = QLatin1String(p[0]) == QLatin1String("tsprec") ? QStringLiteral("tskaidan2") : QLatin1String(p[0]);
        page->setObjectName(name);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        // The tab widget holds the scroll area, not the page, so code that walks the tabs has to
        // reach the page through the scroll area's widget().
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        pc->addTab(scroll, QString::fromUtf8(p[1]));
        auto *box = new QVBoxLayout(page);
        pageBox.insert(QLatin1String(p[0]), box);
    }

    // Group boxes in the order they first appear per page.
    QHash<QString, QFormLayout *> groups;
    // Returns the form layout for an entry and makes its group box on first use, so the first call
    // for a group decides where the box stands on its page. The key joins page and caption, which
    // keeps equal captions on different pages apart.
    const auto groupOf = [&](const Spec &s) {
        const QString key = QLatin1String(s.page) + QLatin1Char('/') + QString::fromUtf8(s.group);
        if (!groups.contains(key)) {
            auto *g = new QGroupBox(QString::fromUtf8(s.group));
            auto *f = new QFormLayout(g);
            f->setLabelAlignment(Qt::AlignRight);
            f->setVerticalSpacing(5);
            pageBox.value(QLatin1String(s.page))->addWidget(g);
            groups.insert(key, f);
        }
        return groups.value(key);
    };
    // Page order of the groups as the form shows them.
    for (const char *order : {"tssyspara/通用设置", "tssyspara/通用参数", "tssyspara/其他设置", "tskaidan1/控制项",
                              "tskaidan1/特殊应用设置(如无需要，请不要设置)", "tsprec/数据精度", "tsprec/存货相关 - 销售",
                              "tsprec/存货相关 - 采购", "tsprec/存货相关 - 仓存", "tsprec/送货单其他参数", "tsbill/单据编号规则"}) {
        const QString o = QString::fromUtf8(order);
        // One matching entry is enough to create the box, hence the break. Without this pass the
        // boxes would follow the table, and on tsprec the purchase box would stand above the sales
        // box. A group that is not in the list still gets its box from the loop below, after the
        // listed ones.
        for (const Spec &s : kSpecs)
            if (QLatin1String(s.page) + QLatin1Char('/') + QString::fromUtf8(s.group) == o) {
                groupOf(s);
                break;
            }
    }
    QWidget *host = this;
    for (const Spec &s : kSpecs) {
        auto *r = new Row;
        r->spec = &s;
        rows << r;
        QFormLayout *form = groupOf(s);
        auto *line = new QHBoxLayout;
        const QString choices = QString::fromUtf8(s.choices);
        if (s.kind == Kind::Radio || s.kind == Kind::Backup) {
            // Radio buttons with the same parent exclude each other by default. The rows of a
            // group box share that parent, so without a button group per row a choice in one row
            // would clear the choice in another.
            auto *group = new QButtonGroup(host);
            for (const QString &c : choices.split(QLatin1Char(';'))) {
                // "SHOWPHOTO_yes|是|1" splits into object name, caption and stored code. value()
                // gives an empty string for a missing part instead of reading past the end.
                const QStringList parts = c.split(QLatin1Char('|'));
                auto *rb = new QRadioButton(parts.value(1));
                rb->setObjectName(parts.value(0));
                group->addButton(rb);
                r->radios << rb;
                r->codes << parts.value(2);
                line->addWidget(rb);
            }
            if (s.kind == Kind::Backup) {
                r->edit = new QLineEdit;
                r->edit->setObjectName(QLatin1String(s.control));
                auto *browse = new QPushButton(QStringLiteral("..."));
                browse->setObjectName(QStringLiteral("btnbackupfolder"));
                browse->setFixedWidth(28);
                browse->setAutoDefault(false);
                QLineEdit *e = r->edit;
                connect(browse, &QPushButton::clicked, this, [e] {
                    // An empty result, as after a cancelled dialog, leaves the folder as it was.
                    // The folder is stored only while yes is selected; see ShownValue.
                    const QString f = ChooseFolder(QStringLiteral("存放目录"), e->text());
                    if (!f.isEmpty())
                        e->setText(f);
                });
                line->addWidget(new QLabel(QStringLiteral("存放目录:")));
                line->addWidget(r->edit, 1);
                line->addWidget(browse);
            }
        } else if (s.kind == Kind::Check) {
            r->check = new QCheckBox(choices);
            r->check->setObjectName(QLatin1String(s.control));
            line->addWidget(r->check);
        } else if (s.kind == Kind::Pattern) {
            r->combo = new QComboBox;
            r->combo->setObjectName(QLatin1String(s.control));
            r->combo->setEditable(true);
            r->combo->addItems(QString::fromLatin1(kPatterns).split(QLatin1Char(';')));
            r->combo->setMinimumWidth(120);
            r->example = new QLabel;
            r->example->setMinimumWidth(90);
            line->addWidget(r->combo);
            line->addWidget(new QLabel(QStringLiteral("例子:")));
            line->addWidget(r->example);
            Row *row = r;
            // editingFinished comes when the user leaves the box or presses Enter. An empty
            // example is the sign of a bad pattern, so the same call serves for both the display
            // and the check.
            const auto leave = [row] {
                const QString ex = PatternExample(row->combo->currentText().trimmed());
                row->example->setText(ex);
                if (ex.isEmpty()) {
                    MessageWarning(QStringLiteral("数据精度格式设置错误！"));
                    row->combo->setFocus();
                }
            };
            connect(r->combo->lineEdit(), &QLineEdit::editingFinished, this, leave);
            // A pick from the list only refreshes the example; the entries of kPatterns all pass
            // PatternExample, so they need no warning.
            connect(r->combo, &QComboBox::textActivated, this, [row] { row->example->setText(PatternExample(row->combo->currentText().trimmed())); });
        } else if (s.kind == Kind::List || s.kind == Kind::BillStyle || s.kind == Kind::Template || s.kind == Kind::Printer) {
            r->combo = new QComboBox;
            r->combo->setObjectName(QLatin1String(s.control));
            r->combo->setMinimumWidth(s.kind == Kind::BillStyle ? 360 : 180);
            // List and bill style boxes have fixed items and get them here. Template and printer
            // boxes stay empty until FormShow fills them.
            if (s.kind == Kind::List)
                r->combo->addItems(choices.split(QLatin1Char(';')));
            if (s.kind == Kind::BillStyle)
                for (const char *b : kBillStyles)
                    r->combo->addItem(QString::fromUtf8(b));
            line->addWidget(r->combo);
        } else if (s.kind == Kind::Number) {
            // "udtiaomaqty|3|20" gives the spinner's object name and its range, 3 to 20. The range
            // binds the spinner but not the text box, whose content goes to CheckSystemSettings as
            // typed.
            const QStringList parts = choices.split(QLatin1Char('|'));
            r->edit = new QLineEdit;
            r->edit->setObjectName(QLatin1String(s.control));
            r->edit->setFixedWidth(70);
            r->spin = new QSpinBox;
            r->spin->setObjectName(parts.value(0));
            r->spin->setRange(parts.value(1).toInt(), parts.value(2).toInt());
            r->spin->setFixedWidth(70);
            r->spin->setToolTip(QStringLiteral("调整数值"));
            QLineEdit *e = r->edit;
            QSpinBox *sp = r->spin;
            // setText does not raise textEdited, so this direction does not call the handler
            // below.
            connect(sp, &QSpinBox::valueChanged, this, [e](int v) { e->setText(QString::number(v)); });
            connect(e, &QLineEdit::textEdited, this, [sp](const QString &t) {
                bool ok = false;
                const int v = t.trimmed().toInt(&ok);
                if (ok) {
                    // Keeps the spinner from writing back while the user types. In a 3 to 20 row
                    // the first key of "15" gives 1, which the spinner raises to 3; without the
                    // blocker the box would change to "3" in the middle of the entry.
                    const QSignalBlocker b(sp);
                    sp->setValue(v);
                }
            });
            line->addWidget(r->edit);
            line->addWidget(r->spin);
        } else {
            r->edit = new QLineEdit;
            r->edit->setObjectName(QLatin1String(s.control));
            r->edit->setMinimumWidth(180);
            line->addWidget(r->edit);
        }
        line->addStretch(1);
        form->addRow(QString::fromUtf8(s.label), line);
    }
    // The stretch keeps the content at the top of a page. The print and company pages have no
    // table entries, so there it is the first item, and the blocks below are inserted in front of
    // it.
    for (QVBoxLayout *box : pageBox)
        box->addStretch(1);

    // Print texts.
    {
        QVBoxLayout *box = pageBox.value(QStringLiteral("tsprint"));
        auto *bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("可设置多个常用的打印文本，通过编辑打印模板打印出来")), 1);
        const auto tool = [&](const QString &text, const char *name, const QString &hint) {
            auto *b = new QPushButton(text);
            b->setObjectName(QLatin1String(name));
            b->setToolTip(hint);
            b->setAutoDefault(false);
            bar->addWidget(b);
            return b;
        };
        sbpntnew = tool(QStringLiteral("新增"), "sbpntnew", QStringLiteral("新增"));
        sbpntedit = tool(QStringLiteral("编辑"), "sbpntedit", QStringLiteral("编辑选中行"));
        sbpntdelete = tool(QStringLiteral("删除"), "sbpntdelete", QStringLiteral("删除选中行"));
        pntgrid = new TStringGridView;
        pntgrid->setObjectName(QStringLiteral("pntgrid"));
        pntgrid->SetRowSelect(true);
        // Row 0 is the header; the other rows keep the alignment they come in with.
        pntgrid->OnGetAlignment = [](int, int row, TGridAlign &a) {
            if (row == 0)
                a = TGridAlign::Center;
        };
        box->insertLayout(0, bar);
        box->insertWidget(1, pntgrid, 1);
    }
    // Bill kinds.
    {
        QVBoxLayout *box = pageBox.value(QStringLiteral("tsbill"));
        auto *bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("可以编辑单据的标题文字以及单据编号的前缀")), 1);
        sbbilledit = new QPushButton(QStringLiteral("编辑"));
        sbbilledit->setObjectName(QStringLiteral("sbbilledit"));
        sbbilledit->setToolTip(QStringLiteral("编辑选中行"));
        sbbilledit->setAutoDefault(false);
        bar->addWidget(sbbilledit);
        billgrid = new TStringGridView;
        billgrid->setObjectName(QStringLiteral("billgrid"));
        billgrid->SetRowSelect(true);
        billgrid->setMinimumHeight(260);
        billgrid->OnGetAlignment = [](int col, int row, TGridAlign &a) {
            if (row == 0)
                a = TGridAlign::Center;
            else if (col == 5)
                a = TGridAlign::Right;
        };
        // Index 0 is the numbering group box made from the table, so the bar and the grid go
        // between it and the stretch. A second table group on this page would end up below the
        // grid.
        box->insertLayout(1, bar);
        box->insertWidget(2, billgrid, 1);
    }
    // Company data and logo.
    {
        QVBoxLayout *box = pageBox.value(QStringLiteral("fscompany"));
        auto *line = new QHBoxLayout;
        auto *form = new QFormLayout;
        // Key of the company value, object name of the box, and label. Loading and saving find the
        // box by the first string, so it has to equal the key that LoadCompanyInfo uses.
        const char *const boxes[][3] = {
            {"FCName", "edCName", "公司名称:"}, {"FCSimpleName", "edCSimpleName", "公司简称:"},
            {"FCSEnglishName", "edCSEnglishName", "英文名称:"}, {"FCAddress", "edCAddress", "公司地址:"},
            {"FCEnglishAddress", "edCEnglishAddress", "英文地址:"}, {"FCPhone", "edCPhone", "联系电话:"},
            {"FCFax", "edCFax", "传真号码:"}, {"FCLinker", "edCLinker", "联系人员:"},
            {"FCPostCode", "edCPostCode", "邮政编码:"}, {"FCMail", "edCMail", "电子邮件:"},
            {"FCHttp", "edCHttp", "公司网址:"}, {"FBank", "edBank", "开户银行:"},
            {"FAccount", "edAccount", "银行账号:"}, {"FShuihao", "edShuihao", "税务登记证号:"}};
        for (const auto &b : boxes) {
            auto *e = new QLineEdit;
            e->setObjectName(QLatin1String(b[1]));
            company.insert(QLatin1String(b[0]), e);
            form->addRow(QString::fromUtf8(b[2]), e);
        }
        line->addLayout(form, 1);
        auto *logo = new QVBoxLayout;
        APLOGO = new TImage;
        APLOGO->setObjectName(QStringLiteral("APLOGO"));
        APLOGO->setFixedSize(200, 180);
        APLOGO->setToolTip(QStringLiteral("双击更换图片,GIF格式,200*180"));
        auto *frame = new QFrame;
        frame->setFrameShape(QFrame::Box);
        auto *inFrame = new QVBoxLayout(frame);
        inFrame->setContentsMargins(1, 1, 1, 1);
        inFrame->addWidget(APLOGO);
        logo->addWidget(frame);
        logo->addWidget(new QLabel(QStringLiteral("双击左边的公司LOGO图即可进行更换\n公司LOGO图像大小建议为:200*180")));
        auto *note = new QLabel(QStringLiteral("提示：此LOGO图可通过设置，在打印模板中打印出来。"));
        note->setWordWrap(true);
        logo->addWidget(note);
        logo->addStretch(1);
        line->addLayout(logo);
        box->insertLayout(0, line);
        connect(APLOGO, &TImage::doubleClicked, this, [this] { RunReported([this] { APLOGODblClick(); }); });
    }

    btnsave = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnclose = new QPushButton(QStringLiteral("退出(&C)"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    Button1 = new QPushButton(QStringLiteral("升级数据库"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then click one of them. It is switched off for the other push buttons of this form as
    // well.
    for (QPushButton *b : {btnsave, btnclose, Button1})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    buttons->addWidget(btnsave);
    buttons->addWidget(btnclose);
    auto *root = new QVBoxLayout(this);
    root->addWidget(pc, 1);
    root->addLayout(buttons);
    resize(860, 640);

    connect(btnsave, &QPushButton::clicked, this, [this] { RunReported([this] { btnsaveClick(); }); });
    connect(btnclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &TFRMSYSSETTING::Button1Click);
    connect(sbpntnew, &QPushButton::clicked, this, [this] { RunReported([this] { sbpntnewClick(); }); });
    connect(sbpntedit, &QPushButton::clicked, this, [this] { RunReported([this] { sbpnteditClick(); }); });
    connect(sbpntdelete, &QPushButton::clicked, this, [this] { RunReported([this] { sbpntdeleteClick(); }); });
    connect(sbbilledit, &QPushButton::clicked, this, [this] { RunReported([this] { sbbilleditClick(); }); });
}

void TFRMSYSSETTING::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Loads at the first show only. A later show event would otherwise put the stored values back
    // over entries that are not saved yet.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// Fills the lists first and the values second, because a box selects its stored value with
// findText and would find nothing in an empty list.
void TFRMSYSSETTING::FormShow()
{
    LoadStoredPicture(kCompanyLogoName, APLOGO);
    LoadPrintTexts();
    LoadBillKinds();
    LoadDeliveryTemplates();
    for (Row *r : rows)
        if (r->spec->kind == Kind::Printer) {
            r->combo->clear();
            // The blank first item matches an empty stored value, so having no default printer is
            // a normal choice and is saved as an empty text.
            r->combo->addItem(QString());
            r->combo->addItems(QPrinterInfo::availablePrinterNames());
        }
    pc->setCurrentIndex(0);
    for (Row *r : rows) {
        const QString v = FieldValue(QString::fromUtf8(r->spec->fname));
        switch (r->spec->kind) {
        case Kind::Radio: {
            // The start button is set first and the stored code then overrides it. With "0" stored
            // in a yes/no pair, indexOf gives 1 and the no button ends up selected.
            if (r->spec->preselected >= 0)
                r->radios.at(r->spec->preselected)->setChecked(true);
            const int i = int(r->codes.indexOf(v));
            if (i >= 0)
                r->radios.at(i)->setChecked(true);
            else if (r->spec->preselected < 0)
                r->kept = v; // nothing selected: the save keeps the stored value
            break;
        }
        case Kind::Backup:
            // The parameter is the folder itself: a blank value selects no, anything else selects
            // yes. The codes 1 and 0 of this pair are not used.
            r->edit->setText(v);
            r->radios.at(v.trimmed().isEmpty() ? 1 : 0)->setChecked(true);
            break;
        case Kind::Check: r->check->setChecked(v == QLatin1String("1")); break;
        case Kind::Pattern:
            // An empty precision is shown as "#0.00", and ShownValue uses the same default, so
            // both places have to change together.
            r->combo->setCurrentText(v.isEmpty() ? QStringLiteral("#0.00") : v);
            r->example->setText(PatternExample(r->combo->currentText().trimmed()));
            break;
        case Kind::List:
        case Kind::Template:
        case Kind::Printer: r->combo->setCurrentIndex(int(r->combo->findText(v.trimmed()))); break;
        case Kind::BillStyle: {
            bool ok = false;
            const int n = v.trimmed().toInt(&ok);
            // Codes start at 1 and items at 0, so code 5 selects item 4. A text that is no number,
            // or a code outside the list, leaves the box without a selection.
            r->combo->setCurrentIndex(ok && n >= 1 && n <= r->combo->count() ? n - 1 : -1);
            break;
        }
        case Kind::Number: {
            bool ok = false;
            const int n = v.trimmed().toInt(&ok);
            if (ok) {
                // The spinner holds the number to its range without passing it on. A stored 2 in a
                // 3 to 20 row puts the spinner at 3 while the box shows 2.
                const QSignalBlocker b(r->spin);
                r->spin->setValue(n);
            }
            r->edit->setText(v); // a stored value that is not whole shows as it is
            break;
        }
        case Kind::Text: r->edit->setText(v); break;
        }
    }
    for (const TCompanyValue &c : LoadCompanyInfo())
        if (QLineEdit *e = company.value(c.first))
            e->setText(c.second);
}

// The reverse of FormShow: gives the text to store for one parameter, read from the controls and
// not from SysParas. A radio row without a selection returns the text kept at loading, so saving
// leaves that parameter unchanged. An unknown name gives an empty string.
QString TFRMSYSSETTING::ShownValue(const QString &fname) const
{
    for (const Row *r : rows) {
        if (QString::fromUtf8(r->spec->fname) != fname)
            continue;
        switch (r->spec->kind) {
        case Kind::Radio:
            for (int i = 0; i < r->radios.size(); ++i)
                if (r->radios.at(i)->isChecked())
                    return r->codes.at(i);
            return r->kept;
        // With no selected the folder in the box is ignored, since an empty value is what stands
        // for no backup.
        case Kind::Backup: return r->radios.at(0)->isChecked() ? r->edit->text().trimmed() : QString();
        case Kind::Check: return r->check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        case Kind::Pattern: {
            const QString p = r->combo->currentText().trimmed();
            return p.isEmpty() ? QStringLiteral("#0.00") : p;
        }
        case Kind::List:
        case Kind::Template:
        case Kind::Printer: return r->combo->currentIndex() >= 0 ? r->combo->currentText() : QString();
        // Item 4 is stored as 5. No selection would give 0, a code FormShow does not accept, which
        // is why btnsaveClick selects the first item beforehand.
        case Kind::BillStyle: return QString::number(r->combo->currentIndex() + 1);
        case Kind::Number:
        case Kind::Text: {
            const QString t = r->edit->text().trimmed();
            // Text entries may carry a fallback in choices. The test on the kind is needed because
            // Number shares this case, and its choices hold the spinner's name and range, which
            // must not be stored as a value.
            if (t.isEmpty() && *r->spec->choices && r->spec->kind == Kind::Text)
                return QString::fromUtf8(r->spec->choices); // "*" and "1" for a blank
            return t;
        }
        }
    }
    return {};
}

// Copies the entries that need checking into a TSettingsEntry, checks them, writes the texts back
// to the boxes, and then collects and saves. ShownValue reads the controls, so a replacement made
// by the check reaches the saved values only because it was written back first.
void TFRMSYSSETTING::btnsaveClick()
{
    // Gives null for a name that is not in the table, and the callers use the result directly.
    // Renaming an fname in kSpecs therefore means renaming it here as well.
    const auto row = [this](const char *fname) -> Row * {
        for (Row *r : rows)
            if (qstrcmp(r->spec->fname, fname) == 0)
                return r;
        return nullptr;
    };
    Row *style = row("单据编号方式");
    if (style->combo->currentIndex() < 0)
        style->combo->setCurrentIndex(0);
    TSettingsEntry e;
    e.DefRowCount = row("默认单据行数")->edit->text();
    e.AutoSearchDay = row("自动查单天数")->edit->text();
    e.BILLNODECIMAL = row("单据编号流水号位数")->edit->text();
    e.BEGINBILLNO = row("起始单号")->edit->text();
    e.tiaomaweishu = row("条形码最短长度")->edit->text();
    e.DEFAULTSHUILV = row("默认税率")->edit->text();
    e.TIAOMAINPUTQTY = row("条码自动输入数量")->edit->text();
    Row *backup = row("退出时自动备份数据库");
    e.autoBackup = backup->radios.at(0)->isChecked();
    e.AUTOBACKUPDirectory = backup->edit->text();
    e.guigeToQty = row("根据规格推导计算数量")->radios.at(0)->isChecked();
    e.GuigeToQtyFG = row("规格推导计算数量分隔符")->edit->text();
    e.GuigeToQtyFM = row("规格推导计算数量后分母参数")->edit->text();
    const TSettingsFault f = CheckSystemSettings(e);
    // Replacements of blank entries stay visible.
    row("默认单据行数")->edit->setText(e.DefRowCount);
    row("自动查单天数")->edit->setText(e.AutoSearchDay);
    row("单据编号流水号位数")->edit->setText(e.BILLNODECIMAL);
    row("起始单号")->edit->setText(e.BEGINBILLNO);
    row("条形码最短长度")->edit->setText(e.tiaomaweishu);
    row("规格推导计算数量后分母参数")->edit->setText(e.GuigeToQtyFM);
    if (!f.ok) {
        // Brings the page with the fault to the front before the focus is set, so the user sees
        // the entry. The check names pages by the table key, and tsprec is translated to the
        // widget name as in build().
        for (int i = 0; i < pc->count(); ++i) {
            auto *scroll = qobject_cast<QScrollArea *>(pc->widget(i));
            if (scroll && scroll->widget()->objectName() == (f.page == QLatin1String("tsprec") ? QStringLiteral("tskaidan2") : f.page))
                pc->setCurrentIndex(i);
        }
        // The control is found by the object name it got in build(); if there is none by that
        // name, the focus stays where it is.
        if (auto *w = findChild<QWidget *>(f.control))
            w->setFocus();
        return;
    }
    // One value per table entry, changed or not, in table order.
    QList<TParameterValue> values;
    for (const Row *r : rows)
        values << TParameterValue{QString::fromUtf8(r->spec->fname), ShownValue(QString::fromUtf8(r->spec->fname))};
    QList<TCompanyValue> companyValues;
    for (const TCompanyValue &c : LoadCompanyInfo())
        companyValues << TCompanyValue{c.first, company.value(c.first)->text().trimmed()};
    SaveSystemSettings(values, companyValues);
    MessageInfo(QStringLiteral("系统参数已保存。"));
    // Reached only after SaveSystemSettings has returned. An exception thrown there skips the
    // message, this flag and accept().
    l_IFOK = true;
    accept();
}

void TFRMSYSSETTING::Button1Click()
{
    // The steps run in this order, and a std::exception from one skips those after it and shows
    // the failure message. Because it catches here, the handler is connected without RunReported.
    try {
        UpgradeDatabase();
        ApplyCompanyGridFixes();
        RunDefaultLayoutSteps();
        MessageInfo(QStringLiteral("数据库升级成功！"));
    } catch (const std::exception &) {
        MessageError(QStringLiteral("数据库升级失败，请联系系统管理员！"));
    }
}

void TFRMSYSSETTING::LoadPrintTexts()
{
    TStringGridPlus &g = pntgrid->Grid();
    // The norix:: prefix is needed: inside the class the plain name means this method, which hides
    // the free function and returns nothing.
    const QList<TPrintText> texts = norix::LoadPrintTexts();
    g.BeginUpdate();
    // Shrinks the grid to the header and one data row and blanks that row, so no old text is left
    // when the new list is shorter or empty.
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    // Width 0 hides the column with the key. The edit and delete handlers read the key from this
    // column 1, so it has to stay in place.
    g.SetHeaderRow({QString(), QStringLiteral("FITEMID"), QStringLiteral("参数名称"), QStringLiteral("打印文本")}, {36, 0, 120, 390});
    // Keeps at least one data row: 3 texts give 4 rows, none gives 2. The blank row has no key,
    // which is how sbpnteditClick notices that there is nothing to edit.
    g.SetRowCount(std::max<qsizetype>(texts.size(), 1) + 1);
    for (int i = 0; i < texts.size(); ++i) {
        g.SetCells(0, i + 1, QString::number(i + 1));
        g.SetCells(1, i + 1, texts.at(i).FItemID);
        g.SetCells(2, i + 1, texts.at(i).FName);
        g.SetCells(3, i + 1, texts.at(i).FValue);
    }
    g.EndUpdate();
}

void TFRMSYSSETTING::LoadBillKinds()
{
    TStringGridPlus &g = billgrid->Grid();
    // Read before BeginUpdate, so an exception while loading cannot leave the grid in the middle
    // of an update.
    const QList<TBillKindRow> kinds = LoadBillKindRows();
    g.BeginUpdate();
    g.SetRowCount(2);
    g.ClearRows(1, 1);
    g.SetHeaderRow({QString(), QStringLiteral("FTypeID"), QStringLiteral("单据名"), QStringLiteral("显示名称"),
                    QStringLiteral("前缀"), QStringLiteral("说明")},
                   {36, 0, 130, 130, 70, 220});
    g.SetRowCount(std::max<qsizetype>(kinds.size(), 1) + 1);
    for (int i = 0; i < kinds.size(); ++i) {
        const TBillKindRow &k = kinds.at(i);
        // Has to follow the column order of the header above; column 1 is the hidden key that
        // sbbilleditClick reads.
        const QStringList cells{QString::number(i + 1), k.FTypeID, k.FName, k.FCaptionName, k.FPrefix, k.FDescription};
        for (int c = 0; c < cells.size(); ++c)
            g.SetCells(c, i + 1, cells.at(c));
    }
    g.EndUpdate();
}

void TFRMSYSSETTING::LoadDeliveryTemplates()
{
    const QStringList names = PrintTemplateNames(BillKindId::SaleBill);
    for (Row *r : rows) {
        if (r->spec->kind != Kind::Template)
            continue;
        // Clearing first keeps a second call from doubling the names. The blank item stands for no
        // chosen template and matches an empty stored value.
        r->combo->clear();
        r->combo->addItem(QString());
        r->combo->addItems(names);
    }
}

void TFRMSYSSETTING::sbpntnewClick()
{
    auto *dlg = new TfrmPrintEdit(this);
    dlg->l_IFNEW = true;
    RunModal(dlg);
    delete dlg;
    // Runs after a cancelled dialog too, where it just shows the same texts again.
    LoadPrintTexts();
}

void TFRMSYSSETTING::sbpnteditClick()
{
    const QString id = pntgrid->Grid().Cells(1, pntgrid->Row()).trimmed();
    if (id.isEmpty()) {
        MessageInfo(QStringLiteral("请首先选择一个打印参数！"));
        return;
    }
    auto *dlg = new TfrmPrintEdit(this);
    // Both fields have to be set before RunModal, because the dialog reads them at its first show
    // to decide whether to load a text and which one.
    dlg->l_IFNEW = false;
    dlg->ITEMID = id;
    RunModal(dlg);
    delete dlg;
    LoadPrintTexts();
}

void TFRMSYSSETTING::sbpntdeleteClick()
{
    const int r = pntgrid->Row();
    // Key and name come from the selected row and are read before the grid is rebuilt. A false
    // result leaves the grid and its selection alone.
    if (DeletePrintText(pntgrid->Grid().Cells(1, r).trimmed(), pntgrid->Grid().Cells(2, r).trimmed()))
        LoadPrintTexts();
}

void TFRMSYSSETTING::sbbilleditClick()
{
    const QString id = billgrid->Grid().Cells(1, billgrid->Row()).trimmed();
    // The blank row of an empty list has no key. Unlike sbpnteditClick, this returns without a
    // message.
    if (id.isEmpty())
        return;
    auto *dlg = new TfrmBillInfoEdit(this);
    dlg->TYPEID = id;
    RunModal(dlg);
    delete dlg;
    LoadBillKinds();
}

void TFRMSYSSETTING::APLOGODblClick()
{
    const QString file = ChooseOpenFile(QStringLiteral("打开"), ProgramFolder(), QStringLiteral("GIF格式 (*.GIF *.gif)"));
    // A cancelled dialog gives an empty name; a name typed for a file that does not exist ends
    // here as well.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // The picture is stored as soon as it has loaded, so closing the form with btnclose afterwards
    // does not take it back. A file that does not load is not stored.
    if (APLOGO->LoadFromFile(file))
        StorePicture(kCompanyLogoName, APLOGO);
}

} // namespace norix
