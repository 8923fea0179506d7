// The stock grids: receipt, issue and balance; statistics of one stock kind; stock alarm.
#include "core/Nocase.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "reports/core/ReportFamilies.h"
#include "warehouse/core/StockNames.h"
#include "warehouse/core/StockOnHand.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <map>
#include <memory>

namespace norix {

namespace {

using F = TReportFormat;
const QString kTotal = QStringLiteral("合计");

// A filter text as the stock routine matches it: contained anywhere, an empty text matching
// every non-null value.
QString part(const QString &t) { return QLatin1Char('%') + t.trimmed() + QLatin1Char('%'); }

TStockMatch matchOf(const TReportInput &in)
{
    return {in.Box(QStringLiteral("edstock")), in.Box(QStringLiteral("edxinghao")), in.Box(QStringLiteral("edguige"))};
}

// A grid of one header row (captions and widths, as they stand: the columns are widened to
// their content, never narrowed), a data row and, when shown, the footer.
void plainInit(TStringGridPlus &g, const QList<TReportColumn> &columns, const QList<int> &widths, bool footerShown)
{
    g.BeginUpdate();
    g.SetFooterVisible(false);
    g.SetFixedRows(1);
    g.SetRowCount(footerShown ? 3 : 2);
    g.Clear();
    QStringList captions{QString()};
    for (const TReportColumn &c : columns)
        captions << c.caption;
    g.SetHeaderRow(captions, widths);
    for (int i = 0; i < columns.size(); ++i) {
        g.SetColAlignment(1 + i, columns.at(i).align);
        const TReportFormat f = columns.at(i).format;
        if (f == TReportFormat::Qty || f == TReportFormat::Price || f == TReportFormat::Amount)
            g.SetColType(1 + i, TColType::Number);
    }
    if (footerShown) {
        g.SetFooterVisible(true);
        g.SetFooterColor(ReportFooterColor());
    }
    g.EndUpdate();
}

// A product line of the stock table, compared field by field.
using LineKey = std::array<QString, 4>; // name, model, specification, unit
template <class Rows> LineKey lineKey(const Rows &q) { return {q.Text(0), q.Text(1), q.Text(2), q.Text(3)}; }

// A product line as the text columns compare it (ASCII letters folded, as "nocase" does):
// the groups of one statement and those of another may show a line in different spellings.
LineKey foldedKey(LineKey k)
{
    for (QString &t : k)
        t = NocaseFolded(std::move(t));
    return k;
}

// The stock on hand grouped by the columns.
std::unique_ptr<TStockOnHandRows> stockOnHand(const QStringList &groupBy, const TStockMatch &match)
{
    return std::make_unique<TStockOnHandRows>(groupBy, match);
}

// ---- receipt, issue and balance ---------------------------------------------------------

// Columns 1..12: the product line, then quantity and amount of opening, receipts, issues
// and closing.
QList<TReportColumn> balanceColumns()
{
    QList<TReportColumn> out{{QStringLiteral("物料名称"), {}},
                             {QStringLiteral("型号"), {}},
                             {QStringLiteral("规格"), {}},
                             {QStringLiteral("单位"), {}, F::Text, false, false, TGridAlign::Center}};
    for (int i = 0; i < 4; ++i)
        out << TReportColumn{QStringLiteral("数量"), {}, F::Qty, true}
            << TReportColumn{QStringLiteral("金额"), {}, F::Amount, true};
    return out;
}

class StockBalanceGrid : public TReportGrid {
public:
    explicit StockBalanceGrid(QString check) : hideZero(std::move(check)) {}

    void Init(TStringGridPlus &g) const override
    {
        const QList<TReportColumn> columns = balanceColumns();
        g.BeginUpdate();
        g.SetFooterVisible(false);
        g.SetRowCount(4); // two header rows, a data row, the footer
        g.SetFixedRows(2);
        g.Clear();
        g.SetHeaderRow({QString(), QStringLiteral("物料名称"), QStringLiteral("型号"), QStringLiteral("规格"),
                        QStringLiteral("单位"), QStringLiteral("上期结存"), QString(), QStringLiteral("本期收入"), QString(),
                        QStringLiteral("本期发出"), QString(), QStringLiteral("本期结存"), QString()},
                       {30, 100, 100, 100, 35, 70, 70, 70, 70, 70, 70, 70, 70});
        for (int c = 0; c < 5; ++c)
            g.MergeCells(c, 0, 1, 2);
        for (int c = 5; c < 13; c += 2) {
            g.MergeCells(c, 0, 2, 1);
            g.SetCells(c, 1, columns.at(c - 1).caption);
            g.SetCells(c + 1, 1, columns.at(c).caption);
        }
        g.SetFooterVisible(true);
        g.SetFooterColor(ReportFooterColor());
        g.SetColAlignment(4, TGridAlign::Center);
        for (int c = 5; c < 13; ++c) {
            g.SetColAlignment(c, TGridAlign::Right);
            g.SetColType(c, TColType::Number);
        }
        g.EndUpdate();
    }

    // The movements inside the range: receipts and issues per product line. Empty texts are
    // stored as NULL; they match an empty filter, as they do in the stock on hand.
    TReportStatement Statement(const TReportInput &in) const override
    {
        using namespace BillKindId;
        const QString receipts = QStringLiteral("(%1,%2)").arg(ProductIn).arg(MaterialIn);
        const QString issues = QStringLiteral("(%1,%2)").arg(ProductOut).arg(MaterialOut);
        return {QStringLiteral("select fname,fxinghao,fguige,funit,"
                               "sum(case when ftype in %1 then fqty end),sum(case when ftype in %1 then famount end),"
                               "sum(case when ftype in %2 then fqty end),sum(case when ftype in %2 then famount end)"
                               " from cqstockbill where FBillStatus<>'已作废' and ifnull(fstock,'') like ?"
                               " and ifnull(fxinghao,'') like ? and ifnull(fguige,'') like ? and FDate>=? and FDate<? and ftype in (%3,%4,%5,%6)"
                               " group by fname,fxinghao,fguige,funit")
                    .arg(receipts, issues)
                    .arg(ProductIn)
                    .arg(MaterialIn)
                    .arg(ProductOut)
                    .arg(MaterialOut),
                {part(in.Box(QStringLiteral("edstock"))), part(in.Box(QStringLiteral("edxinghao"))),
                 part(in.Box(QStringLiteral("edguige"))), DateText(in.from), DateText(in.to.addDays(1))}};
    }

    // Per product line, what valuing the rows generated from sale bills at the sale line's
    // cost (where the line has one) changes: before the range, in its receipts, in its
    // issues (stored negated).
    static TReportStatement CostCorrection(const TReportInput &in)
    {
        using namespace BillKindId;
        const QString from = DateText(in.from), to = DateText(in.to.addDays(1));
        // The generated rows are taken first and grouped apart: grouped in one statement with
        // the join, the rows would be read along the whole stock index for its order.
        return {QStringLiteral("with g as materialized (select k.fname,k.fxinghao,k.fguige,k.funit,k.FDate,k.ftype,"
                               "k.fqty*s.FGRCB-ifnull(k.famount,0) d from cqstockbill k join cqsalebill s"
                               " on s.FInterID=k.FSaleInterID and s.FEntryID=k.FSaleEntryID"
                               " where k.fautotypeid in (%5,%6) and k.FBillStatus<>'已作废' and ifnull(s.FGRCB,0)<>0"
                               " and ifnull(k.fstock,'') like ? and ifnull(k.fxinghao,'') like ? and ifnull(k.fguige,'') like ?)"
                               " select fname,fxinghao,fguige,funit,total(case when FDate<? then d end),"
                               "total(case when FDate>=? and FDate<? and ftype in (%1,%2) then d end),"
                               "total(case when FDate>=? and FDate<? and ftype in (%3,%4) then d end) from g"
                               " group by fname,fxinghao,fguige,funit")
                    .arg(ProductIn)
                    .arg(MaterialIn)
                    .arg(ProductOut)
                    .arg(MaterialOut)
                    .arg(SaleBill)
                    .arg(SaleReturn),
                {part(in.Box(QStringLiteral("edstock"))), part(in.Box(QStringLiteral("edxinghao"))),
                 part(in.Box(QStringLiteral("edguige"))), from, from, to, from, to}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        struct Line {
            double v[8] = {};   // opening, receipts, issues, closing: quantity and amount
            bool moved[3] = {}; // opening, receipts, issues: rows of their kind and time
        };
        const QStringList keys{QStringLiteral("fname"), QStringLiteral("fxinghao"), QStringLiteral("fguige"),
                               QStringLiteral("funit")};
        const TStockMatch match = matchOf(in);
        // Every product line that ever had a row, in the routine's order, with its stock on
        // the morning of the first day (one pass over the stock rows); then the movements of
        // the range.
        std::vector<LineKey> order;
        std::map<LineKey, Line> lines;
        TStockOnHandRows all(keys, match, in.from, {QStringLiteral("fqty"), QStringLiteral("famount")});
        const int qtyCol = all.FieldIndex(QStringLiteral("fqty")), amountCol = all.FieldIndex(QStringLiteral("famount"));
        while (all.Next()) {
            const LineKey k = lineKey(all);
            const auto [it, added] = lines.emplace(foldedKey(k), Line{});
            if (!added)
                continue;
            order.push_back(k);
            if (all.HasOpening()) {
                it->second.v[0] = all.Opening(qtyCol);
                it->second.v[1] = all.Opening(amountCol);
                it->second.moved[0] = true;
            }
        }
        // The movements are grouped by the names stored: each counts under its product's.
        const TStockNames &names = *all.Names();
        const auto lineOf = [&names](const RowReader &r) {
            LineKey k = lineKey(r);
            k[0] = names.Name(k[0], k[1], k[2], k[3]);
            return foldedKey(std::move(k));
        };
        const TReportStatement st = Statement(in);
        RowReader moves(st.sql, st.args);
        while (moves.Next()) {
            auto it = lines.find(lineOf(moves));
            if (it == lines.end())
                continue;
            Line &l = it->second;
            // Added up: a line may come as more than one group (its spellings).
            l.moved[1] = l.moved[1] || !moves.IsNull(4);
            l.moved[2] = l.moved[2] || !moves.IsNull(6);
            l.v[2] += moves.Number(4);
            l.v[3] += moves.Number(5);
            // Issues are stored negated: shown as what left, so that the closing stock is
            // the stock on hand (a positive correction on an issue bill shows negative).
            l.v[4] -= moves.Number(6);
            l.v[5] -= moves.Number(7);
        }
        // The rows a delivery note or a sales return wrote carry the selling amount: valued
        // at the sale line's cost instead, as the receipts from purchases are, so that the
        // amounts of one line are of one kind.
        const TReportStatement cost = CostCorrection(in);
        RowReader corrections(cost.sql, cost.args);
        while (corrections.Next()) {
            auto it = lines.find(lineOf(corrections));
            if (it == lines.end())
                continue;
            it->second.v[1] += corrections.Number(4);
            it->second.v[3] += corrections.Number(5);
            it->second.v[5] -= corrections.Number(6);
        }

        g.BeginUpdate();
        const bool dropZero = in.Checked(hideZero);
        QStringList texts(13);
        int n = 0;
        for (const LineKey &k : order) {
            Line &l = lines[foldedKey(k)];
            l.v[6] = l.v[0] + l.v[2] - l.v[4];
            l.v[7] = l.v[1] + l.v[3] - l.v[5];
            const QString closeQty = ReportCellText(l.v[6], F::Qty), closeAmount = ReportCellText(l.v[7], F::Amount);
            // The figures as shown: a closing that rounds to zero is zero.
            if (dropZero && CellNumber(closeQty) == 0 && CellNumber(closeAmount) == 0)
                continue;
            const int row = n == 0 ? g.FirstDataRow() : g.AddRow();
            texts[0] = QString::number(++n);
            for (int i = 0; i < 4; ++i)
                texts[1 + i] = k[size_t(i)];
            for (int i = 0; i < 3; ++i) {
                texts[5 + 2 * i] = l.moved[i] ? ReportCellText(l.v[2 * i], F::Qty) : QString();
                texts[6 + 2 * i] = l.moved[i] ? ReportCellText(l.v[2 * i + 1], F::Amount) : QString();
            }
            texts[11] = closeQty;
            texts[12] = closeAmount;
            g.SetRowTexts(row, texts);
        }
        ReportFooter(g, balanceColumns(), 1, 2, kTotal);
        g.EndUpdate();
        return std::nullopt;
    }

    Sizing ColumnSizing() const override { return Sizing::Fixed; }
    bool SortOnClick() const override { return true; }

private:
    QString hideZero;
};

// ---- one stock kind ---------------------------------------------------------------------

class StockKindGrid : public TReportGrid {
public:
    StockKindGrid(TReportCheckList k, bool abs, QString name, QString color, QString stock)
        : kinds(std::move(k)), issues(abs), ignoreColor(std::move(color)), ignoreStock(std::move(stock))
    {
        columns = {{std::move(name), {}},
                   {QStringLiteral("型号"), {}},
                   {QStringLiteral("规格"), {}},
                   {QStringLiteral("单位"), {}, F::Text, false, false, TGridAlign::Center},
                   {QStringLiteral("颜色"), {}},
                   {QStringLiteral("仓库"), {}},
                   {QStringLiteral("仓位"), {}},
                   {QStringLiteral("数量"), {}, F::Qty, true, false, TGridAlign::Right},
                   {QStringLiteral("金额"), {}, F::Amount, true, false, TGridAlign::Right}};
    }

    void Init(TStringGridPlus &g) const override
    {
        plainInit(g, columns, {30, 100, 100, 100, 35, 35, 70, 35, 80, 80}, true);
    }

    // name, model, specification, unit, quantity, amount, then colour, warehouse and place
    // as far as they are told apart.
    TReportStatement Statement(const TReportInput &in) const override
    {
        const QString q = issues ? QStringLiteral("sum(abs(fqty))") : QStringLiteral("sum(fqty)");
        const QString a = issues ? QStringLiteral("sum(abs(famount))") : QStringLiteral("sum(famount)");
        QStringList ids; // whole numbers read as such: written into the text safely
        for (int id : ReportPickedIds(kinds, in))
            ids << QString::number(id);
        QString extra;
        if (!in.Checked(ignoreColor))
            extra += QStringLiteral(",fcolor");
        if (!in.Checked(ignoreStock))
            extra += QStringLiteral(",fstock,fstockplace");
        return {QStringLiteral("select fname,fxinghao,fguige,funit,%1,%2%3 from cqstockbill"
                               " where FBillStatus<>'已作废' and ftype in (%4) and FDate>=? and FDate<? and fxinghao like ?"
                               " and fguige like ? group by fname,fxinghao,fguige,funit%3 order by fxinghao asc,fguige asc")
                    .arg(q, a, extra, ids.join(QLatin1Char(','))),
                {DateText(in.from), DateText(in.to.addDays(1)), part(in.Box(QStringLiteral("edxinghao"))),
                 part(in.Box(QStringLiteral("edguige")))}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        const bool color = !in.Checked(ignoreColor), stock = !in.Checked(ignoreStock);
        // The groups of the statement, each under the name its product's rows count under
        // (TStockNames): those that then agree are one line, in the place of the first.
        struct Line {
            QStringList texts; // name, model, specification, unit, colour, warehouse, place
            QList<bool> nulls; // which of them the statement gave as NULL
            double qty = 0, amount = 0;
        };
        std::vector<Line> lines;
        const TReportStatement st = Statement(in);
        RowReader q(st.sql, st.args);
        const TStockMatch products{QString(), in.Box(QStringLiteral("edxinghao")), in.Box(QStringLiteral("edguige"))};
        TStockNames names(products);
        names.NoteStockRows(products);
        while (q.Next()) {
            Line l;
            const auto take = [&](int i) {
                l.texts << (i < 0 ? QString() : q.Text(i));
                l.nulls << (i < 0 || q.IsNull(i));
            };
            for (int i = 0; i < 4; ++i)
                take(i);
            int c = 6;
            take(color ? c++ : -1);
            take(stock ? c++ : -1);
            take(stock ? c : -1);
            l.qty = q.Number(4);
            l.amount = q.Number(5);
            lines.push_back(std::move(l));
        }
        std::map<QStringList, size_t> placed; // a line's texts, letters folded, NULL apart: its place
        size_t kept = 0;
        for (Line &l : lines) {
            const QString name = names.Name(l.texts[0], l.texts[1], l.texts[2], l.texts[3]);
            if (name != l.texts[0]) {
                l.texts[0] = name;
                l.nulls[0] = false;
            }
            QStringList folded;
            for (int i = 0; i < l.texts.size(); ++i)
                folded << (l.nulls[i] ? QStringLiteral("0") : QLatin1Char('1') + NocaseFolded(l.texts[i]));
            const auto [it, added] = placed.emplace(folded, kept);
            if (added) {
                if (&lines[kept] != &l)
                    lines[kept] = std::move(l);
                ++kept;
                continue;
            }
            lines[it->second].qty += l.qty;
            lines[it->second].amount += l.amount;
        }
        lines.resize(kept);
        g.BeginUpdate();
        QStringList texts(10);
        int n = 0;
        for (const Line &l : lines) {
            const int row = n == 0 ? g.FirstDataRow() : g.AddRow();
            texts[0] = QString::number(++n);
            for (int i = 0; i < 7; ++i)
                texts[1 + i] = l.texts[i];
            texts[8] = ReportCellText(l.qty, F::Qty);
            texts[9] = ReportCellText(l.amount, F::Amount);
            g.SetRowTexts(row, texts);
        }
        ReportFooter(g, columns, 1, 2, kTotal);
        // The columns not told apart are hidden.
        if (!color)
            g.SetColWidth(5, 0);
        if (!stock) {
            g.SetColWidth(6, 0);
            g.SetColWidth(7, 0);
        }
        g.EndUpdate();
        return std::nullopt;
    }

    Sizing ColumnSizing() const override { return Sizing::Fixed; }
    bool SortOnClick() const override { return true; }

private:
    TReportCheckList kinds;
    bool issues;
    QString ignoreColor;
    QString ignoreStock;
    QList<TReportColumn> columns;
};

// ---- alarm --------------------------------------------------------------------------------

class StockAlarmGrid : public TReportGrid {
public:
    explicit StockAlarmGrid(bool min) : belowMin(min)
    {
        columns = {{QStringLiteral("产品名称"), {}},
                   {QStringLiteral("规格"), {}},
                   {QStringLiteral("单位"), {}, F::Text, false, false, TGridAlign::Center},
                   {QStringLiteral("最低库存量"), {}, F::Qty, false, false, TGridAlign::Right},
                   {QStringLiteral("最高库存量"), {}, F::Qty, false, false, TGridAlign::Right},
                   {QStringLiteral("即时库存量"), {}, F::Qty, false, false, TGridAlign::Right}};
    }

    // The level column of the other mode has width 0.
    void Init(TStringGridPlus &g) const override
    {
        plainInit(g, columns, {30, 150, 150, 45, belowMin ? 120 : 0, belowMin ? 0 : 120, 120}, false);
    }

    // The products with a level in this mode, in the table's order.
    TReportStatement Statement(const TReportInput &in) const override
    {
        return {QStringLiteral("select FXinghao,FGuige,FUnit,FMinStock,FMaxStock from cqproduct where %1>=0"
                               " and FXinghao like ? and FGuige like ? order by rowid")
                    .arg(belowMin ? QStringLiteral("FMinStock") : QStringLiteral("FMaxStock")),
                {part(in.Box(QStringLiteral("edxinghao"))), part(in.Box(QStringLiteral("edguige")))}};
    }

    std::optional<TReportRefusal> Fill(TStringGridPlus &g, const TReportInput &in) const override
    {
        // The stock on hand per model and specification, compared field by field with
        // letter case and outer blanks aside: every spelling of one product counts for it.
        using Key = std::pair<QString, QString>;
        std::map<Key, double> stock;
        const auto s = stockOnHand({QStringLiteral("fxinghao"), QStringLiteral("fguige")},
                                   {QString(), in.Box(QStringLiteral("edxinghao")), in.Box(QStringLiteral("edguige"))});
        while (s->Next())
            stock[{s->Text(0).trimmed().toUpper(), s->Text(1).trimmed().toUpper()}] += s->Number(2);

        const TReportStatement st = Statement(in);
        RowReader q(st.sql, st.args);
        g.BeginUpdate();
        QStringList texts(7);
        int n = 0;
        TGridFont alarm;
        alarm.bold = true;
        alarm.italic = true;
        const TGridColor blue = TGridColor::Rgb(0, 0, 255);
        const int levelCol = belowMin ? 4 : 5;
        while (q.Next()) {
            const int row = n == 0 ? g.FirstDataRow() : g.AddRow();
            texts[0] = QString::number(++n);
            texts[1] = q.Text(0);
            texts[2] = q.Text(1);
            texts[3] = q.Text(2);
            texts[4] = ReportCellText(q, 3, F::Qty);
            texts[5] = ReportCellText(q, 4, F::Qty);
            // The stock goes to the first product of its model and specification.
            const auto it = stock.find({texts[1].trimmed().toUpper(), texts[2].trimmed().toUpper()});
            const double onHand = it == stock.end() ? 0.0 : it->second;
            if (it != stock.end())
                stock.erase(it);
            texts[6] = ReportCellText(onHand, F::Qty);
            g.SetRowTexts(row, texts);
            const double level = CellNumber(texts[levelCol]), current = CellNumber(texts[6]);
            if (belowMin ? level > current : current > level)
                for (int c : {levelCol, 6}) {
                    g.SetCellFont(c, row, alarm);
                    g.SetCellFontColor(c, row, blue);
                }
        }
        g.EndUpdate();
        return std::nullopt;
    }

    Sizing ColumnSizing() const override { return Sizing::Fixed; }
    bool SortOnClick() const override { return true; }

private:
    bool belowMin;
    QList<TReportColumn> columns;
};

} // namespace

std::shared_ptr<const TReportGrid> StockBalanceSummary(const QString &hideZero)
{
    return std::make_shared<StockBalanceGrid>(hideZero);
}

std::shared_ptr<const TReportGrid> StockKindStatistics(const TReportCheckList &kinds, bool issues,
                                                       const QString &nameCaption, const QString &ignoreColor,
                                                       const QString &ignoreStock)
{
    return std::make_shared<StockKindGrid>(kinds, issues, nameCaption, ignoreColor, ignoreStock);
}

std::shared_ptr<const TReportGrid> StockAlarm(bool belowMin) { return std::make_shared<StockAlarmGrid>(belowMin); }

} // namespace norix
