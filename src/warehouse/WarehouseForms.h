#pragma once
// The windows of this subsystem (the stock bills, the stock query and the warehouse bill list), registered with the main window's form table.

namespace norix {

void RegisterWarehouseForms();

} // namespace norix
