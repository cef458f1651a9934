/*
 * Checks how sales models read backend JSON, write it again, convert to the cart's types and
 * survive binary storage. Two builders of lite JSON and one filled return feed most of the tests,
 * which alter a copy and look for either a value or a WireError. The return is followed along two
 * paths: its request body, where amounts are rounded, and its stored record, where they are not.
 * The last test sends the same models over HTTP to a backend double and parses what comes back. It
 * saves a return before asking for its details, because the second request needs the id the first
 * one answers.
 */
#include "../orders/orders_test_support.h"

#include "modules/sales/models/invoice_list_model.h"
#include "modules/sales/models/order_details_lite.h"
#include "modules/sales/models/pending_order_list_model.h"
#include "modules/sales/models/return_request_model.h"

#include <QNetworkAccessManager>
#include <cctype>
#include <QNetworkReply>

using namespace order_details_lite;

namespace {

// The kind of each number matters here: purchaseCount must be written 2.0, since ReadingRules
// shows that a plain 2 is refused, while itemUnitPrice is read from the integer 12. The single
// note and single tax let tests reach them at index 0.
Json liteLineJson() {
    return Json::parse(R"({
      "orderItemId":"OI-1","itemId":"1001","itemName":"Kebab","itemPrintName":"Kebab","itemGlobalName":"كباب",
      "itemGlobalPrintName":"كباب","itemUnitPrice":12,"purchaseCount":2.0,"totalTax":1.5,"itemTotal":10,
      "orderStatus":"A","paymentStatus":"P","deliveryStatus":3,"deliveryType":"EFR","paymentMode":"CSH",
      "taxableAmount":8.5,"unitId":"U1","unitName":"Plate","symbolName":"PL","unitDesc":"","unitGlobalName":"طبق",
      "itemNotes":[{"noteId":12,"noteEn":"Sauce","noteAr":"صوص","noteType":"ADDON","addOnitemId":"3001",
        "addOnItemName":"Sauce","addOnItemNameAr":"صوص","addOnUnitId":"U1","addOnUnitName":"Cup",
        "addOnUnitNameAr":"كوب","price":1.0,"quantity":2.0,"totalTax":0.456,"itemTotal":2.0,"taxId":1}],
      "orderItemTaxes":[{"orderItemId":"OI-1","taxId":1,"taxName":"VAT","taxNameArabic":"ض","commonTag":"VAT",
        "taxType":"I","taxCalcType":"P","taxCalcVal":15.0,"itemTotal":10,"taxableAmt":8.5,"taxAmt":1.5,
        "addDate":"2024-01-05T23:59:00","modDate":"2024-01-06 10:20:30","status":"A","bId":"b1"}]})");
}

// A paid order, so paymentDetails is read. As in the line, discountPerc has to be 12.0 and not 12,
// but totalOrderAmt may be an integer. The element of sundryTaxes has an arbitrary member, which
// the decode accepts.
Json liteOrderJson() {
    Json j = Json::parse(R"({"orderId":"ORD-1","paymentStatus":"P","totalOrderAmt":12,"discountPerc":12.0,
      "orderReadyTime":"2024-01-05T10:20:30","orderDeliveryTime":"2024-01-05 11:00",
      "paymentDetails":{"paymentId":"P1","paymentType":"POS","txnType":"SALE","paymentMode":"CSH",
        "paymentAmount":12,"charges":0.0,"txnChannel":"POS","txnChannelType":"ON","status":"S","pgRefNo":""},
      "deliveryCompany":{"deliveryCompanyName":"Fast","deliveryCompanyNameAr":"سريع","displayName":"F",
        "displayNameAr":"س","imgUrl":""},
      "orderSundries":[{"percentage":0.0,"amount":5.0,"billSundryName":"Service","billSundryNameAr":"خدمة",
        "billSundryId":3,"sundryType":"A","sundryCalcType":"AM","sundryCalcValue":5.0}],
      "sundryTaxes":[{"x":1}],
      "taxDetails":[{"taxName":"VAT","taxNameArabic":"ض","taxCategoryCode":"S","totalSaleValue":12,
        "totalTaxableAmount":10.43,"totalTaxAmount":1.57}]})");
    // The line is added as a one-element array, so paths such as orderItemList, 0, itemNotes, 0 in
    // the failing cases exist before they are changed.
    j["orderItemList"] = Json::array({liteLineJson()});
    return j;
}

TEST(LiteDetails, DateFormsAndTheirText) {
    // For a refused text iso stays empty and is not compared, because the loop looks at it only
    // when a moment was returned.
    struct Case { const char* text; bool ok; const char* iso; };
    const Case cases[] = {
        {"2024-01-05T10:20:30", true, "2024-01-05T10:20:30.000"},
        {"2024-01-05 10:20:30", true, "2024-01-05T10:20:30.000"},
        {"2024-01-05T10:20", true, "2024-01-05T10:20:00.000"},
        {"2024-01-05", true, "2024-01-05T00:00:00.000"},
        {"2024-01-05T10:20:30.5", true, "2024-01-05T10:20:30.500"},
        {"2024-01-05T10:20:30Z", true, "2024-01-05T10:20:30.000Z"},
        {"2024-01-05T10:20:30+03:00", true, "2024-01-05T07:20:30.000Z"},
        {"2024-01-05 12:20:30-0130", true, "2024-01-05T13:50:30.000Z"},
        {"05/01/2024", false, ""},
        {"2024-13-05", false, ""},
        {"", false, ""},
    };
    // A text with an offset comes out in UTC with a Z: 12:20:30-0130 is an hour and a half behind,
    // so it becomes 13:50:30.000Z. A text without an offset keeps its clock time and gets no Z.
    // Missing seconds or a missing time read as zero, and the milliseconds are written even when
    // zero.
    for (const Case& c : cases) {
        const auto moment = parseIsoDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(bool(moment), c.ok) << c.text;
        if (moment) { EXPECT_EQ(isoText(*moment), QString::fromUtf8(c.iso)) << c.text; }
    }
    // The tax's add date is the date alone, padded to four digits.
    OrderItemTax tax = OrderItemTax::fromJson(liteLineJson()["orderItemTaxes"][0]);
    // The date was read from 2024-01-05T23:59:00, so the time is dropped without rounding to the
    // next day. modDate, beside it, keeps its time and has its space turned into a T.
    EXPECT_EQ(tax.toJson()["addDate"], "2024-01-05");
    EXPECT_EQ(tax.toJson()["modDate"], "2024-01-06T10:20:30.000");
    // Year 987 has three digits, which makes a missing leading zero visible in the text.
    tax.addDate = QDateTime(QDate(987, 3, 4), QTime(1, 0));
    EXPECT_EQ(tax.toJson()["addDate"], "0987-03-04");
}

// Starts from an order that reads, then breaks one thing at a time, and last covers the members
// that may be missing. A new required member has to be added to the JSON builders, or every case
// here fails for that reason alone.
TEST(LiteDetails, ReadingRules) {
    const auto lite = OrderDetailsLiteModel::fromJson(liteOrderJson());
    EXPECT_EQ(lite.totalOrderAmt, 12.0);
    EXPECT_EQ(lite.discountPerc, 12.0);
    ASSERT_TRUE(lite.paymentDetails);
    EXPECT_FALSE(lite.paymentDetails->paymentSplits);
    EXPECT_EQ(lite.deliveryCompany->displayName, "F");
    EXPECT_EQ(lite.sundryTaxes->size(), 1);

    // Each change below fails the whole decode.
    const std::vector<std::function<void(Json&)>> breaks = {
        [](Json& j) { j["discountPerc"] = 12; },
        [](Json& j) { j["orderReadyTime"] = "05/01/2024 10:20"; },
        [](Json& j) { j["orderDeliveryTime"] = 5; },
        [](Json& j) { j.erase("sundryTaxes"); },
        [](Json& j) { j["orderItemList"][0]["itemNotes"][0].erase("addOnItemName"); },
        [](Json& j) { j["orderItemList"][0]["purchaseCount"] = 2; },
        [](Json& j) { j["orderItemList"][0].erase("orderItemTaxes"); },
        [](Json& j) { j["orderSundries"][0].erase("sundryCalcValue"); },
        [](Json& j) { j["taxDetails"][0]["totalTaxAmount"] = "1.57"; },
        [](Json& j) { j["paymentDetails"].erase("pgRefNo"); },
    };
    // Each case starts from a fresh order. If changes piled up, the first one would keep failing
    // the decode and hide a later rule that had stopped working.
    for (size_t i = 0; i < breaks.size(); ++i) {
        Json j = liteOrderJson();
        breaks[i](j);
        EXPECT_THROW(OrderDetailsLiteModel::fromJson(j), WireError) << "case " << i;
    }
    // A pending order is not ready or delivered yet: either time absent or
    // null reads as none.
    for (const bool erase : {true, false}) {
        // Built anew in each pass, so that the null pass does not begin with the keys the first
        // pass erased.
        Json pending = liteOrderJson();
        for (const char* key : {"orderReadyTime", "orderDeliveryTime"}) {
            if (erase) pending.erase(key);
            else pending[key] = nullptr;
        }
        const auto read = OrderDetailsLiteModel::fromJson(pending);
        EXPECT_FALSE(read.orderReadyTime) << erase;
        EXPECT_FALSE(read.orderDeliveryTime) << erase;
        // The missing times must not cost the rest of the order, so a member unrelated to them is
        // compared with the full reading.
        EXPECT_EQ(read.orderId, lite.orderId);
    }
    // The payment only for a paid order; splits only when sent.
    Json unpaid = liteOrderJson();
    // The payment object is still in the JSON. Only the status changes from P to A, which proves
    // that the status decides whether it is read.
    unpaid["paymentStatus"] = "A";
    EXPECT_FALSE(OrderDetailsLiteModel::fromJson(unpaid).paymentDetails);
    // Here the order is still paid, yet a null payment reads as none and does not fail the decode.
    Json nullPayment = liteOrderJson();
    nullPayment["paymentDetails"] = nullptr;
    EXPECT_FALSE(OrderDetailsLiteModel::fromJson(nullPayment).paymentDetails);
    Json splits = liteOrderJson();
    // An empty list that was sent is kept as a list of size 0. The plain order has no such key,
    // and its paymentSplits is unset, so callers can tell the two apart.
    splits["paymentDetails"]["paymentSplits"] = Json::array();
    EXPECT_EQ(OrderDetailsLiteModel::fromJson(splits).paymentDetails->paymentSplits->size(), 0);
}

// The written form is smaller than the read one and is not meant to be read back: OrderSundry, for
// instance, requires sundryCalcValue on reading but does not write it.
TEST(LiteDetails, JsonFormWritesItsSubset) {
    const Json j = OrderDetailsLiteModel::fromJson(liteOrderJson()).toJson();
    EXPECT_EQ(j["orderReadyTime"], "2024-01-05T10:20:30.000");
    EXPECT_EQ(j["orderDeliveryTime"], "2024-01-05T11:00:00.000");
    for (const char* key : {"paymentDetails", "deliveryCompany", "orderSundries", "orderTime", "pointRedeemedAmount"})
        EXPECT_FALSE(j.contains(key)) << key;
    const std::vector<std::string> keys = keysOf(j);
    // Compares the last three keys in order, so a member written after taxDetails fails this check
    // even if its value is right.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
              (std::vector<std::string>{"orderItemList", "sundryTaxes", "taxDetails"}));
    EXPECT_FALSE(j["orderItemList"][0].contains("itemNotes"));
    EXPECT_EQ(keysOf(j["taxDetails"][0]), (std::vector<std::string>{"taxName", "taxNameArabic", "totalSaleValue",
                                                                    "totalTaxableAmount", "totalTaxAmount"}));
    const OrderSundry sundry = OrderSundry::fromJson(liteOrderJson()["orderSundries"][0]);
    EXPECT_EQ(keysOf(sundry.toJson()),
              (std::vector<std::string>{"percentage", "amount", "billSundryName", "billSundryNameAr"}));

    // An order with nothing set writes its lists as empty arrays but its times as null, so a
    // reader finds those keys either way.
    const Json empty = OrderDetailsLiteModel().toJson();
    for (const char* key : {"orderItemList", "sundryTaxes", "taxDetails"}) EXPECT_EQ(empty[key], Json::array());
    EXPECT_TRUE(empty["orderReadyTime"].is_null());
}

// Follows one line, sundry, tax and payment split into the types of the order record. Unset
// members are checked along with the filled ones, since a conversion that began to fill them would
// change the record.
TEST(LiteDetails, Conversions) {
    const OrderItemList lite = OrderItemList::fromJson(liteLineJson());
    const OrderItems line = OrderItems::fromOrderItemList(lite);
    // The JSON holds the integer 12, but the value passes through a floating member, so its text
    // is 12.0. The quantity is treated differently: 2.0 becomes 2.
    EXPECT_EQ(line.itemUnitPrice, "12.0");
    EXPECT_EQ(line.itemPrice, "12.0");
    // The quantity reads as the cart writes it; a part of a unit keeps its fraction.
    EXPECT_EQ(line.purchaseCount, "2");
    // The lambda builds a changed line in place, leaving the fixture alone. With 1.5 the fraction
    // has to stay, so trimming is right only for whole quantities.
    EXPECT_EQ(OrderItems::fromOrderItemList(OrderItemList::fromJson([] {
                  Json j = liteLineJson();
                  j["purchaseCount"] = 1.5;
                  return j;
              }())).purchaseCount,
              "1.5");
    EXPECT_EQ(line.itemTotal, 10.0);
    EXPECT_EQ(line.totalAmount, 10.0); // the tax is not added
    EXPECT_EQ(line.deliveryStatus, "3");
    EXPECT_EQ(line.unit, "Plate");
    EXPECT_EQ(line.itemNamewithtAR, "كباب");
    EXPECT_EQ(line.itemNameUnittAR, "طبق");
    EXPECT_EQ(line.returnedQty, Json(0));
    EXPECT_FALSE(line.itemDetails || line.unitDetails || line.additionalNotes);
    ASSERT_EQ(line.taxDetails->size(), 1);
    EXPECT_EQ((*line.taxDetails)[0].taxName, "VAT");
    EXPECT_EQ((*line.taxDetails)[0].bid, "b1");
    ASSERT_EQ(line.itemNotes->size(), 1);
    // The note's JSON does carry a unit id and a tax id, but the conversion leaves both unset on
    // the result.
    const AdditionalNotes& note = (*line.itemNotes)[0];
    EXPECT_EQ(note.additionalNoteId, 12);
    EXPECT_FALSE(note.addOnUnitId);
    EXPECT_FALSE(note.taxId);
    // The tax is held twice: 0.456 as received for totalling, and 0.46, rounded to two decimals,
    // for display.
    EXPECT_EQ((*note.taxDetails)[0].totalTaxAmount, 0.456);
    EXPECT_EQ((*note.taxDetails)[0].displayTaxAmount, 0.46);

    const OrderSundries sundry =
        OrderSundries::fromSundryDetail(OrderSundry::fromJson(liteOrderJson()["orderSundries"][0]));
    EXPECT_EQ(sundry.billSundry->billsSundryId, 3);
    EXPECT_EQ(sundry.billSundry->sundryType, "A");
    // The source sundry has a name and a calculation value of 5.0. Neither reaches these members,
    // while the id, the type and the amount do.
    EXPECT_FALSE(sundry.billSundry->sundryName);
    EXPECT_FALSE(sundry.parentBillSundry || sundry.sundryCalcValue || sundry.taxCategory);
    EXPECT_EQ(sundry.amount, 5.0);

    const TaxDetails tax = TaxDetails::fromTaxDetail(TaxDetail::fromJson(liteOrderJson()["taxDetails"][0]));
    EXPECT_EQ(tax.displayTaxAmount, 1.57);
    EXPECT_EQ(tax.taxCategory->taxCategoryCode, "S");
    EXPECT_FALSE(tax.taxCategory->taxId);
    EXPECT_FALSE(tax.baseTaxableAmount);

    const PaymentSplit split = PaymentSplit::fromJson(Json::parse(
        R"({"paySplitId":"S1","debitCredit":"D","txnType":"SALE","paymentMode":"BNK","paymentAmount":30,
            "pgChargeId":2,"charges":0.0,"taxableAmount":0,"taxAmount":0})"));
    const OrderPaymentSplitDetails d = OrderPaymentSplitDetails::fromSplit(split);
    // The split has no brand, so both brand texts become empty strings. The status, also missing,
    // stays unset instead. The split itself writes back nine keys, as many as it was given.
    EXPECT_EQ(d.merchantPgChargeDetails->paymentBrand, "");
    EXPECT_EQ(d.merchantPgChargeDetails->paymentBrandAr, "");
    EXPECT_EQ(d.paymentAmount, 30.0);
    EXPECT_FALSE(d.status);
    EXPECT_EQ(keysOf(split.toJson()).size(), 9u);
}

// A return with its lists and most of its members filled. Several amounts have three decimals,
// such as 56.126, so a test can tell the rounded request body, 56.13, from the stored value. Tests
// that need another case change the returned object.
ReturnRequestModel fullReturn() {
    ReturnRequestModel m;
    m.orderId = QStringLiteral("ORD-5001");
    m.paymentMode = QStringLiteral("CSH");
    m.isOrderOffline = true;
    m.displayOrderId = QStringLiteral("1001");
    m.status = QStringLiteral("not uploaded");
    m.syncCount = 0;
    m.statusCode = 0;
    m.zatcaApiMode = QStringLiteral("SIMULATION");
    m.returnDate = QStringLiteral("2024-05-12T12:00:00");
    m.merchantName = QStringLiteral("Grill House");
    m.merchantTinNo = QStringLiteral("300000000000003");
    MerchantAddress address;
    address.city = QStringLiteral("Riyadh");
    MerchantAddressGlobalDetails global;
    global.city = QStringLiteral("الرياض");
    address.merchantAddressGlobalDetails = global;
    m.merchantAddress = address;
    m.lineExtensionAmount = 48.695;
    m.taxExclusiveAmount = 53.695;
    m.taxInclusiveAmount = 61.0;
    m.totalTax = 10.126;
    m.totalTaxAmt = 10.126;
    m.totalTaxableAmt = 48.695;
    m.totalPayableAmt = 56.126;
    m.allowanceTotal = 0.0;
    m.chargeTotal = 5.0;
    AllowancesList charge;
    charge.billSundryName = QStringLiteral("Service");
    charge.amount = 5.0;
    charge.taxableAmount = 4.348;
    // The tax category is kept in the stored record but not written to the request body, and the
    // same holds for the line's unitPrice further down. Both need checks apart from the JSON.
    charge.taxCategory = TaxCategory{15.0, QStringLiteral("S")};
    m.chargesList = QList<AllowancesList>{charge};
    m.allowancesList = QList<AllowancesList>{};
    // The note has a price of 1.0 and a quantity of 2 but no itemTotal. The body then sends 0 for
    // it: the total is not worked out from the other two.
    ItemNotesList note;
    note.orderNoteId = QStringLiteral("12");
    note.price = 1.0;
    note.quantity = 2;
    ReturnItemsReq line;
    line.itemName = QStringLiteral("Kebab");
    line.itemQty = QStringLiteral("2");
    line.returnQty = QStringLiteral("1");
    line.itemId = QStringLiteral("1001");
    line.itemTotal = 28.126;
    line.taxableAmt = 24.457;
    line.taxAmt = 3.669;
    line.unitPrice = 28.0;
    line.itemNotes = QList<ItemNotesList>{note};
    line.taxDetails = QList<TaxDetailsReq>{TaxDetailsReq{28.126, 24.457, 3.669}};
    m.returnItems = QList<ReturnItemsReq>{line};
    TaxDetailReturnRequest tax;
    tax.taxableAmount = 24.457;
    tax.taxAmount = 3.669;
    tax.taxName = QStringLiteral("VAT");
    tax.taxCategoryCode = QStringLiteral("S");
    m.taxDetails = QList<TaxDetailReturnRequest>{tax};
    m.returnInvoices = QList<ReturnInvoices>{ReturnInvoices{QStringLiteral("1001"), QStringLiteral("2024-05-12")}};
    Items item;
    item.offlineOrderItemId = QStringLiteral("OFF-1");
    item.itemName = QStringLiteral("Kebab");
    item.itemNotes = QList<ItemNotesList>{note};
    m.items = QList<Items>{item};
    return m;
}

TEST(SalesReturn, RequestBodyRoundsBookedAmounts) {
    const Json j = ReturnRequestModel().toJson();
    for (const char* key : {"lineExtensionAmount", "taxExclusiveAmount", "taxInclusiveAmount", "totalTaxAmt",
                            "totalTaxableAmt", "totalTax"}) {
        // The kind is tested separately because Json compares 0 and 0.0 as equal, so the value
        // check alone would pass for an integer. totalPayableAmt is the exception below, an
        // integer when unset.
        EXPECT_TRUE(j[key].is_number_float()) << key;
        EXPECT_EQ(j[key], 0.0) << key;
    }
    EXPECT_TRUE(j["totalPayableAmt"].is_number_integer());
    EXPECT_EQ(j["netCollectedAmt"], 0);
    EXPECT_EQ(j["status"], "#");
    EXPECT_EQ(j["statusCode"], 0);
    EXPECT_EQ(j["isOrderOffline"], false);
    // An unset plain member is written as null, whereas an unset address or list of lines is left
    // out of the body altogether.
    EXPECT_TRUE(j["merchantCrNo"].is_null());
    EXPECT_FALSE(j.contains("merchantAddress") || j.contains("items") || j.contains("returnItems"));

    const Json full = fullReturn().toJson();
    EXPECT_EQ(full["totalTax"], 10.13);
    EXPECT_EQ(full["totalTaxAmt"], 10.13);
    EXPECT_EQ(full["totalPayableAmt"], 56.13); // whole halalas, as every amount sent
    EXPECT_EQ(full["merchantAddress"]["city"], "Riyadh");
    const std::vector<std::string> keys = keysOf(full);
    // The order of the last six keys is part of the check, so a new member has to be written
    // before allowancesList.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 6, keys.end()),
              (std::vector<std::string>{"allowancesList", "chargesList", "taxDetails", "returnInvoices", "items",
                                        "returnItems"}));
    const Json line = full["returnItems"][0];
    EXPECT_TRUE(line["orderItemId"].is_null() && line["offlineOrderItemId"].is_null() && line["taxCalcType"].is_null());
    EXPECT_EQ(line["itemTotal"], 28.13);
    EXPECT_FALSE(line.contains("unitPrice"));
    EXPECT_EQ(full["items"][0]["offlineOrderItemId"], "OFF-1");
    EXPECT_TRUE(full["items"][0]["orderItemId"].is_null());
    // The whole object is compared, so the charge's tax category would fail here if it were
    // written. The taxable amount is rounded from 4.348 to 4.35.
    EXPECT_EQ(full["chargesList"][0], Json::parse(R"({"billSundryName":"Service","taxableAmount":4.35,"amount":5.0})"));
    EXPECT_EQ(full["taxDetails"][0]["taxPerc"], 0.0);
    EXPECT_EQ(full["items"][0]["itemNotes"][0]["itemTotal"], 0);
}

TEST(SalesReturn, OfflineReturnKeepsWhatTheBatchFileNeeds) {
    const ReturnRequestModel m = fullReturn();
    const QByteArray bytes = encode(m);
    const StoredFields f = storedFields(bytes);
    EXPECT_EQ(f.tag, 52 + 32);
    // Fields are found by number when a record is read, so a number must keep its meaning once
    // records have been written with it. New members take the next free number, and this list
    // grows with them.
    EXPECT_EQ(f.numbers, upTo(40)); // the header 0-15, what the batch file carries, the credit note id
    const ReturnRequestModel back = decode<ReturnRequestModel>(bytes);
    // Equal bodies do not prove an equal record, because the body leaves members out and rounds
    // others. Hence the separate checks of unitPrice, the tax category and 10.126, which the body
    // would show as 10.13.
    EXPECT_EQ(back.toJson(), m.toJson());
    EXPECT_EQ((*back.returnItems)[0].unitPrice, 28.0);
    EXPECT_EQ((*back.chargesList)[0].taxCategory, (TaxCategory{15.0, QStringLiteral("S")}));
    EXPECT_EQ(back.merchantAddress->merchantAddressGlobalDetails->city, "الرياض");
    EXPECT_EQ(back.totalTaxAmt, 10.126);

    const StoredFields items = storedFields(encode((*m.items)[0]));
    EXPECT_EQ(items.tag, 53 + 32);
    EXPECT_EQ(items.numbers, upTo(7));
}

TEST(SalesReturn, RecordsWrittenBeforeStillRead) {
    // A return of sixteen fields and its lines of six, as written before the
    // batch members were kept.
    const QByteArray older = rewritten(encode(fullReturn()), {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                                                              30, 31, 32, 33, 34, 35, 36, 37, 38, 39});
    // The full record has forty fields, and taking out the twenty-four numbered 16 to 39 leaves
    // sixteen.
    EXPECT_EQ(storedFields(older).count, 16);
    const ReturnRequestModel back = decode<ReturnRequestModel>(older);
    EXPECT_EQ(back.orderId, "ORD-5001");
    EXPECT_EQ(back.isOrderOffline, true);
    EXPECT_EQ(back.items->size(), 1);
    EXPECT_FALSE(back.merchantName || back.returnItems || back.taxDetails || back.totalTax);
    // An older record must still give a request body: the missing total becomes 0.0 and the
    // missing lines leave no key.
    const Json j = back.toJson();
    EXPECT_EQ(j["totalTax"], 0.0);
    EXPECT_FALSE(j.contains("returnItems"));

    // Field 6 of a line is its notes. Without it the other members still read and the notes are
    // unset, not empty.
    const QByteArray olderLine = rewritten(encode((*fullReturn().items)[0]), {6});
    const Items line = decode<Items>(olderLine);
    EXPECT_EQ(line.offlineOrderItemId, "OFF-1");
    EXPECT_FALSE(line.itemNotes);
    // Missing status fields stay absent.
    const ReturnRequestModel noStatus = decode<ReturnRequestModel>(rewritten(older, {14, 15}));
    EXPECT_FALSE(noStatus.syncCount || noStatus.statusCode);
    // A record cut short by three bytes must throw and not come back half filled.
    EXPECT_THROW(decode<ReturnRequestModel>(older.left(older.size() - 3)), std::exception);
}

TEST(SalesReturn, SavedReturnReply) {
    const Json reply = Json::parse(R"({"returnId":"R1","itemAmount":10.0,"totalAmount":11.5,"status":"A",
      "returnItems":[{"itemId":"1001","itemNotes":[],"returnQty":1.0,"itemAmount":10.0,"taxAmount":1.5,
        "itemTotal":11.5,"addDate":"d","modDate":"m","itemDetails":{},"offlineOrderItemId":null,"bid":null}]})");
    const auto saved = SaveReturnResponseModel::fromJson(reply);
    EXPECT_EQ((*saved.returnItems)[0].itemTotal, 11.5);
    EXPECT_FALSE(saved.toJson().contains("returnItems"));
    // The reply sets only a few members, yet fifteen keys are written, so unset members are not
    // dropped from this form. The returned lines are the part left out.
    EXPECT_EQ(keysOf(saved.toJson()).size(), 15u);
    EXPECT_FALSE(SaveReturnResponseModel::fromJson(Json::parse(R"({"returnId":"R"})")).returnItems);
    Json badQty = reply;
    // The same quantity as an integer is refused, since returnQty must be sent as 1.0.
    badQty["returnItems"][0]["returnQty"] = 1;
    EXPECT_THROW(SaveReturnResponseModel::fromJson(badQty), WireError);
}

// A saved return's line with its notes, item and unit as the backend
// answers them.
Json savedReturnWithNestedLine() {
    return Json::parse(R"({"returnId":"R2","itemAmount":20.5,"status":"A","returnItems":[{"itemId":"1001",
      "itemNotes":[{"noteId":12,"noteEn":"Sauce","noteAr":"صوص","noteType":"ADDON","addOnitemId":"3001",
        "addOnItemName":"Sauce","addOnItemNameAr":"صوص","addOnUnitId":"U1","addOnUnitName":"Cup",
        "addOnUnitNameAr":"كوب","price":2,"quantity":1,"totalTax":0.3,"itemTotal":2.0,"taxId":1,"status":"A"}],
      "returnQty":2.0,"itemAmount":20.5,"taxAmount":3.08,"itemTotal":23.58,"addDate":"d","modDate":"m",
      "itemDetails":{"itemId":"1001","version":1,"itemName":"Kebab","itemCode":1001,
        "selectedGroup":{"itemgroupId":"G1","version":1,"level":0},
        "globalInventoryItemMaster":{"version":1,"itemName":"كباب"},"branchDisableFlag":false,"languageId":3},
      "unitDetails":{"unitId":"U1","version":2,"unitName":"Plate","globalinventoryUnits":{"id":4,"unitName":"طبق"}},
      "offlineOrderItemId":null,"bid":"b"}]})");
}

// Sends one request and runs until it is answered. The HTTP status is not looked at, so a caller
// learns of a refusal from responseCode in the body. If no answer comes within the wait, the
// result is a null Json.
Json post(TestBackend& backend, QNetworkAccessManager& nam, const char* path, const Json& body) {
    QNetworkRequest req(QUrl(backend.baseUrl() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    req.setRawHeader("Authorization", "Bearer access-0");
    QNetworkReply* reply = nam.post(req, wire::dumpBytes(body));
    if (!waitUntil([&] { return reply->isFinished(); })) return Json();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return wire::parse(bytes);
}

TEST(SalesReturn, ASavedReturnsLineReadsItsNotesAndChecksItsItemAndUnit) {
    const auto saved = SaveReturnResponseModel::fromJson(savedReturnWithNestedLine());
    const ReturnItems& line = (*saved.returnItems)[0];
    EXPECT_EQ(line.itemTotal, 23.58);
    ASSERT_EQ(line.itemNotes->size(), 1);
    const reservation_list_model::ItemNotes& note = (*line.itemNotes)[0];
    EXPECT_EQ(note.noteId, 12);
    EXPECT_EQ(note.noteAr, "صوص");
    EXPECT_EQ(note.addOnUnitNameAr, "كوب");
    // The price was sent as the integer 2, which a note accepts, unlike the returnQty of the line
    // that holds it.
    EXPECT_EQ(note.price, 2.0);
    EXPECT_EQ(note.taxId, 1);
    EXPECT_EQ(note.status, "A");

    // A member of the line's notes, item or unit of another kind fails the
    // reply and names its key.
    const struct {
        // The steps lead from the return line down to the member that is replaced. A step
        // beginning with a digit is an array index, any other is a key.
        std::vector<const char*> path;
        Json value;
        const char* key;
    } wrong[] = {
        {{"itemNotes"}, Json::object(), "itemNotes"},
        {{"itemNotes", "0"}, "Sauce", "itemNotes"},
        {{"itemNotes", "0", "noteId"}, "12", "noteId"},
        {{"itemNotes", "0", "price"}, "2", "price"},
        {{"itemDetails"}, Json::array(), "itemDetails"},
        {{"itemDetails", "itemName"}, 7, "itemName"},
        {{"itemDetails", "selectedGroup"}, "G1", "selectedGroup"},
        {{"itemDetails", "selectedGroup", "level"}, "0", "level"},
        {{"itemDetails", "globalInventoryItemMaster", "version"}, "1", "version"},
        {{"itemDetails", "branchDisableFlag"}, "N", "branchDisableFlag"},
        {{"unitDetails"}, "Plate", "unitDetails"},
        {{"unitDetails", "version"}, 2.5, "version"},
        {{"unitDetails", "globalinventoryUnits"}, Json::array(), "globalinventoryUnits"},
    };
    for (const auto& c : wrong) {
        Json reply = savedReturnWithNestedLine();
        Json* at = &reply["returnItems"][0];
        // Indexing a Json that can be changed adds a missing key, so a misspelt step would create
        // a new member and leave the real one valid. The case would then be reported as read.
        for (const char* step : c.path) at = std::isdigit(step[0]) ? &(*at)[size_t(std::atoi(step))] : &(*at)[step];
        *at = c.value;
        // A try block is used because the message is needed as well as the throw: it has to
        // contain the key, so that a bad reply can be traced to its member.
        try {
            (void)SaveReturnResponseModel::fromJson(reply);
            ADD_FAILURE() << c.key << " with " << c.value.dump() << " was read";
        } catch (const WireError& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    // Absent or null notes, item and unit leave the line as it is.
    Json bare = savedReturnWithNestedLine();
    for (const char* key : {"itemNotes", "itemDetails", "unitDetails"}) bare["returnItems"][0][key] = nullptr;
    // Reading without a throw is the check for the item and unit; the notes must also come out
    // unset.
    EXPECT_FALSE((*SaveReturnResponseModel::fromJson(bare).returnItems)[0].itemNotes);
}

TEST(SalesReturn, AStoredReturnOfTodaysFormStillReads) {
    const ReturnRequestModel stored = fullReturn();
    const ReturnRequestModel back = decode<ReturnRequestModel>(encode(stored));
    // Compares the written text, which is stricter than comparing Json values: a changed key
    // order, or 5 in place of 5.0, fails here.
    EXPECT_EQ(wire::dump(back.toJson()), wire::dump(stored.toJson()));
    const Items line = decode<Items>(encode((*stored.items)[0]));
    EXPECT_EQ(wire::dump(line.toJson()), wire::dump((*stored.items)[0].toJson()));
    EXPECT_EQ(line.itemNotes->size(), (*stored.items)[0].itemNotes->size());
}

// Runs the models against the backend double with its demo orders, so a request the backend cannot
// read or a reply the models refuse shows up here.
TEST(OrderListBackend, ListsDetailsStockAndReturns) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;

    PendingOrderListRequestModel pending;
    pending.status = QStringLiteral("PAY");
    const Json open = post(*backend, nam, "api/auth/erp/counter/list-pending-orders/by-counter/lite", pending.toJson());
    const auto rows = pendingLiteFromjson(wire::dump(open["data"]));
    // The loop below would pass on an empty list without checking a thing, so the list must have
    // rows first.
    ASSERT_FALSE(rows.isEmpty());
    for (const auto& row : rows) EXPECT_NE(row.orderId, "ORD-5001"); // paid

    const Json last = post(*backend, nam, "api/auth/erp/counter/get/last/orders-details",
                           Json::parse(R"({"pageNumber":1,"pageSize":50,"sortBy":"addDate","sortDirection":"DESC"})"));
    const auto invoices = invoiceListfromjson(wire::dump(last["data"]));
    ASSERT_FALSE(invoices.isEmpty());
    EXPECT_EQ(invoices[0].orderId, "ORD-5001");

    // Every demo order reads as lite details, and still as an order record.
    for (const Json& order : demoOrders()) {
        OrderDetailsRequestModal body;
        body.orderId = wire::toQString(order["orderId"].get<std::string>());
        const Json details = post(*backend, nam, "pos/v1/erp/counter/order/details", body.toJson());
        // A reply without a responseCode counts as 0, a failure. The refused return at the end
        // uses 1 as its default for the same reason: a missing code must not pass for the expected
        // answer.
        ASSERT_EQ(details.value("responseCode", 0), 1);
        const auto lite = OrderDetailsLiteModel::fromJson(details["data"]);
        EXPECT_EQ(lite.orderId, body.orderId);
        EXPECT_EQ(lite.orderItemList->size(), qsizetype(order["orderItemList"].size()));
        // Each line must also convert to an order record line with its taxes set, which is the
        // step that follows when details are turned into an order.
        for (const auto& line : *lite.orderItemList) EXPECT_TRUE(OrderItems::fromOrderItemList(line).taxDetails);
        EXPECT_EQ(bool(lite.paymentDetails), order["paymentStatus"] == "P");
    }

    ItemStockSummeryRequestModel stock;
    stock.itemId = QStringLiteral("1001");
    stock.selUnitId = QStringLiteral("U1");
    const auto counts = stockSummeryListFromJson(
        wire::dump(post(*backend, nam, "api/auth/erp/inventory/get-stock-summary", stock.toJson())["data"]));
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0].stockCount, 42.0);
    stock.itemId = QStringLiteral("9999");
    // An unknown item is answered with an empty list, not with an error.
    EXPECT_EQ(post(*backend, nam, "api/auth/erp/inventory/get-stock-summary", stock.toJson())["data"], Json::array());

    // Online the lines name the order's lines; one of the two kebabs goes back.
    ReturnRequestModel online = fullReturn();
    (*online.items)[0].orderItemId = QStringLiteral("OI-1");
    (*online.items)[0].returnQty = QStringLiteral("1");
    const Json saved = post(*backend, nam, "api/auth/erp/counter/return", online.toJson());
    ASSERT_EQ(saved.value("responseCode", 0), 1) << saved.dump();
    const auto ret = SaveReturnResponseModel::fromJson(saved["data"]);
    // The total equals the taxInclusiveAmount of 61.0 set in fullReturn, not its payable amount of
    // 56.126.
    EXPECT_EQ(ret.totalAmount, 61.0);
    const Json again = post(*backend, nam, "api/auth/erp/counter/return/details", Json{{"returnId", ret.returnId->toStdString()}});
    EXPECT_EQ(SaveReturnResponseModel::fromJson(again["data"]).returnId, ret.returnId);
    ReturnRequestModel unknown = fullReturn();
    unknown.orderId = QStringLiteral("NOPE");
    EXPECT_EQ(post(*backend, nam, "api/auth/erp/counter/return", unknown.toJson()).value("responseCode", 1), 0);
}

} // namespace
