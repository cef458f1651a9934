// The live orders board's card against the backend double: the tapped
// order's details as the card's order, its receipt capture, and the
// next-status steps that move exactly that order, recolour it, stamp its time,
// offer the next step and tell the other tills once over the socket.

#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/services/installation_settings.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/live_order_status_update_model.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <gtest/gtest.h>

namespace {

using CardRows = QList<LiveOrderController::Row>;

// Both paths have two uses: tests filter the double's request log by them, and the failure cases
// replace the double's own handler under the same string.
const QString kCardDetailsPath = QStringLiteral("pos/v1/erp/counter/order/details");
const QString kCardStepPath = QStringLiteral("api/auth/erp/counter/order/update-stage");

// The sales engine with its receipt capture recorded, not made: each entry
// names the capture and the order the card held when it started.
class CardCaptureSales : public SalesController {
public:
    // Tests compare this list whole, so the order of the captures counts as well as their number.
    // It is not cleared between taps, and a second tap adds to the entries of the first.
    QStringList captures;
    int paperWidthLookups = 0;
    // Counts the lookup and finishes without suspending. The count shows whether a details reply
    // got as far as preparing a receipt, even where no capture is recorded.
    QCoro::Task<> getpaperWidth() override {
        ++paperWidthLookups;
        co_return;
    }
    QCoro::Task<> generateTitleSectionImage() override {
        captures << QStringLiteral("title ") + cardOrder();
        co_return;
    }
    // The engine's own capture does not run here, so the override has to clear
    // receiptCapturePending itself, or the flag would stay as the caller left it.
    QCoro::Task<> gernerateImageFromReceipt(bool isLiveOrder) override {
        captures << (isLiveOrder ? QStringLiteral("live receipt ") : QStringLiteral("receipt ")) + cardOrder();
        receiptCapturePending = false;
        co_return;
    }
    // Recorded although the card tests expect no such entry: if opening an order on the board made
    // kitchen tickets, the exact comparisons of captures would fail.
    QCoro::Task<> generatecategory() override {
        captures << QStringLiteral("kitchen tickets");
        co_return;
    }

private:
    // Finds the board through the registry, because the fixture's base sets up before the board is
    // registered. No board, no loaded order and an order without a display id all give "-". Since
    // the order is read at the moment of capture, an entry such as "title 2002" also proves that
    // the card already held 2002 by then.
    static QString cardOrder() {
        auto* board = Registry::instance().isRegistered<LiveOrderController>() ? registered<LiveOrderController>()
                                                                               : nullptr;
        if (!board || !board->orderInitResponse.data) return QStringLiteral("-");
        return board->orderInitResponse.data->displayOrderId.value_or(QStringLiteral("-"));
    }
};

// The template argument puts the recording sales controller in the till's place, so
// sales->captures can be read directly in the tests.
class OrderCardTest : public SalesTillTest<CardCaptureSales> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a till that is half set up.
        if (HasFatalFailure()) return;
        // These ids come back in the expected texts: merchantId in the details request, deviceId
        // as deviceInfoSocket in the status messages.
        auth->merchantId = QStringLiteral("101");
        auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        auth->deviceId = QStringLiteral("PC-A");
        backend->state()["live_orders"]["day"] = "2026-03-04";
        // With the day above, this fixes the time the double stamps on a confirmed step,
        // 2026-03-04T12:34:56, so the tests can compare it exactly.
        backend->state()["live_orders"]["stepClock"] = "12:34:56";
        // The till's notification socket, so the double records what it sends.
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        Registry::instance().put<HomeController>(new HomeController());
        runTask(auth->connectSocket());
        // The socket connects asynchronously. Waiting for its one connection here keeps a test
        // from pressing a step before there is a socket to tell the other tills over.
        ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().size() == 1; }));
        board = new LiveOrderController();
        // The tests use the board pointer while CardCaptureSales looks the board up in the
        // registry. Both must be the same object, or the captures would name the order of another
        // board.
        ASSERT_EQ(Registry::instance().put<LiveOrderController>(board), board);
        // The demo day: pending 2007 2001, accepted 2006 2002, ready 2003,
        // delivered 2004, and 2005 cancelled; the last of the reply first.
        runTask(board->getLiveOrdersList({auth->companyCode, auth->branchCode, QStringLiteral("ALL")}));
        // Checks the starting position the expected lists are built on: if the demo day loads
        // differently, setup fails here and not in a later comparison.
        ASSERT_EQ(keysOf(board->pendingOrderList), QStringList({"2007", "2001"}));
    }

    // Fills the shown list for the given tab. In spite of its name, showPendingOrderItems is used
    // for all tabs, and the tab has to be chosen before it runs. Tabs are named by translation
    // keys, such as "all_label".
    void listTab(const QString& tab) {
        board->clearItemsFromCart();
        board->selectedStatusTab = tab;
        board->showPendingOrderItems();
    }

    // A tap on the shown row of this key, as the board's row tap makes it:
    // the row selected, the step it offers, and its details loaded.
    void tapRow(const QString& key) {
        // Stays -1 when the key is not shown, which fails the assertion below before the list is
        // indexed. The loop does not stop at a match, so of two rows with one key the last is
        // taken.
        qsizetype at = -1;
        for (qsizetype i = 0; i < board->visibleOrderList.size(); ++i)
            if (board->visibleOrderList.at(i)->orderKey() == key) at = i;
        ASSERT_GE(at, 0) << key.toStdString();
        // Copied out of the list, not referenced, because the list may change while the details
        // load below runs the event loop.
        const LiveOrderController::Row row = board->visibleOrderList.at(at);
        board->selectedIndex = int(at);
        // Some statuses leave the label as it is, so without the reset the button could keep the
        // label of the order tapped before. The call below then sets the step this row offers.
        board->orderButtonLabel.reset();
        board->updateButtonAndStatusByStatusUpdate(QString::number(row->effectiveStatus().value_or(0)));
        // A row announced over the socket is asked for by its display id, such as "1002". A row
        // from the loaded list is asked for by its backend id, such as "ORD-7102".
        runTask(board->fetchLiveOrderDetailsLite(row->socketOrder ? key : row->orderId.value_or(QString())));
    }
    // The card's next-status button.
    void pressStep() { runTask(board->liveOrderStatusUpdate(board->orderInitResponse.data->orderId.value_or(""))); }

    // A row without a key is written as "-", so it still takes its place in the comparison.
    static QStringList keysOf(const CardRows& rows) {
        QStringList out;
        for (const auto& row : rows) out << row->orderKey().value_or("-");
        return out;
    }
    // "pending | accepted | ready | delivered | tab | shown".
    QString boardLists() const {
        // Gives the whole board as one line, so a single comparison catches an order that is
        // missing, doubled or in the wrong list. An empty list is written as "-", as in "- | 2007
        // 2001 2006 | 2002 | 2003 2004".
        QStringList parts;
        // The order of these pointers is the order of the sections in the text. One test takes
        // sections 0 to 3 for the four status lists, so a new list has to go at the end.
        for (const CardRows* l : {&board->pendingOrderList, &board->acceptedOrderList, &board->readyOrderList,
                                  &board->deliveredOrderList, &board->tabOrderList, &board->visibleOrderList})
            parts << (l->isEmpty() ? QStringLiteral("-") : keysOf(*l).join(' '));
        return parts.join(QStringLiteral(" | "));
    }
    // The status messages the backend's socket received, as sent.
    QStringList statusMessages() const {
        // Returns all status messages since the test began: clearLog() empties the request log but
        // leaves these, so a test with several steps must expect a growing list.
        QStringList out;
        for (const auto& [path, text] : backend->socketMessages())
            if (text.contains(QStringLiteral("\"ORDER-STATUS-UPDATE\""))) out << text;
        return out;
    }
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& call : feedback.calls())
            if (call.type == ToastType::FAILED) out << call.text;
        return out;
    }
    // Compares the body as sent, so the order of the keys and null against a left-out key both
    // matter.
    QStringList bodiesTo(const QString& path) const {
        QStringList out;
        for (const auto& r : backend->requestsTo(path)) out << QString::fromUtf8(r.body);
        return out;
    }
    // Searches the shown list, not the status lists. An order that has moved to another status can
    // still be found here while its tab stays on screen. Gives nullptr when no shown row has the
    // key.
    LiveOrderController::Row shownRow(const QString& key) const {
        for (const auto& row : board->visibleOrderList)
            if (row->orderKey() == key) return row;
        return nullptr;
    }
    // An "ORDER-INIT" of another till for a pending take-out order.
    static QString cardInitText(const char* id) {
        // The message carries a display id and no backend id, which is why a tap on such a row has
        // to ask for its details by key.
        OrderInitSocketModel m;
        m.orderDisplayId = QString::fromLatin1(id);
        m.deliveryType = QStringLiteral("PFS");
        m.totalOrderAmt = QStringLiteral("35.5");
        m.modDate = QStringLiteral("2026-03-04 12:30:00");
        m.itemsCount = 1;
        m.orderedItems = QList<OrderItemSocket>{{QStringLiteral("Lamb Kofta"), QStringLiteral("كفتة"), 35.5}};
        return wire::dump(m.toJson());
    }

    // Set anew in SetUp and handed to the registry there. The fixture does not delete it.
    LiveOrderController* board = nullptr;
};

} // namespace

// The two forms share their fields under different keys: orderId, deliveryStatus and delBoyId
// become jahezOrderId, status and deliveryCompanyId. delBoyType is written in the first form
// alone, reason and branchCode in the second alone.
TEST(LiveOrderStepBody, BothFormsWriteTheirKeysInOrderWithNullForNone) {
    LiveOrderStatusUpdateModel step;
    step.orderId = QStringLiteral("ORD-7101");
    step.deliveryStatus = QStringLiteral("2");
    step.delBoyId = QStringLiteral("#");
    EXPECT_EQ(wire::dump(step.toJson()), R"({"orderId":"ORD-7101","deliveryStatus":"2","delBoyId":"#","delBoyType":"MU"})");
    // With no reason set yet, the second form writes "#" in its place. The next check sets one and
    // sees it replace the "#".
    step.branchCode = QStringLiteral("B01");
    EXPECT_EQ(wire::dump(step.toJsonJahez()),
              R"({"jahezOrderId":"ORD-7101","status":"2","deliveryCompanyId":"#","reason":"#","branchCode":"B01"})");
    step.reason = QStringLiteral("late");
    EXPECT_EQ(wire::dump(step.toJsonJahez()),
              R"({"jahezOrderId":"ORD-7101","status":"2","deliveryCompanyId":"#","reason":"late","branchCode":"B01"})");
    // Unset fields are written as null, not left out. Two keys differ: delBoyType is "MU" even on
    // an empty model, and a missing reason is "#".
    const LiveOrderStatusUpdateModel none;
    EXPECT_EQ(wire::dump(none.toJson()), R"({"orderId":null,"deliveryStatus":null,"delBoyId":null,"delBoyType":"MU"})");
    EXPECT_EQ(wire::dump(none.toJsonJahez()),
              R"({"jahezOrderId":null,"status":null,"deliveryCompanyId":null,"reason":"#","branchCode":null})");
}

// The board's conversion: the sales engine's, with the order's own times.
TEST(LiveOrderConversion, TakesTheOrderTimeTheRowsAcceptTimeAndKeepsPromoAndDiscount) {
    // The payable amount fits the others: 50.0 less 5.0 promo and 2.5 discount is 42.5. The two
    // times here are replaced or erased in each case below, and stay as they are for the last
    // check.
    Json lite = Json::parse(R"({"orderId":"ORD-1","displayOrderId":"9","orderTime":"2026-03-04T09:05:00",
        "paymentStatus":"A","totalOrderAmt":50.0,"promoAmount":5.0,"totalDiscountAmt":2.5,"totalPayableAmt":42.5,
        "orderReadyTime":"2026-03-04T10:05:00.250Z","orderDeliveryTime":"2026-03-04 10:30",
        "orderItemList":[],"orderSundries":[],"sundryTaxes":[],"taxDetails":[]})");
    // Ready and delivery times are brought into the board's form: the T becomes a space, and
    // missing seconds and milliseconds are filled in. So "2026-03-04 10:30" gives "2026-03-04
    // 10:30:00.000", while "2026-03-04T10:05:00.250Z" keeps its fraction and its Z.
    const struct {
        const char* what;
        Json ready;
        Json delivery;
        const char* readyText;     // nullptr: none
        const char* deliveryText;  // nullptr: none
    } cases[] = {
        {"ready and delivered", "2026-03-04T10:05:00.250Z", "2026-03-04 10:30", "2026-03-04 10:05:00.250Z",
         "2026-03-04 10:30:00.000"},
        {"pending: no times", nullptr, nullptr, nullptr, nullptr},
        {"pending: times left out", Json(), Json(), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json j = lite;
        // The case is told by its name because a default Json is null too. Its values alone could
        // not separate a key that is left out from one that is null.
        if (std::string(c.what) == "pending: times left out") {
            j.erase("orderReadyTime");
            j.erase("orderDeliveryTime");
        } else {
            j["orderReadyTime"] = c.ready;
            j["orderDeliveryTime"] = c.delivery;
        }
        // The second argument is the row's accept time, which ends up as the order's accept time
        // unchanged.
        const OrderInitResponseModel order = LiveOrderController::convertToOrderInitResponse(
            OrderDetailsLiteModel::fromJson(j), QStringLiteral("2026-03-04T09:22:00"));
        // The order time fills both orderTimeStr and modDate and keeps its T, unlike the ready and
        // delivery times.
        EXPECT_EQ(order.orderTimeStr, "2026-03-04T09:05:00");
        EXPECT_EQ(order.modDate, "2026-03-04T09:05:00");
        EXPECT_EQ(order.orderAcceptTimeStr, "2026-03-04T09:22:00");
        // A null text must become an unset optional. An optional holding an empty string would not
        // compare equal to it.
        EXPECT_EQ(order.orderReadyTimeStr, c.readyText ? OptText(QString::fromLatin1(c.readyText)) : OptText());
        EXPECT_EQ(order.orderDeliveryTimeStr, c.deliveryText ? OptText(QString::fromLatin1(c.deliveryText)) : OptText());
        EXPECT_EQ(order.promoAmount, 5.0);
        EXPECT_EQ(order.totalDiscountAmt, 2.5);
        // Details without a payment still give a payment record.
        ASSERT_TRUE(order.paymentDetails);
        EXPECT_EQ(order.paymentDetails->paymentId, "0");
        EXPECT_EQ(order.paymentDetails->txnType, "0");
        EXPECT_EQ(order.paymentDetails->paymentAmount, 0.0);
    }
    // A row that never was accepted gives no accept time.
    EXPECT_FALSE(LiveOrderController::convertToOrderInitResponse(OrderDetailsLiteModel::fromJson(lite)).orderAcceptTimeStr);
}

TEST(LiveOrderButton, ATappedOrdersStatusOffersItsNextStep) {
    // Needs no fixture: the method is tried on a board of its own, which is neither registered nor
    // loaded with orders.
    LiveOrderController board;
    QStringList tags;
    QObject::connect(&board, &Controller::updated, &board, [&](const QStringList& t) { tags << t; });
    // An empty label and no label differ. Status 4 sets the label to "", while 5 and an empty
    // status leave both the label and the step untouched.
    const struct {
        const char* status;
        const char* step;
        const char* label; // nullptr: unchanged (unset)
    } cases[] = {
        {"1", "2", "accept_label"},     {"2", "3", "order_ready_label"}, {"3", "4", "delivered_label"},
        {"4", "5", ""},                 {"5", "9", nullptr},             {"", "9", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // No status in the table leads to step "9", so finding it afterwards shows that the step
        // was not written.
        board.deliveryStatus = QStringLiteral("9");
        board.orderButtonLabel.reset();
        tags.clear();
        board.updateButtonAndStatusByStatusUpdate(QString::fromLatin1(c.status));
        EXPECT_EQ(board.deliveryStatus, c.step);
        EXPECT_EQ(board.orderButtonLabel, c.label ? OptText(QString::fromLatin1(c.label)) : OptText());
        // The update for the order list comes last in all cases. The one for the card is sent when
        // the label was set, which includes the empty label of status 4.
        EXPECT_EQ(tags.last(), "pending-order-update");
        EXPECT_EQ(tags.contains("live-order-update"), c.label != nullptr);
    }
}

TEST_F(OrderCardTest, ATappedOrdersDetailsBecomeTheCardsOrderAndItsReceiptIsCapturedOnce) {
    // The backend's promo and discount of the order.
    backend->state()["live_orders"]["counterOrders"][1]["promoAmount"] = 5.0;
    // The double's orders count from 0 in the order of their ids, so index 1 is ORD-7102, shown as
    // 2002.
    backend->state()["live_orders"]["counterOrders"][1]["totalDiscountAmt"] = 2.0;
    listTab(QStringLiteral("all_label"));
    backend->clearLog();
    tapRow(QStringLiteral("2002"));

    // Exactly one request, with the backend id of the tapped row and not its display id.
    EXPECT_EQ(bodiesTo(kCardDetailsPath),
              QStringList({R"({"companyCode":"C101","merchantId":"101","languageId":"3","orderId":"ORD-7102"})"}));
    ASSERT_TRUE(board->orderInitResponse.data);
    const OrderInitResponseModel& order = *board->orderInitResponse.data;
    EXPECT_FALSE(board->orderInitResponse.isLoading);
    EXPECT_EQ(board->orderDetailsLite.orderId, "ORD-7102");
    EXPECT_EQ(order.orderId, "ORD-7102");
    EXPECT_EQ(order.displayOrderId, "2002");
    EXPECT_EQ(order.orderTimeStr, "2026-03-04T09:20:00");
    EXPECT_EQ(order.modDate, "2026-03-04T09:20:00");
    EXPECT_EQ(order.orderAcceptTimeStr, "2026-03-04T09:22:00") << "the tapped row's accept time";
    EXPECT_FALSE(order.orderReadyTimeStr);
    EXPECT_FALSE(order.orderDeliveryTimeStr);
    EXPECT_EQ(order.totalOrderAmt, 71.0);
    EXPECT_EQ(order.promoAmount, 5.0);
    EXPECT_EQ(order.totalDiscountAmt, 2.0);
    // 71.0 less the promo of 5.0 and the discount of 2.0 gives 64.0.
    EXPECT_EQ(order.subTotal, 64.0);
    EXPECT_EQ(order.orderItemList->size(), 1);
    // The title and the receipt with its payment strip, once, for this order;
    // the kitchen has had its tickets.
    EXPECT_EQ(sales->paperWidthLookups, 1);
    // Both entries name 2002, so the card's order was in place before the first capture started.
    // The title comes before the receipt.
    EXPECT_EQ(sales->captures, QStringList({"title 2002", "live receipt 2002"}));
    // 2002 is accepted, status 2, so the card offers step 3, order ready.
    EXPECT_EQ(board->deliveryStatus, "3");
    EXPECT_EQ(board->orderButtonLabel, "order_ready_label");
    EXPECT_TRUE(failedToasts().isEmpty());

    // A ready order's ready time, in the board's own form.
    tapRow(QStringLiteral("2003"));
    // The ready time has a space and milliseconds, while the accept time below is passed on from
    // the row with its T.
    EXPECT_EQ(board->orderInitResponse.data->orderReadyTimeStr, "2026-03-04 10:05:00.000");
    EXPECT_EQ(board->orderInitResponse.data->orderAcceptTimeStr, "2026-03-04T09:41:00");
    EXPECT_EQ(sales->captures, QStringList({"title 2002", "live receipt 2002", "title 2003", "live receipt 2003"}));
}

// A pending order is not ready yet: its details have no ready or delivery
// time and still open, on the board and on the sales page.
TEST_F(OrderCardTest, APendingOrdersDetailsWithoutReadyTimeOpenOnTheBoardAndOnTheSalesPage) {
    listTab(QStringLiteral("pending_label"));
    tapRow(QStringLiteral("2001"));
    ASSERT_TRUE(board->orderInitResponse.data);
    EXPECT_EQ(board->orderInitResponse.data->displayOrderId, "2001");
    EXPECT_FALSE(board->orderInitResponse.data->orderReadyTimeStr);
    EXPECT_FALSE(board->orderInitResponse.data->orderAcceptTimeStr);
    // A pending order has status 1, so the step on offer is 2, accept.
    EXPECT_EQ(board->deliveryStatus, "2");
    EXPECT_TRUE(failedToasts().isEmpty());

    // The sales page's pending order, which has no ready time either.
    runTask(sales->pendingItemClick(QStringLiteral("ORD-5002")));
    // The sales page keeps its order in a holder of its own, apart from the board's
    // orderInitResponse, so it is checked separately.
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_TRUE(sales->pendingOrderOpen);
    EXPECT_EQ(sales->orderResponse.data->displayOrderId, "1002");
    EXPECT_FALSE(sales->orderResponse.data->orderReadyTimeStr);
    // Here the details open a saved order for further work: the request takes the saved status and
    // the order's one item goes into the cart.
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_EQ(sales->cartItems.size(), 1);
}

// The cashier taps one order and then another before the first answered:
// the card shows the second, whose receipt alone is captured.
TEST_F(OrderCardTest, AReplyForAnOrderNoLongerSelectedIsDropped) {
    listTab(QStringLiteral("all_label"));
    // The double keeps back its reply for this one order, so the later request is sure to be
    // answered first.
    backend->state()["order_lists"]["holdDetailsOf"] = "ORD-7101";
    // The all tab shows 2007 down to 2001, so index 6 is 2001, the order ORD-7101 asked for below.
    // A reply counts as current by the selection, so it has to be set by hand here.
    board->selectedIndex = 6;
    // Started but not waited for: a QCoro task runs at once up to its first suspension, which
    // leaves the request open while the test goes on.
    QCoro::Task<> first = board->fetchLiveOrderDetailsLite(QStringLiteral("ORD-7101"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kCardDetailsPath).size() == 1; }));
    EXPECT_TRUE(board->orderInitResponse.isLoading);
    tapRow(QStringLiteral("2006"));
    EXPECT_FALSE(board->orderInitResponse.isLoading);
    // The 1 proves that the first reply really was still held back, so it arrives after the second
    // order is on the card.
    EXPECT_EQ(backend->releaseHeld(), 1);
    // The first load has to run to its end before the checks, or they would pass simply because
    // its reply had not been handled yet.
    runTask(std::move(first));

    EXPECT_EQ(board->orderInitResponse.data->displayOrderId, "2006");
    EXPECT_EQ(board->orderDetailsLite.orderId, "ORD-7106");
    EXPECT_FALSE(board->orderInitResponse.isLoading);
    EXPECT_EQ(sales->captures, QStringList({"title 2006", "live receipt 2006"}));
    // One lookup for two loads: the late reply is dropped before any receipt work begins.
    EXPECT_EQ(sales->paperWidthLookups, 1);
}

// A failed or unreadable details load keeps the card's order and tells the
// cashier why; the card never stays busy.
TEST_F(OrderCardTest, AFailedOrUnreadableDetailsLoadKeepsTheCardsOrderAndIsTold) {
    listTab(QStringLiteral("all_label"));
    tapRow(QStringLiteral("2006"));
    ASSERT_EQ(board->orderInitResponse.data->displayOrderId, "2006");
    // The good load above has already recorded its captures, so the cases compare with these and
    // not with an empty list.
    const QStringList capturesBefore = sales->captures;
    // The order of the cases matters. The first uses the double's own handler, and each later one
    // puts a replacement on the same path that stays until the next.
    const struct {
        const char* what;
        const char* orderId;
        std::function<void()> arrange;
        const char* toast; // translation key, or the backend's message
        // Stays at the 200 of the good load for the HTTP 400 and for both unreadable replies. HTTP
        // 500 alone changes it.
        int status;        // the holder's status afterwards
    } cases[] = {
        {"not found (HTTP 400)", "NOPE", [] {}, "Order not found", 200},
        {"details that do not read", "ORD-7101",
         [this] {
             backend->route("POST", kCardDetailsPath, [](const TestBackend::Request&) {
                 return TestBackend::Reply::ok(TestBackend::Json{{"orderId", "ORD-7101"}, {"orderItemList", 5}});
             });
         },
         "check_your_internet_connection_label", 200},
        {"a reply that is no JSON object", "ORD-7101",
         [this] {
             backend->route("POST", kCardDetailsPath, [](const TestBackend::Request&) {
                 return TestBackend::Reply::json(TestBackend::Json::array({1, 2}));
             });
         },
         "check_your_internet_connection_label", 200},
        {"HTTP 500", "ORD-7101",
         [this] {
             backend->route("POST", kCardDetailsPath, [](const TestBackend::Request&) {
                 TestBackend::Reply r = TestBackend::Reply::fail(QStringLiteral("Server error"));
                 r.status = 500;
                 return r;
             });
         },
         "Server error", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        feedback.clear();
        c.arrange();
        // Called directly and not through tapRow, so the row of 2006 stays selected during the
        // failed loads.
        runTask(board->fetchLiveOrderDetailsLite(QString::fromLatin1(c.orderId)));
        EXPECT_FALSE(board->orderInitResponse.isLoading);
        EXPECT_EQ(board->orderInitResponse.data->displayOrderId, "2006");
        EXPECT_EQ(board->orderDetailsLite.orderId, "ORD-7106");
        EXPECT_EQ(board->orderInitResponse.status, c.status);
        // An underscore marks a translation key. A backend message added to the table must not
        // contain one, or it would be looked up as a key.
        const QString told = QString::fromLatin1(c.toast).contains('_') ? trKey(QString::fromLatin1(c.toast))
                                                                        : QString::fromLatin1(c.toast);
        EXPECT_EQ(failedToasts(), QStringList{told});
        EXPECT_EQ(sales->captures, capturesBefore);
    }
    // The message of the first case is still there after the three later ones, which told the
    // cashier something else without changing it.
    EXPECT_EQ(board->orderInitResponse.message, "Order not found");
}

// One step on each tab, each on an order that is not the first of its list:
// exactly that order moves, takes its colour and time, the button offers the
// next step, and one message tells the other tills.
TEST_F(OrderCardTest, EachConfirmedStepMovesTheSelectedOrderAndTellsTheOtherTillsOnce) {
    // The cases run on one board, so each expected text starts from the one before. At first the
    // lists are "2007 2001 | 2006 2002 | 2003 | 2004". Accepting 2001 puts it at the head of the
    // accepted list, giving "2001 2006 2002". It leaves the tab's list but stays among the shown
    // rows. On the all tab neither of those two lists changes.
    const struct {
        const char* tab;
        const char* order;
        const char* body;
        const char* lists; // pending | accepted | ready | delivered | tab | shown
        quint32 color;
        // A pointer to the member that the step stamps: accept, ready or delivery time. It lets
        // one check below serve all the steps.
        OptText OrderInitResponseModel::*time;
        const char* next;
        // After a confirmed delivery the label is unset, whereas tapping an order that is already
        // delivered gives an empty one.
        const char* label; // nullptr: none
        const char* message;
    } cases[] = {
        {"pending_label", "2001", R"({"orderId":"ORD-7101","deliveryStatus":"2","delBoyId":"#","delBoyType":"MU"})",
         "2007 | 2001 2006 2002 | 2003 | 2004 | 2007 | 2007 2001", 0xFF0F7BCF, &OrderInitResponseModel::orderAcceptTimeStr,
         "3", "order_ready_label",
         R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":2,"orderDisplayIdSocket":"2001"})"},
        {"accepted_label", "2002", R"({"orderId":"ORD-7102","deliveryStatus":"3","delBoyId":"#","delBoyType":"MU"})",
         "2007 | 2001 2006 | 2002 2003 | 2004 | 2001 2006 | 2001 2006 2002", 0xFF01A87C,
         &OrderInitResponseModel::orderReadyTimeStr, "4", "delivered_label",
         R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":3,"orderDisplayIdSocket":"2002"})"},
        {"order_ready_label", "2003", R"({"orderId":"ORD-7103","deliveryStatus":"4","delBoyId":"#","delBoyType":"MU"})",
         "2007 | 2001 2006 | 2002 | 2003 2004 | 2002 | 2002 2003", 0xFFED8710,
         &OrderInitResponseModel::orderDeliveryTimeStr, "5", nullptr,
         R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":4,"orderDisplayIdSocket":"2003"})"},
        {"all_label", "2007", R"({"orderId":"ORD-7107","deliveryStatus":"2","delBoyId":"#","delBoyType":"MU"})",
         "- | 2007 2001 2006 | 2002 | 2003 2004 | 2007 2006 2005 2004 2003 2002 2001 | 2007 2006 2005 2004 2003 2002 2001",
         0xFF0F7BCF, &OrderInitResponseModel::orderAcceptTimeStr, "3", "order_ready_label",
         R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":2,"orderDisplayIdSocket":"2007"})"},
    };
    QStringList sent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        // Lists the tab afresh each round, because the shown rows still include the order that the
        // step before moved away.
        listTab(QString::fromLatin1(c.tab));
        tapRow(QString::fromLatin1(c.order));
        ASSERT_EQ(board->orderInitResponse.data->displayOrderId, c.order);
        // Drops the requests of earlier rounds, so the body check below sees this step's request
        // alone.
        backend->clearLog();
        pressStep();

        EXPECT_EQ(bodiesTo(kCardStepPath), QStringList{QString::fromLatin1(c.body)});
        EXPECT_EQ(boardLists(), c.lists);
        EXPECT_EQ(shownRow(QString::fromLatin1(c.order))->statusColor, c.color);
        EXPECT_EQ((*board->orderInitResponse.data).*(c.time), "2026-03-04T12:34:56");
        EXPECT_EQ(board->deliveryStatus, c.next);
        EXPECT_EQ(board->orderButtonLabel, c.label ? OptText(QString::fromLatin1(c.label)) : OptText());
        sent << QString::fromLatin1(c.message);
        // The message arrives asynchronously, so it is waited for. The comparison that follows
        // covers all rounds so far, and a late second message for an earlier step would fail it in
        // the next round.
        EXPECT_TRUE(waitUntil([&] { return statusMessages().size() == sent.size(); }));
        EXPECT_EQ(statusMessages(), sent);
        EXPECT_TRUE(failedToasts().isEmpty());
    }
    // The all list's rows carry their new statuses; the board lists them so
    // when it loads again.
    runTask(board->getLiveOrdersList({auth->companyCode, auth->branchCode, QStringLiteral("ALL")}));
    // After a reload the order comes from the backend's reply and not from the sequence of steps:
    // accepted turns from "2007 2001 2006" into "2007 2006 2001". Sections 0 to 3 leave out the
    // tab and the shown rows.
    EXPECT_EQ(boardLists().section(QStringLiteral(" | "), 0, 3), "- | 2007 2006 2001 | 2002 | 2004 2003");
}

// Another till moved the order first: the backend refuses the step, which
// changes nothing on the board, sends nothing and tells the cashier.
TEST_F(OrderCardTest, ARefusedOrFailedStepChangesNothingAndSendsNothing) {
    listTab(QStringLiteral("pending_label"));
    tapRow(QStringLiteral("2001"));
    const QString before = boardLists();
    // The first case moves the order in the backend itself, so step 2 is no longer its next one.
    // The other two replace the handler, and for them that stored status plays no part.
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* toast;
    } cases[] = {
        {"refused: not the next step",
         [this] { backend->state()["live_orders"]["counterOrders"][0]["deliveryStatus"] = 2; },
         "The order can only move to its next stage"},
        {"confirmation that does not read",
         [this] {
             backend->route("POST", kCardStepPath, [](const TestBackend::Request&) {
                 return TestBackend::Reply::ok(TestBackend::Json{{"orderId", 7101}});
             });
         },
         "check_your_internet_connection_label"},
        {"HTTP 500",
         [this] {
             backend->route("POST", kCardStepPath, [](const TestBackend::Request&) {
                 TestBackend::Reply r = TestBackend::Reply::fail(QStringLiteral("Server error"));
                 r.status = 500;
                 return r;
             });
         },
         "Server error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        feedback.clear();
        c.arrange();
        pressStep();
        // The log is not cleared between cases, so the count grows from 1 to 3. That also shows
        // that a failed step does not block the next press.
        EXPECT_EQ(backend->requestsTo(kCardStepPath).size(), &c - cases + 1);
        EXPECT_EQ(boardLists(), before);
        EXPECT_EQ(shownRow(QStringLiteral("2001"))->statusColor, LiveOrderList::kPendingColor);
        // Step and label stay as the tap set them, so the button still offers to accept the order
        // and can be pressed again.
        EXPECT_EQ(board->deliveryStatus, "2");
        EXPECT_EQ(board->orderButtonLabel, "accept_label");
        EXPECT_FALSE(board->orderInitResponse.data->orderAcceptTimeStr);
        EXPECT_FALSE(board->isStepRunning());
        const QString told = QString::fromLatin1(c.toast).contains('_') ? trKey(QString::fromLatin1(c.toast))
                                                                        : QString::fromLatin1(c.toast);
        EXPECT_EQ(failedToasts(), QStringList{told});
    }
    // Nothing went over the socket.
    QCoreApplication::processEvents();
    // A message that never comes cannot be waited for, so pending events are run once before
    // looking.
    EXPECT_TRUE(statusMessages().isEmpty());
}

TEST_F(OrderCardTest, ASecondPressWhileTheStepIsPostedIsIgnored) {
    listTab(QStringLiteral("pending_label"));
    tapRow(QStringLiteral("2007"));
    backend->clearLog();
    // Runs up to its first suspension and stays open, so the second press below falls within the
    // first step.
    QCoro::Task<> first = board->liveOrderStatusUpdate(QStringLiteral("ORD-7107"));
    // Already true before the event loop has run again, so even an immediate second press finds
    // the step running.
    EXPECT_TRUE(board->isStepRunning());
    pressStep();
    runTask(std::move(first));
    EXPECT_EQ(backend->requestsTo(kCardStepPath).size(), 1);
    EXPECT_EQ(keysOf(board->acceptedOrderList).first(), "2007");
    // One move on from the "2" that was offered. Had the second press counted, the order would
    // have been asked to go a step further.
    EXPECT_EQ(board->deliveryStatus, "3");
    EXPECT_TRUE(waitUntil([&] { return statusMessages().size() == 1; }));
    EXPECT_FALSE(board->isStepRunning());
}

// Two pending orders announced by other tills: accepting one from the all tab
// moves only that one; its details are asked by its display id.
TEST_F(OrderCardTest, AcceptingOneOfTwoSocketOrdersMovesOnlyThatOne) {
    backend->state()["orders"][0]["deliveryStatus"] = 1; // ORD-5001, display id 1001
    listTab(QStringLiteral("all_label"));
    runTask(board->updateLiveOrderDetailsFromSocketData(cardInitText("1001")));
    runTask(board->updateLiveOrderDetailsFromSocketData(cardInitText("1002")));
    // A newly announced order goes to the head of the list: 1001 arrived first and was pushed down
    // by 1002.
    ASSERT_EQ(keysOf(board->pendingOrderList), QStringList({"1002", "1001", "2007", "2001"}));

    backend->clearLog();
    tapRow(QStringLiteral("1002"));
    EXPECT_EQ(bodiesTo(kCardDetailsPath),
              QStringList({R"({"companyCode":"C101","merchantId":"101","languageId":"3","orderId":"1002"})"}));
    // The details asked for by display id bring the backend id, and this is the id the step below
    // has to send.
    ASSERT_EQ(board->orderInitResponse.data->orderId, "ORD-5002");
    pressStep();

    EXPECT_EQ(bodiesTo(kCardStepPath),
              QStringList({R"({"orderId":"ORD-5002","deliveryStatus":"2","delBoyId":"#","delBoyType":"MU"})"}));
    EXPECT_EQ(keysOf(board->pendingOrderList), QStringList({"1001", "2007", "2001"}));
    EXPECT_EQ(keysOf(board->acceptedOrderList), QStringList({"1002", "2006", "2002"}));
    EXPECT_EQ(shownRow(QStringLiteral("1002"))->statusColor, LiveOrderList::kAcceptedColor);
    // The status is checked along with the colour, because tapRow works out the offered step from
    // it.
    EXPECT_EQ(shownRow(QStringLiteral("1002"))->effectiveStatus(), 2);
    EXPECT_EQ(shownRow(QStringLiteral("1001"))->statusColor, LiveOrderList::kPendingColor);
    EXPECT_TRUE(waitUntil([&] { return statusMessages().size() == 1; }));
    EXPECT_EQ(statusMessages().first(),
              R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":2,"orderDisplayIdSocket":"1002"})");
}

// The cashier taps another order while a step is posted: the board still
// moves the stepped order, and the card and its button stay the new order's.
TEST_F(OrderCardTest, AStepConfirmedAfterAnotherTapMovesItsOwnOrderNotTheCards) {
    listTab(QStringLiteral("all_label"));
    tapRow(QStringLiteral("2001"));
    // Left open on purpose, so that the tap below changes the card before the confirmation is
    // handled.
    QCoro::Task<> step = board->liveOrderStatusUpdate(QStringLiteral("ORD-7101"));
    tapRow(QStringLiteral("2002"));
    runTask(std::move(step));
    EXPECT_EQ(keysOf(board->acceptedOrderList), QStringList({"2001", "2006", "2002"}));
    // 2002 is on the card when the confirmation comes. Had the card's order been moved instead of
    // the stepped one, it would be in this list.
    EXPECT_EQ(keysOf(board->readyOrderList), QStringList({"2003"}));
    EXPECT_EQ(board->orderInitResponse.data->displayOrderId, "2002");
    // Still the accept time of 2002's own row. The confirmed time of 2001 would have been
    // 2026-03-04T12:34:56.
    EXPECT_EQ(board->orderInitResponse.data->orderAcceptTimeStr, "2026-03-04T09:22:00");
    EXPECT_EQ(board->deliveryStatus, "3");
    EXPECT_EQ(board->orderButtonLabel, "order_ready_label");
    EXPECT_TRUE(waitUntil([&] { return statusMessages().size() == 1; }));
    // The message too names the stepped order and not the one now on the card.
    EXPECT_TRUE(statusMessages().first().contains(QStringLiteral("\"orderDisplayIdSocket\":\"2001\"")));
}

// Without the card's order loaded no row can be told: nothing moves.
TEST_F(OrderCardTest, AConfirmationWithoutTheCardsOrderMovesNothing) {
    listTab(QStringLiteral("pending_label"));
    // No row has been tapped since the board was loaded, so the card holds no order when the
    // confirmation is passed in.
    const QString before = boardLists();
    QStringList tags;
    QObject::connect(board, &Controller::updated, board, [&](const QStringList& t) { tags << t; });
    OrderInitResponseModel confirmed;
    confirmed.orderAcceptTime = QStringLiteral("2026-03-04T12:00:00");
    board->updateLiveOrderListByStatusUpdate(confirmed);
    EXPECT_EQ(boardLists(), before);
    EXPECT_EQ(board->deliveryStatus, "2");
    // The list is told to redraw exactly once, and no update goes out for the card.
    EXPECT_EQ(tags, QStringList{"pending-order-update"});
    QCoreApplication::processEvents();
    EXPECT_TRUE(statusMessages().isEmpty());
}
