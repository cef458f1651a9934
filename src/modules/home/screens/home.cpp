/*
 * Lays out the till's main page: a status line, the top bar and a body that holds one module
 * screen at a time. The body follows HomeController's moduleCode: a change calls showModule, which
 * compares a key with the one on screen and, if they differ, has bodyView build the new screen and
 * discards the old one. A change of language goes through the same path after clearing that key.
 * Some screens need a controller registered first, which bodyView does just before making them.
 */
#include "modules/home/screens/home.h"
#include "modules/printer/barcode/print_barcode_screen.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/turning_sync_mark.h"
#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/home/screens/sub_screens/top_view.h"
#include "modules/live_order/controllers/live_order_controller.h"
#include "modules/live_order/screens/live_order_home.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/payment_home.h"
#include "modules/receivecash/views/receivecash_screen.h"
#include "modules/reservation/reservation_home.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/return_screen.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_store.h"
#include "modules/terminal/screens/close_terminal_views.h"
#include "modules/terminal/screens/terminal_views.h"
#include "modules/self_order/screens/self_order_screen.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Without a registered CommonController the chip reads as online. The state is also kept as the
// "online" property, so it can be read from the widget without its text or colour.
QWidget* connectionChip() {
    CommonController* common = registered<CommonController>();
    const bool online = !common || common->isOnline;
    const QColor colour = online ? AppColors::confirmGreen() : AppColors::muted();
    auto* chip = new QWidget();
    chip->setObjectName(QStringLiteral("connectionChip"));
    chip->setProperty("online", online);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new IconView(online ? QStringLiteral("wifi") : AppIcons::kNoInternet, 18, colour, chip));
    auto* label = settings_dialogs::text(
        trKey(online ? QStringLiteral("online_label") : QStringLiteral("offline_label")), 13, 600, colour,
        chip);
    label->setObjectName(QStringLiteral("connectionLabel"));
    label->setMaxLines(1);
    row->addWidget(label);
    return chip;
}

// When nothing is syncing this returns a widget of size zero rather than null, so the region that
// calls it gets a widget either way.
QWidget* syncIndicator() {
    CommonController* common = registered<CommonController>();
    if (common && common->isSyncing) return new TurningSyncMark();
    auto* none = new QWidget();
    none->setFixedSize(0, 0);
    return none;
}

} // namespace

Home::Home(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Home"));
    // Lets a click give Home the keyboard focus, so that key presses reach keyPressEvent when no
    // field inside holds it.
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);

    // The sync mark and the connection chip at the end of the line.
    auto* status = new QHBoxLayout();
    status->setContentsMargins(16, 0, 16, 0);
    status->setSpacing(10);
    status->addStretch(1);
    CommonController* common = registered<CommonController>();
    // The region and the chip's below are tied to different update ids, so a sync starting or
    // ending rebuilds the mark and leaves the chip alone.
    status->addWidget(new RebuildRegion(
        common, {QStringLiteral("sync-data")}, [] { return syncIndicator(); }, this));
    auto* chip = new RebuildRegion(
        common, {QStringLiteral("offline-switch")}, [] { return connectionChip(); }, this);
    status->addWidget(chip);
    column->addLayout(status);
    QPointer<TopView> bar = new TopView(this);
    column->addWidget(bar);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("homeBody"));
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(10, 0, 10, 10);
    column->addWidget(body_, 1);
    if (HomeController* home = registered<HomeController>())
        connect(&home->moduleCode, &ObservableBase::changed, this, &Home::showModule);
    // The connection above reports later changes of the code, so the first screen has to be built
    // by hand.
    showModule();
    // A change of language (from the menu) builds the page again in it.
    QPointer<RebuildRegion> chipGuard(chip);
    LanguageController* languages = registered<LanguageController>();
    // The chip's region listens for "offline-switch" and not for the language, so it is rebuilt
    // here. The QPointers guard against widgets that are already gone when the update arrives.
    if (languages)
        onUpdate(languages, {QStringLiteral("language")}, this, [this, chipGuard, column, bar]() mutable {
            if (chipGuard) chipGuard->rebuild();
            if (bar) {
                auto* fresh = new TopView(this);
                column->replaceWidget(bar, fresh);
                bar->deleteLater();
                // The lambda is mutable so that it can remember the new bar; the next change of
                // language then replaces this one and not the bar deleted before it.
                bar = fresh;
            }
            // showModule returns early when the key is unchanged. With "SALE" on screen, the
            // cleared key no longer equals "SALE", so the same module is built again with new
            // texts.
            shown_.clear();
            showModule();
        });
}

// Maps a module code to a new screen under parent. A code not listed here, "TERMINAL" among them,
// ends at the terminal screen, so a new module needs its own branch.
QWidget* Home::bodyView(const QString& code, QWidget* parent) {
    auto& registry = Registry::instance();
    if (code == QLatin1String("SALE")) {
        // The same merchant test is made in showModule for its key. The two must agree, or a
        // switch between the store and the ordinary sales page would go unnoticed.
        AuthController* auth = registered<AuthController>();
        if (auth && auth->merchantType == QLatin1String("STORE")) return new SalesStore(parent);
        return new Sales(parent);
    }
    if (code == QLatin1String("RESERV")) return new ReservationHome(parent);
    if (code == QLatin1String("RECEIVE-CASH")) {
        // The cash screen pays through a payment controller of its own; a
        // registered one stays.
        registry.put<PaymentController>(new PaymentController());
        return new ReceiveCash(parent);
    }
    if (code == QLatin1String("SALES-RETURN")) {
        // The controller's factory is registered before the screen is made, so that the screen can
        // find it.
        SalesController::registerFactory();
        return new SalesReturnScreen(parent);
    }
    if (code == QLatin1String("CLOSE-TERMINAL")) return new CloseTerminalScreen(parent);
    if (code == QLatin1String("LIVEORDER")) {
        // The check leaves a live order controller that is already registered in place, with
        // whatever it holds, when the cashier comes back to this module.
        if (!registry.isRegistered<LiveOrderController>()) registry.lazyPut<LiveOrderController>();
        return new LiveOrderReturnScreen(parent);
    }
    if (code == QLatin1String("SELFORDER")) return new SelfOrderScreen(parent);
    if (code == QLatin1String("PAYMENT")) return new PaymentHome(parent);
    if (code == QLatin1String("BARCODE")) return new PrintBarcodeScreen(parent);
    if (code == QLatin1String("CUSTOMER-SCREEN")) {
        auto* empty = new QWidget(parent);
        empty->setObjectName(QStringLiteral("emptyModule"));
        return empty;
    }
    return new Terminal(parent);
}

// Called for the first screen, for a changed module code and after a change of language. Without a
// HomeController the module is "TERMINAL".
void Home::showModule() {
    HomeController* home = registered<HomeController>();
    AuthController* auth = registered<AuthController>();
    const QString module = home ? home->moduleCode() : QStringLiteral("TERMINAL");
    // The sales page of a store merchant differs from everyone else's.
    const bool store = auth && auth->merchantType == QLatin1String("STORE");
    // For a store merchant "SALE" becomes "SALE:STORE", for others it stays "SALE". If the
    // merchant type changes in between, the next call sees a different key and rebuilds the page
    // although the code is the same. The type is read just when this method runs.
    const QString key =
        module == QLatin1String("SALE") ? (store ? QStringLiteral("SALE:STORE") : module) : module;
    if (content_ && key == shown_) return;
    // The old screen is hidden and taken out of the layout at once because deleteLater acts only
    // when control returns to the event loop. The delay lets a handler of the old screen that
    // caused this change finish before its widget is destroyed.
    if (content_) {
        content_->hide();
        body_->layout()->removeWidget(content_);
        content_->deleteLater();
    }
    shown_ = key;
    content_ = bodyView(module, body_);
    body_->layout()->addWidget(content_);
}

// A press that no child widget accepted lands here and takes the focus from the field being
// edited. isAncestorOf limits this to widgets inside Home in the same window, so a field in a
// separate dialog window keeps its focus.
void Home::mousePressEvent(QMouseEvent* event) {
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}

// A key that backKeyPressed reports as handled stops here; others go to QWidget, which passes them
// on to the parent.
void Home::keyPressEvent(QKeyEvent* event) {
    if (CommonController::backKeyPressed(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The equal stretches above and below keep the spinner in the vertical middle at any height.
SwitchUserLoadingScreen::SwitchUserLoadingScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SwitchUserLoadingScreen"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* spinner = new ActivityIndicator(12, AppColors::mainBlue(), this);
    spinner->setObjectName(QStringLiteral("switchUserSpinner"));
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
}
