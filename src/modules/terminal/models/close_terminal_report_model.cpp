#include "modules/terminal/models/close_terminal_report_model.h"

#include <functional>

namespace {

Json j(const OptText& v) { return v ? Json(wire::toStd(*v)) : Json(nullptr); }
Json j(const OptInt& v) { return v ? Json(*v) : Json(nullptr); }
Json j(const OptReal& v) { return v ? Json(*v) : Json(nullptr); }

void requireObject(const Json& json) {
    if (!json.is_object()) throw WireError(std::string("expected an object, got ") + json.type_name());
}

template <typename T>
std::optional<QList<T>> rows(const Json& json, const char* key, const std::function<bool(const T&)>& keep = {}) {
    const Json* list = wire::list(json, key);
    if (!list) return std::nullopt;
    QList<T> out;
    for (const Json& item : *list) {
        T row = T::fromJson(item);
        if (!keep || keep(row)) out.append(row);
    }
    return out;
}

template <typename T> void putRows(Json& o, const char* key, const std::optional<QList<T>>& list) {
    if (!list) return;
    Json a = Json::array();
    for (const T& row : *list) a.push_back(row.toJson());
    o[key] = a;
}

// A sales list without the rows of the given modes (compared exactly, case
// included; a row without a mode has the empty text and stays).
std::optional<QList<SaleDetails>> saleRows(const Json& json, const char* key, const QStringList& dropped,
                                           bool isPaymentMode) {
    std::optional<QList<SaleDetails>> list =
        rows<SaleDetails>(json, key, [&dropped](const SaleDetails& row) { return !dropped.contains(row.paymentMode); });
    if (list)
        for (SaleDetails& row : *list) row.isPaymentMode = isPaymentMode;
    return list;
}

} // namespace

SaleDetails SaleDetails::fromJson(const Json& json) {
    requireObject(json);
    SaleDetails s;
    s.paymentMode = wire::text(json, "paymentMode").value_or(QStringLiteral(""));
    s.paymentModeAr = wire::text(json, "paymentModeAr").value_or(s.paymentMode);
    s.saleCount = wire::integer(json, "saleCount");
    s.saleValue = wire::real(json, "saleValue");
    s.totalRoundOffAmt = wire::real(json, "totalRoundOffAmt");
    s.isPaymentMode = true;
    return s;
}

Json SaleDetails::toJson() const {
    Json o = Json::object();
    o["paymentMode"] = wire::toStd(paymentMode);
    o["saleCount"] = j(saleCount);
    o["saleValue"] = j(saleValue);
    o["totalRoundOffAmt"] = j(totalRoundOffAmt);
    return o;
}

SaleReturnDetails SaleReturnDetails::fromJson(const Json& json) {
    requireObject(json);
    SaleReturnDetails s;
    s.paymentMode = wire::text(json, "paymentMode");
    s.saleCount = wire::real(json, "saleCount");
    s.saleValue = wire::real(json, "saleValue");
    return s;
}

Json SaleReturnDetails::toJson() const {
    Json o = Json::object();
    o["paymentMode"] = j(paymentMode);
    o["saleCount"] = j(saleCount);
    o["saleValue"] = j(saleValue);
    return o;
}

CashTransferDetails CashTransferDetails::fromJson(const Json& json) {
    requireObject(json);
    CashTransferDetails c;
    c.cashTransfered = wire::real(json, "cashTransfered");
    c.cashReceived = wire::real(json, "cashReceived");
    return c;
}

Json CashTransferDetails::toJson() const {
    Json o = Json::object();
    o["cashTransfered"] = j(cashTransfered);
    o["cashReceived"] = j(cashReceived);
    return o;
}

OrderDelCompWiseArr OrderDelCompWiseArr::fromJson(const Json& json) {
    requireObject(json);
    OrderDelCompWiseArr d;
    d.delCompanyName = wire::text(json, "delCompanyName").value_or(QStringLiteral(""));
    d.saleCount = wire::integer(json, "saleCount").value_or(0);
    d.saleValue = wire::real(json, "saleValue").value_or(0.0);
    d.delCompanyNameAr = wire::text(json, "delCompanyNameAr").value_or(d.delCompanyName);
    return d;
}

TerminalShiftDetails TerminalShiftDetails::fromJson(const Json& json) {
    requireObject(json);
    TerminalShiftDetails t;
    t.posShiftManagementId = wire::text(json, "posShiftManagementId");
    t.openingDate = wire::text(json, "openingDate");
    t.closingDate = wire::text(json, "closingDate");
    t.openingbalance = wire::real(json, "openingbalance");
    t.closingBalance = wire::real(json, "closingBalance");
    t.currentBalance = wire::real(json, "currentBalance");
    t.openingStatus = wire::text(json, "openingStatus");
    t.openingUser = wire::text(json, "openingUser");
    t.closingUser = wire::text(json, "closingUser");
    t.userType = wire::text(json, "userType");
    t.languageId = wire::integer(json, "languageId");
    t.bid = wire::text(json, "bid");
    return t;
}

Json TerminalShiftDetails::toJson() const {
    Json o = Json::object();
    o["posShiftManagementId"] = j(posShiftManagementId);
    o["openingDate"] = j(openingDate);
    o["closingDate"] = j(closingDate);
    o["openingbalance"] = j(openingbalance);
    o["closingBalance"] = j(closingBalance);
    o["currentBalance"] = j(currentBalance);
    o["openingStatus"] = j(openingStatus);
    o["openingUser"] = j(openingUser);
    o["closingUser"] = j(closingUser);
    o["userType"] = j(userType);
    o["languageId"] = j(languageId);
    o["bid"] = j(bid);
    return o;
}

namespace close_terminal_report_model {

TaxCategory TaxCategory::fromJson(const Json& json) {
    requireObject(json);
    TaxCategory t;
    t.taxId = wire::integer(json, "taxId");
    t.companyCode = wire::text(json, "companyCode");
    t.branchCode = wire::text(json, "branchCode");
    t.basicTaxId = wire::integer(json, "basicTaxId");
    t.taxName = wire::text(json, "taxName");
    t.taxNameArabic = wire::text(json, "taxNameArabic");
    t.commonTag = wire::text(json, "commonTag");
    t.taxType = wire::text(json, "taxType");
    t.taxPercentage = wire::real(json, "taxPercentage");
    t.addDate = wire::text(json, "addDate");
    t.modDate = wire::text(json, "modDate");
    t.status = wire::text(json, "status");
    t.bid = wire::text(json, "bid");
    return t;
}

Json TaxCategory::toJson() const {
    Json o = Json::object();
    o["taxId"] = j(taxId);
    o["companyCode"] = j(companyCode);
    o["branchCode"] = j(branchCode);
    o["basicTaxId"] = j(basicTaxId);
    o["taxName"] = j(taxName);
    o["taxNameArabic"] = j(taxNameArabic);
    o["commonTag"] = j(commonTag);
    o["taxType"] = j(taxType);
    o["taxPercentage"] = j(taxPercentage);
    o["addDate"] = j(addDate);
    o["modDate"] = j(modDate);
    o["status"] = j(status);
    o["bid"] = j(bid);
    return o;
}

TaxDetails TaxDetails::fromJson(const Json& json) {
    requireObject(json);
    TaxDetails t;
    t.totalTaxAmt = wire::real(json, "totalTaxAmt");
    t.totalTaxableAmt = wire::real(json, "totalTaxableAmt");
    t.totalOrderAmt = wire::real(json, "totalOrderAmt");
    if (const Json* c = wire::object(json, "taxCategory")) t.taxCategory = TaxCategory::fromJson(*c);
    return t;
}

Json TaxDetails::toJson() const {
    Json o = Json::object();
    o["totalTaxAmt"] = j(totalTaxAmt);
    o["totalTaxableAmt"] = j(totalTaxableAmt);
    o["totalOrderAmt"] = j(totalOrderAmt);
    if (taxCategory) o["taxCategory"] = taxCategory->toJson();
    return o;
}

Data Data::fromJson(const Json& json) {
    requireObject(json);
    Data d;
    d.taxDetails = rows<TaxDetails>(json, "taxDetails");
    d.orderBankPgWiseArr = saleRows(json, "orderBankPgWiseArr", {"TOT"}, false);
    d.saleReturnDetails = rows<SaleReturnDetails>(json, "saleReturnDetails");
    d.saleDetails = saleRows(json, "saleDetails", {"BNK"}, true);
    d.saleDetailsSplit = saleRows(json, "saleDetailsSplit", {"TOT", "MULTI", "BNK"}, true);
    d.orderBankPgSplitWiseArr =
        saleRows(json, "orderBankPgSplitWiseArr", {"TOT", "MULTI", "BNK"}, false);
    if (const Json* c = wire::object(json, "cashTransferDetails")) d.cashTransferDetails = CashTransferDetails::fromJson(*c);
    if (const Json* t = wire::object(json, "terminalShiftDetails"))
        d.terminalShiftDetails = TerminalShiftDetails::fromJson(*t);
    d.orderDelCompWiseArr = rows<OrderDelCompWiseArr>(json, "orderDelCompWiseArr");
    return d;
}

Json Data::toJson() const {
    Json o = Json::object();
    putRows(o, "taxDetails", taxDetails);
    putRows(o, "saleReturnDetails", saleReturnDetails);
    putRows(o, "saleDetails", saleDetails);
    if (cashTransferDetails) o["cashTransferDetails"] = cashTransferDetails->toJson();
    if (terminalShiftDetails) o["terminalShiftDetails"] = terminalShiftDetails->toJson();
    return o;
}

} // namespace close_terminal_report_model

CloseTerminalReportModel CloseTerminalReportModel::fromJson(const Json& json) {
    requireObject(json);
    CloseTerminalReportModel m;
    m.responseCode = wire::integer(json, "responseCode");
    if (const Json* d = wire::object(json, "data")) m.data = close_terminal_report_model::Data::fromJson(*d);
    m.message = wire::text(json, "message");
    m.statusCode = wire::integer(json, "statusCode");
    return m;
}

Json CloseTerminalReportModel::toJson() const {
    Json o = Json::object();
    o["responseCode"] = j(responseCode);
    if (data) o["data"] = data->toJson();
    o["message"] = j(message);
    o["statusCode"] = j(statusCode);
    return o;
}
