// The table of box record types as start-up registers it: every type id
// bound to its record class, the field-count byte and the field numbers each
// record is written with, and each record written and read back.

#include "crenn_test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/reservation/models/reservation_adapters.h"
#include "modules/reservation/models/reservation_list_model.h"
#include "modules/sales/models/add_notes_g.h"
#include "modules/sales/models/bill_sundry_list_model_g.h"
#include "modules/sales/models/delivery_model_g.h"
#include "modules/sales/models/invoice_list_model.h"
#include "modules/sales/models/order_adapters.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_line_parts.h"
#include "modules/sales/models/order_sundries.h"
#include "modules/sales/models/order_table_details.h"
#include "modules/sales/models/pending_order_list_model.h"
#include "modules/sales/models/return_request_model.h"
#include "modules/sales/models/product_list_g.h"
#include "modules/sales/models/store_items_model_g.h"
#include "modules/sales/models/table_list_g.h"
#include "modules/terminal/models/terminal_adapters.h"

#include <typeindex>
#include <vector>

namespace {

// first..last, both included.
std::vector<int> tableSpan(int first, int last) {
    // A first above last gives an empty list.
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}
// Keeps the order of both parts, which matters because written order is compared: {0} joined with
// 2..27 gives 27 numbers with 1 left out.
std::vector<int> tableJoin(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One expected registration. The class is held as a type_index, which has no default constructor,
// so each row must name one.
struct RecordTypeRow {
    int typeId;
    std::type_index recordClass;
    // Given apart from the numbers so that a slip in a span shows: the test requires it to equal
    // their count before it looks at any bytes.
    int storedFields;         // the count byte of the table
    std::vector<int> numbers; // the field numbers of the table, in written order
};

// Built on the first call and shared by reference after that. The rows run through the ids 0 to 57
// without a gap; a new record type needs a row here and a higher row count in the test.
const std::vector<RecordTypeRow>& recordTypeRows() {
    // Ids 49 and 50 name classes of the reservation_list_model namespace, which are other types
    // than the ItemNotes of id 17 and the TaxDetails of id 28, so the qualifier must stay.
    static const std::vector<RecordTypeRow> rows = {
        {0, typeid(ProductResponseModel), 4, tableSpan(0, 3)},
        {1, typeid(GlobalInventoryItemGroups), 1, {0}},
        {2, typeid(StoreItemsModel), 17, tableSpan(0, 16)},
        {3, typeid(StockDetails), 5, tableSpan(0, 4)},
        {4, typeid(ItemImages), 6, tableSpan(0, 5)},
        {5, typeid(SelectedUnits), 27, tableJoin({0}, tableSpan(2, 27))},
        {6, typeid(GlobalinventoryUnits), 7, tableSpan(0, 6)},
        {7, typeid(TaxCategories), 13, tableSpan(0, 12)},
        {8, typeid(GlobalInventoryItemMaster), 1, {0}},
        {9, typeid(SelectedUnitDetails), 12, tableSpan(0, 11)},
        {10, typeid(ItemSpecifications), 6, tableSpan(0, 5)},
        {11, typeid(TerminalListModel), 5, tableSpan(0, 4)},
        {12, typeid(CurrentShift), 17, tableSpan(0, 16)},
        {13, typeid(CashierData), 6, tableSpan(0, 5)},
        {14, typeid(Warehouse), 19, tableSpan(0, 18)},
        {15, typeid(GlobalposTerminalMaster), 1, {0}},
        {16, typeid(ItemNotesAddonModel), 2, tableSpan(0, 1)},
        {17, typeid(ItemNotes), 5, tableSpan(0, 4)},
        {18, typeid(ItemAddons), 12, tableSpan(0, 11)},
        {19, typeid(AdditionalNotesRequestModal), 14, tableSpan(0, 13)},
        {20, typeid(AddOnItemDetails), 8, tableSpan(0, 7)},
        {21, typeid(AddOnUnitDetails), 3, tableSpan(0, 2)},
        {22, typeid(OrderInitRequestModel), 35, tableSpan(0, 34)},
        {23, typeid(OrderItems), 43, tableSpan(0, 42)},
        {24, typeid(CounterOrderSundries), 9, tableSpan(0, 8)},
        {25, typeid(AdditionalNotes), 15, tableSpan(0, 14)},
        {26, typeid(UnitDetails), 13, tableSpan(0, 12)},
        {27, typeid(ItemDetails), 25, tableSpan(0, 24)},
        {28, typeid(TaxDetails), 5, tableSpan(0, 4)},
        {29, typeid(BillSundryListResponseModel), 20, tableSpan(0, 19)},
        {30, typeid(GlobalBillsSundry), 3, tableSpan(0, 2)},
        {31, typeid(BillsSundrySalesAffectDetails), 20, tableSpan(0, 19)},
        {32, typeid(BillsSundryPurchaseAffectDetails), 10, tableSpan(0, 9)},
        {33, typeid(BillsSundryPOSAffectDetails), 21, tableSpan(0, 20)},
        {34, typeid(CostCenterDetails), 10, tableSpan(0, 9)},
        {35, typeid(OrderInitResponseModel), 76, tableSpan(0, 75)},
        {36, typeid(AccountDetails), 14, tableSpan(0, 13)},
        {37, typeid(OrderSundries), 8, tableSpan(0, 7)},
        {38, typeid(TableDetails), 15, tableSpan(0, 14)},
        {39, typeid(DeliveryCompanyDetails), 2, tableSpan(0, 1)},
        {40, typeid(BillSundry), 14, tableSpan(0, 13)},
        {41, typeid(SelectedGroup), 15, tableSpan(0, 14)},
        {42, typeid(PaymentResponseModel), 22, tableSpan(0, 21)},
        {43, typeid(PendingOrderList), 13, tableJoin(tableJoin(tableSpan(0, 5), {12}), tableSpan(6, 11))},
        {44, typeid(TaxDetailsM), 4, tableSpan(0, 3)},
        {45, typeid(TableListResponseModel), 16, tableSpan(0, 15)},
        {46, typeid(DeliveryListResponseModel), 6, tableSpan(1, 6)},
        {47, typeid(ReservationListModel), 20, tableJoin({0}, tableSpan(2, 20))},
        {48, typeid(ReservationItems), 13, tableSpan(0, 12)},
        {49, typeid(reservation_list_model::ItemNotes), 16, tableJoin({0}, tableSpan(2, 16))},
        {50, typeid(reservation_list_model::TaxDetails), 6, tableSpan(0, 5)},
        {51, typeid(PaymentRequestModel), 29, tableSpan(0, 28)},
        {52, typeid(ReturnRequestModel), 16, tableSpan(0, 15)},
        {53, typeid(Items), 6, tableSpan(0, 5)},
        {54, typeid(OrderNumberTerminal), 1, {0}},
        {55, typeid(BookedDetails), 3, tableSpan(0, 2)},
        {56, typeid(InvoiceListModel), 5, tableSpan(0, 4)},
        {57, typeid(GlobalAccounts), 6, tableSpan(1, 6)},
    };
    return rows;
}

// A record of the row's class read from bytes: no fields at all, or for a
// class with members that must be present, just those.
std::any seedRecord(const TypeAdapter& adapter, const TypeRegistryImpl& registry) {
    // Classes whose amounts are never null start from their constructor's defaults.
    if (adapter.valueType() == std::type_index(typeid(TaxDetails))) return std::any(TaxDetails{});
    if (adapter.valueType() == std::type_index(typeid(OrderInitResponseModel))) return std::any(OrderInitResponseModel{});
    // A lone count byte of zero. No type tag comes before it, because adapter.read is called
    // directly and starts at the count.
    QByteArray bytes = unhex("00");
    if (adapter.valueType() == std::type_index(typeid(DeliveryCompanyDetails)))
        bytes = unhex("02 00 04 01 00 00 00 41 01 04 01 00 00 00 42"); // its two names, "A" and "B"
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
    // An adapter that cannot build its class from these bytes throws here, and the test reports
    // that for the row.
    return adapter.read(reader);
}

// The count byte and the field numbers of a record as written, its tag first.
struct WrittenRecord {
    // No byte reads as -1, so a layout that was never filled in cannot pass for a real one.
    int tag = -1;
    int count = -1;
    std::vector<int> numbers;
};
// Walks a record without its adapter: tag, count, then a number and a value for each field. The
// registry is still needed, since a field's value may itself be a record.
WrittenRecord readLayout(const QByteArray& bytes, const TypeRegistryImpl& registry) {
    WrittenRecord layout;
    BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &registry);
    layout.tag = reader.readByte();
    layout.count = reader.readByte();
    for (int i = 0; i < layout.count; ++i) {
        layout.numbers.push_back(reader.readByte());
        // The value is read only to reach the next field number, and is then dropped.
        reader.read();
    }
    // A count byte lower than the fields written would leave bytes behind. This is an EXPECT
    // because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(reader.availableBytes(), 0);
    return layout;
}

// Puts the type tag in front itself, since the adapter writes only what follows it. With the tag
// the bytes form a complete value, which the store's own reader can take back.
QByteArray writeRecord(const CrennImpl& store, const TypeAdapter& adapter, const std::any& record) {
    BinaryWriter writer(&store);
    writer.writeByte(adapter.typeId() + 32);
    adapter.write(writer, record);
    return writer.toBytes().toByteArray();
}

// Points the store that Crenn() returns at a temporary directory for the length of a test. The
// directory is a member, so it is removed only after TearDown has closed the store.
class RecordTypeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so nothing is registered in a store without a
        // directory.
        ASSERT_TRUE(dir.isValid());
        Crenn().init(dir.filePath(QStringLiteral("store")));
    }
    void TearDown() override { runTask(Crenn().closeAll()); }
    QTemporaryDir dir;
};

// Takes each row through registration, class, field layout and a round trip. The ASSERT checks end
// the whole test at the first bad row, while the EXPECT checks let the remaining rows run.
TEST_F(RecordTypeTableTest, EveryRowIsRegisteredWithItsClassLayoutAndRoundTrip) {
    runTask(registerAllCrennAdapters());
    // Guards the table itself: a row dropped by mistake would otherwise just go untested.
    ASSERT_EQ(recordTypeRows().size(), 58u);
    for (const RecordTypeRow& row : recordTypeRows()) {
        SCOPED_TRACE("type id " + std::to_string(row.typeId));
        ASSERT_TRUE(Crenn().isAdapterRegistered(row.typeId));
        // This lookup takes the tag as stored, the id plus 32, while isAdapterRegistered takes the
        // plain id.
        const ResolvedAdapter* resolved = Crenn().findAdapterForTypeId(row.typeId + 32);
        ASSERT_NE(resolved, nullptr);
        const TypeAdapter& adapter = *resolved->adapter;
        EXPECT_EQ(adapter.typeId(), row.typeId);
        EXPECT_TRUE(adapter.valueType() == row.recordClass) << adapter.valueType().name();
        ASSERT_EQ(int(row.numbers.size()), row.storedFields);

        std::any record;
        try {
            record = seedRecord(adapter, Crenn());
        } catch (const std::exception& e) {
            // A seed that fails is recorded and the loop moves on, so one bad adapter does not
            // hide the state of the rows after it.
            ADD_FAILURE() << "seed " << row.typeId << ": " << e.what();
            continue;
        }
        const QByteArray bytes = writeRecord(Crenn(), adapter, record);
        const WrittenRecord layout = readLayout(bytes, Crenn());
        EXPECT_EQ(layout.tag, row.typeId + 32);
        // The count byte is the number of fields written, never the highest number plus one.
        EXPECT_EQ(layout.count, int(layout.numbers.size()));
        // The table's numbers first; fields added later for the data the
        // offline upload and later screens need follow on from its last one.
        ASSERT_GE(layout.numbers.size(), row.numbers.size());
        // Extra numbers count on from the last number of the row, not from its length. For id 5
        // the row holds 27 numbers ending in 27, so a 28th field must be number 28 (27 + 0 + 1)
        // and the next one 29.
        std::vector<int> expected = row.numbers;
        for (size_t n = row.numbers.size(); n < layout.numbers.size(); ++n)
            expected.push_back(row.numbers.back() + int(n - row.numbers.size()) + 1);
        // Compares order as well as content, so fields written in another sequence fail even when
        // the set of numbers is the same.
        EXPECT_EQ(layout.numbers, expected);

        // Read back through the store's reader: the same class, written again to the same bytes.
        BinaryReader reader(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &Crenn());
        // Here the tag picks the adapter, unlike in seedRecord, where the adapter was called by
        // hand.
        const CrennValue back = reader.read();
        ASSERT_TRUE(back.isObject());
        BinaryWriter again(&Crenn());
        again.write(back);
        // The tag is part of the comparison, so a value that came back under another type id would
        // differ in its first byte. Hex keeps a failure readable.
        EXPECT_EQ(hex(again.toBytes().toByteArray()), hex(bytes));
    }
    // Only the table's ids are taken: the next one is free.
    EXPECT_FALSE(Crenn().isAdapterRegistered(58));
    // A second registration changes nothing and raises nothing.
    const ResolvedAdapter* before = Crenn().findAdapterForTypeId(22 + 32);
    EXPECT_NO_THROW(runTask(registerAllCrennAdapters()));
    // Comparing the adapters themselves shows that the one registered first was kept, not replaced
    // by an equal one.
    EXPECT_EQ(Crenn().findAdapterForTypeId(22 + 32)->adapter, before->adapter);
    for (const RecordTypeRow& row : recordTypeRows()) EXPECT_TRUE(Crenn().isAdapterRegistered(row.typeId));
}

} // namespace
