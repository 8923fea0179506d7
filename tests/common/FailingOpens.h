#pragma once
// A disk that refuses a database file for a while, as far as SQLite in this process can
// tell: while a FailingOpens lives, the next `count` opens of the file as a main database
// fail with an I/O error (every other file opens as ever). Needs SQLite::SQLite3.
#include <QFile>
#include <QString>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace norix::test {

class FailingOpens {
public:
    FailingOpens(const QString &file, int count)
    {
        char resolved[PATH_MAX];
        target() = ::realpath(QFile::encodeName(file).constData(), resolved) ? QByteArray(resolved) : QFile::encodeName(file);
        left() = count;
        base() = sqlite3_vfs_find(nullptr);
        shim = *base();
        shim.zName = "norix-failing-opens";
        shim.xOpen = &open;
        sqlite3_vfs_register(&shim, 1);
    }
    ~FailingOpens()
    {
        sqlite3_vfs_unregister(&shim);
        sqlite3_vfs_register(base(), 1);
    }
    FailingOpens(const FailingOpens &) = delete;
    FailingOpens &operator=(const FailingOpens &) = delete;

private:
    static QByteArray &target()
    {
        static QByteArray t;
        return t;
    }
    static std::atomic<int> &left()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static sqlite3_vfs *&base()
    {
        static sqlite3_vfs *b = nullptr;
        return b;
    }
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        if (name && (flags & SQLITE_OPEN_MAIN_DB)) {
            char resolved[PATH_MAX];
            const QByteArray path = ::realpath(name, resolved) ? QByteArray(resolved) : QByteArray(name);
            if (path == target() && left().fetch_sub(1) > 0) {
                file->pMethods = nullptr;
                return SQLITE_IOERR;
            }
        }
        return base()->xOpen(base(), name, file, flags, outFlags);
    }
    sqlite3_vfs shim{};
};

} // namespace norix::test
