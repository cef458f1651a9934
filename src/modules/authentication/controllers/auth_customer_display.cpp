// The customer display feed's sending side in the session holder: display
// discovery, opening the customer page and the pushes of the one message.

#include "modules/authentication/controllers/auth_controller.h"

#include "modules/customerscreen/controllers/customer_screen_controller.h"
#include "platform/registry.h"
#include "platform/secondary_display.h"
#include "routes/app_routes.h"
#include "utils/detached_task.h"

#include <QPointer>
#include <exception>
#include <utility>

namespace {

// An address or name the holder keeps as "" while signed out counts as
// none, so the message carries its default. "#" is the backend's "no logo".
OptText customerDisplayValue(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    return value;
}

} // namespace

SecondaryDisplayChannel& AuthController::displayManager() const { return SecondaryDisplayChannel::instance(); }

void AuthController::followDisplayChannel() {
    SecondaryDisplayChannel* channel = &displayManager();
    if (followedChannel_ == channel) return;
    if (followedChannel_) disconnect(followedChannel_, nullptr, this, nullptr);
    followedChannel_ = channel;
    // The page went with its display: the next push opens it again once a
    // second display is known.
    connect(channel, &SecondaryDisplayChannel::pageClosed, this, [this] {
        presentationState = 0;
        customerPageDisplay_.clear();
        customerPageShownRoute_.clear();
    });
    connect(channel, &SecondaryDisplayChannel::displaysChanged, this, [this] {
        runDetached(getDisplay(), QStringLiteral("Display discovery"));
    });
}

QCoro::Task<> AuthController::getDisplay() {
    followDisplayChannel();
    displays = displayManager().displays();
    co_return;
}

QString AuthController::customerPageRoute() const {
    auto& registry = Registry::instance();
    CustomerScreenController* screen =
        registry.isRegistered<CustomerScreenController>() ? registry.find<CustomerScreenController>() : nullptr;
    // A switch of the till's language the controller has not heard of yet
    // (it started listening after it) counts all the same.
    if (screen) screen->followTillLanguage();
    const bool english = screen && screen->displayLanguage == QLatin1String("English");
    return english ? Routes::presentationOrder : Routes::presentationOrderArabic;
}

QCoro::Task<> AuthController::showPresentationDataCustomer() {
    if (!isPresentationEnabled) co_return;
    if (presentationState != 1) {
        co_await initiateSecondScreen();
        co_return;
    }
    co_await sendCustomerModel();
}

QCoro::Task<> AuthController::initiateSecondScreen() {
    customerScreenController();
    // The till's own display is the first listed: the page goes to the next.
    if (displays.size() < 2) co_return;
    // Pushes that come while the page opens leave the sending to the opening.
    if (customerPageOpening_) co_return;
    QPointer<AuthController> self(this);
    customerPageOpening_ = true;
    const QString display = displays.at(1);
    const QString route = customerPageRoute();
    bool shown = false;
    try {
        shown = co_await displayManager().showRoute(display, route);
    } catch (const std::exception& e) {
        qWarning("The customer page could not be opened: %s", e.what());
    }
    if (!self) co_return;
    customerPageOpening_ = false;
    if (!shown) co_return;
    presentationState = 1;
    customerPageDisplay_ = display;
    customerPageShownRoute_ = route;
    co_await sendCustomerModel();
}

QCoro::Task<> AuthController::sendCustomerModel() {
    QPointer<AuthController> self(this);
    QPointer<CustomerScreenController> screen = customerScreenController();

    // A new display language: the open page gives way to the other one.
    const QString route = customerPageRoute();
    if (presentationState == 1 && route != customerPageShownRoute_ && !customerPageOpening_) {
        customerPageOpening_ = true;
        bool shown = false;
        try {
            shown = co_await displayManager().showRoute(customerPageDisplay_, route);
        } catch (const std::exception& e) {
            qWarning("The customer page could not be opened: %s", e.what());
        }
        if (!self) co_return;
        customerPageOpening_ = false;
        if (shown) {
            customerPageShownRoute_ = route;
        } else {
            // Opened again, on the display then known, by the next push.
            presentationState = 0;
            co_return;
        }
    }

    customerOrderModel.companyLogo =
        merchantLogoUrl == QLatin1String("#") ? OptText() : customerDisplayValue(merchantLogoUrl);
    customerOrderModel.companyName = customerDisplayValue(merchantName);
    customerOrderModel.companyNameArabic = customerDisplayValue(merchantNameArabic);
    if (screen) {
        co_await screen->carosalImageFromLocal();
        if (!self) co_return;
        if (screen) customerOrderModel.carosalImagescc = screen->carosalImages;
    }
    QString text;
    try {
        text = customerOrderModel.toText();
    } catch (const std::exception& e) {
        qWarning("The customer display message could not be written: %s", e.what());
        co_return;
    }
    co_await transferNewest(text);
}

QCoro::Task<> AuthController::transferNewest(QString text) {
    if (customerTransferRunning_) {
        // Sent when the transfer under way ends, unless a newer one comes.
        customerTextWaiting_ = std::move(text);
        co_return;
    }
    QPointer<AuthController> self(this);
    customerTransferRunning_ = true;
    std::optional<QString> next = std::move(text);
    while (next) {
        const QString sending = std::move(*next);
        // The answer is not needed: a text the page missed is followed by
        // the whole model at the next push.
        try {
            co_await displayManager().transferData(sending);
        } catch (const std::exception& e) {
            qWarning("The customer display transfer failed: %s", e.what());
        }
        if (!self) co_return;
        next = std::exchange(customerTextWaiting_, std::nullopt);
    }
    customerTransferRunning_ = false;
}
