#pragma once

#include "modules/printer/receipt/receipt_data.h"
#include "modules/printer/receipt/receipt_rows.h"

// The rows of the template-2 strips. One strip serves every print language:
// "BT" prints the English and the Arabic label of a row, "EN" and "AR" one of
// them, and a label that is not printed keeps its cell, empty, so the columns
// stay where they are.

ReceiptStrip receiptTemplate2LogoSectionRows(const ReceiptData& data, double width);
ReceiptStrip receiptTemplate2OrderDetailsRows(const ReceiptData& data, double width);
// An item page of the lines, laid out at the paper width.
ReceiptStrip itemDetailsFortemplate2Rows(const ReceiptData& data, double width,
                                         const QList<OrderItems>& lines);
ReceiptStrip receiptTemplate2AmountSectionRows(const ReceiptData& data, double width);
ReceiptStrip receiptTemplate2PaymentSectionRows(const ReceiptData& data, double width);

// The merchant header shared by the template-2 title strip and credit note:
// names, addresses and the VAT row in the print language.
void appendTemplate2MerchantHeader(ReceiptStrip& strip, const ReceiptData& data);
// The item column heads; amountAlignBT: where "Amt" stands with "BT".
void appendTemplate2ItemHeads(ReceiptStrip& strip, const ReceiptData& data, Qt::Alignment amountAlignBT);
// The rows of one order line and its notes and add-ons; quantity: the text
// shown in the name cell; lineAmount: the line row's amount. An add-on row
// prints the cart's figure for the add-on (printedAddOnAmounts; on a credit
// note, whose line carries the returned share of its add-ons, the figure of
// that share). notesAtZero: a note prints "0.00" as its price and total (the
// credit note) rather than its own figures.
void appendTemplate2ItemLine(ReceiptStrip& strip, const ReceiptData& data, const OrderItems& line,
                             const QString& quantity, const QString& arabicName, const QString& englishName,
                             const QString& lineAmount, bool notesAtZero = false);
