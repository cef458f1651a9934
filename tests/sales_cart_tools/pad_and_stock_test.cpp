// The number pad's done checks and keys, and the stock dialog its stock key
// opens, against the backend double.

#include "cart_tools_fixture.h"

#include "common/components/text_view.h"
#include "modules/sales/screens/sub_screens/item_stock_detail_alert_view.h"
#include "modules/sales/screens/sub_screens/numberpad/common_number_pad.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"

namespace {

// The stock tests both route replies under this path and read the last request body from it, so it
// has to equal the path the stock key posts to.
const QString kStockPath = "api/auth/erp/inventory/get-stock-summary";

// A test puts a line into the cart, opens the pad on it and taps keys by widget name. The results
// are then read from the shared sales state, the dialog stack and the recorded toasts.
class PadAndStockTest : public CartToolsTest {
protected:
    // Taps one key per character, so "2.5" taps key_2, key_dot and key_5. An empty string taps
    // nothing.
    void press(const QString& keys) {
        for (QChar k : keys) tap(k == '.' ? QString("key_dot") : QString("key_") + k);
    }
    QString shown(const QString& name) {
        auto* view = find<TextView>(name);
        return view ? view->text() : QString("<none>");
    }
    // The stock backend answers with this list for every item.
    void stockReply(const TestBackend::Json& data) {
        // The handler runs after this method has returned, so it holds its own copy of the data.
        backend->route("POST", kStockPath, [data](const TestBackend::Request&) { return TestBackend::Reply::ok(data); });
    }
    // Null unless the stock dialog is the topmost one, so it also tells whether a lookup opened
    // it.
    ItemStockDetailAlertView* stockDialog() { return topDialog<ItemStockDetailAlertView>(); }
    // Opens the pad of the one cart line and taps its stock key.
    void lookUpStock(OrderItems cartLine) {
        // The line needs stock effect "Y", or the pad has no stock key to tap.
        sales->cartItems = {std::move(cartLine)};
        ASSERT_TRUE(numberpad(QString("1"), 0, true));
        tap("key_stock");
        // The reply arrives asynchronously. A failed assertion here leaves only this helper, so
        // callers check for the dialog themselves.
        ASSERT_TRUE(settled());
        flush();
    }
};

TEST_F(PadAndStockTest, TheDoneKeyRefusesZeroInAnySpellingAndMalformedEntries) {
    struct Case {
        const char* keys;
        QString entryAfter; // the entry after done
        QString toast;      // "" none
        QString quantity;   // the line's quantity after done
    };
    const QString missing = "Error / Item quantity missing";
    const QString invalid = "Error / Item quantity not valid";
    // A typed zero is refused and the entry becomes 1, while a malformed entry stays as typed.
    // "0." counts as malformed because of its trailing dot, but ".5" is accepted and stored as
    // "0.5".
    const QList<Case> cases = {
        {"", "", "", "3"}, // nothing typed: the line keeps its quantity
        {"0", "1", missing, "3"},
        {"00", "1", missing, "3"},
        {"0.0", "1", missing, "3"},
        {"0.00", "1", missing, "3"},
        {".0", "1", missing, "3"},
        {".", ".", invalid, "3"},
        {"0.", "0.", invalid, "3"},
        {"2.", "2.", invalid, "3"},
        {"1.2.3", "1.2.3", invalid, "3"},
        {".5", ".5", "", "0.5"},
        {"2.25", "2.25", "", "2.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        sales->cartItems = {line("1001", "3")};
        sales->calculateTotalnew();
        // Toasts pile up across cases, and the check below compares the whole list.
        clearToasts();
        ASSERT_TRUE(numberpad(QString("3"), 0, true));
        press(c.keys);
        tap("key_done");
        EXPECT_EQ(sales->numberPadQuantity, c.entryAfter);
        EXPECT_EQ(failedToasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        // An accepted entry closes the pad; a refused one leaves it open for correction.
        EXPECT_EQ(dialogs->isOpen(), !c.toast.isEmpty());
        EXPECT_EQ(sales->cartItems[0].purchaseCount, c.quantity);
        if (c.toast == missing) {
            // A second done applies the quantity 1 the entry became.
            tap("key_done");
            EXPECT_FALSE(dialogs->isOpen());
            EXPECT_EQ(sales->cartItems[0].purchaseCount, "1");
            EXPECT_DOUBLE_EQ(sales->cartItems[0].totalAmount.value_or(-1), 10.0);
        }
        // Refused entries leave the pad open, and it must not lie under the next case's pad.
        while (dialogs->closeTop()) {
        }
    }
}

TEST_F(PadAndStockTest, TheEntryTakesFifteenCharactersAndTheStockKeyOnlyForStockItems) {
    for (const char* effect : {"Y", "N", ""}) {
        SCOPED_TRACE(effect);
        sales->cartItems = {line("1001", "3", effect)};
        ASSERT_TRUE(numberpad(QString("3"), 0, false));
        EXPECT_EQ(bool(find("key_stock")), QString(effect) == "Y");
        EXPECT_FALSE(find("key_remove"));
        // Seventeen digits are typed; the last two, 6 and 7, are dropped.
        press("12345678901234567");
        EXPECT_EQ(sales->numberPadQuantity, "123456789012345");
        EXPECT_EQ(find<QLineEdit>("numberPadDisplay")->text(), "123456789012345");
        // Closing discards the entry, so the line keeps its quantity of 3.
        tap("key_close");
        EXPECT_FALSE(dialogs->isOpen());
        EXPECT_EQ(sales->cartItems[0].purchaseCount, "3");
    }
}

TEST_F(PadAndStockTest, TheStockDialogShowsTheLineInTheInterfaceLanguageOverThePad) {
    struct Case {
        const char* locale;
        const char* itemId;
        std::optional<TestBackend::Json> reply; // none: the demo stock records
        bool arabicItemName;
        QString item, unit, stock;
    };
    // Counts are compared as text, so "0.0" for an item without records and "0" for a negative or
    // missing count are not interchangeable.
    const QList<Case> cases = {
        {"en_EN", "1001", std::nullopt, true, "Kebab", "Plate", "42.0"},
        {"ar_SA", "1001", std::nullopt, true, "كباب", "طبق", "42.0"},
        // No stock records in the warehouse: the line's names with 0.
        {"en_EN", "9999", std::nullopt, true, "Kebab", "Plate", "0.0"},
        // A negative or missing count shows 0.
        {"en_EN", "1001", TestBackend::Json::array({{{"stockCount", -4.5}}}), true, "Kebab", "Plate", "0"},
        {"ar_SA", "1001", TestBackend::Json::array({TestBackend::Json::object()}), true, "كباب", "طبق", "0"},
        // No Arabic item name: the English one in the Arabic interface.
        {"ar_SA", "1002", std::nullopt, false, "Kebab", "طبق", "3.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.itemId);
        useLanguage(c.locale);
        // Without a reply of its own, a case relies on the demo routes being in place.
        if (c.reply) stockReply(*c.reply);
        OrderItems l = line(c.itemId, "1", "Y");
        if (!c.arabicItemName) l.itemNamewithtAR = std::nullopt;
        lookUpStock(l);
        ASSERT_TRUE(stockDialog());
        EXPECT_EQ(lastBody(kStockPath)["itemId"], c.itemId);
        EXPECT_EQ(shown("stockTitle"), t("stock_label"));
        EXPECT_EQ(shown("stockItem"), c.item);
        EXPECT_EQ(shown("stockUnit"), c.unit);
        EXPECT_EQ(shown("stockCount"), c.stock);
        EXPECT_EQ(rawKeys(), QStringList());
        EXPECT_TRUE(failedToasts().isEmpty());
        // The value stands at the end side: left in Arabic.
        EXPECT_EQ(find("stockCount")->mapTo(stockDialog(), QPoint()).x() < stockDialog()->width() / 2,
                  QString(c.locale) == "ar_SA");
        // Closing the stock dialog leaves the pad open.
        ASSERT_TRUE(dialogs->closeTop());
        // The pad was opened first and lies beneath the stock dialog, so it becomes the top one
        // again.
        EXPECT_TRUE(topDialog<NumberPad>());
        while (dialogs->closeTop()) {
        }
        // Puts the demo routes back. Otherwise the empty record of the fifth case would also
        // answer the sixth, which expects 3.5 from the demo stock.
        registerAllRoutes(*backend);
    }
}

TEST_F(PadAndStockTest, ASummaryWithoutAnItemNameShowsNoDataFound) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(locale);
        // The empty summary is set directly and the dialog opened without the pad, so no lookup
        // can fill in a name.
        sales->stockSummary = ItemStockSummeryResponseModel();
        ASSERT_TRUE(itemStockDetailAlert());
        EXPECT_EQ(shown("stockNoData"), t("no_data_found_label"));
        EXPECT_FALSE(find("stockItem"));
        dialogs->closeTop();
    }
}

TEST_F(PadAndStockTest, ARefusedOrFailedLookupOpensNoDialogAndSaysWhy) {
    struct Case {
        const char* what;
        TestBackend::Reply reply;
        QString toast;
    };
    // Both kinds of failure must show the backend's own message after "Error / ".
    const QList<Case> cases = {
        {"refused", TestBackend::Reply::fail("Item not in warehouse"), "Error / Item not in warehouse"},
        {"bad request", TestBackend::Reply::badRequest("Warehouse missing"), "Error / Warehouse missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearToasts();
        // Routing the same path again replaces the previous case's reply.
        backend->route("POST", kStockPath, [reply = c.reply](const TestBackend::Request&) { return reply; });
        lookUpStock(line("1001", "1", "Y"));
        EXPECT_FALSE(stockDialog());
        EXPECT_TRUE(topDialog<NumberPad>()); // the pad stays as it was
        EXPECT_EQ(failedToasts(), QStringList{c.toast});
        while (dialogs->closeTop()) {
        }
    }
}

TEST_F(PadAndStockTest, GalleryOfThePadsAndTheStockDialog) {
    for (const QString& locale : {QString("ar_SA"), QString("en_EN")}) {
        useLanguage(locale);
        // "ar_SA" gives "ar", which keeps the pictures of the two languages apart.
        const QString lang = locale.left(2);
        // Stock effect "N" gives the plain pad, without the stock key, for the first picture.
        sales->cartItems = {line("1001", "3", "N")};
        numberpad(QString("3"), 0, true);
        press("2.5");
        EXPECT_EQ(rawKeys(), QStringList());
        saveGallery("cart_tools_number_pad_" + lang);
        tap("key_close");
        // Reopens the pad on a stock item. The lookup also opens the stock dialog, which has to
        // close before the pad with its stock key can be pictured.
        lookUpStock(line("1001", "3", "Y"));
        dialogs->closeTop(); // the stock dialog, back to the pad
        ASSERT_TRUE(find("key_stock"));
        saveGallery("cart_tools_number_pad_stock_key_" + lang);
        // The pad is still open, so a second tap brings the stock dialog back for the last
        // picture.
        tap("key_stock");
        ASSERT_TRUE(settled());
        ASSERT_TRUE(stockDialog());
        saveGallery("cart_tools_stock_dialog_" + lang);
        while (dialogs->closeTop()) {
        }
    }
}

} // namespace
