/*
 * Checks how order JSON is turned into order records, from a whole demo order down to single
 * nested records. Most checks take a small JSON text through parse() and one of the readers, then
 * look at the members of the result. The cases are of three kinds: values read as given, fallbacks
 * for missing or null keys, and bad values, which must throw WireError. Larger sets of cases run
 * as tables in one loop that names the failing row.
 */
#include "orders_test_support.h"

#include <functional>

namespace {

// Goes through QString::fromUtf8 because some literals hold Arabic text, which has to be read as
// UTF-8 whatever the machine's locale is.
Json parse(const char* text) { return wire::parse(QString::fromUtf8(text)); }

TEST(OrderJson, DemoOrdersReadWithEveryNestedRecord) {
    const Json orders = demoOrders();
    // ASSERT stops the test here, so that orders[0] and orders[1] are not read from a value that
    // is no array or is too short.
    ASSERT_TRUE(orders.is_array());
    ASSERT_EQ(orders.size(), 2u);

    const auto paid = OrderInitResponseModel::fromJson(orders[0]);
    EXPECT_EQ(paid.orderId, "ORD-5001");
    EXPECT_EQ(paid.deliveryStatus, 3);
    // The colour is derived from deliveryType: TagColourByOrderType below ties 0xFF0F7BCF to
    // "EFR".
    EXPECT_EQ(paid.tagColor, 0xFF0F7BCFu);
    EXPECT_EQ(paid.totalDisplayAmt, 80.5);
    EXPECT_EQ(paid.addOntotal, 2.0);
    EXPECT_EQ(paid.netCollectedAmt, Json(80.5));
    EXPECT_EQ(paid.orderDeliveryTime, "");
    EXPECT_EQ(paid.description, "Window seat");
    EXPECT_FALSE(paid.jahezId.has_value());
    EXPECT_FALSE(paid.reservationId.has_value()); // not "#" when made from JSON
    EXPECT_FALSE(paid.paymentComplete.has_value());
    EXPECT_EQ(paid.isSelected, false);
    ASSERT_TRUE(paid.tableDetails);
    EXPECT_EQ(paid.tableDetails->tableName, "T7");
    EXPECT_EQ(paid.tableDetails->tableCharge, Json(0));
    ASSERT_TRUE(paid.deliveryCompanyDetails); // null in JSON: a company with empty names
    EXPECT_EQ(paid.deliveryCompanyDetails->displayName, "");
    ASSERT_TRUE(paid.taxDetails && paid.taxDetails->size() == 1);
    EXPECT_EQ((*paid.taxDetails)[0].displayTaxAmount, 10.5);
    EXPECT_EQ((*paid.taxDetails)[0].taxCategory->taxName, "VAT");
    ASSERT_TRUE(paid.orderSundries && paid.orderSundries->size() == 1);
    const OrderSundries& sundry = (*paid.orderSundries)[0];
    EXPECT_EQ(sundry.sundryCalcValue, "5");
    EXPECT_EQ(sundry.billSundry->sundryType, "A");
    EXPECT_EQ(sundry.billSundry->billsSundryPosAffectDetails->isFixed, "Y");

    ASSERT_TRUE(paid.paymentDetails);
    const PaymentDetails& pay = *paid.paymentDetails;
    EXPECT_EQ(pay.zakQrStr, "AQVTZWxsZXI=");
    ASSERT_TRUE(pay.orderPaymentSplit && pay.orderPaymentSplit->size() == 2);
    EXPECT_FALSE((*pay.orderPaymentSplit)[0].merchantPgChargeDetails);
    EXPECT_EQ((*pay.orderPaymentSplit)[1].merchantPgChargeDetails->paymentBrandAr, QString::fromUtf8("مدى"));
    EXPECT_EQ(pay.merchantPgChargeDetails->paymentBrand, "mada");

    ASSERT_TRUE(paid.orderItemList && paid.orderItemList->size() == 2);
    const OrderItems& kebab = (*paid.orderItemList)[0];
    EXPECT_EQ(kebab.itemName, "Chicken Kebab");
    EXPECT_EQ(kebab.itemNamewithtAR, QString::fromUtf8("كباب دجاج"));
    EXPECT_EQ(kebab.unit, "Plate");
    EXPECT_EQ(kebab.itemNameUnittAR, QString::fromUtf8("طبق"));
    EXPECT_EQ(kebab.itemId, "1001");
    EXPECT_EQ(kebab.purchaseCount, "2");
    EXPECT_EQ(kebab.itemPrice, "28.0");
    EXPECT_DOUBLE_EQ(*kebab.totalAmount, 56.0); // 2 x 28.00, its tax inside
    EXPECT_EQ(kebab.deliveryStatus, "3");
    // returnedQty is a raw Json value, so number and text stay apart: 0 on this line, an empty
    // text on the lemon line below. A line without the key also gets the empty text.
    EXPECT_EQ(kebab.returnedQty, Json(0));
    EXPECT_EQ(kebab.itemDetails->version, 1001);
    EXPECT_EQ(kebab.itemDetails->selectedGroup->version, 2);
    EXPECT_EQ(kebab.globalinventoryUnits->unitName, "Plate"); // the unit object read as a unit master
    ASSERT_TRUE(kebab.itemNotes && kebab.itemNotes->size() == 2);
    EXPECT_FALSE((*kebab.itemNotes)[0].taxId.has_value()); // never the text "null"
    EXPECT_EQ((*kebab.itemNotes)[1].taxId, "1");
    EXPECT_EQ((*kebab.itemNotes)[1].additionalNoteId, 12);
    EXPECT_FALSE(kebab.additionalNotes.has_value());
    EXPECT_EQ(kebab.returnQtyController, "");

    const OrderItems& lemon = (*paid.orderItemList)[1];
    EXPECT_EQ(lemon.itemName, "Fresh Lemon Mint");
    EXPECT_EQ(lemon.unit, "Fresh Lemon Mint");
    EXPECT_EQ(lemon.itemNamewithtAR, QString::fromUtf8("ليمون بالنعناع"));
    EXPECT_EQ(lemon.itemNameUnittAR, QString::fromUtf8("كوب"));
    EXPECT_EQ(lemon.itemPrice, "12.0");
    EXPECT_EQ(lemon.itemDetails->itemId, "2001");
    EXPECT_EQ(lemon.returnedQty, Json(""));

    const auto delivery = OrderInitResponseModel::fromJson(orders[1]);
    EXPECT_EQ(delivery.tagColor, 0xFF9C27B0u);
    EXPECT_EQ(delivery.jahezId, "448812");
    EXPECT_EQ(delivery.deliveryCompanyDetails->displayNameAr, QString::fromUtf8("الراكب السريع"));
    EXPECT_FALSE(delivery.tableDetails);
    EXPECT_FALSE(delivery.paymentDetails);
    // An empty list and no list are different results: taxDetails is present with no entries,
    // while orderSundries has no value at all.
    EXPECT_TRUE(delivery.taxDetails && delivery.taxDetails->empty());
    EXPECT_FALSE(delivery.orderSundries);
}

// Readers' fallbacks: one JSON object and what the record must hold.
struct Fallback {
    const char* name;
    const char* json;
    // The lambdas in the table take auto&, which becomes a const order when called through this
    // function type, so a check can read the record but not change it.
    std::function<void(const OrderInitResponseModel&)> check;
};

TEST(OrderJson, FallbacksOfTheOrderReader) {
    const std::vector<Fallback> cases = {
        {"no deliveryStatus", R"({})", [](auto& o) { EXPECT_EQ(o.deliveryStatus, 1); }},
        {"null deliveryStatus", R"({"deliveryStatus": null})", [](auto& o) { EXPECT_EQ(o.deliveryStatus, 1); }},
        {"lines from orderItemList over products",
         R"({"orderItemList": [{"itemId": 1}], "products": [{"itemId": 2}, {"itemId": 3}]})",
         [](auto& o) {
             // Both keys are given and only orderItemList is used: one line, not the two from
             // products. The number 1 is read as the text "1". A failed ASSERT leaves only this
             // lambda; the loop goes on with the next case.
             ASSERT_EQ(o.orderItemList->size(), 1);
             EXPECT_EQ((*o.orderItemList)[0].itemId, "1");
         }},
        {"null orderItemList falls back to products", R"({"orderItemList": null, "products": [{"itemId": 2}]})",
         [](auto& o) { EXPECT_EQ((*o.orderItemList)[0].itemId, "2"); }},
        {"no lines", R"({})", [](auto& o) { EXPECT_FALSE(o.orderItemList.has_value()); }},
        {"empty list is a list", R"({"orderItemList": []})",
         [](auto& o) { EXPECT_TRUE(o.orderItemList && o.orderItemList->empty()); }},
        {"no subTotalcc is null", R"({"subTotal": 5.0})", [](auto& o) { EXPECT_FALSE(o.subTotal.has_value()); }},
        {"payable twice", R"({"totalPayableAmt": 12.5, "totalDisplayAmt": 99.0})",
         [](auto& o) {
             // Both totals come from totalPayableAmt: 12.5 lands in each, and the 99.0 under
             // totalDisplayAmt is ignored. Without totalPayableAmt both are 0.0, as the next case
             // shows.
             EXPECT_EQ(o.totalPayableAmt, 12.5);
             EXPECT_EQ(o.totalDisplayAmt, 12.5);
         }},
        {"display total alone is not read", R"({"totalDisplayAmt": 99.0})",
         [](auto& o) {
             EXPECT_EQ(o.totalDisplayAmt, 0.0);
             EXPECT_EQ(o.totalPayableAmt, 0.0);
         }},
        {"whole numbers are reals", R"({"totalOrderAmt": 12})", [](auto& o) { EXPECT_EQ(o.totalOrderAmt, 12.0); }},
        {"missing times are empty", R"({})",
         [](auto& o) {
             EXPECT_EQ(o.orderAcceptTime, "");
             EXPECT_EQ(o.modDate, "");
             EXPECT_EQ(o.displayOrderId, "");
             // The fallbacks differ by member: modDate becomes an empty text but addDate stays
             // without a value, and totalOrderAmt becomes 0.0 but totalTaxableAmt stays without
             // one.
             EXPECT_FALSE(o.addDate.has_value());
             EXPECT_EQ(o.totalOrderAmt, 0.0);
             EXPECT_FALSE(o.totalTaxableAmt.has_value());
         }},
        {"jahez id as text", R"({"jahez_id": "J-1"})", [](auto& o) { EXPECT_EQ(o.jahezId, "J-1"); }},
        {"jahez id null", R"({"jahez_id": null})", [](auto& o) { EXPECT_FALSE(o.jahezId.has_value()); }},
        {"jahez id text null", R"({"jahez_id": "null"})", [](auto& o) { EXPECT_FALSE(o.jahezId.has_value()); }},
        {"delivery company half", R"({"deliveryCompanyDetails": {"displayName": null, "displayNameAr": "ع"}})",
         [](auto& o) {
             EXPECT_EQ(o.deliveryCompanyDetails->displayName, "");
             EXPECT_EQ(o.deliveryCompanyDetails->displayNameAr, QString::fromUtf8("ع"));
         }},
        {"reservation kept fields", R"({"counterReservation": {"customerName": "Sara", "mobile": 501234567,
                                         "tableName": "T1", "reservationId": "R1"}})",
         [](auto& o) {
             EXPECT_EQ(o.counterReservation->customerName, "Sara");
             EXPECT_EQ(o.counterReservation->mobile, 501234567);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(OrderInitResponseModel::fromJson(parse(c.json)));
    }
}

TEST(OrderJson, TagColourByOrderType) {
    // The match is case sensitive: "hdl" does not get the colour of "HDL" but the default
    // 0xFF01A87C, which unknown codes and null get as well. "PFS" has that same colour.
    const std::vector<std::pair<Json, quint32>> cases = {
        {Json("PFS"), 0xFF01A87Cu}, {Json("EFR"), 0xFF0F7BCFu}, {Json("HDL"), 0xFF9C27B0u},
        {Json("DRT"), 0xFFE540A8u}, {Json("hdl"), 0xFF01A87Cu}, {Json("XYZ"), 0xFF01A87Cu},
        {Json(), 0xFF01A87Cu},
    };
    for (const auto& [type, colour] : cases) {
        Json order = Json::object();
        order["deliveryType"] = type;
        EXPECT_EQ(OrderInitResponseModel::fromJson(order).tagColor, colour) << type.dump();
    }
}

// Values of the wrong kind fail the whole record, also from deep inside.
TEST(OrderJson, WrongKindsFailTheWholeOrder) {
    // Some rows fail through what is missing: a taxDetails entry needs a taxCategory that is not
    // null, and an amount as well, since an empty taxCategory alone throws. Numeric text is not
    // converted for totalOrderAmt, so "12.0" fails too.
    const std::vector<const char*> bad = {
        R"({"totalOrderAmt": "12.0"})",
        R"({"orderId": 5})",
        R"({"deliveryStatus": "1"})",
        R"({"tableDetails": "T1"})",
        R"({"tableDetails": {"tableId": "7"}})",
        R"({"orderItemList": {}})",
        R"({"orderItemList": [5]})",
        R"({"orderItemList": [{"orderItemId": 5}]})",
        R"({"orderItemList": [{"itemTotal": "ten"}]})",
        R"({"orderItemList": [{"itemNotes": [{"noteId": "1"}]}]})",
        R"({"orderItemList": [{"itemDetails": {"id": "x"}}]})",
        R"({"orderItemList": [{"itemDetails": {"selectedGroup": {"level": "2.5"}}}]})",
        R"({"orderItemList": [{"unitDetails": {"version": "1"}}]})",
        R"({"taxDetails": [{"totalTaxAmount": 1.0}]})",
        R"({"taxDetails": [{"taxCategory": null, "totalTaxAmount": 1.0}]})",
        R"({"taxDetails": [{"taxCategory": {}}]})",
        R"({"orderSundries": [{"sundryCalcValue": true}]})",
        R"({"orderSundries": [{"billSundry": {"billsSundryId": "3"}}]})",
        R"({"paymentDetails": {"paymentAmount": "25.0"}})",
        R"({"paymentDetails": {"promoAndOfferDetails": {"promoValue": "5"}}})",
        R"({"paymentDetails": {"orderPaymentSplit": [{"pgChargeId": 1.5}]}})",
        R"({"counterReservation": {"mobile": "0501234567"}})",
        R"({"counterReservation": {"reservationFromDateTime": 20240512}})",
        R"({"deliveryCompanyDetails": {"displayName": 1}})",
    };
    for (const char* json : bad) {
        SCOPED_TRACE(json);
        // One bad value deep inside must end the whole read, so the caller gets an exception and
        // not a half-filled order.
        EXPECT_THROW(OrderInitResponseModel::fromJson(parse(json)), WireError);
    }
}

// The details reply gives a sundry's value as a number, a saved order as text.
TEST(OrderJson, SundryValueReadsAsTextFromATextOrANumber) {
    const auto read = [](const char* json) {
        return OrderSundries::fromJson(parse(json)).sundryCalcValue.value_or("(none)");
    };
    EXPECT_EQ(read(R"({"sundryCalcValue": "5"})"), "5");
    // A whole number must give "5" and not "5.0", so that it equals the text form of the same
    // value.
    EXPECT_EQ(read(R"({"sundryCalcValue": 5})"), "5");
    EXPECT_EQ(read(R"({"sundryCalcValue": 7.5})"), "7.5");
    EXPECT_EQ(read(R"({"sundryCalcValue": null})"), "(none)");
}

TEST(OrderJson, LineReadersFallBackAsTheirTablesSay) {
    const auto empty = OrderItems::fromJson(parse("{}"));
    // Quantity and price are texts, so their fallback is "0", while the amounts fall back to the
    // real 0.0.
    EXPECT_EQ(empty.purchaseCount, "0");
    EXPECT_EQ(empty.itemTotal, 0.0);
    EXPECT_EQ(empty.totalTax, 0.0);
    EXPECT_EQ(empty.totalAmount, 0.0);
    EXPECT_EQ(empty.itemPrice, "0");
    EXPECT_EQ(empty.itemName, "");
    EXPECT_EQ(empty.itemNamewithtAR, "");
    EXPECT_EQ(empty.returnedQty, Json(""));
    EXPECT_EQ(empty.addOntotal, 0.0);
    // A missing itemNotes becomes an empty list that can be looped over; taxDetails has no such
    // fallback and stays without a value.
    EXPECT_TRUE(empty.itemNotes && empty.itemNotes->empty());
    EXPECT_FALSE(empty.isNoteAvailable.has_value());
    EXPECT_FALSE(empty.taxDetails.has_value());

    const auto priced = OrderItems::fromJson(parse(R"({"itemTotal": 10, "totalTax": 1.5, "itemUnitPrice": null,
        "purchaseCount": 1.5, "itemDetails": {"itemName": "Tea"}})"));
    // The line total is worked out from its parts: itemTotal 10 plus totalTax 1.5 gives 11.5.
    EXPECT_EQ(priced.totalAmount, 11.5);
    EXPECT_EQ(priced.itemPrice, "0"); // null is no price text
    EXPECT_EQ(priced.purchaseCount, "1.5");
    EXPECT_EQ(priced.itemNamewithtAR, "Tea"); // no global master: the item's own name

    const auto hashName = OrderItems::fromJson(
        parse(R"({"productDetails": {"itemName": "Cola", "itemNameAr": "#", "itemNameEn": "Cola EN"}})"));
    // "#" counts as no Arabic name, so itemName is used in its place, and not itemNameEn.
    EXPECT_EQ(hashName.itemNamewithtAR, "Cola");
    EXPECT_FALSE(hashName.itemPrice.has_value()); // a product without a price: none, not "null"

    // The self-order form is flat: item and unit names sit on the line itself, and itemTotal may
    // arrive as the text "10" without failing the read.
    const auto self = OrderItems::fromJsonForSelfOrder(parse(R"({"itemName": "Tea", "unitName": "Cup",
        "unitNameAr": "كوب", "itemTotal": "10", "totalTax": 1.5, "itemUnitPrice": 11.5, "addOntotal": 1.0})"));
    EXPECT_EQ(self.itemNamewithtAR, "Tea");
    EXPECT_EQ(self.itemNameUnittAR, QString::fromUtf8("كوب"));
    EXPECT_EQ(self.totalAmount, 11.5);
    EXPECT_EQ(self.itemPrice, "11.5");
    // The JSON does carry addOntotal 1.0, but this reader leaves the member without a value, where
    // fromJson gives 0.0 even for a missing key.
    EXPECT_FALSE(self.addOntotal.has_value());
    EXPECT_FALSE(self.stockEffect.has_value());
    EXPECT_FALSE(self.itemDetails.has_value());
    EXPECT_THROW(OrderItems::fromJsonForSelfOrder(parse(R"({"itemNameAr": 3})")), WireError);
}

TEST(OrderJson, NestedRecordReaders) {
    const auto item = ItemDetails::fromJson(parse(R"({"id": 17, "version": 3,
        "globalInventoryItemMaster": {"itemName": "X", "other": 1}})"));
    // version is filled from the key id, so 17 wins and the 3 under version is ignored. Without an
    // id it is 0.
    EXPECT_EQ(item.version, 17);
    EXPECT_EQ(item.globalInventoryItemMaster->itemName, "X");
    EXPECT_EQ(ItemDetails::fromJson(parse("{}")).version, 0);

    const auto group = SelectedGroup::fromJson(parse(R"({"level": "2"})"));
    // level accepts a text that is a whole number: "2" gives 2, while "2.5" is among the failing
    // orders above.
    EXPECT_EQ(group.level, 2);
    EXPECT_EQ(group.version, 0);

    const auto tax = TaxDetails::fromJson(parse(R"({"taxCategory": {}, "displayTaxAmountcc": 2.5, "totalTaxAmount": 3.0})"));
    // displayTaxAmountcc wins when both amounts are there, 2.5 over 3.0; without it totalTaxAmount
    // is taken, as the next check shows.
    EXPECT_EQ(tax.displayTaxAmount, 2.5);
    EXPECT_EQ(TaxDetails::fromJson(parse(R"({"taxCategory": {}, "totalTaxAmount": 3})")).displayTaxAmount, 3.0);

    const auto sundry = OrderSundries::fromJson(parse(R"({"taxCategory": {"taxPercentage": 15, "taxCategoryCode": "S"}})"));
    EXPECT_EQ(sundry.taxCategory->taxPercentage, 15.0);
    EXPECT_EQ(sundry.taxCategory->taxCategoryCode, "S");
    EXPECT_FALSE(OrderSundries::fromJson(parse("{}")).billSundry);

    const auto promo = parse(R"({"promoId": "P1", "promoValue": 5.0, "eligbleAmount": 20.0})");
    const Json promoOut = PromoAndOfferDetails::fromJson(promo).toJson();
    // Only three values are read, yet the writer puts out 16 keys: a member without a value is
    // written as null and not left out.
    EXPECT_EQ(promoOut.size(), 16u);
    // The spelling eligbleAmount is part of the JSON format, so reader and writer must both keep
    // it.
    EXPECT_EQ(promoOut["eligbleAmount"], Json(20.0));
    EXPECT_TRUE(promoOut["remarks"].is_null());

    const auto table = TableDetails::fromJson(parse(R"({"tableCharge": "12.5"})"));
    EXPECT_EQ(table.tableCharge, Json("12.5"));
}

} // namespace
