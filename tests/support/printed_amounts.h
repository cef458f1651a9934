#pragma once

// Reading the amounts a printed strip names, by label, and checking that a
// credit note's totals add up: what a cashier checks on the paper.

#include "modules/printer/receipt/receipt_rows.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace printed {

// The amount of the first row that holds the label (as one of its cells'
// lines, blanks trimmed) and an amount of two decimals; none without one.
inline std::optional<QString> amountOf(const ReceiptStrip& strip, const QString& label) {
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    for (const ReceiptRow& row : strip.rows) {
        if (row.kind != ReceiptRow::Kind::Cells) continue;
        bool labelled = false;
        std::optional<QString> value;
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines) {
                const QString text = line.text.trimmed();
                if (text == label.trimmed()) labelled = true;
                else if (!value && amount.match(text).hasMatch()) value = text;
            }
        if (labelled && value) return value;
    }
    return std::nullopt;
}

inline qint64 halalasOf(const std::optional<QString>& text) {
    return text ? qRound64(text->toDouble() * 100) : 0;
}

// A credit note's totals in the language it prints them: the returned lines
// before VAT, each charge (added) and allowance (taken off), the sub total
// they make, its tax and the grand total they make, which is the refund.
struct CreditNoteLabels {
    QString lines, subTotal, tax, grandTotal;
    static CreditNoteLabels english() {
        return {QStringLiteral("Order Amount"), QStringLiteral("Sub Total"), QStringLiteral("Tax"),
                QStringLiteral("Grand Total")};
    }
    static CreditNoteLabels arabic() {
        return {QString::fromUtf8("مبلغ الطلب"), QString::fromUtf8("الإجمالي"), QString::fromUtf8("الضريبة"),
                QString::fromUtf8("الإجمالي الكلي")};
    }
};

inline void expectCreditNoteAddsUp(const ReceiptStrip& strip, const CreditNoteLabels& labels,
                                   const QStringList& charges, const QStringList& allowances, const QString& refund) {
    SCOPED_TRACE(strip.texts().join(QLatin1Char('\n')).toStdString());
    const std::optional<QString> lines = amountOf(strip, labels.lines);
    const std::optional<QString> sub = amountOf(strip, labels.subTotal);
    const std::optional<QString> tax = amountOf(strip, labels.tax);
    const std::optional<QString> grand = amountOf(strip, labels.grandTotal);
    ASSERT_TRUE(lines && sub && tax && grand);
    qint64 sum = halalasOf(lines);
    for (const QString& c : charges) {
        ASSERT_TRUE(amountOf(strip, c)) << c.toStdString();
        sum += halalasOf(amountOf(strip, c));
    }
    for (const QString& a : allowances) {
        ASSERT_TRUE(amountOf(strip, a)) << a.toStdString();
        sum -= halalasOf(amountOf(strip, a));
    }
    EXPECT_EQ(sum, halalasOf(sub)) << "lines and sundries against the sub total";
    EXPECT_EQ(halalasOf(sub) + halalasOf(tax), halalasOf(grand)) << "sub total and tax against the grand total";
    EXPECT_EQ(*grand, refund);
}

// A receipt's amounts section in the language it prints them: the rows above
// the sub total (the order amount before VAT, the adjustments and allowances
// taken off, the charges added) make the sub total; with the taxes under it,
// the net amount, which is what was charged.
struct ReceiptLabels {
    QString subTotal, net;
    QStringList takenOff;
    static ReceiptLabels english() {
        return {QStringLiteral("Sub Total"), QStringLiteral("Net Amount"),
                {QStringLiteral("Discount"), QStringLiteral("Points Redeem"), QStringLiteral("Promo"),
                 QStringLiteral("Coupon applied")}};
    }
    static ReceiptLabels arabic() {
        return {QString::fromUtf8("الإجمالي"), QString::fromUtf8("المبلغ المستحق"),
                {QString::fromUtf8("مبلغ الخصم"), QString::fromUtf8("نقاط المكافات"), QString::fromUtf8("الرمز الترويجي"),
                 QString::fromUtf8("تم تنفيذ القسيمة الشرائية")}};
    }
};

inline void expectReceiptAddsUp(const ReceiptStrip& strip, const ReceiptLabels& labels, const QStringList& allowances,
                                const QString& charged) {
    SCOPED_TRACE(strip.texts().join(QLatin1Char('\n')).toStdString());
    static const QRegularExpression amount(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    qint64 sum = 0;
    bool pastSubTotal = false, netSeen = false, subSeen = false;
    for (const ReceiptRow& row : strip.rows) {
        if (row.kind != ReceiptRow::Kind::Cells) continue;
        QStringList texts;
        std::optional<QString> value;
        for (const ReceiptCell& cell : row.cells)
            for (const ReceiptText& line : cell.lines) {
                const QString text = line.text.trimmed();
                if (!value && amount.match(text).hasMatch()) value = text;
                else if (!text.isEmpty()) texts << text;
            }
        if (!value) continue;
        const qint64 h = halalasOf(value);
        if (texts.contains(labels.net)) {
            EXPECT_TRUE(subSeen);
            EXPECT_EQ(sum, h) << "sub total and taxes against the net amount";
            EXPECT_EQ(*value, charged);
            netSeen = true;
            break;
        }
        if (texts.contains(labels.subTotal)) {
            EXPECT_EQ(sum, h) << "order amount, adjustments and sundries against the sub total";
            sum = h;
            pastSubTotal = subSeen = true;
            continue;
        }
        bool off = false;
        for (const QString& t : texts) off = off || labels.takenOff.contains(t) || allowances.contains(t);
        sum += (off && !pastSubTotal) ? -h : h;
    }
    EXPECT_TRUE(netSeen);
}

} // namespace printed
