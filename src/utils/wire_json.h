#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Wire JSON keeps the key order of the writer and the difference between 12
// and 12.0, which the backend's formats and the stored files depend on.
using Json = nlohmann::ordered_json;

// A value of the wrong kind, or a text that does not parse. A model reader
// lets it fail the whole record; the caller turns it into a failed record.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text whose lists and objects nest deeper than wire::kMaxNesting.
class NestingError : public WireError {
public:
    using WireError::WireError;
};

namespace wire {

// The deepest nesting of lists and objects that a text may have. A tree is
// copied and freed member by member, one call per level: a text nested
// thousands of levels deep would exhaust the stack. No format of the backend
// or of the stored files comes near this depth.
constexpr int kMaxNesting = 64;

// Whether no list or object of a JSON text lies deeper than limit levels
// (a top-level list is level 1). One pass over the bytes, texts and their
// escapes respected; exact for well-formed JSON. Malformed text may pass,
// and is then refused by the parser at its first fault, before it is deeper.
bool nestingWithin(std::string_view text, int limit = kMaxNesting);

// Parses JSON text; WireError on malformed input, NestingError (before any
// tree is built) when it nests deeper than kMaxNesting. Every text that comes
// from the network (REST replies, notification socket and payment-terminal
// agent messages, the catalogue) is parsed here and nowhere else.
Json parse(const QString& text);
Json parse(const QByteArray& bytes);
// Writes compact JSON as UTF-8 text, keys in their order.
QString dump(const Json& value);
QByteArray dumpBytes(const Json& value);

QString toQString(const std::string& s);
std::string toStd(const QString& s);
// A text, or JSON null for a null QString.
Json textOrNull(const QString& s);

bool has(const Json& object, const char* key);          // present and not null
const Json* member(const Json& object, const char* key); // null when absent or null

// Kind rules: absent or null gives nullopt; a value of another kind throws.
std::optional<QString> text(const Json& object, const char* key);
std::optional<qint64> integer(const Json& object, const char* key);
// Any JSON number reads as a real (12 reads as 12.0).
std::optional<double> real(const Json& object, const char* key);
std::optional<bool> boolean(const Json& object, const char* key);
const Json* list(const Json& object, const char* key);
const Json* object(const Json& object, const char* key);

// The text form of any JSON value as the backend's readers see it: a text as
// it stands, an integer in digits, a real with ".0" when whole, true/false,
// "null" for null, and compact JSON for lists and objects.
QString textForm(const Json& value);
// Integer parsed from the text form of whatever the member holds; 0 when absent
// or null. Digits with an optional sign only: 12.0 or "x" throw.
qint64 parsedInt(const Json& object, const char* key);
// Real parsed from the text form; 0.0 when absent or null. Throws when the
// text is not a number.
double parsedReal(const Json& object, const char* key);

qint64 parseIntText(QStringView text);
double parseRealText(QStringView text);

// Decodes a list of texts ("[]" decoders); WireError on any other kind.
QStringList textList(const Json& array);

} // namespace wire
