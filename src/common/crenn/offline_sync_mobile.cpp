/*
 * Lays out the phone's sync page as a column: the app bar, a stretch, then a rounded panel whose
 * body holds the sync view. The constructor makes that body once; buildView fills it, and runs
 * again on each language change to swap in a fresh view.
 */
#include "common/crenn/offline_sync_mobile.h"

#include "common/components/common_app_bar.h"
#include "common/components/common_card.h"
#include "common/components/view_metrics.h"
#include "common/controllers/common_tab_controller.h"
#include "common/controllers/language_controller.h"
#include "common/crenn/sync_alert_mobile.h"
#include "platform/registry.h"
#include "utils/theme_settings/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

OfflineSyncMobile::OfflineSyncMobile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("OfflineSyncMobile"));
    // A controller registered earlier is kept, so its state carries over to this page.
    if (!Registry::instance().isRegistered<CommonTabController>()) Registry::instance().lazyPut<CommonTabController>();
    const ThemeData& theme = AppTheme::instance().current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBarMain(this));
    column->addStretch(1);
    panelBody_ = new QWidget();
    panelBody_->setObjectName(QStringLiteral("syncPanelBody"));
    auto* inner = new QVBoxLayout(panelBody_);
    inner->setContentsMargins(0, 0, 0, 0);
    // The height is worked out once, here, and cut to whole pixels: a window 805 high gives 708.
    auto* panel = new CardView({.height = int(ViewMetrics::windowHeight() * 0.88),
                                .radius = 0,
                                .shadow = ShadowList{},
                                .child = panelBody_,
                                .color = theme.canvas,
                                .borderRadius = CornerRadii{30, 30, 0, 0}},
                               this);
    panel->setObjectName(QStringLiteral("syncPanel"));
    column->addWidget(panel);
    buildView();
    // The menu over this page can switch the language.
    onLanguageChange(this, [this] { buildView(); });
}

void OfflineSyncMobile::buildView() {
    QLayout* inner = panelBody_->layout();
    while (QLayoutItem* item = inner->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The old view lives on until the event loop deletes it, so it is hidden at once;
            // view() relies on this to skip it.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    inner->addWidget(new OfflineSyncAlertMobile(panelBody_));
}

OfflineSyncAlertMobile* OfflineSyncMobile::view() const {
    for (OfflineSyncAlertMobile* v : panelBody_->findChildren<OfflineSyncAlertMobile*>(Qt::FindDirectChildrenOnly))
        if (!v->isHidden()) return v;
    return nullptr;
}

void OfflineSyncMobile::paintEvent(QPaintEvent*) {
    // Drawn rather than set in the palette, which the views inside would
    // take for their own background.
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::instance().current().splash);
}
