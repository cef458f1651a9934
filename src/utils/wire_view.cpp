#include "utils/wire_view.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace wire {

ViewTree::ViewTree(const QString& text)
    : text_(reinterpret_cast<const char16_t*>(text.constData())), size_(uint32_t(text.size())) {
    if (text.size() >= qsizetype(UINT32_MAX)) fallback();
}

void ViewTree::forEachElement(const QString& text, const std::function<void(const JView&)>& fn) {
    ViewTree tree(text);
    tree.skipSpace();
    if (tree.at_ >= tree.size_ || tree.text_[tree.at_] != u'[') fallback();
    ++tree.at_;
    tree.skipSpace();
    if (tree.at_ < tree.size_ && tree.text_[tree.at_] == u']') {
        ++tree.at_;
    } else {
        while (true) {
            // The buffers keep their room from one element to the next.
            tree.nodes_.clear();
            tree.kids_.clear();
            tree.stack_.clear();
            fn(JView(&tree, tree.parseValue(1)));
            tree.skipSpace();
            if (tree.at_ >= tree.size_) fallback();
            if (tree.text_[tree.at_] == u',') {
                ++tree.at_;
                tree.skipSpace();
                continue;
            }
            if (tree.text_[tree.at_] != u']') fallback();
            ++tree.at_;
            break;
        }
    }
    tree.skipSpace();
    if (tree.at_ != tree.size_) fallback();
}

void ViewTree::skipSpace() {
    while (at_ < size_) {
        const char16_t c = text_[at_];
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') return;
        ++at_;
    }
}

void ViewTree::parseString(uint32_t& pos, uint32_t& len, bool& escaped) {
    // at_ is on the opening quote.
    ++at_;
    pos = at_;
    escaped = false;
    while (true) {
        if (at_ >= size_) fallback();
        const char16_t c = text_[at_];
        if (c == u'"') break;
        if (c < 0x20) fallback();
        if (c == u'\\') {
            escaped = true;
            if (at_ + 1 >= size_) fallback();
            const char16_t e = text_[at_ + 1];
            if (e == u'u') {
                if (at_ + 6 > size_) fallback();
                at_ += 6; // checked when decoded
                continue;
            }
            if (e != u'"' && e != u'\\' && e != u'/' && e != u'b' && e != u'f' && e != u'n' && e != u'r' &&
                e != u't')
                fallback();
            at_ += 2;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Only a well-formed pair passes through UTF-8 unchanged.
            if (c >= 0xDC00 || at_ + 1 >= size_ || text_[at_ + 1] < 0xDC00 || text_[at_ + 1] > 0xDFFF) fallback();
            at_ += 2;
            continue;
        }
        ++at_;
    }
    len = at_ - pos;
    ++at_;
    if (escaped) (void)decode(text_ + pos, len); // validates the escapes now
}

namespace {
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    fallback();
}
uint32_t hex4(const char16_t* s) { return uint32_t(hexDigit(s[0]) << 12 | hexDigit(s[1]) << 8 | hexDigit(s[2]) << 4 | hexDigit(s[3])); }
} // namespace

QString ViewTree::decode(const char16_t* s, uint32_t len) {
    QString out;
    out.reserve(len);
    for (uint32_t k = 0; k < len;) {
        const char16_t c = s[k];
        if (c != u'\\') {
            out.append(QChar(c));
            ++k;
            continue;
        }
        const char16_t e = s[k + 1];
        switch (e) {
        case u'"': out.append(QChar(u'"')); break;
        case u'\\': out.append(QChar(u'\\')); break;
        case u'/': out.append(QChar(u'/')); break;
        case u'b': out.append(QChar(u'\b')); break;
        case u'f': out.append(QChar(u'\f')); break;
        case u'n': out.append(QChar(u'\n')); break;
        case u'r': out.append(QChar(u'\r')); break;
        case u't': out.append(QChar(u'\t')); break;
        case u'u': {
            if (k + 6 > len) fallback();
            const uint32_t hi = hex4(s + k + 2);
            if (hi >= 0xDC00 && hi <= 0xDFFF) fallback();
            if (hi >= 0xD800 && hi <= 0xDBFF) {
                if (k + 12 > len || s[k + 6] != u'\\' || s[k + 7] != u'u') fallback();
                const uint32_t lo = hex4(s + k + 8);
                if (lo < 0xDC00 || lo > 0xDFFF) fallback();
                out.append(QChar(char16_t(hi)));
                out.append(QChar(char16_t(lo)));
                k += 12;
            } else {
                out.append(QChar(char16_t(hi)));
                k += 6;
            }
            continue;
        }
        default: fallback();
        }
        k += 2;
    }
    return out;
}

void ViewTree::parseNumber(Node& n) {
    // The JSON grammar exactly: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const uint32_t start = at_;
    auto digit = [&] { return at_ < size_ && text_[at_] >= u'0' && text_[at_] <= u'9'; };
    bool whole = true;
    if (at_ < size_ && text_[at_] == u'-') ++at_;
    if (!digit()) fallback();
    if (text_[at_] == u'0') ++at_;
    else while (digit()) ++at_;
    if (at_ < size_ && text_[at_] == u'.') {
        whole = false;
        ++at_;
        if (!digit()) fallback();
        while (digit()) ++at_;
    }
    if (at_ < size_ && (text_[at_] == u'e' || text_[at_] == u'E')) {
        whole = false;
        ++at_;
        if (at_ < size_ && (text_[at_] == u'+' || text_[at_] == u'-')) ++at_;
        if (!digit()) fallback();
        while (digit()) ++at_;
    }
    const uint32_t len = at_ - start;
    char buf[64];
    if (len >= sizeof buf) fallback();
    for (uint32_t k = 0; k < len; ++k) buf[k] = char(text_[start + k]);
    const char* end = buf + len;
    if (whole) {
        if (buf[0] == '-') {
            auto r = std::from_chars(buf, end, n.v.i);
            if (r.ec == std::errc() && r.ptr == end) {
                n.type = Json::value_t::number_integer;
                return;
            }
        } else {
            auto r = std::from_chars(buf, end, n.v.u);
            if (r.ec == std::errc() && r.ptr == end) {
                n.type = Json::value_t::number_unsigned;
                return;
            }
        }
        // Too large for 64 bits: a real, as wire::parse reads it.
    }
    auto r = std::from_chars(buf, end, n.v.d);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(n.v.d)) fallback();
    n.type = Json::value_t::number_float;
}

uint32_t ViewTree::parseValue(int depth) {
    if (at_ >= size_) fallback();
    const uint32_t index = uint32_t(nodes_.size());
    nodes_.emplace_back();
    const char16_t c = text_[at_];
    auto literal = [&](const char16_t* word, uint32_t n) {
        if (size_ - at_ < n || std::memcmp(text_ + at_, word, n * sizeof(char16_t)) != 0) fallback();
        at_ += n;
    };
    switch (c) {
    case u'{':
    case u'[': {
        // The top-level list is the first level: a deeper text is left to
        // wire::parse, which refuses it.
        if (depth >= kMaxNesting) fallback();
        const bool isObject = c == u'{';
        nodes_[index].type = isObject ? Json::value_t::object : Json::value_t::array;
        ++at_;
        const size_t base = stack_.size();
        uint64_t seen[4] = {0, 0, 0, 0}; // key fingerprints of this object
        skipSpace();
        const char16_t close = isObject ? u'}' : u']';
        if (at_ < size_ && text_[at_] == close) {
            ++at_;
        } else {
            while (true) {
                uint32_t keyPos = 0, keyLen = 0;
                uint8_t hash = 0;
                if (isObject) {
                    if (at_ >= size_ || text_[at_] != u'"') fallback();
                    bool escaped = false;
                    parseString(keyPos, keyLen, escaped);
                    if (escaped || keyLen > UINT8_MAX) fallback();
                    hash = keyHash(text_ + keyPos, keyLen);
                    skipSpace();
                    if (at_ >= size_ || text_[at_] != u':') fallback();
                    ++at_;
                    skipSpace();
                }
                const uint32_t child = parseValue(depth + 1);
                nodes_[child].keyPos = keyPos;
                nodes_[child].keyLen = uint8_t(keyLen);
                nodes_[child].keyHash = hash;
                if (isObject && !nodes_[index].flag) {
                    // A key seen twice makes find() search from the back,
                    // where the value that counts stands.
                    uint64_t& word = seen[hash >> 6];
                    const uint64_t bit = uint64_t(1) << (hash & 63);
                    if (word & bit) {
                        for (size_t k = base; k < stack_.size(); ++k)
                            if (sameKey(nodes_[stack_[k]], nodes_[child])) nodes_[index].flag = true;
                    }
                    word |= bit;
                }
                stack_.push_back(child);
                skipSpace();
                if (at_ >= size_) fallback();
                if (text_[at_] == u',') {
                    ++at_;
                    skipSpace();
                    continue;
                }
                if (text_[at_] != close) fallback();
                ++at_;
                break;
            }
        }
        const uint32_t count = uint32_t(stack_.size() - base);
        nodes_[index].v.span.pos = uint32_t(kids_.size());
        nodes_[index].v.span.len = count;
        kids_.insert(kids_.end(), stack_.begin() + qsizetype(base), stack_.end());
        stack_.resize(base);
        break;
    }
    case u'"': {
        Node& n = nodes_[index];
        n.type = Json::value_t::string;
        uint32_t pos = 0, len = 0;
        bool escaped = false;
        parseString(pos, len, escaped);
        nodes_[index].v.span.pos = pos;
        nodes_[index].v.span.len = len;
        nodes_[index].flag = escaped;
        break;
    }
    case u't':
        literal(u"true", 4);
        nodes_[index].type = Json::value_t::boolean;
        nodes_[index].v.b = true;
        break;
    case u'f':
        literal(u"false", 5);
        nodes_[index].type = Json::value_t::boolean;
        nodes_[index].v.b = false;
        break;
    case u'n':
        literal(u"null", 4);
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

// ---- JView

bool ViewTree::sameKey(const Node& a, const Node& b) const {
    return a.keyHash == b.keyHash && a.keyLen == b.keyLen &&
           std::memcmp(text_ + a.keyPos, text_ + b.keyPos, a.keyLen * sizeof(char16_t)) == 0;
}

QStringView JView::stringView(QString& scratch) const {
    const auto& n = tree_->nodes_[index_];
    const char16_t* s = tree_->text_ + n.v.span.pos;
    if (!n.flag) return QStringView(s, qsizetype(n.v.span.len));
    scratch = ViewTree::decode(s, n.v.span.len);
    return scratch;
}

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

bool JView::boolean() const { return tree_->nodes_[index_].v.b; }

Json JView::toJson() const {
    const auto& n = tree_->nodes_[index_];
    switch (n.type) {
    case Json::value_t::null: return Json();
    case Json::value_t::boolean: return Json(n.v.b);
    case Json::value_t::number_integer: return Json(n.v.i);
    case Json::value_t::number_unsigned: return Json(n.v.u);
    case Json::value_t::number_float: return Json(n.v.d);
    case Json::value_t::string: return Json(string().toStdString());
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
            const QString key(reinterpret_cast<const QChar*>(tree_->text_ + c.keyPos), qsizetype(c.keyLen));
            out[key.toStdString()] = child.toJson();
        }
        return out;
    }
    default: fallback();
    }
}

} // namespace wire
