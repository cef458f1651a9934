#include "route_helpers.h"

#include <QDateTime>
#include <QObject>
#include <optional>
#include <set>

// Cash transfers between the two demo terminals (state()["cash_transfer"]):
// new requests, the list of a terminal's received and sent requests, and the
// answers. The tills announce requests and answers themselves over the
// notification socket; the double relays those texts to the clients of the
// same merchant socket (see the relay at the end).

namespace {
using Json = TestBackend::Json;
using backend_json::bodyText;

Json& store(TestBackend& backend) {
    Json& s = backend.state()["cash_transfer"];
    if (!s.is_object()) s = Json{{"terminals", Json::array()}, {"requests", Json::array()}, {"nextId", 1}};
    return s;
}

std::optional<Json> terminal(TestBackend& backend, const std::string& id) {
    for (const Json& t : store(backend)["terminals"])
        if (std::to_string(t.value("posTerminalId", 0)) == id) return t;
    return std::nullopt;
}

// The time of a request or answer as the backend writes it: the merchant's
// local time (Saudi Arabia, three hours ahead of UTC) with its offset.
// A reply's message in the language the till asked in ("languageId" 3, as
// a number or a text, is Arabic), as the merchant backend answers.
QString inLanguage(const Json& body, const char* english, const char* arabic) {
    const Json id = body.is_object() ? body.value("languageId", Json(nullptr)) : Json(nullptr);
    const bool isArabic = (id.is_number_integer() && id.get<int>() == 3) || (id.is_string() && id == "3");
    return isArabic ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
}

std::string nowText() {
    const QDateTime local = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3 * 3600);
    return (local.toString(QStringLiteral("MM/dd/yyyy HH:mm")) + QStringLiteral(" +0300")).toStdString();
}

// A terminal as the list rows carry it.
Json listTerminal(const Json& t) {
    Json out = t;
    return out;
}

Json listRow(const Json& r) {
    Json row = Json::object();
    for (const char* key : {"requestId", "companyCode", "branchCode", "posShiftId", "voucherNo", "addUser", "bid",
                            "toTerminalCashier", "fromTerminalCashier"})
        row[key] = r.contains(key) ? r[key] : Json(nullptr);
    row["fromTerminal"] = listTerminal(r["fromTerminal"]);
    row["toTerminal"] = listTerminal(r["toTerminal"]);
    row["amount"] = r["amount"];
    row["status"] = r["status"];
    row["addDate"] = r["addDate"];
    row["modDate"] = r["modDate"];
    return row;
}
} // namespace

void registerCashTransferRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos/cash-transfer"), [&backend](const TestBackend::Request& request) {
        if (!backend_json::anyTillSignedIn(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        if (!body.is_object()) return TestBackend::Reply::badRequest(QStringLiteral("Bad request"));
        const auto amount = body.find("amount");
        if (amount == body.end() || !amount->is_number() || amount->get<double>() <= 0)
            return TestBackend::Reply::fail(QStringLiteral("Amount must be above zero"));
        const std::optional<Json> from = terminal(backend, bodyText(body, "fromTerminalId"));
        const std::optional<Json> to = terminal(backend, bodyText(body, "toTerminalId"));
        if (!from || !to || bodyText(body, "fromTerminalId") == bodyText(body, "toTerminalId"))
            return TestBackend::Reply::fail(QStringLiteral("Unknown terminal"));
        Json& s = store(backend);
        const int n = s.value("nextId", 1);
        s["nextId"] = n + 1;
        Json r = Json::object();
        r["requestId"] = "CT-" + std::to_string(1000 + n);
        r["companyCode"] = body.value("companyCode", Json(nullptr));
        r["branchCode"] = body.value("branchCode", Json(nullptr));
        r["fromTerminal"] = *from;
        r["toTerminal"] = *to;
        r["amount"] = *amount;
        r["posShiftId"] = body.value("posShiftId", Json(nullptr));
        r["status"] = "A";
        r["voucherNo"] = nullptr;
        r["addUser"] = body.value("addUser", Json(nullptr));
        r["addDate"] = nowText();
        r["modDate"] = nowText();
        r["bid"] = "ct-" + std::to_string(n);
        r["toTerminalCashier"] = body.value("toTerminalCashier", Json(nullptr));
        r["fromTerminalCashier"] = body.value("fromTerminalCashier", Json(nullptr));
        s["requests"].push_back(r);
        Json data = r;
        data.erase("toTerminalCashier");
        data.erase("fromTerminalCashier");
        data["fromTerminal"].erase("globalposTerminalMaster");
        data["toTerminal"].erase("globalposTerminalMaster");
        return TestBackend::Reply::ok(data, inLanguage(body, "Cash request sent", "تم إرسال طلب النقد"));
    });

    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos/cash-transfer/list"), [&backend](const TestBackend::Request& request) {
        if (!backend_json::anyTillSignedIn(backend, request)) return unauthorizedReply();
        const std::string id = bodyText(request.json(), "terminalId");
        Json received = Json::array();
        Json sent = Json::array();
        for (const Json& r : store(backend)["requests"]) {
            if (std::to_string(r["fromTerminal"].value("posTerminalId", 0)) == id) received.push_back(listRow(r));
            if (std::to_string(r["toTerminal"].value("posTerminalId", 0)) == id) sent.push_back(listRow(r));
        }
        return TestBackend::Reply::ok(Json{{"receivedRequests", received}, {"sentRequests", sent}});
    });

    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos/cash-transfer/accept"), [&backend](const TestBackend::Request& request) {
        if (!backend_json::anyTillSignedIn(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        const std::string status = bodyText(body, "status");
        if (status != "P" && status != "R") return TestBackend::Reply::fail(QStringLiteral("Unknown status"));
        Json& requests = store(backend)["requests"];
        for (Json& r : requests) {
            if (bodyText(r, "requestId") != bodyText(body, "requestId")) continue;
            if (bodyText(r, "status") != "A") return TestBackend::Reply::fail(QStringLiteral("Request already answered"));
            r["status"] = status;
            r["modDate"] = nowText();
            // The day of the giving counter that answered, for its day-close report.
            r["answerShiftId"] = body.value("posShiftId", Json(nullptr));
            return TestBackend::Reply::ok(nullptr, status == "P"
                                                       ? inLanguage(body, "Cash request accepted", "تم قبول طلب النقد")
                                                       : inLanguage(body, "Cash request rejected", "تم رفض طلب النقد"));
        }
        return TestBackend::Reply::fail(QStringLiteral("Request not found"));
    });

    // The merchant socket carries the texts that tills announce to each other
    // (cash transfers, the live board's orders, cancels and status moves, and
    // self-order decisions)
    // to every client of the same merchant socket, the sender included, as
    // the real service does.
    QObject::connect(&backend, &TestBackend::socketMessage, &backend, [&backend](const QString& path, const QString& message) {
        static const std::set<std::string> relayed = {"RECEIVE_CASH", "CASH_ACCEPT_REJECT", "ORDER-INIT", "ORDER-CANCEL",
                                                      "ORDER-STATUS-UPDATE", "SELF-ORDER-STATUS-UPDATE"};
        const Json j = Json::parse(message.toStdString(), nullptr, false);
        if (!j.is_object()) return;
        const std::string kind = j.value("msgFor", Json(nullptr)).is_string() ? j["msgFor"].get<std::string>() : "";
        if (relayed.count(kind)) backend.push(message, path);
    });
}
