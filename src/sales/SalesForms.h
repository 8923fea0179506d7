#pragma once
// The windows of this subsystem (the delivery note, returns, orders and the sales bill list), registered with the main window's form table.

namespace norix {

void RegisterSalesForms();

} // namespace norix
