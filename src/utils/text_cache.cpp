#include "utils/text_cache.h"

namespace {
uint64_t load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
uint32_t load4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint64_t mix(uint64_t h, uint64_t word) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    return h ^ h >> 32;
}
} // namespace

TextCache::TextCache() : slots_(new Slot[kSlots]) {}

TextCache::~TextCache() = default;

// Eight bytes at a time; the last eight may overlap the ones before.
uint32_t TextCache::hashBytes(const void* key, size_t bytes) {
    const char* p = static_cast<const char*>(key);
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
    if (bytes >= 8) {
        size_t k = 0;
        for (; k + 8 <= bytes; k += 8)
            h = mix(h, load8(p + k));
        if (k < bytes) h = mix(h, load8(p + bytes - 8));
    } else if (bytes >= 4) {
        h = mix(h, load4(p) | uint64_t(load4(p + bytes - 4)) << 32);
    } else {
        uint64_t word = 0;
        std::memcpy(&word, p, bytes);
        h = mix(h, word);
    }
    return uint32_t(h);
}
