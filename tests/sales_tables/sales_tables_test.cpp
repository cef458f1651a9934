// The branch's tables against the backend double: the table list and its
// offline copy, occupancy changed by other terminals' messages, a table's
// open orders with its waiting queue, and adding to and removing from the
// queue.

#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/table_list.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Drives a sales controller against a backend double and compares what the controller holds,
// stores and sends with expected text. The fixture's helpers flatten tables, order rows, request
// bodies and failure toasts into short strings or JSON, so a test can compare a whole list at
// once. A test first shapes the double, by editing its state or replacing a route, then runs a
// controller task and reads the result back. The double's request log, the recorded feedback and
// the online flag are shared by the steps of a test, so they are cleared or set just before the
// step they are to prove.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using BJson = TestBackend::Json;

// These paths both pick requests out of the log and name the routes a test replaces, so the two
// uses cannot drift apart.
const char* kTables = "api/auth/erp/counter/table/list";
const char* kTableOrders = "api/auth/erp/counter/order/pending-table-orders";
const char* kQueueList = "api/auth/erp/counter/table/queue/list";
const char* kQueueAdd = "api/auth/erp/counter/table/queue/add";
const char* kQueueDelete = "api/auth/erp/counter/table/queue/delete";

// A till of the demo restaurant (company C101, branch B01), user 501.
class SalesTablesTest : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        // A fatal assertion leaves just the function it fails in, so the base set-up can return
        // here half done; going on would use a backend that may not exist.
        if (HasFatalFailure()) return;
        // Drops the requests made during set-up, so tests can compare the complete list of bodies
        // sent to a path.
        backend->clearLog();
    }


    // Reads the codes at the moment of the call, so a test that changes the branch in auth changes
    // what the next load asks for.
    TerminalListRequestModal codes() const {
        TerminalListRequestModal r;
        r.companyCode = auth->companyCode;
        r.branchCode = auth->branchCode;
        return r;
    }

    // Keeps a callback that did not run apart from one that reported failure: both leave ok false,
    // but called differs.
    struct Outcome {
        bool called = false;
        bool ok = false;
        QString text;
    };
    // The callback writes to a local by reference, so it has to run before this method returns;
    // runTask drives the load to its end first.
    Outcome loadTables() {
        Outcome o;
        runTask(sales->fetchTable(codes(), [&o](bool ok, QString text) {
            o.called = true;
            o.ok = ok;
            o.text = text;
        }));
        return o;
    }

    // "<id> <name> <flag>" of each table held.
    static QStringList describe(const QList<TableListResponseModel>& tables) {
        // Missing fields become -1 or "?" instead of being skipped, so a table without a name
        // shows as "4 ? N" and fails the comparison visibly.
        QStringList out;
        for (const auto& t : tables)
            out << QStringLiteral("%1 %2 %3").arg(t.tableId.value_or(-1)).arg(t.tableName.value_or("?"),
                                                                              t.occupancyFlag.value_or("?"));
        return out;
    }
    // An unset list reads the same as an empty one here; a test that cares about the difference
    // must check the optional itself.
    QStringList held() const { return describe(sales->tableListResponse.data.value_or(QList<TableListResponseModel>())); }
    // Reads the offline copy directly, apart from the controller's view, because the two can
    // differ: an empty answer clears the view and leaves the copy.
    QList<TableListResponseModel> stored(const QString& user = QStringLiteral("501")) {
        return runTask(storedTables(user));
    }

    QList<BJson> bodies(const char* path) const {
        QList<BJson> out;
        for (const auto& r : backend->requestsTo(QString::fromLatin1(path))) out << r.json();
        return out;
    }
    // Keeps failure toasts and drops other feedback, so an empty result means no failure was
    // shown, not that nothing was shown.
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.text;
        return out;
    }

    // Returns a reference into the backend's state, so an edit through it shows up in the next
    // list the backend answers with.
    BJson& masters() { return backend->state()["sales_masters"]; }

    // An unpaid eat-in order of the backend at a table.
    void seatOrder(const char* orderId, int tableId) {
        // The table is matched by id: an order at table 3 carries the name "T3" although the list
        // calls that table "Terrace 1".
        BJson order = {{"orderId", orderId},         {"displayOrderId", orderId}, {"deliveryType", "EFR"},
                       {"paymentStatus", "A"},       {"orderItemList", BJson::array()},
                       {"tableDetails", {{"tableId", tableId}, {"tableName", "T" + std::to_string(tableId)}}}};
        backend->state()["orders"].push_back(order);
    }

    // "<orderId>" of each order row, "queue <no> <name> <mobile>" of each placeholder.
    QStringList rows() const {
        QStringList out;
        for (const auto& o : sales->tableOrders) {
            // The fourth part of a placeholder is its tableId, which the tests expect to be "#"; a
            // missing one would print "?" instead.
            if (o.hasBookDetails.value_or(false))
                out << QStringLiteral("queue %1 %2 %3 %4")
                           .arg(o.queueNumber.value_or(-1))
                           .arg(o.custName.value_or("?"), o.mobile.value_or("-"), o.tableId.value_or("?"));
            else out << o.orderId.value_or("?");
        }
        return out;
    }

};

// ---------------------------------------------------------------- table list

TEST_F(SalesTablesTest, OnlineListIsHeldAndEachNonEmptyListReplacesTheOfflineCopy) {
    const Outcome first = loadTables();
    EXPECT_TRUE(first.called && first.ok);
    EXPECT_EQ(first.text, trKey(QStringLiteral("auth_success_text")));
    // Compares the whole body, so an extra key or a second request fails as well as a wrong code.
    EXPECT_EQ(bodies(kTables), QList<BJson>{BJson({{"companyCode", "C101"}, {"branchCode", "B01"}})});
    const QStringList demo = {"1 T1 N", "2 T2 Y", "3 Terrace 1 N"};
    EXPECT_EQ(held(), demo);
    EXPECT_EQ(describe(stored()), demo);
    EXPECT_FALSE(sales->tableListResponse.isLoading);

    // A later list replaces the copy (a copy kept forever would offer tables
    // the branch no longer has).
    masters()["tables"].erase(2);
    // The third table has just been erased, so index 0 is still T1. One removal and one rename
    // together show that the copy is replaced, not merged: a merge would keep "3 Terrace 1 N".
    masters()["tables"][0]["tableName"] = "Window";
    ASSERT_TRUE(loadTables().ok);
    const QStringList later = {"1 Window N", "2 T2 Y"};
    EXPECT_EQ(held(), later);
    EXPECT_EQ(describe(stored()), later);

    // An empty answer empties the view but keeps the copy for offline use.
    masters()["tables"] = BJson::array();
    ASSERT_TRUE(loadTables().ok);
    EXPECT_TRUE(held().isEmpty());
    EXPECT_EQ(describe(stored()), later);

    // The view is empty at this point, so the two tables found after the offline load can come
    // from nowhere but the stored copy.
    common->isOnline = false;
    backend->clearLog();
    const Outcome offline = loadTables();
    EXPECT_TRUE(offline.ok);
    EXPECT_EQ(held(), later);
    // A load from the copy reports 200 like an online one, although no request was sent.
    EXPECT_EQ(sales->tableListResponse.status, 200);
    EXPECT_TRUE(backend->requests().isEmpty());
}

TEST_F(SalesTablesTest, OfflineCopyOfAnotherBranchIsNotUsed) {
    ASSERT_TRUE(loadTables().ok);
    common->isOnline = false;
    auth->branchCode = QStringLiteral("B02");
    // A copy of another branch counts as no tables, not as a failure: the load succeeds with an
    // empty list.
    EXPECT_TRUE(loadTables().ok);
    EXPECT_TRUE(held().isEmpty());
    // Going back to the first branch finds its three tables again, which shows that the mismatch
    // neither deleted nor overwrote the copy.
    auth->branchCode = QStringLiteral("B01");
    EXPECT_TRUE(loadTables().ok);
    EXPECT_EQ(held().size(), 3);
}

TEST_F(SalesTablesTest, FailedListKeepsThePreviousOneAndSaysWhy) {
    ASSERT_TRUE(loadTables().ok);
    const QStringList before = held();
    struct Case {
        const char* name;
        TestBackend::Reply reply;
        QString text;
    };
    // A 400 passes on the backend's own text, while a 500 and a successful reply of the wrong
    // shape both give the general connection text.
    const Case cases[] = {
        {"400", TestBackend::Reply::badRequest(QStringLiteral("Branch closed")), QStringLiteral("Branch closed")},
        {"500", TestBackend::Reply::json(BJson::object(), 500), trKey(QStringLiteral("common_no_internet"))},
        {"not a list", TestBackend::Reply::ok(BJson::object()), trKey(QStringLiteral("common_no_internet"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The route outlives this loop step, so the handler captures its own copy of the reply.
        const TestBackend::Reply reply = c.reply;
        backend->route("POST", QString::fromLatin1(kTables), [reply](const TestBackend::Request&) { return reply; });
        const Outcome o = loadTables();
        EXPECT_TRUE(o.called);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(held(), before);
        EXPECT_EQ(stored().size(), 3);
        EXPECT_FALSE(sales->tableListResponse.isLoading);
    }
    // Loaded without a caller to tell (the start-up load), the failure is shown.
    feedback.clear();
    // The "not a list" route of the last case is still in place, so this load fails too; with an
    // empty callback its text goes to a toast.
    runTask(sales->fetchTable(codes(), {}));
    EXPECT_EQ(failedToasts(), QStringList{trKey(QStringLiteral("common_no_internet"))});
}

TEST_F(SalesTablesTest, AnEatInOrderOccupiesItsTableUntilCancelled) {
    seatOrder("ORD-77", 3);
    ASSERT_TRUE(loadTables().ok);
    EXPECT_EQ(held(), (QStringList{"1 T1 N", "2 T2 Y", "3 Terrace 1 Y"}));
    // The order stays in the backend's orders and is just named as cancelled, so the table must be
    // freed by that mark, not by the order's absence. Table 2 stays "Y" throughout, with no order
    // seated by this test.
    backend->state()["cancelledOrders"].push_back("ORD-77");
    ASSERT_TRUE(loadTables().ok);
    EXPECT_EQ(held(), (QStringList{"1 T1 N", "2 T2 Y", "3 Terrace 1 N"}));
}

// ---------------------------------------------------------------- messages of other terminals

TEST_F(SalesTablesTest, MessagesFromOtherTerminalsChangeOnlyTheirTable) {
    ASSERT_TRUE(loadTables().ok);
    struct Case {
        const char* text;
        QStringList after;
    };
    // The cases build on each other: COUNTER_ORD frees table 2, then ORDER-INIT occupies 3 and 1,
    // with the id as text or as a number. From there table 3 is occupied, so a malformed
    // COUNTER_ORD for it that was wrongly accepted would show as "3 Terrace 1 N". Reordering the
    // cases changes the expected lists.
    const Case cases[] = {
        {R"({"msgFor":"COUNTER_ORD","tableId":"2","deliveryTypeSocket":"EFR"})", {"1 T1 N", "2 T2 N", "3 Terrace 1 N"}},
        {R"({"msgFor":"ORDER-INIT","tableId":"3","deliveryTypeSocket":"EFR"})", {"1 T1 N", "2 T2 N", "3 Terrace 1 Y"}},
        {R"({"msgFor":"ORDER-INIT","tableId":1})", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        // Unknown table, malformed texts and missing or mistyped fields change nothing.
        {R"({"msgFor":"COUNTER_ORD","tableId":"7"})", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {R"({"msgFor":"COUNTER_ORD","tableId":""})", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {R"({"msgFor":"COUNTER_ORD","tableId":[3]})", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {R"({"msgFor":7,"tableId":"3"})", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {R"({"tableId":"3"})", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {R"(["COUNTER_ORD","3"])", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {R"({"msgFor":"COUNTER_ORD","tableId":"3")", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
        {"", {"1 T1 Y", "2 T2 N", "3 Terrace 1 Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        runTask(sales->updateTableListSocket(QString::fromUtf8(c.text)));
        EXPECT_EQ(held(), c.after);
    }
}

TEST_F(SalesTablesTest, MessageBeforeAnyListLeavesAnEmptyList) {
    // Starts from no list at all, not an empty one. The message must leave a list that is present
    // but empty, without making up an entry for table 1.
    sales->tableListResponse.data.reset();
    runTask(sales->updateTableListSocket(QStringLiteral(R"({"msgFor":"ORDER-INIT","tableId":"1"})")));
    ASSERT_TRUE(sales->tableListResponse.data.has_value());
    EXPECT_TRUE(sales->tableListResponse.data->isEmpty());
}

// ---------------------------------------------------------------- table orders and queue

TEST_F(SalesTablesTest, SelectingATableListsItsOrdersNewestFirstThenItsWaitingCustomers) {
    // Two orders share table 2 and the third sits at table 1, so the result shows both the
    // ordering and the filtering by table.
    seatOrder("ORD-1", 2);
    seatOrder("ORD-2", 2);
    seatOrder("ORD-3", 1);
    ASSERT_TRUE(loadTables().ok);
    const TableListResponseModel t2 = sales->tableListResponse.data->at(1);
    backend->clearLog();
    runTask(sales->fetchPendingOrderFromTable(t2));
    // The checks do not rely on the queue's answer being there when the task returns, so they wait
    // for the request and then for its two entries.
    ASSERT_TRUE(waitUntil([&] { return !sales->isLoading && !backend->requestsTo(kQueueList).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return sales->tableQueue.size() == 2; }));

    // The table id goes to the orders call as the text "2" and to the queue call as the number 2.
    EXPECT_EQ(bodies(kTableOrders), QList<BJson>{BJson::parse(
                                        R"({"companyCode":"C101","branchCode":"B01","tableId":"2","languageId":"3"})")});
    // The queue body always carries all six keys, unset ones null.
    EXPECT_EQ(bodies(kQueueList), QList<BJson>{BJson::parse(R"({"companyCode":"C101","branchCode":"B01",
        "mobileNo":null,"custName":null,"tableId":2,"queueNo":null})")});
    EXPECT_EQ(rows(), (QStringList{"ORD-2", "ORD-1", "queue 1 Fahad 966501234567 #",
                                   QStringLiteral("queue 2 %1 - #").arg(QString::fromUtf8("سارة"))}));
    EXPECT_TRUE(sales->tableOrdersMode);
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("pending_label"));

    // A customer whose order is already listed gets no second, placeholder row.
    for (BJson& order : backend->state()["orders"])
        if (order["orderId"] == "ORD-1") order["queueNumber"] = 1;
    // ORD-1 now carries queue number 1, which is Fahad's, so his placeholder must go: two orders
    // and two placeholders become three rows.
    runTask(sales->fetchPendingOrderFromTable(t2));
    ASSERT_TRUE(waitUntil([&] { return !sales->isLoading && sales->tableOrders.size() == 3; }));
    EXPECT_EQ(rows(), (QStringList{"ORD-2", "ORD-1", QStringLiteral("queue 2 %1 - #").arg(QString::fromUtf8("سارة"))}));
    // Selecting a table also writes it into orderRequest, which is where addTableQueue takes its
    // table from.
    EXPECT_EQ(sales->orderRequest.tableId, QStringLiteral("2"));
    EXPECT_EQ(sales->orderRequest.tableName, QStringLiteral("T2"));
    EXPECT_FALSE(sales->orderListResponse.isError);
    EXPECT_FALSE(sales->tableQueueResponse.isError);
}

TEST_F(SalesTablesTest, FailedTableOrdersCallKeepsTheShownOrdersAndMarksTheFailure) {
    seatOrder("ORD-1", 2);
    OrderInitRequestModel request;
    request.tableId = QStringLiteral("2");
    runTask(sales->getTablePendingOrdersList(request));
    ASSERT_TRUE(waitUntil([&] { return sales->tableQueue.size() == 2 && !sales->isLoading; }));
    const QStringList shown = rows();
    // One order and two waiting customers; without rows on show, the later check that they are
    // kept would prove nothing.
    ASSERT_EQ(shown.size(), 3);
    struct Case {
        const char* name;
        TestBackend::Reply reply;
        int status;
        bool ordersError;
        bool queueError;
    };
    // Where the failure is marked depends on its kind: a 400 sets status and message but no error
    // flag, a 502 flags the orders response, and a 200 with unreadable rows flags the queue
    // response. Since the 502 case comes before one that expects ordersError false, each call must
    // also reset the flag left by the one before.
    const Case cases[] = {
        {"400", TestBackend::Reply::badRequest(QStringLiteral("Table closed")), 400, false, false},
        {"502", TestBackend::Reply::json(BJson::object(), 502), 502, true, false},
        {"not orders", TestBackend::Reply::ok(BJson::parse(R"([1,2])")), 200, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TestBackend::Reply reply = c.reply;
        backend->route("POST", QString::fromLatin1(kTableOrders), [reply](const TestBackend::Request&) { return reply; });
        backend->clearLog();
        runTask(sales->getTablePendingOrdersList(request));
        EXPECT_FALSE(sales->isLoading);
        EXPECT_EQ(sales->orderListResponse.status, c.status);
        EXPECT_EQ(sales->orderListResponse.isError, c.ordersError);
        EXPECT_EQ(sales->tableQueueResponse.isError, c.queueError);
        EXPECT_EQ(rows(), shown);
        // The queue is asked for after the orders have been read, so a failed orders call must not
        // lead to a queue request.
        EXPECT_TRUE(backend->requestsTo(kQueueList).isEmpty());
        if (c.status == 400) { EXPECT_EQ(sales->orderListResponse.message, QStringLiteral("Table closed")); }
    }
}

TEST_F(SalesTablesTest, QueueReplyWithResponseCodeZeroKeepsTheLoadedQueue) {
    runTask(sales->fetchTableQueueList(QStringLiteral("2")));
    ASSERT_EQ(sales->tableQueue.size(), 2);
    // Three bad answers follow, and the two loaded entries must survive them: a refusal, which is
    // not an error, then a queue number that is not a number, then a 503.
    backend->route("POST", QString::fromLatin1(kQueueList),
                   [](const TestBackend::Request&) { return TestBackend::Reply::fail(QStringLiteral("none")); });
    runTask(sales->fetchTableQueueList(QStringLiteral("2")));
    EXPECT_EQ(sales->tableQueue.size(), 2);
    EXPECT_FALSE(sales->tableQueueResponse.isError);

    backend->route("POST", QString::fromLatin1(kQueueList), [](const TestBackend::Request&) {
        return TestBackend::Reply::ok(BJson::parse(R"([{"queueNo":"one"}])"));
    });
    runTask(sales->fetchTableQueueList(QStringLiteral("2")));
    EXPECT_EQ(sales->tableQueue.size(), 2);
    EXPECT_TRUE(sales->tableQueueResponse.isError);
    EXPECT_FALSE(sales->isLoading);

    backend->route("POST", QString::fromLatin1(kQueueList),
                   [](const TestBackend::Request&) { return TestBackend::Reply::json(BJson::object(), 503); });
    runTask(sales->fetchTableQueueList(QStringLiteral("2")));
    EXPECT_EQ(sales->tableQueue.size(), 2);
    EXPECT_TRUE(sales->tableQueueResponse.isError);
    // The error flag was already set by the previous answer, so the status is what identifies this
    // failure.
    EXPECT_EQ(sales->tableQueueResponse.status, 503);
}

TEST_F(SalesTablesTest, AddingAndRemovingAWaitingCustomer) {
    sales->orderRequest.tableId = QStringLiteral("3");
    sales->queueCustomerName = QStringLiteral("Noura");
    sales->queueMobile = QStringLiteral("0551234567");
    runTask(sales->addTableQueue());
    // The mobile number is sent as typed and queueNo is null, because the number is given out on
    // the backend's side.
    EXPECT_EQ(bodies(kQueueAdd), QList<BJson>{BJson::parse(R"({"companyCode":"C101","branchCode":"B01",
        "mobileNo":"0551234567","custName":"Noura","tableId":3,"queueNo":null})")});
    ASSERT_EQ(sales->tableQueue.size(), 1);
    EXPECT_EQ(sales->tableQueue[0].custName, QStringLiteral("Noura"));
    // The new entry gets number 3 although it is the first at table 3, and its mobile number comes
    // back without the leading zero: 0551234567 is shown as 551234567.
    EXPECT_EQ(rows(), QStringList{"queue 3 Noura 551234567 #"});
    EXPECT_TRUE(failedToasts().isEmpty());

    backend->clearLog();
    // The entry's queue number and its table both happen to be 3. They are passed as text and
    // reach the body as numbers.
    runTask(sales->clearUserFromQueue(QStringLiteral("3"), QStringLiteral("3")));
    EXPECT_EQ(bodies(kQueueDelete), QList<BJson>{BJson::parse(R"({"companyCode":"C101","branchCode":"B01",
        "mobileNo":null,"custName":null,"tableId":3,"queueNo":3})")});
    // One list request after the delete shows that the queue is read again from the backend.
    EXPECT_EQ(backend->requestsTo(kQueueList).size(), 1);
    EXPECT_TRUE(sales->tableQueue.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(sales->isLoading);
}

TEST_F(SalesTablesTest, RefusedOrOfflineQueueAddChangesNothingAndSaysSo) {
    // Loads two entries first, so that "changes nothing" has something to keep.
    runTask(sales->fetchTableQueueList(QStringLiteral("2")));
    backend->clearLog();
    sales->orderRequest.tableId = QStringLiteral("2");
    sales->queueCustomerName = QStringLiteral("");
    sales->queueMobile = QStringLiteral("0551234567");
    runTask(sales->addTableQueue());
    // An empty name is not stopped at the till: the add request goes out and is refused, and no
    // reload of the queue follows.
    EXPECT_EQ(backend->requestsTo(kQueueAdd).size(), 1);
    EXPECT_TRUE(backend->requestsTo(kQueueList).isEmpty());
    EXPECT_EQ(sales->tableQueue.size(), 2);
    EXPECT_EQ(failedToasts(), QStringList{"Customer name and table are required"});

    feedback.clear();
    backend->clearLog();
    common->isOnline = false;
    // With a valid name, being offline is the one reason left for the add to fail, and it must
    // fail before a request is sent.
    sales->queueCustomerName = QStringLiteral("Noura");
    runTask(sales->addTableQueue());
    EXPECT_TRUE(backend->requests().isEmpty());
    EXPECT_EQ(failedToasts(), QStringList{trKey(QStringLiteral("common_no_internet"))});
}

TEST_F(SalesTablesTest, QueueCallsAreIgnoredWhileOneIsOnItsWay) {
    backend->route("POST", QString::fromLatin1(kQueueDelete), [](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::ok(BJson());
        // A held reply lets the request reach the log but keeps its answer back until releaseHeld,
        // which leaves the first call unfinished for as long as the test needs.
        r.held = true;
        return r;
    });
    sales->orderRequest.tableId = QStringLiteral("2");
    sales->queueCustomerName = QStringLiteral("Noura");
    sales->queueMobile = QStringLiteral("0551234567");
    bool firstDone = false;
    // The controller and the flag are parameters, not captures: a coroutine copies its parameters
    // into its own frame, while captures stay in the lambda object.
    auto first = [](SalesController* s, bool* done) -> QCoro::Task<> {
        co_await s->clearUserFromQueue(QStringLiteral("1"), QStringLiteral("2"));
        *done = true;
    };
    auto task = first(sales, &firstDone);
    // The first delete must have reached the backend before the other calls start, or they would
    // not meet a call in progress.
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kQueueDelete).size() == 1; }));
    // Both calls finish at once without sending anything; they are dropped, not queued, as the
    // counts below show.
    runTask(sales->clearUserFromQueue(QStringLiteral("2"), QStringLiteral("2")));
    runTask(sales->addTableQueue());
    EXPECT_EQ(backend->requestsTo(kQueueDelete).size(), 1);
    EXPECT_TRUE(backend->requestsTo(kQueueAdd).isEmpty());
    EXPECT_EQ(backend->releaseHeld(), 1);
    // The task can be moved but not copied. It is run to its end here so that firstDone is written
    // while it still exists.
    runTask(std::move(task));
    EXPECT_TRUE(firstDone);
    // The same add that was ignored before now goes out, which shows that the block ends with the
    // first call.
    runTask(sales->addTableQueue());
    EXPECT_EQ(backend->requestsTo(kQueueAdd).size(), 1);
}

} // namespace
