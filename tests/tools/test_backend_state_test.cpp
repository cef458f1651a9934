#include "support/test_support.h"

#include "businesses.h"

#include "large_catalogue.h"
#include "vat_on_top_goods.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The double as the merchant's back office a till meets again and again: its
// state kept across a restart, each business's data its own, the board, self
// orders and synced records as the real backend gives them.

namespace backend_state_test {
using Json = TestBackend::Json;

// A till's JSON call to the double; the reply's body as JSON (null when none).
Json post(TestBackend& backend, const QString& path, const Json& body, const QString& token = QString(),
          const QByteArray& raw = QByteArray(), const QByteArray& contentType = "application/json") {
    QNetworkAccessManager nam;
    QNetworkRequest req{QUrl(backend.baseUrl() + path)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QNetworkReply* reply = nam.post(req, raw.isNull() ? QByteArray::fromStdString(body.dump()) : raw);
    if (!waitUntil([&] { return reply->isFinished(); })) return Json();
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
}

QString signIn(TestBackend& backend, const char* user) {
    const Json token = post(backend, "user/v1/generate-token",
                            {{"grant_type", "password"}, {"username", user}, {"password", "Cashier@123"}});
    return QString::fromStdString(token["data"].value("access_token", std::string()));
}

// A GET of a page of the double: its HTTP status and body.
std::pair<int, QByteArray> getPage(const QString& url) {
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest{QUrl(url)});
    if (!waitUntil([&] { return reply->isFinished(); })) return {0, QByteArray()};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return {status, body};
}

Json data(const Json& reply) { return reply.is_object() && reply.contains("data") ? reply["data"] : Json(); }

// The counters a user's till lists: "name:O" or "name:C" by id.
std::map<long long, std::string> counters(TestBackend& backend, const QString& token) {
    std::map<long long, std::string> out;
    for (const Json& row : data(post(backend, "api/auth/erp/inventory/pos-terminal-master/list-lite", Json::object(), token)))
        out[row["posTerminalId"].get<long long>()] = row["terminalName"].get<std::string>() + ":" +
                                                     row["openClose"].get<std::string>();
    return out;
}

Json openDay(TestBackend& backend, const QString& token, const std::string& counter, const std::string& userId) {
    return post(backend, "api/auth/erp/inventory/pos/opening-day",
                {{"openingbalance", "100.00"}, {"userType", "CA"}, {"openingUser", userId}, {"posTerminalCode", counter}},
                token);
}

// A catalogue line as the till sends it: the unit's price (VAT inside), its
// item and unit records, its tax category.
Json tillLine(const Json& masters, const std::string& itemId, const std::string& unitId, double count) {
    for (const Json& group : masters["groups"])
        for (const Json& item : group["itemList"]) {
            if (item["itemId"] != itemId) continue;
            for (const Json& unit : item["selectedUnits"]) {
                if (unit["selectedUnitDetails"]["unitId"] != unitId) continue;
                const double price = unit["salesPrice"].is_number() ? unit["salesPrice"].get<double>()
                                                                    : std::stod(unit["salesPrice"].get<std::string>());
                Json line = {{"itemId", itemId},
                             {"unitId", unitId},
                             {"itemNamecc", item["itemName"]},
                             {"itemPricecc", QString::number(price, 'f', 2).toStdString()},
                             {"purchaseCount", QString::number(count).toStdString()},
                             {"totalAmountcc", price * count},
                             {"itemTotalcc", nullptr},
                             {"totalTaxcc", nullptr},
                             {"taxDetails", Json::array({item["taxCategories"]})},
                             {"itemDetailscc", {{"itemId", itemId}, {"itemName", item["itemName"]}}},
                             {"unitDetailscc", unit["selectedUnitDetails"]}};
                return line;
            }
        }
    return Json();
}

// A multipart upload of offline batch files, as the till's sync sends it.
Json upload(TestBackend& backend, const QString& token, const Json& form, const std::vector<std::pair<QString, Json>>& files) {
    const QByteArray boundary = "----till-batch-boundary";
    QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"data\"\r\n\r\n" +
                      QByteArray::fromStdString(form.dump()) + "\r\n";
    for (const auto& [name, records] : files)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name.toUtf8() +
                "\"\r\nContent-Type: application/json\r\n\r\n" + QByteArray::fromStdString(records.dump()) + "\r\n";
    body += "--" + boundary + "--\r\n";
    return post(backend, "sync/v1/offline/init", Json(), token, body, "multipart/form-data; boundary=" + boundary);
}

bool listsOrder(const Json& rows, const std::string& key, const Json& id) {
    if (!rows.is_array()) return false;
    for (const Json& row : rows)
        if (row.value(key, Json()) == id) return true;
    return false;
}

// The numbers the backend hands out, besides an order's, each issued once by
// cashier2's till: a payment (of an order made for it), the credit note of a
// return of that payment, a reservation, a cash transfer and the batch of an
// offline upload whose order is named offlineId. Each kind's number, as digits.
std::map<std::string, long long> issueNumbers(TestBackend& backend, const QString& token, const std::string& offlineId) {
    std::map<std::string, long long> out;
    const auto digits = [](const Json& id) {
        const std::string text = id.is_number_integer() ? std::to_string(id.get<long long>())
                                 : id.is_string()       ? id.get<std::string>()
                                                        : std::string();
        const size_t at = text.find_first_of("0123456789");
        return at == std::string::npos ? -1LL : std::stoll(text.substr(at));
    };
    const Json& masters = backend.state()["sales_masters"];
    const Json order = data(post(backend, "api/auth/erp/counter/order/init",
                                 {{"deliveryType", "PFS"}, {"orderItems", {tillLine(masters, "1001", "U1", 1)}}}, token));
    if (!order.is_object()) return out;
    const Json paid = data(post(backend, "api/auth/erp/counter/payment/init",
                                {{"txnRefNo", order["orderId"]}, {"paymentMode", "CSH"}, {"paymentType", "CSH"},
                                 {"posTerminalId", "2"}, {"netCollectedAmount", order["totalPayableAmt"]}},
                                token));
    out["payment"] = digits(paid.value("paymentId", Json()));
    const Json& line = order["orderItemList"][0];
    const Json returned = data(post(backend, "api/auth/erp/counter/return",
                                    {{"orderId", order["orderId"]}, {"paymentMode", "CSH"}, {"posShiftId", "SH-9001"},
                                     {"returnItems", {{{"itemId", "1001"}, {"returnQty", 1}}}},
                                     {"items", {{{"orderItemId", line["orderItemId"]}, {"returnQty", 1}}}}},
                                    token));
    out["returnId"] = digits(returned.value("returnId", Json()));
    out["creditNote"] = digits(returned.value("voucherNo", Json()));
    const Json reserved = data(post(backend, "api/online/counter/reservation/order/save",
                                    {{"companyCode", "C101"}, {"branchCode", "B01"}, {"customerName", "Huda"},
                                     {"reservationFromDateTime", "2026-12-20 19:00"},
                                     {"reservationToDateTime", "2026-12-20 21:00"}},
                                    token));
    out["reservation"] = digits(reserved.value("reservationId", Json()));
    const Json moved = data(post(backend, "api/auth/erp/inventory/pos/cash-transfer",
                                 {{"companyCode", "C101"}, {"branchCode", "B01"}, {"amount", 10.0},
                                  {"fromTerminalId", "1"}, {"toTerminalId", "2"}},
                                 token));
    out["cashTransfer"] = digits(moved.value("requestId", Json()));
    const Json offline = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"deliveryType", "PFS"},
                          {"orderType", "NRM"}, {"posShiftId", "SH-9001"}, {"posTerminalId", "2"},
                          {"cashierId", "CSH-2"}, {"displayOrderId", offlineId},
                          {"orderItems", {tillLine(masters, "1001", "U1", 1)}}};
    const Json batch = data(upload(backend, token, {{"companyCode", "C101"}, {"branchCode", "B01"}},
                                   {{"orders.json", Json::array({offline})}}));
    out["batch"] = digits(batch.value("syncId", Json()));
    return out;
}

} // namespace backend_state_test

using namespace backend_state_test;

// A backend stopped and started again on its folder goes on where it was: the
// open days, the orders and the numbers of the next ones (orders, payments,
// credit notes, reservations, cash transfers, upload batches); each test's backend
// keeps its state in a folder of its own.
TEST(TestBackendStateTest, KeepsItsStateAndNumbersAcrossARestart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string firstOrder;
    std::string storeShift;
    std::map<std::string, long long> issued;
    {
        TestBackend backend;
        ASSERT_TRUE(backend.loadDemoData());
        ASSERT_TRUE(backend.keepStateIn(folder.path()));
        ASSERT_TRUE(backend.start());
        const QString token = signIn(backend, "cashier2");
        issued = issueNumbers(backend, token, "OFF-2-1");
        const Json order = data(post(backend, "api/auth/erp/counter/order/init",
                                     {{"deliveryType", "PFS"},
                                      {"orderItems", {tillLine(backend.state()["sales_masters"], "1002", "U3", 1)}}},
                                     token));
        ASSERT_TRUE(order.is_object());
        firstOrder = order["displayOrderId"].get<std::string>();
        const QString store = signIn(backend, "store1");
        const Json day = data(openDay(backend, store, "21", "504"));
        ASSERT_TRUE(day.is_object());
        storeShift = day["posShiftManagementId"].get<std::string>();
    }
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("state.json.new")));

    TestBackend again;
    ASSERT_TRUE(again.loadDemoData());
    ASSERT_TRUE(again.keepStateIn(folder.path()));
    ASSERT_TRUE(again.start());
    const QString token = signIn(again, "cashier2");
    const Json pending = data(post(again, "api/auth/erp/counter/list-pending-orders/by-counter/lite",
                                   {{"pageNumber", 1}, {"pageSize", 100}}, token));
    EXPECT_TRUE(listsOrder(pending, "orderNo", firstOrder)) << pending.dump();
    const Json next = data(post(again, "api/auth/erp/counter/order/init",
                                {{"deliveryType", "PFS"},
                                 {"orderItems", {tillLine(again.state()["sales_masters"], "1002", "U3", 1)}}},
                                token));
    EXPECT_EQ(next.value("displayOrderId", std::string()), std::to_string(std::stoi(firstOrder) + 1));
    // Every other number follows the last one issued before the restart:
    // none is handed out twice.
    const std::map<std::string, long long> after = issueNumbers(again, token, "OFF-2-2");
    ASSERT_EQ(after.size(), issued.size());
    for (const auto& [kind, number] : issued) {
        SCOPED_TRACE(kind);
        EXPECT_GT(number, 0);
        EXPECT_EQ(after.at(kind), number + 1);
    }
    const QString store = signIn(again, "store1");
    EXPECT_EQ(counters(again, store), (std::map<long long, std::string>{{21, "Counter 1:O"}, {22, "Counter 2:C"}}));
    EXPECT_EQ(data(openDay(again, store, "21", "504")), Json()); // already open
    const Json opened = data(post(again, "api/auth/erp/inventory/pos-terminal-master/list-lite", Json::object(), store));
    EXPECT_EQ(opened[0]["currentShift"]["posShiftManagementId"], storeShift);

    // startBackend gives each backend a fresh folder of its own.
    auto first = startBackend();
    auto second = startBackend();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->stateFolder(), second->stateFolder());
    EXPECT_NE(first->stateFolder(), folder.path());
}

// Tills of two businesses on one backend at once: each lists and opens its own
// counters and is served its own catalogue, merchant and lists, whoever
// signed in last.
TEST(TestBackendStateTest, TwoBusinessesOnOneBackendKeepTheirOwnCountersAndData) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    const QString store = signIn(*backend, "store1");
    const QString service = signIn(*backend, "service1");
    const QString restaurant = signIn(*backend, "cashier1");
    EXPECT_EQ(counters(*backend, store), (std::map<long long, std::string>{{21, "Counter 1:C"}, {22, "Counter 2:C"}}));
    EXPECT_EQ(counters(*backend, service), (std::map<long long, std::string>{{41, "Counter 1:C"}, {42, "Counter 2:C"}}));
    EXPECT_EQ(counters(*backend, restaurant), (std::map<long long, std::string>{{1, "Counter 1:C"}, {2, "Counter 2:O"}}));

    ASSERT_TRUE(data(openDay(*backend, store, "21", "504")).is_object());
    EXPECT_EQ(counters(*backend, service), (std::map<long long, std::string>{{41, "Counter 1:C"}, {42, "Counter 2:C"}}));
    EXPECT_TRUE(data(openDay(*backend, service, "41", "506")).is_object());
    EXPECT_TRUE(data(openDay(*backend, restaurant, "1", "501")).is_object());
    EXPECT_EQ(counters(*backend, store), (std::map<long long, std::string>{{21, "Counter 1:O"}, {22, "Counter 2:C"}}));

    const auto goods = [&](const QString& token, const char* company, const char* branch) {
        QStringList names;
        for (const Json& item : data(post(*backend, "api/auth/erp/inventory/sale/item-list-lite",
                                          {{"companyCode", company}, {"branchCode", branch}, {"status", "A"}, {"languageId", "3"}},
                                          token)))
            names << QString::fromStdString(item["itemName"].get<std::string>());
        return names;
    };
    // Asked in turn, each till gets its own business's goods.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(goods(store, "C102", "B02").contains("Tomatoes"));
        EXPECT_TRUE(goods(service, "C104", "B04").contains("Car Wash"));
        EXPECT_TRUE(goods(restaurant, "C101", "B01").contains("Chicken Kebab"));
    }
    // The restaurant's orders, reservations and self orders are its own.
    EXPECT_EQ(data(post(*backend, "api/auth/erp/counter/get/last/orders-details", {{"pageNumber", 1}, {"pageSize", 50}}, store)),
              Json::array());
    EXPECT_FALSE(data(post(*backend, "api/auth/erp/counter/get/last/orders-details", {{"pageNumber", 1}, {"pageSize", 50}},
                           restaurant))
                     .empty());
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();
    EXPECT_EQ(data(post(*backend, "api/online/counter/reservation/list",
                        {{"companyCode", "C104"}, {"branchCode", "B04"}, {"status", "A"}, {"reservationDate", today}}, service)),
              Json::array());
    EXPECT_FALSE(data(post(*backend, "api/online/counter/reservation/list",
                           {{"companyCode", "C101"}, {"branchCode", "B01"}, {"status", "A"}, {"reservationDate", today}},
                           restaurant))
                     .empty());
    EXPECT_EQ(data(post(*backend, "api/online/counter/order/pending/list", {{"companyCode", "C102"}, {"branchCode", "B02"}}, store)),
              Json::array());
    // The restaurant's open day started when the backend first met it.
    const Json report = data(post(*backend, "api/auth/erp/inventory/pos/day-close-report",
                                  {{"companyCode", "C101"}, {"branchCode", "B01"}, {"cashierId", "502"}, {"posTerminalId", "2"}},
                                  restaurant));
    EXPECT_EQ(report["terminalShiftDetails"].value("openingDate", std::string()).substr(0, 10), today);
}

// The board lists the day's counter orders the tills saved, with their steps
// and cancellations, beside its demo orders.
TEST(TestBackendStateTest, TheBoardListsTheDaysCounterOrders) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    const QString token = signIn(*backend, "cashier2");
    const Json& masters = backend->state()["sales_masters"];
    const Json saved = data(post(*backend, "api/auth/erp/counter/order/init",
                                 {{"deliveryType", "PFS"}, {"orderItems", {tillLine(masters, "1001", "U1", 2)}}}, token));
    const Json dropped = data(post(*backend, "api/auth/erp/counter/order/init",
                                   {{"deliveryType", "DRT"}, {"orderItems", {tillLine(masters, "2001", "U4", 1)}}}, token));
    ASSERT_TRUE(saved.is_object() && dropped.is_object());
    post(*backend, "api/auth/erp/counter/order/cancel", {{"orderId", dropped["orderId"]}}, token);
    post(*backend, "api/auth/erp/counter/order/update-stage", {{"orderId", saved["orderId"]}, {"deliveryStatus", "2"}}, token);

    const auto row = [&](const Json& id) {
        const Json rows = data(post(*backend, "api/auth/erp/counter/list-pending-orders",
                                    {{"companyCode", "C101"}, {"branchCode", "B01"}, {"status", "ALL"}}, token));
        for (const Json& r : rows)
            if (r["orderId"] == id) return r;
        return Json();
    };
    const Json accepted = row(saved["orderId"]);
    ASSERT_TRUE(accepted.is_object());
    EXPECT_EQ(accepted["deliveryStatus"], 2);
    EXPECT_EQ(accepted["orderStatus"], "A");
    EXPECT_EQ(accepted["totalPayableAmt"], saved["totalPayableAmt"]);
    EXPECT_EQ(accepted["orderTimeStr"].get<std::string>().substr(0, 10), QDate::currentDate().toString(Qt::ISODate).toStdString());
    EXPECT_TRUE(accepted["orderAcceptTimeStr"].is_string());
    EXPECT_EQ(row(dropped["orderId"]).value("orderStatus", Json()), "C");
    EXPECT_TRUE(row("ORD-7101").is_object()); // the demo's own stay
}

// An accepted self order becomes the branch order the counter would make of
// the same dishes: the catalogue's prices (VAT inside), lines with their item
// and unit records, Arabic names and item group; the inbox asked the guest
// the same amount.
TEST(TestBackendStateTest, AnAcceptedSelfOrderIsPricedAndShapedAsAtTheCounter) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    const QString token = signIn(*backend, "cashier2");
    const Json placed = data(post(*backend, "demo/self-order", {{"lines", 3}}));
    const Json self = placed["order"];
    ASSERT_TRUE(self.is_object());
    Json counterLines = Json::array();
    for (const Json& line : self["onlineOrderItems"])
        counterLines.push_back(tillLine(backend->state()["sales_masters"], line["itemId"], line["unitId"],
                                        line["purchaseCount"].get<double>()));
    const Json atCounter = data(post(*backend, "api/auth/erp/counter/order/init",
                                     {{"deliveryType", "EFR"}, {"tableId", "1"}, {"orderItems", counterLines}}, token));
    ASSERT_TRUE(atCounter.is_object());

    const Json decided = data(post(*backend, "api/online/counter/order/status/update",
                                   {{"companyCode", "C101"}, {"branchCode", "B01"}, {"posTerminalId", "2"},
                                    {"posShiftId", "SH-9001"}, {"cashierId", "CSH-2"}, {"orderStatus", "S"},
                                    {"orderRefId", self["orderRefId"]}, {"languageId", "3"}},
                                   token));
    const Json orderId = decided["orderDetails"]["orderId"];
    ASSERT_TRUE(orderId.is_string()) << decided.dump();
    const Json branch = data(post(*backend, "pos/v1/erp/counter/order/details", {{"orderId", orderId}}, token));
    ASSERT_TRUE(branch.is_object());
    EXPECT_EQ(branch["totalPayableAmt"], atCounter["totalPayableAmt"]);
    EXPECT_EQ(branch["totalTaxAmt"], atCounter["totalTaxAmt"]);
    // The guest was asked the menu's prices, VAT inside (the branch order
    // adds the merchant's service charge, as the counter does).
    double menu = 0.0;
    for (const Json& line : counterLines) menu += line["totalAmountcc"].get<double>();
    EXPECT_NEAR(self["totalPayableAmt"].get<double>(), menu, 0.005);
    ASSERT_EQ(branch["orderItemList"].size(), self["onlineOrderItems"].size());
    for (const Json& line : branch["orderItemList"]) {
        SCOPED_TRACE(line.dump());
        EXPECT_TRUE(line["itemDetails"]["globalInventoryItemMaster"]["itemName"].is_string());
        EXPECT_TRUE(line["itemDetails"]["selectedGroup"]["itemgroupId"].is_string());
        EXPECT_TRUE(line["unitDetails"]["unitName"].is_string());
        EXPECT_TRUE(line["unitDetails"]["globalinventoryUnits"]["unitName"].is_string());
        // An order line's unit carries its version as a number, as the
        // branch's other orders do (the catalogue writes it as a text).
        EXPECT_TRUE(line["unitDetails"]["version"].is_number_integer()) << line["unitDetails"].dump();
    }
    EXPECT_EQ(branch["tableDetails"]["tableName"], "T1");
}

// What a till synced after working offline is in the backend's lists as if
// it had been sent online: an unpaid order in the pending list and the board,
// a paid one in the invoice list, a return in its day's close.
TEST(TestBackendStateTest, SyncedOfflineRecordsAreInTheListsAndTheDayClose) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    const QString token = signIn(*backend, "cashier2");
    const Json& masters = backend->state()["sales_masters"];
    const auto offlineOrder = [&](const char* id, const Json& line) {
        return Json{{"companyCode", "C101"}, {"branchCode", "B01"}, {"deliveryType", "PFS"}, {"orderType", "NRM"},
                    {"posShiftId", "SH-9001"}, {"posTerminalId", "2"}, {"cashierId", "CSH-2"},
                    {"displayOrderId", id}, {"orderItems", {line}}};
    };
    const Json form = {{"companyCode", "C101"}, {"branchCode", "B01"}};
    const Json orders = {offlineOrder("OFF-2-1", tillLine(masters, "1001", "U1", 1)),
                         offlineOrder("OFF-2-2", tillLine(masters, "1002", "U3", 2))};
    const Json payments = {{{"txnRefNo", "OFF-2-2"}, {"displayOrderId", "OFF-2-2"}, {"paymentMode", "CSH"},
                            {"paymentType", "CSH"}, {"posTerminalId", "2"}, {"netCollectedAmount", 71.0},
                            {"taxInclusiveAmount", 71.0}, {"totalTax", 9.26}}};
    const Json returns = {{{"orderId", "OFF-2-2"}, {"displayOrderId", "OFF-2-2"}, {"returnId", "R-OFF-1"},
                           {"posShiftId", "SH-9001"}, {"terminalId", "2"}, {"paymentMode", "CSH"},
                           {"taxInclusiveAmount", 35.5}, {"totalTaxableAmt", 30.87}, {"totalTax", 4.63}}};
    const Json sent = upload(*backend, token, form,
                             {{"orders.json", orders}, {"payments.json", payments}, {"returns.json", returns}});
    ASSERT_EQ(sent.value("responseCode", 0), 1) << sent.dump();

    const Json pending = data(post(*backend, "api/auth/erp/counter/list-pending-orders/by-counter/lite",
                                   {{"pageNumber", 1}, {"pageSize", 100}}, token));
    EXPECT_TRUE(listsOrder(pending, "orderNo", "OFF-2-1")) << pending.dump();
    EXPECT_FALSE(listsOrder(pending, "orderNo", "OFF-2-2"));
    const Json details = data(post(*backend, "pos/v1/erp/counter/order/details", {{"orderId", "OFF-2-1"}}, token));
    ASSERT_EQ(details.value("orderItemList", Json::array()).size(), 1u); // it opens with its line
    const Json online = data(post(*backend, "api/auth/erp/counter/order/init",
                                  {{"deliveryType", "PFS"}, {"orderItems", {tillLine(masters, "1001", "U1", 1)}}}, token));
    EXPECT_EQ(details["totalPayableAmt"], online["totalPayableAmt"]); // reckoned as the same order sent online
    const Json invoices = data(post(*backend, "api/auth/erp/counter/get/last/orders-details",
                                    {{"pageNumber", 1}, {"pageSize", 50}}, token));
    EXPECT_TRUE(listsOrder(invoices, "orderNo", "OFF-2-2")) << invoices.dump();
    const Json board = data(post(*backend, "api/auth/erp/counter/list-pending-orders",
                                 {{"companyCode", "C101"}, {"branchCode", "B01"}, {"status", "ALL"}}, token));
    EXPECT_TRUE(listsOrder(board, "orderId", "OFF-2-1"));

    const Json report = data(post(*backend, "api/auth/erp/inventory/pos/day-close-report",
                                  {{"companyCode", "C101"}, {"branchCode", "B01"}, {"cashierId", "502"}, {"posTerminalId", "2"}},
                                  token));
    EXPECT_EQ(report["saleReturnDetails"], Json::parse(R"([{"paymentMode":"CSH","saleCount":1,"saleValue":35.5}])"));
}

// The page of each invoice (the address its receipt's QR code holds) answers
// after the backend is stopped and started again as it did before, for
// every business; a page that was never made answers 404.
TEST(TestBackendStateTest, InvoicePagesAnswerAfterARestart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Paid {
        const char* user;
        const char* itemId;
        const char* unitId;
        const char* counter;
        QString path;  // the page's path on the backend
        QByteArray page;
    };
    std::vector<Paid> paid = {{"cashier2", "1001", "U1", "2", {}, {}}, {"store1", "3001", "SU1", "21", {}, {}}};
    {
        TestBackend backend;
        ASSERT_TRUE(backend.loadDemoData());
        ASSERT_TRUE(backend.keepStateIn(folder.path()));
        ASSERT_TRUE(backend.start());
        for (Paid& p : paid) {
            SCOPED_TRACE(p.user);
            const QString token = signIn(backend, p.user);
            const std::string business = businesses::ofUser(backend, p.user);
            const Json& masters = backend.scopeState(business)["sales_masters"];
            const Json line = tillLine(masters, p.itemId, p.unitId, 1);
            ASSERT_TRUE(line.is_object()) << p.itemId;
            const Json order = data(post(backend, "api/auth/erp/counter/order/init",
                                         {{"deliveryType", "PFS"}, {"orderItems", {line}}}, token));
            ASSERT_TRUE(order.is_object());
            const Json payment = data(post(backend, "api/auth/erp/counter/payment/init",
                                           {{"txnRefNo", order["orderId"]}, {"paymentMode", "CSH"}, {"paymentType", "CSH"},
                                            {"posTerminalId", p.counter}, {"netCollectedAmount", order["totalPayableAmt"]}},
                                           token));
            const QString address = QString::fromStdString(payment.value("reportsQrStr", std::string()));
            ASSERT_TRUE(address.startsWith(backend.baseUrl())) << address.toStdString();
            p.path = address.mid(backend.baseUrl().size());
            const auto [status, page] = getPage(address);
            ASSERT_EQ(status, 200);
            EXPECT_TRUE(page.contains(payment["paymentId"].get<std::string>().c_str())) << page.toStdString();
            p.page = page;
        }
    }
    TestBackend again;
    ASSERT_TRUE(again.loadDemoData());
    ASSERT_TRUE(again.keepStateIn(folder.path()));
    ASSERT_TRUE(again.start());
    for (const Paid& p : paid) {
        SCOPED_TRACE(p.user);
        const auto [status, page] = getPage(again.baseUrl() + p.path);
        EXPECT_EQ(status, 200);
        EXPECT_EQ(page, p.page);
    }
    EXPECT_EQ(getPage(again.baseUrl() + "invoice/PAY-1").first, 404);
}

// With a large catalogue served, each business's till gets that many items
// of its own kind (made from its own goods, on its own branch), grouped and
// flat, asked in any order.
TEST(TestBackendStateTest, ALargeCatalogueIsEachBusinesssOwn) {
    auto backend = startBackend();
    ASSERT_TRUE(backend);
    const int items = 120;
    large_catalogue::serve(*backend, items);
    struct Business {
        const char* user;
        const char* company;
        const char* branch;
    };
    const Business all[] = {{"store1", "C102", "B02"}, {"cashier1", "C101", "B01"}, {"fuel1", "C103", "B03"},
                            {"service1", "C104", "B04"}};
    for (int round = 0; round < 2; ++round)
        for (const Business& b : all) {
            SCOPED_TRACE(::testing::Message() << b.user << " round " << round);
            const QString token = signIn(*backend, b.user);
            // The names of its own few items, which the large catalogue's names start with.
            QStringList own;
            for (const Json& group : backend->scopeState(businesses::ofUser(*backend, b.user))["sales_masters"]["groups"])
                for (const Json& item : group["itemList"]) own << QString::fromStdString(item["itemName"].get<std::string>());
            ASSERT_FALSE(own.isEmpty());
            const Json body = {{"companyCode", b.company}, {"branchCode", b.branch}, {"status", "A"}, {"languageId", "3"}};
            QStringList names;
            for (const Json& item : data(post(*backend, "api/auth/erp/inventory/sale/item-list-lite", body, token)))
                names << QString::fromStdString(item["itemName"].get<std::string>());
            int grouped = 0;
            for (const Json& group : data(post(*backend, "api/auth/erp/inventory/sale/item-list-by-grp/lite", body, token)))
                grouped += int(group["itemList"].size());
            EXPECT_EQ(names.size(), items);
            EXPECT_EQ(grouped, items);
            for (const QString& name : names) {
                const bool ownKind = std::any_of(own.begin(), own.end(),
                                                 [&](const QString& o) { return name.startsWith(o + QLatin1Char(' ')); });
                ASSERT_TRUE(ownKind) << name.toStdString();
            }
        }
}

// The goods priced with their VAT on top are the demo's only when asked for:
// then the restaurant and the store list them, grouped and flat, each with
// its 15 % on top and one price at every price list; the fuel station and the
// service business keep their own catalogues.
TEST(TestBackendStateTest, GoodsPricedWithTheirVatOnTopAreServedOnlyWhenAskedFor) {
    struct Business {
        const char* user;
        const char* company;
        const char* branch;
        bool sellsThem;
    };
    const Business all[] = {{"cashier1", "C101", "B01", true}, {"store1", "C102", "B02", true},
                            {"fuel1", "C103", "B03", false}, {"service1", "C104", "B04", false}};
    for (const bool asked : {false, true}) {
        auto backend = startBackend();
        ASSERT_TRUE(backend);
        if (asked) {
            ASSERT_TRUE(vat_on_top_goods::serve(*backend, QStringLiteral(TEST_BACKEND_DATA_DIR)));
        }
        for (const Business& b : all) {
            SCOPED_TRACE(::testing::Message() << b.user << (asked ? " asked" : " not asked"));
            const QString token = signIn(*backend, b.user);
            const Json body = {{"companyCode", b.company}, {"branchCode", b.branch}, {"status", "A"}, {"languageId", "3"}};
            // The goods with their VAT on top, by id: "price/price/..." at each price list.
            const auto onTop = [](const Json& items) {
                std::map<std::string, std::string> out;
                for (const Json& item : items) {
                    if (item["taxCategories"]["taxType"] == "I") continue;
                    std::string prices;
                    for (const Json& unit : item["selectedUnits"])
                        for (const char* list : {"salesPrice", "mrp", "distributorPrice", "wholeSalesPrice"})
                            prices += unit[list].dump() + "/";
                    out[item["itemId"].get<std::string>() + " " + item["taxCategories"]["taxType"].get<std::string>()] =
                        prices;
                }
                return out;
            };
            Json grouped = Json::array();
            for (const Json& group : data(post(*backend, "api/auth/erp/inventory/sale/item-list-by-grp/lite", body, token)))
                for (const Json& item : group["itemList"]) grouped.push_back(item);
            const Json flat = data(post(*backend, "api/auth/erp/inventory/sale/item-list-lite", body, token));
            ASSERT_FALSE(flat.empty());
            const std::map<std::string, std::string> expected =
                asked && b.sellsThem ? std::map<std::string, std::string>{{"3001 E", "1.02/1.02/1.02/1.02/"},
                                                                          {"3010 E", "10.0/10.0/10.0/10.0/"}}
                                     : std::map<std::string, std::string>{};
            EXPECT_EQ(onTop(grouped), expected);
            EXPECT_EQ(onTop(flat), expected);
        }
    }
}

// A cashier's user information carries the day it has open now: one it
// opened (before a restart as well, with that day's discount limit), none
// once its day was closed.
TEST(TestBackendStateTest, TheUserInformationCarriesTheCashiersOpenDay) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto dayOf = [](TestBackend& backend, const char* user) {
        const QString token = signIn(backend, user);
        return data(post(backend, "api/user/auth/get/by-username", {{"username", user}}, token))["cashierDetails"];
    };
    std::string storeShift;
    {
        TestBackend backend;
        ASSERT_TRUE(backend.loadDemoData());
        ASSERT_TRUE(backend.keepStateIn(folder.path()));
        ASSERT_TRUE(backend.start());
        EXPECT_TRUE(dayOf(backend, "store1")["currentShift"].is_null());
        const Json opened = data(openDay(backend, signIn(backend, "store1"), "21", "504"));
        ASSERT_TRUE(opened.is_object());
        storeShift = opened["posShiftManagementId"].get<std::string>();
        EXPECT_EQ(dayOf(backend, "cashier2")["currentShift"].value("posShiftManagementId", std::string()), "SH-9001");
        const QString restaurant = signIn(backend, "cashier2");
        const Json closed = post(backend, "api/auth/erp/inventory/pos/closing-day",
                                 {{"posTerminalCode", "2"}, {"closingBalance", "750.25"}, {"closingUser", "502"}}, restaurant);
        ASSERT_EQ(closed.value("responseCode", 0), 1) << closed.dump();
    }
    TestBackend again;
    ASSERT_TRUE(again.loadDemoData());
    ASSERT_TRUE(again.keepStateIn(folder.path()));
    ASSERT_TRUE(again.start());
    const Json store = dayOf(again, "store1");
    EXPECT_EQ(store["currentShift"].value("posShiftManagementId", std::string()), storeShift);
    EXPECT_EQ(store["currentShift"]["posTerrminalId"], 21);
    EXPECT_EQ(store["currentShift"]["openingDate"].get<std::string>().substr(0, 10),
              QDate::currentDate().toString(Qt::ISODate).toStdString());
    EXPECT_EQ(store["maxDiscountAmount"], store["currentShift"]["cashierDetails"]["maxDiscountAmount"]);
    EXPECT_TRUE(dayOf(again, "cashier2")["currentShift"].is_null());
    EXPECT_TRUE(dayOf(again, "cashier1")["currentShift"].is_null());
}
