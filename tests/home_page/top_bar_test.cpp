/*
 * Runs the home page's top bar in a signed-in till and checks what its buttons show, open and
 * refuse. The tests write the state the bar depends on (online flag, open day, permission codes,
 * merchant settings, saved users, language) straight into the controllers, then build a bar or
 * flush, and tap. Results are read from the module code, the recorded toasts, the backend's
 * request log and the widgets' own properties. The controllers and the log live through a whole
 * test, so table rows set their state anew and compare counts taken within the row.
 */
#include "home_fixture.h"

#include "common/components/box_view.h"
#include "modules/home/screens/home.h"
#include "modules/home/screens/sub_screens/switch_user_alert.h"
#include "modules/home/screens/sub_screens/top_view.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/sales/controllers/sales_controller.h"

#include <QLineEdit>

namespace {

const QString kCounterList = QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite");

class TopBarTest : public HomeTest {
protected:
    // The sign-in comes first, and its wrapper stops SetUp when it fails inside the helper. The
    // last wait lets requests started here finish, so that they are not counted as the effect of a
    // later tap.
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
        home = ensureRegistered<HomeController>();
        SalesController::registerFactory();
        sales = Registry::instance().find<SalesController>();
        terminal = ensureRegistered<TerminalController>();
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    }
    // The bar is a child of the window, so it is deleted before the base takes its turn. A test
    // that never showed a bar deletes a null pointer, which does nothing.
    void TearDown() override {
        delete bar;
        HomeTest::TearDown();
    }
    // Replaces the bar, so widget pointers taken from the previous one are dead afterwards. The
    // width is read from the window here: call setWindow() first.
    void showBar() {
        delete bar;
        bar = new TopView(&window);
        bar->resize(window.width(), 120);
        bar->show();
        flush();
    }
    // Gives null when no such button is shown, which the greying test uses to check for a hidden
    // button.
    BoxView* button(const char* name) { return shown<BoxView>(bar, QString::fromLatin1(name)); }
    // Counts over the whole request log, so only the difference between two calls means something,
    // and only with no clearLog() between them.
    int counterLoads() const {
        int n = 0;
        for (const auto& r : backend->requests())
            if (r.path == kCounterList) ++n;
        return n;
    }

    HomeController* home = nullptr;
    SalesController* sales = nullptr;
    TerminalController* terminal = nullptr;
    QWidget* bar = nullptr;
};

} // namespace

// Each module button by online flag, open day and permission: the module it
// shows, the toast it gives, and whether it reloads the counters.
TEST_F(TopBarTest, EachModuleButtonFollowsTheOnlineFlagTheDayAndThePermission) {
    // The values index the toasts array in the loop below, so both must keep the same order.
    enum Toast { None, Offline, Permission };
    struct Case {
        const char* button;
        bool online;
        // False empties both the terminal id and the shift id.
        bool day;
        QList<qint64> codes;
        const char* returnSetting;
        const char* module; // the module afterwards ("BEFORE": unchanged)
        Toast toast;
        bool countersReloaded;
    };
    // Rows leave codes out to get a refusal: {369} refuses sales, {368} refuses receive cash, and
    // {368, 369} refuses returns for want of 590.
    const QList<qint64> all = {368, 369, 590};
    // Offline stops reservations and receive cash but not sales or returns. Without a day the
    // three selling and cash buttons lead to TERMINAL and reload the counters; the sales row with
    // no codes reloads them too, although it ends in a refusal.
    const Case cases[] = {
        {"reservationButton", false, true, all, "Y", "BEFORE", Offline, false},
        {"reservationButton", true, false, all, "Y", "BEFORE", None, false},
        {"reservationButton", true, true, all, "Y", "RESERV", None, false},
        {"salesButton", false, true, all, "Y", "SALE", None, false},
        {"salesButton", true, true, {369}, "Y", "BEFORE", Permission, false},
        {"salesButton", true, false, all, "Y", "TERMINAL", None, true},
        {"salesButton", true, false, {}, "Y", "BEFORE", Permission, true},
        {"receiveCashButton", false, true, all, "Y", "BEFORE", Offline, false},
        {"receiveCashButton", true, true, all, "Y", "RECEIVE-CASH", None, false},
        {"receiveCashButton", true, true, {368}, "Y", "BEFORE", Permission, false},
        {"receiveCashButton", true, false, all, "Y", "TERMINAL", None, true},
        {"salesReturnButton", false, true, all, "Y", "SALES-RETURN", None, false},
        {"salesReturnButton", true, true, all, "N", "BEFORE", Permission, false},
        {"salesReturnButton", true, true, {368, 369}, "Y", "BEFORE", Permission, false},
        {"salesReturnButton", true, false, all, "Y", "TERMINAL", None, true},
    };
    // Copies of the signed-in ids, since a row without a day empties the controller's own and a
    // later row needs them back. Were the counter empty, rows with a day would silently run
    // without one.
    const QString counter = terminal->terminalId, shift = terminal->shiftId;
    ASSERT_FALSE(counter.isEmpty());
    showBar();
    for (const Case& c : cases) {
        const std::string at = std::string(c.button) + (c.online ? " online" : " offline") +
                               (c.day ? " day " : " no day ") + c.returnSetting + " codes " +
                               std::to_string(c.codes.size());
        // The bar was built once before the loop, so a row passes only if the tap goes by the
        // state of the moment, not by that of the build.
        common->isOnline = c.online;
        terminal->terminalId = c.day ? counter : QString();
        terminal->shiftId = c.day ? shift : QString();
        auth->permissionCodes = c.codes;
        auth->merchantDetailsModel.setting->posReturnSuperPermission = QString::fromLatin1(c.returnSetting);
        common->isReservationOrder = false;
        home->isLiveOrderBoardOpen = true;
        // Like the order type and invoice number below, a marker that differs from the expected
        // results, so an untouched field can be told from one the tap has set.
        home->moduleCode.set(QStringLiteral("BEFORE"));
        sales->selectedOrderType = QStringLiteral("delivery_label");
        sales->returnInvoiceNumber = QStringLiteral("INV-9");
        widgets->failed.clear();
        const int loadsBefore = counterLoads();
        flush();
        BoxView* b = button(c.button);
        ASSERT_TRUE(b) << at;
        tapWidget(b);
        EXPECT_EQ(home->moduleCode(), QString::fromLatin1(c.module)) << at;
        // Indexed by Toast. The whole list is compared, so a second toast fails the row as much as
        // a wrong one, and None demands an empty list.
        const QStringList toasts[] = {{},
                                      {tr("error_label") + " / " + tr("you_are_offline_label")},
                                      {tr("permission_required_label") + " / " + tr("contact_admin_label")}};
        EXPECT_EQ(widgets->failed, toasts[c.toast]) << at;
        // A reload is waited for, as its request may leave after the tap returns. Its absence is
        // checked only after the transfers have drained, so that a late request would still be
        // seen.
        if (c.countersReloaded) { EXPECT_TRUE(waitUntil([&] { return counterLoads() > loadsBefore; })) << at; }
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
        if (!c.countersReloaded) { EXPECT_EQ(counterLoads(), loadsBefore) << at; }
        // Sales with {369} is refused by permission yet must have closed the board; receive cash
        // offline is refused earlier and must leave it open.
        const bool refusedBeforeReset =
            c.toast == Offline || (std::string(c.button) == "reservationButton" && !c.day);
        // The views that follow the socket are closed by every button that acts.
        EXPECT_EQ(home->isLiveOrderBoardOpen,
                  refusedBeforeReset || std::string(c.button) == "reservationButton")
            << at;
        if (std::string(c.button) == "salesButton" && c.day) {
            EXPECT_EQ(sales->selectedOrderType, "take_out_label") << at; // reset even when refused
        }
        // Covers the two rows refused by permission as well: the number is emptied though the
        // module stays BEFORE.
        if (std::string(c.button) == "salesReturnButton" && c.day) {
            EXPECT_EQ(sales->returnInvoiceNumber, "") << at;
        }
        if (std::string(c.button) == "reservationButton") {
            EXPECT_EQ(common->isReservationOrder, std::string(c.module) == "RESERV") << at;
            // Entering the module loads today's reservations.
            const auto lists = backend->requestsTo(QStringLiteral("api/online/counter/reservation/list"));
            EXPECT_EQ(lists.size(), std::string(c.module) == "RESERV" ? 1 : 0) << at;
            if (!lists.isEmpty()) {
                EXPECT_EQ(lists.last().json()["reservationDate"],
                          QDate::currentDate().toString("yyyy-MM-dd").toStdString()) << at;
            }
            // The list requests are counted from the start of the log, so each reservation row
            // leaves it empty for the next.
            backend->clearLog();
        }
    }
}

// The demo's cashier2, as the backend signs it in, may take returns: the
// return button is lit and opens the returns.
TEST_F(TopBarTest, TheDemoReturnsCashierFindsTheReturnButtonLit) {
    // Without an open counter the button would lead to TERMINAL, as the table above shows, and the
    // test would say nothing about returns.
    ASSERT_FALSE(terminal->terminalId.isEmpty());
    showBar();
    BoxView* returns = button("salesReturnButton");
    ASSERT_TRUE(returns);
    EXPECT_FALSE(returns->property("pictureGreyed").toBool());
    EXPECT_FALSE(returns->property("labelGreyed").toBool());
    tapWidget(returns);
    EXPECT_EQ(home->moduleCode(), QStringLiteral("SALES-RETURN"));
    EXPECT_TRUE(widgets->failed.isEmpty()) << widgets->failed.join(" | ").toStdString();
}

// Greying by permission and merchant setting, the reservation button by
// merchant type, and the active button; the bar's order is mirrored in Arabic.
TEST_F(TopBarTest, ButtonsAreGreyedHiddenAndMirroredAsTheCashierSeesThem) {
    struct Case {
        const char* merchantType;
        QList<qint64> codes;
        const char* returnSetting;
        // The return button has two flags because its picture and its label grey by different
        // rules.
        bool reservation, salesGrey, cashGrey, returnPictureGrey, returnLabelGrey;
    };
    // The return picture is lit only with both 590 and "Y"; the label greys only when both are
    // lacking. So FUEL (code, no setting) and STORE (setting, no code) each grey the picture
    // alone, and SERVICE greys both.
    const Case cases[] = {
        {"RESTAURANT", {368, 369, 590}, "Y", true, false, false, false, false},
        {"SERVICE", {}, "N", true, true, true, true, true},
        {"FUEL", {590}, "N", false, true, true, true, false},
        {"STORE", {368}, "Y", false, false, true, true, false},
    };
    // Makes sales the active button in every row, whatever its greying.
    home->moduleCode.set(QStringLiteral("SALE"));
    for (const Case& c : cases) {
        auth->merchantType = QString::fromLatin1(c.merchantType);
        auth->permissionCodes = c.codes;
        auth->merchantDetailsModel.setting->posReturnSuperPermission = QString::fromLatin1(c.returnSetting);
        showBar();
        const std::string at = c.merchantType;
        EXPECT_EQ(button("reservationButton") != nullptr, c.reservation) << at;
        EXPECT_EQ(button("salesButton")->property("pictureGreyed").toBool(), c.salesGrey) << at;
        EXPECT_EQ(button("salesButton")->property("labelGreyed").toBool(), c.salesGrey) << at;
        EXPECT_EQ(button("receiveCashButton")->property("labelGreyed").toBool(), c.cashGrey) << at;
        EXPECT_EQ(button("salesReturnButton")->property("pictureGreyed").toBool(), c.returnPictureGrey) << at;
        EXPECT_EQ(button("salesReturnButton")->property("labelGreyed").toBool(), c.returnLabelGrey) << at;
        EXPECT_TRUE(button("salesButton")->property("active").toBool()) << at;
        EXPECT_FALSE(button("salesReturnButton")->property("active").toBool()) << at;
    }

    // The last row left STORE, which has no reservation button to measure.
    auth->merchantType = QStringLiteral("RESTAURANT");
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(QString::fromLatin1(locale));
        showBar();
        const bool arabic = QString::fromLatin1(locale) == "ar_SA";
        const QStringList labels = texts(button("salesReturnButton"));
        EXPECT_EQ(labels, QStringList{tr("sales_return_label")}) << locale;
        const int reservation = centreX(button("reservationButton")), salesX = centreX(button("salesButton")),
                  ret = centreX(button("salesReturnButton"));
        // The two checks together demand a full reversal: a bar with only two buttons swapped
        // would pass the first in Arabic but fail the second.
        EXPECT_EQ(reservation < salesX && salesX < ret, !arabic) << locale;
        EXPECT_EQ(reservation > salesX && salesX > ret, arabic) << locale;
        // The cashier and counter line names the counter in the language in force.
        EXPECT_EQ(TopView::cashierTerminalText(),
                  terminal->cashierName + "-" +
                      (arabic ? terminal->terminalNameArabic : terminal->terminalNameEnglish));
    }
    // The loop ends in Arabic, yet clearing the English name alone must empty the line.
    terminal->terminalNameEnglish.clear();
    EXPECT_EQ(TopView::cashierTerminalText(), QString()); // no counter name: no line
}

// Over 1350 wide the saved users are a strip of tiles; up to 1350 a button
// whose dialog holds them. A tile opens the switch dialog with an empty,
// hidden password field.
TEST_F(TopBarTest, TheSavedUsersAreAStripOverThirteenFiftyAndADialogUpToIt) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(QString::fromLatin1(locale));
        // 1350 and 1351 sit on either side of the limit. The bar is rebuilt after each change
        // because showBar() takes the window's width.
        setWindow(QSize(1350, 768));
        showBar();
        EXPECT_TRUE(shown<QWidget>(bar, "switchUsersButton")) << locale;
        EXPECT_FALSE(shown<QWidget>(bar, "savedUserStrip")) << locale;
        EXPECT_EQ(texts(shown<QWidget>(bar, "switchUsersButton")), QStringList{tr("switch_users_label")});

        setWindow(QSize(1351, 768));
        showBar();
        EXPECT_FALSE(shown<QWidget>(bar, "switchUsersButton")) << locale;
        QWidget* strip = shown<QWidget>(bar, "savedUserStrip");
        ASSERT_TRUE(strip) << locale;
        QStringList names;
        for (QWidget* tile : strip->findChildren<QWidget*>("savedUserTile"))
            names << texts(tile);
        EXPECT_EQ(names, (QStringList{"cashier1", "cashier2"})) << locale; // in the order they were saved
    }

    // With nobody saved, neither the strip nor its button shows (no empty
    // box in the bar), in either language or width; they come back once a
    // user is saved.
    const QList<LoginRequestModal> saved = auth->savedUsers;
    for (const char* locale : {"ar_SA", "en_EN"}) {
        useLanguage(QString::fromLatin1(locale));
        for (const int width : {1366, 1350}) {
            SCOPED_TRACE(std::string(locale) + " " + std::to_string(width));
            auth->savedUsers = saved;
            setWindow(QSize(width, 768));
            showBar();
            const char* name = width > 1350 ? "savedUserStrip" : "switchUsersButton";
            // Found by name whether shown or not, and kept, so that the same widget can be seen to
            // hide in place after the update.
            QWidget* strip = bar->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_TRUE(strip);
            auth->savedUsers.clear();
            auth->update({QStringLiteral("switch-user")});
            flush();
            // Asks about the widget relative to the bar, so the result does not depend on the bar
            // being on screen itself.
            EXPECT_FALSE(strip->isVisibleTo(bar));
            // The other way to the same state: a bar built with nobody saved. The old pointer is
            // dead from here, and the update below must bring the widget up in this bar without a
            // rebuild.
            showBar();
            EXPECT_FALSE(shown<QWidget>(bar, name));
            auth->savedUsers = saved;
            auth->update({QStringLiteral("switch-user")});
            flush();
            EXPECT_TRUE(shown<QWidget>(bar, name));
        }
    }

    useLanguage("en_EN");
    setWindow(QSize(1350, 768));
    showBar();
    tapWidget(shown<QWidget>(bar, "switchUsersButton"));
    QWidget* popup = dialog();
    ASSERT_TRUE(popup && popup->findChild<QWidget*>("savedUsersPopup"));
    QList<QWidget*> tiles = popup->findChildren<QWidget*>("savedUserTile");
    // Must hold before tiles[1] is read; that tile is cashier2, the second one saved.
    ASSERT_EQ(tiles.size(), 2);
    tapWidget(tiles[1]);
    QWidget* switchDialog = dialog();
    ASSERT_TRUE(switchDialog);
    EXPECT_EQ(dialogs->count(), 1); // the saved users' dialog closed first
    auto* alertBody = switchDialog->findChild<SwitchUserAlert*>();
    ASSERT_TRUE(alertBody);
    EXPECT_EQ(texts(alertBody).first(), "cashier2");
    // The stored password is never put into the field, and what is typed stays hidden.
    EXPECT_EQ(alertBody->passwordField()->text(), "");
    EXPECT_EQ(alertBody->passwordField()->echoMode(), QLineEdit::Password);
    tapWidget(shown<QWidget>(alertBody, "switchUserNo"));
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(auth->loginUserName, "cashier2"); // "no" only closes
}
