/*
 * Reads and writes listed tables and their booking entries as box records: a field count, then
 * numbered values. The numbers match those in the fields() rows of the two types and must stay in
 * step with them.
 */
#include "modules/sales/models/table_list_g.h"

using rec::field;

TableListResponseModel TableListResponseModelAdapter::readValue(BinaryReader& reader) const {
    // The whole record is read first, so members can then be picked by number.
    const RecordFields f = RecordFields::read(reader);
    TableListResponseModel t;
    t.tableId = f[0].as<qint64>();
    t.tableName = f[1].as<QString>();
    t.companyCode = f[2].as<QString>();
    t.branchCode = f[3].as<QString>();
    t.acFlag = f[4].as<QString>();
    t.seatingCapacity = f[5].as<qint64>();
    t.maxExpandableTo = f[6].as<qint64>();
    t.occupancyFlag = f[7].as<QString>();
    t.status = f[8].as<QString>();
    t.addUser = f[9].as<QString>();
    t.addDate = f[10].as<QString>();
    t.modDate = f[11].as<QString>();
    t.tableChargeType = f[12].as<QString>();
    t.tableCharge = f[13].as<qint64>();
    t.bid = f[14].as<QString>();
    t.bookedDetails = rec::listOf<BookedDetails>(f[15]);
    // queueCount has no field and stays null.
    return t;
}

void TableListResponseModelAdapter::writeValue(BinaryWriter& w, const TableListResponseModel& t) const {
    // Fields 0 to 15 make 16; the booking list counts as one.
    w.writeByte(16);
    field(w, 0, t.tableId);
    field(w, 1, t.tableName);
    field(w, 2, t.companyCode);
    field(w, 3, t.branchCode);
    field(w, 4, t.acFlag);
    field(w, 5, t.seatingCapacity);
    field(w, 6, t.maxExpandableTo);
    field(w, 7, t.occupancyFlag);
    field(w, 8, t.status);
    field(w, 9, t.addUser);
    field(w, 10, t.addDate);
    field(w, 11, t.modDate);
    field(w, 12, t.tableChargeType);
    field(w, 13, t.tableCharge);
    field(w, 14, t.bid);
    field(w, 15, rec::listValue(t.bookedDetails));
}

BookedDetails BookedDetailsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    // Filled by position, so it relies on the declaration order in BookedDetails. All three are
    // texts, and a reorder there would still compile but swap them.
    return BookedDetails{f[0].as<QString>(), f[1].as<QString>(), f[2].as<QString>()};
}

void BookedDetailsAdapter::writeValue(BinaryWriter& w, const BookedDetails& b) const {
    w.writeByte(3);
    field(w, 0, b.userName);
    field(w, 1, b.bookedText1);
    field(w, 2, b.bookedText2);
}
