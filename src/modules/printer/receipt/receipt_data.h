#pragma once

#include "modules/authentication/models/user_data.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// What a receipt strip prints, gathered from the controllers when the strip
// is built, so the rules that lay it out read plain values.
struct ReceiptData {
    // Merchant.
    MerchantDetails merchant;
    QString merchantType; // "SERVICE" and "FUEL" change labels

    // The printed order and its request: the live order's when isLiveOrder,
    // else the sales engine's.
    OrderInitResponseModel order;
    OrderInitRequestModel request;
    // The sales engine's order status (the English title follows it unless a
    // flag says otherwise).
    QString salesOrderStatus;
    bool isLiveOrder = false;
    bool isInvoiceList = false;

    // The payment just made (a fresh sale): the request, the chosen kind
    // (a translation key such as "cash_label") and the chosen card brand.
    PaymentRequestModel payment;
    QString selectedPaymentType = QStringLiteral("cash_label");
    QString paymentBrand;
    QString paymentBrandAr;

    QString cashierName;
    // The current time, for an unpaid order's date.
    QDateTime now;
    // The screen language's text of a translation key.
    std::function<QString(const QString&)> translate;

    const Setting& setting() const;
    // "EN", "AR" or "BT" as the merchant set it (empty when absent).
    QString printLanguage() const;
    bool english() const { return printLanguage() == QLatin1String("EN"); }
    bool both() const { return printLanguage() == QLatin1String("BT"); }
    // A fresh sale: neither flag.
    bool freshSale() const { return !isLiveOrder && !isInvoiceList; }

    // Reads the registered controllers (missing ones leave the defaults).
    static ReceiptData read(bool isLiveOrder, bool isInvoiceList);
};

// The receipt's design and its language views.
enum class ReceiptTemplate { EnglishTemplate1, ArabicTemplate1, Template2 };
ReceiptTemplate chooseReceiptTemplate(const MerchantDetails& merchant);

// The 3-inch styles apply from a width of 370.
inline bool isWidePaper(double width) {
    return width >= 370;
}

// The item lines cut into pages of at most 18 lines.
inline constexpr int kReceiptPageLines = 18;
QList<QList<OrderItems>> splitItemPages(const QList<OrderItems>& lines);

// Whether a host lays out the payment strip: the cart panel for a reprint
// from the invoice list, the live-orders card for a live order that is paid
// (its paymentStatus is not "A").
bool receiptHasPaymentStrip(bool isLiveOrder, bool isInvoiceList, const OrderInitResponseModel& order);
// Whether the payment success dialog lays out the amounts strip again: the
// order carries a discount or a promo (not 0), or points or a coupon (above 0).
bool paymentDialogShowsAmounts(const OrderInitResponseModel& order);

// Title of the document: the English and the Arabic text.
struct ReceiptTitle {
    QString en;
    QString ar;
};
ReceiptTitle receiptTitle(const ReceiptData& data);

// The order date as printed on the order details.
QString receiptOrderDate(const ReceiptData& data);

// What each add-on row of a line prints: the figure the cart shows for it,
// its price with the VAT on top of it (order_money_of.h), one entry for each
// of the line's notes and none for a plain note. A line read back from a list
// names its add-ons without their tax category: such an add-on takes the
// catalogue's, as the cart does.
QList<std::optional<double>> printedAddOnAmounts(const OrderItems& line);

// A number held as JSON (a number or a text); 0 for anything else.
double receiptNumber(const Json& value);
