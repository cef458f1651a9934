#pragma once

// A take-out order of two plates at 23.00 (VAT inside) saved and paid at the
// test backend the way the till posts them: the backend's payment reply.
// Tests that need what a real backend answers for a paid order (its
// e-invoice QR and invoice address) start from it.

#include "support/test_support.h"

#include "common/services/dio_services.h"

#include <QStringLiteral>

inline DioResult payTwoPlatesAtTheBackend() {
    using Json = TestBackend::Json;
    const Json line = {{"itemId", "1001"},      {"unitId", "U1"},          {"itemNamecc", "Kebab"},
                       {"itemPricecc", "23.0"}, {"purchaseCount", "2"},    {"totalAmountcc", 46.0},
                       {"itemTotalcc", nullptr}, {"totalTaxcc", nullptr}, {"taxDetails", {{{"taxPercentage", 15}, {"taxType", "I"}}}}};
    const DioResult order = runTask(DioServices().post({{"deliveryType", "PFS"}, {"orderItems", {line}}},
                                                       QStringLiteral("api/auth/erp/counter/order/init")));
    if (order.statusCode() != 200) return order;
    return runTask(DioServices().post({{"txnRefNo", order.data()["data"]["orderId"]}, {"netCollectedAmount", 46.0}},
                                      QStringLiteral("api/auth/erp/counter/payment/init")));
}
