#pragma once
// The windows of this subsystem (the report windows), registered with the main window's form table.

namespace norix {

void RegisterReportsForms();

} // namespace norix
