#include "utils/wire_json.h"

#include "utils/number_text.h"

#include <QRegularExpression>
#include <charconv>

namespace wire {

namespace {
[[noreturn]] void kindError(const char* key, const char* expected, const Json& got) {
    throw WireError(std::string("\"") + key + "\": expected " + expected + ", got " + got.type_name());
}
} // namespace

Json parse(const QString& text) { return parse(text.toUtf8()); }

Json parse(const QByteArray& bytes) {
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw WireError(std::string("malformed JSON: ") + e.what());
    }
}

QString dump(const Json& value) { return QString::fromStdString(value.dump()); }

QByteArray dumpBytes(const Json& value) { return QByteArray::fromStdString(value.dump()); }

QString toQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::string toStd(const QString& s) { return s.toStdString(); }

Json textOrNull(const QString& s) { return s.isNull() ? Json(nullptr) : Json(s.toStdString()); }

bool has(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> text(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) kindError(key, "a text", *v);
    return toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) kindError(key, "an integer", *v);
    return v->get<qint64>();
}

std::optional<double> real(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) kindError(key, "a number", *v);
    return v->get<double>();
}

std::optional<bool> boolean(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) kindError(key, "a bool", *v);
    return v->get<bool>();
}

const Json* list(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (v && !v->is_array()) kindError(key, "a list", *v);
    return v;
}

const Json* object(const Json& obj, const char* key) {
    const Json* v = member(obj, key);
    if (v && !v->is_object()) kindError(key, "an object", *v);
    return v;
}

QString textForm(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return plainNum(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return dump(value);
    }
}

qint64 parseIntText(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!digits.match(text).hasMatch()) throw WireError("not an integer: " + text.toStdString());
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) throw WireError("integer out of range: " + text.toStdString());
    return v;
}

double parseRealText(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    if (!number.match(text).hasMatch()) throw WireError("not a number: " + text.toStdString());
    return text.trimmed().toDouble();
}

qint64 parsedInt(const Json& object, const char* key) {
    const Json* v = member(object, key);
    return v ? parseIntText(textForm(*v)) : 0;
}

double parsedReal(const Json& object, const char* key) {
    const Json* v = member(object, key);
    return v ? parseRealText(textForm(*v)) : 0.0;
}

QStringList textList(const Json& array) {
    if (!array.is_array()) throw WireError(std::string("expected a list, got ") + array.type_name());
    QStringList out;
    for (const auto& v : array) {
        if (!v.is_string()) throw WireError(std::string("expected a text in list, got ") + v.type_name());
        out << toQString(v.get_ref<const std::string&>());
    }
    return out;
}

} // namespace wire
