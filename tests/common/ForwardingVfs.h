#pragma once
// A file system under SQLite that hands every file method on to the default one below it: a
// test puts its own in place of the methods it needs (a fault, a slower sync, a log's index
// of its own) and keeps what it needs to know of each file in `Extra`. Needs SQLite::SQLite3.
#include <new>
#include <sqlite3.h>

namespace norix::test {

template <typename Extra>
class ForwardingVfs {
public:
    struct File {
        sqlite3_file base;
        Extra extra;
        sqlite3_file *inner() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static File *file(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
    static Extra &extra(sqlite3_file *f) { return file(f)->extra; }
    static sqlite3_file *in(sqlite3_file *f) { return file(f)->inner(); }

    // The methods of every file opened through this file system from now on: each hands the
    // call on until a test replaces it.
    static inline sqlite3_io_methods methods = {
        3,
        [](sqlite3_file *f) {
            const int rc = in(f)->pMethods->xClose(in(f));
            extra(f).~Extra();
            return rc;
        },
        [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), b, n, o); },
        [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) { return in(f)->pMethods->xWrite(in(f), b, n, o); },
        [](sqlite3_file *f, sqlite3_int64 n) { return in(f)->pMethods->xTruncate(in(f), n); },
        [](sqlite3_file *f, int flags) { return in(f)->pMethods->xSync(in(f), flags); },
        [](sqlite3_file *f, sqlite3_int64 *n) { return in(f)->pMethods->xFileSize(in(f), n); },
        [](sqlite3_file *f, int l) { return in(f)->pMethods->xLock(in(f), l); },
        [](sqlite3_file *f, int l) { return in(f)->pMethods->xUnlock(in(f), l); },
        [](sqlite3_file *f, int *r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); },
        [](sqlite3_file *f, int op, void *a) { return in(f)->pMethods->xFileControl(in(f), op, a); },
        [](sqlite3_file *f) { return in(f)->pMethods->xSectorSize(in(f)); },
        [](sqlite3_file *f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); },
        [](sqlite3_file *f, int i, int n, int e, void volatile **p) { return in(f)->pMethods->xShmMap(in(f), i, n, e, p); },
        [](sqlite3_file *f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); },
        [](sqlite3_file *f) { in(f)->pMethods->xShmBarrier(in(f)); },
        [](sqlite3_file *f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); },
        [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return in(f)->pMethods->xFetch(in(f), o, n, p); },
        [](sqlite3_file *f, sqlite3_int64 o, void *p) { return in(f)->pMethods->xUnfetch(in(f), o, p); },
    };
    // Called for each file opened, with its name and SQLite's open flags, to fill in `Extra`.
    static inline void (*opened)(Extra &extra, const char *name, int flags) = nullptr;
    // The file system below, once Install has run.
    static inline sqlite3_vfs *real = nullptr;
    // The file system itself: a test may put its own xDelete in place, for one.
    static inline sqlite3_vfs vfs{};

    // Makes this file system SQLite's default, over the default one, once (its `methods` and
    // `opened` may be set before or after).
    static void Install(const char *name)
    {
        if (!real) {
            real = sqlite3_vfs_find(nullptr);
            vfs = *real;
            vfs.zName = name;
            vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
            vfs.xOpen = &open;
        }
        sqlite3_vfs_register(&vfs, 1);
    }
    // The file system below is the default again for what opens next.
    static void Uninstall()
    {
        if (real)
            sqlite3_vfs_register(real, 1);
    }

private:
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
    {
        File *s = file(f);
        s->base.pMethods = nullptr;
        const int rc = real->xOpen(real, name, s->inner(), flags, outFlags);
        if (rc == SQLITE_OK && s->inner()->pMethods) {
            new (&s->extra) Extra{};
            if (opened)
                opened(s->extra, name, flags);
            s->base.pMethods = &methods;
        }
        return rc;
    }
};

} // namespace norix::test
