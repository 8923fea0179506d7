#include "reports/core/ReportFamilies.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include <QSqlQuery>
#include <vector>

namespace norix {

TGridColor ReportFooterColor() { return TGridColor::FromBgr(14206708); }
TGridColor ReportSubtotalColor() { return TGridColor::FromBgr(13883868); }

namespace {

const QString kTotal = QStringLiteral("合计");

bool numeric(TReportFormat f) { return f == TReportFormat::Qty || f == TReportFormat::Price || f == TReportFormat::Amount; }

QString pattern(TReportFormat f)
{
    switch (f) {
    case TReportFormat::Qty: return SysParas.qtyround;
    case TReportFormat::Price: return SysParas.priceround;
    case TReportFormat::Amount: return SysParas.jineround;
    default: return {};
    }
}

// A value as its column shows it; an empty number shows as zero.
QString cellText(const QVariant &v, TReportFormat f)
{
    switch (f) {
    case TReportFormat::Text: return v.isNull() ? QString() : v.toString();
    case TReportFormat::Date: return v.isNull() ? QString() : v.toString().left(10);
    default: return FormatFloat(pattern(f), v.isNull() ? 0.0 : v.toDouble());
    }
}

TGridAlign alignOf(const TReportColumn &c)
{
    if (c.align != TGridAlign::Default)
        return c.align;
    return numeric(c.format) ? TGridAlign::Right : TGridAlign::Default;
}

// The conditions of a run: not void, in the date range, the filters.
struct Where {
    QString sql;
    QVariantList args;
    std::optional<TReportRefusal> refusal;
};

Where where(const TReportSource &s, const TReportInput &in)
{
    Where w;
    w.sql = QStringLiteral(" where ifnull(FBillStatus,'')<>'已作废' and %1>=? and %1<?").arg(s.dateField);
    w.args << DateText(in.from) << DateText(in.to.addDays(1));
    for (const TReportFilter &f : s.filters) {
        const QString text = in.Box(f.box).trimmed();
        switch (f.match) {
        case TFilterMatch::ContainsWhenGiven:
            if (text.isEmpty())
                break;
            [[fallthrough]];
        case TFilterMatch::Contains:
            w.sql += QStringLiteral(" and %1 like ? escape '\\'").arg(f.field);
            w.args << ReportContainsPattern(text);
            break;
        case TFilterMatch::Equals:
            if (text.isEmpty()) {
                if (!w.refusal)
                    w.refusal = TReportRefusal{f.emptyMessage, f.box};
                break;
            }
            w.sql += QStringLiteral(" and %1=?").arg(f.field);
            w.args << text;
            break;
        }
    }
    return w;
}

QString selectList(const QList<TReportColumn> &columns, bool grouped)
{
    QStringList out;
    for (const TReportColumn &c : columns)
        out << (grouped && c.sum ? QStringLiteral("sum(") + c.expr + QLatin1Char(')') : c.expr);
    return out.join(QStringLiteral(", "));
}

QStringList keyExprs(const QList<TReportColumn> &columns)
{
    QStringList out;
    for (const TReportColumn &c : columns)
        if (!c.sum)
            out << c.expr;
    return out;
}

// Captions, colours, column alignments and sorting of a report grid; one empty data row.
void initGrid(TStringGridPlus &g, const QStringList &captions, const QList<TReportColumn> &columns, int firstCol)
{
    g.BeginUpdate();
    g.SetFooterVisible(false);
    g.SetRowCount(3);
    g.Clear();
    g.SetHeaderRow(captions, {30});
    g.SetFooterVisible(true);
    g.SetFooterColor(ReportFooterColor());
    for (int i = 0; i < columns.size(); ++i)
        g.SetColAlignment(firstCol + i, alignOf(columns.at(i)));
    g.EndUpdate();
}

QStringList captionsOf(const QList<TReportColumn> &columns)
{
    QStringList out;
    for (const TReportColumn &c : columns)
        out << c.caption;
    return out;
}

// Runs a statement and writes each record into a row of the grid from column `firstCol`
// (the grid holds one empty data row and the footer; a row is added for every record after
// the first). `each` sees a record's row, the record and its texts before they are written,
// may change the texts and add rows, and returns the row that takes them. Returns the
// number of records. Rows are written straight into the grid, one list of texts reused.
using TRowHook = std::function<int(int row, const QSqlQuery &q, QStringList &texts)>;
int fillRows(TStringGridPlus &g, const TReportStatement &st, const QList<TReportColumn> &columns, int firstCol,
             const TRowHook &each = {})
{
    QSqlQuery q = Data().Exec(st.sql, st.args);
    QStringList texts(firstCol + columns.size());
    int records = 0;
    int row = g.FirstDataRow();
    while (q.next()) {
        if (records > 0)
            row = g.AddRow();
        ++records;
        for (int i = 0; i < columns.size(); ++i)
            texts[firstCol + i] = cellText(q.value(i), columns.at(i).format);
        texts[0] = QString::number(records);
        g.SetRowTexts(each ? each(row, q, texts) : row, texts);
    }
    return records;
}

// Footer: precision from the quantity and price patterns, the sums of the summed columns.
// `totals` (one per column) replaces the column sums of rows that are not all lines.
void footer(TStringGridPlus &g, const QList<TReportColumn> &columns, int firstCol, int labelCol, const QString &label,
            const std::vector<double> *totals = nullptr)
{
    const QString format = TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround);
    g.SetFooterFormat(format);
    const QString sumPattern = QStringLiteral("#0.") + QString(format.mid(2).chopped(1).toInt(), QLatin1Char('0'));
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).sum) {
            if (totals)
                g.SetCells(firstCol + i, g.FooterRow(), FormatFloat(sumPattern, (*totals)[size_t(i)]));
            else
                g.CalcFooterSum(firstCol + i);
            g.SetCellAlignment(firstCol + i, g.FooterRow(), TGridAlign::Right);
        }
    g.SetCells(labelCol, g.FooterRow(), label);
    g.SetCellAlignment(labelCol, g.FooterRow(), TGridAlign::Center);
}

QList<int> hiddenOf(const QList<TReportColumn> &columns, int firstCol)
{
    QList<int> out;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).hidden)
            out << firstCol + i;
    return out;
}

// ---- grouped summary ----------------------------------------------------------------------

class GroupedSummaryGrid : public TReportGrid {
public:
    GroupedSummaryGrid(TReportSource s, QList<TReportColumn> c, bool b) : source(std::move(s)), columns(std::move(c)), button(b) {}

    void Init(TStringGridPlus &g) const override
    {
        QStringList captions = QStringList{QString()} + captionsOf(columns);
        if (button)
            captions << QStringLiteral("明细报表");
        initGrid(g, captions, columns, 1);
        if (button)
            g.SetColAlignment(captions.size() - 1, TGridAlign::Center);
    }

    TReportStatement Statement(const TReportInput &in) const override
    {
        const Where w = where(source, in);
        const QString keys = keyExprs(columns).join(QStringLiteral(", "));
        return {QStringLiteral("select ") + selectList(columns, true) + QStringLiteral(" from ") + source.table + w.sql +
                    QStringLiteral(" group by ") + keys + QStringLiteral(" order by ") + keys,
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        if (auto r = where(source, in).refusal)
            return r;
        g.BeginUpdate();
        const int records = fillRows(g, Statement(in), columns, 1);
        if (button)
            for (int i = 0; i < records; ++i)
                g.AddButton(int(columns.size()) + 1, g.FirstDataRow() + i, QStringLiteral("点击查看"));
        footer(g, columns, 1, 1, kTotal);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return hiddenOf(columns, 1); }
    bool SortOnClick() const override { return true; }

private:
    TReportSource source;
    QList<TReportColumn> columns;
    bool button;
};

// ---- line detail --------------------------------------------------------------------------

class LineDetailGrid : public TReportGrid {
public:
    LineDetailGrid(TReportSource s, QList<TReportColumn> c) : source(std::move(s)), columns(std::move(c)) {}

    void Init(TStringGridPlus &g) const override
    {
        initGrid(g, QStringList{QString()} + captionsOf(columns), columns, 1);
        for (int c : HiddenColumns())
            g.SetColWidth(c, 0);
    }

    TReportStatement Statement(const TReportInput &in) const override
    {
        const Where w = where(source, in);
        return {QStringLiteral("select ") + selectList(columns, false) + QStringLiteral(" from ") + source.table + w.sql +
                    QStringLiteral(" order by ") + source.dateField,
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        if (auto r = where(source, in).refusal)
            return r;
        g.BeginUpdate();
        fillRows(g, Statement(in), columns, 1);
        g.MergeCells(3, g.FooterRow(), 2, 1);
        footer(g, columns, 1, 5, kTotal);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return hiddenOf(columns, 1); }

private:
    TReportSource source;
    QList<TReportColumn> columns;
};

// ---- two levels with subtotals ------------------------------------------------------------

class TwoLevelGrid : public TReportGrid {
public:
    TwoLevelGrid(TReportSource s, QString marker, QList<TReportColumn> c, int groups, QStringList order, QString label)
        : source(std::move(s)), markerCaption(std::move(marker)), columns(std::move(c)), groupColumns(groups),
          orderBy(std::move(order)), subtotalLabel(std::move(label))
    {
    }

    void Init(TStringGridPlus &g) const override
    {
        initGrid(g, QStringList{QString(), markerCaption} + captionsOf(columns), columns, 2);
    }

    TReportStatement Statement(const TReportInput &in) const override
    {
        const Where w = where(source, in);
        return {QStringLiteral("select ") + selectList(columns, true) + QStringLiteral(" from ") + source.table + w.sql +
                    // grouped in the order of the rows, so one sort serves both
                    QStringLiteral(" group by ") + orderBy.join(QStringLiteral(", ")) +
                    QStringLiteral(" order by ") + orderBy.join(QStringLiteral(", ")),
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        if (auto r = where(source, in).refusal)
            return r;
        g.BeginUpdate();
        // Each group's lines, then its subtotal row. Groups are told apart field by field,
        // never by their fields joined into one text. Subtotals and the footer sum the line
        // values as shown; the footer leaves the subtotal rows out.
        const int n = int(columns.size());
        std::vector<double> sums(size_t(n), 0.0), totals(size_t(n), 0.0);
        QStringList group(groupColumns);
        QString marker;
        int lineNo = 0;
        auto subtotal = [&](int row) {
            g.SetRowColor(row, ReportSubtotalColor());
            g.SetCells(2, row, subtotalLabel);
            g.SetCellAlignment(2, row, TGridAlign::Center);
            for (int c = 0; c < n; ++c) {
                if (columns.at(c).sum && sums[size_t(c)] != 0)
                    g.SetCells(2 + c, row, FormatFloat(pattern(columns.at(c).format), sums[size_t(c)]));
                sums[size_t(c)] = 0;
            }
        };
        fillRows(g, Statement(in), columns, 2, [&](int row, const QSqlQuery &q, QStringList &texts) {
            bool sameGroup = lineNo > 0;
            for (int c = 0; c < groupColumns && sameGroup; ++c)
                sameGroup = q.value(c).toString() == group.at(c);
            if (!sameGroup) {
                if (lineNo > 0) {
                    subtotal(row); // this row becomes the previous group's subtotal row
                    row = g.AddRow();
                }
                for (int c = 0; c < groupColumns; ++c)
                    group[c] = q.value(c).toString();
                marker = group.join(QStringLiteral(" / ")); // hidden: the group, for the eye only
            }
            texts[0] = QString::number(++lineNo);
            texts[1] = marker;
            for (int c = 0; c < n; ++c) {
                if (sameGroup && c < groupColumns)
                    texts[2 + c].clear();
                if (columns.at(c).sum) {
                    const double v = CellNumber(texts[2 + c]);
                    sums[size_t(c)] += v;
                    totals[size_t(c)] += v;
                }
            }
            return row;
        });
        // The last group's subtotal row (the only row of an empty result).
        subtotal(lineNo > 0 ? g.AddRow() : g.FirstDataRow());
        footer(g, columns, 2, 2, QStringLiteral("所有合计"), &totals);
        g.EndUpdate();
        return std::nullopt;
    }

    QList<int> HiddenColumns() const override { return QList<int>{1} + hiddenOf(columns, 2); }

private:
    TReportSource source;
    QString markerCaption;
    QList<TReportColumn> columns;
    int groupColumns;
    QStringList orderBy;
    QString subtotalLabel;
};

} // namespace

std::shared_ptr<const TReportGrid> GroupedSummary(const TReportSource &source, const QList<TReportColumn> &columns,
                                                  bool detailButton)
{
    return std::make_shared<GroupedSummaryGrid>(source, columns, detailButton);
}

std::shared_ptr<const TReportGrid> LineDetail(const TReportSource &source, const QList<TReportColumn> &columns)
{
    return std::make_shared<LineDetailGrid>(source, columns);
}

std::shared_ptr<const TReportGrid> TwoLevelSummary(const TReportSource &source, const QString &markerCaption,
                                                   const QList<TReportColumn> &columns, int groupColumns,
                                                   const QStringList &orderBy, const QString &subtotalLabel)
{
    return std::make_shared<TwoLevelGrid>(source, markerCaption, columns, groupColumns, orderBy, subtotalLabel);
}

} // namespace norix
