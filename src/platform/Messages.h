#pragma once
// The one routine every message box and Yes/No question of the system goes through.
// The UI installs a sink that shows real boxes; tests install one that records texts
// and answers questions from a script.
#include <QString>
#include <functional>

namespace norix {

enum MsgIcon : int {
    MsgNone = 0,
    MsgError = 16,
    MsgQuestion = 32,
    MsgWarning = 48,
    MsgInfo = 64,
};

// Caption of every message box: the company short name.
inline const QString kMessageCaption = QStringLiteral("澄犀科技");

struct MessageSink {
    // Shows a message with one of the icons above.
    std::function<void(const QString &text, int icon, const QString &caption)> show;
    // Asks a Yes/No question; true on Yes.
    std::function<bool(const QString &text, int icon, const QString &caption)> ask;
};

void SetMessageSink(const MessageSink &sink);
MessageSink CurrentMessageSink();

void ShowMessage(const QString &text, int icon, const QString &caption = kMessageCaption);
inline void MessageInfo(const QString &text) { ShowMessage(text, MsgInfo); }
inline void MessageWarning(const QString &text) { ShowMessage(text, MsgWarning); }
inline void MessageError(const QString &text) { ShowMessage(text, MsgError); }
// Yes/No question without icon unless one is given; true on Yes.
bool AskYesNo(const QString &text, int icon = MsgNone, const QString &caption = kMessageCaption);

// Runs an action; an error it raises goes to the error box with its own text (ErrorText)
// and never escapes. True when the action ran to its end.
bool RunReported(const std::function<void()> &action);

} // namespace norix
