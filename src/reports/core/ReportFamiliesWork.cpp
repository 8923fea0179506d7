// The grids that write before they read: any grid after its writes, the rows of a work
// table, the ABC analysis.
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "reports/core/AbcLimits.h"
#include "reports/core/ReportFamilies.h"
#include <QSqlQuery>
#include <cmath>
#include <vector>

namespace norix {

namespace {

const QString kTotal = QStringLiteral("合计");

// Decides two things below: initGrid right-aligns and number-types such columns, and WorkTableGrid
// blanks zeros in them alone.
bool numeric(TReportFormat f) { return f == TReportFormat::Qty || f == TReportFormat::Price || f == TReportFormat::Amount; }

// ---- after writes ---------------------------------------------------------------------------

class AfterWritesGrid : public TReportGrid {
public:
    AfterWritesGrid(TReportWrites w, std::shared_ptr<const TReportGrid> g) : writes(std::move(w)), grid(std::move(g)) {}

    void Init(TStringGridPlus &g) const override { grid->Init(g); }

    // Runs check, writes and read in one transaction, in that order. The check has to come before
    // the first write, because the ABC writes start by emptying their table. The commit waits
    // until the inner grid has read its rows.
    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        DbTransaction t;
        if (writes.check)
            if (auto refused = writes.check(in))
                return refused; // nothing written
        // The statements run in list order, which matters when one prepares the table for the
        // next, as the delete before the insert in abcWrites.
        for (const TReportStatement &st : Writes(in))
            Data().Exec(st.sql, st.args);
        // The read sees the writes and nobody else's: the transaction holds the write lock.
        auto refused = grid->Fill(g, in);
        // Reached also when the inner grid refuses: its refusal is handed on after the writes are
        // committed.
        t.commit();
        return refused;
    }

    // This is the read alone. For a grid over a work table its result means something after the
    // statements of Writes have run.
    TReportStatement Statement(const TReportInput &in) const override { return grid->Statement(in); }
    QList<TReportStatement> Writes(const TReportInput &in) const override
    {
        return writes.statements ? writes.statements(in) : QList<TReportStatement>{};
    }
    QList<int> HiddenColumns() const override { return grid->HiddenColumns(); }
    bool SortOnClick() const override { return grid->SortOnClick(); }

private:
    TReportWrites writes;
    std::shared_ptr<const TReportGrid> grid;
};

// Captions, footer colour and column alignments; one empty data row under `headerRows`.
void initGrid(TStringGridPlus &g, const QStringList &captions, const QList<TReportColumn> &columns, int headerRows)
{
    g.BeginUpdate();
    g.SetFooterVisible(false);
    g.SetFixedRows(headerRows);
    // One data row and the footer are added to the header rows: 3 rows under a single header, 4
    // for the two header rows of the ABC grid. putRows counts the same way.
    g.SetRowCount(headerRows + 2);
    g.Clear();
    g.SetHeaderRow(captions, {30});
    g.SetFooterVisible(true);
    g.SetFooterColor(ReportFooterColor());
    for (int i = 0; i < columns.size(); ++i) {
        const TReportColumn &c = columns.at(i);
        // An alignment set on the column wins over the one its format implies. The ABC share
        // columns need this: their cells end in a percent sign, so they are Text, yet stand on the
        // right like figures.
        g.SetColAlignment(1 + i, c.align != TGridAlign::Default ? c.align
                                 : numeric(c.format)         ? TGridAlign::Right
                                                             : TGridAlign::Default);
        g.SetColType(1 + i, numeric(c.format) ? TColType::Number : TColType::Text);
    }
    g.EndUpdate();
}

// Writes rows (from column 0, the row number set here) into a grid that holds one empty
// data row and the footer.
void putRows(TStringGridPlus &g, std::vector<QStringList> &rows)
{
    // Header rows, data rows and footer. With two header rows, five rows give 2 + 5 + 1 = 8; no
    // rows give 2 + 1 + 1 = 4, so the empty data row stays and the footer keeps its place.
    g.SetRowCount(g.FixedRows() + int(std::max<size_t>(1, rows.size())) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Cell 0 is the placeholder the callers put at the front of each row, so a row must hold
        // at least that one text.
        rows[i][0] = QString::number(i + 1);
        g.SetRowTexts(g.FirstDataRow() + int(i), rows[i]);
    }
}

// ---- rows of a work table -------------------------------------------------------------------

class WorkTableGrid : public TReportGrid {
public:
    WorkTableGrid(QString t, QList<TReportColumn> c, QString o) : table(std::move(t)), columns(std::move(c)), orderBy(std::move(o)) {}

    void Init(TStringGridPlus &g) const override
    {
        QStringList captions{QString()};
        for (const TReportColumn &c : columns)
            captions << c.caption;
        initGrid(g, captions, columns, 1);
    }

    // The input is not used: the whole table is read, so any range or filter must already be in
    // its rows. The select list follows the column order, which lets Fill take field i for column
    // i. Table, expressions and order go into the text unbound and must be valid SQL from the
    // caller.
    TReportStatement Statement(const TReportInput &) const override
    {
        QStringList exprs;
        for (const TReportColumn &c : columns)
            exprs << c.expr;
        return {QStringLiteral("select ") + exprs.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table +
                    QStringLiteral(" order by ") + orderBy,
                {}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        const TReportStatement st = Statement(in);
        std::vector<QStringList> rows;
        RowReader q(st.sql, st.args);
        while (q.Next()) {
            QStringList texts{QString()};
            for (int i = 0; i < columns.size(); ++i) {
                const TReportColumn &c = columns.at(i);
                // The test is on the stored value, not on the rounded text: 0 is blanked, while
                // 0.001 still goes through ReportCellText whatever it rounds to.
                texts << (c.emptyWhenZero && numeric(c.format) && q.Number(i) == 0 ? QString() : ReportCellText(q, i, c.format));
            }
            rows.push_back(std::move(texts));
        }
        g.BeginUpdate();
        putRows(g, rows);
        ReportFooter(g, columns, 1, 1, kTotal);
        g.EndUpdate();
        return std::nullopt;
    }

private:
    QString table;
    QList<TReportColumn> columns;
    QString orderBy;
};

// ---- ABC analysis ---------------------------------------------------------------------------

// A running sum that is zero to the ninth decimal is zero: sums of figures with a few
// decimals never leave float noise behind.
bool isZero(double v) { return std::abs(v) < 5e-10; }

// Shows a work table ranked by net quantity or net amount, with running sums, their share of the
// total and a class letter. spec.byAmount chooses the ranking, the share that decides the class
// and which cumulative pair is hidden, and these three must agree.
class AbcGrid : public TReportGrid {
public:
    explicit AbcGrid(TAbcSpec s) : spec(std::move(s)), k(int(spec.keys.size())) {}

    // Grid columns, counted after the row number in column 0; they must follow the order built in
    // columns(). With two keys the figures are 3 to 8, the cumulative pairs 9, 10 and 11, 12, and
    // the class 13.
    int figure(int i) const { return 1 + k + i; } // the six figures: i 0..5
    int cumQty() const { return 7 + k; }
    int qtyShare() const { return 8 + k; }
    int cumAmount() const { return 9 + k; }
    int amountShare() const { return 10 + k; }
    int classCol() const { return 11 + k; }

    QList<TReportColumn> columns() const
    {
        using F = TReportFormat;
        QList<TReportColumn> c = spec.keys;
        // The six figures carry the work table's field names. The five columns after them have no
        // expression, since Fill and markClasses compute them, so the statement yields k + 6
        // fields.
        c << TReportColumn{QStringLiteral("送货"), QStringLiteral("fqty1"), F::Qty, true}
          << TReportColumn{QStringLiteral("退货"), QStringLiteral("fqty2"), F::Qty, true}
          << TReportColumn{QStringLiteral("净量"), QStringLiteral("fqty3"), F::Qty, true}
          << TReportColumn{QStringLiteral("送货"), QStringLiteral("famount1"), F::Amount, true}
          << TReportColumn{QStringLiteral("退货"), QStringLiteral("famount2"), F::Amount, true}
          << TReportColumn{QStringLiteral("净额"), QStringLiteral("famount3"), F::Amount, true}
          << TReportColumn{QStringLiteral("净量累计"), {}, F::Qty}
          << TReportColumn{QStringLiteral("净量累计比率"), {}, F::Text, false, false, TGridAlign::Right}
          << TReportColumn{QStringLiteral("净额累计"), {}, F::Amount}
          << TReportColumn{QStringLiteral("净额累计比率"), {}, F::Text, false, false, TGridAlign::Right}
          << TReportColumn{QStringLiteral("分类"), {}, F::Text, false, false, TGridAlign::Center};
        return c;
    }

    void Init(TStringGridPlus &g) const override
    {
        const QList<TReportColumn> cols = columns();
        QStringList captions{QString()};
        // The index here is that of the column list, one less than the grid column. The figures'
        // own captions are held back from row 0, which takes the group captions, and are set in
        // row 1 below.
        for (int i = 0; i < cols.size(); ++i)
            captions << (i >= k && i < k + 6 ? QString() : cols.at(i).caption);
        initGrid(g, captions, cols, 2);
        g.BeginUpdate();
        // Row 0: the key captions, the cumulative pairs and the class span both rows; the
        // figures have their group caption above the three of each group.
        g.MergeCells(0, 0, 1, 2);
        for (int col = 1; col < g.ColCount(); ++col)
            if (col < figure(0) || col > figure(5))
                g.MergeCells(col, 0, 1, 2);
        g.SetCells(figure(0), 0, QStringLiteral("数量"));
        g.MergeCells(figure(0), 0, 3, 1);
        g.SetCells(figure(3), 0, QStringLiteral("金额"));
        g.MergeCells(figure(3), 0, 3, 1);
        for (int i = 0; i < 6; ++i)
            g.SetCells(figure(i), 1, cols.at(k + i).caption);
        for (int col = 0; col < g.ColCount(); ++col)
            for (int row = 0; row < 2; ++row)
                g.SetCellAlignment(col, row, TGridAlign::Center);
        g.EndUpdate();
    }

    TReportStatement Statement(const TReportInput &) const override
    {
        QStringList keys;
        for (const TReportColumn &c : spec.keys)
            keys << c.expr;
        // The running sums depend on this order, largest net first; rowid settles ties so that
        // equal figures keep a fixed sequence. After the k keys, the net quantity is field k + 2
        // and the net amount field k + 5, as Fill reads them.
        return {QStringLiteral("select %1, fqty1, fqty2, fqty3, famount1, famount2, famount3 from %2 order by %3 desc, rowid")
                    .arg(keys.join(QStringLiteral(", ")), spec.workTable,
                         spec.byAmount ? QStringLiteral("famount3") : QStringLiteral("fqty3")),
                {}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        const TAbcLimits limits = ReadAbcLimits(); // checked before the writes
        const QList<TReportColumn> cols = columns();
        const TReportStatement st = Statement(in);
        std::vector<QStringList> rows;
        // After the last row these hold the grand totals. The shares divide by them, so they need
        // a second pass over the rows. Nets of 60, 30 and 10 run up to 60, 90 and 100, giving
        // 60.00%, 90.00% and 100.00%.
        double runQty = 0, runAmount = 0;
        RowReader q(st.sql, st.args);
        while (q.Next()) {
            QStringList texts{QString()};
            for (int i = 0; i < k + 6; ++i)
                texts << ReportCellText(q, i, cols.at(i).format);
            // Rounding at each step keeps float noise from piling up: 0.1 + 0.2 is carried on as
            // 0.3.
            runQty = RoundTo(runQty + q.Number(k + 2), 9);
            runAmount = RoundTo(runAmount + q.Number(k + 5), 9);
            // Cells in column order: cumulative quantity, its share, cumulative amount, its share,
            // class. The empty ones must be there, because the second pass and markClasses address
            // them by column.
            texts << (isZero(runQty) ? QString() : FormatFloat(SysParas.qtyround, runQty)) << QString()
                  << (isZero(runAmount) ? QString() : FormatFloat(SysParas.jineround, runAmount)) << QString() << QString();
            rows.push_back(std::move(texts));
        }
        // Shares of the totals, read from the cumulative texts as shown.
        for (QStringList &r : rows)
            for (const auto &[cum, share, total] : {std::tuple{cumQty(), qtyShare(), runQty},
                                                    std::tuple{cumAmount(), amountShare(), runAmount}})
                if (!r[cum].isEmpty() && !isZero(total))
                    r[share] = FormatFloat(QStringLiteral("0.00"), TryCellNumber(r[cum]).value_or(0) / total * 100) +
                               QLatin1Char('%');

        g.BeginUpdate();
        putRows(g, rows);
        ReportFooter(g, cols, 1, 1, kTotal);
        // Reads the shares back from the grid, so it must follow putRows.
        markClasses(g, spec.byAmount ? amountShare() : qtyShare(), limits);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override
    {
        return spec.byAmount ? QList<int>{cumQty(), qtyShare()} : QList<int>{cumAmount(), amountShare()};
    }

private:
    void markClasses(TStringGridPlus &g, int shareCol, const TAbcLimits &limits) const
    {
        const int col = classCol();
        TGridFont bold;
        bold.bold = true;
        for (int row = g.FirstDataRow(); row <= g.LastDataRow(); ++row) {
            // Takes off the percent sign. The min keeps the count within the text, as chopped
            // requires, when the share is empty: a zero total, a zero running sum or the blank row
            // of an empty grid.
            const QString share = g.Cells(shareCol, row).chopped(std::min<qsizetype>(1, g.Cells(shareCol, row).size()));
            if (share.isEmpty())
                continue;
            // The class follows the share as shown, with two decimals: 70.004 reads 70.00 and is
            // still within a limit of 70.
            g.SetCells(col, row, AbcClass(TryCellNumber(share).value_or(0), limits.a, limits.b, limits.c));
            g.SetCellFont(col, row, bold);
        }
        // The top-ranked row is class A whatever its own share.
        const int first = g.FirstDataRow();
        // The test column tells a real first row from the blank one of an empty grid, which must
        // get no letter. With limits 70 and 90, a single leading product at 85% would be B by its
        // share and becomes A here.
        if (!g.Cells(spec.firstRowTestColumn, first).isEmpty() && g.Cells(col, first) != QLatin1String("A"))
            g.SetCells(col, first, QStringLiteral("A"));
    }

    TAbcSpec spec;
    // Must stay declared after spec: members are initialised in declaration order, and the
    // constructor takes this count from spec.
    int k;
};

// The work table of an ABC analysis, emptied and filled again from the lines of the range.
QList<TReportStatement> abcWrites(const TAbcSpec &spec, const TReportInput &in)
{
    QStringList keys;
    for (const TReportColumn &c : spec.keys)
        keys << c.expr;
    // The same list names the insert columns, the selected fields and the grouping, so each key
    // expression must be a column name in both cqsalebill and the work table.
    const QString keyList = keys.join(QStringLiteral(", "));
    // A missing status counts as not void; without ifnull the comparison would yield NULL and drop
    // the line from the sums.
    const QString live = QStringLiteral("ifnull(FBillStatus,'')<>'已作废'");
    // total gives 0 where no line matches, so a key without returns still gets a proper net
    // instead of NULL. The void test sits in the case, not in the where clause, so a key with void
    // lines alone keeps its row, with zeros.
    auto part = [&](int type, const char *field) {
        return QStringLiteral("total(case when ftype=%1 and %2 then %3 end)").arg(type).arg(live, QLatin1String(field));
    };
    // Every key of the range (void lines too), its delivered and returned sums (of the lines
    // that are not void), and the nets.
    const QString fill =
        QStringLiteral("insert into %1 (%2, fqty1, famount1, fqty2, famount2, fqty3, famount3)"
                       " select %2, dq, da, rq, ra, dq-rq, da-ra from (select %2, %3 dq, %4 da, abs(%5) rq, abs(%6) ra"
                       " from cqsalebill where FDate>=? and FDate<? group by %2)")
            .arg(spec.workTable, keyList, part(1, "fqty"), part(1, "famount"), part(2, "fqty"), part(2, "famount"));
    // Emptied first, or the rows of the previous run would be counted again. The end is the day
    // after the last one, exclusive: a range to 31 March takes everything before 1 April.
    return {{QStringLiteral("delete from ") + spec.workTable, {}},
            {fill, {DateText(in.from), DateText(in.to.addDays(1))}}};
}

} // namespace

std::shared_ptr<const TReportGrid> AfterWrites(const TReportWrites &writes, std::shared_ptr<const TReportGrid> grid)
{
    return std::make_shared<AfterWritesGrid>(writes, std::move(grid));
}

std::shared_ptr<const TReportGrid> WorkTableRows(const QString &table, const QList<TReportColumn> &columns,
                                                 const QString &orderBy)
{
    return std::make_shared<WorkTableGrid>(table, columns, orderBy);
}

// The limits are inclusive and tried in rising order, so a <= b <= c is expected. With 70, 90 and
// 100, a share of 70 is A, 90 is B and 100 is C.
QString AbcClass(double share, double a, double b, double c)
{
    if (share <= a)
        return QStringLiteral("A");
    if (share <= b)
        return QStringLiteral("B");
    if (share <= c)
        return QStringLiteral("C");
    // Above the last limit there is no class. A running share can pass 100 when later nets are
    // negative: 80, 40 and -20 run to 80%, 120% and 100%.
    return {};
}

std::shared_ptr<const TReportGrid> AbcAnalysis(const TAbcSpec &spec)
{
    TReportWrites writes;
    // The spec is captured by value because the function is called on later fills, after this call
    // has returned.
    writes.statements = [spec](const TReportInput &in) { return abcWrites(spec, in); };
    // AfterWritesGrid asks this before the table is emptied, so faulty limits leave the work table
    // as it was, and AbcGrid reads the limits after they have passed.
    writes.check = [](const TReportInput &) -> std::optional<TReportRefusal> {
        const QString fault = AbcLimitsFault();
        if (fault.isEmpty())
            return std::nullopt;
        return TReportRefusal{fault, {}};
    };
    return AfterWrites(writes, std::make_shared<AbcGrid>(spec));
}

} // namespace norix
