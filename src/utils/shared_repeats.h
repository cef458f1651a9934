#pragma once

#include "utils/shared_value.h"

#include <array>
#include <cstddef>
#include <utility>

// The equal records of one bulk read held once. A catalogue's units repeat
// the same factors, flags and codes word for word from item to item; each
// unit read hands its record here and holds the one kept for its equals, so
// a hundred thousand units hold a handful of records between them instead of
// one each, in memory the process fills as it reads. same() says whether two
// records would be stored and sent alike (the number kinds and bits of their
// values included), never merely equal in value. Only the first few distinct
// records are kept: the repeats of a catalogue show up in its first items.
template <typename T> class SharedRepeats {
public:
    using Same = bool (*)(const T&, const T&);

    Shared<T> share(T&& record, Same same) {
        if (last_ < count_ && same(*kept_[last_], record)) return kept_[last_];
        for (size_t k = 0; k < count_; ++k)
            if (k != last_ && same(*kept_[k], record)) {
                last_ = k;
                return kept_[k];
            }
        Shared<T> made(std::move(record));
        if (count_ < kept_.size()) {
            last_ = count_;
            kept_[count_++] = made;
        }
        return made;
    }

private:
    std::array<Shared<T>, 16> kept_;
    size_t count_ = 0;
    size_t last_ = 0;
};
