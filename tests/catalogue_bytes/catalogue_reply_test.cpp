// The grouped catalogue comes from the REST client as the reply's bytes and
// is read straight from them (the store list takes the same road); replies the direct reading
// does not take end as they did when every reply was decoded whole.
#include "support/sales_till_fixture.h"

#include "large_catalogue.h"

#include "modules/sales/models/product_list.h"
#include "modules/terminal/controllers/terminal_controller.h"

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
