#pragma once

#include "crenn/frame.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// An ordered index with logarithmic lookup, insertion and deletion on average:
// a skip list that gains at most one level per insertion, so its height grows
// with the logarithm of its length (32 levels serve far more entries than a
// box can hold). A key past the last one (a box read in file order, an
// auto-increment key) is linked at the end without a search.
class IndexableSkipList {
public:
    static constexpr int kMaxHeight = 32;

    IndexableSkipList();
    ~IndexableSkipList();
    IndexableSkipList(const IndexableSkipList&) = delete;
    IndexableSkipList& operator=(const IndexableSkipList&) = delete;

    // Returns the value it replaced, or null.
    FramePtr insert(const CrennKey& key, FramePtr value);
    // Returns the removed value, or null.
    FramePtr remove(const CrennKey& key);
    FramePtr get(const CrennKey& key) const;
    void clear();
    qint64 length() const { return length_; }
    int height() const { return height_; }

    struct Node {
        CrennKey key;
        FramePtr value;
        int levels;
        Node* next[1]; // levels links, allocated with the node
    };
    const Node* first() const { return head_->next[0]; }

private:
    static Node* makeNode(const CrennKey& key, FramePtr value, int levels);
    static void freeNode(Node* node);
    Node* find(const CrennKey& key) const;
    bool randomBit();

    Node* head_;
    // The last node of each level (head_ when the level is empty).
    Node* tail_[kMaxHeight];
    int height_ = 1;
    qint64 length_ = 0;
    uint64_t random_ = 0x9E3779B97F4A7C15ull;
    uint64_t bits_ = 0;
    int bitsLeft_ = 0;
};

// A change of the index, announced to the box's listener.
struct BoxEvent {
    CrennKey key;
    std::optional<CrennValue> value; // none for a removal
    bool deleted() const { return !value.has_value(); }
    bool operator==(const BoxEvent& o) const { return key == o.key && value == o.value; }
};

class ChangeNotifier {
public:
    void notify(const BoxEvent& event) {
        if (listener && !closed_) listener(event);
    }
    void close() { closed_ = true; }
    bool isClosed() const { return closed_; }
    std::function<void(const BoxEvent&)> listener;

private:
    bool closed_ = false;
};

// One write batch as applied to the index, kept until its file write ends.
struct KeyTransaction {
    std::vector<CrennKey> added;
    std::map<CrennKey, FramePtr> replaced;
};

// The live entries of one box in key order, with the dead-weight counter and
// the auto-increment key.
class Keystore {
public:
    explicit Keystore(ChangeNotifier* notifier = nullptr);

    qint64 length() const { return index_.length(); }
    bool containsKey(const CrennKey& key) const { return bool(index_.get(key)); }
    FramePtr get(const CrennKey& key) const { return index_.get(key); }
    FramePtr insert(const FramePtr& frame, bool notify = true);
    qint64 autoIncrement() { return ++autoIncrement_; }

    bool beginTransaction(const std::vector<FramePtr>& frames);
    void commitTransaction();
    void cancelTransaction();
    qint64 pendingTransactions() const { return qint64(pending_.size()); }
    qint64 clear();

    std::vector<CrennKey> getKeys() const;
    std::vector<CrennValue> getValues() const;
    std::vector<FramePtr> frames() const;
    // Walks the entries in key order without copying them.
    template <typename F> void forEach(F&& fn) const {
        for (auto n = index_.first(); n; n = n->next[0]) fn(n->value);
    }

    qint64 deletedEntries() const { return deletedEntries_; }
    // A compaction dropped the dead entries counted when it copied the live
    // frames; those that writes made since stay counted (their frames are in
    // the new file).
    void forgetDeletedEntries(qint64 dropped) { deletedEntries_ = std::max<qint64>(0, deletedEntries_ - dropped); }
    qint64 autoIncrementValue() const { return autoIncrement_; }
    int height() const { return index_.height(); }
    void close();

private:
    void announce(const CrennKey& key, const FramePtr& frame);

    IndexableSkipList index_;
    qint64 deletedEntries_ = 0;
    qint64 autoIncrement_ = -1;
    std::deque<KeyTransaction> pending_;
    ChangeNotifier* notifier_;
};
