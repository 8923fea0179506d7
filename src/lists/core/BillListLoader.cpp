#include "lists/core/BillListLoader.h"
#include "core/RowReader.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include <QSqlRecord>
#include <QStringBuilder>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>

namespace norix {

namespace {

// The name a select item gives its column: the alias after " as ", else the item itself.
QString itemName(const char *item)
{
    const QString s = QLatin1String(item);
    const int as = s.lastIndexOf(QLatin1String(" as "), -1, Qt::CaseInsensitive);
    return as < 0 ? s : s.mid(as + 4).trimmed();
}

struct Marked {
    QString field;
    char mark;
};

QList<Marked> marked(const char *spec)
{
    QList<Marked> out;
    for (const QString &part : QString::fromLatin1(spec).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int colon = part.indexOf(QLatin1Char(':'));
        out.push_back({part.left(colon), part.at(colon + 1).toLatin1()});
    }
    return out;
}

QString patternOf(char mark)
{
    switch (mark) {
    case 'Q': return SysParas.qtyround;
    case 'P': return SysParas.priceround;
    case 'A': return SysParas.jineround;
    case 'W': return SysParas.weighrround;
    default: return {};
    }
}

// The cell text of a number by its mark (and the mark's pattern); "" for 0.
QString numberText(char mark, const QString &pattern, double v)
{
    if (v == 0)
        return {};
    return mark == 'N' ? FloatToText(v) : FormatFloat(pattern, v);
}

// The cell texts of a number column by value: a list's quantities, prices and amounts repeat
// (round quantities, a product's price on many lines), and a value met again takes its text,
// and the number that text reads as in a sum, without being formatted and read again.
class NumberTexts {
public:
    struct Cell {
        QString text;
        double value = 0; // the text read as a number (a sum reads it so), 0 for none
    };
    NumberTexts(char mark, bool summed) : pattern(patternOf(mark)), summed(summed) {}
    const Cell &Of(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        Slot &s = kept[size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
        if (!s.used || s.bits != bits) {
            s.used = true;
            s.bits = bits;
            // numberText's text ("" for 0, which reads as 0); a plain number ('N') has no
            // pattern, which FormatFloat shows as FloatToText does.
            s.cell.value = 0;
            if (v == 0)
                s.cell.text = QString();
            else
                s.cell.text = summed ? FormatFloat(pattern, v, &s.cell.value) : FormatFloat(pattern, v);
        }
        return s.cell;
    }

private:
    static constexpr int kSlotBits = 7;
    struct Slot {
        quint64 bits = 0;
        bool used = false;
        Cell cell;
    };
    QString pattern;
    bool summed;
    std::array<Slot, size_t(1) << kSlotBits> kept;
};

} // namespace

int BillListView(const QString &billShowStyle)
{
    const QString s = billShowStyle.trimmed();
    return s == QLatin1String("0") ? 0 : s == QLatin1String("1") ? 1 : -1;
}

BillListStatement BuildBillListStatement(const BillListLoader &l, int ftype, const BillListSearch &s,
                                         const QStringList &shownFields)
{
    QSet<QString> wanted;
    for (const QString &f : shownFields)
        wanted.insert(f.trimmed().toUpper());
    if (l.profit && wanted.contains(QStringLiteral("FLIRUN")))
        for (const char *f : {"FAMOUNT", "FGRCB", "FQTY"})
            wanted.insert(QLatin1String(f));
    QStringList items;
    for (const char *item : l.select) {
        const QString name = itemName(item).toUpper();
        if (shownFields.isEmpty() || name == QLatin1String("FINTERID") || wanted.contains(name))
            items.push_back(QLatin1String(item));
    }
    BillListStatement st;
    st.sql = QStringLiteral("select ") % items.join(QStringLiteral(", ")) % QStringLiteral(" from ") %
             QLatin1String(l.table) % QStringLiteral(" where ");
    if (ftype != 0) {
        st.sql += QStringLiteral("ftype=? and ");
        st.args.push_back(ftype);
    }
    st.sql += DateRangeCondition(QStringLiteral("FDate"));
    st.args += DateRangeArgs(s.from, s.to);
    if (l.makerCondition && !s.onlyMaker.isEmpty()) {
        st.sql += QStringLiteral(" and fzhidan=?");
        st.args.push_back(s.onlyMaker);
    }
    const QStringList words = l.keywords.empty() ? QStringList() : SplitBySpace(s.text.trimmed());
    for (const QString &word : words) {
        if (word.isEmpty())
            continue; // an empty search text: no condition
        QStringList tests;
        for (const char *c : l.keywords) {
            tests.push_back(QLatin1String(c) + QStringLiteral(" like ?"));
            st.args.push_back(QLatin1Char('%') + word + QLatin1Char('%'));
        }
        st.sql += QStringLiteral(" and (") % tests.join(QStringLiteral(" or ")) % QLatin1Char(')');
    }
    for (std::size_t i = 0; i < l.filters.size(); ++i) {
        const QString text = i < std::size_t(s.filters.size()) ? s.filters.at(int(i)).trimmed() : QString();
        if (text.isEmpty())
            continue;
        st.sql += QStringLiteral(" and ") % QLatin1String(l.filters[i]) % QStringLiteral(" like ?");
        st.args.push_back(QLatin1Char('%') + text + QLatin1Char('%'));
    }
    if (*l.groupBy)
        st.sql += QStringLiteral(" group by ") + QLatin1String(l.groupBy);
    st.sql += QStringLiteral(" order by ") + QLatin1String(l.orderBy);
    return st;
}

namespace {

// The total row: the sums added up during the fill (added), else the column's own sum.
void writeTotals(TStringGridPlus &grid, const BillListLoader &l, const std::vector<double> &sums,
                 const std::vector<char> &added)
{
    grid.SetFooterFormat(TStringGridPlus::FooterFormatFor(SysParas.qtyround, SysParas.priceround));
    for (const char *f : l.sums)
        if (const int col = grid.ColumnOfField(QLatin1String(f)); col > 0) {
            if (added[size_t(col)])
                grid.ShowFooterSum(col, sums[size_t(col)]);
            else
                grid.CalcFooterSum(col);
        }
    grid.SetCellByField(QLatin1String(l.totalField), grid.FooterRow(), QStringLiteral("所有合计"));
}

void writeSubtotals(TStringGridPlus &grid, const BillListLoader &l, int idCol)
{
    struct Sub {
        int col;
        char mark;
        double sum = 0;
    };
    std::vector<Sub> subs;
    for (const Marked &m : marked(l.subtotals))
        if (const int col = grid.ColumnOfField(m.field); col > 0)
            subs.push_back({col, m.mark});
    const TGridColor colour = TGridColor::Rgb(0xFF, 0x80, 0xFF);
    const int first = grid.FirstDataRow(), last = grid.LastDataRow();
    for (int row = first; row <= last; ++row) {
        const bool lineRow = !grid.Cells(idCol, row).isEmpty();
        if (lineRow) {
            for (Sub &s : subs)
                if (const QString t = grid.Cells(s.col, row).trimmed(); !t.isEmpty())
                    s.sum += CellNumber(t);
            continue;
        }
        if (row == first || grid.Cells(idCol, row - 1).isEmpty())
            continue;
        grid.SetRowColor(row, colour);
        grid.SetCellByField(QLatin1String(l.totalField), row, QStringLiteral("本单小计"));
        for (Sub &s : subs) {
            grid.SetCells(s.col, row, numberText(s.mark, patternOf(s.mark), s.sum));
            s.sum = 0;
        }
    }
    std::vector<int> emptied;
    for (const char *f : l.emptied)
        if (const int col = grid.ColumnOfField(QLatin1String(f)); col > 0 && col != idCol)
            emptied.push_back(col);
    for (int row = first + 1; row <= last; ++row) {
        const QString id = grid.Cells(idCol, row);
        if (!id.isEmpty() && id == grid.Cells(idCol, row - 1))
            for (int col : emptied)
                grid.SetCells(col, row, QString());
    }
}

} // namespace

void FillBillList(TStringGridPlus &grid, const BillListLoader &l, const QString &layout, int ftype,
                  const BillListSearch &s)
{
    grid.BeginUpdate();
    struct Resume {
        TStringGridPlus &g;
        ~Resume() { g.EndUpdate(); }
    } resume{grid};
    grid.SetFooterVisible(false);
    LoadGridLayout(grid, layout, 3);
    grid.SetFooterVisible(true);
    grid.SetFooterColor(TGridColor::Rgb(0xF4, 0xC6, 0xD8));
    const int idCol = grid.ColumnOfField(QStringLiteral("FInterID"));
    if (idCol <= 0)
        return;
    // The columns the loader writes as numbers (its marks), the summed ones and the price and
    // profit hold numbers, whatever the layout says: they are numbers in an export too.
    for (const Marked &m : marked(l.shown))
        if (m.mark != 'T')
            grid.SetColType(grid.ColumnOfField(m.field), TColType::Number);
    for (const char *f : l.sums)
        grid.SetColType(grid.ColumnOfField(QLatin1String(f)), TColType::Number);
    for (const char *f : {"fprice", "flirun"})
        grid.SetColType(grid.ColumnOfField(QLatin1String(f)), TColType::Number);

    QStringList shown;
    for (int c = 1; c < grid.ColCount(); ++c)
        if (const TCols *rec = grid.Cols(c))
            shown.push_back(rec->ffieldname);
    const BillListStatement st = BuildBillListStatement(l, ftype, s, shown);
    RowReader q(st.sql, st.args);

    const int cols = grid.ColCount();
    // The footer's sums are added up as the rows are written, from the same texts and in
    // the same order as the column's own sum reads them (TStringGridPlus::ColumnSum).
    std::vector<char> summed(size_t(cols), 0);
    for (const char *f : l.sums)
        if (const int col = grid.ColumnOfField(QLatin1String(f)); col > 0)
            summed[size_t(col)] = 1;
    std::vector<std::unique_ptr<NumberTexts>> numberColumns;
    const auto numbersOf = [&](char mark, int col) {
        numberColumns.push_back(std::make_unique<NumberTexts>(mark, summed[size_t(col)] != 0));
        return numberColumns.back().get();
    };

    // Where each shown field of the result goes and how, in the order of the columns: a row
    // is put together from left to right.
    enum class Put { Id, Text, SummedText, Number, Profit };
    struct Out {
        int col;
        Put put;
        int field;            // in the result
        NumberTexts *numbers; // a number's cell texts by value
    };
    const int idField = q.FieldIndex(QStringLiteral("FInterID"));
    const int profitCol = l.profit ? grid.ColumnOfField(QStringLiteral("flirun")) : 0;
    const int amountField = q.FieldIndex(QStringLiteral("famount")), costField = q.FieldIndex(QStringLiteral("FGRCB")),
              qtyField = q.FieldIndex(QStringLiteral("fqty"));
    // The profit of a line is its amount (after the discount) less its cost; it takes its
    // column over from a field shown there.
    const bool profit = profitCol > 0 && amountField >= 0 && costField >= 0 && qtyField >= 0;
    std::vector<Out> outs = {{idCol, Put::Id, idField, nullptr}};
    if (profit)
        outs.push_back({profitCol, Put::Profit, -1, numbersOf('A', profitCol)});
    for (const Marked &m : marked(l.shown)) {
        const int f = q.FieldIndex(m.field);
        const int col = grid.ColumnOfField(m.field);
        if (f < 0 || f == idField || col <= 0 || (profit && col == profitCol)) // the id is written once
            continue;
        if (m.mark != 'T')
            outs.push_back({col, Put::Number, f, numbersOf(m.mark, col)});
        else
            outs.push_back({col, summed[size_t(col)] ? Put::SummedText : Put::Text, f, nullptr});
    }
    std::sort(outs.begin(), outs.end(), [](const Out &a, const Out &b) { return a.col < b.col; });
    std::vector<double> sums(size_t(cols), 0);
    std::vector<char> added(size_t(cols), 0); // the summed columns written here
    for (const Out &o : outs)
        if (o.put != Put::Id)
            added[size_t(o.col)] = summed[size_t(o.col)];
    const bool subtotals = s.subtotals && !l.perBill;

    struct LastText {
        QString text;
        double value = 0;
        bool read = false;
    };
    std::vector<LastText> lastTexts(static_cast<size_t>(cols));
    int row = 0;
    QString lastId;
    TGridRowTexts texts;
    const auto put = [&](int col, const NumberTexts::Cell &cell) {
        texts.Set(col, cell.text);
        if (added[size_t(col)])
            sums[size_t(col)] += cell.value;
    };
    while (q.Next()) {
        if (!subtotals) {
            if (row > 0)
                grid.AddRow();
            ++row;
        } else {
            const QStringView id = q.TextView(idField);
            if (row == 0) {
                grid.AddRow();
                row = 1;
            } else if (id == lastId) {
                grid.AddRow();
                ++row;
            } else {
                grid.AddRow();
                grid.AddRow();
                row += 2;
            }
            if (id != lastId)
                lastId = id.toString();
        }
        texts.Reset(cols);
        char number[16];
        texts.Set(0, QLatin1StringView(number, std::to_chars(number, number + sizeof number, row).ptr));
        for (const Out &o : outs) {
            switch (o.put) {
            case Put::Id:
            case Put::Text: q.PutText(o.field, texts, o.col); break;
            case Put::Number: put(o.col, o.numbers->Of(q.Number(o.field))); break;
            case Put::Profit:
                put(o.col, o.numbers->Of(q.Number(amountField) - q.Number(costField) * q.Number(qtyField)));
                break;
            case Put::SummedText: {
                // Its text read as a number once while it repeats.
                const QStringView text = q.TextView(o.field);
                texts.Set(o.col, text);
                LastText &last = lastTexts[size_t(o.col)];
                if (!last.read || last.text != text)
                    last = {text.toString(), TryCellNumber(text).value_or(0), true};
                sums[size_t(o.col)] += last.value;
                break;
            }
            }
        }
        grid.SetRowTexts(row, texts);
    }
    writeTotals(grid, l, sums, added);
    if (subtotals)
        writeSubtotals(grid, l, idCol);
}

} // namespace norix
