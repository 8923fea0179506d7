#pragma once
// The batch window "批量签回与打印": the delivery notes of a date range (void ones left out),
// optionally of one customer, one row per bill with a check box (ticked and unticked one by one
// at a click or Space, or all at once by 全选 and 取消); prints the ticked bills
// (on the fixed delivery-note template of the settings, or through the template dialog) or
// signs them back. Opened modally by the sales bill list. After a batch action the list is
// rebuilt from the search it shows (its customer and dates), whatever the boxes hold since.
#include <QDate>
#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace norix {

class TDateBox;
class TReportObject;
class TStringGridView;

class TfrmSaleBatch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaleBatch(QWidget *parent = nullptr);

    int l_TYPE = 1;  // 1 batch printing, 2 batch sign-back
    QString l_cs;    // the customer put in the box before the first search
    QStringList signedBackIds; // the bills this window signed back, for the list behind it

    QLabel *ltitle = nullptr;
    QComboBox *edcs = nullptr;
    TDateBox *dtpfrom = nullptr;
    TDateBox *dtpto = nullptr;
    QPushButton *sbsearch = nullptr;
    QPushButton *sballyes = nullptr;
    QPushButton *sballno = nullptr;
    QWidget *pprint = nullptr;
    QPushButton *sbbatchprint = nullptr;
    QWidget *pqianhui = nullptr;
    QPushButton *sbbatchqianhui = nullptr;
    QPushButton *sbexcel = nullptr;
    TStringGridView *advgrid = nullptr;
    TReportObject *ReportObj = nullptr;

    // The title text: the module of every log row of the window.
    QString Title() const;
    // The bill ids of the ticked rows, in list order.
    QStringList TickedIds() const;

    void FormShow();
    void sbsearchClick();
    void sballyesClick();
    void sballnoClick();
    void advgridDblClick();
    void sbbatchprintClick();
    void sbbatchqianhuiClick();
    // Exports the grid, its sheet named by the customer and dates of the search whose rows it
    // holds (not by what was typed into the boxes since); 数量 and 金额 as numbers.
    void sbexcelClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    // A search: the customer's text and the dates.
    struct Search {
        QString customer;
        QDate from, to;
    };
    void initGrid();
    void fill(const Search &search);
    void tickAll(bool on);
    bool shown = false;
    std::optional<Search> shownSearch; // the search whose rows the grid holds; none: no rows of one
};

} // namespace norix
