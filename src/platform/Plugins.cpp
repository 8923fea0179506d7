/*
 * Finds plug-in libraries in a folder tree, loads them and calls their exported C functions. Load
 * keeps one entry for each library that gave a caption, Run picks an entry by its position in that
 * list, and Unload, also called by the destructor, releases the libraries and empties the list.
 */
#include "platform/Plugins.h"
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace norix {

void FindFiles(const QString &folder, const QString &extension, QStringList &list)
{
    const QString wanted = extension.toUpper();
    QStringList subfolders;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        // Paths are built by plain joining, so the folder must already end in "/"; the slash added
        // here keeps that true for the recursive call.
        if (entry.isDir())
            subfolders << folder + name + QLatin1Char('/');
        else if (name.toUpper().contains(wanted))
            list << folder + name;
    }
    // Descending only after the loop puts a folder's own files ahead of those in its subfolders.
    for (const QString &sub : subfolders)
        FindFiles(sub, extension, list);
}

TPluginList::~TPluginList() { Unload(); }

void TPluginList::Load(const QString &folder, void *appWindow)
{
    QStringList files;
    FindFiles(folder, QStringLiteral(".so"), files);
    for (const QString &file : files) {
        auto library = std::make_shared<QLibrary>(file);
        if (!library->load())
            continue;
        const char16_t *caption = nullptr;
        if (auto getCaption = reinterpret_cast<GetCaptionProc>(library->resolve("GetCaption"))) {
            try {
                // The plug-in runs its own code here; an exception is treated like a missing
                // caption, so the loop goes on to the next file.
                caption = getCaption(appWindow);
            } catch (...) {
                caption = nullptr;
            }
        }
        if (!caption) {
            library->unload();
            continue;
        }
        TExtPlugin plugin;
        // fromUtf16 copies the text, so the caption does not depend on the plug-in's memory
        // afterwards.
        plugin.sCaption = QString::fromUtf16(caption);
        plugin.sAddress = library;
        // May be null: the plug-in still takes a position in the list, and Run returns false for
        // it.
        plugin.pCall = reinterpret_cast<ShowDLLFormProc>(library->resolve("ShowDLLForm"));
        items.append(plugin);
    }
}

bool TPluginList::Run(int index, void *appWindow, const QString &connString) const
{
    if (index < 0 || index >= items.size() || !items[index].pCall)
        return false;
    const TExtPlugin &plugin = items[index];
    try {
        // The utf16 pointers refer to the strings' own buffers, so they are good only while those
        // strings live unchanged; the plug-in must copy what it wants to keep.
        plugin.pCall(appWindow, reinterpret_cast<const char16_t *>(plugin.sCaption.utf16()),
                     reinterpret_cast<const char16_t *>(connString.utf16()));
    } catch (...) {
        return false;
    }
    return true;
}

void TPluginList::Unload()
{
    for (TExtPlugin &plugin : items) {
        try {
            // Destroying a QLibrary does not unload it, hence the explicit call. Afterwards pCall
            // points to code that may be gone, so the entries are cleared below.
            if (plugin.sAddress)
                plugin.sAddress->unload();
        } catch (...) {
            // a library that fails to go at the end changes nothing
        }
    }
    items.clear();
}

} // namespace norix
