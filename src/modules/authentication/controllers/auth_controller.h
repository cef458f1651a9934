#pragma once

#include "platform/controller.h"

// Filled by the sign-in and session subsystem.
class AuthController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
