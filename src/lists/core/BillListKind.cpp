/*
 * Looks up a list kind's line-bill row on each call and derives the kind's texts, permissions,
 * form and layouts from it.
 */
#include "lists/core/BillListKind.h"

namespace norix {

// The kind must have a line-bill row: the result is dereferenced here, and the methods below all
// depend on it.
const LineBillKind &BillListKind::Bill() const { return *FindLineBillKind(kind); }
QString BillListKind::Table() const { return Bill().Table(); }
QString BillListKind::Caption() const { return Bill().Caption(); }
int BillListKind::Permission(int action) const { return Bill().Permission(action); }
QString BillListKind::ListText() const { return BillKindListText(Bill().Base()); }
QString BillListKind::DeleteHead() const { return BillKindDeleteHead(Bill().Base()); }
QString BillListKind::FormClass() const { return QString::fromLatin1(Bill().Base().formClass); }
QString BillListKind::Layout(bool perBill) const { return BillKindListLayout(Bill().Base(), perBill); }

} // namespace norix
