/*
 * Drives the sales controller against a test backend that logs each request and keeps state the
 * tests can change. Most tests sign a user in, get the controller through session() or
 * recordingSales(), run a call with runTask and then compare the controller's fields, the request
 * bodies and the toasts. The registry holds the controller until it is removed or the user signs
 * out, so a test that needs a fresh one has to end the old one first. Loads begun at start-up can
 * still be running when the sign-in returns; waitUntil lets them finish before results are
 * compared or the session ends.
 */
#include "sales/sales_fixture.h"
#include "support/sales_doubles.h"

#include "common/controllers/language_controller.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/delivery_model.h"
#include "platform/navigator.h"
#include "routes/app_pages.h"

#include <QDate>
#include <QStackedWidget>

namespace {

// These are the paths as the backend logs them. The same constant picks the logged requests, the
// last body and the route a test replaces, so a spelling that differs would count zero requests.
const QString kAccountPath = "api/auth/erp/master/get/account-setup";
const QString kTablePath = "api/auth/erp/counter/table/list";
const QString kCataloguePath = "api/auth/erp/inventory/sale/item-list-by-grp/lite";
const QString kSundryPath = "api/auth/erp/inventory/list-billssundry";
const QString kAddressPath = "user/merchant/v1/get-merchant-address";
const QString kDevicesPath = "zatca/v1/invoice/get-merchant-zatca-settings";
const QString kDeliveryPath = "api/auth/erp/counter/delivery/company/list";
const QString kStockPath = "api/auth/erp/inventory/get-stock-summary";

// Registers the factory first, so that find() can build a controller when there is none, as after
// the remove() calls below. The registry owns the result: the pointer dangles once the controller
// is removed or the user signs out.
SalesController* session() {
    SalesController::registerFactory();
    return Registry::instance().find<SalesController>();
}

// Sets the two codes and a quantity of "1", which is a text and not a number. All other fields
// keep their defaults, which is enough for tests that count or clear lines; the test that totals
// and saves an order uses cartLine instead.
OrderItems line(const char* itemId, const char* unitId) {
    OrderItems l;
    l.itemId = itemId;
    l.unitId = unitId;
    l.purchaseCount = "1";
    return l;
}

// The merchant type has to be set before session(), because the start values are chosen while the
// controller is being created. Setting it afterwards would check the values of the type before.
TEST_F(SalesTest, StartValuesFollowTheMerchantType) {
    struct Case {
        const char* type;
        const char* orderType;
        const char* pendingLabel;
    };
    // FUEL differs from RESTAURANT and STORE in its order type alone. SERVICE is the one type that
    // also changes the pending tab, and it uses the same key for both fields.
    const Case cases[] = {{"RESTAURANT", "take_out_label", "pending_label"},
                          {"STORE", "take_out_label", "pending_label"},
                          {"FUEL", "eat_in_label", "pending_label"},
                          {"SERVICE", "external_service_label", "external_service_label"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auth->merchantType = c.type;
        SalesController* sales = session();
        ASSERT_TRUE(sales);
        EXPECT_EQ(sales->selectedOrderType, c.orderType);
        // A key even while the Arabic table is in force: screens translate it.
        EXPECT_EQ(sales->pendingTabLabel, c.pendingLabel);
        EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
        EXPECT_TRUE(sales->orderResponse.data.has_value()); // onInit started a sale
        EXPECT_EQ(sales->orderResponse.status, 1000);
        EXPECT_TRUE(sales->showOrderPanel);
        EXPECT_FALSE(sales->orderSaved);
        EXPECT_EQ(sales->offlineOrderSequence, 20);
        EXPECT_EQ(sales->deliveryTypeFilter, "ALL");
        EXPECT_EQ(sales->pendingListPage, 1);
        EXPECT_TRUE(sales->receiptCapturePending);
        EXPECT_EQ(sales->paperWidth, 370);
        EXPECT_EQ(sales->returnRequest.syncCount, 0);
        EXPECT_EQ(sales->returnRequest.statusCode, 0);
        EXPECT_FALSE(sales->fuelAmount);
        // Asked after the check above, so that the field is seen unset before init_fuelAmount()
        // has run. The method answers with an empty text where the field holds no value.
        EXPECT_EQ(sales->init_fuelAmount(), "");
        // Without the removal, find() would hand the next round this controller, with the start
        // values of the wrong merchant type.
        EXPECT_TRUE(Registry::instance().remove<SalesController>());
    }
}

// Starting a sale has to tell two kinds of state apart: the cart, request, response and flags go
// back to their start values, while the order type and the reservation survive. Each field is
// first given a value other than its start value, so one that was forgotten shows up.
TEST_F(SalesTest, ANewSaleStartsFromAFreshRequestAndKeepsTheChosenTypeAndReservation) {
    auth->merchantType = "RESTAURANT";
    RecordingSales* sales = recordingSales();
    sales->cartItems << line("1001", "U1") << line("1002", "U1");
    sales->addMoreItems << line("1001", "U1");
    sales->orderRequest.orderStatus = "ADDMORE";
    sales->orderRequest.tableId = "T4";
    OrderInitResponseModel open;
    open.orderId = "ORD-1";
    sales->orderResponse.data = open;
    sales->orderSaved = true;
    sales->invoiceListMode = true;
    sales->showOrderPanel = false;
    sales->selectedOrderType = "delivery_label";
    sales->pendingTabLabel = "eat_in_label";
    sales->reservationId = "R7";
    sales->reservationDeliveryType = "EFR";
    // Drops the steps noted while the controller was set up, since the whole list is compared at
    // the end.
    sales->steps.clear();
    QList<QStringList> tags;
    // Context object of the connection: Qt disconnects the lambda when it is destroyed. It is
    // declared after `tags`, so it goes first and no late update can write into a list that no
    // longer exists.
    QObject guard;
    QObject::connect(sales, &Controller::updated, &guard, [&](const QStringList& t) { tags << t; });

    runTask(sales->salesInitialization());

    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
    EXPECT_FALSE(sales->orderRequest.tableId);
    // The response is renewed, not removed: data is present again but no longer carries ORD-1.
    // Code that reads data straight after a reset still finds an object.
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_FALSE(sales->orderResponse.data->orderId);
    EXPECT_FALSE(sales->orderSaved);
    EXPECT_FALSE(sales->invoiceListMode);
    EXPECT_TRUE(sales->showOrderPanel);
    EXPECT_EQ(sales->pendingTabLabel, "pending_label");
    EXPECT_EQ(sales->selectedOrderType, "delivery_label");
    EXPECT_EQ(sales->reservationId, "R7");
    EXPECT_EQ(sales->reservationDeliveryType, "EFR");
    // Looks for one update that carries all four tags in this order. Four updates with one tag
    // each would not match.
    EXPECT_TRUE(tags.contains(QStringList{"sales-types", "cart-update", "cart-update-customer", "bottom-sheet-update"}));
    // Exactly one step is expected, with INITORDER. Had the presentation been told before the
    // status was reset, the step would name the ADDMORE left from the old order.
    EXPECT_EQ(sales->steps, QStringList{"presentation:INITORDER"});
}

// The hour letter matters: HH keeps 20, while hh with the marker "a" turns 20:05 into 08:05 PM (20
// - 12 = 8, padded to two digits). An empty text, or one that does not fit the first pattern such
// as 01/05/2024 against yyyy-MM-dd, gives an empty string.
TEST_F(SalesTest, FormatDateReadsOneIcuPatternAndWritesAnother) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {{"2024-05-01 08:30:15", "yyyy-MM-dd HH:mm:ss", "HH:mm:ss", "08:30:15"},
                 {"2024-05-01 20:05:00", "yyyy-MM-dd HH:mm:ss", "hh:mm a", "08:05 PM"},
                 {"2024-05-01", "yyyy-MM-dd", "dd-MM-yyyy", "01-05-2024"},
                 {"", "yyyy-MM-dd", "dd-MM-yyyy", ""},
                 {"01/05/2024", "yyyy-MM-dd", "dd-MM-yyyy", ""}};
    for (const auto& c : cases) EXPECT_EQ(SalesController::formatDate(c.text, c.from, c.to), c.expected) << c.text;
}

// ------------------------------------------------------------ one instance

TEST_F(SalesTest, OpeningSalesTwiceKeepsTheCartAndTheSignOutEndsIt) {
    // Declared before the navigator that is attached to it, so it is destroyed after it.
    QStackedWidget host;
    Navigator navigator;
    navigator.setRoutes(AppPages::routes());
    navigator.attach(&host);
    // The home page's binding registers the sales factory before "/sales".
    navigator.offAll("/terminal");
    navigator.to("/sales");
    // A QPointer becomes null when its object is deleted. The test can therefore see the
    // controller end at the sign-out without touching freed memory.
    QPointer<SalesController> sales = Registry::instance().find<SalesController>();
    ASSERT_TRUE(sales);
    // The line exists in memory alone, so it is still there after back() and a second "/sales"
    // only if both visits use the same controller.
    sales->cartItems << line("1001", "U1");
    navigator.back();
    navigator.to("/sales");
    EXPECT_EQ(Registry::instance().find<SalesController>(), sales.data());
    EXPECT_EQ(sales->cartItems.size(), 1);
    // Leaving the sales page for good does not end the controller either: its life is tied to the
    // session and not to the page.
    navigator.offAll("/terminal");
    ASSERT_FALSE(sales.isNull());

    runTask(auth->logoutApplication());
    EXPECT_TRUE(sales.isNull());
}

TEST_F(SalesTest, NoOrderOfAUserReachesTheNextSignIn) {
    signedIn("cashier2");
    runTask(auth->landAfterSignIn(true));
    QPointer<SalesController> first = Registry::instance().find<SalesController>();
    ASSERT_TRUE(first);
    // The start-up loads go on after the sign-in has landed. Waiting for their results, and then
    // for the last transfer, makes sure no late answer falls into the order prepared next or into
    // the sign-out.
    ASSERT_TRUE(waitUntil([&] { return !first->billSundries.isEmpty() && first->zatcaApiMode == "DEVELOPMENT"; }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    first->cartItems << line("1001", "U1");
    first->orderRequest.orderStatus = "SAVEORDER";
    first->reservationId = "R1";
    first->reservationDeliveryType = "EFR";
    // This flag sits on the common controller, which is still there after the sign-out. Dropping
    // the sales controller would not clear it, so it is checked separately below.
    common->isReservationOrder = true;

    runTask(auth->logoutApplication());
    EXPECT_TRUE(first.isNull());

    // A user of another merchant type follows, so an order, a reservation or goods carried over
    // would belong to someone else's shop.
    signedIn("store1");
    runTask(auth->landAfterSignIn(true));
    SalesController* next = Registry::instance().find<SalesController>();
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->cartItems.isEmpty());
    EXPECT_EQ(next->orderRequest.orderStatus, "INITORDER");
    EXPECT_EQ(next->reservationId, "");
    EXPECT_EQ(next->reservationDeliveryType, "");
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_EQ(next->selectedOrderType, "take_out_label");
    // The store's own goods arrive (it has no service charge to wait for).
    ASSERT_TRUE(waitUntil([&] { return !next->storeItems.isEmpty(); }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
}

// The cashier's road through a sign-out: each sign-in's first order, saved
// without waiting for the sales settings, carries the merchant's service
// charge as the backend bills it: two password sign-ins, then a fingerprint
// sign-in (which loads the catalogue alone) after the sign-out.
TEST_F(SalesTest, EachSignInsFirstOrderCarriesTheServiceCharge) {
    int round = 0;
    for (const bool byPassword : {true, true, false}) {
        SCOPED_TRACE(::testing::Message() << "sign-in " << ++round << (byPassword ? " password" : " fingerprint"));
        signedIn("cashier2");
        runTask(auth->landAfterSignIn(true, byPassword));
        QPointer<SalesController> sales = Registry::instance().find<SalesController>();
        ASSERT_TRUE(sales);
        sales->cartItems << cartLine("1001", "Tea", "10", "2");
        sales->calculateTotalnew();
        // Empty until the callback runs, so a callback that never came can be told from a save
        // that failed, which would be false.
        std::optional<bool> saved;
        runTask(sales->intOrder([&saved](bool ok, QString) { saved = ok; }));
        ASSERT_EQ(saved, std::optional<bool>(true));

        // Read from the backend's own state: the last order there is the one just saved. The
        // controller's order is compared with what was billed and not with figures the client
        // worked out.
        const Json billed = backend->state()["orders"].back();
        ASSERT_TRUE(sales->orderResponse.data);
        const OrderInitResponseModel& order = *sales->orderResponse.data;
        EXPECT_EQ(order.orderId, QString::fromStdString(billed["orderId"].get<std::string>()));
        // A tolerance of half a hundredth accepts floating-point noise but no difference of a
        // whole hundredth. A missing amount counts as 0 and fails against a billed one.
        EXPECT_NEAR(order.totalPayableAmt.value_or(0), billed["totalPayableAmt"].get<double>(), 0.005);
        QStringList sundries;
        for (const auto& sundry : order.orderSundries.value_or(QList<OrderSundries>()))
            sundries << sundry.billSundryName.value_or(QString());
        // The whole list is compared, so a charge that is missing fails and so does one that was
        // added twice.
        EXPECT_EQ(sundries, QStringList({"Service charge"}));

        // The order was saved without waiting for the loads of the sign-in, so some may still be
        // running. They have to end before the sign-out deletes the controller.
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        runTask(auth->logoutApplication());
        EXPECT_TRUE(sales.isNull());
    }
}

// ----------------------------------------------------------------- start-up

TEST_F(SalesTest, APasswordSignInLoadsTheCatalogueThenTheMasterDataInOrder) {
    for (const std::string user : {"cashier2", "fuel1"}) {
        SCOPED_TRACE(user);
        const bool fuel = user == "fuel1";
        signedIn(user);
        // Taken before the sign-in lands, so that the steps of the start-up itself are noted.
        RecordingSales* sales = recordingSales();
        // The request log and the product list checked below need the catalogue to be fetched from
        // the backend, and not just noted as a step.
        sales->loadsCatalogue = true;
        QObject guard;
        // Puts the first tag of each update into the same list as the load steps, so the order
        // between a load and its notification can be compared. Updates without tags are skipped,
        // because first() must not be called on an empty list.
        QObject::connect(sales, &Controller::updated, &guard, [sales](const QStringList& t) {
            if (!t.isEmpty()) sales->steps << "tag:" + t.first();
        });
        // A reservation left from before the sign-in, split over two controllers; the landing has
        // to clear both halves.
        sales->reservationId = "R9";
        common->isReservationOrder = true;

        runTask(auth->landAfterSignIn(true));

        EXPECT_EQ(sales->reservationId, "");
        EXPECT_FALSE(common->isReservationOrder);
        // indexOf gives -1 for a missing step, and mid() would then start at the wrong place, so
        // the position is asserted before it is used.
        const qsizetype at = sales->steps.indexOf("catalogue");
        ASSERT_GE(at, 0);
        EXPECT_LT(sales->steps.indexOf("presentation:INITORDER"), at); // a fresh sale first
        // Load steps and notifications in one sequence. The tag zatca-address stands twice because
        // the address load and the device load both notify with it.
        QStringList expected = {"catalogue", "tag:account-update", "table",          "tag:sales-table",
                                "sundries",  "tag:view-bill-sundry", "tag:zatca-address", "tag:zatca-address"};
        if (fuel) expected << "table" << "tag:sales-table";
        QStringList seen = sales->steps.mid(at);
        // The catalogue's own, before the loads: its tiles, and the cart
        // refreshed when a first group shown early gives way to the whole.
        seen.removeAll("tag:sales-products");
        seen.removeAll("tag:cart-update");
        // Compares only as many steps as are expected: eight for cashier2 and ten for fuel1. The
        // second sundries step of fuel1 lies outside that range and is left to the wait below.
        EXPECT_EQ(seen.mid(0, expected.size()), expected);

        // Every load reached the backend with the session's codes. A step is
        // noted before its request leaves: the requests the backend got are
        // waited for as well.
        ASSERT_TRUE(waitUntil([&] {
            // The fuel station bills no sundries: its list stays empty. Its
            // second sundries load asks again only if the first has ended;
            // while the first is still storing its list, it waits for that
            // one instead (which of the two comes first is the machine's).
            const qsizetype sundryRequests = requestsTo(kSundryPath);
            // Comparing isEmpty() with `fuel` covers both users in one condition: cashier2 waits
            // until its sundries have arrived, while fuel1 must still have none.
            return sales->steps.count("sundries") == (fuel ? 2 : 1) && sales->billSundries.isEmpty() == fuel &&
                   requestsTo(kTablePath) == (fuel ? 2 : 1) && sundryRequests >= 1 &&
                   sundryRequests <= (fuel ? 2 : 1) &&
                   sales->accountSetupResponse.data && sales->zatcaAddress.city &&
                   sales->zatcaApiMode == "DEVELOPMENT" && DioServices::transfersInFlight() == 0;
        })) << "sundries steps " << sales->steps.count("sundries") << ", sundries " << sales->billSundries.size()
            << ", table requests " << requestsTo(kTablePath) << ", sundry requests " << requestsTo(kSundryPath)
            << ", accounts " << bool(sales->accountSetupResponse.data) << ", city " << bool(sales->zatcaAddress.city)
            << ", mode " << sales->zatcaApiMode.toStdString() << ", in flight " << DioServices::transfersInFlight()
            << ", steps " << sales->steps.join(' ').toStdString();
        // The fuel station is a merchant of its own, with its own codes.
        const std::string company = fuel ? "C103" : "C101";
        const std::string branch = fuel ? "B03" : "B01";
        // Whole bodies are compared, so an extra field fails too. The account and address calls
        // carry no branch, and the address call sends the company code under the name merchantId.
        EXPECT_EQ(lastBody(kAccountPath), (Json{{"companyCode", company}, {"operFlag", "POSRET"}, {"languageId", "3"}}));
        EXPECT_EQ(lastBody(kTablePath), (Json{{"companyCode", company}, {"branchCode", branch}}));
        EXPECT_EQ(lastBody(kSundryPath), (Json{{"companyCode", company}, {"branchCode", branch}, {"languageId", "3"}}));
        EXPECT_EQ(lastBody(kAddressPath), (Json{{"merchantId", company}, {"languageId", "3"}}));
        EXPECT_EQ(lastBody(kDevicesPath), (Json{{"companyCode", company}, {"branchCode", branch}, {"languageId", "3"}}));
        // FUEL asks for the tables (its four pumps) twice; its second sundry
        // call asks again, as the first found no sundries, unless it came
        // while the first was still storing its empty list (then it waits
        // for that one: no request is sent twice at once).
        EXPECT_EQ(requestsTo(kTablePath), fuel ? 2 : 1);
        const qsizetype sundryRequests = requestsTo(kSundryPath);
        EXPECT_TRUE(sundryRequests == 1 || (fuel && sundryRequests == 2)) << sundryRequests;
        EXPECT_EQ(sales->tableListResponse.data->size(), fuel ? 4 : 3);
        // The request log: the catalogue first, then the five loads.
        QStringList paths;
        // The merchant's print logo, a picture the home page loads when it
        // likes, is no load of the sales page.
        for (const auto& request : backend->requests())
            if (!request.path.startsWith(QLatin1String("logo/"))) paths << request.path;
        QStringList loads = {kCataloguePath, kAccountPath, kTablePath, kSundryPath, kAddressPath, kDevicesPath};
        if (fuel) loads << kTablePath;
        if (sundryRequests == 2) loads << kSundryPath;
        // The loads must form an unbroken run from the first catalogue request on. Requests sent
        // before it do not count, but a foreign one in between would fail, which is why the logo
        // was left out. For fuel1 the run has seven paths, or eight when the second sundries
        // request was sent.
        EXPECT_EQ(paths.mid(paths.indexOf(kCataloguePath), loads.size()), loads);
        EXPECT_FALSE(sales->productListResponse.data->isEmpty());
        EXPECT_TRUE(failedToasts().isEmpty());

        runTask(auth->logoutApplication());
    }
}

// With false as the second argument the landing clears the catalogue, starts a sale and loads the
// catalogue, in that order. Neither the sundries nor the accounts are asked for.
TEST_F(SalesTest, AFingerprintSignInReloadsTheCatalogueAlone) {
    signedIn("cashier2");
    RecordingSales* sales = recordingSales();
    runTask(auth->landAfterSignIn(true, false));
    const qsizetype cleared = sales->steps.indexOf("clearCatalogue");
    ASSERT_GE(cleared, 0);
    // lastIndexOf picks the sale started by the landing, as an earlier one can already have been
    // noted when the controller was created.
    EXPECT_LT(cleared, sales->steps.lastIndexOf("presentation:INITORDER"));
    EXPECT_EQ(sales->steps.last(), "catalogue");
    EXPECT_FALSE(sales->steps.contains("sundries"));
    EXPECT_EQ(requestsTo(kAccountPath), 0);
}

// Four loads fail with the same message, and the user must see it once and not four times.
TEST_F(SalesTest, FailedStartUpLoadsShowOneToastForTheRun) {
    signedIn("cashier2");
    // The table load keeps its normal route, so failures and a success are mixed in the same run.
    for (const QString& path : {kAccountPath, kSundryPath, kAddressPath, kDevicesPath})
        backend->route("POST", path,
                       [](const TestBackend::Request&) { return TestBackend::Reply::badRequest("Service down"); });
    RecordingSales* sales = recordingSales();
    // Neither the start value nor the mode the backend would set, so a mode that was kept can be
    // told from one that was overwritten.
    sales->zatcaApiMode = "SIMULATION";
    runTask(sales->initialLoading());
    // initialLoading() can return before its loads have ended. The account status is waited for as
    // well, because a transfer that has ended does not yet prove that its answer was stored.
    ASSERT_TRUE(waitUntil([&] {
        return requestsTo(kAccountPath) + requestsTo(kSundryPath) + requestsTo(kAddressPath) +
                       requestsTo(kDevicesPath) == 4 &&
               DioServices::transfersInFlight() == 0 && sales->accountSetupResponse.status == 400;
    }));
    // Lets events that are still queued run, so that a second toast shown late would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / Service down / 4"});
    // Each failed load kept its field.
    EXPECT_TRUE(sales->billSundries.isEmpty());
    EXPECT_FALSE(sales->accountSetupResponse.data);
    EXPECT_EQ(sales->zatcaApiMode, "SIMULATION");
    EXPECT_FALSE(sales->zatcaAddress.city);
}

// ------------------------------------------------------------------- paging

TEST_F(SalesTest, ScrollingAListToItsEndLoadsTheNextPage) {
    signedIn("cashier2");
    RecordingSales* sales = recordingSales();
    ScrollState& pending = sales->pendingListScroll;
    pending.setExtents(0, 1000);
    // Passes through the middle first, so each arrival at the end is a change of position even
    // when the list already stood there.
    auto toEnd = [&](ScrollState& scroll) {
        scroll.setPosition(scroll.maxExtent() / 2);
        scroll.setPosition(scroll.maxExtent());
    };
    // The counter holds the last page loaded and a request asks for the one after it: starting
    // from 1, three arrivals ask for pages 2, 3 and 4.
    for (int i = 0; i < 3; ++i) toEnd(pending);
    ASSERT_EQ(sales->pendingRequests.size(), 3);
    EXPECT_EQ(sales->pendingRequests[0],
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","status":"PAY","terminalId":"2","pageNumber":2,
                              "pageSize":100,"sortBy":"addDate","sortDirection":"DESC","languageId":"3"})"));
    EXPECT_EQ(sales->pendingRequests[1]["pageNumber"], 3);
    EXPECT_EQ(sales->pendingRequests[2]["pageNumber"], 4);
    EXPECT_EQ(sales->pendingListPage, 4);

    // Reopened: the opener loads page 1 and resets the counter.
    sales->pendingListPage = 1;
    toEnd(pending);
    EXPECT_EQ(sales->pendingRequests.last()["pageNumber"], 2);

    // Nothing while a page is loading.
    sales->pendingListLoading = true;
    toEnd(pending);
    // Still four requests, three from the first round and one after reopening, so the scroll
    // during a load asked for nothing.
    EXPECT_EQ(sales->pendingRequests.size(), 4);
    sales->pendingListLoading = false;

    // A failed page leaves the counter: the next scroll asks for it again.
    sales->pageResult = false;
    toEnd(pending);
    EXPECT_EQ(sales->pendingListPage, 2);
    sales->pageResult = true;
    toEnd(pending);
    // Four requests from before, then the failed one and its repeat. The counter stood at 2, so
    // both ask for page 3; raising it before the result was known would have skipped that page.
    ASSERT_EQ(sales->pendingRequests.size(), 6);
    EXPECT_EQ(sales->pendingRequests[4]["pageNumber"], 3);
    EXPECT_EQ(sales->pendingRequests[5]["pageNumber"], 3);

    // Invoices come 50 at a time; the first scroll asks for page 2.
    sales->invoiceListScroll.setExtents(0, 800);
    toEnd(sales->invoiceListScroll);
    toEnd(sales->invoiceListScroll);
    ASSERT_EQ(sales->invoiceRequests.size(), 2);
    // Unlike the pending list, the invoice request carries no status, terminal or language.
    EXPECT_EQ(sales->invoiceRequests[0],
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","pageSize":50,"pageNumber":2,
                              "sortBy":"addDate","sortDirection":"DESC"})"));
    EXPECT_EQ(sales->invoiceRequests[1]["pageNumber"], 3);
    sales->invoiceListLoading = true;
    toEnd(sales->invoiceListScroll);
    EXPECT_EQ(sales->invoiceRequests.size(), 2);
}

// -------------------------------------------------------------- master data

TEST_F(SalesTest, ZatcaSettingsAddressSundriesAndAccountsFromTheBackend) {
    signedIn("cashier2");
    auto* language = Registry::instance().putPermanent<LanguageController>(new LanguageController());
    // Two of the calls below follow this language and send "1", the devices and the sundries. The
    // address and account calls still send "3".
    language->languageId = 1;
    SalesController* sales = session();
    QStringList tags;
    QObject guard;
    QObject::connect(sales, &Controller::updated, &guard, [&](const QStringList& t) { tags << t; });

    // Two active devices: the last one's mode, "DEV" read as "DEVELOPMENT".
    std::optional<bool> devicesOk;
    runTask(sales->fetchZatcaDeviceDetails("C101", "B01", [&](bool ok) { devicesOk = ok; }));
    EXPECT_EQ(lastBody(kDevicesPath), Json::parse(R"({"companyCode":"C101","branchCode":"B01","languageId":"1"})"));
    ASSERT_EQ(sales->zatcaDevices.size(), 2);
    EXPECT_EQ(sales->zatcaApiMode, "DEVELOPMENT");
    EXPECT_EQ(devicesOk, true);
    // The reference matters: it changes the devices in the backend's own state, where a copy would
    // leave them active.
    for (auto& device : backend->state()["zatca"]["devices"]) device["apiStatus"] = "INACTIVE";
    sales->zatcaApiMode = "";
    devicesOk.reset();
    runTask(sales->fetchZatcaDeviceDetails("C101", "B01", [&](bool ok) { devicesOk = ok; }));
    // Without an active device the mode is left as it was, yet the call reports success. It was
    // emptied above so that the earlier DEVELOPMENT could not pass for a new result.
    EXPECT_EQ(sales->zatcaApiMode, "");
    EXPECT_EQ(devicesOk, true);

    runTask(sales->fetchZatcaAddressApi("C101"));
    EXPECT_EQ(lastBody(kAddressPath), Json::parse(R"({"merchantId":"C101","languageId":"3"})"));
    EXPECT_EQ(sales->zatcaAddress.city, "Riyadh");

    // The stored sundries are replaced by the fetched ones.
    BillSundryListResponseModel old;
    old.sundryName = "Old charge";
    // Three old rows against two fetched ones: appending would leave five, and overwriting row by
    // row would leave one old charge behind.
    runTask(replaceStoredSundries({old, old, old}, "502"));
    runTask(sales->fetchBillSundryList());
    EXPECT_EQ(lastBody(kSundryPath), Json::parse(R"({"companyCode":"C101","branchCode":"B01","languageId":"1"})"));
    ASSERT_EQ(sales->billSundries.size(), 2);
    EXPECT_EQ(sales->billSundries[0].sundryName, "Service charge");
    const auto stored = runTask(storedSundries("502"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1].sundryName, "Staff discount");
    // The list is already in memory, so the call ends without asking the backend again.
    runTask(sales->fetchBillSundryList());
    EXPECT_EQ(requestsTo(kSundryPath), 1);

    // Just the company code is given; the operation flag and the language in the body are added by
    // the call.
    AccountSetupRequestModel account;
    account.companyCode = "C101";
    runTask(sales->getAccountDetails(account));
    EXPECT_EQ(lastBody(kAccountPath), Json::parse(R"({"companyCode":"C101","operFlag":"POSRET","languageId":"3"})"));
    EXPECT_EQ(sales->accountSetupResponse.status, 200);
    ASSERT_TRUE(sales->accountSetupResponse.data);
    EXPECT_TRUE(sales->accountSetupResponse.data->posSalesReturnBankAccount);
    EXPECT_TRUE(sales->accountSetupResponse.data->posSalesReturnCashAccount);

    // Two device calls and one address call share this tag.
    EXPECT_EQ(tags.count("zatca-address"), 3);
    EXPECT_EQ(tags.count("view-bill-sundry"), 3); // before and after the fetch, and the second call
    EXPECT_EQ(tags.count("account-update"), 2);
    EXPECT_TRUE(failedToasts().isEmpty());
}

// Four sessions in turn: online, offline, online with an empty answer, and online with a failure.
// The controller remembers its list, so it is removed between them; otherwise each later call
// would be answered from memory.
TEST_F(SalesTest, DeliveryCompaniesReplaceTheOfflineCopyWhichServesOffline) {
    signedIn("cashier2");
    DeliveryListResponseModel old;
    old.deliveryCompanyName = "Gone Riders";
    runTask(replaceStoredDeliveryCompanies({old}, "502"));
    SalesController* sales = session();
    std::optional<std::pair<bool, QString>> result;
    // Writes into `result` by reference, so one callback serves all four sessions and `result`
    // holds the latest answer.
    const SalesController::Done record = [&](bool ok, QString text) { result = std::make_pair(ok, text); };

    runTask(sales->fetchDeliveryList(record));
    EXPECT_EQ(lastBody(kDeliveryPath), Json::parse(R"({"companyCode":"C101","status":"A","languageId":"3"})"));
    ASSERT_EQ(sales->deliveryCompaniesResponse.data->size(), 2);
    EXPECT_EQ(result, std::make_pair(true, tr("auth_success_text")));
    EXPECT_FALSE(sales->deliveryCompaniesResponse.isLoading);
    auto stored = runTask(storedDeliveryCompanies("502"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].deliveryCompanyName, "Fast Riders");
    // Loaded once per session.
    runTask(sales->fetchDeliveryList(record));
    EXPECT_EQ(requestsTo(kDeliveryPath), 1);

    // Offline, a new session reads the stored copy.
    ASSERT_TRUE(Registry::instance().remove<SalesController>());
    common->isOnline = false;
    sales = session();
    // Emptied so that the success of the online session cannot pass for the answer of the offline
    // one.
    result.reset();
    runTask(sales->fetchDeliveryList(record));
    EXPECT_EQ(requestsTo(kDeliveryPath), 1);
    ASSERT_EQ(sales->deliveryCompaniesResponse.data->size(), 2);
    EXPECT_EQ(sales->deliveryCompaniesResponse.data->at(1).deliveryCompanyName, "City Drop");
    EXPECT_EQ(result->first, true);

    // An empty answer leaves the stored copy.
    ASSERT_TRUE(Registry::instance().remove<SalesController>());
    common->isOnline = true;
    backend->state()["sales_masters"]["deliveryCompanies"] = TestBackend::Json::array();
    sales = session();
    runTask(sales->fetchDeliveryList(record));
    // The data is present and empty, not missing: the answer was a success with no companies. The
    // controller shows that, while the two stored rows stay for the next offline session.
    EXPECT_TRUE(sales->deliveryCompaniesResponse.data->isEmpty());
    EXPECT_EQ(result->first, true);
    EXPECT_EQ(runTask(storedDeliveryCompanies("502")).size(), 2);
    EXPECT_TRUE(failedToasts().isEmpty());

    // A failed call reports the backend's message.
    ASSERT_TRUE(Registry::instance().remove<SalesController>());
    // Replaces the route for the rest of the test. The message must then arrive in three places:
    // the callback, the response and the toast.
    backend->route("POST", kDeliveryPath,
                   [](const TestBackend::Request&) { return TestBackend::Reply::badRequest("No companies today"); });
    sales = session();
    runTask(sales->fetchDeliveryList(record));
    EXPECT_EQ(result, std::make_pair(false, QString("No companies today")));
    EXPECT_EQ(sales->deliveryCompaniesResponse.message, "No companies today");
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / No companies today / 4"});
}

TEST_F(SalesTest, AStockLookupOpensTheDialogAndAFailedOneSaysSo) {
    signedIn("cashier2");
    SalesController* sales = session();
    int dialogs = 0;
    // The dialog is opened through a callback, so counting its calls shows whether one was opened
    // without any window.
    sales->openStockDialog = [&] { ++dialogs; };
    OrderItems tea = line("1001", "U1");
    tea.itemName = "Tea";
    tea.itemNamewithtAR = QString::fromUtf8("شاي");
    tea.unit = "Cup";
    tea.itemNameUnittAR = QString::fromUtf8("كوب");
    // Set by hand before the call; the lookup has to take it down after a success and, further
    // below, after a failure.
    sales->isLoading = true;

    runTask(sales->fetchStockSummary(tea));
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The body holds the current day, so the expected text is put together around it and not
    // written as one constant.
    EXPECT_EQ(lastBody(kStockPath),
              Json::parse(R"({"companySelType":"WH","companySelCode":"7","itemSelType":"S","itemId":"1001",
                              "selUnitId":"U1","date":")" + today.toStdString() + R"(","languageId":"3"})"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(sales->isLoading);
    EXPECT_EQ(sales->stockSummary.stockCount, 42.0);
    EXPECT_EQ(sales->stockSummary.itemName, "Tea");
    EXPECT_EQ(sales->stockSummary.itemNameAr, QString::fromUtf8("شاي"));
    EXPECT_EQ(sales->stockSummary.unitName, "Cup");
    EXPECT_EQ(sales->stockSummary.unitNameAr, QString::fromUtf8("كوب"));

    // No stock record: stock 0, names from the line (English falls back to Arabic).
    OrderItems bread = line("2002", "U9");
    bread.itemNamewithtAR = QString::fromUtf8("خبز");
    runTask(sales->fetchStockSummary(bread));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(sales->stockSummary.stockCount, 0.0);
    EXPECT_EQ(sales->stockSummary.itemName, QString::fromUtf8("خبز"));
    EXPECT_EQ(sales->stockSummary.itemNameAr, QString::fromUtf8("خبز"));
    EXPECT_TRUE(failedToasts().isEmpty());

    backend->route("POST", kStockPath,
                   [](const TestBackend::Request&) { return TestBackend::Reply::badRequest("Stock is closed"); });
    sales->isLoading = true;
    runTask(sales->fetchStockSummary(tea));
    // The count stays at the two lookups that succeeded, so a failure does not open the dialog
    // with old figures.
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(sales->isLoading);
    // The text lands on the order response, not on the stock summary, so it replaces whatever
    // message the order had.
    EXPECT_EQ(sales->orderResponse.message, "Stock is closed");
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / Stock is closed / 4"});
}

// The flag is worked out from the lines when showAccoutSection() is called, so the call has to be
// repeated after a tick changes. One ticked line of two is enough.
TEST_F(SalesTest, TheRefundAccountSectionFollowsTheTickedLines) {
    SalesController* sales = session();
    OrderInitResponseModel order;
    order.orderItemList = QList<OrderItems>{line("1001", "U1"), line("1002", "U1")};
    // Assigning copies the order. The tick below must therefore be set on the controller's copy;
    // setting it on the local `order` would change nothing there.
    sales->orderResponse.data = order;
    sales->showAccoutSection();
    EXPECT_FALSE(sales->returnLinesSelected);
    (*sales->orderResponse.data->orderItemList)[1].isSelected = true;
    sales->showAccoutSection();
    EXPECT_TRUE(sales->returnLinesSelected);
}

} // namespace
