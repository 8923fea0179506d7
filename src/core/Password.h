#pragma once
// The password store of cq_user.FPassword: the one routine the login, the user editor and
// the password change go through.
//
// A password set by this program is stored in libsodium's crypto_pwhash_str form
// ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>", Argon2id over the UTF-8 text, a random
// salt every time). Two older forms still sign in:
// - "pbkdf2-sha256$<iterations>$<salt>$<key>" (hexadecimal salt and key): verifies the whole
//   password, so the typed password may replace it in the strong form;
// - 32 hexadecimal digits, the digest of the older kind (md5.h PasswordDigest): it covers
//   only the first half of the password, so a sign-in by it proves too little and the typed
//   password is never stored from it; the user sets a new password instead.
#include <QByteArray>
#include <QString>

namespace norix {

// PBKDF2 (RFC 8018) with HMAC-SHA256: how the older strong form is checked.
QByteArray Pbkdf2HmacSha256(const QByteArray &password, const QByteArray &salt, int iterations, int keyLength);

// The stored form of a password (a fresh salt every time). Throws NorixError when the
// memory the hash needs cannot be had.
QString MakePasswordHash(const QString &password);

// How a typed password matched a stored value.
enum class PasswordMatch {
    None,    // wrong, or a stored value of no known form
    Current, // the stored form of today
    Outdated, // right, in an older strong form: store the typed password anew
    Weak,    // a digest of the older kind matched: never store the typed password from it
};
PasswordMatch MatchPassword(const QString &password, const QString &stored);

// True when the password matches the stored value (any of the matches above).
bool CheckPassword(const QString &password, const QString &stored);

// True for a value in the stored form of today.
bool IsStrongPasswordHash(const QString &stored);

} // namespace norix
