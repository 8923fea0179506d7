/*
 * Sets up the line-bill frame as a sales return. The constructor builds the parts in order and
 * ends with FormShow, which fills lists and defaults before the frame shows a bill; from then on
 * the frame calls the overrides for edit mode, new bills and boxes that are left. Leaving the
 * customer box brings that customer's details into the header.
 */
#include "sales/returns/uniSaleBillTuihuo.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/core/uniSaleBillCore.h"

namespace norix {

namespace {

// A free function, so the constructor can pass the kind to the frame before any member of the form
// exists. The result is dereferenced unchecked: the kind has to be in the table.
const LineBillKind &returnKind() { return *FindLineBillKind(BillKindId::SaleReturn); }


using B = TBoxKind;
// The header of the return: four rows of label and box pairs.
const std::vector<THeaderBox> kHeader = {
    {"edcs", B::Combo, "Label1", "客户名称:", "fcs", 0, 0, 3, 1},
    {"edaddress", B::Edit, "Label2", "客户地址:", "faddress", 0, 4, 3, 1},
    {"edcsphone", B::Edit, "Label4", "客户电话:", "fcsphone", 1, 0, 1, 1},
    {"edcsfax", B::Edit, "Label5", "客户传真:", "fcsfax", 1, 2, 1, 1},
    {"edBillNo", B::Edit, "Label6", "系统单号:", "fbillno", 1, 4, 1, 1},
    {"edzbbillno", B::Edit, "Label7", "自编单号:", "fzbbillno", 1, 6, 1, 1},
    {"edstock", B::List, "Label8", "仓库:", "fstock", 2, 0, 1, 1},
    {"eddate", B::Date, "Label9", "日期:", "fdate", 2, 2, 1, 1},
    {"edsiji", B::Combo, "Label11", "司机:", "fsiji", 2, 4, 1, 1},
    {"edyewuyuan", B::Combo, "Label12", "业务员:", "fyewuyuan", 2, 6, 1, 1},
    {"edmemo", B::Edit, "Label3", "备注:", "fmemo", 3, 0, 5, 1},
    {"edzhidan", B::Combo, "Label10", "制单人:", "fzhidan", 3, 6, 1, 1},
};

// The boxes view mode disables, and those it makes read-only.
const QStringList kDisabledInView = {"edcs", "eddate", "edyewuyuan", "edsiji", "edaddress", "edstock"};
const QStringList kReadOnlyInView = {"edcsphone", "edcsfax", "edzbbillno", "edmemo", "edsearch"};

// Ends with a semicolon so that further style rules can be appended, as for the bill number.
// setStyleSheet replaces the whole sheet, hence one joined string there and not two calls.
const QString kLightYellow = QStringLiteral("background: rgb(255,255,172);");

} // namespace

TfrmSaleBillTuihuo::TfrmSaleBillTuihuo(QWidget *parent) : TLineBillFrame(returnKind(), parent)
{
    setObjectName(QStringLiteral("frmSaleBillTuihuo"));
    setWindowTitle(QStringLiteral("销售退货单"));
    BuildTitleBar(LineBillButtons({}, {}), LineBillMenu({}, {}, false));
    BuildHeader(kHeader, 8);
    Box(QStringLiteral("edcs"))->setStyleSheet(kLightYellow);
    Box(QStringLiteral("edBillNo"))->setStyleSheet(kLightYellow + QStringLiteral(" color: #800000; font-weight: bold;"));
    Box(QStringLiteral("edzhidan"))->setEnabled(false);

    BuildProductBar({"快捷录入产品", "条形码:", "查找", 180, true});
    BuildGrid(2);
    // With this policy the grid shows no menu of its own; the right click is left to its parent.
    advgrid->setContextMenuPolicy(Qt::NoContextMenu);
    BuildBottom(nullptr);

    // 新增, 保存, 拷贝, 编辑, 预览, 打印 and the status actions (its rows of the status-action
    // table: a return is never signed back) are the frame's.
    FormShow();
}

TfrmSaleBillTuihuo::~TfrmSaleBillTuihuo() = default;

// GetBillStatus stays last: the lists, today's date and the maker are in place before it shows a
// bill, and do not overwrite what it puts in the boxes.
void TfrmSaleBillTuihuo::FormShow()
{
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    FillStockList();
    for (const auto &[box, entries] : ReturnBoxLists())
        FillBoxList(box, entries);
    apbottom->show();
    ApplyDisplaySettings();
    ShowProductBar();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
}

void TfrmSaleBillTuihuo::ApplyEditMode(bool edit)
{
    SetBoxesEditable(kDisabledInView, kReadOnlyInView, edit);
}

// The customer is not among them, as OnNewBill sets it to the default. Stock and driver are not
// named either, so this list does not empty them.
QStringList TfrmSaleBillTuihuo::NewBillEmpties() const
{
    return {"edzbbillno", "edaddress", "edcsphone", "edcsfax", "edmemo", "edyewuyuan"};
}

void TfrmSaleBillTuihuo::OnNewBill() { SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS); }

void TfrmSaleBillTuihuo::edcsExit()
{
    const QString cs = BoxText(QStringLiteral("edcs")).trimmed();
    if (cs.isEmpty())
        return;
    // The lookup's result goes to the header as a whole; its keys decide which boxes are
    // concerned.
    ShowHeaderValues(ReturnCustomerDetails(cs), true);
}

void TfrmSaleBillTuihuo::OnBoxLeft(const QString &name)
{
    if (name == QLatin1String("edcs"))
        edcsExit();
}

} // namespace norix
