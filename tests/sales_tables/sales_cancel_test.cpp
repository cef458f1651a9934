// Cancelling the open order against the backend double: online with the
// "ORDER-CANCEL" notice the other terminals get, refusals that leave the
// order open, and offline for an order made offline.

#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/pending_order_list_model.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using CJson = TestBackend::Json;

// Serves both as the filter for the logged requests and as the route that tests override, so both
// uses must keep the same spelling.
const char* kCancel = "api/auth/erp/counter/order/cancel";

// The pending list is another part of the controller: this records what a
// cancel asks of it.
class PendingRecordingSales : public SalesController {
public:
    // Requests are kept in serialised form, so a test checks the field names and values that
    // toJson() produces.
    QList<Json> pendingRequests;
    // Returning true without calling the base makes the reload count as a success and keeps list
    // traffic out of the backend's log.
    QCoro::Task<bool> getPendingOrdersListLite(PendingOrderListRequestModel request) override {
        pendingRequests << request.toJson();
        co_return true;
    }
};

// A signed-in till of the demo restaurant (C101/B01), user 501 on device
// "PC-1", connected to the backend's notification socket.
class SalesCancelTest : public SalesTillTest<PendingRecordingSales> {
protected:
    // The socket address and identity must be in place before SetUp() calls connectSocket(). The
    // device id set here is the one expected back as "deviceIdSocket" in the cancel notice.
    void beforeSales() override {
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        auth->deviceId = QStringLiteral("PC-1");
        auth->merchantId = QStringLiteral("101");
        auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        home = Registry::instance().put<HomeController>(new HomeController());
    }

    void SetUp() override {
        SalesTillTest::SetUp();
        // A fatal assertion in the base SetUp() only leaves that function, so without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        runTask(auth->connectSocket());
        // Waits until the backend has seen the socket connection, because a notice is later
        // checked by what arrives there.
        ASSERT_TRUE(waitUntil([&] { return !backend->socketPaths().isEmpty(); }));
        // Drops the traffic of signing in and connecting, so that a test can claim that no request
        // at all was sent.
        backend->clearLog();
    }


    // An open eat-in order the backend holds, at table 1, with one cart line.
    void openOnlineOrder() {
        // The backend's copy and the till's copy below must agree on "ORD-9", the id the cancel
        // request carries. The table details tie the order to table 1, whose flag is read after a
        // cancel.
        CJson order = {{"orderId", "ORD-9"},  {"displayOrderId", "1009"},          {"deliveryType", "EFR"},
                       {"paymentStatus", "A"}, {"orderItemList", CJson::array()},
                       {"tableDetails", {{"tableId", 1}, {"tableName", "T1"}}}};
        // Each call appends, so the refusal loop adds one more entry per case.
        backend->state()["orders"].push_back(order);
        OrderInitResponseModel open;
        open.orderId = QStringLiteral("ORD-9");
        open.displayOrderId = QStringLiteral("1009");
        // Comes back as "deliveryStatusSocket":2 in the expected notice.
        open.deliveryStatus = 2;
        open.isOnlineOrder = true;
        sales->orderResponse.data = open;
        // From here on the values differ from those of a finished cancel (INITORDER, not saved,
        // take_out_label, empty cart), so both a reset and a missing reset show up.
        sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
        sales->orderSaved = true;
        sales->selectedOrderType = QStringLiteral("eat_in_label");
        sales->cartItems = {OrderItems()};
    }

    // Returns the whole message text, in order of arrival, so callers can compare the exact
    // payload or just the count. The list is empty until a notice has reached the backend, hence
    // the waits around it.
    QStringList cancelNotices() const {
        QStringList out;
        for (const auto& [path, text] : backend->socketMessages())
            if (text.contains(QStringLiteral("ORDER-CANCEL"))) out << text;
        return out;
    }
    // Matches only "okToast" calls of type FAILED and drops their titles. Plain "toast" calls,
    // such as the supervisor's "Failed", are not included.
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.text;
        return out;
    }
    // Mirrors the values set by openOnlineOrder(), so change the two together. The loading flag is
    // checked too, because a refused cancel must leave the till usable.
    void expectStillOpen() {
        EXPECT_EQ(sales->orderResponse.data->orderId, QStringLiteral("ORD-9"));
        EXPECT_EQ(sales->orderRequest.orderStatus, QStringLiteral("ADDMORE"));
        EXPECT_TRUE(sales->orderSaved);
        EXPECT_EQ(sales->cartItems.size(), 1);
        EXPECT_FALSE(sales->isLoading);
    }

    // Reads the box contents back from storage by name, so a test sees what a cancel really left
    // there.
    template <typename T> QList<T> boxValues(const QString& name) {
        auto box = runTask(Crenn().openBox<T>(name));
        const auto values = box->values();
        return QList<T>(values.begin(), values.end());
    }

    // Null until beforeSales() registers the controller.
    HomeController* home = nullptr;
};

// Goes through the dialog, whereas most other tests call cancelOpenOrder() directly and skip the
// question.
TEST_F(SalesCancelTest, ConfirmedCancelEndsTheOrderAndTellsTheOtherTerminals) {
    openOnlineOrder();
    sales->cancelOrder(QStringLiteral("ORD-9"));
    ASSERT_TRUE(feedback.isDialogOpen());
    EXPECT_EQ(feedback.lastAlert().title, QStringLiteral("Are you sure?"));
    EXPECT_EQ(feedback.lastAlert().text, QStringLiteral("Cancel Order ??"));
    EXPECT_EQ(feedback.lastAlert().height, 150);
    // Asking alone must send nothing; the request belongs to the OK callback.
    EXPECT_TRUE(backend->requestsTo(kCancel).isEmpty());
    feedback.lastAlert().onOk();
    // onOk() gives no task to wait for, so the test polls. Both conditions are needed: the notice
    // shows the message went out, the cleared flag that the till has finished.
    ASSERT_TRUE(waitUntil([&] { return !cancelNotices().isEmpty() && !sales->isLoading; }));

    EXPECT_FALSE(feedback.isDialogOpen());
    ASSERT_EQ(backend->requestsTo(kCancel).size(), 1);
    EXPECT_EQ(backend->requestsTo(kCancel).first().json(), CJson::parse(R"({"orderId":"ORD-9"})"));
    // This is a plain string comparison, so key order and the absence of spaces matter as well as
    // the values.
    EXPECT_EQ(cancelNotices(), QStringList{QStringLiteral(
                                   R"({"msgFor":"ORDER-CANCEL","deliveryStatusSocket":2,"deviceIdSocket":"PC-1",)"
                                   R"("orderDisplayIdSocket":"1009","deliveryTypeSocket":"EFR"})")});
    // The response object itself stays in place; only its order id is emptied.
    EXPECT_FALSE(sales->orderResponse.data->orderId.has_value());
    EXPECT_EQ(sales->orderRequest.orderStatus, QStringLiteral("INITORDER"));
    EXPECT_FALSE(sales->orderSaved);
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("take_out_label"));
    EXPECT_EQ(home->moduleCode.value(), QStringLiteral("SALE"));
    // The cancel began in the eat-in view, so the pending list is not reloaded.
    EXPECT_TRUE(sales->pendingRequests.isEmpty());

    // The backend frees the table.
    TerminalListRequestModal codes;
    codes.companyCode = QStringLiteral("C101");
    codes.branchCode = QStringLiteral("B01");
    // The callback is ignored because the result is read from tableListResponse.
    runTask(sales->fetchTable(codes, [](bool, QString) {}));
    EXPECT_EQ(sales->tableListResponse.data->at(0).occupancyFlag, QStringLiteral("N"));
}

// The confirmation's marks follow the language: Arabic asks with "؟".
TEST_F(SalesCancelTest, TheCancelQuestionInArabicEndsWithTheArabicMark) {
    openOnlineOrder();
    // The locale has to change before cancelOrder(), which builds the dialog text.
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    sales->cancelOrder(QStringLiteral("ORD-9"));
    ASSERT_TRUE(feedback.isDialogOpen());
    EXPECT_EQ(feedback.lastAlert().title, QString::fromUtf8("هل أنت متأكد؟"));
    EXPECT_EQ(feedback.lastAlert().text, QString::fromUtf8("إلغاء الطلب ؟؟"));
    feedback.closeDialog();
    // The translator is a singleton that outlives this test, so the locale is set back for later
    // ones.
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    // Closing the dialog without OK cancels nothing.
    EXPECT_TRUE(backend->requestsTo(kCancel).isEmpty());
}

TEST_F(SalesCancelTest, CancelFromThePendingViewReloadsTheFirstPendingPage) {
    openOnlineOrder();
    // Must follow openOnlineOrder(), which selects the eat-in type.
    sales->selectedOrderType = QStringLiteral("pending_label");
    sales->pendingTabLabel = QStringLiteral("eat_in_label");
    // Starting on page 3 makes the return to page 1 visible, both in the request and in the
    // controller.
    sales->pendingListPage = 3;
    ASSERT_TRUE(runTask(sales->cancelOpenOrder(QStringLiteral("ORD-9"))));
    ASSERT_EQ(sales->pendingRequests.size(), 1);
    const Json sent = sales->pendingRequests.first();
    // The null default turns a missing field into a failed comparison instead of an exception.
    EXPECT_EQ(sent.value("status", Json()), "PAY");
    EXPECT_EQ(sent.value("pageNumber", Json()), 1);
    EXPECT_EQ(sent.value("pageSize", Json()), 100);
    EXPECT_EQ(sent.value("sortBy", Json()), "addDate");
    EXPECT_EQ(sent.value("sortDirection", Json()), "desc");
    EXPECT_EQ(sales->pendingListPage, 1);
    // Unlike a cancel from an order view, this one does not switch to take_out_label.
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("pending_label"));
    // The task can finish before the notice reaches the backend, so its arrival is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !cancelNotices().isEmpty(); }));
    EXPECT_TRUE(cancelNotices().first().contains(QStringLiteral(R"("deliveryTypeSocket":"EFR")")));
}

TEST_F(SalesCancelTest, RefusedCancelKeepsTheOrderOpenAndSaysWhy) {
    struct Case {
        const char* name;
        TestBackend::Reply reply;
        QString toast;
    };
    // The first two replies carry a message, which is shown as it is. The 500 has an empty body,
    // so the general no-internet text appears instead.
    const Case cases[] = {
        {"responseCode 0", TestBackend::Reply::fail(QStringLiteral("Order already paid")), QStringLiteral("Order already paid")},
        {"400", TestBackend::Reply::badRequest(QStringLiteral("Not allowed")), QStringLiteral("Not allowed")},
        {"500", TestBackend::Reply::json(CJson::object(), 500), trKey(QStringLiteral("common_no_internet"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the second case would also find the first one's toast and the one-element
        // comparison would fail.
        feedback.clear();
        openOnlineOrder();
        // The handler captures its own copy, so it does not depend on the loop's variables after
        // this pass.
        const TestBackend::Reply reply = c.reply;
        backend->route("POST", QString::fromLatin1(kCancel), [reply](const TestBackend::Request&) { return reply; });
        EXPECT_FALSE(runTask(sales->cancelOpenOrder(QStringLiteral("ORD-9"))));
        expectStillOpen();
        EXPECT_EQ(failedToasts(), QStringList{c.toast});
    }
    // Covers all three cases: other terminals hear nothing about a refused cancel.
    EXPECT_TRUE(cancelNotices().isEmpty());
}

TEST_F(SalesCancelTest, CancelWithoutAnOrderIdOrWhileOneRunsSendsNothing) {
    openOnlineOrder();
    // An id of only spaces counts as no id.
    EXPECT_FALSE(runTask(sales->cancelOpenOrder(QStringLiteral(" "))));
    EXPECT_TRUE(backend->requestsTo(kCancel).isEmpty());
    expectStillOpen();

    backend->route("POST", QString::fromLatin1(kCancel), [](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::ok(CJson());
        // A held reply keeps the first cancel in flight while the second is tried.
        r.held = true;
        return r;
    });
    // The task is kept rather than run to its end, since running it here would block on the held
    // reply.
    auto first = sales->cancelOpenOrder(QStringLiteral("ORD-9"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kCancel).size() == 1; }));
    // The second call returns false at once and adds no request, as the count below confirms.
    EXPECT_FALSE(runTask(sales->cancelOpenOrder(QStringLiteral("ORD-9"))));
    EXPECT_EQ(backend->requestsTo(kCancel).size(), 1);
    EXPECT_EQ(backend->releaseHeld(), 1);
    // The rejected second call must not disturb the first, which still succeeds once its reply is
    // released.
    EXPECT_TRUE(runTask(std::move(first)));
}

TEST_F(SalesCancelTest, OfflineCancelRemovesAnOfflineOrderAndItsRequestOnly) {
    // Both box names end in 501, the id of the signed-in user.
    const QString orders = QStringLiteral("orderinit501");
    const QString requests = QStringLiteral("orderinit_req501");
    {
        auto orderBox = runTask(Crenn().openBox<OrderInitResponseModel>(orders));
        auto requestBox = runTask(Crenn().openBox<OrderInitRequestModel>(requests));
        // OFF-1 is the order to cancel; OFF-2 is there to show that only the matching entries go.
        for (const char* id : {"OFF-1", "OFF-2"}) {
            OrderInitResponseModel o;
            o.orderId = QString::fromLatin1(id);
            o.displayOrderId = QString::fromLatin1(id);
            o.isOnlineOrder = false;
            runTask(orderBox->add(o));
            OrderInitRequestModel r;
            // The display id is the only field set on the request, so it is what links a request
            // to its order here.
            r.displayOrderId = QString::fromLatin1(id);
            runTask(requestBox->add(r));
        }
    }
    common->isOnline = false;
    OrderInitResponseModel open;
    open.orderId = QStringLiteral("OFF-1");
    open.displayOrderId = QStringLiteral("OFF-1");
    open.isOnlineOrder = false;
    sales->orderResponse.data = open;
    sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
    sales->cartItems = {OrderItems()};
    ASSERT_TRUE(runTask(sales->cancelOpenOrder(QStringLiteral("OFF-1"))));
    QStringList left;
    for (const auto& o : boxValues<OrderInitResponseModel>(orders)) left << o.displayOrderId.value_or("?");
    // The prefix tells requests from orders in one list: four entries shrink to "OFF-2" and "req
    // OFF-2".
    for (const auto& r : boxValues<OrderInitRequestModel>(requests)) left << "req " + r.displayOrderId.value_or("?");
    EXPECT_EQ(left, (QStringList{"OFF-2", "req OFF-2"}));
    EXPECT_EQ(sales->orderRequest.orderStatus, QStringLiteral("INITORDER"));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    // The whole log is empty, so the offline cancel did not even try the network.
    EXPECT_TRUE(backend->requests().isEmpty());

    // An order the backend holds cannot be cancelled offline.
    openOnlineOrder();
    // The till is still offline, but this order has isOnlineOrder set, so the cancel is refused
    // instead of being done locally.
    EXPECT_FALSE(runTask(sales->cancelOpenOrder(QStringLiteral("ORD-9"))));
    expectStillOpen();
    // Exactly one entry also shows that the successful offline cancel before it raised no failure
    // toast.
    EXPECT_EQ(failedToasts(), QStringList{trKey(QStringLiteral("common_no_internet"))});
    EXPECT_EQ(boxValues<OrderInitResponseModel>(orders).size(), 1);
    EXPECT_TRUE(backend->requestsTo(kCancel).isEmpty());
}

// ---------------------------------------------------------------- supervisor check

TEST_F(SalesCancelTest, SupervisorCheckAsksForBothFieldsBeforeSendingAnything) {
    struct Case {
        const char* user;
        const char* password;
        QString toast;
    };
    // A user id of only spaces is treated like an empty one. The two missing fields also use
    // different toast titles.
    const Case cases[] = {
        {"", "Txn@900", QStringLiteral("Field Missing / User ID")},
        {"  ", "Txn@900", QStringLiteral("Field Missing / User ID")},
        {"900", "", QStringLiteral("Error / Enter Transaction Password")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        feedback.clear();
        sales->supervisorUserId = QString::fromLatin1(c.user);
        sales->supervisorPassword = QString::fromLatin1(c.password);
        runTask(sales->getValidateSuperVisor());
        QStringList shown;
        // Collected here rather than with failedToasts(), because the title is part of what is
        // checked.
        for (const auto& call : feedback.calls())
            if (call.kind == "okToast" && call.type == ToastType::FAILED) shown << call.title + " / " + call.text;
        EXPECT_EQ(shown, QStringList{c.toast});
    }
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(SalesCancelTest, SupervisorYesAsksToCancelTheOpenOrderAndNoSaysFailed) {
    openOnlineOrder();
    sales->supervisorUserId = QStringLiteral("900");
    sales->supervisorPassword = QStringLiteral("wrong");
    runTask(sales->getValidateSuperVisor());
    EXPECT_EQ(backend->requestsTo(QStringLiteral("api/auth/erp/config/txnpwd/validate")).first().json(),
              CJson::parse(R"({"userId":"900","password":"wrong"})"));
    QStringList toasts;
    // A rejected password is reported through a "toast" call, not the "okToast" used for missing
    // fields.
    for (const auto& call : feedback.calls())
        if (call.kind == "toast") toasts << call.text;
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Failed")});
    EXPECT_FALSE(feedback.isDialogOpen());

    sales->supervisorPassword = QStringLiteral("Txn@900");
    runTask(sales->getValidateSuperVisor());
    // An accepted check only opens the same question as cancelOrder(); the cancel still waits for
    // OK.
    ASSERT_TRUE(feedback.isDialogOpen());
    EXPECT_EQ(feedback.lastAlert().title, QStringLiteral("Are you sure?"));
    EXPECT_TRUE(backend->requestsTo(kCancel).isEmpty());
    // Set to show that a reservation id does not end up in the cancel request, whose body below
    // holds only the order id.
    sales->reservationId = QStringLiteral("RES-4");
    feedback.lastAlert().onOk();
    // The loading flag alone could be false before the cancel has begun, so the reset order status
    // is awaited as well.
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("INITORDER") && !sales->isLoading; }));
    EXPECT_EQ(backend->requestsTo(kCancel).first().json(), CJson::parse(R"({"orderId":"ORD-9"})"));
    EXPECT_TRUE(sales->cartItems.isEmpty());
}

} // namespace
