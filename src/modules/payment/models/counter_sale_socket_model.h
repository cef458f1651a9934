#pragma once

#include "utils/wire_json.h"

#include <QString>

// The message that tells the merchant's other terminals about a counter sale
// ("COUNTER_ORD"): an eat-in sale frees its table there.
struct CounterSaleSocketModel {
    QString paymentMode;        // code of the chosen kind
    QString paymentModeStr;     // the chosen kind's key ("cash_label" ...)
    QString deliveryTypeSocket; // "EFR" for an eat-in order, else ""
    QString deviceIdSocket;
    QString terminalId;
    QString saleValue; // the amount due as text
    QString tableId;

    // The keys in the order the other terminals read them.
    Json toJson() const;
};
