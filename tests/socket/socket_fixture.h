/*
 * Puts a till together in the registry with handlers that write a line to one shared log, so a
 * test can feed in a socket message and compare the log with the calls it expects. SetUp fills the
 * registry and points settings, backend address, feedback, navigation and sound at test doubles;
 * dispatch runs one message through the home controller; TearDown takes the doubles out again.
 * RecordingAuth alone still runs the real handler after logging; the other recorders end there.
 */
#pragma once

#include "support/test_support.h"

#include "common/controllers/common_controller.h"
#include "common/services/installation_settings.h"
#include "common/services/notification_sound.h"
#include "common/services/shared_preferences.h"
#include "common/services/socket_message_stream.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/receivecash/receive_cash_alert.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/self_order/controllers/self_order_controller.h"
#include "modules/self_order/self_order_alert.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

// Every handler of the dispatcher's owners records its call here, in order,
// as "<handler> <msgFor or n>"; the sound records "sound".
inline QStringList& events() {
    // A static inside an inline function is one object for the whole program, so the log outlives
    // each test and has to be emptied by hand.
    static QStringList log;
    return log;
}

inline QString tagOf(const QString& text) {
    // With exceptions switched off, text that is no JSON parses to a discarded value; is_object is
    // then false and the tag is "?".
    const Json j = Json::parse(text.toStdString(), nullptr, false);
    // The number n wins over the kind: {"n":3,"msgFor":"X"} is tagged "3". Only its presence is
    // checked, so n must hold a number.
    if (j.is_object() && j.contains("n")) return QString::number(j["n"].get<int>());
    if (j.is_object() && j.contains("msgFor") && j["msgFor"].is_string())
        return QString::fromStdString(j["msgFor"].get<std::string>());
    return QStringLiteral("?");
}

class RecordingSound : public NotificationSound {
public:
    QCoro::Task<> play() override {
        events() << QStringLiteral("sound");
        // This makes the body a coroutine; without it the function would run off its end with no
        // Task to return.
        co_return;
    }
};

class RecordingAuth : public AuthController {
public:
    QCoro::Task<> logoutApplication(bool switchUserLogin) override {
        // Logged before the real logout starts, so this entry stands ahead of whatever that logout
        // causes to be logged.
        events() << QStringLiteral("logoutApplication");
        co_await AuthController::logoutApplication(switchUserLogin);
    }
};

class RecordingTerminal : public TerminalController {
public:
    QCoro::Task<> getCloseTerminalReport() override {
        events() << QStringLiteral("getCloseTerminalReport");
        co_return;
    }
};

class RecordingSales : public SalesController {
public:
    QCoro::Task<> updateTableListSocket(QString text) override {
        events() << QStringLiteral("updateTableListSocket ") + tagOf(text);
        co_return;
    }
};

class RecordingLiveOrders : public LiveOrderController {
public:
    QCoro::Task<> updateLiveOrderDetailsFromSocketData(QString text) override {
        events() << QStringLiteral("updateLiveOrderDetailsFromSocketData ") + tagOf(text);
        co_return;
    }
    QCoro::Task<> updateCancelledLiveOrderDetailsFromSocketData(QString text) override {
        events() << QStringLiteral("updateCancelledLiveOrderDetailsFromSocketData ") + tagOf(text);
        // Lets a test see what the dispatcher does when a handler fails. The call is logged first,
        // then a text holding the quoted word "fail" anywhere makes the task end in an exception,
        // which reaches whoever awaits it; "failed" does not match.
        if (text.contains(QLatin1String("\"fail\""))) throw std::runtime_error("board failed");
        co_return;
    }
    QCoro::Task<> updateLiveOrderStatusUpdateFromSocketData(QString text) override {
        events() << QStringLiteral("updateLiveOrderStatusUpdateFromSocketData ") + tagOf(text);
        co_return;
    }
};

// Shows only that the dispatcher reached the inbox; no order is listed. SelfOrderDispatchTest
// removes this controller and puts a real SelfOrderController in its place.
class RecordingSelfOrders : public SelfOrderController {
public:
    QCoro::Task<> updateSelfOrderDetailsFromSocketData(QString text) override {
        events() << QStringLiteral("updateSelfOrderDetailsFromSocketData ") + tagOf(text);
        co_return;
    }
    QCoro::Task<> selfOrderUpdate(QString text) override {
        events() << QStringLiteral("selfOrderUpdate ") + tagOf(text);
        co_return;
    }
};

class RecordingCommon : public CommonController {
public:
    void onInit() override {} // no connectivity watch in these tests
    QCoro::Task<> fetchSyncedList(int page, int size) override {
        events() << QStringLiteral("fetchSyncedList %1 %2").arg(page).arg(size);
        co_return;
    }
    QCoro::Task<> generateJsonforTble() override {
        events() << QStringLiteral("generateJsonforTble");
        co_return;
    }
};

// A signed-in till: user "U1" on device "PC-1", terminal "T1", merchant
// socket "TTEwMQ" on the test backend, recording handlers and feedback.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        events().clear();
        // A failed ASSERT leaves only this function, so a derived SetUp has to check
        // HasFatalFailure before it uses the pointers set further down.
        ASSERT_TRUE(dir.isValid());
        // Each test gets its own settings file, chosen before any controller is created, so
        // nothing stored by one test is read by the next.
        SettingsStore::useFile(dir.filePath(QStringLiteral("settings.ini")));
        backend = startBackend();
        ASSERT_TRUE(backend);
        InstallationSettings::instance().socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        // Feedback and navigation are handed over as plain pointers to members of this fixture, so
        // TearDown must withdraw them before the fixture is destroyed. The sound is handed over
        // with its ownership instead.
        Feedback::setInstance(&feedback);
        Navigation::setInstance(&navigation);
        NotificationSound::setInstance(std::make_unique<RecordingSound>());
        setReceiveCashRequestPopup([] () -> QCoro::Task<> {
            events() << QStringLiteral("receiveCashRequestAlert");
            co_return;
        });
        setSelforderNotificationPopup([] { events() << QStringLiteral("selforderNotificationAlert"); });

        auto& registry = Registry::instance();
        // Controllers left from earlier are dropped before the new ones go in.
        registry.reset();
        common = registry.putPermanent<CommonController>(new RecordingCommon());
        home = registry.put<HomeController>(new HomeController());
        auth = registry.putPermanent<AuthController>(new RecordingAuth());
        auth->setAccessToken(QStringLiteral("access"));
        auth->setRefreshToken(QStringLiteral("refresh"));
        auth->userId = QStringLiteral("U1");
        // The till knows its own echoes by this id: a decision on an order sent with "PC-1" is
        // passed over, one with "PC-2" is applied.
        auth->deviceId = QStringLiteral("PC-1");
        auth->merchantId = QStringLiteral("101");
        auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
        auth->socketCustId = QStringLiteral("C9");
        // Before the terminal controller, which registers a sales controller of its own.
        registry.put<SalesController>(new RecordingSales());
        terminal = registry.put<TerminalController>(new RecordingTerminal());
        terminal->terminalId = QStringLiteral("T1");
        registry.put<LiveOrderController>(new RecordingLiveOrders());
        selfOrders = registry.put<SelfOrderController>(new RecordingSelfOrders());
        // Tags of successive updates are joined into one flat list, so an update without tags
        // leaves no trace here. For auth such an update is recorded as "(general)", which lets a
        // test tell it from no update at all.
        QObject::connect(home, &Controller::updated, home, [this](const QStringList& tags) { homeTags << tags; });
        QObject::connect(auth, &Controller::updated, auth, [this](const QStringList& tags) {
            authTags << (tags.isEmpty() ? QStringList{QStringLiteral("(general)")} : tags);
        });
    }

    void TearDown() override {
        // The registry is emptied first, while feedback, navigation and backend are still in place
        // for the controllers; the backend goes last.
        Registry::instance().reset();
        Feedback::setInstance(nullptr);
        Navigation::setInstance(nullptr);
        setReceiveCashRequestPopup({});
        setSelforderNotificationPopup({});
        NotificationSound::setInstance(std::make_unique<SilentNotificationSound>());
        backend.reset();
    }

    void dispatch(const QString& text) { runTask(home->socketMessage(text)); }

    // Declared first and so destroyed last: the directory with the settings file is removed after
    // the other members are gone.
    QTemporaryDir dir;
    std::unique_ptr<TestBackend> backend;
    RecordingFeedback feedback;
    RecordingNavigation navigation;
    // Borrowed from the registry and good only between SetUp and TearDown. A derived fixture that
    // swaps a controller must set its pointer anew, as the old one no longer leads to the
    // registered object.
    CommonController* common = nullptr;
    AuthController* auth = nullptr;
    TerminalController* terminal = nullptr;
    SelfOrderController* selfOrders = nullptr;
    HomeController* home = nullptr;
    QStringList homeTags;
    QStringList authTags;
};
