/*
 * Maps a card brand between the backend's JSON and BankTypeModel through one static row table that
 * serves both directions. The scheme code is the exception: a custom reader takes it in as text,
 * and toJson leaves it out.
 */
#include "modules/payment/models/bank_type_model.h"

#include "common/models/record_table.h"

namespace {

// Whatever the backend sends is kept as its text form, null included.
void readSchemeId(BankTypeModel& b, const Json& json, const char* key, unsigned) {
    const auto scheme = json.find(key);
    // A missing key leaves the member's default "null" in place, so a missing and a null code end
    // up as the same text.
    if (scheme != json.end()) b.cardSchemeID = wire::textForm(*scheme);
}
constexpr rt::Ops<BankTypeModel> kSchemeId{&readSchemeId, nullptr, nullptr, nullptr, nullptr};

const rt::Table<BankTypeModel>& fields() {
    using F = rt::Row<BankTypeModel>;
    using R = BankTypeModel;
    // Each row ties a JSON key to its member; a new member without a row is neither read nor
    // written.
    static const rt::Field<R> rows[] = {
        F::integer("merchPgChargeId", -1, &R::merchPgChargeId),
        F::text("companyCode", -1, &R::companyCode),
        F::text("branchCode", -1, &R::branchCode),
        F::text("paymentBrand", -1, &R::paymentBrand),
        F::text("paymentBrandAr", -1, &R::paymentBrandAr),
        F::text("chargeCalcType", -1, &R::chargeCalcType),
        F::real("chargeCalcValue", -1, &R::chargeCalcValue),
        F::text("chargeConstantCalcType", -1, &R::chargeConstantCalcType),
        F::real("chargeConstant", -1, &R::chargeConstant),
        F::text("taxCalcType", -1, &R::taxCalcType),
        F::real("taxCalcValue", -1, &R::taxCalcValue),
        F::custom("cardSchemeID", -1, kSchemeId, rt::ReadOnly),
        F::text("imgUrl", -1, &R::imgUrl),
        F::text("expenseAccCode", -1, &R::expenseAccCode),
        F::text("status", -1, &R::status),
    };
    static const rt::Table<R> table(rt::notObjectText("a card brand is not an object"), rows);
    return table;
}

} // namespace

BankTypeModel BankTypeModel::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

Json BankTypeModel::toJson() const { return rt::toJson(fields(), *this); }

// Only an absent id gives the empty text: 12 becomes "12", and an id of 0 still becomes "0".
QString BankTypeModel::chargeIdText() const {
    return merchPgChargeId ? QString::number(*merchPgChargeId) : QStringLiteral("");
}
