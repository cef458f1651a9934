// The reservation list reply as the planner and the board read it, and the
// box records in which a day's reservations are kept.
#include "crenn/binary_reader.h"
#include "crenn/binary_writer.h"
#include "crenn/type_registry.h"
#include "modules/reservation/models/reservation_adapters.h"
#include "modules/reservation/models/reservation_list_model.h"
#include "modules/reservation/models/reservation_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace rlm = reservation_list_model;

// A day of the backend's list: an eat-in reservation on a table with an item
// carrying a note, a take-out one whose mobile was kept as typed, one without
// items and one with an empty item list and no order number.
const char* const kReservationReply = R"json([
  {"reservationId": "RES-3001", "companyCode": "C101", "branchCode": "B01", "addUser": "cashier1",
   "addDate": "2026-03-04 08:30:00", "orderId": "ORD-7106", "displayOrderId": "2006", "modDate": null,
   "reservationFromDateTime": "2026-03-04 11:00:00", "reservationToDateTime": "2026-03-04 12:00:00",
   "txnChannel": "WIN", "deliveryType": "EFR", "customerName": "Khalid Al-Harbi", "tableName": "Terrace 1",
   "status": "A", "mobile": 501234567,
   "reservationItems": [
     {"reservationItemId": "RES-3001-1", "itemId": "1001", "itemName": "Chicken Kebab", "itemNameAr": "كباب دجاج",
      "unitId": "U1", "unitName": "Plate", "unitNameAr": "طبق", "itemUnitPrice": 28, "purchaseCount": 1.0,
      "totalTax": 3.65, "itemTotal": 24.35, "status": "A",
      "itemNotes": [{"noteId": 5, "noteEn": null, "noteAr": null, "noteType": "A", "addOnitemId": "3001",
                     "addOnItemName": "Extra Cheese", "addOnItemNameAr": "جبنة إضافية", "addOnUnitId": "U9",
                     "addOnUnitName": "Portion", "addOnUnitNameAr": "حصة", "price": 3.5, "quantity": 1,
                     "totalTax": 0.53, "itemTotal": 4.03, "taxId": 1, "status": "A"}],
      "taxDetails": [{"reservationItemTaxId": "RES-3001-1-T", "taxId": 1, "taxableAmt": 24.35, "taxAmt": 3.65,
                      "addDate": "2026-03-04 08:30:00", "modDate": null}]}],
   "bid": "b-RES-3001", "totalAmount": 63.5,
   "reservationTables": [{"id": "RT-1", "table": {"tableId": 3, "tableName": "Terrace 1", "occupancyFlag": "Y",
                                                  "tableCharge": 0}}]},
  {"reservationId": "RES-3002", "displayOrderId": "#", "deliveryType": "PFS", "customerName": "Noura",
   "reservationFromDateTime": "2026-03-04 13:30:00", "mobile": "0551234567",
   "reservationItems": [{"reservationItemId": "RES-3002-1", "itemUnitPrice": 12.0, "purchaseCount": 2.0}],
   "totalAmount": "24.00", "reservationTables": []},
  {"reservationId": "RES-3003", "displayOrderId": "#", "deliveryType": "EFR", "mobile": null,
   "totalAmount": null, "reservationTables": [{"id": "RT-3", "table": null}]},
  {"reservationId": "RES-3004", "deliveryType": "EFR", "reservationItems": [], "totalAmount": 12}
])json";

// Built on the first call and kept until the process ends, so the reference stays good for each
// reader and writer here. Both sides share it, which makes the type id written for a record the
// one looked up when it is read back.
const TypeRegistryImpl& reservationRegistry() {
    static TypeRegistryImpl* r = [] {
        auto* registry = new TypeRegistryImpl();
        // The adapters for the nested records go in beside the reservation's own: storing a
        // reservation also stores its items and their notes as records.
        for (auto& adapter : reservationRecordAdapters()) registry->registerAdapter(adapter);
        return registry;
    }();
    return *r;
}

// The record goes through the registry's adapter for its type, so the bytes begin with a type byte
// and a field count, then number and value pairs. The tests below edit those positions directly.
template <typename R> QByteArray storedBytes(const R& record) {
    BinaryWriter writer(&reservationRegistry());
    writer.write(CrennValue::of(record));
    return writer.toBytes().toByteArray();
}

// Reads one value and insists that it is an R. A null in its place becomes an exception, so a test
// fails with a message instead of reading an empty optional. Bytes left over after that value are
// not checked.
template <typename R> R readStored(const QByteArray& bytes) {
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &reservationRegistry());
    std::optional<R> back = reader.read().template as<R>();
    if (!back) throw std::runtime_error("null record");
    return *back;
}

// What fails, as the caller sees it.
template <typename F> std::string failureOf(F&& f) {
    // An f that returns normally gives "no failure", so callers can compare strings in both cases.
    // What is thrown must derive from std::exception to be turned into text here.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace

// Four reservations go through one call, and the assertions follow them by index: full, mobile as
// text, no items, empty items. The ASSERT lines guard the indexing and dereferencing after them,
// since a failed EXPECT would let the test run on.
TEST(ReservationRecords, TheListReplyReadsEveryMemberWithItsKind) {
    const QList<ReservationListModel> list = reservationListFromjson(QString::fromUtf8(kReservationReply));
    ASSERT_EQ(list.size(), 4);

    const ReservationListModel& eatIn = list[0];
    EXPECT_EQ(eatIn.reservationId, "RES-3001");
    EXPECT_EQ(eatIn.addUser, "cashier1");
    EXPECT_EQ(eatIn.addDate, "2026-03-04 08:30:00");
    EXPECT_EQ(eatIn.orderId, "ORD-7106");
    EXPECT_EQ(eatIn.displayOrderId, "2006");
    // The key is present with a null value, which reads the same as a key left out.
    EXPECT_FALSE(eatIn.modDate);
    EXPECT_EQ(eatIn.txnChannel, "WIN");
    EXPECT_EQ(eatIn.status, "A");
    EXPECT_EQ(eatIn.bid, "b-RES-3001");
    EXPECT_EQ(eatIn.mobile, 501234567);
    // The reply gave this mobile as a JSON number, so there is no typed form to keep;
    // mobileShown() then falls back on the number's digits.
    EXPECT_FALSE(eatIn.mobileText);
    // The reply has no slot; this stays unset until something sets it after reading.
    EXPECT_FALSE(eatIn.startSlot);
    ASSERT_TRUE(eatIn.reservationTables);
    ASSERT_EQ(eatIn.reservationTables->size(), 1);
    EXPECT_EQ(eatIn.reservationTables->first().id, "RT-1");
    ASSERT_TRUE(eatIn.reservationTables->first().table);
    EXPECT_EQ(eatIn.reservationTables->first().table->tableId, 3);
    EXPECT_EQ(eatIn.reservationTables->first().table->occupancyFlag, "Y");

    ASSERT_TRUE(eatIn.reservationItems);
    const ReservationItems& line = eatIn.reservationItems->first();
    EXPECT_EQ(line.itemNameAr, QStringLiteral(u"كباب دجاج"));
    EXPECT_EQ(line.unitNameAr, QStringLiteral(u"طبق"));
    EXPECT_EQ(line.itemUnitPrice, 28.0) << "a whole number in a real key reads as a real";
    EXPECT_EQ(line.itemTotal, 24.35);
    ASSERT_TRUE(line.itemNotes);
    const rlm::ItemNotes& addOn = line.itemNotes->first();
    EXPECT_EQ(addOn.noteId, 5);
    EXPECT_FALSE(addOn.noteEn);
    EXPECT_EQ(addOn.addOnItemNameAr, QStringLiteral(u"جبنة إضافية"));
    // The reply has 1 here, without a decimal point, and a real key takes it. The reverse does not
    // hold: an integer key such as taxId refuses 1.5, as the next test shows.
    EXPECT_EQ(addOn.quantity, 1.0);
    EXPECT_EQ(addOn.taxId, 1);
    ASSERT_TRUE(line.taxDetails);
    EXPECT_EQ(line.taxDetails->first().reservationItemTaxId, "RES-3001-1-T");
    EXPECT_EQ(line.taxDetails->first().taxId, 1);
    EXPECT_EQ(line.taxDetails->first().taxAmt, 3.65);

    // The mobile kept as typed, leading zero and all, beside its number.
    EXPECT_EQ(list[1].mobile, 551234567);
    EXPECT_EQ(list[1].mobileText, "0551234567");
    // The typed text wins over the number when both are there. With neither, as in the third
    // reservation, the result is an empty string.
    EXPECT_EQ(list[1].mobileShown(), "0551234567");
    EXPECT_EQ(eatIn.mobileShown(), "501234567");
    EXPECT_EQ(list[1].displayOrderId, "#");
    EXPECT_EQ(list[1].reservationItems->first().purchaseCount, 2.0);
    EXPECT_FALSE(list[1].reservationItems->first().itemNotes);
    EXPECT_FALSE(list[1].reservationItems->first().taxDetails);

    // Absent and null lists stay absent; an empty one stays empty.
    EXPECT_TRUE(list[1].reservationTables && list[1].reservationTables->isEmpty());
    EXPECT_FALSE(list[2].reservationItems);
    EXPECT_FALSE(list[2].mobile);
    EXPECT_EQ(list[2].mobileShown(), "");
    ASSERT_TRUE(list[2].reservationTables);
    // A null table does not drop the link around it: the list still has its one entry, with the
    // table unset.
    EXPECT_FALSE(list[2].reservationTables->first().table);
    EXPECT_TRUE(list[3].reservationItems && list[3].reservationItems->isEmpty());
    EXPECT_FALSE(list[3].reservationTables);
    EXPECT_FALSE(list[3].displayOrderId);

    // The total as text in the form it came; none is no total, not "null".
    EXPECT_EQ(eatIn.totalAmount, "63.5");
    EXPECT_EQ(list[1].totalAmount, "24.00");
    EXPECT_FALSE(list[2].totalAmount);
    EXPECT_EQ(list[3].totalAmount, "12");
    // 12.0 keeps its decimal and 12 above stays without one, so the text follows how the number
    // was written and not just its value.
    EXPECT_EQ(reservationListFromjson(R"([{"totalAmount": 12.0}])").first().totalAmount, "12.0");
}

// One bad value anywhere makes the whole call throw, even after a good entry, as in the second
// case. For nested values the message names the innermost key, so a wrong taxAmt is reported as
// taxAmt and not as reservationItems.
TEST(ReservationRecords, AReplyOfTheWrongShapeFailsWholeNamingTheKey) {
    const struct {
        const char* reply;
        // A fragment, looked up inside the message, so wording around it may change without
        // breaking the case.
        const char* error;
    } cases[] = {
        {R"({"reservationId": "R"})", "reservations: expected a list, got object"},
        {R"([{"reservationId": "R"}, 5])", "reservations: expected an object, got number"},
        {R"([{"status": 5}])", R"("status": expected a text, got number)"},
        {R"([{"mobile": 5.5}])", R"("mobile": expected an integer or a text of digits, got number)"},
        {R"([{"mobile": "05-123"}])", R"("mobile": expected an integer or a text of digits, got "05-123")"},
        {R"([{"reservationItems": {}}])", R"("reservationItems": expected a list, got object)"},
        {R"([{"reservationItems": [7]}])", "reservationItems: expected an object, got number"},
        {R"([{"reservationItems": [{"itemTotal": "9"}]}])", R"("itemTotal": expected a number, got string)"},
        {R"([{"reservationItems": [{"itemNotes": [{"taxId": 1.5}]}]}])", R"("taxId": expected an integer, got number)"},
        {R"([{"reservationItems": [{"taxDetails": [{"taxAmt": true}]}]}])", R"("taxAmt": expected a number, got boolean)"},
        {R"([{"reservationTables": [{"table": []}]}])", R"("table": expected an object, got array)"},
        {R"([{"reservationTables": [{"table": {"tableId": "3"}}]}])", R"("tableId": expected an integer, got string)"},
        {R"([{"reservationId": )", "malformed JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Should the reply be accepted after all, the text is "no failure", which contains none of
        // the fragments, so the case still fails.
        const std::string error = failureOf([&] { (void)reservationListFromjson(QString::fromUtf8(c.reply)); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A mobile typed with the country code reads too.
    const ReservationListModel plus = reservationListFromjson(R"([{"mobile": "+966501234567"}])").first();
    // Without the plus sign this is 966501234567, far above the 2147483647 a signed 32-bit integer
    // can hold, so the mobile needs a 64-bit type. The sign survives in the text alone.
    EXPECT_EQ(plus.mobile, 966501234567LL);
    EXPECT_EQ(plus.mobileText, "+966501234567");
}

// Every record of an empty reservation carries every field number of its
// type, absent ones as null: the count byte, then number and null tag.
TEST(ReservationRecords, EachBoxRecordCarriesItsCountAndFieldNumbers) {
    // Builds the expected bytes by hand, apart from the writer. For type 50 with fields 0 to 5
    // that is 50 + 32 = 82, hex 52, then the count 06, then 0000 0100 0200 0300 0400 0500.
    const auto unset = [](int typeId, std::initializer_list<int> numbers) {
        QByteArray bytes;
        bytes.append(char(typeId + 32)).append(char(numbers.size()));
        for (int n : numbers) bytes.append(char(n)).append('\0');
        return bytes.toHex().toStdString();
    };
    // Number 1 is skipped, so 0 and 2 to 21 make 21 fields, count byte hex 15. These numbers are
    // the stored format: giving a field another number would make records already in a box read
    // into the wrong member.
    EXPECT_EQ(storedBytes(ReservationListModel()).toHex().toStdString(),
              unset(47, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(storedBytes(ReservationItems()).toHex().toStdString(),
              unset(48, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // This type skips number 1 as well, leaving 16 fields, while the item and tax records number
    // theirs without a gap.
    EXPECT_EQ(storedBytes(rlm::ItemNotes()).toHex().toStdString(),
              unset(49, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(storedBytes(rlm::TaxDetails()).toHex().toStdString(), unset(50, {0, 1, 2, 3, 4, 5}));

    std::vector<int> ids;
    // The ids go into the first byte of each stored record, so changing one cuts off the records
    // written under it. The comparison also fixes the order of the adapters.
    for (const auto& adapter : reservationRecordAdapters()) ids.push_back(adapter->typeId());
    EXPECT_EQ(ids, (std::vector<int>{47, 48, 49, 50}));
}

// The reply used here has both a table and an item tax, so their absence after reading comes from
// the storing and not from the input.
TEST(ReservationRecords, AStoredReservationReadsBackWithoutItsTablesAndItemTaxes) {
    ReservationListModel stored = reservationListFromjson(QString::fromUtf8(kReservationReply)).first();
    // Set by hand because the reply never fills it; otherwise the round trip would cover this
    // field as null only.
    stored.startSlot = 44; // 11:00, once the planner has placed it
    const QByteArray bytes = storedBytes(stored);
    const ReservationListModel back = readStored<ReservationListModel>(bytes);
    // Encoding the result again compares all stored fields at once. It cannot show a member that
    // is left out of the bytes, since both sides would lack it, hence the separate checks for
    // tables and tax details.
    EXPECT_EQ(storedBytes(back), bytes) << "every stored member comes back";
    EXPECT_EQ(back.reservationId, "RES-3001");
    EXPECT_EQ(back.mobile, 501234567);
    EXPECT_EQ(back.startSlot, 44);
    EXPECT_EQ(back.totalAmount, "63.5");
    EXPECT_FALSE(back.reservationTables);
    ASSERT_TRUE(back.reservationItems);
    EXPECT_EQ(back.reservationItems->first().itemName, "Chicken Kebab");
    EXPECT_FALSE(back.reservationItems->first().taxDetails);
    ASSERT_TRUE(back.reservationItems->first().itemNotes);
    EXPECT_EQ(back.reservationItems->first().itemNotes->first().addOnUnitNameAr, QStringLiteral(u"حصة"));

    // The mobile typed with a leading zero survives the box too.
    const ReservationListModel typed = reservationListFromjson(QString::fromUtf8(kReservationReply))[1];
    EXPECT_EQ(readStored<ReservationListModel>(storedBytes(typed)).mobileText, "0551234567");
    // Absent lists come back absent, empty ones empty.
    const QList<ReservationListModel> list = reservationListFromjson(QString::fromUtf8(kReservationReply));
    // The third reservation has no item list and the fourth has an empty one. The two must stay
    // distinct in the bytes, or one would come back as the other.
    EXPECT_FALSE(readStored<ReservationListModel>(storedBytes(list[2])).reservationItems);
    const ReservationListModel empty = readStored<ReservationListModel>(storedBytes(list[3]));
    EXPECT_TRUE(empty.reservationItems && empty.reservationItems->isEmpty());
}

// Records written before the mobile's text was kept have 20 fields; a record
// that holds a field 1 (never written by this till) reads without it.
TEST(ReservationRecords, OlderAndForeignStoredRecordsStillRead) {
    ReservationListModel r;
    r.reservationId = QStringLiteral("RES-9");
    r.mobile = 501234567;
    QByteArray bytes = storedBytes(r);
    // Hex 15 is field number 21 and 00 its null tag. The cut below relies on this pair being last
    // and null: two bytes off the end then leave a whole record.
    ASSERT_TRUE(bytes.endsWith(QByteArray::fromHex("1500"))) << "field 21 is stored last";
    QByteArray older = bytes.left(bytes.size() - 2);
    // The count has to drop from 21 to 20 along with the pair; otherwise the reader would look for
    // one more field past the end of the bytes.
    older[1] = char(20);
    const ReservationListModel old = readStored<ReservationListModel>(older);
    EXPECT_EQ(old.reservationId, "RES-9");
    EXPECT_EQ(old.mobile, 501234567);
    EXPECT_FALSE(old.mobileText);
    EXPECT_EQ(storedBytes(old), bytes) << "written again with all 21 fields";

    // Field 1 with a text, after field 0: read and dropped.
    const auto encoded = [](const CrennValue& value) {
        // A value written by itself, so that its length can be measured and its bytes placed
        // inside a record.
        BinaryWriter w(&reservationRegistry());
        w.write(value);
        return w.toBytes().toByteArray();
    };
    const QByteArray stale = encoded(CrennValue(QStringLiteral("stale")));
    // The second argument must equal the value the record holds in field 0, in the same type. Its
    // encoded length decides where the insertion goes, and a different value would split the
    // record in the middle of a field.
    const auto withFieldOne = [&](const QByteArray& record, const CrennValue& fieldZero) {
        // type byte, count byte, then field 0's number and value
        const qsizetype afterFieldZero = 3 + encoded(fieldZero).size();
        QByteArray foreign = record.left(afterFieldZero) + char(1) + stale + record.mid(afterFieldZero);
        // The count grows with the added pair, from 21 to 22 for the reservation and from 16 to 17
        // for the note. Left as it was, the last field would not be counted.
        foreign[1] = char(uchar(record[1]) + 1);
        return foreign;
    };
    const ReservationListModel read47 =
        readStored<ReservationListModel>(withFieldOne(bytes, CrennValue(QStringLiteral("RES-9"))));
    EXPECT_EQ(read47.reservationId, "RES-9");
    EXPECT_EQ(read47.mobile, 501234567);
    EXPECT_EQ(storedBytes(read47), bytes) << "written back without field 1";

    const QByteArray note = storedBytes(rlm::ItemNotes{.noteId = 5, .noteEn = QStringLiteral("Hot")});
    const rlm::ItemNotes read49 = readStored<rlm::ItemNotes>(withFieldOne(note, CrennValue(qint64(5))));
    EXPECT_EQ(read49.noteId, 5);
    // This field comes after the inserted one, so reading it correctly shows that the dropped text
    // was consumed in full and the reader stayed in step.
    EXPECT_EQ(read49.noteEn, "Hot");
    EXPECT_EQ(storedBytes(read49), note) << "written back without field 1";
}

// Damage in either form must surface as an exception and not as a half-filled reservation.
TEST(ReservationRecords, AShortOrMistypedBoxRecordFailsItsRead) {
    const QByteArray bytes = storedBytes(reservationListFromjson(QString::fromUtf8(kReservationReply)).first());
    // The cuts leave the type byte alone, type and count without fields, half of the record, and
    // all but its last byte. Each must end in the same message.
    for (const qsizetype cut : {qsizetype(1), qsizetype(2), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(failureOf([&] { (void)readStored<ReservationListModel>(bytes.left(cut)); }),
                  "Not enough bytes available.");
    }
    // Field 16 (the mobile) holding a text.
    ReservationListModel r;
    // A short id and nothing else keeps the other fields null, so the mobile appears as the pair
    // 10 00 and no earlier bytes match that search.
    r.reservationId = QStringLiteral("R");
    QByteArray mistyped = storedBytes(r);
    BinaryWriter text(&reservationRegistry());
    text.write(CrennValue(QStringLiteral("x")));
    const qsizetype mobileAt = mistyped.indexOf(QByteArray::fromHex("1000"));
    // indexOf returns -1 when the pair is missing, and the replacement below would then hit the
    // wrong place.
    ASSERT_GT(mobileAt, 0);
    // The null tag alone, one byte after the field number, gives way to a complete text value.
    // Number and count stay right, so the record is well formed and wrong only in the type of this
    // field.
    mistyped.replace(mobileAt + 1, 1, text.toBytes().toByteArray());
    // Any exception will do here; the message is not pinned.
    EXPECT_NE(failureOf([&] { (void)readStored<ReservationListModel>(mistyped); }), "no failure");
}

// Covers the writing direction, from model to JSON, where the id of the chosen table must keep its
// quotes.
TEST(ReservationRecords, TheChosenTableTravelsAsText) {
    EXPECT_EQ(wire::dump(ReservationTable{QStringLiteral("7")}.toJson()), R"({"tableId":"7"})");
    ReservationTables linked = ReservationTables::fromJson(Json::parse(R"({"id":"RT-1","table":{"tableId":7}})"));
    // The first 28 characters end inside the first key of the nested table. That pins the link's
    // id, the nesting and the key order, and leaves the table's remaining members open.
    EXPECT_EQ(wire::dump(linked.toJson()).left(28), R"({"id":"RT-1","table":{"table)");
    linked.table.reset();
    // An unset table leaves its key out of the JSON; it is not written as null.
    EXPECT_EQ(wire::dump(linked.toJson()), R"({"id":"RT-1"})");
}
