#pragma once

// Reading the backend's replies in the sales controller's source files.

#include "common/services/dio_services.h"

#include <QString>
#include <optional>
#include <qcorotask.h>

namespace sales_reply {

// The reply's "responseCode"; nullopt when it has none that is a number.
std::optional<qint64> responseCode(const Json& body);
// HTTP 200 with "responseCode" 1.
bool accepted(const DioResult& result);
// The backend's "message" of a reply, or else noAnswerText.
QString failureText(const DioResult& result);
// What a call that got no reply tells the cashier: the backend could not be
// reached and the till is offline now ("server_unreachable_label"), or the
// translated "common_no_internet".
QString noAnswerText(const DioResult& result);
// The reply's "message" when it has one (else "").
QString message(const DioResult& result);
// The reply's HTTP reason text ("" for a transport failure).
QString statusText(const DioResult& result);
// The reply's "data" member, or nullptr.
const Json* data(const DioResult& result);

// The till's online flag; a till without its common controller (tests, start
// of the run) counts as online.
bool isOnline();

// Runs a task without anyone waiting for it; an exception ends on the console.
void detach(QCoro::Task<> task, const char* what);

} // namespace sales_reply
