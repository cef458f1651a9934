#include "modules/sales/screens/sub_screens/delivery_typefilter_alert.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/models/delivery_type.h"
#include "common/components/radio_button_tile.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace invoice_type_filter {

QList<Option> options(const QString& merchantType) {
    const bool service = merchantType == QLatin1String("SERVICE");
    const bool store = merchantType == QLatin1String("STORE");
    QList<Option> out;
    if (!store) {
        out.append({QStringLiteral("take_out_label"),
                    service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label")});
        out.append({QStringLiteral("eat_in_label"),
                    service ? QStringLiteral("internal_service_label") : QStringLiteral("eat_in_label")});
    }
    out.append({QStringLiteral("delivery_label"),
                service ? QStringLiteral("reservation_label") : QStringLiteral("delivery_label")});
    if (!service) out.append({QStringLiteral("drive_thru_label"), QStringLiteral("drive_thru_label")});
    return out;
}

void choose(SalesController* sales, const QString& key) {
    if (!sales) return;
    sales->invoicesShown.clear();
    sales->deliveryTypeFilter = key;
    // The codes are read with the one table of every business: a service
    // business's "reservation" option is the delivery code.
    for (const InvoiceListModel& row : sales->invoices) {
        const std::optional<QString> found = DeliveryType::deliveryTypes().value(row.deliveryType.value_or(QString()));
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

namespace {

QWidget* filterBody(QPointer<SalesController> sales, QPointer<QWidget>* page) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!sales) return content;

    auto* resetRow = new QHBoxLayout();
    resetRow->addStretch();
    auto* reset = pending_kit::tapText(trKey(QStringLiteral("reset_label")), 14, AppColors::secondaryOrange(),
                                       [sales] { invoice_type_filter::reset(sales); }, content);
    reset->setObjectName(QStringLiteral("filterReset"));
    resetRow->addWidget(reset);
    column->addLayout(resetRow);

    auto* title = sales_dialogs::text(trKey(QStringLiteral("order_type_label")), 16, 600, QColor(), 1, content);
    title->setObjectName(QStringLiteral("filterTitle"));
    column->addWidget(title);

    auto* options = new BoxView(content);
    options->setRadius(8);
    options->setFill(ThemeColor::Card);
    options->setPadding(Spacing::all(6));
    auto* optionColumn = new QVBoxLayout();
    optionColumn->setContentsMargins(0, 0, 0, 0);
    optionColumn->setSpacing(4);
    options->bodyLayout()->addLayout(optionColumn, 1);
    for (const auto& option : invoice_type_filter::options(pending_kit::merchantType())) {
        auto* tile = new RadioButtonTile(sales->deliveryTypeFilter == option.key, trKey(option.label),
                                         [sales, key = option.key] { invoice_type_filter::choose(sales, key); },
                                         options->body());
        tile->setObjectName(QStringLiteral("filter_") + option.key);
        optionColumn->addWidget(tile);
    }
    column->addWidget(options);
    column->addStretch();

    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch();
    auto* close = pending_kit::tapText(QStringLiteral("Close"), 14, AppColors::mainBlue(),
                                       [page] { sales_dialogs::closePage(*page); }, content);
    close->setObjectName(QStringLiteral("filterClose"));
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    return content;
}

} // namespace

void deliveryTypeFilterAlert() {
    if (!WidgetFeedback::current()) return;
    QPointer<SalesController> sales(registered<SalesController>());
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("deliveryTypeFilterAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new RebuildRegion(sales, {QStringLiteral("invoice-list")},
                                        [sales, page] { return filterBody(sales, page.get()); }, content));
    const bool store = pending_kit::merchantType() == QLatin1String("STORE");
    *page = alert(content, {.tapOutsideCloses = true,
                            .height = store ? 190 : 270,
                            .padding = Spacing::all(15),
                            .width = 300});
}
