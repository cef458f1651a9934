#pragma once

#include "platform/controller.h"

// Filled by the online orders subsystem.
class LiveOrderController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
