/*
 * Describes each counter, shift and cashier record as a static table of rows, each tying a JSON
 * key to a member, and leaves reading and writing to the shared rt functions that walk that table.
 * Records nest through their own tables: a counter reaches its shift, the shift its cashier and
 * the cashier its warehouse, so a value of the wrong kind deep inside fails the counter around it.
 * The records kept in a box number their rows from 0, while those that only travel as JSON carry
 * -1. The counter list enters as one JSON text and leaves as records in the same order.
 */
#include "modules/terminal/models/terminal_records.h"

#include "common/models/record_table.h"
#include "common/models/reply_envelope_table.h"

namespace {
// The records of this family name no record when they are not an object.
constexpr rt::NotObject kRecordsNotObject = rt::notObject("");
} // namespace

// The second argument of each row is the field's number in the box, here 0 to 18. A number has to
// stay with its member, because warehouses already stored were written under it; a new field takes
// the next free number, 19.
const rt::Table<Warehouse>& Warehouse::fields() {
    using F = rt::Row<Warehouse>;
    // Latitude and longitude are raw rows over Json members, so a number and a text both pass. A
    // real or text row would turn one of the two kinds into a WireError for the whole warehouse.
    static const rt::Field<Warehouse> rows[] = {
        F::integer("warehouseId", 0, &Warehouse::warehouseId),
        F::text("addDate", 1, &Warehouse::addDate),
        F::text("modDate", 2, &Warehouse::modDate),
        F::text("companyCode", 3, &Warehouse::companyCode),
        F::text("branchCode", 4, &Warehouse::branchCode),
        F::text("addUser", 5, &Warehouse::addUser),
        F::text("warehouseName", 6, &Warehouse::warehouseName),
        F::text("warehouseAddress1", 7, &Warehouse::warehouseAddress1),
        F::text("warehouseAddress2", 8, &Warehouse::warehouseAddress2),
        F::text("warehouseSelType", 9, &Warehouse::warehouseSelType),
        F::raw("latitude", 10, &Warehouse::latitude, rt::scalarBox),
        F::raw("longitude", 11, &Warehouse::longitude, rt::scalarBox),
        F::text("contactNumber", 12, &Warehouse::contactNumber),
        F::text("contactPerson", 13, &Warehouse::contactPerson),
        F::text("contactEmail", 14, &Warehouse::contactEmail),
        F::text("status", 15, &Warehouse::status),
        F::text("globalwarehouseDetails", 16, &Warehouse::globalwarehouseDetails),
        F::text("branchName", 17, &Warehouse::branchName),
        F::text("bid", 18, &Warehouse::bid),
    };
    // Rows and table are both static: they are built on the first call, and the returned reference
    // stays valid after it.
    static const rt::Table<Warehouse> table(kRecordsNotObject, rows);
    return table;
}
// Reading and writing share one table, so a key added to the rows is handled in both directions
// without a change here.
Warehouse Warehouse::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json Warehouse::toJson() const { return rt::toJson(fields(), *this); }

// The nested warehouse is read through Warehouse's own table. Its row carries rt::Omit, as do the
// record rows of every type here that has a toJson; CashierDetails, which is only read, goes
// without.
const rt::Table<CashierData>& CashierData::fields() {
    using F = rt::Row<CashierData>;
    static const rt::Field<CashierData> rows[] = {
        F::text("discountPermission", 0, &CashierData::discountPermission),
        F::real("maxDiscountAmount", 1, &CashierData::maxDiscountAmount),
        F::text("cashierId", 2, &CashierData::cashierId),
        F::record<&CashierData::warehouse>("warehouse", 3, rt::Omit),
        F::text("userId", 4, &CashierData::userId),
        F::text("cashierName", 5, &CashierData::cashierName),
    };
    static const rt::Table<CashierData> table(kRecordsNotObject, rows);
    return table;
}
CashierData CashierData::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json CashierData::toJson() const { return rt::toJson(fields(), *this); }

// The keys keep the wire's own spelling: "openingbalance" with a small b beside "closingBalance",
// and "posTerrminalId" here against "posTerminalId" in TerminalListModel. Tidying one up would
// raise no error, since an absent key is allowed; the member would just stay unset.
const rt::Table<CurrentShift>& CurrentShift::fields() {
    using F = rt::Row<CurrentShift>;
    // The three ReadOnly rows make the JSON round trip lossy. A shift read with posTerrminalId 7
    // is written without that key, so reading the result back gives an unset id and a shift that
    // no longer compares equal to the first.
    static const rt::Field<CurrentShift> rows[] = {
        F::text("posShiftManagementId", 0, &CurrentShift::posShiftManagementId),
        F::text("openingDate", 1, &CurrentShift::openingDate),
        F::text("closingDate", 2, &CurrentShift::closingDate),
        F::real("openingbalance", 3, &CurrentShift::openingbalance),
        F::real("closingBalance", 4, &CurrentShift::closingBalance),
        F::real("currentBalance", 5, &CurrentShift::currentBalance),
        F::text("openingStatus", 6, &CurrentShift::openingStatus),
        F::text("openingUser", 7, &CurrentShift::openingUser),
        F::text("closingUser", 8, &CurrentShift::closingUser),
        F::text("currencyDenomination", 9, &CurrentShift::currencyDenomination),
        F::record<&CurrentShift::cashierDetails>("cashierDetails", 10, rt::Omit),
        F::text("userType", 11, &CurrentShift::userType),
        F::integer("languageId", 12, &CurrentShift::languageId),
        F::text("bid", 13, &CurrentShift::bid),
        // The counter's id and names are read and stored, not sent back.
        F::integer("posTerrminalId", 14, &CurrentShift::posTerrminalId, rt::ReadOnly),
        F::text("terminalName", 15, &CurrentShift::terminalName, rt::ReadOnly),
        F::text("terminalNameAr", 16, &CurrentShift::terminalNameAr, rt::ReadOnly),
    };
    static const rt::Table<CurrentShift> table(kRecordsNotObject, rows);
    return table;
}
CurrentShift CurrentShift::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json CurrentShift::toJson() const { return rt::toJson(fields(), *this); }

// The key "terminalName" is the same one the counter uses for its own name; only the nesting under
// "globalposTerminalMaster" tells the two names apart.
const rt::Table<GlobalposTerminalMaster>& GlobalposTerminalMaster::fields() {
    using F = rt::Row<GlobalposTerminalMaster>;
    static const rt::Field<GlobalposTerminalMaster> rows[] = {
        F::text("terminalName", 0, &GlobalposTerminalMaster::terminalName),
    };
    static const rt::Table<GlobalposTerminalMaster> table(kRecordsNotObject, rows);
    return table;
}
GlobalposTerminalMaster GlobalposTerminalMaster::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}
Json GlobalposTerminalMaster::toJson() const { return rt::toJson(fields(), *this); }

// Through its two nested records a counter brings in the shift, cashier, warehouse and name
// holder, which together with itself are the five types terminalRecordAdapters covers.
const rt::Table<TerminalListModel>& TerminalListModel::fields() {
    using F = rt::Row<TerminalListModel>;
    static const rt::Field<TerminalListModel> rows[] = {
        F::text("terminalName", 0, &TerminalListModel::terminalName),
        F::text("openClose", 1, &TerminalListModel::openClose),
        F::record<&TerminalListModel::currentShift>("currentShift", 2, rt::Omit),
        F::record<&TerminalListModel::globalposTerminalMaster>("globalposTerminalMaster", 3, rt::Omit),
        F::integer("posTerminalId", 4, &TerminalListModel::posTerminalId),
    };
    static const rt::Table<TerminalListModel> table(kRecordsNotObject, rows);
    return table;
}
TerminalListModel TerminalListModel::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json TerminalListModel::toJson() const { return rt::toJson(fields(), *this); }

QList<TerminalListModel> terminalListFromJson(const QString& text) {
    const Json array = wire::parse(text);
    // A text such as "{}" is refused here, while "[]" passes and gives an empty list, so a caller
    // can tell a branch without counters from a reply of the wrong shape.
    if (!array.is_array()) throw WireError("the counter list is not a JSON array");
    QList<TerminalListModel> list;
    // There is no partial result: if the second of three elements has a number as its
    // terminalName, the WireError leaves the function and the first counter is lost with the list.
    for (const Json& element : array)
        list.append(TerminalListModel::fromJson(element));
    return list;
}

// This record has no box adapter, hence the -1 in each row. Its id key has the double r of
// CurrentShift, not the spelling of TerminalListModel.
const rt::Table<DefaultTerminalDetails>& DefaultTerminalDetails::fields() {
    using F = rt::Row<DefaultTerminalDetails>;
    static const rt::Field<DefaultTerminalDetails> rows[] = {
        F::text("terminalName", -1, &DefaultTerminalDetails::terminalName),
        F::text("openClose", -1, &DefaultTerminalDetails::openClose),
        F::record<&DefaultTerminalDetails::currentShift>("currentShift", -1, rt::Omit),
        F::integer("posTerrminalId", -1, &DefaultTerminalDetails::posTerrminalId),
    };
    static const rt::Table<DefaultTerminalDetails> table(kRecordsNotObject, rows);
    return table;
}
DefaultTerminalDetails DefaultTerminalDetails::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}
Json DefaultTerminalDetails::toJson() const { return rt::toJson(fields(), *this); }

// Inside the body plain Warehouse means open_terminal::Warehouse, because the class scope is
// searched first. The return type stands before that scope begins and has to be written in full,
// or it would name the global Warehouse.
const rt::Table<open_terminal::Warehouse>& open_terminal::Warehouse::fields() {
    using F = rt::Row<Warehouse>;
    // The check rows have no member: the value's kind is tested and the value dropped. A latitude
    // sent as a text therefore fails this record, though the global Warehouse would keep it.
    // Deleting a check row loses no data but lets in replies that are refused today.
    static const rt::Field<Warehouse> rows[] = {
        F::integer("warehouseId", -1, &Warehouse::warehouseId),
        F::text("addDate", -1, &Warehouse::addDate),
        F::text("modDate", -1, &Warehouse::modDate),
        F::text("status", -1, &Warehouse::status),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("addUser"),
        F::checkText("warehouseName"),
        F::checkText("warehouseAddress1"),
        F::checkText("warehouseAddress2"),
        F::checkText("warehouseSelType"),
        F::checkText("contactNumber"),
        F::checkText("contactPerson"),
        F::checkText("contactEmail"),
        F::checkText("bid"),
        F::checkReal("latitude"),
        F::checkReal("longitude"),
    };
    static const rt::Table<Warehouse> table(kRecordsNotObject, rows);
    return table;
}
open_terminal::Warehouse open_terminal::Warehouse::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

const rt::Table<CashierDetails>& CashierDetails::fields() {
    using F = rt::Row<CashierDetails>;
    // The last rows test keys without keeping them. "defaultTerminalDetails" is tested as a full
    // record, shift included, so a wrong kind inside it rejects the cashier even though nothing of
    // it is stored. The warehouse kept here is the short one of open_terminal, with its stricter
    // latitude and longitude.
    static const rt::Field<CashierDetails> rows[] = {
        F::text("cashierId", -1, &CashierDetails::cashierId),
        F::text("cashierName", -1, &CashierDetails::cashierName),
        F::text("userId", -1, &CashierDetails::userId),
        F::text("discountPermission", -1, &CashierDetails::discountPermission),
        F::record<&CashierDetails::currentShift>("currentShift", -1),
        F::real("maxDiscountAmount", -1, &CashierDetails::maxDiscountAmount),
        F::text("status", -1, &CashierDetails::status),
        F::text("addDate", -1, &CashierDetails::addDate),
        F::text("modDate", -1, &CashierDetails::modDate),
        F::text("cashierType", -1, &CashierDetails::cashierType),
        F::record<&CashierDetails::warehouse>("warehouse", -1),
        F::checkInt("version"),
        F::checkInt("voucherSeriesCode"),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::checkText("cashierArabic"),
        F::checkText("saleAccount"),
        F::checkText("cashAccount"),
        F::checkText("bankAccount"),
        F::checkText("creditAccount"),
        F::checkText("addUser"),
        F::checkText("itemListMode"),
        F::checkText("bid"),
        F::checkRecord<DefaultTerminalDetails>("defaultTerminalDetails"),
    };
    static const rt::Table<CashierDetails> table(kRecordsNotObject, rows);
    return table;
}
CashierDetails CashierDetails::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

namespace terminal_list_model {

// Within this namespace the plain name means this struct and not the global one of the same name,
// which has a box number for its row.
const rt::Table<GlobalposTerminalMaster>& GlobalposTerminalMaster::fields() {
    using F = rt::Row<GlobalposTerminalMaster>;
    static const rt::Field<GlobalposTerminalMaster> rows[] = {
        F::text("terminalName", -1, &GlobalposTerminalMaster::terminalName),
    };
    static const rt::Table<GlobalposTerminalMaster> table(kRecordsNotObject, rows);
    return table;
}
GlobalposTerminalMaster GlobalposTerminalMaster::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}
Json GlobalposTerminalMaster::toJson() const { return rt::toJson(fields(), *this); }

// The keys match those of the global TerminalListModel, so a key renamed on the wire has to change
// in both tables. The nested shift is the global CurrentShift, while the name holder is this
// namespace's own.
const rt::Table<Data>& Data::fields() {
    using F = rt::Row<Data>;
    static const rt::Field<Data> rows[] = {
        F::text("terminalName", -1, &Data::terminalName),
        F::text("openClose", -1, &Data::openClose),
        F::record<&Data::currentShift>("currentShift", -1, rt::Omit),
        F::record<&Data::globalposTerminalMaster>("globalposTerminalMaster", -1, rt::Omit),
        F::integer("posTerminalId", -1, &Data::posTerminalId),
    };
    static const rt::Table<Data> table(kRecordsNotObject, rows);
    return table;
}
Data Data::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json Data::toJson() const { return rt::toJson(fields(), *this); }

} // namespace terminal_list_model

// Generates the envelope's member functions for this list type in this one place, where
// reply_envelope_table.h is included and Data is complete.
template struct ReplyEnvelope<QList<terminal_list_model::Data>>;
