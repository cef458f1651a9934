// Feeds arbitrary texts to the socket message dispatcher of a signed-in till,
// the way the notification socket and the payment-terminal agent hand them
// on: whatever a text holds, however deep or long, the dispatch ends without
// a crash. Calls that would reach the network answer at once; feedback and
// navigation only record. The controllers live for the whole run, as they
// do in the till: run it with -detect_leaks=0 (ASAN_OPTIONS=detect_leaks=0).
// The JSON reader is compiled into this program rather than taken from the
// library, so that the fuzzer's coverage instrumentation reaches it.
#include "../src/utils/wire_json.cpp"

#include "common/controllers/common_controller.h"
#include "common/services/notification_sound.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/receivecash/receive_cash_alert.h"
#include "modules/self_order/self_order_alert.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/feedback.h"
#include "platform/recording_navigation.h"
#include "platform/registry.h"

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class OfflineCommon : public CommonController {
public:
    void onInit() override {}
    QCoro::Task<> fetchSyncedList(int, int) override { co_return; }
    QCoro::Task<> generateJsonforTble() override { co_return; }
};

class OfflineTerminal : public TerminalController {
public:
    QCoro::Task<> getCloseTerminalReport() override { co_return; }
};

RecordingFeedback* recordedFeedback = nullptr;
RecordingNavigation* recordedNavigation = nullptr;
HomeController* home = nullptr;
AuthController* auth = nullptr;
CommonController* common = nullptr;

QCoro::Task<> drive(QCoro::Task<> task, bool* done) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
    *done = true;
}

// The till's set-up, out of the C entry point: GCC gives two lambdas of the
// same signature inside an extern "C" function one symbol name.
void startTill(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    recordedFeedback = new RecordingFeedback();
    recordedNavigation = new RecordingNavigation();
    Feedback::setInstance(recordedFeedback);
    Navigation::setInstance(recordedNavigation);
    NotificationSound::setInstance(std::make_unique<SilentNotificationSound>());
    setReceiveCashRequestPopup([]() -> QCoro::Task<> { co_return; });
    setSelforderNotificationPopup([] {});
    auto& registry = Registry::instance();
    common = registry.putPermanent<CommonController>(new OfflineCommon());
    auth = registry.putPermanent<AuthController>(new AuthController());
    home = registry.putPermanent<HomeController>(new HomeController());
    registry.putPermanent<TerminalController>(new OfflineTerminal());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startTill(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    // A signed-in till on every run: a sign-out notice in one input must not
    // silence the next ones. The first byte picks the screen that is open.
    auth->setAccessToken(QStringLiteral("access"));
    auth->userId = QStringLiteral("U1");
    auth->deviceId = QStringLiteral("PC-1");
    auth->merchantIdEncStr = QStringLiteral("TTEwMQ");
    // The sync history counts as refreshed: no 500 ms wait per batch result.
    common->orderSyncResultSeen = common->paymentSyncResultSeen = common->returnSyncResultSeen = true;
    const uint8_t screen = size > 0 ? input[0] : 0;
    home->isLiveOrderBoardOpen = screen & 1;
    home->isEatInTab = screen & 2;
    home->receivedCashRequests.clear();
    home->acceptedCashRequests.clear();
    home->rejectedCashRequests.clear();
    home->seenSelfOrderRefs.clear();
    recordedFeedback->clear();
    recordedNavigation->calls.clear();

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(input), qsizetype(size));
    bool done = false;
    auto driver = drive(home->socketMessage(text), &done);
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return 0;
}
