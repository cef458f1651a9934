// Stands in for the payment submission until the payment block is merged;
// this file goes then.

#include "modules/payment/controllers/payment_controller.h"

QCoro::Task<> PaymentController::payInit() {
    co_return;
}
