// Two tills of one merchant on the backend double's notification socket:
// till a takes an order, a board step moves it and the order is cancelled;
// till b's open board shows each as it arrives, and till a ignores its own
// status move when the socket brings it back.

#include "support/two_till_fixture.h"

#include "common/services/notification_sound.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/live_order_status_update_socket_model.h"
#include "modules/sales/controllers/sales_controller.h"

namespace {

// Counts the sounds instead of playing them.
class BoardCountingSound : public NotificationSound {
public:
    int played = 0;
    QCoro::Task<> play() override {
        ++played;
        co_return;
    }
};

class BoardTwoTillsTest : public TwoTillTest {
protected:
    void SetUp() override {
        auto counting = std::make_unique<BoardCountingSound>();
        sound = counting.get();
        NotificationSound::setInstance(std::move(counting));
        TwoTillTest::SetUp();
    }
    void TearDown() override {
        TwoTillTest::TearDown();
        NotificationSound::setInstance(nullptr);
    }

    // Opens the till's board from the home menu's state; a board of the
    // till that signed in last is loaded from the backend's demo day.
    LiveOrderController* openBoard(Till& t, bool load) {
        activate(t);
        auto* board = new LiveOrderController();
        Registry::instance().put<LiveOrderController>(board);
        t.home->isLiveOrderBoardOpen = true;
        if (load) {
            runTask(board->getLiveOrdersList({t.auth->companyCode, t.auth->branchCode, QStringLiteral("ALL")}));
            board->clearItemsFromCart();
            board->selectedStatusTab = QStringLiteral("pending_label");
            board->showPendingOrderItems();
        }
        return board;
    }

    // Waits until the texts of one kind have reached both tills' inboxes.
    bool bothReceive(const char* kind) {
        const auto holds = [kind](const Till& t) {
            for (const QString& text : t.inbox)
                if (text.contains(QStringLiteral("\"msgFor\":\"%1\"").arg(QLatin1String(kind)))) return true;
            return false;
        };
        return waitUntil([&] { return holds(a) && holds(b); });
    }

    BoardCountingSound* sound = nullptr;

    static QStringList twoTillKeys(const QList<LiveOrderController::Row>& rows) {
        QStringList out;
        for (const auto& row : rows) out << row->orderKey().value_or("-") + (row->isCancelled() ? "C" : "");
        return out;
    }
};

} // namespace

TEST_F(BoardTwoTillsTest, AnOrderItsStatusMoveAndItsCancelReachTheOtherTillsBoard) {
    LiveOrderController* boardB = openBoard(b, true);
    ASSERT_EQ(twoTillKeys(boardB->pendingOrderList), QStringList({"2007", "2001"}));
    LiveOrderController* boardA = openBoard(a, false);

    // Till a saves a take-out order of three lines.
    activate(a);
    SalesController sales;
    OrderInitResponseModel order;
    order.displayOrderId = QStringLiteral("3001");
    order.deliveryStatus = 1;
    order.totalOrderAmt = 42.5;
    order.modDate = QStringLiteral("2026-03-04 12:30:00");
    sales.orderResponse.data = order;
    sales.orderRequest.deliveryType = QStringLiteral("PFS");
    for (const char* name : {"Tea", "Coffee", "Cake"}) {
        OrderItems line;
        line.itemName = QString::fromLatin1(name);
        line.itemNamewithtAR = QStringLiteral("صنف");
        line.itemPrice = QStringLiteral("12.50");
        line.purchaseCount = QStringLiteral("1");
        sales.cartItems << line;
    }
    runTask(sales.orderInitSocket());
    ASSERT_TRUE(bothReceive("ORDER-INIT"));

    deliver(b);
    EXPECT_EQ(sound->played, 1);
    EXPECT_EQ(twoTillKeys(boardB->pendingOrderList), QStringList({"3001", "2007", "2001"}));
    EXPECT_EQ(twoTillKeys(boardB->visibleOrderList), QStringList({"3001", "2007", "2001"}));
    const auto row = boardB->pendingOrderList.first();
    EXPECT_EQ(row->socketOrder->itemsCount, 3);
    EXPECT_EQ(row->socketOrder->totalOrderAmt, "42.5");
    EXPECT_EQ(row->socketOrder->deliveryTypeForDisplay, "TAKE OUT");
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    EXPECT_EQ(boardB->getpendingItemsFromSocket(*row->socketOrder->orderedItems),
              (QList<QPair<QString, QString>>{{"Cake", "12.50"}, {"Coffee", "12.50"}}));
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    // The sender's own board takes its order too.
    deliver(a);
    EXPECT_EQ(twoTillKeys(boardA->pendingOrderList), QStringList({"3001"}));

    // A board step on till a accepts the order and tells the other tills.
    activate(a);
    LiveOrderStatusUpdateSocketModel step;
    step.deviceInfo = a.auth->deviceId;
    step.deliveryStatus = 2;
    step.orderDisplayId = QStringLiteral("3001");
    runTask(a.home->sendSocketMessage(step.toJson()));
    ASSERT_TRUE(bothReceive("ORDER-STATUS-UPDATE"));

    deliver(b);
    EXPECT_EQ(twoTillKeys(boardB->pendingOrderList), QStringList({"2007", "2001"}));
    EXPECT_EQ(twoTillKeys(boardB->acceptedOrderList), QStringList({"3001", "2006", "2002"}));
    EXPECT_EQ(boardB->acceptedOrderList.first()->statusColor, 0xFF0F7BCFu);
    EXPECT_EQ(twoTillKeys(boardB->visibleOrderList), QStringList({"2007", "2001"})) << "the pending tab lets it go";
    // Till a's own message comes back and is passed over, without a sound.
    const int soundsBefore = sound->played;
    deliver(a);
    EXPECT_EQ(sound->played, soundsBefore);
    EXPECT_EQ(twoTillKeys(boardA->pendingOrderList), QStringList({"3001"}));
    EXPECT_TRUE(boardA->acceptedOrderList.isEmpty());

    // Till a cancels the order.
    activate(a);
    runTask(sales.orderCancelSocket());
    ASSERT_TRUE(bothReceive("ORDER-CANCEL"));
    deliver(b);
    EXPECT_EQ(twoTillKeys(boardB->acceptedOrderList), QStringList({"2006", "2002"}));
    EXPECT_EQ(twoTillKeys(*boardB->liveOrderResponse.data).first(), "3001C");
    deliver(a);
    EXPECT_TRUE(boardA->pendingOrderList.isEmpty());
    EXPECT_EQ(twoTillKeys(*boardA->liveOrderResponse.data), QStringList({"3001C"}));

    // What went over the socket, as the other tills read it.
    const auto moves = sentTexts("ORDER-STATUS-UPDATE");
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().dump(),
              R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-A","deliveryStatusSocket":2,"orderDisplayIdSocket":"3001"})");
    const auto cancels = sentTexts("ORDER-CANCEL");
    ASSERT_EQ(cancels.size(), 1);
    EXPECT_EQ(cancels.first().dump(),
              R"({"msgFor":"ORDER-CANCEL","deliveryStatusSocket":1,"deviceIdSocket":"PC-A","orderDisplayIdSocket":"3001","deliveryTypeSocket":"PFS"})");
}

TEST_F(BoardTwoTillsTest, AClosedBoardTakesNoOrderMessages) {
    LiveOrderController* boardB = openBoard(b, true);
    b.home->isLiveOrderBoardOpen = false; // another module was opened
    activate(a);
    LiveOrderStatusUpdateSocketModel step;
    step.deviceInfo = a.auth->deviceId;
    step.deliveryStatus = 3;
    step.orderDisplayId = QStringLiteral("2006");
    runTask(a.home->sendSocketMessage(step.toJson()));
    ASSERT_TRUE(waitUntil([&] { return !b.inbox.isEmpty(); }));
    deliver(b);
    EXPECT_EQ(twoTillKeys(boardB->acceptedOrderList), QStringList({"2006", "2002"}));
    EXPECT_EQ(twoTillKeys(boardB->readyOrderList), QStringList({"2003"}));
}
