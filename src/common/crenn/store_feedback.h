#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

struct CrennDamage;

// What the cashier is told about the box store.

// A step refused before it wrote anything, for a reason the cashier is told
// by its translation key (an earlier step of the same sale that is held).
class StoreRefusal : public std::runtime_error {
public:
    StoreRefusal(QString key, const std::string& what) : std::runtime_error(what), key_(std::move(key)) {}
    const QString& key() const { return key_; }

private:
    QString key_;
};

// The translation key of the failed toast for an error from a store write:
// "disk_full_label" when the disk (or the user's quota) is full,
// "file_too_large_label" when a file met its size limit, a refusal's own
// key, "failed_label" for anything else.
QString storeFailureKey(const std::exception& error);

// Tells the cashier that stored data was damaged and that the damaged part
// was kept aside (the store's damage listener; one notice per damage). Met
// before any window can tell it, it waits for tellDamageMetBeforeTheWindow().
void tellStoredDataDamaged(const CrennDamage& damage);
// Tells, once, the damage met before the first window was shown; nothing
// when there was none.
void tellDamageMetBeforeTheWindow();
