// Linked into every test program (never into the program itself): the environment variables
// a test sets to stand for another computer's file system or another SQLite library, read at
// each ask through the data module's hooks (core/uniData.h).
//   NORIX_FILE_SYSTEM        where every database lies: "local" for a disk of this computer,
//                            any other text for that network kind ("NFS", "FUSE" ...)
//   NORIX_STATFS_AS          "REAL=ANSWER" (both in hex; ANSWER "fail" for a statfs that fails):
//                            a file system of the kind REAL answers ANSWER instead
//   NORIX_SQLITE_SOURCE_ID   stands for the id of the SQLite library the program links
#include "core/uniData.h"
#include <QByteArray>
#include <cerrno>

namespace {

bool fileSystem(QString *where)
{
    const QByteArray chosen = qgetenv("NORIX_FILE_SYSTEM");
    if (chosen.isEmpty())
        return false;
    *where = chosen == "local" ? QString() : QStringLiteral("网络文件系统 ") + QString::fromLocal8Bit(chosen);
    return true;
}

int statfsAs(unsigned int *kind)
{
    const QByteArray seam = qgetenv("NORIX_STATFS_AS");
    const qsizetype eq = seam.indexOf('=');
    bool ok = false;
    if (eq > 0 && seam.left(eq).toUInt(&ok, 16) == *kind && ok) {
        const QByteArray answer = seam.mid(eq + 1);
        if (answer == "fail")
            return EIO;
        *kind = answer.toUInt(nullptr, 16);
    }
    return 0;
}

const char *sqliteSourceId()
{
    static QByteArray id;
    id = qgetenv("NORIX_SQLITE_SOURCE_ID");
    return id.isEmpty() ? nullptr : id.constData();
}

const bool installed = [] {
    norix::FileSystemHook = fileSystem;
    norix::StatfsHook = statfsAs;
    norix::SqliteSourceIdHook = sqliteSourceId;
    return true;
}();

} // namespace
