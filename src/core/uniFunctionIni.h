#pragma once
// The per-machine settings file, working folders, tips, backup copy and the report
// engine's registration.
#include <QString>

namespace norix {

// <program folder>setting.ini
QString SettingsFile();
// The value, or the default when the file, section or key is missing. Values come back
// exactly as written (a value with "," stays one text).
QString ReadIniValue(const QString &file, const QString &section, const QString &key, const QString &defaultValue);
// Writes the value, creating file, section and key as needed. False when the file cannot
// be written.
bool WriteIniValue(const QString &file, const QString &section, const QString &key, const QString &value);

// Deletes every file in the folder; sub-folders stay. Errors are ignored.
void ClearFolder(const QString &folder);
// The fixed system folder of this platform.
QString GetSystemDir();
// One tip from cqfriendhint, trimmed, or "".
QString RandomTip();

// Copies the database file into the folder as yyyymmddhhnnss.nxk, with the connection
// closed during the copy, then records today's date in 上次保存数据库的日期 and
// SysParas.BackUpDate. A failed copy returns false with *error and records nothing.
bool BackupDatabaseTo(const QString &folder, QString *error = nullptr);

// The report engine is built into the program.
bool ReportEngineAvailable();
// Nothing is registered on this platform; always false.
bool RegisterComLibrary(const QString &file, int mode);

} // namespace norix
