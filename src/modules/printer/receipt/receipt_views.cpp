/*
 * Builds the strips of a sales receipt as widgets and puts them together in print order. A
 * template-1 view reads the receipt data in its constructor, or is handed its item lines, has a
 * row function turn them into a strip for the given width, and shows it through setStrip. The
 * amount strips also rebuild themselves when the sales controller updates, while the others set
 * their rows once. composeReceipt picks the template, creates the views under one parent and
 * records them in a ReceiptComposition, whose strips() lists those still alive.
 */
#include "modules/printer/receipt/receipt_views.h"

#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/receipt/T2/receipt_template2_views.h"
#include "modules/printer/receipt/receipt_template1.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"

namespace {

// The item views are handed lines rather than receipt data, so the language comes from a read of
// its own with both flags false.
QString printLanguageNow() {
    return ReceiptData::read(false, false).printLanguage();
}

} // namespace

ReceiptLogoSectionEnglish::ReceiptLogoSectionEnglish(double width, bool isLiveOrder, bool isInvoiceList,
                                                     QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptLogoSectionEnglishRows(ReceiptData::read(isLiveOrder, isInvoiceList), width));
}

ReceiptLogoSection::ReceiptLogoSection(double width, bool isLiveOrder, bool isInvoiceList, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptLogoSectionRows(ReceiptData::read(isLiveOrder, isInvoiceList), width));
}

// There is no invoice-list parameter here and the read passes false, so in template 1
// composeReceipt's isInvoiceList reaches only the title and payment strips.
ReceiptPrintPreview::ReceiptPrintPreview(double width, bool isLiveOrder, QWidget* parent)
    : ReceiptStripView(parent) {
    ensureRegistered<PaymentController>();
    setStrip(receiptPrintPreviewRows(ReceiptData::read(isLiveOrder, false), width));
}

ReceiptPrintPreviewArabic::ReceiptPrintPreviewArabic(double width, bool isLiveOrder, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptPrintPreviewArabicRows(ReceiptData::read(isLiveOrder, false), width));
}

ItemDetailSectionWindowsEn::ItemDetailSectionWindowsEn(double width, const QList<OrderItems>& lines,
                                                       QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(itemDetailSectionWindowsEnRows(width, lines));
}

ItemsDetailSection::ItemsDetailSection(double width, const QList<OrderItems>& lines, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(itemsDetailSectionRows(printLanguageNow(), width, lines));
}

namespace {

// Rebuilds the amounts from the order on every general update of the sales
// controller; the net amount stays the one read when the view was built.
template <typename View>
void followAmounts(View* view, bool isLiveOrder, double width,
                   ReceiptStrip (*rows)(const ReceiptData&, double)) {
    const ReceiptData first = ReceiptData::read(isLiveOrder, false);
    view->setStrip(rows(first, width));
    // With no sales controller registered, the strip keeps the rows set above and follows nothing.
    if (auto* sales = registered<SalesController>()) {
        const auto net = first.request.amount;
        // Everything is captured by value because the lambda runs after this function has
        // returned, when references to its parameters and locals would dangle.
        onUpdate(sales, {}, view, [view, isLiveOrder, width, rows, net] {
            ReceiptData data = ReceiptData::read(isLiveOrder, false);
            // Must precede the call to rows. If the amount was 50 at construction and a later read
            // gives 60, the rows still get 50, with all other data fresh.
            data.request.amount = net;
            view->setStrip(rows(data, width));
        });
    }
}

} // namespace

AmountSectionWindowsEn::AmountSectionWindowsEn(bool isLiveOrder, double width, QWidget* parent)
    : ReceiptStripView(parent) {
    followAmounts(this, isLiveOrder, width, &amountSectionWindowsEnRows);
}

AmountSectionReceiptWindows::AmountSectionReceiptWindows(double width, bool isLiveOrder, QWidget* parent)
    : ReceiptStripView(parent) {
    followAmounts(this, isLiveOrder, width, &amountSectionReceiptWindowsRows);
}

PaymentSectionReceipt::PaymentSectionReceipt(double width, bool isLiveOrder, bool isInvoiceList,
                                             QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(paymentSectionReceiptRows(ReceiptData::read(isLiveOrder, isInvoiceList), width));
}

PAymentSectionArabic::PAymentSectionArabic(double width, bool isLiveOrder, bool isInvoiceList,
                                           QWidget* parent)
    : ReceiptStripView(parent) {
    ensureRegistered<PaymentController>();
    setStrip(paymentSectionArabicRows(ReceiptData::read(isLiveOrder, isInvoiceList), width));
}

// A QPointer turns null when its widget is destroyed, so strips never made and strips deleted
// since are both skipped. The returned raw pointers carry no such protection and should not be
// kept beyond the widgets' lifetime.
QList<QWidget*> ReceiptComposition::strips() const {
    QList<QWidget*> out;
    for (QWidget* w : {title.data(), details.data()})
        if (w) out << w;
    for (const auto& page : pages)
        if (page) out << page.data();
    for (QWidget* w : {amounts.data(), payment.data()})
        if (w) out << w;
    return out;
}

// The composition's QPointers do not own the widgets: parent does, and with a null parent the
// caller has to delete them.
ReceiptComposition composeReceipt(double width, bool isLiveOrder, bool isInvoiceList, bool withPayment,
                                  QWidget* parent) {
    // This read serves only the template choice and the item lines; the other template-1 views
    // read again for themselves.
    const ReceiptData data = ReceiptData::read(isLiveOrder, isInvoiceList);
    const ReceiptTemplate choice = chooseReceiptTemplate(data.merchant);
    ReceiptComposition c;
    c.templateChoice = int(choice);
    if (choice == ReceiptTemplate::Template2) {
        composeReceiptTemplate2(c, width, isLiveOrder, isInvoiceList, withPayment, parent);
        return c;
    }
    const bool english = choice == ReceiptTemplate::EnglishTemplate1;
    // An order without an item list is treated as one with no lines.
    const QList<OrderItems> lines = data.order.orderItemList.value_or(QList<OrderItems>());
    if (english) {
        c.title = new ReceiptLogoSectionEnglish(width, isLiveOrder, isInvoiceList, parent);
        c.details = new ReceiptPrintPreview(width, isLiveOrder, parent);
        for (const QList<OrderItems>& page : splitItemPages(lines))
            c.pages << new ItemDetailSectionWindowsEn(width, page, parent);
        // This constructor takes the flag before the width, the reverse of its Arabic counterpart.
        // Swapped arguments would still compile, since bool and double convert to each other.
        c.amounts = new AmountSectionWindowsEn(isLiveOrder, width, parent);
        // Without payment the pointer stays null and strips() leaves it out.
        if (withPayment) c.payment = new PaymentSectionReceipt(width, isLiveOrder, isInvoiceList, parent);
    } else {
        // Comes before the views because ReceiptPrintPreviewArabic, unlike ReceiptPrintPreview,
        // does not register the controller itself, and the payment view that does is built last
        // and only on request.
        ensureRegistered<PaymentController>();
        c.title = new ReceiptLogoSection(width, isLiveOrder, isInvoiceList, parent);
        c.details = new ReceiptPrintPreviewArabic(width, isLiveOrder, parent);
        for (const QList<OrderItems>& page : splitItemPages(lines))
            c.pages << new ItemsDetailSection(width, page, parent);
        c.amounts = new AmountSectionReceiptWindows(width, isLiveOrder, parent);
        if (withPayment) c.payment = new PAymentSectionArabic(width, isLiveOrder, isInvoiceList, parent);
    }
    return c;
}
