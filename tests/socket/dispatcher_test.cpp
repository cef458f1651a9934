/*
 * Feeds JSON texts to the socket message handling and checks the effects on the fixture's
 * controllers. A message is normally passed in with dispatch; the failing-handler test adds to the
 * message stream instead, because it needs the stream's own subscriber. Effects are read back from
 * shared records: events() lists handler calls and sounds in order, feedback holds toasts and
 * alerts, navigation holds page moves, and the tag lists hold announced updates. These records
 * keep growing within a test, so a step that compares a whole list first clears it or counts what
 * earlier steps left there.
 */
#include "socket_fixture.h"

#include <QElapsedTimer>

namespace {
// The list is a function-local static, so it outlives a single test. Tests that read it clear it
// before they install the handler; otherwise a line logged earlier could satisfy a later contains
// check.
QStringList& consoleLines() {
    static QStringList lines;
    return lines;
}
// Qt takes a message handler as a plain function pointer, which cannot carry captured state, so
// the text goes into the static list. The message type is ignored: warnings and debug lines end up
// side by side.
void captureConsole(QtMsgType, const QMessageLogContext&, const QString& text) { consoleLines() << text; }

QString msg(const char* json) { return QString::fromUtf8(json); }
} // namespace

// The sign-out has two stages. The message itself blanks the credentials and shows the alert; the
// full logoutApplication runs after the cashier confirms with onOk. The checks before and after
// onOk keep these stages apart.
TEST_F(SocketTest, SignOutFromAnotherDeviceBlanksTheSessionAndAsksToContinue) {
    dispatch(msg(R"({"msgFor":"OUT","userId":"U1","deviceId":"PC-2","deviceType":"WIN"})"));
    EXPECT_EQ(auth->accessToken(), "");
    EXPECT_EQ(auth->socketCustId, "");
    EXPECT_EQ(auth->merchantId, "");
    EXPECT_EQ(auth->merchantIdEncStr, "");
    EXPECT_TRUE(auth->isLoggedInAnotherDevice);
    // The setting is polled rather than read once, which allows for a write that lands after
    // dispatch has returned. It is stored as the text "true", not as a boolean.
    EXPECT_TRUE(waitUntil([] { return SettingsStore::instance().string("ISLOGGEDINANOTHERDEVICE") == QString("true"); }));
    ASSERT_EQ(feedback.kinds(), QStringList{"alert"});
    const TwoButtonAlert& alert = feedback.lastAlert();
    EXPECT_EQ(alert.title, "sign_out_label");
    EXPECT_EQ(alert.text, "try_to_login_in_another_warning_title_label");
    EXPECT_EQ(alert.okText, "continue_label");
    EXPECT_EQ(alert.height, 200);
    EXPECT_TRUE(alert.tapOutsideCloses);
    EXPECT_TRUE(alert.hideCancel);
    // An empty log here means two things: the notice plays no sound, and logoutApplication has not
    // started while the alert is still waiting for an answer.
    EXPECT_EQ(events(), QStringList{});
    EXPECT_FALSE(home->hasNewActivity) << "the dot tells of self orders only";

    // Later messages are ignored at once, before the cashier answers.
    home->hasNewActivity = false;
    // With the board open, a cancellation would normally give an update and a sound. Opening it
    // here makes the empty log below meaningful: the message is dropped because the session is
    // blank, not because no view wanted it.
    home->isLiveOrderBoardOpen = true;
    dispatch(msg(R"({"msgFor":"ORDER-CANCEL","n":1})"));
    EXPECT_EQ(events(), QStringList{});
    EXPECT_FALSE(home->hasNewActivity);

    alert.onOk();
    // The sign-out announces its own updates; the dispatcher's come last.
    const QStringList last = {"login", "(general)"};
    // Just the last two tags are compared, since the sign-out adds its own before them. The size
    // test keeps the start index passed to mid from going negative while the list is still short.
    ASSERT_TRUE(waitUntil([&] { return !auth->isSigningOut() && authTags.size() >= 2 && authTags.mid(authTags.size() - 2) == last; }));
    EXPECT_EQ(events(), QStringList{"logoutApplication"});
    EXPECT_FALSE(auth->isLoggedInAnotherDevice);
    EXPECT_TRUE(waitUntil([] { return SettingsStore::instance().string("ISLOGGEDINANOTHERDEVICE") == QString("false"); }));
}

// The user id must match and the device id must differ before the session ends. A missing or empty
// device id counts as different, so such a notice does sign the user out.
TEST_F(SocketTest, OnlyTheSameUserOnAnotherKnownDeviceSignsOut) {
    struct Case {
        const char* name;
        const char* message;
        // This varies per case because the last one needs our own id to be empty too: "" against
        // "" must still count as another device.
        QString ourDevice;
        bool signsOut;
    } cases[] = {
        {"own notice echoed back", R"({"msgFor":"OUT","userId":"U1","deviceId":"PC-1"})", "PC-1", false},
        {"another user", R"({"msgFor":"OUT","userId":"U2","deviceId":"PC-2"})", "PC-1", false},
        {"no user id", R"({"msgFor":"OUT","deviceId":"PC-2"})", "PC-1", false},
        {"missing device id is never ours", R"({"msgFor":"OUT","userId":"U1"})", "PC-1", true},
        {"empty device id is never ours", R"({"msgFor":"OUT","userId":"U1","deviceId":""})", "", true},
    };
    for (const auto& c : cases) {
        // A sign-out in one case blanks the token and the merchant id, so both are put back for
        // the next. The flag starts as true so that finding it false afterwards proves the
        // dispatcher reset it.
        auth->setAccessToken("access");
        auth->merchantIdEncStr = "TTEwMQ";
        auth->isLoggedInAnotherDevice = true;
        auth->deviceId = c.ourDevice;
        authTags.clear();
        feedback.clear();
        dispatch(msg(c.message));
        EXPECT_EQ(auth->accessToken().isEmpty(), c.signsOut) << c.name;
        EXPECT_EQ(feedback.kinds(), c.signsOut ? QStringList{"alert"} : QStringList{}) << c.name;
        // A notice that does not sign out still has an effect: it clears the other-device flag and
        // announces "login" and "(general)", while the merchant id stays as it was.
        if (!c.signsOut) {
            EXPECT_FALSE(auth->isLoggedInAnotherDevice) << c.name;
            EXPECT_EQ(auth->merchantIdEncStr, "TTEwMQ") << c.name;
            EXPECT_EQ(authTags, (QStringList{"login", "(general)"})) << c.name;
        }
    }
}

TEST_F(SocketTest, BatchResultsRefreshOncePerKindAfterADelayToastAndPlay) {
    struct Case {
        const char* kind;
        const char* title;
        // Pointers to members let one loop body check three kinds of batch, each with its own
        // refreshed flag, upload file and backup path. A new kind needs one more row and no new
        // checks.
        bool CommonController::*refreshed;
        QString CommonController::*file;
        QString CommonController::*path;
    } cases[] = {
        {"BATCH_OFFLINE_ORDER", "orders_label", &CommonController::orderSyncResultSeen, &CommonController::syncOrdersFile,
         &CommonController::backupOrdersPath},
        {"BATCH_OFFLINE_PAYMENT", "payments_label", &CommonController::paymentSyncResultSeen,
         &CommonController::syncPaymentsFile, &CommonController::backupPaymentsPath},
        {"BATCH_OFFLINE_RETURN", "returns_label", &CommonController::returnSyncResultSeen,
         &CommonController::syncReturnsFile, &CommonController::backupReturnsPath},
    };
    QStringList commonTags;
    // Collects the tags the controller announces, so that the failed batch can be shown to
    // announce "download-file".
    QObject::connect(common, &Controller::updated, common, [&](const QStringList& t) { commonTags << t; });
    for (const auto& c : cases) {
        events().clear();
        feedback.clear();
        commonTags.clear();
        // This flag is shared by the three kinds, so it is lowered before each one; otherwise the
        // first kind's result would satisfy the check for the other two. The refreshed flags are
        // separate per kind and need no reset.
        common->syncResultReceived = false;
        // For the first row this gives "/tmp/upload-BATCH_OFFLINE_ORDER.json". The name must not
        // be empty, or the later comparison of path and file would hold even if nothing had been
        // copied.
        common->*c.file = QStringLiteral("/tmp/upload-%1.json").arg(c.kind);
        QElapsedTimer timer;
        timer.start();
        // dispatch comes back after the handler has finished, delay included, which is why the
        // elapsed time can be read straight afterwards.
        dispatch(QStringLiteral(R"({"msgFor":"%1","message":"Status : COMPLETED"})").arg(c.kind));
        EXPECT_GE(timer.elapsed(), 450) << c.kind; // the 500 ms wait (timers may fire a little early)
        EXPECT_TRUE(common->syncResultReceived);
        EXPECT_TRUE(common->*c.refreshed);
        // The order matters: the synced list is fetched first, then the table data is generated,
        // and the sound comes last.
        EXPECT_EQ(events(), (QStringList{"fetchSyncedList 0 10", "generateJsonforTble", "sound"})) << c.kind;
        // ASSERT rather than EXPECT, because the lines below index the first call and must not run
        // on an empty list.
        ASSERT_EQ(feedback.calls().size(), 1);
        EXPECT_EQ(feedback.calls()[0].text, "sync_complete_label");
        EXPECT_EQ(feedback.calls()[0].title, c.title);
        EXPECT_EQ(feedback.calls()[0].type, ToastType::SUCCESS);
        // A completed batch leaves the backup path empty, so there is no file to offer for
        // download.
        EXPECT_TRUE((common->*c.path).isEmpty());

        // A failed batch of the same kind: no second refresh; the upload file is offered.
        events().clear();
        feedback.clear();
        // The refreshed flag of this kind is still true from the completed batch, so the list and
        // table calls are skipped and the log holds just the sound. The toast is shown regardless
        // of that flag.
        dispatch(QStringLiteral(R"({"msgFor":"%1","message":"Status : FAILED"})").arg(c.kind));
        EXPECT_EQ(events(), QStringList{"sound"}) << c.kind;
        EXPECT_EQ(feedback.calls()[0].text, "sync_error_label");
        EXPECT_EQ(feedback.calls()[0].title, c.title);
        EXPECT_EQ(feedback.calls()[0].type, ToastType::FAILED);
        EXPECT_EQ(common->*c.path, common->*c.file);
        EXPECT_TRUE(commonTags.contains("download-file"));
    }
}

// The two message kinds name this terminal in different fields: a request is matched on
// fromTerminalId, an answer on toTerminalId. T1 is this terminal and T9 is another one.
TEST_F(SocketTest, CashRequestsAndAnswersForThisTerminalOpenThePopupWithoutSound) {
    // A request for another terminal changes nothing, not even the dot.
    dispatch(msg(R"({"msgFor":"RECEIVE_CASH","requestId":"R0","fromTerminalId":"T9","amount":"50"})"));
    EXPECT_TRUE(home->receivedCashRequests.isEmpty());
    EXPECT_FALSE(home->hasNewActivity);
    EXPECT_EQ(events(), QStringList{});

    dispatch(msg(R"({"msgFor":"RECEIVE_CASH","requestId":"R1","fromTerminalId":"T1","amount":"50"})"));
    ASSERT_EQ(home->receivedCashRequests.size(), 1);
    EXPECT_EQ(home->receivedCashRequests[0].requestId, "R1");
    EXPECT_EQ(events(), QStringList{"receiveCashRequestAlert"});
    EXPECT_TRUE(homeTags.contains("receive-cash-socket"));
    // No popup was open before the first request, so no page is closed. Going back here would have
    // taken the cashier off the current page.
    EXPECT_EQ(navigation.calls, QStringList{});

    // The popup is showing: it is closed first, then opened with both.
    dispatch(msg(R"({"msgFor":"RECEIVE_CASH","requestId":"R2","fromTerminalId":"T1"})"));
    EXPECT_EQ(navigation.calls, QStringList{"back"});
    // The second request carries no amount and is still accepted, and it joins R1 in the list
    // instead of replacing it.
    EXPECT_EQ(home->receivedCashRequests.size(), 2);

    events().clear();
    // While the close-terminal view is open, an accepted request also fetches the closing report
    // again, ahead of the popup.
    terminal->isCloseTerminalOpen = true;
    dispatch(msg(R"({"msgFor":"CASH_ACCEPT_REJECT","requestId":"R3","toTerminalId":"T1","isAccept":true})"));
    ASSERT_EQ(home->acceptedCashRequests.size(), 1);
    EXPECT_TRUE(waitUntil([] { return events().size() == 2; }));
    EXPECT_EQ(events(), (QStringList{"getCloseTerminalReport", "receiveCashRequestAlert"}));

    events().clear();
    // The close-terminal view is still open here, yet the report is not fetched: a rejection goes
    // to its own list and just opens the popup.
    dispatch(msg(R"({"msgFor":"CASH_ACCEPT_REJECT","requestId":"R4","toTerminalId":"T1","isAccept":false})"));
    ASSERT_EQ(home->rejectedCashRequests.size(), 1);
    EXPECT_EQ(home->rejectedCashRequests[0].requestId, "R4");
    EXPECT_EQ(events(), QStringList{"receiveCashRequestAlert"});

    // An answer to another terminal's request changes nothing.
    events().clear();
    dispatch(msg(R"({"msgFor":"CASH_ACCEPT_REJECT","requestId":"R5","toTerminalId":"T9","isAccept":true})"));
    // The count of 1 is R3 from the earlier step, which shows that R5 was not added.
    EXPECT_EQ(home->acceptedCashRequests.size(), 1);
    EXPECT_EQ(events(), QStringList{});
}

TEST_F(SocketTest, SelfOrdersGoToTheInboxOrAnnounceThemselvesOnce) {
    // Inbox shown while another module is on screen: dot, handler, sound.
    home->isSelfOrderView.set(true);
    dispatch(msg(R"({"msgFor":"SELF-ORDER","orderRefId":"S1","n":1})"));
    EXPECT_EQ(events(), (QStringList{"updateSelfOrderDetailsFromSocketData 1", "sound"}));
    EXPECT_TRUE(home->hasNewActivity);

    // Inbox not shown: handler, remembered, popup; no sound; the same reference again is ignored.
    home->isSelfOrderView.set(false);
    events().clear();
    consoleLines().clear();
    auto previous = qInstallMessageHandler(captureConsole);
    dispatch(msg(R"({"msgFor":"SELF-ORDER","orderRefId":"S2","n":2})"));
    // Set by hand to put the test in the state of an open popup. It is what makes the S3 order go
    // back one page before it opens the popup again.
    selfOrders->isSelfOrderPopupOpen = true;
    // The reference is the same but n differs, so the text is not identical. That shows duplicates
    // are recognised by orderRefId and not by comparing whole messages.
    dispatch(msg(R"({"msgFor":"SELF-ORDER","orderRefId":"S2","n":3})"));
    dispatch(msg(R"({"msgFor":"SELF-ORDER","orderRefId":"S3","n":4})"));
    // The earlier handler goes back in before the checks, so that failures reported from here on
    // are not swallowed by the capture list.
    qInstallMessageHandler(previous);
    EXPECT_EQ(events(), (QStringList{"updateSelfOrderDetailsFromSocketData 2", "selforderNotificationAlert",
                                     "updateSelfOrderDetailsFromSocketData 4", "selforderNotificationAlert"}));
    EXPECT_EQ(home->seenSelfOrderRefs, (QStringList{"S2", "S3"}));
    EXPECT_TRUE(consoleLines().contains("Duplicate message ignored: S2"));
    EXPECT_EQ(navigation.calls, QStringList{"back"}); // the open popup made way for the new one

    // With the live board open a self order is not handled, but the dot is set.
    events().clear();
    // The orders above have already lit the dot, so it must be put out before this step can show
    // that S9 lights it.
    home->hasNewActivity = false;
    home->isLiveOrderBoardOpen = true;
    dispatch(msg(R"({"msgFor":"SELF-ORDER","orderRefId":"S9","n":9})"));
    EXPECT_EQ(events(), QStringList{});
    EXPECT_TRUE(home->hasNewActivity);
}

// Without a self-order popup installed, self orders that arrive while the
// inbox is closed are only recorded: none of them closes the page the cashier
// is on, however many arrive.
TEST_F(SocketTest, SelfOrdersWithoutAPopupLeaveTheCashiersPageWhereItWas) {
    setSelforderNotificationPopup({});
    // A page above "/home" gives a wrong step back something to remove; the stack is compared
    // again at the end.
    navigation.stack = QStringList{"/home", "/payment"};
    home->isSelfOrderView.set(false);
    for (const char* text : {R"({"msgFor":"SELF-ORDER","orderRefId":"S1","n":1})",
                             R"({"msgFor":"SELF-ORDER","orderRefId":"S2","n":2})",
                             R"({"msgFor":"SELF-ORDER","orderRefId":"S3","n":3})"})
        dispatch(msg(text));
    EXPECT_EQ(navigation.calls, QStringList{});
    EXPECT_EQ(navigation.stack, (QStringList{"/home", "/payment"}));
    EXPECT_EQ(events(), (QStringList{"updateSelfOrderDetailsFromSocketData 1", "updateSelfOrderDetailsFromSocketData 2",
                                     "updateSelfOrderDetailsFromSocketData 3"}));
    EXPECT_EQ(home->seenSelfOrderRefs, (QStringList{"S1", "S2", "S3"}));
    // This flag has to stay false when no popup was opened. Were it raised, the next order would
    // go back one page to close a popup that is not there, as S3 does in the test above.
    EXPECT_FALSE(selfOrders->isSelfOrderPopupOpen);
    EXPECT_TRUE(home->hasNewActivity);
}

TEST_F(SocketTest, SelfOrderStatusFromAnotherDeviceUpdatesAndPlays) {
    dispatch(msg(R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","deviceId":"PC-2","status":"S","n":1})"));
    EXPECT_TRUE(waitUntil([] { return events().size() == 2; }));
    EXPECT_EQ(events(), (QStringList{"selfOrderUpdate 1", "sound"}));
    events().clear();
    // PC-1 is this device, so its own status change coming back is dropped without an update or a
    // sound.
    dispatch(msg(R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","deviceId":"PC-1","status":"S","n":2})"));
    EXPECT_EQ(events(), QStringList{});
    dispatch(msg(R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","status":"R","n":3})")); // no device id: not ours
    EXPECT_EQ(events(), (QStringList{"selfOrderUpdate 3", "sound"}));
    events().clear();
    // A null QString compares equal to "" in Qt, so a plain comparison of the two ids would take
    // this message for our own. The empty id has to be ruled out first.
    auth->deviceId = QString();
    dispatch(msg(R"({"msgFor":"SELF-ORDER-STATUS-UPDATE","deviceId":"","status":"S","n":4})")); // "" is never ours
    EXPECT_EQ(events(), (QStringList{"selfOrderUpdate 4", "sound"}));
    EXPECT_FALSE(home->hasNewActivity) << "a decision does not light the dot";
}

TEST_F(SocketTest, EatInOrdersUpdateTheTablesOnlyOnTheEatInTab) {
    dispatch(msg(R"({"msgFor":"ORDER-INIT","deliveryTypeSocket":"EFR","n":1})"));
    EXPECT_EQ(events(), QStringList{}); // take-out tab
    EXPECT_FALSE(home->hasNewActivity);
    home->isEatInTab = true;
    // The eat-in tab is now in front, but the delivery type is PFS rather than EFR, so the tables
    // are still left alone.
    dispatch(msg(R"({"msgFor":"ORDER-INIT","deliveryTypeSocket":"PFS","n":2})"));
    EXPECT_EQ(events(), QStringList{});
    dispatch(msg(R"({"msgFor":"ORDER-INIT","deliveryTypeSocket":"EFR","n":3})"));
    dispatch(msg(R"({"msgFor":"COUNTER_ORD","deliveryTypeSocket":"EFR","n":4})"));
    dispatch(msg(R"({"msgFor":"ORDER-CANCEL","deliveryTypeSocket":"EFR","n":5})"));
    // Traced by n: 3 updates the tables and then sounds, 4 sounds first and then updates, and 5
    // leaves no entry because a cancellation is for the live board, which is closed here.
    EXPECT_EQ(events(), (QStringList{"updateTableListSocket 3", "sound", "sound", "updateTableListSocket 4"}));
}

// The eat-in tab is in front as well, but the open board takes precedence: message 1 goes to the
// board and not to the tables. Message 4 is dropped as our own device's change, and message 5
// because the board does not take COUNTER_ORD.
TEST_F(SocketTest, TheOpenLiveBoardTakesOrdersCancellationsAndOtherDevicesStatusChanges) {
    home->isLiveOrderBoardOpen = true;
    home->isEatInTab = true;
    dispatch(msg(R"({"msgFor":"ORDER-INIT","deliveryTypeSocket":"EFR","n":1})"));
    dispatch(msg(R"({"msgFor":"ORDER-CANCEL","n":2})"));
    dispatch(msg(R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-2","n":3})"));
    dispatch(msg(R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":"PC-1","n":4})"));
    dispatch(msg(R"({"msgFor":"COUNTER_ORD","deliveryTypeSocket":"EFR","n":5})"));
    EXPECT_EQ(events(), (QStringList{"updateLiveOrderDetailsFromSocketData 1", "sound",
                                     "updateCancelledLiveOrderDetailsFromSocketData 2", "sound",
                                     "updateLiveOrderStatusUpdateFromSocketData 3", "sound"}));
    EXPECT_EQ(homeTags.count("new-self-order"), 0) << "the dot tells of self orders only";
}

TEST_F(SocketTest, PaymentTerminalEventsSetTheReadyAndResultStateButNotTheDot) {
    dispatch(msg(R"({"EventName":"TERMINAL_STATUS","TerminalStatus":"READY"})"));
    EXPECT_TRUE(home->isTerminalReady());
    dispatch(msg(R"({"EventName":"TERMINAL_STATUS","TerminalStatus":"BUSY"})"));
    EXPECT_FALSE(home->isTerminalReady());
    // One toast after two status messages: READY shows none, BUSY shows the one checked here.
    ASSERT_EQ(feedback.calls().size(), 1);
    EXPECT_EQ(feedback.calls()[0].text, "payment_device_busy_label");
    EXPECT_EQ(feedback.calls()[0].title, "failed_label");
    EXPECT_EQ(feedback.calls()[0].type, ToastType::FAILED);
    EXPECT_EQ(feedback.calls()[0].durationMs, 3000);
    dispatch(msg(R"({"EventName":"TERMINAL_ACTION"})"));
    dispatch(msg(R"({"EventName":"TERMINAL_RESPONSE","API_Status":"00","JsonResult":{"TransactionAmount":"10.00"}})"));
    EXPECT_TRUE(home->isTerminalResponse());
    // Both levels are asserted before they are dereferenced, since either may be unset if the
    // response was not accepted.
    ASSERT_TRUE(home->swipeCardResponse);
    ASSERT_TRUE(home->swipeCardResponse->jsonResult);
    EXPECT_EQ(home->swipeCardResponse->jsonResult->value("TransactionAmount"), "10.00");
    EXPECT_FALSE(home->hasNewActivity);
    EXPECT_EQ(events(), QStringList{});
}

TEST_F(SocketTest, MalformedMessagesAndMessagesWhileSignedOutChangeNothing) {
    home->isLiveOrderBoardOpen = true;
    // The rows cover text that is not an object, an unknown msgFor, required fields left out, and
    // fields of the wrong type. With the board open, a status change whose device id is the number
    // 5 would leave events if it were treated as another device's.
    const char* malformed[] = {
        "not json",
        R"(["ORDER-INIT"])",
        R"({"msgFor":7})",
        R"({"msgFor":"SOMETHING-NEW"})",
        R"({"msgFor":"OUT","userId":1,"deviceId":"PC-2"})",
        R"({"msgFor":"BATCH_OFFLINE_ORDER","message":{"status":"x"}})",
        R"({"msgFor":"RECEIVE_CASH","fromTerminalId":"T1"})",
        R"({"msgFor":"CASH_ACCEPT_REJECT","requestId":"R1","toTerminalId":"T1"})",
        R"({"msgFor":"CASH_ACCEPT_REJECT","requestId":"R1","toTerminalId":"T1","isAccept":"yes"})",
        R"({"msgFor":"ORDER-STATUS-UPDATE","deviceInfoSocket":5})",
        R"({"EventName":"TERMINAL_RESPONSE","JsonResult":"ok"})",
        R"({"EventName":"TERMINAL_RESPONSE","JsonResult":{"StatusCode":0}})",
        R"({"EventName":"TERMINAL_RESPONSE","API_Status":true,"JsonResult":{"StatusCode":"00"}})",
        R"({"EventName":"TERMINAL_STATUS","TerminalStatus":1})",
    };
    // Raised beforehand so that a change would be visible: neither the numeric status in the table
    // nor the BUSY sent after the token is blanked may lower it.
    home->isTerminalReady.set(true);
    for (const char* text : malformed) {
        dispatch(QString::fromUtf8(text));
        EXPECT_EQ(events(), QStringList{}) << text;
        EXPECT_FALSE(home->hasNewActivity) << text;
        EXPECT_TRUE(feedback.calls().isEmpty()) << text;
    }
    EXPECT_EQ(auth->accessToken(), "access");
    EXPECT_TRUE(home->receivedCashRequests.isEmpty() && home->acceptedCashRequests.isEmpty());
    EXPECT_FALSE(common->syncResultReceived);
    EXPECT_TRUE(home->isTerminalReady());
    EXPECT_FALSE(home->swipeCardResponse);

    // A blank token stops both families of messages, those with msgFor and those with EventName.
    auth->setAccessToken("");
    dispatch(msg(R"({"msgFor":"ORDER-CANCEL","n":1})"));
    dispatch(msg(R"({"EventName":"TERMINAL_STATUS","TerminalStatus":"BUSY"})"));
    EXPECT_EQ(events(), QStringList{});
    EXPECT_FALSE(home->hasNewActivity);
    EXPECT_TRUE(home->isTerminalReady());
}

TEST_F(SocketTest, AFailingHandlerIsLoggedAndTheStreamGoesOn) {
    home->isLiveOrderBoardOpen = true;
    consoleLines().clear();
    auto previous = qInstallMessageHandler(captureConsole);
    // The two texts differ, so the stream does not drop the second as a repeat. The first handler
    // call is logged before it fails and its sound is never reached, which leaves three entries:
    // update 1, update 2, sound.
    home->socketMessages()->add(msg(R"({"msgFor":"ORDER-CANCEL","n":1,"fail":true})"));
    home->socketMessages()->add(msg(R"({"msgFor":"ORDER-CANCEL","n":2})"));
    // The result is kept instead of asserted on the spot, because a failing ASSERT leaves the test
    // at once and the capturing handler would stay installed.
    const bool done = waitUntil([] { return events().count("sound") == 1 && events().size() == 3; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(done) << events().join(", ").toStdString();
    EXPECT_EQ(events(), (QStringList{"updateCancelledLiveOrderDetailsFromSocketData 1",
                                     "updateCancelledLiveOrderDetailsFromSocketData 2", "sound"}));
    EXPECT_TRUE(consoleLines().contains("Socket message ORDER-CANCEL not handled: board failed"))
        << consoleLines().join("\n").toStdString();
}

TEST_F(SocketTest, MessagesNestedTooDeepOrTooLongAreRefusedUnread) {
    home->isLiveOrderBoardOpen = true;
    // The message object is the first level.
    auto order = [](int n, const QByteArray& member) {
        return QString::fromUtf8(R"({"msgFor":"ORDER-CANCEL","n":)" + QByteArray::number(n) + R"(,"m":)" + member + "}");
    };
    // Pads a message to exactly bytes bytes of UTF-8 with a text of one- or two-byte letters.
    auto padded = [](int n, qsizetype bytes, bool arabic) {
        const QString head = QStringLiteral(R"({"msgFor":"ORDER-CANCEL","n":%1,"m":")").arg(n);
        // The 2 stands for the closing quote and brace. In case 6 the head is 36 bytes, so room is
        // 1048576 - 36 - 2 = 1048538, filled by 524269 two-byte letters. In case 7 room is odd,
        // and one "x" makes up the last byte.
        const qsizetype room = bytes - head.toUtf8().size() - 2;
        return head + (arabic ? QString(room / 2, QChar(0x0639)) + QString(room % 2, u'x') : QString(room, u'x')) + "\"}";
    };
    // Pins the limit, because the case names below speak of 1 MB and would mislead if the constant
    // changed.
    ASSERT_EQ(kMaxSocketMessageBytes, 1024 * 1024);
    struct Case {
        const char* name;
        QString text;
        bool handled;
    } cases[] = {
        {"64 levels", order(1, deeplyNestedJson(63)), true},
        {"65 levels", order(2, deeplyNestedJson(64)), false},
        {"100,000 levels", order(3, deeplyNestedJson(100000)), false},
        {"1 MB", padded(4, kMaxSocketMessageBytes, false), true},
        {"1 MB and a byte", padded(5, kMaxSocketMessageBytes + 1, false), false},
        {"1 MB of Arabic", padded(6, kMaxSocketMessageBytes, true), true},
        // Fewer UTF-16 units than the bound, more UTF-8 bytes.
        {"1 MB and a byte of Arabic", padded(7, kMaxSocketMessageBytes + 1, true), false},
    };
    for (const Case& c : cases) {
        events().clear();
        home->hasNewActivity = false;
        dispatch(c.text);
        // A handled cancellation leaves two entries, the board update and the sound; a refused
        // message leaves none.
        EXPECT_EQ(events().size(), c.handled ? 2 : 0) << c.name;
        EXPECT_FALSE(home->hasNewActivity) << c.name; // no self order among them
    }
    // The payment-terminal agent's messages go the same way.
    dispatch(QString::fromUtf8(R"({"EventName":"TERMINAL_RESPONSE","JsonResult":)" + deeplyNestedJson(100000) + "}"));
    EXPECT_FALSE(home->isTerminalResponse());
    EXPECT_FALSE(home->swipeCardResponse);
}
