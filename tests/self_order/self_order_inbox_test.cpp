// The self-order inbox against the backend double: the list, an order's
// lines, accepting and rejecting with the message to the other tills, and
// the calls that fail or whose replies come too late.

#include "support/fault_proxy.h"
#include "support/test_support.h"

#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/notification_socket.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using InboxJson = TestBackend::Json;

// Each path is used to replace the double's reply with route() or to read back what was posted
// with bodies() and requestsTo(), so its spelling has to match the one the controller posts to.
const QString kInboxList = QStringLiteral("api/online/counter/order/pending/list");
const QString kInboxDetails = QStringLiteral("api/online/counter/order/details");
const QString kInboxStatus = QStringLiteral("api/online/counter/order/status/update");

// Each test gets its own backend double, a signed-in till with an open shift and a connected
// socket, and an inbox on top of them. The inbox is driven through its own methods; results are
// read from its fields, the double's log and the recorded toasts.
class SelfOrderInboxTest : public ::testing::Test {
protected:
    // The order matters: the addresses come from the running double, the sign-in needs the
    // addresses, and the inbox is made last, when the session, the home and terminal controllers
    // and the socket are in place. A fatal failure here skips the test body, but TearDown still
    // runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        auto& registry = Registry::instance();
        registry.reset();

        const InboxJson signIn = {{"grant_type", "password"}, {"username", "cashier2"}, {"password", "Cashier@123"}};
        const DioResult token = runTask(DioServices().postWithoutToken(signIn, QStringLiteral("user/v1/generate-token")));
        ASSERT_EQ(token.statusCode(), 200);
        auth = registry.putPermanent<AuthController>(new AuthController());
        Session::setInstance(auth);
        auth->setAccessToken(QString::fromStdString(token.data()["data"]["access_token"].get<std::string>()));
        // These values come back word for word in the expected JSON: C101 and B01 in the request
        // bodies, PC-B as the deviceId of a decision message. The terminal, cashier and shift set
        // further down reappear in the status update.
        auth->userId = QStringLiteral("502");
        auth->companyCode = QStringLiteral("C101");
        auth->branchCode = QStringLiteral("B01");
        auth->deviceId = QStringLiteral("PC-B");
        auth->merchantId = QStringLiteral("101");
        auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        home = registry.put<HomeController>(new HomeController());
        terminal = registry.put<TerminalController>(new TerminalController());
        terminal->terminalId = QStringLiteral("2");
        terminal->cashierId = QStringLiteral("CSH-2");
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-9001");
        terminal->currentShift = shift;
        // Text arriving over the socket is dropped. A test that needs an announcement or another
        // till's decision hands the message to the inbox itself and so decides when it takes
        // effect.
        auth->notificationSocket()->onText = [](const QString&) {};
        runTask(auth->connectSocket());
        ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().size() == 1; }));
        inbox = registry.put<SelfOrderController>(new SelfOrderController());
        // One entry is kept for each update, its tags joined by a plus sign: the tags "self-order"
        // and "cart-update" give "self-order+cart-update". The inbox is also the context object,
        // so the connection ends with it.
        QObject::connect(inbox, &Controller::updated, inbox, [this](const QStringList& t) { inboxTags << t.join('+'); });
        // What was logged during the set-up is dropped, so that counts such as one request to a
        // path cover the test's own calls.
        backend->clearLog();
    }

    void TearDown() override {
        // Transfers still running have to end before the registry is reset, because a late reply
        // would otherwise resume work for controllers that are gone.
        EXPECT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        Registry::instance().reset();
        Session::setInstance(nullptr);
        // The recorders are members of the fixture and are destroyed after TearDown, so the global
        // pointers to them must be cleared here.
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
        backend.reset();
    }

    // The listed references in list order, with "-" for an order that has none, so one comparison
    // checks both content and sorting.
    QStringList refs() const {
        QStringList out;
        for (const SelfOrderList& o : inbox->selfOrderList) out << o.orderRefId.value_or("-");
        return out;
    }
    // The bodies are compared as raw text, which makes the order of the keys and the difference
    // between null and a missing key part of the check.
    QStringList bodies(const QString& path) const {
        QStringList out;
        for (const auto& r : backend->requestsTo(path)) out << QString::fromUtf8(r.body);
        return out;
    }
    // Gives each failure toast as "title / text", for example "Error / Order not found". Other
    // feedback is left out, so an empty result means that no failure was shown, not that nothing
    // was.
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }
    // Picks the decision messages out of everything the double received over the socket. The log
    // is not cleared within a test, so a second decision is awaited as a size of 2.
    QStringList decisionsSent() const {
        QStringList out;
        for (const auto& [path, text] : backend->socketMessages())
            if (text.contains(QLatin1String("SELF-ORDER-STATUS-UPDATE"))) out << text;
        return out;
    }
    // Picks a listed order and waits for its lines.
    void pick(const char* ref) {
        // An order without a reference is passed over, since an empty optional equals no string.
        for (const SelfOrderList& o : inbox->selfOrderList)
            if (o.orderRefId == QString::fromLatin1(ref)) {
                // A fatal failure here leaves this helper, not the test that called it. The wait
                // below runs the event loop, during which the list may change, so the walk ends
                // with the pick.
                ASSERT_TRUE(inbox->pickOrder(o));
                ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading; }));
                return;
            }
        FAIL() << "not listed: " << ref;
    }
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    // The registry holds the controllers; these pointers are good until it is reset or the
    // controller is removed from it.
    AuthController* auth = nullptr;
    HomeController* home = nullptr;
    TerminalController* terminal = nullptr;
    SelfOrderController* inbox = nullptr;
    QStringList inboxTags;
};

} // namespace

TEST_F(SelfOrderInboxTest, TheListReplacesTheInboxWholeNewestFirst) {
    // An announced order waits in the list until the backend's list replaces it.
    runTask(inbox->updateSelfOrderDetailsFromSocketData(
        QStringLiteral(R"({"msgFor":"SELF-ORDER","orderRefId":"SO-9","itemCount":1})")));
    // The announcement may have sent updates of its own; they are cleared so that the load's
    // updates are counted alone.
    inboxTags.clear();
    runTask(inbox->getSelfOrdersList());
    EXPECT_EQ(bodies(kInboxList), QStringList{R"({"companyCode":"C101","branchCode":"B01","languageId":"3"})"});
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1001", "SO-1003"}));
    // The whole list is compared, so a load that sends one update or three fails as well as one
    // with other tags.
    EXPECT_EQ(inboxTags, (QStringList{"self-order+cart-update", "self-order+cart-update"}));
    EXPECT_FALSE(inbox->isLoading);
    const SelfOrderList& first = inbox->selfOrderList[1];
    EXPECT_EQ(first.orderItemCount, "3");
    EXPECT_EQ(first.totalPayableAmt, 85.5);
    // value_or gives "-" for an absent name alone; a name kept as an empty string would give ""
    // and fail.
    EXPECT_EQ(inbox->selfOrderList[2].tableName.value_or("-"), "-") << "an empty table name is none";
    EXPECT_EQ(inbox->selfOrderList[2].tableId, QString("2"));
    EXPECT_TRUE(failedToasts().isEmpty());

    // An order without a readable time goes last; the others keep their order.
    auto& orders = backend->state()["self_orders"]["orders"];
    // The double holds SO-1001 at index 0 and SO-1002 at index 1. With one time missing and the
    // other unreadable, only SO-1003 can be sorted by time and comes first; the other two follow
    // in the backend's order, 1001 before 1002, the reverse of the first load.
    orders[1].erase("addDateTime");
    orders[0]["addDateTime"] = "noon";
    runTask(inbox->getSelfOrdersList());
    EXPECT_EQ(refs(), (QStringList{"SO-1003", "SO-1001", "SO-1002"}));

    // An empty list empties the inbox.
    backend->route("POST", kInboxList, [](const TestBackend::Request&) { return TestBackend::Reply::ok(InboxJson::array()); });
    runTask(inbox->getSelfOrdersList());
    EXPECT_TRUE(inbox->selfOrderList.isEmpty());
}

TEST_F(SelfOrderInboxTest, AFailedOrUnreadableListKeepsTheInboxAndSaysSo) {
    runTask(inbox->getSelfOrdersList());
    const QStringList before = refs();
    // The toast depends on how the load fails. A message in the reply is shown as it is, whether
    // the HTTP status is an error or not; an HTTP error without one reads as no connection; a
    // successful reply whose data cannot be read as orders gives the general text.
    struct Case {
        const char* name;
        TestBackend::Reply reply;
        const char* toast;
    } cases[] = {
        {"response code 0", TestBackend::Reply::fail(QStringLiteral("Branch is closed")), "Error / Branch is closed"},
        {"HTTP 500", TestBackend::Reply::json(InboxJson{{"message", "Server fault"}}, 500), "Error / Server fault"},
        {"no message", TestBackend::Reply::json(InboxJson::object(), 502), "Error / No Internet Connection"},
        {"data not a list", TestBackend::Reply::ok(InboxJson{{"orderRefId", "X"}}), "Error / Something went wrong"},
        {"a row of the wrong kind", TestBackend::Reply::ok(InboxJson::array({InboxJson{{"orderRefId", 5}}})),
         "Error / Something went wrong"},
    };
    for (const Case& c : cases) {
        // Clearing the toasts in each round lets the comparison below demand exactly one toast for
        // each case.
        feedback.clear();
        // The handler stays with the double after this round of the loop, so it captures a copy of
        // the reply rather than a reference to the loop's variable.
        const TestBackend::Reply reply = c.reply;
        backend->route("POST", kInboxList, [reply](const TestBackend::Request&) { return reply; });
        runTask(inbox->getSelfOrdersList());
        EXPECT_EQ(refs(), before) << c.name;
        EXPECT_FALSE(inbox->isLoading) << c.name;
        EXPECT_EQ(failedToasts(), QStringList{QString::fromUtf8(c.toast)}) << c.name;
    }
}

// The backend took the inbox's list request and never answered: once it
// answers again, the refresh lists the orders and the inbox's wait ends with
// it, while the first request still waits for its time-out.
TEST_F(SelfOrderInboxTest, ARefreshAfterAnUnansweredLoadListsTheOrdersAndEndsTheWait) {
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    // Ten seconds have to be long enough for the refresh to finish while the first request still
    // hangs, and short enough for that request to time out within the last wait of 60 seconds.
    DioServices::setTimeouts(DioServices::connectTimeout(), std::chrono::seconds(10));
    // The time-outs are shared by the whole program. A destructor puts them back even when a fatal
    // assertion leaves the test early.
    struct Restore {
        ~Restore() { DioServices::resetTimeouts(); }
    } restore;
    // One fault is queued, so it swallows the first request and the refresh passes through to the
    // double.
    proxy.queue({FaultProxy::Fault::NoAnswer});
    // Started detached, because runTask would not return before the time-out.
    runDetached(inbox->getSelfOrdersList(), QStringLiteral("the unanswered load"));
    // The refresh may start only when the proxy has seen the first request; otherwise the two
    // could change places and the refresh would take the fault.
    ASSERT_TRUE(waitUntil([&] { return proxy.requestsSeen() == 1; }, 60000));
    EXPECT_TRUE(inbox->isLoading);

    runDetached(inbox->getSelfOrdersList(), QStringLiteral("the refresh"));
    ASSERT_TRUE(waitUntil([&] { return !inbox->selfOrderList.isEmpty(); }, 60000));
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1001", "SO-1003"}));
    // The first request is still open here, so the flag follows the newest load and not the number
    // of running transfers.
    EXPECT_FALSE(inbox->isLoading);

    // Its time-out changes nothing and tells nothing.
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }, 60000));
    // Gives the timed-out call a turn of the event loop to deliver its result, so that the checks
    // below do not pass merely because it was not handled yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(inbox->isLoading);
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1001", "SO-1003"}));
    EXPECT_TRUE(failedToasts().isEmpty());
}

TEST_F(SelfOrderInboxTest, PickingAnOrderLoadsItsLinesOntoTheCard) {
    runTask(inbox->getSelfOrdersList());
    // An order without a reference cannot be picked.
    SelfOrderList nameless;
    EXPECT_FALSE(inbox->pickOrder(nameless));
    EXPECT_FALSE(inbox->isOrderShown);

    pick("SO-1001");
    // Terminal, shift, cashier and status go out as null although the till has the first three;
    // the status update is the call that fills them in.
    EXPECT_EQ(bodies(kInboxDetails), QStringList{R"({"companyCode":"C101","branchCode":"B01","posTerminalId":null,)"
                                                 R"("posShiftId":null,"cashierId":null,"orderStatus":null,)"
                                                 R"("orderRefId":"SO-1001","languageId":"3"})"});
    EXPECT_TRUE(inbox->isOrderShown);
    EXPECT_EQ(inbox->selectedOrderRefId, "SO-1001");
    EXPECT_EQ(inbox->selectedOrderAmount, "85.5");
    ASSERT_EQ(inbox->selectedOrderItems.size(), 3);
    // This refers into the picked lines and is good until the next pick replaces them.
    const OrderItems& kebab = inbox->selectedOrderItems[0];
    EXPECT_EQ(kebab.itemName, QString("Chicken Kebab"));
    EXPECT_EQ(kebab.itemNamewithtAR, QString("كباب دجاج"));
    EXPECT_EQ(kebab.itemPrice, QString("28.0"));
    EXPECT_EQ(kebab.purchaseCount, QString("2"));
    ASSERT_EQ(kebab.itemNotes->size(), 2);
    EXPECT_EQ(kebab.itemNotes->at(1).addOnItemNameAr, QString("جبنة إضافية"));
    EXPECT_EQ(inbox->selfOrderList[1].onlineOrderItems.size(), 3) << "the listed order takes the lines too";
    // formatDate gives the time of day alone, and an empty string for text it cannot read.
    EXPECT_EQ(SelfOrderController::formatDate(*inbox->selfOrderList[1].addDateTime), "12:05:00");
    EXPECT_EQ(SelfOrderController::formatDate(QStringLiteral("noon")), "");
    // The tile shows two rows in the interface's language.
    const auto rows = inbox->getpendingItems(inbox->selectedOrderItems);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].name + " / " + rows[1].unit + " / " + rows[1].count, "Fresh Lemon Mint / Glass / 2");

    // A failed details call leaves the card empty and says so.
    backend->route("POST", kInboxDetails, [](const TestBackend::Request&) {
        return TestBackend::Reply::fail(QStringLiteral("Order not found"));
    });
    // The pick itself stands although its details call fails: the card moves on to SO-1002, and
    // the three lines of SO-1001 do not stay behind under the new reference.
    pick("SO-1002");
    EXPECT_TRUE(inbox->selectedOrderItems.isEmpty());
    EXPECT_EQ(inbox->selectedOrderRefId, "SO-1002");
    EXPECT_EQ(failedToasts(), QStringList{"Error / Order not found"});
}

TEST_F(SelfOrderInboxTest, LinesThatArriveAfterTheOrderLeftTheListAreDropped) {
    runTask(inbox->getSelfOrdersList());
    backend->route("POST", kInboxDetails, [](const TestBackend::Request&) {
        // The reply carries one line, though an empty one, so an inbox that took it would show one
        // item and fail the check for an empty card.
        TestBackend::Reply reply = TestBackend::Reply::ok(InboxJson{{"orderRefId", "SO-1001"},
                                                                   {"onlineOrderItems", InboxJson::array({InboxJson::object()})}});
        reply.held = true;
        return reply;
    });
    // Not done through pick(), which waits for the loading to end; the held reply keeps it going
    // until releaseHeld().
    ASSERT_TRUE(inbox->pickOrder(inbox->selfOrderList[1]));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kInboxDetails).size() == 1; }));
    EXPECT_TRUE(inbox->isLoading);
    EXPECT_FALSE(inbox->pickOrder(inbox->selfOrderList[0])) << "no other pick while a call runs";
    // Another till accepts it meanwhile.
    runTask(inbox->selfOrderUpdate(QStringLiteral(
        R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"SO-1001","orderIdEnc":"x","deviceId":"PC-A","status":"S"})")));
    // The message came from PC-A, not from this till, and takes the order off the list at once,
    // without waiting for the running details call.
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1003"}));
    EXPECT_EQ(backend->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading; }));
    EXPECT_TRUE(inbox->selectedOrderItems.isEmpty());
    // The card stays open with its lines and amount cleared, in the same state as after a decision
    // made on this till.
    EXPECT_EQ(inbox->selectedOrderAmount, "0");
    EXPECT_TRUE(inbox->isOrderShown);
}

TEST_F(SelfOrderInboxTest, AcceptingTellsTheBackendAndTheOtherTillsAndClearsTheCard) {
    runTask(inbox->getSelfOrdersList());
    pick("SO-1001");
    inboxTags.clear();
    runTask(inbox->selfOrderStatusUpdate(QStringLiteral("S")));
    EXPECT_EQ(bodies(kInboxStatus), QStringList{R"({"companyCode":"C101","branchCode":"B01","posTerminalId":"2",)"
                                                R"("posShiftId":"SH-9001","cashierId":"CSH-2","orderStatus":"S",)"
                                                R"("orderRefId":"SO-1001","languageId":"3"})"});
    // The message travels over the socket, apart from the HTTP reply, so it may reach the double
    // after the status update has finished.
    ASSERT_TRUE(waitUntil([&] { return decisionsSent().size() == 1; }));
    // The orderIdEnc is the displayOrderIdEncStr of the backend's reply, as the test with the held
    // reply shows by sending a value of its own.
    EXPECT_EQ(decisionsSent().first(),
              R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"SO-1001","orderIdEnc":"U08xMDAx","deviceId":"PC-B","status":"S"})");
    // The order is gone before the list is loaded again, so the inbox removes it itself; the
    // reload further down then has to agree.
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1003"}));
    EXPECT_TRUE(inbox->selectedOrderItems.isEmpty());
    EXPECT_EQ(inbox->selectedOrderAmount, "0");
    EXPECT_EQ(inbox->selectedOrderRefId, "SO-1001");
    EXPECT_TRUE(inbox->isOrderShown);
    EXPECT_FALSE(inbox->isLoading);
    EXPECT_FALSE(inbox->isStatusUpdating);
    EXPECT_EQ(inboxTags.first(), "self-order+cart-update");
    EXPECT_EQ(inboxTags.last(), "self-order+cart-update");
    EXPECT_TRUE(failedToasts().isEmpty());
    // The backend lists it no more.
    runTask(inbox->getSelfOrdersList());
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1003"}));
    // It became an open eat-in order of the branch: the pending list and
    // the live board show it at its table with its lines.
    const InboxJson branch = {{"companyCode", "C101"}, {"branchCode", "B01"}};
    const DioResult pending =
        runTask(DioServices().post(branch, QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite")));
    QStringList open;
    // dump() keeps the quotes of a string and writes null as text, so the expected entry has
    // quoted parts. The order number is the reference without its hyphen, SO1001 for SO-1001.
    for (const auto& row : pending.data()["data"])
        open << QString::fromStdString(row["orderNo"].dump() + " " + row["tableName"].dump() + " " + row["deliveryType"].dump());
    EXPECT_TRUE(open.contains(R"("SO1001" "T1" "EFR")")) << open.join(", ").toStdString();
    const DioResult board = runTask(DioServices().post(branch, QStringLiteral("api/auth/erp/counter/list-pending-orders")));
    QStringList listed;
    // Each entry is the display number and the count of lines, so "SO1001 3" says that the three
    // lines seen on the card went into the order.
    for (const auto& row : board.data()["data"])
        listed << QString::fromStdString(row["displayOrderId"].get<std::string>() + " " +
                                         std::to_string(row["orderItemList"].size()));
    EXPECT_TRUE(listed.contains("SO1001 3")) << listed.join(", ").toStdString();

    // A rejection names no order made of it; a till without a device id sends "".
    auth->deviceId = QString();
    pick("SO-1003");
    runTask(inbox->selfOrderStatusUpdate(QStringLiteral("R")));
    ASSERT_TRUE(waitUntil([&] { return decisionsSent().size() == 2; }));
    EXPECT_EQ(decisionsSent().last(),
              R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","orderRefId":"SO-1003","orderIdEnc":null,"deviceId":"","status":"R"})");
    EXPECT_EQ(refs(), QStringList{"SO-1002"});
}

TEST_F(SelfOrderInboxTest, AFailedDecisionSendsNothingAndLeavesTheOrderPicked) {
    runTask(inbox->getSelfOrdersList());
    pick("SO-1002");
    // Another till decided first: the backend refuses.
    backend->state()["self_orders"]["orders"][1]["status"] = "S";
    // The status was changed in the double's own state, where SO-1002 is at index 1. The inbox is
    // not told, so it still lists the order and sends the decision.
    runTask(inbox->selfOrderStatusUpdate(QStringLiteral("R")));
    EXPECT_EQ(failedToasts(), QStringList{"Error / Order already processed"});
    // A refused order stays listed and picked with its two lines; only a later load or message
    // would take it away.
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1001", "SO-1003"}));
    EXPECT_EQ(inbox->selectedOrderRefId, "SO-1002");
    EXPECT_EQ(inbox->selectedOrderItems.size(), 2);
    EXPECT_EQ(inbox->selectedOrderAmount, "39.5");
    EXPECT_FALSE(inbox->isStatusUpdating);
    EXPECT_FALSE(inbox->isLoading);

    // A confirmation without the order's details is no confirmation.
    feedback.clear();
    // The reply reports success, but its data is null and so has no orderDetails to take an order
    // id from.
    backend->route("POST", kInboxStatus, [](const TestBackend::Request&) { return TestBackend::Reply::ok(InboxJson()); });
    runTask(inbox->selfOrderStatusUpdate(QStringLiteral("S")));
    EXPECT_EQ(failedToasts(), QStringList{"Error / Something went wrong"});
    EXPECT_EQ(refs().size(), 3);
    EXPECT_EQ(inbox->selectedOrderItems.size(), 2);
    // A message sent by mistake gets a chance to arrive before the log is checked. The check
    // covers both failed decisions, as the log was not cleared between them.
    QCoreApplication::processEvents();
    EXPECT_TRUE(decisionsSent().isEmpty());
}

TEST_F(SelfOrderInboxTest, ASecondDecisionWhileOneIsInFlightIsIgnored) {
    runTask(inbox->getSelfOrdersList());
    pick("SO-1001");
    backend->route("POST", kInboxStatus, [](const TestBackend::Request&) {
        TestBackend::Reply reply =
            TestBackend::Reply::ok(InboxJson{{"orderDetails", {{"displayOrderIdEncStr", "RU5D"}}}});
        reply.held = true;
        return reply;
    });
    // Detached, because the reply is held and runTask would wait for it.
    runDetached(inbox->selfOrderStatusUpdate(QStringLiteral("S")), QStringLiteral("accept"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kInboxStatus).size() == 1; }));
    EXPECT_TRUE(inbox->isStatusUpdating);
    // Both calls return while the first reply is still held, which they can do because they post
    // nothing. The different statuses show that the running call blocks any decision, not just a
    // repeated one.
    runTask(inbox->selfOrderStatusUpdate(QStringLiteral("R")));
    runTask(inbox->selfOrderStatusUpdate(QStringLiteral("S")));
    // One reply released means that one request was waiting.
    EXPECT_EQ(backend->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([&] { return !inbox->isStatusUpdating; }));
    ASSERT_TRUE(waitUntil([&] { return decisionsSent().size() == 1; }));
    // The two taps in flight posted nothing of their own.
    EXPECT_EQ(backend->requestsTo(kInboxStatus).size(), 1);
    EXPECT_TRUE(decisionsSent().first().contains(QLatin1String(R"("orderIdEnc":"RU5D")")));
    EXPECT_EQ(refs(), (QStringList{"SO-1002", "SO-1003"}));
}

TEST_F(SelfOrderInboxTest, TheInboxEmptiesWhenItStopsBeingShownAndClosingItHidesIt) {
    // The view is shown first, so that set(false) below is a change the inbox can react to.
    home->isSelfOrderView.set(true);
    runTask(inbox->getSelfOrdersList());
    pick("SO-1001");
    inbox->searchList = inbox->selfOrderList.mid(0, 1);
    home->isSelfOrderView.set(false);
    // Checked without a wait: the list is emptied within the call to set().
    EXPECT_TRUE(inbox->selfOrderList.isEmpty());
    EXPECT_EQ(inbox->searchList.size(), 1) << "the search and the card stay";
    EXPECT_EQ(inbox->selectedOrderItems.size(), 3);

    home->isSelfOrderView.set(true);
    Registry::instance().remove<SelfOrderController>();
    // The registry no longer holds the controller, so the pointer is cleared; refs() and pick()
    // must not be called after this.
    inbox = nullptr;
    EXPECT_FALSE(home->isSelfOrderView());
}
