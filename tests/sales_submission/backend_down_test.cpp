// Selling while the backend is stopped although the network is up: the till
// turns offline at the first call that cannot reach it, keeps the cart for a
// save on the offline road, and turns online again once a probe is answered;
// a session the backend has ended is told before the sign-in screen.

#include "sales/sales_fixture.h"
#include "support/sales_doubles.h"

#include "common/controllers/language_controller.h"
#include "routes/app_routes.h"

namespace {

const QString kOrderSavePath = "api/auth/erp/counter/order/init";

class BackendDownTest : public SalesTest {
protected:
    void SetUp() override {
        SalesTest::SetUp();
        signedIn("cashier2");
        Registry::instance().remove<SalesController>();
        sales = new PrintHookRecorder<>();
        ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
        driveConnectivity(); // the network is up
        ASSERT_TRUE(common->isOnline);
        onUpdate(common, {"offline-switch"}, common, [this] { ++switches; });
        feedback.clear();
    }
    void TearDown() override {
        DioServices::resetTimeouts();
        SalesTest::TearDown();
    }

    void takeOut() {
        sales->selectedOrderType = "take_out_label";
        sales->cartItems = {cartLine("1001", "Tea", "10", "2"), cartLine("1002", "Cake", "5", "1")};
        sales->calculateTotalnew();
    }
    // Saves the cart; the outcome reported through onDone, if any.
    std::optional<bool> save() {
        std::optional<bool> reported;
        runTask(sales->intOrder([&](bool ok, QString) {
            reported = ok;
            sales->orderRequest.orderStatus = ok ? "SAVEORDER" : "INITORDER";
        }));
        return reported;
    }
    QStringList toastTitles(ToastType type) const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == type) out << c.title;
        return out;
    }
    static QStringList lineTexts(const QList<OrderItems>& lines) {
        QStringList out;
        for (const OrderItems& l : lines) out << l.itemName.value_or("") + " x" + l.purchaseCount.value_or("");
        return out;
    }

    PrintHookRecorder<>* sales = nullptr;
    int switches = 0;
};

TEST_F(BackendDownTest, ASaveThatCannotReachTheBackendGoesOfflineAndIsSavedAgainThere) {
    common->backendProbeIntervalMs = 30;
    takeOut();
    const QStringList cart = lineTexts(sales->cartItems);
    backend->refuseHttp(true);

    // The first save fails, says why, and the till is offline at once:
    // no network change was needed.
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_FALSE(common->isOnline);
    EXPECT_EQ(switches, 1);
    EXPECT_TRUE(toastTitles(ToastType::FAILED).contains(tr("you_are_offline_label")));
    EXPECT_TRUE(failedToasts().contains(tr("error_label") + " / " + tr("server_unreachable_label") + " / 4"))
        << failedToasts().join(" | ").toStdString();
    EXPECT_FALSE(failedToasts().join(" ").contains(tr("common_no_internet")));
    EXPECT_EQ(lineTexts(sales->cartItems), cart);
    EXPECT_EQ(sales->orderRequest.orderStatus, "INITORDER");

    // Saved again, the same cart goes the offline road and is stored.
    EXPECT_EQ(save(), std::nullopt);
    EXPECT_EQ(sales->orderRequest.orderStatus, "SAVEORDER");
    ASSERT_TRUE(sales->orderResponse.data);
    EXPECT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    auto box = runTask(Crenn().openBox<OrderInitResponseModel>("orderinit" + auth->userId));
    ASSERT_EQ(box->keys().size(), 1u);
    const auto stored = box->get(box->keys().front());
    ASSERT_TRUE(stored && stored->orderItemList);
    EXPECT_EQ(lineTexts(*stored->orderItemList), cart);

    // The backend starts again: a probe finds it and the till is online.
    EXPECT_TRUE(common->isProbingBackend());
    backend->refuseHttp(false);
    ASSERT_TRUE(waitUntil([this] { return common->isOnline; }));
    EXPECT_FALSE(common->isProbingBackend());
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(toastTitles(ToastType::SUCCESS), QStringList{tr("you_are_online_label")});
    EXPECT_EQ(requestsTo(kOrderSavePath), 0);
}

TEST_F(BackendDownTest, ASaveSentButNeverAnsweredKeepsTheTillOnline) {
    DioServices::setTimeouts(std::chrono::seconds(5), std::chrono::milliseconds(300));
    backend->route("POST", kOrderSavePath, [](const TestBackend::Request&) {
        TestBackend::Reply r;
        r.never = true;
        return r;
    });
    takeOut();
    EXPECT_EQ(save(), std::optional<bool>(false));
    EXPECT_EQ(requestsTo(kOrderSavePath), 1);
    EXPECT_TRUE(common->isOnline);
    EXPECT_FALSE(common->isProbingBackend());
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / " + tr("common_no_internet") + " / 4"});
}

TEST_F(BackendDownTest, OfflineChosenByTheCashierHoldsAgainstTheProbeAndTheNetwork) {
    common->backendProbeIntervalMs = 30;
    common->setOfflineChosen(true);
    EXPECT_FALSE(common->isOnline);
    EXPECT_EQ(switches, 1);
    EXPECT_FALSE(common->isProbingBackend());

    // The backend answers and the network comes and goes: still offline.
    runTask(common->probeBackend());
    connectivity.set({ConnectivityKind::None});
    common->settleConnectivity();
    connectivity.set({ConnectivityKind::Ethernet});
    common->settleConnectivity();
    EXPECT_EQ(switches, 3);
    EXPECT_FALSE(common->isOnline);
    EXPECT_FALSE(common->isProbingBackend());
    EXPECT_TRUE(toastTitles(ToastType::SUCCESS).isEmpty());

    // A save meanwhile goes the offline road without asking the backend.
    takeOut();
    EXPECT_EQ(save(), std::nullopt);
    EXPECT_EQ(requestsTo(kOrderSavePath), 0);

    // Choosing online again asks the backend, which answers.
    common->setOfflineChosen(false);
    ASSERT_TRUE(waitUntil([this] { return common->isOnline; }));
    EXPECT_EQ(toastTitles(ToastType::SUCCESS), QStringList{tr("you_are_online_label")});
}

TEST_F(BackendDownTest, ASessionTheBackendEndedIsToldInBothLanguages) {
    // The backend was restarted: it knows neither token of this session, so
    // the renewal after the save's 401 is refused and the session ends. The
    // sign-out takes the sales controller with it: each language sells anew.
    auto* language = Registry::instance().putPermanent<LanguageController>(new LanguageController());
    ASSERT_TRUE(waitUntil([] { return Translator::instance().locale() == "ar_SA"; }));
    const struct {
        bool english;
        QString text;
    } cases[] = {{true, "Session ended, sign in again"}, {false, "انتهت الجلسة، سجّل الدخول مرة أخرى"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Arabic");
        runTask(c.english ? language->updateToEnglish() : language->updateToArabic());
        Registry::instance().remove<SalesController>();
        sales = new PrintHookRecorder<>();
        ASSERT_EQ(Registry::instance().put<SalesController>(sales), sales);
        feedback.clear();
        navigation.calls.clear();
        backend->state()["session"] = {{"accessToken", "access-0"}, {"refreshToken", "refresh-0"}, {"renewals", 0}};
        auth->setAccessToken("access-before-restart");
        auth->setRefreshToken("refresh-before-restart");
        takeOut();

        runTask(sales->intOrder());
        // Told on the sign-in screen that the sign-out has brought.
        ASSERT_TRUE(waitUntil([&] { return failedToasts().contains(" / " + c.text + " / 8"); }))
            << failedToasts().join(" | ").toStdString();
        EXPECT_EQ(failedToasts().last(), " / " + c.text + " / 8");
        EXPECT_EQ(navigation.calls.last(), "offAll " + Routes::login);
        EXPECT_TRUE(auth->accessToken().isEmpty());
        EXPECT_TRUE(common->isOnline);
    }
}

} // namespace
