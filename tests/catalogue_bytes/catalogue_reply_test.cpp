// The grouped catalogue comes from the REST client as the reply's bytes and
// is read straight from them (the store list takes the same road); replies the direct reading
// does not take end as they did when every reply was decoded whole.
#include "support/sales_till_fixture.h"

#include "large_catalogue.h"

#include "modules/sales/models/product_list.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "utils/number_text.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const char* kGroupedPath = "api/auth/erp/inventory/sale/item-list-by-grp/lite";

class CatalogueReplyTest : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-1");
        shift.openingUser = QStringLiteral("501");
        terminal->currentShift = shift;
        terminal->terminalId = QStringLiteral("1");
    }

    ProductRequestModal request() const { return this->catalogueRequest(); }

    void serve(const char* path, const QByteArray& body, int status = 200) {
        backend->route("POST", QString::fromLatin1(path), [body, status](const TestBackend::Request&) {
            TestBackend::Reply r;
            r.status = status;
            r.body = body;
            return r;
        });
    }

    static std::string describe(const QList<ProductResponseModel>& groups) {
        Json all = Json::array();
        for (const ProductResponseModel& g : groups) {
            Json j = {{"groupName", mj::t(g.groupName)}, {"itemgroupId", mj::t(g.itemgroupId)}};
            if (g.itemList) j["items"] = mj::listJson(*g.itemList);
            all.push_back(j);
        }
        return all.dump();
    }

    struct Outcome {
        std::optional<bool> ok;
        int status = 0;
        QString message;
        std::string groups;
    };
    Outcome load() {
        sales->clearCatalogue();
        Outcome out;
        runTask(sales->fetchProducts(request(), [&](bool success, QString) { out.ok = success; }));
        out.status = sales->productListResponse.status;
        out.message = sales->productListResponse.message;
        out.groups = describe(sales->productListResponse.data.value_or(QList<ProductResponseModel>()));
        return out;
    }

    TerminalController* terminal = nullptr;
};

TEST_F(CatalogueReplyTest, TheCatalogueLoadsFromTheReplyBytesAsFromTheDecodedReply) {
    const Json groups = backend->state()["sales_masters"]["groups"];
    QList<ProductResponseModel> expected;
    for (const Json& g : groups) expected.append(ProductResponseModel::fromJson(g));
    const std::string want = describe(expected);
    // Read straight from the bytes, and decoded whole because a key holds
    // an escape: the same groups and the same message.
    const QByteArray direct = wire::dumpBytes(Json{{"responseCode", 1}, {"data", groups}, {"message", "Loaded"}});
    const QByteArray decoded = QByteArray(direct).replace("\"message\"", "\"m\\u0065ssage\"");
    for (const QByteArray& body : {direct, decoded}) {
        SCOPED_TRACE(body.right(40).toStdString());
        serve(kGroupedPath, body);
        const Outcome o = load();
        EXPECT_EQ(o.ok, true);
        EXPECT_EQ(o.status, 200);
        EXPECT_EQ(o.message, QStringLiteral("Loaded"));
        EXPECT_EQ(o.groups, want);
        EXPECT_EQ(sales->categoryTabs.size(), groups.size());
    }
}

TEST_F(CatalogueReplyTest, RepliesTheDirectReadingLeavesEndAsBefore) {
    const QString noInternet = trKey(QStringLiteral("common_no_internet"));
    const QString unreadable = trKey(QStringLiteral("catalogue_unreadable_label"));
    struct Case {
        const char* name;
        QByteArray body;
        int httpStatus;
        int status;
        QString message;
    } cases[] = {
        // Past the nesting bound: refused whole, as the REST client refuses it.
        {"deep", R"({"responseCode":1,"data":[],"message":)" + QByteArray(70, '[') + QByteArray(70, ']') + "}", 200, 500,
         noInternet},
        {"deep in a group", R"({"responseCode":1,"data":[{"groupName":)" + QByteArray(70, '[') + QByteArray(70, ']') + "}]}",
         200, 500, noInternet},
        // Not a catalogue: the cashier is told it could not be read.
        {"not JSON", "Service Unavailable", 200, 200, unreadable},
        {"a broken group", R"({"responseCode":1,"data":[{"itemList":[{"itemName":5}]}],"message":"ok"})", 200, 200,
         unreadable},
        {"data twice", R"({"responseCode":1,"data":[{"groupName":"a"}],"data":[],"message":"ok"})", 200, 200,
         trKey(QStringLiteral("no_data_found_label"))},
        {"refused", R"({"responseCode":0,"data":[{"groupName":"a"}],"message":"Closed"})", 200, 200, "Closed"},
        {"400", R"({"responseCode":0,"data":[{"groupName":"a"}],"message":"Bad company"})", 400, 400, "Bad company"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(kGroupedPath, c.body, c.httpStatus);
        const Outcome o = load();
        EXPECT_EQ(o.ok, false);
        EXPECT_TRUE(sales->productListResponse.isError);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.message, c.message);
        EXPECT_TRUE(sales->categoryTabs.isEmpty());
    }
}

// The catalogue has a size bound of its own, above every other reply's: a
// catalogue past the general bound still loads; one past its own bound is
// refused whole, and the cashier is told the catalogue is too large, not that
// there is no internet.
TEST_F(CatalogueReplyTest, TheCatalogueHasItsOwnSizeBoundAndPastItIsTooLarge) {
    const QByteArray body = wire::dumpBytes(Json{{"responseCode", 1}, {"data", backend->state()["sales_masters"]["groups"]}});
    serve(kGroupedPath, body);
    DioServices::setMaxReplyBytes(body.size() - 1);
    const Outcome pastTheGeneralBound = load();
    DioServices::setMaxCatalogueReplyBytes(body.size() - 1);
    const Outcome past = load();
    DioServices::setMaxCatalogueReplyBytes(body.size());
    const Outcome within = load();
    DioServices::setMaxReplyBytes(DioServices::kDefaultMaxReplyBytes);
    DioServices::setMaxCatalogueReplyBytes(DioServices::kDefaultMaxCatalogueReplyBytes);
    EXPECT_EQ(pastTheGeneralBound.ok, true);
    EXPECT_EQ(past.ok, false);
    EXPECT_EQ(past.status, 500);
    EXPECT_EQ(past.message, trKey(QStringLiteral("catalogue_too_large_label")));
    EXPECT_NE(past.message, trKey(QStringLiteral("common_no_internet")));
    EXPECT_EQ(within.ok, true);
    EXPECT_EQ(within.status, 200);
}

// A catalogue reply that is malformed, cut short or too large ends the load
// with a clear message and changes nothing: the catalogue kept offline by
// the last load stays whole, and no tab or tile of the bad reply shows. The
// store list of an earlier load stays as it was, and the cashier is told.
TEST_F(CatalogueReplyTest, ABadCatalogueReplyIsToldAndLosesNothing) {
    const QString unreadable = trKey(QStringLiteral("catalogue_unreadable_label"));
    const QString tooLarge = trKey(QStringLiteral("catalogue_too_large_label"));
    const QString noInternet = trKey(QStringLiteral("common_no_internet"));
    const Json groups = backend->state()["sales_masters"]["groups"];
    const QByteArray good = wire::dumpBytes(Json{{"responseCode", 1}, {"data", groups}, {"message", "Success"}});
    ASSERT_GT(groups.size(), 1u);
    serve(kGroupedPath, good);
    ASSERT_EQ(load().ok, true);
    runTask(sales->offlineCatalogueWritten());
    const std::string kept = describe(runTask(storedCatalogue(auth->companyCode, auth->branchCode)));
    ASSERT_EQ(kept, describe(*sales->productListResponse.data));

    // The good reply with its first two groups run together, no comma between.
    const QByteArray first = wire::dumpBytes(groups[0]);
    QByteArray noComma = good;
    noComma.replace(first + ",", first);
    struct Case {
        const char* name;
        QByteArray body;
        bool cutOff;       // the connection closes partway through the body
        qint64 generalBound; // the general reply bound during the load (0: as it is)
        qint64 catalogueBound;
        int status;
        QString message;
    } cases[] = {
        {"malformed", noComma, false, 0, 0, 200, unreadable},
        {"cut short", good.left(good.size() / 2), false, 0, 0, 200, unreadable},
        {"text after it", good + " and more", false, 0, 0, 200, unreadable},
        {"a comma before the end of the list", QByteArray(good).replace("}],\"message\"", "},],\"message\""), false,
         0, 0, 200, unreadable},
        {"the connection cut", good, true, 0, 0, 500, noInternet},
        {"past the catalogue's bound", good, false, 0, good.size() - 1, 500, tooLarge},
        {"a message past the general bound",
         R"({"responseCode":1,"data":[],"message":")" + QByteArray(4096, 'x') + R"("})", false, 1024, 0, 500, tooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->route("POST", QString::fromLatin1(kGroupedPath), [c](const TestBackend::Request&) {
            TestBackend::Reply r;
            r.body = c.body;
            r.cutOff = c.cutOff;
            return r;
        });
        if (c.generalBound) DioServices::setMaxReplyBytes(c.generalBound);
        if (c.catalogueBound) DioServices::setMaxCatalogueReplyBytes(c.catalogueBound);
        const Outcome o = load();
        DioServices::setMaxReplyBytes(DioServices::kDefaultMaxReplyBytes);
        DioServices::setMaxCatalogueReplyBytes(DioServices::kDefaultMaxCatalogueReplyBytes);
        EXPECT_EQ(o.ok, false);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.message, c.message);
        EXPECT_TRUE(sales->productListResponse.isError);
        EXPECT_FALSE(sales->productsLoading);
        EXPECT_TRUE(sales->categoryTabs.isEmpty());
        EXPECT_TRUE(sales->restaurantItems.isEmpty());
        runTask(sales->offlineCatalogueWritten());
        EXPECT_EQ(describe(runTask(storedCatalogue(auth->companyCode, auth->branchCode))), kept);
    }

    // The store list: an earlier list stays, the cashier is told.
    const char* storePath = "api/auth/erp/inventory/sale/item-list-lite";
    Json items = Json::array();
    for (const Json& g : groups)
        for (const Json& item : g["itemList"]) items.push_back(item);
    ProductRequestModal store = request();
    store.selType = QStringLiteral("NRM");
    const QByteArray goodList = wire::dumpBytes(Json{{"responseCode", 1}, {"data", items}});
    serve(storePath, goodList);
    runTask(sales->getStoreProductList(store));
    ASSERT_EQ(sales->storeItems.size(), qsizetype(items.size()));
    const Json before = mj::listJson(sales->storeItems);
    for (const QByteArray& bad : {goodList.left(goodList.size() - 2), QByteArray(goodList).replace("},{", "}{")}) {
        feedback.clear();
        serve(storePath, bad);
        runTask(sales->getStoreProductList(store));
        EXPECT_EQ(mj::listJson(sales->storeItems), before);
        EXPECT_TRUE(sales->storeItemsResponse.isError);
        ASSERT_FALSE(feedback.calls().isEmpty());
        EXPECT_EQ(feedback.calls().last().text, unreadable);
    }
}

// The first group's tiles show as soon as its items are read, while the rest
// of a large reply is still on its way; the whole catalogue then takes its
// place with the first group's page kept. A reply that goes wrong after the
// first group showed leaves nothing of it: the load ends as it would have
// without it, its message told, no tab or tile, the offline copy untouched.
TEST_F(CatalogueReplyTest, TheFirstGroupShowsWhileTheRestComesAndGoesWhenTheRestFails) {
    const QString noInternet = trKey(QStringLiteral("common_no_internet"));
    const Json groups = large_catalogue::groups(backend->state()["sales_masters"], 4000, 4);
    const QByteArray body = wire::dumpBytes(Json{{"responseCode", 1}, {"data", groups}, {"message", "Success"}});
    const QByteArray first = wire::dumpBytes(groups[0]);
    ASSERT_GE(body.indexOf(first), 0);
    // Items are read a few megabytes at a time: this far past the first
    // group, its end has been read.
    const qsizetype pauseAt = body.indexOf(first) + first.size() + 3 * 1024 * 1024;
    // The last group comes after the pause: its broken list too.
    ASSERT_LT(pauseAt, body.lastIndexOf("\"itemList\":["));
    qsizetype firstUnits = 0;
    for (const Json& item : groups[0]["itemList"]) firstUnits += qsizetype(item["selectedUnits"].size());
    // The last group's list starts with an item that is not an object.
    QByteArray broken = body;
    broken.insert(broken.lastIndexOf("\"itemList\":[") + 12, "1,");

    serve(kGroupedPath, wire::dumpBytes(Json{{"responseCode", 1}, {"data", groups}}));
    ASSERT_EQ(load().ok, true);
    runTask(sales->offlineCatalogueWritten());
    const std::string kept = describe(runTask(storedCatalogue(auth->companyCode, auth->branchCode)));

    enum class Rest { Comes, ConnectionCloses, DoesNotRead, PassesTheBound };
    struct Case {
        const char* name;
        Rest rest;
        int status;
        QString message;
    } cases[] = {
        {"the rest comes", Rest::Comes, 200, QString()},
        {"the connection closes", Rest::ConnectionCloses, 500, noInternet},
        {"the rest does not read", Rest::DoesNotRead, 200, trKey(QStringLiteral("catalogue_unreadable_label"))},
        {"the rest passes the catalogue's bound", Rest::PassesTheBound, 500,
         trKey(QStringLiteral("catalogue_too_large_label"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend->route("POST", QString::fromLatin1(kGroupedPath), [&](const TestBackend::Request&) {
            TestBackend::Reply r;
            r.body = c.rest == Rest::DoesNotRead ? broken : body;
            r.pauseAfter = pauseAt;
            // Without a length the bound is passed only as the bytes come.
            if (c.rest == Rest::PassesTheBound) r.framing = TestBackend::Reply::Framing::Chunked;
            return r;
        });
        if (c.rest == Rest::PassesTheBound) DioServices::setMaxCatalogueReplyBytes(body.size() - 1);
        sales->clearCatalogue();
        std::optional<bool> ok;
        QCoro::Task<> loading = sales->fetchProducts(request(), [&](bool success, QString) { ok = success; });
        ASSERT_TRUE(waitUntil([&] { return !sales->categoryTabs.isEmpty(); }));
        ASSERT_EQ(sales->categoryTabs.size(), 1);
        EXPECT_EQ(sales->categoryTabs.first().groupName, QString::fromStdString(groups[0]["groupName"].get<std::string>()));
        ASSERT_EQ(sales->categoryPages.size(), 1);
        EXPECT_EQ(sales->categoryPages.first().size(), firstUnits);
        EXPECT_FALSE(sales->productsLoading);
        EXPECT_FALSE(ok.has_value());
        const CatalogueEntries shown = sales->categoryPages.first();

        if (c.rest == Rest::ConnectionCloses) backend->refuseHttp(true);
        else backend->releaseHeld();
        runTask(std::move(loading));
        backend->refuseHttp(false);
        DioServices::setMaxCatalogueReplyBytes(DioServices::kDefaultMaxCatalogueReplyBytes);

        if (c.rest == Rest::Comes) {
            EXPECT_EQ(ok, true);
            ASSERT_EQ(sales->categoryPages.size(), qsizetype(groups.size()));
            EXPECT_EQ(sales->categoryTabs.size(), qsizetype(groups.size()));
            EXPECT_TRUE(sales->categoryPages.first().isSharedWith(shown));
            EXPECT_TRUE(sales->categoryPages.first().isOf(*sales->productListResponse.data));
            EXPECT_EQ(sales->categoryPages.first().first().itemId, QStringLiteral("100000"));
            runTask(sales->offlineCatalogueWritten());
            EXPECT_EQ(runTask(storedCatalogue(auth->companyCode, auth->branchCode)).size(), qsizetype(groups.size()));
            continue;
        }
        EXPECT_EQ(ok, false);
        EXPECT_EQ(sales->productListResponse.status, c.status);
        EXPECT_EQ(sales->productListResponse.message, c.message);
        EXPECT_TRUE(sales->productListResponse.isError);
        EXPECT_FALSE(sales->productsLoading);
        EXPECT_TRUE(sales->productListResponse.data.value_or(QList<ProductResponseModel>()).isEmpty());
        EXPECT_TRUE(sales->categoryTabs.isEmpty());
        EXPECT_TRUE(sales->categoryPages.isEmpty());
        EXPECT_TRUE(sales->restaurantItems.isEmpty());
        runTask(sales->offlineCatalogueWritten());
        EXPECT_EQ(describe(runTask(storedCatalogue(auth->companyCode, auth->branchCode))), kept);
    }
}

// What the cashier does while only the first group shows (the rest of a
// large reply still on its way) is answered from the whole catalogue, as if
// it had been done after: codes scanned meanwhile, of any group, each reach
// the cart once, in the order scanned, at their amounts; the item search
// finds an item of a later group; a price list chosen meanwhile holds on
// every group. A reply that then fails answers each scan as an unknown code,
// and nothing reaches the cart.
TEST_F(CatalogueReplyTest, WhatIsDoneWhileOnlyTheFirstGroupShowsIsAnsweredFromTheWholeCatalogue) {
    Json groups = large_catalogue::groups(backend->state()["sales_masters"], 4000, 4);
    // Each item's units have a wholesale price list of their own.
    for (Json& g : groups)
        for (Json& item : g["itemList"])
            for (Json& unit : item["selectedUnits"])
                unit["wholeSalesPrice"] = (unit["salesPrice"].is_string() ? std::stod(unit["salesPrice"].get<std::string>())
                                                                          : unit["salesPrice"].get<double>()) +
                                          1.25;
    const QByteArray body = wire::dumpBytes(Json{{"responseCode", 1}, {"data", groups}, {"message", "Success"}});
    const QByteArray first = wire::dumpBytes(groups[0]);
    ASSERT_GE(body.indexOf(first), 0);
    const qsizetype pauseAt = body.indexOf(first) + first.size() + 3 * 1024 * 1024;
    const auto unitCode = [&](int g, int i) {
        return QString::fromStdString(groups[size_t(g)]["itemList"][size_t(i)]["selectedUnits"][0]["barcode"].get<std::string>());
    };
    const QString inLast = unitCode(3, 0);
    const QString inFirst = unitCode(0, 1);
    const QString inThird = unitCode(2, 7);
    ASSERT_LT(pauseAt, body.indexOf(inLast.toUtf8()));
    const QStringList scans = {inLast, inFirst, QStringLiteral("0000000"), inThird, inLast};
    const Json& searched = groups[2]["itemList"][5];
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    const QString searchText = QString::fromStdString(
        (english ? searched["itemName"] : searched["globalInventoryItemMaster"]["itemName"]).get<std::string>());
    const QString notFound = trKey(QStringLiteral("item_not_found_label"));

    // What the cart shows: each line's name, quantity and amount, and the
    // order's amount.
    const auto cart = [&] {
        QStringList rows;
        for (const OrderItems& line : sales->cartItems)
            rows << line.itemName.value_or(QString()) + QStringLiteral(" x ") + line.purchaseCount.value_or(QString()) +
                        QStringLiteral(" = ") + fmt2(sales->shownLineAmount(line));
        rows << QStringLiteral("amount ") + fmt2(sales->orderRequest.amount.value_or(0.0));
        return rows.join(QStringLiteral(" | ")).toStdString();
    };
    const auto toasts = [&] {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "toast") out << c.text;
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    // The cashier's steps; once the whole catalogue is in, each scan is
    // answered before the next.
    const auto steps = [&](std::vector<QCoro::Task<>>* running) {
        sales->setPrice(QStringLiteral("W"));
        for (const QString& code : scans) {
            if (running) running->push_back(sales->findItemWithScanerDeviceRestuarant(code));
            else runTask(sales->findItemWithScanerDeviceRestuarant(code));
        }
        sales->searchItems(searchText);
    };
    const auto pick = [&] {
        EXPECT_EQ(sales->searchResults.size(), 1);
        runTask(sales->pickSearchResult(0));
    };

    serve(kGroupedPath, body);
    ASSERT_EQ(load().ok, true);
    sales->clearItemsFromCart();
    feedback.clear();
    steps(nullptr);
    pick();
    const std::string wantCart = cart();
    // Three items scanned (one twice) and one searched, at the list's prices.
    ASSERT_EQ(QString::fromStdString(wantCart).count(QStringLiteral(" | ")), 4) << wantCart;
    const std::string wantToasts = toasts();
    ASSERT_EQ(wantToasts, notFound.toStdString());
    sales->resetPrice();

    for (const bool restComes : {true, false}) {
        SCOPED_TRACE(restComes ? "the rest comes" : "the connection closes");
        backend->route("POST", QString::fromLatin1(kGroupedPath), [&](const TestBackend::Request&) {
            TestBackend::Reply r;
            r.body = body;
            r.pauseAfter = pauseAt;
            return r;
        });
        sales->clearCatalogue();
        sales->clearItemsFromCart();
        feedback.clear();
        std::optional<bool> ok;
        QCoro::Task<> loading = sales->fetchProducts(request(), [&](bool success, QString) { ok = success; });
        ASSERT_TRUE(waitUntil([&] { return !sales->categoryTabs.isEmpty(); }));
        ASSERT_EQ(sales->categoryTabs.size(), 1);
        // The scans, the search and the price list, as the cashier does them
        // with the first group's tiles in sight.
        std::vector<QCoro::Task<>> running;
        steps(&running);
        EXPECT_TRUE(sales->searchResults.isEmpty());
        EXPECT_FALSE(ok.has_value());

        if (restComes) backend->releaseHeld();
        else backend->refuseHttp(true);
        runTask(std::move(loading));
        backend->refuseHttp(false);
        for (QCoro::Task<>& t : running) runTask(std::move(t));
        EXPECT_EQ(ok, restComes);
        if (restComes) {
            pick();
            EXPECT_EQ(cart(), wantCart);
            EXPECT_EQ(toasts(), wantToasts);
            sales->resetPrice();
            continue;
        }
        // No catalogue: every scan is told it found nothing, and the search
        // finds nothing.
        EXPECT_EQ(cart(), (QStringLiteral("amount ") + fmt2(0.0)).toStdString());
        EXPECT_EQ(toasts(), QStringList(scans.size(), notFound).join(QStringLiteral(" | ")).toStdString());
        EXPECT_TRUE(sales->searchResults.isEmpty());
    }
}

// A supermarket's catalogue: 100,000 items (about 240 MB of reply, far past
// the general bound) load online within the catalogue's own bound, every
// item and unit there, each with its own codes, in the groups they came in.
TEST_F(CatalogueReplyTest, AHundredThousandItemCatalogueLoadsOnline) {
    constexpr int kItems = 100000;
    constexpr int kGroups = 40;
    {
        const QByteArray body = large_catalogue::replyBytes(backend->state()["sales_masters"], kItems, kGroups);
        EXPECT_GT(body.size(), 200'000'000);
        ASSERT_LT(body.size(), DioServices::maxCatalogueReplyBytes());
        serve(kGroupedPath, body);
    }
    // The window goes on answering while so large a reply is read: the
    // event loop turns between the reply's last byte and the catalogue
    // loaded (it was read on the interface thread, the window frozen).
    bool arrived = false, loaded = false;
    int turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] { turns += arrived && !loaded ? 1 : 0; });
    turn.start();
    for (auto* manager : QCoreApplication::instance()->findChildren<QNetworkAccessManager*>())
        QObject::connect(manager, &QNetworkAccessManager::finished, &turn, [&](QNetworkReply* reply) {
            if (reply->url().path().contains(QLatin1String("item-list-by-grp"))) arrived = true;
        });
    std::optional<bool> ok;
    runTask(sales->fetchProducts(request(), [&](bool success, QString) {
        ok = success;
        loaded = true;
    }));
    EXPECT_TRUE(arrived);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(ok, true);
    EXPECT_EQ(sales->productListResponse.status, 200);
    ASSERT_TRUE(sales->productListResponse.data);
    const QList<ProductResponseModel>& groups = *sales->productListResponse.data;
    ASSERT_EQ(groups.size(), kGroups);
    qsizetype units = 0;
    QStringList ids;
    for (const ProductResponseModel& g : groups) {
        ASSERT_TRUE(g.itemList);
        EXPECT_EQ(g.itemList->size(), kItems / kGroups);
        for (const StoreItemsModel& item : *g.itemList) {
            ids << item.itemId.value_or(QString());
            units += item.selectedUnits ? item.selectedUnits->size() : 0;
        }
    }
    ASSERT_EQ(ids.size(), kItems);
    // The items as the groups deal them out: item n is in group n / 2,500.
    EXPECT_EQ(ids.first(), QStringLiteral("100000"));
    EXPECT_EQ(ids.last(), QStringLiteral("199999"));
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), kItems);
    const StoreItemsModel& last = groups.last().itemList->last();
    EXPECT_EQ(last.barcode, QStringLiteral("628199999"));
    EXPECT_EQ(last.itemCode, QStringLiteral("IT199999"));
    ASSERT_TRUE(last.selectedUnits && !last.selectedUnits->isEmpty());
    EXPECT_EQ(last.selectedUnits->first().barcode, QStringLiteral("6291999990"));
    // Every unit is an entry of the page and of the search, and each group a tab.
    EXPECT_EQ(sales->restaurantItems.size(), units);
    EXPECT_EQ(sales->categoryTabs.size(), kGroups);
    EXPECT_FALSE(sales->productsLoading);
    // The offline copy of so large a catalogue is written too.
    runTask(sales->offlineCatalogueWritten());
    EXPECT_EQ(runTask(storedCatalogue(auth->companyCode, auth->branchCode)).size(), kGroups);
}

} // namespace
