#include "core/grid/TStringGridPlus.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionGrid.h"
#include <QSignalSpy>
#include <QtTest>

using namespace norix;

namespace {

// A grid with the columns FQty (1), FName (2), FPrice (3), each with a layout record.
void makeColumns(TStringGridPlus &g)
{
    g.SetColCount(4);
    const QStringList fields = {"FQty", "FName", "FPrice"};
    for (int c = 1; c <= 3; ++c) {
        auto rec = std::make_unique<TCols>();
        rec->FItemID = c;
        rec->ffieldname = fields[c - 1];
        g.SetCols(c, std::move(rec));
        g.SetCells(c, 0, fields[c - 1]);
    }
}

bool latin1Only(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QStringList column(const TStringGridPlus &g, int col)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Cells(col, r);
    return out;
}

} // namespace

class TestGridModel : public QObject {
    Q_OBJECT
private slots:
    void cellsAndFields()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(3);
        g.SetCells(1, 1, QStringLiteral("5"));
        QCOMPARE(g.Cells(1, 1), QStringLiteral("5"));
        // Outside the grid: empty, no write, no crash.
        QCOMPARE(g.Cells(9, 1), QString());
        QCOMPARE(g.Cells(1, -1), QString());
        g.SetCells(9, 9, QStringLiteral("x"));
        QCOMPARE(g.ColCount(), 4);
        QCOMPARE(g.RowCount(), 3);
        // Fields found without regard to case; the first of two equal names wins.
        QCOMPARE(g.ColumnOfField(QStringLiteral("fqty")), 1);
        QCOMPARE(GridColumnOf(g, QStringLiteral("FPRICE")), 3);
        auto dup = std::make_unique<TCols>();
        dup->ffieldname = QStringLiteral("fprice");
        g.SetColCount(5);
        g.SetCols(4, std::move(dup));
        QCOMPARE(g.ColumnOfField(QStringLiteral("FPrice")), 3);
        QCOMPARE(g.ColumnOfField(QString()), 0);
    }

    void missingFieldReadsEmptyAndTakesNoWrite()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(3);
        g.Renumber();
        QCOMPARE(GridColumnOf(g, QStringLiteral("FWeight")), 0);
        QCOMPARE(g.CellByField(QStringLiteral("FWeight"), 1), QString());
        QVERIFY(!g.SetCellByField(QStringLiteral("FWeight"), 1, QStringLiteral("9.9")));
        QCOMPARE(column(g, 0), (QStringList{"", "1", "2"}));
        QVERIFY(g.SetCellByField(QStringLiteral("fname"), 2, QStringLiteral("电缆")));
        QCOMPARE(g.Cells(2, 2), QStringLiteral("电缆"));
        // Summing a column the layout lacks gives zero, never the row numbers.
        QCOMPARE(SumGridColumn(g, GridColumnOf(g, QStringLiteral("FWeight")), 0), QStringLiteral("0"));
    }

    void footerStaysLast()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(3);
        g.SetCells(1, 2, QStringLiteral("total"));
        g.SetFooterVisible(true); // the last row becomes the footer
        QCOMPARE(g.FooterRow(), 2);
        QCOMPARE(g.LastDataRow(), 1);
        g.SetRowCount(6);
        QCOMPARE(g.FooterRow(), 5);
        QCOMPARE(g.Cells(1, 5), QStringLiteral("total"));
        QCOMPARE(g.Cells(1, 2), QString());
        QCOMPARE(g.AddRow(), 5);
        QCOMPARE(g.Cells(1, 6), QStringLiteral("total"));
        g.SetRowCount(3);
        QCOMPARE(g.Cells(1, 2), QStringLiteral("total"));
        // Neither the caption row nor the footer can be removed; one row stays above the footer
        // only while rows are left to remove.
        g.RemoveRows(0, 1);
        g.RemoveRows(2, 1);
        QCOMPARE(g.RowCount(), 3);
        g.RemoveRows(1, 5);
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(g.DataRowCount(), 0);
        QCOMPARE(g.Cells(1, 1), QStringLiteral("total"));
        g.InsertRows(9, 2); // clamped above the footer
        QCOMPARE(g.FooterRow(), 3);
        QCOMPARE(g.Cells(1, 3), QStringLiteral("total"));
        // Hiding the footer makes its row a plain last row.
        g.SetFooterVisible(false);
        QCOMPARE(g.FooterRow(), -1);
        QCOMPARE(g.LastDataRow(), 3);
    }

    void sumsSkipTheFooter()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(5);
        g.SetCells(1, 1, QStringLiteral("1,000.5"));
        g.SetCells(1, 2, QStringLiteral(" "));
        g.SetCells(1, 3, QStringLiteral("2.25"));
        g.SetCells(1, 4, QStringLiteral("99"));
        g.SetFooterVisible(true);
        bool ok = false;
        QCOMPARE(g.ColumnSum(1, &ok), 1002.75);
        QVERIFY(ok);
        g.SetFooterFormat(TStringGridPlus::FooterFormatFor(QStringLiteral("#0.00"), QStringLiteral("#0.0")));
        QCOMPARE(g.FooterFormat(), QStringLiteral("%.3f"));
        QCOMPARE(g.CalcFooterSum(1), QStringLiteral("1002.750"));
        QCOMPARE(g.Cells(1, 4), QStringLiteral("1002.750"));
        QCOMPARE(TStringGridPlus::FooterFormatFor(QStringLiteral("#0"), QStringLiteral("0")), QStringLiteral("%.2f"));
        g.SetCells(1, 2, QStringLiteral("abc"));
        g.ColumnSum(1, &ok);
        QVERIFY(!ok);
    }

    void sumReadsCellsByTheNumberRule_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"1,234.50", " 12 ", "-3", "5.", ".5", "+7", "1e3", "--1", "1.2.3", "\t4", "12,", "0012",
                              "", ",,,", "-", "-,5", "3-", "1 2", "9999999999999999999999", "0.1", "abc"})
            QTest::newRow(t) << QString::fromLatin1(t);
        QTest::newRow("full-width digits") << QStringLiteral("１２");
    }

    void sumReadsCellsByTheNumberRule()
    {
        QFETCH(QString, text);
        TStringGridPlus g;
        g.SetColCount(2);
        g.SetRowCount(2);
        g.SetCells(1, 1, text);
        bool ok = false;
        const double sum = g.ColumnSum(1, &ok);
        const std::optional<double> rule = TryCellNumber(text);
        QCOMPARE(ok, rule.has_value());
        if (rule)
            QCOMPARE(sum, *rule);
    }

    void sortKeepsHeaderFooterAndRowNumbers()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetFixedRows(2);
        g.SetCells(1, 1, QStringLiteral("数量"));
        const QStringList qty = {"10", "", "2", "abc", "1,000", "2"};
        g.SetRowCount(2 + qty.size() + 1);
        for (int i = 0; i < qty.size(); ++i) {
            g.SetCells(1, 2 + i, qty[i]);
            g.SetCells(2, 2 + i, QString::number(i)); // original position
        }
        g.SetRowColor(2 + 3, TGridColor::Rgb(255, 0, 0)); // the "abc" row
        g.SetFooterVisible(true);
        g.SetCells(1, g.FooterRow(), QStringLiteral("sum"));
        g.Renumber();
        g.SortByColumn(1, true);
        QCOMPARE(column(g, 1), (QStringList{"FQty", "数量", "2", "2", "10", "1,000", "abc", "", "sum"}));
        // Stable among equal keys, row numbers in place, row attributes travel with the row.
        QCOMPARE(g.Cells(2, 2), QStringLiteral("2"));
        QCOMPARE(g.Cells(2, 3), QStringLiteral("5"));
        QCOMPARE(column(g, 0).mid(2, 6), (QStringList{"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(g.RowColor(6), TGridColor::Rgb(255, 0, 0));
        g.SortByColumn(1, false);
        QCOMPARE(column(g, 1), (QStringList{"FQty", "数量", "abc", "1,000", "10", "2", "2", "", "sum"}));
        QCOMPARE(g.SortColumn(), 1);
        QVERIFY(!g.SortAscending());
    }

    void rowsMoveWithTheirAttributes()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(5);
        for (int r = 1; r < 5; ++r)
            g.SetCells(2, r, QStringLiteral("L%1").arg(r));
        g.AddCheckBox(1, 1, true);
        g.AddButton(3, 1, QStringLiteral("点击查看"));
        g.SetCellAlignment(2, 1, TGridAlign::Right);
        g.MoveRow(1, 3);
        QCOMPARE(column(g, 2), (QStringList{"FName", "L2", "L3", "L1", "L4"}));
        QVERIFY(g.HasCheckBox(1, 3) && g.CheckBoxState(1, 3));
        QCOMPARE(g.ButtonCaption(3, 3), QStringLiteral("点击查看"));
        QCOMPARE(g.CellAlignment(2, 3), TGridAlign::Right);
        QVERIFY(!g.HasCheckBox(1, 1));
        g.MoveRow(4, 1);
        QCOMPARE(column(g, 2), (QStringList{"FName", "L4", "L2", "L3", "L1"}));
        g.MoveRow(0, 2); // the caption row never moves
        QCOMPARE(g.Cells(2, 0), QStringLiteral("FName"));
        g.RemoveRows(4, 1);
        QVERIFY(!g.HasButton(3, 4));
        g.ClearRows(1, 1);
        QCOMPARE(g.Cells(2, 1), QString());
    }

    void mergedCells()
    {
        TStringGridPlus g;
        g.SetColCount(6);
        g.SetFixedRows(2);
        g.SetRowCount(5);
        g.MergeCells(1, 0, 1, 2);
        g.MergeCells(2, 0, 3, 1);
        QVERIFY(g.HasMergedCells());
        int bc = -1;
        int br = -1;
        QVERIFY(g.IsCoveredCell(1, 1, &bc, &br));
        QCOMPARE(bc, 1);
        QCOMPARE(br, 0);
        QVERIFY(g.IsCoveredCell(4, 0, &bc, &br));
        QCOMPARE(bc, 2);
        QVERIFY(!g.IsCoveredCell(2, 0));
        QVERIFY(!g.IsCoveredCell(5, 0));
        QVERIFY(!g.IsCoveredCell(2, 1));
        int cs = 0;
        int rs = 0;
        g.CellSpan(2, 0, &cs, &rs);
        QCOMPARE(cs, 3);
        QCOMPARE(rs, 1);
        g.MergeCells(4, 3, 9, 9); // clamped to the grid
        g.CellSpan(4, 3, &cs, &rs);
        QCOMPARE(cs, 2);
        QCOMPARE(rs, 2);
        g.SplitCells(2, 0);
        QVERIFY(!g.IsCoveredCell(3, 0));
        g.Clear();
        QVERIFY(!g.HasMergedCells());
    }

    void cellValidateProtocol()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(3);
        g.SetCells(1, 1, QStringLiteral("3"));
        g.SetCells(3, 1, QStringLiteral("10"));
        QStringList seen;
        g.OnCellValidate = [&](int col, int row, QString &value, bool &) {
            seen << g.Cells(col, row) + QStringLiteral("->") + value;
            if (col == 1) {
                value = value + QStringLiteral(".00");
                // Writes to other cells, even through a commit, never run the handler again.
                g.SetCells(2, row, QStringLiteral("set"));
                g.CommitEdit(3, row, QStringLiteral("20"));
            }
        };
        // Unchanged text: nothing runs.
        g.BeginEdit(1, 1);
        QVERIFY(g.CommitEdit(1, 1, QStringLiteral("3")));
        QVERIFY(seen.isEmpty());
        // Changed text: the handler sees the old text in the cell and replaces the value.
        g.BeginEdit(1, 1);
        QVERIFY(g.CommitEdit(1, 1, QStringLiteral("4")));
        QCOMPARE(seen, QStringList{QStringLiteral("3->4")});
        QCOMPARE(g.Cells(1, 1), QStringLiteral("4.00"));
        QCOMPARE(g.Cells(2, 1), QStringLiteral("set"));
        QCOMPARE(g.Cells(3, 1), QStringLiteral("20"));
        // The text at edit start counts, not what the cell holds when the edit ends.
        seen.clear();
        g.BeginEdit(2, 1);
        g.SetCells(2, 1, QStringLiteral("other"));
        QVERIFY(g.CommitEdit(2, 1, QStringLiteral("other")));
        QCOMPARE(seen, QStringList{QStringLiteral("other->other")});
        // A refused edit keeps the old text.
        g.OnCellValidate = [](int, int, QString &, bool &valid) { valid = false; };
        g.BeginEdit(1, 2);
        QVERIFY(!g.CommitEdit(1, 2, QStringLiteral("x")));
        QCOMPARE(g.Cells(1, 2), QString());
        // A handler that throws leaves the cell as it was and does not block later edits.
        int runs = 0;
        g.OnCellValidate = [&](int, int, QString &, bool &) {
            ++runs;
            throw std::runtime_error("lookup failed");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, g.CommitEdit(1, 2, QStringLiteral("y")));
        QCOMPARE(g.Cells(1, 2), QString());
        QVERIFY(!g.Validating());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, g.CommitEdit(1, 2, QStringLiteral("z")));
        QCOMPARE(runs, 2);
    }

    void updateBracketSignalsOnce()
    {
        TStringGridPlus g;
        makeColumns(g);
        QSignalSpy cells(&g, &TStringGridPlus::cellChanged);
        QSignalSpy resets(&g, &TStringGridPlus::modelReset);
        QSignalSpy inserts(&g, &TStringGridPlus::rowsInserted);
        g.BeginUpdate();
        g.SetRowCount(100);
        for (int r = 1; r < 100; ++r)
            g.SetCells(1, r, QString::number(r));
        g.EndUpdate();
        QCOMPARE(cells.count(), 0);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(resets.count(), 1);
        g.SetCells(1, 1, QStringLiteral("x"));
        g.SetCells(1, 1, QStringLiteral("x")); // unchanged: no signal
        QCOMPARE(cells.count(), 1);
        g.AddRow();
        QCOMPARE(inserts.count(), 1);
    }

    void columnsOrderAndRemoval()
    {
        TStringGridPlus g;
        makeColumns(g);
        g.SetRowCount(2);
        g.SetCells(3, 1, QStringLiteral("p"));
        g.SetCellColor(3, 1, TGridColor::Rgb(1, 2, 3));
        QCOMPARE(g.ColumnOrder(), (QList<int>{0, 1, 2, 3}));
        g.MoveColumn(3, 1);
        QCOMPARE(g.ColumnOrder(), (QList<int>{0, 3, 1, 2}));
        g.MoveColumn(1, 0); // column 0 stays first
        g.SetColumnOrder({1, 0, 2, 3});
        g.SetColumnOrder({0, 1, 1, 2});
        QCOMPARE(g.ColumnOrder(), (QList<int>{0, 3, 1, 2}));
        g.SetColWidth(2, 0);
        QCOMPARE(g.ColWidth(2), 0);
        g.RemoveColumns(2, 1);
        QCOMPARE(g.ColCount(), 3);
        QCOMPARE(g.Cells(2, 1), QStringLiteral("p"));
        QCOMPARE(g.CellColor(2, 1), TGridColor::Rgb(1, 2, 3));
        QCOMPARE(g.ColumnOfField(QStringLiteral("FPrice")), 2);
        QCOMPARE(g.ColumnOfField(QStringLiteral("FName")), 0);
        QCOMPARE(g.ColumnOrder(), (QList<int>{0, 2, 1}));
        QCOMPARE(g.ColWidth(2), TStringGridPlus::kDefaultColWidth);
    }

    // A row keeps its texts in one run: writing one cell, longer or shorter, leaves the
    // others as they were; columns come and go with their texts.
    void textsOfARow()
    {
        TStringGridPlus g;
        g.SetColCount(5);
        g.SetRowCount(3);
        g.SetRowTexts(1, {"1", "YJV", "3*95+1*50", "电力电缆"});
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV", "3*95+1*50", "电力电缆", ""}));
        g.SetCells(2, 1, QStringLiteral("4*16"));
        g.SetCells(1, 1, QStringLiteral("YJV22-0.6/1kV"));
        g.SetCells(4, 1, QStringLiteral("米"));
        g.SetCells(3, 1, QString());
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV22-0.6/1kV", "4*16", "", "米"}));
        g.RemoveColumns(2, 2);
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV22-0.6/1kV", "米"}));
        g.SetColCount(4);
        g.SetCells(3, 1, QStringLiteral("x"));
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV22-0.6/1kV", "米", "x"}));
        g.SetColCount(2);
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV22-0.6/1kV"}));
        g.SetRowTexts(2, {"2", "BV", "extra"});
        QCOMPARE(g.RowTexts(2), (QStringList{"2", "BV"}));
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV22-0.6/1kV"}));
        // A cell never written reads as a null text (a value bound as NULL); a text emptied
        // by a write reads as an empty one ('').
        g.SetColCount(3);
        QVERIFY(g.Cells(2, 1).isNull());
        g.SetCells(2, 1, QStringLiteral(""));
        QVERIFY(g.Cells(2, 1).isNull());
        g.SetCells(1, 1, QStringLiteral(""));
        QVERIFY(!g.Cells(1, 1).isNull() && g.Cells(1, 1).isEmpty());
        g.Clear();
        QVERIFY(g.Cells(1, 1).isNull());
    }


    // A row put together cell by cell, in any order, is the row of the same texts as a list:
    // cells not set and empty texts read as null, a cell set twice keeps the later text,
    // columns beyond the row are left out, and a long row keeps every cell.
    void rowTextsPutTogether()
    {
        TStringGridPlus g;
        g.SetColCount(5);
        g.SetRowCount(3);
        TGridRowTexts t;
        t.Reset(6);
        t.Set(3, u"电力电缆");
        t.Set(0, u"1");
        t.Set(1, u"BV");
        t.Set(1, u"YJV");
        t.Set(2, u"");
        t.Set(5, u"beyond");
        t.Set(9, u"outside");
        g.SetRowTexts(1, t);
        g.SetRowTexts(2, {"1", "YJV", "", "电力电缆"});
        QCOMPARE(g.RowTexts(1), g.RowTexts(2));
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV", "", "电力电缆", ""}));
        QVERIFY(g.Cells(2, 1).isNull() && g.Cells(4, 1).isNull());
        const QString memo(40000, QLatin1Char('m'));
        t.Reset(5);
        t.Set(4, memo);
        t.Set(1, memo);
        g.SetRowTexts(1, t);
        QCOMPARE(g.RowTexts(1), (QStringList{"", memo, "", "", memo}));
        t.Reset(5); // the same from left to right
        t.Set(1, memo);
        t.Set(4, memo);
        g.SetRowTexts(2, t);
        QCOMPARE(g.RowTexts(2), g.RowTexts(1));
        t.Reset(5);
        t.Set(2, u"x");
        t.Set(3, QLatin1StringView("3*4"));
        t.Set(4, QLatin1StringView(""));
        g.SetRowTexts(1, t);
        QCOMPARE(g.RowTexts(1), (QStringList{"", "", "x", "3*4", ""}));
        QVERIFY(g.Cells(4, 1).isNull());
    }

    // A row whose texts pass 32,767 characters keeps every cell, by a write of one cell
    // or of the whole row, and back again when it shrinks.
    void longRowsKeepTheirCells()
    {
        TStringGridPlus g;
        g.SetColCount(4);
        g.SetRowCount(2);
        g.SetRowTexts(1, {"1", "BV", "x", "米"});
        g.SetCells(2, 1, QStringLiteral("")); // emptied by a write: '' rather than NULL
        const QString memo(40000, QLatin1Char('m'));
        g.SetCells(1, 1, memo);
        QCOMPARE(g.RowTexts(1), (QStringList{"1", memo, "", "米"}));
        QVERIFY(!g.Cells(2, 1).isNull());
        g.SetColCount(6);
        g.SetCells(5, 1, QStringLiteral("尾"));
        QCOMPARE(g.RowTexts(1), (QStringList{"1", memo, "", "米", "", "尾"}));
        g.RemoveColumns(2, 1);
        QCOMPARE(g.RowTexts(1), (QStringList{"1", memo, "米", "", "尾"}));
        g.SetCells(1, 1, QStringLiteral("BV"));
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "BV", "米", "", "尾"}));
        g.SetRowTexts(1, {"1", memo, memo, "x", "y"});
        QCOMPARE(g.RowTexts(1), (QStringList{"1", memo, memo, "x", "y"}));
        g.SetRowTexts(1, {"1", "YJV"});
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV", "", "", ""}));
        g.SetColCount(2);
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "YJV"}));
    }
    // Texts of every kind side by side in a row (a byte a Latin-1 character, two for any
    // other, an odd byte before a wide text, rows of short texts and long ones) read back as
    // written, whatever writes them: a list of texts, a row put together in order or not, a
    // cell written over by a text of the same size in the other kind, columns removed and
    // added. Checked against plain lists after every step of a seeded run.
    void textsOfEveryKindSideBySide()
    {
        const QString longAscii(9000, QLatin1Char('m'));
        const QString longWide(9000, QChar(0x7C73)); // 米: 18,000 bytes, past two-byte ends
        // Texts of 63 and 64 bytes: the longest a row keeps with a byte a place, and one past.
        const QStringList pool = {QString(), QStringLiteral(""), "1", "ab", "米", "电力电缆", "a米", "×²°±",
                                  "YJV22-0.6/1kV", "3*95+1*50", QString(63, QLatin1Char('x')), QString(32, QChar(0x7535)),
                                  longAscii, longWide};
        TStringGridPlus g;
        int cols = 6;
        g.SetColCount(cols);
        g.SetRowCount(4);
        QList<QStringList> model(4, QStringList(cols)); // null texts
        const auto nullIfEmpty = [](const QString &t) { return t.isEmpty() ? QString() : t; };
        QRandomGenerator rnd(50);
        const auto pick = [&] { return pool.at(int(rnd.bounded(pool.size()))); };
        for (int step = 0; step < 3000; ++step) {
            const int row = 1 + int(rnd.bounded(2));
            switch (rnd.bounded(6)) {
            case 0: { // a list of texts, maybe short or long
                QStringList texts;
                for (int c = 0, n = int(rnd.bounded(cols + 2)); c < n; ++c)
                    texts << pick();
                g.SetRowTexts(row, texts);
                for (int c = 0; c < cols; ++c)
                    model[row][c] = c < texts.size() ? nullIfEmpty(texts.at(c)) : QString();
                break;
            }
            case 1:
            case 2: { // put together: in order (case 1, some cells skipped) or not
                TGridRowTexts t;
                t.Reset(cols);
                QStringList texts(cols);
                for (int k = 0, n = int(rnd.bounded(cols + 1)); k < n; ++k) {
                    const int c = step % 3 == 1 ? k + int(rnd.bounded(2)) : int(rnd.bounded(cols));
                    const QString text = pick();
                    if (rnd.bounded(2) && latin1Only(text))
                        t.Set(c, QLatin1StringView(text.toLatin1()));
                    else
                        t.Set(c, text);
                    if (c < cols)
                        texts[c] = nullIfEmpty(text);
                }
                g.SetRowTexts(row, t);
                model[row] = texts;
                break;
            }
            case 3:
            case 4: { // one cell written over
                const int c = int(rnd.bounded(cols));
                const QString text = pick();
                g.SetCells(c, row, text);
                if (model[row][c] != text)
                    model[row][c] = text;
                break;
            }
            default: // columns removed, then as many added back (empty)
                if (cols > 3) {
                    const int c = 1 + int(rnd.bounded(cols - 2));
                    g.RemoveColumns(c, 2);
                    for (QStringList &m : model)
                        m.remove(c, 2);
                    g.SetColCount(cols);
                    for (QStringList &m : model)
                        m << QString() << QString();
                }
                break;
            }
            for (int r = 1; r <= 2; ++r)
                for (int c = 0; c < cols; ++c) {
                    const QString cell = g.Cells(c, r);
                    if (cell != model[r][c] || cell.isNull() != model[r][c].isNull())
                        QFAIL(qPrintable(QStringLiteral("step %1, cell %2,%3: %4 for %5")
                                             .arg(step)
                                             .arg(c)
                                             .arg(r)
                                             .arg(cell.left(20), model[r][c].left(20))));
                }
        }
        // Sums and sorting read the cells of either kind.
        g.SetColCount(3);
        g.SetRowCount(5);
        g.SetRowTexts(1, {"1", "2.5", "米"});
        g.SetRowTexts(2, {"2", "×", "BV"});
        g.SetRowTexts(3, {"3", "10", "电缆"});
        g.SetRowTexts(4, {"4", "-1", "YJV"});
        bool ok = true;
        QCOMPARE(g.ColumnSum(1, &ok), 11.5);
        QVERIFY(!ok);
        g.SortByColumn(1, true);
        QCOMPARE(column(g, 2).mid(1, 4), (QStringList{"YJV", "米", "电缆", "BV"}));
    }

    void colourValues()
    {
        const TGridColor c = TGridColor::FromBgr(14206708);
        QCOMPARE(c.Red(), 244);
        QCOMPARE(c.Green(), 198);
        QCOMPARE(c.Blue(), 216);
        QVERIFY(!TGridColor().IsSet());
        QCOMPARE(GridAlignFromCode(-1), TGridAlign::Left);
        QCOMPARE(GridAlignFromCode(1), TGridAlign::Right);
        QCOMPARE(GridAlignFromCode(7), TGridAlign::Default);
    }
};

QTEST_MAIN(TestGridModel)
#include "tst_gridmodel.moc"
