/*
 * Runs whole sign-ins through the real AuthController against a backend double and checks what
 * reaches the user, the backend, the settings and the credential store. A test first arranges the
 * backend's state or routes, then calls signIn, which comes back when login returns, either
 * finished or with a prompt still open. Pressing a prompt's button lets the sign-in go on, and
 * answer also waits for its report. Settings, saved users, the request log and recorded feedback
 * carry over between sign-ins of one test, so a test that counts requests or toasts clears them
 * first or counts across both.
 */
#include "auth_fixture.h"

namespace {

using J = TestBackend::Json;

// The toast and the completion are separate channels and need not agree. A 401 shows the
// wrong-password toast yet reports the no-internet text, and 418 or 502 shows a toast but never
// calls the completion, so a caller can't count on being called after a failure.
TEST_F(AuthTest, TokenRefusalsAndFailuresFollowTheOutcomeTable) {
    struct Case {
        const char* name;
        int status;       // 0: the real backend's answer to a wrong password
        J body;
        // Built by failedToasts(), which divides milliseconds by 1000 in whole numbers: a toast of
        // 120000 ms ends in "120".
        QString toast;    // "title / text / seconds"
        bool completion;
        QString message;  // of the completion
    };
    const QString title = tr("error_label");
    const QString wrong = tr("user_name_password_incorrect_label");
    const QString noNet = tr("common_no_internet");
    const std::vector<Case> cases = {
        {"400 wrong password", 0, {}, title + " / " + wrong + " / 120", true, "Bad credentials"},
        {"401", 401, J{{"message", "nope"}}, title + " / " + wrong + " / 120", true, noNet},
        {"500", 500, J{{"message", "down"}}, title + " / " + noNet + " / 120", true, noNet},
        {"other with message", 418, J{{"message", "Teapot"}}, title + " / Teapot / 120", false, ""},
        {"other without message", 502, J::object(), title + " / " + noNet + " / 120", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feedback.clear();
        // The row with status 0 sets no route and stands first, so the double's own check of the
        // password answers it before a later row puts a fixed reply on the same path. The handler
        // holds its own copy of the row.
        if (c.status)
            backend->route("POST", "user/v1/generate-token",
                           [c](const TestBackend::Request&) { return TestBackend::Reply::json(c.body, c.status); });
        Outcome* out = signIn("cashier1", c.status ? "Cashier@123" : "wrong");
        // Comparing the whole list also proves that no second failed toast was shown. The clear at
        // the top of the loop keeps the previous row's toast out.
        EXPECT_EQ(failedToasts(), QStringList{c.toast});
        EXPECT_EQ(out->called, c.completion);
        if (c.completion) {
            EXPECT_FALSE(out->success);
            EXPECT_EQ(out->message, c.message);
            EXPECT_FALSE(out->hasOpenShift);
        }
        EXPECT_FALSE(auth->isLoading);
        EXPECT_TRUE(auth->accessToken().isEmpty());
        // The request log is not cleared between rows, so this covers all the rows run so far: a
        // refused token must never lead to the user information call.
        EXPECT_TRUE(backend->requestsTo("api/user/auth/get/by-username").isEmpty());
        EXPECT_FALSE(SettingsStore::instance().contains("USERID"));
    }
}

// The bodies are compared as text, so the order of the keys and the explicit nulls count too. The
// two null fields are those that request() leaves unset.
TEST_F(AuthTest, TheTokenRequestCarriesTheExactSignInBody) {
    signIn("cashier1");
    const auto sent = backend->requestsTo("user/v1/generate-token");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body.toStdString(),
              R"({"grant_type":"password","username":"cashier1","password":"Cashier@123","encPassword":null,)"
              R"("encUserName":null,"fingerEnabled":"N","languageId":"3","rememberMe":"N"})");
    // No token exists yet when the token is asked for, so that request must go out without an
    // authorization header. The next one must already carry the token just issued.
    EXPECT_TRUE(sent[0].header("authorization").isEmpty());
    const auto info = backend->requestsTo("api/user/auth/get/by-username");
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].body.toStdString(), R"({"username":"cashier1"})");
    EXPECT_EQ(info[0].bearer(), "access-login-1");
}

// First sign-in of the user anywhere: the other devices are told to sign out,
// the user may be saved, the PC is bound and the session written.
TEST_F(AuthTest, AFirstSignInSendsOutOffersSavingBindsAndWritesTheSession) {
    // login returns while the prompt is open: the outcome is still unreported and the loading
    // state is already off, so the user can press a button. The rest of the sign-in runs from the
    // prompt's callback.
    Outcome* out = signIn("cashier1");
    EXPECT_EQ(openPrompt(), tr("save_user_info_label"));
    EXPECT_FALSE(out->called);
    EXPECT_FALSE(auth->isLoading);
    // The notice names the signing-in user and this PC.
    ASSERT_TRUE(waitUntil([&] { return !outNotices().isEmpty(); }));
    EXPECT_EQ(outNotices()[0].dump(), R"({"msgFor":"OUT","userId":"501","deviceId":"PC-TEST","deviceType":"WIN"})");
    EXPECT_TRUE(backend->socketPaths().contains("notification/socket/TTEwMQ")) << backend->socketPaths().join(",").toStdString();
    EXPECT_EQ(setting("ISLOGGEDINANOTHERDEVICE"), QString("false"));

    answer(true, out);
    EXPECT_TRUE(out->success);
    EXPECT_EQ(out->message, tr("auth_success_text"));
    EXPECT_FALSE(out->hasOpenShift);
    // answer() has waited for the report, so the binding request and the session settings must be
    // complete here without further waiting.
    const auto bind = backend->requestsTo("api/user/auth/add-device-details");
    ASSERT_EQ(bind.size(), 1);
    EXPECT_EQ(bind[0].body.toStdString(), R"({"merchantUserId":"501","userType":"NR","fcmKeyMob":"#","deviceId":"PC-TEST",)"
                                          R"("deviceType":"WIN","imeiNo":"#","udid":"#"})");
    EXPECT_EQ(bind[0].bearer(), "access-login-1");

    // The session settings; the tokens only in the credential store.
    const QList<QPair<QString, QString>> expected = {
        {"USERID", "501"}, {"USERTYPE", "CA"}, {"MERCHANTNAME", "Falcon Grill - Olaya"},
        {"MERCHANTNAMEARABIC", "مشويات الصقر - العليا"}, {"MERCHANTDPURL", backend->baseUrl() + "logo/falcon.png"},
        {"MERCHANTTYPE", "RESTAURANT"}, {"COMPANYCODE", "C101"}, {"BRANCHCODE", "B01"}, {"COMPANYCODEENCR", "QzEwMQ=="},
        {"BRANCHCODEENCR", "QzEwMQ=="}, {"USERITEM", "S"}, {"USERNAME", "cashier1"}, {"TERMINALID", ""},
        {"POSTSHIFTMANAGEMENTID", ""}, {"CASHIERID", ""},
    };
    // setting() gives an optional, and nullopt does not equal an empty text. TERMINALID,
    // POSTSHIFTMANAGEMENTID and CASHIERID must therefore be written as empty values, not just left
    // out.
    for (const auto& [key, value] : expected) EXPECT_EQ(setting(key), value) << key.toStdString();
    EXPECT_EQ(SettingsStore::instance().stringList("PERMISSIONCODES"), (QStringList{"368", "369", "459", "692", "728", "729", "730", "731", "734", "735", "736", "590", "-1111111"}));
    // A copy, so the edit below does not touch the backend's state. The stored details must equal
    // what the backend served except for logoUrl, which is stored with the base URL in front.
    TestBackend::Json details = userInfo("cashier1")["merchantDetails"];
    details["logoUrl"] = (backend->baseUrl() + "logo/falcon.png").toStdString();
    EXPECT_EQ(wire::parse(*setting("MERCHANTDETAILS")), details);
    EXPECT_EQ(credentials->value("ACCESSTOKEN"), QString("access-login-1"));
    EXPECT_EQ(credentials->value("REFRESHTOKEN"), QString("refresh-login-1"));
    EXPECT_FALSE(SettingsStore::instance().contains("ACCESSTOKEN"));
    EXPECT_FALSE(SettingsStore::instance().contains("REFRESHTOKEN"));

    // The holder: a whole number where a real is due reads (D1).
    EXPECT_EQ(auth->permissionCodes, (QList<qint64>{368, 369, 459, 692, 728, 729, 730, 731, 734, 735, 736, 590, -1111111}));
    ASSERT_EQ(auth->currencyList.size(), 13); // eight notes and five coins
    EXPECT_EQ(auth->currencyList[0].noteValue, 500.0);
    EXPECT_EQ(auth->currencyList[3].noteValue, 50.0);
    // The eight notes fill indexes 0 to 7, so index 8 is the first coin.
    EXPECT_EQ(auth->currencyList[8].currencyColor, QString("#C0C0C0"));
    // The demo merchant lets cashiers cancel (with the right, or a supervisor's approval).
    EXPECT_EQ(auth->merchantDetailsModel.setting->posCancelSuperPermission, QString("Y"));
    EXPECT_EQ(auth->socketCustId, "CUST-101");

    // Saved without its password in the settings.
    ASSERT_TRUE(waitUntil([&] { return auth->savedUsers.size() == 1; }));
    EXPECT_EQ(credentials->value(AuthController::savedPasswordKey("cashier1")), QString("Cashier@123"));
    EXPECT_FALSE(setting("SAVEDUSER")->contains("Cashier@123"));
    EXPECT_EQ(wire::parse(*setting("SAVEDUSER"))[0]["password"], J());
}

// Saving a user who is saved already keeps one entry, with the new password.
TEST_F(AuthTest, SavingASavedUserAgainKeepsOneEntry) {
    LoginRequestModal request;
    request.username = QStringLiteral("cashier1");
    request.password = QStringLiteral("Cashier@123");
    runTask(auth->saveUserInfo(request));
    // The user name is what identifies an entry: the same name with another password must replace
    // the first save rather than add a second one.
    request.password = QStringLiteral("New@2");
    runTask(auth->saveUserInfo(request));
    const auto users = runTask(auth->fetchSavedUserList());
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].password, QString("New@2"));
}

// The first sign-in does both things the title needs: accepting the prompt saves the user, and the
// sign-in binds this PC. Both must survive the sign-out, so the second sign-in has nothing to ask
// and reports before login returns.
TEST_F(AuthTest, ASavedUserBoundToThisPcSignsInWithoutAPrompt) {
    answer(true, signIn("cashier1"));
    runTask(auth->logoutApplication());
    // Without this the first sign-in's binding request would be counted below, where exactly one
    // is expected.
    backend->clearLog();
    feedback.clear();

    Outcome* out = signIn("cashier1");
    EXPECT_TRUE(out->called);
    EXPECT_TRUE(out->success);
    EXPECT_EQ(feedback.kinds().count("alert"), 0);
    EXPECT_FALSE(auth->isLoading);
    EXPECT_EQ(backend->requestsTo("api/user/auth/add-device-details").size(), 1);
    EXPECT_EQ(setting("USERID"), QString("501"));
    // The count of two includes the first sign-in's notice, which clearing the log does not
    // remove. Index 1 is the one sent by the second sign-in.
    ASSERT_TRUE(waitUntil([&] { return outNotices().size() == 2; }));
    EXPECT_EQ(outNotices()[1]["userId"], "501");
}

TEST_F(AuthTest, AUserBoundToAnotherPcIsAskedFirst) {
    backend->state()["deviceBindings"]["cashier1"] = "OTHER-PC";
    Outcome* out = signIn("cashier1");
    EXPECT_EQ(openPrompt(), tr("already_login_in_another_warning_title_label"));
    EXPECT_EQ(feedback.lastAlert().height, 200);
    // The other PC must hear nothing until the user has agreed.
    EXPECT_TRUE(outNotices().isEmpty());

    // Continue: the other PC is told to sign out, then saving is offered.
    feedback.lastAlert().onOk();
    // The prompt's onOk is called directly because answer() would wait for the sign-in to report,
    // and this one opens a second prompt before it does.
    ASSERT_TRUE(waitUntil([&] { return openPrompt() == tr("save_user_info_label"); }));
    ASSERT_TRUE(waitUntil([&] { return !outNotices().isEmpty(); }));
    EXPECT_EQ(outNotices()[0]["userId"], "501");
    EXPECT_EQ(outNotices()[0]["deviceId"], "PC-TEST");
    // Declining here only refuses the saving: the sign-in still succeeds and the binding moves to
    // this PC.
    answer(false, out);
    EXPECT_TRUE(out->success);
    EXPECT_EQ(backend->state()["deviceBindings"]["cashier1"], "PC-TEST");
    EXPECT_TRUE(auth->savedUsers.isEmpty());
}

TEST_F(AuthTest, DecliningToSignTheOtherPcOutSignsOutCompletely) {
    backend->state()["deviceBindings"]["cashier1"] = "OTHER-PC";
    Outcome* out = signIn("cashier1");
    answer(false, out);
    EXPECT_FALSE(out->success);
    // The message is the success text even though the sign-in is reported as failed, so a caller
    // has to go by the flag and not by the text.
    EXPECT_EQ(out->message, tr("auth_success_text"));
    EXPECT_EQ(navigation.calls, QStringList{"offAll /auth/login"});
    EXPECT_TRUE(auth->accessToken().isEmpty());
    EXPECT_TRUE(auth->refreshToken().isEmpty());
    // A sign-out may leave the key empty or remove it; both count as no user.
    EXPECT_EQ(setting("USERID").value_or(""), "");
    EXPECT_TRUE(backend->requestsTo("api/user/auth/add-device-details").isEmpty());
    EXPECT_TRUE(outNotices().isEmpty());
}

TEST_F(AuthTest, AnOpenDayIsAdoptedAndStoredInTheOpenDayKeys) {
    Outcome* out = signIn("cashier2");
    answer(false, out);
    EXPECT_TRUE(out->hasOpenShift);
    EXPECT_EQ(auth->terminalId, "2");
    EXPECT_EQ(auth->shiftId, "SH-9001");
    EXPECT_EQ(auth->cashierId, "CSH-2");
    EXPECT_EQ(setting("TERMINALID"), QString("2"));
    EXPECT_EQ(setting("POSTSHIFTMANAGEMENTID"), QString("SH-9001"));
    EXPECT_EQ(setting("CASHIERID"), QString("CSH-2"));

    // The fixture registers only the AuthController, so this controller must have been put in the
    // registry by the sign-in itself.
    TerminalController* terminal = Registry::instance().find<TerminalController>();
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->warehouseId, "7");
    EXPECT_FALSE(terminal->showCashPicker);
    EXPECT_EQ(terminal->openTerminalRequest.posTerminalCode, "2");
    ASSERT_TRUE(terminal->currentShift && terminal->currentShift->cashierDetails);
    EXPECT_EQ(terminal->currentShift->cashierDetails->cashierName, QString("cashier2"));
    EXPECT_FALSE(terminal->currentShift->cashierDetails->warehouse); // only the name is kept

    const QList<QPair<QString, QString>> keys = {
        {"CASHIERNAME", "cashier2"}, {"TERMINAL_NAME_ARABIC", "الكاشير 2"}, {"TERMINAL_NAME_ENGLISH", "Counter 2"},
        {"CASHIERID", "CSH-2"}, {"TERMINALUSERID", "502"}, {"POSTERMINALID", "2"},
        {"POSTSHIFTMANAGEMENTID", "SH-9001"}, {"DISCOUNTPERMISSION", "Y"}, {"MAX_DISCOUNT_AMOUNT", "50.0"},
    };
    for (const auto& [key, value] : keys) EXPECT_EQ(setting(key), value) << key.toStdString();
    const J stored = wire::parse(*setting("CURRENTSHIFTDETAILS"));
    EXPECT_EQ(stored["posShiftManagementId"], "SH-9001");
    // The two unset fields are stored differently: posTerrminalId is left out of the text, while
    // closingDate is written as null.
    EXPECT_FALSE(stored.contains("posTerrminalId"));
    EXPECT_EQ(stored["closingDate"], J());

    // A new controller reads the day back.
    Registry::instance().remove<TerminalController>();
    // Made outside the registry and given nothing but the settings, so the values below can only
    // come from what the sign-in stored. The test owns it and deletes it at the end.
    auto* fresh = new TerminalController();
    runTask(fresh->fetchLocalDataTerminal());
    EXPECT_EQ(fresh->terminalId, "2");
    EXPECT_EQ(fresh->shiftId, "SH-9001");
    EXPECT_EQ(fresh->cashierName, "cashier2");
    EXPECT_EQ(fresh->userId, "502");
    EXPECT_EQ(fresh->terminalNameEnglish, "Counter 2");
    EXPECT_TRUE(fresh->discountPermission);
    // The demo cashier's own limit, under which the pay panel's discounts fit.
    EXPECT_EQ(fresh->maxDiscountAmount, 50.0);
    ASSERT_TRUE(fresh->currentShift);
    EXPECT_EQ(fresh->currentShift->openingUser, QString("502"));
    EXPECT_FALSE(fresh->currentShift->posTerrminalId);
    delete fresh;
}

// Every early end leaves no session behind and writes no open day.
TEST_F(AuthTest, ASignInThatEndsEarlyLeavesNoSession) {
    struct Case {
        const char* name;
        // Runs inside the loop, once the row's new backend is in place. The lambdas reach the
        // backend through the fixture, so they edit that new one and not the one present when the
        // table was built.
        std::function<void()> arrange;
        QStringList toasts;
    };
    const QString title = tr("error_label");
    // The row without a user id also changes the cashier type, so that the kiosk refusal does not
    // end the sign-in first. A missing id ends it silently, whereas an id sent as the number 503
    // instead of a text shows the general failure toast.
    const std::vector<Case> cases = {
        {"kiosk cashier",
         [&] { userInfo("kiosk1")["cashierDetails"]["currentShift"] = userInfo("cashier2")["cashierDetails"]["currentShift"]; },
         // The password was right: the refusal says so, not "incorrect".
         {title + " / " + tr("kiosk_user_cannot_sign_in_label") + " / 120"}},
        {"body status 500",
         [&] {
             // The failure stands in the body's statusCode rather than in an HTTP status given to
             // the reply. Its message is shown as it came, for 4 seconds instead of 120.
             backend->route("POST", "api/user/auth/get/by-username", [](const TestBackend::Request&) {
                 return TestBackend::Reply::json(J{{"statusCode", 500}, {"message", "User locked"}});
             });
         },
         {title + " / User locked / 4"}},
        {"refused", [&] {
             backend->route("POST", "api/user/auth/get/by-username",
                            [](const TestBackend::Request&) { return TestBackend::Reply::badRequest("No"); });
         }, {}},
        {"no user id", [&] { userInfo("kiosk1")["cashierDetails"]["cashierType"] = "CSH"; userInfo("kiosk1").erase("userId"); }, {}},
        {"user id of the wrong kind", [&] { userInfo("kiosk1")["userId"] = 503; },
         {title + " / " + tr("failed_label") + " / 120"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh demo backend.
        backend = startBackend();
        ASSERT_TRUE(backend);
        // Requests must go to the backend just started, so the address is set again before the
        // sign-in.
        InstallationSettings::instance().baseUrl = backend->baseUrl();
        feedback.clear();
        c.arrange();
        Outcome* out = signIn("kiosk1", "Kiosk@123");
        EXPECT_EQ(failedToasts(), c.toasts);
        // None of these ends calls the completion; the caller sees only the loading state go off
        // and, in some rows, a toast.
        EXPECT_FALSE(out->called);
        EXPECT_FALSE(auth->isLoading);
        EXPECT_TRUE(auth->accessToken().isEmpty());
        EXPECT_TRUE(auth->refreshToken().isEmpty());
        EXPECT_FALSE(auth->hasOpenShift);
        EXPECT_TRUE(auth->terminalId.isEmpty());
        EXPECT_FALSE(SettingsStore::instance().contains("USERID"));
        EXPECT_FALSE(SettingsStore::instance().contains("CURRENTSHIFTDETAILS"));
        // The password is right in these rows, so a token was issued before the sign-in failed. It
        // must not stay behind in the store.
        EXPECT_FALSE(credentials->value("ACCESSTOKEN"));
        EXPECT_TRUE(backend->requestsTo("api/user/auth/add-device-details").isEmpty());
        EXPECT_EQ(feedback.kinds().count("alert"), 0);
    }
}

// The first sign-in leaves a good answer in the controller. When the second one gets a 503, the
// user id must stay empty instead of being filled from that earlier answer.
TEST_F(AuthTest, AnUnreadableUserInformationDoesNotReuseAnEarlierOne) {
    answer(true, signIn("cashier1"));
    runTask(auth->logoutApplication());
    backend->route("POST", "api/user/auth/get/by-username",
                   [](const TestBackend::Request&) { return TestBackend::Reply::json(J{{"message", "x"}}, 503); });
    Outcome* out = signIn("cashier1");
    EXPECT_FALSE(out->called);
    EXPECT_TRUE(auth->userId.isEmpty());
    EXPECT_TRUE(auth->accessToken().isEmpty());
}

TEST_F(AuthTest, ThePcAsksTheBackendForADeviceIdOnlyWithoutAComputerName) {
    // The fixture's name source reads this member at each call, so changing it takes effect at the
    // next fetch. An empty name means the PC has none and the backend supplies an id; nullopt,
    // used further down, means the name could not be read.
    computerName = QStringLiteral("");
    runTask(auth->fetchDeviceInfo());
    EXPECT_TRUE(auth->deviceId.isEmpty());
    answer(true, signIn("cashier1"));
    EXPECT_EQ(auth->deviceId, "DEVICE-1");
    EXPECT_EQ(setting("DEVICEUNIQUEID"), QString("DEVICE-1"));
    EXPECT_EQ(backend->requestsTo("api/user/auth/add-device-details")[0].json()["deviceId"], "DEVICE-1");

    runTask(auth->logoutApplication());
    // Clears only the copy in memory. The second sign-in must take the id from the settings, which
    // is why the backend has been asked just once over both sign-ins.
    auth->deviceId = QString();
    signIn("cashier1");
    EXPECT_EQ(auth->deviceId, "DEVICE-1");
    EXPECT_EQ(backend->requestsTo("api/master/create/uniquedeviceid").size(), 1);

    // An unreadable computer name keeps the id and says so.
    computerName.reset();
    feedback.clear();
    runTask(auth->fetchDeviceInfo());
    EXPECT_EQ(auth->deviceId, "DEVICE-1");
    ASSERT_FALSE(feedback.calls().isEmpty());
    EXPECT_EQ(feedback.calls().last().text, "PlatformException");
}

TEST_F(AuthTest, ARefusedBindingCallDoesNotStopTheSignIn) {
    backend->route("POST", "api/user/auth/add-device-details",
                   [](const TestBackend::Request&) { return TestBackend::Reply::badRequest("Device refused"); });
    Outcome* out = signIn("cashier1");
    answer(false, out);
    EXPECT_TRUE(out->success);
    // The refusal is not lost: its message ends up in userInfoResponse, although the sign-in is
    // reported as successful.
    EXPECT_EQ(auth->userInfoResponse.message, "Device refused");
    EXPECT_EQ(setting("USERID"), QString("501"));
}

TEST_F(AuthTest, ASecondPressWhileSigningInIsIgnored) {
    backend->route("POST", "user/v1/generate-token", [](const TestBackend::Request&) {
        auto reply = TestBackend::Reply::badRequest("Bad credentials");
        // The delay keeps the first sign-in waiting for its token while the second press arrives.
        reply.delayMs = 200;
        return reply;
    });
    Outcome first, second;
    const LoginRequestModal body = request("cashier1", "x");
    const LoginCompletion one = [&](bool ok, QString m, bool o) { first = {true, ok, m, o}; };
    const LoginCompletion two = [&](bool ok, QString m, bool o) { second = {true, ok, m, o}; };
    // Started without runTask, which would wait for it to end. The signing-in flag must be set by
    // the time login hands back its task, or a quick second press would get through.
    auto running = auth->login(body, one);
    EXPECT_TRUE(auth->isSigningIn());
    runTask(auth->login(body, two));
    ASSERT_TRUE(waitUntil([&] { return first.called; }));
    // The ignored press returns without calling its completion and without sending a request.
    EXPECT_FALSE(second.called);
    EXPECT_EQ(backend->requestsTo("user/v1/generate-token").size(), 1);
    EXPECT_FALSE(auth->isSigningIn());
}

TEST_F(AuthTest, ASignInWaitsForTheSignOutReset) {
    answer(true, signIn("cashier1"));
    // The sign-out is started but not awaited, so the sign-in below overlaps it. If the sign-in
    // did not wait, the reset could wipe the new session, which the checks on the user id and the
    // second token would show.
    auto out = auth->logoutApplication(true);
    Outcome* again = signIn("cashier1"); // saved, bound here: no prompt
    ASSERT_TRUE(again->called);
    EXPECT_TRUE(again->success);
    EXPECT_FALSE(auth->isSigningOut());
    EXPECT_EQ(auth->userId, "501");
    EXPECT_EQ(setting("USERID"), QString("501"));
    EXPECT_EQ(credentials->value("ACCESSTOKEN"), QString("access-login-2"));
}

TEST_F(AuthTest, ACashierWithoutTheSalesPermissionIsSignedOutAgain) {
    userInfo("cashier2")["menuList"] = J::array({J{{"menuCode", 369}}});
    Outcome* out = signIn("cashier2");
    answer(false, out);
    // Lacking the permission does not stop the sign-in itself, which still succeeds and adopts the
    // open day. The refusal is a separate step that has to be called afterwards.
    ASSERT_TRUE(out->hasOpenShift);
    EXPECT_FALSE(auth->hasPermission(AuthController::kSalesPermission));
    feedback.clear();
    runTask(auth->refuseSalesWithoutPermission());
    EXPECT_EQ(failedToasts(), QStringList{tr("permission_required_label") + " / " + tr("contact_admin_label") + " / 4"});
    EXPECT_TRUE(auth->accessToken().isEmpty());
    EXPECT_FALSE(credentials->value("ACCESSTOKEN"));
    EXPECT_EQ(navigation.currentRoute(), "/auth/login");
    EXPECT_FALSE(auth->isLoading);
}

TEST_F(AuthTest, APasswordLeftInTheSavedUsersMovesToTheCredentialStore) {
    // An entry with its password still in the settings. Reading the list must return that
    // password, move it to the credential store, rewrite the setting without it and drop
    // encPassword.
    SettingsStore::instance().setString(
        "SAVEDUSER", R"([{"grant_type":null,"username":"cashier1","password":"Old@1","encPassword":"e","fingerEnabled":"N","rememberMe":"Y"}])");
    const auto users = runTask(auth->fetchSavedUserList());
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].password, QString("Old@1"));
    EXPECT_FALSE(users[0].encPassword);
    EXPECT_EQ(credentials->value(AuthController::savedPasswordKey("cashier1")), QString("Old@1"));
    EXPECT_FALSE(setting("SAVEDUSER")->contains("Old@1"));
    // The credential store wins over a stale copy.
    credentials->put(AuthController::savedPasswordKey("cashier1"), "New@2");
    EXPECT_EQ(runTask(auth->fetchSavedUserList())[0].password, QString("New@2"));
}

} // namespace
