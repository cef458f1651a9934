#pragma once

#include "auth/auth_fixture.h"

#include "common/controllers/common_controller.h"
#include "common/models/fetch_data_request_model.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/store_items_model.h"
#include "platform/connectivity.h"
#include "utils/languages/languages.h"

// A sales controller that records what it hands to the operations of the
// other sales parts, and the order in which the start-up steps run.
class RecordingSales : public SalesController {
public:
    QStringList steps; // "catalogue", "clearCatalogue", "sundries", "presentation", "table"
    QList<Json> pendingRequests;
    QList<Json> invoiceRequests;
    bool pageResult = true;

    // Set: the catalogue is really loaded after the step is recorded.
    bool loadsCatalogue = false;

    QCoro::Task<> fetchProductItems() override {
        steps << QStringLiteral("catalogue");
        if (loadsCatalogue) co_await SalesController::fetchProductItems();
    }
    void clearCatalogue() override { steps << QStringLiteral("clearCatalogue"); }
    QCoro::Task<> fetchBillSundryList(std::shared_ptr<FailureReport> report) override {
        steps << QStringLiteral("sundries");
        co_await SalesController::fetchBillSundryList(report);
    }
    QCoro::Task<> fetchTable(TerminalListRequestModal request, Done done) override {
        steps << QStringLiteral("table");
        co_await SalesController::fetchTable(request, done);
    }
    void changePresentation(QString orderStatus) override { steps << QStringLiteral("presentation:") + orderStatus; }
    QCoro::Task<bool> getPendingOrdersListLite(PendingOrderListRequestModel request) override {
        pendingRequests << request.toJson();
        co_return pageResult;
    }
    QCoro::Task<bool> getCompletedOrdersList(FetchDataRequestModel request) override {
        invoiceRequests << request.toJsonCompletedOrder();
        co_return pageResult;
    }
};

// A till against the backend double with the sales controller of the session.
class SalesTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale("ar_SA");
        Translator::instance().setLocale("ar_SA");
        common = Registry::instance().putPermanent<CommonController>(new CommonController());
        common->isMobile = false;
        common->isOnline = true;
    }

    // Gives a demo user the open day of cashier2 (on its own shift id).
    void openDayFor(const std::string& user) {
        if (user == "cashier2") return;
        TestBackend::Json shift = userInfo("cashier2")["cashierDetails"]["currentShift"];
        shift["posShiftManagementId"] = "SH-" + user;
        shift["openingUser"] = userInfo(user)["userId"];
        userInfo(user)["cashierDetails"]["currentShift"] = shift;
    }
    // Signs a user in (with an open day) and declines saving the user.
    void signedIn(const std::string& user) {
        openDayFor(user);
        Outcome* outcome = signIn(QString::fromStdString(user));
        answer(false, outcome);
        ASSERT_TRUE(outcome->success);
        ASSERT_TRUE(outcome->hasOpenShift);
        feedback.clear();
        backend->clearLog();
    }
    // The recording controller, registered as the session's sales controller.
    RecordingSales* recordingSales() {
        Registry::instance().remove<SalesController>();
        auto* sales = new RecordingSales();
        EXPECT_EQ(Registry::instance().put<SalesController>(sales), sales);
        return sales;
    }
    Json lastBody(const QString& path) const {
        const auto requests = backend->requestsTo(path);
        return requests.isEmpty() ? Json() : Json::parse(requests.last().json().dump());
    }
    qsizetype requestsTo(const QString& path) const { return backend->requestsTo(path).size(); }

    // The core controller follows the network the test drives (wifi at
    // first) instead of this machine's, its first reading handled now: no
    // reading of the machine's comes later to change the online flag.
    void driveConnectivity() {
        common->connectivity = &connectivity;
        common->checkconnectivityStatus();
        common->settleConnectivity();
    }

    CommonController* common = nullptr;
    ManualConnectivity connectivity{{ConnectivityKind::Wifi}};
};
