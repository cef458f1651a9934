#pragma once

#include "modules/terminal/models/terminal_records.h"

#include <QString>
#include <optional>

// The day-opening request being prepared on the counter view.
struct OpenTerminalRequestModel {
    OptText openingDate;   // never set; sent as null
    QString openingbalance = QStringLiteral("0.00");
    QString userType;
    QString openingUser;
    QString posTerminalCode;              // the chosen counter's id; "" hides the mobile opening strip
    QList<Json> posNoteDenomination;      // always sent empty
    QString languageId;
    QString terminalName;                 // the chosen counter's English name; shown, not sent
    QString companyCode;

    // "openingDate", "openingbalance", "userType", "openingUser",
    // "posTerminalCode", "companyCode", "posNoteDenomination", "languageId".
    Json toJson() const;
};

// The opening reply's data: the cashier record of the opened day.
struct OpenTerminalResponseModel {
    std::optional<CashierDetails> cashierDetails;
    static OpenTerminalResponseModel fromJson(const Json& json);
};
