#pragma once
// The password store of cq_user.FPassword: the one routine the login, the user editor and
// the password change go through.
//
// A password is the text typed without the blanks at its ends, one rule for every place
// that sets or checks one. A password set by this program is stored in libsodium's
// crypto_pwhash_str form ("$argon2id$v=19$m=...,t=...,p=1$<salt>$<hash>", Argon2id over the
// UTF-8 text, a random salt every time); a stored string that asks for more memory or more
// work than the program's own costs is refused before anything is computed (it could make a
// sign-in take gigabytes and minutes). One older form still signs in:
// "pbkdf2-sha256$<iterations>$<salt>$<key>" (hexadecimal salt and key): it verifies the whole
// password, so the typed password replaces it in the strong form; the program wrote it with
// 120,000 iterations and a key of 32 bytes, and a string asking for more is refused before
// anything is derived. The digest of the older kind (32 hexadecimal digits, md5.h
// PasswordDigest) covers only the first half of the password: it signs in no more; an
// administrator clears it, and the administrator of a database brought over sets a password
// once by the command (uniLoginCheck.h). One digest of that kind is whole: the one of the
// empty password, which only the empty text gives. It is a cleared password: the empty text
// signs in, and a new password is asked at once.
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
    Cleared,  // the empty text, against the older digest of the empty password: store the
              // cleared form of today and ask for a new password
};
PasswordMatch MatchPassword(const QString &password, const QString &stored);

// True when the password matches the stored value (any of the matches above).
bool CheckPassword(const QString &password, const QString &stored);

// True for a value in the stored form of today.
bool IsStrongPasswordHash(const QString &stored);

// True for a digest of the older kind, which signs in no more.
bool IsOlderPasswordDigest(const QString &stored);

// True when the stored value is a digest of the older kind and the typed password gives it
// (blanks at its ends do not count): the right password of a user whose form signs in no more.
bool MatchesOlderPasswordDigest(const QString &password, const QString &stored);

} // namespace norix
