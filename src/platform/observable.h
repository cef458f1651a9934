#pragma once

#include <QObject>

// Non-template base so that an observable value can carry a Qt signal.
class ObservableBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void changed();
};

// A small value whose watchers rebuild when it changes.
template <typename T> class Observable : public ObservableBase {
public:
    explicit Observable(T initial = T{}, QObject* parent = nullptr)
        : ObservableBase(parent), value_(std::move(initial)) {}

    const T& value() const { return value_; }
    const T& operator()() const { return value_; }

    // Emits changed only when the value differs; refresh() forces a rebuild.
    void set(T v) {
        if (v == value_) return;
        value_ = std::move(v);
        emit changed();
    }
    void refresh() { emit changed(); }

private:
    T value_;
};
