/*
 * Drives DioServices over HTTP against a local test backend and checks what callers get back for
 * renewed tokens, failures, time-outs and oversized replies. The fixture points the process-wide
 * settings, session, credential store and toast recorder at test objects. A test then replaces a
 * route or puts a fault proxy in between, makes calls, and compares the result with the backend's
 * request log, the session and the recorded toasts. Backend and session start from the same token
 * pair, and the numbers in the tokens rise with each renewal, so a test can tell which renewal
 * produced a token.
 */
#include "common/models/fetch_data_request_model.h"
#include "common/models/merchant_address_model.h"
#include "common/services/app_flags.h"
#include "common/services/body_stream.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/session.h"
#include "platform/credential_store.h"
#include "platform/feedback.h"
#include "platform/network_interfaces.h"
#include "support/fault_proxy.h"
#include "support/test_support.h"

#include <QTcpServer>
#include <QTimer>
#include <atomic>
#include <thread>
#include <qcorotimer.h>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Reply = TestBackend::Reply;
using Request = TestBackend::Request;

namespace {

// Keeps the tokens in plain fields that tests set directly. A logout is counted and clears both
// tokens, so a test that signs out must set them again before its next round.
class TestSession : public Session {
public:
    QString access, refresh;
    int logouts = 0;
    QString accessToken() const override { return access; }
    QString refreshToken() const override { return refresh; }
    void setAccessToken(const QString& t) override { access = t; }
    void setRefreshToken(const QString& t) override { refresh = t; }
    QCoro::Task<> logoutApplication(bool) override {
        ++logouts;
        access.clear();
        refresh.clear();
        co_return;
    }
};

// Assigning key by key yields an object even for an empty list, and a repeated key keeps its last
// value.
Json object(std::initializer_list<std::pair<const char*, Json>> items) {
    Json j = Json::object();
    for (const auto& [k, v] : items) j[k] = v;
    return j;
}

// Shared set-up for the tests below. The services it configures are process-wide and hold pointers
// to or lambdas over its members, so whatever SetUp or a test installs has to be undone before the
// fixture is destroyed.
class DioServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = startBackend();
        // A fatal failure in SetUp keeps the test body from running, so tests may use backend
        // without checking it.
        ASSERT_TRUE(backend);
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        // Must match the session tokens set just below, or the first call of every test would
        // already trigger a renewal. With renewals at 0, the first renewal yields access-1 and
        // refresh-1.
        backend->state()["session"] = object({{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}, {"renewals", 0}});
        session.access = "access-0";
        session.refresh = "refresh-0";
        Session::setInstance(&session);
        auto store = std::make_unique<MemoryCredentialStore>();
        // The raw pointer is kept before ownership moves away, so tests can look into the store or
        // fill it directly.
        credentials = store.get();
        CredentialStore::setInstance(std::move(store));
        Feedback::setInstance(&feedback);
        // Fixed interface names keep a VPN on the machine running the tests from getting the posts
        // refused.
        setNetworkInterfaceNamesSource([] { return QStringList{"lo", "eth0"}; });
        // The query reads the member when it is asked, so a test switches the till offline just by
        // setting online to false.
        setAppIsOnlineQuery([this] { return online; });
        DioServices::setTimeouts(5s, 5s);

        // A protected echo route: 200 with the bearer it saw, 401 for a stale token.
        backend->route("*", "test/protected", [this](const Request& r) {
            // The token is compared with the backend's state at the time of the request, so a
            // renewal changes the verdict without the route being replaced.
            if (!bearerAccepted(r)) return Reply::json(object({{"message", "Unauthorized"}}), 401);
            return Reply::ok(object({{"bearer", r.bearer().toStdString()}, {"method", r.method.toStdString()}}));
        });
    }
    void TearDown() override {
        // Time-outs, reply bound and hooks outlast the fixture, and tests change them freely;
        // restoring them here keeps one test's values out of the next, even when an assertion
        // ended it early.
        DioServices::resetTimeouts();
        DioServices::setMaxReplyBytes(DioServices::kDefaultMaxReplyBytes);
        setAppIsOnlineQuery({});
        setBackendUnreachableHandler({});
        setNetworkInterfaceNamesSource({});
        Feedback::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
        Session::setInstance(nullptr);
    }
    bool bearerAccepted(const Request& r) {
        return r.bearer().toStdString() == backend->state()["session"]["accessToken"].get<std::string>();
    }
    // Blocks until the call is finished, with a new DioServices each time, so no test here relies
    // on state kept in the object.
    DioResult post(const QString& path, Json body = Json::object()) {
        return runTask(DioServices().post(std::move(body), path));
    }
    DioResult get(const QString& path) { return runTask(DioServices().get(path)); }
    int renewals() { return backend->state()["session"]["renewals"].get<int>(); }
    // Turns each recorded message into one comparable string, such as "okToast/FAILED/120000". Any
    // type other than FAILED is written as SUCCESS.
    QStringList toastKinds() {
        QStringList out;
        for (const auto& c : feedback.calls())
            out << QString("%1/%2/%3").arg(c.kind, c.type == ToastType::FAILED ? "FAILED" : "SUCCESS").arg(c.durationMs);
        return out;
    }

    std::unique_ptr<TestBackend> backend;
    TestSession session;
    MemoryCredentialStore* credentials = nullptr;
    RecordingFeedback feedback;
    bool online = true;
};

TEST_F(DioServicesTest, PostSendsJsonWithTheBearerReadAtSendTime) {
    DioServices dio; // made before the token changes
    session.access = "access-7";
    // The backend has to accept the new token as well; otherwise the call would draw a 401 and a
    // renewal, and the token seen would not be the one set here.
    backend->state()["session"]["accessToken"] = "access-7";
    Json body = object({{"companyCode", "C101"}, {"branchCode", nullptr}, {"amount", 12.0}});
    const DioResult r = runTask(dio.post(body, "test/protected"));

    ASSERT_TRUE(r.isResponse());
    EXPECT_EQ(r.statusCode(), 200);
    EXPECT_EQ(r.response()->statusMessage, "OK");
    EXPECT_EQ(r.data()["data"]["bearer"], "access-7");
    const auto sent = backend->requestsTo("test/protected").at(0);
    EXPECT_EQ(sent.header("authorization"), "Bearer access-7");
    EXPECT_TRUE(sent.header("content-type").startsWith("application/json"));
    // The exact text matters: the keys keep the order they were added in rather than the
    // alphabet's, the null member is sent and not dropped, and 12.0 keeps its decimal.
    EXPECT_EQ(sent.body, R"({"companyCode":"C101","branchCode":null,"amount":12.0})");
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(DioServicesTest, A401RenewsOnceAndRepeatsWithTheNewToken) {
    session.access = "stale";
    for (const QByteArray& method : {QByteArray("POST"), QByteArray("GET")}) {
        backend->clearLog();
        // The backend's counter carries over between the two passes. POST starts at 0, sends
        // refresh-0 and ends with access-1; GET starts at 1, sends refresh-1 and ends with
        // access-2.
        const int before = renewals();
        const DioResult r = method == "POST" ? post("test/protected") : get("test/protected");
        ASSERT_EQ(r.statusCode(), 200) << method.constData();
        const auto calls = backend->requestsTo("test/protected");
        // The refused call and its repeat.
        ASSERT_EQ(calls.size(), 2);
        const QString renewed = QString("access-%1").arg(before + 1);
        EXPECT_EQ(calls[1].bearer(), renewed);
        EXPECT_EQ(renewals(), before + 1);
        const auto refresh = backend->requestsTo("user/v1/refresh-token");
        ASSERT_EQ(refresh.size(), 1);
        EXPECT_EQ(refresh[0].body, QByteArray(R"({"grant_type":"refresh_token","refresh_token":"refresh-)") +
                                       QByteArray::number(before) + R"("})");
        // The renewal identifies itself by the refresh token in its body and must not carry the
        // stale bearer.
        EXPECT_TRUE(refresh[0].header("authorization").isEmpty());
        EXPECT_EQ(session.access, renewed);
        // The new pair has to reach the credential store as well as the session.
        EXPECT_EQ(credentials->value("ACCESSTOKEN"), renewed);
        EXPECT_EQ(credentials->value("REFRESHTOKEN"), QString("refresh-%1").arg(before + 1));
        // The renewal left a valid token behind; the next method needs a rejected one to start
        // from.
        session.access = "stale";
    }
    EXPECT_EQ(session.logouts, 0);
}

// A 401 can arrive for a token that has since been replaced. The call then has to compare the
// token it sent with the present one and simply repeat; renewing again would spend the new refresh
// token for nothing.
TEST_F(DioServicesTest, A401ForATokenRenewedMeanwhileRepeatsWithoutASecondRenewal) {
    session.access = "stale";
    // Answered only when released: its 401 comes back after the other call's
    // renewal has finished.
    backend->route("*", "test/late-protected", [this](const Request& r) {
        Reply reply = bearerAccepted(r) ? Reply::ok(object({{"bearer", r.bearer().toStdString()}}))
                                        : Reply::json(object({{"message", "Unauthorized"}}), 401);
        // Only the refused attempt is held back; the repeat with the new token is answered at
        // once, so one release is enough.
        reply.held = !bearerAccepted(r);
        return reply;
    });
    auto both = [this]() -> QCoro::Task<QList<int>> {
        // The task starts running when it is created, so this request leaves with the stale token
        // before the post below begins its renewal.
        auto late = DioServices().get("test/late-protected");
        const int first = (co_await DioServices().post(Json::object(), "test/protected")).statusCode();
        while (backend->requestsTo("test/late-protected").isEmpty()) co_await QCoro::sleepFor(5ms);
        // Released only after the post has finished and the late request is in the log; releasing
        // earlier could find nothing held yet.
        backend->releaseHeld();
        const int second = (co_await std::move(late)).statusCode();
        QList<int> statuses;
        statuses << first << second;
        co_return statuses;
    };
    EXPECT_EQ(runTask(both()), (QList<int>{200, 200}));
    EXPECT_EQ(renewals(), 1);
    EXPECT_EQ(backend->requestsTo("user/v1/refresh-token").size(), 1);
    const auto late = backend->requestsTo("test/late-protected");
    ASSERT_EQ(late.size(), 2);
    // The two attempts show the path taken: refused with the old token, then repeated with the one
    // that the other call's renewal brought.
    EXPECT_EQ(late[0].bearer(), "stale");
    EXPECT_EQ(late[1].bearer(), "access-1");
    EXPECT_EQ(session.access, "access-1");
    EXPECT_EQ(session.logouts, 0);
}

TEST_F(DioServicesTest, RenewalFallsBackToTheStoredRefreshToken) {
    session.access = "stale";
    // With no refresh token in the session, the stored one is the only way to renew; a 200 shows
    // that it was found and used.
    session.refresh.clear();
    credentials->put("REFRESHTOKEN", "refresh-0");
    EXPECT_EQ(post("test/protected").statusCode(), 200);
    EXPECT_EQ(renewals(), 1);
}

TEST_F(DioServicesTest, ParallelUnauthorisedCallsShareOneRenewal) {
    session.access = "stale";
    // The slow renewal leaves time for the other 401s to arrive while it is still under way, so
    // they have to join it.
    backend->state()["session"]["refreshDelayMs"] = 300;
    auto all = [this]() -> QCoro::Task<QList<int>> {
        // All three are started before the first is awaited. Awaiting each as it is made would run
        // them one after another, and nothing would be shared.
        auto a = DioServices().post(Json::object(), "test/protected");
        auto b = DioServices().get("test/protected");
        auto c = DioServices().post(Json::object(), "test/protected");
        QList<int> out;
        out << (co_await std::move(a)).statusCode();
        out << (co_await std::move(b)).statusCode();
        out << (co_await std::move(c)).statusCode();
        co_return out;
    };
    EXPECT_EQ(runTask(all()), (QList<int>{200, 200, 200}));
    EXPECT_EQ(renewals(), 1);
    EXPECT_EQ(backend->requestsTo("user/v1/refresh-token").size(), 1);
    // Three refused attempts and three repeats.
    EXPECT_EQ(backend->requestsTo("test/protected").size(), 6);
    EXPECT_EQ(session.logouts, 0);
}

TEST_F(DioServicesTest, AFailedRenewalSignsOutAndIsNotRepeated) {
    // Only 2xx renews; 300 is not a success. The backend has ended the
    // session: the cashier is told before the sign-in screen comes.
    for (int status : {300, 401, 500}) {
        backend->route("POST", "user/v1/refresh-token", [status](const Request&) {
            return Reply::json(object({{"message", "refused"}}), status);
        });
        for (const char* method : {"POST", "GET"}) {
            // The previous round ended in a logout that cleared both tokens, so the log, tokens
            // and counter are set afresh for each status and method.
            backend->clearLog();
            session.access = "stale";
            session.refresh = "refresh-0";
            session.logouts = 0;
            const DioResult r = QByteArray(method) == "POST" ? post("test/protected") : get("test/protected");
            // The caller gets the 401 of its own call, not the status of the failed renewal: a
            // renewal refused with 500 still yields 401 here.
            EXPECT_EQ(r.statusCode(), 401) << status << method;
            // Without a new token there is nothing to repeat the call with, so it went out once.
            EXPECT_EQ(backend->requestsTo("test/protected").size(), 1) << status << method;
            EXPECT_EQ(backend->requestsTo("user/v1/refresh-token").size(), 1) << status << method;
            EXPECT_EQ(session.logouts, 1) << status << method;
            ASSERT_FALSE(feedback.calls().isEmpty()) << status << method;
            EXPECT_EQ(feedback.calls().last().text, "session_ended_label") << status << method;
            EXPECT_EQ(feedback.calls().last().type, ToastType::FAILED);
            // Without this, last() in the next round could find the toast of this one.
            feedback.clear();
        }
    }
    // The store began empty, so this shows that none of the refused renewals wrote anything to it,
    // not even the one answered with 300.
    EXPECT_FALSE(credentials->value("ACCESSTOKEN").has_value());
}

TEST_F(DioServicesTest, ARenewalThatCannotReachTheBackendKeepsTheSession) {
    // The backend answers 401 and then stops: the renewal's connection is
    // refused. The backend never ended the session, so it stays; the call
    // comes back as one that did not reach the backend.
    int reports = 0;
    setBackendUnreachableHandler([&reports] { ++reports; });
    backend->route("*", "test/then-down", [this](const Request&) {
        // The zero timer puts the refusal off until the event loop runs again, after this handler
        // has returned its reply.
        QTimer::singleShot(0, backend.get(), [this] { backend->refuseHttp(true); });
        // The connection ends with this reply, so the renewal opens one of
        // its own: a renewal sent on a connection closed under it could not
        // tell whether the backend took it.
        Reply r = Reply::json(object({{"message", "Unauthorized"}}), 401);
        // Closing after this reply forces the renewal onto a new connection, which is then
        // refused.
        r.framing = Reply::Framing::Close;
        return r;
    });
    session.access = "stale";
    const DioResult r = post("test/then-down");
    // The handler holds a reference to the local counter, so it must be gone before the test
    // returns.
    setBackendUnreachableHandler({});
    // Although the call itself was answered with 401, the caller sees an unreachable backend with
    // status 500, so it does not mistake an outage for a rejected session.
    EXPECT_TRUE(r.isUnreachable());
    EXPECT_EQ(r.statusCode(), 500);
    EXPECT_EQ(session.logouts, 0);
    EXPECT_EQ(session.refresh, "refresh-0");
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_TRUE(backend->requestsTo("user/v1/refresh-token").isEmpty());
}

TEST_F(DioServicesTest, ARenewalWhoseConnectionGoesBeforeItsAnswerKeepsTheSession) {
    // The renewal is sent and its connection goes before any answer (as an
    // idle connection the backend closed does): the backend never said the
    // session ended, so it stays, and the call comes back as one the backend
    // did not act on.
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    // The fault hits the renewal alone; the protected call passes through the proxy and gets its
    // ordinary 401, which is what sets off the renewal.
    proxy.setFilter([](const QString& path) { return path == QLatin1String("user/v1/refresh-token"); });
    using Fault = FaultProxy::Fault;
    for (const auto& [name, fault] : {std::pair{"dropped before the reply", Fault::DropBeforeReply},
                                      std::pair{"reset once read", Fault::ResetBeforeReply}}) {
        proxy.setDefault(fault);
        session.access = "stale";
        session.refresh = "refresh-0";
        session.logouts = 0;
        const DioResult r = post("test/protected");
        EXPECT_TRUE(r.isUnreachable()) << name;
        EXPECT_EQ(session.logouts, 0) << name;
        // The refresh token stays as it was, so a later call can still try to renew with it.
        EXPECT_EQ(session.refresh, "refresh-0") << name;
        EXPECT_TRUE(feedback.calls().isEmpty()) << name;
    }
}

// With a route that refuses every token the steps are: refused with access-0, renewed, repeated
// and refused again, renewed a last time, signed out. The limit on repeats is what keeps this from
// going round forever.
TEST_F(DioServicesTest, A401AfterTheRenewalEndsTheSession) {
    backend->route("*", "test/always-401", [](const Request&) { return Reply::json(object({{"message", "no"}}), 401); });
    const DioResult r = post("test/always-401");
    EXPECT_EQ(r.statusCode(), 401);
    EXPECT_EQ(backend->requestsTo("test/always-401").size(), 2); // one repeat only
    EXPECT_EQ(renewals(), 2);                                   // the hook's, then the closing one
    EXPECT_EQ(session.logouts, 1);

    // The device check ends the session at once, without the closing renewal.
    backend->route("POST", "api/user/auth/device/check",
                   [](const Request&) { return Reply::json(object({{"message", "no"}}), 401); });
    session.logouts = 0;
    // The logout above cleared the session's refresh token; the backend's current one is needed
    // for the next renewal to succeed. QString copies the text before the temporary std::string
    // ends with the statement.
    session.refresh = backend->state()["session"]["refreshToken"].get<std::string>().c_str();
    const DioResult check = post("api/user/auth/device/check");
    EXPECT_EQ(check.statusCode(), 401);
    // Two renewals came from the first call and one from this one; a closing renewal here would
    // make it four.
    EXPECT_EQ(renewals(), 3);
    EXPECT_EQ(session.logouts, 1);
}

TEST_F(DioServicesTest, HttpStatusesComeBackAsResponses) {
    backend->route("POST", "test/bad", [](const Request&) { return Reply::badRequest("Invalid promo code"); });
    const DioResult bad = post("test/bad");
    // A 400 is still a response: the caller can read the backend's message from its body, which an
    // error result would not offer.
    ASSERT_TRUE(bad.isResponse());
    EXPECT_EQ(bad.statusCode(), 400);
    EXPECT_EQ(bad.data()["message"], "Invalid promo code");

    for (int status : {404, 500, 503}) {
        backend->route("*", "test/status", [status](const Request&) {
            return Reply::json(object({{"message", "down"}}), status);
        });
        const DioResult r = post("test/status");
        EXPECT_TRUE(r.isResponse()) << status;
        EXPECT_EQ(r.statusCode(), status);
        EXPECT_EQ(get("test/status").statusCode(), status);
    }

    // A redirect is handed back, not followed.
    backend->route("*", "test/moved", [](const Request&) {
        Reply r = Reply::json(object({{"message", "moved"}}), 302);
        // The target is a working route that would accept the session's token, so a followed
        // redirect would show up as a request in its log.
        r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/test/protected")));
        return r;
    });
    EXPECT_EQ(post("test/moved").statusCode(), 302);
    EXPECT_EQ(get("test/moved").statusCode(), 302);
    EXPECT_TRUE(backend->requestsTo("test/protected").isEmpty());

    // A body that is not JSON comes back as its text.
    backend->route("GET", "test/plain", [](const Request&) {
        Reply r;
        r.body = "plain words";
        r.contentType = "text/plain";
        return r;
    });
    // The leading slash still leads to the route registered without one.
    EXPECT_EQ(get("/test/plain").data(), Json("plain words"));
    // Bytes that are not UTF-8 are replaced, so that the text can be written again.
    backend->route("GET", "test/latin1", [](const Request&) {
        Reply r;
        // Neither byte is valid UTF-8 where it stands: 0xE9 opens a longer sequence but a space
        // follows, and 0xFF cannot occur at all. Each becomes one replacement character, and the
        // text around them is kept.
        r.body = "caf\xe9 \xff";
        r.contentType = "text/plain";
        return r;
    });
    const DioResult latin1 = get("test/latin1");
    EXPECT_EQ(latin1.data(), Json("caf\uFFFD \uFFFD"));
    EXPECT_EQ(wire::dump(latin1.data()), QString::fromUtf8("\"caf\uFFFD \uFFFD\""));
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(DioServicesTest, ReceiveTimeOutGives503OnTokenPostsAnd500Elsewhere) {
    // Only the receive limit is short. The connection succeeds at once, so the time-out that
    // strikes must be the one for waiting on a reply.
    DioServices::setTimeouts(5s, 300ms);
    backend->route("*", "test/silent", [](const Request&) {
        Reply r;
        r.never = true;
        return r;
    });
    // Sent and never answered: the backend may have acted on it, so it is
    // no unreachable backend and the till is not turned offline.
    int reports = 0;
    setBackendUnreachableHandler([&reports] { ++reports; });
    const DioResult silent = post("test/silent");
    // The 503 marks a token post that was sent without its outcome being known; the same silence
    // gives 500 for a get and for a post without a token.
    EXPECT_EQ(silent.statusCode(), 503);
    EXPECT_TRUE(silent.isError());
    EXPECT_FALSE(silent.isUnreachable());
    EXPECT_EQ(get("test/silent").statusCode(), 500);
    EXPECT_EQ(runTask(DioServices().postWithoutToken(Json::object(), "test/silent")).statusCode(), 500);
    setBackendUnreachableHandler({});
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_EQ(DioServices::connectTimeout(), 5s);
    DioServices::resetTimeouts();
    // The values after a reset are the normal ones: 60 seconds to connect and 200 seconds for the
    // reply.
    EXPECT_EQ(DioServices::connectTimeout(), 60s);
    EXPECT_EQ(DioServices::receiveTimeout(), 200s);
}

TEST_F(DioServicesTest, RefusedConnectionGives500WithoutAToast) {
    // Listening on port 0 lets the system pick a free port; once the listener is closed nothing
    // answers there, so a connection is refused at once rather than timing out.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    InstallationSettings::instance().baseUrl = QString("http://127.0.0.1:%1/").arg(port);
    EXPECT_EQ(post("test/protected").statusCode(), 500);
    EXPECT_EQ(get("test/protected").statusCode(), 500);
    EXPECT_EQ(runTask(DioServices().getWithoutToken()).statusCode(), 500);
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(DioServicesTest, ABackendOutOfReachIsReportedByEveryKindOfCall) {
    // Refused (the backend stopped), a host name that does not resolve, and
    // an address with no route or no answer to the connection: nothing was
    // sent, and each call says so and reports it at once.
    DioServices::setTimeouts(1s, 5s);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const QStringList bases{QString("http://127.0.0.1:%1/").arg(port), "http://backend.invalid/",
                            "http://192.0.2.1:9/"};
    int reports = 0;
    setBackendUnreachableHandler([&reports] { ++reports; });
    for (const QString& base : bases) {
        InstallationSettings::instance().baseUrl = base;
        // The calls are wrapped in functions so that each runs inside the loop, after the report
        // count was taken and against the base address of that round.
        const QList<std::pair<const char*, std::function<DioResult()>>> calls{
            {"post", [this] { return post("test/protected"); }},
            {"get", [this] { return get("test/protected"); }},
            {"plain", [] { return runTask(DioServices().postWithoutToken(Json::object(), "test/protected")); }},
            {"device id", [] { return runTask(DioServices().getWithoutToken()); }}};
        for (const auto& [name, call] : calls) {
            const int before = reports;
            const DioResult r = call();
            EXPECT_TRUE(r.isUnreachable()) << qPrintable(base) << name;
            EXPECT_EQ(r.statusCode(), 500) << qPrintable(base) << name;
            // Exactly one report per call; a renewal or a retry reporting on its own would raise
            // the count further.
            EXPECT_EQ(reports, before + 1) << qPrintable(base) << name;
        }
        EXPECT_FALSE(runTask(DioServices::probeBackend())) << qPrintable(base);
    }
    setBackendUnreachableHandler({});
    // Four kinds of call against three addresses make twelve.
    EXPECT_EQ(reports, 4 * bases.size()); // the probes report nothing
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(DioServicesTest, TheProbeCountsAnyAnswerBelow500) {
    struct Case {
        int status;
        bool answers;
    };
    // The statuses stand on both sides of the limit. A 401 or 404 still proves that a backend is
    // answering, while 502 and 503 are what a gateway sends when the service behind it is down.
    for (const Case c : {Case{200, true}, Case{404, true}, Case{401, true}, Case{502, false}, Case{503, false}}) {
        // The empty path is the base address itself, which is what the probe asks for.
        backend->route("GET", "", [c](const Request&) { return Reply::json(object({{"message", "x"}}), c.status); });
        EXPECT_EQ(runTask(DioServices::probeBackend()), c.answers) << c.status;
    }
    const auto probes = backend->requestsTo("");
    ASSERT_EQ(probes.size(), 5);
    // The session holds a token at this point, so its absence shows that the probe leaves it out.
    EXPECT_TRUE(probes[0].bearer().isEmpty());
    // Stopped, then listening again on its port.
    backend->route("GET", "", [](const Request&) { return Reply::ok(nullptr); });
    backend->refuseHttp(true);
    EXPECT_FALSE(runTask(DioServices::probeBackend()));
    backend->refuseHttp(false);
    EXPECT_TRUE(runTask(DioServices::probeBackend()));
}

TEST_F(DioServicesTest, ACutOffReplyGives500AndTheNoInternetToast) {
    backend->route("*", "test/cut", [](const Request&) {
        Reply r = Reply::ok(object({{"items", Json::array({1, 2, 3, 4, 5, 6, 7, 8})}}));
        // The reply starts normally and breaks off, so the failure happens while the body is being
        // read, not while connecting.
        r.cutOff = true;
        return r;
    });
    // A post toasts only while the till is online; other calls always do.
    struct Case {
        const char* call;
        bool online;
        bool toast;
    };
    // The one silent case is a token post while offline. The get and the post without a token
    // toast even then, since they do not ask whether the till is online.
    for (const Case& c : {Case{"post", true, true}, Case{"post", false, false}, Case{"get", true, true},
                          Case{"get", false, true}, Case{"plain", false, true}}) {
        feedback.clear();
        online = c.online;
        const QString call(c.call);
        const DioResult r = call == "post" ? post("test/cut")
                            : call == "get" ? get("test/cut")
                                            : runTask(DioServices().postWithoutToken(Json::object(), "test/cut"));
        EXPECT_EQ(r.statusCode(), 500) << c.call << c.online;
        EXPECT_TRUE(r.isError());
        // The toast is set to stay for 120000 ms, two minutes. An empty list stands for no message
        // of any kind, not just none of this one.
        EXPECT_EQ(toastKinds(), c.toast ? QStringList{"okToast/FAILED/120000"} : QStringList{}) << c.call << c.online;
        if (c.toast) {
            EXPECT_EQ(feedback.calls()[0].text, "common_no_internet");
            EXPECT_EQ(feedback.calls()[0].title, "");
        }
    }
}

TEST_F(DioServicesTest, APostWhoseConnectionDropsIsSentOnceAndEndsAsAnUnknownOutcome) {
    // The network layer below resends a request whose connection closed
    // before its reply; a POST may have been acted on and must not go twice.
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    using Fault = FaultProxy::Fault;
    struct Case {
        const char* name;
        Fault fault;
        // How many of a call's requests get through to the backend: a reply dropped on its way
        // back means the request had arrived, while a reset after reading means it had not.
        int reachedBackend;
    };
    for (const Case& c : {Case{"dropped before the reply", Fault::DropBeforeReply, 1},
                          Case{"reset once read", Fault::ResetBeforeReply, 0}}) {
        proxy.setDefault(c.fault);
        backend->clearLog();
        // The proxy's count runs on through both cases, so only the difference belongs to this
        // one.
        const int seen = proxy.requestsSeen();
        int reports = 0;
        setBackendUnreachableHandler([&reports] { ++reports; });
        // All three calls run while this list is being built, before the loop body starts. That is
        // why the log is cleared and the handler installed above, and why the counts are checked
        // after the loop.
        for (const auto& [call, result] :
             {std::pair<const char*, DioResult>{"post", post("test/protected")},
              {"plain", runTask(DioServices().postWithoutToken(Json::object(), "test/protected"))},
              {"form", runTask(DioServices().postMultipart({{"data", QString(), "application/json", "{}"}},
                                                           "test/protected"))}}) {
            EXPECT_TRUE(result.isError()) << c.name << call;
            EXPECT_FALSE(result.isUnreachable()) << c.name << call; // it may have been acted on
        }
        // Three calls, three requests: a resend by the network layer would push the number higher.
        EXPECT_EQ(proxy.requestsSeen() - seen, 3) << c.name;
        // Taken and dropped before any reply: an outage, as a refused connection is.
        EXPECT_EQ(reports, 3) << c.name;
        EXPECT_TRUE(feedback.calls().isEmpty()) << c.name;
        // The counter ends with this pass of the loop while the handler would live on.
        setBackendUnreachableHandler({});
        // Three requests for the dropped reply and none for the reset.
        EXPECT_EQ(backend->requestsTo("test/protected").size(), 3 * c.reachedBackend) << c.name;
    }
    // Cut while the request is on its way: the backend got nothing, whatever was resent.
    proxy.setDefault(Fault::DropMidRequest);
    backend->clearLog();
    EXPECT_TRUE(post("test/protected").isError());
    EXPECT_TRUE(backend->requestsTo("test/protected").isEmpty());
    proxy.setDefault(Fault::None);
    // The same call succeeds once the fault is lifted, so the failures above came from the proxy
    // and left nothing behind that blocks later calls.
    EXPECT_EQ(post("test/protected").statusCode(), 200);
}

TEST_F(DioServicesTest, APostIsRefusedWhileAVpnIsUp) {
    // The ordinary interface is still listed, so a single tunnel name among the others is enough
    // to refuse.
    setNetworkInterfaceNamesSource([] { return QStringList{"eth0", "tun0"}; });
    const DioResult r = post("test/protected");
    EXPECT_TRUE(r.isVpnRefused());
    EXPECT_FALSE(r.isResponse());
    // A refused post has no reply behind it, so callers that test for 200 or read the data must
    // find neither.
    EXPECT_NE(r.statusCode(), 200);
    EXPECT_TRUE(r.data().is_null());
    EXPECT_TRUE(backend->requestsTo("test/protected").isEmpty());
    ASSERT_EQ(toastKinds(), QStringList{"alertToast/FAILED/2000"});
    EXPECT_EQ(feedback.calls()[0].text, "vpn_is_active_label kindly_refresh_vp_service_label");

    // GETs and calls without a token are not gated.
    EXPECT_EQ(get("test/protected").statusCode(), 200);
    // The 401 comes from the backend, which shows that the call was let through; it fails only
    // because it carries no bearer.
    EXPECT_EQ(runTask(DioServices().postWithoutToken(Json::object(), "test/protected")).statusCode(), 401);
}

TEST_F(DioServicesTest, CallsWithoutATokenCarryNoBearerAndNeverRenew) {
    backend->route("GET", "api/master/create/uniquedeviceid",
                   [](const Request&) { return Reply::ok(Json("PC-0001")); });
    const DioResult id = runTask(DioServices().getWithoutToken());
    EXPECT_EQ(id.data()["data"], "PC-0001");
    EXPECT_TRUE(backend->requestsTo("api/master/create/uniquedeviceid")[0].header("authorization").isEmpty());
    // The session has a valid token that would have been accepted. The 401 shows that it was not
    // sent, and the counts below that the refusal led to neither a renewal nor a logout.
    EXPECT_EQ(runTask(DioServices().postWithoutToken(Json::object(), "test/protected")).statusCode(), 401);
    EXPECT_EQ(renewals(), 0);
    EXPECT_EQ(session.logouts, 0);
}

TEST_F(DioServicesTest, ProgressReachesTheCaller) {
    backend->route("POST", "test/big", [](const Request&) { return Reply::ok(Json(std::string(200000, 'x'))); });
    // Starts at a value no real progress can have, so a callback that is never called fails the
    // check below.
    qint64 last = -1;
    const DioResult r = runTask(DioServices().post(Json::object(), "test/big", [&](qint64 received, qint64) {
        last = received;
    }));
    EXPECT_EQ(r.statusCode(), 200);
    // The data alone is 200000 characters, and the envelope around it takes the final count past
    // that.
    EXPECT_GT(last, 200000);
}

TEST_F(DioServicesTest, RepliesPastTheSizeBoundEndWithAnErrorWhateverTheirFraming) {
    EXPECT_EQ(DioServices::maxReplyBytes(), 64 * 1024 * 1024);
    DioServices::setMaxReplyBytes(64 * 1024);
    // The framing decides when the size is known: a length is announced up front, while chunked
    // replies and those ended by closing have to be counted as they arrive.
    for (const char* framing : {"length", "chunked", "close"}) {
        // The sizes lie just around the bound of 65536 bytes: exactly that many still passes and
        // 65537 fails, so the limit itself is allowed.
        for (const qint64 bytes : {qint64(60 * 1024), qint64(64 * 1024), qint64(64 * 1024 + 1), qint64(2 * 1024 * 1024)}) {
            const QString path = QString("hostile/large?bytes=%1&framing=%2").arg(bytes).arg(framing);
            const bool within = bytes <= 64 * 1024;
            for (const DioResult& r : {post(path), get(path)}) {
                EXPECT_EQ(r.statusCode(), within ? 200 : 500) << framing << " " << bytes;
                EXPECT_EQ(r.isError(), !within) << framing << " " << bytes;
                if (within) {
                    // The body less its envelope.
                    EXPECT_EQ(r.data()["data"].get<std::string>().size(), size_t(bytes) - 48) << framing;
                }
            }
        }
    }
    // A reply that announces more than the bound ends at once, before its
    // body: it would otherwise wait out the receive time-out (503).
    backend->route("*", "test/announces-a-lot", [](const Request&) {
        Reply r = Reply::ok(Json("small"));
        // Announces 2 to the power of 40 bytes but sends a short body, so the announcement alone
        // has to end the call.
        r.announcedLength = qint64(1) << 40;
        return r;
    });
    EXPECT_EQ(post("test/announces-a-lot").statusCode(), 500);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_EQ(session.logouts, 0);
}

// A reply read as it arrives (the catalogue) by a sink slower than the
// connection: what has come but is not yet taken stays a few megabytes, the
// rest waiting on the connection, not the whole reply piling up in memory
// ahead of the sink. Every byte still reaches the sink.
TEST_F(DioServicesTest, AStreamedReplyWaitsOnTheConnectionWhileItsSinkIsBehind) {
    // Generous limits, because the slow sink stretches the reply and a time-out would end the test
    // for the wrong reason.
    DioServices::setTimeouts(60s, 60s);
    constexpr qsizetype kBody = 48 * 1024 * 1024;
    QByteArray body = R"({"responseCode":1,"data":")" + QByteArray(kBody, 'x') + R"("})";
    // Taken before the body is moved into the route, after which its size could no longer be
    // relied on.
    const qint64 bodySize = body.size();
    backend->route("POST", "test/streamed", [body = std::move(body)](const Request&) {
        Reply r;
        r.body = body;
        return r;
    });
    // Takes a piece in about the time a catalogue's decode takes for it, far
    // below what the loopback carries.
    struct SlowSink : BodySink {
        // Atomic because the progress callback reads it while the sink may be taking pieces on
        // another thread.
        std::atomic<qint64> taken{0};
        bool whole = false;
        bool take(QByteArrayView piece) override {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            taken += piece.size();
            return true;
        }
        void end(bool w) override { whole = w; }
    };
    auto sink = std::make_shared<SlowSink>();
    qint64 furthestAhead = 0, received = 0;
    const DioResult r = runTask(DioServices().postStreamed(Json::object(), "test/streamed", sink, [&](qint64 got, qint64) {
        received = got;
        // Bytes received but not yet taken by the sink are what sits in memory; the largest such
        // gap during the run is kept.
        furthestAhead = std::max(furthestAhead, got - sink->taken.load());
    }));
    EXPECT_EQ(r.statusCode(), 200);
    EXPECT_TRUE(sink->whole);
    EXPECT_EQ(sink->taken.load(), bodySize);
    // Guards the next check: if progress had never been reported, the gap would still be 0 and
    // pass without showing anything.
    EXPECT_GT(received, 0);
    // A third of the 48 MB body. If the whole reply were buffered ahead of the sink, the gap would
    // approach the full size.
    EXPECT_LE(furthestAhead, 16 * 1024 * 1024);
}

TEST_F(DioServicesTest, TheReceiveTimeOutBoundsAReplyThatTricklesIn) {
    // A byte every 20 ms never leaves the line quiet for 400 ms, but the
    // whole reply takes about a second.
    DioServices::setTimeouts(5s, 400ms);
    // Sixty bytes at 20 ms make about 1200 ms, three times the limit, so the limit has to cover
    // the whole reply and not just the pauses between bytes. The statuses differ as they do for a
    // silent backend.
    EXPECT_EQ(post("hostile/trickle?bytes=60&ms=20").statusCode(), 503);
    EXPECT_EQ(get("hostile/trickle?bytes=60&ms=20").statusCode(), 500);
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(DioServicesTest, RepliesNestedPastTheBoundEndWithAnError) {
    // The envelope is the first level.
    struct Case {
        int levels;
        // The edge lies between 63 and 64 levels. The last case is deep enough to exhaust the
        // stack of a parser that recurses without a limit, so it has to end as an ordinary error.
        int status;
    } cases[] = {{63, 200}, {64, 500}, {100000, 500}};
    for (const Case& c : cases) {
        const QString path = QString("hostile/deep?levels=%1").arg(c.levels);
        for (const DioResult& r : {post(path), get(path), runTask(DioServices().postWithoutToken(Json::object(), path))}) {
            EXPECT_EQ(r.statusCode(), c.status) << c.levels;
            EXPECT_EQ(r.isError(), c.status == 500) << c.levels;
        }
    }
    EXPECT_TRUE(feedback.calls().isEmpty());
}

TEST_F(DioServicesTest, SellerAddressAndZatcaDevicesFromTheBackend) {
    FetchDataRequestModel byMerchant{.companyCode = "C101"};
    // Sends the company code in the form the address route expects; the device route below takes
    // the same model through a different conversion.
    const DioResult address = post("/user/merchant/v1/get-merchant-address", byMerchant.toJsonMerchantId());
    ASSERT_EQ(address.statusCode(), 200);
    const ZatcaAddress a = ZatcaAddress::fromJson(address.data()["data"]);
    EXPECT_EQ(a.city, "Riyadh");
    // The nested address is optional, so it is checked before being read.
    ASSERT_TRUE(a.addressGlobal);
    EXPECT_EQ(a.addressGlobal->city, QString::fromUtf8("الرياض"));

    FetchDataRequestModel byBranch{.companyCode = "C101", .branchCode = "B01"};
    const DioResult devices = post("zatca/v1/invoice/get-merchant-zatca-settings", byBranch.toJsonCompanyCode());
    ASSERT_EQ(devices.statusCode(), 200);
    // The list parser takes text, so the decoded data is written out as JSON again first.
    const auto list = zatcaDeviceListFromJson(wire::dump(devices.data()["data"]));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].apiStatus, "ACTIVE");

    // A company the backend does not know is answered with 400 and a readable message, not with an
    // empty address.
    FetchDataRequestModel other{.companyCode = "C999"};
    const DioResult missing = post("/user/merchant/v1/get-merchant-address", other.toJsonMerchantId());
    EXPECT_EQ(missing.statusCode(), 400);
    EXPECT_EQ(missing.data()["message"], "Merchant address not found");
}

} // namespace
