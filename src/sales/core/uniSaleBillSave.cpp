#include "sales/core/uniSaleBillSave.h"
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

SaleBillSaveResult refuse(const QString &text, SaleSaveFocus focus = SaleSaveFocus::None, int icon = MsgInfo)
{
    ShowMessage(text, icon);
    SaleBillSaveResult r;
    r.focus = focus;
    return r;
}

SaleSaveFocus saleFocus(LineSaveFocus f)
{
    switch (f) {
    case LineSaveFocus::Customer: return SaleSaveFocus::Customer;
    case LineSaveFocus::BillNo: return SaleSaveFocus::BillNo;
    case LineSaveFocus::OwnNo: return SaleSaveFocus::OwnNo;
    case LineSaveFocus::None: break;
    }
    return SaleSaveFocus::None;
}

} // namespace

SaleBillSaveResult SaveSaleBill(const QString &interIdIn, const BillHeader &header, TStringGridPlus &grid)
{
    const LineBillKind &kind = *FindLineBillKind(BillKindId::SaleBill);
    const auto h = [&](const char *col) { return header.value(QString::fromLatin1(col).toLower()).trimmed(); };
    const QString interId = interIdIn.trimmed().isEmpty() ? QStringLiteral("0") : interIdIn.trimmed();
    const bool isNew = interId == QLatin1String("0");

    // Checks, in their order; nothing is written before they all pass.
    const LineSaveCheck check = CheckLineBillSave(kind, interId, header, grid);
    if (!check.refusal.isEmpty())
        return refuse(check.refusal, saleFocus(check.focus), check.icon);
    const QStringList &columns = check.columns;
    if (!TryCellNumber(h("fselfshoukuanamount")))
        return refuse(QStringLiteral("【本次收款】不是有效的数字，请检查！"), SaleSaveFocus::ReceiptAmount, MsgWarning);
    const QString customer = h("fcs");

    // The lines as they will be stored.
    const int first = grid.FirstDataRow();
    const PreparedLines prepared = PrepareLines(kind, grid, columns);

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
            if (BillNumberTaken(kind, r.billNo, interId))
                return refuse(kBillNumberTaken, SaleSaveFocus::OwnNo);
            r.makeTime = DateTimeText(Now());
            r.interId = drawn.id;
            r.firstSave = true;
        } else {
            r.billNo = h("fbillno");
            const LineSaveCheck again = RecheckSavedBill(kind, interId, r.billNo);
            if (!again.refusal.isEmpty())
                return refuse(again.refusal, saleFocus(again.focus));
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
        WriteBillLines(kind, columns, HeaderInsertValues(kind, header, id, r.billNo, r.status, r.makeTime), prepared,
                       [&](int n) {
                           const int row = first + n;
                           const auto cell = [&](const char *f) {
                               return grid.CellByField(QString::fromLatin1(f), row).trimmed();
                           };
                           if (SysParas.AUTOSAVEMODEL == QLatin1String("1"))
                               AddProductIfNew(cell("FBIANMA"), cell("FNAME"), cell("FXINGHAO"), cell("FGUIGE"),
                                               cell("FUNIT"));
                           if (SysParas.AutoSaveCB == QLatin1String("1") &&
                               TryCellNumber(prepared.costs.at(n)).value_or(0) != 0)
                               Data().Exec(QStringLiteral("update cqproduct set FCBPrice=? where FXinghao=? and FGuige=?"),
                                           {prepared.costs.at(n), cell("FXINGHAO"), cell("FGUIGE")});
                       });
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
    r.saved = true;
    ShowSavedLines(kind, grid, r.interId, prepared);
    return r;
}

} // namespace norix
