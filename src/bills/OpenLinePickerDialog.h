#pragma once
// The dialog of a picker of open lines (bills/core/OpenLinePicker.h), configured by its
// spec: a title panel, the filter box, the date range with the quick dates, 刷新, 引入 and
// 退出, and the grid of lines with check boxes, subtotals and totals. The caller shows it
// modally and, when bOK is true, reads the ticked lines from sInterID and sEntryID.
#include "bills/core/OpenLinePicker.h"
#include <QDialog>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;

namespace norix {

class TDateBox;
class TStringGridView;

class TOpenLinePicker : public QDialog {
    Q_OBJECT
public:
    TOpenLinePicker(const TOpenLinePickerSpec &spec, QWidget *parent = nullptr);
    ~TOpenLinePicker() override;

    bool bOK = false;
    QStringList sInterID; // the bill ids of the ticked lines, top to bottom
    QStringList sEntryID; // their line numbers, parallel

    QLabel *pResult = nullptr;
    QComboBox *edsearchcontent = nullptr;
    TDateBox *dtpfrom = nullptr;
    TDateBox *dtpend = nullptr;
    QPushButton *spb = nullptr;
    QPushButton *sprefresh = nullptr;
    QPushButton *spImport = nullptr;
    QPushButton *spExit = nullptr;
    TStringGridView *advgrid = nullptr;
    QMenu *pm = nullptr;     // quick dates
    QMenu *pmgrid = nullptr;
    QAction *sbexcel = nullptr;

    const TOpenLinePickerSpec &Spec() const { return spec; }
    void sprefreshClick();
    void spImportClick();
    void spExitClick();
    void sbexcelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    TOpenLinePickerSpec spec;
    bool shown = false;
};

} // namespace norix
