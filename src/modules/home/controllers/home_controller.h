#pragma once

#include "platform/controller.h"

// Filled by the home and settings subsystem.
class HomeController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
