/*
 * Parses JSON into flat, index-linked nodes whose keys and strings still point into the caller's
 * bytes, and hands the elements of a list to a callback one at a time. A single cursor, at_, moves
 * over the text; parseValue fills nodes_, kids_ and extents_ for one element and startElement
 * clears them for the next, so a JView holds only during its callback. Objects and lists that
 * repeat byte for byte under one key are recognised through memo_ and stay unread until
 * materialize. For a list arriving in parts, readRun reports its progress, and kept_ holds the
 * bytes that must outlive a part.
 */
#include "utils/wire_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace wire {

ViewTree::ViewTree(QByteArrayView bytes) { setText(bytes); }

// The text is not copied: text_ points into the caller's buffer, which has to stay in place while
// views are read. Positions are 32 bits wide throughout, hence the size limit. memo_ and kept_ are
// left as they are, so what was learned from one part serves the next.
void ViewTree::setText(QByteArrayView bytes) {
    if (bytes.size() >= qsizetype(UINT32_MAX)) fallback();
    text_ = bytes.data();
    size_ = uint32_t(bytes.size());
    at_ = 0;
}

// A tree that is given several texts in turn has to come from here. With parts_ set, memoised keys
// and values are copied into kept_; without it they point into text_ and would dangle once the
// next part replaces it.
std::unique_ptr<ViewTree> ViewTree::forParts() {
    std::unique_ptr<ViewTree> tree(new ViewTree());
    tree->parts_ = true;
    return tree;
}

// Copies the bytes and returns their index in kept_. Callers also hold on to constData(): the
// bytes of a QByteArray lie on the heap, so that address survives the growth of kept_.
uint32_t ViewTree::keep(const char* s, uint32_t len) {
    kept_.emplace_back(s, qsizetype(len));
    return uint32_t(kept_.size() - 1);
}

void ViewTree::startElement() {
    // The buffers keep their room from one element to the next.
    nodes_.clear();
    // memo_ and kept_ are not cleared here: repeats are looked for across elements, and the kept
    // copies are what later repeats are compared with.
    kids_.clear();
    stack_.clear();
    extents_.clear();
}

// Expects at_ on the opening bracket and leaves it just past the closing one. depth is the number
// of lists and objects around each element, this list included: 1 for a top-level list, 2 for a
// list that is a member of the top-level object.
void ViewTree::eachElement(int depth, const std::function<void(const JView&)>& fn) {
    if (at_ >= size_ || text_[at_] != '[') fallback();
    ++at_;
    skipSpace();
    if (at_ < size_ && text_[at_] == ']') {
        ++at_;
        return;
    }
    while (true) {
        startElement();
        // fn may make materialize move at_, which puts it back; the loop relies on finding the
        // cursor just behind the element.
        fn(JView(this, parseValue(depth)));
        skipSpace();
        if (at_ >= size_) fallback();
        if (text_[at_] == ',') {
            ++at_;
            skipSpace();
            // A comma must be followed by a value: in [1,] the next parseValue meets the bracket,
            // takes it for a number without digits and falls back.
            continue;
        }
        if (text_[at_] != ']') fallback();
        ++at_;
        return;
    }
}

// A fault is found only when the cursor gets there, so fn may already have seen many elements when
// this falls back. The caller has to be able to drop what fn gathered.
void ViewTree::forEachElement(QByteArrayView bytes, const std::function<void(const JView&)>& fn) {
    ViewTree tree(bytes);
    tree.skipSpace();
    tree.eachElement(1, fn);
    tree.skipSpace();
    if (tree.at_ != tree.size_) fallback();
}

// Walks a top-level object by hand so that the member named listKey is streamed through fn, while
// the other members are built as Json into others. The list itself never appears in others, not
// even when it is null. As with forEachElement, others and fn's results are complete only once
// this returns normally.
void ViewTree::forEachMemberElement(QByteArrayView bytes, const char* listKey, Json& others,
                                    const std::function<void(const JView&)>& fn) {
    ViewTree tree(bytes);
    const size_t listKeyLen = std::strlen(listKey);
    std::vector<std::string> seen;
    tree.skipSpace();
    if (tree.at_ >= tree.size_ || tree.text_[tree.at_] != '{') fallback();
    ++tree.at_;
    tree.skipSpace();
    others = Json::object();
    if (tree.at_ < tree.size_ && tree.text_[tree.at_] == '}') {
        ++tree.at_;
    } else {
        while (true) {
            if (tree.at_ >= tree.size_ || tree.text_[tree.at_] != '"') fallback();
            uint32_t keyPos = 0, keyLen = 0;
            bool escaped = false;
            tree.parseString(keyPos, keyLen, escaped);
            // Keys are compared and stored as raw bytes, which would be wrong for an escaped
            // spelling of the same key.
            if (escaped || keyLen > UINT8_MAX) fallback();
            std::string key(tree.text_ + keyPos, keyLen);
            // Refuses a second member of the same name, the list included: its first occurrence
            // has already gone to fn and could not be taken back.
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) fallback();
            seen.push_back(key);
            tree.skipSpace();
            if (tree.at_ >= tree.size_ || tree.text_[tree.at_] != ':') fallback();
            ++tree.at_;
            tree.skipSpace();
            if (keyLen == listKeyLen && std::memcmp(tree.text_ + keyPos, listKey, keyLen) == 0) {
                // The list, element by element; null is no list.
                if (tree.at_ < tree.size_ && tree.text_[tree.at_] == 'n') {
                    // parseValue still checks the whole word, so a text that only starts with n
                    // falls back.
                    tree.startElement();
                    (void)tree.parseValue(2);
                } else {
                    tree.eachElement(2, fn);
                }
            } else {
                tree.startElement();
                // toJson copies out of the nodes, so the value outlives the startElement of the
                // next member.
                others[key] = JView(&tree, tree.parseValue(1)).toJson();
            }
            tree.skipSpace();
            if (tree.at_ >= tree.size_) fallback();
            if (tree.text_[tree.at_] == ',') {
                ++tree.at_;
                tree.skipSpace();
                continue;
            }
            if (tree.text_[tree.at_] != '}') fallback();
            ++tree.at_;
            break;
        }
    }
    tree.skipSpace();
    if (tree.at_ != tree.size_) fallback();
}

// Reads a single part with a fresh tree that is not set up for parts: nothing is remembered
// between calls, and the views' bytes lie in the caller's buffer.
ViewTree::ListRun ViewTree::readListRun(QByteArrayView bytes, int depth, bool first,
                                        const std::function<void(const JView&)>& fn) {
    ViewTree tree;
    return tree.readRun(bytes, depth, first, fn);
}

// Reads the whole elements in one part of a list; bytes starts past the list's opening bracket.
// run.used counts the bytes up to and including the last comma or closing bracket taken, and the
// next part has to begin with what follows. For {"a":1},{"a" the first element goes to fn, used is
// 8 and the cut second one must be presented again. Pass first as true only while no element has
// been read.
ViewTree::ListRun ViewTree::readRun(QByteArrayView bytes, int depth, bool first,
                                    const std::function<void(const JView&)>& fn, qsizetype keepBack) {
    // A fault this close to the part's end may be its cut: the longest
    // token the parser checks before it steps over it (an escape, a word,
    // a character's bytes) is shorter.
    constexpr uint32_t kCutReach = 12;
    ListRun run;
    ViewTree& tree = *this;
    tree.setText(bytes);
    // Nothing of the part before is looked at again.
    tree.startElement();
    while (true) {
        tree.skipSpace();
        if (tree.at_ >= tree.size_) return run;
        // Only an empty list may close here. After a comma, first is false and the bracket reaches
        // parseValue, which refuses it.
        if (first && tree.text_[tree.at_] == ']') {
            run.used = qsizetype(tree.at_) + 1;
            run.ended = true;
            return run;
        }
        // With few bytes left the next element is probably cut off. Stopping before it avoids
        // parsing it now and once more with the next part.
        if (qsizetype(tree.size_ - tree.at_) < keepBack) return run;
        tree.startElement();
        uint32_t element = 0;
        const uint32_t start = tree.at_;
        try {
            element = tree.parseValue(depth);
        } catch (const ViewFallback&) {
            // Separates bad input from a cut. With 100 bytes, a fault at 87 is refused, since 87 +
            // 12 is below 100; at 88 or later the run just ends, and the fault shows again if more
            // bytes do not cure it.
            run.refused = uint64_t(tree.at_) + kCutReach < tree.size_;
            return run;
        }
        // A number is whole only once a byte after it has come.
        tree.skipSpace();
        if (tree.at_ >= tree.size_) return run;
        const char after = tree.text_[tree.at_];
        if (after != ',' && after != ']') {
            run.refused = true;
            return run;
        }
        try {
            fn(JView(&tree, element));
        } catch (const ViewFallback&) {
            // used has not moved yet, so an element that fn could not take is not counted as read.
            run.refused = true;
            return run;
        }
        // Measured from the element's first byte to its delimiter, so space before the comma
        // counts too.
        run.longest = std::max(run.longest, qsizetype(tree.at_ - start));
        ++tree.at_;
        run.used = qsizetype(tree.at_);
        first = false;
        if (after == ']') {
            run.ended = true;
            return run;
        }
    }
}

void ViewTree::skipSpace() {
    while (at_ < size_) {
        const char c = text_[at_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
        ++at_;
    }
}

namespace {

// Whether any of the eight bytes is a quote, a backslash, a control
// character or not ASCII: the bytes a text's scan must stop at.
inline bool special8(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const uint64_t quote = w ^ (ones * '"');
    const uint64_t slash = w ^ (ones * '\\');
    const uint64_t zeroQuote = (quote - ones) & ~quote;
    const uint64_t zeroSlash = (slash - ones) & ~slash;
    const uint64_t control = (w - ones * 0x20) & ~w; // bytes below 0x20 (or 0x80 and up, caught below)
    return ((zeroQuote | zeroSlash | control) & highs) != 0 || (w & highs) != 0;
}

// The length of the well-formed UTF-8 sequence at s (the strict table of
// the Unicode standard: no overlong forms, no surrogates, nothing past
// U+10FFFF), or 0.
inline uint32_t utf8Sequence(const uchar* s, uint32_t left) {
    const uchar c = s[0];
    // Checks the k-th byte of the sequence, first that it lies within the text. The narrower
    // ranges passed below for the second byte shut out overlong forms, surrogates and values past
    // the last code point.
    auto cont = [&](uint32_t k, uchar lo = 0x80, uchar hi = 0xBF) { return k < left && s[k] >= lo && s[k] <= hi; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

} // namespace

// Returns the raw span between the quotes, escapes untouched, and leaves at_ past the closing
// quote. The steps below check the room before they move, so at_ never passes size_; otherwise the
// unsigned size_ - at_ would wrap to a huge number.
void ViewTree::parseString(uint32_t& pos, uint32_t& len, bool& escaped) {
    // at_ is on the opening quote.
    ++at_;
    pos = at_;
    escaped = false;
    const uchar* s = reinterpret_cast<const uchar*>(text_);
    while (true) {
        // Plain ASCII eight bytes at a time.
        while (size_ - at_ >= 8) {
            uint64_t w;
            std::memcpy(&w, s + at_, 8);
            // The byte that stopped the scan may be any of the eight; the single steps below walk
            // up to it.
            if (special8(w)) break;
            at_ += 8;
        }
        if (at_ >= size_) fallback();
        const uchar c = s[at_];
        if (c == '"') break;
        if (c < 0x20) fallback();
        if (c == '\\') {
            escaped = true;
            if (at_ + 1 >= size_) fallback();
            const uchar e = s[at_ + 1];
            if (e == 'u') {
                if (at_ + 6 > size_) fallback();
                at_ += 6; // checked when decoded
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                fallback();
            at_ += 2;
            continue;
        }
        if (c >= 0x80) {
            const uint32_t n = utf8Sequence(s + at_, size_ - at_);
            if (n == 0) fallback();
            at_ += n;
            continue;
        }
        ++at_;
    }
    len = at_ - pos;
    ++at_;
    // The result is thrown away. Decoding here makes a bad escape fail while the element is
    // parsed, not later when someone reads the text.
    if (escaped) (void)decode(text_ + pos, len); // validates the escapes now
}

namespace {
// Refuses anything but a hex digit, which makes hex4 the check for the four bytes that parseString
// skipped.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fallback();
}
// Puts four digits together, highest first: 00E9 gives 14 * 16 + 9 = 233.
uint32_t hex4(const char* s) { return uint32_t(hexDigit(s[0]) << 12 | hexDigit(s[1]) << 8 | hexDigit(s[2]) << 4 | hexDigit(s[3])); }
} // namespace

// Alternates between a run of plain bytes, converted at once, and one escape. Cutting at a
// backslash cannot split a character, since the bytes of a multi-byte UTF-8 sequence are all 0x80
// or higher.
QString ViewTree::decode(const char* s, uint32_t len) {
    // The bytes between escapes are well-formed UTF-8 (parseString checked).
    QString out;
    // Enough for any result: neither a UTF-8 sequence nor an escape yields more UTF-16 units than
    // it has bytes.
    out.reserve(len);
    uint32_t k = 0;
    while (k < len) {
        const char* escape = static_cast<const char*>(std::memchr(s + k, '\\', len - k));
        const uint32_t plain = escape ? uint32_t(escape - (s + k)) : len - k;
        if (plain) out.append(QString::fromUtf8(s + k, qsizetype(plain)));
        k += plain;
        if (k >= len) break;
        if (k + 1 >= len) fallback();
        const char e = s[k + 1];
        switch (e) {
        case '"': out.append(QChar(u'"')); break;
        case '\\': out.append(QChar(u'\\')); break;
        case '/': out.append(QChar(u'/')); break;
        case 'b': out.append(QChar(u'\b')); break;
        case 'f': out.append(QChar(u'\f')); break;
        case 'n': out.append(QChar(u'\n')); break;
        case 'r': out.append(QChar(u'\r')); break;
        case 't': out.append(QChar(u'\t')); break;
        case 'u': {
            if (k + 6 > len) fallback();
            const uint32_t hi = hex4(s + k + 2);
            // A low surrogate may only come as the second half of a pair, which is consumed
            // together with its first half below.
            if (hi >= 0xDC00 && hi <= 0xDFFF) fallback();
            if (hi >= 0xD800 && hi <= 0xDBFF) {
                if (k + 12 > len || s[k + 6] != '\\' || s[k + 7] != 'u') fallback();
                const uint32_t lo = hex4(s + k + 8);
                if (lo < 0xDC00 || lo > 0xDFFF) fallback();
                out.append(QChar(char16_t(hi)));
                out.append(QChar(char16_t(lo)));
                k += 12;
            } else {
                out.append(QChar(char16_t(hi)));
                k += 6;
            }
            // Skips the k += 2 below, as k has already moved by 6 or 12.
            continue;
        }
        default: fallback();
        }
        k += 2;
    }
    return out;
}

// Scans the grammar first and converts afterwards, so that the kind follows the spelling: 12 is
// unsigned, -12 signed, 12.0 and 12e0 real. Keeping these apart is what lets toJson give back the
// same kind.
void ViewTree::parseNumber(Node& n) {
    // The JSON grammar exactly: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const uint32_t start = at_;
    auto digit = [&] { return at_ < size_ && text_[at_] >= '0' && text_[at_] <= '9'; };
    bool whole = true;
    if (at_ < size_ && text_[at_] == '-') ++at_;
    if (!digit()) fallback();
    // A leading zero ends the integer part. In 01 the scan stops at the 1, which the caller then
    // refuses because it is neither a comma nor a closing bracket.
    if (text_[at_] == '0') ++at_;
    else while (digit()) ++at_;
    if (at_ < size_ && text_[at_] == '.') {
        whole = false;
        ++at_;
        if (!digit()) fallback();
        while (digit()) ++at_;
    }
    if (at_ < size_ && (text_[at_] == 'e' || text_[at_] == 'E')) {
        whole = false;
        ++at_;
        if (at_ < size_ && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
        if (!digit()) fallback();
        while (digit()) ++at_;
    }
    const char* begin = text_ + start;
    const char* end = text_ + at_;
    if (whole) {
        if (*begin == '-') {
            auto r = std::from_chars(begin, end, n.v.i);
            if (r.ec == std::errc() && r.ptr == end) {
                n.type = Json::value_t::number_integer;
                return;
            }
        } else {
            auto r = std::from_chars(begin, end, n.v.u);
            // 18446744073709551615 still fits here; one more overflows, and the number goes on to
            // be read as a real.
            if (r.ec == std::errc() && r.ptr == end) {
                n.type = Json::value_t::number_unsigned;
                return;
            }
        }
        // Too large for 64 bits: a real, as wire::parse reads it.
    }
    auto r = std::from_chars(begin, end, n.v.d);
    // A number outside the range of a double, such as 1e400, is refused, not turned into infinity.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(n.v.d)) fallback();
    n.type = Json::value_t::number_float;
}

// Parses the value at at_ and returns its node's index. A node is added before its children, so
// indexes grow in text order. Nodes are addressed by index here because the recursion may grow
// nodes_ and move them. depth counts the lists and objects around the value.
uint32_t ViewTree::parseValue(int depth) {
    if (at_ >= size_) fallback();
    const uint32_t index = uint32_t(nodes_.size());
    nodes_.emplace_back();
    const char c = text_[at_];
    auto literal = [&](const char* word, uint32_t n) {
        if (size_ - at_ < n || std::memcmp(text_ + at_, word, n) != 0) fallback();
        at_ += n;
    };
    switch (c) {
    case '{':
    case '[': {
        // The top-level list is the first level: a deeper text is left to
        // wire::parse, which refuses it.
        if (depth >= kMaxNesting) fallback();
        const bool isObject = c == '{';
        nodes_[index].type = isObject ? Json::value_t::object : Json::value_t::array;
        const size_t extent = extents_.size();
        // Pushed before the children add theirs, which keeps extents_ sorted by node for the
        // binary searches in materialize and JView. The end is filled in once the closing bracket
        // is found.
        extents_.push_back({index, at_, 0, kNotKept});
        ++at_;
        // stack_ is shared by all open containers; the entries from base on are this one's
        // children.
        const size_t base = stack_.size();
        uint64_t seen[4] = {0, 0, 0, 0}; // key fingerprints of this object
        skipSpace();
        const char close = isObject ? '}' : ']';
        if (at_ < size_ && text_[at_] == close) {
            ++at_;
        } else {
            while (true) {
                uint32_t keyPos = 0, keyLen = 0;
                uint8_t hash = 0;
                if (isObject) {
                    if (at_ >= size_ || text_[at_] != '"') fallback();
                    bool escaped = false;
                    parseString(keyPos, keyLen, escaped);
                    // Keys are later matched by their raw bytes, which an escape would defeat, and
                    // their length has to fit the node's 8-bit field.
                    if (escaped || keyLen > UINT8_MAX) fallback();
                    hash = keyHash(text_ + keyPos, keyLen);
                    skipSpace();
                    if (at_ >= size_ || text_[at_] != ':') fallback();
                    ++at_;
                    skipSpace();
                }
                uint32_t child = kNoNode;
                KeyMemo* memo = nullptr;
                // Only objects and lists under a key are worth remembering; plain values are as
                // quickly parsed as compared.
                if (isObject && at_ < size_ && (text_[at_] == '{' || text_[at_] == '[')) {
                    memo = memoFor(keyPos, keyLen, hash);
                    if (memo) child = repeatedValue(*memo, depth + 1);
                }
                if (child == kNoNode) {
                    const uint32_t start = at_;
                    // The child is a container whenever memo is set, and its own extent is the
                    // first one its parse pushes, so this is where it will stand.
                    const size_t childExtent = extents_.size();
                    child = parseValue(depth + 1);
                    // count is looked at after the parse because the same key nested inside the
                    // value may have filled the memo meanwhile.
                    if (memo && memo->count < KeyMemo::kSpans) {
                        Seen seen{text_ + start, at_ - start, depth + 1, kNotKept};
                        if (parts_) {
                            // The part goes; the repeats to come are
                            // compared with a copy, which names them all.
                            seen.kept = keep(seen.data, seen.len);
                            seen.data = kept_[seen.kept].constData();
                            extents_[childExtent].kept = seen.kept;
                        }
                        memo->spans[memo->count++] = seen;
                    }
                }
                nodes_[child].keyPos = keyPos;
                nodes_[child].keyLen = uint8_t(keyLen);
                nodes_[child].keyHash = hash;
                if (isObject && !(nodes_[index].flags & kFlag)) {
                    // A key seen twice makes find() search from the back,
                    // where the value that counts stands.
                    uint64_t& word = seen[hash >> 6];
                    const uint64_t bit = uint64_t(1) << (hash & 63);
                    if (word & bit) {
                        for (size_t k = base; k < stack_.size(); ++k)
                            if (sameKey(nodes_[stack_[k]], nodes_[child])) nodes_[index].flags |= kFlag;
                    }
                    word |= bit;
                }
                stack_.push_back(child);
                skipSpace();
                if (at_ >= size_) fallback();
                if (text_[at_] == ',') {
                    ++at_;
                    skipSpace();
                    continue;
                }
                if (text_[at_] != close) fallback();
                ++at_;
                break;
            }
        }
        extents_[extent].end = at_;
        const uint32_t count = uint32_t(stack_.size() - base);
        nodes_[index].v.span.pos = uint32_t(kids_.size());
        nodes_[index].v.span.len = count;
        // Moves the finished children into one unbroken run of kids_. For [1,[2,3]] the nodes are
        // 0 to 4 in text order; the inner list writes 3, 4 and gets span (0, 2), then the outer
        // writes 1, 2 and gets span (2, 2).
        kids_.insert(kids_.end(), stack_.begin() + qsizetype(base), stack_.end());
        stack_.resize(base);
        break;
    }
    case '"': {
        Node& n = nodes_[index];
        n.type = Json::value_t::string;
        uint32_t pos = 0, len = 0;
        bool escaped = false;
        parseString(pos, len, escaped);
        nodes_[index].v.span.pos = pos;
        nodes_[index].v.span.len = len;
        // On a string kFlag means that it holds escapes and must be decoded; on an object it means
        // a repeated key.
        nodes_[index].flags = escaped ? kFlag : 0;
        break;
    }
    case 't':
        literal("true", 4);
        nodes_[index].type = Json::value_t::boolean;
        nodes_[index].v.b = true;
        break;
    case 'f':
        literal("false", 5);
        nodes_[index].type = Json::value_t::boolean;
        nodes_[index].v.b = false;
        break;
    case 'n':
        literal("null", 4);
        nodes_[index].type = Json::value_t::null;
        break;
    default: {
        Node n;
        parseNumber(n);
        nodes_[index].type = n.type;
        nodes_[index].v = n.v;
        break;
    }
    }
    return index;
}

// Finds or claims the memo of a key; null means that the value is simply parsed. Another key with
// the same fingerprint takes one of the next three slots, and when all four are taken the key goes
// without.
ViewTree::KeyMemo* ViewTree::memoFor(uint32_t keyPos, uint32_t keyLen, uint8_t hash) {
    // Sized once and never grown, since parseValue holds a pointer to a memo across its recursion.
    if (memo_.empty()) memo_.resize(256);
    // The key's slot, or one of the next few when keys share a fingerprint.
    for (uint32_t probe = 0; probe < 4; ++probe) {
        KeyMemo& memo = memo_[(hash + probe) & 255];
        if (!memo.used) {
            memo.used = true;
            memo.key = parts_ ? kept_[keep(text_ + keyPos, keyLen)].constData() : text_ + keyPos;
            memo.keyLen = uint8_t(keyLen);
        } else if (memo.keyLen != keyLen || std::memcmp(memo.key, text_ + keyPos, keyLen) != 0) {
            continue; // the slot serves another key
        }
        // Values that have not repeated in their first reads are each item's own.
        if (memo.hits == 0 && memo.tries >= kTriesBeforeGivingUp) return nullptr;
        return &memo;
    }
    return nullptr;
}

// Compares the value at at_ with those remembered for its key. On a match it adds an unread node
// and jumps over the bytes; otherwise it returns kNoNode with at_ unmoved.
uint32_t ViewTree::repeatedValue(KeyMemo& memo, int depth) {
    ++memo.tries;
    const uint32_t left = size_ - at_;
    for (int k = 0; k < memo.count; ++k) {
        const Seen& seen = memo.spans[k];
        // The depth test upholds the nesting limit without reading the value: bytes accepted at
        // depth 3 fit at 3 or less, but at 4 their innermost level might lie too deep.
        if (seen.len > left || depth > seen.depth || seen.data[0] != text_[at_]) continue;
        // Equal bytes are the whole value, not the start of a longer one, because a container ends
        // at its own closing bracket.
        if (std::memcmp(seen.data, text_ + at_, seen.len) != 0) continue;
        // The same bytes: a node to be read when asked for. Its extent is
        // the first occurrence's: every repeat names its value by the very
        // same bytes, which the readers of shared records find by address.
        ++memo.hits;
        const uint32_t index = uint32_t(nodes_.size());
        Node& n = nodes_.emplace_back();
        n.type = text_[at_] == '{' ? Json::value_t::object : Json::value_t::array;
        // The type is already known from the first byte; the span of children is not valid until
        // materialize fills it.
        n.flags = kUnparsed;
        if (parts_) {
            // Read from this part when asked for; named by the kept copy.
            extents_.push_back({index, at_, at_ + seen.len, seen.kept});
        } else {
            const uint32_t pos = uint32_t(seen.data - text_);
            extents_.push_back({index, pos, pos + seen.len, kNotKept});
        }
        at_ += seen.len;
        return index;
    }
    return kNoNode;
}

// Reads the children of a node that repeatedValue left unread. The search needs no check for a
// miss, as such a node was given an extent when it was made.
const ViewTree::Node& ViewTree::materialize(uint32_t index) {
    auto it = std::lower_bound(extents_.begin(), extents_.end(), index,
                               [](const Extent& e, uint32_t node) { return e.node < node; });
    const uint32_t begin = it->begin;
    // These bytes were read whole before, at this depth or deeper: they read
    // the same way again, into nodes past the ones of the element.
    const uint32_t resume = at_;
    at_ = begin;
    const uint32_t made = parseValue(1);
    at_ = resume;
    // Taken only after the parse, which may have moved nodes_. The key fields stay untouched: they
    // name this member, while the new node was parsed without a key.
    Node& n = nodes_[index];
    n.flags = nodes_[made].flags;
    n.v = nodes_[made].v;
    return n;
}

// ---- JView

bool ViewTree::sameKey(const Node& a, const Node& b) const {
    // Hash and length go first as cheap tests; equal length is also what makes the memcmp bounds
    // right.
    return a.keyHash == b.keyHash && a.keyLen == b.keyLen && std::memcmp(text_ + a.keyPos, text_ + b.keyPos, a.keyLen) == 0;
}

// The exact text of an object or list; other kinds have no extent and fall back. Repeats of a
// remembered value give the same address, so a reader can recognise one by its pointer. lasting
// tells whether the bytes stay valid beyond the current part: true for a kept copy, and for a tree
// that reads one whole text.
QByteArrayView JView::bytes(bool* lasting) const {
    const auto& extents = tree_->extents_;
    auto it = std::lower_bound(extents.begin(), extents.end(), index_,
                               [](const ViewTree::Extent& e, uint32_t node) { return e.node < node; });
    if (it == extents.end() || it->node != index_) fallback(); // not an object or a list
    if (lasting) *lasting = it->kept != ViewTree::kNotKept || !tree_->parts_;
    if (it->kept != ViewTree::kNotKept) return QByteArrayView(tree_->kept_[it->kept].constData(), qsizetype(it->end - it->begin));
    return QByteArrayView(tree_->text_ + it->begin, qsizetype(it->end - it->begin));
}

// Like bytes(), but makes sure that the result outlives the part. The copy is recorded in the
// extent, so asking again makes no second one; a tree not made for parts copies nothing.
QByteArrayView JView::keptBytes() const {
    ViewTree& tree = const_cast<ViewTree&>(*tree_);
    auto it = std::lower_bound(tree.extents_.begin(), tree.extents_.end(), index_,
                               [](const ViewTree::Extent& e, uint32_t node) { return e.node < node; });
    if (it == tree.extents_.end() || it->node != index_) fallback(); // not an object or a list
    if (it->kept == ViewTree::kNotKept && tree.parts_) it->kept = tree.keep(tree.text_ + it->begin, it->end - it->begin);
    return bytes();
}

// Takes any number, and a real loses its fraction: 12.9 reads as 12. Other kinds fall back.
qint64 JView::integer() const {
    const auto& n = tree_->nodes_[index_];
    switch (n.type) {
    case Json::value_t::number_integer: return n.v.i;
    case Json::value_t::number_unsigned: return qint64(n.v.u);
    case Json::value_t::number_float: return qint64(n.v.d);
    default: fallback();
    }
}

double JView::real() const {
    const auto& n = tree_->nodes_[index_];
    switch (n.type) {
    case Json::value_t::number_integer: return double(n.v.i);
    case Json::value_t::number_unsigned: return double(n.v.u);
    case Json::value_t::number_float: return n.v.d;
    default: fallback();
    }
}

// Unlike integer() and real(), this does not look at the kind; the caller has to know that the
// node is a boolean.
bool JView::boolean() const { return tree_->nodes_[index_].v.b; }

// Builds an independent tree, number kinds preserved. The recursion is bounded by the nesting
// limit that parseValue enforced.
Json JView::toJson() const {
    // A copy: reading the elements may add nodes (see kUnparsed).
    const ViewTree::Node n = tree_->open(index_);
    switch (n.type) {
    case Json::value_t::null: return Json();
    case Json::value_t::boolean: return Json(n.v.b);
    case Json::value_t::number_integer: return Json(n.v.i);
    case Json::value_t::number_unsigned: return Json(n.v.u);
    case Json::value_t::number_float: return Json(n.v.d);
    case Json::value_t::string:
        // Without escapes the raw bytes are the text, already checked as UTF-8 by parseString.
        if (!(n.flags & ViewTree::kFlag)) return Json(std::string(tree_->text_ + n.v.span.pos, n.v.span.len));
        return Json(string().toStdString());
    case Json::value_t::array: {
        Json out = Json::array();
        for (uint32_t k = 0; k < n.v.span.len; ++k) out.push_back(element(k).toJson());
        return out;
    }
    case Json::value_t::object: {
        Json out = Json::object();
        for (uint32_t k = 0; k < n.v.span.len; ++k) {
            const JView child = element(k);
            const auto& c = tree_->nodes_[child.index_];
            // Copied before child.toJson(), which may add nodes and so move the one that c refers
            // to.
            std::string key(tree_->text_ + c.keyPos, c.keyLen);
            // With a repeated key the last value counts, at the first one's place:
            // {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}.
            out[key] = child.toJson();
        }
        return out;
    }
    default: fallback();
    }
}

} // namespace wire
