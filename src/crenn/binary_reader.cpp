/*
 * Turns a byte image into tagged values, keys and checksummed frames. readFrame checks length and
 * checksum, narrows the limit to the frame's content, then reads a key and, if bytes remain, one
 * value through read(). read() picks a reader by tag byte; lists and maps come back to it for
 * their items, and a tag outside the built-in ones goes to a registered adapter. All share one
 * position, so the order of calls must be the order of the bytes.
 */
#include "crenn/binary_reader.h"

#include "crenn/crc32.h"
#include "crenn/type_registry.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
[[noreturn]] void bad() { throw CrennFormatError("Invalid UTF-8 byte sequence."); }
} // namespace

void BinaryReader::tooDeep() { throw CrennFormatError("Value nested too deeply."); }

void BinaryReader::throwShort() { throw CrennRangeError("Not enough bytes available."); }

// An integer is stored as an 8-byte double, so 2.9 reads as 2 and -2.9 as -2, and beyond 2^53 not
// every whole number can be held exactly.
qint64 BinaryReader::readInt() {
    require(8);
    const qint64 at = pos_;
    double d = readDouble();
    if (!std::isfinite(d)) {
        pos_ = at;
        throw CrennFormatError("Cannot convert a NaN or infinite number to an integer.");
    }
    // Truncation toward zero; a whole double at or beyond 2^63 clamps to the edge.
    if (d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
    // Casting a double outside the qint64 range is undefined, so both edges are settled before the
    // cast.
    if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(d);
}

namespace {
// The length of the plain ASCII start of s, found eight bytes at a time:
// most stored texts are plain ASCII codes and names.
qint64 asciiStartOf(const uint8_t* s, qint64 n) {
    qint64 i = 0;
    for (uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, s + i, 8);
        // A byte outside ASCII has its top bit set; the mask tests eight at once, in either byte
        // order. The byte loop below then finds the exact place, and covers a tail shorter than
        // eight.
        if (word & 0x8080808080808080ull) break;
    }
    while (i < n && s[i] < 0x80) ++i;
    return i;
}

// The UTF-16 units the n bytes of s may take, its first `ascii` bytes plain
// ASCII. A text is made at its length, not at its byte count: a box holds
// many of them at once (an Arabic name takes two bytes a letter). Each byte
// that is not a continuation gives one unit, a four-byte lead two; a damaged
// text is refused by decodeUtf8Into before it could write past them.
qint64 utf16UnitsOf(const uint8_t* s, qint64 n, qint64 ascii) {
    qint64 units = ascii;
    // C3 A9 adds 1 + 0 units; F0 9F 98 80 adds 1 + 1, room for a surrogate pair.
    for (qint64 k = ascii; k < n; ++k) units += qint64((s[k] & 0xC0) != 0x80) + qint64((s[k] & 0xF8) == 0xF0);
    return units;
}

// Decodes the n bytes of s, strictly, into d (room for utf16UnitsOf); the
// number of units written.
qint64 decodeUtf8Into(const uint8_t* s, qint64 n, qint64 ascii, char16_t* d) {
    qint64 o = 0;
    for (qint64 k = 0; k < ascii; ++k) d[o++] = s[k];
    qint64 i = ascii;
    while (i < n) {
        uint32_t c = s[i];
        if (c < 0x80) {
            d[o++] = char16_t(c);
            ++i;
            continue;
        }
        int extra;
        uint32_t min;
        if ((c & 0xE0) == 0xC0) { extra = 1; c &= 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; c &= 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; c &= 0x07; min = 0x10000; }
        else bad();
        // i + extra is the index of the sequence's last byte, so it must stay below n; this keeps
        // the loop from reading past the text.
        if (i + extra >= n) bad();
        for (int k = 1; k <= extra; ++k) {
            uint32_t b = s[i + k];
            if ((b & 0xC0) != 0x80) bad();
            c = (c << 6) | (b & 0x3F);
        }
        // min refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogate code points and
        // values above 0x10FFFF are refused too.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) bad();
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600: its upper bits 0x3D give D83D, its lower ten bits 0x200 give
            // DE00.
            c -= 0x10000;
            d[o++] = char16_t(0xD800 + (c >> 10));
            d[o++] = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            d[o++] = char16_t(c);
        }
        i += extra + 1;
    }
    return o;
}
} // namespace

QString BinaryReader::decodeUtf8(const uint8_t* s, qint64 n) {
    const qint64 ascii = asciiStartOf(s, n);
    if (ascii == n) return QString::fromLatin1(reinterpret_cast<const char*>(s), n);
    QString out(utf16UnitsOf(s, n, ascii), Qt::Uninitialized);
    out.truncate(decodeUtf8Into(s, n, ascii, reinterpret_cast<char16_t*>(out.data())));
    return out;
}

QString BinaryReader::decodeText(const uint8_t* s, qint64 n) {
    // No UTF-16 unit takes more than three UTF-8 bytes, so a text of more than kMaxUnits * 4 bytes
    // cannot fit the pool and need not be counted first.
    if (n <= 0 || n > TextPool::kMaxUnits * 4) return decodeUtf8(s, n);
    const qint64 ascii = asciiStartOf(s, n);
    const qint64 units = ascii == n ? n : utf16UnitsOf(s, n, ascii);
    if (units > TextPool::kMaxUnits) return decodeUtf8(s, n);
    return pool_.make(units, [&](char16_t* d) { return decodeUtf8Into(s, n, ascii, d); });
}

// Any failure after the count was read puts the position back before the count, so the caller can
// rewind nothing and still read the same bytes another way.
QString BinaryReader::readString(std::optional<qint64> byteCount) {
    const qint64 at = pos_;
    qint64 n = countOr(byteCount);
    if (n < 0 || availableBytes() < n) {
        pos_ = at;
        throwShort();
    }
    QString s;
    try {
        s = textOf(data_ + pos_, n);
    } catch (...) {
        pos_ = at;
        throw;
    }
    pos_ += n;
    return s;
}

QByteArray BinaryReader::readByteList(std::optional<qint64> length) {
    const qint64 at = pos_;
    qint64 n = countOr(length);
    if (n < 0 || availableBytes() < n) {
        pos_ = at;
        throwShort();
    }
    // Copies the bytes, so the result does not depend on the image staying alive.
    QByteArray bytes(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return bytes;
}

// Each list checks that its least possible size is there before it reserves
// memory, so a damaged count cannot ask for gigabytes.
#define CRENN_LIST_HEAD(minBytesPerItem)                                                                      \
    const qint64 at = pos_;                                                                                    \
    qint64 n = countOr(length);                                                                                \
    if (n < 0 || availableBytes() / (minBytesPerItem) < n) {                                                  \
        pos_ = at;                                                                                             \
        throwShort();                                                                                          \
    }

CrennIntList BinaryReader::readIntList(std::optional<qint64> length) {
    // The head divides the bytes left instead of multiplying the count, which could overflow: with
    // 20 bytes left 20 / 8 = 2, so a count of 3 is refused. Only the head restores the position;
    // an item that fails later leaves it inside the list.
    CRENN_LIST_HEAD(8)
    CrennIntList list;
    list.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k) list.push_back(readInt());
    return list;
}

CrennDoubleList BinaryReader::readDoubleList(std::optional<qint64> length) {
    CRENN_LIST_HEAD(8)
    CrennDoubleList list;
    list.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k) list.push_back(readDouble());
    return list;
}

CrennBoolList BinaryReader::readBoolList(std::optional<qint64> length) {
    CRENN_LIST_HEAD(1)
    CrennBoolList list;
    list.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k) list.push_back(readBool());
    return list;
}

QStringList BinaryReader::readStringList(std::optional<qint64> length) {
    // Items carry no tag here, so the shortest is an empty text: its 4-byte count alone.
    CRENN_LIST_HEAD(4)
    QStringList list;
    list.reserve(n);
    for (qint64 k = 0; k < n; ++k) list.push_back(readString());
    return list;
}

CrennList BinaryReader::readList(std::optional<qint64> length) {
    // The shortest item is a null, a lone tag byte.
    CRENN_LIST_HEAD(1)
    CrennList list;
    list.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k) list.push_back(read());
    return list;
}

CrennMap BinaryReader::readMap(std::optional<qint64> length) {
    CRENN_LIST_HEAD(2)
    CrennMap map;
    map.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k) {
        // The key is read in a statement of its own because C++ does not fix the order in which
        // call arguments are evaluated, and the key's bytes come first. Equal keys are not merged
        // here.
        CrennValue key = read();
        map.emplace_back(std::move(key), read());
    }
    return map;
}

CrennObjectList BinaryReader::readObjectList() {
    // Left empty so that the head takes the key count from the bytes; the box name follows that
    // count, before the keys.
    std::optional<qint64> length;
    CRENN_LIST_HEAD(2) // the shortest key is an empty text key: 2 bytes
    CrennObjectList list;
    const int nameLength = readByte();
    require(nameLength);
    list.boxName = QString::fromLatin1(reinterpret_cast<const char*>(data_ + pos_), nameLength);
    pos_ += nameLength;
    list.keys.reserve(size_t(n));
    for (qint64 k = 0; k < n; ++k) list.keys.push_back(readKey());
    return list;
}

CrennValue BinaryReader::read() {
    // Counts this level before the tag is taken and gives it back on a throw as well.
    Nesting guard(*this);
    const int tag = readByte();
    switch (tag) {
    case 0: return CrennValue();
    case 1: return CrennValue(readInt());
    case 2: return CrennValue(readDouble());
    case 3: return CrennValue(readBool());
    case 4: return CrennValue(readString());
    case 5: return CrennValue(readByteList());
    case 6: return CrennValue(readIntList());
    case 7: return CrennValue(readDoubleList());
    case 8: return CrennValue(readBoolList());
    case 9: return CrennValue(readStringList());
    case 10: return CrennValue(readList());
    case 11: return CrennValue(readMap());
    case 12: return CrennValue(readObjectList());
    default: break;
    }
    // The adapter reads from this same reader, starting just after the tag, so values it reads
    // through read() count toward the same nesting depth. Without a registry every such tag is
    // unknown.
    const ResolvedAdapter* resolved = registry_ ? registry_->findAdapterForTypeId(tag) : nullptr;
    if (!resolved)
        throw CrennError("Cannot read, unknown typeId: " + QString::number(tag) +
                         ". Did you forget to register an adapter?");
    return CrennValue::fromAny(resolved->adapter->read(*this));
}

CrennKey BinaryReader::readKey() {
    const int type = readByte();
    // Integer keys are unsigned 32-bit words, 0 to 4294967295, unlike integer values, which are
    // doubles.
    if (type == 0) return CrennKey(qint64(readWord()));
    if (type == 1) {
        // A key's length is one byte, so at most 255 UTF-8 bytes; passing it stops readString from
        // expecting a 4-byte count.
        const int n = readByte();
        return CrennKey(readString(n));
    }
    throw CrennError("Unsupported key type. Frame might be corrupted.");
}

FramePtr BinaryReader::readFrame(qint64 frameOffset) {
    const qint64 remaining = limit_ - pos_;
    if (remaining < 4) return nullptr;
    const qint64 start = pos_;
    const qint64 length = peekWord(start);
    // The length counts itself and the checksum, four bytes each, hence at least 8. peekWord
    // checks no bounds, so this test must come before the checksum is read.
    if (length < 8 || length > remaining) return nullptr;
    const uint32_t stored = peekWord(start + length - 4);
    // The checksum covers the length word and the content, not itself. Up to here pos_ has not
    // moved, so a null result leaves the reader at the frame's start.
    if (stored != Crc32::compute(data_, size_t(start), size_t(length - 4))) return nullptr;

    pos_ = start + 4;
    const qint64 savedLimit = limit_;
    // For a frame of 20 bytes at 100 the content is 104 to 115 and the limit 116: a bad count
    // inside cannot reach the checksum or the next frame.
    limit_ = start + length - 4;
    auto frame = std::make_shared<Frame>();
    try {
        frame->key = readKey();
        // A key with nothing after it marks a deletion; this works only while the limit ends at
        // the content.
        if (availableBytes() == 0) frame->deleted = true;
        else frame->value = read();
    } catch (...) {
        // The old limit returns so the reader can go on, but pos_ stays where decoding stopped.
        limit_ = savedLimit;
        throw;
    }
    limit_ = savedLimit;
    // Moves by the stored length, past the checksum and any content the value left unread.
    pos_ = start + length;
    frame->length = length;
    frame->offset = frameOffset;
    return frame;
}
