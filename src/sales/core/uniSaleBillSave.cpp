#include "sales/core/uniSaleBillSave.h"
#include "bills/core/BillSave.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include <QRegularExpression>
#include <QSqlQuery>

namespace norix {

namespace {

const QString kTable = QStringLiteral("cqsalebill");

SaleBillSaveResult refuse(const QString &text, SaleSaveFocus focus = SaleSaveFocus::None, int icon = MsgInfo)
{
    ShowMessage(text, icon);
    SaleBillSaveResult r;
    r.focus = focus;
    return r;
}

} // namespace

SaleBillSaveResult SaveSaleBill(const QString &interIdIn, const BillHeader &header, TStringGridPlus &grid)
{
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
    const auto h = [&](const char *col) { return header.value(QString::fromLatin1(col).toLower()).trimmed(); };
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");

    // Checks, in their order; nothing is written before they all pass.
    QStringList columns;
    if (const auto no = CheckLineBill(kind, interId, header, grid, columns)) {
        SaleBillSaveResult r;
        r.focus = static_cast<SaleSaveFocus>(no->focus); // the same boxes, in the same order
        return r;
    }
    if (!TryCellNumber(h("fselfshoukuanamount")))
        return refuse(QStringLiteral("【本次收款】不是有效的数字，请检查！"), SaleSaveFocus::ReceiptAmount, MsgWarning);
    const QString customer = h("fcs");

    // The lines as they will be stored. A number field is prepared as trimmed text, "0" when
    // empty, "," removed.
    const auto prepared = [&](const char *f, int row) {
        QString t = grid.CellByField(QString::fromLatin1(f), row).trimmed();
        t.remove(QLatin1Char(','));
        return t.isEmpty() ? QStringLiteral("0") : t;
    };
    const int first = grid.FirstDataRow();
    const int lines = grid.DataRowCount();
    const int costIndex = int(columns.indexOf(QRegularExpression(QStringLiteral("^FGRCB$"),
                                                                 QRegularExpression::CaseInsensitiveOption)));
    QList<QVariantList> lineValues = LineInsertValues(kind, grid, columns);
    QStringList costs;        // the prepared cost of each line
    QList<int> costFromPrice; // lines whose cost takes the price (GRCBZERO)
    for (int n = 0; n < lines; ++n) {
        QVariantList &v = lineValues[n];
        QString cost = prepared("FGRCB", first + n);
        if (SysParas.GRCBZERO == QLatin1String("1") && cost == QLatin1String("0")) {
            cost = prepared("FPRICE", first + n);
            if (costIndex >= 0) {
                v[costIndex] = CellNumber(cost);
                costFromPrice << n;
            }
        }
        costs << cost;
    }

    SaleBillSaveResult r;
    r.status = kStatusNew;
    QString storedPrinter, storedPrintTime;
    {
        DbTransaction tx;
        if (isNew) {
            const QString code = LookupField(QStringLiteral("picuslink"), QStringLiteral("FBianma"),
                                             QStringLiteral("where FName=?"), {customer});
            const TNewBill drawn = DrawNewBill(kind.kind, code);
            r.billNo = drawn.billNo;
            if (BillNumberTaken(kTable, r.billNo, interId))
                return refuse(kUsedBillNumber, SaleSaveFocus::OwnNo);
            r.makeTime = DateTimeText(Now());
            r.interId = drawn.id;
            r.firstSave = true;
        } else {
            // Read again inside the transaction: another program may have changed the bill.
            const QString locked = StoredLockRefusal(kind, interId);
            if (!locked.isEmpty())
                return refuse(locked);
            r.billNo = h("fbillno");
            if (BillNumberTaken(kTable, r.billNo, interId))
                return refuse(kUsedBillNumber, SaleSaveFocus::OwnNo);
            QSqlQuery stored = Data().Exec(
                QStringLiteral("select fzhidantime, fdayin, fdayintime from cqsalebill where FInterID=? limit 1"), {interId});
            if (stored.next()) {
                r.makeTime = VariantToText(stored.value(0));
                storedPrinter = VariantToText(stored.value(1));
                storedPrintTime = VariantToText(stored.value(2));
            }
            stored.finish();
            Data().Exec(QStringLiteral("delete from cqsalebill where FInterID=?"), {interId});
            r.interId = interId;
        }

        const qint64 id = r.interId.toLongLong();
        QVariantList head = LineHeaderValues(kind, header, id, r.billNo,
                                             {{QStringLiteral("fzhidantime"), r.makeTime}});
        const int entryAt = int(kind.HeaderColumns().indexOf(QStringLiteral("FEntryID")));
        TBillRowWriter writer(kind, columns);
        for (int n = 0; n < lines; ++n) {
            head[entryAt] = n + 1;
            writer.Write(head, lineValues.at(n));
            const int row = first + n;
            const auto cell = [&](const char *f) { return grid.CellByField(QString::fromLatin1(f), row).trimmed(); };
            if (SysParas.AUTOSAVEMODEL == QLatin1String("1"))
                AddProductIfNew(cell("FBIANMA"), cell("FNAME"), cell("FXINGHAO"), cell("FGUIGE"), cell("FUNIT"));
            if (SysParas.AutoSaveCB == QLatin1String("1") && TryCellNumber(costs.at(n)).value_or(0) != 0)
                Data().Exec(QStringLiteral("update cqproduct set FCBPrice=? where FXinghao=? and FGuige=?"),
                            {costs.at(n), cell("FXINGHAO"), cell("FGUIGE")});
        }
        // A bill saved again keeps its printing stamp.
        if (!storedPrintTime.isEmpty())
            Data().Exec(QStringLiteral("update cqsalebill set fdayin=?, fdayintime=? where FInterID=?"),
                        {storedPrinter, storedPrintTime, id});
        if (SysParas.AUTOSAVECSINFO == QLatin1String("1"))
            SaveCustomerInfo(customer, h("fcsbianma"), h("fcsaddress"), h("fcsphone"), h("fcsfax"), h("fcslinker"));
        LogOperation(kind.Caption(), QStringLiteral("保存"), r.billNo);
        tx.commit();
    }

    // The rows are stored: the grid shows what they hold.
    QHash<int, QString> shownCosts;
    for (int n : costFromPrice)
        shownCosts.insert(n, costs.at(n));
    ShowStoredLines(grid, r.interId, shownCosts);
    r.saved = true;
    if (SysParas.savehint == QLatin1String("1"))
        MessageInfo(kind.Caption() + QStringLiteral("保存成功。"));
    return r;
}

} // namespace norix
