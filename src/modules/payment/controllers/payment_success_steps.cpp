// What the payment success dialog's new-order button does: the paid order's
// traces go (card link, terminal flags, reservation state, payment request,
// customer, cart) so the next order starts clean.

#include "modules/payment/controllers/payment_controller.h"

#include "common/controllers/common_controller.h"
#include "common/services/app_flags.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"

QCoro::Task<> PaymentController::newOrderAfterPayment() {
    if (newOrderRunning_) co_return;
    newOrderRunning_ = true;
    QPointer<PaymentController> self(this);

    // 1. The card link of the paid order closes; the terminal's flags drop.
    closeSocket();
    if (HomeController* home = registered<HomeController>()) {
        home->isTerminalReady.set(false);
        home->isTerminalResponse.set(false);
    }

    // 2. Prices return to the catalogue's.
    QPointer<SalesController> sales =
        salesController ? salesController : QPointer(registered<SalesController>());
    if (sales) sales->resetPrice();

    // 3. No print and no reservation is pending any more.
    if (CommonController* common = registered<CommonController>()) {
        common->isPrinting = false;
        common->reservationOrderView = false;
        common->isReservationOrder = false;
        if (ReservationController* reservations = ensureRegistered<ReservationController>()) {
            reservations->nameController.clear();
            reservations->mobileController.clear();
            reservations->reservationList.clear();
        }
        common->update({QStringLiteral("res-view")});
    }

    // 4. A fresh payment and no customer.
    paymentRequest = PaymentRequestModel();
    customerDetails = CustomerByMobileResponse();
    customerDetails.usePoints = false;

    // 5. The cart of the next order.
    const QString merchantType = authController ? authController->merchantType : QString();
    if (sales && merchantType == QLatin1String("STORE")) {
        sales->pendingOrderOpen = false;
        sales->isDelivery = false;
        sales->isDriveThru = false;
        if (!appIsMobile()) sales->storeViewMode = QStringLiteral("STORE");
        sales->selectedOrderType = QStringLiteral("take_out_label");
        co_await sales->salesInitialization();
        if (!self) co_return;
        if (sales) {
            sales->clearItemsFromCart();
            sales->update({QStringLiteral("pending-view"), QStringLiteral("cart-update"),
                           QStringLiteral("sales-types")});
        }
    } else if (sales) {
        if (merchantType == QLatin1String("SERVICE"))
            sales->selectedOrderType = QStringLiteral("external_service_label");
        else if (merchantType == QLatin1String("FUEL"))
            sales->selectedOrderType = QStringLiteral("eat_in_label");
        else
            sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->selectedCategoryIndex = 0;
        sales->clearItemsFromCart();
        sales->receiptPageImages.clear();
        paymentBrand = QStringLiteral("");
        paymentBrandAr = QStringLiteral("");
        customerDetails = CustomerByMobileResponse();
        customerDetails.usePoints = false;
        sales->update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
    }
    newOrderRunning_ = false;
}
