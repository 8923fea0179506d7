#pragma once
// The template dialog "单据打印格式": the user picks a stored template of a bill kind and a
// data option, and the dialog prints or previews one bill, a batch of delivery notes, or a
// ready query (the statement) on it. Administrators design templates and keep their
// records here; every user copies templates between the database and local files.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace norix {

class TReportObject;

// Fills the amount boxes (parameters 分位 .. 亿位 that the report has) from an amount text
// ("" counts as "0.00"). The positions are first set back to the values they had when the
// template was loaded (defaults), so a bill never shows a digit of the bill before it.
void FillAmountBoxes(TReportObject &report, const QString &amountText, const QHash<QString, QVariant> &defaults);
// The values the amount-box parameters have now (to restore before each bill).
QHash<QString, QVariant> AmountBoxDefaults(TReportObject &report);
// Sets the six balance figures of a delivery note, each only when the report has it.
void FillBalanceParameters(TReportObject &report, const QString &billId);
// Loads gif/COMLOGO.gif into every page-header picture named LOGOIMAGE (any letter case);
// any failure is ignored.
void LoadCompanyLogo(TReportObject &report);

// Prints delivery notes on the report's loaded template, one report each in the order given,
// without the printer dialog: each bill's data on the data option (PrintOption), its amount
// boxes (set back to boxDefaults first) and its balance figures. Without a printer the user
// is told why and may print the whole batch into one PDF file instead. False when nothing
// was printed because the user declined.
bool PrintDeliveryNoteBatch(TReportObject &report, const QStringList &ids, int option,
                            const QHash<QString, QVariant> &boxDefaults);

// Prints one bill of a kind on the stored template `name` (preview: shown modally instead),
// without the dialog: the working copy is extracted afresh (a stale copy is never used),
// then the printer PRINTERNAME, the company logo, the bill's data query (all data), its
// amount boxes and, for a delivery note, the balances. False, nothing printed, when the
// template is not stored or has no content. Engine errors propagate.
bool PrintBillOnTemplate(TReportObject &report, int kind, const QString &id, const QString &name, bool preview);

class Tfrmbillprintselect : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmbillprintselect(QWidget *parent = nullptr);
    ~Tfrmbillprintselect() override;

    // Set by the caller before showing.
    int l_GongnengID = 0;
    QString l_InterID;
    QString l_IDs; // emptied at creation
    QString l_DATASQL;
    int l_IfPreview = 0;

    TReportObject *ReportObj = nullptr;
    QTableWidget *advgrid = nullptr;
    QComboBox *cbprint = nullptr;
    QCheckBox *cbautoclose = nullptr;
    QCheckBox *cbshowdialog = nullptr;
    QPushButton *btnyes = nullptr;
    QPushButton *sbedit = nullptr;
    QPushButton *sbnew = nullptr;
    QPushButton *sbupload = nullptr;
    QPushButton *btnclose = nullptr;
    QMenu *pmmanage = nullptr;
    QMenu *pmupload = nullptr;

    void FormShow();
    void LoadTemplateList();
    void btnyesClick();
    void sbeditClick();
    void nnewClick();
    void neditClick();
    void ndeleteClick();
    void nuploadClick();
    void ndownloadClick();

    // The selected row's template (empty texts when none).
    QString SelectedItemID() const;
    QString SelectedName() const;
    int SelectedKind() const;
    // Selects the first row whose trimmed template name equals the text; false when none.
    bool SelectTemplate(const QString &name);

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Extracts the selected template to its working file. Warns and returns false when no
    // template is selected or its file cannot be had (missingText).
    bool extractSelected(QString &name, QString &file, const QString &missingText);
    // Points the detail grid at one bill's query and fills its amount boxes and balances.
    void bindBill(const QString &query, const QString &amount, const QString &billId,
                  const QHash<QString, QVariant> &boxDefaults);
    bool shown = false;
};

// The dialog while it is open.
extern Tfrmbillprintselect *frmbillprintselect;

} // namespace norix
