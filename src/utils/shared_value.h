#pragma once

#include <atomic>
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
    Shared(const T& value) : b_(new Block{1, value}) {}
    Shared(T&& value) : b_(new Block{1, std::move(value)}) {}
    Shared(const std::optional<T>& value) {
        if (value) b_ = new Block{1, *value};
    }
    Shared(std::optional<T>&& value) {
        if (value) b_ = new Block{1, std::move(*value)};
    }
    Shared(const Shared& other) : b_(other.b_) {
        if (b_) b_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Shared(Shared&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    Shared& operator=(const Shared& other) {
        Shared(other).swap(*this);
        return *this;
    }
    Shared& operator=(Shared&& other) noexcept {
        Shared(std::move(other)).swap(*this);
        return *this;
    }
    ~Shared() { release(); }

    Shared& operator=(std::nullopt_t) {
        reset();
        return *this;
    }
    Shared& operator=(const T& value) { return *this = Shared(value); }
    Shared& operator=(T&& value) { return *this = Shared(std::move(value)); }
    Shared& operator=(const std::optional<T>& value) { return *this = Shared(value); }
    Shared& operator=(std::optional<T>&& value) { return *this = Shared(std::move(value)); }

    bool has_value() const { return b_ != nullptr; }
    explicit operator bool() const { return b_ != nullptr; }

    const T& operator*() const { return b_->value; }
    const T* operator->() const { return &b_->value; }
    const T& value() const {
        if (!b_) throw std::bad_optional_access();
        return b_->value;
    }
    // The record, or a copy of fallback when there is none.
    T value_or(T fallback) const { return b_ ? b_->value : std::move(fallback); }
    // A copy as a plain optional, for records that hold the sub-record by value.
    std::optional<T> toOptional() const { return b_ ? std::optional<T>(b_->value) : std::nullopt; }

    void reset() {
        release();
        b_ = nullptr;
    }
    template <typename... Args> T& emplace(Args&&... args) {
        Block* made = new Block{1, T(std::forward<Args>(args)...)};
        release();
        b_ = made;
        return made->value;
    }

    // The record for writing; this holder's own copy when it was shared, a
    // default record when there was none.
    T& edit() {
        if (!b_) return emplace();
        if (b_->refs.load(std::memory_order_acquire) > 1) *this = Shared(b_->value);
        return b_->value;
    }

    // Whether both hold the very same record (not merely equal ones).
    bool sharesWith(const Shared& other) const { return b_ == other.b_; }

    void swap(Shared& other) noexcept { std::swap(b_, other.b_); }

    friend bool operator==(const Shared& a, const Shared& b) {
        if (a.b_ == b.b_) return true;
        if (!a.b_ || !b.b_) return false;
        return a.b_->value == b.b_->value;
    }
    friend bool operator==(const Shared& a, std::nullopt_t) { return !a.b_; }
    friend bool operator==(const Shared& a, const std::optional<T>& b) {
        if (!a.b_ || !b) return !a.b_ && !b;
        return a.b_->value == *b;
    }

private:
    // The count sits beside the record in one allocation: a holder is one
    // pointer (a catalogue item holds several of these).
    struct Block {
        std::atomic<long> refs;
        T value;
    };
    void release() {
        if (b_ && b_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b_;
    }

    Block* b_ = nullptr;
};

template <typename T> struct IsShared : std::false_type {};
template <typename T> struct IsShared<Shared<T>> : std::true_type {};
