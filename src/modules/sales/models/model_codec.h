#pragma once

#include "common/models/record_table.h"
#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/record_reader.h"
#include "crenn/type_adapter.h"
#include "utils/inline_optional.h"
#include "utils/shared_value.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// Shared reading and writing rules of the catalogue and order records: the
// JSON kinds of their members and the numbered fields of their box records.

// Records that stand verbatim in many items of a catalogue: a unit's
// definition, its global unit, a tax category, an item's notes and add-ons,
// a unit's specification lines. A bulk read (the catalogue's bytes, the
// opened box) builds each distinct one once; the items that repeat it get a
// copy, whose texts and lists share the first one's memory.
struct TaxCategories;
struct SelectedUnitDetails;
struct GlobalinventoryUnits;
struct ItemSpecifications;
struct ItemNotesAddonModel;
template <> inline constexpr bool kRepeatsVerbatim<TaxCategories> = true;
template <> inline constexpr bool kRepeatsVerbatim<SelectedUnitDetails> = true;
template <> inline constexpr bool kRepeatsVerbatim<GlobalinventoryUnits> = true;
template <> inline constexpr bool kRepeatsVerbatim<ItemSpecifications> = true;
template <> inline constexpr bool kRepeatsVerbatim<ItemNotesAddonModel> = true;

using OptBool = std::optional<bool>;

namespace mj {

inline Json t(const OptText& v) { return v ? Json(v->toStdString()) : Json(); }
inline Json n(const OptInt& v) { return v ? Json(*v) : Json(); }
inline Json r(const OptReal& v) { return v ? Json(*v) : Json(); }
inline Json b(const OptBool& v) { return v ? Json(*v) : Json(); }

inline void requireObject(const Json& json, const char* what) {
    if (!json.is_object()) throw WireError(std::string(what) + ": expected an object, got " + json.type_name());
}

// The text form of the member parsed as an integer; 0 when absent or null.
// A JSON integer is taken as it is (its text form is its digits); a real's
// text form ("12.0") is not an integer and fails.
inline qint64 parsedInt(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return 0;
    if (v->is_number_integer()) return v->get<qint64>();
    return wire::parseIntText(wire::textForm(*v));
}

// The text form of the member parsed as a real; 0.0 when absent or null. A
// JSON number is taken as it is: its text form reads back to the same value.
inline double parsedReal(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return 0.0;
    if (v->is_number()) return v->get<double>();
    return wire::parseRealText(wire::textForm(*v));
}

// A decimal number written with a fraction or an exponent; a whole number
// fails ("\"<key>\": expected a decimal number"). nullopt when absent or null.
inline OptReal strictDecimal(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number_float()) throw WireError(std::string("\"") + key + "\": expected a decimal number");
    return v->get<double>();
}

// The member's value whatever its kind (null when absent).
inline Json raw(const Json& object, const char* key) {
    if (!object.is_object()) return Json();
    auto it = object.find(key);
    return it == object.end() ? Json() : *it;
}

// The text form of the member; fallback when absent or null.
inline QString textFormOr(const Json& object, const char* key, const QString& fallback) {
    const Json* v = wire::member(object, key);
    return v ? wire::textForm(*v) : fallback;
}

template <typename R> std::optional<R> objectOf(const Json& object, const char* key) {
    const Json* v = wire::object(object, key);
    if (!v) return std::nullopt;
    return R::fromJson(*v);
}

template <typename R> Shared<R> sharedOf(const Json& object, const char* key) { return objectOf<R>(object, key); }

// A new list when the key holds a list (each element an object read by
// R::fromJson); no list when it is absent or null.
template <typename R> OptList<R> listOf(const Json& object, const char* key) {
    const Json* v = wire::list(object, key);
    if (!v) return std::nullopt;
    QList<R> out;
    out.reserve(qsizetype(v->size()));
    for (const Json& element : *v) {
        requireObject(element, key);
        out.append(R::fromJson(element));
    }
    return out;
}

template <typename R> Json listJson(const QList<R>& list) {
    Json out = Json::array();
    for (const R& element : list) out.push_back(element.toJson());
    return out;
}

// Decodes the text (a QString or its UTF-8 bytes) of a JSON array of
// objects, each by R::fromJson.
template <typename R, typename Text> QList<R> listFromText(const Text& text, const char* what) {
    const Json array = wire::parse(text);
    if (!array.is_array()) throw WireError(std::string(what) + ": expected a list");
    QList<R> out;
    out.reserve(qsizetype(array.size()));
    for (const Json& element : array) {
        requireObject(element, what);
        out.append(R::fromJson(element));
    }
    return out;
}

} // namespace mj

namespace rec {

// One numbered field: its number byte, then the value as one tagged value.
template <typename T> void field(BinaryWriter& w, int number, const T& value) {
    w.writeByte(number);
    w.write(CrennValue::of(value));
}
inline void field(BinaryWriter& w, int number, const CrennValue& value) {
    w.writeByte(number);
    w.write(value);
}
template <typename T> void field(BinaryWriter& w, int number, const Shared<T>& value) {
    w.writeByte(number);
    w.write(value ? CrennValue::of(*value) : CrennValue());
}

template <typename R> CrennValue listValue(const OptList<R>& list) {
    if (!list) return CrennValue();
    CrennList out;
    out.reserve(size_t(list->size()));
    for (const R& element : *list) out.push_back(CrennValue::of(element));
    return CrennValue(std::move(out));
}

template <typename R> OptList<R> listOf(const CrennValue& value) { return recordList<R>(value); }
template <typename R> OptList<R> listOf(CrennValue&& value) { return recordList<R>(std::move(value)); }

// A JSON value of any kind as a stored value and back (numbers keep their
// kind: 15 stays an integer and 15.0 a real).
CrennValue fromJsonValue(const Json& value);
Json toJsonValue(const CrennValue& value);

// How a field table stores a member kept as the backend sent it: any kind.
extern const rt::RawBox jsonBox;

// A field that holds a JSON value of any kind (see readRecord).
template <typename F> void json(F& fields, int number, Json& member) {
    // A plain value becomes the JSON value toJsonValue makes of it.
    auto plain = [](auto value) {
        if constexpr (std::is_same_v<decltype(value), std::monostate>) return Json();
        else return Json(value);
    };
    fields.getAny(number, member, plain, [](const CrennValue& value) { return toJsonValue(value); });
}

} // namespace rec
