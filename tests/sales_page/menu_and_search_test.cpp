/*
 * Drives the sales page's more menu and the item search behind it with mouse clicks and typed
 * text, then checks both the widgets and the shared state they change. Most tests go through
 * openMenu, which shows the page if needed and taps the tab; the search ones tap on to the search
 * dialog and read it through searchDialog. Two tests put a catalogue of their own in place of the
 * loaded one, to try paging and name matching, and some call the sales object directly with no
 * page shown. The helpers at the top turn the menu and the result list into string lists that can
 * be compared whole.
 */
#include "page_fixture.h"

#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/text_view.h"
#include "platform/translator.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_item_search.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "modules/sales/screens/search_alert_tile.h"
#include "support/typing.h"

#include <QScrollBar>
#include <QLineEdit>
#include <QListView>

namespace {

// Returns the texts of the visible labels from top to bottom. findChildren follows the object
// tree, which need not match the layout, so the labels are sorted by their y position within the
// menu.
QStringList menuEntries(QWidget* menu) {
    QStringList out;
    QList<TextView*> labels;
    for (TextView* t : menu->findChildren<TextView*>("menuLabel"))
        if (t->isVisibleTo(menu)) labels << t;
    std::sort(labels.begin(), labels.end(), [menu](QWidget* a, QWidget* b) {
        return a->mapTo(menu, QPoint()).y() < b->mapTo(menu, QPoint()).y();
    });
    for (TextView* t : labels)
        out << t->text();
    return out;
}

// Reads only the rows the list holds at the moment. For a catalogue longer than a page that is
// fewer than the matches until the list has been scrolled.
QStringList rows(SearchAlertTile* tile) {
    QStringList out;
    for (int i = 0; i < tile->rowCount(); ++i)
        out << tile->rowText(i);
    return out;
}

} // namespace

class MoreMenuTest : public SalesPageTest {
protected:
    void SetUp() override {
        SalesPageTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the set-up would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        // The pointer is kept as the counting type so that a test can read loads, while the
        // registry holds the object under SelfOrderController.
        selfOrders = new CountingSelfOrders();
        Registry::instance().put<SelfOrderController>(selfOrders);
        loadCatalogue();
    }
    // The page with the more menu opened from its tab.
    SalesMoreMenu* openMenu() {
        // A page already shown is used again. A test that clears the window has to set page to
        // null first, or the tap would go to the old page.
        if (!page) page = show<Sales>();
        tap(page, "orderTabMore");
        // Null when no dialog is open or the top one holds no menu. An ASSERT cannot be used in a
        // function that returns a value, so callers check the result themselves.
        auto* menu = dialogs->topContent() ? dialogs->topContent()->findChild<SalesMoreMenu*>() : nullptr;
        EXPECT_TRUE(menu);
        return menu;
    }
    SearchAlertTile* searchDialog() const {
        return dialogs->topContent() ? dialogs->topContent()->findChild<SearchAlertTile*>() : nullptr;
    }
    Sales* page = nullptr;
    CountingSelfOrders* selfOrders = nullptr;
};

TEST_F(MoreMenuTest, TheMenuOffersItsEntriesByMerchantTypeAndChosenList) {
    struct Case {
        const char* merchant;
        const char* selected;
        QStringList entries;
    };
    // The two inputs each take away one entry: pending_label drops Search Item and SERVICE drops
    // Table Self Order. Together they leave Pending Orders alone, as in the last case.
    const QList<Case> cases = {
        {"RESTAURANT", "take_out_label", {"Pending Orders", "Search Item", "Table Self Order"}},
        {"RESTAURANT", "pending_label", {"Pending Orders", "Table Self Order"}},
        {"SERVICE", "external_service_label", {"Pending Orders", "Search Item"}},
        {"SERVICE", "pending_label", {"Pending Orders"}},
    };
    auto* shownPage = show<Sales>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.merchant) + " " + c.selected);
        auth->merchantType = c.merchant;
        sales->selectedOrderType = c.selected;
        // Merchant type and chosen list are set before the menu opens, and each pass closes it
        // again, so every case is checked on a newly opened menu.
        openSalesMoreMenu();
        flush();
        ASSERT_TRUE(dialogs->topContent());
        auto* menu = dialogs->topContent()->findChild<SalesMoreMenu*>();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menuEntries(menu), c.entries);
        dialogs->closeTop();
        flush();
    }
    Q_UNUSED(shownPage);
    // The more tab opens it near the top, 228 by 200; a tap outside closes it.
    auth->merchantType = "RESTAURANT";
    // The loop above ended on SERVICE with pending_label, which gives a single entry. Both values
    // are set again so that the count of three below holds.
    sales->selectedOrderType = "take_out_label";
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        clearWindow();
        // Makes openMenu show a new page, now in the language just chosen.
        page = nullptr;
        SalesMoreMenu* menu = openMenu();
        ASSERT_TRUE(menu);
        auto* card = dialogs->topContent()->findChild<CardView*>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->boxRect().size(), QSize(SalesMoreMenu::kWidth, SalesMoreMenu::kHeight));
        EXPECT_LT(card->mapTo(window.get(), QPoint()).y(), 100);
        // It stands under the more button, its start edge at the button's
        // start edge: the left in English, the right in Arabic.
        QWidget* more = shownChild(page, "orderTabMore");
        ASSERT_TRUE(more);
        const QRect button(more->mapTo(window.get(), QPoint()), more->size());
        // boxRect is in the card's own coordinates, so its corner is mapped to the window rather
        // than the card's corner.
        const QRect box(card->mapTo(window.get(), card->boxRect().topLeft()), card->boxRect().size());
        // QRect::bottom() is top plus height minus one: a button at y 40 with height 30 has bottom
        // 69, and the box may then start anywhere from 69 to 79.
        EXPECT_GE(box.top(), button.bottom());
        EXPECT_LE(box.top(), button.bottom() + 10);
        if (locale == "en_EN") EXPECT_EQ(box.left(), button.left());
        else EXPECT_EQ(box.right(), button.right());
        EXPECT_EQ(menuEntries(menu).size(), 3);
        saveGallery("sales_more_menu_" + locale.left(2));
        QTest::mouseClick(dialogs->topContent()->parentWidget(), Qt::LeftButton, {},
                          QPoint(5, window->height() - 5));
        flush();
        EXPECT_FALSE(dialogs->isOpen());
    }
}

TEST_F(MoreMenuTest, ThePendingEntryListsTheFirstPageAndKeepsThePrices) {
    SalesMoreMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    // The price is noted after setPrice, so the comparison below shows whether the tap itself
    // changed it.
    sales->setPrice("M");
    const auto listPrice = sales->categoryPages[0][0].selectedUnit->salesPrice;
    // This flag and the page number start at values other than the expected ones, so the checks
    // pass only if the tap resets them.
    common->isReservationOrder = true;
    sales->pendingListPage = 3;
    // Emptied just before the tap, so that the request found below is one that came after it.
    backend->clearLog();
    tap(menu, "menuPending");
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_EQ(sales->selectedOrderType, "pending_label");
    EXPECT_EQ(sales->pendingListPage, 1);
    EXPECT_TRUE(sales->showPendingList);
    EXPECT_EQ(sales->categoryPages[0][0].selectedUnit->salesPrice, listPrice);
    const QString path = "api/auth/erp/counter/list-pending-orders/by-counter/lite";
    ASSERT_TRUE(waitUntil([&] { return !bodies(path).isEmpty(); }));
    EXPECT_EQ(bodies(path).last()["pageNumber"], 1);
    EXPECT_EQ(bodies(path).last()["status"], "PAY");
    // Waits for the load to finish so that it is not still running when the test ends.
    ASSERT_TRUE(waitUntil([&] { return !sales->pendingListLoading; }));
}

TEST_F(MoreMenuTest, TheSelfOrderEntryOpensTheInboxAndClearsTheDot) {
    home->hasNewActivity = true;
    home->moduleCode.set("SALE");
    int dotUpdates = 0;
    // Registered before the menu opens, so the count of one covers opening the menu as well as
    // tapping the entry.
    onUpdate(home, {"new-self-order"}, window.get(), [&] { ++dotUpdates; });
    SalesMoreMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    tap(menu, "menuSelfOrder");
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_FALSE(home->hasNewActivity);
    EXPECT_EQ(selfOrders->loads, 1);
    EXPECT_EQ(home->moduleCode(), "SELFORDER");
    EXPECT_TRUE(home->isSelfOrderView());
    EXPECT_EQ(dotUpdates, 1);
}

TEST_F(MoreMenuTest, TheSearchListsEveryEntryMatchesNamePrefixesByLayoutAndAPickAddsTheEntry) {
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        const bool english = locale == "en_EN";
        SalesMoreMenu* menu = openMenu();
        ASSERT_TRUE(menu);
        tap(menu, "menuSearchItem");
        SearchAlertTile* tile = searchDialog();
        ASSERT_TRUE(tile);
        EXPECT_EQ(dialogs->topContent()->size(), QSize(500, 768 - 100));
        EXPECT_EQ(tile->field()->maxLength(), 240);
        EXPECT_EQ(tile->field()->width(), 400);
        // Every entry, sorted by its English text.
        EXPECT_EQ(sales->searchResults.size(), 5);
        if (english) {
            EXPECT_EQ(rows(tile), QStringList({"Chicken Kebab Half", "Chicken Kebab Plate", "Family Meal Box",
                                               "Fresh Lemon Mint Cup", "Lamb Kofta Plate"}));
        } else {
            // The order stays that of the English texts, so the first row is the Arabic text of
            // Chicken Kebab Half.
            EXPECT_EQ(rows(tile).first(), QString::fromUtf8("كباب دجاج -نصف"));
        }

        // Prefixes of the item name in the layout's language, in any case.
        struct Query {
            QString text;
            QStringList english;
            int arabicMatches;
        };
        // The same text gives different results by layout: "ch" finds two English names and no
        // Arabic one, while the Arabic words find nothing in English.
        const QList<Query> queries = {
            {"ch", {"Chicken Kebab Half", "Chicken Kebab Plate"}, 0},
            {"CHICKEN K", {"Chicken Kebab Half", "Chicken Kebab Plate"}, 0},
            {"kebab", {}, 0}, // a word inside the name is no prefix
            {"zz", {}, 0},
            {QString::fromUtf8("كفتة"), {}, 1},
            {QString::fromUtf8("كباب"), {}, 2},
            {"",
             {"Chicken Kebab Half", "Chicken Kebab Plate", "Family Meal Box", "Fresh Lemon Mint Cup",
              "Lamb Kofta Plate"},
             5},
        };
        for (const Query& q : queries) {
            SCOPED_TRACE(q.text.toStdString());
            // The selection makes the typed text replace the last query. For the empty query there
            // is nothing to type, so Backspace deletes the selection instead.
            tile->field()->selectAll();
            if (q.text.isEmpty()) {
                QTest::keyClick(tile->field(), Qt::Key_Backspace);
            } else {
                typeText(tile->field(), q.text);
            }
            flush();
            if (english) {
                EXPECT_EQ(rows(tile), q.english);
            } else {
                EXPECT_EQ(rows(tile).size(), q.arabicMatches);
            }
            // Holds because the five entries fit in one page; a longer result would show fewer
            // rows than matches at first.
            EXPECT_EQ(tile->rowCount(), sales->searchResults.size());
            // A search that finds nothing says so; otherwise that line is away.
            auto* none = tile->findChild<TextView*>(QStringLiteral("searchNoResult"));
            ASSERT_TRUE(none);
            EXPECT_EQ(none->isVisibleTo(tile), !q.text.isEmpty() && tile->rowCount() == 0);
            EXPECT_EQ(none->text(), trKey(QStringLiteral("no_data_found_label")));
        }

        // Type a prefix, then pick the second row.
        typeText(tile->field(), english ? "fresh" : QString::fromUtf8("ليمون"));
        flush();
        ASSERT_EQ(tile->rowCount(), 1);
        saveGallery("sales_item_search_" + locale.left(2));
        // visualRect is in viewport coordinates, which is why the click goes to the viewport and
        // not to the list.
        const QRect r = tile->list()->visualRect(tile->list()->model()->index(0, 0));
        QTest::mouseClick(tile->list()->viewport(), Qt::LeftButton, {}, r.center());
        flush();
        EXPECT_FALSE(dialogs->isOpen());
        ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
        // The cart holds the item name alone, while the row's text also ends in "Cup".
        EXPECT_EQ(sales->cartItems[0].itemName.value_or(""), "Fresh Lemon Mint");
        ASSERT_TRUE(waitUntil([&] { return sales->searchResults.isEmpty(); }));
        EXPECT_TRUE(sales->searchResults.entries.isEmpty()); // the catalogue is let go
        // Without this the Arabic pass would start with an entry in the cart, and its wait for one
        // entry could end before its own pick was added.
        sales->clearItemsFromCart();
    }
}

// A long catalogue: the dialog presents the search's matches in place (the
// catalogue's own list, not a copy), holds a page of rows and adds the next
// page as the list is scrolled to its end, in the catalogue's order; a new
// search shows its matches from the top.
TEST_F(MoreMenuTest, ALongCatalogueIsListedAPageAtATimeAsItIsScrolled) {
    const StoreItemsModel sample = sales->restaurantItems.first();
    QList<StoreItemsModel> many;
    for (int n = 0; n < 250; ++n) {
        StoreItemsModel e = sample;
        // Padding to three digits, 7 giving "Item 007", keeps text order equal to number order and
        // makes "item 2" match exactly 200 to 249.
        e.itemName = QString("Item %1").arg(n, 3, 10, QChar('0'));
        e.searchName = e.itemName;
        many << e;
    }
    sales->restaurantItems = CatalogueEntries::whole(many);
    SalesMoreMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    tap(menu, "menuSearchItem");
    SearchAlertTile* tile = searchDialog();
    ASSERT_TRUE(tile);
    EXPECT_TRUE(sales->searchResults.entries.isSharedWith(sales->restaurantItems));
    EXPECT_EQ(sales->searchResults.size(), 250);
    EXPECT_EQ(tile->rowCount(), SearchAlertTile::kPageRows);
    EXPECT_EQ(tile->rowText(99), "Item 099");
    // The steps rest on pages of 100 rows, the third holding only the 50 that are left.
    for (const int shown : {200, 250}) {
        EXPECT_TRUE(waitUntil([&] {
            // Scrolls on every try, since the end moves down as rows are added. The wait accepts
            // more rows than asked for, and the exact check after it catches a page added too
            // early.
            tile->list()->scrollToBottom();
            return tile->rowCount() >= shown;
        }));
        EXPECT_EQ(tile->rowCount(), shown);
    }
    QStringList expected;
    for (int n = 0; n < 250; ++n) expected << QString("Item %1").arg(n, 3, 10, QChar('0'));
    // Comparing the whole list shows a row skipped or repeated where two pages meet.
    EXPECT_EQ(rows(tile), expected);

    typeText(tile->field(), "item 2");
    flush();
    EXPECT_TRUE(sales->searchResults.entries.isSharedWith(sales->restaurantItems));
    EXPECT_EQ(rows(tile), expected.mid(200));
    // The list stood at its end after the paging above, so zero shows that the new search moved it
    // back to the top.
    EXPECT_EQ(tile->list()->verticalScrollBar()->value(), 0);
}

// The compared names lie end to end: a name that ends where the next one
// begins is no match for a text that runs on into its neighbour, and a name
// matches whole or by its beginning only, in the catalogue's order.
TEST_F(MoreMenuTest, TheSearchComparesEachNameAloneWhereverItEnds) {
    const StoreItemsModel sample = sales->restaurantItems.first();
    QList<StoreItemsModel> entries;
    // Joined, these read "AbCdabcdABCAb", so "abc" also occurs at the very start, across "Ab" and
    // "Cd". Only entries 3 and 4 may be found for it. The empty name must not shift its
    // neighbours.
    for (const char* name : {"Ab", "Cd", "", "abcd", "ABC", "Ab"}) {
        StoreItemsModel e = sample;
        e.itemName = QString::fromLatin1(name);
        e.searchName = e.itemName;
        entries << e;
    }
    sales->restaurantItems = CatalogueEntries::whole(entries);
    // Gives positions in the catalogue and not texts, because "Ab" is there twice and only the
    // position tells entry 0 from entry 5.
    const auto found = [this](const QString& text) {
        sales->searchItems(text);
        std::vector<qsizetype> rows;
        for (qsizetype i = 0; i < sales->searchResults.size(); ++i)
            rows.push_back(sales->searchResults.rows[size_t(i)]);
        return rows;
    };
    EXPECT_EQ(found("abc"), (std::vector<qsizetype>{3, 4}));
    EXPECT_EQ(found("AbCd"), (std::vector<qsizetype>{3}));
    EXPECT_EQ(found("abcde"), (std::vector<qsizetype>{}));
    // "bc" occurs inside "abcd" and across the join of "Ab" and "Cd", yet no name begins with it.
    EXPECT_EQ(found("bc"), (std::vector<qsizetype>{}));
    EXPECT_EQ(found("a"), (std::vector<qsizetype>{0, 3, 4, 5}));
    EXPECT_EQ(found("c"), (std::vector<qsizetype>{1}));
    sales->searchItems(QString());
    // An empty search lists everything, the entry with the empty name included, though "a" and "c"
    // leave that one out.
    EXPECT_EQ(sales->searchResults.size(), 6);
}

TEST_F(MoreMenuTest, APickBeyondTheResultsAddsNothingAndEmptiesTheLists) {
    sales->openItemSearch();
    ASSERT_EQ(sales->searchResults.size(), 5);
    // With five results the valid positions are 0 to 4. The pick must still end the search,
    // dropping both the matches and the catalogue they refer to.
    runTask(sales->pickSearchResult(7));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_TRUE(sales->searchResults.isEmpty());
    EXPECT_TRUE(sales->searchResults.entries.isEmpty());
}
