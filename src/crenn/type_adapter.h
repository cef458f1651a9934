#pragma once

#include "crenn/crenn_value.h"

#include <QString>
#include <any>
#include <typeindex>
#include <vector>

class BinaryReader;
class BinaryWriter;

// The codec of one stored class. An application adapter has a typeId from 0
// to 223 and is stored under the tag typeId + 32. Write adapters with
// TypeAdapterOf<T> below; a record adapter follows the record layout:
//
//   class ItemAdapter : public TypeAdapterOf<Item> {
//   public:
//       int typeId() const override { return 1; }
//       Item readValue(BinaryReader& r) const override {
//           RecordFields f = RecordFields::read(r);   // number -> value
//           Item item;
//           item.name = f[0].as<QString>();          // std::optional<QString>
//           item.price = f[1].as<double>();
//           return item;
//       }
//       void writeValue(BinaryWriter& w, const Item& item) const override {
//           w.writeByte(2);                           // field count
//           w.writeByte(0); w.write(item.name);       // number, then one tagged value
//           w.writeByte(1); w.write(item.price);
//       }
//   };
//   Crenn().registerAdapter(std::make_shared<ItemAdapter>());
//
// A nested record is written with w.write(CrennValue::of(child)) and read with
// f[n].as<Child>(); a list of records is a CrennList of such values.
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;
    virtual int typeId() const = 0;
    // The exact class the adapter encodes; typeid(void) leaves it open (every class).
    virtual std::type_index valueType() const = 0;
    virtual std::any read(BinaryReader& reader) const = 0;
    virtual void write(BinaryWriter& writer, const std::any& value) const = 0;

    // Two instances of one adapter class are equal; an adapter hashes as its type id.
    bool operator==(const TypeAdapter& other) const { return typeid(*this) == typeid(other); }
    size_t hash() const { return size_t(typeId()); }
};

template <typename T> class TypeAdapterOf : public TypeAdapter {
public:
    std::type_index valueType() const final { return typeid(T); }
    std::any read(BinaryReader& reader) const final { return std::any(readValue(reader)); }
    void write(BinaryWriter& writer, const std::any& value) const final {
        writeValue(writer, std::any_cast<const T&>(value));
    }
    virtual T readValue(BinaryReader& reader) const = 0;
    virtual void writeValue(BinaryWriter& writer, const T& value) const = 0;
};

// The fields of a stored record by number: a number stored twice keeps the
// later value, numbers a class does not use are simply never asked for, and an
// absent number reads as null.
class RecordFields {
public:
    static RecordFields read(BinaryReader& reader);
    const CrennValue& operator[](int number) const {
        static const CrennValue null;
        return number >= 0 && size_t(number) < values_.size() ? values_[size_t(number)] : null;
    }
    // The value of the field moved out (null when absent): a reader that takes
    // each field once saves copying nested records and lists.
    CrennValue take(int number) {
        return number >= 0 && size_t(number) < values_.size() ? std::move(values_[size_t(number)]) : CrennValue();
    }

private:
    std::vector<CrennValue> values_;
};
