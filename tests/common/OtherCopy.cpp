/*
 * Lets a test save the data module's database and have it overwritten from outside the module. The
 * backup goes through the shared Data() connection, while the restore opens two raw SQLite handles
 * of its own, so the module's connection meets the change as one made by somebody else.
 */
#include "OtherCopy.h"
#include "core/uniData.h"
#include <sqlite3.h>

namespace norix::test {

void BackUpTo(const QString &file) { Data().Exec(QStringLiteral("vacuum into ?"), {file}); }

QString RestoreByAnotherCopy(const QString &dbFile, const QString &backup)
{
    sqlite3 *to = nullptr;
    sqlite3 *from = nullptr;
    QString why;
    if (sqlite3_open_v2(dbFile.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(backup.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = QStringLiteral("open: ") + QString::fromUtf8(sqlite3_errmsg(to ? to : from));
    } else {
        sqlite3_busy_timeout(to, 5000);
        sqlite3_backup *copy = sqlite3_backup_init(to, "main", from, "main");
        // A step of -1 copies all the pages in one call. Without a backup object the reason is
        // left in the destination handle.
        const int stepped = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(to);
        const int finished = copy ? sqlite3_backup_finish(copy) : SQLITE_OK;
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            why = QStringLiteral("copy: ") + QString::fromUtf8(sqlite3_errmsg(to));
    }
    sqlite3_close(from);
    sqlite3_close(to);
    return why;
}

} // namespace norix::test
