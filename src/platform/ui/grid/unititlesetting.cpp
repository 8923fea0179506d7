/*
 * Edits the caption and font of each title item in a table, one row per item. FillRow shows the
 * stored texts as they are; the defaults for empty cells are applied only in ReadRows, which
 * checks the rows and returns a function that saves them, or an empty one when a font size is
 * refused. The constructor's hooks choose the editors and paint each colour cell in the colour it
 * names. Restoring the default names changes the grid alone, so it takes effect only through a
 * later save.
 */
#include "platform/ui/grid/unititlesetting.h"
#include "core/grid/GridColors.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QPushButton>

namespace norix {

namespace {
// The weights add up to 1000, so the limit is a brightness of 128 out of 255. Pure red gives 255 *
// 299 = 76245 and counts as dark; yellow gives 255 * 886 = 225930 and does not.
bool darkColor(TGridColor c) { return c.Red() * 299 + c.Green() * 587 + c.Blue() * 114 < 128000; }
} // namespace

// Choices offered by the font editor; ReadRows does not check a name against this list.
QStringList Tfrmtitlesetting::FontNames()
{
    return {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("微软雅黑"),
            QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("Tahoma"), QStringLiteral("Verdana")};
}

QStringList Tfrmtitlesetting::StyleNames()
{
    return {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline")};
}

// The captions and widths are parallel lists, one entry per grid column, so a new column needs an
// entry in both. Width 0 hides ID, COLID and the original name, whose texts the code still reads
// or keeps.
Tfrmtitlesetting::Tfrmtitlesetting(QWidget *parent)
    : TGridLayoutDialog({QStringLiteral("frmtitlesetting"),
                         QStringLiteral("单据标题文字设置"),
                         QSize(680, 520),
                         {QString(), QStringLiteral("ID"), QStringLiteral("COLID"), QStringLiteral("名称"),
                          QStringLiteral("字体大小"), QStringLiteral("字体名称"), QStringLiteral("字体颜色"),
                          QStringLiteral("字体格式"), QStringLiteral("原始名称")},
                         {30, 0, 0, 170, 70, 110, 90, 170, 0},
                         QStringLiteral("设置成功。点击确定按钮退出即可看到效果。")},
                        parent)
{
    advgrid->OnCanEditCell = [this](int col, int row, bool &can) {
        // The range test relies on the editable columns lying side by side from colName to
        // colStyle. The hook only ever withdraws permission, so a refusal already in the default
        // answer stands.
        if (advgrid->Grid().Cells(colId, row).trimmed().isEmpty() || col < colName || col > colStyle)
            can = false;
    };
    advgrid->OnGetEditorType = [](int col, int, TGridEditor &editor) {
        switch (col) {
        case colSize: editor = TGridEditor::Numeric; break;
        case colFont: editor = TGridEditor::ComboEdit; break;
        case colColor: editor = TGridEditor::ColorPicker; break;
        case colStyle: editor = TGridEditor::CheckList; break;
        default: break;
        }
    };
    advgrid->OnGetEditorProp = [](int col, int, QStringList &items) {
        if (col == colFont)
            items = FontNames();
        else if (col == colStyle)
            items = StyleNames();
    };
    advgrid->OnGetAlignment = [](int col, int row, TGridAlign &align) {
        if (row > 0 && col >= colSize && col <= colStyle)
            align = TGridAlign::Center;
    };
    // The colour cell shows its colour: a named colour, black when empty, else unchanged.
    advgrid->OnGetCellColor = [this](int col, int row, TGridCellStyle &style) {
        if (col != colColor || row == 0 || advgrid->Grid().Cells(colId, row).trimmed().isEmpty())
            return;
        const QString text = advgrid->Grid().Cells(col, row).trimmed();
        // Empty shows as black because ReadRows stores an empty colour as BLACK.
        std::optional<TGridColor> c = text.isEmpty() ? BasicColorByName(QStringLiteral("Black")) : BasicColorByName(text);
        if (!c)
            return;
        style.background = *c;
        // White text on a dark colour and black on a light one keeps the colour's name readable.
        style.fontColor = darkColor(*c) ? TGridColor::Rgb(255, 255, 255) : TGridColor::Rgb(0, 0, 0);
    };

    btndefault = AddLeftButton(QStringLiteral("恢复默认名称"), QStringLiteral("btndefault"));
    connect(btndefault, &QPushButton::clicked, this, &Tfrmtitlesetting::btndefaultClick);
}

void Tfrmtitlesetting::ShowDetails() { advgrid->Grid().SetColWidth(colDefault, 100); }

void Tfrmtitlesetting::FillRow(int row, const GridSettingRow &r)
{
    TStringGridPlus &g = advgrid->Grid();
    g.SetCells(colId, row, r.itemId);
    g.SetCells(colColId, row, r.colId);
    g.SetCells(colName, row, r.caption);
    g.SetCells(colSize, row, r.fontSize);
    g.SetCells(colFont, row, r.fontName);
    g.SetCells(colColor, row, r.fontColor);
    g.SetCells(colStyle, row, r.fontStyle);
    g.SetCells(colDefault, row, r.defaultCaption);
}

void Tfrmtitlesetting::btndefaultClick()
{
    // Ends an open edit first; otherwise its text could be committed afterwards over a restored
    // name.
    advgrid->CommitEditor();
    TStringGridPlus &g = advgrid->Grid();
    for (int row = 1; row < g.RowCount(); ++row)
        g.SetCells(colName, row, g.Cells(colDefault, row));
}

std::function<void()> Tfrmtitlesetting::ReadRows()
{
    const TStringGridPlus &g = advgrid->Grid();
    QList<GridTitleSetting> values;
    // Every value is checked before anything is written.
    for (int row = 1; row < g.RowCount(); ++row) {
        const QString id = g.Cells(colId, row).trimmed();
        if (id.isEmpty())
            continue;
        GridTitleSetting v;
        v.itemId = id.toInt();
        v.caption = g.Cells(colName, row).trimmed();
        // A cleared name falls back to the original one, the same text the restore button would
        // put there.
        if (v.caption.isEmpty())
            v.caption = g.Cells(colDefault, row).trimmed();
        const QString size = g.Cells(colSize, row).trimmed();
        bool ok = true;
        // An empty size means 8 and skips toInt, so ok stays true; 9.5 or a word clears it and
        // stops the whole save.
        const int n = size.isEmpty() ? 8 : size.toInt(&ok);
        if (!ok) {
            MessageError(QStringLiteral("第%1行的字体大小【%2】不是整数，请修改后再保存。").arg(row).arg(size));
            return {};
        }
        // Sizes below 2, zero and negative ones included, become 8 without a message: 1 is stored
        // as 8, 2 stays 2. Going through the number also tidies the text, so 012 is stored as 12.
        v.fontSize = QString::number(n < 2 ? 8 : n);
        v.fontName = g.Cells(colFont, row).trimmed();
        if (v.fontName.isEmpty())
            v.fontName = QStringLiteral("Tahoma");
        // Any colour text is stored upper-cased: one outside the sixteen names (kept from an
        // older database) does not hold up the save of the other rows.
        const QString color = g.Cells(colColor, row).trimmed();
        v.fontColor = color.isEmpty() ? QStringLiteral("BLACK") : color.toUpper();
        v.fontStyle = g.Cells(colStyle, row).trimmed();
        values << v;
    }
    // The values are copied into the lambda, so the save uses what was checked here even if the
    // grid changes before it runs.
    return [values] { SaveGridTitleSettings(values); };
}

} // namespace norix
