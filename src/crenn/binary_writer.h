#pragma once

#include "crenn/crenn_value.h"
#include "crenn/frame.h"

#include <QByteArrayView>
#include <cstdint>
#include <cstring>
#include <memory>

class TypeRegistryImpl;

// Encodes tagged values and frames into one growable buffer (one per write
// batch). The buffer starts at 4,096 bytes; when n more bytes do not fit it is
// replaced by one of the smallest power of two not below 2 x (position + n).
class BinaryWriter {
public:
    explicit BinaryWriter(const TypeRegistryImpl* registry, qint64 initialSize = 4096);

    void writeByte(int byte) {
        ensure(1);
        buffer_[pos_++] = uint8_t(byte);
    }
    void writeWord(uint32_t value) {
        ensure(4);
        putWord(pos_, value);
        pos_ += 4;
    }
    void writeInt(qint64 value) { writeDouble(double(value)); }
    void writeDouble(double value) {
        ensure(8);
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i) buffer_[pos_ + i] = uint8_t(bits >> (8 * i));
        pos_ += 8;
    }
    void writeBool(bool value) { writeByte(value ? 1 : 0); }
    void writeString(const QString& value, bool writeByteCount = true);
    void writeByteList(const QByteArray& bytes, bool writeLength = true);
    void writeIntList(const CrennIntList& list, bool writeLength = true);
    void writeDoubleList(const CrennDoubleList& list, bool writeLength = true);
    void writeBoolList(const CrennBoolList& list, bool writeLength = true);
    void writeStringList(const QStringList& list, bool writeLength = true);
    void writeList(const CrennList& list, bool writeLength = true);
    void writeMap(const CrennMap& map, bool writeLength = true);

    // One tagged value: the tag byte, then the value's bytes.
    void write(const CrennValue& value);
    template <typename T> void write(const T& value) { write(CrennValue::of(value)); }

    void writeKey(const CrennKey& key);
    // Appends one whole frame (length, key, value, CRC-32) and returns its length.
    qint64 writeFrame(const Frame& frame);

    QByteArrayView toBytes() const { return QByteArrayView(reinterpret_cast<const char*>(buffer_.get()), pos_); }
    qint64 position() const { return pos_; }
    qint64 capacity() const { return capacity_; }

private:
    void ensure(qint64 n) {
        if (capacity_ - pos_ < n) grow(n);
    }
    void grow(qint64 n);
    void putWord(qint64 at, uint32_t value) {
        for (int i = 0; i < 4; ++i) buffer_[at + i] = uint8_t(value >> (8 * i));
    }
    void writeCount(qint64 n);
    void writeObjectList(const CrennObjectList& list);

    const TypeRegistryImpl* registry_;
    std::unique_ptr<uint8_t[]> buffer_;
    qint64 capacity_;
    qint64 pos_ = 0;
};
using BinaryWriterImpl = BinaryWriter;
