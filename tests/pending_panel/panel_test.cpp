// The pending panel: its mode and body, the title's count, the order-number
// search, the cards of the invoice and pending grids, paging by scrolling,
// and the invoice type filter.

#include "pending_panel/pending_fixture.h"

#include "common/components/common_input_field.h"
#include "common/screens/empty_screen.h"
#include "common/components/radio_button_tile.h"
#include "modules/sales/screens/sub_screens/delivery_typefilter_alert.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QImage>
#include <QPalette>
#include <QScrollBar>

namespace {

const char* kPendingPath = "api/auth/erp/counter/list-pending-orders/by-counter/lite";
const char* kDetailsPath = "pos/v1/erp/counter/order/details";

} // namespace

// Each case arranges the state, builds a new panel and then looks up the body by object name.
// Cases that set several conditions at once pin which one wins: an invoice list that also has the
// reservation view on must show the reservation screen and no title.
TEST_F(PendingPanelTest, TheBodyAndTitleFollowTheModeByFirstMatchInBothLanguages) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* body;      // object name of what the body shows
        QString titleEn;       // "" : no title
        QString titleAr;
        QString emptyText;     // the empty view's description
    };
    // The arrange functions only capture the fixture here and run later, once per language, so
    // they must set up their state from scratch and not build on an earlier case.
    const QList<Case> cases = {
        {"invoices", [&] { useInvoices({invoiceRow("1", "PFS"), invoiceRow("2", "EFR")}); }, "invoiceGrid",
         "Invoice List (2)", QString::fromUtf8("قائمة الفواتير (2)"), {}},
        {"pending", [&] { usePending({pendingRow("7", "PFS")}); }, "pendingGrid", "Recent Pending Orders (1)", {}, {}},
        {"invoices loading", [&] { useInvoices({}); sales->invoiceListLoading = true; }, "pendingLoading",
         "Invoice List (0)", {}, {}},
        {"a later invoice page keeps the grid", [&] { useInvoices({invoiceRow("1", "PFS")}); sales->invoiceListLoading = true; },
         "cellLoading", "Invoice List (1)", {}, {}},
        {"no invoices", [&] { useInvoices({}); }, "pendingEmpty", "Invoice List (0)", {}, ""},
        {"no pending", [&] { usePending({}); }, "pendingEmpty", "Recent Pending Orders (0)", {}, trKey("no_pending_order_label")},
        {"failed", [&] { usePending({pendingRow("7", "PFS")}); sales->orderListResponse.isError = true; },
         "pendingNoInternet", "Recent Pending Orders (1)", {}, {}},
        {"table orders count the pending rows",
         [&] {
             // Two pending rows but a single table order: the expected "(2)" can come only from
             // the pending rows, not from the cards in the grid.
             usePending({pendingRow("7", "PFS"), pendingRow("8", "PFS")});
             sales->showPendingList = false;
             sales->tableOrdersMode = true;
             OrderInitResponseModel order;
             order.displayOrderId = QStringLiteral("55");
             sales->tableOrders = {order};
         },
         "tableOrdersGrid", "Recent Pending Orders (2)", {}, {}},
        {"reservation first",
         [&] { useInvoices({invoiceRow("1", "PFS")}); common->reservationOrderView = true; }, "ReservationEmptyScreen", "",
         "", {}},
    };
    for (const Case& c : cases) {
        for (const char* locale : {"en_EN", "ar_SA"}) {
            SCOPED_TRACE(std::string(c.what) + " " + locale);
            useLanguage(locale);
            // useInvoices and usePending leave these flags alone, so without the reset the error
            // or reservation of one case would decide the body of the next.
            sales->invoiceListLoading = false;
            sales->orderListResponse.isError = false;
            sales->tableOrdersMode = false;
            sales->tableOrders.clear();
            common->reservationOrderView = false;
            c.arrange();
            show(new SalesPending());
            EXPECT_TRUE(in(c.body));
            const bool english = QString(locale) == "en_EN";
            if (english) {
                // Also right for the case without a title: firstText gives a null string when no
                // such text is visible, and Qt compares that equal to "".
                EXPECT_EQ(firstText("pendingTitle"), c.titleEn);
            } else if (!c.titleAr.isEmpty()) {
                EXPECT_EQ(firstText("pendingTitle"), c.titleAr);
            }
            EXPECT_EQ(in<SalesPending>("SalesPending")->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
            // Null and empty differ here. A case written with {} has a null emptyText and skips
            // the check, while "" is empty but not null and demands that no description is shown.
            if (!c.emptyText.isNull() && english) {
                auto* empty = in<EmptyScreen>("pendingEmpty");
                ASSERT_TRUE(empty);
                EXPECT_EQ(empty->title()->text(), "No Data Found");
                // A hidden description counts as empty text, whatever string the label still
                // holds.
                EXPECT_EQ(empty->description()->isVisibleTo(empty) ? empty->description()->text() : QString(), c.emptyText);
            }
        }
    }
}

// Runs the same typing against both lists, because invoices and pending orders are kept in
// separate lists and come back in different orders once the search is emptied.
TEST_F(PendingPanelTest, TheSearchTakesDigitsOnlyAndKeepsTheOrderNumbersThatStartWithThem) {
    for (bool invoices : {true, false}) {
        SCOPED_TRACE(invoices ? "invoices" : "pending");
        // The search is held in sales, which outlives the panel. The invoice round ends with
        // twenty digits typed, and those must not narrow the pending round.
        sales->pendingSearch.clear();
        if (invoices) useInvoices({invoiceRow("1203", "PFS"), invoiceRow("3120", "PFS"), invoiceRow("1299", "EFR")});
        else usePending({pendingRow("1203", "PFS"), pendingRow("3120", "PFS"), pendingRow("1299", "EFR")});
        auto* panel = show(new SalesPending());
        QLineEdit* edit = panel->searchField()->lineEdit();
        ASSERT_TRUE(edit);
        edit->setFocus();
        // The letter is dropped as it is typed, leaving "12". That keeps 1203 and 1299, while 3120
        // goes because it contains 12 without starting with it.
        QTest::keyClicks(edit, "1a2");
        flush();
        EXPECT_EQ(edit->text(), "12");
        EXPECT_EQ(textsOf("cardOrderNo"), QStringList({"1203", "1299"}));
        EXPECT_TRUE(firstText("pendingTitle").endsWith("(2)"));
        // Deleting the text brings every loaded row back (the pending list newest first).
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        flush();
        // All pending rows of the fixture carry the same addDate, so the expected pending order is
        // simply the loaded one reversed: 1299, 3120, 1203.
        EXPECT_EQ(textsOf("cardOrderNo"), invoices ? QStringList({"1203", "3120", "1299"})
                                                   : QStringList({"1299", "3120", "1203"}));
        // At most 20 digits.
        QTest::keyClicks(edit, QString(25, '1'));
        EXPECT_EQ(edit->text().size(), 20);
    }
    // Hidden for a table's orders.
    usePending({});
    // These two flags must follow usePending, which switches showPendingList on again.
    sales->showPendingList = false;
    sales->tableOrdersMode = true;
    auto* panel = show(new SalesPending());
    EXPECT_FALSE(panel->searchField()->isVisibleTo(panel));
}

// Checks the type names, the amounts and the date patterns together, since all of them depend on
// the merchant's settings. The merchant type and language are set before the panel is built, so
// the cards are created with them in place.
TEST_F(PendingPanelTest, CardsShowTheMerchantsDatesAndTypeNamesByBusinessAndLanguage) {
    struct Case {
        const char* merchant;
        const char* locale;
        QStringList types; // bottom bands of PFS, EFR, HDL
    };
    const QList<Case> cases = {
        {"RESTAURANT", "en_EN", {"TAKE OUT", "EAT IN", "DELIVERY"}},
        {"RESTAURANT", "ar_SA", {QString::fromUtf8("طلب خارجي"), QString::fromUtf8("طلب محلي"), QString::fromUtf8("توصيل")}},
        {"SERVICE", "en_EN", {"EXTERNAL SERVICE", "INTERNAL SERVICE", "RESERVATION"}},
        {"FUEL", "en_EN", {"MACHINE", "MACHINE", "MACHINE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.merchant) + " " + c.locale);
        auth->merchantType = c.merchant;
        useLanguage(c.locale);
        useInvoices({invoiceRow("1", "PFS", 10.125), invoiceRow("2", "EFR"), invoiceRow("3", "HDL")});
        show(new SalesPending());
        EXPECT_EQ(textsOf("cardType"), c.types);
        // Invoices by the merchant's date-and-time pattern, pending orders by its date pattern.
        EXPECT_EQ(textsOf("cardDate").value(0), "2024.05.12");
        // 10.125 has an exact binary form, so the expected 10.13 shows a half being rounded up;
        // rounding to the even digit would give 10.12.
        EXPECT_EQ(textsOf("cardAmount"), QStringList({"10.13", "12.50", "12.50"}));
        EXPECT_EQ(in("pendingFilter") != nullptr, QString(c.merchant) != "FUEL");
        usePending({pendingRow("9", "DRT")});
        show(new SalesPending());
        // The row's 2024-05-13 under "dd/MM/yyyy". The fixture gives the two patterns different
        // shapes so that the text tells which one was used.
        EXPECT_EQ(textsOf("cardDate"), QStringList({"13/05/2024"}));
    }
    // An invoice is listed at the time it was saved, whichever way the time
    // is written, never at midnight.
    auth->merchantType = "RESTAURANT";
    // The fixture's date-and-time pattern has no time in it, so a lost time would go unnoticed;
    // this one makes the hour visible.
    auth->merchantDetailsModel.setting->userDateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm a");
    for (const char* locale : {"en_EN", "ar_SA"}) {
        SCOPED_TRACE(locale);
        useLanguage(locale);
        InvoiceListModel afternoon = invoiceRow("4", "PFS");
        // One row separates date and time with a T and the other with a space. 14:35:20 must read
        // 02:35 PM, with the seconds dropped, and the AM and PM marks stay the same in Arabic.
        afternoon.addDate = QStringLiteral("2024-05-12T14:35:20");
        InvoiceListModel morning = invoiceRow("5", "PFS");
        morning.addDate = QStringLiteral("2024-05-12 09:05:00");
        useInvoices({afternoon, morning});
        show(new SalesPending());
        EXPECT_EQ(textsOf("cardDate"), QStringList({"12/05/2024 02:35 PM", "12/05/2024 09:05 AM"}));
    }
    // No merchant pattern: "dd-MM-yyyy".
    auth->merchantDetailsModel.setting.reset();
    usePending({pendingRow("9", "DRT")});
    show(new SalesPending());
    EXPECT_EQ(textsOf("cardDate"), QStringList({"13-05-2024"}));
}

// The copy glyph lies inside the card, so its tap must not reach the card as well. The first half
// therefore proves that nothing was requested or ticked, and the second half taps the same card to
// show that opening does work.
TEST_F(PendingPanelTest, TheCopyGlyphCopiesWithoutOpeningAndATapTicksTheRowAloneAndOpensIt) {
    usePending({pendingRow("1002", "HDL"), pendingRow("1003", "PFS")});
    // By default the order id is built from the order number. Giving row 1003 an unrelated id
    // proves that the request carries the row's orderId and not the number printed on the card.
    sales->pendingOrders[1].orderId = QStringLiteral("ORD-5002");
    sales->pendingOrdersShown[1].orderId = QStringLiteral("ORD-5002");
    show(new SalesPending());
    // From here on the log holds only what the taps cause, so an empty result after the copy
    // really means that no details were asked for.
    backend->clearLog();
    QWidget* card = in("orderCard_1");
    ASSERT_TRUE(card);
    tapWidget(card->findChild<QWidget*>("cardCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1003");
    EXPECT_TRUE(widgets->okToasts.contains(" / Copied"));
    EXPECT_TRUE(backend->requestsTo(kDetailsPath).isEmpty());
    EXPECT_TRUE(textsOf("cardTick").isEmpty());

    tapIn("orderCard_1");
    // isSelected is optional; a row where it was never set counts as not ticked.
    EXPECT_TRUE(sales->pendingOrders[1].isSelected.value_or(false));
    EXPECT_FALSE(sales->pendingOrders[0].isSelected.value_or(false));
    ASSERT_TRUE(waitUntil([&] { return !backend->requestsTo(kDetailsPath).isEmpty(); }));
    EXPECT_EQ(backend->requestsTo(kDetailsPath).first().json().value("orderId", BJson()), "ORD-5002");
    // The request going out is not enough: the order's status changes only after the reply has
    // been handled, and the tick is looked for after that.
    ASSERT_TRUE(waitUntil([&] { return sales->orderRequest.orderStatus == QStringLiteral("SAVEORDER"); }));
    // Looked up again and not taken from card, since the panel may have rebuilt its cards after
    // the tap.
    QWidget* ticked = in("orderCard_1");
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(ticked->findChild<QWidget*>("cardTick"));
    EXPECT_FALSE(in("orderCard_0")->findChild<QWidget*>("cardTick"));
}

// The second page is held back by the backend double, which keeps the panel in its loading state
// for as long as the test needs to scroll a second time. Only then is the page released and the
// joined list checked.
TEST_F(PendingPanelTest, ScrollingToTheEndTwiceWhileAPageLoadsAsksForOnePage) {
    // A backend of 130 open orders whose second page waits until released.
    backend->route("POST", kPendingPath, [](const TestBackend::Request& request) {
        const BJson body = request.json();
        const long long page = body.value("pageNumber", BJson(1)).get<long long>();
        BJson rows = BJson::array();
        // Page 1 starts at row 0 and gives 100 rows; page 2 starts at 100 and stops at 130, so it
        // gives 30.
        const int first = int(page - 1) * 100;
        for (int i = first; i < std::min(130, first + 100); ++i)
            rows.push_back({{"orderNo", std::to_string(5000 + i)}, {"orderId", "ORD-" + std::to_string(i)},
                            {"deliveryType", "PFS"}, {"addDate", "2024-05-12T12:00:00"}, {"payableAmount", 1.5}});
        TestBackend::Reply reply = TestBackend::Reply::ok(rows);
        // Page 1 is answered at once, later pages wait for releaseHeld.
        reply.held = page > 1;
        return reply;
    });
    usePending({});
    sales->orderListResponse.data.reset();
    PendingOrderListRequestModel first;
    first.companyCode = auth->companyCode;
    first.branchCode = auth->branchCode;
    first.status = QStringLiteral("PAY");
    first.pageNumber = 1;
    first.pageSize = 100;
    // The first page is loaded through sales directly, before any panel exists, so the only
    // request the panel makes itself is the one caused by scrolling.
    EXPECT_TRUE(runTask(sales->getPendingOrdersListLite(first)));
    // Set by hand to match the page just loaded; the scroll below must ask for the page after it.
    sales->pendingListPage = 1;
    ASSERT_EQ(sales->pendingOrdersShown.size(), 100);
    show(new SalesPending());
    backend->clearLog();
    auto* grid = in<QScrollArea>("pendingGrid");
    ASSERT_TRUE(grid);
    QScrollBar* bar = grid->verticalScrollBar();
    // With no scroll range the end could not be reached by moving the bar, and the rest of the
    // test would prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return backend->requestsTo(kPendingPath).size() == 1; }));
    // The grid now shows its loading cells; the cashier scrolls up and down again.
    grid = in<QScrollArea>("pendingGrid");
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->findChildren<QWidget*>("cellLoading").isEmpty());
    // The bar must leave the end first: QScrollBar signals a change only when the value differs,
    // so setting the maximum again from the maximum would do nothing.
    grid->verticalScrollBar()->setValue(0);
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    // Gives a wrongly sent second request the time to reach the log before the count is taken.
    flush();
    EXPECT_EQ(backend->requestsTo(kPendingPath).size(), 1);
    EXPECT_EQ(backend->requestsTo(kPendingPath).first().json().value("pageNumber", BJson()), 2);
    backend->releaseHeld();
    // 100 rows from the first page and 30 from the second, with the loading flag down again.
    ASSERT_TRUE(waitUntil([&] { return sales->pendingOrdersShown.size() == 130 && !sales->pendingListLoading; }));
    EXPECT_EQ(sales->pendingListPage, 2);
    EXPECT_TRUE(firstText("pendingTitle").endsWith("(130)"));
}

// For each merchant the dialog is opened from the panel, one option is chosen twice, the filter is
// reset and the dialog is closed. The cards are read while the dialog is still open, so a choice
// has to act at once and not on closing.
TEST_F(PendingPanelTest, TheFilterOffersTheBusinessesTypesAndNarrowsFromEveryLoadedInvoice) {
    struct Case {
        const char* merchant;
        QStringList labels;  // shown options, English
        const char* choose;  // option key
        QStringList kept;    // order numbers shown after the choice
    };
    const QList<Case> cases = {
        {"RESTAURANT", {"Take Out", "Eat In", "Delivery", "Drive Thru"}, "eat_in_label", {"2"}},
        {"STORE", {"Delivery", "Drive Thru"}, "drive_thru_label", {"4"}},
        {"SERVICE", {"External", "Internal", "Reservation"}, "delivery_label", {"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merchant);
        auth->merchantType = c.merchant;
        // One row of each known type and one of type XYZ, which no option covers: it must vanish
        // under any choice made here and return with the reset.
        useInvoices({invoiceRow("1", "PFS"), invoiceRow("2", "EFR"), invoiceRow("3", "HDL"), invoiceRow("4", "DRT"),
                     invoiceRow("5", "XYZ")});
        // The filter is held in sales and not in the panel, so it is put to "ALL" before the panel
        // is built.
        sales->deliveryTypeFilter = QStringLiteral("ALL");
        show(new SalesPending());
        tapIn("pendingFilter");
        QStringList labels;
        // The tiles are searched from the parent of the dialog's content, and their texts are
        // compared as a list, so a missing, extra or reordered option fails.
        for (auto* tile : topDialog<QWidget>()->parentWidget()->findChildren<RadioButtonTile*>()) {
            for (TextView* t : tile->findChildren<TextView*>()) labels << t->text();
        }
        EXPECT_EQ(labels, c.labels);
        tap(QStringLiteral("filter_") + c.choose);
        EXPECT_EQ(sales->deliveryTypeFilter, c.choose);
        EXPECT_EQ(textsOf("cardOrderNo"), c.kept);
        auto* ticked = find<RadioButtonTile>(QStringLiteral("filter_") + c.choose);
        ASSERT_TRUE(ticked);
        EXPECT_TRUE(ticked->isSelected());
        // The same choice again filters from every loaded row, not from the shown ones.
        sales->invoicesShown.clear();
        tap(QStringLiteral("filter_") + c.choose);
        EXPECT_EQ(textsOf("cardOrderNo"), c.kept);
        tap("filterReset");
        EXPECT_EQ(sales->deliveryTypeFilter, "ALL");
        EXPECT_EQ(textsOf("cardOrderNo"), QStringList({"1", "2", "3", "4", "5"}));
        tap("filterClose");
        EXPECT_FALSE(dialogs->topContent());
    }
    // No invoice of the type: an empty grid titled "(0)".
    auth->merchantType = "RESTAURANT";
    useInvoices({invoiceRow("1", "PFS")});
    show(new SalesPending());
    // Calls the choice directly, without a dialog. The one invoice is PFS, so drive thru leaves
    // nothing, and the title counts the shown rows and not the loaded one.
    invoice_type_filter::choose(sales, "drive_thru_label");
    EXPECT_TRUE(textsOf("cardOrderNo").isEmpty());
    EXPECT_EQ(firstText("pendingTitle"), "Invoice List (0)");
}

// The same action takes one of two forms, chosen when the panel is built, which is why the panel
// is shown again after each change of width or merchant.
TEST_F(PendingPanelTest, TheStoreMerchantGetsNewOrderAsAButtonOrAMenuByWidth) {
    auth->merchantType = "STORE";
    usePending({pendingRow("7", "PFS")});
    show(new SalesPending());
    ASSERT_TRUE(in("pendingNewOrder"));
    EXPECT_FALSE(in("pendingNewOrderMenuButton"));
    // Both values start away from their targets, so the checks after the tap can pass only if the
    // tap itself changed them.
    sales->storeViewMode = QStringLiteral("pending_label");
    sales->selectedOrderType = QStringLiteral("pending_label");
    tapIn("pendingNewOrder");
    EXPECT_EQ(sales->storeViewMode, "STORE");
    EXPECT_EQ(sales->selectedOrderType, "take_out_label");

    // At 480 pixels the button gives way to a menu with a single action.
    setWindow(QSize(480, 800));
    show(new SalesPending());
    EXPECT_FALSE(in("pendingNewOrder"));
    auto* menu = in<QMenu>("pendingNewOrderMenu");
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "New Order");

    auth->merchantType = "RESTAURANT";
    // The window is still narrow here, so the menu is missing because of the merchant type and not
    // because of the width.
    show(new SalesPending());
    EXPECT_FALSE(in("pendingNewOrderMenuButton"));
}

// On a page with a coloured backdrop (the phone's) the grids show the card
// they sit on, not the backdrop.
TEST_F(PendingPanelTest, TheGridsShowTheirCardOverAColouredPage) {
    const QColor backdrop(0x0a, 0x4f, 0xa8);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, backdrop);
    window.setPalette(palette);
    // A widget paints its palette's Window colour only when it fills its own background; without
    // this there would be no backdrop to shine through the grid.
    window.setAutoFillBackground(true);
    for (const char* mode : {"pendingGrid", "tableOrdersGrid"}) {
        SCOPED_TRACE(mode);
        usePending({pendingRow("7", "PFS")});
        // The two flags are kept opposite, so each round shows exactly one of the two grids.
        sales->tableOrdersMode = QString(mode) == "tableOrdersGrid";
        sales->showPendingList = !sales->tableOrdersMode;
        OrderInitResponseModel order;
        order.displayOrderId = QStringLiteral("55");
        sales->tableOrders = {order};
        show(new SalesPending());
        auto* grid = in<QScrollArea>(mode);
        ASSERT_TRUE(grid);
        const QImage shot = window.grab().toImage();
        // Below the one row of cards, inside the grid.
        QWidget* area = grid->viewport();
        // Ten pixels above the bottom of the viewport and halfway across, which is clear of the
        // cards at the top. The point is mapped to the window because the picture is taken of the
        // whole window.
        const QPoint free = area->mapTo(&window, QPoint(area->width() / 2, area->height() - 10));
        // The picture is in device pixels while the point is in logical ones: at a ratio of 2, the
        // point (100, 50) is read at (200, 100).
        EXPECT_NE(shot.pixelColor(free * shot.devicePixelRatio()).rgb(), backdrop.rgb());
    }
}

// On a phone the panel's title is shown whole beside the search field, in
// both languages.
TEST_F(PendingPanelTest, APhonesPendingTitleIsWhole) {
    auth->merchantType = "FUEL";
    // Set before the window is sized and the panel built, so both see a phone; SetUp turns
    // isMobile off again for the next test.
    common->isMobile = true;
    phone = true;
    for (const QSize size : {QSize(400, 700), QSize(360, 640)})
        for (const char* locale : {"en_EN", "ar_SA"}) {
            SCOPED_TRACE((QString::number(size.width()) + " " + locale).toStdString());
            useLanguage(locale);
            setWindow(size);
            usePending({pendingRow("7", "EFR"), pendingRow("8", "EFR")});
            show(new SalesPending());
            auto* title = in<TextView>("pendingTitle");
            ASSERT_TRUE(title);
            EXPECT_FALSE(title->isCut()) << title->text().toStdString();
            EXPECT_TRUE(title->text().endsWith("(2)"));
            EXPECT_TRUE(in("pendingGrid"));
        }
}
