#pragma once

#include "utils/wire_json.h"

#include <QString>

// The notice other terminals get when an open order is cancelled here.
struct OrderCancelSocketModel {
    QString msgFor = QStringLiteral("ORDER-CANCEL");
    Json deliveryStatusSocket; // the order's delivery status as it holds it
    QString deviceIdSocket;
    QString orderDisplayIdSocket;
    QString deliveryTypeSocket;

    Json toJson() const;
};
