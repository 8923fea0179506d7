/*
 * Builds and runs the dialog that adds or edits one partner record. Two static tables describe the
 * boxes of the first two pages, and each box is registered in boxes under its column name, so
 * loading and saving loop over CustomerBoxFields() instead of naming widgets. The caller sets
 * l_IFNEW, l_ItemID and l_ParentID before the dialog is shown, because the first show event runs
 * FormShow, which reads the record when editing. Saving gathers the texts, hands them to
 * SaveCustomer and closes the dialog only when the result is ok. The partner kind FTYPE has no box
 * and travels through the two radio buttons.
 */
#include "masterdata/uniModCustomer.h"
#include "masterdata/core/CustomerStore.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace norix {

namespace {

struct Box {
    const char *label;
    // Decoded as Latin-1 while label is decoded as UTF-8, so only label may hold Chinese text.
    const char *field; // the box bears the column's name
};

// In tab order, two label/box pairs a row.
const Box kBasic[] = {
    {"商户名称:", "fname"},   {"电话:", "fphone"},   {"分组:", "fgroup"},         {"传真:", "ffax"},
    {"国家:", "fcountry"},     {"联系人:", "flinker"}, {"省份:", "fprovince"},      {"联系电话:", "flinkerphone"},
    {"城市:", "fcity"},         {"地址:", "faddress"},  {"邮编:", "fpostcode"},      {"商户编号:", "fbianma"},
    {"业务员:", "FYEWUYUAN"},   {"商户折扣率:", "FZHEKOU"},
};
const Box kDetail[] = {
    {"法人:", "ffaren"},         {"员工人数:", "femployees"},   {"开户行:", "fkaihuhang"},   {"注册资本:", "fregamount"},
    {"年营业额:", "fannualsale"}, {"营业执照:", "fyingyezhizhao"}, {"行业:", "fhangye"},       {"帐号:", "fzhanghao"},
    {"ISO编号:", "fiso"},         {"税号:", "fshuihao"},         {"初次交易日期:", "ffirstdate"}, {"网址:", "fhttp"},
    {"邮件:", "femail"},
};

} // namespace

TfrmModCustomer::TfrmModCustomer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModCustomer"));
    setWindowTitle(QStringLiteral("商户资料"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 8);
    root->setSpacing(8);
    pcinfo = new QTabWidget(this);
    pcinfo->setObjectName(QStringLiteral("pcinfo"));
    root->addWidget(pcinfo, 1);

    // Lays out one table as a tab page. The boxes become children of the page widget but are found
    // again through boxes, not through the layout.
    auto page = [this](const QString &title, const Box *list, int count) {
        auto *w = new QWidget(pcinfo);
        auto *g = new QGridLayout(w);
        g->setContentsMargins(12, 12, 12, 12);
        g->setHorizontalSpacing(8);
        g->setVerticalSpacing(8);
        for (int i = 0; i < count; ++i) {
            const QString field = QString::fromLatin1(list[i].field);
            QWidget *box;
            // The group may be picked or typed freely; NoInsert keeps Enter from adding the typed
            // text to the list.
            if (field == QLatin1String("fgroup")) {
                auto *c = new QComboBox(w);
                c->setEditable(true);
                c->setInsertPolicy(QComboBox::NoInsert);
                box = c;
            } else {
                box = new QLineEdit(w);
            }
            // The discount box alone gets an object name that differs from its column; boxes still
            // knows it as FZHEKOU.
            box->setObjectName(field == QLatin1String("FZHEKOU") ? QStringLiteral("edzhekou") : field);
            box->setMinimumWidth(170);
            boxes.Add(field, box);
            auto *l = new QLabel(QString::fromUtf8(list[i].label), w);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Each pair takes two grid columns: entry 5 goes to row 2 with its label in column 2
            // and its box in column 3.
            g->addWidget(l, i / 2, (i % 2) * 2);
            g->addWidget(box, i / 2, (i % 2) * 2 + 1);
        }
        // The empty row below the last pair takes the spare height. Both 14 and 13 entries fill
        // rows 0 to 6, so the stretch lands on row 7.
        g->setRowStretch((count + 1) / 2, 1);
        pcinfo->addTab(w, title);
    };
    page(QStringLiteral("基本信息"), kBasic, int(std::size(kBasic)));
    page(QStringLiteral("详细资料"), kDetail, int(std::size(kDetail)));

    auto *memoPage = new QWidget(pcinfo);
    auto *memoBox = new QVBoxLayout(memoPage);
    memoBox->addWidget(new QLabel(QStringLiteral("注释 (回车:Ctrl+Enter)"), memoPage));
    fmemo = new QPlainTextEdit(memoPage);
    fmemo->setObjectName(QStringLiteral("fmemo"));
    boxes.Add(QStringLiteral("FMEMO"), fmemo);
    memoBox->addWidget(fmemo, 1);
    pcinfo->addTab(memoPage, QStringLiteral("  注    释  "));

    // The lookup ignores letter case. These fields must stay in the tables with their present
    // widget types, since a failed cast gives a null pointer that is used straight away.
    fname = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FName")));
    fname->setStyleSheet(QStringLiteral("background: #FFFFE0;"));
    fgroup = qobject_cast<QComboBox *>(BoxOf(QStringLiteral("fgroup")));
    fbianma = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FBianma")));
    edzhekou = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FZHEKOU")));
    edzhekou->setToolTip(QStringLiteral("折后单价=原单价*客户折扣率"));

    auto *bottom = new QHBoxLayout;
    rbcustomer = new QRadioButton(QStringLiteral("客户"), this);
    rbcustomer->setObjectName(QStringLiteral("rbcustomer"));
    rbsupplier = new QRadioButton(QStringLiteral("供应商"), this);
    rbsupplier->setObjectName(QStringLiteral("rbsupplier"));
    rbcustomer->setChecked(true);
    bottom->addWidget(rbcustomer);
    bottom->addWidget(rbsupplier);
    bottom->addStretch(1);
    btnsave = new QPushButton(QStringLiteral("保存"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnexit = new QPushButton(QStringLiteral("退出"), this);
    btnexit->setObjectName(QStringLiteral("btnexit"));
    // Push buttons in a QDialog are auto-default, so Enter in a box could press one of them;
    // EnterMovesFocus is given that key instead.
    btnsave->setAutoDefault(false);
    btnexit->setAutoDefault(false);
    bottom->addWidget(btnsave);
    bottom->addWidget(btnexit);
    root->addLayout(bottom);
    resize(620, 420);

    EnterMovesFocus(this);
    connect(btnsave, &QPushButton::clicked, this, [this] { RunReported([this] { btnsaveClick(); }); });
    connect(btnexit, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget *TfrmModCustomer::BoxOf(const QString &field) const { return boxes.Of(field); }

QString TfrmModCustomer::BoxText(const QString &field) const { return boxes.Text(field); }

void TfrmModCustomer::SetBoxText(const QString &field, const QString &text) { boxes.SetText(field, text); }

// A dialog can get several show events. The flag limits FormShow to the first, so a later one
// cannot reload the record over what the user has typed.
void TfrmModCustomer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmModCustomer::FormShow()
{
    pcinfo->setCurrentIndex(0);
    fname->setFocus();
    if (!l_IFNEW)
        LoadCustomerRecord();
    // Clearing the list also clears the edit text, so the group loaded above is kept aside and put
    // back. addItems on an empty combo box selects the first entry; index -1 undoes that, and a
    // group that is not in the list still shows.
    const QString group = fgroup->currentText();
    fgroup->clear();
    fgroup->addItems(CustomerGroups());
    fgroup->setCurrentIndex(-1);
    fgroup->setEditText(group);
}

// FTYPE is left out of the loop because it sets a radio button. Any value other than
// kSupplierKind, including an empty one, shows as a customer.
void TfrmModCustomer::LoadCustomerRecord()
{
    const TFieldTexts row = ReadCustomerRecord(l_ItemID.toInt());
    for (const QString &f : CustomerBoxFields())
        if (f != QLatin1String("FTYPE"))
            SetBoxText(f, row.Value(f));
    if (row.Value(QStringLiteral("FTYPE")) == kSupplierKind)
        rbsupplier->setChecked(true);
    else
        rbcustomer->setChecked(true);
}

void TfrmModCustomer::btnsaveClick()
{
    TFieldTexts values;
    for (const QString &f : CustomerBoxFields())
        values.Set(f, BoxText(f));
    // Set after the loop so that the radio choice replaces whatever the loop stored for FTYPE.
    values.Set(QStringLiteral("FTYPE"), rbcustomer->isChecked() ? kCustomerKind : kSupplierKind);
    const TCheckResult r = SaveCustomer(values, l_IFNEW, l_ItemID.toInt(), l_ParentID.toInt());
    // On refusal the dialog stays open with the input intact. r.focus names the column at fault,
    // and a name without a box leaves the focus alone.
    if (!r.ok) {
        pcinfo->setCurrentIndex(0);
        if (QWidget *w = BoxOf(r.focus))
            w->setFocus();
        return;
    }
    accept();
}

} // namespace norix
