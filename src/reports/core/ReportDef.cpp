/*
 * Holds the lookups and small rules that the report definitions and their window share. The
 * definitions of all report groups are gathered once into a single list, and windows find theirs
 * there by class name. Other functions turn a definition into what a window needs: the entries of
 * its boxes and check lists, its default dates, its sheet name and the bill behind a grid row. The
 * list queries put table and field names from the definition straight into the SQL, while typed
 * text is passed as a bound argument.
 */
#include "reports/core/ReportDef.h"
#include "core/uniFunctionNumbers.h"
#include "core/NorixError.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/SheetName.h"
#include "reports/core/ReportMembers.h"
#include <QSqlQuery>

namespace norix {

TReportBillAt BillInColumn(int column, const QString &formClass, int permission)
{
    // Captures by value, because the returned function outlives this call and its arguments.
    return [=](const TStringGridPlus &g, int row) -> std::optional<TReportBill> {
        if (row < g.FirstDataRow() || row > g.LastDataRow())
            return std::nullopt;
        const QString id = g.Cells(column, row).trimmed();
        if (id.isEmpty())
            return std::nullopt;
        return TReportBill{formClass, id, permission};
    };
}

TReportBillAt BillByKind(int idColumn, int typeColumn, QList<TReportKindBill> kinds)
{
    return [=](const TStringGridPlus &g, int row) -> std::optional<TReportBill> {
        if (row < g.FirstDataRow() || row > g.LastDataRow())
            return std::nullopt;
        const QString id = g.Cells(idColumn, row).trimmed();
        if (id.isEmpty())
            return std::nullopt;
        const QString type = g.Cells(typeColumn, row).trimmed();
        // The first kind whose type equals the trimmed cell text exactly decides form and
        // permission; a type not in the list opens nothing.
        for (const TReportKindBill &k : kinds)
            if (type == QLatin1String(k.type))
                return TReportBill{QString::fromLatin1(k.formClass), id, k.permission};
        return std::nullopt;
    };
}

const TReportBox *TReportDef::Box(const QString &name) const
{
    for (const TReportBox &b : boxes)
        if (b.name == name)
            return &b;
    return nullptr;
}

const TReportBox *TReportDef::Box(const QString &name, int mode) const
{
    // A mode's own version of a box hides the common one of the same name. A mode outside the
    // list, such as -1, falls through to the common boxes.
    if (mode >= 0 && mode < modes.size())
        for (const TReportBox &b : modes.at(mode).boxesAs)
            if (b.name == name)
                return &b;
    return Box(name);
}

const QList<TReportDef> &ReportDefs()
{
    // Built on the first call and never changed afterwards, so pointers from FindReportDef and the
    // reference a TReportForm keeps stay valid while the program runs.
    static const QList<TReportDef> defs = [] {
        QList<TReportDef> all;
        all << SalesReportDefs();
        all << BalanceReportDefs();
        all << SalesAnalysisReportDefs();
        all << StockReportDefs();
        all << FinanceReportDefs();
        all << ProcureReportDefs();
        return all;
    }();
    return defs;
}

const TReportDef *FindReportDef(const QString &className)
{
    for (const TReportDef &d : ReportDefs())
        if (d.className == className)
            return &d;
    return nullptr;
}

QString ReportContainsPattern(const QString &text)
{
    QString t = text;
    // The backslash must be doubled first; done later, it would also double the ones added before
    // % and _. The text 5%_a becomes %5\%\_a%, which finds those characters literally.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

QStringList ReportBoxList(const TReportBox &box, const QString &containsField, const QString &containsText)
{
    // The whole column of a table, as the boxes of most windows list it when they open.
    if (box.listWhere.isEmpty() && containsField.isEmpty() && IsPlainIdentifier(box.listTable) &&
        IsPlainIdentifier(box.listField) &&
        (box.listOrder.isEmpty() || box.listOrder.compare(box.listField, Qt::CaseInsensitive) == 0))
        return DistinctTexts(box.listTable, box.listField);
    // Names cannot be bound as arguments, so table, field, condition and order must come from the
    // definition, never from typed text.
    QString sql = QStringLiteral("select distinct %1 from %2").arg(box.listField, box.listTable);
    QVariantList args;
    QStringList conds;
    if (!box.listWhere.isEmpty())
        conds << box.listWhere;
    if (!containsField.isEmpty()) {
        // The escape character named here has to stay the one ReportContainsPattern inserts.
        conds << QStringLiteral("%1 like ? escape '\\'").arg(containsField);
        args << ReportContainsPattern(containsText);
    }
    if (!conds.isEmpty())
        sql += QStringLiteral(" where ") + conds.join(QStringLiteral(" and "));
    // An explicit order wins over listSorted; with neither, the database decides the sequence.
    if (!box.listOrder.isEmpty())
        sql += QStringLiteral(" order by ") + box.listOrder;
    else if (box.listSorted)
        sql += QStringLiteral(" order by ") + box.listField;
    QStringList out;
    QSqlQuery q = Data().Exec(sql, args);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QList<TReportCheckItem> ReportCheckItems(const TReportCheckList &list)
{
    QList<TReportCheckItem> out;
    QSqlQuery q = Data().Exec(list.itemsSql);
    while (q.next())
        out << TReportCheckItem{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

QList<int> ReportPickedIds(const TReportCheckList &list, const TReportInput &in)
{
    // Nothing checked means everything, matching the "[所有]" of ReportCheckListText. The ids are
    // then queried afresh, so the result is empty only if the list itself has no items.
    const QList<int> picked = in.picks.value(list.name);
    if (!picked.isEmpty())
        return picked;
    QList<int> all;
    for (const TReportCheckItem &item : ReportCheckItems(list))
        all << item.id;
    return all;
}

QString ReportCheckListText(const QStringList &checkedCaptions)
{
    if (checkedCaptions.isEmpty())
        return QStringLiteral("[所有]");
    return QLatin1Char('[') + checkedCaptions.join(QLatin1Char(',')) + QLatin1Char(']');
}

TDateRangeDefault ReportDefaultRange(const QDate &today)
{
    // The range ends on the last day of the current month, not today: with 30 days, 10 February
    // 2024 gives 11 January to 29 February.
    const int days = WholeNumber(SysParas.AutoSearchDay);
    return {today.addDays(-days), QDate(today.year(), today.month(), today.daysInMonth())};
}

QString ReportSheetName(const TReportDef &def, const TReportInput &in)
{
    // Without sheetBoxes the title alone names the sheet, and the dates of the run play no part.
    if (def.sheetBoxes.isEmpty())
        return def.title;
    QStringList texts;
    for (const QString &b : def.sheetBoxes)
        texts << in.boxes.value(b);
    return RangeSheetName(texts, in.from, in.to);
}

} // namespace norix
