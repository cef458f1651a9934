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

namespace {

// A JSON call to the double; the reply's body as JSON.
TestBackend::Json callBackend(QNetworkAccessManager& nam, TestBackend& backend, const QString& path,
                              const TestBackend::Json& body, const QString& token = QString()) {
    QNetworkRequest req(QUrl(backend.baseUrl() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = nam.post(req, QByteArray::fromStdString(body.dump()));
    if (!waitUntil([&] { return reply->isFinished(); })) return TestBackend::Json();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return TestBackend::Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

// The tag-length-value fields of a Base64 e-invoice QR, by tag.
std::map<int, QString> tlvFields(const QString& base64) {
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    std::map<int, QString> out;
    for (qsizetype at = 0; at + 2 <= bytes.size();) {
        const int tag = uchar(bytes[at]);
        const int length = uchar(bytes[at + 1]);
        out[tag] = QString::fromUtf8(bytes.mid(at + 2, length));
        at += 2 + length;
    }
    return out;
}

} // namespace

// A payment's reply carries the e-invoice of the order it paid, and the
// address of an invoice page the double serves with its texts escaped.
TEST(TestBackendTest, APaymentCarriesTheOrdersEInvoiceQrAndTheAddressOfItsInvoicePage) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    backend->state()["merchant"]["merchantName"] = "Falcon <Grill> & Co";
    QNetworkAccessManager nam;
    const TestBackend::Json token = callBackend(
        nam, *backend, "user/v1/generate-token",
        {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}});
    const QString bearer = QString::fromStdString(token["data"].value("access_token", std::string()));
    ASSERT_FALSE(bearer.isEmpty()) << token.dump();
    // Two plates of 23.00, VAT 15 % included.
    const TestBackend::Json line = {{"itemId", "1001"},         {"unitId", "U1"},
                                    {"itemNamecc", "Kebab"},    {"itemNamewithtARcc", "كباب"},
                                    {"itemPricecc", "23.0"},    {"purchaseCount", "2"},
                                    {"totalAmountcc", 46.0},    {"itemTotalcc", nullptr},
                                    {"totalTaxcc", nullptr},    {"taxDetails", {{{"taxPercentage", 15}}}}};
    const TestBackend::Json order = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                {{"deliveryType", "PFS"}, {"orderItems", {line}}}, bearer);
    const TestBackend::Json orderId = order["data"]["orderId"];
    ASSERT_TRUE(orderId.is_string()) << order.dump();
    const TestBackend::Json paid = callBackend(nam, *backend, "api/auth/erp/counter/payment/init",
                                               {{"txnRefNo", orderId}, {"netCollectedAmount", 46.0}}, bearer);
    const TestBackend::Json data = paid["data"];
    ASSERT_TRUE(data.is_object()) << paid.dump();

    const auto fields = tlvFields(QString::fromStdString(data.value("zakQrStr", std::string())));
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields.at(1), "Falcon <Grill> & Co");
    EXPECT_EQ(fields.at(2), "300000000000003");
    const QDateTime stamped = QDateTime::fromString(fields.at(3), Qt::ISODate);
    EXPECT_TRUE(fields.at(3).endsWith('Z')) << fields.at(3).toStdString();
    EXPECT_LT(std::llabs(stamped.secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(fields.at(4), "46.00");
    EXPECT_EQ(fields.at(5), "6.00");

    const QUrl page(QString::fromStdString(data.value("reportsQrStr", std::string())));
    ASSERT_EQ(page.scheme(), "http");
    QNetworkReply* reply = nam.get(QNetworkRequest(page));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    const QString html = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    EXPECT_TRUE(html.contains("Falcon &lt;Grill&gt; &amp; Co")) << html.toStdString();
    EXPECT_FALSE(html.contains("<Grill>"));
    EXPECT_TRUE(html.contains("Total 46.00"));
    EXPECT_TRUE(html.contains("VAT 6.00"));
    EXPECT_TRUE(html.contains("<td>Kebab</td>"));
}
