// The window side of the second display on an offscreen platform of two
// screens (the test's environment names the configuration): the customer
// page opens full screen on the second screen, the feed's pushes reach it,
// and the window goes with its screen.

#include "support/test_support.h"

#include "common/components/app_fonts.h"
#include "common/components/text_view.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "modules/customerscreen/screen/customer_screen_sales_init.h"
#include "modules/customerscreen/screen/customer_screen_sales_init_arabic.h"
#include "platform/registry.h"
#include "platform/secondary_display.h"
#include "platform/translator.h"
#include "routes/app_pages.h"
#include "routes/app_routes.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"
#include "utils/theme_settings/app_theme.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPointer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The session holder without its start-up reads.
class WindowTestAuth : public AuthController {
public:
    void onInit() override {}
};

class SecondDisplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(QGuiApplication::screens().size(), 2)
            << "run through ctest: the program needs the two-screen offscreen configuration";
        ASSERT_TRUE(dir.isValid());
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        setAppLocale(QStringLiteral("en_EN"));
        Translator::instance().setLocale(QStringLiteral("en_EN"));
        AppFonts::install();
        AppTheme::instance().setMode(ThemeMode::Light);
        Registry::instance().reset();
        ScreenDisplayChannel::setPageBuilder(&AppPages::secondDisplayPage);
        SecondaryDisplayChannel::setInstance(std::make_unique<ScreenDisplayChannel>());
        channel = static_cast<ScreenDisplayChannel*>(&SecondaryDisplayChannel::instance());
        auth = Registry::instance().putPermanent<AuthController>(new WindowTestAuth());
        auth->merchantName = QStringLiteral("Crenn Cafe");
        auth->isPresentationEnabled = true;
        screen = Registry::instance().putPermanent<CustomerScreenController>(new CustomerScreenController());
        runTask(auth->getDisplay());
    }
    void TearDown() override {
        SecondaryDisplayChannel::setInstance(nullptr);
        ScreenDisplayChannel::setPageBuilder({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::instance().reset();
        setAppLocale(QStringLiteral("ar_SA"));
        Translator::instance().setLocale(QStringLiteral("ar_SA"));
        SettingsStore::useFile(QString());
    }

    static QScreen* secondScreen() {
        for (QScreen* s : QGuiApplication::screens())
            if (s != QGuiApplication::primaryScreen()) return s;
        return nullptr;
    }
    CustomerScreenPage* page() const {
        QWidget* window = channel->pageWindow();
        return window ? window->findChild<CustomerScreenPage*>() : nullptr;
    }
    static QString textIn(QWidget* page, const char* name) {
        auto* view = page ? page->findChild<TextView*>(QString::fromLatin1(name)) : nullptr;
        return view ? view->text() : QStringLiteral("(none)");
    }

    QTemporaryDir dir;
    ScreenDisplayChannel* channel = nullptr;
    AuthController* auth = nullptr;
    CustomerScreenController* screen = nullptr;
};

// The first push opens the display language's page full screen and without
// a frame on the second screen and sends it the model; a later push with a
// cart reaches the same page. Another language opens the other page there.
TEST_F(SecondDisplayWindowTest, ThePageOpensOnTheSecondScreenAndTakesThePushes) {
    // Which configured screen the platform makes primary is its own
    // choice; the page goes to the other one, of another size.
    QScreen* second = secondScreen();
    ASSERT_TRUE(second);
    ASSERT_NE(second->size(), QGuiApplication::primaryScreen()->size());
    ASSERT_EQ(auth->displays, (QStringList{QGuiApplication::primaryScreen()->name(), second->name()}));

    // The display set to Arabic in its settings while the till is in English.
    screen->displayLanguage = QStringLiteral("Arabic");
    runTask(auth->showPresentationDataCustomer());
    ASSERT_EQ(auth->presentationState, 1);
    QPointer<QWidget> window = channel->pageWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(window->windowHandle());
    EXPECT_EQ(window->windowHandle()->screen(), second);
    EXPECT_TRUE(waitUntil([&] { return window->geometry() == second->geometry(); }))
        << window->geometry().x() << "," << window->geometry().width();
    EXPECT_EQ(channel->shownRoute(), Routes::presentationOrderArabic);
    ASSERT_TRUE(qobject_cast<CustomerScreenSalesInitArabic*>(page()));
    EXPECT_TRUE(waitUntil([&] { return page()->model().companyName == QStringLiteral("Crenn Cafe"); }));

    OrderItemCustomer tea;
    tea.itemName = QStringLiteral("Tea");
    tea.itemNameAr = QString::fromUtf8("شاي");
    tea.purchaseCount = QStringLiteral("2");
    tea.itemPrice = QStringLiteral("10");
    tea.totalAmount = 20.0;
    auth->customerOrderModel.orderedItems = QList<OrderItemCustomer>{tea};
    OrderInitCustomerRequestModel header;
    header.orderStatus = QStringLiteral("INITORDER");
    header.amount = 20.0;
    auth->customerOrderModel.customerOrderInitRequestModel = header;
    runTask(auth->showPresentationDataCustomer());
    EXPECT_TRUE(waitUntil([&] { return textIn(page(), "lineName") == QString::fromUtf8("شاي"); }));
    EXPECT_EQ(textIn(page(), "customerGrandTotal"), QString::fromUtf8("المبلغ المستحق : 20.00"));
    EXPECT_EQ(page()->size(), second->size());

    screen->displayLanguage = QStringLiteral("English");
    runTask(auth->showPresentationDataCustomer());
    EXPECT_EQ(channel->shownRoute(), Routes::presentationOrder);
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<CustomerScreenSalesInit*>(page()) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return textIn(page(), "lineName") == QStringLiteral("Tea"); }));
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
}

// A route without a page, or a screen that is not there, opens nothing; a
// transfer without a page is refused. The window closes when its screen is
// taken away, and the feed opens the page again at its next push.
TEST_F(SecondDisplayWindowTest, TheWindowGoesWithItsScreen) {
    EXPECT_FALSE(runTask(channel->showRoute(secondScreen()->name(), QStringLiteral("/nowhere"))));
    EXPECT_FALSE(runTask(channel->showRoute(QStringLiteral("no such screen"), Routes::presentationOrder)));
    EXPECT_FALSE(channel->pageWindow());
    EXPECT_FALSE(runTask(channel->transferData(QStringLiteral("{}"))));

    QScreen* second = secondScreen();
    ASSERT_TRUE(runTask(channel->showRoute(second->name(), Routes::presentationOrder)));
    ASSERT_TRUE(channel->pageWindow());
    EXPECT_TRUE(runTask(channel->transferData(QStringLiteral("{\"companyName\":\"Shop\"}"))));
    EXPECT_EQ(page()->model().companyName, QStringLiteral("Shop"));
    auth->presentationState = 1;

    QPointer<QWidget> window = channel->pageWindow();
    QSignalSpy closed(channel, &SecondaryDisplayChannel::pageClosed);
    // The window system's announcement of a screen that is unplugged.
    emit qApp->screenRemoved(second);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(channel->pageWindow());
    EXPECT_EQ(auth->presentationState, 0);
    EXPECT_TRUE(waitUntil([&] { return window.isNull(); }));
    EXPECT_FALSE(runTask(channel->transferData(QStringLiteral("{}"))));

    // Another screen going leaves the page alone.
    ASSERT_TRUE(runTask(channel->showRoute(second->name(), Routes::presentationOrder)));
    emit qApp->screenRemoved(QGuiApplication::primaryScreen());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(channel->pageWindow());
}

// A display is found by its name; where screens share a name, as the
// screens of one X display do, the page goes to one that is not the till's.
TEST(SecondDisplayScreenChoice, ASharedNameNeverChoosesTheTillsOwnScreen) {
    struct Case {
        const char* name;
        QStringList names;
        int primary;
        int expected;
    };
    const std::vector<Case> cases = {
        {"HDMI-1", {"eDP-1", "HDMI-1"}, 0, 1},
        {"eDP-1", {"eDP-1", "HDMI-1"}, 0, 0},
        {":0", {":0", ":0"}, 0, 1},
        {":0", {":0", ":0"}, 1, 0},
        {":0", {":0", ":0", ":0"}, 1, 0},
        {"VGA-1", {"eDP-1", "HDMI-1"}, 0, -1},
        {"", {}, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenDisplayChannel::screenIndexFor(QString::fromLatin1(c.name), c.names, c.primary), c.expected)
            << c.name << " in " << c.names.join(',').toStdString() << " primary " << c.primary;
}

} // namespace
