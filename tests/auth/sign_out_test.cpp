/*
 * Signs a user in, plants state in the settings, credentials, boxes and controllers, then runs
 * logoutApplication and checks what is left. A plain sign-out ends on the login route and reloads
 * the saved users; with the argument true, for a switch of user, it deletes the feature
 * controllers and records no navigation. runTask finishes the sign-out before the checks, but the
 * socket closes in its own time and is waited for.
 */
#include "auth_fixture.h"

#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/terminal/models/terminal_adapters.h"

namespace {

// These keys must read back as an empty string, not be missing: an unset optional from string()
// would not equal QString(""). ACCESSTOKEN must instead be gone from the settings altogether.
const QStringList kBlanked = {
    "MERCHANTDETAILS", "USERTYPE", "USERID", "MERCHANTID", "MERCHANTNAME", "MERCHANTNAMEARABIC", "MERCHANTDPURL",
    "MERCHANTTYPE", "COMPANYCODE", "CURRENCYLIST", "BRANCHCODE", "USERITEM", "PERMISSIONCODES", "TERMINALID",
    "POSTERMINALID", "POSTSHIFTMANAGEMENTID", "CASHIERID", "CASHIERNAME", "TERMINALUSERID", "CURRENTSHIFTDETAILS",
    "DISCOUNTPERMISSION", "TERMINAL_NAME_ARABIC"};

TEST_F(AuthTest, SignOutBlanksExactlyTheSessionKeysAndClosesTheBoxes) {
    answer(true, signIn("cashier2"));
    // Without an open socket first, the closing check at the end could pass without a channel ever
    // having existed.
    ASSERT_TRUE(waitUntil([&] { return auth->notificationSocket()->isOpen(); }));
    auto& settings = SettingsStore::instance();
    settings.setString("OTHER_SUBSYSTEM_KEY", "kept");
    settings.setString("rememberMe", "Y");
    QMap<QString, QString> before;
    for (const QString key : {"USERNAME", "COMPANYCODEENCR", "BRANCHCODEENCR", "TERMINAL_NAME_ENGLISH",
                               "MAX_DISCOUNT_AMOUNT", "ISLOGGEDINANOTHERDEVICE", "SAVEDUSER", "rememberMe",
                               "OTHER_SUBSYSTEM_KEY"})
        before[key] = settings.string(key).value_or("(absent)");

    // A counter list is cached, and a per-user box is open under its record class.
    const QString listName = "terminal-list", returnName = "return502";
    auto list = runTask(Crenn().openBox<TerminalListModel>(listName));
    const TerminalListModel counter = TerminalListModel::fromJson(Json{{"terminalName", "Counter 1"}, {"posTerminalId", 1}});
    runTask(list->add(counter));
    auto returns = runTask(Crenn().openBox<CurrentShift>(returnName));
    // The self orders this user's popup told of.
    ensureRegistered<HomeController>()->seenSelfOrderRefs = QStringList{"SO-1", "SO-2"};

    runTask(auth->logoutApplication());

    for (const QString& key : kBlanked) EXPECT_EQ(settings.string(key), QString("")) << key.toStdString();
    // The snapshot dates from after the sign-in, so a key may neither change, appear nor vanish:
    // one that was missing compares "(absent)" with "(absent)".
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(settings.string(it.key()).value_or("(absent)"), it.value()) << it.key().toStdString();
    // Two known values show that the snapshot held real data, since keys missing on both sides
    // would also have matched.
    EXPECT_EQ(before["USERNAME"], "cashier2");
    EXPECT_EQ(before["MAX_DISCOUNT_AMOUNT"], "50.0");
    // The home controller outlives a sign-out; the next user hears of every self order anew.
    if (Registry::instance().isCreated<HomeController>()) {
        EXPECT_TRUE(Registry::instance().find<HomeController>()->seenSelfOrderRefs.isEmpty());
    }
    EXPECT_FALSE(credentials->value("ACCESSTOKEN"));
    EXPECT_FALSE(credentials->value("REFRESHTOKEN"));
    EXPECT_FALSE(settings.contains("ACCESSTOKEN"));

    // Every session value is reset, the ids of the open day too.
    EXPECT_TRUE(auth->accessToken().isEmpty());
    for (const QString* v : {&auth->userId, &auth->merchantId, &auth->merchantIdEncStr, &auth->companyCode,
                             &auth->branchCode, &auth->socketCustId, &auth->loginUserName, &auth->cashierId,
                             &auth->shiftId, &auth->terminalId, &auth->userType, &auth->merchantName})
        EXPECT_TRUE(v->isEmpty());
    EXPECT_TRUE(auth->permissionCodes.isEmpty());
    EXPECT_FALSE(auth->hasOpenShift);
    EXPECT_FALSE(auth->merchantDetailsModel.merchantId);
    EXPECT_FALSE(auth->isLoading);
    // The whole list is compared, so a second redirect or any other recorded route call fails too.
    EXPECT_EQ(navigation.calls, QStringList{"offAll /auth/login"});
    // The saved users are reloaded and the form prefilled.
    EXPECT_EQ(auth->userName, "cashier2");

    EXPECT_FALSE(list->isOpen());
    EXPECT_FALSE(returns->isOpen());
    EXPECT_FALSE(Crenn().isBoxOpen("orderinit502"));
    // Opening the box again under the same name and class tells emptied from merely closed: the
    // counter added above would otherwise give length 1.
    list = runTask(Crenn().openBox<TerminalListModel>(listName));
    EXPECT_EQ(list->length(), 0);
    ASSERT_TRUE(waitUntil([&] { return !auth->notificationSocket()->hasChannel(); }));
    // The wait above ends at the first moment without a channel; 50 ms more give a reconnection
    // time to show itself.
    QTest::qWait(50);
    EXPECT_FALSE(auth->notificationSocket()->hasChannel()); // no reconnection
}

TEST_F(AuthTest, ASwitchOfUserDeletesTheFeatureControllersAndStaysOnTheRoute) {
    auto& registry = Registry::instance();
    registry.lazyPut<SalesController>(true);
    registry.lazyPut<PaymentController>(true);
    registry.lazyPut<LiveOrderController>(true);
    // find is called for its effect: it builds the controller, so that a false isCreated at the
    // end means a deletion.
    registry.find<SalesController>();
    registry.find<PaymentController>();
    registry.find<LiveOrderController>();
    registry.find<HomeController>()->seenSelfOrderRefs = QStringList{"SO-1"};
    registry.lazyPut<SelfOrderController>(true);
    registry.find<SelfOrderController>();
    // The payment controller's start-up asks the backend for the card brands
    // before anyone signed in: that refusal, and the sign-out it sets off
    // (which empties the boxes on workers), are not part of the switch.
    ASSERT_TRUE(waitUntil([&] { return DioServices::transfersInFlight() == 0 && !auth->isSigningOut(); }));
    // Cleared only after the wait, because the sign-out from the refusal may have recorded a
    // redirect that would fail the empty-list check below.
    navigation.calls.clear();
    answer(true, signIn("cashier1"));
    // Emptied by hand so that a reload of stored users would show.
    auth->savedUsers.clear();

    runTask(auth->logoutApplication(true));
    EXPECT_FALSE(registry.isCreated<SalesController>());
    EXPECT_FALSE(registry.isCreated<PaymentController>());
    EXPECT_FALSE(registry.isCreated<LiveOrderController>());
    EXPECT_FALSE(registry.isCreated<HomeController>());
    EXPECT_FALSE(registry.isCreated<SelfOrderController>());
    EXPECT_TRUE(navigation.calls.isEmpty()) << navigation.calls.join(", ").toStdString();
    EXPECT_TRUE(auth->savedUsers.isEmpty()); // not reloaded on a switch
    EXPECT_EQ(SettingsStore::instance().string("USERID"), QString(""));
}

TEST_F(AuthTest, ASecondSignOutStillRemovesBothTokens) {
    runTask(auth->logoutApplication());
    credentials->put("ACCESSTOKEN", "left-over");
    credentials->put("REFRESHTOKEN", "left-over");
    // No session is open by now, yet this call must still remove the tokens, and it redirects
    // again: one entry per call.
    runTask(auth->logoutApplication());
    EXPECT_FALSE(credentials->value("ACCESSTOKEN"));
    EXPECT_FALSE(credentials->value("REFRESHTOKEN"));
    EXPECT_EQ(navigation.calls, (QStringList{"offAll /auth/login", "offAll /auth/login"}));
}

} // namespace
