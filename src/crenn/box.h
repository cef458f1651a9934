#pragma once

#include "crenn/keystore.h"
#include "crenn/storage_backend.h"

#include <QString>
#include <memory>
#include <qcorotask.h>
#include <typeindex>
#include <utility>
#include <vector>

class CrennImpl;

// True when the file holds too much dead weight: more than 60 dead entries
// and more than 15 % of the live ones.
bool defaultCompactionStrategy(qint64 entries, qint64 deletedEntries);

// An open box. Reads are answered from memory; every change is appended to
// the box file as one batch before its task completes (for a durable box: and
// flushed to the device). File operations of a
// box run one after another in the order requested.
class BoxBaseImpl : public std::enable_shared_from_this<BoxBaseImpl> {
public:
    BoxBaseImpl(CrennImpl* store, QString name, std::unique_ptr<StorageBackendVm> backend,
                std::type_index valueType, QString valueTypeName);
    virtual ~BoxBaseImpl() = default;

    const QString& name() const { return name_; }
    bool isOpen() const { return open_; }
    QString path() const { return backend_->path(); }
    std::type_index valueType() const { return valueType_; }
    const QString& valueTypeName() const { return valueTypeName_; }

    // A snapshot of the keys in key order.
    std::vector<CrennKey> keys() const;
    qint64 length() const;
    bool isEmpty() const { return length() == 0; }
    bool isNotEmpty() const { return length() > 0; }
    bool containsKey(const CrennKey& key) const;
    // The stored value, or nullopt when the key is absent.
    std::optional<CrennValue> getValue(const CrennKey& key) const;

    // where: see EncodeOn; a whole catalogue is encoded on a worker.
    QCoro::Task<> putAllValues(std::vector<std::pair<CrennKey, CrennValue>> entries,
                               EncodeOn where = EncodeOn::EventLoop);
    QCoro::Task<> deleteKey(CrennKey key);
    QCoro::Task<> deleteAll(std::vector<CrennKey> keys);
    // Drops every entry; the count dropped. where: see EncodeOn; the file of
    // a whole catalogue is emptied on a worker.
    QCoro::Task<qint64> clear(EncodeOn where = EncodeOn::EventLoop);
    QCoro::Task<> compact();
    QCoro::Task<> close();

    Keystore& keystore() { return keystore_; }
    const Keystore& keystore() const { return keystore_; }
    StorageBackendVm& backend() { return *backend_; }
    ChangeNotifier& notifier() { return notifier_; }

    // Reads the box file (used by the store's opening); tells what it did
    // with damage that intact records follow.
    std::optional<CrennDamage> initialize();
    // Closes at once without waiting for queued work (a failed opening).
    void closeNow();

protected:
    void checkOpen() const;
    QCoro::Task<> writeFrames(std::vector<FramePtr> frames, EncodeOn where = EncodeOn::EventLoop);
    // A compaction nobody waits for; its failure is a console line.
    QCoro::Task<> compactOrWarn();
    qint64 nextKey() { return keystore_.autoIncrement(); }

private:
    CrennImpl* store_;
    QString name_;
    std::unique_ptr<StorageBackendVm> backend_;
    std::type_index valueType_;
    QString valueTypeName_;
    ChangeNotifier notifier_;
    Keystore keystore_;
    bool open_ = true;
};

// A box of values of class T (CrennValue: values of any class).
template <typename T> class BoxImpl : public BoxBaseImpl {
public:
    BoxImpl(CrennImpl* store, QString name, std::unique_ptr<StorageBackendVm> backend)
        : BoxBaseImpl(store, std::move(name), std::move(backend), typeid(T), crennTypeName<T>()) {}

    // nullopt when the key is absent or (but for CrennValue) its value is null; a CrennTypeError
    // when the stored value is of another class.
    std::optional<T> get(const CrennKey& key) const {
        auto value = getValue(key);
        if constexpr (std::is_same_v<T, CrennValue>) return value;
        else return value ? value->template as<T>() : std::nullopt;
    }
    // The values in key order; a null value (but for CrennValue) or one of
    // another class raises CrennTypeError.
    std::vector<T> values() const {
        checkOpen();
        std::vector<T> all;
        all.reserve(size_t(keystore().length()));
        keystore().forEach([&](const FramePtr& f) {
            if constexpr (std::is_same_v<T, CrennValue>) {
                all.push_back(f->value);
                return;
            }
            auto v = f->value.template as<T>();
            if (!v) throw CrennTypeError("Null is not a value of type " + crennTypeName<T>() + ".");
            all.push_back(std::move(*v));
        });
        return all;
    }

    QCoro::Task<> put(CrennKey key, T value) {
        std::vector<std::pair<CrennKey, CrennValue>> one;
        one.emplace_back(std::move(key), CrennValue::of(value));
        co_await putAllValues(std::move(one));
    }
    QCoro::Task<> putAll(std::vector<std::pair<CrennKey, T>> entries) {
        std::vector<std::pair<CrennKey, CrennValue>> all;
        all.reserve(entries.size());
        for (auto& [k, v] : entries) all.emplace_back(k, CrennValue::of(v));
        co_await putAllValues(std::move(all));
    }
    // Stores the value under the next free integer key and returns the key.
    QCoro::Task<qint64> add(T value) {
        checkOpen();
        const qint64 key = nextKey();
        co_await put(CrennKey(key), std::move(value));
        co_return key;
    }
    QCoro::Task<std::vector<qint64>> addAll(std::vector<T> values, EncodeOn where = EncodeOn::EventLoop) {
        checkOpen();
        std::vector<std::pair<CrennKey, CrennValue>> entries;
        std::vector<qint64> keys;
        for (const T& v : values) {
            keys.push_back(nextKey());
            entries.emplace_back(CrennKey(keys.back()), CrennValue::of(v));
        }
        co_await putAllValues(std::move(entries), where);
        co_return keys;
    }
};
