// The desktop day planner: where reservations are drawn, what a row and a
// block do, the reservation time dialog, and the gallery pictures of the
// planner with its form and of the time dialog (build/gallery).

#include "reservation/reservation_planner_fixture.h"

#include "common/components/common_button.h"
#include "common/components/month_calendar_view.h"
#include "common/components/time_picker_dialog.h"
#include "modules/reservation/components/cancel_reservation.h"

#include <QScrollArea>
#include <QScrollBar>

// Loads one prepared day and checks every block in both languages. A block's row is the half hour
// its start falls in: 10:15 is ten hours of two rows plus nothing for the 15 minutes, so row 20,
// and 23:45 is 46 plus one, so row 47. The list set here has to survive the reservInitilaSettings
// calls inside the loop, as seven blocks are expected after each.
TEST_F(ReservationPlannerTest, ReservationsStandInTheRowOfTheirStartInListOrderColouredByType) {
    runTask(reservations->reservInitilaSettings());
    // The entries sit on the edges: A and B share the first row, F and G share the last and end on
    // the next day, D is listed before E although it starts later, and D has neither a type nor a
    // table.
    useList({
        entry("A", "2026-12-15 00:00:00", "2026-12-15 01:00:00", QStringLiteral("EFR"), "First", QStringLiteral("T1")),
        entry("B", "2026-12-15 00:10:00", "2026-12-15 01:10:00", QStringLiteral("PFS"), "Early"),
        entry("C", "2026-12-15 10:15:00", "2026-12-15 11:15:00", QStringLiteral("EFR"), "Huda",
              QStringLiteral("Terrace 1")),
        entry("D", "2026-12-15 12:20:00", "2026-12-15 13:00:00", {}, "Listed first"),
        entry("E", "2026-12-15 12:00:00", "2026-12-15 13:00:00", QStringLiteral("EFR"), "Listed second"),
        entry("F", "2026-12-15 23:30:00", "2026-12-16 00:30:00", QStringLiteral("PFS"), "Late"),
        entry("G", "2026-12-15 23:45:00", "2026-12-16 00:45:00", QStringLiteral("EFR"), "Last"),
    });
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        // The day is written in the language of the moment the module started.
        runTask(reservations->reservInitilaSettings());
        show(new ReservationHome());
        host->setLayoutDirection(QApplication::layoutDirection());
        flush();
        // Every reservation of the day is drawn, the first and the last half hour included.
        struct Placed {
            // The expected row and colour per reservation; blue stands for EFR, while false covers
            // both PFS and D, which has no type.
            const char* id;
            int row;
            bool blue;
        };
        const Placed placed[] = {{"A", 0, true},   {"B", 0, false},  {"C", 20, true}, {"D", 24, false},
                                 {"E", 24, true},  {"F", 47, false}, {"G", 47, true}};
        // The count is checked before the lookups because block() returns the first match and
        // would not notice a reservation drawn twice.
        ASSERT_EQ(blocks().size(), 7);
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.id);
            BoxView* b = block(p.id);
            ASSERT_TRUE(b);
            // rowOf climbs from the block to the nearest ancestor that carries a row property, so
            // the block itself needs none.
            EXPECT_EQ(rowOf(b), p.row);
            EXPECT_EQ(b->fill().rgba(), p.blue ? 0xFF0F7BCFu : 0xFF01A87Cu);
            // The height does not follow the duration: D lasts 40 minutes and the others an hour,
            // yet each block fills one 60 pixel row.
            EXPECT_EQ(b->height(), 60);
        }
        // Side by side in list order, on the reading side.
        const int d = block("D")->mapTo(host, QPoint(0, 0)).x();
        const int e = block("E")->mapTo(host, QPoint(0, 0)).x();
        // D starts at 12:20 and E at 12:00, so sorting by time would swap them. The comparison
        // turns round in Arabic, where the first block stands furthest to the right.
        if (QString(locale) == "en_EN") EXPECT_LT(d, e);
        else EXPECT_GT(d, e);
        EXPECT_EQ(linesOf(block("C")), (QStringList{"Huda", "From  10:15 To  11:15", "Terrace 1"}));
        EXPECT_EQ(block("C")->toolTip(), "Huda 2026-12-15 10:15:00 to 2026-12-15 11:15:00");
        // Without a table the third line stays, with empty text, so a block has three lines either
        // way.
        EXPECT_EQ(linesOf(block("D")), (QStringList{"Listed first", "From  12:20 To  13:00", ""}));

        // 48 rows of 60 over the quarter lines, the hour labels level with their lines.
        for (int r : {0, 20, 47}) {
            // The first, a middle and the last row are sampled: row 20 starts at 1200 and row 47
            // at 2820, which ends the grid at 2880.
            QWidget* w = row(r);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->geometry(), QRect(0, r * 60, w->width(), 60));
        }
        EXPECT_FALSE(row(48));
        QStringList hours;
        QWidget* labels = named("plannerHours");
        ASSERT_TRUE(labels);
        EXPECT_EQ(labels->height(), 48 * 60);
        const QList<TextView*> hourViews = labels->findChildren<TextView*>(QStringLiteral("plannerHour"));
        for (int i = 0; i < hourViews.size(); ++i) {
            hours << hourViews[i]->text();
            const QRect g = hourViews[i]->geometry();
            // Bands are 30 high and four make an hour. For i = 0 the centre is 3 * 30 + 15 = 105,
            // the middle of the band that ends at 120, where 1.00 begins; for i = 22 it is 2745,
            // just above 23.00 at 2760.
            EXPECT_EQ(g.top() + g.height() / 2, (4 * (i + 1) - 1) * 30 + 15) << i;
        }
        QStringList expected;
        // Midnight has no label at either end, which leaves 23 texts. The comparison also depends
        // on the labels being made from the top down, as findChildren returns siblings in that
        // order.
        for (int i = 1; i <= 23; ++i) expected << QString::number(i) + ".00";
        EXPECT_EQ(hours, expected);
        // The header shows the day.
        EXPECT_EQ(linesOf(named("plannerDay")),
                  QStringList{QString(locale) == "en_EN" ? QString("December-15-2026")
                                                         : QString::fromUtf8("ديسمبر-15-2026")});
    }
}

// Taps rows on a past day, on today, in the last row and on a later day, using one planner
// throughout. Each part builds on the day the part before it left selected, so the order matters.
TEST_F(ReservationPlannerTest, ARowPresetsOneHourAndOpensTheTimeDialogOnlyOnTodayOrLater) {
    runTask(reservations->reservInitilaSettings());
    show(new ReservationHome());
    // The unhighlighted colour has to be sampled before the first row is chosen; the band checks
    // below compare against it.
    const QColor plain = bandColour(40);

    // A past day: nothing is chosen and no dialog opens.
    runTask(reservations->setDate(at("2026-12-14T09:00:00")));
    // The request may already hold a start from the module's own start, so the check is that the
    // tap leaves it unchanged, not that it is empty.
    const auto requestBefore = sales->orderRequest.reservationFromDateAndTime;
    tapRow(20);
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(reservations->selectedFromSlot, ReservationController::kNoSlot);
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime, requestBefore);

    // Today: 10:00 to 11:00, quarter lines 40 to 44 highlighted.
    runTask(reservations->setDate(std::nullopt));
    tapRow(20);
    ASSERT_TRUE(find("reservationTimeDialog"));
    // A row spans two quarter lines, so row 20 gives 20 * 2 = 40, and the preset hour adds four.
    EXPECT_EQ(reservations->selectedFromSlot, 40);
    EXPECT_EQ(reservations->selectedToSlot, 44);
    // A row tap stores the times without seconds, while the request gets full date and time stamps
    // with seconds.
    EXPECT_EQ(reservations->fromTime.value_or(""), "10:00");
    EXPECT_EQ(reservations->toTime.value_or(""), "11:00");
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), "2026-12-15 10:00:00");
    EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), "2026-12-15 11:00:00");
    // closeTop returns false once nothing is open, which ends the loop. The highlight checked next
    // must outlive the dialog.
    while (dialogs->closeTop()) {
    }
    EXPECT_NE(bandColour(40), plain);
    // Both ends of the range are coloured, so five bands from 40 to 44 differ from their
    // neighbours 39 and 45.
    EXPECT_EQ(bandColour(44), bandColour(40));
    EXPECT_EQ(bandColour(39), plain);
    EXPECT_EQ(bandColour(45), plain);

    // The last row's hour ends on the next day.
    tapRow(47);
    // Row 47 starts 47 * 30 = 1410 minutes into the day, which is 23:30; adding the hour passes
    // midnight, so the date has to move with the time.
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), "2026-12-15 23:30:00");
    EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), "2026-12-16 00:30:00");
    EXPECT_EQ(linesOf(find("timeDialogToDate")), QStringList{"December-16-2026"});
    EXPECT_EQ(linesOf(find("timeDialogFromDate")), QStringList{"December-15-2026"});
    while (dialogs->closeTop()) {
    }

    // A later day picked in the month calendar reloads that day and folds the calendar.
    backend->clearLog();
    tapNamed("plannerDay");
    EXPECT_TRUE(reservations->showCalendar);
    auto* calendar = named("plannerCalendarHolder")->findChild<MonthCalendarView*>();
    ASSERT_TRUE(calendar);
    // pick returns whether the day was accepted, so a refused day fails here and not in the wait
    // below.
    ASSERT_TRUE(calendar->pick(QDate(2026, 12, 16)));
    // The reload and the folding finish after pick returns; the request log and the list are read
    // only once the calendar has folded.
    ASSERT_TRUE(waitUntil([&] { return !reservations->showCalendar; }));
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-16")});
    EXPECT_EQ(listedIds(), QStringList{"RES-3005"});
    EXPECT_EQ(reservations->selectedDate, "2026-12-16");
    // The new day's blocks can appear later than the list itself, so the block is awaited before
    // its row is read.
    ASSERT_TRUE(waitUntil([&] { return block("RES-3005") != nullptr; }));
    EXPECT_EQ(rowOf(block("RES-3005")), 24);
    tapRow(36);
    // Row 36 is 18:00, and the date is the picked day: the preset follows the selected day, not
    // today.
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), "2026-12-16 18:00:00");
}

// Follows RES-3002, which has no order yet, from its block to the details and from there down both
// ways out.
TEST_F(ReservationPlannerTest, ABlockOpensItsDetailsOnAnyDayAndLeadsToCancelOrToSales) {
    runTask(reservations->reservInitilaSettings());
    // The details open on a past day too.
    runTask(reservations->setDate(at("2026-12-14T09:00:00")));
    show(new ReservationHome());
    BoxView* noOrder = block("RES-3002");
    ASSERT_TRUE(noOrder);
    tapWidget(noOrder);
    // The tap on a block must not reach the row beneath it, which would choose an hour; the slot
    // therefore stays unset.
    EXPECT_EQ(reservations->selectedFromSlot, ReservationController::kNoSlot);
    EXPECT_EQ(shownTexts(), (QStringList{"Noura Al-Qahtani", "2026-12-15 13:30:00", "To", "2026-12-15 14:30:00",
                                         "Cancel Reservation", "Open"}));
    // Cancel Reservation: the details close and the confirmation asks.
    tap("reservationDetailsCancel");
    EXPECT_TRUE(topDialog<CancelReservation>());
    // A count of one shows that the confirmation replaced the details and was not stacked on top
    // of them.
    EXPECT_EQ(dialogs->count(), 1);
    while (dialogs->closeTop()) {
    }

    // Open without an order: the sales screen makes the reservation's order.
    tapWidget(block("RES-3002"));
    tap("reservationDetailsOpen");
    EXPECT_FALSE(dialogs->isOpen());
    // Changing the module code on the home controller is the hand-over to the sales screen; the
    // reservation's id and type travel in the sales controller.
    EXPECT_EQ(home->moduleCode(), "SALE");
    EXPECT_TRUE(common->isReservationOrder);
    EXPECT_EQ(sales->reservationId, "RES-3002");
    EXPECT_EQ(sales->reservationDeliveryType, "PFS");
    // The PFS type arrives in sales as the take out order type.
    EXPECT_EQ(sales->selectedOrderType, "take_out_label");
    // After the hand-over these texts hold the reservation's full stamps, unlike the day names the
    // time dialog puts there.
    EXPECT_EQ(reservations->fromDateText, "2026-12-15 13:30:00");
    EXPECT_EQ(reservations->toDateText, "2026-12-15 14:30:00");
    // The fallback is a dash so that an unset time would show up: the time must be present and
    // empty.
    EXPECT_EQ(reservations->fromTime.value_or("-"), "");
}

// Links a seeded order to a seeded reservation by its id, then opens the block and expects sales
// to load that order and start no new one.
TEST_F(ReservationPlannerTest, OpenContinuesTheOrderMadeFromTheReservation) {
    // A saved reservation whose order the backend made.
    backend->state()["reservations"] = TestBackend::Json::array(
        {{{"reservationId", "RSV-9"},
          {"companyCode", "C101"},
          {"branchCode", "B01"},
          {"reservationFromDateTime", "2026-12-15 18:00:00"},
          {"reservationToDateTime", "2026-12-15 19:00:00"},
          {"deliveryType", "EFR"},
          {"customerName", "Sara"},
          {"mobile", 551234567},
          {"status", "A"}}});
    auto& orders = backend->state()["orders"];
    ASSERT_TRUE(orders.is_array() && orders.size() >= 2);
    // This id is the only link between the two records, and it has to be set before the module
    // loads the day.
    orders[1]["reservationId"] = "RSV-9";
    const std::string orderId = orders[1]["orderId"].get<std::string>();
    runTask(reservations->reservInitilaSettings());
    show(new ReservationHome());
    ASSERT_TRUE(block("RSV-9"));
    // Clearing the log here leaves only the requests caused by the tap, which the count of one
    // below depends on.
    backend->clearLog();
    tapWidget(block("RSV-9"));
    tap("reservationDetailsOpen");
    EXPECT_EQ(home->moduleCode(), "SALE");
    // The order arrives asynchronously; a filled cart is the sign that the sales state below can
    // be read.
    ASSERT_TRUE(waitUntil([&] { return !sales->cartItems.isEmpty(); }));
    EXPECT_TRUE(common->reservationOrderView);
    EXPECT_EQ(sales->selectedReservation.reservationId.value_or(""), "RSV-9");
    EXPECT_EQ(sales->orderRequest.orderStatus.value_or(""), "SAVEORDER");
    EXPECT_EQ(sales->selectedOrderType, "pending_label");
    // The draft receipt reads the customer from the form.
    EXPECT_EQ(reservations->nameController, "Sara");
    // The backend holds the mobile as a number, and the form receives it as text.
    EXPECT_EQ(reservations->mobileController, "551234567");
    const auto details = backend->requestsTo(QStringLiteral("pos/v1/erp/counter/order/details"));
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.first().json()["orderId"], orderId);
}

// Walks one dialog through times and days in sequence. Every step writes the shared request, and
// later expectations include what earlier steps left there.
TEST_F(ReservationPlannerTest, TheTimeDialogWritesPickedDaysAndTimes) {
    runTask(reservations->reservInitilaSettings());
    auto* form = show(new ReservationRightView());
    Q_UNUSED(form);
    tapNamed("reservationFromChip");
    ASSERT_TRUE(find("reservationTimeDialog"));
    EXPECT_EQ(shownTexts(), (QStringList{"From Date", "To Date     ", "December-15-2026", "December-15-2026",
                                         "10:55", "11:55", "OK"}));

    // A picked start time is written with seconds on the request's own day.
    tap("timeDialogFromTime");
    auto* picker = topDialog<TimePickerDialog>();
    ASSERT_TRUE(picker);
    // The picker opens at 10:52 and not at the range's start of 10:55.
    EXPECT_EQ(picker->time(), QTime(10, 52));
    picker->setTime(QTime(14, 5));
    tapWidget(picker->okButton());
    // A picked time carries seconds, unlike the preset 10:55, and the chip and the dialog show the
    // text just as it is stored.
    EXPECT_EQ(reservations->fromTime.value_or(""), "14:05:00");
    EXPECT_EQ(reservations->fromDateTime.value_or(""), "2026-12-15 14:05:00");
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), "2026-12-15 14:05:00");
    EXPECT_EQ(linesOf(named("reservationFromChip")), QStringList{"December-15-2026 14:05:00"});
    // Only the picker closes on its OK; the time dialog under it stays open for the next steps.
    ASSERT_TRUE(find("reservationTimeDialog"));
    EXPECT_EQ(find<QWidget>("timeDialogFromTime") ? linesOf(find("timeDialogFromTime")) : QStringList(),
              QStringList{"14:05:00"});

    // A cancelled pick changes nothing.
    tap("timeDialogToTime");
    picker = topDialog<TimePickerDialog>();
    ASSERT_TRUE(picker);
    // A different time is set before cancelling, otherwise an unchanged end would prove nothing.
    picker->setTime(QTime(16, 0));
    tapWidget(picker->cancelButton());
    EXPECT_EQ(reservations->toTime.value_or(""), "11:55");
    EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), "2026-12-15 11:55:00");

    tap("timeDialogToTime");
    // The pointer is fetched again for each pick, since the earlier picker has been closed.
    picker = topDialog<TimePickerDialog>();
    ASSERT_TRUE(picker);
    picker->setTime(QTime(16, 30));
    tapWidget(picker->okButton());
    EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), "2026-12-15 16:30:00");

    // The start day's calendar begins yesterday; a picked day moves the start.
    tap("timeDialogFromDate");
    auto* fromCalendar = find<QWidget>("timeDialogFromCalendar");
    ASSERT_TRUE(fromCalendar);
    auto* calendar = fromCalendar->findChild<MonthCalendarView*>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 12, 14));
    EXPECT_FALSE(calendar->pickedDate());
    // The 13th lies before the minimum of the 14th, so pick refuses it and returns false.
    EXPECT_FALSE(calendar->pick(QDate(2026, 12, 13)));
    ASSERT_TRUE(calendar->pick(QDate(2026, 12, 16)));
    ASSERT_TRUE(waitUntil([&] { return !reservations->showFromCalendar; }));
    flush();
    EXPECT_FALSE(find<QWidget>("timeDialogFromCalendar"));
    EXPECT_EQ(reservations->fromDateText, "December-16-2026");
    // Picking a day also replaces the 14:05 chosen earlier: the start is back at 10:55 on the new
    // day.
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), "2026-12-16 10:55:00");
    // The planner's selected day moves along with the start.
    EXPECT_EQ(reservations->selectedDate, "2026-12-16");

    // The end day's calendar lies in the middle; its day keeps the end time.
    tap("timeDialogToDate");
    auto* toCalendar = find<QWidget>("timeDialogToCalendar");
    ASSERT_TRUE(toCalendar);
    ASSERT_TRUE(toCalendar->findChild<MonthCalendarView*>()->pick(QDate(2026, 12, 17)));
    ASSERT_TRUE(waitUntil([&] { return !reservations->showToCalendar; }));
    EXPECT_EQ(reservations->toDateText, "December-17-2026");
    // The first ten characters are the date, so only the day is compared here.
    EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or("").left(10), "2026-12-17");

    // OK closes the dialog; the form shows what it chose.
    tap("timeDialogOk");
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(linesOf(named("reservationFromChip")), QStringList{"December-16-2026 10:55"});

    // On a day before today the chips open nothing.
    runTask(reservations->setDate(at("2026-12-14T09:00:00")));
    // The form is asked to update by its id so that it reflects the past day before its chip is
    // tapped.
    reservations->update({QStringLiteral("reserv-right")});
    tapNamed("reservationFromChip");
    EXPECT_FALSE(dialogs->isOpen());
}

// Saves the planner, the time dialog, its open calendar and the time picker once per language;
// each picture builds on the state of the one before.
TEST_F(ReservationPlannerTest, Gallery) {
    backend->state()["live_orders"]["day"] = "2026-12-15";
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        const QString suffix = QStringLiteral("_desktop_%1").arg(QString(locale).left(2));
        // The list is emptied first so that the second language starts from a fresh load;
        // otherwise X1 and X2 from the first pass could stay and be added again.
        reservations->reservationList.clear();
        runTask(reservations->reservInitilaSettings());
        QList<ReservationListModel> day = reservations->reservationList;
        // Both extra entries start in row 22, 11:00 to 11:30, so the picture shows two blocks side
        // by side in different colours.
        day << entry("X1", "2026-12-15 11:15:00", "2026-12-15 12:15:00", QStringLiteral("PFS"), "Salem")
            << entry("X2", "2026-12-15 11:00:00", "2026-12-15 12:30:00", QStringLiteral("EFR"), "Maha",
                     QStringLiteral("T2"));
        useList(day);
        reservations->nameController = QStringLiteral("Huda");
        reservations->mobileController = QStringLiteral("0551234567");
        runTask(reservations->selectedValueLanguage(1));
        auto* planner = show(new ReservationHome());
        host->setLayoutDirection(QApplication::layoutDirection());
        // Row 26 is 13:00. Closing the dialog keeps the highlighted hour, which is meant to be in
        // the picture.
        tapRow(26);
        while (dialogs->closeTop()) {
        }
        // Row 20 begins at 1200 pixels, so the view starts at 10:00 with the extra blocks and the
        // highlight below it.
        planner->gridScroll()->verticalScrollBar()->setValue(20 * 60);
        saveWindow("reservation_planner" + suffix);

        tapNamed("reservationFromChip");
        saveGallery("reservation_time_dialog" + suffix);
        tap("timeDialogFromDate");
        saveGallery("reservation_time_dialog_calendar" + suffix);
        tap("timeDialogFromTime");
        saveGallery("reservation_time_picker" + suffix);
        // The picker lies over the time dialog, so closing takes more than one step.
        while (dialogs->closeTop()) {
        }
    }
}
