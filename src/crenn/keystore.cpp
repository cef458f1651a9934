/*
 * Keeps a box's current frames in memory, sorted by key in a skip list, and can undo batches that
 * are not yet committed. A batch changes the index at once and queues a record of the keys it
 * added and the frames it replaced. Commit and cancel both take the oldest record, so batches must
 * be settled in the order they began. Cancelling one batch while later ones are pending corrects
 * their records, so that a later cancel does not bring back a value that was undone.
 */
#include "crenn/keystore.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <set>

// The node and its level links share one allocation. Node already has room for one link, so a node
// of 3 levels asks for 2 more. Memory from here must go back through freeNode, which runs the
// destructor by hand before releasing it.
IndexableSkipList::Node* IndexableSkipList::makeNode(const CrennKey& key, FramePtr value, int levels) {
    void* memory = ::operator new(sizeof(Node) + sizeof(Node*) * size_t(levels - 1));
    Node* node = new (memory) Node{key, std::move(value), levels, {nullptr}};
    for (int i = 0; i < levels; ++i) node->next[i] = nullptr;
    return node;
}

void IndexableSkipList::freeNode(Node* node) {
    node->~Node();
    ::operator delete(node);
}

// head_ has links for the full height and a placeholder key that is never compared. A tail_ entry
// equal to head_ means that its level is empty.
IndexableSkipList::IndexableSkipList() : head_(makeNode(CrennKey(), nullptr, kMaxHeight)) {
    std::fill(std::begin(tail_), std::end(tail_), head_);
}

IndexableSkipList::~IndexableSkipList() {
    clear();
    freeNode(head_);
}

bool IndexableSkipList::randomBit() {
    if (bitsLeft_ == 0) {
        // xorshift64*: an even bit draw is all the list needs.
        random_ ^= random_ >> 12;
        random_ ^= random_ << 25;
        random_ ^= random_ >> 27;
        bits_ = random_ * 2685821657736338717ull;
        bitsLeft_ = 64;
    }
    // One draw serves 64 calls, lowest bit first. random_ must never be zero, as the shifts would
    // keep it there and each bit would be 0.
    bool bit = bits_ & 1;
    bits_ >>= 1;
    --bitsLeft_;
    return bit;
}

// Each level stops at the last node with a smaller key, and the level below goes on from there. At
// level 0 the next node is therefore the first key not smaller than the one sought.
IndexableSkipList::Node* IndexableSkipList::find(const CrennKey& key) const {
    Node* node = head_;
    for (int level = height_ - 1; level >= 0; --level)
        while (node->next[level] && compareKeys(node->next[level]->key, key) < 0) node = node->next[level];
    Node* next = node->next[0];
    return next && compareKeys(next->key, key) == 0 ? next : nullptr;
}

FramePtr IndexableSkipList::get(const CrennKey& key) const {
    Node* node = find(key);
    return node ? node->value : nullptr;
}

FramePtr IndexableSkipList::insert(const CrennKey& key, FramePtr value) {
    Node* update[kMaxHeight];
    // A key equal to the last one fails this strict test and takes the search below, which
    // replaces the frame in place.
    if (length_ > 0 && compareKeys(tail_[0]->key, key) < 0) {
        // Past the last key: every level links it behind its last node.
        for (int level = 0; level < height_; ++level) update[level] = tail_[level];
    } else {
        Node* node = head_;
        for (int level = height_ - 1; level >= 0; --level) {
            while (node->next[level] && compareKeys(node->next[level]->key, key) < 0) node = node->next[level];
            update[level] = node;
        }
        Node* next = node->next[0];
        if (next && compareKeys(next->key, key) == 0) {
            FramePtr old = std::move(next->value);
            next->value = std::move(value);
            return old;
        }
    }
    // Each further level has half the chance of the one before. The list grows by at most one
    // level at a time: with height_ 2 and a draw of 5, top becomes 2, the node gets 3 levels and
    // height_ becomes 3. The new level has no predecessor from the search, so head_ is entered for
    // it.
    int top = 0;
    while (!randomBit() && top < kMaxHeight - 1) ++top;
    if (top >= height_) {
        top = height_;
        update[height_] = head_;
        ++height_;
    }
    Node* fresh = makeNode(key, std::move(value), top + 1);
    for (int level = 0; level <= top; ++level) {
        fresh->next[level] = update[level]->next[level];
        update[level]->next[level] = fresh;
        if (!fresh->next[level]) tail_[level] = fresh;
    }
    ++length_;
    return nullptr;
}

FramePtr IndexableSkipList::remove(const CrennKey& key) {
    Node* update[kMaxHeight];
    Node* node = head_;
    for (int level = height_ - 1; level >= 0; --level) {
        while (node->next[level] && compareKeys(node->next[level]->key, key) < 0) node = node->next[level];
        update[level] = node;
    }
    Node* target = node->next[0];
    if (!target || compareKeys(target->key, key) != 0) return nullptr;
    for (int level = 0; level < target->levels; ++level) {
        if (update[level]->next[level] == target) update[level]->next[level] = target->next[level];
        // When the last node of a level goes, its predecessor becomes the tail, which is head_ if
        // the level is now empty. The quick append in insert() relies on this.
        if (tail_[level] == target) tail_[level] = update[level];
    }
    // Only an empty top level is dropped, so height_ never falls below the levels of a remaining
    // node.
    if (target->levels >= height_ && height_ > 1 && !head_->next[height_ - 1]) --height_;
    FramePtr value = std::move(target->value);
    freeNode(target);
    --length_;
    return value;
}

void IndexableSkipList::clear() {
    Node* node = head_->next[0];
    while (node) {
        Node* next = node->next[0];
        freeNode(node);
        node = next;
    }
    for (int i = 0; i < kMaxHeight; ++i) head_->next[i] = nullptr;
    std::fill(std::begin(tail_), std::end(tail_), head_);
    height_ = 1;
    length_ = 0;
}

Keystore::Keystore(ChangeNotifier* notifier) : notifier_(notifier) {}

// A null frame announces a deletion as an event without a value, which differs from a stored null.
void Keystore::announce(const CrennKey& key, const FramePtr& frame) {
    if (!notifier_) return;
    BoxEvent event{key, frame ? std::optional<CrennValue>(frame->value) : std::nullopt};
    notifier_->notify(event);
}

FramePtr Keystore::insert(const FramePtr& frame, bool notify) {
    FramePtr old;
    if (frame->deleted) {
        old = index_.remove(frame->key);
    } else {
        // Only rises: after keys 3 and 7, deleting 7 leaves it at 7.
        if (frame->key.isInt() && frame->key.toInt() > autoIncrement_) autoIncrement_ = frame->key.toInt();
        old = index_.insert(frame->key, frame);
    }
    if (old) ++deletedEntries_;
    // Deleting a key that was not there changes nothing and is not announced.
    if (notify && !(frame->deleted && !old)) announce(frame->key, frame->deleted ? nullptr : frame);
    return old;
}

bool Keystore::beginTransaction(const std::vector<FramePtr>& frames) {
    KeyTransaction t;
    // The keys added so far, for looking up in a large batch: a walk of the
    // list for each frame held the thread for tens of milliseconds over a
    // batch of ten thousand records. A small batch walks its short list,
    // which costs less than making the set.
    const bool largeBatch = frames.size() > 256;
    std::set<CrennKey> added;
    for (const FramePtr& frame : frames) {
        // Only the frame from before the batch is worth restoring: a key the
        // batch already touched would otherwise come back with the batch's
        // own value when the batch is cancelled.
        const bool touched = t.replaced.count(frame->key) ||
                             (largeBatch ? added.count(frame->key) > 0
                                         : std::find(t.added.begin(), t.added.end(), frame->key) != t.added.end());
        if (!frame->deleted) {
            t.added.push_back(frame->key);
            if (largeBatch) added.insert(frame->key);
        }
        FramePtr old = insert(frame);
        if (old && !touched) t.replaced[frame->key] = old;
    }
    // Nothing to undo, as with an empty batch or deletions of absent keys only. No record is
    // queued, so a commit or cancel after false would settle another batch's record.
    if (t.added.empty() && t.replaced.empty()) return false;
    pending_.push_back(std::move(t));
    return true;
}

void Keystore::commitTransaction() {
    if (!pending_.empty()) pending_.pop_front();
}

void Keystore::cancelTransaction() {
    if (pending_.empty()) return;
    KeyTransaction t = std::move(pending_.front());
    pending_.pop_front();

    // If a later batch touched the key, the index already shows that batch's result and must stay.
    // The old frame passes to the first such batch instead: with A stored, B from this batch and C
    // from the next, C stays, and cancelling the next batch then restores A.
    for (auto& [key, old] : t.replaced) {
        bool handed = false;
        for (KeyTransaction& later : pending_) {
            bool touches = later.replaced.count(key) ||
                           std::find(later.added.begin(), later.added.end(), key) != later.added.end();
            if (touches) {
                later.replaced[key] = old;
                handed = true;
                break;
            }
        }
        if (!handed) {
            // The index is changed directly, not through insert(), so deletedEntries_ and
            // autoIncrement_ stay as they are.
            index_.insert(key, old);
            announce(key, old);
        }
    }
    for (const CrennKey& key : t.added) {
        const bool overridden = t.replaced.count(key) > 0;
        bool stopped = false;
        for (KeyTransaction& later : pending_) {
            if (later.replaced.count(key)) {
                // The later batch recorded this batch's value as the one to restore. The key did
                // not exist before either batch, so that entry goes. An overridden key keeps its
                // entry, since the loop above has just put the older frame there.
                if (!overridden) later.replaced.erase(key);
                stopped = true;
                break;
            }
            if (std::find(later.added.begin(), later.added.end(), key) != later.added.end()) {
                stopped = true;
                break;
            }
        }
        if (!stopped && !overridden) {
            index_.remove(key);
            announce(key, nullptr);
        }
    }
}

qint64 Keystore::clear() {
    // The copied pointers keep the frames alive, so their keys can still be announced once the
    // index is empty.
    std::vector<FramePtr> taken = frames();
    index_.clear();
    for (const FramePtr& f : taken) announce(f->key, nullptr);
    deletedEntries_ = 0;
    autoIncrement_ = -1;
    return qint64(taken.size());
}

std::vector<CrennKey> Keystore::getKeys() const {
    std::vector<CrennKey> keys;
    keys.reserve(size_t(index_.length()));
    forEach([&](const FramePtr& f) { keys.push_back(f->key); });
    return keys;
}

std::vector<CrennValue> Keystore::getValues() const {
    std::vector<CrennValue> values;
    values.reserve(size_t(index_.length()));
    forEach([&](const FramePtr& f) { values.push_back(f->value); });
    return values;
}

std::vector<FramePtr> Keystore::frames() const {
    std::vector<FramePtr> all;
    all.reserve(size_t(index_.length()));
    forEach([&](const FramePtr& f) { all.push_back(f); });
    return all;
}

void Keystore::close() {
    if (notifier_) notifier_->close();
}
