/*
 * Builds the phone's two return pages, the invoice lines and the account selection, as one stack,
 * and moves the cashier between them. Going forward depends on the sales controller accepting the
 * return lines, while the account page comes back through a callback it is given when it is made.
 * The stack lives inside a rebuild region, so a language change replaces both pages and the member
 * that points to the stack. What must outlive a rebuild therefore belongs to the sales controller,
 * except the page index, which is carried across by hand.
 */
#include "modules/sales/mobile_screens/mobile_return.h"

#include "common/components/app_colors.h"
#include "common/components/common_app_bar.h"
#include "common/components/common_button.h"
#include "common/components/rebuild_region.h"
#include "common/controllers/language_controller.h"
#include "common/controllers/common_tab_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/screens/return_views.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A panel with rounded top corners.
QWidget* panel(QWidget* parent) {
    auto* p = new QWidget(parent);
    p->setObjectName(QStringLiteral("returnPanel"));
    p->setAttribute(Qt::WA_StyledBackground);
    // The theme's card colour, followed when the theme changes.
    const auto restyle = [p] {
        // The selector names the panel's object name, so the background and rounded corners stay
        // on the panel and do not cascade to the widgets inside it.
        p->setStyleSheet(QStringLiteral("QWidget#returnPanel { background: %1; border-top-left-radius: 20px; "
                                        "border-top-right-radius: 20px; }")
                             .arg(AppTheme::instance().current().card.name()));
    };
    restyle();
    // The panel is the connection's context object: when a rebuild discards it, Qt drops the
    // connection, and a later theme change cannot call the lambda with a dangling pointer.
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, p, restyle);
    return p;
}

// A tap outside the fields takes the keyboard focus away.
class FocusDropper : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Runs for presses on the page itself and for those its children leave unaccepted, which Qt
    // passes up to the parent.
    void mousePressEvent(QMouseEvent* event) override {
        if (QWidget* focused = focusWidget()) focused->clearFocus();
        QWidget::mousePressEvent(event);
    }
};

} // namespace

MobileAccountSelection::MobileAccountSelection(std::function<void()> onClose, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MobileAccountSelection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appBarMain(this));
    layout->addSpacing(10);
    QWidget* body = panel(this);
    auto* bodyLayout = new QVBoxLayout(body);
    tabs_ = new SalesReturnTabs(true, std::move(onClose), body);
    bodyLayout->addWidget(tabs_, 1);
    layout->addWidget(body, 1);
}

MobileReturn::MobileReturn(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MobileReturn"));
    // Both controllers are registered before the region is made, because buildPages looks the
    // sales controller up in the registry.
    SalesController::registerFactory();
    ensureRegistered<CommonTabController>();
    // The page's backdrop is the phone pages' own: the app bar stands on it
    // in the same blue as on sales and the counters.
    paintSplashBackdrop(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* region = new RebuildRegion(nullptr, {}, [this] { return buildPages(); }, this);
    region->setObjectName(QStringLiteral("mobileReturnRegion"));
    layout->addWidget(region);
    // The menu switches the language over this page: it is built again in
    // the new one, on the page the cashier was on. The invoice, its lines and
    // their ticks are the sales controller's and stay.
    onLanguageChange(region, [this, region] {
        // Read before the rebuild, since buildPages points pages_ at a new stack that starts on
        // index 0. On the account page, for example, shown is 1, the new stack opens at 0, and the
        // last call puts it back to 1.
        const int shown = pageIndex();
        region->rebuild();
        pages_->setCurrentIndex(shown);
    });
}

QWidget* MobileReturn::buildPages() {
    // A guarded pointer, because the button's builder keeps it and runs again on later updates; it
    // turns null if the controller is destroyed.
    QPointer<SalesController> sales = registered<SalesController>();
    pages_ = new QStackedWidget();

    auto* linesPage = new FocusDropper(pages_);
    auto* linesLayout = new QVBoxLayout(linesPage);
    linesLayout->setContentsMargins(0, 0, 0, 10);
    linesLayout->addWidget(appBarMain(linesPage));
    linesLayout->addSpacing(10);
    QWidget* body = panel(linesPage);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->addWidget(new ReturnInvoiceNumberSearch(true, body));
    bodyLayout->addSpacing(10);
    bodyLayout->addWidget(new ReturnItemListHeadder(true, body));
    bodyLayout->addSpacing(5);
    bodyLayout->addWidget(returnLinesScroll(body), 1);
    // Continue, or the loading button while a return is being saved.
    bodyLayout->addWidget(new RebuildRegion(sales,
                                            {QStringLiteral("account-update"), QStringLiteral("return-save"),
                                             QStringLiteral("return-load")},
                                            [this, sales]() -> QWidget* {
                                                // The loading button is given no click handler, so
                                                // proceed cannot be called from here while isLoading
                                                // is set.
                                                if (sales && sales->isLoading)
                                                    return new PrimaryLoadingButton(
                                                        {.color = AppColors::confirmGreen()});
                                                auto* b = new PrimaryButton(
                                                    {.width = 200, .text = trKey(QStringLiteral("proceed_label")),
                                                     .color = AppColors::confirmGreen(),
                                                     .onClick = [this] { proceed(); }});
                                                b->setObjectName(QStringLiteral("returnProceed"));
                                                return b;
                                            },
                                            body),
                          0, Qt::AlignHCenter);
    linesLayout->addWidget(body, 1);
    pages_->addWidget(linesPage);
    // The order of the two addWidget calls fixes the indexes: showLines relies on the lines being
    // 0, and proceed on the accounts being 1.
    pages_->addWidget(new MobileAccountSelection([this] { showLines(); }, pages_));
    return pages_;
}

int MobileReturn::pageIndex() const { return pages_->currentIndex(); }

void MobileReturn::showLines() { pages_->setCurrentIndex(0); }

void MobileReturn::proceed() {
    SalesController* sales = registered<SalesController>();
    // Without a controller, or when the lines are refused, the cashier stays on the lines page.
    if (!sales || !sales->validateReturnLines()) return;
    pages_->setCurrentIndex(1);
}
