/*
 * Lets the user edit the text, size, font, colour and style of header labels, each label being one
 * picxGridsetting row of the layout l_tn. The caller sets l_tn before showing the dialog, because
 * the show event loads the rows. Callbacks on the grid choose the editor of each column and paint
 * the colour cells. Saving first turns every row into checked values with defaults filled in, and
 * only then updates the rows by fitemid.
 */
#include "printing/unititlesetting.h"
#include "core/grid/GridColors.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace norix {

namespace {
// Holds the button disabled for the length of a scope, so it can't be clicked again during a save;
// the destructor enables it on early returns and exceptions as well.
struct EnableAgain {
    QPushButton *button;
    explicit EnableAgain(QPushButton *b) : button(b) { button->setEnabled(false); }
    ~EnableAgain() { button->setEnabled(true); }
};

// Weighs the channels by how bright they look. The weights add up to 1000, so 128000 stands for a
// grey of 128 on the 0 to 255 scale. Pure red gives 255 * 299 = 76245 and is dark; pure green
// gives 255 * 587 = 149685 and is not.
bool darkColor(TGridColor c) { return c.Red() * 299 + c.Green() * 587 + c.Blue() * 114 < 128000; }
} // namespace

QStringList Tfrmtitlesetting::FontNames()
{
    return {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("微软雅黑"),
            QStringLiteral("Arial"), QStringLiteral("Arial Black"), QStringLiteral("Tahoma"), QStringLiteral("Verdana")};
}

QStringList Tfrmtitlesetting::StyleNames()
{
    return {QStringLiteral("fsBold"), QStringLiteral("fsItalic"), QStringLiteral("fsUnderline")};
}

Tfrmtitlesetting::Tfrmtitlesetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtitlesetting"));
    setWindowTitle(QStringLiteral("单据标题文字设置"));
    setProperty("HelpKeyword", QStringLiteral("BRESK"));
    resize(680, 520);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetLayoutRules(false);
    advgrid->SetEditing(true);
    TStringGridPlus &g = advgrid->Grid();
    g.SetRowCount(2);
    const QStringList heads = {QString(), QStringLiteral("ID"), QStringLiteral("COLID"), QStringLiteral("名称"),
                               QStringLiteral("字体大小"), QStringLiteral("字体名称"), QStringLiteral("字体颜色"),
                               QStringLiteral("字体格式"), QStringLiteral("原始名称")};
    // One width for each heading, in the order of Col after the row number. ID, COLID and the
    // default text start hidden at width 0, yet loading and saving depend on their cells.
    const QList<int> widths = {30, 0, 0, 170, 70, 110, 90, 170, 0};
    g.SetHeaderRow(heads, widths);

    advgrid->OnCanEditCell = [this](int col, int row, bool &can) {
        // The range test relies on the order of Col: everything from colName to colStyle can be
        // edited, so a column added between them becomes editable too.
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
        std::optional<TGridColor> c = text.isEmpty() ? BasicColorByName(QStringLiteral("Black")) : BasicColorByName(text);
        if (!c)
            return;
        style.background = *c;
        // Keeps the colour name readable on its own colour: white text on a dark background, black
        // on a light one.
        style.fontColor = darkColor(*c) ? TGridColor::Rgb(255, 255, 255) : TGridColor::Rgb(0, 0, 0);
    };

    btndefault = new QPushButton(QStringLiteral("恢复默认名称"), this);
    btndefault->setObjectName(QStringLiteral("btndefault"));
    btnsave = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Without this, Enter pressed while editing could trigger one of the buttons, as a QDialog
    // makes its buttons auto-default.
    for (QPushButton *b : {btndefault, btnsave, btncancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btndefault);
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btncancel);
    auto *root = new QVBoxLayout(this);
    root->addWidget(advgrid, 1);
    root->addLayout(buttons);

    connect(btndefault, &QPushButton::clicked, this, &Tfrmtitlesetting::btndefaultClick);
    connect(btnsave, &QPushButton::clicked, this, [this]() { btnsaveClick(); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmtitlesetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads only when the program shows the dialog. A show sent by the window system, as after
    // minimising, must not replace edits that are not yet saved.
    if (!event->spontaneous())
        LoadTitleRows();
}

void Tfrmtitlesetting::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    ShowDefaultColumn();
}

void Tfrmtitlesetting::ShowDefaultColumn() { advgrid->Grid().SetColWidth(colDefault, 100); }

void Tfrmtitlesetting::LoadTitleRows()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select * from picxGridsetting where ftablename=? and fsethide=0"
                                             " order by findex, rowid"),
                              {l_tn});
    // The result is read to its end before the grid changes, as the row count is needed to size
    // it.
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    TStringGridPlus &g = advgrid->Grid();
    g.BeginUpdate();
    g.ClearRows(1, g.RowCount() - 1);
    // With no stored rows one blank line remains; its empty ID keeps it from being edited or
    // saved.
    g.SetRowCount(1 + std::max<int>(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i) {
        const QSqlRecord &r = rows[i];
        const int row = i + 1;
        auto text = [&](const char *name) { return VariantToText(r.value(QLatin1String(name))); };
        g.SetCells(0, row, QString::number(row));
        g.SetCells(colId, row, text("fitemid"));
        g.SetCells(colColId, row, text("FCOLID"));
        g.SetCells(colName, row, text("fshowname"));
        g.SetCells(colSize, row, text("FFONTSIZE"));
        g.SetCells(colFont, row, text("FFONTNAME"));
        g.SetCells(colColor, row, text("FFONTCOLOR"));
        g.SetCells(colStyle, row, text("FFONTSTYLE"));
        g.SetCells(colDefault, row, text("FStr1"));
    }
    g.EndUpdate();
}

void Tfrmtitlesetting::btndefaultClick()
{
    // Closes a running edit first; otherwise the text still in the editor could later land on top
    // of the restored name.
    advgrid->CommitEditor();
    TStringGridPlus &g = advgrid->Grid();
    for (int row = 1; row < g.RowCount(); ++row)
        g.SetCells(colName, row, g.Cells(colDefault, row));
}

bool Tfrmtitlesetting::btnsaveClick()
{
    EnableAgain again(btnsave);
    advgrid->CommitEditor();
    const TStringGridPlus &g = advgrid->Grid();
    struct RowValues {
        int id;
        QString name;
        QString size;
        QString font;
        QString color;
        QString style;
    };
    QList<RowValues> values;
    // Every value is checked before anything is written.
    for (int row = 1; row < g.RowCount(); ++row) {
        const QString id = g.Cells(colId, row).trimmed();
        if (id.isEmpty())
            continue;
        RowValues v;
        v.id = id.toInt();
        v.name = g.Cells(colName, row).trimmed();
        // An emptied name falls back to the default text, so clearing a cell and saving has the
        // same effect on that row as btndefaultClick. The name stays empty only when the default
        // is empty as well.
        if (v.name.isEmpty())
            v.name = g.Cells(colDefault, row).trimmed();
        const QString size = g.Cells(colSize, row).trimmed();
        bool ok = true;
        // An empty size becomes 8. "9.5" or "abc" is not an integer and stops the save with a
        // message.
        const int n = size.isEmpty() ? 8 : size.toInt(&ok);
        if (!ok) {
            MessageError(QStringLiteral("第%1行的字体大小【%2】不是整数，请修改后再保存。").arg(row).arg(size));
            return false;
        }
        // Sizes below 2 are replaced rather than refused: "1", "0" and "-3" are all stored as 8,
        // while "12" stays 12.
        v.size = QString::number(n < 2 ? 8 : n);
        v.font = g.Cells(colFont, row).trimmed();
        // Only an empty font is replaced; other text is stored as typed, whether or not FontNames
        // offers it.
        if (v.font.isEmpty())
            v.font = QStringLiteral("Tahoma");
        const QString color = g.Cells(colColor, row).trimmed();
        // Only names BasicColorByName knows may be stored. A stored name it does not know loads
        // without a painted background and has to be changed or cleared before the save goes
        // through.
        if (!color.isEmpty() && !BasicColorByName(color)) {
            MessageError(QStringLiteral("第%1行的字体颜色【%2】不是可选的颜色，请重新选择后再保存。").arg(row).arg(color));
            return false;
        }
        // Names are stored in upper case, "Black" as BLACK. The default for an empty cell matches
        // the black that OnGetCellColor paints for it.
        v.color = color.isEmpty() ? QStringLiteral("BLACK") : color.toUpper();
        v.style = g.Cells(colStyle, row).trimmed();
        values << v;
    }
    try {
        // All updates, five for each row, share this transaction. A DbError leaves the block
        // before commit and is shown to the user; other exceptions pass on to the caller.
        DbTransaction t;
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set fshowname=? where fitemid=?"), {v.name, v.id});
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set FFONTSIZE=? where fitemid=?"), {v.size, v.id});
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set FFONTNAME=? where fitemid=?"), {v.font, v.id});
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set FFONTCOLOR=? where fitemid=?"), {v.color, v.id});
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set FFONTSTYLE=? where fitemid=?"), {v.style, v.id});
        t.commit();
    } catch (const DbError &e) {
        MessageError(e.message());
        return false;
    }
    MessageInfo(QStringLiteral("设置成功。点击确定按钮退出即可看到效果。"));
    accept();
    return true;
}

} // namespace norix
