#include "modules/printer/receipt/T2/receipt_template2_views.h"

#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/receipt/T2/receipt_template2.h"
#include "modules/printer/receipt/receipt_views.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"

namespace {

ReceiptData readFor(bool isLiveOrder, bool isInvoiceList) {
    if (isLiveOrder) ensureRegistered<LiveOrderController>();
    return ReceiptData::read(isLiveOrder, isInvoiceList);
}

} // namespace

ReceiptTemplate2LogoSection::ReceiptTemplate2LogoSection(double width, bool isInvoiceList, bool isLiveOrder,
                                                         QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptTemplate2LogoSectionRows(readFor(isLiveOrder, isInvoiceList), width));
}

ReceiptTemplate2OrderDetails::ReceiptTemplate2OrderDetails(double width, bool isLiveOrder, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptTemplate2OrderDetailsRows(readFor(isLiveOrder, false), width));
}

ItemDetailsFortemplate2::ItemDetailsFortemplate2(double width, const QList<OrderItems>& lines,
                                                 QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(itemDetailsFortemplate2Rows(ReceiptData::read(false, false), width, lines));
}

ReceiptTemplate2AmountSection::ReceiptTemplate2AmountSection(double width, bool isLiveOrder, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptTemplate2AmountSectionRows(readFor(isLiveOrder, false), width));
    if (auto* sales = registered<SalesController>()) {
        const auto rebuild = [this, isLiveOrder, width] {
            setStrip(receiptTemplate2AmountSectionRows(ReceiptData::read(isLiveOrder, false), width));
        };
        onUpdate(sales, {}, this, rebuild);
        onUpdate(sales, {QStringLiteral("sub-total")}, this, rebuild);
    }
}

ReceiptTemplate2PaymentSection::ReceiptTemplate2PaymentSection(double width, bool isLiveOrder,
                                                               bool isInvoiceList, QWidget* parent)
    : ReceiptStripView(parent) {
    setStrip(receiptTemplate2PaymentSectionRows(readFor(isLiveOrder, isInvoiceList), width));
}

void composeReceiptTemplate2(ReceiptComposition& c, double width, bool isLiveOrder, bool isInvoiceList,
                             bool withPayment, QWidget* parent) {
    ensureRegistered<PaymentController>();
    const ReceiptData data = readFor(isLiveOrder, isInvoiceList);
    c.title = new ReceiptTemplate2LogoSection(width, isInvoiceList, isLiveOrder, parent);
    c.details = new ReceiptTemplate2OrderDetails(width, isLiveOrder, parent);
    for (const QList<OrderItems>& page :
         splitItemPages(data.order.orderItemList.value_or(QList<OrderItems>())))
        c.pages << new ItemDetailsFortemplate2(width, page, parent);
    c.amounts = new ReceiptTemplate2AmountSection(width, isLiveOrder, parent);
    if (withPayment)
        c.payment = new ReceiptTemplate2PaymentSection(width, isLiveOrder, isInvoiceList, parent);
}
