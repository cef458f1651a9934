// The board's delivery partner (Jahez) orders against the backend double:
// the load split by Jahez status and listed by tab, a card's preview rows, an
// order's details on the card, and the accept of a new order with the
// board's order request it prepares.

#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "modules/authentication/models/user_data.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <gtest/gtest.h>

namespace {

using JahezRows = QList<LiveOrderController::JahezRow>;

// These paths serve twice: a test looks up the logged requests by them and replaces the double's
// answer for them with route().
const QString kJahezList = QStringLiteral("api/erp/deliverypartner/jahez/list_orders");
const QString kJahezDetails = QStringLiteral("api/erp/deliverypartner/jahez/order_details");
const QString kJahezAccept = QStringLiteral("api/erp/deliverypartner/jahez/order_status_update");

// The sales engine with the card's receipt capture recorded, not made.
class JahezCaptureSales : public SalesController {
public:
    // Steps are kept in call order and tests compare the whole list, so a step that is missing,
    // repeated or out of order fails the comparison.
    QStringList captures;
    // Completes at once and records nothing, so it does not show up in the compared captures.
    QCoro::Task<> getpaperWidth() override { co_return; }
    QCoro::Task<> generateTitleSectionImage() override {
        captures << QStringLiteral("title");
        co_return;
    }
    // Records which kind of receipt was asked for and still clears the pending flag, so the engine
    // is not left with a capture outstanding though no picture is made.
    QCoro::Task<> gernerateImageFromReceipt(bool isLiveOrder) override {
        captures << (isLiveOrder ? QStringLiteral("live receipt") : QStringLiteral("receipt"));
        receiptCapturePending = false;
        co_return;
    }
    QCoro::Task<> generatecategory() override {
        captures << QStringLiteral("kitchen tickets");
        co_return;
    }
};

// Signs in a demo user, fixes the day and registers a fresh terminal and board for each test. The
// board pointer is only borrowed here: the fixture hands it to the Registry and never deletes it.
class JahezBoardTest : public SalesTillTest<JahezCaptureSales> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use auth and backend that may not have been set up.
        if (HasFatalFailure()) return;
        auth->merchantId = QStringLiteral("101");
        signInAs("cashier1");
        // The backend's orders and the board's own today are pinned to one day, and the accept to
        // one clock time, so that texts such as 2026-03-04T12:34:56 can be compared exactly.
        backend->state()["jahez_orders"]["day"] = "2026-03-04";
        backend->state()["jahez_orders"]["acceptClock"] = "12:34:56";
        backend->state()["live_orders"]["day"] = "2026-03-04";
        auto* terminal = new TerminalController();
        // This terminal id and the shift id below come back as posTerminalId=1 and posShiftId=SH-1
        // in the order request that an accept prepares.
        terminal->terminalId = QStringLiteral("1");
        CurrentShift shift;
        shift.posShiftManagementId = QStringLiteral("SH-1");
        terminal->currentShift = shift;
        Registry::instance().put<TerminalController>(terminal);
        board = new LiveOrderController();
        board->today = [] { return QDate(2026, 3, 4); };
        // Checks that the registered instance is this very board, so what the tests drive is also
        // what a lookup in the Registry finds.
        ASSERT_EQ(Registry::instance().put<LiveOrderController>(board), board);
    }

    // The user information of a demo user, as its sign-in reads it.
    void signInAs(const char* user) {
        // Only the user information is replaced. A name that matches no demo user changes nothing,
        // so the user signed in before would silently stay in place.
        for (const auto& u : backend->state()["merchant"]["users"])
            if (u["userName"] == user) auth->userInfoResponse.data = UserInfoResponseModel::fromJson(u["userInformation"]);
    }

    // Company and branch are read from auth at each call, so a request built after another sign-in
    // carries the current values.
    LivePendingOrderListRequestModel jahezRequest() const {
        return {auth->companyCode, auth->branchCode, QStringLiteral("ALL")};
    }
    // A tap on a Jahez card: the order selected and its details on the card.
    void tapJahez(const QString& orderId) {
        // The flag is set before the fetch starts, and runTask returns only once the fetch has
        // ended. A test that needs the fetch still under way has to start it itself.
        board->isJahezOrder = true;
        runTask(board->fetchJahezOrderDetails(orderId));
    }
    // The card's accept control.
    void pressAccept() {
        // Needs an order on the card, because data is dereferenced unchecked: call tapJahez first.
        // The id sent is the order's jahezId, not its orderId, and the company text depends on the
        // signed-in user: 12 for cashier1, while cashier3 has none.
        runTask(board->jahezOrderStatusUpdate(board->orderInitResponse.data->jahezId.value_or(QString()),
                                              LiveOrderController::jahezDeliveryCompanyText()));
    }

    // Drops the three characters of the prefix, so JZ-1001 becomes 1001. An empty list gives "-",
    // while a row without an id leaves an empty text between the spaces, so the two cases stay
    // distinct.
    static QString jahezIds(const JahezRows& rows) {
        QStringList out;
        for (const auto& row : rows) out << row->orderId.value_or("-").mid(3);
        return out.isEmpty() ? QStringLiteral("-") : out.join(' ');
    }
    // "pending | accepted | ready | delivered | shown" by the orders' numbers.
    QString jahezLists() const {
        // One text covers the members and the order of five lists, so a single comparison also
        // catches an order that is listed twice or under the wrong status.
        QStringList parts;
        for (const JahezRows* l : {&board->jahezPendingList, &board->jahezAcceptedList, &board->jahezReadyList,
                                   &board->jahezDeliveredList, &board->jahezVisibleList})
            parts << jahezIds(*l);
        return parts.join(QStringLiteral(" | "));
    }
    // Collects the failure toasts since the last feedback.clear(); toasts of other types are left
    // out.
    QStringList jahezFailedToasts() const {
        QStringList out;
        for (const auto& call : feedback.calls())
            if (call.type == ToastType::FAILED) out << call.text;
        return out;
    }
    // Bodies are returned as raw text in the order they arrived, so comparisons cover the key
    // order and the number of requests as well as the values.
    QStringList bodiesTo(const QString& path) const {
        QStringList out;
        for (const auto& r : backend->requestsTo(path)) out << QString::fromUtf8(r.body);
        return out;
    }
    // Returns the board's own object rather than a copy, so later changes to the order show
    // through it. An unknown id gives nullptr, and callers here dereference without a check, so
    // the order must have been loaded.
    JahezRows::value_type jahezRow(const QString& orderId) const {
        for (const auto& row : board->jahezOrderList)
            if (row->orderId == orderId) return row;
        return nullptr;
    }

    LiveOrderController* board = nullptr;
};

} // namespace

TEST_F(JahezBoardTest, TheBoardsStartListsEachOrderByItsJahezStatusOnce) {
    // The start must send exactly one list request: the expected list has a single body, so a
    // second request would fail the comparison too.
    runTask(board->initLiveOrder());
    EXPECT_EQ(bodiesTo(kJahezList), QStringList{R"({"branchId":"B01","status":"ALL","languageId":"3"})"});
    // N, A, O and R each in their list; the cancelled and the one without a
    // status among the delivered, red; every order on the all tab.
    EXPECT_EQ(jahezLists(), "1001 1007 | 1002 | 1003 | 1004 1005 1006 | 1001 1002 1003 1004 1005 1006 1007");
    // Colours are written as hexadecimal with the alpha first. The cancelled 1005 and the
    // status-less 1006 share FFD84040 with the pending 1001 and 1007, so colour alone does not
    // tell which list an order is in.
    QStringList colours;
    for (const auto& row : board->jahezOrderList)
        colours << row->orderId->mid(3) + " " + QString::number(row->statusColor, 16).toUpper();
    EXPECT_EQ(colours, QStringList({"1001 FFD84040", "1002 FF0F7BCF", "1003 FF01A87C", "1004 FFED8710",
                                    "1005 FFD84040", "1006 FFD84040", "1007 FFD84040"}));
    // One object per order, wherever it is listed.
    EXPECT_EQ(board->jahezVisibleList[1].get(), board->jahezAcceptedList[0].get());
    // Pointers are compared, not values. The accept relies on this sharing: a status or colour
    // changed on the one object is seen from the lists that hold it.
    EXPECT_EQ(board->jahezOrderList[0].get(), board->jahezPendingList[0].get());
    EXPECT_EQ(board->jahezOrderList[0]->jahezId, "448801");
    EXPECT_EQ(board->jahezOrderList[0]->addDateTime, "2026-03-04 10:05:00");
    EXPECT_FALSE(board->isLoading);
    EXPECT_TRUE(jahezFailedToasts().isEmpty());

    // A second start lists each order once again.
    runTask(board->initLiveOrder());
    EXPECT_EQ(jahezLists(), "1001 1007 | 1002 | 1003 | 1004 1005 1006 | 1001 1002 1003 1004 1005 1006 1007");
    // Had the second load appended instead of replacing, this would be 14.
    EXPECT_EQ(board->jahezOrderList.size(), 7);
    // A tab tap lists the counter rows of the tab and leaves the Jahez cards.
    board->clearItemsFromCart();
    // The Jahez cards are filtered by the tab when their orders are loaded, not when a tab is
    // tapped, so they still show seven orders although the pending tab is now selected.
    board->selectedStatusTab = QStringLiteral("pending_label");
    board->showPendingOrderItems();
    EXPECT_EQ(jahezIds(board->jahezVisibleList), "1001 1002 1003 1004 1005 1006 1007");
}

TEST_F(JahezBoardTest, TheTabAtTheLoadChoosesTheOrdersShownAndTheNextStep) {
    // step is the expected deliveryStatus and label the expected button text. "kept" means the
    // load must leave the value alone: the all tab sets the label but not the step, and the
    // reservation and eat-in tabs set neither.
    const struct {
        const char* tab;
        const char* shown;
        const char* step;
        const char* label;
    } cases[] = {
        {"all_label", "1001 1002 1003 1004 1005 1006 1007", "kept", "accept_label"},
        {"pending_label", "1001 1007", "2", "accept_label"},
        {"accepted_label", "1002", "3", "order_ready_label"},
        {"order_ready_label", "1003", "4", "delivered_label"},
        {"delivered_label", "1004 1005 1006", "5", "reject_label"},
        {"reservation_label", "-", "kept", "kept"},
        {"eat_in_label", "-", "kept", "kept"},
    };
    for (const auto& c : cases) {
        // The tab has to be set before the load, which reads it to choose the cards, the step and
        // the label.
        board->selectedStatusTab = QString::fromLatin1(c.tab);
        // One board serves every case, so both fields are overwritten with a marker first;
        // otherwise a value left by the previous tab could pass for one set by this load.
        board->deliveryStatus = QStringLiteral("kept");
        board->statusButtonLabel = QStringLiteral("kept");
        runTask(board->getJahizOrdersList(jahezRequest()));
        EXPECT_EQ(jahezIds(board->jahezVisibleList), c.shown) << c.tab;
        EXPECT_EQ(board->deliveryStatus, c.step) << c.tab;
        EXPECT_EQ(board->statusButtonLabel, c.label) << c.tab;
    }
}

// A failed load, or a reply of no orders, leaves no order of an earlier load
// listed; a reply that does not read leaves the lists as they were.
TEST_F(JahezBoardTest, AFailedOrEmptyLoadEmptiesTheListsAndAnUnreadableOneKeepsThem) {
    const QString full = "1001 1007 | 1002 | 1003 | 1004 1005 1006 | 1001 1002 1003 1004 1005 1006 1007";
    // lists is nullptr where the lists must stay as they were, all is the expected size of
    // jahezOrderList, and told says whether exactly one failure toast is due. A reply of no orders
    // empties the lists without a toast.
    const struct {
        const char* name;
        int status;
        const char* body;
        const char* lists;
        int all;
        bool told;
    } cases[] = {
        {"HTTP 500", 500, R"({"message":"Server error"})", "- | - | - | - | -", 0, true},
        {"no orders", 200, R"({"responseCode":0,"message":"No orders found","data":null})", "- | - | - | - | -", 0,
         false},
        {"order of another kind", 200, R"({"responseCode":1,"data":[{"orderId":"JZ-9","price":"12"}]})", nullptr, 7,
         true},
        {"data not a list", 200, R"({"responseCode":1,"data":{"orderId":"JZ-9"}})", nullptr, 7, true},
    };
    // The list as the backend lists it, or the case's reply.
    const TestBackend::Reply* answer = nullptr;
    TestBackend* double_ = backend.get();
    // The handler looks at answer on each request, so one route serves both the full list and the
    // case's reply. It holds answer by reference, so requests must stay within this test.
    backend->route("POST", kJahezList, [&answer, double_](const TestBackend::Request&) {
        return answer ? *answer : TestBackend::Reply::ok(double_->state()["jahez_orders"]["orders"]);
    });
    for (const auto& c : cases) {
        // Each case first loads the full list again. Without that, a case expecting empty lists
        // could pass merely because the case before it had emptied them.
        answer = nullptr;
        runTask(board->getJahizOrdersList(jahezRequest()));
        ASSERT_EQ(jahezLists(), full) << c.name;
        // Cleared after the full load, so only toasts of the load under test are counted.
        feedback.clear();
        TestBackend::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        // reply lives for this pass of the loop only. The next pass sets answer back to nullptr
        // before it loads anything.
        answer = &reply;
        runTask(board->getJahizOrdersList(jahezRequest()));
        EXPECT_EQ(jahezLists(), c.lists ? QString::fromLatin1(c.lists) : full) << c.name;
        EXPECT_EQ(board->jahezOrderList.size(), c.all) << c.name;
        EXPECT_EQ(jahezFailedToasts().size(), c.told ? 1 : 0) << c.name;
        EXPECT_FALSE(board->isLoading) << c.name;
    }
}

TEST_F(JahezBoardTest, ACardPreviewsTheNamesAndAmountsOfItsFirstTwoLines) {
    runTask(board->getJahizOrdersList(jahezRequest()));
    // Returns a copy of the order's lines, so the list can be cut and joined below without
    // touching the board's order.
    const auto products = [&](const char* id) { return *jahezRow(QString::fromLatin1(id))->products; };
    // Five lines: the first two are previewed.
    QList<jahez_order_model::Products> five = products("JZ-1007") + products("JZ-1001");
    // Both orders have three lines, so joining them gives six, and dropping the last leaves the
    // five the case needs. The two previewed rows then come from JZ-1007.
    ASSERT_EQ(five.size(), 6);
    five.removeLast();
    // A price too large for its digits, and a line without details or price.
    Json odd = Json::parse(R"([{"original_price":1e21,"productDetails":{"itemName":"Feast"}},{"quantity":1}])");
    // A price of 1e21 is shown as 1e+21 instead of a row of digits, and a line without details or
    // price still takes its place as a pair of empty texts.
    QList<jahez_order_model::Products> oddLines;
    for (const Json& line : odd) oddLines << jahez_order_model::Products::fromJson(line);
    // A line of three without its final price comes to three times its price.
    const QList<jahez_order_model::Products> threeWithoutFinal = {jahez_order_model::Products::fromJson(
        Json::parse(R"({"quantity":3,"original_price":12.0,"productDetails":{"itemName":"Shawarma"}})"))};
    using Preview = QList<QPair<QString, QString>>;
    // Amounts are line totals with two decimals, not unit prices. The rows also cover a line with
    // nothing to show, which gives one empty pair, and an order without lines, which gives no
    // rows.
    const struct {
        const char* locale;
        QList<jahez_order_model::Products> lines;
        Preview rows;
    } cases[] = {
        {"en_EN", five, {{"Beef Burger", "22.00"}, {"Shawarma", "12.00"}}},
        {"ar_SA", five, {{"برجر لحم", "22.00"}, {"شاورما", "12.00"}}},
        // Two burgers at 18.00 come to 36.00, as the card's 51.50 counts them.
        {"en_EN", products("JZ-1001"), {{"Chicken Burger", "36.00"}, {"Fries", "7.50"}}},
        {"ar_SA", products("JZ-1003"), {{"شاورما", "36.00"}}},
        {"en_EN", threeWithoutFinal, {{"Shawarma", "36.00"}}},
        // The salad has no item master: its item's name in Arabic too.
        {"ar_SA", products("JZ-1004"), {{"Salad", "9.00"}}},
        {"en_EN", products("JZ-1007").mid(2), {{"", ""}}},
        {"en_EN", oddLines, {{"Feast", "1e+21"}, {"", ""}}},
        {"en_EN", {}, {}},
    };
    for (const auto& c : cases) {
        // The name's language follows the translator's locale at the time of the call, so it is
        // set before each preview. The translator is shared, so the last case's locale stays set
        // after the loop.
        Translator::instance().setLocale(QString::fromLatin1(c.locale));
        EXPECT_EQ(board->getJahezpendingItems(c.lines), c.rows) << c.locale;
    }
}

TEST_F(JahezBoardTest, AnOrdersDetailsBecomeTheCardsOrderWithItsTotal) {
    runTask(board->getJahizOrdersList(jahezRequest()));
    tapJahez(QStringLiteral("JZ-1001"));
    // The details are asked for by the orderId from the list, JZ-1001; the reply brings the
    // jahezId, 448801, which the accept later sends.
    EXPECT_EQ(bodiesTo(kJahezDetails),
              QStringList{R"({"companyCode":"C101","merchantId":"101","languageId":"3","orderId":"JZ-1001"})"});
    ASSERT_TRUE(board->orderInitResponse.data);
    const OrderInitResponseModel& order = *board->orderInitResponse.data;
    EXPECT_EQ(order.jahezId, "448801");
    // The number shown is the jahezId with J- in front.
    EXPECT_EQ(order.displayOrderId, "J-448801");
    // The total is the sum of the three lines: 2 x 18.0 + 1 x 7.5 + 2 x 4.0 = 51.5. With no
    // promotion and no discount the subtotal is the same.
    EXPECT_EQ(order.totalOrderAmt, 51.5);
    EXPECT_EQ(order.promoAmount, 0.0);
    EXPECT_EQ(order.totalDiscountAmt, 0.0);
    EXPECT_EQ(order.subTotal, 51.5);
    QStringList lines;
    // Here the price is the unit price beside its count, x2 @18.0, whereas the card's preview
    // gives the line total, 36.00.
    for (const OrderItems& line : board->selectedOrderItems)
        lines << line.itemName.value_or("-") + " / " + line.itemNamewithtAR.value_or("-") + " x" +
                     line.purchaseCount.value_or("-") + " @" + line.itemPrice.value_or("-");
    EXPECT_EQ(lines, QStringList({"Chicken Burger / برجر دجاج x2 @18.0", "Fries / بطاطس x1 @7.5",
                                  "Cola / كولا x2 @4.0"}));
    EXPECT_EQ(board->orderInitResponse.status, 200);
    EXPECT_FALSE(board->orderInitResponse.isLoading);
    // The title is captured before the receipt, the receipt is the live-order kind, and loading
    // the details makes no kitchen tickets.
    EXPECT_EQ(sales->captures, QStringList({"title", "live receipt"}));
    EXPECT_TRUE(board->canAcceptJahezOrder());
    EXPECT_EQ(board->selectedJahezOrder().get(), jahezRow("JZ-1001").get());
    EXPECT_TRUE(jahezFailedToasts().isEmpty());
}

// A details load that fails or does not read leaves the card's order and is
// told; the spinner always stops.
TEST_F(JahezBoardTest, AFailedOrUnreadableDetailsLoadKeepsTheCardsOrder) {
    runTask(board->getJahizOrdersList(jahezRequest()));
    // Puts an order of one line on the card. The cases then ask for JZ-1001, which has three
    // lines, so both the id and the line count would give away a replaced order.
    tapJahez(QStringLiteral("JZ-1002"));
    ASSERT_EQ(board->orderInitResponse.data->jahezId, "448802");
    // heldStatus is the status the response holds afterwards: a refusal inside an HTTP 200 reply
    // keeps 200, while an HTTP 500 is taken over. told is nullptr where one toast is due but its
    // wording is not checked.
    const struct {
        const char* name;
        int status;
        const char* body;
        int heldStatus;
        const char* told;
    } cases[] = {
        {"unknown order", 200, R"({"responseCode":0,"message":"Order not found","data":null})", 200,
         "Order not found"},
        {"HTTP 500", 500, R"({"message":"Server error"})", 500, "Server error"},
        {"number as text", 200, R"({"responseCode":1,"data":{"orderId":"JZ-1","jahez_id":"448801"}})", 200, nullptr},
        {"no data", 200, R"({"responseCode":1,"message":"ok"})", 200, nullptr},
    };
    for (const auto& c : cases) {
        feedback.clear();
        // Status and body are copied into the handler, because the route stays in place beyond
        // this pass of the loop.
        const int status = c.status;
        const QByteArray body = c.body;
        backend->route("POST", kJahezDetails, [status, body](const TestBackend::Request&) {
            TestBackend::Reply reply;
            reply.status = status;
            reply.body = body;
            return reply;
        });
        // The HTTP 500 case leaves 500 behind, so the status is set back before each tap; the
        // cases after it expect 200.
        board->orderInitResponse.status = 200;
        tapJahez(QStringLiteral("JZ-1001"));
        EXPECT_EQ(board->orderInitResponse.data->jahezId, "448802") << c.name;
        EXPECT_EQ(board->selectedOrderItems.size(), 1) << c.name;
        EXPECT_FALSE(board->orderInitResponse.isLoading) << c.name;
        EXPECT_EQ(board->orderInitResponse.status, c.heldStatus) << c.name;
        const QStringList told = jahezFailedToasts();
        ASSERT_EQ(told.size(), 1) << c.name;
        if (c.told) {
            EXPECT_EQ(told.first(), c.told) << c.name;
        }
    }
}

TEST_F(JahezBoardTest, AReplyForAnOrderNoLongerSelectedIsDropped) {
    runTask(board->getJahizOrdersList(jahezRequest()));
    // The backend keeps back its next details reply until releaseHeld() is called, which lets a
    // later tap overtake this one.
    backend->state()["jahez_orders"]["holdNextDetails"] = true;
    board->isJahezOrder = true;
    // Started directly because tapJahez runs the fetch to its end, and this one cannot end while
    // its reply is held.
    QCoro::Task<> first = board->fetchJahezOrderDetails(QStringLiteral("JZ-1001"));
    // The first request must have reached the backend before the second tap, or the hold could
    // catch the reply for JZ-1003 instead.
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kJahezDetails).size() == 1; }));
    EXPECT_TRUE(board->orderInitResponse.isLoading);
    tapJahez(QStringLiteral("JZ-1003"));
    EXPECT_EQ(backend->releaseHeld(), 1);
    // The late reply is worked through to the end before the checks, so they show that it was
    // dropped and not merely still on its way.
    runTask(std::move(first));
    EXPECT_EQ(board->orderInitResponse.data->jahezId, "448803");
    EXPECT_EQ(board->selectedOrderItems.size(), 1);
    EXPECT_FALSE(board->orderInitResponse.isLoading);
    // A single pair of captures, the one for JZ-1003: the dropped reply must not make a receipt
    // either.
    EXPECT_EQ(sales->captures, QStringList({"title", "live receipt"}));
}

TEST_F(JahezBoardTest, AnAcceptedOrderMovesAloneAndPreparesTheOrderRequest) {
    runTask(board->initLiveOrder());
    // Joins key and colour of the counter rows over five lists, so a row that moved, vanished or
    // changed colour would make the text differ from the one taken before the accept.
    const auto counterKeys = [&] {
        QStringList out;
        for (const auto* l : {&board->pendingOrderList, &board->acceptedOrderList, &board->readyOrderList,
                              &board->deliveredOrderList, &board->visibleOrderList})
            for (const auto& row : *l) out << row->orderKey().value_or("-") + ":" + QString::number(row->statusColor, 16);
        return out;
    };
    const QStringList counterBefore = counterKeys();
    tapJahez(QStringLiteral("JZ-1001"));
    // Read between the tap and the accept, because the accept itself moves the step from 2 to 3.
    const QString stepBefore = board->deliveryStatus;
    // Forgets the list and details requests, so the log checked below holds only what the accept
    // sends.
    backend->clearLog();
    pressAccept();

    EXPECT_EQ(bodiesTo(kJahezAccept), QStringList{R"({"jahezOrderId":"448801","status":"A","deliveryCompanyId":"12",)"
                                                  R"("reason":"#","branchCode":"B01"})"});
    QStringList paths;
    for (const auto& r : backend->requests()) paths << r.path;
    EXPECT_EQ(paths, QStringList{kJahezAccept}) << "nothing further goes to the backend";
    // That order alone moves, blue, and the cards show it where they did.
    EXPECT_EQ(jahezLists(), "1007 | 1001 1002 | 1003 | 1004 1005 1006 | 1001 1002 1003 1004 1005 1006 1007");
    // No list request followed the accept, so the board itself changed the status and moved the
    // order.
    EXPECT_EQ(jahezRow("JZ-1001")->orderStatus, "A");
    // The first card is still JZ-1001, now in the blue that JZ-1002 had from the load.
    EXPECT_EQ(board->jahezVisibleList[0]->statusColor, 0xFF0F7BCFu);
    EXPECT_EQ(counterKeys(), counterBefore) << "no counter row moves";
    // The card steps on past the accept, so it shows the accept time.
    EXPECT_EQ(stepBefore, "2");
    EXPECT_EQ(board->deliveryStatus, "3");
    // The time is the acceptClock set in SetUp, 12:34:56, joined to the test's day with a T.
    EXPECT_EQ(board->orderInitResponse.data->orderAcceptTimeStr, "2026-03-04T12:34:56");
    EXPECT_FALSE(board->canAcceptJahezOrder());
    EXPECT_FALSE(board->isJahezAcceptRunning());
    EXPECT_TRUE(jahezFailedToasts().isEmpty());

    // The accept only fills this request; the logged paths above show that it is not sent.
    const OrderInitRequestModel& r = board->orderInitRequest;
    QStringList fields;
    // Only the first entry names std::pair; the braces after it take their type from it. A field
    // that was not set prints as none, which keeps it apart from the real values # and 0.
    for (const auto& [key, value] : {std::pair{"companyCode", r.companyCode}, {"branchCode", r.branchCode},
                                     {"addUser", r.addUser}, {"cashierId", r.cashierId}, {"customerId", r.customerId},
                                     {"waiterCode", r.waiterCode}, {"warehouseId", r.warehouseId},
                                     {"tableId", r.tableId}, {"deliveryType", r.deliveryType},
                                     {"txnChannel", r.txnChannel}, {"languageId", r.languageId},
                                     {"posTerminalId", r.posTerminalId}, {"posShiftId", r.posShiftId}})
        fields << QString::fromLatin1(key) + "=" + value.value_or("none");
    EXPECT_EQ(fields.join(' '), "companyCode=C101 branchCode=B01 addUser=501 cashierId=501 customerId=CUS201800001 "
                                "waiterCode=# warehouseId=0 tableId=0 deliveryType=HDL txnChannel=WIN languageId=3 "
                                "posTerminalId=1 posShiftId=SH-1");
    // The request carries the three lines of the card's order, in the same sequence.
    QStringList lines;
    for (const OrderItems& line : *r.orderItems) lines << line.itemName.value_or("-");
    EXPECT_EQ(lines, QStringList({"Chicken Burger", "Fries", "Cola"}));

    // The accepted order is not accepted again.
    pressAccept();
    // Still the one request from the first press, as the log was cleared just before it.
    EXPECT_EQ(backend->requestsTo(kJahezAccept).size(), 1);
}

// Only a new order with a delivery company is sent; a refusal or a failure
// changes nothing and is told.
TEST_F(JahezBoardTest, ARefusedOrFailedAcceptChangesNothing) {
    const QString listed = "1001 1007 | 1002 | 1003 | 1004 1005 1006 | 1001 1002 1003 1004 1005 1006 1007";
    // prepare, where given, changes the backend after the order is on the card, and sent is the
    // number of accept requests expected. The first two cases stop on the board, so nothing may
    // reach the backend.
    const struct {
        const char* name;
        const char* user;
        const char* order;
        std::function<void(TestBackend&)> prepare;
        int sent;
        const char* told; // nullptr: nothing told
    } cases[] = {
        {"no delivery company", "cashier3", "JZ-1001", nullptr, 0, "No Jahez delivery company is set for this user"},
        {"not a new order", "cashier1", "JZ-1002", nullptr, 0, nullptr},
        {"accepted elsewhere", "cashier1", "JZ-1001",
         [](TestBackend& b) { b.state()["jahez_orders"]["orders"][0]["orderStatus"] = "A"; }, 1,
         "The order is not a new one"},
        {"HTTP 502", "cashier1", "JZ-1001",
         [](TestBackend& b) {
             // Replaces the double's own answer to the accept, so the failure comes after the
             // request has been sent and logged.
             b.route("POST", kJahezAccept, [](const TestBackend::Request&) {
                 TestBackend::Reply reply;
                 reply.status = 502;
                 reply.body = R"({"message":"Bad gateway"})";
                 return reply;
             });
         },
         1, "Bad gateway"},
        {"confirmation of another kind", "cashier1", "JZ-1001",
         [](TestBackend& b) {
             // The reply reports success, but its data is a list. The board must not move the
             // order on a confirmation it cannot read.
             b.route("POST", kJahezAccept, [](const TestBackend::Request&) {
                 return TestBackend::Reply::json(TestBackend::Json::parse(R"({"responseCode":1,"data":[]})"));
             });
         },
         1, nullptr},
    };
    for (const auto& c : cases) {
        // Each case gets a new backend and board, so a replaced route or a changed order does not
        // reach the next one. The framework's own TearDown then ends the last case.
        TearDown();
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Comes after SetUp, which signs in cashier1 itself and would otherwise overwrite the
        // case's user.
        signInAs(c.user);
        runTask(board->getJahizOrdersList(jahezRequest()));
        tapJahez(QString::fromLatin1(c.order));
        // Runs after the load and the tap. In the accepted elsewhere case the board therefore
        // still holds the order as new and sends the accept, and it is the backend that refuses.
        if (c.prepare) c.prepare(*backend);
        // Drops toasts from the load and the tap, leaving those of the accept.
        feedback.clear();
        pressAccept();
        EXPECT_EQ(backend->requestsTo(kJahezAccept).size(), c.sent) << c.name;
        EXPECT_EQ(jahezLists(), listed) << c.name;
        // Passes both when no lines were set and when the list is empty: either way no order
        // request was prepared.
        EXPECT_FALSE(board->orderInitRequest.orderItems && !board->orderInitRequest.orderItems->isEmpty()) << c.name;
        EXPECT_FALSE(board->isJahezAcceptRunning()) << c.name;
        const QStringList told = jahezFailedToasts();
        if (c.told) {
            EXPECT_EQ(told, QStringList{QString::fromUtf8(c.told)}) << c.name;
        } else if (std::string(c.name) == "not a new order") {
            // told is nullptr for two cases that differ: this one stays silent, the unreadable
            // confirmation gives one toast of unchecked wording. They are told apart by the case's
            // name, so renaming it here means renaming it in the table.
            EXPECT_TRUE(told.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(told.size(), 1) << c.name;
        }
        // A value that is missing must not be written into the body as null. Where nothing was
        // sent there is no body to check.
        for (const auto& body : bodiesTo(kJahezAccept)) EXPECT_FALSE(body.contains("null")) << c.name;
    }
}

TEST_F(JahezBoardTest, AnAcceptIsIgnoredWhileItsCallRuns) {
    runTask(board->getJahizOrdersList(jahezRequest()));
    tapJahez(QStringLiteral("JZ-1001"));
    // Holds the reply to the accept, which keeps the call running while the second press is tried.
    backend->state()["jahez_orders"]["holdNextAccept"] = true;
    // Started directly with the order's jahezId and company 12, since pressAccept would wait for
    // the held reply.
    QCoro::Task<> first = board->jahezOrderStatusUpdate(QStringLiteral("448801"), QStringLiteral("12"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kJahezAccept).size() == 1; }));
    EXPECT_TRUE(board->isJahezAcceptRunning());
    EXPECT_FALSE(board->canAcceptJahezOrder());
    // Must return at once without a request; the count is checked again after the first call has
    // ended.
    pressAccept();
    EXPECT_EQ(backend->releaseHeld(), 1);
    runTask(std::move(first));
    EXPECT_EQ(backend->requestsTo(kJahezAccept).size(), 1);
    EXPECT_EQ(jahezIds(board->jahezAcceptedList), "1001 1002");
    // The running mark is cleared when the call ends, so it does not block a later accept.
    EXPECT_FALSE(board->isJahezAcceptRunning());
}
