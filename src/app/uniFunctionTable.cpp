/*
 * Keeps the table of functions the main window can open, and opens them. The main window builds
 * its page buttons from the table and passes a control's name to RunFunctionEntry, which looks up
 * the entry and its registered form class, checks the permission and makes the form. A child form
 * is handed to OpenChildForm, while a dialog runs to its end inside the call. Both then write a
 * log row unless the entry has no function text. Entries made by billEntry take their form class,
 * permission and default texts from the bill kind.
 */
#include "app/uniFunctionTable.h"
#include "platform/ui/MainHost.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace norix {

namespace {
const QString kEnter = QStringLiteral("进入功能");
const QString kReport = QStringLiteral("进入报表");
constexpr int kNone = kNoPermissionCheck;
// The "open" permission of a bill kind's window.
int bill(int kind) { return BillKindPermission(kind, 10); }
// The window of a bill kind: its form and its "open" permission; the caption and the log
// row's module are the name of the kind's permission module unless given.
TFunctionEntry billEntry(const char *control, int page, bool smallButton, int kind, const char *caption = nullptr,
                         const char *logModule = nullptr)
{
    // The result is dereferenced without a check, so kind must be one that FindBillKind knows. The
    // whole table is built in one go, so an unknown kind would break every lookup and not just its
    // own button.
    const BillKind &k = *FindBillKind(kind);
    const QString module = QString::fromUtf8(k.moduleName);
    // Caption and log module fall back to the module name separately. "x2" gives neither and uses
    // the module name for both; "ini1" gives a caption of its own, but its log rows still carry
    // the module name; "x1" gives both.
    return {QString::fromLatin1(control), caption ? QString::fromUtf8(caption) : module, page, smallButton,
            bill(kind), QString::fromLatin1(k.formClass), logModule ? QString::fromUtf8(logModule) : module, kEnter};
}
} // namespace

const QList<TFunctionEntry> &FunctionEntries()
{
    // Filled on the first call and constant from then on, so pointers and references to entries
    // stay valid until the program ends. The order of the rows is the order of the buttons on a
    // page. A control name must be unique, because lookups stop at the first match, but two
    // controls may open the same form, as "sr08" and "fr04" do.
    static const QList<TFunctionEntry> entries = {
        // 系统维护 (ATS1): master data, then the system functions
        {"j1", "物料资料", 0, false, 100010, "TfrmProduct", "物料资料", kEnter},
        {"j2", "商户资料", 0, false, 100310, "TfrmCustomer", "商户资料", kEnter},
        {"j3", "职员资料", 0, false, 100510, "TfrmLinker", "职员资料", kEnter},
        {"j4", "辅助设置", 0, false, 100910, "TfrmAssistant", "辅助设置", kEnter},
        {"j5", "财务设置", 0, false, 100810, "Tfrmcwset", "财务设置", kEnter},
        {"j10", "文档管理", 0, false, 101310, "Tfrmdoc", "文档管理", kEnter},
        {"j11", "公告管理", 0, false, 101010, "Tfrmgg", "公告管理", kEnter},
        {"sys1", "软件系统参数设置", 0, true, 0, "TFRMSYSSETTING", "软件系统参数设置", kEnter},
        {"sys2", "用户以及权限管理", 0, true, 0, "TfrmUser", "用户以及权限管理", kEnter},
        {"sys4", "修改登录用户密码", 0, true, kNone, "TfrmModPWD", "修改登录用户密码", kEnter},
        {"ini4", "清空系统内置的数据", 0, true, 0, "TfrmClearData", "清空系统内置的数据", kEnter},
        {"ini3", "应收应付余额初始化", 0, true, 170210, "TfrmINIyingshou", "应收应付余额初始化", kEnter},
        billEntry("ini1", 0, true, BillKindId::ProductIn, "产品盘点数据初始化"),
        billEntry("nin2", 0, true, BillKindId::MaterialIn, "材料盘点数据初始化"),
        // 销售管理 (ATS2)
        billEntry("x1", 1, false, BillKindId::SaleBill, "开送货单", "开送货单"),
        billEntry("x2", 1, false, BillKindId::SaleReturn),
        billEntry("x3", 1, false, BillKindId::Order),
        {"x4", "销售查单", 1, false, kNone, "Tfrmsalebillmanagement", "销售查单", kEnter},
        {"x11", "对账单", 1, false, bill(BillKindId::Statement), "TfrmRptSale11", "对账单", kReport},
        {"sr01", "客户销售汇总明细表", 1, true, 115010, "TfrmRptSale01", "客户销售汇总明细表", kReport},
        {"sr02", "产品销售汇总明细表", 1, true, 115110, "TfrmRptSale02", "产品销售汇总明细表", kReport},
        {"sr03", "客户-产品销售汇总表", 1, true, 115210, "TfrmRptSale03", "客户-产品销售汇总表", kReport},
        {"sr04", "产品-客户销售汇总表", 1, true, 115310, "TfrmRptSale04", "产品-客户销售汇总表", kReport},
        {"sr05", "客户销售ABC分析表", 1, true, 115410, "TfrmRptSale05", "客户销售ABC分析表", kReport},
        {"sr06", "产品销售ABC分析表", 1, true, 115510, "TfrmRptSale06", "产品销售ABC分析表", kReport},
        {"sr07", "销售订单统计分析表", 1, true, 115610, "TfrmRptSale07", "销售订单统计分析表", kReport},
        {"sr08", "客户应收账款统计表", 1, true, 115710, "TfrmRptSale08", "客户应收账款统计表", kReport},
        {"sr10", "销售利润统计分析表", 1, true, 115810, "TfrmRptSale10", "销售利润统计分析表", kReport},
        {"sr20", "业务员销售汇总明细表", 1, true, 116110, "TfrmRptSale20", "业务员销售汇总明细表", kReport},
        {"sr21", "司机送货汇总明细表", 1, true, 116210, "TfrmRptSale21", "司机送货汇总明细表", kReport},
        {"sr22", "业务员提成统计报表", 1, true, 116010, "TfrmRptSale22", "业务员提成统计报表", kReport},
        // 仓存管理 (ATS3)
        billEntry("cpc1", 2, false, BillKindId::ProductIn),
        billEntry("cpc2", 2, false, BillKindId::ProductOut),
        {"cpc3", "存货查询", 2, false, 130710, "Tfrmquerystock", "存货查询", kEnter},
        {"cpc4", "仓存查单", 2, false, kNone, "Tfrmckcpbillmanagement", "仓存查单", kEnter},
        billEntry("cpc5", 2, false, BillKindId::MaterialIn),
        billEntry("cpc6", 2, false, BillKindId::MaterialOut),
        {"ckcp01", "物料收发存汇总表", 2, true, 135010, "TfrmRptCKCP01", "物料收发存汇总表", kReport},
        {"ckcp02", "产品进仓统计报表", 2, true, 135110, "TfrmRptCKCP02", "产品进仓统计报表", kReport},
        {"ckcp03", "产品出仓统计报表", 2, true, 135210, "TfrmRptCKCP03", "产品出仓统计报表", kReport},
        {"ckcp04", "库存存货警戒报表", 2, true, 135310, "TfrmRptCKCP04", "库存存货警戒报表", kReport},
        {"ckcp05", "材料进库统计报表", 2, true, 135410, "TfrmRptCKCP05", "材料进库统计报表", kReport},
        {"ckcp06", "材料出库统计报表", 2, true, 135510, "TfrmRptCKCP06", "材料出库统计报表", kReport},
        // 财务管理 (ATS4)
        billEntry("f1", 3, false, BillKindId::Income),
        billEntry("f2", 3, false, BillKindId::Expense),
        billEntry("f3", 3, false, BillKindId::Receipt),
        {"f4", "财务查单", 3, false, kNone, "Tfrmfinancebillmanagement", "财务查单", kEnter},
        billEntry("f5", 3, false, BillKindId::Payment),
        {"fr01", "帐户余额统计报表", 3, true, 165010, "TfrmRptFinance01", "帐户余额统计报表", kReport},
        {"fr02", "收入统计分析报表", 3, true, 165110, "TfrmRptFinance02", "收入统计分析报表", kReport},
        {"fr03", "支出统计分析报表", 3, true, 165210, "TfrmRptFinance03", "支出统计分析报表", kReport},
        {"fr04", "客户应收款统计表", 3, true, 115710, "TfrmRptSale08", "客户应收款统计表", kReport},
        {"fr05", "供应商应付款统计", 3, true, 125610, "TfrmRptProcure1256", "供应商应付款统计", kEnter},
        // 采购管理 (ATS5)
        billEntry("c3", 4, false, BillKindId::Purchase, "采购进库", "采购进库"),
        billEntry("c4", 4, false, BillKindId::PurchaseReturn),
        {"c5", "采购查单", 4, false, kNone, "TfrmProcureManagement", "采购查单", kEnter},
        {"cg1", "供应商供货统计表", 4, true, 125010, "TfrmRptProcure01", "供应商供货统计表", kEnter},
        {"cg2", "材料采购统计表", 4, true, 125110, "TfrmRptProcure02", "材料采购统计表", kEnter},
        {"cg7", "供应商应付款统计", 4, true, 125610, "TfrmRptProcure1256", "供应商应付款统计", kEnter},
        // menu items (xitong1 runs sys1)
        {"nrizhi", "操作日志", -1, false, 0, "TfrmOperationRecord", "操作日志", kEnter},
        {"nusermanagement", "用户权限管理", -1, false, 0, "TfrmUser", "用户以及权限管理", kEnter},
        {"xitong1", "系统参数设置", -1, false, 0, "TFRMSYSSETTING", "软件系统参数设置", kEnter},
        {"nabout", "关于我们", -1, false, kNone, "TFRMABOUT", "", ""},
    };
    return entries;
}

const TFunctionEntry *FindFunctionEntry(const QString &control)
{
    // A linear search with an exact, case-sensitive comparison. The returned pointer refers to the
    // table itself and must not be deleted.
    for (const TFunctionEntry &e : FunctionEntries())
        if (e.control == control)
            return &e;
    return nullptr;
}

bool RunFunctionEntry(const QString &control, TMainHost *main)
{
    // The form classes must be registered before FindFormClass is asked for one; repeated calls
    // cost only a flag test.
    RegisterAllForms();
    const TFunctionEntry *entry = FindFunctionEntry(control);
    const TFormClass *cls = entry ? FindFormClass(entry->formClass) : nullptr;
    // An unknown control and an entry whose form class is not registered end the same way: false,
    // with no message and no log row.
    if (!cls)
        return false;
    // Becomes true only in the last step of the lambda. A refused permission leaves the lambda
    // early and an exception skips the rest, so both return false.
    bool opened = false;
    RunReported([&] {
        // Permission 0 still goes through CheckPermission; only kNoPermissionCheck (-1) skips the
        // call.
        if (entry->permission != kNoPermissionCheck && !CheckPermission(entry->permission))
            return;
        const TFormClass klass = *cls; // the factory may be replaced while the form runs
        // A class registered without a factory of its own gets one that calls CreateForm. That
        // lambda holds its own copy of the class description, so it does not depend on the
        // registry entry.
        const TFormFactory create = klass.create ? klass.create
                                                 : TFormFactory([klass](QWidget *owner) { return CreateForm(klass, owner); });
        if (klass.kind == TFormKind::Child) {
            OpenChildForm(klass.name, create, FormVariable(klass.name), main);
            if (!entry->logFunction.isEmpty())
                LogOperation(entry->logModule, entry->logFunction, QString());
            // The function page covers the MDI area, so the new child window would stay hidden
            // behind it. If opening fails, the exception skips this line and the page stays in
            // view.
            main->HideFunctionPage();
        } else {
            // The unique_ptr frees the form on every way out, including an exception from the cast
            // check below or from the modal run.
            std::unique_ptr<QWidget> form(create(main->HostWidget()));
            auto *dialog = qobject_cast<QDialog *>(form.get());
            if (!dialog)
                throw std::runtime_error("not a dialog: " + klass.name.toStdString());
            QPointer<QWidget> &var = FormVariable(klass.name);
            // The variable is a QPointer, so it turns null by itself if an exception destroys the
            // dialog before the explicit reset below.
            var = dialog;
            RunModal(dialog);
            // The dialog is destroyed before its log row is written, so the row is added only once
            // the form has gone without an error.
            form.reset();
            var = nullptr;
            if (!entry->logFunction.isEmpty())
                LogOperation(entry->logModule, entry->logFunction, QString());
        }
        opened = true;
    });
    return opened;
}

} // namespace norix
