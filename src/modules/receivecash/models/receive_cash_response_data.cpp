#include "modules/receivecash/models/receive_cash_response_data.h"

namespace {
Json j(const std::optional<QString>& v) { return v ? Json(wire::toStd(*v)) : Json(nullptr); }
Json j(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }
Json j(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
} // namespace

namespace receive_cash_response_data {

FromTerminal FromTerminal::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a terminal must be an object");
    FromTerminal t;
    t.posTerminalId = wire::integer(json, "posTerminalId");
    t.companyCode = wire::text(json, "companyCode");
    t.branchCode = wire::text(json, "branchCode");
    t.addUser = wire::text(json, "addUser");
    t.terminalName = wire::text(json, "terminalName");
    t.status = wire::text(json, "status");
    t.openClose = wire::text(json, "openClose");
    t.voucherSeriesCode = wire::integer(json, "voucherSeriesCode");
    t.terminalCashAccount = wire::text(json, "terminalCashAccount");
    t.terminalBankAccount = wire::text(json, "terminalBankAccount");
    t.terminalCreditAccount = wire::text(json, "terminalCreditAccount");
    t.autoPostingFlag = wire::text(json, "autoPostingFlag");
    t.terminalDescription = wire::text(json, "terminalDescription");
    t.addDate = wire::text(json, "addDate");
    t.modDate = wire::text(json, "modDate");
    t.bid = wire::text(json, "bid");
    return t;
}

Json FromTerminal::toJson() const {
    Json o = Json::object();
    o["posTerminalId"] = j(posTerminalId);
    o["companyCode"] = j(companyCode);
    o["branchCode"] = j(branchCode);
    o["addUser"] = j(addUser);
    o["terminalName"] = j(terminalName);
    o["status"] = j(status);
    o["openClose"] = j(openClose);
    o["voucherSeriesCode"] = j(voucherSeriesCode);
    o["terminalCashAccount"] = j(terminalCashAccount);
    o["terminalBankAccount"] = j(terminalBankAccount);
    o["terminalCreditAccount"] = j(terminalCreditAccount);
    o["autoPostingFlag"] = j(autoPostingFlag);
    o["terminalDescription"] = j(terminalDescription);
    o["addDate"] = j(addDate);
    o["modDate"] = j(modDate);
    o["bid"] = j(bid);
    return o;
}

} // namespace receive_cash_response_data

ReceiveCashResponse ReceiveCashResponse::fromJson(const Json& json) {
    using receive_cash_response_data::FromTerminal;
    if (!json.is_object()) throw WireError("the cash request reply must be an object");
    ReceiveCashResponse r;
    r.requestId = wire::text(json, "requestId");
    r.companyCode = wire::text(json, "companyCode");
    r.branchCode = wire::text(json, "branchCode");
    if (const Json* t = wire::object(json, "fromTerminal")) r.fromTerminal = FromTerminal::fromJson(*t);
    if (const Json* t = wire::object(json, "toTerminal")) r.toTerminal = FromTerminal::fromJson(*t);
    r.amount = wire::real(json, "amount");
    r.posShiftId = wire::text(json, "posShiftId");
    r.status = wire::text(json, "status");
    r.voucherNo = wire::text(json, "voucherNo");
    r.addUser = wire::text(json, "addUser");
    r.addDate = wire::text(json, "addDate");
    r.modDate = wire::text(json, "modDate");
    r.bid = wire::text(json, "bid");
    return r;
}

Json ReceiveCashResponse::toJson() const {
    Json o = Json::object();
    o["requestId"] = j(requestId);
    o["companyCode"] = j(companyCode);
    o["branchCode"] = j(branchCode);
    if (fromTerminal) o["fromTerminal"] = fromTerminal->toJson();
    if (toTerminal) o["toTerminal"] = toTerminal->toJson();
    o["amount"] = j(amount);
    o["posShiftId"] = j(posShiftId);
    o["status"] = j(status);
    o["voucherNo"] = j(voucherNo);
    o["addUser"] = j(addUser);
    o["addDate"] = j(addDate);
    o["modDate"] = j(modDate);
    o["bid"] = j(bid);
    return o;
}
