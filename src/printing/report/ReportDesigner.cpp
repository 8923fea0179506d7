/*
 * Lets a user edit a report template on a drawn page and in three tables beside it. The designer
 * holds a working copy in work: Reload fills it from the report and Post writes it back, so no
 * edit reaches the report before that. The canvas turns mouse and keys into changes of that copy,
 * while SetProperty, SetColumn and SetParameter take what is typed in the tables. Focus and
 * selection decide which rows propDefs offers. The filling flag must be set during a refill, or
 * the tables' signals would be taken for edits.
 */
#include "printing/report/ReportDesigner.h"
#include "printing/report/DesignTable.h"
#include "core/uniFunctionNumbers.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "printing/report/ReportLayout.h"
#include "printing/report/ReportObject.h"
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace norix {

using namespace report;

namespace {

constexpr double kSnap = 0.5;     // mm
constexpr double kLabelH = 5.0;   // band caption strip, mm
constexpr double kPadPx = 16.0;   // canvas border, pixels
constexpr double kMinBand = 2.0;  // an empty section still shows this much, mm

// Nearest half millimetre: 12.3 is 24.6 steps, rounded to 25, so 12.5; 12.2 becomes 12.0. A value
// exactly between two steps goes away from zero.
double snap(double v) { return std::round(v / kSnap) * kSnap; }

// Two decimals for display: 33.333 shows as 33.33. The stored value keeps its precision, since
// just the text is rounded.
QString numText(double v) { return FloatToText(std::round(v * 100) / 100); }

// Numbers pass through unchanged and anything else is read as text. Blank text yields nothing
// rather than 0, so the setters that use this refuse an emptied cell instead of storing zero.
std::optional<double> numberOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return TryCellNumber(t);
}

// Has no invalid input: text other than 1, true in any case, or 是 counts as false, so a flag row
// cannot refuse a value.
bool boolOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("是");
}

// The position in the list is the stored value: an alignment is shown through int(c.align) and
// read back through HAlign(i). The texts must stay in the order of the enumerators, and the same
// goes for kVAligns, kTotals and kPageTotals.
const QStringList kHAligns = {QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右")};
const QStringList kVAligns = {QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")};
const QStringList kTotals = {QStringLiteral("无"), QStringLiteral("合计"), QStringLiteral("计数")};
// Position 1 is stored in the control as the text sum, position 0 as an empty text.
const QStringList kSummaries = {QStringLiteral("首行数据"), QStringLiteral("合计")};
const QStringList kPageTotals = {QStringLiteral("不打印"), QStringLiteral("每页打印"), QStringLiteral("多页时打印")};
const QStringList kParamTypes = {QStringLiteral("文本"), QStringLiteral("数值")};
const QStringList kFontFamilies = {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋"),
                                   QStringLiteral("微软雅黑")};

// Sizes are in millimetres. The names are plain char literals, so they are read through
// QString::fromUtf8.
struct Paper {
    const char *name;
    double w, h;
};
const Paper kPapers[] = {
    {"A4 纵向 (210×297)", 210, 297},     {"A4 横向 (297×210)", 297, 210}, {"A5 横向 (210×148)", 210, 148},
    {"二等分 (241×140)", 241, 140},      {"三等分 (241×93)", 241, 93},   {"整张 (241×280)", 241, 280},
};
// Shown for a size that matches no entry above; choosing it leaves the size as it is.
const QString kCustomPaper = QStringLiteral("自定义");

QStringList paperNames()
{
    QStringList out;
    for (const Paper &p : kPapers)
        out << QString::fromUtf8(p.name);
    out << kCustomPaper;
    return out;
}

// The default also catches Band::Grid, which belongs to no section; the callers rule the grid out
// before they ask.
SectionKind sectionOfBand(TReportDesignCanvas::Band b)
{
    switch (b) {
    case TReportDesignCanvas::Band::PageHeader: return SectionKind::PageHeader;
    case TReportDesignCanvas::Band::ReportHeader: return SectionKind::ReportHeader;
    case TReportDesignCanvas::Band::ReportFooter: return SectionKind::ReportFooter;
    default: return SectionKind::PageFooter;
    }
}

TReportDesignCanvas::Band bandOfSection(SectionKind k)
{
    switch (k) {
    case SectionKind::PageHeader: return TReportDesignCanvas::Band::PageHeader;
    case SectionKind::ReportHeader: return TReportDesignCanvas::Band::ReportHeader;
    case SectionKind::ReportFooter: return TReportDesignCanvas::Band::ReportFooter;
    default: return TReportDesignCanvas::Band::PageFooter;
    }
}

// Fixes the order in which a rubber band collects controls, and so which of them comes first in
// the selection.
const SectionKind kSections[] = {SectionKind::PageHeader, SectionKind::ReportHeader, SectionKind::ReportFooter,
                                 SectionKind::PageFooter};

} // namespace

// ----------------------------------------------------------------------------------------
// Properties

struct TReportDesigner::PropDef {
    enum Kind { Text, Number, Bool, Choice, EditableChoice, ReadOnly, Image };
    QString caption;
    Kind kind = Text;
    QStringList choices;
    // Both closures hold pointers or references into the designer's work template. A PropDef is
    // therefore good only until controls are added or removed, and the list is rebuilt for each
    // use instead of being kept.
    std::function<QVariant()> get;
    // False means refused, with the field left as it was. A null set marks a row that cannot be
    // edited.
    std::function<bool(const QVariant &)> set;
};

// ----------------------------------------------------------------------------------------
// Designer

TReportDesigner::TReportDesigner(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split, 1);
    scroll = new QScrollArea(split);
    scroll->setBackgroundRole(QPalette::Mid);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // setWidget hands the canvas over to the scroll area. With widgetResizable off the canvas
    // keeps the size the code gives it, so whatever changes the zoom, the paper or a section
    // height must call resize(sizeHint()).
    canvas = new TReportDesignCanvas(this);
    scroll->setWidget(canvas);
    scroll->setWidgetResizable(false);
    split->addWidget(scroll);

    side = new QTabWidget(split);
    auto *propPage = new QWidget(side);
    auto *pl = new QVBoxLayout(propPage);
    pl->setContentsMargins(2, 2, 2, 2);
    propTitle = new QLabel(propPage);
    pl->addWidget(propTitle);
    props = new TDesignTable(0, 2, propPage);
    props->SetValueColumn(1);
    props->setObjectName(QStringLiteral("props"));
    props->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
    props->verticalHeader()->hide();
    props->horizontalHeader()->setStretchLastSection(true);
    props->setColumnWidth(0, 90);
    props->verticalHeader()->setDefaultSectionSize(22);
    pl->addWidget(props);
    side->addTab(propPage, QStringLiteral("属性"));
    // Refills raise itemChanged too; filling keeps those out. Column 0 holds the captions, which
    // are not values.
    connect(props, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!filling && it->column() == 1)
            onPropertyEdited(it->row());
    });
    // The rows are built anew rather than remembered, so the caption fits the present focus and
    // selection. A check box row points to the space key; another refused row is reported as not
    // changeable.
    props->OnRefusedKey = [this](int row) {
        const std::vector<PropDef> defs = propDefs();
        if (row < int(defs.size()))
            MessageWarning(QStringLiteral("【") + defs[size_t(row)].caption +
                           (defs[size_t(row)].kind == PropDef::Bool ? QStringLiteral("】用空格键勾选或取消。")
                                                                    : QStringLiteral("】不能修改。")));
    };

    auto *colPage = new QWidget(side);
    auto *cl = new QVBoxLayout(colPage);
    cl->setContentsMargins(2, 2, 2, 2);
    columnsTable = new TDesignTable(0, 8, colPage);
    columnsTable->setHorizontalHeaderLabels({QStringLiteral("标题"), QStringLiteral("字段"), QStringLiteral("宽度"),
                                             QStringLiteral("对齐"), QStringLiteral("格式"), QStringLiteral("合计"),
                                             QStringLiteral("换行"), QStringLiteral("绝对值")});
    columnsTable->verticalHeader()->setDefaultSectionSize(22);
    columnsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    cl->addWidget(columnsTable);
    auto *cb = new QHBoxLayout;
    auto addColBtn = [&](const QString &text, std::function<void()> f) {
        auto *b = new QPushButton(text, colPage);
        connect(b, &QPushButton::clicked, this, f);
        cb->addWidget(b);
    };
    addColBtn(QStringLiteral("增加列"), [this] {
        GridColumn c;
        c.title = QStringLiteral("新列");
        const int at = AddColumn(c);
        // AddColumn has refilled the table by now, so the new row exists and can be selected.
        columnsTable->selectRow(at);
    });
    addColBtn(QStringLiteral("删除列"), [this] {
        const int r = columnsTable->currentRow();
        if (r >= 0)
            DeleteColumn(r);
    });
    addColBtn(QStringLiteral("上移"), [this] {
        const int r = columnsTable->currentRow();
        if (r > 0) {
            MoveColumn(r, -1);
            // The refill replaced the rows; selecting r - 1 keeps the moved column current, so
            // repeated clicks carry it further up.
            columnsTable->selectRow(r - 1);
        }
    });
    addColBtn(QStringLiteral("下移"), [this] {
        const int r = columnsTable->currentRow();
        if (r >= 0 && r + 1 < int(work.grid.columns.size())) {
            MoveColumn(r, 1);
            columnsTable->selectRow(r + 1);
        }
    });
    cl->addLayout(cb);
    side->addTab(colPage, QStringLiteral("表格列"));
    connect(columnsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!filling)
            onColumnEdited(it->row(), it->column());
    });
    // The current row of this table is the column that paintGrid highlights, so a change of row
    // needs a repaint.
    connect(columnsTable, &QTableWidget::currentCellChanged, canvas, [this] { canvas->update(); });

    auto *parPage = new QWidget(side);
    auto *pal = new QVBoxLayout(parPage);
    pal->setContentsMargins(2, 2, 2, 2);
    paramsTable = new TDesignTable(0, 4, parPage);
    paramsTable->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("格式"),
                                            QStringLiteral("默认值")});
    paramsTable->verticalHeader()->setDefaultSectionSize(22);
    paramsTable->horizontalHeader()->setStretchLastSection(true);
    pal->addWidget(paramsTable);
    auto *pb = new QHBoxLayout;
    auto *addPar = new QPushButton(QStringLiteral("增加参数"), parPage);
    auto *delPar = new QPushButton(QStringLiteral("删除参数"), parPage);
    pb->addWidget(addPar);
    pb->addWidget(delPar);
    pb->addStretch();
    pal->addLayout(pb);
    connect(addPar, &QPushButton::clicked, this, [this] {
        ReportParameter p;
        // parameterIndex counts from 1 and gives 0 for an unknown name, so the loop stops at the
        // first free number: with 参数1 and 参数3 present the new one is 参数2.
        for (int i = 1;; ++i) {
            p.name = QStringLiteral("参数%1").arg(i);
            if (work.parameterIndex(p.name) == 0)
                break;
        }
        AddParameter(p);
    });
    connect(delPar, &QPushButton::clicked, this, [this] {
        const int r = paramsTable->currentRow();
        if (r >= 0)
            DeleteParameter(r);
    });
    side->addTab(parPage, QStringLiteral("参数"));
    connect(paramsTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *it) {
        if (!filling)
            onParameterEdited(it->row(), it->column());
    });

    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({900, 380});

    // Both calls need the canvas and the three tables, so they come last. The toolbar goes first,
    // so that gridAction is there when refreshAll sets its check mark.
    buildToolbar();
    refreshAll();
}

TReportDesigner::~TReportDesigner() = default;

void TReportDesigner::buildToolbar()
{
    QAction *save = toolbar->addAction(QStringLiteral("保存"), this, &TReportDesigner::SaveCommand);
    save->setShortcut(QKeySequence::Save);
    // With this context the shortcut answers only while the focus is within a widget that carries
    // the action. It is therefore added to the designer itself as well; on the toolbar alone it
    // would not work from the canvas or the tables.
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(save);
    toolbar->addAction(QStringLiteral("预览"), this, &TReportDesigner::PreviewCommand);
    toolbar->addSeparator();

    toolGroup = new QActionGroup(this);
    toolGroup->setExclusive(true);
    // This action carries no data, which is how setTool tells it from the control tools added
    // below.
    QAction *pointer = toolbar->addAction(QStringLiteral("选择"));
    pointer->setCheckable(true);
    pointer->setChecked(true);
    toolGroup->addAction(pointer);
    connect(pointer, &QAction::triggered, this, [this] { setTool(std::nullopt); });
    for (ControlType t : {ControlType::Text, ControlType::Field, ControlType::Parameter, ControlType::Picture,
                          ControlType::Line, ControlType::Box, ControlType::PageNumber, ControlType::AmountInWords}) {
        QAction *a = toolbar->addAction(ControlTypeCaption(t));
        a->setCheckable(true);
        a->setToolTip(QStringLiteral("点击页面上的区域，加入") + ControlTypeCaption(t) + QStringLiteral("控件"));
        a->setData(int(t));
        toolGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, t] { setTool(t); });
    }
    toolbar->addSeparator();
    QAction *del = toolbar->addAction(QStringLiteral("删除"), this, &TReportDesigner::DeleteSelected);
    del->setToolTip(QStringLiteral("删除选中的控件 (Delete)"));
    toolbar->addSeparator();
    const std::pair<const char *, AlignMode> aligns[] = {
        {"左对齐", AlignMode::Left}, {"右对齐", AlignMode::Right}, {"顶端对齐", AlignMode::Top},
        {"底端对齐", AlignMode::Bottom}, {"水平居中", AlignMode::HCenter}, {"同宽", AlignMode::SameWidth},
        {"同高", AlignMode::SameHeight}};
    for (const auto &[text, mode] : aligns) {
        // A structured binding cannot be captured by a lambda before C++20, so a plain copy is
        // captured instead.
        const AlignMode m = mode;
        QAction *a = toolbar->addAction(QString::fromUtf8(text), this, [this, m] { AlignSelected(m); });
        a->setToolTip(QStringLiteral("以第一个选中的控件为准"));
    }
    toolbar->addSeparator();
    gridAction = toolbar->addAction(QStringLiteral("明细表格"));
    gridAction->setCheckable(true);
    // triggered fires for a user's click but not for setChecked, so neither the reset below nor
    // refreshAll comes back here. The mark is already gone when the question is asked, hence
    // setChecked(true) after a no. A grid without columns is removed without asking.
    connect(gridAction, &QAction::triggered, this, [this](bool on) {
        if (!on && !work.grid.columns.empty() &&
            !AskYesNo(QStringLiteral("确实要删除明细表格及其全部列吗？"))) {
            gridAction->setChecked(true);
            return;
        }
        SetGridPresent(on);
    });
    toolbar->addSeparator();
    toolbar->addAction(QStringLiteral("放大"), this, [this] { SetZoom(zoom * 1.25); });
    toolbar->addAction(QStringLiteral("缩小"), this, [this] { SetZoom(zoom / 1.25); });
}

// Edits of the former report that were not posted are dropped, since Reload overwrites work
// without asking.
void TReportDesigner::SetReport(TReportObject *r)
{
    report = r;
    Reload();
}

// Without a report the designer starts from a blank template. The selection has to go with the old
// template: it holds pairs of section and index, which could point at other controls, or at none,
// in the new one.
void TReportDesigner::Reload()
{
    work = report ? report->Template() : ReportTemplate();
    dirty = false;
    selection.clear();
    focus = Focus::Page;
    setTool(std::nullopt);
    // Fit the page to the view's width when the view is laid out.
    const int vw = scroll->viewport()->width();
    // Pixels per millimetre that fit the paper between the two borders with 4 pixels to spare: a
    // viewport of 800 and a 210 mm page give (800 - 32 - 4) / 210, about 3.64. A viewport of 200
    // or less keeps the former zoom.
    if (vw > 200)
        zoom = std::clamp((vw - 2 * kPadPx - 4) / work.page.width, 2.0, 6.0);
    refreshAll();
}

// Throws ReportError when there is no report. dirty is cleared last, so it stays set if
// SetTemplate throws.
void TReportDesigner::Post()
{
    if (!report)
        throw ReportError(QStringLiteral("设计器没有报表对象"));
    report->SetTemplate(work);
    dirty = false;
}

void TReportDesigner::SaveCommand()
{
    // The handler can clear defaultAction to do the saving itself; then nothing is posted or
    // written here.
    bool defaultAction = true;
    if (OnSaveReport)
        OnSaveReport(defaultAction);
    if (!defaultAction)
        return;
    try {
        // Post has to come first: SaveToFile is called on the report, which knows nothing of the
        // edits in work until then.
        Post();
        report->SaveToFile(report->FileName());
    } catch (const ReportError &e) {
        MessageWarning(e.message());
    }
}

void TReportDesigner::PreviewCommand()
{
    // Previews a temporary report filled from work, so edits not yet saved are shown and neither
    // the edited report nor dirty changes.
    TReportObject tmp;
    tmp.SetTemplate(work);
    tmp.SetSampleData(true);
    tmp.SetOwnerWidget(this);
    try {
        tmp.PrintPreview(true);
    } catch (const ReportError &e) {
        MessageWarning(e.message() + QStringLiteral("\n以示例数据预览。"));
        // Second try without the grid's query, which is cleared in tmp alone, so the template
        // being edited keeps it. A failure here is reported and ends the preview.
        tmp.Template().grid.queryText.clear();
        try {
            tmp.PrintPreview(true);
        } catch (const ReportError &e2) {
            MessageWarning(e2.message());
        }
    }
}

// The scale is kept between 1 and 12 pixels per millimetre; at 4 a 210 mm page is 840 pixels wide.
// The canvas has to be resized as well, or the scroll area would keep the old extent.
void TReportDesigner::SetZoom(double pixelsPerMm)
{
    zoom = std::clamp(pixelsPerMm, 1.0, 12.0);
    canvas->resize(canvas->sizeHint());
    canvas->update();
}

void TReportDesigner::setTool(std::optional<ControlType> t)
{
    tool = t;
    // An action with data is a control tool and matches its own type; the one without data matches
    // when no tool is set. The group is exclusive, so checking one action unchecks the rest.
    if (toolGroup)
        for (QAction *a : toolGroup->actions())
            if (a->data().isValid() ? (t && a->data().toInt() == int(*t)) : !t)
                a->setChecked(true);
    canvas->setCursor(t ? Qt::CrossCursor : Qt::ArrowCursor);
}

// For references known to be valid: at throws std::out_of_range for a bad index, -1 included. The
// result points into the section's vector and must not be used after an insert or erase there.
ReportControl &TReportDesigner::ctl(const ControlRef &r)
{
    auto &cs = work.section(r.section).controls;
    return cs.at(size_t(r.index));
}

// The lookup for references that may be stale; it gives null instead of throwing.
const ReportControl *TReportDesigner::ctlOrNull(const ControlRef &r) const
{
    const auto &cs = work.section(r.section).controls;
    if (r.index < 0 || r.index >= int(cs.size()))
        return nullptr;
    return &cs[size_t(r.index)];
}

// Drags on the canvas set dirty directly while the mouse moves and come here once on release, so
// Changed is not emitted for each step.
void TReportDesigner::markDirty()
{
    dirty = true;
    emit Changed();
}

void TReportDesigner::refreshAll()
{
    if (gridAction)
        gridAction->setChecked(work.grid.present);
    canvas->resize(canvas->sizeHint());
    canvas->update();
    refreshProperties();
    refreshColumns();
    refreshParameters();
}

// To be called after a change of selection or focus: the canvas draws both, and the property rows
// depend on them.
void TReportDesigner::selectionChanged()
{
    canvas->update();
    refreshProperties();
}

// The position is measured in millimetres from the left margin and the top of the section's body,
// not from the paper's corner. A negative one, such as a click in the left margin, becomes 0. The
// new control is appended, so it is drawn above the others, and it becomes the whole selection.
TReportDesigner::ControlRef TReportDesigner::AddControl(SectionKind section, ControlType type, QPointF at)
{
    ReportControl c;
    c.type = type;
    c.left = snap(std::max(0.0, at.x()));
    c.top = snap(std::max(0.0, at.y()));
    switch (type) {
    case ControlType::Text: c.text = QStringLiteral("文本"); c.width = 30; c.height = 6; break;
    case ControlType::Field: c.width = 30; c.height = 6; break;
    case ControlType::Parameter: c.width = 30; c.height = 6; break;
    case ControlType::Picture: c.width = 20; c.height = 15; break;
    case ControlType::Line: c.width = 50; c.height = 0; break;
    case ControlType::Box: c.width = 40; c.height = 15; break;
    case ControlType::PageNumber: c.width = 40; c.height = 5; break;
    case ControlType::AmountInWords: c.text = QStringLiteral("大写金额："); c.width = 100; c.height = 6; break;
    }
    ReportSection &s = work.section(section);
    // A section 10 mm high that gets a text at 7 grows to 7 + 6 = 13. A line is left out; it
    // starts with height 0.
    if (type != ControlType::Line && c.top + c.height > s.height)
        s.height = c.top + c.height; // the section grows to take the new control
    s.controls.push_back(c);
    const ControlRef ref{section, int(s.controls.size()) - 1};
    selection = {ref};
    focus = Focus::Controls;
    markDirty();
    canvas->resize(canvas->sizeHint());
    selectionChanged();
    return ref;
}

// Adding works as a toggle: a control already selected is taken out, another goes to the end,
// which leaves the first one, the reference for alignment and the property rows, in place. Taking
// out the last one falls back to the page. A reference to no control is ignored.
void TReportDesigner::SelectControl(const ControlRef &ref, bool addToSelection)
{
    if (!ctlOrNull(ref))
        return;
    if (addToSelection && focus == Focus::Controls) {
        const auto it = std::find(selection.begin(), selection.end(), ref);
        if (it != selection.end())
            selection.erase(it);
        else
            selection.push_back(ref);
        if (selection.empty())
            focus = Focus::Page;
    } else {
        selection = {ref};
        focus = Focus::Controls;
    }
    selectionChanged();
}

// Clearing the selection matters beyond the drawing: MoveSelected and ResizeSelected look at the
// selection alone, not at the focus, and would go on changing the old controls.
void TReportDesigner::SelectSection(SectionKind section)
{
    selection.clear();
    focus = Focus::Section;
    focusSection = section;
    selectionChanged();
}

// Without a grid the page is selected instead. Together with SetGridPresent and Reload this keeps
// Focus::Grid from outliving the grid.
void TReportDesigner::SelectGrid()
{
    selection.clear();
    focus = work.grid.present ? Focus::Grid : Focus::Page;
    selectionChanged();
}

void TReportDesigner::SelectPage()
{
    selection.clear();
    focus = Focus::Page;
    selectionChanged();
}

void TReportDesigner::DeleteSelected()
{
    if (focus != Focus::Controls || selection.empty())
        return;
    // Remove from the back so the indexes of the others stay valid.
    std::vector<ControlRef> refs = selection;
    // Within a section the highest index comes first. With 1 and 3 selected, 3 is erased and 1
    // still fits; the other way round the control at 3 would have slipped to 2.
    std::sort(refs.begin(), refs.end(), [](const ControlRef &a, const ControlRef &b) {
        return a.section != b.section ? int(a.section) < int(b.section) : a.index > b.index;
    });
    for (const ControlRef &r : refs) {
        auto &cs = work.section(r.section).controls;
        if (r.index >= 0 && r.index < int(cs.size()))
            cs.erase(cs.begin() + r.index);
    }
    selection.clear();
    focus = Focus::Page;
    markDirty();
    selectionChanged();
}

// The sum is snapped, not just the step, so a control off the raster is pulled onto it: 10.2 moved
// by 1 gives 11.2, stored as 11.0. Positions may become negative.
void TReportDesigner::MoveSelected(double dx, double dy)
{
    if (selection.empty() || (dx == 0 && dy == 0))
        return;
    for (const ControlRef &r : selection) {
        ReportControl &c = ctl(r);
        c.left = snap(c.left + dx);
        c.top = snap(c.top + dy);
    }
    markDirty();
    selectionChanged();
}

// The top left corner stays where it is; the size is snapped like a position and stops at 0.
void TReportDesigner::ResizeSelected(double dw, double dh)
{
    if (selection.empty() || (dw == 0 && dh == 0))
        return;
    for (const ControlRef &r : selection) {
        ReportControl &c = ctl(r);
        c.width = std::max(0.0, snap(c.width + dw));
        c.height = std::max(0.0, snap(c.height + dh));
    }
    markDirty();
    selectionChanged();
}

// The first selected control is the model and keeps its place and size. Top and Bottom work on
// positions within a section, so controls of different sections end up at the same distance from
// the top of their own section, not on one line.
void TReportDesigner::AlignSelected(AlignMode mode)
{
    if (selection.size() < 2)
        return;
    const ReportControl first = ctl(selection.front());
    for (size_t i = 1; i < selection.size(); ++i) {
        ReportControl &c = ctl(selection[i]);
        switch (mode) {
        case AlignMode::Left: c.left = first.left; break;
        // The right edges meet: with the first control at 10 and 30 wide, one that is 20 wide goes
        // to 10 + 30 - 20 = 20. The results are not snapped, so they can leave the raster.
        case AlignMode::Right: c.left = first.left + first.width - c.width; break;
        case AlignMode::Top: c.top = first.top; break;
        case AlignMode::Bottom: c.top = first.top + first.height - c.height; break;
        case AlignMode::HCenter: c.left = first.left + (first.width - c.width) / 2; break;
        case AlignMode::SameWidth: c.width = first.width; break;
        case AlignMode::SameHeight: c.height = first.height; break;
        }
    }
    markDirty();
    selectionChanged();
}

// The control is copied before the erase, which invalidates references into the vector, and
// appended to the target, so it is drawn on top there. Its left is kept, as the sections share one
// margin. Afterwards ref no longer names this control; use the returned reference. The target
// section does not grow.
TReportDesigner::ControlRef TReportDesigner::MoveToSection(const ControlRef &ref, SectionKind target, double top)
{
    if (!ctlOrNull(ref))
        return ref;
    ReportControl c = ctl(ref);
    auto &from = work.section(ref.section).controls;
    from.erase(from.begin() + ref.index);
    c.top = snap(std::max(0.0, top));
    auto &to = work.section(target).controls;
    to.push_back(c);
    const ControlRef moved{target, int(to.size()) - 1};
    selection = {moved};
    focus = Focus::Controls;
    markDirty();
    canvas->resize(canvas->sizeHint());
    selectionChanged();
    return moved;
}

// Snaps first, then limits to 0 up to 1000 mm. An unchanged height returns early, so it neither
// marks the template dirty nor repaints.
void TReportDesigner::SetSectionHeight(SectionKind section, double heightMm)
{
    const double h = std::clamp(snap(heightMm), 0.0, 1000.0);
    if (work.section(section).height == h)
        return;
    work.section(section).height = h;
    markDirty();
    canvas->resize(canvas->sizeHint());
    canvas->update();
    refreshProperties();
}

// Snaps to the raster and keeps the width between 2 and 1000 mm. A width typed into the columns
// table goes through SetColumn instead and is stored as typed.
void TReportDesigner::SetColumnWidth(int column, double widthMm)
{
    if (column < 0 || column >= int(work.grid.columns.size()))
        return;
    work.grid.columns[size_t(column)].width = std::clamp(snap(widthMm), 2.0, 1000.0);
    markDirty();
    canvas->update();
    refreshColumns();
}

// Both directions start from a fresh DetailGrid, so switching the grid off loses its columns and
// settings, and switching it on again brings none of them back. The question to the user is asked
// by the toolbar action, not here.
void TReportDesigner::SetGridPresent(bool present)
{
    if (work.grid.present == present)
        return;
    if (present) {
        work.grid = DetailGrid();
        work.grid.present = true;
    } else {
        work.grid = DetailGrid();
    }
    if (focus == Focus::Grid)
        focus = Focus::Page;
    markDirty();
    refreshAll();
}

// --- columns and parameters ---------------------------------------------------------------

int TReportDesigner::AddColumn(const GridColumn &column)
{
    // Has to come before the push_back: SetGridPresent replaces the grid and would drop the new
    // column.
    if (!work.grid.present)
        SetGridPresent(true);
    work.grid.columns.push_back(column);
    markDirty();
    refreshColumns();
    canvas->update();
    return int(work.grid.columns.size()) - 1;
}

void TReportDesigner::DeleteColumn(int column)
{
    if (column < 0 || column >= int(work.grid.columns.size()))
        return;
    work.grid.columns.erase(work.grid.columns.begin() + column);
    markDirty();
    refreshColumns();
    canvas->update();
}

// Swaps two columns, which for a delta of 1 or -1 is a move by one place. A larger delta exchanges
// the two and leaves those between them where they are. A target outside the grid is ignored.
void TReportDesigner::MoveColumn(int column, int delta)
{
    const int to = column + delta;
    const int n = int(work.grid.columns.size());
    if (column < 0 || column >= n || to < 0 || to >= n)
        return;
    std::swap(work.grid.columns[size_t(column)], work.grid.columns[size_t(to)]);
    markDirty();
    refreshColumns();
    canvas->update();
}

// Leaves the columns table alone, unlike the other column commands: it is called from that table's
// own signals, and a refill would replace the very cell that is sending. Returns false for a bad
// index or a width of 0 or less.
bool TReportDesigner::SetColumn(int column, const GridColumn &value)
{
    if (column < 0 || column >= int(work.grid.columns.size()) || value.width <= 0)
        return false;
    work.grid.columns[size_t(column)] = value;
    markDirty();
    canvas->update();
    return true;
}

// The name is trimmed before it is compared and stored. An empty name or one already in use is
// refused without a message; the result tells the caller.
bool TReportDesigner::AddParameter(const ReportParameter &parameter)
{
    const QString name = parameter.name.trimmed();
    if (name.isEmpty() || work.parameterIndex(name) > 0)
        return false;
    ReportParameter p = parameter;
    p.name = name;
    work.parameters.push_back(p);
    markDirty();
    refreshParameters();
    return true;
}

// Controls that name the parameter are not touched and keep that name.
void TReportDesigner::DeleteParameter(int index)
{
    if (index < 0 || index >= int(work.parameters.size()))
        return;
    work.parameters.erase(work.parameters.begin() + index);
    markDirty();
    refreshParameters();
    canvas->update();
}

// A parameter may keep its own name: parameterIndex counts from 1, so for index 2 a result of 3 is
// the parameter itself, and another positive result is a clash. As with SetColumn, the table is
// not refilled here.
bool TReportDesigner::SetParameter(int index, const ReportParameter &value)
{
    if (index < 0 || index >= int(work.parameters.size()))
        return false;
    const QString name = value.name.trimmed();
    const int other = work.parameterIndex(name);
    if (name.isEmpty() || (other > 0 && other != index + 1))
        return false;
    work.parameters[size_t(index)] = value;
    work.parameters[size_t(index)].name = name;
    markDirty();
    canvas->update();
    return true;
}

// --- property rows ------------------------------------------------------------------------

std::vector<TReportDesigner::PropDef> TReportDesigner::propDefs() const
{
    using K = PropDef::Kind;
    // The method is const for callers that just read, but the setters it hands out write to work,
    // and the const_cast gives them that access. Building the list changes nothing itself.
    auto *self = const_cast<TReportDesigner *>(this);
    std::vector<PropDef> out;
    // Both limits are inclusive, and a refused number leaves the field alone. The field pointer
    // must aim into work, as it is used after propDefs has returned.
    auto num = [&](const QString &cap, double *field, double min, double max) {
        out.push_back({cap, K::Number, {}, [field] { return QVariant(numText(*field)); },
                       [field, min, max](const QVariant &v) {
                           const auto n = numberOf(v);
                           if (!n || *n < min || *n > max)
                               return false;
                           *field = *n;
                           return true;
                       }});
    };
    auto text = [&](const QString &cap, QString *field) {
        out.push_back({cap, K::Text, {}, [field] { return QVariant(*field); }, [field](const QVariant &v) {
                           *field = v.toString();
                           return true;
                       }});
    };
    auto flag = [&](const QString &cap, bool *field) {
        out.push_back({cap, K::Bool, {}, [field] { return QVariant(*field); }, [field](const QVariant &v) {
                           *field = boolOf(v);
                           return true;
                       }});
    };
    // Works on positions: get yields the index to show and set receives the index of the chosen
    // text. An index outside the list shows as empty text, and a text that is not in the list is
    // refused.
    auto choice = [&](const QString &cap, const QStringList &choices, std::function<int()> get, std::function<void(int)> set) {
        out.push_back({cap, K::Choice, choices, [get, choices] { return QVariant(choices.value(get())); },
                       [set, choices](const QVariant &v) {
                           const int i = choices.indexOf(v.toString());
                           if (i < 0)
                               return false;
                           set(i);
                           return true;
                       }});
    };
    // An unset font shows the values it inherits. The first edit of a row stores a complete
    // FontSpec, made from those values with one attribute changed, so from then on the object no
    // longer follows the inherited font: making a 10 point default bold stores the 10 points as
    // well.
    auto fontRows = [&](std::optional<FontSpec> *f, const FontSpec &inherit, const QString &prefix) {
        // inherit is copied into the closure, because the rows are used after the font passed in
        // may be gone.
        auto cur = [f, inherit] { return f->value_or(inherit); };
        out.push_back({prefix + QStringLiteral("字体"), K::EditableChoice, kFontFamilies,
                       [cur] { return QVariant(cur().family); },
                       [f, cur](const QVariant &v) {
                           const QString fam = v.toString().trimmed();
                           if (fam.isEmpty())
                               return false;
                           FontSpec x = cur();
                           x.family = fam;
                           *f = x;
                           return true;
                       }});
        out.push_back({prefix + QStringLiteral("字号"), K::Number, {}, [cur] { return QVariant(numText(cur().size)); },
                       [f, cur](const QVariant &v) {
                           const auto n = numberOf(v);
                           if (!n || *n < 3 || *n > 200)
                               return false;
                           FontSpec x = cur();
                           x.size = *n;
                           *f = x;
                           return true;
                       }});
        out.push_back({prefix + QStringLiteral("粗体"), K::Bool, {}, [cur] { return QVariant(cur().bold); },
                       [f, cur](const QVariant &v) {
                           FontSpec x = cur();
                           x.bold = boolOf(v);
                           *f = x;
                           return true;
                       }});
    };

    switch (focus) {
    case Focus::Page: {
        ReportTemplate &t = self->work;
        text(QStringLiteral("标题"), &t.title);
        out.push_back({QStringLiteral("纸张"), K::Choice, paperNames(),
                       [&t] {
                           // The size must match exactly: 210 by 297 shows as A4 portrait, 210 by
                           // 296 as custom.
                           for (const Paper &p : kPapers)
                               if (t.page.width == p.w && t.page.height == p.h)
                                   return QVariant(QString::fromUtf8(p.name));
                           return QVariant(kCustomPaper);
                       },
                       [&t](const QVariant &v) {
                           for (const Paper &p : kPapers)
                               if (v.toString() == QString::fromUtf8(p.name)) {
                                   t.page.width = p.w;
                                   t.page.height = p.h;
                                   return true;
                               }
                           // Custom is accepted without changing anything; the width and height
                           // rows below are the place to enter a size.
                           return v.toString() == kCustomPaper;
                       }});
        num(QStringLiteral("纸宽(mm)"), &t.page.width, 20, 5000);
        num(QStringLiteral("纸高(mm)"), &t.page.height, 20, 5000);
        num(QStringLiteral("左边距"), &t.page.marginLeft, 0, 200);
        num(QStringLiteral("上边距"), &t.page.marginTop, 0, 200);
        num(QStringLiteral("右边距"), &t.page.marginRight, 0, 200);
        num(QStringLiteral("下边距"), &t.page.marginBottom, 0, 200);
        out.push_back({QStringLiteral("默认字体"), K::EditableChoice, kFontFamilies, [&t] { return QVariant(t.font.family); },
                       [&t](const QVariant &v) {
                           if (v.toString().trimmed().isEmpty())
                               return false;
                           t.font.family = v.toString().trimmed();
                           return true;
                       }});
        num(QStringLiteral("默认字号"), &t.font.size, 3, 200);
        break;
    }
    case Focus::Section: {
        ReportSection &s = self->work.section(focusSection);
        num(QStringLiteral("高度(mm)"), &s.height, 0, 1000);
        flag(QStringLiteral("打印"), &s.visible);
        break;
    }
    case Focus::Grid: {
        DetailGrid &g = self->work.grid;
        num(QStringLiteral("左偏移"), &g.left, -200, 1000);
        flag(QStringLiteral("显示标题行"), &g.showTitle);
        num(QStringLiteral("标题行高"), &g.titleHeight, 0, 200);
        num(QStringLiteral("行高"), &g.rowHeight, 1, 200);
        out.push_back({QStringLiteral("每页行数"), K::Number, {}, [&g] { return QVariant(QString::number(g.fixedRows)); },
                       [&g](const QVariant &v) {
                           const auto n = numberOf(v);
                           // Whole numbers from 0 to 1000: 12.5 differs from its floor, 12, and is
                           // refused.
                           if (!n || *n < 0 || *n > 1000 || *n != std::floor(*n))
                               return false;
                           g.fixedRows = int(*n);
                           return true;
                       }});
        flag(QStringLiteral("补足空行"), &g.fillBlankRows);
        choice(QStringLiteral("本页小计"), kPageTotals, [&g] { return int(g.pageTotal); },
               [&g](int i) { g.pageTotal = PageTotalMode(i); });
        text(QStringLiteral("小计文字"), &g.pageTotalText);
        flag(QStringLiteral("打印合计"), &g.grandTotal);
        text(QStringLiteral("合计文字"), &g.grandTotalText);
        num(QStringLiteral("线宽"), &g.lineWidth, 0, 5);
        text(QStringLiteral("标题底色"), &g.titleFill);
        fontRows(&g.font, self->work.font, QString());
        // What an unset title font inherits: the grid's font, or else the template's default, in
        // bold. paintGrid derives it the same way, and the two have to agree, or the table would
        // show something other than what the canvas draws.
        fontRows(&g.titleFont, [&] {
            FontSpec f = g.font.value_or(self->work.font);
            f.bold = true;
            return f;
        }(), QStringLiteral("标题"));
        text(QStringLiteral("数据查询"), &g.queryText);
        break;
    }
    case Focus::Controls: {
        if (selection.empty())
            break;
        // However many controls are selected, the rows show and change the first one. c refers
        // into the section's vector, so these rows must not be used after that vector changes.
        ReportControl &c = self->ctl(selection.front());
        out.push_back({QStringLiteral("类型"), K::ReadOnly, {}, [&c] { return QVariant(ControlTypeCaption(c.type)); }, nullptr});
        text(QStringLiteral("名称"), &c.name);
        num(QStringLiteral("左"), &c.left, -1000, 5000);
        num(QStringLiteral("上"), &c.top, -1000, 5000);
        num(QStringLiteral("宽"), &c.width, 0, 5000);
        num(QStringLiteral("高"), &c.height, 0, 5000);
        const bool textLike = c.type != ControlType::Line && c.type != ControlType::Box && c.type != ControlType::Picture;
        switch (c.type) {
        case ControlType::Text: text(QStringLiteral("文本"), &c.text); break;
        case ControlType::PageNumber: text(QStringLiteral("格式文本"), &c.text); break;
        case ControlType::AmountInWords: text(QStringLiteral("前缀文字"), &c.text); break;
        default: break;
        }
        if (c.type == ControlType::Field || c.type == ControlType::AmountInWords) {
            text(QStringLiteral("字段"), &c.field);
            // Stored as a text, sum or empty, rather than as an index; a stored text other than
            // sum shows as the first choice.
            choice(QStringLiteral("取值"), kSummaries, [&c] { return c.summary == QLatin1String("sum") ? 1 : 0; },
                   [&c](int i) { c.summary = i == 1 ? QStringLiteral("sum") : QString(); });
            flag(QStringLiteral("取绝对值"), &c.absolute);
        }
        if (c.type == ControlType::Parameter || c.type == ControlType::AmountInWords)
            text(QStringLiteral("参数"), &c.parameter);
        if (c.type == ControlType::Field || c.type == ControlType::Parameter)
            text(QStringLiteral("数字格式"), &c.format);
        if (textLike) {
            fontRows(&c.font, self->work.font, QString());
            // Follows the rule of fontRows: an unset font shows the template's value, and the
            // first edit stores a complete font in the control.
            out.push_back({QStringLiteral("斜体"), K::Bool, {}, [&c, this] { return QVariant(c.font.value_or(work.font).italic); },
                           [&c, this](const QVariant &v) {
                               FontSpec x = c.font.value_or(work.font);
                               x.italic = boolOf(v);
                               c.font = x;
                               return true;
                           }});
            out.push_back({QStringLiteral("下划线"), K::Bool, {},
                           [&c, this] { return QVariant(c.font.value_or(work.font).underline); },
                           [&c, this](const QVariant &v) {
                               FontSpec x = c.font.value_or(work.font);
                               x.underline = boolOf(v);
                               c.font = x;
                               return true;
                           }});
            choice(QStringLiteral("水平对齐"), kHAligns, [&c] { return int(c.align); }, [&c](int i) { c.align = HAlign(i); });
            choice(QStringLiteral("垂直对齐"), kVAligns, [&c] { return int(c.valign); }, [&c](int i) { c.valign = VAlign(i); });
            flag(QStringLiteral("自动换行"), &c.wordWrap);
            flag(QStringLiteral("自动缩小"), &c.autoShrink);
            num(QStringLiteral("边框线宽"), &c.border, 0, 5);
        }
        if (c.type == ControlType::Line || c.type == ControlType::Box)
            num(QStringLiteral("线宽"), &c.lineWidth, 0, 5);
        text(QStringLiteral("颜色"), &c.color);
        if (c.type == ControlType::Box || textLike)
            text(QStringLiteral("填充色"), &c.fill);
        if (c.type == ControlType::Picture) {
            // The row takes a file path and gives back a short text that says whether a picture is
            // loaded, so what get returns is not a value for set.
            out.push_back({QStringLiteral("图片"), K::Image, {},
                           [&c] { return QVariant(c.image.isEmpty() ? QStringLiteral("(无)") : QStringLiteral("(已载入)")); },
                           [&c](const QVariant &v) {
                               const QString path = v.toString();
                               if (path.isEmpty()) {
                                   c.image.clear();
                                   return true;
                               }
                               QFile f(path);
                               if (!f.open(QIODevice::ReadOnly))
                                   return false;
                               // The bytes are decoded just to check that they are a picture. What
                               // is stored is the file's own content, so the file is not needed
                               // again. If opening or decoding fails, the former picture stays.
                               const QByteArray bytes = f.readAll();
                               if (QImage::fromData(bytes).isNull())
                                   return false;
                               c.image = bytes;
                               return true;
                           }});
            flag(QStringLiteral("保持比例"), &c.keepAspect);
        }
        flag(QStringLiteral("打印"), &c.visible);
        break;
    }
    }
    return out;
}

QStringList TReportDesigner::PropertyCaptions() const
{
    QStringList out;
    for (const PropDef &d : propDefs())
        out << d.caption;
    return out;
}

// Searches the rows of the present focus, so a caption can mean different things: 打印 is the
// section's switch while a section has the focus and the control's while a control has it. A
// caption not among the rows gives an invalid QVariant.
QVariant TReportDesigner::Property(const QString &caption) const
{
    for (const PropDef &d : propDefs())
        if (d.caption == caption)
            return d.get();
    return {};
}

// The setter writes straight into work, so the check of the page as a whole can only follow it;
// the copy is put back when less than 5 mm of printable width or height is left. A row without a
// setter, an unknown caption and a refused value all return false and leave the template as it
// was.
bool TReportDesigner::SetProperty(const QString &caption, const QVariant &value)
{
    for (const PropDef &d : propDefs()) {
        if (d.caption != caption)
            continue;
        if (!d.set)
            return false;
        // The template may refuse the value afterwards (margins beyond the paper): undo then.
        const ReportTemplate before = work;
        if (!d.set(value))
            return false;
        if (work.page.printableWidth() < 5 || work.page.printableHeight() < 5) {
            work = before;
            return false;
        }
        // The property may have been the paper width or a section height, so the canvas is resized
        // as well as repainted.
        markDirty();
        canvas->resize(canvas->sizeHint());
        canvas->update();
        // The edit may come from a widget of the table itself: refill it once its signal
        // has returned.
        QMetaObject::invokeMethod(this, [this] { refreshProperties(); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

// Tries first to update the rows in place. A rebuild destroys the cell widgets and an open editor,
// and the focus with them, so it is left for the case that the set of rows differs.
void TReportDesigner::refreshProperties()
{
    filling = true;
    const std::vector<PropDef> defs = propDefs();
    switch (focus) {
    case Focus::Page: propTitle->setText(QStringLiteral("页面")); break;
    case Focus::Section: propTitle->setText(QStringLiteral("区域：") + SectionCaption(focusSection)); break;
    case Focus::Grid: propTitle->setText(QStringLiteral("明细表格")); break;
    case Focus::Controls:
        propTitle->setText(selection.size() > 1 ? QStringLiteral("控件（选中 %1 个，显示第一个）").arg(selection.size())
                                                : QStringLiteral("控件"));
        break;
    }
    // filling has to be reset on this path too, or later edits in the tables would be ignored.
    if (refreshPropertyValues(defs)) {
        filling = false;
        return;
    }
    // Read before the table is cleared, because the reset loses the current cell.
    const int currentRow = props->currentRow();
    props->clearContents();
    props->setRowCount(int(defs.size()));
    for (int r = 0; r < int(defs.size()); ++r) {
        const PropDef &d = defs[size_t(r)];
        auto *cap = new QTableWidgetItem(d.caption);
        cap->setFlags(Qt::ItemIsEnabled);
        // The kind is kept with the caption, so that refreshPropertyValues can tell whether the
        // cell's widget still fits the property.
        cap->setData(Qt::UserRole, int(d.kind));
        props->setItem(r, 0, cap);
        const QVariant v = d.get();
        switch (d.kind) {
        case PropDef::Bool: {
            auto *it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            it->setCheckState(v.toBool() ? Qt::Checked : Qt::Unchecked);
            props->setItem(r, 1, it);
            break;
        }
        case PropDef::Choice:
        case PropDef::EditableChoice: {
            auto *box = new QComboBox(props);
            box->addItems(d.choices);
            box->setEditable(d.kind == PropDef::EditableChoice);
            // Set before the connect, so that showing the value is not taken for a choice.
            box->setCurrentText(v.toString());
            // Copied, because d belongs to a list that is gone by the time the signal arrives.
            const QString caption = d.caption;
            connect(box, &QComboBox::currentTextChanged, this, [this, caption](const QString &text) {
                if (filling)
                    return;
                // An emptied font box is refused, for example; the refill then puts the stored
                // name back, once the signal has returned.
                if (!SetProperty(caption, text))
                    QMetaObject::invokeMethod(this, [this] { refreshProperties(); }, Qt::QueuedConnection);
            });
            // Comes after setEditable, which creates the line edit inside the box; that line edit
            // needs the table's Tab filter too.
            props->SetValueWidget(r, box);
            props->setItem(r, 1, new QTableWidgetItem);
            // The item behind the widget is enabled but not editable, so no text editor opens in
            // the same cell.
            props->item(r, 1)->setFlags(Qt::ItemIsEnabled);
            break;
        }
        case PropDef::Image: {
            auto *w = new QWidget(props);
            auto *hl = new QHBoxLayout(w);
            hl->setContentsMargins(0, 0, 0, 0);
            hl->setSpacing(2);
            auto *state = new QLabel(v.toString(), w);
            auto *load = new QPushButton(QStringLiteral("载入..."), w);
            auto *clear = new QPushButton(QStringLiteral("清除"), w);
            hl->addWidget(state, 1);
            hl->addWidget(load);
            hl->addWidget(clear);
            const QString caption = d.caption;
            connect(load, &QPushButton::clicked, this, [this, caption] {
                const QString path = ChooseOpenFile(QStringLiteral("选择图片"), QString(),
                                                    QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp)"));
                // An empty path means that no file was chosen. It must not be passed on, since the
                // setter reads an empty path as an order to remove the picture.
                if (!path.isEmpty() && !SetProperty(caption, path))
                    MessageWarning(QStringLiteral("不是图片文件：") + path);
            });
            connect(clear, &QPushButton::clicked, this, [this, caption] { SetProperty(caption, QString()); });
            props->SetValueWidget(r, w);
            props->setItem(r, 1, new QTableWidgetItem);
            props->item(r, 1)->setFlags(Qt::ItemIsEnabled);
            break;
        }
        case PropDef::ReadOnly: {
            auto *it = new QTableWidgetItem(v.toString());
            it->setFlags(Qt::ItemIsEnabled);
            props->setItem(r, 1, it);
            break;
        }
        default:
            // A new item is editable by default, which suits the Text and Number rows that end up
            // here.
            props->setItem(r, 1, new QTableWidgetItem(v.toString()));
            break;
        }
    }
    // Back to the same row number if there still is one; it may now hold another property.
    if (currentRow >= 0 && currentRow < props->rowCount())
        props->setCurrentCell(currentRow, 1);
    filling = false;
}

// Updates the values without replacing cells, so widgets, focus and an open editor survive.
// Returns false before changing anything if the number of rows, a caption or a kind differs, and
// the caller rebuilds. It must run with filling set, or its own changes would come back as edits.
bool TReportDesigner::refreshPropertyValues(const std::vector<PropDef> &defs)
{
    if (props->rowCount() != int(defs.size()))
        return false;
    for (int r = 0; r < int(defs.size()); ++r) {
        const QTableWidgetItem *cap = props->item(r, 0);
        if (!cap || cap->text() != defs[size_t(r)].caption || cap->data(Qt::UserRole).toInt() != int(defs[size_t(r)].kind))
            return false;
    }
    // The row being typed in is skipped below, or the refresh would overwrite half-typed text. -1
    // matches no row.
    const int typedRow = props->Typing() ? props->currentRow() : -1;
    for (int r = 0; r < int(defs.size()); ++r) {
        const PropDef &d = defs[size_t(r)];
        const QVariant v = d.get();
        QTableWidgetItem *it = props->item(r, 1);
        switch (d.kind) {
        case PropDef::Bool:
            if (const Qt::CheckState c = v.toBool() ? Qt::Checked : Qt::Unchecked; it->checkState() != c)
                it->setCheckState(c);
            break;
        case PropDef::Choice:
        case PropDef::EditableChoice:
            // Setting the same text again would move the cursor of an editable box while the user
            // types in it, so equal texts are left alone.
            if (auto *box = qobject_cast<QComboBox *>(props->cellWidget(r, 1)); box && box->currentText() != v.toString())
                box->setCurrentText(v.toString());
            break;
        case PropDef::Image:
            if (auto *state = props->cellWidget(r, 1)->findChild<QLabel *>())
                state->setText(v.toString());
            break;
        default:
            if (r != typedRow && it->text() != v.toString())
                it->setText(v.toString());
            break;
        }
    }
    return true;
}

// Runs inside the table's change signal. A check box row is read from its check state, the others
// from their text; whether the value is acceptable is left to SetProperty.
void TReportDesigner::onPropertyEdited(int row)
{
    const std::vector<PropDef> defs = propDefs();
    if (row < 0 || row >= int(defs.size()))
        return;
    const PropDef &d = defs[size_t(row)];
    QTableWidgetItem *it = props->item(row, 1);
    if (!it)
        return;
    const QVariant v = d.kind == PropDef::Bool ? QVariant(it->checkState() == Qt::Checked) : QVariant(it->text());
    const QString caption = d.caption;
    if (!SetProperty(caption, v)) {
        MessageWarning(QStringLiteral("【") + caption + QStringLiteral("】的值无效：") + v.toString());
        // Refilling the table from inside its own change signal: do it once the signal returns.
        QMetaObject::invokeMethod(this, [this] { refreshProperties(); }, Qt::QueuedConnection);
    }
}

// Rebuilds all rows so that row r is column r of the grid. The edit handlers and the highlight in
// paintGrid rely on that equality.
void TReportDesigner::refreshColumns()
{
    filling = true;
    const auto &cols = work.grid.columns;
    columnsTable->clearContents();
    columnsTable->setRowCount(int(cols.size()));
    for (int r = 0; r < int(cols.size()); ++r) {
        const GridColumn &c = cols[size_t(r)];
        columnsTable->setItem(r, 0, new QTableWidgetItem(c.title));
        columnsTable->setItem(r, 1, new QTableWidgetItem(c.field));
        columnsTable->setItem(r, 2, new QTableWidgetItem(numText(c.width)));
        auto *align = new QComboBox(columnsTable);
        align->addItems(kHAligns);
        align->setCurrentIndex(int(c.align));
        connect(align, &QComboBox::currentIndexChanged, this, [this, r](int i) {
            // r was fixed when the row was filled, so it is checked against the present number of
            // columns before it is used.
            if (filling || r >= int(work.grid.columns.size()))
                return;
            // A changed copy goes through SetColumn, so that its checks, the dirty mark and the
            // repaint apply to the lists as well.
            GridColumn x = work.grid.columns[size_t(r)];
            x.align = HAlign(i);
            SetColumn(r, x);
        });
        columnsTable->setCellWidget(r, 3, align);
        columnsTable->setItem(r, 4, new QTableWidgetItem(c.format));
        auto *total = new QComboBox(columnsTable);
        total->addItems(kTotals);
        total->setCurrentIndex(int(c.total));
        connect(total, &QComboBox::currentIndexChanged, this, [this, r](int i) {
            if (filling || r >= int(work.grid.columns.size()))
                return;
            GridColumn x = work.grid.columns[size_t(r)];
            x.total = TotalKind(i);
            SetColumn(r, x);
        });
        columnsTable->setCellWidget(r, 5, total);
        // Cell 6 is the line wrap flag and cell 7 the absolute value, both shown as check boxes;
        // onColumnEdited reads them back under the same numbers.
        for (int k : {6, 7}) {
            auto *it = new QTableWidgetItem;
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            it->setCheckState((k == 6 ? c.wordWrap : c.absolute) ? Qt::Checked : Qt::Unchecked);
            columnsTable->setItem(r, k, it);
        }
    }
    columnsTable->resizeColumnsToContents();
    filling = false;
}

// Starts from a copy of the stored column and replaces the one field that belongs to the edited
// cell. Cells 3 and 5 hold lists with handlers of their own, so a change there ends in the
// default.
void TReportDesigner::onColumnEdited(int row, int col)
{
    if (row < 0 || row >= int(work.grid.columns.size()))
        return;
    GridColumn c = work.grid.columns[size_t(row)];
    const QString text = columnsTable->item(row, col) ? columnsTable->item(row, col)->text() : QString();
    switch (col) {
    case 0: c.title = text; break;
    case 1: c.field = text.trimmed(); break;
    case 2: {
        // Above 0 and up to 1000 mm. Unlike a dragged width the number is not snapped: 25.3 stays
        // 25.3, where SetColumnWidth would make it 25.5.
        const auto n = TryCellNumber(text);
        if (!n || *n <= 0 || *n > 1000) {
            MessageWarning(QStringLiteral("列宽无效：") + text);
            // Deferred because this runs inside the table's own change signal; the refill brings
            // back the stored width.
            QMetaObject::invokeMethod(this, [this] { refreshColumns(); }, Qt::QueuedConnection);
            return;
        }
        c.width = *n;
        break;
    }
    case 4: c.format = text.trimmed(); break;
    case 6: c.wordWrap = columnsTable->item(row, col)->checkState() == Qt::Checked; break;
    case 7: c.absolute = columnsTable->item(row, col)->checkState() == Qt::Checked; break;
    default: return;
    }
    SetColumn(row, c);
}

// Row r is parameter r, counted from 0, while parameterIndex counts from 1.
void TReportDesigner::refreshParameters()
{
    filling = true;
    paramsTable->clearContents();
    paramsTable->setRowCount(int(work.parameters.size()));
    for (int r = 0; r < int(work.parameters.size()); ++r) {
        const ReportParameter &p = work.parameters[size_t(r)];
        paramsTable->setItem(r, 0, new QTableWidgetItem(p.name));
        auto *type = new QComboBox(paramsTable);
        type->addItems(kParamTypes);
        type->setCurrentIndex(p.type == ParamType::Number ? 1 : 0);
        connect(type, &QComboBox::currentIndexChanged, this, [this, r](int i) {
            if (filling || r >= int(work.parameters.size()))
                return;
            ReportParameter x = work.parameters[size_t(r)];
            x.type = i == 1 ? ParamType::Number : ParamType::Text;
            SetParameter(r, x);
        });
        paramsTable->setCellWidget(r, 1, type);
        paramsTable->setItem(r, 2, new QTableWidgetItem(p.format));
        paramsTable->setItem(r, 3, new QTableWidgetItem(p.value.toString()));
    }
    filling = false;
}

void TReportDesigner::onParameterEdited(int row, int col)
{
    if (row < 0 || row >= int(work.parameters.size()))
        return;
    ReportParameter p = work.parameters[size_t(row)];
    const QString text = paramsTable->item(row, col) ? paramsTable->item(row, col)->text() : QString();
    switch (col) {
    case 0: p.name = text.trimmed(); break;
    case 2: p.format = text.trimmed(); break;
    // Stored as the typed text for both parameter types.
    case 3: p.value = text; break;
    default: return;
    }
    // The row is known to be valid here, so a refusal can only come from the name, which is what
    // the message says.
    if (!SetParameter(row, p)) {
        MessageWarning(QStringLiteral("参数名称不能为空，也不能与其他参数重复：") + text);
        QMetaObject::invokeMethod(this, [this] { refreshParameters(); }, Qt::QueuedConnection);
    }
}

// ----------------------------------------------------------------------------------------
// Canvas

TReportDesignCanvas::TReportDesignCanvas(TReportDesigner *designer) : QWidget(designer), d(designer)
{
    // StrongFocus lets a click or Tab bring the keyboard here, which keyPressEvent needs. Mouse
    // tracking delivers moves without a pressed button, so the cursor can show in advance what a
    // press would do.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x9a, 0xa3, 0xad));
    setPalette(pal);
}

// The vertical layout in millimetres, shared by drawing, hit tests and size. Each band is a 5 mm
// caption strip followed by its body: a 10 mm page header has its caption at 0 and its body at 5,
// and the next caption starts at 15. It is computed on each call, so it cannot lag behind work.
std::vector<TReportDesignCanvas::BandGeom> TReportDesignCanvas::Bands() const
{
    const ReportTemplate &t = d->work;
    std::vector<BandGeom> out;
    double y = 0;
    auto add = [&](Band b, double h) {
        out.push_back({b, y, y + kLabelH, h});
        y += kLabelH + h;
    };
    // A section of height 0 still takes 2 mm here, or there would be no body to click or see. The
    // template keeps the 0.
    add(Band::PageHeader, std::max(kMinBand, t.pageHeader.height));
    add(Band::ReportHeader, std::max(kMinBand, t.reportHeader.height));
    if (t.grid.present) {
        const DetailGrid &g = t.grid;
        // Must match the rows that paintGrid draws: title, two sample rows, total. With a title of
        // 8, rows of 6 and a total that is 8 + 12 + 6 = 26.
        add(Band::Grid, (g.showTitle ? g.titleHeight : 0) + 2 * g.rowHeight + (g.grandTotal ? g.rowHeight : 0));
    }
    add(Band::ReportFooter, std::max(kMinBand, t.reportFooter.height));
    add(Band::PageFooter, std::max(kMinBand, t.pageFooter.height));
    return out;
}

// The top of the body, below the caption strip. Gives 0 for a band that is not laid out, as the
// grid when it is absent.
double TReportDesignCanvas::bandTop(Band b) const
{
    for (const BandGeom &g : Bands())
        if (g.band == b)
            return g.top;
    return 0;
}

// At zoom 4 the point (10, 5) in millimetres is drawn at (16 + 40, 16 + 20) = (56, 36). ToMm is
// the inverse; points left of or above the paper come out negative there.
QPointF TReportDesignCanvas::ToPixels(QPointF mm) const
{
    return QPointF(kPadPx + mm.x() * d->zoom, kPadPx + mm.y() * d->zoom);
}

QPointF TReportDesignCanvas::ToMm(QPointF px) const
{
    return QPointF((px.x() - kPadPx) / d->zoom, (px.y() - kPadPx) / d->zoom);
}

// A control's position counts from the left margin and the top of its section's body, so both are
// added here. The rectangle is normalised because a line's height may be negative. A reference to
// no control gives an empty rectangle.
QRectF TReportDesignCanvas::ControlRect(const TReportDesigner::ControlRef &ref) const
{
    const ReportControl *c = d->ctlOrNull(ref);
    if (!c)
        return {};
    const double top = bandTop(bandOfSection(ref.section));
    const QPointF a = ToPixels(QPointF(d->work.page.marginLeft + c->left, top + c->top));
    const QPointF b = ToPixels(QPointF(d->work.page.marginLeft + c->left + c->width, top + c->top + c->height));
    return QRectF(a, b).normalized();
}

// Reaches to the bottom of the last band, not to the paper's height: the canvas shows the sections
// one below the other, not a full page.
QSize TReportDesignCanvas::sizeHint() const
{
    const std::vector<BandGeom> bands = Bands();
    const double h = bands.empty() ? 50 : bands.back().top + bands.back().height;
    return QSize(int(2 * kPadPx + d->work.page.width * d->zoom) + 1, int(2 * kPadPx + h * d->zoom) + 1);
}

QRectF TReportDesignCanvas::handleRect(QPointF c) const { return QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7); }

namespace {
// Clockwise from the top left: 0 top left, 2 top right, 4 bottom right, 6 bottom left, with the
// odd numbers at the middles of the sides. The cursor choice and the resizing in mouseMoveEvent
// depend on these numbers.
std::array<QPointF, 8> handlePoints(const QRectF &r)
{
    return {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
            r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
}

QFont screenFont(const FontSpec &f, double zoom)
{
    QFont font(MapFontFamily(f.family));
    // Points to millimetres to pixels, so text scales with the page: 10.5 points are about 3.70
    // mm, at zoom 4 about 14.8 and so 15 pixels. Qt needs a pixel size above 0, hence the lower
    // limit.
    font.setPixelSize(std::max(1, int(std::lround(f.size * 25.4 / 72.0 * zoom))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Shows where a value comes from instead of the value: a field in square brackets, with Σ for a
// sum, a parameter in angle brackets. For an amount in words the parameter is named before the
// field if both are set. Lines, boxes and pictures yield no text.
QString designText(const ReportControl &c)
{
    switch (c.type) {
    case ControlType::Text: return c.text;
    case ControlType::Field:
        return QLatin1Char('[') + c.field + QLatin1Char(']') + (c.summary == QLatin1String("sum") ? QStringLiteral(" Σ") : QString());
    case ControlType::Parameter: return QStringLiteral("〈") + c.parameter + QStringLiteral("〉");
    case ControlType::PageNumber: return c.text.isEmpty() ? QStringLiteral("第{#page}页 共{#pages}页") : c.text;
    case ControlType::AmountInWords:
        return c.text + QStringLiteral("〔大写：") + (c.parameter.isEmpty() ? c.field : c.parameter) + QStringLiteral("〕");
    default: return {};
    }
}

// drawText takes alignment and wrapping in one int. Left and vertically centred are what remains
// when no other alignment matches.
int alignFlags(const ReportControl &c)
{
    int f = c.align == HAlign::Center ? Qt::AlignHCenter : c.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
    f |= c.valign == VAlign::Top ? Qt::AlignTop : c.valign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
    return f | (c.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}
} // namespace

// r is in pixels already, while the line widths in c are millimetres and need the zoom. save and
// restore keep the opacity, pen and font of one control from reaching the next.
void TReportDesignCanvas::paintControl(QPainter &p, const ReportControl &c, const QRectF &r) const
{
    const double z = d->zoom;
    p.save();
    // A control that is not to be printed is drawn faint rather than left out, so it can still be
    // found and selected.
    if (!c.visible)
        p.setOpacity(0.4);
    const QColor color(c.color.isEmpty() ? QStringLiteral("#000000") : c.color);
    switch (c.type) {
    case ControlType::Line:
        // At least one pixel, so a thin line stays visible at a small zoom: 0.2 mm at zoom 2 would
        // be 0.4 pixels.
        p.setPen(QPen(color, std::max(1.0, c.lineWidth * z)));
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ControlType::Box:
        if (!c.fill.isEmpty())
            p.fillRect(r, QColor(c.fill));
        p.setPen(QPen(color, std::max(1.0, c.lineWidth * z)));
        p.drawRect(r);
        break;
    case ControlType::Picture: {
        const QImage img = c.image.isEmpty() ? QImage() : QImage::fromData(c.image);
        if (!img.isNull()) {
            // With keepAspect the picture is fitted and centred: 400 by 200 in a frame of 80 by 60
            // becomes 80 by 40. Without it the picture is stretched to the frame.
            const QSizeF sz = c.keepAspect ? QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio) : r.size();
            p.drawImage(QRectF(r.center() - QPointF(sz.width() / 2, sz.height() / 2), sz), img);
        } else {
            p.fillRect(r, QColor(0xee, 0xf2, 0xf7));
            p.setPen(QColor(0x70, 0x80, 0x90));
            QFont f = font();
            f.setPixelSize(std::max(8, int(2.6 * z)));
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                       QStringLiteral("图片") + (c.name.isEmpty() ? QString() : QStringLiteral("\n") + c.name));
        }
        p.setPen(QPen(QColor(0xa0, 0xa8, 0xb0), 1, Qt::DotLine));
        p.drawRect(r);
        break;
    }
    default: {
        if (!c.fill.isEmpty())
            p.fillRect(r, QColor(c.fill));
        // A control without a border gets a dotted outline on the canvas, which shows its extent.
        if (c.border > 0) {
            p.setPen(QPen(color, std::max(1.0, c.border * z)));
            p.drawRect(r);
        } else {
            p.setPen(QPen(QColor(0xb8, 0xbe, 0xc6), 1, Qt::DotLine));
            p.drawRect(r);
        }
        const FontSpec fs = c.font.value_or(d->work.font);
        p.setFont(screenFont(fs, z));
        // Text written in the template has the control's own colour; contents that come from a
        // field or parameter are blue here, whatever colour is set.
        p.setPen(c.type == ControlType::Text || c.type == ControlType::PageNumber ? color : QColor(0x1f, 0x5f, 0xb0));
        p.drawText(r.adjusted(0.3 * z, 0, -0.3 * z, 0), alignFlags(c), designText(c));
        break;
    }
    }
    p.restore();
}

// Works inside the band laid out by Bands; y advances by the same heights that were added up
// there, so a change to the rows has to be made in both places.
void TReportDesignCanvas::paintGrid(QPainter &p, const BandGeom &bg) const
{
    const DetailGrid &g = d->work.grid;
    const double z = d->zoom;
    double x = d->work.page.marginLeft + g.left;
    double y = bg.top;
    const QFont body = screenFont(g.font.value_or(d->work.font), z);
    FontSpec tfs = g.titleFont.value_or([&] {
        FontSpec f = g.font.value_or(d->work.font);
        f.bold = true;
        return f;
    }());
    const QFont title = screenFont(tfs, z);
    const double w = g.totalWidth();
    // A row of the columns table has the same number as the column here. -1, when no row is
    // current, matches no column.
    const int selectedColumn = d->columnsTable ? d->columnsTable->currentRow() : -1;
    auto rowRect = [&](double top, double h) { return QRectF(ToPixels(QPointF(x, top)), ToPixels(QPointF(x + w, top + h))); };
    QPen line(QColor(0x30, 0x30, 0x30), std::max(1.0, g.lineWidth * z));
    auto drawRow = [&](double top, double h, int kind) { // 0 title, 1 sample, 2 total
        const QRectF rr = rowRect(top, h);
        if (kind == 0 && !g.titleFill.isEmpty())
            p.fillRect(rr, QColor(g.titleFill));
        double cx = x;
        for (int i = 0; i < int(g.columns.size()); ++i) {
            const GridColumn &c = g.columns[size_t(i)];
            const QRectF cell(ToPixels(QPointF(cx, top)), ToPixels(QPointF(cx + c.width, top + h)));
            // Translucent and painted before the cell's frame and text, so both stay readable over
            // it.
            if (i == selectedColumn)
                p.fillRect(cell, QColor(0xcf, 0xe3, 0xfa, 160));
            p.setPen(line);
            p.drawRect(cell);
            QString text;
            int flags = Qt::AlignVCenter | Qt::TextSingleLine;
            if (kind == 0) {
                text = c.title;
                flags |= Qt::AlignHCenter;
                p.setFont(title);
                p.setPen(Qt::black);
            } else {
                flags |= c.align == HAlign::Center ? Qt::AlignHCenter : c.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
                p.setFont(body);
                if (kind == 1) {
                    text = QLatin1Char('[') + c.field + QLatin1Char(']');
                    p.setPen(QColor(0x1f, 0x5f, 0xb0));
                } else {
                    // Σ marks a sum and # a count. The first column shows the caption of the total
                    // row instead, even if it has a total of its own.
                    text = c.total == TotalKind::Sum ? QStringLiteral("Σ") : c.total == TotalKind::Count ? QStringLiteral("#") : QString();
                    if (i == 0)
                        text = g.grandTotalText;
                    p.setPen(Qt::black);
                }
            }
            p.drawText(cell.adjusted(0.6 * z, 0, -0.6 * z, 0), flags, text);
            cx += c.width;
        }
    };
    if (g.showTitle) {
        drawRow(y, g.titleHeight, 0);
        y += g.titleHeight;
    }
    // Two sample rows whatever fixedRows says, as counted in Bands.
    drawRow(y, g.rowHeight, 1);
    y += g.rowHeight;
    drawRow(y, g.rowHeight, 1);
    y += g.rowHeight;
    if (g.grandTotal)
        drawRow(y, g.rowHeight, 2);
    // Without columns the rows above have no width and show nothing, so a hint takes their place.
    if (g.columns.empty()) {
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawText(QRectF(ToPixels(QPointF(x, bg.top)), ToPixels(QPointF(d->work.page.width, bg.top + bg.height))),
                   Qt::AlignCenter, QStringLiteral("明细表格还没有列：在“表格列”页增加"));
    }
    if (d->focus == TReportDesigner::Focus::Grid) {
        p.setPen(QPen(QColor(0x1e, 0x78, 0xe6), 2));
        p.setBrush(Qt::NoBrush);
        // At least 10 mm wide, so that the focus frame can be seen around a grid that has no
        // columns yet.
        p.drawRect(QRectF(ToPixels(QPointF(x, bg.top)), ToPixels(QPointF(x + std::max(w, 10.0), bg.top + bg.height))));
    }
}

void TReportDesignCanvas::paintBand(QPainter &p, const BandGeom &g) const
{
    const ReportTemplate &t = d->work;
    const double z = d->zoom;
    const QRectF label(ToPixels(QPointF(0, g.labelTop)), ToPixels(QPointF(t.page.width, g.top)));
    bool focused = false;
    QString caption;
    if (g.band == Band::Grid) {
        focused = d->focus == TReportDesigner::Focus::Grid;
        caption = QStringLiteral("明细表格");
        if (t.grid.fixedRows > 0)
            caption += QStringLiteral("  每页 %1 行").arg(t.grid.fixedRows);
    } else {
        const SectionKind k = sectionOfBand(g.band);
        focused = d->focus == TReportDesigner::Focus::Section && d->focusSection == k;
        const ReportSection &s = t.section(k);
        // The stored height, which can be less than the drawn one: an empty section says 0
        // although 2 mm are shown.
        caption = SectionCaption(k) + QStringLiteral("  高 ") + numText(s.height) + QStringLiteral(" mm");
        if (!s.visible)
            caption += QStringLiteral("（不打印）");
    }
    // Painted from back to front: caption strip, white body, margin lines, then the contents. A
    // later step covers an earlier one, so the order cannot be changed freely.
    p.fillRect(label, focused ? QColor(0x9f, 0xc3, 0xf0) : QColor(0xd5, 0xdb, 0xe3));
    p.setPen(QColor(0x30, 0x3a, 0x46));
    QFont f = font();
    f.setPixelSize(std::max(9, int(kLabelH * z * 0.55)));
    p.setFont(f);
    p.drawText(label.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);

    const QRectF body(ToPixels(QPointF(0, g.top)), ToPixels(QPointF(t.page.width, g.top + g.height)));
    p.fillRect(body, Qt::white);
    // margins
    p.setPen(QPen(QColor(0xc8, 0xd0, 0xd8), 1, Qt::DashLine));
    const double ml = ToPixels(QPointF(t.page.marginLeft, 0)).x();
    const double mr = ToPixels(QPointF(t.page.width - t.page.marginRight, 0)).x();
    p.drawLine(QPointF(ml, body.top()), QPointF(ml, body.bottom()));
    p.drawLine(QPointF(mr, body.top()), QPointF(mr, body.bottom()));
    if (g.band == Band::Grid) {
        paintGrid(p, g);
        return;
    }
    const SectionKind k = sectionOfBand(g.band);
    const ReportSection &s = t.section(k);
    p.save();
    // A control that reaches below its section is cut off at the body's edge, while paintEvent
    // still draws its selection frame in full.
    p.setClipRect(QRectF(ToPixels(QPointF(0, g.top)), ToPixels(QPointF(t.page.width, g.top + std::max(g.height, s.height)))));
    for (int i = 0; i < int(s.controls.size()); ++i)
        paintControl(p, s.controls[size_t(i)], ControlRect({k, i}));
    p.restore();
}

void TReportDesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const std::vector<BandGeom> bands = Bands();
    // the paper's shadow
    if (!bands.empty()) {
        const QRectF paper(ToPixels(QPointF(0, 0)), ToPixels(QPointF(d->work.page.width, bands.back().top + bands.back().height)));
        p.fillRect(paper.translated(3, 3), QColor(0x60, 0x68, 0x70));
    }
    for (const BandGeom &g : bands)
        paintBand(p, g);
    // selection
    for (size_t i = 0; i < d->selection.size(); ++i) {
        // Drawn after all bands and without their clipping, so the next band cannot cover a
        // handle. The first control has filled handles and the others white ones; it is the one
        // that the property table shows and that resizing acts on.
        const QRectF r = ControlRect(d->selection[i]);
        p.setPen(QPen(QColor(0x1e, 0x78, 0xe6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        for (const QPointF &h : handlePoints(r)) {
            p.fillRect(handleRect(h), i == 0 ? QColor(0x1e, 0x78, 0xe6) : Qt::white);
            p.drawRect(handleRect(h));
        }
    }
    // A press without movement leaves the rectangle null and nothing is drawn. normalized allows
    // for dragging up or to the left.
    if (drag == Drag::Rubber && !rubber.isNull()) {
        p.setPen(QPen(QColor(0x1e, 0x78, 0xe6), 1, Qt::DashLine));
        p.setBrush(QColor(0x1e, 0x78, 0xe6, 30));
        p.drawRect(rubber.normalized());
    }
}

// The caption strip counts as part of its band. Points beside the paper, above the first band or
// below the last belong to none.
std::optional<TReportDesignCanvas::Band> TReportDesignCanvas::bandAt(QPointF px) const
{
    const QPointF mm = ToMm(px);
    if (mm.x() < 0 || mm.x() > d->work.page.width)
        return std::nullopt;
    for (const BandGeom &g : Bands())
        if (mm.y() >= g.labelTop && mm.y() < g.top + g.height)
            return g.band;
    return std::nullopt;
}

// The order sets the precedence: handles of the first selected control, then the bottom edge of a
// section, then controls, and columns within the grid. Both the press and the cursor use this
// result, so the cursor announces what a press will do.
TReportDesignCanvas::Hit TReportDesignCanvas::hitTest(QPointF px) const
{
    Hit h;
    if (!d->selection.empty()) {
        // Each selected control shows handles, but only those of the first one react. They are
        // widened by a pixel on each side for the test, from 7 to 9 pixels.
        const auto pts = handlePoints(ControlRect(d->selection.front()));
        for (int i = 0; i < 8; ++i)
            if (handleRect(pts[size_t(i)]).adjusted(-1, -1, 1, 1).contains(px)) {
                h.handle = i;
                h.control = d->selection.front();
                return h;
            }
    }
    h.band = bandAt(px);
    const QPointF mm = ToMm(px);
    for (const BandGeom &g : Bands()) {
        // the bottom edge of a section band resizes it
        if (g.band != Band::Grid && std::fabs(ToPixels(QPointF(0, g.top + g.height)).y() - px.y()) <= 3 &&
            mm.x() >= 0 && mm.x() <= d->work.page.width) {
            // Just below the edge the point already lies in the caption of the next band, so the
            // band is set back to the one whose edge it is.
            h.band = g.band;
            h.bandEdge = true;
        }
    }
    if (h.band && *h.band != Band::Grid && !h.bandEdge) {
        const SectionKind k = sectionOfBand(*h.band);
        const auto &cs = d->work.section(k).controls;
        // From last to first, since later controls are drawn on top and should be hit first.
        for (int i = int(cs.size()) - 1; i >= 0; --i) {
            QRectF r = ControlRect({k, i});
            // A thin control, such as a line of height 0, gets 3 more pixels above and below; its
            // bare rectangle would be too thin to hit. The width is treated likewise.
            if (r.height() < 6)
                r.adjust(0, -3, 0, 3);
            if (r.width() < 6)
                r.adjust(-3, 0, 3, 0);
            if (r.contains(px)) {
                h.control = TReportDesigner::ControlRef{k, i};
                break;
            }
        }
    }
    if (h.band && *h.band == Band::Grid) {
        const DetailGrid &g = d->work.grid;
        double x = d->work.page.marginLeft + g.left;
        for (int i = 0; i < int(g.columns.size()); ++i) {
            const double right = x + g.columns[size_t(i)].width;
            if (mm.x() >= x && mm.x() < right)
                h.column = i;
            // The line to the right of column i resizes column i, even when the point already lies
            // a little inside column i + 1.
            if (std::fabs(ToPixels(QPointF(right, 0)).x() - px.x()) <= 3)
                h.columnEdge = i;
            x = right;
        }
    }
    return h;
}

void TReportDesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF px = e->position();
    // pressPx stays fixed for drags measured from their start: section height, column width and
    // rubber band. lastMm advances with the steps of a move or a resize.
    pressPx = px;
    lastMm = ToMm(px);
    moved = false;
    const Hit h = hitTest(px);
    const ReportTemplate &t = d->work;

    // A tool places one control and is then dropped. A click on the grid or outside the bands
    // places nothing and keeps the tool for another try.
    if (d->tool) {
        if (h.band && *h.band != Band::Grid) {
            const SectionKind k = sectionOfBand(*h.band);
            const QPointF mm = ToMm(px);
            d->AddControl(k, *d->tool, QPointF(mm.x() - t.page.marginLeft, mm.y() - bandTop(*h.band)));
            d->setTool(std::nullopt);
        }
        return;
    }
    if (h.handle >= 0) {
        drag = Drag::Resize;
        dragHandle = h.handle;
        return;
    }
    if (h.control) {
        // Ctrl and Shift both toggle the control. A plain press on one that is already selected
        // keeps the others, so that the whole group can be dragged.
        const bool ctrl = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        const bool already = std::find(d->selection.begin(), d->selection.end(), *h.control) != d->selection.end();
        if (ctrl)
            d->SelectControl(*h.control, true);
        else if (!already)
            d->SelectControl(*h.control, false);
        else if (d->selection.front() != *h.control) { // make it the first (the one the table shows)
            auto &sel = d->selection;
            sel.erase(std::find(sel.begin(), sel.end(), *h.control));
            sel.insert(sel.begin(), *h.control);
            d->selectionChanged();
        }
        // A toggle may have emptied the selection, and then there is nothing to move.
        drag = d->selection.empty() ? Drag::None : Drag::Move;
        return;
    }
    if (h.bandEdge && h.band) {
        drag = Drag::BandHeight;
        dragBand = h.band;
        // The drag starts from the stored height, not the drawn one: for an empty section that is
        // 0, though 2 mm are shown.
        dragStart = t.section(sectionOfBand(*h.band)).height;
        d->SelectSection(sectionOfBand(*h.band));
        return;
    }
    if (h.columnEdge >= 0) {
        drag = Drag::ColumnWidth;
        dragColumn = h.columnEdge;
        dragStart = t.grid.columns[size_t(h.columnEdge)].width;
        d->SelectGrid();
        return;
    }
    if (h.band && *h.band == Band::Grid) {
        d->SelectGrid();
        if (h.column >= 0 && d->columnsTable)
            d->columnsTable->selectRow(h.column);
        return;
    }
    // The press selects the section at once. If the rubber band then catches controls, they take
    // its place on release.
    if (h.band) {
        d->SelectSection(sectionOfBand(*h.band));
        drag = Drag::Rubber;
        rubber = QRectF(px, px);
        return;
    }
    d->SelectPage();
}

void TReportDesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF px = e->position();
    // With no drag in progress a move just sets the cursor. Opposite handles share one: 0 and 4
    // the falling diagonal, 2 and 6 the rising one.
    if (drag == Drag::None || !(e->buttons() & Qt::LeftButton)) {
        const Hit h = hitTest(px);
        if (d->tool)
            setCursor(Qt::CrossCursor);
        else if (h.handle == 0 || h.handle == 4)
            setCursor(Qt::SizeFDiagCursor);
        else if (h.handle == 2 || h.handle == 6)
            setCursor(Qt::SizeBDiagCursor);
        else if (h.handle == 1 || h.handle == 5 || h.bandEdge)
            setCursor(Qt::SizeVerCursor);
        else if (h.handle == 3 || h.handle == 7 || h.columnEdge >= 0)
            setCursor(Qt::SizeHorCursor);
        else if (h.control)
            setCursor(Qt::SizeAllCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    const QPointF mm = ToMm(px);
    const QPointF total = mm - ToMm(pressPx);
    switch (drag) {
    case Drag::Move: {
        // The step is snapped and lastMm advances by that step alone, so small movements add up
        // instead of being lost: 0.2 mm gives 0 and waits, 0.3 mm gives 0.5, and lastMm then runs
        // 0.2 ahead until the mouse catches up.
        const double dx = snap(mm.x() - lastMm.x());
        const double dy = snap(mm.y() - lastMm.y());
        if (dx != 0 || dy != 0) {
            for (const auto &r : d->selection) {
                ReportControl &c = d->ctl(r);
                c.left = snap(c.left + dx);
                c.top = snap(c.top + dy);
            }
            lastMm += QPointF(dx, dy);
            moved = true;
            // Set directly, without markDirty: Changed and the refresh of the tables follow once,
            // on release.
            d->dirty = true;
            update();
        }
        break;
    }
    case Drag::Resize: {
        if (d->selection.empty())
            break;
        ReportControl &c = d->ctl(d->selection.front());
        const double dx = snap(mm.x() - lastMm.x());
        const double dy = snap(mm.y() - lastMm.y());
        if (dx == 0 && dy == 0)
            break;
        const int hnd = dragHandle;
        const bool left = hnd == 0 || hnd == 6 || hnd == 7;
        const bool right = hnd == 2 || hnd == 3 || hnd == 4;
        const bool top = hnd == 0 || hnd == 1 || hnd == 2;
        const bool bottom = hnd == 4 || hnd == 5 || hnd == 6;
        const bool line = c.type == ControlType::Line; // a line's height may be negative or 0
        // The opposite edge stays put: left 10 and width 30, dragged by 2, become 12 and 28, with
        // the right edge still at 40. A corner sets two of the four flags and so changes both
        // directions.
        if (left) {
            c.left += dx;
            c.width -= dx;
        }
        if (right)
            c.width += dx;
        if (top) {
            c.top += dy;
            c.height -= dy;
        }
        if (bottom)
            c.height += dy;
        if (!line) {
            c.width = std::max(0.0, c.width);
            c.height = std::max(0.0, c.height);
        }
        lastMm += QPointF(dx, dy);
        moved = true;
        d->dirty = true;
        update();
        break;
    }
    case Drag::BandHeight:
        if (dragBand) {
            // Measured from the press, so rounding does not add up: 20 mm dragged by 3.3 gives
            // 23.3, snapped to 23.5. The height may go down to 0.
            const double h = std::max(0.0, snap(dragStart + total.y()));
            ReportSection &s = d->work.section(sectionOfBand(*dragBand));
            if (s.height != h) {
                s.height = h;
                moved = true;
                d->dirty = true;
                // The canvas has to grow with the section, or the lower bands would run out of it
                // during the drag.
                resize(sizeHint());
                update();
            }
        }
        break;
    case Drag::ColumnWidth:
        if (dragColumn >= 0 && dragColumn < int(d->work.grid.columns.size())) {
            // The same lower limit of 2 mm as in SetColumnWidth, so a column cannot be dragged
            // shut.
            const double w = std::max(2.0, snap(dragStart + total.x()));
            if (d->work.grid.columns[size_t(dragColumn)].width != w) {
                d->work.grid.columns[size_t(dragColumn)].width = w;
                moved = true;
                d->dirty = true;
                update();
            }
        }
        break;
    case Drag::Rubber:
        rubber = QRectF(pressPx, px);
        update();
        break;
    default:
        break;
    }
}

void TReportDesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // The release of any button ends the drag, which is why this comes before the test for the
    // left one.
    const Drag was = drag;
    drag = Drag::None;
    if (e->button() != Qt::LeftButton)
        return;
    if (was == Drag::Rubber) {
        const QRectF r = rubber.normalized();
        rubber = QRectF();
        // Up to 3 pixels in both directions counts as a click, and the section selected by the
        // press stays. It also stays if the rubber band catches nothing. A control need not lie
        // wholly inside to be caught.
        if (r.width() > 3 || r.height() > 3) {
            std::vector<TReportDesigner::ControlRef> picked;
            for (SectionKind k : kSections)
                for (int i = 0; i < int(d->work.section(k).controls.size()); ++i)
                    if (r.intersects(ControlRect({k, i})))
                        picked.push_back({k, i});
            if (!picked.empty()) {
                // The order comes from kSections and then from the index, wherever the drag began,
                // and decides which control is first for the property rows and for alignment.
                d->selection = picked;
                d->focus = TReportDesigner::Focus::Controls;
                d->selectionChanged();
            }
        }
        update();
        return;
    }
    // A click that moved nothing must not mark the template as changed.
    if (!moved)
        return;
    if (was == Drag::Move && d->selection.size() == 1) {
        // Dropped on another section: the control moves there.
        const auto ref = d->selection.front();
        const ReportControl &c = d->ctl(ref);
        // The control's top edge decides, not the mouse. With the page header's body at 5 and the
        // report header's at 20, a control at 17 in the first lies at 22 and moves to the second
        // at 2. Over a caption strip or the grid no section takes it, and it stays in its own with
        // the new top.
        const double topMm = bandTop(bandOfSection(ref.section)) + c.top;
        for (const BandGeom &g : Bands()) {
            if (g.band == Band::Grid || g.band == bandOfSection(ref.section))
                continue;
            if (topMm >= g.top && topMm < g.top + g.height) {
                // MoveToSection marks the change and refreshes by itself, and its erase leaves c
                // invalid, so nothing may follow here.
                d->MoveToSection(ref, sectionOfBand(g.band), topMm - g.top);
                return;
            }
        }
    }
    d->markDirty();
    resize(sizeHint());
    update();
    d->refreshProperties();
    // The columns table shows the widths and was left alone during the drag.
    if (was == Drag::ColumnWidth)
        d->refreshColumns();
}

void TReportDesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    const Hit h = hitTest(e->position());
    if (h.band && *h.band == Band::Grid && h.column >= 0 && d->side) {
        // Page 1 holds the columns and page 0 the properties, by the order of the addTab calls in
        // the constructor.
        d->side->setCurrentIndex(1);
        d->columnsTable->selectRow(h.column);
    } else if (h.control) {
        d->side->setCurrentIndex(0);
    }
}

void TReportDesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // 0.5 mm is the raster itself; a smaller step would be rounded away by the snapping in
    // MoveSelected and ResizeSelected.
    const double step = (e->modifiers() & Qt::ControlModifier) ? 0.5 : 1.0;
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Delete:
        d->DeleteSelected();
        return;
    case Qt::Key_Escape:
        // The first Escape drops a chosen tool and leaves the selection alone; the next one
        // selects the page.
        if (d->tool)
            d->setTool(std::nullopt);
        else
            d->SelectPage();
        return;
    case Qt::Key_Left:
        resize ? d->ResizeSelected(-step, 0) : d->MoveSelected(-step, 0);
        return;
    case Qt::Key_Right:
        resize ? d->ResizeSelected(step, 0) : d->MoveSelected(step, 0);
        return;
    case Qt::Key_Up:
        resize ? d->ResizeSelected(0, -step) : d->MoveSelected(0, -step);
        return;
    case Qt::Key_Down:
        resize ? d->ResizeSelected(0, step) : d->MoveSelected(0, step);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

} // namespace norix
