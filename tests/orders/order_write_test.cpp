/*
 * Checks how order records are written in two forms: JSON, where the keys and their order count,
 * and the binary records kept in a Crenn box, where the type id, the field count and the field
 * numbers count. Most filled records come from the demo orders and pass through toJson, or through
 * encode and decode. Stored bytes are also altered with rewritten() to stand for older or
 * incomplete records. The last tests run a real store in a temporary folder and the registration
 * done at start-up.
 */
#include "orders_test_support.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"

#include <QTemporaryDir>
#include <functional>

namespace {

using Keys = std::vector<std::string>;

// Builds a new record on each call, so a test can change its order without affecting another test.
// The index must be 0 or 1, as the demo data holds two orders.
OrderInitResponseModel demoOrder(int i) { return OrderInitResponseModel::fromJson(demoOrders()[size_t(i)]); }

TEST(OrderWrite, KeyOrderOfEveryWriter) {
    const auto paid = demoOrder(0);
    const OrderItems& line = (*paid.orderItemList)[0];
    OrderItems lineWithOrder;
    lineWithOrder.orderId = QStringLiteral("ORD-1");
    // An empty list is enough to make the writer add the key taxDetails; a line whose list has no
    // value leaves it out. The key orderId likewise appears only when set. Both sit among the
    // other keys, not at the end.
    lineWithOrder.taxDetails = QList<TaxCategories>{};

    // Where a key depends on the content there is a row with it and a row without it: the lists of
    // an order, the unit's globalinventoryUnits, the sundry's billSundry. Other unset members
    // still get their key.
    const std::vector<std::tuple<const char*, Json, Keys>> cases = {
        {"empty order", OrderInitResponseModel{}.toJson(),
         {"orderId", "totalOrderAmt", "totalDiscountAmt", "tokenNo", "deliveryType", "totalPayableAmt",
          "totalDisplayAmt", "promoAmount", "promoPerc", "subTotalcc", "promoTax", "couponTax", "description",
          "displayOrderId"}},
        {"order with lists", paid.toJson(),
         {"orderId", "totalOrderAmt", "totalDiscountAmt", "tokenNo", "deliveryType", "totalPayableAmt",
          "totalDisplayAmt", "promoAmount", "promoPerc", "subTotalcc", "promoTax", "couponTax", "description",
          "displayOrderId", "taxDetails", "orderItems", "orderSundries"}},
        {"empty line", OrderItems{}.toJson(),
         {"orderItemId", "itemNamecc", "itemNamewithtARcc", "unitcc", "itemPricecc", "isPluItem", "totalAmountcc",
          "itemNameUnittARcc", "itemDetailscc", "unitDetailscc", "itemTotalcc", "totalTaxcc", "stockEffect",
          "taxableAmount", "addOnTotal", "pluBarcode", "offlineOrderItemId", "itemId", "unitId", "purchaseCount",
          "additionalNotes", "itemNotes"}},
        {"line with order id and taxes", lineWithOrder.toJson(),
         {"orderItemId", "itemNamecc", "itemNamewithtARcc", "unitcc", "itemPricecc", "isPluItem", "totalAmountcc",
          "itemNameUnittARcc", "itemDetailscc", "unitDetailscc", "itemTotalcc", "totalTaxcc", "stockEffect",
          "taxableAmount", "addOnTotal", "pluBarcode", "offlineOrderItemId", "orderId", "itemId", "unitId",
          "purchaseCount", "taxDetails", "additionalNotes", "itemNotes"}},
        {"line for a reservation", line.toJsonReserv(),
         {"itemId", "unitId", "itemNamecc", "itemNamewithtARcc", "unitcc", "itemPricecc", "itemUnitPrice",
          "isPluItem", "pluBarcode", "purchaseCount", "totalTax", "itemTotal", "itemNotes"}},
        {"item", line.itemDetails->toJson(),
         {"itemId", "version", "itemName", "itemCode", "aliasName", "printName", "companyCode", "branchCode",
          "itemDesc", "addUser", "isManufactured", "basicFuelProductId", "selectedGroup", "stockAffect", "barcode",
          "warrantyPeriod", "warrantyPeriodType", "status", "addDate", "modDate", "globalItemName",
          "branchDisableFlag", "languageId", "bid"}},
        {"unit", line.unitDetails->toJson(),
         {"unitId", "version", "unitName", "symbolName", "addUser", "unitDesc", "addDate", "companyCode",
          "branchCode", "status", "globalinventoryUnits", "globalUnitName", "bid"}},
        {"unit without master", UnitDetails{}.toJson(),
         {"unitId", "version", "unitName", "symbolName", "addUser", "unitDesc", "addDate", "companyCode",
          "branchCode", "status", "globalUnitName", "bid"}},
        {"group", SelectedGroup{}.toJson(),
         {"itemgroupId", "version", "groupName", "addUser", "aliasName", "companyCode", "branchCode", "parentGroup",
          "superParent", "level", "status", "showInCounter", "addDate", "modDate", "bid"}},
        {"note", AdditionalNotes{}.toJson(),
         {"additionalNoteId", "noteEn", "noteAr", "noteType", "addOnitemId", "addOnItemName", "addOnItemNameAr",
          "addOnUnitId", "addOnUnitName", "addOnUnitNameAr", "taxId", "price", "quantity", "itemTotal"}},
        {"tax summary", TaxDetails{}.toJson(),
         {"taxCategory", "totalSaleValue", "totalTaxableAmount", "totalTaxAmount", "displayTaxAmountcc"}},
        {"sundry", (*paid.orderSundries)[0].toJson(),
         {"billSundry", "percentage", "sundryCalcType", "amount", "billSundryName", "billSundryNameAr",
          "parentBillSundry", "sundryCalcValue", "taxCategory"}},
        {"sundry without master", OrderSundries{}.toJson(),
         {"percentage", "sundryCalcType", "amount", "billSundryName", "billSundryNameAr", "parentBillSundry",
          "sundryCalcValue", "taxCategory"}},
        {"bill sundry", (*paid.orderSundries)[0].billSundry->toJson(),
         {"billsSundryId", "sundryName", "aliasName", "sundryType", "companyCode", "branchCode",
          "externalSundryFlag", "externalCompanyCode", "externalSundryId", "addUser", "addDate", "modDate",
          "basicBillSundryId", "billSundrySelectionType", "billsSundryPosAffectDetails", "bid"}},
        {"pos affect", BillsSundryPosAffectDetails{}.toJson(),
         {"billsSundryId", "affectAccounting", "adjustSalesInAmount", "debitCredit", "isFixed", "sundryCalcType",
          "sundryCalcValue"}},
        {"table", TableDetails{}.toJson(),
         {"tableId", "tableName", "companyCode", "branchCode", "acFlag", "seatingCapacity", "maxExpandableTo",
          "occupancyFlag", "status", "addUser", "addDate", "modDate", "tableChargeType", "tableCharge", "bid"}},
        {"payment", paid.paymentDetails->toJson(),
         {"paymentId", "customerId", "debitCredit", "txnRefNo", "walletTxnNo", "txnType", "paymentType",
          "paymentMode", "paymentAmount", "charges", "pgChargeId", "txnChannel", "txnChannelType", "status",
          "pgRefNo", "pgResponseCode", "pgResponseMsg", "pgResponseStatus", "bankRefNo", "addDate", "modDate",
          "orderPaymentSplit", "counterOrderdisplayOrderIdEncStr", "zakQrStr", "reportsQrStr", "bid"}},
        {"split", (*paid.paymentDetails->orderPaymentSplit)[1].toJson(),
         {"paySplitId", "debitCredit", "txnRefNo", "walletTxnNo", "txnType", "customerId", "companyCode",
          "branchCode", "paymentMode", "paymentAmount", "pgChargeId", "charges", "status", "pgRefNo",
          "pgResponseCode", "pgResponseMsg", "pgResponseStatus", "bankRefNo", "taxableAmount", "taxAmount",
          "addDate", "modDate", "bid"}},
        {"charge terms", MerchantPgChargeDetails{}.toJson(),
         {"merchPgChargeId", "companyCode", "branchCode", "paymentBrand", "paymentBrandAr", "chargeCalcType",
          "chargeCalcValue", "chargeConstantCalcType", "chargeConstant", "taxCalcType", "taxCalcValue", "imgUrl",
          "expenseAccCode", "status"}},
        {"promotion", PromoAndOfferDetails{}.toJson(),
         {"promoId", "companyCode", "branchCode", "promoName", "promoCode", "promoCalcType", "promoValue",
          "eligbleAmount", "maxOfferAmount", "status", "startDate", "endDate", "remarks", "addDate", "modDate",
          "addUser"}},
    };
    // The keys are compared as a sequence, so a moved key fails just as a missing one does.
    for (const auto& [name, json, keys] : cases) EXPECT_EQ(keysOf(json), keys) << name;
}

TEST(OrderWrite, ValuesOfTheWriters) {
    // Members without a value are written as null and those with a default as 0.0: totalOrderAmt
    // is null but totalDiscountAmt is 0.0. Comparing the whole text also fixes the form 0.0, which
    // must not shrink to 0.
    EXPECT_EQ(wire::dump(OrderInitResponseModel{}.toJson()),
              R"({"orderId":null,"totalOrderAmt":null,"totalDiscountAmt":0.0,"tokenNo":null,"deliveryType":null,)"
              R"("totalPayableAmt":null,"totalDisplayAmt":0.0,"promoAmount":0.0,"promoPerc":0.0,"subTotalcc":0.0,)"
              R"("promoTax":0.0,"couponTax":0.0,"description":null,"displayOrderId":null})");
    const Json line = OrderItems{}.toJson();
    EXPECT_EQ(line["isPluItem"], Json(false));
    EXPECT_EQ(line["addOnTotal"], Json(0.0));
    EXPECT_EQ(line["additionalNotes"], Json::array());
    // A new note writes no null: the unset id becomes -1, texts become empty and amounts become
    // 0.0. From this JSON an unset text cannot be told from an empty one.
    EXPECT_EQ(wire::dump(AdditionalNotes{}.toJson()),
              R"({"additionalNoteId":-1,"noteEn":"","noteAr":"","noteType":"","addOnitemId":"","addOnItemName":"",)"
              R"("addOnItemNameAr":"","addOnUnitId":"","addOnUnitName":"","addOnUnitNameAr":"","taxId":"",)"
              R"("price":0.0,"quantity":0.0,"itemTotal":0.0})");
    AdditionalNotes withTax;
    withTax.taxDetails = QList<TaxDetails>{TaxDetails{}};
    // Only the reservation form of a note carries its taxes, as the last key; toJson leaves them
    // out even when they are set.
    EXPECT_EQ(keysOf(withTax.toJsonReserv()).back(), "taxDetails");
    EXPECT_FALSE(withTax.toJson().contains("taxDetails"));

    OrderSundries sundry;
    sundry.taxCategory = TaxCategory{15.0, QStringLiteral("S")};
    EXPECT_EQ(wire::dump(sundry.toJson()["taxCategory"]), R"({"taxPercentage":15.0,"taxCategoryCode":"S"})");

    // The order's JSON form does not read back its own lines (they go out as "orderItems").
    const auto paid = demoOrder(0);
    const auto again = OrderInitResponseModel::fromJson(paid.toJson());
    EXPECT_FALSE(again.orderItemList.has_value());
    // The tax summary does survive the round trip, because writer and reader use the same key for
    // it.
    EXPECT_EQ(wire::dump(again.toJson()["taxDetails"]), wire::dump(paid.toJson()["taxDetails"]));
}

// Each adapter: its tag, its field count and its field numbers in order; the
// record read back writes the very same bytes.
TEST(OrderWrite, BoxRecordsOfEveryAdapter) {
    const auto paid = demoOrder(0);
    const auto delivery = demoOrder(1);
    const OrderItems& line = (*paid.orderItemList)[0];
    const OrderSundries& sundry = (*paid.orderSundries)[0];
    struct Case {
        const char* name;
        int typeId;
        int count;
        std::function<QByteArray()> write;
        std::function<QByteArray(const QByteArray&)> reread;
    };
    // Turns a record of one type into a Case that no longer shows the type, so different adapters
    // share one table. The write function keeps its own copy of the record; reread decodes the
    // bytes as the same type and encodes them again.
    const auto c = [](const char* name, int id, int count, auto record) {
        using T = decltype(record);
        return Case{name, id, count, [record] { return encode(record); },
                    [](const QByteArray& b) { return encode(decode<T>(b)); }};
    };
    // The empty order and line must have the same field count as the filled ones, 76 and 43: a
    // field without a value is still stored and not skipped.
    const std::vector<Case> cases = {
        c("OrderItems", 23, 43, line),
        c("OrderItems empty", 23, 43, OrderItems{}),
        c("AdditionalNotes", 25, 15, (*line.itemNotes)[1]),
        c("UnitDetails", 26, 13, *line.unitDetails),
        c("ItemDetails", 27, 25, *line.itemDetails),
        c("TaxDetails", 28, 5, (*paid.taxDetails)[0]),
        c("OrderInitResponseModel", 35, 76, paid),
        c("OrderInitResponseModel delivery", 35, 76, delivery),
        c("OrderInitResponseModel empty", 35, 76, OrderInitResponseModel{}),
        c("OrderSundries", 37, 9, sundry),
        c("TableDetails", 38, 15, *paid.tableDetails),
        c("DeliveryCompanyDetails", 39, 2, *delivery.deliveryCompanyDetails),
        c("BillSundry", 40, 14, *sundry.billSundry),
        c("SelectedGroup", 41, 15, *line.itemDetails->selectedGroup),
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QByteArray bytes = k.write();
        const StoredFields f = storedFields(bytes);
        // The tag is the type id plus 32, so a record of OrderItems, id 23, starts with 55.
        EXPECT_EQ(f.tag, k.typeId + 32);
        EXPECT_EQ(f.count, k.count);
        // Field numbers run from 0 without gaps: the nine fields of OrderSundries are 0 to 8. They
        // belong to the stored format, so renumbering one would make records already stored read
        // into the wrong members.
        EXPECT_EQ(f.numbers, upTo(k.count));
        // Equal bytes show that reading loses nothing that was written. They cannot reveal a
        // member the adapter does not write, since it is missing both times; the next test covers
        // such members.
        EXPECT_EQ(hexOf(k.reread(bytes)), hexOf(bytes));
    }
}

TEST(OrderWrite, WhatTheBoxRecordKeepsAndDrops) {
    auto order = demoOrder(0);
    // This and promoCode get values first, so that the checks after decoding show a dropped member
    // and not one that was never filled.
    order.couponAmount = 3.0;
    order.promoCode = QStringLiteral("SPRING");
    order.creditAccDetails = Json{{"acc", "1200"}, {"limit", 500}};
    order.reservationId = std::nullopt;
    const auto back = decode<OrderInitResponseModel>(encode(order));
    EXPECT_FALSE(back.paymentDetails);
    EXPECT_FALSE(back.description);
    EXPECT_FALSE(back.jahezId);
    EXPECT_FALSE(back.promoCode);
    EXPECT_EQ(back.couponAmount, 0.0);
    // The colour does not come back: this order had 0xFF0F7BCF before encoding and has the default
    // after it. A decoded order's tagColor therefore cannot tell the order types apart.
    EXPECT_EQ(back.tagColor, 0xFF01A87Cu); // an eat-in order too
    EXPECT_EQ(back.hasBookDetails, false);
    EXPECT_FALSE(back.reservationId.has_value()); // null stays null, not "#"
    EXPECT_EQ(back.creditAccDetails, order.creditAccDetails);
    EXPECT_EQ(back.netCollectedAmt, Json(80.5));
    EXPECT_EQ(back.orderItemList->size(), 2);
    EXPECT_EQ((*back.orderItemList)[0].itemNotes->size(), 2);
    EXPECT_EQ((*back.orderItemList)[0].taxDetails->at(0).taxName, "VAT");

    const BillSundry bill = decode<BillSundry>(encode(*(*order.orderSundries)[0].billSundry));
    // These two members are the difference between the two forms of a bill sundry: toJson writes
    // 16 keys, the adapter 14 fields.
    EXPECT_FALSE(bill.billsSundryPosAffectDetails);
    EXPECT_FALSE(bill.bid);

    TaxDetails tax = (*order.taxDetails)[0];
    tax.baseTaxableAmount = 60.0;
    EXPECT_FALSE(decode<TaxDetails>(encode(tax)).baseTaxableAmount);

    OrderItems line = (*order.orderItemList)[0];
    // Filled so that the checks after decoding show the adapter drops it, along with pluBarcode;
    // toJson does write both.
    line.isPluItem = true;
    line.pluBarcode = QStringLiteral("2100120");
    const OrderItems lineBack = decode<OrderItems>(encode(line));
    EXPECT_FALSE(lineBack.isPluItem);
    EXPECT_FALSE(lineBack.pluBarcode);
    EXPECT_FALSE(lineBack.returnQtyController);

    TableDetails table;
    table.tableName = QStringLiteral("T9");
    // tableCharge may be a number or a text, and the record has to keep the kind: 12.5 and "12.5"
    // must each come back as they went in.
    table.tableCharge = Json(12.5);
    const TableDetails tableBack = decode<TableDetails>(encode(table));
    EXPECT_EQ(tableBack.tableCharge, Json(12.5));
    EXPECT_FALSE(tableBack.tableId);
    table.tableCharge = Json("12.5");
    EXPECT_EQ(decode<TableDetails>(encode(table)).tableCharge, Json("12.5"));
}

// The order sundry keeps its tax category under field 8; a record written
// before it was kept (eight fields) still reads, with no tax category.
TEST(OrderWrite, OrderSundryTaxCategoryAndOlderRecords) {
    OrderSundries sundry;
    sundry.billSundryName = QStringLiteral("Delivery");
    sundry.amount = 10.0;
    sundry.sundryCalcValue = QStringLiteral("10");
    sundry.taxCategory = TaxCategory{15.0, QStringLiteral("S")};
    const QByteArray bytes = encode(sundry);
    EXPECT_EQ(decode<OrderSundries>(bytes).taxCategory, sundry.taxCategory);

    // Taking field 8 out of the nine leaves fields 0 to 7, the shape of a record written before
    // the tax category was kept.
    const QByteArray older = rewritten(bytes, {8});
    EXPECT_EQ(storedFields(older).count, 8);
    const OrderSundries back = decode<OrderSundries>(older);
    // A missing field 8 must read as no tax category and must not throw, or orders stored in the
    // older shape could no longer be read.
    EXPECT_FALSE(back.taxCategory);
    EXPECT_EQ(back.billSundryName, "Delivery");
    EXPECT_EQ(back.sundryCalcValue, "10");

    // The same inside a stored order.
    OrderInitResponseModel order;
    order.orderSundries = QList<OrderSundries>{sundry};
    const auto orderBack = decode<OrderInitResponseModel>(encode(order));
    EXPECT_EQ((*orderBack.orderSundries)[0].taxCategory->taxCategoryCode, "S");
}

TEST(OrderWrite, NeverNullFieldsFailTheRead) {
    const QByteArray order = encode(demoOrder(0));
    // Each of these fields must be present and not null. The first list given to rewritten()
    // removes fields, the second sets them to null, and both must end in CrennTypeError and not in
    // a silent default.
    for (int n : {8, 9, 10, 12, 15, 27, 36, 37, 38}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(decode<OrderInitResponseModel>(rewritten(order, {n})), CrennTypeError);
        EXPECT_THROW(decode<OrderInitResponseModel>(rewritten(order, {}, {n})), CrennTypeError);
    }
    // Optional members missing read as null, even where the constructor has a default.
    const auto sparse = decode<OrderInitResponseModel>(rewritten(order, {7, 64, 69, 70}));
    EXPECT_FALSE(sparse.discountPerc);
    EXPECT_FALSE(sparse.paymentComplete);
    EXPECT_FALSE(sparse.reservationId);
    EXPECT_FALSE(sparse.tableId);

    const QByteArray tax = encode(TaxDetails{});
    EXPECT_THROW(decode<TaxDetails>(rewritten(tax, {4})), CrennTypeError);
    const QByteArray company = encode(DeliveryCompanyDetails{});
    EXPECT_THROW(decode<DeliveryCompanyDetails>(rewritten(company, {0})), CrennTypeError);
    EXPECT_THROW(decode<DeliveryCompanyDetails>(rewritten(company, {}, {1})), CrennTypeError);

    const QByteArray line = encode(OrderItems{});
    const auto lineSparse = decode<OrderItems>(rewritten(line, {10, 14, 16}));
    EXPECT_FALSE(lineSparse.addOntotal);
    // A missing returnedQty is a Json null here, while the JSON reader gives an empty text, so
    // code using the member can meet both.
    EXPECT_TRUE(lineSparse.returnedQty.is_null());
    EXPECT_FALSE(lineSparse.isAddonAvailable);

    // A text where a number belongs, and a record cut short.
    BinaryWriter w(&orderRegistry());
    w.writeByte(28 + 32);
    w.writeByte(1);
    w.writeByte(4);
    w.write(CrennValue("2.5"));
    EXPECT_THROW(decode<TaxDetails>(w.toBytes().toByteArray()), CrennTypeError);
    // The half record still announces 76 fields, so the reader runs out of bytes. That is reported
    // as CrennRangeError, apart from the CrennTypeError for a wrong value.
    EXPECT_THROW(decode<OrderInitResponseModel>(order.left(order.size() / 2)), CrennRangeError);
}

TEST(OrderWrite, OrdersLiveInABoxAcrossReopening) {
    // Declared before the store and so destroyed after it, which keeps the folder in place for as
    // long as the store exists.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CrennImpl store;
    store.init(dir.path());
    // The lines of an order hold units, tax categories and item masters, so these adapters are
    // registered beside the order ones before an order is put into the box.
    store.registerAdapter(std::make_shared<GlobalinventoryUnitsAdapter>());
    store.registerAdapter(std::make_shared<TaxCategoriesAdapter>());
    store.registerAdapter(std::make_shared<GlobalInventoryItemMasterAdapter>());
    for (auto& a : orderRecordAdapters()) store.registerAdapter(a);

    const auto paid = demoOrder(0);
    {
        // The inner scope ends with the box closed and its handle gone, so the second openBox
        // starts from what was stored under the name.
        auto box = runTask(store.openBox<OrderInitResponseModel>(QStringLiteral("orderinit42")));
        runTask(box->put(CrennKey(0), paid));
        runTask(box->close());
    }
    auto box = runTask(store.openBox<OrderInitResponseModel>(QStringLiteral("orderinit42")));
    const auto back = box->get(CrennKey(0));
    ASSERT_TRUE(back);
    // Compares bytes and not members, because the record leaves out some members, such as
    // paymentDetails, which the order read from JSON still has.
    EXPECT_EQ(hexOf(encode(*back)), hexOf(encode(paid)));
    runTask(store.closeAll());
}

TEST(OrderWrite, AdaptersAreRegisteredAtStartUp) {
    runTask(registerAllCrennAdapters());
    // Unlike the local store above, this asks the instance behind Crenn(). The ids are the eleven
    // of the adapter table in BoxRecordsOfEveryAdapter, so a new order adapter belongs in both
    // lists.
    for (int id : {23, 25, 26, 27, 28, 35, 37, 38, 39, 40, 41}) EXPECT_TRUE(Crenn().isAdapterRegistered(id)) << id;
    runTask(registerAllCrennAdapters()); // a second call registers nothing and fails nothing
}

} // namespace
