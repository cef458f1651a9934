/*
 * Turns payment kind keys into codes, and codes back into kind keys or printed names, through four
 * fixed tables. Each accessor builds its table in a function-local static and returns a reference
 * to that one object, which stays valid until the program ends. The tables are written out
 * separately, so a mode added to one is not found through the others.
 */
#include "common/models/payment_mode/payment_mode.h"

// The match is exact and case-sensitive: "CSH" is found, "csh" is not. If a key stood twice, the
// first entry would win.
OptText PaymentModeTable::value(const QString& key) const {
    for (const Entry& e : entries_)
        if (e.first == key) return e.second;
    return std::nullopt;
}

const PaymentModeTable& PaymentMode::paymentmodeCode() {
    static const PaymentModeTable table({
        {QStringLiteral("cash_label"), QStringLiteral("CSH")},
        {QStringLiteral("bank_label"), QStringLiteral("BNK")},
        {QStringLiteral("credit_label"), QStringLiteral("CRD")},
        {QStringLiteral("total_label"), QStringLiteral("TOT")},
        {QStringLiteral("wallet_label"), QStringLiteral("DWT")},
        {QStringLiteral("coupon_label"), QStringLiteral("CUC")},
        {QStringLiteral("multiple_label"), QStringLiteral("MULTI")},
    });
    return table;
}

// Reverses paymentmodeCode(): "cash_label" gives "CSH" there, and "CSH" gives "cash_label" here. A
// changed pair must be changed in both tables or the round trip breaks.
const PaymentModeTable& PaymentMode::paymentmodeData() {
    static const PaymentModeTable table({
        {QStringLiteral("CSH"), QStringLiteral("cash_label")},
        {QStringLiteral("BNK"), QStringLiteral("bank_label")},
        {QStringLiteral("CRD"), QStringLiteral("credit_label")},
        {QStringLiteral("TOT"), QStringLiteral("total_label")},
        {QStringLiteral("DWT"), QStringLiteral("wallet_label")},
        {QStringLiteral("CUC"), QStringLiteral("coupon_label")},
        {QStringLiteral("MULTI"), QStringLiteral("multiple_label")},
    });
    return table;
}

const PaymentModeTable& PaymentMode::paymentModeEn() {
    static const PaymentModeTable table({
        {QStringLiteral("CSH"), QStringLiteral("CASH")},
        {QStringLiteral("BNK"), QStringLiteral("BANK")},
        {QStringLiteral("CRD"), QStringLiteral("CREDIT")},
        {QStringLiteral("DWT"), QStringLiteral("WALLET")},
        {QStringLiteral("CUC"), QStringLiteral("COUPON")},
        {QStringLiteral("TOT"), QStringLiteral("TOTAL")},
        {QStringLiteral("MULTI"), QStringLiteral("MULTI")},
    });
    return table;
}

// Holds the same seven codes as the English table, but with MULTI before TOT, so the two are to be
// matched by code and not by position in entries().
const PaymentModeTable& PaymentMode::paymentModeAR() {
    // The coupon name ends with "<", and is printed with it.
    static const PaymentModeTable table({
        {QStringLiteral("CSH"), QString::fromUtf8("نقداً")},
        {QStringLiteral("BNK"), QString::fromUtf8("بنك")},
        {QStringLiteral("CRD"), QString::fromUtf8("آجل")},
        {QStringLiteral("DWT"), QString::fromUtf8("محفظة قورفل")},
        {QStringLiteral("CUC"), QString::fromUtf8("كوبون قورفل<")},
        {QStringLiteral("MULTI"), QString::fromUtf8("متعدد")},
        {QStringLiteral("TOT"), QString::fromUtf8("الاجمالي")},
    });
    return table;
}
