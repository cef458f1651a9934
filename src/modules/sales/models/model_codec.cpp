/*
 * Carries JSON values of any kind into stored values and back, so that a record can keep a member
 * just as the backend sent it. One function walks the JSON and builds the stored value, the other
 * walks the stored value and builds the JSON, and both call themselves for the elements of lists
 * and maps. A value without a counterpart on the other side raises an error, which abandons the
 * whole value and not just the part that failed. The pair is bundled at the end into the constant
 * that field tables use.
 */
#include "modules/sales/models/model_codec.h"

namespace rec {

// The kind of the JSON value alone picks the stored kind, at each level: {"a": [1, 2.5]} becomes a
// map with the text key a, whose value is a list of the integer 1 and the real 2.5.
CrennValue fromJsonValue(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return CrennValue();
    case Json::value_t::boolean:
        return CrennValue(value.get<bool>());
    case Json::value_t::number_integer:
        return CrennValue(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return CrennValue(qint64(value.get<quint64>()));
    case Json::value_t::number_float:
        return CrennValue(value.get<double>());
    case Json::value_t::string:
        return CrennValue(wire::toQString(value.get_ref<const std::string&>()));
    case Json::value_t::array: {
        CrennList list;
        list.reserve(value.size());
        for (const Json& element : value) list.push_back(fromJsonValue(element));
        return CrennValue(std::move(list));
    }
    case Json::value_t::object: {
        CrennMap map;
        // Pairs are appended without a lookup, which is enough because a JSON object holds each
        // key once.
        for (auto it = value.begin(); it != value.end(); ++it)
            map.emplace_back(CrennValue(wire::toQString(it.key())), fromJsonValue(it.value()));
        return CrennValue(std::move(map));
    }
    case Json::value_t::binary:
        break;
    }
    // Reached only from the binary case, since the other cases return.
    throw WireError("a binary JSON value cannot be stored");
}

Json toJsonValue(const CrennValue& value) {
    const auto& v = value.variant();
    if (value.isNull()) return Json();
    if (auto i = std::get_if<qint64>(&v)) return Json(*i);
    if (auto d = std::get_if<double>(&v)) return Json(*d);
    if (auto b = std::get_if<bool>(&v)) return Json(*b);
    if (auto s = std::get_if<QString>(&v)) return Json(s->toStdString());
    if (auto l = std::get_if<CrennIntList>(&v)) return Json(*l);
    if (auto l = std::get_if<CrennDoubleList>(&v)) return Json(*l);
    if (auto l = std::get_if<CrennBoolList>(&v)) {
        Json out = Json::array();
        for (bool x : *l) out.push_back(x);
        return out;
    }
    // Each text has to be turned into UTF-8 first, so this list is built element by element.
    if (auto l = std::get_if<QStringList>(&v)) {
        Json out = Json::array();
        for (const QString& x : *l) out.push_back(x.toStdString());
        return out;
    }
    if (const CrennList* l = value.list()) {
        Json out = Json::array();
        for (const CrennValue& x : *l) out.push_back(toJsonValue(x));
        return out;
    }
    if (const CrennMap* m = value.map()) {
        Json out = Json::object();
        for (const auto& [k, x] : *m) {
            // JSON keys are texts, so a key of another kind, such as the integer 1, is refused and
            // not rewritten as "1".
            if (auto key = std::get_if<QString>(&k.variant())) out[key->toStdString()] = toJsonValue(x);
            else throw CrennTypeError("A stored map with a key of type " + k.typeName() + " is not JSON.");
        }
        return out;
    }
    throw CrennTypeError("Stored value of type " + value.typeName() + " is not a JSON value.");
}

// The extern declaration in the header gives this const external linkage; without it the constant
// would be local to this source file.
const rt::RawBox jsonBox{&fromJsonValue, &toJsonValue};

} // namespace rec
