#pragma once

#include "modules/sales/models/model_codec.h"
#include "platform/process_memory.h"
#include "utils/wire_view.h"

#include <QHash>
#include <unordered_map>
#include <vector>

// The member rules of model_codec.h over a wire::JView, for readers written
// once as templates over the JSON type. Any breach throws wire::ViewFallback
// (the caller then reads the text with the Json readers and their errors).

// The reader of record R over a view; specialised beside R's Json reader.
template <typename R> R readView(const wire::JView& json);

namespace mj {

// The records of a kind that repeats verbatim (kRepeatsVerbatim) already
// built in one bulk read, by the bytes they were read from (kept as long as
// the view's tree). The items that repeat one get a copy, whose texts and
// lists share the first one's memory.
template <typename V> class BuiltByBytes {
public:
    template <typename Make> V get(const wire::JView& value, Make&& make) {
        // The view names a repeated value by the bytes of its first
        // occurrence (or their kept copy): the values found last are looked
        // up by address first. Only kept bytes are remembered, so an address
        // seen again is the same value.
        bool lasting = false;
        const QByteArrayView bytes = value.bytes(&lasting);
        for (const Recent& r : recent_)
            if (r.data == bytes.data() && r.size == bytes.size()) return *r.value;
        auto it = built_.find(bytes);
        if (it != built_.end()) {
            remember(lasting ? bytes : it->first, it->second);
            return it->second;
        }
        V made = make();
        // Past a bound, a value is built for each item: the sharing pays
        // only for a few distinct values repeated many times.
        if (built_.size() < kMaxDistinct) {
            const QByteArrayView kept = value.keptBytes();
            remember(kept, built_.emplace(kept, made).first->second);
        }
        return made;
    }

private:
    static constexpr size_t kMaxDistinct = 4096;
    static constexpr size_t kRecent = 8;
    struct Hash {
        size_t operator()(QByteArrayView b) const { return qHash(b); }
    };
    struct Recent {
        const char* data;
        qsizetype size;
        const V* value; // an entry of built_, which keeps its address
    };
    void remember(QByteArrayView bytes, const V& value) {
        const Recent r{bytes.data(), bytes.size(), &value};
        if (recent_.size() < kRecent) recent_.push_back(r);
        else recent_[next_++ % kRecent] = r;
    }
    std::unordered_map<QByteArrayView, V, Hash> built_;
    std::vector<Recent> recent_;
    size_t next_ = 0;
};

inline void requireObject(const wire::JView& json, const char*) {
    if (!json.is_object()) throw wire::ViewFallback{};
}

inline qint64 parsedInt(const wire::JView& object, const char* key) {
    auto v = wire::member(object, key);
    if (!v) return 0;
    if (v->is_number_integer()) return v->integer();
    if (v->is_string()) return wire::parseIntText(v->string());
    return wire::parseIntText(wire::textForm(v->toJson()));
}

inline double parsedReal(const wire::JView& object, const char* key) {
    auto v = wire::member(object, key);
    if (!v) return 0.0;
    if (v->is_number()) return v->real();
    if (v->is_string()) return wire::parseRealText(v->string());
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
    if constexpr (kRepeatsVerbatim<R>)
        return v->tree()->shared().template get<BuiltByBytes<R>>().get(*v, [&] { return readView<R>(*v); });
    else
        return readView<R>(*v);
}

// The same held shared: the items that repeat a record hold the one built.
template <typename R> Shared<R> sharedOf(const wire::JView& object, const char* key) {
    auto v = wire::object(object, key);
    if (!v) return {};
    if constexpr (kRepeatsVerbatim<R>)
        return v->tree()->shared().template get<BuiltByBytes<Shared<R>>>().get(
            *v, [&] { return Shared<R>(readView<R>(*v)); });
    else
        return Shared<R>(readView<R>(*v));
}

template <typename R> QList<R> listOfView(const wire::JView& list, const char* key) {
    QList<R> out;
    const size_t n = list.size();
    out.reserve(qsizetype(n));
    for (size_t k = 0; k < n; ++k) {
        const wire::JView element = list.element(k);
        requireObject(element, key);
        out.append(readView<R>(element));
        BulkHeapGrowth::noticeGrowthOfAnyRead();
    }
    return out;
}

template <typename R> OptList<R> listOf(const wire::JView& object, const char* key) {
    auto v = wire::list(object, key);
    if (!v) return std::nullopt;
    if constexpr (kRepeatsVerbatim<R>)
        return v->tree()->shared().template get<BuiltByBytes<QList<R>>>().get(*v, [&] { return listOfView<R>(*v, key); });
    else
        return listOfView<R>(*v, key);
}

// Decodes the UTF-8 bytes of a JSON array of objects through a view; nullopt
// when they need the Json readers.
template <typename R> std::optional<QList<R>> listFromBytesView(QByteArrayView bytes) {
    try {
        BulkHeapGrowth heap; // a whole catalogue's records
        QList<R> out;
        wire::ViewTree::forEachElement(bytes, [&](const wire::JView& element) {
            requireObject(element, "");
            out.append(readView<R>(element));
            heap.noticeGrowth();
        });
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

// The same for the list under listKey of a reply's envelope; others gets the
// envelope's other members. nullopt when the bytes need the Json readers.
template <typename R>
std::optional<QList<R>> listFromReplyView(QByteArrayView bytes, const char* listKey, Json& others) {
    try {
        BulkHeapGrowth heap; // a whole catalogue's records
        QList<R> out;
        wire::ViewTree::forEachMemberElement(bytes, listKey, others, [&](const wire::JView& element) {
            requireObject(element, "");
            out.append(readView<R>(element));
            heap.noticeGrowth();
        });
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace mj
