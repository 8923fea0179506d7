// The row reader of the grid fills: each kind of stored value read as the data module's
// driver hands it over (NULL, integers, reals with float noise, empty and Chinese texts,
// blobs), values bound as the driver binds them, errors as DbError; and the lists, reports,
// the stock view and a layout grid filled both ways (through the reader and through Qt's
// driver) showing the same texts cell for cell.
#include "TestEnv.h"
#include "core/Nocase.h"
#include "core/RowReader.h"
#include "core/uniFunction.h"
#include "core/BillKind.h"
#include "finance/core/MoneyBillKind.h"
#include "finance/core/MoneyBillStore.h"
#include "warehouse/core/ProductStockView.h"
#include "reports/core/ReportDef.h"
#include "sales/core/SaleBillList.h"
#include <QtTest>
#include <cmath>
#include <functional>

using namespace norix;
using norix::test::TestEnv;

namespace {

// Switches row reading to Qt's driver for the length of a block. The switch is static, so it holds
// for readers made anywhere meanwhile, and the destructor resets it even when a failed check
// returns early. It sets false and not the former value, so these guards must not be nested.
struct ThroughDriver {
    ThroughDriver() { RowReader::SetThroughDriver(true); }
    ~ThroughDriver() { RowReader::SetThroughDriver(false); }
};

// The patterns have different numbers of decimals (2, 3, 2 and 1), and the first one groups
// thousands, so a value shown with the wrong pattern changes its text. They are set in the shared
// SysParas before a grid is filled, so both fills work with the same ones.
void patterns()
{
    SysParas.qtyround = QStringLiteral("#,##0.00");
    SysParas.priceround = QStringLiteral("#0.000");
    SysParas.jineround = QStringLiteral("#0.00");
    SysParas.weighrround = QStringLiteral("#0.0");
}

// Stores one line of a sale note; lines with the same id share the bill number, as 1 gives XS-1.
// The amount is quantity times price, unrounded, and NULL when either is NULL.
void sale(int id, int entry, const char *date, const char *cs, const char *model, const char *spec, const QVariant &qty,
          const QVariant &price, const QVariant &cost, const QVariant &status, int ftype, const QVariant &memo)
{
    // Three values stand in the text itself, so the 18 columns take 15 bound values. Adding a
    // column means keeping the names, the marks and the list below in step.
    Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fname, fxinghao, fguige, funit,"
                " fqty, fprice, famount, FGRCB, FBillStatus, fyewuyuan, fmemo, FZhekou) values"
                " (?,?,?,?,?,?,'铜芯线',?,?,'卷',?,?,?,?,?,'张三',?,?)",
                {id, entry, ftype, QStringLiteral("XS-%1").arg(id), date, cs, model, spec, qty, price,
                 qty.isNull() || price.isNull() ? QVariant() : QVariant(qty.toDouble() * price.toDouble()), cost, status,
                 memo, 0.1 + 0.2});
}

// Stores one stock row. FCQTY1 gets a third of the quantity, which for 7 is a real without an
// exact form.
void stock(int id, const char *model, const char *spec, double qty, double amount, const char *status)
{
    Data().Exec("insert into cqstockbill (FInterID, FEntryID, ftype, FDate, fname, fxinghao, fguige, fcolor, fpack, funit,"
                " fbatchno, fstock, fstockplace, fqty, famount, FCQTY1, FBillStatus) values"
                " (?, 1, 1, '2024-03-02', '电缆', ?, ?, '红', '盘', '米', 'B1', '成品仓库', 'A1', ?, ?, ?, ?)",
                {id, model, spec, qty, amount, qty / 3, status});
}

// Lines with float noise, integers in real columns, NULL and empty texts, a return, a void
// note; stock rows that cancel out.
void fixture()
{
    // The dates all fall in March 2024, the range the list and report tests ask for. Bill 1 has
    // two entries, so a view per bill and one per line differ.
    sale(1, 1, "2024-03-05", "华南五金", "BV", "2.5", 0.1 + 0.2, 4.35 + 2.30, 80, "已审核", 1, "");
    sale(1, 2, "2024-03-05", "华南五金", "BV", "4", 5, 150, QVariant(), "已审核", 1, QVariant());
    sale(2, 1, "2024-03-10", "华南五金", "BV", "2.5", 1.0 / 3, 100, 80.5, QVariant(), 1, "备注 'x'");
    sale(3, 1, "2024-03-12", "东莞电器", "RVV", "3x1.5", -2, 3.6, 3, "", 2, "");
    sale(4, 1, "2024-03-15", "东莞电器", "RVV", "3x1.5", 100, 3.5, 3, "已作废", 1, "");
    sale(5, 1, "2024-03-20", "", "RVV", "", QVariant(), QVariant(), QVariant(), "未审核", 1, QVariant());
    // Rows 1 and 2 add up to 1000 in quantity and 2499 in amount. Rows 3 and 4 add up to zero,
    // which matters when zero lines are hidden.
    stock(1, "BV", "2.5", 1000.5, 2500.25, "已审核");
    stock(2, "BV", "2.5", -0.5, -1.25, "已审核");
    stock(3, "RVV", "3x1.5", 7, 21, "未审核");
    stock(4, "RVV", "3x1.5", -7, -21, "未审核");
    stock(5, "BV", "4", 1e20, 3e20, "已作废");
    // Only BV 2.5 gets a product row with a price; the other goods in stock have none.
    Data().Exec("insert into cqproduct (FModelID, FClassID, FXinghao, FGuige, FStockPrice) values (1, 1, 'BV', '2.5', 2.5)");
}

// Every cell text, row colour and cell font of a grid, one row a line.
QStringList dump(const TStringGridPlus &g)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r) {
        QStringList cells = g.RowTexts(r);
        // The colour goes in as a last cell, so two rows that read alike but are coloured
        // differently count as different.
        cells << QString::number(g.RowColor(r).Value());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A fill run through the reader and again through the driver: the same grid.
void sameBothWays(const std::function<void(TStringGridPlus &)> &fill)
{
    // Runs the same fill twice on the same data, so a fill passed in must not change the database.
    // A failed check here returns from this helper only, not from the test that called it; the
    // callers have nothing after it.
    TStringGridPlus fast, driver;
    fill(fast);
    {
        ThroughDriver d;
        fill(driver);
    }
    // Two empty grids would be equal too, so the comparison means something only when there are
    // data rows.
    QVERIFY(fast.DataRowCount() > 0);
    QCOMPARE(dump(fast), dump(driver));
}

} // namespace

class TestRowReader : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
private slots:
    void init() { env = std::make_unique<TestEnv>(); }
    void cleanup() { env.reset(); }

    void values_data()
    {
        // Each row is an SQL expression that values() puts into a select, so a case can be added
        // without touching the table.
        QTest::addColumn<QString>("expr");
        QTest::newRow("null") << "null";
        QTest::newRow("integer") << "42";
        QTest::newRow("negative integer") << "-7";
        // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Passed
        // through a double it would end in 992.
        QTest::newRow("large integer") << "9007199254740993";
        QTest::newRow("real") << "2.5";
        QTest::newRow("float noise") << "0.1 + 0.2";
        QTest::newRow("sum of prices") << "4.35 + 2.30";
        QTest::newRow("whole real") << "cast(2 as real)";
        QTest::newRow("huge real") << "1e20";
        QTest::newRow("tiny real") << "1.5e-7";
        QTest::newRow("negative zero") << "-0.0";
        QTest::newRow("third") << "1.0 / 3";
        QTest::newRow("empty text") << "''";
        QTest::newRow("chinese text") << "'电缆 3*4'";
        QTest::newRow("mixed case text") << "'YJV-Cu 3*4'";
        QTest::newRow("chinese and capitals") << "'电缆YJV'";
        QTest::newRow("number text with blanks") << "' 12.5 '";
        QTest::newRow("number text") << "'3'";
        QTest::newRow("blob") << "x'e794b5'";
        QTest::newRow("stored real") << "(select fqty from cqsalebill where FEntryID=1)";
        QTest::newRow("stored null") << "(select FGRCB from cqsalebill where FEntryID=1)";
    }

    void values()
    {
        QFETCH(QString, expr);
        // The row is there for the two stored cases, which fetch it by a subselect; the others
        // ignore it. 0.1 + 0.7 comes out just below 0.8, so the stored real carries float noise.
        Data().Exec("insert into cqsalebill (FInterID, FEntryID, fqty, FGRCB) values (1, 1, ?, null)", {0.1 + 0.7});
        const QString sql = QStringLiteral("select ") + expr + QStringLiteral(" as v");
        RowReader fast(sql);
        // The guard covers the construction alone, while the reading comes after it has ended. The
        // comparison therefore counts on a reader staying with the way it was built. The pointer
        // lets the reader outlive the block.
        std::unique_ptr<RowReader> driver;
        {
            ThroughDriver d;
            driver = std::make_unique<RowReader>(sql);
        }
        QVERIFY(fast.Next());
        QVERIFY(driver->Next());
        QCOMPARE(fast.Text(0), driver->Text(0));
        // Checked apart from the text, since a null QString and an empty one compare as equal and
        // the line above would not see the difference.
        QCOMPARE(fast.Text(0).isNull(), driver->Text(0).isNull());
        QCOMPARE(fast.Text(0), VariantToText(driver->Value(0)));
        // As a view, and written into a row's cell (an empty text reads as none there).
        QCOMPARE(fast.TextView(0).toString(), driver->Text(0));
        QCOMPARE(fast.TextView(0).isNull(), driver->Text(0).isNull());
        TStringGridPlus g;
        g.SetColCount(2);
        TGridRowTexts row;
        row.Reset(2);
        // Column 1 of the prepared row is written and the row then set as grid row 1, so the text
        // is read back at cell 1, 1.
        fast.PutText(0, row, 1);
        g.SetRowTexts(1, row);
        QCOMPARE(g.Cells(1, 1), driver->Text(0).isEmpty() ? QString() : driver->Text(0));
        // Added to a block of texts after what it holds: as it is, and folded as "like" reads it.
        for (const RowReader *r : {&fast, driver.get()}) {
            // The block starts with "ab" to show that text is added behind what is there;
            // replacing it, or adding something for NULL, would show.
            std::u16string block = u"ab";
            r->AppendText(0, block);
            QCOMPARE(QString::fromStdU16String(block), QStringLiteral("ab") + driver->Text(0));
        }
        std::u16string like = u"ab";
        fast.AppendLikeText(0, like);
        // The expected ending is fetched as text by a query of its own and folded with
        // NocaseFolded, so letter case in 'YJV-Cu 3*4' must be folded by the reader in the same
        // way.
        QCOMPARE(QString::fromStdU16String(like),
                 QStringLiteral("ab") + NocaseFolded(QueryFirstValue("select " + expr + " || ''")));
        QCOMPARE(fast.IsNull(0), driver->IsNull(0));
        QCOMPARE(fast.Integer(0), driver->Integer(0));
        const double a = fast.Number(0), b = driver->Number(0);
        // NaN is not equal to itself, so two NaN results are accepted as the same answer
        // explicitly.
        QVERIFY2(a == b || (std::isnan(a) && std::isnan(b)), qPrintable(QStringLiteral("%1 vs %2").arg(a).arg(b)));
        // One look at the value gives what IsNull and Number give, both ways.
        for (const RowReader *r : {&fast, driver.get()}) {
            const std::optional<double> n = r->NumberOrNull(0);
            // The optional is empty exactly when the value is NULL. A caller can thus tell NULL
            // from a stored 0 with one call.
            QCOMPARE(!n, r->IsNull(0));
            QVERIFY(!n || *n == a || (std::isnan(*n) && std::isnan(a)));
        }
        // The types are compared first because QVariant may find an integer equal to a real of the
        // same value.
        QCOMPARE(fast.Value(0).typeId(), driver->Value(0).typeId());
        QCOMPARE(fast.Value(0), driver->Value(0));
        QCOMPARE(fast.FieldName(0), QStringLiteral("v"));
        // Column names are found whatever their letter case, and an unknown name gives -1.
        QCOMPARE(fast.FieldIndex(QStringLiteral("V")), 0);
        QCOMPARE(fast.FieldIndex(QStringLiteral("w")), -1);
        // The select gives one row; past it both readers must report the end and not fail.
        QVERIFY(!fast.Next());
        QVERIFY(!driver->Next());
    }

    // Texts a column gives again are handed over as kept: down a column of repeats, of many
    // distinct values that share slots, of long texts, of whole numbers and of reals, every
    // row still reads its own value.
    void keptTextsDownAColumn()
    {
        // The columns mix repeats with new values. The second cycles through 101 texts. The third
        // cuts off the digits at the end, leaving only zeros, 250 to 269 of them, so its texts
        // differ in length alone. The fifth changes between '', NULL and single characters, with
        // '' winning at i = 143, where both conditions hold. The last has reals that differ by as
        // little as 1e-12. A kept text taken for a neighbour's shows up as a wrong cell.
        const QString sql = QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
            "select case when i % 7 < 3 then '已审核' else 'JC-' || (i / 4) end, "
            "'型号' || (i * 37 % 101), "
            "substr(printf('%0300d', i), 1, 250 + i % 20), "
            "case when i % 5 = 0 then -i * 1000003 else i / 3 end, "
            "case when i % 11 = 0 then '' when i % 13 = 0 then null else char(19968 + i % 300) end, "
            "(i % 97) * 0.37 + (i % 3) * 1e-12 "
            "from n");
        RowReader fast(sql);
        std::unique_ptr<RowReader> driver;
        {
            ThroughDriver d;
            driver = std::make_unique<RowReader>(sql);
        }
        int rows = 0;
        while (fast.Next()) {
            QVERIFY(driver->Next());
            ++rows;
            for (int c = 0; c < fast.FieldCount(); ++c) {
                const QString a = fast.Text(c), b = driver->Text(c);
                // Null is compared as well, for the fifth column holds both NULL and ''. Failing
                // by hand lets the message name the row and column.
                if (a != b || a.isNull() != b.isNull())
                    QFAIL(qPrintable(QStringLiteral("row %1 column %2: %3 vs %4").arg(rows).arg(c).arg(a, b)));
            }
        }
        QVERIFY(!driver->Next());
        // The loop ends when the fast reader does, so the count shows it did not stop early, and
        // the line before shows that the driver has no row more.
        QCOMPARE(rows, 3000);
    }

    void binding_data()
    {
        QTest::addColumn<QVariant>("value");
        // A null QString inside a valid QVariant, an empty text and an invalid QVariant are three
        // different inputs; which of them become NULL is for the driver to say, and the reader has
        // to follow.
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("text") << QVariant(QStringLiteral("华南五金"));
        QTest::newRow("invalid") << QVariant();
        QTest::newRow("int") << QVariant(5);
        QTest::newRow("int64") << QVariant(qint64(1) << 40);
        QTest::newRow("double") << QVariant(2.5);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("date") << QVariant(QDate(2024, 3, 1));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    }

    void binding()
    {
        QFETCH(QVariant, value);
        // SQLite itself reports what arrived: typeof gives the storage class and quote the value
        // as a literal, so '' and NULL stay apart. The value is bound twice, once for each mark.
        const QString sql = QStringLiteral("select typeof(?), quote(?)");
        RowReader fast(sql, {value, value});
        QVERIFY(fast.Next());
        QSqlQuery q = Data().Exec(sql, {value, value});
        QVERIFY(q.next());
        QCOMPARE(fast.Text(0), q.value(0).toString());
        QCOMPARE(fast.Text(1), q.value(1).toString());
    }

    void errors()
    {
        // These are refused by the constructor, before a row is asked for: bad syntax, an unknown
        // table, and two values for one mark.
        QVERIFY_THROWS_EXCEPTION(DbError, RowReader(QStringLiteral("select from where")));
        QVERIFY_THROWS_EXCEPTION(DbError, RowReader(QStringLiteral("select * from no_such_table")));
        QVERIFY_THROWS_EXCEPTION(DbError, RowReader(QStringLiteral("select ?"), {1, 2}));
        // A failed step: an integer overflow found on the first row.
        RowReader r(QStringLiteral("select abs(-9223372036854775807 - 1)"));
        // The statement is valid, so the constructor passes. The smallest 64-bit integer has no
        // positive counterpart, and abs fails only when the row is computed, so the error comes
        // from Next().
        QVERIFY_THROWS_EXCEPTION(DbError, r.Next());
        // The cause in the same words as the data module's.
        const QString bad = QStringLiteral("select nothing_here from cqsalebill");
        QString fast, driver;
        try {
            RowReader r(bad);
        } catch (const DbError &e) {
            fast = e.message();
        }
        try {
            Data().Exec(bad);
        } catch (const DbError &e) {
            driver = e.message();
        }
        // If neither call threw, both messages would be empty and equal; this rules that out.
        QVERIFY(!fast.isEmpty());
        QCOMPARE(fast, driver);
    }

    // The grids: every list kind and view, every report of every mode, the stock view with
    // each price source, a layout grid.
    void salesListsBothWays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("perBill");
        QTest::addColumn<bool>("subtotals");
        // Three rows for each kind: per line, per line with subtotals, and per bill. Subtotals are
        // tried with the view per line only.
        for (int k = 0; k < int(SaleListKinds().size()); ++k)
            for (bool perBill : {false, true}) {
                QTest::addRow("kind %d %s", k, perBill ? "per bill" : "per line") << k << perBill << false;
                if (!perBill)
                    QTest::addRow("kind %d per line with subtotals", k) << k << perBill << true;
            }
    }

    void salesListsBothWays()
    {
        QFETCH(int, kind);
        QFETCH(bool, perBill);
        QFETCH(bool, subtotals);
        patterns();
        fixture();
        // The order list needs rows in its own table, or sameBothWays would fail on an empty grid.
        if (kind == 2) // orders: the lines of the fixture as order lines
            Data().Exec("insert into cqorderbill (FInterID, FEntryID, fbillno, FDate, fcs, fxinghao, fguige, fqty, fprice,"
                        " famount, FBillStatus) select FInterID, FEntryID, fbillno, FDate, fcs, fxinghao, fguige, fqty,"
                        " fprice, famount, FBillStatus from cqsalebill");
        SaleListSearch s;
        s.from = QDate(2024, 3, 1);
        s.to = QDate(2024, 3, 31);
        s.subtotals = subtotals;
        sameBothWays([&](TStringGridPlus &g) { FillSaleBillList(g, SaleListKinds().at(size_t(kind)), perBill, s); });
    }

    void reportsBothWays()
    {
        patterns();
        fixture();
        // Counts the grids that were really filled. A report may refuse its input, and the check
        // at the end keeps the test from passing with nearly all of them refused.
        int compared = 0;
        for (const TReportDef &def : ReportDefs())
            for (int mode = 0; mode < def.modes.size(); ++mode)
                for (const QString &customer : {QString(), QStringLiteral("华南五金")}) {
                    TReportInput in{QDate(2024, 3, 1), QDate(2024, 3, 31), {}, mode};
                    // The customer is put under three box names, so a report that looks up one of
                    // them is tried with and without a customer.
                    for (const char *box : {"edcs", "edkh", "edcustomer"})
                        in.boxes.insert(QString::fromLatin1(box), customer);
                    const TReportGrid &grid = *def.modes.at(mode).grid;
                    TStringGridPlus fast, driver;
                    grid.Init(fast);
                    const bool refusedFast = grid.Fill(fast, in).has_value();
                    {
                        ThroughDriver d;
                        grid.Init(driver);
                        // Refusing is part of the result: a report that refuses its input one way
                        // must refuse it the other way too.
                        QCOMPARE(grid.Fill(driver, in).has_value(), refusedFast);
                    }
                    const QString where = def.className + QStringLiteral(" mode ") + QString::number(mode);
                    // The message carries the report's class name and mode, as this one test
                    // function runs through them all without data rows.
                    QVERIFY2(dump(fast) == dump(driver), qPrintable(where));
                    compared += refusedFast ? 0 : 1;
                }
        QVERIFY(compared > 20);
    }

    void stockViewBothWays_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("hideZero");
        // The price sources run with option 0 and zero lines hidden; the two rows after them
        // change the option, and one of these shows the zero lines.
        for (const char *source : {"0", "1", "2"})
            QTest::addRow("price source %s", source) << QString::fromLatin1(source) << 0 << true;
        QTest::newRow("zero lines shown") << "2" << 2 << false;
        QTest::newRow("product totals") << "0" << 4 << true;
    }

    void stockViewBothWays()
    {
        QFETCH(QString, source);
        QFETCH(int, option);
        QFETCH(bool, hideZero);
        patterns();
        fixture();
        // Set before the fills, as a shared setting that both of them see alike.
        SysParas.STOCKPRICEFROM = source;
        TStockViewFilter f;
        f.option = option;
        f.hideZero = hideZero;
        f.costs = true;
        f.valueFooter = true;
        sameBothWays([&](TStringGridPlus &g) { FillProductStock(g, f); });
    }

    void moneyListBothWays()
    {
        patterns();
        // The first receipt has an amount with float noise and an empty memo. The second has an
        // empty customer, a whole number as its amount, and NULL as status and memo. Both dates
        // lie in the range asked for.
        Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fbillno, FDate, fcs, famount, FBillStatus, fmemo) values"
                    " (1, 1, 'SK-1', '2024-03-02', '华南五金', ?, '已审核', ''), (2, 1, 'SK-2', '2024-03-03', '', 100, null, null)",
                    {0.1 + 0.2});
        sameBothWays([](TStringGridPlus &g) {
            FillMoneyBillList(g, MoneyBillKind(BillKindId::Receipt), QDate(2024, 3, 1), QDate(2024, 3, 31), true);
        });
    }
};

QTEST_MAIN(TestRowReader)
#include "tst_rowreader.moc"
