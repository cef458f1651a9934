/*
 * Narrows the loaded invoices to one order type and opens the dialog that does so. The dialog gets
 * callbacks that end in choose() and reset(); both rewrite invoicesShown from invoices, which
 * stays untouched, and record the filter in force. Their "invoice-list" update is also the
 * dialog's rebuild tag, so the dialog follows the choice while it stays open.
 */
#include "modules/sales/screens/sub_screens/delivery_typefilter_alert.h"

#include "common/components/widget_feedback.h"
#include "common/models/delivery_type.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "platform/registry.h"

namespace invoice_type_filter {

QList<Option> options(const QString& merchantType) { return orderTypeFilterTiles(merchantType); }

void choose(SalesController* sales, const QString& key) {
    if (!sales) return;
    sales->invoicesShown.clear();
    sales->deliveryTypeFilter = key;
    // The codes are read with the one table of every business: a service
    // business's "reservation" option is the delivery code.
    for (const InvoiceListModel& row : sales->invoices) {
        const std::optional<QString> found = DeliveryType::deliveryTypes().value(row.deliveryType.value_or(QString()));
        // Only the table's text is lowered, so key must be lower case already. It is a prefix
        // match: "delivery_label" also accepts a longer name beginning with it. "ALL" could match
        // nothing, hence the separate reset().
        if (found && found->toLower().startsWith(key)) sales->invoicesShown.append(row);
    }
    sales->update({QStringLiteral("invoice-list"), QStringLiteral("pending-order-update")});
}

void reset(SalesController* sales) {
    if (!sales) return;
    sales->deliveryTypeFilter = QStringLiteral("ALL");
    sales->invoicesShown = sales->invoices;
    sales->update({QStringLiteral("invoice-list"), QStringLiteral("pending-order-update")});
}

} // namespace invoice_type_filter

void deliveryTypeFilterAlert() {
    if (!WidgetFeedback::current()) return;
    // The callbacks share this guarded pointer; if the controller goes while the dialog is open,
    // current gives an empty key and the other two do nothing.
    QPointer<SalesController> sales(registered<SalesController>());
    const QString merchant = pending_kit::merchantType();
    showTickFilterDialog({.objectName = QStringLiteral("deliveryTypeFilterAlert"),
                          .namePrefix = QStringLiteral("filter"),
                          .resetName = QStringLiteral("filterReset"),
                          .resetLabel = QStringLiteral("reset_label"),
                          .source = sales.data(),
                          .rebuildTags = {QStringLiteral("invoice-list")},
                          .tiles = invoice_type_filter::options(merchant),
                          .current = [sales] { return sales ? sales->deliveryTypeFilter : QString(); },
                          .choose = [sales](const QString& key) { invoice_type_filter::choose(sales, key); },
                          .reset = [sales] { invoice_type_filter::reset(sales); },
                          .tapOutsideCloses = true,
                          .width = 300,
                          .height = merchant == QLatin1String("STORE") ? 190 : 270});
}
