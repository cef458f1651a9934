/*
 * Builds the phone version of the retail sales screen out of the shared sales controller. A
 * rebuild region runs build() again on "cart-update", and build() picks the delivery list, the
 * pending list or the retail body from the order type and table name. The retail body is made from
 * the controller's state at that moment: buttons, search field, then one card per line. Cards and
 * buttons do not refresh themselves; taps go back to the controller or the number pad, and a later
 * "cart-update" replaces the widgets. The controller's factory has to be registered before the
 * first lookup.
 */
#include "modules/sales/mobile_screens/mobile_store.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/store_search_view.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Answers false when no AuthController is registered, so a button that depends on a permission
// stays hidden rather than shown by default.
bool hasPermission(qint64 code) {
    AuthController* auth = registered<AuthController>();
    return auth && auth->hasPermission(code);
}

// The width is computed once, when the button is made. With four buttons the row needs 4 x 0.19 of
// the window plus 3 gaps of 10 and side margins of 20: on a window 400 wide that is 304 + 30 + 20
// = 354, so it fits.
QWidget* storeButton(const char* name, const QString& labelKey, const QString& icon, const QColor& color,
                     std::function<void()> onTap) {
    // A fifth of a phone's width: a long label ("الطلبات المعلقة") takes two
    // lines, whole, below its icon, and the button is as high as they need.
    auto* button = new ImageIconButtonVertical({.height = 66,
                                                .width = int(ViewMetrics::windowWidth() * 0.19),
                                                .text = trKey(labelKey),
                                                .iconSize = 18,
                                                .isIcon = true,
                                                .icon = icon,
                                                .color = color,
                                                .textColor = Qt::white,
                                                .iconColor = Qt::white,
                                                .onClick = std::move(onTap),
                                                .fontSize = 12,
                                                .maxLines = 2});
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// registerFactory() comes before registered<SalesController>(), because the region needs the
// controller to listen to. The region fills the whole widget; this class keeps no state of its
// own.
MobileStore::MobileStore(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MobileStore"));
    SalesController::registerFactory();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new RebuildRegion(registered<SalesController>(), {QStringLiteral("cart-update")}, [this] { return build(); }, this));
}

// The order type is tested in turn and the retail body is the fallback. "delivery_label" gives the
// delivery list only while tableName is unset; once it holds a value, even an empty text, the same
// order type falls through to the retail body.
QWidget* MobileStore::build() {
    SalesController* sales = registered<SalesController>();
    // The region still gets a widget to show, here an empty one, instead of a null pointer.
    if (!sales) return new QWidget();
    if (sales->selectedOrderType == QLatin1String("delivery_label") && !sales->orderRequest.tableName.has_value())
        return new DeliveryListView();
    if (sales->selectedOrderType == QLatin1String("pending_label")) return new SalesPending();
    return new StoreMobileView();
}

StoreMobileView::StoreMobileView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StoreMobileView"));
    SalesController* sales = registered<SalesController>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    // Without a controller the view stays an empty column; everything below reads from it.
    if (!sales) return;
    // The button callbacks hold this guarded pointer, which turns null if the controller is
    // destroyed before the view, and they test it on each tap.
    QPointer<SalesController> guard(sales);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch();
    if (hasPermission(730))
        buttons->addWidget(storeButton("mobileStoreDelivery", QStringLiteral("delivery_label"),
                                       QStringLiteral("delivery_truck"), AppColors::argb(0xFF9C27B0), [guard] {
                                           if (guard) sales_reply::detach(guard->mobileStoreDelivery(), "the delivery button");
                                       }));
    if (hasPermission(731))
        buttons->addWidget(storeButton("mobileStoreDriveThru", QStringLiteral("drive_thru_label"), QStringLiteral("car"),
                                       AppColors::argb(0xFFE540A8), [guard] {
                                           if (guard) sales_reply::detach(guard->mobileStoreDriveThru(), "the drive-thru button");
                                       }));
    buttons->addWidget(storeButton("mobileStoreScan", QStringLiteral("scan"), QStringLiteral("barcode"),
                                   AppColors::mainBlue(), [] { storeScannerDialog(); }));
    buttons->addWidget(storeButton("mobileStorePending", QStringLiteral("pending_label"), QStringLiteral("pending_clock"),
                                   AppColors::argb(0xFFED8710), [guard] {
                                       if (guard) guard->openStorePending();
                                   }));
    buttons->addStretch();
    column->addLayout(buttons);
    column->addSpacing(10);
    column->addWidget(new StoreSearchView(true, this));
    column->addSpacing(10);

    // The list scrolls inside a height fixed when the view is built: a window 800 high leaves 800
    // - 351 = 449 for it, and windows of 451 or less get the minimum of 100.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("storeMobileLines"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window less what stands above and below the lines (the buttons'
    // row taller by 17 than the 49 the page was first laid out for).
    scroll->setFixedHeight(std::max(100, ViewMetrics::windowHeight() - 351));
    auto* list = new QWidget();
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    // The index restarts at 0 for each of the two loops, so a card's itemIndex is a position
    // within its own list, not within the column of cards.
    for (int i = 0; i < sales->addMoreItems.size(); ++i)
        lines->addWidget(new StoreMobileCartCard(sales->addMoreItems[i], sales, i, true, list));
    // An order without a status reads as empty text, matches none of the three names and so counts
    // as new: its cards can be edited.
    const QString status = sales->orderRequest.orderStatus.value_or(QString());
    const bool saved = status == QLatin1String("ADDMORE") || status == QLatin1String("PAYORDER") ||
                       status == QLatin1String("SAVEORDER");
    for (int i = 0; i < sales->cartItems.size(); ++i)
        lines->addWidget(new StoreMobileCartCard(sales->cartItems[i], sales, i, !saved, list));
    // The resizable scroll area stretches the list to the full viewport; this takes up the spare
    // height so that a few cards stay at the top.
    lines->addStretch();
    // The scroll area takes ownership of the list, which is why it was made without a parent.
    scroll->setWidget(list);
    column->addWidget(scroll);
    column->addStretch();
}

// Reads the order line during construction and keeps no reference to it; the callbacks copy what
// they need. A null controller is accepted: the unit name and the total then come from the line
// itself.
StoreMobileCartCard::StoreMobileCartCard(const OrderItems& orderItem, SalesController* salesController, int itemIndex,
                                         bool isDeletable, QWidget* parent)
    : QWidget(parent), isDeletable_(isDeletable), itemIndex_(itemIndex) {
    setObjectName(QStringLiteral("StoreMobileCartCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new BoxView(this);
    card->setBoxSize(-1, kHeight);
    card->setRadius(10);
    card->setFill(ThemeColor::Card);
    card->setPadding(Spacing::h(10));
    outer->addWidget(card);
    auto* start = new QVBoxLayout();
    start->setSpacing(0);
    // The Arabic name falls back to itemName only when it is absent. An Arabic name that is
    // present but empty is shown as empty.
    const bool english = sales_dialogs::englishLayout();
    auto* name = sales_dialogs::text(english ? orderItem.itemName.value_or(QString())
                                             : orderItem.itemNamewithtAR.value_or(orderItem.itemName.value_or(QString())),
                                     14, 600, QColor(), 1, card->body());
    name->setObjectName(QStringLiteral("cardName"));
    name->setElide(true);
    start->addWidget(name);
    const OptText arabicUnit = salesController ? salesController->arabicUnitName(orderItem) : orderItem.itemNameUnittAR;
    auto* unit = sales_dialogs::text(sales_dialogs::byLayout(orderItem.unit, arabicUnit), 12, 400, QColor(), 1,
                                     card->body());
    unit->setObjectName(QStringLiteral("cardUnit"));
    start->addWidget(unit);
    bool ok = false;
    const double price = orderItem.itemPrice.value_or(QString()).toDouble(&ok);
    auto* priceText = sales_dialogs::text(ok ? fmt2(price) : QStringLiteral("0.00"), 12, 400, QColor(), 1, card->body());
    priceText->setObjectName(QStringLiteral("cardPrice"));
    start->addWidget(priceText);
    // The stretch gives the texts all the width that the fixed end block leaves, and a longer name
    // is elided there.
    card->bodyLayout()->addLayout(start, 1);

    auto* end = new QWidget(card->body());
    // A fixed width lines up the quantity squares from card to card. Without the delete icon the
    // total gets 150 - 35 - 8 = 107; with it, the icon and another gap of 8 come off that.
    end->setFixedWidth(150);
    auto* endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(8);
    // This text is both what the square shows and what the number pad and the removal receive, so
    // those two get the quantity as it was when the card was built.
    const QString count = orderItem.purchaseCount.value_or(QString());
    auto* qty = new BoxView(end);
    qty->setObjectName(QStringLiteral("cardQty"));
    qty->setBoxSize(35, 35);
    qty->setRadius(5);
    qty->setShadows({});
    qty->setFill(AppTheme::instance().current().canvas);
    auto* qtyText = sales_dialogs::text(count, 13, 600, QColor(), 1, qty->body());
    qtyText->setAlignment(Qt::AlignCenter);
    qty->bodyLayout()->addWidget(qtyText);
    // A card that is not deletable gets no tap handler, so its quantity is display only.
    if (isDeletable) qty->setOnTap([count, itemIndex] { numberpad(count, itemIndex, false); });
    endRow->addWidget(qty);
    // The amount comes from the controller when there is one, so the card follows its rule for
    // what a line shows; otherwise it is the line's stored total, or 0 when that is absent.
    const double lineAmount =
        salesController ? salesController->shownLineAmount(orderItem) : orderItem.totalAmount.value_or(0.0);
    auto* total = sales_dialogs::text(fmt2(lineAmount), 13, 600, QColor(), 1, end);
    total->setObjectName(QStringLiteral("cardTotal"));
    total->setAlignment(Qt::AlignCenter);
    endRow->addWidget(total, 1);
    if (isDeletable) {
        // Guards against a tap after the controller is gone. The index and count are copies, valid
        // for the cart this card was built from.
        QPointer<SalesController> guard(salesController);
        auto* remove = new TapIcon(
            QStringLiteral("delete"), 20, AppColors::argb(0xFFD84040),
            [guard, itemIndex, count] {
                if (guard) guard->removeItemFromCart(itemIndex, count);
            },
            end);
        remove->setObjectName(QStringLiteral("cardDelete"));
        endRow->addWidget(remove);
    }
    card->bodyLayout()->addWidget(end);
}
