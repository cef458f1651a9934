#pragma once

#include "modules/printer/receipt/receipt_rows.h"
#include "modules/printer/return/credit_note_data.h"

// The rows of the template-1 credit notes: the English one left to right, the
// Arabic one right to left with an English text under each Arabic one when
// the merchant prints both languages ("BT"). Both list the returned lines
// with the quantities returned and print the return's own totals.
ReceiptStrip returnReceiptPrintPreviewEnRows(const CreditNoteData& data, double width);
ReceiptStrip returnReceiptPrintPreviewArRows(const CreditNoteData& data, double width);
