#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <array>
#include <optional>

// The transaction result inside a payment-terminal reply: 44 optional texts,
// read and written under the agent's own keys in the agent's order (the
// misspelt "TransacitonRequestDateTime" is the agent's key).
struct JsonResult {
    static constexpr int kFieldCount = 44;
    // The keys, in the order they are read and written.
    static const std::array<const char*, kFieldCount>& keys();

    std::array<OptText, kFieldCount> fields;

    // The field under key; nullopt for a key that is not one of the 44 or
    // that the result does not carry.
    OptText value(const char* key) const;
    void setValue(const char* key, OptText text);

    OptText statusCode() const { return value("StatusCode"); }
    OptText cardSchemeId() const { return value("CardSchemeID"); }

    // A value of another kind than text under one of the keys throws
    // WireError; null counts as absent; other keys are ignored.
    static JsonResult fromJson(const Json& json);
    // Only the fields present, in key order.
    Json toJson() const;
    bool operator==(const JsonResult&) const = default;
};

// One reply of the payment-terminal agent about a card transaction.
struct SwipeCardResponseModel {
    OptText apiStatus;   // "API_Status"
    OptText eventName;   // "EventName"
    std::optional<JsonResult> jsonResult;

    // WireError for a reply that is not an object or holds a value of the
    // wrong kind under one of its keys (the dispatcher then drops it).
    static SwipeCardResponseModel fromJson(const Json& json);
    // The result object only when there is one.
    Json toJson() const;

    // An approved sale: "API_Status" reads "SUCCESS" in any letter case and
    // the result's "StatusCode" is "00". Anything else is not a payment.
    bool isApproved() const;
    bool operator==(const SwipeCardResponseModel&) const = default;
};
