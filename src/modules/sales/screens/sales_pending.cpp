/*
 * Shows the order-finding panel and opens the order whose card is tapped. The constructor builds a
 * fixed frame of rebuild regions; each region runs its builder again when the sales controller
 * announces one of its ids, and the builders ask modeOf afresh which list to show. The static
 * actions work the other way round: they change the controller, announce the change and start the
 * longer work as detached coroutines. Scroll positions and the search text are kept in the
 * controller, because the grids are thrown away at every rebuild, while the search field itself
 * stays and is only brought into line by refreshSearch.
 */
#include "modules/sales/screens/sales_pending.h"

#include "common/components/flow_layout.h"
#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/see_through_scroll.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "common/models/delivery_type.h"
#include "common/screens/empty_screen.h"
#include "common/screens/no_internet_screen.h"
#include "common/services/app_flags.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/reservation/components/reservation_empty_screen.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sub_screens/delivery_typefilter_alert.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "modules/sales/screens/sub_screens/table_list_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace {

// The title, the actions, the body and the search refresh all listen to this id, so one update
// with it is enough after a change of mode, of rows or of the ticked row.
const QString kPendingUpdate = QStringLiteral("pending-order-update");

QColor brown() { return QColor(0x79, 0x55, 0x48); }

// Binds a list's scroll state to the grid's vertical bar, and puts the bar
// back where the list was before the grid was built again.
void bindGridScroll(QPointer<SalesController> sales, ScrollState* state, QScrollArea* area) {
    // The state pointer leads into the sales controller, so every handler below tests the guarded
    // controller before it touches the state. With the scroll area as their context, the
    // connections end together with the grid they serve.
    QScrollBar* bar = area->verticalScrollBar();
    // Taken before the handlers are connected: from then on the new bar, which starts at the top,
    // reports its own extents and values into the same state.
    const double restore = state->position();
    QPointer<QScrollBar> guard(bar);
    // Putting the bar back is no scroll of the cashier's: at the end of the
    // list it would ask for the next page again after every page (offline,
    // where each load is the whole list, without end).
    auto restoring = std::make_shared<bool>(false);
    // The restore waits for a range that reaches the old place, since a bar clamps what it is
    // given. With 600 to restore, a first range up to 400 is let pass and one up to 900 moves the
    // bar to 600. The test for value 0 leaves a bar alone that already stands elsewhere.
    QObject::connect(bar, &QScrollBar::rangeChanged, area, [sales, state, guard, restore, restoring](int min, int max) {
        if (!sales || !guard) return;
        state->setExtents(min, max, guard->pageStep());
        if (restore > 0 && guard->value() == 0 && restore <= max) {
            *restoring = true;
            // The valueChanged handler runs inside this call, while the flag is still true; that
            // is how it tells the restore from a scroll by hand.
            guard->setValue(int(restore));
            *restoring = false;
        }
    });
    QObject::connect(bar, &QScrollBar::valueChanged, area, [sales, state, restoring](int v) {
        if (!sales) return;
        if (*restoring) state->restorePosition(v);
        else state->setPosition(v);
    });
    state->animator = nullptr;
}

// The full list and the shown list hold separate copies of a row, so both are marked; otherwise
// the tick would be lost when the shown rows are taken from the full list again. Id and number
// must both match: two rows without an id, numbered 101 and 102, would be ticked together if only
// the ids were compared.
template <typename Row> void tickAlone(QList<Row>& all, QList<Row>& shown, const Row& picked) {
    const auto same = [&](const Row& r) { return r.orderId == picked.orderId && r.orderNo == picked.orderNo; };
    for (Row& r : all) r.isSelected = same(r);
    for (Row& r : shown) r.isSelected = same(r);
}

// The flags are set before the update, so that whatever is rebuilt for these ids already sees
// them. Fetching the order is detached: the tap returns without waiting for it, and the cart is
// redrawn once before the order has come.
void openRow(SalesController* sales, const QString& orderId, bool completed) {
    if (CommonController* common = registered<CommonController>()) common->isPrinting = false;
    sales->receiptCapturePending = true;
    sales->update({QStringLiteral("cart-update"), QStringLiteral("sales-pending"), QStringLiteral("inv-body")});
    sales_reply::detach(sales->pendingItemClick(orderId, completed), "opening a listed order");
}

// A card of the invoice or pending grid.
template <typename Row>
QWidget* orderCard(QPointer<SalesController> sales, const Row& row, int index, bool invoice) {
    // The merchant type affects only the bottom band here: a fuel merchant gets one fixed name and
    // colour for every card, the others get them from the row's order type.
    const QString type = pending_kit::merchantType();
    const bool fuel = type == QLatin1String("FUEL");
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("orderCard_%1").arg(index));
    card->setRadius(8);
    card->setFill(ThemeColor::Card);
    // The bands run to the card's edges because all outer margins are 0, so it is the clip that
    // gives their corners the card's radius.
    card->setClipContent(true);
    // The bands take 30 and 28 of this height and leave 62 for the date and the amount. The
    // loading cell in orderGrid has the same 120, so a grid row keeps its height when a card takes
    // the place of a loader.
    card->setFixedHeight(120);
    QBoxLayout* column = card->bodyLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* inner = new QWidget(card->body());
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(0);
    column->addWidget(inner);

    // Top band: the tick stands at the left corner, the copy glyph at the right one.
    auto* top = new BoxView(inner);
    top->setShadows({});
    top->setFill(invoice ? brown() : AppColors::secondaryOrange());
    top->setFixedHeight(30);
    top->setLayoutDirection(Qt::LeftToRight);
    auto* topRow = new QHBoxLayout();
    topRow->setContentsMargins(6, 0, 6, 0);
    if (row.isSelected.value_or(false)) {
        auto* tick = new IconView(QStringLiteral("tick"), 18, AppColors::white(), top->body());
        tick->setObjectName(QStringLiteral("cardTick"));
        topRow->addWidget(tick);
    } else {
        // The width of the missing tick stays taken, so that the number does not slide to the left
        // edge on rows that are not ticked.
        topRow->addSpacing(18);
    }
    auto* number = sales_dialogs::text(row.orderNo.value_or(QString()), 12, 600, AppColors::white(), 1, top->body());
    number->setObjectName(QStringLiteral("cardOrderNo"));
    number->setAlignment(Qt::AlignCenter);
    topRow->addWidget(number, 1);
    // The handler keeps its own string, since the row is only a reference into the controller's
    // list and may be gone when the glyph is tapped.
    const QString orderNo = row.orderNo.value_or(QString());
    auto* copy = new TapIcon(QStringLiteral("copy"), 18, AppColors::white(), [orderNo] { SalesPending::copyOrderNo(orderNo); },
                             top->body());
    copy->setObjectName(QStringLiteral("cardCopy"));
    topRow->addWidget(copy);
    top->bodyLayout()->addLayout(topRow);
    innerColumn->addWidget(top);

    auto* middle = new QHBoxLayout();
    middle->setContentsMargins(8, 6, 8, 6);
    auto* date = sales_dialogs::text(pending_kit::listDate(row.addDate, pending_kit::merchantDatePattern(invoice)), 12,
                                     400, QColor(), 1, inner);
    date->setObjectName(QStringLiteral("cardDate"));
    middle->addWidget(date, 1);
    auto* amount = sales_dialogs::text(pending_kit::amountText(row.payableAmount), 16, 600, QColor(), 1, inner);
    amount->setObjectName(QStringLiteral("cardAmount"));
    middle->addWidget(amount);
    innerColumn->addLayout(middle, 1);

    // Bottom band: the order type's receipt name in the layout's language.
    QString typeName;
    if (fuel) {
        typeName = trKey(QStringLiteral("fuel_machine")).toUpper();
    } else {
        // A service merchant has its own table of names, and the layout's language picks the
        // English or the Arabic one. A missing type, or one the table does not hold, leaves the
        // band without text.
        const bool service = type == QLatin1String("SERVICE");
        const bool english = sales_dialogs::englishLayout();
        const CodeTable& names = service ? (english ? DeliveryTypeService::deliveryTypesEn() : DeliveryTypeService::deliveryTypesAr())
                                         : (english ? DeliveryType::deliveryTypesEn() : DeliveryType::deliveryTypesAr());
        typeName = names.value(row.deliveryType.value_or(QString())).value_or(QString());
    }
    auto* bottom = new BoxView(inner);
    bottom->setShadows({});
    bottom->setFill(fuel ? AppColors::mainBlue() : QColor::fromRgba(OrderInitResponseModel::tagColorFor(row.deliveryType)));
    bottom->setFixedHeight(28);
    auto* typeText = sales_dialogs::text(typeName, 12, 600, AppColors::white(), 1, bottom->body());
    typeText->setObjectName(QStringLiteral("cardType"));
    typeText->setAlignment(Qt::AlignCenter);
    bottom->bodyLayout()->addWidget(typeText);
    innerColumn->addWidget(bottom);

    // The tap carries the position, not the row, and it is looked up in the shown list at that
    // moment. Code that reorders or filters a shown list must therefore also announce an id the
    // body listens to, or a card would open the order that has moved into its place.
    card->setOnTap([sales, index, invoice] {
        if (!sales) return;
        if (invoice) SalesPending::openInvoice(sales, index);
        else SalesPending::openPending(sales, index);
    });
    return card;
}

} // namespace

SalesPending::SalesPending(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SalesPending"));
    // The factory has to be registered before the lookup two lines below, which is what fills
    // sales_ for the regions and handlers that follow.
    SalesController::registerFactory();
    pending_kit::ensureIcons();
    sales_ = registered<SalesController>();
    const QSize window = ViewMetrics::windowSize();
    // Measured once, when the panel is made; orderGrid derives its number of columns from this
    // value and not from the panel's later size.
    pendingPanelWidth_ = panelWidthFor(window);
    const QString type = pending_kit::merchantType();
    isStoreOrFuel_ = type == QLatin1String("STORE") || type == QLatin1String("FUEL");

    auto* frame = new QWidget();
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(new RebuildRegion(sales_, {kPendingUpdate}, [this] { return buildTitle(); }, frame), 1);
    header->addWidget(new RebuildRegion(sales_, {kPendingUpdate, QStringLiteral("sales-table")},
                                        [this] { return buildActions(); }, frame));

    // The search field stays while the panel lives, so that typing keeps its focus.
    search_ = new InputText(trKey(QStringLiteral("invoice_no_label")),
                            {.prefixIcon = AppIcons::kSearch,
                             .onChangeFunction =
                                 [guard = sales_](const QString& text) {
                                     // Equal text ends here, so a setText from refreshSearch
                                     // starts no second search. The new text is stored before the
                                     // search runs; when the search announces its result,
                                     // refreshSearch finds field and controller equal and leaves
                                     // the field alone while the cashier types.
                                     if (!guard || guard->pendingSearch == text) return;
                                     guard->pendingSearch = text;
                                     if (guard->invoiceListMode) guard->searchInvoiceList(text);
                                     else guard->searchPendingOrderListLite(text);
                                 },
                             .width = window.width() > 380 ? 155 : 125,
                             .height = 35,
                             .maxLength = 20,
                             .margin = {},
                             .inputFormatters = {InputFormatters::digitsOnly()},
                             .keyboardType = InputKind::Number},
                            frame);
    search_->setObjectName(QStringLiteral("pendingSearch"));
    header->addWidget(search_);

    // Only a store merchant can start an order from here. Above a window width of 500 there is
    // room for a button; up to 500 the same action is put into a menu behind an icon.
    if (type == QLatin1String("STORE")) {
        QWidget* control = nullptr;
        if (window.width() > 500) {
            control = new PrimaryButton({.height = 35,
                                         .width = 120,
                                         .text = trKey(QStringLiteral("new_order_label")),
                                         .color = AppColors::mainBlue(),
                                         .onClick = [guard = sales_] { newOrder(guard); }},
                                        frame);
            control->setObjectName(QStringLiteral("pendingNewOrder"));
        } else {
            // The icon needs its tap handler when it is constructed, but the menu needs the icon
            // as its parent, so the handler gets a shared holder that is filled once the menu
            // exists. The holder's guarded pointer becomes null when the menu is deleted with the
            // icon.
            auto menuHolder = std::make_shared<QPointer<QMenu>>();
            auto* menuIcon = new TapIcon(QStringLiteral("menu_dots"), 24, AppColors::slate(), [menuHolder] {
                QMenu* menu = *menuHolder;
                if (menu && menu->parentWidget())
                    menu->popup(menu->parentWidget()->mapToGlobal(QPoint(0, menu->parentWidget()->height())));
            }, frame);
            auto* menu = new QMenu(menuIcon);
            menu->setObjectName(QStringLiteral("pendingNewOrderMenu"));
            menu->addAction(trKey(QStringLiteral("new_order_label")), menu, [guard = sales_] { newOrder(guard); });
            *menuHolder = menu;
            menuIcon->setObjectName(QStringLiteral("pendingNewOrderMenuButton"));
            control = menuIcon;
        }
        header->addWidget(control);
    }
    column->addLayout(header);
    column->addWidget(new RebuildRegion(sales_, {kPendingUpdate, QStringLiteral("pending-order"), QStringLiteral("orders")},
                                        [this] { return buildBody(); }, frame),
                      1);

    // A window of 1366 by 768 gives a card 618 high; an upright one of 800 by 1280 gives 1030, as
    // more is kept free there.
    const int height = window.height() - (window.width() >= window.height() ? 150 : 250);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CardView({.height = height, .radius = 20, .child = frame}));
    // The field stands outside the rebuild regions, so it needs its own subscription; the direct
    // call after it sets the state the panel opens with.
    if (sales_) onUpdate(sales_, {kPendingUpdate}, this, [this] { refreshSearch(); });
    refreshSearch();
}

// A square window counts as wide here: 800 by 800 gives a panel of 480.
double SalesPending::panelWidthFor(QSize window) {
    return window.width() >= window.height() ? window.width() * 0.6 : window.width();
}

// The flags are separate and can be set at the same time, so the order of the tests is the
// precedence: with the invoice and the pending flag both true, the invoices are shown. The
// reservation is tested before the controller, so it is found even when sales is null.
SalesPending::Mode SalesPending::modeOf(const SalesController* sales, const CommonController* common) {
    if (common && common->reservationOrderView) return Mode::Reservation;
    if (!sales) return Mode::None;
    if (sales->invoiceListMode) return Mode::Invoices;
    if (sales->showPendingList) return Mode::Pending;
    if (sales->tableOrdersMode) return Mode::TableOrders;
    return Mode::None;
}

QString SalesPending::titleText(const SalesController* sales, Mode mode) {
    if (!sales) return QString();
    if (mode == Mode::Invoices)
        return trKey(QStringLiteral("invoice_list_label")) + QStringLiteral(" (%1)").arg(sales->invoicesShown.size());
    // Modes other than the invoices all share this title and count the shown pending rows, the
    // table orders included.
    return trKey(QStringLiteral("recent_pending_order_label")) +
           QStringLiteral(" (%1)").arg(sales->pendingOrdersShown.size());
}

void SalesPending::refreshSearch() {
    if (!search_ || !sales_) return;
    const Mode mode = modeOf(sales_, registered<CommonController>());
    CommonController* common = registered<CommonController>();
    // Two things hide the field: the table orders, which it does not search, and the reservation
    // order flag, which is not the reservationOrderView flag that modeOf reads.
    search_->setVisible(mode != Mode::TableOrders && !(common && common->isReservationOrder));
    // Text that is already right is not set again, so the cursor keeps its place during typing.
    if (search_->text() != sales_->pendingSearch) search_->setText(sales_->pendingSearch);
}

QWidget* SalesPending::buildTitle() {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    const Mode mode = modeOf(sales_, registered<CommonController>());
    if (mode != Mode::Reservation) {
        // Two lines on a narrow panel: the title beside the search field is
        // read whole ("Recent Pending Orders (3)"), not cut.
        auto* title = sales_dialogs::text(titleText(sales_, mode), 18, 600, QColor(), 2, content);
        title->setObjectName(QStringLiteral("pendingTitle"));
        row->addWidget(title);
    }
    row->addStretch();
    return content;
}

QWidget* SalesPending::buildActions() {
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const Mode mode = modeOf(sales_, registered<CommonController>());
    // A null link means there is none to offer now, and the row then gets no gap for it.
    if (QWidget* link = reserveTableLink(sales_, content)) row->addWidget(link);
    if (mode == Mode::Invoices && pending_kit::merchantType() != QLatin1String("FUEL")) {
        auto* filter = new TapIcon(QStringLiteral("filter"), 24, AppColors::slate(), [] { deliveryTypeFilterAlert(); }, content);
        filter->setObjectName(QStringLiteral("pendingFilter"));
        row->addWidget(filter);
    }
    return content;
}

// The first matching branch decides, so the order counts: the reservation screen wins over
// everything, a first load over an old error, an error over rows still held, and the empty screen
// comes before the grids.
QWidget* SalesPending::buildBody() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    if (!sales_) return content;
    CommonController* common = registered<CommonController>();
    const Mode mode = modeOf(sales_, common);
    const int height = ViewMetrics::windowHeight() - 250;
    QWidget* body = nullptr;
    const auto& response = sales_->orderListResponse;
    // Only an answer that arrived as an empty array counts as no data; while there is no answer at
    // all, the branches below go on to the grid. The empty screen further demands that all three
    // lists are empty, because this one response is looked at in every mode.
    const bool noData = response.data && response.data->is_array() && response.data->empty();
    if (mode == Mode::Reservation) {
        // The way back returns to the planner with today's reservations.
        body = new ReservationEmptyScreen(trKey(QStringLiteral("back_label")),
                                          [guard = sales_] { SalesPending::backToPlanner(guard); });
    } else if (sales_->invoiceListLoading && mode == Mode::Invoices && sales_->invoicesShown.isEmpty()) {
        // A later page keeps the grid, with a loading cell at its end.
        body = new LodingScreen(20);
        body->setObjectName(QStringLiteral("pendingLoading"));
    } else if (response.isError || (mode == Mode::TableOrders && sales_->tableQueueResponse.isError)) {
        body = new NoInternetScreen([guard = sales_] {
            if (!guard) return;
            PendingOrderListRequestModel request;
            if (guard->authController) {
                request.companyCode = guard->authController->companyCode;
                request.branchCode = guard->authController->branchCode;
            }
            request.status = QStringLiteral("PAY");
            TerminalController* terminal = registered<TerminalController>();
            request.terminalId = terminal ? terminal->terminalId : QString();
            // The lambda captures nothing and takes its values as parameters on purpose:
            // parameters are copied into the coroutine's frame, whereas captures would live in the
            // temporary lambda, which is destroyed at the end of this statement while the
            // coroutine may still be waiting. The coroutines further down follow the same rule.
            sales_reply::detach([](QPointer<SalesController> s, PendingOrderListRequestModel r) -> QCoro::Task<> {
                if (s) co_await s->getPendingOrdersListLite(r);
            }(guard, request), "the pending list again");
        });
        body->setObjectName(QStringLiteral("pendingNoInternet"));
    } else if (noData && sales_->invoicesShown.isEmpty() && sales_->tableOrders.isEmpty() &&
               sales_->pendingOrdersShown.isEmpty()) {
        body = new EmptyScreen({.title = trKey(QStringLiteral("no_data_found_label")),
                                .description = mode == Mode::Invoices ? QString()
                                                                      : trKey(QStringLiteral("no_pending_order_label")),
                                .height = height});
        body->setObjectName(QStringLiteral("pendingEmpty"));
    } else if (mode == Mode::Invoices) {
        body = orderGrid(true);
    } else if (mode == Mode::Pending) {
        body = orderGrid(false);
    } else if (mode == Mode::TableOrders) {
        body = tableOrdersGrid(sales_, isStoreOrFuel_);
    }
    // Without a mode there is no body; the stretch then fills the panel's place.
    if (body) column->addWidget(body, 1);
    else column->addStretch();
    return content;
}

QWidget* SalesPending::orderGrid(bool invoices) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(invoices ? QStringLiteral("invoiceGrid") : QStringLiteral("pendingGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(10);
    const double maxCell = ViewMetrics::windowWidth() > 1221.6 ? 250 : 300;
    // The 24 are the frame's side margins and the 10 the grid's gap. A window of 1366 by 768 has a
    // panel of 819.6, so 795.6 / 260 = 3.06 is rounded up to 4 columns, each narrower than the 250
    // limit. At least one column is kept, as the loop below divides by this number.
    const int columns = std::max(1, int(std::ceil((pendingPanelWidth_ - 24) / (maxCell + 10))));
    const bool loading = invoices ? sales_->invoiceListLoading : sales_->pendingListLoading;
    const int rows = int(invoices ? sales_->invoicesShown.size() : sales_->pendingOrdersShown.size());
    const int cells = rows + (loading ? 1 : 0);
    for (int i = 0; i < cells; ++i) {
        QWidget* cell = nullptr;
        // The lists load differently. Twenty invoices keep their cards and get one loader as cell
        // 20, since a further page is only added at the end. Five pending rows turn into six
        // loaders, because during their load no pending card is shown or can be tapped.
        if (i >= rows || (!invoices && loading)) {
            cell = new LodingScreen(15);
            cell->setObjectName(QStringLiteral("cellLoading"));
            cell->setFixedHeight(120);
        } else if (invoices) {
            cell = orderCard(sales_, sales_->invoicesShown.at(i), i, true);
        } else {
            cell = orderCard(sales_, sales_->pendingOrdersShown.at(i), i, false);
        }
        cell->setParent(inner);
        // Cells fill row by row: with 4 columns, cell 6 goes to row 1, column 2.
        grid->addWidget(cell, i / columns, i % columns);
    }
    settleGrid(grid, cells, columns);
    scroll->setWidget(inner);
    seeThrough(scroll);
    bindGridScroll(sales_, invoices ? &sales_->invoiceListScroll : &sales_->pendingListScroll, scroll);
    return scroll;
}

void SalesPending::openInvoice(SalesController* sales, int shownIndex) {
    // The position comes from a card that may be older than the list, so one past the end is
    // ignored.
    if (!sales || shownIndex < 0 || shownIndex >= sales->invoicesShown.size()) return;
    // A copy, so that the id and the number stay valid whatever the listeners of the update below
    // do to the list.
    const InvoiceListModel row = sales->invoicesShown.at(shownIndex);
    tickAlone(sales->invoices, sales->invoicesShown, row);
    sales->update({kPendingUpdate});
    // A row of the till's own store has no backend id: the order is found
    // by its number, as it is listed.
    const QString id = row.orderId.value_or(QString());
    openRow(sales, id.isEmpty() ? row.orderNo.value_or(QString()) : id, true);
}

void SalesPending::openPending(SalesController* sales, int shownIndex) {
    if (!sales || shownIndex < 0 || shownIndex >= sales->pendingOrdersShown.size()) return;
    const PendingOrderLiteModel row = sales->pendingOrdersShown.at(shownIndex);
    // The tick is set and announced before the order is opened, so the cashier sees which card was
    // taken while the order is still on its way.
    tickAlone(sales->pendingOrders, sales->pendingOrdersShown, row);
    sales->update({kPendingUpdate});
    openRow(sales, row.orderId.value_or(QString()), false);
}

void SalesPending::copyOrderNo(const QString& orderNo) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(orderNo);
    showOKtoast(QStringLiteral("Copied"));
}

void SalesPending::newOrder(SalesController* sales) {
    if (!sales) return;
    CommonController* common = registered<CommonController>();
    if (common && common->isMobile) sales->selectedOrderType = QStringLiteral("take_out_label");
    else sales->storeViewMode = QStringLiteral("STORE");
    sales->isDelivery = false;
    sales->selectedOrderType = QStringLiteral("take_out_label");
    QPointer<SalesController> guard(sales);
    sales_reply::detach([](QPointer<SalesController> s) -> QCoro::Task<> {
        if (!s) co_return;
        // The cart is emptied and the views are told only after the initialization has finished,
        // so they are drawn once from the fresh state. The controller can be destroyed during the
        // wait, hence the second test of the guarded pointer.
        co_await s->salesInitialization();
        if (!s) co_return;
        s->clearItemsFromCart();
        s->update({QStringLiteral("pending-view"), QStringLiteral("cart-update"), QStringLiteral("update-mobile-home")});
    }(guard), "a new store order");
}

void SalesPending::backToPlanner(SalesController* sales) {
    if (!sales) return;
    QPointer<SalesController> guard(sales);
    sales_reply::detach([](QPointer<SalesController> s) -> QCoro::Task<> {
        if (!s) co_return;
        s->reservationId = QString();
        co_await s->resetReservationModule(false);
        if (!s) co_return;
        // Raised after the awaited reset and before the planner is opened, so that the planner
        // finds it set. The same flag keeps this panel's search field hidden.
        if (CommonController* common = registered<CommonController>()) common->isReservationOrder = true;
        s->reservationDeliveryType = QString();
        s->goToReservations();
    }(guard), "the way back to the planner");
}
