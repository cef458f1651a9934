#include "modules/reservation/reservation_home.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/month_calendar_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "modules/reservation/components/cancel_reservation.h"
#include "modules/reservation/components/reservation_right_view.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_details_lite.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/icu_date_format.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

const QColor kPlannerEatInBlue = QColor::fromRgba(0xFF0F7BCF);
const QColor kPlannerOtherGreen = QColor::fromRgba(0xFF01A87C);
const QColor kPlannerBlockBorder = QColor::fromRgba(0xFFD2F0F2);
const QColor kPlannerChosenRange = QColor::fromRgba(0x435C86E1);
constexpr int kPlannerBands = ReservationController::kPlannerRows * 2;
constexpr int kPlannerRowScrollBar = 12;
constexpr int kPlannerCalendarHeight = 300;

ReservationController* plannerReservations() { return ensureRegistered<ReservationController>(); }

// The quarter-hour lines under the rows: band b (1 to 96) stands for b x 15
// minutes after midnight; whole hours show their line, the chosen range is
// filled. They take no taps: the rows lying over them do.
class PlannerLines : public QWidget {
public:
    PlannerLines(double from, double to, QWidget* parent) : QWidget(parent), from_(from), to_(to) {
        setObjectName(QStringLiteral("plannerLines"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeData& theme = AppTheme::instance().current();
        QPainter p(this);
        for (int b = 1; b <= kPlannerBands; ++b) {
            const QRect band(0, (b - 1) * ReservationHome::kBandHeight, width(), ReservationHome::kBandHeight);
            const bool chosen = from_ <= b && b <= to_;
            p.fillRect(band, chosen ? kPlannerChosenRange : theme.card);
            if (b % 4 == 0) {
                p.setPen(QPen(theme.primaryDark, 1));
                const int y = band.center().y();
                p.drawLine(0, y, width(), y);
            }
        }
    }

private:
    double from_;
    double to_;
};

// One half-hour row: a tap on it (beside its blocks) chooses its time.
class PlannerRow : public QWidget {
public:
    PlannerRow(int row, std::function<void(int)> onTap, QWidget* parent)
        : QWidget(parent), row_(row), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("plannerRow%1").arg(row));
        setProperty("row", row);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        if (tap && onTap_) {
            const std::function<void(int)> action = onTap_;
            action(row_);
        }
    }

private:
    int row_;
    std::function<void(int)> onTap_;
    bool pressed_ = false;
};

// " HH:mm" of a listed date-time (the "yyyy-MM-dd HH:mm" form from its
// eleventh character on); the empty text when it cannot be read.
QString plannerClockOf(const OptText& moment) {
    const auto parsed = order_details_lite::parseIsoDateTime(moment.value_or(QString()));
    return parsed ? formatIcuDate(*parsed, QStringLiteral("yyyy-MM-dd HH:mm")).mid(10) : QString();
}

BoxView* plannerBlock(const ReservationListModel& r, std::function<void()> onTap, QWidget* parent) {
    auto* block = new BoxView(parent);
    block->setObjectName(QStringLiteral("reservationBlock"));
    block->setProperty("reservationId", r.reservationId.value_or(QString()));
    const bool eatIn = r.deliveryType.value_or(QString()) == QLatin1String("EFR");
    block->setFill(eatIn ? kPlannerEatInBlue : kPlannerOtherGreen);
    block->setShadows({});
    block->setRadius(5);
    block->setBorder(kPlannerBlockBorder, 1);
    block->setPadding(Spacing{8, 2, 8, 2});
    block->setFixedHeight(ReservationHome::kRowHeight);
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    block->setToolTip(r.customerName.value_or(QString()) + QLatin1Char(' ') + r.reservationFromDateTime.value_or(QString()) +
                      QStringLiteral(" to ") + r.reservationToDateTime.value_or(QString()));
    const QStringList lines = {
        r.customerName.value_or(QString()),
        QStringLiteral("From ") + plannerClockOf(r.reservationFromDateTime) + QStringLiteral(" To ") +
            plannerClockOf(r.reservationToDateTime),
        r.tableName.value_or(QString())};
    auto* column = block->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(0);
    for (const QString& text : lines) {
        auto* line = new BodyText({.text = text, .color = Qt::white, .maxLine = 1, .fontSize = 10}, block->body());
        line->setObjectName(QStringLiteral("reservationBlockLine"));
        line->setElide(false);
        column->addWidget(line);
    }
    block->setOnTap(std::move(onTap));
    return block;
}

// The blocks of one row in a strip that scrolls sideways on its own, with
// a bar that stays in sight over the blocks' foot.
QWidget* plannerRowStrip(int row, const QList<BoxView*>& blocks, QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("plannerRowStrip"));
    auto* area = new QScrollArea(holder);
    area->setObjectName(QStringLiteral("plannerRowScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(false);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget();
    strip->setAutoFillBackground(false);
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    for (BoxView* block : blocks) {
        block->setParent(strip);
        line->addWidget(block);
        line->addSpacing(10);
    }
    line->addStretch(1);
    strip->adjustSize();
    strip->setFixedHeight(ReservationHome::kRowHeight);
    area->setWidget(strip);
    // The scroll area fills what it holds; the strip shows the lines under it.
    strip->setAutoFillBackground(false);
    auto* bar = new QScrollBar(Qt::Horizontal, holder);
    bar->setObjectName(QStringLiteral("plannerRowBar"));
    bar->setFixedHeight(kPlannerRowScrollBar);
    // A see-through bar over the blocks' foot, in sight while the row scrolls.
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal{background:transparent;height:12px;margin:0;border:none;}"
        "QScrollBar::handle:horizontal{background:rgba(0,0,0,110);border-radius:4px;min-width:24px;margin:3px 0;}"
        "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0;border:none;background:none;}"
        "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}"));
    bar->setVisible(false);
    QScrollBar* inner = area->horizontalScrollBar();
    QObject::connect(inner, &QScrollBar::rangeChanged, bar, [bar, inner](int min, int max) {
        bar->setRange(min, max);
        bar->setPageStep(inner->pageStep());
        bar->setVisible(max > min);
    });
    QObject::connect(inner, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // The row's scroll position is kept by the controller across rebuilds.
    QPointer<ReservationController> c(plannerReservations());
    QObject::connect(inner, &QScrollBar::valueChanged, holder, [c, row](int value) {
        if (c && row < c->rowScrollControllers.size()) c->rowScrollControllers[row] = value;
    });
    const int kept = c && row < c->rowScrollControllers.size() ? c->rowScrollControllers.at(row) : 0;
    // Placed and scrolled once the holder has its size.
    class StripPlacer : public QObject {
    public:
        StripPlacer(QWidget* holder, QScrollArea* area, QScrollBar* bar, int kept)
            : QObject(holder), holder_(holder), area_(area), bar_(bar), kept_(kept) {
            holder->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == holder_ && event->type() == QEvent::Resize) {
                area_->setGeometry(0, 0, holder_->width(), holder_->height());
                bar_->setGeometry(0, holder_->height() - kPlannerRowScrollBar, holder_->width(), kPlannerRowScrollBar);
                bar_->raise();
                if (kept_ >= 0) {
                    area_->horizontalScrollBar()->setValue(kept_);
                    if (area_->horizontalScrollBar()->maximum() >= kept_) kept_ = -1;
                }
            }
            return false;
        }

    private:
        QWidget* holder_;
        QScrollArea* area_;
        QScrollBar* bar_;
        int kept_;
    };
    new StripPlacer(holder, area, bar, kept);
    return holder;
}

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

int ReservationHome::gridHeight() { return ReservationController::kPlannerRows * kRowHeight; }

void ReservationHome::followCalendar(bool animate) {
    ReservationController* reservations = plannerReservations();
    const int target = reservations && reservations->showCalendar ? kPlannerCalendarHeight : 0;
    if (calendarAnimation_) {
        if (calendarAnimation_->endValue().toInt() == target) return;
        calendarAnimation_->stop();
        delete calendarAnimation_;
    }
    const int current = calendarHolder_->maximumHeight() > kPlannerCalendarHeight ? 0 : calendarHolder_->maximumHeight();
    if (!animate || current == target) {
        calendarHolder_->setFixedHeight(target);
        calendarHolder_->setVisible(target > 0);
        return;
    }
    calendarHolder_->setVisible(true);
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(150);
    animation->setStartValue(current);
    animation->setEndValue(target);
    QPointer<QWidget> holder(calendarHolder_);
    connect(animation, &QVariantAnimation::valueChanged, this, [holder](const QVariant& v) {
        if (holder) holder->setFixedHeight(v.toInt());
    });
    connect(animation, &QVariantAnimation::finished, this, [holder, target] {
        if (holder) holder->setVisible(target > 0);
    });
    calendarAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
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
         .pickedColor = kPlannerEatInBlue,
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
    ReservationController* reservations = plannerReservations();
    auto* grid = new QWidget();
    grid->setObjectName(QStringLiteral("plannerGridBody"));
    const int height = gridHeight();
    const int stackWidth = int(ViewMetrics::windowWidth() * 0.37);
    grid->setFixedHeight(height);
    auto* line = new QHBoxLayout(grid);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);

    // Hour labels level with their whole-hour lines.
    const ThemeData& theme = AppTheme::instance().current();
    auto* labels = new QWidget(grid);
    labels->setObjectName(QStringLiteral("plannerHours"));
    labels->setFixedSize(kLabelColumnWidth, height);
    for (int i = 1; i <= kHourLabels; ++i) {
        auto* label = new BodyText({.text = QString::number(i) + QStringLiteral(".00"),
                                    .textAlign = TextAlign::Center,
                                    .color = theme.primaryDark,
                                    .maxLine = 1,
                                    .fontSize = 14},
                                   labels);
        label->setObjectName(QStringLiteral("plannerHour"));
        const int lineY = (4 * i - 1) * kBandHeight + kBandHeight / 2;
        label->setGeometry(0, lineY - kLabelHeight / 2, kLabelColumnWidth, kLabelHeight);
    }
    line->addWidget(labels);

    const double from = reservations ? reservations->selectedFromSlot : ReservationController::kNoSlot;
    const double to = reservations ? reservations->selectedToSlot : ReservationController::kNoSlot;
    auto* stack = new PlannerLines(from, to, grid);
    stack->setFixedSize(stackWidth, height);
    line->addWidget(stack);
    line->addStretch(1);

    // The reservations by the half hour of their start, in list order.
    QList<QList<int>> byRow(ReservationController::kPlannerRows);
    if (reservations)
        for (int i = 0; i < reservations->reservationList.size(); ++i) {
            const OptInt& slot = reservations->reservationList.at(i).startSlot;
            if (!slot || *slot < 0) continue;
            const qint64 row = *slot / 2;
            if (row < ReservationController::kPlannerRows) byRow[int(row)].append(i);
        }
    QPointer<ReservationHome> self(this);
    for (int r = 0; r < ReservationController::kPlannerRows; ++r) {
        auto* rowView = new PlannerRow(
            r, [self](int tapped) {
                if (self) self->rowTapped(tapped);
            },
            stack);
        rowView->setGeometry(0, r * kRowHeight, stackWidth, kRowHeight);
        if (byRow[r].isEmpty()) continue;
        QList<BoxView*> blocks;
        for (int index : byRow[r]) {
            const ReservationListModel reservation = reservations->reservationList.at(index);
            blocks.append(plannerBlock(
                reservation,
                [self, reservation] {
                    if (self) self->blockTapped(reservation);
                },
                nullptr));
        }
        auto* strip = plannerRowStrip(r, blocks, rowView);
        strip->setGeometry(0, 0, stackWidth, kRowHeight);
    }
    return grid;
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
    if (!WidgetFeedback::current()) return;
    const QSize window = ViewMetrics::windowSize();
    auto page = std::make_shared<QPointer<QWidget>>();
    auto closeDetails = [page] {
        WidgetFeedback* f = WidgetFeedback::current();
        if (f && f->dialogHost() && *page) f->dialogHost()->close(*page);
    };
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("reservationDetails"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto* name = new BodyText({.text = reservation.customerName.value_or(QString()),
                               .textAlign = TextAlign::Center,
                               .maxLine = 1,
                               .fontSize = 14},
                              content);
    name->setObjectName(QStringLiteral("reservationDetailsName"));
    column->addWidget(name);
    auto* times = new QHBoxLayout();
    const QStringList parts = {reservation.reservationFromDateTime.value_or(QString()), trKey(QStringLiteral("to_label")),
                               reservation.reservationToDateTime.value_or(QString())};
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) times->addStretch(1);
        auto* t = new BodyText({.text = parts.at(i), .maxLine = 1, .fontSize = 12}, content);
        t->setObjectName(QStringLiteral("reservationDetailsTime"));
        times->addWidget(t);
    }
    column->addLayout(times);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* cancel = new SecondaryColoredButton({.height = 36,
                                               .fontSize = 13,
                                               .text = trKey(QStringLiteral("cancel_reservation_label")),
                                               .maxLine = 1,
                                               .color = AppColors::secondaryOrange(),
                                               .onClick =
                                                   [closeDetails, reservation] {
                                                       closeDetails();
                                                       showCancelReservation(reservation.reservationId,
                                                                             reservation.reservationFromDateTime);
                                                   }},
                                              content);
    cancel->setObjectName(QStringLiteral("reservationDetailsCancel"));
    auto* open = new SecondaryColoredButton(
        {.height = 36,
         .fontSize = 13,
         .text = trKey(QStringLiteral("open_label")),
         .maxLine = 1,
         .color = kPlannerEatInBlue,
         .onClick =
             [closeDetails, reservation] {
                 closeDetails();
                 if (ReservationController* c = plannerReservations())
                     runDetached(c->openReservation(reservation), QStringLiteral("opening a reservation"));
             }},
        content);
    open->setObjectName(QStringLiteral("reservationDetailsOpen"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(open, 1);
    column->addLayout(buttons);
    *page = alert(content, {.tapOutsideCloses = true, .height = 150, .width = int(window.width() * 0.3)});
}
