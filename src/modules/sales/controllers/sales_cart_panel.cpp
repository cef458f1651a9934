// The cart panel's bar actions: make payment, add more and cancel.
#include "modules/sales/controllers/sales_controller.h"

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "common/models/order_money.h"
#include "utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kDeliveryType = QStringLiteral("delivery_label");

// Clears the running flag however the action ends.
struct ActionGuard {
    // A QPointer, because the guard lives in a coroutine frame and may be destroyed after the
    // controller is; the flag is then left alone.
    QPointer<SalesController> sales;
    ~ActionGuard() {
        if (sales) sales->cartPanelActionRunning = false;
    }
};

} // namespace

// True when an order is loaded, both its payable and its order total come to zero halalas, and the
// cart lines still carry value. Totals of 0 with a line of 2 at 5.00 give 10.00, so true; a cart
// of free items adds up to 0, so false.
bool SalesController::amountDueMissing() const {
    if (!orderResponse.data) return false;
    const OrderInitResponseModel& order = *orderResponse.data;
    using order_money::toHalalas;
    if (toHalalas(order.totalPayableAmt.value_or(0.0)) != 0 || toHalalas(order.totalOrderAmt.value_or(0.0)) != 0)
        return false;
    double lines = 0.0;
    for (const OrderItems& line : cartItems) {
        const double price = line.itemPrice ? line.itemPrice->toDouble() : 0.0;
        const double quantity = line.purchaseCount ? line.purchaseCount->toDouble() : 0.0;
        // The larger of the two figures counts, so a line with only a total or only a price and
        // quantity is still seen. Absolute values keep lines of opposite sign from cancelling out:
        // 10 and -10 add up to 20, not 0.
        lines += std::max(std::fabs(line.totalAmount.value_or(0.0)), std::fabs(price * quantity));
    }
    return order_money::toHalalas(lines) > 0;
}

// Shows the error toast itself; a true result tells the caller just to stop.
bool SalesController::refuseMissingAmountDue() const {
    if (!amountDueMissing()) return false;
    showOKtoast(trKey(QStringLiteral("order_amount_missing_label")),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    return true;
}

QCoro::Task<> SalesController::panelMakePayment(bool captureTitle) {
    if (cartPanelActionRunning || isLoading || cancelRunning) co_return;
    // Asked before any state changes, so a refusal leaves the order status and the running flag as
    // they were.
    if (refuseMissingAmountDue()) co_return;
    QPointer<SalesController> self(this);
    cartPanelActionRunning = true;
    // Clears the flag at every exit below. Without the title capture that is after the awaited
    // payment start-up; with it, the start-up may still be running when the flag clears.
    ActionGuard guard{self};
    orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kPayOrder);
    if (CommonController* common = registered<CommonController>()) common->update({QStringLiteral("res-view")});
    pendingOrderOpen = false;
    // The title is captured for the print beside the payment screen, never
    // before it: the print waits for it.
    if (captureTitle) startCapture(generateTitleSectionImage(), "the title strip");
    QPointer<PaymentController> payment = Registry::instance().put<PaymentController>(new PaymentController());
    if (payment) {
        if (captureTitle) {
            // The payment screen shows at once; the payment controller keeps a
            // credit choice made while its own start-up still runs.
            sales_reply::detach(payment->paymentinitialisation(), "the payment start-up");
        } else {
            co_await payment->paymentinitialisation();
            // The controller can be destroyed during the wait, and the lines below use its
            // members.
            if (!self) co_return;
        }
    }
    if (payment && orderTypeIs(kDeliveryType)) {
        // A delivery company settles on account: credit (position 2) alone.
        payment->hidePaymentTypes({0, 1, 3, 4});
        payment->selectedPaymentType = QStringLiteral("credit_label");
        payment->update({QStringLiteral("payment-types")});
    }
    update({QStringLiteral("sales-types"), QStringLiteral("cart-update"), QStringLiteral("pending-view"),
            QStringLiteral("bottom-sheet-update")});
}

QCoro::Task<> SalesController::panelAddMore() {
    if (cartPanelActionRunning || isLoading || cancelRunning) co_return;
    QPointer<SalesController> self(this);
    cartPanelActionRunning = true;
    ActionGuard guard{self};
    orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kAddMore);
    pendingOrderOpen = false;
    update({QStringLiteral("cart-update"), QStringLiteral("sales-types"), QStringLiteral("pending-view")});
    startCapture(generateTitleSectionImage(), "the title strip");
    // Nothing is awaited here, so this co_return is what makes the function a coroutine; the
    // running flag is set and cleared within the one call.
    co_return;
}

// Ends in one of three ways: a refusal, a direct cancellation for a user with the permission, or
// the supervisor prompt for anyone else while online.
void SalesController::panelCancel(bool addMoreBar) {
    if (cartPanelActionRunning || isLoading || cancelRunning) return;
    const auto refuse = [] {
        showOKtoast(trKey(QStringLiteral("permission_required_label")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    };
    // "Y" also stands in when the controller, the settings or the value is absent, so only an
    // explicit other value refuses.
    QString rule = QStringLiteral("Y");
    if (authController && authController->merchantDetailsModel.setting)
        rule = authController->merchantDetailsModel.setting->posCancelSuperPermission.value_or(QStringLiteral("Y"));
    // Checked ahead of the user's own permission: any value but an exact "Y", such as "N", turns
    // away even a user who holds it.
    if (rule != QLatin1String("Y")) {
        refuse();
        return;
    }
    if (authController && authController->hasPermission(kCancelPermission)) {
        QPointer<SalesController> self(this);
        // With no order loaded, or one without an id, an empty id is passed on.
        cancelOrder(orderResponse.data ? orderResponse.data->orderId.value_or(QString()) : QString(),
                    [self](bool done) {
                        if (self) self->reservationCancelled(done);
                    });
        return;
    }
    // A supervisor's password is checked by the backend: offline nobody
    // without the permission cancels.
    CommonController* common = registered<CommonController>();
    if (common && !common->isOnline) {
        refuse();
        return;
    }
    // Emptied before the prompt opens, so that it never starts with an earlier supervisor's entry
    // or with the password showing.
    supervisorUserId.clear();
    supervisorPassword.clear();
    supervisorPasswordVisible = false;
    if (openSupervisorPrompt) openSupervisorPrompt(addMoreBar);
}
