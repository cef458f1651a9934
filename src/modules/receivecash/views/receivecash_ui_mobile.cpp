/*
 * Builds the phone page for asking another terminal for cash, with nested regions that redraw on
 * the controller's tags. The outer panel shows a loading screen, an error screen with a retry, or
 * the content; inside it "receive-cash-layout" redraws the form and "total-amount" only the
 * request button. The typed text lives in a holder owned by the page and the numeric amount in the
 * controller, so neither depends on a field that a rebuild throws away. The terminal list is
 * requested on entry if the controller has none yet.
 */
#include "modules/receivecash/views/receivecash_ui_mobile.h"

#include "common/components/amount_input.h"
#include "common/components/app_colors.h"
#include "common/components/common_app_bar.h"
#include "common/components/common_input_field.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/services/feedback_routines.h"
#include "common/screens/no_internet_screen.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "common/components/rebuild_region.h"
#include "modules/receivecash/views/receive_cash_form.h"
#include "modules/receivecash/views/recieve_cash_requests_tile.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include "common/controllers/language_controller.h"

#include <QLineEdit>
#include <QScrollArea>

ReceiveCashMobile::ReceiveCashMobile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReceiveCashMobile"));
    // The page keeps the controller through a QPointer, which turns null if the controller is
    // destroyed, so the builders and callbacks test it before use.
    cash_ = Registry::instance().put<ReceiveCashController>(new ReceiveCashController());
    // Made before the region, because the region's builder hands this holder to the amount field.
    typed_ = new TextHolder(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<ReceiveCashMobile> self(this);
    auto* panel = new RebuildRegion(
        cash_, {QStringLiteral("terminal-load"), QStringLiteral("panel-update-receive-cash-mobile")},
        [self]() -> QWidget* { return self ? self->buildPanel() : nullptr; }, this);
    // The panel takes 88 percent of the window height, cut to whole pixels: a window 800 high
    // gives 704.
    panel->setFixedHeight(int(ViewMetrics::windowHeight() * 0.88));
    // The menu over this page can switch the language; the typed amount
    // stays in its holder.
    onLanguageChange(panel, [panel] { panel->rebuild(); });
    layout->addWidget(appBarMain(this));
    layout->addStretch();
    layout->addWidget(panel);
    if (cash_ && cash_->terminalList.isEmpty()) {
        // The chooser needs the open terminals; load them once on entry.
        auto running = cash_->getTerminalList();
        Q_UNUSED(running);
    }
}

// The order of the tests decides what is shown: no controller gives no panel, a running load hides
// an earlier error, and the content is reached only when neither applies. The widgets are built
// from the controller's present state, so a later change shows only after a rebuild.
QWidget* ReceiveCashMobile::buildPanel() {
    if (!cash_) return nullptr;
    if (cash_->terminalListResponse.data) terminals_ = cash_->terminalList;
    if (cash_->isLoading) return new LodingScreen(20);
    QPointer<ReceiveCashController> cash(cash_);
    // Retry asks for the terminals again. It can be tapped after the controller has gone, hence
    // the guarded pointer.
    if (cash_->terminalListResponse.isError) return new NoInternetScreen([cash] {
        if (!cash) return;
        auto running = cash->getTerminalList();
        Q_UNUSED(running);
    });
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    auto* form = new QWidget();
    auto* formColumn = new QVBoxLayout(form);
    formColumn->addWidget(receive_cash_form::terminals(cash_, false, form));
    QPointer<ReceiveCashMobile> self(this);
    formColumn->addWidget(new RebuildRegion(cash_, {QStringLiteral("receive-cash-layout")}, [cash, self]() -> QWidget* {
        if (!cash || !self) return nullptr;
        // Without an open terminal the warning takes the place of the amount field and the button,
        // so no request can be started from this section.
        if (!cash->isTerminalOpen) {
            auto* warning = new BodyText({.text = trKey(QStringLiteral("receive_cash_error_msg")), .padding = 10,
                                          .color = AppColors::secondaryOrange()});
            warning->setObjectName(QStringLiteral("warning"));
            // A child widget does not paint its palette's window colour unless it fills its own
            // background.
            warning->setAutoFillBackground(true);
            QPalette p = warning->palette();
            p.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE1));
            warning->setPalette(p);
            return warning;
        }
        auto* section = new QWidget();
        auto* v = new QVBoxLayout(section);
        v->addWidget(receive_cash_form::totalRow(cash, section));
        // The text lives in the page's holder, so it is shown again when the
        // section is rebuilt.
        auto* field = new InputTextNoIcon(trKey(QStringLiteral("received-amount")),
                                          {.onChangeFunction = [cash](const QString& typed) {
                                               if (cash) cash->setAmountFromText(typed);
                                           },
                                           .width = int(ViewMetrics::windowWidth() * 0.6), .height = 40,
                                           .controller = self->typed_, .maxLength = 12,
                                           .inputFormatters = {amount_input::formatter()},
                                           .keyboardType = InputKind::Decimal},
                                          section);
        field->lineEdit()->setObjectName(QStringLiteral("amountField"));
        // Enter asks for what the field shows, like the request button.
        QPointer<InputTextNoIcon> typed(field);
        field->setOnSubmit([cash, typed] {
            if (!cash || !typed) return;
            // Text that does not parse is refused, and so is an amount that is zero once rounded;
            // the test uses the rounded value so that a tiny fraction does not count as an amount.
            const std::optional<double> amount = amount_input::parseAmount(typed->text());
            if (!amount || !(round2(*amount) > 0)) {
                showOKtoast(trKey(QStringLiteral("enter_amount_label")),
                            {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
                return;
            }
            // receiveCashApi takes no amount, so the controller is given the shown text first.
            cash->setAmountFromText(typed->text());
            auto running = cash->receiveCashApi();
            Q_UNUSED(running);
        });
        v->addWidget(field);
        // Typing redraws only the button, so the field keeps its focus.
        v->addWidget(new RebuildRegion(cash, {QStringLiteral("total-amount")}, [cash]() -> QWidget* {
            if (!cash || !(cash->amount > 0)) return nullptr;
            return receive_cash_form::requestButton(cash, QStringLiteral("receive_cash"), nullptr);
        }, section), 0, Qt::AlignHCenter);
        return section;
    }, form));
    // The card is as tall as the form (a card's own default is a window-high box).
    auto* card = new CardView({.padding = Spacing::all(10), .child = form});
    // The size limits are lifted after the box size is set, which lets the layout follow the
    // form's height as it changes between warning and fields.
    card->setBoxSize(-1, -1);
    card->setMinimumHeight(0);
    card->setMaximumHeight(QWIDGETSIZE_MAX);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    column->addWidget(card);
    column->addSpacing(20);
    // The tile draws the two lists as they are now; new requests appear when the panel is rebuilt.
    column->addWidget(new RecieveCashRequestsTile(cash_->receivedRequestList, cash_->sentRequestList));
    column->addStretch();
    // The body goes in once its layout is filled, and the scroll area then owns it.
    scroll->setWidget(body);
    return scroll;
}
