/*
 * Shows the company documents: a class tree on the left, a grid with the documents of the chosen
 * class or of a search, and a preview pane below the grid. Selecting a node runs classSelected and
 * then ShowDocuments, which checks the view permission and hands the rows to fillGrid; SearchClick
 * fills the same grid. Handlers that change data check a permission first and log the operation.
 * The reloading flag mutes selection signals while the tree is rebuilt, and a rebuilt tree has no
 * selected class until one is chosen.
 */
#include "documents/uniDoc.h"
#include "platform/ui/ToolButton.h"
#include "platform/ProgramFolder.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "documents/core/DocumentStore.h"
#include "documents/uniAddDOCClass.h"
#include "documents/uniAddDOCClass2.h"
#include "documents/uniAddDoc.h"
#include "documents/uniUserPermissionDOC.h"
#include "masterdata/MasterListFrame.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/TreeLoaders.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace norix {

namespace {

const QString kCaption = QStringLiteral("公司文档管理");
// Function ids passed to CheckPermission: kClassKeep guards adding and editing classes,
// kClassDelete deleting them, and kExport the grid export.
constexpr int kClassKeep = 101311;
constexpr int kClassDelete = 101312;
constexpr int kExport = 101313;
// Passed to CheckPermission by the handlers that add, edit, delete, upload or download a document,
// and by the one that sets a class's view permission.
constexpr int kAdminOnly = 0;

// Grid columns read back by CurrentDocument and CurrentDocumentName; they must follow the column
// order of the header row in fillGrid.
constexpr int kIdCol = 1;
constexpr int kNameCol = 3;

// Re-enables a button however the work ends.
struct EnableAgain {
    QWidget *w;
    ~EnableAgain() { w->setEnabled(true); }
};

// The pane shows text and web pages itself; other files go to the desktop's opener.
bool paneShows(const QString &path)
{
    // Lower-casing first lets REPORT.HTM match "htm". A name without an extension gives an empty
    // suffix and so goes to the external opener.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") || suffix == QLatin1String("txt");
}

} // namespace

Tfrmdoc::Tfrmdoc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmdoc"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    // btnshowdocClick opens files through this member, so assigning another function replaces the
    // desktop's opener. A false result makes that handler report that the file could not be
    // opened.
    OpenExternal = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    QStyle *s = style();

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("ptopbar"));
    top->setStyleSheet(QStringLiteral("#ptopbar { background: #2f5d8a; } #ptopbar QLabel { color: white; font-weight: bold; }"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 6, 8, 6);
    ptop = new QLabel(QStringLiteral("  管理公司文档"), top);
    ptop->setObjectName(QStringLiteral("ptop"));
    topRow->addWidget(ptop);
    topRow->addStretch(1);
    auto *searchLabel = new QLabel(QStringLiteral("搜索:"), top);
    topRow->addWidget(searchLabel);
    edsearch = new QLineEdit(top);
    edsearch->setObjectName(QStringLiteral("edsearch"));
    edsearch->setToolTip(QStringLiteral("可输入: 文档名称. 如果有多个条件, 请使用空格分隔"));
    edsearch->setMinimumWidth(240);
    topRow->addWidget(edsearch);
    sbsearch = MakeToolButton(top, QStringLiteral("sbsearch"), QString(), QStringLiteral("搜索"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    topRow->addWidget(sbsearch);
    box->addWidget(top);

    auto *split = new QSplitter(Qt::Horizontal, this);
    box->addWidget(split, 1);

    auto *left = new QWidget(split);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(4, 4, 0, 4);
    leftBox->setSpacing(2);
    auto *treeBar = new QHBoxLayout;
    treeBar->setSpacing(1);
    sbaddclass = MakeToolButton(left, QStringLiteral("sbaddclass"), QString(), QStringLiteral("新增文档大类"), s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbaddmodel = MakeToolButton(left, QStringLiteral("sbaddmodel"), QString(), QStringLiteral("新增文档分类"), s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbedit = MakeToolButton(left, QStringLiteral("sbedit"), QString(), QStringLiteral("编辑"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbdelete = MakeToolButton(left, QStringLiteral("sbdelete"), QString(), QStringLiteral("删除"), s->standardIcon(QStyle::SP_TrashIcon));
    sbtvce = MakeToolButton(left, QStringLiteral("sbtvce"), QStringLiteral("收起"), QStringLiteral("展开或收起"), QIcon());
    sbtvce->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QToolButton *b : {sbaddclass, sbaddmodel, sbedit, sbdelete, sbtvce})
        treeBar->addWidget(b);
    treeBar->addStretch(1);
    leftBox->addLayout(treeBar);
    tvdoc = new QTreeWidget(left);
    tvdoc->setObjectName(QStringLiteral("tvdoc"));
    tvdoc->setHeaderHidden(true);
    tvdoc->setContextMenuPolicy(Qt::CustomContextMenu);
    leftBox->addWidget(tvdoc, 1);
    pmtree = new QMenu(this);
    N1 = pmtree->addAction(QStringLiteral("设置浏览权限"));
    N1->setObjectName(QStringLiteral("N1"));

    auto *right = new QWidget(split);
    auto *rightBox = new QVBoxLayout(right);
    rightBox->setContentsMargins(0, 4, 4, 4);
    rightBox->setSpacing(2);
    auto *listBar = new QHBoxLayout;
    listBar->setSpacing(1);
    ptitle = new QLabel(QStringLiteral("   公司文档列表 "), right);
    ptitle->setObjectName(QStringLiteral("ptitle"));
    ptitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    listBar->addWidget(ptitle);
    listBar->addStretch(1);
    sbAddGuige = MakeToolButton(right, QStringLiteral("sbAddGuige"), QStringLiteral("新增"), QStringLiteral("新增文档"), s->standardIcon(QStyle::SP_FileDialogNewFolder));
    sbdeleteGuige = MakeToolButton(right, QStringLiteral("sbdeleteGuige"), QStringLiteral("删除"), QStringLiteral("删除文档"), s->standardIcon(QStyle::SP_TrashIcon));
    sbexcel = MakeToolButton(right, QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"), s->standardIcon(QStyle::SP_DialogSaveButton));
    sbupload = MakeToolButton(right, QStringLiteral("sbupload"), QStringLiteral("上传"), QStringLiteral("上传文档文件"), s->standardIcon(QStyle::SP_ArrowUp));
    sbdownload = MakeToolButton(right, QStringLiteral("sbdownload"), QStringLiteral("下载"), QStringLiteral("下载文档文件"), s->standardIcon(QStyle::SP_ArrowDown));
    btnshowdoc = MakeToolButton(right, QStringLiteral("btnshowdoc"), QStringLiteral("显示"), QStringLiteral("显示文档"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    for (QToolButton *b : {sbAddGuige, sbdeleteGuige, sbexcel, sbupload, sbdownload, btnshowdoc})
        listBar->addWidget(b);
    rightBox->addLayout(listBar);
    auto *pane = new QSplitter(Qt::Vertical, right);
    advgrid = new TStringGridView(pane);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetRowSelect(true);
    advgrid->SetEditing(false);
    WebBrowser = new QTextBrowser(pane);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setOpenExternalLinks(true);
    pane->addWidget(advgrid);
    pane->addWidget(WebBrowser);
    pane->setStretchFactor(0, 2);
    pane->setStretchFactor(1, 3);
    rightBox->addWidget(pane, 1);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({230, 800});
    // Gives the grid its header and one blank row before the first list arrives; advgrid must
    // exist by now.
    fillGrid({});

    // Ties a button to a member function. The lambda copies the member pointer, because the
    // handler parameter is gone by the time a click arrives.
    auto bind = [this](QToolButton *b, void (Tfrmdoc::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { RunReported([this, handler] { (this->*handler)(); }); });
    };
    bind(sbsearch, &Tfrmdoc::SearchClick);
    bind(sbtvce, &Tfrmdoc::sbtvceClick);
    bind(sbaddclass, &Tfrmdoc::sbaddclassClick);
    bind(sbaddmodel, &Tfrmdoc::sbaddmodelClick);
    bind(sbedit, &Tfrmdoc::sbeditClick);
    bind(sbdelete, &Tfrmdoc::sbdeleteClick);
    bind(sbAddGuige, &Tfrmdoc::sbAddGuigeClick);
    bind(sbdeleteGuige, &Tfrmdoc::sbdeleteGuigeClick);
    bind(sbexcel, &Tfrmdoc::sbexcelClick);
    bind(sbupload, &Tfrmdoc::sbuploadClick);
    bind(sbdownload, &Tfrmdoc::sbdownloadClick);
    bind(btnshowdoc, &Tfrmdoc::btnshowdocClick);
    connect(edsearch, &QLineEdit::returnPressed, this, [this] { RunReported([this] { SearchClick(); }); });
    connect(N1, &QAction::triggered, this, [this] { RunReported([this] { N1Click(); }); });
    connect(tvdoc, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The position is in viewport coordinates, which both itemAt and the mapping to the screen
        // expect. The node under the mouse becomes current before the menu opens, so N1Click works
        // on that class and not on the one selected earlier. A click on empty space opens no menu.
        if (QTreeWidgetItem *item = tvdoc->itemAt(p)) {
            tvdoc->setCurrentItem(item);
            pmtree->popup(tvdoc->viewport()->mapToGlobal(p));
        }
    });
    // Loading and expanding may move the current item; without this test each such move would list
    // documents or show the no-permission message.
    connect(tvdoc, &QTreeWidget::currentItemChanged, this, [this] {
        if (!reloading)
            RunReported([this] { classSelected(); });
    });
    connect(advgrid, &TStringGridView::cellDblClicked, this, [this] { RunReported([this] { advgridDblClick(); }); });
}

// Show events come again whenever the page is shown anew; only the first loads the tree, so the
// user's selection and list survive later ones.
void Tfrmdoc::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

// Replaces the grid's contents with the given rows. Columns 1 and 2 have width 0: they carry the
// ids for the code without showing them.
void Tfrmdoc::fillGrid(const QList<TDocRow> &rows)
{
    TStringGridPlus &g = advgrid->Grid();
    g.SetHeaderRow({QString(), QStringLiteral("FItemID"), QStringLiteral("FParentID"), QStringLiteral("文档名称"),
                    QStringLiteral("说明"), QStringLiteral("创建人"), QStringLiteral("创建时间")},
                   {30, 0, 0, 220, 280, 80, 150});
    for (int c = 0; c < g.ColCount(); ++c)
        g.SetCellAlignment(c, 0, TGridAlign::Center);
    // At least one data row stays, even for an empty list: 0 rows give max(1, 0) = 1 blank row, 5
    // rows give 5. The blank row's id cell is empty, which CurrentDocument reads as 0, so the
    // handlers treat it as no document.
    g.SetRowCount(g.FirstDataRow() + std::max<int>(1, rows.size()));
    // Old cells have to be cleared because the loop below writes only as many rows as the list
    // has; an empty list writes none.
    g.ClearRows(g.FirstDataRow(), g.DataRowCount());
    for (int i = 0; i < rows.size(); ++i) {
        const int r = g.FirstDataRow() + i;
        const TDocRow &d = rows[i];
        g.SetCells(kIdCol, r, QString::number(d.FItemID));
        g.SetCells(2, r, QString::number(d.FParentID));
        g.SetCells(kNameCol, r, d.FName);
        g.SetCells(4, r, d.FDescription);
        g.SetCells(5, r, d.FCreateMan);
        g.SetCells(6, r, d.FCreateDate);
        g.SetCells(0, r, QString::number(i + 1));
    }
    advgrid->SetCurrentCell(kNameCol, g.FirstDataRow());
}

// Opens the whole tree with selection signals muted, then sets the button's text to match.
// Clearing reloading at the end lets FormShow select a node right after this call and have it
// listed.
void Tfrmdoc::expandAll()
{
    reloading = true;
    if (tvdoc->topLevelItemCount() > 0)
        ExpandDocClassTree(tvdoc, tvdoc->topLevelItem(0));
    tvdoc->expandAll();
    reloading = false;
    sbtvce->setText(QStringLiteral("收起"));
}

void Tfrmdoc::ReloadTree()
{
    reloading = true;
    // Resets the flag when the function is left, also by an exception from the loading; otherwise
    // tree selections would stay muted for the rest of the form's life.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{reloading};
    LoadDocClassTree(tvdoc);
    if (tvdoc->topLevelItemCount() > 0)
        ExpandDocClassTree(tvdoc, tvdoc->topLevelItem(0));
    // Drops the selection while signals are still muted. Handlers that need a class do nothing
    // until the user picks one, and picking any node then counts as a change and lists it.
    tvdoc->setCurrentItem(nullptr);
}

void Tfrmdoc::FormShow()
{
    ReloadTree();
    expandAll();
    // Counts nodes on all levels. A tree with a single node, or none, is left without a selection,
    // so no documents are listed at the start.
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tvdoc); *it; ++it)
        ++nodes;
    if (nodes > 1)
        tvdoc->setCurrentItem(tvdoc->topLevelItem(0)); // lists it
    advgrid->setFocus();
}

bool Tfrmdoc::HasClass() const { return tvdoc->currentItem() != nullptr; }

// Returns a default TBases when nothing is selected, so callers that need a real class test
// HasClass first.
TBases Tfrmdoc::SelectedClass() const
{
    QTreeWidgetItem *item = tvdoc->currentItem();
    return item ? NodeBases(item) : TBases();
}

void Tfrmdoc::classSelected()
{
    if (!HasClass())
        return;
    // An empty search box tells sbdeleteGuigeClick that the grid shows a class and not a search
    // result, so choosing a class has to clear it.
    edsearch->clear();
    ShowDocuments(SelectedClass().FClassID);
}

void Tfrmdoc::ShowDocuments(int classId)
{
    // The check comes before the documents are read; a refused class gets the message and its
    // documents never reach the grid.
    if (!MayViewClass(classId)) {
        MessageInfo(kNoPermissionText);
        return;
    }
    fillGrid(ClassDocuments(classId));
}

// Blank input leaves the current list alone. The tree selection is not touched by a search, and
// the actions on a found document that test HasClass still need a selected class.
void Tfrmdoc::SearchClick()
{
    const QString text = edsearch->text().trimmed();
    if (text.isEmpty())
        return;
    fillGrid(SearchDocuments(text));
    advgrid->setFocus();
}

void Tfrmdoc::sbtvceClick()
{
    // The button's text is the only record of the tree's state and names the next action. It must
    // therefore stay exactly the same string here and in expandAll.
    if (sbtvce->text() == QStringLiteral("展开")) {
        expandAll();
    } else {
        tvdoc->collapseAll();
        sbtvce->setText(QStringLiteral("展开"));
    }
}

void Tfrmdoc::sbaddclassClick()
{
    if (!CheckPermission(kClassKeep))
        return;
    if (!RunClassDialog<TfrmAddDOCClass>(this, true, TBases{}))
        return;
    ReloadTree();
    LogOperation(kCaption, QStringLiteral("新增文档大类"));
}

void Tfrmdoc::sbaddmodelClick()
{
    if (!CheckPermission(kClassKeep))
        return;
    if (!RunClassDialog<TfrmAddDOCClass2>(this, true, TBases{}))
        return;
    ReloadTree();
    expandAll();
    LogOperation(kCaption, QStringLiteral("新增文档分类"));
}

void Tfrmdoc::sbeditClick()
{
    if (!CheckPermission(kClassKeep) || !HasClass())
        return;
    // Copied before the dialog runs, since ReloadTree drops the selection. The log row thus
    // carries the name the class had before the edit.
    const TBases cls = SelectedClass();
    // The parent id decides the level: a class with FParentID 7 opens the second-level dialog,
    // which can also move it, while FParentID 0 opens the top-level one.
    if (cls.FParentID != 0) {
        if (!RunClassDialog<TfrmAddDOCClass2>(this, false, cls))
            return;
        ReloadTree();
        expandAll();
        LogOperation(kCaption, QStringLiteral("编辑文档分类"), cls.FName);
    } else {
        if (!RunClassDialog<TfrmAddDOCClass>(this, false, cls))
            return;
        ReloadTree();
        LogOperation(kCaption, QStringLiteral("编辑文档大类"), cls.FName);
    }
}

void Tfrmdoc::sbdeleteClick()
{
    if (!CheckPermission(kClassDelete) || !HasClass())
        return;
    const TBases cls = SelectedClass();
    // A false result ends the handler with tree and log unchanged. The name for the log was copied
    // above because the reload clears the selection.
    if (!DeleteDocClass(cls))
        return;
    ReloadTree();
    expandAll();
    LogOperation(kCaption, QStringLiteral("删除文档分类"), cls.FName);
}

void Tfrmdoc::N1Click()
{
    if (!CheckPermission(kAdminOnly) || !HasClass())
        return;
    const TBases cls = SelectedClass();
    TfrmUserPermissionDOC d(this);
    d.l_ClassID = cls.FClassID;
    RunModal(&d);
    LogOperation(kCaption, QStringLiteral("设置文档分类权限"), cls.FName);
}

// Returns the FItemID of the current row, or 0 when the row lies outside the data rows or its id
// cell is blank, since toInt gives 0 for text that is no number. Handlers take 0 as no document.
int Tfrmdoc::CurrentDocument() const
{
    const TStringGridPlus &g = advgrid->Grid();
    const int r = advgrid->Row();
    if (r < g.FirstDataRow() || r > g.LastDataRow())
        return 0;
    return g.Cells(kIdCol, r).trimmed().toInt();
}

// Makes no row check of its own; the handlers here call it only after CurrentDocument has returned
// a non-zero id.
QString Tfrmdoc::CurrentDocumentName() const
{
    return advgrid->Grid().Cells(kNameCol, advgrid->Row()).trimmed();
}

void Tfrmdoc::sbAddGuigeClick()
{
    if (!CheckPermission(kAdminOnly) || !HasClass())
        return;
    // The class is fixed before the dialog opens, so the new document and the refreshed list
    // belong to the same class.
    const int cls = SelectedClass().FClassID;
    Tfrmadddoc d(this);
    d.l_IFNEW = true;
    d.l_ItemID = 0;
    d.l_ParentID = cls;
    RunModal(&d);
    // l_IFOK is set only by a successful save, so a cancelled dialog neither refreshes the list
    // nor writes a log row.
    if (!d.l_IFOK)
        return;
    ShowDocuments(cls);
    LogOperation(kCaption, QStringLiteral("新增文档"));
}

void Tfrmdoc::advgridDblClick()
{
    if (!CheckPermission(kAdminOnly) || !HasClass())
        return;
    const int id = CurrentDocument();
    if (id == 0)
        return;
    const int cls = SelectedClass().FClassID;
    Tfrmadddoc d(this);
    d.l_IFNEW = false;
    d.l_ItemID = id;
    d.l_ParentID = cls;
    RunModal(&d);
    if (!d.l_IFOK)
        return;
    // The name is read back from the store after the save, so the log shows the new name and not
    // the one still in the grid.
    LogOperation(kCaption, QStringLiteral("编辑文档"),
                 ReadDocumentEntry(id).name);
    ShowDocuments(cls);
}

void Tfrmdoc::sbdeleteGuigeClick()
{
    if (!CheckPermission(kAdminOnly) || !HasClass())
        return;
    const int id = CurrentDocument();
    if (id == 0)
        return;
    // Taken before the deletion, because the refresh below refills the grid and the current row
    // then belongs to another document.
    const QString name = CurrentDocumentName();
    if (!AskYesNo(QStringLiteral("确实要删除公司文档【%1】吗？").arg(name)))
        return;
    DeleteDocument(id);
    // Repeats the list the user was looking at: text in the search box runs the search again, an
    // empty box reloads the selected class.
    if (!edsearch->text().trimmed().isEmpty())
        SearchClick();
    else
        ShowDocuments(SelectedClass().FClassID);
    LogOperation(kCaption, QStringLiteral("删除文档"), name);
}

void Tfrmdoc::sbuploadClick()
{
    if (!CheckPermission(kAdminOnly) || !HasClass())
        return;
    const int id = CurrentDocument();
    if (id == 0)
        return;
    const QString logName = CurrentDocumentName();
    // Writes the log row when the handler is left, by whichever return or exception. The catch is
    // needed because an exception leaving a destructor would end the program. The name is a copy,
    // so it does not depend on the grid at that moment.
    struct Log {
        QString name;
        ~Log()
        {
            try {
                LogOperation(kCaption, QStringLiteral("上传文档"), name);
            } catch (...) {
            }
        }
    } logRow{logName};
    const TDocFile f = ReadDocumentFile(id);
    if (!f.found)
        return;
    if (!AskYesNo(QStringLiteral("上传将覆盖原来的文档文件【%1】，继续上传吗？").arg(f.name)))
        return;
    const QString file = ChooseOpenFile(QStringLiteral("打开"), f.fileName, kDocFileFilter);
    if (file.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Declared after logRow and so destroyed before it: the normal cursor is back before the log
    // row is written, also when storing throws.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    StoreDocumentFile(id, file); // a file that cannot be read is reported, nothing changes
}

void Tfrmdoc::sbdownloadClick()
{
    if (!CheckPermission(kAdminOnly) || !HasClass())
        return;
    const int id = CurrentDocument();
    if (id == 0)
        return;
    // Works as in sbuploadClick: from here on, leaving the handler writes the log row, and a
    // failure in logging is swallowed inside the destructor.
    struct Log {
        QString name;
        ~Log()
        {
            try {
                LogOperation(kCaption, QStringLiteral("下载文档"), name);
            } catch (...) {
            }
        }
    } logRow{CurrentDocumentName()};
    const TDocFile f = ReadDocumentFile(id);
    if (!f.found)
        return;
    // A document row can exist without a stored file, because its content stays null until one is
    // stored; the save dialog is then not opened.
    if (!f.hasContent) {
        MessageInfo(QStringLiteral("还没有上传文件，下载失败！"));
        return;
    }
    const QString path = ChooseSaveFile(QStringLiteral("保存"), SafeDocFileName(f.fileName), kDocFileFilter);
    if (path.isEmpty())
        return;
    // This local hides the member of the same name, the first-show flag, for the rest of the
    // function.
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path) &&
        !AskYesNo(QStringLiteral("文件【%1】已存在，下载将覆盖原文件，继续吗？").arg(shown)))
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lives inside the try block, so unwinding restores the cursor before the catch block
        // opens its message. A NorixError becomes the failure text here; other exceptions pass on
        // to the caller.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        WriteDocumentFile(path, f.content);
    } catch (const NorixError &e) {
        MessageInfo(QStringLiteral("下载失败，请检查文件是否正式使用！\n") + e.message());
        return;
    }
    MessageInfo(QStringLiteral("下载成功。存放地址：") + shown);
}

void Tfrmdoc::sbexcelClick()
{
    if (!CheckPermission(kExport))
        return;
    // No class is required, as a search result can be exported too; the log then gets an empty
    // class name. The row is written only if the export returns true.
    const QString caption = HasClass() ? SelectedClass().FName : QString();
    if (ExportShownGrid(sbexcel, advgrid, QStringLiteral("公司文档列表")))
        LogOperation(kCaption, QStringLiteral("导出文档列表"), caption);
}

// Copies the document's file to the tmp folder and shows it in the pane or through OpenExternal.
// l_FilePath is cleared first, so after an early return it never names the file of an earlier
// call.
void Tfrmdoc::btnshowdocClick()
{
    l_FilePath.clear();
    if (!HasClass())
        return;
    const int id = CurrentDocument();
    if (id == 0)
        return;
    btnshowdoc->setEnabled(false);
    // Turns the button on again at every exit, exceptions included.
    EnableAgain again{btnshowdoc};
    const QString folder = ProgramFolder() + QStringLiteral("tmp");
    // The folder is emptied before each extraction, so copies from earlier calls do not pile up;
    // this has to precede ExtractDocument, or the new copy would go too.
    ClearFolder(folder);
    QString path;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        path = ExtractDocument(id, folder); // a copy that cannot be written is reported
    }
    // An empty path means there was no file to extract, so l_FilePath stays empty as well.
    if (path.isEmpty()) {
        WebBrowser->setPlainText(QStringLiteral("还没有上传文件。"));
        return;
    }
    l_FilePath = path;
    const QUrl url = QUrl::fromLocalFile(path);
    if (paneShows(path)) {
        // Text is decoded as UTF-8 and set as plain text, so markup in it appears literally; a
        // copy that cannot be opened leaves the pane blank. Web pages go in by URL, which lets
        // relative links resolve against the folder of the copy.
        if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
            QFile f(path);
            WebBrowser->setPlainText(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
        } else {
            WebBrowser->clear();
            WebBrowser->setSource(url, QTextDocument::HtmlResource);
        }
        return;
    }
    // The pane text is set before the opener runs, so it replaces the previous document's preview
    // even if opening fails and the message follows.
    WebBrowser->setPlainText(QStringLiteral("文档【%1】已用系统程序打开：%2").arg(CurrentDocumentName(), QDir::toNativeSeparators(path)));
    if (!OpenExternal(url))
        MessageInfo(QStringLiteral("无法打开文件：") + QDir::toNativeSeparators(path));
}

} // namespace norix
