/*
 * Makes each template-1 credit note as a finished view: the constructor reads the controllers once
 * and sets the resulting rows, so a view already made does not follow later changes in them.
 */
#include "modules/printer/return/return_receipt_print_preview.h"

#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/return/credit_note_rows.h"
#include "platform/registry.h"

ReturnReceiptPrintPreviewEn::ReturnReceiptPrintPreviewEn(double width, QWidget* parent)
    : ReceiptStripView(parent) {
    ensureRegistered<PaymentController>();
    setStrip(returnReceiptPrintPreviewEnRows(CreditNoteData::read(), width));
}

ReturnReceiptPrintPreviewAr::ReturnReceiptPrintPreviewAr(double width, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(returnReceiptPrintPreviewArRows(CreditNoteData::read(), width));
}
