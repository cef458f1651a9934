// The inbox's records: the two socket messages as written and read (their
// defaults, the two-line rule and the first unreadable key), and a self
// order of the backend's lists.

#include "support/test_support.h"

#include "modules/self_order/models/self_order_init_socket_model.h"
#include "modules/self_order/models/self_order_model.h"
#include "modules/self_order/models/self_order_status_update_socket_model.h"

#include <gtest/gtest.h>

namespace {

// Checks the text form of the two socket records and the reading of a backend order. The socket
// records are written with toJson() and compared as dumped text, so key order counts as well as
// values. Their fromJson() reports trouble through a fault string and still returns what it had
// read, while SelfOrderList and selfOrdersFromJson throw WireError and return nothing. Most checks
// run from tables of small JSON texts, and the case's name, text or line count is printed when one
// fails.
Json selfOrderJson(const char* text) { return Json::parse(text); }

// Builds line n with n in both names and in the count, so a written list shows which lines were
// taken and in what order. The unit is the same for every n.
self_order_init_socket_model::OrderItemSocket sentLine(int n) {
    self_order_init_socket_model::OrderItemSocket line;
    line.itemName = QStringLiteral("Item %1").arg(n);
    line.itemNameAR = QStringLiteral("صنف %1").arg(n);
    line.unitName = QStringLiteral("Plate");
    line.unitNameAr = QStringLiteral("طبق");
    line.count = QString::number(n);
    return line;
}

} // namespace

TEST(SelfOrderMessageTest, AnAnnouncedOrderCarriesItsFirstTwoLinesWhenItHasThreeOrMore) {
    SelfOrderInitSocketModel order;
    order.orderRefId = QStringLiteral("SO-7");
    order.tableName = QStringLiteral("T1");
    order.tableNameAr = QStringLiteral("طاولة 1");
    order.totalOrderAmtSocket = QStringLiteral("57.5");
    order.addDateTime = QStringLiteral("2026-03-04 12:30:00");
    order.itemCount = 5;
    for (int n = 1; n <= 5; ++n) order.orderedItemsSocket << sentLine(n);
    // The whole text is compared, so a moved key fails as much as a wrong value. Five lines go in
    // and Item 1 and Item 2 come out, while itemCount stays 5; deviceId was not set and is written
    // as null.
    EXPECT_EQ(order.toJson().dump(),
              R"({"msgFor":"SELF-ORDER","tableName":"T1","tableNameAr":"طاولة 1","itemCount":5,)"
              R"("totalOrderAmtSocket":"57.5","orderRefId":"SO-7","addDateTime":"2026-03-04 12:30:00","deviceId":null,)"
              R"("orderedItemsSocket":[{"itemName":"Item 1","itemNameAR":"صنف 1","unitName":"Plate","unitNameAr":"طبق","count":"1"},)"
              R"({"itemName":"Item 2","itemNameAR":"صنف 2","unitName":"Plate","unitNameAr":"طبق","count":"2"}]})");

    // Fewer than three lines: all of them; the count is the record's own.
    struct Case {
        int lines;
        // Entries expected in the written list. Two lines are still written whole, and from three
        // on the list is cut to two.
        int carried;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 2}};
    for (const Case& c : cases) {
        SelfOrderInitSocketModel m;
        // The count is set by hand because the record does not take it from its lines. For the
        // last case the list has 2 entries and itemCount says 5.
        m.itemCount = c.lines;
        for (int n = 1; n <= c.lines; ++n) m.orderedItemsSocket << sentLine(n);
        const Json written = m.toJson();
        EXPECT_EQ(written["orderedItemsSocket"].size(), size_t(c.carried)) << c.lines;
        EXPECT_EQ(written["itemCount"], c.lines) << c.lines;
    }

    // An unset amount and reference are written as "0.00" and "".
    EXPECT_EQ(SelfOrderInitSocketModel().toJson().dump(),
              R"({"msgFor":"SELF-ORDER","tableName":null,"tableNameAr":null,"itemCount":1,"totalOrderAmtSocket":"0.00",)"
              R"("orderRefId":"","addDateTime":null,"deviceId":null,"orderedItemsSocket":[]})");
}

TEST(SelfOrderMessageTest, AnAnnouncedOrderReadsWithTheDefaultsOfItsKeys) {
    // Starts with text in it, so the check after the read shows that a good read empties the fault
    // instead of just leaving it alone.
    QString fault = QStringLiteral("left over");
    const auto bare = SelfOrderInitSocketModel::fromJson(selfOrderJson(R"({"msgFor":"SELF-ORDER"})"), &fault);
    EXPECT_TRUE(fault.isEmpty());
    EXPECT_EQ(bare.msgFor, "SELF-ORDER");
    EXPECT_EQ(bare.orderRefId, QString(""));
    // A missing addDateTime reads as an empty text, although a record that was never filled writes
    // it as null. The table name and the device stay unset when their keys are missing.
    EXPECT_EQ(bare.addDateTime, QString(""));
    EXPECT_EQ(bare.totalOrderAmtSocket, QString("0.00"));
    EXPECT_EQ(bare.itemCount, 1);
    EXPECT_FALSE(bare.tableName);
    EXPECT_FALSE(bare.deviceId);
    EXPECT_TRUE(bare.orderedItemsSocket.isEmpty());

    // Mixes JSON kinds on purpose: the amount 94.3 and the counts 2 and 1.5 are numbers here but
    // are held as text. The null table name reads like a missing one, and itemCount is 4 beside
    // three lines because reading does not compare the two.
    const auto full = SelfOrderInitSocketModel::fromJson(selfOrderJson(
        R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":4,"totalOrderAmtSocket":94.3,"orderRefId":"SO-1",)"
        R"("deviceId":"QR-9","orderedItemsSocket":[{"itemName":"Tea","count":2},{"itemNameAR":"قهوة","count":1.5},{}]})"),
                                                         &fault);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    EXPECT_FALSE(full.tableName);
    EXPECT_EQ(full.totalOrderAmtSocket, QString("94.3"));
    EXPECT_EQ(full.itemCount, 4);
    EXPECT_EQ(full.deviceId, QString("QR-9"));
    // All three lines are kept on reading; the cut to two lines belongs to toJson() alone.
    ASSERT_EQ(full.orderedItemsSocket.size(), 3);
    EXPECT_EQ(full.orderedItemsSocket[0].count, "2");
    EXPECT_EQ(full.orderedItemsSocket[1].count, "1.5");
    EXPECT_EQ(full.orderedItemsSocket[1].itemNameAR, "قهوة");
    EXPECT_EQ(full.orderedItemsSocket[2].count, "0.0") << "a line without a count";
    EXPECT_EQ(full.orderedItemsSocket[2].itemName, "");

    // What is written reads back the same.
    SelfOrderInitSocketModel sent;
    sent.orderRefId = QStringLiteral("SO-2");
    sent.addDateTime = QStringLiteral("2026-03-04 12:00:00");
    sent.totalOrderAmtSocket = QStringLiteral("12.00");
    // Two lines are the most that toJson() carries, so nothing is dropped on the way and the two
    // records can be equal.
    sent.itemCount = 2;
    sent.orderedItemsSocket << sentLine(1) << sentLine(2);
    const auto back = SelfOrderInitSocketModel::fromJson(sent.toJson(), &fault);
    EXPECT_TRUE(fault.isEmpty());
    // Comparing the written forms means "12.00" must keep its zeros as text and the unset names
    // must come back as null.
    EXPECT_EQ(back.toJson(), sent.toJson());
}

TEST(SelfOrderMessageTest, ReadingAnAnnouncedOrderStopsAtTheFirstKeyItCannotRead) {
    // The kept text shows how far reading got. The order is the record's own, not that of the
    // JSON: kind, table name, item count, amount, reference, lines. In "no kind" the table name
    // stands first in the text and is still not read, because the missing msgFor stops everything.
    struct Case {
        const char* name;
        const char* text;
        // What the record holds of the keys read before the faulty one.
        const char* kept;
    } cases[] = {
        {"no kind", R"({"tableName":"T1","orderRefId":"S1"})", R"({"msgFor":"","tableName":null,"itemCount":1,"ref":null})"},
        {"kind not a text", R"({"msgFor":5})", R"({"msgFor":"","tableName":null,"itemCount":1,"ref":null})"},
        {"table name not a text", R"({"msgFor":"SELF-ORDER","tableName":5,"orderRefId":"S1"})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":null})"},
        {"count as text", R"({"msgFor":"SELF-ORDER","tableName":"T1","itemCount":"3","orderRefId":"S1"})",
         R"({"msgFor":"SELF-ORDER","tableName":"T1","itemCount":1,"ref":null})"},
        {"count with a fraction", R"({"msgFor":"SELF-ORDER","itemCount":2.5,"orderRefId":"S1"})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":null})"},
        {"amount not a number", R"({"msgFor":"SELF-ORDER","itemCount":3,"totalOrderAmtSocket":"abc","orderRefId":"S1"})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":3,"ref":null})"},
        {"amount a flag", R"({"msgFor":"SELF-ORDER","itemCount":3,"totalOrderAmtSocket":true,"orderRefId":"S1"})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":3,"ref":null})"},
        {"amount beyond any number", R"({"msgFor":"SELF-ORDER","totalOrderAmtSocket":"1e999","orderRefId":"S1"})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":null})"},
        {"reference not a text", R"({"msgFor":"SELF-ORDER","totalOrderAmtSocket":"5","orderRefId":5})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":null})"},
        {"lines not a list", R"({"msgFor":"SELF-ORDER","orderRefId":"S1","orderedItemsSocket":"x"})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":"S1"})"},
        {"a line not an object", R"({"msgFor":"SELF-ORDER","orderRefId":"S1","orderedItemsSocket":[{"itemName":"Tea"},7]})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":"S1"})"},
        {"a line's name not a text", R"({"msgFor":"SELF-ORDER","orderRefId":"S1","orderedItemsSocket":[{"itemName":3}]})",
         R"({"msgFor":"SELF-ORDER","tableName":null,"itemCount":1,"ref":"S1"})"},
    };
    for (const Case& c : cases) {
        QString fault;
        const auto m = SelfOrderInitSocketModel::fromJson(selfOrderJson(c.text), &fault);
        // Checks that there is a fault, not its wording, so messages can change without touching
        // the table.
        EXPECT_FALSE(fault.isEmpty()) << c.name;
        // The keys are added in the order of the expected texts, because the dumps are compared as
        // strings and the object keeps the order of insertion.
        Json kept = Json::object();
        kept["msgFor"] = m.msgFor.toStdString();
        kept["tableName"] = m.tableName ? Json(m.tableName->toStdString()) : Json();
        kept["itemCount"] = m.itemCount;
        // Null means that reading stopped before the reference; a missing key that was reached
        // would have given an empty text. For "count as text" T1 is kept, the count stays at its
        // default of 1 and the reference is null although the JSON has S1.
        kept["ref"] = m.orderRefId ? Json(m.orderRefId->toStdString()) : Json();
        EXPECT_EQ(kept.dump(), c.kept) << c.name;
    }
    // A line read before the faulty one stays.
    QString fault;
    const auto partial = SelfOrderInitSocketModel::fromJson(
        selfOrderJson(R"({"msgFor":"SELF-ORDER","orderedItemsSocket":[{"itemName":"Tea"},{"count":[1]},{"unitName":1}]})"), &fault);
    EXPECT_FALSE(fault.isEmpty());
    // The first two lines are read, and the number in the third one's unitName is the fault. That
    // line is not added, which leaves 2 of 3.
    ASSERT_EQ(partial.orderedItemsSocket.size(), 2);
    EXPECT_EQ(partial.orderedItemsSocket[1].count, "[1]") << "any value is held in its text form";
}

TEST(SelfOrderMessageTest, ADecisionIsWrittenInItsKeyOrderAndReadWithItsRequiredKeys) {
    SelfOrderStatusUpdateSocketModel decision;
    decision.orderRefId = QStringLiteral("SO-1001");
    // An empty device is set on purpose: it must be written as "" and not as null, which is the
    // form of an unset one in the next check.
    decision.deviceId = QStringLiteral("");
    decision.orderIdEnc = QStringLiteral("U08xMDAx");
    EXPECT_EQ(decision.toJson().dump(),
              R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"SO-1001","orderIdEnc":"U08xMDAx","deviceId":"","status":"S"})");
    // A new decision already has the status "S", while the reference, the encoded id and the
    // device have no default and are written as null.
    EXPECT_EQ(SelfOrderStatusUpdateSocketModel().toJson().dump(),
              R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":null,"orderIdEnc":null,"deviceId":null,"status":"S"})");

    struct Case {
        const char* text;
        // True when the fault stays empty. The kind and the status are required; the reference,
        // orderIdEnc and the device may be missing.
        bool readWhole;
        const char* ref;  // "" for none
        // What isAccepted() answers, also after a fault. In the last case reading stops at the
        // device, before the status "R", so the default "S" still stands and the answer is true.
        // It speaks for the sender only when the fault is empty.
        bool accepted;
    } cases[] = {
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1","orderIdEnc":null,"deviceId":"PC-2","status":"S"})", true, "S1", true},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1","status":"R"})", true, "S1", false},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1","status":"X"})", true, "S1", false},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","status":"S"})", true, "", true},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1"})", false, "S1", true},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1","status":null})", false, "S1", true},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1","status":1})", false, "S1", true},
        {R"({"orderRefId":"S1","status":"R"})", false, "", true},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":7,"status":"R"})", false, "", true},
        {R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"S1","deviceId":{},"status":"R"})", false, "S1", true},
    };
    for (const Case& c : cases) {
        QString fault;
        const auto m = SelfOrderStatusUpdateSocketModel::fromJson(selfOrderJson(c.text), &fault);
        EXPECT_EQ(fault.isEmpty(), c.readWhole) << c.text;
        // A missing reference and one that was never reached both turn into "" here; the readWhole
        // column tells them apart.
        EXPECT_EQ(m.orderRefId.value_or(QString()), QString::fromLatin1(c.ref)) << c.text;
        EXPECT_EQ(m.isAccepted(), c.accepted) << c.text;
    }
}

TEST(SelfOrderListTest, AListedOrderHoldsItsKeysAndItsSelfOrderLines) {
    const SelfOrderList order = SelfOrderList::fromJson(selfOrderJson(R"({
        "orderRefId": "SO-1001", "customerId": "CUST-01", "companyCode": "C101", "branchCode": "B01",
        "orderStatus": "P", "totalTaxableAmt": 82, "totalTaxAmt": 12.3, "totalPayableAmt": 94.3,
        "tableId": 1, "tableName": "T1", "tableNameAr": "طاولة 1", "tableCharges": 0, "txnChannel": "QR",
        "orderId": null, "counterCustId": {"any": "value"},
        "onlineOrderItems": [
            {"itemName": "Chicken Kebab", "itemNameAr": "كباب دجاج", "unitName": "Plate", "unitNameAr": "طبق",
             "itemUnitPrice": 28.0, "purchaseCount": 2,
             "itemNotes": [{"noteId": 11, "noteEn": "No onions", "noteAr": "بدون بصل", "noteType": "NOTE"}]},
            {"itemName": "Water", "unitName": "Bottle"}
        ],
        "addDate": "2026-03-04", "addDateTime": "2026-03-04 12:05:00", "modDate": "2026-03-04 12:05:00", "status": "P"})"));
    EXPECT_EQ(order.orderRefId, QString("SO-1001"));
    EXPECT_EQ(order.orderStatus, QString("P"));
    EXPECT_EQ(order.totalTaxableAmt, 82.0);
    EXPECT_EQ(order.totalPayableAmt, 94.3);
    // The backend sent the number 1, and the id is held as text whichever kind it came in.
    EXPECT_EQ(order.tableId, QString("1"));
    EXPECT_EQ(order.tableName, QString("T1"));
    EXPECT_FALSE(order.orderId);
    EXPECT_EQ(order.addDateTime, QString("2026-03-04 12:05:00"));
    // No key of this name is in the JSON; the count is taken from the entries of onlineOrderItems.
    // The purchase counts would also add up to 2 here, but the case of three empty lines further
    // down gives "3" and settles it.
    EXPECT_EQ(order.orderItemCount, "2");
    ASSERT_EQ(order.onlineOrderItems.size(), 2);
    const OrderItems& kebab = order.onlineOrderItems[0];
    EXPECT_EQ(kebab.itemNamewithtAR, QString("كباب دجاج"));
    EXPECT_EQ(kebab.itemNameUnittAR, QString("طبق"));
    // The price is the text form of the JSON number, so 28.0 keeps its decimal.
    EXPECT_EQ(kebab.itemPrice, QString("28.0"));
    EXPECT_EQ(kebab.purchaseCount, QString("2"));
    ASSERT_TRUE(kebab.itemNotes);
    ASSERT_EQ(kebab.itemNotes->size(), 1);
    EXPECT_EQ(kebab.itemNotes->at(0).noteAr, QString("بدون بصل"));
    // Arabic names fall back to the English ones; no count, price or notes read as "0", "0" and none.
    const OrderItems& water = order.onlineOrderItems[1];
    EXPECT_EQ(water.itemNamewithtAR, QString("Water"));
    EXPECT_EQ(water.itemNameUnittAR, QString("Bottle"));
    EXPECT_EQ(water.purchaseCount, QString("0"));
    EXPECT_EQ(water.itemPrice, QString("0"));
    // Missing notes give a list that is present and empty, so has_value() does not tell whether a
    // line has notes.
    ASSERT_TRUE(water.itemNotes);
    EXPECT_TRUE(water.itemNotes->isEmpty());
}

TEST(SelfOrderListTest, TablesAmountsAndLinesThatAreMissingOrOfAnotherKind) {
    struct Case {
        const char* text;
        const char* tableId; // "-" for none
        // Also "-" for none; an empty name counts as none, as the T7 case shows.
        const char* tableName;
        const char* count;
    } cases[] = {
        {R"({})", "-", "-", "0"},
        {R"({"tableId": "T7", "tableName": ""})", "T7", "-", "0"},
        {R"({"tableId": 7.5, "tableName": null, "onlineOrderItems": null})", "7.5", "-", "0"},
        {R"({"tableId": null, "tableName": "Terrace", "onlineOrderItems": []})", "-", "Terrace", "0"},
        {R"({"onlineOrderItems": [{}, {}, {}]})", "-", "-", "3"},
    };
    for (const Case& c : cases) {
        const SelfOrderList order = SelfOrderList::fromJson(selfOrderJson(c.text));
        EXPECT_EQ(order.tableId.value_or("-"), QString::fromLatin1(c.tableId)) << c.text;
        EXPECT_EQ(order.tableName.value_or("-"), QString::fromLatin1(c.tableName)) << c.text;
        EXPECT_EQ(order.orderItemCount, QString::fromLatin1(c.count)) << c.text;
        // No case has an amount, and it must stay unset instead of turning into 0.
        EXPECT_FALSE(order.totalPayableAmt) << c.text;
    }
    // Read-only keys are checked for their kind too; a list fails whole.
    for (const char* bad : {R"({"customerId": 5})", R"({"tableCharges": "x"})", R"({"totalPayableAmt": "94.3"})",
                            R"({"tableName": 3})", R"({"onlineOrderItems": {}})", R"({"onlineOrderItems": [5]})",
                            R"({"onlineOrderItems": [{"itemName": 3}]})", R"([])"})
        EXPECT_THROW(SelfOrderList::fromJson(selfOrderJson(bad)), WireError) << bad;
    EXPECT_EQ(selfOrdersFromJson(selfOrderJson(R"([{"orderRefId":"A"},{"orderRefId":"B"}])")).size(), 2);
    EXPECT_TRUE(selfOrdersFromJson(selfOrderJson("[]")).isEmpty());
    // The first order is readable, yet the number in the second one's reference fails the call, so
    // no partial list is returned.
    EXPECT_THROW(selfOrdersFromJson(selfOrderJson(R"([{"orderRefId":"A"},{"orderRefId":1}])")), WireError);
    EXPECT_THROW(selfOrdersFromJson(selfOrderJson(R"({"orderRefId":"A"})")), WireError);
    // A null in place of the list is an error here, unlike a null onlineOrderItems, which reads as
    // no lines.
    EXPECT_THROW(selfOrdersFromJson(Json()), WireError);
}
