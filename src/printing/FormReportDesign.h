#pragma once
// The template design window: the designer control on a template's working file. Only the
// three save paths (保存模板, 保存并关闭, the designer's own save) write the file, and each
// of them stores it in the template's record at once.
#include <QDialog>
#include <QString>

class QPushButton;

namespace norix {

class TReportObject;
class TReportDesigner;

class TReportDesignForm : public QDialog {
    Q_OBJECT
public:
    explicit TReportDesignForm(QWidget *parent = nullptr);
    ~TReportDesignForm() override;

    // Set by the caller before showing.
    QString l_FilePath; // the folder, ending with "/"
    QString l_FileName; // the working file's name (PrintTemplateFileName)
    QString l_TemplateName; // the stored template each save goes to; empty: the file only
    QString l_SQL;      // a sample data query; may be empty

    TReportObject *myReport = nullptr;
    TReportDesigner *myGRDesigner = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnSaveClose = nullptr;

    void FormShow();
    void btnSaveClick();
    void btnSaveCloseClick();
    // Posts the designer's edits, writes the file and stores it in the template's record;
    // shows the failure and returns false when any of them fails.
    bool SaveTemplate();
    // Closing: edits not yet posted are offered for saving.
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool shown = false;
    bool loaded = false;
    bool closing = false;
    bool unsaved = false; // posted edits whose save failed
};

// The window while it is open (created by the template dialog).
extern TReportDesignForm *ReportDesignForm;

} // namespace norix
