#pragma once
// The windows of this subsystem (products, customers and suppliers, staff, auxiliary lists), registered with the main window's form table.

namespace norix {

void RegisterMasterdataForms();

} // namespace norix
