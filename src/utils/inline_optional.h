#pragma once

#include <QList>
#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

// How a value type marks "no value" inside its own storage, so that an
// optional of it takes no more room than the value: a catalogue holds tens
// of thousands of records of dozens of optional members each, and the flag
// and padding of std::optional would be a third of their memory.
template <typename T> struct AbsentMark;

// A text: absent is an empty text whose characters are one static mark
// (no allocation, found by address), so a null text and an empty one both
// stay present values, as they are in std::optional<QString>.
template <> struct AbsentMark<QString> {
    static inline const char16_t kMark[1] = {0};
    // What QString::fromRawData(kMark, 0) makes, made inline: a catalogue's
    // records start with millions of absent texts.
    static QString absent() { return QString(QString::DataPointer(nullptr, const_cast<char16_t*>(kMark), 0)); }
    static bool isAbsent(const QString& v) { return v.data_ptr().data() == kMark; }
};

// A real: absent is one NaN bit pattern that no arithmetic produces (a
// computed NaN keeps its own bits and stays a present value). JSON cannot
// carry a NaN, and the box stores a double's bits as they are.
template <> struct AbsentMark<double> {
    static constexpr std::uint64_t kBits = 0x7ff8'0000'a85e'17edULL;
    static double absent() { return std::bit_cast<double>(kBits); }
    static bool isAbsent(double v) { return std::bit_cast<std::uint64_t>(v) == kBits; }
};

// A whole number: absent is the least qint64, -2^63, which no identifier,
// count or code of the backend or of this till takes.
template <> struct AbsentMark<qint64> {
    static constexpr qint64 absent() { return std::numeric_limits<qint64>::min(); }
    static constexpr bool isAbsent(qint64 v) { return v == absent(); }
};

// A list: absent is an empty list whose elements would start at one static
// mark, as for a text; a null list and an empty one both stay present.
struct ListMark {
    alignas(std::max_align_t) static inline const unsigned char kMark[sizeof(std::max_align_t)] = {};
};
template <typename R> struct AbsentMark<QList<R>> {
    static const R* mark() {
        static_assert(alignof(R) <= alignof(std::max_align_t));
        return reinterpret_cast<const R*>(ListMark::kMark);
    }
    static QList<R> absent() { return QList<R>(QArrayDataPointer<R>::fromRawData(mark(), 0)); }
    static bool isAbsent(const QList<R>& v) { return v.constData() == mark(); }
};

// An optional value stored in the value's own bytes (see AbsentMark): the
// members and behaviour of std::optional that records use, with the same
// size as T.
template <typename T> class InlineOptional {
    using Mark = AbsentMark<T>;

    template <typename U>
    static constexpr bool kFromValue = std::is_constructible_v<T, U&&> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, InlineOptional> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>>;

public:
    using value_type = T;

    InlineOptional() : v_(Mark::absent()) {}
    InlineOptional(std::nullopt_t) : v_(Mark::absent()) {}
    template <typename U = T, std::enable_if_t<kFromValue<U>, int> = 0> InlineOptional(U&& value) : v_(std::forward<U>(value)) {}
    InlineOptional(const std::optional<T>& value) : v_(value ? *value : Mark::absent()) {}
    InlineOptional(std::optional<T>&& value) : v_(value ? std::move(*value) : Mark::absent()) {}
    InlineOptional(const InlineOptional&) = default;
    InlineOptional& operator=(const InlineOptional&) = default;
    // As std::optional: a moved-from optional keeps whether it holds a value.
    InlineOptional(InlineOptional&& other) noexcept : v_(std::move(other.v_)) { other.afterMove(has_value()); }
    InlineOptional& operator=(InlineOptional&& other) noexcept {
        if (this != &other) {
            v_ = std::move(other.v_);
            other.afterMove(has_value());
        }
        return *this;
    }

    InlineOptional& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    template <typename U = T, std::enable_if_t<kFromValue<U>, int> = 0> InlineOptional& operator=(U&& value) {
        v_ = std::forward<U>(value);
        return *this;
    }
    InlineOptional& operator=(const std::optional<T>& value) { return *this = InlineOptional(value); }
    InlineOptional& operator=(std::optional<T>&& value) { return *this = InlineOptional(std::move(value)); }

    // For the interfaces that take or give a std::optional.
    operator std::optional<T>() const& { return has_value() ? std::optional<T>(v_) : std::nullopt; }
    operator std::optional<T>() && { return has_value() ? std::optional<T>(std::move(v_)) : std::nullopt; }

    bool has_value() const { return !Mark::isAbsent(v_); }
    explicit operator bool() const { return has_value(); }

    const T& operator*() const& { return v_; }
    T&& operator*() && { return std::move(v_); }
    T& operator*() & { return v_; }
    const T* operator->() const { return &v_; }
    T* operator->() { return &v_; }

    const T& value() const& {
        if (!has_value()) throw std::bad_optional_access();
        return v_;
    }
    T value() && {
        if (!has_value()) throw std::bad_optional_access();
        return std::move(v_);
    }
    template <typename U> T value_or(U&& fallback) const& {
        return has_value() ? v_ : static_cast<T>(std::forward<U>(fallback));
    }
    template <typename U> T value_or(U&& fallback) && {
        return has_value() ? std::move(v_) : static_cast<T>(std::forward<U>(fallback));
    }

    void reset() { v_ = Mark::absent(); }
    template <typename... Args> T& emplace(Args&&... args) {
        v_ = T(std::forward<Args>(args)...);
        return v_;
    }
    void swap(InlineOptional& other) noexcept { std::swap(v_, other.v_); }

    friend bool operator==(const InlineOptional& a, const InlineOptional& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a.has_value() || a.v_ == b.v_;
    }
    friend bool operator==(const InlineOptional& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const InlineOptional& a, const std::optional<T>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a.has_value() || a.v_ == *b;
    }
    template <typename U, std::enable_if_t<kFromValue<const U&>, int> = 0>
    friend bool operator==(const InlineOptional& a, const U& b) {
        return a.has_value() && a.v_ == b;
    }
    // Ordered as std::optional: none before every value.
    friend bool operator<(const InlineOptional& a, const InlineOptional& b) {
        if (!b.has_value()) return false;
        return !a.has_value() || a.v_ < b.v_;
    }

private:
    void afterMove(bool held) { v_ = held ? T() : Mark::absent(); }

    T v_;
};

static_assert(sizeof(InlineOptional<QString>) == sizeof(QString));
static_assert(sizeof(InlineOptional<double>) == sizeof(double));
static_assert(sizeof(InlineOptional<qint64>) == sizeof(qint64));
static_assert(sizeof(InlineOptional<QList<int>>) == sizeof(QList<int>));

using OptText = InlineOptional<QString>;
using OptReal = InlineOptional<double>;
using OptInt = InlineOptional<qint64>;
template <typename R> using OptList = InlineOptional<QList<R>>;
