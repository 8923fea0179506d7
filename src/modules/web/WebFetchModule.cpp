// norix-web.so: the fetcher of platform/ui/WebFetch.h on Qt's network library. It is built
// with Qt alone (none of the program's code), and the program opens it on its first fetch.
#include "platform/ui/WebFetch.h"
#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {

using norix::TWebFetch;

// Turns Qt's asynchronous network access into a blocking Get. One object serves one fetch at a
// time, because current and handlers describe the running call only.
class TQtWebFetch final : public TWebFetch {
public:
    TQtWebFetch()
    {
        QObject::connect(&net, &QNetworkAccessManager::authenticationRequired, &net,
                         [this](QNetworkReply *reply, QAuthenticator *auth) {
                             // Returning without filling auth leaves the request unauthenticated;
                             // it then ends with AuthenticationRequiredError, which Get reports as
                             // Refused.
                             if (!handlers || !handlers->credentials)
                                 return;
                             QString user = auth->user();
                             QString password;
                             if (!handlers->credentials(reply->url().host(), &user, &password))
                                 return;
                             auth->setUser(user);
                             auth->setPassword(password);
                         });
    }

    // Runs a local event loop until the reply finishes, so other events of the thread are handled
    // meanwhile and Abort can be called from them. The handlers are held by address and must live
    // until Get returns.
    Outcome Get(const QString &url, int transferTimeoutMs, const Handlers &h, QString *host) override
    {
        QNetworkRequest request{QUrl(url)};
        request.setTransferTimeout(transferTimeoutMs);
        QNetworkReply *reply = net.get(request);
        current = reply;
        handlers = &h;
        QEventLoop loop;
        bool stopped = false;
        auto take = [&] {
            const QByteArray chunk = reply->readAll();
            if (stopped || chunk.isEmpty())
                return;
            if (h.take && !h.take(chunk)) {
                // Set before abort, because abort can emit finished at once and the flag must
                // already block further chunks.
                stopped = true;
                reply->abort();
            }
        };
        // Using loop as the context ties these connections to this call; they end when it goes out
        // of scope.
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&h](qint64 received, qint64 total) {
            if (h.progress)
                h.progress(received, total);
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A reply that has already finished will not emit the signal again, and the loop would
        // never quit.
        if (!reply->isFinished())
            loop.exec();
        // Collects bytes still buffered when the loop ended. The handler may refuse this last
        // chunk too, which makes the result Cancelled.
        take();
        current = nullptr;
        handlers = nullptr;
        const QNetworkReply::NetworkError code = reply->error();
        // Taken from the reply, not the request, since a followed redirect can change the host.
        if (host)
            *host = reply->url().host();
        reply->deleteLater();
        // Tested before the error code, so a refusal by the take handler counts as Cancelled even
        // when the reply itself finished without error.
        if (stopped)
            return Outcome::Cancelled;
        switch (code) {
        case QNetworkReply::NoError:
            return Outcome::Done;
        case QNetworkReply::OperationCanceledError:
            return Outcome::Cancelled;
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::ContentGoneError:
            return Outcome::NotFound;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::UnknownNetworkError:
            return Outcome::CannotConnect;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return Outcome::ConnectionLost;
        case QNetworkReply::AuthenticationRequiredError:
            return Outcome::Refused;
        default:
            return Outcome::Failed;
        }
    }

    // Aborting makes the reply finish, which ends the loop in Get. Between fetches current is null
    // and nothing happens.
    void Abort() override
    {
        if (current)
            current->abort();
    }

private:
    QNetworkAccessManager net;
    QPointer<QNetworkReply> current;
    const Handlers *handlers = nullptr;
};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name in the loaded library.
// The caller receives ownership of the new object.
extern "C" __attribute__((visibility("default"))) TWebFetch *norix_make_web_fetch() { return new TQtWebFetch; }
