#include "app/qorvel_pos.h"

#include "common/components/app_fonts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/crenn/store_feedback.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/self_order/screens/self_order_screen.h"
#include "platform/dialog_host.h"
#include "platform/navigator.h"
#include "platform/registry.h"
#include "platform/secondary_display.h"
#include "platform/toast_host.h"
#include "platform/translator.h"
#include "routes/app_pages.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"
#include "utils/theme_settings/app_theme.h"

#include <QStackedWidget>
#include <QVBoxLayout>

QorvelPos::QorvelPos(const QSize& windowSize, QWidget* parent) : QWidget(parent) {
    // An existing registration of HomeController stays in place.
    Registry::instance().lazyPut<HomeController>();

    // New self orders announce themselves in a popup over any page.
    installSelfOrderPopup();

    // The font families the views name, served by the system's fonts.
    AppFonts::install();

    auto& translator = Translator::instance();
    translator.setTables(Languages::keys());
    translator.setFallbackLocale(QString::fromLatin1(kFallbackLocale));
    // The device's locale until the language controller applies the stored one;
    // the reading direction follows the locale from here on.
    setAppLocale(AppLocale::deviceLocale());
    AppTheme::instance().setMode(ThemeMode::System);

    setWindowTitle(QString());
    resize(windowSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    toastHost_ = new ToastHost(this);
    dialogHost_ = new DialogHost(this);
    ViewMetrics::setWindow(this);
    if (!Feedback::instance()) {
        feedback_ = std::make_unique<WidgetFeedback>(this, toastHost_, dialogHost_);
        Feedback::setInstance(feedback_.get());
    }

    navigator_ = new Navigator(this);
    navigator_->setRoutes(AppPages::routes());
    navigator_->attach(pages_);
    AppPages::followTheme(navigator_);
    navigator_->setBackInterceptor([this] { return dialogHost_->back(); });
    Navigation::setInstance(navigator_);
    // The customer pages are built from the same route table on the second display.
    ScreenDisplayChannel::setPageBuilder(&AppPages::secondDisplayPage);
}

QorvelPos::~QorvelPos() {
    if (Navigation::instance() == navigator_) Navigation::setInstance(nullptr);
    if (feedback_ && Feedback::instance() == feedback_.get()) Feedback::setInstance(nullptr);
}

QCoro::Task<> QorvelPos::onInit() {
    auto* common = Registry::instance().find<CommonController>();
    if (!common) co_return;
    QPointer<QorvelPos> self(this);
    common->firstViewSize = [self] { return self ? self->size() : QSize(); };
    co_await common->updateOrrientaion();
    if (!self) co_return;
    AppPages::followFormFactor(navigator_, common, this);
}

void QorvelPos::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Damage the start-up pass met in a box (before this window existed)
    // is told on the window, where the cashier sees it.
    tellDamageMetBeforeTheWindow();
}

void QorvelPos::openInitialRoute() {
    navigator_->to(QString::fromLatin1(kInitialRoute));
}
