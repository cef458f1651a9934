#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// An optional record held behind a shared, immutable pointer: a copy costs a
// reference count, and an empty one costs one pointer. It behaves as a value
// to its holder: reading goes through operator-> and operator*, comparison is
// by the record's value, and writing goes through edit(), which first gives
// this holder its own copy when another holder shares the record. Used for
// large sub-records that are mostly absent or repeat verbatim across many
// records (a catalogue's units, tax categories, stock).
template <typename T> class Shared {
public:
    using value_type = T;

    Shared() = default;
    Shared(std::nullopt_t) {}
    Shared(const T& value) : p_(std::make_shared<const T>(value)) {}
    Shared(T&& value) : p_(std::make_shared<const T>(std::move(value))) {}
    Shared(const std::optional<T>& value) {
        if (value) p_ = std::make_shared<const T>(*value);
    }
    Shared(std::optional<T>&& value) {
        if (value) p_ = std::make_shared<const T>(std::move(*value));
    }

    Shared& operator=(std::nullopt_t) {
        p_.reset();
        return *this;
    }
    Shared& operator=(const T& value) { return *this = Shared(value); }
    Shared& operator=(T&& value) { return *this = Shared(std::move(value)); }
    Shared& operator=(const std::optional<T>& value) { return *this = Shared(value); }
    Shared& operator=(std::optional<T>&& value) { return *this = Shared(std::move(value)); }

    bool has_value() const { return bool(p_); }
    explicit operator bool() const { return bool(p_); }

    const T& operator*() const { return *p_; }
    const T* operator->() const { return p_.get(); }
    const T& value() const {
        if (!p_) throw std::bad_optional_access();
        return *p_;
    }
    // The record, or a copy of fallback when there is none.
    T value_or(T fallback) const { return p_ ? *p_ : std::move(fallback); }
    // A copy as a plain optional, for records that hold the sub-record by value.
    std::optional<T> toOptional() const { return p_ ? std::optional<T>(*p_) : std::nullopt; }

    void reset() { p_.reset(); }
    template <typename... Args> T& emplace(Args&&... args) {
        auto made = std::make_shared<T>(std::forward<Args>(args)...);
        T& out = *made;
        p_ = std::move(made);
        return out;
    }

    // The record for writing; this holder's own copy when it was shared, a
    // default record when there was none.
    T& edit() {
        if (!p_) return emplace();
        if (p_.use_count() > 1) p_ = std::make_shared<const T>(*p_);
        // Every record behind p_ was made non-const by this class.
        return const_cast<T&>(*p_);
    }

    // Whether both hold the very same record (not merely equal ones).
    bool sharesWith(const Shared& other) const { return p_ == other.p_; }

    friend bool operator==(const Shared& a, const Shared& b) {
        if (a.p_ == b.p_) return true;
        if (!a.p_ || !b.p_) return false;
        return *a.p_ == *b.p_;
    }
    friend bool operator==(const Shared& a, std::nullopt_t) { return !a.p_; }
    friend bool operator==(const Shared& a, const std::optional<T>& b) {
        if (!a.p_ || !b) return !a.p_ && !b;
        return *a.p_ == *b;
    }

private:
    std::shared_ptr<const T> p_;
};

template <typename T> struct IsShared : std::false_type {};
template <typename T> struct IsShared<Shared<T>> : std::true_type {};
