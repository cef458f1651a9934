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
    // The reset comes before the brands load: the payment screen takes notes
    // and kinds while they load, and what the cashier enters then must stay.
    // A payment that is already running keeps its request.
    if (!isPaymentLoading) {
        paymentRequest = PaymentRequestModel();
        selectedPaymentType = QStringLiteral("cash_label");
        hiddenPaymentTypes_.clear();
        multipleCashAmount = 0;
        creditMobileController = QStringLiteral("");
        bankAmountController = QStringLiteral("");
        cashAmountController = QStringLiteral("");
        promoCodeController = QStringLiteral("");
        couponCodeController = QStringLiteral("");
        discountController = QStringLiteral("");
        settleTiles();
        update({QStringLiteral("payment-types"), QStringLiteral("payment-amount"), QStringLiteral("cash-total")});
    }
    co_await fetchBankData();
    if (!self || isPaymentLoading) co_return;
    // The loaded brands decide only the bank tile; a card kind chosen while
    // no brand is left falls back to cash.
    settleTiles();
    if (paymentTypeDisabled.value(1) && selectedPaymentType == QLatin1String("bank_label"))
        selectedPaymentType = QStringLiteral("cash_label");
    update({QStringLiteral("payment-types")});
}

void PaymentController::settleTiles() {
    paymentTypeDisabled = {false, false, false, false, false};
    for (int i : hiddenPaymentTypes_) paymentTypeDisabled[i] = true;
    if (!bankListResponse.data || bankListResponse.data->isEmpty()) paymentTypeDisabled[1] = true;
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
