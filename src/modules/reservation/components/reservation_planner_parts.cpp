/*
 * Supplies the parts of the day planner: the time grid with its reservation blocks, the details
 * dialog, the folding calendar and the day header. The grid is drawn in layers: painted
 * quarter-hour bands at the bottom, a tappable row for each half hour over them, and in a row with
 * reservations a strip of blocks that scrolls sideways. Taps are passed to the caller's callbacks,
 * while the header and calendar change the controller and announce a tag for the page to redraw.
 * The widgets copy the controller's state when built, so new data needs a new grid.
 */
#include "modules/reservation/components/reservation_planner_parts.h"

#include "common/components/app_colors.h"
#include "common/components/box_view.h"
#include "common/components/common_button.h"
#include "common/components/month_calendar_view.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "modules/reservation/components/cancel_reservation.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/models/order_details_lite.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/icu_date_format.h"
#include "utils/theme_settings/app_theme.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <memory>

namespace {

const QColor kPlannerEatInBlue = QColor::fromRgba(0xFF0F7BCF);
const QColor kPlannerOtherGreen = QColor::fromRgba(0xFF01A87C);
const QColor kPlannerBlockBorder = QColor::fromRgba(0xFFD2F0F2);
// The first byte is the alpha, 0x43 or 67 of 255, so the chosen range is a light tint and not a
// solid fill.
const QColor kPlannerChosenRange = QColor::fromRgba(0x435C86E1);
// Two quarter-hour bands to each half-hour row.
constexpr int kPlannerBands = ReservationController::kPlannerRows * 2;
constexpr int kPlannerRowScrollBar = 12;

ReservationController* plannerReservations() { return ensureRegistered<ReservationController>(); }

// The quarter-hour lines under the rows: band b (1 to 96) stands for b x 15
// minutes after midnight; whole hours show their line, the chosen range is
// filled. They take no taps: the rows lying over them do.
class PlannerLines : public QWidget {
public:
    // The range is fixed for the life of the widget; a new choice is shown by building the grid
    // again.
    PlannerLines(double from, double to, QWidget* parent) : QWidget(parent), from_(from), to_(to) {
        setObjectName(QStringLiteral("plannerLines"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeData& theme = AppTheme::instance().current();
        QPainter p(this);
        for (int b = 1; b <= kPlannerBands; ++b) {
            // Bands count from 1 but are placed from 0, so band 1 starts at the top edge and band
            // 36 starts 35 band heights down.
            const QRect band(0, (b - 1) * planner_parts::kBandHeight, width(), planner_parts::kBandHeight);
            // Both ends belong to the range: from 36 to 40 fills five bands, 36 through 40. A
            // start above the end fills none.
            const bool chosen = from_ <= b && b <= to_;
            p.fillRect(band, chosen ? kPlannerChosenRange : theme.card);
            // Every fourth band is a whole hour, so band 36 carries the line for 9.00. The line
            // runs through the middle of the band, and the hour labels in buildGrid are placed to
            // match.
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
    // The row number is also set as a property and in the object name, so a row can be found from
    // outside without access to this class.
    PlannerRow(int row, std::function<void(int)> onTap, QWidget* parent)
        : QWidget(parent), row_(row), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("plannerRow%1").arg(row));
        setProperty("row", row);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press keeps it from travelling on to the widgets behind the row.
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A tap needs the left button both pressed on this row and released inside it, so dragging
        // off the row cancels it.
        const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        event->accept();
        if (tap && onTap_) {
            // The callback may rebuild the grid and destroy this row, so a local copy is run and
            // no member is touched after the call.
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
    // Index 10 is the space after the day, so "2030-05-01 18:30" gives " 18:30" with its leading
    // space.
    return parsed ? formatIcuDate(*parsed, QStringLiteral("yyyy-MM-dd HH:mm")).mid(10) : QString();
}

// "yyyy-MM-dd HH:mm" of a listed date-time; the empty text when it cannot be read.
QString plannerMomentOf(const OptText& moment) {
    const auto parsed = order_details_lite::parseIsoDateTime(moment.value_or(QString()));
    return parsed ? formatIcuDate(*parsed, QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// Makes one coloured block with three lines: customer, time and table. The phone shows only the
// end, with its date; the desktop shows start and end as clock times. Missing fields become empty
// texts, so a block has three lines in either case.
BoxView* plannerBlock(const ReservationListModel& r, bool phone, std::function<void()> onTap, QWidget* parent) {
    auto* block = new BoxView(parent);
    block->setObjectName(QStringLiteral("reservationBlock"));
    block->setProperty("reservationId", r.reservationId.value_or(QString()));
    // Only the exact type "EFR" gets the blue; other types and a missing one get the green.
    const bool eatIn = r.deliveryType.value_or(QString()) == QLatin1String("EFR");
    block->setFill(eatIn ? kPlannerEatInBlue : kPlannerOtherGreen);
    block->setShadows({});
    block->setRadius(5);
    block->setBorder(kPlannerBlockBorder, 1);
    block->setPadding(Spacing{8, 2, 8, 2});
    block->setFixedHeight(planner_parts::kRowHeight);
    // The layout may not stretch or squeeze a block. Its width follows from its content, and what
    // does not fit in the row is reached by scrolling.
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The tooltip repeats the listed date-times unparsed, so it still shows them where the block's
    // own time text is empty because parsing failed.
    block->setToolTip(r.customerName.value_or(QString()) + QLatin1Char(' ') + r.reservationFromDateTime.value_or(QString()) +
                      QStringLiteral(" to ") + r.reservationToDateTime.value_or(QString()));
    const QStringList lines = {
        r.customerName.value_or(QString()),
        phone ? QStringLiteral("To ") + plannerMomentOf(r.reservationToDateTime)
              : QStringLiteral("From ") + plannerClockOf(r.reservationFromDateTime) + QStringLiteral(" To ") +
                    plannerClockOf(r.reservationToDateTime),
        r.tableName.value_or(QString())};
    auto* column = block->bodyLayout();
    column->setDirection(QBoxLayout::TopToBottom);
    column->setSpacing(0);
    for (const QString& text : lines) {
        auto* line =
            new BodyText({.text = text, .color = Qt::white, .maxLine = 1, .fontSize = phone ? 14 : 10}, block->body());
        line->setObjectName(QStringLiteral("reservationBlockLine"));
        // Long texts are not shortened with an ellipsis.
        line->setElide(false);
        column->addWidget(line);
    }
    block->setOnTap(std::move(onTap));
    return block;
}

// A row's sideways scroll area, without bars of its own or a fill over the
// lines beneath, around a strip laid out left to right without gaps.
QScrollArea* plannerRowArea(QWidget* parent, bool resizable, QHBoxLayout*& line) {
    // Hands back the area and, through line, the layout of a strip that is not yet inside it. The
    // caller must add the blocks and then call setWidget; until then the strip has no parent and
    // nothing owns it.
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("plannerRowScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(resizable);
    area->setAutoFillBackground(false);
    // The viewport is a widget of its own, so its fill has to be turned off separately from the
    // area's.
    area->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget();
    strip->setAutoFillBackground(false);
    line = new QHBoxLayout(strip);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    return area;
}

// The blocks of one row in a strip that scrolls sideways on its own, with
// a bar that stays in sight over the blocks' foot.
QWidget* plannerRowStrip(int row, const QList<BoxView*>& blocks, QWidget* parent) {
    // The holder carries the scroll area and a separate bar as overlapping children without a
    // layout, which is why StripPlacer has to position them by hand.
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("plannerRowStrip"));
    QHBoxLayout* line = nullptr;
    // Not resizable, so the strip keeps the width of its blocks and anything past the row's width
    // becomes scroll range.
    QScrollArea* area = plannerRowArea(holder, false, line);
    QWidget* strip = line->parentWidget();
    for (BoxView* block : blocks) {
        block->setParent(strip);
        line->addWidget(block);
        line->addSpacing(10);
    }
    line->addStretch(1);
    // Sized only after the blocks are in, since the width comes from the layout's contents.
    strip->adjustSize();
    strip->setFixedHeight(planner_parts::kRowHeight);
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
    // The area's own bar is never shown but still tracks range and position, so it is the source
    // that the visible bar copies.
    QScrollBar* inner = area->horizontalScrollBar();
    // The bar appears only when there is something to scroll: a range of 0 to 0 hides it, 0 to 120
    // shows it.
    QObject::connect(inner, &QScrollBar::rangeChanged, bar, [bar, inner](int min, int max) {
        bar->setRange(min, max);
        bar->setPageStep(inner->pageStep());
        bar->setVisible(max > min);
    });
    // The two bars drive each other. This does not loop, because setValue emits nothing when the
    // value is unchanged.
    QObject::connect(inner, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // The row's scroll position is kept by the controller across rebuilds.
    QPointer<ReservationController> c(plannerReservations());
    // With the holder as context the connection ends when the row is destroyed, and the size test
    // skips rows the controller keeps no position for.
    QObject::connect(inner, &QScrollBar::valueChanged, holder, [c, row](int value) {
        if (c && row < c->rowScrollControllers.size()) c->rowScrollControllers[row] = value;
    });
    // A row without a stored position starts at the left, at 0.
    const int kept = c && row < c->rowScrollControllers.size() ? c->rowScrollControllers.at(row) : 0;
    // Placed and scrolled once the holder has its size.
    class StripPlacer : public QObject {
    public:
        // Being a child of the holder, the filter is deleted with it, so its plain pointers to the
        // holder and the holder's children need no guard.
        StripPlacer(QWidget* holder, QScrollArea* area, QScrollBar* bar, int kept)
            : QObject(holder), holder_(holder), area_(area), bar_(bar), kept_(kept) {
            holder->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == holder_ && event->type() == QEvent::Resize) {
                area_->setGeometry(0, 0, holder_->width(), holder_->height());
                bar_->setGeometry(0, holder_->height() - kPlannerRowScrollBar, holder_->width(), kPlannerRowScrollBar);
                bar_->raise();
                // A scroll bar clamps to its present range, so the position is tried again on each
                // resize until the range can hold it. With 240 kept and a maximum of 100 it stays
                // pending; at a maximum of 300 it is applied and kept_ becomes -1, after which
                // resizing no longer undoes the user's own scrolling.
                if (kept_ >= 0) {
                    area_->horizontalScrollBar()->setValue(kept_);
                    if (area_->horizontalScrollBar()->maximum() >= kept_) kept_ = -1;
                }
            }
            // The event is only observed; the holder still handles it.
            return false;
        }

    private:
        QWidget* holder_;
        QScrollArea* area_;
        QScrollBar* bar_;
        int kept_;
    };
    // The result needs no storing, because the holder owns the filter through the parent link.
    new StripPlacer(holder, area, bar, kept);
    return holder;
}

// The phone's row: its blocks spread over the row, and past its width the
// row scrolls sideways without a bar.
QWidget* plannerPhoneStrip(const QList<BoxView*>& blocks, QWidget* parent) {
    QHBoxLayout* line = nullptr;
    // Resizable, unlike the desktop strip: the strip grows to the row's width, which gives the
    // stretches room to spread the blocks. Once the blocks need more than that, the area scrolls.
    QScrollArea* area = plannerRowArea(parent, true, line);
    QWidget* strip = line->parentWidget();
    // One stretch before the first block and one after each block share the spare width equally,
    // so a lone block sits near the middle.
    line->addStretch(1);
    for (BoxView* block : blocks) {
        block->setParent(strip);
        line->addWidget(block);
        line->addSpacing(10);
        line->addStretch(1);
    }
    area->setWidget(strip);
    // The scroll area fills what it holds; the strip shows the lines under it.
    strip->setAutoFillBackground(false);
    return area;
}

} // namespace


namespace planner_parts {

int gridHeight() { return ReservationController::kPlannerRows * kRowHeight; }

// Returns the grid without a parent, so the caller takes it over. Without a controller it still
// has hour labels, lines and tappable rows, only no blocks and no chosen range. The lines widget
// is the parent of the rows, and each strip is a child of its row, so a block covers its row and
// takes the tap first.
QWidget* buildGrid(ReservationController* reservations, const GridStyle& style, std::function<void(int)> onRowTap,
                   std::function<void(const ReservationListModel&)> onBlockTap) {
    auto* grid = new QWidget();
    grid->setObjectName(QStringLiteral("plannerGridBody"));
    const int height = gridHeight();
    // A narrower request is raised to 50 pixels.
    const int stackWidth = std::max(50, style.stackWidth);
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
        // Hour i has its line in band 4 x i, which starts 4 x i - 1 band heights down; half a band
        // more reaches the middle. For hour 9 that is 35 and a half band heights, and the label is
        // then centred on it.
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
            // A reservation without a usable start is left out of the grid, as is one that falls
            // past the last row below.
            if (!slot || *slot < 0) continue;
            // Two slots share a row: 36 and 37 both go to row 18. Reservations in the same row
            // stand side by side in list order.
            const qint64 row = *slot / 2;
            if (row < ReservationController::kPlannerRows) byRow[int(row)].append(i);
        }
    // The rows and blocks share one copy of each callback, which lives as long as a closure that
    // uses it.
    auto rowTap = std::make_shared<std::function<void(int)>>(std::move(onRowTap));
    auto blockTap = std::make_shared<std::function<void(const ReservationListModel&)>>(std::move(onBlockTap));
    for (int r = 0; r < ReservationController::kPlannerRows; ++r) {
        // A row is made for each half hour, with or without reservations, so that free times can
        // be tapped too.
        auto* rowView = new PlannerRow(
            r, [rowTap](int tapped) {
                if (*rowTap) (*rowTap)(tapped);
            },
            stack);
        rowView->setGeometry(0, r * kRowHeight, stackWidth, kRowHeight);
        if (byRow[r].isEmpty()) continue;
        QList<BoxView*> blocks;
        for (int index : byRow[r]) {
            // The block's callback keeps its own copy of the reservation, because the controller's
            // list can be cleared or reloaded while the block is still on screen. dayCalendar, for
            // one, clears it before loading another day.
            const ReservationListModel reservation = reservations->reservationList.at(index);
            blocks.append(plannerBlock(
                reservation, style.phoneBlocks,
                [blockTap, reservation] {
                    if (*blockTap) (*blockTap)(reservation);
                },
                nullptr));
        }
        QWidget* strip = style.rowBars ? plannerRowStrip(r, blocks, rowView) : plannerPhoneStrip(blocks, rowView);
        // In the desktop variant this gives the holder its size, and the resize event that follows
        // makes StripPlacer lay out the strip and restore its scroll position.
        strip->setGeometry(0, 0, stackWidth, kRowHeight);
    }
    return grid;
}

// Opens a dialog with the customer, the times and two buttons; without a feedback host it does
// nothing. A tap outside closes it without calling onOpen.
void showReservationDetails(const ReservationListModel& reservation, int width,
                            std::function<void(const ReservationListModel&)> onOpen) {
    if (!WidgetFeedback::current()) return;
    // The buttons' closures are made before alert returns the page, so they share a pointer that
    // is filled in at the end. The inner QPointer turns null once the page is gone, and closing
    // again then does nothing.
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
        // Stretches only between the parts put the start at the left edge, the word between them
        // in the middle and the end at the right edge.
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
                                                       // The details close first, so the cancel
                                                       // confirmation takes their place and does not stack
                                                       // on top of them.
                                                       closeDetails();
                                                       showCancelReservation(reservation.reservationId,
                                                                             reservation.reservationFromDateTime);
                                                   }},
                                              content);
    cancel->setObjectName(QStringLiteral("reservationDetailsCancel"));
    auto* open = new SecondaryColoredButton({.height = 36,
                                             .fontSize = 13,
                                             .text = trKey(QStringLiteral("open_label")),
                                             .maxLine = 1,
                                             .color = kPlannerEatInBlue,
                                             .onClick =
                                                 [closeDetails, reservation, onOpen] {
                                                     closeDetails();
                                                     if (onOpen) onOpen(reservation);
                                                 }},
                                            content);
    open->setObjectName(QStringLiteral("reservationDetailsOpen"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(open, 1);
    column->addLayout(buttons);
    *page = alert(content, {.tapOutsideCloses = true, .height = 150, .width = width});
}

// Opens the holder to the height target, or folds it away when target is 0. The caller keeps the
// running animation in a QPointer that this function reads and replaces, so repeated calls do not
// leave two animations pulling at one holder.
void foldCalendar(QWidget* owner, QWidget* holder, QPointer<QVariantAnimation>& running, int target, int fullHeight,
                  bool animate) {
    if (running) {
        // A run already heading for this height is left alone, so repeated rebuilds do not restart
        // it.
        if (running->endValue().toInt() == target) return;
        // Turning round midway drops the old run; finished is not emitted for a run stopped before
        // its end, so the old target's visibility is not applied. The new run starts from the
        // height reached so far.
        running->stop();
        delete running;
    }
    // A holder that was never given a height has Qt's very large default maximum, which counts as
    // folded. With a full height of 300, a maximum of 16777215 reads as 0 and one of 120 as 120.
    const int current = holder->maximumHeight() > fullHeight ? 0 : holder->maximumHeight();
    // The end state is set at once when no animation is wanted, when the height is already right,
    // or when the owner is not on screen to show the movement.
    if (!animate || current == target || !owner->isVisible()) {
        holder->setFixedHeight(target);
        holder->setVisible(target > 0);
        return;
    }
    // Shown before the first step so that opening is visible as it grows. When folding, the holder
    // is hidden only after the last step.
    holder->setVisible(true);
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(150);
    animation->setStartValue(current);
    animation->setEndValue(target);
    QPointer<QWidget> guarded(holder);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, [guarded](const QVariant& v) {
        if (guarded) guarded->setFixedHeight(v.toInt());
    });
    QObject::connect(animation, &QVariantAnimation::finished, owner, [guarded, target] {
        if (guarded) guarded->setVisible(target > 0);
    });
    running = animation;
    // The animation deletes itself at its end, which turns the caller's pointer null and marks
    // that nothing is running.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Shows the controller's day text as a heading that opens and closes the calendar. The text is
// read once here, so the header must be rebuilt after the day changes.
BoxView* dayHeader(ReservationController* reservations) {
    const ThemeData& theme = AppTheme::instance().current();
    auto* day = new BoxView();
    day->setObjectName(QStringLiteral("plannerDay"));
    day->setFill(Qt::transparent);
    day->setShadows({});
    auto* text = new BodyText({.text = reservations ? reservations->fromDateText : QString(),
                               .color = theme.primaryDark,
                               .maxLine = 1,
                               .fontSize = 22},
                              day->body());
    text->setObjectName(QStringLiteral("plannerDayText"));
    day->bodyLayout()->addWidget(text);
    QPointer<ReservationController> c(reservations);
    day->setOnTap([c] {
        if (!c) return;
        c->showCalendar = !c->showCalendar;
        // Opening this calendar closes the other one, so a tap here does not leave both open.
        if (c->showCalendar) c->showToCalendar = false;
        c->update({QStringLiteral("reserv-home")});
    });
    return day;
}

// Makes a calendar whose pick loads that day's reservations. The caller chooses the tag announced
// at the end, whether the pick is stored in selectedDates, and the text that names the detached
// task.
MonthCalendarView* dayCalendar(ReservationController* reservations, const QString& announce, bool rememberPick,
                               const QString& what) {
    std::optional<QDate> picked;
    // The first stored date is marked even when picks are not remembered; with no stored date none
    // is marked.
    if (reservations && !reservations->selectedDates.isEmpty()) picked = reservations->selectedDates.first().date();
    QPointer<ReservationController> c(reservations);
    return new MonthCalendarView(
        {.picked = picked,
         .pickedColor = QColor::fromRgba(0xFF0F7BCF),
         .onPicked = [c, announce, rememberPick, what](QDate day) {
             if (!c) return;
             // The values travel as coroutine parameters, as in CancelReservation::confirm, so
             // they outlive the callback that started the task.
             runDetached(
                 [](QPointer<ReservationController> controller, QDate chosen, QString tag, bool remember)
                     -> QCoro::Task<> {
                     if (!controller) co_return;
                     if (remember) controller->selectedDates = {QDateTime(chosen, QTime(0, 0))};
                     // Emptied before the first wait, so a redraw during the load does not show
                     // the old day's blocks under the new date.
                     controller->reservationList.clear();
                     // The day is set before its list is requested. The controller is tested again
                     // after each wait, because it may be destroyed while the task is suspended.
                     co_await controller->setDate(QDateTime(chosen, QTime(0, 0)));
                     if (!controller) co_return;
                     co_await controller->getReservOrdersList(chosen.toString(QStringLiteral("yyyy-MM-dd")));
                     if (!controller) co_return;
                     // The calendar closes and the tag is announced only after the list request
                     // has returned, so the redraw finds its result in place.
                     controller->showCalendar = false;
                     controller->update({tag});
                 }(c, day, announce, rememberPick),
                 what);
         }});
}

} // namespace planner_parts
