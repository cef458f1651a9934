#pragma once

#include <memory>
#include <vector>

#include "common/models/record_table.h"
#include "modules/terminal/models/terminal_records.h"

// Box adapters of the counter and shift records, from their field tables.
class TerminalListModelAdapter : public rt::TableAdapter<TerminalListModel, 11> {};
class CurrentShiftAdapter : public rt::TableAdapter<CurrentShift, 12> {};
class CashierDataAdapter : public rt::TableAdapter<CashierData, 13> {};
class WarehouseAdapter : public rt::TableAdapter<Warehouse, 14> {};
class GlobalposTerminalMasterAdapter : public rt::TableAdapter<GlobalposTerminalMaster, 15> {};

class TypeRegistryImpl;
// The adapters of the terminal, shift, cashier and warehouse records (11 to 15).
std::vector<std::shared_ptr<TypeAdapter>> terminalRecordAdapters();
// Registers those of the five adapters that registry does not hold yet.
void registerTerminalAdapters(TypeRegistryImpl& registry);
