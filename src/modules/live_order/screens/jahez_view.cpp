/*
 * Lays the delivery partner's orders out as a grid of cards and loads a tapped one into the order
 * card. The work has two steps: rebuild takes the orders and sizes the whole grid, then
 * placeShownCards makes or moves the cards for the part in view, using the columns and width that
 * rebuild stored. Cards are drawn by the counter orders' cell builder from a look value, and
 * comparing looks decides whether a card can be reused. A tap runs as a coroutine on the shared
 * controller, and a file-wide serial lets only the latest tap finish.
 */
#include "modules/live_order/screens/jahez_view.h"

#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/models/delivery_type.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QApplication>
#include <QDateTime>

namespace {

// Asks the registry first and gives null when no controller is registered, so the helpers below
// fall back to an empty merchant type and the default date pattern.
AuthController* jahezViewAuth() {
    return Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
}

QString jahezViewMerchant() {
    AuthController* auth = jahezViewAuth();
    return auth ? auth->merchantType : QString();
}

QString jahezViewDatePattern() {
    AuthController* auth = jahezViewAuth();
    const OptText pattern =
        auth && auth->merchantDetailsModel.setting ? auth->merchantDetailsModel.setting->userDateFormat : OptText();
    return pattern && !pattern->isEmpty() ? *pattern : QStringLiteral("dd-MM-yyyy");
}

const QColor kJahezBadge = QColor::fromRgba(0xFF6A1B9A);

// The serial of the latest Jahez card tap: only its details step runs.
quint64 latestJahezTap = 0;

} // namespace

JahezView::JahezView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("JahezView"));
    board_ = registered<LiveOrderController>();
}

QList<LiveOrderController::JahezRow> JahezView::shownOrders(const LiveOrderController& board) {
    // The text is tested as well as the list: a search that matched nothing must show no cards,
    // not the whole tab.
    if (!board.searchController.isEmpty() || !board.jahezSearchList.isEmpty()) return board.jahezSearchList;
    return board.jahezVisibleList;
}

// Fills a plain value and makes no widget. placeShownCards compares it with the look of a kept
// card, so anything the card draws has to be part of it.
LiveCellLook JahezView::cardLook(const LiveOrderController& board, const jahez_order_model::JahezOrderList& order) {
    LiveCellLook look;
    const QString merchant = jahezViewMerchant();
    const QList<jahez_order_model::Products> products = order.products.value_or(QList<jahez_order_model::Products>());
    look.cancelled = order.orderStatus == QStringLiteral("C");
    look.headerColor = look.cancelled ? QColor(Qt::black) : QColor::fromRgba(order.statusColor);
    look.orderNumber = order.jahezId.value_or(QString());
    look.lineCount = QStringLiteral("(%1)").arg(products.size());
    // The first lines on every card, as the counter orders' cards beside
    // them show theirs: a wide window's card has the room a phone's has.
    look.previews = board.getJahezpendingItems(products);
    // Two lines are taken as previewed, so five products give "+ 3" and the translated word; with
    // one or two products the text stays empty.
    if (products.size() >= 3)
        look.moreLine =
            QStringLiteral("+ %1 %2").arg(products.size() - 2).arg(trKey(QStringLiteral("pending_list_more_label")));
    look.badge = merchant != QLatin1String("STORE") && merchant != QLatin1String("FUEL");
    if (look.badge) {
        look.badgeColor = look.cancelled ? QColor(Qt::black) : kJahezBadge;
        look.badgeIcon = QStringLiteral("shopping_bag");
        look.badgeLabel = trKey(QStringLiteral("jahez_label"));
    }
    // A missing or unreadable date leaves both time and date empty on the card.
    const QDateTime added = QDateTime::fromString(order.addDateTime.value_or(QString()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (added.isValid()) {
        look.time = added.toString(QStringLiteral("HH:mm:ss"));
        look.date = added.toString(jahezViewDatePattern());
    }
    // Two decimals whatever the price: 12.5 shows as 12.50, and an order without a price as 0.00.
    look.total = QString::number(order.finalPrice.value_or(0.0), 'f', 2);
    return look;
}

// Must run before placeShownCards, which relies on the orders, columns, width and kind stored
// here.
void JahezView::rebuild(int boardWidth) {
    const bool reservationTab = !board_ || board_->selectedStatusTab == QLatin1String("reservation_label");
    orders_ = reservationTab ? QList<LiveOrderController::JahezRow>() : shownOrders(*board_);
    const QSize window = ViewMetrics::windowSize();
    columns_ = LiveOrderScreen::gridColumns(window);
    narrow_ = !wideCards(window);
    // 40 pixels of the board are left free and the rest is shared out: a board of 1000 with 4
    // columns gives cards of 240. A very small board still gets cards of 60.
    cardWidth_ = std::max(60, (boardWidth - 40) / columns_);
    // Rounds up, so a part-filled line counts: 9 orders in 4 columns make (9 + 3) / 4 = 3 lines.
    const int lines = (int(orders_.size()) + columns_ - 1) / columns_;
    // The full height is set although few cards exist, which keeps the scroll range right for all
    // the orders.
    setFixedSize(columns_ * cardWidth_, lines * kCardHeight);
    setVisible(!orders_.isEmpty());
}

void JahezView::placeShownCards(int top, int bottom) {
    const bool mirrored = layoutIsRightToLeft();
    const int firstLine = std::max(0, top / kCardHeight - 1);
    // Rounded down, so a region ending just above the grid still makes its
    // first line.
    const int lastLine = (bottom >= 0 ? bottom / kCardHeight : -((kCardHeight - 1 - bottom) / kCardHeight)) + 1;
    const int first = std::min(int(orders_.size()), firstLine * columns_);
    const int end = std::min(int(orders_.size()), (lastLine + 1) * columns_);
    QPointer<JahezView> self(this);
    QMultiHash<const jahez_order_model::JahezOrderList*, KeptCard> next;
    for (int i = first; i < end; ++i) {
        const LiveOrderController::JahezRow& order = orders_.at(i);
        if (!order || !board_) continue;
        const LiveCellLook look = cardLook(*board_, *order);
        QWidget* card = nullptr;
        // An order listed twice has a card for each place: any of its cards
        // that draws this look will do.
        auto old = kept_.find(order.get());
        // Entries with the same key lie next to each other in the hash, so this steps through the
        // cards of one order until one matches in look, width and kind. A card whose widget is
        // gone is passed over.
        while (old != kept_.end() && old.key() == order.get() &&
               !(old->view && old->look == look && old->width == cardWidth_ && old->narrow == narrow_))
            ++old;
        if (old != kept_.end() && old.key() == order.get()) {
            card = old->view;
            // Taken out so that a second place for the same order cannot claim the same card, and
            // so that what remains in kept_ after the loop is what is no longer needed.
            kept_.erase(old);
        } else {
            const bool narrow = narrow_;
            // The tap reads the card's "index" property when it happens, not a number captured
            // now, because a kept card may since have moved to another place.
            card = LiveOrderScreen::orderCell(look, cardWidth_, kCardHeight, [self, narrow](QWidget* tapped) {
                if (!self) return;
                runDetached(tapJahezOrder(self->board_, tapped->property("index").toInt(), narrow,
                                          [self] {
                                              if (self) emit self->mobileCardRequested();
                                          }),
                            QStringLiteral("Live orders: opening a Jahez order"));
            });
            card->setObjectName(QStringLiteral("jahezOrderCell"));
            card->setProperty("narrow", narrow);
            card->setParent(this);
        }
        card->setProperty("index", i);
        const int x = (i % columns_) * cardWidth_;
        // In a right-to-left layout the columns run from the right edge: with 4 columns of 240,
        // the first card has x = 0 and is placed at 960 - 0 - 240 = 720.
        card->setGeometry(mirrored ? columns_ * cardWidth_ - x - cardWidth_ : x, (i / columns_) * kCardHeight,
                          cardWidth_, kCardHeight);
        card->show();
        next.insert(order.get(), KeptCard{card, look, cardWidth_, narrow_});
    }
    // Hidden at once, since deleteLater removes a card only when control is back in the event loop
    // and it would otherwise still be seen.
    for (const KeptCard& unused : std::as_const(kept_))
        if (unused.view) {
            unused.view->hide();
            unused.view->deleteLater();
        }
    kept_ = std::move(next);
}

QCoro::Task<> JahezView::tapJahezOrder(QPointer<LiveOrderController> c, int index, bool narrow,
                                       std::function<void()> openMobileCard) {
    if (!c) co_return;
    // The list is taken afresh from the board, and the index is checked against it, as the orders
    // may have changed since the card was placed.
    const QList<LiveOrderController::JahezRow> orders = shownOrders(*c);
    if (index < 0 || index >= orders.size() || !orders.at(index)) co_return;
    // Held by the coroutine's own copy, because the lists can be replaced while the details load.
    const LiveOrderController::JahezRow order = orders.at(index);
    // Counted only after the checks, so a tap that opens nothing does not cancel one that is still
    // loading.
    const quint64 tap = ++latestJahezTap;
    // A narrow card prepares the receipt and announces the cart; a wide one flips the board's
    // search focus and calls expansionTileTapped instead.
    if (narrow) {
        QPointer<SalesController> sales =
            Registry::instance().isRegistered<SalesController>() ? registered<SalesController>() : nullptr;
        if (sales) sales->receiptCapturePending = true;
        c->update({QStringLiteral("cart-update"), QStringLiteral("sales-pending")});
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    } else {
        if (c->isSearchFocused)
            if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        c->isSearchFocused = !c->isSearchFocused;
        c->update({QStringLiteral("live-order-update")});
        c->expansionTileTapped();
    }
    c->selectedOrderItems.clear();
    c->orderInitRequest.tableName.reset();
    c->orderInitRequest.tableNameArabic.reset();
    if (narrow && c->orderInitResponse.data) c->orderInitResponse.data->deliveryType = order->deliveryType;
    // This is a position in shownOrders, not in the counter orders' list; the isJahezOrder flag
    // set below tells the two apart.
    c->selectedIndex = index;
    c->orderButtonLabel.reset();
    c->updateButtonAndStatusByStatusUpdate(order->status.value_or(QString()));
    if (narrow) {
        CommonController* common =
            Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
        // The order card is opened before the details are fetched, so on the mobile layout it is
        // already up while they load.
        if (common && common->isMobile && openMobileCard) openMobileCard();
    }
    c->isJahezOrder = true;

    // Other taps can run while this waits and the controller can go away, hence both checks right
    // after it.
    co_await c->fetchJahezOrderDetails(order->orderId.value_or(QString()));
    // A later tap owns the card.
    if (!c || tap != latestJahezTap) co_return;
    // The list's own cancelled state is carried over to the loaded details.
    if (c->orderInitResponse.data && order->orderStatus == QStringLiteral("C"))
        c->orderInitResponse.data->orderStatus = QStringLiteral("C");
    c->showOrderDetails = true;
    if (narrow) c->update({QStringLiteral("cart-update")});
    c->orderInitRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
    if (c->orderInitResponse.data) {
        const OrderInitResponseModel& held = *c->orderInitResponse.data;
        c->orderInitRequest.amount = held.totalPayableAmt;
        if (narrow) c->selectedOrderItems = held.orderItemList.value_or(QList<OrderItems>());
        const bool service = jahezViewMerchant() == QLatin1String("SERVICE");
        // Service merchants have their own table of type names; the result is a label key, not a
        // translated text.
        const OptText key = service ? DeliveryTypeService::deliveryTypes().value(order->deliveryType)
                                    : DeliveryType::deliveryTypes().value(order->deliveryType);
        if (key == QStringLiteral("delivery_label")) {
            // For a delivery, the table's place in the request takes the company's name, or an
            // empty text when the details name no company.
            c->orderInitRequest.tableName =
                held.deliveryCompanyDetails ? held.deliveryCompanyDetails->displayName : QString();
            c->orderInitRequest.tableNameArabic =
                held.deliveryCompanyDetails ? held.deliveryCompanyDetails->displayNameAr
                                            : QString();
        }
    }
    c->update({QStringLiteral("cart-update"), narrow ? QStringLiteral("sales-pending") : QStringLiteral("live-order-update")});
}
