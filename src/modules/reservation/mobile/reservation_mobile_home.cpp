/*
 * Builds the phone planner's widgets once, then keeps them in step with the shared
 * ReservationController. A "reserv-home" update rebuilds the header and grid regions and runs
 * followState, which picks the visible page and folds the calendar. Taps go the other way: they
 * write the controller's fields, open the form's sheet and then send "reserv-home" themselves.
 * Callbacks that need the page hold it through a QPointer, because they can run after it is gone.
 * The widget keeps no reservation data, only its views, the open sheet and the calendar's
 * animation.
 */
#include "modules/reservation/mobile/reservation_mobile_home.h"

#include "common/components/app_icons.h"
#include "common/components/bottom_sheet.h"
#include "common/components/box_view.h"
#include "common/components/common_app_bar.h"
#include "common/components/common_loading.h"
#include "common/components/month_calendar_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "common/components/zoom_pan_view.h"
#include "modules/reservation/components/reservation_planner_parts.h"
#include "modules/reservation/components/reservation_right_view.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QHideEvent>
#include <QStackedWidget>

namespace {

// The form's sheet leaves this much of the window above it.
constexpr int kPhonePlannerSheetGap = 150;

// Looked up afresh at each use instead of kept in a member; callers check the result for null
// before reading it.
ReservationController* phonePlannerReservations() { return ensureRegistered<ReservationController>(); }

} // namespace

// The order matters: the controller is registered before it is looked up, and both pages and the
// calendar's holder exist before followState first touches them.
ReservationMobileHome::ReservationMobileHome(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReservationMobileHome"));
    auto& registry = Registry::instance();
    if (!registry.isRegistered<ReservationController>()) registry.lazyPut<ReservationController>();
    SalesController::registerFactory();
    ReservationController* reservations = phonePlannerReservations();
    paintSplashBackdrop(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBarMain(this));

    // Pages are chosen by index, so the order of the addWidget calls is fixed: the loading view is
    // 0 and the planner's panel is 1, as followState expects.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("phonePlannerPages"));
    column->addWidget(pages_, 1);

    // The loading view while a reservation's order opens.
    auto* loading = new QWidget(pages_);
    loading->setObjectName(QStringLiteral("phonePlannerLoading"));
    // A plain child widget does not paint its own background; without this the splash backdrop
    // would show through the white set below.
    loading->setAutoFillBackground(true);
    QPalette white = loading->palette();
    white.setColor(QPalette::Window, Qt::white);
    loading->setPalette(white);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new LodingScreen(20, loading), 0, Qt::AlignCenter);
    pages_->addWidget(loading);

    // The panel with its card: the header row, the month calendar, the grid.
    auto* panel = new BoxView(pages_);
    panel->setObjectName(QStringLiteral("phonePlannerPanel"));
    panel->setFill(ThemeColor::Canvas);
    panel->setShadows({});
    panel->setRadii(CornerRadii{30, 30, 0, 0});
    panel->setPadding(Spacing{8, 16, 8, 0});
    auto* card = new BoxView(panel->body());
    card->setObjectName(QStringLiteral("phonePlannerCard"));
    card->setFill(ThemeColor::Card);
    card->setShadows({});
    card->setRadius(10);
    card->setPadding(Spacing{8, 10, 8, 8});
    panel->bodyLayout()->addWidget(card);
    auto* inner = card->bodyLayout();
    inner->setDirection(QBoxLayout::TopToBottom);
    inner->setSpacing(0);
    QPointer<ReservationMobileHome> self(this);
    inner->addWidget(new RebuildRegion(
        reservations, {QStringLiteral("reserv-home")},
        [self]() -> QWidget* { return self ? self->buildHeader() : nullptr; }, card->body()));

    // The calendar keeps the day picked on it; it starts on the chosen day.
    calendarHolder_ = new QWidget(card->body());
    calendarHolder_->setObjectName(QStringLiteral("phonePlannerCalendarHolder"));
    auto* holderLayout = new QVBoxLayout(calendarHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    // Placed outside any rebuild region, so an update leaves this widget and the month it shows in
    // place.
    MonthCalendarView* calendar = planner_parts::dayCalendar(reservations, QStringLiteral("reserv-home"), false,
                                                             QStringLiteral("choosing the phone planner's day"));
    calendar->setObjectName(QStringLiteral("phonePlannerCalendar"));
    // The calendar stays at full height while its holder is what folds between 0 and that same
    // height.
    calendar->setFixedHeight(planner_parts::kCalendarHeight);
    holderLayout->addWidget(calendar);
    inner->addWidget(calendarHolder_);
    inner->addSpacing(10);

    // The grid zooms and pans; each step of a gesture tells the controller.
    QPointer<ReservationController> c(reservations);
    auto* gridRegion = new RebuildRegion(reservations, {QStringLiteral("reserv-home")},
                                         [self]() -> QWidget* { return self ? self->buildGrid() : nullptr; });
    gridRegion->setObjectName(QStringLiteral("phonePlannerGridRegion"));
    // Only the region inside is rebuilt on an update; the zoom view around it is made once, so
    // redrawing the grid does not replace the view that holds the scale and position.
    zoom_ = new ZoomPanView(gridRegion,
                            {.minScale = 1.0,
                             .maxScale = 2.0,
                             .onUpdate =
                                 [c](double) {
                                     if (c) c->onScaleUpdate();
                                 }},
                            card->body());
    zoom_->setObjectName(QStringLiteral("phonePlannerZoom"));
    // The only stretching item of the card: the grid takes the height that the folded calendar
    // gives up.
    inner->addWidget(zoom_, 1);
    pages_->addWidget(panel);

    // The first state is applied without animation, so a page built while an order is loading or
    // the calendar is open starts out that way.
    followState(false);
    if (reservations) {
        onUpdate(reservations, {QStringLiteral("reserv-home")}, this, [self] {
            if (self) self->followState(true);
        });
        // The sales engine ends the loading view with a general update.
        onUpdate(reservations, {}, this, [self] {
            if (self) self->followState(true);
        });
    }
}

// The sheet is opened without this page as its parent, so it has to be closed here explicitly.
ReservationMobileHome::~ReservationMobileHome() { closeFormSheet(); }

// A spontaneous hide comes from the window system, such as minimising the window; the sheet, with
// whatever is typed in it, then stays open.
void ReservationMobileHome::hideEvent(QHideEvent* event) {
    // Another page took the planner's place (the sales page after Next or
    // Open, or the menu's): the form's sheet goes with the planner.
    if (!event->spontaneous()) closeFormSheet();
    QWidget::hideEvent(event);
}

// Can be called with no sheet open: the QPointer is null then, also after a sheet was destroyed
// elsewhere. It is cleared at once so that formSheet() stops reporting a sheet that is closing.
void ReservationMobileHome::closeFormSheet() {
    if (sheet_) sheet_->close();
    sheet_ = nullptr;
}

// Derives the page and the calendar's height from the controller's flags each time, so repeated
// calls are harmless. Without a controller the planner shows with its calendar folded.
void ReservationMobileHome::followState(bool animate) {
    ReservationController* reservations = phonePlannerReservations();
    pages_->setCurrentIndex(reservations && reservations->isLoading ? 0 : 1);
    const int target = reservations && reservations->showCalendar ? planner_parts::kCalendarHeight : 0;
    planner_parts::foldCalendar(this, calendarHolder_, calendarAnimation_, target, planner_parts::kCalendarHeight, animate);
}

// Runs again on each rebuild, so theme colours are read here and not stored. The header is made
// without a parent and handed to the region that asked for it.
QWidget* ReservationMobileHome::buildHeader() {
    ReservationController* reservations = phonePlannerReservations();
    const ThemeData& theme = AppTheme::instance().current();
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("phonePlannerHeader"));
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 8);
    line->setSpacing(8);

    BoxView* day = planner_parts::dayHeader(reservations);
    line->addWidget(day);
    line->addStretch(1);

    // A filled circle with a plus cut out of it (the card shows through):
    // an empty form.
    auto* plus = new BoxView(header);
    plus->setObjectName(QStringLiteral("phonePlannerPlus"));
    plus->setFill(theme.primaryDark);
    plus->setShadows({});
    // Half of the 30 pixel side, which turns the square box into a circle.
    plus->setRadius(15);
    plus->setBoxSize(30, 30);
    plus->bodyLayout()->addWidget(new IconView(QStringLiteral("plus"), 22, theme.card, plus->body()), 0,
                                  Qt::AlignCenter);
    QPointer<ReservationMobileHome> self(this);
    plus->setOnTap([self] {
        if (self) self->plusTapped();
    });
    line->addWidget(plus, 0, Qt::AlignVCenter);
    return header;
}

// The width is taken from the window when the grid is built: a 400 pixel window gives a stack of
// 250. A tap on a row goes to rowTapped, a tap on a block to the details.
QWidget* ReservationMobileHome::buildGrid() {
    QPointer<ReservationMobileHome> self(this);
    return planner_parts::buildGrid(
        phonePlannerReservations(),
        {.stackWidth = ViewMetrics::windowWidth() - 150, .phoneBlocks = true, .rowBars = false},
        [self](int row) {
            if (self) self->rowTapped(row);
        },
        [](const ReservationListModel& reservation) {
            planner_parts::showReservationDetails(reservation, 345, [](const ReservationListModel& chosen) {
                // Captures nothing and looks the controller up when the choice is made, so it does
                // not depend on the page still existing.
                if (ReservationController* c = phonePlannerReservations())
                    runDetached(c->openReservation(chosen), QStringLiteral("opening a reservation on the phone"));
            });
        });
}

// An open sheet is closed first, so the page has at most one. The form gets a callback for closing
// its own sheet.
void ReservationMobileHome::showBottomSheetAlert() {
    closeFormSheet();
    QPointer<ReservationMobileHome> self(this);
    auto* form = new ReservationRightView(nullptr, [self] {
        if (self) self->closeFormSheet();
    });
    sheet_ = showBottomSheet(form, {.topGap = kPhonePlannerSheetGap,
                                    .color = AppTheme::instance().current().card,
                                    .tapOutsideCloses = false,
                                    .tapOnSheetCloses = false});
}

void ReservationMobileHome::plusTapped() {
    ReservationController* reservations = phonePlannerReservations();
    if (!reservations) return;
    reservations->nameController.clear();
    reservations->mobileController.clear();
    // The request keeps its start and end until new times are set in the
    // time dialog: the form's checks apply to them.
    reservations->fromTime = QStringLiteral("00.00.00");
    reservations->toTime = QStringLiteral("00.00.00");
    // Set before the update below, whose followState call reads it and folds the calendar.
    reservations->showCalendar = false;
    showBottomSheetAlert();
    reservations->update({QStringLiteral("reserv-home")});
}

void ReservationMobileHome::rowTapped(int row) {
    ReservationController* reservations = phonePlannerReservations();
    if (!reservations) return;
    // Any day, past days included: the form's Next tells a past time.
    reservations->nameController.clear();
    reservations->mobileController.clear();
    // Slots count quarter hours, two per row, and the range spans four of them, one hour. Row 18
    // (9:00) gives 36 to 40; the last row, 47, gives 94 to 98, past the day's 96 quarters because
    // it ends on the next day.
    reservations->selectedFromSlot = 2 * row;
    reservations->selectedToSlot = 2 * row + 4;
    QPointer<ReservationMobileHome> self(this);
    // The coroutine takes its pointers as parameters, which are copied into its frame. Captures
    // would live in the temporary lambda object, which is gone once this statement ends, while the
    // coroutine may still be suspended.
    runDetached(
        [](QPointer<ReservationController> controller, QPointer<ReservationMobileHome> page,
           int tapped) -> QCoro::Task<> {
            if (!controller) co_return;
            co_await controller->calculateDecimaltoTime(tapped);
            // Checked again because the controller may have been destroyed during the wait. The
            // wait comes before the sheet so that the form opens with the row's times already set.
            if (!controller) co_return;
            controller->showCalendar = false;
            if (page) page->showBottomSheetAlert();
            // Sent even when the page has gone, since the controller's state has changed for its
            // other listeners too.
            controller->update({QStringLiteral("reserv-home")});
        }(QPointer<ReservationController>(reservations), self, row),
        QStringLiteral("choosing a phone planner row"));
}
