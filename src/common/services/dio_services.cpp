#include "common/services/dio_services.h"

#include "common/services/app_flags.h"
#include "common/services/body_stream.h"
#include "common/services/feedback_routines.h"
#include "common/services/helpers.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "crenn/read_write_sync.h"
#include "platform/credential_store.h"
#include "platform/translator.h"
#include "utils/background_pool.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <QtConcurrent/QtConcurrentRun>
#include <qcorofuture.h>
#include <qcorosignal.h>
#include <qcorotimer.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kDefaultConnectTimeout = std::chrono::milliseconds(60s);
constexpr auto kDefaultReceiveTimeout = std::chrono::milliseconds(200s);
std::chrono::milliseconds gConnectTimeout = kDefaultConnectTimeout;
std::chrono::milliseconds gReceiveTimeout = kDefaultReceiveTimeout;
qint64 gMaxReplyBytes = DioServices::kDefaultMaxReplyBytes;
qint64 gMaxCatalogueReplyBytes = DioServices::kDefaultMaxCatalogueReplyBytes;
int gTransfersInFlight = 0;
// What the network layer may hold for a reply before we read it: with the
// reply read as it arrives, a large reply never sits in memory twice.
constexpr qint64 kReadBufferBytes = 1024 * 1024;
// The same for a reply read as it arrives (a catalogue): as much as its sink
// may have waiting, so that the connection pauses while the sink catches up
// instead of the rest of the reply piling up in the network layer.
constexpr qint64 kStreamReadBufferBytes = BodyStream::kHighBytes;
// The largest piece of a streamed body handed to its sink at once.
constexpr qint64 kStreamPieceBytes = 256 * 1024;
// The largest piece of a reply held whole read in one turn of the event
// loop: a megabyte took up to 8 ms of the window's thread on a loaded
// machine.
constexpr qint64 kHeldPieceBytes = 256 * 1024;
// How long one turn of the event loop reads a streamed body.
constexpr qint64 kStreamTurnMs = 4;

const QString kRefreshPath = QStringLiteral("user/v1/refresh-token");
const QString kDeviceCheckPath = QStringLiteral("api/user/auth/device/check");

QPointer<QNetworkAccessManager>& networkManagerSlot() {
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

// The one network access manager of the run. It belongs to the application
// object, so it outlives every call. It is deleted as the application begins
// to end: left to go with the application's children, its network thread
// would still be delivering events after the application had cleared its
// own state, and the process could crash on its way out.
QNetworkAccessManager* nam() {
    QPointer<QNetworkAccessManager>& manager = networkManagerSlot();
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        manager->setTransferTimeout(0); // our own timers decide
        qAddPostRoutine([] { delete networkManagerSlot().data(); });
    }
    return manager;
}

// Refused: a reply past the nesting bound; TooLarge: past the size bound;
// both ended by us. Dropped: the connection was made and then closed or reset
// before any of a reply came (a proxy or a load balancer in front of a
// backend that is down, or one that gave up waiting for it).
// Stopped: the caller stopped waiting (DioStop).
enum class Failure { None, ConnectTimeout, ReceiveTimeout, ConnectionError, Dropped, Unknown, Refused, TooLarge, Stopped, Other };

struct Attempt {
    std::optional<DioResponse> response;
    Failure failure = Failure::None;
    QString bearer; // the access token the request carried
};

QUrl urlFor(const QString& path) {
    QString base = InstallationSettings::instance().baseUrl;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
    return QUrl(base + relative);
}

QString normalisedPath(const QString& path) {
    QString p = path;
    while (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
    return p;
}


// Network-layer (1-99) and proxy (101-199) errors are failures of the
// transfer, even when a status line had arrived (a reply cut off midway).
// Qt also reports HTTP error statuses as errors (400 as a protocol error,
// 404 as a content error, 5xx as server errors): those are responses.
bool isTransportError(QNetworkReply::NetworkError e) {
    return (e >= 1 && e <= 99) || (e >= 101 && e <= 199);
}

Failure classify(QNetworkReply* reply, bool connected) {
    const auto e = reply->error();
    if (e == QNetworkReply::OperationCanceledError) return Failure::Other;
    if (!connected) {
        switch (e) {
        case QNetworkReply::TimeoutError: return Failure::ConnectTimeout;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        // No route to the host or its network: the socket layer has no code
        // of its own for these and Qt reports them as unknown.
        case QNetworkReply::UnknownNetworkError:
            return reply->errorString().contains(QStringLiteral("timed out"), Qt::CaseInsensitive)
                       ? Failure::ConnectTimeout
                       : Failure::ConnectionError;
        default: break;
        }
    }
    // Closed before a status line; a POST whose resend we refused ends so too.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
        (e == QNetworkReply::RemoteHostClosedError || e == QNetworkReply::ContentReSendError ||
         e == QNetworkReply::ConnectionRefusedError))
        return Failure::Dropped;
    return Failure::Unknown;
}

// The body of a POST, readable once. The network layer below us sends a
// request again by itself when its connection closes before the reply (a
// proxy that gave up, a reset): for a POST that can book an order or store a
// batch twice. It rewinds the body first; this body refuses the rewind once
// any of it was read, so the request ends with an error instead, and
// whether to send it again is the caller's decision.
class OnceReadBody : public QIODevice {
public:
    explicit OnceReadBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return bytes_.size(); }
    bool seek(qint64 pos) override {
        if (pos != this->pos() && read_) return false;
        return QIODevice::seek(pos);
    }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::min(maxSize, qint64(bytes_.size()) - pos());
        if (n <= 0) return 0;
        std::memcpy(data, bytes_.constData() + pos(), size_t(n));
        read_ = true;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    bool read_ = false;
};

// No connection made and nothing sent: the backend could not be reached.
bool unreachableFailure(Failure failure) {
    return failure == Failure::ConnectionError || failure == Failure::ConnectTimeout;
}

// One request, one reply: the bearer is read here, right before sending. A
// probe has short time-outs and leaves no console line when it fails.
QCoro::Task<Attempt> transfer(QByteArray method, QString path, QByteArray body, bool withToken,
                              DioServices::Progress progress,
                              DioServices::ReplyForm form = DioServices::ReplyForm::Decoded, bool probe = false,
                              QByteArray contentType = QByteArrayLiteral("application/json"),
                              QPointer<DioStop> stop = {}, std::shared_ptr<BodySink> sink = {}) {
    ++gTransfersInFlight;
    struct InFlight {
        ~InFlight() { --gTransfersInFlight; }
    } inFlight;
    QNetworkRequest request(urlFor(path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("Accept", "application/json");
    QString bearer;
    if (withToken) {
        Session* session = Session::instance();
        bearer = session ? session->accessToken() : QString();
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    }

    QNetworkReply* reply = nullptr;
    if (method == "GET") {
        reply = nam()->get(request);
    } else {
        // A POST goes once: its body cannot be rewound for a resend.
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        auto* once = new OnceReadBody(body);
        reply = nam()->post(request, once);
        once->setParent(reply);
    }
    reply->setReadBufferSize(kReadBufferBytes);
    if (sink) {
        // A POST's transfer is set up a turn later, once its body is taken:
        // a bound set before that never reaches the network thread, which
        // then reads the whole reply into memory however slowly it is read
        // from here (a catalogue of 240 MB arrived long before its sink had
        // read a tenth of it). Set again once the transfer is set up.
        QMetaObject::invokeMethod(
            reply, [reply] { reply->setReadBufferSize(kStreamReadBufferBytes); }, Qt::QueuedConnection);
    }

    Failure ended = Failure::None; // set when we end the reply ourselves
    QString refusal;
    const qint64 maxBytes = form == DioServices::ReplyForm::CatalogueBytes ? gMaxCatalogueReplyBytes : gMaxReplyBytes;
    QByteArray received;
    // A successful reply's body goes to the sink as it arrives, if the call
    // has one; any other status's body is read and decoded as usual.
    std::shared_ptr<BodyStream> stream;
    QMetaObject::Connection streamDrained;
    qint64 streamedBytes = 0;
    bool connected = false;
    QTimer connectTimer;
    QTimer receiveTimer;
    connectTimer.setSingleShot(true);
    receiveTimer.setSingleShot(true);
    auto endWith = [&](Failure failure, QString why = {}) {
        if (ended != Failure::None) return;
        ended = failure;
        refusal = std::move(why);
        reply->abort();
    };
    // The receive time-out runs once, from the request being sent to the
    // reply's last byte: a reply that trickles in is bounded too.
    auto markConnected = [&] {
        if (connected) return;
        connected = true;
        connectTimer.stop();
        receiveTimer.start(probe ? std::min(gReceiveTimeout, DioServices::kProbeTimeout) : gReceiveTimeout);
    };
    QObject::connect(&connectTimer, &QTimer::timeout, reply, [&] { endWith(Failure::ConnectTimeout); });
    QObject::connect(&receiveTimer, &QTimer::timeout, reply, [&] { endWith(Failure::ReceiveTimeout); });
    if (stop) QObject::connect(stop.data(), &DioStop::stopped, reply, [&] { endWith(Failure::Stopped); });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, markConnected);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64) {
        if (sent > 0) markConnected();
    });
    // Qt also reports progress and meta data when a connection fails; only
    // a status line or bytes of a reply show that the connection was made.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return;
        markConnected();
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (sink && !stream && code >= 200 && code <= 299) stream = BodyStream::make(sink);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid()) return;
        if (length.toLongLong() > maxBytes)
            endWith(Failure::TooLarge, QStringLiteral("the reply announces %1 bytes").arg(length.toLongLong()));
        else if (received.isEmpty() && !stream)
            received.reserve(qsizetype(length.toLongLong())); // grown once, not doubled as it arrives
    });
    // A reply held whole is read straight into the buffer reserved for it
    // (a catalogue's bytes are copied once, not read into a piece first),
    // a bounded piece a turn of the event loop: the network layer hands
    // over a reply of tens of megabytes (a sync history of tens of
    // thousands of logs) in many pieces at once, and reading them all as
    // they were announced held the window for over a hundred milliseconds.
    // The rest is read on the next turns.
    auto readPiece = [&] {
        const qint64 waiting = reply->bytesAvailable();
        if (waiting <= 0) return;
        const qsizetype had = received.size();
        if (qint64(had) + waiting > maxBytes) {
            received = QByteArray();
            endWith(Failure::TooLarge, QStringLiteral("the reply passes %1 bytes").arg(maxBytes));
            return;
        }
        const qint64 available = std::min(waiting, kHeldPieceBytes);
        received.resize(had + qsizetype(available));
        const qint64 got = reply->read(received.data() + had, available);
        received.resize(had + qsizetype(std::max<qint64>(got, 0)));
    };
    QTimer nextPiece;
    nextPiece.setSingleShot(true);
    nextPiece.setInterval(0);
    // Read as it arrives, so that the bound is checked on what has come so
    // far, whether or not the reply announced its length.
    std::function<void()> readArrived;
    readArrived = [&] {
        if (ended != Failure::None) return;
        if (stream) {
            // Read while the sink keeps up; it says when to go on.
            if (stream->refused()) {
                endWith(stream->refusedForSize() ? Failure::TooLarge : Failure::Refused, stream->refusal());
                return;
            }
            // A turn of the event loop reads for a few milliseconds at
            // most: the network layer may hold a hundred megabytes of a
            // catalogue by now, and read in one go it froze the window.
            // The rest is read a turn later, as after the sink drained.
            QElapsedTimer turn;
            turn.start();
            while (stream->wantsMore()) {
                const qint64 available = std::min(reply->bytesAvailable(), kStreamPieceBytes);
                if (available <= 0) return;
                if (streamedBytes + available > maxBytes) {
                    endWith(Failure::TooLarge, QStringLiteral("the reply passes %1 bytes").arg(maxBytes));
                    return;
                }
                QByteArray piece = reply->read(available);
                streamedBytes += piece.size();
                stream->push(std::move(piece));
                if (turn.elapsed() >= kStreamTurnMs && reply->bytesAvailable() > 0) {
                    stream->postDrained();
                    break;
                }
            }
            if (!streamDrained)
                streamDrained = QObject::connect(stream->notifier(), &BodyStreamSignals::drained, reply,
                                                 [&readArrived] { readArrived(); });
            return;
        }
        // A piece was read this turn: the next one waits for the next turn.
        if (nextPiece.isActive()) return;
        readPiece();
        if (ended == Failure::None && reply->bytesAvailable() > 0) nextPiece.start();
    };
    QObject::connect(&nextPiece, &QTimer::timeout, reply, [&readArrived] { readArrived(); });
    QObject::connect(reply, &QIODevice::readyRead, reply, readArrived);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 receivedSoFar, qint64 total) {
        if (receivedSoFar > 0) markConnected();
        if (progress && ended == Failure::None) progress(receivedSoFar, total);
    });
    connectTimer.start(probe ? std::min(gConnectTimeout, DioServices::kProbeTimeout) : gConnectTimeout);

    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    connectTimer.stop();
    receiveTimer.stop();
    nextPiece.stop();
    if (ended == Failure::None) readArrived();
    // What is left of a reply held whole, a piece a turn.
    while (!stream && ended == Failure::None && reply->bytesAvailable() > 0) {
        nextPiece.stop();
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        readPiece();
    }
    nextPiece.stop();
    // A streamed body's rest, as fast as its sink takes it. Each wait has a
    // one-shot of its own: the stream's signals may come twice before a wait
    // resumes, and an awaited signal that comes again after its awaiter is
    // gone would resume nothing that still exists.
    auto nextOf = [&](void (BodyStreamSignals::*signal)()) {
        auto woken = std::make_shared<CrennSignal>();
        QObject::connect(stream->notifier(), signal, reply, [woken] {
            if (!woken->isDone()) woken->complete();
        });
        return woken;
    };
    while (stream && ended == Failure::None && reply->bytesAvailable() > 0) {
        std::shared_ptr<CrennSignal> drained = nextOf(&BodyStreamSignals::drained);
        co_await CrennSignal::wait(drained);
        readArrived();
    }
    if (stream) {
        QObject::disconnect(streamDrained);
        std::shared_ptr<CrennSignal> streamEnded = nextOf(&BodyStreamSignals::ended);
        stream->close(ended == Failure::None && !isTransportError(reply->error()));
        if (!stream->hasEnded()) co_await CrennSignal::wait(streamEnded);
        QObject::disconnect(stream->notifier(), nullptr, reply, nullptr);
        if (ended == Failure::None && stream->refused()) {
            ended = stream->refusedForSize() ? Failure::TooLarge : Failure::Refused;
            refusal = stream->refusal();
        }
    }
    reply->disconnect();
    reply->deleteLater();

    Attempt attempt;
    attempt.bearer = bearer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (ended != Failure::None) {
        attempt.failure = ended;
    } else if (isTransportError(reply->error()) || !status.isValid()) {
        attempt.failure = classify(reply, connected);
    } else {
        DioResponse r;
        r.statusCode = status.toInt();
        r.statusMessage = QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        if (stream) {
            r.streamed = true;
            r.method = method;
            r.path = path;
            attempt.response = std::move(r);
        } else if (form != DioServices::ReplyForm::Decoded && !sink) {
            r.body = std::exchange(received, QByteArray());
            r.method = method;
            r.path = path;
            attempt.response = std::move(r);
        } else if (std::optional<Json> data = DioServices::decodeReply(std::exchange(received, QByteArray()))) {
            r.data = std::move(*data);
            r.method = method;
            r.path = path;
            attempt.response = std::move(r);
        } else {
            attempt.failure = Failure::Refused;
            refusal = QStringLiteral("the reply is nested deeper than %1 levels").arg(wire::kMaxNesting);
        }
    }
    if (attempt.failure != Failure::None && !probe) {
        const QString why = attempt.failure == Failure::ReceiveTimeout   ? QStringLiteral("no reply in time")
                            : attempt.failure == Failure::Stopped        ? QStringLiteral("its caller stopped waiting")
                            : attempt.failure == Failure::ConnectTimeout ? QStringLiteral("no connection in time")
                            : (attempt.failure == Failure::Refused || attempt.failure == Failure::TooLarge)
                                ? QStringLiteral("refused: ") + refusal
                                : reply->errorString() + QStringLiteral(" (network error %1)").arg(int(reply->error()));
        qWarning("REST client: %s %s failed in transport: %s", method.constData(), qPrintable(normalisedPath(path)),
                 qPrintable(why));
    }
    co_return attempt;
}

// Told on the sign-in screen, once the sign-out has brought it: without it
// the cashier finds that screen without a word of why.
void showSessionEnded() {
    showOKtoast(trKey(QStringLiteral("session_ended_label")),
                {.toastType = ToastType::FAILED, .duration = std::chrono::seconds(8)});
}

// The backend has ended the session: sign out, then say so.
QCoro::Task<> endSession() {
    Session* session = Session::instance();
    if (!session) co_return;
    co_await session->logoutApplication(false);
    showSessionEnded();
}

void startSessionEnd() { runDetached(endSession(), QStringLiteral("Ending the session")); }

// The one renewal in flight; every call that needs a renewal meanwhile waits
// for it and shares its outcome.
class RenewalFlight : public QObject {
    Q_OBJECT
public:
    int status = 500;
    bool ok = false;
    bool unreachable = false;
signals:
    void done(int status);
};

QPointer<RenewalFlight>& currentFlight() {
    static QPointer<RenewalFlight> flight;
    return flight;
}

struct Renewal {
    int status = 500;
    bool ok = false;
    // No answer to the renewal came from the backend: it has not ended the
    // session, so it is kept; the till has gone offline meanwhile.
    bool unreachable = false;
};

QCoro::Task<Renewal> renewOnce() {
    Renewal result;
    try {
        Session* session = Session::instance();
        QString refresh = session ? session->refreshToken() : QString();
        if (refresh.isEmpty())
            refresh = (co_await CredentialStore::instance().read(QStringLiteral("REFRESHTOKEN"))).value_or(QString());
        Json body = Json::object();
        body["grant_type"] = "refresh_token";
        body["refresh_token"] = refresh.toStdString();
        const DioResult reply = co_await DioServices().postWithoutToken(std::move(body), kRefreshPath);
        result.status = reply.statusCode();
        // No answer came: nothing was sent, or the connection went before the
        // reply (an idle one the backend closed, a drop). The backend has not
        // ended the session, so it is kept.
        result.unreachable = reply.isError();
        if (result.status >= 200 && result.status <= 299) {
            const Json& data = reply.data();
            const Json* pair = data.is_object() ? wire::member(data, "data") : nullptr;
            const Json* access = pair && pair->is_object() ? wire::member(*pair, "access_token") : nullptr;
            const Json* renewed = pair && pair->is_object() ? wire::member(*pair, "refresh_token") : nullptr;
            if (access && access->is_string() && renewed && renewed->is_string()) {
                const QString a = QString::fromStdString(access->get<std::string>());
                const QString r = QString::fromStdString(renewed->get<std::string>());
                co_await CredentialStore::instance().write(QStringLiteral("ACCESSTOKEN"), a);
                co_await CredentialStore::instance().write(QStringLiteral("REFRESHTOKEN"), r);
                if (Session* s = Session::instance()) {
                    s->setAccessToken(a);
                    s->setRefreshToken(r);
                }
                result.ok = true;
            } else {
                qWarning("REST client: the token renewal reply holds no token pair");
                result.status = 500;
            }
        }
    } catch (const std::exception& e) {
        qWarning("REST client: token renewal failed: %s", e.what());
        result = Renewal{};
    }
    if (!result.ok && !result.unreachable) startSessionEnd();
    co_return result;
}

QCoro::Task<Renewal> sharedRenewal() {
    if (QPointer<RenewalFlight> flight = currentFlight()) {
        co_await qCoro(flight.data(), &RenewalFlight::done);
        co_return flight ? Renewal{flight->status, flight->ok, flight->unreachable} : Renewal{};
    }
    auto* flight = new RenewalFlight;
    currentFlight() = flight;
    const Renewal result = co_await renewOnce();
    currentFlight() = nullptr;
    flight->status = result.status;
    flight->ok = result.ok;
    flight->unreachable = result.unreachable;
    emit flight->done(result.status);
    flight->deleteLater();
    co_return result;
}

// A request that was sent and got no answer may have been acted on; one that
// never reached the backend was not, and turns the till offline at once.
//
// A connection dropped before any reply is an outage as well (whatever stands
// in front of the backend took the connection): the till turns offline as for
// a refused one. The request may have reached the backend all the same, so
// the result does not say it was unreachable.
DioResult failed(Failure failure, bool tokenPost, bool toastWhenUnknown) {
    const bool told = failure == Failure::Unknown && toastWhenUnknown;
    if (told) DioServices::showNoInternetDialog();
    const bool unreachable = unreachableFailure(failure);
    if (unreachable || failure == Failure::Dropped) reportBackendUnreachable();
    return APIErrorResponse{failure == Failure::ReceiveTimeout && tokenPost ? 503 : 500, unreachable,
                            failure == Failure::TooLarge, told};
}

} // namespace

int DioResult::statusCode() const {
    if (const auto* r = std::get_if<DioResponse>(&value_)) return r->statusCode;
    if (const auto* e = std::get_if<APIErrorResponse>(&value_)) return e->statusCode;
    return 0;
}

bool DioResult::isUnreachable() const {
    const auto* e = std::get_if<APIErrorResponse>(&value_);
    return e && e->unreachable;
}

bool DioResult::cashierTold() const {
    const auto* e = std::get_if<APIErrorResponse>(&value_);
    return e && e->cashierTold;
}

bool DioResult::isTooLarge() const {
    const auto* e = std::get_if<APIErrorResponse>(&value_);
    return e && e->tooLarge;
}

const Json& DioResult::data() const {
    static const Json none;
    if (const auto* r = std::get_if<DioResponse>(&value_)) return r->data;
    return none;
}

DioServices::DioServices() = default;
DioServices::DioServices(DioStop* stop) : stop_(stop) {}

void DioServices::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
    gConnectTimeout = connect;
    gReceiveTimeout = receive;
}

void DioServices::resetTimeouts() { setTimeouts(kDefaultConnectTimeout, kDefaultReceiveTimeout); }
void DioServices::setMaxReplyBytes(qint64 bytes) { gMaxReplyBytes = bytes; }
void DioServices::setMaxCatalogueReplyBytes(qint64 bytes) { gMaxCatalogueReplyBytes = bytes; }
qint64 DioServices::maxCatalogueReplyBytes() { return gMaxCatalogueReplyBytes; }

std::optional<Json> DioServices::decodeReply(const QByteArray& body) {
    if (body.size() > gMaxReplyBytes) return std::nullopt;
    if (body.isEmpty()) return Json();
    try {
        return wire::parse(body);
    } catch (const NestingError&) {
        return std::nullopt;
    } catch (const WireError&) {
        // As a text, with bytes that are not UTF-8 replaced: a JSON text must
        // hold UTF-8, or writing it out again would fail.
        return Json(QString::fromUtf8(body).toStdString());
    }
}
qint64 DioServices::maxReplyBytes() { return gMaxReplyBytes; }
int DioServices::transfersInFlight() { return gTransfersInFlight; }
std::chrono::milliseconds DioServices::connectTimeout() { return gConnectTimeout; }
std::chrono::milliseconds DioServices::receiveTimeout() { return gReceiveTimeout; }

void DioServices::showNoInternetDialog() {
    showOKtoast(trKey(QStringLiteral("common_no_internet")),
                {.title = QStringLiteral(""), .toastType = ToastType::FAILED, .duration = std::chrono::seconds(120)});
}

QCoro::Task<DioResult> DioServices::post(Json body, QString path, Progress onReceiveProgress, ReplyForm form) {
    return tokenPost(std::move(body), std::move(path), std::move(onReceiveProgress), form, {});
}

QCoro::Task<DioResult> DioServices::tokenPost(Json body, QString path, Progress onReceiveProgress, ReplyForm form,
                                              std::shared_ptr<BodySink> sink) {
    QByteArray bytes;
    try {
        bytes = wire::dumpBytes(body);
    } catch (const std::exception& e) {
        qWarning("REST client: a request body for %s could not be encoded: %s", qPrintable(normalisedPath(path)), e.what());
        co_return APIErrorResponse{500};
    }
    if (co_await isVpnActive()) {
        co_await showVPActiveWarning();
        co_return VpnRefusal{};
    }
    co_return co_await tokenCall("POST", std::move(path), std::move(bytes), std::move(onReceiveProgress), form,
                                 "application/json", false, std::move(sink));
}

QCoro::Task<DioResult> DioServices::get(QString path) {
    co_return co_await tokenCall("GET", std::move(path), QByteArray(), {}, ReplyForm::Decoded);
}

QCoro::Task<DioResult> DioServices::postStreamed(Json body, QString path, std::shared_ptr<BodySink> sink,
                                                 Progress onReceiveProgress) {
    return tokenPost(std::move(body), std::move(path), std::move(onReceiveProgress), ReplyForm::CatalogueBytes,
                     std::move(sink));
}

QCoro::Task<DioResult> DioServices::tokenCall(QByteArray method, QString path, QByteArray body, Progress progress,
                                              ReplyForm form, QByteArray contentType, bool quiet,
                                              std::shared_ptr<BodySink> sink) {
    const bool isPost = method == "POST";
    const QPointer<DioStop> stop = stop_; // this client may be gone once the call waits
    Attempt attempt = co_await transfer(method, path, body, true, progress, form, false, contentType, stop, sink);
    bool renewed = true;
    bool renewalUnreachable = false;
    if (attempt.response && attempt.response->statusCode == 401) {
        // A token renewed since this request was sent (by another call's
        // renewal, finished before this 401 came back) is used as it is:
        // renewing again would only replace a pair that is still good.
        Session* session = Session::instance();
        const QString current = session ? session->accessToken() : QString();
        if (current.isEmpty() || current == attempt.bearer) {
            const Renewal renewal = co_await sharedRenewal();
            renewed = renewal.ok;
            renewalUnreachable = renewal.unreachable;
        }
        // One repeat, and only with a renewed token; a failed renewal has
        // already signed the user out.
        if (renewed) attempt = co_await transfer(method, path, body, true, progress, form, false, contentType, stop, sink);
    }
    // The backend went out of reach between the 401 and the renewal: the
    // request was not acted on, and the session stands until it answers.
    if (renewalUnreachable) co_return APIErrorResponse{500, true};
    if (!attempt.response) co_return failed(attempt.failure, isPost, !quiet && (isPost ? appIsOnline() : true));

    if (attempt.response->statusCode == 401 && renewed) {
        if (normalisedPath(path) == kDeviceCheckPath) {
            startSessionEnd();
        } else {
            // The renewed token was refused too: the session ends whether
            // this renewal succeeds (sign-out as its step) or fails.
            co_await renewAccessToken([]() -> QCoro::Task<> { co_await endSession(); });
        }
    }
    co_return std::move(*attempt.response);
}

std::pair<QByteArray, QByteArray> DioServices::encodeMultipart(const QList<FormPart>& parts) {
    // A boundary of 32 random hexadecimal digits cannot be told from the
    // content by chance.
    QByteArray boundary = QByteArrayLiteral("----till-form-");
    for (int i = 0; i < 2; ++i)
        boundary += QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
    // A name in a header line must not end the line or the quoted text.
    auto quoted = [](QByteArray text) {
        text.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        return '"' + text + '"';
    };
    qsizetype size = 0;
    for (const FormPart& part : parts) size += part.content.size() + 256;
    QByteArray body;
    body.reserve(size + boundary.size() + 8);
    for (const FormPart& part : parts) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=" + quoted(part.name);
        if (!part.fileName.isEmpty()) body += "; filename=" + quoted(part.fileName.toUtf8());
        body += "\r\n";
        if (!part.contentType.isEmpty()) body += "Content-Type: " + part.contentType + "\r\n";
        body += "\r\n";
        body += part.content;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return {body, "multipart/form-data; boundary=" + boundary};
}

QCoro::Task<DioResult> DioServices::postMultipart(QList<FormPart> parts, QString path) {
    // Put together on a worker: a sync of ten thousand orders makes a body
    // of some ten megabytes, whose copying held the window for tens of
    // milliseconds on a loaded machine. The parts go with the work and are
    // let go there; the body is taken from the future, not copied.
    QFuture<std::pair<QByteArray, QByteArray>> encoding = QtConcurrent::run(
        backgroundPool(), [parts = std::move(parts)]() mutable {
            auto encoded = encodeMultipart(parts);
            parts.clear();
            return encoded;
        });
    co_await QFuture<void>(encoding);
    auto [body, contentType] = encoding.takeResult();
    co_return co_await tokenCall("POST", std::move(path), std::move(body), {}, ReplyForm::Decoded,
                                 std::move(contentType), /*quiet=*/true);
}

QCoro::Task<DioResult> DioServices::postWithoutToken(Json body, QString path) {
    QByteArray bytes;
    try {
        bytes = wire::dumpBytes(body);
    } catch (const std::exception& e) {
        qWarning("REST client: a request body for %s could not be encoded: %s", qPrintable(normalisedPath(path)), e.what());
        co_return APIErrorResponse{500};
    }
    Attempt attempt = co_await transfer("POST", path, bytes, false, {});
    if (!attempt.response) co_return failed(attempt.failure, false, true);
    co_return std::move(*attempt.response);
}

QCoro::Task<DioResult> DioServices::getWithoutToken() {
    Attempt attempt = co_await transfer("GET", QStringLiteral("api/master/create/uniquedeviceid"), QByteArray(), false, {});
    if (!attempt.response) co_return failed(attempt.failure, false, true);
    co_return std::move(*attempt.response);
}

QCoro::Task<bool> DioServices::probeBackend() {
    const Attempt attempt =
        co_await transfer("GET", QString(), QByteArray(), false, {}, ReplyForm::Decoded, /*probe=*/true);
    co_return attempt.response && attempt.response->statusCode < 500;
}

QCoro::Task<int> DioServices::renewAccessToken(Step onRenewed) {
    const Renewal renewal = co_await sharedRenewal();
    if (renewal.ok && onRenewed) co_await onRenewed();
    co_return renewal.status;
}

#include "dio_services.moc"
