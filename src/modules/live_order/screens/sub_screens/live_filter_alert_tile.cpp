/*
 * Opens the order-type filter dialog and applies its choice to the live orders board. The opening
 * function finds the board through the registry and gives the dialog its tiles, its height and
 * callbacks onto the board. A tile tap refills the board's visible list from its whole tab list,
 * then announces "live-order-update". The dialog names the same tag in its rebuild tags, so one
 * announcement serves both the board and the dialog.
 */
#include "modules/live_order/screens/sub_screens/live_filter_alert_tile.h"

#include "common/components/widget_feedback.h"
#include "common/models/delivery_type.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "platform/registry.h"

namespace live_filter {

QList<Tile> tilesFor(const QString& merchantType) { return orderTypeFilterTiles(merchantType); }

int dialogHeight(const QString& merchantType) { return merchantType == QLatin1String("STORE") ? 190 : 270; }

void chooseType(LiveOrderController& board, const QString& key) {
    // The visible list is emptied and filled again from tabOrderList, so a second choice replaces
    // the first instead of narrowing its result.
    board.visibleOrderList.clear();
    board.typeFilter = key;
    // One map for every merchant: a service's external, internal and
    // reservation tiles are the take-out, eat-in and delivery codes.
    const CodeTable& types = DeliveryType::deliveryTypes();
    for (const LiveOrderController::Row& row : std::as_const(board.tabOrderList)) {
        // The list can hold null rows; they are passed over before anything is read from them.
        if (!row) continue;
        // A row the socket added carries its type in its message.
        const OptText code = row->socketOrder && row->socketOrder->deliveryType ? row->socketOrder->deliveryType
                                                                                : row->deliveryType;
        if (types.value(code.value_or(QString())) == key) board.visibleOrderList.append(row);
    }
    // Announced last: a listener that rebuilds now reads the new key and the complete list
    // together.
    board.update({QStringLiteral("live-order-update")});
}

} // namespace live_filter

namespace {

QString liveFilterMerchant() {
    AuthController* auth =
        Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
    // Without an authentication controller the merchant type is empty, for which dialogHeight
    // gives 270.
    return auth ? auth->merchantType : QString();
}

} // namespace

QWidget* liveFilterAlertTile() {
    if (!WidgetFeedback::current()) return nullptr;
    auto& registry = Registry::instance();
    // The board is registered here when no screen has done so yet, so the lookup on the next line
    // has something to find.
    if (!registry.isRegistered<LiveOrderController>()) registry.lazyPut<LiveOrderController>();
    // The dialog outlives this call, so its callbacks hold a guarded pointer and test it: after
    // the board is destroyed a tap does nothing.
    QPointer<LiveOrderController> board(registered<LiveOrderController>());
    const QString merchant = liveFilterMerchant();
    return showTickFilterDialog({.objectName = QStringLiteral("liveFilterAlert"),
                                 .namePrefix = QStringLiteral("liveFilter"),
                                 .resetName = QStringLiteral("liveFilterClear"),
                                 .resetLabel = QStringLiteral("clear_all_label"),
                                 .source = board.data(),
                                 .rebuildTags = {QStringLiteral("live-order-update")},
                                 .tiles = live_filter::tilesFor(merchant),
                                 .current = [board] { return board ? board->typeFilter : QString(); },
                                 .choose =
                                     [board](const QString& key) {
                                         if (board) live_filter::chooseType(*board, key);
                                     },
                                 .reset =
                                     [board] {
                                         if (board) board->resetList();
                                     },
                                 // A tap beside it leaves it open: only "Close" closes it.
                                 .tapOutsideCloses = false,
                                 .width = 250,
                                 .height = live_filter::dialogHeight(merchant)});
}
