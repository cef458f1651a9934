#pragma once

#include "modules/payment/models/payment_request_model.h"
#include "platform/controller.h"

#include <QString>

// The payment state of the open order. The payment subsystem fills in the
// rest; the order's adjustments write the amounts due and the two fields.
class PaymentController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // The payment being built for the open order.
    PaymentRequestModel paymentRequest;
    // The texts of the payment screen's discount and coupon entries.
    QString discountController = QStringLiteral("");
    QString couponCodeController = QStringLiteral("");
};
