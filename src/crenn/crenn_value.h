#pragma once

#include "crenn/crenn_error.h"
#include "utils/inline_optional.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

// A box key: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
// Every integer key sorts before every text key; texts sort by UTF-16 code units.
class CrennKey {
public:
    CrennKey() = default;
    CrennKey(int key) : int_(key) {}
    CrennKey(qint64 key) : int_(key) {}
    CrennKey(const QString& key) : text_(key), isText_(true) {}
    CrennKey(const char* key) : text_(QString::fromUtf8(key)), isText_(true) {}

    bool isInt() const { return !isText_; }
    bool isText() const { return isText_; }
    qint64 toInt() const { return int_; }
    const QString& toText() const { return text_; }
    QString toString() const { return isText_ ? text_ : QString::number(int_); }

    // The form a frame can hold; a CrennError otherwise.
    void checkStorable() const;

    friend int compareKeys(const CrennKey& a, const CrennKey& b) {
        if (a.isText_ != b.isText_) return a.isText_ ? 1 : -1;
        if (!a.isText_) return a.int_ < b.int_ ? -1 : (a.int_ > b.int_ ? 1 : 0);
        return QString::compare(a.text_, b.text_, Qt::CaseSensitive);
    }
    bool operator==(const CrennKey& o) const { return compareKeys(*this, o) == 0; }
    bool operator<(const CrennKey& o) const { return compareKeys(*this, o) < 0; }

private:
    qint64 int_ = 0;
    QString text_;
    bool isText_ = false;
};

// A date-time kept without its zone (tag 16); read back in local time.
struct DateTimeWithoutTZ {
    QDateTime value;
    bool operator==(const DateTimeWithoutTZ& o) const { return value == o.value; }
};

// An integer of any size, as its decimal text ("-" first when negative) (tag 17).
struct CrennBigInt {
    QString decimal;
    bool operator==(const CrennBigInt& o) const { return decimal == o.decimal; }
};

class CrennValue;
using CrennList = std::vector<CrennValue>;                          // tag 10
using CrennMap = std::vector<std::pair<CrennValue, CrennValue>>;    // tag 11, in stored order
using CrennIntList = std::vector<qint64>;                           // tag 6
using CrennDoubleList = std::vector<double>;                        // tag 7
using CrennBoolList = std::vector<bool>;                            // tag 8

// References to the records of another box (tag 12); read, never resolved.
struct CrennObjectList {
    QString boxName;
    std::vector<CrennKey> keys;
    bool operator==(const CrennObjectList& o) const { return boxName == o.boxName && keys == o.keys; }
};

// One stored value. Tags 0 to 12 are held directly; every other value (a
// record of an application class, a QDateTime, a DateTimeWithoutTZ, a
// CrennBigInt) is held as a std::any and encoded by the adapter registered
// for its exact class:
//
//   CrennValue v = CrennValue::of(myRecord);       // std::any holding MyRecord
//   std::optional<MyRecord> r = v.as<MyRecord>();  // nullopt for null
//
// A QString is always a text (a null QString writes as the empty text); a
// list that may hold nulls is a CrennList. Integers are 64-bit and stored as
// doubles, so beyond 2^53 they lose precision.
class CrennValue {
public:
    using Variant = std::variant<std::monostate, qint64, double, bool, QString, QByteArray, CrennIntList,
                                 CrennDoubleList, CrennBoolList, QStringList, std::shared_ptr<const CrennList>,
                                 std::shared_ptr<const CrennMap>, std::shared_ptr<const CrennObjectList>, std::any>;

    CrennValue() = default;
    CrennValue(std::nullptr_t) {}
    CrennValue(int v) : v_(qint64(v)) {}
    CrennValue(qint64 v) : v_(v) {}
    CrennValue(double v) : v_(v) {}
    CrennValue(bool v) : v_(v) {}
    CrennValue(const QString& v) : v_(v) {}
    CrennValue(const char* v) : v_(QString::fromUtf8(v)) {}
    CrennValue(const QByteArray& v) : v_(v) {}
    CrennValue(const CrennIntList& v) : v_(v) {}
    CrennValue(const CrennDoubleList& v) : v_(v) {}
    CrennValue(const CrennBoolList& v) : v_(v) {}
    CrennValue(const QStringList& v) : v_(v) {}
    // The list itself is not const, so a reader that holds the only reference
    // may move its elements out (see listReleased).
    CrennValue(CrennList v) : v_(std::shared_ptr<const CrennList>(std::make_shared<CrennList>(std::move(v)))) {}
    CrennValue(CrennMap v) : v_(std::make_shared<const CrennMap>(std::move(v))) {}
    CrennValue(CrennObjectList v) : v_(std::make_shared<const CrennObjectList>(std::move(v))) {}
    template <typename T> CrennValue(const std::optional<T>& v) {
        if (v) *this = CrennValue::of(*v);
    }
    template <typename T> CrennValue(const InlineOptional<T>& v) {
        if (v) *this = CrennValue::of(*v);
    }

    // Any value: the types above as themselves, everything else as an object
    // for an adapter (a record, QDateTime, DateTimeWithoutTZ, CrennBigInt).
    template <typename T> static CrennValue of(const T& value) {
        if constexpr (std::is_same_v<T, CrennValue>) return value;
        else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long> || std::is_same_v<T, unsigned> ||
                           std::is_same_v<T, short>)
            return CrennValue(qint64(value));
        else if constexpr (std::is_constructible_v<CrennValue, const T&> && !std::is_same_v<T, std::any>)
            return CrennValue(value);
        else if constexpr (std::is_same_v<T, std::any>) return fromAny(value);
        else return fromAny(std::any(value));
    }
    static CrennValue fromAny(std::any object) {
        CrennValue v;
        if (object.has_value()) v.v_ = std::move(object);
        return v;
    }

    bool isNull() const { return v_.index() == 0; }
    bool isObject() const { return std::holds_alternative<std::any>(v_); }
    const Variant& variant() const { return v_; }
    const std::any* object() const { return std::get_if<std::any>(&v_); }
    const CrennList* list() const;
    // The list for moving its elements out when this value is its only holder
    // (a value just read); null otherwise.
    CrennList* listReleased() &&;
    const CrennMap* map() const;
    const CrennObjectList* objectList() const;
    // The class name of the value (for errors).
    QString typeName() const;

    // The value as T: nullopt for null, a CrennTypeError when it holds another class.
    // On a temporary (reader.read().as<QString>()) the value is moved out, not copied.
    template <typename T> std::optional<T> as() && {
        if constexpr (isVariantType<T>()) {
            if (isNull()) return std::nullopt;
            return std::move(*checked(std::get_if<T>(&v_)));
        } else if constexpr (!std::is_same_v<T, CrennValue> && !std::is_same_v<T, int> &&
                             !std::is_same_v<T, qint64> && !std::is_same_v<T, CrennList> &&
                             !std::is_same_v<T, CrennMap> && !std::is_same_v<T, CrennObjectList> &&
                             !std::is_same_v<T, std::any>) {
            if (std::any* a = std::get_if<std::any>(&v_)) {
                if (T* t = std::any_cast<T>(a)) return std::move(*t);
            }
            return std::as_const(*this).template as<T>();
        } else {
            return std::as_const(*this).template as<T>();
        }
    }
    template <typename T> std::optional<T> as() const& {
        if (isNull()) return std::nullopt;
        if constexpr (std::is_same_v<T, CrennValue>) return *this;
        else if constexpr (std::is_same_v<T, int>) return int(asInt());
        else if constexpr (std::is_same_v<T, qint64>) return asInt();
        else if constexpr (std::is_same_v<T, CrennList>) return *checked(list());
        else if constexpr (std::is_same_v<T, CrennMap>) return *checked(map());
        else if constexpr (std::is_same_v<T, CrennObjectList>) return *checked(objectList());
        else if constexpr (std::is_same_v<T, std::any>) return *checked(object());
        else if constexpr (isVariantType<T>()) return *checked(std::get_if<T>(&v_));
        else {
            const std::any* a = object();
            if (a) {
                if (const T* t = std::any_cast<T>(a)) return *t;
            }
            throw CrennTypeError("Stored value of type " + typeName() + " is not of type " + demangle(typeid(T)) +
                                 ".");
        }
    }
    qint64 asInt() const { return *checked(std::get_if<qint64>(&v_)); }

    static QString demangle(const std::type_info& type);

    bool operator==(const CrennValue& o) const;

private:
    template <typename T> static constexpr bool isVariantType() {
        return std::is_same_v<T, double> || std::is_same_v<T, bool> || std::is_same_v<T, QString> ||
               std::is_same_v<T, QByteArray> || std::is_same_v<T, CrennIntList> ||
               std::is_same_v<T, CrennDoubleList> || std::is_same_v<T, CrennBoolList> ||
               std::is_same_v<T, QStringList>;
    }
    template <typename P> P checked(P p) const {
        if (!p) throw CrennTypeError("Stored value of type " + typeName() + " is not of the requested type.");
        return p;
    }
    Variant v_;
};

// The class name that errors show for values of T.
template <typename T> QString crennTypeName() {
    if constexpr (std::is_same_v<T, CrennValue>) return QStringLiteral("dynamic");
    else return CrennValue::demangle(typeid(T));
}
