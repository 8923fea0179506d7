/*
 * Wraps the shared partner list frame in a picker dialog. The constructor configures the frame for
 * one kind of partner and borrows its tree, grid and search box. The first showing runs either the
 * caller's search or the frame's ordinary opening, and a double-click copies the row into the
 * public output fields and accepts. l_SearchContent therefore has to be set before the dialog is
 * shown.
 */
#include "masterdata/uniCustomerSelect.h"
#include "masterdata/MasterListFrame.h"
#include "masterdata/core/CustomerStore.h"
#include "masterdata/uniCustomer.h"
#include "platform/Messages.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/TreeLoaders.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace norix {

namespace {
const QString kCaption = QStringLiteral("客户资料 - 选择");
}

TfrmCustomerSelect::TfrmCustomerSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCustomerSelect"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    TMasterListConfig c;
    c.setup = CustomerListSetup(kCustomerKind);
    c.treeName = QStringLiteral("tvcustomer");
    c.loadTree = [](QTreeWidget *tree) { LoadCustomerClassTree(tree); };
    c.heading = QStringLiteral("  选择客户资料");
    c.listTitle = QStringLiteral("   客户名单列表（双击选择客户）");
    c.searchHint = QStringLiteral("可输入: 名称或电话. 如果有多个条件, 请使用空格分隔.");
    c.logModule = kCaption;
    frame = new TMasterListFrame(c, this);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(frame);
    // Borrowed pointers: the widgets belong to the frame and must not be deleted here.
    tvcustomer = frame->tree;
    advgrid = frame->advgrid;
    edsearch = frame->edsearch;
    sbexcel = frame->AddListButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                                   style()->standardIcon(QStyle::SP_DialogSaveButton));
    sbexit = frame->AddListButton(QStringLiteral("sbexit"), QStringLiteral("退出"), QString(),
                                  style()->standardIcon(QStyle::SP_DialogCloseButton));
    resize(900, 560);

    connect(frame, &TMasterListFrame::rowDoubleClicked, this, [this] { RunReported([this] { advgridDblClick(); }); });
    connect(sbexcel, &QToolButton::clicked, this, [this] { RunReported([this] { sbexcelClick(); }); });
    connect(sbexit, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmCustomerSelect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Qt sends a show event at every showing. The flag is set before FormShow runs, so the opening
    // work happens once.
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void TfrmCustomerSelect::FormShow()
{
    const QString text = l_SearchContent.trimmed();
    if (!text.isEmpty()) {
        // This branch bypasses frame->FormShow, so the tree is loaded explicitly. The box is
        // filled before Search, which takes no text argument.
        frame->ReloadTree();
        edsearch->setText(text);
        edsearch->setFocus();
        frame->Search();
    } else {
        frame->FormShow();
    }
}

void TfrmCustomerSelect::advgridDblClick()
{
    const QString name = frame->CurrentField(QStringLiteral("FName"));
    // Assigned before the test, so a double-click on a row without a name also clears an earlier
    // pick and leaves the dialog open.
    l_SelectName = name;
    if (name.isEmpty())
        return;
    l_SelectRecord = ReadCustomerRecord(frame->CurrentKey());
    accept();
}

void TfrmCustomerSelect::sbexcelClick()
{
    if (!TMasterListFrame::Allowed(100313))
        return;
    frame->Export(sbexcel, QStringLiteral("客户清单"), QStringLiteral("导出客户资料"));
}

} // namespace norix
