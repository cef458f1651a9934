// The live orders board following the socket: new and extended orders,
// cancellations and status moves applied to a board loaded from the backend
// double, on every tab, with the rows the board shows and the tags it
// announces.

#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/models/live_order_status_update_socket_model.h"
#include "modules/live_order/models/order_cancel_socket_model.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <gtest/gtest.h>

namespace {

using BoardRows = QList<LiveOrderController::Row>;

// An "ORDER-INIT" text as the sales engine writes it: a take-out order with
// lineCount lines (at most two are written) and that many items.
QString boardInitText(const char* id, int lineCount = 1, const char* code = "PFS") {
    OrderInitSocketModel m;
    m.orderDisplayId = QString::fromLatin1(id);
    m.deliveryType = QString::fromLatin1(code);
    m.totalOrderAmt = QStringLiteral("25.0");
    m.modDate = QStringLiteral("2026-03-04 12:30:00");
    m.itemsCount = lineCount;
    QList<OrderItemSocket> lines;
    for (int i = 1; i <= lineCount; ++i)
        lines.append({QStringLiteral("Item %1").arg(i), QStringLiteral("صنف %1").arg(i), 10.0 * i});
    m.orderedItems = lines;
    return wire::dump(m.toJson());
}

QString boardCancelText(const char* id) {
    OrderCancelSocketModel m;
    m.deviceId = QStringLiteral("PC-OTHER");
    m.orderDisplayId = QString::fromLatin1(id);
    m.deliveryType = QStringLiteral("PFS");
    return wire::dump(m.toJson());
}

QString boardMoveText(const char* id, qint64 status) {
    LiveOrderStatusUpdateSocketModel m;
    m.deviceInfo = QStringLiteral("PC-OTHER");
    m.deliveryStatus = status;
    m.orderDisplayId = QString::fromLatin1(id);
    return wire::dump(m.toJson());
}

class BoardSocketTest : public SalesTillTest<SalesController> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        if (HasFatalFailure()) return;
        board = new LiveOrderController();
        ASSERT_EQ(Registry::instance().put<LiveOrderController>(board), board);
        QObject::connect(board, &Controller::updated, board, [this](const QStringList& t) { tags << t; });
        // The demo day: pending 2007 2001, accepted 2006 2002, ready 2003,
        // delivered 2004, and 2005 cancelled; the last of the reply first.
        runTask(board->getLiveOrdersList({auth->companyCode, auth->branchCode, QStringLiteral("ALL")}));
        ASSERT_EQ(keys(all()), QStringList({"2007", "2006", "2005C", "2004", "2003", "2002", "2001"}));
    }

    // Lists a tab as a tab tap does.
    void listTab(const QString& tab) {
        board->clearItemsFromCart();
        board->selectedStatusTab = tab;
        board->showPendingOrderItems();
        tags.clear();
    }

    // Applies one message to the board as the dispatcher does.
    void apply(const QString& text) {
        const Json j = Json::parse(text.toStdString(), nullptr, false);
        const QString kind = j.is_object() && j.contains("msgFor") && j["msgFor"].is_string()
                                 ? QString::fromStdString(j["msgFor"].get<std::string>())
                                 : QString();
        if (kind == QLatin1String("ORDER-CANCEL"))
            runTask(board->updateCancelledLiveOrderDetailsFromSocketData(text));
        else if (kind == QLatin1String("ORDER-STATUS-UPDATE"))
            runTask(board->updateLiveOrderStatusUpdateFromSocketData(text));
        else
            runTask(board->updateLiveOrderDetailsFromSocketData(text));
    }

    const BoardRows& all() const { return *board->liveOrderResponse.data; }

    // The rows' keys; a cancelled row is marked "<key>C".
    static QStringList keys(const BoardRows& rows) {
        QStringList out;
        for (const auto& row : rows) out << row->orderKey().value_or("-") + (row->isCancelled() ? "C" : "");
        return out;
    }
    // The board's lists as one text: "all | pending | accepted | ready | delivered | tab".
    QString lists() const {
        QStringList parts;
        for (const BoardRows* l : std::initializer_list<const BoardRows*>{&all(), &board->pendingOrderList, &board->acceptedOrderList, &board->readyOrderList,
                                   &board->deliveredOrderList, &board->tabOrderList})
            parts << (l->isEmpty() ? QStringLiteral("-") : keys(*l).join(' '));
        return parts.join(QStringLiteral(" | "));
    }
    // The row of an order in the all list.
    LiveOrderController::Row rowOf(const char* key) const {
        for (const auto& row : all())
            if (row->orderKey() == QLatin1String(key)) return row;
        return nullptr;
    }
    static QStringList fourTags() {
        return {"cart-update", "live-order-update", "sales-types", "bottom-sheet-update"};
    }
    bool announcedTheFourTags() const {
        for (const QString& t : fourTags())
            if (!tags.contains(t)) return false;
        return true;
    }

    LiveOrderController* board = nullptr;
    QStringList tags;
};

} // namespace

TEST_F(BoardSocketTest, ANewOrderHeadsTheAllAndPendingListsAndTheTabsThatListPendingOrders) {
    const struct {
        const char* tab;
        const char* tabAfter;
    } cases[] = {
        {"all_label", "3001 2007 2006 2005C 2004 2003 2002 2001"},
        {"pending_label", "3001 2007 2001"},
        {"accepted_label", "2006 2002"},
        {"order_ready_label", "2003"},
        {"delivered_label", "2004"},
        {"reservation_label", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        listTab(QString::fromLatin1(c.tab));
        const QStringList tabBefore = keys(board->tabOrderList);
        apply(boardInitText("3001", 3));

        EXPECT_EQ(keys(all()).first(), "3001");
        EXPECT_EQ(keys(board->pendingOrderList), QStringList({"3001", "2007", "2001"}));
        EXPECT_EQ(keys(board->tabOrderList), c.tabAfter ? QString::fromLatin1(c.tabAfter).split(' ') : tabBefore);
        // One row for the order, in every list that holds it, and shown at once.
        EXPECT_EQ(all().first(), board->pendingOrderList.first());
        if (!board->tabOrderList.isEmpty() && keys(board->tabOrderList).first() == "3001") {
            EXPECT_EQ(board->tabOrderList.first(), all().first());
        }
        EXPECT_EQ(keys(board->visibleOrderList), keys(board->tabOrderList));
        EXPECT_TRUE(announcedTheFourTags());

        // The row is drawn from its message: no id or status of its own.
        const auto row = all().first();
        EXPECT_FALSE(row->displayOrderId);
        EXPECT_FALSE(row->deliveryStatus);
        EXPECT_EQ(row->effectiveStatus(), 1);
        EXPECT_EQ(row->socketOrder->itemsCount, 3);
        EXPECT_EQ(row->statusColor, 0xFFD84040u);
        EXPECT_EQ(row->deliveryTypeLabel, "take_out_label");
        EXPECT_EQ(row->deliveryTypeColor, 0xFF01A87Cu);
        EXPECT_EQ(row->deliveryTypeIcon, "chair");
        EXPECT_EQ(row->serviceTypeIcon, "settings");

        // The next list load drops rows born from messages.
        runTask(board->getLiveOrdersList({auth->companyCode, auth->branchCode, QStringLiteral("ALL")}));
    }
}

TEST_F(BoardSocketTest, AnOrderAlreadyOnTheBoardTakesTheNewMessageWhereverItIsListed) {
    listTab(QStringLiteral("pending_label"));
    apply(boardInitText("3001", 1));
    apply(boardInitText("3001", 4));
    // Lines added: still one row, showing the new count and lines in every list.
    EXPECT_EQ(lists(), "3001 2007 2006 2005C 2004 2003 2002 2001 | 3001 2007 2001 | 2006 2002 | 2003 | 2004 | "
                       "3001 2007 2001");
    EXPECT_EQ(board->pendingOrderList.first()->socketOrder->itemsCount, 4);
    EXPECT_EQ(board->tabOrderList.first()->socketOrder->itemsCount, 4);

    // An order of the list reply, accepted: the message joins its one row.
    listTab(QStringLiteral("accepted_label"));
    apply(boardInitText("2006", 2, "EFR"));
    const auto row = rowOf("2006");
    ASSERT_TRUE(row && row->socketOrder);
    EXPECT_EQ(row->socketOrder->deliveryType, "EFR");
    EXPECT_EQ(board->acceptedOrderList.first(), row);
    EXPECT_EQ(board->tabOrderList.first(), row);
    EXPECT_EQ(keys(board->acceptedOrderList), QStringList({"2006", "2002"}));
    EXPECT_TRUE(announcedTheFourTags());
}

TEST_F(BoardSocketTest, ACancelledOrderLeavesItsStatusListAndStaysMarkedInTheOthers) {
    const struct {
        const char* tab;
        const char* order;
        const char* lists;
    } cases[] = {
        {"pending_label", "2007",
         "2007C 2006 2005C 2004 2003 2002 2001 | 2001 | 2006 2002 | 2003 | 2004 | 2007C 2001"},
        {"all_label", "2006",
         "2007 2006C 2005C 2004 2003 2002 2001 | 2007 2001 | 2002 | 2003 | 2004 | "
         "2007 2006C 2005C 2004 2003 2002 2001"},
        {"accepted_label", "2002", "2007 2006 2005C 2004 2003 2002C 2001 | 2007 2001 | 2006 | 2003 | 2004 | 2006 2002C"},
        {"order_ready_label", "2003",
         "2007 2006 2005C 2004 2003C 2002 2001 | 2007 2001 | 2006 2002 | - | 2004 | 2003C"},
        {"delivered_label", "2004",
         "2007 2006 2005C 2004C 2003 2002 2001 | 2007 2001 | 2006 2002 | 2003 | - | 2004C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        listTab(QString::fromLatin1(c.tab));
        apply(boardCancelText(c.order));
        EXPECT_EQ(lists(), c.lists);
        EXPECT_EQ(rowOf(c.order)->orderStatus, "C");
        EXPECT_EQ(keys(board->visibleOrderList), keys(board->tabOrderList));
        EXPECT_TRUE(announcedTheFourTags());
        runTask(board->getLiveOrdersList({auth->companyCode, auth->branchCode, QStringLiteral("ALL")}));
    }

    // An order born from a message, moved on by another till, leaves the
    // list that holds it now; its message is marked too.
    listTab(QStringLiteral("all_label"));
    apply(boardInitText("3001"));
    apply(boardMoveText("3001", 3));
    apply(boardCancelText("3001"));
    EXPECT_EQ(lists(), "3001C 2007 2006 2005C 2004 2003 2002 2001 | 2007 2001 | 2006 2002 | 2003 | 2004 | "
                       "3001C 2007 2006 2005C 2004 2003 2002 2001");
    EXPECT_EQ(rowOf("3001")->socketOrder->orderStatus, "C");
}

TEST_F(BoardSocketTest, AStatusMoveTakesTheOrderFromItsListToTheHeadOfTheNextWithItsColour) {
    const struct {
        const char* tab;
        const char* order;
        qint64 status;
        const char* lists;
        quint32 color;
    } cases[] = {
        // Accepted to ready: on the accepted tab it leaves the tab's list...
        {"accepted_label", "2006", 3, "2007 2006 2005C 2004 2003 2002 2001 | 2007 2001 | 2002 | 2006 2003 | 2004 | 2002",
         0xFF01A87C},
        // ...on the all tab it stays, recoloured...
        {"all_label", "2006", 3,
         "2007 2006 2005C 2004 2003 2002 2001 | 2007 2001 | 2002 | 2006 2003 | 2004 | "
         "2007 2006 2005C 2004 2003 2002 2001",
         0xFF01A87C},
        // ...and on the ready tab it heads the tab's list.
        {"order_ready_label", "2002", 3,
         "2007 2006 2005C 2004 2003 2002 2001 | 2007 2001 | 2006 | 2002 2003 | 2004 | 2002 2003", 0xFF01A87C},
        {"pending_label", "2001", 2, "2007 2006 2005C 2004 2003 2002 2001 | 2007 | 2001 2006 2002 | 2003 | 2004 | 2007",
         0xFF0F7BCF},
        {"delivered_label", "2003", 4,
         "2007 2006 2005C 2004 2003 2002 2001 | 2007 2001 | 2006 2002 | - | 2003 2004 | 2003 2004", 0xFFED8710},
        // A pending order delivered at once leaves the pending list all the same.
        {"all_label", "2007", 4,
         "2007 2006 2005C 2004 2003 2002 2001 | 2001 | 2006 2002 | 2003 | 2007 2004 | "
         "2007 2006 2005C 2004 2003 2002 2001",
         0xFFED8710},
        // A status no board step sends moves nothing but is shown.
        {"pending_label", "2001", 7, "2007 2006 2005C 2004 2003 2002 2001 | 2007 2001 | 2006 2002 | 2003 | 2004 | 2007",
         0xFF0F7BCF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 to %2 on %3").arg(c.order).arg(c.status).arg(c.tab).toStdString());
        listTab(QString::fromLatin1(c.tab));
        apply(boardMoveText(c.order, c.status));
        EXPECT_EQ(lists(), c.lists);
        const auto row = rowOf(c.order);
        EXPECT_EQ(row->effectiveStatus(), c.status);
        EXPECT_EQ(row->statusColor, c.color);
        EXPECT_EQ(keys(board->visibleOrderList), keys(board->tabOrderList));
        EXPECT_TRUE(announcedTheFourTags());
        runTask(board->getLiveOrdersList({auth->companyCode, auth->branchCode, QStringLiteral("ALL")}));
    }
}

TEST_F(BoardSocketTest, AnOrderBornFromAMessageMovesThroughEveryStatusInItsMessage) {
    listTab(QStringLiteral("pending_label"));
    apply(boardInitText("3001"));
    apply(boardInitText("3002"));
    // Two orders from messages: moving one leaves the other pending.
    apply(boardMoveText("3001", 2));
    EXPECT_EQ(keys(board->pendingOrderList), QStringList({"3002", "2007", "2001"}));
    EXPECT_EQ(keys(board->acceptedOrderList), QStringList({"3001", "2006", "2002"}));
    EXPECT_EQ(keys(board->tabOrderList), QStringList({"3002", "2007", "2001"}));
    const auto row = rowOf("3001");
    EXPECT_EQ(row->socketOrder->deliveryStatus, 2);
    EXPECT_EQ(row->effectiveStatus(), 2);
    EXPECT_EQ(row->statusColor, 0xFF0F7BCFu);

    apply(boardMoveText("3001", 3));
    apply(boardMoveText("3001", 4));
    EXPECT_EQ(keys(board->acceptedOrderList), QStringList({"2006", "2002"}));
    EXPECT_EQ(keys(board->readyOrderList), QStringList({"2003"}));
    EXPECT_EQ(keys(board->deliveredOrderList), QStringList({"3001", "2004"}));
    EXPECT_EQ(row->effectiveStatus(), 4);
    EXPECT_EQ(row->statusColor, 0xFFED8710u);

    // The same move again changes no list.
    const QString before = lists();
    apply(boardMoveText("3001", 4));
    EXPECT_EQ(lists(), before);
}

TEST_F(BoardSocketTest, MessagesAboutOrdersNotOnTheBoardOrNotReadableChangeNothing) {
    listTab(QStringLiteral("all_label"));
    const QString before = lists();
    const auto unchanged = [&](const QString& text, bool tagsExpected) {
        SCOPED_TRACE(text.toStdString());
        tags.clear();
        apply(text);
        EXPECT_EQ(lists(), before);
        EXPECT_EQ(announcedTheFourTags(), tagsExpected);
        for (const auto& row : all()) EXPECT_FALSE(row->socketOrder);
    };
    // Unknown orders and messages that name none.
    unchanged(boardCancelText("9999"), true);
    unchanged(boardMoveText("9999", 3), true);
    unchanged(R"({"msgFor":"ORDER-INIT","deliveryStatusSocket":1})", true);
    unchanged(R"({"msgFor":"ORDER-INIT","orderDisplayIdSocket":""})", true);
    unchanged(R"({"msgFor":"ORDER-CANCEL","deliveryStatusSocket":1,"deviceIdSocket":"PC-OTHER","orderDisplayIdSocket":""})",
              true);
    // A faulty key before the display id: the message names no order.
    unchanged(R"({"msgFor":"ORDER-INIT","deliveryStatusSocket":"1","orderDisplayIdSocket":"2007"})", true);
    unchanged(R"({"msgFor":"ORDER-CANCEL","deliveryStatusSocket":"1","orderDisplayIdSocket":"2007"})", true);
    unchanged(R"({"msgFor":"ORDER-STATUS-UPDATE","deliveryStatusSocket":3,"orderDisplayIdSocket":"2006"})", true);
    // Not JSON objects, or of another kind: not even the tags.
    unchanged(QStringLiteral("not json"), false);
    unchanged(QStringLiteral("[\"ORDER-INIT\"]"), false);
    unchanged(QString(70, '[') + QString(70, ']'), false);
    unchanged(R"({"msgFor":"ORDER-INIT","orderDisplayIdSocket":"2006","deliveryStatusSocket":1)", false);
    tags.clear();
    runTask(board->updateLiveOrderDetailsFromSocketData(boardCancelText("2007")));
    runTask(board->updateCancelledLiveOrderDetailsFromSocketData(boardMoveText("2007", 2)));
    runTask(board->updateLiveOrderStatusUpdateFromSocketData(boardInitText("2007")));
    EXPECT_EQ(lists(), before);
    EXPECT_TRUE(tags.isEmpty());
}

TEST_F(BoardSocketTest, AnEmptyBoardGetsItsAllListFromTheFirstMessage) {
    board->liveOrderResponse.data.reset();
    for (BoardRows* l : {&board->pendingOrderList, &board->acceptedOrderList, &board->readyOrderList,
                         &board->deliveredOrderList, &board->tabOrderList, &board->visibleOrderList})
        l->clear();
    apply(boardMoveText("2006", 3));
    ASSERT_TRUE(board->liveOrderResponse.data);
    EXPECT_TRUE(board->liveOrderResponse.data->isEmpty());
    apply(boardInitText("3001"));
    EXPECT_EQ(keys(all()), QStringList({"3001"}));
    EXPECT_EQ(keys(board->visibleOrderList), QStringList({"3001"}));
}

TEST_F(BoardSocketTest, TheShownRowsFollowAtOnceOnlyWithoutAFilterOrASearch) {
    listTab(QStringLiteral("all_label"));
    // The cashier has 2006 open on the card.
    board->selectedIndex = 1;
    apply(boardInitText("3001"));
    EXPECT_EQ(keys(board->visibleOrderList).mid(0, 3), QStringList({"3001", "2007", "2006"}));
    EXPECT_EQ(board->selectedIndex, 2) << "the open order stays selected";

    // A type filter: the shown rows wait for the next filter or tab step.
    board->typeFilter = QStringLiteral("eat_in_label");
    board->visibleOrderList = {rowOf("2006"), rowOf("2002")};
    apply(boardInitText("3002"));
    apply(boardMoveText("2002", 3));
    EXPECT_EQ(keys(board->visibleOrderList), QStringList({"2006", "2002"}));
    board->resetList();
    EXPECT_EQ(keys(board->visibleOrderList).mid(0, 2), QStringList({"3002", "3001"}));

    // A search: the same.
    board->searchController = QStringLiteral("200");
    board->visibleOrderList = {rowOf("2007")};
    apply(boardInitText("3003"));
    EXPECT_EQ(keys(board->visibleOrderList), QStringList({"2007"}));

    // An open order that another till moves off the tab leaves no selection
    // behind, so no step can reach the order that takes its place.
    listTab(QStringLiteral("pending_label"));
    EXPECT_EQ(keys(board->visibleOrderList), QStringList({"3003", "3002", "3001", "2007", "2001"}));
    board->selectedIndex = 0; // 3003
    apply(boardMoveText("3003", 2));
    EXPECT_EQ(keys(board->visibleOrderList), QStringList({"3002", "3001", "2007", "2001"}));
    EXPECT_EQ(board->selectedIndex, -1);
}

TEST_F(BoardSocketTest, ACellPreviewsTheFirstTwoLinesOfItsMessage) {
    const OrderInitSocketModel message = OrderInitSocketModel::fromJson(Json::parse(boardInitText("3001", 5).toStdString()));
    QList<OrderItemSocket> lines = *message.orderedItems;
    // The writer sends two; a message from elsewhere may carry more.
    lines << OrderItemSocket{"Item 3", "صنف 3", 30.0} << OrderItemSocket{"Item 4", "", 4.5};
    ASSERT_EQ(lines.size(), 4);

    Translator::instance().setLocale(QStringLiteral("en_EN"));
    using Preview = QList<QPair<QString, QString>>;
    EXPECT_EQ(board->getpendingItemsFromSocket(lines), (Preview{{"Item 1", "10.00"}, {"Item 2", "20.00"}}));
    Translator::instance().setLocale(QStringLiteral("ar_SA"));
    EXPECT_EQ(board->getpendingItemsFromSocket(lines), (Preview{{"صنف 1", "10.00"}, {"صنف 2", "20.00"}}));
    // A line without an Arabic name shows its English one.
    EXPECT_EQ(board->getpendingItemsFromSocket({lines[3]}), (Preview{{"Item 4", "4.50"}}));
    EXPECT_TRUE(board->getpendingItemsFromSocket({}).isEmpty());
}
