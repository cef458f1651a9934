/*
 * Turns values, keys and whole frames into bytes, appended at one shared position in a buffer that
 * grows on demand. Numbers go out low byte first, and variable-length data normally follows its
 * own count. A tagged value is dispatched on its type, and lists and maps call back into the same
 * dispatch for their elements, so nesting needs no extra bookkeeping. A frame wraps a key and an
 * optional value between a length filled in afterwards and a checksum.
 */
#include "crenn/binary_writer.h"

#include "crenn/crc32.h"
#include "crenn/type_registry.h"

BinaryWriter::BinaryWriter(const TypeRegistryImpl* registry, qint64 initialSize)
    : registry_(registry), buffer_(new uint8_t[size_t(initialSize)]), capacity_(initialSize) {}

void BinaryWriter::grow(qint64 n) {
    // With 4,000 of 4,096 bytes used and 200 more needed, want is 8,400 and the new size 16,384.
    qint64 want = 2 * (pos_ + n);
    qint64 size = 1;
    while (size < want) size <<= 1;
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[size_t(size)]);
    // Only the bytes before pos_ are carried over; they include a frame's reserved length field,
    // since writeFrame moves pos_ past it first.
    if (pos_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_t(pos_));
    buffer_ = std::move(bigger);
    capacity_ = size;
}

void BinaryWriter::writeCount(qint64 n) {
    // Counts are stored in 32 bits, so a larger one is refused here rather than wrapped to a wrong
    // small one.
    if (n < 0 || n > 0xFFFFFFFFLL) throw CrennError("Cannot write a length of " + QString::number(n) + ".");
    writeWord(uint32_t(n));
}

void BinaryWriter::writeString(const QString& value, bool writeByteCount) {
    QByteArray utf8 = value.toUtf8();
    // The count is in UTF-8 bytes, not characters: "é" counts as 2.
    if (writeByteCount) writeCount(utf8.size());
    ensure(utf8.size());
    if (!utf8.isEmpty()) std::memcpy(buffer_.get() + pos_, utf8.constData(), size_t(utf8.size()));
    pos_ += utf8.size();
}

void BinaryWriter::writeByteList(const QByteArray& bytes, bool writeLength) {
    if (writeLength) writeCount(bytes.size());
    ensure(bytes.size());
    if (!bytes.isEmpty()) std::memcpy(buffer_.get() + pos_, bytes.constData(), size_t(bytes.size()));
    pos_ += bytes.size();
}

void BinaryWriter::writeIntList(const CrennIntList& list, bool writeLength) {
    if (writeLength) writeCount(qint64(list.size()));
    // Reserving the whole list first means at most one growth; integers take eight bytes because
    // writeInt stores them as doubles.
    ensure(qint64(list.size()) * 8);
    for (qint64 v : list) writeInt(v);
}

void BinaryWriter::writeDoubleList(const CrennDoubleList& list, bool writeLength) {
    if (writeLength) writeCount(qint64(list.size()));
    ensure(qint64(list.size()) * 8);
    for (double v : list) writeDouble(v);
}

void BinaryWriter::writeBoolList(const CrennBoolList& list, bool writeLength) {
    if (writeLength) writeCount(qint64(list.size()));
    ensure(qint64(list.size()));
    for (bool v : list) writeBool(v);
}

void BinaryWriter::writeStringList(const QStringList& list, bool writeLength) {
    if (writeLength) writeCount(list.size());
    for (const QString& s : list) writeString(s);
}

void BinaryWriter::writeList(const CrennList& list, bool writeLength) {
    if (writeLength) writeCount(qint64(list.size()));
    for (const CrennValue& v : list) write(v);
}

void BinaryWriter::writeMap(const CrennMap& map, bool writeLength) {
    if (writeLength) writeCount(qint64(map.size()));
    for (const auto& [k, v] : map) {
        // Map keys are tagged values here, not the compact form writeKey gives a frame's key.
        write(k);
        write(v);
    }
}

void BinaryWriter::writeObjectList(const CrennObjectList& list) {
    QByteArray name = list.boxName.toLatin1();
    if (name.size() > 255) throw CrennError("Box name too long for an object list: " + list.boxName + ".");
    writeCount(qint64(list.keys.size()));
    writeByte(int(name.size()));
    writeByteList(name, false);
    for (const CrennKey& k : list.keys) writeKey(k);
}

void BinaryWriter::write(const CrennValue& value) {
    const auto& v = value.variant();
    // Tags 0 to 12 equal the variant's index, so reordering its alternatives would change the
    // encoding.
    switch (v.index()) {
    case 0: writeByte(0); return;
    case 1: writeByte(1); writeInt(std::get<qint64>(v)); return;
    case 2: writeByte(2); writeDouble(std::get<double>(v)); return;
    case 3: writeByte(3); writeBool(std::get<bool>(v)); return;
    case 4: writeByte(4); writeString(std::get<QString>(v)); return;
    case 5: writeByte(5); writeByteList(std::get<QByteArray>(v)); return;
    case 6: writeByte(6); writeIntList(std::get<CrennIntList>(v)); return;
    case 7: writeByte(7); writeDoubleList(std::get<CrennDoubleList>(v)); return;
    case 8: writeByte(8); writeBoolList(std::get<CrennBoolList>(v)); return;
    case 9: writeByte(9); writeStringList(std::get<QStringList>(v)); return;
    case 10: writeByte(10); writeList(*value.list()); return;
    case 11: writeByte(11); writeMap(*value.map()); return;
    case 12: writeByte(12); writeObjectList(*value.objectList()); return;
    default: break;
    }
    // Any other alternative is an object whose registered adapter supplies both the tag and the
    // bytes after it.
    const std::any& object = *value.object();
    const ResolvedAdapter* resolved = registry_ ? registry_->findAdapterForValue(object) : nullptr;
    if (!resolved)
        throw CrennError("Cannot write, unknown type: " + CrennValue::demangle(object.type()) +
                         ". Did you forget to register an adapter?");
    writeByte(resolved->tag);
    resolved->adapter->write(*this, object);
}

void BinaryWriter::writeKey(const CrennKey& key) {
    if (key.isInt()) {
        writeByte(0);
        writeWord(uint32_t(quint64(key.toInt()) & 0xFFFFFFFFu));
    } else {
        QByteArray utf8 = key.toText().toUtf8();
        if (utf8.size() > 255) key.checkStorable();
        writeByte(1);
        writeByte(int(utf8.size()));
        writeByteList(utf8, false);
    }
}

qint64 BinaryWriter::writeFrame(const Frame& frame) {
    const qint64 start = pos_;
    ensure(4);
    pos_ += 4;
    writeKey(frame.key);
    // A deletion ends after its key, while a stored null still writes its tag byte 0, so the two
    // differ.
    if (!frame.deleted) write(frame.value);
    // The added 4 is the checksum still to come: integer key 5 with value true gives 4 + 5 + 2 + 4
    // = 15.
    const qint64 length = pos_ - start + 4;
    if (length > 0xFFFFFFFFLL) throw CrennError("Frame too large.");
    // The length must be in place before the checksum is computed, because the checksum covers it
    // too.
    putWord(start, uint32_t(length));
    writeWord(Crc32::compute(buffer_.get(), size_t(start), size_t(pos_ - start)));
    return length;
}
