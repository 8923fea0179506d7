#include "app/MultInst.h"
#include "platform/ui/FloatingWindows.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace norix {

namespace {

bool socketAddress(const QString &path, sockaddr_un *addr)
{
    const QByteArray name = QFile::encodeName(path);
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof addr->sun_path))
        return false;
    std::memcpy(addr->sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits for fd to become ready for events, up to ms milliseconds (a signal does not cut it short).
bool waitFor(int fd, short events, qint64 ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        pollfd p{fd, events, 0};
        const qint64 left = ms - t.elapsed();
        if (left < 0)
            return false;
        const int n = ::poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

TMultInst::TMultInst(QObject *parent) : QObject(parent) {}

TMultInst::~TMultInst() { close(); }

QString TMultInst::ServerName()
{
    return QStringLiteral("norix-") + kInstanceText + QStringLiteral("-") + QString::number(getuid());
}

QString TMultInst::SocketPath(const QString &serverName)
{
    if (serverName.startsWith(QLatin1Char('/')))
        return serverName;
    return QDir::tempPath() + QLatin1Char('/') + serverName;
}

TMultInst::AskResult TMultInst::AskRunningCopy(const QString &serverName, int timeoutMs)
{
    sockaddr_un addr;
    if (!socketAddress(SocketPath(serverName), &addr))
        return NoRunningCopy;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return NoRunningCopy;
    const auto done = [fd](AskResult r) {
        ::close(fd);
        return r;
    };
    // No socket or nobody listening means no running copy. A listener whose queue is full
    // is asked again for up to a second.
    QElapsedTimer t;
    t.start();
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
        if ((errno != EAGAIN && errno != EINTR) || t.elapsed() >= qMin(timeoutMs, 1000))
            return done(NoRunningCopy);
        ::poll(nullptr, 0, 10);
    }
    t.restart();
    const char ask[] = "2\n";
    if (::send(fd, ask, 2, MSG_NOSIGNAL) != 2)
        return done(NoAnswer);
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!waitFor(fd, POLLIN, timeoutMs - t.elapsed()))
            break;
        char buf[64];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        reply.append(buf, n);
    }
    return done(reply.trimmed() == "1" ? Answered : NoAnswer);
}

TMultInst::ListenResult TMultInst::Listen(const QString &serverName)
{
    close();
    const QString target = SocketPath(serverName);
    const QByteArray name = QFile::encodeName(target);
    sockaddr_un addr;
    if (!socketAddress(target, &addr))
        return ListenFailed;
    // Copies starting at once take their turns here, so that a socket nobody listens on (a
    // dead copy's) is replaced by one copy only. (A lock file another user made is not
    // waited for.)
    const int lockFd = ::open((name + ".lock").constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat lockStat {};
    if (lockFd >= 0 && ::fstat(lockFd, &lockStat) == 0 && lockStat.st_uid == ::getuid())
        while (::flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Bound at its name, which only one socket can take: a second copy fails here and finds
    // the first. The socket is made open to this user only (it never stands at its name
    // open to others).
    const auto bindAtName = [&] {
        const mode_t mask = ::umask(077);
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
        const int e = errno;
        ::umask(mask);
        errno = e;
        return bound;
    };
    ListenResult result = ListenFailed;
    if (fd >= 0) {
        bool bound = bindAtName();
        if (!bound && errno == EADDRINUSE) {
            // Another copy at the name, or what a dead copy left (nobody listens there).
            // (a listener whose queue is full is one too)
            const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            const bool listening = probe >= 0 && (::connect(probe, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0 ||
                                                  errno == EAGAIN);
            const bool refused = !listening && errno == ECONNREFUSED;
            if (probe >= 0)
                ::close(probe);
            if (listening)
                result = Taken;
            else if (refused && ::unlink(name.constData()) == 0)
                bound = bindAtName();
        }
        if (bound && ::listen(fd, 50) == 0)
            result = Listening;
        else if (bound)
            ::unlink(name.constData());
    }
    if (lockFd >= 0)
        ::close(lockFd);
    if (result != Listening) {
        if (fd >= 0)
            ::close(fd);
        return result;
    }
    listenFd = fd;
    path = target;
    listenNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(listenNotifier, &QSocketNotifier::activated, this, &TMultInst::onConnection);
    return Listening;
}

TMultInst::AskResult TMultInst::ListenOrAsk(const QString &serverName, int timeoutMs)
{
    // Another copy may take the name between the question and the listening: then it is
    // asked. (A copy that cannot listen runs all the same.)
    for (int attempt = 0; attempt < 3; ++attempt) {
        const AskResult asked = AskRunningCopy(serverName, timeoutMs);
        if (asked != NoRunningCopy || Listen(serverName) != Taken)
            return asked;
    }
    return NoRunningCopy;
}

void TMultInst::close()
{
    for (const int fd : askers.keys())
        drop(fd);
    if (listenFd < 0)
        return;
    delete listenNotifier;
    listenNotifier = nullptr;
    // The name goes while the socket still listens: a copy starting meanwhile never takes
    // it for a dead copy's and replaces it, only for this one to remove the new socket.
    ::unlink(QFile::encodeName(path).constData());
    ::close(listenFd);
    listenFd = -1;
    path.clear();
}

void TMultInst::onConnection()
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        askers.insert(fd, Asker{notifier, {}});
        connect(notifier, &QSocketNotifier::activated, this, [this, fd]() { onReadable(fd); });
    }
}

void TMultInst::onReadable(int fd)
{
    auto it = askers.find(fd);
    if (it == askers.end())
        return;
    char buf[256];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        it->pending.append(buf, n);
    const bool ended = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
    qsizetype eol;
    int asked = 0;
    while ((eol = it->pending.indexOf('\n')) >= 0) {
        const QByteArray line = it->pending.left(eol).trimmed();
        it->pending.remove(0, eol + 1);
        // 2 asks which copy runs; anything else changes nothing.
        if (line == "2") {
            ::send(fd, "1\n", 2, MSG_NOSIGNAL);
            ++asked;
        }
    }
    if (ended)
        drop(fd);
    // Told after the reading is done: a slot's own event loop may come back here.
    for (int i = 0; i < asked; ++i)
        emit raiseRequested();
}

void TMultInst::drop(int fd)
{
    const auto it = askers.constFind(fd);
    if (it == askers.cend())
        return;
    it->notifier->setEnabled(false);
    it->notifier->deleteLater();
    askers.erase(it);
    ::close(fd);
}

void BringWindowForward(QWidget *w)
{
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->show();
    TurnToWindow(w);
}

} // namespace norix
