// The line-bill frame: the grid, its cell lists and editing, the row commands, export and
// layout, the product picker, the product bar and the barcode box.
#include "bills/LineBillFrame.h"
#include "core/uniFunction.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionPerm.h"
#include "bills/core/LineFormStore.h"
#include "masterdata/core/ProductStore.h"
#include "platform/Messages.h"
#include "masterdata/uniProductSelect.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include "platform/ui/sheet/uniFunctionGridExport.h"
#include <algorithm>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

namespace norix {

namespace {

// Exact match: "1" is on, while an empty text, "true" or "1 " with a blank counts as off.
bool on(const QString &sw) { return sw == QLatin1String("1"); }

} // namespace

// Creates the grid and hooks it to the line engine. Methods that use advgrid or lines need this to
// have run, among them OfferEarlierRemarks, the row commands and gridEnter.
void TLineBillFrame::BuildGrid(int rowCount, bool gridMenu)
{
    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    // Points at the cell model that advgrid hands out by reference, so it is not to be deleted
    // here and is good only as long as advgrid exists.
    lines = &advgrid->Grid();
    // The columns come from the layout, so this goes before anything that walks them or sets their
    // type or width.
    LoadGridLayout(*lines, kind.Layout(), rowCount);
    // The kind's number columns hold numbers whatever the layout says (an export writes them so).
    for (int c = 1; c < lines->ColCount(); ++c)
        if (const TCols *col = lines->Cols(c); col && kind.IsNumberColumn(col->ffieldname.trimmed()))
            lines->SetColType(c, TColType::Number);
    // Column 0 stays in the model at zero width. That is why loops over columns start at 1 and a
    // column number of 0 or less is turned away elsewhere.
    lines->SetColWidth(0, 0);
    advgrid->SetColumnSizing(true);
    advgrid->SetColumnMoving(true);
    advgrid->SetEditing(b_IfEdit);
    // Runs when a cell takes a new text. The discount question comes before the engine, so a
    // refused text changes nothing else on the line; the totals are redrawn only when the engine
    // reports them.
    lines->OnCellValidate = [this](int col, int row, QString &value, bool &valid) {
        if (!copyingCell && !TypedDiscountMeant(col, value)) {
            valid = false; // the cell keeps what it held
            return;
        }
        const LineRunResult r = engine.Run(*lines, col, row, value, EditContext());
        if (r.totals)
            ShowTotals(r.values);
    };
    if (gridMenu) {
        pmgrid = BuildMenu(QStringLiteral("pmgrid"), {{"N7", "增加行"}, {"N8", "删除当前行"}, {"mni1", "复制上一格"},
                                                        {"mni2", "复制上一行"}});
        advgrid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(advgrid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &p) { pmgrid->popup(advgrid->viewport()->mapToGlobal(p)); });
    }
    // The grid and, on its right, the room the recent-price panel takes while it is shown.
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("pgridrow"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    advgrid->setParent(row);
    rowLayout->addWidget(advgrid, 1);
    recentRoom = new QWidget(row);
    recentRoom->setObjectName(QStringLiteral("precentroom"));
    recentRoom->hide();
    rowLayout->addWidget(recentRoom);
    layout()->addWidget(row);
    buildRecentPrices();
    bindFrameCommands();
}

// Builds the choices for one cell. Name and model are read from the same row, so the list can
// depend on the product already on that line; remarkLists is set by OfferEarlierRemarks.
QStringList TLineBillFrame::CellList(const TCols &c, int row)
{
    LineCellAsk ask;
    ask.field = c.ffieldname;
    ask.lineName = Grid().CellByField(QStringLiteral("FNAME"), row).trimmed();
    ask.lineModel = Grid().CellByField(QStringLiteral("FXINGHAO"), row).trimmed();
    ask.remarks = remarkLists;
    return LineCellList(kind, ask);
}

// Built afresh for each engine run, so the customer is the one in the box at that moment. A frame
// without an edcs box leaves the customer at its default. The callbacks hold this frame and must
// not outlive it.
LineEditContext TLineBillFrame::EditContext()
{
    LineEditContext ctx;
    if (Box(QStringLiteral("edcs")))
        ctx.customer = BoxText(QStringLiteral("edcs")).trimmed();
    ctx.openProductPicker = [this](const QString &code) { OpenProductPicker(code); };
    ctx.showRecentPrices = [this](const QString &m, const QString &s, const QString &p) {
        // The price panel is a side help: a std::exception from it ends here, so the edit that
        // asked for it still goes through.
        try {
            ShowRecentPrices(m, s, p);
        } catch (const std::exception &) {
        }
    };
    return ctx;
}

// Gives a row count of at least 2: "12" gives 12, while "1", an empty text or "abc" gives 2.
int TLineBillFrame::DefRowCount() const
{
    bool ok = false;
    const int n = SysParas.DefRowCount.trimmed().toInt(&ok);
    return ok && n >= 2 ? n : 2;
}

void TLineBillFrame::ClearLines()
{
    TStringGridPlus &g = Grid();
    g.BeginUpdate();
    // Emptied before the count is set, because rows that remain within the new count would
    // otherwise keep their old texts.
    g.ClearRows(g.FirstDataRow(), g.DataRowCount());
    g.SetRowCount(DefRowCount());
    g.Renumber();
    g.EndUpdate();
    l5price->clear(); // the recent prices were those of a line of the bill left
}

// The gate of the commands that change lines. The edit state is tested first, so a bill not open
// for editing returns before Allowed is asked.
bool TLineBillFrame::GridCommandAllowed()
{
    if (!b_IfEdit)
        return false;
    return Allowed(LineAction::Edit);
}

void TLineBillFrame::naddrowClick()
{
    if (!GridCommandAllowed())
        return;
    Grid().AddRow();
    Grid().Renumber();
}

void TLineBillFrame::ndeleterowClick()
{
    if (!GridCommandAllowed())
        return;
    TStringGridPlus &g = Grid();
    const int row = advgrid->Row();
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return;
    // The line is always emptied but removed only when others remain, so deleting the sole data
    // row leaves one blank line to type in. The totals are refreshed in both cases.
    g.ClearRows(row, 1);
    if (g.DataRowCount() > 1) {
        g.RemoveRows(row, 1);
        g.Renumber();
    }
    RefreshTotals();
}

bool TLineBillFrame::TypedDiscountMeant(int col, const QString &typed) const
{
    const TCols *c = Grid().Cols(col);
    if (!c || c->ffieldname.trimmed().toUpper() != QLatin1String("FZHEKOU"))
        return true;
    const std::optional<double> z = TryCellNumber(typed);
    if (!z || *z <= 0 || *z >= 1)
        return true;
    return AskYesNo(QStringLiteral("折扣【") + typed.trimmed() + QStringLiteral("】即原价的") + FloatToText(*z * 10) +
                        QStringLiteral("%，确定吗？"),
                    MsgQuestion);
}

// The line a copy wrote into is computed as a typed quantity computes it: amounts from
// quantity, price and discount, and the weight. A line without a quantity is left.
void TLineBillFrame::ComputeLineFromQuantity(int row)
{
    TStringGridPlus &g = Grid();
    const int col = g.ColumnOfField(QStringLiteral("FQTY"));
    // Also covers a layout that has no quantity column.
    if (col <= 0 || g.Cells(col, row).trimmed().isEmpty())
        return;
    QString value = g.Cells(col, row);
    // The totals in the result are not used here; both copy commands call RefreshTotals
    // afterwards.
    engine.Run(g, col, row, value, EditContext());
}

// The line a copy command writes into: the one below the current line, added when the
// current line is the last; -1 when there is nothing to copy from.
int TLineBillFrame::CopyTargetRow()
{
    // Checked before a row can be added, so a refused command leaves the grid as it was.
    if (!GridCommandAllowed())
        return -1;
    TStringGridPlus &g = Grid();
    const int row = advgrid->Row();
    if (row < g.FirstDataRow() || row > g.LastDataRow())
        return -1;
    // With the current line at row 7 and 7 the last, row 8 is added and returned. Callers find the
    // source line again as target - 1.
    if (row == g.LastDataRow()) {
        g.AddRow();
        g.Renumber();
    }
    return row + 1;
}

void TLineBillFrame::mni1Click()
{
    TStringGridPlus &g = Grid();
    const int col = advgrid->Col();
    // Tested before CopyTargetRow, which may add a row: a column that cannot be copied must not
    // leave an extra line behind.
    if (col <= 0 || col >= g.ColCount())
        return;
    const int target = CopyTargetRow();
    if (target < 0)
        return;
    const int row = target - 1;
    const QString text = g.Cells(col, row);
    const TCols *c = g.Cols(col);
    // Despite the field's name, 0 is the value taken here for a column that cannot be typed in.
    // Such a cell is written directly and the line then recomputed from its quantity; the other
    // columns go through CommitEdit like typed text.
    if (c && c->FromLayout() && c->FReadOnly == 0) {
        // A column the clerk cannot type (an amount) follows its line.
        g.SetCells(col, row + 1, text);
        ComputeLineFromQuantity(row + 1);
    } else {
        // While the flag is set the validation handler skips the discount question, as the value
        // was already accepted on the line above. The rollback restores the flag on leaving the
        // block, by an exception too.
        const QScopedValueRollback<bool> copying(copyingCell, true);
        g.CommitEdit(col, row + 1, text); // the line computation of a typed text
    }
    RefreshTotals();
}

void TLineBillFrame::mni2Click()
{
    const int target = CopyTargetRow();
    if (target < 0)
        return;
    TStringGridPlus &g = Grid();
    const int row = target - 1;
    // Cells are set directly rather than committed one by one, so the engine runs once, on the
    // complete line, and not on a half-copied one.
    for (int c = 1; c < g.ColCount(); ++c)
        g.SetCells(c, row + 1, g.Cells(c, row));
    ComputeLineFromQuantity(row + 1);
    RefreshTotals();
}

void TLineBillFrame::nmoveupClick()
{
    if (!GridCommandAllowed())
        return;
    const int top = advgrid->SelectionTop();
    const int bottom = advgrid->SelectionBottom();
    if (top <= Grid().FirstDataRow() || bottom < top)
        return;
    Grid().MoveRow(top - 1, bottom);
    advgrid->SelectRows(top - 1, bottom - 1);
}

void TLineBillFrame::nmovedownClick()
{
    if (!GridCommandAllowed())
        return;
    const int top = advgrid->SelectionTop();
    const int bottom = advgrid->SelectionBottom();
    // Stops at the last line, and also when the selection reaches above the data rows, so a
    // heading row is never moved.
    if (bottom >= Grid().LastDataRow() || bottom < top || top < Grid().FirstDataRow())
        return;
    Grid().MoveRow(bottom + 1, top);
    advgrid->SelectRows(top + 1, bottom + 1);
}

void TLineBillFrame::nexcelClick()
{
    if (!Allowed(LineAction::Print))
        return;
    advgrid->setEnabled(false);
    // The destructor enables the grid again however the method is left, also when the export
    // throws; a plain call at the end would be skipped then.
    struct Enable {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enable{advgrid};
    ExportGridToExcel(Grid(), {QString(), kind.Caption()}, this);
    LogOperation(kind.Caption(), QStringLiteral("导出"), BoxText(QStringLiteral("edBillNo")));
}

void TLineBillFrame::nsavegridpropertyClick()
{
    // Saving and logging share the try, so a std::exception from either brings the warning and
    // skips the success message.
    try {
        SaveGridLayout(Grid());
        LogOperation(kind.Caption(), QStringLiteral("其它"), QStringLiteral("保存表格宽度和列顺序"));
    } catch (const std::exception &) {
        MessageWarning(QStringLiteral("表格的宽度和列顺序保存失败。"));
        return;
    }
    MessageInfo(QStringLiteral("表格的宽度和列顺序保存成功。"));
}

void TLineBillFrame::ngripropertysetClick()
{
    if (!CheckPermission(0))
        return;
    Tfrmgridsetting dlg(this);
    dlg.setWindowTitle(QStringLiteral("表格设置-") + kind.Caption());
    dlg.l_tn = kind.Layout();
    RunModal(&dlg);
}

// Reached on each text change of the box as well as on Enter and the search button, so it must
// return quietly for a code that is still incomplete.
void TLineBillFrame::BarcodeSearch(QLineEdit *box, const QString &code)
{
    if (SysParas.tiaomastart != QLatin1String("1") || code.isEmpty())
        return;
    if (!Allowed(LineAction::Edit))
        return;
    bool ok = false;
    const int shortest = SysParas.tiaomaweishu.trimmed().toInt(&ok);
    // Holds back the lookup while a code is being entered: with a setting of 13, a text of 5
    // characters is ignored. A setting that is not a number means no lower limit.
    if (ok && code.size() < shortest)
        return;
    const int id = ProductIdByBarcode(code);
    // An unknown code leaves the text in the box, so it can be typed further or corrected.
    if (id == 0)
        return;
    // The product goes in after the box has been emptied, as a posted message would.
    PostProductPicked(this, [this](const TFieldTexts &product) { AddProductLine(product); }, id);
    // Without the block, clearing would fire textChanged and enter this method again. The focus
    // then returns to the box, ready for the next code.
    QSignalBlocker block(box);
    box->clear();
    box->setFocus();
}

// Opens the product list with searchText as its search: empty from the product bar, the given code
// when the engine asks through EditContext. The picker's fields are set before RunModal, and each
// pick comes back through AddProductLine.
void TLineBillFrame::OpenProductPicker(const QString &searchText)
{
    if (QWidget *own = Box(QStringLiteral("edzbbillno")))
        own->setFocus();
    advgrid->setFocus();
    auto *picker = new TfrmProductSelect(this); // frees itself when closed
    picker->l_Select = true;
    picker->l_BILLHANDLE = this;
    picker->l_OnPicked = [this](const TFieldTexts &product) { AddProductLine(product); };
    picker->l_SQLSTR = searchText;
    picker->ptitle->setText(QStringLiteral("   产品资料列表 (操作方法:双击某个产品进行选择)"));
    RunModal(picker);
}

// The common end of the picker and the barcode box. An empty product adds no line.
void TLineBillFrame::AddProductLine(const TFieldTexts &product)
{
    if (!product.IsEmpty())
        engine.AddProductLine(*lines, product, EditContext());
}

// Needs the grid, so call it after BuildGrid. The switch is read each time an editor type is asked
// for, so a changed setting needs no rebuild.
void TLineBillFrame::OfferEarlierRemarks()
{
    remarkLists = true;
    advgrid->OnGetEditorType = [this](int col, int, TGridEditor &e) {
        const TCols *c = Grid().Cols(col);
        if (!c || e != TGridEditor::Normal || !on(SysParas.REMSALEMEMO))
            return;
        const QString f = c->ffieldname.trimmed().toUpper();
        // FDESCRIPTION has 12 letters, so mid(12) is what follows it. FDESCRIPTION and
        // FDESCRIPTION2 to FDESCRIPTION9 get the combo; the length test shuts out FDESCRIPTION23,
        // whose "23" is also found in the digit text.
        if (f == QLatin1String("FDESCRIPTION") || (f.startsWith(QLatin1String("FDESCRIPTION")) &&
                                                   QStringLiteral("23456789").contains(f.mid(12)) && f.size() == 13))
            e = TGridEditor::ComboEdit;
    };
}

void TLineBillFrame::BuildProductBar(const TProductBar &bar)
{
    ptools = new QWidget(this);
    ptools->setObjectName(QStringLiteral("ptools"));
    auto *tools = new QHBoxLayout(ptools);
    tools->setContentsMargins(8, 3, 8, 3);
    const auto toolButton = [this](const char *name, const char *text, const QString &hint) {
        auto *b = new QToolButton(ptools);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // A click on the button leaves the focus where it was, for example in the barcode box.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    spselectproduct = toolButton("spselectproduct", bar.pickText, QStringLiteral("快捷录入产品"));
    lsearch = new QLabel(QString::fromUtf8(bar.label), ptools);
    lsearch->setObjectName(QStringLiteral("lsearch"));
    lsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    edsearch = new QLineEdit(ptools);
    edsearch->setFixedWidth(bar.boxWidth);
    edsearch->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Must precede UseBarcodeBox below, which finds the box by this name.
    RegisterBox(QStringLiteral("edsearch"), edsearch, QString());
    sbsearch = toolButton("sbsearch", bar.searchText, QString::fromUtf8(bar.searchText));
    // The stretch takes the spare width: put first, it pushes the tools to the right edge; put
    // last, it keeps them on the left.
    if (bar.right)
        tools->addStretch(1);
    tools->addWidget(spselectproduct);
    tools->addSpacing(12);
    for (QWidget *w : {static_cast<QWidget *>(lsearch), static_cast<QWidget *>(edsearch), static_cast<QWidget *>(sbsearch)})
        tools->addWidget(w);
    if (!bar.right)
        tools->addStretch(1);
    layout()->addWidget(ptools);

    OnClick(spselectproduct, [this] {
        if (Allowed(LineAction::Edit))
            OpenProductPicker(QString());
    });
    UseBarcodeBox(QStringLiteral("edsearch"));
    // Enter and the button repeat the search for a text that stayed in the box, since textChanged
    // does not fire again for an unchanged text.
    const auto search = [this] { BarcodeSearch(edsearch, edsearch->text().trimmed()); };
    connect(edsearch, &QLineEdit::returnPressed, this, [search] { RunReported(search); });
    OnClick(sbsearch, search);
}

// Call after BuildProductBar, which creates these widgets. With the barcode switch off the whole
// bar is hidden, the product button included.
void TLineBillFrame::ShowProductBar()
{
    if (on(SysParas.tiaomastart)) {
        lsearch->setText(QStringLiteral("条码(F9):"));
        edsearch->setToolTip(QStringLiteral("请录入或扫入条码"));
    }
    ptools->setVisible(on(SysParas.tiaomastart));
}

// The name must belong to a registered QLineEdit, because the result of the cast goes straight
// into connect.
void TLineBillFrame::UseBarcodeBox(const QString &boxName)
{
    auto *box = qobject_cast<QLineEdit *>(Box(boxName));
    connect(box, &QLineEdit::textChanged, this,
            [this, box](const QString &t) { RunReported([this, box, t] { BarcodeSearch(box, t.trimmed()); }); });
}

// True for the grid itself and for widgets inside it, such as an open cell editor. A null object,
// or a call before the grid exists, gives false.
bool TLineBillFrame::insideGrid(QObject *o) const
{
    auto *w = qobject_cast<QWidget *>(o);
    return w && advgrid && (w == advgrid || advgrid->isAncestorOf(w));
}

// Enter in the grid: right to the next column at least 5 pixels wide; from the last column
// to the next line (a new line after the last), at position 4, or 5 when 4 is hidden.
void TLineBillFrame::gridEnter()
{
    TStringGridPlus &g = *lines;
    // A refused text keeps the cursor in its cell. Row and column are read only after the commit.
    if (!advgrid->CommitEditor())
        return;
    int row = advgrid->Row();
    const int col = advgrid->Col();
    if (row < 0 || col < 0)
        return;
    // Columns can be dragged, so the walk goes by position on screen; order.at(pos) turns a
    // position back into a column number.
    const QList<int> order = g.ColumnOrder();
    const int last = int(order.size()) - 1;
    int pos = g.ColumnPosition(col);
    if (pos < last) {
        // Steps at least once, then over narrow columns: from position 5, with 6 at width 0 and 7
        // at width 60, it lands on 7. It stops at the last position whatever its width.
        do
            ++pos;
        while (pos < last && g.ColWidth(order.at(pos)) < 5);
        advgrid->SetCurrentCell(order.at(pos), row);
        return;
    }
    if (row >= g.LastDataRow()) {
        row = g.AddRow();
        g.Renumber();
    } else {
        ++row;
    }
    // The minimum keeps the position inside a grid with few columns: with last at 2, position 2 is
    // used.
    pos = std::min(4, last);
    if (g.ColWidth(order.at(pos)) < 5 && pos + 1 <= last)
        ++pos;
    advgrid->SetCurrentCell(order.at(pos), row);
}

} // namespace norix
