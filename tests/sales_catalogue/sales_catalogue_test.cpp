#include "support/console_lines.h"
#include "support/held_file_layer.h"
#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/tab_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "crenn/crenn_error.h"
#include "crenn/file_layer.h"
#include "crenn/read_write_sync.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <algorithm>
#include <set>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using BJson = TestBackend::Json;

const char* kGrouped = "api/auth/erp/inventory/sale/item-list-by-grp/lite";
const char* kStore = "api/auth/erp/inventory/sale/item-list-lite";

// The cart and the order lists are other parts of the controller: these
// record what the catalogue hands them.
class RecordingSales : public SalesController {
public:
    QStringList added;  // "<itemId>/<unit barcode>"
    QStringList addedGroups;
    QStringList orders; // "<orderId> return|order"
    QCoro::Task<> addItemsTocart(StoreItemsModel item, bool isFuel) override {
        added << item.itemId.value_or("?") + "/" +
                     (item.selectedUnit ? item.selectedUnit->barcode.value_or("-") : QStringLiteral("none")) +
                     (isFuel ? " fuel" : "");
        addedGroups << item.itemgroupId.value_or(QStringLiteral("none"));
        co_return;
    }
    QCoro::Task<> fetchOrderDetails(QString orderId, bool isReturn) override {
        orders << orderId + (isReturn ? " return" : " order");
        co_return;
    }
};

// A till of the demo merchant (company C101, branch B01) with an open day
// opened by user 501, against the backend double.
class SalesCatalogueTest : public SalesTillTest<RecordingSales> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        auth->useItems = QStringLiteral("C");
        common->firstViewSize = [] { return QSize(1000, 700); };
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        openDay(QStringLiteral("501"));
        backend->clearLog();
    }


    // Stores an open day whose shift was opened by opener ("" none).
    void openDay(const QString& opener) {
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-1");
        if (!opener.isEmpty()) shift.openingUser = opener;
        terminal->currentShift = shift;
        terminal->terminalId = QStringLiteral("1");
        runTask(terminal->updateLocalDataTerminal());
    }

    ProductRequestModal request() const { return this->catalogueRequest(); }

    // The grouped catalogue the backend serves, to be edited by a test.
    BJson& groups() { return backend->state()["sales_masters"]["groups"]; }
    BJson& item(int group, int index) { return groups()[size_t(group)]["itemList"][size_t(index)]; }

    QList<BJson> bodies(const char* path) const {
        QList<BJson> out;
        for (const auto& r : backend->requestsTo(QString::fromLatin1(path))) out << r.json();
        return out;
    }

    QList<ProductResponseModel> stored() {
        runTask(sales->offlineCatalogueWritten());
        auto box = runTask(Crenn().openBox<ProductResponseModel>(kProductListBox));
        const auto values = box->values();
        return QList<ProductResponseModel>(values.begin(), values.end());
    }

    QStringList toasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "toast") out << c.text;
        return out;
    }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }

    static QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }
    template <typename Entries> static QStringList names(const Entries& entries, bool arabic = false) {
        QStringList out;
        for (const auto& e : entries) out << (arabic ? e.searchNameAr : e.searchName).value_or("<none>");
        return out;
    }

    // Counts the announcements of one tag (or of general updates with "").
    int countUpdates(const QString& tag) {
        auto* n = new int(0);
        counters.emplace_back(n);
        QObject::connect(sales, &Controller::updated, sales, [n, tag](const QStringList& tags) {
            if (tag.isEmpty() ? tags.isEmpty() : tags.contains(tag)) ++*n;
        });
        return int(counters.size() - 1);
    }
    int updates(int counter) const { return *counters[size_t(counter)]; }

    // Grouped catalogue loaded through the normal road.
    void loadGrouped() {
        runTask(sales->fetchProductItems());
        ASSERT_FALSE(sales->productListResponse.isError) << sales->productListResponse.message.toStdString();
    }
    // Store list loaded through the normal road (it is not awaited there).
    void loadStore() {
        auth->merchantType = QStringLiteral("STORE");
        runTask(sales->fetchProductItems());
        ASSERT_TRUE(waitUntil([&] { return !backend->requestsTo(kStore).isEmpty() && !sales->storeUnitItems.isEmpty(); }));
    }

    TerminalController* terminal = nullptr;
    std::vector<std::unique_ptr<int>> counters;
};

// ---------------------------------------------------------------- loading by merchant type

TEST_F(SalesCatalogueTest, GroupedMerchantsLoadTheGroupedCatalogueWithTheExactRequest) {
    for (const char* type : {"RESTAURANT", "FUEL", "SERVICE"}) {
        SCOPED_TRACE(type);
        auth->merchantType = QString::fromLatin1(type);
        sales->clearCatalogue();
        backend->clearLog();
        const int products = countUpdates("sales-products");
        loadGrouped();
        ASSERT_EQ(bodies(kGrouped).size(), 1);
        EXPECT_EQ(bodies(kGrouped)[0].dump(),
                  R"({"companyCode":"C101","branchCode":"B01","languageId":"3","useItems":"C","userId":"501"})");
        EXPECT_TRUE(bodies(kStore).isEmpty());
        EXPECT_FALSE(sales->productsLoading);
        EXPECT_FALSE(sales->productsFetchRunning);
        EXPECT_GE(updates(products), 2);
    }

    // Tabs in group order, in both languages; a page per group, one tile per
    // item and unit with the unit's own single-unit list and the group's id.
    ASSERT_EQ(sales->categoryTabs.size(), 2);
    EXPECT_EQ(sales->categoryTabs[0].text(), "Grills");
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    EXPECT_EQ(sales->categoryTabs[0].text(), QString::fromUtf8("المشويات"));
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    ASSERT_EQ(sales->categoryPages.size(), 2);
    const auto& grills = sales->categoryPages[0];
    ASSERT_EQ(grills.size(), 3);
    EXPECT_EQ(grills[0].itemId, "1001");
    EXPECT_EQ(grills[0].selectedUnit->barcode, "6281001");
    EXPECT_EQ(grills[1].itemId, "1001");
    EXPECT_EQ(grills[1].selectedUnit->barcode, "6281002");
    EXPECT_EQ(grills[2].itemId, "1002");
    for (const auto& tile : grills) {
        EXPECT_EQ(tile.itemgroupId, "G1");
        ASSERT_EQ(tile.selectedUnits->size(), 1);
        EXPECT_EQ((*tile.selectedUnits)[0].barcode, tile.selectedUnit->barcode);
        EXPECT_FALSE(tile.searchName); // tiles carry no display texts
        EXPECT_FALSE(tile.itemCode);
        EXPECT_TRUE(tile.notes || tile.itemId != "1001");
    }
    // The tile of an item of one unit holds its item's unit list, not a copy:
    // a large catalogue is not held twice.
    const StoreItemsModel* kofta = nullptr;
    for (const StoreItemsModel& item : *(*sales->productListResponse.data)[0].itemList)
        if (item.itemId == "1002") kofta = &item;
    ASSERT_TRUE(kofta && kofta->selectedUnits);
    ASSERT_EQ(kofta->selectedUnits->size(), 1);
    EXPECT_TRUE(grills[2].selectedUnits->isSharedWith(*kofta->selectedUnits));
    // Tiles and flat entries copy nothing of the catalogue: each reads its
    // unit in the loaded catalogue itself, and each unit of the catalogue
    // has one tile and one flat entry.
    std::multiset<const SelectedUnits*> catalogueUnits, tileUnits, flatUnits;
    for (const ProductResponseModel& group : std::as_const(*sales->productListResponse.data))
        for (const StoreItemsModel& item : std::as_const(*group.itemList))
            for (const SelectedUnits& unit : std::as_const(*item.selectedUnits)) catalogueUnits.insert(&unit);
    for (const CatalogueEntries& page : std::as_const(sales->categoryPages))
        for (qsizetype i = 0; i < page.size(); ++i) tileUnits.insert(&page.unit(i));
    for (qsizetype i = 0; i < sales->restaurantItems.size(); ++i) flatUnits.insert(&sales->restaurantItems.unit(i));
    EXPECT_EQ(catalogueUnits.size(), 5u);
    EXPECT_EQ(tileUnits, catalogueUnits);
    EXPECT_EQ(flatUnits, catalogueUnits);
    // The tab controller spans the groups.
    ASSERT_TRUE(sales->salesCategoryController);
    EXPECT_EQ(sales->salesCategoryController->length(), 2);

    // The flat list: one entry per item and unit, every field kept, sorted
    // by English display text.
    EXPECT_EQ(names(sales->restaurantItems),
              (QStringList{"Chicken Kebab Half", "Chicken Kebab Plate", "Family Meal Box", "Fresh Lemon Mint Cup",
                           "Lamb Kofta Plate"}));
    EXPECT_EQ(sales->restaurantItems[1].searchNameAr, QString::fromUtf8("كباب دجاج -صحن"));
    EXPECT_EQ(sales->restaurantItems[1].itemCode, "IT1001");
    EXPECT_EQ(sales->restaurantItems[1].selectedUnits->size(), 2);
    // Each carries its group, as a tile does: the search's line reaches its
    // kitchen printer.
    EXPECT_EQ(sales->restaurantItems[1].itemgroupId, "G1");
    EXPECT_EQ(sales->restaurantItems[3].itemgroupId, "G2");
    // The loaded price is kept beside the selling price.
    EXPECT_EQ(sales->restaurantItems[0].selectedUnit->baseSalesPrice, 15.5);
    EXPECT_EQ((*(*sales->productListResponse.data)[0].itemList)[0].selectedUnits->at(0).baseSalesPrice, 28.0);
}

TEST_F(SalesCatalogueTest, StoreMerchantLoadsTheStoreListAndBuildsItsEntries) {
    const int search = countUpdates("search-item");
    loadStore();
    ASSERT_EQ(bodies(kStore).size(), 1);
    EXPECT_EQ(bodies(kStore)[0].dump(),
              R"({"companyCode":"C101","branchCode":"B01","languageId":"3","useItems":"C","userId":"501","selType":"NRM"})");
    EXPECT_TRUE(bodies(kGrouped).isEmpty());
    EXPECT_EQ(sales->storeItems.size(), 4);
    EXPECT_EQ(sales->storeItemsResponse.status, 200);
    // Entries in item and unit order; the search list sorted.
    EXPECT_EQ(names(sales->storeUnitItems), (QStringList{"Chicken Kebab Plate", "Chicken Kebab Half", "Lamb Kofta Plate",
                                                         "Fresh Lemon Mint Cup", "Family Meal Box"}));
    EXPECT_EQ(names(sales->storeSearchItems), (QStringList{"Chicken Kebab Half", "Chicken Kebab Plate", "Family Meal Box",
                                                           "Fresh Lemon Mint Cup", "Lamb Kofta Plate"}));
    EXPECT_EQ(names(sales->storeUnitItems, true)[0], QString::fromUtf8("كباب دجاج -صحن"));
    const StoreItemsModel& first = sales->storeUnitItems[0];
    EXPECT_EQ(first.itemCode, "IT1001");
    EXPECT_EQ(first.barcode, "628001001");
    EXPECT_FALSE(first.notes); // a store line never opens the notes dialog
    EXPECT_FALSE(first.selectedUnits);
    EXPECT_EQ(first.selectedUnit->baseSalesPrice, 28.0);
    EXPECT_GE(updates(search), 2);

    // A second load replaces the list, it does not add to it.
    backend->clearLog();
    runTask(sales->fetchProductItems());
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kStore).size() == 1 && !sales->storeSearchItems.isEmpty(); }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    EXPECT_EQ(sales->storeUnitItems.size(), 5);
    EXPECT_EQ(sales->storeSearchItems.size(), 5);
}

TEST_F(SalesCatalogueTest, NoRequestWithoutAnOpenDayOrForAStoreShiftWithoutItsOpener) {
    terminal->currentShift.reset();
    runTask(terminal->updateLocalDataTerminal());
    runTask(sales->fetchProductItems());
    auth->merchantType = QStringLiteral("STORE");
    runTask(sales->fetchProductItems());

    openDay(QString()); // a shift that names no opener
    runTask(sales->fetchProductItems());
    QCoreApplication::processEvents();
    EXPECT_TRUE(backend->requests().isEmpty());
}

// ---------------------------------------------------------------- offline and the box

TEST_F(SalesCatalogueTest, OfflineWithoutAStoredCatalogueIsNoInternet) {
    common->isOnline = false;
    std::optional<std::pair<bool, QString>> reported;
    runTask(sales->fetchProducts(request(), [&](bool ok, QString message) { reported = {ok, message}; }));
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_EQ(sales->productListResponse.status, 500);
    EXPECT_TRUE(sales->productListResponse.isError);
    EXPECT_EQ(sales->productListResponse.message, tr("common_no_internet"));
    ASSERT_TRUE(reported);
    EXPECT_EQ(*reported, std::make_pair(false, tr("common_no_internet")));
    EXPECT_FALSE(sales->productsLoading);
    EXPECT_FALSE(sales->productsFetchRunning);
    EXPECT_TRUE(sales->categoryTabs.isEmpty());
    EXPECT_FALSE(sales->salesCategoryController);
}

// The page's items come from the reply: they show while the offline copy is
// still being written, and a copy that cannot be written (logged) leaves them
// shown. An offline load waits for the copy of the last online load.
TEST_F(SalesCatalogueTest, TheItemsShowBeforeTheOfflineCopyIsWritten) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the write fails" : "the write ends");
        auto box = runTask(Crenn().openBox<ProductResponseModel>(kProductListBox));
        runTask(box->clear());
        const auto release = std::make_shared<CrennSignal>();
        box->backend().sync().gate = [release, fails](bool readWrite) -> QCoro::Task<> {
            if (readWrite) co_return;
            co_await CrennSignal::wait(release);
            if (fails) throw CrennFileError(QStringLiteral("disk full"));
        };
        sales->clearCatalogue();
        std::optional<bool> ok;
        runTask(sales->fetchProducts(request(), [&](bool success, QString) { ok = success; }));
        EXPECT_EQ(ok, true);
        EXPECT_EQ(sales->categoryTabs.size(), 2);
        bool written = false;
        runDetached(
            [](SalesController* s, bool* done) -> QCoro::Task<> {
                co_await s->offlineCatalogueWritten();
                *done = true;
            }(sales, &written),
            "the wait for the offline copy");
        QCoreApplication::processEvents();
        EXPECT_FALSE(written);

        release->complete();
        ASSERT_TRUE(waitUntil([&] { return written; }));
        box->backend().sync().gate = {};
        if (!fails) { EXPECT_EQ(stored().size(), 2); }
        EXPECT_EQ(sales->categoryTabs.size(), 2);
    }
}

// The store's write of the copy does not suspend by itself, so unless it is
// put off it runs inside the load, before the cashier sees the page.
TEST_F(SalesCatalogueTest, TheOfflineCopyIsNotWrittenInsideTheLoad) {
    auto box = runTask(Crenn().openBox<ProductResponseModel>(kProductListBox));
    runTask(box->clear());
    sales->clearCatalogue();
    std::optional<bool> emptyAtDone;
    runTask(sales->fetchProducts(request(), [&](bool, QString) { emptyAtDone = box->isEmpty(); }));
    EXPECT_EQ(emptyAtDone, true);
    runTask(sales->offlineCatalogueWritten());
    EXPECT_EQ(stored().size(), 2);
}

// Sign-out empties the offline catalogue, and nothing of this merchant's
// comes back into it for the next cashier or an offline start: neither the
// copy a drawn page still held back, nor the copy of a load whose reply came
// after the sign-out.
TEST_F(SalesCatalogueTest, NothingRefillsTheOfflineCatalogueAfterASignOut) {
    const QString token = auth->accessToken();
    for (const bool replyAfterSignOut : {false, true}) {
        SCOPED_TRACE(replyAfterSignOut ? "the reply comes after the sign-out" : "a page holds the copy");
        auth->setAccessToken(token);
        auth->userId = QStringLiteral("501");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        sales->clearCatalogue();
        const BJson data = groups();
        backend->route("POST", kGrouped, [data, replyAfterSignOut](const TestBackend::Request&) {
            TestBackend::Reply reply = TestBackend::Reply::ok(data);
            reply.held = replyAfterSignOut;
            return reply;
        });
        std::shared_ptr<void> pageHold;
        auto load =
            sales->fetchProducts(request(), [&](bool, QString) { pageHold = sales->holdOfflineCopy(); });
        if (replyAfterSignOut) {
            ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kGrouped).size() == 1; }));
        } else {
            runTask(std::move(load));
            ASSERT_TRUE(pageHold);
        }

        runTask(auth->logoutApplication());
        EXPECT_TRUE(auth->companyCode.isEmpty());

        if (replyAfterSignOut) {
            ASSERT_TRUE(waitUntil([&] { return backend->releaseHeld() == 1; }));
            runTask(std::move(load));
            backend->clearLog();
        }
        EXPECT_EQ(sales->categoryTabs.size(), 2);
        pageHold.reset();
        EXPECT_TRUE(stored().isEmpty());
    }
}

TEST_F(SalesCatalogueTest, EachOnlineLoadReplacesTheBoxWhichServesOnlyItsOwnCompanyAndBranchOffline) {
    // An older catalogue of this branch is in the box.
    ProductResponseModel old;
    old.groupName = QStringLiteral("Old group");
    runTask(replaceStoredCatalogue({old}, "C101", "B01"));

    loadGrouped();
    auto box = stored();
    ASSERT_EQ(box.size(), 2);
    EXPECT_EQ(box[0].groupName, "Grills");
    EXPECT_EQ(box[0].companyCode, "C101");
    EXPECT_EQ(box[1].branchCode, "B01");

    // The backend's catalogue changes; the next load after the memory was
    // emptied replaces the box again.
    groups().erase(0);
    sales->clearCatalogue();
    loadGrouped();
    box = stored();
    ASSERT_EQ(box.size(), 1);
    EXPECT_EQ(box[0].groupName, "Drinks");

    // Offline, the box gives the same catalogue.
    common->isOnline = false;
    sales->clearCatalogue();
    backend->clearLog();
    std::optional<bool> ok;
    runTask(sales->fetchProducts(request(), [&](bool success, QString message) {
        ok = success;
        EXPECT_EQ(message, tr("auth_success_text"));
    }));
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_EQ(ok, true);
    ASSERT_EQ(sales->categoryTabs.size(), 1);
    EXPECT_EQ(sales->categoryTabs[0].text(), "Drinks");
    EXPECT_EQ(sales->categoryPages[0].size(), 2);
    EXPECT_FALSE(sales->productsLoading);

    // Another branch or company signed in on this PC: not used.
    for (auto [company, branch] : {std::pair{"C101", "B02"}, std::pair{"C200", "B01"}}) {
        sales->clearCatalogue();
        auth->companyCode = QString::fromLatin1(company);
        auth->branchCode = QString::fromLatin1(branch);
        runTask(sales->fetchProductItems());
        EXPECT_TRUE(sales->productListResponse.isError) << company << branch;
        EXPECT_EQ(sales->productListResponse.status, 500);
        EXPECT_TRUE(sales->categoryTabs.isEmpty());
    }
}

// An offline start with the catalogue an online load left in the box, the
// box not yet open in this process and its read held.
class OfflineStartTest : public SalesCatalogueTest {
protected:
    void SetUp() override {
        SalesCatalogueTest::SetUp();
        if (HasFatalFailure()) return;
        loadGrouped();
        runTask(sales->offlineCatalogueWritten());
        runTask(Crenn().closeAll());
        Crenn().setFileLayer(layer);
        common->isOnline = false;
        sales->clearCatalogue();
        backend->clearLog();
    }
    void TearDown() override {
        layer->release();
        SalesCatalogueTest::TearDown();
        Crenn().setFileLayer(FileLayer::real());
    }

    std::shared_ptr<HeldFileLayer> layer =
        std::make_shared<HeldFileLayer>(kProductListBox + ".crenn", HeldFileLayer::Call::Read);
};

// The window answers while the box is read: the loader shows, a timer fires,
// and the catalogue arrives whole, in one step, once the read ends.
TEST_F(OfflineStartTest, TheBoxIsReadWhileTheWindowAnswers) {
    std::optional<bool> ok;
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(10);
    auto load = sales->fetchProducts(request(), [&](bool success, QString) { ok = success; });
    ASSERT_TRUE(waitUntil([&] { return layer->waiting(); }));
    ASSERT_TRUE(waitUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(sales->productsLoading);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sales->categoryTabs.isEmpty());
    EXPECT_TRUE(sales->restaurantItems.isEmpty());
    // A second load asked for meanwhile leaves the first to end.
    runTask(sales->fetchProducts(request()));
    EXPECT_TRUE(sales->productsLoading);

    layer->release();
    runTask(std::move(load));
    EXPECT_EQ(ok, true);
    EXPECT_FALSE(sales->productsLoading);
    EXPECT_FALSE(sales->productsFetchRunning);
    ASSERT_EQ(sales->categoryTabs.size(), 2);
    EXPECT_EQ(sales->categoryTabs[0].text(), "Grills");
    qsizetype units = 0;
    for (const auto& page : sales->categoryPages) units += page.size();
    EXPECT_GT(units, 0);
    EXPECT_EQ(sales->restaurantItems.size(), units);
    EXPECT_TRUE(backend->requests().isEmpty());
}

// A box that cannot be read ends the load as a missing one does, and every
// other opening of it that waited hears the same failure.
TEST_F(OfflineStartTest, AnUnreadableBoxIsNoInternetAndFailsItsWaitingOpenings) {
    std::optional<std::pair<bool, QString>> reported;
    auto load = sales->fetchProducts(request(), [&](bool ok, QString message) { reported = {ok, message}; });
    ASSERT_TRUE(waitUntil([&] { return layer->waiting(); }));
    bool otherFailed = false;
    runDetached(
        [](bool* failed) -> QCoro::Task<> {
            try {
                co_await Crenn().openBox<ProductResponseModel>(kProductListBox);
            } catch (const std::exception&) {
                *failed = true;
            }
        }(&otherFailed),
        "another opening");
    layer->release(true);
    runTask(std::move(load));
    ASSERT_TRUE(waitUntil([&] { return otherFailed; }));
    EXPECT_EQ(reported, std::make_pair(false, tr("common_no_internet")));
    EXPECT_TRUE(sales->productListResponse.isError);
    EXPECT_EQ(sales->productListResponse.status, 500);
    EXPECT_FALSE(sales->productsLoading);
    EXPECT_FALSE(sales->productsFetchRunning);
    EXPECT_FALSE(Crenn().isBoxOpen(kProductListBox));
}

// A sign-out while the box is read: nothing of the session is shown after
// it, and the box is emptied as a sign-out empties it.
TEST_F(OfflineStartTest, ASignOutDuringTheReadShowsNothingOfTheSession) {
    std::optional<bool> ok;
    auto load = sales->fetchProducts(request(), [&](bool success, QString) { ok = success; });
    ASSERT_TRUE(waitUntil([&] { return layer->waiting(); }));
    bool signedOut = false;
    runDetached(
        [](AuthController* a, bool* done) -> QCoro::Task<> {
            co_await a->logoutApplication();
            *done = true;
        }(auth, &signedOut),
        "the sign-out");
    layer->release();
    runTask(std::move(load));
    ASSERT_TRUE(waitUntil([&] { return signedOut; }));
    EXPECT_EQ(ok, std::nullopt);
    EXPECT_TRUE(sales->categoryTabs.isEmpty());
    EXPECT_TRUE(sales->restaurantItems.isEmpty());
    EXPECT_FALSE(sales->productListResponse.data && !sales->productListResponse.data->isEmpty());
    EXPECT_FALSE(sales->productsLoading);
    EXPECT_FALSE(sales->productsFetchRunning);
    EXPECT_TRUE(stored().isEmpty());
}

// A sign-out with the copy on disk and its box not open in this process
// empties it without reading it: a whole catalogue read on the interface
// thread would hold the window.
TEST_F(OfflineStartTest, ASignOutEmptiesTheCopyWithoutReadingIt) {
    runTask(auth->logoutApplication());
    EXPECT_FALSE(layer->waiting());
    EXPECT_FALSE(layer->wentOnByItself());
    layer->release();
    EXPECT_TRUE(stored().isEmpty());
}

// The sales page's controller gone while the box is read (the window
// closed): the read ends without it, and the box keeps the whole catalogue.
TEST_F(OfflineStartTest, AControllerGoneDuringTheReadLeavesTheBoxWhole) {
    auto* page = new RecordingSales();
    std::optional<bool> ok;
    auto load = page->fetchProducts(request(), [&](bool success, QString) { ok = success; });
    ASSERT_TRUE(waitUntil([&] { return layer->waiting(); }));
    delete page;
    layer->release();
    runTask(std::move(load));
    EXPECT_EQ(ok, std::nullopt);
    const QList<ProductResponseModel> groups = stored();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].groupName, "Grills");
    EXPECT_TRUE(groups[0].itemList && !groups[0].itemList->isEmpty());
}

// An online load that replaces an older offline copy of two groups, whose
// box is not yet open in this process (the first sign-in of a run) or is
// open already (a second sign-in, or one after an offline start); the
// emptying of its file is held. The backend's first group is renamed, so
// that the new copy tells itself from the old.
class ReplacedCopyTest : public SalesCatalogueTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SalesCatalogueTest::SetUp();
        if (HasFatalFailure()) return;
        ProductResponseModel a, b;
        a.groupName = QStringLiteral("Old grills");
        b.groupName = QStringLiteral("Old drinks");
        runTask(replaceStoredCatalogue({a, b}, "C101", "B01"));
        runTask(Crenn().closeAll());
        Crenn().setFileLayer(layer);
        if (boxOpen()) runTask(Crenn().openBox<ProductResponseModel>(kProductListBox));
        groups()[0]["groupName"] = "New grills";
        sales->clearCatalogue();
        backend->clearLog();
    }
    void TearDown() override {
        layer->release();
        SalesCatalogueTest::TearDown();
        Crenn().setFileLayer(FileLayer::real());
    }
    bool boxOpen() const { return GetParam(); }

    // Starts the load; true once the copy's emptying of the box waits.
    bool loadUntilTheTruncateWaits() {
        loadGrouped();
        return waitUntil([&] { return layer->waiting() || layer->wentOnByItself(); }) && !layer->wentOnByItself();
    }
    // What the box file holds, read afresh.
    QStringList groupsOnDisk() {
        runTask(sales->offlineCatalogueWritten());
        runTask(Crenn().closeAll());
        QStringList names;
        for (const ProductResponseModel& g : stored()) names << g.groupName.value_or("?");
        return names;
    }

    std::shared_ptr<HeldFileLayer> layer =
        std::make_shared<HeldFileLayer>(kProductListBox + ".crenn", HeldFileLayer::Call::Truncate);
};

INSTANTIATE_TEST_SUITE_P(Box, ReplacedCopyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Open" : "NotYetOpen"; });

// The file system frees a whole catalogue's blocks on a worker: the window
// ticks and the page sells while that waits, and the box then holds exactly
// the new catalogue.
TEST_P(ReplacedCopyTest, TheWindowAnswersWhileTheOldCopyIsCut) {
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(10);
    ASSERT_TRUE(loadUntilTheTruncateWaits());
    const int before = ticks;
    ASSERT_TRUE(waitUntil([&] { return ticks >= before + 3; }));
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("6281003")));
    EXPECT_EQ(sales->added, QStringList{"1002/6281003"});
    EXPECT_EQ(sales->categoryTabs.size(), 2);
    EXPECT_TRUE(layer->waiting());

    layer->release();
    EXPECT_EQ(groupsOnDisk(), (QStringList{"New grills", "Drinks"}));
    EXPECT_FALSE(layer->wentOnByItself());
}

// A box file that cannot be emptied: the copy is not kept (a line says why),
// the page goes on selling from the reply, and the next sign-in's load writes
// the copy.
TEST_P(ReplacedCopyTest, ACopyThatCannotBeCutIsLoggedAndTheNextLoadWritesIt) {
    ConsoleLines console;
    ASSERT_TRUE(loadUntilTheTruncateWaits());
    layer->release(true);
    runTask(sales->offlineCatalogueWritten());
    EXPECT_GE(console.count(QStringLiteral("The catalogue could not be kept offline")), 1);
    EXPECT_GE(console.count(QStringLiteral("Input/output error")), 1);
    EXPECT_EQ(sales->categoryTabs.size(), 2);
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("6281003")));
    EXPECT_EQ(sales->added, QStringList{"1002/6281003"});
    // Nothing of the new copy reached the box; the old one is there whole.
    EXPECT_EQ(Crenn().isBoxOpen(kProductListBox), boxOpen());
    EXPECT_EQ(groupsOnDisk(), (QStringList{"Old grills", "Old drinks"}));

    sales->clearCatalogue();
    loadGrouped();
    EXPECT_EQ(groupsOnDisk(), (QStringList{"New grills", "Drinks"}));
}

// A sign-out while the old copy is cut: the box is left holding nothing of
// this merchant's for the next cashier or an offline start.
TEST_P(ReplacedCopyTest, ASignOutDuringTheCutLeavesTheBoxEmpty) {
    ASSERT_TRUE(loadUntilTheTruncateWaits());
    bool signedOut = false;
    runDetached(
        [](AuthController* a, bool* done) -> QCoro::Task<> {
            co_await a->logoutApplication();
            *done = true;
        }(auth, &signedOut),
        "the sign-out");
    QCoreApplication::processEvents();
    layer->release();
    ASSERT_TRUE(waitUntil([&] { return signedOut; }));
    EXPECT_TRUE(auth->companyCode.isEmpty());
    EXPECT_TRUE(groupsOnDisk().isEmpty());
}

// ---------------------------------------------------------------- failures and overlapping calls

TEST_F(SalesCatalogueTest, RefusedEmptyOrFailedRepliesStopTheLoaderAndLetTheRetryFetch) {
    struct Case {
        const char* name;
        TestBackend::Reply reply;
        int status;
        QString message;
    };
    const QList<Case> cases = {
        {"refusal", TestBackend::Reply::fail(QStringLiteral("Catalogue closed")), 200, "Catalogue closed"},
        {"empty", TestBackend::Reply::ok(BJson::array()), 200, tr("no_data_found_label")},
        {"no data", TestBackend::Reply::json(BJson{{"responseCode", 1}}), 200, tr("no_data_found_label")},
        // A reply that came but does not read is no connection fault.
        {"bad record", TestBackend::Reply::ok(BJson::array({"not a group"})), 200, tr("catalogue_unreadable_label")},
        {"400", TestBackend::Reply::badRequest(QStringLiteral("Bad company")), 400, "Bad company"},
        {"500", TestBackend::Reply::json(BJson{{"message", "down"}}, 500), 500, tr("common_no_internet")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sales->clearCatalogue();
        const TestBackend::Reply reply = c.reply;
        backend->route("POST", kGrouped, [reply](const TestBackend::Request&) { return reply; });
        std::optional<bool> ok;
        runTask(sales->fetchProducts(request(), [&](bool success, QString) { ok = success; }));
        EXPECT_EQ(ok, false);
        EXPECT_TRUE(sales->productListResponse.isError);
        EXPECT_EQ(sales->productListResponse.status, c.status);
        EXPECT_EQ(sales->productListResponse.message, c.message);
        EXPECT_FALSE(sales->productsLoading);
        EXPECT_FALSE(sales->productsFetchRunning);
        EXPECT_TRUE(sales->categoryTabs.isEmpty());
        // The retry asks again at once.
        backend->clearLog();
        runTask(sales->fetchProducts(request()));
        EXPECT_EQ(backend->requestsTo(kGrouped).size(), 1);
    }
    EXPECT_TRUE(stored().isEmpty()); // nothing failed was kept
}

TEST_F(SalesCatalogueTest, ACallDuringAFetchLeavesItRunningAndALoadedCatalogueIsNotFetchedAgain) {
    const BJson data = groups();
    backend->route("POST", kGrouped, [data](const TestBackend::Request&) {
        TestBackend::Reply reply = TestBackend::Reply::ok(data);
        reply.held = true;
        return reply;
    });
    auto first = sales->fetchProducts(request());
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kGrouped).size() == 1; }));
    EXPECT_TRUE(sales->productsFetchRunning);

    runTask(sales->fetchProducts(request()));
    EXPECT_TRUE(sales->productsFetchRunning);
    EXPECT_TRUE(sales->productsLoading);
    EXPECT_EQ(backend->requestsTo(kGrouped).size(), 1);

    ASSERT_TRUE(waitUntil([&] { return backend->releaseHeld() == 1; }));
    runTask(std::move(first));
    EXPECT_FALSE(sales->productsFetchRunning);
    EXPECT_FALSE(sales->productsLoading);
    EXPECT_EQ(sales->categoryTabs.size(), 2);

    // Loaded: the next call only stops the loader.
    runTask(sales->fetchProducts(request()));
    EXPECT_EQ(backend->requestsTo(kGrouped).size(), 1);
    EXPECT_FALSE(sales->productsLoading);
    EXPECT_FALSE(sales->productsFetchRunning);
}

TEST_F(SalesCatalogueTest, AFailedStoreListKeepsTheEarlierListAndSaysSo) {
    loadStore();
    backend->route("POST", kStore, [](const TestBackend::Request&) {
        return TestBackend::Reply::badRequest(QStringLiteral("Store list closed"));
    });
    runTask(sales->getStoreProductList(request()));
    EXPECT_EQ(sales->storeItemsResponse.status, 400);
    EXPECT_TRUE(sales->storeItemsResponse.isError);
    EXPECT_EQ(sales->storeItems.size(), 4);
    EXPECT_EQ(sales->storeUnitItems.size(), 5);
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / Store list closed"});
}

// ---------------------------------------------------------------- bad input

TEST_F(SalesCatalogueTest, ItemsWithoutUnitsAreSkippedAndUnitsWithoutBarcodeNeverMatch) {
    item(0, 1).erase("selectedUnits");                             // Lamb Kofta: no units
    item(1, 0)["selectedUnits"][0]["barcode"] = nullptr;           // Lemon Mint: no barcode
    item(1, 1)["selectedUnits"][0]["barcode"] = "";                // Family Meal: empty barcode
    loadGrouped();
    EXPECT_EQ(sales->categoryPages[0].size(), 2);
    EXPECT_EQ(sales->categoryPages[1].size(), 2);
    EXPECT_EQ(sales->restaurantItems.size(), 4);
    loadStore();
    EXPECT_EQ(names(sales->storeUnitItems),
              (QStringList{"Chicken Kebab Plate", "Chicken Kebab Half", "Fresh Lemon Mint Cup", "Family Meal Box"}));

    // An empty code adds nothing, on either catalogue, even where a unit's
    // barcode is empty.
    for (const QString& code : {QString(), QStringLiteral("  ")}) {
        runTask(sales->findItemWithScanerDevice(code));
        runTask(sales->findItemWithScanerDeviceRestuarant(code));
    }
    EXPECT_EQ(sales->added, QStringList());
    EXPECT_EQ(toasts(), QStringList(4, tr("item_not_found_label")));
}

// ---------------------------------------------------------------- tabs and the strip

TEST_F(SalesCatalogueTest, TabChangesMoveTheStripByTheRule) {
    // Six groups.
    BJson six = BJson::array();
    for (int i = 0; i < 6; ++i) {
        BJson g = groups()[size_t(i % 2)];
        g["groupName"] = "Group " + std::to_string(i);
        g["itemgroupId"] = "G" + std::to_string(i);
        six.push_back(g);
    }
    groups() = six;
    loadGrouped();
    ASSERT_EQ(sales->categoryTabs.size(), 6);
    TabController* tabs = sales->salesCategoryController;
    ASSERT_TRUE(tabs);

    QList<std::pair<double, int>> moves;
    ScrollState& strip = sales->categoryStripScroll;
    strip.setExtents(0, 400);
    strip.animator = [&](double target, std::chrono::milliseconds duration, const QEasingCurve& curve) {
        moves.append({target, int(duration.count())});
        EXPECT_EQ(curve.type(), QEasingCurve::BezierSpline);
        strip.setPosition(target);
    };
    const int products = countUpdates("sales-products");

    struct Step {
        int tab;
        double from;
        std::optional<double> to; // none: the strip stays
    };
    const QList<Step> steps = {
        {4, 0, 150},     // forward while it can scroll
        {5, 300, 400},   // kept within the extent
        {4, 400, {}},    // at its end: stays
        {3, 200, {}},    // tab 3 never moves it
        {2, 200, 50},    // back
        {1, 0, {}},      // at its start: stays
        {0, 100, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tab);
        moves.clear();
        strip.setPosition(s.from);
        sales->changeTabview(s.tab);
        EXPECT_EQ(sales->selectedCategoryIndex, s.tab);
        if (s.to) EXPECT_EQ(moves, (QList<std::pair<double, int>>{{*s.to, 2000}}));
        else EXPECT_TRUE(moves.isEmpty());
    }
    EXPECT_EQ(updates(products), steps.size());

    // An index past the tabs changes nothing.
    sales->changeTabview(6);
    EXPECT_EQ(sales->selectedCategoryIndex, 0);
}

TEST_F(SalesCatalogueTest, ScrollListMovesTheStripHalfAWindowWithinItsExtents) {
    ScrollState& strip = sales->categoryStripScroll;
    QList<std::pair<double, int>> moves;
    strip.animator = [&](double target, std::chrono::milliseconds duration, const QEasingCurve&) {
        moves.append({target, int(duration.count())});
    };
    strip.setPosition(100);
    sales->scrollList(true); // no view shows the strip yet
    EXPECT_TRUE(moves.isEmpty());

    strip.setExtents(0, 1200);
    sales->scrollList(true);
    sales->scrollList(false);
    strip.setPosition(1000);
    sales->scrollList(true);
    EXPECT_EQ(moves, (QList<std::pair<double, int>>{{600, 500}, {0, 500}, {1200, 500}}));
}

// ---------------------------------------------------------------- search and scanners

TEST_F(SalesCatalogueTest, SuggestionsMatchEitherTextCodeOrBarcodeInSortedOrder) {
    loadStore();
    struct Case {
        QString pattern;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"KEBAB", {"Chicken Kebab Half", "Chicken Kebab Plate"}},
        {"plate", {"Chicken Kebab Plate", "Lamb Kofta Plate"}},
        {QString::fromUtf8("كباب"), {"Chicken Kebab Half", "Chicken Kebab Plate"}},
        {QString::fromUtf8("-كوب"), {"Fresh Lemon Mint Cup"}},
        {"it2002", {"Family Meal Box"}},        // item code typed in small letters
        {"IT1002", {"Lamb Kofta Plate"}},       // and as it is stored
        {"628002001", {"Fresh Lemon Mint Cup"}}, // the item's barcode
        {"6282001", {}},                         // a unit barcode is not searched
        {"zzz", {}},
        {"", {"Chicken Kebab Half", "Chicken Kebab Plate", "Family Meal Box", "Fresh Lemon Mint Cup",
              "Lamb Kofta Plate"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(sales->getSuggestions(c.pattern)), c.expected) << c.pattern.toStdString();

    // An entry without any searched field is no suggestion, even for "".
    sales->storeSearchItems.append(StoreItemsModel());
    EXPECT_EQ(sales->getSuggestions(QString()).size(), 5);
}

TEST_F(SalesCatalogueTest, ScannerAddsEveryRestaurantItemWithTheBarcodeButOnlyTheFirstStoreEntry) {
    // Two items share a unit barcode; the kebab's second unit carries it.
    item(0, 0)["selectedUnits"][1]["barcode"] = "7000";
    item(1, 0)["selectedUnits"][0]["barcode"] = "7000";
    loadGrouped();
    const int general = countUpdates("");
    const int cart = countUpdates("cart-update");
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("7000")));
    EXPECT_EQ(sales->added, (QStringList{"1001/7000", "2001/7000"}));
    // Each line is of the group its item was found in, as a tapped tile's.
    EXPECT_EQ(sales->addedGroups, (QStringList{"G1", "G2"}));
    EXPECT_EQ(updates(cart), 2);
    EXPECT_EQ(updates(general), 2);
    EXPECT_TRUE(toasts().isEmpty());

    sales->added.clear();
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("6281003")));
    EXPECT_EQ(sales->added, QStringList{"1002/6281003"});
    runTask(sales->findItemWithScanerDeviceRestuarant(QStringLiteral("999")));
    EXPECT_EQ(sales->added, QStringList{"1002/6281003"});
    EXPECT_EQ(toasts(), QStringList{tr("item_not_found_label")});

    loadStore();
    sales->added.clear();
    feedback.clear();
    runTask(sales->findItemWithScanerDevice(QStringLiteral("7000")));
    EXPECT_EQ(sales->added, QStringList{"1001/7000"});
    runTask(sales->findItemWithScanerDevice(QStringLiteral("628001001"))); // an item barcode is not a unit's
    EXPECT_EQ(sales->added, QStringList{"1001/7000"});
    EXPECT_EQ(toasts(), QStringList{tr("item_not_found_label")});
}

TEST_F(SalesCatalogueTest, ReturnScannerAsksForTheOrderOrForACode) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        Translator::instance().setLocale(QString::fromLatin1(locale));
        feedback.clear();
        runTask(sales->findInvoicefromScannerDevice(QString()));
        EXPECT_EQ(toasts(), QStringList{tr("please_enter_order_id_label")});
        EXPECT_NE(toasts()[0], "please_enter_order_id_label");
    }
    EXPECT_TRUE(sales->orders.isEmpty());
    runTask(sales->findInvoicefromScannerDevice(QStringLiteral("INV-00042")));
    EXPECT_EQ(sales->orders, QStringList{"INV-00042 return"});
}

TEST_F(SalesCatalogueTest, ClearCatalogueMakesTheNextLoadFetchAgain) {
    loadGrouped();
    loadGrouped();
    EXPECT_EQ(backend->requestsTo(kGrouped).size(), 1);
    sales->clearCatalogue();
    EXPECT_TRUE(sales->restaurantItems.isEmpty());
    EXPECT_TRUE(sales->categoryTabs.isEmpty());
    loadGrouped();
    EXPECT_EQ(backend->requestsTo(kGrouped).size(), 2);
    EXPECT_EQ(sales->categoryTabs.size(), 2);
}

} // namespace
