#pragma once
// The error every routine of the system raises for a failure a user should be told about
// (the data module's, the report engine's, a text that is not a date or a number). It
// carries the text as a QString, so Chinese messages reach the message box unchanged.
#include <QString>
#include <stdexcept>

namespace norix {

class NorixError : public std::runtime_error {
public:
    explicit NorixError(const QString &message) : std::runtime_error(message.toStdString()), msg(message) {}
    QString message() const { return msg; }

private:
    QString msg;
};

// A text that should read as a number (or a whole number) and does not.
class NumberTextError : public NorixError {
public:
    explicit NumberTextError(const QString &text, bool whole = false)
        : NorixError(QStringLiteral("“%1”不是有效的%2。").arg(text, whole ? QStringLiteral("整数") : QStringLiteral("数字"))),
          bad(text)
    {
    }
    QString text() const { return bad; }

private:
    QString bad;
};

// A text that should read as a date ("yyyy-MM-dd") and does not.
class DateTextError : public NorixError {
public:
    explicit DateTextError(const QString &text) : NorixError(QStringLiteral("“%1”不是有效的日期。").arg(text)), bad(text) {}
    QString text() const { return bad; }

private:
    QString bad;
};

// The text of any error: the message of a NorixError, else what() read as UTF-8.
inline QString ErrorText(const std::exception &e)
{
    if (const auto *n = dynamic_cast<const NorixError *>(&e))
        return n->message();
    return QString::fromUtf8(e.what());
}

} // namespace norix
