/*
 * Exercises the sales cart of a till: building lines from catalogue entries, merging repeated
 * taps, typed quantities, add-ons, price lists, clearing and refused input. A test usually loads a
 * catalogue from the backend double for one merchant type, looks up an entry, hands it to the cart
 * and reads back the lines, the order amount and the announced tags. The controller keeps state
 * from step to step: the order status decides whether a change lands in cartItems or addMoreItems,
 * and the merchant type decides which catalogue and merge rule apply. Amounts are checked against
 * worked figures, or against an order total recomputed from the lines, so the running amount
 * cannot drift from its lines unnoticed.
 */
#include "common/models/order_money.h"
#include "support/sales_till_fixture.h"
#include "support/test_support.h"

#include "common/components/text_view.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/mobile_screens/mobile_store.h"
#include "modules/sales/screens/store_lines.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/languages.h"
#include "utils/number_text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <vector>

// Lets GoogleTest print a QString as readable text in failure messages. It is found by
// argument-dependent lookup, so it must stay in the global namespace, where QString lives, and not
// move into the anonymous namespace below.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using CJson = TestBackend::Json;

// Used both to look up the requests the controller sent and to replace the reply, so it must match
// the path the controller calls.
const char* kNotesPath = "api/auth/erp/inventory/item/notes-addons";

// Records what the cart hands to the customer display.
class CartSales : public SalesController {
public:
    // Grows for the whole life of the controller. Tests therefore note the value before a change
    // and compare afterwards, and do not expect a fixed number.
    int presentations = 0;
    void showPrsentaion() override { ++presentations; }
};

// The cart of a till of the demo merchant (company C101, branch B01) against
// the backend double; the catalogue is loaded through the normal road.
class SalesCartTest : public SalesTillTest<CartSales> {
protected:
    // Runs before each test. The drink's price and tax are written into the backend's data here,
    // before a catalogue is loaded, so the 11.5 used throughout (10 plus 1.5 tax) depends on this
    // step.
    void SetUp() override {
        SalesTillTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        // Adds to the cart announce a tag on the terminal controller as well, so one has to be
        // registered for the tests to listen to.
        terminal = Registry::instance().put<TerminalController>(new TerminalController());

        // Drink 2001 carries a tax on top of its price: 10 at 15 percent.
        CJson& drink = item(1, 0);
        // "E" means the tax is charged on top of the price and "I" that the price already includes
        // it. The expected totals below rest on this difference.
        drink["taxCategories"]["taxType"] = "E";
        drink["selectedUnits"][0]["salesPrice"] = 10;
        // Empties the request log, so that a test counting requests sees none left over from the
        // set-up.
        backend->clearLog();
    }


    // Returns a reference into the backend's own data, not a copy. A change reaches the cart with
    // the next load(); a catalogue already loaded keeps its old values.
    CJson& item(int group, int index) {
        return backend->state()["sales_masters"]["groups"][size_t(group)]["itemList"][size_t(index)];
    }

    ProductRequestModal request() const {
        ProductRequestModal r = this->catalogueRequest();
        r.selType = QStringLiteral("NRM");
        return r;
    }

    // The catalogue of the merchant type: the store list for "STORE", the
    // grouped catalogue otherwise.
    void load(const QString& merchantType) {
        // The merchant type is set before the fetch and stays set afterwards, because entry() and
        // the cart's merge rule read it later.
        auth->merchantType = merchantType;
        if (merchantType == QLatin1String("STORE")) {
            runTask(sales->getStoreProductList(request()));
            ASSERT_FALSE(sales->storeUnitItems.isEmpty());
        } else {
            runTask(sales->fetchProducts(request()));
            ASSERT_FALSE(sales->restaurantItems.isEmpty());
        }
    }

    // The catalogue entry a tile or the search hands to the cart.
    StoreItemsModel entry(const char* itemId, const char* unitId) const {
        // The list is chosen by the merchant type in force now, so load() must have filled that
        // list first. Switching between the types other than STORE needs no new load, as they
        // share the grouped catalogue.
        const bool store = auth->merchantType == QLatin1String("STORE");
        const CatalogueEntries entries =
            store ? CatalogueEntries::whole(sales->storeUnitItems) : sales->restaurantItems;
        // An item appears once for each of its units, so both ids must match: 1001 is found as U1
        // at 28 and as U2 at 15.5. The match is returned by value, and a test may alter it without
        // touching the catalogue.
        for (const StoreItemsModel& e : entries)
            if (e.itemId == QString::fromLatin1(itemId) && e.selectedUnit &&
                e.selectedUnit->selectedUnitDetails->unitId == QString::fromLatin1(unitId))
                return e;
        // Marks the test as failed but does not stop it; the caller goes on with an empty entry.
        ADD_FAILURE() << "no entry " << itemId << "/" << unitId;
        return {};
    }

    // Waits until the add has finished, so the next statement sees its result. The entry is looked
    // up afresh on each tap and thus carries the price in force at that moment.
    void tap(const char* itemId, const char* unitId) { runTask(sales->addItemsTocart(entry(itemId, unitId))); }

    // Gives each failure toast as "title / text", in the order shown. Toasts of other types are
    // left out, so an empty result means that no failure was reported, not that nothing was shown.
    QStringList failedToasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            if (c.kind == "okToast" && c.type == ToastType::FAILED) out << c.title + " / " + c.text;
        return out;
    }

    // The tags a controller announced, in order.
    QStringList* tagsOf(Controller* controller) {
        auto* tags = new QStringList();
        // The fixture owns the list and the caller must not delete it. Holding it by unique_ptr
        // keeps its address stable for the lambda below while the vector grows.
        recorded.emplace_back(tags);
        // An announcement may carry several tags; they are appended flat, so the boundaries
        // between announcements are lost. With the controller as context, the connection ends when
        // the controller is destroyed.
        QObject::connect(controller, &Controller::updated, controller, [tags](const QStringList& t) { *tags << t; });
        return tags;
    }

    QString status() const { return sales->orderRequest.orderStatus.value_or(""); }
    // A missing amount reads as -1, so it cannot pass for an order that comes to 0.
    double amount() const { return sales->orderRequest.amount.value_or(-1); }

    TerminalController* terminal = nullptr;
    std::vector<std::unique_ptr<QStringList>> recorded;
};

// The order amount as the save reckons the lines the cart holds: what the
// saved order and its charge will come to, each tax category rounded once.
double expectedAmount(const SalesController& sales) {
    // The total is computed from scratch out of the lines and does not read the controller's
    // running amount, which makes it an independent check on that amount.
    QList<OrderItems> lines;
    const QString status = sales.orderRequest.orderStatus.value_or("");
    // While a saved order is being extended its amount covers the added lines and the saved ones.
    // For other statuses, such as INITORDER or PAYORDER, the cart's own lines make up the order.
    if (status == "ADDMORE" || status == "SAVEORDER") lines += sales.addMoreItems;
    lines += sales.cartItems;
    OrderInitRequestModel request;
    request.orderItems = lines;
    OrderInitResponseModel order;
    computeNewOrderTotals(order, request, {}, sales.merchantCodes());
    return order.totalPayableAmt.value_or(-1);
}

// An add-on at 5.00 a portion with a 15 percent tax. A quantity of 2 comes to 11.5 with "E" (10
// plus 1.5) and to 10 with "I".
ItemAddons cheese(double qty, const char* taxType) {
    ItemAddons a;
    a.price = 5.0;
    a.qty = qty;
    AddOnItemDetails d;
    d.addOnItemId = QStringLiteral("3001");
    d.addOnItemName = QStringLiteral("Extra Cheese");
    d.addOnItemNameAr = QStringLiteral("جبنة إضافية");
    d.addOnTaxId = 1;
    d.addOnTaxPerc = 15.0;
    d.addOnTaxType = QString::fromLatin1(taxType);
    d.addOnTaxName = QStringLiteral("VAT 15%");
    a.addOnItemDetails = d;
    AddOnUnitDetails u;
    u.unitId = QStringLiteral("U9");
    u.unitName = QStringLiteral("Portion");
    u.unitNameAr = QStringLiteral("حصة");
    a.addOnUnitDetails = u;
    return a;
}

// ---------------------------------------------------------------- building lines

TEST_F(SalesCartTest, LinesAreBuiltFromTheEntryForEachMerchantType) {
    struct Case {
        const char* type;
        const char* itemId;
        const char* unitId;
        QString price;
        double tax;
        double total;
        QString arabicName;
        QString arabicUnit;
    };
    const Case cases[] = {
        // Inclusive tax: nothing on top of 28.
        {"RESTAURANT", "1001", "U1", "28.0", 0, 28, "كباب دجاج", "صحن"},
        {"SERVICE", "1001", "U2", "15.5", 0, 15.5, "كباب دجاج", "نصف"},
        // Exclusive 15 percent on 10.
        {"FUEL", "2001", "U4", "10.0", 1.5, 11.5, "ليمون بالنعناع", "كوب"},
        // A combo sells at its offer price.
        {"SERVICE", "2002", "U5", "60.0", 0, 60, "وجبة عائلية", "علبة"},
        // The store list names the line by its Arabic display text and no unit.
        {"STORE", "2001", "U4", "10.0", 1.5, 11.5, "ليمون بالنعناع -كوب", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.itemId + "/" + c.unitId);
        load(QString::fromLatin1(c.type));
        // Builds the line without putting it in the cart, so each case looks at one line free of
        // any merging.
        const std::optional<OrderItems> line = sales->collectItems(entry(c.itemId, c.unitId));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->itemId, QString::fromLatin1(c.itemId));
        EXPECT_EQ(line->unitId, QString::fromLatin1(c.unitId));
        EXPECT_EQ(line->itemPrice, c.price);
        EXPECT_EQ(line->purchaseCount, "1");
        EXPECT_DOUBLE_EQ(*line->taxAmount, c.tax);
        // The rate is kept on the line even when the tax is included in the price. Only the tax
        // amount falls to 0 then, as in the cases priced at 28, 15.5 and 60.
        EXPECT_DOUBLE_EQ(*line->taxPercentage, 15);
        EXPECT_DOUBLE_EQ(*line->totalAmount, c.total);
        EXPECT_DOUBLE_EQ(*line->addOntotal, 0);
        EXPECT_EQ(line->taxDetails->size(), 1);
        EXPECT_EQ(line->itemNamewithtAR, c.arabicName);
        EXPECT_EQ(line->itemNameUnittAR, c.arabicUnit);
        EXPECT_EQ(line->stockEffect, "Y");
        // The entry list must exist though it is empty: setAddonData() adds its entries to it, and
        // a line without the list gets none.
        EXPECT_TRUE(line->itemNotes && line->itemNotes->isEmpty());
        EXPECT_FALSE(*line->isAddonAvailable || *line->isNoteAvailable || *line->isSelected);
        // Drops the lists, so that the check in load() that they are not empty proves the next
        // case's fetch and not this one's.
        sales->clearCatalogue();
    }
}

TEST_F(SalesCartTest, RepeatedTapsMergeByTheRuleOfTheMerchantType) {
    struct Case {
        const char* type;
        const char* itemId;
        const char* unitId;
        QString quantity;
        double total;
    };
    // The totals are twice a single line: 2 x 11.5 = 23 for the drink with its tax on top, and 2 x
    // 35.5 = 71 for item 1002, whose price includes the tax.
    const Case cases[] = {
        {"STORE", "2001", "U4", "2", 23},
        {"SERVICE", "2001", "U4", "2", 23},
        {"FUEL", "1002", "U3", "2", 71},
        // Item 2001 offers no notes: the restaurant adds it at once, and its
        // quantity reads like any other's.
        {"RESTAURANT", "2001", "U4", "2", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        load(QString::fromLatin1(c.type));
        // Lines of the previous case would otherwise merge with these taps and raise the quantity
        // beyond 2.
        sales->clearItemsFromCart();
        tap(c.itemId, c.unitId);
        tap(c.itemId, c.unitId);
        ASSERT_EQ(sales->cartItems.size(), 1);
        EXPECT_EQ(sales->cartItems[0].purchaseCount, c.quantity);
        EXPECT_DOUBLE_EQ(*sales->cartItems[0].totalAmount, c.total);
        EXPECT_DOUBLE_EQ(amount(), c.total);
        sales->clearCatalogue();
    }
}

TEST_F(SalesCartTest, TwoQuickTapsGiveOneLineOfQuantityTwo) {
    load("STORE");
    const StoreItemsModel drink = entry("2001", "U4");
    // The second tap starts before anything of the first is awaited.
    QCoro::Task<> first = sales->addItemsTocart(drink);
    // Both coroutines exist before either is awaited. If the search for a line to merge with and
    // the insertion were separated by a wait, both taps could find an empty cart and leave two
    // lines.
    QCoro::Task<> second = sales->addItemsTocart(drink);
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_EQ(sales->cartItems.size(), 1);
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "2");
}

TEST_F(SalesCartTest, ARestaurantLineWithNotesNeverMerges) {
    load("RESTAURANT");
    int dialogs = 0;
    // The dialog chooses a note on the second tap only.
    sales->openNotesToCart = [&](std::shared_ptr<ItemNotesAddonModel> notes) {
        ++dialogs;
        EXPECT_EQ((*notes->itemAddons)[0].qtycontroller, "0.00");
        EXPECT_FALSE((*notes->itemAddons)[0].isSelected);
        if (dialogs == 2) {
            AdditionalNotes note;
            note.noteType = QStringLiteral("NOTE");
            note.additionalNoteId = 11;
            sales->notesLine.itemNotes->append(note);
            sales->notesLine.isNoteAvailable = true;
        }
        // Plays the confirm button. The pending line enters the cart here, so the note has to be
        // on notesLine before this call.
        runTask(sales->addItemsTocartWithNotes(true));
    };
    // The dialog opens with nothing chosen, whatever the last one left.
    StoreItemsModel kebab = entry("1001", "U1");
    (*kebab.notes->itemAddons)[0].qtycontroller = QStringLiteral("2.0");
    (*kebab.notes->itemAddons)[0].isSelected = true;
    runTask(sales->addItemsTocart(kebab));
    tap("1001", "U1");
    tap("1001", "U1");
    EXPECT_EQ(dialogs, 3);
    // The third tap merges with the first line, which has no note, giving 2 and 1. The line with
    // the note stays on its own even though item and unit are the same.
    ASSERT_EQ(sales->cartItems.size(), 2);
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "2");
    EXPECT_EQ(sales->cartItems[1].purchaseCount, "1");
    EXPECT_TRUE(*sales->cartItems[1].notesAvailable);
    // Three portions at 28 with the tax inside come to 84, however they are split over the lines.
    EXPECT_DOUBLE_EQ(amount(), 3 * 28);

    // Without a dialog to open the line is added at once.
    sales->openNotesToCart = nullptr;
    tap("1002", "U3");
    EXPECT_EQ(sales->cartItems.size(), 3);
    EXPECT_FALSE(*sales->cartItems[2].notesAvailable);
}

TEST_F(SalesCartTest, FuelLinesTakeTheTypedQuantityAndAddARefill) {
    load("FUEL");
    // As the dialog fills them: 10 L at 10.00 come to 100.00.
    sales->fuelQuantity = QStringLiteral("10");
    sales->init_fuelAmount() = QStringLiteral("100.00");
    const StoreItemsModel drink = entry("2001", "U4");
    // The second argument makes the add take the typed quantity and amount in place of one unit at
    // the entry's price.
    runTask(sales->addItemsTocart(drink, true));
    ASSERT_EQ(sales->cartItems.size(), 1);
    // This reference serves only until the next add, since a change to the QList may move its
    // elements. Later checks index the cart again.
    const OrderItems& line = sales->cartItems[0];
    EXPECT_EQ(line.purchaseCount, "10");
    // The amount and its VAT on top.
    EXPECT_DOUBLE_EQ(*line.totalAmount, 115);
    EXPECT_FALSE(line.groupId);
    EXPECT_FALSE(line.notesAvailable);

    sales->fuelQuantity = QStringLiteral("1.1");
    sales->init_fuelAmount() = QStringLiteral("11.00");
    runTask(sales->addItemsTocart(drink, true));
    ASSERT_EQ(sales->cartItems.size(), 1);
    // Both parts are summed: 10 + 1.1 litres, and 100 + 11 for the amount, to which 15 percent
    // adds up to 127.65.
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "11.1");
    EXPECT_NEAR(*sales->cartItems[0].totalAmount, 127.65, 1e-9);
    EXPECT_DOUBLE_EQ(amount(), *sales->cartItems[0].totalAmount);

    // A second fuel line, then the first removed: the amount is the second's
    // own total, not what quantity x price would take off.
    sales->fuelQuantity = QStringLiteral("4");
    sales->init_fuelAmount() = QStringLiteral("40");
    runTask(sales->addItemsTocart(entry("1002", "U3"), true));
    // Before the removal the order stands at 127.65 + 40 = 167.65. Taking off 11.1 x 10 would
    // leave 56.65, so the 40 expected next shows that the total is rebuilt from what remains.
    ASSERT_TRUE(sales->removeItemFromCart(0, *sales->cartItems[0].purchaseCount));
    EXPECT_DOUBLE_EQ(amount(), 40);
}

TEST_F(SalesCartTest, AddsToASavedOrderGoToTheAddedLines) {
    load("STORE");
    tap("2001", "U4");
    // Each of these statuses marks an order that already exists. An add must leave its saved line
    // alone, open a line of its own and turn the status into ADDMORE.
    for (const char* saved : {"SAVEORDER", "PAYORDER", "ADDMORE"}) {
        SCOPED_TRACE(saved);
        // Without this, the added line of the previous round would merge with the new tap, giving
        // a quantity of 2 and an amount of 34.5.
        sales->addMoreItems.clear();
        sales->orderRequest.orderStatus = QString::fromLatin1(saved);
        tap("2001", "U4");
        EXPECT_EQ(status(), "ADDMORE");
        ASSERT_EQ(sales->cartItems.size(), 1);
        EXPECT_EQ(sales->cartItems[0].purchaseCount, "1");
        ASSERT_EQ(sales->addMoreItems.size(), 1);
        EXPECT_DOUBLE_EQ(amount(), 23);
    }
}

TEST_F(SalesCartTest, AnAddAnnouncesItsTagsAndFeedsTheDisplay) {
    QStringList* own = tagsOf(sales);
    QStringList* commons = tagsOf(common);
    QStringList* terminals = tagsOf(terminal);
    load("RESTAURANT");
    // Discards what was announced up to here, so that first() below is the first tag of the add
    // itself.
    own->clear();
    const int before = sales->presentations;
    tap("2001", "U4");
    EXPECT_EQ(own->first(), "inv-body");
    for (const char* tag : {"cart-update", "cart-button", "bottom-sheet-update"}) EXPECT_TRUE(own->contains(tag)) << tag;
    EXPECT_TRUE(commons->contains("reserv-home"));
    EXPECT_TRUE(terminals->contains("mobile-home"));
    EXPECT_GT(sales->presentations, before);

    // The whole-number add tells the common controller only; fuel tells no other.
    terminals->clear();
    commons->clear();
    // The type is switched without a new load. The grouped catalogue serves SERVICE too, so the
    // entry is still found while the add takes the other road.
    auth->merchantType = QStringLiteral("SERVICE");
    tap("2001", "U4");
    EXPECT_TRUE(commons->contains("reserv-home"));
    EXPECT_TRUE(terminals->isEmpty());
    commons->clear();
    sales->fuelQuantity = QStringLiteral("1");
    sales->init_fuelAmount() = QStringLiteral("10");
    runTask(sales->addItemsTocart(entry("1002", "U3"), true));
    EXPECT_TRUE(commons->isEmpty());
}

TEST_F(SalesCartTest, EachChangeAnnouncesItsTags) {
    load("STORE");
    tap("2001", "U4");
    tap("1002", "U3");
    QStringList* own = tagsOf(sales);
    struct Case {
        const char* what;
        std::function<void()> change;
        QStringList tags;
        bool display;
    };
    const Case cases[] = {
        {"number pad", [&] { sales->numberPadQuantity = "2"; sales->calcualteFromNumberPad(0); },
         {"cart-update", "cart-button", "cart-update-customer", "bottom-sheet-update"}, true},
        {"add-ons", [&] { sales->setAddonData(cheese(1, "E"), 0); sales->calculateAddonTotal(0); },
         {"add-ons", "cart-update"}, true},
        {"removal", [&] { sales->removeItemFromCart(1); },
         {"cart-update", "cart-update-customer", "cart-button", "bottom-sheet-update"}, true},
        {"price list", [&] { sales->setPrice("W"); }, {"sales-products", "sales-types", "product-list"}, false},
        {"reset", [&] { sales->resetPrice(); }, {"sales-products", "sales-types", "product-list"}, false},
        {"clear", [&] { sales->clearItemsFromCart(); },
         {"cart-update", "bottom-sheet-update", "sales-table", "pending-order-update", "pending-order"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own->clear();
        const int before = sales->presentations;
        c.change();
        for (const QString& tag : c.tags) EXPECT_TRUE(own->contains(tag)) << tag.toStdString();
        // A case with display set to false leaves the customer display unchecked; it does not
        // demand that the display stays untouched.
        if (c.display) { EXPECT_GT(sales->presentations, before); }
        // Checked after every case, including the price list and its reset, which must leave the
        // amount of existing lines as it was.
        EXPECT_NEAR(amount(), expectedAmount(*sales), 1e-9);
    }
}

// ---------------------------------------------------------------- the order amount

TEST_F(SalesCartTest, TheAmountIsTheSumOfTheLinesAfterRandomChanges) {
    load("RESTAURANT");
    const CatalogueEntries entries = sales->restaurantItems;
    // The fixed seed makes a run repeatable with the same standard library, so the step number in
    // a failure message leads back to the same sequence of changes.
    std::mt19937 random(20240522);
    const QStringList quantities = {"1", "2", "3", "0.5", "1.25", "7", "12.75", "0.333"};
    // Yields 0 to n - 1 and needs n to be at least 1. That is why the cases below leave early on
    // an empty list before they pick a line.
    const auto pick = [&random](qsizetype n) { return int(std::uniform_int_distribution<qsizetype>(0, n - 1)(random)); };
    for (int step = 0; step < 1000; ++step) {
        // Changing the type at random lets lines added under one type meet the adds of the other
        // within a single cart.
        auth->merchantType = pick(2) ? QStringLiteral("RESTAURANT") : QStringLiteral("SERVICE");
        // Taken anew at every step, because an add to a saved order changes the status, and from
        // then on positions refer to the added lines.
        QList<OrderItems>& lines = sales->editedLines();
        // Adds hold two of the six values, twice the share of any other change, so the cart has
        // lines for the other cases to work on.
        switch (pick(6)) {
        case 0:
        case 1:
            runTask(sales->addItemsTocart(entries[pick(entries.size())]));
            break;
        case 2:
            if (lines.isEmpty()) break;
            sales->numberPadQuantity = quantities[pick(quantities.size())];
            EXPECT_TRUE(sales->calcualteFromNumberPad(pick(lines.size())));
            break;
        case 3:
            if (lines.isEmpty()) break;
            EXPECT_TRUE(sales->removeItemFromCart(pick(lines.size())));
            break;
        case 4:
            if (lines.isEmpty()) break;
            // calculateAddonTotal() is not called after this, yet the amount is checked at the end
            // of the step. Storing an add-on must therefore bring the amount up to date by itself.
            sales->setAddonData(cheese(1 + pick(3), pick(2) ? "E" : "I"), pick(lines.size()));
            break;
        case 5:
            // The order is saved and shown for payment; later adds extend it.
            if (status() == "INITORDER" && !sales->cartItems.isEmpty() && pick(4) == 0)
                sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
            break;
        }
        // Stops at the first step that differs, since every later step would only carry the same
        // difference along.
        ASSERT_NEAR(amount(), expectedAmount(*sales), 1e-9) << "step " << step;
    }
    // Guards against a run that proves nothing: a cart that stayed empty would match its expected
    // amount at every step.
    EXPECT_FALSE(sales->cartItems.isEmpty());
}

TEST_F(SalesCartTest, RemovingALineRecomputesEvenFromAnAmountOfZero) {
    load("STORE");
    tap("2001", "U4");
    tap("1002", "U3");
    // The fuel dialog's typing leaves 0 in the amount.
    sales->orderRequest.amount = 0.0;
    // Subtracting the removed line from 0 would give -11.5. The 35.5 expected below comes from
    // adding up the line that remains.
    ASSERT_TRUE(sales->removeItemFromCart(0, "1"));
    ASSERT_EQ(sales->cartItems.size(), 1);
    EXPECT_DOUBLE_EQ(amount(), 35.5);
    // A position beyond the last line is refused and the cart stays as it was.
    EXPECT_FALSE(sales->removeItemFromCart(5, "1"));
    EXPECT_EQ(sales->cartItems.size(), 1);
}

TEST_F(SalesCartTest, TheNumberPadSetsTheQuantityOfTheLineItWasOpenedFor) {
    load("STORE");
    tap("2001", "U4");
    sales->numberPadQuantity = QStringLiteral("3");
    ASSERT_TRUE(sales->calcualteFromNumberPad(0));
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "3");
    EXPECT_DOUBLE_EQ(*sales->cartItems[0].totalAmount, 34.5);
    EXPECT_DOUBLE_EQ(amount(), 34.5);

    // On the payment screen the pad lists the order's lines: it changes them.
    sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
    sales->numberPadQuantity = QStringLiteral("2");
    // The same position 0 refers to cartItems here but to addMoreItems further down. The order
    // status decides which list the pad edits.
    ASSERT_TRUE(sales->calcualteFromNumberPad(0));
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "2");
    EXPECT_DOUBLE_EQ(amount(), 23);

    // While lines are added to a saved order, the pad's position is in them.
    tap("1002", "U3");
    ASSERT_EQ(status(), "ADDMORE");
    sales->numberPadQuantity = QStringLiteral("4");
    ASSERT_TRUE(sales->calcualteFromNumberPad(0));
    EXPECT_EQ(sales->addMoreItems[0].purchaseCount, "4");
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "2");
    EXPECT_DOUBLE_EQ(amount(), 23 + 4 * 35.5);
}

TEST_F(SalesCartTest, AMergeAddsOneToADecimalQuantityAndKeepsAWholeOneWhole) {
    load("STORE");
    struct Case {
        QString pad;
        QString merged;
    };
    // Each quantity replaces the 1 of the first tap, and the second tap then adds one. The
    // Arabic-Indic three is read as a number and comes back in Western digits as "4", and "2"
    // becomes "3" rather than "3.0".
    for (const Case& c : {Case{"1.5", "2.5"}, Case{"2", "3"}, Case{"1.1", "2.1"}, Case{"٣", "4"}, Case{"0.25", "1.25"}}) {
        SCOPED_TRACE(c.pad.toStdString());
        sales->clearItemsFromCart();
        tap("2001", "U4");
        sales->numberPadQuantity = c.pad;
        ASSERT_TRUE(sales->calcualteFromNumberPad(0));
        tap("2001", "U4");
        ASSERT_EQ(sales->cartItems.size(), 1);
        EXPECT_EQ(sales->cartItems[0].purchaseCount, c.merged);
        // The line keeps its exact amount; the order's is in halalas:
        // 1.25 x 11.5 = 14.375 is 14.38.
        EXPECT_NEAR(*sales->cartItems[0].totalAmount, c.merged.toDouble() * 11.5, 1e-9);
        EXPECT_NEAR(amount(), round2(c.merged.toDouble() * 11.5), 1e-9);
    }
}

// A weighed or typed quantity sets the line's row to what the order's money
// value makes of that line, on every row the cashier reads (the cart list of
// both widths, the store's desktop lines and its phone cards), and a cart of
// that line alone totals the same figure.
TEST_F(SalesCartTest, ARowReadsWhatTheChargeMakesOfItsLine) {
    struct Case {
        const char* name;
        const char* merchant;
        double price;
        const char* taxType;
        const char* typed;
        const char* addOnTax; // nullptr: no add-on
        const char* row;
        const char* addOnRow;
        const char* grandTotal;
    };
    // For 1.245 at 14.60 the net 18.177 gives 18.18 and the tax 2.72655 gives 2.73, together
    // 20.91; rounding the full 20.90355 once would give 20.90. Three boxes at 1.02 are 3.06 plus
    // 0.46 tax, so 3.52, while a price rounded per box (1.17) would give 3.51.
    const Case cases[] = {
        {"tomatoes 14.60/kg on top", "STORE", 14.60, "E", "1.245", nullptr, "20.91", "", "20.91"},
        {"tomatoes at the restaurant", "RESTAURANT", 14.60, "E", "1.245", nullptr, "20.91", "", "20.91"},
        {"cheese 62.50/kg inside", "STORE", 62.50, "I", "0.395", nullptr, "24.69", "", "24.69"},
        {"tomatoes in Arabic-Indic digits", "STORE", 14.60, "E", "١٫٢٤٥", nullptr, "20.91", "", "20.91"},
        {"tomatoes with an add-on on top", "STORE", 14.60, "E", "1.245", "E", "20.91", "5.75", "26.66"},
        {"three boxes at 1.02 on top", "STORE", 1.02, "E", "3", nullptr, "3.52", "", "3.52"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The goods are rewritten in the backend before load() runs, so that the fetch of this
        // case brings the new price and tax.
        CJson& goods = item(1, 0);
        goods["taxCategories"]["taxType"] = c.taxType;
        goods["taxCategories"]["taxPercentage"] = 15;
        goods["selectedUnits"][0]["salesPrice"] = c.price;
        sales->clearItemsFromCart();
        load(c.merchant);
        tap("2001", "U4");
        ASSERT_EQ(sales->cartItems.size(), 1);
        // Decoded as UTF-8 because one case types Arabic-Indic digits and the Arabic decimal
        // separator, which Latin-1 cannot represent.
        sales->numberPadQuantity = QString::fromUtf8(c.typed);
        ASSERT_TRUE(sales->calcualteFromNumberPad(0));
        if (c.addOnTax) {
            ASSERT_TRUE(sales->setAddonData(cheese(1, c.addOnTax), 0));
            sales->calculateAddonTotal(0);
        }
        // The amount shown to the cashier and the total recomputed from the lines must give the
        // same text, which then serves as the reference for the row sums.
        const QString grand = fmt2(sales->shownOrderAmount());
        EXPECT_EQ(grand, QString::fromLatin1(c.grandTotal));
        EXPECT_EQ(fmt2(expectedAmount(*sales)), QString::fromLatin1(c.grandTotal));

        const QList<CartRow> rows = cartRows(*sales);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].amount, QString::fromLatin1(c.row));
        EXPECT_EQ(rows[0].addonAmount, QString::fromLatin1(c.addOnRow));
        // The row and its add-ons add up to the Grand Total of a cart of one line.
        EXPECT_EQ(fmt2(rows[0].amount.toDouble() + rows[0].addonAmount.toDouble()), grand);

        // The store's widgets are created after the quantity and add-on are set, so they are built
        // from the finished line. Their figure is the row without its add-ons, 20.91 and not 26.66
        // in the add-on case.
        if (QLatin1String(c.merchant) == QLatin1String("STORE")) {
            AddedItems desktop;
            const QList<TextView*> amounts = desktop.findChildren<TextView*>(QStringLiteral("lineAmount"));
            ASSERT_EQ(amounts.size(), 1);
            EXPECT_EQ(amounts[0]->text(), QString::fromLatin1(c.row));
            StoreMobileCartCard phone(sales->cartItems[0], sales, 0, true);
            const QList<TextView*> totals = phone.findChildren<TextView*>(QStringLiteral("cardTotal"));
            ASSERT_EQ(totals.size(), 1);
            EXPECT_EQ(totals[0]->text(), QString::fromLatin1(c.row));
        }
        // A second weighing of the same goods (a tap adds one to the
        // weight) reads the same way.
        tap("2001", "U4");
        // The line with an add-on merges as well: the store adds one to its weight, 1.245 to
        // 2.245, and opens no second line.
        ASSERT_EQ(sales->cartItems.size(), 1);
        // With an add-on the order amount also contains the add-on's share, which the row shows
        // separately, so the two are compared only without one.
        if (!c.addOnTax) {
            EXPECT_EQ(cartRows(*sales).value(0).amount, fmt2(sales->shownOrderAmount()));
        }
    }
}

// ---------------------------------------------------------------- clearing

TEST_F(SalesCartTest, ClearingByItsArguments) {
    load("STORE");
    tap("2001", "U4");
    // This label empties the cart like a plain clear but leaves the order panel hidden, whereas
    // the call without arguments below shows it again.
    sales->clearItemsFromCart(QStringLiteral("pending_label"));
    EXPECT_FALSE(sales->showOrderPanel);
    EXPECT_TRUE(sales->cartItems.isEmpty());

    tap("2001", "U4");
    sales->orderRequest.tableId = QStringLiteral("T9");
    // A full clear also drops the table and puts the status back to INITORDER, so the next sale
    // does not inherit the table of the last one.
    sales->clearItemsFromCart();
    EXPECT_TRUE(sales->showOrderPanel);
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_EQ(status(), "INITORDER");
    EXPECT_FALSE(sales->orderRequest.tableId);

    sales->clearItemsFromCart(QString(), QStringLiteral("T3"), QStringLiteral("Table 3"), QStringLiteral("طاولة ٣"));
    EXPECT_EQ(sales->orderRequest.tableId, "T3");
    EXPECT_EQ(sales->orderRequest.tableName, "Table 3");
    EXPECT_EQ(sales->orderRequest.tableNameArabic, "طاولة ٣");

    // "ADDMORE" drops the added lines only and returns to the saved order.
    tap("2001", "U4");
    // The status is set by hand to stand for a save. The next tap then opens an added line and
    // moves the status to ADDMORE, the state the following clear has to undo.
    sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
    tap("1002", "U3");
    sales->clearItemsFromCart(QStringLiteral("ADDMORE"));
    EXPECT_EQ(status(), "SAVEORDER");
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    EXPECT_EQ(sales->cartItems.size(), 1);
    // The amount is recomputed as well: the added 35.5 is gone and the saved drink's 11.5 remains.
    EXPECT_DOUBLE_EQ(amount(), 11.5);
}

// ---------------------------------------------------------------- price lists

TEST_F(SalesCartTest, PriceListsChangeNewLinesAndResetRestoresTheCataloguePrice) {
    // Has to happen before load(), since the fetched copy is what the price list reads.
    item(0, 0)["selectedUnits"][1]["distributorPrice"] = nullptr;
    load("RESTAURANT");
    // Put in the cart before any price list is chosen, so that the test can show at its end that
    // an existing line keeps its 28.0.
    tap("1001", "U1");
    struct Case {
        const char* code;
        QString u1;
        QString u2;
    };
    const Case cases[] = {
        {"D", "25.2", "15.5"}, // a unit without a distributor price (null) keeps its own
        {"W", "23.8", "13.17"},
        {"M", "28.0", "15.5"},
        {"R", "28.0", "15.5"},
        {"X", "28.0", "15.5"}, // unknown: as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every case starts from the loaded prices, so an unknown code shows them unchanged and
        // not what the previous list left behind.
        sales->resetPrice();
        sales->setPrice(QString::fromLatin1(c.code));
        // The entry is looked up after setPrice(), because the price list writes into the
        // catalogue and an entry copied earlier would still hold the old price.
        EXPECT_EQ(sales->collectItems(entry("1001", "U1"))->itemPrice, c.u1);
        EXPECT_EQ(sales->collectItems(entry("1001", "U2"))->itemPrice, c.u2);
        // The tiles hand over the same prices as the search list.
        for (const StoreItemsModel& tile : sales->categoryPages[0])
            if (tile.selectedUnit->selectedUnitDetails->unitId == "U1") {
                EXPECT_EQ(plainNum(*tile.selectedUnit->salesPrice), c.u1);
            }
    }
    sales->setPrice(QStringLiteral("W"));
    sales->resetPrice();
    EXPECT_EQ(sales->collectItems(entry("1001", "U1"))->itemPrice, "28.0");
    EXPECT_EQ(sales->collectItems(entry("1001", "U2"))->itemPrice, "15.5");
    // The line built before keeps its price.
    EXPECT_EQ(sales->cartItems[0].itemPrice, "28.0");

    // A saved order's amount (its sundries included) is not touched by a
    // price list or its reset: no line changed.
    sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
    // Deliberately unlike the cart's own total of 28. If a price list recomputed the amount, 41.75
    // would be lost.
    sales->orderRequest.amount = 41.75;
    sales->setPrice(QStringLiteral("W"));
    sales->resetPrice();
    EXPECT_EQ(sales->orderRequest.amount, 41.75);
}

// The prices are reset after every payment. With no price list in force the
// catalogue is not copied: every list (and its units) stays shared with a
// holder of the loaded catalogue. After a price list only what it moved is
// written back, and a second reset copies nothing again.
TEST_F(SalesCartTest, AResetAfterASaleCopiesNothingOfTheCatalogue) {
    for (const char* merchant : {"STORE", "RESTAURANT"}) {
        SCOPED_TRACE(merchant);
        load(merchant);
        // What each list holds: the store's lists their entries, the tiles
        // and the flat list the catalogue they point into.
        const auto held = [&] {
            std::vector<const void*> lists{sales->storeItems.constData(), sales->storeUnitItems.constData(),
                                           sales->storeSearchItems.constData(),
                                           sales->restaurantItems.groups().constData()};
            for (const CatalogueEntries& page : std::as_const(sales->categoryPages))
                lists.push_back(page.groups().constData());
            return lists;
        };
        const auto sameAsHeld = [&](const std::vector<const void*>& before) { return held() == before; };
        const bool store = QString(merchant) == "STORE";
        // The unit record the first entry reads.
        const auto firstUnit = [&]() -> const SelectedUnits* {
            // Read through as_const, because a plain index on a non-const QList may itself detach
            // the data and spoil the comparison.
            return store ? &*std::as_const(sales->storeUnitItems)[0].selectedUnit : &sales->restaurantItems.unit(0);
        };
        const std::vector<const void*> before = held();
        // A second holder of the loaded groups. While it exists, any write through the
        // controller's list would have to copy the data first, and the two addresses compared
        // below would differ.
        const QList<ProductResponseModel> groups = sales->productListResponse.data.value_or(QList<ProductResponseModel>());
        const StoreItemsModel first = store ? std::as_const(sales->storeUnitItems)[0] : sales->restaurantItems[0];
        const SelectedUnits* firstUnitBefore = firstUnit();
        sales->resetPrice();
        EXPECT_TRUE(sameAsHeld(before));
        EXPECT_EQ(groups.constData(),
                  sales->productListResponse.data.value_or(QList<ProductResponseModel>()).constData());
        EXPECT_EQ(firstUnit(), firstUnitBefore);

        const QString itemId = first.itemId.value_or(QString());
        const QString unitId = first.selectedUnit->selectedUnitDetails->unitId.value_or(QString());
        // Remembers the price as text before any list is applied. The first entry differs between
        // the two merchant types, so no fixed figure is used here.
        const QString loaded = sales->collectItems(first)->itemPrice.value_or(QString());
        sales->setPrice(QStringLiteral("W"));
        sales->resetPrice();
        // The char pointers from qPrintable last until the end of the full expression, which
        // covers the whole lookup in entry().
        EXPECT_EQ(sales->collectItems(entry(qPrintable(itemId), qPrintable(unitId)))->itemPrice, loaded);
        // A new baseline, because applying the price list and undoing it may have moved data. Only
        // the second reset is required to leave everything in place.
        const std::vector<const void*> afterList = held();
        sales->resetPrice();
        EXPECT_TRUE(sameAsHeld(afterList));
    }
}

TEST_F(SalesCartTest, PriceListsInStoreMode) {
    load("STORE");
    // The list price of 10.2 lies above the 10 that the set-up gives the drink, so a price list
    // can raise a price as well as lower it.
    sales->setPrice(QStringLiteral("W"));
    EXPECT_EQ(sales->collectItems(entry("2001", "U4"))->itemPrice, "10.2");
    // The retail list follows the W list directly, without a reset between them, and must still
    // return to 10.0.
    sales->setPrice(QStringLiteral("R"));
    EXPECT_EQ(sales->collectItems(entry("2001", "U4"))->itemPrice, "10.0");
    sales->setPrice(QStringLiteral("D"));
    sales->resetPrice();
    EXPECT_EQ(sales->collectItems(entry("2001", "U4"))->itemPrice, "10.0");
}

// ---------------------------------------------------------------- add-ons and notes

TEST_F(SalesCartTest, AddOnTotalsAddTaxOnlyWhenItIsChargedOnTop) {
    struct Case {
        const char* type;
        double total;
    };
    // An add-on without a tax type counts as one with the tax inside. The second add-on has
    // quantity 0 and adds nothing, although its tax is charged on top.
    for (const Case& c : {Case{"E", 11.5}, Case{"I", 10}, Case{"", 10}}) {
        SCOPED_TRACE(c.type);
        EXPECT_DOUBLE_EQ(SalesController::calcualteAddonTotal(QList<ItemAddons>{cheese(2, c.type), cheese(0, "E")}), c.total);
    }
    EXPECT_DOUBLE_EQ(SalesController::calcualteAddonTotal(std::nullopt), 0);

    // A line's add-on total follows the same rule as the dialog's.
    load("STORE");
    tap("2001", "U4");
    ASSERT_TRUE(sales->setAddonData(cheese(2, "E"), 0));
    ASSERT_TRUE(sales->setAddonData(cheese(1, "I"), 0));
    // Two portions with tax on top make 11.5 and one with the tax inside makes 5, together 16.5.
    // The line's own 11.5 stays separate and the order comes to 28.
    sales->calculateAddonTotal(0);
    const OrderItems& line = sales->cartItems[0];
    ASSERT_EQ(line.itemNotes->size(), 2);
    const AdditionalNotes& entry = (*line.itemNotes)[0];
    EXPECT_EQ(entry.noteType, "ADDON");
    EXPECT_EQ(entry.addOnitemId, "3001");
    EXPECT_EQ(entry.addOnUnitId, "U9");
    EXPECT_EQ(entry.addOnUnitNameAr, "حصة");
    EXPECT_EQ(entry.taxId, "1");
    // The entry holds the price of its two portions before tax; the 1.5 on top shows up in the
    // line's add-on total.
    EXPECT_DOUBLE_EQ(*entry.itemTotal, 10);
    EXPECT_TRUE(*line.isAddonAvailable);
    EXPECT_DOUBLE_EQ(*line.addOntotal, 11.5 + 5);
    EXPECT_DOUBLE_EQ(sales->addonTotal, 16.5);
    EXPECT_DOUBLE_EQ(amount(), 11.5 + 16.5);

    // A line without an entry list is marked, and gets no entry.
    sales->cartItems[0].itemNotes.reset();
    sales->cartItems[0].isAddonAvailable = false;
    EXPECT_TRUE(sales->setAddonData(cheese(1, "E"), 0));
    EXPECT_TRUE(*sales->cartItems[0].isAddonAvailable);
    EXPECT_FALSE(sales->cartItems[0].itemNotes);
    // The cart has a single line, so position 3 is refused, and the result tells the caller that
    // nothing was stored.
    EXPECT_FALSE(sales->setAddonData(cheese(1, "E"), 3));
}

TEST_F(SalesCartTest, AnAddOnsTaxSummaryCarriesItsTaxCategory) {
    const QList<TaxDetails> details = SalesController::addTaxdetailsAddons(cheese(1, "E").addOnItemDetails);
    ASSERT_EQ(details.size(), 1);
    const TaxCategories& tax = *details[0].taxCategory;
    EXPECT_EQ(tax.taxId, 1);
    EXPECT_EQ(tax.taxName, "VAT 15%");
    EXPECT_EQ(tax.taxType, "E");
    EXPECT_DOUBLE_EQ(tax.taxPercentageValue(), 15);
    // The summary describes the category and its rate but holds no money: the shown amount is 0
    // and the total is unset.
    EXPECT_DOUBLE_EQ(details[0].displayTaxAmount, 0);
    EXPECT_FALSE(details[0].totalTaxAmount);
    // Without add-on details there is still one entry, with tax id 0, so a reader of the first
    // element finds something there.
    EXPECT_EQ(SalesController::addTaxdetailsAddons(std::nullopt)[0].taxCategory->taxId, 0);
}

TEST_F(SalesCartTest, TheNotesOfACartLineAreFetchedWithNothingChosen) {
    QStringList* own = tagsOf(sales);
    ASSERT_TRUE(runTask(sales->fetchNoteListaddon({{"itemId", "1001"}, {"languageId", "3"}})));
    const auto requests = backend->requestsTo(QString::fromLatin1(kNotesPath));
    ASSERT_EQ(requests.size(), 1);
    // Compares the body as text, which also proves that the controller sends no field beyond the
    // two given.
    EXPECT_EQ(requests[0].json().dump(), R"({"itemId":"1001","languageId":"3"})");
    ASSERT_TRUE(sales->notesAddonResponse.data);
    EXPECT_EQ(sales->notesAddonResponse.status, 200);
    const ItemNotesAddonModel& model = *sales->notesAddonResponse.data;
    ASSERT_EQ(model.itemNotes->size(), 1);
    EXPECT_FALSE(*(*model.itemNotes)[0].additionalNote->isSelected);
    ASSERT_EQ(model.itemAddons->size(), 1);
    EXPECT_FALSE((*model.itemAddons)[0].isSelected);
    // The text for the input field and the number behind it are reset together; otherwise the
    // dialog could show 0.00 while an old quantity still counted.
    EXPECT_EQ((*model.itemAddons)[0].qtycontroller, "0.00");
    EXPECT_DOUBLE_EQ(*(*model.itemAddons)[0].qty, 0);
    EXPECT_TRUE(own->contains("note-alert"));
    EXPECT_TRUE(failedToasts().isEmpty());
}

TEST_F(SalesCartTest, AFailedNotesCallShowsNoDataAndOffersNothing) {
    // Has to succeed first, so that there are notes which the failing calls below could wrongly
    // leave in place.
    ASSERT_TRUE(runTask(sales->fetchNoteListaddon({{"itemId", "1001"}, {"languageId", "3"}})));
    // An item without notes, then a backend that does not answer properly:
    // the first item's notes are never offered for them.
    EXPECT_FALSE(runTask(sales->fetchNoteListaddon({{"itemId", "9999"}, {"languageId", "3"}})));
    EXPECT_FALSE(sales->notesAddonResponse.data);
    EXPECT_EQ(sales->noteListResponse.message, "No notes found");
    // Replaces the reply for this path from here on. The request for item 1001, which worked
    // above, now meets a server error.
    backend->route("POST", QString::fromLatin1(kNotesPath), [](const TestBackend::Request&) {
        return TestBackend::Reply::json(CJson{{"error", "boom"}}, 500);
    });
    EXPECT_FALSE(runTask(sales->fetchNoteListaddon({{"itemId", "1001"}, {"languageId", "3"}})));
    EXPECT_FALSE(sales->notesAddonResponse.data);
    EXPECT_EQ(sales->noteListResponse.status, 500);
    // One toast for each failed call: the item without notes and the server error look the same to
    // the cashier, though noteListResponse keeps them apart.
    EXPECT_EQ(failedToasts(), QStringList({"Error / No Data Found", "Error / No Data Found"}));
    EXPECT_TRUE(sales->cartItems.isEmpty());
}

// ---------------------------------------------------------------- bad input

TEST_F(SalesCartTest, AQuantityThatIsNotAPositiveNumberIsRefused) {
    load("STORE");
    tap("2001", "U4");
    // Stricter than a plain number conversion, which would accept "2." and "1e3". A comma is
    // refused too, so "1,5" is not taken for one and a half.
    for (const char* typed : {"", "0", "0.0", "-1", "abc", "1.2.3", "2.", ".", "1e3", "1,5", " "}) {
        SCOPED_TRACE(typed);
        // Toasts add up over the rounds, and clearing them lets the check below demand exactly one
        // for each input.
        feedback.clear();
        sales->numberPadQuantity = QString::fromLatin1(typed);
        EXPECT_FALSE(sales->calcualteFromNumberPad(0));
        EXPECT_EQ(sales->cartItems[0].purchaseCount, "1");
        EXPECT_DOUBLE_EQ(*sales->cartItems[0].totalAmount, 11.5);
        EXPECT_EQ(failedToasts(), QStringList{"Error / Item quantity not valid"});
    }
    sales->numberPadQuantity = QStringLiteral("2");
    // The quantity is valid here, so the refusal comes from the position: the cart has one line,
    // and 1 and -1 both lie outside it.
    EXPECT_FALSE(sales->calcualteFromNumberPad(1));
    EXPECT_FALSE(sales->calcualteFromNumberPad(-1));

    // A fuel quantity or amount that is not a number adds nothing.
    feedback.clear();
    // The amount of 10 is valid in these rounds, so each refusal is due to the litres. The case
    // after the loop turns this round with good litres and an unusable amount.
    for (const char* litres : {"-", "", "0", "-3"}) {
        sales->fuelQuantity = QString::fromLatin1(litres);
        sales->init_fuelAmount() = QStringLiteral("10");
        runTask(sales->addItemsTocart(entry("1002", "U3"), true));
    }
    sales->fuelQuantity = QStringLiteral("2");
    sales->init_fuelAmount() = QStringLiteral("-.");
    runTask(sales->addItemsTocart(entry("1002", "U3"), true));
    EXPECT_EQ(sales->cartItems.size(), 1);
    // Four refused quantities and one refused amount, each reported once.
    EXPECT_EQ(failedToasts().size(), 5);
}

TEST_F(SalesCartTest, AnEntryWithoutAUnitOrAPriceIsRefused) {
    load("STORE");
    tap("2001", "U4");
    StoreItemsModel noUnit = entry("2001", "U4");
    noUnit.selectedUnit.reset();
    StoreItemsModel noPrice = entry("1002", "U3");
    // edit() gives write access to this entry's unit. The refusals are thus tested on altered
    // copies, while the loaded catalogue keeps its prices.
    noPrice.selectedUnit.edit().salesPrice.reset();
    // A combo without an offer price has no price either.
    StoreItemsModel combo = entry("2002", "U5");
    combo.selectedUnit.edit().offerPrice.reset();
    for (const StoreItemsModel& bad : {noUnit, noPrice, combo}) runTask(sales->addItemsTocart(bad));
    EXPECT_EQ(sales->cartItems.size(), 1);
    EXPECT_EQ(sales->cartItems[0].purchaseCount, "1");
    EXPECT_DOUBLE_EQ(amount(), 11.5);
    // Three identical messages, one for each entry refused, whichever part was missing.
    EXPECT_EQ(failedToasts(), QStringList(3, QStringLiteral("Error / This item has no unit or price")));

    // Without a tax category the item sells without tax.
    StoreItemsModel untaxed = entry("1002", "U3");
    // Unlike a missing unit or price, a missing tax category does not stop the sale: the line
    // enters with a tax of 0 and an empty tax list.
    untaxed.taxCategories.reset();
    runTask(sales->addItemsTocart(untaxed));
    ASSERT_EQ(sales->cartItems.size(), 2);
    EXPECT_DOUBLE_EQ(*sales->cartItems[1].taxAmount, 0);
    EXPECT_TRUE(sales->cartItems[1].taxDetails->isEmpty());
}

} // namespace
