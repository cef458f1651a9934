/*
 * Draws the inbox of self orders: a searchable grid of tiles, a card with the picked order's lines
 * and its accept and reject buttons, and a popup listing the waiting orders. The orders, the pick
 * and the busy flags live in SelfOrderController. Grid and popup rows are rebuilt on its
 * "self-order" update, the card on "cart-update". A tap on a tile picks the order there, and the
 * buttons start detached tasks that call back into the controller. On a phone the card appears in
 * a bottom sheet instead of beside the grid.
 */
#include "modules/self_order/screens/self_order_screen.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/bottom_sheet.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/screens/empty_screen.h"
#include "common/services/app_flags.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/self_order/self_order_alert.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

constexpr int kSelfOrderTileHeight = 160;
constexpr int kSelfOrderSearchLength = 30;
const QColor kSelfOrderBandBlue = AppColors::argb(0xFF0F7BCF);
const QColor kSelfOrderGrey = AppColors::argb(0xFF9096B1);

SelfOrderController* selfOrders() { return ensureRegistered<SelfOrderController>(); }

TextView* inboxText(const QString& text, int size, int weight, const QColor& color, QWidget* parent,
                    const char* name = nullptr) {
    TextView* view = sales_dialogs::text(text, size, weight, color, 1, parent);
    view->setElide(true);
    if (name) view->setObjectName(QString::fromLatin1(name));
    return view;
}

QScrollArea* plainScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, and the horizontal bar is off, so long texts have to
    // elide rather than widen the row.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The scroll view would paint its content in the page's window colour; the
// content lies on the panel or dialog under it.
void setScrollContent(QScrollArea* scroll, QWidget* inner) {
    // The order matters: QScrollArea::setWidget switches the content's background filling on, so
    // it can be switched off only afterwards.
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false);
}

// Works on the whole window of the given widget, so a tile can take the focus away from the search
// field without knowing it. A null widget is accepted.
void clearFocusIn(QWidget* w) {
    if (QWidget* focus = w ? w->window()->focusWidget() : nullptr) focus->clearFocus();
}

// The refresh button passes true to empty the card first, the popup passes false and leaves it.
// The pointer is taken by value so that it lives in the coroutine's frame.
QCoro::Task<> reloadSelfOrders(QPointer<SelfOrderController> controller, bool clearCard) {
    if (controller && clearCard) co_await controller->clearItemsFromCart();
    // Tested again because the controller may have gone while the first call was awaited.
    if (controller) co_await controller->getSelfOrdersList();
}

// The status is "S" to accept or "R" to reject. It is a copy, because a reference to the click
// handler's temporary would dangle once the task is suspended.
QCoro::Task<> decideSelfOrder(QPointer<SelfOrderController> controller, QString status) {
    if (controller) co_await controller->selfOrderStatusUpdate(status);
}

// A line of the card: name, unit and price, the notes button, the count.
QWidget* cardLine(const OrderItems& line, bool withNotes, QWidget* parent) {
    auto* row = new BoxView(parent);
    row->setObjectName(QStringLiteral("selfOrderLine"));
    row->setFill(ThemeColor::Card);
    row->setRadius(8);
    row->setMargin(Spacing::hv(4, 3));
    row->setPadding(Spacing::hv(10, 6));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(inboxText(sales_dialogs::byLayout(line.itemName, line.itemNamewithtAR), 14, 600, QColor(),
                               row->body(), "selfOrderLineName"));
    texts->addWidget(inboxText(sales_dialogs::byLayout(line.unit, line.itemNameUnittAR), 12, 400, kSelfOrderGrey,
                               row->body(), "selfOrderLineUnit"));
    texts->addWidget(inboxText(fmt2(line.itemPrice.value_or(QString()).toDouble()), 13, 500, QColor(), row->body(),
                               "selfOrderLinePrice"));
    row->bodyLayout()->addLayout(texts, 1);
    if (withNotes) {
        // The tap comes long after this function has returned, when the controller's list behind
        // line may have been replaced. The handler therefore captures this copy of the notes.
        const QList<AdditionalNotes> entries = line.itemNotes.value_or(QList<AdditionalNotes>{});
        auto* notes = new BoxView(row->body());
        notes->setObjectName(QStringLiteral("selfOrderNotes"));
        notes->setFill(AppColors::secondaryOrange());
        notes->setRadius(6);
        notes->setShadows({});
        notes->setBoxSize(34, 34);
        notes->bodyLayout()->addWidget(new IconView(QStringLiteral("chat"), 20, AppColors::white(), notes->body()), 0,
                                       Qt::AlignCenter);
        notes->setOnTap([entries] { showNotesAlertView(entries); });
        row->bodyLayout()->addWidget(notes, 0, Qt::AlignVCenter);
        row->bodyLayout()->addSpacing(10);
    }
    auto* count = new BoxView(row->body());
    count->setObjectName(QStringLiteral("selfOrderLineCountBox"));
    count->setBorder(kSelfOrderGrey, 1);
    count->setRadius(6);
    count->setShadows({});
    count->setPadding(Spacing::hv(8, 4));
    count->bodyLayout()->addWidget(
        inboxText(line.purchaseCount.value_or(QStringLiteral("0")), 13, 600, QColor(), count->body(), "selfOrderLineCount"));
    row->bodyLayout()->addWidget(count, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

// ---------------------------------------------------------------- the inbox

SelfOrderScreen::SelfOrderScreen(QWidget* parent) : QWidget(parent), controller_(selfOrders()) {
    setObjectName(QStringLiteral("SelfOrderScreen"));
    sales_dialogs::ensureIcons();
    // A new page starts without a search.
    if (controller_) {
        controller_->searchController.clear();
        controller_->searchList.clear();
    }
    const QSize window = ViewMetrics::windowSize();
    // A square window counts as landscape, here as in gridColumns.
    const bool landscape = window.width() >= window.height();
    const bool phone = appIsMobile();

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("selfOrderPanel"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(inboxText(trKey(QStringLiteral("self_order_label")), 20, 600, QColor(), panel, "selfOrderTitle"));

    searchBar_ = new QWidget(panel);
    searchBar_->setObjectName(QStringLiteral("selfOrderSearchBar"));
    auto* searchRow = new QHBoxLayout(searchBar_);
    searchRow->setContentsMargins(0, 0, 0, 0);
    // A quarter of the window on a wide screen, otherwise six tenths, but at least 150: 1280 wide
    // in landscape gives 320, 800 wide in portrait gives 480, and 500 wide in landscape gives 150
    // instead of 125.
    const int searchWidth = std::max(150, int(window.width() * (landscape && !phone ? 0.25 : 0.6)));
    // The handlers below hold this instead of the raw pointer, so a call after the controller is
    // gone does nothing.
    QPointer<SelfOrderController> guard(controller_);
    search_ = new InputTextNoIcon(trKey(QStringLiteral("search_label")),
                                  {.onChangeFunction =
                                       [guard](const QString& text) {
                                           if (guard) guard->searchSelfOrders(text);
                                       },
                                   .width = searchWidth,
                                   .maxLength = kSelfOrderSearchLength,
                                   .constraints = {.minWidth = 100, .maxWidth = searchWidth}},
                                  searchBar_);
    search_->setObjectName(QStringLiteral("selfOrderSearch"));
    searchRow->addWidget(search_);
    searchRow->addWidget(new IconView(AppIcons::kSearch, 24, kSelfOrderGrey, searchBar_));
    searchRow->addStretch(1);
    auto* refresh = new TapIcon(QStringLiteral("sync"), 26, AppColors::mainBlue(), [guard] {
        // With true the card is emptied before the list is asked for again.
        runDetached(reloadSelfOrders(guard, true), QStringLiteral("Self orders: the refresh"));
    }, searchBar_);
    refresh->setObjectName(QStringLiteral("selfOrderRefresh"));
    searchRow->addWidget(refresh);
    column->addWidget(searchBar_);

    // The search bar has to exist by now, because buildGrid shows or hides it. The builder may
    // capture this, since the region is a descendant of the page and is deleted with it.
    auto* grid = new RebuildRegion(controller_, {QStringLiteral("self-order")}, [this] { return buildGrid(); }, panel);
    grid->setObjectName(QStringLiteral("selfOrderGridRegion"));
    column->addWidget(grid, 1);

    // Side by side in landscape, grid above card in portrait. A phone holds the panel alone, so
    // its direction makes no difference.
    QBoxLayout* row = landscape || phone ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                         : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // No card is made here on a phone: the tile's tap opens it as a sheet.
    if (phone) {
        row->addWidget(panel, 1);
        return;
    }
    // In landscape the panel is fixed and the card takes the rest: of 1280 the panel gets 832 and
    // the card 448. In portrait the two share the height 3 to 2.
    if (landscape) panel->setFixedWidth(int(window.width() * 0.65));
    row->addWidget(panel, landscape ? 0 : 3);
    auto* card = new SelfOrderRightView(this);
    row->addWidget(card, landscape ? 1 : 2);
}

// Four columns for a window wider than 1050 or at least as wide as high, else two: 1100 x 1400
// gives 4, 800 x 600 gives 4, 800 x 1280 gives 2. The result is never 0, which buildGrid relies on
// when it divides by it.
int SelfOrderScreen::gridColumns(QSize window) {
    return window.width() > 1050 || window.width() >= window.height() ? 4 : 2;
}

// A tap that no child has accepted arrives here and takes the focus off the search field.
void SelfOrderScreen::mouseReleaseEvent(QMouseEvent* event) {
    clearFocusIn(this);
    QWidget::mouseReleaseEvent(event);
}

// Gives the region a new widget without a parent on each run: the loading view, the empty view or
// the scrolling grid.
QWidget* SelfOrderScreen::buildGrid() {
    SelfOrderController* c = controller_;
    // Looks at the full list, not at the search result. A search that matches nothing thus keeps
    // its bar on screen and can be changed, while an empty inbox hides it.
    const bool hasOrders = c && !c->isLoading && !c->selfOrderList.isEmpty();
    if (searchBar_) searchBar_->setVisible(hasOrders);
    if (c && c->isLoading) return new LodingScreen(20);
    const QString none = trKey(QStringLiteral("no_data_found_label"));
    // Leaves 300 for what surrounds the empty view, with a floor of 100: a height of 900 gives
    // 600, one of 350 gives 100.
    const int emptyHeight = std::max(100, ViewMetrics::windowHeight() - 300);
    if (!hasOrders || c->shownOrders().isEmpty()) {
        auto* empty = new EmptyScreen({.title = none, .description = none, .height = emptyHeight});
        empty->setObjectName(QStringLiteral("selfOrderEmpty"));
        return empty;
    }
    auto* scroll = plainScroll(nullptr);
    scroll->setObjectName(QStringLiteral("selfOrderGrid"));
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const int columns = gridColumns(ViewMetrics::windowSize());
    const QList<SelfOrderList>& orders = c->shownOrders();
    // Filled row by row: with 4 columns the sixth order (i = 5) lands in row 1, column 1.
    for (int i = 0; i < orders.size(); ++i) grid->addWidget(new SelfOrderTile(orders[i], inner), i / columns, i % columns);
    // Columns without a tile get their share too, so a single order takes one column's width and
    // not the whole row.
    for (int col = 0; col < columns; ++col) grid->setColumnStretch(col, 1);
    // The division rounds up to the first row below the tiles: 5 orders in 4 columns use rows 0
    // and 1, and (5 + 3) / 4 = 2. That empty row takes the spare height and keeps the tiles at the
    // top.
    grid->setRowStretch(int((orders.size() + columns - 1) / columns), 1);
    setScrollContent(scroll, inner);
    return scroll;
}

// ---------------------------------------------------------------- a tile

SelfOrderTile::SelfOrderTile(const SelfOrderList& order, QWidget* parent) : BoxView(parent) {
    setObjectName(QStringLiteral("SelfOrderTile"));
    setFill(ThemeColor::Card);
    setRadius(10);
    setClipContent(true);
    setFixedHeight(kSelfOrderTileHeight);
    SelfOrderController* controller = selfOrders();
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* band = new BoxView(body());
    band->setObjectName(QStringLiteral("selfOrderBand"));
    band->setShadows({});
    // An unset status does not equal "C" and gives the blue band.
    band->setFill(order.orderStatus == QStringLiteral("C") ? AppColors::black() : kSelfOrderBandBlue);
    band->setPadding(Spacing::hv(8, 4));
    // The table's name in the screen's language, its English name when it
    // has no Arabic one, its id when it has no name.
    const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
    const OptText name = !english && order.tableNameAr ? order.tableNameAr : order.tableName;
    const QString table = name.value_or(order.tableId.value_or(QString()));
    // The number comes from orderItemCount and not from the list's size, because an announced
    // order can state more lines than its message carried, such as 5 against 2.
    band->bodyLayout()->addWidget(inboxText(table + QStringLiteral(" (") + order.orderItemCount + QStringLiteral(")"), 14,
                                            600, AppColors::white(), band->body(), "selfOrderBandText"),
                                  1);
    column->addWidget(band);

    auto* rows = new QVBoxLayout();
    rows->setContentsMargins(8, 2, 8, 4);
    rows->setSpacing(1);
    if (controller) {
        for (const SelfOrderController::TileLine& line : controller->getpendingItems(order.onlineOrderItems)) {
            auto* item = new QHBoxLayout();
            auto* texts = new QVBoxLayout();
            texts->setSpacing(0);
            texts->addWidget(inboxText(line.name, 12, 600, QColor(), body(), "selfOrderItemName"));
            texts->addWidget(inboxText(line.unit, 10, 400, kSelfOrderGrey, body(), "selfOrderItemUnit"));
            item->addLayout(texts, 1);
            item->addWidget(inboxText(line.count, 12, 600, QColor(), body(), "selfOrderItemCount"));
            rows->addLayout(item);
        }
    }
    // Counts the lines beyond the first two: 3 lines give "+ 1", 5 give "+ 3", and up to 2 give no
    // such row.
    if (order.onlineOrderItems.size() >= 3) {
        const QString more = QStringLiteral("+ ") + QString::number(order.onlineOrderItems.size() - 2) +
                             QStringLiteral(" ") + trKey(QStringLiteral("pending_list_more_label"));
        rows->addWidget(inboxText(more, 11, 500, AppColors::secondaryOrange(), body(), "selfOrderMore"));
    }
    // Pushes time, amount and date to the bottom of the fixed-height tile, so they stand level
    // across a row however many lines each order has.
    rows->addStretch(1);
    const QString moment = order.addDateTime.value_or(QString());
    auto* timeRow = new QHBoxLayout();
    timeRow->addWidget(new IconView(AppIcons::kTimerOutlined, 14, kSelfOrderGrey, body()));
    timeRow->addWidget(inboxText(SelfOrderController::formatDate(moment), 11, 500, QColor(), body(), "selfOrderTime"), 1);
    timeRow->addWidget(
        inboxText(fmt2(order.totalPayableAmt.value_or(0.0)), 13, 700, AppColors::confirmGreen(), body(), "selfOrderAmount"));
    rows->addLayout(timeRow);
    auto* dateRow = new QHBoxLayout();
    dateRow->addWidget(new IconView(QStringLiteral("calendar"), 14, kSelfOrderGrey, body()));
    dateRow->addWidget(inboxText(pending_kit::momentText(order.addDateTime, pending_kit::merchantDatePattern(false)), 11,
                                 500, QColor(), body(), "selfOrderDate"),
                       1);
    rows->addLayout(dateRow);
    column->addLayout(rows, 1);
    bodyLayout()->addLayout(column, 1);

    QPointer<SelfOrderController> guard(controller);
    // The order is captured as a copy, since the controller's list may be replaced while the tile
    // still stands.
    setOnTap([this, guard, order] {
        clearFocusIn(this);
        // A refused pick ends the tap here, so no sheet opens for an order that was not taken
        // over.
        if (!guard || !guard->pickOrder(order)) return;
        if (appIsMobile()) showSelfOrderSheet();
    });
}

// ---------------------------------------------------------------- the card

SelfOrderRightView::SelfOrderRightView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SelfOrderRightView"));
    SelfOrderController* controller = selfOrders();
    QPointer<SelfOrderController> guard(controller);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // build is static and gets the guarded pointer, which reads as null once the controller is
    // gone; the card is then drawn empty.
    auto* region = new RebuildRegion(controller, {QStringLiteral("cart-update")}, [guard] { return build(guard); }, this);
    region->setObjectName(QStringLiteral("selfOrderCardRegion"));
    layout->addWidget(region);
}

QWidget* SelfOrderRightView::build(SelfOrderController* c) {
    auto* card = new QWidget();
    card->setObjectName(QStringLiteral("selfOrderCard"));
    // With nothing picked the card is a bare widget, without layout, total or buttons.
    if (!c || !c->isOrderShown) return card;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    if (!appIsMobile()) {
        column->addWidget(inboxText(trKey(QStringLiteral("items_label")) + QStringLiteral(" : ") +
                                        QString::number(c->selectedOrderItems.size()),
                                    16, 600, QColor(), card, "selfOrderItemsHeader"));
    }
    auto* totalRow = new QHBoxLayout();
    totalRow->addStretch(1);
    // The amount is held as text, and an empty or unreadable one counts as 0.
    totalRow->addWidget(inboxText(trKey(QStringLiteral("grand_total_label")) + QStringLiteral(" : ") +
                                      fmt2(c->selectedOrderAmount.toDouble()),
                                  16, 700, QColor(), card, "selfOrderGrandTotal"));
    column->addLayout(totalRow);
    // Only the lines give way to the loading view. The total above stays, and so do the buttons
    // below while there are lines.
    if (c->isLoading) {
        column->addWidget(new LodingScreen(20, card), 1);
    } else {
        // A line gets its notes button when the merchant is not of the type "STORE" and the line's
        // notes are set, even to an empty list.
        const bool notes = pending_kit::merchantType() != QLatin1String("STORE");
        auto* scroll = plainScroll(card);
        scroll->setObjectName(QStringLiteral("selfOrderLines"));
        auto* inner = new QWidget(scroll);
        auto* lines = new QVBoxLayout(inner);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // Walks the list backwards, so its last line stands at the top of the card.
        for (auto it = c->selectedOrderItems.crbegin(); it != c->selectedOrderItems.crend(); ++it)
            lines->addWidget(cardLine(*it, notes && it->itemNotes.has_value(), inner));
        lines->addStretch(1);
        setScrollContent(scroll, inner);
        column->addWidget(scroll, 1);
    }
    // No lines, no decision: an order whose lines never came cannot be sent.
    if (!c->selectedOrderItems.isEmpty()) {
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(20);
        const QColor red = AppColors::dangerRed();
        const QColor green = AppColors::confirmGreen();
        QWidget* reject = nullptr;
        QWidget* accept = nullptr;
        // While a decision is under way both buttons are replaced by loading ones that are given
        // no click handler, so a second decision cannot be started from this card.
        if (c->isStatusUpdating) {
            reject = new SecondaryLoadingButton({.height = 45, .width = 140, .color = red}, card);
            accept = new SecondaryLoadingButton({.height = 45, .width = 140, .color = green}, card);
            reject->setObjectName(QStringLiteral("selfOrderRejectLoading"));
            accept->setObjectName(QStringLiteral("selfOrderAcceptLoading"));
        } else {
            QPointer<SelfOrderController> guard(c);
            reject = new SecondaryColoredButton(
                {.height = 45, .text = trKey(QStringLiteral("reject_label")), .padding = Spacing::h(30), .color = red,
                 .onClick = [guard] { runDetached(decideSelfOrder(guard, QStringLiteral("R")), QStringLiteral("Self orders: reject")); }},
                card);
            accept = new SecondaryColoredButton(
                {.height = 45, .text = trKey(QStringLiteral("accept_label")), .padding = Spacing::h(30), .color = green,
                 .onClick = [guard] { runDetached(decideSelfOrder(guard, QStringLiteral("S")), QStringLiteral("Self orders: accept")); }},
                card);
            reject->setObjectName(QStringLiteral("selfOrderReject"));
            accept->setObjectName(QStringLiteral("selfOrderAccept"));
        }
        buttons->addWidget(reject);
        buttons->addStretch(1);
        buttons->addWidget(accept);
        column->addLayout(buttons);
    }
    return card;
}

// Shows the same card as the wide layout, built anew for each sheet and fed by the same
// controller.
BottomSheet* showSelfOrderSheet() {
    auto* content = new SelfOrderRightView();
    // The content fills most of the window even with few lines: a height of 900 gives 760, and it
    // never goes below 200.
    content->setMinimumHeight(std::max(200, ViewMetrics::windowHeight() - 140));
    BottomSheet* sheet = showBottomSheet(content, {.topGap = 120, .tapOutsideCloses = true, .tapOnSheetCloses = true});
    if (sheet) sheet->setObjectName(QStringLiteral("selfOrderSheet"));
    return sheet;
}

// ---------------------------------------------------------------- the popup

namespace {

// Switches the home page to the inbox and starts loading the list. The load is detached, so the
// switch does not wait for the reply; the grid follows when the controller updates.
void openSelfOrderInbox(SelfOrderController* controller) {
    runDetached(reloadSelfOrders(controller, false), QStringLiteral("Self orders: the list from the popup"));
    if (HomeController* home = registered<HomeController>()) {
        home->moduleCode.set(QStringLiteral("SELFORDER"));
        home->isSelfOrderView.set(true);
    }
    SalesController* sales = registered<SalesController>();
    // The module code, the view flag and this emptied list are all set before the updates below,
    // so whatever rebuilds on them reads the new state.
    if (sales) sales->orderListResponse.data = Json::array();
    if (HomeController* home = registered<HomeController>()) home->update({QStringLiteral("new-self-order")});
    if (sales)
        sales->update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"), QStringLiteral("sales-types")});
}

} // namespace

// Returns the popup's page, or null when it could not be shown. isSelfOrderPopupOpen on the
// controller has to match what is on screen, so each way out of this function and the closing of
// the page set it.
QWidget* showSelfOrderPopup() {
    WidgetFeedback* feedback = WidgetFeedback::current();
    SelfOrderController* controller = selfOrders();
    if (!controller) return nullptr;
    if (!feedback || !feedback->dialogHost()) {
        // Nothing is shown, so nothing is open for the next order to close.
        controller->isSelfOrderPopupOpen = false;
        return nullptr;
    }
    QPointer<SelfOrderController> guard(controller);
    QPointer<DialogHost> host(feedback->dialogHost());
    // A shared holder, because closePopup has to be handed to the dialog before the dialog's page
    // exists. It is filled once topGradientAlert returns, and it reads as null again when the page
    // is deleted, after which closePopup does nothing.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto closePopup = [host, page] {
        if (host && *page) host->close(*page);
    };

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("selfOrderPopup"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    auto* scroll = plainScroll(content);
    // The rows follow the inbox's list while the popup stands: an order that
    // another till accepts or rejects leaves it at once, as it leaves the list.
    auto* inner = new RebuildRegion(controller, {QStringLiteral("self-order")}, [guard]() -> QWidget* {
        auto* list = new QWidget();
        list->setObjectName(QStringLiteral("selfOrderPopupRows"));
        list->setAutoFillBackground(false);
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(10, 5, 10, 5);
        if (guard)
            for (const SelfOrderList& order : guard->selfOrderList) {
                auto* row = new QHBoxLayout();
                row->addWidget(inboxText(order.orderRefId.value_or(QString()), 15, 600, AppColors::white(), list, "popupRef"), 1);
                const QString amount = order.totalPayableAmt ? plainNum(*order.totalPayableAmt) : QStringLiteral("0.00");
                row->addWidget(inboxText(amount, 15, 600, AppColors::white(), list, "popupAmount"));
                rows->addLayout(row);
            }
        rows->addStretch(1);
        return list;
    });
    inner->setShowAtOnce(true);
    setScrollContent(scroll, inner);
    column->addWidget(scroll, 1);
    auto* open = new SecondaryColoredButton({.height = 45,
                                             .text = trKey(QStringLiteral("open_label")),
                                             .padding = Spacing::h(40),
                                             .color = AppColors::confirmGreen(),
                                             .textColor = AppColors::white(),
                                             .onClick =
                                                 [closePopup, guard] {
                                                     // The same closing path as the dialog's own close
                                                     // button, so the handler on the host's closed signal
                                                     // resets the flag here too.
                                                     closePopup();
                                                     if (guard) openSelfOrderInbox(guard);
                                                 }},
                                            content);
    open->setObjectName(QStringLiteral("selfOrderPopupOpen"));
    column->addWidget(open, 0, Qt::AlignHCenter);

    // Set before the dialog is opened and taken back below if no page came of it.
    controller->isSelfOrderPopupOpen = true;
    *page = topGradientAlert(content, trKey(QStringLiteral("self_order_label")), 450,
                             {.onCloseClick = closePopup, .tapOutsideCloses = true});
    if (!*page) {
        controller->isSelfOrderPopupOpen = false;
        return nullptr;
    }
    // However it closes, the flag follows; a later popup keeps its own.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(host, &DialogHost::closed, controller, [guard, page, connection](QWidget* closed) {
        // The host's signal can concern another dialog, so only the closing of this popup's page
        // goes further.
        if (closed != page->data()) return;
        if (guard) guard->isSelfOrderPopupOpen = false;
        // One closing is all this handler serves. The connection sits behind a shared pointer
        // because the lambda is created before connect has returned it.
        QObject::disconnect(*connection);
    });
    return *page;
}

// Hands the popup over as a callback, so the notification side can open it without knowing this
// screen. The returned page is not used there.
void installSelfOrderPopup() {
    setSelforderNotificationPopup([] { showSelfOrderPopup(); });
}

// ---------------------------------------------------------------- the phone layout

QWidget* selfOrderMobileBody() {
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("selfOrderMobileBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The phone layout brings its own way back to the sales page, above the grid.
    auto* back = new TapIcon(AppIcons::kArrowBack, 28, AppColors::mainBlue(), [] { leaveSelfOrdersMobile(); }, body);
    back->setObjectName(QStringLiteral("selfOrderBack"));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(back);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(new SelfOrderScreen(body), 1);
    return body;
}

// Decided by the module code alone; without a home controller the inbox counts as not shown.
bool selfOrderInboxShown() {
    HomeController* home = registered<HomeController>();
    return home && home->moduleCode() == QLatin1String("SELFORDER");
}

// Undoes the switch made by openSelfOrderInbox: the module code returns to "SALE" and the view
// flag to false, before the sales parts are told to rebuild. The self-order controller's list and
// pick are not touched.
void leaveSelfOrdersMobile() {
    if (HomeController* home = registered<HomeController>()) {
        home->moduleCode.set(QStringLiteral("SALE"));
        home->isSelfOrderView.set(false);
    }
    if (SalesController* sales = registered<SalesController>())
        sales->update({QStringLiteral("sales-types"), QStringLiteral("cart-update")});
}
