// The delivery partner's order records and the item, unit, group and item
// master records of the board's list file: what each keeps, the keys it
// checks and drops, the names it derives and the keys it writes.

#include "modules/live_order/models/jahez_order_model.h"
#include "modules/live_order/models/live_pending_order_list_model.h"

#include <QFile>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace jz = jahez_order_model;
namespace lp = live_pending_order_list_model;

// The demo orders the backend double lists.
Json jahezDemoOrders() {
    // The directory macro sits next to the file name as a second literal, so it has to expand to a
    // string literal for the two to join into one path.
    QFile file(QStringLiteral(TEST_BACKEND_DATA_DIR "/jahez_orders.json"));
    // A file that does not open gives a null value, which the caller catches with its is_array()
    // check before it compares counts.
    if (!file.open(QIODevice::ReadOnly)) return Json();
    return wire::parse(file.readAll())["orders"];
}

// Each call parses the text anew, so a test can spoil its own copy without touching the next case.
// The values mix kinds on purpose: jahez_id is a number, the order's notes are text and the line's
// notes are null.
Json jahezRecordOrder() {
    return Json::parse(R"({
      "orderId":"JZ-1","price":51.5,"notes":"ring twice","orderStatus":"N","status":"1",
      "products":[{"orderItemId":"JI-1","product_id":"1001","quantity":2,"original_price":18,"final_price":36.0,
        "notes":null,"modifiers":[{"orderItemModifierId":"JM-1","modifier_id":"M1",
          "options":[{"itemModifierOptionId":"JO-1","id":"O1","original_price":0,"final_price":0.0,"quantity":1}]}],
        "productDetails":{"itemId":"1001","itemName":"Chicken Burger","unitName":"Piece","selUnitId":1,"unitId":"U1",
          "unitNameGlobal":"حبة","itemNameGlobal":"برجر","globalItemName":"برجر","deliveryCompanyId":12,
          "globalInventoryItemMaster":{"version":1,"itemName":"برجر دجاج","aliasName":null,"printName":"p",
            "itemDesc":"d","bid":"b"}},
        "unitDetails":{"unitId":"U1","version":3,"unitName":"Piece"}}],
      "addDate":"2026-03-04","addDateTime":"2026-03-04 10:05:00","modDate":"2026-03-04 10:06:00",
      "jahez_id":448801,"branch_id":"B01","payment_method":"online","final_price":51.5})");
}

// Sets the value at a path of keys and list positions.
Json& jahezAt(Json& root, const std::vector<std::string>& path) {
    // A pointer walks down because a reference cannot be moved to the next level. The reference
    // handed back points into root, so it holds while root lives and its lists are not resized.
    Json* at = &root;
    // A step that begins with a digit is taken as a list position, the others as object keys.
    // {"products", "0", "quantity"} goes to the list, then its first element, then that element's
    // key. A key that is not there yet is created by the assignment.
    for (const std::string& step : path) at = !step.empty() && std::isdigit(step[0]) ? &(*at)[std::stoul(step)] : &(*at)[step];
    return *at;
}

} // namespace

TEST(JahezRecords, AListOrderKeepsItsMembersAndDerivesItsNames) {
    const jz::JahezOrderList order = jz::JahezOrderList::fromJson(jahezRecordOrder());
    EXPECT_EQ(order.orderId, "JZ-1");
    EXPECT_EQ(order.price, 51.5);
    EXPECT_EQ(order.orderStatus, "N");
    EXPECT_EQ(order.status, "1");
    EXPECT_EQ(order.addDate, "2026-03-04");
    EXPECT_EQ(order.addDateTime, "2026-03-04 10:05:00");
    EXPECT_EQ(order.modDate, "2026-03-04 10:06:00");
    // Sent as the number 448801 and kept as text, unlike in the details record, which keeps the
    // integer.
    EXPECT_EQ(order.jahezId, "448801");
    EXPECT_EQ(order.finalPrice, 51.5);
    // The order text has no delivery type: the record sets "HDL" by itself, and does so for an
    // order without keys too.
    EXPECT_EQ(order.deliveryType, "HDL");
    // Derived as well, with no key behind it. It is the same red the board test expects on the
    // header of pending counter order 2001.
    EXPECT_EQ(order.statusColor, 0xFFD84040u);

    // The size is asserted before first() is called, since taking the first element of an empty
    // list is undefined.
    ASSERT_EQ(order.products->size(), 1);
    const jz::Products& line = order.products->first();
    EXPECT_EQ(line.quantity, 2.0);
    EXPECT_EQ(line.originalPrice, 18.0);
    EXPECT_EQ(line.finalPrice, 36.0);
    EXPECT_EQ(line.productName, "Chicken Burger");
    // The master's itemName wins: the item's own itemNameGlobal and globalItemName both hold the
    // shorter "برجر", and neither is taken here.
    EXPECT_EQ(line.productNameAr, "برجر دجاج");
    ASSERT_EQ(line.modifiers->size(), 1);
    ASSERT_EQ(line.modifiers->first().options->size(), 1);
    EXPECT_EQ(line.modifiers->first().options->first().quantity, 1.0);
    const jz::ItemDetail& details = *line.productDetails;
    EXPECT_EQ(details.selUnitId, 1);
    EXPECT_EQ(details.globalInventoryItemMaster->itemName, "برجر دجاج");
    // Comparing the dumped text fixes the order of the keys as well as their values. Of the keys
    // sent, globalItemName, deliveryCompanyId and globalInventoryItemMaster are not written back.
    EXPECT_EQ(wire::dump(details.toJson()),
              R"({"itemId":"1001","itemName":"Chicken Burger","unitName":"Piece","selUnitId":1,"unitId":"U1",)"
              R"("unitNameGlobal":"حبة","itemNameGlobal":"برجر"})");
    // An empty record still writes its seven keys, each as null, so a reader finds the same keys
    // whether or not the values were known.
    EXPECT_EQ(wire::dump(jz::ItemDetail().toJson()),
              R"({"itemId":null,"itemName":null,"unitName":null,"selUnitId":null,"unitId":null,)"
              R"("unitNameGlobal":null,"itemNameGlobal":null})");
}

TEST(JahezRecords, AbsentOrNullKeysLeaveTheirMembersEmpty) {
    // An object without keys is read without an error: no key of the order is required.
    const jz::JahezOrderList bare = jz::JahezOrderList::fromJson(Json::object());
    EXPECT_FALSE(bare.orderId || bare.price || bare.orderStatus || bare.products || bare.jahezId || bare.finalPrice);
    EXPECT_EQ(bare.deliveryType, "HDL");
    Json nulls = jahezRecordOrder();
    // items() hands out references, so the assignment replaces the values in place. The keys stay,
    // which makes this the null case and not a second absent one.
    for (auto& [key, value] : nulls.items()) value = nullptr;
    const jz::JahezOrderList cleared = jz::JahezOrderList::fromJson(nulls);
    EXPECT_FALSE(cleared.jahezId) << "a null number is none, never the text \"null\"";
    EXPECT_FALSE(cleared.products || cleared.addDateTime);
    // A line without a price or details: no price and empty names.
    const jz::Products line = jz::Products::fromJson(Json::parse(R"({"original_price":null,"modifiers":null})"));
    EXPECT_FALSE(line.originalPrice || line.modifiers || line.productDetails);
    // The two names come out as empty text, so code that shows them needs no check for a missing
    // product.
    EXPECT_EQ(line.productName, "");
    EXPECT_EQ(line.productNameAr, "");
}

// The list record turns this one key into text whatever its kind. Text is taken as it is, without
// the quotes a JSON dump would add: "J-77" stays J-77, and 12.5 becomes 12.5 in letters.
TEST(JahezRecords, ThePartnersNumberIsReadFromAnyKindAsText) {
    const struct {
        Json value;
        const char* text;
    } cases[] = {
        {Json(448801), "448801"}, {Json("J-77"), "J-77"}, {Json(12.5), "12.5"}, {Json(true), "true"},
    };
    for (const auto& c : cases) {
        Json j = jahezRecordOrder();
        j["jahez_id"] = c.value;
        EXPECT_EQ(jz::JahezOrderList::fromJson(j).jahezId, QString::fromUtf8(c.text)) << c.value.dump();
    }
}

// The order of choice is the master's itemName, then the item's itemName, then empty text. A
// master whose name is null counts as having none, so the second case gives "Tea" in both
// languages.
TEST(JahezRecords, TheArabicNameFallsBackFromTheMasterToTheItem) {
    const struct {
        const char* details; // the "productDetails" object, or "" for none
        const char* name;
        const char* arabic;
    } cases[] = {
        {R"({"itemName":"Tea","globalInventoryItemMaster":{"itemName":"شاي"}})", "Tea", "شاي"},
        {R"({"itemName":"Tea","globalInventoryItemMaster":{"itemName":null}})", "Tea", "Tea"},
        {R"({"itemName":"Tea"})", "Tea", "Tea"},
        {R"({"globalInventoryItemMaster":{"itemName":"شاي"}})", "", "شاي"},
        {R"({})", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        Json line = Json::object();
        // An empty string leaves the key out altogether, while {} sends details with nothing in
        // them. These are two ways through the reader that must end in the same empty names.
        if (*c.details) line["productDetails"] = Json::parse(c.details);
        const jz::Products read = jz::Products::fromJson(line);
        EXPECT_EQ(read.productName, QString::fromUtf8(c.name)) << c.details;
        EXPECT_EQ(read.productNameAr, QString::fromUtf8(c.arabic)) << c.details;
    }
}

// Every listed key, kept or dropped, must hold its kind: a value of another
// kind fails the whole order and names the key.
TEST(JahezRecords, AValueOfAnotherKindFailsTheOrderNamingItsKey) {
    // The path leads to the value that is replaced, and the key is what the error has to mention.
    // They differ for a list element: a 7 at products[0] has no key of its own, so the error names
    // "products".
    const struct {
        std::vector<std::string> path;
        Json value;
        const char* key;
    } cases[] = {
        {{"orderId"}, 5, "orderId"},
        {{"price"}, "51.5", "price"},
        {{"notes"}, 3, "notes"},
        {{"orderStatus"}, Json::array(), "orderStatus"},
        {{"products"}, Json::object(), "products"},
        {{"products", "0"}, 7, "products"},
        {{"addDateTime"}, 20260304, "addDateTime"},
        {{"branch_id"}, 1, "branch_id"},
        {{"payment_method"}, false, "payment_method"},
        {{"final_price"}, "x", "final_price"},
        {{"products", "0", "orderItemId"}, 1, "orderItemId"},
        {{"products", "0", "product_id"}, 1001, "product_id"},
        {{"products", "0", "quantity"}, "2", "quantity"},
        {{"products", "0", "final_price"}, "36", "final_price"},
        {{"products", "0", "notes"}, Json::object(), "notes"},
        {{"products", "0", "modifiers", "0"}, "m", "modifiers"},
        {{"products", "0", "modifiers", "0", "modifier_id"}, 1, "modifier_id"},
        {{"products", "0", "modifiers", "0", "options", "0", "id"}, 1, "id"},
        {{"products", "0", "modifiers", "0", "options", "0", "original_price"}, "0", "original_price"},
        {{"products", "0", "modifiers", "0", "options", "0", "quantity"}, "1", "quantity"},
        {{"products", "0", "productDetails"}, "burger", "productDetails"},
        {{"products", "0", "productDetails", "selUnitId"}, 1.5, "selUnitId"},
        {{"products", "0", "productDetails", "globalItemName"}, 1, "globalItemName"},
        {{"products", "0", "productDetails", "globalInventoryItemMaster", "version"}, "1", "version"},
        {{"products", "0", "productDetails", "globalInventoryItemMaster", "printName"}, 1, "printName"},
        {{"products", "0", "unitDetails"}, Json::array(), "unitDetails"},
        {{"products", "0", "unitDetails", "version"}, "3", "version"},
    };
    for (const auto& c : cases) {
        // A fresh order for each case, so that one wrong value is the single reason for the
        // failure.
        Json j = jahezRecordOrder();
        jahezAt(j, c.path) = c.value;
        try {
            (void)jz::JahezOrderList::fromJson(j);
            // Reached when nothing was thrown. ADD_FAILURE records it and lets the loop go on to
            // the remaining cases.
            ADD_FAILURE() << c.key << " with " << c.value.dump() << " was read";
        } catch (const WireError& e) {
            // The error text may say more than the key; it is enough that the key occurs in it.
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
    // The delivery company of a product may be of any kind and is dropped.
    Json any = jahezRecordOrder();
    jahezAt(any, {"products", "0", "productDetails", "deliveryCompanyId"}) = Json::array({1, "x"});
    EXPECT_NO_THROW(jz::JahezOrderList::fromJson(any));
}

TEST(JahezRecords, TheDetailsReplyTakesTheListKeysWithAnIntegerNumber) {
    Json j = jahezRecordOrder();
    const jz::JahezOrderDetails details = jz::JahezOrderDetails::fromJson(j);
    EXPECT_EQ(details.orderId, "JZ-1");
    // The details reply keeps the number as an integer, so it takes fewer kinds than the list: the
    // text "448801" and the fraction 4.5 are refused below, though a list order reads both.
    EXPECT_EQ(details.jahezId, 448801);
    EXPECT_EQ(details.products->first().productName, "Chicken Burger");
    const struct {
        const char* key;
        Json value;
    } wrong[] = {{"jahez_id", "448801"}, {"jahez_id", 4.5}, {"addDateTime", 5}, {"final_price", "51.5"}};
    for (const auto& c : wrong) {
        Json bad = jahezRecordOrder();
        bad[c.key] = c.value;
        EXPECT_THROW(jz::JahezOrderDetails::fromJson(bad), WireError) << c.key << " " << c.value.dump();
    }
    // A reply of null is an error, not an order with empty members.
    EXPECT_THROW(jz::JahezOrderDetails::fromJson(Json()), WireError);
}

TEST(JahezRecords, AListReplyReadsWholeOrNotAtAll) {
    const Json demo = jahezDemoOrders();
    ASSERT_TRUE(demo.is_array());
    // The reply goes in as dumped text here and as a parsed value in the loop below.
    const QList<jz::JahezOrderList> orders = jz::jahezOrdersFromJson(wire::dump(demo));
    ASSERT_EQ(orders.size(), qsizetype(demo.size()));
    EXPECT_EQ(orders.first().orderId, "JZ-1001");
    EXPECT_EQ(orders.first().products->size(), 3);
    // The last two replies begin with a good order followed by a bad element. They must throw too,
    // so a caller gets no shortened list that looks complete.
    for (const Json& bad : {Json::object(), Json(), Json::array({jahezRecordOrder(), 1}),
                            Json::array({jahezRecordOrder(), Json::parse(R"({"price":"x"})")})})
        EXPECT_THROW(jz::jahezOrdersFromJson(bad), WireError) << bad.dump();
}

TEST(JahezRecords, TheListFilesItemRecordsKeepTheirKeysAndWriteThemInOrder) {
    const Json group = Json::parse(R"({"itemgroupId":"G1","version":2,"groupName":"Burgers","addUser":"u",
      "aliasName":"a","companyCode":"C101","branchCode":"B01","parentGroup":"P","superParent":"S","level":1,
      "status":"A","showInCounter":"Y","addDate":"d1","modDate":"d2","bid":"b"})");
    EXPECT_EQ(lp::SelectedGroup::fromJson(group).toJson(), group);
    // Parsing keeps the keys in the order of the text, so equal dumps show that toJson writes them
    // in that order. The text above must therefore list its keys in the record's order.
    EXPECT_EQ(wire::dump(lp::SelectedGroup::fromJson(group).toJson()), wire::dump(group)) << "keys in order";

    const Json unit = Json::parse(R"({"unitId":"U1","version":3,"unitName":"Piece","symbolName":"pc","addUser":"u",
      "unitDesc":"d","addDate":"d1","companyCode":"C101","branchCode":"B01","status":"A",
      "globalinventoryUnits":{"id":4,"unitName":"حبة"},"globalUnitName":"حبة","bid":"b"})");
    const lp::UnitDetails readUnit = lp::UnitDetails::fromJson(unit);
    EXPECT_EQ(readUnit.globalinventoryUnits->unitName, "حبة");
    // Not const, because the nested record is taken out of it below.
    Json unitBack = readUnit.toJson();
    EXPECT_EQ(unitBack["globalinventoryUnits"]["unitName"], "حبة");
    // The nested unit is removed from both sides before they are compared. Of that record only the
    // name is checked, and the comparison says nothing about what happens to the id 4 sent with
    // it.
    unitBack.erase("globalinventoryUnits");
    Json unitSent = unit;
    unitSent.erase("globalinventoryUnits");
    EXPECT_EQ(wire::dump(unitBack), wire::dump(unitSent));

    Json item = Json::parse(R"({"itemId":"1001","version":1,"itemName":"Tea","itemCode":1001,"aliasName":"a",
      "printName":"p","companyCode":"C101","branchCode":"B01","itemDesc":"d","addUser":"u","isManufactured":"N",
      "basicFuelProductId":"f","selectedGroup":{"itemgroupId":"G1"},"stockAffect":"Y","barcode":"628",
      "warrantyPeriod":0,"warrantyPeriodType":"M","status":"A","addDate":"d1","modDate":"d2","globalItemName":"شاي",
      "branchDisableFlag":false,"languageId":3,"bid":"b"})");
    // The master is added on its own so that dropping it can be tested: it is read with the item,
    // yet must be missing from what toJson writes.
    item["globalInventoryItemMaster"] = Json::parse(R"({"version":1,"itemName":"شاي"})");
    const lp::ItemDetails readItem = lp::ItemDetails::fromJson(item);
    EXPECT_EQ(readItem.itemCode, 1001);
    EXPECT_EQ(readItem.selectedGroup->itemgroupId, "G1");
    const Json written = readItem.toJson();
    EXPECT_FALSE(written.contains("globalInventoryItemMaster")) << "the master is dropped";
    QStringList keys;
    // The keys are gathered in the order they are written, so the joined text below checks both
    // which keys there are and their sequence.
    for (const auto& [key, value] : written.items()) keys << QString::fromStdString(key);
    EXPECT_EQ(keys.join(','), "itemId,version,itemName,itemCode,aliasName,printName,companyCode,branchCode,itemDesc,"
                              "addUser,isManufactured,basicFuelProductId,selectedGroup,stockAffect,barcode,"
                              "warrantyPeriod,warrantyPeriodType,status,addDate,modDate,globalItemName,"
                              "branchDisableFlag,languageId,bid");
    // The same key now comes as text. Together with the number 1001 above, this shows that the
    // code is not forced into one kind. The changed item, without its group, is also the base of
    // the item cases below.
    item["itemCode"] = "IC-1";
    item.erase("selectedGroup");
    const Json textCode = lp::ItemDetails::fromJson(item).toJson();
    EXPECT_EQ(textCode["itemCode"], "IC-1") << "the item code keeps the kind it came as";
    EXPECT_FALSE(textCode.contains("selectedGroup")) << "written only when present";

    // The master keeps its name only, and checks the kinds of the rest.
    const lp::GlobalInventoryItemMaster master = lp::GlobalInventoryItemMaster::fromJson(item["globalInventoryItemMaster"]);
    EXPECT_EQ(master.itemName, "شاي");
    // The record picks both the object to spoil and the reader that must refuse it; key and value
    // say what is spoiled.
    const struct {
        const char* record;
        const char* key;
        Json value;
    } wrong[] = {
        {"master", "aliasName", 1}, {"master", "bid", false}, {"group", "level", "1"}, {"group", "showInCounter", 1},
        {"unit", "globalinventoryUnits", "x"}, {"unit", "symbolName", 2}, {"item", "itemName", 1},
        {"item", "globalInventoryItemMaster", Json::array()}, {"item", "selectedGroup", 1},
        {"item", "branchDisableFlag", "N"}, {"item", "warrantyPeriod", 1.5},
    };
    for (const auto& c : wrong) {
        const std::string record = c.record;
        Json j = record == "master" ? item["globalInventoryItemMaster"] : record == "group" ? group : record == "unit" ? unit : item;
        // Replaces the key or adds it: the item has lost its selectedGroup by now, so that case
        // puts the key back with a wrong kind.
        j[c.key] = c.value;
        // The four readers return different types. Wrapping the chosen one lets a single try block
        // serve them all.
        const std::function<void()> read = [&] {
            if (record == "master") (void)lp::GlobalInventoryItemMaster::fromJson(j);
            else if (record == "group") (void)lp::SelectedGroup::fromJson(j);
            else if (record == "unit") (void)lp::UnitDetails::fromJson(j);
            else (void)lp::ItemDetails::fromJson(j);
        };
        try {
            read();
            ADD_FAILURE() << record << "." << c.key << " with " << c.value.dump() << " was read";
        } catch (const WireError& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
        }
    }
}
