#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

// The payment-terminal agent's reply to a card transaction. "API_Status" is
// kept as sent (the payment subsystem reads it); "JsonResult", the card
// transaction's result, must be an object when present.
struct SwipeCardResponseModel {
    Json apiStatus;
    std::optional<QString> eventName;
    Json jsonResult; // null when absent

    static SwipeCardResponseModel fromJson(const Json& json) {
        if (!json.is_object()) throw WireError("the card reply is not an object");
        SwipeCardResponseModel m;
        if (const Json* status = wire::member(json, "API_Status")) m.apiStatus = *status;
        m.eventName = wire::text(json, "EventName");
        if (const Json* result = wire::object(json, "JsonResult")) m.jsonResult = *result;
        return m;
    }
};
