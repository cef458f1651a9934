/*
 * Carries the id of one chosen table, compared by value and written as JSON.
 */
#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// A table chosen for a reservation.
struct ReservationTable {
    OptText tableId;

    Json toJson() const {
        Json out = Json::object();
        // An absent id still writes the key, as null.
        out["tableId"] = tableId ? Json(tableId->toStdString()) : Json();
        return out;
    }
    bool operator==(const ReservationTable&) const = default;
};
