#pragma once
// The template designer control: edits a report object's template on a live page view.
// The page shows its sections as bands (页眉, 报表头, 明细表格, 报表尾, 页脚); controls are
// added, moved, resized, aligned and deleted with the mouse (or the keyboard), their
// properties edited in a table, the detail grid's columns and the parameter list in their
// own tables. Edits stay in the designer until Post puts them into the report object.
#include "printing/report/core/ReportTemplate.h"
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QScrollArea;
class QTabWidget;
class QTableWidget;
class QToolBar;

namespace norix {

class TReportObject;
class TReportDesignCanvas;
class TDesignTable;

class TReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit TReportDesigner(QWidget *parent = nullptr);
    ~TReportDesigner() override;

    // The report object the designer edits (set once after creation).
    void SetReport(TReportObject *report);
    TReportObject *Report() const { return report; }
    // Shows the report's current content; pending edits are dropped.
    void Reload();
    // Puts the pending edits into the report object.
    void Post();
    // There are edits not yet posted.
    bool Dirty() const { return dirty; }
    // The designer's own save command fires this first; setting DefaultAction to false
    // stops the designer's own saving (post and write to the report's file).
    std::function<void(bool &DefaultAction)> OnSaveReport;

    // --- what the designer edits (the pending template) and its commands ---------------
    const report::ReportTemplate &Work() const { return work; }

    struct ControlRef {
        report::SectionKind section;
        int index; // 0-based
        bool operator==(const ControlRef &) const = default;
    };
    enum class Focus { Page, Section, Grid, Controls };
    enum class AlignMode { Left, Right, Top, Bottom, HCenter, SameWidth, SameHeight };

    Focus CurrentFocus() const { return focus; }
    const std::vector<ControlRef> &Selection() const { return selection; }
    report::ControlType ToolType() const { return *tool; }

    // Adds a control of the type at a point of a section (mm from the section's top left
    // inside the margins) and selects it.
    ControlRef AddControl(report::SectionKind section, report::ControlType type, QPointF at);
    void SelectControl(const ControlRef &ref, bool addToSelection = false);
    void SelectSection(report::SectionKind section);
    void SelectGrid();
    void SelectPage();
    void DeleteSelected();
    void MoveSelected(double dxMm, double dyMm);
    void ResizeSelected(double dwMm, double dhMm);
    void AlignSelected(AlignMode mode);
    // Moves a control into another section at the given top (mm); keeps it selected.
    ControlRef MoveToSection(const ControlRef &ref, report::SectionKind target, double top);
    void SetSectionHeight(report::SectionKind section, double heightMm);
    void SetColumnWidth(int column, double widthMm);
    void SetGridPresent(bool present);

    // The property rows of the current selection (captions as the table shows them), and
    // setting one by caption; false for an unknown caption or a value it refuses.
    QStringList PropertyCaptions() const;
    QVariant Property(const QString &caption) const;
    bool SetProperty(const QString &caption, const QVariant &value);

    // Detail grid columns and parameters.
    int AddColumn(const report::GridColumn &column);
    void DeleteColumn(int column);
    void MoveColumn(int column, int delta);
    bool SetColumn(int column, const report::GridColumn &value);
    bool AddParameter(const report::ReportParameter &parameter);
    void DeleteParameter(int index);
    bool SetParameter(int index, const report::ReportParameter &value);

    // The designer's own save command (toolbar "保存", Ctrl+S).
    void SaveCommand();
    // Preview with sample data (or the grid's query when it has one).
    void PreviewCommand();

    double Zoom() const { return zoom; }
    void SetZoom(double pixelsPerMm);
    TReportDesignCanvas *Canvas() const { return canvas; }

signals:
    void Changed();

private:
    friend class TReportDesignCanvas;
    struct PropDef;
    std::vector<PropDef> propDefs() const;
    report::ReportControl &ctl(const ControlRef &r);
    const report::ReportControl *ctlOrNull(const ControlRef &r) const;
    void markDirty();
    void refreshAll();
    void refreshProperties();
    // The values of the property rows shown, in place (the cell being typed into keeps its
    // editor); false when the rows differ from the properties of what is selected.
    bool refreshPropertyValues(const std::vector<PropDef> &defs);
    void refreshColumns();
    void refreshParameters();
    void selectionChanged();
    void onPropertyEdited(int row);
    void onColumnEdited(int row, int col);
    void onParameterEdited(int row, int col);
    void setTool(std::optional<report::ControlType> t);
    void buildToolbar();

    TReportObject *report = nullptr;
    report::ReportTemplate work;
    bool dirty = false;
    Focus focus = Focus::Page;
    report::SectionKind focusSection = report::SectionKind::PageHeader;
    std::vector<ControlRef> selection;
    std::optional<report::ControlType> tool;
    double zoom = 3.2;
    bool filling = false; // tables being filled: their change signals are ignored

    QToolBar *toolbar = nullptr;
    QActionGroup *toolGroup = nullptr;
    QAction *gridAction = nullptr;
    QScrollArea *scroll = nullptr;
    TReportDesignCanvas *canvas = nullptr;
    QTabWidget *side = nullptr;
    QLabel *propTitle = nullptr;
    TDesignTable *props = nullptr;
    TDesignTable *columnsTable = nullptr;
    TDesignTable *paramsTable = nullptr;
};

// The page view of the designer.
class TReportDesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TReportDesignCanvas(TReportDesigner *designer);

    enum class Band { PageHeader, ReportHeader, Grid, ReportFooter, PageFooter };
    struct BandGeom {
        Band band;
        double labelTop; // mm from the canvas top
        double top;      // the band's body
        double height;
    };
    std::vector<BandGeom> Bands() const;
    // Canvas pixels of a point in mm (page coordinates: x from the paper's left edge).
    QPointF ToPixels(QPointF mm) const;
    QPointF ToMm(QPointF px) const;
    // The rectangle (pixels) of a control.
    QRectF ControlRect(const TReportDesigner::ControlRef &ref) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class Drag { None, Move, Resize, BandHeight, ColumnWidth, Rubber };
    struct Hit {
        std::optional<TReportDesigner::ControlRef> control;
        int handle = -1; // 0..7 around the selected control
        std::optional<Band> band;
        bool bandEdge = false;
        int columnEdge = -1;
        int column = -1;
    };
    Hit hitTest(QPointF px) const;
    std::optional<Band> bandAt(QPointF px) const;
    double bandTop(Band b) const;
    QRectF handleRect(QPointF center) const;
    void paintBand(QPainter &p, const BandGeom &g) const;
    void paintControl(QPainter &p, const report::ReportControl &c, const QRectF &r) const;
    void paintGrid(QPainter &p, const BandGeom &g) const;

    TReportDesigner *d;
    Drag drag = Drag::None;
    QPointF pressPx;
    QPointF lastMm;
    int dragHandle = -1;
    std::optional<Band> dragBand;
    int dragColumn = -1;
    double dragStart = 0;
    QRectF rubber;
    bool moved = false;
};

} // namespace norix
