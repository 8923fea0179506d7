#pragma once
// The window of every report: one frame shown from a TReportDef (reports/core/ReportDef.h).
// A summary is a child window of the main window: title panel with the filter boxes, the
// quick-date menu, the date range and "生成报表"; a strip with the mode buttons and the
// export button; the grid with its sum footer. A detail window is a window of its own, on
// top of the others: a header with the filter boxes, the dates, "生成报表", "导出" and
// "退出", and the grid; a double-click opens the bill behind a line in front of it, and the
// detail window comes back in front when the last bill it opened is closed.
#include "reports/core/ReportDef.h"
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace norix {

class TDateBox;
class TMainHost;
class TStringGridView;

class TReportForm : public QWidget {
    Q_OBJECT
public:
    // A window of the report; `host` is the main window that opened it (bills opened from a
    // detail window go there), or null.
    TReportForm(const TReportDef &def, QWidget *parent = nullptr, TMainHost *host = nullptr);
    ~TReportForm() override;

    const TReportDef &Def() const { return def; }

    QLabel *ptitle = nullptr;        // the title (summaries)
    QPushButton *spb = nullptr;      // 快捷日期 (summaries; named by the report: spb, spkuaijie)
    QMenu *pm = nullptr;             // the quick dates
    TDateBox *dtpfrom = nullptr;
    TDateBox *dtpend = nullptr;     // named by the report (dtpend, dtpto)
    QPushButton *sbsearch = nullptr; // 生成报表
    QPushButton *sbexcel = nullptr;  // export
    QPushButton *SpeedButton1 = nullptr; // 退出 (detail windows)
    QPushButton *sbprint = nullptr;  // 打印 (windows that print)
    QPushButton *sbmore = nullptr;   // 更多 (windows with a stored grid layout)
    QMenu *pmmore = nullptr;         // its items ngridsetting, nsavegridproperty
    TStringGridView *advgrid = nullptr;

    QComboBox *Box(const QString &name) const { return boxes.value(name); }
    QLabel *BoxLabel(const QString &name) const { return labels.value(name); }
    QCheckBox *Check(const QString &name) const { return checks.value(name); }
    // A check list: its items checkable, their ids in Qt::UserRole.
    QComboBox *CheckList(const QString &name) const { return checkLists.value(name); }
    QRadioButton *ModeButton(int mode) const { return modeButtons.value(mode); }
    QComboBox *ModeList() const { return modeBox; } // the modes as a drop-down list, or null
    int Mode() const { return mode; }

    // What a run reads from the window; none when a date's text names no date (said).
    std::optional<TReportInput> Input();

    // First showing: the filter lists, the default dates (summaries), the first run.
    void FormShow();
    // Runs the report: the empty grid, the fill (or a refusal), the log row.
    void sbsearchClick();
    // Chooses a mode: its empty grid and its boxes; no run.
    void SetMode(int mode);
    // The detail window of a summary row.
    void advgridButtonClick(int col, int row);
    // The bill of the current line.
    void advgridDblClick();
    // Exports the grid. The sheet is named by the run whose rows the grid holds (its dates and
    // boxes), not by what was typed into the boxes since; before any run, by the boxes.
    void sbexcelClick();
    // Prints the result of the last run through the template dialog.
    void sbprintClick();
    // The settings dialog of the window's grid layout (administrators).
    void ngridsettingClick();
    // Saves the current widths and column order of the grid to its layout.
    void nsavegridpropertyClick();

    // The statement of the last run, as printing hands it on (windows that print).
    QString l_QuerySQL;
    // A button of the strip (TReportButton): its permission, then its dialog, modally.
    void StripButtonClick(const QString &name);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSummary();
    void buildDetail();
    void addBoxes(QHBoxLayout *row);
    void addCheckLists(QHBoxLayout *row);
    void fillLists();
    void narrow(const TReportBox &from);
    void lookup(const TReportBox &from);
    void addPrintAndMore(QHBoxLayout *row, QWidget *parent);
    const TReportGrid &grid() const;
    void initGrid();

    const TReportDef &def;
    QPointer<QWidget> hostWidget; // the main window's widget while it lives
    TMainHost *host = nullptr;
    QList<QPointer<QWidget>> openedBills; // the bills a detail window opened, still open
    QHash<QString, QComboBox *> boxes;
    QHash<QString, QLabel *> labels;
    QHash<QString, QCheckBox *> checks;
    QHash<QString, QComboBox *> checkLists;
    QHash<int, QRadioButton *> modeButtons;
    QComboBox *modeBox = nullptr;
    int mode = 0;
    bool shown = false;
    bool gridReady = false; // the grid was set up once
    QString shownSheet; // the sheet name of the run whose rows the grid holds; empty: none
};

// Opens a report window by class name: a summary as the main window creates it (the
// factory of its form class).
QWidget *CreateReportForm(const QString &className, QWidget *owner);

// Opens a bill in its form (l_InterID, GetBillStatus) as a child window of the main window,
// or as a window of its own without one, in front and active; the form. A form not built
// yet shows its stand-in.
QWidget *OpenReportBill(const TReportBill &bill, TMainHost *host);

} // namespace norix
