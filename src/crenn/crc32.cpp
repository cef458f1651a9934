#include "crenn/crc32.h"

#if defined(TILL_HAVE_ISAL)
#include <isa-l/crc.h>
#else
#include <array>
#endif

#if defined(TILL_HAVE_ISAL)
// The library folds the bytes with the processor's carry-less multiply where
// it has one: every frame of a box file is checked as the box opens, a
// catalogue's more than a hundred megabytes, which the sixteen lookup tables
// of a build without it take several times as long over. The same checksum:
// its reflected form of the same polynomial, with the register's start and
// end inversions inside.
uint32_t Crc32::compute(const uint8_t* bytes, size_t offset, size_t length) {
    return crc32_gzip_refl(0, bytes + offset, uint64_t(length));
}
#else
namespace {
// Sixteen tables let the loop fold sixteen bytes per step; table 0 alone is
// the classic byte-at-a-time table and gives the same checksum.
struct Tables {
    std::array<std::array<uint32_t, 256>, 16> t{};
    Tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 16; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
const Tables& tables() {
    static const Tables instance;
    return instance;
}
} // namespace

uint32_t Crc32::compute(const uint8_t* bytes, size_t offset, size_t length) {
    const auto& t = tables().t;
    const uint8_t* p = bytes + offset;
    uint32_t c = 0xFFFFFFFFu;
    auto word = [](const uint8_t* q) {
        return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
    };
    while (length >= 16) {
        const uint32_t a = word(p) ^ c, b = word(p + 4), d = word(p + 8), e = word(p + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^ t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^
            t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^ t[0][e >> 24];
        p += 16;
        length -= 16;
    }
    while (length--) c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
#endif
