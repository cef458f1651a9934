// Two tills of one merchant with the board open: a Jahez order accepted on
// one till moves on that till's board alone; nothing goes to the other
// tills, whose boards place the order as accepted at their next start.

#include "support/two_till_fixture.h"

#include "modules/authentication/models/user_data.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/live_order_status_update_socket_model.h"

namespace {

class JahezTwoTillsTest : public TwoTillTest {
protected:
    // The counter list answers the till that signed in last only (b).
    LiveOrderController* openJahezBoard(Till& t, bool counterOrders) {
        activate(t);
        for (const auto& u : backend->state()["merchant"]["users"])
            if (u["userName"] == "cashier1") t.auth->userInfoResponse.data = UserInfoResponseModel::fromJson(u["userInformation"]);
        auto* board = new LiveOrderController();
        Registry::instance().put<LiveOrderController>(board);
        t.home->isLiveOrderBoardOpen = true;
        const LivePendingOrderListRequestModel request{t.auth->companyCode, t.auth->branchCode, QStringLiteral("ALL")};
        if (counterOrders) runTask(board->getLiveOrdersList(request));
        runTask(board->getJahizOrdersList(request));
        return board;
    }

    static QString jahezTillLists(const LiveOrderController* board) {
        QStringList parts;
        for (const auto* l : {&board->jahezPendingList, &board->jahezAcceptedList}) {
            QStringList ids;
            for (const auto& row : *l) ids << row->orderId.value_or("-");
            parts << ids.join(' ');
        }
        QStringList counter;
        for (const auto* l : {&board->pendingOrderList, &board->acceptedOrderList, &board->readyOrderList})
            for (const auto& row : *l) counter << row->orderKey().value_or("-");
        parts << counter.join(' ');
        return parts.join(QStringLiteral(" | "));
    }
};

} // namespace

TEST_F(JahezTwoTillsTest, AnAcceptMovesTheOrderOnItsOwnBoardAndTellsNoOtherTill) {
    LiveOrderController* boardB = openJahezBoard(b, true);
    LiveOrderController* boardA = openJahezBoard(a, false);
    ASSERT_EQ(jahezTillLists(boardA), "JZ-1001 JZ-1007 | JZ-1002 | ");
    ASSERT_EQ(jahezTillLists(boardB), "JZ-1001 JZ-1007 | JZ-1002 | 2007 2001 2006 2002 2003");

    activate(a);
    boardA->isJahezOrder = true;
    runTask(boardA->fetchJahezOrderDetails(QStringLiteral("JZ-1001")));
    ASSERT_TRUE(boardA->canAcceptJahezOrder());
    runTask(boardA->jahezOrderStatusUpdate(boardA->orderInitResponse.data->jahezId.value_or(QString()),
                                           LiveOrderController::jahezDeliveryCompanyText()));
    EXPECT_EQ(jahezTillLists(boardA), "JZ-1007 | JZ-1001 JZ-1002 | ");

    // A status move sent after the accept is the first text till b receives.
    LiveOrderStatusUpdateSocketModel step;
    step.deviceInfo = a.auth->deviceId;
    step.deliveryStatus = 3;
    step.orderDisplayId = QStringLiteral("2006");
    runTask(a.home->sendSocketMessage(step.toJson()));
    ASSERT_TRUE(waitUntil([&] { return !b.inbox.isEmpty(); }));
    ASSERT_EQ(b.inbox.size(), 1);
    EXPECT_TRUE(b.inbox.first().contains(QStringLiteral("ORDER-STATUS-UPDATE")));
    EXPECT_EQ(backend->socketMessages().size(), 1) << "the accept sent nothing over the socket";
    deliver(b);
    EXPECT_EQ(jahezTillLists(boardB), "JZ-1001 JZ-1007 | JZ-1002 | 2007 2001 2002 2006 2003")
        << "till b's Jahez lists wait for its next start";

    // Till b's next start finds the order accepted at Jahez.
    activate(b);
    runTask(boardB->getJahizOrdersList({b.auth->companyCode, b.auth->branchCode, QStringLiteral("ALL")}));
    EXPECT_EQ(jahezTillLists(boardB).section(QStringLiteral(" | "), 0, 1), "JZ-1007 | JZ-1001 JZ-1002");
}
