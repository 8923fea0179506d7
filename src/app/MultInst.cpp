#include "app/MultInst.h"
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

bool TMultInst::Listen(const QString &serverName)
{
    close();
    const QString target = SocketPath(serverName);
    sockaddr_un addr;
    if (!socketAddress(target, &addr))
        return false;
    // Made in a folder of its own, open to this user only, then moved into place: the socket
    // never stands at its name open to others, and a dead copy's socket is replaced whole.
    QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.norix-XXXXXX"));
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray made = folder + "/s";
    sockaddr_un madeAddr;
    if (!socketAddress(QFile::decodeName(made), &madeAddr)) {
        ::rmdir(folder.constData());
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&madeAddr), sizeof madeAddr) == 0 &&
              ::chmod(made.constData(), S_IRWXU) == 0 && ::listen(fd, 50) == 0 &&
              ::rename(made.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(made.constData());
    }
    ::rmdir(folder.constData());
    if (!ok)
        return false;
    listenFd = fd;
    path = target;
    listenNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(listenNotifier, &QSocketNotifier::activated, this, &TMultInst::onConnection);
    return true;
}

void TMultInst::close()
{
    for (const int fd : askers.keys())
        drop(fd);
    if (listenFd < 0)
        return;
    delete listenNotifier;
    listenNotifier = nullptr;
    ::close(listenFd);
    ::unlink(QFile::encodeName(path).constData());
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
    w->raise();
    w->activateWindow();
}

} // namespace norix
