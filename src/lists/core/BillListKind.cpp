#include "lists/core/BillListKind.h"

namespace norix {

const LineBillKind &BillListKind::Bill() const { return *FindLineBillKind(kind); }
QString BillListKind::Table() const { return Bill().Table(); }
QString BillListKind::Caption() const { return Bill().Caption(); }
int BillListKind::Permission(int action) const { return Bill().Permission(action); }

} // namespace norix
