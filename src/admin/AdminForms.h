#pragma once
// The windows of this subsystem (system parameters, users and permissions, password, data clearing, the about box and the operation log), registered with the main window's form table.

namespace norix {

void RegisterAdminForms();

} // namespace norix
