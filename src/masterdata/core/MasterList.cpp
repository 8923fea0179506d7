#include "masterdata/core/MasterList.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionQuery.h"
#include <QSqlRecord>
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
    const QStringList fields = GridSettingValues(setup.layout, QStringLiteral("picxGridsetting"), QStringLiteral("ffieldname"));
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
    q.sql = listHead(setup) + QStringLiteral(" and ") + setup.classField + QStringLiteral("=? order by ") + setup.classOrder;
    q.args = setup.filterArgs;
    q.args << classId;
    return q;
}

TSqlText MasterEmptyQuery(const TMasterListSetup &setup)
{
    return {QStringLiteral("select ") + MasterListColumns(setup) + QStringLiteral(" from ") + setup.table +
                QStringLiteral(" where 0"),
            {}};
}

TSqlText MasterSearchQuery(const TMasterListSetup &setup, const QString &text)
{
    const TSqlText cond = WordSearchCondition(text, setup.searchColumns);
    if (cond.IsEmpty())
        return {};
    TSqlText q;
    q.sql = listHead(setup) + QStringLiteral(" and") + cond.sql + QStringLiteral(" order by ") + setup.searchOrder;
    q.args = setup.filterArgs + cond.args;
    return q;
}

void FillMasterGrid(TStringGridPlus &grid, const TMasterListSetup &setup, const TSqlText &query)
{
    QSqlQuery q = Data().Exec(query.sql, query.args);
    const QSqlRecord rec = q.record();
    // One repaint for the rows and the field names together.
    struct Bracket {
        TStringGridPlus &g;
        explicit Bracket(TStringGridPlus &grid) : g(grid) { g.BeginUpdate(); }
        ~Bracket() { g.EndUpdate(); }
    } bracket(grid);
    FillGridFromQuery(grid, q, setup.layout);
    for (int i = 0; i < rec.count() && i + 1 < grid.ColCount(); ++i) {
        auto col = std::make_unique<TCols>();
        col->FCOLID = i + 1;
        col->ffieldname = rec.fieldName(i);
        grid.SetCols(i + 1, std::move(col));
    }
}

} // namespace norix
