/*
 * Runs the title-text dialog against a test database and checks both what its grid shows and what
 * a save leaves in picxGridsetting. Before each test a fresh environment gets 24 layout rows, the
 * first three with prepared fonts or colours, and a new dialog is pointed at them. The tests load
 * the grid through show or LoadRows, change cells directly or through the cell editors, and call
 * the button handlers. Stored values are then read back by SQL, apart from the grid, so a value
 * that merely looks right on screen does not pass. Messages are collected by the environment and
 * checked there.
 */
#include "GridFixture.h"
#include "TestEnv.h"
#include "ui/Shot.h"
#include "core/grid/GridColors.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/grid/unititlesetting.h"
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace norix;

namespace {

const QString kLayout = QStringLiteral("送货单表头文字");
// The position in this list fixes the column id: entry i is stored with FCOLID i + 1, so the first
// label is row 1 and the last is row 24. Adding or moving an entry shifts the row numbers used
// throughout the tests.
const QStringList kLabels = {"送货单号:", "客户名称:", "客户地址:", "联系电话:", "联系人:",   "自编单号:",
                             "订单号码:", "合同号码:", "发票号码:", "送货日期:", "出货仓库:", "单据备注:",
                             "打印人员:", "客户传真:", "制单人员:", "付款方式:", "业务人员:", "送货司机:",
                             "送货地址:", "车牌:",     "备注1:",    "备注2:",    "备注3:",    "备注4:"};

// Reads one field of one layout row from the database. A column name cannot be a bound parameter,
// so it is joined into the statement and callers pass literals; the layout name and id are bound.
QString stored(int colId, const QString &column)
{
    return QueryFirstValue(QStringLiteral("select ") + column +
                               QStringLiteral(" from picxGridsetting where ftablename=? and FCOLID=?"),
                           {kLayout, colId});
}

} // namespace

class TestTitleSetting : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    // Declared after env so that it is destroyed first, should cleanup not have run; the dialog
    // must not outlive the environment it works in.
    std::unique_ptr<Tfrmtitlesetting> dlg;

    TStringGridPlus &g() { return dlg->advgrid->Grid(); }

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // Rows already held under this layout name would add to the 24 below and upset the row
        // count and ids.
        Data().Exec(QStringLiteral("delete from picxGridsetting where ftablename=?"), {kLayout});
        for (int i = 0; i < kLabels.size(); ++i) {
            test::LayoutRow r;
            r.caption = kLabels[i];
            r.index = i + 1;
            test::AddLayoutRow(kLayout, r);
        }
        // Row 1 has every field set, with its colour in capitals. Row 2 has a colour in small
        // letters, row 3 one that is no colour name, and row 4 keeps an empty colour, so each way
        // of showing a colour has its row.
        Data().Exec(QStringLiteral("update picxGridsetting set FFONTSIZE='12', FFONTNAME='黑体', FFONTCOLOR='MAROON',"
                                   " FFONTSTYLE='fsBold', fshowname='单号:' where ftablename=? and FCOLID=1"),
                    {kLayout});
        Data().Exec(QStringLiteral("update picxGridsetting set FFONTCOLOR='red' where ftablename=? and FCOLID=2"), {kLayout});
        Data().Exec(QStringLiteral("update picxGridsetting set FFONTCOLOR='Purple Rain' where ftablename=? and FCOLID=3"),
                    {kLayout});
        dlg = std::make_unique<Tfrmtitlesetting>();
        // The layout name is handed over after construction, so it has to be set before anything
        // loads the rows.
        dlg->l_tn = kLayout;
    }
    void cleanup()
    {
        // The dialog goes first, then its environment. Resetting env here also matters for the
        // next init, which would otherwise build the new environment while the old one still
        // lives.
        dlg.reset();
        env.reset();
    }

    void showsTextsFontsAndColours()
    {
        dlg->setWindowTitle(QStringLiteral("单据标题文字设置-销售(送货)单"));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // 24 layout rows and the header row 0, so a grid row number equals its FCOLID.
        QCOMPARE(g().RowCount(), 25);
        QCOMPARE(g().Cells(Tfrmtitlesetting::colName, 1), QStringLiteral("单号:"));
        QCOMPARE(g().Cells(Tfrmtitlesetting::colDefault, 1), QStringLiteral("送货单号:"));
        QCOMPARE(g().Cells(Tfrmtitlesetting::colColId, 24), QStringLiteral("24"));
        QCOMPARE(g().Cells(Tfrmtitlesetting::colSize, 1), QStringLiteral("12"));
        // Named colours show as the cell's background, in any letter case; empty shows black;
        // another text leaves the cell as it is.
        TStringGridView *v = dlg->advgrid;
        QCOMPARE(v->CellStyleAt(Tfrmtitlesetting::colColor, 1).background, *BasicColorByName(QStringLiteral("Maroon")));
        QCOMPARE(v->CellStyleAt(Tfrmtitlesetting::colColor, 2).background, TGridColor::Rgb(255, 0, 0));
        // Row 3 holds Purple Rain, which matches no name, so no background is set at all; that
        // differs from the black of the empty row 4.
        QVERIFY(!v->CellStyleAt(Tfrmtitlesetting::colColor, 3).background.IsSet());
        QCOMPARE(v->CellStyleAt(Tfrmtitlesetting::colColor, 4).background, TGridColor::Rgb(0, 0, 0));
        for (int c : {1, 2, 8})
            QVERIFY(v->isColumnHidden(c));
        QCOMPARE(v->EditorTypeAt(Tfrmtitlesetting::colSize, 1), TGridEditor::Numeric);
        QCOMPARE(v->EditorTypeAt(Tfrmtitlesetting::colColor, 1), TGridEditor::ColorPicker);
        QVERIFY(!v->CanEditCell(Tfrmtitlesetting::colDefault, 1));

        // Font names: an editable list of the eight fonts.
        QVERIFY(v->EditCell(Tfrmtitlesetting::colFont, 2));
        auto *fonts = qobject_cast<QComboBox *>(v->CurrentEditor());
        QVERIFY(fonts && fonts->isEditable());
        QCOMPARE(fonts->count(), 8);
        QCOMPARE(fonts->itemText(5), QStringLiteral("Arial Black"));
        fonts->setEditText(QStringLiteral("楷体"));
        v->CommitEditor();
        QCOMPARE(g().Cells(Tfrmtitlesetting::colFont, 2), QStringLiteral("楷体"));
        // Colour picker: the sixteen names; the chosen one shows at once.
        QVERIFY(v->EditCell(Tfrmtitlesetting::colColor, 4));
        auto *colors = qobject_cast<QComboBox *>(v->CurrentEditor());
        QVERIFY(colors);
        QCOMPARE(colors->count(), 17);
        // Chosen by text and not by position, since the list has 17 entries and its order is not
        // what is tested.
        colors->setCurrentIndex(colors->findText(QStringLiteral("Navy")));
        v->CommitEditor();
        QCOMPARE(g().Cells(Tfrmtitlesetting::colColor, 4), QStringLiteral("Navy"));
        QCOMPARE(v->CellStyleAt(Tfrmtitlesetting::colColor, 4).background, TGridColor::Rgb(0, 0, 0x80));
        // Styles: a check list; the text lists the checked items.
        QVERIFY(v->EditCell(Tfrmtitlesetting::colStyle, 1));
        auto *styles = qobject_cast<QToolButton *>(v->CurrentEditor());
        QVERIFY(styles && styles->menu());
        const QList<QAction *> items = styles->menu()->actions();
        QCOMPARE(items.size(), 3);
        // Row 1 was stored as fsBold, so the first item starts checked. Checking the third adds
        // fsUnderline to the button's text at once, before the cell is written.
        QVERIFY(items[0]->isChecked());
        items[2]->setChecked(true);
        QCOMPARE(styles->text(), QStringLiteral("fsBold,fsUnderline"));
        // Taken before CommitEditor so that the picture shows the open style editor.
        QVERIFY(test::SaveShot(dlg.get(), QStringLiteral("titlesetting")));
        v->CommitEditor();
        QCOMPARE(g().Cells(Tfrmtitlesetting::colStyle, 1), QStringLiteral("fsBold,fsUnderline"));
        // A double click near the dialog's lower left corner, 5 pixels in from both edges, gives
        // the column of default texts a width of 100.
        QTest::mouseDClick(dlg.get(), Qt::LeftButton, {}, QPoint(5, dlg->height() - 5));
        QCOMPARE(v->columnWidth(Tfrmtitlesetting::colDefault), 100);
        QVERIFY(test::SaveShot(dlg.get(), QStringLiteral("titlesetting-defaults")));
    }

    void saveStoresWithDefaults()
    {
        dlg->LoadRows();
        // Row 2 gets a blank name and too small a size, row 3 a size of zero, and rows 3 and 4
        // values with spaces around them. The save falls back to the default text and to size 8,
        // and trims the rest: " 14 " is stored as 14.
        g().SetCells(Tfrmtitlesetting::colName, 2, QStringLiteral("  "));
        g().SetCells(Tfrmtitlesetting::colSize, 2, QStringLiteral("1"));
        g().SetCells(Tfrmtitlesetting::colSize, 3, QStringLiteral("0"));
        g().SetCells(Tfrmtitlesetting::colSize, 4, QStringLiteral(" 14 "));
        g().SetCells(Tfrmtitlesetting::colColor, 3, QStringLiteral(" lime "));
        g().SetCells(Tfrmtitlesetting::colStyle, 4, QStringLiteral("fsItalic"));
        QVERIFY(dlg->btnsaveClick());
        QCOMPARE(env->messages.last(), QStringLiteral("设置成功。点击确定按钮退出即可看到效果。"));
        QCOMPARE(env->messages.all.last().icon, int(MsgInfo));
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QCOMPARE(stored(1, QStringLiteral("fshowname")), QStringLiteral("单号:"));
        QCOMPARE(stored(1, QStringLiteral("FFONTCOLOR")), QStringLiteral("MAROON"));
        QCOMPARE(stored(1, QStringLiteral("FFONTNAME")), QStringLiteral("黑体"));
        QCOMPARE(stored(1, QStringLiteral("FFONTSTYLE")), QStringLiteral("fsBold"));
        QCOMPARE(stored(2, QStringLiteral("fshowname")), QStringLiteral("客户名称:"));
        QCOMPARE(stored(2, QStringLiteral("FFONTSIZE")), QStringLiteral("8"));
        // Row 2's colour was not edited here; red becomes RED because the save upper-cases loaded
        // values as well.
        QCOMPARE(stored(2, QStringLiteral("FFONTCOLOR")), QStringLiteral("RED"));
        QCOMPARE(stored(3, QStringLiteral("FFONTSIZE")), QStringLiteral("8"));
        QCOMPARE(stored(3, QStringLiteral("FFONTCOLOR")), QStringLiteral("LIME"));
        QCOMPARE(stored(4, QStringLiteral("FFONTSIZE")), QStringLiteral("14"));
        // Row 4 never had a font or colour, so the fallbacks Tahoma and BLACK are written out
        // instead of leaving the fields empty.
        QCOMPARE(stored(4, QStringLiteral("FFONTNAME")), QStringLiteral("Tahoma"));
        QCOMPARE(stored(4, QStringLiteral("FFONTCOLOR")), QStringLiteral("BLACK"));
        QCOMPARE(stored(4, QStringLiteral("FFONTSTYLE")), QStringLiteral("fsItalic"));
        QCOMPARE(stored(24, QStringLiteral("FFONTSIZE")), QStringLiteral("8"));
        QCOMPARE(stored(24, QStringLiteral("FFONTSTYLE")), QString());
    }

    void restoreDefaults()
    {
        dlg->LoadRows();
        g().SetCells(Tfrmtitlesetting::colColor, 3, QString());
        // Puts the default texts into the grid alone. The database keeps the old name until
        // btnsaveClick, so the dialog can still be left without any change.
        dlg->btndefaultClick();
        QCOMPARE(g().Cells(Tfrmtitlesetting::colName, 1), QStringLiteral("送货单号:"));
        QCOMPARE(stored(1, QStringLiteral("fshowname")), QStringLiteral("单号:")); // nothing stored yet
        QVERIFY(dlg->btnsaveClick());
        for (int i = 0; i < kLabels.size(); ++i)
            QCOMPARE(stored(i + 1, QStringLiteral("fshowname")), kLabels[i]);
    }

    void badValuesWriteNothing_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mentioned");
        QTest::newRow("size not a whole number") << int(Tfrmtitlesetting::colSize) << "12.5" << "12.5";
        QTest::newRow("size text") << int(Tfrmtitlesetting::colSize) << "大" << "大";
    }

    void badValuesWriteNothing()
    {
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, mentioned);
        dlg->LoadRows();
        g().SetCells(Tfrmtitlesetting::colColor, 3, QStringLiteral("Teal")); // the stored row 3 is bad
        // A valid change in row 1, ahead of the bad row 20. If rows were written while they are
        // being checked, this one would already be in the table when the save stops.
        g().SetCells(Tfrmtitlesetting::colName, 1, QStringLiteral("改了"));
        g().SetCells(col, 20, value);
        // A picture of the four fields over the whole table, taken before the save and compared
        // afterwards, so a change in any row would show and not just one in row 20.
        const QString before = QueryFirstValue(QStringLiteral("select group_concat(fshowname||FFONTSIZE||FFONTNAME||FFONTCOLOR, '|')"
                                                              " from picxGridsetting"));
        QVERIFY(!dlg->btnsaveClick());
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        QVERIFY(env->messages.last().contains(mentioned));
        QVERIFY(env->messages.last().startsWith(QStringLiteral("第20行")));
        QCOMPARE(QueryFirstValue(QStringLiteral("select group_concat(fshowname||FFONTSIZE||FFONTNAME||FFONTCOLOR, '|')"
                                                " from picxGridsetting")),
                 before);
        // After a refused save the dialog is not accepted and the button works again, so the user
        // can correct the cell and retry.
        QVERIFY(dlg->btnsave->isEnabled());
        QVERIFY(dlg->result() != QDialog::Accepted);
    }

    // A colour outside the sixteen names (row 3 holds one) does not hold up the save of the
    // other rows: it is stored upper-cased, as every colour is.
    void colourOutsideTheNamesIsStored_data()
    {
        QTest::addColumn<QString>("typed"); // typed into row 4; "" leaves it
        QTest::addColumn<QString>("stored4");
        // With nothing typed, row 4 keeps its empty colour and is stored as BLACK; the colour
        // number shows that its hex letters are raised too.
        QTest::newRow("kept from the database") << "" << "BLACK";
        QTest::newRow("a colour number") << "$0000ff" << "$0000FF";
    }
    void colourOutsideTheNamesIsStored()
    {
        QFETCH(QString, typed);
        dlg->LoadRows();
        g().SetCells(Tfrmtitlesetting::colName, 1, QStringLiteral("改了"));
        if (!typed.isEmpty())
            g().SetCells(Tfrmtitlesetting::colColor, 4, typed);
        QVERIFY(dlg->btnsaveClick());
        QCOMPARE(stored(1, QStringLiteral("fshowname")), QStringLiteral("改了"));
        // Row 3 was not touched in this test, yet its text is now in capitals: the save writes
        // back loaded rows, not just edited ones.
        QCOMPARE(stored(3, QStringLiteral("FFONTCOLOR")), QStringLiteral("PURPLE RAIN"));
        // QTEST fetches the expected value itself from the data column named stored4.
        QTEST(stored(4, QStringLiteral("FFONTCOLOR")), "stored4");
    }

    // Rows that cannot be read are said in Chinese at show; the dialog stays open, empty.
    void databaseErrorAtShowKeepsTheDialog()
    {
        // Dropped after init has built the dialog, so the first load at show is what fails.
        // Comparing the whole message list also proves that the error is told once.
        Data().Exec(QStringLiteral("drop table picxGridsetting"));
        dlg->show();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("数据库中没有数据表 picxGridsetting。")});
        QVERIFY(dlg->isVisible());
        dlg->btncancel->click();
        QVERIFY(!dlg->isVisible());
    }

    void failingStatementRollsBack()
    {
        dlg->LoadRows();
        g().SetCells(Tfrmtitlesetting::colColor, 3, QStringLiteral("Teal"));
        g().SetCells(Tfrmtitlesetting::colName, 1, QStringLiteral("改了"));
        // The trigger is created after the fixture's own updates, which it would block too. In
        // SQLite, raise(abort) undoes just the failing statement and leaves the transaction open,
        // so earlier writes of the same save must be rolled back by the save itself.
        Data().Exec(QStringLiteral("create trigger locked before update of FFONTSTYLE on picxGridsetting"
                                   " begin select raise(abort, 'locked'); end"));
        QVERIFY(!dlg->btnsaveClick());
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
        // The user sees a general sentence about the database's rules, not the trigger's own text.
        QCOMPARE(env->messages.last(), QStringLiteral("数据不符合数据库的规则，没有保存。"));
        QCOMPARE(stored(1, QStringLiteral("fshowname")), QStringLiteral("单号:"));
        // The old mixed-case text proves that neither Teal nor an upper-cased copy of the loaded
        // value stayed behind.
        QCOMPARE(stored(3, QStringLiteral("FFONTCOLOR")), QStringLiteral("Purple Rain"));
        QVERIFY(dlg->btnsave->isEnabled());
    }
};

// The dialog and its editors are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestTitleSetting)
#include "tst_titlesetting.moc"
