/*
 * Reads a reply body's outcome code as qint64, trying unsigned, signed and then floating-point
 * storage; the rule matters only for the last.
 */
#include "common/models/reply_envelope.h"

#include <cmath>
#include <limits>

namespace {
// A real number as qint64, saturated at the ends of its range.
qint64 saturated(double v) {
    constexpr double top = 9223372036854775808.0; // 2^63
    // 2^63 is one past the largest qint64, hence >= here, while -2^63 still fits, hence the strict
    // test below.
    if (v >= top) return std::numeric_limits<qint64>::max();
    if (v < -top) return std::numeric_limits<qint64>::min();
    return qint64(v);
}
} // namespace

std::optional<qint64> replyResponseCode(const Json& body, ReplyCodeRule rule) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find("responseCode");
    if (it == body.end()) return std::nullopt;
    // Must precede the signed test, which unsigned numbers also pass: get<qint64> would turn 2^63
    // negative.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v > uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(v);
    }
    if (it->is_number_integer()) return it->get<qint64>();
    if (!it->is_number_float() || rule == ReplyCodeRule::Integer) return std::nullopt;
    const double v = it->get<double>();
    if (rule == ReplyCodeRule::Whole && v != std::trunc(v)) return std::nullopt;
    return saturated(v);
}
