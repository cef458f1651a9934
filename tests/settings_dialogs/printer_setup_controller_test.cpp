/*
 * Calls the home controller directly, without opening a dialog, and checks how it loads kitchen
 * categories, stores them on a printer and lists system printers. Most tests write a printer list
 * to the settings, let the controller load it, fetch the groups and then save. A fetch replaces
 * the list of groups held by the controller, and the save after it turns the marked ones into the
 * stored ids of the named printer. Results are therefore read in two places: the controller's own
 * lists and the stored record. The decoding test needs neither and calls the parsing functions
 * alone.
 */
#include "settings_dialogs/settings_fixture.h"

#include "modules/home/models/printer_category_response.h"

namespace {

// Writes each group as its id, with a star when it is marked, so one comparison covers order, ids
// and marks: "G2*" is a marked G2. A group without an id appears as "?" and does not drop out of
// the list.
QStringList marked(const QList<PrinterCategoryResponse>& groups) {
    QStringList out;
    for (const auto& g : groups) out << (g.itemgroupId.value_or("?") + (g.isSelected ? "*" : ""));
    return out;
}

// Starting from an explicit array makes an empty list come out as [] and not as null, which would
// not compare equal to a stored empty list.
Json ids(std::initializer_list<const char*> list) {
    Json out = Json::array();
    for (const char* id : list) out.push_back(id);
    return out;
}

} // namespace

// The request carries the merchant's company and the language as text; the
// groups come back in the reply's order with the printer's marks and their
// names by layout.
TEST_F(SettingsTest, CategoryRequestSendsCompanyAndLanguageAndMarksStoredGroups) {
    int tags = 0;
    // Registered before the fetch, so the count of 2 expected below covers the whole run of the
    // request.
    onUpdate(home, {QStringLiteral("printer-category-details")}, home, [&] { ++tags; });
    // The fixture sets language id 3 for a right-to-left locale; it returns as the text "3" in the
    // body checked below.
    useLanguage("ar_SA");
    // IG9 is not among the groups of the reply, so it must neither add an entry nor mark one; G2
    // alone gets its mark.
    runTask(home->fetchPrinterCategory({QStringLiteral("G2"), QStringLiteral("IG9")}));
    const auto sent = backend->requestsTo("api/auth/erp/inventory/list-company-inventory-item-group");
    ASSERT_EQ(sent.size(), 1);
    // The body is compared as raw text, which pins the order of the keys and the quotes around the
    // language id, not just the values.
    EXPECT_EQ(sent[0].body.toStdString(), R"({"companyCode":"C101","languageId":"3"})");
    EXPECT_FALSE(sent[0].bearer().isEmpty());
    EXPECT_EQ(marked(home->printerCategories), QStringList({"G1", "G2*", "G3"}));
    EXPECT_FALSE(home->printerCategoriesFailed);
    EXPECT_FALSE(home->isPrinterLoading);
    EXPECT_EQ(tags, 2);

    // Arabic shows the nested group's name, or the group's own without one.
    QStringList arabic, english;
    // Desserts is the group without a nested name, so it reads the same in both lists.
    for (const auto& g : home->printerCategories) {
        arabic << g.nameFor(true);
        english << g.nameFor(false);
    }
    EXPECT_EQ(arabic, QStringList({QStringLiteral("المشويات"), QStringLiteral("المشروبات"), "Desserts"}));
    EXPECT_EQ(english, QStringList({"Grills", "Drinks", "Desserts"}));
    // The kind is asserted first because size() on a JSON object would count its members and could
    // also give 1.
    ASSERT_TRUE(home->printerCategories[1].itemList.is_array());
    EXPECT_EQ(home->printerCategories[1].itemList.size(), 1u);

    // The second fetch passes no stored ids, so the mark on G2 from the first one must be gone.
    // Both requests stay on record in the backend, hence last() below.
    useLanguage("en_EN");
    runTask(home->fetchPrinterCategory({}));
    EXPECT_EQ(backend->requestsTo("api/auth/erp/inventory/list-company-inventory-item-group").last().body.toStdString(),
              R"({"companyCode":"C101","languageId":"1"})");
    EXPECT_EQ(marked(home->printerCategories), QStringList({"G1", "G2", "G3"}));
}

// Each business's printer form offers the groups it sells from, never the
// restaurant's kitchen groups.
TEST_F(SettingsTest, EachBusinessOffersItsOwnGroupsAsKitchenCategories) {
    // The user decides the token and the company code decides what the request asks for, so each
    // row must pair the two correctly. The restaurant comes last, after the other businesses have
    // filled the same controller.
    const struct {
        const char* user;
        const char* company;
        QStringList english;
        QStringList arabic;
    } cases[] = {
        {"fuel1", "C103", {"Fuel"}, {QStringLiteral("وقود")}},
        {"store1", "C102", {"Groceries", "Fresh (weighed)", "Household"},
         {QStringLiteral("مواد غذائية"), QStringLiteral("طازج (بالوزن)"), QStringLiteral("منزليات")}},
        {"service1", "C104", {"Car care", "Detailing"}, {QStringLiteral("العناية بالسيارات"), QStringLiteral("تلميع")}},
        {"cashier1", "C101", {"Grills", "Drinks", "Desserts"},
         {QStringLiteral("المشويات"), QStringLiteral("المشروبات"), "Desserts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        const TestBackend::Json signIn = {{"grant_type", "password"}, {"username", c.user}, {"password", "Cashier@123"}};
        const DioResult token = runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        ASSERT_EQ(token.statusCode(), 200);
        // The fixture has already signed in cashier1; each round replaces that token and the
        // company code on the same controller. The status is asserted beforehand because the token
        // is read straight out of the reply.
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        auth->companyCode = QString::fromLatin1(c.company);
        runTask(home->fetchPrinterCategory({}));
        EXPECT_FALSE(home->printerCategoriesFailed);
        QStringList english, arabic;
        for (const auto& g : home->printerCategories) {
            // Both names are read from one fetch, since nameFor takes the layout as an argument
            // and does not depend on the current language.
            english << g.nameFor(false);
            arabic << g.nameFor(true);
        }
        EXPECT_EQ(english, c.english);
        EXPECT_EQ(arabic, c.arabic);
    }
}

// A group member of the wrong kind makes the whole reply unreadable.
TEST_F(SettingsTest, CategoryDecodingRefusesMembersOfAnotherKind) {
    // The accepted base for the cases below. It also shows that a null level and an item list that
    // is an object are allowed.
    const Json good = Json::parse(R"({"itemgroupId":"A","groupName":"G","version":1,"level":null,
        "globalInventoryItemGroups":{"id":3,"groupName":"ج"},"itemList":{"any":[1]}})");
    // Asserted first, so that a refusal further down can only come from the single member that was
    // changed.
    ASSERT_TRUE(printerCategoriesFrom(Json::array({good})));
    struct Case {
        const char* what;
        const char* key;
        Json value;
        // Tells whether the key is set in the inner group or in the outer one; "groupName" exists
        // in both, so the key alone would not say.
        bool nested;
    };
    const std::vector<Case> cases = {
        {"id as a number", "itemgroupId", 5, false},
        {"version as a text", "version", "1", false},
        {"level as a real", "level", 1.5, false},
        {"showInCounter as a flag", "showInCounter", true, false},
        {"nested group not an object", "globalInventoryItemGroups", "x", false},
        {"nested id as a text", "id", "3", true},
        {"nested name as a number", "groupName", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the changes from adding up. A key the base lacks, such
        // as showInCounter, is simply added.
        Json bad = good;
        (c.nested ? bad["globalInventoryItemGroups"] : bad)[c.key] = c.value;
        // The good group stands first, so a decoder that kept what it had read before the bad one
        // would fail here.
        EXPECT_FALSE(printerCategoriesFrom(Json::array({good, bad})));
    }
    // An element that is not an object refuses the list as well.
    EXPECT_FALSE(printerCategoriesFrom(Json::array({good, 3})));
    EXPECT_FALSE(printerCategoryFromJson(QStringLiteral("{\"a\":1}")));
    EXPECT_FALSE(printerCategoryFromJson(QStringLiteral("[")));
    // An empty array is a valid reply with no groups, which callers can tell from the empty
    // optional returned for an object or for broken text.
    EXPECT_EQ(printerCategoryFromJson(QStringLiteral("[]"))->size(), 0);
}

// A failed or unreadable category reply leaves nothing on offer, and the
// save that follows keeps the printer's stored categories; another printer's
// groups from the request before never reach it.
TEST_F(SettingsTest, FailedCategoryRequestKeepsTheStoredCategories) {
    storeList(Json::array({record("Front", "Y", "N", ids({"G1"})), record("Back", "N", "N", ids({"G3"}))}));
    runTask(home->getSavedPrinters());
    for (const char* failure : {"500", "badGroup"}) {
        SCOPED_TRACE(failure);
        // The groups of Front are on offer, one of them marked.
        backend->state()["itemGroupFailure"] = nullptr;
        // Fetching successfully first gives the failure something to clear; otherwise the empty
        // list checked below would prove nothing.
        runTask(home->fetchPrinterCategory({QStringLiteral("G1")}));
        ASSERT_EQ(home->printerCategories.size(), 3);
        // Back's request fails.
        backend->state()["itemGroupFailure"] = failure;
        runTask(home->fetchPrinterCategory({QStringLiteral("G3")}));
        EXPECT_TRUE(home->printerCategories.isEmpty());
        EXPECT_TRUE(home->printerCategoriesFailed);
        EXPECT_FALSE(home->isPrinterLoading);
        // The fixture writes down toasts of every type in okToasts, so this means that the failed
        // fetch showed none at all.
        EXPECT_TRUE(widgets->okToasts.isEmpty());
        // No group is on offer now, so a save that only collected marks would write []. The failed
        // flag is what separates this from a reply that really has no groups, where [] is stored.
        runTask(home->getSelectedCategory(QStringLiteral("Back")));
        EXPECT_EQ(stored()[1]["categoryids"], ids({"G3"}));
        EXPECT_EQ(stored()[0]["categoryids"], ids({"G1"}));
    }
    // A request that succeeds again makes saving possible again.
    backend->state()["itemGroupFailure"] = nullptr;
    // Fetching with G3 marks it again; marking G1 by hand then gives ["G1","G3"], in the order of
    // the reply and not of the marking.
    runTask(home->fetchPrinterCategory({QStringLiteral("G3")}));
    EXPECT_FALSE(home->printerCategoriesFailed);
    home->printerCategories[0].isSelected = true;
    runTask(home->getSelectedCategory(QStringLiteral("Back")));
    EXPECT_EQ(stored()[1]["categoryids"], ids({"G1", "G3"}));
}

// "data" empty, missing or not a list offers no group; saving then stores [].
TEST_F(SettingsTest, CategoryReplyWithoutGroupsOffersNone) {
    storeList(Json::array({record("Front", "Y", "N", ids({"G1"}))}));
    runTask(home->getSavedPrinters());
    const std::vector<std::pair<const char*, Json>> replies = {
        {"empty list", Json{{"responseCode", 1}, {"data", Json::array()}}},
        {"no data", Json{{"responseCode", 1}}},
        {"data an object", Json{{"responseCode", 1}, {"data", Json::object()}}},
    };
    for (const auto& [what, body] : replies) {
        SCOPED_TRACE(what);
        // The route is set again in each round with that round's body. The handler holds its own
        // copy, as it stays in the backend after the round ends.
        backend->route("POST", "api/auth/erp/inventory/list-company-inventory-item-group",
                       [body](const TestBackend::Request&) { return TestBackend::Reply::json(body); });
        runTask(home->fetchPrinterCategory({QStringLiteral("G1")}));
        EXPECT_TRUE(home->printerCategories.isEmpty());
        // Unlike a failed request, these replies count as success, and that is why the save below
        // may replace ["G1"] with [].
        EXPECT_FALSE(home->printerCategoriesFailed);
    }
    runTask(home->getSelectedCategory(QStringLiteral("Front")));
    EXPECT_EQ(stored()[0]["categoryids"], Json::array());
}

// Saving runs the barcode step and then the category step without waiting
// between them; the second sees the first's write.
TEST_F(SettingsTest, SaveStoresBarcodeThenCategoriesTogether) {
    // Each case gives Front's flag before, the choice made and both printers' flags after. Ticking
    // Front takes the flag from Back, ending in Y, N. Unticking Front clears only its own flag: in
    // the third case Back keeps its Y.
    struct Case {
        const char* what;
        const char* frontBarcode;
        bool barcodeOn;
        QStringList chosen; // a list of its own: a braced list held in a case would dangle once the cases are built
        QStringList barcodesAfter;
        Json frontIdsAfter;
    };
    const std::vector<Case> cases = {
        {"tick barcode, two groups", "N", true, {"G1", "G3"}, {"Y", "N"}, ids({"G1", "G3"})},
        {"clear barcode, none chosen", "Y", false, {}, {"N", "N"}, Json::array()},
        {"clear barcode of another, one group", "N", false, {"G2"}, {"N", "Y"}, ids({"G2"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back gets the opposite flag, so each case starts with exactly one barcode printer.
        const char* backBarcode = std::string(c.frontBarcode) == "Y" ? "N" : "Y";
        // Front starts with IG9, which is not on offer. It is missing from each expected result
        // because saving replaces the stored ids and does not merge them.
        storeList(Json::array({record("Front", "Y", c.frontBarcode, ids({"IG9"})), record("Back", "N", backBarcode)}));
        runTask(home->getSavedPrinters());
        runTask(home->fetchPrinterCategory({}));
        // The fetch was given no stored ids, so the marks come from the chosen list alone. The
        // optional id is tested before it is dereferenced.
        for (auto& g : home->printerCategories)
            g.isSelected = g.isSelected || (g.itemgroupId && c.chosen.contains(*g.itemgroupId));
        // Both calls are made before either is waited for. A category step working from a list
        // read earlier would write the old barcode flags back over the first step's change, and
        // the flags checked below would show it.
        auto barcode = home->saveBarcodePrinter(QStringLiteral("Front"), c.barcodeOn);
        auto categories = home->getSelectedCategory(QStringLiteral("Front"));
        runTask(std::move(barcode));
        runTask(std::move(categories));
        EXPECT_EQ(texts(stored(), "isBarcodePrinter"), c.barcodesAfter);
        EXPECT_EQ(stored()[0]["categoryids"], c.frontIdsAfter);
        // Back was stored without categories and must stay so: the save touches the ids of the
        // named printer only.
        EXPECT_EQ(stored()[1]["categoryids"], Json::array());
    }
}

// Discovery: one entry per name in the system's order, "WMP" records, marked
// when a saved printer has the name; a failed listing offers nothing.
TEST_F(SettingsTest, DiscoveryListsEachSystemPrinterOnceAndMarksStoredOnes) {
    storeList(Json::array({record("Office PDF", "Y")}));
    runTask(home->getSavedPrinters());
    // Kitchen is listed twice; the first occurrence sets its place, giving Kitchen, Office PDF,
    // Bar.
    systemPrinters = QStringList({"Kitchen", "Office PDF", "Kitchen", "Bar"});
    int tags = 0;
    onUpdate(home, {QStringLiteral("printer-list")}, home, [&] { ++tags; });
    runTask(home->discoverWindowsMacPrinters());
    EXPECT_EQ(tags, 2);
    EXPECT_FALSE(home->isPrinterLoading);
    QStringList shown;
    for (const PrinterModel& p : home->discoveredPrinters) {
        shown << (p.printerName + (p.isSelected ? "*" : ""));
        // A system printer has its name in the address field too, and an empty port.
        EXPECT_EQ(p.printerIp, p.printerName);
        EXPECT_EQ(p.printerType, QStringLiteral("WMP"));
        EXPECT_EQ(p.printerPort, QString(""));
        EXPECT_EQ(p.paperWidth, QStringLiteral("370"));
        EXPECT_EQ(p.isBarcodePrinter, QStringLiteral("N"));
        // A discovered entry has neither a default flag nor an id, even when a stored printer of
        // that name is the default.
        EXPECT_FALSE(p.defaultFlag.has_value());
        EXPECT_FALSE(p.printerId.has_value());
    }
    EXPECT_EQ(shown, QStringList({"Kitchen", "Office PDF*", "Bar"}));

    // No value stands for a listing that failed, while an empty list means that there are no
    // printers. The three entries found before must go, and loading must end here too.
    systemPrinters = std::nullopt;
    runTask(home->discoverWindowsMacPrinters());
    EXPECT_TRUE(home->discoveredPrinters.isEmpty());
    EXPECT_FALSE(home->isPrinterLoading);
}
