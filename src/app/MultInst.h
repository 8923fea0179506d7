#pragma once
// Single instance: the running copy listens on a local socket named from the instance
// text; a new copy asks it (2), the running copy answers (1) and raises its own main
// window, and the new copy ends. The socket is a Unix stream socket in the temporary folder,
// made with the system's own calls (the program's start does not wait for a network library).
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QWidget;

namespace norix {

inline const QString kInstanceText = QStringLiteral("{9C439C64-7EA6-4C8B-805F-EBC8C8C3D73F}");

class TMultInst : public QObject {
    Q_OBJECT
public:
    enum AskResult { NoRunningCopy, Answered, NoAnswer };

    explicit TMultInst(QObject *parent = nullptr);
    ~TMultInst() override;
    // The socket name: the instance text and the user, so two users of one machine do not meet.
    static QString ServerName();
    // The socket's file: a name without "/" lies in the temporary folder.
    static QString SocketPath(const QString &serverName);
    // Asks a running copy to identify itself. NoRunningCopy when none listens; Answered when
    // it answered 1; NoAnswer when it did not answer within the timeout.
    static AskResult AskRunningCopy(const QString &serverName, int timeoutMs = 3000);
    enum ListenResult { Listening, Taken, ListenFailed };
    // Starts answering queries at the name. Taken when another copy listens there (of two
    // copies started at once, one listens and the other finds it); a stale socket of a dead
    // copy, or any file nobody listens on, is replaced. The socket is open to this user only
    // and removed when this object ends.
    ListenResult Listen(const QString &serverName);
    // The start of a copy: listens as the running copy when none runs (NoRunningCopy), or
    // asks the one that runs, even if it took the name a moment before this one
    // (Answered, NoAnswer).
    AskResult ListenOrAsk(const QString &serverName, int timeoutMs = 3000);

signals:
    // A new copy asked: the running copy brings its main window to the user.
    void raiseRequested();

private:
    struct Asker {
        QSocketNotifier *notifier;
        QByteArray pending; // what came short of a line end
    };
    void close();
    void onConnection();
    void onReadable(int fd);
    void drop(int fd);

    int listenFd = -1;
    QSocketNotifier *listenNotifier = nullptr;
    QString path;
    QHash<int, Asker> askers; // by socket

};

// Restores a minimised window or brings it to the front.
void BringWindowForward(QWidget *w);

} // namespace norix
