/*
 * Builds the mobile screens' top bar and lays the splash colour under a page. appBarMain hands
 * appBarRow to a RebuildRegion as its builder, together with the language controller and the
 * "language" key, so whatever depends on language or reading direction is worked out inside the
 * row function, while the bar's name and height are set once on the region around it.
 * paintSplashBackdrop works apart from the bar: it hangs an event filter on the page, and that
 * filter paints ahead of the page's own paint handler.
 */
#include "common/components/common_app_bar.h"

#include "common/components/app_icons.h"
#include "common/components/box_view.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/controllers/language_controller.h"
#include "modules/home/screens/sub_screens/alert_popup.h"
#include "modules/home/screens/sub_screens/settings_dialog_kit.h"
#include "modules/home/screens/sub_screens/switch_user_alert.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/theme_settings/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Fills its page with the splash colour before the page paints itself.
class SplashBackdropPainter : public QObject {
public:
    // The page is both the watched object and the parent, so the filter is deleted with the page
    // and no caller has to hold on to it.
    explicit SplashBackdropPainter(QWidget* page) : QObject(page) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* page = static_cast<QWidget*>(watched);
            QPainter painter(page);
            // The painter ends with this block, before the page's own paint handler runs; Qt does
            // not allow two active painters on one widget.
            painter.fillRect(page->rect(), AppTheme::instance().current().splash);
        }
        // False lets the event travel on, so the page still paints itself over the colour.
        return false;
    }
};

QWidget* appBarRow() {
    auto* bar = new QWidget();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(12);

    auto* switchUser = new BoxView(bar);
    switchUser->setObjectName(QStringLiteral("switchUserIcon"));
    switchUser->setShadows({});
    switchUser->setFill(QColor(Qt::transparent));
    switchUser->setBoxSize(30, 30);
    switchUser->bodyLayout()->addWidget(
        new IconView(QStringLiteral("user_switch"), 30, AppTheme::instance().current().icon, switchUser->body()));
    switchUser->setOnTap([] { savedUserAlert(); });
    row->addWidget(switchUser, 0, Qt::AlignVCenter);

    // The logo and "POS" lean to the end of their column in English and to
    // its start in Arabic.
    const bool english = !layoutIsRightToLeft();
    // Qt mirrors left and right alignment in a right-to-left layout, so AlignLeft there means the
    // right edge, where Arabic reading starts.
    const Qt::Alignment lean = english ? Qt::AlignRight : Qt::AlignLeft;
    auto* identity = new QWidget(bar);
    identity->setObjectName(QStringLiteral("appBarIdentity"));
    auto* column = new QVBoxLayout(identity);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    auto* logo = new QLabel(identity);
    logo->setObjectName(QStringLiteral("appBarLogo"));
    logo->setFixedSize(120, 40);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(AppIcons::asset(AppIcons::kLogoBlueAsset, QSize(120, 40)));
    column->addWidget(logo, 0, lean | Qt::AlignVCenter);
    auto* pos = settings_dialogs::text(trKey(QStringLiteral("pos_label")), 13, 700, QColor(), identity);
    pos->setObjectName(QStringLiteral("appBarPos"));
    pos->setMaxLines(1);
    column->addWidget(pos, 0, lean);
    // The stretch gives this column the spare width, which pushes the menu button to the far end
    // and leaves the logo room to lean.
    row->addWidget(identity, 1);

    row->addWidget(new AlertPopup(bar), 0, Qt::AlignVCenter);
    return bar;
}

} // namespace

QWidget* appBarMain(QWidget* parent) {
    // Built again in the new language when the cashier switches it. The bar
    // only listens: making the language controller here would apply the
    // stored language behind the screen's back.
    Registry& registry = Registry::instance();
    LanguageController* language =
        registry.isCreated<LanguageController>() ? registry.find<LanguageController>() : nullptr;
    auto* bar = new RebuildRegion(language, {QStringLiteral("language")}, appBarRow, parent);
    bar->setObjectName(QStringLiteral("appBarMain"));
    // Worked out once, when the bar is made: a window 800 high gives 70 + 4 = 74.
    bar->setFixedHeight(70 + qRound(ViewMetrics::windowHeight() * 0.005));
    return bar;
}

void paintSplashBackdrop(QWidget* page) {
    page->setAutoFillBackground(false);
    // Call this once for a page, since a further call installs another filter that fills the same
    // rectangle again.
    new SplashBackdropPainter(page);
}
