/*
 * Builds and runs the delivery note on the line-bill frame, adding a header that unfolds in three
 * tiers, a receipt panel, import from orders and header titles set by the user. The constructor
 * builds the parts and ends with FormShow, which shows a new or stored note depending on whether
 * l_InterID is "0". Saving passes through SaveBill, which records whether it was the first save,
 * and OnSaved, which uses that to offer a receipt. The flag amountTyped follows the receipt amount
 * from entry to booking, so that an amount entered but not booked is reported.
 */
#include "sales/salebill/uniSaleBill.h"
#include "platform/ui/DateBox.h"
#include "bills/core/BillStore.h"
#include "core/BillKind.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "masterdata/uniCustomerSelect.h"
#include "masterdata/uniProductSelect.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/grid/unititlesetting.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "sales/core/uniSaleBillCore.h"
#include "sales/core/uniSaleBillSave.h"
#include "sales/core/uniOrderLines.h"
#include "sales/salebill/uniImportOrder.h"
#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {

// Needed before the form exists, as the constructor hands it to the frame. The lookup is
// dereferenced unchecked, so the kind must be in the table.
const LineBillKind &saleKind() { return *FindLineBillKind(BillKindId::SaleBill); }

using B = TBoxKind;
// The header of the delivery note: three rows shown at height 100, two more at 156, the four
// remarks at 188. Labels L1 .. L24 take the stored header titles.
const std::vector<THeaderBox> kHeader = {
    {"edBillNo", B::Edit, "L1", "送货单号:", "fbillno", 0, 0, 1, 1},
    {"edcs", B::Combo, "L2", "客户名称:", "fcs", 0, 2, 3, 1},
    {"edcsbianma", B::Combo, nullptr, nullptr, "fcsbianma", 0, -1, 1, 1},
    {"edcsaddress", B::Edit, "L3", "客户地址:", "fcsaddress", 0, 6, 1, 1},
    {"eddate", B::Date, "L10", "送货日期:", "fdate", 0, 8, 1, 1},
    {"edcsphone", B::Edit, "L4", "联系电话:", "fcsphone", 1, 0, 1, 1},
    {"edcslinker", B::Edit, "L5", "联系人:", "fcslinker", 1, 2, 1, 1},
    {"edzbbillno", B::Edit, "L6", "自编单号:", "fzbbillno", 1, 4, 1, 1},
    {"edorderno", B::Edit, "L7", "订单号码:", "forderno", 1, 6, 1, 1},
    {"edcontractno", B::Edit, "L8", "合同号码:", "fcontractno", 1, 8, 1, 1},
    {"edinvoiceno", B::Edit, "L9", "发票号码:", "finvoiceno", 2, 0, 1, 1},
    {"edstock", B::List, "L11", "出货仓库:", "fstock", 2, 2, 1, 1},
    {"edmemo", B::Edit, "L12", "单据备注:", "fmemo", 2, 4, 3, 1},
    {"eddayin", B::Edit, "L13", "打印人员:", "fdayin", 2, 8, 1, 1},
    {"lBillStatus", B::Label, nullptr, nullptr, "FBillStatus", 0, 10, 2, 1},
    {"lzhidantime", B::Label, nullptr, nullptr, "fzhidantime", 1, 10, 2, 1},
    {"edtiaoma", B::Edit, "ltiaoma", "条码(F9):", nullptr, 2, 10, 1, 1},
    {"edcsfax", B::Edit, "L14", "客户传真:", "fcsfax", 3, 0, 1, 2},
    {"edzhidan", B::Edit, "L15", "制单人员:", "fzhidan", 3, 2, 1, 2},
    {"edpaystyle", B::Combo, "L16", "付款方式:", "fpaystyle", 3, 4, 1, 2},
    {"edyewuyuan", B::Combo, "L17", "业务人员:", "fyewuyuan", 3, 6, 1, 2},
    {"edsiji", B::Combo, "L18", "送货司机:", "fsiji", 3, 8, 1, 2},
    {"ldayintime", B::Label, nullptr, nullptr, "fdayintime", 3, 10, 2, 2},
    {"edaddress", B::Combo, "L19", "送货地址:", "faddress", 4, 0, 5, 2},
    {"edchepai", B::Combo, "L20", "车牌:", "fchepai", 4, 6, 1, 2},
    {"edmemo2", B::Edit, "L21", "备注1:", "FMemo2", 5, 0, 1, 3},
    {"edmemo3", B::Edit, "L22", "备注2:", "FMemo3", 5, 2, 1, 3},
    {"edmemo4", B::Edit, "L23", "备注3:", "FMemo4", 5, 4, 1, 3},
    {"edmemo5", B::Edit, "L24", "备注4:", "FMemo5", 5, 6, 1, 3},
};

// The boxes view mode disables, and those it makes read-only.
const QStringList kDisabledInView = {"edcs",     "edcsbianma", "eddate",  "edpaystyle", "edyewuyuan",
                                     "edsiji",   "edchepai",   "edaddress", "edstock"};
const QStringList kReadOnlyInView = {"edcsaddress", "edcsphone", "edcslinker", "edzbbillno", "edorderno",
                                     "edcontractno", "edinvoiceno", "edmemo", "edtiaoma", "edcsfax",
                                     "edmemo2", "edmemo3", "edmemo4", "edmemo5"};

// Gives null when the widget is not a combo box, so it is meant for boxes declared B::Combo in the
// header table.
QComboBox *combo(QWidget *w) { return qobject_cast<QComboBox *>(w); }

// Only the exact text "1" counts as on; an empty setting is off.
bool on(const QString &sw) { return sw == QLatin1String("1"); }

} // namespace

// Each part must exist before it is used: the header before the styling of its boxes, the money
// panel before BuildBottom takes it, and all of them before FormShow writes values.
TfrmSaleBill::TfrmSaleBill(QWidget *parent) : TLineBillFrame(saleKind(), parent)
{
    setObjectName(QStringLiteral("frmSaleBill"));
    setWindowTitle(QStringLiteral("销售(送货)单"));
    BuildTitleBar(LineBillButtons({{"spImport", "引入", "从订单引入"}}, {{"sbqianhui", "签回", "送货单签回"}}),
                  LineBillMenu({{"mniN5", "复制上一格(&F)"}, {"mniN4", "复制上一行(&H)"}}, {{"N5", "单据标题文字设置"}}));
    BuildHeader(kHeader, 12);
    auto *bill = qobject_cast<QLineEdit *>(Box(QStringLiteral("edBillNo")));
    bill->setReadOnly(true);
    bill->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 14px; background: #fffbe6;"));
    Box(QStringLiteral("edBillNo"))->setFixedHeight(26);
    // Wide enough for the longest number of the shipped styles (prefix, date and time of day).
    bill->ensurePolished();
    // The style sheet has just been applied by the polishing, so the metrics measure the bold 14px
    // font and not the default one. The 20 extra pixels keep the text clear of the box's edges.
    bill->setMinimumWidth(bill->fontMetrics().horizontalAdvance(QStringLiteral("XS-20261231235959")) + 20);
    Box(QStringLiteral("edcsbianma"))->setToolTip(QStringLiteral("客户编码"));
    Box(QStringLiteral("eddayin"))->setEnabled(false);
    Box(QStringLiteral("edzhidan"))->setEnabled(false);
    Box(QStringLiteral("lBillStatus"))->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold; font-size: 14px;"));
    auto *tiaoma = qobject_cast<QLineEdit *>(Box(QStringLiteral("edtiaoma")));
    tiaoma->setToolTip(QStringLiteral("请录入或扫入条码"));
    tiaoma->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    HeaderLabel(QStringLiteral("ltiaoma"))->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    sbmore = new QToolButton(ptitle);
    sbmore->setObjectName(QStringLiteral("sbmore"));
    sbmore->setToolTip(QStringLiteral("更多项目"));
    sbmore->setText(QStringLiteral("▼"));
    sbmore->setAutoRaise(true);
    // The header boxes use columns 0 to 11, so column 12 is free for the two arrows. This one
    // belongs to tier 1 and can be reached with the header folded; sbmore2 belongs to tier 2 and
    // appears once that is open.
    AddHeaderWidget(sbmore, 2, 12, 1);
    sbmore2 = new QToolButton(ptitle);
    sbmore2->setObjectName(QStringLiteral("sbmore2"));
    sbmore2->setToolTip(QStringLiteral("更多项目"));
    sbmore2->setText(QStringLiteral("▼"));
    sbmore2->setAutoRaise(true);
    AddHeaderWidget(sbmore2, 4, 12, 2);

    BuildGrid(2);

    // Money panel: receipt method, amount and date, and the receipt button.
    QGridLayout *money = nullptr;
    // The call also sets money and edstyle, both of which are used below, so it has to come first.
    pkuan = NewMoneyPanel(money, edstyle, QStringLiteral("FSelfShoukuanStyle"));
    edwei = new QLineEdit(QStringLiteral("0.00"), pkuan);
    edwei->setToolTip(QStringLiteral("双击获取本单未收款金额"));
    RegisterBox(QStringLiteral("edwei"), edwei, QStringLiteral("FSelfShoukuanAmount"));
    // textEdited fires for the user's typing and not for setText, so amounts written by the
    // program do not count as typed. Code that wants them to count sets the flag itself, as
    // edweiDblClick does.
    connect(edwei, &QLineEdit::textEdited, this, [this] { amountTyped = true; });
    edskdate = new TDateBox(Today(), pkuan);
    edskdate->setCalendarPopup(true);
    edskdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    RegisterBox(QStringLiteral("edskdate"), edskdate, QStringLiteral("FSelfShoukuanDate"));
    btnshoukuan = new QPushButton(QStringLiteral("点击手动收款"), pkuan);
    btnshoukuan->setObjectName(QStringLiteral("btnshoukuan"));
    money->addWidget(new QLabel(QStringLiteral("收款方式:"), pkuan), 0, 0, Qt::AlignRight);
    money->addWidget(edstyle, 0, 1);
    money->addWidget(new QLabel(QStringLiteral("本次收款:"), pkuan), 0, 2, Qt::AlignRight);
    money->addWidget(edwei, 0, 3);
    money->addWidget(new QLabel(QStringLiteral("日期:"), pkuan), 1, 0, Qt::AlignRight);
    money->addWidget(edskdate, 1, 1);
    money->addWidget(btnshoukuan, 1, 2, 1, 2);
    for (QWidget *w : {static_cast<QWidget *>(edstyle), static_cast<QWidget *>(edwei), static_cast<QWidget *>(edskdate)})
        w->setMinimumWidth(100);
    BuildBottom(pkuan);

    // Commands.
    const auto bind = [this](QAbstractButton *b, void (TfrmSaleBill::*f)()) {
        // Both lambdas capture f by value, because the parameter of bind is gone by the time the
        // button is clicked.
        connect(b, &QAbstractButton::clicked, this, [this, f] { RunReported([this, f] { (this->*f)(); }); });
    };
    const auto bindAction = [this](const char *name, void (TfrmSaleBill::*f)()) {
        connect(MenuItem(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, f] { RunReported([this, f] { (this->*f)(); }); });
    };
    bind(btnshoukuan, &TfrmSaleBill::btnshoukuanClick);
    bind(sbmore, &TfrmSaleBill::sbmoreClick);
    bind(sbmore2, &TfrmSaleBill::sbmore2Click);
    bindAction("N5", &TfrmSaleBill::N5Click);
    // 新增, 保存, 拷贝 (its own steps) and the status actions are bound by the frame.
    bind(Button(QStringLiteral("spImport")), &TfrmSaleBill::spImportClick);

    UseBarcodeBox(QStringLiteral("edtiaoma"));
    OfferEarlierRemarks();

    FormShow();
}

TfrmSaleBill::~TfrmSaleBill() = default;

// Order matters: lists, titles and defaults are set up first, so that the bill GetBillStatus shows
// finds its boxes ready and keeps its own date and maker.
void TfrmSaleBill::FormShow()
{
    ShowBillTitle();
    // The dates show today, the status and time labels nothing.
    SetBoxText(QStringLiteral("eddate"), DateText(Today()));
    edskdate->setDate(Today());
    for (const char *l : {"lBillStatus", "ldayintime", "lzhidantime"})
        SetBoxText(QString::fromLatin1(l), QString());
    // The header panel height as the user left it.
    const QString ini = SettingsFile();
    // Two settings give the tier. SALEBILLPANEL "1" means folded, tier 1, whatever the other says.
    // Otherwise SALEBILLPANEL2 decides: "2" gives tier 3 and anything else tier 2. So a stored
    // pair of "2" and "2" opens all three tiers.
    if (ReadIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL"), QStringLiteral("1")) == QLatin1String("1"))
        ShowHeaderTier(1);
    else
        ShowHeaderTier(ReadIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL2"), QStringLiteral("1")) ==
                               QLatin1String("2")
                           ? 3
                           : 2);
    fillLists();
    Box(QStringLiteral("edyewuyuan"))->setEnabled(HasPermission(saleKind().Permission(LineAction::Salesperson)));
    ApplyDisplaySettings();
    SetBoxShown(QStringLiteral("edtiaoma"), on(SysParas.tiaomastart));
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
    GetBillStatus();
    pkuan->setVisible(HasPermission(saleKind().Permission(LineAction::MoneyPanel)));
    edwei->setText(QStringLiteral("0.00"));
}

void TfrmSaleBill::fillLists()
{
    FillStockList();
    for (const auto &[box, entries] : SaleNoteBoxLists())
        FillBoxList(box, entries);
}

// Found by the exact name in the customer box. An empty box gives an empty code without a query.
// ShowNewNumber uses it to make the bill number.
QString TfrmSaleBill::customerCode() const
{
    const QString cs = BoxText(QStringLiteral("edcs")).trimmed();
    return cs.isEmpty() ? QString()
                        : LookupField(QStringLiteral("picuslink"), QStringLiteral("FBianma"), QStringLiteral("where FName=?"),
                                      {cs});
}

// l_InterID "0" stands for a note not yet stored. Any other id is loaded and opened for viewing,
// which is edit mode 1; a new note gets a number and the default customer and opens in edit mode
// 0.
void TfrmSaleBill::GetBillStatus()
{
    if (l_InterID != QLatin1String("0")) {
        SetCaptionWord(QStringLiteral("查看"));
        LoadBill();
        Box(QStringLiteral("edzbbillno"))->setFocus();
        // OnSaved offers a receipt only while this flag is true, so a note opened from the store
        // starts with it off.
        b_IfFirstSave = false;
        SetEditMode(1);
        return;
    }
    SetShownKind(saleKind());
    ShowNewNumber();
    SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    Box(QStringLiteral("edcs"))->setFocus();
    SetCaptionWord(QStringLiteral("新增"));
    b_IfFirstSave = true;
    SetEditMode(0);
}

void TfrmSaleBill::LoadBill()
{
    // Fills the shown boxes; the returned header is needed only for the receipt amount, which is
    // written again in the wanted format.
    const LoadedBill bill = LoadShownBill();
    // The receipt amount reads as it was typed: in the amount pattern.
    edwei->setText(FormatFloat(SysParas.jineround,
                               TryCellNumber(bill.header.value(QStringLiteral("fselfshoukuanamount"))).value_or(0)));
    // The amount came from the stored note, not from the user, so a later save must not report it
    // as unbooked.
    amountTyped = false;
    pkuan->setVisible(HasPermission(saleKind().Permission(LineAction::MoneyPanel)));
}

void TfrmSaleBill::ApplyEditMode(bool edit)
{
    SetBoxesEditable(kDisabledInView, kReadOnlyInView, edit);
    // View mode disables the panel whether it shows or not, while edit mode enables it only if it
    // is visible. isVisible is also false while the form itself is not on screen, and the panel
    // then keeps its present state.
    if (pkuan->isVisible() || !edit)
        pkuan->setEnabled(edit);
}

void TfrmSaleBill::ShowNewNumber() { SetBoxText(QStringLiteral("edBillNo"), NewBillNo(BillKindId::SaleBill, customerCode())); }

// The customer, status, receipt amount and receipt date are missing here because OnNewBill gives
// them values of their own.
QStringList TfrmSaleBill::NewBillEmpties() const
{
    return {"lzhidantime", "eddayin",    "ldayintime",   "edzbbillno",  "edcsbianma", "edaddress", "edmemo",
            "edmemo2",     "edmemo3",    "edmemo4",      "edmemo5",     "edyewuyuan", "edcsaddress", "edcsphone",
            "edcsfax",     "edcslinker", "edorderno",    "edcontractno", "edinvoiceno", "edpaystyle", "edsiji",
            "edchepai"};
}

void TfrmSaleBill::OnNewBill()
{
    Box(QStringLiteral("edcs"))->setFocus();
    SetBoxText(QStringLiteral("lBillStatus"), kStatusNew);
    SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    edwei->setText(QStringLiteral("0.00"));
    // Drops the mark of the note shown before, so its amount is not reported when the new one is
    // saved.
    amountTyped = false;
    edskdate->setDate(Today());
}

bool TfrmSaleBill::SaveBill()
{
    SaleBillSaveResult saved;
    // The lambda keeps a copy of the result while handing it to the frame, because the first-save
    // flag and the making time are needed after the call. If the save fails, the form's flags and
    // labels stay as they were.
    if (!SaveShownBill([&saved](const TBillRef &bill, const BillHeader &header, TStringGridPlus &grid) {
            return saved = SaveSaleBill(bill, header, grid);
        }))
        return false;
    // Has to be set before OnSaved reads it to tell a first save from a later one.
    b_IfFirstSave = saved.firstSave;
    SetBoxText(QStringLiteral("lzhidantime"), saved.makeTime);
    SetBoxText(QStringLiteral("lBillStatus"), kStatusNew);
    pkuan->setVisible(HasPermission(saleKind().Permission(LineAction::MoneyPanel)));
    return true;
}

void TfrmSaleBill::OnSaved()
{
    if (edwei->text().isEmpty())
        edwei->setText(QStringLiteral("0.00"));
    // Taken before mode "2" puts the balance into the box, so the closing message names the amount
    // the user entered.
    const QString typed = edwei->text().trimmed();
    const bool typedHere = amountTyped;
    amountTyped = false; // said once, below, or booked
    bool booked = false;
    // Run on the spot as a lambda, so that each early return leaves only the booking part and the
    // check after it still takes place. With 100.00 typed and a mode other than "1" or "2", it
    // returns at once, booked stays false and the message names 100.00.
    [&] {
        const QString mode = SysParas.AUTOHINTSKOUKUAN;
        if (mode != QLatin1String("1") && mode != QLatin1String("2"))
            return;
        if (!HasPermission(BillKindPermission(BillKindId::Receipt, LineAction::Edit))) {
            MessageInfo(QStringLiteral("您没有收款的权限，收款失败！"));
            return;
        }
        // Mode "2" replaces the content of the box with what is still owed on this note; mode "1"
        // offers the amount as it stands.
        if (mode == QLatin1String("2"))
            edwei->setText(
                ReceivableBalance(BoxText(QStringLiteral("edBillNo")).trimmed(), BalanceByBill, DateText(Today())));
        const QString amount = edwei->text().trimmed();
        // The question comes last in the chain, so the user is asked only if there is an amount,
        // the panel is permitted and this was the first save. Declining leaves booked false.
        if (!amount.isEmpty() && amount != QLatin1String("0.00") && amount != QLatin1String("0") &&
            HasPermission(saleKind().Permission(LineAction::MoneyPanel)) && b_IfFirstSave &&
            AskYesNo(QStringLiteral("本次收款金额【") + amount + QStringLiteral("】，继续吗?")))
            booked = ReceivePayment();
    }();
    // An amount typed that this save did not book (the setting books nothing on save, the
    // question was declined, the note was saved before) is said to be unbooked.
    if (typedHere && !booked && TryCellNumber(typed).value_or(0) != 0)
        MessageInfo(QStringLiteral("本次收款【") + typed +
                    QStringLiteral("】没有收款入账，本单未收款。如需收款，请编辑本单后点击【点击手动收款】。"));
}

void TfrmSaleBill::btnshoukuanClick()
{
    if (!CheckPermission(BillKindPermission(BillKindId::Receipt, LineAction::Edit)))
        return;
    ReceivePayment();
}

// Books the amount in the box on the note held by the form. It checks no permission itself: the
// button and OnSaved both test the receipt permission before calling it.
bool TfrmSaleBill::ReceivePayment()
{
    bool focusAmount = false;
    const bool booked =
        ReceiveOnSaleBill(HeldBill(), BoxText(QStringLiteral("edBillNo")), edwei->text(), edstyle->currentText(), &focusAmount);
    // Only a booked receipt clears the mark. After a failed one from the button the amount still
    // counts as typed, and the next save will mention it if it remains unbooked.
    if (booked)
        amountTyped = false;
    // The callee sets focusAmount when the amount needs the user's attention; the cursor then goes
    // back to the box.
    if (focusAmount)
        edwei->setFocus();
    return booked;
}

void TfrmSaleBill::edweiDblClick()
{
    // Uses the balance of this one bill, found by its number, as of today.
    edwei->setText(ReceivableBalance(BoxText(QStringLiteral("edBillNo")).trimmed(), BalanceByBill, DateText(Today())));
    amountTyped = true; // asked for as a typed amount is
}

void TfrmSaleBill::N5Click()
{
    if (!CheckPermission(0))
        return;
    Tfrmtitlesetting dlg(this);
    dlg.setWindowTitle(QStringLiteral("单据标题文字设置-") + saleKind().Caption());
    dlg.l_tn = QStringLiteral("送货单表头文字");
    RunModal(&dlg);
    // The titles are read again, so changes made in the dialog show without reopening the form.
    ShowBillTitle();
}

// Lays the stored titles over the header labels. An entry without a matching label or without text
// is passed over, and the label keeps what it showed before.
void TfrmSaleBill::ShowBillTitle()
{
    for (const HeaderTitle &t : SaleNoteHeaderTitles()) {
        QLabel *label = HeaderLabel(t.label);
        if (!label || t.text.isEmpty())
            continue;
        QFont f = font();
        const QString name = t.fontName.trimmed();
        f.setFamily(name.isEmpty() ? QStringLiteral("Tahoma") : name);
        bool ok = false;
        int size = t.fontSize.trimmed().toInt(&ok);
        // A size that is not a number or is below 2 becomes 8. The line below then raises it to
        // the form's own size if that is larger: with a form font of 9 points, "abc" gives 8 and
        // then 9, while "12" stays 12.
        if (!ok || size < 2)
            size = 8;
        // The stored sizes are points of the old screen; a size of 8 reads as the form's own.
        f.setPointSizeF(std::max<double>(size, font().pointSizeF()));
        const QString style = QStringLiteral("[") + t.fontStyle + QStringLiteral("]");
        f.setBold(style.contains(QLatin1String("fsBold")));
        f.setItalic(style.contains(QLatin1String("fsItalic")));
        f.setUnderline(style.contains(QLatin1String("fsUnderline")));
        QString colour = t.fontColor.trimmed();
        if (colour.isEmpty())
            colour = QStringLiteral("BLACK");
        const QColor c(colour.toLower());
        // Thrown before this label is changed, so it keeps its old text and font; labels earlier
        // in the list already have their new ones, and later ones are not reached.
        if (!c.isValid())
            throw NorixError(QStringLiteral("“cl%1”不是有效的颜色。").arg(colour));
        label->setText(t.text);
        label->setFont(f);
        // Starts from the label's own palette, so that only the text colour changes.
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, c);
        label->setPalette(p);
    }
}

void TfrmSaleBill::sbmoreClick()
{
    const QString ini = SettingsFile();
    // Unfolding returns to the depth last used, because folding leaves SALEBILLPANEL2 alone. If
    // that holds "2", a click goes from tier 1 to 3, the next back to 1, and a third to 3 again.
    if (HeaderTier() == 1) {
        WriteIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL"), QStringLiteral("2"));
        ShowHeaderTier(ReadIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL2"), QStringLiteral("1")) ==
                               QLatin1String("2")
                           ? 3
                           : 2);
    } else {
        ShowHeaderTier(1);
        WriteIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL"), QStringLiteral("1"));
    }
}

void TfrmSaleBill::sbmore2Click()
{
    const QString ini = SettingsFile();
    // Switches between tiers 2 and 3 only, and stores the choice for FormShow and sbmoreClick to
    // use.
    if (HeaderTier() == 2) {
        ShowHeaderTier(3);
        WriteIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL2"), QStringLiteral("2"));
    } else {
        ShowHeaderTier(2);
        WriteIniValue(ini, QStringLiteral("FORMSHOW"), QStringLiteral("SALEBILLPANEL2"), QStringLiteral("1"));
    }
}

void TfrmSaleBill::edcsDblClick()
{
    if (!b_IfEdit)
        return;
    TfrmCustomerSelect picker(this);
    picker.l_SearchContent = BoxText(QStringLiteral("edcs")).trimmed();
    RunModal(&picker);
    // A picker closed without a choice leaves the name empty, and the box then keeps its text.
    // Only the name is set here; the details follow when the customer box is left.
    if (!picker.l_SelectName.isEmpty())
        SetBoxText(QStringLiteral("edcs"), picker.l_SelectName);
}

void TfrmSaleBill::edcsExit()
{
    const QString cs = BoxText(QStringLiteral("edcs")).trimmed();
    if (!b_IfEdit || cs.isEmpty())
        return;
    // The number is made with the customer's code, so an unstored note takes a new one after the
    // customer is entered. A stored note keeps the number it has.
    if (l_InterID == QLatin1String("0"))
        ShowNewNumber();
    showCustomerDetails(CustomerDetailsByName(cs));
}

void TfrmSaleBill::edcsbianmaExit()
{
    const QString code = BoxText(QStringLiteral("edcsbianma")).trimmed();
    if (!b_IfEdit || code.isEmpty())
        return;
    // Looks the customer up by code, then fills the header the same way as a lookup by name.
    showCustomerDetails(CustomerDetailsByCode(code));
}

void TfrmSaleBill::showCustomerDetails(const CustomerDetails &d)
{
    auto *address = combo(Box(QStringLiteral("edaddress")));
    // Kept aside because clear and addItems change the text of the combo: the first address added
    // to an empty box becomes the current one. Putting the text back means that the new list alone
    // does not replace what was entered.
    const QString typed = address->currentText();
    address->clear();
    address->addItems(d.addresses);
    address->setEditText(typed);
    // Comes after the address text is restored, so an address among these values is not
    // overwritten by the old one.
    ShowHeaderValues(d.values, true);
}

void TfrmSaleBill::spImportClick()
{
    if (!Allowed(LineAction::Edit))
        return;
    // Lines are imported into an unstored note only. With a stored one on screen the user is asked
    // first, and then a new note is started.
    if (l_InterID != QLatin1String("0")) {
        if (!AskYesNo(QStringLiteral("您正在编辑单据，引入操作将放弃现有编辑，重新新增一张") + saleKind().Caption() +
                      QStringLiteral("，继续吗？")))
            return;
        spnewbillClick();
        if (l_InterID != QLatin1String("0"))
            return; // the bill shown was kept
    }
    Box(QStringLiteral("edzbbillno"))->setFocus();
    TfrmImportOrder picker(this);
    RunModal(&picker);
    if (!picker.bOK)
        return;
    // Puts the picked order lines into the grid and returns the header values that go with them.
    // The totals are refreshed afterwards because they depend on the lines just added.
    const QHash<QString, QString> header = TakeOrderLines(Grid(), picker.sInterID, picker.sEntryID);
    ShowHeaderValues(header, true);
    RefreshTotals();
    SetEditMode(0);
}

// Trimmed, so that a setting of nothing but spaces reads as empty.
QString TfrmSaleBill::FixedPrintTemplate() const { return SysParas.ONLYMODULE.trimmed(); }

void TfrmSaleBill::OnPrinted()
{
    // Printing stamps a note that is not yet signed back or void.
    const QString now = StampSaleBillPrinted(HeldBill(), SysParas.UserName);
    // An empty time means that nothing was stamped, and the boxes keep the earlier printer and
    // time. Otherwise they show the time the stamp returned, not a second reading of the clock.
    if (!now.isEmpty()) {
        SetBoxText(QStringLiteral("eddayin"), SysParas.UserName);
        SetBoxText(QStringLiteral("ldayintime"), now);
    }
}

// Sets only what must differ from the source: the copy is made now, has status new and has not
// been printed.
void TfrmSaleBill::OnCopy()
{
    SetBoxText(QStringLiteral("lzhidantime"), DateTimeText(Now()));
    SetBoxText(QStringLiteral("eddayin"), QString());
    SetBoxText(QStringLiteral("ldayintime"), QString());
    SetBoxText(QStringLiteral("lBillStatus"), kStatusNew);
}

void TfrmSaleBill::OnKeyF9()
{
    // FormShow shows the barcode box only if its setting is on; without it the key does nothing
    // here.
    if (Box(QStringLiteral("edtiaoma"))->isVisible())
        Box(QStringLiteral("edtiaoma"))->setFocus();
}

bool TfrmSaleBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto *w = qobject_cast<QWidget *>(watched);
        // In an editable combo box the double click arrives at the inner line edit, not at the box
        // itself, so children of the box are accepted too.
        if (w && (w == Box(QStringLiteral("edcs")) || Box(QStringLiteral("edcs"))->isAncestorOf(w)))
            RunReported([this] { edcsDblClick(); });
        else if (w == edwei)
            RunReported([this] { edweiDblClick(); });
    }
    // Passed on even after a double click was handled, so the frame still sees the event.
    return TLineBillFrame::eventFilter(watched, event);
}

void TfrmSaleBill::OnBoxLeft(const QString &name)
{
    // The customer can be given by name or by code, and leaving either box fetches the details;
    // other boxes need no action here.
    if (name == QLatin1String("edcs"))
        edcsExit();
    else if (name == QLatin1String("edcsbianma"))
        edcsbianmaExit();
}

} // namespace norix
