#pragma once

#include <memory>
#include <vector>

#include "crenn/type_adapter.h"
#include "modules/terminal/models/terminal_records.h"

// Box adapters of the counter and shift records: a field-count byte, then per
// field its number and one tagged value. Nested records are written in place
// as values of their own type.

class TerminalListModelAdapter : public TypeAdapterOf<TerminalListModel> {
public:
    int typeId() const override { return 11; }
    TerminalListModel readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const TerminalListModel& value) const override;
};

class CurrentShiftAdapter : public TypeAdapterOf<CurrentShift> {
public:
    int typeId() const override { return 12; }
    CurrentShift readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const CurrentShift& value) const override;
};

class CashierDataAdapter : public TypeAdapterOf<CashierData> {
public:
    int typeId() const override { return 13; }
    CashierData readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const CashierData& value) const override;
};

class WarehouseAdapter : public TypeAdapterOf<Warehouse> {
public:
    int typeId() const override { return 14; }
    Warehouse readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const Warehouse& value) const override;
};

class GlobalposTerminalMasterAdapter : public TypeAdapterOf<GlobalposTerminalMaster> {
public:
    int typeId() const override { return 15; }
    GlobalposTerminalMaster readValue(BinaryReader& reader) const override;
    void writeValue(BinaryWriter& writer, const GlobalposTerminalMaster& value) const override;
};

class TypeRegistryImpl;
// Registers the five adapters (ids 11 to 15) that registry does not hold yet.
// The adapters of the terminal, shift, cashier and warehouse records (11 to 15).
std::vector<std::shared_ptr<TypeAdapter>> terminalRecordAdapters();
void registerTerminalAdapters(TypeRegistryImpl& registry);
