/*
 * Turns an amount typed on a purchase bill into a stored payment bill, or into a refusal text with
 * the box to focus. The typed text is checked first, then the held bill and its unpaid amount.
 * Both of the latter are checked again inside the transaction that writes the payment, because
 * they may change in between; that second round decides. After the commit the unpaid amount is
 * computed anew for the form to show.
 */
#include "procurement/core/PurchasePayment.h"
#include "bills/core/LineStatusActions.h"
#include "core/BillKind.h"
#include "core/uniData.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/ProgramLog.h"
#include <QSqlQuery>

namespace norix {

namespace {

// The box name stays empty for refusals that concern the bill and not a typed value; paymentNo and
// unpaid stay empty in each refusal.
TPurchasePayment refused(const QString &text, const char *box = "")
{
    TPurchasePayment p;
    p.refusal = TRefusal{text, QString::fromLatin1(box)};
    return p;
}

// The unpaid amount of the number stored under the bill id, as a number.
double unpaidOfStored(const QString &interId, QString &billNo)
{
    // The number goes back to the caller through billNo, so the amount, the check of the held bill
    // and the payment's link all rest on the number read here.
    billNo = LookupField(QStringLiteral("cqcgbill"), QStringLiteral("fbillno"), QStringLiteral("where FInterID=?"),
                         {interId});
    return CellNumber(PurchaseBillUnpaid(billNo));
}

} // namespace

QString PurchaseBillUnpaid(const QString &billNo)
{
    return PayableBalance(billNo.trimmed().remove(QLatin1Char(',')), BalanceByBill, DateText(Today()));
}

TPurchasePayment PayPurchaseBill(const TBillRef &bill, const QString &amountText, const QString &style)
{
    const QString interId = bill.id.trimmed();
    if (interId.isEmpty() || interId == QLatin1String("0"))
        return refused(QStringLiteral("单据保存后才能进行付款！"));
    QString typed = amountText.trimmed();
    if (typed.isEmpty())
        return refused(QStringLiteral("必须输入【付款金额】！"), "edwei");
    // Separators go before parsing, so "1,200.50" is read as 1200.50. The cleaned text is also
    // what the payment row stores.
    typed.remove(QLatin1Char(','));
    const auto amount = TryPlainNumber(typed);
    if (!amount)
        return refused(QStringLiteral("【付款金额】输入错误！"), "edwei");
    if (*amount <= 0)
        return refused(QStringLiteral("【付款金额】必须大于零！"), "edwei");
    if (const QString big = StoredNumberRefusal(QStringLiteral("【付款金额】"), *amount); !big.isEmpty())
        return refused(big, "edwei");
    // Amounts compare to the cent of the amount pattern.
    const auto above = [](double a, double b) { return a - b > 0.000001; };
    QString billNo;
    // Captures billNo by reference, so it must run after unpaidOfStored has filled it; its two
    // calls each test the number just read.
    const auto otherBill = [&] {
        return HeldBillRefusal(LineStatusBill(*FindLineBillKind(BillKindId::Purchase)), bill, billNo, "付款");
    };
    const double unpaidBefore = unpaidOfStored(interId, billNo);
    if (const QString other = otherBill(); !other.isEmpty())
        return refused(other);
    if (!above(unpaidBefore, 0))
        return refused(QStringLiteral("此单已经付款完毕，不能继续付款了！"));

    const TMoneyBillKind &k = MoneyBillKind(BillKindId::Payment);
    TPurchasePayment result;
    try {
        DbTransaction t;
        // Read again under the write lock: another payment may have been written since, or a
        // restore put another bill under the id.
        const double unpaid = unpaidOfStored(interId, billNo);
        if (const QString other = otherBill(); !other.isEmpty())
            return refused(other);
        if (!above(unpaid, 0))
            return refused(QStringLiteral("此单已经付款完毕，不能继续付款了！"));
        // With 100.00 unpaid, 100.00 passes and 100.01 is refused, as 0.01 is more than the
        // tolerance of 0.000001.
        if (above(*amount, unpaid))
            return refused(QStringLiteral("本次付款金额过大，已超出本单剩余未付款，请检查！"), "edwei");
        // The values are taken by position below, so the order of the selected columns must stay
        // as it is.
        QSqlQuery q = Data().Exec(QStringLiteral("select fcs, fyewuyuan, FInvoiceNo from cqcgbill where FInterID=? "
                                                 "order by FEntryID limit 1"),
                                  {interId});
        q.next();
        TMoneyBill row;
        row.date = DateText(Today());
        row.linkNo = billNo;
        row.partner = VariantToText(q.value(0));
        row.salesperson = VariantToText(q.value(1));
        row.invoiceNo = VariantToText(q.value(2));
        row.maker = SysParas.UserName;
        row.memo = QStringLiteral("由采购入库单生成");
        row.style = style.trimmed();
        row.amount = typed;
        // Drawn after the checks, so a refused payment uses up no number.
        const TNewBill drawn = DrawNewBill(k.kindId);
        row.billNo = drawn.billNo;
        WriteMoneyBillRow(k, drawn.id, row, StoredAmount(k, typed));
        LogOperation(k.Caption(), QStringLiteral("其它"), QStringLiteral("采购入库单界面付款操作"));
        t.commit();
        result.paymentNo = drawn.billNo;
    } catch (const DbError &e) {
        LogProgramLine(QStringLiteral("付款失败：") + e.message());
        return refused(QStringLiteral("付款失败！"));
    }
    // Read after the commit, so the new payment is counted. It stands outside the try: an error
    // here must not be reported as a failed payment, since the payment is already stored.
    result.unpaid = PurchaseBillUnpaid(billNo);
    return result;
}

} // namespace norix
