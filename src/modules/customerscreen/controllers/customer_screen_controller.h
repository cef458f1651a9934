#pragma once

#include "platform/controller.h"

// Filled by the customer display subsystem.
class CustomerScreenController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
