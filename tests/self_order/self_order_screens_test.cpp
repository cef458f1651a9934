// The self-order inbox as the cashier sees it, against the backend double:
// the tiles, the search, the card of a picked order with its decisions, the
// notes dialog, the new-order popup and the phone layout's inbox and sheet.

#include "sales_page/page_fixture.h"

#include "common/components/app_colors.h"
#include "common/components/bottom_sheet.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/common_loading.h"
#include "common/screens/empty_screen.h"
#include "modules/sales/mobile_screens/mobile_sales.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "modules/self_order/screens/self_order_screen.h"
#include "modules/self_order/self_order_alert.h"

#include <QLineEdit>

namespace {

// Drives the inbox widgets with mouse clicks and key presses and checks what is then on show, with
// the controller talking to a backend double. Orders come either from a request through
// loadInbox() or straight from JSON through useOrders(), and screens are redrawn by update() with
// a view id followed by flush(). Picking or deciding an order runs asynchronously, so tests wait
// on the controller's flags and flush before they look at widgets. Widgets are found by object
// name, which makes those names part of what the screens must keep. Controller, dialogs and home
// page are shared by the screen, the popup and the phone layout.
const QSize kInboxPhone(400, 800);
// The two request paths that are looked up in the backend double's log, for the list and for a
// decision.
const QString kInboxListPath = QStringLiteral("api/online/counter/order/pending/list");
const QString kInboxStatusPath = QStringLiteral("api/online/counter/order/status/update");

// One line of an order as the list gives it.
Json inboxLine(const char* name, const char* nameAr, int n) {
    return {{"orderItemId", std::string("L") + std::to_string(n)},
            {"itemId", "1001"},
            {"itemName", name},
            {"itemNameAr", nameAr},
            {"unitName", "Plate"},
            {"unitNameAr", "طبق"},
            {"itemUnitPrice", 10.0},
            {"purchaseCount", std::to_string(n)}};
}

// Adds the self-order controller and the new-order popup to the sales page fixture, with helpers
// that find tiles and texts the way a reader of the screen would.
class SelfOrderScreensTest : public SalesPageTest {
protected:
    void SetUp() override {
        SalesPageTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        inbox = ensureRegistered<SelfOrderController>();
        installSelfOrderPopup();
    }
    void TearDown() override {
        // The popup's hook is emptied before the base fixture is taken down, so it cannot be
        // called once the page behind it is gone.
        setSelforderNotificationPopup({});
        SalesPageTest::TearDown();
    }

    // The branch's waiting orders from the backend.
    void loadInbox() {
        runTask(inbox->getSelfOrdersList());
        // A failed ASSERT returns from this helper but not from the test, which is why callers
        // wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(inbox->selfOrderList.size(), 3);
        flush();
    }
    // Orders made up for what the backend's demo orders do not show.
    void useOrders(const Json& orders) {
        // The list is replaced without a request, so the screen learns of it only through the
        // update below. Call this after the screen is shown, or before the popup is opened.
        inbox->selfOrderList = selfOrdersFromJson(orders);
        inbox->update({QStringLiteral("self-order")});
        flush();
    }
    // Returns the tiles on show, sorted by where they stand in the window, so that index 0 is the
    // first one read in either language.
    QList<SelfOrderTile*> tiles(QWidget* root) const {
        QList<SelfOrderTile*> out;
        for (auto* t : root->findChildren<SelfOrderTile*>())
            if (t->isVisibleTo(window.get())) out << t;
        // In reading order: rows down, and along a row as the language reads.
        const bool rtl = QApplication::layoutDirection() == Qt::RightToLeft;
        // Positions are mapped to the window because each tile's own position is relative to its
        // parent. With two tiles in a row at x 10 and x 200, English puts 10 first and Arabic 200.
        std::sort(out.begin(), out.end(), [this, rtl](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(window.get(), QPoint()), pb = b->mapTo(window.get(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : (rtl ? pa.x() > pb.x() : pa.x() < pb.x());
        });
        return out;
    }
    static QString textOf(QWidget* root, const char* name) {
        auto* t = root->findChild<TextView*>(QString::fromLatin1(name));
        return t ? t->text() : QStringLiteral("<none>");
    }
    // Collects texts without asking whether the views are visible, unlike tiles(), so a hidden row
    // would be counted too.
    static QStringList textsNamed(QWidget* root, const char* name) {
        QStringList out;
        for (auto* t : root->findChildren<TextView*>(QString::fromLatin1(name))) out << t->text();
        return out;
    }
    // Finds a tile by its band text, such as "T1 (3)" for table and line count. The first match in
    // reading order wins; without a match the result is null, which tapWidget() reports as a
    // failure.
    SelfOrderTile* tileOf(QWidget* root, const QString& band) {
        for (SelfOrderTile* t : tiles(root))
            if (textOf(t, "selfOrderBandText") == band) return t;
        return nullptr;
    }
    // Clicks the middle of the widget, so a child lying there may be the one that takes the click.
    // On null the test is marked as failed, but the caller goes on with its next line.
    void tapWidget(QWidget* w) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        flush();
    }
    // Types into the inbox's search field.
    void typeSearch(SelfOrderScreen* screen, const QString& text) {
        QLineEdit* edit = screen->searchField()->lineEdit();
        edit->setFocus();
        // Selecting everything makes the typed keys replace the old search. An empty text has no
        // keys to type, so Backspace deletes the selection instead.
        edit->selectAll();
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
        else QTest::keyClicks(edit, text);
        flush();
    }
    QWidget* card(QWidget* root) const { return shownChild<QWidget>(root, QStringLiteral("selfOrderCard")); }

    // Set in SetUp() and not deleted here. Tests read its flags to know when a request has ended
    // and write its fields to set up a state.
    SelfOrderController* inbox = nullptr;
};

TEST_F(SelfOrderScreensTest, TilesShowBandTableCountItemRowsMoreTimeAmountAndDateInBothLanguages) {
    Json fiveLines = Json::array();
    for (int i = 1; i <= 5; ++i) fiveLines.push_back(inboxLine(("Dish " + std::to_string(i)).c_str(), "طبق", i));
    // The first order has every value a tile shows and more lines than fit; the second lacks the
    // table name, the amount and the time, to show what stands in for them.
    const Json orders = Json::array(
        {{{"orderRefId", "SO-C"}, {"orderStatus", "C"}, {"tableName", "T9"}, {"tableNameAr", "طاولة 9"}, {"tableId", 9},
          {"totalPayableAmt", 94.3}, {"addDateTime", "2026-03-04 12:05:00"}, {"onlineOrderItems", fiveLines}},
         {{"orderRefId", "SO-P"}, {"orderStatus", "P"}, {"tableId", 7},
          {"onlineOrderItems", Json::array({inboxLine("Kebab", "كباب", 1), inboxLine("Water", "ماء", 2)})}}});
    for (const char* lang : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(lang);
        // The language is set before the screen is built, and the window is cleared at the end of
        // each round, so no text or direction is left over from the other language.
        useLanguage(QString::fromLatin1(lang));
        auto* screen = show<SelfOrderScreen>();
        useOrders(orders);
        const QList<SelfOrderTile*> shown = tiles(screen);
        ASSERT_EQ(shown.size(), 2);
        SelfOrderTile* cancelled = shown[0];
        SelfOrderTile* pending = shown[1];
        // The table's name in the screen's language.
        EXPECT_EQ(textOf(cancelled, "selfOrderBandText"), lang[0] == 'e' ? QString("T9 (5)") : QString("طاولة 9 (5)"));
        // Without a table name the band uses the table's id, here the number 7.
        EXPECT_EQ(textOf(pending, "selfOrderBandText"), "7 (2)");
        // The band's fill goes by the order's status: black for "C", another colour for "P".
        EXPECT_EQ(cancelled->findChild<BoxView*>("selfOrderBand")->fill(), QColor(Qt::black));
        EXPECT_EQ(pending->findChild<BoxView*>("selfOrderBand")->fill(), AppColors::argb(0xFF0F7BCF));
        EXPECT_EQ(textsNamed(cancelled, "selfOrderItemName").size(), 2);
        // Five lines less the two on show leave 3. The pending order has just two lines, so its
        // tile has no such view at all.
        EXPECT_EQ(textOf(cancelled, "selfOrderMore"), "+ 3 " + tr("pending_list_more_label"));
        EXPECT_EQ(textOf(pending, "selfOrderMore"), "<none>");
        EXPECT_EQ(textsNamed(pending, "selfOrderItemName"),
                  (lang[0] == 'e' ? QStringList{"Kebab", "Water"} : QStringList{"كباب", "ماء"}));
        EXPECT_EQ(textsNamed(pending, "selfOrderItemCount"), (QStringList{"1", "2"}));
        EXPECT_EQ(textOf(cancelled, "selfOrderTime"), "12:05:00");
        // The tile pads the amount to two decimals, so 94.3 becomes 94.30; an order without an
        // amount shows 0.00.
        EXPECT_EQ(textOf(cancelled, "selfOrderAmount"), "94.30");
        // Looks for the year alone, which leaves the layout of the date open in both languages.
        EXPECT_TRUE(textOf(cancelled, "selfOrderDate").contains("2026"));
        // No time stamp, no amount: nothing made up.
        EXPECT_EQ(textOf(pending, "selfOrderTime"), "");
        EXPECT_EQ(textOf(pending, "selfOrderDate"), "");
        EXPECT_EQ(textOf(pending, "selfOrderAmount"), "0.00");
        EXPECT_EQ(cancelled->height(), 160);
        // Arabic starts the row at the right.
        const bool rtl = lang[0] == 'a';
        // The cancelled order is first in the list, so it must be the one further right exactly
        // when the language is Arabic.
        EXPECT_EQ(cancelled->mapTo(window.get(), QPoint()).x() > pending->mapTo(window.get(), QPoint()).x(), rtl);
        clearWindow();
    }
}

TEST_F(SelfOrderScreensTest, TheGridHasFourColumnsOnALandscapeOrWideScreenAndTwoOnANarrowPortraitOne) {
    // Five orders force a second row even with four columns: 4 and 1, or 2, 2 and 1.
    Json orders = Json::array();
    for (int i = 0; i < 5; ++i)
        orders.push_back({{"orderRefId", "R" + std::to_string(i)}, {"tableName", "T" + std::to_string(i)}});
    const struct {
        QSize size;
        // Tiles expected in the first row. 1100 by 1300 is portrait but still gets four, so width
        // decides there; 800 by 1280 gets two.
        int perRow;
    } sizes[] = {{{1366, 768}, 4}, {{1100, 1300}, 4}, {{800, 1280}, 2}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size.width());
        auto* screen = show<SelfOrderScreen>(s.size);
        useOrders(orders);
        const QList<SelfOrderTile*> shown = tiles(screen);
        ASSERT_EQ(shown.size(), 5);
        int firstRow = 0;
        // Adds 1 for each tile whose top is level with that of the first one.
        for (SelfOrderTile* t : shown) firstRow += t->mapTo(window.get(), QPoint()).y() == shown[0]->mapTo(window.get(), QPoint()).y();
        EXPECT_EQ(firstRow, s.perRow);
        clearWindow();
    }
}

TEST_F(SelfOrderScreensTest, LoadingAndEmptyInboxesShowTheirViewsWithoutTheSearchBar) {
    auto* screen = show<SelfOrderScreen>();
    useOrders(Json::array());
    auto* empty = shownChild<EmptyScreen>(screen, QStringLiteral("selfOrderEmpty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title()->text(), tr("no_data_found_label"));
    EXPECT_FALSE(screen->findChild<QWidget*>("selfOrderSearchBar")->isVisibleTo(window.get()));
    // Set by hand to hold the loading state, since a real request would end by itself. The list is
    // still empty, so the checks below show that loading takes the place of the empty view.
    inbox->isLoading = true;
    inbox->update({QStringLiteral("self-order")});
    flush();
    EXPECT_TRUE(shownChild<LodingScreen>(screen, QString()) || !screen->findChildren<LodingScreen*>().isEmpty());
    EXPECT_FALSE(shownChild<EmptyScreen>(screen, QStringLiteral("selfOrderEmpty")));
    // Put back by hand, as no request is running that would clear it.
    inbox->isLoading = false;
}

TEST_F(SelfOrderScreensTest, TheSearchIgnoresCaseAndAMissShowsTheEmptyView) {
    auto* screen = show<SelfOrderScreen>();
    ASSERT_NO_FATAL_FAILURE(loadInbox());
    // The steps build on each other: after "zzz" has emptied the grid, the empty text must bring
    // all three orders back.
    const struct {
        const char* text;
        int tiles;
        bool empty;
    } searches[] = {{"so-1002", 1, false}, {"so-10", 3, false}, {"zzz", 0, true}, {"", 3, false}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.text);
        typeSearch(screen, QString::fromLatin1(s.text));
        EXPECT_EQ(tiles(screen).size(), s.tiles);
        EXPECT_EQ(shownChild<EmptyScreen>(screen, QStringLiteral("selfOrderEmpty")) != nullptr, s.empty);
        // The field keeps its place and its text while the grid changes.
        EXPECT_TRUE(screen->searchField()->isVisibleTo(window.get()));
    }
    typeSearch(screen, "SO-1002");
    ASSERT_EQ(tiles(screen).size(), 1);
    // The count alone would pass with a wrong tile, so the band is checked to be that of the order
    // searched for.
    EXPECT_EQ(textOf(tiles(screen)[0], "selfOrderBandText"), "Terrace 1 (2)");
    EXPECT_EQ(screen->searchField()->maxLength(), 30);
}

TEST_F(SelfOrderScreensTest, APickedOrderFillsTheCardLastLineFirstWithNotesButtonsAndItsDecisions) {
    auto* screen = show<SelfOrderScreen>();
    ASSERT_NO_FATAL_FAILURE(loadInbox());
    // Before a pick the card is there but has no text.
    EXPECT_TRUE(texts(card(screen)).isEmpty());
    tapWidget(tileOf(screen, "T1 (3)"));
    // Waits for the lines as well as the flag, because isLoading is also false when nothing has
    // been asked for yet.
    ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading && inbox->selectedOrderItems.size() == 3; }));
    flush();
    QWidget* c = card(screen);
    ASSERT_TRUE(c);
    EXPECT_EQ(textOf(c, "selfOrderItemsHeader"), tr("items_label") + " : 3");
    EXPECT_EQ(textOf(c, "selfOrderGrandTotal"), tr("grand_total_label") + " : 85.50");
    QStringList names;
    for (auto* line : c->findChildren<QWidget*>("selfOrderLine")) names << textOf(line, "selfOrderLineName");
    EXPECT_EQ(names, (QStringList{"Water", "Fresh Lemon Mint", "Chicken Kebab"}));
    int withNotes = 0;
    // A line counts as soon as itemNotes has a value, even when that list is empty; the card must
    // have one button for each such line.
    for (const OrderItems& line : inbox->selectedOrderItems) withNotes += line.itemNotes.has_value();
    EXPECT_EQ(c->findChildren<QWidget*>("selfOrderNotes").size(), withNotes);
    EXPECT_TRUE(shownChild<QWidget>(c, "selfOrderReject"));
    EXPECT_TRUE(shownChild<QWidget>(c, "selfOrderAccept"));

    // A store has no notes buttons.
    auth->merchantType = QStringLiteral("STORE");
    // The card is redrawn under the id "cart-update", while the tiles use "self-order". Changing
    // merchantType alone redraws nothing in this test.
    inbox->update({QStringLiteral("cart-update")});
    flush();
    // This search includes hidden widgets, so the notes buttons must be gone from the card and not
    // just out of sight.
    EXPECT_TRUE(card(screen)->findChildren<QWidget*>("selfOrderNotes").isEmpty());
    auth->merchantType = QStringLiteral("RESTAURANT");
}

TEST_F(SelfOrderScreensTest, RejectAndAcceptShowTheirLoadingFormsPostTheirDecisionAndEmptyTheCard) {
    // Both rounds run on the same screen, so the list goes from three orders to two and then to
    // one. The second round also shows that the card can be filled again after a decision.
    const struct {
        const char* button;
        const char* tile;
        const char* status;
    } decisions[] = {{"selfOrderReject", "2 (1)", "R"}, {"selfOrderAccept", "T1 (3)", "S"}};
    auto* screen = show<SelfOrderScreen>();
    ASSERT_NO_FATAL_FAILURE(loadInbox());
    for (const auto& d : decisions) {
        SCOPED_TRACE(d.button);
        // Clears the log so that exactly one post can be expected in this round, whatever the last
        // one sent.
        backend->clearLog();
        const int before = tiles(screen).size();
        tapWidget(tileOf(screen, QString::fromUtf8(d.tile)));
        ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading && !inbox->selectedOrderItems.isEmpty(); }));
        flush();
        tapWidget(shownChild<QWidget>(card(screen), QString::fromLatin1(d.button)));
        // While the decision is posted both buttons are loading forms that do nothing.
        ASSERT_TRUE(inbox->isStatusUpdating);
        // The card is looked up again after the tap and after the wait, so that no check rests on
        // a pointer from before a redraw.
        QWidget* c = card(screen);
        EXPECT_TRUE(shownChild<SecondaryLoadingButton>(c, "selfOrderRejectLoading"));
        EXPECT_TRUE(shownChild<SecondaryLoadingButton>(c, "selfOrderAcceptLoading"));
        EXPECT_FALSE(shownChild<QWidget>(c, "selfOrderAccept"));
        ASSERT_TRUE(waitUntil([&] { return !inbox->isStatusUpdating; }));
        flush();
        const QList<TestBackend::Json> sent = bodies(kInboxStatusPath);
        ASSERT_EQ(sent.size(), 1);
        // The letter is searched with its quotes, so it matches a whole JSON text such as "R" and
        // not a letter inside another word.
        EXPECT_NE(sent[0].dump().find(std::string("\"") + d.status + "\""), std::string::npos) << sent[0].dump();
        c = card(screen);
        // An emptied card keeps its total line and shows 0.00 there, while its lines and buttons
        // are gone.
        EXPECT_EQ(textOf(c, "selfOrderGrandTotal"), tr("grand_total_label") + " : 0.00");
        EXPECT_TRUE(c->findChildren<QWidget*>("selfOrderLine").isEmpty());
        EXPECT_FALSE(shownChild<QWidget>(c, "selfOrderAccept"));
        EXPECT_EQ(tiles(screen).size(), before - 1);
    }
}

TEST_F(SelfOrderScreensTest, AnOrderWithoutLinesShowsItsTotalAndNoDecisionButtons) {
    auto* screen = show<SelfOrderScreen>();
    // Sets the fields by hand as if an order had been picked, because an order with an amount but
    // no lines is the case wanted here.
    inbox->isOrderShown = true;
    inbox->selectedOrderAmount = QStringLiteral("12.5");
    inbox->selectedOrderItems.clear();
    inbox->update({QStringLiteral("cart-update")});
    flush();
    QWidget* c = card(screen);
    EXPECT_EQ(textOf(c, "selfOrderGrandTotal"), tr("grand_total_label") + " : 12.50");
    EXPECT_EQ(textOf(c, "selfOrderItemsHeader"), tr("items_label") + " : 0");
    // The buttons depend on the lines: a shown order with a total of 12.50 is not enough to offer
    // a decision.
    EXPECT_FALSE(shownChild<QWidget>(c, "selfOrderAccept"));
    EXPECT_FALSE(shownChild<QWidget>(c, "selfOrderReject"));
}

TEST_F(SelfOrderScreensTest, TheNotesButtonOpensTheLinesAddOnsAndNotes) {
    auto* screen = show<SelfOrderScreen>();
    ASSERT_NO_FATAL_FAILURE(loadInbox());
    tapWidget(tileOf(screen, "T1 (3)"));
    ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading && inbox->selectedOrderItems.size() == 3; }));
    flush();
    // A reference into the controller's own list, good only as long as that list is not replaced;
    // nothing below loads or decides an order.
    const OrderItems& kebab = inbox->selectedOrderItems.front();
    ASSERT_TRUE(kebab.itemNotes && !kebab.itemNotes->isEmpty());
    // The first line stands last on the card.
    QList<QWidget*> notesButtons;
    for (auto* line : card(screen)->findChildren<QWidget*>("selfOrderLine"))
        if (auto* b = line->findChild<QWidget*>("selfOrderNotes")) notesButtons << b;
    ASSERT_FALSE(notesButtons.isEmpty());
    // The last button belongs to the first line, the kebab whose notes are compared below.
    tapWidget(notesButtons.last());
    ASSERT_TRUE(dialogs->isOpen());
    auto* view = dialogs->topContent()->findChild<NotesAlertView*>();
    ASSERT_TRUE(view);
    // The dialog splits a line's notes into notes and add-ons, so the two lists together must be
    // as long as the one they came from.
    EXPECT_EQ(view->notes().size() + view->addons().size(), kebab.itemNotes->size());
    // A tap outside leaves it open.
    QTest::mouseClick(dialogs->topContent()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    flush();
    EXPECT_TRUE(dialogs->isOpen());
}

TEST_F(SelfOrderScreensTest, ThePopupListsTheOrdersClearsItsFlagHoweverItClosesAndOpensTheInbox) {
    useOrders(Json::array({{{"orderRefId", "SO-9"}, {"totalPayableAmt", 94.3}}, {{"orderRefId", "SO-10"}}}));
    // A bare widget is enough as the page, since the popup takes its orders from the controller
    // and not from an inbox screen.
    show<QWidget>();
    selforderNotificationAlert();
    flush();
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_TRUE(inbox->isSelfOrderPopupOpen);
    QWidget* popup = dialogs->topContent();
    EXPECT_EQ(textsNamed(popup, "popupRef"), (QStringList{"SO-9", "SO-10"}));
    // The popup shows 94.3 as it came, without the padding of the tiles, but still writes 0.00 for
    // an order without an amount.
    EXPECT_EQ(textsNamed(popup, "popupAmount"), (QStringList{"94.3", "0.00"}));
    EXPECT_EQ(textOf(popup, "gradientTitle"), tr("self_order_label"));

    // A tap outside closes it and clears the flag.
    QTest::mouseClick(popup->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    flush();
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_FALSE(inbox->isSelfOrderPopupOpen);

    // Its close button does the same.
    selforderNotificationAlert();
    flush();
    tapWidget(shownChild<QWidget>(dialogs->topContent(), "gradientClose"));
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_FALSE(inbox->isSelfOrderPopupOpen);

    // "open_label" closes it and switches the home page to the inbox.
    home->moduleCode.set(QStringLiteral("SALE"));
    // The flag and the one-entry order list are set beforehand so that both effects can be seen:
    // opening the inbox leaves hasNewActivity as it was and empties the list.
    home->hasNewActivity = true;
    sales->orderListResponse.data = Json::array({Json::object()});
    selforderNotificationAlert();
    flush();
    tapWidget(shownChild<QWidget>(dialogs->topContent(), "selfOrderPopupOpen"));
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_FALSE(inbox->isSelfOrderPopupOpen);
    EXPECT_EQ(home->moduleCode(), QStringLiteral("SELFORDER"));
    EXPECT_TRUE(home->isSelfOrderView());
    EXPECT_TRUE(home->hasNewActivity);
    EXPECT_TRUE(sales->orderListResponse.data->empty());
    // Opening the inbox also asks the backend for the list. Waiting for the answer checks that and
    // keeps the request from running on past the end of the test.
    ASSERT_TRUE(waitUntil([&] { return !backend->requestsTo(kInboxListPath).isEmpty() && !inbox->isLoading; }));
}

TEST_F(SelfOrderScreensTest, OnThePhoneTheMoreMenuShowsTheInboxATapOpensTheSheetAndBackReturns) {
    common->isMobile = true;
    common->isOnline = true;
    // Gives the layout the phone's size in place of the real view, to agree with the window shown
    // below.
    common->firstViewSize = [] { return kInboxPhone; };
    home->moduleCode.set(QStringLiteral("SALE"));
    show<SalesHomeMobileView>(kInboxPhone);
    openSalesMoreMenuMobile();
    flush();
    auto* menu = shownChild<QWidget>(window.get(), QStringLiteral("SalesMoreMenu"));
    ASSERT_TRUE(menu);
    tap(menu, QStringLiteral("menuSelfOrder"));
    ASSERT_TRUE(waitUntil([&] { return inbox->selfOrderList.size() == 3 && !inbox->isLoading; }));
    flush();
    auto* screen = shownChild<SelfOrderScreen>(window.get(), QStringLiteral("SelfOrderScreen"));
    ASSERT_TRUE(screen);
    // The phone has no card beside the tiles; the order goes into a bottom sheet instead. The
    // button that opens the more menu is gone too while the inbox is on show.
    EXPECT_FALSE(shownChild<QWidget>(screen, "selfOrderCard"));
    EXPECT_FALSE(shownChild<QWidget>(window.get(), "mobileMore"));
    const QList<SelfOrderTile*> shown = tiles(screen);
    ASSERT_EQ(shown.size(), 3);
    // The first two tiles share a row and the third stands in another, so the phone has two
    // columns.
    EXPECT_EQ(shown[0]->mapTo(window.get(), QPoint()).y(), shown[1]->mapTo(window.get(), QPoint()).y());
    EXPECT_NE(shown[0]->mapTo(window.get(), QPoint()).y(), shown[2]->mapTo(window.get(), QPoint()).y());

    tapWidget(tileOf(screen, "T1 (3)"));
    // The sheet is looked for before the wait, because it must open with the tap and not only once
    // the lines have arrived.
    auto* sheet = qobject_cast<BottomSheet*>(dialogs->topContent());
    ASSERT_TRUE(sheet);
    // Full width and down to the lower edge: 120 above and 680 of sheet make up the 800 of the
    // phone, so it takes 85 percent of the height.
    EXPECT_EQ(sheet->geometry(), QRect(0, 120, 400, 680));
    ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading && inbox->selectedOrderItems.size() == 3; }));
    flush();
    // The sheet has no line count; its lines and buttons are there.
    EXPECT_EQ(textOf(sheet, "selfOrderItemsHeader"), "<none>");
    EXPECT_EQ(sheet->findChildren<QWidget*>("selfOrderLine").size(), 3);
    EXPECT_TRUE(shownChild<QWidget>(sheet, "selfOrderAccept"));
    // A tap on a line's name, which no button takes, closes it.
    QPointer<BottomSheet> guard(sheet);
    tapWidget(sheet->findChild<TextView*>("selfOrderLineName"));
    // The pointer turns null if closing has deleted the sheet, so the test passes whether the
    // sheet is gone or merely no longer shown.
    EXPECT_FALSE(guard && dialogs->isShowing(guard));

    // Back must restore the module that was open before, SALE, and with it the button for the more
    // menu.
    tapWidget(shownChild<QWidget>(window.get(), "selfOrderBack"));
    EXPECT_EQ(home->moduleCode(), QStringLiteral("SALE"));
    EXPECT_FALSE(home->isSelfOrderView());
    EXPECT_FALSE(shownChild<SelfOrderScreen>(window.get(), QStringLiteral("SelfOrderScreen")));
    EXPECT_TRUE(shownChild<QWidget>(window.get(), "mobileMore"));
}

TEST_F(SelfOrderScreensTest, GalleryOfTheInboxTheNotesThePopupAndThePhoneSheetInBothLanguages) {
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        const QString suffix = QString::fromLatin1(lang);
        useLanguage(suffix == "en" ? QStringLiteral("en_EN") : QStringLiteral("ar_SA"));
        // The first round ends in the phone layout, so the second one has to go back to the wide
        // one before it shows the screen.
        common->isMobile = false;
        auto* screen = show<SelfOrderScreen>();
        ASSERT_NO_FATAL_FAILURE(loadInbox());
        // The table's name in the screen's language.
        const QString tableOne = suffix == "en" ? QStringLiteral("T1 (3)") : QStringLiteral("طاولة 1 (3)");
        tapWidget(tileOf(screen, tableOne));
        ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading && inbox->selectedOrderItems.size() == 3; }));
        saveGallery("self_order_inbox_" + suffix);
        QWidget* notes = nullptr;
        // Keeps the last notes button found, which is the one of the order's first line, as the
        // card lists its lines from the last to the first.
        for (auto* line : card(screen)->findChildren<QWidget*>("selfOrderLine"))
            if (auto* b = line->findChild<QWidget*>("selfOrderNotes")) notes = b;
        tapWidget(notes);
        ASSERT_TRUE(dialogs->isOpen());
        saveGallery("self_order_notes_" + suffix);
        // Closed before the popup opens, so that the next picture has one dialog and not two on
        // top of each other.
        dialogs->closeTop();
        selforderNotificationAlert();
        saveGallery("self_order_popup_" + suffix);
        dialogs->closeTop();
        clearWindow();

        common->isMobile = true;
        common->firstViewSize = [] { return kInboxPhone; };
        // Called before the phone view is built, which must then start on the inbox without a trip
        // through the more menu.
        sales->openSelfOrders();
        show<SalesHomeMobileView>(kInboxPhone);
        ASSERT_TRUE(waitUntil([&] { return inbox->selfOrderList.size() == 3 && !inbox->isLoading; }));
        flush();
        saveGallery("self_order_mobile_" + suffix);
        auto* phoneScreen = shownChild<SelfOrderScreen>(window.get(), QStringLiteral("SelfOrderScreen"));
        ASSERT_TRUE(phoneScreen);
        tapWidget(tileOf(phoneScreen, tableOne));
        ASSERT_TRUE(waitUntil([&] { return !inbox->isLoading && inbox->selectedOrderItems.size() == 3; }));
        saveGallery("self_order_mobile_sheet_" + suffix);
        clearWindow();
        // Leaves the inbox so that the next language does not start with the home page still
        // switched to it.
        leaveSelfOrdersMobile();
    }
}

} // namespace
