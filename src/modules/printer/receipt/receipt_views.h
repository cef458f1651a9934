#pragma once

#include "modules/printer/receipt/receipt_rows.h"

#include <QList>
#include <QPointer>

struct OrderItems;

// The template-1 receipt strips as views. Each reads the order, the merchant
// and the cashier from the registered controllers when it is built, and lays
// itself out at the paper width it is given.

class ReceiptLogoSectionEnglish : public ReceiptStripView {
    Q_OBJECT
public:
    // The flags title a paid reprint or a paid live order as the Arabic view does.
    explicit ReceiptLogoSectionEnglish(double width, bool isLiveOrder = false, bool isInvoiceList = false,
                                       QWidget* parent = nullptr);
};

class ReceiptLogoSection : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptLogoSection(double width, bool isLiveOrder, bool isInvoiceList, QWidget* parent = nullptr);
};

class ReceiptPrintPreview : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptPrintPreview(double width, bool isLiveOrder, QWidget* parent = nullptr);
};

class ReceiptPrintPreviewArabic : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptPrintPreviewArabic(double width, bool isLiveOrder, QWidget* parent = nullptr);
};

class ItemDetailSectionWindowsEn : public ReceiptStripView {
    Q_OBJECT
public:
    ItemDetailSectionWindowsEn(double width, const QList<OrderItems>& lines, QWidget* parent = nullptr);
};

class ItemsDetailSection : public ReceiptStripView {
    Q_OBJECT
public:
    ItemsDetailSection(double width, const QList<OrderItems>& lines, QWidget* parent = nullptr);
};

// The amounts follow general updates of the sales controller until captured.
class AmountSectionWindowsEn : public ReceiptStripView {
    Q_OBJECT
public:
    // Fills the width its host gives it (width <= 0: none set).
    explicit AmountSectionWindowsEn(bool isLiveOrder, double width = 0, QWidget* parent = nullptr);
};

class AmountSectionReceiptWindows : public ReceiptStripView {
    Q_OBJECT
public:
    AmountSectionReceiptWindows(double width, bool isLiveOrder, QWidget* parent = nullptr);
};

class PaymentSectionReceipt : public ReceiptStripView {
    Q_OBJECT
public:
    PaymentSectionReceipt(double width, bool isLiveOrder, bool isInvoiceList, QWidget* parent = nullptr);
};

class PAymentSectionArabic : public ReceiptStripView {
    Q_OBJECT
public:
    explicit PAymentSectionArabic(double width, bool isLiveOrder = false, bool isInvoiceList = false,
                                  QWidget* parent = nullptr);
};

// The strips of one sales receipt, top to bottom, as the merchant's template
// and print language choose them.
struct ReceiptComposition {
    int templateChoice = 0; // a ReceiptTemplate
    QPointer<QWidget> title;
    QPointer<QWidget> details;
    QList<QPointer<QWidget>> pages;
    QPointer<QWidget> amounts;
    QPointer<QWidget> payment; // only when asked for

    // Every strip made, top to bottom.
    QList<QWidget*> strips() const;
};

// Lays out the strips of the printed order (the live order's when
// isLiveOrder) under parent. withPayment adds the payment strip.
ReceiptComposition composeReceipt(double width, bool isLiveOrder, bool isInvoiceList, bool withPayment,
                                  QWidget* parent = nullptr);
