#include "support/test_support.h"
#include "auth/auth_fixture.h"

#include "common/controllers/common_controller.h"
#include "common/services/dio_services.h"
#include "modules/home/controllers/home_controller.h"
#include "routes/app_routes.h"
#include "modules/sales/controllers/sales_controller.h"
#include "utils/languages/languages.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

// Every demo user of the README's users table, signed in as a new user of
// the demo would, against the demo backend: what its row promises (its
// business, its open day or a day it opens on its own business's counters,
// sales returns, a discount on the payment screen, cancelling, the live
// board's moves) is what the till lets it do. Two businesses work at once on
// the one backend.

namespace {
using Json = TestBackend::Json;

// A sales controller that records a cancel instead of asking the backend.
class CancelRecordingSales : public SalesController {
public:
    int cancels = 0;
    void cancelOrder(QString, std::function<void(bool)>) override { ++cancels; }
};

struct DemoRow {
    const char* user;
    const char* password;
    bool admitted;
    const char* business;   // the merchant type the till runs as
    const char* merchant;   // its name
    bool dayOpen;           // signs in to a day already open
    bool returns;           // may take sales returns
    bool cancelsAtOnce;     // cancels without a supervisor
    bool board;             // may run every move of the live board
};

// The README's table.
const DemoRow kReadmeRows[] = {
    {"cashier1", "Cashier@123", true, "RESTAURANT", "Falcon Grill", false, true, false, false},
    {"cashier2", "Cashier@123", true, "RESTAURANT", "Falcon Grill", true, true, true, true},
    {"store1", "Cashier@123", true, "STORE", "Oasis Market", false, true, true, false},
    {"fuel1", "Cashier@123", true, "FUEL", "Desert Fuel Station", false, true, true, false},
    {"service1", "Cashier@123", true, "SERVICE", "Sparkle Car Care", false, false, false, false},
    {"kiosk1", "Kiosk@123", false, "", "", false, false, false, false},
};

class DemoUsersTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale("ar_SA");
        Translator::instance().setLocale("en_EN");
        common = Registry::instance().putPermanent<CommonController>(new CommonController());
        common->isMobile = false;
        common->isOnline = true;
    }
    void TearDown() override {
        Translator::instance().setLocale("ar_SA");
        AuthTest::TearDown();
    }

    // A second till's call to the backend, signed in as another user.
    Json otherTill(const QString& path, const Json& body, const QString& token) {
        QNetworkAccessManager nam;
        QNetworkRequest req{QUrl(backend->baseUrl() + path)};
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty()) req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        QNetworkReply* reply = nam.post(req, QByteArray::fromStdString(body.dump()));
        if (!waitUntil([&] { return reply->isFinished(); })) return Json();
        const QByteArray bytes = reply->readAll();
        reply->deleteLater();
        return Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    }
    QString otherTillToken(const char* user) {
        const Json token = otherTill("user/v1/generate-token",
                                     {{"grant_type", "password"}, {"username", user}, {"password", "Cashier@123"}}, {});
        return QString::fromStdString(token["data"].value("access_token", std::string()));
    }

    // The till's own call, with its session's token.
    Json tillCall(const QString& path, const Json& body) {
        const DioResult result = runTask(DioServices().post(body, path));
        return result.statusCode() == 200 ? result.data() : Json();
    }

    CommonController* common = nullptr;
};

} // namespace

TEST_F(DemoUsersTest, EachDemoUserDoesWhatItsReadmeRowPromises) {
    // A till of the car-care business is at work on the same backend the whole
    // time: it has its day open on its own Counter 1.
    const QString carCare = otherTillToken("service1");
    ASSERT_FALSE(carCare.isEmpty());
    const Json carCareDay = otherTill("api/auth/erp/inventory/pos/opening-day",
                                      {{"openingbalance", "50.00"}, {"userType", "CA"}, {"openingUser", "506"},
                                       {"posTerminalCode", "41"}},
                                      carCare);
    ASSERT_EQ(carCareDay.value("responseCode", 0), 1) << carCareDay.dump();

    for (const DemoRow& row : kReadmeRows) {
        SCOPED_TRACE(row.user);
        feedback.clear();
        Outcome* outcome = signIn(QString::fromLatin1(row.user), QString::fromLatin1(row.password));
        if (!row.admitted) {
            // Refused with its own reason, no session left behind.
            EXPECT_TRUE(failedToasts().join("; ").contains(tr("kiosk_user_cannot_sign_in_label")));
            EXPECT_TRUE(auth->accessToken().isEmpty());
            continue;
        }
        ASSERT_FALSE(openPrompt().isEmpty()) << failedToasts().join("; ").toStdString();
        answer(false, outcome);
        EXPECT_TRUE(outcome->success) << outcome->message.toStdString();
        // The car-care till is service1's own, at work on another PC: signing
        // in here, service1 comes back to that day.
        const bool carCareCashier = std::string(row.user) == "service1";
        EXPECT_EQ(outcome->hasOpenShift, row.dayOpen || carCareCashier);
        EXPECT_EQ(auth->merchantType, row.business);
        EXPECT_EQ(auth->merchantDetailsModel.merchantName.value_or(QString()), QString::fromLatin1(row.merchant));
        EXPECT_EQ(auth->hasPermission(590), row.returns);

        // A day: the one open, or one the user opens on its own business's
        // first counter, whatever the car-care till holds open.
        auto* terminal = Registry::instance().find<TerminalController>();
        ASSERT_TRUE(terminal);
        if (carCareCashier) { EXPECT_EQ(terminal->terminalId, QStringLiteral("41")); }
        if (!row.dayOpen) {
            runTask(terminal->getTerminalList());
            const QList<TerminalListModel> counters = terminal->terminalListResponse.data.value_or(QList<TerminalListModel>());
            ASSERT_EQ(counters.size(), 2);
            // Open: cashier2's restaurant counter, the car-care till's; no other
            // business's.
            for (const TerminalListModel& counter : counters) {
                const qint64 id = counter.posTerminalId.value_or(0);
                EXPECT_EQ(counter.openClose.value_or(QString()), id == 2 || id == 41 ? QString("O") : QString("C")) << id;
            }
            const TerminalListModel first = carCareCashier ? counters.at(1) : counters.at(0);
            terminal->onCounterTap(first);
            runTask(terminal->balanceUpdate(100.0));
            runTask(terminal->openTerminal());
            EXPECT_FALSE(terminal->shiftId.isEmpty()) << failedToasts().join("; ").toStdString();
        }
        // The payment screen's discount fits under the day's limit.
        EXPECT_GT(terminal->maxDiscountAmount, 0.0);

        // Cancelling the open order: at once, or with a supervisor's approval;
        // never refused.
        Registry::instance().remove<SalesController>();
        auto* sales = new CancelRecordingSales();
        ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
        bool supervisorAsked = false;
        sales->openSupervisorPrompt = [&](bool) { supervisorAsked = true; };
        feedback.clear();
        sales->panelCancel(false);
        EXPECT_TRUE(failedToasts().isEmpty()) << failedToasts().join("; ").toStdString();
        EXPECT_EQ(sales->cancels, row.cancelsAtOnce ? 1 : 0);
        EXPECT_EQ(supervisorAsked, !row.cancelsAtOnce);

        // The board: its orders move through accepted, ready and delivered.
        bool boardRights = true;
        for (int code : {689, 734, 735, 736, 737}) boardRights = boardRights && auth->hasPermission(code);
        EXPECT_EQ(boardRights, row.board);
        if (row.board) {
            const Json saved = tillCall("api/auth/erp/counter/order/init",
                                        {{"deliveryType", "PFS"},
                                         {"orderItems", {{{"itemId", "1002"}, {"unitId", "U3"}, {"itemNamecc", "Lamb Kofta"},
                                                          {"itemPricecc", "35.50"}, {"purchaseCount", "1"},
                                                          {"totalAmountcc", 35.5}, {"itemTotalcc", nullptr},
                                                          {"totalTaxcc", nullptr}}}}});
            const Json orderId = saved["data"]["orderId"];
            ASSERT_TRUE(orderId.is_string()) << saved.dump();
            for (const char* step : {"2", "3", "4"}) {
                const Json moved = tillCall("api/auth/erp/counter/order/update-stage",
                                            {{"orderId", orderId}, {"deliveryStatus", step}});
                EXPECT_EQ(moved.value("responseCode", 0), 1) << step << " " << moved.dump();
            }
            const Json board = tillCall("api/auth/erp/counter/list-pending-orders",
                                        {{"companyCode", auth->companyCode.toStdString()},
                                         {"branchCode", auth->branchCode.toStdString()}, {"status", "ALL"}});
            bool delivered = false;
            for (const Json& r : board["data"]) delivered = delivered || (r["orderId"] == orderId && r["deliveryStatus"] == 4);
            EXPECT_TRUE(delivered) << board.dump();
        }
        Registry::instance().remove<SalesController>();
        runTask(auth->logoutApplication());
    }

    // The car-care business's first day is still open on its own counter.
    const Json carCareCounters = otherTill("api/auth/erp/inventory/pos-terminal-master/list-lite", Json::object(),
                                           otherTillToken("service1"));
    ASSERT_EQ(carCareCounters["data"].size(), 2u);
    EXPECT_EQ(carCareCounters["data"][0]["currentShift"]["posShiftManagementId"], carCareDay["data"]["posShiftManagementId"]);
}

// A cashier whose day is open signs in to that day, as the sign-in screen
// lands it: on the sales page of its counter, never on the counter list; a
// cashier whose day was closed meets the counter list.
TEST_F(DemoUsersTest, AReturningCashierLandsOnItsOpenDay) {
    // cashier1 opens Counter 1 on this till and signs out, its day left open.
    Outcome* first = signIn(QStringLiteral("cashier1"));
    answer(false, first);
    ASSERT_TRUE(first->success);
    ASSERT_FALSE(first->hasOpenShift);
    auto* terminal = Registry::instance().find<TerminalController>();
    ASSERT_TRUE(terminal);
    runTask(terminal->getTerminalList());
    const QList<TerminalListModel> counters = terminal->terminalListResponse.data.value_or(QList<TerminalListModel>());
    ASSERT_FALSE(counters.isEmpty());
    terminal->onCounterTap(counters.at(0));
    runTask(terminal->balanceUpdate(100.0));
    runTask(terminal->openTerminal());
    const QString openedShift = terminal->shiftId;
    ASSERT_FALSE(openedShift.isEmpty()) << failedToasts().join("; ").toStdString();
    runTask(auth->logoutApplication());
    // cashier2's day on Counter 2 is closed by the back office meanwhile.
    const QString restaurant = otherTillToken("cashier2");
    const Json closed = otherTill("api/auth/erp/inventory/pos/closing-day",
                                  {{"posTerminalCode", "2"}, {"closingBalance", "750.25"}, {"closingUser", "502"}}, restaurant);
    ASSERT_EQ(closed.value("responseCode", 0), 1) << closed.dump();

    struct Case {
        const char* user;
        bool dayOpen;
        const char* counter;  // the counter of its day ("" none)
        double limit;         // the discount limit of its day
        const char* module;   // the home page's module it lands on
    };
    const Case cases[] = {
        {"cashier1", true, "1", 25.0, "SALE"},
        {"cashier2", false, "", 0.0, "TERMINAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        navigation.calls.clear();
        Outcome* outcome = signIn(QString::fromLatin1(c.user));
        answer(false, outcome);
        ASSERT_TRUE(outcome->success);
        EXPECT_EQ(outcome->hasOpenShift, c.dayOpen);
        runTask(auth->landAfterSignIn(outcome->hasOpenShift));
        terminal = Registry::instance().find<TerminalController>();
        ASSERT_TRUE(terminal);
        EXPECT_EQ(terminal->terminalId, QString::fromLatin1(c.counter));
        HomeController* home = Registry::instance().find<HomeController>();
        ASSERT_TRUE(home);
        EXPECT_EQ(home->moduleCode.value(), QString::fromLatin1(c.module));
        if (c.dayOpen) {
            EXPECT_EQ(terminal->shiftId, openedShift);
            EXPECT_EQ(terminal->maxDiscountAmount, c.limit);
            EXPECT_EQ(navigation.currentRoute(), Routes::home);
        } else {
            EXPECT_EQ(navigation.currentRoute(), Routes::mobHome);
        }
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        runTask(auth->logoutApplication());
    }
}
