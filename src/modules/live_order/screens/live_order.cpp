/*
 * Shows the live orders as a searchable, scrolling grid of cells and loads a tapped order into the
 * order card. The controller holds the state: changes to it are announced, the screen gathers the
 * announcements and followBoard then brings the page, search text and grid in line. layOutOrders
 * keeps the rows and sizes the grid, while placeShownCells makes cells just for the lines near the
 * view and runs again on each scroll. The partner's grid sits below in the same scrolling body and
 * is driven along with it. Taps and date choices run as coroutines that check after waiting
 * whether the controller still exists.
 */
#include "modules/live_order/screens/live_order.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/components/month_calendar_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/models/delivery_type.h"
#include "common/screens/empty_screen.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/live_order/screens/jahez_view.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/sub_screens/pending_kit.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <cmath>

namespace {

const QColor kBoardHint = QColor::fromRgba(0xFF9096B1);
const QColor kBoardReservation = QColor::fromRgba(LiveOrderList::kReservationColor);
const QColor kBoardDateChip = QColor::fromRgba(0xFF0F7BCF);
const QString kBoardTimePattern = QStringLiteral("HH:mm:ss");

// Tells the language by what the key "01_rtl" translates to; "left" selects the English labels for
// the cells.
bool boardInEnglish() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

// A square window counts as landscape here, while JahezView::wideCards needs it to be truly wider
// than high.
bool boardLandscape(QSize screen) { return screen.width() >= screen.height(); }

AuthController* boardAuthController() {
    return Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
}

QString boardMerchantType() {
    AuthController* auth = boardAuthController();
    return auth ? auth->merchantType : QString();
}

// The merchant's "userDateFormat", "dd-MM-yyyy" when it has none.
QString boardDatePattern() {
    AuthController* auth = boardAuthController();
    const OptText pattern =
        auth && auth->merchantDetailsModel.setting ? auth->merchantDetailsModel.setting->userDateFormat : OptText();
    return pattern && !pattern->isEmpty() ? *pattern : QStringLiteral("dd-MM-yyyy");
}

// An amount the backend sent as a number or a number's text, with two
// decimals; "0.00" when there is none or it does not read.
QString boardAmount(const Json& value) {
    double amount = 0.0;
    if (value.is_number()) {
        amount = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        const double read = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok) amount = read;
    }
    // A text such as "nan" or "inf" converts without an error, so the result is checked once more
    // before it is formatted.
    return std::isfinite(amount) ? fmt2(amount) : fmt2(0.0);
}

// The glyph a type icon name stands for among the application's pictures.
QString boardGlyph(const QString& name) {
    // "delivery_truck_outlined" becomes "delivery_truck" by dropping the ending; two of the
    // shortened names are then swapped for other pictures.
    QString glyph = name;
    for (const char* suffix : {"_outlined", "_rounded"})
        if (glyph.endsWith(QLatin1String(suffix))) glyph.chop(int(qstrlen(suffix)));
    if (glyph == QLatin1String("table_bar")) return QStringLiteral("table_restaurant");
    if (glyph == QLatin1String("shopping_basket")) return QStringLiteral("shopping_bag");
    return glyph;
}

// Makes a one-line text whose object name identifies it. A weight other than 400 goes through a
// style source that starts from BodyText's own style for the given theme and changes just the
// weight.
TextView* boardText(const QString& text, int size, const QColor& color, QWidget* parent, const char* name,
                    int weight = 400) {
    auto* view = new BodyText({.text = text, .color = color, .maxLine = 1, .fontSize = size}, parent);
    view->setObjectName(QLatin1String(name));
    if (weight != 400)
        view->setStyleSource([color, size, weight](const ThemeData& theme) {
            ThemeTextStyle style = BodyText::styleFor(theme, color, size);
            style.weight = weight;
            return style;
        });
    return view;
}

// Releases the keyboard focus, as a tap beside the board's controls does.
void releaseBoardFocus() {
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
}

// The serial of the latest cell tap: only its details become the card's order.
quint64 latestBoardTap = 0;

// A board cell: the header strip, the lines or reservation times, the type
// badge and the time, total and date rows of one order.
QWidget* buildBoardCell(const LiveCellLook& look, int width, int height, std::function<void(QWidget*)> onTap) {
    // Rows that are absent are replaced by spacing of about their size, so cells with different
    // contents keep their time and total at the same height.
    const ThemeData& theme = AppTheme::instance().current();
    auto* cell = new BoxView();
    cell->setObjectName(QStringLiteral("liveOrderCell"));
    cell->setFixedSize(width, height);
    cell->setMargin(Spacing::all(5));
    cell->setRadius(8);
    cell->setFill(ThemeColor::Card);
    cell->setClipContent(true);
    // A hidden row still fills its place in the grid, so the positions of the others keep matching
    // the list. It returns before a tap handler is set and therefore opens nothing.
    if (look.hidden) {
        cell->setShadows({});
        cell->setFill(Qt::transparent);
        cell->setProperty("hiddenRow", true);
        return cell;
    }
    auto* column = cell->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(0);

    auto* header = new BoxView(cell->body());
    header->setObjectName(QStringLiteral("liveCellHeader"));
    header->setShadows({});
    header->setFill(look.headerColor);
    header->setRadii(CornerRadii{8, 8, 0, 0});
    header->setPadding(Spacing::h(8));
    header->setFixedHeight(30);
    header->bodyLayout()->setDirection(QBoxLayout::LeftToRight);
    header->bodyLayout()->addWidget(boardText(look.orderNumber, 13, Qt::white, header->body(), "liveCellNumber", 600));
    header->bodyLayout()->addStretch(1);
    header->bodyLayout()->addWidget(boardText(look.lineCount, 13, Qt::white, header->body(), "liveCellCount"));
    column->addWidget(header);

    auto* inner = new QWidget(cell->body());
    auto* rows = new QVBoxLayout(inner);
    rows->setContentsMargins(8, 4, 8, 4);
    rows->setSpacing(2);
    auto* middle = new QWidget(inner);
    // Room for two preview lines: 17 + 1 + 17 = 35. The reservation times share the same height,
    // so the rows below do not shift between the two layouts.
    middle->setFixedHeight(35);
    if (look.reservationLayout) {
        // The first column holds the start and end dates, the second the matching times, with the
        // start above the end.
        auto* grid = new QGridLayout(middle);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        grid->addWidget(boardText(QStringLiteral(" ") + look.startDate, 11, theme.primaryDark, middle, "liveCellStart"), 0, 0);
        grid->addWidget(boardText(QStringLiteral(" ") + look.endDate, 11, theme.primaryDark, middle, "liveCellEnd"), 1, 0);
        grid->addWidget(boardText(QStringLiteral(" ") + look.startTime, 11, theme.primaryDark, middle, "liveCellStart"), 0, 1);
        grid->addWidget(boardText(QStringLiteral(" ") + look.endTime, 11, theme.primaryDark, middle, "liveCellEnd"), 1, 1);
    } else {
        auto* lines = new QVBoxLayout(middle);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        for (const auto& [name, amount] : look.previews) {
            auto* line = new QWidget(middle);
            line->setObjectName(QStringLiteral("liveCellLine"));
            line->setFixedHeight(17);
            auto* l = new QHBoxLayout(line);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(boardText(name, 11, theme.primaryDark, line, "liveCellLineName"), 1);
            l->addWidget(boardText(amount, 11, theme.primaryDark, line, "liveCellLineAmount"));
            lines->addWidget(line);
        }
        lines->addStretch(1);
    }
    rows->addWidget(middle);
    if (!look.moreLine.isEmpty())
        rows->addWidget(boardText(look.moreLine, 10, kBoardHint, inner, "liveCellMore"));
    else
        rows->addSpacing(14);

    // Without a badge, a gap of 22 takes the place of its fixed height.
    if (look.badge) {
        auto* badge = new BoxView(inner);
        badge->setObjectName(QStringLiteral("liveCellBadge"));
        badge->setProperty("badgeColor", look.badgeColor);
        badge->setShadows({});
        badge->setFill(look.badgeColor);
        badge->setBorder(look.badgeColor.darker(115), 1);
        badge->setRadius(5);
        badge->setPadding(Spacing::hv(6, 1));
        badge->setFixedHeight(22);
        badge->bodyLayout()->setDirection(QBoxLayout::LeftToRight);
        badge->bodyLayout()->setSpacing(4);
        badge->bodyLayout()->addWidget(new IconView(boardGlyph(look.badgeIcon), 14, Qt::white, badge->body()));
        badge->bodyLayout()->addWidget(boardText(look.badgeLabel, 11, Qt::white, badge->body(), "liveCellBadgeLabel"));
        auto* badgeRow = new QHBoxLayout();
        badgeRow->addWidget(badge);
        badgeRow->addStretch(1);
        rows->addLayout(badgeRow);
    } else {
        rows->addSpacing(22);
    }

    auto* timeRow = new QHBoxLayout();
    timeRow->setSpacing(0);
    timeRow->addWidget(new IconView(AppIcons::kTimerOutlined, 14, theme.primaryDark, inner));
    timeRow->addWidget(boardText(QStringLiteral(" ") + look.time, 11, theme.primaryDark, inner, "liveCellTime"));
    timeRow->addStretch(1);
    timeRow->addWidget(boardText(look.total, 12, theme.primaryDark, inner, "liveCellTotal", 600));
    rows->addLayout(timeRow);
    auto* dateRow = new QHBoxLayout();
    dateRow->setSpacing(0);
    dateRow->addWidget(new IconView(QStringLiteral("calendar"), 14, theme.primaryDark, inner));
    dateRow->addWidget(boardText(QStringLiteral(" ") + look.date, 11, theme.primaryDark, inner, "liveCellDate"));
    dateRow->addStretch(1);
    if (look.reservationMark)
        dateRow->addWidget(
            boardText(trKey(QStringLiteral("reservation_label")), 12, kBoardReservation, inner, "liveCellReservation"));
    rows->addLayout(dateRow);
    rows->addStretch(1);
    column->addWidget(inner, 1);
    // Hands over the cell itself, so the callback can read the "index" the cell carries at the
    // moment of the tap.
    cell->setOnTap([cell, onTap] { onTap(cell); });
    return cell;
}

} // namespace

// Builds the widgets once, sized from the window as it is now. The board's later changes go
// through followBoard and do not rebuild the frame around the orders.
LiveOrderScreen::LiveOrderScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LiveOrderScreen"));
    auto& registry = Registry::instance();
    // Registers the controller when nobody has yet, so that the lookup on the next line finds one.
    if (!registry.isRegistered<LiveOrderController>()) registry.lazyPut<LiveOrderController>();
    board_ = registered<LiveOrderController>();
    const QSize screen = ViewMetrics::windowSize();
    const bool landscape = boardLandscape(screen);
    // In landscape the board takes 65 percent of the width, the rest being left free: a window of
    // 1200 by 800 gives a board of 780. In portrait it takes the full width.
    boardWidth_ = landscape ? int(screen.width() * 0.65) : screen.width();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new BoxView(this);
    card->setObjectName(QStringLiteral("liveOrderBoard"));
    card->setFill(ThemeColor::Card);
    card->setRadius(15);
    card->setShadows({});
    card->setPadding(Spacing::all(10));
    // The fixed deductions leave room for what surrounds the board: at a height of 800 in
    // landscape it gets 585, and it does not shrink below 200.
    card->setFixedSize(boardWidth_, std::max(200, screen.height() - (landscape ? 215 : 160)));
    outer->addWidget(card, 0, Qt::AlignTop);

    auto* holder = new QWidget(card->body());
    card->bodyLayout()->addWidget(holder);
    // The order of the pages matters: followBoard switches by number, with 0 for the loading page
    // and 1 for the content.
    stack_ = new QStackedLayout(holder);
    auto* loading = new LodingScreen(15, holder);
    loading->setObjectName(QStringLiteral("liveBoardLoading"));
    stack_->addWidget(loading);
    auto* content = new QWidget(holder);
    content->setObjectName(QStringLiteral("liveBoardContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!landscape) column->addSpacing(10);
    // Must exist before buildSearchBar, which passes it to the input field. It starts with the
    // text the controller still holds, so a search survives reopening the screen.
    search_ = new TextHolder(this);
    if (board_) search_->setText(board_->searchController);
    searchBar_ = buildSearchBar();
    column->addWidget(searchBar_);
    column->addSpacing(10);
    buildOrderRegion(content);
    column->addWidget(orders_, 1);
    stack_->addWidget(content);

    // The first filling is done directly, without waiting for an announcement.
    followBoard();
    // Rebuilt once the announcing step is over, as a frame would: a load
    // announces its rows before it clears its loading flag, and several
    // announcements of one step make one rebuild.
    if (board_)
        onUpdate(board_, {QStringLiteral("live-order-update")}, this, [this] {
            if (rebuildDue_) return;
            rebuildDue_ = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before the rebuild, so that a change announced while it runs schedules
                // another one and is not lost.
                rebuildDue_ = false;
                followBoard();
            });
        });
}

// Releases the focus and then passes the press on to the base class for its usual handling.
void LiveOrderScreen::mousePressEvent(QMouseEvent* event) {
    releaseBoardFocus();
    QWidget::mousePressEvent(event);
}

int LiveOrderScreen::gridColumns(QSize screen) {
    // A portrait window of 1200 by 1600 gets 4 columns for its width, one of 800 by 1280 gets 2.
    // JahezView uses the same count, which keeps both grids lined up.
    return screen.width() > 1050 || boardLandscape(screen) ? 4 : 2;
}

// Brings the screen in line with the controller and can be run at any time, as it reads the state
// afresh and compares the search text before setting it.
void LiveOrderScreen::followBoard() {
    const bool loading = board_ && board_->isLoading;
    stack_->setCurrentIndex(loading ? 0 : 1);
    // While loading, the old cells stay untouched behind the loading page; the orders are laid out
    // when a later announcement finds the flag cleared.
    if (loading) return;
    if (board_ && search_->text() != board_->searchController) {
        // The text the board holds (a refresh empties it) without running
        // the search again.
        const QSignalBlocker quiet(search_);
        search_->setText(board_->searchController);
        if (searchField_ && searchField_->lineEdit()) searchField_->lineEdit()->setText(board_->searchController);
    }
    // The last button depends on the chosen tab, so it is made anew whenever the board is
    // followed.
    trailingButton_->rebuild();
    layOutOrders();
    // The focus is set last, after the text and the cells have been settled, and follows the
    // controller's flag.
    if (board_ && board_->isSearchFocused && searchField_ && searchField_->lineEdit())
        searchField_->lineEdit()->setFocus();
}

QWidget* LiveOrderScreen::buildSearchBar() {
    auto* bar = new BoxView();
    bar->setObjectName(QStringLiteral("liveSearchBar"));
    bar->setShadows({});
    bar->setFill(Qt::transparent);
    auto* row = bar->bodyLayout();
    row->setDirection(QBoxLayout::LeftToRight);
    row->setSpacing(8);
    // The handlers hold a guarded pointer and test it, since the controller may be gone before the
    // widgets are.
    QPointer<LiveOrderController> c = board_;
    searchField_ = new InputText(trKey(QStringLiteral("search_invoice_label")),
                                 {.onChangeFunction =
                                      [c](const QString& text) {
                                          if (!c) return;
                                          // Stored before searching: JahezView::shownOrders
                                          // decides by this text, and followBoard would otherwise
                                          // put the older text back into the field.
                                          c->searchController = text;
                                          searchOrders(*c, text);
                                      },
                                  .width = std::max(120, boardWidth_ - 150),
                                  .height = 45,
                                  .controller = search_,
                                  .maxLength = 30,
                                  .margin = {}},
                                 bar->body());
    searchField_->setObjectName(QStringLiteral("liveSearchField"));
    searchField_->setShadows({});
    if (QLineEdit* edit = searchField_->lineEdit()) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::PlaceholderText, kBoardHint);
        edit->setPalette(palette);
    }
    row->addWidget(searchField_);
    row->addStretch(1);
    auto* icon = new IconView(AppIcons::kSearch, 24, kBoardHint, bar->body());
    icon->setObjectName(QStringLiteral("liveSearchIcon"));
    row->addWidget(icon);
    QPointer<LiveOrderScreen> self(this);
    // It is given no controller and no update names to follow; followBoard calls its rebuild
    // instead, which keeps the button in step with the cells.
    trailingButton_ = new RebuildRegion(
        nullptr, {},
        [self, c]() -> QWidget* {
            if (!self || !c) return nullptr;
            const ThemeData& theme = AppTheme::instance().current();
            // Reservations are chosen by day, so that tab offers the calendar; the other tabs
            // offer the filter, which is passed on as a signal.
            if (c->selectedStatusTab == QLatin1String("reservation_label")) {
                auto* date = new TapIcon(QStringLiteral("calendar"), 26, theme.primaryDark, [self] {
                    if (self) self->showDateAlertFn();
                });
                date->setObjectName(QStringLiteral("liveDateButton"));
                return date;
            }
            auto* filter = new TapIcon(QStringLiteral("filter"), 26, theme.primaryDark, [self] {
                if (self) emit self->filterRequested();
            });
            filter->setObjectName(QStringLiteral("liveFilterButton"));
            return filter;
        },
        bar->body());
    trailingButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trailingButton_->setFixedSize(30, 30);
    row->addWidget(trailingButton_);
    auto* refresh = new TapIcon(QStringLiteral("sync"), 26, AppTheme::instance().current().primaryDark, [c] {
        if (c) refreshBoard(*c);
    });
    refresh->setObjectName(QStringLiteral("liveRefreshButton"));
    row->addWidget(refresh);
    // A tap on the bar flips the search focus. Focus is given up here directly, but gained through
    // the announcement, when followBoard sees the flag set.
    bar->setOnTap([c] {
        if (!c) return;
        if (c->isSearchFocused) releaseBoardFocus();
        c->isSearchFocused = !c->isSearchFocused;
        c->update({QStringLiteral("live-order-update")});
    });
    return bar;
}

// Puts both grids into one scrolling body, so the counter orders and the partner's orders scroll
// as a single list.
void LiveOrderScreen::buildOrderRegion(QWidget* parent) {
    const QSize screen = ViewMetrics::windowSize();
    const bool landscape = boardLandscape(screen);
    orders_ = new QWidget(parent);
    auto* column = new QVBoxLayout(orders_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    area_ = new QScrollArea(orders_);
    area_->setObjectName(QStringLiteral("liveOrderRegion"));
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setWidgetResizable(true);
    // Somewhat lower than the board itself, since the search bar needs room above it: 800 high in
    // landscape gives 500, and 150 is the least.
    area_->setFixedHeight(std::max(150, screen.height() - (landscape ? 300 : 290)));
    auto* body = new QWidget();
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    grid_ = new QWidget(body);
    grid_->setObjectName(QStringLiteral("liveOrderGrid"));
    bodyColumn->addWidget(grid_, 0, Qt::AlignTop | Qt::AlignLeading);
    jahez_ = new JahezView(body);
    connect(jahez_, &JahezView::mobileCardRequested, this, &LiveOrderScreen::mobileCardRequested);
    bodyColumn->addWidget(jahez_, 0, Qt::AlignTop | Qt::AlignLeading);
    bodyColumn->addStretch(1);
    area_->setWidget(body);
    // Scrolling changes neither the rows nor the grid's size, so it skips layOutOrders and places
    // cells only.
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeShownCells(); });
    column->addWidget(area_);
    column->addStretch(1);
}

// Takes the rows from the controller, sizes the grids and shows either the orders or the empty
// page. It ends in placeShownCells, which works from the rows and sizes set here.
void LiveOrderScreen::layOutOrders() {
    const QSize screen = ViewMetrics::windowSize();
    const QList<LiveOrderController::Row> rows = board_ ? board_->visibleOrderList : QList<LiveOrderController::Row>();
    // The partner's orders of the tab are listed under the counter orders;
    // while a search narrows the board, those it kept.
    const bool anyJahez = board_ && board_->selectedStatusTab != QLatin1String("reservation_label") &&
                          !JahezView::shownOrders(*board_).isEmpty();
    // The region is shown when either grid has something, so a tab with partner orders alone does
    // not show the empty page.
    const bool any = !rows.isEmpty() || anyJahez;
    // The empty page is removed on every run and made again if still needed, so there is never
    // more than one.
    if (empty_) {
        empty_->hide();
        empty_->deleteLater();
        empty_ = nullptr;
    }
    area_->setVisible(any);
    if (!any) {
        empty_ = new EmptyScreen({.height = std::max(100, screen.height() - 360)}, orders_);
        empty_->setObjectName(QStringLiteral("liveBoardEmpty"));
        // Inserted at the top, ahead of the scroll area that was just hidden.
        static_cast<QVBoxLayout*>(orders_->layout())->insertWidget(0, empty_);
    }
    // The rows are kept and only the lines the region shows get cells, so a
    // board of hundreds of orders opens and changes tab as fast as one of a
    // few; a scroll makes the cells of the lines it brings in.
    rows_ = rows;
    const int columns = gridColumns(screen);
    // The same sum as in placeShownCells and JahezView::rebuild; they have to agree or the cells
    // would not fit the grid. A board of 780 with 4 columns gives (780 - 40) / 4 = 185.
    const int cellWidth = std::max(60, (boardWidth_ - 40) / columns);
    // Rounded up to whole lines: 9 rows in 4 columns need 3.
    const int lines = (int(rows.size()) + columns - 1) / columns;
    // Sized for all the rows, made or not, so that the scroll bar covers the whole list.
    grid_->setFixedSize(columns * cellWidth, lines * kCellHeight);
    // Has to come before placeShownCells, which asks the partner's grid to place cards from what
    // this call stores.
    jahez_->rebuild(boardWidth_);
    placeShownCells();
}

// Makes, moves or drops cells so that those near the view exist. It works on the rows kept by the
// last layout and takes each look afresh, so a row that changed gets a new cell.
void LiveOrderScreen::placeShownCells() {
    const QSize screen = ViewMetrics::windowSize();
    const int columns = gridColumns(screen);
    const int cellWidth = std::max(60, (boardWidth_ - 40) / columns);
    const bool mirrored = layoutIsRightToLeft();
    // The lines in the region's view and one either side, so a short scroll
    // finds its cells made.
    const int top = area_->verticalScrollBar()->value();
    // The larger of the two heights is used, so that a viewport not yet at its final size does not
    // leave lines without cells.
    const int viewHeight = std::max(area_->viewport()->height(), area_->height());
    const int firstLine = std::max(0, top / kCellHeight - 1);
    const int lastLine = (top + viewHeight) / kCellHeight + 1;
    const int first = std::min(int(rows_.size()), firstLine * columns);
    const int end = std::min(int(rows_.size()), (lastLine + 1) * columns);
    // The cells stay where they are and move to their new places: only a
    // cell whose look changed is made again.
    QMultiHash<const LiveOrderList*, KeptCell> next;
    for (int i = first; i < end; ++i) {
        const LiveOrderController::Row& row = rows_.at(i);
        // An empty row is skipped, but its place in the grid stays free, so the cells after it
        // keep the positions that taps refer to.
        if (!row || !board_) continue;
        const LiveCellLook look = cellLook(*board_, *row);
        QWidget* cell = nullptr;
        // A row listed twice has a cell for each place: any of its cells
        // that draws this look will do.
        auto old = kept_.find(row.get());
        // Steps through the cells kept for this same row until one has the look and width now
        // needed. If none has, the search ends on another key or at the end, and a new cell is
        // made.
        while (old != kept_.end() && old.key() == row.get() &&
               !(old->view && old->look == look && old->width == cellWidth))
            ++old;
        if (old != kept_.end() && old.key() == row.get()) {
            cell = old->view;
            // Removing it keeps a second place for the row from taking the same cell, and leaves
            // in kept_ only the cells to be dropped below.
            kept_.erase(old);
        } else {
            QPointer<LiveOrderScreen> self(this);
            cell = buildBoardCell(look, cellWidth, kCellHeight, [self](QWidget* tapped) {
                // The cell can outlive what it refers to by a moment, so both the screen and the
                // controller are tested before the tap is run.
                if (!self || !self->board_) return;
                runDetached(tapOrder(self->board_, tapped->property("index").toInt(),
                                     [self] {
                                         if (self) emit self->mobileCardRequested();
                                     }),
                            QStringLiteral("Live orders: opening an order"));
            });
            cell->setParent(grid_);
        }
        // Set for reused cells too: a cell moved from place 5 to place 2 must open the order that
        // is now at 2.
        cell->setProperty("index", i);
        const int x = (i % columns) * cellWidth;
        // Mirrored layouts count the columns from the right: with 4 columns of 185, the cell of
        // column 1 has x = 185 and goes to 740 - 185 - 185 = 370.
        cell->setGeometry(mirrored ? columns * cellWidth - x - cellWidth : x, (i / columns) * kCellHeight, cellWidth,
                          kCellHeight);
        cell->show();
        next.insert(row.get(), KeptCell{cell, look, cellWidth});
    }
    // What is left was not reused. The cells are hidden now and deleted from the event loop, which
    // also suits a cell whose own tap led to this layout.
    for (const KeptCell& unused : std::as_const(kept_))
        if (unused.view) {
            unused.view->hide();
            unused.view->deleteLater();
        }
    kept_ = std::move(next);
    // The partner's cards lie right under the grid.
    jahez_->placeShownCards(top - grid_->height(), top + viewHeight - grid_->height());
}

// Opens the file's cell builder to JahezView, so the partner's cards have the same structure as
// the counter orders' cells.
QWidget* LiveOrderScreen::orderCell(const LiveCellLook& look, int width, int height,
                                    std::function<void(QWidget*)> onTap) {
    return buildBoardCell(look, width, height, std::move(onTap));
}

// Gathers what a cell draws into one comparable value. A row may carry a socket message, and where
// that has a field it is preferred to the row's own; the choice is made field by field, so one
// cell can mix both sources.
LiveCellLook LiveOrderScreen::cellLook(const LiveOrderController& board, const LiveOrderList& row) {
    LiveCellLook look;
    const QString merchant = boardMerchantType();
    if (merchant == QLatin1String("STORE") && row.deliveryType == QStringLiteral("PFS")) {
        look.hidden = true;
        return look;
    }
    const bool english = boardInEnglish();
    const bool reservationTab = board.selectedStatusTab == QLatin1String("reservation_label");
    const bool reservationRow = row.orderType == QStringLiteral("RES");
    const std::optional<OrderInitSocketModel>& message = row.socketOrder;
    // Tested apart from the message itself: a message may exist without a list of lines, and then
    // the row's own lines are counted and shown.
    const bool messageLines = message && message->orderedItems.has_value();
    const bool messageType = message && message->deliveryType.has_value();
    const QString datePattern = boardDatePattern();

    look.cancelled = row.isCancelled();
    // Cancelled comes first, then the reservation tab, then the status colour, so a cancelled
    // reservation is black as well.
    look.headerColor = look.cancelled     ? QColor(Qt::black)
                       : reservationTab ? kBoardReservation
                                        : QColor::fromRgba(row.statusColor);
    look.orderNumber = message && message->orderDisplayId ? *message->orderDisplayId : row.displayOrderId.value_or(QString());
    // The message's stated count is used, not the length of its list, because a written message
    // carries two lines at most.
    const qint64 count = messageLines ? message->itemsCount : row.orderItemList.value_or(QList<OrderItems>()).size();
    look.lineCount = QStringLiteral("(%1)").arg(count);

    look.reservationLayout = reservationTab || reservationRow;
    if (look.reservationLayout) {
        // A reservation without a start or end shows the row's status time in its place.
        const OptText start = row.reservationFrom ? row.reservationFrom : OptText(row.statusTimeStr);
        const OptText end = row.reservationTo ? row.reservationTo : OptText(row.statusTimeStr);
        look.startDate = pending_kit::momentText(start, datePattern);
        look.endDate = pending_kit::momentText(end, datePattern);
        look.startTime = pending_kit::momentTextOrRaw(start, kBoardTimePattern);
        look.endTime = pending_kit::momentTextOrRaw(end, kBoardTimePattern);
    } else {
        look.previews = messageLines ? board.getpendingItemsFromSocket(*message->orderedItems)
                                     : board.getpendingItems(row.orderItemList.value_or(QList<OrderItems>()));
    }
    // The previews account for two lines: a count of 5 gives "+ 3", and a count of 2 gives no
    // text.
    if (count >= 3)
        look.moreLine = QStringLiteral("+ %1 %2").arg(count - 2).arg(trKey(QStringLiteral("pending_list_more_label")));

    look.badge = merchant != QLatin1String("FUEL");
    if (look.badge) {
        look.badgeColor = look.cancelled ? QColor(Qt::black)
                          : messageType  ? QColor::fromRgba(message->typeColor)
                                         : QColor::fromRgba(row.deliveryTypeColor);
        // The message's icon wins; otherwise a service merchant gets the service icon and the
        // others the delivery type's.
        look.badgeIcon = messageType                          ? message->typeIcon
                         : merchant == QLatin1String("SERVICE") ? row.serviceTypeIcon
                                                                : row.deliveryTypeIcon;
        if (messageType) {
            const QString& label = english ? message->deliveryTypeForDisplay : message->deliveryTypeForDisplayArabic;
            // A delivery message without its company's name carries the order
            // type's key: the badge shows the type's name in the layout's language.
            look.badgeLabel = label == QLatin1String("delivery_label") ? trKey(label) : label;
        } else
            look.badgeLabel = english ? row.deliveryTypeLabel : row.deliveryTypeLabelAr;
    }
    // Time and date come from the same moment, the message's change date when it has one, so the
    // two cannot disagree.
    const OptText moment = message && message->modDate ? message->modDate : OptText(row.statusTimeStr);
    look.time = pending_kit::momentTextOrRaw(moment, kBoardTimePattern);
    look.date = pending_kit::momentText(moment, datePattern);
    // The message's text is wrapped as JSON so that both sources pass through the same formatting
    // and end up with two decimals.
    look.total = message && message->totalOrderAmt ? boardAmount(Json(message->totalOrderAmt->toStdString()))
                                                   : boardAmount(row.totalOrderAmt);
    look.reservationMark = look.reservationLayout;
    return look;
}

// Filters the rows of the current tab into the list the grid shows, and does the same for the
// partner's orders. The text is matched anywhere in a field, without regard to case.
void LiveOrderScreen::searchOrders(LiveOrderController& board, const QString& text) {
    board.visibleOrderList.clear();
    board.jahezSearchList.clear();
    // With no text there is nothing to filter, so the lists are left to resetList and the function
    // returns without announcing an update itself.
    if (text.isEmpty()) {
        board.resetList();
        return;
    }
    const QString q = text.toLower();
    const auto has = [&q](const OptText& value) { return value && value->toLower().contains(q); };
    // Goes through the tab's full list, not the shown one, so deleting a character can bring back
    // rows that the longer text had ruled out.
    for (const LiveOrderController::Row& row : board.tabOrderList) {
        if (!row) continue;
        const bool found = row->deliveryTypeLabel.toLower().contains(q) || has(row->tokenNo) ||
                           has(row->displayOrderId) || (row->socketOrder && has(row->socketOrder->orderDisplayId));
        if (found) board.visibleOrderList.append(row);
    }
    // The partner's orders by their Jahez number or by the name of their
    // order type ("delivery_label").
    for (const LiveOrderController::JahezRow& order : board.jahezVisibleList) {
        if (!order) continue;
        // The untranslated key is searched, so typing "deliv" finds orders whose key is
        // "delivery_label".
        const OptText typeKey = DeliveryType::deliveryTypes().value(order->deliveryType);
        if (has(order->jahezId) || has(typeKey)) board.jahezSearchList.append(order);
    }
    board.update({QStringLiteral("live-order-update")});
}

// Empties the cart and asks for the orders of all states again. Without a sign-in controller the
// company and branch codes keep the request's defaults.
void LiveOrderScreen::refreshBoard(LiveOrderController& board) {
    board.clearItemsFromCart();
    LivePendingOrderListRequestModel request;
    if (AuthController* auth = boardAuthController()) {
        request.companyCode = auth->companyCode;
        request.branchCode = auth->branchCode;
    }
    request.status = QStringLiteral("ALL");
    // The load runs on its own after this returns; the board shows its result through the
    // controller's announcements.
    runDetached(board.refreshLiveOrders(request), QStringLiteral("Live orders: the refresh"));
}

// Selects a row and loads its order into the card. The controller is changed in two parts, before
// and after the fetch, and the second part is applied only if no other tap or list change came in
// between.
QCoro::Task<> LiveOrderScreen::tapOrder(QPointer<LiveOrderController> c, int index,
                                        std::function<void()> openMobileCard) {
    if (!c || index < 0 || index >= c->visibleOrderList.size() || !c->visibleOrderList.at(index)) co_return;
    // A copy, as the list can be replaced during the fetch; it is also compared with the list
    // afterwards to see whether the same row is still at this position.
    const LiveOrderController::Row row = c->visibleOrderList.at(index);
    const quint64 tap = ++latestBoardTap;
    const std::optional<OrderInitSocketModel>& message = row->socketOrder;
    const bool messageType = message && message->deliveryType.has_value();
    const QList<OrderItems> lines = row->orderItemList.value_or(QList<OrderItems>());

    // A partner order may have been selected before; the flag is cleared so that selectedIndex is
    // read against the counter orders.
    c->isJahezOrder = false;
    // The print waits for this order's receipt to be captured. A print
    // already running keeps its progress until it ends.
    QPointer<SalesController> sales =
        Registry::instance().isRegistered<SalesController>() ? registered<SalesController>() : nullptr;
    if (sales) sales->receiptCapturePending = true;
    c->update({QStringLiteral("cart-update"), QStringLiteral("sales-pending")});
    releaseBoardFocus();
    c->selectedOrderItems.clear();
    c->orderInitRequest.tableName.reset();
    c->orderInitRequest.tableNameArabic.reset();
    // The message's type comes first, then that of the row's first line. With neither, the held
    // order's type is left alone below, although typeCode is empty.
    const OptText typeCode = messageType ? message->deliveryType
                             : !lines.isEmpty() ? lines.first().deliveryType
                                                : OptText();
    if (c->orderInitResponse.data && (messageType || !lines.isEmpty()))
        c->orderInitResponse.data->deliveryType = typeCode;
    c->selectedIndex = index;
    c->orderButtonLabel.reset();
    // The status is passed as a number's text; a row without one gives "0".
    c->updateButtonAndStatusByStatusUpdate(QString::number(row->effectiveStatus().value_or(0)));
    CommonController* common =
        Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
    // Opened before the fetch, so that the mobile layout shows the card straight away.
    if (common && common->isMobile && openMobileCard) openMobileCard();

    // The order to load: a socket row's by its message's display id (it has
    // no lines of its own), else the row's own when it has lines; a row with
    // lines but the placeholder number "#" loads nothing.
    OptText load;
    if (message && message->orderDisplayId)
        load = message->orderDisplayId;
    else if (!lines.isEmpty() && row->displayOrderId != QStringLiteral("#"))
        load = row->orderId;
    // With nothing to load, the row stays selected and the final announcement below still goes
    // out.
    if (load && !load->isEmpty()) {
        co_await c->fetchLiveOrderDetailsLite(*load);
        // The controller may have been destroyed during the wait, and everything below uses it.
        if (!c) co_return;
        // Only the latest tap, on the row still selected, takes the card.
        const bool selected = tap == latestBoardTap && c->selectedIndex == index &&
                              index < c->visibleOrderList.size() && c->visibleOrderList.at(index) == row;
        if (selected) {
            // Either number is accepted, because the order was asked for by its display id or by
            // its order id, depending on the row.
            const bool loaded = c->orderInitResponse.data &&
                                (c->orderInitResponse.data->orderId == load ||
                                 c->orderInitResponse.data->displayOrderId == load);
            if (!loaded) {
                // The details did not come: the card shows no order and no button.
                c->orderInitResponse.data = OrderInitResponseModel();
                c->showOrderDetails = false;
                c->selectedOrderItems.clear();
                c->orderInitRequest = OrderInitRequestModel();
                c->update({QStringLiteral("cart-update")});
            } else {
                OrderInitResponseModel& held = *c->orderInitResponse.data;
                // A cancellation known to the row is carried over to the loaded details.
                if (row->isCancelled()) held.orderStatus = QStringLiteral("C");
                c->showOrderDetails = true;
                c->update({QStringLiteral("cart-update")});
                c->orderInitRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
                c->selectedOrderItems = held.orderItemList.value_or(QList<OrderItems>());
                c->orderInitRequest.amount = held.totalPayableAmt;
                const bool service = boardMerchantType() == QLatin1String("SERVICE");
                const OptText key = service ? DeliveryTypeService::deliveryTypes().value(typeCode.value_or(QString()))
                                            : DeliveryType::deliveryTypes().value(typeCode.value_or(QString()));
                // For eating in, the request's table name is the table's own, or empty when the
                // details name no table. For a delivery it is the company's name, in both
                // languages.
                if (key == QStringLiteral("eat_in_label")) {
                    c->orderInitRequest.tableName =
                        held.tableDetails ? held.tableDetails->tableName.value_or(QString()) : QString();
                } else if (key == QStringLiteral("delivery_label") && held.deliveryCompanyDetails) {
                    c->orderInitRequest.tableName = held.deliveryCompanyDetails->displayName;
                    c->orderInitRequest.tableNameArabic = held.deliveryCompanyDetails->displayNameAr;
                }
            }
        }
    }
    // Sent even when a later tap has taken over or nothing was loaded, so both views catch up with
    // the controller's state.
    if (c) c->update({QStringLiteral("cart-update"), QStringLiteral("sales-pending")});
}

// Opens the dialog for choosing the reservation day. Its content is a region that rebuilds on
// "reserv-alert", which is how the calendar can fold in and out while the dialog stays open.
void LiveOrderScreen::showDateAlertFn() {
    if (!board_) return;
    // Starts with the current day, taken from the controller's own clock function when one is set
    // and from the system otherwise.
    board_->reservationDateText = (board_->today ? board_->today() : QDate::currentDate()).toString(board_->dateFormat);
    const QSize screen = ViewMetrics::windowSize();
    CommonController* common =
        Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
    const bool mobile = common && common->isMobile;
    QPointer<LiveOrderScreen> self(this);
    auto* content = new RebuildRegion(board_, {QStringLiteral("reserv-alert")}, [self]() -> QWidget* {
        return self ? self->buildDateContent() : nullptr;
    });
    content->setObjectName(QStringLiteral("liveDateDialog"));
    // The handle is kept so that choosing a day can close this dialog. Away from the mobile layout
    // a window of 1000 gives a width of 400.
    datePage_ = alert(content, {.tapOutsideCloses = true,
                                .height = screen.height() / 2,
                                .width = mobile ? screen.width() : int(screen.width() / 2.5)});
}

// Makes the whole content anew on each rebuild, with the calendar included only while showCalendar
// is set.
QWidget* LiveOrderScreen::buildDateContent() {
    if (!board_) return nullptr;
    const ThemeData& theme = AppTheme::instance().current();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    auto* label = new BoxView(content);
    label->setObjectName(QStringLiteral("liveDateLabelChip"));
    label->setShadows({});
    label->setFill(theme.canvas);
    label->setRadius(15);
    label->setPadding(Spacing::hv(10, 4));
    label->bodyLayout()->addWidget(
        boardText(trKey(QStringLiteral("select_date_label")), 13, theme.primaryDark, label->body(), "liveDateLabel"));
    chips->addWidget(label);
    auto* chip = new BoxView(content);
    chip->setObjectName(QStringLiteral("liveDateChip"));
    chip->setShadows({});
    chip->setFill(kBoardDateChip);
    chip->setRadius(15);
    chip->setPadding(Spacing::hv(10, 4));
    chip->bodyLayout()->addWidget(boardText(board_->reservationDateText, 13, Qt::white, chip->body(), "liveDateText"));
    QPointer<LiveOrderController> c = board_;
    // The tap changes the flag and announces it; the rebuild that follows adds or removes the
    // calendar.
    chip->setOnTap([c] {
        if (!c) return;
        c->showCalendar = !c->showCalendar;
        c->update({QStringLiteral("reserv-alert")});
    });
    chips->addWidget(chip);
    chips->addStretch(1);
    column->addLayout(chips);
    if (board_->showCalendar) {
        auto* panel = new BoxView(content);
        panel->setObjectName(QStringLiteral("liveDateCalendarPanel"));
        panel->setShadows({});
        panel->setFill(Qt::white);
        panel->setRadii(CornerRadii{16, 16, 0, 0});
        panel->setFixedHeight(300);
        QPointer<LiveOrderScreen> self(this);
        auto* calendar = new MonthCalendarView(
            {.pickedColor = kBoardDateChip,
             .textColor = theme.primaryDark,
             .onPicked =
                 [self, c](QDate day) {
                     if (!c) return;
                     // The dialog is closed before the load starts, so the board is visible while
                     // the rows of the chosen day are fetched.
                     if (self && self->datePage_) {
                         if (WidgetFeedback* f = WidgetFeedback::current(); f && f->dialogHost())
                             f->dialogHost()->close(self->datePage_);
                     }
                     // The controller and the day are passed as arguments, not captured: a
                     // coroutine copies its arguments into its own frame, whereas captures would
                     // vanish with this temporary lambda at the first wait. The day is always
                     // written as year-month-day, whatever format the chip shows.
                     runDetached(
                         [](QPointer<LiveOrderController> board, QString chosen) -> QCoro::Task<> {
                             if (!board) co_return;
                             co_await board->getReservOrdersList(chosen);
                             // Tested again after the wait, as the controller may be gone by then.
                             if (!board) co_return;
                             // Folded away so that the next opening of the dialog starts with the
                             // chips alone.
                             board->showCalendar = false;
                             board->update({QStringLiteral("live-order-update")});
                             // A failed load put the rows shown before back: they are
                             // listed once, from the tab's rows.
                             board->tabOrderList.clear();
                             // Both lists are emptied before showPendingOrderItems fills them, as
                             // otherwise the rows could be listed twice.
                             board->visibleOrderList.clear();
                             board->showPendingOrderItems();
                             board->update({QStringLiteral("live-view"), QStringLiteral("live-order-update")});
                         }(c, day.toString(QStringLiteral("yyyy-MM-dd"))),
                         QStringLiteral("Live orders: choosing the reservation day"));
                 }},
            panel->body());
        calendar->setObjectName(QStringLiteral("liveDateCalendar"));
        calendar->setFixedSize(250, 200);
        panel->bodyLayout()->addWidget(calendar, 0, Qt::AlignCenter);
        column->addWidget(panel);
    }
    column->addStretch(1);
    return content;
}
