#pragma once

#include <QStringView>
#include <cstring>
#include <vector>

// The texts an item search compares, one per catalogue entry, laid end to end
// in one buffer. A key made as a string of its own lands wherever the heap has
// room, and after a large catalogue is read that is all over it: a scan over
// 100,000 such keys spent most of its time waiting for memory. Read in order
// from one buffer, the same scan takes a fraction of it.
class ItemSearchKeys {
public:
    void clear() {
        chars_.clear();
        starts_.assign(1, 0);
    }
    void reserve(size_t keys) { starts_.reserve(keys + 1); }
    void append(QStringView key) {
        chars_.insert(chars_.end(), key.utf16(), key.utf16() + key.size());
        starts_.push_back(chars_.size());
    }
    size_t size() const { return starts_.size() - 1; }
    // Key i begins with prefix, unit for unit; an empty key begins with
    // nothing, not even an empty prefix.
    bool startsWith(size_t i, QStringView prefix) const {
        const size_t length = starts_[i + 1] - starts_[i];
        const size_t wanted = size_t(prefix.size());
        if (length == 0 || length < wanted) return false;
        return wanted == 0 ||
               std::memcmp(chars_.data() + starts_[i], prefix.utf16(), wanted * sizeof(char16_t)) == 0;
    }

private:
    std::vector<char16_t> chars_;
    // Where each key begins in chars_, and where the last one ends.
    std::vector<size_t> starts_ = {0};
};
