/*
 * Builds the two card grids of a merchant's tables and the queue dialogs that belong to them. A
 * tapped table is either attached to the current order or, when it is taken, has its orders
 * requested from the sales controller; tableOrdersGrid then shows the controller's tableOrders as
 * order cards and queue cards. Cards refer to an entry by its index in that list, so a grid must
 * be rebuilt whenever the list changes. Customers enter the queue through the reserve dialog and
 * leave it through the clear confirmation, which can also seat them. Widget callbacks hold the
 * controller through a QPointer and test it before use, because a card or dialog may outlive it.
 */
#include "modules/sales/screens/sub_screens/table_list_view.h"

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
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/controllers/common_controller.h"
#include "common/screens/empty_screen.h"
#include "common/services/app_flags.h"
#include "common/services/helpers.h"
#include "modules/reservation/models/reservation_table.h"
#include "modules/sales/components/clear_queue_confirm.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Shared by the tag and the closing text of a reservation order, so that both mark it in the same
// colour.
const QColor kNavy(0x00, 0x00, 0x80);

// Read from the theme at each call instead of being kept in a constant, so that cards built after
// a theme change take the new colour.
QColor darkPrimary() { return AppTheme::instance().current().primaryDark; }

// A missing id becomes an empty string and not "0", which would read as a real id.
QString idText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

// Builds one card of the tables grid. The colour comes from isRed, while the tap goes through
// tapTable, which decides with isTaken; the two rules differ, so a plain card is not necessarily a
// free table.
QWidget* tableCard(QPointer<SalesController> sales, const TableListResponseModel& table, int index,
                   const QString& type) {
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("tableCard_%1").arg(index));
    card->setRadius(12);
    const bool red = TableListComponent::isRed(table, type);
    if (red) card->setFill(AppColors::dangerRed());
    else card->setFill(ThemeColor::Card);
    card->setProperty("red", red);
    card->setPadding(Spacing::all(10));
    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    card->bodyLayout()->addLayout(column, 1);
    const bool free = table.occupancyFlag.value_or(QString()) == QLatin1String("N");
    QLabel* icon = nullptr;
    if (type == QLatin1String("FUEL")) {
        icon = new IconView(QStringLiteral("fuel_pump"), 40, red ? AppColors::white() : darkPrimary(), card->body());
    } else if (type == QLatin1String("SERVICE")) {
        icon = new IconView(QStringLiteral("chair"), 40, free ? AppColors::confirmGreen() : AppColors::dangerRed(),
                            card->body());
    } else {
        // A picture in its own colours, on the red card as on the plain one.
        icon = new QLabel(card->body());
        icon->setFixedSize(50, 50);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(AppIcons::asset(AppIcons::kTablePictureAsset, QSize(50, 50)));
        // Lets presses on the picture go through to the card, so that the whole card reacts to a
        // tap.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    icon->setObjectName(QStringLiteral("tableIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    const bool occupied = table.occupancyFlag.value_or(QString()) == QLatin1String("Y");
    auto* name = sales_dialogs::text(table.tableName.value_or(QString()), 14, 600,
                                     red && occupied ? AppColors::white() : darkPrimary(), 1, card->body());
    name->setObjectName(QStringLiteral("tableName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    // The table is captured by value, because the response list it came from may be replaced while
    // the card is still on screen.
    card->setOnTap([sales, table] {
        if (sales) TableListComponent::tapTable(sales, table);
    });
    return card;
}

// "Name" with a capital first letter, cut to 15 signs and "..".
QString companyLabel(const QString& name) {
    // The capital is added before the cut and does not change the length: a name of 15 signs stays
    // whole, while one of 16 becomes its first 15 signs and "..", 17 in all.
    if (name.isEmpty()) return name;
    QString out = name.left(1).toUpper() + name.mid(1);
    return out.size() > 15 ? out.left(15) + QStringLiteral("..") : out;
}

// An absent or unlisted code falls through to the shopping bag, so a card has an icon whatever the
// order carries.
QString typeIcon(const std::optional<QString>& code) {
    const QString c = code.value_or(QString());
    if (c == QLatin1String("EFR")) return QStringLiteral("table_restaurant");
    if (c == QLatin1String("HDL")) return QStringLiteral("delivery_truck");
    if (c == QLatin1String("DRT")) return QStringLiteral("car");
    return QStringLiteral("shopping_bag");
}

// leftRoom: the space the band keeps free at its left corner for a mark
// drawn there; the text starts after it.
QWidget* band(const QString& left, const QString& right, QWidget* parent, int leftRoom = 0) {
    auto* top = new BoxView(parent);
    top->setShadows({});
    top->setFill(AppColors::secondaryOrange());
    top->setFixedHeight(25);
    auto* row = new QHBoxLayout();
    // The larger of the two values wins, so a band without a mark keeps the normal margin of 8.
    // With leftRoom 22 the text starts at 22.
    row->setContentsMargins(std::max(8, leftRoom), 0, 8, 0);
    auto* a = sales_dialogs::text(left, 12, 600, AppColors::white(), 1, top->body());
    a->setObjectName(QStringLiteral("orderBandNo"));
    row->addWidget(a, 1);
    if (!right.isEmpty()) {
        auto* b = sales_dialogs::text(right, 12, 600, AppColors::white(), 1, top->body());
        b->setObjectName(QStringLiteral("orderBandText"));
        row->addWidget(b);
    }
    top->bodyLayout()->addLayout(row);
    return top;
}

// Builds the card of a real order: the band with number and tick, then the item rows, the type
// tag, the time with the amount, and the date. It dereferences sales while building, so the caller
// must pass a live controller; only the tap handler checks it again.
QWidget* orderCardOfTable(QPointer<SalesController> sales, const OrderInitResponseModel& order, int index,
                          const QString& type) {
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("tableOrder_%1").arg(index));
    card->setRadius(8);
    card->setFill(ThemeColor::Card);
    card->setClipContent(true);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    card->bodyLayout()->setContentsMargins(0, 0, 0, 0);
    card->bodyLayout()->addLayout(column, 1);
    const QList<OrderItems> lines = order.orderItemList.value_or(QList<OrderItems>());
    // The line count is added only when there are lines: an order shown as "A7" with three lines
    // reads "A7 (3)", and one without lines reads just "A7".
    QString number = order.displayOrderId.value_or(QString());
    if (!lines.isEmpty()) number += QStringLiteral(" (%1)").arg(lines.size());
    // The tick of the opened order stands in the band's left corner; in a
    // left-to-right layout the number, which starts there too, moves past it.
    const bool ticked = order.isSelected.value_or(false);
    constexpr int kTickLeft = 2, kTickSize = 16;
    // The room is the tick's left offset, its width and a gap of 4, so 2 + 16 + 4 = 22. In a
    // right-to-left layout the number starts at the other corner and needs no room.
    const int tickRoom = ticked && !layoutIsRightToLeft() ? kTickLeft + kTickSize + 4 : 0;
    QWidget* top = band(number, QString(), card->body(), tickRoom);
    if (ticked) {
        auto* tick = new IconView(QStringLiteral("tick"), kTickSize, AppColors::white(), top);
        tick->setObjectName(QStringLiteral("cardTick"));
        // The tick is placed by hand and is not part of the band's layout, which is why the text
        // has to be moved aside through tickRoom. At top 4 with size 16 it ends at 20, inside the
        // band's height of 25.
        tick->move(kTickLeft, 4);
    }
    column->addWidget(top);
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(8, 0, 8, 6);
    inner->setSpacing(2);
    for (QWidget* row : sales->getpendingItems(lines, card->body())) inner->addWidget(row);
    // Everything below the item rows depends on there being lines: an order without any shows only
    // its band, with no tag, time, amount or date.
    if (!lines.isEmpty()) {
        // The count leaves out the first two lines, so an order of 5 lines says "+ 3". With one or
        // two lines there is nothing more to announce.
        if (lines.size() >= 3) {
            auto* more = sales_dialogs::text(QStringLiteral("+ %1 ").arg(lines.size() - 2) +
                                                 trKey(QStringLiteral("pending_list_more_label")),
                                             12, 500, AppColors::mainBlue(), 1, card->body());
            more->setObjectName(QStringLiteral("orderMore"));
            inner->addWidget(more);
        }
        const bool res = order.orderType.value_or(QString()) == QLatin1String("RES");
        // Store and fuel merchants get no type tag. For the others the label starts as the
        // translated order type and may be replaced by the delivery company's name below.
        if (type != QLatin1String("STORE") && type != QLatin1String("FUEL")) {
            QString label;
            if (const auto key = pending_kit::orderTypeKey(order.deliveryType, type)) label = trKey(*key);
            // For a delivery order the company's name in the layout's language takes the place of
            // the type label. If that name is empty the type label stays, so the tag does not lose
            // its text.
            if (order.deliveryType.value_or(QString()) == QLatin1String("HDL") && order.deliveryCompanyDetails) {
                const auto& company = *order.deliveryCompanyDetails;
                const QString name = sales_dialogs::englishLayout() ? company.displayName : company.displayNameAr;
                if (!name.isEmpty()) label = companyLabel(name);
            }
            auto* tag = new BoxView(card->body());
            tag->setShadows({});
            tag->setRadius(4);
            // A reservation is navy whatever its delivery type; only other orders take the colour
            // that belongs to the delivery type.
            tag->setFill(res ? kNavy : QColor::fromRgba(OrderInitResponseModel::tagColorFor(order.deliveryType)));
            tag->setPadding(Spacing::hv(6, 2));
            auto* tagRow = new QHBoxLayout();
            tagRow->setContentsMargins(0, 0, 0, 0);
            tagRow->addWidget(new IconView(type == QLatin1String("SERVICE") ? QStringLiteral("chair") : typeIcon(order.deliveryType),
                                           14, AppColors::white(), tag->body()));
            auto* tagText = sales_dialogs::text(label, 12, 500, AppColors::white(), 1, tag->body());
            tagText->setObjectName(QStringLiteral("orderTag"));
            tagRow->addWidget(tagText);
            tag->bodyLayout()->addLayout(tagRow);
            inner->addWidget(tag, 0, Qt::AlignLeading);
        }
        auto* timeRow = new QHBoxLayout();
        timeRow->addWidget(new IconView(AppIcons::kTimerOutlined, 14, AppColors::muted(), card->body()));
        auto* time = sales_dialogs::text(pending_kit::momentText(order.modDate, QStringLiteral("HH:mm:ss")), 12, 400,
                                         QColor(), 1, card->body());
        time->setObjectName(QStringLiteral("orderTime"));
        timeRow->addWidget(time, 1);
        auto* amount = sales_dialogs::text(pending_kit::amountText(order.totalPayableAmt), 14, 600, QColor(), 1, card->body());
        amount->setObjectName(QStringLiteral("orderAmount"));
        timeRow->addWidget(amount);
        inner->addLayout(timeRow);
        auto* dateRow = new QHBoxLayout();
        dateRow->addWidget(new IconView(QStringLiteral("calendar"), 14, AppColors::muted(), card->body()));
        auto* date = sales_dialogs::text(pending_kit::momentText(order.modDate, pending_kit::merchantDatePattern(false)),
                                         12, 400, QColor(), 1, card->body());
        date->setObjectName(QStringLiteral("orderDate"));
        dateRow->addWidget(date, 1);
        // The text at the end of the date row. A reservation is tested first and wins over the
        // delivery type; a "DRT" order shows its description, or "#" when that is empty; other
        // orders leave the text empty and get no label.
        QString end;
        QColor endColor;
        if (res) {
            end = trKey(QStringLiteral("reservation_label"));
            endColor = kNavy;
        } else if (order.deliveryType.value_or(QString()) == QLatin1String("DRT")) {
            const QString d = order.description.value_or(QString());
            end = d.isEmpty() ? QStringLiteral("#") : d;
        }
        if (!end.isEmpty()) {
            auto* endText = sales_dialogs::text(end, 12, 500, endColor, 1, card->body());
            endText->setObjectName(QStringLiteral("orderDateEnd"));
            dateRow->addWidget(endText);
        }
        inner->addLayout(dateRow);
    }
    inner->addStretch();
    column->addLayout(inner, 1);
    // Only the index is captured. At the tap it is looked up in the tableOrders of that moment, so
    // the card is right only as long as the list keeps the order it was drawn in; tapTableOrder
    // checks the range.
    card->setOnTap([sales, index] {
        if (sales) tapTableOrder(sales, index);
    });
    return card;
}

// Builds the card of a waiting customer, which has no order lines: name, mobile and a large serial
// number. The card's tap selects the entry through tapTableOrder, while its "Clear user" text
// opens the confirmation for the same index.
QWidget* queueCard(QPointer<SalesController> sales, const OrderInitResponseModel& entry, int index) {
    auto* card = new BoxView();
    card->setObjectName(QStringLiteral("queueCard_%1").arg(index));
    card->setRadius(8);
    card->setFill(ThemeColor::Card);
    card->setClipContent(true);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    card->bodyLayout()->setContentsMargins(0, 0, 0, 0);
    card->bodyLayout()->addLayout(column, 1);
    column->addWidget(band(QString(), trKey(QStringLiteral("reservation_label")), card->body()));
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(8, 4, 8, 4);
    auto* name = sales_dialogs::text(entry.custName.value_or(QString()), 14, 500, AppColors::black(), 1, card->body());
    name->setObjectName(QStringLiteral("queueName"));
    inner->addWidget(name);
    auto* mobile = sales_dialogs::text(entry.mobile.value_or(QString()), 14, 500, AppColors::black(), 1, card->body());
    mobile->setObjectName(QStringLiteral("queueMobile"));
    inner->addWidget(mobile);
    inner->addStretch();
    auto* bottom = new QHBoxLayout();
    bottom->setDirection(QBoxLayout::LeftToRight);
    auto* clear = pending_kit::tapText(QStringLiteral("Clear user"), 14, AppColors::mainBlue(), [sales, index] {
        if (sales) openClearQueue(sales, index);
    }, card->body());
    clear->setObjectName(QStringLiteral("queueClearUser"));
    bottom->addWidget(clear, 0, Qt::AlignBottom);
    bottom->addStretch();
    // A missing serial number is shown as 0. The large font is for the number the customer is
    // called by on the card; the queue number that openClearQueue sends is a different field.
    auto* serial = sales_dialogs::text(QString::number(entry.serialNumber.value_or(0)), 85, 700, AppColors::mainBlue(), 1,
                                       card->body());
    serial->setObjectName(QStringLiteral("queueSerial"));
    bottom->addWidget(serial, 0, Qt::AlignBottom);
    inner->addLayout(bottom);
    column->addLayout(inner, 1);
    card->setOnTap([sales, index] {
        if (sales) tapTableOrder(sales, index);
    });
    return card;
}

// Makes index the single selected entry of tableOrders and takes the mark off every order in the
// raw order list, so that the two lists never show a selection at the same time. The raw list is
// JSON, so its shape is tested first and entries that are not objects are skipped.
void markSelected(SalesController* sales, int index) {
    if (sales->orderListResponse.data && sales->orderListResponse.data->is_array())
        for (Json& order : *sales->orderListResponse.data)
            if (order.is_object()) order["isSelected"] = false;
    for (int i = 0; i < sales->tableOrders.size(); ++i) sales->tableOrders[i].isSelected = (i == index);
}

} // namespace

// ------------------------------------------------------------------ tables grid

TableListComponent::TableListComponent(QWidget* parent) : QWidget(parent), sales_(registered<SalesController>()) {
    setObjectName(QStringLiteral("TableListComponent"));
    pending_kit::ensureIcons();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The region calls build() again on each "sales-table" update, so code that changes the tables
    // must send that id for the grid to follow.
    column->addWidget(new RebuildRegion(sales_, {QStringLiteral("sales-table")}, [this] { return build(); }, this));
}

// Decides what a tap does. Outside fuel, any flag but "N" counts as taken, a missing one included;
// for fuel only the queue counts. So a fuel table flagged "Y" with no queue is not taken, and a
// free table with two people waiting is.
bool TableListComponent::isTaken(const TableListResponseModel& table, const QString& merchantType) {
    return (merchantType != QLatin1String("FUEL") && table.occupancyFlag.value_or(QString()) != QLatin1String("N")) ||
           table.queueCount.value_or(0) != 0;
}

// Decides only the colour and is stricter than isTaken: the flag must be exactly "Y" or the queue
// above 0. A table with no flag and no queue is therefore taken but not red, and a fuel table is
// never red.
bool TableListComponent::isRed(const TableListResponseModel& table, const QString& merchantType) {
    return merchantType != QLatin1String("FUEL") &&
           (table.occupancyFlag.value_or(QString()) == QLatin1String("Y") || table.queueCount.value_or(0) > 0);
}

// Picks one of three bodies from the controller's table response: the loader, the empty screen or
// the grid. Loading is tested first, so data left from an earlier answer is not shown while a new
// one is on its way. Without a controller the result is an empty widget, not null.
QWidget* TableListComponent::build() {
    const QSize window = ViewMetrics::windowSize();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, appIsMobile() ? 50 : 0);
    if (!sales_) return content;
    const auto& response = sales_->tableListResponse;
    // What is left of the window after the bars around the grid: 150 is taken off in landscape and
    // 250 in portrait, so a window of 1280 by 800 leaves 650. The empty screen takes 20 less,
    // matching the frame's margins of 10 above and below.
    const int height = window.height() - (window.width() >= window.height() ? 150 : 250);
    QWidget* body = nullptr;
    if (response.isLoading) {
        body = new LodingScreen(20);
        body->setObjectName(QStringLiteral("tablesLoading"));
    } else if (!response.data || response.data->isEmpty()) {
        const QString none = trKey(QStringLiteral("no_data_found_label"));
        body = new EmptyScreen({.title = none, .description = none, .height = height - 20});
        body->setObjectName(QStringLiteral("tablesEmpty"));
    } else {
        auto* scroll = new QScrollArea();
        scroll->setObjectName(QStringLiteral("tablesGrid"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget(scroll);
        auto* grid = new QGridLayout(inner);
        grid->setSpacing(10);
        const int columns = window.width() > window.height() ? 4 : 2;
        const QString type = pending_kit::merchantType();
        for (int i = 0; i < response.data->size(); ++i) {
            QWidget* card = tableCard(sales_, response.data->at(i), i, type);
            card->setParent(inner);
            // Cards fill the rows in list order: with 4 columns, index 5 lands in row 1, column 1.
            grid->addWidget(card, i / columns, i % columns);
        }
        settleGrid(grid, int(response.data->size()), columns);
        scroll->setWidget(inner);
        seeThrough(scroll);
        body = scroll;
    }
    auto* frame = new QWidget();
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(10, 10, 10, 10);
    frameColumn->addWidget(body);
    // On mobile the card gives up the same 50 that the outer column keeps free at its bottom, so
    // the two values must change together.
    column->addWidget(new CardView({.height = height - (appIsMobile() ? 50 : 0), .radius = 20, .child = frame}));
    return content;
}

// Writes the table into the order request. The reservation list is replaced and not extended, so a
// table attached earlier is dropped and the order has exactly one. It sends no update; the caller
// has to do that once its other changes are made.
void TableListComponent::attachTable(SalesController* sales, const TableListResponseModel& table) {
    const QString id = idText(table.tableId);
    sales->orderRequest.tableId = id;
    sales->orderRequest.tableName = table.tableName;
    sales->orderRequest.tableNameArabic = table.tableName;
    ReservationTable reserved;
    reserved.tableId = id;
    sales->orderRequest.reservationTables = QList<ReservationTable>{reserved};
}

// Sends a taken table to its orders and attaches any other to the current order. It leaves the
// invoice list mode in both cases, even when the tap is then refused.
void TableListComponent::tapTable(SalesController* sales, const TableListResponseModel& table) {
    if (!sales) return;
    sales->invoiceListMode = false;
    const QString type = pending_kit::merchantType();
    if (isTaken(table, type)) {
        CommonController* common = registered<CommonController>();
        // A reservation can't be placed on a taken table, so the tap ends with a message and
        // neither the request nor queueTable changes.
        if (common && common->isReservationOrder) {
            sales_dialogs::failedToast("table_already_reserved");
            return;
        }
        // Set before the orders are requested, because clearing a queue entry later reads the
        // table's id from here.
        sales->queueTable.tableId = table.tableId;
        sales_reply::detach(sales->fetchPendingOrderFromTable(table), "the table's orders");
        return;
    }
    attachTable(sales, table);
    sales->update({QStringLiteral("cart-update"), QStringLiteral("sales-types"), QStringLiteral("bottom-sheet-update")});
}

// ------------------------------------------------------------ table orders grid

QWidget* tableOrdersGrid(SalesController* sales, bool storeOrFuel) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("tableOrdersGrid"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget(scroll);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(10);
    const QSize window = ViewMetrics::windowSize();
    const int w = window.width();
    const int h = window.height();
    // Above a width of 1025 there are 4 columns, even in portrait; below that 3 in landscape or
    // square and 2 in portrait.
    const int columns = w > 1025 ? 4 : (w >= h ? 3 : 2);
    double ratio = 0;
    if (w > 1500) ratio = 20.0 / 19.0;
    else if (storeOrFuel) ratio = w >= h ? 1.25 : 0.9;
    else ratio = w > h ? 50.0 / 49.0 : 0.9;
    const double panel = SalesPending::panelWidthFor(window) - 24;
    // The ratio is width over height, so the cell's width is divided by it. With a panel of 800, 4
    // columns and a ratio of 50/49, the gaps take 30, a cell is 192.5 wide and its height becomes
    // 188. Narrow panels stop at 120, so that the card's rows keep some room.
    const int cellHeight = std::max(120, int((panel - 10 * (columns - 1)) / columns / ratio));
    QPointer<SalesController> guard(sales);
    const QString type = pending_kit::merchantType();
    for (int i = 0; i < sales->tableOrders.size(); ++i) {
        const OrderInitResponseModel& order = sales->tableOrders.at(i);
        QWidget* card = order.hasBookDetails.value_or(false) ? queueCard(guard, order, i)
                                                              : orderCardOfTable(guard, order, i, type);
        card->setFixedHeight(cellHeight);
        card->setParent(inner);
        grid->addWidget(card, i / columns, i % columns);
    }
    settleGrid(grid, int(sales->tableOrders.size()), columns);
    scroll->setWidget(inner);
    seeThrough(scroll);
    return scroll;
}

// Selects the entry, redraws the views that depend on the selection, then opens the order. An
// index outside the list is ignored, which covers a tap on a card drawn for a longer list.
void tapTableOrder(SalesController* sales, int index) {
    if (!sales || index < 0 || index >= sales->tableOrders.size()) return;
    CommonController* common = registered<CommonController>();
    sales->receiptCapturePending = true;
    if (common) common->update({QStringLiteral("print-load")});
    // The selection must be changed before the update below, since the redrawn cards take their
    // tick from isSelected.
    markSelected(sales, index);
    if (common) common->isPrinting = false;
    sales->receiptCapturePending = true;
    sales->update({QStringLiteral("cart-update"), QStringLiteral("sales-pending"), QStringLiteral("inv-body"),
                   QStringLiteral("pending-order-update")});
    const OrderInitResponseModel order = sales->tableOrders.at(index);
    // A waiting customer has no order to open, so for a queue entry the tap ends with the
    // selection.
    if (order.hasBookDetails.value_or(false)) return;
    sales_reply::detach(sales->pendingItemClick(order.orderId.value_or(QString()), false, order.deliveryType),
                        "opening a table's order");
}

// ------------------------------------------------------------------ the queue

QWidget* reserveTableLink(SalesController* sales, QWidget* parent) {
    if (!sales || !sales->tableOrdersMode || sales->invoiceListMode || sales->showPendingList || !sales->selectedTable)
        return nullptr;
    if (sales->selectedTable->occupancyFlag.value_or(QString()) == QLatin1String("N")) return nullptr;
    CommonController* common = registered<CommonController>();
    if (common && common->reservationOrderView) return nullptr;
    QPointer<SalesController> guard(sales);
    auto* link = pending_kit::tapText(trKey(QStringLiteral("reserve_table_label")), 16, AppColors::mainBlue(), [guard] {
        if (guard) openReserveTableDialog(guard);
    }, parent);
    link->setObjectName(QStringLiteral("reserveTableLink"));
    return link;
}

bool isValidQueueMobile(const QString& text) {
    // From 7 to 10 Latin digits pass at once; anything else, such as a form with a plus, must
    // satisfy isValidMobileNumber. The text is expected to be trimmed already.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{7,10}$"));
    return digits.match(text).hasMatch() || isValidMobileNumber(text);
}

// Checks name, presence of the mobile and its form in that order, and reports only the first
// failure. True means that the request was started, not that the backend accepted it; the dialog
// closes on that answer.
bool saveQueueCustomer(SalesController* sales, const QString& name, const QString& mobile) {
    if (!sales) return false;
    const QString n = name.trimmed();
    const QString m = mobile.trimmed();
    if (n.isEmpty()) {
        sales_dialogs::failedToast("name_missing_label");
        return false;
    }
    if (m.isEmpty()) {
        sales_dialogs::failedToast("phone_missing_label");
        return false;
    }
    if (!isValidQueueMobile(m)) {
        sales_dialogs::failedToast("mobile_number_valid_label");
        return false;
    }
    // Both customer fields must be on the controller before addTableQueue() is called, as the call
    // itself is given no arguments.
    sales->queueCustomerName = n;
    // The backend keeps the number as digits.
    sales->queueMobile = m.startsWith(QLatin1Char('+')) ? m.mid(1) : m;
    sales_reply::detach(sales->addTableQueue(), "adding to the queue");
    return true;
}

void openReserveTableDialog(SalesController* sales) {
    // Tested before the content is created, because that widget is built without a parent and
    // would have no owner if no dialog could take it.
    if (!sales || !WidgetFeedback::current()) return;
    QPointer<SalesController> guard(sales);
    sales->queueCustomerName.clear();
    sales->queueMobile.clear();
    // The buttons need the dialog's page, but alert() returns it only after they are built. They
    // share this holder, which is filled by the last statement of the function and read when a
    // button is pressed.
    auto page = std::make_shared<QPointer<QWidget>>();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("reserveTableDialog"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);
    auto* table = sales_dialogs::text(sales->orderRequest.tableName.value_or(QString()), 16, 600, QColor(), 1, content);
    table->setObjectName(QStringLiteral("reserveTableName"));
    column->addWidget(table);
    auto* name = new InputText(trKey(QStringLiteral("name_label")),
                               {.prefixIcon = QStringLiteral("person"), .width = 360, .height = 45, .maxLength = 40},
                               content);
    name->setObjectName(QStringLiteral("queueNameField"));
    column->addWidget(name);
    // Digits, or a leading "+" for the international Saudi form.
    auto* mobile = new InputText(trKey(QStringLiteral("mobile_label")),
                                 {.width = 360,
                                  .height = 45,
                                  .isPhone = true,
                                  .maxLength = 13,
                                  .inputFormatters = {InputFormatters::allow(QRegularExpression(QStringLiteral("\\+?[0-9]{0,12}")))},
                                  .keyboardType = InputKind::Phone},
                                 content);
    mobile->setObjectName(QStringLiteral("queueMobileField"));
    column->addWidget(mobile);
    column->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* cancel = new PrimaryButton({.height = 40,
                                      .text = trKey(QStringLiteral("cancel_label")),
                                      .color = AppColors::secondaryOrange(),
                                      .onClick = [page] { sales_dialogs::closePage(*page); }},
                                     content);
    cancel->setObjectName(QStringLiteral("queueCancel"));
    buttons->addWidget(cancel);
    QPointer<InputText> nameGuard(name);
    QPointer<InputText> mobileGuard(mobile);
    auto* save = new PrimaryButton({.height = 40,
                                    .text = trKey(QStringLiteral("save_reservation_label")),
                                    .color = AppColors::confirmGreen(),
                                    .onClick =
                                        [guard, page, nameGuard, mobileGuard] {
                                            if (!guard || !nameGuard || !mobileGuard) return;
                                            // The dialog closes only when the input was accepted;
                                            // after a failed check it stays open with the typed
                                            // text, ready to be corrected.
                                            if (saveQueueCustomer(guard, nameGuard->text(), mobileGuard->text()))
                                                sales_dialogs::closePage(*page);
                                        }},
                                   content);
    save->setObjectName(QStringLiteral("queueSave"));
    buttons->addWidget(save);
    column->addLayout(buttons);
    *page = alert(content, {.tapOutsideCloses = true, .height = 300, .width = 400});
}

// Asks before a waiting customer is removed and offers two outcomes: clear the entry, or clear it
// and start an order at the table. What the callbacks need from the entry is copied here, since
// the list may change while the question is open.
void openClearQueue(SalesController* sales, int index) {
    if (!sales || index < 0 || index >= sales->tableOrders.size()) return;
    const OrderInitResponseModel entry = sales->tableOrders.at(index);
    const QString queueNo = QString::number(entry.queueNumber.value_or(0));
    const OptText occupancy = sales->selectedTable ? sales->selectedTable->occupancyFlag : OptText();
    QPointer<SalesController> guard(sales);
    // Filled from the return value of showClearQueueConfirm, whose own arguments already need it;
    // hence the shared holder, as in the reserve dialog.
    auto confirmHolder = std::make_shared<QPointer<ClearQueueConfirm>>();
    auto closeConfirm = [confirmHolder] {
        // The holder is empty once the confirmation is gone, and then closeDialog() is not called,
        // so that it can't act on some other dialog.
        if (Feedback* feedback = Feedback::instance(); feedback && *confirmHolder) feedback->closeDialog();
    };
    auto clearUser = [guard, queueNo, closeConfirm] {
        closeConfirm();
        if (!guard) return;
        sales_reply::detach(guard->clearUserFromQueue(queueNo, idText(guard->queueTable.tableId)), "clearing a queue entry");
    };
    auto clearAndOrder = [guard, queueNo, closeConfirm] {
        closeConfirm();
        if (!guard) return;
        // The coroutine lambda captures nothing and takes its values as parameters: these are
        // copied into the coroutine's frame, whereas captures would vanish with the temporary
        // lambda at the first suspension.
        sales_reply::detach([](QPointer<SalesController> s, QString queueNo) -> QCoro::Task<> {
            co_await s->clearUserFromQueue(queueNo, idText(s->queueTable.tableId));
            // The controller may have been destroyed during the wait, so it is tested again before
            // its fields are touched.
            if (!s) co_return;
            s->selectedOrderType = QStringLiteral("eat_in_label");
            s->showOrderPanel = true;
            // The table is attached only after the queue entry has been cleared, and before the
            // update, so that the cart is redrawn with it. Without a selected table the order
            // panel still opens, with the request's table left as it was.
            if (s->selectedTable) TableListComponent::attachTable(s, *s->selectedTable);
            s->update({QStringLiteral("cart-update"), QStringLiteral("sales-types"), QStringLiteral("bottom-sheet-update")});
        }(guard, queueNo), "seating a waiting customer");
    };
    *confirmHolder = showClearQueueConfirm(occupancy, int(entry.serialNumber.value_or(0)), clearUser, clearAndOrder);
}
