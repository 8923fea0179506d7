// Backup, restore, skins and the exit sequence of the main window.
#include "app/uniMain.h"
#include "platform/Messages.h"

namespace norix {

namespace {
void notYetAvailable(const QString &function) { MessageInfo(QStringLiteral("“%1”功能尚未提供。").arg(function)); }
} // namespace

void TfrmMain::nbackupClick() { notYetAvailable(QStringLiteral("数据备份")); }

void TfrmMain::nrestoreClick() { notYetAvailable(QStringLiteral("数据恢复")); }

void TfrmMain::skinClick(int) { notYetAvailable(QStringLiteral("界面皮肤")); }

// The exit question; true lets the main window close.
bool TfrmMain::FormCloseQuery() { return true; }

// After the main window agreed to close: the automatic backup.
void TfrmMain::FormClose() {}

// When the main window is destroyed: the clean-up of the program's end.
void TfrmMain::FormDestroy() { UnloadPlugins(); }

} // namespace norix
