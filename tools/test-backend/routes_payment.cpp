#include "order_totals.h"
#include "route_helpers.h"

#include "common/models/order_money_value.h"

#include <QDateTime>

// The payment of a counter order. Every body is kept in the request log; a
// paid order of the backend's order list is marked "P", its payment numbered
// after sharedState()["lastPaymentNumber"], and the invoice of
// each payment taken is kept under state()["paidInvoices"] (its order, terminal,
// mode, split, card brand, total and VAT) and its page, served at
// "invoice/<payment number>", under sharedState()["invoicePages"]. On demand, state
// "paymentInitFailure" makes the call fail:
//   "refuse"     HTTP 200 with responseCode 0 and a message;
//   "server"     HTTP 500, nothing taken;
//   "lost"       the payment is taken, then HTTP 500 (the answer is lost);
//   "slow"       no answer at all (the till's time-out ends the call);
//   "cutoff"     the connection closes in the middle of the reply;
//   "unreadable" HTTP 200 with responseCode 1 and a "data" that is no object.

namespace {
using Json = TestBackend::Json;

using backend_json::member;
using backend_json::real;
using backend_json::textOf;

// Two decimals, as the e-invoice writes an amount.
std::string twoDecimals(double x) { return QString::number(x, 'f', 2).toStdString(); }

// One tag-length-value field; a value longer than 255 bytes is cut at a whole
// character.
QByteArray tlvField(int tag, const std::string& value) {
    QByteArray bytes = QByteArray::fromStdString(value);
    if (bytes.size() > 255) {
        qsizetype end = 255;
        while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80) --end;
        bytes.truncate(end);
    }
    return QByteArray(1, char(tag)) + QByteArray(1, char(bytes.size())) + bytes;
}

// What the cashier took off the order while paying it: the discount the body
// names, the promo code and the coupon by their ids in the loyalty masters,
// and the customer's points when the body redeems them. Each is an amount
// of the order's amount and its percentage of it, by the till's own money
// rule (order_money.h, rule 5).
struct Adjustments {
    std::vector<order_money::Adjustment> taken;
    order_money::Adjustments kinds; // each by its kind, as the money rule settles them
    double amount = 0.0;
    double promo = 0.0;  // the promo code's part of amount
    double coupon = 0.0; // the coupon's part of amount
    double points = 0.0; // the points' part of amount
};

double adjust(Adjustments& a, bool fixed, double value, double maximum, double orderAmount) {
    const order_money::Adjustment taken =
        order_money::adjustmentOf(fixed, value, orderAmount, maximum, orderAmount - a.amount);
    a.taken.push_back(taken);
    a.amount += taken.amount;
    return taken.amount;
}

// The master of that id in a loyalty family ("promos", "coupons"), or null.
Json loyaltyMaster(TestBackend& backend, const char* family, const char* idKey, const Json& id) {
    const Json masters = member(member(backend.state(), "loyalty"), family);
    const std::string wanted = textOf(id);
    if (!masters.is_object() || wanted.empty() || wanted == "#") return Json();
    for (const auto& [code, master] : masters.items())
        if (master.is_object() && textOf(member(master, idKey)) == wanted) return master;
    return Json();
}

// What the paying customer's points are worth, when the body redeems them.
double pointsOf(TestBackend& backend, const Json& body) {
    if (member(body, "pointsRedeem") != true) return 0.0;
    const std::string id = textOf(member(body, "counterCustId"));
    const Json customers = member(member(backend.state(), "loyalty"), "customers");
    if (id.empty() || id == "0" || !customers.is_array()) return 0.0;
    for (const Json& c : customers)
        if (backend_json::idText(member(c, "customerId")) == id)
            return std::max(0.0, real(member(member(c, "rewardPoints"), "balanceAmount")));
    return 0.0;
}

Adjustments adjustmentsOf(TestBackend& backend, const Json& order, const Json& body) {
    const double orderAmount = real(member(order, "totalOrderAmt"));
    Adjustments a;
    if (const double discount = real(member(body, "totalDiscountAmt")); discount > 0.0) {
        adjust(a, true, discount, 0.0, orderAmount);
        a.kinds.discount = a.taken.back();
    }
    const Json promo = loyaltyMaster(backend, "promos", "promoId", member(body, "promoId"));
    if (promo.is_object()) {
        a.promo = adjust(a, member(promo, "promoCalcType") == "AM", real(member(promo, "promoValue")),
                         real(member(promo, "maxOfferAmount")), orderAmount);
        a.kinds.promo = a.taken.back();
    }
    const Json coupon = loyaltyMaster(backend, "coupons", "couponId", member(body, "couponId"));
    if (coupon.is_object()) {
        a.coupon = adjust(a, member(coupon, "couponCalcType") == "AM", real(member(coupon, "couponValue")),
                          real(member(coupon, "maxCouponAmount")), orderAmount);
        a.kinds.coupon = a.taken.back();
    }
    if (const double points = pointsOf(backend, body); points > 0.0) {
        a.points = adjust(a, true, points, 0.0, orderAmount);
        a.kinds.points = a.taken.back();
    }
    return a;
}

// The user of the till that sent the request: a till signed in before the
// last one is known by its token, else the user who signed in last.
std::string payingUserOf(TestBackend& backend, const TestBackend::Request& request) {
    const Json session = member(backend.sharedState(), "session");
    std::string user = textOf(member(session, "userName"));
    const std::string bearer = request.bearer().toStdString();
    if (const Json others = member(session, "otherTills"); others.is_object())
        for (const auto& [name, token] : others.items())
            if (token.is_string() && token.get<std::string>() == bearer) user = name;
    return user;
}

// The seller the e-invoice names: the display name of the paying till's
// user's merchant (the one the till prints offline), else the merchant's name.
std::string sellerOf(TestBackend& backend, const TestBackend::Request& request) {
    const Json& merchant = backend.state()["merchant"];
    const std::string user = payingUserOf(backend, request);
    const Json users = member(merchant, "users");
    if (users.is_array())
        for (const Json& u : users) {
            if (!user.empty() && textOf(member(u, "userName")) != user) continue;
            const std::string shown =
                textOf(member(member(member(u, "userInformation"), "merchantDetails"), "displayName"));
            if (!shown.empty()) return shown;
        }
    return textOf(member(merchant, "merchantName"), textOf(member(merchant, "merchantNameAr")));
}

// The invoice of a payment as the backend keeps it: what the order comes to
// less what the cashier took off it while paying (with their share of the
// taxes added on top of the prices), the VAT that amount holds (shared out
// over the order's tax categories by the till's own money rule), and the
// time it was paid.
Json invoiceOf(TestBackend& backend, const TestBackend::Request& request, const Json& body,
               const std::string& paymentId) {
    const Json& merchant = backend.state()["merchant"];
    const Json* order = backend_json::findOrder(backend, member(body, "txnRefNo"));
    Json invoice = Json::object();
    invoice["paymentId"] = paymentId;
    invoice["orderId"] = member(body, "txnRefNo");
    invoice["displayOrderId"] = order ? member(*order, "displayOrderId") : Json();
    invoice["seller"] = sellerOf(backend, request);
    invoice["vatNumber"] = textOf(member(merchant, "vatNumber"), "0");
    // The demo's store, fuel station and service business (users with their
    // own masters) each sell under their own VAT number; their seller name is
    // their own display name already. The paying till's user decides, not
    // whoever signed in last on another till.
    const std::string userName = payingUserOf(backend, request);
    if (const Json& users = member(merchant, "users"); users.is_array() && !userName.empty())
        for (const Json& user : users) {
            if (member(user, "userName") != userName || textOf(member(user, "business")).empty()) continue;
            const Json details = member(member(user, "userInformation"), "merchantDetails");
            if (!textOf(member(details, "tinNo")).empty()) invoice["vatNumber"] = member(details, "tinNo");
        }
    invoice["time"] = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
    double total = order ? real(member(*order, "totalPayableAmt")) : real(member(body, "netCollectedAmount"));
    double vat = 0.0;
    if (order) {
        if (member(*order, "totalTaxAmt").is_number()) vat = real(member(*order, "totalTaxAmt"));
        else if (member(*order, "orderItemList").is_array())
            for (const Json& line : (*order)["orderItemList"]) vat += real(member(line, "totalTax"));
    }
    // What the order comes to after what was taken off while paying: its
    // stored categories settled by the till's own money rule.
    const Adjustments off = order ? adjustmentsOf(backend, *order, body) : Adjustments();
    if (off.amount > 0.0) {
        // The order read back as the till reads it: its stored categories
        // worth what their VAT was reckoned on, the VAT on top from its
        // lines, the rounding's halalas with the largest category.
        order_money::OrderMoney m;
        m.payable = order_money::toHalalas(total);
        m.orderAmount = order_money::toHalalas(real(member(*order, "totalOrderAmt")));
        m.linesTaxable = order_money::toHalalas(real(member(*order, "totalTaxableAmt")));
        m.sundryVat = order_money::toHalalas(real(member(*order, "sundryTotalTax")));
        const order_money::OrderMoney lines = order_totals::linesMoney(*order, backend_json::masters(backend));
        m.taxedTwice = lines.taxedTwice;
        std::vector<order_money::StoredCategory> categories;
        if (member(*order, "taxDetails").is_array())
            for (const Json& t : (*order)["taxDetails"]) {
                const Json category = member(t, "taxCategory");
                order_money::StoredCategory c;
                c.taxId = backend_json::idText(member(category, "taxId"));
                c.ratePercent = real(member(category, "taxPercentage"));
                c.kind = member(category, "taxType") == "I" ? order_money::VatKind::Inside : order_money::VatKind::OnTop;
                c.taxable = real(member(t, "totalTaxableAmount"));
                c.vat = real(member(t, "totalTaxAmount"));
                categories.push_back(c);
            }
        order_money::placeStoredCategories(m, categories, lines);
        order_money::settleAdjustments(m, off.kinds);
        total = order_money::toAmount(m.due);
        vat = order_money::toAmount(m.dueVat);
    }
    invoice["total"] = twoDecimals(total);
    invoice["vat"] = twoDecimals(vat);
    Json lines = Json::array();
    if (order && member(*order, "orderItemList").is_array())
        for (const Json& line : (*order)["orderItemList"])
            lines.push_back(Json{{"name", textOf(member(member(line, "itemDetails"), "itemName"))},
                                 {"quantity", textOf(member(line, "purchaseCount"))},
                                 {"amount", twoDecimals(real(member(line, "itemTotal")) + real(member(line, "totalTax")))}});
    invoice["lines"] = lines;
    return invoice;
}

QString eInvoiceQr(const Json& invoice) {
    const QByteArray tlv = tlvField(1, textOf(invoice["seller"])) + tlvField(2, textOf(invoice["vatNumber"])) +
                           tlvField(3, textOf(invoice["time"])) + tlvField(4, textOf(invoice["total"])) +
                           tlvField(5, textOf(invoice["vat"]));
    return QString::fromLatin1(tlv.toBase64());
}

// Text put into the invoice page, with HTML's special characters escaped.
QString pageText(const Json& value) { return QString::fromStdString(textOf(value)).toHtmlEscaped(); }

QByteArray invoicePage(const Json& invoice) {
    QString rows;
    for (const Json& line : invoice["lines"])
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                    .arg(pageText(line["name"]), pageText(line["quantity"]), pageText(line["amount"]));
    const QString page =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Invoice %1</title></head><body>\n"
                       "<h1>%2</h1>\n<p>VAT number %3</p>\n<p>Order %4, paid %5</p>\n<table>\n%6</table>\n"
                       "<p>Total %7</p>\n<p>VAT %8</p>\n</body></html>\n")
            .arg(pageText(invoice["paymentId"]), pageText(invoice["seller"]), pageText(invoice["vatNumber"]),
                 pageText(invoice["displayOrderId"]), pageText(invoice["time"]), rows, pageText(invoice["total"]),
                 pageText(invoice["vat"]));
    return page.toUtf8();
}

// The order is paid; with its invoice, what was charged for it (the invoice
// list shows it), the cashier's discount and the promo code's and coupon's
// amounts (its details show them).
void markPaid(TestBackend& backend, const Json& orderId, const Json& invoice = Json(),
              const Json& body = Json()) {
    Json& orders = backend.state()["orders"];
    if (!orders.is_array()) return;
    for (Json& order : orders) {
        if (!order.is_object() || order.value("orderId", Json()) != orderId) continue;
        order["paymentStatus"] = "P";
        if (!invoice.is_object()) continue;
        order["netCollectedAmt"] = real(member(invoice, "total"));
        if (const double discount = real(member(body, "totalDiscountAmt")); discount > 0.0)
            order["totalDiscountAmt"] = discount;
        const Adjustments off = adjustmentsOf(backend, order, body);
        if (off.promo > 0.0) order["promoAmount"] = order_money::inHalalas(off.promo);
        if (off.coupon > 0.0) order["couponAmount"] = order_money::inHalalas(off.coupon);
        if (off.points > 0.0) order["pointRedeemedAmount"] = order_money::inHalalas(off.points);
    }
}

// The card brand's charge terms of that id, as the brand list holds them;
// null for none.
Json cardBrandOf(TestBackend& backend, const Json& id) {
    const std::string wanted = textOf(id);
    const Json brands = member(member(backend.state(), "card_brands"), "brands");
    if (wanted.empty() || !brands.is_array()) return Json();
    for (const Json& brand : brands)
        if (textOf(member(brand, "merchPgChargeId")) == wanted) return brand;
    return Json();
}

// The paid order keeps its payment as the backend's order replies carry it
// (its mode and type, and "paymentDetails" with the split, the card brand
// and the e-invoice QR texts), so that its details, and a reprint made from
// them, show how it was paid.
void keepPaymentOn(TestBackend& backend, Json& order, const Json& paid, const Json& body) {
    {
        order["paymentMode"] = member(paid, "paymentMode");
        order["paymentType"] = member(paid, "paymentType");
        // The codes taken while paying, as the order names them.
        if (const Json promo = loyaltyMaster(backend, "promos", "promoId", member(body, "promoId")); promo.is_object())
            order["promoCode"] = member(promo, "promoCode");
        if (const Json coupon = loyaltyMaster(backend, "coupons", "couponId", member(body, "couponId"));
            coupon.is_object())
            order["couponCode"] = member(coupon, "couponCode");
        Json details = Json::object();
        for (const char* key : {"paymentId", "customerId", "debitCredit", "txnRefNo", "walletTxnNo", "txnType",
                                "paymentType", "paymentMode"})
            details[key] = member(paid, key);
        details["paymentAmount"] = real(member(paid, "paymentAmount"));
        details["charges"] = real(member(paid, "charges"));
        const Json pgChargeId = member(body, "pgChargeId");
        details["pgChargeId"] = textOf(pgChargeId).empty() ? Json()
                                                           : Json(QString::fromStdString(textOf(pgChargeId)).toLongLong());
        details["txnChannel"] = textOf(member(body, "txnChannel"), "WIN");
        details["txnChannelType"] = textOf(member(body, "txnChannelType"), "ON");
        for (const char* key : {"status", "pgRefNo", "pgResponseCode", "pgResponseMsg", "pgResponseStatus", "bankRefNo",
                                "addDate", "modDate"})
            details[key] = member(paid, key);
        Json splits = Json::array();
        if (member(body, "orderPaymentSplit").is_array()) {
            int n = 0;
            for (const Json& part : body["orderPaymentSplit"]) {
                Json split = Json::object();
                split["paySplitId"] = textOf(member(paid, "paymentId")) + "-" + std::to_string(++n);
                split["debitCredit"] = "D";
                split["txnType"] = member(paid, "txnType");
                split["paymentMode"] = member(part, "paymentMode");
                split["paymentAmount"] = QString::fromStdString(textOf(member(part, "paymentAmount"))).toDouble();
                const Json partCharge = member(part, "pgChargeId");
                split["pgChargeId"] = textOf(partCharge).empty()
                                          ? Json(0)
                                          : Json(QString::fromStdString(textOf(partCharge)).toLongLong());
                split["charges"] = 0.0;
                split["taxableAmount"] = 0.0;
                split["taxAmount"] = 0.0;
                split["status"] = "P";
                if (const Json brand = cardBrandOf(backend, partCharge); brand.is_object())
                    split["merchantPgChargeDetails"] = brand;
                splits.push_back(split);
            }
        }
        details["orderPaymentSplit"] = splits;
        if (const Json brand = cardBrandOf(backend, pgChargeId); brand.is_object())
            details["merchantPgChargeDetails"] = brand;
        details["zakQrStr"] = member(paid, "zakQrStr");
        details["reportsQrStr"] = member(paid, "reportsQrStr");
        details["bid"] = member(paid, "bid");
        order["paymentDetails"] = details;
    }
}

void keepPayment(TestBackend& backend, const Json& paid, const Json& body) {
    Json& orders = backend.state()["orders"];
    if (!orders.is_array()) return;
    for (Json& order : orders)
        if (order.is_object() && order.value("orderId", Json()) == member(body, "txnRefNo"))
            keepPaymentOn(backend, order, paid, body);
}

// The number of the payment being taken: one after the last issued. Payment
// numbers run on across the businesses and across restarts (the last one is
// kept in the saved state), so an invoice never takes the number of one
// already issued; the demo's own paid order holds PAY-9001.
long long nextPaymentNumber(TestBackend& backend) {
    Json& last = backend.sharedState()["lastPaymentNumber"];
    const long long number = (last.is_number_integer() ? last.get<long long>() : 9001) + 1;
    last = number;
    return number;
}

Json result(TestBackend& backend, const TestBackend::Request& request, const Json& body) {
    const long long number = nextPaymentNumber(backend);
    Json out = Json::object();
    out["paymentId"] = "PAY-" + std::to_string(number);
    out["customerId"] = body.value("counterCustId", Json("0"));
    out["debitCredit"] = "D";
    out["txnRefNo"] = body.value("txnRefNo", Json());
    out["walletTxnNo"] = nullptr;
    out["txnType"] = "CDR";
    out["paymentType"] = body.value("paymentType", Json());
    out["paymentMode"] = body.value("paymentMode", Json());
    out["paymentAmount"] = body.value("netCollectedAmount", Json(0.0));
    out["charges"] = 0.0;
    out["status"] = "P";
    out["pgRefNo"] = "#";
    out["pointRedeemedAmount"] = 0.0;
    out["pgResponseCode"] = "00";
    out["pgResponseMsg"] = "Success";
    out["pgResponseStatus"] = "S";
    out["bankRefNo"] = "#";
    out["addDate"] = QDate::currentDate().toString(Qt::ISODate).toStdString(); // the day it was taken
    out["modDate"] = nullptr;
    const Json invoice = invoiceOf(backend, request, body, out["paymentId"].get<std::string>());
    if (const Json* order = backend_json::findOrder(backend, member(body, "txnRefNo")))
        out["pointRedeemedAmount"] = order_money::inHalalas(adjustmentsOf(backend, *order, body).points);
    markPaid(backend, body["txnRefNo"], invoice, body);
    const QString pagePath = QStringLiteral("invoice/") + QString::fromStdString(out["paymentId"].get<std::string>());
    // The invoice's page is kept with the state: its address answers as long
    // as the back office keeps its records, across restarts.
    Json& pages = backend.sharedState()["invoicePages"];
    if (!pages.is_object()) pages = Json::object();
    pages[out["paymentId"].get<std::string>()] = invoice;
    Json& kept = backend.state()["paidInvoices"];
    if (!kept.is_array()) kept = Json::array();
    kept.push_back(Json{{"paymentId", out["paymentId"]},
                        {"orderId", invoice["orderId"]},
                        {"displayOrderId", invoice["displayOrderId"]},
                        {"posTerminalId", member(body, "posTerminalId")},
                        {"posShiftId", backend_json::openShiftId(backend, backend_json::textOf(member(body, "posTerminalId")))},
                        {"paymentType", member(body, "paymentType")},
                        {"paymentMode", member(body, "paymentMode")},
                        {"pgChargeId", member(body, "pgChargeId")},
                        {"orderPaymentSplit", member(body, "orderPaymentSplit")},
                        {"total", invoice["total"]},
                        {"vat", invoice["vat"]}});
    out["zakQrStr"] = eInvoiceQr(invoice).toStdString();
    out["reportsQrStr"] = (backend.baseUrl() + pagePath).toStdString();
    out["bid"] = nullptr;
    keepPayment(backend, out, body);
    return out;
}

} // namespace

std::string keepSyncedPayment(TestBackend& backend, const TestBackend::Request& request, const Json& record,
                              Json& order) {
    const long long number = nextPaymentNumber(backend);
    const std::string paymentId = "PAY-" + std::to_string(number);
    // Its invoice: what the till charged and the VAT that holds, as the
    // upload states them, issued as the upload reaches the backend.
    Json invoice = Json::object();
    invoice["paymentId"] = paymentId;
    invoice["orderId"] = member(order, "orderId");
    invoice["displayOrderId"] = member(order, "displayOrderId");
    invoice["seller"] = sellerOf(backend, request);
    const Json merchant = member(backend.state(), "merchant");
    invoice["vatNumber"] = textOf(member(merchant, "vatNumber"), "0");
    const Json session = member(backend.sharedState(), "session");
    const std::string userName = session.is_object() ? session.value("userName", std::string()) : std::string();
    if (const Json users = member(merchant, "users"); users.is_array() && !userName.empty())
        for (const Json& user : users) {
            if (member(user, "userName") != userName || textOf(member(user, "business")).empty()) continue;
            const Json details = member(member(user, "userInformation"), "merchantDetails");
            if (!textOf(member(details, "tinNo")).empty()) invoice["vatNumber"] = member(details, "tinNo");
        }
    invoice["time"] = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")).toStdString();
    invoice["total"] = twoDecimals(real(member(record, "taxInclusiveAmount")));
    invoice["vat"] = twoDecimals(real(member(record, "totalTax")));
    Json lines = Json::array();
    if (member(order, "orderItemList").is_array())
        for (const Json& line : order["orderItemList"])
            lines.push_back(Json{{"name", textOf(member(member(line, "itemDetails"), "itemName"))},
                                 {"quantity", textOf(member(line, "purchaseCount"))},
                                 {"amount", twoDecimals(real(member(line, "itemTotal")) + real(member(line, "totalTax")))}});
    invoice["lines"] = lines;
    Json& pages = backend.sharedState()["invoicePages"];
    if (!pages.is_object()) pages = Json::object();
    pages[paymentId] = invoice;

    Json paid = Json::object();
    paid["paymentId"] = paymentId;
    paid["customerId"] = textOf(member(record, "counterCustId"), "0");
    paid["debitCredit"] = "D";
    paid["txnRefNo"] = member(record, "txnRefNo");
    paid["walletTxnNo"] = nullptr;
    paid["txnType"] = "CDR";
    paid["paymentType"] = member(record, "paymentType");
    paid["paymentMode"] = member(record, "paymentMode");
    // What the customer handed over, as an online payment keeps it.
    const Json collected = member(record, "netCollectedAmount");
    paid["paymentAmount"] = collected.is_null() ? member(record, "taxInclusiveAmount") : collected;
    paid["charges"] = 0.0;
    paid["status"] = "P";
    paid["pgRefNo"] = "#";
    paid["pgResponseCode"] = "00";
    paid["pgResponseMsg"] = "Success";
    paid["pgResponseStatus"] = "S";
    paid["bankRefNo"] = "#";
    paid["addDate"] = QDate::currentDate().toString(Qt::ISODate).toStdString();
    paid["modDate"] = nullptr;
    paid["zakQrStr"] = eInvoiceQr(invoice).toStdString();
    paid["reportsQrStr"] = (backend.baseUrl() + QStringLiteral("invoice/") + QString::fromStdString(paymentId)).toStdString();
    paid["bid"] = nullptr;
    keepPaymentOn(backend, order, paid, record);
    return paymentId;
}

void registerPaymentRoutes(TestBackend& backend) {
    // The page of an invoice, by its payment number; anyone holding its
    // address (the receipt's QR code) may read it.
    backend.route("GET", QStringLiteral("invoice/*"), [&backend](const TestBackend::Request& request) {
        const std::string paymentId = request.path.mid(int(qstrlen("invoice/"))).toStdString();
        const Json& pages = backend.sharedState()["invoicePages"];
        if (!pages.is_object() || !pages.contains(paymentId) || !pages[paymentId].is_object())
            return TestBackend::Reply::json(Json{{"message", "No invoice " + paymentId}}, 404);
        TestBackend::Reply reply;
        reply.body = invoicePage(pages[paymentId]);
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    backend.route("POST", QStringLiteral("api/auth/erp/counter/payment/init"),
                  [&backend](const TestBackend::Request& request) {
                      if (!bearerAccepted(backend, request)) return unauthorizedReply();
                      const Json failure = backend.state().value("paymentInitFailure", Json());
                      const Json body = request.json();
                      if (failure == "refuse")
                          return TestBackend::Reply::fail(QStringLiteral("The payment was refused"));
                      if (failure == "server" || failure == "lost") {
                          if (failure == "lost" && body.is_object())
                              markPaid(backend, body.value("txnRefNo", Json()));
                          return TestBackend::Reply::json(Json{{"message", "Internal error"}}, 500);
                      }
                      if (failure == "slow") {
                          TestBackend::Reply reply;
                          reply.never = true;
                          return reply;
                      }
                      if (failure == "cutoff") {
                          TestBackend::Reply reply = TestBackend::Reply::ok(Json::object());
                          reply.cutOff = true;
                          return reply;
                      }
                      if (!body.is_object() || !body.contains("txnRefNo"))
                          return TestBackend::Reply::fail(QStringLiteral("No order to pay"));
                      markPaid(backend, body["txnRefNo"]);
                      if (failure == "unreadable") return TestBackend::Reply::ok(Json(42));
                      return TestBackend::Reply::ok(result(backend, request, body));
                  });
}
