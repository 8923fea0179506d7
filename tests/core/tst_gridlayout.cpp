/*
 * Checks the column layouts stored in picxGridsetting from both sides: grids built from them or
 * filled from a query, and the settings written back by a grid or by the setting editors. A
 * typical case writes rows under the layout name L(), calls one function and compares the grid or
 * the stored rows. init gives each case a new database and fixes the four number formats that
 * SumGridColumn uses. Order matters in most cases, because shown position, findex and storage
 * order are kept different on purpose.
 */
#include "GridFixture.h"
#include "TestEnv.h"
#include "dumpDatabase.h"
#include "core/uniFunction.h"
#include <QtTest>

using namespace norix;
using test::LayoutRow;

class TestGridLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

    // Stored as ftablename in the rows the cases add; companyFixes uses it as the layout that must
    // stay untouched.
    static QString L() { return QStringLiteral("测试布局"); }
    static int idOf(const QString &field)
    {
        return LookupField(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"),
                           QStringLiteral("where ftablename=? and ffieldname=?"), {L(), field})
            .toInt();
    }

private slots:
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        // The kind argument of SumGridColumn picks one of these four: 1 quantity, 2 price, 3
        // amount, 4 weight.
        SysParas.qtyround = QStringLiteral("#0.00");
        SysParas.priceround = QStringLiteral("#0.000");
        SysParas.jineround = QStringLiteral("#,##0.00");
        SysParas.weighrround = QStringLiteral("#0.0");
    }
    void cleanup() { env.reset(); }

    void loadBuildsColumnsFromVisibleRows()
    {
        LayoutRow a;
        a.field = QStringLiteral("FQty");
        a.caption = QStringLiteral("数量");
        a.width = 80;
        a.align = 1;
        a.editor = QStringLiteral("edFloat");
        a.required = -1;
        // Stored first but numbered after FName, so the columns can only come out right if findex
        // sorts them.
        a.index = 2;
        const int qtyId = test::AddLayoutRow(L(), a);
        LayoutRow b;
        b.field = QStringLiteral("FName");
        b.caption = QStringLiteral("名称");
        b.index = 1;
        b.readOnly = 0;
        b.isSave = 1;
        test::AddLayoutRow(L(), b);
        LayoutRow hidden;
        hidden.field = QStringLiteral("FSecret");
        hidden.hide = 1;
        // The lowest findex of all: if hidden rows were not dropped, this one would take column 1.
        hidden.index = 0;
        test::AddLayoutRow(L(), hidden);
        LayoutRow same; // same findex as FQty, stored later: after it
        same.field = QStringLiteral("FUnit");
        same.caption = QStringLiteral("单位");
        same.index = 2;
        // Width 0 does not hide a column: it stays in the grid and among the saved fields.
        same.width = 0;
        test::AddLayoutRow(L(), same);
        Data().Exec(QStringLiteral("update picxGridsetting set FStr2='s2', FCalc='c', FHint='h', ftype='T' where FItemID=?"),
                    {qtyId});

        TStringGridPlus g;
        // The grid starts larger than the layout and with an old text, so the load has to shrink
        // it as well as fill it.
        g.SetColCount(9);
        g.SetRowCount(7);
        g.SetCells(5, 5, QStringLiteral("old"));
        LoadGridLayout(g, L(), 3);
        // Column 0 plus the three rows not hidden; the row count is the 3 passed in.
        QCOMPARE(g.ColCount(), 4);
        QCOMPARE(g.RowCount(), 3);
        QCOMPARE(g.Cells(1, 0), QStringLiteral("名称"));
        QCOMPARE(g.Cells(2, 0), QStringLiteral("数量"));
        QCOMPARE(g.Cells(3, 0), QStringLiteral("单位"));
        QCOMPARE(g.CellAlignment(2, 0), TGridAlign::Center);
        QCOMPARE(g.ColWidth(2), 80);
        QCOMPARE(g.ColWidth(3), 0);
        const TCols *c = g.Cols(2);
        QVERIFY(c);
        QCOMPARE(c->FItemID, qtyId);
        QCOMPARE(c->ffieldname, QStringLiteral("FQty"));
        QCOMPARE(c->ftablename, L());
        QCOMPARE(c->fwidth, 80);
        QCOMPARE(c->findex, 2);
        QCOMPARE(c->FCOLID, 2);
        QCOMPARE(c->falign, 1);
        QCOMPARE(c->FReadOnly, -1);
        QCOMPARE(c->FEDITORTYPE, QStringLiteral("edFloat"));
        QCOMPARE(c->FNULL, -1);
        QCOMPARE(c->FSTR1, QStringLiteral("数量"));
        QCOMPARE(c->FSTR2, QStringLiteral("s2"));
        QCOMPARE(c->FCalc, QStringLiteral("c"));
        QCOMPARE(c->FHint, QStringLiteral("h"));
        QCOMPARE(c->ftype, QStringLiteral("T"));
        QCOMPARE(g.Cols(1)->FReadOnly, 0);
        // Field names are compared without regard to case. 0 means not found, which works because
        // column 0 belongs to no field.
        QCOMPARE(GridColumnOf(g, QStringLiteral("FQTY")), 2);
        QCOMPARE(GridColumnOf(g, QStringLiteral("fsecret")), 0);
        // FName, the row with isSave 1 and readOnly 0, is left out.
        QCOMPARE(SavedColumnFields(g), (QStringList{"FQty", "FUnit"}));

        // A second load replaces records and cells; an empty layout leaves only column 0.
        LoadGridLayout(g, QStringLiteral("没有的布局"), 2);
        QCOMPARE(g.ColCount(), 1);
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(GridColumnOf(g, QStringLiteral("FQty")), 0);
    }

    void savedFieldsAndSaveFollowTheShownOrder()
    {
        // Each text is field, caption, width and, where given, alignment; the rows get their order
        // from the list.
        test::AddLayoutRows(L(), {"FInterID|ID|0", "FBianma|编码|80", "FName|名称|90", "FQty|数量|70"});
        TStringGridPlus g;
        LoadGridLayout(g, L(), 2);
        // Only the shown order changes. Column numbers stay with their fields, so 4 is still FQty
        // and 3 is still FName.
        g.MoveColumn(4, 2); // FQty before FBianma
        // Widens FName, not the column now shown third, as the saved widths 0,70,80,120 confirm.
        g.SetColWidth(3, 120);
        QCOMPARE(SavedColumnFields(g), (QStringList{"FInterID", "FQty", "FBianma", "FName"}));
        // Writes shown positions to findex and current widths to fwidth, which the two lists below
        // read back in the new order.
        SaveGridLayout(g);
        QCOMPARE(GridSettingList(L(), QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")),
                 QStringLiteral("FInterID,FQty,FBianma,FName"));
        QCOMPARE(GridSettingList(L(), QStringLiteral("picxGridsetting"), QStringLiteral("fwidth")),
                 QStringLiteral("0,70,80,120"));
        // Number 4 is still FQty in this grid, and its record now has the shown position 2.
        QCOMPARE(g.Cols(4)->findex, 2);
        // Reloaded, the grid shows the saved order.
        LoadGridLayout(g, L(), 2);
        // After loading, numbers and shown order agree again: FQty is column 2 and FName, with its
        // 120, is column 4.
        QCOMPARE(g.Cells(2, 0), QStringLiteral("数量"));
        QCOMPARE(g.ColWidth(4), 120);
    }

    void settingListKeepsCaptionsWhole()
    {
        test::AddLayoutRows(L(), {"FLen|长,宽|60|1", "FName|名称|80|-1", "FQty|数量|70|0"});
        LayoutRow hidden;
        hidden.field = QStringLiteral("FHidden");
        hidden.caption = QStringLiteral("隐藏");
        hidden.hide = 1;
        test::AddLayoutRow(L(), hidden);
        // A list keeps the comma inside a caption. Joined by commas, as GridSettingList does, the
        // three captions would read as four.
        QCOMPARE(GridSettingValues(L(), QStringLiteral("picxGridsetting"), QStringLiteral("fshowname")),
                 (QStringList{"长,宽", "名称", "数量"}));
        QCOMPARE(GridSettingList(L(), QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")),
                 QStringLiteral("FLen,FName,FQty"));
        // An unknown layout gives an empty text, not an error.
        QCOMPARE(GridSettingList(QStringLiteral("无"), QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")),
                 QString());
        // Text that is no column name ends in a DbError, not in an empty list.
        QVERIFY_THROWS_EXCEPTION(DbError, GridSettingList(L(), QStringLiteral("picxGridsetting"), QStringLiteral("x;drop")));

        // The query shown under the layout: a caption with "," shifts nothing.
        Data().Exec(QStringLiteral("create table t (FLen text, FName text, FQty real)"));
        Data().Exec(QStringLiteral("insert into t values ('3', '电缆', 2.5), ('4', 'O''Neil', 10)"));
        // The field list comes from the same layout as the headings, so field n of the query
        // belongs under heading n.
        RowReader q(QStringLiteral("select ") +
                                  GridSettingList(L(), QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname")) +
                                  QStringLiteral(" from t order by FLen"));
        TStringGridPlus g;
        FillGridFromQuery(g, q, L());
        // Column 0 holds the row number, in front of the three layout columns.
        QCOMPARE(g.ColCount(), 4);
        QCOMPARE(g.RowCount(), 3);
        QCOMPARE(g.RowTexts(0), (QStringList{"", "长,宽", "名称", "数量"}));
        // Values show as stored, without the quantity format from init: 2.5 and not 2.50.
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "3", "电缆", "2.5"}));
        QCOMPARE(g.RowTexts(2), (QStringList{"2", "4", "O'Neil", "10"}));
        QCOMPARE(g.ColWidth(1), 60);
        QCOMPARE(g.ColWidth(2), 80);
        // The stored alignments 1, -1 and 0 of the three rows become right, left and center.
        QCOMPARE(g.ColAlignment(1), TGridAlign::Right);
        QCOMPARE(g.ColAlignment(2), TGridAlign::Left);
        QCOMPARE(g.ColAlignment(3), TGridAlign::Center);
        // The heading is centered although its column is aligned left.
        QCOMPARE(g.CellAlignment(2, 0), TGridAlign::Center);
        // Its column records carry only their number: no field is found by name.
        QCOMPARE(g.Cols(3)->FCOLID, 3);
        QVERIFY(!g.Cols(3)->FromLayout());
        QCOMPARE(GridColumnOf(g, QStringLiteral("FQty")), 0);
    }

    void fillFromQueryEdges()
    {
        test::AddLayoutRows(L(), {"a|A|50", "b|B|50"});
        Data().Exec(QStringLiteral("create table t (a text, b text, c text)"));
        TStringGridPlus g;
        // No record: one empty data row.
        RowReader q(QStringLiteral("select a, b from t"));
        FillGridFromQuery(g, q, L());
        QCOMPARE(g.RowCount(), 2);
        // The row number is empty too, so the row does not look like a record.
        QCOMPARE(g.RowTexts(1), (QStringList{"", "", ""}));
        // More fields than layout columns: an error, the grid as it was.
        Data().Exec(QStringLiteral("insert into t values ('1','2','3')"));
        // A mark that would be gone if the fill touched the grid before finding one field too
        // many.
        g.SetCells(1, 1, QStringLiteral("keep"));
        RowReader q3(QStringLiteral("select a, b, c from t"));
        QVERIFY_THROWS_EXCEPTION(DbError, FillGridFromQuery(g, q3, L()));
        QCOMPARE(g.Cells(1, 1), QStringLiteral("keep"));
        // Fewer fields leave the last columns empty.
        RowReader q1(QStringLiteral("select a from t"));
        FillGridFromQuery(g, q1, L());
        // The first 1 is the row number, the second is field a; column b has no field and stays
        // empty.
        QCOMPARE(g.RowTexts(1), (QStringList{"1", "1", ""}));
        // A width that is not a whole number is an error.
        Data().Exec(QStringLiteral("update picxGridsetting set fwidth='wide' where ffieldname='b'"));
        RowReader q2(QStringLiteral("select a, b from t"));
        QVERIFY_THROWS_EXCEPTION(DbError, FillGridFromQuery(g, q2, L()));
        // With the footer shown, the records stay data rows and the footer row follows them.
        Data().Exec(QStringLiteral("update picxGridsetting set fwidth=50"));
        Data().Exec(QStringLiteral("insert into t values ('4','5','6')"));
        g.SetFooterVisible(true);
        RowReader q4(QStringLiteral("select a, b from t order by a"));
        FillGridFromQuery(g, q4, L());
        // The heading is row 0, the two records are rows 1 and 2, and the footer is row 3.
        QCOMPARE(g.DataRowCount(), 2);
        QCOMPARE(g.Cells(1, 2), QStringLiteral("4"));
        QCOMPARE(g.FooterRow(), 3);
    }

    void sumGridColumn_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QString>("sum");
        // An empty cell adds nothing: 1.5 + 2.25 = 3.75.
        QTest::newRow("quantities") << QStringList{"1.5", "2.25", ""} << 1 << false << "3.75";
        // The sum 2.0005 is rounded to the three decimals of the price format, upwards at the
        // half.
        QTest::newRow("prices") << QStringList{"1.0005", "1"} << 2 << false << "2.001";
        // Separators and blanks around a number are accepted: 1200 + 300.5 - 0.5 = 1500, written
        // with a separator again.
        QTest::newRow("amounts with separators") << QStringList{"1,200.00", " 300.5 ", "-0.5"} << 3 << false << "1,500.00";
        // 0.05 + 0.1 makes 0.15, shown with one decimal as 0.2. Rounding each cell first would
        // give 0.1 + 0.1, the same text.
        QTest::newRow("weights") << QStringList{"0.05", "0.1"} << 4 << false << "0.2";
        // The third cell lies in the footer row, so the sum is 1 + 2.
        QTest::newRow("footer not counted") << QStringList{"1", "2", "1000"} << 1 << true << "3.00";
        // One unreadable cell turns the whole sum into zero; there is no partial sum of 1.
        QTest::newRow("a bad cell") << QStringList{"1", "abc"} << 3 << false << "0.00";
        QTest::newRow("bad cell, quantity kind") << QStringList{"1", "1.2.3"} << 1 << false << "0.00";
        QTest::newRow("all empty") << QStringList{"", " "} << 3 << false << "0.00";
    }

    void sumGridColumn()
    {
        QFETCH(QStringList, cells);
        QFETCH(int, kind);
        QFETCH(bool, footer);
        QFETCH(QString, sum);
        TStringGridPlus g;
        g.SetColCount(3);
        g.SetRowCount(1 + cells.size());
        for (int i = 0; i < cells.size(); ++i)
            g.SetCells(2, i + 1, cells[i]);
        // The last row becomes the footer, with the text already written in it; no row is added.
        g.SetFooterVisible(footer);
        QCOMPARE(SumGridColumn(g, 2, kind), sum);
        // Column 0, and below column 7 of a grid with three columns, give a formatted zero and no
        // error.
        QCOMPARE(SumGridColumn(g, 0, 3), QStringLiteral("0.00"));
        QCOMPARE(SumGridColumn(g, 7, 3), QStringLiteral("0.00"));
    }

    void editorRowsListWhatTheEditorsShow()
    {
        LayoutRow a;
        a.field = QStringLiteral("FQty");
        a.caption = QStringLiteral("件数");
        a.defaultCaption = QStringLiteral("数量");
        a.width = 70;
        a.align = 1;
        a.readOnly = 0;
        a.required = -1;
        a.editor = QStringLiteral("edFloat");
        a.index = 2;
        // Unlike findex, this has no part in the order; it only has to come back as stored.
        a.colId = 9;
        const int qtyId = test::AddLayoutRow(L(), a);
        LayoutRow b;
        b.field = QStringLiteral("FName");
        b.hide = 1; // hidden in grids, still listed
        b.index = 1;
        const int nameId = test::AddLayoutRow(L(), b);
        LayoutRow same; // same findex as FQty, stored later: after it
        same.field = QStringLiteral("FUnit");
        same.index = 2;
        const int unitId = test::AddLayoutRow(L(), same);
        LayoutRow system;
        system.field = QStringLiteral("FSys");
        system.setHide = 1; // never listed
        system.index = 0;
        test::AddLayoutRow(L(), system);
        // Nulls are written afterwards to test the defaults, together with font values that differ
        // from row to row.
        Data().Exec(QStringLiteral("update picxGridsetting set FReadOnly=null, falign=null, FNULL=null,"
                                   " FFONTSIZE='12', FFONTNAME='黑体', FFONTCOLOR='RED', FFONTSTYLE='fsBold' where FItemID=?"),
                    {unitId});

        const QList<GridSettingRow> rows = LayoutSettingRows(L());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].itemId, QString::number(nameId));
        QCOMPARE(rows[1].itemId, QString::number(qtyId));
        QCOMPARE(rows[2].itemId, QString::number(unitId));
        // Texts and widths arrive as strings for the editors, the three flags as numbers.
        const GridSettingRow &q = rows[1];
        QCOMPARE(q.colId, QStringLiteral("9"));
        QCOMPARE(q.caption, QStringLiteral("件数"));
        QCOMPARE(q.defaultCaption, QStringLiteral("数量"));
        QCOMPARE(q.width, QStringLiteral("70"));
        QCOMPARE(q.readOnly, 0);
        QCOMPARE(q.align, 1);
        QCOMPARE(q.required, -1);
        QCOMPARE(q.editorType, QStringLiteral("edFloat"));
        // NULL flags read as the columns' defaults; the font columns as stored.
        const GridSettingRow &u = rows[2];
        QCOMPARE(u.readOnly, -1);
        QCOMPARE(u.align, -1);
        QCOMPARE(u.required, 0);
        QCOMPARE(QStringList({u.fontSize, u.fontName, u.fontColor, u.fontStyle}),
                 (QStringList{"12", "黑体", "RED", "fsBold"}));
        // An unknown layout is an empty list, not an error.
        QVERIFY(LayoutSettingRows(QStringLiteral("没有的布局")).isEmpty());
    }

    void settingSavesWriteTheListedRows()
    {
        test::AddLayoutRows(L(), {"FQty|数量|70|1", "FName|名称|90|5", "FOther|其他|60"});
        const int qty = idOf(QStringLiteral("FQty"));
        const int name = idOf(QStringLiteral("FName"));
        // Sorted by id, not by findex, so each row keeps its place in the lists compared below.
        const auto stored = [this](const char *columns) {
            return test::DumpRows(QStringLiteral("select %1 from picxGridsetting where ftablename=? order by FItemID")
                                      .arg(QLatin1String(columns)),
                                  {L()});
        };
        const char *const flags = "fshowname, fwidth, FReadOnly, falign, FNULL";
        const char *const fonts = "fshowname, FFONTSIZE, FFONTNAME, FFONTCOLOR, FFONTSTYLE";
        // Taken before both saves: the comparison at the end then also shows that the column save
        // left the fonts alone.
        const QStringList fontsBefore = stored(fonts);
        // An empty caption and an alignment not given keep the stored ones; FOther is not listed.
        SaveGridColumnSettings({{qty, 0, QStringLiteral("件数"), 0, 0, -1}, {name, 120, QString(), -1, std::nullopt, 0}});
        QCOMPARE(stored(flags), (QStringList{"'件数'|'0'|'0'|'0'|'-1'", "'名称'|'120'|'-1'|'5'|'0'",
                                             "'其他'|'60'|'-1'|'-1'|'0'"}));
        SaveGridTitleSettings({{qty, QStringLiteral("数量:"), QStringLiteral("8"), QStringLiteral("Tahoma"),
                                QStringLiteral("BLACK"), QStringLiteral("fsBold,fsItalic")}});
        QStringList fontsAfter = fontsBefore;
        // Only the first row changes: caption and all four font columns are replaced together.
        fontsAfter[0] = QStringLiteral("'数量:'|'8'|'Tahoma'|'BLACK'|'fsBold,fsItalic'");
        QCOMPARE(stored(fonts), fontsAfter);
    }

    // lastColumn is the column written by the last pass of each save. A trigger on it lets the
    // earlier passes succeed first, so there is something to roll back.
    void failingSaveWritesNothing_data()
    {
        QTest::addColumn<bool>("titles");
        QTest::addColumn<QString>("lastColumn");
        QTest::newRow("column settings") << false << "FNULL";
        QTest::newRow("header titles") << true << "FFONTSTYLE";
    }

    void failingSaveWritesNothing()
    {
        QFETCH(bool, titles);
        QFETCH(QString, lastColumn);
        test::AddLayoutRows(L(), {"FQty|数量"});
        const int id = idOf(QStringLiteral("FQty"));
        // Joins caption, width and font size into one text, so a change left by an earlier pass
        // shows up in a single comparison.
        const QString sql = QStringLiteral("select group_concat(fshowname||fwidth||FFONTSIZE, '|') from picxGridsetting");
        const QString before = QueryFirstValue(sql);
        // The last pass fails: the earlier ones are rolled back.
        Data().Exec(QStringLiteral("create trigger locked before update of %1 on picxGridsetting"
                                   " begin select raise(abort, 'the layout is locked'); end")
                        .arg(lastColumn));
        if (titles) {
            GridTitleSetting t;
            t.itemId = id;
            t.caption = QStringLiteral("新");
            t.fontSize = QStringLiteral("20");
            QVERIFY_THROWS_EXCEPTION(DbError, SaveGridTitleSettings({t}));
        } else {
            GridColumnSetting c;
            c.itemId = id;
            c.width = 99;
            c.caption = QStringLiteral("新");
            QVERIFY_THROWS_EXCEPTION(DbError, SaveGridColumnSettings({c}));
        }
        QCOMPARE(QueryFirstValue(sql), before);
        // The failed save must also have closed its transaction, or the next save would run inside
        // it.
        QCOMPARE(Data().TransactionDepth(), 0);
    }

    void companyFixes()
    {
        // On the delivery-note layout of the created database.
        const auto editorOf = [](int colId) {
            return QueryFirstValue(QStringLiteral("select FEDITORTYPE from picxGridsetting where ftablename='cqsalebill'"
                                                  " and FCOLID=?"),
                                   {colId});
        };
        const QString qtyEditor = editorOf(9);
        QCOMPARE(qtyEditor, QStringLiteral("edFloat"));
        // Makes sure that the value checked after the fix is not there already.
        QVERIFY(editorOf(30) != QStringLiteral("edDateEdit"));
        test::LayoutRow other;
        other.field = QStringLiteral("FQty");
        other.caption = QStringLiteral("数量");
        // The same FCOLID as the column to be fixed, but in another layout: it shows whether the
        // fix stays within cqsalebill.
        other.colId = 30;
        test::AddLayoutRow(L(), other);
        // Makes the shown caption differ from FStr1, so that copying one to the other can be seen.
        Data().Exec(QStringLiteral("update picxGridsetting set fshowname='新名称' where ftablename='cqsalebill' and FCOLID=4"));
        const auto str1 = [](int colId) {
            return QueryFirstValue(QStringLiteral("select FStr1 from picxGridsetting where ftablename='cqsalebill'"
                                                  " and FCOLID=?"),
                                   {colId});
        };
        const QString before = str1(4);
        // A name without fixes of its own: both the caption text and the editor must stay as they
        // were.
        SysParas.COMPANYNAME = QStringLiteral("别的公司");
        ApplyCompanyGridFixes();
        QCOMPARE(str1(4), before);
        QVERIFY(editorOf(30) != QStringLiteral("edDateEdit"));
        // This name switches column 30 of the delivery note to a date editor and leaves column 9
        // alone.
        SysParas.COMPANYNAME = QStringLiteral("霁楠商贸有限公司");
        ApplyCompanyGridFixes();
        QCOMPARE(editorOf(30), QStringLiteral("edDateEdit"));
        QCOMPARE(editorOf(9), qtyEditor);
        // The row added under L() has the same FCOLID and still has no editor type.
        QCOMPARE(QueryFirstValue(QStringLiteral("select FEDITORTYPE from picxGridsetting where ftablename=?"), {L()}),
                 QString());
        // For this name the shown captions are copied to FStr1, so column 4 gets the text set
        // above.
        SysParas.COMPANYNAME = QStringLiteral("澄犀岚泰科技有限公司");
        ApplyCompanyGridFixes();
        QCOMPARE(str1(4), QStringLiteral("新名称"));
        // Counted over the whole table without a layout name, so the copy has reached the other
        // layouts too.
        QCOMPARE(CountRows(QStringLiteral("picxGridsetting"), QStringLiteral("FItemID"),
                           QStringLiteral("where FStr1<>fshowname")),
                 0);
    }
};

QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
