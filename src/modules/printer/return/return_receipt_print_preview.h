#pragma once

#include "modules/printer/receipt/receipt_rows.h"

// The template-1 credit notes as views, each the paper width wide. They read
// the merchant, the returned order, the return and the cashier from the
// registered controllers when they are made; the note's date is that moment.

class ReturnReceiptPrintPreviewEn : public ReceiptStripView {
    Q_OBJECT
public:
    explicit ReturnReceiptPrintPreviewEn(double width, QWidget* parent = nullptr);
};

// Arabic, or Arabic with English when the merchant prints both languages.
class ReturnReceiptPrintPreviewAr : public ReceiptStripView {
    Q_OBJECT
public:
    explicit ReturnReceiptPrintPreviewAr(double width, QWidget* parent = nullptr);
};
