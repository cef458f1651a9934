#pragma once

#include "modules/sales/models/model_codec.h"

// Reading rules of the order records on top of the shared model codec.
namespace orec {

// A stored field that never holds null: the value, or a type error.
template <typename T> T required(const CrennValue& value, const char* field) {
    std::optional<T> v = value.as<T>();
    if (!v)
        throw CrennTypeError(QStringLiteral("Null is not a value of type %1 (field %2).")
                                 .arg(crennTypeName<T>(), QString::fromUtf8(field)));
    return std::move(*v);
}

// The text form of the member with the text "null" taken as no value: a
// missing or null key, or the four letters themselves, give fallback.
inline OptText textFormOrNull(const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    if (!v) return std::nullopt;
    QString text = wire::textForm(*v);
    if (text == QLatin1String("null")) return std::nullopt;
    return text;
}

} // namespace orec
