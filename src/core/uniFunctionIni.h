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
// place; the program's connection stays open throughout and other processes go on saving.
// Unfinished copies an earlier backup left in the folder (cut short by a power cut or a
// killed process) are removed first. Then records today's date in 上次保存数据库的日期 and
// SysParas.BackUpDate. A failure returns false with *error (Chinese, naming the file),
// leaves no file and records nothing. When the file is whole but the date cannot be
// recorded, the result is true and *note says so (else *note is empty).
bool BackupDatabaseTo(const QString &folder, QString *error = nullptr, QString *note = nullptr);
// The same copy into the named file (an older file of that name is replaced).
bool BackupDatabaseToFile(const QString &file, QString *error = nullptr, QString *note = nullptr);
// Puts the content of a backup file in the place of the open database's: the file must be a
// whole database of this system of a schema version not newer than the program's. An older
// one is first copied beside the database and upgraded there. The content is then copied
// into the open database in one write transaction under its write lock, so that other
// processes reading or saving meanwhile wait for it or go on with what they read, and go on
// with the restored data afterwards. A refused or failed restore returns false with *error
// (Chinese, naming the file; technical text in the program's log) and leaves the current
// database as it was, open; a copy of another text encoding is refused. Only when the
// database cannot be opened again after the upgrade of an older copy (tried a few times)
// is it left closed, and the message says that the program must be restarted.
bool RestoreDatabaseFrom(const QString &file, QString *error = nullptr);
// Removes the working copies a restore left beside the database file when it was cut short.
void RemoveRestoreLeftovers(const QString &databaseFile);

// The report engine is built into the program.
bool ReportEngineAvailable();
// Nothing is registered on this platform; always false.
bool RegisterComLibrary(const QString &file, int mode);

} // namespace norix
