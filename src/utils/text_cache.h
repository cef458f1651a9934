#pragma once

#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>

// Shares one QString among the equal short texts of one bulk read (a whole
// catalogue from the backend or from the box). A catalogue repeats the same
// codes, flags, dates, unit and tax names in every item; sharing them saves
// decoding, an allocation and a copy per text, and the memory of the copies.
//
// A text is looked up by the bytes it was read from (UTF-16 or UTF-8, one
// kind per cache). It is a direct-mapped cache: the bytes go to one slot by
// their hash; an empty slot keeps the first text it gets, and the same bytes
// later share it. Results are always equal to the text made afresh.
class TextCache {
public:
    static constexpr size_t kMaxKeyBytes = 64; // longer texts are never shared
    static constexpr size_t kSlots = 2048;

    TextCache() : slots_(new Slot[kSlots]) {}
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text read from these bytes: a shared one, or make() (a QString),
    // whose error, if it throws, leaves the cache as it was.
    template <typename Make> QString text(const void* key, size_t bytes, Make&& make) {
        if (bytes == 0 || bytes > kMaxKeyBytes) return make();
        const uint32_t hash = hashBytes(key, bytes);
        Slot& slot = slots_[hash & (kSlots - 1)];
        if (slot.length == bytes && slot.hash == hash && std::memcmp(slot.key, key, bytes) == 0)
            return slot.text;
        QString made = make();
        if (slot.length == 0) {
            // The values a catalogue repeats show up in its first items; a
            // slot keeps its first text rather than churn on ones seen once.
            slot.text = made;
            slot.hash = hash;
            slot.length = uint8_t(bytes);
            std::memcpy(slot.key, key, bytes);
        }
        return made;
    }

    // The text of n UTF-16 units, looked up by those units.
    QString text(const char16_t* s, qsizetype n) {
        return text(s, size_t(n) * sizeof(char16_t),
                    [&] { return QString(reinterpret_cast<const QChar*>(s), n); });
    }

private:
    static uint64_t mix(uint64_t h, uint64_t word) {
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        return h ^ h >> 32;
    }
    template <typename W> static W load(const char* p) {
        W v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // Eight bytes at a time; the last eight may overlap the ones before.
    static uint32_t hashBytes(const void* key, size_t bytes) {
        const char* p = static_cast<const char*>(key);
        uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes;
        if (bytes >= 8) {
            size_t k = 0;
            for (; k + 8 <= bytes; k += 8)
                h = mix(h, load<uint64_t>(p + k));
            if (k < bytes) h = mix(h, load<uint64_t>(p + bytes - 8));
        } else if (bytes >= 4) {
            h = mix(h, load<uint32_t>(p) | uint64_t(load<uint32_t>(p + bytes - 4)) << 32);
        } else {
            uint64_t word = 0;
            std::memcpy(&word, p, bytes);
            h = mix(h, word);
        }
        return uint32_t(h);
    }

    struct Slot {
        QString text;
        uint32_t hash = 0;
        uint8_t length = 0; // bytes of the key; 0 for a free slot
        char key[kMaxKeyBytes];
    };
    std::unique_ptr<Slot[]> slots_;
};
