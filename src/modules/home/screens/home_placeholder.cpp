/*
 * Keeps one child widget in step with the home controller's module code. The constructor
 * subscribes to changes of the code and then runs the swap once itself, since the subscription
 * alone would leave the page empty until the first change. Each swap turns module and merchant
 * type into a key and replaces the child only when the key differs from the one shown.
 */
#include "modules/home/screens/home_placeholder.h"

#include "common/screens/placeholder_screen.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/printer/barcode/print_barcode_screen.h"
#include "modules/sales/screens/sales.h"
#include "modules/sales/screens/sales_store.h"
#include "platform/registry.h"

#include <QVBoxLayout>

HomePlaceholder::HomePlaceholder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Home"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    if (HomeController* home = registered<HomeController>())
        connect(&home->moduleCode, &ObservableBase::changed, this, &HomePlaceholder::showModule);
    showModule();
}

void HomePlaceholder::showModule() {
    HomeController* home = registered<HomeController>();
    AuthController* auth = registered<AuthController>();
    const QString module = home ? home->moduleCode() : QString();
    const bool store = auth && auth->merchantType == QLatin1String("STORE");
    // The prefix keeps other codes apart from the two sales keys: a module code "STORE" becomes
    // "other:STORE" and ends at the placeholder, not at SalesStore.
    const QString key = module == QLatin1String("SALE") ? (store ? QStringLiteral("STORE") : QStringLiteral("SALE"))
                                                        : QStringLiteral("other:") + module;
    if (content_ && key == shown_) return;
    if (content_) {
        // deleteLater leaves the old view alive until the event loop runs, so it is hidden and
        // taken out of the layout first.
        content_->hide();
        layout()->removeWidget(content_);
        content_->deleteLater();
    }
    shown_ = key;
    if (key == QLatin1String("SALE"))
        content_ = new Sales(this);
    else if (key == QLatin1String("STORE"))
        content_ = new SalesStore(this);
    else if (module == QLatin1String("BARCODE"))
        content_ = new PrintBarcodeScreen(this);
    else
        content_ = new PlaceholderScreen(QStringLiteral("Home ") + module, this);
    layout()->addWidget(content_);
}
