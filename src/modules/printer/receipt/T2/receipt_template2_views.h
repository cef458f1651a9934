#pragma once

#include "modules/printer/receipt/receipt_rows.h"

#include <QList>

struct OrderItems;
struct ReceiptComposition;

// The template-2 receipt strips as views. Each reads the order, the merchant
// and the cashier from the registered controllers when it is built and lays
// itself out at the paper width it is given. A view of the live order
// registers the live-orders controller when none is registered.

class ReceiptTemplate2LogoSection : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptTemplate2LogoSection(double width, bool isInvoiceList, bool isLiveOrder,
                                QWidget* parent = nullptr);
};

class ReceiptTemplate2OrderDetails : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptTemplate2OrderDetails(double width, bool isLiveOrder, QWidget* parent = nullptr);
};

// One item page, laid out at the paper width like the other strips.
class ItemDetailsFortemplate2 : public ReceiptStripView {
    Q_OBJECT
public:
    ItemDetailsFortemplate2(double width, const QList<OrderItems>& lines, QWidget* parent = nullptr);
};

// The amounts follow general updates (and "sub-total") of the sales controller.
class ReceiptTemplate2AmountSection : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptTemplate2AmountSection(double width, bool isLiveOrder, QWidget* parent = nullptr);
};

class ReceiptTemplate2PaymentSection : public ReceiptStripView {
    Q_OBJECT
public:
    ReceiptTemplate2PaymentSection(double width, bool isLiveOrder, bool isInvoiceList,
                                   QWidget* parent = nullptr);
};

// Fills composition with the template-2 strips of the printed order.
void composeReceiptTemplate2(ReceiptComposition& composition, double width, bool isLiveOrder,
                             bool isInvoiceList, bool withPayment, QWidget* parent);
