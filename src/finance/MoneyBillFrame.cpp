/*
 * Runs one window class for the four money bill kinds, whose differences stand in the table of
 * moneyForms(). The constructor builds title bar, header boxes and list from that table, and
 * formShow then fills them. Boxes are found by name, and a member pointer in each table row ties a
 * box to its TMoneyBill field, so loading and reading a bill are loops over the table. l_InterID
 * holds the stored bill's id, or "0" for a new bill. Leaving certain boxes runs look-ups of
 * balances and open bill numbers, and a save runs those of the focused box before it reads the
 * texts.
 */
#include "finance/MoneyBillFrame.h"
#include "platform/ui/TitlePicture.h"
#include "platform/ui/DateBox.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/QuickDates.h"
#include "platform/ui/UnsavedGuard.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/QuickDateMenu.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include "printing/unibillprintselect.h"
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

// ---- the form table: what the four bill forms show ----------------------------------------------

enum class TBoxType {
    Edit,     // one-line edit
    ReadOnly, // the bill number: filled by numbering
    Disabled, // the maker
    Combo,    // editable drop-down
    Date,     // date picker
    Amount,   // the amount: an edit in a large bold font
};

// Where the suggestions of a drop-down come from.
enum class TListSource { None, Handlers, Salespersons, PartnerNames, PartnerCodes, Accounts, Items, Styles };

// One row describes one header box. The name is the key for Box(), BoxText() and SetBoxText(), and
// the look-ups use the same names as literals, so renaming a box here means changing them too.
struct TMoneyBoxDef {
    const char *name;
    TBoxType type;
    const char *label; // null: the box stands beside the one before it
    int row;
    int col;  // 0, 1, 2: the label-and-box pair of the header
    int span; // pairs spanned
    // The bill field that the box shows. LoadBill writes through this pointer into the box and
    // readBill writes back through it, so a field reaches the window and the save by having a row.
    QString TMoneyBill::*field;
    TListSource source;
    bool clearOnNew; // emptied by a new bill
    bool yellow;     // light yellow: the boxes a bill cannot do without
    const char *hint;
};

// A balance panel: its caption, colour, the balance mode and the box whose key it shows.
struct TPanelDef {
    const char *name;
    const char *caption;
    const char *color;
    int mode;
    const char *keyBox;
};

// Everything in which one kind's window differs from another's. Code that serves several kinds
// asks whether a box exists instead of testing the kind.
struct TMoneyForm {
    int kindId;
    std::vector<TMoneyBoxDef> boxes;
    std::vector<TPanelDef> panels;
    // The order counts, because a later look-up may narrow a list that an earlier one filled:
    // edcsExit offers all the partner's open contracts, and edInvoiceNoExit then cuts them down to
    // those of the invoice.
    std::vector<const char *> exitsAfterLoad; // boxes whose exit handling runs after loading
    std::vector<const char *> exitsAfterSave; // ... and after a save
    bool defaultPartner;                      // a new bill takes the default customer
    bool guardedSalesperson;                  // the salesperson box needs its permission
    // Must name a box of the same form, otherwise focusBox finds nothing and the focus stays where
    // it was.
    const char *firstBox;                     // the focus after opening and a new bill
};

namespace {

using B = TMoneyBill;
using L = TListSource;
using T = TBoxType;
namespace K = BillKindId;

constexpr const char *kRed = "#c00000";
constexpr const char *kNavy = "#000080";
constexpr const char *kGreen = "#007a00";

// The income and expense forms share this layout; the flag changes three labels and nothing else.
std::vector<TMoneyBoxDef> financeBoxes(bool income)
{
    return {
        {"edBillNo", T::ReadOnly, income ? "收入单号:" : "支出单号:", 0, 0, 1, &B::billNo, L::None, false, true, nullptr},
        {"edzbbillno", T::Edit, "自编单号:", 0, 1, 1, &B::zbBillNo, L::None, true, false, nullptr},
        {"eddate", T::Date, "制单日期:", 0, 2, 1, &B::date, L::None, false, false, nullptr},
        {"edstyle", T::Combo, income ? "收入项目:" : "支出项目:", 1, 0, 1, &B::style, L::Items, false, false, nullptr},
        {"edaccount", T::Combo, "银行账号:", 1, 1, 1, &B::account, L::Accounts, true, false, nullptr},
        {"edjingshou", T::Combo, "经  手  人:", 1, 2, 1, &B::handler, L::Handlers, true, false, nullptr},
        {"edamount", T::Amount, income ? "收入金额:" : "支出金额:", 2, 0, 1, &B::amount, L::None, true, true, nullptr},
        {"edzhidan", T::Disabled, "制  单  人:", 2, 1, 1, &B::maker, L::None, false, false, nullptr},
        {"edmemo", T::Edit, "备       注:", 3, 0, 3, &B::memo, L::None, true, false, nullptr},
    };
}

// The table is built at the first call and kept for the life of the program, so the references
// that moneyForm hands out stay valid.
const std::vector<TMoneyForm> &moneyForms()
{
    // clang-format off
    static const std::vector<TMoneyForm> forms = {
        {K::Receipt,
         {{"edcs", T::Combo, "客户名称:", 0, 0, 1, &B::partner, L::PartnerNames, true, true, nullptr},
          {"edcsbianma", T::Combo, nullptr, 0, 0, 1, &B::partnerCode, L::PartnerCodes, false, false, "客户编码"},
          {"edBillNo", T::ReadOnly, "系统单号:", 0, 1, 1, &B::billNo, L::None, false, true, nullptr},
          {"eddate", T::Date, "收款日期:", 0, 2, 1, &B::date, L::None, false, false, nullptr},
          {"edaccount", T::Combo, "银行账号:", 1, 0, 1, &B::account, L::Accounts, true, false, nullptr},
          {"edzbbillno", T::Edit, "自编单号:", 1, 1, 1, &B::zbBillNo, L::None, true, false, nullptr},
          {"edInvoiceNo", T::Combo, "发  票  号:", 1, 2, 1, &B::invoiceNo, L::None, true, false, nullptr},
          {"edamount", T::Amount, "收款金额:", 2, 0, 1, &B::amount, L::None, true, true, nullptr},
          {"edstyle", T::Combo, "收款方式:", 2, 1, 1, &B::style, L::Styles, false, false, nullptr},
          {"edcontractno", T::Combo, "合  同  号:", 2, 2, 1, &B::contractNo, L::None, true, false,
           "输入完整的合同号，有利于按合同号跟踪收款情况"},
          {"edjingshou", T::Combo, "经  手  人:", 3, 0, 1, &B::handler, L::Handlers, true, false, nullptr},
          {"edyewuyuan", T::Combo, "业  务  员:", 3, 1, 1, &B::salesperson, L::Salespersons, true, false, nullptr},
          {"edoutstockno", T::Combo, "送库单号:", 3, 2, 1, &B::linkNo, L::None, false, false,
           "输入完整的出库单号，有利于按出库单号跟踪收款情况"},
          {"edmemo", T::Edit, "备       注:", 4, 0, 2, &B::memo, L::None, true, false, nullptr},
          {"edzhidan", T::Disabled, "制  单  人:", 4, 2, 1, &B::maker, L::None, false, false, nullptr}},
         {{"pcs", "此客户欠款", kRed, BalanceByPartner, "edcs"},
          {"pht", "此合同欠款", kNavy, BalanceByContract, "edcontractno"},
          {"pfp", "此发票欠款", kGreen, BalanceByInvoice, "edInvoiceNo"}},
         {"edcs", "edcontractno", "edInvoiceNo"}, {"edcs", "edcontractno", "edInvoiceNo"},
         true, true, "edcs"},
        {K::Payment,
         {{"edcs", T::Combo, "供方名称:", 0, 0, 1, &B::partner, L::PartnerNames, true, true, nullptr},
          {"edcsbianma", T::Combo, nullptr, 0, 0, 1, &B::partnerCode, L::PartnerCodes, false, false, "供方编码"},
          {"edBillNo", T::ReadOnly, "系统单号:", 0, 1, 1, &B::billNo, L::None, false, true, nullptr},
          {"eddate", T::Date, "付款日期:", 0, 2, 1, &B::date, L::None, false, false, nullptr},
          {"edaccount", T::Combo, "银行账号:", 1, 0, 1, &B::account, L::Accounts, true, false, nullptr},
          {"edzbbillno", T::Edit, "自编单号:", 1, 1, 1, &B::zbBillNo, L::None, true, false, nullptr},
          {"edInvoiceNo", T::Combo, "发  票  号:", 1, 2, 1, &B::invoiceNo, L::None, true, false, nullptr},
          {"edamount", T::Amount, "付款金额:", 2, 0, 1, &B::amount, L::None, true, true, nullptr},
          {"edstyle", T::Combo, "付款方式:", 2, 1, 1, &B::style, L::Styles, false, false, nullptr},
          {"edinstockno", T::Combo, "采购单号:", 2, 2, 1, &B::linkNo, L::None, false, false,
           "双击自动填写此采购单的未付金额"},
          {"edjingshou", T::Combo, "经  手  人:", 3, 0, 1, &B::handler, L::Handlers, true, false, nullptr},
          {"edyewuyuan", T::Combo, "业  务  员:", 3, 1, 1, &B::salesperson, L::Salespersons, true, false, nullptr},
          {"edzhidan", T::Disabled, "制  单  人:", 3, 2, 1, &B::maker, L::None, false, false, nullptr},
          {"edmemo", T::Edit, "备       注:", 4, 0, 3, &B::memo, L::None, true, false, nullptr}},
         {{"pcs", "此供方欠款", kRed, BalanceByPartner, "edcs"},
          {"pfp", "此发票欠款", kGreen, BalanceByInvoice, "edInvoiceNo"}},
         {"edcs", "edInvoiceNo"}, {"edcs", "edInvoiceNo"},
         false, false, "edcs"},
        {K::Income, financeBoxes(true), {}, {}, {}, false, false, "edstyle"},
        {K::Expense, financeBoxes(false), {}, {}, {}, false, false, "edstyle"},
    };
    // clang-format on
    return forms;
}

const TMoneyForm &moneyForm(int kindId)
{
    for (const TMoneyForm &f : moneyForms())
        if (f.kindId == kindId)
            return f;
    // An unknown kind throws from the constructor's initialiser list, so no half-built window
    // comes about.
    throw std::invalid_argument("no money bill form for kind " + std::to_string(kindId));
}

const QString kYellow = QStringLiteral("#ffffac"); // 11337727
const QString kTitleBar = QStringLiteral(
    "#aptitle { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d6fb0, stop:1 #24508c); }"
    "#aptitle QToolButton { color: white; background: transparent; border: 1px solid transparent;"
    " border-radius: 3px; padding: 3px 8px; }"
    "#aptitle QToolButton:hover { background: rgba(255,255,255,40); border-color: rgba(255,255,255,90); }"
    "#aptitle QToolButton:pressed { background: rgba(0,0,0,40); }");

// Replaces a drop-down's items, keeping the text in its box.
void setItems(QComboBox *box, const QStringList &items)
{
    // A null box is accepted, so callers can pass the result of a cast for a box that the form may
    // not have.
    if (!box)
        return;
    // The text is saved and put back because adding items to an empty combo box selects the first
    // of them. Without this, filling the list of an empty account box would choose an account
    // nobody asked for.
    const QString text = box->currentText();
    // Signals are held back so that the passing states between clearing and restoring are not
    // reported as changes.
    box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
    box->blockSignals(false);
}

} // namespace

// ---- the frame --------------------------------------------------------------------------------

TMoneyBillFrame::TMoneyBillFrame(int kindId, QWidget *parent)
    : QWidget(parent), kind(MoneyBillKind(kindId)), form(moneyForm(kindId))
{
    setProperty("HelpKeyword", kFunctionKeyword);
    setWindowTitle(BillKindCaption(kind.Base()));
    setMinimumWidth(794); // never narrower
    resize(1000, 640);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // The three parts add themselves to the same vertical layout, so this order is their order
    // from top to bottom.
    buildTitleBar();
    buildHeader();
    buildList();

    // Title picture of the title bar and its buttons.
    const QString top = TitlePictureUrl(QStringLiteral("billtop.jpg"));
    if (!top.isEmpty()) {
        const QString css = QStringLiteral("background-image: %1;").arg(top);
        // The picture rule is appended to the present style sheet, since setStyleSheet alone would
        // drop the colours of the bar and its buttons.
        aptitle->setStyleSheet(aptitle->styleSheet() + QStringLiteral("#aptitle, #aptitlechild {") + css + QLatin1Char('}'));
    }

    const std::pair<int, void (TMoneyBillFrame::*)()> keys[] = {{Qt::Key_F2, &TMoneyBillFrame::spnewbillClick},
                                                                {Qt::Key_F3, &TMoneyBillFrame::spsavebillClick},
                                                                {Qt::Key_F7, &TMoneyBillFrame::sppreviewbillClick},
                                                                {Qt::Key_F8, &TMoneyBillFrame::sbprintbillClick}};
    for (const auto &[key, handler] : keys) {
        auto *s = new QShortcut(QKeySequence(key), this);
        // The key works only while the focus is inside this window. Several bill windows can be
        // open together, and a wider context would make the same key ambiguous between them.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, handler);
    }
    EnterMovesFocus(this);
    // The guard has to exist before formShow, because GetBillStatus calls Forget on it. It
    // receives a function and not a text, so it can ask for the contents as they are at that
    // moment.
    unsaved = new TUnsavedGuard(this, [this] { return shownBillText(); }, [] { return true; });
    formShow();
}

// Joins the trimmed texts of the bill's boxes, one per line in table order. Two states with the
// same entries give the same string, and blanks around an entry make no difference.
QString TMoneyBillFrame::shownBillText() const
{
    QStringList texts;
    for (const TMoneyBoxDef &d : form.boxes)
        if (d.field)
            texts << BoxText(QString::fromLatin1(d.name)).trimmed();
    return texts.join(QLatin1Char('\n'));
}

void TMoneyBillFrame::closeEvent(QCloseEvent *event)
{
    // drop starts false, so the window closes only after ConfirmDiscard has answered true; if the
    // question could not be completed, the bill stays open.
    bool drop = false;
    RunReported([&] { drop = unsaved->ConfirmDiscard(); });
    if (!drop) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

TMoneyBillFrame::~TMoneyBillFrame() = default;

// These four look-ups return null for an unknown name. The income form has no balance panel, for
// example, so callers have to allow for that.
QAbstractButton *TMoneyBillFrame::Button(const QString &name) const { return buttons.value(name); }
QAction *TMoneyBillFrame::MenuItem(const QString &name) const { return actions.value(name); }
QWidget *TMoneyBillFrame::Box(const QString &name) const { return boxes.value(name); }
QLabel *TMoneyBillFrame::Panel(const QString &name) const { return panels.value(name); }

// Reads any kind of box as text. A missing box gives an empty string, the same as an empty box, so
// a caller that must tell them apart asks Box() first.
QString TMoneyBillFrame::BoxText(const QString &name) const
{
    QWidget *w = Box(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *d = qobject_cast<TDateBox *>(w)) {
        const QDate day = d->TakeDate();
        // An invalid date becomes an empty text, which readBill takes as the sign to give up the
        // save.
        return day.isValid() ? DateText(day) : QString();
    }
    return {};
}

void TMoneyBillFrame::SetBoxText(const QString &name, const QString &text)
{
    QWidget *w = Box(name);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(text);
    else if (auto *d = qobject_cast<TDateBox *>(w)) {
        // Only the first ten characters are read, so "2024-05-06 00:00:00" gives 2024-05-06. A
        // text that is no date, the empty one included, sets today.
        const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        d->setDate(day.isValid() ? day : Today());
    }
}

void TMoneyBillFrame::buildTitleBar()
{
    aptitle = new QWidget(this);
    aptitle->setObjectName(QStringLiteral("aptitle"));
    aptitle->setAttribute(Qt::WA_StyledBackground);
    aptitle->setStyleSheet(kTitleBar);
    aptitle->setFixedHeight(40);
    auto *row = new QHBoxLayout(aptitle);
    row->setContentsMargins(10, 0, 8, 0);
    pResult = new QLabel(QStringLiteral(" ") + BillKindCaption(kind.Base()), aptitle);
    pResult->setObjectName(QStringLiteral("pResult"));
    pResult->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    row->addWidget(pResult);
    row->addStretch(1);
    aptitlechild = new QWidget(aptitle);
    aptitlechild->setObjectName(QStringLiteral("aptitlechild"));
    auto *bl = new QHBoxLayout(aptitlechild);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(2);
    const std::pair<const char *, const char *> list[] = {{"spnewbill", "新增F2"},     {"spsavebill", "保存F3"},
                                                          {"sppreviewbill", "预览F7"}, {"sbprintbill", "打印F8"},
                                                          {"spaudit", "审核"},         {"spmore", "更多..."}};
    // The object name is also the key in the button map. The connections further down look the
    // buttons up by these names and need each of them to be there.
    for (const auto &[name, text] : list) {
        auto *b = new QToolButton(aptitlechild);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        // Without a focus policy a click leaves the focus in the box being edited. The look-ups of
        // that box have therefore not run when a save starts, which is why SaveBill calls
        // leaveCurrentBox.
        b->setFocusPolicy(Qt::NoFocus);
        bl->addWidget(b);
        buttons.insert(b->objectName(), b);
    }
    row->addWidget(aptitlechild);
    layout()->addWidget(aptitle);

    pmmore = new QMenu(this);
    pmmore->setObjectName(QStringLiteral("pmmore"));
    // A pair without a name stands for a separator in the menu.
    const std::pair<const char *, const char *> more[] = {
        {"nfanshen", "反审"}, {"nzuofei", "作废"}, {nullptr, nullptr}, {"nexcel", "导出表格数据"}};
    for (const auto &[name, text] : more) {
        if (!name) {
            pmmore->addSeparator();
            continue;
        }
        QAction *a = pmmore->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        actions.insert(a->objectName(), a);
    }

    connect(Button(QStringLiteral("spnewbill")), &QAbstractButton::clicked, this, [this] { spnewbillClick(); });
    connect(Button(QStringLiteral("spsavebill")), &QAbstractButton::clicked, this, [this] { spsavebillClick(); });
    connect(Button(QStringLiteral("sppreviewbill")), &QAbstractButton::clicked, this, [this] { sppreviewbillClick(); });
    connect(Button(QStringLiteral("sbprintbill")), &QAbstractButton::clicked, this, [this] { sbprintbillClick(); });
    connect(Button(QStringLiteral("spaudit")), &QAbstractButton::clicked, this, [this] { spauditClick(); });
    connect(Button(QStringLiteral("spmore")), &QAbstractButton::clicked, this, [this] { pmmore->popup(QCursor::pos()); });
    connect(MenuItem(QStringLiteral("nfanshen")), &QAction::triggered, this, [this] { nfanshenClick(); });
    connect(MenuItem(QStringLiteral("nzuofei")), &QAction::triggered, this, [this] { nzuofeiClick(); });
    connect(MenuItem(QStringLiteral("nexcel")), &QAction::triggered, this, [this] { nexcelClick(); });
}

void TMoneyBillFrame::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("ptitle"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#ptitle { background: #eef3f9; border-bottom: 1px solid #c5d3e4; }"));
    auto *outer = new QHBoxLayout(header);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(16);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    // The grid has six columns, a label and a box for each of the three pairs. The odd columns,
    // which hold the boxes, take the spare width.
    for (int c = 0; c < 6; ++c)
        grid->setColumnStretch(c, c % 2 ? 1 : 0);
    outer->addLayout(grid, 1);

    QWidget *previous = nullptr;
    // Boxes are made in table order, which by default is also their tab order. A row without a
    // label must come directly after the box it is to stand beside.
    for (const TMoneyBoxDef &d : form.boxes) {
        const QString name = QString::fromLatin1(d.name);
        QWidget *w = nullptr;
        switch (d.type) {
        case T::Edit:
        case T::ReadOnly:
        case T::Disabled:
        case T::Amount: {
            auto *e = new QLineEdit(header);
            e->setReadOnly(d.type == T::ReadOnly);
            e->setEnabled(d.type != T::Disabled);
            if (d.type == T::Amount) {
                QFont f = e->font();
                f.setPointSize(15);
                f.setBold(true);
                e->setFont(f);
                // The amount box has its own style sheet with the yellow background in it. That is
                // why the general yellow below leaves it out: a second setStyleSheet would replace
                // the dark red text colour.
                e->setStyleSheet(QStringLiteral("QLineEdit { color: #800000; background: %1; }").arg(kYellow));
            }
            w = e;
            break;
        }
        case T::Combo: {
            auto *c = new QComboBox(header);
            c->setEditable(true);
            // A typed text that matches no suggestion is accepted but does not become an item of
            // the list.
            c->setInsertPolicy(QComboBox::NoInsert);
            // Its width comes from the form's columns, never from the longest item of its list,
            // so a long partner name or account squeezes no other box.
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(6);
            w = c;
            break;
        }
        case T::Date: {
            eddate = new TDateBox(header);
            eddate->setCalendarPopup(true);
            eddate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            eddate->setDate(Today());
            w = eddate;
            break;
        }
        }
        w->setObjectName(name);
        w->setMinimumHeight(d.type == T::Amount ? 30 : 24);
        if (d.yellow && d.type != T::Amount)
            w->setStyleSheet(QStringLiteral("background: %1;").arg(kYellow));
        if (d.hint)
            w->setToolTip(QString::fromUtf8(d.hint));
        // The payment styles are a fixed list and are filled once here; fillLists passes over
        // them.
        if (d.source == L::Styles)
            setItems(qobject_cast<QComboBox *>(w), {QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("电汇")});
        boxes.insert(name, w);
        if (!d.label && previous) {
            // Beside the box before it, in its cell (the partner code beside the name).
            const int idx = grid->indexOf(previous);
            // The place of the earlier box has to be read before it is taken out of the grid. The
            // new cell then goes into the same place and holds both boxes, sharing the width 3 to
            // 2.
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(idx, &r, &c, &rs, &cs);
            grid->removeWidget(previous);
            auto *cell = new QWidget(header);
            auto *pair = new QHBoxLayout(cell);
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(4);
            pair->addWidget(previous, 3);
            pair->addWidget(w, 2);
            grid->addWidget(cell, r, c, rs, cs);
            // previous still names the first box of the pair, and neither a label nor a grid place
            // of its own is made for the second.
            continue;
        }
        auto *label = new QLabel(QString::fromUtf8(d.label), header);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(w);
        // Pair c takes grid column 2c for the label and 2c + 1 for the box. A span of n pairs
        // covers 2n - 1 columns: the memo of a payment, at pair 0 with span 3, fills columns 1 to
        // 5, over the labels' places between.
        grid->addWidget(label, d.row, d.col * 2);
        grid->addWidget(w, d.row, d.col * 2 + 1, 1, d.span * 2 - 1);
        previous = w;
    }

    // Balance panels, one above the other on the right.
    if (!form.panels.empty()) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(2);
        for (const TPanelDef &p : form.panels) {
            auto *cap = new QLabel(QString::fromUtf8(p.caption), header);
            cap->setAlignment(Qt::AlignCenter);
            auto *value = new QLabel(header);
            value->setObjectName(QString::fromLatin1(p.name));
            value->setAlignment(Qt::AlignCenter);
            value->setMinimumSize(150, 30);
            value->setContentsMargins(4, 0, 4, 0);
            value->setToolTip(QStringLiteral("双击自动填写金额"));
            // A border on every side: the box reads as whole beside the window's right edge.
            value->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 16px; font-weight: bold; background: white;"
                                                " border: 1px solid #8fa1b8; }")
                                     .arg(QString::fromLatin1(p.color)));
            // QLabel has no double-click signal, so the event filter catches the event and finds
            // the panel by its object name.
            value->installEventFilter(this);
            stack->addWidget(cap);
            stack->addWidget(value);
            panels.insert(value->objectName(), value);
        }
        stack->addStretch(1);
        outer->addLayout(stack);
    }
    layout()->addWidget(header);

    // Leaving a box runs its look-ups; double-clicks on the bill-number box fill the amount.
    const std::pair<const char *, void (TMoneyBillFrame::*)()> exitList[] = {
        {"edcs", &TMoneyBillFrame::edcsExit},
        {"edcsbianma", &TMoneyBillFrame::edcsbianmaExit},
        {"edcontractno", &TMoneyBillFrame::edcontractnoExit},
        {"edInvoiceNo", &TMoneyBillFrame::edInvoiceNoExit}};
    // Forms without one of these boxes simply get no entry. The income and expense forms have none
    // of them, so leaving their header boxes starts no look-up.
    for (const auto &[name, handler] : exitList)
        if (QWidget *w = Box(QString::fromLatin1(name))) {
            // The map is keyed by the widget, so the event filter, runExits and leaveCurrentBox
            // can all start the same look-up. Each entry reports its own errors.
            exits.insert(w, [this, h = handler] { RunReported([&] { (this->*h)(); }); });
            w->installEventFilter(this);
        }
    // In an editable combo box the mouse acts on the inner line edit, so that is where the filter
    // for double-clicks belongs.
    for (const char *link : {"edoutstockno", "edinstockno"})
        if (auto *c = qobject_cast<QComboBox *>(Box(QString::fromLatin1(link))))
            c->lineEdit()->installEventFilter(this);
}

void TMoneyBillFrame::buildList()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("plist"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#plist { background: #dfe8f3; border-bottom: 1px solid #c5d3e4; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 3, 8, 3);
    auto *title = new QLabel(QString::fromUtf8(kind.listTitle), bar);
    title->setObjectName(QStringLiteral("plisttitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d3f72;"));
    row->addWidget(title);
    row->addStretch(1);
    auto *quick = new QToolButton(bar);
    quick->setObjectName(QStringLiteral("spkuaijie"));
    quick->setText(QStringLiteral("快捷日期"));
    quick->setFocusPolicy(Qt::NoFocus);
    row->addWidget(quick);
    buttons.insert(quick->objectName(), quick);
    row->addWidget(new QLabel(QStringLiteral("从"), bar));
    dtpfrom = new TDateBox(bar);
    dtpfrom->setObjectName(QStringLiteral("dtpfrom"));
    row->addWidget(dtpfrom);
    row->addWidget(new QLabel(QStringLiteral("到"), bar));
    dtpto = new TDateBox(bar);
    dtpto->setObjectName(QStringLiteral("dtpto"));
    row->addWidget(dtpto);
    for (TDateBox *d : {dtpfrom, dtpto}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(Today());
    }
    auto *search = new QToolButton(bar);
    search->setObjectName(QStringLiteral("sbsearch"));
    search->setText(QStringLiteral("查询"));
    row->addWidget(search);
    buttons.insert(search->objectName(), search);
    layout()->addWidget(bar);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetColumnSizing(true);
    advgrid->horizontalHeader()->setToolTip(QString::fromUtf8(kind.listHint));
    layout()->addWidget(advgrid);
    // The grid was added last, so count() - 1 is its place, and the stretch gives it the height
    // left over. The cast holds because the constructor made this layout as a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->setStretch(layout()->count() - 1, 1);

    // Choosing a quick range runs the search at once; sbsearchClick then takes the dates from the
    // two boxes.
    pm = MakeQuickDateMenu(this, dtpfrom, dtpto, [this] { sbsearchClick(); });
    connect(quick, &QAbstractButton::clicked, this, [this] { pm->popup(QCursor::pos()); });
    connect(search, &QAbstractButton::clicked, this, [this] { sbsearchClick(); });
    connect(advgrid, &TStringGridView::cellDblClicked, this, &TMoneyBillFrame::advgridDblClickCell);
    // Leaving the end date runs the search, through the first branch for FocusOut in eventFilter.
    dtpto->installEventFilter(this);
}

// Watches the boxes that have exit look-ups, the end date, the line edits of the link number boxes
// and the balance panels. Focus loss starts look-ups or the search, and double-clicks fill the
// amount.
bool TMoneyBillFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        // Opening a drop-down or calendar takes the focus with the popup reason while the user is
        // still at the box, so it does not count as leaving. The leaving flag holds the look-ups
        // back while leaveCurrentBox moves the focus itself.
        if (fe->reason() != Qt::PopupFocusReason && !leaving) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w == dtpto)
                sbsearchClick();
            else if (auto it = exits.find(w); it != exits.end())
                it.value()();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        for (const char *link : {"edoutstockno", "edinstockno"})
            if (auto *c = qobject_cast<QComboBox *>(Box(QString::fromLatin1(link))); c && watched == c->lineEdit())
                RunReported([this] { linkNoDblClick(); });
        if (auto *l = qobject_cast<QLabel *>(watched); l && panels.contains(l->objectName()))
            panelDblClick(l->objectName());
    }
    // The event is passed on in each case, so the watched widget still does its own work on losing
    // the focus or being double-clicked.
    return QWidget::eventFilter(watched, event);
}

// ---- opening, new bill, loading -------------------------------------------------------------------

void TMoneyBillFrame::formShow()
{
    RunReported([this] {
        eddate->setDate(Today());
        // The suggestions come before the bill, so the texts that GetBillStatus writes are the
        // last to reach the boxes.
        fillLists(true);
        // Kinds that do not guard the box leave it enabled; a receipt enables it only with the
        // salesperson permission. A disabled box can still be filled by the code.
        if (QWidget *s = Box(QStringLiteral("edyewuyuan")))
            s->setEnabled(!form.guardedSalesperson || HasPermission(kind.Permission(MoneyAction::Salesperson)));
        // The present user is set as maker first. When GetBillStatus goes on to load a stored
        // bill, that bill's own maker replaces the name.
        SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
        GetBillStatus();
        const TDateRange month = QuickDateRange(TQuickDate::Month, Today());
        dtpfrom->setDate(month.from);
        dtpto->setDate(month.to);
        sbsearchClick();
        focusBox(QString::fromLatin1(form.firstBox));
    });
}

// Refills the suggestion lists from the store and keeps the text in each box. A new bill calls it
// again, so partners or accounts added in the meantime are offered.
void TMoneyBillFrame::fillLists(bool opening)
{
    for (const TMoneyBoxDef &d : form.boxes) {
        auto *c = qobject_cast<QComboBox *>(Box(QString::fromLatin1(d.name)));
        if (!c)
            continue;
        switch (d.source) {
        case L::Handlers: setItems(c, MoneyBillHandlers(kind)); break;
        case L::Salespersons: setItems(c, MoneyBillSalespersons(kind)); break;
        case L::PartnerNames: setItems(c, PartnerNames(kind.partner)); break;
        case L::PartnerCodes:
            // The partner codes are read when the window opens and not again for each new bill.
            if (opening)
                setItems(c, PartnerCodes(kind.partner));
            break;
        case L::Accounts: setItems(c, FinanceAccountNumbers()); break;
        case L::Items: setItems(c, FinanceItemNames(QString::fromUtf8(kind.itemType))); break;
        case L::None:
        case L::Styles: break;
        }
    }
}

void TMoneyBillFrame::setTitle(const QString &word)
{
    pResult->setText(QStringLiteral(" ") + Caption() + QStringLiteral(" - ") + word);
}

// Brings the window in line with l_InterID: any id other than "0" loads that bill, and "0" takes a
// new number and, where the form says so, the default customer. Set l_InterID before calling.
void TMoneyBillFrame::GetBillStatus()
{
    unsaved->Forget();
    if (l_InterID.trimmed() != QLatin1String("0")) {
        setTitle(QStringLiteral("编辑"));
        LoadBill();
        return;
    }
    SetBoxText(QStringLiteral("edBillNo"), NewBillNo(kind.kindId));
    if (form.defaultPartner)
        SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
    setTitle(QStringLiteral("新增"));
}

bool TMoneyBillFrame::ShowStoredBill(const QString &id)
{
    // The bill is looked up before l_InterID changes, so a missing one leaves the window with what
    // it showed. The id "0" skips the test and shows a new bill.
    if (id.trimmed() != QLatin1String("0") && !LoadMoneyBill(kind, id))
        return false;
    l_InterID = id;
    GetBillStatus();
    return true;
}

void TMoneyBillFrame::ShowReplacedData()
{
    RunReported([this] {
        // The list is refreshed in every case; the steps below concern a stored bill, so a window
        // with a new bill ends after it.
        fillList();
        if (l_InterID.trimmed() == QLatin1String("0"))
            return;
        const QString bill = Caption() + QLatin1Char(' ') + BoxText(QStringLiteral("edBillNo")).trimmed();
        // Asks whether the id still leads to the bill held here, since after a replacement it may
        // lead to another one or to none. The guard's answer then decides whether to read again,
        // close, keep the window or turn the contents into a new bill.
        const bool stored = StoredBillUnder(MoneyStatusBill(kind), HeldBill()) == TStoredBill::Same;
        switch (unsaved->StepAfterReplace(bill, stored)) {
        case TReplacedStep::ReadAgain: GetBillStatus(); break;
        case TReplacedStep::Close: CloseFormWindow(this); break;
        case TReplacedStep::Keep: break;
        case TReplacedStep::KeepAsNew: keepAsNewBill(); break;
        }
    });
}

void TMoneyBillFrame::keepAsNewBill()
{
    // What was typed stays unsaved: closing still asks.
    showNewBill();
    // The new bill belongs to the user who will save it, so the maker is replaced along with the
    // id and the number. The other boxes keep their texts.
    SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
}

void TMoneyBillFrame::spnewbillClick()
{
    // The permission is tested first, so a user without it is not asked about unsaved changes for
    // nothing.
    if (!allowed(MoneyAction::Edit) || !unsaved->ConfirmDiscard())
        return;
    RunReported([this] {
        unsaved->Forget();
        showNewBill();
        // Boxes marked clearOnNew are emptied before the default customer is set, as edcs is among
        // them. In the other order the default would be wiped out at once.
        for (const TMoneyBoxDef &d : form.boxes)
            if (d.clearOnNew)
                SetBoxText(QString::fromLatin1(d.name), QString());
        if (form.defaultPartner)
            SetBoxText(QStringLiteral("edcs"), SysParas.DefaultCS);
        eddate->setDate(Today());
        SetBoxText(QStringLiteral("edzhidan"), SysParas.UserName);
        fillLists(false);
        focusBox(QString::fromLatin1(form.firstBox));
    });
}

// Turns the window to an unsaved bill: id "0", a fresh number and the matching title. The
// remaining boxes are left to the caller, because keepAsNewBill needs their texts.
void TMoneyBillFrame::showNewBill()
{
    l_InterID = QStringLiteral("0");
    SetBoxText(QStringLiteral("edBillNo"), NewBillNo(kind.kindId));
    setTitle(QStringLiteral("新增"));
}

void TMoneyBillFrame::LoadBill()
{
    unsaved->Forget();
    const std::optional<TMoneyBill> bill = LoadMoneyBill(kind, l_InterID, &loadedStamp);
    if (!bill)
        return;
    // Copies the fields through the table's member pointers. An empty stored text empties its box,
    // except for a date box, where SetBoxText puts today.
    for (const TMoneyBoxDef &d : form.boxes)
        if (d.field)
            SetBoxText(QString::fromLatin1(d.name), (*bill).*(d.field));
    // Setting texts from code moves no focus, so the look-ups are started here to fill the balance
    // panels and suggestions for the loaded bill.
    runExits(form.exitsAfterLoad);
}

// The reverse of LoadBill: gathers the trimmed box texts into a bill. It returns nothing when the
// date box holds no valid date, so the caller stops before an empty date can be stored.
std::optional<TMoneyBill> TMoneyBillFrame::readBill() const
{
    TMoneyBill b;
    for (const TMoneyBoxDef &d : form.boxes)
        if (d.field) {
            const QString name = QString::fromLatin1(d.name);
            b.*(d.field) = BoxText(name).trimmed();
            if (qobject_cast<TDateBox *>(Box(name)) && (b.*(d.field)).isEmpty())
                return std::nullopt; // a date whose text names none: said
        }
    return b;
}

// Runs the look-ups in the order given. Names without a box or without a registered look-up are
// skipped.
void TMoneyBillFrame::runExits(const std::vector<const char *> &names)
{
    for (const char *name : names)
        if (QWidget *w = Box(QString::fromLatin1(name)); w && exits.contains(w))
            exits.value(w)();
}

void TMoneyBillFrame::focusBox(const QString &name)
{
    if (QWidget *w = Box(name))
        w->setFocus();
}

// Moves the focus to the number box; the box it leaves runs its look-ups first.
void TMoneyBillFrame::leaveCurrentBox()
{
    QWidget *left = nullptr;
    // Climbs from the focused widget to the nearest box with a look-up, since the focus may lie on
    // a child inside the box. From any other place, such as the list, left stays null.
    for (QWidget *f = QApplication::focusWidget(); f && !left; f = f->parentWidget())
        if (exits.contains(f))
            left = f;
    // The focus change would start the look-up through the event filter. The flag suppresses that,
    // and the call below runs it once after the move, so the box texts are settled when this
    // method returns.
    leaving = true;
    focusBox(QStringLiteral("edBillNo"));
    leaving = false;
    if (left)
        exits.value(left)();
}

// ---- saving ---------------------------------------------------------------------------------

void TMoneyBillFrame::spsavebillClick()
{
    if (!allowed(MoneyAction::Edit))
        return;
    // saved stays false unless SaveBill answers true, so a refused or failed save skips the
    // refresh below.
    bool saved = false;
    RunReported([&] { saved = SaveBill(); });
    if (!saved)
        return;
    // After a save the list is read again, and the look-ups bring the balance panels up to date
    // with the stored amount.
    sbsearchClick();
    runExits(form.exitsAfterSave);
}

bool TMoneyBillFrame::SaveBill()
{
    // The reference to the held bill is taken before anything changes, and the lock test and the
    // first save both work with it.
    const TBillRef shown = HeldBill();
    // A locked bill is refused before the boxes are read. If the id now leads to another bill,
    // that lock says nothing about the one shown, so the case is left to the otherBill answer of
    // SaveMoneyBill.
    if (const auto locked = LockedBillRefusal(kind, l_InterID);
        locked && StoredBillUnder(MoneyStatusBill(kind), shown) != TStoredBill::Other) {
        MessageInfo(*locked);
        return false;
    }
    // Has to come before readBill, because the look-ups can still change boxes: leaving the
    // partner box, for instance, fills in the salesperson and the code.
    leaveCurrentBox();
    std::optional<TMoneyBill> bill = readBill();
    if (!bill)
        return false;
    TMoneySave r = SaveMoneyBill(kind, shown, *bill);
    // The id belongs to another bill by now, so that one is not overwritten without asking. With
    // the user's consent the contents are saved as a new bill. The refusal text is used as the
    // question, so otherBill has to come with a refusal.
    if (r.otherBill) {
        if (!AskSaveAsNewBill(r.refusal->text))
            return false;
        keepAsNewBill();
        // The boxes are read a second time because keepAsNewBill has changed the number and the
        // maker. The empty TBillRef then stands for a bill that is not stored yet.
        bill = readBill();
        if (!bill)
            return false;
        r = SaveMoneyBill(kind, TBillRef(), *bill);
    }
    // Serves both the first save and the one as a new bill. The refusal names the box to correct,
    // and the focus goes there with the texts untouched.
    if (r.refusal) {
        MessageInfo(r.refusal->text);
        focusBox(r.refusal->box);
        return false;
    }
    unsaved->Forget();
    // The window takes over the id, stamp and number that the save returned, so the next save or
    // status action refers to the bill just stored.
    l_InterID = r.id;
    loadedStamp = r.stamp;
    SetBoxText(QStringLiteral("edBillNo"), r.billNo);
    setTitle(QStringLiteral("编辑"));
    if (SysParas.savehint == QLatin1String("1"))
        MessageInfo(Caption() + QStringLiteral("保存成功。"));
    return true;
}

// ---- status actions, printing, export --------------------------------------------------------

bool TMoneyBillFrame::allowed(int action) const { return CheckPermission(kind.Permission(action)); }

// The shared path of audit, un-audit and void: permission, action, message, list. When the action
// reports that it was not done, neither the message nor the refresh follows.
void TMoneyBillFrame::statusAction(int action)
{
    if (!allowed(action))
        return;
    RunReported([&] {
        // The result is dereferenced without a test, so the action has to be one that
        // MoneyStatusAction knows.
        const StatusAction &a = *MoneyStatusAction(action, kind.signedBackLocks);
        if (!RunMoneyStatusAction(kind, a, HeldBill(), {}, BoxText(QStringLiteral("edBillNo"))).done)
            return;
        // The success text is optional; an action without one passes in silence.
        if (a.done)
            MessageInfo(QString::fromUtf8(a.done));
        fillList(); // the list shows the status just written
    });
}

void TMoneyBillFrame::spauditClick() { statusAction(MoneyAction::Audit); }
void TMoneyBillFrame::nfanshenClick() { statusAction(MoneyAction::UnAudit); }
void TMoneyBillFrame::nzuofeiClick() { statusAction(MoneyAction::Void); }

void TMoneyBillFrame::printBill(int preview)
{
    if (!allowed(MoneyAction::Print))
        return;
    // Printing works from the stored bill by its id, so a bill that still has the id "0" must be
    // saved first.
    if (l_InterID.trimmed() == QLatin1String("0")) {
        MessageInfo(QStringLiteral("单据保存后才能进行打印操作，请先保存单据!"));
        return;
    }
    RunReported([&] {
        // The print is of the bill held, never of another bill a restore let draw its id.
        if (const QString other =
                HeldBillRefusal(MoneyStatusBill(kind), HeldBill(), BoxText(QStringLiteral("edBillNo")), "打印");
            !other.isEmpty()) {
            MessageInfo(other);
            return;
        }
        // The pointer turns null if the dialog is destroyed while its modal loop runs, and
        // deleteLater is then skipped.
        QPointer<Tfrmbillprintselect> dlg = new Tfrmbillprintselect(this);
        // A kind without a query of its own passes an empty string; otherwise the id is appended
        // to the end of the query text, which must be written to take it there.
        dlg->l_DATASQL = kind.printDataSql ? QString::fromLatin1(kind.printDataSql) + l_InterID.trimmed() : QString();
        dlg->l_InterID = l_InterID.trimmed();
        dlg->l_GongnengID = kind.kindId;
        dlg->l_IfPreview = preview;
        RunModal(dlg);
        if (dlg)
            dlg->deleteLater();
        LogOperation(Caption(), QStringLiteral("打印"), BoxText(QStringLiteral("edBillNo")));
    });
}

void TMoneyBillFrame::nexcelClick()
{
    if (!allowed(MoneyAction::Print))
        return;
    // The grid is disabled during the export, so no double-click can act on it. It is enabled
    // again after RunReported and not inside it, so an export that breaks off does not skip this
    // step.
    advgrid->setEnabled(false);
    RunReported([this] {
        ExportGridToExcel(advgrid->Grid(), TSAVEGRID{QString(), Caption()}, this);
        LogOperation(Caption(), QStringLiteral("导出"), BoxText(QStringLiteral("edBillNo")));
    });
    advgrid->setEnabled(true);
}

// ---- the list -----------------------------------------------------------------------------------

void TMoneyBillFrame::sbsearchClick()
{
    RunReported([this] {
        // A search with an invalid date fills nothing and so leaves no log entry.
        if (fillList())
            LogOperation(Caption(), QStringLiteral("查询"));
    });
}

bool TMoneyBillFrame::fillList()
{
    // Both dates are taken before either is judged. If one is invalid, the list keeps its present
    // rows and the caller gets false.
    const QDate from = dtpfrom->TakeDate();
    const QDate to = dtpto->TakeDate();
    if (!from.isValid() || !to.isValid())
        return false;
    FillMoneyBillList(advgrid->Grid(), kind, from, to, false);
    return true;
}

void TMoneyBillFrame::advgridDblClickCell(int col, int row)
{
    TStringGridPlus &g = advgrid->Grid();
    // A double-click on the header rows opens the column settings for this kind's list layout
    // instead of a bill.
    if (row < g.FixedRows()) {
        Tfrmgridsetting dlg(this);
        dlg.setWindowTitle(QStringLiteral("表格设置-") + Caption());
        dlg.l_tn = kind.ListLayout();
        RunModal(&dlg);
        return;
    }
    Q_UNUSED(col);
    // Rows below the last data row, and rows without an id in column 1, lead to no bill.
    if (row > g.LastDataRow())
        return;
    const QString id = g.Cells(1, row).trimmed();
    if (id.isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("确实要对此") + Caption() + QStringLiteral("进行编辑吗？")))
        return;
    l_InterID = id;
    RunReported([this] { GetBillStatus(); });
    focusBox(QString::fromLatin1(form.firstBox));
}

// ---- look-ups and balances ------------------------------------------------------------------------

void TMoneyBillFrame::setPanel(const QString &name, const QString &value)
{
    // Not every form has every panel; a payment has none for contracts, so a missing one is passed
    // over.
    if (QLabel *p = Panel(name))
        p->setText(value);
}

// Runs on leaving the partner box: shows the partner's balance, fills in salesperson and code, and
// limits the invoice, contract and link number suggestions to the partner's open bills. An empty
// name changes nothing.
void TMoneyBillFrame::edcsExit()
{
    const QString partner = BoxText(QStringLiteral("edcs")).trimmed();
    if (partner.isEmpty())
        return;
    const TMoneyPartner side = kind.partner;
    setPanel(QStringLiteral("pcs"), MoneyPartnerBalance(side, partner, BalanceByPartner));
    const TPartnerInfo info = PartnerByName(partner);
    SetBoxText(QStringLiteral("edyewuyuan"), info.salesperson);
    SetBoxText(QStringLiteral("edcsbianma"), info.code);
    const QStringList byPartner{QStringLiteral("fcs")};
    setItems(qobject_cast<QComboBox *>(Box(QStringLiteral("edInvoiceNo"))),
             OpenBillKeys(side, QStringLiteral("finvoiceno"), BalanceByInvoice, byPartner, {partner}, true));
    // Only the receipt form has a contract box. The test saves reading the open contracts for a
    // payment, which could not show them.
    if (Box(QStringLiteral("edcontractno")))
        setItems(qobject_cast<QComboBox *>(Box(QStringLiteral("edcontractno"))),
                 OpenBillKeys(side, QStringLiteral("fcontractno"), BalanceByContract, byPartner, {partner}, true));
    // A form has at most one of the two link boxes, a receipt edoutstockno and a payment
    // edinstockno, so the loop fills the one that exists.
    for (const char *link : {"edoutstockno", "edinstockno"})
        if (auto *c = qobject_cast<QComboBox *>(Box(QString::fromLatin1(link))))
            setItems(c, OpenBillKeys(side, QStringLiteral("fbillno"), BalanceByBill, byPartner, {partner}, false));
}

// The way in by code: finds the partner, fills in name and salesperson, and asks for the balance
// only when a name was found. SetBoxText moves no focus, so edcsExit does not run as a result.
void TMoneyBillFrame::edcsbianmaExit()
{
    const QString code = BoxText(QStringLiteral("edcsbianma")).trimmed();
    if (code.isEmpty())
        return;
    const TPartnerInfo info = PartnerByCode(code);
    SetBoxText(QStringLiteral("edcs"), info.name);
    SetBoxText(QStringLiteral("edyewuyuan"), info.salesperson);
    if (!info.name.trimmed().isEmpty())
        setPanel(QStringLiteral("pcs"), MoneyPartnerBalance(kind.partner, info.name.trimmed(), BalanceByPartner));
}

void TMoneyBillFrame::edcontractnoExit()
{
    const QString contract = BoxText(QStringLiteral("edcontractno")).trimmed();
    if (contract.isEmpty())
        return;
    setPanel(QStringLiteral("pht"), MoneyPartnerBalance(kind.partner, contract, BalanceByContract));
    // Narrows the link numbers from all of the partner's to those of this contract. That is why
    // the contract's look-up stands after the partner's in exitsAfterLoad.
    setItems(qobject_cast<QComboBox *>(Box(QStringLiteral("edoutstockno"))),
             OpenBillKeys(kind.partner, QStringLiteral("fbillno"), BalanceByBill, {QStringLiteral("fcontractno")},
                          {contract}, false));
}

void TMoneyBillFrame::edInvoiceNoExit()
{
    const QString invoice = BoxText(QStringLiteral("edInvoiceNo")).trimmed();
    if (invoice.isEmpty())
        return;
    setPanel(QStringLiteral("pfp"), MoneyPartnerBalance(kind.partner, invoice, BalanceByInvoice));
    if (Box(QStringLiteral("edcontractno")))
        setItems(qobject_cast<QComboBox *>(Box(QStringLiteral("edcontractno"))),
                 OpenBillKeys(kind.partner, QStringLiteral("fcontractno"), BalanceByContract,
                              {QStringLiteral("fcs"), QStringLiteral("finvoiceno")},
                              {BoxText(QStringLiteral("edcs")), invoice}, false));
}

// Puts the open balance of the bill named in the link box into the amount box. The loop finds
// whichever of the two link boxes the form has.
void TMoneyBillFrame::linkNoDblClick()
{
    for (const char *link : {"edoutstockno", "edinstockno"})
        if (Box(QString::fromLatin1(link)))
            SetBoxText(QStringLiteral("edamount"),
                       MoneyPartnerBalance(kind.partner, BoxText(QString::fromLatin1(link)).trimmed(), BalanceByBill));
}

void TMoneyBillFrame::panelDblClick(const QString &name)
{
    QLabel *p = Panel(name);
    // An empty panel has no balance to offer, so the amount already typed is left alone.
    if (p && !p->text().trimmed().isEmpty())
        SetBoxText(QStringLiteral("edamount"), p->text().trimmed());
}

} // namespace norix
