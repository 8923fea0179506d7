#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

namespace {

// A working folder of the program: ".norix-part-" and six letters or digits, holding the
// mark file with the mark text.
const char kPartPrefix[] = ".norix-part-";
const char kMarkName[] = ".norix-part";
const QByteArray kMarkText = QByteArrayLiteral("norix working folder\n");

bool isPartFolderName(const QString &entry)
{
    static const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(QLatin1String(kPartPrefix)) +
                                       QStringLiteral("[A-Za-z0-9]{6}$"));
    return re.match(entry).hasMatch();
}

// The mark text, or what a process cut short or a power cut left of it: its beginning, or
// bytes never written (zeros).
bool isMarkOrPartOfIt(const QByteArray &text)
{
    if (text.size() > kMarkText.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) != kMarkText.at(i) && text.at(i) != '\0')
            return false;
    return true;
}

// Removes the working folder: every file in it but the mark, then the mark, then the folder.
// The caller holds the mark's lock.
void removeWorkFolder(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry != QLatin1String(kMarkName))
            ::unlink(QFile::encodeName(dir.filePath(entry)).constData());
    ::unlink(QFile::encodeName(dir.filePath(QLatin1String(kMarkName))).constData());
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

PartFile::PartFile(const QString &folder, const QString &name) : folder(folder), baseName(name) {}

PartFile::~PartFile()
{
    if (fd < 0)
        return;
    removeWorkFolder(workFolder);
    ::close(fd); // its lock goes with it
}

bool PartFile::Create(QString *error)
{
    // Another process's RemoveLeftovers may take a folder made here before its mark is
    // locked (an empty folder, an empty mark nobody holds): then it starts over in a new one.
    int e = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        e = makeWorkFolder();
        if (e != EAGAIN)
            break;
    }
    if (e != 0)
        return failed(error, QDir(folder).filePath(baseName), errnoText(e));
    return true;
}

int PartFile::makeWorkFolder()
{
    QByteArray path = QFile::encodeName(QDir(folder).filePath(QLatin1String(kPartPrefix) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(path.data()))
        return errno;
    const QString work = QFile::decodeName(path);
    // The mark is locked before it says anything, and synced (with its name in the folder)
    // before the file is made: a folder whose mark is empty or partial and not locked is
    // what a process cut short left.
    const QByteArray mark = QFile::encodeName(QDir(work).filePath(QLatin1String(kMarkName)));
    const int markFd = ::open(mark.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int e = markFd < 0 ? (errno == ENOENT ? EAGAIN : errno) : 0;
    if (e == 0 && ::flock(markFd, LOCK_EX) != 0)
        e = errno;
    struct stat st {};
    if (e == 0 && ::fstat(markFd, &st) != 0)
        e = errno;
    if (e == 0 && st.st_nlink == 0) {
        ::close(markFd);
        return EAGAIN; // taken as a leftover before it was locked
    }
    errno = 0;
    if (e == 0 && ::write(markFd, kMarkText.constData(), size_t(kMarkText.size())) != kMarkText.size())
        e = errno != 0 ? errno : ENOSPC;
    if (e == 0 && ::fsync(markFd) != 0)
        e = errno;
    if (e == 0)
        e = syncPath(path, O_RDONLY | O_DIRECTORY);
    const QString file = QDir(work).filePath(baseName);
    if (e == 0) {
        const int made = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made < 0)
            e = errno;
        else
            ::close(made);
    }
    if (e != 0) {
        if (e != EAGAIN)
            removeWorkFolder(work);
        if (markFd >= 0)
            ::close(markFd);
        return e;
    }
    workFolder = work;
    fd = markFd;
    name = file;
    return 0;
}

void RemoveLeftovers(const QString &folder)
{
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!isPartFolderName(entry))
            continue;
        const QString work = dir.filePath(entry);
        const QByteArray mark = QFile::encodeName(QDir(work).filePath(QLatin1String(kMarkName)));
        // Opened without waiting: a named pipe or a device in the mark's place would hold the
        // open (or the read) for ever. Only a regular file is a mark; a folder with anything
        // else there is left as it is.
        const int fd = ::open(mark.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Not marked: only an empty folder goes (a process cut short before its mark).
            ::rmdir(QFile::encodeName(work).constData());
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) { // its owner is gone
            char text[64] = {};
            const ssize_t n = ::read(fd, text, sizeof text);
            if (n >= 0 && isMarkOrPartOfIt(QByteArray(text, int(n))))
                removeWorkFolder(work);
        }
        ::close(fd);
    }
}

} // namespace norix
