/*
 * Drives a grid widget with key, mouse, tooltip and paint events, then checks its cells, editors,
 * scrolling, footer and painting. Most tests call loadBill, which stores a small layout, loads it
 * into a new view and fills three lines; the others build their own columns on a bare view. Cells
 * are addressed by grid row, where the caption rows come first, while the item model starts at the
 * first line below them: with one caption row, model row 0 is grid row 1. The view is created
 * inside a test and destroyed in cleanup, before the environment that init set up.
 */
#include "GridFixture.h"
#include "TestEnv.h"
#include "ui/Shot.h"
#include "ui/Typing.h"
#include "core/uniFunction.h"
#include "platform/Messages.h"
#include "platform/ui/grid/GridParts.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QPointer>
#include <QtTest>

using namespace norix;

namespace {

// Key of the test layout. addBillLayout stores rows under it, loadBill loads them, and the column
// test reads back what SaveGridLayout wrote, so the three must use the same name.
const QString kLayout = QStringLiteral("测试-送货单");

// Stores one row per column, its parts split by "|": field, caption, width, alignment, edit flag,
// editor. Alignment 1 comes out right, 0 centred and -1 left; an edit flag of 0 makes the column
// read-only and a width of 0 hides it. So "FQty|数量|70|1|-1|edFloat" is 70 wide, right-aligned,
// editable and opens the number editor. FDescription stops after its width and gets the plain text
// editor.
void addBillLayout()
{
    test::AddLayoutRows(kLayout, {
                                     QStringLiteral("FInterID|单据号|0|-1|0"),
                                     QStringLiteral("FBianma|产品编码|80|-1|-1|edEditBtn"),
                                     QStringLiteral("FName|产品描述|90|-1|-1|edComboEdit"),
                                     QStringLiteral("FXinghao|产品名称|90|-1|-1|edComboEdit"),
                                     QStringLiteral("FGuige|规格|70|-1|-1|edComboEdit"),
                                     QStringLiteral("FQty|数量|70|1|-1|edFloat"),
                                     QStringLiteral("FUnit|单位|50|0|-1|edComboEdit"),
                                     QStringLiteral("FPrice|单价|70|1|-1|edFloat"),
                                     QStringLiteral("FAmount|金额|80|1|0|edFloat"),
                                     QStringLiteral("FJHDate|交货日期|90|0|-1|edDateEdit"),
                                     QStringLiteral("FDescription|表格备注|120"),
                                 });
}

} // namespace

// QtTest runs init before and cleanup after every test function, and again for every data row, so
// no row sees cells, hooks or messages left by another. A function named like a test with _data
// added supplies the rows that QFETCH reads.
class TestGridView : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;
    // Empty until a test creates it, so g() and col() may be called only after that. Declared
    // after env, it would also be destroyed before env if cleanup did not run.
    std::unique_ptr<TStringGridView> view;

    TStringGridPlus &g() { return view->Grid(); }
    // Looks the column up at the time of the call, so tests name fields instead of fixed numbers.
    // The number is the logical column, which stays the same when the user drags columns about.
    int col(const char *field) { return GridColumnOf(g(), QString::fromLatin1(field)); }

    // Prepares the three-line bill used by most tests: layout stored, view made, layout loaded,
    // rows sized, cells written, lines numbered. It leaves the view hidden and out of edit mode; a
    // test that types must turn editing on and show the view itself.
    void loadBill()
    {
        // The layout has to be stored before LoadGridLayout asks for it below, otherwise there are
        // no fields for SetCellByField to find.
        addBillLayout();
        view = std::make_unique<TStringGridView>();
        view->resize(900, 300);
        LoadGridLayout(g(), kLayout, 2);
        const QList<QStringList> lines = {
            {"1", "1001", "电力电缆", "YJV", "3*4+1*2.5", "100", "米", "12.50", "1250.00", "2024-03-01", ""},
            {"1", "1002", "控制电缆", "KVV", "4*1.5", "200", "米", "3.20", "640.00", "", "加急"},
            {"1", "1003", "橡套电缆", "YC", "3*2.5", "50.5", "米", "8.00", "404.00", "", ""},
        };
        // One caption row and three lines give rows 0 to 3. There is no footer yet; tests that
        // want one add a row for it.
        g().SetRowCount(1 + lines.size());
        // Same order as the texts in lines: the entry at index i here names the column of text i,
        // so a change to one list needs the same change in the other.
        const QStringList fields = {"FInterID", "FBianma", "FName", "FXinghao", "FGuige", "FQty",
                                    "FUnit",    "FPrice",  "FAmount", "FJHDate", "FDescription"};
        // Line r goes to grid row r + 1, as row 0 holds the captions; "1001" of the first line
        // lands in FBianma, row 1.
        for (int r = 0; r < lines.size(); ++r)
            for (int i = 0; i < fields.size(); ++i)
                g().SetCellByField(fields[i], r + 1, lines[r][i]);
        // Puts the line numbers into column 0, the one in front of the layout's fields. The
        // sorting test relies on row 1 showing "1" there.
        g().Renumber();
    }

private slots:
    // Builds a fresh environment and then sets the number formats, which live in the shared
    // SysParas and so must not depend on the test that ran before.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // With these formats a quantity of 1200 reads "1200.00" and an amount of 15000 reads
        // "15,000.00"; the sums and the validate handler below are compared with such texts to the
        // character.
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.jineround = QStringLiteral("#,##0.00");
    }
    void cleanup()
    {
        // The view goes first, while the environment it was built in still stands.
        view.reset();
        env.reset();
    }

    // Checks that widths, alignments, read-only state and editors come from the layout, that the
    // footer stays apart from the lines, and that edit mode and the hook both have a say in what
    // may be edited.
    void configuredGridFollowsItsLayout()
    {
        loadBill();
        // As the lists do it: one more row, then the footer shows it as the total row.
        g().AddRow();
        // Showing the footer turns the last row into the total row. AddRow made that row
        // beforehand; without it the third line would become the footer.
        g().SetFooterVisible(true);
        g().SetFooterColor(TGridColor::FromBgr(14206708));
        QCOMPARE(g().FooterRow(), 4); // rows: caption, three lines, then the footer
        g().SetCellByField(QStringLiteral("FName"), g().FooterRow(), QStringLiteral("合计"));
        // The quantities 100, 200 and 50.5 add up to "350.50". The last argument picks how the sum
        // is written: 1 gives plain decimals here, while 3 below gives thousands separators, so
        // 1250 + 640 + 404 reads "2,294.00".
        g().SetCellByField(QStringLiteral("FQty"), g().FooterRow(), SumGridColumn(g(), col("FQty"), 1));
        g().SetCellByField(QStringLiteral("FAmount"), g().FooterRow(), SumGridColumn(g(), col("FAmount"), 3));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));

        // The width-0 column is hidden but keeps its cells.
        QVERIFY(view->isColumnHidden(col("FInterID")));
        QCOMPARE(g().CellByField(QStringLiteral("FInterID"), 2), QStringLiteral("1"));
        QCOMPARE(view->columnWidth(col("FQty")), 70);
        // Footer: after the lines, not a table row, summed without itself.
        QCOMPARE(view->model()->rowCount(), 4); // three lines and the spacer under the footer bar
        QCOMPARE(g().CellByField(QStringLiteral("FQty"), g().FooterRow()), QStringLiteral("350.50"));
        QCOMPARE(g().CellByField(QStringLiteral("FAmount"), g().FooterRow()), QStringLiteral("2,294.00"));
        // Alignment: captions centred, data by falign.
        QCOMPARE(view->CellAlignmentAt(col("FQty"), 0), TGridAlign::Center);
        QCOMPARE(view->CellAlignmentAt(col("FQty"), 1), TGridAlign::Right);
        QCOMPARE(view->CellAlignmentAt(col("FUnit"), 1), TGridAlign::Center);
        QCOMPARE(view->CellAlignmentAt(col("FName"), 1), TGridAlign::Left);
        // Model row 0 is grid row 1, the first line, because the caption row is not part of the
        // model.
        const QModelIndex qty = view->model()->index(0, col("FQty"));
        // The role's value also carries the vertical alignment, so only the horizontal bits are
        // compared.
        QCOMPARE(view->model()->data(qty, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        // Read-only columns are grey and never editable; editors follow FEDITORTYPE.
        view->SetEditing(true);
        QVERIFY(!view->CanEditCell(col("FAmount"), 1));
        QCOMPARE(view->CellStyleAt(col("FAmount"), 1).background, TStringGridView::ReadOnlyColor());
        // Qt's views consult the model's flags before they open an editor, so the flags have to
        // agree with CanEditCell.
        QVERIFY(!(view->model()->flags(view->model()->index(0, col("FAmount"))) & Qt::ItemIsEditable));
        QVERIFY(view->CanEditCell(col("FQty"), 1));
        // Three places stay closed even in edit mode: column 0 with the line numbers, the caption
        // row, and the footer row although its column is editable.
        QVERIFY(!view->CanEditCell(0, 1));
        QVERIFY(!view->CanEditCell(col("FQty"), 0));
        QVERIFY(!view->CanEditCell(col("FQty"), g().FooterRow()));
        QCOMPARE(view->EditorTypeAt(col("FQty"), 1), TGridEditor::Float);
        QCOMPARE(view->EditorTypeAt(col("FJHDate"), 1), TGridEditor::DateEdit);
        QCOMPARE(view->EditorTypeAt(col("FBianma"), 1), TGridEditor::EditBtn);
        QCOMPARE(view->EditorTypeAt(col("FName"), 1), TGridEditor::ComboEdit);
        QCOMPARE(view->EditorTypeAt(col("FDescription"), 1), TGridEditor::Normal);
        // Out of edit mode nothing is editable.
        view->SetEditing(false);
        QVERIFY(!view->CanEditCell(col("FQty"), 1));
        // A hook sees the rule's answer and may change it.
        view->SetEditing(true);
        // The hook gets the rule's answer in can and only narrows it: row 2 turns to false, row 3
        // keeps the true it came with. Assigning true outright would open read-only cells too.
        view->OnCanEditCell = [](int, int row, bool &can) { can = can && row != 2; };
        QVERIFY(!view->CanEditCell(col("FQty"), 2));
        QVERIFY(view->CanEditCell(col("FQty"), 3));
        view->OnCanEditCell = nullptr;
        view->SetCurrentCell(col("FXinghao"), 2);
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-configured-footer")));
    }

    // Typing into a selected cell replaces its text whatever the editor; F2, Enter and a
    // double click open it with the text kept, the cursor at its end.
    void typingReplacesTheCell_data()
    {
        // Each row names a column with a different editor, then the keys and the text the cell
        // must end with.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("drop-down text") << "FXinghao" << "BV" << "BV";
        QTest::newRow("button text") << "FBianma" << "77" << "77";
        QTest::newRow("plain text") << "FDescription" << "急" << "急";
        QTest::newRow("number") << "FQty" << "12" << "12";
    }
    // Checks both ways into an editor on the same column: typing on row 1 replaces, opening on row
    // 2 keeps. Row 2 is not touched by the first half, so it still has the bill's own text.
    void typingReplacesTheCell()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, replaced);
        loadBill();
        view->SetEditing(true);
        view->show();
        // Key focus belongs to the active window, so the view is activated before setFocus and the
        // keys sent to it.
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int c = GridColumnOf(g(), field);
        const auto type = [](QWidget *w, const QString &text) { test::TypeText(w, text); };
        // Asks for the line edit anew at every use, because each opening may bring another editor
        // and a pointer kept from an earlier one could be dangling.
        const auto lineOf = [&] { return test::LineEditOf(view->CurrentEditor()); };

        // Typed into the selected cell: its text replaced.
        g().SetCells(c, 1, QStringLiteral("RVV"));
        view->SetCurrentCell(c, 1);
        view->setFocus();
        // The first character goes to the grid, which must open the editor with it; the rest goes
        // to the open editor. "BV" is sent as "B" to the view and "V" to the line edit, while a
        // single character leaves nothing for the second step.
        type(view.get(), typed.left(1));
        QVERIFY(lineOf());
        type(lineOf(), typed.mid(1));
        QCOMPARE(lineOf()->text(), replaced);
        view->CommitEditor();
        QCOMPARE(g().Cells(c, 1), replaced);

        // F2, Enter and a double click: the text kept, the cursor at its end.
        const QString kept = g().Cells(c, 2);
        for (int how = 0; how < 3; ++how) {
            view->SetCurrentCell(c, 2);
            view->setFocus();
            if (how == 0)
                QTest::keyClick(view.get(), Qt::Key_F2);
            else if (how == 1)
                QTest::keyClick(view.get(), Qt::Key_Return);
            else {
                // Taken after SetCurrentCell, so the rectangle belongs to the cell just made
                // current. A plain click comes before the double click, as a mouse would deliver
                // them.
                const QPoint at = view->visualRect(view->currentIndex()).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            }
            QLineEdit *e = lineOf();
            // The number in the message tells which way failed: 0 is F2, 1 is Enter, 2 is the
            // double click.
            QVERIFY2(e, qPrintable(QString::number(how)));
            QCOMPARE(e->text(), kept);
            QVERIFY(!e->hasSelectedText());
            QCOMPARE(e->cursorPosition(), int(kept.size()));
            // Closes the editor unchanged, so the next way starts from a selected cell and not
            // from an editor still open.
            view->CommitEditor();
        }
    }

    // A cell moved to with Tab (or Shift+Tab) from an open editor shows its text selected:
    // what is typed replaces it, in a number cell and in a drop-down text cell; the caret
    // keys then move inside it.
    void cellMovedToTakesTheTyping_data()
    {
        // FQty, FUnit and FPrice stand side by side in the layout, so one Tab or Shift+Tab from
        // the first named column reaches the second.
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("keys"); // "→" is End
        QTest::addColumn<QString>("shown");
        QTest::newRow("Tab to a price") << "FUnit" << false << "FPrice" << "13" << "13";
        QTest::newRow("Tab to a drop-down text") << "FQty" << false << "FUnit" << "kg" << "kg";
        QTest::newRow("Shift+Tab to a quantity") << "FUnit" << true << "FQty" << "8" << "8";
        // The price starts as "12.50" and fully selected. End drops the selection and puts the
        // caret behind the text, so the 0 is added and gives "12.500"; had the selection stayed,
        // the result would be "0".
        QTest::newRow("Tab, then End") << "FUnit" << false << "FPrice" << "→0" << "12.500";
    }
    // Opens an editor in row 1, leaves it with Tab or Shift+Tab and types into the editor that
    // opens next to it. Keys go to whichever widget has the focus, so the test also shows that
    // focus moved along.
    void cellMovedToTakesTheTyping()
    {
        QFETCH(QString, from);
        QFETCH(bool, back);
        QFETCH(QString, to);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        loadBill();
        view->SetEditing(true);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->SetCurrentCell(GridColumnOf(g(), from), 1);
        view->setFocus();
        QTest::keyClick(view.get(), Qt::Key_F2);
        // The Tab key below is sent to the focus widget, so the editor must have the focus first;
        // otherwise the key would go to the grid or to nothing.
        QTRY_VERIFY(view->CurrentEditor() && view->CurrentEditor()->hasFocus());
        // Qt delivers Shift+Tab as the separate key Backtab with the Shift modifier set, so both
        // are sent together.
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        const int c = GridColumnOf(g(), to);
        QCOMPARE(view->Col(), c);
        QLineEdit *e = test::LineEditOf(view->CurrentEditor());
        QVERIFY(e);
        QTRY_VERIFY(e->hasFocus());
        // The whole text must be selected on arrival; this is what makes the next key replace it.
        QCOMPARE(e->selectedText(), g().Cells(c, 1));
        // U+2192 in the row's text stands for the End key, the other characters are typed as they
        // are. They must be plain ASCII, because each one is narrowed to a char.
        for (const QChar k : keys)
            if (k == QChar(0x2192))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            else
                QTest::keyClick(QApplication::focusWidget(), char(k.unicode()));
        QCOMPARE(e->text(), shown);
        view->CommitEditor();
        QCOMPARE(g().Cells(c, 1), shown);
    }

    // A drop-down text cell keeps what was typed: its list offers entries that start with the
    // text (any letter case) and only a chosen entry replaces it.
    void typedTextIsKeptBesideTheList_data()
    {
        // The middle row matters most: "bva" equals the entry "BVA" except for case, and still has
        // to be stored as typed because the entry was not chosen.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("kept");
        QTest::newRow("start of an entry") << "BV" << false << "BV";
        QTest::newRow("entry in another case") << "bva" << false << "bva";
        QTest::newRow("offered entry chosen") << "bv" << true << "BVA";
    }
    // Types into a drop-down cell with its offers showing, then presses Return with or without an
    // entry picked, and compares what reaches the cell.
    void typedTextIsKeptBesideTheList()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(QString, kept);
        loadBill();
        view->SetEditing(true);
        // Supplies the entries for whatever cell opens an editor. Two of the three start with
        // "BV", so the offers can be told from the full list.
        view->OnGetEditorProp = [](int, int, QStringList &items) { items << "BVA" << "BVR" << "RVV"; };
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int c = col("FXinghao");
        view->SetCurrentCell(c, 1);
        view->setFocus();
        test::TypeText(view.get(), typed.left(1));
        auto *combo = qobject_cast<QComboBox *>(view->CurrentEditor());
        QVERIFY(combo);
        test::TypeText(combo->lineEdit(), typed.mid(1));
        QCOMPARE(combo->lineEdit()->text(), typed);
        // The list shows (and has the keyboard, as under a real display) with what it offers.
        QCompleter *offer = combo->lineEdit()->completer();
        QVERIFY(offer && offer->popup()->isVisible());
        // For all the rows the first entry that starts with the typed text is "BVA", found without
        // regard to case; the line edit next to it must still show the typed text.
        QCOMPARE(offer->currentCompletion(), QStringLiteral("BVA"));
        QCOMPARE(combo->lineEdit()->text(), typed);
        // Down moves onto the first offer, so Return then takes "BVA". Without it no offer is
        // current and Return just stores the typed text.
        if (choose)
            QTest::keyClick(offer->popup(), Qt::Key_Down);
        QTest::keyClick(offer->popup(), Qt::Key_Return);
        // Waits for the editor to close, since the cell is only compared once the edit is over.
        QTRY_COMPARE(view->CurrentEditor(), nullptr);
        QCOMPARE(g().Cells(c, 1), kept);
    }

    // With a drop-down text cell's offers showing, one click acts where it lands: on another
    // cell it moves there, the typed text kept in the first cell; on a button beside the grid
    // it presses the button.
    void oneClickBesideTheOffersActs_data()
    {
        // The two rows share the setup and differ only in where the click lands.
        QTest::addColumn<bool>("onButton");
        QTest::newRow("another cell") << false;
        QTest::newRow("a button beside the grid") << true;
    }
    // Puts the grid and a button into one window, opens the offers by typing "bv" and clicks once.
    // The click has to close the list, store the text and still do its own work.
    void oneClickBesideTheOffersActs()
    {
        QFETCH(bool, onButton);
        loadBill();
        view->SetEditing(true);
        view->OnGetEditorProp = [](int, int, QStringList &items) { items << "BVA" << "BVR" << "RVV"; };
        QWidget bill;
        auto *column = new QVBoxLayout(&bill);
        column->addWidget(view.get());
        auto *save = new QPushButton(QStringLiteral("保存F3"), &bill);
        column->addWidget(save);
        // The layout makes bill the parent of the view, which the test class also owns. Giving the
        // view back before bill is destroyed prevents a double delete; declared after bill, the
        // guard runs first, also when a check returns early.
        const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });
        QSignalSpy saved(save, &QPushButton::clicked);
        bill.resize(900, 360);
        bill.show();
        QApplication::setActiveWindow(&bill);
        QVERIFY(QTest::qWaitForWindowActive(&bill));
        const int c = col("FXinghao");
        view->SetCurrentCell(c, 1);
        view->setFocus();
        test::TypeText(view.get(), QStringLiteral("b"));
        auto *combo = qobject_cast<QComboBox *>(view->CurrentEditor());
        QVERIFY(combo);
        test::TypeText(combo->lineEdit(), QStringLiteral("v"));
        // (the list goes with the editor when the click closes it)
        const QPointer<QWidget> list = combo->lineEdit()->completer()->popup();
        QTRY_VERIFY(list->isVisible());
        if (onButton) {
            test::ClickAsTheMouseDoes(save);
            // One press of the button has to be enough: a click used up by closing the list would
            // leave the count at 0.
            QCOMPARE(saved.count(), 1);
        } else {
            const int qty = col("FQty");
            // Model row 1 is grid row 2, hence the Row() expected below; the cell is in another
            // row and another column than the open editor.
            test::ClickAsTheMouseDoes(view->viewport(), view->visualRect(view->model()->index(1, qty)).center());
            QCOMPARE(view->Col(), qty);
            QCOMPARE(view->Row(), 2);
        }
        // Either outcome counts as closed: the list was deleted with its editor, or it is still
        // there but hidden.
        QTRY_VERIFY(!list || !list->isVisible());
        // Stored as typed; neither the case nor the missing letter is filled in from the offered
        // "BVA".
        QCOMPARE(g().Cells(c, 1), QStringLiteral("bv"));
    }

    // A date typed whole into a narrow date cell is the date stored; the editor shows it whole.
    void dateTypedIntoACell()
    {
        // Enters the same date twice, once by typing on the selected cell and once after F2, in a
        // column too narrow for the date editor.
        loadBill();
        view->SetEditing(true);
        const int c = col("FJHDate");
        g().SetColWidth(c, 70);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        for (const auto &[opened, typed] : {std::pair{"typed", "2026-12-20"}, std::pair{"F2", "2026-12-20"}}) {
            // Row 2 has no delivery date in the bill, so the editor starts from an empty cell.
            view->SetCurrentCell(c, 2);
            view->setFocus();
            const QString text = QString::fromLatin1(typed);
            // Wrapped in a QByteArray so that the characters are compared; two const char pointers
            // would only be compared by address.
            if (QByteArray(opened) == "F2") {
                QTest::keyClick(view.get(), Qt::Key_F2);
                QTest::keyClicks(view->CurrentEditor(), text);
            } else {
                // The first digit "2" opens the editor from the grid and the remaining "026-12-20"
                // follows in the editor. The digit that opened it must count as part of the year,
                // or the date comes out wrong.
                test::TypeText(view.get(), text.left(1));
                QTest::keyClicks(view->CurrentEditor(), text.mid(1));
            }
            auto *date = qobject_cast<QDateEdit *>(view->CurrentEditor());
            QVERIFY2(date, opened);
            // The editor may be wider than its 70-pixel column: it has to take at least the width
            // it asks for, or the date would be cut.
            QVERIFY(date->width() >= date->sizeHint().width());
            QTest::keyClick(date, Qt::Key_Return);
            QTRY_COMPARE(view->CurrentEditor(), nullptr);
            QCOMPARE(g().Cells(c, 2), text);
            // Emptied again so the second round starts as the first did and cannot pass on the
            // date already stored.
            g().SetCells(c, 2, QString());
        }
    }

    // In a date cell's editor, a whole date typed after the caret was placed is the date
    // stored, whatever keys came before.
    void dateTypedAfterTheCaretWasPlaced_data()
    {
        // Every row places the caret differently before the same date is typed; the empty one
        // sends no key or click at all.
        QTest::addColumn<QString>("way");
        QTest::newRow("fresh") << "";
        QTest::newRow("Home") << "home";
        QTest::newRow("End") << "end";
        QTest::newRow("Left") << "left";
        QTest::newRow("Backspace") << "backspace";
        QTest::newRow("a click into the editor") << "click";
    }
    // Opens the cell holding 2024-03-01, moves the caret as the row says and then types a full
    // date. The new date differs in year and month, so keys landing in the wrong section show up
    // in the stored text.
    void dateTypedAfterTheCaretWasPlaced()
    {
        QFETCH(QString, way);
        loadBill();
        view->SetEditing(true);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int c = col("FJHDate");
        view->SetCurrentCell(c, 1);
        view->setFocus();
        QTest::keyClick(view.get(), Qt::Key_F2);
        auto *date = qobject_cast<QDateEdit *>(view->CurrentEditor());
        QVERIFY(date);
        QTRY_VERIFY(date->hasFocus());
        QTest::qWait(1); // the text is selected once entered
        // Position 7 in "2024-03-01" is right behind the month, so typing starts with the caret
        // away from the year.
        if (way == QLatin1String("click")) // on the month, in the editor's text field
            QTest::mouseClick(test::LineEditOf(date), Qt::LeftButton, {}, test::PointAfter(test::LineEditOf(date), 7));
        else if (!way.isEmpty())
            QTest::keyClick(date, way == QLatin1String("home")  ? Qt::Key_Home
                                  : way == QLatin1String("end") ? Qt::Key_End
                                  : way == QLatin1String("left") ? Qt::Key_Left
                                                                 : Qt::Key_Backspace);
        // All ten characters go to the same editor, dashes included, starting from whatever
        // section the caret was left in.
        QTest::keyClicks(date, QStringLiteral("2025-12-01"));
        QTest::keyClick(date, Qt::Key_Return);
        QTRY_COMPARE(view->CurrentEditor(), nullptr);
        QCOMPARE(g().Cells(c, 1), QStringLiteral("2025-12-01"));
    }

    // A click on the selected cell, as a mouse gives it: the editor opens with the text
    // selected, and what is typed replaces it, whether typed before or after it opens.
    void clickedCellTakesTheTyping_data()
    {
        // The two rows differ in timing: the keys come after the editor is seen, or directly after
        // the click while its opening may still be pending.
        QTest::addColumn<bool>("waitForEditor");
        QTest::newRow("typed once the editor shows") << true;
        QTest::newRow("typed at once after the click") << false;
    }
    // Clicks the cell that is already current and types "50" over "0". Both timings must end with
    // the same text in the editor and in the cell.
    void clickedCellTakesTheTyping()
    {
        QFETCH(bool, waitForEditor);
        loadBill();
        view->SetEditing(true);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int c = col("FQty");
        // With a start of "0" a missed replacement is easy to see: the result would read "050" or
        // "500" instead of "50".
        g().SetCells(c, 2, QStringLiteral("0"));
        view->SetCurrentCell(c, 2);
        view->setFocus();
        const QPoint at = view->visualRect(view->currentIndex()).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (waitForEditor) {
            QTRY_VERIFY(view->CurrentEditor());
            QLineEdit *e = test::LineEditOf(view->CurrentEditor());
            QVERIFY(e);
            QCOMPARE(e->selectedText(), QStringLiteral("0"));
            QTest::keyClicks(e, QStringLiteral("50"));
        } else {
            // No waiting here: the "5" goes to the grid, must open the editor by itself, and the
            // "0" then goes into that editor.
            test::TypeText(view.get(), QStringLiteral("5"));
            QVERIFY(view->CurrentEditor());
            QTest::keyClicks(test::LineEditOf(view->CurrentEditor()), QStringLiteral("0"));
        }
        // An opening still pending from the click would strike within the double-click interval
        // and could select or reset the text, so the test waits a little longer than that before
        // it compares.
        QTest::qWait(QApplication::doubleClickInterval() + 50); // nothing opens late
        QCOMPARE(test::LineEditOf(view->CurrentEditor())->text(), QStringLiteral("50"));
        view->CommitEditor();
        QCOMPARE(g().Cells(c, 2), QStringLiteral("50"));
    }

    // One click on a cell other than the selected one, as a mouse gives it, edits it at once:
    // its text selected whole, so what is typed replaces it; a drop-down cell shows its whole
    // list, as wide as its entries, and the typing still goes into the cell. Tab then stores
    // the text and opens the next cell, the list shown or not.
    void oneClickEditsTheCellUnderThePointer_data()
    {
        // One column for each kind of editor reached by the click: number, text with a button, and
        // drop-down.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("number") << "FQty" << "75";
        QTest::newRow("button text") << "FBianma" << "77";
        QTest::newRow("drop-down text") << "FXinghao" << "bv";
    }
    // Starts on FName in row 1 and clicks a cell of row 3 once. The editor must open with the old
    // text selected, take the typing, and on Tab store it and open the next column.
    void oneClickEditsTheCellUnderThePointer()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        loadBill();
        view->SetEditing(true);
        // Much longer than the 90-pixel column, so a list only as wide as its cell would fail the
        // width check below.
        const QString wide = QStringLiteral("铜芯聚氯乙烯绝缘聚氯乙烯护套软电缆一百米一卷");
        view->OnGetEditorProp = [wide](int, int, QStringList &items) { items << "BVA" << "BVR" << wide; };
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        const int c = GridColumnOf(g(), field);
        const QString before = g().Cells(c, 3);
        // The current cell is made a different one from the clicked cell in row and column, which
        // sets this apart from the click on a selected cell.
        view->SetCurrentCell(col("FName"), 1);
        view->setFocus();
        // Model row 2 is grid row 3, the last line.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, c)).center());
        QTRY_VERIFY(view->CurrentEditor());
        QCOMPARE(view->Col(), c);
        QCOMPARE(view->Row(), 3);
        QLineEdit *e = test::LineEditOf(view->CurrentEditor());
        QVERIFY(e);
        QCOMPARE(e->text(), before);
        QCOMPARE(e->selectedText(), before);
        QWidget *keys = QApplication::focusWidget();
        if (auto *combo = qobject_cast<QComboBox *>(view->CurrentEditor())) {
            QAbstractItemView *list = combo->completer()->popup();
            QTRY_VERIFY(list->isVisible());
            // All three entries have to show although the cell holds "YC", with which none of them
            // starts: after a click the list is not narrowed by the cell's text.
            QCOMPARE(list->model()->rowCount(), 3);
            QVERIFY(list->width() >= list->fontMetrics().horizontalAdvance(wide));
            keys = list; // the list has the keyboard while it shows, as under a real display
        }
        QVERIFY(keys);
        QTest::keyClicks(keys, typed);
        // Typed through the list or directly, the keys must arrive in the same line edit and
        // replace the selected text.
        QCOMPARE(e->text(), typed);
        QTest::keyClick(keys, Qt::Key_Tab);
        QTRY_COMPARE(g().Cells(c, 3), typed);
        // In the layout the next column is c + 1, for instance FQty is followed by FUnit; its
        // editor must then be open with its own text selected.
        QCOMPARE(view->Col(), c + 1);
        QTRY_VERIFY(view->CurrentEditor());
        QCOMPARE(test::LineEditOf(view->CurrentEditor())->selectedText(), g().Cells(c + 1, 3));
    }

    // Ctrl+V on a cell reached by a click puts the clipboard's text in as typing would (a
    // sheet's cell without its line break), whether the editor has opened or not yet; a text
    // of several lines or cells is refused with a word and the cell keeps its text.
    void pasteIntoAClickedCell_data()
    {
        // An empty stored text marks a paste that must be refused; the test then expects the
        // message and the cell's old text instead.
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a text, editor open") << "YJV22" << true << "YJV22";
        QTest::newRow("a text, at once after the click") << "YJV22" << false << "YJV22";
        // The trailing line break is dropped and the paste accepted, while a break or a tab
        // between two texts, as in the rows after this one, means several items.
        QTest::newRow("a sheet's cell") << "YJV22\r\n" << true << "YJV22";
        QTest::newRow("two lines, editor open") << "YJV22\nBV" << true << "";
        QTest::newRow("two lines, at once") << "YJV22\nBV" << false << "";
        QTest::newRow("two cells") << "YJV22\tBV" << true << "";
    }
    // Clicks the remark cell of row 2 and presses Ctrl+V with the editor open or not yet open, so
    // the key reaches either the editor or the grid. Both have to follow the same rules.
    void pasteIntoAClickedCell()
    {
        QFETCH(QString, clip);
        QFETCH(bool, opened);
        QFETCH(QString, stored);
        loadBill();
        view->SetEditing(true);
        view->show();
        QApplication::setActiveWindow(view.get());
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QApplication::clipboard()->setText(clip);
        const int c = col("FDescription");
        // The cell holds "加急" beforehand, so a refused paste can be told from one that emptied the
        // cell.
        const QString before = g().Cells(c, 2);
        view->SetCurrentCell(col("FName"), 2);
        view->setFocus();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, c)).center());
        if (opened)
            QTRY_VERIFY(view->CurrentEditor());
        // Forgets earlier messages, so the ones checked below can only come from the paste.
        env->messages.clear();
        // Sent to the focus widget: the editor once it is open, otherwise the grid itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        if (stored.isEmpty()) {
            QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("剪贴板中是多行或多格的内容，一格只能粘贴一项文字！")});
            // A refusal leaves the cell as it was, so the old text becomes the expected one and
            // the last comparison serves both cases.
            stored = before;
        } else {
            QVERIFY(env->messages.all.isEmpty());
        }
        view->CommitEditor();
        QCOMPARE(g().Cells(c, 2), stored);
    }

    // Follows texts from the different editors through OnCellValidate into the cells. The sections
    // share one view and one handler, so calls is emptied where a later section needs to show that
    // the handler stayed quiet.
    void editorsCommitThroughCellValidate()
    {
        loadBill();
        view->SetEditing(true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QStringList calls;
        // Runs before the new text is stored: Cells still gives the old text while value carries
        // the new one and may be rewritten. The log line shows both, such as "100->1,200" for the
        // first edit.
        g().OnCellValidate = [&](int c, int r, QString &value, bool &) {
            calls << QStringLiteral("%1,%2:%3->%4").arg(c).arg(r).arg(g().Cells(c, r), value);
            if (c == col("FQty")) {
                const double q = CellNumber(value);
                // What is left in value is what gets stored, so the typed "1,200" ends up in the
                // cell as "1200.00".
                value = FormatFloat(SysParas.qtyround, q);
                // Writing other cells never runs the handler again.
                g().SetCellByField(QStringLiteral("FAmount"), r,
                                   FormatFloat(SysParas.jineround, q * CellNumber(g().CellByField(QStringLiteral("FPrice"), r))));
            }
        };

        // Number editor: typed text, committed, reformatted by the handler.
        QVERIFY(view->EditCell(col("FQty"), 1));
        auto *edit = qobject_cast<QLineEdit *>(view->CurrentEditor());
        QVERIFY(edit);
        QVERIFY(edit->validator());
        // The editor opened with "100" in it; selecting all lets the typed digits replace that
        // text.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1,200"));
        QCOMPARE(edit->text(), QStringLiteral("1,200"));
        QTest::keyClicks(edit, QStringLiteral("x")); // not a number character
        QCOMPARE(edit->text(), QStringLiteral("1,200"));
        view->CommitEditor();
        // A single entry proves that writing FAmount from inside the handler did not start it
        // again.
        QCOMPARE(calls, QStringList{QStringLiteral("%1,1:100->1,200").arg(col("FQty"))});
        QCOMPARE(g().CellByField(QStringLiteral("FQty"), 1), QStringLiteral("1200.00"));
        // 1200 times the price of 12.50 is 15000, written with the amount format.
        QCOMPARE(g().CellByField(QStringLiteral("FAmount"), 1), QStringLiteral("15,000.00"));

        // Leaving a cell with its text unchanged runs nothing.
        calls.clear();
        // The cell holds "200", which the handler would have turned into "200.00"; as nothing was
        // typed, it is not asked and the text stays.
        QVERIFY(view->EditCell(col("FQty"), 2));
        view->CommitEditor();
        QVERIFY(calls.isEmpty());

        // Escape drops the edit.
        QVERIFY(view->EditCell(col("FDescription"), 1));
        edit = qobject_cast<QLineEdit *>(view->CurrentEditor());
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(calls.isEmpty());
        QCOMPARE(g().CellByField(QStringLiteral("FDescription"), 1), QString());

        // Date editor: a picked date is stored as yyyy-MM-dd.
        QVERIFY(view->EditCell(col("FJHDate"), 1));
        auto *date = qobject_cast<QDateEdit *>(view->CurrentEditor());
        QVERIFY(date);
        // The editor starts from the cell's text 2024-03-01, not from the current date.
        QCOMPARE(date->date(), QDate(2024, 3, 1));
        date->setDate(QDate(2024, 12, 31));
        view->CommitEditor();
        QCOMPARE(g().CellByField(QStringLiteral("FJHDate"), 1), QStringLiteral("2024-12-31"));

        // Drop-down: the list is asked for each time the editor opens.
        int asked = 0;
        // Counts how often the entries are asked for and supplies them for the unit column alone.
        // It is set after the earlier editors were opened, so asked counts only the two openings
        // below.
        view->OnGetEditorProp = [&](int c, int, QStringList &items) {
            ++asked;
            if (c == col("FUnit"))
                items << QStringLiteral("米") << QStringLiteral("KM") << QStringLiteral("扎");
        };
        QVERIFY(view->EditCell(col("FUnit"), 3));
        auto *combo = qobject_cast<QComboBox *>(view->CurrentEditor());
        QVERIFY(combo && combo->isEditable());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("米"));
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-editor-combo")));
        // Index 2 is the third entry, "扎", so the stored text shows that a choice from the list is
        // committed like typed text.
        combo->setCurrentIndex(2);
        view->CommitEditor();
        QCOMPARE(g().CellByField(QStringLiteral("FUnit"), 3), QStringLiteral("扎"));
        QVERIFY(view->EditCell(col("FUnit"), 2));
        view->CommitEditor();
        // Row 3 and then row 2 were opened, one question each; reusing the first list would leave
        // the count at 1.
        QCOMPARE(asked, 2);

        // Button editor: its button reports the cell.
        QSignalSpy ellipsis(view.get(), &TStringGridView::ellipsisClicked);
        QVERIFY(view->EditCell(col("FBianma"), 2));
        edit = qobject_cast<QLineEdit *>(view->CurrentEditor());
        QVERIFY(edit);
        // The button is an action inside the line edit, found by its object name, so renaming it
        // in the editor breaks this lookup.
        QAction *button = edit->findChild<QAction *>(QStringLiteral("ellipsis"));
        QVERIFY(button);
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-editor-button")));
        button->trigger();
        QCOMPARE(ellipsis.count(), 1);
        // The signal carries the column first and then the grid row, not the model row: row 2 is
        // reported as 2.
        QCOMPARE(ellipsis.at(0).at(0).toInt(), col("FBianma"));
        QCOMPARE(ellipsis.at(0).at(1).toInt(), 2);
        view->CommitEditor();

        // A refused edit leaves the cell; an exception goes to the error box.
        g().OnCellValidate = [](int, int, QString &, bool &valid) { valid = false; };
        QVERIFY(!view->CommitCellEdit(col("FDescription"), 2, QStringLiteral("new")));
        QCOMPARE(g().CellByField(QStringLiteral("FDescription"), 2), QStringLiteral("加急"));
        // An exception from the handler must not leave CommitCellEdit: it returns false, keeps the
        // old text and shows one error message.
        g().OnCellValidate = [](int, int, QString &, bool &) { throw DbError(QStringLiteral("no such column: x")); };
        QVERIFY(!view->CommitCellEdit(col("FDescription"), 2, QStringLiteral("new")));
        QCOMPARE(g().CellByField(QStringLiteral("FDescription"), 2), QStringLiteral("加急"));
        QCOMPARE(env->messages.all.size(), 1);
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
    }

    // Sorts by clicking a caption twice and checks that only the lines move: the line numbers in
    // column 0 and the total row keep their places.
    void sortingKeepsFooterAndRowNumbers()
    {
        loadBill();
        g().AddRow();
        g().SetFooterVisible(true);
        g().SetCellByField(QStringLiteral("FName"), g().FooterRow(), QStringLiteral("合计"));
        view->SetSortOnClick(true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QHeaderView *h = view->horizontalHeader();
        const int qty = col("FQty");
        // A point 10 pixels inside the caption, away from its left edge, where a press could start
        // a resize instead of a sort.
        const QPoint at(h->sectionViewportPosition(qty) + 10, 5);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(g().SortColumn(), qty);
        QStringList order;
        for (int r = 1; r <= 3; ++r)
            order << g().CellByField(QStringLiteral("FQty"), r);
        // Ordered as numbers. Compared as text, "50.5" would come after "200" and the order would
        // be 100, 200, 50.5.
        QCOMPARE(order, (QStringList{"50.5", "100", "200"}));
        // The numbers count places, not lines, so row 1 still shows "1" although another line now
        // stands there.
        QCOMPARE(g().Cells(0, 1), QStringLiteral("1"));
        QCOMPARE(g().CellByField(QStringLiteral("FName"), g().FooterRow()), QStringLiteral("合计"));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
        // The second click on the same caption turns the order round, with 200 first.
        QCOMPARE(g().CellByField(QStringLiteral("FQty"), 1), QStringLiteral("200"));
        QCOMPARE(g().CellByField(QStringLiteral("FName"), g().FooterRow()), QStringLiteral("合计"));
        // Caption, three lines and footer: sorting neither adds nor drops a row.
        QCOMPARE(g().RowCount(), 5);
    }

    // Moves and resizes columns in the header, saves, and reads the stored layout back. The header
    // works with positions on screen, the grid with logical columns, so the checks go through
    // ColumnOrder and col().
    void movedColumnsAndWidthsGoBackToTheLayout()
    {
        loadBill();
        view->SetColumnMoving(true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QHeaderView *h = view->horizontalHeader();
        // Drag FGuige (position 5) before FName (position 3); column 0 can never move.
        h->moveSection(5, 3);
        // Position 4 holds FName after the first move. Trying to put it in front of column 0 must
        // be undone, and the saved order below shows it back behind FGuige.
        h->moveSection(4, 0);
        QCOMPARE(h->logicalIndex(0), 0);
        QCOMPARE(g().ColumnOrder().value(3), col("FGuige"));
        h->resizeSection(col("FPrice"), 111);
        // A width dragged in the header has to reach the grid, because SaveGridLayout is given the
        // grid and not the header.
        QCOMPARE(g().ColWidth(col("FPrice")), 111);
        SaveGridLayout(g());
        // Fields come back in the order shown on screen, with FGuige now before FName and the
        // hidden FInterID still included.
        QCOMPARE(GridSettingList(kLayout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")),
                 QStringLiteral("FInterID,FBianma,FGuige,FName,FXinghao,FQty,FUnit,FPrice,FAmount,FJHDate,FDescription"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select fwidth from picxGridsetting where ftablename=? and ffieldname='FPrice'"),
                                 {kLayout}),
                 QStringLiteral("111"));
        // A width of 0 hides the column and keeps its texts; a width shows it again.
        g().SetColWidth(col("FXinghao"), 0);
        QVERIFY(view->isColumnHidden(col("FXinghao")));
        QCOMPARE(g().CellByField(QStringLiteral("FXinghao"), 1), QStringLiteral("YJV"));
        g().SetColWidth(col("FXinghao"), 60);
        QVERIFY(!view->isColumnHidden(col("FXinghao")));
        QCOMPARE(view->columnWidth(col("FXinghao")), 60);
    }

    // Builds a grid without a stored layout: two caption rows, merged captions, check boxes, a
    // button cell and a summed footer. With two caption rows model row 0 is grid row 2, so the
    // indexes below differ by two from the grid rows.
    void twoHeaderRowsButtonsAndCheckBoxes()
    {
        view = std::make_unique<TStringGridView>();
        view->resize(760, 260);
        TStringGridPlus &grid = g();
        grid.SetColCount(8);
        grid.SetFixedRows(2);
        grid.SetFooterVisible(true);
        // Two caption rows, four lines and the footer make seven rows, which puts the footer at
        // row 6.
        grid.SetRowCount(2 + 4 + 1);
        const QStringList top = {"", "选择", "物料名称", "型号", "本期收入", "", "本期发出", ""};
        const QStringList sub = {"", "", "", "", "数量", "金额", "数量", "金额"};
        for (int c = 0; c < 8; ++c) {
            grid.SetCells(c, 0, top[c]);
            grid.SetCells(c, 1, sub[c]);
        }
        // Arguments are column, row, columns across and rows down. The first four captions span
        // both header rows, while the two merges below span two columns each and leave the second
        // header row for their parts.
        for (int c : {0, 1, 2, 3})
            grid.MergeCells(c, 0, 1, 2);
        grid.MergeCells(4, 0, 2, 1);
        grid.MergeCells(6, 0, 2, 1);
        const QList<QStringList> lines = {
            {"电力电缆", "YJV", "100", "1250.00", "20", "250.00"},
            {"控制电缆", "KVV", "200", "640.00", "", ""},
            {"", "", "", "", "", ""},
            {"橡套电缆", "YC", "50", "400.00", "10", "80.00"},
        };
        for (int r = 0; r < lines.size(); ++r) {
            // Check boxes stand in column 1 of the lines, all unticked; the one in row 4 is taken
            // away again below, as that row serves as a subtotal.
            grid.AddCheckBox(1, r + 2, false);
            for (int i = 0; i < 6; ++i)
                grid.SetCells(i + 2, r + 2, lines[r][i]);
        }
        grid.RemoveCheckBox(1, 4);
        grid.SetRowColor(4, TGridColor::FromBgr(0xFF80FF));
        grid.SetCells(3, 4, QStringLiteral("本单小计"));
        grid.AddButton(2, 5, QStringLiteral("点击查看"));
        // Removes the line's own text "橡套电缆" from the button's cell; the caption given to
        // AddButton is separate from it, as the column fitting below shows.
        grid.SetCells(2, 5, QString());
        for (int c = 4; c < 8; ++c)
            grid.SetColAlignment(c, TGridAlign::Right);
        grid.Renumber();
        const int f = grid.FooterRow();
        QCOMPARE(f, 6);
        grid.MergeCells(2, f, 2, 1);
        grid.SetCells(2, f, QStringLiteral("合计"));
        grid.SetCellAlignment(2, f, TGridAlign::Center);
        grid.SetFooterColor(TGridColor::FromBgr(14206708));
        grid.SetFooterFormat(TStringGridPlus::FooterFormatFor(QStringLiteral("#0.00"), QStringLiteral("#0.00")));
        // Sums the four number columns into the footer. Empty cells add nothing: column 4 gives
        // 100 + 200 + 50 and column 7 gives 250 + 80, both written with three decimals.
        for (int c = 4; c < 8; ++c)
            grid.CalcFooterSum(c);
        QCOMPARE(grid.Cells(4, f), QStringLiteral("350.000"));
        QCOMPARE(grid.Cells(7, f), QStringLiteral("330.000"));
        grid.SetCellFont(3, 2, TGridFont{QString(), 0, true, false, false});
        grid.SetCellFontColor(3, 2, TGridColor::Rgb(0x80, 0, 0));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The header takes the height of two rows, which the double-clicks below rely on to hit
        // one caption row or the other.
        QCOMPARE(view->horizontalHeader()->height(), 2 * view->DefaultRowHeight());
        // Four lines and one spacer row under the footer bar; the caption rows and the footer
        // itself are not counted.
        QCOMPARE(view->model()->rowCount(), 5);

        // Button cells report their cell.
        QSignalSpy buttons(view.get(), &TStringGridView::buttonClicked);
        // Model row 3 is grid row 5, where the button was added, and the signal has to report 5.
        const QRect br = view->visualRect(view->model()->index(3, 2));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, br.center());
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.at(0).at(0).toInt(), 2);
        QCOMPARE(buttons.at(0).at(1).toInt(), 5);

        // Check boxes toggle only where the cell may be edited.
        QSignalSpy checks(view.get(), &TStringGridView::checkBoxClicked);
        const QRect cr = view->visualRect(view->model()->index(0, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cr.center());
        // The view is not in edit mode yet, so the first click changes nothing and, as the count
        // of 1 further down shows, reports nothing either.
        QVERIFY(!grid.CheckBoxState(1, 2));
        view->SetEditing(true);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cr.center());
        QVERIFY(grid.CheckBoxState(1, 2));
        QCOMPARE(checks.count(), 1);
        QCOMPARE(view->EditorTypeAt(1, 2), TGridEditor::None);
        // A single cell closed by hand stays closed in edit mode; its box in grid row 3 is clicked
        // at model row 1.
        grid.SetCellReadOnly(1, 3, true);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 1)).center());
        QVERIFY(!grid.CheckBoxState(1, 3));
        QCOMPARE(view->CellStyleAt(5, 4).background, TGridColor::FromBgr(0xFF80FF));

        // A double-click on a header row tells which row; merged captions report their base cell.
        QSignalSpy dbl(view.get(), &TStringGridView::cellDblClicked);
        QHeaderView *h = view->horizontalHeader();
        // One row height plus 4 pixels down lies in the second caption row, so column 5 answers
        // for itself with row 1.
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(5) + 10, view->DefaultRowHeight() + 4));
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.at(0).at(0).toInt(), 5);
        QCOMPARE(dbl.at(0).at(1).toInt(), 1);
        // Four pixels down lies in the first caption row, where column 5 is covered by the caption
        // merged from column 4; the signal therefore names column 4, row 0.
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(5) + 10, 4));
        QCOMPARE(dbl.at(1).at(0).toInt(), 4);
        QCOMPARE(dbl.at(1).at(1).toInt(), 0);
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-two-header-rows")));

        // Columns fit their texts; a column kept hidden is set back to 0 afterwards.
        grid.SetCells(3, 3, QStringLiteral("一个相当长的型号名称文字"));
        view->AutoSizeColumns();
        QVERIFY(grid.ColWidth(3) > grid.ColWidth(4));
        QVERIFY(grid.ColWidth(3) >= view->fontMetrics().horizontalAdvance(grid.Cells(3, 3)));
        // A button needs room for its frame as well as its caption, hence the extra 16 pixels.
        QVERIFY(grid.ColWidth(2) >= view->fontMetrics().horizontalAdvance(QStringLiteral("点击查看")) + 16);
        grid.SetColWidth(6, 0);
        QVERIFY(view->isColumnHidden(6));
    }

    // A text cell is painted as the style's own item painting paints it, pixel for pixel:
    // alignments, colours, fonts, elided texts, merged cells, selection and the current
    // cell, in each style, under a style sheet and on denser devices, the first time and again.
    void cellsPaintAsTheStylePaintsThem_data()
    {
        // Each row runs the whole comparison in another style, style sheet or pixel density, since
        // rounding of text positions may differ at 1.5 or 2 pixels a point.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<qreal>("scale"); // pixels a point of the picture painted
        QTest::newRow("fusion") << QStringLiteral("Fusion") << QString() << 1.0;
        QTest::newRow("fusion, twice as dense") << QStringLiteral("Fusion") << QString() << 2.0;
        QTest::newRow("fusion, one and a half") << QStringLiteral("Fusion") << QString() << 1.5;
        QTest::newRow("windows") << QStringLiteral("Windows") << QString() << 1.0;
        QTest::newRow("style sheet") << QStringLiteral("Fusion")
                                     << QStringLiteral("QTableView { background-color: #ffffff; color: #1f2328; "
                                                       "gridline-color: #b9c0c8; selection-background-color: #c9d3de; "
                                                       "selection-color: #1f2328; } QMenu::item { padding: 4px; }")
                                     << 1.0;
    }
    // Fills a grid with the kinds of cell that are hard to paint alike, renders it once through
    // the style and once through the delegate's own quicker way, and compares the pictures pixel
    // by pixel.
    void cellsPaintAsTheStylePaintsThem()
    {
        QFETCH(QString, style);
        QFETCH(QString, sheet);
        QFETCH(qreal, scale);
        // setStyle does not take ownership, so the test keeps the style alive itself; it has to
        // outlive the view that uses it.
        std::unique_ptr<QStyle> st(QStyleFactory::create(style));
        QVERIFY(st);
        view = std::make_unique<TStringGridView>();
        view->setStyle(st.get());
        view->setStyleSheet(sheet);
        view->resize(760, 330);
        TStringGridPlus &grid = g();
        grid.SetColCount(7);
        grid.SetFooterVisible(true);
        grid.SetRowCount(1 + 9 + 1);
        const QStringList caption = {"", "日期", "客户名称", "数量", "金额", "状态", "备注"};
        // The texts are chosen for their trouble: too long for the column, outer spaces, a tab, a
        // line break, an ampersand, and a row left empty.
        const QList<QStringList> lines = {
            {"2024-03-01", "电力电缆有限公司", "100", "1,250.00", "已审核", ""},
            {"2024-03-02", "一个名字相当长而放不下的客户名称有限公司", "3.5", "12,345,678.90", "未审核", "加急 "},
            {"2024-03-02", "Cable & Wire Co.", "-20", "640.00", "作废", "  前后空格  "},
            {"", "", "", "", "", ""},
            {"2024-03-05", "橡套电缆", "1234567890123", "404.00", "已审核", "tab\there"},
            {"2024-03-06", "两行\n文字", "7", "8.00", "", "第二行"},
            {"2024-03-07", "粗体红字", "8", "9.00", "已审核", "斜体下划线"},
            {"2024-03-08", "大字", "9", "10.00", "", "合并的两格"},
            {"2024-03-09", "选中的行", "10", "11.00", "已审核", ""},
        };
        for (int c = 0; c < caption.size(); ++c)
            grid.SetCells(c, 0, caption[c]);
        for (int r = 0; r < lines.size(); ++r)
            for (int i = 0; i < lines[r].size(); ++i)
                grid.SetCells(i + 1, r + 1, lines[r][i]);
        grid.Renumber();
        const QList<int> widths = {30, 90, 170, 80, 90, 60, 110};
        for (int c = 0; c < widths.size(); ++c)
            grid.SetColWidth(c, widths[c]);
        grid.SetColAlignment(3, TGridAlign::Right);
        grid.SetColAlignment(4, TGridAlign::Right);
        grid.SetColAlignment(5, TGridAlign::Center);
        grid.SetCellAlignment(6, 3, TGridAlign::Right);
        grid.SetRowColor(4, TGridColor::FromBgr(0xFF80FF));
        grid.SetCellColor(5, 1, TGridColor::Rgb(0xC0, 0xFF, 0xC0));
        grid.SetCellFont(2, 7, TGridFont{QString(), 0, true, false, false});
        grid.SetCellFontColor(2, 7, TGridColor::Rgb(0xC0, 0, 0));
        grid.SetCellFont(6, 7, TGridFont{QString(), 0, false, true, true});
        grid.SetCellFont(2, 8, TGridFont{QString(), 20, false, false, false});
        grid.MergeCells(5, 8, 2, 1);
        // Written after the merge because column 5 is the base cell of the merged pair and was
        // left empty by the loop above, which put this text into column 6.
        grid.SetCells(5, 8, QStringLiteral("合并的两格"));
        grid.SetCells(1, grid.FooterRow(), QStringLiteral("合计"));
        grid.SetCells(4, grid.FooterRow(), QStringLiteral("12,347,984.90"));
        // A hook that changes the style of one cell only, so colours decided while painting are
        // compared too.
        view->OnGetCellColor = [](int col, int row, TGridCellStyle &s) {
            if (col == 4 && row == 2)
                s.fontColor = TGridColor::Rgb(0, 0, 0xC0);
        };
        view->SetRowSelect(true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->setFocus();
        // Row 9 is selected and cell 3 of it made current, so the picture holds a selection and a
        // current cell; the focus was set before because styles may draw a focused selection
        // differently.
        view->SelectRows(9, 9);
        view->SetCurrentCell(3, 9);
        QCoreApplication::processEvents();

        auto *delegate = qobject_cast<GridDelegate *>(view->itemDelegate());
        QVERIFY(delegate);
        // Renders the whole view into a pixmap enlarged by scale. The device pixel ratio keeps the
        // layout at its normal size, so only the density changes: at 2.0 a 760-wide view fills
        // 1520 pixels.
        const auto picture = [&] {
            QPixmap pm(view->size() * scale);
            pm.setDevicePixelRatio(scale);
            pm.fill(Qt::white);
            view->render(&pm);
            return pm.toImage();
        };
        // While this is on, cells are painted by the style and give the reference; switched off,
        // the delegate paints text cells its own way. Nothing else changes between the two
        // pictures.
        delegate->SetStyledOnly(true);
        const QImage styled = picture();
        delegate->SetStyledOnly(false);
        const QImage quick = picture();
        // Both pictures are saved before the check fails, so the differing pixels can be looked at
        // afterwards.
        if (styled != quick) {
            styled.save(QDir::temp().filePath(QStringLiteral("grid-styled.png")));
            quick.save(QDir::temp().filePath(QStringLiteral("grid-quick.png")));
        }
        QVERIFY2(styled == quick, "the quick painting differs: see grid-styled.png and grid-quick.png in the temporary folder");
        // Painted again, from the texts laid out before.
        QVERIFY(picture() == styled);
        // Into a picture of the formats a window's own store has (where the texts' pixels
        // are kept and copied), the first time and again.
        if (scale == 1.0) {
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                const auto inImage = [&] {
                    QImage image(view->size(), format);
                    image.fill(Qt::white);
                    view->render(&image);
                    return image;
                };
                // A new reference is made for each format, because blending may round differently
                // from one format to the next.
                delegate->SetStyledOnly(true);
                const QImage styledImage = inImage();
                delegate->SetStyledOnly(false);
                const QImage first = inImage();
                if (first != styledImage) {
                    styledImage.save(QDir::temp().filePath(QStringLiteral("grid-styled.png")));
                    first.save(QDir::temp().filePath(QStringLiteral("grid-quick.png")));
                }
                QVERIFY2(first == styledImage, "the quick painting differs: see grid-styled.png and grid-quick.png");
                QVERIFY(inImage() == styledImage);
            }
        }
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-painted-") + style));
        // Destroyed here and not left to cleanup: the style held by st is deleted at the end of
        // this function and the view must not outlive it.
        view.reset();
    }

    void shippedDeliveryNoteLayout()
    {
        // The delivery-note lines as the created database lays them out.
        view = std::make_unique<TStringGridView>();
        view->resize(1000, 280);
        // The 5 is the number of rows: the caption, three lines and the footer, which is why the
        // footer is found at row 4 without a call to SetRowCount.
        LoadGridLayout(g(), QStringLiteral("cqsalebill"), 5);
        // The layout has far more columns than the twelve filled below, so those are found by name
        // among many others.
        QVERIFY(g().ColCount() > 40);
        const QList<QStringList> lines = {
            {"1001", "电力电缆", "YJV", "3*4+1*2.5", "红", "盘装", "100", "米", "12.50", "", "1,250.00", "56.0"},
            {"1002", "控制电缆", "KVV", "4*1.5", "黑", "", "200", "米", "3.20", "9.5", "608.00", "21.5"},
            {"1003", "橡套电缆", "YC", "3*2.5", "", "卷装", "50.5", "KM", "8.00", "", "404.00", "18.25"},
        };
        const QStringList fields = {"FBianma", "FName", "FXinghao", "FGuige", "FColor", "FPack",
                                    "FQty",    "FUnit", "FPrice",   "FZhekou", "FAmount", "FWeight"};
        // The result of SetCellByField is checked here, so a field missing from this layout fails
        // at once and not later as an empty cell.
        for (int r = 0; r < lines.size(); ++r)
            for (int i = 0; i < fields.size(); ++i)
                QVERIFY(g().SetCellByField(fields[i], r + 1, lines[r][i]));
        g().SetFooterVisible(true);
        g().Renumber();
        const int f = g().FooterRow();
        QCOMPARE(f, 4);
        g().SetCellByField(QStringLiteral("FName"), f, QStringLiteral("合计"));
        g().SetCellByField(QStringLiteral("FQty"), f, SumGridColumn(g(), col("FQty"), 1));
        g().SetCellByField(QStringLiteral("FAmount"), f, SumGridColumn(g(), col("FAmount"), 3));
        g().SetCellByField(QStringLiteral("FWeight"), f, SumGridColumn(g(), col("FWeight"), 1));
        // 1,250.00 + 608.00 + 404.00; the separators inside the texts must be read as part of the
        // number.
        QCOMPARE(g().CellByField(QStringLiteral("FAmount"), f), QStringLiteral("2,262.00"));
        view->SetEditing(true);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QVERIFY(view->isColumnHidden(col("FInterID")));
        QVERIFY(view->isColumnHidden(col("FJIANQTY")));
        QVERIFY(!view->CanEditCell(col("FAmount"), 1));
        QCOMPARE(view->EditorTypeAt(col("FQty"), 1), TGridEditor::Float);
        QCOMPARE(view->EditorTypeAt(col("FBianma"), 1), TGridEditor::EditBtn);
        QCOMPARE(view->EditorTypeAt(col("FUnit"), 1), TGridEditor::ComboEdit);
        QCOMPARE(view->CellAlignmentAt(col("FPrice"), 1), TGridAlign::Right);
        QStringList saved = SavedColumnFields(g());
        // The record id is hidden and not among the columns whose values are saved; the comparison
        // ignores letter case so no other spelling slips through.
        QVERIFY(!saved.contains(QStringLiteral("FInterID"), Qt::CaseInsensitive));
        QVERIFY(saved.contains(QStringLiteral("FQty")));
        view->SetCurrentCell(col("FQty"), 2);
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-cqsalebill")));
    }

    // Fills 200 lines, scrolls to the end and checks that the footer bar, which lies over the
    // lower edge of the viewport, does not cover the last line.
    void manyRowsScrollAboveTheFooter()
    {
        loadBill();
        // Caption, 200 lines and footer, so the footer is row 201 and must be left out of the loop
        // below.
        g().SetRowCount(1 + 200 + 1);
        g().SetFooterVisible(true);
        for (int r = 1; r <= 200; ++r)
            g().SetCellByField(QStringLiteral("FQty"), r, QString::number(r));
        g().Renumber();
        g().SetCellByField(QStringLiteral("FQty"), g().FooterRow(), SumGridColumn(g(), col("FQty"), 1));
        // The numbers 1 to 200 add up to 200 * 201 / 2 = 20100.
        QCOMPARE(g().CellByField(QStringLiteral("FQty"), g().FooterRow()), QStringLiteral("20100.00"));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        view->scrollToBottom();
        QCoreApplication::processEvents();
        // The last line is fully visible above the footer bar.
        const QRect last = view->visualRect(view->model()->index(199, 1));
        // The bar is one row high and sits at the bottom of the viewport, so the lines have to end
        // above this height.
        const int footerTop = view->viewport()->height() - view->DefaultRowHeight();
        QVERIFY2(last.bottom() <= footerTop, qPrintable(QStringLiteral("%1 > %2").arg(last.bottom()).arg(footerTop)));
        QVERIFY(test::SaveShot(view.get(), QStringLiteral("grid-scrolled-footer")));
    }

    // Fitting columns measures the captions, the first screenful of lines and the footer,
    // never every line of a long result.
    void columnsFitTheFirstScreenful()
    {
        view = std::make_unique<TStringGridView>();
        view->resize(600, 400);
        TStringGridPlus &grid = g();
        grid.SetColCount(4);
        grid.SetFooterVisible(true);
        const int lines = 5000;
        grid.SetRowCount(1 + lines + 1);
        const QString wide = QStringLiteral("一个相当长的型号名称文字，比标题宽得多");
        grid.SetCells(1, 1, wide);                                        // first line: measured
        // Fifty rows past the number that a fit measures, and still inside the 5000 lines; a fit
        // that read every line would widen column 2.
        grid.SetCells(2, TStringGridView::kFitRows + 50, wide);          // far below the screen: not
        grid.SetCells(3, grid.FooterRow(), wide);                         // the footer: measured
        view->AutoSizeColumns();
        const int fits = view->fontMetrics().horizontalAdvance(wide);
        QVERIFY(grid.ColWidth(1) >= fits);
        QVERIFY(grid.ColWidth(2) < fits);
        QVERIFY(grid.ColWidth(3) >= fits);
        // A fit again measures the texts it met before alike; a larger font widens them.
        const int first = grid.ColWidth(1);
        view->AutoSizeColumns();
        QCOMPARE(grid.ColWidth(1), first);
        // Widths remembered for the old font must not be used again: after doubling the size, the
        // same text has to be measured anew and make the column wider.
        QFont larger = view->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        view->setFont(larger);
        view->AutoSizeColumns();
        QVERIFY(grid.ColWidth(1) >= QFontMetrics(larger).horizontalAdvance(wide));
        QVERIFY(grid.ColWidth(1) > first);
        // Scrolling still reaches the last line.
        QCOMPARE(view->model()->rowCount() >= lines, true);
    }

    // A footer total too wide for its column widens the column where the grid has room, and
    // is cut visibly with the whole total in its tooltip where it has none.
    void footerTotalsShowWhole()
    {
        const QString total = QStringLiteral("106,917,810.000");
        for (const bool room : {true, false}) {
            view = std::make_unique<TStringGridView>();
            // Decides whether there is room: 20 + 80 + 80 = 180 pixels of columns in a 700-pixel
            // view leave plenty, while 20 + 80 + 400 = 500 in a 300-pixel view leave none.
            view->resize(room ? 700 : 300, 200);
            TStringGridPlus &grid = g();
            grid.SetColCount(3);
            grid.SetFooterVisible(true);
            grid.SetRowCount(4);
            grid.SetColWidth(0, 20);
            grid.SetColWidth(1, 80);
            grid.SetColWidth(2, room ? 80 : 400);
            // Shown before the total is written, so the grid knows its real width when it decides
            // whether the column can grow.
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            grid.SetCells(1, 1, QStringLiteral("17.000"));
            grid.SetCells(1, grid.FooterRow(), total); // the sum written after a search
            grid.SetCells(2, grid.FooterRow(), QStringLiteral("3"));
            auto *footer = view->findChild<GridFooterBar *>();
            QVERIFY(footer);
            const int textWidth = footer->fontMetrics().horizontalAdvance(total);
            // The neighbour with the short total "3" keeps its width: room is taken from the free
            // space, not from other columns.
            QCOMPARE(grid.ColWidth(2), room ? 80 : 400);
            const QPoint at(view->columnViewportPosition(1) + 10, footer->height() / 2);
            // Sends the tooltip request directly to the footer bar instead of waiting for the
            // mouse to rest there; the point lies 10 pixels inside column 1.
            QHelpEvent tip(QEvent::ToolTip, at, footer->mapToGlobal(at));
            QApplication::sendEvent(footer, &tip);
            if (room) {
                QVERIFY(grid.ColWidth(1) >= textWidth + 8);
                // The total is readable in full, so there is nothing for a tooltip to add.
                QVERIFY(QToolTip::text().isEmpty());
            } else {
                QCOMPARE(grid.ColWidth(1), 80);
                QTRY_COMPARE(QToolTip::text(), total);
                // Hidden again so the text does not stay up for later tests, which may expect an
                // empty tooltip.
                QToolTip::hideText();
            }
            QVERIFY(test::SaveShot(view.get(), room ? QStringLiteral("grid-footer-widened") : QStringLiteral("grid-footer-cut")));
        }
    }

    // A search run again fills the grid anew (emptied and refilled in one update): the
    // header, the scroll bar and the footer bar are repainted only where they change.
    void aSearchAgainRepaintsWhatChanged()
    {
        // Counts paint events for each watched widget. The filter returns false so the widget
        // still paints as usual, and Qt drops the filter by itself when this local object is
        // destroyed before the view.
        struct Paints : QObject {
            QHash<QObject *, int> count;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++count[o];
                return false;
            }
        } paints;
        view = std::make_unique<TStringGridView>();
        view->resize(600, 300);
        TStringGridPlus &grid = g();
        // Captured by reference in search, so raising it further down makes the later searches lay
        // out a wider name column.
        int nameWidth = 170;
        // Repeats what a search does to the grid: hide the footer, empty, size, fill, then add the
        // footer row. BeginUpdate and EndUpdate enclose it all, so the states in between need not
        // be shown.
        const auto search = [&](const QString &caption, int lines, const QString &total) {
            grid.BeginUpdate();
            grid.SetFooterVisible(false);
            grid.Clear();
            grid.SetColCount(4);
            grid.SetRowCount(1 + lines);
            grid.SetHeaderRow({QString(), QStringLiteral("日期"), QStringLiteral("客户名称"), caption}, {30, 90, nameWidth, 80});
            for (int r = 1; r <= lines; ++r)
                grid.SetRowTexts(r, QStringList{QString(), QStringLiteral("2024-03-01"), QStringLiteral("电力电缆有限公司"),
                                                QString::number(r)});
            grid.Renumber();
            // The extra row becomes the footer once it is shown; without it the last result would
            // be used for the total.
            grid.AddRow();
            grid.SetFooterVisible(true);
            grid.SetCells(3, grid.FooterRow(), total);
            grid.EndUpdate();
        };
        // Clears the counts after the search and before the events are processed, so what is
        // counted are the repaints that the search left waiting.
        const auto searchShown = [&](const QString &caption, int lines, const QString &total) {
            search(caption, lines, total);
            paints.count.clear();
            QCoreApplication::processEvents();
        };
        searchShown(QStringLiteral("金额"), 100, QStringLiteral("5,050.00"));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Lets the first paints of the new window pass before the filters are installed.
        QCoreApplication::processEvents();
        auto *footer = view->findChild<GridFooterBar *>();
        QVERIFY(footer && footer->isVisible());
        // Header and cells are scroll areas, so their painting arrives at the viewport and not at
        // the widget itself.
        QWidget *captions = view->horizontalHeader()->viewport();
        QWidget *bar = view->verticalScrollBar();
        for (QWidget *w : {captions, bar, static_cast<QWidget *>(footer), view->viewport()})
            w->installEventFilter(&paints);

        searchShown(QStringLiteral("金额"), 100, QStringLiteral("5,050.00")); // the same
        // The lines are refilled and painted anew; the positive count also shows that the filter
        // works and the zeros below mean something.
        QVERIFY(paints.count.value(view->viewport()) > 0);
        QCOMPARE(paints.count.value(captions), 0);
        QCOMPARE(paints.count.value(bar), 0);
        searchShown(QStringLiteral("数量"), 100, QStringLiteral("5,050.00")); // another caption
        QVERIFY(paints.count.value(captions) > 0);
        // Still 100 lines, so the scroll range is unchanged and only the caption has to be drawn
        // again.
        QCOMPARE(paints.count.value(bar), 0);
        // With 300 lines the scroll range grows and the total becomes 300 * 301 / 2 = 45150, while
        // the captions stay as they were.
        searchShown(QStringLiteral("数量"), 300, QStringLiteral("45,150.00")); // more lines
        QCOMPARE(paints.count.value(captions), 0);
        QVERIFY(paints.count.value(bar) > 0);
        QVERIFY(paints.count.value(footer) > 0);
        QCOMPARE(view->verticalScrollBar()->maximum() > 200, true);
        // A width concerns both bars that follow the columns, the captions above and the totals
        // below.
        grid.SetColWidth(3, 120); // a column wider
        paints.count.clear();
        QCoreApplication::processEvents();
        QVERIFY(paints.count.value(captions) > 0);
        QVERIFY(paints.count.value(footer) > 0);
        grid.SetCells(3, grid.FooterRow(), QStringLiteral("45,151.00")); // the footer's total alone
        paints.count.clear();
        QCoreApplication::processEvents();
        QVERIFY(paints.count.value(footer) > 0);
        QCOMPARE(paints.count.value(captions), 0);
        // The bar's picture kept for a repaint of the same look is let go for a larger font.
        const QImage small = footer->grab().toImage();
        QCOMPARE(footer->grab().toImage(), small);
        QFont larger = view->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        footer->setFont(larger);
        QVERIFY(footer->grab().toImage() != small);

        // Emptied first and then filled, under a hold, with both scroll bars shown: the
        // header and the scroll bar that stays are not repainted, the one hidden for the
        // empty grid is shown again.
        nameWidth = 600;
        searchShown(QStringLiteral("数量"), 300, QStringLiteral("45,150.00"));
        QWidget *across = view->horizontalScrollBar();
        QTRY_VERIFY(across->isVisible() && bar->isVisible());
        QCoreApplication::processEvents();
        // Watched only from here on, after its first appearance has been painted.
        across->installEventFilter(&paints);
        {
            // Lives to the end of the inner block and so covers both searches, the empty one and
            // the full one. Without it the empty grid in between could hide the scroll bars and
            // cause the repaints that are counted below.
            const TStringGridView::RefillHold hold(view.get());
            search(QStringLiteral("数量"), 0, QString());
            search(QStringLiteral("数量"), 300, QStringLiteral("45,150.00"));
        }
        // Reset after the hold has ended, so repaints still waiting at that point are counted.
        paints.count.clear();
        QCoreApplication::processEvents();
        QVERIFY(across->isVisible() && bar->isVisible());
        QCOMPARE(paints.count.value(captions), 0);
        QCOMPARE(paints.count.value(across), 0);
        QVERIFY(paints.count.value(view->viewport()) > 0);
    }
};

// Supplies main with an application object and runs the private slots. The include after it brings
// in the meta-object code for the Q_OBJECT class, which is needed here because the class is
// declared in a source file and not in a header.
QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
