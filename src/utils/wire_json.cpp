/*
 * Reads and writes the JSON exchanged as text or bytes, and turns its members into typed values.
 * Input passes the nesting check before the parser sees it. The strict readers (text, integer,
 * real, boolean, list, object) go through member(), so an absent member and a null one look the
 * same, while a wrong kind throws WireError. The lenient ones, parsedInt and parsedReal, first
 * bring the value to text and then parse that, so a number and the same number in quotes give one
 * result.
 */
#include "utils/wire_json.h"

#include "utils/number_text.h"

#include <QRegularExpression>
#include <charconv>
#include <cstring>

namespace wire {

namespace {
[[noreturn]] void kindError(const char* key, const char* expected, const Json& got) {
    throw WireError(std::string("\"") + key + "\": expected " + expected + ", got " + got.type_name());
}
} // namespace

// Counts open brackets in one pass, without recursion and without checking that the JSON is valid.
// With a limit of 1, "[1]" passes and "[[1]]" fails at its second bracket. Brackets inside texts
// are skipped, as they nest nothing.
bool nestingWithin(std::string_view text, int limit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0;
    while (p < end) {
        switch (*p++) {
        case '"':
            // To the closing quote: the first one after an even run of backslashes.
            while (true) {
                const char* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                if (!quote) return true; // an open text: malformed, nothing nests inside it
                // Counts the backslashes right before the quote. One backslash escapes the quote
                // and the search goes on; two are an escaped backslash, so the quote closes the
                // text.
                const char* k = quote;
                while (k > p && k[-1] == '\\') --k;
                p = quote + 1;
                if ((quote - k) % 2 == 0) break;
            }
            break;
        case '[':
        case '{':
            if (++depth > limit) return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}

Json parse(const QString& text) { return parse(text.toUtf8()); }

Json parse(const QByteArray& bytes) {
    // Stays outside the try block, so that NestingError reaches the caller as it is.
    if (!nestingWithin(std::string_view(bytes.constData(), size_t(bytes.size()))))
        throw NestingError("JSON nested deeper than " + std::to_string(kMaxNesting) + " levels");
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

// Only a null QString becomes JSON null; an empty one that is not null is written as "".
Json textOrNull(const QString& s) { return s.isNull() ? Json(nullptr) : Json(s.toStdString()); }

bool has(const Json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

// The pointer leads into the given object, so it is good only while that object lives and is not
// changed.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> text(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    // With {"name": 5}, asking for "name" throws: "name": expected a text, got number.
    if (!v->is_string()) kindError(key, "a text", *v);
    return toQString(v->get_ref<const std::string&>());
}

std::optional<qint64> integer(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    // Goes by how the number is stored, not by its value: 5 is accepted, 5.0 is a float and
    // throws.
    if (!v->is_number_integer()) kindError(key, "an integer", *v);
    return v->get<qint64>();
}

std::optional<double> real(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    // Whole numbers count too, so 5 reads as 5.0.
    if (!v->is_number()) kindError(key, "a number", *v);
    return v->get<double>();
}

std::optional<bool> boolean(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) kindError(key, "a bool", *v);
    return v->get<bool>();
}

// Null means absent, so a caller can tell a missing list from an empty one.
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
    // The parser stores whole numbers without a minus as unsigned. Reading them as quint64 keeps
    // the digits right above the signed range.
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        // A whole float keeps its ".0", so parsedInt rejects 115.0 while parsedReal takes it.
        return plainNum(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        return dump(value);
    }
}

namespace {
// The common forms, digits with an optional minus and a fraction, are read
// without the patterns below; they give the same values.
bool plainInt(QStringView text, qint64& out) {
    // False means only that this short way does not apply; parseIntText then decides with its
    // pattern. out is written on success alone.
    const qsizetype n = text.size();
    qsizetype k = n > 0 && text[0] == u'-' ? 1 : 0;
    if (n - k < 1 || n - k > 18) return false; // 18 digits never overflow
    qint64 v = 0;
    for (qsizetype i = k; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        // "-42" skips the minus, goes from 4 to 42 and is negated at the end.
        v = v * 10 + (c - u'0');
    }
    out = k ? -v : v;
    return true;
}

bool plainReal(QStringView text, double& out) {
    const qsizetype n = text.size();
    char buf[40];
    // Longer texts go to the pattern, so each copied character fits buf.
    if (n < 1 || n >= qsizetype(sizeof buf)) return false;
    qsizetype k = 0, digits = 0;
    if (text[0] == u'-') buf[k++] = '-';
    for (; k < n && text[k].unicode() >= u'0' && text[k].unicode() <= u'9'; ++k, ++digits) buf[k] = char(text[k].unicode());
    if (digits == 0) return false;
    if (k < n) {
        if (text[k] != u'.') return false;
        buf[k++] = '.';
        qsizetype fraction = 0;
        for (; k < n && text[k].unicode() >= u'0' && text[k].unicode() <= u'9'; ++k, ++fraction)
            buf[k] = char(text[k].unicode());
        // Needs a digit after the point and nothing behind the fraction: "5." and "1.5e3" are left
        // to the pattern in parseRealText.
        if (fraction == 0 || k < n) return false;
    }
    // from_chars reads char, not UTF-16, hence the copy, and it takes a point as the decimal sign
    // in any locale.
    const auto r = std::from_chars(buf, buf + n, out);
    return r.ec == std::errc() && r.ptr == buf + n;
}
} // namespace

qint64 parseIntText(QStringView text) {
    qint64 v = 0;
    if (plainInt(text, v)) return v;
    // Reached by a plus sign, surrounding spaces, more than 18 digits or a text that is no
    // integer.
    const QString s = text.toString();
    static const QRegularExpression digits(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!digits.match(s).hasMatch()) throw WireError("not an integer: " + s.toStdString());
    bool ok = false;
    v = s.trimmed().toLongLong(&ok);
    // 9223372036854775807 has 19 digits and still converts; one more passes the pattern but ends
    // here.
    if (!ok) throw WireError("integer out of range: " + s.toStdString());
    return v;
}

double parseRealText(QStringView text) {
    double v = 0.0;
    if (plainReal(text, v)) return v;
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\s*$"));
    const QString s = text.toString();
    if (!number.match(s).hasMatch()) throw WireError("not a number: " + s.toStdString());
    return s.trimmed().toDouble();
}

qint64 parsedInt(const Json& object, const char* key) {
    const Json* v = member(object, key);
    // An absent or null member counts as 0, but an empty text throws, as it holds no digits.
    return v ? parseIntText(textForm(*v)) : 0;
}

double parsedReal(const Json& object, const char* key) {
    const Json* v = member(object, key);
    // Both 12.5 and "12.5" give 12.5; true becomes the text "true" and throws.
    return v ? parseRealText(textForm(*v)) : 0.0;
}

QStringList textList(const Json& array) {
    if (!array.is_array()) throw WireError(std::string("expected a list, got ") + array.type_name());
    QStringList out;
    for (const auto& v : array) {
        // A null element throws as well, unlike a null member, which the readers above take as
        // absent.
        if (!v.is_string()) throw WireError(std::string("expected a text in list, got ") + v.type_name());
        out << toQString(v.get_ref<const std::string&>());
    }
    return out;
}

} // namespace wire
