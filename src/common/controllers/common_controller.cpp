#include "common/controllers/common_controller.h"

#include "common/services/app_flags.h"

#include "common/crenn/crenn_adapters.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "common/services/installation_settings.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

CommonController::CommonController(QObject* parent) : Controller(parent) {
    clock = [] { return QDateTime::currentDateTime(); };
    closeApplication = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    urlLauncher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    firstViewSize = [] {
        auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        QScreen* screen = gui ? QGuiApplication::primaryScreen() : nullptr;
        return screen ? screen->availableSize() : QSize();
    };
    debounce_.setSingleShot(true);
    debounce_.setTimerType(Qt::PreciseTimer);
    connect(&debounce_, &QTimer::timeout, this, [this] { handleConnectivity(pendingEvent_); });
    layoutTimer_.setSingleShot(true);
    connect(&layoutTimer_, &QTimer::timeout, this, [this] { applyWindowSize(pendingWindowSize_); });
    connect(&probeTimer_, &QTimer::timeout, this,
            [this] { runDetached(probeBackend(), QStringLiteral("The backend probe")); });
}

CommonController::~CommonController() {
    if (window_) window_->removeEventFilter(this);
    QObject::disconnect(connectivitySubscription);
    setAppIsOnlineQuery({});
    setAppIsMobileQuery({});
    setBackendUnreachableHandler({});
}

void CommonController::onInit() {
    Controller::onInit();
    // The common kit (REST client, feedback routines) reads the flags through these.
    QPointer<CommonController> self(this);
    setAppIsOnlineQuery([self] { return self ? self->isOnline : true; });
    setAppIsMobileQuery([self] { return self ? self->isMobile : false; });
    setBackendUnreachableHandler([self] {
        if (self) self->backendUnreachable();
    });
    // The capability profile and the default printer load without holding
    // up the start; neither task throws.
    auto profileLoad = loadCapabiltyProfile();
    auto printerLoad = loadDefaultPrinter();
    Q_UNUSED(profileLoad);
    Q_UNUSED(printerLoad);
    loadAppversion();
    tabController = new TabController(2, this);
    // The sync dialog's tabs: tab 1 is the history.
    connect(tabController, &TabController::indexChanged, this,
            [this] { runDetached(_handleTabChange(), QStringLiteral("The sync tab change")); });
    checkconnectivityStatus();
}

void CommonController::onClose() {
    cancelWeightStream();
    QObject::disconnect(connectivitySubscription);
    debounce_.stop();
    probeTimer_.stop();
    layoutTimer_.stop();
    if (window_) window_->removeEventFilter(this);
    window_ = nullptr;
}

bool CommonController::isMobileSize(QSize size) {
    // No usable size counts as the small layout.
    return !(size.isValid() && !size.isEmpty() && std::min(size.width(), size.height()) > kMobileMaxShortestSide);
}

QCoro::Task<> CommonController::updateOrrientaion() {
    const QSize size = firstViewSize ? firstViewSize() : QSize();
    // A desktop window has no orientation to lock; only the layout follows.
    const bool wasMobile = isMobile;
    isMobile = isMobileSize(size);
    update();
    if (isMobile != wasMobile) update({QStringLiteral("layout-switch")});
    co_return;
}

void CommonController::followWindow(QObject* window) {
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    layoutTimer_.stop();
    window_ = window;
    if (window_) window_->installEventFilter(this);
}

bool CommonController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize) {
        // A window dragged to a new size sends many resizes: only the size it
        // comes to rest at decides.
        pendingWindowSize_ = static_cast<QResizeEvent*>(event)->size();
        layoutTimer_.start(layoutSettleMs);
    }
    return Controller::eventFilter(watched, event);
}

void CommonController::settleLayout() {
    if (!layoutTimer_.isActive()) return;
    layoutTimer_.stop();
    applyWindowSize(pendingWindowSize_);
}

void CommonController::applyWindowSize(QSize size) {
    const bool mobile = isMobileSize(size);
    if (mobile != isMobile) {
        isMobile = mobile;
        update({QStringLiteral("layout-switch")});
    }
    update({QStringLiteral("window-size")});
}

void CommonController::checkconnectivityStatus() {
    Connectivity* source = connectivity ? connectivity.data() : Connectivity::instance();
    QObject::disconnect(connectivitySubscription);
    previousConnectivity.reset();
    connectivitySubscription =
        connect(source, &Connectivity::changed, this,
                [this](const QList<ConnectivityKind>& kinds) { onConnectivityEvent(kinds); });
    // The stream starts with the state at the moment of subscribing.
    onConnectivityEvent(source->current());
}

void CommonController::settleConnectivity() {
    if (!debounce_.isActive()) return;
    debounce_.stop();
    handleConnectivity(pendingEvent_);
}

void CommonController::onConnectivityEvent(const QList<ConnectivityKind>& kinds) {
    // Debounce: only the newest event of a burst is handled, once the
    // connectivity has been quiet for the debounce time.
    pendingEvent_ = kinds;
    debounce_.start(connectivityDebounceMs);
}

void CommonController::handleConnectivity(const QList<ConnectivityKind>& kinds) {
    const ConnectivityKind kind = kinds.isEmpty() ? ConnectivityKind::None : kinds.first();
    if (previousConnectivity && *previousConnectivity == kind) return;
    switch (kind) {
    case ConnectivityKind::None:
        isOnline = false;
        showOnlineModeToast(false);
        break;
    case ConnectivityKind::Wifi:
    case ConnectivityKind::Mobile:
    case ConnectivityKind::Ethernet:
        // The cashier's choice of offline outlasts the network coming back.
        if (offlineChosen_) break;
        isOnline = true;
        if (previousConnectivity == ConnectivityKind::None) showOnlineModeToast(true);
        break;
    default:
        break; // bluetooth, VPN, other: the online flag stays as it is
    }
    followOnlineFlag();
    update({QStringLiteral("offline-switch")});
    previousConnectivity = kind;
}

void CommonController::backendUnreachable() {
    if (!isOnline) {
        followOnlineFlag();
        return;
    }
    goOffline();
}

void CommonController::goOffline() {
    isOnline = false;
    showOnlineModeToast(false);
    followOnlineFlag();
    update({QStringLiteral("offline-switch")});
}

void CommonController::goOnline() {
    isOnline = true;
    showOnlineModeToast(true);
    followOnlineFlag();
    update({QStringLiteral("offline-switch")});
}

void CommonController::followOnlineFlag() {
    if (isOnline || offlineChosen_) {
        probeTimer_.stop();
    } else if (!probeTimer_.isActive() || probeTimer_.interval() != backendProbeIntervalMs) {
        probeTimer_.start(backendProbeIntervalMs);
    }
}

QCoro::Task<> CommonController::probeBackend() {
    if (probing_ || isOnline || offlineChosen_) co_return;
    QPointer<CommonController> self(this);
    probing_ = true;
    const bool answered = co_await DioServices::probeBackend();
    if (!self) co_return;
    probing_ = false;
    // The cashier may have chosen offline while the probe ran.
    if (answered && !isOnline && !offlineChosen_) goOnline();
}

void CommonController::setOfflineChosen(bool chosen) {
    if (chosen == offlineChosen_) return;
    offlineChosen_ = chosen;
    if (chosen) {
        isOnline = false;
        followOnlineFlag();
        update({QStringLiteral("offline-switch")});
        return;
    }
    // Online again only once the backend answers.
    followOnlineFlag();
    runDetached(probeBackend(), QStringLiteral("The backend probe"));
}

bool CommonController::backKeyPressed(const QKeyEvent* event) {
    if (event->key() != Qt::Key_Back && event->key() != Qt::Key_Escape) return false;
    if (CommonController* common = registered<CommonController>())
        runDetached(
            [](QPointer<CommonController> c) -> QCoro::Task<> {
                if (c) co_await c->onWillPop();
            }(common),
            QStringLiteral("The back press"));
    return true;
}

QCoro::Task<bool> CommonController::onWillPop() {
    const QDateTime now = clock();
    if (!lastBackPressTime || lastBackPressTime->msecsTo(now) > kBackPressWindowMs) {
        lastBackPressTime = now;
        update();
        co_return false;
    }
    if (closeApplication) closeApplication();
    update();
    co_return true;
}

void CommonController::loadAppversion() {
    appVersion = QString::fromLatin1(kAppVersion);
}

bool CommonController::onPressedWindows() {
    const QString address = InstallationSettings::instance().supportChatUrl;
    const QUrl url(address, QUrl::StrictMode);
    // Only a web page is handed to the browser; anything else in the setting
    // is refused rather than run by the system.
    const bool web =
        url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    if (!web || !urlLauncher || !urlLauncher(url)) {
        qWarning().noquote() << "Could not launch " + address;
        // A PC without a browser to hand: the cashier is told, with the
        // address to open elsewhere.
        QString text = trKey(QStringLiteral("not_available_label"));
        if (web) text += QStringLiteral(": ") + address;
        showOKtoast(text, {.title = trKey(QStringLiteral("support_center_label")), .toastType = ToastType::FAILED});
        return false;
    }
    return true;
}

QCoro::Task<> CommonController::scrollUpdateJump(double offset) {
    scrollController.set(offset);
    update({QStringLiteral("scroll-update")});
    co_return;
}

QCoro::Task<> CommonController::registerCrennAdapters() {
    co_await registerAllCrennAdapters();
}
