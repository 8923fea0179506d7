#pragma once
// The spreadsheet import dialogs of the master data: choose an .xlsx or .xls file and one of
// its sheets, load the sheet into the working grid, tidy the grid, and import; the layout
// the import expects is shown below and can be saved as a template workbook. The product
// import, the customer import and the batch price change are this dialog with their own
// layout, texts and run (TImportDialogSetup).
#include "masterdata/core/SheetImport.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace norix {

class TStringGridView;

struct TImportDialogSetup {
    QString objectName;
    QString caption;                   // also the module of the export's log row
    const TImportLayout *layout = nullptr;
    bool showsClass = true;            // the panel pMODEL "  当前分类:" + class name
    QString importCaption, importHint; // btnImportToDataBase
    QString note;                      // the explanation above the working grid
    QString chooseFirst;               // no file or sheet chosen
    bool deletesColumns = true;        // sbdeletecol present
    std::function<TImportOutcome(TStringGridPlus &, const TImportProgress &)> run;
};

class TImportSheetDialog : public QDialog {
    Q_OBJECT
public:
    TImportSheetDialog(const TImportDialogSetup &setup, QWidget *parent = nullptr);

    QString l_ClassID;   // the class the rows go into (text of its key)
    QString l_ClassName; // shown beside "  当前分类:" and in the closing message

    QLabel *pMODEL = nullptr;
    QToolButton *sbselectexcel = nullptr;
    QLineEdit *edexcelname = nullptr;
    QComboBox *cbsheetname = nullptr;
    QPushButton *btnImportToAdvGrid = nullptr;
    QPushButton *btnImportToDataBase = nullptr;
    QToolButton *sbdeleterow = nullptr;
    QToolButton *sbdeletecol = nullptr; // nullptr when the dialog has none
    QToolButton *sbexcel = nullptr;
    TStringGridView *advgrid = nullptr;
    TStringGridView *exportgrid = nullptr;
    QStatusBar *SB = nullptr;
    QProgressBar *progress = nullptr;

    // Chooses the file and lists its sheets (the first one selected).
    void sbselectexcelClick();
    // Loads the chosen sheet into the working grid, its columns found by their headings
    // (ArrangeImportGrid); a sheet without a required heading is refused with the reason.
    void btnImportToAdvGridClick();
    void sbdeleterowClick();
    void sbdeletecolClick();
    // Tests the rows and writes them; the outcome of the last run.
    void btnImportToDataBaseClick();
    TImportOutcome LastOutcome() const { return outcome; }
    // Saves the template as a workbook the user names; logs "导出" when it was written.
    void sbexcelClick();

signals:
    // A run wrote its rows: the lists behind the dialog show them at once.
    void imported(int rows);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TImportDialogSetup setup;
    TImportOutcome outcome;
    bool shown = false;
};

// "导入产品资料": products into the class l_ClassID.
class TfrmImportProduct : public TImportSheetDialog {
    Q_OBJECT
public:
    explicit TfrmImportProduct(QWidget *parent = nullptr);
};

// "导入商户资料": customers and suppliers into the class l_ClassID.
class TfrmImportCustomer : public TImportSheetDialog {
    Q_OBJECT
public:
    explicit TfrmImportCustomer(QWidget *parent = nullptr);
};

// "批量更新物料价格": new prices for products named by model and specification.
class TfrmBatchProductPrice : public TImportSheetDialog {
    Q_OBJECT
public:
    explicit TfrmBatchProductPrice(QWidget *parent = nullptr);
};

} // namespace norix
