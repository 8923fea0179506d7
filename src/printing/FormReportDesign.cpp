/*
 * Runs the designer on one template's working file, from loading to saving and closing. The caller
 * fills in the l_ fields before showing, because the first show event loads the file they name.
 * SaveTemplate is the one path by which edits reach the file and then the database. The flags
 * loaded, closing and unsaved, together with the designer's own dirty state, decide whether a save
 * is allowed and whether closing asks first.
 */
#include "printing/FormReportDesign.h"
#include "platform/ui/ScreenFit.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/ReportDesigner.h"
#include "printing/report/ReportObject.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace norix {

TReportDesignForm *ReportDesignForm = nullptr;

TReportDesignForm::TReportDesignForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("模板设计"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    ResizeWithinScreen(this, QSize(1280, 860));

    myReport = new TReportObject(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *bar = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存模板"), this);
    btnSaveClose = new QPushButton(QStringLiteral("保存并关闭"), this);
    btnSave->setAutoDefault(false);
    btnSaveClose->setDefault(true);
    bar->addWidget(btnSave);
    bar->addWidget(btnSaveClose);
    bar->addStretch();
    layout->addLayout(bar);
    myGRDesigner = new TReportDesigner(this);
    layout->addWidget(myGRDesigner, 1);
    // The designer edits this window's report object.
    myGRDesigner->SetReport(myReport);
    myReport->SetOwnerWidget(this);
    myGRDesigner->OnSaveReport = [this](bool &defaultAction) {
        SaveTemplate();
        // SaveTemplate has already done the save or reported its failure, so the default action is
        // declined.
        defaultAction = false;
    };
    connect(btnSave, &QPushButton::clicked, this, &TReportDesignForm::btnSaveClick);
    connect(btnSaveClose, &QPushButton::clicked, this, &TReportDesignForm::btnSaveCloseClick);
}

TReportDesignForm::~TReportDesignForm()
{
    // Cleared only while it still points here, so destroying this window cannot drop a pointer to
    // another one.
    if (ReportDesignForm == this)
        ReportDesignForm = nullptr;
}

void TReportDesignForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events also come when a hidden window is shown again; loading then would replace the
    // edits made so far.
    if (!shown) {
        shown = true;
        setWindowState(windowState() | Qt::WindowMaximized);
        FormShow();
    }
}

void TReportDesignForm::FormShow()
{
    try {
        myReport->LoadFromFile(l_FilePath + l_FileName);
        if (!l_SQL.isEmpty() && myReport->DetailGrid()) {
            myReport->DetailGrid()->Recordset().SetConnectionString(ConnString);
            myReport->DetailGrid()->Recordset().SetQueryText(l_SQL);
        }
        myGRDesigner->Reload();
        loaded = true;
    } catch (const ReportError &e) {
        // A file that cannot be read is never overwritten from here.
        loaded = false;
        btnSave->setEnabled(false);
        btnSaveClose->setEnabled(false);
        myGRDesigner->setEnabled(false);
        MessageError(e.message());
        // Closing waits for the event loop because this runs inside the show event. The base
        // class's reject is called directly, so no question about saving comes up.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
    }
}

bool TReportDesignForm::SaveTemplate()
{
    if (!loaded)
        return false;
    try {
        myGRDesigner->Post();
        // Set before the file is written: once the edits are posted the designer may no longer
        // count as dirty, and this flag makes reject still ask after a failed write or upload.
        unsaved = true;
        myReport->SaveToFile(l_FilePath + l_FileName);
    } catch (const ReportError &) {
        MessageWarning(QStringLiteral("打印模板【") + l_FileName + QStringLiteral("】保存失败！！！"));
        return false;
    }
    // Stored at once: a designer that ends without closing loses no save.
    if (!l_TemplateName.isEmpty() && !UploadPrintTemplate(l_TemplateName, l_FilePath + l_FileName)) {
        MessageWarning(QStringLiteral("打印模板【") + l_TemplateName + QStringLiteral("】保存到数据库失败！"));
        return false;
    }
    unsaved = false;
    return true;
}

void TReportDesignForm::btnSaveClick() { SaveTemplate(); }

void TReportDesignForm::btnSaveCloseClick()
{
    if (SaveTemplate())
        accept();
}

void TReportDesignForm::reject()
{
    // The question box runs its own event loop, so another close request can arrive while it is
    // open; it is ignored.
    if (closing)
        return;
    closing = true;
    if (loaded && (myGRDesigner->Dirty() || unsaved)) {
        if (AskYesNo(QStringLiteral("打印模板【") + l_FileName + QStringLiteral("】已修改，是否保存？"))) {
            if (!SaveTemplate()) {
                closing = false;
                return; // the window stays open
            }
        } else {
            // As the window always did: the edits go into the report object, not the file.
            myGRDesigner->Post();
            unsaved = false;
        }
    }
    closing = false;
    QDialog::reject();
}

} // namespace norix
