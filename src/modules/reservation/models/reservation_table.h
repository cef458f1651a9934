#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

// A table chosen for a reservation.
struct ReservationTable {
    std::optional<QString> tableId;

    Json toJson() const {
        Json out = Json::object();
        out["tableId"] = tableId ? Json(tableId->toStdString()) : Json();
        return out;
    }
    bool operator==(const ReservationTable&) const = default;
};
