/*
 * Checks how field tables read and write records: which box field numbers they accept, when an
 * Omit text leaves its key out of the JSON, and how checked members sit beside kept ones. The
 * first two tests build small tables over Sample; the other two go through the terminal module's
 * records. Box records are put together by hand with a BinaryWriter, so the test controls order,
 * repeats and unknown numbers, and are read back through a store that must have the terminal
 * adapters registered first.
 */
#include "crenn/binary_reader.h"
#include "crenn/crenn.h"
#include "modules/terminal/models/terminal_adapters.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Sample {
    OptText name;
    OptInt count;
};

// A stored warehouse record (type 14) with these fields.
Warehouse readWarehouse(CrennImpl& store, const std::vector<std::pair<int, CrennValue>>& fields) {
    BinaryWriter w(&store);
    // The type byte is the type number plus 32, so 14 becomes 46, hex 2e. The field count follows
    // in one byte, then each field as its number and value, in just the order given.
    w.writeByte(14 + 32);
    w.writeByte(int(fields.size()));
    for (const auto& [number, value] : fields) {
        w.writeByte(number);
        w.write(value);
    }
    const QByteArray bytes = w.toBytes().toByteArray();
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &store);
    return *reader.read().as<Warehouse>();
}

} // namespace

TEST(RecordTable, ABoxFieldNumberUsedTwiceIsRefused) {
    using F = rt::Row<Sample>;
    static const rt::Field<Sample> twice[] = {F::text("name", 1, &Sample::name),
                                              F::integer("count", 1, &Sample::count)};
    EXPECT_THROW(rt::Table<Sample>(rt::notObject(""), twice), std::logic_error);
    // Box field numbers take one byte, so 256 is the first that does not fit and the table refuses
    // it when built.
    static const rt::Field<Sample> wide[] = {F::text("name", 256, &Sample::name)};
    EXPECT_THROW(rt::Table<Sample>(rt::notObject(""), wide), std::logic_error);
    // -1 marks a row that exists in JSON only. It is not counted as stored, which leaves count,
    // under number 3, as the single stored field.
    static const rt::Field<Sample> jsonOnly[] = {F::text("name", -1, &Sample::name),
                                                 F::integer("count", 3, &Sample::count)};
    EXPECT_EQ(rt::Table<Sample>(rt::notObject(""), jsonOnly).storedCount(), 1);
}

// An unset text of an Omit row leaves its key out; a set one, empty or not, is written.
TEST(RecordTable, OmittedTextIsLeftOutOnlyWhenUnset) {
    using F = rt::Row<Sample>;
    static const rt::Field<Sample> rows[] = {F::text("name", -1, &Sample::name, rt::Omit),
                                             F::integer("count", -1, &Sample::count)};
    static const rt::Table<Sample> table(rt::notObject(""), rows);
    EXPECT_EQ(wire::dump(rt::toJson(table, Sample{})), QString(R"({"count":null})"));
    EXPECT_EQ(wire::dump(rt::toJson(table, Sample{QString(""), 2})), QString(R"({"name":"","count":2})"));
    const Sample back = rt::fromJson(table, Json::parse(R"({"name":null,"count":3})"));
    EXPECT_FALSE(back.name);
    EXPECT_EQ(back.count, 3);
}

// Members checked for their kind sit beside kept members and leave them as read.
TEST(RecordTable, CheckedMembersAreDroppedAndKeptOnesStay) {
    const CashierDetails c = CashierDetails::fromJson(Json::parse(R"({"cashierId":"C","cashierName":"N",
        "userId":"U","discountPermission":"Y","maxDiscountAmount":7,"status":"A","addDate":"d1","modDate":"d2",
        "cashierType":"POS","version":3,"voucherSeriesCode":4,"companyCode":"c","branchCode":"b","bid":"x",
        "warehouse":{"warehouseId":5,"companyCode":"c","latitude":1.5,"longitude":2},
        "defaultTerminalDetails":{"terminalName":"T"},"currentShift":{"posShiftManagementId":"S"}})"));
    EXPECT_EQ(c.cashierId, QString("C"));
    EXPECT_EQ(c.cashierName, QString("N"));
    EXPECT_EQ(c.userId, QString("U"));
    EXPECT_EQ(c.discountPermission, QString("Y"));
    EXPECT_EQ(c.maxDiscountAmount, 7.0);
    EXPECT_EQ(c.status, QString("A"));
    EXPECT_EQ(c.addDate, QString("d1"));
    EXPECT_EQ(c.modDate, QString("d2"));
    EXPECT_EQ(c.cashierType, QString("POS"));
    ASSERT_TRUE(c.warehouse);
    EXPECT_EQ(c.warehouse->warehouseId, 5);
    EXPECT_FALSE(c.warehouse->addDate);
    ASSERT_TRUE(c.currentShift);
    EXPECT_EQ(c.currentShift->posShiftManagementId, QString("S"));
}

// Fields stored out of order, twice, or under numbers the record does not
// know read as the field table reads them.
TEST(RecordTable, BoxRecordsStoredAnyOtherWayReadByNumber) {
    CrennImpl store;
    registerTerminalAdapters(store);
    struct Case {
        const char* what;
        std::vector<std::pair<int, CrennValue>> fields;
        OptInt id;
        OptText name;
        Json latitude;
    };
    // Field 0 is the id, 6 the name and 10 the latitude. A repeated 6 leaves B, the later value;
    // the unknown 40 is skipped without losing the 6 after it; a list under 10 reads as a null
    // latitude and not as an error.
    const Case cases[] = {
        {"descending",
         {{10, CrennValue(1.5)}, {6, CrennValue("W")}, {0, CrennValue(qint64(3))}},
         3,
         "W",
         1.5},
        {"twice, the later stands", {{6, CrennValue("A")}, {6, CrennValue("B")}}, {}, "B", Json()},
        {"unknown numbers",
         {{0, CrennValue(qint64(1))}, {40, CrennValue("x")}, {6, CrennValue("W")}},
         1,
         "W",
         Json()},
        {"a list where a scalar was kept", {{10, CrennValue(CrennList{CrennValue(1.0)})}}, {}, {}, Json()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Warehouse w = readWarehouse(store, c.fields);
        EXPECT_EQ(w.warehouseId, c.id);
        EXPECT_EQ(w.warehouseName, c.name);
        EXPECT_EQ(w.latitude, c.latitude);
    }
}
