#pragma once

#include "utils/text_cache.h"
#include "utils/typed_slots.h"
#include "utils/wire_json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// A read-only JSON tree laid over the UTF-8 bytes it was parsed from: no
// per-member allocation, keys compared in place. It serves the bulk readers
// (a whole catalogue) where building a Json tree would dominate.
//
// It is strict on purpose: anything it does not take exactly as wire::parse
// would (an escaped key, bytes that are not UTF-8, a byte order mark, deep
// nesting, any malformed text) and any value of an unexpected kind makes it
// throw ViewFallback. The caller then reads the bytes the ordinary way, so
// results and errors stay those of the Json readers.
namespace wire {

struct ViewFallback {};

class ViewTree;

// One value of a ViewTree (the tree must outlive it).
class JView {
public:
    JView(const ViewTree* tree, uint32_t index) : tree_(tree), index_(index) {}

    Json::value_t type() const;
    bool is_object() const { return type() == Json::value_t::object; }
    bool is_array() const { return type() == Json::value_t::array; }
    bool is_null() const { return type() == Json::value_t::null; }
    bool is_string() const { return type() == Json::value_t::string; }
    bool is_number() const;
    bool is_number_integer() const;
    size_t size() const; // members or elements
    JView element(size_t k) const;
    // The member of that key, or nullopt when absent. Readers ask for the
    // members of an object mostly in the order the backend writes them, so
    // the search starts after the member found last.
    std::optional<JView> find(const char* key) const;

    QString string() const; // a text's value
    qint64 integer() const;  // an integer's value (as Json::get<qint64>)
    double real() const;     // a number's value (as Json::get<double>)
    bool boolean() const;
    Json toJson() const;     // the same value as a Json tree
    // The bytes the value was read from (an object or a list with its
    // brackets): equal bytes are an equal value. A tree that reads a list in
    // parts names a value it has kept by its kept copy; any other value by
    // bytes that last only as long as the part; lasting tells which.
    QByteArrayView bytes(bool* lasting = nullptr) const;
    // The same bytes, lasting as long as the tree: those of bytes(), or a
    // copy the tree keeps from now on. Records shared by their bytes are
    // kept under these.
    QByteArrayView keptBytes() const;
    const ViewTree* tree() const { return tree_; }

private:
    const ViewTree* tree_;
    uint32_t index_;
    mutable uint32_t hint_ = 0; // where find() starts: after the last member found
};

class ViewTree {
public:
    // Reads the bytes of a JSON array element by element: each element is
    // parsed into a tree of its own just before fn reads it, so that the part
    // of the text being read, and its tree, are still in the processor's
    // cache. ViewFallback when the bytes are not plainly readable, possibly
    // after fn has read the elements before the fault.
    static void forEachElement(QByteArrayView bytes, const std::function<void(const JView&)>& fn);

    // The same for the list under listKey of a JSON object (a reply's
    // envelope): fn gets its elements one by one, and every other member
    // goes into others, in order. An absent or null list has no elements;
    // listKey standing twice, or any other top-level key twice, falls back.
    static void forEachMemberElement(QByteArrayView bytes, const char* listKey, Json& others,
                                     const std::function<void(const JView&)>& fn);

    // The elements of a list whose text comes in parts (a reply read as it
    // arrives), read from one part: bytes starts inside the list, where an
    // element is expected (or, when first, the list's closing bracket too);
    // depth counts the lists and objects around the elements, the list
    // included. fn gets each element once the comma or bracket after it is
    // in the part. Reading stops at the first element the part cuts short,
    // or that is not plainly readable (by this tree, or by fn throwing
    // ViewFallback): the caller gives the rest again with more bytes, or
    // reads it the slow way.
    struct ListRun {
        qsizetype used = 0;    // the elements read, each with its comma, and the closing bracket
        bool ended = false;    // the list's closing bracket was read
        bool refused = false;  // the element at used does not read plainly
        qsizetype longest = 0; // the longest element read, in bytes
    };
    static ListRun readListRun(QByteArrayView bytes, int depth, bool first,
                               const std::function<void(const JView&)>& fn);

    // A tree for all the parts of one reply's lists, read one after the
    // other with readRun: what it learns of one part (the values that
    // repeat, their texts, the records built from them) serves the next,
    // as it does within a text read whole, so a part costs no set-up of its
    // own and may be as short as the network's pieces. The values it keeps
    // are copied out of their part, which need not outlive the call.
    // No element is begun in the part's last keepBack bytes: one that ends
    // there would have to be read again with the next part, and one that
    // the part cuts short costs far more to give up on than to leave.
    static std::unique_ptr<ViewTree> forParts();
    ListRun readRun(QByteArrayView bytes, int depth, bool first, const std::function<void(const JView&)>& fn,
                    qsizetype keepBack = 0);

    // What the records read from this tree share (it lives as long as the
    // tree, which reads all the elements of one list).
    TypedSlots& shared() const { return shared_; }

private:
    ViewTree() = default;
    explicit ViewTree(QByteArrayView bytes);
    void setText(QByteArrayView bytes);

    friend class JView;
    // 16 bytes: the tree of a large catalogue has millions of nodes.
    struct Node {
        uint32_t keyPos = 0; // member key: first byte after its quote
        uint8_t keyLen = 0;  // a longer key is left to wire::parse
        uint8_t keyHash = 0; // a fingerprint of the key (keyHash())
        Json::value_t type = Json::value_t::null;
        // kFlag: a text holds escapes; an object has a key standing twice.
        // kUnparsed: an object or a list whose bytes repeat verbatim ones
        // read before; its members are read only when asked for.
        uint8_t flags = 0;
        union {
            struct {
                uint32_t pos; // text: first byte after the quote; list/object: first index into kids_
                uint32_t len; // text length in bytes; list/object: member or element count
            } span;
            qint64 i;
            quint64 u;
            double d;
            bool b;
        } v{};
    };
    static_assert(sizeof(Node) == 16);
    static constexpr uint8_t kFlag = 1;
    static constexpr uint8_t kUnparsed = 2;
    // Where an object or a list starts and ends in the bytes (its brackets
    // included); kept apart from the nodes, which stay small. kept: the
    // index in kept_ of a copy of those bytes, or kNotKept.
    struct Extent {
        uint32_t node;
        uint32_t begin;
        uint32_t end;
        uint32_t kept;
    };
    uint32_t parseValue(int depth);
    void parseString(uint32_t& pos, uint32_t& len, bool& escaped);
    void parseNumber(Node& n);
    void skipSpace();
    void startElement();
    // The array at the read position, each element handed to fn as it is
    // read (its values nested depth deep in the whole text); the position
    // ends past the closing bracket.
    void eachElement(int depth, const std::function<void(const JView&)>& fn);
    static QString decode(const char* s, uint32_t len);
    bool sameKey(const Node& a, const Node& b) const;
    // An 8-bit fingerprint of a key from its length and its first and last
    // bytes.
    static uint8_t keyHash(const char* s, size_t n) {
        if (n == 0) return 0;
        const uint32_t first = uchar(s[0]), last = uchar(s[n - 1]);
        return uint8_t(n * 31 + first * 7 + last * 3);
    }

    // The node at index with its members read (see kUnparsed).
    const Node& open(uint32_t index) const {
        const Node& n = nodes_[index];
        if (n.flags & kUnparsed) return const_cast<ViewTree*>(this)->materialize(index);
        return n;
    }
    const Node& materialize(uint32_t index);

    // The objects and lists a catalogue repeats from item to item (a unit's
    // definition, a tax category, notes) are found by their bytes: a value
    // whose bytes equal those of a value read before under the same key is
    // not parsed again, only compared (equal bytes are an equal, well-formed
    // value). A key whose values never repeat stops being looked at.
    struct Seen {
        const char* data; // the first occurrence, or (parts_) a copy of it
        uint32_t len;
        int depth; // read this deep: no deeper repeat may skip the nesting check
        uint32_t kept; // parts_: the copy's index in kept_
    };
    struct KeyMemo {
        static constexpr int kSpans = 8;
        const char* key = nullptr; // in the text, or (parts_) a copy
        uint8_t keyLen = 0;
        bool used = false;
        uint8_t count = 0;
        uint32_t tries = 0;
        uint32_t hits = 0;
        Seen spans[kSpans];
    };
    static constexpr uint32_t kNoNode = UINT32_MAX;
    static constexpr uint32_t kNotKept = UINT32_MAX;
    static constexpr uint32_t kTriesBeforeGivingUp = 64;
    KeyMemo* memoFor(uint32_t keyPos, uint32_t keyLen, uint8_t hash);
    uint32_t repeatedValue(KeyMemo& memo, int depth);
    std::vector<KeyMemo> memo_; // by key fingerprint
    // A tree read in parts (forParts) keeps copies of the bytes its memo
    // and its shared records refer to; a part's own bytes go with it.
    bool parts_ = false;
    std::vector<QByteArray> kept_; // each copy's bytes stay where they are
    uint32_t keep(const char* s, uint32_t len);

    // Short texts repeat throughout a catalogue; they share one QString.
    mutable TextCache texts_;
    mutable TypedSlots shared_;

    const char* text_ = nullptr;
    uint32_t size_ = 0;
    uint32_t at_ = 0;
    std::vector<Node> nodes_;
    std::vector<uint32_t> kids_;
    std::vector<uint32_t> stack_;
    std::vector<Extent> extents_; // in node order
};

// The accessors are inline: the readers of a catalogue call them millions of
// times, and with the key a literal its length and fingerprint fold away.

inline Json::value_t JView::type() const { return tree_->nodes_[index_].type; }

inline bool JView::is_number() const {
    const auto t = type();
    return t == Json::value_t::number_integer || t == Json::value_t::number_unsigned ||
           t == Json::value_t::number_float;
}

inline bool JView::is_number_integer() const {
    const auto t = type();
    return t == Json::value_t::number_integer || t == Json::value_t::number_unsigned;
}

inline size_t JView::size() const { return tree_->open(index_).v.span.len; }

inline JView JView::element(size_t k) const { return JView(tree_, tree_->kids_[tree_->open(index_).v.span.pos + k]); }

inline std::optional<JView> JView::find(const char* key) const {
    const auto& n = tree_->open(index_);
    const size_t keyLen = std::strlen(key);
    if (keyLen > UINT8_MAX) return std::nullopt; // no member has such a key
    const uint8_t hash = ViewTree::keyHash(key, keyLen);
    const uint32_t count = n.v.span.len;
    const uint32_t* kids = tree_->kids_.data() + n.v.span.pos;
    auto matches = [&](uint32_t child) {
        const auto& c = tree_->nodes_[child];
        return c.keyHash == hash && c.keyLen == keyLen && std::memcmp(tree_->text_ + c.keyPos, key, keyLen) == 0;
    };
    if (n.flags & ViewTree::kFlag) {
        // From the last member back: of a repeated key the last value
        // counts, as it does when wire::parse builds the object.
        for (uint32_t k = count; k-- > 0;)
            if (matches(kids[k])) return JView(tree_, kids[k]);
        return std::nullopt;
    }
    // Every key stands once: the first match is the only one.
    uint32_t k = hint_ < count ? hint_ : 0;
    for (uint32_t seen = 0; seen < count; ++seen) {
        if (matches(kids[k])) {
            hint_ = k + 1;
            return JView(tree_, kids[k]);
        }
        if (++k == count) k = 0;
    }
    return std::nullopt;
}

inline QString JView::string() const {
    const auto& n = tree_->nodes_[index_];
    const char* s = tree_->text_ + n.v.span.pos;
    if (n.flags & ViewTree::kFlag) return ViewTree::decode(s, n.v.span.len);
    const qsizetype len = qsizetype(n.v.span.len);
    return tree_->texts_.text(s, size_t(len), [&] { return QString::fromUtf8(s, len); });
}

[[noreturn]] inline void fallback() { throw ViewFallback{}; }

// The same kind rules as the Json readers; any breach throws ViewFallback.
// member(): absent or null gives nullopt.
inline std::optional<JView> member(const JView& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    auto v = object.find(key);
    if (!v || v->is_null()) return std::nullopt;
    return v;
}

inline std::optional<QString> text(const JView& object, const char* key) {
    auto v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) fallback();
    return v->string();
}

inline std::optional<qint64> integer(const JView& object, const char* key) {
    auto v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) fallback();
    return v->integer();
}

inline std::optional<double> real(const JView& object, const char* key) {
    auto v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) fallback();
    return v->real();
}

inline std::optional<JView> object(const JView& obj, const char* key) {
    auto v = member(obj, key);
    if (v && !v->is_object()) fallback();
    return v;
}

inline std::optional<JView> list(const JView& obj, const char* key) {
    auto v = member(obj, key);
    if (v && !v->is_array()) fallback();
    return v;
}

} // namespace wire
