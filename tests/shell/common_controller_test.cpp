#include "shell_fixture.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/common_tab_controller.h"
#include "common/services/installation_settings.h"

#include <QKeyEvent>

namespace {

// A core controller watching the test's connectivity. Its debounce time
// never runs out within a test: settle() ends it, so what a test reads does
// not hang on how fast a loaded machine runs the test's steps. One test
// below lets a short debounce time run out by itself.
class ConnectivityWatch : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        setAppLocale("en_US");
        common.connectivity = &connectivity;
        common.connectivityDebounceMs = 10 * kWaitBoundMs;
        onUpdate(&common, {"offline-switch"}, &common, [this] { ++switches; });
    }
    // The debounce time of the newest reading runs out now.
    void settle() {
        common.settleConnectivity();
        QCoreApplication::processEvents();
    }
    QStringList toasts() const {
        QStringList out;
        for (const auto& c : feedback.calls())
            out << (c.type == ToastType::SUCCESS ? "ok: " : "failed: ") + c.title + " / " + c.text;
        return out;
    }

    CommonController common;
    int switches = 0;
};

TEST_F(ConnectivityWatch, NoneThenWifiShowTheOfflineThenTheOnlineToast) {
    common.checkconnectivityStatus(); // the state at subscription: wifi
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_EQ(switches, 1);

    connectivity.set({ConnectivityKind::None});
    EXPECT_TRUE(common.isOnline); // not before the debounce time
    settle();
    EXPECT_FALSE(common.isOnline);
    connectivity.set({ConnectivityKind::Wifi});
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_EQ(toasts(), (QStringList{"failed: You are Offline / Switching to offline mode",
                                     "ok: You are Online / Switching to online mode"}));
    EXPECT_EQ(feedback.calls().first().durationMs, 4000);
    EXPECT_EQ(switches, 3);
}

TEST_F(ConnectivityWatch, AReadingIsHandledOnceTheConnectivityIsQuietForTheDebounceTime) {
    common.connectivityDebounceMs = 40;
    common.checkconnectivityStatus();
    ASSERT_TRUE(waitUntil([&] { return switches == 1; }));
    connectivity.set({ConnectivityKind::None});
    ASSERT_TRUE(waitUntil([&] { return !common.isOnline; }));
    EXPECT_EQ(toasts(), QStringList{"failed: You are Offline / Switching to offline mode"});
}

TEST_F(ConnectivityWatch, ABurstDeliversOnlyItsLastEvent) {
    common.checkconnectivityStatus();
    settle();
    // Drops and comes back within the debounce time: the last event equals
    // the one handled before, so nothing happens.
    connectivity.set({ConnectivityKind::None});
    connectivity.set({ConnectivityKind::Wifi});
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_EQ(switches, 1);

    // Wifi then ethernet: still online, no toast, announced.
    connectivity.set({ConnectivityKind::Ethernet, ConnectivityKind::Vpn});
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_EQ(switches, 2);
}

TEST_F(ConnectivityWatch, OtherKindsLeaveTheFlagAndShowNothing) {
    connectivity.set({ConnectivityKind::Bluetooth});
    common.checkconnectivityStatus();
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_TRUE(feedback.calls().isEmpty());
    EXPECT_EQ(switches, 1);

    connectivity.set({ConnectivityKind::None});
    settle();
    connectivity.set({ConnectivityKind::Vpn});
    settle();
    EXPECT_FALSE(common.isOnline); // a VPN alone does not bring the till online
    EXPECT_EQ(toasts(), QStringList{"failed: You are Offline / Switching to offline mode"});
    EXPECT_EQ(switches, 3);
    // Wifi after the VPN: online, but no toast since the last kind was not none.
    connectivity.set({ConnectivityKind::Wifi});
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_EQ(feedback.calls().size(), 1);
}

TEST_F(ConnectivityWatch, WithoutAToastHostTheFlagStillFollows) {
    Feedback::setInstance(nullptr);
    connectivity.set({ConnectivityKind::None});
    common.checkconnectivityStatus();
    settle();
    EXPECT_FALSE(common.isOnline);
    EXPECT_EQ(switches, 1);
}

TEST_F(ConnectivityWatch, ClosingEndsTheWatch) {
    common.checkconnectivityStatus();
    settle();
    common.onClose();
    connectivity.set({ConnectivityKind::None});
    settle();
    EXPECT_TRUE(common.isOnline);
    EXPECT_EQ(switches, 1);
}

TEST(BackPress, SecondPressWithinTwoSecondsCloses) {
    struct Case {
        const char* name;
        QList<int> pressesAtMs; // after the controller was made
        QList<bool> answers;
    };
    const QList<Case> cases{
        {"first press right after start only records", {100}, {false}},
        {"1.5 s apart closes", {0, 1500}, {false, true}},
        {"2.5 s apart only records", {0, 2500}, {false, false}},
        {"exactly 2 s apart closes", {0, 2000}, {false, true}},
        {"a recorded press restarts the window", {0, 2500, 4000}, {false, false, true}},
    };
    for (const auto& c : cases) {
        CommonController common;
        const QDateTime t0 = QDateTime::currentDateTime();
        QDateTime now = t0;
        int closes = 0, general = 0;
        common.clock = [&] { return now; };
        common.closeApplication = [&] { ++closes; };
        onUpdate(&common, {}, &common, [&] { ++general; });
        QList<bool> answers;
        for (int at : c.pressesAtMs) {
            now = t0.addMSecs(at);
            answers << runTask(common.onWillPop());
        }
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(closes, answers.count(true)) << c.name;
        EXPECT_EQ(general, c.pressesAtMs.size()) << c.name;
    }
}

// A page hands its key presses here: Back and Escape start the back step of
// the registered controller, any other key stays the page's.
TEST(BackPress, BackAndEscapeKeysStartTheBackStep) {
    auto* common = Registry::instance().put<CommonController>(new CommonController());
    int closes = 0;
    common->closeApplication = [&] { ++closes; };
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    const QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    EXPECT_FALSE(CommonController::backKeyPressed(&enter));
    EXPECT_FALSE(common->lastBackPressTime.has_value());
    EXPECT_TRUE(CommonController::backKeyPressed(&escape));
    ASSERT_TRUE(waitUntil([&] { return common->lastBackPressTime.has_value(); }));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(CommonController::backKeyPressed(&back));
    ASSERT_EVENTUALLY_EQ(closes, 1);
    Registry::instance().remove<CommonController>();
    // With no controller the key is still taken, and nothing happens.
    EXPECT_TRUE(CommonController::backKeyPressed(&escape));
}

TEST_F(ShellTest, SupportChatOpensOnlyAWebAddressAndTellsWhenNoBrowserOpensIt) {
    auto& settings = InstallationSettings::instance();
    const QString saved = settings.supportChatUrl;
    CommonController common;
    QList<QUrl> opened;
    common.urlLauncher = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    settings.supportChatUrl = "https://support.example/chat";
    EXPECT_TRUE(common.onPressedWindows());
    for (const QString bad : {"", "file:///etc/passwd", "javascript:alert(1)", "not a url"}) {
        settings.supportChatUrl = bad;
        EXPECT_FALSE(common.onPressedWindows()) << bad.toStdString();
    }
    // A launcher that fails is reported, not thrown.
    settings.supportChatUrl = "https://support.example/chat";
    feedback.clear();
    common.urlLauncher = [](const QUrl&) { return false; };
    EXPECT_FALSE(common.onPressedWindows());
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://support.example/chat")});
    // The cashier is told, with the address to open elsewhere.
    ASSERT_EQ(feedback.calls().size(), 1);
    EXPECT_EQ(feedback.calls().first().type, ToastType::FAILED);
    EXPECT_EQ(feedback.calls().first().title, trKey("support_center_label"));
    EXPECT_TRUE(feedback.calls().first().text.endsWith("https://support.example/chat"));
    settings.supportChatUrl = saved;
}

TEST(CommonTabControllerTest, OwnsATwoTabControllerUntilClosed) {
    Registry::instance().put<CommonTabController>(new CommonTabController());
    auto* tabs = Registry::instance().find<CommonTabController>();
    ASSERT_NE(tabs->controller, nullptr);
    EXPECT_EQ(tabs->controller->length(), 2);
    QPointer<TabController> inner = tabs->controller;
    tabs->controller->setIndex(1);
    tabs->controller->setIndex(5);
    EXPECT_EQ(tabs->controller->index(), 1);
    // A second put keeps the first instance.
    Registry::instance().put<CommonTabController>(new CommonTabController());
    EXPECT_EQ(Registry::instance().find<CommonTabController>(), tabs);
    Registry::instance().remove<CommonTabController>();
    EXPECT_TRUE(inner.isNull());
    Registry::instance().reset();
}

} // namespace

namespace {
// The interface poll behind the system watch: "none" only when nothing else is up.
TEST(SystemConnectivityTest, InterfaceReadingIsNeverEmptyAndNoneStandsAlone) {
    const auto kinds = SystemConnectivity::fromInterfaces();
    ASSERT_FALSE(kinds.isEmpty());
    if (kinds.contains(ConnectivityKind::None)) { EXPECT_EQ(kinds.size(), 1); }
    EXPECT_EQ(kinds.count(ConnectivityKind::Ethernet), kinds.contains(ConnectivityKind::Ethernet) ? 1 : 0);
}
} // namespace
