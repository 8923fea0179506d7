#pragma once
// The password store of cq_user.FPassword: the one routine the login, the user editor and
// the password change go through.
//
// A password set by this program is stored as "pbkdf2-sha256$<iterations>$<salt>$<key>"
// (salt and key in hexadecimal): PBKDF2 with HMAC-SHA256 over the UTF-8 text, a random
// salt of 16 bytes and a key of 32 bytes. A value of 32 hexadecimal digits is a digest of
// the older kind (md5.h PasswordDigest); it is still accepted and marked outdated, so that
// the caller replaces it by the strong form.
#include <QByteArray>
#include <QString>

namespace norix {

// PBKDF2 (RFC 8018) with HMAC-SHA256.
QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

// The stored form of a password (a fresh salt every time).
QString MakePasswordHash(const QString &password);

// True when the password matches the stored value; *outdated (when given) is set true for a
// matching value of the older kind. An unknown or malformed stored value matches nothing.
bool CheckPassword(const QString &password, const QString &stored, bool *outdated = nullptr);

// True for a value in the strong form.
bool IsStrongPasswordHash(const QString &stored);

} // namespace norix
