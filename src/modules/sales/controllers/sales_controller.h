#pragma once

#include "platform/controller.h"

// Filled by the sales engine subsystem.
class SalesController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
