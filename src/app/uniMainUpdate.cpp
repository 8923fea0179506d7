// Program update (在线升级): the update component is told where the information file is
// and which version is installed; it records the date of a completed update here.
#include "app/uniMain.h"
#include "platform/ProgramFolder.h"
#include "core/uniFunctionIni.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include "platform/ui/UpdateComponent.h"

namespace norix {

void TfrmMain::NUPDATEClick()
{
    if (!Updater) {
        Updater = new TUpdateComponent(this);
        Updater->OnUpdateDone = [this](const QStringList &files) { UpdaterDone(files); };
    }
    Updater->InfoFileURL = SysParas.UPDATEINF;
    Updater->VersionDate = SysParas.UPDATEDATE;
    Updater->TargetFolder = ProgramFolder();
    Updater->CheckUpdate();
}

// Called once every file of an update is in place: the installed version is now the one of
// this run's start-up date.
void TfrmMain::UpdaterDone(const QStringList &)
{
    if (!WriteIniValue(SettingsFile(), QStringLiteral("UPDATE"), QStringLiteral("DATE"), TodayText)) {
        MessageError(QStringLiteral("无法写入设置文件：") + SettingsFile());
        return;
    }
    SysParas.UPDATEDATE = TodayText;
}

} // namespace norix
