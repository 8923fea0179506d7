#include "masterdata/core/MasterList.h"
#include "core/Nocase.h"
#include "core/ChangeStamp.h"
#include "core/RowReader.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <unordered_map>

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

// The rows of one list as its search reads them, kept while the table is unchanged: each
// row's key (rowid) and its search columns folded (NocaseFold, as "like" compares) in one
// block, separated by kColumnGap (a NULL column as an empty one: a word is never empty).
// The shown texts of a row are read when a search first shows it, and kept in another
// block.
struct SearchRows {
    QString sql; // the statement they were read with (the search columns, filter, order)
    SqlArgs args;
    ChangeStamp stamp;       // the database's when read (a table without change count)
    qint64 tableCount = -1;  // the table's change count when read (TableChangeCount)
    QString table;
    QString shownColumns;    // the layout's columns, as the list's statement selects them
    int fields = 0;          // the shown fields
    QStringList fieldNames;  // of the shown fields
    std::vector<qint64> keys;             // per row its rowid, in the search order
    std::u16string searched;              // per row its search columns, kColumnGap between
    std::vector<qsizetype> searchedStart; // rows + 1 starts in searched
    std::unordered_map<qint64, qsizetype> rowOfKey;
    // The shown texts of the rows read so far: row r's fields + 1 cell starts from
    // shownStart[shownAt[r]] (-1: not read yet).
    std::vector<qsizetype> shownAt;
    std::u16string shown;
    std::vector<qsizetype> shownStart;

    qsizetype Rows() const { return qsizetype(keys.size()); }
    QStringView Shown(qsizetype row, int field) const
    {
        const qsizetype at = shownAt[size_t(row)] + field;
        return QStringView(shown).mid(shownStart[size_t(at)], shownStart[size_t(at) + 1] - shownStart[size_t(at)]);
    }
    QStringView Searched(qsizetype row) const
    {
        return QStringView(searched).mid(searchedStart[size_t(row)], searchedStart[size_t(row) + 1] - searchedStart[size_t(row)]);
    }
};

constexpr char16_t kColumnGap = u'\x01';

SearchRows &keptRows()
{
    static SearchRows rows;
    return rows;
}

// True when the kept rows were read in the database's present state of the table: its change
// count (and the database's generation: reopened, restored) or, for a table without one, the
// database's change stamp.
bool unchangedSince(const SearchRows &kept, const ChangeStamp &stamp, qint64 tableCount)
{
    return kept.tableCount == tableCount &&
           (tableCount >= 0 ? kept.stamp.generation == stamp.generation : kept.stamp == stamp);
}

// The kept rows of the setup, read again when the table (or, for a table without a change
// count, the database) or the list's statement changed.
SearchRows &listRows(const TMasterListSetup &setup)
{
    const QString shownColumns = MasterListColumns(setup);
    QString sql = QStringLiteral("select rowid");
    for (const QString &c : setup.searchColumns) {
        if (!IsPlainIdentifier(c))
            throw DbError(QStringLiteral("not a column name: ") + c);
        sql += QLatin1Char(',') + c;
    }
    sql += QStringLiteral(" from ") + setup.table + QStringLiteral(" where ") + setup.filter + QStringLiteral(" order by ") +
           searchOrder(setup);
    // The count is read before the rows: a write between the two is read again next time.
    const ChangeStamp stamp = DataChangeStamp();
    const qint64 tableCount = TableChangeCount(setup.table);
    SearchRows &kept = keptRows();
    if (kept.sql == sql && kept.shownColumns == shownColumns && kept.args == setup.filterArgs &&
        unchangedSince(kept, stamp, tableCount))
        return kept;
    // A second read finds about as many rows as the first: its blocks are reserved to that.
    const size_t rowCount = kept.keys.size(), searchedChars = kept.searched.size();
    kept = SearchRows();
    SearchRows rows;
    rows.sql = sql;
    rows.args = setup.filterArgs;
    rows.stamp = stamp;
    rows.tableCount = tableCount;
    rows.table = setup.table;
    rows.shownColumns = shownColumns;
    {
        // The names of the shown fields as the list's statement gives them.
        const RowReader names(QStringLiteral("select ") + shownColumns + QStringLiteral(" from ") + setup.table +
                              QStringLiteral(" where 0"));
        rows.fields = names.FieldCount();
        rows.fieldNames = names.FieldNames();
    }
    rows.keys.reserve(rowCount);
    rows.searched.reserve(searchedChars);
    rows.searchedStart.reserve(rowCount + 1);
    rows.searchedStart.push_back(0);
    RowReader q(sql, setup.filterArgs);
    while (q.Next()) {
        rows.keys.push_back(q.Integer(0));
        for (int i = 1; i < q.FieldCount(); ++i) {
            if (i > 1)
                rows.searched.push_back(kColumnGap);
            q.AppendLikeText(i, rows.searched);
        }
        rows.searchedStart.push_back(qsizetype(rows.searched.size()));
    }
    rows.shownAt.assign(rows.keys.size(), -1);
    rows.rowOfKey.reserve(rows.keys.size());
    for (size_t r = 0; r < rows.keys.size(); ++r)
        rows.rowOfKey.emplace(rows.keys[r], qsizetype(r));
    kept = std::move(rows);
    return kept;
}

// Reads the shown texts of the listed rows that have none yet, by their keys, and keeps them
// in the order of the list (a search then reads them along the block). False when a row is
// gone or the table changed since the rows were read (the kept rows no longer answer the
// search).
bool readShown(SearchRows &rows, const std::vector<qsizetype> &listed)
{
    std::vector<qsizetype> wanted; // in the list's order
    for (const qsizetype r : listed)
        if (rows.shownAt[size_t(r)] < 0)
            wanted.push_back(r);
    if (wanted.empty())
        return true;
    constexpr size_t kChunk = 500;
    std::u16string texts;              // a chunk's rows as the statement gives them
    std::vector<qsizetype> starts;
    std::vector<std::pair<qsizetype, size_t>> got; // row, its first start in starts
    for (size_t from = 0; from < wanted.size(); from += kChunk) {
        const size_t n = std::min(kChunk, wanted.size() - from);
        QString sql = QStringLiteral("select rowid,") + rows.shownColumns + QStringLiteral(" from ") + rows.table +
                      QStringLiteral(" where rowid in (?");
        SqlArgs args{rows.keys[size_t(wanted[from])]};
        for (size_t k = 1; k < n; ++k) {
            sql += QStringLiteral(",?");
            args << rows.keys[size_t(wanted[from + k])];
        }
        sql += QLatin1Char(')');
        texts.clear();
        starts.clear();
        got.clear();
        RowReader q(sql, args);
        while (q.Next()) {
            const auto it = rows.rowOfKey.find(q.Integer(0));
            if (it == rows.rowOfKey.end())
                continue;
            got.emplace_back(it->second, starts.size());
            starts.push_back(qsizetype(texts.size()));
            for (int i = 1; i <= rows.fields; ++i) {
                q.AppendText(i, texts);
                starts.push_back(qsizetype(texts.size()));
            }
        }
        // Into the kept block in the list's order, each row whole.
        std::sort(got.begin(), got.end());
        for (const auto &[row, first] : got) {
            if (rows.shownAt[size_t(row)] >= 0)
                continue;
            const qsizetype at = qsizetype(rows.shownStart.size());
            const qsizetype shift = qsizetype(rows.shown.size()) - starts[first];
            rows.shown.append(texts, size_t(starts[first]), size_t(starts[first + size_t(rows.fields)] - starts[first]));
            for (int i = 0; i <= rows.fields; ++i)
                rows.shownStart.push_back(starts[first + size_t(i)] + shift);
            rows.shownAt[size_t(row)] = at;
        }
    }
    for (const qsizetype r : listed)
        if (rows.shownAt[size_t(r)] < 0)
            return false;
    // Texts read after a write of the table would not match the search columns read before it.
    return unchangedSince(rows, DataChangeStamp(), TableChangeCount(rows.table));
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
    SearchRows &rows = listRows(setup);
    QStringList folded;
    for (const QString &w : words)
        folded << NocaseFolded(w);
    // A row is found when each word is in one of its search columns (a NULL holds none).
    std::vector<qsizetype> listed;
    for (qsizetype r = 0; r < rows.Rows(); ++r) {
        const QStringView columns = rows.Searched(r);
        if (std::all_of(folded.cbegin(), folded.cend(), [&](const QString &w) { return columns.contains(w); }))
            listed.push_back(r);
    }
    if (!readShown(rows, listed)) {
        keptRows() = SearchRows();
        FillMasterGrid(grid, setup, MasterSearchQuery(setup, text));
        return true;
    }
    struct Bracket {
        TStringGridPlus &g;
        explicit Bracket(TStringGridPlus &grid) : g(grid) { g.BeginUpdate(); }
        ~Bracket() { g.EndUpdate(); }
    } bracket(grid);
    size_t next = 0;
    FillGridFromRowTexts(
        grid, rows.fields,
        [&](TGridRowTexts &row) {
            if (next >= listed.size())
                return false;
            const qsizetype r = listed[next++];
            for (int j = 0; j < rows.fields; ++j)
                row.Set(j + 1, rows.Shown(r, j));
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
