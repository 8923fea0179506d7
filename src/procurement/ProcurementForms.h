#pragma once
// The windows of this subsystem (purchase bills and returns and the purchase bill list), registered with the main window's form table.

namespace norix {

void RegisterProcurementForms();

} // namespace norix
