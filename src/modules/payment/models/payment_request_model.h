#pragma once

#include <QString>
#include <optional>

// The payment of the open order. Only the members the order's adjustments
// read and write are here so far; the payment flow adds the rest.
struct PaymentRequestModel {
    // "AM" a fixed amount, "PE" a percentage: how the discount field is read.
    std::optional<QString> discountCalcType = QStringLiteral("AM");
    // The amount due: the order's display total after every adjustment.
    std::optional<double> amountToBeCollected = 0.0;
    // Received so far.
    double amountReceived = 0.0;
    // amountReceived less amountToBeCollected: change when positive.
    std::optional<double> amountBalance = 0.0;
    // The applied promo and coupon; empty or none when there is none.
    std::optional<QString> promoId;
    std::optional<QString> couponId;
};
