/*
 * Lays out the planner screen and connects it to the reservation controller. The constructor puts
 * header, calendar and grid into the left panel as rebuild regions, each tied to a controller tag
 * and to the build method that makes its content, and sets the form beside them. Taps in the grid
 * come back through rowTapped and blockTapped, which act on the controller; its update() with a
 * tag then refreshes the screen. followCalendar runs on the same tags and folds the calendar's
 * holder to match the controller's showCalendar flag.
 */
#include "modules/reservation/reservation_home.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/month_calendar_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/view_metrics.h"
#include "modules/reservation/components/reservation_planner_parts.h"
#include "modules/reservation/components/reservation_right_view.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace {

// Looked up at each use instead of being kept as a member. The result can be null, which
// followCalendar, rowTapped and blockTapped test for.
ReservationController* plannerReservations() { return ensureRegistered<ReservationController>(); }

} // namespace

ReservationHome::ReservationHome(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReservationHome"));
    auto& registry = Registry::instance();
    // Has to come before the lookup below. A controller that is already registered is kept, along
    // with its state.
    if (!registry.isRegistered<ReservationController>()) registry.lazyPut<ReservationController>();
    SalesController::registerFactory();
    ReservationController* reservations = plannerReservations();
    const ThemeData& theme = AppTheme::instance().current();
    const QSize window = ViewMetrics::windowSize();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new BoxView(this);
    card->setObjectName(QStringLiteral("reservationCard"));
    card->setFill(theme.primary);
    card->setShadows({});
    card->setRadius(10);
    outer->addWidget(card);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    card->bodyLayout()->addLayout(row);

    auto* left = new BoxView(card->body());
    left->setObjectName(QStringLiteral("plannerPanel"));
    left->setFill(ThemeColor::Card);
    left->setShadows({});
    left->setRadii(CornerRadii{10, 0, 0, 10});
    left->setPadding(Spacing::all(15));
    // Half the window wide, and 126 less than its height but never under 200: a window of 1280 by
    // 800 gives 640 by 674, one 300 high gives 200.
    left->setFixedSize(window.width() / 2, std::max(200, window.height() - 126));
    auto* column = left->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(0);
    column->addWidget(new RebuildRegion(reservations, {QStringLiteral("reserv-home")}, [this] { return buildHeader(); },
                                        left->body()));
    // The calendar region sits in a holder of its own: folding works on the holder, while the
    // calendar inside keeps its full fixed height whenever it is rebuilt.
    calendarHolder_ = new QWidget(left->body());
    calendarHolder_->setObjectName(QStringLiteral("plannerCalendarHolder"));
    auto* holderLayout = new QVBoxLayout(calendarHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(new RebuildRegion(reservations, {QStringLiteral("calender")},
                                              [this] { return buildCalendar(); }, calendarHolder_));
    column->addWidget(calendarHolder_);
    column->addSpacing(10);
    scroll_ = new QScrollArea(left->body());
    scroll_->setObjectName(QStringLiteral("plannerGrid"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setWidgetResizable(true);
    // Made without a parent because setWidget gives the region to the scroll area, which then owns
    // it.
    scroll_->setWidget(new RebuildRegion(reservations, {QStringLiteral("reserv-home")}, [this] { return buildGrid(); }));
    // The only stretch in the column, so the grid takes the height that the header and calendar
    // leave and gains room as the calendar folds.
    column->addWidget(scroll_, 1);
    row->addWidget(left, 0, Qt::AlignTop);
    row->addSpacing(10);

    auto* form = new ReservationRightView(card->body());
    row->addWidget(form, 1);

    // Sets the first height at once, without animation; later changes arrive through the
    // subscription below and are animated. The holder must exist by now.
    followCalendar(false);
    if (reservations)
        onUpdate(reservations, {QStringLiteral("reserv-home"), QStringLiteral("calender")}, this,
                 [this] { followCalendar(true); });
}

int ReservationHome::gridHeight() { return planner_parts::gridHeight(); }

void ReservationHome::followCalendar(bool animate) {
    ReservationController* reservations = plannerReservations();
    // Without a controller the calendar counts as hidden.
    const int target = reservations && reservations->showCalendar ? planner_parts::kCalendarHeight : 0;
    planner_parts::foldCalendar(this, calendarHolder_, calendarAnimation_, target, planner_parts::kCalendarHeight, animate);
}

QWidget* ReservationHome::buildHeader() {
    BoxView* header = planner_parts::dayHeader(plannerReservations());
    header->setPadding(Spacing{0, 0, 0, 8});
    return header;
}

QWidget* ReservationHome::buildCalendar() {
    // The tag "calender" is spelled as in the constructor's region and subscription. The spellings
    // have to agree, or the calendar misses its updates.
    MonthCalendarView* calendar = planner_parts::dayCalendar(plannerReservations(), QStringLiteral("calender"), true,
                                                             QStringLiteral("choosing the planner's day"));
    // The 30 is the panel's padding of 15 on both sides: in a window 1280 wide the panel has 640
    // and the calendar 610.
    calendar->setFixedSize(ViewMetrics::windowWidth() / 2 - 30, planner_parts::kCalendarHeight);
    return calendar;
}

QWidget* ReservationHome::buildGrid() {
    // The callbacks hold a guarded pointer, so a tap that arrives after the screen is gone does
    // nothing.
    QPointer<ReservationHome> self(this);
    return planner_parts::buildGrid(
        plannerReservations(), {.stackWidth = int(ViewMetrics::windowWidth() * 0.37), .phoneBlocks = false, .rowBars = true},
        [self](int tapped) {
            if (self) self->rowTapped(tapped);
        },
        [self](const ReservationListModel& reservation) {
            if (self) self->blockTapped(reservation);
        });
}

void ReservationHome::rowTapped(int row) {
    ReservationController* reservations = plannerReservations();
    if (!reservations) return;
    // With no day chosen the empty text gives an invalid date, which is handled like a past day
    // below.
    const QDate day = QDate::fromString(reservations->reservDate.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
    // Rows of a past day choose nothing.
    if (!day.isValid() || day < reservations->now().date()) {
        reservations->update({QStringLiteral("reserv-home")});
        return;
    }
    // Rows are half hours and slots quarter hours, so a row is two slots and the preset hour four:
    // row 19 (9:30) gives slots 38 to 42, 9:30 to 10:30.
    reservations->selectedFromSlot = 2 * row;
    reservations->selectedToSlot = 2 * row + 4;
    // The lambda captures nothing and takes its values as parameters: a coroutine copies
    // parameters into its frame, while captures would die with the temporary lambda at the first
    // suspension.
    runDetached(
        [](QPointer<ReservationController> c, int tapped) -> QCoro::Task<> {
            if (!c) co_return;
            co_await c->calculateDecimaltoTime(tapped);
            // The controller may have been deleted during the wait, so it is tested again before
            // use.
            if (!c) co_return;
            // Cleared before the update, because that update runs followCalendar, which reads the
            // flag and folds the calendar.
            c->showCalendar = false;
            showAlertFn();
            c->update({QStringLiteral("reserv-home")});
        }(QPointer<ReservationController>(reservations), row),
        QStringLiteral("choosing a planner row"));
}

void ReservationHome::blockTapped(const ReservationListModel& reservation) {
    planner_parts::showReservationDetails(reservation, int(ViewMetrics::windowWidth() * 0.3),
                                          [](const ReservationListModel& chosen) {
                                              // Captures nothing of this screen and looks the
                                              // controller up when the choice is made, so it does
                                              // not depend on the widget still being there.
                                              if (ReservationController* c = plannerReservations())
                                                  runDetached(c->openReservation(chosen),
                                                              QStringLiteral("opening a reservation"));
                                          });
}
