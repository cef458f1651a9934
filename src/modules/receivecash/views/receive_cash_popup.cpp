/*
 * Shows incoming cash requests with accept and reject buttons, followed by the answers that came
 * back. The home controller's three lists are the only state: the content is built from them anew
 * each time "receive-cash-socket" is announced. A button passes its entry's position to
 * answerReceivedCashRequest, which updates the lists and announces that id, and so the popup
 * redraws itself.
 */
#include "modules/receivecash/views/receive_cash_popup.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "common/components/widget_feedback.h"
#include "common/components/yes_no_alert.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/receivecash/receive_cash_alert.h"
#include "common/components/rebuild_region.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>

namespace {

// The amount with two decimals; a text that is no number is shown as it came.
QString shownAmount(const std::optional<QString>& amount) {
    // "12.5" is read as a number and shown as 12.50, while "n/a" fails to convert and is shown
    // unchanged. A missing amount fails as well and gives an empty text.
    bool ok = false;
    const double value = amount.value_or(QString()).toDouble(&ok);
    return ok ? fmt2(value) : amount.value_or(QString());
}

// name " - " cashier " ( " amount " )", the name in the interface language.
QString entryLine(const ReceiveCashRequestSocketModel& e) {
    // Each language falls back to the other name, so the name is blank only when neither is set.
    const QString english = e.fromTerminalName.value_or(e.fromTerminalNameArabic.value_or(QString()));
    const QString arabic = e.fromTerminalNameArabic.value_or(e.fromTerminalName.value_or(QString()));
    const QString name = receiveCashIsEnglish() ? english : arabic;
    // With the name Main, the cashier Ali and the amount "12.5" the line reads "Main - Ali ( 12.50
    // )". A missing cashier leaves the separators in place.
    return name + QStringLiteral(" - ") + e.cashierName.value_or(QString()) + QStringLiteral(" ( ") +
           shownAmount(e.amount) + QStringLiteral(" )");
}

QWidget* line(const QString& text, QWidget* parent) {
    auto* view = new BodyText({.text = text, .padding = 4, .maxLine = 1}, parent);
    // The text is limited to one line, so a long entry is shortened with an ellipsis instead of
    // widening the card.
    view->setElide(true);
    return view;
}

QWidget* heading(const QString& key, QWidget* parent) {
    return new TitleText({.text = trKey(key), .padding = 6, .color = AppColors::mainBlue(), .fontSize = 16}, parent);
}

// The coroutine starts at once and keeps running after the local task object is gone, so the click
// handler returns without waiting for the backend.
void act(int index, bool isAccept) {
    auto running = answerReceivedCashRequest(index, isAccept);
    Q_UNUSED(running);
}

} // namespace

QWidget* buildReceiveCashPopupContent(HomeController* home) {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(10, 10, 10, 10);
    // Without a controller the page stays blank; the caller still gets a valid widget.
    if (!home) return page;
    if (!home->receivedCashRequests.isEmpty()) {
        column->addWidget(heading(QStringLiteral("cash_request_received_label"), page));
        // The handlers capture the index by value because the loop variable is gone when a button
        // is pressed. The index refers to the list as it stood at this build.
        for (int i = 0; i < home->receivedCashRequests.size(); ++i) {
            auto* card = new QWidget(page);
            card->setObjectName(QStringLiteral("receivedCard"));
            auto* cardColumn = new QVBoxLayout(card);
            cardColumn->addWidget(line(entryLine(home->receivedCashRequests.at(i)), card));
            auto* buttons = new QHBoxLayout();
            auto* reject = new SecondaryColoredButton(
                {.text = trKey(QStringLiteral("reject_label")), .color = AppColors::dangerRed(), .onClick = [i] {
                     // Rejecting asks for confirmation first, while accepting acts on the first
                     // click. The question is 20 percent of the window wide, so 200 for a window
                     // of 1000.
                     auto* dialog = alert(new YesNoAlert([i] {
                                              // The question is closed before the answer starts.
                                              // It lies on top of the popup, and a later
                                              // closeReceiveCashPopup goes back by one step, which
                                              // must hit the popup and not the question.
                                              if (Feedback* f = feedback()) f->closeDialog();
                                              act(i, false);
                                          }),
                                          {.height = 150,
                                           .width = int(ViewMetrics::windowWidth() * 0.2)});
                     Q_UNUSED(dialog);
                 }},
                card);
            reject->setObjectName(QStringLiteral("rejectButton"));
            auto* accept = new SecondaryColoredButton(
                {.text = trKey(QStringLiteral("accept_label")), .color = AppColors::confirmGreen(),
                 .onClick = [i] { act(i, true); }},
                card);
            accept->setObjectName(QStringLiteral("acceptButton"));
            buttons->addWidget(reject);
            buttons->addWidget(accept);
            cardColumn->addLayout(buttons);
            column->addWidget(card);
        }
    } else {
        // Shown when no request is waiting, even if accepted or rejected answers follow below.
        auto* done = new BodyText({.text = trKey(QStringLiteral("completed_label")), .padding = 8,
                                   .textAlign = TextAlign::Center},
                                  page);
        column->addWidget(done);
    }
    if (!home->acceptedCashRequests.isEmpty()) {
        column->addWidget(heading(QStringLiteral("cash_request_accept_label"), page));
        for (const auto& e : home->acceptedCashRequests) column->addWidget(line(entryLine(e), page));
    }
    if (!home->rejectedCashRequests.isEmpty()) {
        column->addWidget(heading(QStringLiteral("cash_request_reject_label"), page));
        for (const auto& e : home->rejectedCashRequests) column->addWidget(line(entryLine(e), page));
    }
    // Takes the spare height, so that a short list stays at the top.
    column->addStretch();
    return page;
}

void openReceiveCashPopup() {
    QPointer<HomeController> home = Registry::instance().find<HomeController>();
    // Both checks come before the first widget is created, so an early return leaves nothing
    // without an owner.
    if (!home || !WidgetFeedback::current()) return;
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the region, and the region calls the builder again on
    // each announcement.
    scroll->setWidget(new RebuildRegion(home, {QStringLiteral("receive-cash-socket")},
                                        [home] { return buildReceiveCashPopupContent(home); }));
    WidgetFeedback::GradientAlert options;
    // Closing with the button empties all three lists, requests still unanswered included, so the
    // next popup starts with what arrives afterwards. Closing after the last answer takes the
    // other way, through closeReceiveCashPopup, when the lists are already empty.
    options.onCloseClick = [home] {
        if (home) {
            home->receivedCashRequests.clear();
            home->acceptedCashRequests.clear();
            home->rejectedCashRequests.clear();
        }
        if (Feedback* f = feedback()) f->closeDialog();
    };
    topGradientAlert(scroll, trKey(QStringLiteral("receive_cash_label")), 450, options);
}
