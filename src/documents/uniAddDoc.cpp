/*
 * Runs the dialog that enters a new document or edits an existing one's name and remark. The
 * caller sets l_IFNEW, l_ItemID and l_ParentID before the dialog is shown; the first show event
 * then runs FormShow, which fills the boxes from them. Confirming passes the boxes to
 * SaveDocument, and only an accepted save sets l_IFOK and closes the dialog.
 */
#include "documents/uniAddDoc.h"
#include "platform/ui/OkCancelRow.h"
#include "documents/core/DocumentStore.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/EnterKeys.h"
#include "platform/ui/FormRegistry.h"
#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace norix {

namespace {
const QString kCaption = QStringLiteral("公司文档");
}

Tfrmadddoc::Tfrmadddoc(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmadddoc"));
    setWindowTitle(kCaption);
    setProperty("HelpKeyword", kFunctionKeyword);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(18, 18, 18, 12);
    box->setSpacing(12);
    auto *form = new QFormLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);
    edname = new QLineEdit(this);
    edname->setObjectName(QStringLiteral("edname"));
    form->addRow(QStringLiteral("文档名称:"), edname);
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    edfilename = new QLineEdit(this);
    edfilename->setObjectName(QStringLiteral("edfilename"));
    btnbrowse = new QToolButton(this);
    btnbrowse->setObjectName(QStringLiteral("btnbrowse"));
    btnbrowse->setText(QStringLiteral("..."));
    btnbrowse->setToolTip(QStringLiteral("选择文件"));
    fileRow->addWidget(edfilename, 1);
    fileRow->addWidget(btnbrowse);
    form->addRow(QStringLiteral("文档文件:"), fileRow);
    eddescription = new QLineEdit(this);
    eddescription->setObjectName(QStringLiteral("eddescription"));
    form->addRow(QStringLiteral("说明:"), eddescription);
    box->addLayout(form);
    box->addLayout(OkCancelRow(this, btnYES, btnNO, QStringLiteral("确定(&Y)"), QStringLiteral("取消(&C)")));
    resize(460, 180);
    EnterMovesFocus(this);
    connect(btnYES, &QPushButton::clicked, this, [this] { RunReported([this] { btnYESClick(); }); });
    connect(btnbrowse, &QToolButton::clicked, this, [this] { RunReported([this] { btnbrowseClick(); }); });
}

// Qt sends a show event each time the dialog appears again, so the flag keeps a later one from
// overwriting what the user has typed.
void Tfrmadddoc::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        RunReported([this] { FormShow(); });
    }
}

void Tfrmadddoc::FormShow()
{
    if (l_IFNEW) {
        setWindowTitle(kCaption + QStringLiteral(" - 新增"));
    } else {
        const TDocEntry doc = ReadDocumentEntry(l_ItemID);
        if (doc.found) {
            edname->setText(doc.name);
            edfilename->setText(doc.fileName);
            eddescription->setText(doc.description);
        }
        setWindowTitle(kCaption + QStringLiteral(" - 编辑"));
        // The file box only displays the stored name when editing, so both it and the browse
        // button are locked.
        edfilename->setReadOnly(true);
        edfilename->setEnabled(false);
        btnbrowse->setEnabled(false);
    }
    edname->setFocus();
}

void Tfrmadddoc::btnbrowseClick()
{
    // An empty result leaves the box as it was. On Windows C:/docs/a.pdf is shown as
    // C:\docs\a.pdf; btnYESClick turns it back before saving.
    const QString file = ChooseOpenFile(QStringLiteral("打开"), edfilename->text().trimmed(), kDocFileFilter);
    if (!file.isEmpty())
        edfilename->setText(QDir::toNativeSeparators(file));
}

void Tfrmadddoc::btnYESClick()
{
    // Override cursors form a stack, so this one needs exactly one restore on either way out, the
    // exception included.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TCheckResult r;
    try {
        r = SaveDocument(l_IFNEW, l_ItemID, l_ParentID, edname->text(), QDir::fromNativeSeparators(edfilename->text()),
                         eddescription->text());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // A refused save keeps the dialog open with l_IFOK still false and puts the focus on the box
    // named in the result, the name box by default.
    if (!r.ok) {
        if (r.focus == QLatin1String("edfilename"))
            edfilename->setFocus();
        else
            edname->setFocus();
        return;
    }
    l_IFOK = true;
    accept();
}

} // namespace norix
