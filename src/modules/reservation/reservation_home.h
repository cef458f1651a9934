#pragma once

#include "modules/reservation/models/reservation_list_model.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVariantAnimation;

// The desktop reservation screen: the day planner on the left half (the day,
// its folding month calendar, and a grid of half-hour rows from 0:00 to
// 23:30 over quarter-hour lines, each reservation a block in the row of its
// start) and the reservation form on the right half. A row of today or a
// later day presets a one-hour range and opens the reservation time dialog;
// a block opens the reservation's details, from which it is cancelled or
// opened on the sales screen. All state lives in the reservation controller.
class ReservationHome : public QWidget {
    Q_OBJECT
public:
    explicit ReservationHome(QWidget* parent = nullptr);

    // The vertical scroll of the grid.
    QScrollArea* gridScroll() const { return scroll_; }
    // The height of the grid: its rows and lines.
    static int gridHeight();

private:
    QWidget* buildHeader();
    QWidget* buildCalendar();
    QWidget* buildGrid();
    void followCalendar(bool animate);
    void rowTapped(int row);
    void blockTapped(const ReservationListModel& reservation);

    QScrollArea* scroll_ = nullptr;
    QWidget* calendarHolder_ = nullptr;
    QPointer<QVariantAnimation> calendarAnimation_;
};
