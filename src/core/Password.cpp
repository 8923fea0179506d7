#include "core/Password.h"
#include "core/NorixError.h"
#include "core/md5.h"
#include <QRegularExpression>
#include <QStringList>
#include <sodium.h>

namespace norix {

namespace {

const QString kPbkdf2Scheme = QStringLiteral("pbkdf2-sha256");

// Argon2id with libsodium's interactive limits (2 passes over 64 MB): a sign-in takes a
// small fraction of a second, a guess costs an attacker as much.
const unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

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
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray key = QByteArray::fromHex(parts[3].toLatin1());
    if (salt.isEmpty() || key.isEmpty())
        return false;
    const QByteArray derived = Pbkdf2HmacSha256(password.toUtf8(), salt, iterations, int(key.size()));
    return sodium_memcmp(derived.constData(), key.constData(), size_t(key.size())) == 0;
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
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), kOpsLimit, kMemLimit) != 0)
        throw NorixError(QStringLiteral("内存不足，无法保存密码。"));
    return QString::fromLatin1(out);
}

bool IsStrongPasswordHash(const QString &stored) { return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)); }

PasswordMatch MatchPassword(const QString &password, const QString &stored)
{
    if (stored.startsWith(QLatin1String("$argon2"))) {
        initSodium();
        const QByteArray s = stored.toLatin1();
        const QByteArray utf8 = password.toUtf8();
        if (s.size() >= crypto_pwhash_STRBYTES ||
            crypto_pwhash_str_verify(s.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) != 0)
            return PasswordMatch::None;
        return IsStrongPasswordHash(stored) && crypto_pwhash_str_needs_rehash(s.constData(), kOpsLimit, kMemLimit) == 0
                   ? PasswordMatch::Current
                   : PasswordMatch::Outdated;
    }
    if (stored.startsWith(kPbkdf2Scheme + QLatin1Char('$')))
        return pbkdf2Matches(password, stored) ? PasswordMatch::Outdated : PasswordMatch::None;
    static const QRegularExpression legacy(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (legacy.match(stored).hasMatch() && PasswordDigest(password) == stored.toLower())
        return PasswordMatch::Weak;
    return PasswordMatch::None;
}

bool CheckPassword(const QString &password, const QString &stored) { return MatchPassword(password, stored) != PasswordMatch::None; }

} // namespace norix
