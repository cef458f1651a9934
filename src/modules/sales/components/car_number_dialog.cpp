/*
 * Edits the sales controller's orderDescription in a small dialog and saves from there.
 * showCarNumberDialog clears the description, builds the dialog, opens it as a page and then hands
 * it that page for closing. Each edit goes straight to the controller through the text holder's
 * signal, so add() has no text to pass on. Submitting the field and clicking the button both end
 * in add(), which closes the page only when saveWithCarNumber() returns true.
 */
#include "modules/sales/components/car_number_dialog.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_input_field.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "platform/dialog_host.h"
#include "platform/toast_host.h"
#include "modules/sales/components/sales_dialog_kit.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/translator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Blanks never reach the field: a text holding any is refused as typed.
QString withoutBlanks(const QString& oldValue, const QString& newValue) {
    // The whole change is dropped, not just its blanks: typing a blank after "AB1" leaves "AB1",
    // and pasting "AB 12" into an empty field leaves it empty. Tabs and other Unicode spaces count
    // as well.
    for (QChar c : newValue)
        if (c.isSpace()) return oldValue;
    return newValue;
}
} // namespace

int CarNumberDialog::widthFor(QSize window) {
    // A wide window gives at most 500: 1280 by 800 gives 500, 480 by 300 gives 240. A tall or
    // square one leaves 50 free: 400 by 800 gives 350.
    if (window.width() > window.height()) return window.width() > 500 ? 500 : window.width() / 2;
    return window.width() - 50;
}

CarNumberDialog::CarNumberDialog(SalesController* sales, QWidget* parent) : QWidget(parent), sales_(sales) {
    setObjectName(QStringLiteral("CarNumberDialog"));
    holder_ = new TextHolder(this);
    // Filled before the signal is connected, so this first text is not written back to the
    // controller.
    holder_->setText(sales ? sales->orderDescription : QString());
    connect(holder_, &TextHolder::textChanged, this, [this](const QString& text) {
        if (sales_) sales_->orderDescription = text;
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);
    auto* title = sales_dialogs::text(trKey(QStringLiteral("description_label")), 14, 400, QColor(), 1, this);
    title->setObjectName(QStringLiteral("carNumberTitle"));
    column->addWidget(title);
    field_ = new InputTextNoIcon(trKey(QStringLiteral("enter_car_number_label")),
                                 {.width = widthFor(ViewMetrics::windowSize()) - 40,
                                  .height = 50,
                                  .controller = holder_,
                                  .color = Qt::white,
                                  .textColor = Qt::black,
                                  .inputFormatters = {&withoutBlanks},
                                  .autofocus = true},
                                 this);
    field_->setObjectName(QStringLiteral("carNumberField"));
    field_->setOnSubmit([this] { add(); });
    column->addWidget(field_);
    auto* row = new QHBoxLayout();
    row->addStretch();
    button_ = new RebuildRegion(sales, {QStringLiteral("cart-update")}, [this] { return buildButton(); }, this);
    // The same 120 by 50 as both forms of the button, so nothing moves when one replaces the
    // other.
    button_->setFixedSize(120, 50);
    row->addWidget(button_);
    column->addLayout(row);
    column->addStretch();
}

QWidget* CarNumberDialog::buildButton() {
    // The loading form has no click handler, so the button cannot start another save while one is
    // running.
    if (sales_ && sales_->isLoading) {
        auto* loading = new SecondaryLoadingButton({.height = 50, .width = 120, .color = AppColors::argb(0xFF01A87C)});
        loading->setObjectName(QStringLiteral("carNumberLoading"));
        return loading;
    }
    auto* add = new PrimaryButton({.height = 50,
                                   .width = 120,
                                   .text = trKey(QStringLiteral("add_label")),
                                   .color = AppColors::argb(0xFF01A87C),
                                   .onClick = [this] { this->add(); }});
    add->setObjectName(QStringLiteral("carNumberAdd"));
    return add;
}

void CarNumberDialog::add() {
    if (!sales_) return;
    // On false the dialog stays open with its text, ready for another try.
    if (sales_->saveWithCarNumber()) sales_dialogs::closePage(page_);
}

CarNumberDialog* showCarNumberDialog(SalesController* sales) {
    if (!sales) return nullptr;
    // Must come before the dialog is built, since the constructor copies the description into the
    // field; this way it opens blank.
    sales->orderDescription.clear();
    auto* dialog = new CarNumberDialog(sales);
    // Tells whether the dialog still exists once alert() returns; the raw pointer is used only
    // after this check.
    QPointer<CarNumberDialog> guard(dialog);
    QWidget* page = alert(dialog, {.tapOutsideCloses = false,
                                   .color = QColor(Qt::white),
                                   .height = CarNumberDialog::kHeight,
                                   .radius = 10,
                                   .width = CarNumberDialog::widthFor(ViewMetrics::windowSize())});
    if (!page || !guard) return nullptr;
    dialog->setPage(page);
    return dialog;
}
