// The live orders board's list request and the order rows of its counter
// list, as the backend sends them and as a card shows them.
#include "modules/live_order/models/live_pending_order_list_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One of the day's rows as the backend sends it, every key present; the
// cases below change a few keys.
const char* const kLiveRow = R"json({
  "orderId": "ORD-7103", "customerId": "CUST-77", "companyCode": "C101", "branchCode": "B01", "invoiceId": null,
  "totalOrderAmt": 63, "discountCalcType": null, "discountPerc": 0, "orderType": "NRM", "totalDiscountAmt": 0.0,
  "orderStatus": "A", "paymentStatus": "A", "deliveryStatus": 3, "tokenNo": "33", "waiterCode": null,
  "deliveryType": "HDL",
  "deliveryCompanyDetails": {"deliveryCompanyId": 1, "displayName": "Fast Riders", "displayNameAr": "الراكب السريع"},
  "paymentMode": null, "paymentType": null, "totalTaxableAmt": 54.78, "totalTaxAmt": 8, "totalPayableAmt": 63.0,
  "netCollectedAmt": 0, "addUser": "cashier2", "posShiftId": "SH-12", "cashierId": "CSH-2",
  "orderAcceptTime": "2026-03-04T09:41:00", "bankRefNo": null, "creditorAccount": null, "promoId": null,
  "promoAmount": 0, "cashierName": "cashier2", "orderReadyTime": "2026-03-04T10:05:00", "orderDeliveryTime": null,
  "addDate": "2026-03-04T09:40:00", "modDate": "2026-03-04T10:05:00", "txnChannel": "WIN", "totalStockValue": 0,
  "tableHours": 0, "tableCharges": 0.0, "displayOrderId": "2003", "counterCustId": 12,
  "taxDetails": [{"taxCategory": {"taxId": 1, "taxName": "VAT", "taxPercentage": 15.0},
                  "totalSaleValue": 63.0, "totalTaxableAmount": 54.78, "totalTaxAmount": 8.22,
                  "displayTaxAmountcc": 8.22}],
  "tableDetails": {"tableId": 3, "tableName": "Terrace 1", "tableCharge": 0},
  "creditAccDetails": {"account": "1103"},
  "terminalDetails": {"posTerminalId": 1, "terminalName": "Counter 1", "voucherSeriesCode": 11},
  "orderItemList": [{"orderItemId": "ORD-7103-1", "itemId": 1001, "unitId": "U1", "purchaseCount": 2,
                     "itemUnitPrice": 28.0, "itemTotal": 48.7, "totalTax": 7.3,
                     "itemDetails": {"itemId": "1001", "itemName": "Chicken Kebab"},
                     "unitDetails": {"unitId": "U1", "unitName": "Plate"}, "itemNotes": []}],
  "orderAcceptTimeStr": "09:41 AM", "orderDeliveryTimeStr": null, "orderReadyTimeStr": "10:05 AM",
  "orderTimeStr": "09:40 AM", "homeDeliveryAddress": null, "orderPaymentSplit": [{"paymentMode": "CASH"}]
})json";

// The changes are laid over the top level only: a nested object replaces the old one whole and is
// not merged into it. For example, {"tableDetails": {"tableCharge": "0"}} leaves a table without
// its id and name. The text "<absent>" removes the key, which is a different case from setting it
// to null.
Json liveRowWith(const char* changes) {
    Json row = Json::parse(kLiveRow);
    // Kept in a variable because items() only refers to the object, and a temporary would be gone
    // before the loop ran.
    const Json changed = Json::parse(changes);
    for (const auto& [key, value] : changed.items()) {
        if (value == "<absent>") row.erase(key);
        else row[key] = value;
    }
    return row;
}

// Returns the message of a reply that fails as a whole. "no failure" stands for a reply that was
// read, so a missing error shows up as a wrong text in the comparison.
std::string liveFailure(const QString& text, const QString& merchantType = QStringLiteral("RESTAURANT")) {
    try {
        (void)pendingordersFromJsonPend(text, merchantType);
    } catch (const WireError& e) {
        return e.what();
    }
    return "no failure";
}

// The number is not padded with zeros. The colours compared here start with FF, so they come out
// with all eight digits.
std::string hexColor(quint32 c) { return QString::number(c, 16).toUpper().toStdString(); }

} // namespace

TEST(LiveOrderRecords, TheListRequestsCarryTheFixedLanguage) {
    // The values are company, branch and status, in that order. The second body has no company and
    // sends the branch code under branchId instead of branchCode.
    LivePendingOrderListRequestModel request{QStringLiteral("C101"), QStringLiteral("B01"), QStringLiteral("ALL")};
    EXPECT_EQ(wire::dump(request.toJson()), R"({"companyCode":"C101","branchCode":"B01","status":"ALL","languageId":"3"})");
    EXPECT_EQ(wire::dump(request.toJsonJahiz()), R"({"branchId":"B01","status":"ALL","languageId":"3"})");
}

// What a card shows for each order type, for a restaurant and for a
// service business.
TEST(LiveOrderRecords, TheCardLabelsColoursAndIconsFollowTheOrderTypeAndMerchant) {
    // Each case changes kLiveRow, a normal order (NRM) with delivery type HDL, so "{}" is a
    // delivery by Fast Riders. Names that are sent but empty are shown empty; the general label,
    // DELIVERY or RESERVATION by merchant, appears when the company is null or missing. Even then
    // an HDL row has a deliveryCompanyDetails value, which is why company is true there. For a
    // service business DRT loses its label but keeps its colour and icons.
    const struct {
        const char* merchant;
        const char* changes;
        const char* label;
        const char* labelAr;
        const char* color;
        const char* icon;
        const char* serviceIcon;
        bool company;
    } cases[] = {
        {"RESTAURANT", R"({"deliveryType": "PFS"})", "TAKE OUT", "طلب خارجي", "FF01A87C", "shopping_bag", "delivery_truck", false},
        {"RESTAURANT", R"({"deliveryType": "EFR"})", "EAT IN", "طلب محلي", "FF0F7BCF", "table_restaurant", "chair", false},
        {"RESTAURANT", R"({"deliveryType": "DRT"})", "DRIVE THRU", "طلب سيارة", "FFE540A8", "car", "car", false},
        {"RESTAURANT", "{}", "Fast Riders", "الراكب السريع", "FF9C27B0", "delivery_truck", "calendar", true},
        {"RESTAURANT", R"({"deliveryCompanyDetails": {"displayName": "", "displayNameAr": ""}})", "", "", "FF9C27B0",
         "delivery_truck", "calendar", true},
        {"RESTAURANT", R"({"deliveryCompanyDetails": null})", "DELIVERY", "توصيل", "FF9C27B0", "delivery_truck",
         "calendar", true},
        {"SERVICE", R"({"deliveryCompanyDetails": "<absent>"})", "RESERVATION", "الحجز", "FF9C27B0", "delivery_truck",
         "calendar", true},
        {"SERVICE", R"({"deliveryType": "EFR"})", "INTERNAL SERVICE", "خدمة داخلية", "FF0F7BCF", "table_restaurant",
         "chair", false},
        // A reservation's order keeps its type's icons in the reservation colour.
        {"RESTAURANT", R"({"deliveryType": "PFS", "orderType": "RES"})", "TAKE OUT", "طلب خارجي", "FF180F8D",
         "shopping_bag", "delivery_truck", false},
        // Codes the merchant's tables do not know keep their row, named by the code.
        {"RESTAURANT", R"({"deliveryType": "XYZ"})", "XYZ", "XYZ", "FF01A87C", "shopping_basket", "settings", false},
        {"SERVICE", R"({"deliveryType": "DRT"})", "DRT", "DRT", "FFE540A8", "car", "car", false},
        {"RESTAURANT", R"({"deliveryType": null})", "", "", "FF01A87C", "shopping_basket", "settings", false},
    };
    for (const auto& c : cases) {
        // Names the merchant and the changes in a failure, since all the cases run through the
        // same checks.
        SCOPED_TRACE(std::string(c.merchant) + " " + c.changes);
        const LiveOrderList row = LiveOrderList::fromJson(liveRowWith(c.changes), QString::fromLatin1(c.merchant));
        // The labels hold Arabic and are decoded as UTF-8. The icon names and merchant types are
        // plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(row.deliveryTypeLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(row.deliveryTypeLabelAr, QString::fromUtf8(c.labelAr));
        EXPECT_EQ(hexColor(row.deliveryTypeColor), c.color);
        EXPECT_EQ(row.deliveryTypeIcon, QString::fromLatin1(c.icon));
        EXPECT_EQ(row.serviceTypeIcon, QString::fromLatin1(c.serviceIcon));
        EXPECT_EQ(row.deliveryCompanyDetails.has_value(), c.company);
        // Sorting into a status list sets these; until then a row is pending.
        EXPECT_EQ(hexColor(row.statusColor), "FFD84040");
        EXPECT_EQ(row.statusTimeStr, "");
    }
    // A row that was not read from a reply holds the key of a label in both languages, not the
    // label itself.
    const LiveOrderList unread;
    EXPECT_EQ(unread.deliveryTypeLabel, "take_out_label");
    EXPECT_EQ(unread.deliveryTypeLabelAr, "take_out_label");
}

TEST(LiveOrderRecords, ARowKeepsItsAmountsAndListsAsSentAndWritesTheBackendsKeys) {
    // The second row mixes keys that are missing with keys that are null, and both have to end up
    // as no value. The third sends an empty item list, which has to stay an empty list.
    const QList<LiveOrderList> rows = pendingordersFromJsonPend(
        QString::fromStdString(Json::array({liveRowWith("{}"), liveRowWith(R"({"orderItemList": "<absent>",
            "taxDetails": null, "tableDetails": "<absent>", "terminalDetails": null, "orderType": "RES"})"),
                                            liveRowWith(R"({"orderItemList": []})")})
                                   .dump()),
        QStringLiteral("RESTAURANT"));
    // Stops the test here if a row was left out, because the rows are indexed from now on.
    ASSERT_EQ(rows.size(), 3);
    const LiveOrderList& row = rows[0];
    EXPECT_EQ(row.deliveryStatus, 3);
    EXPECT_EQ(row.counterCustId, 12);
    // The reply has 8 without a fraction. It is read into a real, and so is written back as 8.0
    // further down.
    EXPECT_EQ(row.totalTaxAmt, 8.0) << "any number where a real is due";
    EXPECT_EQ(row.totalPayableAmt, 63.0);
    EXPECT_EQ(row.orderReadyTimeStr, "10:05 AM");
    EXPECT_FALSE(row.orderDeliveryTimeStr);
    ASSERT_TRUE(row.orderItemList);
    // The name is nested in the reply, under the item's itemDetails, and is lifted onto the item
    // itself.
    EXPECT_EQ(row.orderItemList->first().itemName, "Chicken Kebab");
    // The count is sent as the number 2 and kept as a text.
    EXPECT_EQ(row.orderItemList->first().purchaseCount, "2");
    ASSERT_TRUE(row.taxDetails);
    // The value comes from the key displayTaxAmountcc, spelled that way in the reply.
    EXPECT_EQ(row.taxDetails->first().displayTaxAmount, 8.22);
    EXPECT_EQ(row.tableDetails->tableName, "Terrace 1");
    EXPECT_EQ(row.terminalDetails->terminalName, "Counter 1");
    EXPECT_FALSE(row.socketOrder);
    EXPECT_FALSE(rows[1].orderItemList) << "no list when the key is missing";
    EXPECT_FALSE(rows[1].taxDetails);
    EXPECT_TRUE(rows[2].orderItemList && rows[2].orderItemList->isEmpty());

    // Every backend key but the order type and the delivery company, in the
    // reply's order; the amounts as they came (63 stays 63, 0.0 stays 0.0).
    const Json written = row.toJson();
    // The keys are gathered in the order in which they are written, so the comparison fails on a
    // moved key as well as on a missing or added one.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    const std::vector<std::string> expected = {
        "orderId", "customerId", "companyCode", "branchCode", "invoiceId", "totalOrderAmt", "discountCalcType",
        "discountPerc", "totalDiscountAmt", "orderStatus", "paymentStatus", "deliveryStatus", "tokenNo",
        "waiterCode", "deliveryType", "paymentMode", "paymentType", "totalTaxableAmt", "totalTaxAmt",
        "totalPayableAmt", "netCollectedAmt", "addUser", "posShiftId", "cashierId", "orderAcceptTime", "bankRefNo",
        "creditorAccount", "promoId", "promoAmount", "cashierName", "orderReadyTime", "orderDeliveryTime",
        "addDate", "modDate", "txnChannel", "totalStockValue", "tableHours", "tableCharges", "displayOrderId",
        "counterCustId", "taxDetails", "tableDetails", "creditAccDetails", "terminalDetails", "orderItemList",
        "orderAcceptTimeStr", "orderDeliveryTimeStr", "orderReadyTimeStr", "orderTimeStr", "homeDeliveryAddress",
        "orderPaymentSplit"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(written["totalOrderAmt"].dump(), "63");
    EXPECT_EQ(written["totalDiscountAmt"].dump(), "0.0");
    EXPECT_EQ(written["totalTaxAmt"].dump(), "8.0");
    EXPECT_EQ(written["creditAccDetails"].dump(), R"({"account":"1103"})");
    EXPECT_EQ(written["orderPaymentSplit"].dump(), R"([{"paymentMode":"CASH"}])");
    EXPECT_TRUE(written["invoiceId"].is_null());
    // A nested record writes all its keys, with null for those the reply did not have, though the
    // row sent only three of them.
    EXPECT_EQ(wire::dump(written["terminalDetails"]),
              R"({"posTerminalId":1,"companyCode":null,"branchCode":null,"addUser":null,"terminalName":"Counter 1","status":null,"openClose":null,"voucherSeriesCode":11,"terminalCashAccount":null,"terminalBankAccount":null,"terminalCreditAccount":null,"autoPostingFlag":null,"terminalDescription":null,"addDate":null,"modDate":null})");
    EXPECT_EQ(wire::dump(written["tableDetails"]),
              R"({"tableId":3,"tableName":"Terrace 1","companyCode":null,"branchCode":null,"acFlag":null,"seatingCapacity":null,"maxExpandableTo":null,"occupancyFlag":null,"status":null,"addUser":null,"addDate":null,"modDate":null,"tableChargeType":null,"tableCharge":0,"bid":null})");

    // The optional parts are left out when the row has none.
    const Json bare = rows[1].toJson();
    // Left out means that the key is not there at all, unlike invoiceId, which is written as null.
    // orderType is absent for another reason: it is never written, although this row was sent with
    // RES.
    for (const char* key : {"taxDetails", "tableDetails", "terminalDetails", "orderItemList", "orderType"})
        EXPECT_FALSE(bare.contains(key)) << key;
    // The order type was still read, as the reservation colour shows in place of the delivery one.
    EXPECT_EQ(hexColor(rows[1].deliveryTypeColor), "FF180F8D");
}

// A row that does not read costs that row alone: the others come back in
// reply order and the reason names the order and the key. Only a reply that
// is not a list fails as a whole.
TEST(LiveOrderRecords, AMistypedRowIsLeftOutNamingTheOrderAndTheKey) {
    EXPECT_EQ(liveFailure(QStringLiteral(R"({"orderId": "x"})")), "pendingOrders: expected a list, got object");
    // Only a part of the message is checked, since the text is cut off in mid-object and the rest
    // of the message is left open.
    EXPECT_NE(liveFailure(QStringLiteral("[{")).find("malformed JSON"), std::string::npos);

    // The error is a part of the reason recorded for the row. The reason starts with the order's
    // displayOrderId, 2003 in kLiveRow. It starts with "?" when there is none to name, as for a
    // row that is just a number, or when displayOrderId itself is of the wrong kind. A fault deep
    // inside an item, such as its unit's version, still costs the whole row and is reported under
    // the order's number.
    const struct {
        Json bad;
        const char* error;
    } cases[] = {
        {Json(1), "?: pendingOrders: expected an object, got number"},
        {liveRowWith(R"({"deliveryStatus": "1"})"), R"(2003: "deliveryStatus": expected an integer, got string)"},
        {liveRowWith(R"({"deliveryType": 5})"), R"(2003: "deliveryType": expected a text, got number)"},
        {liveRowWith(R"({"totalOrderAmt": "63"})"), R"("totalOrderAmt": expected a number, got string)"},
        {liveRowWith(R"({"totalTaxAmt": "8"})"), R"("totalTaxAmt": expected a number, got string)"},
        {liveRowWith(R"({"tableDetails": []})"), R"("tableDetails": expected an object, got array)"},
        {liveRowWith(R"({"tableDetails": {"tableCharge": "0"}})"), R"("tableCharge": expected a number, got string)"},
        {liveRowWith(R"({"terminalDetails": {"posTerminalId": "1"}})"), R"("posTerminalId": expected an integer, got string)"},
        {liveRowWith(R"({"deliveryCompanyDetails": "Fast"})"), R"("deliveryCompanyDetails": expected an object, got string)"},
        {liveRowWith(R"({"orderItemList": [3]})"), "orderItemList: expected an object, got number"},
        {liveRowWith(R"({"taxDetails": [{"totalSaleValue": 1.0}]})"), R"("taxCategory": expected an object, got null)"},
        {liveRowWith(R"({"orderTimeStr": 9})"), R"("orderTimeStr": expected a text, got number)"},
        // The unit of a line as a catalogue writes it, its version a text.
        {liveRowWith(R"({"orderItemList": [{"itemId": 1001, "unitDetails": {"unitId": "U1", "version": "1"}}]})"),
         R"(2003: "version": expected an integer, got string)"},
        {liveRowWith(R"({"displayOrderId": 2003})"), R"(?: "displayOrderId": expected a text, got number)"},
    };
    for (const auto& c : cases) {
        // Rows are long, so the trace shows only the first 120 characters.
        SCOPED_TRACE(c.bad.dump().substr(0, 120));
        // The bad row stands between two good ones, so the check on the ids shows that reading
        // goes on after it and that the order is kept.
        Json before = liveRowWith(R"({"displayOrderId": "2001"})");
        Json after = liveRowWith(R"({"displayOrderId": "2002"})");
        QStringList unread;
        const QList<LiveOrderList> rows = pendingordersFromJsonPend(
            QString::fromStdString(Json::array({before, c.bad, after}).dump()), QStringLiteral("RESTAURANT"), &unread);
        QStringList ids;
        for (const LiveOrderList& row : rows) ids << row.displayOrderId.value_or("-");
        EXPECT_EQ(ids, QStringList({"2001", "2002"}));
        // Has to hold before the first reason is looked at, and fixes one reason for one bad row.
        ASSERT_EQ(unread.size(), 1);
        EXPECT_TRUE(unread[0].contains(QString::fromUtf8(c.error))) << unread[0].toStdString();
    }
    // The company of an order that is not a delivery is not read at all.
    QStringList unread;
    // The same text "Fast" costs an HDL row its place in the cases above. With EFR the row is read
    // and no reason is recorded.
    EXPECT_EQ(pendingordersFromJsonPend(
                  QString::fromStdString(
                      Json::array({liveRowWith(R"({"deliveryType": "EFR", "deliveryCompanyDetails": "Fast"})")}).dump()),
                  QStringLiteral("RESTAURANT"), &unread)
                  .size(),
              1);
    EXPECT_EQ(unread, QStringList());
}
