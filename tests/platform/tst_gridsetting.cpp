/*
 * Drives the grid-settings dialog against a test database and checks what it lists, which cells it
 * lets a user edit and what a save leaves in picxGridsetting. Each test starts from the same six
 * rows of one layout; the dialog reads them on show() or LoadRows(), the test changes grid cells,
 * and btnsaveClick() writes them back. Results are read straight from the table rather than from
 * the dialog, so a wrong write cannot hide behind a correct display. The layout name has to be set
 * on the dialog before its rows are loaded.
 */
#include "GridFixture.h"
#include "TestEnv.h"
#include "ui/Shot.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unigridsetting.h"
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QtTest>

using namespace norix;
using test::LayoutRow;

namespace {

const QString kLayout = QStringLiteral("销售查单-送货单");

// Reads one stored column of one field of the test layout, as text. The column name is joined into
// the SQL because a bound parameter can only stand for a value, so pass column names written in
// this file.
QString stored(const QString &field, const QString &column)
{
    return QueryFirstValue(QStringLiteral("select ") + column +
                               QStringLiteral(" from picxGridsetting where ftablename=? and ffieldname=?"),
                           {kLayout, field});
}

} // namespace

class TestGridSetting : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    // Declared after env, so it is also destroyed first if cleanup() has not already reset both.
    std::unique_ptr<Tfrmgridsetting> dlg;

    TStringGridPlus &g() { return dlg->advgrid->Grid(); }
    // Finds a row by the caption shown in the name column. Row 0 is the header, so the search
    // starts at 1; -1 means the caption is not listed. Look the row up before changing its
    // caption, since the search sees the edited text.
    int rowOf(const QString &caption)
    {
        for (int r = 1; r < g().RowCount(); ++r)
            if (g().Cells(Tfrmgridsetting::colName, r) == caption)
                return r;
        return -1;
    }

    // Replaces the layout's rows with a fixed set in which each row covers a different case. The
    // delete comes first so that rows already stored under this name cannot change the counts and
    // positions the tests expect.
    void addRows()
    {
        Data().Exec(QStringLiteral("delete from picxGridsetting where ftablename=?"), {kLayout});
        auto add = [](const char *field, const char *caption, int width, int align, int readOnly, int required,
                      int index, int hide = 0, int setHide = 0) {
            LayoutRow r;
            r.field = QString::fromLatin1(field);
            r.caption = QString::fromUtf8(caption);
            r.width = width;
            r.align = align;
            r.readOnly = readOnly;
            r.required = required;
            r.index = index;
            r.hide = hide;
            r.setHide = setHide;
            r.editor = r.field == QLatin1String("FQty") ? QStringLiteral("edFloat") : QString();
            return test::AddLayoutRow(kLayout, r);
        };
        // The read-only flag is stored inverted: 0 shows as a ticked box, as here, and -1 as a
        // clear one. The required flag is the plain way round, with 0 clear.
        add("FInterID", "ID号", 0, -1, 0, 0, 1);
        add("fbillno", "单号", 90, -1, -1, -1, 3);
        // Added third but with index 2, so it has to be listed before 单号, which has index 3. It is
        // also the one row that names an editor.
        add("FQty", "数量", 70, 1, -1, 1, 2); // any required value other than 0 counts
        add("fmemo", "备注", 120, 5, -1, 0, 4); // an alignment the list does not name
        add("fold", "隐藏列", 0, 0, -1, 0, 5, 1); // hidden in grids, still listed here
        add("fsys", "系统列", 60, -1, -1, 0, 6, 0, 1); // not shown in the editor
    }

private slots:
    // The environment comes first because addRows() already needs its database. The dialog is
    // built but not loaded, so a test can still change l_tn or l_flag before the rows are read.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        addRows();
        dlg = std::make_unique<Tfrmgridsetting>();
        dlg->l_tn = kLayout;
    }
    // The dialog goes before the environment it was built in.
    void cleanup()
    {
        dlg.reset();
        env.reset();
    }

    // Checks the loaded texts, boxes, editors and hidden columns of a dialog that is really shown.
    // The offscreen calls of the other tests would not cover the double-click and the widths it
    // reveals.
    void listsTheEditorRows()
    {
        dlg->setWindowTitle(QStringLiteral("表格设置-销售查单"));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // The header plus five of the six stored rows; 系统列 is left out because of its setHide
        // flag.
        QCOMPARE(g().RowCount(), 6);
        QStringList names;
        for (int r = 1; r < g().RowCount(); ++r)
            names << g().Cells(Tfrmgridsetting::colName, r);
        // The order follows the stored index and not the order in which the rows were added.
        QCOMPARE(names, (QStringList{"ID号", "数量", "单号", "备注", "隐藏列"}));
        // Column 0 carries the row's number, so the second listed row shows 2.
        QCOMPARE(g().Cells(0, 2), QStringLiteral("2"));
        const int qty = rowOf(QStringLiteral("数量"));
        QCOMPARE(g().Cells(Tfrmgridsetting::colWidth, qty), QStringLiteral("70"));
        QCOMPARE(g().Cells(Tfrmgridsetting::colAlign, qty), QStringLiteral("靠右"));
        QCOMPARE(g().Cells(Tfrmgridsetting::colEditor, qty), QStringLiteral("edFloat"));
        QCOMPARE(g().Cells(Tfrmgridsetting::colDefault, qty), QStringLiteral("数量"));
        // 数量 has read-only stored as -1, so its box is clear; ID号 has 0, so its box is ticked. The
        // required value 1 ticks the other box.
        QVERIFY(!g().CheckBoxState(Tfrmgridsetting::colReadOnly, qty));
        QVERIFY(g().CheckBoxState(Tfrmgridsetting::colRequired, qty));
        QVERIFY(g().CheckBoxState(Tfrmgridsetting::colReadOnly, rowOf(QStringLiteral("ID号"))));
        // Alignment 5 has no name in the list, so the cell stays blank instead of showing a wrong
        // choice.
        QCOMPARE(g().Cells(Tfrmgridsetting::colAlign, rowOf(QStringLiteral("备注"))), QString());
        // ID and the three detail columns are hidden until the free area is double-clicked.
        for (int c : {1, 7, 8, 9})
            QVERIFY(dlg->advgrid->isColumnHidden(c));
        QVERIFY(!dlg->advgrid->CanEditCell(Tfrmgridsetting::colId, qty));
        QVERIFY(dlg->advgrid->CanEditCell(Tfrmgridsetting::colName, qty));
        QCOMPARE(dlg->advgrid->EditorTypeAt(Tfrmgridsetting::colWidth, qty), TGridEditor::PositiveNumeric);
        QCOMPARE(dlg->advgrid->EditorTypeAt(Tfrmgridsetting::colAlign, qty), TGridEditor::ComboList);
        // The editor has to be opened first; CurrentEditor() is then the combo box of this cell.
        QVERIFY(dlg->advgrid->EditCell(Tfrmgridsetting::colAlign, qty));
        auto *combo = qobject_cast<QComboBox *>(dlg->advgrid->CurrentEditor());
        QVERIFY(combo && !combo->isEditable());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("靠右"));
        QVERIFY(test::SaveShot(dlg.get(), QStringLiteral("gridsetting")));
        // Closes the open alignment editor before the mouse is used elsewhere in the dialog.
        dlg->advgrid->CommitEditor();
        // The point lies 5 pixels in from the left and bottom edges, which is part of the dialog
        // itself and not of the grid.
        QTest::mouseDClick(dlg.get(), Qt::LeftButton, {}, QPoint(5, dlg->height() - 5));
        QCOMPARE(dlg->advgrid->columnWidth(7), 80);
        QCOMPARE(dlg->advgrid->columnWidth(8), 100);
        QCOMPARE(dlg->advgrid->columnWidth(9), 50);
        // Showing the detail columns does not make them editable.
        QVERIFY(!dlg->advgrid->CanEditCell(8, qty));
        QVERIFY(test::SaveShot(dlg.get(), QStringLiteral("gridsetting-details")));
    }

    // Edits several rows and checks how each kind of cell turns into a stored value, including the
    // cells that were left alone. LoadRows() is called directly, so the dialog need not be shown.
    void saveWritesEveryListedRow()
    {
        dlg->LoadRows();
        const int qty = rowOf(QStringLiteral("数量"));
        const int no = rowOf(QStringLiteral("单号"));
        const int memo = rowOf(QStringLiteral("备注"));
        dlg->advgrid->SetCurrentCell(Tfrmgridsetting::colName, qty);
        // The spaces around the name are there to be trimmed: 件数 is what must be stored.
        g().SetCells(Tfrmgridsetting::colName, qty, QStringLiteral(" 件数 "));
        g().SetCells(Tfrmgridsetting::colName, no, QStringLiteral("  ")); // kept
        g().SetCells(Tfrmgridsetting::colWidth, no, QString());         // 0
        g().SetCells(Tfrmgridsetting::colAlign, no, QStringLiteral("居中"));
        // Ticking read-only has to store 0, while clearing required also stores 0, because the two
        // flags run in opposite directions.
        g().SetCheckBoxState(Tfrmgridsetting::colReadOnly, qty, true);
        g().SetCheckBoxState(Tfrmgridsetting::colRequired, qty, false);
        g().SetCheckBoxState(Tfrmgridsetting::colRequired, memo, true);
        QVERIFY(dlg->btnsaveClick());
        QCOMPARE(env->messages.last(), QStringLiteral("保存成功！在您下次登录系统时才能看到效果。"));
        QCOMPARE(env->messages.all.last().icon, int(MsgInfo));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("fshowname")), QStringLiteral("件数"));
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("FReadOnly")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("FNULL")), QStringLiteral("0"));
        // A name of blanks only does not overwrite the stored one, so the column keeps its caption
        // 单号.
        QCOMPARE(stored(QStringLiteral("fbillno"), QStringLiteral("fshowname")), QStringLiteral("单号"));
        QCOMPARE(stored(QStringLiteral("fbillno"), QStringLiteral("fwidth")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("fbillno"), QStringLiteral("falign")), QStringLiteral("0"));
        // A ticked required box is written as -1, both for a box left alone, as here, and for the
        // one just ticked on 备注.
        QCOMPARE(stored(QStringLiteral("fbillno"), QStringLiteral("FNULL")), QStringLiteral("-1"));
        QCOMPARE(stored(QStringLiteral("fmemo"), QStringLiteral("FNULL")), QStringLiteral("-1"));
        // The blank alignment cell names no choice, so the stored 5 survives the save.
        QCOMPARE(stored(QStringLiteral("fmemo"), QStringLiteral("falign")), QStringLiteral("5"));
        QCOMPARE(stored(QStringLiteral("FInterID"), QStringLiteral("FReadOnly")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("fold"), QStringLiteral("fwidth")), QStringLiteral("0"));
        // 系统列 was never listed, so the save must not touch its width.
        QCOMPARE(stored(QStringLiteral("fsys"), QStringLiteral("fwidth")), QStringLiteral("60"));
        // The button must be usable again once the save is over.
        QVERIFY(dlg->btnsave->isEnabled());
    }

    // Under BASE the two flag columns are fixed while the names stay editable. A real mouse click
    // is used because a check box could toggle without going through CanEditCell().
    void fixedFlagsUnderBase()
    {
        dlg->l_flag = QStringLiteral("BASE");
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        const int qty = rowOf(QStringLiteral("数量"));
        QVERIFY(!dlg->advgrid->CanEditCell(Tfrmgridsetting::colReadOnly, qty));
        QVERIFY(!dlg->advgrid->CanEditCell(Tfrmgridsetting::colRequired, qty));
        QVERIFY(dlg->advgrid->CanEditCell(Tfrmgridsetting::colName, qty));
        QVERIFY(g().CellColor(Tfrmgridsetting::colRequired, qty).IsSet());
        // The model has no header row, so grid row qty is model row qty - 1: 数量 is grid row 2 and
        // model row 1.
        const QModelIndex cell = dlg->advgrid->model()->index(qty - 1, Tfrmgridsetting::colRequired);
        QTest::mouseClick(dlg->advgrid->viewport(), Qt::LeftButton, {}, dlg->advgrid->visualRect(cell).center());
        QVERIFY(g().CheckBoxState(Tfrmgridsetting::colRequired, qty));
        QVERIFY(dlg->btnsaveClick());
        // The box stayed ticked, and the save rewrote the stored 1 as -1, the value it uses for a
        // ticked box.
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("FNULL")), QStringLiteral("-1"));
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("FReadOnly")), QStringLiteral("-1"));
        QCOMPARE(stored(QStringLiteral("FInterID"), QStringLiteral("FReadOnly")), QStringLiteral("0"));
        // Outside BASE and REPORT the check boxes toggle.
        auto other = std::make_unique<Tfrmgridsetting>();
        // This dialog has no l_flag. It reads the rows saved above, where 数量 is still required and
        // still in the same row, so one click must clear the box.
        other->l_tn = kLayout;
        other->show();
        QVERIFY(QTest::qWaitForWindowExposed(other.get()));
        const QModelIndex c2 = other->advgrid->model()->index(qty - 1, Tfrmgridsetting::colRequired);
        QTest::mouseClick(other->advgrid->viewport(), Qt::LeftButton, {}, other->advgrid->visualRect(c2).center());
        QVERIFY(!other->advgrid->Grid().CheckBoxState(Tfrmgridsetting::colRequired, qty));
    }

    // A layout without rows leaves the grid with its header and one blank row. That row has no
    // check boxes and cannot be edited, and the save must not mistake it for a field.
    void emptyLayoutSavesNothing()
    {
        dlg->l_tn = QStringLiteral("没有这个布局");
        dlg->LoadRows();
        QCOMPARE(g().RowCount(), 2);
        QVERIFY(!g().HasCheckBox(Tfrmgridsetting::colReadOnly, 1));
        QVERIFY(!dlg->advgrid->CanEditCell(Tfrmgridsetting::colName, 1));
        // Joins the widths, names and read-only flags of the whole table into one text, so a
        // change to any layout shows up and not just one to the missing layout.
        const QString before = QueryFirstValue(QStringLiteral("select group_concat(fwidth||fshowname||FReadOnly) from picxGridsetting"));
        QVERIFY(dlg->btnsaveClick());
        QCOMPARE(env->messages.last(), QStringLiteral("保存成功！在您下次登录系统时才能看到效果。"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(fwidth||fshowname||FReadOnly) from picxGridsetting")), before);
    }

    // Forces the save to fail twice, first inside the database and then on bad input. Both times
    // the table must keep its old values.
    void failedSaveWritesNothingAndStaysOpen()
    {
        dlg->LoadRows();
        const int qty = rowOf(QStringLiteral("数量"));
        g().SetCells(Tfrmgridsetting::colWidth, qty, QStringLiteral("99"));
        g().SetCells(Tfrmgridsetting::colName, qty, QStringLiteral("新名"));
        // The last pass fails: the earlier passes are rolled back.
        Data().Exec(QStringLiteral("create trigger locked before update of FNULL on picxGridsetting"
                                   " begin select raise(abort, 'the layout is locked'); end"));
        QVERIFY(!dlg->btnsaveClick());
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        QCOMPARE(env->messages.last(), QStringLiteral("数据不符合数据库的规则，没有保存。"));
        // Width and name were both edited before the save; finding 70 and 数量 shows that neither
        // change outlived the failure.
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("fwidth")), QStringLiteral("70"));
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("fshowname")), QStringLiteral("数量"));
        QVERIFY(dlg->btnsave->isEnabled());
        QVERIFY(dlg->result() != QDialog::Accepted);
        // A width that is not a number is refused before anything is written.
        Data().Exec(QStringLiteral("drop trigger locked"));
        // The name cell still holds 新名 from above, so the unchanged stored name also proves that
        // no other column of this row was written.
        g().SetCells(Tfrmgridsetting::colWidth, qty, QStringLiteral("7x"));
        QVERIFY(!dlg->btnsaveClick());
        QVERIFY(env->messages.last().contains(QStringLiteral("7x")));
        QCOMPARE(stored(QStringLiteral("FQty"), QStringLiteral("fshowname")), QStringLiteral("数量"));
    }

    // Rows that cannot be read are said in Chinese at show; the dialog stays open, empty.
    void databaseErrorAtShowKeepsTheDialog()
    {
        // The table is dropped after init() has filled it and before show() reads it, so the load
        // is the step that fails.
        Data().Exec(QStringLiteral("drop table picxGridsetting"));
        dlg->show();
        // Compares the whole list of messages, so a second box for the same error would fail the
        // test.
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("数据库中没有数据表 picxGridsetting。")});
        QVERIFY(dlg->isVisible());
        dlg->btncancel->click();
        QVERIFY(!dlg->isVisible());
    }
};

QTEST_MAIN(TestGridSetting)
#include "tst_gridsetting.moc"
