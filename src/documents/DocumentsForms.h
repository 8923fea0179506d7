#pragma once
// The windows of this subsystem (documents and notices), registered with the main window's form table.

namespace norix {

void RegisterDocumentsForms();

} // namespace norix
