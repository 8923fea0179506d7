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
// Writes the value, creating file, section and key as needed; the file is replaced whole
// (a full disk leaves it as it was). False when the file cannot be written.
bool WriteIniValue(const QString &file, const QString &section, const QString &key, const QString &value);

// Deletes every file in the folder; sub-folders stay. Errors are ignored.
void ClearFolder(const QString &folder);
// The fixed system folder of this platform.
QString GetSystemDir();
// One tip from cqfriendhint, trimmed, or "".
QString RandomTip();

// Copies the database into the folder as yyyymmddhhnnss.nxk (an older file of that name is
// replaced): SQLite writes a consistent copy of what is committed (VACUUM INTO) under a
// temporary name, which is checked as a database of this system, synced and renamed into
// place; the program's connection stays open throughout. Then records today's date in
// 上次保存数据库的日期 and SysParas.BackUpDate. A failure returns false with *error
// (Chinese, naming the file), leaves no file and records nothing.
bool BackupDatabaseTo(const QString &folder, QString *error = nullptr);
// The same copy into the named file (an older file of that name is replaced).
bool BackupDatabaseToFile(const QString &file, QString *error = nullptr);
// Puts the backup file in the place of the open database: the file must be a whole database
// of this system; it is copied beside the database and checked while the current file stays
// in use, then the connection is closed, the copy renamed over the database in one step and
// the connection opened again. A refused or failed restore returns false with *error
// (Chinese, naming the file) and leaves the current database as it was, open.
bool RestoreDatabaseFrom(const QString &file, QString *error = nullptr);

// The report engine is built into the program.
bool ReportEngineAvailable();
// Nothing is registered on this platform; always false.
bool RegisterComLibrary(const QString &file, int mode);

} // namespace norix
