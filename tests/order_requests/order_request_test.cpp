/*
 * Checks how sales order records are turned into JSON request bodies and into stored bytes, and
 * how both are read back. Key sequences are compared as well as values, so adding, dropping or
 * moving a key in a model can break a test here. A stored record is a tag byte, a pair count and
 * then number/value pairs: encode writes it, storedFields takes it apart without the model, and
 * decode rebuilds the object. Several tests fill members that are not stored and then check that
 * they are gone after the round trip. The tests build their own records and do not depend on each
 * other's order.
 */
#include "../orders/orders_test_support.h"

#include "modules/sales/models/invoice_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/pending_order_list_model.h"

namespace {

// Keys shared by the online and batch bodies, in the order they must appear. The item and sundry
// lists are absent because an unset list writes no key.
const std::vector<std::string> kBodyKeys = {
    "socketCustId", "languageId", "customerId", "orderStatuscc", "companyCode", "branchCode", "deliveryType",
    "tableId", "deliveryCompanyId", "reservationId", "orderType", "addUser", "txnChannelType", "posShiftId",
    "cashierId", "posTerminalId", "waiterCode", "warehouseId", "txnChannel"};

// Takes the keys by value, so kBodyKeys stays unchanged between calls. Extra keys go at the end,
// which means it can only describe bodies whose additional keys follow the common ones.
std::vector<std::string> plus(std::vector<std::string> keys, std::initializer_list<const char*> more) {
    for (const char* k : more) keys.push_back(k);
    return keys;
}

// A filled record for the tests that need real values. It includes description and
// reservationTables, which are not stored, so a round trip has something to lose. totalTax and
// offlineDisplayId stay unset, and tests that need them fill them in.
OrderInitRequestModel offlineOrder() {
    OrderInitRequestModel m;
    m.customerId = QStringLiteral("WALKIN");
    m.companyCode = QStringLiteral("C100");
    m.branchCode = QStringLiteral("B1");
    m.deliveryType = QStringLiteral("EFR");
    m.tableId = QStringLiteral("7");
    m.tableName = QStringLiteral("T7");
    m.tableNameArabic = QStringLiteral("طاولة 7");
    m.posShiftId = QStringLiteral("55");
    m.txnChannel = QStringLiteral("WIN");
    m.txnChannelType = QStringLiteral("OFF");
    m.displayOrderId = QStringLiteral("OFF-12");
    m.orderStatus = QStringLiteral("SAVEORDER");
    m.amount = 64.5;
    // An explicit false differs from an unset member, and the round trip has to bring back false
    // rather than null.
    m.paymentComplete = false;
    m.status = QStringLiteral("not uploaded");
    m.description = QStringLiteral("Red car");
    OrderItems line;
    line.itemId = QStringLiteral("1001");
    line.itemName = QStringLiteral("Chicken Kebab");
    line.purchaseCount = QStringLiteral("2");
    line.itemTotal = 56.0;
    m.orderItems = QList<OrderItems>{line};
    CounterOrderSundries sundry;
    sundry.billSundryId = QStringLiteral("3");
    sundry.percentage = QStringLiteral("5");
    sundry.amount = QStringLiteral("5");
    sundry.sundryCalcType = QStringLiteral("AM");
    sundry.sundryCalcValue = 5.0;
    TaxCategories vat;
    vat.taxId = 1;
    vat.taxName = QStringLiteral("VAT");
    sundry.taxCategories = vat;
    m.counterOrderSundries = QList<CounterOrderSundries>{sundry};
    ReservationTable table;
    table.tableId = QStringLiteral("7");
    m.reservationTables = QList<ReservationTable>{table};
    return m;
}

TEST(OrderInitRequest, NewRecordHasItsDefaultsAndTheBodyItsKeyOrder) {
    OrderInitRequestModel m;
    EXPECT_EQ(m.languageId, "1");
    EXPECT_EQ(m.orderStatus, "INITORDER");
    EXPECT_EQ(m.orderType, "#");
    EXPECT_EQ(m.reservationId, "#");
    EXPECT_EQ(m.amount, 0.0);
    EXPECT_EQ(m.syncCount, 0);
    EXPECT_EQ(m.statusCode, 0);
    // This tests presence, not truth: an unset member is what passes.
    EXPECT_FALSE(m.customerId || m.totalTax || m.paymentComplete || m.description);

    const Json online = m.toJson(QStringLiteral("CUST-9"), false);
    EXPECT_EQ(keysOf(online), plus(kBodyKeys, {"description", "amountcc"}));
    // Unset members do not share one fallback: description becomes "#", while customerId further
    // down is written as null.
    EXPECT_EQ(online["description"], "#");
    // The type is checked separately because a JSON integer 0 would compare equal to 0.0.
    EXPECT_TRUE(online["amountcc"].is_number_float());
    EXPECT_EQ(online["socketCustId"], "CUST-9");
    EXPECT_TRUE(online["customerId"].is_null());

    // The batch file's form carries the display number, null when there is none.
    const Json batch = m.toJson(QStringLiteral("CUST-9"), true);
    EXPECT_EQ(keysOf(batch), plus(kBodyKeys, {"displayOrderId", "description", "amountcc"}));
    EXPECT_TRUE(batch["displayOrderId"].is_null());

    // A list that is set but empty is written as [], unlike an unset one, whose key is left out.
    m.orderItems = QList<OrderItems>{};
    m.counterOrderSundries = QList<CounterOrderSundries>{};
    const Json empty = m.toJson(QString(), false);
    EXPECT_EQ(empty["orderItems"], Json::array());
    EXPECT_EQ(empty["orderSundries"], Json::array());
}

TEST(OrderInitRequest, TheSyncFlagIsTheCallersNotAGlobal) {
    // Two serialisations of one record, one for the batch and one for the
    // online request, each keep their own choice.
    OrderInitRequestModel m = offlineOrder();
    const Json batch = m.toJson(QStringLiteral("C"), true);
    // The batch form is built first on purpose: if its flag lingered in the record or in shared
    // state, displayOrderId would show up in this second result.
    const Json online = m.toJson(QStringLiteral("C"), false);
    EXPECT_EQ(batch["displayOrderId"], "OFF-12");
    EXPECT_FALSE(online.contains("displayOrderId"));
    EXPECT_EQ(batch["description"], "Red car");
    EXPECT_EQ(batch["orderItems"][0]["itemNamecc"], "Chicken Kebab");
    EXPECT_EQ(keysOf(batch["orderSundries"][0]),
              (std::vector<std::string>{"billSundryId", "percentage", "amount", "sundryCalcValue", "taxCategories",
                                        "billSundryName", "billSundryNameAr", "sundryCalcType", "sundryType"}));
    EXPECT_EQ(batch["orderSundries"][0]["taxCategories"]["taxName"], "VAT");
}

TEST(OrderInitRequest, BoxRecordKeepsEveryStoredMember) {
    OrderInitRequestModel m = offlineOrder();
    // The call is made for its side effect and its result is dropped. It has to come before
    // encode, or the decoded socketCustId would not be "CUST-9".
    m.toJson(QStringLiteral("CUST-9"), true); // copies the session's customer id in
    m.totalTax = 8.4;
    m.offlineDisplayId = QStringLiteral("D-1");
    const QByteArray bytes = encode(m);
    const StoredFields f = storedFields(bytes);
    // The tag byte is 22 + 32 = 54. Stored data carries it, so changing the number would leave
    // existing records unreadable by this type.
    EXPECT_EQ(f.tag, 22 + 32);
    EXPECT_EQ(f.count, 35);
    // The numbers run upwards without a gap. Unset members keep their number too, so the count
    // stays 35 whatever is filled in.
    EXPECT_EQ(f.numbers, upTo(35));

    const auto back = decode<OrderInitRequestModel>(bytes);
    EXPECT_EQ(back.socketCustId, "CUST-9");
    EXPECT_EQ(back.tableNameArabic, "طاولة 7");
    EXPECT_EQ(back.totalTax, 8.4);
    EXPECT_EQ(back.offlineDisplayId, "D-1");
    EXPECT_EQ(back.paymentComplete, false);
    EXPECT_EQ(back.orderStatus, "SAVEORDER");
    EXPECT_EQ(back.amount, 64.5);
    EXPECT_EQ(back.syncCount, 0);
    ASSERT_TRUE(back.orderItems);
    EXPECT_EQ((*back.orderItems)[0].itemName, "Chicken Kebab");
    ASSERT_TRUE(back.counterOrderSundries);
    EXPECT_EQ((*back.counterOrderSundries)[0].sundryCalcValue, 5.0);
    EXPECT_EQ((*back.counterOrderSundries)[0].taxCategories->taxName, "VAT");
    // Memory-only members do not come back.
    EXPECT_FALSE(back.description);
    EXPECT_FALSE(back.reservationTables);
    // Same JSON as before, apart from what is not stored.
    OrderInitRequestModel original = m;
    // An unset description writes "#", so leaving "Red car" here would make the two bodies differ.
    // reservationTables needs no reset because toJson does not write it.
    original.description.reset();
    OrderInitRequestModel copy = back;
    EXPECT_EQ(copy.toJson(QStringLiteral("CUST-9"), true), original.toJson(QStringLiteral("CUST-9"), true));

    // The nested sundry is a stored type of its own, with its own tag, 24 + 32 = 56, and nine
    // numbered fields.
    const StoredFields sundry = storedFields(encode((*m.counterOrderSundries)[0]));
    EXPECT_EQ(sundry.tag, 24 + 32);
    EXPECT_EQ(sundry.count, 9);
    EXPECT_EQ(sundry.numbers, upTo(9));
}

TEST(OrderInitRequest, MissingNumbersReadAsNullNotAsDefaults) {
    // Encodes a default record and takes out the numbers 24, 33 and 34. The constructor defaults
    // "INITORDER", 0 and 0 must not reappear for them, while languageId, whose number is still
    // there, keeps its "1".
    const QByteArray bytes = rewritten(encode(OrderInitRequestModel()), {24, 33, 34});
    const auto back = decode<OrderInitRequestModel>(bytes);
    EXPECT_FALSE(back.orderStatus);
    EXPECT_FALSE(back.syncCount);
    EXPECT_FALSE(back.statusCode);
    EXPECT_EQ(back.languageId, "1");

    // A text where a text belongs is required; a number there fails the read.
    BinaryWriter w(&orderRegistry());
    // A record written by hand: tag 54, a count of one pair, then field number 0 with the integer
    // 5 as its value.
    w.writeByte(22 + 32);
    w.writeByte(1);
    w.writeByte(0);
    w.write(CrennValue(qint64(5)));
    EXPECT_THROW(decode<OrderInitRequestModel>(w.toBytes().toByteArray()), std::exception);
    // A record cut short.
    const QByteArray full = encode(offlineOrder());
    // Half the bytes still begin with a valid tag and count, so the failure has to come from
    // running out of data while reading the pairs.
    EXPECT_THROW(decode<OrderInitRequestModel>(full.left(full.size() / 2)), std::exception);
}

TEST(OrderInitRequest, ReservationBody) {
    OrderInitRequestModel m = offlineOrder();
    // With no delivery type set, the reservation body falls back to "PFS", as checked below.
    m.deliveryType.reset();
    const Json body = m.toJsonReservation();
    EXPECT_EQ(keysOf(body), (std::vector<std::string>{"status", "mobile", "customerName", "companyCode",
                                                      "branchCode", "deliveryType", "tableName", "txnChannel",
                                                      "reservationFromDateTime", "reservationToDateTime",
                                                      "reservationItems", "reservationTables"}));
    // The "A" does not come from the record's own status, which offlineOrder sets to "not
    // uploaded". The mobile and customerName keys are likewise present although nothing filled
    // them.
    EXPECT_EQ(body["status"], "A");
    EXPECT_EQ(body["deliveryType"], "PFS");
    EXPECT_EQ(body["reservationTables"], Json::parse(R"([{"tableId":"7"}])"));
    EXPECT_EQ(body["reservationItems"][0]["itemNamecc"], "Chicken Kebab");
    // Read back from the box it has no tables; without lines, no items.
    OrderInitRequestModel stored = decode<OrderInitRequestModel>(encode(m));
    // Lines are stored, unlike tables, so they must be cleared by hand to reach the case without
    // items.
    stored.orderItems.reset();
    const Json plain = stored.toJsonReservation();
    EXPECT_FALSE(plain.contains("reservationTables"));
    EXPECT_FALSE(plain.contains("reservationItems"));
}

TEST(PendingOrderList, WrittenWithFieldTwelveAfterFiveAndReadInAnyOrder) {
    PendingOrderList p;
    p.orderId = QStringLiteral("ORD-1");
    // An integer here and a fraction in the next line, so that both number kinds pass through the
    // same sort of member.
    p.totalOrderAmt = 15;      // any value keeps its kind
    p.totalDiscountAmt = 1.5;
    p.deliveryType = QStringLiteral("HDL");
    p.posShiftId = QStringLiteral("55");
    p.totalPayableAmt = 12.5;
    TaxDetailsM tax;
    tax.totalSaleValue = "15";
    tax.totalTaxAmount = 1.96;
    p.taxDetails = QList<TaxDetailsM>{tax};
    DeliveryCompanyDetails company;
    company.displayName = QStringLiteral("Fast");
    p.deliveryCompanyDetails = company;
    p.orderItemList = QList<OrderItems>{OrderItems()};
    // This status and the discount below are not stored. They are set so that their null after
    // decoding proves a loss and not just an empty start.
    p.orderStatus = QStringLiteral("A");
    p.discountPerc = 10;

    const QByteArray bytes = encode(p);
    const StoredFields f = storedFields(bytes);
    EXPECT_EQ(f.tag, 43 + 32);
    // Thirteen pairs, with 12 written between 5 and 6. The position is part of the stored form, so
    // sorting the writer's fields would change the bytes.
    EXPECT_EQ(f.numbers, (std::vector<int>{0, 1, 2, 3, 4, 5, 12, 6, 7, 8, 9, 10, 11}));

    // The same pairs in reverse order read the same.
    BinaryWriter w(&orderRegistry());
    w.writeByte(f.tag);
    w.writeByte(f.count);
    // The index is tested and then lowered, so it runs from 12 down to 0 and the unsigned value
    // never wraps inside the body. Each number stays with its own value, which shows that the
    // reader goes by number and not by position.
    for (size_t i = f.numbers.size(); i-- > 0;) {
        w.writeByte(f.numbers[i]);
        w.write(f.values[i]);
    }
    for (const QByteArray& b : {bytes, w.toBytes().toByteArray()}) {
        const auto back = decode<PendingOrderList>(b);
        EXPECT_EQ(back.totalPayableAmt, 12.5);
        EXPECT_EQ(back.totalOrderAmt, Json(15));
        // Json(15) also equals 15.0, so the kind needs its own check to show the integer was not
        // widened.
        EXPECT_TRUE(back.totalOrderAmt.is_number_integer());
        EXPECT_EQ(back.posShiftId, "55");
        EXPECT_EQ((*back.taxDetails)[0].totalSaleValue, "15");
        EXPECT_EQ(back.deliveryCompanyDetails->displayName, "Fast");
        EXPECT_EQ(back.orderItemList->size(), 1);
        // Memory-only members are gone and write as null.
        const Json j = back.toJson();
        for (const char* key : {"orderStatus", "discountPerc", "promoAmount", "orderAcceptTimeStr",
                                "orderDeliveryTimeStr", "orderReadyTimeStr", "customerId", "bid"})
            EXPECT_TRUE(j[key].is_null()) << key;
        // posShiftId was read back as "55" above, yet the JSON must not carry it: the key may be
        // missing or null. The contains test comes first because indexing a const object with a
        // missing key is not allowed.
        EXPECT_FALSE(j.contains("posShiftId") && !j["posShiftId"].is_null());
    }
    const Json j = p.toJson();
    // The total includes taxDetails, which is set on p. A record without that list has fewer keys,
    // as the last two checks show.
    EXPECT_EQ(j.size(), 50u);
    EXPECT_EQ(j["orderStatus"], "A");
    EXPECT_EQ(keysOf(j["taxDetails"][0]),
              (std::vector<std::string>{"totalSaleValue", "totalTaxableAmount", "totalTaxAmount"}));
    PendingOrderList none;
    EXPECT_FALSE(none.toJson().contains("taxDetails"));
    EXPECT_FALSE(none.toJson().contains("orderItemList"));
}

TEST(OrderListRecords, StoredRowsAndTheirJson) {
    InvoiceListModel row = InvoiceListModel::fromJson(Json::parse(
        R"({"orderNo":"1001","orderId":"ORD-5001","deliveryType":"DRT","addDate":"2024-05-12","payableAmount":80.5,"isSelected":true})"));
    // The incoming true is ignored, so a freshly parsed row starts unselected. tagColor is filled
    // in by the parser, as the JSON has no such key.
    EXPECT_EQ(row.isSelected, false);
    EXPECT_EQ(row.tagColor, 0xFFE540A8u);
    // Set to true so that the stored value cannot be mistaken for the starting false.
    row.isSelected = true;
    const QByteArray bytes = encode(row);
    const StoredFields f = storedFields(bytes);
    EXPECT_EQ(f.tag, 56 + 32);
    EXPECT_EQ(f.numbers, upTo(5));
    EXPECT_EQ(f.values[4], CrennValue(true));
    const auto back = decode<InvoiceListModel>(bytes);
    EXPECT_EQ(back.isSelected, true);
    // Five fields are stored, and neither orderId nor tagColor is among them; both come back
    // unset.
    EXPECT_FALSE(back.orderId);
    EXPECT_FALSE(back.tagColor);
    // isSelected is true on this row and still gets no key, so the selection is kept in storage
    // but not sent.
    EXPECT_EQ(keysOf(back.toJson()), (std::vector<std::string>{"orderNo", "deliveryType", "addDate", "payableAmount"}));
    // 80 is refused where 80.5 was accepted: the amount must be a JSON number with a fraction
    // part, not an integer.
    EXPECT_THROW(InvoiceListModel::fromJson(Json::parse(R"({"payableAmount":80})")), WireError);
    EXPECT_THROW(invoiceListfromjson(QStringLiteral("[1]")), WireError);

    OrderNumberTerminal number;
    number.orderNumber = QStringLiteral("77");
    const StoredFields nf = storedFields(encode(number));
    EXPECT_EQ(nf.tag, 54 + 32);
    EXPECT_EQ(nf.count, 1);
    EXPECT_EQ(decode<OrderNumberTerminal>(encode(number)).orderNumber, "77");

    TaxDetailsM tax;
    tax.totalTaxableAmount = 70;
    TaxCategories vat;
    vat.taxName = QStringLiteral("VAT");
    tax.taxCategory = vat;
    const StoredFields tf = storedFields(encode(tax));
    EXPECT_EQ(tf.tag, 44 + 32);
    // Four numbers although just two members were set, so unset ones are stored as well.
    EXPECT_EQ(tf.numbers, upTo(4));
    const auto taxBack = decode<TaxDetailsM>(encode(tax));
    EXPECT_EQ(taxBack.totalTaxableAmount, Json(70));
    EXPECT_EQ(taxBack.toJson()["taxCategory"]["taxName"], "VAT");
}

TEST(OrderListRecords, OpenOrderRowsAndStock) {
    struct Case { const char* type; quint32 colour; };
    // "XYZ" stands for a type without a colour of its own. It gets 0xFF01A87C, the same value as a
    // row with no delivery type at all.
    for (const Case& c : {Case{"HDL", 0xFF9C27B0u}, Case{"XYZ", 0xFF01A87Cu}, Case{"EFR", 0xFF0F7BCFu}}) {
        Json j = Json::parse(R"({"orderNo":"5","orderId":"O","payableAmount":1.0,"queueNumber":2})");
        j["deliveryType"] = c.type;
        EXPECT_EQ(PendingOrderLiteModel::fromJson(j).tagColor, c.colour) << c.type;
    }
    EXPECT_EQ(PendingOrderLiteModel::fromJson(Json::object()).tagColor, 0xFF01A87Cu);
    const auto rows = pendingLiteFromjson(QStringLiteral(R"([{"orderNo":"5","orderId":"O","isSelected":true}])"));
    const Json j = rows[0].toJson();
    // The input had an orderId, but the row does not write it back. Members that were never given,
    // such as custName, still get their key.
    EXPECT_FALSE(j.contains("orderId"));
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"orderNo", "deliveryType", "hasBookDetails", "custName", "mobile",
                                                   "addDate", "isSelected", "payableAmount", "serialNumber",
                                                   "queueNumber", "tableName"}));
    EXPECT_THROW(pendingLiteFromjson(QStringLiteral(R"([{"queueNumber":"2"}])")), WireError);
    EXPECT_THROW(pendingLiteFromjson(QStringLiteral(R"([{"payableAmount":2}])")), WireError);

    const auto stock = stockSummeryListFromJson(QStringLiteral(R"([{"stockCount":4.5},{}])"));
    EXPECT_EQ(stock[0].stockCount, 4.5);
    // A missing count reads as -1.0, which keeps it apart from a real stock of zero.
    EXPECT_EQ(stock[1].stockCount, -1.0);
    EXPECT_THROW(stockSummeryListFromJson(QStringLiteral(R"([{"stockCount":4}])")), WireError);
}

TEST(OrderListRecords, RequestBodies) {
    PendingOrderListRequestModel pending;
    pending.companyCode = QStringLiteral("C100");
    // tableId is used by the table query alone; the paged body below has no such key.
    pending.tableId = QStringLiteral("7");
    pending.pageNumber = 1;
    pending.pageSize = 100;
    EXPECT_EQ(keysOf(pending.toJson()),
              (std::vector<std::string>{"companyCode", "branchCode", "status", "terminalId", "pageNumber", "pageSize",
                                        "sortBy", "sortDirection", "languageId"}));
    EXPECT_TRUE(pending.toJson()["languageId"].is_string());
    // An unset branchCode is sent as null and not left out, and languageId falls back to "3".
    EXPECT_EQ(pending.toJsonTableOrders(),
              Json::parse(R"({"companyCode":"C100","branchCode":null,"tableId":"7","languageId":"3"})"));

    OrderDetailsRequestModal details;
    details.orderId = QStringLiteral("ORD-1");
    EXPECT_EQ(details.toJson(),
              Json::parse(R"({"companyCode":null,"merchantId":null,"languageId":"3","orderId":"ORD-1"})"));
    // A value set by the caller replaces the default "3".
    details.languageId = QStringLiteral("1");
    EXPECT_EQ(details.toJson()["languageId"], "1");
    EXPECT_EQ(OrderAddOrCancelRequestModal{QStringLiteral("X")}.toJson(), Json::parse(R"({"orderId":"X"})"));
    TerminalListRequestModal tables{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("1")};
    EXPECT_EQ(keysOf(tables.toJson()), (std::vector<std::string>{"companyCode", "branchCode", "languageId"}));
    EXPECT_EQ(keysOf(tables.toJsonCommon()), (std::vector<std::string>{"companyCode", "branchCode"}));
    ItemStockSummeryRequestModel stock;
    stock.companySelCode = QStringLiteral("0");
    stock.itemId = QStringLiteral("1001");
    stock.selUnitId = QStringLiteral("U1");
    stock.date = QStringLiteral("2024-05-12");
    // companySelType, itemSelType and languageId were not set above; their values come from the
    // model's defaults.
    EXPECT_EQ(stock.toJson(), Json::parse(R"({"companySelType":"WH","companySelCode":"0","itemSelType":"S",
        "itemId":"1001","selUnitId":"U1","date":"2024-05-12","languageId":"3"})"));
}

} // namespace
