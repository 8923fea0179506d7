#pragma once
// The report windows as data. Every report window (a summary opened from the main window,
// or a detail window opened from a summary row) is one TReportDef: its captions, permission
// ids, log texts, filter boxes, date range, modes, drill-down and the bill a line opens. The
// grid of each mode is a TReportGrid: its set-up, its statement and its fill, all without a
// widget, so a report runs (and is tested and measured) on the core cell model alone. The
// window frame (reports/ReportForm.h) shows any TReportDef.
#include "core/grid/TStringGridPlus.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

namespace norix {

// What a run reads from the window: the date range (both ends included), the trimmed text
// of every filter box by its name, and the chosen mode.
struct TReportInput {
    QDate from;
    QDate to;
    QHash<QString, QString> boxes;
    int mode = 0;
    QHash<QString, bool> checks{}; // the check boxes by name
    // The ids picked in the check lists by name; a list not given counts all its items.
    QHash<QString, QList<int>> picks{};
    QString Box(const QString &name) const { return boxes.value(name); }
    bool Checked(const QString &name) const { return checks.value(name); }
};

// A run that stops before its query: the message (information box) and the box to focus.
struct TReportRefusal {
    QString message;
    QString box;
};

// One statement with its bound values.
struct TReportStatement {
    QString sql;
    QVariantList args;
};

// The grid of a report (of one mode of a report window).
class TReportGrid {
public:
    virtual ~TReportGrid() = default;
    // Empties the grid and sets its columns, captions, footer and sorting (InitGrid).
    virtual void Init(TStringGridPlus &g) const = 0;
    // Runs the report into a grid that Init has set up. A refusal leaves the grid as Init
    // left it. Database errors propagate as DbError.
    virtual std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const = 0;
    // The statement a run reads (its query alone, for measuring the fill against it).
    virtual TReportStatement Statement(const TReportInput &in) const = 0;
    // The statements a run writes before it reads (a work table filled, a column refreshed),
    // in order; Fill runs them in one write transaction.
    virtual QList<TReportStatement> Writes(const TReportInput &) const { return {}; }
    // Columns kept at width 0 from the set-up on, also after the columns are fitted.
    virtual QList<int> HiddenColumns() const { return {}; }
    // How the columns are sized after a run.
    enum class Sizing {
        Fit,   // fitted to their content
        Widen, // widths of a stored layout: a shown column widened to its content, never narrowed
        Fixed, // the widths of the set-up and the fill stay
    };
    virtual Sizing ColumnSizing() const { return Sizing::Fit; }
    // Captions sort the rows when clicked.
    virtual bool SortOnClick() const { return false; }
};

// A filter box of a window: a drop-down with free text, its list filled from the distinct
// values of its column. `narrows` names a box whose list leaving this one narrows to the
// values whose row holds this box's text (the specification list by a model).
// `listWhere` narrows the list to the rows of a condition (program text), `listOrder` orders
// it by another column. A box with a `lookup` puts, when left with text in it, the value
// looked up by that text into another box and runs the report.
struct TReportBoxLookup {
    QString table;      // empty: no lookup
    QString keyField;   // compared with the box's text
    QString valueField; // put into the target box (empty when no row matches)
    QString target;
};
struct TReportBox {
    QString name;  // object name ("edcs")
    QString label; // "客户名称:"
    QString listTable;
    QString listField;
    bool listSorted = false;
    QString narrows;
    QString listWhere{};
    QString listOrder{};
    QString hint{};
    TReportBoxLookup lookup{};
    bool fixedList = false; // only its list's values can be chosen, the first item empty (all)
};

// A check-list drop-down of a window: its items are the rows (id, caption) of `itemsSql`;
// it shows the captions of its checked items between square brackets, separated by commas,
// or "[所有]" when none is checked, and a run then counts all of them.
struct TReportCheckList {
    QString name;  // object name ("cmbStock")
    QString label; // "进仓类型:"
    QString itemsSql;
};
struct TReportCheckItem {
    int id = 0;
    QString caption;
};
// The items of a check list, read from the database in the list's order.
QList<TReportCheckItem> ReportCheckItems(const TReportCheckList &list);
// The ids a run counts: those picked in the input, or every item of the list when none is.
QList<int> ReportPickedIds(const TReportCheckList &list, const TReportInput &in);
// The text a check list shows for its checked captions.
QString ReportCheckListText(const QStringList &checkedCaptions);

// A mode of a window (radio buttons when there are several): its grid, the boxes it shows
// (all when empty) and its drill-down.
struct TReportDrill {
    QString detailClass; // empty: no drill-down
    // Trimmed text of a column of the clicked row -> a box of the detail window; nothing
    // opens when one of them is empty.
    QList<QPair<int, QString>> fields;
    // The detail window's range: the summary's dates, or (a summary without dates) this
    // year from 1 January to 31 December.
    bool thisYear = false;
    // The mode the detail window opens in (one window serving several groupings).
    int detailMode = 0;
};

struct TReportMode {
    QString name;    // radio button ("rbcs"); empty for a window of one mode
    QString caption; // "按客户"
    QStringList boxes;
    std::shared_ptr<const TReportGrid> grid;
    TReportDrill drill;
    // Boxes of the window as this mode shows them (label and list), by name, in place of
    // the window's own.
    QList<TReportBox> boxesAs{};
};

// A mode of a window of one mode: its grid and the detail window a row opens with the fields
// it passes.
inline TReportMode ReportModeOf(std::shared_ptr<const TReportGrid> grid, const QString &detailClass = {},
                                QList<QPair<int, QString>> fields = {})
{
    TReportMode m;
    m.grid = std::move(grid);
    m.drill = {detailClass, std::move(fields)};
    return m;
}

// A button in the strip under the title that opens a dialog (a form class run modally)
// after a permission check; the report is not run again.
struct TReportButton {
    QString name; // object name ("sbbilv")
    QString caption;
    QString hint;
    int permission = 0;
    QString dialogClass;
};

// The bill behind a line of a grid: the form class that opens it (with l_InterID and
// GetBillStatus), the bill id and the permission checked first.
struct TReportBill {
    QString formClass;
    QString id;
    int permission = 0;
    bool checked = true; // false: opened without a permission check
    // A log row written after the bill is shown (none when the module is empty).
    QString logModule{};
    QString logFunction{};
    QString logMemo{};
};
using TReportBillAt = std::function<std::optional<TReportBill>(const TStringGridPlus &g, int row)>;
// The bill whose id stands in a column, always in one form.
TReportBillAt BillInColumn(int column, const QString &formClass, int permission);
// The bill whose id stands in a column, in the form of its kind (the text of another
// column); a kind not listed opens nothing.
struct TReportKindBill {
    const char *type; // the text of the kind column ("1")
    const char *formClass;
    int permission;
};
TReportBillAt BillByKind(int idColumn, int typeColumn, QList<TReportKindBill> kinds);

// A check box of a window (beside the mode buttons): its object name, caption and state
// when the window opens.
struct TReportCheck {
    QString name;
    QString caption;
    bool checked = false;
};

// Printing a window's result through the template dialog: the statement of the last run
// (a complete text, its values written in) is the print data of a print function.
struct TReportPrint {
    int function = 0; // the print function of the templates listed (0: no print button)
    int permission = 0;
    QString emptyWarning; // printing before any run
    QString logFunction = QStringLiteral("打印");
    QString logMemo = QStringLiteral("报表打印");
};

struct TReportDef {
    QString className;  // "TfrmRptSale01": the window is found by it
    QString caption;    // window caption
    QString title;      // title panel caption (summaries); a detail window has none
    bool detail = false; // a detail window: a window of its own, on top, opened by a summary
    int exportPermission = 0;
    QString runLogMemo = QStringLiteral("报表查询");
    QString exportLogMemo = QStringLiteral("报表数据导出");
    bool dateRange = true;
    QString toPickerName = QStringLiteral("dtpend");
    QList<TReportBox> boxes;
    QList<TReportCheck> checks; // in the strip, after the buttons and the note
    QList<TReportCheckList> checkLists; // in the title panel, after the filter boxes
    QList<TReportMode> modes; // at least one; the first is chosen when the window opens
    int initialMode = 0;      // the mode chosen when the window opens
    QString modeLabel;        // a label before the mode buttons
    QString modeList;         // not empty: the modes are the items of a drop-down list of this name
    // Choosing a mode changes nothing on the screen: the grid keeps the last run until the
    // next run, which takes the chosen mode.
    bool modeKeepsGrid = false;
    QList<TReportButton> buttons; // in the strip, after the mode buttons
    QString stripNote;            // a note in the strip, after the buttons
    bool modeRuns = false;        // choosing a mode runs the report at once
    TReportBillAt billAt;     // a double-click opens this bill (none when empty)
    // The worksheet of an export: the title, or (detail windows) these boxes' texts joined
    // by "-" and the date range "(from至to)".
    QStringList sheetBoxes;
    TReportPrint print;
    // The stored grid layout of the window's grid: a "更多" menu offers its settings dialog
    // (administrators) and saving its widths and column order.
    QString layoutKey;
    // Enter in a box moves the focus to the next control.
    bool enterMovesFocus = false;
    // The quick-date button's name (summaries with dates).
    QString quickDateName = QStringLiteral("spb");
    // A run disables 生成报表 and shows the hourglass until it ends (summaries).
    bool busyWhileRunning = true;
    // Enter in the end-date picker runs the report.
    bool enterInToRuns = false;

    // The log module of the window: the title (summaries) or the caption (detail windows).
    QString LogModule() const { return detail ? caption : title; }
    const TReportBox *Box(const QString &name) const;
    // A box as a mode shows it (TReportMode::boxesAs), else as the window has it.
    const TReportBox *Box(const QString &name, int mode) const;
};

// Every report window of the system that is built, by class name.
const QList<TReportDef> &ReportDefs();
const TReportDef *FindReportDef(const QString &className);

// The like pattern (with escape '\') of "contains the text as typed": a "%" or "_" of the
// text is no wildcard.
QString ReportContainsPattern(const QString &text);

// The distinct values of a column for a filter box (sorted when asked); `where`/`args`
// narrow them.
QStringList ReportBoxList(const TReportBox &box, const QString &containsField = {}, const QString &containsText = {});

// Defaults of a summary: from today minus the parameter 自动查单天数 (SysParas.AutoSearchDay,
// a whole number, else NorixError) to the end of this month.
struct TDateRangeDefault {
    QDate from;
    QDate to;
};
TDateRangeDefault ReportDefaultRange(const QDate &today);

// The worksheet name of an export (see TReportDef::sheetBoxes), from the input of the run
// whose rows the grid holds: the window keeps that run's name (TReportForm::sbexcelClick), so
// dates or texts typed since change nothing until the next run.
// A run over a date range is named by RangeSheetName (platform/SheetName.h).
QString ReportSheetName(const TReportDef &def, const TReportInput &in);

} // namespace norix
