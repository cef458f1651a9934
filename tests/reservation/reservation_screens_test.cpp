// What the cashier sees of a reservation: the pending panel's reservation
// details, the strip entry with its start and end, and the cancel
// confirmation, in both languages and on both layouts, with gallery
// pictures (build/gallery).

#include "reservation/reservation_fixture.h"

#include "common/components/common_button.h"
#include "modules/reservation/components/cancel_reservation.h"
#include "modules/reservation/components/reservation_empty_screen.h"
#include "modules/reservation/screens/reservation_type_view.h"
#include "modules/sales/screens/sales_pending.h"

namespace {

// Every visible text under the widget, in the order the views were made.
QStringList shownTextsUnder(QWidget* root) {
    QStringList out;
    // A missing widget gives an empty list, so a comparison with expected texts fails where a null
    // pointer would otherwise crash the run.
    if (!root) return out;
    // Visibility is judged relative to root, so texts hidden inside it are skipped even when root
    // itself is not on screen.
    for (TextView* t : root->findChildren<TextView*>())
        if (t->isVisibleTo(root)) out << t->text();
    return out;
}

// Gives the widget's rectangle in root's coordinates, so widgets with different parents can be
// compared. QRect's right and bottom are inclusive: a widget 390 wide at 0 has its right edge at
// 389.
QRect placeIn(QWidget* root, QWidget* w) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

// The reservation that the panel tests and the gallery open. The mobile is a number here and is
// expected as plain digits on the panel.
ReservationListModel openedReservation() {
    ReservationListModel r;
    r.reservationId = QStringLiteral("RES-3001");
    r.customerName = QStringLiteral("Huda Al-Qahtani");
    r.mobile = 501234567;
    r.reservationFromDateTime = QStringLiteral("2026-12-15 11:00:00");
    r.reservationToDateTime = QStringLiteral("2026-12-15 12:00:00");
    return r;
}

} // namespace

// Adds the switch between phone and desktop and a lookup by object name to the module fixture.
// Tests choose layout and language first and show the screen afterwards.
class ReservationScreensTest : public ReservationModuleTest {
protected:
    // The fixture's flag, the shared controller's flag and the window size have to change
    // together, or a screen would be built for one layout in the window of the other.
    void usePhone(bool on) {
        phone = on;
        common->isMobile = on;
        setWindow(on ? QSize(390, 844) : QSize(1366, 768));
    }
    // Pending updates are flushed before the search. The result is empty when nothing is shown or
    // found, so callers use value(0) where a widget may be missing and first() where it must
    // exist.
    QList<QWidget*> namedUnder(const QString& name) {
        flush();
        return host ? host->findChildren<QWidget*>(name) : QList<QWidget*>();
    }
};

// Opens the panel through the pending screen in both languages, then without a mobile, and finally
// leaves it by Back. The last part needs the reservation list to be still empty, as its filling
// marks the end of the reload.
TEST_F(ReservationScreensTest, ThePendingPanelShowsTheOpenedReservationAndLeadsBackToThePlanner) {
    sales->selectedReservation = openedReservation();
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        const bool english = QString(locale) == "en_EN";
        // The flag is set before the screen is built, because the pending screen is expected to
        // hold the reservation panel while it is on.
        common->reservationOrderView = true;
        show(new SalesPending());
        auto* panel = host->findChild<ReservationEmptyScreen*>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(textsIn("reservationLabel"),
                  english ? QStringList({"Name", "Mobile", "From Date", "To Date"})
                          : QStringList({QString::fromUtf8("الاسم"), QString::fromUtf8("الجوال"),
                                         QString::fromUtf8("من تاريخ"), QString::fromUtf8("إلى تاريخ")}));
        // The values stand in the order of the labels and are the same in both languages: stamps
        // and digits are not translated.
        EXPECT_EQ(textsIn("reservationValue"),
                  (QStringList{"Huda Al-Qahtani", "501234567", "2026-12-15 11:00:00", "2026-12-15 12:00:00"}));
        // On the desktop the values follow their labels at a gap of 50, on the reading side.
        const QRect label = placeIn(host, namedUnder("reservationLabel").first());
        const QRect value = placeIn(host, namedUnder("reservationValue").first());
        const QRect back = placeIn(host, namedUnder("reservationBack").first());
        const QRect name = placeIn(host, namedUnder("reservationLabel").first());
        if (english) {
            // The distance runs from the label's leading edge to the value's, so it includes the
            // label's own width and 50 is a lower bound.
            EXPECT_GE(value.left() - label.left(), 50);
            // Back lines up with the first label; two pixels are allowed for rounding.
            EXPECT_LE(std::abs(back.left() - name.left()), 2);
        } else {
            // In Arabic the leading edge is the right one, so the same distance is measured
            // between right edges.
            EXPECT_GE(label.right() - value.right(), 50);
            EXPECT_LE(std::abs(back.right() - name.right()), 2);
        }
        EXPECT_EQ(shownTextsUnder(namedUnder("reservationBack").first()),
                  QStringList{english ? QString("Back") : QString::fromUtf8("رجوع")});
    }

    // A reservation without a mobile shows an empty value beside its label.
    sales->selectedReservation.mobile = std::nullopt;
    show(new SalesPending());
    // Index 1 is the mobile, the second of the four labels.
    EXPECT_EQ(textsIn("reservationValue").value(1), QString());

    // Back: the planner again, with today's reservations.
    backend->clearLog();
    tapWidget(namedUnder("reservationBack").first());
    ASSERT_TRUE(waitUntil([&] { return !reservations->reservationList.isEmpty(); }));
    // Exactly one list request, for today, may follow the tap.
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-15")});
    EXPECT_TRUE(common->isReservationOrder);
    // The two flags part here: the reservation module stays active while the view of a single
    // reservation is switched off.
    EXPECT_FALSE(common->reservationOrderView);
}

// Shows the panel on its own with a callback, so the phone layout and the Back button are checked
// without the sales screen around it.
TEST_F(ReservationScreensTest, OnAPhoneTheDetailsSpreadToTheTwoSides) {
    sales->selectedReservation = openedReservation();
    usePhone(true);
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        // Declared anew in each pass, so each language has to prove its own press. The callback
        // holds a reference to it, and the tap happens while it is still alive.
        bool pressed = false;
        show(new ReservationEmptyScreen(QStringLiteral("Back"), [&pressed] { pressed = true; }));
        host->setLayoutDirection(QApplication::layoutDirection());
        flush();
        const QRect label = placeIn(host, namedUnder("reservationLabel").first());
        const QRect value = placeIn(host, namedUnder("reservationValue").first());
        if (QString(locale) == "en_EN") {
            EXPECT_LE(label.left(), 2);
            // On the 390 wide phone the last pixel is 389, and a right edge from 387 on is
            // accepted.
            EXPECT_GE(value.right(), host->width() - 3 - 0);
        } else {
            EXPECT_GE(label.right(), host->width() - 3);
            EXPECT_LE(value.left(), 2);
        }
        tapWidget(namedUnder("reservationBack").first());
        EXPECT_TRUE(pressed);
    }
}

// Compares the strip in four combinations of language and layout. The clock is fixed at 10:52
// first, because the shown range of 10:55 to 11:55 is derived from it.
TEST_F(ReservationScreensTest, TheStripEntryShowsTheReservationsStartAndEnd) {
    clockNow = at("2026-12-15T10:52:00");
    runTask(reservations->reservInitilaSettings());
    struct Case {
        const char* locale;
        bool phone;
        QString from;
        QString to;
        QString caption;
    };
    // The spacing is part of the expectation: on the desktop three spaces separate the start's
    // date and time, on a phone one, and the start ends in a space in both.
    const Case cases[] = {
        {"en_EN", false, "December-15-2026   10:55 ", "December-15-2026 11:55", "Reservation"},
        {"en_EN", true, "December-15-2026 10:55 ", "December-15-2026 11:55", "Reservation"},
        {"ar_SA", false, QString::fromUtf8("ديسمبر-15-2026   10:55 "), QString::fromUtf8("ديسمبر-15-2026 11:55"),
         QString::fromUtf8("حجز")},
        {"ar_SA", true, QString::fromUtf8("ديسمبر-15-2026 10:55 "), QString::fromUtf8("ديسمبر-15-2026 11:55"),
         QString::fromUtf8("حجز")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.phone ? " phone" : " desktop"));
        useLanguage(c.locale);
        usePhone(c.phone);
        // The dates are shown in the language of the moment the module started.
        runTask(reservations->reservInitilaSettings());
        show(new ReservationTypeView());
        // value(0) yields a null pointer for a missing chip, which turns into an empty list and a
        // readable failure.
        EXPECT_EQ(shownTextsUnder(namedUnder("reservationFromChip").value(0)), QStringList{c.from});
        EXPECT_EQ(shownTextsUnder(namedUnder("reservationToChip").value(0)), QStringList{c.to});
        EXPECT_EQ(shownTextsUnder(namedUnder("reservationEntryButton").value(0)), QStringList{c.caption});
        const QRect button = placeIn(host, namedUnder("reservationEntryButton").first());
        const QRect from = placeIn(host, namedUnder("reservationFromChip").first());
        const QRect to = placeIn(host, namedUnder("reservationToChip").first());
        const bool english = QString(c.locale) == "en_EN";
        // The button leads on the reading side.
        if (english) EXPECT_LT(button.right(), from.left());
        else EXPECT_GT(button.left(), from.right());
        if (c.phone) {
            // On a phone the end stands under the start. QRect's bottom is the last row inside the
            // chip, so a start ending at 39 allows an end from 39 on.
            EXPECT_GT(to.top(), from.bottom() - 1);
            // 390 * 0.22 is 85.8, and the conversion to int cuts it to 85.
            EXPECT_EQ(button.width(), int(390 * 0.22));
        } else {
            // On the desktop both chips share one line, with the end following the start in
            // reading direction.
            EXPECT_EQ(to.top(), from.top());
            if (english) EXPECT_LT(from.right(), to.left());
            else EXPECT_GT(from.left(), to.right());
        }
        // The button does nothing.
        backend->clearLog();
        tapWidget(namedUnder("reservationEntryButton").first());
        // The log was cleared just before the tap, so any list request found here would come from
        // the button.
        EXPECT_TRUE(backend->requestsTo(kListPath).isEmpty());
    }
}

// Refuses in both languages, confirms once with a double tap, then repeats the cancel for the same
// reservation. The last part relies on the earlier one having removed it.
TEST_F(ReservationScreensTest, TheCancelDialogAsksThenCancelsOnceAndCloses) {
    // The day is loaded first so that there is a list to shrink, and the log is cleared afterwards
    // to keep this load out of the counts.
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    backend->clearLog();
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        CancelReservation* dialog = showCancelReservation(QStringLiteral("RES-3004"), QStringLiteral("2026-12-15 20:00:00"));
        ASSERT_TRUE(dialog);
        const bool english = QString(locale) == "en_EN";
        EXPECT_EQ(shownTexts(), english ? QStringList({"Are you sure?", "No", "Yes"})
                                        : QStringList({QString::fromUtf8("هل أنت متأكد؟"), QString::fromUtf8("لا"),
                                                       QString::fromUtf8("نعم")}));
        // Equal widths are required although the captions differ in length.
        EXPECT_EQ(dialog->noButton()->width(), dialog->yesButton()->width());
        // No: the dialog closes, nothing is sent.
        tap("cancelReservationNo");
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_TRUE(bodiesTo(kCancelPath).isEmpty());
    }

    // Yes twice: one cancel, then the day is loaded again and the dialog closes.
    useLanguage("en_EN");
    ASSERT_TRUE(showCancelReservation(QStringLiteral("RES-3004"), QStringLiteral("2026-12-15 20:00:00")));
    tap("cancelReservationYes");
    QWidget* yes = find("cancelReservationYes");
    // The first tap may already have closed the dialog, so the second is sent only if the button
    // is still there.
    if (yes) tapWidget(yes);
    ASSERT_TRUE(waitUntil([&] { return !dialogs->isOpen(); }));
    // The dialog closing and the running flag falling are awaited separately; counting before both
    // could miss a late second request.
    ASSERT_TRUE(waitUntil([&] { return !reservations->cancelRunning; }));
    EXPECT_EQ(bodiesTo(kCancelPath).size(), 1);
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-15")});
    // RES-3004 is gone from the reloaded day and the order of the others is unchanged.
    EXPECT_EQ(listedIds(), (QStringList{"RES-3001", "RES-3002", "RES-3003"}));

    // A refused cancel says why and closes too.
    ASSERT_TRUE(showCancelReservation(QStringLiteral("RES-3004"), QStringLiteral("2026-12-15 20:00:00")));
    tap("cancelReservationYes");
    ASSERT_TRUE(waitUntil([&] { return !dialogs->isOpen(); }));
    // The backend no longer has RES-3004, so the same id now brings a refusal, reported in exactly
    // one toast.
    EXPECT_EQ(widgets->failedToasts(), QStringList{"Error / Reservation not found"});
    EXPECT_EQ(listedIds().size(), 3);
}

// Saves the panel, the strip entry and the cancel dialog for both layouts in both languages,
// twelve pictures in all.
TEST_F(ReservationScreensTest, Gallery) {
    for (const bool onPhone : {false, true}) {
        for (const char* locale : {"en_EN", "ar_SA"}) {
            useLanguage(locale);
            usePhone(onPhone);
            // For the phone in Arabic this gives _mobile_ar, which keeps the pictures from
            // overwriting each other.
            const QString suffix = QStringLiteral("_%1_%2").arg(onPhone ? "mobile" : "desktop", QString(locale).left(2));
            // The module's start forgets the opened reservation: it is opened again.
            sales->selectedReservation = openedReservation();
            common->reservationOrderView = true;
            // The phone picture shows the panel alone, with a Back button that does nothing, while
            // the desktop shows it inside the pending screen.
            if (onPhone) show(new ReservationEmptyScreen(trKey("back_label"), [] {}));
            else show(new SalesPending());
            host->setLayoutDirection(QApplication::layoutDirection());
            saveWindow("reservation_panel" + suffix);

            runTask(reservations->reservInitilaSettings());
            show(new ReservationTypeView());
            host->setLayoutDirection(QApplication::layoutDirection());
            saveWindow("reservation_strip_entry" + suffix);

            ASSERT_TRUE(showCancelReservation(QStringLiteral("RES-3001"), QStringLiteral("2026-12-15 11:00:00")));
            saveGallery("reservation_cancel_dialog" + suffix);
            // The dialog is closed without pressing Yes, so no cancel is confirmed and the next
            // pass starts with no dialog open.
            while (dialogs->closeTop()) {
            }
        }
    }
}
