/*
 * Sets up the customer window on top of a general frame for classes with records. The frame gets
 * two descriptions: customerConfig says what is listed and how it is searched, and
 * customerCommands supplies the permissions, dialogs, delete functions and log texts. The
 * constructor adds the buttons, whose handlers mostly pass straight to the frame's own commands.
 * Importing is the exception, as it is carried out here with its own dialog. CustomerListSetup is
 * separate from the window and can also limit the list to one kind of customer.
 */
#include "masterdata/uniCustomer.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "masterdata/core/CustomerStore.h"
#include "masterdata/uniAddCustomerClass.h"
#include "masterdata/uniImportSheet.h"
#include "masterdata/uniModCustomer.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include <QStyle>
#include <QToolButton>

namespace norix {

namespace {
const QString kCaption = QStringLiteral("商户资料");
// The same number guards adding, editing and the import in sbImportClick.
constexpr int kNewEdit = 100311;
constexpr int kDelete = 100312;
constexpr int kExport = 100313;

TMasterListConfig customerConfig()
{
    TMasterListConfig c;
    c.setup = CustomerListSetup();
    c.treeName = QStringLiteral("tvcustomer");
    c.loadTree = [](QTreeWidget *tree) { LoadCustomerClassTree(tree); };
    c.heading = QStringLiteral("  管理商户资料");
    c.listTitle = QStringLiteral("   商户名单列表");
    c.searchHint = QStringLiteral("可输入: 名称或电话. 如果有多个条件, 请使用空格分隔.");
    c.logModule = kCaption;
    return c;
}

TClassRecordCommands customerCommands()
{
    TClassRecordCommands c;
    c.newEditPermission = kNewEdit;
    c.deletePermission = kDelete;
    c.exportPermission = kExport;
    // This has to name the same table as CustomerListSetup, or the commands would work on other
    // records than those listed.
    c.recordTable = QStringLiteral("picuslink");
    // The dialogs are given as template instances, so the frame can run them without knowing their
    // types.
    c.classDialog = RunClassDialog<TfrmAddCustomerClass>;
    c.deleteClass = DeleteCustomerClass;
    c.recordDialog = RunRecordDialog<TfrmModCustomer>;
    c.deleteRecord = DeleteCustomer;
    c.addClassLog = QStringLiteral("新增商户分类");
    c.editClassLog = QStringLiteral("编辑商户分类");
    c.deleteClassLog = QStringLiteral("删除商户分类");
    c.addRecordLog = QStringLiteral("新增商户");
    c.editRecordLog = QStringLiteral("编辑商户");
    c.deleteRecordLog = QStringLiteral("删除商户");
    c.deleteQuestion = QStringLiteral("确实要删除商户【%1】吗？");
    c.exportSheet = QStringLiteral("商户清单");
    c.exportLog = QStringLiteral("导出商户资料");
    return c;
}
} // namespace

// Describes the customer list for a frame: table, filter, order, searched columns and key. An
// empty kind lists all kinds; otherwise only customers whose FTYPE equals it pass the filter.
TMasterListSetup CustomerListSetup(const QString &kind)
{
    TMasterListSetup s;
    s.table = QStringLiteral("picuslink");
    s.layout = QStringLiteral("picuslink");
    // Rows with FParentID 0 or a non-zero fhide stay out of the list, whichever kind is asked for.
    s.filter = QStringLiteral("FParentID<>0 and fhide=0");
    if (!kind.isEmpty()) {
        // The kind is bound as an argument instead of being written into the text. The filter
        // becomes "FTYPE=? and FParentID<>0 and fhide=0", with one placeholder for the one entry
        // in filterArgs; a further placeholder would need its argument in the same order.
        s.filter = QStringLiteral("FTYPE=? and ") + s.filter;
        s.filterArgs = {kind};
    }
    s.classField = QStringLiteral("FParentID");
    s.classOrder = QStringLiteral("findex asc");
    s.searchOrder = QStringLiteral("FItemID asc");
    s.searchColumns = {QStringLiteral("fname"),   QStringLiteral("fphone"),   QStringLiteral("FBianma"),
                       QStringLiteral("faddress"), QStringLiteral("fcity"),    QStringLiteral("fprovince"),
                       QStringLiteral("fcountry"), QStringLiteral("flinker"),  QStringLiteral("ffax"),
                       QStringLiteral("flinkerphone")};
    s.keyField = QStringLiteral("FItemID");
    return s;
}

TfrmCustomer::TfrmCustomer(QWidget *parent) : TClassRecordListFrame(customerConfig(), customerCommands(), parent)
{
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    QStyle *s = style();
    sbaddclass = AddTreeButton(QStringLiteral("sbaddclass"), QString(), QStringLiteral("新增商户分类"),
                               s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbedit = AddTreeButton(QStringLiteral("sbedit"), QString(), QStringLiteral("编辑商户分类"),
                           s->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbdelete = AddTreeButton(QStringLiteral("sbdelete"), QString(), QStringLiteral("删除商户分类"),
                             s->standardIcon(QStyle::SP_TrashIcon));
    sbImport = AddListButton(QStringLiteral("sbImport"), QStringLiteral("批量导入 - 商户资料"), QStringLiteral("批量导入客户"),
                             s->standardIcon(QStyle::SP_ArrowDown));
    sbAddGuige = AddListButton(QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStringLiteral("新增商户"),
                               s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbdeleteGuige = AddListButton(QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), QStringLiteral("删除商户"),
                                  s->standardIcon(QStyle::SP_TrashIcon));
    sbexcel = AddListButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                            s->standardIcon(QStyle::SP_DialogSaveButton));
    AddMoreMenu(QStringLiteral("表格设置-商户资料"));

    OnClick(sbaddclass, [this] { sbaddclassClick(); });
    OnClick(sbedit, [this] { sbeditClick(); });
    OnClick(sbdelete, [this] { sbdeleteClick(); });
    OnClick(sbAddGuige, [this] { sbAddGuigeClick(); });
    OnClick(sbdeleteGuige, [this] { sbdeleteGuigeClick(); });
    OnClick(sbexcel, [this] { sbexcelClick(); });
    OnClick(sbImport, [this] { sbImportClick(); });
}

void TfrmCustomer::sbaddclassClick() { AddClass(); }
void TfrmCustomer::sbeditClick() { EditClass(); }
void TfrmCustomer::sbdeleteClick() { DeleteClass(); }
void TfrmCustomer::sbAddGuigeClick() { AddRecord(); }
void TfrmCustomer::advgridDblClick() { EditRecord(); }
void TfrmCustomer::sbdeleteGuigeClick() { DeleteRecord(); }
void TfrmCustomer::sbexcelClick() { ExportList(sbexcel); }

void TfrmCustomer::sbImportClick()
{
    // Importing adds customers, so it needs the add and edit permission, and a selected class to
    // put them in.
    if (!Allowed(kNewEdit) || !HasClass())
        return;
    // The class is copied before the dialog runs; its id and name are handed over as the target of
    // the import.
    const TBases cls = SelectedClass();
    TfrmImportCustomer d(this);
    d.l_ClassID = QString::number(cls.FClassID);
    d.l_ClassName = cls.FName;
    // The list is refreshed by the signal rather than after RunModal, so imported customers can
    // appear while the dialog is still open. The connection ends with the dialog, which lives on
    // the stack.
    connect(&d, &TImportSheetDialog::imported, this, [this] { RunReported([this] { Refresh(); }); });
    RunModal(&d);
    LogOperation(kCaption, QStringLiteral("批量导入商户资料"));
}

} // namespace norix
