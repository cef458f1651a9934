#pragma once

#include "platform/controller.h"

// Filled by the payment subsystem.
class PaymentController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
