#pragma once

#include "crenn/crenn_value.h"
#include "crenn/frame.h"
#include "utils/text_cache.h"
#include "utils/text_pool.h"
#include "utils/typed_slots.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <optional>

class TypeRegistryImpl;

// Decodes tagged values from a byte image without copying it. Every read
// checks that its bytes lie below the limit first, and raises the range error
// "Not enough bytes available." (consuming nothing) when they do not.
class BinaryReader {
public:
    BinaryReader(const uint8_t* data, qint64 size, const TypeRegistryImpl* registry)
        : data_(data), limit_(size), registry_(registry) {}

    qint64 availableBytes() const { return limit_ - pos_; }
    qint64 usedBytes() const { return pos_; }
    void skip(qint64 bytes) {
        require(bytes);
        pos_ += bytes;
    }

    int readByte() {
        require(1);
        return data_[pos_++];
    }
    int peekByte() const {
        require(1);
        return data_[pos_];
    }
    // Back to an earlier position, to read the same bytes another way.
    void rewind(qint64 position) { pos_ = position; }
    // Reads on in another image from its start (the next piece of a file read
    // piece by piece); the texts and records shared so far are kept.
    void retarget(const uint8_t* data, qint64 size) {
        data_ = data;
        limit_ = size;
        pos_ = 0;
    }
    // The image's bytes from that position on (as many as availableBytes()
    // at that position); valid while the reader lives.
    const uint8_t* bytesAt(qint64 position) const { return data_ + position; }
    // The values nested around the current position.
    int depth() const { return depth_; }
    // What the records read by this reader share (see readRecord).
    TypedSlots& shared() { return shared_; }

    // How records are being read (see readRecord): by no rule yet, in stored
    // order inside an outer record that is read again on a fault, or through
    // the field table.
    enum class RecordMode { Free, InOrder, Taken };
    RecordMode recordMode() const { return recordMode_; }
    RecordMode setRecordMode(RecordMode mode) { return std::exchange(recordMode_, mode); }
    const TypeRegistryImpl* registry() const { return registry_; }

    // One level of value nesting for as long as it lives; a damaged file
    // cannot nest values deeply enough to exhaust the stack.
    class Nesting {
    public:
        explicit Nesting(BinaryReader& reader) : depth_(reader.depth_) {
            if (depth_ + 1 > kMaxDepth) tooDeep();
            ++depth_;
        }
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };
    uint32_t readWord() {
        require(4);
        uint32_t v = peekWord(pos_);
        pos_ += 4;
        return v;
    }
    qint64 readInt();
    double readDouble() {
        require(8);
        uint64_t bits;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bits, data_ + pos_, 8); // one load: a catalogue holds millions of numbers
        } else {
            bits = 0;
            for (int i = 0; i < 8; ++i) bits |= uint64_t(data_[pos_ + i]) << (8 * i);
        }
        pos_ += 8;
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    bool readBool() { return readByte() != 0; }
    // With no byte count a 4-byte count comes first. UTF-8 is decoded strictly.
    QString readString(std::optional<qint64> byteCount = std::nullopt);
    // A tagged text or null (tag 4 or 0) straight into out (an optional
    // text: std::optional or InlineOptional), as read() and as<QString>()
    // would give it (or fail); false, consuming nothing, for any other tag.
    template <typename OptionalText> bool readTextOrNull(OptionalText& out) {
        require(1);
        const int tag = data_[pos_];
        if (tag == 0) {
            ++pos_;
            out.reset();
            return true;
        }
        if (tag != 4) return false;
        ++pos_; // the tag is taken, as read() takes it, before the text can fail
        require(4);
        const qint64 n = peekWord(pos_);
        if (limit_ - pos_ - 4 < n) throwShort();
        out = textOf(data_ + pos_ + 4, n);
        pos_ += 4 + n;
        return true;
    }
    QByteArray readByteList(std::optional<qint64> length = std::nullopt);
    CrennIntList readIntList(std::optional<qint64> length = std::nullopt);
    CrennDoubleList readDoubleList(std::optional<qint64> length = std::nullopt);
    CrennBoolList readBoolList(std::optional<qint64> length = std::nullopt);
    QStringList readStringList(std::optional<qint64> length = std::nullopt);
    CrennList readList(std::optional<qint64> length = std::nullopt);
    CrennMap readMap(std::optional<qint64> length = std::nullopt);

    // One tag byte and the value it announces.
    CrennValue read();
    CrennKey readKey();
    // The frame at the current position, or null when it is damaged (short,
    // bad length or bad CRC). An intact frame whose content cannot be decoded
    // raises the decoding error.
    FramePtr readFrame(qint64 frameOffset);

    static QString decodeUtf8(const uint8_t* bytes, qint64 length);

private:
    void require(qint64 n) const {
        if (n < 0 || limit_ - pos_ < n) throwShort();
    }
    [[noreturn]] static void throwShort();
    [[noreturn]] static void tooDeep();
    // Deeper nesting than this is a damaged file, not a record.
    static constexpr int kMaxDepth = 256;
    uint32_t peekWord(qint64 at) const {
        if constexpr (std::endian::native == std::endian::little) {
            uint32_t v;
            std::memcpy(&v, data_ + at, 4);
            return v;
        } else {
            return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16 |
                   uint32_t(data_[at + 3]) << 24;
        }
    }
    qint64 countOr(std::optional<qint64> n) { return n ? *n : qint64(readWord()); }
    // The text of n UTF-8 bytes; a short one shared with its repeats.
    QString textOf(const uint8_t* bytes, qint64 n) {
        if (n <= 0 || size_t(n) > TextCache::kMaxKeyBytes) return decodeText(bytes, n);
        if (!texts_) texts_ = std::make_unique<TextCache>();
        return texts_->text(bytes, size_t(n), [&] { return decodeText(bytes, n); });
    }
    // As decodeUtf8, a short text made in this reader's text pool.
    QString decodeText(const uint8_t* bytes, qint64 n);
    CrennObjectList readObjectList();

    const uint8_t* data_;
    qint64 pos_ = 0;
    qint64 limit_;
    const TypeRegistryImpl* registry_;
    int depth_ = 0;
    RecordMode recordMode_ = RecordMode::Free;
    // The short texts of one box repeat from record to record; made at the
    // first text read.
    std::unique_ptr<TextCache> texts_;
    // The texts this reader makes share blocks (see TextPool).
    TextPool pool_;
    TypedSlots shared_;
};
using BinaryReaderImpl = BinaryReader;
