#include "store_fixture.h"

#include "utils/number_text.h"
#include "utils/theme_settings/app_theme.h"

#include "common/components/app_fonts.h"

#include "common/crenn/crenn_adapters.h"
#include "crenn/crenn.h"
#include "modules/home/controllers/mobile_menu_actions.h"
#include "modules/sales/mobile_screens/blurred_backdrop.h"
#include "modules/sales/mobile_screens/mobile_sales.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/mobile_screens/mobile_store.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "modules/sales/screens/sales_item_search.h"
#include "modules/sales/screens/sales_more_menu.h"
#include "modules/sales/screens/sales_pending.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/notes_alert.h"
#include "platform/barcode_listener.h"
#include "large_catalogue.h"
#include "modules/sales/screens/sub_screens/numberpad/number_pad.h"
#include "modules/payment/screens/payment_screen_parts.h"
#include "modules/payment/screens/sub_screens/payment_success.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"

#include <QLineEdit>
#include <QGraphicsBlurEffect>
#include <QScrollArea>
#include <QScrollBar>
#include "support/narrow_layout.h"
#include "modules/sales/screens/sub_screens/delivery_list_view.h"

namespace {

const QSize kPhone(400, 800);

class MobileTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (HasFatalFailure()) return;
        // The till's own faces: their lines are taller than the platform's
        // default, and a tight phone row shows it.
        AppFonts::install();
        common->isMobile = true;
        common->firstViewSize = [] { return kPhone; };
    }
    // Taps the panel's own area, away from its inner controls (its header).
    void tapPanel(MobileSales* page) {
        flush();
        QWidget* content = page->slidingPanel()->panel()->findChild<QWidget*>(QStringLiteral("cartPanelContent"));
        ASSERT_TRUE(content);
        QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(content->width() / 2, 3));
        flush();
    }
    // The labels of the shown vertical buttons under root, left to right.
    QStringList buttonLabels(QWidget* root) {
        flush();
        QList<ImageIconButtonVertical*> buttons;
        for (auto* b : root->findChildren<ImageIconButtonVertical*>())
            if (b->isVisibleTo(window.get())) buttons << b;
        std::sort(buttons.begin(), buttons.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(window.get(), QPoint()).x() < b->mapTo(window.get(), QPoint()).x();
        });
        QStringList out;
        for (auto* b : buttons) out << joined(b);
        return out;
    }
};

TEST_F(MobileTest, ThePanelOpensAndClosesOnATapAndTheFlagFollowsOnceItHasMoved) {
    auto* page = show<MobileSales>(kPhone);
    SlidingCartPanel* panel = page->slidingPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panelHeight(), SlidingCartPanel::kClosedHeight);
    EXPECT_EQ(panel->openHeight(), int(kPhone.height() * 0.8));
    EXPECT_FALSE(sales->cartPanelOpen);

    tapPanel(page);
    // The flag waits for the panel to stand still.
    EXPECT_FALSE(sales->cartPanelOpen);
    ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
    panel = page->slidingPanel();
    EXPECT_EQ(panel->panelHeight(), panel->openHeight());
    EXPECT_TRUE(panel->shade()->isVisible());

    tapPanel(page);
    ASSERT_TRUE(waitUntil([&] { return !sales->cartPanelOpen; }));
    EXPECT_EQ(page->slidingPanel()->panelHeight(), SlidingCartPanel::kClosedHeight);

    // The shade closes the panel and leaves the flag as it was.
    expandPanel(sales);
    ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
    QWidget* shade = page->slidingPanel()->shade();
    QTest::mouseClick(shade, Qt::LeftButton, {}, QPoint(shade->width() / 2, 20));
    ASSERT_TRUE(waitUntil([&] { return page->slidingPanel()->panelHeight() == SlidingCartPanel::kClosedHeight; }));
    EXPECT_TRUE(sales->cartPanelOpen);
}

// On a phone the cart's lines show their scroll bar only when they overflow:
// none beside an empty cart, with the panel down or up, in either language;
// one on the trailing side, inside the window, beside more lines than the
// raised panel holds.
TEST_F(MobileTest, TheCartShowsItsScrollBarOnlyWhenItsLinesOverflow) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->clearItemsFromCart();
        auto* page = show<MobileSales>(kPhone);
        // The panel's content is made again as it moves: looked up each time.
        auto right = [&]() -> SalesRightView* {
            for (auto* view : page->findChildren<SalesRightView*>())
                if (view->isVisibleTo(window.get())) return view;
            return nullptr;
        };
        // The closed panel shows its header only: no cart, so no bar either.
        if (SalesRightView* closed = right()) {
            EXPECT_FALSE(closed->lineList()->verticalScrollBar()->isVisible());
        }
        expandPanel(sales);
        ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
        flush();
        ASSERT_TRUE(right());
        EXPECT_FALSE(right()->lineList()->verticalScrollBar()->isVisible());

        addEntry(0);
        for (int i = 0; i < 11; ++i)
            sales->cartItems << sales->cartItems.first();
        sales->update({QStringLiteral("cart-update")});
        flush();
        ASSERT_TRUE(right());
        ASSERT_EQ(right()->lineList()->lines()->rowCount(), 12);
        QScrollBar* bar = right()->lineList()->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        const QRect place(bar->mapTo(window.get(), QPoint()), bar->size());
        EXPECT_GE(place.left(), 0);
        EXPECT_LE(place.right(), kPhone.width() - 1);
        if (locale == QLatin1String("en_EN"))
            EXPECT_GT(place.left(), kPhone.width() / 2);
        else
            EXPECT_LT(place.right(), kPhone.width() / 2);
        collapsPanel(sales);
        ASSERT_TRUE(waitUntil([&] { return !sales->cartPanelOpen; }));
        clearWindow();
    }
    sales->clearItemsFromCart();
}

TEST_F(MobileTest, AFuelStationKeepsItsPanelAndTheDayCloseScreenKeepsItDown) {
    auth->merchantType = QStringLiteral("FUEL");
    auto* page = show<MobileSales>(kPhone);
    expandPanel(sales);
    ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
    page->slidingPanel()->shadeTapped();
    flush();
    EXPECT_EQ(page->slidingPanel()->panelHeight(), page->slidingPanel()->openHeight());
    collapsPanel(sales);
    ASSERT_TRUE(waitUntil([&] { return !sales->cartPanelOpen; }));

    // While the day-close screen is open the panel cannot rise.
    terminal->isCloseTerminalOpen = true;
    terminal->update({QStringLiteral("mobile-home")});
    flush();
    ASSERT_TRUE(page->slidingPanel());
    EXPECT_EQ(page->slidingPanel()->openHeight(), SlidingCartPanel::kClosedHeight);
    tapPanel(page);
    ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
    EXPECT_EQ(page->slidingPanel()->panelHeight(), SlidingCartPanel::kClosedHeight);
    terminal->isCloseTerminalOpen = false;
}

TEST_F(MobileTest, ThePanelHeaderCountsSavedAndAddedLinesInBothLanguages) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    addEntry(0);
    addEntry(1);
    saveOrder();
    addEntry(2);
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        auto* page = show<MobileSales>(kPhone);
        QWidget* panel = page->slidingPanel()->panel();
        EXPECT_EQ(shownChild<TextView>(panel, QStringLiteral("panelLineCount"))->text(), "3 " + tr("item_label"));
        EXPECT_EQ(shownChild<TextView>(panel, QStringLiteral("panelOrderType"))->text(), tr("store_label"));
        EXPECT_EQ(shownChild<TextView>(panel, QStringLiteral("panelOrderNumber"))->text(),
                  sales->orderResponse.data->displayOrderId.value_or(QString()));
        EXPECT_EQ(shownChild<TextView>(panel, QStringLiteral("panelAmount"))->text(),
                  fmt2(sales->orderRequest.amount.value_or(0.0)));
        clearWindow();
    }
}

// The closed panel is the cart's bar: in either language, with an order
// number, a table and lines, every text and control on it shows whole (its
// header row) or not at all, never a strip of the cart's rows under the
// header cut by the window's bottom.
TEST_F(MobileTest, TheClosedPanelShowsOnlyWholeRowsInBothLanguages) {
    for (const char* type : {"RESTAURANT", "STORE"})
        for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
            SCOPED_TRACE((QString(type) + " " + locale).toStdString());
            useLanguage(locale);
            ASSERT_NO_FATAL_FAILURE(becomeStore());
            auth->merchantType = QString::fromLatin1(type);
            sales->selectedOrderType = QStringLiteral("take_out_label");
            sales->clearItemsFromCart();
            addEntry(0);
            saveOrder();
            addEntry(1);
            ASSERT_TRUE(sales->orderResponse.data);
            auto* page = show<MobileSales>(kPhone);
            QWidget* panel = page->slidingPanel()->panel();
            ASSERT_TRUE(shownChild<TextView>(panel, QStringLiteral("panelOrderNumber")));
            EXPECT_EQ(partlyShownWidgets(window.get(), panel), QStringList());
            // The header row itself stands whole inside the window.
            for (const char* name : {"panelOrderNumber", "panelOrderType", "panelAmount", "panelLineCount"}) {
                QWidget* w = shownChild<TextView>(panel, QString::fromLatin1(name));
                ASSERT_TRUE(w) << name;
                EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window.get(), QPoint()), w->size()))) << name;
            }
            clearWindow();
        }
    sales->clearItemsFromCart();
}

// A store's line keeps no Arabic unit of its own: the phone's retail cards
// and the cart panel's rows show its unit master's Arabic name in Arabic, as
// the receipt does, and the English one in English.
TEST_F(MobileTest, TheRetailCardsAndThePanelShowTheUnitInTheLayoutsLanguage) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    QStringList english, arabic;
    for (int i = 0; i < 2; ++i) {
        const auto& details = sales->storeUnitItems[i].selectedUnit->selectedUnitDetails;
        ASSERT_TRUE(details && details->globalinventoryUnits);
        english << details->unitName.value_or(QString());
        arabic << details->globalinventoryUnits->unitName.value_or(QString());
        ASSERT_FALSE(arabic.last().isEmpty());
        ASSERT_NE(arabic.last(), english.last());
        addEntry(i);
    }
    const struct {
        const char* locale;
        QStringList units;
    } cases[] = {{"en_EN", english}, {"ar_SA", arabic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        useLanguage(QString::fromLatin1(c.locale));
        auto* store = show<MobileStore>(kPhone);
        QList<StoreMobileCartCard*> cards;
        for (auto* card : store->findChildren<StoreMobileCartCard*>())
            if (card->isVisibleTo(window.get())) cards << card;
        ASSERT_EQ(cards.size(), 2);
        QStringList shown;
        for (auto* card : cards) shown << card->findChild<TextView*>(QStringLiteral("cardUnit"))->text();
        std::sort(shown.begin(), shown.end());
        QStringList expected = c.units;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        clearWindow();

        const QList<CartRow> rows = cartRows(*sales);
        ASSERT_EQ(rows.size(), 2);
        QStringList panel;
        for (const CartRow& row : rows) panel << row.unit.section(QLatin1Char('('), 0, 0);
        std::sort(panel.begin(), panel.end());
        EXPECT_EQ(panel, expected);
    }
}

// The closed panel shows its header whole: the amount and the line count
// above the cart, none of them squeezed or covered by it.
TEST_F(MobileTest, TheClosedPanelShowsItsWholeHeader) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    addEntry(0);
    addEntry(1);
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        auto* page = show<MobileSales>(kPhone);
        QWidget* panel = page->slidingPanel()->panel();
        ASSERT_EQ(panel->height(), SlidingCartPanel::kClosedHeight);
        int cartTop = panel->height();
        for (auto* view : panel->findChildren<SalesRightView*>())
            if (view->isVisibleTo(window.get())) cartTop = std::min(cartTop, view->mapTo(panel, QPoint()).y());
        for (const char* name : {"panelAmount", "panelLineCount", "panelOrderType"}) {
            SCOPED_TRACE(name);
            auto* label = shownChild<TextView>(panel, QString::fromLatin1(name));
            ASSERT_TRUE(label);
            EXPECT_GE(label->height(), label->sizeHint().height());
            const int bottom = label->mapTo(panel, QPoint(0, label->height())).y();
            EXPECT_LE(bottom, panel->height());
            EXPECT_LE(bottom, cartTop);
        }
        clearWindow();
    }
}

// The phone's scrolling areas show their rows on the page's own colours: the
// store's line list under its last card, the category strip around its
// buttons and the payment page behind its tiles are never one solid block of
// the blue the app bar stands on, whatever the till started as.
TEST_F(MobileTest, TheScrollingAreasShowNoBlockOfTheBackdropsBlue) {
    const QColor splash = AppTheme::instance().current().splash;
    // The share of the backdrop's blue in the part of name's viewport that is
    // above the closed panel (and below its last row, for the line list).
    auto blueShare = [&](MobileSales* page, const char* name, bool belowRows) -> double {
        flush();
        auto* area = shownChild<QAbstractScrollArea>(page, QString::fromLatin1(name));
        if (!area) return -1;
        const QImage shot = window->grab().toImage();
        QRect part(area->viewport()->mapTo(window.get(), QPoint()), area->viewport()->size());
        part.setBottom(std::min(part.bottom(), page->slidingPanel()->panel()->mapTo(window.get(), QPoint()).y() - 1));
        if (belowRows)
            for (auto* card : area->findChildren<StoreMobileCartCard*>())
                if (card->isVisibleTo(window.get()))
                    part.setTop(std::max(part.top(), card->mapTo(window.get(), QPoint(0, card->height())).y() + 1));
        if (part.isEmpty()) return -1;
        int blue = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                const QColor c = shot.pixelColor(x * shot.width() / window->width(), y * shot.height() / window->height());
                if (std::abs(c.red() - splash.red()) + std::abs(c.green() - splash.green()) +
                        std::abs(c.blue() - splash.blue()) < 24)
                    ++blue;
            }
        return double(blue) / double(part.width() * part.height());
    };
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        // A restaurant's take-out: the category strip.
        auth->merchantType = QStringLiteral("RESTAURANT");
        sales->selectedOrderType = QStringLiteral("take_out_label");
        runTask(sales->fetchProductItems());
        auto* page = show<MobileSales>(kPhone);
        const double strip = blueShare(page, "groupStrip", false);
        ASSERT_GE(strip, 0);
        // The selected group's button is blue; the strip around it is not.
        EXPECT_LT(strip, 0.3);
        clearWindow();

        // A store with a line: the list under it, then the payment page.
        ASSERT_NO_FATAL_FAILURE(becomeStore());
        sales->clearItemsFromCart();
        addEntry(0);
        page = show<MobileSales>(kPhone);
        const double lines = blueShare(page, "storeMobileLines", true);
        ASSERT_GE(lines, 0);
        EXPECT_LT(lines, 0.05);
        clearWindow();
        saveOrder();
        sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
        page = show<MobileSales>(kPhone);
        const double payment = blueShare(page, "paymentScroll", false);
        ASSERT_GE(payment, 0);
        // Its tiles and buttons carry blue; the page behind them does not.
        EXPECT_LT(payment, 0.3);
        clearWindow();
        sales->clearItemsFromCart();
        sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
    }
}

// A discount given on the pay panel lowers the due at once on the closed
// panel too, and taking it off raises it back: the cashier reads on the phone
// the amount the till asks for, without opening the cart.
TEST_F(MobileTest, TheClosedPanelShowsTheDueAfterADiscountAndItsRemoval) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    terminal->discountPermission = true;
    terminal->maxDiscountAmount = 1000.0;
    addEntry(0);
    addEntry(1);
    saveOrder();
    PaymentController* payment = ensureRegistered<PaymentController>();
    auto* page = show<MobileSales>(kPhone);
    QWidget* panel = page->slidingPanel()->panel();
    ASSERT_EQ(panel->height(), SlidingCartPanel::kClosedHeight);
    auto shownAmount = [this, panel] {
        flush();
        auto* label = shownChild<TextView>(panel, QStringLiteral("panelAmount"));
        return label ? label->text() : QString();
    };
    const QString before = fmt2(sales->orderRequest.amount.value_or(0.0));
    EXPECT_EQ(shownAmount(), before);

    payment->paymentRequest.discountCalcType = QStringLiteral("PE");
    payment->discountController = QStringLiteral("10");
    payment_screens::applyDiscount(payment);
    const double due = payment->paymentRequest.amountToBeCollected.value_or(0.0);
    ASSERT_NE(fmt2(due), before);
    EXPECT_EQ(shownAmount(), fmt2(due));

    payment->discountController = QString();
    payment_screens::applyDiscount(payment);
    EXPECT_EQ(fmt2(payment->paymentRequest.amountToBeCollected.value_or(0.0)), before);
    EXPECT_EQ(shownAmount(), before);
}

// On a phone the cart sheet offers what the wide panel does: a discount and
// a coupon given on the pay page each show with their remove mark, wholly
// inside the window; a tap on it takes the adjustment off, the amount due
// goes back, and the coupon's field is empty again, in either language.
TEST_F(MobileTest, ThePhonesCartSheetTakesOffADiscountAndACouponByTheirMarks) {
    auth->merchantType = QStringLiteral("RESTAURANT");
    ASSERT_NO_FATAL_FAILURE(loadCatalogue());
    const auto plain = std::find_if(sales->restaurantItems.cbegin(), sales->restaurantItems.cend(),
                                    [](const StoreItemsModel& e) { return e.itemId == QLatin1String("1002"); });
    ASSERT_NE(plain, sales->restaurantItems.cend());
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("take_out_label");
        StoreItemsModel entry = *plain;
        entry.notes.reset();
        runTask(sales->addItemsTocart(entry));
        runTask(sales->addItemsTocart(entry));
        saveOrder();
        const QString before = fmt2(sales->orderRequest.amount.value_or(0.0));
        auto* page = show<MobileSales>(kPhone);
        // The sheet stands still raised, or lowered.
        const auto sheetAt = [&](double fraction) {
            return waitUntil([&] {
                flush();
                return page->slidingPanel()->openFraction() == fraction && sales->cartPanelOpen == (fraction == 1.0);
            });
        };
        expandPanel(sales);
        ASSERT_TRUE(sheetAt(1.0));
        // Make payment lowers the sheet over the pay page.
        tap(page, QStringLiteral("panelMakePayment"));
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return sales->orderRequest.orderStatus == QStringLiteral("PAYORDER") &&
                   DioServices::transfersInFlight() == 0 && shownChild(page, QStringLiteral("discountCardHeader"));
        }));
        ASSERT_TRUE(sheetAt(0.0));
        PaymentController* payment = registered<PaymentController>();
        ASSERT_TRUE(payment);
        // The day the payment's start read back lets this cashier give a discount.
        registered<TerminalController>()->discountPermission = true;
        registered<TerminalController>()->maxDiscountAmount = 1000.0;
        const auto due = [&] {
            flush();
            auto* shown = shownChild<TextView>(page, QStringLiteral("amountToCollect"));
            return shown ? shown->text() : QStringLiteral("<none>");
        };
        EXPECT_EQ(due(), before);

        // The cashier gives 5.00 off and the coupon on the pay page.
        tap(page, QStringLiteral("discountCardHeader"));
        auto* discount = shownChild<QLineEdit>(page, QStringLiteral("discountField"));
        auto* coupon = shownChild<QLineEdit>(page, QStringLiteral("couponField"));
        ASSERT_TRUE(discount && coupon);
        QTest::keyClicks(discount, QStringLiteral("5"));
        tap(page, QStringLiteral("addDiscount"));
        const QString afterDiscount = due();
        EXPECT_EQ(afterDiscount, fmt2(before.toDouble() - 5.0));
        QTest::keyClicks(coupon, QStringLiteral("CPN10"));
        tap(page, QStringLiteral("applyCoupon"));
        ASSERT_TRUE(waitUntil([&] { return sales->orderResponse.data->couponAmount.value_or(0.0) > 0.0; }));
        ASSERT_NE(due(), afterDiscount);

        // The sheet, raised, lists both with a mark inside the window. Its
        // content is made again once it stands still and shows a turn of the
        // event loop later: the marks are waited for, not read at once.
        expandPanel(sales);
        ASSERT_TRUE(sheetAt(1.0));
        for (const char* mark : {"revoke1", "revoke3"}) {
            QWidget* w = nullptr;
            waitUntil([&] {
                flush();
                return (w = shownChild(page, QString::fromLatin1(mark))) != nullptr;
            });
            ASSERT_TRUE(w) << mark << " (no remove mark on the sheet)";
            const QRect onWindow(w->mapTo(window.get(), QPoint()), w->size());
            EXPECT_TRUE(window->rect().contains(onWindow)) << mark << " at " << onWindow.x() << "," << onWindow.y();
        }
        EXPECT_EQ(unreachableControls(window.get()), QStringList());

        tap(page, QStringLiteral("revoke3"));
        EXPECT_EQ(sales->orderResponse.data->couponAmount.value_or(-1), 0.0);
        EXPECT_EQ(due(), afterDiscount);
        EXPECT_EQ(coupon->text(), QString()) << "the coupon taken off leaves its field";
        tap(page, QStringLiteral("revoke1"));
        EXPECT_EQ(sales->orderResponse.data->totalDiscountAmt, 0.0);
        EXPECT_EQ(due(), before);
        EXPECT_EQ(fmt2(sales->orderRequest.amount.value_or(-1)), before);
        collapsPanel(sales);
        ASSERT_TRUE(sheetAt(0.0));
        clearWindow();
        Registry::instance().remove<PaymentController>();
        sales->orderRequest.orderStatus = QStringLiteral("INITORDER");
    }
}

// A new reservation is saved from the sales page the form leads to, often
// with an empty cart: its save button is on the window with the panel
// closed, whole and under the pointer, on short and tall phones alike.
TEST_F(MobileTest, ANewReservationsSaveButtonIsOnTheWindowWithThePanelClosed) {
    auth->merchantType = QStringLiteral("RESTAURANT");
    auth->permissionCodes = {368, 728, 729, 730, 731};
    sales->clearItemsFromCart();
    sales->selectedOrderType = QStringLiteral("take_out_label");
    sales->reservationId = QStringLiteral("");
    common->isReservationOrder = true;
    for (const QSize size : {QSize(400, 700), QSize(400, 800)}) {
        for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
            SCOPED_TRACE((locale + QStringLiteral(" %1x%2").arg(size.width()).arg(size.height())).toStdString());
            useLanguage(locale);
            common->firstViewSize = [size] { return size; };
            auto* page = show<MobileSales>(size);
            ASSERT_EQ(window->size(), size);
            EXPECT_FALSE(sales->cartPanelOpen);
            EXPECT_EQ(page->slidingPanel()->openFraction(), 0.0);
            // The most of a save button that can be seen: whole, not cut by
            // the panel or the window.
            QWidget* save = nullptr;
            int seen = 0;
            for (auto* b : window->findChildren<QWidget*>(QStringLiteral("saveOrderButton"))) {
                const QRect r = b->isVisibleTo(window.get()) ? b->visibleRegion().boundingRect() : QRect();
                if (r.height() * r.width() > seen) seen = r.height() * r.width(), save = b;
            }
            ASSERT_TRUE(save) << "no save button to be seen";
            EXPECT_EQ(joined(save), tr("save_reservation_label"));
            EXPECT_EQ(save->visibleRegion().boundingRect(), save->rect());
            const QRect onWindow(save->mapTo(window.get(), QPoint()), save->size());
            EXPECT_TRUE(window->rect().contains(onWindow)) << onWindow.y() << "+" << onWindow.height();
            // Nothing lies over its middle.
            QWidget* under = window->childAt(onWindow.center());
            EXPECT_TRUE(under == save || save->isAncestorOf(under));
            clearWindow();
        }
    }
    common->isReservationOrder = false;
}

TEST_F(MobileTest, TheStripAndBodyFollowTheMerchantAndTheOrderType) {
    auth->permissionCodes = {368, 728, 729, 730, 731};
    // A fuel station: the fuel machine and pending only.
    auth->merchantType = QStringLiteral("FUEL");
    auto* view = show<SalesHomeMobileView>(kPhone);
    QWidget* strip = shownChild<QWidget>(view, QStringLiteral("mobileStrip"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(buttonLabels(strip), (QStringList{tr("fuel_machine"), tr("pending_label")}));
    clearWindow();

    // A restaurant without the order-type permissions keeps the more button only.
    auth->merchantType = QStringLiteral("RESTAURANT");
    auth->permissionCodes = {368};
    view = show<SalesHomeMobileView>(kPhone);
    strip = shownChild<QWidget>(view, QStringLiteral("mobileStrip"));
    EXPECT_TRUE(buttonLabels(strip).isEmpty());
    EXPECT_TRUE(shownChild<QWidget>(strip, QStringLiteral("mobileMore")));
    clearWindow();

    // The body by order type.
    using B = SalesHomeMobileView::Body;
    sales->selectedOrderType = QStringLiteral("delivery_label");
    EXPECT_EQ(SalesHomeMobileView::bodyView(*sales, sales->selectedOrderType), B::Delivery);
    sales->orderRequest.tableName = QStringLiteral("Fast Riders");
    EXPECT_EQ(SalesHomeMobileView::bodyView(*sales, sales->selectedOrderType), B::Catalogue);
    sales->orderRequest.tableName.reset();
    sales->orderRequest.orderStatus = QStringLiteral("ADDMORE");
    EXPECT_EQ(SalesHomeMobileView::bodyView(*sales, QStringLiteral("pending_label")), B::Catalogue);
    sales->orderRequest.orderStatus = QStringLiteral("SAVEORDER");
    EXPECT_EQ(SalesHomeMobileView::bodyView(*sales, QStringLiteral("pending_label")), B::Pending);
    EXPECT_EQ(SalesHomeMobileView::bodyView(*sales, QStringLiteral("eat_in_label")), B::Tables);
    sales->orderRequest.orderStatus = QStringLiteral("PAYORDER");
    EXPECT_EQ(SalesHomeMobileView::bodyView(*sales, QStringLiteral("take_out_label")), B::Payment);
    sales->orderRequest.orderStatus = QStringLiteral("INITORDER");

    // A store: no strip, the retail screen as the body.
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    view = show<SalesHomeMobileView>(kPhone);
    EXPECT_TRUE(buttonLabels(shownChild<QWidget>(view, QStringLiteral("mobileStrip"))).isEmpty());
    EXPECT_TRUE(shownChild<MobileStore>(view, QStringLiteral("MobileStore")));
}

// The cashier switches the language from the mobile menu while the sales
// page is open: the order types, the item names and the panel's order type
// are shown again in the new language, without leaving the page.
TEST_F(MobileTest, SwitchingTheLanguageFromTheMenuRelabelsTheOpenSalesPage) {
    auth->permissionCodes = {368, 728, 729, 730, 731};
    sales->selectedOrderType = QStringLiteral("take_out_label");
    runTask(sales->fetchProductItems());
    // The till is in English, as the switch's row then offers Arabic.
    runTask(Registry::instance().find<LanguageController>()->updateToEnglish());
    auto* page = show<MobileSales>(kPhone);
    auto shown = [&] {
        flush();
        QStringList out;
        out << shownChild<TextView>(page->slidingPanel()->panel(), QStringLiteral("panelOrderType"))->text();
        out << buttonLabels(shownChild<QWidget>(page, QStringLiteral("mobileStrip")));
        auto* grid = shownChild<Category>(page, QStringLiteral("Category"));
        out << (grid && grid->model()->rowCount() > 0 ? grid->model()->index(0, 0).data().toString() : QString());
        return out;
    };
    const QStringList english = shown();
    ASSERT_FALSE(english.last().isEmpty());
    EXPECT_EQ(english.first(), tr("take_out_label"));

    runTask(mobile_menu::onLanguageSwitch(true));
    const QStringList arabic = shown();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(arabic.first(), tr("take_out_label"));
    EXPECT_NE(arabic.first(), english.first());
    EXPECT_NE(arabic.mid(1, arabic.size() - 2), english.mid(1, english.size() - 2));
    EXPECT_NE(arabic.last(), english.last());

    runTask(mobile_menu::onLanguageSwitch(false));
    EXPECT_EQ(shown(), english);
}

TEST_F(MobileTest, OfflineTheSelfOrderEntryOnlySaysSo) {
    common->isOnline = false;
    home->moduleCode.set(QStringLiteral("SALE"));
    show<SalesHomeMobileView>(kPhone);
    openSalesMoreMenuMobile();
    flush();
    auto* menu = shownChild<QWidget>(window.get(), QStringLiteral("SalesMoreMenu"));
    ASSERT_TRUE(menu);
    QStringList entries;
    for (auto* t : menu->findChildren<TextView*>(QStringLiteral("menuLabel"))) entries << t->text();
    EXPECT_EQ(entries, (QStringList{tr("pending_label"), tr("scan"), tr("search_label"), tr("self_order_label")}));
    tap(menu, QStringLiteral("menuSelfOrder"));
    EXPECT_EQ(pageFeedback->failed, QStringList{tr("error_label") + " / " + tr("you_are_offline_label")});
    EXPECT_EQ(home->moduleCode(), QStringLiteral("SALE"));
    EXPECT_FALSE(Registry::instance().isCreated<SelfOrderController>());
    EXPECT_FALSE(shownChild<QWidget>(window.get(), QStringLiteral("SalesMoreMenu")));
}

TEST_F(MobileTest, TheRetailScreenShowsWhichLinesReactAndItsButtonsByPermission) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    addEntry(0);
    addEntry(1);
    saveOrder();
    addEntry(2);
    auto* store = show<MobileStore>(kPhone);
    QList<StoreMobileCartCard*> cards;
    for (auto* c : store->findChildren<StoreMobileCartCard*>())
        if (c->isVisibleTo(window.get())) cards << c;
    ASSERT_EQ(cards.size(), 3);
    std::sort(cards.begin(), cards.end(), [this](QWidget* a, QWidget* b) {
        return a->mapTo(window.get(), QPoint()).y() < b->mapTo(window.get(), QPoint()).y();
    });
    // The added line first, deletable; the saved lines read-only.
    EXPECT_TRUE(cards[0]->isDeletable());
    EXPECT_TRUE(cards[0]->findChild<QWidget*>(QStringLiteral("cardDelete")));
    EXPECT_FALSE(cards[1]->isDeletable());
    EXPECT_FALSE(cards[1]->findChild<QWidget*>(QStringLiteral("cardDelete")));
    QWidget* savedQty = cards[1]->findChild<QWidget*>(QStringLiteral("cardQty"));
    QTest::mouseClick(savedQty, Qt::LeftButton, {}, savedQty->rect().center());
    flush();
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("NumberPad")));
    // Deleting the added line takes its own amount off the order.
    const double before = sales->orderRequest.amount.value_or(0.0);
    const double line = sales->addMoreItems[0].totalAmount.value_or(0.0);
    tap(cards[0], QStringLiteral("cardDelete"));
    EXPECT_TRUE(sales->addMoreItems.isEmpty());
    EXPECT_NEAR(sales->orderRequest.amount.value_or(0.0), before - line, 1e-9);
    clearWindow();

    // Drive thru twice: back to take out, the cart emptied each time.
    auth->permissionCodes = {368, 728, 729, 730, 731};
    sales->clearItemsFromCart();
    addEntry(0);
    store = show<MobileStore>(kPhone);
    EXPECT_EQ(buttonLabels(store), (QStringList{tr("delivery_label"), tr("drive_thru_label"), tr("scan"), tr("pending_label")}));
    tap(store, QStringLiteral("mobileStoreDriveThru"));
    ASSERT_TRUE(waitUntil([&] { return sales->selectedOrderType == QStringLiteral("drive_thru_label"); }));
    EXPECT_TRUE(sales->cartItems.isEmpty());
    addEntry(0);
    tap(store, QStringLiteral("mobileStoreDriveThru"));
    ASSERT_TRUE(waitUntil([&] { return sales->selectedOrderType == QStringLiteral("take_out_label"); }));
    EXPECT_TRUE(sales->cartItems.isEmpty());

    // Delivery without a company: the company grid fills the screen.
    tap(store, QStringLiteral("mobileStoreDelivery"));
    ASSERT_TRUE(waitUntil([&] { return sales->selectedOrderType == QStringLiteral("delivery_label"); }));
    ASSERT_TRUE(waitUntil([&] { return shownChild<DeliveryListView>(store, QStringLiteral("DeliveryListView")); }));
    clearWindow();

    // Without 730 and 731: scan and pending only.
    sales->selectedOrderType = QStringLiteral("take_out_label");
    auth->permissionCodes = {368};
    store = show<MobileStore>(kPhone);
    EXPECT_EQ(buttonLabels(store), (QStringList{tr("scan"), tr("pending_label")}));
}

// The store's buttons hold their labels whole, in both languages: on a
// 1366 window each type button of the bar is as wide as its label needs; on
// a phone a long label takes two lines, never split inside a word.
TEST_F(MobileTest, TheStoreButtonsShowTheirLabelsWhole) {
    ASSERT_NO_FATAL_FAILURE(becomeStore());
    auth->permissionCodes = {368, 728, 729, 730, 731};
    const auto labelFaults = [](QWidget* root, const QStringList& names) {
        QStringList faults;
        for (const QString& name : names) {
            QWidget* button = root->findChild<QWidget*>(name);
            auto* label = button ? button->findChild<TextView*>(QStringLiteral("buttonLabel")) : nullptr;
            if (!label) {
                faults << name + QStringLiteral(" has no label");
                continue;
            }
            if (label->isCut()) faults << name + QStringLiteral(" \"") + label->text() + QStringLiteral("\" is cut");
            if (textViewBreaksAWord(label))
                faults << name + QStringLiteral(" \"") + label->text() + QStringLiteral("\" breaks a word");
            if (!button->rect().contains(QRect(label->mapTo(button, QPoint()), label->size())))
                faults << name + QStringLiteral(" lies outside its button");
        }
        return faults;
    };
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->clearItemsFromCart();
        sales->isDelivery = sales->isDriveThru = false;
        sales->selectedOrderType = QStringLiteral("take_out_label");
        sales->storeViewMode = QStringLiteral("STORE");
        addEntry(0);

        common->isMobile = false;
        auto* desk = show<SalesStore>(QSize(1366, 768));
        flush();
        EXPECT_EQ(labelFaults(desk, {"storeDelivery", "storeDriveThru", "storePending"}), QStringList());
        clearWindow();

        common->isMobile = true;
        auto* phone = show<MobileStore>(kPhone);
        flush();
        EXPECT_EQ(labelFaults(phone, {"mobileStoreDelivery", "mobileStoreDriveThru", "mobileStoreScan", "mobileStorePending"}),
                  QStringList());
        EXPECT_EQ(narrowLayoutFaults(window.get()), QStringList());
        EXPECT_EQ(unreachableControls(window.get()), QStringList());
        clearWindow();
    }
}

// On a phone, where the desk's sales page is never made, a restaurant item
// that offers notes or add-ons opens their dialog before it reaches the cart.
TEST_F(MobileTest, ARestaurantItemWithChoicesOpensItsNotesDialogOnThePhone) {
    auth->merchantType = QStringLiteral("RESTAURANT");
    sales->openNotesToCart = nullptr;
    show<MobileSales>(kPhone);
    ASSERT_NO_FATAL_FAILURE(loadCatalogue());
    const auto offered = std::find_if(sales->restaurantItems.cbegin(), sales->restaurantItems.cend(), [](const StoreItemsModel& e) {
        return e.notes && e.notes->itemAddons && !e.notes->itemAddons->isEmpty();
    });
    ASSERT_NE(offered, sales->restaurantItems.cend());
    runTask(sales->addItemsTocart(*offered));
    flush();
    ASSERT_TRUE(dialogs->isOpen());
    EXPECT_TRUE(qobject_cast<NotesAlertToCart*>(dialogs->topContent()) ||
                dialogs->topContent()->findChild<NotesAlertToCart*>());
    EXPECT_TRUE(sales->cartItems.isEmpty());
}

// Codes scanned on a phone while only the first group of a large catalogue
// shows are answered once the whole catalogue is in: an item with add-ons
// opens its dialog, which stays while the page takes the whole catalogue and
// adds that item; the plain item scanned after it waits for the dialog to
// close (as a scan made while it shows is not taken), then reaches the cart
// behind it. Answered at once, the plain item took the dialog's line: the
// item with add-ons never reached the cart.
TEST_F(MobileTest, ScansHeldForTheWholeCatalogueEachReachTheCartAroundTheAddOnsDialog) {
    auth->merchantType = QStringLiteral("RESTAURANT");
    useLanguage(QStringLiteral("ar_SA"));
    const Json groups = large_catalogue::groups(backend->state()["sales_masters"], 4000, 4);
    const QByteArray body = wire::dumpBytes(Json{{"responseCode", 1}, {"data", groups}, {"message", "Success"}});
    const QByteArray first = wire::dumpBytes(groups[0]);
    ASSERT_GE(body.indexOf(first), 0);
    const qsizetype pauseAt = body.indexOf(first) + first.size() + 3 * 1024 * 1024;
    // In the last group: an item that offers add-ons, and a plain one.
    const auto addOnsOf = [](const Json& item) -> size_t {
        const auto notes = item.find("notes");
        if (notes == item.end() || !notes->is_object()) return 0;
        const auto addOns = notes->find("itemAddons");
        return addOns != notes->end() && addOns->is_array() ? addOns->size() : 0;
    };
    const Json& lastGroup = groups.back()["itemList"];
    const auto withAddOnsAt = std::find_if(lastGroup.begin(), lastGroup.end(), [&](const Json& i) { return addOnsOf(i) > 0; });
    ASSERT_NE(withAddOnsAt, lastGroup.end());
    const auto plainAt = std::find_if(withAddOnsAt, lastGroup.end(), [](const Json& i) {
        const auto notes = i.find("notes");
        return notes == i.end() || notes->is_null();
    });
    ASSERT_NE(plainAt, lastGroup.end());
    const Json& withAddOns = *withAddOnsAt;
    const Json& plain = *plainAt;
    const auto code = [](const Json& item) {
        return QString::fromStdString(item["selectedUnits"][0]["barcode"].get<std::string>());
    };
    const auto idOf = [](const Json& item) { return QString::fromStdString(item["itemId"].get<std::string>()); };
    ASSERT_LT(pauseAt, body.indexOf(code(withAddOns).toUtf8()));
    backend->route("POST", QStringLiteral("api/auth/erp/inventory/sale/item-list-by-grp/lite"),
                   [&](const TestBackend::Request&) {
                       TestBackend::Reply r;
                       r.body = body;
                       r.pauseAfter = pauseAt;
                       return r;
                   });
    sales->openNotesToCart = nullptr;
    auto* page = show<MobileSales>(kPhone);
    sales->clearCatalogue();
    QCoro::Task<> loading = sales->fetchProducts(catalogueRequest(), {});
    ASSERT_TRUE(waitUntil([&] { return sales->categoryTabs.size() == 1; }));
    ASSERT_TRUE(sales->catalogueIsPartial());
    flush();
    // Scanned as the scanner types them, into the page's own listener.
    const auto scan = [&](const QString& typed) {
        auto* listener = page->findChild<BarcodeKeyboardListener*>();
        ASSERT_TRUE(listener);
        listener->setClock([] { return qint64(1000); });
        for (const QChar c : typed) listener->feed(QString(c), false);
        listener->feed(QString(), true);
    };
    ASSERT_NO_FATAL_FAILURE(scan(code(withAddOns)));
    ASSERT_NO_FATAL_FAILURE(scan(code(plain)));
    flush();
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_TRUE(sales->cartItems.isEmpty());

    backend->releaseHeld();
    runTask(std::move(loading));
    ASSERT_TRUE(waitUntil([&] { return dialogs->isOpen(); }));
    flush();
    // The page holds the whole catalogue, the dialog its item, and the cart
    // nothing yet.
    EXPECT_EQ(sales->categoryTabs.size(), 4);
    ASSERT_TRUE(dialogs->isOpen());
    QWidget* dialog = dialogs->topContent();
    auto* choices = qobject_cast<NotesAlertToCart*>(dialog) ? dialog : dialog->findChild<NotesAlertToCart*>();
    ASSERT_TRUE(choices);
    // Its name, in Arabic, carries the item's own number.
    EXPECT_TRUE(joined(choices).contains(idOf(withAddOns))) << joined(choices).toStdString();
    EXPECT_TRUE(sales->cartItems.isEmpty());

    tap(choices, QStringLiteral("addToCartButton"));
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 2; }));
    flush();
    EXPECT_FALSE(dialogs->isOpen());
    // Each item once, in the order scanned.
    QStringList lines;
    for (const OrderItems& line : sales->cartItems)
        lines << line.itemId.value_or(QString()) + QStringLiteral(" x ") + line.purchaseCount.value_or(QString());
    EXPECT_EQ(lines.join(QStringLiteral(" | ")),
              idOf(withAddOns) + QStringLiteral(" x 1 | ") + idOf(plain) + QStringLiteral(" x 1"));
}

// In a phone's window of 400 by 700 every control of the sales page, with
// its cart panel closed and open, can be reached, for each kind of merchant
// and in both languages.
TEST_F(MobileTest, EveryControlOfTheSalesPageIsReachableOnAPhone) {
    const QSize phone(400, 700);
    common->firstViewSize = [phone] { return phone; };
    window->setFixedSize(phone);
    for (const char* type : {"RESTAURANT", "FUEL", "SERVICE", "STORE"})
        for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
            SCOPED_TRACE((QString(type) + " " + locale).toStdString());
            useLanguage(locale);
            if (QString(type) == "STORE") {
                ASSERT_NO_FATAL_FAILURE(becomeStore());
                sales->clearItemsFromCart();
                addEntry(0);
            } else {
                auth->merchantType = QString::fromLatin1(type);
                sales->clearItemsFromCart();
                sales->selectedOrderType = QStringLiteral("take_out_label");
            }
            auto* page = show<MobileSales>(phone);
            // The closed cart panel's own controls are reached by opening it.
            EXPECT_EQ(unreachableControls(window.get(), {page->slidingPanel()->panel()}), QStringList());
            expandPanel(sales);
            ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
            flush();
            EXPECT_EQ(unreachableControls(window.get()), QStringList());
            collapsPanel(sales);
            ASSERT_TRUE(waitUntil([&] { return !sales->cartPanelOpen; }));
            clearWindow();
        }
}

TEST_F(MobileTest, GalleryOfTheMobilePages) {
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        const QString lang = locale.left(2);
        useLanguage(locale);
        auth->merchantType = QStringLiteral("RESTAURANT");
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("take_out_label");
        auto* page = show<MobileSales>(kPhone);
        saveGallery("mobile_sales_closed_" + lang);
        expandPanel(sales);
        ASSERT_TRUE(waitUntil([&] { return sales->cartPanelOpen; }));
        saveGallery("mobile_sales_open_" + lang);
        collapsPanel(sales);
        ASSERT_TRUE(waitUntil([&] { return !sales->cartPanelOpen; }));
        openSalesMoreMenuMobile();
        flush();
        saveGallery("mobile_more_menu_" + lang);
        (void)page;
        clearWindow();

        ASSERT_NO_FATAL_FAILURE(becomeStore());
        sales->clearItemsFromCart();
        addEntry(0);
        addEntry(1);
        show<MobileSales>(kPhone);
        saveGallery("mobile_store_" + lang);
        clearWindow();
    }
}

// The phone page's backdrop is blurred once per size: the page's repaints
// while the catalogue loads and lines come in draw the same picture, which is
// the one a blur effect on a plain widget of the colour draws.
TEST_F(MobileTest, TheBackdropIsBlurredOncePerSizeAndLooksAsTheBlurEffectDrewIt) {
    auto* page = show<MobileSales>(kPhone);
    ASSERT_NO_FATAL_FAILURE(loadCatalogue());
    auto* backdrop = page->findChild<BlurredBackdrop*>(QStringLiteral("salesBackdrop"));
    ASSERT_TRUE(backdrop);
    ASSERT_TRUE(waitUntil([&] { return backdrop->blurRenders() > 0; }));
    const int made = backdrop->blurRenders();
    const auto plain = std::find_if(sales->restaurantItems.cbegin(), sales->restaurantItems.cend(),
                                    [](const StoreItemsModel& e) { return !e.notes; });
    ASSERT_NE(plain, sales->restaurantItems.cend());
    for (int i = 0; i < 3; ++i) {
        runTask(sales->addItemsTocart(*plain));
        page->repaint();
        flush();
    }
    EXPECT_EQ(backdrop->blurRenders(), made);

    window->resize(kPhone.width() + 40, kPhone.height());
    ASSERT_TRUE(waitUntil([&] { return backdrop->blurRenders() == made + 1; }));
    EXPECT_EQ(backdrop->grab().size(), backdrop->size());

    // Side by side over a white parent: the effect's drawing and the cached one.
    const QColor colour = backdrop->palette().color(QPalette::Window);
    const QSize size(120, 90);
    const auto drawn = [&](QWidget* child) {
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette white = parent.palette();
        white.setColor(QPalette::Window, Qt::white);
        parent.setPalette(white);
        parent.resize(size);
        child->setParent(&parent);
        child->setGeometry(QRect(QPoint(0, 0), size));
        return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto* effectDrawn = new QWidget;
    effectDrawn->setAutoFillBackground(true);
    QPalette fill = effectDrawn->palette();
    fill.setColor(QPalette::Window, colour);
    effectDrawn->setPalette(fill);
    auto* blur = new QGraphicsBlurEffect(effectDrawn);
    blur->setBlurRadius(BlurredBackdrop::kBlurRadius);
    effectDrawn->setGraphicsEffect(blur);
    const QImage expected = drawn(effectDrawn);
    const QImage got = drawn(new BlurredBackdrop(colour));
    ASSERT_EQ(got.size(), expected.size());
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 2);
    // The inside is the colour (to the blur's rounding); the edges fade to
    // the parent's white.
    const auto apart = [](QRgb a, QColor b) {
        return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
    };
    EXPECT_LE(apart(got.pixel(size.width() / 2, size.height() / 2), colour), 3);
    EXPECT_GE(apart(got.pixel(0, size.height() / 2), colour), 40);
}

} // namespace

// In a phone's window of 400 by 800 the number pad and the payment success
// dialog fit the window, every control whole: the pad keeps its own size
// where it fits and takes the window's width where it does not, and a dialog
// opened on a wide window follows it when it is made narrow.
TEST_F(MobileTest, TheNumberPadAndTheSuccessDialogFitAPhone) {
    const QSize phone(400, 800);
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        ASSERT_NO_FATAL_FAILURE(becomeStore());
        sales->clearItemsFromCart();
        addEntry(0);
        // Wide: the pad at its own size.
        show<QWidget>(QSize(1366, 768));
        ASSERT_TRUE(numberpad(QStringLiteral("1"), 0, true));
        flush();
        QWidget* pad = dialogs->topContent();
        ASSERT_TRUE(pad);
        EXPECT_EQ(pad->width(), 450);
        // Narrow: at the window's width, whole.
        ViewMetrics::setWindowSizeOverride(phone);
        window->resize(phone);
        flush();
        EXPECT_LE(pad->width(), phone.width());
        EXPECT_EQ(narrowLayoutFaults(window.get()), QStringList());
        EXPECT_EQ(unreachableControls(window.get()), QStringList());
        QWidget* backspace = window->findChild<QWidget*>(QStringLiteral("numberPadBackspace"));
        ASSERT_TRUE(backspace);
        EXPECT_TRUE(window->rect().contains(QRect(backspace->mapTo(window.get(), QPoint()), backspace->size())));
        dialogs->closeTop();
        clearWindow();

        // The success dialog, opened wide, then the window made narrow.
        show<QWidget>(QSize(1366, 768));
        PaymentController* payment = ensureRegistered<PaymentController>();
        ASSERT_TRUE(payment);
        payment->isPrintLoading = false;
        openPaymentSuccessDialog(window.get());
        flush();
        ASSERT_TRUE(window->findChild<QWidget*>(QStringLiteral("printButton")));
        ViewMetrics::setWindowSizeOverride(phone);
        window->resize(phone);
        flush();
        for (const char* name : {"printButton", "newOrderButton"}) {
            QWidget* button = window->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_TRUE(button) << name;
            EXPECT_TRUE(window->rect().contains(QRect(button->mapTo(window.get(), QPoint()), button->size()))) << name;
        }
        EXPECT_EQ(unreachableControls(window.get()), QStringList());
        dialogs->closeTop();
        clearWindow();
    }
}

// In a phone's window the item search dialog fits, every control whole:
// opened from the phone's more menu on the narrow window, and opened wide
// and then made narrow. The invoice list opened from the app bar's menu a
// second time lists each invoice once and fits; offline, scrolled to its
// end, it keeps every row.
TEST_F(MobileTest, TheItemSearchAndTheInvoiceListFitAPhoneAndListEachInvoiceOnce) {
    ASSERT_NO_FATAL_FAILURE(loadCatalogue());
    home->moduleCode.set(QStringLiteral("SALE"));
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        sales->clearItemsFromCart();
        sales->selectedOrderType = QStringLiteral("take_out_label");

        // Narrow: from the phone's more menu.
        show<SalesHomeMobileView>(kPhone);
        openSalesMoreMenuMobile();
        flush();
        auto* menu = shownChild<QWidget>(window.get(), QStringLiteral("SalesMoreMenu"));
        ASSERT_TRUE(menu);
        tap(menu, QStringLiteral("menuSearchItem"));
        QWidget* search = dialogs->topContent();
        ASSERT_TRUE(search && search->findChild<QWidget*>(QStringLiteral("SearchAlertTile")));
        EXPECT_LE(search->width(), kPhone.width());
        EXPECT_EQ(narrowLayoutFaults(window.get()), QStringList());
        EXPECT_EQ(unreachableControls(window.get()), QStringList());
        dialogs->closeTop();
        clearWindow();

        // Wide at its own width, then the window made narrow.
        show<QWidget>(QSize(1366, 768));
        sales->openItemSearch();
        ASSERT_TRUE(openItemSearchDialog());
        flush();
        search = dialogs->topContent();
        ASSERT_TRUE(search);
        EXPECT_EQ(search->width(), 500);
        ViewMetrics::setWindowSizeOverride(kPhone);
        window->resize(kPhone);
        flush();
        EXPECT_LE(search->width(), kPhone.width());
        EXPECT_EQ(narrowLayoutFaults(window.get()), QStringList());
        EXPECT_EQ(unreachableControls(window.get()), QStringList());
        dialogs->closeTop();
        clearWindow();
    }

    // Eight paid orders at the backend, and the same eight kept offline.
    TestBackend::Json orders = TestBackend::Json::array();
    auto box = runTask(Crenn().openBox<OrderInitResponseModel>(QStringLiteral("orderinit") + auth->userId));
    QStringList numbers;
    for (int n = 1; n <= 8; ++n) {
        const std::string no = std::to_string(7100 + n);
        numbers << QString::fromStdString(no);
        orders.push_back({{"orderId", "ORD-" + no}, {"displayOrderId", no}, {"deliveryType", "PFS"},
                          {"paymentStatus", "P"}, {"addDate", "2026-03-05T12:0" + std::to_string(n) + ":00"},
                          {"totalPayableAmt", 10.5 + n}});
        OrderInitResponseModel kept;
        kept.orderId = QString::fromStdString(no);
        kept.displayOrderId = QString::fromStdString(no);
        kept.deliveryType = QStringLiteral("PFS");
        kept.addDate = QStringLiteral("2026-03-05 12:00:00");
        kept.totalPayableAmt = 10.5 + n;
        kept.paymentComplete = true;
        runTask(box->add(kept));
    }
    backend->state()["orders"] = orders;
    const auto listed = [&] {
        QStringList out;
        for (const InvoiceListModel& row : sales->invoicesShown) out << row.orderNo.value_or(QString());
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto cards = [&] {
        flush();
        int n = 0;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("orderCard_")) && w->isVisibleTo(window.get())) ++n;
        return n;
    };
    for (const QString& locale : {QStringLiteral("en_EN"), QStringLiteral("ar_SA")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        common->isOnline = true;
        show<SalesHomeMobileView>(kPhone);
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            runTask(mobile_menu::onInvoiceListTap());
            ASSERT_TRUE(waitUntil([&] { return !sales->invoiceListLoading; }));
            EXPECT_EQ(listed(), numbers);
            EXPECT_EQ(sales->invoices.size(), numbers.size());
            ASSERT_TRUE(waitUntil([&] { return cards() == int(numbers.size()); })) << cards();
            EXPECT_EQ(narrowLayoutFaults(window.get()), QStringList());
        }

        // Offline the list is the kept orders; scrolled to its end it keeps them.
        common->isOnline = false;
        runTask(mobile_menu::onInvoiceListTap());
        ASSERT_TRUE(waitUntil([&] { return !sales->invoiceListLoading; }));
        EXPECT_EQ(listed(), numbers);
        ASSERT_TRUE(waitUntil([&] { return cards() == int(numbers.size()); })) << cards();
        for (int scroll = 0; scroll < 2; ++scroll) {
            auto* grid = shownChild<QScrollArea>(window.get(), QStringLiteral("invoiceGrid"));
            ASSERT_TRUE(grid);
            QScrollBar* bar = grid->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 0);
            const int page = sales->invoiceListPage;
            if (scroll > 0) bar->setValue(0); // scrolled up, then down again
            bar->setValue(bar->maximum());
            // One listing per scroll to the end: the grid built again at the
            // end of the list asks for nothing more.
            ASSERT_TRUE(waitUntil([&] { return sales->invoiceListPage == page + 1 && !sales->invoiceListLoading; }));
            EXPECT_FALSE(waitUntil([&] { return sales->invoiceListPage > page + 1; }, 1000))
                << "the list was loaded again without a scroll";
            EXPECT_EQ(listed(), numbers);
            EXPECT_EQ(cards(), int(numbers.size()));
            EXPECT_TRUE(shownChild<QScrollArea>(window.get(), QStringLiteral("invoiceGrid")));
            EXPECT_EQ(narrowLayoutFaults(window.get()), QStringList());
        }
        clearWindow();
    }
    common->isOnline = true;
}
