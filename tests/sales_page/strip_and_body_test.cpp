/*
 * Checks the sales page's order type strip and the body under it: which tabs show and which is
 * chosen, which view each order type and status brings up, the sizes taken from the window, and
 * the requests a tapped tab sends. Most tests set controller fields first and then make the view,
 * or change fields under a live page and call update with a region's id, then flush so that
 * rebuilt regions settle. Two helpers turn widgets into comparable texts: stripTabs reads the
 * strip as labels in reading order, and shown names the view a region holds. Window sizes go
 * through the ViewMetrics override, which views read when made.
 */
#include "page_fixture.h"

#include "common/components/common_button.h"
#include "common/components/common_time_component.h"
#include "common/components/rebuild_region.h"
#include "modules/home/screens/home.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/table_list_component.h"
#include "modules/sales/screens/sales_product_view.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sales_type_view.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"

namespace {

// The tabs of a strip as a cashier reads them: their labels, in order, the
// chosen one marked with "*".
QStringList stripTabs(QWidget* strip) {
    // Hidden buttons are left out by asking visibility up to the strip's own window, so the helper
    // works both for a strip shown alone and for one inside the page's strip slot.
    QList<ImageIconButtonExpanded*> buttons;
    for (auto* b : strip->findChildren<ImageIconButtonExpanded*>())
        if (b->isVisibleTo(strip->window())) buttons << b;
    // Along the reading direction.
    const bool rtl = strip->layoutDirection() == Qt::RightToLeft;
    // findChildren returns buttons in object tree order, which need not be the order on screen, so
    // they are sorted by their left edge in the strip's coordinates. In a right-to-left layout the
    // largest x comes first: edges at 0, 200 and 400 are read as 400, 200, 0.
    std::sort(buttons.begin(), buttons.end(), [strip, rtl](QWidget* a, QWidget* b) {
        const int ax = a->mapTo(strip, QPoint(0, 0)).x(), bx = b->mapTo(strip, QPoint(0, 0)).x();
        return rtl ? ax > bx : ax < bx;
    });
    QStringList out;
    for (auto* b : buttons) {
        // A label may be spread over several text views in one button; their texts are joined
        // without a separator. The dynamic property "selected" adds the star, so a chosen Eat In
        // tab reads "Eat In*".
        QString label;
        for (TextView* t : b->findChildren<TextView*>())
            label += t->text();
        out << label + (b->property("selected").toBool() ? "*" : "");
    }
    return out;
}

// The class name of what a region shows.
QString shown(RebuildRegion* region) {
    // The checks run from top to bottom and the first match names the region, so the order matters
    // if a content holds more than one of these views.
    QWidget* content = region->content();
    if (!content) return "(none)";
    if (content->findChild<SalesPending*>()) return "SalesPending";
    if (content->findChild<TableListComponent*>()) return "TableListComponent";
    if (content->findChild<SalesProductView*>()) return "SalesProductView";
    if (content->findChild<DeliveryListView*>()) return "DeliveryListView";
    // findChild looks at descendants and not at the object itself, hence the extra cast for a
    // region whose content is the strip view.
    if (content->findChild<SalesTypeView*>() || qobject_cast<SalesTypeView*>(content)) return "SalesTypeView";
    // Views without a check of their own are named by their run-time class; "PaymentHome" and
    // "ReservationTypeView" in the page test come out this way.
    return QString::fromLatin1(content->metaObject()->className());
}

} // namespace

TEST_F(SalesPageTest, TheStripShowsTheTabsOfTheMerchantTypeAndPermissionsInBothLanguages) {
    struct Case {
        const char* merchant;
        QList<qint64> permissions;
        bool isReservationOrder;
        const char* selected;
        // Expected labels in reading order, so the Arabic list runs in the same tab order as the
        // English one even though the strip is mirrored. An empty list means no tab at all.
        QStringList english;
        QStringList arabic;
    };
    // The permissions decide the tabs of the order types: with 729 and 730 alone a restaurant
    // keeps Take Out and Delivery, and with none it still has More. A fuel merchant without any
    // likewise keeps Pending Orders.
    const QList<qint64> all = {728, 729, 730, 731};
    const QList<Case> cases = {
        {"RESTAURANT",
         all,
         false,
         "eat_in_label",
         {"Take Out", "Drive Thru", "Eat In*", "Delivery", "More"},
         {"سفري", "طلبات السيارات", "محلي*", "توصيل", "المزيد"}},
        {"SERVICE",
         all,
         false,
         "external_service_label",
         {"External*", "Internal", "More"},
         {"خارجي*", "داخلي", "المزيد"}},
        {"FUEL", all, false, "take_out_label", {"Machine", "Pending Orders"}, {"المضخة", "الطلبات المعلقة"}},
        {"STORE", all, false, "take_out_label", {}, {}},
        {"RESTAURANT", {}, false, "take_out_label", {"More"}, {"المزيد"}},
        {"FUEL", {}, false, "take_out_label", {"Pending Orders"}, {"الطلبات المعلقة"}},
        {"RESTAURANT",
         {729, 730},
         false,
         "reservation_label",
         {"Take Out", "Delivery*", "More"},
         {"سفري", "توصيل*", "المزيد"}},
        // Reservation mode with the pending list chosen: the tabs, but
        // neither the pending tab nor the more button.
        {"RESTAURANT",
         all,
         true,
         "pending_label",
         {"Take Out", "Drive Thru", "Eat In", "Delivery"},
         {"سفري", "طلبات السيارات", "محلي", "توصيل"}},
        {"FUEL", all, true, "pending_label", {"Machine"}, {"المضخة"}},
    };
    for (const Case& c : cases) {
        for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
            SCOPED_TRACE(std::string(c.merchant) + " " + c.selected + " " + locale.toStdString() +
                         (c.isReservationOrder ? " reservation" : ""));
            // Language, merchant, permissions and order type are all set before the strip is made,
            // because no update is sent here to rebuild one that already exists.
            useLanguage(locale);
            auth->merchantType = c.merchant;
            auth->permissionCodes = c.permissions;
            common->isReservationOrder = c.isReservationOrder;
            sales->selectedOrderType = c.selected;
            auto* strip = show<SalesTypeView>();
            EXPECT_EQ(stripTabs(strip), locale == "en_EN" ? c.english : c.arabic);
            // Takes the strip out of the window's layout, so the next round does not show two
            // strips side by side.
            clearWindow();
        }
    }
    // A store merchant sees no tab while its order is in payment either, nor does anyone else.
    auth->merchantType = "RESTAURANT";
    // The last case left a fuel merchant in reservation mode. Going back to a restaurant with all
    // permissions, which would have five tabs, shows that it is the PAYORDER status that empties
    // the strip.
    auth->permissionCodes = all;
    common->isReservationOrder = false;
    sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
    EXPECT_EQ(stripTabs(show<SalesTypeView>()), QStringList());
}

TEST_F(SalesPageTest, TheClockShowsOnlyOnAWindowWiderThan1188AndTheMoreButtonCarriesTheSelfOrderDot) {
    // The limit is exclusive: 1188 is still without a clock, 1189 is the first width that has one.
    for (const auto& [width, clock] :
         QList<std::pair<int, bool>>{{1188, false}, {1189, true}, {1366, true}}) {
        SCOPED_TRACE(width);
        auto* strip = show<SalesTypeView>(QSize(width, 768));
        auto* time = strip->findChild<TimeComponent*>("salesClock");
        // A clock that was never made and one that is hidden both count as not shown.
        EXPECT_EQ(time && time->isVisibleTo(window.get()), clock);
        clearWindow();
    }
    auto* strip = show<SalesTypeView>();
    // Without new activity the dot must not exist at all, not merely be hidden; the lookup is
    // therefore made again after the update instead of keeping a pointer.
    EXPECT_FALSE(strip->findChild<QWidget*>("newSelfOrderDot"));
    home->hasNewActivity = true;
    // Setting the field alone does not redraw the button; the update with this id tells the
    // listening region to rebuild.
    home->update({"new-self-order"});
    flush();
    auto* dot = strip->findChild<QWidget*>("newSelfOrderDot");
    ASSERT_TRUE(dot);
    EXPECT_TRUE(dot->isVisibleTo(window.get()));
    EXPECT_EQ(dot->size(), QSize(20, 20));
}

TEST_F(SalesPageTest, TheBodyFollowsTheOrderTypeAndSetsTheEatInFlagAsEachTypeSays) {
    struct Case {
        const char* type;
        const char* status;
        bool table;
        Sales::Body body;
        // As the flag starts out true, false here means that bodyView cleared it. True means it is
        // set afterwards, whether left alone or set again.
        bool eatInAfter; // the flag was set before
    };
    using B = Sales::Body;
    // Status and table count as well as type. PAYORDER wins over the type and leaves the flag:
    // take out clears it in INITORDER but not in PAYORDER. A chosen table turns the tables or
    // delivery body into the catalogue, and ADDMORE does the same for the pending list.
    const QList<Case> cases = {
        {"take_out_label", "INITORDER", false, B::Catalogue, false},
        {"external_service_label", "INITORDER", false, B::Catalogue, false},
        {"eat_in_label", "INITORDER", false, B::Tables, true},
        {"eat_in_label", "INITORDER", true, B::Catalogue, true},
        {"internal_service_label", "INITORDER", false, B::Tables, false},
        {"internal_service_label", "INITORDER", true, B::Catalogue, false},
        {"pending_label", "INITORDER", false, B::Pending, false},
        {"pending_label", "SAVEORDER", false, B::Pending, false},
        {"pending_label", "ADDMORE", false, B::Catalogue, false},
        {"delivery_label", "INITORDER", false, B::Delivery, false},
        {"delivery_label", "INITORDER", true, B::Catalogue, false},
        {"reservation_label", "INITORDER", false, B::Catalogue, false},
        {"drive_thru_label", "INITORDER", false, B::Catalogue, true},
        {"SALE", "INITORDER", false, B::Catalogue, true},
        {"take_out_label", "PAYORDER", false, B::Payment, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.status + (c.table ? " with table" : ""));
        sales->selectedOrderType = c.type;
        sales->orderRequest.orderStatus = QString::fromLatin1(c.status);
        sales->orderRequest.tableName = c.table ? std::optional<QString>("T1") : std::nullopt;
        // Set again in each round, since the previous call may have cleared it.
        home->isEatInTab = true;
        // Choosing the body also changes the home controller's flag, so the call has to come
        // before the flag is read.
        EXPECT_EQ(Sales::bodyView(*sales, home), c.body);
        EXPECT_EQ(home->isEatInTab, c.eatInAfter);
    }
}

TEST_F(SalesPageTest, ThePageShowsTheBodyOfTheOrderTypeAndThePaymentHidesTheStrip) {
    loadCatalogue();
    auto* page = show<Sales>();
    // 1366 * 0.6 is 819.6, cut to 819 by the conversion to int; the body below is expected at the
    // same cut width.
    EXPECT_EQ(page->findChild<QWidget*>("sellingSide")->width(), int(1366 * 0.6));
    EXPECT_EQ(shown(page->stripSlot()), "SalesTypeView");
    EXPECT_EQ(shown(page->bodySlot()), "SalesProductView");
    auto* body = page->bodySlot()->content();
    // The body's height is the window's less 210, here 768 - 210 = 558.
    EXPECT_EQ(body->size(), QSize(int(1366 * 0.6), 768 - 210));
    auto* cart = page->findChild<SalesRightView*>();
    ASSERT_TRUE(cart);
    // The cart panel leaves out less than the body does: 768 - 141 = 627, the value the
    // placeholder test expects from panelHeightFor.
    EXPECT_EQ(cart->panelHeight(), 768 - 141);

    const QList<std::pair<const char*, const char*>> bodies = {{"eat_in_label", "TableListComponent"},
                                                               {"pending_label", "SalesPending"},
                                                               {"delivery_label", "DeliveryListView"},
                                                               {"drive_thru_label", "SalesProductView"}};
    // The same page lives through all four types; each update has to replace the body in place.
    for (const auto& [type, expected] : bodies) {
        sales->selectedOrderType = type;
        sales->update({"sales-types"});
        flush();
        EXPECT_EQ(shown(page->bodySlot()), expected) << type;
    }
    // The order type is still drive thru from the loop, so the payment body comes from the status
    // alone.
    sales->orderRequest.orderStatus = "PAYORDER";
    sales->update({"sales-types"});
    flush();
    EXPECT_EQ(shown(page->bodySlot()), "PaymentHome");
    EXPECT_EQ(stripTabs(page->stripSlot()), QStringList());

    // Reservation mode shows the reservation strip, except in payment and on the pending list.
    sales->orderRequest.orderStatus = "INITORDER";
    // Payment and the pending list both keep the reservation strip away, so status and type are
    // reset first. The strip slot is then rebuilt through the common controller's "res-view" id,
    // not the sales controller's.
    sales->selectedOrderType = "take_out_label";
    common->isReservationOrder = true;
    common->update({"res-view"});
    flush();
    EXPECT_EQ(shown(page->stripSlot()), "ReservationTypeView");
    sales->selectedOrderType = "pending_label";
    common->update({"res-view"});
    flush();
    EXPECT_EQ(shown(page->stripSlot()), "SalesTypeView");
}

TEST_F(SalesPageTest, ThePageIsBuiltAgainForAWindowThatChangedItsSize) {
    loadCatalogue();
    auto* page = show<Sales>(QSize(1366, 768));
    EXPECT_TRUE(shownChild(page, "salesClock"));
    // The window's size reaches the page through the common controller, as in the till.
    common->followWindow(window.get());
    // The override changes before the window does, so that a rebuild started by the resize already
    // reads the new size.
    ViewMetrics::setWindowSizeOverride(QSize(1100, 800));
    window->resize(1100, 800);
    // The rebuild comes some time after the resize; builtFor tells which size the page was last
    // made for.
    ASSERT_TRUE(waitUntil([&] { return page->builtFor() == QSize(1100, 800); }));
    flush();
    // 1100 * 0.6 = 660, and 1100 is below the clock's limit of 1188, so the clock goes while the
    // five tabs stay.
    EXPECT_EQ(page->findChild<QWidget*>("sellingSide")->width(), 660);
    EXPECT_EQ(page->bodySlot()->content()->size(), QSize(660, 800 - 210));
    EXPECT_FALSE(shownChild(page, "salesClock"));
    EXPECT_EQ(stripTabs(page->stripSlot()),
              QStringList({"Take Out*", "Drive Thru", "Eat In", "Delivery", "More"}));
}

// Made narrow and wide again, the page builds its tiles for the form factor
// of the size the window came to rest at, not the one it is leaving: back
// at 1366 they are as tall as at first.
TEST_F(SalesPageTest, TheTilesAreBuiltForTheFormFactorOfTheSettledWindow) {
    loadCatalogue();
    auto* page = show<Sales>(QSize(1366, 768));
    // As the navigator shows its pages: the window may be made smaller than the page.
    page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    flush();
    common->followWindow(window.get());
    // Looked up afresh on each call, because a resize rebuilds the page and a kept Category
    // pointer could point to a deleted view. The visibility check passes over an old view still
    // waiting for its deletion.
    auto tiles = [&]() -> Category* {
        for (auto* view : page->findChildren<SalesProductView*>())
            if (view->isVisibleTo(window.get()) && view->currentPage()) return view->currentPage();
        return nullptr;
    };
    ASSERT_TRUE(tiles());
    // Kept as a value, so it can still be compared after the view it came from is gone.
    const QSize first = tiles()->tileSize();
    EXPECT_EQ(first.height(), Category::tileHeightFor(false));
    for (const auto& [size, mobile] : QList<std::pair<QSize, bool>>{{{400, 768}, true}, {{1366, 768}, false}}) {
        SCOPED_TRACE(size.width());
        ViewMetrics::setWindowSizeOverride(size);
        window->resize(size);
        // Both conditions are needed: the page must be built for the new size and no further
        // layout may be pending, or the tiles could be read before the form factor has settled.
        ASSERT_TRUE(waitUntil([&] { return page->builtFor() == size && !common->isLayoutPending(); }));
        flush();
        // A layout's minimum size can keep a window larger than asked; the checks below mean
        // nothing unless it really became 400 wide.
        ASSERT_EQ(window->size(), size);
        EXPECT_EQ(common->isMobile, mobile);
        ASSERT_TRUE(tiles());
        EXPECT_EQ(tiles()->tileSize().height(), Category::tileHeightFor(mobile));
    }
    // Compares the width too, not just the height: the round trip must end exactly where it began.
    EXPECT_EQ(tiles()->tileSize(), first);
}

TEST_F(SalesPageTest, TheSizesOfThePlaceholdersFollowTheWindow) {
    // The heights are the window's less a fixed part: 768 - 141 = 627, 768 - 144 = 624 and, for
    // the 400 by 800 window, 800 - 280 = 520.
    EXPECT_EQ(SalesRightView::panelHeightFor({1366, 768}, false, true), 627);
    EXPECT_EQ(SalesRightView::panelHeightFor({1366, 768}, false, false), 624);
    EXPECT_EQ(SalesRightView::panelHeightFor({400, 800}, true, true), 520);
    // Landscape takes 0.6 of the width, 1000 * 0.6 = 600; a window taller than wide gives the
    // panel its full 700.
    EXPECT_DOUBLE_EQ(SalesPending::panelWidthFor({1000, 1000}), 600); // a square window counts as landscape
    EXPECT_DOUBLE_EQ(SalesPending::panelWidthFor({700, 1000}), 700);
    for (const auto& [type, storeOrFuel] : QList<std::pair<QString, bool>>{
             {"STORE", true}, {"FUEL", true}, {"RESTAURANT", false}, {"SERVICE", false}}) {
        auth->merchantType = type;
        EXPECT_EQ(SalesPending().isStoreOrFuel(), storeOrFuel) << type.toStdString();
    }
}

TEST_F(SalesPageTest, EachTabRunsItsStepsAndAsksTheBackendForWhatItShows) {
    loadCatalogue();
    auto* page = show<Sales>();
    // Drops the requests made while the page was loading, so those found below come from the tabs.
    backend->clearLog();

    // Eat in: the tables are asked for with the merchant's codes; the flag is set.
    // Reservation mode set after the strip was built: the tab leaves it.
    common->isReservationOrder = true;
    common->reservationOrderView = true;
    tap(page, "orderTabEatIn");
    EXPECT_FALSE(common->isReservationOrder);
    EXPECT_FALSE(common->reservationOrderView);
    EXPECT_EQ(sales->selectedOrderType, "eat_in_label");
    EXPECT_TRUE(home->isEatInTab);
    // The request leaves asynchronously after the tap, so the log is polled until it arrives.
    ASSERT_TRUE(waitUntil([&] { return !bodies("api/auth/erp/counter/table/list").isEmpty(); }));
    EXPECT_EQ(bodies("api/auth/erp/counter/table/list").last(),
              TestBackend::Json({{"companyCode", "C101"}, {"branchCode", "B01"}}));
    EXPECT_EQ(shown(page->bodySlot()), "TableListComponent");
    EXPECT_EQ(stripTabs(page->stripSlot()),
              QStringList({"Take Out", "Drive Thru", "Eat In*", "Delivery", "More"}));

    // Delivery keeps a price list that is in force; take out puts the catalogue prices back.
    sales->setPrice("M");
    // Read after the price list is put in force, so that the delivery tap can be shown to leave
    // this price as it is.
    const double listPrice = sales->categoryPages[0][0].selectedUnit->salesPrice.value_or(-1);
    tap(page, "orderTabDelivery");
    EXPECT_EQ(sales->selectedOrderType, "delivery_label");
    EXPECT_FALSE(home->isEatInTab);
    EXPECT_EQ(sales->categoryPages[0][0].selectedUnit->salesPrice.value_or(-1), listPrice);
    ASSERT_TRUE(waitUntil([&] { return !bodies("api/auth/erp/counter/delivery/company/list").isEmpty(); }));
    EXPECT_EQ(shown(page->bodySlot()), "DeliveryListView");

    // An empty line is enough to show that the take out tab clears the cart.
    sales->cartItems.append(OrderItems());
    tap(page, "orderTabTakeOut");
    EXPECT_EQ(sales->selectedOrderType, "take_out_label");
    EXPECT_TRUE(sales->cartItems.isEmpty());
    EXPECT_EQ(sales->categoryPages[0][0].selectedUnit->salesPrice,
              sales->categoryPages[0][0].selectedUnit->baseSalesPrice);
    EXPECT_EQ(shown(page->bodySlot()), "SalesProductView");

    tap(page, "orderTabDriveThru");
    EXPECT_EQ(sales->selectedOrderType, "drive_thru_label");
    EXPECT_EQ(shown(page->bodySlot()), "SalesProductView");
    // The tapped tab is the framed one.
    EXPECT_EQ(stripTabs(page->stripSlot()),
              QStringList({"Take Out", "Drive Thru*", "Eat In", "Delivery", "More"}));

    // A service merchant's take out and eat in choose the service types.
    auth->merchantType = "SERVICE";
    // The merchant type changed under a live page; without this update the strip would still hold
    // the tabs built for the restaurant.
    sales->update({"sales-types"});
    flush();
    tap(page, "orderTabTakeOut");
    EXPECT_EQ(sales->selectedOrderType, "external_service_label");
    tap(page, "orderTabEatIn");
    EXPECT_EQ(sales->selectedOrderType, "internal_service_label");

    // A fuel station's pending tab: page 1 of the pending orders of this counter.
    auth->merchantType = "FUEL";
    // Starts away from the first page, so that pageNumber 1 in the request proves the tab resets
    // it.
    sales->pendingListPage = 4;
    sales->update({"sales-types"});
    flush();
    tap(page, "orderTabPending");
    EXPECT_EQ(sales->selectedOrderType, "pending_label");
    EXPECT_TRUE(sales->showPendingList);
    EXPECT_FALSE(sales->showOrderPanel);
    const QString pendingPath = "api/auth/erp/counter/list-pending-orders/by-counter/lite";
    ASSERT_TRUE(waitUntil([&] { return !bodies(pendingPath).isEmpty(); }));
    // The last logged request is the one checked, should the list have been asked for more than
    // once.
    const TestBackend::Json request = bodies(pendingPath).last();
    EXPECT_EQ(request["companyCode"], "C101");
    EXPECT_EQ(request["branchCode"], "B01");
    EXPECT_EQ(request["status"], "PAY");
    EXPECT_EQ(request["terminalId"], "1");
    EXPECT_EQ(request["pageNumber"], 1);
    EXPECT_EQ(request["pageSize"], 100);
    EXPECT_EQ(request["sortBy"], "addDate");
    EXPECT_EQ(request["sortDirection"], "DESC");
    EXPECT_EQ(shown(page->bodySlot()), "SalesPending");
}

TEST_F(SalesPageTest, TheHomePageShowsTheSalesPageWhileTheModuleIsSale) {
    // The module code is set before the home page is made, then changed while it is shown; set
    // needs no separate update call, just a flush to let the content be replaced.
    home->moduleCode.set("TERMINAL");
    auto* homePage = show<Home>();
    EXPECT_FALSE(homePage->findChild<Sales*>());
    home->moduleCode.set("SALE");
    flush();
    EXPECT_TRUE(homePage->findChild<Sales*>());
    home->moduleCode.set("SELFORDER");
    flush();
    EXPECT_FALSE(homePage->findChild<Sales*>());
}

TEST_F(SalesPageTest, GalleryOfThePageWithEachBodyInBothLanguages) {
    loadCatalogue();
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        useLanguage(locale);
        // The first two letters name the picture, as in sales_page_tables_ar.
        const QString lang = locale.left(2);
        for (const auto& [type, name] :
             QList<std::pair<const char*, const char*>>{{"take_out_label", "catalogue"},
                                                        {"eat_in_label", "tables"},
                                                        {"delivery_label", "delivery"}}) {
            SCOPED_TRACE(std::string(name) + " " + lang.toStdString());
            sales->selectedOrderType = type;
            auto* page = show<Sales>();
            // Every text a cashier reads is translated: no key shows.
            for (const QString& text : texts(page->stripSlot()))
                EXPECT_FALSE(text.endsWith("_label")) << text.toStdString();
            EXPECT_EQ(page->layoutDirection(), locale == "ar_SA" ? Qt::RightToLeft : Qt::LeftToRight);
            // Saving the picture is the whole check here; it is not compared with an earlier one.
            saveGallery(QStringLiteral("sales_page_%1_%2").arg(QString::fromLatin1(name), lang));
            // Empties the window, so the next picture holds one page and not two.
            clearWindow();
        }
    }
}
