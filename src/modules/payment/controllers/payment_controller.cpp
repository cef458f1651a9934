// The payment controller's life: what it finds when it is made and the reset
// before each payment.

#include "modules/payment/controllers/payment_controller.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "utils/wire_json.h"

void PaymentController::onInit() {
    Controller::onInit();
    auto& registry = Registry::instance();
    // The sales engine is made when a payment needs it, not for the cash
    // denominations of the receive-cash page.
    if (!registry.isRegistered<SalesController>()) SalesController::registerFactory();
    if (registry.isCreated<SalesController>()) salesController = registry.find<SalesController>();
    authController = ensureRegistered<AuthController>();
    currencyResponse.data =
        authController ? authController->currencyList : QList<CurrencyListResponseModal>();

    sales_reply::detach(paymentinitialisation(), "the payment reset");
    if (!authController || !authController->isPresentationEnabled)
        sales_reply::detach(loadCapabiltyProfileAndDefaultPrinter(), "the printer settings");
    // The card link follows the terminal's two flags itself: "ready" sends
    // the sale of the open card payment, a result completes it.
}

QCoro::Task<> PaymentController::paymentinitialisation() {
    QPointer<PaymentController> self(this);
    selectedPaymentType = QStringLiteral("cash_label");
    co_await fetchBankData();
    // A payment that started while the brands loaded keeps its request.
    if (!self || isPaymentLoading) co_return;
    paymentRequest = PaymentRequestModel();
    if (selectedPaymentType == QLatin1String("credit_label")) {
        // A delivery order chose credit while the brands loaded.
        paymentTypeDisabled = {true, true, false, true, true};
    } else {
        selectedPaymentType = QStringLiteral("cash_label");
        paymentTypeDisabled = {false, false, false, false, false};
    }
    if (!bankListResponse.data || bankListResponse.data->isEmpty()) paymentTypeDisabled = {false, true, false, false, false};
    multipleCashAmount = 0;
    creditMobileController = QStringLiteral("");
    bankAmountController = QStringLiteral("");
    cashAmountController = QStringLiteral("");
    promoCodeController = QStringLiteral("");
    couponCodeController = QStringLiteral("");
    discountController = QStringLiteral("");
    update({QStringLiteral("payment-types")});
}

QCoro::Task<double> PaymentController::calculateTaxableAmount(std::optional<TaxCategory> taxCategory,
                                                              double amount) {
    if (taxCategory && taxCategory->taxCategoryCode == QStringLiteral("I"))
        co_return amount * 100.0 / (100.0 + taxCategory->taxPercentage.value_or(0.0));
    co_return amount;
}

QCoro::Task<> PaymentController::paymentSuccess() {
    if (openSuccessDialog) openSuccessDialog();
    co_return;
}
