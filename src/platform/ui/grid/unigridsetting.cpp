/*
 * Edits the column settings of one configured grid, one table row per column. FillRow puts a
 * stored setting into the cells and ReadRows turns the cells back into values, so a change to one
 * needs its mirror in the other. ReadRows itself writes nothing: it hands back a function that
 * saves, or an empty one when a width is refused. l_flag has to be set before the rows are filled,
 * since FillRow colours the flag cells by it.
 */
#include "platform/ui/grid/unigridsetting.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"

namespace norix {

namespace {
// FillRow writes these texts, the drop-down offers them and ReadRows compares against them, so all
// three must share the same constants.
const QString kLeft = QStringLiteral("靠左");
const QString kCenter = QStringLiteral("居中");
const QString kRight = QStringLiteral("靠右");
} // namespace

// Turns a stored alignment into its text, such as 1 into 靠右. A number outside -1 to 1 gives an
// empty text, which ReadRows matches to none of the three.
QString Tfrmgridsetting::AlignText(int falign)
{
    switch (falign) {
    case -1: return kLeft;
    case 0: return kCenter;
    case 1: return kRight;
    default: return {};
    }
}

// The captions and widths are parallel lists indexed by Col, entry 0 being the row-number column.
// Width 0 hides a column but keeps its texts, so ReadRows can still take the ID from column 1.
Tfrmgridsetting::Tfrmgridsetting(QWidget *parent)
    : TGridLayoutDialog({QStringLiteral("frmgridsetting"),
                         QStringLiteral("表格设置"),
                         QSize(620, 460),
                         {QString(), QStringLiteral("ID"), QStringLiteral("名称"), QStringLiteral("宽度"),
                          QStringLiteral("只读"), QStringLiteral("对齐"), QStringLiteral("必填"),
                          QStringLiteral("数据类型"), QStringLiteral("原始名称"), QStringLiteral("COLID")},
                         {30, 0, 170, 70, 60, 80, 60, 0, 0, 0},
                         QStringLiteral("保存成功！在您下次登录系统时才能看到效果。")},
                        parent)
{
    advgrid->OnCanEditCell = [this](int col, int row, bool &can) {
        const TStringGridPlus &grid = advgrid->Grid();
        // A row without an ID cannot be edited, and ReadRows skips it by the same test.
        if (grid.Cells(colId, row).trimmed().isEmpty()) {
            can = false;
            return;
        }
        switch (col) {
        case colName:
        case colWidth:
        case colAlign: break;
        case colReadOnly:
        case colRequired: can = can && !FlagsFixed(); break;
        default: can = false; break;
        }
    };
    advgrid->OnGetEditorType = [](int col, int, TGridEditor &editor) {
        if (col == colWidth)
            editor = TGridEditor::PositiveNumeric;
        else if (col == colAlign)
            editor = TGridEditor::ComboList;
    };
    advgrid->OnGetEditorProp = [](int col, int, QStringList &items) {
        if (col == colAlign)
            items << kLeft << kCenter << kRight;
    };
    advgrid->OnGetAlignment = [](int col, int row, TGridAlign &align) {
        if (row == 0)
            return;
        if (col == colWidth)
            align = TGridAlign::Right;
        else if (col == colReadOnly || col == colAlign || col == colRequired)
            align = TGridAlign::Center;
    };
}

bool Tfrmgridsetting::FlagsFixed() const
{
    return l_flag == QLatin1String("BASE") || l_flag == QLatin1String("REPORT");
}

void Tfrmgridsetting::ShowDetails()
{
    TStringGridPlus &g = advgrid->Grid();
    g.SetColWidth(colEditor, 80);
    g.SetColWidth(colDefault, 100);
    g.SetColWidth(colColId, 50);
}

void Tfrmgridsetting::FillRow(int row, const GridSettingRow &r)
{
    TStringGridPlus &g = advgrid->Grid();
    g.SetCells(colId, row, r.itemId);
    g.SetCells(colName, row, r.caption);
    g.SetCells(colWidth, row, r.width);
    // The stored number runs against the tick: 0 means read-only and shows ticked, and ReadRows
    // turns a tick back into 0 and no tick into -1.
    g.AddCheckBox(colReadOnly, row, r.readOnly == 0);
    g.SetCells(colAlign, row, AlignText(r.align));
    g.AddCheckBox(colRequired, row, r.required != 0);
    g.SetCells(colEditor, row, r.editorType);
    g.SetCells(colDefault, row, r.defaultCaption);
    g.SetCells(colColId, row, r.colId);
    if (FlagsFixed()) {
        const QColor button = advgrid->palette().color(QPalette::Button);
        const TGridColor fixed = TGridColor::Rgb(button.red(), button.green(), button.blue());
        g.SetCellColor(colReadOnly, row, fixed);
        g.SetCellColor(colRequired, row, fixed);
    }
}

std::function<void()> Tfrmgridsetting::ReadRows()
{
    const TStringGridPlus &g = advgrid->Grid();
    QList<GridColumnSetting> values;
    for (int row = 1; row < g.RowCount(); ++row) {
        const QString id = g.Cells(colId, row).trimmed();
        if (id.isEmpty())
            continue;
        GridColumnSetting v;
        v.itemId = id.toInt();
        const QString w = g.Cells(colWidth, row).trimmed();
        bool ok = true;
        // An empty width counts as 0, with ok left true because toInt is not run. A text such as
        // 12a clears ok, while -5 parses and is caught by the range test.
        v.width = w.isEmpty() ? 0 : w.toInt(&ok);
        if (!ok || v.width < 0) {
            MessageError(QStringLiteral("第%1行的宽度【%2】不是有效的宽度，请修改后再保存。").arg(row).arg(w));
            return {};
        }
        v.caption = g.Cells(colName, row).trimmed();
        v.readOnly = g.CheckBoxState(colReadOnly, row) ? 0 : -1;
        // An alignment the list does not name keeps the stored one.
        const QString a = g.Cells(colAlign, row).trimmed();
        if (a == kLeft)
            v.align = -1;
        else if (a == kCenter)
            v.align = 0;
        else if (a == kRight)
            v.align = 1;
        v.required = g.CheckBoxState(colRequired, row) ? -1 : 0;
        values << v;
    }
    // The lambda holds its own copy of the values, so later changes in the grid do not alter what
    // it saves.
    return [values] { SaveGridColumnSettings(values); };
}

} // namespace norix
