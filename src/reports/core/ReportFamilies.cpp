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

// The rows of a query as the grid shows them, from column `firstCol`; *keys gets the raw
// texts of the first `keyCount` columns of each row (compared field by field).
std::vector<QStringList> readRows(const TReportStatement &st, const QList<TReportColumn> &columns, int firstCol,
                                  std::vector<QStringList> *keys = nullptr, int keyCount = 0)
{
    std::vector<QStringList> rows;
    QSqlQuery q = Data().Exec(st.sql, st.args);
    while (q.next()) {
        QStringList texts;
        texts.reserve(firstCol + columns.size());
        for (int i = 0; i < firstCol; ++i)
            texts << QString();
        for (int i = 0; i < columns.size(); ++i)
            texts << cellText(q.value(i), columns.at(i).format);
        if (keys) {
            QStringList k;
            for (int i = 0; i < keyCount; ++i)
                k << q.value(i).toString();
            keys->push_back(k);
        }
        rows.push_back(std::move(texts));
    }
    return rows;
}

// Footer: precision from the quantity and price patterns, the sums of the summed columns.
void footer(TStringGridPlus &g, const QList<TReportColumn> &columns, int firstCol, int labelCol, const QString &label)
{
    g.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround));
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).sum) {
            g.CalcFooterSum(firstCol + i);
            g.SetCellAlignment(firstCol + i, g.FooterRow(), TGridAlign::Right);
        }
    g.SetCells(labelCol, g.FooterRow(), label);
    g.SetCellAlignment(labelCol, g.FooterRow(), TGridAlign::Center);
}

// Writes rows into a grid that holds one empty data row and the footer.
void putRows(TStringGridPlus &g, std::vector<QStringList> &rows)
{
    g.SetRowCount(g.FixedRows() + int(std::max<size_t>(1, rows.size())) + 1);
    for (size_t i = 0; i < rows.size(); ++i)
        g.SetRowTexts(g.FirstDataRow() + int(i), rows[i]);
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
        std::vector<QStringList> rows = readRows(Statement(in), columns, 1);
        g.BeginUpdate();
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i][0] = QString::number(i + 1);
        putRows(g, rows);
        if (button)
            for (size_t i = 0; i < rows.size(); ++i)
                g.AddButton(int(columns.size()) + 1, g.FirstDataRow() + int(i), QStringLiteral("点击查看"));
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
        std::vector<QStringList> rows = readRows(Statement(in), columns, 1);
        g.BeginUpdate();
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i][0] = QString::number(i + 1);
        putRows(g, rows);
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
                    QStringLiteral(" group by ") + keyExprs(columns).join(QStringLiteral(", ")) +
                    QStringLiteral(" order by ") + orderBy.join(QStringLiteral(", ")),
                w.args};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        if (auto r = where(source, in).refusal)
            return r;
        std::vector<QStringList> keys;
        std::vector<QStringList> lines = readRows(Statement(in), columns, 2, &keys, groupColumns);

        // Lines of a group, then the group's subtotal row (an empty row here). Groups are
        // told apart field by field, never by their fields joined into one text.
        std::vector<QStringList> rows;
        std::vector<bool> subtotal;
        int number = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0 && keys[i] != keys[i - 1]) {
                rows.emplace_back();
                subtotal.push_back(true);
            }
            QStringList &r = lines[i];
            r[0] = QString::number(++number);
            r[1] = keys[i].join(QStringLiteral(" / ")); // hidden: the group, for the eye only
            if (i > 0 && keys[i] == keys[i - 1])
                for (int c = 0; c < groupColumns; ++c)
                    r[2 + c].clear();
            rows.push_back(std::move(r));
            subtotal.push_back(false);
        }
        rows.emplace_back(); // the last group's subtotal row (the only row of an empty result)
        subtotal.push_back(true);

        g.BeginUpdate();
        g.SetRowCount(g.FixedRows() + int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i)
            if (!subtotal[i])
                g.SetRowTexts(g.FirstDataRow() + int(i), rows[i]);
        // The footer totals the lines only: taken while the subtotal rows are still empty.
        footer(g, columns, 2, 2, QStringLiteral("所有合计"));

        // Subtotals: the sums of the line values as shown.
        std::vector<double> sums(size_t(columns.size()), 0.0);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = g.FirstDataRow() + int(i);
            for (int c = 0; c < columns.size(); ++c) {
                if (!columns.at(c).sum)
                    continue;
                const int col = 2 + c;
                if (!subtotal[i]) {
                    sums[size_t(c)] += CellNumber(g.Cells(col, row));
                    continue;
                }
                if (sums[size_t(c)] != 0)
                    g.SetCells(col, row, FormatFloat(pattern(columns.at(c).format), sums[size_t(c)]));
                sums[size_t(c)] = 0;
            }
            if (subtotal[i]) {
                g.SetRowColor(row, ReportSubtotalColor());
                g.SetCells(2, row, subtotalLabel);
                g.SetCellAlignment(2, row, TGridAlign::Center);
            }
        }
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

TReportWhere ReportWhere(const TReportSource &source, const TReportInput &in)
{
    Where w = where(source, in);
    return {w.sql, w.args, w.refusal};
}

QString ReportCellText(const QVariant &value, TReportFormat format) { return cellText(value, format); }

void ReportFooter(TStringGridPlus &g, const QList<TReportColumn> &columns, int firstCol, int labelCol,
                  const QString &label)
{
    footer(g, columns, firstCol, labelCol, label);
}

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
