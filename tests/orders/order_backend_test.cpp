/*
 * Runs one order through its life against a test backend over HTTP: created, extended, listed,
 * read in detail, found by table and cancelled. The steps build on each other, since the order id
 * from the first reply feeds the later requests and the backend keeps the order between them.
 * Replies are parsed with the same models the other tests use, so the backend's JSON has to fit
 * them. The end checks stored copies of the demo orders and the refusal of an empty order.
 */
#include "orders_test_support.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Posts JSON with the backend's current token; the envelope of the reply.
Json post(TestBackend& backend, QNetworkAccessManager& nam, const char* path, const Json& body) {
    QNetworkRequest req(QUrl(backend.baseUrl() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    req.setRawHeader("Authorization", "Bearer access-0");
    QNetworkReply* reply = nam.post(req, wire::dumpBytes(body));
    if (!waitUntil([&] { return reply->isFinished(); })) return Json();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return wire::parse(bytes);
}

TEST(OrderBackend, OrderEndpointsAnswerInTheOrderShape) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    QNetworkAccessManager nam;

    // A new order from one cart line in the line's own JSON form.
    OrderItems line;
    line.itemId = QStringLiteral("1001");
    line.unitId = QStringLiteral("U1");
    line.itemName = QStringLiteral("Chicken Kebab");
    line.unit = QStringLiteral("Plate");
    line.itemPrice = QStringLiteral("28.0");
    line.purchaseCount = QStringLiteral("2");
    // Net 48.7 plus tax 7.3 makes 56.0, which equals 2 × 28.0; the reply's totalAmount is checked
    // against that sum.
    line.itemTotal = 48.7;
    line.totalTax = 7.3;
    AdditionalNotes note;
    note.additionalNoteId = 11;
    note.noteType = QStringLiteral("NOTE");
    note.noteEn = QStringLiteral("No onion");
    line.itemNotes = QList<AdditionalNotes>{note};
    Json request = Json::object();
    request["deliveryType"] = "EFR";
    request["tableId"] = "7";
    request["tableName"] = "T7";
    request["orderItems"] = Json::array({line.toJson()});
    const Json created = post(*backend, nam, "api/auth/erp/counter/order/init", request);
    // The default 0 makes a reply without a responseCode fail here, and the dump shows what came
    // back.
    ASSERT_EQ(created.value("responseCode", 0), 1) << created.dump();
    const auto order = OrderInitResponseModel::fromJson(created["data"]);
    EXPECT_EQ(order.tagColor, 0xFF0F7BCFu);
    EXPECT_EQ(order.tableDetails->tableName, "T7");
    ASSERT_EQ(order.orderItemList->size(), 1);
    EXPECT_EQ((*order.orderItemList)[0].itemName, "Chicken Kebab");
    EXPECT_DOUBLE_EQ(*(*order.orderItemList)[0].totalAmount, 56.0);
    EXPECT_EQ((*(*order.orderItemList)[0].itemNotes)[0].additionalNoteId, 11);
    // With the merchant's 10 % service charge and its 15 % VAT.
    EXPECT_DOUBLE_EQ(order.totalPayableAmt.value_or(0), 62.44);

    // Lines added to it.
    OrderItems more = line;
    // The order id inside the line says which order to extend; the body is a bare array. The same
    // item stays a second line and is not merged into the first.
    more.orderId = order.orderId;
    const Json added = post(*backend, nam, "api/auth/erp/counter/order/add-more-items", Json::array({more.toJson()}));
    ASSERT_EQ(added.value("responseCode", 0), 1) << added.dump();
    EXPECT_EQ(OrderInitResponseModel::fromJson(added["data"]).orderItemList->size(), 2);
    // The pending list names the order at its new amount.
    const Json pending =
        post(*backend, nam, "api/auth/erp/counter/list-pending-orders/by-counter/lite", Json::object());
    bool listed = false;
    for (const Json& row : pending["data"])
        if (row.value("orderId", Json()) == order.orderId->toStdString()) {
            listed = true;
            // The two defaults differ, so a key missing on both sides cannot pass as equal.
            EXPECT_DOUBLE_EQ(row.value("payableAmount", 0.0), added["data"].value("totalPayableAmt", -1.0));
            EXPECT_GT(row.value("payableAmount", 0.0), 62.44);
        }
    // Without this, a list lacking the order would pass, as the checks in the loop would never
    // run.
    EXPECT_TRUE(listed);

    // Its details, the open orders of its table, and a cancel.
    Json detailsBody = Json::object();
    detailsBody["orderId"] = order.orderId->toStdString();
    const Json details = post(*backend, nam, "pos/v1/erp/counter/order/details", detailsBody);
    EXPECT_EQ(OrderInitResponseModel::fromJson(details["data"]).displayOrderId, order.displayOrderId);

    Json tableBody = Json::object();
    tableBody["tableId"] = "7";
    const Json open = post(*backend, nam, "api/auth/erp/counter/order/pending-table-orders", tableBody);
    ASSERT_TRUE(open["data"].is_array());
    ASSERT_EQ(open["data"].size(), 1u); // the demo order at table 7 is paid
    EXPECT_EQ(OrderInitResponseModel::fromJson(open["data"][0]).orderId, order.orderId);

    EXPECT_EQ(post(*backend, nam, "api/auth/erp/counter/order/cancel", detailsBody).value("responseCode", 0), 1);
    // Cancelling takes the order off its table, so this must follow the check that found it there.
    EXPECT_TRUE(post(*backend, nam, "api/auth/erp/counter/order/pending-table-orders", tableBody)["data"].empty());

    // Every demo order survives a box round trip.
    for (const Json& demo : backend->state()["orders"]) {
        const auto o = OrderInitResponseModel::fromJson(demo);
        // Compares bytes, not members, so a field that changed kind on the way would show up too.
        EXPECT_EQ(hexOf(encode(decode<OrderInitResponseModel>(encode(o)))), hexOf(encode(o)));
    }

    // The default is 1 here, so a missing code counts as a failure and not as the expected
    // refusal.
    EXPECT_EQ(post(*backend, nam, "api/auth/erp/counter/order/init", Json::object()).value("responseCode", 1), 0);
}

} // namespace
