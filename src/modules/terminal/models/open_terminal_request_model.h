#pragma once

#include <QString>

// The day-opening request being prepared on the counter view.
struct OpenTerminalRequestModel {
    QString posTerminalCode;              // the chosen counter's id; "" hides the mobile opening strip
    QString openingbalance = QStringLiteral("0.00");
};
