/*
 * Inserts grid layout rows into picxGridsetting through the open data module, either from a filled
 * LayoutRow or from short text specs that are parsed into one.
 */
#include "GridFixture.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"

namespace norix::test {

int AddLayoutRow(const QString &layout, const LayoutRow &r)
{
    int index = r.index;
    // Counts the layout's rows rather than taking the highest findex: after three rows the next
    // gets 4, even if one was given index 10.
    if (index < 0)
        index = QueryFirstValue(QStringLiteral("select count(*) from picxGridsetting where ftablename=?"), {layout})
                    .toInt() +
                1;
    const int colId = r.colId < 0 ? index : r.colId;
    Data().Exec(QStringLiteral("insert into picxGridsetting (ftablename, ffieldname, fshowname, FStr1, fwidth, findex,"
                               " FCOLID, falign, FIsSave, FReadOnly, FEDITORTYPE, FNULL, fhide, fsethide)"
                               " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {layout, r.field, r.caption, r.defaultCaption.isEmpty() ? r.caption : r.defaultCaption, r.width,
                 index, colId, r.align, r.isSave, r.readOnly, r.editor, r.required, r.hide, r.setHide});
    // The highest id over all layouts, so it is this row's only while ids grow.
    return QueryFirstValue(QStringLiteral("select max(FItemID) from picxGridsetting")).toInt();
}

void AddLayoutRows(const QString &layout, const QStringList &specs)
{
    for (const QString &spec : specs) {
        const QStringList p = spec.split(QLatin1Char('|'));
        LayoutRow r;
        r.field = p.value(0);
        r.caption = p.value(1);
        // An empty part must be skipped, as toInt() would make it 0: "a|A||1" keeps width 70 and
        // sets align 1.
        if (p.size() > 2 && !p[2].isEmpty())
            r.width = p[2].toInt();
        if (p.size() > 3 && !p[3].isEmpty())
            r.align = p[3].toInt();
        if (p.size() > 4 && !p[4].isEmpty())
            r.readOnly = p[4].toInt();
        r.editor = p.value(5);
        // The index stays -1, so each row is placed after those inserted before it.
        AddLayoutRow(layout, r);
    }
}

} // namespace norix::test
