#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace rt {
template <typename R> class Table;
}

// The members every backend reply wraps its payload in: the backend's own
// outcome code, the payload, the text to show and the backend's status code.
// A response model is this envelope over its data record (or a list of them):
// JSON keys "responseCode", "data", "message", "statusCode", in that order; an
// unset payload leaves "data" out. Every key is optional; a value of another
// kind fails the whole reply with WireError.
//
// The members are defined in reply_envelope_table.h: a model's .cpp includes
// it and instantiates the envelope over its data once, so the headers that
// name a response model stay light.
template <typename D> struct ReplyEnvelope {
    OptInt responseCode;
    std::optional<D> data;
    OptText message;
    OptInt statusCode;

    static const rt::Table<ReplyEnvelope>& fields();
    static ReplyEnvelope fromJson(const Json& json);
    Json toJson() const;
};

// How a reply's "responseCode" is read when the backend sends it as a number
// that is not a plain integer. Each caller keeps the rule it has always had.
enum class ReplyCodeRule : uint8_t {
    Truncated, // any number; a fraction is cut toward zero (1.5 reads as 1)
    Whole,     // any number without a fraction (1.0 reads as 1, 1.5 is no code)
    Integer,   // an integer only (1.0 is no code)
};

// The reply body's "responseCode": nullopt when the body is not an object or
// the member is absent, null, not a number or not one the rule reads. A number
// beyond the range of qint64 reads as the nearest end of that range.
std::optional<qint64> replyResponseCode(const Json& body, ReplyCodeRule rule);
