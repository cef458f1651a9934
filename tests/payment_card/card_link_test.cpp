/*
 * Runs the till's card payment against the payment-terminal agent double over a real socket and
 * checks what reaches each side. A test scripts the agent's answers in onStatus and onSale, calls
 * checkDeviceStatus, and then waits for a trace: a command the agent received, a payment in the
 * recorder, a toast, or a dropped socket. The normal path is CHECK_STATUS, a "READY" event, SALE,
 * then a result that is either submitted or shown as a failure. Scripts, time-outs and the pinned
 * fingerprint have to be set before the call that uses them. The agent's command and connection
 * counts add up over the whole test, so later checks include the earlier steps.
 */
#include "card_fixture.h"

#include "platform/translator.h"

namespace {

using AgentJson = PaymentTerminalAgent::Json;

// Commands are compared as whole texts, so a changed key order or an added space fails a test as
// surely as a wrong value.
const QString kStatus = QStringLiteral(R"({"Command":"CHECK_STATUS"})");

// The list has to be reachable without a capture, because Qt takes a plain function pointer as
// message handler. It outlives a single test, so a test clears it before use.
QStringList& cardConsole() {
    static QStringList lines;
    return lines;
}
// Only stores the text and passes nothing on, so messages logged while this handler is installed
// do not appear in the test output.
void captureCardConsole(QtMsgType, const QMessageLogContext&, const QString& text) { cardConsole() << text; }

} // namespace

// Uses the agent's answers as the fixture leaves them. The open amount 57.5 has to go out with two
// decimals, as "57.50", and the order number travels along as AdditionalData.
TEST_F(CardLinkTest, AnApprovedSaleIsSubmittedOnceWithTheBrandOfItsScheme) {
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    EXPECT_EQ(agent->commands(),
              (QStringList{kStatus, QStringLiteral(R"({"Command":"SALE","Amount":"57.50","AdditionalData":"ORD-7"})")}));
    EXPECT_EQ(agent->paths(), QStringList{"/neoleap_integration"});
    // "P1" is the third brand of the list.
    EXPECT_EQ(recorder->submitted, QStringList{QStringLiteral("13 mada مدى")});
    EXPECT_EQ(payment->selectedPgChargeId, "13");
    EXPECT_TRUE(home->isTerminalReady());
    EXPECT_TRUE(home->isTerminalResponse());
    EXPECT_FALSE(payment->isCardPaymentOpen());

    // The dispatcher signals every later result again: none is taken for
    // an order whose card payment was approved, and no new sale starts.
    agentSays(PaymentTerminalAgent::approved("MC"));
    // This call on an already approved order must send nothing. The unchanged command list below
    // proves it: a new status request would be a third entry.
    payment->checkDeviceStatus();
    agentSays(PaymentTerminalAgent::ready());
    EXPECT_EQ(recorder->submitted.size(), 1);
    EXPECT_EQ(payment->paymentBrand, "mada");
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE"}));
    EXPECT_TRUE(feedback.calls().isEmpty());
}

// The agent is told to give no answer to the sale, so the test itself decides when each result
// arrives, first under isPaymentLoading and then during a held submission.
TEST_F(CardLinkTest, NoResultIsTakenWhileAPaymentIsBeingSubmitted) {
    // A result while the cashier's own payment runs is not a second payment.
    agent->onSale = {};
    payment->checkDeviceStatus();
    // Two commands mean the status request and the sale are both out; a result pushed earlier
    // would be turned away for want of a sale, not for the loading flag.
    ASSERT_TRUE(commandsReach(2));
    payment->isPaymentLoading = true;
    agentSays(PaymentTerminalAgent::approved("VC"));
    payment->isPaymentLoading = false;
    // The "VC" result is dropped, not queued: clearing the flag does not submit it. The sale
    // itself stays open, which is why "P1" is accepted below.
    EXPECT_TRUE(recorder->submitted.isEmpty());

    // A second result while the approved one is being submitted.
    recorder->hold = true;
    // The timer is not started yet, so the held submission stays suspended until the test has
    // pushed its second result.
    recorder->release.setSingleShot(true);
    agentSays(PaymentTerminalAgent::approved("P1"));
    // The recorder notes a submission before it waits on the timer, so the size is already 1 while
    // finished is still 0.
    ASSERT_EQ(recorder->submitted.size(), 1);
    agentSays(PaymentTerminalAgent::approved("MC"));
    recorder->release.start(0);
    // Waits on finished, since submitted already held its entry before the release and would end
    // the wait too early.
    ASSERT_TRUE(waitUntil([&] { return recorder->finished == 1; }));
    EXPECT_EQ(recorder->submitted, QStringList{QStringLiteral("13 mada مدى")});
    EXPECT_EQ(payment->paymentBrand, "mada");
    EXPECT_FALSE(payment->isCardPaymentOpen());
    EXPECT_TRUE(feedback.calls().isEmpty());
}

// The API status may be written in upper, lower or mixed case, but the status code has to be the
// exact text "00": "0" fails although it is the same number. Both have to hold at once.
TEST_F(CardLinkTest, OnlyAnExactApprovalCounts) {
    struct Case {
        const char* apiStatus;
        const char* statusCode;
        bool approved;
    } cases[] = {
        {"SUCCESS", "00", true}, {"success", "00", true}, {"Success", "00", true},
        {"SUCCESS", "51", false}, {"SUCCESS", "0", false}, {"FAILED", "00", false}, {"", "00", false},
    };
    for (const Case& c : cases) {
        const auto m = SwipeCardResponseModel::fromJson(PaymentTerminalAgent::approved("P1", c.apiStatus, c.statusCode));
        EXPECT_EQ(m.isApproved(), c.approved) << c.apiStatus << " " << c.statusCode;
    }
    // A result with a missing part has to read as not approved rather than throw, so the till can
    // handle it like any other failed sale.
    AgentJson noResult = PaymentTerminalAgent::approved("P1");
    noResult.erase("JsonResult");
    EXPECT_FALSE(SwipeCardResponseModel::fromJson(noResult).isApproved());
    AgentJson noStatus = PaymentTerminalAgent::approved("P1");
    noStatus.erase("API_Status");
    EXPECT_FALSE(SwipeCardResponseModel::fromJson(noStatus).isApproved());
}

TEST_F(CardLinkTest, ADeclinedSaleShowsItsOutcomeInTheCashiersLanguageAndRecordsNothing) {
    // Set once for both languages: the agent plays the same script again for the second sale. The
    // action event comes first and is not a result, so no toast may come from it.
    agent->onSale = {PaymentTerminalAgent::action(), PaymentTerminalAgent::declined()};
    struct Case {
        const char* locale;
        const char* text;
        const char* title;
    } cases[] = {{"en_EN", "DECLINED", "Failed"}, {"ar_SA", "مرفوضة", "هنالك خطأ"}};
    for (const Case& c : cases) {
        Translator::instance().setLocale(QString::fromLatin1(c.locale));
        // The toast of the previous language would otherwise end the wait below at once.
        feedback.clear();
        // Commands pile up over the loop, so each round is measured from here: one CHECK_STATUS
        // and one SALE make before + 2.
        const qsizetype before = agent->commands().size();
        payment->checkDeviceStatus();
        ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); })) << c.locale;
        EXPECT_EQ(agent->commands().size(), before + 2) << c.locale;
        ASSERT_EQ(feedback.calls().size(), 1);
        EXPECT_EQ(feedback.calls()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(feedback.calls()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(feedback.calls()[0].type, ToastType::FAILED);
        EXPECT_FALSE(home->isTerminalReady());
        EXPECT_FALSE(home->isTerminalResponse());
        EXPECT_FALSE(payment->isCardPaymentOpen());
        EXPECT_TRUE(recorder->submitted.isEmpty());
    }
    // After a decline the cashier may try the card again: the next result
    // is taken.
    Translator::instance().setLocale(QStringLiteral("en_EN"));
    // Still order ORD-7. A decline leaves the order open to another card, whereas an approval
    // closes it to further results.
    agent->onSale = {PaymentTerminalAgent::approved("VC")};
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    EXPECT_EQ(recorder->submitted[0], "11 Visa فيزا");
}

// An approval counts only if the amount and reference it names agree with the sale. A missing
// amount or reference is tolerated, a contradicting one is not.
TEST_F(CardLinkTest, AnApprovalIsTakenOnlyForTheAmountAndOrderThatWereSent) {
    // Each sale is 57.50; the agent names the amount as sent, in
    // halalas, or as it is told, and the order as sent or another.
    struct Case {
        const char* what;
        // Makes the agent name the amount in the smaller unit, so 57.50 comes back as 5750 and has
        // to be accepted as equal.
        bool halalas;
        // With nullopt the agent repeats the amount it was sent; a text replaces it, and the empty
        // text stands for no amount at all. The reference below follows the same rule.
        std::optional<std::string> amount;
        std::optional<std::string> reference;
        bool taken;
    } cases[] = {
        {"the decimal amount and the order", false, std::nullopt, std::nullopt, true},
        {"whole halalas and the order", true, std::nullopt, std::nullopt, true},
        {"no amount and no order", false, "", "", true},
        {"a wrong amount", false, "0.01", std::nullopt, false},
        {"a wrong amount in halalas", false, "1", std::nullopt, false},
        {"a negative amount", false, "-57.50", std::nullopt, false},
        {"a negative amount in halalas", false, "-5750", std::nullopt, false},
        {"an amount that is no number", false, "57,50x", std::nullopt, false},
        {"another order's reference", false, std::nullopt, "ORD-1", false},
    };
    // Counts from ORD-7 to ORD-15 over the nine cases.
    int order = 7;
    for (const Case& c : cases) {
        // An approved order takes no second result: each case sells its own.
        sales->orderResponse.data->displayOrderId = QStringLiteral("ORD-%1").arg(order++);
        agent->amountInHalalas = c.halalas;
        agent->answeredAmount = c.amount;
        agent->answeredReference = c.reference;
        feedback.clear();
        // Leaves only this case's payment to count, so a size of 1 cannot come from an earlier
        // accepted case.
        recorder->submitted.clear();
        payment->checkDeviceStatus();
        if (c.taken) {
            ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; })) << c.what;
            EXPECT_TRUE(feedback.calls().isEmpty()) << c.what;
        } else {
            ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); })) << c.what;
            ASSERT_EQ(feedback.calls().size(), 1) << c.what;
            // The text is the agent's own wording for an approved card, yet the title and type say
            // failed: the mismatch turns the result down, not the terminal.
            EXPECT_EQ(feedback.calls()[0].text, "APPROVED") << c.what;
            EXPECT_EQ(feedback.calls()[0].title, "Failed") << c.what;
            EXPECT_EQ(feedback.calls()[0].type, ToastType::FAILED) << c.what;
            EXPECT_TRUE(recorder->submitted.isEmpty()) << c.what;
            EXPECT_FALSE(payment->isCardPaymentOpen()) << c.what;
        }
    }
}

// A busy answer ends in a toast and leaves the payment waiting, so a later "READY" that the till
// did not ask for can still start the sale.
TEST_F(CardLinkTest, ABusyTerminalShowsTheThreeSecondToastAndTakesNoSale) {
    agent->onStatus = {PaymentTerminalAgent::busy()};
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    const auto& toast = feedback.calls()[0];
    EXPECT_EQ(toast.text, "Payment Device is Busy");
    EXPECT_EQ(toast.title, "Failed");
    EXPECT_EQ(toast.type, ToastType::FAILED);
    EXPECT_EQ(toast.durationMs, 3000);
    EXPECT_FALSE(home->isTerminalReady());
    EXPECT_EQ(agent->commandNames(), QStringList{"CHECK_STATUS"});

    // Once free, the terminal's "READY" takes the sale that waited.
    agent->onSale = {};
    agentSays(PaymentTerminalAgent::ready());
    ASSERT_TRUE(commandsReach(2));
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE"}));
}

TEST_F(CardLinkTest, TwoReadyAnswersSendOneSale) {
    // The action event between the two "READY" answers makes the second one differ from the
    // message just before it, so it arrives as a new event and could trigger a second sale.
    agent->onStatus = {PaymentTerminalAgent::ready(), PaymentTerminalAgent::action(), PaymentTerminalAgent::ready()};
    agent->onSale = {};
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    const QString lastReady = QString::fromStdString(PaymentTerminalAgent::ready().dump());
    ASSERT_TRUE(waitUntil([&] { return home->socketMessages()->latest() == lastReady; }));
    // A status request while the sale waits sends neither a request nor a sale.
    payment->checkDeviceStatus();
    // agentSays waits until the latest message equals its text. With "READY" already the latest,
    // that wait would end at once, so another event goes in between.
    agentSays(PaymentTerminalAgent::action());
    agentSays(PaymentTerminalAgent::ready());
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE"}));
}

TEST_F(CardLinkTest, ASaleGoesOutOnlyWhileABankPaymentOfTheOpenOrderIsOpen) {
    agent->onStatus = {};
    agent->onSale = {};
    // Opens the channel without sending a command, which lets the agent speak before a card
    // payment has been started. agentSays needs the connection, as it expects its text to reach
    // exactly one peer.
    payment->paymentConnectSocket();
    ASSERT_TRUE(waitUntil([&] { return agent->connectionCount() == 1; }));

    // No bank payment open: the terminal's "READY" sells nothing.
    agentSays(PaymentTerminalAgent::ready());
    // Each part starts from a terminal not marked ready, so that the next checkDeviceStatus has to
    // send a status request of its own.
    home->isTerminalReady.set(false);

    // Opened on ORD-7, but the cashier left for another order.
    payment->checkDeviceStatus();
    // The order changes only after the request has arrived, so the payment was opened on ORD-7 and
    // the "READY" meets a different order.
    ASSERT_TRUE(commandsReach(1));
    sales->orderResponse.data->displayOrderId = QStringLiteral("ORD-8");
    agentSays(PaymentTerminalAgent::action());
    agentSays(PaymentTerminalAgent::ready());
    home->isTerminalReady.set(false);

    // Opened on ORD-8, but the cashier switched to cash.
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    payment->selectedPaymentType = QStringLiteral("cash_label");
    agentSays(PaymentTerminalAgent::action());
    agentSays(PaymentTerminalAgent::ready());
    // One status request from each of the two opened payments and no SALE, although a "READY"
    // followed both times.
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "CHECK_STATUS"}));

    // No order open at all: not even a status request.
    home->isTerminalReady.set(false);
    sales->orderResponse.data = OrderInitResponseModel();
    payment->checkDeviceStatus();
    payment->selectedPaymentType = QStringLiteral("bank_label");
    agentSays(PaymentTerminalAgent::action());
    agentSays(PaymentTerminalAgent::ready());
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "CHECK_STATUS"}));
    EXPECT_TRUE(recorder->submitted.isEmpty());
}

TEST_F(CardLinkTest, ASplitSaleCarriesTheCardPartAddedEvenWhenReadyComesLate) {
    agent->onStatus = {};
    agent->onSale = {};
    // A split payment: 40 of the 57.50 goes on the card, and 17.50 is left to pay.
    payment->paymentRequest.multiple = true;
    payment->selectedPaymentType = QStringLiteral("multiple_label");
    payment->bankAmountController = QStringLiteral("40");
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(1));
    // The split entry writes the amount still due into the field meanwhile.
    payment->bankAmountController = QStringLiteral("17.50");
    // The card part is fixed when checkDeviceStatus is called. Reading the field only now would
    // charge 17.50 instead of the 40.00 the cashier entered.
    agentSays(PaymentTerminalAgent::ready());
    ASSERT_TRUE(commandsReach(2));
    EXPECT_EQ(agent->commands()[1], QStringLiteral(R"({"Command":"SALE","Amount":"40.00","AdditionalData":"ORD-7"})"));
}

TEST_F(CardLinkTest, NoAnswerToASaleTimesOutAndALateResultIsNotTaken) {
    // Shortened before the sale goes out, so the test sees the time-out without a long wait.
    payment->cardAnswerTimeout = std::chrono::milliseconds(200);
    // The terminal reports activity but no result. Such an event does not count as the answer, so
    // the time-out still has to come.
    agent->onSale = {PaymentTerminalAgent::action()};
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    ASSERT_EQ(feedback.calls().size(), 1);
    EXPECT_EQ(feedback.calls()[0].text, "The payment device did not answer");
    EXPECT_EQ(feedback.calls()[0].title, "Failed");
    EXPECT_EQ(feedback.calls()[0].type, ToastType::FAILED);
    EXPECT_FALSE(home->isTerminalReady());
    EXPECT_FALSE(home->isTerminalResponse());
    EXPECT_FALSE(payment->isCardPaymentOpen());

    // A valid approval for the right amount and order, turned away only because the time-out has
    // already closed the payment.
    agentSays(PaymentTerminalAgent::approved("P1"));
    EXPECT_TRUE(recorder->submitted.isEmpty());
}

// The retry gets a "READY" with the same text as the last message received. It has to be handled
// as a new event, or the second SALE would never leave.
TEST_F(CardLinkTest, AfterATimeOutTheSameReadyAgainTakesTheRetriedSale) {
    payment->cardAnswerTimeout = std::chrono::milliseconds(200);
    agent->onSale = {};
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    ASSERT_TRUE(waitUntil([&] { return !feedback.calls().isEmpty(); }));
    // The terminal's answer to the retry is the text it sent last.
    payment->cardAnswerTimeout = std::chrono::seconds(120);
    // Scripted only after the first sale has timed out, so the approval can belong only to the
    // retried sale.
    agent->onSale = {PaymentTerminalAgent::approved("P1")};
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE", "CHECK_STATUS", "SALE"}));
    // Still the first connection: a time-out leaves the channel open, so the repeated "READY" does
    // not owe its passing to a reconnect.
    EXPECT_EQ(agent->connectionCount(), 1);
}

TEST_F(CardLinkTest, ASaleThatIsAnsweredInTimeDoesNotTimeOutLater) {
    payment->cardAnswerTimeout = std::chrono::milliseconds(200);
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    // Longer than the time-out: the timer must have stopped with the result.
    QElapsedTimer elapsed;
    elapsed.start();
    // Here the wait is meant to fail. Its 600 ms are three times the time-out, so a timer left
    // running would show its toast within them.
    EXPECT_FALSE(waitUntil([&] { return !feedback.calls().isEmpty(); }, 600));
    // Proves that the wait ran its full length, so the missing toast means something.
    EXPECT_GE(elapsed.elapsed(), 600);
}

// Refusal is the rule for a wrong, an empty and a malformed fingerprint alike: an unset pin does
// not mean that any certificate will do.
TEST_F(CardLinkTest, AnAgentWithoutThePinnedCertificateIsRefused) {
    struct Case {
        const char* name;
        QString pin;
    } cases[] = {
        {"another certificate pinned", fingerprintOf("other.crt")},
        {"no fingerprint set", QString()},
        {"a fingerprint that is not one", QStringLiteral("12:34")},
    };
    for (const Case& c : cases) {
        InstallationSettings::instance().cardAgentCertSha256 = c.pin;
        payment->checkDeviceStatus();
        // The socket exists right after the call because connecting goes on in the background; the
        // refusal comes later and clears the pointer.
        ASSERT_TRUE(payment->paymentSocket) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !payment->paymentSocket; })) << c.name;
        EXPECT_EQ(agent->connectionCount(), 0) << c.name;
        EXPECT_TRUE(agent->commands().isEmpty()) << c.name;
        // The socket is already gone here, so closeSocket also has to work on a link that has
        // none.
        payment->closeSocket();
    }
    // The refused channel was dropped: with the right pin the next command
    // connects again and the sale goes through.
    InstallationSettings::instance().cardAgentCertSha256 = fingerprintOf("agent.crt").toLower().remove(':');
    // The pin is now in lower case and without colons, while fingerprintOf gives upper case with
    // colons. Both forms have to match the same certificate.
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    EXPECT_EQ(agent->connectionCount(), 1);
}

TEST_F(CardLinkTest, AChannelTheAgentClosedIsDroppedAndTheNextCommandReconnects) {
    agent->onSale = {};
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    agent->dropConnections();
    ASSERT_TRUE(waitUntil([&] { return !payment->paymentSocket; }));
    // The last message is forgotten with the channel, so the first "READY" on the next one is not
    // taken for a repeat.
    EXPECT_EQ(home->socketMessages()->latest(), "");

    // Nothing came for the sale; the cashier starts the card again once the
    // order's wait is over.
    sales->orderResponse.data->displayOrderId = QStringLiteral("ORD-9");
    agent->onSale = {PaymentTerminalAgent::approved("P1")};
    payment->checkDeviceStatus();
    ASSERT_TRUE(waitUntil([&] { return recorder->submitted.size() == 1; }));
    // The dropped connection and the new one.
    EXPECT_EQ(agent->connectionCount(), 2);
    EXPECT_EQ(agent->commandNames(), (QStringList{"CHECK_STATUS", "SALE", "CHECK_STATUS", "SALE"}));
}

TEST_F(CardLinkTest, AMessageLongerThanOneMegabyteEndsTheChannelUnread) {
    agent->onSale = {};
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    AgentJson huge = PaymentTerminalAgent::approved("P1");
    // The reason text alone fills the limit, so the JSON around it takes the message over. It is
    // otherwise a valid approval, which would be submitted if it were read.
    huge["JsonResult"]["TransactionResultReasonEnglish"] = std::string(kMaxSocketMessageBytes, 'x');
    ASSERT_EQ(agent->push(QString::fromStdString(huge.dump())), 1);
    ASSERT_TRUE(waitUntil([&] { return !payment->paymentSocket; }));
    EXPECT_FALSE(home->isTerminalResponse());
    EXPECT_TRUE(recorder->submitted.isEmpty());
}

TEST_F(CardLinkTest, ClosingTheLinkUsesCodeThousandAndLetsAnEqualEventPassAgain) {
    agent->onSale = {};
    payment->checkDeviceStatus();
    ASSERT_TRUE(commandsReach(2));
    const QString ready = QString::fromStdString(PaymentTerminalAgent::ready().dump());
    ASSERT_EQ(home->socketMessages()->latest(), ready);
    payment->closeSocket();
    // Waits for both ends: the till has let go of its socket, and the close code has travelled to
    // the agent.
    ASSERT_TRUE(waitUntil([&] { return !payment->paymentSocket && agent->closeCodes().size() == 1; }));
    // In the WebSocket protocol 1000 is the code for a normal closure.
    EXPECT_EQ(agent->closeCodes(), QList<int>{1000});
    EXPECT_EQ(home->socketMessages()->latest(), "");

    // The new-order reset, then a new order on the bank kind: the agent's
    // "READY", equal to the last event, is handled again.
    home->isTerminalReady.set(false);
    home->isTerminalResponse.set(false);
    sales->orderResponse.data->displayOrderId = QStringLiteral("ORD-10");
    payment->closeSocket();
    payment->paymentConnectSocket();
    payment->checkDeviceStatus();
    // Two commands from before the closing and two after it, so the fourth, at index 3, is the new
    // order's sale.
    ASSERT_TRUE(commandsReach(4));
    EXPECT_EQ(agent->commands()[3], QStringLiteral(R"({"Command":"SALE","Amount":"57.50","AdditionalData":"ORD-10"})"));
}

TEST_F(CardLinkTest, TheAgentsMessagesNeverReachTheConsole) {
    cardConsole().clear();
    // The earlier handler is kept and put back before the first ASSERT in this body, since a
    // failing ASSERT leaves the test at once. That is also why the outcome of the wait is stored
    // first.
    auto previous = qInstallMessageHandler(captureCardConsole);
    agent->onSale = {PaymentTerminalAgent::declined()};
    payment->checkDeviceStatus();
    const bool declined = waitUntil([&] { return !feedback.calls().isEmpty(); });
    agent->push(QStringLiteral("not json 4***********1234"));
    // Well-formed JSON whose card number is a number instead of text, so reading it fails in
    // another way than the broken text above, and that error must not quote the value either.
    agent->push(QStringLiteral(R"({"EventName":"TERMINAL_RESPONSE","JsonResult":{"PrimaryAccountNumber":1234}})"));
    // Messages on one socket arrive in order, so once this one is the latest, the till has
    // received the two before it as well.
    agentSays(PaymentTerminalAgent::action());
    qInstallMessageHandler(previous);
    ASSERT_TRUE(declined);
    for (const QString& line : cardConsole()) {
        EXPECT_FALSE(line.contains(QLatin1String("1234"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("DECLINED"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("not json"))) << line.toStdString();
    }
}
