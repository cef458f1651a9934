/*
 * Looks up a type adapter in two directions: from a tag through a table of 256 slots, and from a
 * value through findAdapterForValue. The table, the registration order and the class map describe
 * the same set of adapters, so a change to how adapters are registered has to keep the three in
 * step. The built-in adapters below each fix their own tag and turn one C++ type into bytes and
 * back.
 */
#pragma once

#include "crenn/type_adapter.h"

#include <array>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

struct ResolvedAdapter {
    std::shared_ptr<TypeAdapter> adapter;
    int tag = 0;
};

// The adapters by tag. Built-in adapters (dates, big integers) sit under their
// own tags 16 to 18; application adapters under typeId + 32.
class TypeRegistryImpl {
public:
    TypeRegistryImpl();
    virtual ~TypeRegistryImpl() = default;

    void registerAdapter(std::shared_ptr<TypeAdapter> adapter, bool internal = false);
    bool isAdapterRegistered(int typeId) const;
    // The range test comes before the cast, so -1 or 256 gives nullptr instead of an index outside
    // the table; an empty slot gives nullptr too. The pointer leads into byTag_ itself and must
    // not outlive the registry.
    const ResolvedAdapter* findAdapterForTypeId(int tag) const {
        return tag >= 0 && tag < 256 && byTag_[size_t(tag)] ? &*byTag_[size_t(tag)] : nullptr;
    }
    const ResolvedAdapter* findAdapterForValue(const std::any& value) const;

private:
    std::array<std::optional<ResolvedAdapter>, 256> byTag_;
    std::vector<int> order_;                         // tags in registration order
    std::unordered_map<std::type_index, int> exact_; // class -> first tag registered for it
};

// Built-in adapters.
class DateTimeWithTimezoneAdapter : public TypeAdapterOf<QDateTime> {
public:
    int typeId() const override { return 18; }
    QDateTime readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const QDateTime& value) const override;
};

class DateTimeAdapter : public TypeAdapterOf<DateTimeWithoutTZ> {
public:
    int typeId() const override { return 16; }
    DateTimeWithoutTZ readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const DateTimeWithoutTZ& value) const override;
};

class BigIntAdapter : public TypeAdapterOf<CrennBigInt> {
public:
    int typeId() const override { return 17; }
    CrennBigInt readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const CrennBigInt& value) const override;
};
