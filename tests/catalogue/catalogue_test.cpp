/*
 * Checks that the sales models keep their content as they pass from backend JSON to typed objects,
 * back to JSON, and in and out of the binary records of the local store. Most expected values come
 * from a JSON file of master data, which is parsed, written back and encoded, and then compared
 * key by key or byte by byte. The tests on the Catalogue fixture share one store, opened once with
 * its adapters registered, so what one test stores is still there for the next. Two pieces of
 * quicker code are held against a plain reference: reading the catalogue's text through a view
 * against reading it through Json, and the search list against a stable sort of the upper-cased
 * texts.
 */
#include "common/crenn/crenn_adapters.h"
#include "common/models/account_setup_model.h"
#include "common/models/delivery_type.h"
#include "crenn/crenn.h"
#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/delivery_model.h"
#include "modules/sales/models/product_list.h"
#include "modules/sales/models/table_list.h"
#include "modules/sales/models/table_queue_list_model.h"
#include "support/test_support.h"

#include "common/services/installation_settings.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Opens and parses the data on each call, so a test may take a part of the result without
// affecting another test. The check on open() is an EXPECT because an ASSERT needs a function
// returning void; if the file is missing, the failure is recorded and the parser is still handed
// the empty bytes.
Json masters() {
    QFile f(QStringLiteral(TEST_BACKEND_DATA_DIR "/sales_masters.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return wire::parse(f.readAll());
}

// Encodes one value through the registered adapters and decodes it back.
QByteArray encode(const CrennValue& v) {
    // The writer is given the shared registry because that is where it finds the adapter for the
    // value's type. Without registerAllCrennAdapters() having run, there would be none for these
    // models.
    BinaryWriter w(&Crenn());
    w.write(v);
    return w.toBytes().toByteArray();
}
CrennValue decode(const QByteArray& bytes) {
    // The reader gets a bare pointer and a length, so the caller's bytes have to stay alive until
    // read() has returned.
    BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &Crenn());
    return r.read();
}
// Returns by value on purpose: the decoded CrennValue is a temporary that ends with this
// statement, so a reference into it would dangle.
template <typename T> T roundTrip(const T& value) { return *decode(encode(CrennValue::of(value))).template as<T>(); }

// Gives the keys in the order Json iterates them. The tests compare this order with lists that are
// not alphabetical, so they depend on Json keeping members in the order they were inserted.
std::vector<std::string> keys(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// Opens the store and registers the adapters once for the whole suite. A test that needs neither,
// such as those of the search list, uses a plain TEST instead.
class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static so that the directory outlives this function: a QTemporaryDir deletes its folder
        // when it is destroyed, which for a plain local would be on return, before the first test
        // had stored anything.
        static QTemporaryDir dir;
        Crenn().init(dir.path());
        // runTask drives the asynchronous registration to its end, so the adapters are in place
        // before the first test encodes a value.
        runTask(registerAllCrennAdapters());
    }
};

TEST_F(Catalogue, AdaptersAreRegisteredOnceInAscendingIds) {
    // The first byte of a stored record is 32 above its adapter's id, as the byte checks further
    // down show: 37 belongs to id 5, 40 to id 8, 61 to id 29 and 89 to id 57. An id is therefore
    // part of the stored format, and changing one makes records already written unreadable under
    // their old tag.
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 21, 29, 30, 31, 32, 33, 34, 36, 45, 46, 55, 57})
        EXPECT_TRUE(Crenn().isAdapterRegistered(id)) << id;
    runTask(registerAllCrennAdapters()); // a second run registers nothing and does not fail
}

TEST_F(Catalogue, GroupedCatalogueReadsWritesAndStores) {
    // productsFromJson takes text and not a parsed value, so this part of the master data is
    // turned back into text first.
    const QString text = wire::dump(masters()["groups"]);
    const auto groups = productsFromJson(text);
    // ASSERT and not EXPECT: the lines below index into the list, which must not happen when it is
    // shorter than expected.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].globalInventoryItemGroups->groupName, QStringLiteral(u"المشويات"));
    // A reference into groups, as is the unit taken from it below; both hold because groups is
    // const and lives to the end of the test.
    const StoreItemsModel& kebab = (*groups[0].itemList)[0];
    EXPECT_EQ(kebab.globalInventoryItemMaster->itemName, QStringLiteral(u"كباب دجاج"));
    const SelectedUnits& half = (*kebab.selectedUnits)[1];
    EXPECT_EQ(half.salesPrice, 15.5); // sent as the text "15.5"
    EXPECT_EQ(half.retailPrice, 15.5);
    // The backend sent no base price for this unit, and reading leaves it absent. The box gives it
    // a value later, as the last checks of this test show.
    EXPECT_FALSE(half.baseSalesPrice);
    EXPECT_EQ(half.selectedUnitDetails->version, 1);
    // The percentage keeps the kind of number the backend sent: a whole 15 stays an integer and
    // does not turn into 15.0, which would be written back differently.
    EXPECT_TRUE(kebab.taxCategories->taxPercentage.is_number_integer());
    EXPECT_EQ((*kebab.notes->itemAddons)[0].addOnItemDetails->addOnTaxType, "E");

    // Write back: exact key order of the item and the unit.
    const Json item = kebab.toJson();
    // Comparing whole lists checks three things at once: that no key is missing, that none is
    // added, and that the order is the same. JSON has 12 keys here while the stored record has 17
    // fields, so some members live in the box alone.
    EXPECT_EQ(keys(item), (std::vector<std::string>{"stockDetails", "itemId", "itemName", "isCombo", "itemImages",
                                                    "selectedUnits", "stockAffect", "globalInventoryItemMaster",
                                                    "taxCategories", "notes", "barcode", "itemCode"}));
    EXPECT_EQ(keys(item["selectedUnits"][0]).size(), 28u);
    // Positions count from 0, so this is the fifth key of the unit.
    EXPECT_EQ(keys(item["selectedUnits"][0])[4], "offerPrice");
    EXPECT_EQ(keys(item["taxCategories"])[6], "taxCategoryCode");
    EXPECT_EQ(item["itemImages"][0]["id"], 1001); // "1001" parsed

    // Box: record prefix, field numbers, kept and dropped members.
    const QByteArray unitBytes = encode(CrennValue::of(half));
    // A record starts with its tag and its number of fields, followed by each field's number and
    // value. Field 0 has its number at byte 2 and nine bytes of value at 3 to 11, so the next
    // field number stands at byte 12.
    EXPECT_EQ(uint8_t(unitBytes[0]), 37); // tag
    EXPECT_EQ(uint8_t(unitBytes[1]), 27); // field count
    EXPECT_EQ(uint8_t(unitBytes[2]), 0);  // field 0 ...
    EXPECT_EQ(uint8_t(unitBytes[12]), 2); // ... then field 2: no field 1
    const QByteArray master = encode(CrennValue::of(*kebab.globalInventoryItemMaster));
    // The bytes are shown in hexadecimal: 28 is 40 in decimal.
    EXPECT_EQ(master.left(4).toHex(), "28010004"); // tag 40, count 1, field 0, a text
    EXPECT_EQ(uint8_t(encode(CrennValue::of(kebab))[1]), 17);

    // A copy, because kebab refers into the const list. The three members set on it are not among
    // the JSON keys checked above, so only the round trip through the box can show that they are
    // kept.
    StoreItemsModel copy = kebab;
    copy.selectedUnit = half;
    copy.searchName = "Chicken Kebab Half";
    copy.itemgroupId = "G1";
    const StoreItemsModel back = roundTrip(copy);
    EXPECT_EQ(back.searchName, copy.searchName);
    EXPECT_EQ(back.itemgroupId, "G1");
    EXPECT_EQ(back.selectedUnit->barcode, "6281002");
    EXPECT_FALSE((*back.selectedUnits)[0].settingsOrNone().unitCode);
    EXPECT_FALSE((*back.selectedUnits)[0].selectedUnitDetails->unitCode);
    // Mended: the box keeps the tax category code and offline prices are never null.
    EXPECT_EQ(back.taxCategories->taxCategoryCode, "S");
    // This is the unit whose baseSalesPrice was absent after reading. It comes back from the box
    // as 15.5, the same figure as its sales price, so a unit read from the box can differ from the
    // one that was stored.
    EXPECT_EQ((*back.selectedUnits)[1].baseSalesPrice, 15.5);
    EXPECT_EQ((*back.selectedUnits)[1].retailPrice, 15.5);
    EXPECT_EQ((*back.notes->itemNotes)[0].additionalNote->noteAr, QStringLiteral(u"بدون بصل"));
}

TEST_F(Catalogue, ReadingRules) {
    struct Case {
        const char* json;
        bool fails;
    };
    // The same JSON kind can be right for one member and wrong for another. A unit's id and
    // salesPrice are parsed, so text is accepted if it holds a fitting number: "12.0" fails for
    // the id because it is not written as an integer. An add-on's price is a plain real, so 5
    // passes and "5" fails.
    const Case cases[] = {
        {R"({"itemId":"1"})", false},
        {R"({"itemId":1})", true},                                  // text holding a number
        {R"({"selectedUnits":[{"salesPrice":"x"}]})", true},        // parsed decimal that is no number
        {R"({"selectedUnits":[{"id":"12.0"}]})", true},             // parsed integer that is no integer
        {R"({"selectedUnits":[{"offerPrice":60}]})", false},        // any number for a real
        {R"({"stockDetails":{"id":"7"}})", true},                   // stock ids are integers
        {R"({"itemImages":{}})", true},                             // object where a list is due
        {R"({"notes":{"itemAddons":[{"price":5}]}})", false},
        {R"({"notes":{"itemAddons":[{"price":"5"}]}})", true},
    };
    for (const Case& c : cases) {
        bool failed = false;
        // Only a WireError counts as a refusal. Any other exception leaves the loop and fails the
        // test, so a reader cannot pass by throwing something else.
        try {
            StoreItemsModel::fromJson(wire::parse(QString::fromUtf8(c.json)));
        } catch (const WireError&) {
            failed = true;
        }
        EXPECT_EQ(failed, c.fails) << c.json;
    }
    // Tells an empty member from a missing one. The empty master object is written with its
    // itemName as null, the empty image list stays a list, and selectedUnits, which was not sent,
    // gets no key at all.
    const StoreItemsModel bare = StoreItemsModel::fromJson(wire::parse(QStringLiteral(R"({"globalInventoryItemMaster":{},"itemImages":[]})")));
    EXPECT_EQ(bare.isCombo, "N");
    EXPECT_EQ(bare.toJson()["globalInventoryItemMaster"].dump(), R"({"itemName":null})");
    EXPECT_EQ(bare.toJson()["itemImages"].dump(), "[]");
    EXPECT_FALSE(bare.toJson().contains("selectedUnits"));
    // With nothing sent, salesPrice falls back to 0.0 while offerPrice stays absent, so code that
    // uses a unit must expect both. settingsOrNone() can be read even though no setting was given.
    const SelectedUnits unit = SelectedUnits::fromJson(Json::object());
    EXPECT_EQ(unit.salesPrice, 0.0);
    EXPECT_FALSE(unit.offerPrice);
    EXPECT_EQ(unit.settingsOrNone().mallCategoryId, 0);
    EXPECT_TRUE(storeProductsFromJson("[]").isEmpty());
    // An empty list is a valid catalogue, but an empty object is the wrong kind and is refused,
    // not read as empty.
    EXPECT_THROW(productsFromJson("{}"), WireError);

    // The six values fill the members in the order of their declaration, so reordering the members
    // would change the request without a compile error. toJson() leaves out the sixth, "NRM";
    // toJson2() is the form that ends with selType.
    ProductRequestModal request{"C100", "B1", "3", "C", "u1", "NRM"};
    EXPECT_EQ(wire::dump(request.toJson()), R"({"companyCode":"C100","branchCode":"B1","languageId":"3","useItems":"C","userId":"u1"})");
    EXPECT_EQ(keys(request.toJson2()).back(), "selType");
}

TEST_F(Catalogue, NotesAndAddons) {
    // The notes and add-ons are keyed by item id, here "1001".
    const Json j = masters()["notesAddons"]["1001"];
    ItemNotesAddonModel set = ItemNotesAddonModel::fromJson(j);
    const Json note = (*set.itemNotes)[0].additionalNote->toJson();
    // Compares the exact text, so key order counts, and so do nulls: merchantId, modDate and
    // modUser are written as null and not left out.
    EXPECT_EQ(wire::dump(note), R"({"companyCode":"C100","merchantId":null,"languageId":"1","addUser":"admin","noteEn":"No onions","status":"A","addDate":"2024-01-01","modDate":null,"modUser":null,"bid":"n-11"})");
    EXPECT_EQ(keys((*set.itemAddons)[0].addOnItemDetails->toJson()).size(), 6u);
    (*set.itemAddons)[0].isSelected = true;
    (*set.itemAddons)[0].qty = 2.0;
    (*set.itemAddons)[0].qtycontroller = "2";
    (*set.itemNotes)[0].additionalNote->isSelected = true;
    // The members set just above are the state of a selection. The flags and the quantity survive
    // the box, but qtycontroller, set to "2", comes back absent, so it has to be set up again from
    // qty after loading.
    const ItemNotesAddonModel back = roundTrip(set);
    EXPECT_TRUE((*back.itemAddons)[0].isSelected);
    EXPECT_EQ((*back.itemAddons)[0].qty, 2.0);
    EXPECT_FALSE((*back.itemAddons)[0].qtycontroller);
    EXPECT_EQ((*back.itemAddons)[0].addOnItemDetails->addOnTaxNameArabic, QStringLiteral(u"ضريبة"));
    EXPECT_EQ((*back.itemNotes)[0].additionalNote->isSelected, true);
    EXPECT_EQ(uint8_t(encode(CrennValue::of((*set.itemAddons)[0]))[0]), 50);
    EXPECT_EQ(uint8_t(encode(CrennValue::of((*set.itemAddons)[0]))[1]), 12);
    // A list that was never sent stays out of the JSON, whereas a list sent empty would be written
    // as [].
    EXPECT_FALSE(ItemNotesAddonModel::fromJson(Json::object()).toJson().contains("itemNotes"));
}

// Follows the bill sundries from JSON into typed objects, then through the store and back, under
// the user key "u7".
TEST_F(Catalogue, BillSundries) {
    const auto list = billSundryListResponseFromJson(wire::dump(masters()["billSundries"]));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].billsSundryId, "12");
    EXPECT_EQ(list[0].externalSundryId, "0");
    EXPECT_EQ(list[1].basicBillSundryId, "0");
    EXPECT_EQ(list[0].billsSundryPosAffectDetails->sundryCalcValue, 10.0); // whole number for a real
    EXPECT_EQ(list[0].billsSundryPurchaseAffectDetails->sundryCalcType, "");
    EXPECT_FALSE(list[0].billsSundrySalesAffectDetails->reserved10);
    EXPECT_EQ(list[0].billsSundrySalesAffectDetails->reserved15, "0");
    // An absent bid gives no key, unlike members that are written as null, and the 19 keys counted
    // next are those without it.
    EXPECT_FALSE(list[1].toJson().contains("bid"));
    EXPECT_EQ(keys(list[1].toJson()).size(), 19u);

    // Mended: the cost centre's name record is stored as null, so the list stores whole.
    ASSERT_TRUE(list[0].billsSundryPosAffectDetails->costCenterDetails->globalCostCenter);
    // Each runTask returns once its task is done, so the read that follows sees what was just
    // stored. Both calls have to name the same user.
    runTask(replaceStoredSundries(list, "u7"));
    const auto stored = runTask(storedSundries("u7"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].globalBillsSundry->at(0).sundryName, QStringLiteral(u"رسوم الخدمة"));
    const auto& pos = *stored[0].billsSundryPosAffectDetails;
    EXPECT_EQ(pos.reserved11, "0");
    EXPECT_EQ(pos.reserved18, "");
    // This would prove nothing if the record had been absent from the start, which is why its
    // presence is asserted before storing. The rest of the cost centre, such as its bid, is kept.
    EXPECT_FALSE(pos.costCenterDetails->globalCostCenter);
    EXPECT_EQ(pos.costCenterDetails->bid, "cc-3");
    EXPECT_EQ(pos.accountDetails->globalAccounts->accountName, QStringLiteral(u"إيرادات الخدمة"));
    EXPECT_EQ(pos.taxCategories->taxCategoryCode, "S");
    const QByteArray bytes = encode(CrennValue::of(list[0]));
    // Hexadecimal again: 3d is 61 and 14 is 20.
    EXPECT_EQ(bytes.left(3).toHex(), "3d1400"); // tag 61, 20 fields, field 0
}

TEST_F(Catalogue, DeliveryCompaniesAccountsAndSetup) {
    // Has to be set before the companies are read: imgUrl is a plain member filled while reading,
    // and the second company takes this address as its picture.
    InstallationSettings::instance().defaultPictureUrl = "https://img.example/none.png";
    const auto companies = deliveryBoysFromJson(wire::dump(masters()["deliveryCompanies"]));
    EXPECT_EQ(companies[1].displayNameAr, "City Drop");
    EXPECT_EQ(companies[1].imgUrl, "https://img.example/none.png");
    // An empty object still gives a usable company: its display name is an empty text, while its
    // id stays absent and must be checked before use.
    const auto bare = DeliveryListResponseModel::fromJson(Json::object());
    EXPECT_EQ(bare.displayName, "");
    EXPECT_FALSE(bare.deliveryCompanyId);
    const QByteArray bytes = encode(CrennValue::of(companies[0]));
    // The first field number is 1, so the fields of this record do not start at 0 as those of a
    // unit or a bill sundry do.
    EXPECT_EQ(bytes.left(3).toHex(), "4e0701"); // tag 78, 7 fields, first field 1
    runTask(replaceStoredDeliveryCompanies(companies, "u7"));
    // mid(0, 1) holds just the first company. If the call appended, the count checked below would
    // be 3 and not 1.
    runTask(replaceStoredDeliveryCompanies(companies.mid(0, 1), "u7")); // replaced, not appended
    const auto stored = runTask(storedDeliveryCompanies("u7"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].priceSelType, "D"); // mended: the price list survives the box

    const GlobalAccounts g{7, "n", "a", "d", 2, "b"};
    // 59 is 89 in decimal, then come six fields, one for each member given above, with field
    // numbers starting at 1.
    EXPECT_EQ(encode(CrennValue::of(g)).left(3).toHex(), "590601");
    EXPECT_EQ(roundTrip(g).languageId, 2);

    const AccountSetupModel setup = AccountSetupModel::fromJson(masters()["accountSetup"]);
    EXPECT_EQ(setup.posSalesReturnBankAccount->globalAccounts->accountName, QStringLiteral(u"مرتجع البنك"));
    // Holds a single account, so that the JSON shows which keys are written regardless: dataFlag
    // and the voucher series id appear although neither was set here, while the accounts that are
    // absent get no key.
    AccountSetupModel onlyCash;
    onlyCash.cashAccount = setup.cashAccount;
    // Clears the nested record on the copy alone; setup is const and keeps its own. The account's
    // JSON is then counted without it.
    onlyCash.cashAccount->globalAccounts.reset();
    const Json j = onlyCash.toJson();
    EXPECT_EQ(keys(j), (std::vector<std::string>{"dataFlag", "posSaleReturnVoucherSeriesId", "cashAccount"}));
    EXPECT_EQ(keys(j["cashAccount"]).size(), 14u);
    // Only the company code is given. The operation flag and the language come from the model's
    // defaults and are sent every time.
    EXPECT_EQ(wire::dump(AccountSetupRequestModel{"C100"}.toJson()), R"({"companyCode":"C100","operFlag":"POSRET","languageId":"3"})");
}

TEST_F(Catalogue, TablesQueueAndOrderTypes) {
    const auto tables = tablesFromJson(wire::dump(masters()["tables"]));
    EXPECT_EQ(tables[1].queueCount, 2);
    const QByteArray bytes = encode(CrennValue::of(tables[1]));
    // 4d is tag 77, and 10 is hexadecimal for 16 fields, not ten; the first field is 0.
    EXPECT_EQ(bytes.left(3).toHex(), "4d1000");
    // A copy that can be changed, since the list itself is const.
    TableListResponseModel occupied = tables[0];
    occupied.occupancyFlag = "Y";
    const auto back = roundTrip(occupied);
    EXPECT_EQ(back.occupancyFlag, "Y");
    EXPECT_FALSE(back.queueCount);
    EXPECT_TRUE(tablesFromJson("[]").isEmpty());
    // A row with nothing but a tableId given as text is refused, and with it the whole list, so
    // there is no partly filled result.
    EXPECT_THROW(tablesFromJson(R"([{"tableId":"1"}])"), WireError);

    const auto queue = tablequeueListFromJson(wire::dump(masters()["tableQueue"]));
    // The number has twelve digits and does not fit in 32 bits, so the member must stay a 64-bit
    // integer.
    EXPECT_EQ(queue[0].mobileNo, 966501234567);
    // A missing number is written as null, so the key is there in either case.
    EXPECT_TRUE(queue[1].toJson()["mobileNo"].is_null());
    // Two members go in and 15 keys come out: a table writes its whole set of keys whether or not
    // they were sent.
    const Table t = Table::fromJson(wire::parse(QStringLiteral(R"({"tableId":1,"tableCharge":5})")));
    EXPECT_EQ(keys(t.toJson()).size(), 15u);

    // The tables of labels do not cover the same codes, so a lookup may come back empty. DRT has a
    // label in DeliveryType but none in the English table of DeliveryTypeService, and an unknown
    // code such as XYZ gives no value, not an error.
    EXPECT_EQ(DeliveryType::deliveryTypes()["DRT"], "drive_thru_label");
    EXPECT_EQ(DeliveryType::deliveryTypesAr()["EFR"], QStringLiteral(u"طلب محلي"));
    EXPECT_FALSE(DeliveryTypeService::deliveryTypesEn()["DRT"]);
    EXPECT_FALSE(DeliveryType::deliveryTypesEn()["XYZ"]);
    EXPECT_FALSE(DeliveryType::deliveryTypesReverse()["external_service_label"]);
    EXPECT_EQ(DeliveryTypeService::deliveryTypesEn()["EFR"], "INTERNAL SERVICE");
    // Goes from a label back to its code: the second entry of dTypeStrings() leads to EFR. This
    // works only while the reverse table is keyed by the very same label texts.
    EXPECT_EQ(DeliveryType::deliveryTypesReverse()[DeliveryType::dTypeStrings()[1]], "EFR");
}

TEST_F(Catalogue, StoredCatalogueBelongsToItsCompanyAndBranch) {
    const auto groups = productsFromJson(wire::dump(masters()["groups"]));
    // The catalogue is stored together with the company and branch it was loaded for. Asking with
    // either of them different gives an empty list, so one branch is not shown the items and
    // prices of another.
    runTask(replaceStoredCatalogue(groups, "C100", "B1"));
    EXPECT_EQ(runTask(storedCatalogue("C100", "B1")).size(), 2);
    EXPECT_TRUE(runTask(storedCatalogue("C100", "B2")).isEmpty());
    EXPECT_TRUE(runTask(storedCatalogue("C200", "B1")).isEmpty());
    // mid(1) drops the first group, so only G2 is stored, now for another company. The count of 1
    // below shows that the groups stored for the first company did not stay behind in the answer.
    runTask(replaceStoredCatalogue(groups.mid(1), "C200", "B1")); // a later load replaces the box
    const auto stored = runTask(storedCatalogue("C200", "B1"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].itemgroupId, "G2");
    EXPECT_EQ((*(*stored[0].itemList)[1].selectedUnits)[0].offerPrice, 60.0);
}

// Sends real HTTP requests to the test backend and feeds the answers to the same readers as above,
// so that the served data and the models are checked against each other.
TEST_F(Catalogue, BackendServesTheMasters) {
    auto backend = startBackend();
    // Puts a session in place whose token matches the Authorization header sent by postJson below.
    backend->state()["session"]["accessToken"] = "tok";
    QNetworkAccessManager nam;
    // Posts one body and returns the parsed answer. The paths have no leading slash, so baseUrl()
    // has to end with one.
    auto postJson = [&](const char* path, const Json& body) {
        QNetworkRequest req(QUrl(backend->baseUrl() + QString::fromLatin1(path)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        req.setRawHeader("Authorization", "Bearer tok");
        QNetworkReply* reply = nam.post(req, wire::dumpBytes(body));
        // post() returns at once and the reply is filled in as events are handled, so reading the
        // body before the reply has finished could give an incomplete text.
        waitUntil([&] { return reply->isFinished(); });
        const Json out = wire::parse(reply->readAll());
        // The body is read before this. Deletion is left to the event loop, which is the usual way
        // to dispose of a reply that may still have events pending.
        reply->deleteLater();
        return out;
    };
    const Json codes = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"languageId", "3"}};
    EXPECT_EQ(productsFromJson(wire::dump(postJson("api/auth/erp/inventory/sale/item-list-by-grp/lite", codes)["data"])).size(), 2);
    EXPECT_EQ(storeProductsFromJson(wire::dump(postJson("api/auth/erp/inventory/sale/item-list-lite", codes)["data"])).size(), 4);
    EXPECT_EQ(billSundryListResponseFromJson(wire::dump(postJson("api/auth/erp/inventory/list-billssundry", codes)["data"])).size(), 2);
    EXPECT_EQ(deliveryBoysFromJson(wire::dump(postJson("api/auth/erp/counter/delivery/company/list",
                                                       DeliveryListRequestModel{"C101", "A", "3"}.toJson())["data"])).size(), 2);
    EXPECT_TRUE(AccountSetupModel::fromJson(postJson("api/auth/erp/master/get/account-setup",
                                                     AccountSetupRequestModel{"C101"}.toJson())["data"]).posSalesReturnCashAccount);
    EXPECT_EQ(tablesFromJson(wire::dump(postJson("api/auth/erp/counter/table/list", {{"companyCode", "C101"}, {"branchCode", "B01"}})["data"])).size(), 3);
    EXPECT_TRUE(ItemNotesAddonModel::fromJson(postJson("api/auth/erp/inventory/item/notes-addons", {{"itemId", "1001"}, {"languageId", "3"}})["data"]).itemAddons);
    // A company the backend does not know gets empty data in an answer of the usual shape, not an
    // answer without data.
    EXPECT_TRUE(postJson("api/auth/erp/inventory/sale/item-list-by-grp/lite", {{"companyCode", "C999"}, {"branchCode", "B01"}})["data"].empty());
}


// The whole catalogue is read through a view of its text; every text must
// read to the same groups, or fail with the same WireError, as through Json.
TEST_F(Catalogue, CatalogueTextReadsAsThroughJson) {
    // Wraps the text of one item in a catalogue with one group, so that each case below has to
    // spell out only the item.
    auto group = [](const QString& item) {
        return R"([{"groupName":"Drinks","globalInventoryItemGroups":{"groupName":"مشروبات"},"itemgroupId":"G1","itemList":[)" +
               item + "]}]";
    };
    // The items take in escapes, spacing, repeated and look-alike keys, a key of 300 letters, lone
    // surrogates, and values of the wrong kind. The numbers sit at the edges of the integer types:
    // 18446744073709551615 is the largest unsigned 64-bit value, -9223372036854775808 the smallest
    // signed one, and 99999999999999999999 fits neither. A case that should be refused needs no
    // mark, because the comparison below asks only that both ways of reading agree.
    const QString items[] = {
        QString::fromUtf8(R"({"itemId":"1","itemName":"a\"b\\c\/d\b\f\n\r\t\u00e9\u0000\ud83d\ude00","isCombo":null})"),
        QString::fromUtf8(R"({"itemId":"2","itemName":"قهوة ☕ 😀","itemCode":""})"),
        QString::fromUtf8(R"( { "itemId" : "3" , "selectedUnits" : [ { "id" : 5 , "salesPrice" : 12 , "offerPrice" : 1e2 ,
            "mrp" : -0 , "unitFactor" : "2.50" , "version" : "7" , "mallWarehouseId" : 18446744073709551615 ,
            "mallCategoryId" : -9223372036854775808 , "purchasePrice" : 99999999999999999999 ,
            "minSalesPrice" : {"b":1,"a":[true,false,null,"x",1.0]} , "purchaseDiscount" : 1.5E-3 ,
            "openingStockQuantity" : 12.0 , "openingStockValue" : "12" ,
            "selectedUnitDetails" : {"unitId":"U1","globalinventoryUnits":{"id":"9","unitName":"حبة"}} ,
            "itemSpecifications" : [ {"specId":1,"specification":"big"} ] } ] } )"),
        QString::fromUtf8(R"({"itemId":"4","itemId":"5","itemName":"first","stockDetails":{"id":1,"stockBalance":{"q":1,"q":2}}})"),
        QString::fromUtf8(R"({"itemId":"6","taxCategories":{"taxId":"15","taxPercentage":15.0,"taxType":"I"},
            "globalInventoryItemMaster":{"itemName":"اسم"},"itemImages":[{"id":1,"imgUrl":"/a.png"}],
            "notes":{"itemNotes":[],"itemAddons":[{"price":5}]}})"),
        QString::fromUtf8(R"({"itemId":"9","notes":{"itemNotes":[{"id":1,"additionalNote":{"noteId":11,"branchCode":"B1",
            "companyCode":"C100","addUser":"admin","noteEn":"No onions","noteAr":"بدون بصل","status":"A","addDate":"2024-01-01",
            "modDate":null,"modUser":null,"bid":"n-11"},"status":"A","noteId":11,"bid":"in-1"}],"itemAddons":[{"id":5,
            "unitId":"U9","price":3.5,"selUnitId":9,"addOnItemDetails":{"addOnTaxId":1,"addOnTaxPerc":15,"addOnItemName":"Cheese",
            "addOnItemId":"3001","addOnItemNameAr":"جبنة","addOnTaxType":"E","addOnTaxName":"VAT","addOnTaxNameArabic":"ضريبة"},
            "addOnUnitDetails":{"unitName":"Portion","unitId":"U9","unitNameAr":"حصة"},"status":"A","addDate":"2024-01-01",
            "modDate":null}]}})"),
        // Members in the reverse of the order they are read, and keys that
        // look alike.
        QString::fromUtf8(R"({"itemCode":"C","barcode":"B","taxCategories":{"bid":"t","status":"A","taxPercentage":"15",
            "taxType":"E","taxId":2},"stockAffect":"N","isCombo":"Y","itemId":"10","item":"x","itemid":"y","itemIdd":"z"})"),
        // A key given twice: the last value counts, even where the first is
        // of another kind.
        QString::fromUtf8(R"({"itemId":"11","itemName":5,"itemName":"five","selectedUnits":[{"salesPrice":"x","salesPrice":"2.5"}]})"),
        QString::fromUtf8(R"({"itemId":"12","itemName":"five","itemName":5})"),
        QString(R"({"itemId":"13",")") + QString(300, u'k') + R"(":1})",
        QStringLiteral(u"{\"itemId\":\"7\",\"itemName\":\"lone \xD800 surrogate\"}"),
        QStringLiteral(u"{\"itemId\":\"8\",\"itemName\":\"escaped lone \\uDC00\"}"),
        // Kinds the readers refuse.
        QStringLiteral(R"({"itemName":5})"),
        QStringLiteral(R"({"selectedUnits":{}})"),
        QStringLiteral(R"({"selectedUnits":[null]})"),
        QStringLiteral(R"({"selectedUnits":[{"id":12.5}]})"),
        QStringLiteral(R"({"selectedUnits":[{"salesPrice":true}]})"),
        QStringLiteral(R"({"selectedUnits":[{"offerPrice":"5"}]})"),
        QStringLiteral(R"({"taxCategories":[]})"),
        QStringLiteral(R"({"stockDetails":{"id":"7"}})"),
        QStringLiteral(R"({"notes":{"itemAddons":[{"price":"5"}]}})"),
        QStringLiteral(R"(5)"),
    };
    QStringList texts;
    for (const QString& item : items) texts << group(item);
    texts << "[]" << " [ ] " << "{}" << "[" << "[]x" << "[],"
          << R"([{"itemList":[{"itemId":"1",}]}])" << R"([{"itemList":[{"price":01}]}])"
          << R"([{"itemList":null,"groupName":"n"}])" << R"([{"itemList":[{"itemId":"1"}]},{"itemList":[]}])"
          << R"([{"itemList":[{"x":tru}]}])" << R"([{"itemList":[{"x":1.}]}])" << R"([{"itemList":[{"x":"\x"}]}])"
          << QStringLiteral(u"\uFEFF[]") << R"([{"it\u0065mList":[{"itemId":"1"}]}])" << "[1e999]"
          << QStringLiteral(u"[{\"groupName\":\"tab\tinside\"}]")
          // Groups are read one by one as the text is parsed: a fault after a
          // group that reads well still fails the whole text.
          << R"([{"groupName":"a"},{"itemList":[{"x":tru}]}])" << R"([{"groupName":"a"},5])"
          << R"([{"groupName":"a"}] x)" << R"([{"groupName":"a"},])" << R"([{"groupName":"a"} {"groupName":"b"}])"
          << R"([{"groupName":"a"},{"itemList":[{"itemName":5}]}])" << R"( [ {"groupName":"a"} , {"groupName":"b"} ] )";
    // Every member the JSON or the box holds.
    auto describe = [](const QList<ProductResponseModel>& groups) {
        Json all = Json::array();
        for (const ProductResponseModel& g : groups) {
            Json j = {{"groupName", mj::t(g.groupName)}, {"itemgroupId", mj::t(g.itemgroupId)}};
            if (g.globalInventoryItemGroups) j["global"] = mj::t(g.globalInventoryItemGroups->groupName);
            if (g.itemList) j["items"] = mj::listJson(*g.itemList);
            // The stored bytes are added because the box holds members that the JSON leaves out,
            // and a difference in one of those would otherwise go unseen. Hexadecimal keeps them
            // plain ASCII inside the text.
            j["stored"] = encode(CrennValue::of(g)).toHex().toStdString();
            all.push_back(j);
        }
        return all.dump();
    };
    for (const QString& text : texts) {
        // Declared inside the loop, so that no result is carried over from the text before.
        std::string viaJson, viaView;
        try {
            viaJson = describe(mj::listFromText<ProductResponseModel>(text, "products"));
        } catch (const WireError& e) {
            // The prefix keeps a failure apart from a success: a description always begins with
            // "[", so an error text can never equal one. The message is compared too, so both ways
            // must fail for the same stated reason.
            viaJson = std::string("error: ") + e.what();
        }
        try {
            viaView = describe(productsFromJson(text));
        } catch (const WireError& e) {
            viaView = std::string("error: ") + e.what();
        }
        EXPECT_EQ(viaView, viaJson) << text.toStdString();
    }
}

// The members kept as the backend sent them (a unit's opening stock, its
// shared discounts, an item's stock balance) read back from the box as they
// were stored, each kind as it was: a null, a whole number and a real of the
// same value, a flag, a text, lists and objects; read in stored order and
// through the field table alike.
TEST_F(Catalogue, MembersOfAnyKindReadBackFromTheBoxAsStored) {
    // 15 and 15.0 are equal as numbers but must stay a whole number and a real, and -0.0 must keep
    // its sign. -4503599627370497 is one past 2^52, a large whole number that a double still holds
    // exactly.
    const Json values[] = {Json(), Json(15), Json(15.0), Json(-0.0), Json(qint64(-4503599627370497)), Json(1.5e-3),
                           Json(true), Json(false), Json("12"), Json::array({1, 2.5, "x", nullptr}),
                           wire::parse(QByteArray(R"({"b":1,"a":[true,{"c":null}]})"))};
    for (const Json& value : values) {
        // Puts the same value in five places: two members of the unit, two of its settings and the
        // item's stock balance. Each of them has its own way into the box and out again.
        SelectedUnits unit;
        unit.id = 1;
        unit.openingStockQuantity = value;
        unit.openingStockValue = value;
        unit.salesPrice = 2.5;
        // The settings are written through edit() and read through settingsOrNone(), which also
        // answers when a unit has none.
        unit.settings.edit().purchaseDiscount = value;
        unit.settings.edit().minSalesPrice = value;
        StoreItemsModel item;
        item.itemId = "1";
        StockDetails stock;
        stock.stockBalance = value;
        item.stockDetails = stock;
        item.selectedUnits = QList<SelectedUnits>{unit};
        const QByteArray bytes = encode(CrennValue::of(item));
        auto read = [&bytes](BinaryReader::RecordMode mode) {
            BinaryReader r(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size(), &Crenn());
            // The mode has to be chosen before read() starts. The value is then returned as a
            // copy, since the decoded one ends with the statement.
            r.setRecordMode(mode);
            return *r.read().as<StoreItemsModel>();
        };
        for (const BinaryReader::RecordMode mode : {BinaryReader::RecordMode::Free, BinaryReader::RecordMode::Taken}) {
            const StoreItemsModel back = read(mode);
            const SelectedUnits& u = (*back.selectedUnits)[0];
            // Pointers into back, which outlives this inner loop.
            for (const Json* kept : {&u.openingStockQuantity, &u.openingStockValue, &u.settingsOrNone().purchaseDiscount,
                                     &u.settingsOrNone().minSalesPrice, &back.stockDetails->stockBalance}) {
                EXPECT_EQ(kept->dump(), value.dump());
                // The text alone is not enough: a signed and an unsigned 15 are both written as
                // "15" but differ in type.
                EXPECT_EQ(kept->type(), value.type()) << value.dump();
            }
            // Encoding the result again must give the same bytes, which also covers the members
            // not compared one by one above.
            EXPECT_EQ(encode(CrennValue::of(back)).toHex(), bytes.toHex()) << value.dump();
        }
    }
}

TEST_F(Catalogue, ACatalogueNestedPastTheBoundIsRefused) {
    // Six levels lead to a unit's opening stock, which is kept as it came.
    auto catalogue = [](int levels) {
        return QString::fromUtf8(R"([{"groupName":"g","itemList":[{"itemId":"1","selectedUnits":[{"id":1,"openingStockQuantity":)" +
                                 QByteArray(levels, '[') + "5" + QByteArray(levels, ']') + "}]}]}]");
    };
    // 58 levels and the six around them make 64, the deepest text that is still read. With 59 the
    // total is 65 and the text is refused, so the bound lies between these two.
    const auto groups = productsFromJson(catalogue(58));
    ASSERT_EQ(groups.size(), 1);
    const Json& kept = (*(*groups[0].itemList)[0].selectedUnits)[0].openingStockQuantity;
    EXPECT_EQ(kept.dump(), std::string(58, '[') + "5" + std::string(58, ']'));
    // Both ways of reading have to refuse with the same kind of error, just past the bound as well
    // as far beyond it.
    for (int levels : {59, 300, 100000}) {
        EXPECT_THROW(productsFromJson(catalogue(levels)), NestingError) << levels;
        EXPECT_THROW(mj::listFromText<ProductResponseModel>(catalogue(levels), "products"), NestingError) << levels;
    }
}

} // namespace

// The search list holds every unit of every item in the order of the
// upper-cased English text ("<item> <unit>"): case does not order it, a
// shorter text sorts before the longer ones it starts, an item without a
// name comes first, and equal texts keep the catalogue's order. Upper-cased
// as a whole text is: the signs between the capitals and the small letters
// order against capitals, a letter beyond ASCII in the unit's name as well
// as in the item's, and one that upper-cases to two letters.
TEST(CatalogueSearchList, IsInTheOrderOfTheUpperCasedEnglishText) {
    // Builds an item with one unit for each name given. Passing std::nullopt as the name leaves it
    // absent, which is not the same as an empty text.
    auto item = [](OptText name, QStringList units) {
        StoreItemsModel m;
        m.itemName = std::move(name);
        QList<SelectedUnits> list;
        for (const QString& unitName : units) {
            SelectedUnitDetails details;
            details.unitName = unitName;
            SelectedUnits unit;
            unit.selectedUnitDetails = details;
            list.append(unit);
        }
        m.selectedUnits = list;
        return m;
    };
    // The names are spread over three groups, so the expected order mixes the groups and a list
    // sorted within each group would not pass.
    ProductResponseModel first, second;
    first.itemList = QList<StoreItemsModel>{item(QStringLiteral("banana"), {QStringLiteral("Cup")}),
                                            item(QStringLiteral("Apple"), {QStringLiteral("Plate")}),
                                            item(std::nullopt, {QStringLiteral("Box")}),
                                            item(QStringLiteral("Tea"), {QStringLiteral("Cup")})};
    second.itemList = QList<StoreItemsModel>{
        item(QStringLiteral("apple"), {QStringLiteral("Cup")}),
        item(QString::fromUtf8("\u00e9clair"), {QStringLiteral("Plate")}),
        item(QStringLiteral("apple pie"), {QStringLiteral("slice"), QStringLiteral("Whole")}),
        item(QStringLiteral("TEA"), {QStringLiteral("cup")})};
    ProductResponseModel third;
    third.itemList = QList<StoreItemsModel>{item(QStringLiteral("tea"), {QString::fromUtf8("St\u00fcck")}),
                                            item(QStringLiteral("Tea"), {QStringLiteral("Cup_")}),
                                            item(QStringLiteral("tea"), {QStringLiteral("cup[")}),
                                            item(QString::fromUtf8("Stra\u00dfe"), {QStringLiteral("Cup")}),
                                            item(QStringLiteral("strasse"), {QStringLiteral("cup")})};
    const CatalogueViews views = CatalogueViews::of({first, second, third});
    QStringList order;
    for (qsizetype i = 0; i < views.flat.size(); ++i) {
        // An entry gives its position as group, item and unit, each counted from 0: "2.3.0" is the
        // third group, its fourth item, that item's first unit.
        const CatalogueEntries::Place p = views.flat.place(i);
        order << QStringLiteral("%1.%2.%3").arg(p.group).arg(p.item).arg(p.unit);
    }
    // " BOX", "APPLE CUP", "APPLE PIE SLICE", "APPLE PIE WHOLE", "APPLE PLATE",
    // "BANANA CUP", "STRASSE CUP" twice, "TEA CUP" twice, "TEA CUP[", "TEA
    // CUP_", "TEA ST\u00dcCK", then the accented letter past the Latin ones.
    EXPECT_EQ(order, (QStringList{"0.2.0", "1.0.0", "1.2.0", "1.2.1", "0.1.0", "0.0.0", "2.3.0", "2.4.0", "0.3.0",
                                  "1.3.0", "2.2.0", "2.1.0", "2.0.0", "1.1.0"}));
}

// The search list's order is the one QStringView gives the upper-cased
// texts, equal texts in the catalogue's order, whatever letters they hold:
// texts that part at each place of a run of eight letters, one that starts
// another, and, in a catalogue of ASCII texts alone and in one with others,
// letters beyond ASCII and characters past U+FFFF (two UTF-16 units, the
// first below letters such as U+FF21 that follow it in number).
TEST(CatalogueSearchList, OrdersAsTheUpperCasedTextsCompare) {
    // Names of seven, eight, nine and sixteen letters, some differing only in the last one, so
    // that a comparison taking eight letters at a time is tried on both sides of its edge. The
    // null QString stands for an item without a name, and 7f is the last ASCII code.
    const QStringList ascii = {QStringLiteral("ABCDEFGH"), QStringLiteral("abcdefgi"), QStringLiteral("ABCDEFG"),
                               QStringLiteral("abcd"), QStringLiteral("ABCE"), QStringLiteral("abcdefgh"),
                               QStringLiteral("Abcdefgh1"), QStringLiteral("bcda"), QStringLiteral("BCD"),
                               QStringLiteral("STRASSE"), QString(), QStringLiteral("A\u007f"),
                               QStringLiteral("12345678"), QStringLiteral("1234567"), QStringLiteral("a_b"),
                               QStringLiteral("a[b"), QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("abcdefghijklmnoq")};
    // U+1F600 is stored as two units, the first being D83D. That is below FF21, so this name sorts
    // before the one with U+FF21 although its character has the higher number. 80 is the first
    // code beyond ASCII.
    const QStringList others = {QString::fromUtf8("\u00e9clair"), QString::fromUtf8("\U0001F600 tea"),
                                QString::fromUtf8("\uFF21 tea"), QString::fromUtf8("\u0642\u0647\u0648\u0629"),
                                QString::fromUtf8("stra\u00dfe"), QStringLiteral("a\u0080")};
    const QStringList asciiUnits = {QStringLiteral("Cup"), QStringLiteral("cup"), QString()};
    const QStringList otherUnits = {QString::fromUtf8("\u0635\u062d\u0646"), QString::fromUtf8("St\u00fcck")};
    // Runs once with ASCII texts alone and once with the others added, because a single letter
    // beyond ASCII makes it a different kind of catalogue.
    for (const bool beyondAscii : {false, true}) {
        const QStringList names = beyondAscii ? ascii + others : ascii;
        const QStringList units = beyondAscii ? asciiUnits + otherUnits : asciiUnits;
        ProductResponseModel group;
        QList<StoreItemsModel> items;
        struct Expected {
            QString key;
            CatalogueEntries::Place place;
        };
        std::vector<Expected> expected;
        for (qsizetype n = 0; n < names.size(); ++n) {
            StoreItemsModel m;
            // isNull() and not isEmpty(): just the null entry leaves the name absent. Its key
            // still starts with the space that joins the two names.
            if (!names[n].isNull()) m.itemName = names[n];
            QList<SelectedUnits> list;
            // Items get 1, 2 or 3 units in turn. The 18 ASCII names therefore give 36 entries, and
            // the repeated first item adds one more, 37 in all.
            for (qsizetype k = 0; k < 1 + n % 3; ++k) {
                const QString& unitName = units[(n + k) % units.size()];
                SelectedUnitDetails details;
                details.unitName = unitName;
                SelectedUnits unit;
                unit.selectedUnitDetails = details;
                list.append(unit);
                // The name and the unit are joined first and upper-cased together, as the order is
                // defined on the whole text. The item has not been appended yet, so items.size()
                // is the index it is about to get.
                expected.push_back({(names[n] + QLatin1Char(' ') + unitName).toUpper(),
                                    {0, std::int32_t(items.size()), std::int32_t(k)}});
            }
            m.selectedUnits = list;
            items.append(m);
        }
        // The first item again: equal texts from items apart.
        items.append(items.first());
        // The first item's entries were the first ones added, so they are found at the start of
        // expected. This has to happen before the sort moves them.
        for (qsizetype k = 0; k < items.first().selectedUnits->size(); ++k)
            expected.push_back({expected[size_t(k)].key, {0, std::int32_t(items.size() - 1), std::int32_t(k)}});
        group.itemList = items;
        // The sort must be stable: expected was filled in the order of the catalogue, and entries
        // with equal keys have to keep it.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Expected& a, const Expected& b) { return QStringView(a.key) < QStringView(b.key); });
        const CatalogueViews views = CatalogueViews::of({group});
        ASSERT_EQ(size_t(views.flat.size()), expected.size());
        for (qsizetype i = 0; i < views.flat.size(); ++i) {
            const CatalogueEntries::Place p = views.flat.place(i);
            const CatalogueEntries::Place& e = expected[size_t(i)].place;
            // Compares the positions and not the texts, because entries with equal texts could
            // otherwise change places unnoticed.
            EXPECT_EQ(std::tie(p.group, p.item, p.unit), std::tie(e.group, e.item, e.unit))
                << beyondAscii << " " << i << " " << expected[size_t(i)].key.toStdString();
        }
    }
}

// Catalogues drawn at random from names that share long beginnings, differ
// in case alone, repeat in other groups, lack a unit's details, and, in every
// other one, hold a single letter beyond ASCII at any place among ASCII
// names: the search list is the stable order of the upper-cased texts, as
// QStringView compares them.
TEST(CatalogueSearchList, RandomCataloguesOrderAsTheUpperCasedTextsCompare) {
    // A fixed seed, so a failure comes back on the next run. The numbers of mt19937 are laid down
    // by the standard, and taking them with % avoids the standard distributions, whose results may
    // differ between libraries.
    std::mt19937 random(20261218);
    const QString pieces[] = {QStringLiteral("a"),       QStringLiteral("A"),        QStringLiteral("ab"),
                              QStringLiteral("chicken"), QStringLiteral("CHICKEN "), QStringLiteral("kebab 1000"),
                              QStringLiteral("_"),       QStringLiteral("["),        QStringLiteral(" "),
                              QStringLiteral("`"),       QStringLiteral("{"),        QStringLiteral("z")};
    const QString beyond[] = {QString::fromUtf8("\u00e9"), QString::fromUtf8("\u00df"), QString::fromUtf8("\u0642"),
                              QString::fromUtf8("\U0001F600"), QString::fromUtf8("\u00ff"), QString::fromUtf8("\u0131")};
    // Joins none to three pieces. An empty text is possible, and so are names that share a long
    // beginning or differ in case alone.
    auto draw = [&] {
        QString text;
        for (int n = int(random() % 4); n > 0; --n) text += pieces[random() % std::size(pieces)];
        return text;
    };
    for (int round = 0; round < 400; ++round) {
        struct Expected {
            QString key;
            CatalogueEntries::Place place;
        };
        std::vector<Expected> expected;
        QList<ProductResponseModel> groups;
        // The unit (counted across the catalogue) whose name gets the letter.
        const int odd = round % 2 ? -1 : int(random() % 24);
        // Counts the units from 0 through all groups. In odd rounds the number to match is -1,
        // which the count never reaches, so these catalogues stay ASCII; a number from 0 to 23 may
        // also lie past the last unit, and then no letter is placed either.
        int counted = 0;
        for (int g = 0, groupCount = 1 + int(random() % 3); g < groupCount; ++g) {
            ProductResponseModel group;
            QList<StoreItemsModel> items;
            for (int i = 0, itemCount = int(random() % 7); i < itemCount; ++i) {
                StoreItemsModel item;
                if (random() % 8) item.itemName = draw();
                // About one item in ten has no unit list at all. It is appended all the same and
                // takes up an index, so the positions of the items after it must allow for it.
                if (random() % 10 == 0) {
                    items.append(item); // no units: not in the list
                    continue;
                }
                QList<SelectedUnits> units;
                // Up to three units. A list that is present but empty adds no entry, just like a
                // missing one.
                for (int u = 0, unitCount = int(random() % 4); u < unitCount; ++u) {
                    SelectedUnits unit;
                    QString unitName;
                    // A unit can lack its details altogether, or have details without a name. Both
                    // count as an empty unit name in the key.
                    if (random() % 6) {
                        SelectedUnitDetails details;
                        if (random() % 8) details.unitName = unitName = draw();
                        unit.selectedUnitDetails = details;
                    }
                    // Compares first and increments afterwards, so the first unit of the catalogue
                    // has the number 0.
                    if (counted++ == odd) {
                        const QString& letter = beyond[random() % std::size(beyond)];
                        if (random() % 2 && item.itemName) {
                            QString name = *item.itemName;
                            // The size plus one gives every place, from before the first letter to
                            // after the last, and keeps the divisor above zero for an empty name.
                            name.insert(qsizetype(random() % (name.size() + 1)), letter);
                            item.itemName = name;
                        } else {
                            // Also reached when the item has no name to change. A unit that had no
                            // details gets them here, or the letter would be lost.
                            unitName.insert(qsizetype(random() % (unitName.size() + 1)), letter);
                            SelectedUnitDetails details;
                            details.unitName = unitName;
                            unit.selectedUnitDetails = details;
                        }
                    }
                    units.append(unit);
                }
                item.selectedUnits = units;
                items.append(item);
            }
            // The keys once the names are final (a letter may have gone into
            // an item's name after its first units).
            for (qsizetype i = 0; i < items.size(); ++i) {
                // An item without a unit list has nothing to add, and reading through the empty
                // optional would be undefined.
                if (!items[i].selectedUnits) continue;
                for (qsizetype u = 0; u < items[i].selectedUnits->size(); ++u) {
                    const SelectedUnits& unit = (*items[i].selectedUnits)[u];
                    const QString unitName = unit.selectedUnitDetails
                                                 ? unit.selectedUnitDetails->unitName.value_or(QString())
                                                 : QString();
                    // An absent name counts as an empty text, but the space between the two stays,
                    // so a unit with neither name has the key " ".
                    expected.push_back({(items[i].itemName.value_or(QString()) + QLatin1Char(' ') + unitName).toUpper(),
                                        {std::int32_t(g), std::int32_t(i), std::int32_t(u)}});
                }
            }
            group.itemList = items;
            groups.append(group);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Expected& a, const Expected& b) { return QStringView(a.key) < QStringView(b.key); });
        // Calls flat() directly, since the other views are not needed here.
        const CatalogueEntries flat = CatalogueEntries::flat(groups);
        ASSERT_EQ(size_t(flat.size()), expected.size()) << round;
        for (qsizetype i = 0; i < flat.size(); ++i) {
            const CatalogueEntries::Place p = flat.place(i);
            const CatalogueEntries::Place& e = expected[size_t(i)].place;
            // ASSERT ends the test at the first wrong entry. After one misplaced entry the
            // following ones tend to differ too, and the round and the key in the message are what
            // is needed to find the case again.
            ASSERT_EQ(std::tie(p.group, p.item, p.unit), std::tie(e.group, e.item, e.unit))
                << "round " << round << ", entry " << i << ": " << expected[size_t(i)].key.toStdString();
        }
    }
}
