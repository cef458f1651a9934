/*
 * Lays out the desktop receive-cash screen: the request form on the left and the lists of received
 * and sent requests on the right. The constructor registers the controller and wraps the form in a
 * region that listens to "terminal-load"; the first show event starts loading the terminals. Each
 * rebuild then picks the loading view, the error view with a retry, or the form. Within the form a
 * smaller region follows "receive-cash-layout".
 */
#include "modules/receivecash/views/receivecash_screen.h"

#include "modules/payment/components/payment_currency_view.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/screens/no_internet_screen.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "common/components/rebuild_region.h"
#include "modules/receivecash/views/receive_cash_form.h"
#include "modules/receivecash/views/recieve_cash_requests_tile.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QGridLayout>
#include <QHBoxLayout>

ReceiveCash::ReceiveCash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ReceiveCash"));
    auto& registry = Registry::instance();
    // The controller must exist before the region below is created, since the region listens to
    // it.
    cash_ = registry.put<ReceiveCashController>(new ReceiveCashController());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<ReceiveCash> self(this);
    // The region calls buildForm through a guarded pointer, so a rebuild after the screen is gone
    // yields no widget.
    layout->addWidget(new RebuildRegion(cash_, {QStringLiteral("terminal-load")}, [self]() -> QWidget* {
        return self ? self->buildForm() : nullptr;
    }, this));
}

void ReceiveCash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears; the flag limits the automatic load to the
    // first one. Without a controller the flag stays unset.
    if (loaded_ || !cash_) return;
    loaded_ = true;
    auto running = cash_->getTerminalList();
    Q_UNUSED(running);
}

QWidget* ReceiveCash::buildForm() {
    if (!cash_) return nullptr;
    // Loading is tested before the error, so while a retry has isLoading set, the loading view
    // replaces the earlier failure.
    if (cash_->isLoading) return new LodingScreen(20);
    QPointer<ReceiveCashController> cash(cash_);
    // Retry calls the loader directly, since the flag in showEvent would not let a second
    // automatic load through.
    if (cash_->terminalListResponse.isError) return new NoInternetScreen([cash] {
        if (!cash) return;
        auto running = cash->getTerminalList();
        Q_UNUSED(running);
    });
    // Read once per build and reused by the inner region, so a resized window counts from the next
    // full rebuild.
    const int width = ViewMetrics::windowWidth();
    auto* page = new QWidget();
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* form = new QWidget();
    auto* column = new QVBoxLayout(form);
    column->addWidget(new TitleText({.text = trKey(QStringLiteral("receive_cash_label")), .padding = 8,
                                     .fontSize = 22},
                                    form));
    column->addWidget(receive_cash_form::terminals(cash_, true, form));
    column->addWidget(new RebuildRegion(cash_, {QStringLiteral("receive-cash-layout")}, [cash, width]() -> QWidget* {
        // With no open terminal an empty widget keeps the region's place in the column, and no
        // amount can be entered.
        if (!cash || !cash->isTerminalOpen) return new QWidget();
        auto* section = new QWidget();
        auto* v = new QVBoxLayout(section);
        v->addWidget(receive_cash_form::totalRow(cash, section));
        PaymentCurrencyView::Options options;
        options.screenWidth = width;
        options.tapOnCurrencyNote = [cash](double value) {
            if (cash) cash->amountUpdate(value);
        };
        // Coins and notes report their value through the same handler, so both go into the one
        // amount.
        options.tapOnCurrencyCoin = options.tapOnCurrencyNote;
        // The notes and coins take the card's free height, so the whole grid
        // shows at its own proportions rather than squeezed into a strip.
        v->addWidget(new PaymentCurrencyView(
            cash->currencyListResponse.data.value_or(QList<CurrencyListResponseModal>{}), options, section), 1);
        // The button exists only for a positive amount. It belongs to the "receive-cash-layout"
        // region, so announcing "total-amount" alone neither shows nor hides it.
        if (cash->amount > 0)
            v->addWidget(receive_cash_form::requestButton(cash, QStringLiteral("request_label"), section), 0,
                         Qt::AlignHCenter);
        return section;
    }, form), 1);
    auto* formCard = new CardView({.padding = Spacing::all(10), .width = int(width * 0.65), .child = form});
    row->addWidget(formCard);
    auto* tiles = new RecieveCashRequestsTile(cash_->receivedRequestList, cash_->sentRequestList);
    // The cast drops the fraction: a window of 1366 gives the form card 887 and the tiles 478 - 50
    // = 428. Below a width of 143 the result would be negative, so it is held at 0.
    tiles->setFixedWidth(std::max(0, int(width * 0.35) - 50));
    row->addWidget(tiles);
    row->addStretch();
    return page;
}
