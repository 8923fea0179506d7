#pragma once
// Paying a saved purchase bill from its form: one unaudited payment bill of the finance
// subsystem (cqcgfukuan, kind 113) tied to the purchase bill by its stored number, checked
// against the bill's unpaid amount. Widget-free; messages go back to the form as texts.
#include "finance/core/MoneyBillStore.h"
#include <QString>
#include <optional>

namespace norix {

// The unpaid amount of a purchase bill number: its non-void amount less the non-void
// payments recorded for it, in the amount pattern.
QString PurchaseBillUnpaid(const QString &billNo);

struct TPurchasePayment {
    std::optional<TRefusal> refusal; // why nothing was paid (box "edwei" to focus, or none)
    QString paymentNo;               // the number of the payment bill written
    QString unpaid;                  // the bill's unpaid amount after the payment
};

// Pays amountText ("," allowed) by payment method `style` on the stored purchase bill a form
// holds, after the checks in their order: a bill not saved ("0"), no amount, an amount that
// is no number, not above zero, of a magnitude the amount column cannot hold
// (core/uniFunctionQuery.h StoredNumberRefusal), another bill under the bill's id
// (core/StatusActions.h HeldBillRefusal, "付款"), a bill paid in full, an amount above the
// unpaid amount (an equal amount passes). The bill and its unpaid amount (of the number
// stored under its id) are read again inside the transaction that draws the payment's id and
// number, inserts it ("未审核", today, the bill's supplier, salesperson and invoice number)
// and logs it. A database failure rolls back and is refused with "付款失败！".
TPurchasePayment PayPurchaseBill(const TBillRef &bill, const QString &amountText, const QString &style);

} // namespace norix
