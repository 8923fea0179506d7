#include "sales/core/uniOrderBillSave.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionPrices.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QSqlQuery>

namespace norix {

namespace {

// Where each line of the grid stood in the stored bill: stored line number -> new number
// (1..n in grid order). A line counts as stored when its FINTERID cell names this bill; a
// stored number claimed twice belongs to its first line.
QHash<int, int> storedPlaces(const TStringGridPlus &grid, const QString &interId)
{
    QHash<int, int> places;
    for (int row = grid.FirstDataRow(); row <= grid.LastDataRow(); ++row) {
        if (grid.CellByField(QStringLiteral("FINTERID"), row).trimmed() != interId)
            continue;
        bool ok = false;
        const int stored = grid.CellByField(QStringLiteral("FENTRYID"), row).trimmed().toInt(&ok);
        if (ok && stored > 0 && !places.contains(stored))
            places.insert(stored, row - grid.FirstDataRow() + 1);
    }
    return places;
}

} // namespace

void FollowOrderLines(qint64 orderId, const QList<int> &storedLines, const QHash<int, int> &renumbered)
{
    QString cases;
    QString named;
    SqlArgs args;
    SqlArgs namedArgs;
    bool changed = false;
    for (int line : storedLines) {
        const int now = renumbered.value(line, 0);
        changed = changed || now != line;
        cases += QStringLiteral(" when ? then ?");
        args << line << now;
        named += named.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        namedArgs << line;
    }
    if (!changed)
        return;
    // One statement: every delivery line moves from its old line number to the new one at
    // once, so no line passes through another line's number.
    Data().Exec(QStringLiteral("update cqsalebill set FQuoteEntryID=case FQuoteEntryID") + cases +
                    QStringLiteral(" else FQuoteEntryID end where FQuoteInterID=? and FQuoteEntryID in (") + named +
                    QLatin1Char(')'),
                args + SqlArgs{orderId} + namedArgs);
}

OrderBillSaveResult SaveOrderBill(const TBillRef &bill, const BillHeader &header, TStringGridPlus &grid)
{
    // The delivery notes quoting the order: their lines follow the order's, and the delivered
    // and open quantities are counted again.
    QList<int> storedLines;
    QHash<int, int> places;
    LineSaveHooks hooks;
    hooks.beforeRewrite = [&](const QString &id) {
        places = storedPlaces(grid, id);
        QSqlQuery stored = Data().Exec(QStringLiteral("select FEntryID from cqorderbill where FInterID=?"), {id});
        while (stored.next())
            storedLines << stored.value(0).toInt();
    };
    hooks.afterWrite = [&](qint64 id) {
        FollowOrderLines(id, storedLines, places);
        RecalcOrderOutQty(id);
    };
    return SaveLineBill(*FindLineBillKind(BillKindId::Order), bill, header, grid, hooks);
}

} // namespace norix
