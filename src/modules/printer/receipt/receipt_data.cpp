/*
 * Takes one snapshot of what the controllers hold and derives the receipt's printed choices from
 * it: template, title, order date, item pages and amounts. ReceiptData::read fills the snapshot,
 * choosing the order and request from either the live order or the sales engine. The rules after
 * it work on the values they are handed, so they can run on a hand-built ReceiptData;
 * printedAddOnAmounts is the exception and asks the registered sales controller when it is called.
 */
#include "modules/printer/receipt/receipt_data.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/icu_date_format.h"

// Callers can read the result without a null check: a merchant without settings yields one shared,
// empty Setting. Otherwise the reference points into this object's merchant, so it must not
// outlive the ReceiptData.
const Setting& ReceiptData::setting() const {
    static const Setting none;
    return merchant.setting ? *merchant.setting : none;
}

QString ReceiptData::printLanguage() const {
    return setting().printLanguage.value_or(QString());
}

ReceiptData ReceiptData::read(bool isLiveOrder, bool isInvoiceList) {
    ReceiptData data;
    data.isLiveOrder = isLiveOrder;
    data.isInvoiceList = isInvoiceList;
    data.now = QDateTime::currentDateTime();
    // Kept as a function, so a key is translated when a row asks for it and not while the snapshot
    // is taken.
    data.translate = [](const QString& key) { return trKey(key); };
    Registry& registry = Registry::instance();
    if (AuthController* auth =
            registry.isRegistered<AuthController>() ? registry.find<AuthController>() : nullptr) {
        data.merchant = auth->merchantDetailsModel;
        data.merchantType = auth->merchantType;
    }
    SalesController* sales =
        registry.isRegistered<SalesController>() ? registry.find<SalesController>() : nullptr;
    // Read whichever order is printed, as receiptTitle falls back on it for a fresh sale.
    if (sales) data.salesOrderStatus = sales->orderRequest.orderStatus.value_or(QString());
    // The two sources are never mixed: a live receipt without a live-order controller keeps the
    // default order and request and does not borrow the sales engine's.
    if (isLiveOrder) {
        if (auto* live = registry.isRegistered<LiveOrderController>() ? registry.find<LiveOrderController>()
                                                                      : nullptr) {
            if (live->orderInitResponse.data) data.order = *live->orderInitResponse.data;
            data.request = live->orderInitRequest;
        }
    } else if (sales) {
        if (sales->orderResponse.data) data.order = *sales->orderResponse.data;
        data.request = sales->orderRequest;
    }
    if (auto* payment =
            registry.isRegistered<PaymentController>() ? registry.find<PaymentController>() : nullptr) {
        data.payment = payment->paymentRequest;
        data.selectedPaymentType = payment->selectedPaymentType;
        data.paymentBrand = payment->paymentBrand;
        data.paymentBrandAr = payment->paymentBrandAr;
    }
    if (auto* terminal =
            registry.isRegistered<TerminalController>() ? registry.find<TerminalController>() : nullptr)
        data.cashierName = terminal->cashierName;
    return data;
}

ReceiptTemplate chooseReceiptTemplate(const MerchantDetails& merchant) {
    const Setting* setting = merchant.setting ? &*merchant.setting : nullptr;
    // An absent setting or template number counts as "not 1" and gives Template2. With template 1,
    // just "EN" selects the English design; "AR", "BT" and an absent language all give the Arabic
    // one.
    if (!setting || setting->posPrintTemplate.value_or(0) != 1) return ReceiptTemplate::Template2;
    return setting->printLanguage.value_or(QString()) == QLatin1String("EN")
               ? ReceiptTemplate::EnglishTemplate1
               : ReceiptTemplate::ArabicTemplate1;
}

// Order is kept and the last page takes the remainder, since mid() stops at the end of the list:
// 40 lines become pages of 18, 18 and 4. An empty list gives no pages, not one empty page.
QList<QList<OrderItems>> splitItemPages(const QList<OrderItems>& lines) {
    QList<QList<OrderItems>> pages;
    for (qsizetype i = 0; i < lines.size(); i += kReceiptPageLines)
        pages << lines.mid(i, kReceiptPageLines);
    return pages;
}

bool receiptHasPaymentStrip(bool isLiveOrder, bool isInvoiceList, const OrderInitResponseModel& order) {
    // An absent status reads as empty text, which is not "A", so such a live order counts as paid.
    if (isLiveOrder) return order.paymentStatus.value_or(QString()) != QLatin1String("A");
    return isInvoiceList;
}

bool paymentDialogShowsAmounts(const OrderInitResponseModel& order) {
    return order.totalDiscountAmt != 0 || order.promoAmount != 0 || order.totalCustomerPointAmt > 0 ||
           order.couponAmount.value_or(0) > 0;
}

// The order of the tests matters: the invoice list wins over the live flag, and the sales engine's
// status is consulted when neither flag is set.
ReceiptTitle receiptTitle(const ReceiptData& data) {
    static const ReceiptTitle draft{QStringLiteral("Draft Invoice"), QString::fromUtf8("مسودة الفاتورة")};
    static const ReceiptTitle final{QStringLiteral("Simplified Tax Invoice"),
                                    QString::fromUtf8("فاتورة ضريبية مبسطة")};
    if (data.isInvoiceList) return final;
    if (data.isLiveOrder)
        return data.order.paymentStatus.value_or(QString()) == QLatin1String("A") ? draft : final;
    const QString status = data.salesOrderStatus;
    return status == QLatin1String("SAVEORDER") || status == QLatin1String("ADDMORE") ? draft : final;
}

QString receiptOrderDate(const ReceiptData& data) {
    const QString pattern = data.setting().userDateTimeFormat.value_or(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString paid = data.order.paymentStatus.value_or(QString());
    // An order without a date takes this way too, so a date is printed in either case.
    if (paid == QLatin1String("A") || !data.order.addDate || data.order.addDate->isEmpty())
        return formatIcuDate(data.now, pattern);
    // The order details give the time as ISO text ("2026-12-16T19:09:57",
    // perhaps with a fraction or a zone), an order record with a space: both
    // are printed in the merchant's form, in local time.
    const QString text = data.order.addDate->trimmed();
    std::optional<QDateTime> added;
    // "2026-12-16" fills positions 0 to 9, so ISO text has its "T" at 10 and the form with a space
    // goes on to the parse below.
    if (text.size() > 10 && text.at(10) == QLatin1Char('T')) {
        const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Text without a zone is already taken as local and stays as it is; "19:09:57Z" becomes
        // 22:09:57 where local time is three hours ahead of UTC.
        if (iso.isValid()) added = iso.toLocalTime();
    }
    if (!added) added = parseIcuDate(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A date the backend wrote in another form is printed as it came.
    if (!added) return *data.order.addDate;
    return formatIcuDate(*added, pattern);
}

QList<std::optional<double>> printedAddOnAmounts(const OrderItems& line) {
    // Without a sales controller the amounts are worked out from the line as given.
    const SalesController* sales = registered<SalesController>();
    return shownAddOnAmountsOf(sales ? sales->withCataloguedAddOnTaxes(line) : line);
}

// Spaces around a text are dropped, so " 12.50 " gives 12.5. Empty or non-numeric text gives 0,
// the same as a real zero, so callers cannot tell the two apart.
double receiptNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    }
    return 0.0;
}
