/*
 * Plays a cash request between two tills against a test backend: till A asks, till B answers, and
 * both then read their lists back. Messages wait in a till's inbox until deliver hands them over,
 * so the tests wait for the inbox before they deliver. The tests begin with askFor150, which
 * leaves one request and one popup at B, and part ways on the answer. Each test calls activate for
 * a till before it works with that till's controllers.
 */
#include "support/test_support.h"
#include "cash_fixture.h"

#include "common/components/texts.h"
#include "modules/receivecash/views/recieve_cash_requests_tile.h"
#include "platform/translator.h"
#include "common/components/view_metrics.h"
#include "modules/receivecash/views/receive_cash_popup.h"
#include "modules/receivecash/views/receivecash_screen.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <algorithm>

namespace {
using Json = TestBackend::Json;
constexpr const char* kRequest = "api/auth/erp/inventory/pos/cash-transfer";
constexpr const char* kList = "api/auth/erp/inventory/pos/cash-transfer/list";
constexpr const char* kAnswer = "api/auth/erp/inventory/pos/cash-transfer/accept";
} // namespace

class TwoTillsTest : public CashTransferTest {
protected:
    // Till A asks till B for 150.00; B's dispatcher raises the popup.
    void askFor150() {
        activate(a);
        // Starts A with no received requests, so that a later check for an empty list shows that
        // its own echoed request was not added.
        a.home->receivedCashRequests.clear();
        ReceiveCashController* cash = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
        runTask(cash->getTerminalList());
        // ASSERT macros return from the function they stand in, which is why this helper has to
        // return void.
        ASSERT_EQ(cash->terminalList.size(), 1); // this counter and the closed one are left out
        cash->setTerminalData(QStringLiteral("2"));
        ASSERT_TRUE(cash->isTerminalOpen);
        // Amounts add up: 100 and then 50 make the 150.0 that the posted body is compared with.
        cash->amountUpdate(100);
        cash->amountUpdate(50);
        runTask(cash->receiveCashApi());
        ASSERT_TRUE(waitUntil([&] { return cash->sentRequestList.size() == 1; }));
        // The message to B is waited for separately from A's sent list, since neither has to be
        // there at the moment the request task ends.
        ASSERT_TRUE(waitUntil([&] { return !b.inbox.isEmpty(); }));
        deliver(b);
        ASSERT_EQ(b.home->receivedCashRequests.size(), 1);
        ASSERT_EQ(b.popups, 1);
    }
};

TEST_F(TwoTillsTest, AcceptedRequestReachesBothTillsWithExactBodiesAndMessages) {
    askFor150();
    // The bodies are compared as dumped text, so the order of members and the form of numbers
    // count: 150.0 would not match 150. "From" is the counter that gives the cash, here the chosen
    // counter 2, and "to" is the asking counter 1.
    EXPECT_EQ(lastBody(kRequest).dump(),
              R"({"companyCode":"C101","branchCode":"B01","fromTerminalId":"2","fromTerminalCashier":"Omar Khalid",)"
              R"("toTerminalId":"1","toTerminalCashier":"Sara Ali","amount":150.0,"posShiftId":"SH-1","addUser":"501",)"
              R"("denominationDetails":[],"languageId":3})");
    const auto requests = sentTexts("RECEIVE_CASH");
    ASSERT_EQ(requests.size(), 1);
    // The message carries the amount as text, "150.0", where the posted body has a number.
    // isAccept stays null until the request is answered.
    EXPECT_EQ(requests[0].dump(),
              R"({"msgFor":"RECEIVE_CASH","deviceId":"PC-A","requestId":"CT-1001","isAccept":null,"fromTerminalId":"2",)"
              R"("cashierName":"Sara Ali","fromTerminalName":"Counter 2","fromTerminalNameArabic":null,"toTerminalId":"1",)"
              R"("toTerminalName":"Counter 1","toTerminalNameArabic":"الكاشير 1","amount":"150.0"})");
    activate(a);
    // The choice and the amount are cleared; the success toast carries the
    // backend's text, in the till's Arabic.
    EXPECT_TRUE(a.cash()->selectedTerminalName.isEmpty());
    EXPECT_EQ(a.cash()->amount, 0);
    EXPECT_EQ(toasts(a, ToastType::SUCCESS), QStringList{trKey("success_label") + QString::fromUtf8(" / تم إرسال طلب النقد")});
    EXPECT_EQ(a.cash()->sentRequestList.size(), 1);

    // B accepts in the popup; A is on its close screen.
    a.terminal->isCloseTerminalOpen = true;
    activate(b);
    // The first argument is the position in the received requests. The second picks the status
    // sent: true posts "P", false posts "R".
    runTask(answerReceivedCashRequest(0, true));
    EXPECT_EQ(lastBody(kAnswer).dump(), R"({"requestId":"CT-1001","status":"P","languageId":3,"posShiftId":"SH-9001"})");
    EXPECT_TRUE(b.home->receivedCashRequests.isEmpty());
    EXPECT_EQ(b.navigation.calls.count(QStringLiteral("back")), 1); // nothing left: the popup closed
    ASSERT_TRUE(waitUntil([&] { return sentTexts("CASH_ACCEPT_REJECT").size() == 1; }));
    // The answer keeps the direction of the request, from counter 2 to counter 1, and fills in
    // isAccept. The giver's Arabic name, null in the request, is now its plain name "Counter 2".
    EXPECT_EQ(sentTexts("CASH_ACCEPT_REJECT")[0].dump(),
              R"({"msgFor":"CASH_ACCEPT_REJECT","deviceId":null,"requestId":"CT-1001","isAccept":true,)"
              R"("fromTerminalId":"2","cashierName":"Sara Ali","fromTerminalName":"Counter 2",)"
              R"("fromTerminalNameArabic":"Counter 2","toTerminalId":"1","toTerminalName":"Counter 1",)"
              R"("toTerminalNameArabic":"الكاشير 1","amount":"150.0"})");

    // A gets the answer (and its own request echoed back, which it ignores).
    ASSERT_TRUE(waitUntil([&] { return a.inbox.size() == 2; }));
    // Both messages have to be in before this delivery; delivering after the first alone could
    // leave the answer behind in the inbox.
    deliver(a);
    ASSERT_EQ(a.home->acceptedCashRequests.size(), 1);
    EXPECT_TRUE(a.home->receivedCashRequests.isEmpty());
    EXPECT_EQ(a.popups, 1);
    // The report is loaded once because the cash was accepted while A had its close screen open.
    EXPECT_EQ(a.terminal->reportLoads, 1);

    // Both lists show the request as accepted.
    for (Till* t : {&a, &b}) {
        activate(*t);
        // Both tills get a controller made for this fetch, so the lists come from the backend and
        // not from what the earlier steps left in memory.
        ReceiveCashController* cash = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
        runTask(cash->fetchReciveCashRequestList());
    }
    activate(a);
    // One request is seen from two sides: A has it among the sent ones and nothing received, B has
    // it among the received ones.
    ASSERT_EQ(a.cash()->sentRequestList.size(), 1);
    EXPECT_EQ(a.cash()->sentRequestList[0].status, "P");
    EXPECT_TRUE(a.cash()->receivedRequestList.isEmpty());
    activate(b);
    ASSERT_EQ(b.cash()->receivedRequestList.size(), 1);
    EXPECT_EQ(b.cash()->receivedRequestList[0].status, "P");
    EXPECT_EQ(b.cash()->receivedRequestList[0].amount, 150.0);
}

TEST_F(TwoTillsTest, RejectedAnswerListsAsRejectedAndLeavesTheReportAlone) {
    askFor150();
    // The close screen is open here as in the accepted case, so a count of zero report loads comes
    // from the rejection and not from a closed screen.
    a.terminal->isCloseTerminalOpen = true;
    activate(b);
    runTask(answerReceivedCashRequest(0, false));
    EXPECT_EQ(lastBody(kAnswer).value("status", std::string()), "R");
    ASSERT_TRUE(waitUntil([&] { return a.inbox.size() == 2; }));
    deliver(a);
    EXPECT_TRUE(a.home->acceptedCashRequests.isEmpty());
    ASSERT_EQ(a.home->rejectedCashRequests.size(), 1);
    EXPECT_EQ(a.home->rejectedCashRequests[0].requestId, "CT-1001");
    EXPECT_EQ(a.terminal->reportLoads, 0);
    activate(b);
    runTask(b.cash()->fetchReciveCashRequestList());
    EXPECT_EQ(b.cash()->receivedRequestList[0].status, "R");
}

TEST_F(TwoTillsTest, FailedAnswerShowsTheFailureAndKeepsTheRequest) {
    askFor150();
    activate(b);
    // The request was answered elsewhere meanwhile: the backend refuses this answer.
    backend->state()["cash_transfer"]["requests"][0]["status"] = "P";
    runTask(answerReceivedCashRequest(0, true));
    // The backend's own text follows the error label. The refused answer must neither close the
    // popup nor send a message to A, or A would count cash on an answer that was not taken.
    EXPECT_EQ(toasts(b, ToastType::FAILED), QStringList{trKey("error_label") + " / Request already answered"});
    EXPECT_EQ(b.home->receivedCashRequests.size(), 1); // still there to answer again
    EXPECT_EQ(b.navigation.calls.count(QStringLiteral("back")), 0);
    EXPECT_TRUE(sentTexts("CASH_ACCEPT_REJECT").isEmpty());

    // Lost in transport: the no-connection text, and the request stays.
    backend->route("POST", QString::fromLatin1(kAnswer), [](const TestBackend::Request&) {
        // The null message gives the till no backend text to show, so the toast has to fall back
        // to its own no-connection text.
        return TestBackend::Reply::json(Json{{"message", nullptr}}, 502);
    });
    runTask(answerReceivedCashRequest(0, false));
    // The toast of the first refusal is still in the list, so only the last one is compared.
    EXPECT_EQ(toasts(b, ToastType::FAILED).last(), trKey("error_label") + " / " + trKey("common_no_internet"));
    EXPECT_EQ(b.home->receivedCashRequests.size(), 1);
}

// The giving till lists the request under the requests it received, the
// asking till under the ones it sent, each dated when it was made.
TEST_F(TwoTillsTest, EachTillListsTheRequestUnderItsOwnHeadingWithTheDayItWasMade) {
    // The backend writes the merchant's local time, three hours ahead of UTC.
    auto today = [] { return QDateTime::currentDateTimeUtc().toOffsetFromUtc(3 * 3600).toString("MM/dd/yyyy"); };
    // The day is taken before and after the request, because a run that passes midnight at +3
    // hours may be dated with either. At 22:30 UTC on 05/01 the merchant's clock shows 01:30 on
    // 05/02.
    const QString before = today();
    askFor150();
    const QString after = today();
    // Ties a till to the heading's translation key and to the object name of the row that it
    // should show.
    struct Case {
        Till* till;
        const char* heading;
        const char* row;
    };
    for (const char* locale : {"ar_SA", "en_EN"}) {
        SCOPED_TRACE(locale);
        useLanguage(QString::fromLatin1(locale));
        for (const Case& c : {Case{&b, "cash_requests_label", "receivedRow"}, Case{&a, "cash_sent_label", "sentRow"}}) {
            SCOPED_TRACE(c.row);
            activate(*c.till);
            ReceiveCashController* cash = c.till->cash();
            // A has its controller from askFor150. B may have none on the first pass; the one made
            // here then serves the second language too.
            if (!cash) cash = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
            runTask(cash->fetchReciveCashRequestList());
            RecieveCashRequestsTile tile(cash->receivedRequestList, cash->sentRequestList);
            QStringList headings;
            for (TitleText* t : tile.findChildren<TitleText*>()) headings << t->text();
            // The whole list of headings is compared, so a heading above the till's other, empty
            // list would fail the test.
            EXPECT_EQ(headings, QStringList{trKey(c.heading)});
            const QList<QWidget*> rows = tile.findChildren<QWidget*>(c.row);
            ASSERT_EQ(rows.size(), 1);
            QStringList texts;
            for (TextView* t : rows[0]->findChildren<TextView*>()) texts << t->text();
            EXPECT_TRUE(texts.contains("150.00")) << texts.join(" | ").toStdString();
            const bool dated = std::any_of(texts.begin(), texts.end(), [&](const QString& t) {
                // The trailing space makes the day match as a whole word with more text, such as a
                // time, after it.
                return t.startsWith(before + " ") || t.startsWith(after + " ");
            });
            EXPECT_TRUE(dated) << texts.join(" | ").toStdString();
        }
    }
}

// Draws the receive-cash screen and the popup into build/gallery/ for a person to look at.
TEST_F(TwoTillsTest, GalleryOfTheScreenAndThePopup) {
    askFor150();
    const QString out = galleryDir();
    ViewMetrics::setWindowSizeOverride(QSize(1366, 768));

    activate(a);
    runTask(a.cash()->fetchReciveCashRequestList());
    ReceiveCash screen;
    screen.resize(1366, 608);
    screen.show();
    // The counter can be chosen only once the screen has finished loading and the terminal list is
    // filled.
    ASSERT_TRUE(waitUntil([&] { return !a.cash()->isLoading && !a.cash()->terminalList.isEmpty(); }));
    a.cash()->setTerminalData(QStringLiteral("2"));
    a.cash()->amountUpdate(100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.grab().save(out + "/receive_cash_desktop.png"));

    activate(b);
    // Puts the same request among the accepted ones as well, so that the popup is drawn with both
    // kinds.
    b.home->acceptedCashRequests << b.home->receivedCashRequests[0];
    std::unique_ptr<QWidget> popup(buildReceiveCashPopupContent(b.home));
    popup->resize(500, 380);
    popup->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(popup->grab().save(out + "/receive_cash_popup.png"));
    // The override is set through a static call and outlives this test's widgets, so it is taken
    // back for the tests that follow.
    ViewMetrics::setWindowSizeOverride(QSize());
}
