#include "sales/returns/uniSaleBillTuihuo.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "sales/core/uniSaleBillCore.h"
#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace norix {

namespace {

const LineBillKind &returnKind() { return *FindLineBillKind(BillKindId::SaleReturn); }

bool on(const QString &sw) { return sw == QLatin1String("1"); }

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

const QString kLightYellow = QStringLiteral("background: rgb(255,255,172);");

// The status actions of a return: the refusal of an unsaved bill, the refusals by stored
// status, the question asked first (none: audit), the status written and the log word.
// A return is never signed back.
struct ReturnStatusRule {
    int action;
    const char *unsaved;
    std::vector<std::pair<const char *, const char *>> refusals;
    const char *question;
    const char *status;
    const char *word;
};

const std::vector<ReturnStatusRule> kStatusRules = {
    {LineAction::Audit, "单据还未有保存，不能审核！",
     {{"已审核", "本单已在【已审核】状态，不能重复审核！"}, {"已作废", "本单已经作废，不能审核！"}}, nullptr, "已审核",
     "审核"},
    {LineAction::UnAudit, "单据还未有保存，不能反审！",
     {{"未审核", "本单还在【未审核】状态，不能反审！"}, {"已作废", "本单已经作废，不能反审！"}},
     "确实要要将本单反审到【未审核】状态吗？", "未审核", "反审"},
    {LineAction::Void, "单据还未有保存，不能作废！",
     {{"已审核", "本单已在【已审核】状态，不能作废！请先执行反审操作！"}, {"已作废", "本单已经作废，不能再次作废！"}},
     "确实要要将本单设置为【已作废】状态吗？", "已作废", "作废"},
};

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

    // The tool bar over the grid: the picker button, the barcode box and its search button.
    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    auto *tools = new QHBoxLayout(ptools);
    tools->setContentsMargins(8, 3, 8, 3);
    tools->addStretch(1);
    auto *spselectproduct = new QToolButton(ptools);
    spselectproduct->setObjectName(QStringLiteral("spselectproduct"));
    spselectproduct->setText(QStringLiteral("快捷录入产品"));
    lsearch = new QLabel(QStringLiteral("条形码:"), ptools);
    lsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    edsearch = new QLineEdit(ptools);
    edsearch->setFixedWidth(180);
    edsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RegisterBox(QStringLiteral("edsearch"), edsearch, QString());
    auto *sbsearch = new QToolButton(ptools);
    sbsearch->setObjectName(QStringLiteral("sbsearch"));
    sbsearch->setText(QStringLiteral("查找"));
    for (QWidget *w : {static_cast<QWidget *>(spselectproduct), static_cast<QWidget *>(lsearch),
                       static_cast<QWidget *>(edsearch), static_cast<QWidget *>(sbsearch)})
        tools->addWidget(w);
    layout()->addWidget(ptools);

    BuildGrid(2);
    advgrid->setContextMenuPolicy(Qt::NoContextMenu);
    BuildBottom(nullptr);

    // Commands.
    const auto button = [&](const char *name, void (TfrmSaleBillTuihuo::*f)()) {
        connect(Button(QString::fromLatin1(name)), &QAbstractButton::clicked, this,
                [this, f] { RunReported([this, f] { (this->*f)(); }); });
    };
    const auto item = [&](const char *name, void (TfrmSaleBillTuihuo::*f)()) {
        connect(MenuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, f] { RunReported([this, f] { (this->*f)(); }); });
    };
    button("spnewbill", &TfrmSaleBillTuihuo::spnewbillClick);
    button("spsavebill", &TfrmSaleBillTuihuo::spsavebillClick);
    button("spaudit", &TfrmSaleBillTuihuo::spauditClick);
    connect(Button(QStringLiteral("sppreviewbill")), &QAbstractButton::clicked, this,
            [this] { RunReported([this] { PrintBill(true); }); });
    connect(Button(QStringLiteral("sbprintbill")), &QAbstractButton::clicked, this,
            [this] { RunReported([this] { PrintBill(false); }); });
    item("ncopy", &TfrmSaleBillTuihuo::ncopyClick);
    item("nfanshen", &TfrmSaleBillTuihuo::nfanshenClick);
    item("nzuofei", &TfrmSaleBillTuihuo::nzuofeiClick);
    connect(spselectproduct, &QToolButton::clicked, this, [this] { RunReported([this] { spselectproductClick(); }); });
    connect(sbsearch, &QToolButton::clicked, this, [this] { RunReported([this] { sbsearchClick(); }); });
    connect(edsearch, &QLineEdit::textChanged, this, [this] { RunReported([this] { BarcodeSearch(edsearch, edsearch->text().trimmed()); }); });

    FormShow();
}

TfrmSaleBillTuihuo::~TfrmSaleBillTuihuo() = default;

void TfrmSaleBillTuihuo::FormShow()
{
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    if (on(SysParas.tiaomastart)) {
        lsearch->setText(QStringLiteral("条码(F9):"));
        edsearch->setToolTip(QStringLiteral("请录入或扫入条码"));
    }
    FillStockList();
    FillBoxList(QStringLiteral("edyewuyuan"), QStringLiteral("select distinct fyewuyuan from cqsalebill where fyewuyuan<>''"));
    FillBoxList(QStringLiteral("edcs"),
                QStringLiteral("select distinct fname from picuslink where FTYPE='客户' and FParentID<>0 and FHide=0"));
    FillBoxList(QStringLiteral("edsiji"), QStringLiteral("select distinct fsiji from cqsalebill where fsiji<>''"));
    apbottom->show();
    ApplyDisplaySettings();
    ptools->setVisible(on(SysParas.tiaomastart));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
}

void TfrmSaleBillTuihuo::newNumber()
{
    SetBoxText(QStringLiteral("edBillNo"), NewBillNo(BillKindId::SaleReturn));
}

void TfrmSaleBillTuihuo::GetBillStatus()
{
    if (l_InterID != QLatin1String("0")) {
        SetCaptionWord(QStringLiteral("查看"));
        LoadBill();
        SetEditMode(1);
        return;
    }
    SetShownKind(returnKind());
    newNumber();
    SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
}

void TfrmSaleBillTuihuo::LoadBill()
{
    LoadShownBill();
}

void TfrmSaleBillTuihuo::ApplyEditMode(bool edit)
{
    SetBoxesEditable(kDisabledInView, kReadOnlyInView, edit);
}

void TfrmSaleBillTuihuo::spnewbillClick()
{
    if (!BeginNewBill())
        return;
    SetCaptionWord(QStringLiteral("新增"));
    ClearLines();
    newNumber();
    for (const char *b : {"edzbbillno", "edaddress", "edcsphone", "edcsfax", "edmemo", "edyewuyuan"})
        SetBoxText(QString::fromLatin1(b), QString());
    SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    ClearTotals();
}

bool TfrmSaleBillTuihuo::SaveBill() { return SaveShownBill(); }

void TfrmSaleBillTuihuo::spsavebillClick()
{
    if (!SaveCommandAllowed() || !SaveBill())
        return;
    SetEditMode(1);
    if (on(SysParas.AutoNewBill))
        spnewbillClick();
}

void TfrmSaleBillTuihuo::ncopyClick()
{
    if (!BeginNewBill())
        return;
    newNumber();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    SetCaptionWord(QStringLiteral("新增"));
}

void TfrmSaleBillTuihuo::statusAction(int action)
{
    if (!Allowed(action))
        return;
    const auto rule = std::find_if(kStatusRules.begin(), kStatusRules.end(),
                                   [action](const ReturnStatusRule &r) { return r.action == action; });
    const QString id = l_InterID.trimmed();
    if (id == QLatin1String("0")) {
        MessageInfo(QString::fromUtf8(rule->unsaved));
        return;
    }
    if (RefuseOtherKind())
        return;
    const QString table = returnKind().Table();
    const QString status =
        LookupField(table, QStringLiteral("FBillStatus"), QStringLiteral("where FInterID=?"), {id}).trimmed();
    for (const auto &[stored, refusal] : rule->refusals)
        if (status == QString::fromUtf8(stored)) {
            MessageInfo(QString::fromUtf8(refusal));
            return;
        }
    if (rule->question && !AskYesNo(QString::fromUtf8(rule->question)))
        return;
    const QString billNo = BoxText(QStringLiteral("edBillNo"));
    {
        DbTransaction tx;
        Data().Exec(QStringLiteral("update ") + table + QStringLiteral(" set FBillStatus=? where FInterID=?"),
                    {QString::fromUtf8(rule->status), id});
        // Voiding the return voids its generated stock-in bill.
        if (action == LineAction::Void)
            Data().Exec(QStringLiteral("update cqstockbill set FBillStatus=? where fautotypeid=? and fautoid=?"),
                        {kStatusVoid, returnKind().kind, id});
        LogOperation(returnKind().Caption(), QString::fromUtf8(rule->word), billNo);
        tx.commit();
    }
    if (action == LineAction::Audit) {
        SetEditMode(1);
        MessageInfo(QStringLiteral("本单已被成功审核！"));
    }
}

void TfrmSaleBillTuihuo::spauditClick() { statusAction(LineAction::Audit); }
void TfrmSaleBillTuihuo::nfanshenClick() { statusAction(LineAction::UnAudit); }
void TfrmSaleBillTuihuo::nzuofeiClick() { statusAction(LineAction::Void); }

void TfrmSaleBillTuihuo::spselectproductClick()
{
    if (Allowed(LineAction::Edit))
        OpenProductPicker(QString());
}

void TfrmSaleBillTuihuo::sbsearchClick() { BarcodeSearch(edsearch, edsearch->text().trimmed()); }

void TfrmSaleBillTuihuo::edcsExit()
{
    const QString cs = BoxText(QStringLiteral("edcs")).trimmed();
    if (cs.isEmpty())
        return;
    ShowHeaderValues(ReturnCustomerDetails(cs), true);
}

void TfrmSaleBillTuihuo::OnKeyF9()
{
    if (ptools->isVisible())
        edsearch->setFocus();
}

void TfrmSaleBillTuihuo::OnBoxLeft(const QString &name)
{
    if (name == QLatin1String("edcs"))
        edcsExit();
}

bool TfrmSaleBillTuihuo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == edsearch) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunReported([this] { BarcodeSearch(edsearch, edsearch->text().trimmed()); });
            return true;
        }
    }
    return TLineBillFrame::eventFilter(watched, event);
}

} // namespace norix
