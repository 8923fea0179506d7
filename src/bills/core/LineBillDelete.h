#pragma once
// The delete of a line bill from its bill list: the refusal by the stored bill, and the
// delete itself in one write transaction with everything that hangs on the bill.
#include "bills/core/LineBillKind.h"
#include <optional>

namespace norix {

// Why bill interId of the kind cannot be deleted as stored now; none when it can: a bill no
// longer stored, a bill of another kind in the kind's table (OtherKindRefusal: a delivery
// note is never deleted as a return, with the return's generated rows and without its
// order quantities), an audited or signed-back bill ("已审核", "已签回"). Any other status (open,
// void) may go.
std::optional<QString> LineBillDeleteRefusal(const LineBillKind &kind, const QString &interId);

// The question before the delete: head + bill number + "-" + the stored secondField (the
// partner, the warehouse) + "】吗？".
QString LineBillDeleteQuestion(const LineBillKind &kind, const QString &head, const QString &secondField,
                               const QString &interId);

// Deletes the bill in one transaction that tests it again (refused: nothing written, the
// reason returned): every row of the bill; the stock rows its saves generated (generatedKind);
// for a finished-goods stock-out bill the delivered quantities (FOutQty) of the delivery-note
// lines it drew on, counted again from the stock-out rows that remain; for a delivery note the
// delivered and open quantities of the order lines it drew on, counted again from the delivery
// lines that remain; the log row (caption,
// "删除", bill number). A database failure changes nothing and propagates.
std::optional<QString> DeleteLineBill(const LineBillKind &kind, const QString &interId);

} // namespace norix
