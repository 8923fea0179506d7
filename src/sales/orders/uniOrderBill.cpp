/*
 * Sets up the line-bill frame as a customer order: the constructor builds title bar, header,
 * product bar, grid and bottom in turn, then FormShow fills them and lets the frame show a bill.
 * After that the frame drives the form through the overrides, for edit mode, new bills, saving and
 * leaving a box. The box names in the header table are the keys by which the other methods reach
 * the boxes, so a renamed box must be renamed in each list too.
 */
#include "sales/orders/uniOrderBill.h"
#include "bills/core/BillStore.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/core/uniOrderBillCore.h"
#include "sales/core/uniOrderBillSave.h"
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {

using B = TBoxKind;
// The header of the order: customer and its data on the left, numbers and date on the right.
const std::vector<THeaderBox> kHeader = {
    {"edcs", B::Combo, "lcs", "客户名称:", "fcs", 0, 0, 3, 1},
    {"edBillNo", B::Edit, "lbillno", "系统单号:", "fbillno", 0, 4, 1, 1},
    {"eddate", B::Date, "ldate", "日期:", "fdate", 0, 6, 1, 1},
    {"edaddress", B::Edit, "laddress", "客户地址:", "faddress", 1, 0, 3, 1},
    {"edzbbillno", B::Edit, "lzbbillno", "自编单号:", "fzbbillno", 1, 4, 1, 1},
    {"edcontractno", B::Combo, "lcontractno", "合同号:", "fcontractno", 1, 6, 1, 1},
    {"edcsphone", B::Edit, "lcsphone", "客户电话:", "fcsphone", 2, 0, 1, 1},
    {"edcsfax", B::Edit, "lcsfax", "客户传真:", "fcsfax", 2, 2, 1, 1},
    {"edzhidan", B::Combo, "lzhidan", "制单人:", "fzhidan", 2, 4, 1, 1},
    {"edyewuyuan", B::Combo, "lyewuyuan", "业务员:", "fyewuyuan", 2, 6, 1, 1},
    {"edmemo", B::Edit, "lmemo", "备注:", "fmemo", 3, 0, 7, 1},
};

// The boxes view mode disables, and those it makes read-only.
const QStringList kDisabledInView = {"edcs", "eddate", "edyewuyuan", "edcontractno", "edaddress"};
// edsearch is not in the header table above; the other names are header boxes.
const QStringList kReadOnlyInView = {"edcsphone", "edzbbillno", "edmemo", "edsearch", "edcsfax"};

// The tint of a box that must be filled.
const QString kRequiredTint = QStringLiteral("background: #fff4d6;");


} // namespace

// The parts are built before FormShow, which writes to them by name. The virtual calls made from
// this body already reach the overrides of this class, which they would not do from the frame's
// own constructor.
TfrmOrderBill::TfrmOrderBill(QWidget *parent) : TLineBillFrame(*FindLineBillKind(BillKindId::Order), parent)
{
    setObjectName(QStringLiteral("frmOrderBill"));
    setWindowTitle(QStringLiteral("销售订单"));
    BuildTitleBar(LineBillButtons({}, {}), LineBillMenu({}, {}));
    BuildHeader(kHeader, 8);
    Box(QStringLiteral("edBillNo"))
        ->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 14px; ") + kRequiredTint);
    Box(QStringLiteral("edcs"))->setStyleSheet(kRequiredTint);
    Box(QStringLiteral("edzhidan"))->setEnabled(false);

    BuildProductBar({"快捷录入产品", "条形码:", "搜索", 220, false});
    BuildGrid(2, false);
    BuildBottom(nullptr);

    // 新增, 保存, 拷贝, 编辑, 预览, 打印 and the status actions are the frame's.
    FormShow();
}

TfrmOrderBill::~TfrmOrderBill() = default;

// The defaults and box lists go in first and GetBillStatus comes last, so a bill it shows is not
// overwritten by today's date or the current user's name.
void TfrmOrderBill::FormShow()
{
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    fillLists();
    ApplyDisplaySettings();
    ShowProductBar();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
}

void TfrmOrderBill::fillLists()
{
    for (const auto &[box, entries] : OrderBoxLists())
        FillBoxList(box, entries);
}

void TfrmOrderBill::ApplyEditMode(bool edit)
{
    SetBoxesEditable(kDisabledInView, kReadOnlyInView, edit);
}

bool TfrmOrderBill::SaveBill() { return SaveShownBill(SaveOrderBill); }

// The customer box is left out because OnNewBill gives it the default customer.
QStringList TfrmOrderBill::NewBillEmpties() const
{
    return {"edzbbillno", "edcontractno", "edaddress", "edmemo", "edcsphone", "edcsfax", "edyewuyuan"};
}

void TfrmOrderBill::OnNewBill() { SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS); }

// Runs when the customer box is left, by way of OnBoxLeft. An empty customer changes nothing, so
// clearing the box keeps the details already shown.
void TfrmOrderBill::edcsExit()
{
    const QString cs = BoxText(QStringLiteral("edcs")).trimmed();
    if (cs.isEmpty())
        return;
    const QHash<QString, QString> d = OrderCustomerDetails(cs);
    // Unlike the boxes below, the salesperson is replaced even when one was entered. If the
    // details hold no fyewuyuan, value() gives an empty string and that is what the box gets.
    SetBoxText(QStringLiteral("edyewuyuan"), d.value(QStringLiteral("fyewuyuan")));
    // Boxes that hold text keep it.
    for (const char *b : {"edcsphone", "edcsfax", "edaddress"}) {
        const QString name = QString::fromLatin1(b);
        // Relies on the naming rule of the header table: "edaddress" loses its first two letters
        // and becomes "faddress". A box that breaks the rule finds no column and is skipped by the
        // contains test.
        const QString column = QLatin1Char('f') + name.mid(2); // edcsphone -> fcsphone
        if (BoxText(name).trimmed().isEmpty() && d.contains(column))
            SetBoxText(name, d.value(column));
    }
}

void TfrmOrderBill::OnBoxLeft(const QString &name)
{
    if (name == QLatin1String("edcs"))
        edcsExit();
}

} // namespace norix
