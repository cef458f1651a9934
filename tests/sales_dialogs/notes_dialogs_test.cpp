// The notes and add-ons dialogs: a new restaurant item's dialog fills the line
// it adds, the cart line's dialog changes the line and the order amount at
// once, and the read-only view lists a saved line's choices.

#include "dialogs_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/text_view.h"
#include "common/screens/empty_screen.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "utils/number_text.h"

#include <QLineEdit>

namespace {

using NJson = TestBackend::Json;

// The one id fills the outer id, the outer noteId and the inner noteId, so a test can expect the
// same number, such as NOTE:11, whichever of them ends up in the line's entry.
NJson noteJson(int id, const char* en, const char* ar) {
    return {{"id", id}, {"noteId", id}, {"additionalNote", {{"noteId", id}, {"noteEn", en}, {"noteAr", ar}}}};
}

// The add-ons share id 5 and unit U9 and differ only in addOnItemId, so the tests tell them apart
// by that one. taxType decides how the 15% counts: with "E" a price of 4 totals 4.60, with "I" a
// price of 2 stays 2.00.
NJson addonJson(const char* id, const char* en, const char* ar, double price, const char* taxType) {
    return {{"id", 5},
            {"unitId", "U9"},
            {"price", price},
            {"addOnItemDetails",
             {{"addOnTaxId", 1},
              {"addOnTaxPerc", 15.0},
              {"addOnItemName", en},
              {"addOnItemId", id},
              {"addOnItemNameAr", ar},
              {"addOnTaxType", taxType},
              {"addOnTaxName", "VAT"}}},
            {"addOnUnitDetails", {{"unitName", "Portion"}, {"unitId", "U9"}, {"unitNameAr", "حصة"}}}};
}

// Two notes; cheese (4, tax of 15% on top) and garlic sauce (2, tax inside).
std::shared_ptr<ItemNotesAddonModel> choices() {
    // The order here fixes the row numbers in the dialog: noteTile_0 is note 11, noteTile_1 is
    // note 12, addonRow_0 is the cheese and addonRow_1 the sauce.
    const NJson json = {{"itemNotes", {noteJson(11, "No onions", "بدون بصل"), noteJson(12, "Extra spicy", "حار جدا")}},
                        {"itemAddons",
                         {addonJson("3001", "Extra Cheese", "جبنة إضافية", 4, "E"),
                          addonJson("3002", "Garlic Sauce", "صلصة الثوم", 2, "I")}}};
    // Each call builds a new model, so dialogs opened one after another share no offered choices.
    return std::make_shared<ItemNotesAddonModel>(ItemNotesAddonModel::fromJson(json));
}

// Writes a line's entries in their stored order as "NOTE:11" or "ADDON:3001", so one comparison
// checks kind, id and order together. A line with no list gives an empty result, and an entry
// whose type is not NOTE shows its add-on id.
QStringList entryKinds(const OrderItems& line) {
    QStringList out;
    for (const AdditionalNotes& e : line.itemNotes.value_or(QList<AdditionalNotes>()))
        out << e.noteType.value_or("") + ":" + (e.noteType == QString("NOTE") ? QString::number(e.additionalNoteId.value_or(0))
                                                                               : e.addOnitemId.value_or(""));
    return out;
}

} // namespace

// Loads the restaurant products before each test and hands the sales controller to the cart line's
// dialog. Its helpers look widgets up afresh on every call, because the dialogs rebuild their rows
// after a tap and a kept pointer could outlive its widget.
class NotesDialogsTest : public SalesDialogsTest {
protected:
    void SetUp() override {
        SalesDialogsTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so it is checked again here
        // before auth and sales are used.
        if (HasFatalFailure()) return;
        ProductRequestModal r;
        r.companyCode = auth->companyCode;
        r.branchCode = auth->branchCode;
        r.languageId = "3";
        r.useItems = "C";
        r.userId = "501";
        r.selType = "NRM";
        // This has to finish before any test body runs, since kebab() picks its item out of
        // restaurantItems.
        runTask(sales->fetchProducts(r));
        ASSERT_FALSE(sales->restaurantItems.isEmpty());
        // openNotesAlertForLine is given just a row number, so the controller whose lines it opens
        // is bound beforehand.
        bindNotesToCartDialog(sales);
    }

    // Kebab (1001, unit U1, 28 with its tax inside) offering the test's choices.
    StoreItemsModel kebab(std::shared_ptr<ItemNotesAddonModel> offered = choices()) {
        // Item id and unit are both compared, so that another unit of item 1001 with a different
        // price is not taken by mistake.
        for (const StoreItemsModel& e : sales->restaurantItems)
            if (e.itemId == QString("1001") && e.selectedUnit->selectedUnitDetails->unitId == QString("U1")) {
                // The offered choices are set on a copy, which leaves the item in restaurantItems
                // as it was fetched for later calls.
                StoreItemsModel item = e;
                item.notes = std::move(offered);
                return item;
            }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty item returned; the test runs on but is marked failed.
        ADD_FAILURE() << "no kebab";
        return {};
    }

    // The count as text, read after pending rebuilds settle. A missing row or field gives
    // "(none)", so the comparison fails with a readable message instead of following a null
    // pointer.
    QString qtyShown(int row) {
        auto* r = find(QString("addonRow_%1").arg(row));
        auto* field = r ? r->findChild<QLineEdit*>("addonQty") : nullptr;
        return field ? field->text() : "(none)";
    }
    QString total() {
        auto* t = find<TextView>("addonTotal");
        return t ? t->text() : "(none)";
    }
    // The buttons have the same object names in every add-on row, so the row is found first and
    // the child searched for inside it. A failed ASSERT here ends this helper, not the calling
    // test.
    void tapIn(const QString& row, const char* child) {
        QWidget* r = find(row);
        ASSERT_TRUE(r) << row.toStdString();
        QWidget* c = r->findChild<QWidget*>(child);
        ASSERT_TRUE(c) << child;
        tapWidget(c);
    }
    // The tick is read from the presence of the noteSelected child, not from its visibility. A
    // missing tile also reads as not ticked.
    bool noteTicked(int index) {
        QWidget* tile = find(QString("noteTile_%1").arg(index));
        return tile && tile->findChild<QWidget*>("noteSelected");
    }
};

TEST_F(NotesDialogsTest, ANewItemTakesItsNotesAndAddOnsThroughTheDialogAndJoinsTheCartOnlyByAddToCart) {
    // The task ends while the dialog is still open: the choices gather in notesLine, and cartItems
    // stays empty until the button is tapped.
    runTask(sales->addItemsTocart(kebab()));
    ASSERT_TRUE(topDialog<NotesAlertToCart>());
    EXPECT_TRUE(sales->cartItems.isEmpty());
    // The total covers the chosen add-ons alone; the kebab's own 28 is not part of it.
    EXPECT_EQ(total(), "0.00");
    // The count's text depends on how it was reached: "0.00" before any choice, "1" when just
    // chosen, "2.0" or "1.0" after plus or minus, and "0" once taken away. The checks compare
    // these exact strings.
    EXPECT_EQ(qtyShown(0), "0.00");
    EXPECT_FALSE(find("addonRow_0")->findChild<QWidget*>("addonPlus")); // only a chosen add-on counts
    // The count is a value the buttons change, not an entry box: it stands on
    // its row's own colour, with no box drawn around it.
    {
        QWidget* row = find("addonRow_0");
        auto* box = row->findChild<QLineEdit*>("addonQty");
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isReadOnly());
        const QImage shot = row->grab().toImage();
        const QPoint at = box->mapTo(row, QPoint(0, 0));
        // Four pixels left of the box, at half its height, lies the row's own background. The
        // three points inside sit close to the box's edges, where a frame or a fill of another
        // colour would show.
        const QColor beside = shot.pixelColor(at + QPoint(-4, box->height() / 2));
        for (const QPoint inside : {QPoint(1, 1), QPoint(2, box->height() / 2), QPoint(box->width() - 2, 2)})
            EXPECT_EQ(shot.pixelColor(at + inside).name(), beside.name()) << inside.x() << "," << inside.y();
    }

    tap("noteTile_0");
    tap("noteTile_1");
    tap("addonRow_0");
    EXPECT_TRUE(noteTicked(0) && noteTicked(1));
    // Entries stand in the order they were tapped.
    EXPECT_EQ(entryKinds(sales->notesLine), QStringList({"NOTE:11", "NOTE:12", "ADDON:3001"}));
    EXPECT_EQ(qtyShown(0), "1");
    EXPECT_EQ(total(), "4.60"); // 4 and its 15% on top

    tapIn("addonRow_0", "addonPlus");
    EXPECT_EQ(qtyShown(0), "2.0");
    // 2 x 4 = 8, and 15% of that is 1.20, giving 9.20.
    EXPECT_EQ(total(), "9.20");
    // This reference is read only before the next taps, because minus at a count of one removes
    // the entry it refers to.
    const AdditionalNotes& cheese = sales->notesLine.itemNotes->last();
    EXPECT_EQ(cheese.quantity, 2.0);
    // itemTotal is price times count without the tax on top: 8.0 here, against the 9.20 shown as
    // the total.
    EXPECT_EQ(cheese.itemTotal, 8.0);
    tapIn("addonRow_0", "addonMinus");
    EXPECT_EQ(qtyShown(0), "1.0");
    tapIn("addonRow_0", "addonMinus"); // at one, minus takes the add-on away
    EXPECT_EQ(qtyShown(0), "0");
    EXPECT_EQ(total(), "0.00");
    EXPECT_EQ(entryKinds(sales->notesLine), QStringList({"NOTE:11", "NOTE:12"}));
    // The fallback is true so that an unset flag fails as well: the flag must have been written as
    // false.
    EXPECT_FALSE(sales->notesLine.isAddonAvailable.value_or(true));
    // Minus on an add-on that is not chosen changes nothing.
    topDialog<NotesAlertToCart>()->decreseQty(0);
    EXPECT_EQ(qtyShown(0), "0");

    // The flags say what the line still carries: one note stays.
    tap("noteTile_0");
    // A tap on a ticked note takes it off again, and the other note keeps its place.
    EXPECT_EQ(entryKinds(sales->notesLine), QStringList({"NOTE:12"}));
    EXPECT_TRUE(sales->notesLine.isNoteAvailable.value_or(false));
    tap("addonRow_1");
    EXPECT_TRUE(sales->notesLine.isAddonAvailable.value_or(false));
    EXPECT_EQ(total(), "2.00"); // the tax of the sauce is inside its price

    // While an order call runs the button does nothing.
    sales->isLoading = true;
    tap("addToCartButton");
    EXPECT_TRUE(topDialog<NotesAlertToCart>());
    EXPECT_TRUE(sales->cartItems.isEmpty());
    sales->isLoading = false;

    // Filled in beforehand so that the check for an empty notice below proves that adding to the
    // cart cleared it.
    sales->qrNoticeEn = "Kebab";
    tap("addToCartButton");
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
    EXPECT_FALSE(dialogs->isOpen());
    const OrderItems& line = sales->cartItems.first();
    EXPECT_EQ(entryKinds(line), QStringList({"NOTE:12", "ADDON:3002"}));
    EXPECT_TRUE(line.notesAvailable.value_or(false));
    EXPECT_EQ(sales->qrNoticeEn, QString(""));
    // The line's totalAmount leaves its add-ons out; the order amount is that total plus the
    // sauce's 2.0.
    EXPECT_NEAR(sales->orderRequest.amount.value_or(0), line.totalAmount.value_or(0) + 2.0, 1e-9);
}

TEST_F(NotesDialogsTest, ClosingTheNewItemDialogAnyOtherWayAddsNothing) {
    for (const char* how : {"close glyph", "tap outside"}) {
        SCOPED_TRACE(how);
        runTask(sales->addItemsTocart(kebab()));
        ASSERT_TRUE(topDialog<NotesAlertToCart>());
        // An add-on is chosen first so that closing has something to discard.
        tap("addonRow_0");
        if (QString(how) == "tap outside") tapOutside();
        else tap("notesClose");
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_TRUE(sales->cartItems.isEmpty());
        // amount is optional, and an unset one would not equal 0.0, so this also requires that it
        // was set.
        EXPECT_EQ(sales->orderRequest.amount, 0.0);
    }
}

TEST_F(NotesDialogsTest, TheCartLineDialogMarksWhatTheLineCarriesAndChangesTheLineAndTheOrderAmountAtOnce) {
    struct Case {
        const char* status;
        bool addMore;
    };
    // The order status decides which list a row number refers to: cartItems for INITORDER,
    // addMoreItems for ADDMORE.
    for (const Case c : {Case{"INITORDER", false}, Case{"ADDMORE", true}}) {
        SCOPED_TRACE(c.status);
        sales->cartItems.clear();
        sales->addMoreItems.clear();
        sales->orderRequest.orderStatus = QString("INITORDER");
        // Kebab through the dialog with note 11 and cheese (the backend offers
        // the same note and add-on for 1001: cheese at 3.5, 15% on top).
        const NJson offered = backend->state()["sales_masters"]["notesAddons"]["1001"];
        runTask(sales->addItemsTocart(kebab(std::make_shared<ItemNotesAddonModel>(ItemNotesAddonModel::fromJson(offered)))));
        tap("noteTile_0");
        tap("addonRow_0");
        tap("addToCartButton");
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
        if (c.addMore) {
            // The same line as a line being added to a saved order.
            sales->addMoreItems = sales->cartItems;
            sales->cartItems.clear();
            sales->orderRequest.orderStatus = QString("ADDMORE");
            // The lines were moved by hand, so the order amount has to be worked out again before
            // it is compared.
            sales->calculateTotalnew();
        }
        // A reference, not a copy, so the checks below see each change the dialog makes to the
        // line.
        QList<OrderItems>& lines = c.addMore ? sales->addMoreItems : sales->cartItems;
        // The baseline for the amounts below: the dialog's edits move the order amount by the
        // add-ons alone.
        const double lineTotal = lines[0].totalAmount.value_or(0);

        runTask(openNotesAlertForLine(0));
        ASSERT_TRUE(topDialog<NotesAlert>());
        // Adding the item and opening its line make one request between them. The log is then
        // cleared so that the second case counts from zero.
        EXPECT_EQ(backend->requestsTo("api/auth/erp/inventory/item/notes-addons").size(), 1);
        backend->clearLog();
        EXPECT_TRUE(noteTicked(0));
        EXPECT_EQ(qtyShown(0), "1.0"); // the entry's count as a decimal text

        tapIn("addonRow_0", "addonPlus");
        EXPECT_EQ(lines[0].itemNotes->last().quantity, 2.0);
        // 2 x 3.5 = 7.0, before tax.
        EXPECT_DOUBLE_EQ(lines[0].itemNotes->last().itemTotal.value_or(0), 7.0);
        EXPECT_NEAR(lines[0].addOntotal.value_or(0), 8.05, 1e-9); // 7 and its 15% on top
        EXPECT_EQ(total(), "8.05");
        EXPECT_NEAR(sales->orderRequest.amount.value_or(0), lineTotal + 8.05, 1e-9);

        // The first minus goes from 2 to 1, the second removes the entry.
        tapIn("addonRow_0", "addonMinus");
        tapIn("addonRow_0", "addonMinus");
        EXPECT_EQ(qtyShown(0), "0");
        EXPECT_EQ(entryKinds(lines[0]), QStringList({"NOTE:11"}));
        EXPECT_FALSE(lines[0].isAddonAvailable.value_or(true));
        EXPECT_NEAR(sales->orderRequest.amount.value_or(0), lineTotal, 1e-9);

        tap("addonRow_0"); // chosen again: count 1
        EXPECT_EQ(entryKinds(lines[0]), QStringList({"NOTE:11", "ADDON:3001"}));
        // 3.50 and its 0.525 of tax count as the 4.03 the line shows.
        EXPECT_NEAR(sales->orderRequest.amount.value_or(0), lineTotal + 4.03, 1e-9);
        tap("noteTile_0");
        EXPECT_EQ(entryKinds(lines[0]), QStringList({"ADDON:3001"}));
        EXPECT_FALSE(lines[0].isNoteAvailable.value_or(true));

        tapOutside(); // only the button closes it
        ASSERT_TRUE(topDialog<NotesAlert>());
        tap("addToCartButton");
        EXPECT_FALSE(dialogs->isOpen());
        // The changes were already on the line, so the button, which has the same name as in the
        // new item's dialog, adds no second line.
        EXPECT_EQ(lines.size(), 1);
    }
}

// Both editing dialogs say which item they are about, with its price, and
// write every amount with two decimals (the backend offers cheese at 3.5).
TEST_F(NotesDialogsTest, TheDialogsNameTheItemAndItsPriceAndWriteAmountsWithTwoDecimals) {
    struct Case {
        const char* locale;
        QString name;
    };
    for (const Case& c : {Case{"ar_SA", QString::fromUtf8("كباب دجاج")}, Case{"en_EN", QStringLiteral("Chicken Kebab")}}) {
        SCOPED_TRACE(c.locale);
        useLanguage(c.locale);
        const NJson offered = backend->state()["sales_masters"]["notesAddons"]["1001"];
        runTask(sales->addItemsTocart(kebab(std::make_shared<ItemNotesAddonModel>(ItemNotesAddonModel::fromJson(offered)))));
        // The order matters: the first pass puts the line into the cart that the second pass opens
        // as row 0.
        for (const char* dialog : {"new item", "cart line"}) {
            SCOPED_TRACE(dialog);
            if (QString(dialog) == "cart line") {
                runTask(openNotesAlertForLine(0));
                ASSERT_TRUE(topDialog<NotesAlert>());
            } else {
                ASSERT_TRUE(topDialog<NotesAlertToCart>());
            }
            auto* name = find<TextView>("notesItemName");
            auto* price = find<TextView>("notesItemPrice");
            ASSERT_TRUE(name && price);
            EXPECT_EQ(name->text(), c.name);
            EXPECT_EQ(price->text(), "28.00");
            // The name leads and the price ends the line: mirrored in Arabic.
            EXPECT_EQ(name->mapToGlobal(QPoint(0, 0)).x() > price->mapToGlobal(QPoint(0, 0)).x(),
                      QString(c.locale) == "ar_SA");
            auto* addonPrice = find("addonRow_0") ? find("addonRow_0")->findChild<TextView*>("addonPrice") : nullptr;
            ASSERT_TRUE(addonPrice);
            EXPECT_EQ(addonPrice->text(), "3.50");
            tap("addonRow_0");
            tap("addToCartButton");
            EXPECT_FALSE(dialogs->isOpen());
        }
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
        // Empties the cart so that row 0 is the new line in the next language too.
        sales->clearItemsFromCart();
    }
}

TEST_F(NotesDialogsTest, ALineWhoseNotesCannotBeFetchedOpensNoDialog) {
    OrderItems line;
    line.itemId = "9999";
    line.unitId = "U1";
    // An empty list, not an unset one: the line carries no choices, and the dialog depends on what
    // the backend offers for item 9999.
    line.itemNotes = QList<AdditionalNotes>();
    sales->cartItems << line;
    runTask(openNotesAlertForLine(0));
    EXPECT_FALSE(dialogs->isOpen());
    // Recorded toasts read as title, slash, text; the words are English because the fixture starts
    // each test in en_EN.
    EXPECT_EQ(widgets->failedToasts(), QStringList{"Error / No Data Found"});
    runTask(openNotesAlertForLine(5)); // no such line: nothing asked
    // Still the single request from row 0, so the missing row was turned away before any call.
    EXPECT_EQ(backend->requestsTo("api/auth/erp/inventory/item/notes-addons").size(), 1);
}

TEST_F(NotesDialogsTest, TheReadOnlyViewListsAddOnsThenNotesAndOnlyItsCloseGlyphClosesIt) {
    AdditionalNotes cheese;
    cheese.noteType = "ADDON";
    cheese.addOnItemName = "Extra Cheese";
    cheese.addOnItemNameAr = "جبنة إضافية";
    cheese.addOnUnitName = "Portion";
    cheese.price = 5.0;
    cheese.quantity = 2.0;
    AdditionalNotes note;
    note.noteType = "NOTE";
    note.noteEn = "No onions";
    note.noteAr = "بدون بصل";
    // The sauce copies the cheese's unit, price and count, so only its names differ in the
    // expected texts.
    AdditionalNotes sauce = cheese;
    sauce.addOnItemName = "Garlic Sauce";
    sauce.addOnItemNameAr = QString();

    struct Case {
        const char* locale;
        QList<AdditionalNotes> entries;
        QStringList expected;
    };
    // The note is placed between the two add-ons to show that the view regroups the entries. The
    // price shown is for one portion: 5.00 beside a count of 2.0, not 10.00.
    const QList<Case> cases = {
        {"en_EN", {cheese, note, sauce},
         {"(+) Add On", "Extra Cheese", "Portion", "5.00", "2.0", "Garlic Sauce", "Portion", "5.00", "2.0", "(-) Additional Note", "No onions"}},
        // Arabic names, the English one where the Arabic is missing.
        {"ar_SA", {cheese, note, sauce},
         {"(+) إضافات", "جبنة إضافية", "Portion", "5.00", "2.0", "Garlic Sauce", "Portion", "5.00", "2.0", "(-) ملاحظة إضافية", "بدون بصل"}},
        // Add-ons alone have no heading.
        {"en_EN", {cheese}, {"Extra Cheese", "Portion", "5.00", "2.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        useLanguage(c.locale);
        NotesAlertView* view = showNotesAlertView(c.entries);
        ASSERT_TRUE(view);
        EXPECT_EQ(shownTexts(), c.expected);
        view->separateNotesandAddons(); // a rebuild lists each entry once
        EXPECT_EQ(view->notes().size() + view->addons().size(), c.entries.size());
        tapOutside();
        ASSERT_TRUE(dialogs->isOpen());
        tap("notesClose");
        EXPECT_FALSE(dialogs->isOpen());
    }
    // With no entries the view shows the empty screen in place of a list.
    showNotesAlertView({});
    EXPECT_TRUE(topDialog<EmptyScreen>());
}

TEST_F(NotesDialogsTest, TheNotesDialogsReadInBothLanguagesAndMirrorInArabic) {
    for (const QString& locale : {QString("ar_SA"), QString("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        const bool arabic = locale == "ar_SA";
        runTask(sales->addItemsTocart(kebab()));
        ASSERT_TRUE(topDialog<NotesAlertToCart>());
        tap("noteTile_1");
        tap("addonRow_0");
        tapIn("addonRow_0", "addonPlus");
        // A text equal to a translation key means that its translation was not found, so the list
        // must be empty in both languages.
        EXPECT_EQ(rawKeys(), QStringList());
        const QStringList texts = shownTexts();
        EXPECT_TRUE(texts.contains(arabic ? "جبنة إضافية" : "Extra Cheese")) << texts.join("|").toStdString();
        EXPECT_TRUE(texts.contains(arabic ? "حار جدا" : "Extra spicy"));
        EXPECT_TRUE(texts.contains(arabic ? "أضف إلى السلة" : "Add To Cart"));
        // The close glyph stands at the end of the line: left in Arabic.
        QWidget* dialog = topDialog<NotesAlertToCart>();
        QWidget* close = find("notesClose");
        // Measured from the dialog's left edge, since the glyph's own x() counts from its direct
        // parent.
        const int x = close->mapTo(dialog, QPoint(0, 0)).x();
        if (arabic) EXPECT_LT(x, dialog->width() / 2);
        else EXPECT_GT(x, dialog->width() / 2);
        // The first note tile stands at the start: right in Arabic.
        QWidget* first = find("noteTile_0");
        QWidget* second = find("noteTile_1");
        EXPECT_EQ(first->x() > second->x(), arabic);
        // left(2) shortens the locale to "ar" or "en", so each language saves its own picture.
        saveGallery("sales_notes_to_cart_" + locale.left(2));
        tap("addToCartButton");
        ASSERT_TRUE(waitUntil([&] { return !sales->cartItems.isEmpty(); }));

        runTask(openNotesAlertForLine(0));
        ASSERT_TRUE(topDialog<NotesAlert>());
        EXPECT_EQ(rawKeys(), QStringList());
        saveGallery("sales_notes_edit_" + locale.left(2));
        tap("addToCartButton");

        // Shows what the cart line really carries after both dialogs, not entries made by hand.
        showNotesAlertView(sales->cartItems.first().itemNotes.value_or(QList<AdditionalNotes>()));
        EXPECT_EQ(rawKeys(), QStringList());
        saveGallery("sales_notes_view_" + locale.left(2));
        tap("notesClose");
        sales->clearItemsFromCart();
    }
}
