// The pages around the live orders board as the cashier sees them: the
// desktop tab row per merchant type and its taps, the order-type filter
// dialog, the mobile icon tabs, and the Jahez cards under the counter
// orders with their taps; gallery pictures of the pages (build/gallery).

#include "support/sales_till_fixture.h"
#include "support/test_support.h"
#include "support/narrow_layout.h"

#include "common/components/app_fonts.h"
#include "common/components/app_icons.h"
#include "common/components/bottom_sheet.h"
#include "common/components/box_view.h"
#include "common/components/common_input_field.h"
#include "common/components/common_time_component.h"
#include "common/components/radio_button_tile.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/language_controller.h"
#include "common/services/dio_services.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/controllers/menu_actions.h"
#include "modules/home/screens/home.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/live_order_mobile/live_order_mobile_home.h"
#include "modules/live_order/screens/jahez_view.h"
#include "modules/live_order/screens/live_order.h"
#include "modules/live_order/screens/live_order_home.h"
#include "modules/live_order/screens/live_order_right_card_view.h"
#include "modules/live_order/screens/sub_screens/live_filter_alert_tile.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/languages/app_locale.h"
#include "utils/theme_settings/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sales engine whose receipt capture ends at once.
class PagesSales : public SalesController {
public:
    // Ends at once, so a caller awaiting the paper width goes straight on. The `co_return` is what
    // turns the body into a coroutine with a task to hand back.
    QCoro::Task<> getpaperWidth() override { co_return; }
    QCoro::Task<> generateTitleSectionImage() override { co_return; }
    // Clears `receiptCapturePending` before it ends, since this body stands in for the base one:
    // code that waits for the flag sees the capture as finished although no picture was made.
    QCoro::Task<> gernerateImageFromReceipt(bool) override {
        receiptCapturePending = false;
        co_return;
    }
    QCoro::Task<> generatecategory() override { co_return; }
};

// The day shared by both of the backend's order lists and the board's clock. It has to stay in ISO
// form, because `SetUp` parses it with `Qt::ISODate`, and it must match the day written out in
// `pagesJahezOrder`.
const QString kPagesDay = QStringLiteral("2026-03-04");

// Builds one partner order without the backend. Line i is priced 2.5 times its place, so
// `pagesJahezOrder("12", 5)` gives order JZ-12 with Item 1 at 2.5 up to Item 5 at 12.5. The
// pointer is shared: a test that keeps it can change the order while the board lists it.
LiveOrderController::JahezRow pagesJahezOrder(const QString& id, int lines, const QString& status = "N",
                                              bool withTime = true) {
    auto order = std::make_shared<jahez_order_model::JahezOrderList>();
    order->orderId = QStringLiteral("JZ-") + id;
    order->jahezId = id;
    order->orderStatus = status;
    order->status = QStringLiteral("1");
    QList<jahez_order_model::Products> products;
    for (int i = 0; i < lines; ++i) {
        jahez_order_model::Products line;
        line.productName = QStringLiteral("Item %1").arg(i + 1);
        line.originalPrice = 2.5 * (i + 1);
        products << line;
    }
    // A count of 0 gives an order with an empty product list, while a negative count leaves the
    // list unset. The card texts use -1 for the second case and expect "(0)".
    if (lines >= 0) order->products = products;
    // The flag governs the price as well as the time, so one order without both covers the card's
    // empty time and its "0.00" total.
    if (withTime) {
        order->addDateTime = QStringLiteral("2026-03-04 10:05:07");
        order->finalPrice = 12.5;
    }
    return order;
}

// Shows real pages in a real window, with toasts and dialogs drawn in it too. The fixture holds
// one page at a time: `showPage` replaces it and `TearDown` deletes it. Tests change the
// controller, flush the events, then look the widgets up by object name, so renaming a widget in
// the pages breaks the lookups here.
class LivePagesTest : public SalesTillTest<PagesSales> {
protected:
    void SetUp() override {
        SalesTillTest::SetUp();
        // A failed ASSERT in the base `SetUp` returns from that function alone, so it has to be
        // asked about here before `backend`, `common` and `auth` are used.
        if (HasFatalFailure()) return;
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        setScreen(QSize(1366, 768));
        toasts = new ToastHost(&window);
        dialogs = new DialogHost(&window);
        widgets = std::make_unique<WidgetFeedback>(&window, toasts, dialogs);
        // Feedback gets a plain pointer while `widgets` keeps the ownership. From here on messages
        // and dialogs appear in the test's window, where `dialogs` can be asked what is open.
        Feedback::setInstance(widgets.get());
        common->isMobile = false;
        backend->state()["live_orders"]["day"] = kPagesDay.toStdString();
        backend->state()["jahez_orders"]["day"] = kPagesDay.toStdString();
        board = new LiveOrderController();
        // Fixes the board's clock to the day the backend serves. The reservation request carries
        // this date, so with the real clock the loads would depend on when the test runs.
        board->today = [] { return QDate::fromString(kPagesDay, Qt::ISODate); };
        // `put` returns the instance in use, and one registered earlier stays. The check fails in
        // that case, as the pages would otherwise read another board than the one the tests
        // change.
        ASSERT_EQ(Registry::instance().put<LiveOrderController>(board), board);
        auto* terminal = new TerminalController();
        terminal->terminalId = QStringLiteral("1");
        Registry::instance().put<TerminalController>(terminal);
        auth->permissionCodes = {734, 735, 736};
        pagesLanguage("en_EN");
    }
    // Takes the widgets down before the base fixture does its part, so no page is left reading the
    // controllers while those are dismantled. Dialogs go first, then the page, then whatever was
    // queued for deletion.
    void TearDown() override {
        // `dialogs` is still null when `SetUp` returned early, hence the test before the call. The
        // loop needs no body: one call closes one dialog, and the result ends the loop when none
        // is left.
        while (dialogs && dialogs->closeTop()) {
        }
        delete page;
        page = nullptr;
        pagesFlush();
        // The size override is static and would outlast this fixture, so an invalid `QSize`
        // replaces the last test's size. The language goes back to Arabic below for the same
        // reason.
        ViewMetrics::setWindowSizeOverride(QSize());
        pagesLanguage("ar_SA");
        SalesTillTest::TearDown();
    }
    // Sets the size in two places that must agree: the window, which `showPage` copies the page's
    // size from, and the override that layout code reads. Call it before `showPage`; a page
    // already shown is not resized here.
    void setScreen(QSize size) {
        window.resize(size);
        window.show();
        ViewMetrics::setWindowSizeOverride(size);
    }
    // The language lives in three process-wide places: the app locale, the translator and the
    // layout direction. They are set together, since changing one alone could give Arabic words in
    // a row that still runs from the left.
    static void pagesLanguage(const QString& locale) {
        setAppLocale(locale);
        Translator::instance().setLocale(locale);
        QApplication::setLayoutDirection(AppLocale::isRightToLeft(locale) ? Qt::RightToLeft : Qt::LeftToRight);
    }
    // Brings the widgets up to date. `processEvents` alone does not carry out deletions queued
    // with `deleteLater` at this level, so these are sent by hand, with `nullptr` meaning for
    // whichever object. The second pass lets layouts react to the widgets that have just gone.
    static void pagesFlush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Takes ownership of `widget` and deletes the page before it, so pointers to cells or tabs of
    // the earlier page are dead after this call. Passing the page that is already shown would
    // delete it before use.
    void showPage(QWidget* widget) {
        delete page;
        page = widget;
        // `setParent` hides a widget, which is why `show` has to come after it. The page fills the
        // window by an explicit resize, as no layout does it.
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        pagesFlush();
    }
    // The tab is set before the load, because the load fills the visible list for the selected
    // tab. The screen is built when `runTask` has returned, so it starts from loaded lists rather
    // than from an empty board.
    void openDesktop(const QString& tab = QStringLiteral("all_label")) {
        board->selectedStatusTab = tab;
        runTask(board->initLiveOrder());
        showPage(new LiveOrderReturnScreen());
    }
    // The visible boxes named prefix + key, in screen order, by key.
    QStringList tabKeys(const QString& prefix) {
        pagesFlush();
        QList<BoxView*> found;
        for (BoxView* box : page->findChildren<BoxView*>())
            if (box->objectName().startsWith(prefix) && box->isVisibleTo(page)) found << box;
        // `findChildren` follows the object tree, not the screen, so the boxes are sorted by their
        // left edge in page coordinates. The result runs from left to right in Arabic too; a
        // caller that wants reading order has to reverse it.
        std::sort(found.begin(), found.end(), [this](BoxView* a, BoxView* b) {
            return a->mapTo(page, QPoint()).x() < b->mapTo(page, QPoint()).x();
        });
        QStringList out;
        // Cuts the prefix off: "liveTab_pending_label" becomes "pending_label". The mobile prefix
        // "liveMobileTab_" does not start with "liveTab_", so the two rows cannot be mixed up.
        for (BoxView* box : found) out << box->objectName().mid(prefix.size());
        return out;
    }
    // Clicks the middle of the widget and runs what follows from it. A null widget fails the test
    // without a click, but the ASSERT leaves this helper alone and the test goes on. After a tap
    // that rebuilds the board the pointer may be dead, so look the widget up again.
    void tap(QWidget* w) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pagesFlush();
    }
    // Searches the page first and then the topmost dialog, so a name that occurs in both yields
    // the page's widget. Dialogs lying under the top one are not searched. The result is null when
    // neither has the name.
    QWidget* named(const QString& name) {
        pagesFlush();
        QWidget* w = page ? page->findChild<QWidget*>(name) : nullptr;
        if (!w && dialogs->topContent()) w = dialogs->topContent()->findChild<QWidget*>(name);
        return w;
    }
    // Returns the visible partner cards row by row, left to right. The positions are relative to
    // the parent, so the order holds for cards in one container. Cards not yet made, as in the
    // unseen part of a long list, are missing from the result.
    QList<BoxView*> jahezCells() {
        pagesFlush();
        QList<BoxView*> out;
        for (BoxView* cell : page->findChildren<BoxView*>(QStringLiteral("jahezOrderCell")))
            if (cell->isVisibleTo(page)) out << cell;
        std::sort(out.begin(), out.end(), [](BoxView* a, BoxView* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        return out;
    }
    static QString textIn(QWidget* in, const char* name) {
        TextView* text = in ? in->findChild<TextView*>(QLatin1String(name)) : nullptr;
        return text ? text->text() : QStringLiteral("<none>");
    }
    // Grabs the whole window rather than the page, so an open dialog or sheet is in the picture
    // too. `save` returns false when the file cannot be written, and the test then fails.
    void savePage(const QString& name) {
        pagesFlush();
        EXPECT_TRUE(window.grab().save(galleryDir() + "/" + name + ".png"));
    }

    // Declared before `widgets`, and so destroyed after it: members go in reverse order, and
    // `widgets` holds pointers to this window and to the hosts made for it.
    QWidget window;
    ToastHost* toasts = nullptr;
    DialogHost* dialogs = nullptr;
    std::unique_ptr<WidgetFeedback> widgets;
    LiveOrderController* board = nullptr;
    // Null until the first `showPage`. `named` allows for that, but `tabKeys` and `jahezCells`
    // need a page to be shown.
    QWidget* page = nullptr;
};

} // namespace

// The rows differ in small ways: STORE has no reservation tab, FUEL has no ready tab, and the
// mobile row leaves the reservations out for each merchant type. SERVICE differs in the accepted
// tab's icon on the phone, a chair.
TEST_F(LivePagesTest, TabRowsFollowTheMerchantType) {
    const struct {
        const char* merchant;
        QStringList desktop;
        QStringList mobile;
        QString mobileAcceptedIcon;
    } cases[] = {
        {"RESTAURANT",
         {"all_label", "pending_label", "accepted_label", "order_ready_label", "delivered_label", "reservation_label"},
         {"all_label", "pending_label", "accepted_label", "order_ready_label", "delivered_label"},
         "thumb_up"},
        {"SERVICE",
         {"all_label", "pending_label", "accepted_label", "order_ready_label", "delivered_label", "reservation_label"},
         {"all_label", "pending_label", "accepted_label", "order_ready_label", "delivered_label"},
         "chair"},
        {"STORE",
         {"all_label", "pending_label", "accepted_label", "order_ready_label", "delivered_label"},
         {"all_label", "pending_label", "accepted_label", "order_ready_label", "delivered_label"},
         "thumb_up"},
        {"FUEL",
         {"all_label", "pending_label", "accepted_label", "delivered_label", "reservation_label"},
         {"all_label", "pending_label", "accepted_label", "delivered_label"},
         "thumb_up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.merchant);
        auth->merchantType = QString::fromLatin1(c.merchant);
        // Opens on the pending tab, the second of the row, so the check of the marked tab cannot
        // pass just because the first one is marked.
        openDesktop(QStringLiteral("pending_label"));
        // The rows as the cashier reads them, from the leading end.
        QStringList desktop = tabKeys(QStringLiteral("liveTab_"));
        EXPECT_EQ(desktop, c.desktop);
        QStringList selected;
        for (const QString& key : desktop)
            if (named(QStringLiteral("liveTab_") + key)->property("selected").toBool()) selected << key;
        EXPECT_EQ(selected, QStringList({"pending_label"}));
        EXPECT_TRUE(page->findChild<TimeComponent*>());

        // Deletes the desktop page. What was read from it survives because `tabKeys` returns
        // strings and not boxes.
        showPage(new LiveOrderHomeMobileView());
        EXPECT_EQ(tabKeys(QStringLiteral("liveMobileTab_")), c.mobile);
        auto* accepted = named(QStringLiteral("liveMobileTab_accepted_label"));
        ASSERT_TRUE(accepted);
        EXPECT_EQ(accepted->findChild<IconView*>()->iconName(), c.mobileAcceptedIcon);
    }
    // The Arabic row starts at the right.
    auth->merchantType = QStringLiteral("RESTAURANT");
    pagesLanguage("ar_SA");
    openDesktop();
    page->setLayoutDirection(Qt::RightToLeft);
    pagesFlush();
    QStringList arabic = tabKeys(QStringLiteral("liveTab_"));
    // `tabKeys` sorts from the left, so the row is turned round here: the rightmost tab becomes
    // the first, which is where an Arabic reader starts.
    std::reverse(arabic.begin(), arabic.end());
    EXPECT_EQ(arabic.first(), "all_label");
}

// "eat_in_label" is the name of an order-type filter and not of a tab, so no status list belongs
// to it. The page must still build, with an empty list and no tab marked.
TEST_F(LivePagesTest, UnknownTabListsNothingAndMarksNone) {
    openDesktop(QStringLiteral("eat_in_label"));
    EXPECT_TRUE(board->visibleOrderList.isEmpty());
    for (const QString& key : tabKeys(QStringLiteral("liveTab_")))
        EXPECT_FALSE(named(QStringLiteral("liveTab_") + key)->property("selected").toBool()) << key.toStdString();
}

// Search text, type filter, open card and selected lines are set first, so that the tap has
// something to clear. Without them the checks would hold on a fresh board as well.
TEST_F(LivePagesTest, DesktopTabTapClearsSearchFilterAndCard) {
    openDesktop();
    // Makes sure the comparison with `pendingOrderList` further down is not one between two empty
    // lists.
    ASSERT_FALSE(board->pendingOrderList.isEmpty());
    board->searchController = QStringLiteral("20");
    board->typeFilter = QStringLiteral("eat_in_label");
    board->showOrderDetails = true;
    board->selectedOrderItems << OrderItems();
    tap(named(QStringLiteral("liveTab_pending_label")));
    EXPECT_EQ(board->selectedStatusTab, "pending_label");
    EXPECT_TRUE(board->searchController.isEmpty());
    EXPECT_EQ(board->typeFilter, "ALL");
    EXPECT_FALSE(board->showOrderDetails);
    EXPECT_TRUE(board->selectedOrderItems.isEmpty());
    // The rows are shared pointers, so this compares identity: the tab lists the same order
    // objects and not copies of them.
    EXPECT_EQ(board->visibleOrderList, board->pendingOrderList);
    EXPECT_EQ(board->tabOrderList, board->pendingOrderList);
    // The row follows: the tapped tab is the one bordered.
    EXPECT_TRUE(named(QStringLiteral("liveTab_pending_label"))->property("selected").toBool());
    EXPECT_FALSE(named(QStringLiteral("liveTab_all_label"))->property("selected").toBool());

    // The mobile tab lists the same way but leaves the card as it was.
    showPage(new LiveOrderHomeMobileView());
    // Set by hand because the desktop tap above has cleared it. The desktop tap closes the card
    // and the mobile one must not, so this flag is where the two kinds of tap differ.
    board->showOrderDetails = true;
    board->searchController = QStringLiteral("x");
    tap(named(QStringLiteral("liveMobileTab_accepted_label")));
    EXPECT_EQ(board->selectedStatusTab, "accepted_label");
    EXPECT_TRUE(board->showOrderDetails);
    EXPECT_TRUE(board->searchController.isEmpty());
    EXPECT_EQ(board->visibleOrderList, board->acceptedOrderList);
}

// Keys and labels are compared apart because SERVICE keeps the keys but shows other words: its
// "delivery_label" tile reads as the text of "reservation_label". The key is what the filter works
// with, so a check of the shown words alone would not prove the right tile is there.
TEST_F(LivePagesTest, FilterTilesAndHeightsPerMerchantType) {
    const struct {
        const char* merchant;
        QStringList keys;
        QStringList labels;
        int height;
    } cases[] = {
        {"RESTAURANT",
         {"take_out_label", "eat_in_label", "delivery_label", "drive_thru_label"},
         {"take_out_label", "eat_in_label", "delivery_label", "drive_thru_label"},
         270},
        {"SERVICE",
         {"take_out_label", "eat_in_label", "delivery_label"},
         {"external_service_label", "internal_service_label", "reservation_label"},
         270},
        {"STORE", {"delivery_label", "drive_thru_label"}, {"delivery_label", "drive_thru_label"}, 190},
        {"FUEL",
         {"take_out_label", "eat_in_label", "delivery_label", "drive_thru_label"},
         {"take_out_label", "eat_in_label", "delivery_label", "drive_thru_label"},
         270},
    };
    for (const char* locale : {"en_EN", "ar_SA"})
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.merchant) + " " + locale);
        pagesLanguage(QString::fromLatin1(locale));
        auth->merchantType = QString::fromLatin1(c.merchant);
        // The page is opened once, on the first pass, and serves as the background after that.
        // What depends on language and merchant type is the dialog, which is built anew in each
        // pass.
        if (!page) openDesktop();
        QWidget* dialog = liveFilterAlertTile();
        ASSERT_TRUE(dialog);
        pagesFlush();
        // The Arabic lines are taller: the dialog grows by what they need
        // rather than cut its rows.
        if (QString::fromLatin1(locale) == "en_EN")
            EXPECT_EQ(dialog->height(), c.height);
        else
            EXPECT_GE(dialog->height(), c.height);
        QStringList keys;
        for (RadioButtonTile* tile : dialogs->topContent()->findChildren<RadioButtonTile*>())
            keys << tile->objectName().mid(QStringLiteral("liveFilter_").size());
        EXPECT_EQ(keys, c.keys);
        QStringList expectedLabels;
        for (const QString& label : c.labels) expectedLabels << trKey(label);
        QStringList shown;
        for (RadioButtonTile* tile : dialogs->topContent()->findChildren<RadioButtonTile*>())
            for (TextView* text : tile->findChildren<TextView*>()) shown << text->text();
        EXPECT_EQ(shown, expectedLabels);
        // Every row shows whole, the "Close" below them too.
        for (RadioButtonTile* tile : dialogs->topContent()->findChildren<RadioButtonTile*>()) {
            // Climbs two parents from the tile to reach the card. A further container between them
            // in the dialog would make the cast null and stop the test here.
            auto* card = qobject_cast<BoxView*>(tile->parentWidget()->parentWidget());
            ASSERT_TRUE(card);
            // The tile's position is mapped into the card's own coordinates first, as `boxRect` is
            // compared in those.
            const QRect inCard(tile->mapTo(card, QPoint()), tile->size());
            EXPECT_TRUE(card->boxRect().contains(inCard)) << tile->objectName().toStdString();
            // Not squeezed: the tick box keeps its room inside the row.
            EXPECT_GE(tile->height(), tile->minimumSizeHint().height()) << tile->objectName().toStdString();
        }
        QWidget* close = named(QStringLiteral("liveFilterClose"));
        ASSERT_TRUE(close);
        EXPECT_TRUE(dialog->rect().contains(QRect(close->mapTo(dialog, QPoint()), close->size())));
        // "Close" in the screen's language.
        QStringList closeTexts;
        for (TextView* t : close->findChildren<TextView*>()) closeTexts << t->text();
        // `findChildren` does not return the widget it is called on, so a "Close" that is itself
        // the text has to be added apart.
        if (auto* own = qobject_cast<TextView*>(close)) closeTexts << own->text();
        EXPECT_EQ(closeTexts, QStringList{QString::fromLatin1(locale) == "en_EN" ? QStringLiteral("Close")
                                                                                  : QString::fromUtf8("إغلاق")});
        // Closes the dialog before the next pass; the tiles are read from the topmost dialog, and
        // the ones left open would pile up underneath.
        while (dialogs->closeTop()) {
        }
    }
}

TEST_F(LivePagesTest, FilterTileNarrowsTheWholeTabAndStaysOpen) {
    auth->merchantType = QStringLiteral("SERVICE");
    openDesktop();
    // A tab of rows of every code, one the map does not know.
    board->tabOrderList.clear();
    // Two of the five rows carry HDL, which is what the delivery filter keeps. "XYZ" must simply
    // drop out under a filter and come back when the filter is cleared.
    for (const char* code : {"PFS", "HDL", "EFR", "HDL", "XYZ"}) {
        auto row = std::make_shared<LiveOrderList>();
        row->deliveryType = QString::fromLatin1(code);
        row->displayOrderId = QString::fromLatin1(code);
        board->tabOrderList << row;
    }
    // Leaves just the PFS row visible. Had the filter worked on the visible list, delivery would
    // give nothing; the two HDL rows expected below can come only from `tabOrderList`.
    board->visibleOrderList = board->tabOrderList.mid(0, 1); // as a search left it
    board->searchController = QStringLiteral("PFS");
    QWidget* dialog = liveFilterAlertTile();
    ASSERT_TRUE(dialog);
    tap(named(QStringLiteral("liveFilter_delivery_label")));
    QStringList kept;
    for (const auto& row : board->visibleOrderList) kept << row->displayOrderId.value_or("");
    EXPECT_EQ(kept, QStringList({"HDL", "HDL"}));
    EXPECT_EQ(board->typeFilter, "delivery_label");
    EXPECT_EQ(board->searchController, "PFS");
    ASSERT_TRUE(dialogs->isShowing(dialogs->topContent()));
    auto* ticked = qobject_cast<RadioButtonTile*>(named(QStringLiteral("liveFilter_delivery_label")));
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(ticked->isSelected());
    EXPECT_FALSE(qobject_cast<RadioButtonTile*>(named(QStringLiteral("liveFilter_eat_in_label")))->isSelected());

    // A tap beside the dialog leaves it open.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    pagesFlush();
    EXPECT_EQ(dialogs->count(), 1);

    tap(named(QStringLiteral("liveFilterClear")));
    EXPECT_EQ(board->typeFilter, "ALL");
    // Clearing brings back the five rows of the tab, not the single one that was visible before
    // the filter. The search text stays in its field all the same.
    EXPECT_EQ(board->visibleOrderList, board->tabOrderList);
    EXPECT_EQ(board->searchController, "PFS");

    tap(named(QStringLiteral("liveFilterClose")));
    EXPECT_FALSE(dialogs->isOpen());
}

// Column count and card kind follow separate rules, which the square window shows: 900 by 900
// still gets four columns but already has narrow cards. The tall window has two columns and narrow
// cards, the wide one four columns and wide cards.
TEST_F(LivePagesTest, JahezGridAndCardKindFollowTheWindow) {
    const struct {
        QSize window;
        int columns;
        bool narrow;
    } cases[] = {{{1000, 1200}, 2, true}, {{1400, 900}, 4, false}, {{900, 900}, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
        setScreen(c.window);
        openDesktop(QStringLiteral("pending_label"));
        // Set after `openDesktop`, because its load fills this list from the backend. The update
        // tag then lays the board out again without another load that would replace these orders.
        board->jahezVisibleList = {pagesJahezOrder("1", 5), pagesJahezOrder("2", 2), pagesJahezOrder("3", 1),
                                   pagesJahezOrder("4", 1), pagesJahezOrder("5", 1)};
        board->update({QStringLiteral("live-order-update")});
        const QList<BoxView*> cells = jahezCells();
        ASSERT_EQ(cells.size(), 5);
        int firstRow = 0;
        // Counts the cards level with the first one, each true comparison adding 1. Five cards are
        // enough to fill a row of four and start another, so a row with room for five would show
        // up as a wrong count.
        for (BoxView* cell : cells) firstRow += cell->y() == cells.first()->y();
        EXPECT_EQ(firstRow, c.columns);
        EXPECT_EQ(cells.first()->height(), JahezView::kCardHeight);
        // The first two lines on either kind of card, as on the counter orders' cards.
        EXPECT_EQ(cells.first()->findChildren<QWidget*>(QStringLiteral("liveCellLine")).size(), 2);
        EXPECT_EQ(cells.first()->property("narrow").toBool(), c.narrow);
    }
}

// Checks the texts and colours worked out by `cardLook`, without showing a page. The card previews
// two lines, so five give "+ 3" and two give no such text. Status "C" turns header and badge
// black, and STORE and FUEL have no badge.
TEST_F(LivePagesTest, JahezCardTexts) {
    const struct {
        const char* merchant;
        LiveOrderController::JahezRow order;
        QString count;
        QString more;
        bool badge;
        QColor header;
        QColor badgeColor;
        QString time;
        QString total;
    } cases[] = {
        {"RESTAURANT", pagesJahezOrder("11", 2), "(2)", "", true, QColor::fromRgba(0xFFD84040),
         QColor::fromRgba(0xFF6A1B9A), "10:05:07", "12.50"},
        {"RESTAURANT", pagesJahezOrder("12", 5), "(5)", "+ 3", true, QColor::fromRgba(0xFFD84040),
         QColor::fromRgba(0xFF6A1B9A), "10:05:07", "12.50"},
        {"RESTAURANT", pagesJahezOrder("13", 1, "C"), "(1)", "", true, QColor(Qt::black), QColor(Qt::black),
         "10:05:07", "12.50"},
        {"STORE", pagesJahezOrder("14", 1), "(1)", "", false, QColor::fromRgba(0xFFD84040), QColor(), "10:05:07",
         "12.50"},
        {"FUEL", pagesJahezOrder("15", 1), "(1)", "", false, QColor::fromRgba(0xFFD84040), QColor(), "10:05:07",
         "12.50"},
        // Without products, price or time.
        {"RESTAURANT", pagesJahezOrder("16", -1, "N", false), "(0)", "", true, QColor::fromRgba(0xFFD84040),
         QColor::fromRgba(0xFF6A1B9A), "", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order->jahezId->toStdString());
        auth->merchantType = QString::fromLatin1(c.merchant);
        const LiveCellLook look = JahezView::cardLook(*board, *c.order);
        EXPECT_EQ(look.orderNumber, *c.order->jahezId);
        EXPECT_EQ(look.lineCount, c.count);
        EXPECT_EQ(look.moreLine,
                  c.more.isEmpty() ? QString() : c.more + QStringLiteral(" ") + trKey(QStringLiteral("pending_list_more_label")));
        EXPECT_EQ(look.badge, c.badge);
        EXPECT_EQ(look.headerColor, c.header);
        // The badge's colour and label are compared just where a badge is expected; the STORE and
        // FUEL cases hold an unset colour that stands for no expectation.
        if (c.badge) {
            EXPECT_EQ(look.badgeColor, c.badgeColor);
            EXPECT_EQ(look.badgeLabel, "Jahez");
        }
        EXPECT_EQ(look.time, c.time);
        EXPECT_EQ(look.total, c.total);
        // Date and time come from the same field: "2026-03-04 10:05:07" is split into "04-03-2026"
        // and "10:05:07". An order without it must show both as empty, so the expected date
        // follows from the expected time.
        EXPECT_EQ(look.date, c.time.isEmpty() ? QString() : QStringLiteral("04-03-2026"));
    }
}

TEST_F(LivePagesTest, JahezCardsFollowSearchAndHideOnReservations) {
    openDesktop(QStringLiteral("pending_label"));
    board->jahezVisibleList = {pagesJahezOrder("21", 1), pagesJahezOrder("22", 1), pagesJahezOrder("23", 1)};
    board->update({QStringLiteral("live-order-update")});
    EXPECT_EQ(jahezCells().size(), 3);
    board->searchController = QStringLiteral("zzz");
    // With search text present the cards come from `jahezSearchList`. Emptying it hides the three
    // cards although `jahezVisibleList` still holds them.
    board->jahezSearchList.clear();
    board->update({QStringLiteral("live-order-update")});
    EXPECT_TRUE(jahezCells().isEmpty());
    // The search ends before the tab changes, so the reservations tab is the one reason left for
    // showing no cards.
    board->searchController.clear();
    board->selectedStatusTab = QStringLiteral("reservation_label");
    board->update({QStringLiteral("live-order-update")});
    EXPECT_TRUE(jahezCells().isEmpty());
}

// The partner's cards are kept from one layout of the board to the next,
// yet follow their orders: an order that moved is opened from its new place,
// a cancelled one turns black. Of a long list only the cards in view are
// made; a scroll brings the others, and the orders no longer listed leave.
TEST_F(LivePagesTest, JahezCardsFollowTheirOrdersAcrossTabTapsAndScrolls) {
    openDesktop(QStringLiteral("all_label"));
    const LiveOrderController::JahezRow first = pagesJahezOrder("31", 3);
    const LiveOrderController::JahezRow second = pagesJahezOrder("32", 1);
    const LiveOrderController::JahezRow third = pagesJahezOrder("33", 2);
    board->jahezVisibleList = {first, second, third};
    board->update({QStringLiteral("live-order-update")});
    // Sums the cards up as one line of numbers in screen order, with "(C)" behind a card whose
    // header is black, for example "33 32(C) 31". Place and look are thus compared together, and
    // the widgets are read afresh on each call.
    const auto shown = [this] {
        QStringList out;
        for (BoxView* cell : jahezCells()) {
            auto* header = cell->findChild<BoxView*>(QStringLiteral("liveCellHeader"));
            out << textIn(cell, "liveCellNumber") + (header && header->fill() == QColor(Qt::black) ? "(C)" : "");
        }
        return out.join(' ');
    };
    ASSERT_EQ(shown(), "31 32 33");
    live_tabs::selectTab(*board, QStringLiteral("pending_label"), true);
    EXPECT_EQ(shown(), "31 32 33");

    // The board laid out again in place, as a card's tap or a search does.
    second->orderStatus = QStringLiteral("C");
    board->jahezVisibleList = {third, second, first};
    board->update({QStringLiteral("live-order-update")});
    EXPECT_EQ(shown(), "33 32(C) 31");
    const QList<BoxView*> cells = jahezCells();
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells.at(0)->findChildren<QWidget*>(QStringLiteral("liveCellLine")).size(), 2);
    // The first card was drawn for the order's earlier place.
    tap(cells.at(0));
    EXPECT_EQ(board->selectedIndex, 0);
    // The order card took its place beside the board: the cards are laid
    // out again at the narrower width.
    tap(jahezCells().value(1));
    EXPECT_EQ(board->selectedIndex, 1);
    // Lets the details load started by the tap finish before the list is exchanged, so that its
    // reply does not arrive in the middle of the next part.
    EXPECT_TRUE(waitUntil([&] { return !board->orderInitResponse.isLoading; }));

    QList<LiveOrderController::JahezRow> many;
    // Forty orders numbered 100 to 139, more than the window can show. Number 139 is the last, so
    // it must be missing at first and present after the scroll to the end.
    for (int n = 0; n < 40; ++n) many << pagesJahezOrder(QString::number(100 + n), 2);
    board->jahezVisibleList = many;
    live_tabs::selectTab(*board, QStringLiteral("pending_label"), true);
    EXPECT_FALSE(shown().contains(QStringLiteral("139")));
    // The tab tap made the board anew: its scrolling list is read after it.
    QScrollArea* area = nullptr;
    // The page can hold several scroll areas, so the right one is recognised by being visible and
    // having the partner's cards inside it.
    for (QScrollArea* a : page->findChildren<QScrollArea*>())
        if (a->isVisibleTo(page) && a->widget() && a->widget()->findChild<JahezView*>()) area = a;
    ASSERT_TRUE(area);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_TRUE(shown().endsWith(QStringLiteral("138 139"))) << shown().toStdString();
}

TEST_F(LivePagesTest, JahezTapLoadsTheCardWithCompanyNames) {
    // The partner's details name the delivery company.
    for (auto& order : backend->state()["jahez_orders"]["orders"])
        order["deliveryCompanyDetails"] = {{"displayName", "Jahez Co"}, {"displayNameAr", "جاهز"}};
    // SERVICE leaves both table names unset, although the backend sends the same company names to
    // each merchant type.
    const struct {
        const char* merchant;
        OptText tableName;
        OptText tableNameArabic;
    } cases[] = {{"RESTAURANT", QStringLiteral("Jahez Co"), QStringLiteral("جاهز")},
                 {"SERVICE", std::nullopt, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.merchant);
        auth->merchantType = QString::fromLatin1(c.merchant);
        openDesktop(QStringLiteral("pending_label"));
        const QList<BoxView*> cells = jahezCells();
        ASSERT_FALSE(cells.isEmpty());
        tap(cells.first());
        // Waits for both conditions because the card may be open while its details are still
        // loading; the request and response checked below are complete only after that.
        ASSERT_TRUE(waitUntil([&] { return board->showOrderDetails && !board->orderInitResponse.isLoading; }));
        EXPECT_TRUE(board->isJahezOrder);
        EXPECT_EQ(board->orderInitRequest.orderStatus, "SAVEORDER");
        EXPECT_EQ(board->orderInitRequest.tableName, c.tableName);
        EXPECT_EQ(board->orderInitRequest.tableNameArabic, c.tableNameArabic);
        EXPECT_EQ(board->orderInitResponse.data->jahezId, board->jahezVisibleList.first()->jahezId);
    }
}

TEST_F(LivePagesTest, NarrowJahezTapOnMobileOpensTheCardInTheSheet) {
    setScreen(QSize(420, 860));
    common->isMobile = true;
    board->selectedStatusTab = QStringLiteral("pending_label");
    runTask(board->initLiveOrder());
    auto* mobile = new LiveOrderHomeMobileView();
    showPage(mobile);
    auto* screen = page->findChild<LiveOrderScreen*>();
    ASSERT_TRUE(screen);
    int asked = 0;
    // Connected before the tap, so the signal cannot be missed. Counting the calls also shows a
    // tap that asks for the card twice, which would open two sheets.
    QObject::connect(screen, &LiveOrderScreen::mobileCardRequested, [&] { ++asked; });
    const QList<BoxView*> cells = jahezCells();
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_TRUE(cells.first()->property("narrow").toBool());
    tap(cells.first());
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(waitUntil([&] { return board->showOrderDetails; }));
    EXPECT_FALSE(board->selectedOrderItems.isEmpty());

    // The page answers with the order card in a sheet as high as the window
    // less 120; a tap on the sheet that the card's controls leave closes it.
    auto* sheet = dialogs->topContent() ? dialogs->topContent()->findChild<BottomSheet*>() : nullptr;
    if (!sheet) sheet = qobject_cast<BottomSheet*>(dialogs->topContent());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->content()->findChild<LiveOrderRightView*>() ||
                qobject_cast<LiveOrderRightView*>(sheet->content()));
    // With the window 860 high the sheet is 740.
    EXPECT_EQ(sheet->height(), window.height() - 120);
    EXPECT_EQ(sheet->width(), window.width());
    // Clicks four pixels below the sheet's top edge and half way across, to stay clear of the
    // order card's own controls.
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(sheet->width() / 2, 4));
    ASSERT_TRUE(waitUntil([&] { return !dialogs->isOpen(); }));
}

// Saves pictures for both languages and checks little beyond that they can be written. The
// language's first two letters end the file names, so the second pass does not overwrite the
// first.
TEST_F(LivePagesTest, Gallery) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        pagesLanguage(locale);
        const QString lang = QString(locale).left(2);
        setScreen(QSize(1366, 768));
        openDesktop(QStringLiteral("pending_label"));
        page->setLayoutDirection(QApplication::layoutDirection());
        savePage(QStringLiteral("live_pages_desktop_") + lang);
        const QList<BoxView*> cells = jahezCells();
        if (!cells.isEmpty()) {
            tap(cells.first());
            EXPECT_TRUE(waitUntil([&] { return board->showOrderDetails && !board->orderInitResponse.isLoading; }));
            savePage(QStringLiteral("live_pages_desktop_card_") + lang);
        }
        liveFilterAlertTile();
        savePage(QStringLiteral("live_pages_filter_") + lang);
        // The filter dialog is closed before the phone picture, as a grab of the window would show
        // it over the mobile page.
        while (dialogs->closeTop()) {
        }
        setScreen(QSize(420, 860));
        showPage(new LiveOrderHomeMobileView());
        page->setLayoutDirection(QApplication::layoutDirection());
        savePage(QStringLiteral("live_pages_mobile_") + lang);
    }
}

// The road a cashier takes: the desktop menu's live orders entry opens the
// board page on all orders; a pending order accepted on the card is listed
// under the accepted tab.
TEST_F(LivePagesTest, DesktopMenuOpensTheBoardAndAnAcceptedOrderMovesTab) {
    // A home controller registered already stays the one in use.
    HomeController* home = Registry::instance().put<HomeController>(new HomeController());
    TerminalController* terminal = registered<TerminalController>();
    terminal->shiftId = QStringLiteral("7");
    auth->permissionCodes = {689, 734, 735};
    // Starts from the pending tab, so that the mark on the all tab below proves the menu entry has
    // changed it.
    board->selectedStatusTab = QStringLiteral("pending_label");
    home_menu::liveOrders([] {});
    // The menu entry returns no task to run, so the load is awaited by its effect. `isLoading`
    // alone could be false before the load has begun; the filled pending list shows that a reply
    // came.
    ASSERT_TRUE(waitUntil([&] { return !board->isLoading && !board->pendingOrderList.isEmpty(); }));
    EXPECT_EQ(home->moduleCode.value(), "LIVEORDER");
    EXPECT_TRUE(home->isLiveOrderBoardOpen);
    showPage(Home::bodyView(home->moduleCode.value()));
    ASSERT_EQ(page->objectName(), "LiveOrderReturnScreen");
    EXPECT_TRUE(named(QStringLiteral("liveTab_all_label"))->property("selected").toBool());

    // Finds a visible counter order by the number on its card, or null. It searches afresh on each
    // call, since a tab tap may have replaced the cells that an earlier call returned.
    const auto cellNumbered = [this](const QString& number) -> BoxView* {
        pagesFlush();
        for (BoxView* cell : page->findChildren<BoxView*>(QStringLiteral("liveOrderCell")))
            if (cell->isVisibleTo(page) && textIn(cell, "liveCellNumber") == number) return cell;
        return nullptr;
    };
    tap(named(QStringLiteral("liveTab_pending_label")));
    ASSERT_TRUE(cellNumbered("2001"));
    tap(cellNumbered("2001"));
    ASSERT_TRUE(waitUntil([&] { return board->showOrderDetails && !board->orderInitResponse.isLoading; }));
    QWidget* accept = named(QStringLiteral("liveCardNextStatus"));
    ASSERT_TRUE(accept);
    tap(accept);
    // "3" is the step the accepted tab offers next, so reaching it means the order was accepted.
    // Asking about the running step alone could succeed before the step has started.
    ASSERT_TRUE(waitUntil([&] { return !board->isStepRunning() && board->deliveryStatus == "3"; }));
    tap(named(QStringLiteral("liveTab_accepted_label")));
    EXPECT_TRUE(cellNumbered("2001"));
    tap(named(QStringLiteral("liveTab_pending_label")));
    EXPECT_FALSE(cellNumbered("2001"));
}

// In a phone's window of 400 by 700 the live orders page keeps every control
// reachable, with and without an order's sheet, in both languages.
TEST_F(LivePagesTest, EveryControlOfThePhonePageIsReachable) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        pagesLanguage(locale);
        setScreen(QSize(400, 700));
        // Pins the window to 400 by 700, so content that needs more room cannot pass by making the
        // window grow.
        window.setFixedSize(400, 700);
        common->isMobile = true;
        // The English pass leaves the card open in the controller. Without this reset the wait
        // after the Arabic tap could be satisfied by the earlier order.
        board->showOrderDetails = false;
        board->selectedStatusTab = QStringLiteral("pending_label");
        runTask(board->initLiveOrder());
        showPage(new LiveOrderHomeMobileView());
        page->setLayoutDirection(QApplication::layoutDirection());
        pagesFlush();
        // The helper returns the controls it found out of reach, so comparing with an empty list
        // prints the offenders when the test fails.
        EXPECT_EQ(unreachableControls(&window), QStringList());
        BoxView* order = nullptr;
        for (BoxView* cell : page->findChildren<BoxView*>(QStringLiteral("liveOrderCell")))
            if (cell->isVisibleTo(page) && textIn(cell, "liveCellNumber") == "2001") order = cell;
        ASSERT_TRUE(order);
        tap(order);
        ASSERT_TRUE(waitUntil([&] { return board->showOrderDetails && !board->orderInitResponse.isLoading; }));
        pagesFlush();
        EXPECT_EQ(unreachableControls(&window), QStringList());
        // Closes the order's sheet, which would otherwise cover the page of the next language and
        // make its controls unreachable.
        while (dialogs->closeTop()) {
        }
        pagesFlush();
    }
}

// The phone page's order sheet as the cashier reads it, in both languages:
// the tapped order's number and lines in the sheet over the board, its accept
// button in the language of the till, the number at the leading side.
TEST_F(LivePagesTest, MobileOrderSheetGallery) {
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        pagesLanguage(locale);
        const QString lang = QString(locale).left(2);
        setScreen(QSize(400, 800));
        common->isMobile = true;
        board->showOrderDetails = false;
        board->selectedStatusTab = QStringLiteral("pending_label");
        runTask(board->initLiveOrder());
        showPage(new LiveOrderHomeMobileView());
        page->setLayoutDirection(QApplication::layoutDirection());
        BoxView* order = nullptr;
        for (BoxView* cell : page->findChildren<BoxView*>(QStringLiteral("liveOrderCell")))
            if (cell->isVisibleTo(page) && textIn(cell, "liveCellNumber") == "2001") order = cell;
        ASSERT_TRUE(order);
        tap(order);
        ASSERT_TRUE(waitUntil([&] { return board->showOrderDetails && !board->orderInitResponse.isLoading; }));
        pagesFlush();

        QWidget* top = dialogs->topContent();
        auto* sheet = qobject_cast<BottomSheet*>(top);
        if (!sheet && top) sheet = top->findChild<BottomSheet*>();
        ASSERT_TRUE(sheet);
        // The sheet touches the window's lower edge. `QRect::bottom` is the last row inside the
        // rectangle, so in a window 800 high it is 799.
        EXPECT_EQ(sheet->geometry().bottom(), window.height() - 1);
        EXPECT_EQ(sheet->height(), window.height() - 120);
        // The card fits the sheet: no scroll bar beside it.
        EXPECT_FALSE(sheet->scrollArea()->verticalScrollBar()->isVisible());
        auto* number = sheet->findChild<QLabel*>(QStringLiteral("liveCardNumber"));
        ASSERT_TRUE(number);
        EXPECT_TRUE(number->isVisibleTo(sheet));
        EXPECT_EQ(number->text(), "2001");
        const int lines = int(sheet->findChildren<BoxView*>(QStringLiteral("liveCardLine")).size());
        EXPECT_EQ(lines, board->selectedOrderItems.size());
        // Keeps the comparison above from passing on a card without lines, where both counts would
        // be 0.
        EXPECT_GT(lines, 0);
        QWidget* accept = sheet->findChild<QWidget*>(QStringLiteral("liveCardNextStatus"));
        ASSERT_TRUE(accept);
        EXPECT_TRUE(accept->isEnabled());
        auto* acceptText = accept->findChild<TextView*>();
        ASSERT_TRUE(acceptText);
        EXPECT_EQ(acceptText->text(), trKey(QStringLiteral("accept_label")));
        // The order number opens the card on the reading side: left in
        // English, right in Arabic.
        const int numberMiddle = number->mapTo(sheet, number->rect().center()).x();
        if (lang == "en")
            EXPECT_LT(numberMiddle, sheet->width() / 2);
        else
            EXPECT_GT(numberMiddle, sheet->width() / 2);
        savePage(QStringLiteral("live_pages_mobile_sheet_") + lang);
        while (dialogs->closeTop()) {
        }
    }
}

// Two Jahez cards tapped one after the other before the first one's details
// have come: the card shows the order tapped last, whichever reply comes
// first.
TEST_F(LivePagesTest, TheLaterOfTwoQuickJahezTapsOwnsTheCard) {
    const QString detailsPath = QStringLiteral("api/erp/deliverypartner/jahez/order_details");
    for (const bool laterReplyFirst : {true, false}) {
        SCOPED_TRACE(laterReplyFirst ? "the later reply comes first" : "the earlier reply comes first");
        openDesktop(QStringLiteral("pending_label"));
        board->showOrderDetails = false;
        ASSERT_GE(board->jahezVisibleList.size(), 2);
        const QString firstNumber = QStringLiteral("J-") + board->jahezVisibleList.at(0)->jahezId.value_or("");
        const QString secondNumber = QStringLiteral("J-") + board->jahezVisibleList.at(1)->jahezId.value_or("");
        const QString secondId = board->jahezVisibleList.at(1)->jahezId.value_or("");
        // The request counts below are expected to be 1 and then 2, so the log must start empty in
        // each pass; the requests of the load and of the previous pass would spoil them.
        backend->clearLog();

        // Both details are held back, so both taps are in flight at once.
        backend->state()["jahez_orders"]["holdNextDetails"] = true;
        tap(jahezCells().value(0));
        // The second tap waits until the first request has reached the backend. That uses up the
        // first hold and fixes which of the two held replies is the earlier one.
        ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(detailsPath).size() == 1; }));
        backend->state()["jahez_orders"]["holdNextDetails"] = true;
        tap(jahezCells().value(1));
        ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(detailsPath).size() == 2; }));

        // The argument picks which held reply goes out: the later tap's in the first pass, the
        // earlier tap's in the second. It is tried repeatedly, as a request can be logged a moment
        // before its reply is there to release.
        ASSERT_TRUE(waitUntil([&] { return backend->releaseOneHeld(laterReplyFirst); }));
        // One transfer left means the released reply has been received while the other is still
        // held. The count covers the whole program, so another request running at this point would
        // upset it.
        ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 1; }));
        pagesFlush();
        const auto cardNumber = [this] {
            auto* number = page->findChild<QLabel*>(QStringLiteral("liveCardNumber"));
            return number && number->isVisibleTo(page) ? number->text() : QString();
        };
        // Holds in both passes: if the earlier reply came first it must be dropped, and if the
        // later one did, the card may show that order or still be empty.
        EXPECT_NE(cardNumber(), firstNumber);

        ASSERT_TRUE(waitUntil([&] { return backend->releaseOneHeld(laterReplyFirst); }));
        // With no transfer left, the reply of the order tapped first has arrived too, so the
        // checks below would notice if it had overwritten the card.
        ASSERT_TRUE(waitUntil([&] {
            return DioServices::transfersInFlight() == 0 && board->showOrderDetails && !board->orderInitResponse.isLoading;
        }));
        pagesFlush();
        EXPECT_EQ(board->orderInitResponse.data->jahezId, secondId);
        EXPECT_EQ(board->selectedIndex, 1);
        EXPECT_EQ(cardNumber(), secondNumber);
        // An order without products counts as one with an empty list, so the expected number of
        // lines is then 0.
        EXPECT_EQ(board->selectedOrderItems.size(), board->jahezVisibleList.at(1)->products.value_or(QList<jahez_order_model::Products>()).size());
    }
}

// On a phone of 400 by 800 the page fits the window below its app bar: only
// the board's own list scrolls, the page does not.
TEST_F(LivePagesTest, ThePhonePageHasNoScrollBarOfItsOwn) {
    common->isMobile = true;
    board->selectedStatusTab = QStringLiteral("pending_label");
    runTask(board->initLiveOrder());
    for (const QSize size : {QSize(400, 800), QSize(360, 640), QSize(420, 860), QSize(412, 915)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        setScreen(size);
        showPage(new LiveOrderHomeMobileView());
        auto* outer = page->findChild<QScrollArea*>(QStringLiteral("liveMobileScroll"));
        ASSERT_TRUE(outer);
        EXPECT_FALSE(outer->verticalScrollBar()->isVisible());
        // A maximum of 0 means there is no distance to scroll. This is stricter than the hidden
        // bar, as a page can be scrollable while its bar is not shown.
        EXPECT_EQ(outer->verticalScrollBar()->maximum(), 0);
        // The board lies whole inside the page.
        QWidget* region = page->findChild<QWidget*>(QStringLiteral("liveMobileBoardRegion"));
        ASSERT_TRUE(region);
        const QRect onPage(region->mapTo(page, QPoint()), region->size());
        EXPECT_LE(onPage.bottom(), page->height() - 1);
        // Leaves at most 160 pixels of the window's height to what surrounds the board: at 800 the
        // board has at least 640, at 640 at least 480. Without this a board squeezed to nothing
        // would pass the checks above.
        EXPECT_GE(region->height(), size.height() - 160);
    }
}

// The phone menu switches the language over the board page: the page is
// built again in the new language, as the other phone pages are.
TEST_F(LivePagesTest, ThePhonePageFollowsALanguageSwitch) {
    auto* language = Registry::instance().put<LanguageController>(new LanguageController());
    // `switchLanguage` takes no target and goes on from the current language, so English is set
    // through the same controller first rather than with `pagesLanguage`.
    runTask(language->updateToEnglish());
    common->isMobile = true;
    setScreen(QSize(400, 800));
    board->selectedStatusTab = QStringLiteral("pending_label");
    runTask(board->initLiveOrder());
    showPage(new LiveOrderHomeMobileView());
    // Looks the field up on each call, because the switch replaces the page's contents and a
    // pointer kept from before would be dead.
    const auto searchHint = [this] {
        pagesFlush();
        auto* field = page->findChild<InputText*>(QStringLiteral("liveSearchField"));
        return field && field->isVisibleTo(page) ? field->hint() : QStringLiteral("<none>");
    };
    const auto badgeOf = [this](const QString& number) {
        pagesFlush();
        for (BoxView* cell : page->findChildren<BoxView*>(QStringLiteral("liveOrderCell")))
            if (cell->isVisibleTo(page) && textIn(cell, "liveCellNumber") == number)
                return textIn(cell, "liveCellBadgeLabel");
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(searchHint(), "Search Invoice");
    EXPECT_EQ(badgeOf("2001"), "TAKE OUT");

    runTask(language->switchLanguage());
    EXPECT_EQ(searchHint(), trKey(QStringLiteral("search_invoice_label")));
    // The line above would also hold if the translator had stayed in English, since both sides
    // would then be the same text. This one shows that the words really changed.
    EXPECT_NE(searchHint(), "Search Invoice");
    EXPECT_EQ(badgeOf("2001"), "طلب خارجي");
    // The tabs stay where they were and the page still fits its window.
    EXPECT_EQ(tabKeys(QStringLiteral("liveMobileTab_")).size(), 5);
    EXPECT_FALSE(page->findChild<QScrollArea*>(QStringLiteral("liveMobileScroll"))->verticalScrollBar()->isVisible());
}
