#pragma once

#include "modules/sales/models/model_codec.h"
#include "utils/wire_view.h"

// The member rules of model_codec.h over a wire::JView, for readers written
// once as templates over the JSON type. Any breach throws wire::ViewFallback
// (the caller then reads the text with the Json readers and their errors).

// The reader of record R over a view; specialised beside R's Json reader.
template <typename R> R readView(const wire::JView& json);

namespace mj {

inline void requireObject(const wire::JView& json, const char*) {
    if (!json.is_object()) throw wire::ViewFallback{};
}

inline qint64 parsedInt(const wire::JView& object, const char* key) {
    auto v = wire::member(object, key);
    if (!v) return 0;
    if (v->is_number_integer()) return v->integer();
    QString scratch;
    if (v->is_string()) return wire::parseIntText(v->stringView(scratch));
    return wire::parseIntText(wire::textForm(v->toJson()));
}

inline double parsedReal(const wire::JView& object, const char* key) {
    auto v = wire::member(object, key);
    if (!v) return 0.0;
    if (v->is_number()) return v->real();
    QString scratch;
    if (v->is_string()) return wire::parseRealText(v->stringView(scratch));
    return wire::parseRealText(wire::textForm(v->toJson()));
}

inline Json raw(const wire::JView& object, const char* key) {
    if (!object.is_object()) return Json();
    auto v = object.find(key);
    return v ? v->toJson() : Json();
}

template <typename R> std::optional<R> objectOf(const wire::JView& object, const char* key) {
    auto v = wire::object(object, key);
    if (!v) return std::nullopt;
    return readView<R>(*v);
}

template <typename R> OptList<R> listOf(const wire::JView& object, const char* key) {
    auto v = wire::list(object, key);
    if (!v) return std::nullopt;
    QList<R> out;
    const size_t n = v->size();
    out.reserve(qsizetype(n));
    for (size_t k = 0; k < n; ++k) {
        const wire::JView element = v->element(k);
        requireObject(element, key);
        out.append(readView<R>(element));
    }
    return out;
}

// Decodes the text of a JSON array of objects through a view; nullopt when
// the text needs the Json readers.
template <typename R> std::optional<QList<R>> listFromTextView(const QString& text) {
    try {
        QList<R> out;
        wire::ViewTree::forEachElement(text, [&](const wire::JView& element) {
            requireObject(element, "");
            out.append(readView<R>(element));
        });
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace mj
