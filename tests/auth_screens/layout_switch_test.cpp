#include "screens_fixture.h"

#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/theme_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/screens/home.h"
#include "modules/receivecash/views/receive_cash_popup.h"
#include "modules/live_order/screens/live_order_home.h"
#include "modules/reservation/reservation_home.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/mobile_screens/mobile_sales.h"
#include "modules/sales/screens/category.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_right_view.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "modules/self_order/screens/self_order_screen.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/screens/terminal_views.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "utils/detached_task.h"
#include "utils/theme_settings/app_theme.h"

#include <QListView>

namespace {

// The toasts and dialogs shown on the window itself, the feedback the till
// reaches while they live, and the one it reached before put back after.
struct WidgetHosts {
    explicit WidgetHosts(QWidget* window) : toasts(window), dialogs(window), widgets(window, &toasts, &dialogs) {
        Feedback::setInstance(&widgets);
    }
    ~WidgetHosts() { Feedback::setInstance(before); }
    Feedback* before = Feedback::instance();
    ToastHost toasts;
    DialogHost dialogs;
    WidgetFeedback widgets;
};

// The till in a window whose size the cashier changes: the form factor
// follows the window as the application sets it up.
class LayoutSwitchTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        common = Registry::instance().find<CommonController>();
        ViewMetrics::setWindowSizeOverride(QSize());
        ViewMetrics::setWindow(&stack);
        AppPages::followFormFactor(&navigator, common, &stack);
        AppPages::followTheme(&navigator);
    }
    void TearDown() override {
        ViewMetrics::setWindow(nullptr);
        ScreensTest::TearDown();
    }

    // Resizes the window as a cashier would and waits until the layout has
    // followed.
    void resizeTo(QSize size) {
        stack.resize(size);
        // No page holds the window wider than the cashier makes it.
        ASSERT_TRUE(waitUntil([&] { return stack.size() == size; }))
            << stack.width() << "x" << stack.height() << " on " << screenName().toStdString();
        ASSERT_TRUE(waitUntil([&] { return !common->isLayoutPending(); }));
        QCoreApplication::processEvents();
    }

    void signIn(const QString& user) {
        type("userNameField", user);
        type("passwordField", "Cashier@123");
        ASSERT_TRUE(click("loginButton"));
        ASSERT_TRUE(waitForDialog("save_user_info_label"));
        feedback.lastAlert().onCancel();
    }

    QString screenName() const { return screen() ? screen()->objectName() : QString(); }

    // Every text the current page shows.
    QStringList pageTexts() const {
        QStringList out;
        if (!screen()) return out;
        for (TextView* t : screen()->findChildren<TextView*>())
            if (t->isVisible()) out << t->text();
        return out;
    }

    static void tap(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }

    // The button of the current page that shows this text.
    SecondaryButton* button(const QString& text) const {
        if (!screen()) return nullptr;
        for (SecondaryButton* b : screen()->findChildren<SecondaryButton*>())
            if (b->isVisible() && b->label() && b->label()->text() == text) return b;
        return nullptr;
    }

    // The first tile of a closed counter.
    CounterTile* closedTile() const {
        if (!screen()) return nullptr;
        for (CounterTile* tile : screen()->findChildren<CounterTile*>())
            for (TextView* t : tile->findChildren<TextView*>())
                if (t->text() == tr("closed_label")) return tile;
        return nullptr;
    }

    // The page of catalogue tiles the current page shows.
    Category* tilePage() const {
        if (!screen()) return nullptr;
        for (Category* page : screen()->findChildren<Category*>())
            if (page->isVisible() && page->model()->rowCount() > 0) return page;
        return nullptr;
    }
    void tapTile(int row) {
        QListView* grid = tilePage()->grid();
        const QRect r = grid->visualRect(tilePage()->model()->index(row, 0));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }

    // The cart's lines as the current page's cart panel lists them: "name | quantity | amount".
    QStringList cartLines() const {
        QStringList out;
        SalesRightView* panel = screen() ? screen()->findChild<SalesRightView*>() : nullptr;
        if (!panel) return {"(no cart panel)"};
        for (const CartRow& r : panel->lineList()->lines()->rows())
            out << r.name + " | " + r.quantity + " | " + r.amount;
        return out;
    }

    // The shown text view of that name on the current page.
    QString shownText(const QString& name) const {
        if (!screen()) return {};
        for (TextView* t : screen()->findChildren<TextView*>(name))
            if (t->isVisibleTo(screen())) return t->text();
        return "(none)";
    }

    // The first widget stands before the second along the reading direction.
    static bool readsBefore(QWidget* first, QWidget* second) {
        const int a = first->mapTo(first->window(), first->rect().center()).x();
        const int b = second->mapTo(second->window(), second->rect().center()).x();
        return QApplication::layoutDirection() == Qt::RightToLeft ? a > b : a < b;
    }

    // Wholly seen: inside the window and inside every box that clips it.
    bool wholeInWindow(QWidget* w) const {
        const QRect inWindow(w->mapTo(&stack, QPoint(0, 0)), w->size());
        if (!stack.rect().contains(inWindow)) return false;
        for (QWidget* p = w->parentWidget(); p && p != &stack; p = p->parentWidget()) {
            const QRect inParent(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inParent)) return false;
        }
        return w->isVisibleTo(&stack);
    }

    CommonController* common = nullptr;
};

// Signed in on a narrow window of a till that started wide: the counter list
// is the mobile page, and opening a day there goes on to sales instead of
// leaving the cashier waiting on the counter page.
TEST_F(LayoutSwitchTest, ADayOpenedInTheNarrowCounterViewGoesOnToSales) {
    ASSERT_FALSE(common->isMobile);
    startTill();
    resizeTo({500, 800});
    EXPECT_TRUE(common->isMobile);
    signIn("cashier1");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    ASSERT_TRUE(waitUntil([&] { return closedTile() != nullptr; }));
    EXPECT_EQ(screenName(), "MobileTerminal");
    tap(closedTile());
    ASSERT_TRUE(waitUntil([&] { return screen()->findChild<QLineEdit*>() != nullptr; }));
    QLineEdit* amount = screen()->findChild<QLineEdit*>();
    amount->setFocus();
    QTest::keyClicks(amount, "250");
    SecondaryButton* open = button(tr("open_terminal_label"));
    ASSERT_TRUE(open);
    tap(open);
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::sales; }));
    EXPECT_EQ(backend->requestsTo("api/auth/erp/inventory/pos/opening-day").size(), 1);
    EXPECT_FALSE(Registry::instance().find<TerminalController>()->isLoading);
}

// The counter list is shown again in the page of the layout in force when the
// window crosses the line, in both languages; the route and the stack stay.
TEST_F(LayoutSwitchTest, TheCounterListFollowsTheWindowBothWays) {
    resizeTo({500, 800});
    startTill();
    signIn("cashier1");
    ASSERT_TRUE(waitUntil([&] { return screenName() == "MobileTerminal" && closedTile(); }));
    const QStringList stackBefore = navigator.stack();
    int switches = 0;
    QObject::connect(common, &Controller::updated, &stack, [&](const QStringList& tags) {
        if (tags.contains("layout-switch")) ++switches;
    });
    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        // A few sizes in a row, as when the window's edge is dragged: the
        // layout follows only the size it comes to rest at.
        switches = 0;
        stack.resize(900, 800);
        stack.resize(520, 800);
        resizeTo({1366, 768});
        EXPECT_EQ(switches, 1);
        EXPECT_FALSE(common->isMobile);
        EXPECT_EQ(navigator.currentRoute(), Routes::mobHome);
        EXPECT_EQ(navigator.stack(), stackBefore);
        EXPECT_EQ(screenName(), "Terminal");
        EXPECT_EQ(navigator.currentScreen(), stack.currentWidget());
        ASSERT_TRUE(waitUntil([&] { return closedTile() != nullptr; }));
        EXPECT_TRUE(screen()->findChild<CounterList*>()->isVisible());
        EXPECT_TRUE(pageTexts().contains(tr("terminal_list_label")));
        EXPECT_TRUE(button(tr("sign_out_label")));

        resizeTo({500, 800});
        EXPECT_EQ(switches, 2);
        EXPECT_TRUE(common->isMobile);
        EXPECT_EQ(screenName(), "MobileTerminal");
        EXPECT_EQ(navigator.currentScreen(), stack.currentWidget());
        EXPECT_EQ(navigator.stack(), stackBefore);
        ASSERT_TRUE(waitUntil([&] { return closedTile() != nullptr; }));
        EXPECT_TRUE(pageTexts().contains(tr("counter_list")));
        EXPECT_TRUE(button(tr("sign_out_label")));
    }
}

// A desktop cashier without an open day lands on the counter list, not on
// an empty page, and leaves the till by its sign-out.
TEST_F(LayoutSwitchTest, TheDesktopLandingWithoutADayShowsTheCountersAndSignsOut) {
    startTill();
    signIn("cashier1");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::mobHome; }));
    EXPECT_EQ(screenName(), "Terminal");
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), QString("TERMINAL"));
    ASSERT_TRUE(waitUntil([&] { return closedTile() != nullptr; }));
    EXPECT_TRUE(pageTexts().contains(tr("terminal_list_label")));

    // The sign-out asks first, as on the close-day screen.
    WidgetHosts hosts(&stack);
    SecondaryButton* signOut = button(tr("sign_out_label"));
    ASSERT_TRUE(signOut);
    tap(signOut);
    ASSERT_TRUE(waitUntil([&] { return stack.findChild<CloseTerminalAlert*>() != nullptr; }));
    CloseTerminalAlert* confirm = stack.findChild<CloseTerminalAlert*>();
    SecondaryButton* yes = nullptr;
    for (SecondaryButton* b : confirm->findChildren<SecondaryButton*>())
        if (b->label()->text() == tr("yes_label")) yes = b;
    ASSERT_TRUE(yes);
    ASSERT_TRUE(waitUntil([&] { return yes->isVisible(); }));
    tap(yes);
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::login; }));
    EXPECT_TRUE(auth->accessToken().isEmpty());
}

// Opening a day in the desktop counter view goes on to the home page on sales.
TEST_F(LayoutSwitchTest, ADayOpenedInTheDesktopCounterViewGoesToTheHomePage) {
    startTill();
    resizeTo({500, 800});
    signIn("cashier1");
    ASSERT_TRUE(waitUntil([&] { return screenName() == "MobileTerminal" && closedTile(); }));
    resizeTo({1366, 768});
    ASSERT_TRUE(waitUntil([&] { return screenName() == "Terminal" && closedTile(); }));
    tap(closedTile());
    auto* terminal = Registry::instance().find<TerminalController>();
    ASSERT_TRUE(waitUntil([&] { return screen()->findChild<Cashpicker*>() != nullptr; }));
    runTask(terminal->balanceUpdate(100));
    runTask(terminal->openTerminal());
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home; }));
    EXPECT_EQ(Registry::instance().find<HomeController>()->moduleCode(), QString("SALE"));
    EXPECT_EQ(navigator.stack(), (QStringList{Routes::login, Routes::mobHome, Routes::home}));
}

// A sale at desktop width goes on in the mobile page when the window is made
// narrow and back in the desktop page when it is made wide again, in both
// languages: the same route, the same lines, order type and saved order, and
// the tiles at the size they had at first.
TEST_F(LayoutSwitchTest, TheSalesPageFollowsTheWindowAndKeepsTheOrder) {
    // cashier2 may sell every order type.
    startTill();
    signIn("cashier2");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home && tilePage(); }));
    ASSERT_TRUE(screen()->findChild<Sales*>());
    auto* sales = Registry::instance().find<SalesController>();
    const QStringList stackBefore = navigator.stack();
    const QSize firstTile = tilePage()->tileSize();

    // A drive-through order of two lines, saved: it stays open for more.
    ASSERT_TRUE(click("orderTabDriveThru"));
    ASSERT_EQ(sales->selectedOrderType, "drive_thru_label");
    ASSERT_TRUE(waitUntil([&] { return tilePage() != nullptr; }));
    // The drinks: entries that go to the cart without a notes dialog.
    ASSERT_TRUE(click("groupButton1"));
    ASSERT_TRUE(waitUntil([&] { return tilePage() && tilePage()->model()->rowCount() == 2; }));
    tapTile(0);
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 1; }));
    tapTile(1);
    ASSERT_TRUE(waitUntil([&] { return sales->cartItems.size() == 2; }));
    ASSERT_TRUE(click("saveOrderButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return sales->orderSaved && !sales->isLoading && sales->orderRequest.orderStatus == "SAVEORDER"; }));
    ASSERT_TRUE(sales->orderResponse.data);
    const QString number = sales->orderResponse.data->displayOrderId.value_or("");
    ASSERT_FALSE(number.isEmpty());
    // The lines as the cart panel lists them, in each language.
    const QMap<QString, QStringList> lines{
        {"ar_SA", cartLines()},
        {"en_EN", {"Family Meal | 1 | 60.00", "Fresh Lemon Mint | 1 | 12.00"}}};
    ASSERT_EQ(lines["ar_SA"].size(), 2);
    // At that size the same route shows the same sale on that page.
    auto showsTheSale = [&](QSize size, const QString& page, const QStringList& cart) {
        resizeTo(size);
        EXPECT_EQ(common->isMobile, page == "MobileSales");
        EXPECT_EQ(navigator.currentRoute(), Routes::home);
        EXPECT_EQ(navigator.stack(), stackBefore);
        EXPECT_EQ(screenName(), page);
        EXPECT_EQ(navigator.currentScreen(), stack.currentWidget());
        EXPECT_EQ(sales->selectedOrderType, "drive_thru_label");
        EXPECT_EQ(cartLines(), cart);
    };

    for (const QString& locale : {QStringLiteral("ar_SA"), QStringLiteral("en_EN")}) {
        SCOPED_TRACE(locale.toStdString());
        useLanguage(locale);
        showsTheSale({400, 768}, "MobileSales", lines[locale]);
        EXPECT_EQ(shownText("panelOrderNumber"), number);
        // The order type's line is built again on each cart update, which the
        // sales page may still announce after the switch; the new line shows
        // on the next turn of the event loop.
        ASSERT_EVENTUALLY_EQ(shownText("panelOrderType"), tr("drive_thru_label"));
        // Each order type's name shows whole on its tab, within the tab.
        const QList<std::pair<const char*, const char*>> tabs{{"mobileTabTakeOut", "take_out_label"},
                                                             {"mobileTabDriveThru", "drive_thru_label"},
                                                             {"mobileTabEatIn", "eat_in_label"},
                                                             {"mobileTabDelivery", "delivery_label"}};
        for (const auto& [name, key] : tabs) {
            QWidget* tab = find(name);
            ASSERT_TRUE(tab) << name;
            auto* label = tab->findChild<TextView*>();
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(label->text(), tr(key));
            EXPECT_FALSE(label->isCut()) << name;
            EXPECT_TRUE(tab->rect().contains(QRect(label->mapTo(tab, QPoint(0, 0)), label->size()))) << name;
        }
        // The order number at the start of the panel's line, the amount at its end.
        QWidget* numberView = find("panelOrderNumber");
        QWidget* amountView = find("panelAmount");
        ASSERT_TRUE(numberView && amountView);
        EXPECT_TRUE(readsBefore(numberView, amountView));

        showsTheSale({1366, 768}, "Home", lines[locale]);
        ASSERT_TRUE(screen()->findChild<Sales*>());
        ASSERT_TRUE(waitUntil([&] { return tilePage() != nullptr; }));
        EXPECT_EQ(tilePage()->tileSize(), firstTile);
        QWidget* driveThru = find("orderTabDriveThru");
        ASSERT_TRUE(driveThru);
        EXPECT_TRUE(driveThru->property("selected").toBool());
        ASSERT_EVENTUALLY_EQ(shownText("panelHeaderType"), tr("drive_thru_label"));
        QWidget* id = find("panelDisplayId");
        QWidget* total = find("panelGrandTotal");
        ASSERT_TRUE(id && total);
        EXPECT_EQ(qobject_cast<QLabel*>(id)->text(), number);
        EXPECT_TRUE(readsBefore(id, total));
    }
}

} // namespace

// The board and the planner follow the window both ways and keep the
// cashier's place: the home page's module has a phone page, and a phone page
// of a module shows that module on the wide home page.
TEST_F(LayoutSwitchTest, TheBoardAndThePlannerFollowTheWindowBothWays) {
    startTill();
    signIn("cashier2");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home && tilePage(); }));
    auto* home = Registry::instance().find<HomeController>();
    ASSERT_TRUE(home);
    const QStringList stackBefore = navigator.stack();
    const auto wideShows = [&](const char* what) -> bool {
        if (screenName() != "Home") return false;
        if (QString(what) == "planner") return screen()->findChild<ReservationHome*>() != nullptr;
        return screen()->findChild<LiveOrderReturnScreen*>() != nullptr;
    };
    struct Case {
        const char* module;
        const char* what;
        const char* phonePage;
        QString phoneRoute;
    };
    for (const Case& c : {Case{"RESERV", "planner", "ReservationMobileHome", Routes::mobileReservation},
                          Case{"LIVEORDER", "board", "LiveOrderHomeMobileView", Routes::liveOrderPending}}) {
        SCOPED_TRACE(c.module);
        // From the wide home page to the phone and back.
        home->moduleCode.set(QString::fromLatin1(c.module));
        QCoreApplication::processEvents();
        ASSERT_TRUE(wideShows(c.what));
        resizeTo({400, 768});
        EXPECT_EQ(screenName(), c.phonePage);
        EXPECT_EQ(navigator.stack(), stackBefore);
        resizeTo({1366, 768});
        EXPECT_TRUE(wideShows(c.what)) << screenName().toStdString();

        // The phone's own page of the module, made wide and narrow again.
        resizeTo({400, 768});
        home->moduleCode.set(QStringLiteral("SALE"));
        navigator.to(c.phoneRoute);
        QCoreApplication::processEvents();
        EXPECT_EQ(screenName(), c.phonePage);
        resizeTo({1366, 768});
        EXPECT_EQ(navigator.currentRoute(), c.phoneRoute);
        EXPECT_TRUE(wideShows(c.what)) << screenName().toStdString();
        EXPECT_FALSE(screen()->findChild<QWidget*>("mobileMore")) << "no phone menu on the wide page";
        resizeTo({400, 768});
        EXPECT_EQ(screenName(), c.phonePage);
        navigator.back();
        resizeTo({1366, 768});
    }
}

// The theme the cashier chooses reaches every text of the page on show, wide
// and narrow, both ways: the planner's day takes the theme's colour as it is
// built, and stayed dark on the dark theme's page until it was left.
TEST_F(LayoutSwitchTest, ThePageOnShowIsBuiltAgainInTheThemeChosen) {
    startTill();
    signIn("cashier2");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home && tilePage(); }));
    auto* home = Registry::instance().find<HomeController>();
    auto* theme = Registry::instance().find<ThemeController>();
    ASSERT_TRUE(home && theme);
    home->moduleCode.set(QStringLiteral("RESERV"));
    QCoreApplication::processEvents();
    const auto dayColour = [&]() -> QColor {
        QWidget* day = screen() ? screen()->findChild<QWidget*>(QStringLiteral("plannerDay")) : nullptr;
        TextView* text = day ? day->findChild<TextView*>() : nullptr;
        return text ? text->color() : QColor();
    };
    for (const QSize size : {QSize(1366, 768), QSize(400, 768)}) {
        resizeTo(size);
        for (int flip = 0; flip < 2; ++flip) {
            SCOPED_TRACE(testing::Message() << size.width() << " px, flip " << flip);
            ASSERT_TRUE(waitUntil([&] { return dayColour().isValid(); })) << screenName().toStdString();
            ASSERT_EQ(dayColour(), AppTheme::instance().current().primaryDark);
            const bool wasLight = theme->isLightTheme();
            runTask(theme->updateThemeStatus());
            ASSERT_EQ(theme->isLightTheme(), !wasLight);
            const QColor expected = (wasLight ? darkTheme() : lightTheme()).primaryDark;
            EXPECT_TRUE(waitUntil([&] { return dayColour() == expected; })) << dayColour().name().toStdString();
            EXPECT_EQ(navigator.currentRoute(), Routes::home);
            // The phone planner's plus stays seen on its filled circle.
            if (QWidget* plus = screen()->findChild<QWidget*>(QStringLiteral("phonePlannerPlus"))) {
                auto* glyph = plus->findChild<IconView*>();
                ASSERT_TRUE(glyph);
                EXPECT_NE(glyph->iconColor(), expected);
            } else {
                EXPECT_EQ(size.width(), 1366) << "the phone planner has its plus";
            }
        }
    }
}

// The self-order inbox follows the window both ways: the wide home page shows
// it, the phone's sales page shows it in its body, and back.
TEST_F(LayoutSwitchTest, TheSelfOrderInboxFollowsTheWindowBothWays) {
    startTill();
    signIn("cashier2");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home && tilePage(); }));
    auto* sales = Registry::instance().find<SalesController>();
    auto* home = Registry::instance().find<HomeController>();
    ASSERT_TRUE(sales && home);
    const QStringList stackBefore = navigator.stack();
    sales->openSelfOrders();
    QCoreApplication::processEvents();
    const auto wideInbox = [&] { return screenName() == "Home" && screen()->findChild<SelfOrderScreen*>(); };
    const auto phoneInbox = [&] {
        return screenName() == "MobileSales" && screen()->findChild<QWidget*>(QStringLiteral("selfOrderMobileBody"));
    };
    ASSERT_TRUE(waitUntil(wideInbox));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        resizeTo({400, 768});
        EXPECT_TRUE(waitUntil(phoneInbox)) << screenName().toStdString();
        EXPECT_FALSE(screen()->findChild<Home*>()) << "no squeezed wide home page";
        EXPECT_EQ(navigator.stack(), stackBefore);
        EXPECT_EQ(home->moduleCode(), QString("SELFORDER"));
        resizeTo({1366, 768});
        EXPECT_TRUE(waitUntil(wideInbox)) << screenName().toStdString();
        EXPECT_EQ(navigator.stack(), stackBefore);
    }
}

// A failure toast stays until it is closed, over any page: its close icon is
// whole inside the window at every width, after every switch, and a tap on it
// closes the toast.
TEST_F(LayoutSwitchTest, AFailureToastKeepsItsCloseIconAcrossLayoutSwitches) {
    startTill();
    signIn("cashier2");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home && tilePage(); }));
    WidgetHosts hosts(&stack);
    ToastHost& toasts = hosts.toasts;
    DialogHost& dialogs = hosts.dialogs;
    runDetached(showAlertToast(tr("order_is_cancelled_label"), {.toastType = ToastType::FAILED}),
                QStringLiteral("the test's toast"));
    ASSERT_TRUE(waitUntil([&] { return dialogs.count() == 1; }));
    const auto closeIcon = [&]() -> QWidget* { return stack.findChild<QWidget*>(QStringLiteral("alertToastClose")); };
    ASSERT_TRUE(closeIcon());
    for (const QSize size : {QSize(1366, 768), QSize(400, 768), QSize(1366, 768), QSize(400, 800), QSize(1366, 768)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        resizeTo(size);
        ASSERT_TRUE(closeIcon());
        EXPECT_TRUE(waitUntil([&] { return wholeInWindow(closeIcon()); }));
        // The toast spans the window less its margins, as when it was raised.
        QWidget* page = stack.findChild<QWidget*>(QStringLiteral("AlertPage"));
        ASSERT_TRUE(page);
        EXPECT_LE(page->width(), size.width());
        EXPECT_GE(page->width(), size.width() - 40);
    }
    tap(closeIcon());
    EXPECT_TRUE(waitUntil([&] { return dialogs.count() == 0; }));

    // The coloured failure toast (the no-internet one stays two minutes).
    showOKtoast(tr("common_no_internet"), {.title = QString(), .toastType = ToastType::FAILED,
                                           .duration = std::chrono::seconds(120)});
    ASSERT_TRUE(waitUntil([&] { return toasts.toasts().size() == 1; }));
    const auto toastClose = [&]() -> QWidget* { return stack.findChild<QWidget*>(QStringLiteral("toastClose")); };
    for (const QSize size : {QSize(400, 768), QSize(1366, 768), QSize(400, 800)}) {
        SCOPED_TRACE(testing::Message() << "coloured toast " << size.width() << "x" << size.height());
        resizeTo(size);
        ASSERT_TRUE(toastClose());
        EXPECT_TRUE(waitUntil([&] { return wholeInWindow(toastClose()); }));
    }
    tap(toastClose());
    EXPECT_TRUE(waitUntil([&] { return toasts.toasts().isEmpty(); }));
}

// A popup with the blue title bar that another till's message raises over any
// page (a new self order, a cash request) follows the window as the toasts do:
// opened wide and made narrow, it stays inside the window with its close icon,
// which closes it at every width.
TEST_F(LayoutSwitchTest, APopupRaisedOverThePageFollowsTheWindowWithItsCloseIcon) {
    startTill();
    signIn("cashier2");
    ASSERT_TRUE(waitUntil([&] { return navigator.currentRoute() == Routes::home && tilePage(); }));
    WidgetHosts hosts(&stack);
    DialogHost& dialogs = hosts.dialogs;
    const struct {
        const char* name;
        std::function<void()> open;
    } popups[] = {{"self order", [] { showSelfOrderPopup(); }}, {"cash request", [] { openReceiveCashPopup(); }}};
    for (const auto& popup : popups) {
        SCOPED_TRACE(popup.name);
        const QList<QSize> sizes = {QSize(400, 768), QSize(1366, 768), QSize(400, 800)};
        for (int closedAt = 0; closedAt < sizes.size(); ++closedAt) {
            SCOPED_TRACE(closedAt);
            resizeTo({1366, 768});
            popup.open();
            ASSERT_TRUE(waitUntil([&] { return dialogs.count() == 1; }));
            const auto closeIcon = [&]() -> QWidget* { return dialogs.topContent()->findChild<QWidget*>("gradientClose"); };
            for (int i = 0; i <= closedAt; ++i) {
                SCOPED_TRACE(testing::Message() << sizes[i].width() << "x" << sizes[i].height());
                resizeTo(sizes[i]);
                ASSERT_TRUE(closeIcon());
                EXPECT_TRUE(waitUntil([&] { return wholeInWindow(closeIcon()); }));
                QWidget* frame = dialogs.topContent()->findChild<QWidget*>("GradientAlert");
                ASSERT_TRUE(frame);
                EXPECT_TRUE(wholeInWindow(frame)) << frame->width();
            }
            tap(closeIcon());
            EXPECT_TRUE(waitUntil([&] { return dialogs.count() == 0; }));
        }
    }
}
