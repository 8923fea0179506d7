/*
 * Pairs a staff list window with the dialog that edits one entry. The window is mostly
 * description: linkerConfig and linkerCommands name the table, searches, permissions, dialogs and
 * log texts, and the inherited commands act on them. The dialog registers its boxes by field name,
 * so loading and saving are the same loop over ContactBoxFields in opposite directions. Photos
 * stay outside that loop: their buttons write at once and need an entry that already has a key.
 */
#include "masterdata/uniLinker.h"
#include "core/uniFunctionPerm.h"
#include "masterdata/core/ContactStore.h"
#include "masterdata/uniAddCustomerClass.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {
const QString kCaption = QStringLiteral("职员资料");
// One permission covers both adding and editing; deleting and exporting have their own.
// linkerCommands hands all three to the shared commands.
constexpr int kNewEdit = 100511;
constexpr int kDelete = 100512;
constexpr int kExport = 100513;

TMasterListConfig linkerConfig()
{
    TMasterListConfig c;
    c.setup.table = QStringLiteral("piperlink");
    c.setup.layout = QStringLiteral("piperlink");
    // Keeps rows with FParentID 0 and hidden rows out of the list. The same FParentID is the class
    // field below, which ties a row to its node in the tree.
    c.setup.filter = QStringLiteral("FParentID<>0 and fhide=0");
    c.setup.classField = QStringLiteral("FParentID");
    c.setup.classOrder = QStringLiteral("findex asc");
    c.setup.searchOrder = QStringLiteral("FItemID asc");
    // The name and three phone columns, which is what the search hint promises the user; a column
    // added here should be reflected in that hint.
    c.setup.searchColumns = {QStringLiteral("fname"), QStringLiteral("ffamilyphone"), QStringLiteral("fxiaolingtong"),
                             QStringLiteral("fmobile")};
    c.setup.keyField = QStringLiteral("FItemID");
    c.treeName = QStringLiteral("tvlinker");
    c.loadTree = [](QTreeWidget *tree) { LoadStaffClassTree(tree); };
    c.heading = QStringLiteral("  管理职员资料");
    c.listTitle = QStringLiteral("   职员名单列表");
    c.searchHint = QStringLiteral("可输入: 名称或电话. 如果有多个条件, 请使用空格分隔.");
    c.logModule = kCaption;
    return c;
}

TClassRecordCommands linkerCommands()
{
    TClassRecordCommands c;
    c.newEditPermission = kNewEdit;
    c.deletePermission = kDelete;
    c.exportPermission = kExport;
    c.recordTable = QStringLiteral("piperlink");
    // The template argument fixes which dialog the shared command opens, so the base frame needs
    // no knowledge of the dialog classes. recordDialog below works the same way.
    c.classDialog = RunClassDialog<TfrmAddLinkerClass>;
    c.deleteClass = DeleteContactClass;
    c.recordDialog = RunRecordDialog<TfrmModLinker>;
    c.deleteRecord = DeleteContact;
    c.addClassLog = QStringLiteral("新增职员分类");
    c.editClassLog = QStringLiteral("编辑职员分类");
    c.deleteClassLog = QStringLiteral("删除职员分类");
    c.addRecordLog = QStringLiteral("新增职员资料");
    c.editRecordLog = QStringLiteral("编辑职员");
    c.deleteRecordLog = QStringLiteral("删除职员资料");
    c.deleteQuestion = QStringLiteral("确实要删除联系人【%1】吗？");
    c.exportSheet = QStringLiteral("联系人清单");
    c.exportLog = QStringLiteral("导出职员资料");
    return c;
}

// Label and field of a box, a choice list where the entries are given.
struct Box {
    // The label is UTF-8 and the field plain ASCII, hence the two different conversions in the
    // page lambda. The field name doubles as object name and registry key. Entries that leave out
    // list get a plain line edit.
    const char *label;
    const char *field;
    bool list = false;
};
} // namespace

// ---- the contact dialog --------------------------------------------------------------

TfrmModLinker::TfrmModLinker(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModLinker"));
    setWindowTitle(QStringLiteral("联系人资料"));
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    pcinfo = new QTabWidget(this);
    pcinfo->setObjectName(QStringLiteral("pcinfo"));
    root->addWidget(pcinfo, 1);

    // Builds one tab from a table of boxes and registers each box under its field name. It returns
    // the grid so that the first page can take the photo frame afterwards. Boxes are created in
    // table order, which also gives the default tab order.
    auto page = [this](const QString &title, std::initializer_list<Box> list, int columns) {
        auto *w = new QWidget(pcinfo);
        auto *grid = new QGridLayout(w);
        int i = 0;
        for (const Box &b : list) {
            QWidget *box;
            if (b.list) {
                auto *c = new QComboBox(w);
                // Editable, so that a stored value that is not among the entries can still be
                // shown and typed.
                c->setEditable(true);
                box = c;
            } else {
                box = new QLineEdit(w);
            }
            box->setObjectName(QString::fromLatin1(b.field));
            boxes.Add(QString::fromLatin1(b.field), box);
            // Each entry takes two grid columns, label and box. On a page with 2 columns, entry 5
            // (fprovince) gets row 5 / 2 = 2 and col (5 % 2) * 2 = 2, so its label is in column 2
            // and its box in column 3.
            const int row = i / columns, col = (i % columns) * 2;
            grid->addWidget(new QLabel(QString::fromUtf8(b.label), w), row, col);
            grid->addWidget(box, row, col + 1);
            ++i;
        }
        // rowCount() is the index just past the last used row. Stretching that empty row lets it
        // take the spare height, so the boxes stay together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
        pcinfo->addTab(w, title);
        return grid;
    };
    QGridLayout *basic = page(QStringLiteral("基本信息"),
                              {{"姓名:", "fname"}, {"性别:", "fsex", true}, {"昵称:", "fnickname"}, {"称呼:", "fchenghu", true},
                               {"手机:", "fmobile"}, {"省份:", "fprovince", true}, {"小灵通:", "fxiaolingtong"},
                               {"城市:", "fcity", true}, {"住宅电话:", "ffamilyphone"}, {"分组:", "fgroup", true},
                               {"住址:", "faddress"}, {"邮编:", "fpostcode"}, {"博客:", "fblog"}, {"网址:", "fperhttp"}},
                              2);
    page(QStringLiteral("工作信息"),
         {{"公司:", "fcompany"}, {"部门:", "fdepartment"}, {"职位:", "fduty"}, {"电话:", "fofficephone"},
          {"传真:", "fofficefax"}, {"地址:", "fcompanyaddress"}, {"网址:", "fhttp"}},
         1);
    page(QStringLiteral("私人信息"),
         {{"配偶:", "fpeiou"}, {"成员:", "fchengyuan"}, {"生日:", "fbirthday"}, {"纪念日:", "fmemory"},
          {"初次相识日:", "ffirstdate"}, {"邮件:", "femail"}, {"ＱＱ:", "fqq"}, {"MSN:", "fmsn"}, {"爱好:", "faihao"},
          {"特长:", "ftechang"}},
         2);
    // Built by hand because the page lambda makes only line edits and combo boxes; the memo still
    // joins the same registry.
    auto *memoPage = new QWidget(pcinfo);
    auto *memoBox = new QVBoxLayout(memoPage);
    memoBox->addWidget(new QLabel(QStringLiteral("注释 (回车:Ctrl+Enter)"), memoPage));
    auto *memo = new QPlainTextEdit(memoPage);
    memo->setObjectName(QStringLiteral("fmemo"));
    memo->setTabChangesFocus(false);
    boxes.Add(QStringLiteral("FMEMO"), memo);
    memoBox->addWidget(memo, 1);
    pcinfo->addTab(memoPage, QStringLiteral("  注    释  "));

    // The cast is unchecked and relies on fsex being marked as a list in the table above; the same
    // holds for the four fields in the loop below.
    static_cast<QComboBox *>(BoxOf(QStringLiteral("fsex")))->addItems({QStringLiteral("男"), QStringLiteral("女")});
    // A combo box selects its first entry as soon as it is filled. Without this reset, every new
    // contact would start as 男.
    static_cast<QComboBox *>(BoxOf(QStringLiteral("fsex")))->setCurrentIndex(-1);
    for (const char *f : {"fchenghu", "fprovince", "fcity", "fgroup"})
        static_cast<QComboBox *>(BoxOf(QString::fromLatin1(f)))->setCurrentIndex(-1);
    BoxOf(QStringLiteral("fname"))->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffe1; }"));

    // The photo frame, beside the boxes of the first page.
    auto *photo = new QGroupBox(QStringLiteral("140*120"), pcinfo->widget(0));
    auto *photoBox = new QVBoxLayout(photo);
    imgphoto = new QLabel(photo);
    imgphoto->setObjectName(QStringLiteral("imgphoto"));
    // 120 wide and 140 high, while the caption names the height first. The label does not scale
    // its pixmap, so a larger picture shows only its middle part.
    imgphoto->setFixedSize(120, 140);
    imgphoto->setAlignment(Qt::AlignCenter);
    imgphoto->setFrameShape(QFrame::Box);
    photoBox->addWidget(imgphoto, 0, Qt::AlignHCenter);
    btnaddphoto = new QPushButton(QStringLiteral("添加照片"), photo);
    btnaddphoto->setObjectName(QStringLiteral("btnaddphoto"));
    btnclearphoto = new QPushButton(QStringLiteral("清除照片"), photo);
    btnclearphoto->setObjectName(QStringLiteral("btnclearphoto"));
    photoBox->addWidget(btnaddphoto);
    photoBox->addWidget(btnclearphoto);
    // Two label and box pairs occupy columns 0 to 3, so column 4 is the first free one. The frame
    // spans rows 0 to 5 of the seven that the 14 boxes fill, so its height does not stretch a
    // single row.
    basic->addWidget(photo, 0, 4, 6, 1, Qt::AlignTop);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnsave = new QPushButton(QStringLiteral("保存"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnexit = new QPushButton(QStringLiteral("退出"), this);
    btnexit->setObjectName(QStringLiteral("btnexit"));
    buttons->addWidget(btnsave);
    buttons->addWidget(btnexit);
    root->addLayout(buttons);
    resize(620, 420);
    // Enter is used to move between the boxes, which is why the memo's label names Ctrl+Enter for
    // a line break.
    EnterMovesFocus(this);

    connect(btnsave, &QPushButton::clicked, this, [this] { RunReported([this] { btnsaveClick(); }); });
    connect(btnexit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnaddphoto, &QPushButton::clicked, this, [this] { RunReported([this] { btnaddphotoClick(); }); });
    connect(btnclearphoto, &QPushButton::clicked, this, [this] { RunReported([this] { btnclearphotoClick(); }); });
}

QWidget *TfrmModLinker::BoxOf(const QString &field) const { return boxes.Of(field); }

QString TfrmModLinker::BoxText(const QString &field) const { return boxes.Text(field); }

void TfrmModLinker::SetBoxText(const QString &field, const QString &text) { boxes.SetText(field, text); }

void TfrmModLinker::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Loading must happen once: a second pass after hiding and showing the dialog would overwrite
    // unsaved input with the stored row.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmModLinker::FormShow()
{
    pcinfo->setCurrentIndex(0);
    BoxOf(QStringLiteral("fname"))->setFocus();
    // A new contact keeps its empty boxes and has no photo to load. The opener therefore sets
    // l_IFNEW, and for an existing contact l_ItemID, before the dialog is shown.
    if (l_IFNEW)
        return;
    const TFieldTexts row = ReadContactRecord(l_ItemID.toInt());
    for (const QString &f : ContactBoxFields())
        SetBoxText(f, row.Value(f));
    LoadStaffPhoto();
}

void TfrmModLinker::LoadStaffPhoto()
{
    // A contact without a photo leaves the cache file alone.
    if (!ContactHasPhoto(l_ItemID.toInt())) {
        imgphoto->clear();
        return;
    }
    const QString cache = ContactPhotoCacheFile();
    // The photo travels through a file: it is extracted to the cache path and read back from
    // there. If the extraction fails or the file is no readable picture, the frame keeps what it
    // shows.
    if (ExtractContactPhoto(l_ItemID.toInt(), cache)) {
        QPixmap p(cache);
        if (!p.isNull())
            imgphoto->setPixmap(p);
    }
}

void TfrmModLinker::btnsaveClick()
{
    TFieldTexts values;
    // Collects the box texts under the same field list that FormShow loads from, so a field
    // missing in that list is neither loaded nor saved.
    for (const QString &f : ContactBoxFields())
        values.Set(f, BoxText(f));
    // A new contact has no key yet, and toInt turns the empty id into 0; l_IFNEW tells the store
    // which case it is. l_ParentID carries the class of the entry.
    if (!SaveContact(values, l_IFNEW, l_ItemID.toInt(), l_ParentID.toInt()).ok) {
        // After a refused save the dialog stays open with the input intact. The first page comes
        // up before the focus moves, because the name box lies on it.
        pcinfo->setCurrentIndex(0);
        BoxOf(QStringLiteral("fname"))->setFocus();
        return;
    }
    accept();
}

void TfrmModLinker::btnaddphotoClick()
{
    // A photo is stored against an existing row, so an entry without a key, empty or "0", has to
    // be saved first.
    if (l_ItemID.isEmpty() || l_ItemID == QLatin1String("0")) {
        MessageInfo(QStringLiteral("必须在编辑状态下才能添加照片，请先保存！"));
        return;
    }
    const QString file = ChooseOpenFile(QStringLiteral("添加照片"), QString(), QStringLiteral("JPG格式 (*.jpg *.JPG)"));
    // Covers both a cancelled choice, which gives an empty name, and a name that leads to no
    // existing file.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    QPixmap p(file);
    if (!p.isNull())
        imgphoto->setPixmap(p);
    // Written at once, independently of btnsave: leaving with btnexit afterwards does not take the
    // photo back.
    StoreContactPhoto(l_ItemID.toInt(), file);
}

void TfrmModLinker::btnclearphotoClick()
{
    if (l_ItemID.isEmpty() || l_ItemID == QLatin1String("0")) {
        MessageInfo(QStringLiteral("必须在编辑状态下才能清除照片，请先保存！"));
        return;
    }
    imgphoto->clear();
    // Takes effect immediately as well; rejecting the dialog does not bring the photo back.
    ClearContactPhoto(l_ItemID.toInt());
}

// ---- the window ----------------------------------------------------------------------

TfrmLinker::TfrmLinker(QWidget *parent) : TClassRecordListFrame(linkerConfig(), linkerCommands(), parent)
{
    // The base frame is already built from the two descriptions at this point, so its bars can
    // take the buttons. Class commands go to the tree's bar, commands on a single entry to the
    // list's bar.
    setObjectName(QStringLiteral("frmLinker"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    QStyle *s = style();
    sbaddclass = AddTreeButton(QStringLiteral("sbaddclass"), QString(), QStringLiteral("新增联系人分类"),
                               s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbedit = AddTreeButton(QStringLiteral("sbedit"), QString(), QStringLiteral("编辑联系人分类"),
                           s->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbdelete = AddTreeButton(QStringLiteral("sbdelete"), QString(), QStringLiteral("删除联系人分类"),
                             s->standardIcon(QStyle::SP_TrashIcon));
    sbAddLinker = AddListButton(QStringLiteral("sbAddLinker"), QStringLiteral("新增"), QStringLiteral("新增联系人"),
                                s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbdeleteLinker = AddListButton(QStringLiteral("sbdeleteLinker"), QStringLiteral("删除"), QStringLiteral("删除联系人"),
                                   s->standardIcon(QStyle::SP_TrashIcon));
    sbexcel = AddListButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QString(),
                            s->standardIcon(QStyle::SP_DialogSaveButton));
    OnClick(sbaddclass, [this] { sbaddclassClick(); });
    OnClick(sbedit, [this] { sbeditClick(); });
    OnClick(sbdelete, [this] { sbdeleteClick(); });
    OnClick(sbAddLinker, [this] { sbAddLinkerClick(); });
    OnClick(sbdeleteLinker, [this] { sbdeleteLinkerClick(); });
    OnClick(sbexcel, [this] { sbexcelClick(); });
}

// The handlers only forward to the inherited commands, whose permissions, dialogs and log texts
// come from linkerCommands; a change of behaviour usually belongs there.
void TfrmLinker::sbaddclassClick() { AddClass(); }
void TfrmLinker::sbeditClick() { EditClass(); }
void TfrmLinker::sbdeleteClick() { DeleteClass(); }
void TfrmLinker::sbAddLinkerClick() { AddRecord(); }
// sbedit works on the class, and the list bar has no edit button, so opening an existing entry
// depends on this handler.
void TfrmLinker::advgridDblClick() { EditRecord(); }
void TfrmLinker::sbdeleteLinkerClick() { DeleteRecord(); }
void TfrmLinker::sbexcelClick() { ExportList(sbexcel); }

} // namespace norix
