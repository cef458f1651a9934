/*
 * Asks for confirmation before a reservation is cancelled and runs the cancel as a detached task.
 * showCancelReservation puts the widget in a dialog and then gives it the page that dialog
 * returned; close needs that page, so it does nothing until setPage has been called. Yes leaves
 * the dialog open until the controller's cancel has ended.
 */
#include "modules/reservation/components/cancel_reservation.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/texts.h"
#include "common/components/widget_feedback.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "platform/dialog_host.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"

#include <QBoxLayout>

CancelReservation::CancelReservation(OptText reservationId, OptText fromDateTime, QWidget* parent)
    : QWidget(parent), reservationId_(std::move(reservationId)), fromDateTime_(std::move(fromDateTime)) {
    setObjectName(QStringLiteral("CancelReservation"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(30);
    auto* title = new TitleText({.text = trKey(QStringLiteral("alert_title_label")), .textAlign = TextAlign::Center,
                                 .fontSize = 16},
                                this);
    title->setObjectName(QStringLiteral("cancelReservationTitle"));
    column->addWidget(title);
    column->addSpacing(30);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(30, 0, 30, 0);
    row->setSpacing(20);
    // Both buttons share this size and padding and differ in text, colour and action; with equal
    // stretch in the row they also get equal widths.
    auto button = [this](const QString& key, const QColor& color, std::function<void()> action) {
        return new SecondaryButton({.height = 35, .radius = 8, .text = trKey(key), .padding = Spacing::h(20),
                                    .color = color, .textColor = AppColors::white(), .onClick = std::move(action)},
                                   this);
    };
    no_ = button(QStringLiteral("no_label"), AppColors::materialRed(), [this] { close(); });
    no_->setObjectName(QStringLiteral("cancelReservationNo"));
    yes_ = button(QStringLiteral("yes_label"), AppColors::materialGreen(), [this] { confirm(); });
    yes_->setObjectName(QStringLiteral("cancelReservationYes"));
    row->addWidget(no_, 1);
    row->addWidget(yes_, 1);
    column->addLayout(row);
    column->addStretch();
}

// The page is held by a QPointer, so a call after the page has gone is harmless, for instance when
// the cancel ends after No was tapped.
void CancelReservation::close() {
    WidgetFeedback* f = WidgetFeedback::current();
    if (f && f->dialogHost() && page_) f->dialogHost()->close(page_);
}

void CancelReservation::confirm() {
    ReservationController* reservations = ensureRegistered<ReservationController>();
    // The controller ignores a second cancel while one runs.
    if (!reservations || reservations->cancelRunning) return;
    QPointer<CancelReservation> self(this);
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine's frame while captures would end with the lambda object at the
    // first suspension. Dialog and controller are guarded pointers, since either may go before the
    // task does.
    runDetached(
        [](QPointer<CancelReservation> dialog, QPointer<ReservationController> controller, QString id,
           std::optional<QString> start) -> QCoro::Task<> {
            if (controller) co_await controller->cancelReservationOrder(id, start);
            // No result of the cancel is looked at here; the dialog closes once the call returns.
            if (dialog) dialog->close();
        }(self, QPointer<ReservationController>(reservations), reservationId_.value_or(QString()),
          fromDateTime_ ? std::optional<QString>(*fromDateTime_) : std::nullopt),
        QStringLiteral("the reservation cancel"));
}

CancelReservation* showCancelReservation(OptText reservationId, OptText fromDateTime) {
    if (!WidgetFeedback::current()) return nullptr;
    auto* dialog = new CancelReservation(std::move(reservationId), std::move(fromDateTime));
    // Detects that the dialog was destroyed during alert, in which case there is nothing to give
    // the page to.
    QPointer<CancelReservation> guard(dialog);
    QWidget* page = alert(dialog, {});
    if (!guard) return nullptr;
    dialog->setPage(page);
    return dialog;
}
