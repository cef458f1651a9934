#include "businesses.h"
#include "route_helpers.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The merchant's counters and their days. state()["terminalDays"] holds, per
// counter id (as text), the open shift or null; it starts from the demo
// counters with the open day of cashier2 on Counter 2. Knobs for tests:
// the day-close report is reckoned from the day's records: the invoices of
// the payments taken on the counter in its open day, the credit notes of that
// day and the cash moved to and from other counters, with the closing balance
// the opening cash moved by the day's cash; state()["dayCloseReport"] replaces
// the report body (the text "sample" gives a report with every kind of row),
// state()["closingRefusal"] makes the backend refuse closing days with that
// message.

namespace {
using Json = TestBackend::Json;
using backend_json::bodyText;

// A copy of the demo user whose user id is userId, when there is one.
std::optional<Json> userById(TestBackend& backend, const std::string& userId) {
    for (const Json& user : backend.sharedState()["merchant"]["users"]) {
        const Json& info = user["userInformation"];
        if (info.is_object() && bodyText(info, "userId") == userId) return info;
    }
    return std::nullopt;
}

Json& days(TestBackend& backend) {
    Json& d = backend.state()["terminalDays"];
    if (d.is_object()) return d;
    Json fresh = Json::object();
    for (const Json& t : backend.state()["merchant"]["terminals"]) fresh[std::to_string(t.value("terminalId", 0))] = nullptr;
    // The days the business's demo users have open; opened as the backend
    // first meets them, so the day's time is when it was opened.
    const std::string opened = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    for (const Json& user : backend.sharedState()["merchant"]["users"]) {
        if (businesses::ofUser(backend, user.value("userName", std::string())) != backend.currentScope()) continue;
        const Json& cashier = user["userInformation"]["cashierDetails"];
        if (!cashier.is_object() || !cashier["currentShift"].is_object()) continue;
        Json shift = cashier["currentShift"];
        shift["openingDate"] = opened;
        fresh[std::to_string(shift.value("posTerrminalId", 0))] = shift;
    }
    backend.state()["terminalDays"] = fresh;
    return backend.state()["terminalDays"];
}

// The counter row of the list: English name, "O" or "C", the open day, the
// holder of the Arabic name and the id.
Json counterRow(const Json& terminal, const Json& shift) {
    Json row = Json::object();
    row["terminalName"] = terminal["terminalName"];
    row["openClose"] = shift.is_object() ? "O" : "C";
    if (shift.is_object()) {
        Json s = shift;
        s.erase("posTerrminalId");
        s.erase("terminalName");
        s.erase("terminalNameAr");
        row["currentShift"] = s;
    }
    row["globalposTerminalMaster"] = Json{{"terminalName", terminal["terminalNameAr"]}};
    row["posTerminalId"] = terminal["terminalId"];
    return row;
}

std::optional<Json> terminalById(TestBackend& backend, const std::string& id) {
    for (const Json& t : backend.state()["merchant"]["terminals"])
        if (std::to_string(t.value("terminalId", 0)) == id) return t;
    return std::nullopt;
}

// Every kind of row the report has: the single "BNK" row and the total rows
// that the till drops, card brands with Arabic names, a "CRD" return.
Json reportFixture() {
    return Json::parse(R"({
      "taxDetails": [{"totalTaxAmt": 45.0, "totalTaxableAmt": 300.0, "totalOrderAmt": 345.0,
                      "taxCategory": {"taxId": 1, "taxName": "VAT", "taxNameArabic": "ضريبة القيمة المضافة", "taxPercentage": 15}}],
      "orderBankPgWiseArr": [
        {"paymentMode": "VISA", "paymentModeAr": "فيزا", "saleCount": 2, "saleValue": 120.5},
        {"paymentMode": "MADA", "paymentModeAr": "مدى", "saleCount": 1, "saleValue": 60},
        {"paymentMode": "TOT", "saleCount": 3, "saleValue": 180.5}],
      "saleReturnDetails": [
        {"paymentMode": "CSH", "saleCount": 1, "saleValue": 11.5},
        {"paymentMode": "CRD", "saleCount": 2, "saleValue": 30}],
      "saleDetails": [
        {"paymentMode": "CSH", "saleCount": 5, "saleValue": 250.25},
        {"paymentMode": "BNK", "saleCount": 3, "saleValue": 180.5},
        {"paymentMode": "CRD", "saleCount": 1, "saleValue": 40},
        {"paymentMode": "TOT", "saleCount": 9, "saleValue": 470.75}],
      "saleDetailsSplit": [
        {"paymentMode": "CSH", "saleCount": 1, "saleValue": 20},
        {"paymentMode": "BNK", "saleCount": 1, "saleValue": 35},
        {"paymentMode": "MULTI", "saleCount": 1, "saleValue": 55},
        {"paymentMode": "TOT", "saleCount": 1, "saleValue": 55}],
      "orderBankPgSplitWiseArr": [
        {"paymentMode": "VISA", "paymentModeAr": "فيزا", "saleCount": 1, "saleValue": 35},
        {"paymentMode": "MULTI", "saleCount": 1, "saleValue": 35},
        {"paymentMode": "TOT", "saleCount": 1, "saleValue": 35}],
      "cashTransferDetails": {"cashTransfered": 100.0, "cashReceived": 25.5},
      "orderDelCompWiseArr": [{"delCompanyName": "Jahez", "delCompanyNameAr": "جاهز", "saleCount": 3, "saleValue": 90.0}]
    })");
}
// The cash a counter's open day gave to other counters and received from
// them: the accepted transfers answered (given) or asked for (received) in
// that day.
Json cashTransfersOfDay(TestBackend& backend, const std::string& terminalId, const Json& shift) {
    const std::string shiftId = bodyText(shift, "posShiftManagementId");
    double given = 0;
    double received = 0;
    const Json& store = backend.state().contains("cash_transfer") ? backend.state()["cash_transfer"] : Json();
    if (store.is_object() && store.contains("requests") && store["requests"].is_array())
        for (const Json& r : store["requests"]) {
            if (bodyText(r, "status") != "P" || shiftId.empty()) continue;
            const double amount = backend_json::real(r["amount"]);
            if (std::to_string(r["fromTerminal"].value("posTerminalId", 0)) == terminalId && bodyText(r, "answerShiftId") == shiftId)
                given += amount;
            if (std::to_string(r["toTerminal"].value("posTerminalId", 0)) == terminalId && bodyText(r, "posShiftId") == shiftId)
                received += amount;
        }
    return Json{{"cashTransfered", given}, {"cashReceived", received}};
}
} // namespace

namespace {
using backend_json::member;
using backend_json::real;
using backend_json::textOf;

double reportMoney(double amount) { return std::round(amount * 100.0) / 100.0; }

// Rows of a sales list in the order their keys first came, with a total.
struct SalesRows {
    std::vector<std::string> order;
    std::map<std::string, Json> rows;

    void add(const std::string& key, const std::string& arabic, double value) {
        if (!rows.count(key)) {
            order.push_back(key);
            rows[key] = Json{{"paymentMode", key}, {"paymentModeAr", arabic}, {"saleCount", 0}, {"saleValue", 0.0}};
        }
        Json& row = rows[key];
        row["saleCount"] = row["saleCount"].get<int>() + 1;
        row["saleValue"] = reportMoney(row["saleValue"].get<double>() + value);
    }
    // The rows, then "TOT" with what they add up to (a split's parts once:
    // its "MULTI" row is left out of the total of the parts' list).
    Json list(bool withTotal, bool multiIsTotal = false) const {
        Json out = Json::array();
        int count = 0;
        double value = 0.0;
        for (const std::string& key : order) {
            out.push_back(rows.at(key));
            if (multiIsTotal && key != "MULTI") continue;
            count += rows.at(key)["saleCount"].get<int>();
            value += rows.at(key)["saleValue"].get<double>();
        }
        if (withTotal)
            out.push_back(Json{{"paymentMode", "TOT"}, {"saleCount", count}, {"saleValue", reportMoney(value)}});
        return out;
    }
};

// The card brand of a charge id: its English and Arabic names.
std::pair<std::string, std::string> brandOf(TestBackend& backend, const Json& chargeId) {
    const Json brands = member(member(backend.state(), "card_brands"), "brands");
    if (brands.is_array())
        for (const Json& b : brands)
            if (textOf(member(b, "merchPgChargeId")) == textOf(chargeId))
                return {textOf(member(b, "paymentBrand")), textOf(member(b, "paymentBrandAr"))};
    return {textOf(chargeId, "#"), textOf(chargeId, "#")};
}

// The day's report from what the backend recorded for the counter and its
// shift: sales by mode (a card payment under its brand too), a split
// payment's parts, the credit notes by refund mode and the VAT of the day.
Json reportFromRecords(TestBackend& backend, const std::string& terminalId, const Json& shift) {
    SalesRows sales, brands, splitParts, splitBrands, returns;
    double total = 0.0, vat = 0.0, cashIn = 0.0, cashOut = 0.0;
    const Json invoices = member(backend.state(), "paidInvoices");
    if (invoices.is_array())
        for (const Json& inv : invoices) {
            if (textOf(member(inv, "posTerminalId")) != terminalId) continue;
            if (textOf(member(inv, "posShiftId")) != textOf(member(shift, "posShiftManagementId"))) continue;
            const double value = real(member(inv, "total"));
            total += value;
            vat += real(member(inv, "vat"));
            if (member(inv, "paymentType") == "MULTI") {
                sales.add("MULTI", "MULTI", value);
                splitParts.add("MULTI", "MULTI", value);
                splitBrands.add("MULTI", "MULTI", value);
                const Json parts = member(inv, "orderPaymentSplit");
                if (parts.is_array())
                    for (const Json& part : parts) {
                        const std::string mode = textOf(member(part, "paymentMode"));
                        const double amount = real(member(part, "paymentAmount"));
                        splitParts.add(mode, mode, amount);
                        if (mode == "CSH") cashIn += amount;
                        if (mode == "BNK") {
                            const auto [en, ar] = brandOf(backend, member(part, "pgChargeId"));
                            splitBrands.add(en, ar, amount);
                        }
                    }
                continue;
            }
            const std::string mode = textOf(member(inv, "paymentMode"));
            sales.add(mode, mode, value);
            if (mode == "CSH") cashIn += value;
            if (mode == "BNK") {
                const auto [en, ar] = brandOf(backend, member(inv, "pgChargeId"));
                brands.add(en, ar, value);
            }
        }
    const Json saved = member(member(backend.state(), "order_lists"), "returns");
    if (saved.is_array())
        for (const Json& ret : saved)
            if (textOf(member(ret, "posShiftId")) == textOf(member(shift, "posShiftManagementId"))) {
                returns.add(textOf(member(ret, "paymentMode")), "", real(member(ret, "totalAmount")));
                if (textOf(member(ret, "paymentMode")) == "CSH") cashOut += real(member(ret, "totalAmount"));
            }
    Json returnRows = Json::array();
    for (Json row : returns.list(false)) {
        row.erase("paymentModeAr");
        returnRows.push_back(row);
    }
    Json report = Json::object();
    report["taxDetails"] = Json::array({Json{{"totalTaxAmt", reportMoney(vat)},
                                             {"totalTaxableAmt", reportMoney(total - vat)},
                                             {"totalOrderAmt", reportMoney(total)},
                                             {"taxCategory", Json{{"taxId", 1},
                                                                  {"taxName", "VAT"},
                                                                  {"taxNameArabic", "ضريبة القيمة المضافة"},
                                                                  {"taxPercentage", 15}}}}});
    report["orderBankPgWiseArr"] = brands.list(true);
    report["saleReturnDetails"] = returnRows;
    report["saleDetails"] = sales.list(true);
    report["saleDetailsSplit"] = splitParts.list(true, true);
    report["orderBankPgSplitWiseArr"] = splitBrands.list(true, true);
    report["cashTransferDetails"] = cashTransfersOfDay(backend, terminalId, shift);
    report["orderDelCompWiseArr"] = Json::array();
    // The cash in the drawer: the opening cash, the cash taken less the cash
    // given back, and the cash received from other counters less that given.
    const Json moved = report["cashTransferDetails"];
    report["closingCash"] = reportMoney(real(member(shift, "openingbalance")) + cashIn - cashOut +
                                        real(member(moved, "cashReceived")) - real(member(moved, "cashTransfered")));
    return report;
}
} // namespace

std::string backend_json::openShiftId(TestBackend& backend, const std::string& terminalId) {
    const Json& open = days(backend);
    if (!open.contains(terminalId)) return std::string();
    const Json& shift = open[terminalId];
    return shift.is_object() ? bodyText(shift, "posShiftManagementId") : std::string();
}

Json backend_json::openDayOfUser(TestBackend& backend, const std::string& userId, const Json& recorded) {
    if (!userId.empty())
        for (const auto& [counter, shift] : days(backend).items())
            if (shift.is_object() && textOf(member(shift, "openingUser")) == userId) return shift;
    if (!recorded.is_object()) return Json();
    const Json& closed = backend.state()["closedShifts"];
    const Json id = member(recorded, "posShiftManagementId");
    if (closed.is_array() && std::find(closed.begin(), closed.end(), id) != closed.end()) return Json();
    return recorded;
}

void registerTerminalRoutes(TestBackend& backend) {
    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json open = days(backend);
                      Json list = Json::array();
                      for (const Json& t : backend.state()["merchant"]["terminals"]) {
                          const std::string id = std::to_string(t.value("terminalId", 0));
                          list.push_back(counterRow(t, open.contains(id) ? open[id] : Json()));
                      }
                      return TestBackend::Reply::ok(list);
                  });

    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos/opening-day"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        if (!body.is_object()) return TestBackend::Reply::badRequest(QStringLiteral("Bad request"));
        const std::string id = bodyText(body, "posTerminalCode");
        const std::optional<Json> terminal = terminalById(backend, id);
        if (!terminal) return TestBackend::Reply::fail(QStringLiteral("terminal not found"));
        if (days(backend)[id].is_object()) return TestBackend::Reply::fail(QStringLiteral("terminal is already open"));
        const std::string amount = bodyText(body, "openingbalance");
        double opening = 0;
        try {
            size_t used = 0;
            opening = std::stod(amount, &used);
            if (used != amount.size()) throw std::invalid_argument("amount");
        } catch (const std::exception&) {
            return TestBackend::Reply::fail(QStringLiteral("invalid opening balance"));
        }
        const std::string userId = bodyText(body, "openingUser");
        const std::optional<Json> user = userById(backend, userId);
        if (!user) return TestBackend::Reply::fail(QStringLiteral("unknown user"));
        const Json& c = (*user)["cashierDetails"];
        const int n = backend.state().value("shiftsOpened", 0) + 1;
        backend.state()["shiftsOpened"] = n;
        Json cashier = Json::object();
        cashier["cashierId"] = c["cashierId"];
        cashier["cashierName"] = c["cashierName"];
        cashier["userId"] = c["userId"];
        cashier["discountPermission"] = c["discountPermission"];
        cashier["maxDiscountAmount"] = 25.0;
        Json data = Json::object();
        data["posShiftManagementId"] = "SH-" + std::to_string(9100 + n);
        data["openingDate"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        data["openingbalance"] = opening;
        data["closingBalance"] = nullptr;
        data["currentBalance"] = opening;
        data["openingStatus"] = "O";
        data["openingUser"] = userId;
        data["closingUser"] = nullptr;
        data["userType"] = bodyText(body, "userType");
        data["languageId"] = 3;
        data["bid"] = "b-" + std::to_string(9100 + n);
        data["cashierDetails"] = cashier;
        Json shift = data;
        shift["posTerrminalId"] = (*terminal)["terminalId"];
        shift["terminalName"] = (*terminal)["terminalName"];
        shift["terminalNameAr"] = (*terminal)["terminalNameAr"];
        days(backend)[id] = shift;
        return TestBackend::Reply::ok(data, QStringLiteral("Terminal opened"));
    });

    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos/day-close-report"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json body = request.json();
                      if (!body.is_object()) return TestBackend::Reply::badRequest(QStringLiteral("Bad request"));
                      const std::string id = bodyText(body, "posTerminalId");
                      const Json shift = days(backend).contains(id) ? days(backend)[id] : Json();
                      if (!shift.is_object()) return TestBackend::Reply::badRequest(QStringLiteral("No open day"));
                      const Json given = backend.state().contains("dayCloseReport") ? backend.state()["dayCloseReport"] : Json();
                      Json report;
                      std::optional<double> closingCash;
                      if (given.is_null() || given == "records") {
                          report = reportFromRecords(backend, id, shift);
                          closingCash = real(report["closingCash"]);
                          report.erase("closingCash");
                          days(backend)[id]["currentBalance"] = *closingCash;
                      } else if (given == "sample") {
                          report = reportFixture();
                          // The transfers are the backend's own records of the day.
                          report["cashTransferDetails"] = cashTransfersOfDay(backend, id, shift);
                      } else {
                          report = given;
                      }
                      if (report.is_object() && !report.contains("terminalShiftDetails")) {
                          Json details = Json::object();
                          for (const char* key : {"posShiftManagementId", "openingDate", "closingDate", "openingbalance",
                                                  "closingBalance", "currentBalance", "openingStatus", "openingUser",
                                                  "closingUser", "userType", "languageId", "bid"})
                              details[key] = shift.contains(key) ? shift[key] : Json();
                          if (closingCash) details["currentBalance"] = *closingCash;
                          details["currencyDenomination"] = nullptr;
                          report["terminalShiftDetails"] = details;
                      }
                      return TestBackend::Reply::ok(report);
                  });

    backend.route("POST", QStringLiteral("api/auth/erp/inventory/pos/closing-day"), [&backend](const TestBackend::Request& request) {
        if (!bearerAccepted(backend, request)) return unauthorizedReply();
        const Json body = request.json();
        if (!body.is_object()) return TestBackend::Reply::badRequest(QStringLiteral("Bad request"));
        if (backend.state().contains("closingRefusal"))
            return TestBackend::Reply::fail(QString::fromStdString(backend.state()["closingRefusal"].get<std::string>()));
        const std::string id = bodyText(body, "posTerminalCode");
        if (!days(backend).contains(id) || !days(backend)[id].is_object())
            return TestBackend::Reply::fail(QStringLiteral("terminal is not open"));
        // Kept, so that a cashier whose user record names the day no longer has it open.
        Json& closed = backend.state()["closedShifts"];
        if (!closed.is_array()) closed = Json::array();
        closed.push_back(member(days(backend)[id], "posShiftManagementId"));
        days(backend)[id] = nullptr;
        return TestBackend::Reply::ok(nullptr, QStringLiteral("Day closed"));
    });
}
