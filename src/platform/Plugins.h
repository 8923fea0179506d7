#pragma once
// Plug-in libraries: shared libraries below the program folder's plugins/ (any file whose
// name contains ".so"). Each plug-in exports two C functions:
//
//   extern "C" const char16_t *GetCaption(void *appWindow);
//       the caption of the plug-in's menu item, a zero-terminated UTF-16 text that the host
//       copies at once;
//   extern "C" void ShowDLLForm(void *appWindow, const char16_t *caption, const char16_t *connString);
//       runs the plug-in; caption is the text GetCaption gave, connString the program's
//       connection string (it names the database file), both zero-terminated UTF-16.
//
// appWindow is the host's main window (a QWidget *), for a plug-in that wants a parent for
// its own window. The host calls both on the main thread and waits for them to return.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

namespace norix {

using GetCaptionProc = const char16_t *(*)(void *appWindow);
using ShowDLLFormProc = void (*)(void *appWindow, const char16_t *caption, const char16_t *connString);

// Adds to the list the full path of every file below the folder (a path ending in "/")
// whose name contains the extension, ignoring case; the files of a folder come before those
// of its subfolders, each in name order. Entries whose name begins with "." are skipped.
void FindFiles(const QString &folder, const QString &extension, QStringList &list);

// One loaded plug-in.
struct TExtPlugin {
    QString sCaption;                    // the caption the plug-in gave
    std::shared_ptr<QLibrary> sAddress;  // the loaded library
    ShowDLLFormProc pCall = nullptr;     // its ShowDLLForm, or none
};

// The loaded plug-ins, in loading order; a plug-in's position is the tag of its menu item.
class TPluginList {
public:
    ~TPluginList();
    // Loads every library found below the folder. A file that does not load as a library,
    // a library without GetCaption and one whose GetCaption gives no text are skipped (and
    // released); loading goes on with the next file. No message is shown.
    void Load(const QString &folder, void *appWindow);
    // Calls ShowDLLForm of the plug-in at the position. False when there is no such
    // plug-in, it has no ShowDLLForm, or the call failed.
    bool Run(int index, void *appWindow, const QString &connString) const;
    // Releases every library, in loading order; errors are ignored.
    void Unload();
    const QList<TExtPlugin> &Items() const { return items; }

private:
    QList<TExtPlugin> items;
};

} // namespace norix
