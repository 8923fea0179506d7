#include "platform/WholeFile.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    return true;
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
    syncPath(QFile::encodeName(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace norix
