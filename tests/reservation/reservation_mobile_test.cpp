// The phone's reservation planner at 400 by 800: where reservations are
// drawn, the rows and the plus that open the form in its sheet, the day
// picked in the month calendar, the zoom bounds, Open with and without an
// order, and the gallery pictures of the planner and its form sheet.

#include "reservation/reservation_planner_fixture.h"

#include "common/components/bottom_sheet.h"
#include "common/components/common_loading.h"
#include "common/components/month_calendar_view.h"
#include "common/components/zoom_pan_view.h"
#include "modules/reservation/components/cancel_reservation.h"
#include "modules/reservation/mobile/reservation_mobile_home.h"
#include "platform/navigator.h"
#include "support/narrow_layout.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QStackedWidget>
#include <QWheelEvent>

// Runs the phone planner page in a narrow test window and checks what each touch changes: the page
// itself, the reservation controller, the sales request, the recorded navigation and toasts, and
// the requests the test backend logged. A test loads the controller's settings, calls showPlanner,
// and then works through the helpers, which look blocks and rows up in the zoom view's content and
// form fields in the top dialog. The lookups flush first so that pending updates are drawn before
// they search. The helpers share the planner pointer, so the page must be shown before rows or
// blocks are asked for. A second fixture built on this one walks a reservation from the form
// through saving to cancelling, on the phone with a real navigator and on the desktop.
class ReservationPhoneTest : public ReservationPlannerTest {
protected:
    // The base sets up the controllers and the host window first. A fatal assertion there only
    // leaves the base's own SetUp, so the check stops this one from going on with a half-built
    // fixture. The phone flags and the size are set before a test builds its page.
    void SetUp() override {
        ReservationPlannerTest::SetUp();
        if (HasFatalFailure()) return;
        phone = true;
        common->isMobile = true;
        setWindow(QSize(400, 800));
    }

    // Builds a new page at each call and points planner at it, so a test that loops over languages
    // shows the page again after useLanguage. The host takes the application's direction, which
    // mirrors the page for Arabic.
    ReservationMobileHome* showPlanner() {
        planner = show(new ReservationMobileHome());
        host->setLayoutDirection(QApplication::layoutDirection());
        flush();
        return planner;
    }
    // The grid lies in the zoom view's scene, apart from the window's children.
    QWidget* gridContent() { return planner && planner->zoomView() ? planner->zoomView()->content() : nullptr; }
    // Collects the blocks that would show if the grid itself does, so blocks hidden inside the
    // grid are left out whatever the state of the widgets around it. With no page shown the list
    // is empty.
    QList<BoxView*> phoneBlocks() {
        flush();
        QList<BoxView*> out;
        if (QWidget* grid = gridContent())
            for (BoxView* b : grid->findChildren<BoxView*>(QStringLiteral("reservationBlock")))
                if (b->isVisibleTo(grid)) out << b;
        return out;
    }
    // Finds a block by the id it carries as a property, not by its text, so it works in both
    // languages. Null means that no visible block has the id, which tests use to show that a
    // reservation has gone from the grid.
    BoxView* phoneBlock(const QString& id) {
        for (BoxView* b : phoneBlocks())
            if (b->property("reservationId").toString() == id) return b;
        return nullptr;
    }
    // Rows are found by object name, for example "plannerRow20" for 10:00. Null stands for a row
    // that does not exist, such as 48.
    QWidget* phoneRow(int r) {
        flush();
        QWidget* grid = gridContent();
        return grid ? grid->findChild<QWidget*>(QStringLiteral("plannerRow%1").arg(r)) : nullptr;
    }
    // Taps 5 pixels in from the end edge of the row, away from the reading side where blocks line
    // up: x is 245 in a row 250 wide, or 5 when the layout runs right to left. The assertion
    // leaves only this helper, so callers check for the sheet themselves.
    void tapPhoneRow(int r) {
        QWidget* w = phoneRow(r);
        ASSERT_TRUE(w) << "no row " << r;
        const QPoint at = layoutIsRightToLeft() ? QPoint(5, 20) : QPoint(w->width() - 5, 20);
        // QTest delivers the click straight to the widget it is given, without looking for the
        // child under the point. The child is therefore looked up here and the point mapped into
        // it; a bare spot belongs to the row.
        QWidget* target = w->childAt(at);
        if (!target) target = w;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w, at));
        flush();
    }
    // Null both when no dialog is open and when the top one is something other than a bottom
    // sheet.
    BottomSheet* openSheet() {
        flush();
        return dialogs->topContent() ? qobject_cast<BottomSheet*>(dialogs->topContent()) : nullptr;
    }
    // The named widget in the form's sheet.
    QWidget* inSheet(const QString& name) {
        BottomSheet* sheet = openSheet();
        return sheet ? sheet->findChild<QWidget*>(name) : nullptr;
    }
    // Replaces a field's text through key events, so that the field's own handling of typing runs
    // as it does for a user. Setting the text directly would bypass the key handling.
    void retypeInSheet(const QString& name, const QString& text) {
        QWidget* w = inSheet(name);
        auto* f = qobject_cast<InputText*>(w);
        ASSERT_TRUE(f) << "no " << name.toStdString();
        QLineEdit* edit = f->lineEdit();
        edit->setFocus();
        // Select all and delete come first; otherwise the new text would be added to what the
        // field already holds.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
        flush();
    }
    // Sends one wheel event at the middle of the viewport. Qt counts the angle in eighths of a
    // degree, so 240 is two notches of an ordinary wheel; a positive value rolls away from the
    // user.
    void sendWheel(QWidget* viewport, int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        flush();
    }
    // Tells which page of the stack is current, not whether a loading widget exists somewhere. It
    // reads planner unchecked, so showPlanner must have run.
    bool loadingShown() {
        auto* pages = planner->findChild<QStackedWidget*>(QStringLiteral("phonePlannerPages"));
        return pages && pages->currentWidget() &&
               pages->currentWidget()->objectName() == QLatin1String("phonePlannerLoading");
    }

    // The page shown last. Null before the first one, and in the navigator tests also while
    // another page is on screen.
    ReservationMobileHome* planner = nullptr;
};

// A block's row is the half hour its start falls in, rounded down: 10:15 goes to row 20, 12:20 to
// row 24 and 23:45 to row 47. EFR gives the blue fill; PFS and an empty type both give the green
// one.
TEST_F(ReservationPhoneTest, EveryReservationOfTheDayStandsInTheRowOfItsStartWithThePhoneText) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        runTask(reservations->reservInitilaSettings());
        // Comes after the settings task, so these seven entries are what the controller holds when
        // the page is built.
        useList({
            entry("A", "2026-12-15 00:00:00", "2026-12-15 01:00:00", QStringLiteral("EFR"), "First",
                  QStringLiteral("T1")),
            entry("B", "2026-12-15 00:10:00", "2026-12-15 01:10:00", QStringLiteral("PFS"), "Early"),
            entry("C", "2026-12-15 10:15:00", "2026-12-15 11:15:00", QStringLiteral("EFR"), "Huda",
                  QStringLiteral("Terrace 1")),
            entry("D", "2026-12-15 12:20:00", "2026-12-15 13:00:00", {}, "Listed first"),
            entry("E", "2026-12-15 12:00:00", "2026-12-15 13:00:00", QStringLiteral("EFR"), "Listed second"),
            entry("F", "2026-12-15 23:30:00", "2026-12-16 00:30:00", QStringLiteral("PFS"), "Late"),
            entry("G", "2026-12-15 23:45:00", "2026-12-16 00:45:00", QStringLiteral("EFR"), "Last"),
        });
        showPlanner();
        struct Placed {
            const char* id;
            int row;
            bool blue;
        };
        // The first and the last half hour have their rows.
        const Placed placed[] = {{"A", 0, true},  {"B", 0, false}, {"C", 20, true}, {"D", 24, false},
                                 {"E", 24, true}, {"F", 47, false}, {"G", 47, true}};
        // The count catches a doubled or an extra block, which the lookups by id below would not
        // notice.
        ASSERT_EQ(phoneBlocks().size(), 7);
        for (const Placed& p : placed) {
            SCOPED_TRACE(p.id);
            BoxView* b = phoneBlock(p.id);
            ASSERT_TRUE(b);
            EXPECT_EQ(rowOf(b), p.row);
            EXPECT_EQ(b->fill().rgba(), p.blue ? 0xFF0F7BCFu : 0xFF01A87Cu);
        }
        EXPECT_EQ(linesOf(phoneBlock("C")), (QStringList{"Huda", "To 2026-12-15 11:15", "Terrace 1"}));
        // F is given no table, and its third line stays in place as an empty one. Its end falls on
        // the next day, so the date shown differs from the day on the planner.
        EXPECT_EQ(linesOf(phoneBlock("F")), (QStringList{"Late", "To 2026-12-16 00:30", ""}));
        // Side by side in list order, on the reading side; the rows carry no bar.
        const int d = phoneBlock("D")->mapTo(gridContent(), QPoint(0, 0)).x();
        const int e = phoneBlock("E")->mapTo(gridContent(), QPoint(0, 0)).x();
        // D starts at 12:20 and E at 12:00, so sorting by time would put them the other way round.
        // In Arabic the first block stands on the right and has the larger x.
        if (QString(locale) == "en_EN") EXPECT_LT(d, e);
        else EXPECT_GT(d, e);
        EXPECT_FALSE(gridContent()->findChild<QScrollBar*>(QStringLiteral("plannerRowBar")));
        for (int r : {0, 20, 47}) {
            QWidget* w = phoneRow(r);
            ASSERT_TRUE(w);
            // Rows are 60 high without gaps: row 20 starts at y 1200 and row 47 at 2820, which
            // makes the 48 rows 2880 high.
            EXPECT_EQ(w->geometry(), QRect(0, r * 60, 250, 60));
        }
        EXPECT_FALSE(phoneRow(48));
        // The whole grid fits the phone's width at the smallest scale.
        EXPECT_LE(gridContent()->width(), planner->zoomView()->viewport()->width());
        EXPECT_EQ(planner->zoomView()->scale(), 1.0);

        // The header: the day at the reading start, the plus at the end.
        QWidget* day = named("plannerDay");
        QWidget* plus = named("phonePlannerPlus");
        ASSERT_TRUE(day && plus);
        EXPECT_EQ(linesOf(day), QStringList{QString(locale) == "en_EN" ? QString("December-15-2026")
                                                                        : QString::fromUtf8("ديسمبر-15-2026")});
        const int dayX = day->mapTo(host, QPoint(0, 0)).x();
        const int plusX = plus->mapTo(host, QPoint(0, 0)).x();
        if (QString(locale) == "en_EN") EXPECT_LT(dayX, plusX);
        else EXPECT_GT(dayX, plusX);
        EXPECT_FALSE(loadingShown());
        EXPECT_TRUE(narrowLayoutFaults(&window).isEmpty()) << narrowLayoutFaults(&window).join("\n").toStdString();
    }
}

// Slots count quarter hours, so a row covers two of them and the preset hour spans four. Row 37
// gives slots 74 and 78, which are 18:30 and 19:30. Row 47 gives 94 and 98; 98 lies past the 96
// quarters of a day, so the end is 00:30 on the next date.
TEST_F(ReservationPhoneTest, ARowOnAnyDayPresetsOneHourAndOpensTheFormInASheetOnlyBackCloses) {
    struct RowCase {
        const char* day;
        int row;
        const char* from;
        const char* to;
    };
    const RowCase cases[] = {
        {"2026-12-14T09:00:00", 20, "2026-12-14 10:00:00", "2026-12-14 11:00:00"}, // a past day
        {"2026-12-16T09:00:00", 37, "2026-12-16 18:30:00", "2026-12-16 19:30:00"},
        {"2026-12-15T09:00:00", 47, "2026-12-15 23:30:00", "2026-12-16 00:30:00"}, // ends on the next day
    };
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        runTask(reservations->reservInitilaSettings());
        showPlanner();
        for (const RowCase& c : cases) {
            SCOPED_TRACE(c.from);
            runTask(reservations->setDate(at(c.day)));
            // Old values are put in for each case, so that the empty fields checked below show
            // that the tap cleared them.
            reservations->nameController = QStringLiteral("Old name");
            reservations->mobileController = QStringLiteral("0551234567");
            tapPhoneRow(c.row);
            BottomSheet* sheet = openSheet();
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->height(), 800 - 150);
            EXPECT_EQ(reservations->selectedFromSlot, 2 * c.row);
            EXPECT_EQ(reservations->selectedToSlot, 2 * c.row + 4);
            EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), c.from);
            EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), c.to);
            // The form starts empty, with the row's hour.
            EXPECT_EQ(linesOf(inSheet("reservationTimeLine")),
                      QStringList{QString(c.from).mid(11, 5) + " - " + QString(c.to).mid(11, 5)});
            EXPECT_EQ(qobject_cast<InputText*>(inSheet("reservationNameField"))->lineEdit()->text(), "");
            EXPECT_EQ(qobject_cast<InputText*>(inSheet("reservationMobileField"))->lineEdit()->text(), "");
            EXPECT_TRUE(inSheet("reservationBack"));
            // On the desktop a tapped row asks for the times in a dialog before the form; on the
            // phone the preset hour goes straight into the sheet.
            EXPECT_FALSE(dialogs->topContent()->findChild<QWidget*>(QStringLiteral("reservationTimeDialog")));
            // A tap above the sheet leaves it; the form's back closes it.
            tapOutside();
            // The same pointer shows that the sheet stayed open, and was not closed and opened
            // again.
            ASSERT_EQ(openSheet(), sheet);
            tapWidget(inSheet("reservationBack"));
            EXPECT_FALSE(dialogs->isOpen());
        }
    }
}

// A tap on a past row still opens the form; the refusal comes at Next, with a toast, no navigation
// and the sheet left open. The last row runs from 23:30 to 00:30 on the following date and is
// accepted.
TEST_F(ReservationPhoneTest, NextRefusesAPastRowAndTakesTheLastRowIntoTheNextDay) {
    struct NextCase {
        const char* day;
        int row;
        const char* refusal; // none: handed over to the sales page
    };
    const NextCase cases[] = {
        {"2026-12-14T09:00:00", 20, "Error / Date not valid"},
        {"2026-12-15T09:00:00", 47, nullptr},
    };
    runTask(reservations->reservInitilaSettings());
    showPlanner();
    for (const NextCase& c : cases) {
        SCOPED_TRACE(c.day);
        runTask(reservations->setDate(at(c.day)));
        tapPhoneRow(c.row);
        ASSERT_TRUE(openSheet());
        retypeInSheet("reservationNameField", "Huda");
        retypeInSheet("reservationMobileField", "0551234567");
        // Cleared after the fields are filled, so that the toasts and calls checked below come
        // from Next alone.
        widgets->okToasts.clear();
        widgets->failed.clear();
        navigation.calls.clear();
        tapWidget(inSheet("reservationNext"));
        if (c.refusal) {
            EXPECT_EQ(widgets->failedToasts(), QStringList{c.refusal});
            EXPECT_TRUE(navigation.calls.isEmpty());
            EXPECT_TRUE(openSheet());
            tapWidget(inSheet("reservationBack"));
        } else {
            // Next records "to", which leaves the planner under the sales page, whereas Open on a
            // reservation records "off", which replaces it.
            ASSERT_TRUE(waitUntil([&] { return navigation.calls == QStringList{"to /sales"}; }));
            EXPECT_TRUE(widgets->failedToasts().isEmpty());
            EXPECT_EQ(reservations->fromDateTime.value_or(""), "2026-12-15 23:30:00");
            EXPECT_EQ(reservations->toDateTime.value_or(""), "2026-12-16 00:30:00");
        }
    }
}

// The plus has no row to take an hour from, so the time line shows zeros while the request's own
// start and end stay as they were. The two can differ, and Next goes by the request.
TEST_F(ReservationPhoneTest, ThePlusEmptiesTheFormAndShowsNoTimes) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        runTask(reservations->reservInitilaSettings());
        showPlanner();
        reservations->nameController = QStringLiteral("Left over");
        reservations->mobileController = QStringLiteral("0551234567");
        // Opened beforehand so that the check below can see the plus fold it.
        reservations->showCalendar = true;
        // Copies taken before the tap, to compare the request with afterwards.
        const auto from = sales->orderRequest.reservationFromDateAndTime;
        const auto to = sales->orderRequest.reservationToDateAndTime;
        tapNamed("phonePlannerPlus");
        ASSERT_TRUE(openSheet());
        EXPECT_EQ(linesOf(inSheet("reservationTimeLine")), QStringList{"00.00.00 - 00.00.00"});
        EXPECT_EQ(qobject_cast<InputText*>(inSheet("reservationNameField"))->lineEdit()->text(), "");
        EXPECT_EQ(reservations->mobileController, "");
        EXPECT_FALSE(reservations->showCalendar);
        // The request keeps the start and end the form's Next checks.
        EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime, from);
        EXPECT_EQ(sales->orderRequest.reservationToDateAndTime, to);
        // Next checks the request's range: here an hour already past.
        chooseRange("2026-12-15 09:00:00", "2026-12-15 10:00:00");
        retypeInSheet("reservationNameField", "Huda");
        retypeInSheet("reservationMobileField", "0551234567");
        widgets->okToasts.clear();
        widgets->failed.clear();
        tapWidget(inSheet("reservationNext"));
        // Built from the translation keys because this test also runs in Arabic.
        EXPECT_EQ(widgets->failedToasts(),
                  QStringList{trKey("error_label") + " / " + trKey("date_not_valid_label")});
        tapWidget(inSheet("reservationBack"));
        EXPECT_FALSE(dialogs->isOpen());
    }
}

// Follows one pick from the open calendar to the new rows: the controller folds the calendar, one
// list request goes out for the 16th, and the grid shows that day's blocks in place of the old
// ones.
TEST_F(ReservationPhoneTest, APickedDayReplacesTheRowsAndFoldsTheCalendar) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        // The first language leaves the list of the 16th behind. Emptying it means that RES-3002
        // below must come from the fresh load.
        reservations->reservationList.clear();
        runTask(reservations->reservInitilaSettings());
        showPlanner();
        ASSERT_TRUE(phoneBlock("RES-3002"));
        QWidget* holder = named("phonePlannerCalendarHolder");
        ASSERT_TRUE(holder);
        EXPECT_FALSE(holder->isVisible());
        tapNamed("plannerDay");
        EXPECT_TRUE(reservations->showCalendar);
        // The holder becoming visible is not enough; the wait also asks for its full height of 300
        // before the calendar is used.
        ASSERT_TRUE(waitUntil([&] { return holder->isVisible() && holder->height() == 300; }));
        auto* calendar = holder->findChild<MonthCalendarView*>();
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->pickedDate(), reservations->selectedDates.value(0).date());
        // Drops the requests made while loading, so that the one list request found below belongs
        // to the pick.
        backend->clearLog();
        ASSERT_TRUE(calendar->pick(QDate(2026, 12, 16)));
        ASSERT_TRUE(waitUntil([&] { return !reservations->showCalendar; }));
        EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-16")});
        ASSERT_TRUE(waitUntil([&] { return phoneBlock("RES-3005") != nullptr; }));
        EXPECT_FALSE(phoneBlock("RES-3002"));
        EXPECT_EQ(rowOf(phoneBlock("RES-3005")), 24);
        // The last seven characters hold the day and year without the month's name, so one
        // expected text serves both languages.
        EXPECT_EQ(linesOf(named("plannerDay")).value(0).right(7), "16-2026");
        // The controller's flag turns first and the holder is hidden later, so this needs a wait
        // of its own.
        ASSERT_TRUE(waitUntil([&] { return !holder->isVisible(); }));
        // The calendar keeps the day picked on it.
        EXPECT_EQ(calendar->pickedDate(), QDate(2026, 12, 16));
    }
}

// The scale is held between 1 and 2, and the controller's listeners hear of each zoom step and
// each pan sent here. The counter is set back to zero before each gesture, so the counts do not
// run together.
TEST_F(ReservationPhoneTest, TheGridZoomsBetweenOneAndTwoAndEveryStepIsAnnounced) {
    runTask(reservations->reservInitilaSettings());
    showPlanner();
    ZoomPanView* zoom = planner->zoomView();
    ASSERT_TRUE(zoom);
    int announced = 0;
    // Counts the controller's updates sent under the id "reserv-home".
    onUpdate(reservations, {QStringLiteral("reserv-home")}, zoom, [&announced] { ++announced; });

    // Ctrl and the wheel zoom in, past the bound it stays at 2.
    for (int i = 0; i < 12; ++i) sendWheel(zoom->viewport(), 240, Qt::ControlModifier);
    EXPECT_EQ(zoom->scale(), 2.0);
    // Twelve steps give twelve announcements, although the scale stops at 2 on the way: a step
    // that meets the bound is announced too.
    EXPECT_EQ(announced, 12);
    // At scale 2 the viewport shows half its width in content, so 400 pixels of viewport would
    // cover 200 of the grid. One pixel is allowed for rounding.
    EXPECT_NEAR(zoom->visibleContent().width(), zoom->viewport()->width() / 2.0, 1.0);
    // The rows were drawn again at each step and still take their taps.
    ASSERT_TRUE(phoneBlock("RES-3002"));

    // A touchpad's pinch zooms out, and stops at 1.
    announced = 0;
    // Four steps of -0.3 are enough to run past the lower bound from 2, so the last one tests the
    // stop at 1.
    for (double step : {-0.3, -0.3, -0.3, -0.3}) {
        const QPointF at(zoom->viewport()->width() / 2.0, 100);
        // QTest's mouse calls do not make touchpad gestures, so the event is built by hand. Its
        // value is the relative change of the zoom, and a negative one zooms out.
        QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at,
                                  zoom->viewport()->mapToGlobal(at), zoom->viewport()->mapToGlobal(at), step,
                                  QPointF(), 0);
        QApplication::sendEvent(zoom->viewport(), &pinch);
        flush();
    }
    EXPECT_EQ(zoom->scale(), 1.0);
    EXPECT_EQ(announced, 4);

    // The wheel pans the grid down the day, announced too.
    announced = 0;
    const int top = zoom->verticalScrollBar()->value();
    sendWheel(zoom->viewport(), -240, Qt::NoModifier);
    // Rolling towards the user moves the content up, so the scroll bar's value grows.
    EXPECT_GT(zoom->verticalScrollBar()->value(), top);
    EXPECT_EQ(announced, 1);

    // A drag pans without choosing the row it started on; a tap still does.
    zoom->verticalScrollBar()->setValue(0);
    // Reset after the scroll bar was moved by hand, so that only the drag is counted.
    announced = 0;
    QWidget* viewport = zoom->viewport();
    const QPoint start(viewport->width() - 40, 300);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The pointer climbs from 300 to 200 in moves of ten, as a finger would, and does not jump.
    // That is 100 pixels in all; the check below asks for at least 90, which leaves room for the
    // distance spent on recognising the drag.
    for (int y = 290; y >= 200; y -= 10) QTest::mouseMove(viewport, QPoint(start.x(), y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(start.x(), 200));
    flush();
    EXPECT_GT(announced, 0);
    EXPECT_GE(zoom->verticalScrollBar()->value(), 90);
    EXPECT_FALSE(dialogs->isOpen());
    // No slot chosen means that the release at the end of the drag was not taken as a tap on the
    // row.
    EXPECT_EQ(reservations->selectedFromSlot, ReservationController::kNoSlot);
}

// With no order tied to the reservation, Open has nothing to wait for: right after the tap the
// dialog is closed, the sales page is asked for and the reservation's id and start are handed
// over.
TEST_F(ReservationPhoneTest, OpenWithoutAnOrderReplacesThePlannerWithTheSalesPage) {
    runTask(reservations->reservInitilaSettings());
    showPlanner();
    BoxView* b = phoneBlock("RES-3002");
    ASSERT_TRUE(b);
    tapWidget(b);
    QWidget* details = dialogs->topContent();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->width(), 345);
    EXPECT_EQ(details->height(), 150);
    EXPECT_EQ(shownTexts(), (QStringList{"Noura Al-Qahtani", "2026-12-15 13:30:00", "To", "2026-12-15 14:30:00",
                                         "Cancel Reservation", "Open"}));
    navigation.calls.clear();
    tap("reservationDetailsOpen");
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(navigation.calls, QStringList{"off /sales"});
    EXPECT_TRUE(common->isReservationOrder);
    EXPECT_EQ(sales->reservationId, "RES-3002");
    EXPECT_EQ(sales->selectedOrderType, "take_out_label");
    EXPECT_EQ(reservations->fromDateText, "2026-12-15 13:30:00");
    // The fallback "-" tells a time that is set but empty from one that is not set at all.
    EXPECT_EQ(reservations->fromTime.value_or("-"), "");
    EXPECT_FALSE(loadingShown());
}

// Ties an order to the reservation and makes the backend hold back its details, so that the state
// between the tap and the answer can be examined. Navigation and the loading view come before the
// answer; the cart and the reservation view come after it.
TEST_F(ReservationPhoneTest, OpenWithAnOrderWaitsOnTheLoadingViewAndIgnoresASecondTap) {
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
    // A reference into the backend's state, so the id written below changes the order the backend
    // will serve.
    auto& orders = backend->state()["orders"];
    ASSERT_TRUE(orders.is_array() && orders.size() >= 2);
    orders[1]["reservationId"] = "RSV-9";
    auth->merchantType = QStringLiteral("RESTAURANT");
    const std::string orderId = orders[1]["orderId"].get<std::string>();
    runTask(reservations->reservInitilaSettings());
    showPlanner();
    ASSERT_TRUE(phoneBlock("RSV-9"));
    backend->clearLog();
    const QString detailsPath = QStringLiteral("pos/v1/erp/counter/order/details");
    // Must be set before the tap, or the answer could arrive before the loading view is checked.
    backend->state()["order_lists"]["holdDetailsOf"] = orderId;
    navigation.calls.clear();
    tapWidget(phoneBlock("RSV-9"));
    tap("reservationDetailsOpen");
    // Waits for the details request to reach the backend; from then on the open is under way and
    // cannot finish until the answer is released.
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(detailsPath).size() == 1; }));
    EXPECT_TRUE(reservations->isLoading);
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(planner->findChild<LodingScreen*>());
    EXPECT_EQ(navigation.calls, QStringList{"off /sales"});
    EXPECT_EQ(sales->pendingTabLabel, "pending_label");
    // A second Open while the order loads is ignored.
    runTask(reservations->openReservation(reservations->reservationList.first()));
    EXPECT_EQ(navigation.calls, QStringList{"off /sales"});
    // Tried again until one held answer is let go, since the release counts only once there is
    // something to release.
    ASSERT_TRUE(waitUntil([&] { return backend->releaseHeld() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !sales->cartItems.isEmpty(); }));
    // Both marks must drop, the one behind the loading view and the one that turns a second Open
    // away, before the final state is read.
    ASSERT_TRUE(waitUntil([&] { return !reservations->isLoading && !reservations->openRunning; }));
    flush();
    EXPECT_FALSE(loadingShown());
    EXPECT_TRUE(common->reservationOrderView);
    EXPECT_EQ(sales->selectedReservation.reservationId.value_or(""), "RSV-9");
    // Still one request after the whole run, so the ignored Open did not ask for the details
    // either.
    EXPECT_EQ(backend->requestsTo(detailsPath).size(), 1);
}

// Saves a picture of the planner and one of the form sheet for each language. The assertion here
// only makes sure that the sheet is open before it is filled.
TEST_F(ReservationPhoneTest, Gallery) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        const QString suffix = QStringLiteral("_%1").arg(QString(locale).left(2));
        reservations->reservationList.clear();
        runTask(reservations->reservInitilaSettings());
        QList<ReservationListModel> day = reservations->reservationList;
        // Both added entries start in the half hour from 11:00, so they share row 22 and the
        // picture shows two blocks side by side.
        day << entry("X1", "2026-12-15 11:15:00", "2026-12-15 12:15:00", QStringLiteral("PFS"), "Salem")
            << entry("X2", "2026-12-15 11:00:00", "2026-12-15 12:30:00", QStringLiteral("EFR"), "Maha",
                     QStringLiteral("T2"));
        useList(day);
        showPlanner();
        // Twenty rows of 60 make 1200, which brings the row of 10:00 to the top of the picture.
        planner->zoomView()->verticalScrollBar()->setValue(20 * 60);
        saveWindow("reservation_mobile_planner" + suffix);
        tapPhoneRow(26);
        ASSERT_TRUE(openSheet());
        retypeInSheet("reservationNameField", "Huda");
        retypeInSheet("reservationMobileField", "0551234567");
        saveGallery("reservation_mobile_form_sheet" + suffix);
        // Closes dialogs until none is left to close, so the next language starts from a bare
        // planner.
        while (dialogs->closeTop()) {
        }
    }
}

// Walks one reservation through its whole life, once from the phone's sheet and once from the
// desktop form. The phone run swaps the recording navigation for a real navigator, so pages are
// really replaced.
class ReservationRoadTest : public ReservationPhoneTest {
protected:
    // The navigator is a member of this fixture and ends with it, so the shared instance is set
    // back to the recording one before the base tears down. Otherwise it would be left pointing at
    // an object that is gone.
    void TearDown() override {
        Navigation::setInstance(&navigation);
        ReservationPhoneTest::TearDown();
    }

    // A block of the page on show, by the name it shows.
    BoxView* blockNamed(const QString& name) {
        QList<BoxView*> all = onPhone ? phoneBlocks() : blocks();
        for (BoxView* b : all)
            if (linesOf(b).value(0) == name) return b;
        return nullptr;
    }
    // Asks the registry at each call, so that a controller replaced on the way is found, where a
    // kept pointer would miss it.
    ReservationController* current() { return registered<ReservationController>(); }
    // The phone's pages as the till's navigator shows them: each route's
    // page, and the controllers each route makes go with it.
    void useNavigator() {
        pages = show(new QStackedWidget());
        navigator.setRoutes({{QStringLiteral("/mobile-reservation"),
                              [](const QVariant&) -> QWidget* { return new ReservationMobileHome(); }, nullptr, {}},
                             {QStringLiteral("/sales"),
                              [](const QVariant&) -> QWidget* {
                                  // An empty page is enough here, because the road saves through
                                  // the sales controller and not through widgets.
                                  auto* salesPage = new QWidget();
                                  salesPage->setObjectName(QStringLiteral("salesPage"));
                                  return salesPage;
                              },
                              nullptr,
                              {}}});
        navigator.attach(pages);
        Navigation::setInstance(&navigator);
        // Comes after the routes, the page stack and the shared instance are set, since it builds
        // the first page. The planner is then the sole entry of the stack, which the check after
        // saving relies on.
        navigator.offAll(QStringLiteral("/mobile-reservation"));
        followNavigator();
    }
    void followNavigator() {
        flush();
        // The cast gives null when the current screen is not the planner, so the grid helpers find
        // nothing on the sales page.
        planner = qobject_cast<ReservationMobileHome*>(navigator.currentScreen());
        if (planner) planner->setLayoutDirection(QApplication::layoutDirection());
        flush();
    }

    // Pick a row, set the name and mobile, Next, save on the sales screen,
    // back on the planner with the new block; cancel it from its details.
    void walkTheRoad() {
        runTask(reservations->reservInitilaSettings());
        if (onPhone) {
            useNavigator();
            ASSERT_TRUE(planner);
            // Row 36 is the half hour from 18:00, the start that the saved request must carry.
            tapPhoneRow(36);
            ASSERT_TRUE(openSheet());
            retypeInSheet("reservationNameField", "Huda");
            retypeInSheet("reservationMobileField", "0551234567");
            tapWidget(inSheet("reservationNext"));
            ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == QLatin1String("/sales"); }));
            // The sales page takes the planner's place, and the sheet goes with it.
            flush();
            EXPECT_FALSE(dialogs->isOpen());
        } else {
            // On the desktop the pages follow the module code. This connection shows a new planner
            // whenever the code turns to RESERV, and it must be in place before saving switches
            // back.
            QObject::connect(&home->moduleCode, &ObservableBase::changed, &window, [this] {
                if (home->moduleCode() == QLatin1String("RESERV")) show(new ReservationHome());
            });
            show(new ReservationHome());
            tapRow(36);
            tap("timeDialogOk");
            retype("reservationNameField", "Huda");
            retype("reservationMobileField", "0551234567");
            tapNamed("reservationNext");
            ASSERT_TRUE(waitUntil([&] { return home->moduleCode() == QLatin1String("SALE"); }));
        }
        // The sales engine starts a fresh order; the planner's controller keeps the range.
        EXPECT_EQ(current()->fromDateTime.value_or(""), "2026-12-15 18:00:00");

        runTask(sales->saveReservation());
        const auto saves = backend->requestsTo(QStringLiteral("api/online/counter/reservation/order/save"));
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(saves.first().json()["customerName"], "Huda");
        EXPECT_EQ(saves.first().json()["reservationFromDateTime"], "2026-12-15 18:00:00");
        if (onPhone) {
            // The sales page is replaced by the planner, over the one Next left.
            EXPECT_EQ(navigator.stack(), (QStringList{"/mobile-reservation", "/mobile-reservation"}));
            followNavigator();
            ASSERT_TRUE(planner);
        } else {
            EXPECT_EQ(home->moduleCode(), "RESERV");
        }
        // The planner shown again lists what the save stored, in its row.
        ASSERT_TRUE(waitUntil([&] { return blockNamed("Huda") != nullptr; }));
        EXPECT_EQ(rowOf(blockNamed("Huda")), 36);
        EXPECT_EQ(linesOf(named("plannerDay")), QStringList{"December-15-2026"});

        tapWidget(blockNamed("Huda"));
        tap("reservationDetailsCancel");
        ASSERT_TRUE(topDialog<CancelReservation>());
        tap("cancelReservationYes");
        // The block's removal and the closing of the dialogs are awaited together, because both
        // must be over before the counts below are read.
        ASSERT_TRUE(waitUntil([&] { return blockNamed("Huda") == nullptr && !dialogs->isOpen(); }));
        EXPECT_EQ(backend->requestsTo(kCancelPath).size(), 1);
        // The day still shows its other reservations.
        EXPECT_TRUE(onPhone ? phoneBlock("RES-3002") : block("RES-3002"));
    }

    Navigator navigator;
    QStackedWidget* pages = nullptr;
    // Chooses the road and the block lookup; a desktop test must set it to false before the walk
    // begins.
    bool onPhone = true;
};

TEST_F(ReservationRoadTest, APhoneReservationIsSavedShownAndCancelled) { walkTheRoad(); }

TEST_F(ReservationRoadTest, ADesktopReservationIsSavedShownAndCancelled) {
    // SetUp has already prepared a phone, so both flags and the window size are turned back before
    // a page is built.
    onPhone = false;
    phone = false;
    common->isMobile = false;
    setWindow(QSize(1366, 768));
    walkTheRoad();
}
