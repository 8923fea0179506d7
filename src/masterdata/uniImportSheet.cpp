/*
 * Takes a spreadsheet to the database in stages that share one working grid. Choosing a file fills
 * the sheet list, loading copies a sheet into advgrid and arranges its columns to the layout, and
 * importing hands that grid to the run function of the setup. btnImportToDataBase guards the
 * order: it is enabled by a load only when the columns could be arranged. The base dialog is
 * neutral about the kind of data; the constructors at the end supply the texts, the layout and the
 * run.
 */
#include "masterdata/uniImportSheet.h"
#include "platform/ui/ToolButton.h"
#include "core/uniFunctionPerm.h"
#include "masterdata/MasterListFrame.h"
#include "platform/ui/WorkProgressDialog.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/SheetIO.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace norix {

namespace {

// A bar button with a caption and an icon of the style.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &caption, const QString &hint, QStyle::StandardPixmap icon)
{
    return MakeToolButton(parent, QString::fromLatin1(name), caption, hint, parent->style()->standardIcon(icon));
}

// The wait cursor while a block runs.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each set needs one restore. The destructor gives it
    // on every way out of a block, exceptions included. The blocks below end before a message or
    // question appears, so the user never answers under a wait cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The row-number column keeps a width, so that a saved template has its leading column.
void sizeColumns(TStringGridView *view)
{
    view->AutoSizeColumns();
    // The minimum is applied after the automatic sizing, which would otherwise overwrite it: a
    // width of 12 becomes 30, a width of 45 stays.
    view->Grid().SetColWidth(0, std::max(view->Grid().ColWidth(0), 30));
}

} // namespace

TImportSheetDialog::TImportSheetDialog(const TImportDialogSetup &s, QWidget *parent) : QDialog(parent), setup(s)
{
    // Everything is built from the member copy of the setup. Its layout is only a pointer, so the
    // layout has to outlive the dialog. The grids get their headings in showEvent, not here.
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 0);
    root->setSpacing(4);

    // Without the class panel pMODEL stays null, which showEvent tests before writing to it.
    if (setup.showsClass) {
        pMODEL = new QLabel(this);
        pMODEL->setObjectName(QStringLiteral("pMODEL"));
        pMODEL->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f3; color: #1f3f68; font-weight: bold; padding: 5px 2px; }"));
        root->addWidget(pMODEL);
    }

    auto *fileRow = new QHBoxLayout;
    sbselectexcel = toolButton(this, "sbselectexcel", QStringLiteral("选择EXCEL文件"), QStringLiteral("选择需要导入的EXCEL文件"),
                               QStyle::SP_DialogOpenButton);
    edexcelname = new QLineEdit(this);
    edexcelname->setObjectName(QStringLiteral("edexcelname"));
    edexcelname->setReadOnly(true);
    // The box cannot be typed in, so the filter gives it a use for the mouse: a double-click opens
    // the file choice.
    edexcelname->installEventFilter(this);
    cbsheetname = new QComboBox(this);
    cbsheetname->setObjectName(QStringLiteral("cbsheetname"));
    cbsheetname->setToolTip(QStringLiteral("选择需要导入的EXCEL工作表"));
    cbsheetname->setMinimumWidth(160);
    btnImportToAdvGrid = new QPushButton(QStringLiteral("导入到表格"), this);
    btnImportToAdvGrid->setObjectName(QStringLiteral("btnImportToAdvGrid"));
    btnImportToAdvGrid->setToolTip(QStringLiteral("导入到下面的表格中，准备整理"));
    btnImportToDataBase = new QPushButton(setup.importCaption, this);
    btnImportToDataBase->setObjectName(QStringLiteral("btnImportToDataBase"));
    btnImportToDataBase->setToolTip(setup.importHint);
    // Off from the start, since the grid holds no arranged sheet yet; btnImportToAdvGridClick
    // decides when it goes on.
    btnImportToDataBase->setEnabled(false);
    fileRow->addWidget(sbselectexcel);
    fileRow->addWidget(edexcelname, 1);
    fileRow->addWidget(new QLabel(QStringLiteral("工作表:"), this));
    fileRow->addWidget(cbsheetname);
    fileRow->addWidget(btnImportToAdvGrid);
    fileRow->addWidget(btnImportToDataBase);
    root->addLayout(fileRow);

    auto *tidyRow = new QHBoxLayout;
    tidyRow->addWidget(new QLabel(QStringLiteral("表格处理:"), this));
    sbdeleterow = toolButton(this, "sbdeleterow", QStringLiteral("删除选中行"), QString(), QStyle::SP_TrashIcon);
    tidyRow->addWidget(sbdeleterow);
    // When the setup forbids deleting columns, the button is not created and sbdeletecol stays
    // null; the binding below checks for that.
    if (setup.deletesColumns) {
        sbdeletecol = toolButton(this, "sbdeletecol", QStringLiteral("删除选中列"), QString(), QStyle::SP_TrashIcon);
        tidyRow->addWidget(sbdeletecol);
    }
    auto *note = new QLabel(setup.note, this);
    note->setObjectName(QStringLiteral("lnote"));
    note->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    tidyRow->addSpacing(16);
    tidyRow->addWidget(note, 1);
    root->addLayout(tidyRow);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    // Cells can be corrected by hand before the import, while the template grid below is
    // read-only.
    advgrid->SetEditing(true);
    advgrid->SetColumnSizing(true);
    root->addWidget(advgrid, 3);

    auto *strip = new QHBoxLayout;
    auto *stripText = new QLabel(
        QStringLiteral(" 下面表格是导入所要求的格式。 您可以将此格式另存为EXCEL后再录入数据，然后再使用导入功能。"), this);
    stripText->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f3; color: #1f3f68; padding: 4px 2px; }"));
    sbexcel = toolButton(this, "sbexcel", QStringLiteral("将格式另存为EXCEL"), QString(), QStyle::SP_DialogSaveButton);
    strip->addWidget(stripText, 1);
    strip->addWidget(sbexcel);
    root->addLayout(strip);
    exportgrid = new TStringGridView(this);
    exportgrid->setObjectName(QStringLiteral("exportgrid"));
    exportgrid->SetEditing(false);
    exportgrid->setMaximumHeight(90);
    root->addWidget(exportgrid, 0);

    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    progress = new QProgressBar(SB);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setMaximumHeight(14);
    progress->setTextVisible(false);
    progress->hide();
    SB->addWidget(progress, 1);
    root->addWidget(SB);

    resize(980, 620);

    // Connects a button to a member function and runs it inside RunReported. The handler is
    // captured by value in both lambdas, because the parameters of bind are gone by the time a
    // click arrives.
    auto bind = [this](QAbstractButton *b, void (TImportSheetDialog::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { RunReported([this, handler] { (this->*handler)(); }); });
    };
    bind(sbselectexcel, &TImportSheetDialog::sbselectexcelClick);
    bind(btnImportToAdvGrid, &TImportSheetDialog::btnImportToAdvGridClick);
    bind(btnImportToDataBase, &TImportSheetDialog::btnImportToDataBaseClick);
    bind(sbdeleterow, &TImportSheetDialog::sbdeleterowClick);
    if (sbdeletecol)
        bind(sbdeletecol, &TImportSheetDialog::sbdeletecolClick);
    bind(sbexcel, &TImportSheetDialog::sbexcelClick);
}

void TImportSheetDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The setup work belongs to the first showing only: repeating it would put the template back
    // over a sheet already loaded. It waits for the showing because l_ClassName is assigned by the
    // opener after construction.
    if (shown)
        return;
    shown = true;
    if (pMODEL)
        pMODEL->setText(QStringLiteral("  当前分类:") + l_ClassName);
    SetTemplateGrid(advgrid->Grid(), *setup.layout);
    SetTemplateGrid(exportgrid->Grid(), *setup.layout);
    sizeColumns(advgrid);
    sizeColumns(exportgrid);
}

bool TImportSheetDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the double-click, so the line edit does not also select a word;
    // other events go on to the base class.
    if (watched == edexcelname && event->type() == QEvent::MouseButtonDblClick) {
        RunReported([this] { sbselectexcelClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TImportSheetDialog::sbselectexcelClick()
{
    const QString file = ChooseOpenFile(QStringLiteral("选择EXCEL文件"), QString(), QStringLiteral("EXCEL文件 (*.xls *.xlsx)"));
    // A cancelled choice keeps the previous file and its sheet list.
    if (file.isEmpty())
        return;
    edexcelname->setText(file);
    // Cleared before the checks, so that a file with another extension or an unreadable one cannot
    // leave the sheets of the previous file on offer. Loading then finds no sheet name and asks
    // for a file again.
    cbsheetname->clear();
    // suffix() is the part after the last dot and the comparison ignores case: "list.2.xls" gives
    // XLS, "Stock.Xlsx" gives XLSX.
    const QString ext = QFileInfo(file.trimmed()).suffix().toUpper();
    if (ext != QLatin1String("XLS") && ext != QLatin1String("XLSX"))
        return;
    QString error;
    QStringList sheets;
    {
        WaitCursor wait;
        sheets = ReadSheetNames(file.trimmed(), &error);
    }
    if (sheets.isEmpty() && !error.isEmpty()) {
        MessageInfo(error);
        return;
    }
    cbsheetname->addItems(sheets);
    cbsheetname->setCurrentIndex(sheets.isEmpty() ? -1 : 0);
}

void TImportSheetDialog::btnImportToAdvGridClick()
{
    const QString file = edexcelname->text().trimmed();
    const QString sheet = cbsheetname->currentText().trimmed();
    // The file choice opens right after the message, but the load does not continue by itself; the
    // user presses the button again once a sheet is selected.
    if (file.isEmpty() || sheet.isEmpty()) {
        MessageInfo(setup.chooseFirst);
        sbselectexcelClick();
        return;
    }
    QString error;
    // Two flags keep three endings apart: the sheet could not be read, it was read but its columns
    // could not be arranged, or it is ready for import.
    bool loaded = false;
    bool arranged = false;
    QStringList unmatched;
    {
        WaitCursor wait;
        btnImportToAdvGrid->setEnabled(false);
        btnImportToDataBase->setEnabled(false);
        // The sheet name goes in untrimmed, because spaces at its ends can be part of the real
        // name; the trimmed copy serves only the test for emptiness.
        loaded = LoadSheetIntoGrid(file, cbsheetname->currentText(), advgrid->Grid(), &error);
        if (loaded)
            unmatched = UnmatchedImportHeadings(advgrid->Grid(), *setup.layout);
    }
    // A column whose heading is none of the format's is not imported: the clerk says whether
    // to go on without it.
    bool goOn = true;
    if (!unmatched.isEmpty()) {
        QStringList quoted;
        for (const QString &h : std::as_const(unmatched))
            quoted << QStringLiteral("“%1”").arg(h);
        goOn = AskYesNo(QStringLiteral("工作表中这些列的标题与导入格式中的标题都不一致，这些列不会导入：%1。\n"
                                       "继续将不导入这些列；要导入它们，请按下方导入格式改正标题后重新读入。是否继续？")
                            .arg(quoted.join(QStringLiteral("、"))),
                        MsgQuestion);
    }
    {
        WaitCursor wait;
        // An accepted sheet is arranged to the layout. A declined one is replaced by the template,
        // and after a failed read the expected headings are put in. In the last two cases arranged
        // stays false, so the import button stays off.
        if (loaded && goOn)
            arranged = ArrangeImportGrid(advgrid->Grid(), *setup.layout, &error);
        else if (loaded)
            SetTemplateGrid(advgrid->Grid(), *setup.layout);
        else
            PutImportHeadings(advgrid->Grid(), *setup.layout);
        btnImportToAdvGrid->setEnabled(true);
        btnImportToDataBase->setEnabled(arranged);
        sizeColumns(advgrid);
    }
    // Declining was the clerk's own answer, so no message follows.
    if (!goOn)
        return;
    if (!loaded)
        MessageInfo(QStringLiteral("导入过程发生错误，请检查EXCEL文件是否已被删除。") +
                    (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
    else if (!arranged)
        MessageError(error);
}

void TImportSheetDialog::sbdeleterowClick()
{
    DeleteImportRows(advgrid->Grid(), advgrid->SelectionTop(), advgrid->SelectionBottom());
}

void TImportSheetDialog::sbdeletecolClick()
{
    // Starts from the current column, so the span is valid even with no selection. With the
    // current column 5 and cells selected in columns 3 and 5, left is 3 and right is 5, and column
    // 4 lies inside the span.
    int left = advgrid->Col(), right = advgrid->Col();
    for (const QModelIndex &i : advgrid->selectionModel()->selectedIndexes()) {
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    DeleteImportColumns(advgrid->Grid(), left, right, *setup.layout);
}

void TImportSheetDialog::btnImportToDataBaseClick()
{
    // Disabled for the length of the run, so that a second click cannot start another one.
    btnImportToDataBase->setEnabled(false);
    // Restores the bar and the button on every exit: the early return, the normal end or an
    // exception. It is declared before the progress dialog and hence destroyed after it, so the
    // bar is hidden only when that dialog is gone.
    struct Done {
        TImportSheetDialog *d;
        ~Done()
        {
            d->progress->hide();
            d->btnImportToDataBase->setEnabled(true);
        }
    } done{this};
    // Text still being typed in a cell editor has to reach the grid before the rows are counted
    // and read.
    advgrid->CommitEditor();
    // At least 1, because a QProgressBar with the range 0 to 0 turns into a busy indicator. An
    // empty grid gives the range 0 to 1.
    const int rows = std::max(1, advgrid->Grid().DataRowCount());
    progress->setRange(0, rows);
    progress->setValue(0);
    progress->show();
    TWorkProgressDialog shown(progress, setup.caption);
    // Without a started progress dialog nothing runs, and outcome keeps the result of the previous
    // run.
    if (!shown.Started())
        return;
    // Progress is passed on at every 200th row and at the last one, so that the display does not
    // slow the import: 450 rows report at 200, 400 and 450.
    outcome = setup.run(advgrid->Grid(), [rows](int n) {
        if (n % 200 == 0 || n == rows) {
            WorkStep(QString(), n, rows);
            WorkGoesOn();
        }
    });
    // Emitted after outcome is stored, so a slot can already read LastOutcome. A run that wrote
    // nothing leaves the lists alone.
    if (outcome.written)
        emit imported(outcome.rows);
}

void TImportSheetDialog::sbexcelClick()
{
    if (ExportShownGrid(sbexcel, exportgrid, setup.layout->sheetName))
        LogOperation(setup.caption, QStringLiteral("导出"), setup.layout->sheetName);
}

// ---- the three dialogs ---------------------------------------------------------------

TfrmImportProduct::TfrmImportProduct(QWidget *parent)
    : TImportSheetDialog(
          [this] {
              // The setup is built before the base class is constructed, so the lambda may only
              // store this. The class members are first read inside run, at the import click, when
              // the object is complete.
              TImportDialogSetup s;
              s.objectName = QStringLiteral("frmImportProduct");
              s.caption = QStringLiteral("导入产品资料");
              s.layout = &ProductImportLayout();
              s.importCaption = QStringLiteral("数据导入");
              s.importHint = QStringLiteral("表格整理好后，导入到数据库");
              // The carriage return is turned into a line feed, which a QLabel shows as a line
              // break.
              s.note = QStringLiteral("如果某行显示蓝色: 该产品已经存在\r如果某行显示红色: 该产品名称和规格信息不完整")
                           .replace(QLatin1Char('\r'), QLatin1Char('\n'));
              s.chooseFirst = QStringLiteral("请先选择一个含有符合要求的产品信息的EXCEL文件。");
              s.run = [this](TStringGridPlus &g, const TImportProgress &p) {
                  // The id is converted at the time of the run; toInt gives 0 for empty or
                  // non-numeric text, so the opener has to set l_ClassID beforehand.
                  return ImportProducts(g, l_ClassID.toInt(), l_ClassName, p);
              };
              return s;
          }(),
          parent)
{
}

TfrmImportCustomer::TfrmImportCustomer(QWidget *parent)
    : TImportSheetDialog(
          [this] {
              TImportDialogSetup s;
              s.objectName = QStringLiteral("frmImportCustomer");
              s.caption = QStringLiteral("导入商户资料");
              s.layout = &CustomerImportLayout();
              s.importCaption = QStringLiteral("数据导入");
              s.importHint = QStringLiteral("表格整理好后，导入到数据库");
              s.note = QStringLiteral("错误: 1、如果某行显示蓝色: 该商户已经存在。");
              s.chooseFirst = QStringLiteral("请先选择一个含有符合要求的商户信息的EXCEL文件。");
              // As with the products, the class is read when the run starts, not when the dialog
              // is built.
              s.run = [this](TStringGridPlus &g, const TImportProgress &p) {
                  return ImportCustomers(g, l_ClassID.toInt(), l_ClassName, p);
              };
              return s;
          }(),
          parent)
{
}

TfrmBatchProductPrice::TfrmBatchProductPrice(QWidget *parent)
    : TImportSheetDialog(
          [] {
              TImportDialogSetup s;
              s.objectName = QStringLiteral("frmBatchProductPrice");
              s.caption = QStringLiteral("批量更新物料价格");
              s.layout = &BatchPriceLayout();
              // Prices are changed without a chosen class: the panel is left out, and run captures
              // nothing because it needs neither l_ClassID nor l_ClassName.
              s.showsClass = false;
              s.importCaption = QStringLiteral("批量更新");
              s.importHint = QStringLiteral("价格整理好后，批量更新到数据库");
              s.note = QStringLiteral("注意：导入excel到表格后，请检查格式是否跟底部的表格一致；留空的价格系统将不进行更新。");
              s.chooseFirst = QStringLiteral("请先选择一个含有符合要求的产品信息的EXCEL文件。");
              s.deletesColumns = false;
              s.run = [](TStringGridPlus &g, const TImportProgress &p) { return ChangePrices(g, p); };
              return s;
          }(),
          parent)
{
}

} // namespace norix
