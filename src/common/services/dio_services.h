#pragma once

#include "common/models/api_response.h"
#include "utils/wire_json.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <functional>
#include <optional>
#include <utility>
#include <qcorotask.h>
#include <variant>

// A reply of the backend, whatever its HTTP status.
struct DioResponse {
    int statusCode = 0;
    QString statusMessage; // the HTTP reason text
    Json data;             // the decoded JSON body; the body as a text when it is not JSON; null when empty
    QByteArray body;       // the body's bytes, only for a call that asked for them (data is then null)
    bool streamed = false; // the body went to the call's sink as it arrived (data and body are then empty)
    QByteArray method;     // the request that produced it
    QString path;
};

// A token-bearing POST that was not sent because a VPN is up; the warning has
// been shown. Its status code is 0.
struct VpnRefusal {};

// The outcome of one call: a response, a transport failure or a VPN refusal.
// Callers read statusCode() first; only a response has data.
class DioResult {
public:
    DioResult(DioResponse response) : value_(std::move(response)) {}
    DioResult(APIErrorResponse error) : value_(error) {}
    DioResult(VpnRefusal refusal) : value_(refusal) {}

    int statusCode() const;
    bool isResponse() const { return std::holds_alternative<DioResponse>(value_); }
    bool isError() const { return std::holds_alternative<APIErrorResponse>(value_); }
    bool isVpnRefused() const { return std::holds_alternative<VpnRefusal>(value_); }
    // A transport failure before anything was sent: the backend could not be
    // reached, so it cannot have acted on the request.
    bool isUnreachable() const;
    // A reply refused for its size (an error result).
    bool isTooLarge() const;
    // The client showed the cashier its own toast for this failure.
    bool cashierTold() const;
    const DioResponse* response() const { return std::get_if<DioResponse>(&value_); }
    // The decoded body of a response; null for the other outcomes.
    const Json& data() const;

private:
    std::variant<DioResponse, APIErrorResponse, VpnRefusal> value_;
};

// Lets the one who holds it end a call's wait for its reply: the request is
// aborted and the call comes back as one sent without an answer (an error
// result that is not unreachable), which the backend may have acted on. It
// is no outage: the till stays online.
class DioStop : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void stop() { emit stopped(); }
signals:
    void stopped();
};

// The one REST client of the till. Every path is relative to the backend's
// base address (a leading "/" is allowed). The bearer token is read from the
// session at send time; an HTTP 401 renews the token pair once (one renewal
// in flight at a time, shared by every call that needs it) and repeats the
// request once. Every HTTP status comes back as a response; a transport
// failure comes back as an APIErrorResponse, never as an exception.
class BodySink;

class DioServices {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;
    using Step = std::function<QCoro::Task<>()>;

    // How a reply's body is handed back: decoded into DioResponse::data, or
    // as its bytes in DioResponse::body for a caller that reads a large reply
    // itself, without a tree of the whole reply. The size bound holds for
    // both; the caller of the bytes decodes them, the nesting bound with it.
    // CatalogueBytes: as Bytes, under the catalogue's own, larger bound.
    enum class ReplyForm { Decoded, Bytes, CatalogueBytes };

    DioServices();
    // Its calls end when stop emits stopped (a stop gone meanwhile ends nothing).
    explicit DioServices(DioStop* stop);

    // Token-bearing POST; refused while a VPN is up.
    QCoro::Task<DioResult> post(Json body, QString path, Progress onReceiveProgress = {},
                                ReplyForm form = ReplyForm::Decoded);
    // The same for a reply too large to hold whole (the catalogue): the body
    // of a successful (2xx) reply goes to the sink piece by piece as it
    // arrives, on a worker, under the catalogue's size bound; the response
    // then says streamed and carries no data. A sink that refuses ends the
    // call with an error result. A reply of any other status is decoded as
    // usual and the sink gets nothing.
    QCoro::Task<DioResult> postStreamed(Json body, QString path, std::shared_ptr<BodySink> sink,
                                        Progress onReceiveProgress = {});
    // Token-bearing GET.
    QCoro::Task<DioResult> get(QString path);
    // One part of a multipart form.
    struct FormPart {
        QByteArray name;        // the form field's name
        QString fileName;       // a file part's file name; empty for a plain field
        QByteArray contentType; // empty: none is given
        QByteArray content;
    };
    // Token-bearing POST of a multipart form ("multipart/form-data"), the
    // parts in their order, under the same time-outs, size bounds and
    // token renewal as every call. It shows nothing itself, not even for a
    // failure without a reply: its caller tells the cashier.
    QCoro::Task<DioResult> postMultipart(QList<FormPart> parts, QString path);
    // The body and the content type of a multipart form of these parts.
    static std::pair<QByteArray, QByteArray> encodeMultipart(const QList<FormPart>& parts);
    // No token, no renewal, no VPN check.
    QCoro::Task<DioResult> postWithoutToken(Json body, QString path);
    // Fetches a new device id for this PC ("api/master/create/uniquedeviceid").
    QCoro::Task<DioResult> getWithoutToken();
    // Renews the token pair; runs onRenewed after a successful renewal and
    // completes with the HTTP status of the renewal (500 when it failed in
    // transport or the reply held no token pair). A failed renewal signs out.
    QCoro::Task<int> renewAccessToken(Step onRenewed = {});
    // The failed toast "common_no_internet", shown for 120 seconds.
    static void showNoInternetDialog();
    // Asks the backend, without a token, whether it answers at all: a GET of
    // the base address, time-outs capped at kProbeTimeout, nothing shown or
    // reported. True when an HTTP status below 500 came back (a proxy's
    // 502/503 for a backend behind it that is down does not count).
    static QCoro::Task<bool> probeBackend();
    static constexpr std::chrono::milliseconds kProbeTimeout{10000};

    // Time-outs: connecting (60 s), and receiving the whole reply once the
    // request is sent (200 s). Tests shorten them; resetTimeouts restores
    // the defaults. A reply that takes longer ends as a receive time-out.
    static void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);
    static void resetTimeouts();
    static std::chrono::milliseconds connectTimeout();
    static std::chrono::milliseconds receiveTimeout();

    // A reply body longer than this (announced or received), or one nested
    // deeper than wire::kMaxNesting, ends the call with an APIErrorResponse
    // of 500. Tests lower it; the default is 64 MB.
    static constexpr qint64 kDefaultMaxReplyBytes = qint64(64) * 1024 * 1024;
    static void setMaxReplyBytes(qint64 bytes);
    static qint64 maxReplyBytes();
    // The bound of a catalogue reply (ReplyForm::CatalogueBytes): 100,000
    // items of about 2.4 KB each with twice that margin, 512 MB.
    static constexpr qint64 kDefaultMaxCatalogueReplyBytes = qint64(512) * 1024 * 1024;
    static void setMaxCatalogueReplyBytes(qint64 bytes);
    static qint64 maxCatalogueReplyBytes();
    // A reply body as DioResponse::data: JSON decoded, any other text as a
    // JSON text, no body as null; nullopt when it passes a bound.
    static std::optional<Json> decodeReply(const QByteArray& body);
    // Requests sent and not yet answered, ended or timed out: what a
    // shutdown (or a test's clean-up) waits for before it drops the
    // controllers whose calls are still running.
    static int transfersInFlight();

private:
    enum class Kind { Post, Get, Plain };
    // A token-bearing POST of a JSON body: encoded, refused while a VPN is up.
    QCoro::Task<DioResult> tokenPost(Json body, QString path, Progress onReceiveProgress, ReplyForm form,
                                     std::shared_ptr<BodySink> sink);
    QCoro::Task<DioResult> tokenCall(QByteArray method, QString path, QByteArray body, Progress progress,
                                     ReplyForm form, QByteArray contentType = "application/json",
                                     bool quiet = false, std::shared_ptr<BodySink> sink = {});
    QPointer<DioStop> stop_;
};
