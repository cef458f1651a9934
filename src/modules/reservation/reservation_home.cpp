#include "modules/reservation/reservation_home.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/month_calendar_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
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

const QColor kPlannerDayBlue = QColor::fromRgba(0xFF0F7BCF);
constexpr int kPlannerCalendarHeight = 300;

ReservationController* plannerReservations() { return ensureRegistered<ReservationController>(); }

} // namespace

ReservationHome::ReservationHome(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReservationHome"));
    auto& registry = Registry::instance();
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
    left->setFixedSize(window.width() / 2, std::max(200, window.height() - 126));
    auto* column = left->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(0);
    column->addWidget(new RebuildRegion(reservations, {QStringLiteral("reserv-home")}, [this] { return buildHeader(); },
                                        left->body()));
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
    scroll_->setWidget(new RebuildRegion(reservations, {QStringLiteral("reserv-home")}, [this] { return buildGrid(); }));
    column->addWidget(scroll_, 1);
    row->addWidget(left, 0, Qt::AlignTop);
    row->addSpacing(10);

    auto* form = new ReservationRightView(card->body());
    row->addWidget(form, 1);

    followCalendar(false);
    if (reservations)
        onUpdate(reservations, {QStringLiteral("reserv-home"), QStringLiteral("calender")}, this,
                 [this] { followCalendar(true); });
}

int ReservationHome::gridHeight() { return planner_parts::gridHeight(); }

void ReservationHome::followCalendar(bool animate) {
    ReservationController* reservations = plannerReservations();
    const int target = reservations && reservations->showCalendar ? kPlannerCalendarHeight : 0;
    planner_parts::foldCalendar(this, calendarHolder_, calendarAnimation_, target, kPlannerCalendarHeight, animate);
}

QWidget* ReservationHome::buildHeader() {
    ReservationController* reservations = plannerReservations();
    const ThemeData& theme = AppTheme::instance().current();
    auto* header = new BoxView();
    header->setObjectName(QStringLiteral("plannerDay"));
    header->setFill(Qt::transparent);
    header->setShadows({});
    header->setPadding(Spacing{0, 0, 0, 8});
    auto* text = new BodyText({.text = reservations ? reservations->fromDateText : QString(),
                               .color = theme.primaryDark,
                               .maxLine = 1,
                               .fontSize = 22},
                              header->body());
    text->setObjectName(QStringLiteral("plannerDayText"));
    header->bodyLayout()->addWidget(text);
    QPointer<ReservationController> c(reservations);
    header->setOnTap([c] {
        if (!c) return;
        c->showCalendar = !c->showCalendar;
        if (c->showCalendar) c->showToCalendar = false;
        c->update({QStringLiteral("reserv-home")});
    });
    return header;
}

QWidget* ReservationHome::buildCalendar() {
    ReservationController* reservations = plannerReservations();
    QPointer<ReservationController> c(reservations);
    std::optional<QDate> picked;
    if (reservations && !reservations->selectedDates.isEmpty()) picked = reservations->selectedDates.first().date();
    auto* calendar = new MonthCalendarView(
        {.picked = picked,
         .pickedColor = kPlannerDayBlue,
         .onPicked =
             [c](QDate day) {
                 if (!c) return;
                 runDetached(
                     [](QPointer<ReservationController> controller, QDate chosen) -> QCoro::Task<> {
                         if (!controller) co_return;
                         controller->selectedDates = {QDateTime(chosen, QTime(0, 0))};
                         controller->reservationList.clear();
                         co_await controller->setDate(QDateTime(chosen, QTime(0, 0)));
                         if (!controller) co_return;
                         co_await controller->getReservOrdersList(chosen.toString(QStringLiteral("yyyy-MM-dd")));
                         if (!controller) co_return;
                         controller->showCalendar = false;
                         controller->update({QStringLiteral("calender")});
                     }(c, day),
                     QStringLiteral("choosing the planner's day"));
             }});
    calendar->setFixedSize(ViewMetrics::windowWidth() / 2 - 30, kPlannerCalendarHeight);
    return calendar;
}

QWidget* ReservationHome::buildGrid() {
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
    const QDate day = QDate::fromString(reservations->reservDate.value_or(QString()), QStringLiteral("yyyy-MM-dd"));
    // Rows of a past day choose nothing.
    if (!day.isValid() || day < reservations->now().date()) {
        reservations->update({QStringLiteral("reserv-home")});
        return;
    }
    reservations->selectedFromSlot = 2 * row;
    reservations->selectedToSlot = 2 * row + 4;
    runDetached(
        [](QPointer<ReservationController> c, int tapped) -> QCoro::Task<> {
            if (!c) co_return;
            co_await c->calculateDecimaltoTime(tapped);
            if (!c) co_return;
            c->showCalendar = false;
            showAlertFn();
            c->update({QStringLiteral("reserv-home")});
        }(QPointer<ReservationController>(reservations), row),
        QStringLiteral("choosing a planner row"));
}

void ReservationHome::blockTapped(const ReservationListModel& reservation) {
    planner_parts::showReservationDetails(reservation, int(ViewMetrics::windowWidth() * 0.3),
                                          [](const ReservationListModel& chosen) {
                                              if (ReservationController* c = plannerReservations())
                                                  runDetached(c->openReservation(chosen),
                                                              QStringLiteral("opening a reservation"));
                                          });
}
