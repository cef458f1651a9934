/*
 * Draws the order card of the live board and prepares its receipt for printing. The visible
 * content is built anew from LiveOrderController whenever "cart-update" is announced, so the
 * builders read the controller's state and keep no copy of the order. While showOrderDetails is
 * set, columns of no height also hold the receipt strips and item pages, tied to capture
 * controllers owned by SalesController. The print button waits until no capture is pending, then
 * hands SalesController's pictures to the printer. rebuildOncePerBurst keeps a run of
 * announcements from causing a rebuild for each one.
 */
#include "modules/live_order/screens/live_order_right_card_view.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/dispatch/print_job.h"
#include "modules/printer/receipt/receipt_data.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_receipt_strips.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <cmath>
#include <memory>
#include <utility>

namespace {

const QColor kCardRed = QColor::fromRgba(0xFFD84040);
const QColor kCardGreen = QColor::fromRgba(0xFF01A87C);
const QColor kCardAmber = QColor::fromRgba(0xFFFFD54F);
const QColor kCardGrey = QColor(0x9E, 0x9E, 0x9E);

// The language is read from a translation entry: "left" means English, and any other value sends
// the card down its Arabic branches.
bool cardInEnglish() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

// Null when the controller is not registered, so callers have to test the result. It does not
// register anything itself.
template <typename C> C* cardFind() {
    return Registry::instance().isRegistered<C>() ? registered<C>() : nullptr;
}

QString cardMerchantType() {
    AuthController* auth = cardFind<AuthController>();
    return auth ? auth->merchantType : QString();
}

// Refuses when there is no AuthController, so the status steps stay hidden instead of being
// offered without a permission check.
bool cardPermitted(qint64 code) {
    AuthController* auth = cardFind<AuthController>();
    return auth && auth->hasPermission(code);
}

TextView* cardText(const QString& text, int size, const QColor& color, QWidget* parent, const char* name,
                   int weight = 400, int maxLine = 1) {
    auto* view = new BodyText({.text = text, .color = color, .maxLine = maxLine, .fontSize = size}, parent);
    view->setObjectName(QLatin1String(name));
    // Weight 400 keeps BodyText's own style. Any other weight goes through a style source that
    // starts from the theme it is handed, so the weight is applied on top of that theme's style
    // and not on one fixed at construction.
    if (weight != 400)
        view->setStyleSource([color, size, weight](const ThemeData& theme) {
            ThemeTextStyle style = BodyText::styleFor(theme, color, size);
            style.weight = weight;
            return style;
        });
    return view;
}

// A number the order holds as text, with two decimals; "0.00" when it does
// not read.
QString cardAmount(const OptText& text) {
    bool ok = false;
    const double value = text ? text->trimmed().toDouble(&ok) : 0.0;
    return fmt2(ok && std::isfinite(value) ? value : 0.0);
}

QString cardQuantity(const OptReal& quantity) { return quantity ? plainNum(*quantity) : QString(); }

// The name in the card's language: the Arabic one on Arabic screens, the
// English one when there is no Arabic text.
QString cardName(bool english, const OptText& en, const OptText& ar) {
    // The fallback goes one way only: an Arabic screen falls back to the English text, but an
    // English screen with no English text gets an empty string even when there is an Arabic one.
    if (!english && ar && !ar->isEmpty()) return *ar;
    return en.value_or(QString());
}

// The rows under a line: its notes and add-ons, each as the card writes it,
// with the add-on's unit beside it.
QList<QPair<QString, QString>> cardNoteRows(const OrderItems& line, bool english) {
    // Each pair is the text and the unit. Notes leave the unit empty, which tells buildLines to
    // add no unit label for that row.
    QList<QPair<QString, QString>> out;
    for (const AdditionalNotes& note : line.itemNotes.value_or(QList<AdditionalNotes>())) {
        if (note.noteType == QStringLiteral("NOTE")) {
            const bool arabic = !english && note.noteAr && !note.noteAr->isEmpty();
            // The dash goes with the English text, so an Arabic screen shows it too when the note
            // has no Arabic wording; an Arabic note is written as it stands.
            out.append({arabic ? *note.noteAr : QStringLiteral("- ") + note.noteEn.value_or(QString()), QString()});
            continue;
        }
        // An add-on named Cheese reads "+ Cheese X " and its quantity in English. On an Arabic
        // screen it is the Arabic name alone, or "Cheese (+)" when there is none; only the English
        // form carries the quantity.
        QString text;
        if (english)
            text = QStringLiteral("+ ") + note.addOnItemName.value_or(QString()) + QStringLiteral(" X ") +
                   cardQuantity(note.quantity);
        else if (note.addOnItemNameAr && !note.addOnItemNameAr->isEmpty())
            text = *note.addOnItemNameAr;
        else
            text = note.addOnItemName.value_or(QString()) + QStringLiteral(" (+)");
        out.append({text, cardName(english, note.addOnUnitName, note.addOnUnitNameAr)});
    }
    return out;
}

// One status step's box: its icon over the date and the time.
QWidget* cardTimeBox(const QString& icon, const OptText& moment, const QString& datePattern, QWidget* parent) {
    const ThemeData& theme = AppTheme::instance().current();
    auto* box = new BoxView(parent);
    box->setObjectName(QStringLiteral("liveCardTimeBox"));
    box->setShadows({});
    box->setFill(theme.canvas);
    box->setRadius(8);
    box->setPadding(Spacing::hv(6, 4));
    auto* column = box->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(1);
    auto* glyph = new IconView(icon, 20, theme.primaryDark, box->body());
    glyph->setObjectName(QStringLiteral("liveCardTimeIcon"));
    glyph->setProperty("icon", icon);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    column->addWidget(cardText(pending_kit::momentText(moment, datePattern), 11, theme.primaryDark, box->body(),
                               "liveCardTimeDate"),
                      0, Qt::AlignHCenter);
    column->addWidget(cardText(pending_kit::momentTextOrRaw(moment, QStringLiteral("HH:mm")), 11, theme.primaryDark,
                               box->body(), "liveCardTimeClock"),
                      0, Qt::AlignHCenter);
    return box;
}

bool cardHasOrder(const LiveOrderController& board) {
    // A partner's order never becomes the board's order request; its loaded
    // details are what the card shows, with its number and status times.
    if (board.isJahezOrder && board.orderInitResponse.data && board.orderInitResponse.data->jahezId) return true;
    // For the other orders, the request having left its initial status is what marks the card as
    // filled. buildContent shows the order number and the status times on this answer.
    return board.orderInitRequest.orderStatus.value_or(QString()) != QLatin1String(OrderInitRequestModel::kInitOrder);
}

const OrderInitResponseModel& cardOrder(const LiveOrderController& board) {
    // A shared empty order lets the function return a reference in both cases, so callers can read
    // fields without testing for loaded details. The reference otherwise points into the board's
    // response, so it must not be kept past a change to that response.
    static const OrderInitResponseModel none;
    return board.orderInitResponse.data ? *board.orderInitResponse.data : none;
}

QWidget* zeroHeightColumn(const char* name) {
    auto* column = new QWidget();
    column->setObjectName(QLatin1String(name));
    // With no height the column takes no room in the card, yet the strips inside it still exist as
    // widgets for the capture controllers to work on.
    column->setFixedHeight(0);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return column;
}

} // namespace

// Rebuilds at once on the first announcement and at most once more when the event loop comes round
// again. Five announcements in one turn give two builds: the first runs directly, the next four
// only set more, and the timer then runs a single build with the latest state. A lone announcement
// gives one build. Without a region or a board it does nothing, so no subscription is made.
void rebuildOncePerBurst(RebuildRegion* region, LiveOrderController* board, const QStringList& tags) {
    if (!region || !board) return;
    // Held by a shared pointer because the update handler and the timer both use it after this
    // function has returned.
    struct Burst {
        // True from the first announcement until the timer fires.
        bool open = false;
        // Set when an announcement arrived while open, meaning the first build may already be out
        // of date.
        bool more = false;
    };
    auto burst = std::make_shared<Burst>();
    QPointer<RebuildRegion> target(region);
    onUpdate(board, tags, region, [target, burst] {
        if (!target) return;
        if (burst->open) {
            burst->more = true;
            return;
        }
        // Set before rebuild runs, so an announcement raised while the region is being built is
        // only noted for the timer and does not start a rebuild within the rebuild.
        burst->open = true;
        // The region is the timer's context, so a pending call is dropped if the region is
        // destroyed first.
        QTimer::singleShot(0, target, [target, burst] {
            burst->open = false;
            // Reading more also clears it. Left set, it would give the next lone announcement a
            // second, needless build.
            if (std::exchange(burst->more, false) && target) target->rebuild();
        });
        target->rebuild();
    });
}

LiveOrderRightView::LiveOrderRightView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LiveOrderRightView"));
    auto& registry = Registry::instance();
    // Registered on demand here as well, so the card can be made without LiveOrderReturnScreen
    // having done it.
    if (!registry.isRegistered<LiveOrderController>()) registry.lazyPut<LiveOrderController>();
    board_ = registered<LiveOrderController>();
    CommonController* common = cardFind<CommonController>();
    // The room left under the window's other content, at least 200 once clamped below. A window
    // 1080 high gives 935, or 960 on the mobile layout.
    const int height = ViewMetrics::windowHeight() - (common && common->isMobile ? 120 : 145);
    setMinimumHeight(std::max(200, height));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* card = new BoxView(this);
    card->setObjectName(QStringLiteral("liveOrderCard"));
    card->setFill(ThemeColor::Card);
    card->setShadows({});
    card->setRadius(15);
    card->setPadding(Spacing::all(10));
    card->setFixedHeight(std::max(200, height));
    // The builder may hold a plain this because the region is a descendant of this view and is
    // destroyed along with it.
    auto* content = new RebuildRegion(nullptr, {}, [this] { return buildContent(); }, card->body());
    rebuildOncePerBurst(content, board_, {QStringLiteral("cart-update")});
    card->bodyLayout()->addWidget(content);
    layout->addWidget(card);
    card_ = card;
}

// Replaces the height worked out in the constructor. The view's minimum and the card's fixed
// height must change together, with the same floor of 200, or the card would no longer match the
// space reserved for it.
void LiveOrderRightView::fitHeight(int height) {
    height = std::max(200, height);
    setMinimumHeight(height);
    card_->setFixedHeight(height);
}

QWidget* LiveOrderRightView::buildContent() {
    // This test also covers buildHeader, buildStatusTimes, buildLines and buildBottom, which use
    // board_ without testing it. Call them only from here or after the same check.
    if (!board_) return nullptr;
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildHeader());

    const ThemeData& theme = AppTheme::instance().current();
    const bool shown = cardHasOrder(*board_);
    const OrderInitResponseModel& order = cardOrder(*board_);
    auto* totals = new QWidget(content);
    auto* totalsRow = new QHBoxLayout(totals);
    totalsRow->setContentsMargins(0, 0, 0, 0);
    if (shown) {
        auto* number = new QLabel(order.displayOrderId.value_or(QString()), totals);
        number->setObjectName(QStringLiteral("liveCardNumber"));
        // Lets the cashier select the order number with the mouse and copy it.
        number->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont font = number->font();
        font.setPixelSize(16);
        font.setWeight(QFont::DemiBold);
        number->setFont(font);
        totalsRow->addWidget(number);
    }
    // The stretch stands before the total, so the total keeps to the far end whether or not an
    // order number is shown.
    totalsRow->addStretch(1);
    // The total comes from the order request, while the number above comes from the loaded
    // response. With no amount the line still appears, showing zero.
    const QString amount = board_->orderInitRequest.amount ? fmt2(*board_->orderInitRequest.amount) : fmt2(0.0);
    totalsRow->addWidget(cardText(trKey(QStringLiteral("grand_total_label")) + QStringLiteral(" : ") + amount, 15,
                                  theme.primaryDark, totals, "liveCardTotal", 600));
    column->addWidget(totals);
    if (shown) column->addWidget(buildStatusTimes());
    // The lines take the height that is left over, which keeps the bar at the bottom of the card
    // however few lines there are.
    column->addWidget(buildLines(), 1);
    if (QWidget* bottom = buildBottom()) column->addWidget(bottom);

    // The printing widgets exist only while details are shown. They are regions on SalesController
    // because the paper width and the capture controllers they use are held there; the item pages
    // have their own region, so "inv-body" can renew them without building the whole card again.
    if (board_->showOrderDetails) {
        if (SalesController* sales = cardFind<SalesController>()) {
            column->addWidget(new RebuildRegion(sales, {}, [this] { return buildReceiptStrips(); }, content));
            column->addWidget(
                new RebuildRegion(sales, {QStringLiteral("inv-body")}, [this] { return buildItemPages(); }, content));
        }
    }
    return content;
}

QWidget* LiveOrderRightView::buildHeader() {
    const ThemeData& theme = AppTheme::instance().current();
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("liveCardHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QPointer<LiveOrderController> c = board_;
    // The label has a region of its own because a tab change is announced as "sales-types", while
    // the card around it listens for "cart-update".
    row->addWidget(new RebuildRegion(
        board_, {QStringLiteral("sales-types")},
        [c, theme]() -> QWidget* {
            if (!c) return nullptr;
            // A fuel merchant sees the fuel label whichever tab is selected; for the others the
            // selected tab's key doubles as the translation key.
            const QString label = cardMerchantType() == QLatin1String("FUEL") ? trKey(QStringLiteral("fuel_label"))
                                                                                : trKey(c->selectedStatusTab);
            return cardText(label, 16, theme.primaryDark, nullptr, "liveCardTab", 600);
        },
        header));
    const OrderInitRequestModel& request = board_->orderInitRequest;
    // The main table name decides whether the box appears. The Arabic name can only replace the
    // text inside it.
    if (request.tableName && !request.tableName->isEmpty()) {
        const bool english = cardInEnglish();
        const QString name = cardName(english, request.tableName, request.tableNameArabic);
        auto* box = new BoxView(header);
        box->setObjectName(QStringLiteral("liveCardTable"));
        box->setShadows({});
        box->setFill(theme.canvas);
        box->setRadius(6);
        box->setPadding(Spacing::hv(8, 2));
        box->bodyLayout()->addWidget(cardText(name, 12, theme.primaryDark, box->body(), "liveCardTableName"));
        row->addWidget(box);
    }
    row->addStretch(1);
    // Counts lines and not pieces: two lines of three pieces each show 2.
    row->addWidget(cardText(trKey(QStringLiteral("items_label")) + QStringLiteral(" : ") +
                                QString::number(board_->selectedOrderItems.size()),
                            13, theme.primaryDark, header, "liveCardItems"));
    return header;
}

// The boxes follow the board's delivery status. The first is always there, and a status above 2, 3
// and 4 adds the accepted, ready and delivered boxes in turn. So "2" shows one box, "4" shows
// three and "5" shows all four. Text that is not a number reads as 0 and leaves the first box
// alone.
QWidget* LiveOrderRightView::buildStatusTimes() {
    const OrderInitResponseModel& order = cardOrder(*board_);
    const QString datePattern = pending_kit::merchantDatePattern(false);
    const QSize screen = ViewMetrics::windowSize();
    auto* times = new QWidget();
    times->setObjectName(QStringLiteral("liveCardTimes"));
    // On a landscape window the row is held to 30% of the width, 576 of 1920; in portrait it takes
    // the width it is given.
    if (screen.width() >= screen.height()) times->setFixedWidth(int(screen.width() * 0.3));
    auto* row = new QHBoxLayout(times);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const int step = board_->deliveryStatus.toInt();
    // Picks by presence and not by content: a first value that is present but empty still wins
    // over the second.
    const auto either = [](const OptText& first, const OptText& second) { return first ? first : second; };
    row->addWidget(cardTimeBox(QStringLiteral("pending_clock"), either(order.modDate, order.orderTimeStr), datePattern, times));
    if (step > 2)
        row->addWidget(cardTimeBox(QStringLiteral("handshake"), either(order.orderAcceptTimeStr, order.orderAcceptTime),
                                   datePattern, times));
    if (step > 3)
        row->addWidget(cardTimeBox(QStringLiteral("room_service"), either(order.orderReadyTimeStr, order.orderReadyTime),
                                   datePattern, times));
    if (step > 4)
        row->addWidget(cardTimeBox(QStringLiteral("delivery_truck"),
                                   either(order.orderDeliveryTimeStr, order.orderDeliveryTime), datePattern, times));
    row->addStretch(1);
    return times;
}

QWidget* LiveOrderRightView::buildLines() {
    // While details load, the indicator takes the place of the list, so the lines of the order
    // selected before are not shown under the new one.
    if (board_->orderInitResponse.isLoading) {
        auto* loading = new LodingScreen(15);
        loading->setObjectName(QStringLiteral("liveCardLoading"));
        return loading;
    }
    const ThemeData& theme = AppTheme::instance().current();
    const bool english = cardInEnglish();
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("liveCardLines"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QList<OrderItems>& lines = board_->selectedOrderItems;
    // Walks the list backwards, so the last line of selectedOrderItems stands at the top: A, B, C
    // is drawn as C, B, A.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const OrderItems& line = *it;
        auto* card = new BoxView(list);
        card->setObjectName(QStringLiteral("liveCardLine"));
        card->setFill(ThemeColor::Canvas);
        card->setShadows({});
        card->setRadius(8);
        card->setPadding(Spacing::hv(10, 6));
        auto* lineColumn = card->bodyLayout();
        lineColumn->setDirection(QBoxLayout::TopToBottom);
        lineColumn->setSpacing(2);
        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        // Gives text such as "Tea x 2". A missing count leaves nothing after the "x", and the line
        // is still drawn.
        const QString name = cardName(english, line.itemName, line.itemNamewithtAR) + QStringLiteral(" x ") +
                             line.purchaseCount.value_or(QString());
        // The name takes the spare width, which pushes the unit and the price to the end of the
        // row.
        top->addWidget(cardText(name, 13, theme.primaryDark, card->body(), "liveCardLineName", 600), 1);
        top->addWidget(
            cardText(cardName(english, line.unit, line.itemNameUnittAR), 12, theme.primaryDark, card->body(), "liveCardLineUnit"));
        top->addWidget(cardText(cardAmount(line.itemPrice), 13, theme.primaryDark, card->body(), "liveCardLinePrice", 600));
        lineColumn->addLayout(top);
        const QList<QPair<QString, QString>> notes = cardNoteRows(line, english);
        // Lines without notes get neither the box nor a tap handler, so there is nothing to fold
        // on them.
        if (!notes.isEmpty()) {
            auto* noteBox = new QWidget(card->body());
            noteBox->setObjectName(QStringLiteral("liveCardNotes"));
            auto* noteColumn = new QVBoxLayout(noteBox);
            noteColumn->setContentsMargins(8, 0, 0, 0);
            noteColumn->setSpacing(1);
            for (const auto& [text, unit] : notes) {
                auto* noteRow = new QHBoxLayout();
                noteRow->addWidget(cardText(text, 12, kCardGrey, noteBox, "liveCardNote"), 1);
                if (!unit.isEmpty()) noteRow->addWidget(cardText(unit, 12, kCardGrey, noteBox, "liveCardNoteUnit"));
                noteColumn->addLayout(noteRow);
            }
            lineColumn->addWidget(noteBox);
            // The notes show from the start; a tap on the line folds them.
            QPointer<QWidget> folding(noteBox);
            // isVisible also depends on the parents being shown, which holds here because a tap
            // can only reach a card that is on screen. The pointer is guarded in case the box has
            // been deleted.
            card->setOnTap([folding] {
                if (folding) folding->setVisible(!folding->isVisible());
            });
        }
        column->addWidget(card);
    }
    column->addStretch(1);
    auto* area = new QScrollArea();
    area->setObjectName(QStringLiteral("liveCardLineList"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar goes by the number of lines and not by their height: up to three lines it
    // stays off, and from four on it appears when the content does not fit.
    area->setVerticalScrollBarPolicy(lines.size() >= 4 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the list, so only the area is returned to the caller.
    area->setWidget(list);
    return area;
}

// Three outcomes: a banner for a cancelled order, null when there is nothing to act on, otherwise
// the bar with the print button and perhaps the next step. buildContent tests for the null.
QWidget* LiveOrderRightView::buildBottom() {
    const OrderInitResponseModel& order = cardOrder(*board_);
    // Tested first, so the banner replaces the whole bar and a cancelled order offers neither
    // printing nor a status step.
    if (order.orderStatus == QStringLiteral("C")) {
        auto* banner = cardText(trKey(QStringLiteral("order_is_cancelled_label")), 15, kCardRed, nullptr,
                                "liveCardCancelled", 600);
        banner->setAlignment(Qt::AlignCenter);
        return banner;
    }
    if (board_->statusButtonLabel.isEmpty() || board_->selectedOrderItems.isEmpty()) return nullptr;
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("liveCardBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(buildPrintButton());
    row->addStretch(1);

    const QString& tab = board_->selectedStatusTab;
    const QString& step = board_->deliveryStatus;
    // Each step needs its own permission: step 2 needs 734, step 3 needs 735 and step 4 needs 736.
    // At any other step no button is offered, whatever the user's permissions.
    const bool stepPermitted = (step == QLatin1String("2") && cardPermitted(734)) ||
                               (step == QLatin1String("3") && cardPermitted(735)) ||
                               (step == QLatin1String("4") && cardPermitted(736));
    // The selected tab and the loaded order's own delivery status are tested separately, because
    // under the "all" tab the tab alone does not tell how far the order has come.
    bool stepShown = tab != QLatin1String("delivered_label") && order.deliveryStatus != 4 && stepPermitted;
    // The order's own button label wins when one is set; the board's general label is used
    // otherwise.
    QString label = trKey(board_->orderButtonLabel ? *board_->orderButtonLabel : board_->statusButtonLabel);
    if (board_->isJahezOrder) {
        // A partner's order is only ever accepted here, and only while it is new.
        const LiveOrderController::JahezRow selected = board_->selectedJahezOrder();
        // With no partner row selected the button is withheld. This only narrows the earlier
        // answer, so the permission for the step is still required.
        stepShown = stepShown && selected && selected->orderStatus == QStringLiteral("N");
        label = trKey(QStringLiteral("accept_label"));
    }
    if (stepShown) {
        QPointer<LiveOrderController> c = board_;
        auto* next = new PrimaryButton({.height = 40,
                                        .width = 160,
                                        .text = label,
                                        .color = kCardGreen,
                                        .textColor = Qt::white,
                                        .onClick =
                                            [c] {
                                                // Tested again at the tap, because the controller
                                                // may be gone or the details emptied since the
                                                // button was drawn.
                                                if (!c || !c->orderInitResponse.data) return;
                                                if (c->isJahezOrder) {
                                                    // Asks the controller at the moment of the tap, as
                                                    // the partner's order may have moved on since this
                                                    // button was built.
                                                    if (!c->canAcceptJahezOrder()) return;
                                                    // The update is a coroutine that runs on its own and
                                                    // is not waited for, so the handler returns at once.
                                                    // The text names the task. The return after it keeps
                                                    // a partner's order from also taking the ordinary
                                                    // status path below.
                                                    runDetached(c->jahezOrderStatusUpdate(
                                                                    c->orderInitResponse.data->jahezId.value_or(QString()),
                                                                    LiveOrderController::jahezDeliveryCompanyText()),
                                                                QStringLiteral("Live orders: accepting a Jahez order"));
                                                    return;
                                                }
                                                // A reservation's step is the board's alone: the
                                                // order being rung up is left as it is.
                                                runDetached(c->liveOrderStatusUpdate(
                                                                c->orderInitResponse.data->orderId.value_or(QString())),
                                                            QStringLiteral("Live orders: the next status step"));
                                            }},
                                       bar);
        next->setObjectName(QStringLiteral("liveCardNextStatus"));
        row->addWidget(next);
    }
    return bar;
}

// Collects the pictures SalesController holds at the moment of the call into one job. It captures
// nothing itself, so it must be called only when no capture is pending; the print button checks
// that first.
PrintImageJob LiveOrderRightView::liveOrderPrintJob(const SalesController& sales, const LiveOrderController& board) {
    // The title was kept as a draft or final title by the sales engine's own
    // order status when it was captured.
    const QString status = sales.orderRequest.orderStatus.value_or(QString());
    // A saved order or one being added to uses the draft title; any other status, an absent one
    // included, uses the final title.
    const bool draft = status == QLatin1String(OrderInitRequestModel::kSaveOrder) ||
                       status == QLatin1String(OrderInitRequestModel::kAddMore);
    PrintImageJob job;
    // Each section goes in twice, as an image and as bytes, and the two must come from the same
    // capture, so change them in pairs.
    job.image = sales.orderDetailsImage;
    job.image2forSunmi = sales.orderDetailsBytes;
    job.image1 = draft ? sales.draftTitleImage : sales.finalTitleImage;
    job.image1forSunmi = draft ? sales.draftTitleBytes : sales.finalTitleBytes;
    job.amountSectionWindows = sales.amountImage;
    job.amountSunmi = sales.amountBytes;
    // The same test, with the same arguments, decides in buildReceiptStrips whether a payment
    // strip is built. Keep the two alike, or the job could carry a payment picture for which this
    // card built no strip.
    if (receiptHasPaymentStrip(true, false, cardOrder(board))) {
        job.paymentSection = sales.paymentImage;
        job.paymentsectionSunmi = sales.paymentBytes;
    }
    job.isLiveOrder = true;
    return job;
}

// Returns a region that shows one of three things: a grey printer while no captured receipt is
// ready, an activity indicator while a print runs, or the amber button that can be tapped. The
// choice is made again at each rebuild from the two controllers' flags.
QWidget* LiveOrderRightView::buildPrintButton() {
    CommonController* common = cardFind<CommonController>();
    SalesController* sales = cardFind<SalesController>();
    QPointer<LiveOrderController> c = board_;
    QPointer<SalesController> s(sales);
    auto make = [c, s]() -> QWidget* {
        // Looked up afresh at each build and not captured, so the region shows nothing if the
        // controller is no longer registered.
        CommonController* common = cardFind<CommonController>();
        if (!c || !common) return nullptr;
        // Tested before isPrinting, so a pending capture shows the grey printer even while an
        // earlier print is still running.
        if (!s || s->receiptCapturePending) {
            auto* waiting = new IconView(QStringLiteral("printer"), 26, kCardGrey);
            waiting->setObjectName(QStringLiteral("liveCardPrintWaiting"));
            return waiting;
        }
        if (common->isPrinting) {
            auto* busy = new ActivityIndicator(12);
            busy->setObjectName(QStringLiteral("liveCardPrintBusy"));
            return busy;
        }
        QPointer<CommonController> printer(common);
        auto* button = new BoxView();
        button->setObjectName(QStringLiteral("liveCardPrint"));
        button->setShadows({});
        button->setFill(kCardAmber);
        button->setRadius(8);
        button->setFixedSize(100, 40);
        button->bodyLayout()->addWidget(new IconView(QStringLiteral("printer"), 24, Qt::black, button->body()), 0,
                                        Qt::AlignCenter);
        button->setOnTap([c, s, printer] {
            // One print at a time, and only of a captured receipt.
            if (!c || !s || !printer || printer->isPrinting || s->receiptCapturePending) return;
            // The flag is set and announced before the print starts, so the region can swap the
            // button for the indicator and a second quick tap is turned away by the test above.
            printer->isPrinting = true;
            printer->update({QStringLiteral("print-load")});
            // The job is put together here, at the tap, from the pictures held now; a later change
            // of the selected order does not alter which pictures were chosen.
            runDetached(printer->printImage(liveOrderPrintJob(*s, *c)), QStringLiteral("Live orders: the print"));
        });
        return button;
    };
    auto* region = new RebuildRegion(common, {QStringLiteral("print-load")}, make);
    region->setObjectName(QStringLiteral("liveCardPrintRegion"));
    // receiptCapturePending belongs to SalesController, so its announcements have to be followed
    // too. On "print-load" alone the grey printer could stay after the capture had ended.
    if (sales) onUpdate(sales, {QStringLiteral("cart-update")}, region, [region] { region->rebuild(); });
    return region;
}

// Lays out the fixed parts of the receipt at paper width, each tied to its capture controller in
// SalesController; the item lines come separately from buildItemPages.
QWidget* LiveOrderRightView::buildReceiptStrips() {
    QWidget* column = zeroHeightColumn("liveReceiptStrips");
    SalesController* sales = cardFind<SalesController>();
    // Tested here as well as in buildContent because an update from SalesController can run this
    // builder before the card itself is built again. An empty column is returned then, not null.
    if (!sales || !board_ || !board_->showOrderDetails) return column;
    const double width = sales->paperWidth;
    auto add = [&](CartStrip strip, const std::shared_ptr<ScreenshotController>& capture) {
        QWidget* view = makeCartReceiptStrip(strip, width, false, {}, true);
        // The strip's enum value becomes part of the object name, which keeps the strips apart
        // from one another.
        if (view) view->setObjectName(QStringLiteral("liveReceiptStrip%1").arg(int(strip)));
        column->layout()->addWidget(hiddenStripBox(view, width, capture));
    };
    add(CartStrip::Title, sales->titleCapture);
    add(CartStrip::Details, sales->headerCapture);
    add(CartStrip::Amounts, sales->amountCapture);
    // An order without a payment section gets no strip, matching the test in liveOrderPrintJob
    // that leaves the payment pictures out of the job.
    if (receiptHasPaymentStrip(true, false, cardOrder(*board_))) add(CartStrip::Payment, sales->paymentCapture);
    return column;
}

// Splits the order's lines into pages of kItemPageLines, each with its own capture. With a page
// size of 10, 23 lines would start pages at 0, 10 and 20 and hold 10, 10 and 3 lines. An order
// without lines makes no pages and leaves the capture list empty.
QWidget* LiveOrderRightView::buildItemPages() {
    QWidget* column = zeroHeightColumn("liveItemPages");
    SalesController* sales = cardFind<SalesController>();
    if (!sales || !board_ || !board_->showOrderDetails) return column;
    // These are the loaded order's lines in their stored order, whereas the visible card draws
    // selectedOrderItems backwards. The list is a copy, so it does not depend on the response
    // staying unchanged while the pages are built.
    const QList<OrderItems> lines = cardOrder(*board_).orderItemList.value_or(QList<OrderItems>());
    // Emptied first so that the list holds exactly the captures of the pages built below, in page
    // order. Otherwise each rebuild would add to it and leave captures of replaced widgets in
    // front. An early return above leaves the list as it was.
    sales->itemPageCaptureControllers.clear();
    for (qsizetype first = 0; first < lines.size(); first += kItemPageLines) {
        auto capture = std::make_shared<ScreenshotController>();
        // The list and the strip's box are handed the same capture object, which is how
        // SalesController reaches the page built here.
        sales->itemPageCaptureControllers << capture;
        // mid stops at the end of the list, so the last page simply holds the lines that remain.
        QWidget* view =
            makeCartReceiptStrip(CartStrip::ItemPage, sales->paperWidth, false, lines.mid(first, kItemPageLines), true);
        if (view) view->setObjectName(QStringLiteral("liveItemPage"));
        column->layout()->addWidget(hiddenStripBox(view, sales->paperWidth, capture, false));
    }
    return column;
}
