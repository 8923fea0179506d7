// Plug-ins of the main window: loaded at start-up into the menu 插件, released at the end.
#include "app/uniMain.h"

namespace norix {

// Loads the plug-in libraries and adds one item per plug-in to MenuExtplugins. The
// plug-in work fills this; until then no plug-in is loaded and the menu stays hidden.
void TfrmMain::LoadPlugins() {}

// Releases the loaded plug-in libraries (at the end of the program); errors are ignored.
void TfrmMain::UnloadPlugins() {}

} // namespace norix
