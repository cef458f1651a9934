// Saving an order and adding lines to it, online against the backend double
// and offline into the user's boxes, and the "ORDER-INIT" message the other
// terminals receive.

#include "sales/sales_fixture.h"
#include "support/fault_proxy.h"
#include "support/sales_doubles.h"

#include "common/controllers/language_controller.h"
#include "common/services/installation_settings.h"
#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "crenn/read_write_sync.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "modules/live_order/models/order_cancel_socket_model.h"
#include "modules/live_order/models/order_init_socket_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "routes/app_routes.h"

namespace {

const QString kInitPath = "api/auth/erp/counter/order/init";
const QString kAddMorePath = "api/auth/erp/counter/order/add-more-items";
const QString kSubmissionSundryPath = "api/auth/erp/inventory/list-billssundry";

using PrintRecordingSales = PrintHookRecorder<>;

class SubmissionTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        signedIn("cashier2");
        Registry::instance().remove<SalesController>();
        sales = new PrintRecordingSales();
        ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
        tables();
    }

    // The merchant's table list as the sales screen holds it.
    void tables() {
        QList<TableListResponseModel> list;
        for (int id : {3, 4}) {
            TableListResponseModel t;
            t.tableId = id;
            t.tableName = QString("T%1").arg(id);
            t.occupancyFlag = "N";
            list << t;
        }
        sales->tableListResponse.data = list;
    }

    QString occupancy(int tableId) const {
        for (const auto& t : *sales->tableListResponse.data)
            if (t.tableId == tableId) return t.occupancyFlag.value_or("");
        return "?";
    }

    // The "ORDER-INIT" messages the backend's socket received.
    QList<Json> orderInits() const {
        QList<Json> out;
        for (const auto& [path, text] : backend->socketMessages()) {
            const Json j = Json::parse(text.toStdString(), nullptr, false);
            if (j.is_object() && j.value("msgFor", std::string()) == "ORDER-INIT") out << j;
        }
        return out;
    }

    template <typename T> QList<T> stored(const QString& box) {
        auto b = runTask(Crenn().openBox<T>(box + auth->userId));
        QList<T> out;
        for (const CrennKey& key : b->keys()) out << *b->get(key);
        return out;
    }

    // Saves the cart; the outcome reported through onDone, if any.
    std::optional<bool> save() {
        std::optional<bool> reported;
        runTask(sales->intOrder([&](bool ok, QString) {
            reported = ok;
            sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER";
        }));
        return reported;
    }

    PrintRecordingSales* sales = nullptr;
};

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.items()) keys.push_back(k);
    return keys;
}

// ------------------------------------------------------------- online orders

TEST_F(SubmissionTest, ATakeOutOrderOnlineSendsTheFilledRequestAndIsMirroredAsOnline) {
    sales->selectedOrderType = "take_out_label";
    sales->orderRequest.tableId = "3"; // left from an earlier choice: not sent
    sales->cartItems << cartLine("1001", "Tea", "10", "2");

    EXPECT_EQ(save(), std::optional<bool>(true));

    const Json body = lastBody(kInitPath);
    ASSERT_TRUE(body.is_object());
    // The backend's wire form, key order included.
    const std::vector<std::string> keys{"socketCustId", "languageId", "customerId", "orderStatuscc", "companyCode",
                                        "branchCode", "deliveryType", "tableId", "deliveryCompanyId", "reservationId",
                                        "orderType", "addUser", "txnChannelType", "posShiftId", "cashierId",
                                        "posTerminalId", "waiterCode", "warehouseId", "txnChannel", "description",
                                        "amountcc", "orderItems"};
    EXPECT_EQ(keysOf(body), keys) << body.dump();
    EXPECT_EQ(body["languageId"], "3");
    EXPECT_EQ(body["orderStatuscc"], "INITORDER");
    TerminalController* terminal = registered<TerminalController>();
    ASSERT_TRUE(terminal && terminal->currentShift);
    EXPECT_EQ(body["orderType"], "NRM");
    EXPECT_EQ(body["customerId"], "CUS201800001");
    EXPECT_EQ(body["cashierId"], terminal->currentShift->openingUser->toStdString());
    EXPECT_EQ(body["posShiftId"], terminal->currentShift->posShiftManagementId->toStdString());
    EXPECT_EQ(body["posTerminalId"], terminal->terminalId.toStdString());
    EXPECT_EQ(body["companyCode"], auth->companyCode.toStdString());
    EXPECT_EQ(body["branchCode"], auth->branchCode.toStdString());
    EXPECT_EQ(body["addUser"], auth->userId.toStdString());
    EXPECT_EQ(body["waiterCode"], "#");
    EXPECT_EQ(body["warehouseId"], "0");
    EXPECT_EQ(body["txnChannel"], "WIN");
    EXPECT_EQ(body["txnChannelType"], "ON");
    EXPECT_EQ(body["deliveryType"], "PFS");
    EXPECT_EQ(body["tableId"], "0");
    ASSERT_EQ(body["orderItems"].size(), 1u);
    EXPECT_EQ(body["orderItems"][0]["itemId"], "1001");

    // The backend's order is the open order, kept in both boxes as online.
    ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId);
    const QString orderId = *sales->orderResponse.data->orderId;
    EXPECT_TRUE(orderId.startsWith("ORD-"));
    EXPECT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(true));
    const auto orders = stored<OrderInitResponseModel>("orderinit");
    const auto requests = stored<OrderInitRequestModel>("orderinit_req");
    ASSERT_EQ(orders.size(), 1);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(orders[0].orderId, orderId);
    EXPECT_EQ(orders[0].isOnlineOrder, std::optional<bool>(true));
    EXPECT_EQ(requests[0].txnChannelType, "ON");

    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_FALSE(sales->isLoading);
    EXPECT_TRUE(sales->orderSaved);
    EXPECT_EQ(sales->hooks, QStringList({"tickets", "paperWidth", "title", "receipt", "printTickets"}));
    // No table taken and no message for a take-out order.
    EXPECT_EQ(occupancy(3), "N");
    QCoreApplication::processEvents();
    EXPECT_TRUE(orderInits().isEmpty());
}

TEST_F(SubmissionTest, AnEatInOrderOnlineTakesItsTableAndTellsTheOtherTerminals) {
    sales->selectedOrderType = "eat_in_label";
    sales->orderRequest.tableId = "4";
    sales->orderRequest.tableName = "T4";
    sales->cartItems << cartLine("1001", "Tea", "10", "2") << cartLine("1002", "Cake", "12.50", "1")
                     << cartLine("1003", "Juice", "7", "3");

    EXPECT_EQ(save(), std::optional<bool>(true));

    const Json body = lastBody(kInitPath);
    EXPECT_EQ(body["deliveryType"], "EFR");
    EXPECT_EQ(body["tableId"], "4");
    EXPECT_EQ(occupancy(4), "Y");
    EXPECT_EQ(occupancy(3), "N");

    ASSERT_TRUE(waitUntil([&] { return !orderInits().isEmpty(); }));
    const Json message = orderInits().first();
    const OrderInitResponseModel& order = *sales->orderResponse.data;
    const Json expected = {
        {"msgFor", "ORDER-INIT"},
        {"deliveryStatusSocket", 1},
        {"orderStatusSocket", "A"},
        {"itemsCountSocket", 3},
        {"totalOrderAmtSocket", wire::textForm(Json(*order.totalOrderAmt)).toStdString()},
        {"orderDisplayIdSocket", order.displayOrderId->toStdString()},
        {"deliveryTypeForDisplayArabic", "take_out_label"},
        {"deliveryTypeForDisplay", "take_out_label"},
        {"deliveryTypeSocket", "EFR"},
        {"modDateSocket", order.modDate ? Json(order.modDate->toStdString()) : Json()},
        {"tableId", "4"},
        // The newest cart lines, newest first.
        {"orderedItemsSocket",
         Json::array({{{"itemNameSocket", "Juice"}, {"itemNameARSocket", "صنف Juice"}, {"itemTotalSocket", 21.0}},
                      {{"itemNameSocket", "Cake"}, {"itemNameARSocket", "صنف Cake"}, {"itemTotalSocket", 12.5}}})}};
    EXPECT_EQ(message.dump(), expected.dump());
    EXPECT_EQ(orderInits().size(), 1);
}

TEST_F(SubmissionTest, AFailedOnlineSaveLeavesTheOrderUnsavedAndSaysWhy) {
    struct Case {
        const char* failure; // backend state "orderInitFailure", or "offline-server"
        QString toast;
    };
    const Case cases[] = {{"refuse", "The order was refused"},
                          {"bad", "The order is not valid"},
                          {"down", tr("common_no_internet")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        feedback.clear();
        sales->cartItems = {cartLine("1001", "Tea", "10", "2")};
        sales->orderRequest.orderStatus = "INITORDER";
        const QString base = backend->baseUrl();
        if (QString(c.failure) == "down") backend->route("POST", kInitPath, [](const TestBackend::Request&) {
                TestBackend::Reply r;
                r.cutOff = true;
                return r;
            });
        else backend->state()["orderInitFailure"] = c.failure;

        EXPECT_EQ(save(), std::optional<bool>(false));

        EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");
        EXPECT_FALSE(sales->isLoading);
        EXPECT_FALSE(sales->orderSaved);
        EXPECT_EQ(failedToasts(), QStringList({tr("error_label") + " / " + c.toast + " / 4"}));
        EXPECT_TRUE(stored<OrderInitResponseModel>("orderinit").isEmpty());
        EXPECT_TRUE(sales->hooks.isEmpty());
        backend->state()["orderInitFailure"] = nullptr;
    }
}

TEST_F(SubmissionTest, ASaveWithoutAnAnswerIsLookedForAmongThePendingOrdersBeforeTheCartGoesAgain) {
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    proxy.setFilter([](const QString& path) { return path == kInitPath; });
    auto cart = [&](const char* qty) {
        sales->cartItems = {cartLine("1001", "Tea", "10", qty)};
        sales->orderRequest.orderStatus = "INITORDER";
        sales->calculateTotalnew();
    };
    const QString foundText = tr("save_found_pending_label").section(QStringLiteral("%1"), 0, 0);

    // Booked by the backend, the reply lost on the way back (the till turns
    // offline): the next save finds it among the pending orders and sends nothing.
    proxy.queue({FaultProxy::Fault::DropBeforeReply});
    cart("2");
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_EQ(backend->requestsTo(kInitPath).size(), 1);
    EXPECT_FALSE(common->isOnline); // taken and dropped before a reply: an outage
    // Said so, with the look that comes first: no second order on the till.
    EXPECT_TRUE(
        failedToasts().contains(tr("error_label") + " / " + tr("save_outcome_unknown_offline_label") + " / 4"));
    EXPECT_FALSE(failedToasts().contains(tr("error_label") + " / " + tr("save_outcome_unknown_label") + " / 4"));
    cart("2");
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_EQ(backend->requestsTo(kInitPath).size(), 1);
    EXPECT_TRUE(failedToasts().last().contains(foundText)) << qPrintable(failedToasts().last());
    EXPECT_TRUE(stored<OrderInitResponseModel>("orderinit").isEmpty());

    // Reset before the backend saw it: the next save looks, finds no order
    // booked since, and goes.
    for (auto& order : backend->state()["orders"]) order["paymentStatus"] = "P"; // the first one paid meanwhile
    common->isOnline = true;
    feedback.clear();
    proxy.queue({FaultProxy::Fault::ResetBeforeReply});
    cart("3");
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_EQ(backend->requestsTo(kInitPath).size(), 1);
    common->isOnline = true;
    cart("3");
    EXPECT_EQ(save(), std::optional<bool>(true));
    EXPECT_EQ(backend->requestsTo(kInitPath).size(), 2);
    EXPECT_TRUE(
        failedToasts().contains(tr("error_label") + " / " + tr("save_outcome_unknown_offline_label") + " / 4"));
    // The outage's own toast and the unknown outcome; the look found nothing to tell.
    EXPECT_EQ(failedToasts().size(), 2);
}

TEST_F(SubmissionTest, AnEmptyCartOrASecondTapIsNotPosted) {
    runTask(sales->intOrder());
    EXPECT_EQ(requestsTo(kInitPath), 0);
    EXPECT_EQ(failedToasts(), QStringList({tr("error_label") + " / " + tr("select_item_label") + " / 4"}));

    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    backend->route("POST", kInitPath, [](const TestBackend::Request&) {
        TestBackend::Reply r = TestBackend::Reply::fail("held");
        r.held = true;
        return r;
    });
    auto first = sales->intOrder();
    auto second = sales->intOrder();
    runTask(std::move(second));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kInitPath) == 1; }));
    backend->releaseHeld();
    runTask(std::move(first));
    EXPECT_EQ(requestsTo(kInitPath), 1);
    EXPECT_FALSE(sales->isLoading);
}

TEST_F(SubmissionTest, DriveThruSendsItsCarNumberAndAReservationOrderIsNotMirrored) {
    sales->selectedOrderType = "drive_thru_label";
    sales->orderDescription = "ABC 123";
    sales->reservationId = "R7";
    sales->orderRequest.orderType = "RES";
    common->isReservationOrder = true;
    sales->cartItems << cartLine("1001", "Tea", "10", "2");

    EXPECT_EQ(save(), std::optional<bool>(true));

    const Json body = lastBody(kInitPath);
    EXPECT_EQ(body["deliveryType"], "DRT");
    EXPECT_EQ(body["description"], "ABC 123");
    EXPECT_EQ(body["orderType"], "RES");
    EXPECT_EQ(body["tableId"], "0");
    // The reservation screen settles its own order: nothing stored or captured here.
    EXPECT_TRUE(stored<OrderInitResponseModel>("orderinit").isEmpty());
    EXPECT_TRUE(sales->hooks.isEmpty());
    EXPECT_FALSE(sales->isLoading);
}

// ------------------------------------------------------------------ add more

// An order saved while the merchant's sundries still load (a sign-in that
// has just emptied the stored ones): its copy waits for them and asks what the
// backend bills, the 10 % service charge included.
TEST_F(SubmissionTest, AnOrderSavedWhileTheSundriesLoadAsksWhatTheBackendBills) {
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    runTask(replaceStoredSundries({}, auth->userId));
    backend->state()["sales_masters"]["holdNextBillSundries"] = true;
    runDetached(sales->fetchBillSundryList(), QStringLiteral("the held sundry load"));
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kSubmissionSundryPath) == 1; }));

    sales->selectedOrderType = "take_out_label";
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    sales->calculateTotalnew();
    auto reported = std::make_shared<std::optional<bool>>();
    runDetached(sales->intOrder([reported](bool ok, QString) { *reported = ok; }), QStringLiteral("the save"));
    // The backend has saved the order; its copy is made while the sundries
    // are still held.
    ASSERT_TRUE(waitUntil([&] { return requestsTo(kInitPath) == 1 && sales->receiptCapturePending; }));
    ASSERT_TRUE(waitUntil([&] { return backend->releaseHeld() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return reported->has_value(); }));
    EXPECT_EQ(*reported, std::optional<bool>(true));

    const Json& billed = backend->state()["orders"].back();
    ASSERT_TRUE(sales->orderResponse.data);
    const OrderInitResponseModel& order = *sales->orderResponse.data;
    EXPECT_EQ(order.orderId, QString::fromStdString(billed["orderId"].get<std::string>()));
    EXPECT_NEAR(order.totalPayableAmt.value_or(0), billed["totalPayableAmt"].get<double>(), 0.005);
    QStringList sundries;
    for (const auto& sundry : order.orderSundries.value_or(QList<OrderSundries>()))
        sundries << sundry.billSundryName.value_or(QString());
    EXPECT_EQ(sundries, QStringList({"Service charge"}));
    const auto orders = stored<OrderInitResponseModel>("orderinit");
    ASSERT_EQ(orders.size(), 1);
    EXPECT_NEAR(orders[0].totalPayableAmt.value_or(0), billed["totalPayableAmt"].get<double>(), 0.005);
}

TEST_F(SubmissionTest, LinesAddedOnlineAreSentAsAnArrayAndJoinTheOrder) {
    sales->selectedOrderType = "eat_in_label";
    sales->orderRequest.tableId = "3";
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    ASSERT_EQ(save(), std::optional<bool>(true));
    ASSERT_TRUE(waitUntil([&] { return orderInits().size() == 1; }));
    const QString orderId = *sales->orderResponse.data->orderId;

    sales->orderRequest.orderStatus = "ADDMORE";
    OrderItems added = cartLine("1002", "Cake", "115", "1");
    added.taxDetails->first().taxType = "I";
    sales->addMoreItems << added << cartLine("1003", "Juice", "7", "3");
    runTask(sales->addMoreOrder());

    const Json body = lastBody(kAddMorePath);
    ASSERT_TRUE(body.is_array());
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0]["orderId"], orderId.toStdString());
    EXPECT_FALSE(body[1].contains("orderId"));
    // Inclusive 15 % of 115 holds 100 taxable; exclusive 15 % on 21 leaves 21.
    EXPECT_NEAR(body[0]["taxableAmount"].get<double>(), 100.0, 1e-9);
    EXPECT_NEAR(body[1]["taxableAmount"].get<double>(), 21.0, 1e-9);

    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    EXPECT_EQ(sales->cartItems.size(), 3);
    EXPECT_FALSE(sales->isLoading);
    const auto orders = stored<OrderInitResponseModel>("orderinit");
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].orderItemList->size(), 3);

    // The message counts and lists each added line once: the two added lines.
    ASSERT_TRUE(waitUntil([&] { return orderInits().size() == 2; }));
    const Json message = orderInits().last();
    EXPECT_EQ(message["itemsCountSocket"], 3);
    ASSERT_EQ(message["orderedItemsSocket"].size(), 2u);
    EXPECT_EQ(message["orderedItemsSocket"][0]["itemNameSocket"], "Cake");
    EXPECT_EQ(message["orderedItemsSocket"][1]["itemNameSocket"], "Juice");
}

// Fuel sold by the amount: 37.03 of petrol at 2.18 a litre is 16.986 litres,
// whose price times quantity (37.0295) is not the amount charged. The line
// added to a saved order sends the taxable part of what it is charged, in
// halalas (37.03 holds 32.20 before its 15 %), never a binary remainder.
TEST_F(SubmissionTest, AFuelLineAddedByAmountSendsItsTaxablePartInHalalas) {
    sales->selectedOrderType = "eat_in_label";
    sales->orderRequest.tableId = "3";
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    ASSERT_EQ(save(), std::optional<bool>(true));
    ASSERT_TRUE(waitUntil([&] { return orderInits().size() == 1; }));

    sales->orderRequest.orderStatus = "ADDMORE";
    OrderItems petrol = cartLine("4001", "Petrol 91", "2.18", "16.986");
    petrol.taxDetails->first().taxType = "I";
    petrol.totalAmount = 37.03;
    sales->addMoreItems << petrol;
    runTask(sales->addMoreOrder());

    const Json body = lastBody(kAddMorePath);
    ASSERT_TRUE(body.is_array() && body.size() == 1u);
    EXPECT_EQ(body[0]["taxableAmount"].dump(), "32.2");
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    // The other terminals hear of the line at what it is charged.
    ASSERT_TRUE(waitUntil([&] { return orderInits().size() == 2; }));
    EXPECT_EQ(orderInits().last()["orderedItemsSocket"][0]["itemTotalSocket"].dump(), "37.03");
}

// A take-out order of 28.00 and 12.00 (VAT inside) with the merchant's 10 %
// service charge is 44.00; a 12.00 line added online makes it what the
// backend reckons, 57.20 (the service charge grows by 1.04 and its 0.16 of
// VAT). The till charges the order it mirrors: it is the backend's, to the
// halala, on the screen, in the order box and in the pending list.
TEST_F(SubmissionTest, LinesAddedOnlineLeaveTheTillAskingWhatTheBackendReckons) {
    const auto vatInside = [](const char* itemId, const char* name, const char* price) {
        OrderItems l = cartLine(itemId, name, price, "1");
        l.taxDetails->first().taxType = "I";
        l.totalAmount = QString::fromUtf8(price).toDouble();
        l.taxAmount = *l.totalAmount - *l.totalAmount / 1.15;
        return l;
    };
    runTask(sales->fetchBillSundryList());
    sales->selectedOrderType = "take_out_label";
    sales->cartItems << vatInside("1001", "Grill plate", "28") << vatInside("2001", "Juice", "12");
    sales->calculateTotalnew();
    ASSERT_EQ(save(), std::optional<bool>(true));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    EXPECT_EQ(fmt2(sales->orderResponse.data->totalPayableAmt.value_or(0)), "44.00");

    sales->orderRequest.orderStatus = "ADDMORE";
    sales->addMoreItems << vatInside("2001", "Juice", "12");
    runTask(sales->addMoreOrder());
    ASSERT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");

    const Json& billed = backend->state()["orders"].back();
    EXPECT_EQ(fmt2(billed["totalPayableAmt"].get<double>()), "57.20");
    const OrderInitResponseModel& order = *sales->orderResponse.data;
    EXPECT_EQ(fmt2(order.totalPayableAmt.value_or(0)), "57.20");
    EXPECT_EQ(fmt2(order.totalDisplayAmt), "57.20");
    EXPECT_EQ(fmt2(sales->orderRequest.amount.value_or(0)), "57.20");
    const auto orders = stored<OrderInitResponseModel>("orderinit");
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(fmt2(orders[0].totalPayableAmt.value_or(0)), "57.20");
    // The VAT and the sundries held add up to the amount due.
    double sundries = 0.0;
    for (const OrderSundries& s : order.orderSundries.value_or(QList<OrderSundries>())) sundries += s.amount.value_or(0);
    EXPECT_EQ(fmt2(order.totalTaxableAmt.value_or(0) + sundries + order.totalTaxAmt.value_or(0)), "57.20");

    // The pending list names the order at that amount, online from the
    // backend and offline from the box.
    const auto listed = [&] {
        for (const PendingOrderLiteModel& row : sales->pendingOrders)
            if (row.orderNo == order.displayOrderId) return fmt2(row.payableAmount.value_or(-1));
        return QStringLiteral("not listed");
    };
    PendingOrderListRequestModel page;
    page.status = QStringLiteral("PAY");
    page.pageNumber = 1;
    page.pageSize = 100;
    sales->pendingOrders.clear();
    runTask(sales->getPendingOrdersListLite(page));
    EXPECT_EQ(listed(), "57.20");
    ASSERT_TRUE(runTask(sales->generatePendingListOffline()));
    EXPECT_EQ(listed(), "57.20");

    // A second line added the same way: still the backend's figure.
    sales->orderRequest.orderStatus = "ADDMORE";
    sales->addMoreItems << vatInside("1001", "Grill plate", "28");
    runTask(sales->addMoreOrder());
    ASSERT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_EQ(fmt2(sales->orderResponse.data->totalPayableAmt.value_or(0)),
              fmt2(backend->state()["orders"].back()["totalPayableAmt"].get<double>()));
}

// The customer display follows the till from the save on: an eat-in cart of
// 40.00 with the merchant's 10 % service charge is saved as 44.00, and the
// display asks 44.00 as the till does, not the cart's 40.00.
TEST_F(SubmissionTest, TheCustomerDisplayAsksTheSavedOrdersAmountDue) {
    runTask(sales->fetchBillSundryList());
    auth->isPresentationEnabled = true;
    sales->selectedOrderType = "eat_in_label";
    sales->orderRequest.tableId = "3";
    sales->cartItems << cartLine("1001", "Tea", "20", "1") << cartLine("1002", "Cake", "20", "1");
    for (OrderItems& l : sales->cartItems) {
        l.taxDetails->first().taxType = "I";
        l.totalAmount = 20.0;
    }
    sales->calculateTotalnew();
    ASSERT_TRUE(auth->customerOrderModel.customerOrderInitRequestModel);
    EXPECT_EQ(fmt2(auth->customerOrderModel.customerOrderInitRequestModel->amount.value_or(-1)), "40.00");
    ASSERT_EQ(save(), std::optional<bool>(true));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    EXPECT_EQ(fmt2(sales->orderResponse.data->totalDisplayAmt), "44.00");
    EXPECT_EQ(fmt2(auth->customerOrderModel.customerOrderInitRequestModel->amount.value_or(-1)), "44.00");
    auth->isPresentationEnabled = false;
}

TEST_F(SubmissionTest, AFailedAddMoreKeepsTheLinesAndStoresNothing) {
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    ASSERT_EQ(save(), std::optional<bool>(true));
    for (const char* failure : {"refuse", "bad"}) {
        SCOPED_TRACE(failure);
        feedback.clear();
        backend->state()["addMoreFailure"] = failure;
        sales->orderRequest.orderStatus = "ADDMORE";
        sales->addMoreItems = {cartLine("1002", "Cake", "5", "1")};
        runTask(sales->addMoreOrder());
        EXPECT_EQ(sales->orderRequest.orderStatus, "ADDMORE");
        EXPECT_EQ(sales->addMoreItems.size(), 1);
        EXPECT_EQ(sales->cartItems.size(), 1);
        EXPECT_FALSE(sales->isLoading);
        EXPECT_EQ(failedToasts().size(), 1);
        const auto orders = stored<OrderInitResponseModel>("orderinit");
        ASSERT_EQ(orders.size(), 1);
        EXPECT_EQ(orders[0].orderItemList->size(), 1);
    }
    // No added line: nothing is sent.
    backend->clearLog();
    sales->addMoreItems.clear();
    runTask(sales->addMoreOrder());
    EXPECT_EQ(requestsTo(kAddMorePath), 0);
}

// ------------------------------------------------------------------- offline

TEST_F(SubmissionTest, AnOfflineOrderIsSavedAndReportedAndTakesItsAddedLinesOffline) {
    common->isOnline = false;
    sales->selectedOrderType = "take_out_label";
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    sales->calculateTotalnew();

    EXPECT_EQ(save(), std::optional<bool>(true)); // stored offline, and its caller told
    EXPECT_EQ(requestsTo(kInitPath), 0);
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_TRUE(sales->orderSaved);
    EXPECT_FALSE(sales->isLoading);
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    EXPECT_NEAR(*sales->orderRequest.amount, 23.0, 1e-9);
    auto requests = stored<OrderInitRequestModel>("orderinit_req");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].txnChannelType, "OFF");
    EXPECT_EQ(sales->hooks, QStringList({"tickets", "paperWidth", "title", "receipt", "printTickets"}));
    EXPECT_EQ(sales->ticketLines, QList<int>{1}); // the kitchen gets the offline order at its save

    // Back online, lines added to the offline order still stay on the till.
    common->isOnline = true;
    sales->orderRequest.orderStatus = "ADDMORE";
    sales->addMoreItems << cartLine("1002", "Cake", "5", "1");
    runTask(sales->addMoreOrder());
    EXPECT_EQ(requestsTo(kAddMorePath), 0);
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    EXPECT_EQ(sales->cartItems.size(), 2);
    EXPECT_NEAR(*sales->orderRequest.amount, 23.0 + 5.75, 1e-9);
    const auto orders = stored<OrderInitResponseModel>("orderinit");
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].orderItemList->size(), 2);
}

TEST_F(SubmissionTest, OfflineLinesCannotBeAddedToAnOnlineOrder) {
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    ASSERT_EQ(save(), std::optional<bool>(true));
    common->isOnline = false;
    feedback.clear();
    sales->orderRequest.orderStatus = "ADDMORE";
    sales->addMoreItems << cartLine("1002", "Cake", "5", "1");
    runTask(sales->addMoreOrder());
    EXPECT_EQ(failedToasts(), QStringList({tr("error_label") + " / " + tr("common_no_internet") + " / 4"}));
    EXPECT_EQ(sales->orderRequest.orderStatus, "ADDMORE");
    EXPECT_EQ(sales->addMoreItems.size(), 1);
    EXPECT_EQ(stored<OrderInitResponseModel>("orderinit")[0].orderItemList->size(), 1);
    EXPECT_EQ(stored<OrderInitRequestModel>("orderinit_req")[0].orderItems->size(), 1);
}

TEST_F(SubmissionTest, AnOrderMissingFromTheBoxCountsAsOnline) {
    OrderItems added = cartLine("1002", "Cake", "5", "1");
    added.displayOrderId = "1234";
    sales->addMoreItems << added;
    EXPECT_TRUE(runTask(sales->checkOrderIsOnline()));
}

// ------------------------------------------------------------ the message

TEST_F(SubmissionTest, TheMessageListsAddedLinesFirstThenTheNewestCartLines) {
    struct Case {
        int added, cart;
        QStringList names;
    };
    const Case cases[] = {{3, 0, {"A1", "A2"}}, {1, 5, {"A1", "C5"}}, {0, 5, {"C5", "C4"}}, {0, 1, {"C1"}}};
    OrderInitResponseModel order;
    order.displayOrderId = "77";
    sales->orderResponse.data = order;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        sales->addMoreItems.clear();
        sales->cartItems.clear();
        for (int i = 1; i <= c.added; ++i) sales->addMoreItems << cartLine("1", qPrintable(QString("A%1").arg(i)), "1", "1");
        for (int i = 1; i <= c.cart; ++i) sales->cartItems << cartLine("1", qPrintable(QString("C%1").arg(i)), "1", "1");
        const Json message = *sales->orderInitSocketJson();
        QStringList names;
        for (const Json& line : message["orderedItemsSocket"]) names << QString::fromStdString(line["itemNameSocket"]);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(message["itemsCountSocket"], c.added + c.cart);
    }
}

TEST_F(SubmissionTest, DriveThruAndDeliveryLabels) {
    OrderInitResponseModel order;
    order.totalOrderAmt = 25.0;
    sales->orderResponse.data = order;
    sales->cartItems << cartLine("1", "Tea", "12.50", "2");
    sales->selectedOrderType = "drive_thru_label";
    Json message = *sales->orderInitSocketJson();
    EXPECT_EQ(message["deliveryTypeForDisplay"], "drive_thru_label");
    EXPECT_EQ(message["deliveryTypeForDisplayArabic"], "drive_thru_label");
    EXPECT_EQ(message["totalOrderAmtSocket"], "25.0");
    EXPECT_EQ(message["orderedItemsSocket"][0]["itemTotalSocket"], 25.0);
    EXPECT_TRUE(message["tableId"].is_null());

    sales->selectedOrderType = "delivery_label";
    EXPECT_FALSE(sales->orderInitSocketJson()); // no company names: no message
    sales->orderRequest.tableName = "FastCo";
    sales->orderRequest.tableNameArabic = "سريع";
    message = *sales->orderInitSocketJson();
    EXPECT_EQ(message["deliveryTypeForDisplay"], "FastCo");
    EXPECT_EQ(message["deliveryTypeForDisplayArabic"], "سريع");

    sales->cartItems.first().purchaseCount = "two";
    EXPECT_FALSE(sales->orderInitSocketJson());
}

TEST(OrderSocketModels, ReadingStopsAtTheFirstFaultyKeyAndKeepsWhatWasRead) {
    OrderInitSocketModel full = OrderInitSocketModel::fromJson(Json::parse(
        R"({"msgFor":"ORDER-INIT","orderDisplayIdSocket":"12","deliveryTypeSocket":"PFS","tableId":null,
            "totalOrderAmtSocket":"25.0","modDateSocket":"2026-01-02 10:00:00",
            "orderedItemsSocket":[{"itemNameSocket":"Tea","itemTotalSocket":"7"}]})"));
    EXPECT_EQ(full.msgFor, "ORDER-INIT");
    EXPECT_EQ(full.deliveryStatus, 2);
    EXPECT_EQ(full.itemsCount, 1);
    EXPECT_FALSE(full.tableId);
    EXPECT_EQ(full.orderDisplayId, "12");
    ASSERT_EQ(full.orderedItems->size(), 1);
    EXPECT_EQ(full.orderedItems->first().itemTotal, 7.0);
    EXPECT_EQ(full.totalOrderAmt, "25.0");
    EXPECT_EQ(full.deliveryType, "PFS");
    EXPECT_EQ(full.modDate, "2026-01-02 10:00:00");

    const OrderInitSocketModel delivery =
        OrderInitSocketModel::fromJson(Json::parse(R"({"msgFor":"ORDER-INIT","deliveryTypeSocket":"HDL"})"));
    EXPECT_EQ(delivery.deliveryTypeForDisplay, "delivery_label");
    EXPECT_EQ(delivery.typeColor, 0xFF9C27B0u);
    EXPECT_EQ(delivery.totalOrderAmt, "0.00");

    const OrderInitSocketModel partial = OrderInitSocketModel::fromJson(
        Json::parse(R"({"msgFor":"ORDER-INIT","itemsCountSocket":4,"tableId":{"x":1},"orderDisplayIdSocket":"9"})"));
    EXPECT_EQ(partial.itemsCount, 4);
    EXPECT_FALSE(partial.tableId);
    EXPECT_FALSE(partial.orderDisplayId); // after the faulty key: not read

    OrderInitSocketModel cancelled;
    cancelled.orderStatus = "C";
    EXPECT_EQ(cancelled.toJson()["orderStatusSocket"], "A");

    OrderCancelSocketModel cancel;
    cancel.orderDisplayId = "12";
    EXPECT_EQ(cancel.toJson().dump(),
              R"({"msgFor":"ORDER-CANCEL","deliveryStatusSocket":1,"deviceIdSocket":"","orderDisplayIdSocket":"12","deliveryTypeSocket":""})");
    const OrderCancelSocketModel read = OrderCancelSocketModel::fromJson(
        Json::parse(R"({"msgFor":"ORDER-CANCEL","deliveryStatusSocket":"x","deviceIdSocket":"D1"})"));
    EXPECT_EQ(read.msgFor, "ORDER-CANCEL");
    EXPECT_EQ(read.deliveryStatus, 1);
    EXPECT_FALSE(read.deviceId);
}

// --------------------------------------------------------- receipt captures

// Receipt captures that end only when the test opens their gate, so whatever
// waits for them shows: saving an order, make payment and add more answer
// while the captures still run, and only the print waits for them.
TEST_F(SubmissionTest, SaveAndMakePaymentAnswerWhileTheReceiptIsStillCaptured) {
    struct HeldCaptures : PrintRecordingSales {
        std::shared_ptr<CrennSignal> gate = std::make_shared<CrennSignal>();
        QCoro::Task<> generateTitleSectionImage() override {
            hooks << QStringLiteral("title");
            co_await CrennSignal::wait(gate);
        }
    };
    Registry::instance().remove<SalesController>();
    auto* held = new HeldCaptures();
    sales = held;
    ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
    tables();

    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        common->isOnline = online;
        held->gate = std::make_shared<CrennSignal>();
        held->hooks.clear();
        Registry::instance().remove<PaymentController>();
        sales->orderRequest.orderStatus = "INITORDER";
        sales->selectedOrderType = "take_out_label";
        sales->cartItems = {cartLine("1001", "Tea", "10", "2")};
        sales->calculateTotalnew();
        runDetached(sales->intOrder(), "save");
        ASSERT_TRUE(waitUntil([&] { return !sales->isLoading && sales->orderRequest.orderStatus == "SAVEORDER"; }));
        EXPECT_EQ(sales->capturesRunning(), 1);
        EXPECT_TRUE(sales->receiptCapturePending);

        // Make payment puts the payment screen up with the title still held.
        runDetached(sales->panelMakePayment(true), "make payment");
        ASSERT_TRUE(waitUntil([&] { return registered<PaymentController>() && !sales->cartPanelActionRunning; }));
        EXPECT_EQ(sales->orderRequest.orderStatus, "PAYORDER");

        bool settled = false;
        runDetached([](SalesController* s, bool* done) -> QCoro::Task<> {
            co_await s->capturesDone();
            *done = true;
        }(sales, &settled), "the print's wait");
        QCoreApplication::processEvents();
        EXPECT_FALSE(settled);
        held->gate->complete();
        ASSERT_TRUE(waitUntil([&] { return settled; }));
        EXPECT_EQ(sales->capturesRunning(), 0);
        EXPECT_EQ(held->hooks.count("title"), 2);
        EXPECT_TRUE(held->hooks.contains("receipt"));
    }
}

} // namespace

namespace {

TEST(ConvertLiteDetails, FieldsAreCarriedOverAndMissingAmountsCountAsZero) {
    OrderDetailsLiteModel lite;
    lite.orderId = "ORD-9";
    lite.displayOrderId = "99";
    lite.tokenNo = "12";
    lite.orderTime = "2026-02-03 10:11:12";
    lite.totalOrderAmt = 46.0;
    lite.totalPayableAmt = 40.0;
    lite.pointRedeemedAmount = 6.0;
    lite.deliveryType = "EFR";
    lite.tableName = "T4";
    order_details_lite::DeliveryCompany company;
    company.deliveryCompanyName = "FastCo";
    company.deliveryCompanyNameAr = "سريع";
    lite.deliveryCompany = company;
    order_details_lite::OrderItemList item;
    item.itemId = "1001";
    lite.orderItemList = QList<order_details_lite::OrderItemList>{item};
    const OrderInitResponseModel order = SalesController::convertToOrderInitResponse(lite);
    EXPECT_EQ(order.orderId, "ORD-9");
    EXPECT_EQ(order.displayOrderId, "99");
    EXPECT_EQ(order.tokenNo, "12");
    EXPECT_EQ(order.addDate, "2026-02-03 10:11:12");
    EXPECT_EQ(order.totalOrderAmt, 46.0);
    EXPECT_EQ(order.totalPayableAmt, 40.0);
    EXPECT_EQ(order.totalDisplayAmt, 40.0);
    EXPECT_EQ(order.totalCustomerPointAmt, 6.0);
    EXPECT_EQ(order.totalTaxAmt, 0.0);
    EXPECT_TRUE(order.netCollectedAmt.is_null());
    EXPECT_EQ(order.deliveryStatus, 1);
    EXPECT_EQ(order.tableDetails->tableName, "T4");
    EXPECT_EQ(order.deliveryCompanyDetails->displayName, "FastCo");
    EXPECT_EQ(order.deliveryCompanyDetails->displayNameAr, "سريع");
    EXPECT_EQ(order.paymentDetails->paymentId, "0");
    EXPECT_EQ(order.paymentDetails->txnType, "0");
    EXPECT_FALSE(order.paymentDetails->orderPaymentSplit);
    EXPECT_FALSE(order.taxDetails);
    ASSERT_EQ(order.orderItemList->size(), 1);
    EXPECT_EQ(order.orderItemList->first().itemId, "1001");
}

// ------------------------------------------------ a backend out of reach

// The backend stopped while the network stays up: the till turns offline at
// the first call that cannot reach it, keeps the cart for a save on the
// offline road, and turns online again once a probe is answered; a session
// the backend has ended is told before the sign-in screen.
class BackendDownTest : public SubmissionTest {
protected:
    void SetUp() override {
        SubmissionTest::SetUp();
        driveConnectivity(); // the network is up
        ASSERT_TRUE(common->isOnline);
        onUpdate(common, {"offline-switch"}, common, [this] { ++switches; });
        feedback.clear();
    }
    void TearDown() override {
        DioServices::resetTimeouts();
        SubmissionTest::TearDown();
    }

    void takeOut() {
        sales->selectedOrderType = "take_out_label";
        sales->cartItems = {cartLine("1001", "Tea", "10", "2"), cartLine("1002", "Cake", "5", "1")};
        sales->calculateTotalnew();
    }
    QStringList toastTitles(ToastType type) const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == type) out << c.title;
        return out;
    }
    static QStringList lineTexts(const QList<OrderItems>& lines) {
        QStringList out;
        for (const OrderItems& l : lines) out << l.itemName.value_or("") + " x" + l.purchaseCount.value_or("");
        return out;
    }

    int switches = 0;
};

TEST_F(BackendDownTest, ASaveThatCannotReachTheBackendGoesOfflineAndIsSavedAgainThere) {
    common->backendProbeIntervalMs = 30;
    takeOut();
    const QStringList cart = lineTexts(sales->cartItems);
    backend->refuseHttp(true);
    // The till's idle connection, closed under it, is found closed first: a
    // save sent on it could not tell whether the backend took it.
    EXPECT_FALSE(runTask(DioServices::probeBackend()));

    // The first save fails, says why, and the till is offline at once:
    // no network change was needed.
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_FALSE(common->isOnline);
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(toastTitles(ToastType::FAILED).contains(tr("you_are_offline_label")));
    EXPECT_TRUE(failedToasts().contains(tr("error_label") + " / " + tr("server_unreachable_label") + " / 4"))
        << failedToasts().join(" | ").toStdString();
    EXPECT_FALSE(failedToasts().join(" ").contains(tr("common_no_internet")));
    EXPECT_EQ(lineTexts(sales->cartItems), cart);
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");

    // Saved again, the same cart goes the offline road and is stored.
    EXPECT_EQ(save(), std::optional<bool>(true)); // stored offline, and its caller told
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    const auto orders = stored<OrderInitResponseModel>("orderinit");
    ASSERT_EQ(orders.size(), 1);
    ASSERT_TRUE(orders[0].orderItemList);
    EXPECT_EQ(lineTexts(*orders[0].orderItemList), cart);

    // The backend starts again: a probe finds it and the till is online.
    EXPECT_TRUE(common->isProbingBackend());
    backend->refuseHttp(false);
    ASSERT_TRUE(waitUntil([this] { return common->isOnline; }));
    EXPECT_FALSE(common->isProbingBackend());
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(toastTitles(ToastType::SUCCESS), QStringList{tr("you_are_online_label")});
    EXPECT_EQ(requestsTo(kInitPath), 0);
}

TEST_F(BackendDownTest, ASaveSentButNeverAnsweredKeepsTheTillOnline) {
    DioServices::setTimeouts(std::chrono::seconds(5), std::chrono::milliseconds(300));
    backend->route("POST", kInitPath, [](const TestBackend::Request&) {
        TestBackend::Reply r;
        r.never = true;
        return r;
    });
    takeOut();
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_EQ(requestsTo(kInitPath), 1);
    EXPECT_TRUE(common->isOnline);
    EXPECT_FALSE(common->isProbingBackend());
    EXPECT_EQ(switches, 0);
    // The backend may have booked it: the next save looks for it first.
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / " + tr("save_outcome_unknown_label") + " / 4"});
}

TEST_F(BackendDownTest, OfflineChosenByTheCashierHoldsAgainstTheProbeAndTheNetwork) {
    common->backendProbeIntervalMs = 30;
    common->setOfflineChosen(true);
    EXPECT_FALSE(common->isOnline);
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(common->isProbingBackend());

    // The backend answers and the network comes and goes: still offline.
    runTask(common->probeBackend());
    connectivity.set({ConnectivityKind::None});
    common->settleConnectivity();
    connectivity.set({ConnectivityKind::Ethernet});
    common->settleConnectivity();
    EXPECT_EQ(switches, 3);
    EXPECT_FALSE(common->isOnline);
    EXPECT_FALSE(common->isProbingBackend());
    EXPECT_TRUE(toastTitles(ToastType::SUCCESS).isEmpty());

    // A save meanwhile goes the offline road without asking the backend.
    takeOut();
    EXPECT_EQ(save(), std::optional<bool>(true)); // stored offline, and its caller told
    EXPECT_EQ(requestsTo(kInitPath), 0);

    // Choosing online again asks the backend, which answers.
    common->setOfflineChosen(false);
    ASSERT_TRUE(waitUntil([this] { return common->isOnline; }));
    EXPECT_EQ(toastTitles(ToastType::SUCCESS), QStringList{tr("you_are_online_label")});
}

TEST_F(BackendDownTest, ASessionTheBackendEndedIsToldInBothLanguages) {
    // The backend was restarted: it knows neither token of this session, so
    // the renewal after the save's 401 is refused and the session ends. The
    // sign-out takes the sales controller with it: each language sells anew.
    auto* language = Registry::instance().putPermanent<LanguageController>(new LanguageController());
    ASSERT_TRUE(waitUntil([] { return Translator::instance().locale() == "ar_SA"; }));
    const struct {
        bool english;
        QString text;
    } cases[] = {{true, "Session ended, sign in again"}, {false, "انتهت الجلسة، سجّل الدخول مرة أخرى"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Arabic");
        runTask(c.english ? language->updateToEnglish() : language->updateToArabic());
        Registry::instance().remove<SalesController>();
        sales = new PrintRecordingSales();
        ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
        feedback.clear();
        navigation.calls.clear();
        backend->state()["session"] = {{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}, {"renewals", 0}};
        auth->setAccessToken("access-before-restart");
        auth->setRefreshToken("refresh-before-restart");
        takeOut();

        runTask(sales->intOrder());
        // Told on the sign-in screen that the sign-out has brought.
        ASSERT_TRUE(waitUntil([&] { return failedToasts().contains(" / " + c.text + " / 8"); }))
            << failedToasts().join(" | ").toStdString();
        EXPECT_EQ(failedToasts().last(), " / " + c.text + " / 8");
        EXPECT_EQ(navigation.calls.last(), "offAll " + Routes::login);
        EXPECT_TRUE(auth->accessToken().isEmpty());
        EXPECT_TRUE(common->isOnline);
    }
}

} // namespace
