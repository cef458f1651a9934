#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

// One card brand of the merchant, as the brand list gives it. The charge and
// tax members are kept as received and take part in no computation.
struct BankTypeModel {
    std::optional<qint64> merchPgChargeId;
    std::optional<QString> companyCode;
    std::optional<QString> branchCode;
    std::optional<QString> paymentBrand;
    std::optional<QString> paymentBrandAr;
    std::optional<QString> chargeCalcType;
    std::optional<double> chargeCalcValue;
    std::optional<QString> chargeConstantCalcType;
    std::optional<double> chargeConstant;
    std::optional<QString> taxCalcType;
    std::optional<double> taxCalcValue;
    // The card scheme code matched against the terminal's "CardSchemeID".
    // Whatever the backend sends is kept as text (a number in digits); a
    // missing member reads "null", which matches no real scheme.
    QString cardSchemeID = QStringLiteral("null");
    std::optional<QString> imgUrl;
    std::optional<QString> expenseAccCode;
    std::optional<QString> status;

    // WireError when a member other than "cardSchemeID" has the wrong kind.
    static BankTypeModel fromJson(const Json& json);
    // The same keys without "cardSchemeID".
    Json toJson() const;
    // The charge id as the payment sends it; "" when the brand has none.
    QString chargeIdText() const;
};
