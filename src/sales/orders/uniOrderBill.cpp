#include "sales/orders/uniOrderBill.h"
#include "bills/core/BillStore.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "finance/core/MoneyBillStore.h"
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
#include <QSqlQuery>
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
const QStringList kReadOnlyInView = {"edcsphone", "edzbbillno", "edmemo", "edsearch", "edcsfax"};

// The tint of a box that must be filled.
const QString kRequiredTint = QStringLiteral("background: #fff4d6;");

bool on(const QString &sw) { return sw == QLatin1String("1"); }

} // namespace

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

    // The barcode bar between the header and the lines.
    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    auto *bar = new QHBoxLayout(ptools);
    bar->setContentsMargins(8, 3, 8, 3);
    spselectproduct = new QToolButton(ptools);
    spselectproduct->setObjectName(QStringLiteral("spselectproduct"));
    spselectproduct->setText(QStringLiteral("快捷录入产品"));
    spselectproduct->setToolTip(QStringLiteral("快捷录入产品"));
    lsearch = new QLabel(QStringLiteral("条形码:"), ptools);
    lsearch->setObjectName(QStringLiteral("lsearch"));
    lsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    edsearch = new QLineEdit(ptools);
    edsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    edsearch->setFixedWidth(220);
    RegisterBox(QStringLiteral("edsearch"), edsearch, QString());
    sbsearch = new QToolButton(ptools);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    sbsearch->setText(QStringLiteral("搜索"));
    sbsearch->setToolTip(QStringLiteral("搜索"));
    bar->addWidget(spselectproduct);
    bar->addSpacing(12);
    bar->addWidget(lsearch);
    bar->addWidget(edsearch);
    bar->addWidget(sbsearch);
    bar->addStretch(1);
    layout()->addWidget(ptools);

    BuildGrid(2, false);
    BuildBottom(nullptr);

    // Commands.
    OnClick(Button(QStringLiteral("spnewbill")), [this] { spnewbillClick(); });
    OnClick(Button(QStringLiteral("spsavebill")), [this] { spsavebillClick(); });
    OnClick(Button(QStringLiteral("sppreviewbill")), [this] { PrintBill(true); });
    OnClick(Button(QStringLiteral("sbprintbill")), [this] { PrintBill(false); });
    OnClick(spselectproduct, [this] { spselectproductClick(); });
    // The status actions and copy.
    OnClick(Button(QStringLiteral("spaudit")), [this] { statusAction(LineAction::Audit); });
    OnMenu(QStringLiteral("nfanshen"), [this] { statusAction(LineAction::UnAudit); });
    OnMenu(QStringLiteral("nzuofei"), [this] { statusAction(LineAction::Void); });
    OnMenu(QStringLiteral("ncopy"), [this] { ncopyClick(); });
    // The barcode runs on every change, on Enter and on 搜索.
    const auto search = [this] { RunReported([this] { BarcodeSearch(edsearch, edsearch->text().trimmed()); }); };
    connect(edsearch, &QLineEdit::textChanged, this, search);
    connect(edsearch, &QLineEdit::returnPressed, this, search);
    OnClick(sbsearch, [this] { BarcodeSearch(edsearch, edsearch->text().trimmed()); });

    FormShow();
}

TfrmOrderBill::~TfrmOrderBill() = default;

void TfrmOrderBill::FormShow()
{
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    if (on(SysParas.tiaomastart)) {
        lsearch->setText(QStringLiteral("条码(F9):"));
        edsearch->setToolTip(QStringLiteral("请录入或扫入条码"));
    }
    fillLists();
    ApplyDisplaySettings();
    ptools->setVisible(on(SysParas.tiaomastart));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
}

void TfrmOrderBill::fillLists()
{
    FillBoxList(QStringLiteral("edyewuyuan"),
              QStringLiteral("select distinct fyewuyuan from cqorderbill where fyewuyuan<>''"));
    FillBoxList(QStringLiteral("edcs"),
              QStringLiteral("select distinct fname from picuslink where FTYPE='客户' and FParentID<>0 and FHide=0"));
    FillBoxList(QStringLiteral("edcontractno"),
              QStringLiteral("select distinct fcontractno from cqorderbill where fcontractno<>''"));
}

void TfrmOrderBill::GetBillStatus()
{
    if (l_InterID != QLatin1String("0")) {
        SetCaptionWord(QStringLiteral("查看"));
        LoadBill();
        SetEditMode(1);
        return;
    }
    SetBoxText(QStringLiteral("edBillNo"), NewBillNo(BillKindId::Order));
    SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
}

void TfrmOrderBill::LoadBill()
{
    const LoadedBill bill = LoadLineBill(Kind().Table(), l_InterID, Grid());
    ShowHeaderValues(bill.header);
    RefreshTotals();
}

void TfrmOrderBill::ApplyEditMode(bool edit)
{
    SetBoxesEditable(kDisabledInView, kReadOnlyInView, edit);
    // The salesperson changes only with its permission.
    if (edit)
        Box(QStringLiteral("edyewuyuan"))->setEnabled(HasPermission(Kind().Permission(LineAction::Salesperson)));
}

void TfrmOrderBill::spnewbillClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    l_InterID = QStringLiteral("0");
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
    ClearLines();
    SetBoxText(QStringLiteral("edBillNo"), NewBillNo(BillKindId::Order));
    SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    for (const char *b : {"edzbbillno", "edcontractno", "edaddress", "edmemo", "edcsphone", "edcsfax", "edyewuyuan"})
        SetBoxText(QString::fromLatin1(b), QString());
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    ClearTotals();
}

bool TfrmOrderBill::SaveBill()
{
    Box(QStringLiteral("edzbbillno"))->setFocus();
    const OrderBillSaveResult r = SaveOrderBill(l_InterID, HeaderValues(), Grid());
    if (!r.saved) {
        switch (r.focus) {
        case LineSaveFocus::Customer: Box(QStringLiteral("edcs"))->setFocus(); break;
        case LineSaveFocus::BillNo: Box(QStringLiteral("edBillNo"))->setFocus(); break;
        case LineSaveFocus::OwnNo: Box(QStringLiteral("edzbbillno"))->setFocus(); break;
        case LineSaveFocus::None: break;
        }
        return false;
    }
    l_InterID = r.interId;
    SetBoxText(QStringLiteral("edBillNo"), r.billNo);
    RefreshTotals();
    return true;
}

void TfrmOrderBill::spsavebillClick()
{
    if (!SaveCommandAllowed() || !SaveBill())
        return;
    SetEditMode(1);
    if (on(SysParas.AutoNewBill))
        spnewbillClick();
}

void TfrmOrderBill::ncopyClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    // The header and the lines stay; the copy is a new bill of today by the current user.
    l_InterID = QStringLiteral("0");
    SetEditMode(0);
    SetBoxText(QStringLiteral("edBillNo"), NewBillNo(BillKindId::Order));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    SetCaptionWord(QStringLiteral("新增"));
}

void TfrmOrderBill::statusAction(int action)
{
    if (!Allowed(action))
        return;
    const TBillAction a = action == LineAction::Audit     ? TBillAction::Audit
                          : action == LineAction::UnAudit ? TBillAction::UnAudit
                                                          : TBillAction::Void;
    if (l_InterID == QLatin1String("0")) {
        MessageInfo(UnsavedBillRefusal(a));
        return;
    }
    const QString status = LookupField(Kind().Table(), QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"),
                                       {l_InterID})
                               .trimmed();
    if (const auto refusal = BillActionRefusal(a, status, true)) {
        MessageInfo(*refusal);
        return;
    }
    const QString question = BillActionQuestion(a);
    if (!question.isEmpty() && !AskYesNo(question))
        return;
    const QString next = a == TBillAction::Audit ? kStatusAudited : a == TBillAction::Void ? kStatusVoid : kStatusNew;
    SetOrderStatus(l_InterID, next, BillActionWord(a));
    if (a == TBillAction::Audit) {
        SetEditMode(1);
        MessageInfo(QStringLiteral("本单已被成功审核！"));
    }
}

void TfrmOrderBill::spselectproductClick()
{
    if (Allowed(LineAction::Edit))
        OpenProductPicker(QString());
}

void TfrmOrderBill::edcsExit()
{
    const QString cs = BoxText(QStringLiteral("edcs")).trimmed();
    if (cs.isEmpty())
        return;
    const QHash<QString, QString> d = OrderCustomerDetails(cs);
    SetBoxText(QStringLiteral("edyewuyuan"), d.value(QStringLiteral("fyewuyuan")));
    // Boxes that hold text keep it.
    for (const char *b : {"edcsphone", "edcsfax", "edaddress"}) {
        const QString name = QString::fromLatin1(b);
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

void TfrmOrderBill::OnKeyF9()
{
    if (ptools->isVisible())
        edsearch->setFocus();
}

} // namespace norix
