// The payment page of an order started after a visit to the pending list:
// the list's tab keeps the label of the order opened there, which names the
// order on hand only while the pending tab is the chosen type.

#include "payment_screens/screens_fixture.h"

#include "modules/payment/screens/payment_home.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "common/services/dio_services.h"

namespace {

// A take-out started after the backend's delivery order (1002, Fast Riders)
// was opened from the pending list is paid as the cashier chooses: every
// kind is offered, Cash and Bank are chosen by a tap, the credit tile asks
// for a customer, and what was received is what was typed, not the whole
// amount booked to a company.
TEST_P(PaymentScreenTest, ATakeOutStartedAfterOpeningAPendingDeliveryOrderIsPaidAsChosen) {
    runTask(sales->pendingItemClick(QStringLiteral("ORD-5002")));
    ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId == QStringLiteral("ORD-5002"));
    ASSERT_EQ(sales->selectedOrderType, QStringLiteral("pending_label"));
    ASSERT_EQ(sales->pendingTabLabel, QStringLiteral("delivery_label"));
    // While it is open, it is a delivery order.
    EXPECT_TRUE(payment_screens::isDeliveryOrder(sales));

    sales->selectOrderTab(SalesController::OrderTab::TakeOut);
    ASSERT_EQ(sales->selectedOrderType, QStringLiteral("take_out_label"));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    sales->calculateTotalnew();
    runTask(sales->intOrder(
        [this](bool ok, QString) { sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER"; }));
    ASSERT_TRUE(sales->orderResponse.data && sales->orderResponse.data->orderId);
    ASSERT_NE(sales->orderResponse.data->orderId, QStringLiteral("ORD-5002"));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    EXPECT_FALSE(payment_screens::isDeliveryOrder(sales));

    // Pay, as the cart panel's button does.
    runTask(sales->panelMakePayment(false));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    PaymentController* paying = registered<PaymentController>();
    ASSERT_TRUE(paying);
    EXPECT_EQ(paying->paymentTypeDisabled, (QList<bool>{false, false, false, false, false}));
    EXPECT_NE(paying->selectedPaymentType, QStringLiteral("credit_label"));

    Translator::instance().setLocale(QString::fromLatin1(GetParam()));
    view = std::make_unique<PaymentHome>();
    view->resize(1000, 720);
    view->show();
    QApplication::processEvents();
    const double due = sales->orderResponse.data->totalDisplayAmt;
    ASSERT_GT(due, 0.0);
    for (const char* chosen : {"bank_label", "cash_label"}) {
        screens_test::tap(kind(chosen));
        EXPECT_EQ(paying->selectedPaymentType, QString::fromLatin1(chosen));
    }
    // The cash typed is what was received, with its change.
    paying->cashAmountTyped(QStringLiteral("50"));
    payment_screens::syncAmountsDesktop(paying, sales);
    EXPECT_EQ(fmt2(paying->paymentRequest.amountReceived), "50.00");
    EXPECT_EQ(fmt2(paying->paymentRequest.amountBalance.value_or(-1)), fmt2(50.0 - due));
    // Credit goes to a customer found by the search, not to the company.
    screens_test::tap(kind("credit_label"));
    ASSERT_TRUE(screens_test::shown(*view, "CreditTile"));
    EXPECT_TRUE(screens_test::shown(*view, "mobileField"));
    EXPECT_FALSE(screens_test::shown(*view, "deliveryCompany"));
}

} // namespace
