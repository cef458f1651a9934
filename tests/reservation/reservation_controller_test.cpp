// The reservation module's state against the backend double: the defaults of
// a new reservation, the chosen days and times, the planner's rows and
// slots, the reserved tables of a range, the day lists online and offline,
// and cancelling a reservation.

#include "reservation/reservation_fixture.h"

namespace {

// A reservation of the list with the members the table check reads.
ReservationListModel heldTable(const char* id, const char* type, const char* from, const char* to,
                               std::optional<qint64> tableId, const char* flag = "Y") {
    // Only the members given here are set. Company, branch and status stay at their defaults, so
    // lists built this way suit findReserRanges but not the offline day list, which also looks at
    // the branch.
    ReservationListModel r;
    r.reservationId = QString::fromLatin1(id);
    r.deliveryType = QString::fromLatin1(type);
    r.reservationFromDateTime = QString::fromLatin1(from);
    r.reservationToDateTime = QString::fromLatin1(to);
    ReservationTables link;
    link.id = QStringLiteral("L-") + QString::fromLatin1(id);
    // Without a table id the reservation still has its one link, but the link carries no table.
    // The range check reports such a link as an empty id.
    if (tableId) {
        Table table;
        table.tableId = *tableId;
        table.occupancyFlag = QString::fromLatin1(flag);
        link.table = table;
    }
    r.reservationTables = QList<ReservationTables>{link};
    return r;
}

// Every table starts with the flag "N", so a "Y" read after a check can only have been written by
// that check.
QList<TableListResponseModel> branchTablesOneToThree() {
    QList<TableListResponseModel> tables;
    for (int i = 1; i <= 3; ++i) {
        TableListResponseModel t;
        t.tableId = i;
        t.tableName = QStringLiteral("T%1").arg(i);
        t.occupancyFlag = QStringLiteral("N");
        tables << t;
    }
    return tables;
}

} // namespace

TEST_F(ReservationModuleTest, ANewReservationStartsOnTheNextFiveMinutesAndShowsTodaysList) {
    // These leftovers all differ from what a reset leaves behind, so the expectations below fail
    // if reservInitilaSettings skips one of the fields.
    reservations->selectedDate = QStringLiteral("2026-12-01");
    reservations->deliveryTypeSelection = {false, true};
    reservations->nameController = QStringLiteral("Huda");
    common->reservationOrderView = true;
    sales->selectedReservation.reservationId = QStringLiteral("RES-1");
    runTask(reservations->reservInitilaSettings());

    // The fixture's clock reads 10:52. The start is rounded up to the next multiple of five
    // minutes, 10:55, and the end lies one hour after it.
    EXPECT_EQ(reservations->fromTime, QStringLiteral("10:55"));
    EXPECT_EQ(reservations->toTime, QStringLiteral("11:55"));
    EXPECT_EQ(reservations->fromDateTime, QStringLiteral("2026-12-15 10:55:00"));
    EXPECT_EQ(reservations->toDateTime, QStringLiteral("2026-12-15 11:55:00"));
    // The request carries the same two times as the controller. Both copies are checked because
    // the order is sent from the request while the form shows the controller's values.
    EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), QStringLiteral("2026-12-15 10:55:00"));
    EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), QStringLiteral("2026-12-15 11:55:00"));
    EXPECT_EQ(reservations->fromDateText, QStringLiteral("December-15-2026"));
    EXPECT_EQ(reservations->toDateText, QStringLiteral("December-15-2026"));
    EXPECT_EQ(reservations->selectedDate, QStringLiteral("2026-12-15"));
    EXPECT_EQ(reservations->selectedFromSlot, ReservationController::kNoSlot);
    EXPECT_EQ(reservations->selectedToSlot, ReservationController::kNoSlot);
    EXPECT_EQ(reservations->deliveryTypeSelection, (QList<bool>{true, false}));
    EXPECT_EQ(reservations->deliveryTypeLabel, QStringLiteral(""));
    EXPECT_FALSE(common->reservationOrderView);
    EXPECT_FALSE(sales->selectedReservation.reservationId);
    EXPECT_TRUE(reservations->nameController.isEmpty());

    // Today's reservations, each on its quarter hour.
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-15")});
    EXPECT_EQ(listedIds(), (QStringList{"RES-3001", "RES-3002", "RES-3003", "RES-3004"}));
    // A slot counts quarter hours from midnight, so 44 is 11:00, 54 is 13:30, 76 is 19:00 and 80
    // is 20:00. A missing slot would show as -1.
    QList<qint64> quarterSlots;
    for (const ReservationListModel& r : reservations->reservationList) quarterSlots << r.startSlot.value_or(-1);
    EXPECT_EQ(quarterSlots, (QList<qint64>{44, 54, 76, 80}));

    // The Arabic form names the month in Arabic; the mobile form keeps the customer.
    useLanguage("ar_SA");
    // The layout must be switched before the reset runs, because the reset decides by it whether
    // the name is cleared. The name is set again since the first reset emptied it.
    common->isMobile = true;
    reservations->nameController = QStringLiteral("Huda");
    runTask(reservations->reservInitilaSettings());
    EXPECT_EQ(reservations->fromDateText, QString::fromUtf8("ديسمبر-15-2026"));
    EXPECT_EQ(reservations->nameController, QStringLiteral("Huda"));
    // Today's list is loaded: nothing is asked again.
    EXPECT_EQ(bodiesTo(kListPath).size(), 1);
}

TEST_F(ReservationModuleTest, AChosenDayMovesTheRequestOnlyForTodayOrLater) {
    // The reset gives the request its first times, which the cases then move one after the other.
    runTask(reservations->reservInitilaSettings());
    struct Case {
        const char* what;
        const char* now;
        const char* day;
        const char* selected;
        const char* shownFrom;
        const char* shownTo;
        const char* from; // the request's start afterwards
        const char* to;
    };
    // The order of the cases matters because they share one request. "yesterday" expects the times
    // of 2026-12-20 only because the case before it set them, so moving or removing that case
    // breaks it.
    const Case cases[] = {
        {"today", "2026-12-15T10:52:00", "2026-12-15", "2026-12-15", "December-15-2026", "December-15-2026",
         "2026-12-15 10:55:00", "2026-12-15 11:55:00"},
        {"a later day", "2026-12-15T10:52:00", "2026-12-20", "2026-12-20", "December-20-2026", "December-20-2026",
         "2026-12-20 10:55:00", "2026-12-20 11:55:00"},
        // The past shows its day, the request keeps the later day's times.
        {"yesterday", "2026-12-15T10:52:00", "2026-12-14", "2026-12-14", "December-14-2026", "December-14-2026",
         "2026-12-20 10:55:00", "2026-12-20 11:55:00"},
        // Late in the evening the end lies on the next day.
        {"today late", "2026-12-15T23:20:00", "2026-12-15", "2026-12-15", "December-15-2026", "December-16-2026",
         "2026-12-15 23:20:00", "2026-12-16 00:20:00"},
        // In the last minutes of the day the start carries into the next.
        {"today at the end of the day", "2026-12-15T23:57:00", "2026-12-15", "2026-12-15", "December-16-2026",
         "December-16-2026", "2026-12-16 00:00:00", "2026-12-16 01:00:00"},
        {"a later day at the end of an hour", "2026-12-15T18:58:00", "2026-12-17", "2026-12-17", "December-17-2026",
         "December-17-2026", "2026-12-17 19:00:00", "2026-12-17 20:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its own time. 23:20 is already a multiple of five and stays, ending at
        // 00:20 the next day, while 23:57 rounds up to 00:00 of the next day and moves the shown
        // start day too, though selectedDate stays on the picked day.
        clockNow = at(QString::fromLatin1(c.now));
        QStringList tags;
        {
            // The connection lives only as long as this object. It ends with the block, before the
            // tags list captured by reference goes away at the end of the iteration.
            QObject listening;
            QObject::connect(reservations, &Controller::updated, &listening, [&](const QStringList& t) { tags << t; });
            // The 08:00 passed along with the day has no effect: the expected times all come from
            // the clock.
            runTask(reservations->setDate(QDateTime(QDate::fromString(c.day, Qt::ISODate), QTime(8, 0))));
        }
        EXPECT_EQ(reservations->selectedDate, QString::fromLatin1(c.selected));
        EXPECT_EQ(reservations->fromDateText, QString::fromLatin1(c.shownFrom));
        EXPECT_EQ(reservations->toDateText, QString::fromLatin1(c.shownTo));
        EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or(""), QString::fromLatin1(c.from));
        EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), QString::fromLatin1(c.to));
        // The controller's own times must move, or stay, together with the request's, so both are
        // compared with the same text.
        EXPECT_EQ(reservations->fromDateTime, QString::fromLatin1(c.from));
        EXPECT_EQ(reservations->toDateTime, QString::fromLatin1(c.to));
        EXPECT_TRUE(tags.contains("reserv-home"));
    }
    // The shown times follow the clock even for the past.
    clockNow = at("2026-12-15T09:31:00");
    // 2026-12-01 lies before the clock's day, so this call takes the branch that leaves the
    // request alone. 09:31 still rounds up to 09:35 for the shown start, with the end an hour
    // later.
    runTask(reservations->setDate(QDateTime(QDate(2026, 12, 1), QTime(0, 0))));
    EXPECT_EQ(reservations->fromTime, QStringLiteral("09:35"));
    EXPECT_EQ(reservations->toTime, QStringLiteral("10:35"));
    EXPECT_EQ(reservations->reservDate, QStringLiteral("2026-12-01"));
}

TEST_F(ReservationModuleTest, AChosenEndDayKeepsTheChosenEndTime) {
    struct Case {
        const char* toTime; // nullptr: none chosen yet
        const char* day;
        const char* shown;
        const char* end;
    };
    const Case cases[] = {
        {"11:55", "2026-12-15", "December-15-2026", "2026-12-15 11:55:00"},
        {"00:30", "2026-12-16", "December-16-2026", "2026-12-16 00:30:00"},
        {"23:30", "2027-01-02", "January-02-2027", "2027-01-02 23:30:00"},
        // Nothing chosen: the clock's time, as it is.
        {nullptr, "2026-12-18", "December-18-2026", "2026-12-18 10:52:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // The end time is set afresh for each case, and the last one removes it. setTodate then
        // falls back to the clock's 10:52 and, unlike a reset, does not round it to 10:55.
        reservations->toTime = c.toTime ? std::optional<QString>(QString::fromLatin1(c.toTime)) : std::nullopt;
        // The 15:40 in the argument must not show up in any result. Only the day is taken from it,
        // and the time of day comes from toTime or the clock.
        runTask(reservations->setTodate(QDateTime(QDate::fromString(c.day, Qt::ISODate), QTime(15, 40))));
        EXPECT_EQ(reservations->toDateText, QString::fromLatin1(c.shown));
        EXPECT_EQ(reservations->toDateTime, QString::fromLatin1(c.end));
        EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), QString::fromLatin1(c.end));
    }
    // Without a day: today.
    reservations->toTime = QStringLiteral("12:00");
    // With no argument the day comes from the clock, 2026-12-15, and is joined with the 12:00
    // chosen above.
    runTask(reservations->setTodate());
    EXPECT_EQ(reservations->toDateTime, QStringLiteral("2026-12-15 12:00:00"));
}

TEST_F(ReservationModuleTest, EveryHalfHourRowOfTheDayCanBeBookedForOneHour) {
    ASSERT_EQ(reservations->rowScrollControllers.size(), ReservationController::kPlannerRows);
    // The planner's rows carry only a time of day, so the day they belong to has to be set before
    // a row is turned into a date and time.
    reservations->reservDate = QStringLiteral("2026-12-15");
    const QDateTime midnight(QDate(2026, 12, 15), QTime(0, 0));
    // Row n starts n half hours after midnight and books one hour: row 21 is 10:30 to 11:30. The
    // expected values are computed with QDateTime, so the change of day in the last rows follows
    // by itself.
    for (int row = 0; row < ReservationController::kPlannerRows; ++row) {
        SCOPED_TRACE(row);
        const QDateTime start = midnight.addSecs(row * 1800);
        const QDateTime end = start.addSecs(3600);
        EXPECT_EQ(ReservationController::calculateFromTime(row), start.toString("HH:mm"));
        runTask(reservations->calculateDecimaltoTime(row));
        EXPECT_EQ(reservations->fromTime, start.toString("HH:mm"));
        EXPECT_EQ(reservations->toTime, end.toString("HH:mm"));
        EXPECT_EQ(reservations->fromDateTime, start.toString("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(reservations->toDateTime, end.toString("yyyy-MM-dd HH:mm:ss"));
        EXPECT_EQ(sales->orderRequest.reservationToDateAndTime.value_or(""), end.toString("yyyy-MM-dd HH:mm:ss"));
    }
    // The last rows end on the next day.
    EXPECT_EQ(reservations->toDateTime, QStringLiteral("2026-12-16 00:30:00"));
    // The static helper only converts a number to a time of day and wraps after 47, the last row.
    // Refusing a row outside the planner is left to calculateDecimaltoTime.
    EXPECT_EQ(ReservationController::calculateFromTime(48), QStringLiteral("00:00"));
    // A row outside the planner changes nothing.
    runTask(reservations->calculateDecimaltoTime(48));
    // This is still the start of row 47, the last one the loop chose.
    EXPECT_EQ(reservations->fromDateTime, QStringLiteral("2026-12-15 23:30:00"));

    // Each listed start on its quarter hour; an unreadable start gets none.
    QList<ReservationListModel> listed;
    // The slot is the hour times four plus the full quarters of the minutes. 10:20 gives 40 + 1 =
    // 41 and 23:59:59 gives 92 + 3 = 95, so a start is rounded down to its quarter. Both the blank
    // and the "T" between date and time are read.
    for (const char* start : {"2026-12-15 10:00:00", "2026-12-15 10:20:00", "2026-12-15T10:45:00",
                              "2026-12-15 23:59:59", "2026-12-15 00:00:00", "tomorrow", ""}) {
        ReservationListModel r;
        if (*start) r.reservationFromDateTime = QString::fromLatin1(start);
        listed << r;
    }
    listed << ReservationListModel();
    // The slots are written into the list that is passed in. The call returns false for this list,
    // yet the readable starts before and after the unreadable one are expected to have their
    // slots.
    EXPECT_FALSE(reservations->prossesReservationTime(listed));
    QList<qint64> quarterSlots;
    // -1 stands for a reservation without a slot. It cannot be mixed up with slot 0, which is
    // midnight.
    for (const ReservationListModel& r : listed) quarterSlots << r.startSlot.value_or(-1);
    EXPECT_EQ(quarterSlots, (QList<qint64>{40, 41, 43, 95, 0, -1, -1, -1}));
}

TEST_F(ReservationModuleTest, OnlyEatInReservationsOverlappingTheChosenRangeHoldTheirTables) {
    struct Case {
        const char* what;
        QList<ReservationListModel> listed;
        QStringList ids;
        bool tableFree;
        QStringList flags; // of tables 1 to 3 afterwards
    };
    // Both ends of the range count as overlapping. A reservation ending at exactly 12:00:00 or
    // starting at exactly 13:00:00 holds its table, while one ending at 11:59:59 does not.
    const char* from = "2026-12-15 12:00:00";
    const char* to = "2026-12-15 13:00:00";
    // Two delivery types appear here: EFR reservations hold tables and PFS ones do not, even over
    // the very same hours. When all three tables are held, isTableFree turns false and the flags
    // stay "N"; flags are only written while a table is left.
    const QList<Case> cases = {
        {"a reservation ending when the range starts", {heldTable("A", "EFR", "2026-12-15 11:00:00", from, 3)},
         {"3"}, true, {"N", "N", "Y"}},
        {"one starting when the range ends", {heldTable("A", "EFR", to, "2026-12-15 14:00:00", 2)}, {"2"}, true,
         {"N", "Y", "N"}},
        {"one containing the range", {heldTable("A", "EFR", "2026-12-15 09:00:00", "2026-12-15 18:00:00", 1)}, {"1"},
         true, {"Y", "N", "N"}},
        {"one before the range", {heldTable("A", "EFR", "2026-12-15 10:00:00", "2026-12-15 11:59:59", 1)}, {}, true,
         {"N", "N", "N"}},
        {"a take out", {heldTable("A", "PFS", from, to, 1)}, {}, true, {"N", "N", "N"}},
        {"a table record flagged free still counts", {heldTable("A", "EFR", from, to, 2, "N")}, {"2"}, true,
         {"N", "Y", "N"}},
        {"a repeated table counts once",
         {heldTable("A", "EFR", from, to, 1), heldTable("B", "EFR", from, to, 3), heldTable("C", "EFR", from, to, 1)},
         {"1", "3"}, true, {"Y", "N", "Y"}},
        {"every table held",
         {heldTable("A", "EFR", from, to, 3), heldTable("B", "EFR", from, to, 1), heldTable("C", "EFR", from, to, 2)},
         {"3", "1", "2"}, false, {"N", "N", "N"}},
        // Three ids for three tables, but one is no table of the branch and one is none.
        {"unknown and empty ids fill no table",
         {heldTable("A", "EFR", from, to, 1), heldTable("B", "EFR", from, to, 99), heldTable("C", "EFR", from, to, {}),
          heldTable("D", "EFR", from, to, 2)},
         {"1", "99", "", "2"}, true, {"Y", "Y", "N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check writes its result into these tables, so each case needs a new set. Otherwise a
        // "Y" from an earlier case would carry over.
        sales->tableListResponse.data = branchTablesOneToThree();
        reservations->reservationList = c.listed;
        reservations->fromDateTime = QString::fromLatin1(from);
        reservations->toDateTime = QString::fromLatin1(to);
        reservations->isTableFree = true;
        // The result only says that the times could be read. It is true even when every table is
        // held; whether one is free is told by isTableFree.
        EXPECT_TRUE(runTask(reservations->findReserRanges()));
        // The ids come in the order of the reservations, not sorted, and a repeated table keeps
        // its first place. Ids that match no table of the branch are listed as well.
        EXPECT_EQ(reservations->reservedTableIds, c.ids);
        EXPECT_EQ(reservations->isTableFree, c.tableFree);
        QStringList flags;
        for (const TableListResponseModel& t : *sales->tableListResponse.data) flags << t.occupancyFlag.value_or("-");
        EXPECT_EQ(flags, c.flags);
    }
    EXPECT_TRUE(widgets->failedToasts().isEmpty());

    // An unreadable time marks nothing and says so.
    struct Bad {
        const char* what;
        ReservationListModel listed;
        const char* chosenFrom;
    };
    const Bad bad[] = {
        {"a reservation's end", heldTable("A", "EFR", from, "soon", 1), from},
        {"a reservation without a start", heldTable("A", "EFR", "", to, 1), from},
        {"the chosen start", heldTable("A", "EFR", from, to, 1), "noon"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        widgets->okToasts.clear();
        widgets->failed.clear();
        sales->tableListResponse.data = branchTablesOneToThree();
        // The first reservation is readable and overlaps the range, so table 3 would be marked if
        // the check wrote as it went. All three flags must stay "N": one unreadable time stops the
        // whole marking.
        reservations->reservationList = {heldTable("Z", "EFR", from, to, 3), b.listed};
        reservations->fromDateTime = QString::fromLatin1(b.chosenFrom);
        reservations->toDateTime = QString::fromLatin1(to);
        EXPECT_FALSE(runTask(reservations->findReserRanges()));
        QStringList flags;
        for (const TableListResponseModel& t : *sales->tableListResponse.data) flags << t.occupancyFlag.value_or("-");
        EXPECT_EQ(flags, (QStringList{"N", "N", "N"}));
        EXPECT_EQ(widgets->failedToasts(), QStringList{"Error / Date not valid"});
    }
}

TEST_F(ReservationModuleTest, TheOrderTypeChoiceReachesTheRequest) {
    QStringList tags;
    // Declared after the tags list and so destroyed before it, which ends the connection while the
    // captured list still exists.
    QObject listening;
    QObject::connect(reservations, &Controller::updated, &listening, [&](const QStringList& t) { tags << t; });
    // Index 1 stands for eat in (EFR) and index 0 for take out (PFS). The choice has to reach the
    // code, the label, the pair of button states, the request and the sales screen together.
    runTask(reservations->selectedValueLanguage(1));
    EXPECT_EQ(reservations->deliveryType, QStringLiteral("EFR"));
    EXPECT_EQ(reservations->deliveryTypeLabel, QStringLiteral("eat_in_label"));
    EXPECT_EQ(reservations->deliveryTypeSelection, (QList<bool>{false, true}));
    EXPECT_EQ(sales->orderRequest.deliveryType.value_or(""), QStringLiteral("EFR"));
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("eat_in_label"));
    runTask(reservations->selectedValueLanguage(0));
    EXPECT_EQ(reservations->deliveryType, QStringLiteral("PFS"));
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("take_out_label"));
    EXPECT_EQ(reservations->deliveryTypeSelection, (QList<bool>{true, false}));
    EXPECT_TRUE(tags.contains("delivery-type"));
    EXPECT_TRUE(tags.contains("reserv-home"));
    // Emptied so that the next comparison sees only what onScaleUpdate announces, which must be
    // exactly one tag.
    tags.clear();
    reservations->onScaleUpdate();
    EXPECT_EQ(tags, QStringList{"reserv-home"});
}

TEST_F(ReservationModuleTest, EachOnlineLoadReplacesTheStoredListAndOfflineShowsTheAskedDay) {
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    EXPECT_EQ(listedIds().size(), 4);
    EXPECT_EQ(storedReservations().size(), 4);
    // The loaded day is not asked again; another day always is.
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-16")));
    // Three loads were asked for but two requests went out, since the repeated 2026-12-15 was
    // answered from the list already held.
    EXPECT_EQ(bodiesTo(kListPath), (QStringList{listBody("2026-12-15"), listBody("2026-12-16")}));
    EXPECT_EQ(reservations->reservListDate, QStringLiteral("2026-12-16"));
    EXPECT_EQ(listedIds(), QStringList{"RES-3005"});
    QList<ReservationListModel> stored = storedReservations();
    // One entry, not five: the second day's load replaced the four stored before instead of adding
    // to them.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().reservationId.value_or(""), QStringLiteral("RES-3005"));
    // Slot 48 is 12:00. The slots are worked out before the list is stored, so a list read back
    // offline already has them.
    EXPECT_EQ(stored.first().startSlot.value_or(-1), 48);

    // Offline: only the asked day of this company and branch.
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    // A copy of a reservation of 2026-12-15 that differs in id and branch only. If it turned up in
    // the offline list, the branch filter would be the part that failed.
    ReservationListModel otherBranch = reservations->reservationList.first();
    otherBranch.reservationId = QStringLiteral("OTHER");
    otherBranch.branchCode = QStringLiteral("B02");
    {
        // This is the box storedReservations reads. The entry is added straight to it because an
        // online load would replace the whole content.
        auto box = runTask(Crenn().openBox<ReservationListModel>(QStringLiteral("reslistbox501")));
        runTask(box->add(otherBranch));
    }
    // Cleared before going offline, so that the empty log at the end proves that none of the
    // offline loads sent a request.
    backend->clearLog();
    common->isOnline = false;
    struct Case {
        const char* day;
        QStringList ids;
    };
    // The last online load was for 2026-12-15, so nothing is stored for the 16th. Asking for the
    // 15th again afterwards shows that an empty day does not wipe the store.
    const Case cases[] = {
        {"2026-12-15", {"RES-3001", "RES-3002", "RES-3003", "RES-3004"}},
        {"2026-12-16", {}},
        {"2026-12-15", {"RES-3001", "RES-3002", "RES-3003", "RES-3004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        runTask(reservations->getReservOrdersList(QString::fromLatin1(c.day)));
        EXPECT_EQ(listedIds(), c.ids);
    }
    EXPECT_EQ(reservations->reservationList.first().startSlot.value_or(-1), 44);
    EXPECT_TRUE(bodiesTo(kListPath).isEmpty());
    EXPECT_TRUE(widgets->failedToasts().isEmpty());
}

TEST_F(ReservationModuleTest, AFailedOrUnreadableLoadChangesNoStoredListAndShowsNoOtherDay) {
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    ASSERT_EQ(listedIds().size(), 4);
    struct Case {
        const char* what;
        TestBackend::Reply reply;
        QString toast;
    };
    // The reply is valid JSON with status 200, but customerName is a number where the model
    // expects a text, so the failure comes from reading the list and not from the request.
    TestBackend::Json unreadable = TestBackend::Json::array();
    unreadable.push_back({{"reservationId", "R-1"}, {"customerName", 5}});
    const Case cases[] = {
        {"a server error", TestBackend::Reply::json({{"message", "Down for maintenance"}}, 500),
         "Error / Down for maintenance"},
        {"an unreadable list", TestBackend::Reply::ok(unreadable), "Error / Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        widgets->okToasts.clear();
        widgets->failed.clear();
        // Each case installs its own reply on the same path. The lambda keeps a copy because it
        // may be called after this iteration's values are gone.
        backend->route("POST", kListPath, [reply = c.reply](const TestBackend::Request&) { return reply; });
        // The day differs from the loaded one, otherwise no request would go out. The second case
        // asks for the same day again and still gets its own error, so a failed day does not count
        // as loaded.
        runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-16")));
        // The four reservations of the 15th must leave the screen, or they would appear under the
        // 16th.
        EXPECT_TRUE(reservations->reservationList.isEmpty());
        EXPECT_EQ(widgets->failedToasts(), QStringList{c.toast});
        EXPECT_EQ(storedReservations().size(), 4);
    }
}

TEST_F(ReservationModuleTest, ACancelReloadsTheDayTheReservationStartsOn) {
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    backend->clearLog();
    QStringList tags;
    QObject listening;
    QObject::connect(reservations, &Controller::updated, &listening, [&](const QStringList& t) { tags << t; });
    // The list shows the 15th while the cancelled reservation starts on the 16th. The day to
    // reload is taken from this start text, so the shown day changes with the cancel.
    runTask(reservations->cancelReservationOrder(QStringLiteral("RES-3005"), QStringLiteral("2026-12-16 12:00:00")));
    EXPECT_EQ(bodiesTo(kCancelPath),
              QStringList{R"({"companyCode":"C101","branchCode":"B01","reservationId":"RES-3005"})"});
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-16")});
    // RES-3005 was the only reservation of that day, so the reloaded list is empty.
    EXPECT_TRUE(reservations->reservationList.isEmpty());
    EXPECT_EQ(reservations->reservListDate, QStringLiteral("2026-12-16"));
    EXPECT_TRUE(tags.contains("reserv-home"));
    EXPECT_FALSE(reservations->cancelRunning);

    // Without a start, today is loaded again, without the cancelled one.
    backend->clearLog();
    // RES-3002 belongs to 2026-12-15, the day loaded when no start is given, which is why the
    // reloaded list shows its absence.
    runTask(reservations->cancelReservationOrder(QStringLiteral("RES-3002"), std::nullopt));
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-15")});
    EXPECT_EQ(listedIds(), (QStringList{"RES-3001", "RES-3003", "RES-3004"}));
    EXPECT_TRUE(widgets->failedToasts().isEmpty());
}

TEST_F(ReservationModuleTest, ARefusedFailedOfflineOrRepeatedCancelKeepsTheList) {
    runTask(reservations->getReservOrdersList(QStringLiteral("2026-12-15")));
    const QStringList before = listedIds();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int cancelRequests;
        QStringList toasts;
    };
    // What a case arranges stays in force for the next ones. The first relies on the double's own
    // answer and must come before the routes are replaced; the offline case is last because no
    // request would leave after it.
    const QList<Case> cases = {
        {"an unknown reservation", [] {}, 1, {"Error / Reservation not found"}},
        {"a refusal without a message",
         [this] {
             backend->route("POST", kCancelPath, [](const TestBackend::Request&) {
                 // No message comes with this refusal, so the toast falls back to the general
                 // connection text.
                 return TestBackend::Reply::json({{"responseCode", 0}});
             });
         },
         1, {"Error / No Internet Connection"}},
        {"a server error",
         [this] {
             backend->route("POST", kCancelPath, [](const TestBackend::Request&) {
                 return TestBackend::Reply::json({{"message", "Cancel failed"}}, 500);
             });
         },
         1, {"Error / Cancel failed"}},
        {"offline", [this] { common->isOnline = false; }, 0, {"Error / You are Offline"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend->clearLog();
        widgets->okToasts.clear();
        widgets->failed.clear();
        c.arrange();
        runTask(reservations->cancelReservationOrder(QStringLiteral("RES-9999"), QStringLiteral("2026-12-15 11:00:00")));
        EXPECT_EQ(bodiesTo(kCancelPath).size(), c.cancelRequests);
        // The list is reloaded only after a successful cancel. A failed one must leave the shown
        // reservations as they were, without even asking for them.
        EXPECT_TRUE(bodiesTo(kListPath).isEmpty());
        EXPECT_EQ(listedIds(), before);
        EXPECT_EQ(widgets->failedToasts(), c.toasts);
        // The flag has to be released on every way out, offline included. If it stayed set, later
        // cancels would be ignored as repeats.
        EXPECT_FALSE(reservations->cancelRunning);
    }

    // A second cancel while the first waits for its reply sends nothing.
    common->isOnline = true;
    backend->clearLog();
    backend->route("POST", kCancelPath, [](const TestBackend::Request&) {
        return TestBackend::Reply::ok(TestBackend::Json());
    });
    // The task is started but not waited for, so its reply is still outstanding when the second
    // call is made. Running it to its end here would let both cancels through.
    auto first = reservations->cancelReservationOrder(QStringLiteral("RES-3001"), std::nullopt);
    runTask(reservations->cancelReservationOrder(QStringLiteral("RES-3001"), std::nullopt));
    // The first cancel is finished before the requests are counted, and nothing is left running
    // when the fixture is torn down.
    runTask(std::move(first));
    EXPECT_EQ(bodiesTo(kCancelPath).size(), 1);
}

TEST_F(ReservationModuleTest, TheBackendNeverGivesACancelledReservationsIdAgain) {
    // Posts straight to the backend double, past the controller, and returns the id the double
    // gave to the new reservation.
    const auto save = [this](const char* name) {
        const TestBackend::Json body = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"customerName", name},
                                        {"reservationFromDateTime", "2026-12-15 18:00:00"},
                                        {"reservationToDateTime", "2026-12-15 19:00:00"}, {"status", "A"}};
        const DioResult reply =
            runTask(DioServices().post(body, QStringLiteral("api/online/counter/reservation/order/save")));
        return QString::fromStdString(reply.data()["data"]["reservationId"].get<std::string>());
    };
    EXPECT_EQ(save("Huda"), QStringLiteral("RSV-1"));
    EXPECT_EQ(save("Omar"), QStringLiteral("RSV-2"));
    // One of the two saved reservations is left after this cancel. An id counted from what remains
    // would be RSV-2 a second time, so the next save must give RSV-3.
    runTask(reservations->cancelReservationOrder(QStringLiteral("RSV-1"), QStringLiteral("2026-12-15 18:00:00")));
    // The test never loaded a list itself: these ids come from the reload that the cancel does for
    // the day it was given.
    EXPECT_FALSE(listedIds().contains("RSV-1"));
    EXPECT_TRUE(listedIds().contains("RSV-2"));
    EXPECT_EQ(save("Sara"), QStringLiteral("RSV-3"));
}

// Cancelling a booking cancels the order made from it: it leaves the open
// orders and its table is free again.
TEST_F(ReservationModuleTest, CancellingABookingCancelsItsOrderAndFreesItsTable) {
    const TestBackend::Json booking = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"customerName", "Huda"},
                                       {"deliveryType", "EFR"}, {"reservationFromDateTime", "2026-12-15 12:00:00"},
                                       {"reservationToDateTime", "2026-12-15 13:00:00"}, {"status", "A"},
                                       {"reservationTables", {{{"tableId", "1"}}}}};
    const DioResult saved = runTask(DioServices().post(booking, QStringLiteral("api/online/counter/reservation/order/save")));
    const std::string id = saved.data()["data"]["reservationId"].get<std::string>();
    // The order names the reservation it was made from. That link is what ties it to the booking,
    // as the controller's cancel sends the company, the branch and the reservation id but no
    // order.
    const TestBackend::Json order = {{"companyCode", "C101"}, {"branchCode", "B01"}, {"deliveryType", "EFR"},
                                     {"tableId", "1"}, {"reservationId", id},
                                     {"orderItems", {{{"itemId", "1"}, {"purchaseCount", "1"}}}}};
    const DioResult made = runTask(DioServices().post(order, QStringLiteral("api/auth/erp/counter/order/init")));
    ASSERT_EQ(made.statusCode(), 200);
    const TestBackend::Json orderId = made.data()["data"]["orderId"];
    // The backend is asked anew on each call, so the same helper gives the state before and after
    // the cancel.
    const auto openOrders = [] {
        const TestBackend::Json body = {{"companyCode", "C101"}, {"branchCode", "B01"}};
        const DioResult reply =
            runTask(DioServices().post(body, QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite")));
        QStringList ids;
        for (const auto& row : reply.data()["data"]) ids << QString::fromStdString(row["orderId"].get<std::string>());
        return ids;
    };
    // Table ids are sent as texts in the booking and the order but come back as numbers in the
    // table list, hence the comparison with 1.
    const auto tableOneFlag = [] {
        const TestBackend::Json body = {{"companyCode", "C101"}, {"branchCode", "B01"}};
        const DioResult reply = runTask(DioServices().post(body, QStringLiteral("api/auth/erp/counter/table/list")));
        for (const auto& t : reply.data()["data"])
            if (t["tableId"] == 1) return QString::fromStdString(t["occupancyFlag"].get<std::string>());
        // Without a table 1 the result is a null string, which equals neither "Y" nor "N", so a
        // missing table fails both checks.
        return QString();
    };
    const QString madeId = QString::fromStdString(orderId.get<std::string>());
    // The order must be open and the table occupied first. Otherwise the checks after the cancel
    // would pass without it having changed anything.
    ASSERT_TRUE(openOrders().contains(madeId));
    ASSERT_EQ(tableOneFlag(), "Y");

    runTask(reservations->cancelReservationOrder(QString::fromStdString(id), QStringLiteral("2026-12-15 12:00:00")));
    EXPECT_FALSE(listedIds().contains(QString::fromStdString(id)));
    EXPECT_FALSE(openOrders().contains(madeId));
    EXPECT_EQ(tableOneFlag(), "N");
}
