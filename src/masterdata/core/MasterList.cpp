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

// The rows of one list as its search reads them, kept while the database is unchanged.
struct SearchRows {
    QString sql; // the statement they were read with (the layout's columns, filter, order)
    SqlArgs args;
    ChangeStamp stamp;
    int fields = 0;                       // the shown fields, before the search columns
    QStringList fieldNames;               // of the shown fields
    QList<QStringList> texts;             // per row: the shown texts
    QList<QList<QString>> searched;       // per row: the search columns folded, null for NULL
};

SearchRows &keptRows()
{
    static SearchRows rows;
    return rows;
}

// The kept rows of the setup, read again when the database or the list's statement changed.
const SearchRows &listRows(const TMasterListSetup &setup, const ChangeStamp &stamp)
{
    QString sql = QStringLiteral("select ") + MasterListColumns(setup);
    for (const QString &c : setup.searchColumns) {
        if (!IsPlainIdentifier(c))
            throw DbError(QStringLiteral("not a column name: ") + c);
        sql += QLatin1Char(',') + c;
    }
    sql += QStringLiteral(" from ") + setup.table + QStringLiteral(" where ") + setup.filter + QStringLiteral(" order by ") +
           searchOrder(setup);
    SearchRows &kept = keptRows();
    if (kept.sql == sql && kept.args == setup.filterArgs && kept.stamp == stamp)
        return kept;
    kept = SearchRows();
    RowReader q(sql, setup.filterArgs);
    SearchRows rows;
    rows.sql = sql;
    rows.args = setup.filterArgs;
    rows.stamp = stamp;
    rows.fields = q.FieldCount() - int(setup.searchColumns.size());
    for (int i = 0; i < rows.fields; ++i)
        rows.fieldNames << q.FieldName(i);
    while (q.Next()) {
        QStringList texts;
        texts.reserve(rows.fields);
        for (int i = 0; i < rows.fields; ++i)
            texts << q.Text(i);
        QList<QString> searched;
        searched.reserve(q.FieldCount() - rows.fields);
        for (int i = rows.fields; i < q.FieldCount(); ++i)
            searched << (q.IsNull(i) ? QString() : NocaseFolded(q.Text(i)));
        rows.texts << texts;
        rows.searched << searched;
    }
    kept = std::move(rows);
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
        return w.contains(QLatin1Char('%')) || w.contains(QLatin1Char('_'));
    });
    if (!plain || setup.layout.isEmpty() || Data().TransactionDepth() > 0) {
        FillMasterGrid(grid, setup, MasterSearchQuery(setup, text));
        return true;
    }
    const SearchRows &rows = listRows(setup, DataChangeStamp());
    QStringList folded;
    for (const QString &w : words)
        folded << NocaseFolded(w);
    // A row is found when each word is in one of its search columns (a NULL holds none).
    const auto found = [&](int r) {
        const QList<QString> &columns = rows.searched.at(r);
        for (const QString &w : std::as_const(folded)) {
            bool in = false;
            for (const QString &c : columns)
                if (!c.isNull() && c.contains(w)) {
                    in = true;
                    break;
                }
            if (!in)
                return false;
        }
        return true;
    };
    struct Bracket {
        TStringGridPlus &g;
        explicit Bracket(TStringGridPlus &grid) : g(grid) { g.BeginUpdate(); }
        ~Bracket() { g.EndUpdate(); }
    } bracket(grid);
    int r = 0;
    FillGridFromRows(
        grid, rows.fields,
        [&](QStringList &texts) {
            while (r < int(rows.texts.size()) && !found(r))
                ++r;
            if (r >= int(rows.texts.size()))
                return false;
            const QStringList &row = rows.texts.at(r++);
            for (int j = 0; j < rows.fields; ++j)
                texts[j + 1] = row.at(j);
            return true;
        },
        setup.layout);
    for (int i = 0; i < rows.fields && i + 1 < grid.ColCount(); ++i) {
        auto col = std::make_unique<TCols>();
        col->FCOLID = i + 1;
        col->ffieldname = rows.fieldNames.at(i);
        grid.SetCols(i + 1, std::move(col));
    }
    return true;
}

} // namespace norix
