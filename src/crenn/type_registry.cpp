/*
 * Keeps the table of value codecs, with the built-in ones for dates and big integers, and splits
 * stored records into numbered fields. Registration fills three views that must agree: adapter by
 * tag, tags in order of registration, and tag by exact value class. Looking up a value's codec
 * tries its exact class first, then an adapter open to every class. The read and write methods of
 * a codec handle the same parts in the same order, so changing one alone makes stored data
 * unreadable.
 */
#include "crenn/type_registry.h"

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTimeZone>

TypeRegistryImpl::TypeRegistryImpl() {
    registerAdapter(std::make_shared<DateTimeWithTimezoneAdapter>(), true);
    registerAdapter(std::make_shared<DateTimeAdapter>(), true);
    registerAdapter(std::make_shared<BigIntAdapter>(), true);
}

void TypeRegistryImpl::registerAdapter(std::shared_ptr<TypeAdapter> adapter, bool internal) {
    if (adapter->valueType() == std::type_index(typeid(void)))
        qWarning().noquote()
            << "Registering type adapters for dynamic type is must be avoided, otherwise all the write requests to "
               "Crenn will be handled by given adapter. Please explicitly provide adapter type on registerAdapter "
               "method to avoid this kind of issues. For example if you want to register MyTypeAdapter for MyType "
               "class you can call like this: registerAdapter<MyType>(MyTypeAdapter())";
    const int typeId = adapter->typeId();
    int tag = typeId;
    // Application ids are shifted past the first 32 tags: id 0 becomes tag 32 and id 223 becomes
    // 255, the last slot. A built-in adapter's id is its tag unshifted.
    if (!internal) {
        if (typeId < 0 || typeId > 223) throw CrennError("TypeId " + QString::number(typeId) + " not allowed.");
        tag = typeId + 32;
        if (byTag_[size_t(tag)])
            throw CrennError("There is already a TypeAdapter for typeId " + QString::number(typeId) + ".");
    }
    if (tag < 0 || tag > 255) throw CrennError("TypeId " + QString::number(typeId) + " not allowed.");
    if (byTag_[size_t(tag)]) {
        // A built-in tag registered again: the new entry goes after all earlier ones.
        std::erase(order_, tag);
        // The replaced adapter may have served another class, whose entry would otherwise lead to
        // the new adapter through the shared tag.
        for (auto it = exact_.begin(); it != exact_.end();)
            it = it->second == tag ? exact_.erase(it) : std::next(it);
    }
    byTag_[size_t(tag)] = ResolvedAdapter{adapter, tag};
    order_.push_back(tag);
    // The first adapter registered for a class keeps it; a later one with another id gets its tag
    // but is not chosen for values of that class.
    exact_.try_emplace(adapter->valueType(), tag);
}

bool TypeRegistryImpl::isAdapterRegistered(int typeId) const {
    if (typeId < 0 || typeId > 223) throw CrennError("TypeId " + QString::number(typeId) + " not allowed.");
    return bool(byTag_[size_t(typeId + 32)]);
}

// The result points into the registry's own table, so it must not outlive the registry. Null means
// no adapter fits.
const ResolvedAdapter* TypeRegistryImpl::findAdapterForValue(const std::any& value) const {
    auto it = exact_.find(std::type_index(value.type()));
    if (it != exact_.end()) return &*byTag_[size_t(it->second)];
    // Only an adapter left open to every class stands for a base class here:
    // values are held by their exact class.
    for (int tag : order_)
        if (byTag_[size_t(tag)]->adapter->valueType() == std::type_index(typeid(void))) return &*byTag_[size_t(tag)];
    return nullptr;
}

RecordFields RecordFields::read(BinaryReader& reader) {
    RecordFields fields;
    const int count = reader.readByte();
    fields.values_.reserve(size_t(count) + 1);
    for (int k = 0; k < count; ++k) {
        const int number = reader.readByte();
        CrennValue value = reader.read();
        // Numbers may come in any order and leave gaps: fields 0 and 5 give six slots, with 1 to 4
        // null.
        if (size_t(number) >= fields.values_.size()) fields.values_.resize(size_t(number) + 1);
        fields.values_[size_t(number)] = std::move(value);
    }
    return fields;
}

namespace {
// 100,000,000 days of 86,400,000 ms on either side of the epoch, both ends included.
constexpr qint64 kMaxMillis = 8640000000000000LL;
qint64 readMillis(BinaryReader& reader) {
    const qint64 ms = reader.readInt();
    if (ms < -kMaxMillis || ms > kMaxMillis) throw CrennRangeError("Date out of range: " + QString::number(ms) + ".");
    return ms;
}
} // namespace

QDateTime DateTimeWithTimezoneAdapter::readValue(BinaryReader& reader) const {
    const qint64 ms = readMillis(reader);
    const bool utc = reader.readBool();
    return utc ? QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC) : QDateTime::fromMSecsSinceEpoch(ms);
}

void DateTimeWithTimezoneAdapter::writeValue(BinaryWriter& writer, const QDateTime& value) const {
    writer.writeInt(value.toMSecsSinceEpoch());
    // Only UTC is marked. A time in any other zone keeps its instant but reads back in the local
    // time of the reading machine.
    writer.writeBool(value.timeSpec() == Qt::UTC);
}

DateTimeWithoutTZ DateTimeAdapter::readValue(BinaryReader& reader) const {
    return DateTimeWithoutTZ{QDateTime::fromMSecsSinceEpoch(readMillis(reader))};
}

void DateTimeAdapter::writeValue(BinaryWriter& writer, const DateTimeWithoutTZ& value) const {
    writer.writeInt(value.value.toMSecsSinceEpoch());
}

CrennBigInt BigIntAdapter::readValue(BinaryReader& reader) const {
    const int n = reader.readByte();
    QString text = reader.readString(n);
    static const QRegularExpression decimal(QStringLiteral("^[-+]?[0-9]+$"));
    if (!decimal.match(text).hasMatch()) throw CrennFormatError("Invalid big integer: \"" + text + "\".");
    return CrennBigInt{text};
}

void BigIntAdapter::writeValue(BinaryWriter& writer, const CrennBigInt& value) const {
    QByteArray text = value.decimal.toUtf8();
    // The length is stored in one byte and counts a sign too, so a signed number has room for 254
    // digits.
    if (text.size() > 255) throw CrennError("A big integer can have at most 255 digits.");
    writer.writeByte(int(text.size()));
    writer.writeString(value.decimal, false);
}
