/*
 * Reads a backend reply for the sales code: whether it was accepted, which text to show and where
 * its payload is. The readers first check that there is a response of the expected shape, so a
 * failed transport gives an empty text or nullptr. failureText builds on message and falls back to
 * noAnswerText.
 */
#include "modules/sales/controllers/sales_reply.h"

#include "common/controllers/common_controller.h"
#include "common/models/reply_envelope.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <exception>

namespace sales_reply {

std::optional<qint64> responseCode(const Json& body) { return replyResponseCode(body, ReplyCodeRule::Truncated); }

bool isOnline() {
    CommonController* common = registered<CommonController>();
    return !common || common->isOnline;
}

// The status is tested first, so the body is read only for an HTTP 200.
bool accepted(const DioResult& result) { return result.statusCode() == 200 && responseCode(result.data()) == 1; }

QString message(const DioResult& result) {
    if (!result.isResponse() || !result.data().is_object()) return QStringLiteral("");
    auto it = result.data().find("message");
    if (it == result.data().end() || !it->is_string()) return QStringLiteral("");
    return QString::fromStdString(it->get<std::string>());
}

QString failureText(const DioResult& result) {
    const QString text = message(result);
    // A message of nothing but blanks counts as missing.
    return text.trimmed().isEmpty() ? noAnswerText(result) : text;
}

QString noAnswerText(const DioResult& result) {
    return trKey(result.isUnreachable() ? QStringLiteral("server_unreachable_label")
                                        : QStringLiteral("common_no_internet"));
}

QString statusText(const DioResult& result) {
    const DioResponse* response = result.response();
    return response ? response->statusMessage : QStringLiteral("");
}

const Json* data(const DioResult& result) {
    if (!result.isResponse() || !result.data().is_object()) return nullptr;
    auto it = result.data().find("data");
    // Points into the reply, so it must not outlive it. A "data" of JSON null is still a non-null
    // pointer; callers check the type themselves.
    return it == result.data().end() ? nullptr : &*it;
}

namespace {
} // namespace

void detach(QCoro::Task<> task, const char* what) { runDetached(std::move(task), QStringLiteral("Sales: ") + QLatin1String(what)); }

} // namespace sales_reply
