/*
 * Sends every message and question through one process-wide sink that can be replaced as a whole.
 * Until another is set, texts go to stderr and questions are answered No.
 */
#include "platform/Messages.h"
#include "core/NorixError.h"
#include <cstdio>

namespace norix {
namespace {
MessageSink defaultSink()
{
    MessageSink s;
    s.show = [](const QString &text, int icon, const QString &caption) {
        std::fprintf(stderr, "[%s %d] %s\n", qPrintable(caption), icon, qPrintable(text));
    };
    s.ask = [](const QString &text, int, const QString &caption) {
        std::fprintf(stderr, "[%s ?] %s -> No\n", qPrintable(caption), qPrintable(text));
        return false;
    };
    return s;
}
MessageSink &sinkRef()
{
    static MessageSink s = defaultSink();
    return s;
}
} // namespace

void SetMessageSink(const MessageSink &sink) { sinkRef() = sink; }
MessageSink CurrentMessageSink() { return sinkRef(); }

void ShowMessage(const QString &text, int icon, const QString &caption)
{
    // A sink without a show callback drops the message silently.
    if (sinkRef().show)
        sinkRef().show(text, icon, caption);
}

bool AskYesNo(const QString &text, int icon, const QString &caption)
{
    // With no ask callback the answer is No, so a confirmed action does not go ahead unasked.
    return sinkRef().ask ? sinkRef().ask(text, icon, caption) : false;
}

bool RunReported(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        // ErrorText turns the exception into the text of the error box; the caller learns of the
        // failure only through the false below.
        MessageError(ErrorText(e));
    }
    return false;
}

} // namespace norix
