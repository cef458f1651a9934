#pragma once

#include "crenn/binary_writer.h"
#include "crenn/record_reader.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One table of members per record: each row names the member, its JSON key,
// its box field number and its reading rule, and the record's JSON reader and
// writer and its box adapter all come from that table.
//
//   const rt::Table<Item>& Item::fields() {
//       using F = rt::Row<Item>;
//       static const rt::Field<Item> rows[] = {
//           F::text("name", 0, &Item::name),          // key, box number, member
//           F::real("price", 1, &Item::price),        // any JSON number
//           F::record<&Item::unit>("unit", 2, rt::Omit),
//           F::checkText("code"),                     // kind checked, not kept
//       };
//       static const rt::Table<Item> table(rt::notObject(""), rows);
//       return table;
//   }
//   Item Item::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
//   Json Item::toJson() const { return rt::toJson(fields(), *this); }
//   class ItemAdapter : public rt::TableAdapter<Item, 7> {};
//
// JSON members are read and written in the table's order; box fields are
// written in ascending numbers after a count byte (or in the rows' order for
// a table of BoxOrder::Rows), and read through readRecord (record_reader.h). Absent or null JSON leaves an optional member
// unset; a value of another kind fails the whole record with WireError.

namespace rt {

using ::OptText;
using ::OptInt;
using ::OptReal;
using OptBool = std::optional<bool>;

enum class Rule : uint8_t { Text, Int, Real, Bool, Raw, Ops, PlainText, PlainInt, PlainReal, PlainBool, Null };

// Row flags.
enum : unsigned {
    Omit = 1u,      // an unset text, nested record or list leaves its key out of the JSON (else null)
    ReadOnly = 2u,  // read from JSON, never written to it
    WriteOnly = 4u, // written to JSON, never read from it
    Dropped = 8u,   // no member: the JSON value's kind is checked, the value dropped
    Required = 16u, // a plain text that must be present: "<key> is missing" when absent or null
    Parsed = 32u,   // an integer or real read from the text form of any JSON value; 0 when absent or null
    Objects = 64u,  // a list whose elements must be objects: "<key>: expected an object, got <kind>"
    Present = 128u, // absent or null fails: "\"<key>\": required, got null or nothing"
    Decimal = 256u, // a real written with a fraction or an exponent; a whole number fails
    EmptyList = 512u, // an unset list is written to JSON as []
};

// How the box record orders its fields.
enum class BoxOrder : uint8_t {
    Numbers, // ascending numbers
    Rows,    // the order of the table's rows (a format that stores a field out of turn)
};

// The number read from the text form of the member, as Parsed rows read it.
qint64 parsedInt(const Json& object, const char* key);
double parsedReal(const Json& object, const char* key);
// A list element that is not an object, as Objects rows report it.
void requireElementObject(const Json& element, const char* key);
// The Present rule: the member is there and not null.
void requirePresent(const Json& object, const char* key);
// The Decimal rule: nullopt when absent or null.
OptReal decimalReal(const Json& object, const char* key);

// A member kept as the backend sent it, and how it is stored in the box.
struct RawBox {
    CrennValue (*store)(const Json&);
    Json (*load)(const CrennValue&);
};
// Only scalars survive the box (a list or object is stored as null).
extern const RawBox scalarBox;

// The rules of a nested record, a list of records or a custom member.
template <typename R> struct Ops {
    void (*fromJson)(R&, const Json& object, const char* key, unsigned flags);
    void (*toJson)(const R&, Json& object, const char* key, unsigned flags);
    void (*write)(BinaryWriter&, const R&);
    void (*readTaken)(R&, FieldsTaken&, int number);
    void (*readInOrder)(R&, FieldsInOrder&, int number);
};

template <typename R> struct Field {
    const char* key; // nullptr: stored in the box only
    int number;      // -1: JSON only
    Rule rule;
    unsigned flags;
    union Member {
        std::nullptr_t none;
        OptText R::*text;
        OptInt R::*integer;
        OptReal R::*real;
        OptBool R::*boolean;
        Json R::*raw;
        QString R::*plainText;
        qint64 R::*plainInt;
        double R::*plainReal;
        bool R::*plainBool;
    } m;
    const Ops<R>* ops;
    const RawBox* box;
    const char* fallback = nullptr; // a text member's value when absent or null
};

// What a JSON value that is not an object fails with: prefix + "expected an
// object, got <kind>", or the fixed text.
struct NotObject {
    const char* text;
    bool fixed;
};
constexpr NotObject notObject(const char* prefix) {
    return {prefix, false};
}
constexpr NotObject notObjectText(const char* text) {
    return {text, true};
}
// Not checked: a value that is not an object reads as one without members.
constexpr NotObject anyValue() {
    return {nullptr, false};
}

class TableBase {
public:
    void requireObject(const Json& json) const;
    int storedCount() const { return int(byNumber_.size()); }
    BoxOrder boxOrder() const { return boxOrder_; }

protected:
    TableBase(NotObject notObject, BoxOrder order) : notObject_(notObject), boxOrder_(order) {}
    // Orders the stored rows as the box stores them; a number used twice is a
    // fault of the table.
    void index(const std::vector<int>& numbers);
    NotObject notObject_;
    BoxOrder boxOrder_;
    std::vector<uint16_t> byNumber_; // row indices of the stored rows, in stored order
};

template <typename R> class Table : public TableBase {
public:
    // rows: a static array that outlives the table.
    Table(NotObject notObject, std::span<const Field<R>> rows, BoxOrder order = BoxOrder::Numbers)
        : TableBase(notObject, order), rows_(rows) {
        std::vector<int> numbers;
        numbers.reserve(rows_.size());
        for (const Field<R>& f : rows_)
            numbers.push_back(f.number);
        index(numbers);
    }
    std::span<const Field<R>> rows() const { return rows_; }
    const std::vector<uint16_t>& stored() const { return byNumber_; }

private:
    std::span<const Field<R>> rows_;
};

namespace detail {

template <typename T> struct OptionalOf;
template <typename T> struct OptionalOf<std::optional<T>> { using type = T; };
template <typename T> struct OptionalOf<InlineOptional<T>> { using type = T; };
template <typename T> struct ClassOf;
template <typename C, typename M> struct ClassOf<M C::*> {
    using type = C;
    using member = M;
};

template <auto M> using Owner = typename ClassOf<decltype(M)>::type;
template <auto M> using Inner = typename OptionalOf<typename ClassOf<decltype(M)>::member>::type;

template <auto M> struct NestedOps {
    using R = Owner<M>;
    using C = Inner<M>;
    static void fromJson(R& r, const Json& object, const char* key, unsigned) {
        // A record that is only ever stored has no JSON form.
        if constexpr (requires(const Json& j) { C::fromJson(j); }) {
            if (const Json* v = wire::object(object, key))
                r.*M = C::fromJson(*v);
            else
                r.*M = std::nullopt;
        }
    }
    static void toJson(const R& r, Json& object, const char* key, unsigned flags) {
        // A record that is only ever read has no JSON form.
        if constexpr (requires(const C& c) { c.toJson(); }) {
            if (r.*M)
                object[key] = (r.*M)->toJson();
            else if (!(flags & Omit))
                object[key] = Json();
        }
    }
    static void write(BinaryWriter& w, const R& r) { w.write(CrennValue::of(r.*M)); }
    static void readTaken(R& r, FieldsTaken& f, int n) { f.get(n, r.*M); }
    static void readInOrder(R& r, FieldsInOrder& f, int n) { f.get(n, r.*M); }
    static constexpr Ops<R> ops{&fromJson, &toJson, &write, &readTaken, &readInOrder};
};

template <auto M> struct ListOps {
    using R = Owner<M>;
    using L = Inner<M>;
    using C = typename L::value_type;
    static void fromJson(R& r, const Json& object, const char* key, unsigned flags) {
        if constexpr (requires(const Json& j) { C::fromJson(j); }) {
            const Json* v = wire::list(object, key);
            if (!v) {
                r.*M = std::nullopt;
                return;
            }
            L out;
            out.reserve(qsizetype(v->size()));
            for (const Json& element : *v) {
                if (flags & Objects) requireElementObject(element, key);
                out.append(C::fromJson(element));
            }
            r.*M = std::move(out);
        }
    }
    static void toJson(const R& r, Json& object, const char* key, unsigned flags) {
        if constexpr (requires(const C& c) { c.toJson(); }) {
            if (r.*M) {
                Json rows = Json::array();
                for (const C& element : *(r.*M))
                    rows.push_back(element.toJson());
                object[key] = std::move(rows);
            } else if (flags & EmptyList) {
                object[key] = Json::array();
            } else if (!(flags & Omit)) {
                object[key] = Json();
            }
        }
    }
    static void write(BinaryWriter& w, const R& r) {
        if (!(r.*M)) {
            w.write(CrennValue());
            return;
        }
        CrennList out;
        out.reserve(size_t((r.*M)->size()));
        for (const C& element : *(r.*M))
            out.push_back(CrennValue::of(element));
        w.write(CrennValue(std::move(out)));
    }
    static void readTaken(R& r, FieldsTaken& f, int n) { f.get(n, r.*M); }
    static void readInOrder(R& r, FieldsInOrder& f, int n) { f.get(n, r.*M); }
    static constexpr Ops<R> ops{&fromJson, &toJson, &write, &readTaken, &readInOrder};
};

inline Json jsonOf(const OptText& v) {
    return v ? Json(wire::toStd(*v)) : Json(nullptr);
}
// Any other optional scalar (std::optional or InlineOptional).
template <typename Optional> Json jsonOf(const Optional& v) {
    return v ? Json(*v) : Json(nullptr);
}

// A scalar member read from JSON by a reader of its own, written and stored
// like any other.
template <auto M, auto Read> struct ReadWithOps {
    using R = Owner<M>;
    static void fromJson(R& r, const Json& object, const char* key, unsigned) { Read(r, object, key); }
    static void toJson(const R& r, Json& object, const char* key, unsigned) { object[key] = jsonOf(r.*M); }
    static void write(BinaryWriter& w, const R& r) { w.write(CrennValue(r.*M)); }
    static void readTaken(R& r, FieldsTaken& f, int n) { f.get(n, r.*M); }
    static void readInOrder(R& r, FieldsInOrder& f, int n) { f.get(n, r.*M); }
    static constexpr Ops<R> ops{&fromJson, &toJson, &write, &readTaken, &readInOrder};
};

} // namespace detail

// The row builders of record R.
template <typename R> struct Row {
    using F = Field<R>;
    static constexpr F text(const char* key, int number, OptText R::*m, unsigned flags = 0) {
        F f{key, number, Rule::Text, flags, {}, nullptr, nullptr};
        f.m.text = m;
        return f;
    }
    // A text that reads as fallback when absent or null.
    static constexpr F textOr(const char* key, int number, OptText R::*m, const char* fallback,
                              unsigned flags = 0) {
        F f = text(key, number, m, flags);
        f.fallback = fallback;
        return f;
    }
    static constexpr F integer(const char* key, int number, OptInt R::*m, unsigned flags = 0) {
        F f{key, number, Rule::Int, flags, {}, nullptr, nullptr};
        f.m.integer = m;
        return f;
    }
    // Any JSON number (12 reads as 12.0).
    static constexpr F real(const char* key, int number, OptReal R::*m, unsigned flags = 0) {
        F f{key, number, Rule::Real, flags, {}, nullptr, nullptr};
        f.m.real = m;
        return f;
    }
    static constexpr F boolean(const char* key, int number, OptBool R::*m, unsigned flags = 0) {
        F f{key, number, Rule::Bool, flags, {}, nullptr, nullptr};
        f.m.boolean = m;
        return f;
    }
    // A member that is never unset: absent or null reads as "" (or 0.0).
    static constexpr F plainText(const char* key, QString R::*m, unsigned flags = 0) {
        return plainText(key, -1, m, flags);
    }
    static constexpr F plainInt(const char* key, qint64 R::*m, unsigned flags = 0) {
        F f{key, -1, Rule::PlainInt, flags, {}, nullptr, nullptr};
        f.m.plainInt = m;
        return f;
    }
    static constexpr F plainReal(const char* key, double R::*m, unsigned flags = 0) {
        return plainReal(key, -1, m, flags);
    }
    // Stored members that are never unset: null in the box reads as "",
    // 0.0 or false.
    static constexpr F plainText(const char* key, int number, QString R::*m, unsigned flags = 0) {
        F f{key, number, Rule::PlainText, flags, {}, nullptr, nullptr};
        f.m.plainText = m;
        return f;
    }
    static constexpr F plainReal(const char* key, int number, double R::*m, unsigned flags = 0) {
        F f{key, number, Rule::PlainReal, flags, {}, nullptr, nullptr};
        f.m.plainReal = m;
        return f;
    }
    static constexpr F plainBool(const char* key, int number, bool R::*m, unsigned flags = 0) {
        F f{key, number, Rule::PlainBool, flags, {}, nullptr, nullptr};
        f.m.plainBool = m;
        return f;
    }
    // A box field that is always stored as null and never read.
    static constexpr F emptyField(int number) { return F{nullptr, number, Rule::Null, 0, {}, nullptr, nullptr}; }
    // Kept as it came (null when absent); stored through box.
    static constexpr F raw(const char* key, int number, Json R::*m, const RawBox& box, unsigned flags = 0) {
        F f{key, number, Rule::Raw, flags, {}, nullptr, &box};
        f.m.raw = m;
        return f;
    }
    template <auto M> static constexpr F record(const char* key, int number, unsigned flags = 0) {
        return F{key, number, Rule::Ops, flags, {}, &detail::NestedOps<M>::ops, nullptr};
    }
    template <auto M> static constexpr F list(const char* key, int number, unsigned flags = 0) {
        return F{key, number, Rule::Ops, flags, {}, &detail::ListOps<M>::ops, nullptr};
    }
    // A text, number or flag whose JSON reader is read(record, object, key).
    template <auto M, auto Read> static constexpr F readWith(const char* key, int number, unsigned flags = 0) {
        return F{key, number, Rule::Ops, flags, {}, &detail::ReadWithOps<M, Read>::ops, nullptr};
    }
    // A member the table's rules cannot say.
    static constexpr F custom(const char* key, int number, const Ops<R>& ops, unsigned flags = 0) {
        return F{key, number, Rule::Ops, flags, {}, &ops, nullptr};
    }
    // JSON members whose kind is checked and whose value is dropped.
    static constexpr F checkText(const char* key, unsigned flags = 0) {
        return F{key, -1, Rule::Text, flags | ReadOnly | Dropped, {}, nullptr, nullptr};
    }
    static constexpr F checkInt(const char* key) {
        return F{key, -1, Rule::Int, ReadOnly | Dropped, {}, nullptr, nullptr};
    }
    static constexpr F checkReal(const char* key, unsigned flags = 0) {
        return F{key, -1, Rule::Real, flags | ReadOnly | Dropped, {}, nullptr, nullptr};
    }
    // A key the JSON form always writes as null.
    static constexpr F null(const char* key) {
        return F{key, -1, Rule::Null, WriteOnly, {}, nullptr, nullptr};
    }
    // A nested object read by C::fromJson for its errors and dropped.
    template <typename C> static constexpr F checkRecord(const char* key) {
        return F{key, -1, Rule::Ops, ReadOnly | Dropped, {}, &CheckOps<C>::ops, nullptr};
    }

private:
    template <typename C> struct CheckOps {
        static void fromJson(R&, const Json& object, const char* key, unsigned) {
            if (const Json* v = wire::object(object, key)) (void)C::fromJson(*v);
        }
        static constexpr Ops<R> ops{&fromJson, nullptr, nullptr, nullptr, nullptr};
    };
};

namespace detail {
inline Json text(const OptText& v) {
    return v ? Json(wire::toStd(*v)) : Json(nullptr);
}
template <typename Optional> Json scalar(const Optional& v) {
    return v ? Json(*v) : Json(nullptr);
}
} // namespace detail

template <typename R> void readJson(const Table<R>& table, R& r, const Json& json) {
    for (const Field<R>& f : table.rows()) {
        if (!f.key || (f.flags & WriteOnly)) continue;
        if (f.flags & Present) requirePresent(json, f.key);
        switch (f.rule) {
        case Rule::Text: {
            OptText v = wire::text(json, f.key);
            if (!v && f.fallback) v = QString::fromUtf8(f.fallback);
            if (!(f.flags & Dropped)) r.*f.m.text = std::move(v);
            break;
        }
        case Rule::Int: {
            OptInt v = (f.flags & Parsed) ? OptInt(parsedInt(json, f.key)) : OptInt(wire::integer(json, f.key));
            if (!(f.flags & Dropped)) r.*f.m.integer = v;
            break;
        }
        case Rule::Real: {
            OptReal v = (f.flags & Parsed)    ? OptReal(parsedReal(json, f.key))
                        : (f.flags & Decimal) ? decimalReal(json, f.key)
                                              : OptReal(wire::real(json, f.key));
            if (!(f.flags & Dropped)) r.*f.m.real = v;
            break;
        }
        case Rule::Bool: {
            OptBool v = wire::boolean(json, f.key);
            if (!(f.flags & Dropped)) r.*f.m.boolean = v;
            break;
        }
        case Rule::Raw: {
            const Json* v = wire::member(json, f.key);
            r.*f.m.raw = v ? *v : Json(nullptr);
            break;
        }
        case Rule::Ops:
            f.ops->fromJson(r, json, f.key, f.flags);
            break;
        case Rule::PlainText: {
            OptText v = wire::text(json, f.key);
            if (!v && (f.flags & Required)) throw WireError(std::string(f.key) + " is missing");
            r.*f.m.plainText = v ? std::move(*v) : QString();
            break;
        }
        case Rule::PlainInt:
            r.*f.m.plainInt = wire::integer(json, f.key).value_or(0);
            break;
        case Rule::PlainReal:
            r.*f.m.plainReal = (f.flags & Parsed)    ? parsedReal(json, f.key)
                               : (f.flags & Decimal) ? decimalReal(json, f.key).value_or(0.0)
                                                     : wire::real(json, f.key).value_or(0.0);
            break;
        case Rule::PlainBool:
            r.*f.m.plainBool = wire::boolean(json, f.key).value_or(false);
            break;
        case Rule::Null:
            break;
        }
    }
}

template <typename R> R fromJson(const Table<R>& table, const Json& json) {
    table.requireObject(json);
    R r;
    readJson(table, r, json);
    return r;
}

template <typename R> void writeJson(const Table<R>& table, const R& r, Json& o) {
    for (const Field<R>& f : table.rows()) {
        if (!f.key || (f.flags & ReadOnly)) continue;
        switch (f.rule) {
        case Rule::Text:
            if (!(r.*f.m.text) && (f.flags & Omit)) break;
            o[f.key] = detail::text(r.*f.m.text);
            break;
        case Rule::Int:
            o[f.key] = detail::scalar(r.*f.m.integer);
            break;
        case Rule::Real:
            o[f.key] = detail::scalar(r.*f.m.real);
            break;
        case Rule::Bool:
            o[f.key] = detail::scalar(r.*f.m.boolean);
            break;
        case Rule::Raw:
            o[f.key] = r.*f.m.raw;
            break;
        case Rule::Ops:
            f.ops->toJson(r, o, f.key, f.flags);
            break;
        case Rule::PlainText:
            o[f.key] = wire::toStd(r.*f.m.plainText);
            break;
        case Rule::PlainInt:
            o[f.key] = r.*f.m.plainInt;
            break;
        case Rule::PlainReal:
            o[f.key] = r.*f.m.plainReal;
            break;
        case Rule::PlainBool:
            o[f.key] = r.*f.m.plainBool;
            break;
        case Rule::Null:
            o[f.key] = Json();
            break;
        }
    }
}

template <typename R> Json toJson(const Table<R>& table, const R& r) {
    Json o = Json::object();
    writeJson(table, r, o);
    return o;
}

// The box record: the count byte, then each stored field's number and value.
template <typename R> void write(const Table<R>& table, BinaryWriter& w, const R& r) {
    w.writeByte(table.storedCount());
    for (uint16_t k : table.stored()) {
        const Field<R>& f = table.rows()[k];
        w.writeByte(f.number);
        switch (f.rule) {
        case Rule::Text:
            w.write(CrennValue(r.*f.m.text));
            break;
        case Rule::Int:
            w.write(CrennValue(r.*f.m.integer));
            break;
        case Rule::Real:
            w.write(CrennValue(r.*f.m.real));
            break;
        case Rule::Bool:
            w.write(CrennValue(r.*f.m.boolean));
            break;
        case Rule::Raw:
            w.write(f.box->store(r.*f.m.raw));
            break;
        case Rule::Ops:
            f.ops->write(w, r);
            break;
        case Rule::PlainText:
            w.write(CrennValue(r.*f.m.plainText));
            break;
        case Rule::PlainInt:
            w.write(CrennValue(r.*f.m.plainInt));
            break;
        case Rule::PlainReal:
            w.write(CrennValue(r.*f.m.plainReal));
            break;
        case Rule::PlainBool:
            w.write(CrennValue(r.*f.m.plainBool));
            break;
        case Rule::Null:
            w.write(CrennValue());
            break;
        }
    }
}

template <typename R, typename Fields> void readFields(const Table<R>& table, R& r, Fields& fields) {
    for (uint16_t k : table.stored()) {
        const Field<R>& f = table.rows()[k];
        switch (f.rule) {
        case Rule::Text:
            fields.get(f.number, r.*f.m.text);
            break;
        case Rule::Int:
            fields.get(f.number, r.*f.m.integer);
            break;
        case Rule::Real:
            fields.get(f.number, r.*f.m.real);
            break;
        case Rule::Bool:
            fields.get(f.number, r.*f.m.boolean);
            break;
        case Rule::Raw:
            fields.get(f.number, r.*f.m.raw, f.box->load);
            break;
        case Rule::Ops:
            if constexpr (std::is_same_v<Fields, FieldsInOrder>)
                f.ops->readInOrder(r, fields, f.number);
            else
                f.ops->readTaken(r, fields, f.number);
            break;
        case Rule::PlainText: {
            OptText v;
            fields.get(f.number, v);
            r.*f.m.plainText = v ? std::move(*v) : QString();
            break;
        }
        case Rule::PlainInt: {
            OptInt v;
            fields.get(f.number, v);
            r.*f.m.plainInt = v.value_or(0);
            break;
        }
        case Rule::PlainReal: {
            OptReal v;
            fields.get(f.number, v);
            r.*f.m.plainReal = v.value_or(0.0);
            break;
        }
        case Rule::PlainBool: {
            OptBool v;
            fields.get(f.number, v);
            r.*f.m.plainBool = v.value_or(false);
            break;
        }
        case Rule::Null:
            break;
        }
    }
}

template <typename R> R read(const Table<R>& table, BinaryReader& reader) {
    if (table.boxOrder() == BoxOrder::Rows) {
        // Its fields are never in ascending numbers: taken by number at once.
        crenn_detail::ModeScope taken(reader, BinaryReader::RecordMode::Taken);
        FieldsTaken fields(reader);
        R r;
        readFields(table, r, fields);
        return r;
    }
    return readRecord<R>(reader, [&](auto& fields) {
        R r;
        readFields(table, r, fields);
        return r;
    });
}

// The box adapter of a record that declares its table as R::fields().
template <typename R, int Id> class TableAdapter : public TypeAdapterOf<R> {
public:
    int typeId() const override { return Id; }
    R readValue(BinaryReader& reader) const override { return rt::read(R::fields(), reader); }
    void writeValue(BinaryWriter& writer, const R& value) const override {
        rt::write(R::fields(), writer, value);
    }
};

} // namespace rt
