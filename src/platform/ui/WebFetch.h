#pragma once
// Fetching a web address (the update component's downloads). The work is done by Qt's
// network library in a module of its own (src/modules/web/, built as norix-web.so beside the
// program), opened on the first fetch: that library and the ones it brings (proxy, Kerberos)
// are then not loaded and linked at every start of the program. This header is the whole
// contract between the two; it uses Qt Core only.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace norix {

class TWebFetch {
public:
    enum class Outcome {
        Done,
        Cancelled,      // stopped by Abort, by a handler, or by the transfer timeout
        NotFound,       // the server has no such file
        CannotConnect,  // refused, unknown host, timed out while connecting, no network
        ConnectionLost, // closed by the server or the network on the way
        Refused,        // the server did not accept the name and password
        Failed,         // any other error the server or the network gave
    };
    struct Handlers {
        // Each piece of the body as it comes; false stops the fetch (Outcome::Cancelled).
        std::function<bool(const QByteArray &chunk)> take;
        // Bytes received and the total (0 or less when unknown).
        std::function<void(qint64 received, qint64 total)> progress;
        // The server asks for a name and a password (*user holds the last one given): false
        // when the user gives none, and the server's refusal ends the fetch.
        std::function<bool(const QString &host, QString *user, QString *password)> credentials;
    };

    virtual ~TWebFetch() = default;
    // One GET of url, with a window's event loop running until it is over (no progress for
    // transferTimeoutMs ends it). *host: the host that answered.
    virtual Outcome Get(const QString &url, int transferTimeoutMs, const Handlers &handlers, QString *host) = 0;
    // Stops the fetch under way, if any.
    virtual void Abort() = 0;
};

// A new fetcher from the module, or null with *why (Chinese, for the user; the loader's own
// words go to the program log) when the module cannot be opened.
std::unique_ptr<TWebFetch> OpenWebFetch(QString *why);

// The module's one entry point.
using MakeWebFetchFn = TWebFetch *(*)();
inline constexpr const char kMakeWebFetchName[] = "norix_make_web_fetch";

} // namespace norix
