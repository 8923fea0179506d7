#pragma once
// The password digest. Every stored digest comes from these routines, so their two
// peculiarities are kept: MD5String takes in only the first n bytes of the UTF-16LE text
// (n = its number of characters), and MD5Update reads whole blocks and the tail of a long
// input at twice their byte position (which also reaches into the digit table after the
// padding block when the final block holds 56 to 59 bytes).
#include <QString>
#include <array>
#include <cstdint>

namespace norix {

using MD5Digest = std::array<uint8_t, 16>;

struct MD5Context {
    uint32_t state[4];
    uint32_t count[2]; // bit count, low word first
    uint8_t buffer[64];
};

void MD5Init(MD5Context &ctx);
void MD5Update(MD5Context &ctx, const uint8_t *input, uint32_t count);
void MD5Final(MD5Context &ctx, MD5Digest &digest);
void MD5Transform(const uint8_t block[64], uint32_t state[4]);

MD5Digest MD5String(const QString &text);
QString MD5Print(const MD5Digest &digest);
// MD5Print(MD5String(password)): the text stored in cq_user.FPassword.
QString PasswordDigest(const QString &password);

} // namespace norix
