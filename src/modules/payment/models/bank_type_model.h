#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

// One card brand of the merchant, as the brand list gives it. The charge and
// tax members are kept as received and take part in no computation.
struct BankTypeModel {
    OptInt merchPgChargeId;
    OptText companyCode;
    OptText branchCode;
    OptText paymentBrand;
    OptText paymentBrandAr;
    OptText chargeCalcType;
    OptReal chargeCalcValue;
    OptText chargeConstantCalcType;
    OptReal chargeConstant;
    OptText taxCalcType;
    OptReal taxCalcValue;
    // The card scheme code matched against the terminal's "CardSchemeID".
    // Whatever the backend sends is kept as text (a number in digits); a
    // missing member reads "null", which matches no real scheme.
    QString cardSchemeID = QStringLiteral("null");
    OptText imgUrl;
    OptText expenseAccCode;
    OptText status;

    // WireError when a member other than "cardSchemeID" has the wrong kind.
    static BankTypeModel fromJson(const Json& json);
    // The same keys without "cardSchemeID".
    Json toJson() const;
    // The charge id as the payment sends it; "" when the brand has none.
    QString chargeIdText() const;
};
