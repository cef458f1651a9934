// The catalogue read from its UTF-8 bytes (a JSON array, or a whole reply
// with the list under "data") gives what the Json readers give, and the
// records that repeat verbatim share their memory, from the bytes and from
// the box alike.
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "crenn/crenn.h"
#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/product_list.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray encodeValue(const CrennValue& v) {
    BinaryWriter w(&Crenn());
    w.write(v);
    return w.toBytes().toByteArray();
}

// Every member the JSON or the box holds, or the error.
template <typename Read> std::string describe(Read&& read) {
    try {
        Json all = Json::array();
        for (const ProductResponseModel& g : read()) {
            Json j = {{"groupName", mj::t(g.groupName)}, {"itemgroupId", mj::t(g.itemgroupId)}};
            if (g.globalInventoryItemGroups) j["global"] = mj::t(g.globalInventoryItemGroups->groupName);
            if (g.itemList) j["items"] = mj::listJson(*g.itemList);
            j["stored"] = encodeValue(CrennValue::of(g)).toHex().toStdString();
            all.push_back(j);
        }
        return all.dump();
    } catch (const WireError& e) {
        return std::string("error: ") + e.what();
    }
}

// The reply decoded whole, as the REST client decodes every other reply,
// and its "data" read by the Json readers.
QList<ProductResponseModel> groupsOfTree(const Json& reply) {
    QList<ProductResponseModel> out;
    const Json* data = wire::list(reply, "data");
    if (!data) return out;
    for (const Json& g : *data) {
        if (!g.is_object()) throw WireError("catalogue: a record is not an object");
        out.append(ProductResponseModel::fromJson(g));
    }
    return out;
}

class CatalogueBytes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static QTemporaryDir dir;
        Crenn().init(dir.path());
        runTask(registerAllCrennAdapters());
    }
};

QByteArray group(const QByteArray& item) {
    return R"({"groupName":"Drinks","globalInventoryItemGroups":{"groupName":"مشروبات"},"itemgroupId":"G1","itemList":[)" +
           item + "]}";
}

// Texts whose bytes the direct reading must check as the Json parser does:
// UTF-8 in every form, well-formed and not, and the eight-byte steps of the
// text scan meeting a quote, an escape or a control character anywhere.
QList<QByteArray> itemsOfEveryByte() {
    QList<QByteArray> items;
    const QByteArray texts[] = {
        "plain", "exactly8", "sixteen bytes ok", "a\\\"b", "12345678\\n", "1234567\\t", "123456789012345\\\"x",
        "\xD9\x82\xD9\x87\xD9\x88\xD8\xA9",  // Arabic, two bytes each
        "\xE2\x98\x95 \xF0\x9F\x98\x80",     // three and four bytes
        "\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF",  // the last code point, a non-character
        "\xC0\x80", "\xC1\xBF",              // overlong
        "\xE0\x9F\xBF", "\xF0\x8F\xBF\xBF",  // overlong
        "\xED\xA0\x80", "\xED\xBF\xBF",      // surrogates written as UTF-8
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xFE",
        "\x80", "abc\xBF", "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xE2\x28\xA1",
        "12345678\x01", "1234567\x1F", "\x7F delete is allowed",
        "\\u00e9\xC3\xA9\\ud83d\\ude00\xF0\x9F\x98\x80", "\\uD800", "\\uDC00\\uD800", "\\u12G4",
    };
    for (const QByteArray& t : texts) items << R"({"itemId":"1","itemName":")" + t + R"(","itemCode":")" + t + "\"}";
    // In a key, and outside any text.
    items << "{\"item\xC3\xA9\":1}" << "{\"item\xC3\":1}" << "{\"itemId\":\"1\"}\xC3\xA9" << "{\"itemId\":\"1\"\xC2\xA0}";
    return items;
}

TEST_F(CatalogueBytes, BytesReadAsThroughTheJsonReaders) {
    QList<QByteArray> bodies;
    for (const QByteArray& item : itemsOfEveryByte()) bodies << "[" + group(item) + "]";
    bodies << "\xEF\xBB\xBF[]" << "[]" << " [ ] " << "" << "[" << "[1e999]" << "[-]" << "[01]" << "[1.]" << "[.5]";
    for (const QByteArray& bytes : bodies) {
        const std::string viaJson = describe([&] { return mj::listFromText<ProductResponseModel>(bytes, "products"); });
        EXPECT_EQ(describe([&] { return productsFromUtf8(bytes); }), viaJson) << bytes.toHex().toStdString();
        EXPECT_EQ(describe([&] { return productsFromJson(QString::fromUtf8(bytes)); }),
                  describe([&] { return mj::listFromText<ProductResponseModel>(QString::fromUtf8(bytes), "products"); }))
            << bytes.toHex().toStdString();
    }
}

// Objects and lists that stand verbatim in an earlier item are compared,
// not parsed again, and read only when a reader asks for their members: the
// records and errors stay those of the Json readers, whether the repeat is
// read through the shared records or member by member, holds a key twice,
// or stands deeper than the first one, where its nesting is too deep.
TEST_F(CatalogueBytes, ValuesRepeatedVerbatimReadAsTheFirst) {
    const QByteArray stock = R"({"id":7,"version":1,"id":8,"stockBalance":{"a":[1,2.5,"x",null,{"b":true}]},"bid":"s"})";
    const QByteArray images = R"([{"id":"1","imgUrl":"https://img/1.png","status":"A"},{"id":"2"}])";
    const QByteArray tax = R"({"taxId":1,"taxName":"VAT","taxName":"VAT 15","taxPercentage":"15"})";
    const QByteArray plain = R"({"itemId":"1","stockDetails":)" + stock + R"(,"itemImages":)" + images +
                             R"(,"taxCategories":)" + tax + R"(,"globalInventoryItemMaster":{"itemName":"شاي"}})";
    // A value nested 40 deep, first at an item's top, then 40 levels down
    // under the same key: the second stands past the nesting limit.
    const QByteArray deepValue = QByteArray(40, '[') + QByteArray(40, ']');
    const QByteArray deepFirst = R"({"itemId":"1","stockDetails":{"stockBalance":)" + deepValue + "}}";
    QByteArray wrapped = R"({"stockBalance":)" + deepValue + "}";
    for (int k = 0; k < 40; ++k) wrapped = R"({"w":)" + wrapped + "}";
    const QByteArray deepSecond = R"({"itemId":"2","stockDetails":{"stockBalance":)" + wrapped + "}}";
    const QList<QByteArray> bodies = {
        "[" + group(plain + "," + plain + "," + plain) + "]",
        "[" + group(plain) + "," + group(plain + "," + plain) + "]",
        // The second differs in its last byte before the bracket.
        "[" + group(plain + "," + QByteArray(plain).replace(R"("bid":"s")", R"("bid":"t")")) + "]",
        "[" + group(deepFirst + "," + deepFirst) + "]",
        "[" + group(deepFirst + "," + deepSecond) + "]",
    };
    for (const QByteArray& bytes : bodies) {
        SCOPED_TRACE(bytes.left(300).toStdString());
        const std::string viaJson = describe([&] { return mj::listFromText<ProductResponseModel>(bytes, "products"); });
        EXPECT_EQ(describe([&] { return productsFromUtf8(bytes); }), viaJson);
        Json envelope;
        const QByteArray reply = R"({"responseCode":1,"data":)" + bytes + "}";
        if (const auto direct = productsFromReplyBytes(reply, envelope)) {
            const std::optional<Json> tree = DioServices::decodeReply(reply);
            ASSERT_TRUE(tree);
            EXPECT_EQ(describe([&] { return *direct; }), describe([&] { return groupsOfTree(*tree); }));
        } else {
            EXPECT_FALSE(DioServices::decodeReply(reply).has_value());
        }
    }
}

// A whole reply: the groups under "data" straight from the bytes, the other
// members as the decoded reply has them; what the direct reading does not
// take it leaves to the decoded reply (nullopt).
TEST_F(CatalogueBytes, AReplyReadsAsTheDecodedReply) {
    const QByteArray list = "[" + group(R"({"itemId":"1","itemName":"قهوة","taxCategories":{"taxId":1,"taxName":"VAT"}})") + "]";
    struct Case {
        QByteArray body;
        std::optional<bool> direct; // read straight from the bytes (nullopt: either way)
    };
    QList<Case> cases = {
        {R"({"responseCode":1,"data":)" + list + R"(,"message":"Success"})", true},
        {R"({"message":"a \"quoted\" \u00e9 message","data":)" + list + R"(,"responseCode":1,"extra":{"a":[1,2.0,null]}})", true},
        {R"( { "responseCode" : 1 , "data" : [ ] } )", true},
        {R"({"responseCode":1,"data":null,"message":"none"})", true},
        {R"({"responseCode":1,"message":"none"})", true},
        {R"({"responseCode":0,"data":null,"message":"Catalogue closed"})", true},
        {R"({})", true},
        // Left to the decoded reply, whose results and errors stand.
        {R"({"responseCode":1,"data":{}})", false},
        {R"({"responseCode":1,"data":5})", false},
        {R"({"responseCode":1,"data":["not a group"]})", false},
        {R"({"responseCode":1,"data":[{"itemList":[{"itemName":5}]}]})", false},
        {R"({"responseCode":1,"data":[],"data":)" + list + "}", false},
        {R"({"responseCode":1,"responseCode":0,"data":[]})", false},
        {R"({"respons\u0065Code":1,"data":[]})", false},
        {R"({"responseCode":1,"data":[]} trailing)", false},
        {"\xEF\xBB\xBF{\"responseCode\":1,\"data\":[]}", false},
        {R"([{"responseCode":1}])", false},
        {"not json at all", false},
        {"", false},
        {R"({"responseCode":1,"data":[],"message":")" + QByteArray("\xC3\x28") + "\"}", false},
        {R"({"responseCode":1,"message":)" + QByteArray(70, '[') + QByteArray(70, ']') + R"(,"data":[]})", false},
    };
    for (const QByteArray& item : itemsOfEveryByte())
        cases.append({R"({"responseCode":1,"data":[)" + group(item) + "]}", std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        Json envelope;
        const std::optional<QList<ProductResponseModel>> direct = productsFromReplyBytes(c.body, envelope);
        if (c.direct) { EXPECT_EQ(direct.has_value(), *c.direct); }
        if (!direct) continue;
        const std::optional<Json> tree = DioServices::decodeReply(c.body);
        ASSERT_TRUE(tree);
        Json rest = *tree;
        rest.erase("data");
        EXPECT_EQ(envelope.dump(), rest.dump());
        EXPECT_EQ(describe([&] { return *direct; }), describe([&] { return groupsOfTree(*tree); }));
    }
}

// The catalogue of three items that share their tax category, their unit's
// definition, its specification lines and their notes; long texts, which
// the short-text cache leaves alone.
QByteArray sharingCatalogue() {
    const QByteArray longText(100, 'x');
    const QByteArray tax = R"({"taxId":1,"taxName":"VAT )" + longText + R"(","taxPercentage":15,"taxType":"I"})";
    const QByteArray unit = R"({"unitId":"U1","unitName":"Cup","unitDesc":"A cup )" + longText +
                            R"(","globalinventoryUnits":{"id":9,"unitName":"كوب","unitDesc":"كوب )" + longText + R"("}})";
    const QByteArray specs = R"([{"specId":1,"specification":"Hot )" + longText + R"(","specificationAr":"حار"}])";
    const QByteArray notes = R"({"itemNotes":[{"id":1,"additionalNote":{"noteId":11,"noteEn":"No sugar )" + longText +
                             R"(","noteAr":"بدون سكر"},"noteId":11}],"itemAddons":[{"id":5,"price":3.5,"addOnItemDetails":)"
                             R"({"addOnItemName":"Milk )" + longText + R"(","addOnTaxPerc":15}}]})";
    QByteArray items;
    for (int k = 1; k <= 3; ++k) {
        const QByteArray id = QByteArray::number(k);
        // The third item's tax differs in one byte: a category of its own.
        const QByteArray itemTax = k == 3 ? QByteArray(tax).replace("15", "16") : tax;
        items += QByteArray(k > 1 ? "," : "") + R"({"itemId":")" + id + R"(","itemName":"Tea )" + id + R"(","taxCategories":)" +
                 itemTax + R"(,"selectedUnits":[{"id":)" + id + R"(,"barcode":"62)" + id + R"(","salesPrice":4,)"
                 R"("selectedUnitDetails":)" + unit + R"(,"itemSpecifications":)" + specs + R"(}],"notes":)" + notes + "}";
    }
    return "[" + group(items) + "]";
}

void expectShared(const QList<ProductResponseModel>& groups) {
    ASSERT_EQ(groups.size(), 1);
    const QList<StoreItemsModel>& items = *groups[0].itemList;
    ASSERT_EQ(items.size(), 3);
    auto unit = [&](int k) -> const SelectedUnits& { return (*items[k].selectedUnits)[0]; };
    // The same values as read apart...
    EXPECT_EQ(items[0].taxCategories->taxName, QStringLiteral("VAT ") + QString(100, u'x'));
    EXPECT_EQ(items[0].taxCategories->taxPercentageValue(), 15.0);
    EXPECT_EQ(items[2].taxCategories->taxPercentageValue(), 16.0);
    EXPECT_EQ(unit(1).selectedUnitDetails->globalinventoryUnits->unitName, QStringLiteral(u"كوب"));
    EXPECT_EQ(unit(2).barcode, QStringLiteral("623"));
    // ...in one copy of memory.
    EXPECT_EQ(items[0].taxCategories->taxName->constData(), items[1].taxCategories->taxName->constData());
    EXPECT_EQ(unit(0).selectedUnitDetails->unitDesc->constData(), unit(2).selectedUnitDetails->unitDesc->constData());
    EXPECT_EQ(unit(0).selectedUnitDetails->globalinventoryUnits->unitDesc->constData(),
              unit(1).selectedUnitDetails->globalinventoryUnits->unitDesc->constData());
    EXPECT_EQ((*unit(0).settingsOrNone().itemSpecifications)[0].specification->constData(),
              (*unit(2).settingsOrNone().itemSpecifications)[0].specification->constData());
    EXPECT_EQ(items[0].notes->itemNotes->constData(), items[2].notes->itemNotes->constData());
    EXPECT_NE(items[0].notes.get(), items[1].notes.get());
    // The repeated records themselves are held once, not copied per item.
    EXPECT_TRUE(items[0].taxCategories.sharesWith(items[1].taxCategories));
    EXPECT_FALSE(items[0].taxCategories.sharesWith(items[2].taxCategories));
    // A list of repeated records is one list.
    EXPECT_EQ(unit(0).settingsOrNone().itemSpecifications->constData(), unit(1).settingsOrNone().itemSpecifications->constData());
    EXPECT_EQ(unit(0).settingsOrNone().itemSpecifications->constData(), unit(2).settingsOrNone().itemSpecifications->constData());
    EXPECT_TRUE(unit(0).selectedUnitDetails.sharesWith(unit(1).selectedUnitDetails));
    EXPECT_TRUE(unit(0).selectedUnitDetails.sharesWith(unit(2).selectedUnitDetails));
    // The units' flags, factors and lines are one record for the three.
    EXPECT_TRUE(unit(0).settings.sharesWith(unit(1).settings));
    EXPECT_TRUE(unit(0).settings.sharesWith(unit(2).settings));
}

// Every item has notes of its own: the notes dialog marks what it picks on
// one item's notes, and the others' stay as they were.
void expectNotesOfTheirOwn(const QList<ProductResponseModel>& groups) {
    const QList<StoreItemsModel>& items = *groups[0].itemList;
    (*items[0].notes->itemAddons)[0].isSelected = true;
    EXPECT_TRUE((*items[0].notes->itemAddons)[0].isSelected);
    EXPECT_FALSE((*items[1].notes->itemAddons)[0].isSelected);
    EXPECT_FALSE((*items[2].notes->itemAddons)[0].isSelected);
}

TEST_F(CatalogueBytes, RepeatedRecordsShareTheirMemoryFromTheBytesAndFromTheBox) {
    const QByteArray bytes = sharingCatalogue();
    const QList<ProductResponseModel> fromBytes = productsFromUtf8(bytes);
    {
        SCOPED_TRACE("from the bytes");
        expectShared(fromBytes);
    }
    Json envelope;
    const auto fromReply = productsFromReplyBytes(R"({"responseCode":1,"data":)" + bytes + "}", envelope);
    ASSERT_TRUE(fromReply);
    {
        SCOPED_TRACE("from the reply");
        expectShared(*fromReply);
    }
    runTask(replaceStoredCatalogue(fromBytes, "C100", "B1"));
    runTask(Crenn().closeAll());
    const QList<ProductResponseModel> fromBox = runTask(storedCatalogue("C100", "B1"));
    {
        SCOPED_TRACE("from the box");
        expectShared(fromBox);
    }
    expectNotesOfTheirOwn(fromBytes);
    expectNotesOfTheirOwn(*fromReply);
    expectNotesOfTheirOwn(fromBox);
}

// Units whose settings are equal in value but stored or sent apart keep their
// own: a whole and a fractional number, 0 and -0, a list where the other has
// none. Read from the reply and from the box, each unit writes back what it
// was given, and the units that repeat one word for word hold one record.
TEST_F(CatalogueBytes, UnitSettingsAreSharedOnlyWhereTheyAreStoredAlike) {
    const char* settings[] = {
        R"("purchaseDiscount":1,"unitFactor":1,"mainUnit":"Y")",
        R"("purchaseDiscount":1.0,"unitFactor":1,"mainUnit":"Y")",
        R"("purchaseDiscount":1,"unitFactor":"-0.0","mainUnit":"Y")",
        R"("purchaseDiscount":1,"unitFactor":1,"mainUnit":"Y","itemSpecifications":[])",
        R"("purchaseDiscount":1,"unitFactor":1,"mainUnit":"Y")",
    };
    QByteArray items;
    for (int k = 0; k < 5; ++k)
        items += QByteArray(k > 0 ? "," : "") + R"({"itemId":")" + QByteArray::number(k) +
                 R"(","selectedUnits":[{"id":1,"barcode":"62)" + QByteArray::number(k) + R"(",)" + settings[k] + "}]}";
    const QByteArray bytes = "[" + group(items) + "]";
    auto check = [](const QList<ProductResponseModel>& groups) {
        const QList<StoreItemsModel>& list = *groups[0].itemList;
        ASSERT_EQ(list.size(), 5);
        auto unit = [&](int k) -> const SelectedUnits& { return (*list[k].selectedUnits)[0]; };
        EXPECT_EQ(unit(0).toJson()["purchaseDiscount"].dump(), "1");
        EXPECT_EQ(unit(1).toJson()["purchaseDiscount"].dump(), "1.0");
        EXPECT_EQ(unit(2).toJson()["unitFactor"].dump(), "-0.0");
        EXPECT_EQ(unit(0).toJson()["unitFactor"].dump(), "1.0");
        EXPECT_FALSE(unit(0).toJson().contains("itemSpecifications"));
        EXPECT_EQ(unit(3).toJson()["itemSpecifications"].dump(), "[]");
        EXPECT_EQ(unit(4).toJson()["barcode"], "624");
        EXPECT_TRUE(unit(0).settings.sharesWith(unit(4).settings));
        for (int k = 1; k <= 3; ++k) EXPECT_FALSE(unit(0).settings.sharesWith(unit(k).settings)) << k;
        // A unit changed on its own leaves the others' settings as they were.
        SelectedUnits changed = unit(4);
        changed.settings.edit().mainUnit = QStringLiteral("N");
        EXPECT_EQ(unit(0).settingsOrNone().mainUnit, "Y");
        EXPECT_EQ(changed.toJson()["mainUnit"], "N");
    };
    const QList<ProductResponseModel> fromBytes = productsFromUtf8(bytes);
    {
        SCOPED_TRACE("from the bytes");
        check(fromBytes);
    }
    runTask(replaceStoredCatalogue(fromBytes, "C100", "B1"));
    runTask(Crenn().closeAll());
    {
        SCOPED_TRACE("from the box");
        check(runTask(storedCatalogue("C100", "B1")));
    }
}

} // namespace
