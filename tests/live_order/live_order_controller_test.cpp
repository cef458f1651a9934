// The live orders board's loads against the backend double: the day's
// reservations, counter orders and the delivery partner's load in that
// order, the status lists and tabs, reservation rows and failed loads.

#include "support/console_lines.h"
#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/services/dio_services.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <gtest/gtest.h>

namespace {

using BJson = TestBackend::Json;

const QString kCounterList = QStringLiteral("api/auth/erp/counter/list-pending-orders");
const QString kReservations = QStringLiteral("api/online/counter/reservation/list");

// The board with the delivery partner's load recorded, not made.
class RecordingBoard : public LiveOrderController {
public:
    QStringList partnerLoads;
    // What the backend had been asked when the partner's load started.
    QStringList pathsAtPartnerLoad;
    TestBackend* backend = nullptr;
    QCoro::Task<> getJahizOrdersList(LivePendingOrderListRequestModel request) override {
        partnerLoads << wire::dump(request.toJsonJahiz());
        for (const auto& r : backend->requests()) pathsAtPartnerLoad << r.path;
        co_return;
    }
};

class LiveOrderBoardTest : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        backend->state()["live_orders"]["day"] = "2026-03-04";
        board = new RecordingBoard();
        board->backend = backend.get();
        board->today = [] { return QDate(2026, 3, 4); };
        ASSERT_EQ(Registry::instance().put<LiveOrderController>(board), board);
        backend->clearLog();
    }

    // "<display id> <colour> <time text>" of each row.
    static QStringList describe(const QList<LiveOrderController::Row>& rows) {
        QStringList out;
        for (const auto& row : rows)
            out << QStringLiteral("%1 %2 %3")
                       .arg(row->displayOrderId.value_or("-"), QString::number(row->statusColor, 16).toUpper(),
                            row->statusTimeStr);
        return out;
    }
    static QStringList ids(const QList<LiveOrderController::Row>& rows) {
        QStringList out;
        for (const auto& row : rows) out << row->displayOrderId.value_or("-");
        return out;
    }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& call : feedback.calls())
            if (call.type == ToastType::FAILED) out << call.text;
        return out;
    }
    // Lists the tab as a tab tap does.
    void chooseTab(const char* tab) {
        board->clearItemsFromCart();
        board->selectedStatusTab = QString::fromLatin1(tab);
        board->showPendingOrderItems();
    }
    LivePendingOrderListRequestModel branchRequest() const {
        return {auth->companyCode, auth->branchCode, QStringLiteral("ALL")};
    }

    RecordingBoard* board = nullptr;
};

} // namespace

TEST_F(LiveOrderBoardTest, StartingTheBoardLoadsReservationsCounterOrdersThenThePartnersInThatOrder) {
    common->isReservationOrder = true;
    common->reservationOrderView = true;
    runTask(board->initLiveOrder());

    QStringList paths;
    QStringList bodies;
    for (const auto& r : backend->requests()) {
        paths << r.path;
        bodies << QString::fromUtf8(r.body);
    }
    EXPECT_EQ(paths, QStringList({kReservations, kCounterList}));
    EXPECT_EQ(bodies, QStringList({R"({"companyCode":"C101","branchCode":"B01","status":"A","reservationDate":"2026-03-04"})",
                                   R"({"companyCode":"C101","branchCode":"B01","status":"ALL","languageId":"3"})"}));
    EXPECT_EQ(board->partnerLoads, QStringList{R"({"branchId":"B01","status":"ALL","languageId":"3"})"});
    EXPECT_EQ(board->pathsAtPartnerLoad, paths) << "the partner's load starts after the counter orders answered";
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_FALSE(common->reservationOrderView);
    EXPECT_FALSE(board->isLoading);
    EXPECT_TRUE(failedToasts().isEmpty());

    // The all tab: every row, the last of the reply first, cancelled too.
    EXPECT_EQ(ids(board->visibleOrderList), QStringList({"2007", "2006", "2005", "2004", "2003", "2002", "2001"}));
    EXPECT_EQ(ids(board->tabOrderList), ids(board->visibleOrderList));
    EXPECT_EQ(board->statusButtonLabel, "accept_label");
    // Each row in its status list with its colour and the time of its status;
    // the cancelled 2005 only in the all list.
    EXPECT_EQ(describe(board->pendingOrderList), QStringList({"2007 FFD84040 2026-03-04 11:15:00", "2001 FFD84040 2026-03-04 09:05:00"}));
    EXPECT_EQ(describe(board->acceptedOrderList), QStringList({"2006 FF0F7BCF 2026-03-04 11:02:00", "2002 FF0F7BCF 2026-03-04 09:22:00"}));
    EXPECT_EQ(describe(board->readyOrderList), QStringList({"2003 FF01A87C 2026-03-04 10:05:00"}));
    EXPECT_EQ(describe(board->deliveredOrderList), QStringList({"2004 FFED8710 2026-03-04 10:18:00"}));
    EXPECT_EQ(describe({board->visibleOrderList[2]}), QStringList({"2005 FFD84040 2026-03-04 10:30:00"}));
    // One object per row, wherever it is listed.
    EXPECT_EQ(board->visibleOrderList[0].get(), board->pendingOrderList[0].get());
    EXPECT_EQ(board->liveOrderResponse.data->at(1).get(), board->acceptedOrderList[0].get());
    EXPECT_EQ(board->liveOrderResponse.status, 200);

    // The day's reservations, the last of the reply first.
    QStringList reservations;
    for (const auto& r : board->reservationList) reservations << *r.reservationId;
    EXPECT_EQ(reservations, QStringList({"RES-3004", "RES-3003", "RES-3002", "RES-3001"}));
}

TEST_F(LiveOrderBoardTest, EachTabListsItsRowsAndTheNextStep) {
    runTask(board->initLiveOrder());
    const struct {
        const char* tab;
        QStringList rows;
        const char* step;
        const char* button;
    } cases[] = {
        {"pending_label", {"2007", "2001"}, "2", "accept_label"},
        {"accepted_label", {"2006", "2002"}, "3", "order_ready_label"},
        {"order_ready_label", {"2003"}, "4", "delivered_label"},
        {"delivered_label", {"2004"}, "5", "reject_label"},
        {"reservation_label", {"RES-3004", "#", "2006"}, "5", "accept_label"},
        {"all_label", {"2007", "2006", "2005", "2004", "2003", "2002", "2001"}, "5", "accept_label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        chooseTab(c.tab);
        EXPECT_EQ(ids(board->visibleOrderList), c.rows);
        EXPECT_EQ(ids(board->tabOrderList), c.rows);
        EXPECT_EQ(board->deliveryStatus, c.step);
        EXPECT_EQ(board->statusButtonLabel, c.button);
    }
    // A tab value of no list lists nothing and changes no step.
    chooseTab("eat_in_label");
    EXPECT_TRUE(board->visibleOrderList.isEmpty());
    EXPECT_EQ(board->deliveryStatus, "5");
}

TEST_F(LiveOrderBoardTest, AReservationWithItemsIsARowOfItsLinesAndLeavesTheOrderRequestAlone) {
    runTask(board->initLiveOrder());
    board->orderInitRequest.tableName = QStringLiteral("T9");
    chooseTab("reservation_label");
    ASSERT_EQ(board->visibleOrderList.size(), 3);
    EXPECT_EQ(board->orderInitRequest.tableName, std::nullopt) << "a tab tap gives a fresh request";
    board->orderInitRequest.tableName = QStringLiteral("T9");
    board->visibleOrderList.clear();
    board->tabOrderList.clear();
    board->showPendingOrderItems();
    EXPECT_EQ(board->orderInitRequest.tableName, "T9");

    // RES-3001: eat in on the terrace with two lines, made into order 2006.
    const LiveOrderList& eatIn = *board->visibleOrderList[2];
    EXPECT_EQ(eatIn.displayOrderId, "2006");
    EXPECT_EQ(eatIn.reservationFrom, "2026-03-04 11:00:00");
    EXPECT_EQ(eatIn.reservationTo, "2026-03-04 12:00:00");
    EXPECT_EQ(eatIn.statusTimeStr, "2026-03-04 11:00:00");
    EXPECT_EQ(eatIn.orderTimeStr, "2026-03-04 11:00:00");
    EXPECT_EQ(eatIn.deliveryTypeLabel, "EAT IN");
    EXPECT_EQ(eatIn.deliveryTypeLabelAr, QStringLiteral(u"طلب محلي"));
    EXPECT_EQ(eatIn.deliveryTypeColor, 0xFF0F7BCFu);
    EXPECT_EQ(eatIn.deliveryTypeIcon, "table_restaurant");
    EXPECT_EQ(eatIn.statusColor, 0xFFD84040u);
    EXPECT_EQ(eatIn.tokenNo, "");
    EXPECT_EQ(eatIn.orderStatus, "A");
    EXPECT_EQ(eatIn.totalOrderAmt.dump(), "0");
    ASSERT_TRUE(eatIn.deliveryCompanyDetails);
    EXPECT_EQ(eatIn.deliveryCompanyDetails->displayName, "EAT IN");
    ASSERT_TRUE(eatIn.orderItemList);
    ASSERT_EQ(eatIn.orderItemList->size(), 2);
    const OrderItems& kebab = eatIn.orderItemList->first();
    EXPECT_EQ(kebab.itemName, "Chicken Kebab");
    EXPECT_EQ(kebab.itemNamewithtAR, QStringLiteral(u"كباب دجاج"));
    EXPECT_EQ(kebab.itemUnitPrice, "28.0");
    EXPECT_EQ(kebab.itemPrice, "28.0");
    EXPECT_EQ(kebab.orderItemId, "1001");
    EXPECT_EQ(kebab.deliveryType, "EFR");
    EXPECT_TRUE(kebab.itemNotes && kebab.itemNotes->isEmpty());

    // RES-3002: take out, no order yet; RES-3004 has no order number and
    // shows its reservation id. RES-3003 has no items and no row.
    EXPECT_EQ(board->visibleOrderList[1]->deliveryTypeColor, 0xFF01A87Cu);
    EXPECT_EQ(board->visibleOrderList[1]->deliveryTypeIcon, "shopping_bag");
    EXPECT_EQ(board->visibleOrderList[0]->displayOrderId, "RES-3004");
}

TEST_F(LiveOrderBoardTest, ACellPreviewsTwoLinesAndResetShowsTheWholeTab) {
    QList<OrderItems> lines;
    for (int i = 1; i <= 6; ++i) {
        OrderItems line;
        line.itemName = QStringLiteral("Item %1").arg(i);
        line.itemNamewithtAR = QStringLiteral(u"صنف %1").arg(i);
        line.itemTotal = 10.125 * i;
        lines << line;
    }
    lines[1].itemNamewithtAR.reset();
    using Preview = QList<QPair<QString, QString>>;
    EXPECT_EQ(board->getpendingItems(lines), (Preview{{"Item 1", "10.13"}, {"Item 2", "20.25"}}));
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    EXPECT_EQ(board->getpendingItems(lines), (Preview{{QStringLiteral(u"صنف 1"), "10.13"}, {"Item 2", "20.25"}}));
    Translator::instance().setLocale(QStringLiteral("en_EN"));

    runTask(board->initLiveOrder());
    board->typeFilter = QStringLiteral("eat_in_label");
    board->visibleOrderList = {board->tabOrderList[1], board->tabOrderList[5]};
    board->resetList();
    EXPECT_EQ(board->typeFilter, "ALL");
    EXPECT_EQ(ids(board->visibleOrderList), ids(board->tabOrderList));
}

TEST_F(LiveOrderBoardTest, ClearingTheBoardEmptiesTheSalesCartToo) {
    OrderItems line;
    line.itemId = QStringLiteral("1001");
    sales->cartItems = {line};
    runTask(board->initLiveOrder());
    EXPECT_TRUE(sales->cartItems.isEmpty());
    board->searchController = QStringLiteral("2003");
    board->selectedOrderItems = {line};
    board->clearItemsFromCart();
    EXPECT_TRUE(board->visibleOrderList.isEmpty());
    EXPECT_TRUE(board->searchController.isEmpty());
    EXPECT_TRUE(board->selectedOrderItems.isEmpty());

    // A fuel station's board starts on the all tab too.
    auth->merchantType = QStringLiteral("FUEL");
    LiveOrderController fuel;
    EXPECT_EQ(fuel.selectedStatusTab, "all_label");
}

// A day without orders: nothing of the earlier reply stays on the all tab.
TEST_F(LiveOrderBoardTest, ADayWithoutOrdersEmptiesTheAllList) {
    runTask(board->initLiveOrder());
    ASSERT_EQ(board->visibleOrderList.size(), 7);
    backend->route("POST", kCounterList, [](const TestBackend::Request&) {
        return TestBackend::Reply::fail(QStringLiteral("No orders found"), 0);
    });
    board->clearItemsFromCart();
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_TRUE(board->liveOrderResponse.data->isEmpty());
    EXPECT_TRUE(board->visibleOrderList.isEmpty());
    EXPECT_TRUE(board->pendingOrderList.isEmpty());
    EXPECT_TRUE(failedToasts().isEmpty());
}

// A row of status 2 without its accept time is sorted with an empty time,
// and the rows after it are sorted too.
TEST_F(LiveOrderBoardTest, ARowWithoutItsStatusTimeIsSortedWithNone) {
    backend->state()["live_orders"]["counterOrders"][1].erase("orderAcceptTimeStr");
    runTask(board->initLiveOrder());
    EXPECT_EQ(describe(board->acceptedOrderList), QStringList({"2006 FF0F7BCF 2026-03-04 11:02:00", "2002 FF0F7BCF "}));
    EXPECT_EQ(board->pendingOrderList.size(), 2);
    EXPECT_EQ(board->visibleOrderList.size(), 7);
}

// The refresh pressed while the last load waits: only the newer reply fills
// the lists, however late the older one comes.
TEST_F(LiveOrderBoardTest, OnlyTheLatestOfOverlappingLoadsFillsTheLists) {
    runTask(board->initLiveOrder());
    backend->state()["live_orders"]["holdNext"] = true;
    board->clearItemsFromCart();
    auto first = board->getLiveOrdersList(branchRequest());
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kCounterList).size() == 2; }));
    // The second load sees the day's orders less the first two.
    BJson& rows = backend->state()["live_orders"]["counterOrders"];
    rows.erase(rows.begin(), rows.begin() + 2);
    board->clearItemsFromCart();
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_EQ(backend->releaseHeld(), 1);
    runTask(std::move(first));
    EXPECT_EQ(ids(board->visibleOrderList), QStringList({"2007", "2006", "2005", "2004", "2003"}));
    EXPECT_EQ(ids(board->pendingOrderList), QStringList({"2007"}));
    EXPECT_EQ(board->liveOrderResponse.data->size(), 5);
    EXPECT_FALSE(board->isLoading);
}

// A refused load tells the cashier once, ends its loading, keeps what the
// board showed, and the start goes on to the next load.
TEST_F(LiveOrderBoardTest, AFailedLoadIsToldOnceAndTheStartGoesOn) {
    backend->route("POST", kReservations, [](const TestBackend::Request&) {
        return TestBackend::Reply::badRequest(QStringLiteral("Reservations are closed"));
    });
    QStringList tags;
    QObject::connect(board, &Controller::updated, [&](const QStringList& t) { tags << t.join('+'); });
    runTask(board->initLiveOrder());
    EXPECT_EQ(failedToasts(), QStringList{"Reservations are closed"});
    EXPECT_TRUE(board->reservationList.isEmpty());
    EXPECT_EQ(board->visibleOrderList.size(), 7) << "the counter orders still loaded";
    EXPECT_EQ(board->partnerLoads.size(), 1);
    EXPECT_FALSE(board->isLoading);
    EXPECT_EQ(tags.count("pending-order"), 2) << "each load's end";

    feedback.clear();
    backend->route("POST", kCounterList, [](const TestBackend::Request&) {
        return TestBackend::Reply::badRequest(QStringLiteral("Branch closed"));
    });
    const QStringList shownBefore = ids(board->visibleOrderList);
    const QStringList pendingBefore = ids(board->pendingOrderList);
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_EQ(failedToasts(), QStringList{"Branch closed"});
    EXPECT_EQ(ids(board->visibleOrderList), shownBefore);
    EXPECT_EQ(ids(board->pendingOrderList), pendingBefore);
    EXPECT_FALSE(board->isLoading);

    // A reply cut off on the way: the REST client tells the cashier, and the
    // board adds no toast of its own.
    feedback.clear();
    backend->route("POST", kCounterList, [](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::ok(BJson::array());
        r.cutOff = true;
        return r;
    });
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_EQ(failedToasts(), QStringList{trKey(QStringLiteral("common_no_internet"))});
    EXPECT_EQ(ids(board->visibleOrderList), shownBefore);
    EXPECT_FALSE(board->isLoading);
}

// A reply the board cannot read as a list changes nothing it shows.
TEST_F(LiveOrderBoardTest, AnUnreadableReplyKeepsThePreviousLists) {
    runTask(board->initLiveOrder());
    const QStringList accepted = describe(board->acceptedOrderList);
    backend->state()["live_orders"]["reservations"][0]["mobile"] = "call me";
    runTask(board->getReservOrdersList(QStringLiteral("2026-03-04")));
    EXPECT_EQ(board->reservationList.size(), 4);
    backend->route("POST", kCounterList, [](const TestBackend::Request&) {
        return TestBackend::Reply::ok(BJson{{"orderId", "ORD-1"}});
    });
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_EQ(describe(board->acceptedOrderList), accepted);
    EXPECT_EQ(board->liveOrderResponse.data->size(), 7);
    EXPECT_EQ(ids(board->visibleOrderList), QStringList({"2007", "2006", "2005", "2004", "2003", "2002", "2001"}));
    EXPECT_FALSE(board->isLoading);
}

// One order of the day the till cannot read costs that order alone, with a
// line in the log naming it and the key: every other order is listed and
// sorted, on the first load and on a later one.
TEST_F(LiveOrderBoardTest, AnUnreadableOrderIsLeftOutAndTheOthersAreListed) {
    const struct {
        const char* what;
        const char* key;
        BJson value;
    } cases[] = {
        {"a text for its status", "deliveryStatus", "4"},
        {"a line whose unit's version is a text", "orderItemList",
         BJson::array({{{"itemId", "1001"}, {"purchaseCount", 1}, {"unitDetails", {{"unitId", "U1"}, {"version", "1"}}}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BJson kept = backend->state()["live_orders"]["counterOrders"][3];
        backend->state()["live_orders"]["counterOrders"][3][c.key] = c.value;
        ConsoleLines console;
        board->clearItemsFromCart();
        runTask(board->getLiveOrdersList(branchRequest()));
        backend->state()["live_orders"]["counterOrders"][3] = kept;
        EXPECT_EQ(ids(board->visibleOrderList), QStringList({"2007", "2006", "2005", "2003", "2002", "2001"}));
        EXPECT_EQ(ids(board->pendingOrderList), QStringList({"2007", "2001"}));
        EXPECT_EQ(ids(board->readyOrderList), QStringList({"2003"}));
        EXPECT_TRUE(board->deliveredOrderList.isEmpty());
        EXPECT_EQ(board->liveOrderResponse.data->size(), 6);
        EXPECT_EQ(console.count(QStringLiteral("a counter order could not be read and is not shown: 2004: \"")), 1);
        EXPECT_FALSE(board->isLoading);
        EXPECT_TRUE(failedToasts().isEmpty());
    }
    // Mended at the backend: the next load lists it again.
    board->clearItemsFromCart();
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_EQ(ids(board->visibleOrderList), QStringList({"2007", "2006", "2005", "2004", "2003", "2002", "2001"}));
}

// A self order accepted at a till is one of the branch's orders of the day:
// the board lists it with the others, every one of them read.
TEST_F(LiveOrderBoardTest, AnAcceptedSelfOrderIsListedWithTheDaysOrders) {
    backend->state()["live_orders"].erase("day"); // the accepted order is today's
    const DioResult placed = runTask(DioServices().postWithoutToken(BJson{{"lines", 4}}, QStringLiteral("demo/self-order")));
    ASSERT_EQ(placed.statusCode(), 200);
    const BJson ref = placed.data()["data"]["order"]["orderRefId"];
    const DioResult accepted = runTask(DioServices().post(
        BJson{{"companyCode", "C101"}, {"branchCode", "B01"}, {"posTerminalId", "2"}, {"posShiftId", "SH-9001"},
              {"cashierId", "CSH-2"}, {"orderStatus", "S"}, {"orderRefId", ref}, {"languageId", "3"}},
        QStringLiteral("api/online/counter/order/status/update")));
    ASSERT_EQ(accepted.statusCode(), 200);
    const QString shown = QString::fromStdString(accepted.data()["data"]["orderDetails"]["displayOrderId"].get<std::string>());

    ConsoleLines console;
    runTask(board->getLiveOrdersList(branchRequest()));
    EXPECT_EQ(ids(board->visibleOrderList), QStringList({shown, "2007", "2006", "2005", "2004", "2003", "2002", "2001"}));
    ASSERT_FALSE(board->pendingOrderList.isEmpty());
    EXPECT_EQ(board->pendingOrderList[0]->displayOrderId, shown);
    ASSERT_TRUE(board->pendingOrderList[0]->orderItemList);
    EXPECT_EQ(board->pendingOrderList[0]->orderItemList->size(), 4);
    EXPECT_EQ(console.count(QStringLiteral("could not be read")), 0);
}
