// Backup, restore, skins and the exit sequence of the main window.
#include "app/uniMain.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramLog.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Skin.h"
#include "platform/ui/WorkProgressDialog.h"
#include <QDir>
#include <QFileInfo>

namespace norix {

namespace {
const QString kBackupFilter = QStringLiteral("备份 (*.nxk)");

// A file size as a clerk reads it: bytes, KB or MB.
QString SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

// A chosen backup name without extension gets ".nxk".
QString withBackupExtension(const QString &file)
{
    return QFileInfo(file).suffix().isEmpty() ? file + QStringLiteral(".nxk") : file;
}
} // namespace

void TfrmMain::nbackupClick()
{
    if (!CheckPermission(0))
        return;
    const QString proposed = ProgramFolder() + QStringLiteral("澄犀电线管理系统") + DateText(Today()) + QStringLiteral(".nxk");
    QString file = ChooseSaveFile(QStringLiteral("数据备份"), proposed, kBackupFilter);
    if (file.isEmpty())
        return;
    file = withBackupExtension(file);
    if (QFileInfo::exists(file)) {
        MessageError(QStringLiteral("文件已存在，备份失败。"));
        return;
    }
    QString why, note;
    bool done = false, stopped = false;
    {
        TWorkProgressDialog progress(this, QStringLiteral("数据备份"), true);
        if (!progress.Started())
            return;
        done = BackupDatabaseToFile(file, &why, &note);
        stopped = progress.Stopped();
    }
    if (!done) {
        stopped ? MessageInfo(QStringLiteral("备份已取消，没有留下备份文件。")) : MessageError(why);
        return;
    }
    LogOperation(QStringLiteral("数据备份"), QStringLiteral("进入功能"), QString());
    if (!note.isEmpty())
        MessageWarning(note); // it names the file written
    else
        MessageInfo(QStringLiteral("数据已备份到：%1\n大小：%2").arg(QDir::toNativeSeparators(file), SizeText(QFileInfo(file).size())));
}

void TfrmMain::nrestoreClick()
{
    if (!CheckPermission(0))
        return;
    QString file = ChooseOpenFile(QStringLiteral("数据恢复"), ProgramFolder(), kBackupFilter);
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file))
        file = withBackupExtension(file);
    if (!QFileInfo::exists(file))
        return;
    if (!AskYesNo(QStringLiteral("恢复后，账套中的全部数据将换成备份文件中的数据，备份之后录入的单据和资料都会丢失。\n"
                                 "备份文件：") +
                  file + QStringLiteral("\n确实要恢复吗？")))
        return;
    QString why;
    bool done = false, stopped = false;
    {
        TWorkProgressDialog progress(this, QStringLiteral("数据恢复"), true);
        if (!progress.Started())
            return;
        done = RestoreDatabaseFrom(file, &why);
        stopped = progress.Stopped();
    }
    if (!done) {
        stopped ? MessageInfo(QStringLiteral("恢复已取消，数据没有改变。")) : MessageError(why);
        return;
    }
    LogOperation(QStringLiteral("数据恢复"), QStringLiteral("进入功能"), QString());
    MessageInfo(QStringLiteral("数据已从备份文件恢复：") + file +
                QStringLiteral("\n系统参数在重新启动本程序后换成备份中的设置。"));
    ShowReplacedDataInBillWindows();
}

// Records the skin for the next start when its file is found: under skin/, and for the
// last three skins also in the program folder itself.
void TfrmMain::skinClick(int index)
{
    if (index < 0 || index > 8)
        return;
    const QString name = QStringLiteral("skin%1.skn").arg(index + 1, 2, 10, QLatin1Char('0'));
    const bool found = QFileInfo::exists(ProgramFolder() + QStringLiteral("skin/") + name) ||
                       (index >= 6 && QFileInfo::exists(ProgramFolder() + name));
    if (!found)
        return;
    if (!WriteIniValue(SettingsFile(), QStringLiteral("DATA"), QStringLiteral("SKINNAME"), name)) {
        MessageError(QStringLiteral("无法写入设置文件：") + SettingsFile());
        return;
    }
    MessageInfo(QStringLiteral("重启本程序或者下次开启本程序后生效！ "));
}

// The exit question, then every child window is closed as its own close would: a bill
// with unsaved changes asks, and the program stays while the clerk keeps it. True lets
// the main window close.
bool TfrmMain::FormCloseQuery()
{
    return AskYesNo(QStringLiteral("确实要退出【") + SysParas.SimpName + QStringLiteral("】吗？")) &&
           closeChildWindows();
}

// After the main window agreed to close: the automatic backup into the AUTOBACKUP folder.
// The program closes whatever happens; a failed backup is written to the program's log.
void TfrmMain::FormClose()
{
    const QString folder = SysParas.AUTOBACKUP.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QString why, note;
    TWorkProgressDialog progress(this, QStringLiteral("自动备份"), true);
    if (!progress.Started())
        return;
    if (!BackupDatabaseTo(folder, &why, &note))
        LogProgramLine(why);
    else if (!note.isEmpty())
        LogProgramLine(note);
}

// When the main window is destroyed: the clean-up of the program's end.
// The plug-ins are loaded only after a sign-in, so the program's end without one has none.
void TfrmMain::FormDestroy()
{
    ProgramEndCleanUp();
    try {
        UnloadPlugins();
    } catch (...) {
        // an error while unloading at the program's end changes nothing
    }
}

void ProgramEndCleanUp()
{
    const QString exe = ProgramFolder();
    ClearFolder(exe + QStringLiteral("tmp"));
    ClearFolder(exe + QStringLiteral("gif"));
    SetSkinActive(false);
    Data().Close();
}

} // namespace norix
