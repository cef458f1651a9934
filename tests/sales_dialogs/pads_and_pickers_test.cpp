// The number pad, the fuel dialog, the queue confirmation, the delivery
// companies and the tick row, against the engine and the backend double.

#include "dialogs_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/common_image_container.h"
#include "common/components/common_input_field.h"
#include "common/components/text_view.h"
#include "common/screens/empty_screen.h"
#include "modules/sales/components/clear_queue_confirm.h"
#include "common/components/radio_button_tile.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"
#include "modules/sales/screens/sub_screens/fuel_quantity_alert.h"
#include "modules/sales/screens/sub_screens/numberpad/common_number_pad.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"
#include "support/typing.h"
#include "utils/number_text.h"

#include <QLineEdit>

namespace {

// Both paths are looked up in the backend double's request log. A save on an order still at
// INITORDER goes to the first, and a line added to an order already at SAVEORDER goes to the
// second, so the counts show which way a save went.
const QString kInit = "api/auth/erp/counter/order/init";
const QString kAddMore = "api/auth/erp/counter/order/add-more-items";

OrderItems padLine(const char* itemId, const char* quantity, const char* stockEffect) {
    OrderItems l;
    l.itemId = itemId;
    l.unitId = "U1";
    l.itemName = "Kebab";
    l.itemPrice = "10.0";
    l.taxAmount = 0.0;
    l.purchaseCount = quantity;
    l.totalAmount = 10.0 * QString(quantity).toDouble();
    l.stockEffect = stockEffect;
    l.itemNotes = QList<AdditionalNotes>();
    return l;
}

// A fuel pump's entry: litres of unit L1 at price.
StoreItemsModel fuelItem(std::optional<double> price) {
    StoreItemsModel item;
    item.itemId = "7001";
    item.itemName = "Petrol 91";
    item.searchName = "Petrol 91";
    item.searchNameAr = "بنزين 91";
    SelectedUnits unit;
    unit.selectedUnitDetails = SelectedUnitDetails();
    unit.selectedUnitDetails.edit().unitId = "L1";
    unit.selectedUnitDetails.edit().unitName = "Litre";
    // The price goes in as given, so an empty optional yields a unit that exists but has no price.
    // The test of items that open no dialog needs that case beside a price of 0.0.
    unit.salesPrice = price;
    item.selectedUnit = unit;
    return item;
}

// A figure the till sends as a number or as its text.
double jsonNumber(const Json& j) { return j.is_string() ? std::stod(j.get<std::string>()) : j.get<double>(); }

// The same with VAT of 15 % held in the price, as fuel is sold.
StoreItemsModel taxedFuelItem(const char* itemId, double price) {
    StoreItemsModel item = fuelItem(price);
    item.itemId = itemId;
    TaxCategories vat;
    vat.taxId = 1;
    vat.taxName = "VAT";
    // "I" keeps the tax inside the price, so 355.00 splits into 355.00 / 1.15 = 308.70 taxable and
    // 46.30 of VAT. The test of fuel sold by the litre overwrites this with "E" to put the 15 % on
    // top instead.
    vat.taxType = "I";
    vat.taxPercentage = 15;
    item.taxCategories = vat;
    return item;
}

} // namespace

// The tests work the dialogs as a cashier would, by tapping widgets found by object name and
// typing into the real fields. They then compare what is shown with the state in the sales
// controller, the toasts recorded in widgets and the requests logged by the backend. Saving runs
// asynchronously, so a test has to wait for isLoading to drop and for the transfers in flight to
// reach zero before it reads results or starts the next case.
class PadsTest : public SalesDialogsTest {
protected:
    // Looked up anew on each call, because a dialog found earlier may since have been closed. A
    // null result is how the tests tell that the pad is no longer on top.
    NumberPad* pad() { return topDialog<NumberPad>(); }
    // This is the controller's copy of the entry, not the text of the display. The tests read
    // both, so that the two cannot drift apart unnoticed.
    QString entry() { return sales->numberPadQuantity; }
    // Turns a string into single key taps: "1.5" taps key_1, key_dot and key_5. An empty string
    // taps nothing, which is how the case of an untouched pad is played. Characters other than
    // digits and the point would need keys of that name on the pad.
    void press(const QString& keys) {
        for (QChar k : keys) tap(k == '.' ? QString("key_dot") : QString("key_") + k);
    }
    FuelQuantityAlert* fuel() { return topDialog<FuelQuantityAlert>(); }
    QLineEdit* amountEdit() { return fuel()->amountField()->lineEdit(); }
    QLineEdit* quantityEdit() { return fuel()->quantityField()->lineEdit(); }
    // Counts what is in the request log at that moment, so a test that repeats its cases must call
    // clearLog() before each count. The cast to int lets the result be compared with plain integer
    // literals.
    int posts(const QString& path) const { return int(backend->requestsTo(path).size()); }
};

// OK has three outcomes. A usable entry is written to the line and closes the pad, an empty one
// closes it with the line unchanged, and a zero or malformed one raises a toast and leaves the pad
// open. A refused zero also rewrites the entry to "1", yet the line itself still holds "3".
TEST_F(PadsTest, TheNumberPadChecksTheEntryAndSetsTheLineOnlyOnOk) {
    struct Case {
        const char* keys;
        QString entryAfter;   // the entry after OK
        QString toast;        // "" none
        bool staysOpen;
        QString quantity;     // the line's quantity after OK
    };
    const QString missing = "Error / Item quantity missing";
    const QString invalid = "Error / Item quantity not valid";
    const QList<Case> cases = {
        {"", "", "", false, "3"},            // nothing typed: the line keeps its quantity
        {"0", "1", missing, true, "3"},      // 0 becomes 1 and the pad stays
        {".", ".", invalid, true, "3"},
        {"2.", "2.", invalid, true, "3"},
        {"1.2.3", "1.2.3", invalid, true, "3"},
        {"00", "1", missing, true, "3"},     // zero in another spelling, refused like "0"
        {"1.5", "1.5", "", false, "1.5"},
        {".5", ".5", "", false, "0.5"},
        {"12", "12", "", false, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        sales->cartItems = {padLine("1001", "3", "N")};
        // Brings the order amount to 30.0 before the pad opens. The row with nothing typed expects
        // that same 30.0 at the end, which would fail if the total had never been worked out.
        sales->calculateTotalnew();
        widgets->okToasts.clear();
        widgets->failed.clear();
        // A leftover entry is planted on purpose. If opening the pad did not clear it, the first
        // key would be appended to "stale" and an untouched pad would no longer count as empty.
        sales->numberPadQuantity = "stale";
        // The arguments are the line's present quantity, its index in the list being edited and
        // whether the remove key is offered.
        ASSERT_TRUE(numberpad(QString("3"), 0, true));
        EXPECT_EQ(entry(), ""); // emptied when built
        // The old quantity appears as a placeholder and not as text. The first key therefore
        // starts a new number instead of extending the old one: typing 12 over 3 gives 12 and not
        // 312.
        EXPECT_EQ(find<QLineEdit>("numberPadDisplay")->placeholderText(), "3");
        press(c.keys);
        EXPECT_EQ(find<QLineEdit>("numberPadDisplay")->text(), QString(c.keys));
        tap("key_done");
        EXPECT_EQ(entry(), c.entryAfter);
        EXPECT_EQ(widgets->failedToasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(dialogs->isOpen(), c.staysOpen);
        // The line gets the number in a normal form while the entry keeps what was typed: ".5"
        // stays ".5" in the entry and becomes "0.5" on the line. After a refusal the line must
        // still read "3".
        EXPECT_EQ(sales->cartItems[0].purchaseCount, c.quantity);
        if (!c.staysOpen) {
            // The total has to follow the new quantity at once, without a further call from the
            // test: 12 pieces make 120.0 and ".5" makes 5.0.
            EXPECT_DOUBLE_EQ(sales->orderRequest.amount.value_or(0), 10.0 * c.quantity.toDouble());
        }
        if (c.staysOpen) {
            // A tap outside does not close it; the close key does, changing nothing.
            tapOutside();
            ASSERT_TRUE(pad());
            tap("key_close");
            EXPECT_FALSE(dialogs->isOpen());
            EXPECT_EQ(sales->cartItems[0].purchaseCount, "3");
        }
    }
}

TEST_F(PadsTest, TheEntryStopsAtFifteenCharactersAndBackspaceTakesTheLastOne) {
    sales->cartItems = {padLine("1001", "3", "N")};
    numberpad(QString("3"), 0, true);
    // Sixteen digits are tapped and the last one, 6, is dropped. The characters already entered
    // stay as they are, so the limit cuts off the end and does not shift the number.
    press("1234567890123456");
    EXPECT_EQ(entry(), "123456789012345");
    tap("numberPadBackspace");
    tap("numberPadBackspace");
    EXPECT_EQ(entry(), "1234567890123");
    EXPECT_EQ(find<QLineEdit>("numberPadDisplay")->text(), "1234567890123");
    // Thirteen characters are left, so the last seven of these twenty taps hit an empty entry and
    // must leave it empty.
    for (int i = 0; i < 20; ++i) tap("numberPadBackspace");
    EXPECT_EQ(entry(), "");
}

// The pad edits cartItems while the order is at INITORDER and addMoreItems in the other statuses
// tried here. Both the stock request and the removal must use the same list and index, or the
// cashier would look up or delete a different item than the one on the pad.
TEST_F(PadsTest, RemoveAndStockKeysFollowTheirFlagsAndActOnTheEditedList) {
    int stockDialogs = 0;
    sales->openStockDialog = [&] { ++stockDialogs; };
    struct Case {
        const char* status;
        bool remove;
        const char* stockEffect;
    };
    for (const Case c : {Case{"INITORDER", true, "Y"}, Case{"ADDMORE", true, "N"}, Case{"SAVEORDER", false, "Y"},
                         Case{"INITORDER", false, "N"}}) {
        SCOPED_TRACE(std::string(c.status) + (c.remove ? " remove" : "") + " stock " + c.stockEffect);
        const bool added = QString(c.status) != "INITORDER";
        sales->orderRequest.orderStatus = QString(c.status);
        // The ids differ between the lists and between the lines. With index 1 the pad must act on
        // 1002 or 2002, so a mix-up of list or of index shows in the id that is requested or left
        // over.
        sales->cartItems = {padLine("1001", "1", c.stockEffect), padLine("1002", "1", c.stockEffect)};
        sales->addMoreItems = added ? QList<OrderItems>{padLine("2001", "1", c.stockEffect), padLine("2002", "1", c.stockEffect)}
                                    : QList<OrderItems>();
        numberpad(QString("1"), 1, c.remove);
        EXPECT_EQ(bool(find("key_remove")), c.remove);
        EXPECT_EQ(bool(find("key_stock")), QString(c.stockEffect) == "Y");
        if (QString(c.stockEffect) == "Y") {
            // The wait below asks for exactly one stock request, so requests from an earlier case
            // must not be in the log.
            backend->clearLog();
            tap("key_stock");
            ASSERT_TRUE(waitUntil([&] { return posts("api/auth/erp/inventory/get-stock-summary") == 1 && !sales->isLoading; }));
            // The loading flag can drop while a transfer is still open, so the two are awaited
            // separately before the request is read and the pad is used again.
            ASSERT_TRUE(waitUntil([&] { return DioServices::transfersInFlight() == 0; }));
            EXPECT_EQ(backend->requestsTo("api/auth/erp/inventory/get-stock-summary").first().json()["itemId"],
                      added ? "2002" : "1002");
            EXPECT_TRUE(pad()); // the pad stays under the stock dialog
        }
        if (c.remove) {
            tap("key_remove");
            EXPECT_FALSE(dialogs->isOpen());
            // Index 1 was removed, so the first line of the edited list must be the one that
            // remains. The other list is checked too: the cart keeps both its lines when the
            // addition was edited, and addMoreItems stays empty when the cart was.
            const QList<OrderItems>& edited = added ? sales->addMoreItems : sales->cartItems;
            ASSERT_EQ(edited.size(), 1);
            EXPECT_EQ(edited[0].itemId, QString(added ? "2001" : "1001"));
            EXPECT_EQ((added ? sales->cartItems : sales->addMoreItems).size(), added ? 2 : 0);
        } else {
            // Where no remove key is offered, OK is tried instead. It must write the 4 to the
            // second line of the same list that a removal would have used.
            press("4");
            tap("key_done");
            EXPECT_EQ((added ? sales->addMoreItems : sales->cartItems)[1].purchaseCount, QString("4"));
        }
    }
}

// Typing in one field fills the other from the unit price. The amount divided by the price gives
// litres to three decimals, 50 / 2.33 = 21.459, and litres times the price give money to two, 10 x
// 2.33 = 23.30. The typed field keeps its own text and digits, so Arabic-Indic input stays
// Arabic-Indic while the computed side uses Western digits.
TEST_F(PadsTest, TheFuelFieldsComputeEachOtherAtTheUnitPriceAndTakeNoSign) {
    auth->merchantType = "FUEL";
    struct Case {
        double price;
        const char* field; // "amount" or "quantity"
        QString typed;
        QString amountShown;
        QString quantityShown;
        double orderAmount;
    };
    const QList<Case> cases = {
        {2.33, "amount", "50", "50", "21.459", 50},
        {2.33, "quantity", "10", "23.30", "10", 23.3},
        {2.33, "quantity", "4.5", "10.48", "4.5", 10.48}, // the money to the halala the line charges
        {2.33, "amount", QString::fromUtf8("٥٠"), QString::fromUtf8("٥٠"), "21.459", 50}, // Arabic-Indic digits
        {2.33, "amount", "-5", "5", "2.146", 5},        // the sign is refused as it is typed
        {2.33, "amount", "1.2.3", "1.23", "0.528", 1.23}, // one point
        // An amount is whole halalas: a third decimal is refused as typed.
        {2.33, "amount", "5.285", "5.28", "2.266", 5.28},
        {2.33, "amount", QString::fromUtf8("٥٫٢٨٥"), QString::fromUtf8("٥٫٢٨"), "2.266", 5.28},
        {2.33, "quantity", "2.2665", "5.28", "2.2665", 5.28}, // litres take any decimals
        {2.33, "quantity", "abc", "", "", 0},
        {0, "amount", "40", "40", "0", 40},              // no price: no litres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString(c.field) + " " + c.typed).toStdString());
        // Opened directly with its title and price, because the last row has a price of 0 and
        // openFuelQuantityAlert refuses such an item. With no price to divide by, the litres must
        // show "0" and not an infinite value.
        ASSERT_TRUE(calculateFuelQuantityAlert("Petrol 91", fuelItem(c.price), c.price));
        QLineEdit* target = QString(c.field) == "amount" ? amountEdit() : quantityEdit();
        typeText(target, c.typed);
        flush();
        EXPECT_EQ(amountEdit()->text(), c.amountShown);
        EXPECT_EQ(quantityEdit()->text(), c.quantityShown);
        // What is typed is not the order's: its amount is its lines' (none).
        EXPECT_NEAR(sales->orderRequest.amount.value_or(0), 0, 1e-9);
        Q_UNUSED(c.orderAmount);
        // Emptying the amount empties the litres.
        amountEdit()->selectAll();
        // A real key press is sent instead of clearing the field by code, so that the change
        // passes through the same handling as the cashier's typing. The litres must follow even in
        // the rows where they were the field typed.
        QTest::keyClick(amountEdit(), Qt::Key_Backspace);
        flush();
        EXPECT_EQ(quantityEdit()->text(), "");
        tap("gradientClose");
        EXPECT_FALSE(dialogs->isOpen());
        // Closing with the X must leave no line behind, whatever the fields held. The next row
        // also relies on this, as it starts from an empty cart again.
        EXPECT_TRUE(sales->cartItems.isEmpty());
    }
}

// A save first checks the fields, then adds a line to the cart, and sends the order if permission
// 729 is held. Without it the line stays in a cart still at INITORDER and an alert is shown. If
// the backend refuses the order, the line is taken out again, so the cart is as empty as before
// the save.
TEST_F(PadsTest, TheFuelSaveRefusesMissingOrZeroValuesAndSavesTheOrderOnlyWithPermission729) {
    auth->merchantType = "FUEL";
    const QString missing = "Error / Field Missing";
    const QString invalid = "Error / Item quantity not valid";
    struct Case {
        const char* name;
        QString amount; // typed into the amount field ("" none)
        QString litres; // typed into the litre field afterwards ("" none)
        bool permission;
        bool refuseInit;
        QString toast;       // failed toast ("" none)
        bool open;           // the dialog stays
        int lines;           // cart lines after
        QString status;      // order status after
        int initPosts;
        QString alertToast;  // "" none
    };
    const QList<Case> cases = {
        {"nothing typed", "", "", true, false, missing, true, 0, "INITORDER", 0, ""},
        {"zero", "0", "", true, false, invalid, true, 0, "INITORDER", 0, ""},
        {"a point", ".", "", true, false, missing, true, 0, "INITORDER", 0, ""},
        {"without 729", "46.6", "", false, false, "", false, 1, "INITORDER", 0, "Permission Required"},
        {"with 729", "", "20", true, false, "", false, 1, "SAVEORDER", 1, ""},
        {"refused by the backend", "46.6", "", true, true, "Error / The order was refused", false, 0, "INITORDER", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sales->clearItemsFromCart();
        backend->clearLog();
        // The row's flag sets how the backend double answers the init call. It is set in each row,
        // also to the empty value, so that a refusal does not carry over into a later one.
        backend->state()["orderInitFailure"] = c.refuseInit ? "refuse" : "";
        widgets->okToasts.clear();
        widgets->failed.clear();
        widgets->alertToasts.clear();
        widgets->alertFailed.clear();
        // Permission 368 is present in all rows, so 729 is the one thing that differs between them
        // on this side.
        auth->permissionCodes = c.permission ? QList<qint64>{368, 729} : QList<qint64>{368};
        ASSERT_TRUE(openFuelQuantityAlert(fuelItem(2.33)));
        if (!c.amount.isEmpty()) typeText(amountEdit(), c.amount);
        if (!c.litres.isEmpty()) typeText(quantityEdit(), c.litres);
        flush();
        tap("fuelSaveButton");
        // Holds at once for the rows that send nothing. For the others it keeps the checks from
        // running before the answer has changed the status and the cart.
        ASSERT_TRUE(waitUntil([&] { return !sales->isLoading && DioServices::transfersInFlight() == 0; }));
        flush();
        EXPECT_EQ(widgets->failedToasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(bool(fuel()), c.open);
        EXPECT_EQ(sales->cartItems.size(), c.lines);
        EXPECT_EQ(sales->orderRequest.orderStatus, c.status);
        EXPECT_EQ(posts(kInit), c.initPosts);
        EXPECT_EQ(widgets->alertToasts, c.alertToast.isEmpty() ? QStringList() : QStringList{c.alertToast});
        // The refusal is a failed (red) toast, not a green one.
        EXPECT_EQ(widgets->alertFailed, c.alertToast.isEmpty() ? QList<bool>() : QList<bool>{true});
        if (c.lines == 1) {
            // Litres that were typed keep their text, "20". Litres worked out from an amount come
            // from a division, 46.6 / 2.33, and are written as a decimal, "20.0".
            EXPECT_EQ(sales->cartItems[0].purchaseCount, QString("20") == c.litres ? "20" : "20.0");
            EXPECT_NEAR(sales->cartItems[0].totalAmount.value_or(0), 46.6, 1e-9);
        }
        for (const auto& r : backend->requestsTo(kInit)) {
            const auto body = r.json(); // the lines read below live in it
            // The quantity travels as text, so it is parsed before it is compared. A zero here
            // would mean that an empty sale had got past the checks on the fields.
            for (const auto& line : body["orderItems"]) EXPECT_GT(std::stod(line["purchaseCount"].get<std::string>()), 0);
        }
        // The rows that end in a refusal leave their dialog open. It has to go before the next
        // row, which would otherwise open a second one on top of it.
        if (c.open) tap("gradientClose");
    }
    backend->state()["orderInitFailure"] = "";
}

TEST_F(PadsTest, ASecondFuelSaveOnASavedOrderAddsItsLineThroughAddMoreAndNoneRunsDuringAnOrderCall) {
    auth->merchantType = "FUEL";
    auth->permissionCodes = {368, 729};
    openFuelQuantityAlert(fuelItem(2.33));
    // 23.3 at 2.33 makes ten litres. This save opens the order and brings it to SAVEORDER, the
    // status the second save needs in order to take the other path.
    typeText(amountEdit(), "23.3");
    tap("fuelSaveButton");
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QString("SAVEORDER") && !sales->isLoading; }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));

    // While an order call runs the save does nothing and the dialog stays.
    openFuelQuantityAlert(fuelItem(2.33));
    typeText(quantityEdit(), "5");
    // The flag is raised by hand to hold the till in the middle of an order call for as long as
    // the checks take. The update is needed as well, since the dialog swaps its save button for
    // the loading mark when it is told to redraw.
    sales->isLoading = true;
    sales->update({"cart-update"});
    EXPECT_TRUE(find("fuelSaveLoading"));
    // Called directly and not through a tap, so the test shows that save() itself refuses to run
    // and does not depend on the button being hidden. The five litres stay in the dialog for the
    // real save below.
    fuel()->save();
    EXPECT_TRUE(fuel());
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    sales->isLoading = false;
    sales->update({"cart-update"});

    tap("fuelSaveButton");
    EXPECT_FALSE(fuel());
    ASSERT_TRUE(waitUntil([&] { return posts(kAddMore) == 1 && !sales->isLoading; }));
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
    EXPECT_EQ(sales->orderRequest.orderStatus, QString("SAVEORDER"));
    // The second line passes through addMoreItems on its way to the backend and then belongs to
    // the order, so the cart ends with both lines and the status is unchanged.
    EXPECT_EQ(sales->cartItems.size(), 2);
}

// The dialog works on fuelAmount and fuelQuantity, which live in the controller and not in the
// order. An abandoned dialog must empty both and leave the order amount at the sum of its lines,
// or the next save would send a total that no line explains.
TEST_F(PadsTest, AFuelDialogClosedUnsavedLeavesTheOrderAsItsLinesMakeIt) {
    auth->merchantType = "FUEL";
    auth->permissionCodes = {368}; // the line is added, not saved
    openFuelQuantityAlert(taxedFuelItem("7001", 35.5));
    typeText(quantityEdit(), "10");
    tap("fuelSaveButton");
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
    flush();
    // Ten litres at 35.5 make the 355.0 that all later checks in this test are measured against.
    ASSERT_NEAR(sales->orderRequest.amount.value_or(0), 355.0, 1e-9);

    // A second pump's dialog: 20 typed, then closed with its X, on the
    // desktop and on the phone.
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "phone" : "desktop");
        phone = narrow;
        ASSERT_TRUE(openFuelQuantityAlert(taxedFuelItem("7002", 2.33)));
        typeText(amountEdit(), "20");
        flush();
        // Checked while the dialog is still open, because the typed 20 must not reach the order
        // even for a moment. The check after closing would miss an amount that was changed and
        // then put back.
        EXPECT_NEAR(sales->orderRequest.amount.value_or(0), 355.0, 1e-9);
        tap("gradientClose");
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_NEAR(sales->orderRequest.amount.value_or(0), 355.0, 1e-9);
        EXPECT_EQ(sales->fuelAmount.value_or(""), "");
        EXPECT_EQ(sales->fuelQuantity, "");
    }
    phone = false;

    // The saved order comes to its line: 355.00 with 46.30 of VAT inside,
    // in the till's copy and at the backend alike.
    auth->permissionCodes = {368, 729};
    bool saved = false;
    // The callback writes to saved, a local of this test, so the wait includes that flag as well
    // as the loading state. The returned task is kept in a variable while the wait runs.
    auto saving = sales->intOrder([&](bool ok, QString) { saved = ok; });
    ASSERT_TRUE(waitUntil([&] { return saved && !sales->isLoading && DioServices::transfersInFlight() == 0; }));
    const Json& stored = backend->state()["orders"].back();
    ASSERT_TRUE(sales->orderResponse.data);
    const OrderInitResponseModel& order = *sales->orderResponse.data;
    EXPECT_NEAR(order.totalTaxableAmt.value_or(0), 308.70, 0.005);
    // Compared with the backend's figure and not with 355.00, since the payable total can also
    // hold charges beyond the fuel. The test of fuel sold by the litre removes those charges and
    // can name the exact sum.
    EXPECT_NEAR(order.totalPayableAmt.value_or(0), stored["totalPayableAmt"].get<double>(), 0.005);
    EXPECT_NEAR(stored["totalTaxableAmt"].get<double>(), 308.70, 0.005);
    for (const auto& r : backend->requestsTo(kInit)) EXPECT_NEAR(jsonNumber(r.json()["amountcc"]), 355.0, 0.005);
}

// The litres shown are rounded to three decimals, but the line must carry a finer figure. 50 / 28
// is 1.785714 and shows as 1.786; charging 1.786 x 28 = 50.008 would give 50.01, a halala more
// than the customer asked for. The 56 at 28.0 divides evenly and serves as the plain case.
TEST_F(PadsTest, FuelSoldByAmountChargesTheAmountAskedToTheHalala) {
    auth->merchantType = "FUEL";
    auth->permissionCodes = {368, 729};
    struct Case {
        double price;
        QString amount;
        QString litresShown; // the field, to three decimals
    };
    const QList<Case> cases = {{28.0, "50", "1.786"}, {2.33, "50", "21.459"}, {35.5, "100", "2.817"},
                               {28.0, "56", "2.000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::number(c.price) + " " + c.amount).toStdString());
        sales->clearItemsFromCart();
        backend->clearLog();
        ASSERT_TRUE(openFuelQuantityAlert(taxedFuelItem("7001", c.price)));
        typeText(amountEdit(), c.amount);
        flush();
        EXPECT_EQ(quantityEdit()->text(), c.litresShown);
        tap("fuelSaveButton");
        ASSERT_TRUE(waitUntil([&] {
            return sales->orderRequest.orderStatus == QString("SAVEORDER") && !sales->isLoading &&
                   DioServices::transfersInFlight() == 0;
        }));
        ASSERT_EQ(sales->cartItems.size(), 1);
        const OrderItems& line = sales->cartItems[0];
        const double asked = c.amount.toDouble();
        // The litres, times the unit price, come back to the amount asked.
        const double litres = line.purchaseCount.value_or("0").toDouble();
        // Both sides are compared exactly. That holds because the amounts asked are whole numbers,
        // which a double stores without error, and round2 removes what the division left over.
        EXPECT_EQ(round2(litres * c.price), asked) << line.purchaseCount.value_or("").toStdString();
        EXPECT_EQ(line.totalAmount.value_or(0), asked);
        // The till's copy (screen and receipt) and the backend's (its QR)
        // say the same to the halala.
        const Json& stored = backend->state()["orders"].back();
        ASSERT_TRUE(sales->orderResponse.data);
        const OrderInitResponseModel& order = *sales->orderResponse.data;
        EXPECT_EQ(order.totalPayableAmt.value_or(0), stored["totalPayableAmt"].get<double>());
        EXPECT_EQ(order.totalTaxableAmt.value_or(0), stored["totalTaxableAmt"].get<double>());
        EXPECT_NEAR(order.totalOrderAmt.value_or(0), asked, 0.005);
        for (const auto& r : backend->requestsTo(kInit)) {
            const auto body = r.json(); // the lines read below live in it
            // The quantity sent must carry the finer litres too. If 1.786 went out in place of the
            // line's figure, the backend would book 50.01 while the till showed 50.00.
            for (const auto& sent : body["orderItems"])
                EXPECT_EQ(round2(std::stod(sent["purchaseCount"].get<std::string>()) * c.price), asked);
        }
    }
    // Sold by the litre, the litres are the ones typed.
    sales->clearItemsFromCart();
    ASSERT_TRUE(openFuelQuantityAlert(taxedFuelItem("7001", 28.0)));
    // The same 1.786 that was merely displayed above is now what the customer asked for. It is
    // kept as typed and charged at 1.786 x 28 = 50.008, so 50.01 is right here.
    typeText(quantityEdit(), "1.786");
    tap("fuelSaveButton");
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1 && !sales->isLoading; }));
    EXPECT_EQ(sales->cartItems[0].purchaseCount, QString("1.786"));
    EXPECT_EQ(sales->cartItems[0].totalAmount.value_or(0), 50.01);
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
}

// Litres typed to three decimals: litres x price is rounded once to the
// halala, and the amount field, the cart line, the order's total and what
// the backend books are that one figure (a product kept to three decimals
// and rounded again was a halala off: 41.975 for 41.97495, 2.315 for 2.3154).
TEST_F(PadsTest, FuelSoldByTheLitreChargesLitresTimesPriceRoundedOnce) {
    auth->merchantType = "FUEL";
    auth->permissionCodes = {368, 729};
    struct Case {
        double price;
        const char* taxType; // "I": VAT inside the price; "E": 15 % on top
        QString litres;
        QString amountShown; // litres x price, to the halala
        double due;          // with the VAT on top where the price has none
    };
    const QList<Case> cases = {
        {2.33, "I", "18.015", "41.97", 41.97}, // 41.97495
        {2.27, "I", "1.033", "2.34", 2.34},    // 2.34491
        {2.27, "I", "1.020", "2.32", 2.32},    // 2.3154
        {2.18, "I", "7.25", "15.81", 15.81},   // 15.805000000000001
        {2.18, "E", "7.25", "15.81", 18.18},   // and 2.37 of VAT on top
        {2.33, "E", "18.015", "41.97", 48.27}, // and 6.30 of VAT on top
    };
    // The station bills no charges: what is due is the fuel alone.
    backend->state()["sales_masters"]["billSundries"] = Json::array();
    // Charges are removed on both sides, from the backend's masters above and from the list the
    // controller already holds. Clearing one alone would leave the till and the backend with
    // different totals.
    sales->billSundries.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE((QString::number(c.price) + " " + c.taxType + " " + c.litres).toStdString());
        sales->clearItemsFromCart();
        backend->clearLog();
        StoreItemsModel pump = taxedFuelItem("7001", c.price);
        // Changes the tax type in this row's own item. With "E" the amount field still shows the
        // price without tax, 15.81, while the line and the order come to 18.18.
        pump.taxCategories.edit().taxType = QString::fromLatin1(c.taxType);
        ASSERT_TRUE(openFuelQuantityAlert(pump));
        typeText(quantityEdit(), c.litres);
        flush();
        EXPECT_EQ(amountEdit()->text(), c.amountShown);
        tap("fuelSaveButton");
        ASSERT_TRUE(waitUntil([&] {
            return sales->orderRequest.orderStatus == QString("SAVEORDER") && !sales->isLoading &&
                   DioServices::transfersInFlight() == 0;
        }));
        ASSERT_EQ(sales->cartItems.size(), 1);
        // Compared as numbers, so "1.020" and "1.02" count as the same quantity. What matters is
        // that the litres were not altered on the way to the line.
        EXPECT_EQ(sales->cartItems[0].purchaseCount.value_or("").toDouble(), c.litres.toDouble());
        // Money is compared as text with two decimals, which is what the customer sees, so tiny
        // binary differences in a double do not matter but a halala does.
        EXPECT_EQ(fmt2(sales->cartItems[0].totalAmount.value_or(0)), fmt2(c.due));
        ASSERT_TRUE(sales->orderResponse.data);
        EXPECT_EQ(fmt2(sales->orderResponse.data->totalDisplayAmt), fmt2(c.due));
        EXPECT_EQ(fmt2(sales->orderResponse.data->totalPayableAmt.value_or(0)), fmt2(c.due));
        const Json& stored = backend->state()["orders"].back();
        EXPECT_EQ(fmt2(stored["totalPayableAmt"].get<double>()), fmt2(c.due));
    }
}

TEST_F(PadsTest, AFuelItemWithoutAPriceOpensNoDialog) {
    // A missing price and a price of zero are treated alike: nothing could be charged and no
    // litres could be worked out from an amount, so the item is refused with a toast before a
    // dialog appears.
    for (std::optional<double> price : {std::optional<double>(), std::optional<double>(0.0)}) {
        widgets->okToasts.clear();
        widgets->failed.clear();
        EXPECT_FALSE(openFuelQuantityAlert(fuelItem(price)));
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_EQ(widgets->failedToasts(), QStringList{"Error / This item has no unit or price"});
    }
    // Fields from an earlier dialog do not carry over.
    sales->fuelAmount = "99";
    sales->fuelQuantity = "9";
    openFuelQuantityAlert(fuelItem(2));
    EXPECT_EQ(amountEdit()->text(), "");
    EXPECT_EQ(quantityEdit()->text(), "");
}

// Both conditions must hold, occupancy "N" and serial 1. An absent occupancy counts as not free,
// so the button that also touches the order is held back when the state of the table is unknown.
TEST_F(PadsTest, TheQueueConfirmationOffersTheOrderOnlyToTheFirstCustomerOfAFreeTable) {
    struct Case {
        std::optional<QString> occupancy;
        int serial;
        bool offersOrder;
    };
    const QList<Case> cases = {{QString("N"), 1, true}, {QString("N"), 2, false}, {QString("Y"), 1, false},
                               {std::nullopt, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.occupancy.value_or("absent").toStdString() + " " + std::to_string(c.serial));
        // Collects the callbacks in the order they ran, so a button wired to the other action
        // shows up as well as one that does nothing.
        QStringList ran;
        ASSERT_TRUE(showClearQueueConfirm(c.occupancy, c.serial, [&] { ran << "user"; }, [&] { ran << "user+order"; }));
        EXPECT_EQ(shownTexts().first(), "Are you sure?");
        EXPECT_EQ(bool(find("clearUserAndOrderButton")), c.offersOrder);
        tapOutside();
        ASSERT_TRUE(dialogs->isOpen());
        // The action buttons run their callback and leave the dialog open, which is why both can
        // be tapped in turn here. Closing after the action is left to the callbacks, and the close
        // button runs neither of them.
        tap("clearUserButton");
        if (c.offersOrder) tap("clearUserAndOrderButton");
        EXPECT_EQ(ran, c.offersOrder ? QStringList({"user", "user+order"}) : QStringList{"user"});
        tap("queueConfirmClose");
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_EQ(ran.size(), c.offersOrder ? 2 : 1);
    }
}

TEST_F(PadsTest, TheDeliveryGridShowsItsStatesAndAPickMakesTheCompanyTheDestination) {
    // A reference into the controller, so the changes below are made to the very data the view
    // draws from. The view shows them after an update with the "sales-delivery" tag.
    auto& response = sales->deliveryCompaniesResponse;
    const QString picture = backend->baseUrl() + "images/items/coffee.png";
    struct Case {
        QSize window;
        int columns;
        int height;
    };
    for (const Case c : {Case{{1366, 768}, 4, 548}, Case{{800, 800}, 2, 580}, Case{{600, 900}, 2, 650}}) {
        EXPECT_EQ(DeliveryListView::columnsFor(c.window), c.columns);
        EXPECT_EQ(DeliveryListView::cardHeightFor(c.window), c.height);
    }

    response.isLoading = true;
    DeliveryListView view;
    view.resize(800, 600);
    view.show();
    flush();
    EXPECT_TRUE(view.findChild<QWidget*>("deliveryLoading"));
    response.isLoading = false;
    response.data = QList<DeliveryListResponseModel>();
    sales->update({"sales-delivery"});
    flush();
    EXPECT_TRUE(view.findChild<EmptyScreen*>());

    runTask(sales->fetchDeliveryList());
    ASSERT_EQ(response.data->size(), 2);
    // Points the logos at a picture served by the backend double, so that drawing the tiles does
    // not depend on an outside host.
    for (auto& company : *response.data) company.imgUrl = picture;
    (*response.data)[1].displayNameAr = QString(""); // an empty Arabic display name
    sales->update({"sales-delivery"});
    flush();
    EXPECT_FALSE(view.findChild<EmptyScreen*>());
    QWidget* first = view.findChild<QWidget*>("companyTile_0");
    QWidget* second = view.findChild<QWidget*>("companyTile_1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->y(), second->y()); // one row of four columns
    EXPECT_FALSE(view.findChild<QWidget*>("deliveryNewOrder"));

    QStringList tags;
    // Connected after the grid is set up, so the list holds the tags sent by the pick and not
    // those of the updates above. Using the view as context ends the connection together with it.
    QObject::connect(sales, &Controller::updated, &view, [&](const QStringList& t) { tags << t; });
    tapWidget(second);
    EXPECT_EQ(sales->orderRequest.deliveryId, QString("2"));
    // A delivery order keeps its company in the fields that otherwise name the table. Code that
    // reads tableName must therefore expect a company's name there once a deliveryId is set.
    EXPECT_EQ(sales->orderRequest.tableName, QString("City Drop"));
    // An empty Arabic display name: the company's Arabic name.
    EXPECT_EQ(sales->orderRequest.tableNameArabic, QString("توصيل المدينة"));
    for (const char* tag : {"cart-update", "sales-types", "bottom-sheet-update"}) EXPECT_TRUE(tags.contains(tag)) << tag;
}

TEST_F(PadsTest, OnlyAStoreOnTheMobileLayoutGetsNewOrderOverTheDeliveryGrid) {
    runTask(sales->fetchDeliveryList());
    for (auto& company : *sales->deliveryCompaniesResponse.data) company.imgUrl = backend->baseUrl() + "images/items/coffee.png";
    struct Case {
        const char* merchant;
        bool mobile;
        bool button;
    };
    for (const Case c : {Case{"STORE", true, true}, Case{"STORE", false, false}, Case{"RESTAURANT", true, false},
                         Case{"FUEL", true, false}}) {
        SCOPED_TRACE(std::string(c.merchant) + (c.mobile ? " mobile" : " desktop"));
        // Merchant type and layout are set before the view is built, and a new view is made for
        // each case, so no button from an earlier case can be found.
        auth->merchantType = c.merchant;
        phone = c.mobile;
        DeliveryListView view;
        flush();
        EXPECT_EQ(bool(view.findChild<QWidget*>("deliveryNewOrder")), c.button);
    }
    sales->selectedOrderType = "delivery_label";
    sales->cartItems = {padLine("1001", "1", "N")};
    DeliveryListView::newOrder(sales);
    // The cart is emptied asynchronously, so the test waits for that before it looks at the order
    // type. The type starts as delivery, which makes the change to take-out visible.
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.isEmpty(); }));
    EXPECT_EQ(sales->selectedOrderType, "take_out_label");
}

TEST_F(PadsTest, TheTickRowShowsItsStateAndOnlyReportsTheTap) {
    for (bool selected : {true, false}) {
        int taps = 0;
        RadioButtonTile tile(selected, "Delivery", [&] { ++taps; });
        tile.resize(200, 40);
        tile.show();
        flush();
        EXPECT_EQ(bool(tile.findChild<QWidget*>("tickMark")), selected);
        EXPECT_EQ(tile.findChild<TextView*>("tileLabel")->text(), "Delivery");
        tapWidget(&tile);
        EXPECT_EQ(taps, 1);
        // The tile does not tick itself. It reports the tap and keeps the state it was built with,
        // so the owner has to rebuild or update it to show a new choice. A tile that switched by
        // itself could disagree with the order.
        EXPECT_EQ(tile.isSelected(), selected);
    }
}

// Opens each dialog in turn in one language and closes it before the next, then repeats the round
// in the other. Horizontal order is tested by comparing x positions with the arabic flag, so one
// line covers both directions. English comes last, which leaves the till in en_EN.
TEST_F(PadsTest, ThePadsAndPickersReadInBothLanguagesAndMirrorInArabic) {
    auth->merchantType = "FUEL";
    runTask(sales->fetchDeliveryList());
    for (auto& company : *sales->deliveryCompaniesResponse.data) company.imgUrl = backend->baseUrl() + "images/items/coffee.png";
    for (const QString& locale : {QString("ar_SA"), QString("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        const bool arabic = locale == "ar_SA";
        const QString lang = locale.left(2);

        sales->cartItems = {padLine("1001", "3", "Y")};
        numberpad(QString("3"), 0, true);
        press("2.5");
        EXPECT_EQ(rawKeys(), QStringList());
        EXPECT_EQ(find<TapIcon>("numberPadBackspace")->isMirrored(), arabic);
        // Keys run 1, 2, 3 from the start of the line: from the right in Arabic.
        EXPECT_EQ(find("key_1")->x() > find("key_3")->x(), arabic);
        saveGallery("sales_number_pad_" + lang);
        tap("key_close");

        openFuelQuantityAlert(fuelItem(2.33));
        typeText(amountEdit(), "50");
        flush();
        EXPECT_EQ(rawKeys(), QStringList());
        const QStringList texts = shownTexts();
        EXPECT_TRUE(texts.contains(arabic ? "بنزين 91" : "Petrol 91")) << texts.join("|").toStdString();
        EXPECT_TRUE(texts.contains(arabic ? "حفظ الطلب" : "Save Order"));
        EXPECT_TRUE(texts.contains(" : 2.33"));
        // The amount stands at the start: right in Arabic.
        EXPECT_EQ(fuel()->amountField()->x() > fuel()->quantityField()->x(), arabic);
        saveGallery("sales_fuel_dialog_" + lang);
        // The body is solid: below the save button the dialog shows its own
        // fill, not the page behind it.
        {
            QWidget* frame = dialogs->topContent()->findChild<QWidget*>("GradientAlert");
            ASSERT_TRUE(frame);
            // The frame is grabbed as an image and one pixel is read, halfway across and 12 above
            // the bottom edge. A see-through body would give another alpha or colour there.
            const QImage shot = frame->grab().toImage();
            const QColor below = shot.pixelColor(shot.width() / 2, shot.height() - 12);
            EXPECT_EQ(below.alpha(), 255);
            // darker(200) halves the brightness of the base colour. Both rgb() values include the
            // alpha, and fromRgb makes an opaque colour even though the number given has no alpha
            // part.
            EXPECT_EQ(below.rgb(), QColor::fromRgb(0x9096B1).darker(200).rgb()) << below.name().toStdString();
        }
        tap("gradientClose");

        // A catalogue entry names its fuel in the item master: the title is
        // the name its tile shows, Arabic in the Arabic till.
        StoreItemsModel diesel = fuelItem(2.1);
        // With both search names gone, the title has to come from the names that are left:
        // itemName in English and the item master's name in Arabic.
        diesel.searchName.reset();
        diesel.searchNameAr.reset();
        diesel.itemName = "Diesel";
        diesel.globalInventoryItemMaster = GlobalInventoryItemMaster();
        diesel.globalInventoryItemMaster->itemName = QString::fromUtf8("ديزل");
        openFuelQuantityAlert(diesel);
        auto* title = find<TextView>("gradientTitle");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), arabic ? QString::fromUtf8("ديزل") : QString("Diesel"));
        tap("gradientClose");

        showClearQueueConfirm(QString("N"), 1, [] {}, [] {});
        EXPECT_EQ(rawKeys(), QStringList());
        EXPECT_EQ(find("clearUserButton")->x() > find("clearUserAndOrderButton")->x(), arabic);
        saveGallery("sales_clear_queue_confirm_" + lang);
        tap("queueConfirmClose");

        {
            // The view is a child of the fixture's window and lives in its own block, so it is
            // gone before the next language starts and does not cover that round's dialogs.
            DeliveryListView view(&window);
            view.setGeometry(0, 0, window.width(), window.height());
            view.show();
            flush();
            QWidget* first = view.findChild<QWidget*>("companyTile_0");
            QWidget* second = view.findChild<QWidget*>("companyTile_1");
            EXPECT_EQ(first->x() > second->x(), arabic);
            const QString name = view.findChild<TextView*>("companyName")->text();
            EXPECT_EQ(name, arabic ? "الراكب السريع" : "Fast Riders");
            // The logos load asynchronously, so the picture is saved once all of them have
            // settled. The children are looked up on each pass, which also covers images that a
            // redraw replaces during the wait.
            EXPECT_TRUE(waitUntil([&] {
                for (auto* image : view.findChildren<ImageContainer*>())
                    if (!image->isSettled()) return false;
                return true;
            }));
            saveGallery("sales_delivery_list_" + lang);
        }
    }
}

