// The save button at the foot of the cart: the save steps against the
// backend double, the completions, clear all and the loading button.

#include "cart_tools_fixture.h"

#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/services/dio_services.h"
#include "modules/authentication/models/user_data.h"
#include "modules/sales/screens/sub_screens/save_order_button.h"
#include "support/fault_proxy.h"

namespace {

// Drives a SaveOrderButton on top of the shared cart fixture and checks what a tap does to the
// order, the toasts, the planner and the backend. The tests write the order straight into the
// sales controller, announce it with a "cart-update", tap, wait until settled() holds, and then
// read the status, the toasts and the posts the backend logged. The fixture's reset empties that
// log and the toasts, so it has to run before each case is set up; anything set earlier on the
// order would be lost. Merchant settings and permissions are not part of that reset and carry
// over.
const QString kInit = "api/auth/erp/counter/order/init";
const QString kAddMoreItems = "api/auth/erp/counter/order/add-more-items";
const QString kReservation = "api/online/counter/reservation/order/save";

// The button is driven through real taps, while the car number dialog is replaced by a callback
// that only counts its calls and notes the description at that moment. Tests can therefore see
// that the dialog was asked for, and what it would have started with.
class SaveButtonTest : public CartToolsTest {
protected:
    void SetUp() override {
        CartToolsTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is asked for
        // here before auth, sales or the window are used.
        if (HasFatalFailure()) return;
        auth->permissionCodes = {SaveOrderButton::kSavePermission};
        carDialogs = 0;
        sales->openCarNumberDialog = [this] {
            ++carDialogs;
            descriptionAtDialog = sales->orderDescription;
        };
        button = new SaveOrderButton(sales, &window);
        button->setGeometry(0, window.height() - 60, 500, 50);
        button->show();
    }
    void TearDown() override {
        // The callback captures this fixture, so it is dropped before the base tear-down, where
        // nothing can then call back into it.
        sales->openCarNumberDialog = {};
        CartToolsTest::TearDown();
    }
    // The merchant's "showDescriptionInPos"; none: the merchant has no settings.
    void setting(std::optional<QString> value) {
        // No value removes the whole settings object, which is a different case from a settings
        // object whose field holds some other text.
        if (!value) {
            auth->merchantDetailsModel.setting = std::nullopt;
            return;
        }
        auth->merchantDetailsModel.setting = Setting();
        auth->merchantDetailsModel.setting->showDescriptionInPos = *value;
    }
    // An order without a status reads as "", which matches none of the expected statuses.
    QString status() const { return sales->orderRequest.orderStatus.value_or(""); }
    void tapSave() {
        // Tests change the controller just before tapping. The flush lets the button catch up, so
        // the tap lands on the button that belongs to the new state.
        flush();
        tapIn(button, "saveOrderButton");
    }
    // Back to a new order with one line on the take-out tab.
    void freshOrder() {
        // Calls of the previous case must have ended first, or a late reply could write into the
        // order being reset.
        ASSERT_TRUE(settled());
        // closeTop() does the work and tells whether it closed a dialog, so the empty loop ends
        // when none is left.
        while (dialogs->closeTop()) {
        }
        common->isReservationOrder = false;
        sales->reservationId = "";
        sales->reservationDeliveryType = "";
        // Has to come before the new line is put in, as it would empty the cart again. The status
        // is not set in this helper either, so cases that expect INITORDER rely on the
        // controller's own reset.
        sales->clearItemsFromCart();
        sales->selectedOrderType = "take_out_label";
        sales->cartItems = {line("1001", "2")};
        sales->calculateTotalnew();
        home->moduleCode.set("SALE");
        // Log, toasts and dialog count are cleared after the state is reset, so that nothing the
        // reset itself caused is counted for the case.
        backend->clearLog();
        clearToasts();
        carDialogs = 0;
        flush();
    }

    SaveOrderButton* button = nullptr;
    int carDialogs = 0;
    QString descriptionAtDialog;
};

TEST_F(SaveButtonTest, TheSaveStepsFollowPermissionStatusReservationAndTheDescriptionSetting) {
    // The defaults describe a permitted, plain take-out order, and a row names only what differs.
    // Designated initializers must follow the order of declaration, so moving a field here can
    // stop rows from compiling.
    struct Case {
        const char* what;
        bool permission = true;
        const char* status = "INITORDER";
        bool isReservationOrder = false;
        const char* reservationId = "";
        const char* orderType = "take_out_label";
        const char* tableId = "";
        std::optional<QString> setting{};
        // Expected.
        QString toast{};
        // Expected number of posts per path. An init of -1 means the count is not checked, which
        // the two reservation rows use because saving a reservation makes an order by itself.
        int init = 0, addMore = 0, reservation = 0, carDialog = 0;
        // Compared only when the row expects no reservation post; the same holds for the check
        // that the planner was or was not opened.
        const char* statusAfter = "INITORDER";
        bool backToPlanner = false;
    };
    const QString noPermission = "Error / Permission Required";
    // Neither the setting nor the order type asks for the car number alone. "A" with drive-thru
    // opens the dialog and posts nothing, while "A" with take-out and drive-thru without settings
    // both post one init and end as SAVEORDER.
    const QList<Case> cases = {
        {.what = "no 368", .permission = false, .toast = noPermission},
        {.what = "no 368, adding lines", .permission = false, .status = "ADDMORE", .toast = noPermission,
         .statusAfter = "ADDMORE"},
        {.what = "adding lines", .status = "ADDMORE", .addMore = 1, .statusAfter = "SAVEORDER"},
        {.what = "eat-in reservation without a table", .isReservationOrder = true, .orderType = "eat_in_label",
         .toast = "Error / Table not selected"},
        // A saved reservation makes its order and goes back to the planner itself.
        {.what = "take-out reservation", .isReservationOrder = true, .init = -1, .reservation = 1},
        {.what = "eat-in reservation at a table", .isReservationOrder = true, .orderType = "eat_in_label", .tableId = "3",
         .init = -1, .reservation = 1},
        {.what = "no setting, drive-thru", .orderType = "drive_thru_label", .init = 1, .statusAfter = "SAVEORDER"},
        {.what = "D, take-out", .setting = "D", .init = 1, .statusAfter = "SAVEORDER"},
        {.what = "A, drive-thru asks the car number", .orderType = "drive_thru_label", .setting = "A", .carDialog = 1},
        {.what = "A, take-out", .setting = "A", .init = 1, .statusAfter = "SAVEORDER"},
        {.what = "A, a reservation's order returns to the planner", .isReservationOrder = true, .reservationId = "RSV-9",
         .setting = "A", .init = 1, .statusAfter = "SAVEORDER", .backToPlanner = true},
        {.what = "D, a reservation's order stays on the order", .isReservationOrder = true, .reservationId = "RSV-9",
         .setting = "D", .init = 1, .statusAfter = "SAVEORDER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshOrder();
        // The id is written out instead of taken from SaveOrderButton::kSavePermission, so a
        // change of that constant would show up in the permitted rows.
        auth->permissionCodes = c.permission ? QList<qint64>{368} : QList<qint64>{};
        setting(c.setting);
        common->isReservationOrder = c.isReservationOrder;
        sales->reservationId = c.reservationId;
        sales->reservationDeliveryType = QString(c.reservationId).isEmpty() ? "" : "PFS";
        sales->selectedOrderType = c.orderType;
        // Looks at the first character only: an empty string leaves the order's table id untouched
        // instead of setting it to "".
        if (*c.tableId) sales->orderRequest.tableId = c.tableId;
        // Adding lines needs an order that is already saved. It is saved by calling the controller
        // directly, not by a tap, so the row without the permission can reach this state too.
        if (QString(c.status) == "ADDMORE") {
            // A saved order with one line being added.
            runTask(sales->intOrder({}));
            ASSERT_EQ(status(), "SAVEORDER");
            sales->orderRequest.orderStatus = "ADDMORE";
            sales->addMoreItems = {line("1002", "1")};
            // Drops the init post of the preparation above; without this the "adding lines" row
            // would count one init where it expects none.
            backend->clearLog();
        }
        // The fields above were written directly, so the button has to be told to rebuild from
        // them.
        sales->update({"cart-update"});
        tapSave();
        ASSERT_TRUE(settled());
        // Passes at once for rows that stay on the order. Only a row that returns to the planner
        // waits, since the module may change after the calls have settled.
        EXPECT_TRUE(waitUntil([&] { return !c.backToPlanner || home->moduleCode.value() == "RESERV"; }));
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(failedToasts(), QStringList{c.toast});
        }
        if (c.init >= 0) {
            EXPECT_EQ(posts(kInit), c.init);
        }
        EXPECT_EQ(posts(kAddMoreItems), c.addMore);
        EXPECT_EQ(posts(kReservation), c.reservation);
        EXPECT_EQ(carDialogs, c.carDialog);
        // A reservation save makes its own order and leaves for the planner, so the status and
        // module are compared only for the other rows.
        if (c.reservation == 0) {
            EXPECT_EQ(status(), QString(c.statusAfter));
            EXPECT_EQ(home->moduleCode.value() == "RESERV", c.backToPlanner);
        }
        // Both rows with RSV-9 come here: their order goes out as "RES" with the reservation's id
        // and "PFS". Every other row that expects an init post must send "NRM".
        if (*c.reservationId && c.init) {
            // The reservation is stamped on the order.
            const auto body = lastBody(kInit);
            EXPECT_EQ(body["orderType"], "RES");
            EXPECT_EQ(body["reservationId"], c.reservationId);
            EXPECT_EQ(body["deliveryType"], "PFS");
        } else if (c.init > 0) {
            EXPECT_EQ(lastBody(kInit)["orderType"], "NRM");
        }
        // The reservation is let go only together with the return to the planner. With "D" the
        // till stays on the order and the id must still be there.
        if (*c.reservationId) {
            EXPECT_EQ(sales->reservationId.isEmpty(), c.backToPlanner);
        }
    }
}

// The backend is stopped while the network stays up: the first tap says the
// server cannot be reached and the till is offline at once; the cart stays,
// and the next tap saves it on the offline road.
TEST_F(SaveButtonTest, ATapWhileTheBackendIsStoppedGoesOfflineAndTheNextTapSavesThere) {
    // The network reports Wifi throughout, so if the till goes offline it can only be because of
    // the failed request.
    ManualConnectivity network({ConnectivityKind::Wifi});
    common->connectivity = &network;
    common->checkconnectivityStatus();
    common->settleConnectivity();
    freshOrder();
    // The test needs an online start; otherwise finding the till offline after the tap would prove
    // nothing.
    ASSERT_TRUE(common->isOnline);
    backend->refuseHttp(true);
    // The till's idle connection, closed under it, is found closed first: a
    // save sent on it could not tell whether the backend took it.
    EXPECT_FALSE(runTask(DioServices::probeBackend()));
    // A failed probe alone does not switch the till. That leaves the tap below as the cause of the
    // change.
    EXPECT_TRUE(common->isOnline);

    tapSave();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(common->isOnline);
    // The order of the two toasts counts: first the switch to offline mode, then the error for the
    // save that failed.
    EXPECT_EQ(failedToasts(), (QStringList{t("you_are_offline_label") + " / " + t("switching_to_offline_mode_label"),
                                           t("error_label") + " / " + t("server_unreachable_label")}));
    EXPECT_EQ(status(), "INITORDER");
    ASSERT_EQ(sales->cartItems.size(), 1);

    clearToasts();
    tapSave();
    ASSERT_TRUE(settled());
    EXPECT_EQ(status(), "SAVEORDER");
    ASSERT_TRUE(sales->orderResponse.data);
    // Compared with an explicit false, because an order that carries no flag at all must not pass
    // as an offline one.
    EXPECT_EQ(sales->orderResponse.data->isOnlineOrder, std::optional<bool>(false));
    ASSERT_TRUE(sales->orderResponse.data->orderItemList);
    ASSERT_EQ(sales->orderResponse.data->orderItemList->size(), 1);
    const OrderItems& saved = sales->orderResponse.data->orderItemList->first();
    // Both values trace back to the line made by freshOrder: item 1001 gives "ERI1001" and its
    // count of "2" is kept.
    EXPECT_EQ(saved.offlineItemId, "ERI1001");
    EXPECT_EQ(saved.purchaseCount, "2");
    EXPECT_TRUE(failedToasts().isEmpty());
}

// A backend that takes the connection and never answers would hold the
// spinner for the whole receive time-out. Past a bound the cashier may stop
// waiting; the save then counts as one whose reply never came, and the next
// tap looks among the pending orders before the cart may go again.
TEST_F(SaveButtonTest, AnUnansweredSaveCanBeStoppedAndTheNextTapLooksForItFirst) {
    // The proxy stands between the till and the backend, so posts() still counts what the backend
    // itself received, whatever the till was told.
    FaultProxy proxy(backend->httpPort());
    ASSERT_TRUE(proxy.start());
    InstallationSettings::instance().baseUrl = proxy.baseUrl();
    // Faults are limited to the save call. The lookup of pending orders has to get through for the
    // second tap to work.
    proxy.setFilter([](const QString& path) { return path == kInit; });
    // Shortened so that the way out appears after a second and a half.
    sales->saveWaitBound = std::chrono::milliseconds(1500);
    const QString kPending = "api/auth/erp/counter/list-pending-orders/by-counter/lite";
    struct Case {
        const char* locale;
        FaultProxy::Fault fault;
        bool booked; // the backend booked the save it never answered
    };
    for (const Case& c : {Case{"ar_SA", FaultProxy::Fault::NoAnswer, false},
                          Case{"en_EN", FaultProxy::Fault::TakenNoAnswer, true}}) {
        SCOPED_TRACE(c.locale);
        useLanguage(c.locale);
        freshOrder();
        // The first round ends with a saved order, which the lookup of the second round could
        // otherwise find in place of the unanswered one.
        for (auto& order : backend->state()["orders"]) order["paymentStatus"] = "P"; // none pending before
        // One fault for one call: the first save uses it up, so a save sent by the second tap is
        // answered normally.
        proxy.queue({c.fault});
        tapSave();
        flush();
        // The spinner stands alone at first: a short wait offers no way out.
        ASSERT_TRUE(button->findChild<QWidget*>("saveOrderLoading"));
        EXPECT_FALSE(button->findChild<QWidget*>("stopWaitingButton"));
        // The limit is far above the 1500 ms bound, leaving room for a slow machine.
        ASSERT_TRUE(waitUntil([&] { return button->findChild<QWidget*>("stopWaitingButton") != nullptr; }, 60000));
        auto* stop = button->findChild<SecondaryColoredButton*>("stopWaitingButton");
        auto* loading = button->findChild<QWidget*>("saveOrderLoading");
        ASSERT_TRUE(stop && loading);
        EXPECT_EQ(stop->label()->text(), t("stop_waiting_label"));
        // A key without a translation could make both sides of the line above equal; this check
        // would still fail.
        EXPECT_NE(stop->label()->text(), "stop_waiting_label");
        // The stop stands before the spinner: right of it in Arabic.
        EXPECT_EQ(stop->mapTo(button, QPoint()).x() > loading->mapTo(button, QPoint()).x(),
                  QString(c.locale) == "ar_SA");
        // Offering the way out does not end the save: it goes on waiting until the cashier taps
        // stop.
        EXPECT_TRUE(sales->isLoading);

        tapIn(button, "stopWaitingButton");
        ASSERT_TRUE(settled());
        EXPECT_EQ(failedToasts(), QStringList{t("error_label") + " / " + t("save_outcome_unknown_label")});
        EXPECT_EQ(status(), "INITORDER");
        EXPECT_TRUE(common->isOnline); // a slow backend is no outage
        flush();
        EXPECT_TRUE(button->findChild<QWidget*>("saveOrderButton"));
        EXPECT_FALSE(button->findChild<QWidget*>("stopWaitingButton"));
        // Stopping ends the wait at the till, not the work at the backend, so a booking may still
        // be on its way. The count must be 1 for the booked round and 0 for the other.
        ASSERT_TRUE(waitUntil([&] { return posts(kInit) == (c.booked ? 1 : 0); }));

        // The next tap reads the pending orders first and sends the cart
        // only when the unanswered save is not among them.
        clearToasts();
        // The proxy's list keeps growing, so its length is noted here and only the paths after it
        // belong to the second tap.
        const int pathsBefore = int(proxy.paths().size());
        tapSave();
        ASSERT_TRUE(settled());
        const QStringList paths = proxy.paths().mid(pathsBefore);
        ASSERT_FALSE(paths.isEmpty());
        EXPECT_EQ(paths.first(), kPending);
        // One post in both rounds, for different reasons: the booked save was the first tap's and
        // is not sent again, while the unbooked one reached the backend only with the second tap.
        EXPECT_EQ(posts(kInit), 1);
        if (c.booked) {
            EXPECT_EQ(status(), "INITORDER");
            ASSERT_EQ(failedToasts().size(), 1);
            // Compares only the text before the "%1" placeholder, so the check does not depend on
            // the value filled in.
            EXPECT_TRUE(failedToasts().first().contains(t("save_found_pending_label").section("%1", 0, 0)))
                << qPrintable(failedToasts().first());
        } else {
            EXPECT_EQ(status(), "SAVEORDER");
            EXPECT_TRUE(failedToasts().isEmpty());
        }
    }
}

// Calls the two completions directly, without a request, so each outcome can be tried in and out
// of reservation mode.
TEST_F(SaveButtonTest, TheCompletionsSetTheStatusAndOnlyAMadeReservationOrderReturnsToThePlanner) {
    struct Case {
        const char* what;
        void (*done)(SalesController*, bool);
        bool ok;
        bool isReservationOrder;
        const char* statusAfter;
        bool backToPlanner;
    };
    const QList<Case> cases = {
        {"S made", saveOrderDone, true, true, "SAVEORDER", false},
        {"S failed", saveOrderDone, false, false, "INITORDER", false},
        {"R made, reservation mode", reservationOrderDone, true, true, "SAVEORDER", true},
        {"R made, plain sale", reservationOrderDone, true, false, "SAVEORDER", false},
        {"R failed, reservation mode", reservationOrderDone, false, true, "INITORDER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshOrder();
        common->isReservationOrder = c.isReservationOrder;
        sales->reservationId = "RSV-2";
        sales->reservationDeliveryType = "EFR";
        // Starts from the opposite of the expected status, so the completion has to write it. A
        // failed one must turn SAVEORDER back into INITORDER.
        sales->orderRequest.orderStatus = c.ok ? "INITORDER" : "SAVEORDER";
        QStringList tags;
        // Connected before the completion runs, so that no update is missed. The lambda refers to
        // the local tag list, which is why it is disconnected before the round ends.
        auto connection = QObject::connect(sales, &Controller::updated, [&](const QStringList& t) { tags << t; });
        c.done(sales, c.ok);
        EXPECT_TRUE(waitUntil([&] { return !c.backToPlanner || home->moduleCode.value() == "RESERV"; }));
        QObject::disconnect(connection);
        EXPECT_EQ(status(), QString(c.statusAfter));
        // Both parts of the screen are refreshed after a failure as well as after a success.
        EXPECT_TRUE(tags.contains("cart-update") && tags.contains("pending-view"));
        EXPECT_EQ(home->moduleCode.value() == "RESERV", c.backToPlanner);
        EXPECT_EQ(sales->reservationId.isEmpty(), c.backToPlanner);
        EXPECT_EQ(sales->reservationDeliveryType.isEmpty(), c.backToPlanner);
    }
}

TEST_F(SaveButtonTest, ASecondTapWhileTheOrderCallRunsIsIgnoredAndTheLoadingButtonStandsIn) {
    freshOrder();
    tapSave();
    flush();
    // The call runs: the loading button in place of save.
    ASSERT_TRUE(sales->isLoading);
    EXPECT_TRUE(button->findChild<QWidget*>("saveOrderLoading"));
    EXPECT_FALSE(button->findChild<QWidget*>("saveOrderButton"));
    // The save button is gone while the call runs, so there is nothing to tap. Calling save()
    // directly shows that the method itself turns the second request away.
    button->save();
    ASSERT_TRUE(settled());
    EXPECT_EQ(posts(kInit), 1);
    EXPECT_EQ(status(), "SAVEORDER");
    flush();
    EXPECT_TRUE(button->findChild<QWidget*>("saveOrderButton"));
}

TEST_F(SaveButtonTest, ARefusedOrderStaysNewAndSaysWhy) {
    for (const char* kind : {"refuse", "bad"}) {
        SCOPED_TRACE(kind);
        freshOrder();
        // Set after the reset and before the tap. For both kinds of failure the order must stay
        // new, keep its line and give exactly one toast.
        backend->state()["orderInitFailure"] = kind;
        tapSave();
        ASSERT_TRUE(settled());
        EXPECT_EQ(status(), "INITORDER");
        EXPECT_EQ(failedToasts().size(), 1);
        EXPECT_EQ(sales->cartItems.size(), 1);
        flush();
        EXPECT_TRUE(button->findChild<QWidget*>("saveOrderButton"));
    }
    // Null switches the failure off again, so the double does not go on failing orders.
    backend->state()["orderInitFailure"] = nullptr;
}

TEST_F(SaveButtonTest, EachOrderStartsWithoutTheLastOrdersCarNumber) {
    // Without the car number dialog the field is sent as it stands...
    freshOrder();
    // "D" saves a drive-thru order without the dialog, so the description set here goes straight
    // into the request.
    setting("D");
    sales->selectedOrderType = "drive_thru_label";
    sales->orderDescription = "KSA 1234";
    tapSave();
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastBody(kInit)["description"], "KSA 1234");
    // ...and the next order does not carry it.
    freshOrder();
    // The setting is still "D", and freshOrder writes no description. An empty value in the next
    // request therefore has to come from the code under test.
    sales->selectedOrderType = "drive_thru_label";
    tapSave();
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastBody(kInit)["description"], "");
    // The dialog starts empty too.
    freshOrder();
    setting("A");
    sales->selectedOrderType = "drive_thru_label";
    sales->orderDescription = "OLD 1";
    tapSave();
    EXPECT_EQ(carDialogs, 1);
    // Recorded inside the callback, so it shows that "OLD 1" was already cleared when the dialog
    // was asked for, not some time later.
    EXPECT_EQ(descriptionAtDialog, "");
}

TEST_F(SaveButtonTest, ClearAllNeedsNoPermissionAndKeepsTheTableOrTheSavedOrder) {
    // freshOrder leaves the permissions alone, so the empty list holds for both halves of the
    // test.
    auth->permissionCodes = {};
    freshOrder();
    sales->orderRequest.tableId = "3";
    sales->orderRequest.tableName = "T3";
    sales->orderRequest.tableNameArabic = "ط3";
    sales->update({"cart-update"});
    flush();
    tapIn(button, "clearAllButton");
    // On a new order clear all removes the lines only; the table chosen for it, with both names,
    // stays.
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_EQ(status(), "INITORDER");
    EXPECT_EQ(sales->orderRequest.tableId, "3");
    EXPECT_EQ(sales->orderRequest.tableName, "T3");
    EXPECT_EQ(sales->orderRequest.tableNameArabic, "ط3");
    flush();
    EXPECT_FALSE(button->findChild<QWidget*>("clearAllButton")); // no lines, no clear

    // A saved order with one line being added: clear all must drop only the added line and return
    // the status to SAVEORDER, keeping the line already saved.
    sales->cartItems = {line("1001", "1")};
    sales->addMoreItems = {line("1002", "1")};
    sales->orderRequest.orderStatus = "ADDMORE";
    sales->update({"cart-update"});
    flush();
    tapIn(button, "clearAllButton");
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    EXPECT_EQ(sales->cartItems.size(), 1);
    EXPECT_EQ(status(), "SAVEORDER");
    EXPECT_TRUE(failedToasts().isEmpty());
}

TEST_F(SaveButtonTest, TheLabelsFollowTheModeInBothLanguagesAndMirrorInArabic) {
    for (const char* locale : {"ar_SA", "en_EN"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        for (bool reservation : {false, true}) {
            freshOrder();
            // Set after freshOrder, which always switches reservation mode off.
            common->isReservationOrder = reservation;
            sales->update({"cart-update"});
            flush();
            auto* save = button->findChild<SecondaryColoredButton*>("saveOrderButton");
            auto* clear = button->findChild<SecondaryColoredButton*>("clearAllButton");
            ASSERT_TRUE(save && clear);
            EXPECT_EQ(save->label()->text(), t(reservation ? "save_reservation_label" : "save_order_label"));
            EXPECT_EQ(clear->label()->text(), t("clear_all_label"));
            EXPECT_NE(save->label()->text(), reservation ? "save_reservation_label" : "save_order_label");
            // Clear stands at the start side: right in Arabic.
            EXPECT_EQ(clear->mapTo(button, QPoint()).x() > save->mapTo(button, QPoint()).x(),
                      QString(locale) == "ar_SA");
        }
    }
}

} // namespace
