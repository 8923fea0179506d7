/*
 * Lets the user edit how one configured grid shows its columns, working on the picxGridsetting
 * rows of the layout l_tn. The caller sets l_tn and l_flag before showing the dialog, because the
 * show event runs the query and fills the grid. Callbacks on the grid then decide which cells can
 * be edited and with which editor. Saving reads the cells back, checks the widths and updates the
 * rows by the fitemid kept in the zero-width ID column.
 */
#include "printing/unigridsetting.h"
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
// These texts are the choices in the alignment list, the texts AlignText loads and the ones saving
// compares with, so the three uses must go on sharing them.
const QString kLeft = QStringLiteral("靠左");
const QString kCenter = QStringLiteral("居中");
const QString kRight = QStringLiteral("靠右");

// Keeps a button disabled while in scope and enables it on every way out, including an early
// return or an exception. The earlier state is not remembered: the button ends up enabled even if
// it was disabled before.
struct EnableAgain {
    QPushButton *button;
    explicit EnableAgain(QPushButton *b) : button(b) { button->setEnabled(false); }
    ~EnableAgain() { button->setEnabled(true); }
};
} // namespace

// Turns a stored falign into its list text. btnsaveClick does the reverse with comparisons of its
// own, so a new value has to be added in both places. Another number, such as 2, gives an empty
// text.
QString Tfrmgridsetting::AlignText(int falign)
{
    switch (falign) {
    case -1: return kLeft;
    case 0: return kCenter;
    case 1: return kRight;
    default: return {};
    }
}

Tfrmgridsetting::Tfrmgridsetting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmgridsetting"));
    setWindowTitle(QStringLiteral("表格设置"));
    setProperty("HelpKeyword", QStringLiteral("BRESK"));
    resize(620, 460);

    advgrid = new TStringGridView(this);
    advgrid->setObjectName(QStringLiteral("advgrid"));
    advgrid->SetLayoutRules(false);
    advgrid->SetEditing(true);
    TStringGridPlus &g = advgrid->Grid();
    g.SetRowCount(2);
    const QStringList heads = {QString(), QStringLiteral("ID"), QStringLiteral("名称"), QStringLiteral("宽度"),
                               QStringLiteral("只读"), QStringLiteral("对齐"), QStringLiteral("必填"),
                               QStringLiteral("数据类型"), QStringLiteral("原始名称"), QStringLiteral("COLID")};
    // The position in both lists is the Col value, with the row number at 0. Width 0 hides the ID
    // and the last three columns; ShowHiddenColumns widens those three but leaves the ID hidden.
    const QList<int> widths = {30, 0, 170, 70, 60, 80, 60, 0, 0, 0};
    g.SetHeaderRow(heads, widths);

    advgrid->OnCanEditCell = [this](int col, int row, bool &can) {
        const TStringGridPlus &grid = advgrid->Grid();
        // A row without an ID has no stored row behind it, so nothing in it can be edited and
        // btnsaveClick passes over it.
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

    btnsave = new QPushButton(QStringLiteral("保存(&Y)"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed while editing
    // could then trigger one of them.
    btnsave->setAutoDefault(false);
    btncancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnsave);
    buttons->addWidget(btncancel);
    auto *root = new QVBoxLayout(this);
    root->addWidget(advgrid, 1);
    root->addLayout(buttons);

    connect(btnsave, &QPushButton::clicked, this, [this]() { btnsaveClick(); });
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tfrmgridsetting::FlagsFixed() const
{
    return l_flag == QLatin1String("BASE") || l_flag == QLatin1String("REPORT");
}

void Tfrmgridsetting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; loading then would throw away unsaved edits.
    if (!event->spontaneous())
        LoadSettingRows();
}

void Tfrmgridsetting::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    ShowHiddenColumns();
}

void Tfrmgridsetting::ShowHiddenColumns()
{
    TStringGridPlus &g = advgrid->Grid();
    g.SetColWidth(colEditor, 80);
    g.SetColWidth(colDefault, 100);
    g.SetColWidth(colColId, 50);
}

void Tfrmgridsetting::LoadSettingRows()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select * from picxGridsetting where ftablename=? and fsethide=0"
                                             " order by findex, rowid"),
                              {l_tn});
    QList<QSqlRecord> rows;
    while (q.next())
        rows << q.record();
    TStringGridPlus &g = advgrid->Grid();
    const TGridColor fixed = TGridColor::Rgb(advgrid->palette().color(QPalette::Button).red(),
                                             advgrid->palette().color(QPalette::Button).green(),
                                             advgrid->palette().color(QPalette::Button).blue());
    g.BeginUpdate();
    g.ClearRows(1, g.RowCount() - 1);
    // Keeps at least one line under the header: no stored rows give a count of 2 with a blank
    // line, five rows give 6.
    g.SetRowCount(1 + std::max<int>(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i) {
        const QSqlRecord &r = rows[i];
        const int row = i + 1;
        auto text = [&](const char *name) { return VariantToText(r.value(QLatin1String(name))); };
        auto number = [&](const char *name, int def) {
            const QVariant v = r.value(QLatin1String(name));
            return v.isNull() ? def : v.toInt();
        };
        g.SetCells(0, row, QString::number(row));
        g.SetCells(colId, row, text("fitemid"));
        g.SetCells(colName, row, text("fshowname"));
        g.SetCells(colWidth, row, text("fwidth"));
        // The two flags are stored in opposite senses. FReadOnly ticks its box only at 0, and null
        // is read as -1, so not ticked; FNULL ticks its box at any non-zero value, and null is
        // read as 0.
        g.AddCheckBox(colReadOnly, row, number("FReadOnly", -1) == 0);
        g.SetCells(colAlign, row, AlignText(number("falign", -1)));
        g.AddCheckBox(colRequired, row, number("FNULL", 0) != 0);
        g.SetCells(colEditor, row, text("FEDITORTYPE"));
        g.SetCells(colDefault, row, text("FStr1"));
        g.SetCells(colColId, row, text("FCOLID"));
        if (FlagsFixed()) {
            g.SetCellColor(colReadOnly, row, fixed);
            g.SetCellColor(colRequired, row, fixed);
        }
    }
    g.EndUpdate();
}

bool Tfrmgridsetting::btnsaveClick()
{
    EnableAgain again(btnsave);
    // Has to come before the cells are read, so that a value still open in the editor is saved
    // too.
    advgrid->CommitEditor();
    const TStringGridPlus &g = advgrid->Grid();
    struct RowValues {
        int id;
        int width;
        QString caption;
        int readOnly;
        std::optional<int> align;
        int required;
    };
    QList<RowValues> values;
    for (int row = 1; row < g.RowCount(); ++row) {
        const QString id = g.Cells(colId, row).trimmed();
        if (id.isEmpty())
            continue;
        RowValues v;
        v.id = id.toInt();
        const QString w = g.Cells(colWidth, row).trimmed();
        bool ok = true;
        // An empty width counts as 0. "abc" fails toInt and "-5" fails the sign check; either one
        // ends the save before the database is touched. The row named in the message is the number
        // shown in column 0.
        v.width = w.isEmpty() ? 0 : w.toInt(&ok);
        if (!ok || v.width < 0) {
            MessageError(QStringLiteral("第%1行的宽度【%2】不是有效的宽度，请修改后再保存。").arg(row).arg(w));
            return false;
        }
        v.caption = g.Cells(colName, row).trimmed();
        v.readOnly = g.CheckBoxState(colReadOnly, row) ? 0 : -1;
        // A row loaded with falign 2 has an empty text here, matches none of the three and leaves
        // align unset, which skips its update below.
        const QString a = g.Cells(colAlign, row).trimmed();
        if (a == kLeft)
            v.align = -1;
        else if (a == kCenter)
            v.align = 0;
        else if (a == kRight)
            v.align = 1;
        // A flag is written back in one fixed form: an FNULL of 1 loads as ticked and is stored as
        // -1.
        v.required = g.CheckBoxState(colRequired, row) ? -1 : 0;
        values << v;
    }
    try {
        DbTransaction t;
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set fwidth=? where fitemid=?"), {v.width, v.id});
        // An emptied name is not written: the stored caption stays, while the other values of the
        // row are still saved.
        for (const RowValues &v : values)
            if (!v.caption.isEmpty())
                Data().Exec(QStringLiteral("update picxGridsetting set fshowname=? where fitemid=?"), {v.caption, v.id});
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set FReadOnly=? where fitemid=?"), {v.readOnly, v.id});
        // A stored alignment the list does not name is kept.
        for (const RowValues &v : values)
            if (v.align)
                Data().Exec(QStringLiteral("update picxGridsetting set falign=? where fitemid=?"), {*v.align, v.id});
        for (const RowValues &v : values)
            Data().Exec(QStringLiteral("update picxGridsetting set FNULL=? where fitemid=?"), {v.required, v.id});
        t.commit();
    } catch (const DbError &e) {
        MessageError(e.message());
        return false;
    }
    MessageInfo(QStringLiteral("保存成功！在您下次登录系统时才能看到效果。"));
    accept();
    return true;
}

} // namespace norix
