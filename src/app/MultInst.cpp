#include "app/MultInst.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <QElapsedTimer>
#include <QWidget>
#include <unistd.h>

namespace norix {

TMultInst::TMultInst(QObject *parent) : QObject(parent) {}

QString TMultInst::ServerName()
{
    return QStringLiteral("norix-") + kInstanceText + QStringLiteral("-") + QString::number(getuid());
}

TMultInst::AskResult TMultInst::AskRunningCopy(const QString &serverName, int timeoutMs)
{
    QLocalSocket sock;
    sock.connectToServer(serverName);
    if (!sock.waitForConnected(qMin(timeoutMs, 1000)))
        return NoRunningCopy;
    sock.write("2\n");
    sock.flush();
    QByteArray reply;
    QElapsedTimer t;
    t.start();
    while (!reply.contains('\n') && t.elapsed() < timeoutMs) {
        if (!sock.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
            break;
        reply += sock.readAll();
    }
    sock.disconnectFromServer();
    return reply.trimmed() == "1" ? Answered : NoAnswer;
}

bool TMultInst::Listen(const QString &serverName)
{
    if (!server) {
        server = new QLocalServer(this);
        server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server, &QLocalServer::newConnection, this, &TMultInst::onConnection);
    }
    if (server->listen(serverName))
        return true;
    QLocalServer::removeServer(serverName);
    return server->listen(serverName);
}

void TMultInst::onConnection()
{
    while (QLocalSocket *sock = server->nextPendingConnection()) {
        connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
        connect(sock, &QLocalSocket::readyRead, this, [this, sock]() {
            while (sock->canReadLine()) {
                const QByteArray line = sock->readLine().trimmed();
                // 2 asks which copy runs; anything else changes nothing.
                if (line == "2") {
                    sock->write("1\n");
                    sock->flush();
                    emit raiseRequested();
                }
            }
        });
    }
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
