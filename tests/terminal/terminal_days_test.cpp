/*
 * Drives a terminal controller through a till's working day against the backend double: loading
 * the counters, adopting or opening one, fetching the day-close report and closing the day. The
 * early tests call the controller directly; the later ones build the desktop and phone views and
 * press their buttons. Most tests sign in first and then load the counter list, because the helper
 * that picks a counter looks in the list the controller holds. Outcomes are read from four places:
 * the controller's fields, the stored settings, the recorded toasts and the backend's request log.
 * The report model is also tested alone, by parsing a reply without a till.
 */
#include "support/test_support.h"
#include "auth/auth_fixture.h"

#include "common/controllers/common_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/terminal/models/close_terminal_report_model.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/screens/terminal_views.h"
#include "modules/payment/components/payment_currency_view.h"
#include "common/components/app_fonts.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/texts.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/components/view_metrics.h"
#include "support/narrow_layout.h"
#include "support/typing.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QLineF>
#include <QVBoxLayout>

namespace {

// A till against the backend double with a signed-in cashier and a common
// controller (online, desktop layout unless a test says otherwise).
class TerminalDaysTest : public AuthTest {
protected:
    // Runs after the base fixture's own setup. The locale starts as Arabic, so the toast texts
    // built with tr() in the tests are Arabic unless a test switches language, and the request
    // bodies expected below carry language id 3.
    void SetUp() override {
        AuthTest::SetUp();
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale("ar_SA");
        Translator::instance().setLocale("ar_SA");
        common = Registry::instance().putPermanent<CommonController>(new CommonController());
        common->isMobile = false;
        common->isOnline = true;
        // Pins the size the view metrics work from, so layouts do not depend on the screen of the
        // machine running the tests. Resizing a widget is a separate step, which is why tests that
        // show a view also resize it.
        ViewMetrics::setWindowSizeOverride(QSize(1366, 768));
    }
    void TearDown() override {
        // The override is set through a static call and would outlive the fixture. The default
        // QSize, which is invalid, replaces whatever phone or desktop size the test left there.
        ViewMetrics::setWindowSizeOverride(QSize());
        AuthTest::TearDown();
    }

    // Signs in and answers the prompt that sign-in raises with "no". The toasts and the request
    // log are emptied afterwards, so a test sees just what it caused itself. The capture delay is
    // cut to 10 ms to keep waits for the report picture short. The controller is both returned and
    // kept in the member, so callers may ignore the result.
    TerminalController* signedIn(const QString& user) {
        answer(false, signIn(user));
        feedback.clear();
        backend->clearLog();
        terminal = Registry::instance().find<TerminalController>();
        terminal->reportCaptureDelay = std::chrono::milliseconds(10);
        return terminal;
    }
    // A list that was not loaded and a loaded but empty list both come back as an empty list.
    QList<TerminalListModel> counters() const { return terminal->terminalListResponse.data.value_or(QList<TerminalListModel>()); }
    // Searches the list loaded last and returns a copy, so the result does not follow a later
    // reload. Call it again to see a counter's new state.
    TerminalListModel counter(qint64 id) const {
        for (const auto& c : counters())
            if (c.posTerminalId == id) return c;
        // Throwing stops a test that forgot to load the counters right here, instead of letting it
        // go on with a blank counter.
        throw std::runtime_error("no such counter");
    }
    // Reads the offline copy straight from its box, without going through the controller, so it
    // can be held against what the controller shows. The values are copied out before the box is
    // closed.
    QList<TerminalListModel> stored() {
        const QString name = QStringLiteral("terminal-list");
        auto box = runTask(Crenn().openBox<TerminalListModel>(name));
        const auto values = box->values();
        runTask(box->close());
        return QList<TerminalListModel>(values.begin(), values.end());
    }
    // Body of the latest request to the path. With no request it is a null Json, so a comparison
    // with an expected body fails as a normal test failure rather than by reading from an empty
    // list.
    Json lastBody(const char* path) const {
        const auto requests = backend->requestsTo(QString::fromLatin1(path));
        return requests.isEmpty() ? Json() : Json::parse(requests.last().json().dump());
    }

    // The translator's locale and Qt's layout direction are two separate process-wide settings, so
    // both are changed together: "ar_SA" gives right to left, "en_EN" left to right. SetUp resets
    // the locale but not the direction. Call this before building a view.
    static void useLanguage(const QString& locale) {
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(locale.startsWith("ar") ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Lets rebuilt views go: the pieces they replaced are deleted later.
    static void settle() {
        // Outside a running event loop, processEvents leaves deleteLater requests waiting, so they
        // are sent explicitly. Otherwise findChild and findChildren could still return widgets
        // that a rebuild has already replaced.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The mobile counter page in a phone's window, with the closed counter 1
    // chosen for opening.
    std::unique_ptr<MobileTerminal> phonePage(QSize size = QSize(360, 740)) {
        // The flag and the window size are set before the page is constructed, so whatever it
        // reads while building is already the phone's.
        common->isMobile = true;
        ViewMetrics::setWindowSizeOverride(size);
        auto page = std::make_unique<MobileTerminal>();
        page->setAutoFillBackground(true);
        page->resize(size);
        page->show();
        // Needs a loaded counter list, since counter() throws without one. The tap comes after the
        // page is shown and rebuilds its opening strip; settling then clears the replaced widgets,
        // so later lookups find the current field and button.
        terminal->onMobileCounterTap(counter(1));
        settle();
        return page;
    }
    // Gives null when the page has no opening strip. The pointer lasts until the strip is rebuilt,
    // so look it up again after another counter tap.
    static QLineEdit* amountField(QWidget* page) {
        auto* field = page->findChild<InputTextNoIcon*>("openingAmount");
        return field ? field->lineEdit() : nullptr;
    }
    // Sends a real mouse click, so the button's own handling is part of the test. A failed ASSERT
    // here leaves just this helper, not the calling test.
    static void pressOpen(QWidget* page) {
        QWidget* button = page->findChild<QWidget*>("openTerminalButton");
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Counts opening requests since the log was last cleared. Tests compare the count before and
    // after a press, which shows a request that is absent as well as one sent twice.
    qsizetype openings() const { return backend->requestsTo("api/auth/erp/inventory/pos/opening-day").size(); }

    CommonController* common = nullptr;
    TerminalController* terminal = nullptr;
};

TEST_F(TerminalDaysTest, CountersLoadOnlineReplaceTheOfflineCopyAndServeOffline) {
    signedIn("cashier1");
    // An old copy from an earlier load is replaced by the new list.
    {
        // The old row is written straight into the box. If the load added to the box instead of
        // replacing its content, the comparison with the loaded list below would see three rows
        // against two.
        const QString name = QStringLiteral("terminal-list");
        auto box = runTask(Crenn().openBox<TerminalListModel>(name));
        TerminalListModel old;
        old.terminalName = QStringLiteral("Old counter");
        runTask(box->add(old));
        runTask(box->close());
    }
    runTask(terminal->getTerminalList());
    // The language id goes out as the text "3" in this request, while the day-close requests
    // further down carry it as a number.
    EXPECT_EQ(lastBody("api/auth/erp/inventory/pos-terminal-master/list-lite"),
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","languageId":"3"})"));
    ASSERT_EQ(counters().size(), 2);
    EXPECT_EQ(counters()[0].openClose, QString("C"));
    EXPECT_EQ(counters()[1].openClose, QString("O"));
    EXPECT_EQ(counters()[1].currentShift->cashierDetails->cashierName, QString("Omar Khalid"));
    EXPECT_EQ(counters()[1].globalposTerminalMaster->terminalName, QString::fromUtf8("الكاشير 2"));
    EXPECT_EQ(stored(), counters());
    EXPECT_FALSE(terminal->isLoading);

    // A failed load keeps the list and says so.
    backend->route("POST", "api/auth/erp/inventory/pos-terminal-master/list-lite",
                   [](const TestBackend::Request&) { return TestBackend::Reply::json(Json{{"message", "down"}}, 500); });
    // The two counters from the earlier load stay on show after the failure, and the toast carries
    // the message from the reply's body.
    runTask(terminal->getTerminalList());
    EXPECT_EQ(counters().size(), 2);
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / down / 4"});

    // Offline: twice from the box, each counter once, in stored order.
    common->isOnline = false;
    // The list in memory is emptied first, so any row found afterwards must have come from the
    // box. Loading twice shows that the rows are replaced: appending would give four instead of
    // two.
    terminal->terminalListResponse.data = QList<TerminalListModel>();
    runTask(terminal->getTerminalList());
    runTask(terminal->getTerminalList());
    EXPECT_EQ(counters(), stored());
    EXPECT_FALSE(terminal->terminalListResponse.isError);

    // Offline with an empty box: the retry page.
    const QString name = QStringLiteral("terminal-list");
    auto box = runTask(Crenn().openBox<TerminalListModel>(name));
    runTask(box->clear());
    runTask(box->close());
    // An empty box offline sets the error flag but leaves the two counters in memory, so the flag
    // and not the size of the list tells the two situations apart.
    runTask(terminal->getTerminalList());
    EXPECT_TRUE(terminal->terminalListResponse.isError);
    EXPECT_EQ(counters().size(), 2);
}

TEST_F(TerminalDaysTest, AdoptingAnOpenCounterFollowsThePermissionAndCashierRule) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    struct Case {
        QList<qint64> permissions;
        QString userType;
        QString toast;
        bool adopted;
    };
    // Without code 368 the tap is refused for lack of permission. With it, a "CA" user is still
    // refused, because the day on counter 2 belongs to another cashier, while a "CU" user takes
    // the counter over.
    for (const Case& c : {Case{{369}, "CA", tr("error_label") + " / " + tr("permission_required_label") + " / 4", false},
                          Case{{368}, "CA", tr("error_label") + " / " + tr("open_terminal_warning_label") + " / 4", false},
                          Case{{368}, "CU", "", true}}) {
        SCOPED_TRACE(c.userType.toStdString());
        feedback.clear();
        auth->permissionCodes = c.permissions;
        auth->userType = c.userType;
        // Cleared on every turn so that the check afterwards shows what this tap did, not what an
        // earlier one left behind.
        terminal->terminalId = QString();
        terminal->onCounterTap(counter(2));
        EXPECT_EQ(failedToasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(terminal->terminalId, c.adopted ? QString("2") : QString());
    }
    // The settings are written after the tap has returned, so the test waits for the counter's id
    // to arrive before it reads the others.
    ASSERT_TRUE(waitUntil([&] { return setting("POSTERMINALID") == QString("2"); }));
    EXPECT_EQ(terminal->shiftId, "SH-9001");
    // Although cashier1 is signed in, the name, cashier id and user id now come from the shift on
    // the adopted counter, which is Omar Khalid's.
    EXPECT_EQ(terminal->cashierName, "Omar Khalid");
    EXPECT_EQ(terminal->cashierId, "CSH-2");
    EXPECT_EQ(terminal->userId, "502");
    EXPECT_TRUE(terminal->discountPermission);
    EXPECT_EQ(terminal->maxDiscountAmount, 50);
    EXPECT_EQ(terminal->terminalNameEnglish, "Counter 2");
    EXPECT_EQ(setting("POSTSHIFTMANAGEMENTID"), QString("SH-9001"));
    EXPECT_EQ(setting("CASHIERNAME"), QString("Omar Khalid"));
    EXPECT_EQ(Registry::instance().find<SalesController>()->selectedOrderType, "take_out_label");
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), "SALE");
}

TEST_F(TerminalDaysTest, OpeningAClosedCounterSendsTheExactBodyAndStoresTheDay) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    // Tapping a closed counter shows the cash picker and fills in the request, where tapping an
    // open one tries to adopt its day.
    terminal->onCounterTap(counter(1));
    EXPECT_TRUE(terminal->showCashPicker);
    EXPECT_EQ(terminal->openTerminalRequest.posTerminalCode, "1");
    // Each call adds to the running amount: 500 + 100 + 0.5 = 600.5, which the request holds as
    // text with two decimals, "600.50".
    for (double note : {500.0, 100.0, 0.5}) runTask(terminal->balanceUpdate(note));
    EXPECT_EQ(terminal->openTerminalRequest.openingbalance, "600.50");

    runTask(terminal->openTerminal());
    // The empty opening date and the empty denomination list are sent as null and [] rather than
    // left out of the body.
    EXPECT_EQ(lastBody("api/auth/erp/inventory/pos/opening-day"),
              Json::parse(R"({"openingDate":null,"openingbalance":"600.50","userType":"CA","openingUser":"501",
                             "posTerminalCode":"1","companyCode":"C101","posNoteDenomination":[],"languageId":"3"})"));
    EXPECT_EQ(terminal->terminalId, "1");
    EXPECT_EQ(terminal->shiftId, "SH-9101");
    EXPECT_EQ(terminal->currentShift->openingbalance, 600.5);
    EXPECT_EQ(terminal->currentShift->openingUser, QString("501"));
    EXPECT_EQ(terminal->cashierName, "cashier1");
    EXPECT_EQ(terminal->maxDiscountAmount, 25);
    const QStringList keys = {"CASHIERNAME", "TERMINAL_NAME_ARABIC", "TERMINAL_NAME_ENGLISH", "CASHIERID", "TERMINALUSERID",
                              "POSTERMINALID", "POSTSHIFTMANAGEMENTID", "DISCOUNTPERMISSION", "MAX_DISCOUNT_AMOUNT"};
    // Lined up with the keys by position, so a key added above needs its value at the same place
    // here. The settings are texts: the permission is stored as "Y" and the limit of 25 as "25.0".
    const QStringList expected = {"cashier1", QString::fromUtf8("الكاشير 1"), "Counter 1", "CSH-1", "501", "1", "SH-9101", "Y", "25.0"};
    for (int i = 0; i < keys.size(); ++i) EXPECT_EQ(setting(keys[i]), expected[i]) << keys[i].toStdString();
    // The whole shift is stored as one JSON text next to the single settings, so its id must agree
    // with the one stored on its own.
    EXPECT_EQ(Json::parse(setting("CURRENTSHIFTDETAILS")->toStdString())["posShiftManagementId"], "SH-9101");
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), "SALE");
    EXPECT_TRUE(failedToasts().isEmpty());

    // The backend refuses a second opening of the same counter: its message, capitalised.
    runTask(terminal->openTerminal());
    EXPECT_EQ(failedToasts(), QStringList{tr("permission_required_label") + " / Terminal Is Already Open / 4"});
}

TEST_F(TerminalDaysTest, TheMobileOpeningTakesTwoDecimalsRefusesAnEmptyAmountAndIgnoresASecondPress) {
    signedIn("cashier1");
    common->isMobile = true;
    runTask(terminal->getTerminalList());
    terminal->onMobileCounterTap(counter(1));
    EXPECT_EQ(terminal->terminalNameEnglish, "Counter 1");
    // On the phone an amount is typed, so it can be empty. The controller refuses that itself,
    // before any request goes out.
    terminal->openTerminalRequest.openingbalance = "";
    runTask(terminal->openTerminal());
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / " + tr("enter_amount_label") + " / 4"});
    EXPECT_TRUE(backend->requestsTo("api/auth/erp/inventory/pos/opening-day").isEmpty());

    terminal->openTerminalRequest.openingbalance = "1500";
    // Both calls are made before either is waited for, as two quick presses would. The second must
    // finish on its own without adding a request, so exactly one is logged.
    auto first = terminal->openTerminal();
    auto second = terminal->openTerminal();
    runTask(std::move(second));
    runTask(std::move(first));
    ASSERT_EQ(backend->requestsTo("api/auth/erp/inventory/pos/opening-day").size(), 1);
    // A whole amount is padded to two decimals on its way out: "1500" becomes "1500.00".
    EXPECT_EQ(lastBody("api/auth/erp/inventory/pos/opening-day")["openingbalance"], "1500.00");
    EXPECT_EQ(setting("TERMINAL_NAME_ENGLISH"), QString("Counter 1"));
    // The phone layout moves to the sales route, where the desktop test above sees the home page's
    // module change to SALE instead.
    EXPECT_EQ(navigation.currentRoute(), "/sales");
}

TEST(CloseTerminalReportModel, RowsAreDroppedByPaymentMode) {
    // Each list mixes modes that are kept with modes that are dropped, and every list has its own
    // rule, so the same mode can survive in one and vanish in another. MULTI, for example, stays
    // in the plain bank list but is dropped from the split one.
    const Json reply = Json::parse(R"({"responseCode":1,"data":{
        "saleDetails":[{"paymentMode":"CSH","saleCount":5,"saleValue":250.25},{"paymentMode":"BNK"},{"saleCount":1}],
        "saleDetailsSplit":[{"paymentMode":"CSH"},{"paymentMode":"TOT"},{"paymentMode":"MULTI"},{"paymentMode":"BNK"}],
        "orderBankPgWiseArr":[{"paymentMode":"BNK"},{"paymentMode":"MULTI"},{"paymentMode":"TOT"},{"paymentMode":"VISA","paymentModeAr":"فيزا"}],
        "orderBankPgSplitWiseArr":[{"paymentMode":"TOT"},{"paymentMode":"MULTI"},{"paymentMode":"BNK"},{"paymentMode":"mada"}],
        "saleReturnDetails":null,"orderDelCompWiseArr":[{}],
        "terminalShiftDetails":{"openingbalance":250.0,"currentBalance":75.5,"currencyDenomination":"x"}}})");
    const auto data = *CloseTerminalReportModel::fromJson(reply).data;
    // Writes each row as its mode plus "+" when it is flagged as a payment mode and "-" when not,
    // so one comparison checks content, order and flag. A row without a mode shows as a bare "+"
    // or "-". The list must be present, as it is dereferenced unchecked.
    auto modes = [](const std::optional<QList<SaleDetails>>& rows) {
        QStringList out;
        for (const auto& r : *rows) out << r.paymentMode + (r.isPaymentMode ? "+" : "-");
        return out;
    };
    EXPECT_EQ(modes(data.saleDetails), (QStringList{"CSH+", "+"}));
    EXPECT_EQ(modes(data.saleDetailsSplit), (QStringList{"CSH+"}));
    EXPECT_EQ(modes(data.orderBankPgWiseArr), (QStringList{"BNK-", "MULTI-", "VISA-"}));
    EXPECT_EQ(modes(data.orderBankPgSplitWiseArr), (QStringList{"mada-"}));
    // The BNK row came without an Arabic name, so its plain mode stands in for it.
    EXPECT_EQ(data.orderBankPgWiseArr->at(0).paymentModeAr, "BNK");
    // A null list stays absent, while a list holding one empty object yields a row with zero
    // counts and empty names. Callers have to tell these two apart.
    EXPECT_FALSE(data.saleReturnDetails);
    EXPECT_EQ(data.orderDelCompWiseArr->at(0).saleCount, 0);
    EXPECT_EQ(data.orderDelCompWiseArr->at(0).delCompanyNameAr, "");
    // A count of another kind fails the whole reply.
    EXPECT_THROW(CloseTerminalReportModel::fromJson(Json::parse(R"({"data":{"saleDetails":[{"saleCount":"3"}]}})")),
                 WireError);
}

TEST_F(TerminalDaysTest, TheReportIsFetchedForTheShiftShownAndCaptured) {
    backend->state()["dayCloseReport"] = "sample"; // every kind of row, and the demo shift's own balances
    signedIn("cashier2");
    // The report is asked for the cashier of the open shift, so the body still says 502 and not
    // 777.
    auth->userId = "777"; // another user signed in on the open day
    runTask(terminal->getCloseTerminalReport());
    EXPECT_EQ(lastBody("api/auth/erp/inventory/pos/day-close-report"),
              Json::parse(R"({"companyCode":"C101","branchCode":"B01","cashierId":"502","posTerminalId":"2","languageId":3})"));
    EXPECT_EQ(terminal->openingBalanceText, "500.00");
    EXPECT_EQ(terminal->closingBalanceText, "750.25");
    EXPECT_FALSE(terminal->closeTerminalReport.isError);

    // The desktop screen shows the kept rows and captures the printout.
    CloseTerminalScreen screen;
    // The fetch above ran with no page open. Showing the screen sets isCloseTerminalOpen, and the
    // report is fetched again so that its printout can be captured from the page.
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(terminal->isCloseTerminalOpen);
    runTask(terminal->getCloseTerminalReport());
    // The picture is made some time after the fetch has finished, so the test waits for the
    // pending flag to drop before it looks at the image.
    ASSERT_TRUE(waitUntil([&] { return !terminal->isReportImagePending; }));
    EXPECT_FALSE(terminal->reportImage.isNull());
    // One image pixel per layout unit.
    EXPECT_EQ(QImage::fromData(terminal->reportImageBytes, "PNG").width(), 370);
    const auto grids = screen.findChildren<SalesDetailGridView*>();
    ASSERT_EQ(grids.size(), 2);
    // Card brands first in the plain grid, payment modes first in the split one.
    EXPECT_EQ(grids[0]->tileNames(), (QStringList{QString::fromUtf8("فيزا"), QString::fromUtf8("مدى"), tr("cash_label"),
                                                  tr("credit_label"), tr("total_label")}));
    EXPECT_EQ(grids[1]->tileNames(), (QStringList{tr("cash_label"), QString::fromUtf8("فيزا")}));
    EXPECT_EQ(screen.findChild<SalesReturnListView*>()->rowCount(), 1);

    const QString dir = galleryDir();
    EXPECT_TRUE(screen.grab().save(dir + "/close_terminal_ar.png"));
    EXPECT_TRUE(terminal->reportImage.save(dir + "/close_terminal_printout.png"));

    // A 500 keeps the report, leaves no error and keeps the print inert.
    backend->route("POST", "api/auth/erp/inventory/pos/day-close-report",
                   [](const TestBackend::Request&) { return TestBackend::Reply::json(Json::object(), 500); });
    // After a server error the old report stays readable, yet the picture counts as pending again,
    // so a print cannot go out with a picture from before the failed fetch.
    runTask(terminal->getCloseTerminalReport());
    EXPECT_TRUE(terminal->closeTerminalReport.data->data->saleDetails);
    EXPECT_FALSE(terminal->closeTerminalReport.isError);
    EXPECT_TRUE(terminal->isReportImagePending);
    // A reply without the shift balances is a failure.
    backend->route("POST", "api/auth/erp/inventory/pos/day-close-report",
                   [](const TestBackend::Request&) { return TestBackend::Reply::ok(Json{{"saleDetails", Json::array()}}); });
    // The status is a success here, but terminalShiftDetails is absent from the data. This does
    // raise the error flag, unlike the 500 above.
    runTask(terminal->getCloseTerminalReport());
    EXPECT_TRUE(terminal->closeTerminalReport.isError);
}

TEST_F(TerminalDaysTest, ARefusedCloseChangesNothing) {
    signedIn("cashier2");
    backend->state()["closingRefusal"] = "Settle the open orders first";
    // The stored shift is kept as it was, so the last check can show that a refusal did not
    // rewrite it at all.
    const auto before = SettingsStore::instance().string("CURRENTSHIFTDETAILS");
    const bool closed = runTask(terminal->closeTerminal());
    EXPECT_FALSE(closed);
    EXPECT_EQ(failedToasts(), QStringList{tr("error_label") + " / Settle the open orders first / 4"});
    EXPECT_EQ(terminal->terminalId, "2");
    EXPECT_EQ(terminal->shiftId, "SH-9001");
    EXPECT_TRUE(terminal->currentShift);
    // A refusal leaves status 1000 here, where a successful close leaves 200. Both busy flags must
    // drop as well, or the page would stay locked after the refusal.
    EXPECT_EQ(terminal->closeTerminalResponse.status, 1000);
    EXPECT_FALSE(terminal->isClosing());
    EXPECT_FALSE(terminal->isCloseLoading);
    EXPECT_EQ(setting("POSTERMINALID"), QString("2"));
    EXPECT_EQ(SettingsStore::instance().string("CURRENTSHIFTDETAILS"), before);
}

TEST_F(TerminalDaysTest, ASuccessfulCloseClearsTheDayAndShowsTheCounters) {
    backend->state()["dayCloseReport"] = "sample";
    signedIn("cashier2");
    // The report is fetched before the close because the balance texts come from it; the closing
    // one is still expected afterwards.
    runTask(terminal->getCloseTerminalReport());
    runTask(terminal->confirmCloseTerminal());
    // Built at run time because the closing date is today's. The closing user is the shift's
    // cashier, and no balance is part of the body.
    EXPECT_EQ(lastBody("api/auth/erp/inventory/pos/closing-day"),
              (Json{{"posTerminalCode", "2"},
                    {"closingDate", QDate::currentDate().toString("yyyy-MM-dd").toStdString()},
                    {"closingUser", "502"},
                    {"languageId", 3}}));
    EXPECT_FALSE(terminal->currentShift);
    EXPECT_EQ(terminal->terminalId, "");
    EXPECT_EQ(terminal->shiftId, "");
    // Closing empties the opening balance text but keeps the closing one from the report.
    EXPECT_EQ(terminal->openingBalanceText, "");
    EXPECT_EQ(terminal->closingBalanceText, "750.25");
    EXPECT_EQ(terminal->closeTerminalResponse.status, 200);
    // The stored shift becomes the JSON text "null", while the plain settings become empty
    // strings.
    EXPECT_EQ(setting("CURRENTSHIFTDETAILS"), QString("null"));
    for (const char* key : {"TERMINALID", "POSTERMINALID", "POSTSHIFTMANAGEMENTID", "CASHIERNAME", "TERMINAL_NAME_ENGLISH"})
        EXPECT_EQ(setting(key), QString("")) << key;
    // Not everything is wiped: the counter's Arabic name and the cashier id outlive the close,
    // although the English name is cleared.
    EXPECT_EQ(setting("TERMINAL_NAME_ARABIC"), QString::fromUtf8("الكاشير 2"));
    EXPECT_EQ(setting("CASHIERID"), QString("CSH-2"));
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), "TERMINAL");
    // The counters are reloaded: Counter 2 is closed now.
    ASSERT_TRUE(waitUntil([&] { return !terminal->isLoading && counters().size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return counter(2).openClose == QString("C"); }));
    EXPECT_TRUE(failedToasts().isEmpty());
}

TEST_F(TerminalDaysTest, TheDesktopCounterViewRendersInBothLanguages) {
    signedIn("cashier1");
    auth->currencyList = {};
    // Replaces the merchant's currency list with two notes and one coin. Values from 1 up are
    // marked "N" and smaller ones "C", so 0.5 becomes the coin.
    for (double v : {100.0, 50.0, 0.5}) {
        CurrencyListResponseModal note;
        note.currencyType = v >= 1 ? QStringLiteral("N") : QStringLiteral("C");
        note.noteValue = v;
        auth->currencyList << note;
    }
    runTask(terminal->getTerminalList());
    terminal->onCounterTap(counter(1));
    runTask(terminal->balanceUpdate(100));
    const QString dir = galleryDir();
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(locale == "ar_SA" ? Qt::RightToLeft : Qt::LeftToRight);
        Terminal view;
        view.resize(1366, 768);
        view.setAutoFillBackground(true);
        view.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(view.findChildren<CounterTile*>().size(), 2);
        EXPECT_TRUE(view.findChild<Cashpicker*>());
        EXPECT_TRUE(view.grab().save(dir + "/terminal_counters_" + locale.left(2) + ".png"));
    }
    QApplication::setLayoutDirection(Qt::RightToLeft);
    Translator::instance().setLocale("ar_SA");
    // A window taller than it is wide does not lose columns by that alone: 1100 by 1200 keeps four
    // like 1280 by 720, while 900 by 1000 gets two.
    EXPECT_EQ(counterGridColumns({1280, 720}), 4);
    EXPECT_EQ(counterGridColumns({900, 1000}), 2);
    EXPECT_EQ(counterGridColumns({1100, 1200}), 4);
}

// The demo merchant's riyal notes and coins are all offered by the opening
// picker, so any amount can be counted in; each coin's value and unit stand
// whole inside its disc at their full size, in both languages.
TEST_F(TerminalDaysTest, TheOpeningPickerOffersEveryRiyalNoteAndCoinWithWholeCoinFaces) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        terminal->onCounterTap(counter(1));
        // Puts the amount back to zero, since the previous language's turn left 886.91 in the
        // request.
        terminal->openTerminalRequest.openingbalance = QStringLiteral("0.00");
        Terminal view;
        view.resize(1366, 768);
        view.show();
        settle();
        auto* picker = view.findChild<Cashpicker*>();
        ASSERT_TRUE(picker);
        QStringList notes, coins;
        for (auto* note : picker->findChildren<CurrencyNoteButton*>()) notes << note->text();
        EXPECT_EQ(notes, QStringList({"500", "200", "100", "50", "20", "10", "5", "1"}));
        for (auto* coin : picker->findChildren<CurrencyCoinButton*>()) {
            const CurrencyCoinButton::Face face = coin->face();
            coins << coin->text() + " " + face.unitText;
            EXPECT_TRUE(coin->isVisible());
            EXPECT_EQ(face.valueFont.pixelSize(), 25);
            EXPECT_EQ(face.unitFont.pixelSize(), 12);
            // The hundredth of a pixel allows for rounding in the font's fractional widths.
            EXPECT_LE(QFontMetricsF(face.valueFont).horizontalAdvance(coin->text()), face.valueBox.width() + 0.01);
            EXPECT_LE(QFontMetricsF(face.unitFont).horizontalAdvance(face.unitText), face.unitBox.width() + 0.01);
            // Every corner of both boxes lies inside the disc.
            const QPointF centre = face.disc.center();
            // The corners are a box's farthest points from the centre, so if all four lie within
            // the radius, half the disc's width, the whole box does.
            for (const QRectF& box : {face.valueBox, face.unitBox})
                for (const QPointF& corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
                    EXPECT_LE(QLineF(centre, corner).length(), face.disc.width() / 2) << coin->text().toStdString();
        }
        const QString halala = tr("halala_label");
        EXPECT_EQ(coins, QStringList({"50 " + halala, "25 " + halala, "10 " + halala, "5 " + halala, "1 " + halala}));
        // One tap on each (a tap rebuilds the picker): 886.91 counted in.
        for (int i = 0; i < 8; ++i) {
            // The buttons are looked up afresh on each turn, because a pointer taken before the
            // previous tap may refer to a deleted one. The notes add up to 500 + 200 + 100 + 50 +
            // 20 + 10 + 5 + 1 = 886 and the coins to 0.91.
            settle();
            QTest::mouseClick(picker->findChildren<CurrencyNoteButton*>().at(i), Qt::LeftButton);
        }
        for (int i = 0; i < 5; ++i) {
            settle();
            QTest::mouseClick(picker->findChildren<CurrencyCoinButton*>().at(i), Qt::LeftButton);
        }
        settle();
        EXPECT_TRUE(waitUntil([&] { return terminal->openTerminalRequest.openingbalance == "886.91"; }))
            << terminal->openTerminalRequest.openingbalance.toStdString();
        EXPECT_TRUE(view.grab().save(galleryDir() + "/terminal_opening_riyals_" + locale.left(2) + ".png"));
    }
}

// The desktop "open" button asks before it opens the day; the question ends
// with the mark of the interface's language.
TEST_F(TerminalDaysTest, TheOpeningQuestionEndsWithTheMarkOfItsLanguageAndSpacesItsAmount) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    terminal->onCounterTap(counter(1));
    runTask(terminal->balanceUpdate(100));
    QWidget window;
    window.resize(1366, 768);
    auto* toasts = new ToastHost(&window);
    auto* dialogs = new DialogHost(&window);
    // Real dialogs are needed here, so this object takes the place of the recording feedback. It
    // lives on the stack while the global instance merely points to it, so the recording one must
    // be put back before the test ends.
    WidgetFeedback widgets(&window, toasts, dialogs);
    Feedback::setInstance(&widgets);
    const struct {
        const char* locale;
        QString question;
    } cases[] = {
        {"ar_SA", QString::fromUtf8("فتح الجهاز؟")},
        {"en_EN", QStringLiteral("Open Terminal?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        useLanguage(QString::fromLatin1(c.locale));
        auto* view = new Terminal(&window);
        view->resize(window.size());
        window.show();
        QCoreApplication::processEvents();
        SecondaryButton* open = nullptr;
        // The view has several buttons of this kind, and the right one is found by its label in
        // the current language. A button may have no label, hence the null check.
        for (SecondaryButton* b : view->findChildren<SecondaryButton*>())
            if (b->label() && b->label()->text() == trKey("open_terminal_label")) open = b;
        ASSERT_TRUE(open);
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        // The question appears some time after the click, so the test waits for the alert to
        // exist.
        ASSERT_TRUE(waitUntil([&] { return window.findChild<OpenTermiinalAlert*>() != nullptr; }));
        auto* asked = window.findChild<OpenTermiinalAlert*>()->findChild<BodyText*>();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->text(), c.question);
        // The amount stands a blank after the colon of its label.
        const auto lines = window.findChild<OpenTermiinalAlert*>()->findChildren<BodyText*>();
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[1]->text().startsWith(trKey("opening_balance_label") + ": 100")) << lines[1]->text().toStdString();
        // Closes the question without answering it. No day may be opened by that, which the count
        // of zero openings after the loop confirms.
        ASSERT_TRUE(dialogs->closeTop());
        // The window owns the view and would keep it until the end. Deleting it now leaves the
        // next language with a single view to search.
        delete view;
        settle();
    }
    EXPECT_EQ(openings(), 0);
    Feedback::setInstance(&feedback);
    useLanguage("ar_SA");
}

TEST_F(TerminalDaysTest, TheMobileOpeningSendsTheTypedAmountWithItsDecimals) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    struct Case {
        const char* locale;
        QString typed;
        bool enter; // Enter in the field in place of the button
        const char* sent;
    };
    // Arabic digits and the Arabic decimal separator are sent as plain ones. "250.755" is cut at
    // the refused key and not rounded to 250.76; in "1.2.5" just the second point is refused, so
    // the 5 still lands and gives 1.25.
    const QList<Case> cases{
        {"en_EN", "250.75", false, "250.75"},
        {"ar_SA", QString::fromUtf8("٢٥٠٫٧٥"), true, "250.75"},
        {"en_EN", "250.755", true, "250.75"},   // a third decimal is refused as it is typed
        {"ar_SA", "1.2.5", false, "1.25"},      // and so is a second separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        useLanguage(c.locale);
        // The openings of earlier turns remain in the log, so each turn is measured against its
        // own starting count.
        const qsizetype before = openings();
        auto page = phonePage();
        QLineEdit* field = amountField(page.get());
        ASSERT_TRUE(field);
        field->setFocus();
        typeText(field, c.typed);
        if (c.enter) QTest::keyClick(field, Qt::Key_Return);
        else pressOpen(page.get());
        // Waiting for the request alone is not enough: while isOpening is set, the next turn's
        // press would be ignored as a second one.
        ASSERT_TRUE(waitUntil([&] { return openings() == before + 1 && !terminal->isOpening; }));
        EXPECT_EQ(lastBody("api/auth/erp/inventory/pos/opening-day")["openingbalance"], c.sent);
    }
    useLanguage("ar_SA");
}

TEST_F(TerminalDaysTest, APhoneSizedWindowReachesTheOpeningStripAndOpensTheDay) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    // Fetched ahead for the close-day page that every turn builds further down.
    runTask(terminal->getCloseTerminalReport());
    for (const QSize size : {QSize(400, 700), QSize(400, 800), QSize(360, 640)})
        for (const char* locale : {"ar_SA", "en_EN"}) {
            SCOPED_TRACE((QString::number(size.height()) + " " + locale).toStdString());
            useLanguage(locale);
            const qsizetype before = openings();
            // The page fills a window of the phone's size that cannot grow.
            QWidget window;
            window.setFixedSize(size);
            auto* fill = new QVBoxLayout(&window);
            fill->setContentsMargins(0, 0, 0, 0);
            auto page = phonePage(size);
            fill->addWidget(page.get());
            window.show();
            settle();
            // Compared with an empty list rather than tested for emptiness, so a failure prints
            // which controls cannot be reached.
            EXPECT_EQ(unreachableControls(&window), QStringList());
            QLineEdit* field = amountField(page.get());
            QWidget* button = page->findChild<QWidget*>("openTerminalButton");
            ASSERT_TRUE(field && button);
            // Both lie in the window, the button beside the field.
            for (QWidget* w : {static_cast<QWidget*>(field), button}) {
                // Both positions are taken in the window's coordinates, because the field and the
                // button may sit in different parents.
                const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
                EXPECT_TRUE(window.rect().contains(r)) << r.y() << "+" << r.height();
            }
            // The order mirrors with the language: in Arabic the button stands left of the field,
            // in English right of it.
            EXPECT_EQ(button->mapTo(&window, QPoint(0, 0)).x() < field->mapTo(&window, QPoint(0, 0)).x(),
                      QString(locale) == "ar_SA");
            typeText(field, "100");
            pressOpen(page.get());
            ASSERT_TRUE(waitUntil([&] { return openings() == before + 1 && !terminal->isOpening; }));
            // Adding the page to the layout made the window its parent, while the unique_ptr owns
            // it too. Taking it out again leaves it with one owner.
            fill->removeWidget(page.get());
            page->setParent(nullptr);

            QWidget closeWindow;
            closeWindow.setFixedSize(size);
            auto* closeFill = new QVBoxLayout(&closeWindow);
            closeFill->setContentsMargins(0, 0, 0, 0);
            // This page is handed over to the layout, so the window deletes it at the end of the
            // turn.
            closeFill->addWidget(new CloseTerminalMobile());
            closeWindow.show();
            settle();
            EXPECT_EQ(unreachableControls(&closeWindow), QStringList());
        }
    useLanguage("ar_SA");
}

TEST_F(TerminalDaysTest, TheMobileOpeningRefusesAnEmptyFieldWhateverItsHistory) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    auto page = phonePage();
    QLineEdit* field = amountField(page.get());
    ASSERT_TRUE(field);
    const QString refusal = tr("error_label") + " / " + tr("enter_amount_label") + " / 4";

    // Never typed in: the request's own "0.00" is not an amount the cashier gave.
    EXPECT_EQ(terminal->openTerminalRequest.openingbalance, "0.00");
    pressOpen(page.get());
    EXPECT_EQ(failedToasts(), QStringList{refusal});

    // Typed and deleted again, then Enter.
    field->setFocus();
    typeText(field, "250");
    // Three backspaces undo the three digits, so the field is empty again although it has been
    // edited.
    for (int i = 0; i < 3; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(failedToasts(), (QStringList{refusal, refusal}));

    // A value left behind by an earlier change is not what the empty field says.
    terminal->openTerminalRequest.openingbalance = "500";
    pressOpen(page.get());
    EXPECT_EQ(failedToasts().size(), 3);
    settle();
    EXPECT_EQ(openings(), 0);

    // Choosing the counter again rebuilds the strip; the typed amount stays
    // in the field and is what is sent.
    typeText(field, "80.5");
    terminal->onMobileCounterTap(counter(1));
    settle();
    // The earlier pointer belonged to the strip that was just replaced, so the field is looked up
    // again before it is read.
    field = amountField(page.get());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "80.5");
    pressOpen(page.get());
    ASSERT_TRUE(waitUntil([&] { return openings() == 1 && !terminal->isOpening; }));
    EXPECT_EQ(lastBody("api/auth/erp/inventory/pos/opening-day")["openingbalance"], "80.50");
}

TEST_F(TerminalDaysTest, TheCounterPageNamesTheMerchantInTheInterfaceLanguage) {
    signedIn("cashier1");
    runTask(terminal->getTerminalList());
    // Builds a new page on every call, so the name is read from widgets made in the current
    // language. The text is copied out before the page goes away.
    auto header = [&] {
        auto page = phonePage();
        auto* text = page->findChild<TextView*>("merchantName");
        return text ? text->text() : QString("(none)");
    };
    useLanguage("ar_SA");
    EXPECT_EQ(header(), QString::fromUtf8("مشويات الصقر - العليا"));
    useLanguage("en_EN");
    EXPECT_EQ(header(), "Falcon Grill - Olaya");
    // With no Arabic name on hand, the Arabic interface falls back to the English one instead of
    // showing a blank header.
    auth->merchantNameArabic.clear();
    useLanguage("ar_SA");
    EXPECT_EQ(header(), "Falcon Grill - Olaya");
}

// The print button of the day-close pages takes no tap until the printout's
// picture is made: before, it shows disabled instead of dropping the tap.
TEST_F(TerminalDaysTest, TheDayClosePrintButtonIsEnabledOnceThePrintoutIsMade) {
    signedIn("cashier2");
    // Longer than the fixture's 10 ms, so the test has time to see the button disabled before the
    // picture is made.
    terminal->reportCaptureDelay = std::chrono::milliseconds(200);
    const auto printButton = [](QWidget* page) -> SecondaryButton* {
        // Finds the print button by its label among those that would show with the page, passing
        // over hidden ones. It returns null when none matches.
        for (auto* b : page->findChildren<SecondaryButton*>())
            if (b->isVisibleTo(page) && b->label()->text() == tr("print_label")) return b;
        return nullptr;
    };
    for (const bool mobile : {true, false}) {
        SCOPED_TRACE(mobile ? "phone" : "desk");
        common->isMobile = mobile;
        std::unique_ptr<QWidget> page;
        if (mobile) page = std::make_unique<CloseTerminalMobile>();
        else page = std::make_unique<CloseTerminalScreen>();
        page->resize(mobile ? QSize(360, 740) : QSize(1366, 768));
        page->show();
        // The page is shown before the fetch, as the printout is captured for an open page.
        runTask(terminal->getCloseTerminalReport());
        settle();
        ASSERT_TRUE(terminal->isReportImagePending);
        ASSERT_TRUE(printButton(page.get()));
        EXPECT_FALSE(printButton(page.get())->isEnabled());
        // The button is looked up on every poll, since settling may delete the one found before. A
        // moment without any button counts as not ready yet.
        ASSERT_TRUE(waitUntil([&] {
            settle();
            SecondaryButton* b = printButton(page.get());
            return b && b->isEnabled();
        }));
        EXPECT_FALSE(terminal->isReportImagePending);
    }
}

TEST_F(TerminalDaysTest, TheCounterAndCloseDayPagesFitAPhoneInBothLanguages) {
    // cashier2 has a day open on counter 2, so the close-day page has a real shift to report,
    // while the phone page below picks the closed counter 1.
    signedIn("cashier2");
    runTask(terminal->getTerminalList());
    runTask(terminal->getCloseTerminalReport());
    const QString dir = galleryDir();
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        {
            auto page = phonePage();
            // The amount is typed before the layout is checked, so the strip is measured with a
            // long value in its field.
            typeText(amountField(page.get()), "1250.50");
            settle();
            EXPECT_EQ(page->findChildren<CounterTile*>().size(), 2);
            EXPECT_EQ(narrowLayoutFaults(page.get()), QStringList());
            EXPECT_TRUE(page->grab().save(dir + "/terminal_mobile_" + locale.left(2) + ".png"));
        }
        CloseTerminalMobile close;
        close.setAutoFillBackground(true);
        close.resize(360, 740);
        close.show();
        settle();
        ASSERT_TRUE(close.findChild<SalesDetailGridView*>());
        EXPECT_EQ(narrowLayoutFaults(&close), QStringList());
        EXPECT_TRUE(close.grab().save(dir + "/close_terminal_mobile_" + locale.left(2) + ".png"));
    }
    // The layout direction belongs to the whole application, so the last English turn is undone
    // for the tests that follow.
    useLanguage("ar_SA");
}

} // namespace
