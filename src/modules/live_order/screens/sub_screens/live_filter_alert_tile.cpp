#include "modules/live_order/screens/sub_screens/live_filter_alert_tile.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/radio_button_tile.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/widget_feedback.h"
#include "common/models/delivery_type.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QBoxLayout>
#include <memory>

namespace live_filter {

QList<Tile> tilesFor(const QString& merchantType) {
    const bool service = merchantType == QLatin1String("SERVICE");
    const bool store = merchantType == QLatin1String("STORE");
    QList<Tile> tiles;
    if (!store) {
        tiles.append({QStringLiteral("take_out_label"),
                      service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label")});
        tiles.append({QStringLiteral("eat_in_label"),
                      service ? QStringLiteral("internal_service_label") : QStringLiteral("eat_in_label")});
    }
    tiles.append({QStringLiteral("delivery_label"),
                  service ? QStringLiteral("reservation_label") : QStringLiteral("delivery_label")});
    if (!service) tiles.append({QStringLiteral("drive_thru_label"), QStringLiteral("drive_thru_label")});
    return tiles;
}

int dialogHeight(const QString& merchantType) { return merchantType == QLatin1String("STORE") ? 190 : 270; }

void chooseType(LiveOrderController& board, const QString& key) {
    board.visibleOrderList.clear();
    board.typeFilter = key;
    // One map for every merchant: a service's external, internal and
    // reservation tiles are the take-out, eat-in and delivery codes.
    const CodeTable& types = DeliveryType::deliveryTypes();
    for (const LiveOrderController::Row& row : std::as_const(board.tabOrderList)) {
        if (!row) continue;
        // A row the socket added carries its type in its message.
        const OptText code = row->socketOrder && row->socketOrder->deliveryType ? row->socketOrder->deliveryType
                                                                                : row->deliveryType;
        if (types.value(code.value_or(QString())) == key) board.visibleOrderList.append(row);
    }
    board.update({QStringLiteral("live-order-update")});
}

} // namespace live_filter

namespace {

QString liveFilterMerchant() {
    AuthController* auth =
        Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
    return auth ? auth->merchantType : QString();
}

QWidget* liveFilterBody(QPointer<LiveOrderController> board, std::shared_ptr<QPointer<QWidget>> page) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!board) return content;

    auto* clearRow = new QHBoxLayout();
    clearRow->addStretch();
    auto* clear = pending_kit::tapText(trKey(QStringLiteral("clear_all_label")), 14, QColor::fromRgba(0xFFED8710),
                                       [board] {
                                           if (board) board->resetList();
                                       },
                                       content);
    clear->setObjectName(QStringLiteral("liveFilterClear"));
    clearRow->addWidget(clear);
    column->addLayout(clearRow);

    auto* title = sales_dialogs::text(trKey(QStringLiteral("order_type_label")), 16, 600, QColor(), 1, content);
    title->setObjectName(QStringLiteral("liveFilterTitle"));
    column->addWidget(title);

    auto* options = new BoxView(content);
    options->setRadius(8);
    options->setFill(ThemeColor::Card);
    options->setPadding(Spacing::all(6));
    auto* optionColumn = new QVBoxLayout();
    optionColumn->setContentsMargins(0, 0, 0, 0);
    optionColumn->setSpacing(4);
    options->bodyLayout()->addLayout(optionColumn, 1);
    for (const live_filter::Tile& tile : live_filter::tilesFor(liveFilterMerchant())) {
        auto* row = new RadioButtonTile(board->typeFilter == tile.key, trKey(tile.label),
                                        [board, key = tile.key] {
                                            if (board) live_filter::chooseType(*board, key);
                                        },
                                        options->body());
        row->setObjectName(QStringLiteral("liveFilter_") + tile.key);
        optionColumn->addWidget(row);
    }
    column->addWidget(options);
    column->addStretch();

    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch();
    // Not a translation key: it reads the same in both languages.
    auto* close = pending_kit::tapText(QStringLiteral("Close"), 14, AppColors::mainBlue(),
                                       [page] { sales_dialogs::closePage(*page); }, content);
    close->setObjectName(QStringLiteral("liveFilterClose"));
    closeRow->addWidget(close);
    column->addLayout(closeRow);
    return content;
}

} // namespace

QWidget* liveFilterAlertTile() {
    if (!WidgetFeedback::current()) return nullptr;
    auto& registry = Registry::instance();
    if (!registry.isRegistered<LiveOrderController>()) registry.lazyPut<LiveOrderController>();
    QPointer<LiveOrderController> board(registered<LiveOrderController>());
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("liveFilterAlert"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new RebuildRegion(board, {QStringLiteral("live-order-update")},
                                        [board, page] { return liveFilterBody(board, page); }, content));
    *page = alert(content, {.tapOutsideCloses = false,
                            .height = live_filter::dialogHeight(liveFilterMerchant()),
                            .padding = Spacing::all(15),
                            .width = 250});
    return *page;
}
