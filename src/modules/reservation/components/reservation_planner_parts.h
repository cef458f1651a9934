#pragma once

#include "modules/reservation/models/reservation_list_model.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class BoxView;
class MonthCalendarView;
class QVariantAnimation;
class ReservationController;

// The day grid both reservation planners draw: hour labels beside a stack of
// quarter-hour lines (whole hours show their line, the chosen range is
// filled) under 48 half-hour rows, 0:00 to 23:30, each reservation a block
// in the row of its start. The desktop and the phone differ only in the
// width of the stack, the text of a block and how a row's blocks scroll.
namespace planner_parts {

inline constexpr int kRowHeight = 60;
inline constexpr int kBandHeight = 30;
inline constexpr int kLabelHeight = 120;
inline constexpr int kLabelColumnWidth = 100;
inline constexpr int kHourLabels = 23;
// The month calendar above the grid, unfolded.
inline constexpr int kCalendarHeight = 300;

struct GridStyle {
    // Width of the lines and rows beside the hour labels.
    int stackWidth = 0;
    // The phone's blocks: the name, "To " and the end day and time (size
    // 14), the table; the desktop's: the name, "From "/" To " times (size
    // 10), the table.
    bool phoneBlocks = false;
    // The desktop's rows each scroll on their own, with a bar in sight and a
    // position the controller keeps; the phone's rows scroll without a bar,
    // their blocks spread over the row.
    bool rowBars = true;
};

// The height of the grid: its rows and lines.
int gridHeight();

// The grid of the controller's day. onRowTap gets the row's number (0 to
// 47); onBlockTap the reservation of a tapped block.
QWidget* buildGrid(ReservationController* reservations, const GridStyle& style, std::function<void(int)> onRowTap,
                   std::function<void(const ReservationListModel&)> onBlockTap);

// The details of a tapped block in a dialog of that width and 150 high (a
// tap beside it closes it): the name, the start "to" the end, and the
// buttons Cancel Reservation (which opens the cancel dialog) and Open
// (which closes the details and runs onOpen).
void showReservationDetails(const ReservationListModel& reservation, int width,
                            std::function<void(const ReservationListModel&)> onOpen);

// The chosen day's text (size 22, the theme's dark primary colour); a tap
// folds or unfolds the month calendar and announces "reserv-home".
BoxView* dayHeader(ReservationController* reservations);

// The month calendar, on the controller's first selected day. A picked day
// empties the list, sets the day, awaits its reservations, folds the
// calendar and announces `announce`; with rememberPick the day also becomes
// the controller's selected day (for a calendar rebuilt from it). `what`
// names the task.
MonthCalendarView* dayCalendar(ReservationController* reservations, const QString& announce, bool rememberPick,
                               const QString& what);

// Slides the month calendar's holder to a height (0 folds it away): at once
// when not animated, when the owner is not shown or when it stands there; a
// slide already on its way there is left running, one elsewhere is stopped.
// A holder taller than fullHeight counts as folded.
void foldCalendar(QWidget* owner, QWidget* holder, QPointer<QVariantAnimation>& running, int target, int fullHeight,
                  bool animate);

} // namespace planner_parts
