#include "masterdata/core/MasterList.h"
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

} // namespace norix
