#include "core/Password.h"
#include "core/md5.h"
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

namespace norix {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

// HMAC-SHA256 with the key already padded and xor-ed into its inner and outer blocks.
struct Hmac {
    explicit Hmac(QByteArray key)
    {
        if (key.size() > 64)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(64, '\0');
        inner = key;
        outer = key;
        for (int i = 0; i < 64; ++i) {
            inner[i] = char(inner[i] ^ 0x36);
            outer[i] = char(outer[i] ^ 0x5c);
        }
    }
    QByteArray operator()(const QByteArray &message) const
    {
        const QByteArray in = QCryptographicHash::hash(inner + message, QCryptographicHash::Sha256);
        return QCryptographicHash::hash(outer + in, QCryptographicHash::Sha256);
    }
    QByteArray inner, outer;
};

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength)
{
    const Hmac mac(password);
    QByteArray out;
    for (quint32 block = 1; out.size() < keyLength; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        QByteArray u = mac(salt + index);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = mac(u);
            for (int k = 0; k < t.size(); ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out += t;
    }
    out.truncate(keyLength);
    return out;
}

QString MakePasswordHash(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = char(QRandomGenerator::system()->bounded(256));
    const QByteArray key = Pbkdf2HmacSha256(password.toUtf8(), salt, kIterations, kKeyBytes);
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(key.toHex())}
        .join(QLatin1Char('$'));
}

bool IsStrongPasswordHash(const QString &stored) { return stored.startsWith(kScheme + QLatin1Char('$')); }

bool CheckPassword(const QString &password, const QString &stored, bool *outdated)
{
    if (outdated)
        *outdated = false;
    if (IsStrongPasswordHash(stored)) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        bool ok = false;
        const int iterations = parts.size() == 4 ? parts[1].toInt(&ok) : 0;
        if (!ok || iterations < 1 || iterations > 10000000)
            return false;
        const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
        const QByteArray key = QByteArray::fromHex(parts[3].toLatin1());
        if (salt.isEmpty() || key.isEmpty())
            return false;
        return SameBytes(Pbkdf2HmacSha256(password.toUtf8(), salt, iterations, int(key.size())), key);
    }
    static const QRegularExpression legacy(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    if (!legacy.match(stored).hasMatch() || PasswordDigest(password) != stored.toLower())
        return false;
    if (outdated)
        *outdated = true;
    return true;
}

} // namespace norix
