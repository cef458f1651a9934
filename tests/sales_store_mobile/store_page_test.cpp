/*
 * Walks the store page through a cashier's steps and checks the outcome in three places: the sales
 * controller's fields, the widgets shown, and the requests recorded by the backend double. A
 * typical test loads the store list, puts entries in the cart, shows the page and then taps, scans
 * or types. Calls to the backend finish later, so tests wait for a condition on the controller or
 * the backend first, then flush and read the widgets. The controller outlives the passes of a loop
 * over languages or themes, so those loops begin by putting its cart, modes or view back by hand.
 */
#include "store_fixture.h"

#include "common/components/common_input_field.h"
#include "modules/home/screens/home.h"
#include "modules/sales/components/car_number_dialog.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"
#include "utils/theme_settings/app_theme.h"

namespace {

// These paths select entries in the backend double's record. Tests count the requests made to a
// path, and for several of them read the JSON body that was sent.
const QString kPendingPath = QStringLiteral("api/auth/erp/counter/list-pending-orders/by-counter/lite");
const QString kInitPath = QStringLiteral("api/auth/erp/counter/order/init");
const QString kAddMorePath = QStringLiteral("api/auth/erp/counter/order/add-more-items");
const QString kDeliveryPath = QStringLiteral("api/auth/erp/counter/delivery/company/list");

} // namespace

// The first half asks storeBodyView on bare controller fields, with no store list and no page. The
// second half shows the page and checks that the widget in its body matches the same rules.
TEST_F(StoreTest, TheBodyFollowsTheViewModeAndTheOrderStatus) {
    struct Case {
        const char* mode;
        bool opened;
        const char* status;
        SalesController::StoreBody body;
    };
    using B = SalesController::StoreBody;
    // Under "pending_label" an opened pending order wins over a saved one: SAVEORDER gives Pending
    // with the flag set and Sale without it. INITORDER gives Pending there even without the flag.
    // Under "STORE" the flag changes nothing for SAVEORDER, which stays on Sale. PAYORDER leads to
    // Payment in both modes.
    const Case cases[] = {
        {"pending_label", true, "SAVEORDER", B::Pending},  {"pending_label", false, "ADDMORE", B::Sale},
        {"pending_label", false, "SAVEORDER", B::Sale},    {"pending_label", false, "PAYORDER", B::Payment},
        {"pending_label", false, "INITORDER", B::Pending}, {"STORE", false, "PAYORDER", B::Payment},
        {"STORE", true, "SAVEORDER", B::Sale},             {"STORE", false, "INITORDER", B::Sale},
    };
    for (const Case& c : cases) {
        sales->storeViewMode = QString::fromLatin1(c.mode);
        sales->pendingOrderOpen = c.opened;
        sales->orderRequest.orderStatus = QString::fromLatin1(c.status);
        EXPECT_EQ(sales->storeBodyView(), c.body) << c.mode << " " << c.opened << " " << c.status;
    }

    // A store merchant's home shows the store page, which starts on the sale view.
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    // The last row of the table left the mode at "STORE". Clearing it, and turning the order panel
    // off, makes the checks below prove that showing the page sets both; otherwise they could pass
    // on leftovers.
    sales->storeViewMode.clear();
    sales->pendingOrderOpen = false;
    sales->showOrderPanel = false;
    sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
    home->moduleCode.set(QStringLiteral("SALE"));
    auto* homePage = show<Home>();
    // qobject_cast yields null for a missing widget or another class, so this assertion is what
    // makes the static_cast on the next line valid.
    ASSERT_TRUE(qobject_cast<SalesStore*>(homePage->content()));
    auto* page = static_cast<SalesStore*>(homePage->content());
    EXPECT_EQ(sales->storeViewMode, QStringLiteral("STORE"));
    EXPECT_TRUE(sales->showOrderPanel);
    EXPECT_EQ(bodyOf(page), QStringLiteral("SaleStore"));

    // In payment the desktop sales page holds the payment screen.
    sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
    // Setting the status is a plain assignment to the controller. The update with this tag
    // announces it, so that the page builds its body again before bodyOf reads the class name.
    sales->update({QStringLiteral("pending-view")});
    EXPECT_EQ(bodyOf(page), QStringLiteral("Sales"));

    // The pending view has the order panel beside the list while it is shown.
    sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
    sales->storeViewMode = QStringLiteral("pending_label");
    sales->update({QStringLiteral("pending-view")});
    EXPECT_EQ(bodyOf(page), QStringLiteral("StorePendingOrder"));
    // The panel is expected without setting showOrderPanel here, because showing the page turned
    // it on earlier. It depends on that flag apart from the choice of body: switching the flag off
    // below removes the panel.
    EXPECT_TRUE(shownChild<SalesRightView>(page, QString()));
    sales->showOrderPanel = false;
    sales->update({QStringLiteral("pending-view")});
    EXPECT_FALSE(shownChild<SalesRightView>(page, QString()));
}

// A pass goes from take-out to delivery, drive-thru, take-out, delivery and back to take-out,
// which covers both switching over and switching off. The pending button is tried after the loop
// because it turns the page away from the sale view.
TEST_F(StoreTest, DeliveryAndDriveThruExcludeEachOtherAndPendingAsksForTheList) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->isDelivery = sales->isDriveThru = false;
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->storeViewMode = QStringLiteral("STORE");
        // The cart needs a line before delivery is tapped. With an empty cart the wait for an
        // emptied one would be met as soon as the delivery flag is set, and would prove nothing
        // about the clearing.
        addEntry(0);
        auto* page = show<SalesStore>();
        ASSERT_TRUE(shownChild<QLineEdit>(page, QStringLiteral("storeSearchField")));
        EXPECT_EQ(shownChild<QLineEdit>(page, QStringLiteral("storeSearchField"))->placeholderText(), tr("search_label"));
        const qsizetype deliveryCalls = backend->requestsTo(kDeliveryPath).size();

        tap(page, QStringLiteral("storeDelivery"));
        // The cart is emptied once the companies are there.
        ASSERT_TRUE(waitUntil([&] { return sales->isDelivery && sales->cartItems.isEmpty(); }));
        EXPECT_EQ(sales->selectedOrderType, QStringLiteral("delivery_label"));
        EXPECT_TRUE(sales->cartItems.isEmpty());
        // Either sign will do: a new request for the companies, or a list already held. In the
        // second language the answer from the first pass may still be in the controller, so a
        // fresh request can't be demanded.
        EXPECT_TRUE(backend->requestsTo(kDeliveryPath).size() > deliveryCalls || sales->deliveryCompaniesResponse.data);
        flush();
        // No company yet: the companies stand in for the field, the table and the bar.
        EXPECT_TRUE(shownChild<DeliveryListView>(page, QStringLiteral("DeliveryListView")));
        EXPECT_FALSE(shownChild<QLineEdit>(page, QStringLiteral("storeSearchField")));
        EXPECT_FALSE(shownChild<QWidget>(page, QStringLiteral("AddedItems")));
        // The button's state is read from a dynamic property. A property that doesn't exist also
        // reads as false, so the checks for true are what give the checks for false their meaning.
        EXPECT_TRUE(shownChild<QWidget>(page, QStringLiteral("storeDelivery"))->property("on").toBool());

        // Drive-thru is tapped while delivery is still on. One tap has to clear the delivery flag,
        // set its own, change the order type and bring the search field back in place of the
        // companies.
        tap(page, QStringLiteral("storeDriveThru"));
        EXPECT_TRUE(sales->isDriveThru);
        EXPECT_FALSE(sales->isDelivery);
        EXPECT_EQ(sales->selectedOrderType, QStringLiteral("drive_thru_label"));
        EXPECT_TRUE(shownChild<QWidget>(page, QStringLiteral("storeDriveThru"))->property("on").toBool());
        EXPECT_FALSE(shownChild<QWidget>(page, QStringLiteral("storeDelivery"))->property("on").toBool());
        EXPECT_TRUE(shownChild<QLineEdit>(page, QStringLiteral("storeSearchField")));

        tap(page, QStringLiteral("storeDriveThru"));
        EXPECT_FALSE(sales->isDriveThru);
        EXPECT_EQ(sales->selectedOrderType, QStringLiteral("take_out_label"));

        // The first switch to delivery emptied the cart, so a line is added again to make the
        // second clearing visible. The tap after that turns delivery off with no company chosen,
        // and the order type falls back to take-out.
        addEntry(0);
        tap(page, QStringLiteral("storeDelivery"));
        ASSERT_TRUE(waitUntil([&] { return sales->isDelivery && sales->cartItems.isEmpty(); }));
        tap(page, QStringLiteral("storeDelivery"));
        ASSERT_TRUE(waitUntil([&] { return !sales->isDelivery; }));
        EXPECT_EQ(sales->selectedOrderType, QStringLiteral("take_out_label"));
        clearWindow();
    }

    // The pending-order button asks for page 1 of the open orders and turns
    // the page to the pending view when they arrive.
    auto* page = show<SalesStore>();
    // The wait compares with a count taken before the tap, so it doesn't matter whether earlier
    // steps already asked for this list.
    const qsizetype before = backend->requestsTo(kPendingPath).size();
    tap(page, QStringLiteral("storePending"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kPendingPath).size() == before + 1; }));
    const auto body = backend->requestsTo(kPendingPath).last().json();
    EXPECT_EQ(body["status"], "PAY");
    EXPECT_EQ(body["pageNumber"], 1);
    EXPECT_EQ(body["pageSize"], 100);
    EXPECT_EQ(body["sortBy"], "addDate");
    EXPECT_EQ(body["sortDirection"], "DESC");
    // The mode and the labels are read as soon as the request has been counted, while the body
    // gets a wait of its own because the list has to arrive first.
    EXPECT_EQ(sales->storeViewMode, QStringLiteral("pending_label"));
    EXPECT_EQ(sales->selectedOrderType, QStringLiteral("pending_label"));
    EXPECT_EQ(sales->pendingTabLabel, QStringLiteral("pending_label"));
    EXPECT_TRUE(waitUntil([&] { return bodyOf(page) == QStringLiteral("StorePendingOrder"); }));
}

TEST_F(StoreTest, AddedLinesComeFirstNumberedAcrossBothAndOnlyTheyReactInASavedOrder) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    // tableRows gives texts such as "1 NAME q1 x". Checking the start with number and name fixes
    // the order and the numbering, and a closing " x" tells that the row can be deleted.
    const QString a = sales->storeUnitItems[0].itemName.value_or(QString());
    const QString b = sales->storeUnitItems[1].itemName.value_or(QString());
    const QString c = sales->storeUnitItems[2].itemName.value_or(QString());
    addEntry(0);
    addEntry(1);
    auto* page = show<SalesStore>();
    QStringList rows = tableRows(page);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith("1 " + a) && rows[0].endsWith(" x")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("2 " + b) && rows[1].endsWith(" x")) << rows[1].toStdString();

    saveOrder();
    rows = tableRows(page);
    ASSERT_EQ(rows.size(), 2);
    // Saving takes the delete buttons away but keeps the lines and their numbers.
    EXPECT_FALSE(rows[0].endsWith(" x"));
    EXPECT_FALSE(rows[1].endsWith(" x"));

    // Two added lines: the newest first, the saved lines after them.
    addEntry(2);
    // This entry is already among the saved lines, yet it becomes an added line of its own instead
    // of raising the saved count. The added list is then c, a and is shown reversed: a, c,
    // followed by the saved a, b as rows 3 and 4.
    addEntry(0);
    ASSERT_EQ(sales->orderRequest.orderStatus.value_or(QString()), QStringLiteral("ADDMORE"));
    rows = tableRows(page);
    ASSERT_EQ(rows.size(), 4) << rows.join(" / ").toStdString();
    EXPECT_TRUE(rows[0].startsWith("1 " + a) && rows[0].endsWith(" x")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].startsWith("2 " + c) && rows[1].endsWith(" x")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].startsWith("3 " + a) && !rows[2].endsWith(" x")) << rows[2].toStdString();
    EXPECT_TRUE(rows[3].startsWith("4 " + b) && !rows[3].endsWith(" x")) << rows[3].toStdString();

    // A saved line's quantity opens nothing.
    tap(page, QStringLiteral("storeLine_3"));
    // Row names carry the displayed number, not a position in the cart: with two added lines on
    // top, storeLine_3 is the first saved line.
    QWidget* savedQty = shownChild<QWidget>(page, QStringLiteral("storeLine_3"))->findChild<QWidget*>("lineQty");
    QTest::mouseClick(savedQty, Qt::LeftButton, {}, savedQty->rect().center());
    flush();
    // findChild also finds hidden widgets, so this is stricter than a look at what is shown: no
    // pad may exist at all. It also guarantees that the pad found further down comes from the
    // click on the added line.
    EXPECT_FALSE(window->findChild<NumberPad*>());

    // The quantity of the second row opens the pad for that same line (the
    // first added line, position 0 of the added lines).
    QWidget* addedQty = shownChild<QWidget>(page, QStringLiteral("storeLine_2"))->findChild<QWidget*>("lineQty");
    QTest::mouseClick(addedQty, Qt::LeftButton, {}, addedQty->rect().center());
    flush();
    NumberPad* pad = window->findChild<NumberPad*>();
    ASSERT_TRUE(pad);
    // The quantity is put into both the controller's field and the pad's entry, in place of
    // pressing the pad's keys, before ok() applies it.
    sales->numberPadQuantity = QStringLiteral("3");
    pad->entry()->setText(QStringLiteral("3"));
    pad->ok();
    flush();
    // The shown order is the reverse of the stored one, so this catches a mix-up between them. Row
    // 2 has shown index 1; used directly as a position it would change entry a at addMoreItems[1],
    // but c at position 0 must get the 3 while a keeps its 1.
    EXPECT_EQ(sales->addMoreItems[0].itemName.value_or(QString()), c);
    EXPECT_EQ(sales->addMoreItems[0].purchaseCount.value_or(QString()), QStringLiteral("3"));
    EXPECT_EQ(sales->addMoreItems[1].purchaseCount.value_or(QString()), QStringLiteral("1"));
}

TEST_F(StoreTest, DeleteAsksFirstAndCancelKeepsTheLine) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        // The second language starts with the line left by the first pass. Without clearing, the
        // cart would hold more than the two lines the checks count on.
        sales->clearItemsFromCart();
        addEntry(0);
        addEntry(1);
        auto* page = show<SalesStore>();
        // The row and its button are looked up on each call, so no pointer is carried over from
        // before a dialog or a rebuild of the table.
        auto tapDelete = [&] {
            QWidget* row = shownChild<QWidget>(page, QStringLiteral("storeLine_1"));
            QWidget* remove = row->findChild<QWidget*>(QStringLiteral("lineDelete"));
            QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
            flush();
        };
        tapDelete();
        QWidget* confirm = window->findChild<QWidget*>(QStringLiteral("DeleteLineConfirm"));
        ASSERT_TRUE(confirm && confirm->isVisibleTo(window.get()));
        EXPECT_TRUE(joined(confirm).startsWith(tr("Are_you_sure_you_want_to_delete_label")));
        tap(confirm, QStringLiteral("deleteCancel"));
        EXPECT_EQ(sales->cartItems.size(), 2);

        tapDelete();
        // This time the lookup asks for a dialog that is shown. A plain findChild could return the
        // cancelled one if it still exists as a hidden child.
        confirm = shownChild<QWidget>(window.get(), QStringLiteral("DeleteLineConfirm"));
        ASSERT_TRUE(confirm);
        // Row 1 shows cart position 0, so the line at position 1 has to survive. Its name is taken
        // before the deletion, since afterwards it moves to position 0.
        const QString kept = sales->cartItems[1].itemName.value_or(QString());
        tap(confirm, QStringLiteral("deleteConfirm"));
        ASSERT_EQ(sales->cartItems.size(), 1);
        EXPECT_EQ(sales->cartItems[0].itemName.value_or(QString()), kept);
        EXPECT_FALSE(shownChild<QWidget>(window.get(), QStringLiteral("DeleteLineConfirm")));
        clearWindow();
    }
}

TEST_F(StoreTest, TheActionButtonSavesAddsMoreAndOpensThePayment) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    auto* page = show<SalesStore>();
    // An empty cart: the amount, no button.
    EXPECT_EQ(actionLabel(page), QString());
    // joined puts "|" between text views, so this match succeeds only when the label, the two
    // blanks and the amount stand in the same text view.
    EXPECT_TRUE(joined(shownChild<QWidget>(page, QStringLiteral("storeAmountCard")))
                    .contains(tr("amount_to_be_collected_label") + "  0.00"));

    // The same entry twice makes one line with a count of 2, not two lines. The request below
    // confirms it: one order item, whose purchaseCount is the text "2" and not a number.
    addEntry(0);
    addEntry(0);
    EXPECT_EQ(actionLabel(page), tr("save_order_label"));
    tap(page, QStringLiteral("storeAction"));
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER"); }));
    ASSERT_EQ(backend->requestsTo(kInitPath).size(), 1);
    const auto sent = backend->requestsTo(kInitPath).first().json();
    EXPECT_EQ(sent["deliveryType"], "PFS");
    EXPECT_EQ(sent["orderType"], "NRM");
    ASSERT_EQ(sent["orderItems"].size(), 1u);
    EXPECT_EQ(sent["orderItems"][0]["purchaseCount"], "2");
    flush();
    EXPECT_EQ(actionLabel(page), tr("make_payment_label"));
    auto* number = shownChild<TextView>(page, QStringLiteral("storeOrderNumber"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), sales->orderResponse.data->displayOrderId.value_or(QString()));

    // One added line: "Save Order" sends it to the saved order.
    addEntry(1);
    EXPECT_EQ(actionLabel(page), tr("save_order_label"));
    tap(page, QStringLiteral("storeAction"));
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kAddMorePath).size() == 1; }));
    // The request being recorded says nothing about its reply. Waiting until the added lines are
    // gone and loading has ended keeps the status check below from reading the state in the middle
    // of the call.
    ASSERT_TRUE(waitUntil([&] { return sales->addMoreItems.isEmpty() && !sales->isLoading; }));
    // The body has one element although the order now has two lines: just the added line is sent,
    // not the saved one again.
    EXPECT_EQ(backend->requestsTo(kAddMorePath).first().json().size(), 1u);
    EXPECT_EQ(sales->orderRequest.orderStatus.value_or(QString()), QStringLiteral("SAVEORDER"));
    // The bar is rebuilt on the reply's tags, which a loaded machine may
    // deliver a turn after the controller's flags.
    EXPECT_TRUE(waitUntil([&] { return actionLabel(page) == tr("make_payment_label"); }))
        << actionLabel(page).toStdString();

    // Make payment: the payment of the order, on the desktop sales page.
    tap(page, QStringLiteral("storeAction"));
    // The status changes on the controller and the body follows on the page, so they are waited
    // for one after the other. A failure then shows which of the two steps did not happen.
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("PAYORDER"); }));
    ASSERT_TRUE(waitUntil([&] { return bodyOf(page) == QStringLiteral("Sales"); }));
    PaymentController* payment = registered<PaymentController>();
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->selectedPaymentType, QStringLiteral("cash_label"));
    EXPECT_EQ(payment->paymentTypeDisabled[0], false);
}

// Works on the controller without showing the store page; runTask carries the calls that the
// buttons would start.
TEST_F(StoreTest, ADeliveryOrderIsPaidOnCreditOnly) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    runTask(sales->toggleStoreDelivery());
    ASSERT_TRUE(sales->deliveryCompaniesResponse.data && !sales->deliveryCompaniesResponse.data->isEmpty());
    // Delivery and the company come before the line is added, because switching to delivery
    // empties the cart. In the other order there would be nothing left to save.
    DeliveryListView::chooseCompany(sales, sales->deliveryCompaniesResponse.data->first());
    addEntry(0);
    saveOrder();
    // The kind of order travels in deliveryType: HDL for this delivery, PFS for the plain order
    // and DRT for the drive-thru order in the other tests.
    EXPECT_EQ(backend->requestsTo(kInitPath).last().json()["deliveryType"], "HDL");
    runTask(sales->storeActionTap());
    EXPECT_EQ(sales->orderRequest.orderStatus.value_or(QString()), QStringLiteral("PAYORDER"));
    PaymentController* payment = registered<PaymentController>();
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->selectedPaymentType, QStringLiteral("credit_label"));
    // True means disabled. Of the five positions just index 2 stays open, to go with the credit
    // type selected above; a plain order selects cash and leaves index 0 open.
    EXPECT_EQ(payment->paymentTypeDisabled, (QList<bool>{true, true, false, true, true}));
}

TEST_F(StoreTest, OneTapMakesOneOrderAndAFailedSaveKeepsTheNewOrder) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    addEntry(0);
    auto* page = show<SalesStore>();
    // Two taps before the backend answers.
    StoreBottomButton::actionTap(sales);
    StoreBottomButton::actionTap(sales);
    // A third call goes straight to the controller while the save may still be running. The same
    // action opens the payment once an order is saved, so a call that was queued instead of
    // dropped would move the status on to PAYORDER.
    runTask(sales->storeActionTap());
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER"); }));
    flush();
    EXPECT_EQ(backend->requestsTo(kInitPath).size(), 1);

    // A refused save leaves a new order with its lines and says why.
    sales->clearItemsFromCart();
    // Clearing the cart also leaves the saved order behind. This line therefore starts a new
    // order, and the tap below sends a second init request instead of an add-more request.
    addEntry(1);
    backend->state()["orderInitFailure"] = "refuse";
    tap(page, QStringLiteral("storeAction"));
    // Both conditions are needed. The count rises when the request reaches the backend, before the
    // refusal is handled; loading is also false before the call has begun.
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kInitPath).size() == 2 && !sales->isLoading; }));
    flush();
    EXPECT_EQ(sales->orderRequest.orderStatus.value_or(QString()), QStringLiteral("INITORDER"));
    EXPECT_EQ(sales->cartItems.size(), 1);
    EXPECT_EQ(actionLabel(page), tr("save_order_label"));
    EXPECT_TRUE(pageFeedback->failed.contains(tr("error_label") + " / The order was refused")) << pageFeedback->failed.join(", ").toStdString();
}

TEST_F(StoreTest, TheCarNumberRefusesBlanksAndAnEmptyNumber) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->clearItemsFromCart();
        // The flag is forced to false first because the next call toggles. If it were still true
        // from the first pass, the toggle would turn drive-thru off and the tap would not ask for
        // a car number.
        sales->isDriveThru = false;
        sales->toggleStoreDriveThru();
        addEntry(0);
        sales->orderDescription = QStringLiteral("OLD1");
        auto* page = show<SalesStore>();
        tap(page, QStringLiteral("storeAction"));
        auto* dialog = shownChild<CarNumberDialog>(window.get(), QStringLiteral("CarNumberDialog"));
        ASSERT_TRUE(dialog);
        // The number of the last order is not offered again.
        EXPECT_EQ(sales->orderDescription, QString());
        QLineEdit* field = dialog->field()->lineEdit();
        EXPECT_EQ(field->placeholderText(), tr("enter_car_number_label"));
        field->setFocus();
        // The blank and the tab drop out as they are typed: "AB 1\t2" leaves AB12, in the field
        // and in the controller's orderDescription alike.
        QTest::keyClicks(field, QStringLiteral("AB 1\t2"));
        EXPECT_EQ(field->text(), QStringLiteral("AB12"));
        EXPECT_EQ(sales->orderDescription, QStringLiteral("AB12"));

        // An empty number (a while ago typed and wiped) is refused; the dialog stays.
        field->clear();
        sales->orderDescription.clear();
        // Earlier messages are dropped so that the comparison below can demand the whole list:
        // exactly one message, the one caused by this tap.
        pageFeedback->failed.clear();
        tap(dialog, QStringLiteral("carNumberAdd"));
        EXPECT_EQ(pageFeedback->failed, QStringList{tr("error_label") + " / " + tr("enter_car_number_label")});
        EXPECT_TRUE(dialog->isVisibleTo(window.get()));
        // In the second pass the record already holds the first pass's request, so an empty record
        // can't be required. The status still being INITORDER then shows that no order was saved.
        EXPECT_TRUE(backend->requestsTo(kInitPath).isEmpty() || sales->orderRequest.orderStatus == QStringLiteral("INITORDER"));

        const qsizetype before = backend->requestsTo(kInitPath).size();
        QTest::keyClicks(field, QStringLiteral("XY9"));
        tap(dialog, QStringLiteral("carNumberAdd"));
        ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER"); }));
        flush();
        EXPECT_FALSE(shownChild<CarNumberDialog>(window.get(), QStringLiteral("CarNumberDialog")));
        ASSERT_EQ(backend->requestsTo(kInitPath).size(), before + 1);
        const auto sent = backend->requestsTo(kInitPath).last().json();
        EXPECT_EQ(sent["deliveryType"], "DRT");
        EXPECT_EQ(sent["description"], "XY9");
        clearWindow();
    }
}

TEST_F(StoreTest, TheCarNumberAddIsIgnoredWhileAnOrderCallRuns) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    sales->toggleStoreDriveThru();
    addEntry(0);
    show<SalesStore>();
    CarNumberDialog* dialog = showCarNumberDialog(sales);
    ASSERT_TRUE(dialog);
    flush();
    // A number is filled in so that an empty one can't be the reason for the refusal. What is left
    // to stop add() is the loading flag.
    sales->orderDescription = QStringLiteral("AB12");
    sales->isLoading = true;
    // No order call is running here, so the swap of the buttons has to be announced by hand with
    // the tag that rebuilds them.
    sales->update({QStringLiteral("cart-update")});
    flush();
    // The loading button stands in for Add, and Add itself does nothing.
    EXPECT_TRUE(shownChild<QWidget>(dialog, QStringLiteral("carNumberLoading")));
    EXPECT_FALSE(shownChild<QWidget>(dialog, QStringLiteral("carNumberAdd")));
    // add() is called directly because its button is gone. This shows that the method checks the
    // loading flag itself and does not rely on the button being replaced.
    dialog->add();
    flush();
    EXPECT_TRUE(dialog->isVisibleTo(window.get()));
    EXPECT_TRUE(backend->requestsTo(kInitPath).isEmpty());
    // The flag was set by hand and no reply will clear it, so it is put back before the fixture is
    // taken down.
    sales->isLoading = false;
}

TEST_F(StoreTest, TheScannerAndTheSuggestionsFillTheCartAndAnUnknownCodeChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    auto* page = show<SalesStore>();
    auto* sale = shownChild<SaleStore>(page, QStringLiteral("SaleStore"));
    ASSERT_TRUE(sale);
    qint64 now = 1000;
    // The scanner reads its time from this variable, which it holds by reference. Keys are thus
    // exactly 10 ms apart however slow the machine is; the final feed with true stands for Enter
    // and ends the code.
    sale->scanner()->setClock([&now] { return now; });
    auto scan = [&](const QString& code) {
        for (QChar c : code) {
            sale->scanner()->feed(QString(c), false);
            now += 10;
        }
        sale->scanner()->feed(QString(), true);
        flush();
    };
    scan(QStringLiteral("0000000"));
    ASSERT_TRUE(waitUntil([&] { return !pageFeedback->snacks.isEmpty(); }));
    EXPECT_EQ(pageFeedback->snacks.last(), tr("item_not_found_label"));
    EXPECT_TRUE(sales->cartItems.isEmpty());

    const StoreItemsModel& entry = sales->storeUnitItems[0];
    ASSERT_TRUE(entry.selectedUnit && entry.selectedUnit->barcode);
    scan(*entry.selectedUnit->barcode);
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));

    // Typing shows the matching entries; a pick adds one and the field empties.
    flush();
    const auto [view, typed] = typeInSearch(page);
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->suggestions().isEmpty());
    EXPECT_TRUE(view->suggestionTexts().first().contains(typed, Qt::CaseInsensitive));
    view->pickSuggestion(0);
    // A second line appears because the pick is a different entry from the scanned one. Picking
    // the scanned entry again would have raised its count and left the cart at one line.
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 2; }));
    flush();
    // The search view is looked up again instead of using the earlier pointer, since adding a line
    // may have rebuilt that part of the page.
    auto* fresh = shownChild<StoreSearchView>(page, QStringLiteral("StoreSearchView"));
    EXPECT_EQ(fresh->field()->text(), QString());
    EXPECT_EQ(sales->itemSearchText, QString());
}

// A scanner types its code as fast keys ending in Enter into whatever has the
// focus: the search field too, which a tap on the page and every added line
// give it. The code adds its line all the same, in both languages, and a
// person typing a name there slowly adds nothing.
TEST_F(StoreTest, ACodeScannedWhileTheSearchFieldHasTheFocusAddsItsLine) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    const StoreItemsModel& entry = sales->storeUnitItems[0];
    ASSERT_TRUE(entry.selectedUnit && entry.selectedUnit->barcode);
    const QString code = *entry.selectedUnit->barcode;
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->clearItemsFromCart();
        sales->storeViewMode = QStringLiteral("STORE");
        auto* page = show<SalesStore>();
        // Key events sent to a window reach the focused widget only when the window is active, and
        // the focus check below depends on that too.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* sale = shownChild<SaleStore>(page, QStringLiteral("SaleStore"));
        ASSERT_TRUE(sale);
        qint64 now = 1000;
        qint64 step = 10; // a scanner's pace; a person's is slower than the listener's 100 ms
        // Every reading moves the clock on by step. Because step is held by reference, changing it
        // later turns the same typing from a scanner's pace into a person's.
        sale->scanner()->setClock([&] { return now += step; });
        bool sawSuggestions = false;
        const auto typeIntoSearch = [&](const QString& text) {
            auto* view = shownChild<StoreSearchView>(page, QStringLiteral("StoreSearchView"));
            // An ASSERT inside a lambda leaves just the lambda; the test itself goes on to the
            // waits that follow the call.
            ASSERT_TRUE(view);
            view->field()->setFocus();
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view->field(); }));
            // The keys go where the window system sends them: to the field's
            // suggestion list while it is open (it holds the keyboard), else
            // to the page's window.
            const auto target = [&] {
                // The target is worked out anew for every key, Enter included, because the
                // suggestion list can open or close between two keys of the same code.
                QWidget* popup = QApplication::activePopupWidget();
                return popup ? popup->windowHandle() : window->windowHandle();
            };
            for (QChar c : text) {
                QTest::keyClick(target(), c.toLatin1());
                sawSuggestions = sawSuggestions || QApplication::activePopupWidget();
            }
            QTest::keyClick(target(), Qt::Key_Return);
            flush();
        };
        typeIntoSearch(code);
        EXPECT_TRUE(sawSuggestions) << "the scan is typed with the suggestion list open";
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
        EXPECT_EQ(sales->cartItems[0].itemId, entry.itemId);
        flush();
        // Once more into the field the added line focused: the same line counts two.
        typeIntoSearch(code);
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems[0].purchaseCount == QStringLiteral("2"); }));
        EXPECT_EQ(sales->cartItems.size(), 1);
        step = 300;
        typeIntoSearch(code);
        // Nothing is expected to change, so there is no condition to wait for; the flush at the
        // end of the typing has already let pending work run.
        EXPECT_EQ(sales->cartItems[0].purchaseCount, QStringLiteral("2"));
    }
}

// A scanner's pace is the keys' own: keys stamped a few milliseconds apart are
// one code even when the page was held up between them (the suggestion list
// opening at the first digit) and read them late; keys stamped as a person
// types them are no code however fast they are read.
TEST_F(StoreTest, AScannedCodeIsTimedByItsKeysNotByWhenThePageReadsThem) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    const StoreItemsModel& entry = sales->storeUnitItems[0];
    ASSERT_TRUE(entry.selectedUnit && entry.selectedUnit->barcode);
    const QString code = *entry.selectedUnit->barcode;
    sales->clearItemsFromCart();
    sales->storeViewMode = QStringLiteral("STORE");
    show<SalesStore>();
    QWindow* handle = window->windowHandle();
    ASSERT_TRUE(handle);
    // Just the gaps between stamps matter, not this starting value. The counter is shared by both
    // scans, so stamps keep rising from one to the next.
    ulong stamp = 5000;
    const auto key = [&](int k, const QString& text, ulong gap) {
        stamp += gap;
        // The event is built by hand so that its timestamp can be chosen, and sendEvent delivers
        // it before returning. The stamp and the moment of reading can therefore be set apart.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        press.setTimestamp(stamp);
        QCoreApplication::sendEvent(handle, &press);
    };
    const auto scan = [&](ulong gap, bool heldUp) {
        for (int i = 0; i < code.size(); ++i) {
            // Adding the digit's value to Key_0 gives the right key for decimal digits only: '7'
            // becomes Key_7, while digitValue is -1 for a letter. The barcode used here has to be
            // all digits.
            key(Qt::Key_0 + code[i].digitValue(), QString(code[i]), gap);
            // The page held up past the scanner's pause while the keys'
            // stamps say 8 ms: real time passing is the case itself, not a
            // wait for something, and a slower machine only lengthens it.
            if (i == 0 && heldUp) QTest::qWait(250);
        }
        key(Qt::Key_Return, QStringLiteral("\r"), gap);
        flush();
    };
    // The stamps say 8 ms between keys, but 250 ms really pass after the first. Timed by reading,
    // that pause would exceed the listener's 100 ms and split the code. The second scan is the
    // reverse: read at once, stamped 300 ms apart, and ignored.
    scan(8, true);
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
    flush();
    scan(300, false);
    EXPECT_EQ(sales->cartItems[0].purchaseCount, QStringLiteral("1"));
}

TEST_F(StoreTest, GalleryOfTheStorePage) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        const QString lang = locale.left(2);
        useLanguage(locale);
        sales->clearItemsFromCart();
        // The first pass ends in the pending view, so the modes, the order type and the view are
        // all set back before the Arabic pictures are taken.
        sales->isDelivery = sales->isDriveThru = false;
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->storeViewMode = QStringLiteral("STORE");
        addEntry(0);
        addEntry(1);
        addEntry(1);
        auto* page = show<SalesStore>();
        // The header reads the same way as the rows, mirrored in Arabic.
        auto* header = shownChild<QWidget>(page, QStringLiteral("SelectedItemHeader"));
        auto* number = header->findChild<QWidget*>("heading_no_header_label");
        auto* amount = header->findChild<QWidget*>("heading_amount_label");
        if (lang == "en")
            EXPECT_LT(number->mapTo(page, QPoint()).x(), amount->mapTo(page, QPoint()).x());
        else
            EXPECT_GT(number->mapTo(page, QPoint()).x(), amount->mapTo(page, QPoint()).x());
        saveGallery("store_sale_" + lang);

        runTask(sales->toggleStoreDelivery());
        flush();
        saveGallery("store_delivery_" + lang);
        // Delivery is switched off again before the pending view is opened, so that view is not
        // pictured with delivery still on.
        runTask(sales->toggleStoreDelivery());

        sales->openStorePending();
        ASSERT_TRUE(waitUntil([&] { return bodyOf(page) == QStringLiteral("StorePendingOrder"); }));
        saveGallery("store_pending_" + lang);
        clearWindow();
    }
}

// The suggestion list is a window of its own: it must paint its rows on the
// theme's background, never a see-through fill that the screen shows black.
TEST_F(StoreTest, TheSuggestionListShowsItsRowsOnTheThemesBackground) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        AppTheme::instance().setMode(mode);
        sales->clearItemsFromCart();
        sales->isDelivery = sales->isDriveThru = false;
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->storeViewMode = QStringLiteral("STORE");
        auto* page = show<SalesStore>();
        const auto [view, typed] = typeInSearch(page);
        ASSERT_TRUE(view);
        ASSERT_FALSE(view->suggestions().isEmpty());
        auto* popup = view->field()->completer()->popup();
        // The list is a separate window, so the page being shown doesn't mean the list has been;
        // it is grabbed only once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        EXPECT_FALSE(popup->testAttribute(Qt::WA_TranslucentBackground));
        const QImage shot = popup->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(shot.isNull());
        // Most of a row is background; the text and the divider are the rest
        // (the last row: the first may stand highlighted).
        const QColor background = AppTheme::instance().current().canvas;
        int onBackground = 0, opaque = 0;
        const int last = popup->model()->rowCount() - 1;
        // visualRect counts from the list's viewport while the picture covers the whole popup with
        // its frame. The row is moved by the viewport's offset and then cut to the picture, so
        // pixelColor is never asked for a point outside it.
        const QRect row = popup->visualRect(popup->model()->index(last, 0))
                              .translated(popup->viewport()->mapTo(popup, QPoint(0, 0)))
                              .intersected(shot.rect());
        ASSERT_FALSE(row.isEmpty());
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                opaque += c.alpha() == 255;
                // A pixel counts as background when it is fully opaque and each colour channel is
                // less than 8 away from the theme's canvas. In a row of 200 by 30, 6000 pixels,
                // all must be opaque and more than 3000 must match.
                onBackground += c.alpha() == 255 && std::abs(c.red() - background.red()) < 8 &&
                                std::abs(c.green() - background.green()) < 8 && std::abs(c.blue() - background.blue()) < 8;
            }
        const int area = row.width() * row.height();
        EXPECT_EQ(opaque, area);
        EXPECT_GT(onBackground, area / 2) << "background " << background.name().toStdString();
        // The rows' text reads on that background.
        const QColor text = popup->palette().color(QPalette::Text);
        EXPECT_GT(std::abs(text.lightness() - background.lightness()), 100);
        popup->hide();
    }
    // The theme is one shared instance that outlives this test, and the loop ends in dark mode, so
    // light is restored for whatever runs next.
    AppTheme::instance().setMode(ThemeMode::Light);
}
