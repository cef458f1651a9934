// The pending-order and invoice lists: pages from the backend double, and the
// user's stored orders offline.

#include "receipt/receipt_fixture.h"
#include "support/sales_doubles.h"
#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// Checks how the sales controller loads, searches and opens pending orders and invoices, online
// against a backend double and offline from the user's stored boxes. A test seeds the double or a
// box, runs a controller call to its end with runTask, then compares the loaded rows, the shown
// rows, the busy flags and the requests the double logged. The fixture's sales, backend and common
// objects carry the state, so steps within one test build on each other and several tests clear
// the cart, a flag or the log between steps. The sales object overrides the lite detail fetch, so
// opening an order can be tested apart from the request behind it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using BJson = TestBackend::Json;

// These two paths both filter the request log and replace the double's handlers, so a mismatch
// with the path the controller calls would make the log lookups come back empty and leave the
// replacement replies unused.
const char* kPending = "api/auth/erp/counter/list-pending-orders/by-counter/lite";
const char* kInvoices = "api/auth/erp/counter/get/last/orders-details";
// Completes the box names: the offline tests write to "orderinit501" and "pending501" and expect
// the controller to read the same boxes.
const QString kUser = QStringLiteral("501");

// A backend order of the list routes: display id n, paid or not, added at
// minute n.
BJson backendOrder(int n, bool paid) {
    BJson o = BJson::object();
    o["orderId"] = "ORD-" + std::to_string(9000 + n);
    o["displayOrderId"] = std::to_string(n);
    // Odd numbers get EFR and even ones PFS; the invoice test relies on this when it expects order
    // 5 to have the EFR colour.
    o["deliveryType"] = n % 2 ? "EFR" : "PFS";
    o["paymentStatus"] = paid ? "P" : "A";
    // The minute wraps at 60 and is padded to two digits: order 5 gets 12:05, order 61 gets 12:01
    // like order 1. Dates are therefore unique only within a run of 60 orders, and a test that
    // needs newest-first order must stay below that.
    o["addDate"] = QStringLiteral("2024-05-12T12:%1:00").arg(n % 60, 2, 10, QLatin1Char('0')).toStdString();
    o["totalPayableAmt"] = 10.5 + n;
    return o;
}

// The lite details come from the order submission's conversion: here they
// are recorded and answered with a prepared order.
class ListsSales : public PrintHookRecorder<> {
public:
    QStringList liteAsked; // "<orderId> completed|open"
    // Left empty, it stands for details that did not arrive.
    std::optional<OrderInitResponseModel> liteOrder;
    bool realLite = false; // the details really come from the backend
    QCoro::Task<> fetchOrderDetailsLite(QString orderId, bool isReturn, bool isCompletd) override {
        // The real path returns before anything is recorded, so liteAsked stays empty while
        // realLite is set.
        if (realLite) {
            co_await PrintHookRecorder::fetchOrderDetailsLite(orderId, isReturn, isCompletd);
            co_return;
        }
        // A plain open of ORD-5002 is recorded as "ORD-5002 open", a completed one as "ORD-5002
        // completed"; a return would put " return" before that word.
        liteAsked << orderId + (isReturn ? " return" : "") + (isCompletd ? " completed" : " open");
        // Without a prepared order, neither the response nor hasOrderDetails is touched, so the
        // caller goes on with whatever state it had before the fetch.
        if (liteOrder) {
            orderResponse.data = liteOrder;
            hasOrderDetails = true;
        }
        co_return;
    }
};

class SalesListsTest : public SalesTillTest<ListsSales> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this check is what
        // keeps the lines below from using a half-built fixture.
        if (HasFatalFailure()) return;
        terminal = Registry::instance().put<TerminalController>(new TerminalController());
        // The same id that pendingPage puts in its request.
        terminal->terminalId = QStringLiteral("1");
        // Comes last, so that requests made during the setup do not count; the tests compare exact
        // request counts, and the offline ones expect an empty log.
        backend->clearLog();
    }


    // The backend's orders become those given.
    void seed(const QList<BJson>& list) {
        // Builds a fresh array and swaps it in whole, so orders the double held before are gone
        // and the numbers in a test depend on its own list alone.
        BJson all = BJson::array();
        for (const BJson& o : list) all.push_back(o);
        backend->state()["orders"] = all;
    }

    // Builds the request for one page of unpaid orders. It leaves languageId unset, although the
    // body check in the paging test expects that key to be sent.
    static PendingOrderListRequestModel pendingPage(int page, int size) {
        PendingOrderListRequestModel r;
        r.companyCode = QStringLiteral("C101");
        r.branchCode = QStringLiteral("B01");
        r.status = QStringLiteral("PAY");
        r.terminalId = QStringLiteral("1");
        r.pageNumber = page;
        r.pageSize = size;
        r.sortBy = QStringLiteral("addDate");
        r.sortDirection = QStringLiteral("DESC");
        return r;
    }
    // The invoice request has no status or terminal; the body check in the invoice test expects
    // exactly the six keys set here.
    static FetchDataRequestModel invoicePage(int page, int size) {
        FetchDataRequestModel r;
        r.companyCode = QStringLiteral("C101");
        r.branchCode = QStringLiteral("B01");
        r.pageNumber = page;
        r.pageSize = size;
        r.sortBy = QStringLiteral("addDate");
        r.sortDirection = QStringLiteral("DESC");
        return r;
    }

    // Reduces rows to their order numbers so that content and order are compared in one step. A
    // row without a number becomes "?", so it still shows up as a difference instead of vanishing.
    template <typename Row> static QStringList numbers(const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows) out << r.orderNo.value_or(QStringLiteral("?"));
        return out;
    }

    // Stores an order record in the user's order box, as the offline builder does.
    void storeOrder(const QString& displayId, bool paid, const QString& type = QStringLiteral("PFS"),
                    std::optional<double> collected = std::nullopt) {
        OrderInitResponseModel o = order(displayId, type);
        o.paymentComplete = paid;
        // Set only when a test gives it, because the opening test tells apart a record that knows
        // its collected amount from one that does not.
        if (collected) o.netCollectedAmt = *collected;
        auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + kUser));
        // Adding keeps the order of the calls, and the offline listing is expected to return the
        // rows in that same order.
        runTask(box->add(o));
    }
    // Builds the order that the offline and lite tests open. The totals are chosen to tell the
    // cases apart: 20.0 less 2.0 promo and 1.0 discount gives a subtotal of 17.0, while the
    // payable amount is a separate 23.0.
    static OrderInitResponseModel order(const QString& displayId, const QString& type) {
        OrderInitResponseModel o;
        o.orderId = displayId;
        o.displayOrderId = displayId;
        o.deliveryType = type;
        o.tagColor = OrderInitResponseModel::tagColorFor(o.deliveryType);
        o.addDate = QStringLiteral("2026-03-05 14:07:09");
        o.totalPayableAmt = 23.0;
        o.totalOrderAmt = 20.0;
        o.promoAmount = 2.0;
        o.totalDiscountAmt = 1.0;
        // The table and the delivery company are both filled whatever the type, so a test can see
        // that the type decides which name is used: T7 for EFR, Fast Wheels for HDL, an empty name
        // for PFS.
        TableDetails table;
        table.tableName = QStringLiteral("T7");
        o.tableDetails = table;
        DeliveryCompanyDetails company;
        company.displayName = QStringLiteral("Fast Wheels");
        company.displayNameAr = QStringLiteral("عجلات");
        o.deliveryCompanyDetails = company;
        OrderItems plain;
        plain.itemId = QStringLiteral("1001");
        // An empty list, not a missing one: it must still count as having no notes.
        plain.itemNotes = QList<AdditionalNotes>();
        OrderItems noted;
        noted.itemId = QStringLiteral("1002");
        noted.itemNotes = QList<AdditionalNotes>{AdditionalNotes()};
        OrderItems addOn;
        addOn.itemId = QStringLiteral("1003");
        // Here the note sits in additionalNotes instead of itemNotes; either place must raise the
        // flag, so the three lines together read "NYY".
        addOn.additionalNotes = QList<AdditionalNotes>{AdditionalNotes()};
        o.orderItemList = QList<OrderItems>{plain, noted, addOn};
        return o;
    }
    // Writes one letter per line in cart order. A flag that was never set reads as N, the same as
    // false.
    static QString notesFlags(const QList<OrderItems>& lines) {
        QString out;
        for (const OrderItems& l : lines) out += l.notesAvailable.value_or(false) ? 'Y' : 'N';
        return out;
    }

    TerminalController* terminal = nullptr;
};

TEST_F(SalesListsTest, PendingPagesAreAppendedInArrivalOrder) {
    QList<BJson> list;
    // Leaves five unpaid orders, which at two a page makes pages of 2, 2 and 1, with the paid
    // order 3 skipped without leaving a gap on page 2.
    for (int n = 1; n <= 6; ++n) list << backendOrder(n, n == 3); // order 3 is paid
    seed(list);

    const QList<QStringList> pages = {{"1", "2"}, {"4", "5"}, {"6"}};
    QStringList all;
    for (int page = 1; page <= 3; ++page) {
        EXPECT_TRUE(runTask(sales->getPendingOrdersListLite(pendingPage(page, 2))));
        // Grows before the checks, so the loaded and shown lists are compared with the sum of the
        // pages so far while pendingListLastPage holds just the newest one.
        all << pages[page - 1];
        EXPECT_EQ(numbers(sales->pendingListLastPage), pages[page - 1]) << "page " << page;
        EXPECT_EQ(numbers(sales->pendingOrders), all) << "page " << page;
        EXPECT_EQ(numbers(sales->pendingOrdersShown), all) << "page " << page;
        EXPECT_FALSE(sales->pendingListLoading);
    }
    for (const auto& row : sales->pendingOrders) {
        EXPECT_EQ(row.isSelected, false);
        ASSERT_TRUE(row.orderId);
    }
    EXPECT_EQ(sales->pendingOrders[0].orderId, "ORD-9001");
    // The seeded total for order 1: 10.5 + 1.
    EXPECT_EQ(sales->pendingOrders[0].payableAmount, 11.5);

    // The bodies the backend received: the request's keys in order, one per page.
    const auto sent = backend->requestsTo(QString::fromLatin1(kPending));
    // Fatal on purpose, since the loop below indexes three entries.
    ASSERT_EQ(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const BJson body = sent[i].json();
        QStringList keys;
        // Collects the keys as they were sent, so a change in the order of the request's fields
        // fails here even when the values are right.
        for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
        EXPECT_EQ(keys, QStringList({"companyCode", "branchCode", "status", "terminalId", "pageNumber", "pageSize",
                                     "sortBy", "sortDirection", "languageId"}));
        EXPECT_EQ(body["pageNumber"], i + 1);
        EXPECT_EQ(body["status"], "PAY");
        EXPECT_EQ(body["terminalId"], "1");
    }

    // Past the last page: nothing is added and the paging does not move on.
    EXPECT_FALSE(runTask(sales->getPendingOrdersListLite(pendingPage(4, 2))));
    EXPECT_TRUE(sales->pendingListLastPage.isEmpty());
    EXPECT_EQ(numbers(sales->pendingOrders), all);
    EXPECT_FALSE(sales->pendingListLoading);
}

// A scroll to the end of the list asks the next page of 100 through the real
// loader and moves the page counter on only when rows came.
TEST_F(SalesListsTest, ScrollingToTheEndLoadsTheNextPage) {
    QList<BJson> list;
    // 103 orders make one full page of 100 and a second page of 3. The rows must come in arrival
    // order here, since the dates repeat after 60 orders.
    for (int n = 1; n <= 103; ++n) list << backendOrder(n, false);
    seed(list);
    ASSERT_TRUE(runTask(sales->getPendingOrdersListLite(pendingPage(1, 100))));
    // Set by hand to match the page just loaded, so that the listener asks for page 2 next.
    sales->pendingListPage = 1;
    sales->pendingListScrollListenerAdd();
    // With a maximum of 500, the next line puts the position exactly at the end, which is what
    // triggers the load.
    sales->pendingListScroll.setExtents(0, 500);
    sales->pendingListScroll.setPosition(500);
    // The scroll starts a load that nothing here awaits, so the test waits for both the new
    // counter and the end of loading before it reads the rows.
    ASSERT_TRUE(waitUntil([&] { return sales->pendingListPage == 2 && !sales->pendingListLoading; }));
    EXPECT_EQ(sales->pendingOrders.size(), 103);
    EXPECT_EQ(numbers(sales->pendingListLastPage), QStringList({"101", "102", "103"}));

    // Page 3 is empty: the counter stays, and the list too.
    backend->clearLog();
    // The position already stands at 500, so it has to leave the end and come back for a new
    // arrival there.
    sales->pendingListScroll.setPosition(400);
    sales->pendingListScroll.setPosition(500);
    // Waits for the request first. The loading flag may still be false before the load begins, so
    // waiting for that alone could pass too early.
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(QString::fromLatin1(kPending)).size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !sales->pendingListLoading; }));
    EXPECT_EQ(backend->requestsTo(QString::fromLatin1(kPending))[0].json()["pageNumber"], 3);
    // The counter stays at 2, so a later scroll would ask for page 3 again.
    EXPECT_EQ(sales->pendingListPage, 2);
    EXPECT_EQ(sales->pendingOrders.size(), 103);
}

// Replies that add nothing: the rows stay, loading ends, the holder tells why.
TEST_F(SalesListsTest, PendingRepliesThatAddNothing) {
    // One loaded row serves as the witness: after each failing reply it must still be there alone.
    seed({backendOrder(1, false)});
    ASSERT_TRUE(runTask(sales->getPendingOrdersListLite(pendingPage(1, 10))));
    ASSERT_EQ(sales->pendingOrders.size(), 1);

    struct Case {
        const char* name;
        TestBackend::Reply reply;
        bool isError;
        int status;
    };
    // The first row is good and the second has text where a number belongs. The page is taken
    // whole or not at all, so order 7 must not appear in the list either.
    TestBackend::Reply badRow = TestBackend::Reply::ok(
        BJson::array({BJson{{"orderNo", "7"}, {"payableAmount", 5.5}}, BJson{{"orderNo", "8"}, {"payableAmount", "x"}}}));
    // The cases separate refusals from breakdowns: a refused request leaves isError false, with
    // status 400 kept from the HTTP 400 reply, while a server error or unreadable data sets
    // isError and leaves the status at 1000.
    const QList<Case> cases = {
        {"responseCode 0", TestBackend::Reply::fail(QStringLiteral("No orders")), false, 1000},
        {"HTTP 400", TestBackend::Reply::badRequest(QStringLiteral("Bad terminal")), false, 400},
        {"HTTP 500", TestBackend::Reply::json(BJson::object(), 500), true, 1000},
        {"a bad row", badRow, true, 1000},
        {"data not a list", TestBackend::Reply::ok(BJson{{"orderNo", "7"}}), true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a fresh holder, so the flag and status checked below come from
        // this reply and not from the case before.
        sales->orderListResponse = {};
        // The handler takes its own copy of the case, so it does not depend on the loop variable
        // staying alive.
        backend->route("POST", QString::fromLatin1(kPending), [c](const TestBackend::Request&) { return c.reply; });
        EXPECT_FALSE(runTask(sales->getPendingOrdersListLite(pendingPage(2, 10))));
        EXPECT_FALSE(sales->pendingListLoading);
        EXPECT_EQ(numbers(sales->pendingOrders), QStringList({"1"}));
        EXPECT_EQ(numbers(sales->pendingOrdersShown), QStringList({"1"}));
        EXPECT_TRUE(sales->pendingListLastPage.isEmpty());
        EXPECT_EQ(sales->orderListResponse.isError, c.isError);
        EXPECT_EQ(sales->orderListResponse.status, c.status);
    }

    // A good page after a failure clears the failure flag.
    sales->orderListResponse.isError = true;
    // Replaces the last failing handler. The flag was set by hand above, so the check below shows
    // that the success itself clears it.
    backend->route("POST", QString::fromLatin1(kPending), [](const TestBackend::Request&) {
        return TestBackend::Reply::ok(BJson::array({BJson{{"orderNo", "9"}, {"payableAmount", 1.5}}}));
    });
    EXPECT_TRUE(runTask(sales->getPendingOrdersListLite(pendingPage(2, 10))));
    EXPECT_FALSE(sales->orderListResponse.isError);
    // The new row is appended to the one that survived the failures; a successful retry does not
    // start the list over.
    EXPECT_EQ(numbers(sales->pendingOrders), QStringList({"1", "9"}));
}

TEST_F(SalesListsTest, InvoicePagesNewestFirstAndFailuresKeepTheRows) {
    QList<BJson> list;
    // Order 2 is unpaid and is left out. The other four come by date descending, so pages of three
    // give 5, 4, 3 and then 1.
    for (int n = 1; n <= 5; ++n) list << backendOrder(n, n != 2); // 1, 3, 4, 5 paid
    seed(list);

    EXPECT_TRUE(runTask(sales->getCompletedOrdersList(invoicePage(1, 3))));
    EXPECT_EQ(numbers(sales->invoiceListLastPage), QStringList({"5", "4", "3"}));
    EXPECT_TRUE(runTask(sales->getCompletedOrdersList(invoicePage(2, 3))));
    EXPECT_EQ(numbers(sales->invoiceListLastPage), QStringList({"1"}));
    EXPECT_EQ(numbers(sales->invoices), QStringList({"5", "4", "3", "1"}));
    EXPECT_EQ(numbers(sales->invoicesShown), QStringList({"5", "4", "3", "1"}));
    EXPECT_FALSE(sales->invoiceListLoading);
    EXPECT_EQ(sales->orderListResponse.status, 200);
    EXPECT_EQ(sales->invoices[0].isSelected, false);
    // Order 5 is odd and so was seeded as EFR; the colour is not in the seeded data and has to be
    // derived from the type.
    EXPECT_EQ(sales->invoices[0].tagColor, OrderInitResponseModel::tagColorFor(QStringLiteral("EFR")));

    const auto sent = backend->requestsTo(QString::fromLatin1(kInvoices));
    ASSERT_EQ(sent.size(), 2);
    // The whole body is compared, so an added or missing key fails as well as a wrong value.
    EXPECT_EQ(sent[1].json(), BJson::parse(R"({"companyCode":"C101","branchCode":"B01","pageSize":3,"pageNumber":2,)"
                                           R"("sortBy":"addDate","sortDirection":"DESC"})"));

    // Four ways to fail: a server error, a refused request, a row whose orderNo is a number
    // instead of text, and a failure reply. After each of them the four loaded rows stay, and only
    // the last page is emptied.
    for (const TestBackend::Reply& reply :
         {TestBackend::Reply::json(BJson::object(), 500), TestBackend::Reply::badRequest(QStringLiteral("No")),
          TestBackend::Reply::ok(BJson::array({BJson{{"orderNo", 7}}})), TestBackend::Reply::fail(QStringLiteral("x"))}) {
        backend->route("POST", QString::fromLatin1(kInvoices), [reply](const TestBackend::Request&) { return reply; });
        EXPECT_FALSE(runTask(sales->getCompletedOrdersList(invoicePage(3, 3))));
        EXPECT_FALSE(sales->invoiceListLoading);
        EXPECT_EQ(numbers(sales->invoices), QStringList({"5", "4", "3", "1"}));
        EXPECT_TRUE(sales->invoiceListLastPage.isEmpty());
    }
}

// Offline both lists come from the user's order box, split by payment, in
// box order, and nothing is asked of the backend.
TEST_F(SalesListsTest, OfflineListsComeFromTheOrderBox) {
    // The two literals join into one 20-digit number, 20260305140709123420. That is more than an
    // unsigned 64-bit integer can hold, so the order number has to stay text all the way to the
    // list.
    storeOrder(QStringLiteral("202603051407091234" "20"), false, QStringLiteral("EFR"));
    storeOrder(QStringLiteral("202603051407091234" "21"), true);
    storeOrder(QStringLiteral("202603051407091234" "22"), false);
    common->isOnline = false;
    // Rows of an earlier online session are replaced, not added to.
    sales->pendingOrdersShown = {PendingOrderLiteModel()};
    sales->invoicesShown = {InvoiceListModel()};

    for (int round = 0; round < 2; ++round) { // a second listing shows no row twice
        SCOPED_TRACE(round);
        EXPECT_TRUE(runTask(sales->getPendingOrdersListLite(pendingPage(1, 100))));
        EXPECT_TRUE(runTask(sales->getCompletedOrdersList(invoicePage(1, 50))));
        // The first and third stored orders, in the order they were added, although the request
        // asks for descending dates.
        const QStringList open = {"20260305140709123420", "20260305140709123422"};
        EXPECT_EQ(numbers(sales->pendingOrders), open);
        EXPECT_EQ(numbers(sales->pendingOrdersShown), open);
        EXPECT_EQ(numbers(sales->invoices), QStringList({"20260305140709123421"}));
        EXPECT_EQ(numbers(sales->invoicesShown), QStringList({"20260305140709123421"}));
        EXPECT_FALSE(sales->pendingListLoading);
        EXPECT_FALSE(sales->invoiceListLoading);
    }
    const PendingOrderLiteModel& first = sales->pendingOrders[0];
    EXPECT_EQ(first.deliveryType, "EFR");
    EXPECT_EQ(first.addDate, "2026-03-05 14:07:09");
    EXPECT_EQ(first.payableAmount, 23.0);
    EXPECT_EQ(first.isSelected, false);
    EXPECT_EQ(first.tagColor, OrderInitResponseModel::tagColorFor(QStringLiteral("EFR")));
    // Covers both rounds and both lists, since the log was last cleared in SetUp.
    EXPECT_TRUE(backend->requests().isEmpty());
}

// Makes rows that carry an order number and nothing else, which is enough for the searches. It
// works for both row types because they share the orderNo field.
template <typename Row> QList<Row> rowsOf(const QStringList& numbers) {
    QList<Row> rows;
    for (const QString& n : numbers) {
        Row r;
        r.orderNo = n;
        rows << r;
    }
    return rows;
}

TEST_F(SalesListsTest, PrefixSearchesKeepLoadingOrderAndMatchTheStartOnly) {
    // 312 contains 12 but does not start with it, and 12 is itself a complete number, so the list
    // covers a match inside, a match at the start and an exact match.
    const QStringList loaded = {"123", "312", "1299", "45", "12"};
    sales->pendingOrders = rowsOf<PendingOrderLiteModel>(loaded);
    sales->invoices = rowsOf<InvoiceListModel>(loaded);
    BJson table = BJson::array();
    for (const QString& n : loaded) table.push_back(BJson{{"displayOrderId", n.toStdString()}});
    // The third search reads its orders from the response holder as JSON, while the other two read
    // the typed lists; the same numbers go into all three so that the results can be compared.
    sales->orderListResponse.data = table;

    struct Case {
        QString text;
        QStringList pending, invoices, tableOrders;
    };
    // "12" finds 123, 1299 and 12 but not 312, and "9" finds nothing although 1299 contains it.
    // Empty text brings back everything, but the pending and table lists come reversed while the
    // invoices keep their loading order.
    const QList<Case> cases = {
        {"12", {"123", "1299", "12"}, {"123", "1299", "12"}, {"123", "1299", "12"}},
        {"", {"12", "45", "1299", "312", "123"}, loaded, {"12", "45", "1299", "312", "123"}},
        {"9", {}, {}, {}},
        {"1299", {"1299"}, {"1299"}, {"1299"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The three searches write to separate results: pendingOrdersShown, invoicesShown and
        // tableOrders.
        sales->searchPendingOrderListLite(c.text);
        sales->searchInvoiceList(c.text);
        sales->searchPendingOrderList(c.text);
        EXPECT_EQ(numbers(sales->pendingOrdersShown), c.pending);
        EXPECT_EQ(numbers(sales->invoicesShown), c.invoices);
        QStringList tableIds;
        for (const auto& o : sales->tableOrders) tableIds << o.displayOrderId.value_or("?");
        EXPECT_EQ(tableIds, c.tableOrders);
    }
    // The loaded rows are never changed by a search.
    EXPECT_EQ(numbers(sales->pendingOrders), loaded);
    EXPECT_EQ(numbers(sales->invoices), loaded);
}

TEST_F(SalesListsTest, OpeningTheInvoiceListClearsTheCartAndSwitchesMode) {
    // Has to be registered before the screen opens, because the opening is expected to set the
    // module code on this controller.
    auto* home = Registry::instance().putPermanent<HomeController>(new HomeController());
    for (bool mobile : {true, false}) {
        SCOPED_TRACE(mobile);
        navigation.calls.clear();
        common->isMobile = mobile;
        OrderItems line;
        line.itemId = QStringLiteral("1001");
        // A cart line, a table order, the mode off and another order type are set in both rounds,
        // so the checks below see real changes and not values left from the first round.
        sales->cartItems = {line};
        sales->orderListResponse.data = BJson::array({BJson{{"displayOrderId", "5"}}});
        sales->invoiceListMode = false;
        sales->selectedOrderType = QStringLiteral("eat_in_label");
        sales->openInvoceListScreen();
        EXPECT_TRUE(sales->invoiceListMode);
        EXPECT_TRUE(sales->cartItems.isEmpty());
        EXPECT_FALSE(sales->showOrderPanel);
        EXPECT_EQ(sales->selectedOrderType, "pending_label");
        EXPECT_EQ(sales->pendingTabLabel, "pending_label");
        EXPECT_EQ(sales->storeViewMode, "pending_label");
        EXPECT_EQ(*sales->orderListResponse.data, BJson::array());
        EXPECT_EQ(home->moduleCode.value(), "SALE");
        // Opening navigates only in the mobile layout; otherwise the mode switch alone shows the
        // list.
        EXPECT_EQ(navigation.calls, mobile ? QStringList({"to /sales"}) : QStringList());
    }
}

// Offline an order opens from the user's order box with the request names of
// its type; a completed one keeps its receipt capture flag.
TEST_F(SalesListsTest, OpeningAStoredOrderOffline) {
    storeOrder(QStringLiteral("OFF-1"), false, QStringLiteral("EFR"));
    storeOrder(QStringLiteral("OFF-2"), false, QStringLiteral("HDL"));
    storeOrder(QStringLiteral("OFF-3"), true, QStringLiteral("PFS"));
    // Paid with 19.50 collected: the promo and the discount came off.
    storeOrder(QStringLiteral("OFF-4"), true, QStringLiteral("PFS"), 19.5);
    common->isOnline = false;

    struct Case {
        QString id;
        bool completed;
        std::optional<QString> type;
        QString tab, tableName, tableNameAr;
        bool capture;
    };
    // The type passed with the click labels an open order, and without one the stored type is
    // used, as for OFF-2. OFF-3 passes EFR but is completed, so its stored PFS decides and gives
    // the take-out label.
    const QList<Case> cases = {
        {"OFF-1", false, QStringLiteral("EFR"), "eat_in_label", "T7", "", true},
        {"OFF-2", false, std::nullopt, "delivery_label", "Fast Wheels", "عجلات", true},
        // A completed order takes its own type's label, whatever the row says.
        {"OFF-3", true, QStringLiteral("EFR"), "take_out_label", "", "", false},
        {"OFF-4", true, std::nullopt, "take_out_label", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        sales->clearItemsFromCart();
        // Lowered before each opening, so the check below shows whether this opening raised it: it
        // does for an open order and does not for a completed one.
        sales->receiptCapturePending = false;
        runTask(sales->pendingItemClick(c.id, c.completed, c.type));
        ASSERT_TRUE(sales->orderResponse.data);
        const OrderInitResponseModel& open = *sales->orderResponse.data;
        EXPECT_EQ(open.displayOrderId, c.id);
        // An open order is opened without the promo and the discount, to
        // be taken off again when it is paid; a paid order keeps them.
        EXPECT_EQ(open.promoAmount, c.completed ? 2.0 : 0.0);
        EXPECT_EQ(open.totalDiscountAmt, c.completed ? 1.0 : 0.0);
        // The paid order keeps 20.0 - 2.0 - 1.0 = 17.0; the open one has promo and discount set to
        // zero and so shows the full 20.0.
        EXPECT_EQ(open.subTotal, c.completed ? 17.0 : 20.0);
        EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
        EXPECT_EQ(sales->selectedOrderType, "pending_label");
        EXPECT_EQ(sales->pendingTabLabel, c.tab);
        EXPECT_TRUE(sales->pendingOrderOpen);
        EXPECT_TRUE(sales->orderSaved);
        EXPECT_EQ(sales->isCompletedOrder, c.completed);
        EXPECT_EQ(notesFlags(sales->cartItems), "NYY");
        // A paid order's amount is what was collected for it, when its
        // record tells.
        EXPECT_EQ(sales->orderRequest.amount, c.id == "OFF-4" ? 19.5 : 23.0);
        // A missing name would read "-" and fail, so the take-out orders must have the name set to
        // an empty text. For the Arabic name below, missing and empty count as the same.
        EXPECT_EQ(sales->orderRequest.tableName.value_or("-"), c.tableName);
        EXPECT_EQ(sales->orderRequest.tableNameArabic.value_or(""), c.tableNameAr);
        EXPECT_EQ(sales->receiptCapturePending, c.capture);
        EXPECT_FALSE(sales->orderResponse.isLoading);
        EXPECT_FALSE(sales->orderDetailsLoading);
    }
    EXPECT_TRUE(sales->liteAsked.isEmpty());
    EXPECT_TRUE(backend->requests().isEmpty());
    // Each opened order's receipt is captured once, for a reprint.
    EXPECT_EQ(sales->hooks, QStringList({"print", "print", "print", "print"}));
}

TEST_F(SalesListsTest, OfflineOpenLooksInThePendingBoxThenGivesUp) {
    // Stored under "pending501" and not in the order box, so the opening can succeed only by going
    // on to the second box.
    auto pendingBox = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("pending") + kUser));
    runTask(pendingBox->add(order(QStringLiteral("P-9"), QStringLiteral("HDL"))));
    common->isOnline = false;

    runTask(sales->pendingItemClick(QStringLiteral("P-9"), false, QStringLiteral("HDL")));
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_EQ(sales->orderResponse.data->displayOrderId, "P-9");
    EXPECT_EQ(sales->pendingTabLabel, "delivery_label");
    EXPECT_EQ(sales->orderRequest.tableName, "Fast Wheels");
    EXPECT_EQ(sales->cartItems.size(), 3);

    // An order in neither box: nothing opens and nothing stays busy.
    sales->clearItemsFromCart();
    // Lowered by hand after the successful opening, so that a true value further down could come
    // only from the missing order.
    sales->pendingOrderOpen = false;
    runTask(sales->pendingItemClick(QStringLiteral("MISSING")));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_FALSE(sales->pendingOrderOpen);
    // An opened order gets the status SAVEORDER, so any other value shows that the opening stopped
    // before filling the request.
    EXPECT_NE(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_FALSE(sales->orderResponse.isLoading);
    EXPECT_FALSE(sales->orderDetailsLoading);
}

// Online the lite details are asked, with the completed flag for an invoice
// or in reservation mode; details that do not come open nothing.
TEST_F(SalesListsTest, OpeningAnOrderOnlineAsksTheLiteDetails) {
    // The double returns this same order whatever id is asked for; the ids that were asked are
    // checked through liteAsked.
    sales->liteOrder = order(QStringLiteral("1002"), QStringLiteral("EFR"));
    // The cart panel is told of the opened order once its status and lines
    // are set, and the receipt strips are told before the capture runs.
    QStringList seen;
    // Notes the status and the number of cart lines at the moment of each update, because a
    // listener that redraws then sees just what is set by that time.
    onUpdate(sales, {QStringLiteral("cart-update"), QStringLiteral("inv-body")}, sales, [&] {
        seen << sales->orderRequest.orderStatus.value_or(QString()) + "/" + QString::number(sales->cartItems.size());
    });
    runTask(sales->pendingItemClick(QStringLiteral("ORD-5002")));
    ASSERT_FALSE(seen.isEmpty());
    // Only the last update is compared; earlier ones may come while the order is still being
    // filled.
    EXPECT_EQ(seen.last(), "SAVEORDER/3");
    // The same click as before, now without a completed argument but in reservation mode, must be
    // asked as completed. The mode is switched off again so that the third click gets its flag
    // from its own argument.
    common->isReservationOrder = true;
    runTask(sales->pendingItemClick(QStringLiteral("ORD-5002")));
    common->isReservationOrder = false;
    runTask(sales->pendingItemClick(QStringLiteral("ORD-5001"), true));
    EXPECT_EQ(sales->liteAsked,
              QStringList({"ORD-5002 open", "ORD-5002 completed", "ORD-5001 completed"}));
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_EQ(sales->pendingTabLabel, "eat_in_label");
    EXPECT_EQ(sales->orderRequest.tableName, "T7");
    EXPECT_EQ(notesFlags(sales->cartItems), "NYY");

    sales->clearItemsFromCart();
    // From here the fetch brings nothing. The cart and the open flag are cleared as well, so
    // leftovers of the earlier openings cannot be mistaken for a new one.
    sales->liteOrder.reset();
    sales->pendingOrderOpen = false;
    runTask(sales->pendingItemClick(QStringLiteral("ORD-404")));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_FALSE(sales->pendingOrderOpen);
    EXPECT_FALSE(sales->orderResponse.isLoading);
}

// The lite details come from the backend with the exact body and become the
// open order; an order the backend does not know leaves the open one as it was.
TEST_F(SalesListsTest, LiteDetailsFromTheBackendBecomeTheOpenOrder) {
    // Sends the override on to the base class, so this test reaches the request and the reply
    // handling that the other opening tests replace.
    sales->realLite = true;
    auth->merchantId = QStringLiteral("M-77");
    runTask(sales->fetchOrderDetailsLite(QStringLiteral("ORD-5001"), false, true));
    const auto requests = backend->requestsTo(QStringLiteral("pos/v1/erp/counter/order/details"));
    ASSERT_EQ(requests.size(), 1);
    // The return and completed arguments have no key in the body; the order is named by its id
    // alone.
    EXPECT_EQ(requests[0].json(),
              BJson::parse(R"({"companyCode":"C101","merchantId":"M-77","languageId":"3","orderId":"ORD-5001"})"));
    EXPECT_TRUE(sales->hasOrderDetails);
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_EQ(sales->orderResponse.data->orderId, "ORD-5001");
    // The lite details also set the request's amount, which the full details in the next test
    // leave alone.
    EXPECT_EQ(sales->orderRequest.amount, 80.5);
    EXPECT_FALSE(sales->isLoading);
    EXPECT_FALSE(sales->orderDetailsLoading);

    runTask(sales->fetchOrderDetailsLite(QStringLiteral("ORD-404"), false, true));
    // After a failed fetch the flag is false but the data still holds ORD-5001, so code that uses
    // the details has to look at the flag and not at whether data is present.
    EXPECT_FALSE(sales->hasOrderDetails);
    EXPECT_EQ(sales->orderResponse.message, "Order not found");
    EXPECT_EQ(sales->orderResponse.data->orderId, "ORD-5001");
    EXPECT_FALSE(sales->isLoading);
    EXPECT_FALSE(sales->orderDetailsLoading);
}

// The full details become the open order with their kitchen tickets rebuilt;
// for a return nothing is captured, otherwise the receipt and the tickets are.
TEST_F(SalesListsTest, FullDetailsBecomeTheOpenOrderWithItsTickets) {
    // A marker value that the fetched order would not have by chance; it must still be 1.0
    // afterwards.
    sales->orderRequest.amount = 1.0;
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001"), true));
    const auto requests = backend->requestsTo(QStringLiteral("pos/v1/erp/counter/order/details"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].json()["orderId"], "ORD-5001");
    ASSERT_TRUE(sales->hasOrderDetails);
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_EQ(sales->orderResponse.data->orderId, "ORD-5001");
    const qsizetype lines = sales->orderResponse.data->orderItemList.value_or(QList<OrderItems>()).size();
    // Guards the ticket check below, which would prove little if the order had no lines.
    EXPECT_GT(lines, 0);
    // With the return argument set, the tickets are rebuilt but no printing hook follows.
    EXPECT_EQ(sales->hooks, QStringList{"tickets"});
    EXPECT_EQ(sales->ticketLines, QList<int>{int(lines)});
    EXPECT_EQ(sales->orderRequest.amount, 1.0);
    EXPECT_TRUE(sales->orderSaved);
    EXPECT_FALSE(sales->orderResponse.isLoading);
    EXPECT_FALSE(sales->orderDetailsLoading);

    sales->hooks.clear();
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-5001")));
    // The order matters here: the tickets are rebuilt first, and printTickets, which comes last,
    // follows the receipt steps.
    EXPECT_EQ(sales->hooks, (QStringList{"tickets", "paperWidth", "title", "receipt", "printTickets"}));

    sales->hooks.clear();
    runTask(sales->fetchOrderDetails(QStringLiteral("ORD-404"), true));
    EXPECT_FALSE(sales->hasOrderDetails);
    EXPECT_EQ(sales->orderResponse.message, "Order not found");
    EXPECT_EQ(sales->orderResponse.data->orderId, "ORD-5001");
    // A failed fetch runs no hook, so the tickets are not rebuilt from the order that is still
    // held.
    EXPECT_TRUE(sales->hooks.isEmpty());
    EXPECT_FALSE(sales->orderResponse.isLoading);
    EXPECT_FALSE(sales->orderDetailsLoading);
}

// A pending card shows two rows whatever the number of lines: the name by the
// layout language at the start, the line's amount (not its unit price) with
// two decimals at the end.
TEST_F(SalesListsTest, PendingCardRowsInBothLanguages) {
    QList<OrderItems> lines;
    // Five lines where the card shows two, so the row count below proves the cut-off.
    for (int i = 0; i < 5; ++i) {
        OrderItems l;
        l.itemPrice = QStringLiteral("7.5");
        l.purchaseCount = QStringLiteral("2");
        // Two pieces at 7.5 make 15.0, so a card that showed the unit price would read 7.50 and
        // fail.
        l.totalAmount = 15.0;
        lines << l;
    }
    lines[0].itemName = QStringLiteral("Tea");
    lines[0].itemNamewithtAR = QStringLiteral("شاي");
    ItemDetails details; // the second line has its names only in the item details
    details.itemName = QStringLiteral("Coffee");
    GlobalInventoryItemMaster master;
    // The Arabic name of the second line comes from this nested record, its other name from the
    // details themselves.
    master.itemName = QStringLiteral("قهوة");
    details.globalInventoryItemMaster = master;
    lines[1].itemDetails = details;
    lines[1].itemPrice = QStringLiteral("12");
    lines[1].purchaseCount = QStringLiteral("1");
    lines[1].totalAmount = 12.0;

    struct Case {
        QString locale;
        Qt::LayoutDirection direction;
        QStringList names;
    };
    for (const Case& c : {Case{"en_EN", Qt::LeftToRight, {"Tea", "Coffee"}},
                          Case{"ar_SA", Qt::RightToLeft, {"شاي", "قهوة"}}}) {
        SCOPED_TRACE(c.locale.toStdString());
        // The translator is shared by the whole program and keeps the last locale set, so the
        // language and the card's direction are set together in each round.
        Translator::instance().setLocale(c.locale);
        QWidget card;
        card.setLayoutDirection(c.direction);
        auto* column = new QVBoxLayout(&card);
        const QList<QWidget*> rows = sales->getpendingItems(lines, &card);
        ASSERT_EQ(rows.size(), 2);
        // The rows go into a layout so that they get a real width; the positions compared below
        // depend on it.
        for (QWidget* row : rows) column->addWidget(row);
        card.resize(300, 60);
        // Showing the card makes the layout take effect; before that the labels have no meaningful
        // positions.
        card.show();
        QStringList names, prices;
        for (QWidget* row : rows) {
            auto* name = row->findChild<QLabel*>(QStringLiteral("pendingItemName"));
            auto* price = row->findChild<QLabel*>(QStringLiteral("pendingItemPrice"));
            ASSERT_TRUE(name && price);
            names << name->text();
            prices << price->text();
            EXPECT_EQ(row->height(), 20);
            // The name is at the start: the left in English, the right in Arabic.
            if (c.direction == Qt::LeftToRight) EXPECT_LT(name->x(), price->x());
            else EXPECT_GT(name->x(), price->x());
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(prices, QStringList({"15.00", "12.00"}));
    }
    // A line reads what it is charged, not its stored amount: weighed
    // tomatoes with their VAT on top (stored 20.90355) are charged 20.91,
    // with an add-on or without; cheese holding its VAT stays 24.69.
    const QList<QList<OrderItems>> charged{{receipt_fixture::tomatoesOnTop(), receipt_fixture::cheeseInside()},
                                           {receipt_fixture::tomatoesWithAnAddOnOnTop()}};
    const QList<QStringList> chargedTexts{{"20.91", "24.69"}, {"20.91"}};
    // Only the texts are read here, so these rows are neither laid out nor shown.
    for (qsizetype i = 0; i < charged.size(); ++i) {
        QWidget card;
        QStringList prices;
        for (QWidget* row : sales->getpendingItems(charged[i], &card))
            prices << row->findChild<QLabel*>(QStringLiteral("pendingItemPrice"))->text();
        EXPECT_EQ(prices, chargedTexts[i]);
    }
    // No name anywhere: an empty text; no lines: no rows.
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    // The third line was never given a name. No parent is passed for its row, so the test owns it
    // and deletes it below.
    const QList<QWidget*> bare = sales->getpendingItems({lines[2]});
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare[0]->findChild<QLabel*>(QStringLiteral("pendingItemName"))->text(), "");
    delete bare[0];
    EXPECT_TRUE(sales->getpendingItems({}).isEmpty());
}

} // namespace
