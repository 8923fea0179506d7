#include "core/uniFunctionIni.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSettings>

namespace norix {

QString SettingsFile() { return ProgramFolder() + QStringLiteral("setting.ini"); }

namespace {
QString iniKey(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }

// QSettings guards its file with "<file>.lock" and waits for a lock whose owner it cannot
// tell (an empty or cut lock file, left by a process killed as it took the lock) until the
// file is 30 s old. Such a lock is taken over here after a second. A live owner keeps its
// lock whatever its age: it holds the file locked, and QLockFile removes only unlocked ones.
void takeOverStaleLock(const QString &file)
{
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.setStaleLockTime(1000);
    if (lock.tryLock(2000))
        lock.unlock();
}
} // namespace

QString ReadIniValue(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    if (!QFileInfo::exists(file))
        return defaultValue;
    QSettings ini(file, QSettings::IniFormat);
    const QVariant v = ini.value(iniKey(section, key));
    if (!v.isValid())
        return defaultValue;
    // An unquoted value with "," reads as a list; it is one text here.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool WriteIniValue(const QString &file, const QString &section, const QString &key, const QString &value)
{
    takeOverStaleLock(file);
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(iniKey(section, key), value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void ClearFolder(const QString &folder)
{
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : entries)
        QFile::remove(fi.absoluteFilePath());
}

QString GetSystemDir() { return QStringLiteral("/usr/lib"); }

QString RandomTip()
{
    const int n = CountRows(QStringLiteral("cqfriendhint"), QStringLiteral("finterid"));
    const int pick = int(QRandomGenerator::global()->bounded(n + 1));
    QSqlQuery q = Data().Exec(QStringLiteral("select fhint from cqfriendhint where finterid=?"), {pick});
    if (!q.next())
        return {};
    return q.value(0).toString().trimmed();
}

bool BackupDatabaseTo(const QString &folder, QString *error)
{
    const QString name = Now().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".nxk");
    QString dir = QDir::fromNativeSeparators(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    const QString target = dir + name;
    const QString source = DBFileName.isEmpty() ? Data().FileName() : DBFileName;

    Data().Close();
    bool copied = false;
    QString copyError;
    {
        const QString tmp = target + QStringLiteral(".part");
        QFile::remove(tmp);
        QFile src(source);
        if (!QFileInfo::exists(source)) {
            copyError = QStringLiteral("database file not found: ") + source;
        } else if (!src.copy(tmp)) {
            copyError = src.errorString();
        } else {
            QFile::remove(target);
            copied = QFile::rename(tmp, target);
            if (!copied) {
                copyError = QStringLiteral("cannot write ") + target;
                QFile::remove(tmp);
            }
        }
    }
    QString openError;
    if (!Data().Open(source, &openError))
        throw DbError(openError);
    if (!copied) {
        if (error)
            *error = copyError;
        return false;
    }
    const QString today = DateText(Today());
    Data().Exec(QStringLiteral("update pisysparameter set fparameter=? where fname=?"),
                {today, QStringLiteral("上次保存数据库的日期")});
    SysParas.BackUpDate = today;
    return true;
}

bool ReportEngineAvailable() { return true; }

bool RegisterComLibrary(const QString &file, int mode)
{
    Q_UNUSED(file);
    Q_UNUSED(mode);
    return false;
}

} // namespace norix
