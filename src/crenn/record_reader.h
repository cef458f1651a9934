#pragma once

#include "crenn/binary_reader.h"
#include "crenn/type_adapter.h"
#include "crenn/type_registry.h"
#include "platform/process_memory.h"
#include "utils/shared_value.h"

#include <QList>
#include <QtGlobal>
#include <cstring>
#include <vector>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

// Reading a record stored in the record layout (a field count, then each field
// as its number byte and one tagged value) through one reader function,
// written once over either source of fields:
//
//   template <typename F> Item readItem(F& f) {
//       Item item;
//       f.get(0, item.name);  // OptText (or std::optional<QString>)
//       f.get(1, item.units); // OptList<Unit>, each a record
//       return item;
//   }
//   Item ItemAdapter::readValue(BinaryReader& r) const {
//       return readRecord<Item>(r, [](auto& f) { return readItem(f); });
//   }
//
// The reader asks for its fields in ascending numbers. They are first read
// straight from the bytes into the members (FieldsInOrder): no value is
// decoded into a CrennValue and moved again, and a nested record is built in
// place. That serves a record stored the way the writers store it: ascending
// numbers, each once, every value of its member's kind. A record stored any
// other way is read again from its start through RecordFields (FieldsTaken),
// nested records and all, so the result, or the error, is always the one
// RecordFields gives.

// Whether records of kind R stand verbatim in many records of one box (see
// RecordsByBytes); a kind says so by specialising this beside its reader.
template <typename R> inline constexpr bool kRepeatsVerbatim = false;

// The records of a kind that repeats verbatim already read by one reader, by
// their bytes in the reader's image. A record whose bytes start the same way
// is the same record (a record's encoding is self-delimiting and its reading
// depends on nothing else): it is copied instead of read, and the copy shares
// the first one's texts and lists. Only a few distinct ones are kept.
template <typename R> class RecordsByBytes {
public:
    struct Entry {
        // A copy: the reader may go on in another image (a file read piece
        // by piece) while the entry is still compared.
        std::vector<uint8_t> bytes;
        qint64 length;
        int depth; // read this deep; a deeper copy could have been too deep
        R record;
    };
    const Entry* find(const uint8_t* at, qint64 available, int depth) const {
        for (const Entry& e : entries_)
            if (e.length <= available && depth <= e.depth && std::memcmp(e.bytes.data(), at, size_t(e.length)) == 0)
                return &e;
        return nullptr;
    }
    void remember(const uint8_t* bytes, qint64 length, int depth, const R& record) {
        if (entries_.size() < kMaxDistinct)
            entries_.push_back({std::vector<uint8_t>(bytes, bytes + length), length, depth, record});
    }

private:
    static constexpr size_t kMaxDistinct = 32;
    std::vector<Entry> entries_;
};

// A list of records: null stays null; a null element or one of another
// class is an error.
template <typename R> std::optional<QList<R>> recordList(const CrennValue& value) {
    if (value.isNull()) return std::nullopt;
    const CrennList* stored = value.list();
    if (!stored) throw CrennTypeError("Stored value of type " + value.typeName() + " is not a list.");
    QList<R> out;
    out.reserve(qsizetype(stored->size()));
    for (const CrennValue& element : *stored) {
        std::optional<R> record = element.as<R>();
        if (!record) throw CrennTypeError("Null is not a value of type " + crennTypeName<R>() + ".");
        out.append(std::move(*record));
    }
    return out;
}

// The same for a value the reader holds alone: the records are moved out.
template <typename R> std::optional<QList<R>> recordList(CrennValue&& value) {
    CrennList* stored = std::move(value).listReleased();
    if (!stored) return recordList<R>(std::as_const(value));
    QList<R> out;
    out.reserve(qsizetype(stored->size()));
    for (CrennValue& element : *stored) {
        std::optional<R> record = std::move(element).as<R>();
        if (!record) throw CrennTypeError("Null is not a value of type " + crennTypeName<R>() + ".");
        out.append(std::move(*record));
    }
    return out;
}

namespace crenn_detail {
template <typename T> struct IsQList : std::false_type {};
template <typename R> struct IsQList<QList<R>> : std::true_type { using Element = R; };
} // namespace crenn_detail

// Every value decoded first, then taken by number.
class FieldsTaken {
public:
    explicit FieldsTaken(BinaryReader& reader) : reader_(reader), fields_(RecordFields::read(reader)) {}

    template <typename T> void get(int number, std::optional<T>& member) {
        if constexpr (crenn_detail::IsQList<T>::value)
            member = recordList<typename crenn_detail::IsQList<T>::Element>(fields_.take(number));
        else
            member = fields_.take(number).template as<T>();
    }
    // Read as a std::optional member is, then moved in.
    template <typename T> void get(int number, InlineOptional<T>& member) {
        std::optional<T> value;
        get(number, value);
        member = std::move(value);
    }
    template <typename T> void get(int number, Shared<T>& member) { member = fields_.take(number).template as<T>(); }
    // The field's value made into the member by convert (CrennValue -> member).
    template <typename M, typename Convert> void get(int number, M& member, Convert&& convert) {
        member = convert(fields_.take(number));
    }
    // The same for a member of any kind of value (see FieldsInOrder::getAny).
    template <typename M, typename Plain, typename Convert>
    void getAny(int number, M& member, Plain&&, Convert&& convert) {
        get(number, member, std::forward<Convert>(convert));
    }
    void done() {}
    // What the records of this read share (see TypedSlots).
    TypedSlots& shared() { return reader_.shared(); }

private:
    BinaryReader& reader_;
    RecordFields fields_;
};

// The fields read from the bytes in stored order.
class FieldsInOrder {
public:
    // The record is not stored the way this source reads it.
    struct Unordered {};

    explicit FieldsInOrder(BinaryReader& reader) : reader_(reader), left_(reader.readByte()) { advance(); }

    template <typename T> void get(int number, std::optional<T>& member) {
        if (!seek(number)) {
            member.reset();
            return;
        }
        BinaryReader::Nesting nesting(reader_);
        if constexpr (std::is_same_v<T, QString>) {
            if (!reader_.readTextOrNull(member)) throw Unordered{};
        } else if constexpr (isRecord<T>()) {
            // Built in the member: a record is not moved twice.
            const int tag = reader_.peekByte();
            if (tag == 0) {
                reader_.skip(1);
                member.reset();
            } else {
                member.emplace(InPlace<T>{this, tag});
            }
        } else {
            member = readOne<T>();
        }
        advance();
    }
    // Read as a std::optional member is, then moved in; a text is read
    // straight into the member (a catalogue holds millions of them).
    template <typename T> void get(int number, InlineOptional<T>& member) {
        if constexpr (std::is_same_v<T, QString>) {
            if (!seek(number)) {
                member.reset();
                return;
            }
            BinaryReader::Nesting nesting(reader_);
            if (!reader_.readTextOrNull(member)) throw Unordered{};
            advance();
        } else {
            std::optional<T> value;
            get(number, value);
            member = std::move(value);
        }
    }
    // A record held shared: one that repeats verbatim is read once and the
    // repeats hold the same record.
    template <typename T> void get(int number, Shared<T>& member) {
        static_assert(isRecord<T>(), "a shared member holds a record");
        if (!seek(number)) {
            member.reset();
            return;
        }
        BinaryReader::Nesting nesting(reader_);
        const int tag = reader_.peekByte();
        if (tag == 0) {
            reader_.skip(1);
            member.reset();
        } else {
            member = readSharedRecordValue<T>(tag);
        }
        advance();
    }
    template <typename M, typename Convert> void get(int number, M& member, Convert&& convert) {
        CrennValue value;
        if (seek(number)) {
            value = reader_.read();
            advance();
        }
        // A value the member cannot take: RecordFields decodes the whole
        // record before converting anything, and its error stands.
        try {
            member = convert(std::move(value));
        } catch (const std::exception&) {
            throw Unordered{};
        }
    }
    // A member that takes a stored value of any kind: a null, whole number,
    // real or flag is handed to plain (as std::monostate, qint64, double or
    // bool) straight from the bytes, as read() would have decoded it; any
    // other value, or none, goes through convert as get() hands it. A
    // catalogue's units hold several such members each.
    template <typename M, typename Plain, typename Convert>
    void getAny(int number, M& member, Plain&& plain, Convert&& convert) {
        if (seek(number)) {
            const int tag = reader_.peekByte();
            if (tag >= 0 && tag <= 3) {
                {
                    BinaryReader::Nesting nesting(reader_); // as read() counts it
                    reader_.skip(1);
                    if (tag == 0) member = plain(std::monostate{});
                    else if (tag == 1) member = plain(reader_.readInt());
                    else if (tag == 2) member = plain(reader_.readDouble());
                    else member = plain(reader_.readBool());
                }
                advance();
                return;
            }
            CrennValue value = reader_.read();
            advance();
            try {
                member = convert(std::move(value));
            } catch (const std::exception&) {
                throw Unordered{};
            }
            return;
        }
        try {
            member = convert(CrennValue());
        } catch (const std::exception&) {
            throw Unordered{};
        }
    }
    // What the records of this read share (see TypedSlots).
    TypedSlots& shared() { return reader_.shared(); }
    // The stored fields no reader asked for are decoded and dropped.
    void done() {
        while (next_ >= 0) {
            (void)reader_.read();
            advance();
        }
    }

private:
    // Past the stored fields below number; true when that field is next.
    // Inline up to the common case, the field asked for being the next one
    // or absent: a catalogue asks for some ten million fields.
    Q_ALWAYS_INLINE bool seek(int number) {
        if (number <= asked_) throw Unordered{};
        asked_ = number;
        if (next_ >= 0 && next_ < number) skipBelow(number);
        return next_ == number;
    }
    // The stored fields below number decoded and dropped.
    Q_NEVER_INLINE void skipBelow(int number) {
        while (next_ >= 0 && next_ < number) {
            (void)reader_.read();
            advance();
        }
    }
    // The next stored field's number, or -1 after the last one.
    Q_ALWAYS_INLINE void advance() {
        if (left_ == 0) {
            next_ = -1;
            return;
        }
        --left_;
        const int number = reader_.readByte();
        if (number <= last_) throw Unordered{};
        last_ = next_ = number;
    }

    template <typename T> std::optional<T> readOne() {
        const int tag = reader_.peekByte();
        if (tag == 0) {
            reader_.skip(1);
            return std::nullopt;
        }
        if constexpr (std::is_same_v<T, double>) {
            expect(tag, 2);
            return reader_.readDouble();
        } else if constexpr (std::is_same_v<T, qint64>) {
            expect(tag, 1);
            return reader_.readInt();
        } else if constexpr (std::is_same_v<T, bool>) {
            expect(tag, 3);
            return reader_.readBool();
        } else {
            static_assert(crenn_detail::IsQList<T>::value, "texts and records are read by get()");
            using Element = typename crenn_detail::IsQList<T>::Element;
            static_assert(isRecord<Element>(), "a list member holds records");
            if constexpr (kRepeatsVerbatim<Element>) {
                // A list of such records repeats whole (a unit's
                // specification lines): the repeats hold the list read first.
                auto& built = reader_.shared().template get<RecordsByBytes<T>>();
                const qint64 start = reader_.usedBytes();
                if (const auto* e = built.find(reader_.bytesAt(start), reader_.availableBytes(), reader_.depth())) {
                    reader_.skip(e->length);
                    return e->record;
                }
                T out = readList<Element>(tag);
                built.remember(reader_.bytesAt(start), reader_.usedBytes() - start, reader_.depth(), out);
                return out;
            } else {
                return readList<Element>(tag);
            }
        }
    }
    template <typename Element> QList<Element> readList(int tag) {
        expect(tag, 10);
        const qint64 count = reader_.readWord();
        if (count > reader_.availableBytes()) throw Unordered{}; // the field table gives the error
        QList<Element> out;
        out.reserve(qsizetype(count));
        for (qint64 k = 0; k < count; ++k) {
            BinaryReader::Nesting nesting(reader_);
            // A null element (tag 0) has no adapter: read again the other way.
            // Built in the list's own memory: a catalogue's items and units
            // moved in from a record read beside it cost a second write of
            // every member.
            out.emplace_back(InPlace<Element>{this, reader_.peekByte()});
            // A box read whole backs the heap's growth in large steps; the
            // growth is noticed between the records of a long list too, not
            // only between frames (a catalogue's group is a frame of
            // thousands of items), so its pages are not faulted in one by one.
            BulkHeapGrowth::noticeGrowthOfAnyRead();
        }
        return out;
    }
    // Converts to the record whose tag is next: handed to the list, the
    // record is read straight into its element.
    template <typename R> struct InPlace {
        FieldsInOrder* fields;
        int tag;
        operator R() const { return fields->readRecordValue<R>(tag); }
    };
    template <typename T> static constexpr bool isRecord() {
        return !std::is_same_v<T, QString> && !std::is_same_v<T, double> && !std::is_same_v<T, qint64> &&
               !std::is_same_v<T, bool> && !crenn_detail::IsQList<T>::value;
    }
    // The record whose tag is next, read by its adapter when that is the
    // adapter of R.
    template <typename R> R readRecordValue(int tag) {
        const TypeRegistryImpl* registry = reader_.registry();
        const ResolvedAdapter* resolved = registry ? registry->findAdapterForTypeId(tag) : nullptr;
        if (!resolved || resolved->adapter->valueType() != typeid(R)) throw Unordered{};
        reader_.skip(1);
        const auto& adapter = static_cast<const TypeAdapterOf<R>&>(*resolved->adapter);
        if constexpr (kRepeatsVerbatim<R>) {
            auto& built = reader_.shared().template get<RecordsByBytes<R>>();
            const qint64 start = reader_.usedBytes();
            if (const auto* e = built.find(reader_.bytesAt(start), reader_.availableBytes(), reader_.depth())) {
                reader_.skip(e->length);
                return e->record;
            }
            R record = adapter.readValue(reader_);
            built.remember(reader_.bytesAt(start), reader_.usedBytes() - start, reader_.depth(), record);
            return record;
        } else {
            return adapter.readValue(reader_);
        }
    }
    template <typename R> Shared<R> readSharedRecordValue(int tag) {
        if constexpr (kRepeatsVerbatim<R>) {
            auto& built = reader_.shared().template get<RecordsByBytes<Shared<R>>>();
            // The tag is part of the bytes compared: the same bytes name the same adapter.
            const qint64 start = reader_.usedBytes();
            if (const auto* e = built.find(reader_.bytesAt(start), reader_.availableBytes(), reader_.depth())) {
                reader_.skip(e->length);
                return e->record;
            }
            Shared<R> record(readRecordValue<R>(tag));
            built.remember(reader_.bytesAt(start), reader_.usedBytes() - start, reader_.depth(), record);
            return record;
        } else {
            return Shared<R>(readRecordValue<R>(tag));
        }
    }
    void expect(int tag, int wanted) {
        if (tag != wanted) throw Unordered{};
        reader_.skip(1);
    }

    BinaryReader& reader_;
    int left_;
    int next_ = -1;
    int last_ = -1;
    int asked_ = -1;
};

namespace crenn_detail {
struct ModeScope {
    ModeScope(BinaryReader& reader, BinaryReader::RecordMode mode)
        : reader(reader), before(reader.setRecordMode(mode)) {}
    ~ModeScope() { reader.setRecordMode(before); }
    BinaryReader& reader;
    BinaryReader::RecordMode before;
};
} // namespace crenn_detail

// A fault found inside nested records reads the outermost record again, and
// everything in it through the field table: a damaged file costs two reads of
// its bytes at most, however deep its records nest.
namespace crenn_detail {
// One record read in stored order. Its one named result is the caller's own
// (every path returns it), so the record is built where the caller wants it.
template <typename R, typename Read> R readInOrder(BinaryReader& reader, Read& read) {
    FieldsInOrder fields(reader);
    R record = read(fields);
    fields.done();
    return record;
}
} // namespace crenn_detail

template <typename R, typename Read> R readRecord(BinaryReader& reader, Read&& read) {
    using Mode = BinaryReader::RecordMode;
    if (reader.recordMode() == Mode::InOrder) return crenn_detail::readInOrder<R>(reader, read);
    if (reader.recordMode() == Mode::Free) {
        const qint64 start = reader.usedBytes();
        try {
            crenn_detail::ModeScope inOrder(reader, Mode::InOrder);
            return crenn_detail::readInOrder<R>(reader, read);
        } catch (const FieldsInOrder::Unordered&) {
            reader.rewind(start);
        }
    }
    crenn_detail::ModeScope taken(reader, Mode::Taken);
    FieldsTaken fields(reader);
    return read(fields);
}
