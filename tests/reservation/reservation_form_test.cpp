// The reservation form: what its fields take, Next's checks in their order,
// the eat-in table check and the hand-over to the sales screen.

#include "reservation/reservation_planner_fixture.h"

#include "common/components/month_calendar_view.h"
#include "modules/sales/screens/sub_screens/table_list_view.h"

namespace {

struct NextRefusal {
    const char* what;
    QString name;
    QString mobile;
    QString from;
    QString to;
    QString told;
};

} // namespace

class ReservationFormTest : public ReservationPlannerTest {
protected:
    void SetUp() override {
        ReservationPlannerTest::SetUp();
        if (HasFatalFailure()) return;
        runTask(reservations->reservInitilaSettings());
        backend->clearLog();
        onUpdate(sales, {QStringLiteral("sales-table")}, host ? static_cast<QObject*>(host) : sales,
                 [this] { ++tableAnnouncements; });
    }
    void fillCustomer(const QString& name = QStringLiteral("Huda"), const QString& mobile = QStringLiteral("0551234567")) {
        retype("reservationNameField", name);
        retype("reservationMobileField", mobile);
    }
    void next() {
        tapNamed("reservationNext");
        waitUntil([&] { return !reservations->nextRunning; });
        flush();
    }
    int tableAnnouncements = 0;
};

TEST_F(ReservationFormTest, TheFieldsTakeNamesInBothScriptsAndMobilesOfTheAcceptedForms) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        show(new ReservationRightView());
        retype("reservationNameField", "Ali-Hassan.");
        EXPECT_EQ(field("reservationNameField")->text(), "AliHassan");
        retype("reservationNameField", QString::fromUtf8("هدى علي"));
        EXPECT_EQ(field("reservationNameField")->text(), QString::fromUtf8("هدى علي"));
        EXPECT_EQ(reservations->nameController, QString::fromUtf8("هدى علي"));
        EXPECT_EQ(sales->orderRequest.customerName.value_or(""), QString::fromUtf8("هدى علي"));
        // Twelve digits at most, or a leading "+" and twelve.
        retype("reservationMobileField", "0551234567890");
        EXPECT_EQ(field("reservationMobileField")->text(), "055123456789");
        retype("reservationMobileField", "+9665512345678");
        EXPECT_EQ(field("reservationMobileField")->text(), "+966551234567");
        retype("reservationMobileField", "05a5");
        EXPECT_EQ(field("reservationMobileField")->text(), "055");
        EXPECT_EQ(sales->orderRequest.mobile.value_or(""), "055");
        // The order types of a restaurant.
        QStringList types;
        for (int i = 0; i < 2; ++i) types << linesOf(named(QStringLiteral("reservationOrderType%1").arg(i)));
        EXPECT_EQ(types, QString(locale) == "en_EN" ? QStringList({"Take Out", "Eat In"})
                                                    : QStringList({QString::fromUtf8("سفري"), QString::fromUtf8("محلي")}));
    }
    // A service merchant's are external and internal service.
    useLanguage("en_EN");
    auth->merchantType = QStringLiteral("SERVICE");
    show(new ReservationRightView());
    EXPECT_EQ(linesOf(named("reservationOrderType0")) + linesOf(named("reservationOrderType1")),
              (QStringList{"External", "Internal"}));
    // The second button chooses eat in for the request.
    tapNamed("reservationOrderType1");
    ASSERT_TRUE(waitUntil([&] { return reservations->deliveryType.value_or("") == "EFR"; }));
    EXPECT_EQ(sales->orderRequest.deliveryType.value_or(""), "EFR");
    EXPECT_TRUE(named("reservationOrderType1")->property("chosen").toBool());
    EXPECT_FALSE(named("reservationOrderType0")->property("chosen").toBool());
}

TEST_F(ReservationFormTest, NextChecksTheEntryInItsOrderAndARefusalChangesNothing) {
    show(new ReservationRightView());
    const QString later = "2026-12-15 13:00:00";
    const QString laterEnd = "2026-12-15 14:00:00";
    const NextRefusal refusals[] = {
        {"a start before now, before the blank name", "", "", "2026-12-15 09:52:00", "2026-12-15 10:52:00",
         "Error / Date not valid"},
        {"an end before now", "Huda", "0551234567", later, "2026-12-15 10:00:00", "Error / Date not valid"},
        {"a name of blanks", "   ", "", later, laterEnd, "Error / Name is missing"},
        {"no mobile", "Huda", "", later, laterEnd, "Error / Phone number is missing"},
        {"an end before the start, before the bad mobile", "Huda", "0612345678", later, "2026-12-15 12:30:00",
         "Error / Date not valid"},
        {"ten digits beginning with 0 6", "Huda", "0612345678", later, laterEnd,
         "Error / Please enter a valid mobile number"},
        {"too short", "Huda", "12345", later, laterEnd, "Error / Please enter a valid mobile number"},
        {"a Saudi number without its 5", "Huda", "0412345678", later, laterEnd,
         "Error / Please enter a valid mobile number"},
    };
    QList<TableListResponseModel> tables(1);
    tables[0].tableId = 7;
    for (const NextRefusal& c : refusals) {
        SCOPED_TRACE(c.what);
        sales->tableListResponse.data = tables;
        fillCustomer(c.name, c.mobile);
        chooseRange(c.from, c.to);
        widgets->okToasts.clear();
        widgets->failed.clear();
        next();
        EXPECT_EQ(widgets->failedToasts(), QStringList{c.told});
        EXPECT_EQ(home->moduleCode(), "RESERV");
        EXPECT_TRUE(navigation.calls.isEmpty());
        ASSERT_TRUE(sales->tableListResponse.data);
        EXPECT_EQ(sales->tableListResponse.data->size(), 1);
        EXPECT_TRUE(backend->requestsTo(kTablesPath).isEmpty());
    }

    // The accepted forms of a mobile go on (take out goes straight to sales).
    for (const char* mobile : {"0551234567", "551234567", "966551234567", "+966551234567", "9876543210"}) {
        SCOPED_TRACE(mobile);
        home->moduleCode.set(QStringLiteral("RESERV"));
        fillCustomer("Huda", mobile);
        chooseRange(later, laterEnd);
        widgets->okToasts.clear();
        widgets->failed.clear();
        next();
        EXPECT_TRUE(widgets->failedToasts().isEmpty());
        EXPECT_EQ(home->moduleCode(), "SALE");
        EXPECT_EQ(sales->selectedOrderType, "take_out_label");
    }
    // Take out never asks for tables.
    EXPECT_TRUE(backend->requestsTo(kTablesPath).isEmpty());
}

TEST_F(ReservationFormTest, EatInGoesOnWhileATableIsFreeInTheRangeOfItsStartDay) {
    show(new ReservationRightView());
    fillCustomer();
    tapNamed("reservationOrderType1");
    ASSERT_TRUE(waitUntil([&] { return reservations->deliveryType.value_or("") == "EFR"; }));
    auto flagsOf = [&] {
        QStringList out;
        for (const TableListResponseModel& t : sales->tableListResponse.data.value_or(QList<TableListResponseModel>()))
            out << QString::number(t.tableId.value_or(0)) + t.occupancyFlag.value_or("-");
        return out;
    };

    // 11:00 to 20:00 overlaps reservations on all three tables: none is free.
    chooseRange("2026-12-15 11:00:00", "2026-12-15 20:00:00");
    next();
    EXPECT_EQ(plainToasts(), QStringList{"Table is not free"});
    EXPECT_EQ(home->moduleCode(), "RESERV");
    EXPECT_FALSE(reservations->isTableFree);
    EXPECT_EQ(flagsOf(), (QStringList{"1N", "2N", "3N"}));
    EXPECT_EQ(backend->requestsTo(kTablesPath).size(), 1);
    EXPECT_EQ(tableAnnouncements > 0, true);

    // 20:00 to 20:30 leaves the terrace free: its two held tables are marked.
    toasts->dismissAll();
    chooseRange("2026-12-15 20:00:00", "2026-12-15 20:30:00");
    next();
    EXPECT_TRUE(plainToasts().isEmpty());
    EXPECT_EQ(home->moduleCode(), "SALE");
    EXPECT_EQ(flagsOf(), (QStringList{"1Y", "2Y", "3N"}));
    EXPECT_EQ(sales->selectedOrderType, "eat_in_label");
    EXPECT_EQ(backend->requestsTo(kTablesPath).size(), 2);

    // A range of another day is checked against that day's reservations.
    home->moduleCode.set(QStringLiteral("RESERV"));
    backend->clearLog();
    chooseRange("2026-12-16 12:00:00", "2026-12-16 13:00:00");
    next();
    EXPECT_EQ(bodiesTo(kListPath), QStringList{listBody("2026-12-16")});
    EXPECT_EQ(home->moduleCode(), "SALE");

    // On a phone the sales route opens over the sheet.
    home->moduleCode.set(QStringLiteral("RESERV"));
    phone = true;
    common->isMobile = true;
    chooseRange("2026-12-15 20:00:00", "2026-12-15 20:30:00");
    next();
    EXPECT_EQ(navigation.calls, QStringList{"to /sales"});
    EXPECT_EQ(home->moduleCode(), "RESERV");
}

TEST_F(ReservationFormTest, EatInWithoutAKnownTableOrAfterAFailedFetchFindsNoFreeTable) {
    show(new ReservationRightView());
    fillCustomer();
    tapNamed("reservationOrderType1");
    ASSERT_TRUE(waitUntil([&] { return reservations->deliveryType.value_or("") == "EFR"; }));
    chooseRange("2026-12-15 15:00:00", "2026-12-15 16:00:00");

    // The branch has no table.
    backend->state()["sales_masters"]["tables"] = TestBackend::Json::array();
    next();
    EXPECT_EQ(plainToasts(), QStringList{"Table is not free"});
    EXPECT_EQ(home->moduleCode(), "RESERV");

    // The fetch fails: the list stays empty, no message of its own.
    toasts->dismissAll();
    widgets->okToasts.clear();
    widgets->failed.clear();
    backend->route("POST", kTablesPath, [](const TestBackend::Request&) {
        return TestBackend::Reply::badRequest(QStringLiteral("Tables are not available"));
    });
    next();
    EXPECT_EQ(plainToasts(), QStringList{"Table is not free"});
    EXPECT_TRUE(widgets->failedToasts().isEmpty());
    EXPECT_EQ(home->moduleCode(), "RESERV");
    EXPECT_TRUE(sales->tableListResponse.data.value_or(QList<TableListResponseModel>()).isEmpty());
}

TEST_F(ReservationFormTest, ASecondNextWhileTheTableCheckRunsIsIgnored) {
    show(new ReservationRightView());
    fillCustomer();
    tapNamed("reservationOrderType1");
    ASSERT_TRUE(waitUntil([&] { return reservations->deliveryType.value_or("") == "EFR"; }));
    chooseRange("2026-12-15 20:00:00", "2026-12-15 20:30:00");
    tapNamed("reservationNext");
    EXPECT_TRUE(reservations->nextRunning);
    tapNamed("reservationNext");
    ASSERT_TRUE(waitUntil([&] { return !reservations->nextRunning; }));
    EXPECT_EQ(backend->requestsTo(kTablesPath).size(), 1);
    EXPECT_EQ(home->moduleCode(), "SALE");
}

TEST_F(ReservationFormTest, OnlyThePhoneLayoutHasABackButtonThatClosesTheSheet) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        phone = false;
        common->isMobile = false;
        show(new ReservationRightView());
        EXPECT_FALSE(named("reservationBack"));
        ASSERT_TRUE(named("reservationNext"));

        phone = true;
        common->isMobile = true;
        int backs = 0;
        show(new ReservationRightView(nullptr, [&backs] { ++backs; }));
        QWidget* back = named("reservationBack");
        QWidget* next = named("reservationNext");
        ASSERT_TRUE(back && next);
        // Back leads on the reading side.
        const int backX = back->mapTo(host, QPoint(0, 0)).x();
        const int nextX = next->mapTo(host, QPoint(0, 0)).x();
        if (QString(locale) == "en_EN") EXPECT_LT(backX, nextX);
        else EXPECT_GT(backX, nextX);
        tapWidget(back);
        EXPECT_EQ(backs, 1);
        EXPECT_EQ(home->moduleCode(), "RESERV");
    }
}

// A table is refused for a booking only by another booking that overlaps the
// range: T2 is occupied now with two guests waiting, yet it is free for the
// afternoon, and once booked at noon T1 leaves T2 as the one table left.
TEST_F(ReservationFormTest, ATableIsRefusedOnlyByABookingThatOverlapsTheRangeNotByWhoSitsThereNow) {
    show(new ReservationRightView());
    fillCustomer();
    tapNamed("reservationOrderType1");
    ASSERT_TRUE(waitUntil([&] { return reservations->deliveryType.value_or("") == "EFR"; }));
    const auto tableNamed = [&](const QString& name) {
        for (const TableListResponseModel& t : sales->tableListResponse.data.value_or(QList<TableListResponseModel>()))
            if (t.tableName.value_or("") == name) return t;
        return TableListResponseModel();
    };
    const auto takenNames = [&] {
        QStringList out;
        for (const TableListResponseModel& t : sales->tableListResponse.data.value_or(QList<TableListResponseModel>()))
            if (TableListComponent::isTaken(t, "RESTAURANT")) out << t.tableName.value_or("-");
        return out;
    };
    struct Case {
        const char* from;
        const char* to;
        QStringList taken;
    };
    for (const Case& c : {Case{"15:00", "16:00", {}}, Case{"16:00", "17:00", {}}, Case{"17:00", "18:00", {}},
                          Case{"20:00", "20:30", {"T1", "T2"}}}) {
        SCOPED_TRACE(c.from);
        home->moduleCode.set(QStringLiteral("RESERV"));
        chooseRange(QStringLiteral("2026-12-15 %1:00").arg(c.from), QStringLiteral("2026-12-15 %1:00").arg(c.to));
        next();
        EXPECT_TRUE(plainToasts().isEmpty());
        ASSERT_EQ(home->moduleCode(), "SALE");
        EXPECT_EQ(takenNames(), c.taken);
    }

    // Booked at noon, T1 and the terrace (its booking ends as the range
    // starts) are taken; T2 is the free table and the cashier can seat the
    // booking there.
    auto& saved = backend->state()["reservations"];
    saved = TestBackend::Json::array();
    saved.push_back(TestBackend::Json::parse(R"({"reservationId":"RSV-90","companyCode":"C101","branchCode":"B01",
        "status":"A","deliveryType":"EFR","customerName":"Noon","reservationFromDateTime":"2026-12-15 12:00:00",
        "reservationToDateTime":"2026-12-15 13:00:00","reservationTables":[{"tableId":"1"}]})"));
    home->moduleCode.set(QStringLiteral("RESERV"));
    reservations->reservationList.clear();
    chooseRange("2026-12-15 12:00:00", "2026-12-15 13:00:00");
    next();
    ASSERT_EQ(home->moduleCode(), "SALE");
    EXPECT_EQ(takenNames(), (QStringList{"T1", "Terrace 1"}));
    widgets->okToasts.clear();
    widgets->failed.clear();
    TableListComponent::tapTable(sales, tableNamed("T2"));
    EXPECT_TRUE(widgets->failedToasts().isEmpty());
    EXPECT_EQ(sales->orderRequest.tableId.value_or(""), "2");

    // With the last table booked as well, Next says no table is free and
    // the form stays.
    saved.push_back(TestBackend::Json::parse(R"({"reservationId":"RSV-91","companyCode":"C101","branchCode":"B01",
        "status":"A","deliveryType":"EFR","customerName":"Late","reservationFromDateTime":"2026-12-15 12:30:00",
        "reservationToDateTime":"2026-12-15 13:30:00","reservationTables":[{"tableId":"2"}]})"));
    home->moduleCode.set(QStringLiteral("RESERV"));
    reservations->reservationList.clear();
    chooseRange("2026-12-15 12:00:00", "2026-12-15 13:00:00");
    next();
    EXPECT_EQ(plainToasts(), QStringList{"Table is not free"});
    EXPECT_EQ(home->moduleCode(), "RESERV");
}

// What Next books is what the form shows: after an eat-in attempt was left
// the form shows take out and books take out; a day picked in the planner's
// calendar shows on the date chips; a reset shows today's date and times.
TEST_F(ReservationFormTest, TheFormBooksTheTypeAndDayItShows) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        runTask(reservations->reservInitilaSettings());
        show(new ReservationHome());
        const auto chip = [&](const char* name) {
            return linesOf(named(QString::fromLatin1(name))).join(' ');
        };
        // The reset shows today's day and the preset times on both chips.
        const QString fromShown = reservations->fromDateText + " " + reservations->fromTime.value_or("?");
        EXPECT_FALSE(reservations->fromDateText.isEmpty());
        EXPECT_NE(reservations->fromDateText, "JAN");
        EXPECT_EQ(chip("reservationFromChip"), fromShown);

        // An eat-in attempt left behind.
        fillCustomer();
        tapNamed("reservationOrderType1");
        ASSERT_TRUE(waitUntil([&] { return reservations->deliveryType.value_or("") == "EFR"; }));
        runTask(reservations->reservInitilaSettings());
        flush();
        EXPECT_TRUE(named("reservationOrderType0")->property("chosen").toBool());
        EXPECT_FALSE(named("reservationOrderType1")->property("chosen").toBool());

        // Another day from the planner's month calendar: the chips show it.
        tapNamed("plannerDay");
        auto* calendar = named("plannerCalendarHolder")->findChild<MonthCalendarView*>();
        ASSERT_TRUE(calendar);
        ASSERT_TRUE(calendar->pick(QDate(2026, 12, 16)));
        ASSERT_TRUE(waitUntil([&] { return !reservations->showCalendar; }));
        flush();
        EXPECT_EQ(sales->orderRequest.reservationFromDateAndTime.value_or("").left(10), "2026-12-16");
        EXPECT_EQ(chip("reservationFromChip"), reservations->fromDateText + " " + reservations->fromTime.value_or("?"));
        EXPECT_TRUE(chip("reservationFromChip").contains(QString(locale) == "en_EN" ? "December-16-2026" : "16"));

        // Next books take out, as shown: no table is fetched.
        fillCustomer();
        backend->clearLog();
        next();
        EXPECT_EQ(home->moduleCode(), "SALE");
        EXPECT_EQ(sales->selectedOrderType, "take_out_label");
        EXPECT_TRUE(backend->requestsTo(kTablesPath).isEmpty());
        home->moduleCode.set(QStringLiteral("RESERV"));
    }
}
