#pragma once
// The windows of this subsystem (the money bills, accounts and items, opening balances and the finance bill list), registered with the main window's form table.

namespace norix {

void RegisterFinanceForms();

} // namespace norix
