#include "masterdata/core/MasterList.h"
#include "core/Nocase.h"
#include "core/ChangeStamp.h"
#include "core/RowReader.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include <QSqlRecord>
#include <algorithm>
#include <memory>

namespace norix {

TSqlText WordSearchCondition(const QString &text, const QStringList &columns)
{
    TSqlText out;
    if (columns.isEmpty())
        return out;
    for (const QString &word : SplitBySpace(text)) {
        if (word.isEmpty())
            continue;
        QStringList parts;
        for (const QString &c : columns) {
            parts << c + QStringLiteral(" like ?");
            out.args << QVariant(QLatin1Char('%') + word + QLatin1Char('%'));
        }
        out.sql += (out.sql.isEmpty() ? QStringLiteral(" (") : QStringLiteral(" and (")) + parts.join(QStringLiteral(" or ")) +
                   QLatin1Char(')');
    }
    return out;
}

QString MasterListColumns(const TMasterListSetup &setup)
{
    QStringList fields;
    if (setup.layout.isEmpty())
        for (const TListColumn &c : setup.columns)
            fields << c.field;
    else
        fields = GridSettingValues(setup.layout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname"));
    QStringList names;
    for (const QString &f : fields) {
        const QString name = f.trimmed();
        if (!IsPlainIdentifier(name))
            throw DbError(QStringLiteral("the layout %1 names the field '%2', which is not a column name").arg(setup.layout, f));
        names << name;
    }
    if (names.isEmpty())
        throw DbError(QStringLiteral("the layout %1 has no columns").arg(setup.layout));
    return names.join(QLatin1Char(','));
}

namespace {
QString listHead(const TMasterListSetup &setup)
{
    return QStringLiteral("select ") + MasterListColumns(setup) + QStringLiteral(" from ") + setup.table +
           QStringLiteral(" where ") + setup.filter;
}
} // namespace

TSqlText MasterClassQuery(const TMasterListSetup &setup, int classId)
{
    TSqlText q;
    q.args = setup.filterArgs;
    if (setup.classField.isEmpty()) {
        q.sql = listHead(setup) + QStringLiteral(" order by ") + setup.classOrder;
        return q;
    }
    q.sql = listHead(setup) + QStringLiteral(" and ") + setup.classField + QStringLiteral("=? order by ") + setup.classOrder;
    q.args << classId;
    return q;
}

TSqlText MasterEmptyQuery(const TMasterListSetup &setup)
{
    return {QStringLiteral("select ") + MasterListColumns(setup) + QStringLiteral(" from ") + setup.table +
                QStringLiteral(" where 0"),
            {}};
}

namespace {
// The order of search results: the setup's, then the key, so rows equal in the setup's
// order come in one order whichever way the database reads them.
QString searchOrder(const TMasterListSetup &setup)
{
    if (setup.keyField.isEmpty())
        return setup.searchOrder;
    for (const QString &part : setup.searchOrder.split(QLatin1Char(',')))
        if (part.trimmed().section(QLatin1Char(' '), 0, 0).compare(setup.keyField, Qt::CaseInsensitive) == 0)
            return setup.searchOrder;
    return setup.searchOrder + QLatin1Char(',') + setup.keyField;
}
} // namespace

TSqlText MasterSearchQuery(const TMasterListSetup &setup, const QString &text)
{
    const TSqlText cond = WordSearchCondition(text, setup.searchColumns);
    if (cond.IsEmpty())
        return {};
    TSqlText q;
    q.sql = listHead(setup) + QStringLiteral(" and") + cond.sql + QStringLiteral(" order by ") + searchOrder(setup);
    q.args = setup.filterArgs + cond.args;
    return q;
}

void FillMasterGrid(TStringGridPlus &grid, const TMasterListSetup &setup, const TSqlText &query)
{
    RowReader q(query.sql, query.args);
    // One repaint for the rows and the field names together.
    struct Bracket {
        TStringGridPlus &g;
        explicit Bracket(TStringGridPlus &grid) : g(grid) { g.BeginUpdate(); }
        ~Bracket() { g.EndUpdate(); }
    } bracket(grid);
    if (setup.layout.isEmpty()) {
        QStringList captions{QString()};
        QList<int> widths{TStringGridPlus::kDefaultColWidth / 2};
        for (const TListColumn &c : setup.columns) {
            captions << c.caption;
            widths << c.width;
        }
        QList<QStringList> records;
        while (q.Next()) {
            QStringList r;
            for (int i = 0; i < q.FieldCount(); ++i)
                r << q.Text(i);
            records << r;
        }
        grid.Clear();
        grid.SetHeaderRow(captions, widths);
        grid.SetRowCount(grid.FixedRows() + std::max<int>(1, int(records.size())));
        grid.ClearRows(grid.FirstDataRow(), 1);
        for (int c = 0; c < grid.ColCount(); ++c)
            grid.SetCellAlignment(c, 0, TGridAlign::Center);
        for (int r = 0; r < records.size(); ++r) {
            const int row = grid.FirstDataRow() + r;
            grid.SetCells(0, row, QString::number(r + 1));
            for (int i = 0; i < records[r].size() && i + 1 < grid.ColCount(); ++i)
                grid.SetCells(i + 1, row, records[r][i]);
        }
    } else {
        FillGridFromQuery(grid, q, setup.layout);
    }
    for (int i = 0; i < q.FieldCount() && i + 1 < grid.ColCount(); ++i) {
        auto col = std::make_unique<TCols>();
        col->FCOLID = i + 1;
        col->ffieldname = q.FieldName(i);
        grid.SetCols(i + 1, std::move(col));
    }
}

namespace {

// The rows of one list as its search reads them, kept while the table is unchanged: the
// shown texts one after another in one block, and each row's search columns folded
// (NocaseFold, as "like" compares) in another, separated by kColumnGap (a NULL column as an empty one: a word
// is never empty).
struct SearchRows {
    QString sql; // the statement they were read with (the layout's columns, filter, order)
    SqlArgs args;
    ChangeStamp stamp;       // the database's when read (a table without change count)
    qint64 tableCount = -1;  // the table's change count when read (TableChangeCount)
    int fields = 0;          // the shown fields, before the search columns
    QStringList fieldNames;  // of the shown fields
    qsizetype rows = 0;
    std::u16string shown;              // every shown text of every row, in order
    std::vector<qsizetype> shownStart; // rows * fields + 1 starts in shown
    std::u16string searched;           // per row its search columns, kColumnGap between
    std::vector<qsizetype> searchedStart; // rows + 1 starts in searched

    QStringView Shown(qsizetype row, int field) const
    {
        const qsizetype at = row * fields + field;
        return QStringView(shown).mid(shownStart[at], shownStart[at + 1] - shownStart[at]);
    }
    QStringView Searched(qsizetype row) const
    {
        return QStringView(searched).mid(searchedStart[row], searchedStart[row + 1] - searchedStart[row]);
    }
};

constexpr char16_t kColumnGap = u'\x01';

SearchRows &keptRows()
{
    static SearchRows rows;
    return rows;
}

// Reads the rows of the statement `select <shown>[,<search columns>] from ... order by ...`
// into rows. A search column that is also shown is folded from its shown text instead of
// being read twice (place: its shown field, or -1), unless ownColumns; false when such a
// column holds a real or a blob (its shown text may not be what "like" reads): then the
// caller reads again with ownColumns.
bool readRows(SearchRows &rows, const QString &shownColumns, const TMasterListSetup &setup, const QString &tail,
              const std::vector<int> &place, bool ownColumns)
{
    QString sql = QStringLiteral("select ") + shownColumns;
    for (size_t k = 0; k < place.size(); ++k)
        if (ownColumns || place[k] < 0)
            sql += QLatin1Char(',') + setup.searchColumns.at(qsizetype(k));
    RowReader q(sql + tail, setup.filterArgs);
    rows.fields = int(shownColumns.count(QLatin1Char(',')) + 1);
    std::vector<char> searchedShown(size_t(rows.fields), 0);
    if (!ownColumns)
        for (const int j : place)
            if (j >= 0)
                searchedShown[size_t(j)] = 1;
    for (int i = 0; i < rows.fields; ++i)
        rows.fieldNames << q.FieldName(i);
    rows.shownStart.push_back(0);
    rows.searchedStart.push_back(0);
    while (q.Next()) {
        const size_t rowStart = rows.shownStart.size() - 1;
        for (int i = 0; i < rows.fields; ++i) {
            if (!q.AppendText(i, rows.shown) && searchedShown[size_t(i)])
                return false;
            rows.shownStart.push_back(qsizetype(rows.shown.size()));
        }
        int own = rows.fields;
        for (size_t k = 0; k < place.size(); ++k) {
            if (k > 0)
                rows.searched.push_back(kColumnGap);
            if (ownColumns || place[k] < 0) {
                q.AppendLikeText(own++, rows.searched);
                continue;
            }
            const size_t cell = rowStart + size_t(place[k]);
            for (qsizetype c = rows.shownStart[cell]; c < rows.shownStart[cell + 1]; ++c)
                rows.searched.push_back(NocaseFold(rows.shown[size_t(c)]));
        }
        rows.searchedStart.push_back(qsizetype(rows.searched.size()));
        ++rows.rows;
    }
    return true;
}

// The kept rows of the setup, read again when the table (or, for a table without a change
// count, the database) or the list's statement changed.
const SearchRows &listRows(const TMasterListSetup &setup)
{
    const QString shownColumns = MasterListColumns(setup);
    const QStringList shownNames = shownColumns.split(QLatin1Char(','));
    QString sql = QStringLiteral("select ") + shownColumns;
    std::vector<int> place;
    for (const QString &c : setup.searchColumns) {
        if (!IsPlainIdentifier(c))
            throw DbError(QStringLiteral("not a column name: ") + c);
        sql += QLatin1Char(',') + c;
        const auto same = std::find_if(shownNames.cbegin(), shownNames.cend(),
                                       [&](const QString &f) { return f.compare(c, Qt::CaseInsensitive) == 0; });
        place.push_back(same == shownNames.cend() ? -1 : int(same - shownNames.cbegin()));
    }
    const QString tail = QStringLiteral(" from ") + setup.table + QStringLiteral(" where ") + setup.filter +
                         QStringLiteral(" order by ") + searchOrder(setup);
    sql += tail;
    // The count is read before the rows: a write between the two is read again next time.
    const ChangeStamp stamp = DataChangeStamp();
    const qint64 tableCount = TableChangeCount(setup.table);
    SearchRows &kept = keptRows();
    if (kept.sql == sql && kept.args == setup.filterArgs && kept.tableCount == tableCount &&
        (tableCount >= 0 ? kept.stamp.generation == stamp.generation : kept.stamp == stamp))
        return kept;
    // A second read finds about as many rows as the first: its blocks are reserved to that.
    const size_t shownChars = kept.shown.size(), searchedChars = kept.searched.size();
    const size_t cells = kept.shownStart.size(), rowCount = kept.searchedStart.size();
    kept = SearchRows();
    for (const bool ownColumns : {false, true}) {
        SearchRows rows;
        rows.sql = sql;
        rows.args = setup.filterArgs;
        rows.stamp = stamp;
        rows.tableCount = tableCount;
        rows.shown.reserve(shownChars);
        rows.searched.reserve(searchedChars);
        rows.shownStart.reserve(cells);
        rows.searchedStart.reserve(rowCount);
        if (readRows(rows, shownColumns, setup, tail, place, ownColumns)) {
            kept = std::move(rows);
            break;
        }
    }
    return kept;
}

} // namespace

bool FillMasterSearch(TStringGridPlus &grid, const TMasterListSetup &setup, const QString &text)
{
    QStringList words;
    for (const QString &w : SplitBySpace(text))
        if (!w.isEmpty())
            words << w;
    if (words.isEmpty() || setup.searchColumns.isEmpty())
        return false;
    const bool plain = std::none_of(words.cbegin(), words.cend(), [](const QString &w) {
        return w.contains(QLatin1Char('%')) || w.contains(QLatin1Char('_')) || w.contains(QChar(kColumnGap));
    });
    if (!plain || setup.layout.isEmpty() || Data().TransactionDepth() > 0) {
        FillMasterGrid(grid, setup, MasterSearchQuery(setup, text));
        return true;
    }
    const SearchRows &rows = listRows(setup);
    QStringList folded;
    for (const QString &w : words)
        folded << NocaseFolded(w);
    // A row is found when each word is in one of its search columns (a NULL holds none).
    const auto found = [&](qsizetype r) {
        const QStringView columns = rows.Searched(r);
        for (const QString &w : std::as_const(folded))
            if (!columns.contains(w))
                return false;
        return true;
    };
    struct Bracket {
        TStringGridPlus &g;
        explicit Bracket(TStringGridPlus &grid) : g(grid) { g.BeginUpdate(); }
        ~Bracket() { g.EndUpdate(); }
    } bracket(grid);
    qsizetype r = 0;
    FillGridFromRowTexts(
        grid, rows.fields,
        [&](TGridRowTexts &row) {
            while (r < rows.rows && !found(r))
                ++r;
            if (r >= rows.rows)
                return false;
            for (int j = 0; j < rows.fields; ++j)
                row.Set(j + 1, rows.Shown(r, j));
            ++r;
            return true;
        },
        ReadGridListLayout(setup.layout));
    for (int i = 0; i < rows.fields && i + 1 < grid.ColCount(); ++i) {
        auto col = std::make_unique<TCols>();
        col->FCOLID = i + 1;
        col->ffieldname = rows.fieldNames.at(i);
        grid.SetCols(i + 1, std::move(col));
    }
    return true;
}

} // namespace norix
