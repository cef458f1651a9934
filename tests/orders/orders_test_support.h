/*
 * Turns order records into stored bytes and back through one shared adapter registry, and takes
 * those bytes apart so a test can check or alter single fields. Altered bytes come from splitting
 * an encoded record into numbered values and writing them again, ready to be decoded like any
 * other record. Small helpers give JSON keys, number ranges, demo orders and hex text for
 * comparisons.
 */
#pragma once

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/type_registry.h"
#include "modules/sales/models/order_adapters.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/store_items_model_g.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A registry with the order adapters and the catalogue records they nest.
inline const TypeRegistryImpl& orderRegistry() {
    // Built on first use and not deleted here, so the returned reference stays valid until the
    // process ends.
    static TypeRegistryImpl* registry = [] {
        auto* r = new TypeRegistryImpl();
        r->registerAdapter(std::make_shared<GlobalinventoryUnitsAdapter>());
        r->registerAdapter(std::make_shared<TaxCategoriesAdapter>());
        r->registerAdapter(std::make_shared<GlobalInventoryItemMasterAdapter>());
        for (auto& a : orderRecordAdapters()) r->registerAdapter(a);
        return r;
    }();
    return *registry;
}

// One record as the store writes it: its tag, then the adapter's bytes.
template <typename T> QByteArray encode(const T& record) {
    BinaryWriter w(&orderRegistry());
    w.write(CrennValue::of(record));
    return w.toBytes().toByteArray();
}

template <typename T> T decode(const QByteArray& bytes) {
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &orderRegistry());
    std::optional<T> v = r.read().template as<T>();
    // Callers get a T or an exception, never an empty value.
    if (!v) throw std::runtime_error("decoded null");
    return *v;
}

// The vectors run in parallel: numbers[i] is the field number of values[i], in stored order.
struct StoredFields {
    int tag = -1;
    int count = -1;
    std::vector<int> numbers;
    std::vector<CrennValue> values;
};

inline StoredFields storedFields(const QByteArray& bytes) {
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &orderRegistry());
    StoredFields f;
    f.tag = r.readByte();
    f.count = r.readByte();
    for (int i = 0; i < f.count; ++i) {
        // The number byte precedes its value, and both reads advance the same reader.
        f.numbers.push_back(r.readByte());
        f.values.push_back(r.read());
    }
    return f;
}

// The same record with some fields left out and others stored as null.
inline QByteArray rewritten(const QByteArray& bytes, std::set<int> drop, std::set<int> nulls = {}) {
    const StoredFields f = storedFields(bytes);
    BinaryWriter w(&orderRegistry());
    w.writeByte(f.tag);
    int kept = 0;
    // The count is written before the fields, so survivors are counted first: fields 0, 1, 2 with
    // drop {1} give 2.
    for (int n : f.numbers) kept += drop.count(n) ? 0 : 1;
    w.writeByte(kept);
    for (size_t i = 0; i < f.numbers.size(); ++i) {
        if (drop.count(f.numbers[i])) continue;
        w.writeByte(f.numbers[i]);
        // A nulled field keeps its number and its place in the count; a number in both sets is
        // dropped.
        w.write(nulls.count(f.numbers[i]) ? CrennValue() : f.values[i]);
    }
    return w.toBytes().toByteArray();
}

inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

inline std::vector<int> upTo(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
}

// The demo orders the backend double serves.
inline Json demoOrders() {
    TestBackend backend;
    if (!backend.loadDemoData()) return Json();
    // Returned by value, as the backend ends with this call.
    return backend.state()["orders"];
}

inline std::string hexOf(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }
