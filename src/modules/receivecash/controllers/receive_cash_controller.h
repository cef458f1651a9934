#pragma once

#include "platform/controller.h"

// Filled by the cash transfer subsystem.
class ReceiveCashController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
