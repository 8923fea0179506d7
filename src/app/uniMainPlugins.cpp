// Plug-ins of the main window: loaded at start-up into the menu 插件, released at the end.
#include "app/uniMain.h"
#include "platform/ProgramFolder.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "platform/Plugins.h"
#include <QAction>
#include <QMenu>

namespace norix {

// Loads the libraries below plugins/ and adds one item per plug-in to MenuExtplugins; the
// item's tag (its data) is the plug-in's position in PluginList.
void TfrmMain::LoadPlugins()
{
    if (!PluginList)
        PluginList = new TPluginList;
    PluginList->Load(ProgramFolder() + QStringLiteral("plugins/"), static_cast<QWidget *>(this));
    const QList<TExtPlugin> &plugins = PluginList->Items();
    for (int tag = 0; tag < plugins.size(); ++tag) {
        QAction *item = MenuExtplugins->addAction(plugins[tag].sCaption);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag]() { RunReported([&] { RunPlugin(tag); }); });
    }
}

void TfrmMain::RunPlugin(int tag)
{
    if (!PluginList || !PluginList->Run(tag, static_cast<QWidget *>(this), ConnString))
        MessageInfo(QStringLiteral("加载插件错误！"));
}

// Releases the loaded plug-in libraries (at the end of the program); errors are ignored.
void TfrmMain::UnloadPlugins()
{
    if (!PluginList)
        return;
    PluginList->Unload();
    delete PluginList;
    PluginList = nullptr;
}

} // namespace norix
