#include "modules/payment/models/bank_type_model.h"

#include <type_traits>

namespace {

template <typename T> void put(Json& o, const char* key, const std::optional<T>& v) {
    if (!v) {
        o[key] = nullptr;
        return;
    }
    if constexpr (std::is_same_v<T, QString>) o[key] = wire::toStd(*v);
    else o[key] = *v;
}

} // namespace

BankTypeModel BankTypeModel::fromJson(const Json& json) {
    if (!json.is_object()) throw WireError("a card brand is not an object");
    BankTypeModel b;
    b.merchPgChargeId = wire::integer(json, "merchPgChargeId");
    b.companyCode = wire::text(json, "companyCode");
    b.branchCode = wire::text(json, "branchCode");
    b.paymentBrand = wire::text(json, "paymentBrand");
    b.paymentBrandAr = wire::text(json, "paymentBrandAr");
    b.chargeCalcType = wire::text(json, "chargeCalcType");
    b.chargeCalcValue = wire::real(json, "chargeCalcValue");
    b.chargeConstantCalcType = wire::text(json, "chargeConstantCalcType");
    b.chargeConstant = wire::real(json, "chargeConstant");
    b.taxCalcType = wire::text(json, "taxCalcType");
    b.taxCalcValue = wire::real(json, "taxCalcValue");
    const auto scheme = json.find("cardSchemeID");
    if (scheme != json.end()) b.cardSchemeID = wire::textForm(*scheme);
    b.imgUrl = wire::text(json, "imgUrl");
    b.expenseAccCode = wire::text(json, "expenseAccCode");
    b.status = wire::text(json, "status");
    return b;
}

Json BankTypeModel::toJson() const {
    Json o = Json::object();
    put(o, "merchPgChargeId", merchPgChargeId);
    put(o, "companyCode", companyCode);
    put(o, "branchCode", branchCode);
    put(o, "paymentBrand", paymentBrand);
    put(o, "paymentBrandAr", paymentBrandAr);
    put(o, "chargeCalcType", chargeCalcType);
    put(o, "chargeCalcValue", chargeCalcValue);
    put(o, "chargeConstantCalcType", chargeConstantCalcType);
    put(o, "chargeConstant", chargeConstant);
    put(o, "taxCalcType", taxCalcType);
    put(o, "taxCalcValue", taxCalcValue);
    put(o, "imgUrl", imgUrl);
    put(o, "expenseAccCode", expenseAccCode);
    put(o, "status", status);
    return o;
}

QString BankTypeModel::chargeIdText() const {
    return merchPgChargeId ? QString::number(*merchPgChargeId) : QStringLiteral("");
}
