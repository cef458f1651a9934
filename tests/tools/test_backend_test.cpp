/*
 * Runs the TestBackend double over real HTTP and WebSocket connections and compares its answers
 * with the demo data and with amounts worked out by hand. A test calls startBackend for itself,
 * signs in for a bearer token where the route needs one, posts JSON bodies and reads the reply's
 * "data". Money tests follow a fixed order: save an order, pay it by its id, then read the
 * e-invoice fields, the kept record or the day report. Some tests write into backend->state()
 * first, to pin the day or change a name, and expect later replies to follow. The helpers in the
 * unnamed namespaces wait for replies and unpack them, so a reply that cannot be read mostly shows
 * up as an empty value that an assertion then reports.
 */
#include "support/test_support.h"

#include "modules/live_order/models/live_pending_order_list_model.h"
#include "modules/reservation/models/reservation_list_model.h"
#include "modules/sales/models/order_details_lite.h"
#include "modules/sales/models/order_init_request_model.h"

#include <QDate>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QWebSocket>
#include <gtest/gtest.h>

// Goes through the double's basic duties in turn: a route added at run time, the log of requests,
// the answer to an unknown path, and the socket in both directions. The other tests rest on these.
TEST(TestBackendTest, AnswersARegisteredRouteLogsItAndPushesOverTheSocket) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    // The handler hands back the parsed body, so the reply shows both that the JSON was read and
    // how Reply::ok wraps it.
    backend->route("POST", "api/echo", [](const TestBackend::Request& r) {
        return TestBackend::Reply::ok(r.json());
    });

    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(backend->baseUrl() + "api/echo?x=1"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    req.setRawHeader("Authorization", "Bearer abc");
    QNetworkReply* reply = nam.post(req, QByteArray(R"({"b":1,"a":2})"));
    // The request runs on the event loop, so nothing about the reply may be read until it reports
    // that it has finished.
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Compared byte for byte. "b" was posted before "a" and must come back that way, so a JSON
    // type that sorts its keys would fail here.
    EXPECT_EQ(reply->readAll(), QByteArray(R"({"responseCode":1,"data":{"b":1,"a":2},"message":"Success"})"));
    reply->deleteLater();

    // The log is looked up by the bare path although the address carried "?x=1"; the query is kept
    // apart and checked below. The size is asserted first because first() may not be called on an
    // empty list.
    ASSERT_EQ(backend->requestsTo("api/echo").size(), 1);
    const auto logged = backend->requestsTo("api/echo").first();
    // bearer() gives the token without the "Bearer " that was sent in front of it.
    EXPECT_EQ(logged.bearer(), "abc");
    EXPECT_EQ(logged.query.queryItemValue("x"), "1");

    // A path with no route must still be answered, with a 404, and not left open until the wait
    // runs out.
    QNetworkReply* missing = nam.get(QNetworkRequest(QUrl(backend->baseUrl() + "nowhere")));
    ASSERT_TRUE(waitUntil([&] { return missing->isFinished(); }));
    EXPECT_EQ(missing->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    missing->deleteLater();

    QWebSocket client;
    QStringList received;
    // Connected before open(), so that no message can arrive before there is a slot to take it.
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString& t) { received << t; });
    client.open(QUrl(backend->socketBaseUrl() + "socket/TTEwMQ"));
    // The push has to wait until the server has noted this client's path. Pushed earlier, the
    // message would find no socket and the count below would not be 1.
    ASSERT_TRUE(waitUntil([&] { return backend->socketPaths().contains("socket/TTEwMQ"); }));
    // The second argument picks sockets by the start of their path: "socket/" matches this
    // client's longer path. The result counts the sockets reached.
    EXPECT_EQ(backend->push(R"({"msgFor":"OUT"})", "socket/"), 1);
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received.first(), R"({"msgFor":"OUT"})");
    client.sendTextMessage("hello");
    ASSERT_TRUE(waitUntil([&] { return !backend->socketMessages().isEmpty(); }));
    EXPECT_EQ(backend->socketMessages().first().second, "hello");
    EXPECT_EQ(backend->state()["merchant"]["merchantType"], "RESTAURANT");
}

namespace {

// One call to the double as the till makes it: the reply's body once it has ended.
QByteArray call(QNetworkAccessManager& nam, const QString& url, const QByteArray& body = {},
                const QString& token = {}) {
    // The braces matter: with round brackets, QNetworkRequest req(QUrl(url)) would declare a
    // function taking a QUrl, not a request.
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    // A null body, which is the default argument, means GET. An empty body that is not null is
    // still posted.
    QNetworkReply* reply = body.isNull() ? nam.get(req) : nam.post(req, body);
    // When the wait runs out the result is an empty array. It does not parse as JSON, so dataOf
    // turns it into a null value.
    if (!waitUntil([&] { return reply->isFinished(); })) return {};
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return bytes;
}

// The last argument turns parse exceptions off; broken text gives a discarded value that is not an
// object. The contains check must come before the [], because reply is const and [] on a const
// JSON object needs the key to exist. A null result loops zero times and fails is_object().
TestBackend::Json dataOf(const QByteArray& bytes) {
    const auto reply = TestBackend::Json::parse(bytes.toStdString(), nullptr, false);
    return reply.is_object() && reply.contains("data") ? reply["data"] : TestBackend::Json();
}

// A JSON call to the double; the reply's body as JSON.
TestBackend::Json callBackend(QNetworkAccessManager& nam, TestBackend& backend, const QString& path,
                              const TestBackend::Json& body, const QString& token = QString()) {
    // dump() gives some text even for an empty object ("{}"), so this helper posts in every case
    // and never falls into the GET branch of call.
    const QByteArray bytes = call(nam, backend.baseUrl() + path, QByteArray::fromStdString(body.dump()), token);
    // Returns the whole reply with its "data" wrapper, unlike dataOf. Text that is not JSON gives
    // a discarded value, not an exception.
    return TestBackend::Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

// The tag-length-value fields of a Base64 e-invoice QR, by tag.
std::map<int, QString> tlvFields(const QString& base64) {
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    std::map<int, QString> out;
    // A field needs its two leading bytes, so a lone byte at the end is ignored. For the bytes 1,
    // 3, 'a', 'b', 'c' the loop reads tag 1 and length 3, stores "abc" and moves from 0 to 5,
    // which ends it.
    for (qsizetype at = 0; at + 2 <= bytes.size();) {
        const int tag = uchar(bytes[at]);
        // Read as unsigned: where char is signed, a length above 127 would turn negative and move
        // the position backwards. UTF-8 Arabic names can be that long.
        const int length = uchar(bytes[at + 1]);
        // mid() stops at the end of the data, so a length that runs past it gives a shorter value.
        // A repeated tag overwrites the earlier one, which means the map's size counts different
        // tags.
        out[tag] = QString::fromUtf8(bytes.mid(at + 2, length));
        at += 2 + length;
    }
    return out;
}

} // namespace

// What a new user meets in the demo: Saudi notes and coins to count cash
// with, one cashier who may take returns, and pictures for the items, card
// brands and delivery company, served by the double itself.
TEST(TestBackendTest, TheDemoMerchantHasRiyalsAReturnsCashierAndPicturesItServes) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const QString base = backend->baseUrl();
    // Signs in and then reads the user's record with the new token. The two come back together
    // because the picture checks further down need the token and the loop needs both.
    const auto signIn = [&](const char* user) {
        // The body is put together as plain text, so the user name must hold no quote or
        // backslash.
        const TestBackend::Json token = dataOf(call(
            nam, base + "user/v1/generate-token",
            QByteArray(R"({"grant_type":"password","username":")") + user + R"(","password":"Cashier@123"})"));
        const QString access = QString::fromStdString(token.value("access_token", std::string()));
        return std::pair{access, dataOf(call(nam, base + "api/user/auth/get/by-username",
                                             QByteArray(R"({"username":")") + user + "\"}", access))};
    };

    for (const char* user : {"cashier1", "cashier2", "store1", "fuel1", "service1"}) {
        SCOPED_TRACE(user);
        const auto [token, info] = signIn(user);
        ASSERT_TRUE(info.is_object());
        // An entry becomes its type letter and its value, such as "N 500" or "C 0.25". The
        // comparison below therefore fixes the order of the notes and coins as well as their
        // values.
        QStringList money;
        for (const auto& entry : info["merchantDetails"]["currencyDetails"]["defaultCurrency"]["currencyNoteDetails"])
            money << QString::fromStdString(entry["currencyType"].get<std::string>()) + " " +
                         QString::number(entry["noteValue"].get<double>());
        // Every Saudi coin a shop counts: any opening amount can be tapped.
        EXPECT_EQ(money, QStringList({"N 500", "N 200", "N 100", "N 50", "N 20", "N 10", "N 5", "N 1", "C 0.5",
                                      "C 0.25", "C 0.1", "C 0.05", "C 0.01"}));
        EXPECT_EQ(info["merchantDetails"]["setting"]["posReturnSuperPermission"], "Y");
        bool returns = false;
        // An entry without a menuCode counts as 0 and matches nothing. The flag stays set once 590
        // has been seen.
        for (const auto& menu : info["menuList"]) returns = returns || menu.value("menuCode", 0) == 590;
        // The restaurant's, the store's and the fuel station's cashiers take returns.
        EXPECT_EQ(returns, std::string(user) != "service1");
        // cashier2, whose day is open, may try every action of the live
        // orders board: open it, move its orders on and cancel them.
        QList<int> board;
        // The menu is the outer loop, so the codes are gathered in the menu's own order. 459 is
        // looked for but not expected below, so its presence for cashier2 would also fail.
        for (const auto& menu : info["menuList"])
            for (int code : {459, 689, 734, 735, 736, 737})
                if (menu.value("menuCode", 0) == code) board << code;
        if (std::string(user) == "cashier2") {
            EXPECT_EQ(board, (QList<int>{689, 734, 735, 736, 737}));
        }
    }

    // Every picture address the catalogue, the card brands and the delivery
    // companies hand out is on the double and answers with a picture.
    const QString token = signIn("cashier1").first;
    // The same body serves the four list routes below.
    const QByteArray branch = R"({"companyCode":"C101","branchCode":"B01","status":"A","languageId":"3"})";
    QStringList addresses;
    // The loop keeps the value that dataOf returns alive. Indexing that result inside the loop
    // header, as in dataOf(...)["x"], would leave the loop on a destroyed object; hence the nested
    // loops over named elements.
    for (const auto& group : dataOf(call(nam, base + "api/auth/erp/inventory/sale/item-list-by-grp/lite", branch, token)))
        for (const auto& item : group["itemList"])
            for (const auto& image : item["itemImages"]) addresses << QString::fromStdString(image["imgUrl"].get<std::string>());
    EXPECT_EQ(addresses.size(), 4);
    // This list must repeat picture addresses the grouped list gave. They are checked and not
    // added, so the count stays at four.
    for (const auto& item : dataOf(call(nam, base + "api/auth/erp/inventory/sale/item-list-lite", branch, token)))
        for (const auto& image : item["itemImages"])
            EXPECT_TRUE(addresses.contains(QString::fromStdString(image["imgUrl"].get<std::string>())));
    for (const auto& brand : dataOf(call(nam, base + "api/auth/erp/master/pg-brands/list", branch, token)))
        addresses << QString::fromStdString(brand["imgUrl"].get<std::string>());
    // A delivery company may come without a picture. The key is tested first because [] on a const
    // object may not be used for a missing key.
    for (const auto& company : dataOf(call(nam, base + "api/auth/erp/counter/delivery/company/list", branch, token)))
        if (company.contains("imgUrl")) addresses << QString::fromStdString(company["imgUrl"].get<std::string>());
    // The four item pictures plus five from the card brands and delivery companies together.
    EXPECT_EQ(addresses.size(), 9);
    QSet<QByteArray> distinct;
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_TRUE(address.startsWith(base));
        // Called with no body and no token, so the picture is fetched by a plain GET without
        // signing in.
        const QByteArray bytes = call(nam, address);
        // The format is worked out from the bytes. Data that is no picture, such as an error reply
        // in JSON, gives a null image, whose width is 0.
        const QImage picture = QImage::fromData(bytes);
        EXPECT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 100);
        // The set holds the contents and not the addresses, so two addresses that serve the same
        // picture count once.
        distinct << bytes;
    }
    EXPECT_EQ(distinct.size(), addresses.size()); // each its own picture

    // A picture address that is already absolute is handed out as it is.
    backend->state()["card_brands"]["brands"][0]["imgUrl"] = "https://cdn.example/visa.png";
    // The address was changed in the state of the running backend, and the next call has to show
    // it without a restart.
    const auto brands = dataOf(call(nam, base + "api/auth/erp/master/pg-brands/list", branch, token));
    EXPECT_EQ(brands[0]["imgUrl"], "https://cdn.example/visa.png");
}

// Each demo business is its own merchant: the store sells barcoded and
// weighed goods with no service charge, the fuel station fuels by the litre
// at its pumps, the service business services; the restaurant's data comes
// back for its cashiers.
TEST(TestBackendTest, EachDemoBusinessSignsInToItsOwnMerchantGoodsAndCharges) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const QString base = backend->baseUrl();
    // What one business must answer with. The lists are compared whole and in order for the store,
    // the fuel station and the service business; cashier1 is held to looser checks.
    struct Case {
        const char* user;
        const char* merchant;
        const char* vat;
        QStringList goods; // item and unit
        QStringList tables;
        QStringList charges;
        QList<int> codes; // permissions beyond selling
    };
    // cashier1 comes last, so the restaurant's data is asked for after three other businesses have
    // signed in.
    const QList<Case> cases = {
        {"store1", "Oasis Market", "310123456700003",
         {"Basmati Rice 5 kg/Bag", "Olive Oil 1 L/Bottle", "Dates Box/Box", "Dates Box/Carton", "Tomatoes/kg",
          "Bananas/kg", "Dish Soap/Piece"},
         {}, {}, {590, 737}},
        {"fuel1", "Desert Fuel Station", "311234567800003", {"Petrol 91/Litre", "Petrol 95/Litre", "Diesel/Litre"},
         {"Pump 1", "Pump 2", "Pump 3", "Pump 4"}, {}, {590, 728, 729, 737}},
        {"service1", "Sparkle Car Care", "312345678900003",
         {"Car Wash/Service", "Oil Change/Service", "Tyre Check/Service", "Interior Cleaning/Service"},
         {"Bay 1", "Bay 2"}, {}, {728, 729, 730}},
        {"cashier1", "Falcon Grill", "300000000000003",
         {"Chicken Kebab/Plate", "Chicken Kebab/Half", "Lamb Kofta/Skewer", "Fresh Lemon Mint/Glass", "Family Meal/Box"},
         {"T1", "T2", "Terrace 1"}, {"Service charge", "Packing"}, {}},
    };
    // Keeps the fuel station's token past the loop for the payment at the end, which is made after
    // another business has signed in.
    QString fuelAccess;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const TestBackend::Json token = callBackend(
            nam, *backend, "user/v1/generate-token",
            {{"grant_type", "password"}, {"username", c.user}, {"password", "Cashier@123"}});
        // get throws when the value is missing or is no string, so a refused sign-in ends the test
        // here.
        const QString access = QString::fromStdString(token["data"]["access_token"].get<std::string>());
        const auto info = dataOf(call(nam, base + "api/user/auth/get/by-username",
                                      QByteArray(R"({"username":")") + c.user + "\"}", access));
        EXPECT_EQ(info["merchantDetails"]["merchantName"], c.merchant);
        EXPECT_EQ(info["merchantDetails"]["tinNo"], c.vat);
        QList<int> codes;
        // Leaves out entries without a code, which read as 0, and the codes 368, 369 and 692. What
        // remains is in the menu's order, as the expected lists are.
        for (const auto& menu : info["menuList"])
            if (const int code = menu.value("menuCode", 0); code && code != 368 && code != 369 && code != 692) codes << code;
        if (std::string(c.user) != "cashier1") { EXPECT_EQ(codes, c.codes); }
        // The business's own company and branch, as the till sends them.
        const QByteArray branch = QByteArray::fromStdString(
            TestBackend::Json{{"companyCode", info["merchantDetails"]["head"]["merchantId"]},
                              {"branchCode", info["merchantDetails"]["merchantId"]},
                              {"status", "A"},
                              {"languageId", "3"}}
                .dump());

        QStringList goods;
        // One entry per unit an item is sold in: "Dates Box" gives both "Dates Box/Box" and "Dates
        // Box/Carton".
        for (const auto& item : dataOf(call(nam, base + "api/auth/erp/inventory/sale/item-list-lite", branch, access)))
            for (const auto& unit : item["selectedUnits"])
                goods << QString::fromStdString(item["itemName"].get<std::string>() + "/" +
                                                unit["selectedUnitDetails"]["unitName"].get<std::string>());
        QStringList tables;
        for (const auto& table : dataOf(call(nam, base + "api/auth/erp/counter/table/list", branch, access)))
            tables << QString::fromStdString(table["tableName"].get<std::string>());
        QStringList charges;
        for (const auto& sundry : dataOf(call(nam, base + "api/auth/erp/inventory/list-billssundry", branch, access)))
            charges << QString::fromStdString(sundry["sundryName"].get<std::string>());
        // The restaurant is checked for a few known entries, and continue passes over the
        // comparisons of whole lists that follow.
        if (std::string(c.user) == "cashier1") {
            EXPECT_TRUE(goods.contains("Chicken Kebab/Plate")) << goods.join(", ").toStdString();
            EXPECT_TRUE(charges.contains("Service charge"));
            EXPECT_FALSE(tables.isEmpty());
            continue;
        }
        EXPECT_EQ(goods, c.goods);
        EXPECT_EQ(tables, c.tables);
        EXPECT_EQ(charges, c.charges);
        if (std::string(c.user) == "fuel1") fuelAccess = access;
    }
    // 50.00 of petrol, VAT 15 % included, paid after the service business
    // signed in again on a till of its own: the e-invoice names the fuel
    // station as the till names it offline (its display name), with its own
    // VAT number, not the one signed in last, and bills no service charge.
    {
        ASSERT_FALSE(fuelAccess.isEmpty());
        const QString& access = fuelAccess;
        // Makes service1 the latest sign-in while the payment below still goes out under the fuel
        // station's token. The reply is not needed.
        callBackend(nam, *backend, "user/v1/generate-token",
                    {{"grant_type", "password"}, {"username", "service1"}, {"password", "Cashier@123"}});
        // 22.936 litres at 2.18 come to 50.00048, sent as 50.0. In taxDetails the outermost braces
        // of the value make an array and the next pair the one object in it; a pair fewer would
        // send a bare object.
        const TestBackend::Json line = {
            {"itemId", "4001"},           {"unitId", "FL1"},       {"itemNamecc", "Petrol 91"},
            {"itemPricecc", "2.18"},      {"purchaseCount", "22.936"}, {"totalAmountcc", 50.0},
            {"itemTotalcc", nullptr},     {"totalTaxcc", nullptr},
            {"taxDetails", {{{"taxId", 1}, {"taxType", "I"}, {"taxPercentage", 15}}}}};
        const TestBackend::Json order = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                    {{"deliveryType", "EFR"}, {"orderItems", {line}}}, access);
        ASSERT_TRUE(order["data"]["orderId"].is_string()) << order.dump();
        // The payment names the order by the id that order/init gave, so the order has to be saved
        // first.
        const TestBackend::Json paid = callBackend(nam, *backend, "api/auth/erp/counter/payment/init",
                                                   {{"txnRefNo", order["data"]["orderId"]}, {"netCollectedAmount", 50.0}},
                                                   access);
        // A missing QR text becomes an empty string and so an empty map. The size check below then
        // stops the test with the reply printed, before at() can throw on a missing tag.
        const auto fields = tlvFields(QString::fromStdString(paid["data"].value("zakQrStr", std::string())));
        ASSERT_EQ(fields.size(), 5u) << paid.dump();
        EXPECT_EQ(fields.at(1), "Desert Fuel - Exit 5");
        EXPECT_EQ(fields.at(2), "311234567800003");
        // Exactly the petrol's amount: a service charge would have raised it.
        EXPECT_EQ(fields.at(4), "50.00");
        // 50.00 holds its VAT, so the tax is 50.00 x 15 / 115 = 6.52.
        EXPECT_EQ(fields.at(5), "6.52");
    }
}

// A payment's reply carries the e-invoice of the order it paid, and the
// address of an invoice page the double serves with its texts escaped.
TEST(TestBackendTest, APaymentCarriesTheOrdersEInvoiceQrAndTheAddressOfItsInvoicePage) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    // The e-invoice names the seller by the signed-in user's merchant display name.
    backend->state()["merchant"]["users"][0]["userInformation"]["merchantDetails"]["displayName"] =
        "Falcon <Grill> & Co";
    QNetworkAccessManager nam;
    const TestBackend::Json token = callBackend(
        nam, *backend, "user/v1/generate-token",
        {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}});
    const QString bearer = QString::fromStdString(token["data"].value("access_token", std::string()));
    ASSERT_FALSE(bearer.isEmpty()) << token.dump();
    // Two plates of 23.00, VAT 15 % included (40.00 and 6.00); the
    // merchant's 10 % service charge adds 4.00 and its 0.60 of VAT.
    const TestBackend::Json line = {
        {"itemId", "1001"},      {"unitId", "U1"},        {"itemNamecc", "Kebab"}, {"itemNamewithtARcc", "كباب"},
        {"itemPricecc", "23.0"}, {"purchaseCount", "2"},  {"totalAmountcc", 46.0}, {"itemTotalcc", nullptr},
        {"totalTaxcc", nullptr}, {"taxDetails", {{{"taxId", 1}, {"taxType", "I"}, {"taxPercentage", 15}}}}};
    const TestBackend::Json order = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                {{"deliveryType", "PFS"}, {"orderItems", {line}}}, bearer);
    // Kept as a JSON value, so it goes back to the payment in the form it came.
    const TestBackend::Json orderId = order["data"]["orderId"];
    ASSERT_TRUE(orderId.is_string()) << order.dump();
    const TestBackend::Json paid = callBackend(nam, *backend, "api/auth/erp/counter/payment/init",
                                               {{"txnRefNo", orderId}, {"netCollectedAmount", 50.6}}, bearer);
    const TestBackend::Json data = paid["data"];
    ASSERT_TRUE(data.is_object()) << paid.dump();

    const auto fields = tlvFields(QString::fromStdString(data.value("zakQrStr", std::string())));
    // Five tags are expected: seller, VAT number, time, total with VAT, and the VAT itself.
    ASSERT_EQ(fields.size(), 5u);
    // The QR carries the name as it stands, with < and & unescaped. Escaping belongs to the HTML
    // page alone, which is checked further down.
    EXPECT_EQ(fields.at(1), "Falcon <Grill> & Co");
    EXPECT_EQ(fields.at(2), "300000000000003");
    // The trailing Z makes this a UTC time. It is compared with the current UTC time, so the time
    // zone of the machine running the test makes no difference.
    const QDateTime stamped = QDateTime::fromString(fields.at(3), Qt::ISODate);
    EXPECT_TRUE(fields.at(3).endsWith('Z')) << fields.at(3).toStdString();
    // Allows ten minutes either way, which leaves room for a slow run.
    EXPECT_LT(std::llabs(stamped.secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(fields.at(4), "50.60");
    // 6.00 for the plates and 0.60 for the service charge. The whole amount gives the same: 50.60
    // x 15 / 115 = 6.60.
    EXPECT_EQ(fields.at(5), "6.60");

    const QUrl page(QString::fromStdString(data.value("reportsQrStr", std::string())));
    // The address must be complete, scheme included, because it is opened just as it was received.
    ASSERT_EQ(page.scheme(), "http");
    // No Authorization header is sent: the page has to open for someone who is not signed in.
    QNetworkReply* reply = nam.get(QNetworkRequest(page));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    // Compared by its start, since a content type may go on with a character set.
    EXPECT_TRUE(reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith("text/html"));
    const QString html = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    EXPECT_TRUE(html.contains("Falcon &lt;Grill&gt; &amp; Co")) << html.toStdString();
    // The check above finds the escaped name. This one makes sure that the raw tag does not appear
    // somewhere else on the page as well.
    EXPECT_FALSE(html.contains("<Grill>"));
    EXPECT_TRUE(html.contains("Total 50.60"));
    EXPECT_TRUE(html.contains("VAT 6.60"));
    EXPECT_TRUE(html.contains("<td>Kebab</td>"));
}

// Tills of two businesses signed in at once: each payment's e-invoice names
// the paying till's own merchant and VAT number, not those of whoever signed
// in last.
TEST(TestBackendTest, APaymentsEInvoiceNamesThePayingTillsMerchantWhileAnotherBusinessIsSignedIn) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const auto signIn = [&](const char* user) {
        const TestBackend::Json token =
            callBackend(nam, *backend, "user/v1/generate-token",
                        {{"grant_type", "password"}, {"username", user}, {"password", "Cashier@123"}});
        return QString::fromStdString(token["data"].value("access_token", std::string()));
    };
    // The order of these two sign-ins is the point of the test: the restaurant pays first below,
    // while the store is the latest to have signed in.
    const QString restaurant = signIn("cashier1");
    const QString store = signIn("store1");
    ASSERT_FALSE(restaurant.isEmpty());
    ASSERT_FALSE(store.isEmpty());
    // Saves and pays an order of one line under the given token and returns the e-invoice's fields
    // by tag. The caller checks their number before using at().
    const auto pay = [&](const QString& bearer, const char* itemId, double total) {
        const TestBackend::Json line = {
            {"itemId", itemId},           {"unitId", "U1"},       {"itemNamecc", "Item"},
            {"itemPricecc", "23.0"},      {"purchaseCount", "1"}, {"totalAmountcc", total},
            {"itemTotalcc", nullptr},     {"totalTaxcc", nullptr},
            {"taxDetails", {{{"taxId", 1}, {"taxType", "I"}, {"taxPercentage", 15}}}}};
        const TestBackend::Json order = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                    {{"deliveryType", "PFS"}, {"orderItems", {line}}}, bearer);
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
        // has to return a map.
        EXPECT_TRUE(order["data"]["orderId"].is_string()) << order.dump();
        const TestBackend::Json paid =
            callBackend(nam, *backend, "api/auth/erp/counter/payment/init",
                        {{"txnRefNo", order["data"]["orderId"]}, {"netCollectedAmount", total}}, bearer);
        return tlvFields(QString::fromStdString(paid["data"].value("zakQrStr", std::string())));
    };
    // This payment would carry the store's name and number if the backend went by the latest
    // sign-in and not by the token.
    const auto grill = pay(restaurant, "1001", 23.0);
    ASSERT_EQ(grill.size(), 5u);
    // Compared by its start, so that the display name may go on after the merchant's name.
    EXPECT_TRUE(grill.at(1).startsWith("Falcon Grill")) << grill.at(1).toStdString();
    EXPECT_EQ(grill.at(2), "300000000000003");
    const auto market = pay(store, "6001", 23.0);
    ASSERT_EQ(market.size(), 5u);
    EXPECT_TRUE(market.at(1).startsWith("Oasis Market")) << market.at(1).toStdString();
    EXPECT_EQ(market.at(2), "310123456700003");
}

// The e-invoice of a payment is what the customer paid: the order less the
// discount the body names and the promo code and coupon its ids name, and
// the VAT that amount holds.
TEST(TestBackendTest, APaymentsEInvoiceIsTheOrderLessTheDiscountPromoAndCouponTakenOff) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const TestBackend::Json token = callBackend(
        nam, *backend, "user/v1/generate-token",
        {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}});
    const QString bearer = QString::fromStdString(token["data"].value("access_token", std::string()));
    ASSERT_FALSE(bearer.isEmpty()) << token.dump();
    // Two plates of 23.00 (46.00, the order's amount), VAT included, and the
    // 10 % service charge with its VAT: 50.60 due, 6.60 of VAT.
    const TestBackend::Json line = {
        {"itemId", "1001"},      {"unitId", "U1"},        {"itemNamecc", "Kebab"}, {"itemNamewithtARcc", "كباب"},
        {"itemPricecc", "23.0"}, {"purchaseCount", "2"},  {"totalAmountcc", 46.0}, {"itemTotalcc", nullptr},
        {"totalTaxcc", nullptr}, {"taxDetails", {{{"taxId", 1}, {"taxType", "I"}, {"taxPercentage", 15}}}}};
    // The amounts are text because the request sends the discount as text and the QR's figures are
    // compared to the last digit. "#" is what the body sends for no promo or no coupon.
    struct Case {
        const char* discount;
        const char* promoId;
        const char* couponId;
        const char* total;
        const char* vat;
    };
    // Promo and coupon are reckoned on the order's 46.00, not on the 50.60 due nor on what another
    // discount leaves. With 4.60 and PR-8 together that is 50.60 - 4.60 - 23.00 = 23.00; half of
    // the remaining 41.40 would have given 25.30. The 50 % coupon would take 23.00 but stops at
    // 3.00.
    const Case cases[] = {
        {"0", "#", "#", "50.60", "6.60"},
        // The VAT is what the amount charged holds at 15 %: 46.00 is 40.00 and 6.00.
        {"4.6", "#", "#", "46.00", "6.00"},      // 10 % of the order
        {"0", "PR-7", "#", "45.60", "5.95"},     // 5.00 off: 39.65 and 5.95
        {"0", "#", "42", "47.60", "6.21"},       // 50 % capped at 3.00: 41.39 and 6.21
        {"4.6", "PR-8", "#", "23.00", "3.00"},   // 10 % and half of the order
        {"0", "PR-404", "99", "50.60", "6.60"},  // ids the masters do not hold take nothing off
    };
    for (const Case& c : cases) {
        // Every case saves an order of its own, so no order is paid twice and no discount carries
        // over.
        const TestBackend::Json order = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                    {{"deliveryType", "PFS"}, {"orderItems", {line}}}, bearer);
        const TestBackend::Json orderId = order["data"]["orderId"];
        ASSERT_TRUE(orderId.is_string()) << order.dump();
        // The amount collected is 100.00 in every case, more than any of the totals. An invoice
        // that took its total from the cash handed over would fail in each row.
        const TestBackend::Json paid = callBackend(nam, *backend, "api/auth/erp/counter/payment/init",
                                                   {{"txnRefNo", orderId},
                                                    {"paymentMode", "CSH"},
                                                    {"paymentType", "SINGL"},
                                                    {"netCollectedAmount", 100.0},
                                                    {"totalDiscountAmt", c.discount},
                                                    {"promoId", c.promoId},
                                                    {"couponId", c.couponId}},
                                                   bearer);
        const auto fields = tlvFields(QString::fromStdString(paid["data"].value("zakQrStr", std::string())));
        ASSERT_EQ(fields.size(), 5u) << paid.dump();
        EXPECT_EQ(fields.at(4), c.total) << c.discount << " " << c.promoId << " " << c.couponId;
        EXPECT_EQ(fields.at(5), c.vat) << c.discount << " " << c.promoId << " " << c.couponId;
        // The backend keeps the invoice with the payment's mode.
        const TestBackend::Json kept = backend->state()["paidInvoices"].back();
        // The record was read with back(), so the newest payment has to be the last one in the
        // list. The order id shows that it is this case's.
        EXPECT_EQ(kept["orderId"], orderId);
        EXPECT_EQ(kept["paymentMode"], "CSH");
        // The kept total is text with two decimals, the same as in the QR.
        EXPECT_EQ(kept["total"], c.total);
    }
}

// The day-close report is reckoned from the backend's records of
// the counter's day: its payments by mode (a card also by brand, a split by
// its parts) and the credit notes of its shift; another counter's payment and
// another shift's return stay out.
TEST(TestBackendTest, TheDayCloseReportReckonedFromRecordsAddsUpTheCountersDay) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const TestBackend::Json token = callBackend(
        nam, *backend, "user/v1/generate-token",
        {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}});
    const QString bearer = QString::fromStdString(token["data"].value("access_token", std::string()));
    ASSERT_FALSE(bearer.isEmpty()) << token.dump();
    // Opens the day for terminal 1 with 150.00 in the drawer. The shift id in the reply is what
    // later ties a return to this day.
    const TestBackend::Json opened = callBackend(
        nam, *backend, "api/auth/erp/inventory/pos/opening-day",
        {{"posTerminalCode", "1"}, {"openingbalance", "150.00"}, {"openingUser", "501"}}, bearer);
    const TestBackend::Json shift = opened["data"]["posShiftManagementId"];
    ASSERT_TRUE(shift.is_string()) << opened.dump();
    // Each order 50.60 with 6.60 of VAT (two plates and the service charge).
    const TestBackend::Json line = {
        {"itemId", "1001"},      {"unitId", "U1"},        {"itemNamecc", "Kebab"}, {"itemNamewithtARcc", "كباب"},
        {"itemPricecc", "23.0"}, {"purchaseCount", "2"},  {"totalAmountcc", 46.0}, {"itemTotalcc", nullptr},
        {"totalTaxcc", nullptr}, {"taxDetails", {{{"taxId", 1}, {"taxType", "I"}, {"taxPercentage", 15}}}}};
    // Saves a fresh order and pays it with the given body, taken by value so that the order's id
    // can be put into it. The order's data is returned for the return made later on.
    const auto pay = [&](TestBackend::Json body) {
        const TestBackend::Json order = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                    {{"deliveryType", "PFS"}, {"orderItems", {line}}}, bearer);
        body["txnRefNo"] = order["data"]["orderId"];
        const TestBackend::Json paid = callBackend(nam, *backend, "api/auth/erp/counter/payment/init", body, bearer);
        EXPECT_TRUE(paid["data"].is_object()) << paid.dump();
        return order["data"];
    };
    // 60.00 is handed over for 50.60. The report has to count the 50.60, so the change is no part
    // of the sales or the drawer.
    const TestBackend::Json cashOrder =
        pay({{"posTerminalId", "1"}, {"paymentType", "SINGL"}, {"paymentMode", "CSH"}, {"netCollectedAmount", 60.0}});
    // The charge id decides the brand: 11 is reported as Visa below, and 13 in the split payment
    // as mada.
    pay({{"posTerminalId", "1"}, {"paymentType", "SINGL"}, {"paymentMode", "BNK"}, {"pgChargeId", "11"},
         {"netCollectedAmount", 50.6}});
    // The parts make up the order: 20.60 by card and 30.00 in cash. paymentType marks it as a
    // split; its paymentMode also says CSH, yet it must not land in the cash row.
    pay({{"posTerminalId", "1"},
         {"paymentType", "MULTI"},
         {"paymentMode", "CSH"},
         {"netCollectedAmount", 50.6},
         {"orderPaymentSplit",
          {{{"paymentMode", "BNK"}, {"paymentAmount", "20.6"}, {"pgChargeId", "13"}},
           {{"paymentMode", "CSH"}, {"paymentAmount", "30.0"}, {"pgChargeId", "#"}}}}});
    // Paid at terminal 2. If it were counted, the report's cash row would read "CSH 2 101.20".
    pay({{"posTerminalId", "2"}, {"paymentType", "SINGL"}, {"paymentMode", "CSH"}, {"netCollectedAmount", 50.6}});
    // One plate of the cash order comes back, in this shift and in another.
    const TestBackend::Json itemId = cashOrder["orderItemList"][0]["orderItemId"];
    // The same return is posted twice, for the shift opened above and for "SH-1". The 25.30 is
    // half of the 50.60 order: one plate with its share of the service charge and VAT.
    for (const TestBackend::Json& inShift : {shift, TestBackend::Json("SH-1")}) {
        const TestBackend::Json returned = callBackend(
            nam, *backend, "api/auth/erp/counter/return",
            {{"orderId", cashOrder["orderId"]},
             {"posShiftId", inShift},
             {"paymentMode", "CSH"},
             {"taxInclusiveAmount", 25.3},
             {"items", {{{"orderItemId", itemId}, {"returnQty", 1}}}},
             {"returnItems", {{{"itemId", "1001"}, {"returnQty", 1}}}}},
            bearer);
        ASSERT_TRUE(returned["data"].is_object()) << returned.dump();
    }

    // The "data" part is copied out of the reply. A reference to it would dangle, as the reply
    // itself is gone at the end of the statement.
    const TestBackend::Json report = callBackend(nam, *backend, "api/auth/erp/inventory/pos/day-close-report",
                                                 {{"posTerminalId", "1"}}, bearer)["data"];
    ASSERT_TRUE(report.is_object()) << report.dump();
    // Turns one list of the report into lines of mode, count and value, such as "CSH 1 50.60".
    // Missing fields read as empty or 0 and so fail the comparison without an exception.
    const auto rows = [&](const char* list) {
        QStringList out;
        for (const TestBackend::Json& row : report[list])
            out << QStringLiteral("%1 %2 %3")
                       .arg(QString::fromStdString(row.value("paymentMode", std::string())))
                       .arg(row.value("saleCount", 0.0))
                       .arg(row.value("saleValue", 0.0), 0, 'f', 2);
        return out;
    };
    // Three payments of 50.60 make 151.80. The split has one MULTI row here, and its parts are not
    // added to the CSH and BNK rows.
    EXPECT_EQ(rows("saleDetails"), QStringList({"CSH 1 50.60", "BNK 1 50.60", "MULTI 1 50.60", "TOT 3 151.80"}));
    // Holds the plain card payment; the card part of the split has a list of its own below.
    EXPECT_EQ(rows("orderBankPgWiseArr"), QStringList({"Visa 1 50.60", "TOT 1 50.60"}));
    // The MULTI row is the whole payment and the rows after it are its parts. TOT counts the
    // payment once, at 50.60, and does not add the parts on top.
    EXPECT_EQ(rows("saleDetailsSplit"), QStringList({"MULTI 1 50.60", "BNK 1 20.60", "CSH 1 30.00", "TOT 1 50.60"}));
    // The mada row is the card's part, 20.60, while MULTI and TOT stay at the whole payment's
    // 50.60.
    EXPECT_EQ(rows("orderBankPgSplitWiseArr"), QStringList({"MULTI 1 50.60", "mada 1 20.60", "TOT 1 50.60"}));
    // One return of the two posted. With the other shift's counted in, this would read "CSH 2
    // 50.60".
    EXPECT_EQ(rows("saleReturnDetails"), QStringList({"CSH 1 25.30"}));
    EXPECT_EQ(report["orderBankPgWiseArr"][0].value("paymentModeAr", std::string()), "فيزا");
    EXPECT_EQ(report["taxDetails"][0].value("totalOrderAmt", 0.0), 151.8);
    // 3 x 6.60 = 19.80. The return lowers neither the sales total nor the VAT in this row.
    EXPECT_EQ(report["taxDetails"][0].value("totalTaxAmt", 0.0), 19.8);
    // The details must be those of the shift opened above. Its balance, checked next, is 150.00 +
    // 50.60 + 30.00 - 25.30 = 205.30.
    EXPECT_EQ(report["terminalShiftDetails"].value("posShiftManagementId", std::string()), shift.get<std::string>());
    // The drawer closes with the opening 150.00, the cash of the cash order
    // and of the split, less the cash given back in this shift.
    EXPECT_EQ(report["terminalShiftDetails"].value("currentBalance", 0.0), 205.3);
    EXPECT_TRUE(QString::fromStdString(report["terminalShiftDetails"].value("openingDate", std::string()))
                    .startsWith(QDate::currentDate().toString(Qt::ISODate)));

    // The next day of the counter starts from nothing but its own opening cash.
    callBackend(nam, *backend, "api/auth/erp/inventory/pos/closing-day", {{"posTerminalCode", "1"}}, bearer);
    // The day was closed just before. Opening the same terminal again has to begin a new shift, or
    // the old payments would still be in the report that follows.
    callBackend(nam, *backend, "api/auth/erp/inventory/pos/opening-day",
                {{"posTerminalCode", "1"}, {"openingbalance", "80.00"}, {"openingUser", "501"}}, bearer);
    const TestBackend::Json next = callBackend(nam, *backend, "api/auth/erp/inventory/pos/day-close-report",
                                               {{"posTerminalId", "1"}}, bearer)["data"];
    // A day without sales still has its TOT row, with zeros, while the list of returns is simply
    // empty.
    EXPECT_EQ(next["saleDetails"], TestBackend::Json::parse(R"([{"paymentMode":"TOT","saleCount":0,"saleValue":0.0}])"));
    EXPECT_EQ(next["saleReturnDetails"], TestBackend::Json::array());
    EXPECT_EQ(next["terminalShiftDetails"].value("currentBalance", 0.0), 80.0);
}

namespace {

// A signed-in cashier's bearer token.
QString bearerOf(QNetworkAccessManager& nam, TestBackend& backend, const char* user) {
    const TestBackend::Json token = callBackend(nam, backend, "user/v1/generate-token",
                                                {{"grant_type", "password"}, {"username", user}, {"password", "Cashier@123"}});
    // A reply without a token gives an empty string, which some callers assert on. With an empty
    // token, call sends no Authorization header.
    return QString::fromStdString(token["data"].value("access_token", std::string()));
}

} // namespace

// The board's two lists answer for the backend's day: the day's counter
// orders, and the reservations that start on the day asked for.
TEST(TestBackendTest, TheLiveOrderAndReservationListsAnswerByDay) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    // Pins the backend's day, so the dates expected below do not depend on when the test runs.
    backend->state()["live_orders"]["day"] = "2026-03-04";
    QNetworkAccessManager nam;
    const QString bearer = bearerOf(nam, *backend, "cashier1");
    ASSERT_FALSE(bearer.isEmpty());
    const TestBackend::Json branch = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"status", "ALL"}, {"languageId", "3"}};

    // The reply goes through the till's own parser and not through raw JSON checks, so a field the
    // board could not read shows up here too. The parser takes text, which is why the data is
    // dumped again.
    const auto counterRows = [&] {
        const TestBackend::Json reply = callBackend(nam, *backend, "api/auth/erp/counter/list-pending-orders", branch, bearer);
        return pendingordersFromJsonPend(QString::fromStdString(reply["data"].dump()), QStringLiteral("RESTAURANT"));
    };
    QList<LiveOrderList> rows = counterRows();
    QStringList seen;
    for (const LiveOrderList& row : rows) {
        EXPECT_TRUE(row.addDate->startsWith("2026-03-04T")) << row.addDate->toStdString();
        // Successive arg calls fill the lowest places still open: the first fills 1 and 2, the
        // second 3 and the last 4 and 5.
        seen << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(*row.displayOrderId, *row.deliveryType)
                    .arg(*row.deliveryStatus)
                    .arg(*row.orderStatus, row.deliveryTypeLabel);
    }
    // Orders 2003 and 2007 are both HDL, yet one is labelled with its company and the other
    // DELIVERY, so the delivery type alone does not settle the label. 2005, with status C, stays
    // on the list.
    EXPECT_EQ(seen, QStringList({"2001 PFS 1 A TAKE OUT", "2002 EFR 2 A EAT IN", "2003 HDL 3 A Fast Riders",
                                 "2004 DRT 4 A DRIVE THRU", "2005 PFS 1 C TAKE OUT", "2006 EFR 2 A EAT IN",
                                 "2007 HDL 1 A DELIVERY"}));
    // Index 5 is order 2006. Its delivery type reads EFR, the same as order 2002, so the order
    // type is what is checked here.
    EXPECT_EQ(rows[5].orderType, "RES");
    // Status times in the backend's date-time form, as the board reads them.
    EXPECT_EQ(rows[2].orderReadyTimeStr, "2026-03-04 10:05:00");
    // Moving the day on while the backend runs must move the orders' dates with it, so the dates
    // have to be worked out when the list is asked for.
    backend->state()["live_orders"]["day"] = "2026-03-05";
    rows = counterRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.first().addDate->startsWith("2026-03-05T"));
    // A copy, so that the reservation checks below still ask for branch B01. A branch without
    // orders has to answer with an empty array and not with null.
    TestBackend::Json otherBranch = branch;
    otherBranch["branchCode"] = "B02";
    EXPECT_EQ(callBackend(nam, *backend, "api/auth/erp/counter/list-pending-orders", otherBranch, bearer)["data"],
              TestBackend::Json::array());

    backend->state()["live_orders"]["day"] = "2026-03-04";
    // Asks with status "A" in place of the "ALL" used for the counter orders, and for the day
    // given.
    const auto reservationIds = [&](const char* day) {
        TestBackend::Json body = branch;
        body["status"] = "A";
        body["reservationDate"] = day;
        const TestBackend::Json reply = callBackend(nam, *backend, "api/online/counter/reservation/list", body, bearer);
        QStringList ids;
        for (const ReservationListModel& r : reservationListFromjson(QString::fromStdString(reply["data"].dump())))
            ids << *r.reservationId;
        return ids;
    };
    EXPECT_EQ(reservationIds("2026-03-04"), QStringList({"RES-3001", "RES-3002", "RES-3003", "RES-3004"}));
    // The backend's own day is still the 4th. The reservation of the 5th is found because the day
    // in the request decides.
    EXPECT_EQ(reservationIds("2026-03-05"), QStringList({"RES-3005"}));
    EXPECT_EQ(reservationIds("2026-03-06"), QStringList());
}

// A reservation the sales screen saves is listed for its day in the list's
// own form: its lines, its total and its table.
TEST(TestBackendTest, ASavedReservationIsListedForItsDay) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    // The demo's reservations follow this day, so it has to match the date of the one saved below
    // for both to be in the same list.
    backend->state()["live_orders"]["day"] = "2026-03-04";
    QNetworkAccessManager nam;
    const QString bearer = bearerOf(nam, *backend, "cashier1");

    // Filled in and turned into JSON by the sales screen's own model, so the field names that
    // reach the backend are those the till really sends.
    OrderInitRequestModel request;
    request.companyCode = QStringLiteral("C101");
    request.branchCode = QStringLiteral("B01");
    request.customerName = QStringLiteral("Huda Al-Zahrani");
    request.mobile = QStringLiteral("0509876543");
    request.deliveryType = QStringLiteral("EFR");
    request.tableName = QStringLiteral("T2");
    request.txnChannel = QStringLiteral("WIN");
    request.reservationFromDateAndTime = QStringLiteral("2026-03-04 18:00:00");
    request.reservationToDateAndTime = QStringLiteral("2026-03-04 19:00:00");
    OrderItems line;
    line.itemId = QStringLiteral("1002");
    line.unitId = QStringLiteral("U1");
    line.itemName = QStringLiteral("Lamb Kofta");
    line.itemNamewithtAR = QStringLiteral(u"كفتة لحم");
    line.unit = QStringLiteral("Plate");
    line.itemUnitPrice = QStringLiteral("35.5");
    line.purchaseCount = QStringLiteral("2");
    // Two at 35.50 are 71.00 with VAT: 61.74 before tax and 9.26 of tax. The listed total has to
    // be put together again from these.
    line.itemTotal = 61.74;
    line.totalTax = 9.26;
    AdditionalNotes note;
    note.additionalNoteId = 11;
    note.noteEn = QStringLiteral("No onions");
    note.noteAr = QStringLiteral(u"بدون بصل");
    line.itemNotes = QList<AdditionalNotes>{note};
    request.orderItems = QList<OrderItems>{line};
    // The table is sent by its id as text; the list gives it back as the number 2.
    request.reservationTables = QList<ReservationTable>{ReservationTable{QStringLiteral("2")}};
    const TestBackend::Json saved = callBackend(nam, *backend, "api/online/counter/reservation/order/save",
                                                request.toJsonReservation(), bearer);
    // The saved reservation has an id starting with RSV-, which tells it from the demo's RES- ones
    // in the list below.
    ASSERT_EQ(saved["data"]["reservationId"], "RSV-1") << saved.dump();

    const auto listFor = [&](const char* day) {
        const TestBackend::Json body = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"status", "A"}, {"reservationDate", day}};
        const TestBackend::Json reply = callBackend(nam, *backend, "api/online/counter/reservation/list", body, bearer);
        return reservationListFromjson(QString::fromStdString(reply["data"].dump()));
    };
    const QList<ReservationListModel> day = listFor("2026-03-04");
    QStringList ids;
    for (const ReservationListModel& r : day) ids << *r.reservationId;
    // Saved last, yet third in the list, because the list is sorted by when a reservation starts
    // and this one starts at 18:00.
    EXPECT_EQ(ids, QStringList({"RES-3001", "RES-3002", "RSV-1", "RES-3003", "RES-3004"})) << "by start";
    // Index 2 relies on the order just compared. The reference points into day, which therefore
    // has to outlive it.
    const ReservationListModel& listed = day[2];
    EXPECT_EQ(listed.customerName, "Huda Al-Zahrani");
    // The list holds the number as an integer, which loses the leading zero of 0509876543.
    // mobileShown() puts it back for display.
    EXPECT_EQ(listed.mobile, 509876543);
    EXPECT_EQ(listed.mobileShown(), "0509876543");
    EXPECT_EQ(listed.displayOrderId, "#");
    EXPECT_EQ(listed.deliveryType, "EFR");
    EXPECT_EQ(listed.reservationFromDateTime, "2026-03-04 18:00:00");
    EXPECT_EQ(listed.reservationToDateTime, "2026-03-04 19:00:00");
    EXPECT_EQ(listed.status, "A");
    // 61.74 + 9.26, as text with one decimal. The form matters because the two strings are
    // compared.
    EXPECT_EQ(listed.totalAmount, "71.0");
    // The tables, like the items and the notes further down, may be absent from a listed
    // reservation, so they are checked before they are dereferenced.
    ASSERT_TRUE(listed.reservationTables);
    ASSERT_EQ(listed.reservationTables->size(), 1);
    EXPECT_EQ(listed.reservationTables->first().table->tableId, 2);
    EXPECT_EQ(listed.reservationTables->first().table->tableName, "T2");
    ASSERT_TRUE(listed.reservationItems);
    ASSERT_EQ(listed.reservationItems->size(), 1);
    const ReservationItems& item = listed.reservationItems->first();
    EXPECT_EQ(item.itemId, "1002");
    EXPECT_EQ(item.itemNameAr, QStringLiteral(u"كفتة لحم"));
    EXPECT_EQ(item.unitName, "Plate");
    // Sent as the text "35.5" and "2", read back as numbers.
    EXPECT_EQ(item.itemUnitPrice, 35.5);
    EXPECT_EQ(item.purchaseCount, 2.0);
    EXPECT_EQ(item.itemTotal, 61.74);
    ASSERT_TRUE(item.itemNotes);
    // Sent as additionalNoteId and read here as noteId: the list has its own form for a note, and
    // the id must survive the change.
    EXPECT_EQ(item.itemNotes->first().noteId, 11);
    EXPECT_EQ(item.itemNotes->first().noteAr, QStringLiteral(u"بدون بصل"));
    EXPECT_TRUE(listFor("2026-03-05").size() == 1) << "only the demo reservation of the next day";
}

// Each cashier's latest sign-in stays valid, as on the real service: a second
// till signing in as another cashier leaves the first till's session alone,
// while signing in again as the same cashier ends that cashier's earlier one.
TEST(TestBackendTest, EachCashiersLatestSignInStaysValid) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    // A token counts as accepted when the list route answers with an array. A refusal has no such
    // array, so the null default makes this false.
    const auto accepted = [&](const QString& token) {
        return callBackend(nam, *backend, "api/auth/erp/inventory/pos-terminal-master/list-lite", TestBackend::Json::object(),
                           token)
            .value("data", TestBackend::Json())
            .is_array();
    };
    const QString first = bearerOf(nam, *backend, "cashier1");
    const QString second = bearerOf(nam, *backend, "cashier2");
    ASSERT_FALSE(first.isEmpty());
    // Were the two tokens the same, the checks below could not tell one session from the other.
    ASSERT_NE(first, second);
    EXPECT_TRUE(accepted(first));
    EXPECT_TRUE(accepted(second));
    const QString again = bearerOf(nam, *backend, "cashier1");
    // Signing in again as cashier1 must end the earlier session of that cashier and leave
    // cashier2's alone, which the two checks after this one confirm.
    EXPECT_FALSE(accepted(first));
    EXPECT_TRUE(accepted(again));
    EXPECT_TRUE(accepted(second));
    // A token that no sign-in above handed out must be refused, or the accepted ones would prove
    // nothing.
    EXPECT_FALSE(accepted(QStringLiteral("access-login-99")));
}

// A saved delivery order names its company, so the till can show it when the
// order is opened again from the pending list.
TEST(TestBackendTest, ASavedDeliveryOrderNamesItsCompany) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const QString bearer = bearerOf(nam, *backend, "cashier1");
    // A line with no names, amounts or tax details is enough here, since the test is about the
    // company alone.
    const TestBackend::Json line = {{"itemId", "1001"}, {"unitId", "U1"}, {"itemPricecc", "23.0"}, {"purchaseCount", "1"}};
    // The request gives just the company's id; the reply has to bring its names.
    const TestBackend::Json order =
        callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                    {{"deliveryType", "HDL"}, {"deliveryCompanyId", "1"}, {"orderItems", {line}}}, bearer);
    const TestBackend::Json company = order["data"].value("deliveryCompanyDetails", TestBackend::Json());
    ASSERT_TRUE(company.is_object()) << order.dump();
    EXPECT_EQ(company.value("displayName", std::string()), "Fast Riders");
    EXPECT_EQ(company.value("displayNameAr", std::string()), "الراكب السريع");
    // The lite details, which open the order again, carry it as a company
    // record the till reads; so do they for the demo's delivery order.
    for (const TestBackend::Json& id : {order["data"]["orderId"], TestBackend::Json("1002")}) {
        const TestBackend::Json details =
            callBackend(nam, *backend, "pos/v1/erp/counter/order/details", {{"orderId", id}}, bearer);
        // Declared outside the assertion, because a variable declared inside the macro's statement
        // would be gone after it.
        OrderDetailsLiteModel lite;
        // A field of the wrong shape would make the parser throw. Caught here, it is reported
        // together with the reply and does not simply break off the test.
        ASSERT_NO_THROW(lite = OrderDetailsLiteModel::fromJson(details["data"])) << details.dump();
        ASSERT_TRUE(lite.deliveryCompany) << details.dump();
        EXPECT_EQ(lite.deliveryCompany->deliveryCompanyName, "Fast Riders");
        EXPECT_EQ(lite.deliveryCompany->deliveryCompanyNameAr, QStringLiteral(u"الراكب السريع"));
    }
}

// Lines added to a saved order of a merchant with a 10 % service charge: the
// add-more reply agrees with itself to the halala. Its taxable amount and
// its service charge make the payable amount less its VAT, and its tax
// summaries (taxable and VAT of each category) add up to the payable amount.
// Prices holding their VAT and prices with it on top, whole and odd amounts.
TEST(TestBackendTest, AnAddMoreReplyWithAServiceChargeAddsUpToItsPayableAmount) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;
    const TestBackend::Json token = callBackend(
        nam, *backend, "user/v1/generate-token",
        {{"grant_type", "password"}, {"username", "cashier1"}, {"password", "Cashier@123"}});
    const QString bearer = QString::fromStdString(token["data"].value("access_token", std::string()));
    ASSERT_FALSE(bearer.isEmpty()) << token.dump();
    // A line as the till sends it: its price, quantity and amount (with its
    // VAT, in halalas) under a 15 % category that holds it ("I", category 1)
    // or has it on top ("E", category 2).
    const auto line = [](const char* itemId, double price, const char* qty, const char* taxType) {
        // The quantity is sent as text but needed as a number for the amount.
        const double quantity = QString::fromLatin1(qty).toDouble();
        // The type is compared as a std::string because == on two char pointers would compare
        // addresses. An "I" amount is price times quantity; an "E" amount gets its VAT on top:
        // 1.02 x 3 x 1.15 = 3.519, sent as 3.52.
        const double amount = taxType == std::string("I") ? price * quantity : price * quantity * 1.15;
        return TestBackend::Json{{"itemId", itemId},
                                 {"unitId", "U1"},
                                 {"itemNamecc", "Item"},
                                 {"itemPricecc", QString::number(price, 'f', 2).toStdString()},
                                 {"purchaseCount", qty},
                                 {"totalAmountcc", std::round(amount * 100.0) / 100.0},
                                 {"itemTotalcc", nullptr},
                                 {"totalTaxcc", nullptr},
                                 {"taxDetails",
                                  {{{"taxId", taxType == std::string("I") ? 1 : 2},
                                    {"taxType", taxType},
                                    {"taxPercentage", 15}}}}};
    };
    struct Case {
        const char* what;
        std::vector<TestBackend::Json> saved, added;
    };
    // Amounts such as 3 x 17.35 or 7 x 7.77 leave fractions of a halala once VAT and the service
    // charge are worked out, which is where figures rounded one by one can stop adding up.
    const std::vector<Case> cases = {
        {"prices holding their VAT", {line("1001", 23.0, "2", "I")},
         {line("1002", 17.35, "3", "I"), line("1003", 9.99, "1", "I")}},
        {"odd prices holding their VAT", {line("1001", 12.45, "3", "I")},
         {line("1002", 7.77, "7", "I"), line("1003", 33.33, "1", "I")}},
        {"prices with their VAT on top", {line("3001", 1.02, "3", "E")},
         {line("3002", 10.01, "1", "E"), line("3003", 4.35, "3", "E")}},
        {"both kinds", {line("1001", 28.0, "1", "I")}, {line("3001", 19.99, "2", "E"), line("1002", 12.0, "1", "I")}},
    };
    // Turns an amount, sent as a number or as text, into whole halalas: 50.6 and "50.60" both
    // become 5060. The sums below are then exact and need no tolerance.
    const auto h = [](const TestBackend::Json& v) {
        return qRound64((v.is_number() ? v.get<double>() : QString::fromStdString(v.get<std::string>()).toDouble()) *
                        100.0);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TestBackend::Json saved =
            callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                        {{"deliveryType", "EFR"}, {"orderItems", c.saved}}, bearer);
        const TestBackend::Json orderId = saved["data"]["orderId"];
        ASSERT_TRUE(orderId.is_string()) << saved.dump();
        // This route takes a bare array of lines, and each line names the order it joins. The
        // lines are copied in the loop so that the id can be added.
        TestBackend::Json added = TestBackend::Json::array();
        for (TestBackend::Json l : c.added) {
            l["orderId"] = orderId;
            added.push_back(l);
        }
        const TestBackend::Json reply =
            callBackend(nam, *backend, "api/auth/erp/counter/order/add-more-items", added, bearer);
        const TestBackend::Json order = reply["data"];
        ASSERT_TRUE(order.is_object()) << reply.dump();
        // The reply must hold the whole order, the lines saved earlier as well as the added ones.
        ASSERT_EQ(order["orderItemList"].size(), c.saved.size() + c.added.size());
        qint64 charges = 0;
        bool service = false;
        for (const TestBackend::Json& s : order["orderSundries"]) {
            // A sundry of type "S" is taken off the order, so it goes into the sum with a minus
            // sign.
            const bool allowance = s["billSundry"].value("sundryType", std::string()) == "S";
            charges += allowance ? -h(s["amount"]) : h(s["amount"]);
            service = service || s["billSundryName"] == "Service charge";
        }
        // Without this, the sums below could agree for an order that carries no service charge,
        // and the case would prove nothing.
        EXPECT_TRUE(service) << order["orderSundries"].dump();
        const qint64 payable = h(order["totalPayableAmt"]);
        // For two plates at 23.00, for instance, the taxable 40.00 and the charge of 4.00 make
        // 44.00, which is 50.60 less 6.60.
        EXPECT_EQ(h(order["totalTaxableAmt"]) + charges, payable - h(order["totalTaxAmt"]))
            << "the taxable amount and the service charge against the payable amount less its VAT";
        // The taxable amounts and VAT of the categories must reach the payable amount with no
        // sundry added, so the service charge has to be counted inside them.
        qint64 summaries = 0, vat = 0;
        for (const TestBackend::Json& t : order["taxDetails"]) {
            summaries += h(t["totalTaxableAmount"]) + h(t["totalTaxAmount"]);
            vat += h(t["totalTaxAmount"]);
        }
        EXPECT_EQ(summaries, payable) << order["taxDetails"].dump();
        EXPECT_EQ(vat, h(order["totalTaxAmt"]));
        // Saved with all its lines at once, the order comes to the same.
        std::vector<TestBackend::Json> all = c.saved;
        all.insert(all.end(), c.added.begin(), c.added.end());
        // A second, separate order with the same lines in the same order. Equal totals mean that
        // adding lines later rounds no differently from saving them together.
        const TestBackend::Json whole = callBackend(nam, *backend, "api/auth/erp/counter/order/init",
                                                    {{"deliveryType", "EFR"}, {"orderItems", all}}, bearer);
        EXPECT_EQ(h(whole["data"]["totalPayableAmt"]), payable);
        EXPECT_EQ(h(whole["data"]["totalTaxAmt"]), h(order["totalTaxAmt"]));
    }
}
