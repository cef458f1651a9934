#include "modules/terminal/models/open_terminal_request_model.h"

Json OpenTerminalRequestModel::toJson() const {
    Json o = Json::object();
    o["openingDate"] = openingDate ? Json(wire::toStd(*openingDate)) : Json(nullptr);
    o["openingbalance"] = wire::toStd(openingbalance);
    o["userType"] = wire::toStd(userType);
    o["openingUser"] = wire::toStd(openingUser);
    o["posTerminalCode"] = wire::toStd(posTerminalCode);
    o["companyCode"] = wire::toStd(companyCode);
    Json notes = Json::array();
    for (const Json& n : posNoteDenomination) notes.push_back(n);
    o["posNoteDenomination"] = notes;
    o["languageId"] = wire::toStd(languageId);
    return o;
}

OpenTerminalResponseModel OpenTerminalResponseModel::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("the opening reply is not an object");
    OpenTerminalResponseModel m;
    if (const Json* c = wire::object(json, "cashierDetails")) m.cashierDetails = CashierDetails::fromJson(*c);
    return m;
}
