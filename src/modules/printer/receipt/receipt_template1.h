#pragma once

#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_rows.h"

// The rows of the template-1 strips. English views run left to right, the
// Arabic views right to left and add an English text under each Arabic one
// when the merchant prints both languages ("BT").

// Text styles shared by the template-1 views (size, weight, family).
namespace ReceiptStyles {
inline constexpr ReceiptStyle normalTextStyle14{15, 400, false};
inline constexpr ReceiptStyle normalTextStyle14for2inch{12, 400, false};
inline constexpr ReceiptStyle normalTextStyle12{12, 400, false};
inline constexpr ReceiptStyle normalTableHeadder{14, 700, false};
inline constexpr ReceiptStyle normalTextStyle14bold{14, 700, false};
inline constexpr ReceiptStyle normalTableHeadder2Inch{12, 600, false};
inline constexpr ReceiptStyle normalTableHeadder2InchAr{12, 400, true};
inline constexpr ReceiptStyle normalTextStyleAR14for2inch{12, 400, true};
inline constexpr ReceiptStyle normalTextStyleAR14{14, 400, true};
inline constexpr ReceiptStyle normalTextStyle16{16, 400, false};
inline constexpr ReceiptStyle normalTextStyle18{18, 700, false};
inline constexpr ReceiptStyle normalTextStyle25for2inch{18, 700, false};
inline constexpr ReceiptStyle normalTextStyle22{22, 700, false};
inline constexpr ReceiptStyle normalTextStyleAR18{18, 400, true};
inline constexpr ReceiptStyle normalTextStyleAR18for2inch{15, 400, true};
inline constexpr ReceiptStyle normalTextStyleAR22{22, 700, true};
inline constexpr ReceiptStyle normalTextStyleAR25{25, 700, true};
inline constexpr ReceiptStyle normalTextStyleAR25for2inch{18, 700, true};
inline constexpr ReceiptStyle normalTextStyleAR28{28, 700, true};
inline constexpr ReceiptStyle normalTextStyleAR28for2inch{20, 600, true};
// Texts without a style of their own.
inline constexpr ReceiptStyle hostDefault{14, 400, false};
// The payment strips' own styles.
inline constexpr ReceiptStyle fontsize14NormalAr{14, 400, true};
inline constexpr ReceiptStyle fontsize14Normalfor2inchAr{12, 400, true};
inline constexpr ReceiptStyle fontSize14Normal{14, 400, false};
inline constexpr ReceiptStyle fontSize14Normalfor2Inch{12, 400, false};
} // namespace ReceiptStyles

ReceiptStrip receiptLogoSectionEnglishRows(const ReceiptData& data, double width);
ReceiptStrip receiptLogoSectionRows(const ReceiptData& data, double width);
ReceiptStrip receiptPrintPreviewRows(const ReceiptData& data, double width);
ReceiptStrip receiptPrintPreviewArabicRows(const ReceiptData& data, double width);
ReceiptStrip itemDetailSectionWindowsEnRows(double width, const QList<OrderItems>& lines);
ReceiptStrip itemsDetailSectionRows(const QString& printLanguage, double width,
                                    const QList<OrderItems>& lines);
// The rows of a line's notes and add-ons under it on the Arabic views, one
// per entry of its "itemNotes", in order. An add-on prints the cart's figure
// for it (printedAddOnAmounts); on a credit note, whose line carries the
// returned share of its add-ons, the figure of that share.
QList<ReceiptRow> getaddonList(const OrderItems& line, const QString& printLanguage, double width);
ReceiptStrip amountSectionWindowsEnRows(const ReceiptData& data, double width);
ReceiptStrip amountSectionReceiptWindowsRows(const ReceiptData& data, double width);
ReceiptStrip paymentSectionReceiptRows(const ReceiptData& data, double width);
ReceiptStrip paymentSectionArabicRows(const ReceiptData& data, double width);
