#pragma once

#include "platform/controller.h"

#include <QString>
#include <qcorotask.h>

// Filled by the terminal sessions subsystem.
class TerminalController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // This terminal's id; "" while no terminal is chosen.
    QString terminalId;
    // Set while the close-day screen is shown.
    bool isCloseTerminalOpen = false;

    // Requests the open day's close report again and redraws the close-day
    // screen; the terminal sessions subsystem fills it in.
    virtual QCoro::Task<> getCloseTerminalReport() { co_return; }
};
