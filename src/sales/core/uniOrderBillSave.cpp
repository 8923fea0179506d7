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

OrderBillSaveResult SaveOrderBill(const QString &interIdIn, const BillHeader &header, TStringGridPlus &grid)
{
    const LineBillKind &kind = *FindLineBillKind(BillKindId::Order);
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");
    OrderBillSaveResult r;
    const auto refuse = [&r](const QString &text, LineSaveFocus focus, int icon) {
        ShowMessage(text, icon);
        r.focus = focus;
        return r;
    };

    // Checks, in their order; nothing is written before they all pass.
    const LineSaveCheck check = CheckLineBillSave(kind, interId, header, grid);
    if (!check.refusal.isEmpty())
        return refuse(check.refusal, check.focus, check.icon);
    const PreparedLines prepared = PrepareLines(kind, grid, check.columns);
    const QHash<int, int> places = isNew ? QHash<int, int>() : storedPlaces(grid, interId);

    {
        DbTransaction tx;
        QList<int> storedLines;
        if (isNew) {
            const TNewBill drawn = DrawNewBill(kind.kind);
            r.interId = drawn.id;
            r.billNo = FreeBillNumber(kind, drawn.billNo);
            r.firstSave = true;
        } else {
            r.billNo = header.value(QStringLiteral("fbillno")).trimmed();
            const LineSaveCheck again = RecheckSavedBill(kind, interId, r.billNo);
            if (!again.refusal.isEmpty())
                return refuse(again.refusal, again.focus, MsgInfo);
            QSqlQuery stored = Data().Exec(QStringLiteral("select FEntryID from cqorderbill where FInterID=?"), {interId});
            while (stored.next())
                storedLines << stored.value(0).toInt();
            stored.finish();
            Data().Exec(QStringLiteral("delete from cqorderbill where FInterID=?"), {interId});
            r.interId = interId;
        }
        const qint64 id = r.interId.toLongLong();
        WriteBillLines(kind, check.columns, HeaderInsertValues(kind, header, id, r.billNo, kStatusNew, QString()),
                       prepared);
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        // The delivery notes quoting the order: their lines follow the order's, and the
        // delivered and open quantities are counted again.
        FollowOrderLines(id, storedLines, places);
        RecalcOrderOutQty(id);
        tx.commit();
    }
    r.saved = true;
    ShowSavedLines(kind, grid, r.interId, prepared);
    return r;
}

} // namespace norix
