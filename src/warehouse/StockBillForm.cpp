#include "warehouse/StockBillForm.h"
#include "bills/core/BillStore.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "printing/unibillprintselect.h"
#include "warehouse/core/StockBillSave.h"
#include "warehouse/core/StockBillStatus.h"
#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QToolButton>

namespace norix {

namespace {

namespace K = BillKindId;

using B = TBoxKind;
// The header above the grid: two rows of boxes.
const std::vector<THeaderBox> kHeader = {
    {"edBillNo", B::Edit, "lbillno", "系统单号:", "fbillno", 0, 0, 1, 1},
    {"edstock", B::List, "lstock", "仓库:", "fstock", 0, 2, 1, 1},
    {"eddepartment", B::Combo, "ldepartment", "部门:", "fdepartment", 0, 4, 1, 1},
    {"eddate", B::Date, "ldate", "日期:", "fdate", 0, 6, 1, 1},
    {"edzbbillno", B::Edit, "lzbbillno", "自编单号:", "fzbbillno", 1, 0, 1, 1},
    {"eduse", B::Combo, "luse", "用途:", "fuse", 1, 2, 1, 1},
    {"edmemo", B::Edit, "lmemo", "备注:", "fmemo", 1, 4, 3, 1},
};

// What the four stock forms show differently: the label of the movement kind and its
// entries (the second is the one a generated bill of the kind carries).
TStockFormSpec stockSpec(int kind, const char *styleLabel, std::vector<const char *> styles)
{
    return {kind,
            kHeader,
            {"eddepartment", "edstock", "eddate", "edjingshou", "eduse", "cbstyle"},
            {"edzbbillno", "edmemo", "edsearch"},
            {"edzbbillno", "eduse", "eddepartment", "edmemo", "edjingshou"},
            {{"eddepartment", "select FName from cqdepartment"},
             {"edstock", "select fname from cqstock"},
             {"edjingshou", "select distinct fjingshou from cqstockbill where fjingshou<>''"},
             {"eduse", "select distinct fuse from cqstockbill where fuse<>''"}},
            styleLabel,
            std::move(styles)};
}

const TStockFormSpec &formOf(int kind)
{
    static const TStockFormSpec forms[] = {
        stockSpec(K::ProductIn, "进仓类型:", {"正常入库", "销售退货", "盘盈入库", "其他入库"}),
        stockSpec(K::ProductOut, "出仓类型:", {"正常出库", "销售出库", "盘亏出库", "其他出库"}),
        stockSpec(K::MaterialIn, "进库类型:", {"正常进库", "采购进库", "盘盈进库", "其他进库"}),
        stockSpec(K::MaterialOut, "出库类型:", {"正常出库", "采购退货", "盘亏出库", "其他出库"}),
    };
    for (const TStockFormSpec &f : forms)
        if (f.kind == kind)
            return f;
    throw std::logic_error("no stock-bill form of this kind");
}

bool on(const QString &sw) { return sw == QLatin1String("1"); }

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TStockBillForm::TStockBillForm(int kindId, const char *objectName, QWidget *parent)
    : TStockBillForm(formOf(kindId), objectName, parent)
{
}

TStockBillForm::TStockBillForm(const TStockFormSpec &formSpec, const char *objectName, QWidget *parent)
    : TLineBillFrame(*FindLineBillKind(formSpec.kind), parent), spec(formSpec)
{
    setObjectName(QString::fromLatin1(objectName));
    std::vector<TTitleButton> buttons;
    if (Kind().importButton)
        buttons.push_back({"spImport", "引入", "从订单引入"});
    for (const TTitleButton &b : std::initializer_list<TTitleButton>{{"spnewbill", "新增F2", nullptr},
                                                                    {"speditbill", "编辑", nullptr},
                                                                    {"spsavebill", "保存F3", nullptr},
                                                                    {"sppreviewbill", "预览F7", nullptr},
                                                                    {"sbprintbill", "打印F8", nullptr},
                                                                    {"spaudit", "审核", nullptr},
                                                                    {"spmore", "更多...", nullptr}})
        buttons.push_back(b);
    BuildTitleBar(buttons, {{"naddrow", "增加行(&A)"},
                            {"ndeleterow", "删除当前行(&D)"},
                            {"nmoveup", "上移当前行(&S)"},
                            {"nmovedown", "下移当前行(&X)"},
                            {"", ""},
                            {"nexcel", "导出表格数据"},
                            {"ngripropertyset", "表格属性设置"},
                            {"nsavegridproperty", "保存表格宽度和列顺序"},
                            {"", ""},
                            {"ncopy", "拷贝"},
                            {"", ""},
                            {"nfanshen", "反审本单"},
                            {"nzuofei", "作废本单"}});
    BuildHeader(spec.header, 8);
    auto *bill = qobject_cast<QLineEdit *>(Box(QStringLiteral("edBillNo")));
    bill->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 14px; background: #fffbe6;"));
    bill->setFixedHeight(26);

    // The tool strip: the product button and the barcode box on the right.
    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    auto *tools = new QHBoxLayout(ptools);
    tools->setContentsMargins(8, 2, 8, 2);
    tools->addStretch(1);
    spselectproduct = toolButton(ptools, "spselectproduct", QStringLiteral("选择产品"), QStringLiteral("快捷录入产品"));
    tools->addWidget(spselectproduct);
    lsearch = new QLabel(QStringLiteral("条码:"), ptools);
    lsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    tools->addWidget(lsearch);
    edsearch = new QLineEdit(ptools);
    edsearch->setFixedWidth(180);
    edsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RegisterBox(QStringLiteral("edsearch"), edsearch, QString());
    tools->addWidget(edsearch);
    sbsearch = toolButton(ptools, "sbsearch", QStringLiteral("搜索"), QStringLiteral("搜索"));
    tools->addWidget(sbsearch);
    layout()->addWidget(ptools);

    BuildGrid(2, false);

    if (spec.styleLabel) {
        // Maker, handler and movement kind beside the totals.
        pfunction = new QWidget(this);
        pfunction->setObjectName(QStringLiteral("pfunction"));
        auto *fn = new QHBoxLayout(pfunction);
        fn->setContentsMargins(0, 0, 0, 0);
        fn->setSpacing(4);
        auto *zhidan = new QComboBox(pfunction);
        zhidan->setEditable(true);
        RegisterBox(QStringLiteral("edzhidan"), zhidan, QStringLiteral("fzhidan"));
        auto *jingshou = new QComboBox(pfunction);
        jingshou->setEditable(true);
        jingshou->setInsertPolicy(QComboBox::NoInsert);
        RegisterBox(QStringLiteral("edjingshou"), jingshou, QStringLiteral("fjingshou"));
        auto *style = new QComboBox(pfunction);
        for (const char *s : spec.styles)
            style->addItem(QString::fromUtf8(s));
        RegisterBox(QStringLiteral("cbstyle"), style, QStringLiteral("FStyle"));
        auto *styleLabel = new QLabel(QString::fromUtf8(spec.styleLabel), pfunction);
        styleLabel->setObjectName(QStringLiteral("lstyle"));
        for (auto [label, box] : {std::pair<QString, QWidget *>{QStringLiteral("制单人:"), zhidan},
                                  {QStringLiteral("经手人:"), jingshou}}) {
            fn->addWidget(new QLabel(label, pfunction));
            box->setMinimumWidth(100);
            fn->addWidget(box);
        }
        fn->addWidget(styleLabel);
        style->setMinimumWidth(100);
        fn->addWidget(style);
    }
    Box(QStringLiteral("edzhidan"))->setEnabled(false); // the maker is never typed
    BuildBottom(pfunction, spec.totalCaptions);

    // Commands.
    const auto bind = [this](QAbstractButton *b, void (TStockBillForm::*f)()) { Bind(b, f); };
    const auto bindAction = [this](const char *name, void (TStockBillForm::*f)()) { Bind(name, f); };
    bind(Button(QStringLiteral("spnewbill")), &TStockBillForm::spnewbillClick);
    bind(Button(QStringLiteral("speditbill")), &TStockBillForm::speditbillClick);
    bind(Button(QStringLiteral("spsavebill")), &TStockBillForm::spsavebillClick);
    bind(Button(QStringLiteral("spaudit")), &TStockBillForm::spauditClick);
    bind(Button(QStringLiteral("sppreviewbill")), &TStockBillForm::sppreviewbillClick);
    bind(Button(QStringLiteral("sbprintbill")), &TStockBillForm::sbprintbillClick);
    bind(spselectproduct, &TStockBillForm::spselectproductClick);
    bind(sbsearch, &TStockBillForm::sbsearchClick);
    bindAction("ncopy", &TStockBillForm::ncopyClick);
    bindAction("nfanshen", &TStockBillForm::nfanshenClick);
    bindAction("nzuofei", &TStockBillForm::nzuofeiClick);
    if (QAbstractButton *import = Button(QStringLiteral("spImport")))
        connect(import, &QAbstractButton::clicked, this,
                [] { MessageInfo(QStringLiteral("“从送货单引入”功能尚未提供。")); });
    connect(edsearch, &QLineEdit::textChanged, this, [this] { sbsearchClick(); });
    connect(edsearch, &QLineEdit::returnPressed, this, [this] { sbsearchClick(); });

    FormShow();
}

TStockBillForm::~TStockBillForm() = default;

void TStockBillForm::FormShow()
{
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    if (auto *style = qobject_cast<QComboBox *>(Box(QStringLiteral("cbstyle"))))
        style->setCurrentIndex(0);
    LoadTitlePicture();
    if (on(SysParas.tiaomastart)) {
        lsearch->setText(QStringLiteral("条码(F9):"));
        edsearch->setToolTip(QStringLiteral("请录入或扫入条码"));
    }
    fillLists();
    pdaxieparent->setVisible(on(SysParas.showdaxie));
    pweightparent->setVisible(on(SysParas.SHOWWEIGHT));
    ptools->setVisible(on(SysParas.tiaomastart));
    Grid().SetRowCount(DefRowCount());
    Grid().Renumber();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
}

void TStockBillForm::fillLists()
{
    for (const auto &[box, sql] : spec.lists)
        FillBoxList(QString::fromLatin1(box), QString::fromUtf8(sql));
    SelectRememberedStock();
}

void TStockBillForm::newNumber() { SetBoxText(QStringLiteral("edBillNo"), NewBillNo(Kind().kind)); }

void TStockBillForm::GetBillStatus()
{
    if (l_InterID != QLatin1String("0")) {
        LoadBill();
        SetEditMode(1);
        return;
    }
    SetShownKind(Kind());
    newNumber();
    SetEditMode(0);
    SetCaptionWord(QStringLiteral("新增"));
}

void TStockBillForm::LoadBill()
{
    LoadShownBill();
}

void TStockBillForm::ApplyEditMode(bool edit) { SetBoxesEditable(spec.disabledInView, spec.readOnlyInView, edit); }

void TStockBillForm::spnewbillClick()
{
    if (!StartNewBill())
        return;
    ClearLines();
    newNumber();
    for (const QString &b : spec.clearedByNew)
        SetBoxText(b, QString());
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    ClearTotals();
}

bool TStockBillForm::SaveBill()
{
    Box(QStringLiteral("edzbbillno"))->setFocus();
    const LineSaveResult r = SaveStockBill(Kind(), l_InterID, HeaderValues(), Grid());
    if (!r.saved) {
        if (QWidget *focus = Box(r.focus))
            focus->setFocus();
        return false;
    }
    if (r.firstSave)
        SetCaptionWord(QStringLiteral("查看"));
    l_InterID = r.interId;
    SetBoxText(QStringLiteral("edBillNo"), r.billNo);
    RefreshTotals();
    return true;
}

void TStockBillForm::spsavebillClick()
{
    if (!SaveCommand())
        return;
    SetEditMode(1);
    if (on(SysParas.AutoNewBill))
        spnewbillClick();
}

void TStockBillForm::statusAction(int action)
{
    const TBillAction a = action == LineAction::Audit     ? TBillAction::Audit
                          : action == LineAction::UnAudit ? TBillAction::UnAudit
                                                          : TBillAction::Void;
    if (!Allowed(action))
        return;
    if (l_InterID.trimmed() == QLatin1String("0")) {
        MessageInfo(UnsavedBillRefusal(a));
        return;
    }
    if (const auto refused = StockActionRefusal(Kind(), l_InterID, a)) {
        MessageInfo(*refused);
        return;
    }
    const QString question = BillActionQuestion(a);
    if (!question.isEmpty() && !AskYesNo(question))
        return;
    if (const auto refused = ApplyStockAction(Kind(), l_InterID, a)) {
        MessageInfo(*refused);
        return;
    }
    if (a == TBillAction::Audit) {
        SetEditMode(1);
        MessageInfo(QStringLiteral("本单已被成功审核！"));
    }
}

void TStockBillForm::spauditClick() { statusAction(LineAction::Audit); }
void TStockBillForm::nfanshenClick() { statusAction(LineAction::UnAudit); }
void TStockBillForm::nzuofeiClick() { statusAction(LineAction::Void); }

void TStockBillForm::ncopyClick()
{
    // The lines and the other header boxes stay: saving stores a new bill.
    if (!StartNewBill())
        return;
    newNumber();
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
}

void TStockBillForm::printBill(int preview)
{
    if (!Allowed(LineAction::Print))
        return;
    const QString id = l_InterID.trimmed();
    if (id == QLatin1String("0")) {
        MessageInfo(QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return;
    }
    QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
    // A kind without a print view prints the rows of its bill.
    dlg->l_DATASQL = Kind().Base().print.view
                         ? QString()
                         : QStringLiteral("select ") + PrintParamColumns() + QStringLiteral(" * from ") + Kind().Table() +
                               QStringLiteral(" where FInterID=") + QString::number(id.toLongLong());
    dlg->l_InterID = id;
    dlg->l_GongnengID = Kind().kind;
    dlg->l_IfPreview = preview;
    RunModal(dlg);
    if (dlg)
        dlg->deleteLater();
    LogOperation(Kind().Caption(), QStringLiteral("打印"), BoxText(QStringLiteral("edBillNo")));
}

void TStockBillForm::sppreviewbillClick() { printBill(1); }
void TStockBillForm::sbprintbillClick() { printBill(0); }

void TStockBillForm::spselectproductClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    OpenProductPicker(QString());
}

void TStockBillForm::sbsearchClick()
{
    RunReported([this] { LookupBarcode(edsearch, true); });
}

void TStockBillForm::OnKeyF9()
{
    if (ptools->isVisible())
        edsearch->setFocus();
}

void TStockBillForm::EditorItems(const TCols &c, const QString &f, int row, QStringList &items)
{
    if (f != QLatin1String("FSTOCKPLACE")) {
        TLineBillFrame::EditorItems(c, f, row, items);
        return;
    }
    QSqlQuery q = Data().Exec(QStringLiteral("select distinct fname from cqstockplace"));
    while (q.next())
        items << q.value(0).toString();
}

void TStockBillForm::closeEvent(QCloseEvent *event)
{
    RememberStock();
    TLineBillFrame::closeEvent(event);
}

} // namespace norix
