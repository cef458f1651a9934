#include "modules/terminal/models/terminal_adapters.h"

#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/type_registry.h"

#include <memory>

namespace {

// Writes one numbered field.
template <typename T> void field(BinaryWriter& w, int number, const T& value) {
    w.writeByte(number);
    w.write(value);
}

// An "any" JSON scalar as a stored value, and back.
CrennValue storedAny(const Json& value) {
    if (value.is_string()) return CrennValue(wire::toQString(value.get<std::string>()));
    if (value.is_number_integer()) return CrennValue(value.get<qint64>());
    if (value.is_number()) return CrennValue(value.get<double>());
    if (value.is_boolean()) return CrennValue(value.get<bool>());
    return CrennValue();
}

Json anyFromStored(const CrennValue& value) {
    const auto& v = value.variant();
    if (const auto* s = std::get_if<QString>(&v)) return Json(wire::toStd(*s));
    if (const auto* i = std::get_if<qint64>(&v)) return Json(*i);
    if (const auto* d = std::get_if<double>(&v)) return Json(*d);
    if (const auto* b = std::get_if<bool>(&v)) return Json(*b);
    return Json(nullptr);
}

} // namespace

TerminalListModel TerminalListModelAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    TerminalListModel t;
    t.terminalName = f[0].as<QString>();
    t.openClose = f[1].as<QString>();
    t.currentShift = f[2].as<CurrentShift>();
    t.globalposTerminalMaster = f[3].as<GlobalposTerminalMaster>();
    t.posTerminalId = f[4].as<qint64>();
    return t;
}

void TerminalListModelAdapter::writeValue(BinaryWriter& w, const TerminalListModel& t) const {
    w.writeByte(5);
    field(w, 0, t.terminalName);
    field(w, 1, t.openClose);
    field(w, 2, t.currentShift);
    field(w, 3, t.globalposTerminalMaster);
    field(w, 4, t.posTerminalId);
}

CurrentShift CurrentShiftAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    CurrentShift s;
    s.posShiftManagementId = f[0].as<QString>();
    s.openingDate = f[1].as<QString>();
    s.closingDate = f[2].as<QString>();
    s.openingbalance = f[3].as<double>();
    s.closingBalance = f[4].as<double>();
    s.currentBalance = f[5].as<double>();
    s.openingStatus = f[6].as<QString>();
    s.openingUser = f[7].as<QString>();
    s.closingUser = f[8].as<QString>();
    s.currencyDenomination = f[9].as<QString>();
    s.cashierDetails = f[10].as<CashierData>();
    s.userType = f[11].as<QString>();
    s.languageId = f[12].as<qint64>();
    s.bid = f[13].as<QString>();
    s.posTerrminalId = f[14].as<qint64>();
    s.terminalName = f[15].as<QString>();
    s.terminalNameAr = f[16].as<QString>();
    return s;
}

void CurrentShiftAdapter::writeValue(BinaryWriter& w, const CurrentShift& s) const {
    w.writeByte(17);
    field(w, 0, s.posShiftManagementId);
    field(w, 1, s.openingDate);
    field(w, 2, s.closingDate);
    field(w, 3, s.openingbalance);
    field(w, 4, s.closingBalance);
    field(w, 5, s.currentBalance);
    field(w, 6, s.openingStatus);
    field(w, 7, s.openingUser);
    field(w, 8, s.closingUser);
    field(w, 9, s.currencyDenomination);
    field(w, 10, s.cashierDetails);
    field(w, 11, s.userType);
    field(w, 12, s.languageId);
    field(w, 13, s.bid);
    field(w, 14, s.posTerrminalId);
    field(w, 15, s.terminalName);
    field(w, 16, s.terminalNameAr);
}

CashierData CashierDataAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    CashierData c;
    c.discountPermission = f[0].as<QString>();
    c.maxDiscountAmount = f[1].as<double>();
    c.cashierId = f[2].as<QString>();
    c.warehouse = f[3].as<Warehouse>();
    c.userId = f[4].as<QString>();
    c.cashierName = f[5].as<QString>();
    return c;
}

void CashierDataAdapter::writeValue(BinaryWriter& w, const CashierData& c) const {
    w.writeByte(6);
    field(w, 0, c.discountPermission);
    field(w, 1, c.maxDiscountAmount);
    field(w, 2, c.cashierId);
    field(w, 3, c.warehouse);
    field(w, 4, c.userId);
    field(w, 5, c.cashierName);
}

Warehouse WarehouseAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    Warehouse h;
    h.warehouseId = f[0].as<qint64>();
    h.addDate = f[1].as<QString>();
    h.modDate = f[2].as<QString>();
    h.companyCode = f[3].as<QString>();
    h.branchCode = f[4].as<QString>();
    h.addUser = f[5].as<QString>();
    h.warehouseName = f[6].as<QString>();
    h.warehouseAddress1 = f[7].as<QString>();
    h.warehouseAddress2 = f[8].as<QString>();
    h.warehouseSelType = f[9].as<QString>();
    h.latitude = anyFromStored(f[10]);
    h.longitude = anyFromStored(f[11]);
    h.contactNumber = f[12].as<QString>();
    h.contactPerson = f[13].as<QString>();
    h.contactEmail = f[14].as<QString>();
    h.status = f[15].as<QString>();
    h.globalwarehouseDetails = f[16].as<QString>();
    h.branchName = f[17].as<QString>();
    h.bid = f[18].as<QString>();
    return h;
}

void WarehouseAdapter::writeValue(BinaryWriter& w, const Warehouse& h) const {
    w.writeByte(19);
    field(w, 0, h.warehouseId);
    field(w, 1, h.addDate);
    field(w, 2, h.modDate);
    field(w, 3, h.companyCode);
    field(w, 4, h.branchCode);
    field(w, 5, h.addUser);
    field(w, 6, h.warehouseName);
    field(w, 7, h.warehouseAddress1);
    field(w, 8, h.warehouseAddress2);
    field(w, 9, h.warehouseSelType);
    field(w, 10, storedAny(h.latitude));
    field(w, 11, storedAny(h.longitude));
    field(w, 12, h.contactNumber);
    field(w, 13, h.contactPerson);
    field(w, 14, h.contactEmail);
    field(w, 15, h.status);
    field(w, 16, h.globalwarehouseDetails);
    field(w, 17, h.branchName);
    field(w, 18, h.bid);
}

GlobalposTerminalMaster GlobalposTerminalMasterAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    return GlobalposTerminalMaster{f[0].as<QString>()};
}

void GlobalposTerminalMasterAdapter::writeValue(BinaryWriter& w, const GlobalposTerminalMaster& g) const {
    w.writeByte(1);
    field(w, 0, g.terminalName);
}

std::vector<std::shared_ptr<TypeAdapter>> terminalRecordAdapters() {
    return {std::make_shared<TerminalListModelAdapter>(), std::make_shared<CurrentShiftAdapter>(),
            std::make_shared<CashierDataAdapter>(), std::make_shared<WarehouseAdapter>(),
            std::make_shared<GlobalposTerminalMasterAdapter>()};
}

void registerTerminalAdapters(TypeRegistryImpl& registry) {
    for (const auto& adapter : terminalRecordAdapters()) {
        if (!registry.isAdapterRegistered(adapter->typeId())) registry.registerAdapter(adapter);
    }
}
