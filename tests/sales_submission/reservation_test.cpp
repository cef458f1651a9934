// Saving the cart as a table reservation against the backend double: the
// reservation body, the order made from it, refusals, and the reservation
// form a new reservation starts from.

#include "sales/sales_fixture.h"
#include "support/sales_doubles.h"

#include "crenn/crenn.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"

namespace {

// Each test fills the cart on the recording sales controller, runs saveReservation() to its end
// and then judges the outcome from outside: the requests the backend double logged, the toasts
// shown, the module the home controller stands on and the form held in the registry. SetUp
// prepares a signed-in cashier and a form whose clock stands still, so the expected times can be
// written out as text. A successful save puts another form in the registry, while a refused one
// leaves the first in place. The last test needs no backend and drives a form directly through its
// opening settings.
const QString kReservationSave = "api/online/counter/reservation/order/save";
const QString kOrderInit = "api/auth/erp/counter/order/init";

// Text without an offset is read as local time, and the forms' times are compared as local text
// too, so the expectations don't depend on the machine's time zone.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

class ReservationSaveTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        signedIn("cashier2");
        home = Registry::instance().put<HomeController>(new HomeController());
        sales = recordingSales();
        form = Registry::instance().put<ReservationController>(new ReservationController());
        // The clock has to be pinned before the settings run, because they derive the start from
        // it: 10:52 becomes 10:55, and the end 11:55.
        form->clock = [] { return at("2026-12-15T10:52:00"); };
        runTask(form->reservInitilaSettings());
        form->nameController = "Huda";
        form->mobileController = "0551234567";
        common->isReservationOrder = true;
    }

    // Returns the texts alone, in the order shown and without titles. Tests compare the whole
    // list, so an extra failure toast breaks them as well.
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.text;
        return out;
    }

    HomeController* home = nullptr;
    RecordingSales* sales = nullptr;
    // Stays on the first form. After a successful save the current one must be looked up in the
    // registry.
    ReservationController* form = nullptr;
};

TEST_F(ReservationSaveTest, AReservationWithLinesIsSavedThenItsOrderIsMadeAndTheFormStartsAgain) {
    sales->selectedOrderType = "eat_in_label";
    // The spaces are deliberate: the order body below must carry the trimmed "3".
    sales->orderRequest.tableId = " 3 ";
    sales->orderRequest.tableName = "T3";
    sales->orderRequest.reservationTables = QList<ReservationTable>{ReservationTable{QString("3")}};
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    runTask(sales->saveReservation());

    ASSERT_EQ(requestsTo(kReservationSave), 1);
    // Comparing the dumped text rather than single fields makes an added, missing or reordered key
    // fail. The table list comes from reservationTables, not from the padded tableId.
    const Json body = lastBody(kReservationSave);
    // The body as the backend reads it, keys in order.
    EXPECT_EQ(QString::fromStdString(body.dump()),
              QString::fromUtf8(
                  R"({"status":"A","mobile":"0551234567","customerName":"Huda","companyCode":"C101","branchCode":"B01",)"
                  R"("deliveryType":"EFR","tableName":"T3","txnChannel":"WIN",)"
                  R"("reservationFromDateTime":"2026-12-15 10:55:00","reservationToDateTime":"2026-12-15 11:55:00",)"
                  R"("reservationItems":[)") +
                  QString::fromStdString(sales->cartItems.first().toJsonReserv().dump()) +
                  QStringLiteral(R"(],"reservationTables":[{"tableId":"3"}]})"));

    // The order goes out with the new reservation's id.
    ASSERT_EQ(requestsTo(kOrderInit), 1);
    const Json order = lastBody(kOrderInit);
    EXPECT_EQ(order["reservationId"], "RSV-1");
    // The order type stays the normal one even though isReservationOrder is set; the link to the
    // reservation is the id alone.
    EXPECT_EQ(order["orderType"], "NRM");
    EXPECT_EQ(order["tableId"], "3");
    EXPECT_EQ(order["deliveryType"], "EFR");

    EXPECT_EQ(home->moduleCode.value(), QStringLiteral("RESERV"));
    // A fresh form for the next reservation; the hand-over is forgotten.
    ReservationController* next = registered<ReservationController>();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->nameController.isEmpty());
    // The fresh module shows today's reservations.
    const auto lists = backend->requestsTo(QStringLiteral("api/online/counter/reservation/list"));
    ASSERT_EQ(lists.size(), 2); // the first form's start, and the fresh one's
    // The clock was pinned on the first form, so the expected day is taken from the new form's own
    // now().
    EXPECT_EQ(lists.last().json()["reservationDate"], next->now().toString("yyyy-MM-dd").toStdString());
    EXPECT_EQ(next->selectedDates.size(), 1);
    EXPECT_TRUE(sales->reservationId.isEmpty());
    EXPECT_TRUE(sales->reservationDeliveryType.isEmpty());
    EXPECT_FALSE(sales->isLoading);
    EXPECT_FALSE(sales->reservationSaveRunning);
    EXPECT_TRUE(failedToasts().isEmpty());
}

// The backend takes the reservation, then the till is offline when its order
// is made: the order is stored on the offline road, and the cashier returns to
// the planner with the order saved, not left to be saved a second time.
TEST_F(ReservationSaveTest, AnOrderMadeOfflineAfterTheReservationCountsAsSaved) {
    // Going offline inside the reply places the outage exactly between the two steps: the
    // reservation is accepted, and its order finds no connection. The id RSV-7 shows that the
    // stored order took it from this reply.
    backend->route("POST", kReservationSave, [this](const TestBackend::Request&) {
        common->isOnline = false;
        return TestBackend::Reply::ok(Json{{"reservationId", "RSV-7"}});
    });
    sales->selectedOrderType = "take_out_label";
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    runTask(sales->saveReservation());
    EXPECT_EQ(requestsTo(kOrderInit), 0);
    auto stored = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + auth->userId));
    ASSERT_EQ(stored->values().size(), 1u);
    // A missing id becomes an empty string and fails the comparison, instead of an empty optional
    // being read.
    EXPECT_EQ(stored->values().front().reservationId.value_or(QString()), QStringLiteral("RSV-7"));
    EXPECT_EQ(home->moduleCode.value(), QStringLiteral("RESERV"));
    EXPECT_TRUE(failedToasts().isEmpty()) << failedToasts().join(" | ").toStdString();
}

TEST_F(ReservationSaveTest, AnEmptyCartSavesTheReservationOnlyAsATakeOut) {
    sales->selectedOrderType = "take_out_label";
    sales->orderRequest.tableId = "3";
    runTask(sales->saveReservation());
    ASSERT_EQ(requestsTo(kReservationSave), 1);
    const Json body = lastBody(kReservationSave);
    EXPECT_EQ(body["deliveryType"], "PFS");
    // Accepts both an absent key and an empty array. contains() must come first, since reading a
    // missing key from a const Json is not allowed.
    EXPECT_FALSE(body.contains("reservationItems") && !body["reservationItems"].empty());
    EXPECT_EQ(requestsTo(kOrderInit), 0);
    EXPECT_EQ(home->moduleCode.value(), QStringLiteral("RESERV"));
    EXPECT_EQ(backend->state()["reservations"].size(), 1u);
}

TEST_F(ReservationSaveTest, ARefusedOrOfflineSaveKeepsTheCartAndSaysWhy) {
    sales->selectedOrderType = "take_out_label";
    sales->cartItems << cartLine("1001", "Tea", "10", "2");
    form->nameController = "";
    runTask(sales->saveReservation());
    EXPECT_EQ(failedToasts(), QStringList{"Customer name is required"});
    EXPECT_EQ(sales->cartItems.size(), 1);
    EXPECT_EQ(requestsTo(kOrderInit), 0);
    // The same form is still registered, so what the cashier typed is not lost.
    EXPECT_EQ(registered<ReservationController>(), form);
    EXPECT_FALSE(sales->isLoading);
    EXPECT_FALSE(sales->reservationSaveRunning);

    // Both logs are emptied so that the exact toast list and the zero count below speak for the
    // offline attempt alone.
    feedback.clear();
    backend->clearLog();
    // The name is still empty here, yet only the connection toast is expected: being offline is
    // reported ahead of the missing name.
    common->isOnline = false;
    runTask(sales->saveReservation());
    EXPECT_EQ(failedToasts(), QStringList{trKey("common_no_internet")});
    EXPECT_EQ(requestsTo(kReservationSave), 0);
}

TEST_F(ReservationSaveTest, ASecondSaveWhileOneRunsIsIgnored) {
    sales->selectedOrderType = "take_out_label";
    // A QCoro task starts running when it is called, so the first save is already under way,
    // waiting for its reply, when the second is made. The first is then run to its end before the
    // requests are counted.
    auto first = sales->saveReservation();
    runTask(sales->saveReservation());
    runTask(std::move(first));
    EXPECT_EQ(requestsTo(kReservationSave), 1);
}

// A form that records the day whose reservations it would load.
class DayRecordingReservationForm : public ReservationController {
public:
    // Overrides the load so that no request is made; co_return is what makes the empty body a
    // coroutine.
    QCoro::Task<> getReservOrdersList(QString date) override {
        askedDays << date;
        co_return;
    }
    QStringList askedDays;
};

TEST(ReservationForm, ANewReservationStartsAtTheNextFiveMinutesForOneHour) {
    struct Case {
        const char* now;
        const char* from;
        const char* to;
        const char* day; // the reservation's day
    };
    // Minutes go up to the next multiple of five and an exact multiple stays, so 10:50 is kept. In
    // the 23:31 row only the end crosses midnight; the reservation's day follows the start.
    const Case cases[] = {
        {"2026-12-15T10:52:10", "2026-12-15 10:55:00", "2026-12-15 11:55:00", "2026-12-15"},
        {"2026-12-15T10:50:00", "2026-12-15 10:50:00", "2026-12-15 11:50:00", "2026-12-15"},
        {"2026-12-15T23:31:00", "2026-12-15 23:35:00", "2026-12-16 00:35:00", "2026-12-15"},
        // The last minutes of an hour start at the next hour, never in the past.
        {"2026-12-15T10:57:00", "2026-12-15 11:00:00", "2026-12-15 12:00:00", "2026-12-15"},
        {"2026-12-15T10:56:59", "2026-12-15 11:00:00", "2026-12-15 12:00:00", "2026-12-15"},
        // ... and those of the day on the next day.
        {"2026-12-15T23:58:00", "2026-12-16 00:00:00", "2026-12-16 01:00:00", "2026-12-16"},
        {"2026-12-31T23:56:00", "2027-01-01 00:00:00", "2027-01-01 01:00:00", "2027-01-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        DayRecordingReservationForm form;
        form.clock = [&c] { return at(c.now); };
        form.nameController = "Huda";
        runTask(form.reservInitilaSettings());
        EXPECT_EQ(form.fromDateTime, QString::fromLatin1(c.from));
        EXPECT_EQ(form.toDateTime, QString::fromLatin1(c.to));
        // In "2026-12-15 10:55:00" the five characters from position 11 are "10:55".
        EXPECT_EQ(form.fromTime, QString::fromLatin1(c.from).mid(11, 5));
        EXPECT_EQ(form.toTime, QString::fromLatin1(c.to).mid(11, 5));
        EXPECT_EQ(form.reservDate, QString::fromLatin1(c.day));
        // The list shown is today's.
        EXPECT_EQ(form.askedDays, QStringList{QString::fromLatin1(c.now).left(10)});
    }
    // The result is a minute within the hour, so 57 goes up to 60 and wraps to 0. The hour, and if
    // need be the day, has to be carried separately, as the 10:57 and 23:58 rows show.
    EXPECT_EQ(ReservationController::roundby5(1), 5);
    EXPECT_EQ(ReservationController::roundby5(54), 55);
    EXPECT_EQ(ReservationController::roundby5(57), 0);
}

} // namespace
