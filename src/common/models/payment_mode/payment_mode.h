#pragma once

#include "utils/inline_optional.h"
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// A constant table from one text to another, kept in its entry order.
class PaymentModeTable {
public:
    using Entry = std::pair<QString, QString>;

    explicit PaymentModeTable(QList<Entry> entries) : entries_(std::move(entries)) {}

    // The value of key; none when the table has no such key.
    OptText value(const QString& key) const;
    bool contains(const QString& key) const { return value(key).has_value(); }
    const QList<Entry>& entries() const { return entries_; }

private:
    QList<Entry> entries_;
};

// The payment modes shared by payment, receipts and the day-close report:
// the codes the backend and the stored records use ("CSH", "BNK", "CRD",
// "DWT", "CUC", "MULTI", "TOT"), the kind keys of the payment screens
// ("cash_label" ...; they are translation keys) and the names printed in
// English and Arabic. Each table is made once, on first use.
struct PaymentMode {
    // Kind key to code.
    static const PaymentModeTable& paymentmodeCode();
    // Code to kind key.
    static const PaymentModeTable& paymentmodeData();
    // Code to the English name.
    static const PaymentModeTable& paymentModeEn();
    // Code to the Arabic name.
    static const PaymentModeTable& paymentModeAR();
};
