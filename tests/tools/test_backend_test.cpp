#include "support/test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWebSocket>
#include <gtest/gtest.h>

TEST(TestBackendTest, AnswersARegisteredRouteLogsItAndPushesOverTheSocket) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    backend->route("POST", "api/echo", [](const TestBackend::Request& r) {
        return TestBackend::Reply::ok(r.json());
    });

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(backend->baseUrl() + "api/echo?x=1"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    req.setRawHeader("Authorization", "Bearer abc");
    QNetworkReply* reply = nam.post(req, QByteArray(R"({"b":1,"a":2})"));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"responseCode":1,"data":{"b":1,"a":2},"message":"Success"})"));
    reply->deleteLater();

    ASSERT_EQ(backend->requestsTo("api/echo").size(), 1);
    const auto logged = backend->requestsTo("api/echo").first();
    EXPECT_EQ(logged.bearer(), "abc");
    EXPECT_EQ(logged.query.queryItemValue("x"), "1");

    QNetworkReply* missing = nam.get(QNetworkRequest(QUrl(backend->baseUrl() + "nowhere")));
    ASSERT_TRUE(waitUntil([&] { return missing->isFinished(); }));
    EXPECT_EQ(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    missing->deleteLater();

    QWebSocket client;
    QStringList received;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& t) { received << t; });
    client.open(QUrl(backend->socketBaseUrl() + "socket/TTEwMQ"));
    ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().contains("socket/TTEwMQ"); }));
    EXPECT_EQ(backend->push(R"({"msgFor":"OUT"})", "socket/"), 1);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), R"({"msgFor":"OUT"})");
    client.sendTextMessage("hello");
    ASSERT_TRUE(waitUntil([&] { return !backend->socketMessages().isEmpty(); }));
    EXPECT_EQ(backend->socketMessages().first().second, "hello");
    EXPECT_EQ(backend->state()["merchant"]["merchantType"], "RESTAURANT");
}
