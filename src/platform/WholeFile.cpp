#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norix {

namespace {

bool failed(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QStringLiteral("无法写入文件：%1（%2）").arg(path, why);
    return false;
}

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// fsync of a file or folder; errno on failure, 0 on success.
int syncPath(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// The mode of a new file: 0666 less the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// After a rename: the folder synced, so that the new name survives a power cut.
bool syncFolderOf(const QString &target, QString *error)
{
    const int e = syncPath(QFile::encodeName(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY);
    if (e != 0)
        return failed(error, target, QStringLiteral("文件夹没有写入磁盘：") + errnoText(e));
    return true;
}

const char *const kSqliteEndings[] = {"-journal", "-wal", "-shm"};

} // namespace

bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // Unbuffered: every byte goes to the file in the write below, where a short count shows.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(error, path, f.errorString());
    // A write that stops short (a full disk) is no error to QSaveFile: check the count.
    // (The temporary file goes with `f` when it is not committed.)
    errno = 0;
    if (f.write(bytes) != bytes.size()) {
        const int e = errno;
        return failed(error, path, f.error() != QFileDevice::NoError ? f.errorString() : errnoText(e != 0 ? e : ENOSPC));
    }
    if (!f.commit()) // syncs the file before it takes the target's place
        return failed(error, path, f.errorString());
    return syncFolderOf(path, error);
}

bool ReplaceFileWith(const QString &tempPath, const QString &target, QString *error, PlacedMode mode)
{
    const QByteArray from = QFile::encodeName(tempPath);
    const QByteArray to = QFile::encodeName(target);
    int e = 0;
    if (mode == PlacedMode::UserFile) {
        struct stat old {};
        const mode_t wanted = ::stat(to.constData(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
        if (::chmod(from.constData(), wanted) != 0)
            e = errno;
    }
    if (e == 0)
        e = syncPath(from, O_RDONLY);
    if (e == 0 && ::rename(from.constData(), to.constData()) != 0)
        e = errno;
    if (e != 0) {
        ::unlink(from.constData());
        return failed(error, target, errnoText(e));
    }
    return syncFolderOf(target, error);
}

PartFile::PartFile(const QString &fileTemplate) : fileTemplate(fileTemplate) {}

PartFile::~PartFile()
{
    if (fd < 0)
        return;
    if (!kept)
        for (const QString &path : {name, name + QLatin1String(kSqliteEndings[0]), name + QLatin1String(kSqliteEndings[1]),
                                    name + QLatin1String(kSqliteEndings[2])})
            ::unlink(QFile::encodeName(path).constData());
    ::close(fd); // its lock goes with it
}

bool PartFile::Create(QString *error)
{
    // The lock is taken on the file just made. A RemoveLeftovers of another process may
    // have taken it first and removed the file: then another name is tried.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QByteArray path = QFile::encodeName(fileTemplate);
        const int made = ::mkostemp(path.data(), O_CLOEXEC);
        if (made < 0)
            return failed(error, fileTemplate, errnoText(errno));
        struct stat mine {}, there {};
        if (::flock(made, LOCK_EX | LOCK_NB) == 0 && ::fstat(made, &mine) == 0 && ::stat(path.constData(), &there) == 0 &&
            mine.st_ino == there.st_ino && mine.st_dev == there.st_dev) {
            fd = made;
            name = QFile::decodeName(path);
            return true;
        }
        ::close(made);
    }
    return failed(error, fileTemplate, errnoText(EBUSY));
}

void RemoveLeftovers(const QString &folder, const QRegularExpression &pattern)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : names) {
        QString base = entry;
        for (const char *ending : kSqliteEndings)
            if (base.endsWith(QLatin1String(ending)))
                base.chop(qsizetype(std::strlen(ending)));
        if (!pattern.match(base).hasMatch())
            continue;
        const QByteArray basePath = QFile::encodeName(dir.filePath(base));
        const int fd = ::open(basePath.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) { // a PartFile of a running process
            ::close(fd);
            continue;
        }
        ::unlink(QFile::encodeName(dir.filePath(entry)).constData());
        if (fd >= 0)
            ::close(fd);
    }
}

} // namespace norix
