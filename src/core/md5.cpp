/*
 * Turns a text into a 128-bit digest with the MD5 block function and prints it as hex. The text is
 * laid out as UTF-16LE bytes and passes through MD5Init, MD5Update and MD5Final in that order,
 * with the context carrying the chaining state, the bit count and the partly filled block between
 * calls. MD5Final sends the padding and the length through MD5Update too, so the doubled read
 * offsets there also shape the padding. Changing those offsets changes the digests of longer
 * texts.
 */
#include "core/md5.h"
#include <cstring>
#include <vector>

namespace norix {
namespace {

// 0x80, 63 zero bytes, then the digit table "0123456789abcdef" in UTF-16LE: the padding
// source. Reads of the padding past its first block land in the digit table.
struct PaddingSource {
    // 64 bytes of padding plus 16 digits of two bytes each.
    uint8_t bytes[96];
    PaddingSource()
    {
        std::memset(bytes, 0, sizeof bytes);
        bytes[0] = 0x80;
        const char *digits = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) {
            bytes[64 + 2 * i] = uint8_t(digits[i]);
            bytes[64 + 2 * i + 1] = 0;
        }
    }
};
// Filled by a constructor at start-up, so a static initialiser in another file must not take a
// digest: it may run first.
const PaddingSource kPadding;

// n must be 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Expands to two full statements, so uses take no semicolon and must not be the body of an
// unbraced if.
#define STEP(f, a, b, c, d, x, s, ac) \
    a += f(b, c, d) + (x) + uint32_t(ac); \
    a = rotl(a, s) + b;

} // namespace

void MD5Transform(const uint8_t block[64], uint32_t state[4])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t x[16];
    // Assembles little-endian words byte by byte, whatever the host's byte order or the block's
    // alignment: 01 02 03 04 gives 0x04030201.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) | (uint32_t(block[4 * i + 2]) << 16) |
               (uint32_t(block[4 * i + 3]) << 24);

    // Each step updates one register from the other three, so the order is fixed. The word index
    // advances by 1, 5, 3 and 7 modulo 16 in the four rounds.
    STEP(F, a, b, c, d, x[0], 7, 0xd76aa478) STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756)
    STEP(F, c, d, a, b, x[2], 17, 0x242070db) STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee)
    STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf) STEP(F, d, a, b, c, x[5], 12, 0x4787c62a)
    STEP(F, c, d, a, b, x[6], 17, 0xa8304613) STEP(F, b, c, d, a, x[7], 22, 0xfd469501)
    STEP(F, a, b, c, d, x[8], 7, 0x698098d8) STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af)
    STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1) STEP(F, b, c, d, a, x[11], 22, 0x895cd7be)
    STEP(F, a, b, c, d, x[12], 7, 0x6b901122) STEP(F, d, a, b, c, x[13], 12, 0xfd987193)
    STEP(F, c, d, a, b, x[14], 17, 0xa679438e) STEP(F, b, c, d, a, x[15], 22, 0x49b40821)

    STEP(G, a, b, c, d, x[1], 5, 0xf61e2562) STEP(G, d, a, b, c, x[6], 9, 0xc040b340)
    STEP(G, c, d, a, b, x[11], 14, 0x265e5a51) STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aa)
    STEP(G, a, b, c, d, x[5], 5, 0xd62f105d) STEP(G, d, a, b, c, x[10], 9, 0x02441453)
    STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681) STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8)
    STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6) STEP(G, d, a, b, c, x[14], 9, 0xc33707d6)
    STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87) STEP(G, b, c, d, a, x[8], 20, 0x455a14ed)
    STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905) STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8)
    STEP(G, c, d, a, b, x[7], 14, 0x676f02d9) STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8a)

    STEP(H, a, b, c, d, x[5], 4, 0xfffa3942) STEP(H, d, a, b, c, x[8], 11, 0x8771f681)
    STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122) STEP(H, b, c, d, a, x[14], 23, 0xfde5380c)
    STEP(H, a, b, c, d, x[1], 4, 0xa4beea44) STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9)
    STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60) STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70)
    STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6) STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa)
    STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085) STEP(H, b, c, d, a, x[6], 23, 0x04881d05)
    STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039) STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5)
    STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8) STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665)

    STEP(I, a, b, c, d, x[0], 6, 0xf4292244) STEP(I, d, a, b, c, x[7], 10, 0x432aff97)
    STEP(I, c, d, a, b, x[14], 15, 0xab9423a7) STEP(I, b, c, d, a, x[5], 21, 0xfc93a039)
    STEP(I, a, b, c, d, x[12], 6, 0x655b59c3) STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92)
    STEP(I, c, d, a, b, x[10], 15, 0xffeff47d) STEP(I, b, c, d, a, x[1], 21, 0x85845dd1)
    STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f) STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0)
    STEP(I, c, d, a, b, x[6], 15, 0xa3014314) STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1)
    STEP(I, a, b, c, d, x[4], 6, 0xf7537e82) STEP(I, d, a, b, c, x[11], 10, 0xbd3af235)
    STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb) STEP(I, b, c, d, a, x[9], 21, 0xeb86d391)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Init(MD5Context &ctx)
{
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xefcdab89;
    ctx.state[2] = 0x98badcfe;
    ctx.state[3] = 0x10325476;
    ctx.count[0] = ctx.count[1] = 0;
    std::memset(ctx.buffer, 0, sizeof ctx.buffer);
}

// Once a block is completed, input must be readable beyond count bytes, up to nearly 2 * count,
// because of the doubled offsets.
void MD5Update(MD5Context &ctx, const uint8_t *input, uint32_t count)
{
    // The count is kept in bits; this gives the bytes waiting in the buffer, 0 to 63.
    const uint32_t f = (ctx.count[0] >> 3) & 0x3F;
    const uint32_t addBits = count << 3;
    ctx.count[0] += addBits;
    // A sum smaller than what was added means the low word wrapped. The three bits lost by count
    // << 3 are added to the high word below.
    if (ctx.count[0] < addBits)
        ++ctx.count[1];
    ctx.count[1] += count >> 29;

    const uint32_t room = 64 - f;
    // An input that exactly fills the block goes on to be transformed, so a full buffer is never
    // left waiting.
    if (count < room) {
        std::memcpy(ctx.buffer + f, input, count);
        return;
    }
    std::memcpy(ctx.buffer + f, input, room);
    MD5Transform(ctx.buffer, ctx.state);
    uint32_t i = room;
    // Later blocks and the tail are read at twice their position.
    while (i + 63 < count) {
        MD5Transform(input + 2 * i, ctx.state);
        i += 64;
    }
    // With an empty buffer and count 100, i is 64 and the last 36 bytes come from offset 128.
    if (count > i)
        std::memcpy(ctx.buffer, input + 2 * i, count - i);
}

// Leaves the context zeroed, so it needs MD5Init before another use.
void MD5Final(MD5Context &ctx, MD5Digest &digest)
{
    uint8_t bits[8];
    // The length is taken before padding, because MD5Update counts the padding as well.
    for (int i = 0; i < 4; ++i) {
        bits[i] = uint8_t(ctx.count[0] >> (8 * i));
        bits[4 + i] = uint8_t(ctx.count[1] >> (8 * i));
    }
    const uint32_t f = (ctx.count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. With f = 56, padLen is 64:
    // 8 bytes fill the block, then 56 are read from offset 16, reaching byte 71 of the padding
    // source.
    const uint32_t padLen = f < 56 ? 56 - f : 120 - f;
    MD5Update(ctx, kPadding.bytes, padLen);
    MD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            digest[4 * i + k] = uint8_t(ctx.state[i] >> (8 * k));
    std::memset(&ctx, 0, sizeof ctx);
}

MD5Digest MD5String(const QString &text)
{
    const int n = text.size();
    // The extra byte keeps the vector non-empty for an empty text, so data() is a valid pointer.
    std::vector<uint8_t> bytes(size_t(2 * n) + 1, 0);
    for (int i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        bytes[2 * i] = uint8_t(u & 0xFF);
        bytes[2 * i + 1] = uint8_t(u >> 8);
    }
    MD5Context ctx;
    MD5Init(ctx);
    // Passes the number of characters; the buffer holds twice as many bytes, which covers the
    // doubled offsets.
    MD5Update(ctx, bytes.data(), uint32_t(n));
    MD5Digest d{};
    MD5Final(ctx, d);
    return d;
}

QString MD5Print(const MD5Digest &digest)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(32);
    for (uint8_t b : digest) {
        // High half first, so 0xA7 prints as "a7".
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 0xF]);
    }
    return out;
}

QString PasswordDigest(const QString &password) { return MD5Print(MD5String(password)); }

} // namespace norix
