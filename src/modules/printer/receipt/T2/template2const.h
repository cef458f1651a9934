#pragma once

#include "modules/printer/receipt/receipt_rows.h"

#include <QtGlobal>
#include <optional>

struct ReceiptData;

// The shared pieces of the template-2 strips: every text in the monospaced
// receipt family, table cells with an inner margin, and the rules that choose
// which language's labels a strip prints.
namespace template2const {

inline constexpr ReceiptStyle normalText{11, 400, false, true};
inline constexpr ReceiptStyle normalBold{12, 700, false, true};
inline constexpr ReceiptStyle headderText{14, 700, false, true};
// The body style: regular for the template values 1 and 2, bold for any other
// value and when none is set.
ReceiptStyle normalTextfn(std::optional<qint64> posPrintTemplate);
ReceiptStyle bodyStyle(const ReceiptData& data);

// A text in a box with an inner margin of 3, standing in the middle of its row
// at the side align gives (as printed, whatever the direction).
ReceiptCell buildTableCell(const QString& text, Qt::Alignment align = Qt::AlignLeft,
                           Qt::LayoutDirection direction = Qt::LeftToRight, ReceiptStyle style = normalText,
                           int share = 1);

// The name cell of an item or add-on line: the Arabic text for "BT" and "AR",
// then the English text for "BT" and "EN", both set right to left; with the
// quantity shown it is joined to the English text ("BT": after it, with an
// "x") or to both texts ("AR", "EN": before them, "X" in Arabic, "x" in English).
ReceiptCell buildTableCellENAR(Qt::Alignment align, const QString& printLanguage, const QString& quantity,
                               bool showQuantity, ReceiptStyle style, const QString& arabic,
                               const QString& english, int share = 1);

// Which labels a print language prints.
inline bool printsArabic(const QString& printLanguage) {
    return printLanguage == QLatin1String("BT") || printLanguage == QLatin1String("AR");
}
inline bool printsEnglish(const QString& printLanguage) {
    return printLanguage == QLatin1String("BT") || printLanguage == QLatin1String("EN");
}
// The English interface (its "01_rtl" text is "left") lays tables out left
// to right; the Arabic one right to left.
Qt::LayoutDirection interfaceDirection(const ReceiptData& data);
// The item tables run right to left when Arabic is printed.
inline Qt::LayoutDirection itemDirection(const QString& printLanguage) {
    return printsArabic(printLanguage) ? Qt::RightToLeft : Qt::LeftToRight;
}

// Column shares, in tenths, of the three-column amount tables (English label,
// value, Arabic label) by print language; wideValue is the net-amount and
// payment tables' form, whose value column is wider in English.
QList<int> amountShares(const QString& printLanguage, bool wideValue);

// A row of cells given in the reading order of a table laid out in
// rowDirection, placed in a strip of stripDirection.
ReceiptRow tableRow(QList<ReceiptCell> cells, Qt::LayoutDirection rowDirection,
                    Qt::LayoutDirection stripDirection);
// Cells given shares in order.
QList<ReceiptCell> withShares(QList<ReceiptCell> cells, const QList<int>& shares);

// A price or amount held as text, in two decimals; "0.00" for a text that is
// not a number.
QString amountText(const std::optional<QString>& text);
// An amount in two decimals; empty when absent.
QString amountOrEmpty(const std::optional<double>& value);

} // namespace template2const
