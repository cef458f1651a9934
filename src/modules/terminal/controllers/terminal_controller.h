#pragma once

#include "platform/controller.h"

// Filled by the terminal sessions subsystem.
class TerminalController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;
};
