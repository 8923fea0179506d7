/*
 * Edits one product in a dialog whose boxes are kept in a map under their upper-cased column
 * names, so that loading, checking and saving all go by field name. The mode, the ids and the
 * class name must be set before the dialog is first shown, because that show event fills the boxes
 * from them. OK gathers the boxes into a record, has it checked, stores it and leaves the result
 * in l_IFOK and l_ModelID. The picture goes its own way: it is stored or cleared at once, whatever
 * button closes the dialog later, and so needs a product that already has an id.
 */
#include "masterdata/uniAddGuige.h"
#include "platform/ui/OkCancelRow.h"
#include "platform/ui/uniImage.h"
#include "core/uniFunctionIni.h"
#include "masterdata/core/AssistantStore.h"
#include "masterdata/core/ProductStore.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace norix {

namespace {

// One box of the upper part: the product column it edits, its object name, its label and its
// tooltip. Labels and hints are read as UTF-8, the other two as Latin-1, so field and name must
// stay plain ASCII.
struct Box {
    const char *field;
    const char *name;
    const char *label;
    const char *hint;
};

// The upper part, in tab order; three label/box pairs a row.
const Box kUpper[] = {
    {"FBianma", "edBianma", "物料编码:", ""},
    {"ftiaoma", "edtiaoma", "条码:", "条形码"},
    {"FXinghao", "edXinghao", "物料型号:", ""},
    {"FGuige", "edGuige", "规格:", ""},
    {"FName", "edname", "物料名称:", ""},
    {"FUnit", "edUnit", "单位:", "计量单位"},
    {"FUnit2", "edUnit2", "单位2:", "计量单位2，可不输入"},
    {"FMinStock", "edMinstock", "最小库存:", ""},
    {"FMaxStock", "edMaxstock", "最大库存:", ""},
    {"FWeight", "edWeight", "单重:", "单位重量"},
    {"FJIANQTY", "edJIANQTY", "件数:", "每件的数量"},
    {"FTCL", "edTCL", "提成率:", "提成率是小数：0.03 表示 3%，不能大于 1"},
    {"FFactoryPrice", "edFactoryPrice", "出厂价:", ""},
    {"FSalePrice1", "edSalePrice1", "销售价1:", ""},
    {"FSalePrice2", "edSalePrice2", "销售价2:", ""},
    {"FSalePrice3", "edSalePrice3", "销售价3:", ""},
    {"FSalePrice4", "edSalePrice4", "销售价4:", ""},
    {"FSalePrice5", "edSalePrice5", "销售价5:", ""},
    {"FCBPrice", "edcbprice", "销售成本价:", "销售成本价(送货单中自动带出)"},
    {"FProcurePrice", "edProcurePrice", "采购进货价:", "采购进货价(采购进库中自动带出)"},
    {"FStockPrice", "edStockPrice", "存货价格:", "存货计价(计算库存存货额用)"},
};

// Model, specification and unit are tinted light yellow (colour value 11337727).
const QString kTint = QStringLiteral("background: #FFFFAC;");

// "1" means folded and is also what a missing entry gives; the callers take any other value as
// unfolded.
QString iniValue()
{
    return ReadIniValue(SettingsFile(), QStringLiteral("FORMSHOW"), QStringLiteral("PRODUCTEXPAND"), QStringLiteral("1"));
}

} // namespace

TfrmAddGuige::TfrmAddGuige(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddGuige"));
    setWindowTitle(QStringLiteral("新增物料规格"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(6);

    // Upper part: the boxes and the picture.
    auto *upper = new QHBoxLayout;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    int i = 0;
    for (const Box &b : kUpper) {
        const QString field = QString::fromLatin1(b.field);
        QWidget *w;
        // The units are offered as a list but stay free text, so a unit outside the list can be
        // typed or loaded.
        if (field == QLatin1String("FUnit") || field == QLatin1String("FUnit2")) {
            auto *c = new QComboBox(this);
            c->setEditable(true);
            // Without this, Enter in the box would add the typed text to the drop-down list.
            c->setInsertPolicy(QComboBox::NoInsert);
            w = c;
        } else {
            w = new QLineEdit(this);
        }
        w->setObjectName(QString::fromLatin1(b.name));
        w->setToolTip(QString::fromUtf8(b.hint));
        w->setMinimumWidth(120);
        if (field == QLatin1String("FXinghao") || field == QLatin1String("FGuige") || field == QLatin1String("FUnit"))
            w->setStyleSheet(kTint);
        // BoxOf upper-cases its argument too, so ftiaoma and FTIAOMA find the same box.
        boxes.insert(field.toUpper(), w);
        auto *label = new QLabel(QString::fromUtf8(b.label), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each pair takes two grid columns. FTCL has index 11: row 3, label in column 4, box in
        // column 5.
        grid->addWidget(label, i / 3, (i % 3) * 2);
        if (field == QLatin1String("FTCL")) {
            // The rate is a fraction of the amount; the note beside the box says so.
            auto *cell = new QHBoxLayout;
            cell->setSpacing(4);
            // Narrower than the 120 of the other boxes, to leave room for the note in the same
            // cell.
            w->setMinimumWidth(60);
            cell->addWidget(w, 1);
            auto *note = new QLabel(QStringLiteral("小数，0.03 即 3%"), this);
            note->setObjectName(QStringLiteral("lTCLNote"));
            note->setStyleSheet(QStringLiteral("color: #555;"));
            cell->addWidget(note);
            grid->addLayout(cell, i / 3, (i % 3) * 2 + 1);
        } else {
            grid->addWidget(w, i / 3, (i % 3) * 2 + 1);
        }
        ++i;
    }
    // These members are shortcuts into the map. A row dropped from kUpper, or a box of another
    // kind, would leave a null pointer here, and FormShow uses edBianma, edUnit and edUnit2
    // without a test.
    edBianma = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FBianma")));
    edtiaoma = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("ftiaoma")));
    edXinghao = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FXinghao")));
    edGuige = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FGuige")));
    edname = qobject_cast<QLineEdit *>(BoxOf(QStringLiteral("FName")));
    edUnit = qobject_cast<QComboBox *>(BoxOf(QStringLiteral("FUnit")));
    edUnit2 = qobject_cast<QComboBox *>(BoxOf(QStringLiteral("FUnit2")));
    upper->addLayout(grid, 1);

    pphoto = new QWidget(this);
    pphoto->setObjectName(QStringLiteral("pphoto"));
    auto *photoBox = new QVBoxLayout(pphoto);
    photoBox->setContentsMargins(0, 0, 0, 0);
    photoBox->setSpacing(4);
    iphoto = new TImage(pphoto);
    iphoto->setObjectName(QStringLiteral("iphoto"));
    iphoto->setFixedSize(180, 180);
    iphoto->setStyleSheet(QStringLiteral("border: 1px solid #9aa8b8;"));
    iphoto->SetStandIn([](QPainter &p, const QRect &r) {
        p.fillRect(r, QColor(0xf2, 0xf4, 0xf7));
        p.setPen(QColor(0x9a, 0xa8, 0xb8));
        // With a one pixel pen drawRect reaches one pixel past the width and height, so the frame
        // is drawn that much smaller to stay inside.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r, Qt::AlignCenter, QStringLiteral("180*180"));
    });
    photoBox->addWidget(iphoto);
    auto *photoButtons = new QHBoxLayout;
    sbaddphoto = new QPushButton(QStringLiteral("添加图片"), pphoto);
    sbaddphoto->setObjectName(QStringLiteral("sbaddphoto"));
    sbclearphoto = new QPushButton(QStringLiteral("清除图片"), pphoto);
    sbclearphoto->setObjectName(QStringLiteral("sbclearphoto"));
    photoButtons->addWidget(sbaddphoto);
    photoButtons->addWidget(sbclearphoto);
    photoBox->addLayout(photoButtons);
    photoBox->addStretch(1);
    upper->addWidget(pphoto, 0, Qt::AlignTop);
    root->addLayout(upper);

    // Lower part: linked and extended properties.
    auto addPairs = [this](QGroupBox *group, const QString &field, const QString &name, const QString &label, int count) {
        auto *g = new QGridLayout(group);
        g->setContentsMargins(6, 4, 6, 4);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(4);
        // Counts from 1 because n is also the suffix of the column, the object name and the label.
        for (int n = 1; n <= count; ++n) {
            auto *e = new QLineEdit(group);
            e->setObjectName(name + QString::number(n));
            boxes.insert((field + QString::number(n)).toUpper(), e);
            auto *l = new QLabel(label.arg(n), group);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Five pairs a row: n = 7 gives row 1, label in column 2, box in column 3.
            g->addWidget(l, (n - 1) / 5, ((n - 1) % 5) * 2);
            g->addWidget(e, (n - 1) / 5, ((n - 1) % 5) * 2 + 1);
        }
    };
    glink = new QGroupBox(QStringLiteral("关联属性（此处的属性项目会在销售单据中自动关联取值）"), this);
    glink->setObjectName(QStringLiteral("glink"));
    addPairs(glink, QStringLiteral("FLinkProperty"), QStringLiteral("edLinkProperty"), QStringLiteral("关联属性%1:"), 5);
    gmore = new QGroupBox(QStringLiteral("扩展属性"), this);
    gmore->setObjectName(QStringLiteral("gmore"));
    addPairs(gmore, QStringLiteral("FMemo"), QStringLiteral("edMemo"), QStringLiteral("备注%1:"), 20);
    root->addWidget(glink);
    root->addWidget(gmore);
    root->addStretch(1);

    sbmore2 = new QPushButton(QStringLiteral("扩展属性"), this);
    sbmore2->setObjectName(QStringLiteral("sbmore2"));
    sbmore2->setToolTip(QStringLiteral("更多项目"));
    sbmore2->setAutoDefault(false);
    // Creates btnYES and btnNO, so it has to come before the loop below and the connections.
    QHBoxLayout *buttons = OkCancelRow(this, btnYES, btnNO, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)"));
    buttons->insertWidget(0, sbmore2);
    // Buttons in a QDialog are auto-default from the start, and Enter in a line edit would press
    // one; here Enter is to move the focus.
    for (QPushButton *b : {sbaddphoto, sbclearphoto, btnYES, btnNO})
        b->setAutoDefault(false);
    // The picture and expand buttons are clicked, never reached by Tab or Enter.
    for (QPushButton *b : {sbaddphoto, sbclearphoto, sbmore2})
        b->setFocusPolicy(Qt::NoFocus);
    root->addLayout(buttons);
    setMinimumWidth(860);

    EnterMovesFocus(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
    connect(sbaddphoto, &QPushButton::clicked, this, [this] { RunReported([this] { sbaddphotoClick(); }); });
    connect(sbclearphoto, &QPushButton::clicked, this, [this] { RunReported([this] { sbclearphotoClick(); }); });
    connect(sbmore2, &QPushButton::clicked, this, [this] { sbmore2Click(); });
    setExpanded(iniValue() != QLatin1String("1"));
}

// Gives null for a field without a box.
QWidget *TfrmAddGuige::BoxOf(const QString &field) const { return boxes.value(field.toUpper()); }

// A field without a box reads as empty, since qobject_cast passes null through. A misspelt name
// therefore raises no error.
QString TfrmAddGuige::BoxText(const QString &field) const
{
    QWidget *w = BoxOf(field);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return {};
}

// A combo box gets its text directly rather than by index, so a stored unit that is no longer in
// the list is still shown. A field without a box is passed over.
void TfrmAddGuige::SetBoxText(const QString &field, const QString &text)
{
    QWidget *w = BoxOf(field);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setEditText(text);
}

void TfrmAddGuige::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events can come again, for instance after hiding the dialog, and a second FormShow
    // would overwrite what was typed. The flag is set first, so a failed load is not repeated
    // either.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmAddGuige::FormShow()
{
    // The unit lists first, so that a loaded unit stays in the box.
    const QStringList units = AssistantNames(QStringLiteral("cqUnit"));
    for (QComboBox *c : {edUnit, edUnit2}) {
        c->clear();
        c->addItems(units);
        // Filling an empty combo box selects its first entry; this and the empty text leave the
        // unit blank for a new product.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    if (l_IFNEW) {
        setWindowTitle(QStringLiteral("新增物料  分类:") + l_ClassName);
    } else {
        setWindowTitle(QStringLiteral("编辑物料  分类:") + l_ClassName);
        LoadProductFields();
        LoadProductPhoto(ProductPhotoCacheFile(), iphoto);
    }
    // Read again here, as the entry may have changed since the constructor ran.
    setExpanded(iniValue() != QLatin1String("1"));
    edBianma->setFocus();
}

void TfrmAddGuige::LoadProductFields()
{
    const TFieldTexts row = ReadProductRecord(l_ModelID.toInt());
    for (const QString &f : ProductBoxFields())
        SetBoxText(f, row.Value(f));
}

void TfrmAddGuige::LoadProductPhoto(const QString &cacheFile, TImage *image)
{
    // The cache file's name does not depend on the product, so it may still hold another one's
    // picture. It is loaded only after the extraction has succeeded; otherwise the box is cleared.
    if (ExtractProductPhoto(l_ModelID.toInt(), cacheFile) && image->LoadFromFile(cacheFile))
        return;
    image->Clear();
}

void TfrmAddGuige::btnYESClick()
{
    TFieldTexts values;
    for (const QString &f : ProductBoxFields())
        values.Set(f, BoxText(f));
    const bool isNew = l_IFNEW;
    // The check works on the gathered record, and the pieces value is copied back from there
    // before the result is looked at, so the box shows it even when the product is refused.
    const TCheckResult r = CheckProduct(values, isNew, l_ModelID.toInt());
    SetBoxText(QStringLiteral("FJIANQTY"), values.Value(QStringLiteral("FJIANQTY")));
    // On a refusal the dialog stays open with the input kept, and the focus goes to the box the
    // check names, if there is one.
    if (!r.ok) {
        if (QWidget *w = BoxOf(r.focus))
            w->setFocus();
        return;
    }
    // If saving throws, the lines below are skipped: the dialog stays open and l_IFOK and
    // l_ModelID keep their values.
    const int id = SaveProduct(values, isNew, l_ModelID.toInt(), l_ClassID.toInt());
    // Hands the id of the new product to the caller as text, the form the ids have in this dialog.
    if (isNew)
        l_ModelID = QString::number(id);
    l_IFOK = true;
    accept();
}

void TfrmAddGuige::sbaddphotoClick()
{
    // The id "0" stands for a product not stored yet, which has no row to take a picture.
    if (l_ModelID.trimmed() == QLatin1String("0")) {
        MessageInfo(QStringLiteral("必须在编辑状态下才能添加图片，请先保存！"));
        return;
    }
    const QString file = ChooseOpenFile(QStringLiteral("添加图片"), QString(), QStringLiteral("JPG格式 (*.JPG *.jpg)"));
    // A cancelled choice, or a path that is no regular file, ends here without a message.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The file is tried on a spare image first, so that an unreadable one neither reaches the
    // store nor replaces the picture shown.
    TImage probe;
    if (!probe.LoadFromFile(file)) {
        MessageInfo(QStringLiteral("所选文件不是有效的图片！"));
        return;
    }
    // The picture is stored at once; the box shows what is stored.
    StoreProductPhoto(l_ModelID.toInt(), file);
    LoadProductPhoto(ProductPhotoCacheFile(), iphoto);
}

void TfrmAddGuige::sbclearphotoClick()
{
    if (l_ModelID.trimmed() == QLatin1String("0")) {
        MessageInfo(QStringLiteral("必须在编辑状态下才能清除图片，请先保存！"));
        return;
    }
    // Takes effect at once; closing the dialog with Cancel does not bring the picture back.
    iphoto->Clear();
    ClearProductPhoto(l_ModelID.toInt());
}

// Asks for isHidden because isVisible would be false for both states until the dialog itself is on
// screen.
bool TfrmAddGuige::Expanded() const { return !gmore->isHidden(); }

// The fixed height goes with the visibility of both groups; sbmore2Click tells the states apart by
// that height, so the two constants must differ.
void TfrmAddGuige::setExpanded(bool expanded)
{
    glink->setVisible(expanded);
    gmore->setVisible(expanded);
    setFixedHeight(expanded ? kExpandedHeight : kCollapsedHeight);
}

void TfrmAddGuige::sbmore2Click()
{
    // A folded dialog is to be unfolded and the reverse. The new state is written at once, "2" for
    // unfolded and "1" for folded, and so holds for the next dialog even after Cancel.
    const bool expand = height() == kCollapsedHeight;
    setExpanded(expand);
    WriteIniValue(SettingsFile(), QStringLiteral("FORMSHOW"), QStringLiteral("PRODUCTEXPAND"),
                  expand ? QStringLiteral("2") : QStringLiteral("1"));
}

} // namespace norix
