/*
 * Builds and shows a confirmation with one or two action buttons. showClearQueueConfirm makes sure
 * dialogs can be shown, constructs the widget, hands it to alert and then gives it the page that
 * alert answered. The caller's two functions move through the constructor into the buttons, and
 * the widget keeps neither. The close glyph works through page_, so it closes nothing until
 * setPage has run.
 */
#include "modules/sales/components/clear_queue_confirm.h"

#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The flag is tested for presence before it is read, so an absent flag answers false. Serial 1
// with "N" answers true; serial 2 with "N" answers false, and the constructor then builds the red
// button alone.
bool ClearQueueConfirm::offersOrder(const std::optional<QString>& occupancyFlag, int serialNumber) {
    return serialNumber == 1 && occupancyFlag && *occupancyFlag == QLatin1String("N");
}

ClearQueueConfirm::ClearQueueConfirm(std::optional<QString> occupancyFlag, int serialNumber,
                                     std::function<void()> clearUser, std::function<void()> clearUserAndOrder,
                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ClearQueueConfirm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->addStretch();
    // The lambda reads page_ at the tap, not here: at this point page_ is still null, because the
    // page exists only after alert has taken the finished widget.
    auto* close = new TapIcon(AppIcons::kCloseRounded, 24, AppColors::muted(), [this] { sales_dialogs::closePage(page_); },
                              this);
    close->setObjectName(QStringLiteral("queueConfirmClose"));
    top->addWidget(close);
    column->addLayout(top);
    auto* title = sales_dialogs::text(trKey(QStringLiteral("alert_title_label")), 18, 600, QColor(), 1, this);
    title->setObjectName(QStringLiteral("queueConfirmTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch();
    auto* user = new SecondaryColoredButton({.height = 40,
                                             .radius = 8,
                                             .text = trKey(QStringLiteral("clear_user_label")),
                                             .padding = Spacing::h(16),
                                             .color = AppColors::dangerRed(),
                                             .onClick = std::move(clearUser)},
                                            this);
    user->setObjectName(QStringLiteral("clearUserButton"));
    buttons->addWidget(user);
    if (offersOrder(occupancyFlag, serialNumber)) {
        auto* order = new SecondaryColoredButton({.height = 40,
                                                  .radius = 8,
                                                  .text = trKey(QStringLiteral("clear_user_and_order_label")),
                                                  .padding = Spacing::h(16),
                                                  .color = AppColors::confirmGreen(),
                                                  .onClick = std::move(clearUserAndOrder)},
                                                 this);
        order->setObjectName(QStringLiteral("clearUserAndOrderButton"));
        buttons->addWidget(order);
    }
    // This stretch balances the one added before the buttons, so the row stays centred with one
    // button or with two.
    buttons->addStretch();
    column->addLayout(buttons);
}

ClearQueueConfirm* showClearQueueConfirm(std::optional<QString> occupancyFlag, int serialNumber,
                                         std::function<void()> clearUser, std::function<void()> clearUserAndOrder) {
    // Tested before the widget is built: without a feedback object nothing is created, and both
    // functions are dropped without being run.
    if (!WidgetFeedback::current()) return nullptr;
    auto* confirm = new ClearQueueConfirm(std::move(occupancyFlag), serialNumber, std::move(clearUser),
                                          std::move(clearUserAndOrder));
    // The guard turns null if the widget is deleted while alert runs; the raw pointer would then
    // dangle in setPage and in the answer.
    QPointer<ClearQueueConfirm> guard(confirm);
    const QSize window = ViewMetrics::windowSize();
    // A 1280 x 800 window gives 384 and an 800 x 1280 one gives 750. A square window counts as not
    // landscape and takes the second branch.
    const int width = window.width() > window.height() ? int(window.width() * 0.3) : window.width() - 50;
    QWidget* page = alert(confirm, {.tapOutsideCloses = false, .height = 200, .radius = 12, .width = width});
    if (!guard) return nullptr;
    confirm->setPage(page);
    return confirm;
}
