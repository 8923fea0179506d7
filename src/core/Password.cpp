#include "core/Password.h"
#include "core/NorixError.h"
#include "core/md5.h"
#include "platform/ProgramLog.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <sodium.h>

namespace norix {

namespace {

const QString kPbkdf2Scheme = QStringLiteral("pbkdf2-sha256");
// What the program wrote in that form: 120,000 iterations, a key of 32 bytes. A stored string
// asking for more is refused before anything is derived (10,000,000 iterations would make one
// sign-in take seconds, and the key's length multiplies the work again).
constexpr int kPbkdf2Iterations = 120000;
constexpr int kPbkdf2KeyBytes = 32;

// Argon2id with libsodium's interactive limits (2 passes over 64 MB): a sign-in takes a
// small fraction of a second, a guess costs an attacker as much.
const unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A stored string asking for more work than the program's own is not checked: said in the
// program's log with the head of the string (never the salt or the hash).
bool overOwnCosts(const QString &stored, int headParts)
{
    LogProgramLine(QStringLiteral("密码的存储值要求的计算量超过本程序的上限，没有核对：") +
                   stored.section(QLatin1Char('$'), 0, headParts - 1));
    return false;
}

void initSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw NorixError(QStringLiteral("密码组件不能启动，无法检查或保存密码。"));
}

QByteArray hmacSha256(const crypto_auth_hmacsha256_state &keyed, const QByteArray &message)
{
    crypto_auth_hmacsha256_state st = keyed;
    QByteArray out(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char *>(message.constData()),
                                  static_cast<unsigned long long>(message.size()));
    crypto_auth_hmacsha256_final(&st, reinterpret_cast<unsigned char *>(out.data()));
    sodium_memzero(&st, sizeof st);
    return out;
}

bool pbkdf2Matches(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts.size() == 4 ? parts[1].toInt(&ok) : 0;
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || key.isEmpty())
        return false;
    if (iterations > kPbkdf2Iterations || key.size() > kPbkdf2KeyBytes)
        return overOwnCosts(stored, 2);
    const QByteArray derived = Pbkdf2HmacSha256(password.toUtf8(), salt, iterations, int(key.size()));
    return sodium_memcmp(derived.constData(), key.constData(), size_t(key.size())) == 0;
}

// Whether the costs a stored Argon2 string names ("m=<KiB>,t=<passes>,p=<lanes>") are within
// the program's own: no more memory, no more work (memory times passes), one lane. Read
// before libsodium is asked, which would spend whatever the string names.
bool withinOwnCosts(const QString &stored)
{
    static const QRegularExpression costs(QStringLiteral("^\\$argon2id?\\$v=\\d+\\$m=(\\d{1,12}),t=(\\d{1,12}),p=(\\d{1,3})\\$"));
    const QRegularExpressionMatch m = costs.match(stored);
    if (!m.hasMatch())
        return false;
    const unsigned long long memory = m.captured(1).toULongLong() * 1024ULL;
    const unsigned long long passes = m.captured(2).toULongLong();
    const unsigned long long ownMemory = kMemLimit;
    const unsigned long long ownWork = ownMemory * kOpsLimit;
    if (memory > ownMemory || passes > ownWork / std::max(memory, 1ULL) || m.captured(3) != QLatin1String("1"))
        return overOwnCosts(stored, 4);
    return true;
}

} // namespace

QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength)
{
    initSodium();
    crypto_auth_hmacsha256_state keyed;
    crypto_auth_hmacsha256_init(&keyed, reinterpret_cast<const unsigned char *>(password.constData()), size_t(password.size()));
    QByteArray out;
    for (quint32 block = 1; out.size() < keyLength; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        QByteArray u = hmacSha256(keyed, salt + index);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = hmacSha256(keyed, u);
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    sodium_memzero(&keyed, sizeof keyed);
    out.truncate(keyLength);
    return out;
}

QString MakePasswordHash(const QString &password)
{
    initSodium();
    const QByteArray utf8 = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOpsLimit, kMemLimit) != 0)
        throw NorixError(QStringLiteral("内存不足，无法保存密码。"));
    return QString::fromLatin1(out);
}

bool IsStrongPasswordHash(const QString &stored) { return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)); }

bool IsOlderPasswordDigest(const QString &stored)
{
    static const QRegularExpression legacy(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return legacy.match(stored).hasMatch();
}

bool MatchesOlderPasswordDigest(const QString &password, const QString &stored)
{
    return IsOlderPasswordDigest(stored) && PasswordDigest(password.trimmed()).compare(stored, Qt::CaseInsensitive) == 0;
}

PasswordMatch MatchPassword(const QString &typed, const QString &stored)
{
    const QString password = typed.trimmed();
    // The digest of zero bytes comes from the empty text alone: nothing less than the whole
    // password to guess.
    if (password.isEmpty() && MatchesOlderPasswordDigest(password, stored))
        return PasswordMatch::Cleared;
    if (stored.startsWith(QLatin1String("$argon2"))) {
        initSodium();
        const QByteArray s = stored.toLatin1();
        const QByteArray utf8 = password.toUtf8();
        if (s.size() >= crypto_pwhash_STRBYTES || !withinOwnCosts(stored) ||
            crypto_pwhash_str_verify(s.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) != 0)
            return PasswordMatch::None;
        return IsStrongPasswordHash(stored) && crypto_pwhash_str_needs_rehash(s.constData(), kOpsLimit, kMemLimit) == 0
                   ? PasswordMatch::Current
                   : PasswordMatch::Outdated;
    }
    if (stored.startsWith(kPbkdf2Scheme + QLatin1Char('$')))
        return pbkdf2Matches(password, stored) ? PasswordMatch::Outdated : PasswordMatch::None;
    return PasswordMatch::None;
}

bool CheckPassword(const QString &password, const QString &stored) { return MatchPassword(password, stored) != PasswordMatch::None; }

} // namespace norix
