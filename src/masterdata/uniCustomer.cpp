#include "masterdata/uniCustomer.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "masterdata/core/CustomerStore.h"
#include "masterdata/uniAddCustomerClass.h"
#include "masterdata/uniModCustomer.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

namespace norix {

namespace {
const QString kCaption = QStringLiteral("商户资料");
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
} // namespace

TMasterListSetup CustomerListSetup(const QString &kind)
{
    TMasterListSetup s;
    s.table = QStringLiteral("picuslink");
    s.layout = QStringLiteral("picuslink");
    s.filter = QStringLiteral("FParentID<>0 and fhide=0");
    if (!kind.isEmpty()) {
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

TfrmCustomer::TfrmCustomer(QWidget *parent) : TMasterListFrame(customerConfig(), parent)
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
    sbAddGuige = AddListButton(QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStringLiteral("新增商户"),
                               s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbdeleteGuige = AddListButton(QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), QStringLiteral("删除商户"),
                                  s->standardIcon(QStyle::SP_TrashIcon));
    sbexcel = AddListButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                            s->standardIcon(QStyle::SP_DialogSaveButton));
    AddMoreMenu(QStringLiteral("表格设置-商户资料"));

    auto bind = [this](QToolButton *b, void (TfrmCustomer::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunReported([this, handler] { (this->*handler)(); }); });
    };
    bind(sbaddclass, &TfrmCustomer::sbaddclassClick);
    bind(sbedit, &TfrmCustomer::sbeditClick);
    bind(sbdelete, &TfrmCustomer::sbdeleteClick);
    bind(sbAddGuige, &TfrmCustomer::sbAddGuigeClick);
    bind(sbdeleteGuige, &TfrmCustomer::sbdeleteGuigeClick);
    bind(sbexcel, &TfrmCustomer::sbexcelClick);
    connect(this, &TMasterListFrame::rowDoubleClicked, this, [this] { RunReported([this] { advgridDblClick(); }); });
}

void TfrmCustomer::showEvent(QShowEvent *e)
{
    TMasterListFrame::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmCustomer::sbaddclassClick()
{
    if (!Allowed(kNewEdit))
        return;
    TfrmAddCustomerClass d(this);
    d.l_IFNEW = true;
    RunModal(&d);
    if (!d.l_IFOK)
        return;
    ReloadTree();
    LogOperation(kCaption, QStringLiteral("新增商户分类"));
}

void TfrmCustomer::sbeditClick()
{
    if (!Allowed(kNewEdit) || !HasClass())
        return;
    const TBases cls = SelectedClass();
    TfrmAddCustomerClass d(this);
    d.l_IFNEW = false;
    d.l_ClassID = QString::number(cls.FClassID);
    d.l_Name = cls.FName;
    RunModal(&d);
    if (!d.l_IFOK)
        return;
    ReloadTree();
    LogOperation(kCaption, QStringLiteral("编辑商户分类"), cls.FName);
}

void TfrmCustomer::sbdeleteClick()
{
    if (!Allowed(kDelete) || !HasClass())
        return;
    const TBases cls = SelectedClass();
    if (!DeleteCustomerClass(cls))
        return;
    ReloadTree();
    LogOperation(kCaption, QStringLiteral("删除商户分类"), cls.FName);
}

void TfrmCustomer::sbAddGuigeClick()
{
    if (!Allowed(kNewEdit) || !HasClass())
        return;
    const TBases cls = SelectedClass();
    TfrmModCustomer d(this);
    d.l_IFNEW = true;
    d.l_ParentID = QString::number(cls.FClassID);
    d.l_ParentName = cls.FName;
    RunModal(&d);
    Refresh();
    LogOperation(kCaption, QStringLiteral("新增商户"));
}

void TfrmCustomer::advgridDblClick()
{
    if (!Allowed(kNewEdit) || !HasClass())
        return;
    const int id = CurrentKey();
    if (id == 0)
        return;
    const TBases cls = SelectedClass();
    TfrmModCustomer d(this);
    d.l_IFNEW = false;
    d.l_ItemID = QString::number(id);
    d.l_ParentID = QString::number(cls.FClassID);
    d.l_ParentName = cls.FName;
    RunModal(&d);
    Refresh();
    LogOperation(kCaption, QStringLiteral("编辑商户"),
                 LookupField(QStringLiteral("picuslink"), QStringLiteral("FName"), QStringLiteral("where FItemID=?"), {id}));
}

void TfrmCustomer::sbdeleteGuigeClick()
{
    if (!Allowed(kDelete))
        return;
    const int id = CurrentKey();
    if (id == 0)
        return;
    const QString name = CurrentField(QStringLiteral("FName"));
    if (!AskYesNo(QStringLiteral("确实要删除商户【%1】吗？").arg(name)))
        return;
    DeleteCustomer(id);
    Refresh();
    LogOperation(kCaption, QStringLiteral("删除商户"), name);
}

void TfrmCustomer::sbexcelClick()
{
    if (!Allowed(kExport))
        return;
    Export(sbexcel, QStringLiteral("商户清单"), QStringLiteral("导出商户资料"));
}

} // namespace norix
