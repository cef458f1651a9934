/*
 * Builds the loyalty customer dialog as two regions over one payment controller: a form on top,
 * for searching or for adding depending on isAddCustomer, and a row of buttons at the bottom. Both
 * regions are rebuilt on the same tag, so the form and the buttons that belong to it change
 * together. The widgets keep no state that matters: typed text goes straight into the controller
 * and is read back when a form is built again. addCustomerAlertTile prepares the controller first
 * and then opens the dialog, so the first build already sees the prepared state.
 */
#include "modules/payment/screens/sub_screens/add_customer_alert.h"

#include "common/components/app_colors.h"
#include "common/components/common_button.h"
#include "common/components/common_card.h"
#include "common/components/common_loading.h"
#include "common/components/rebuild_region.h"
#include "common/components/texts.h"
#include "common/components/theme_check_box.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "modules/payment/controllers/payment_controller.h"
#include "platform/dialog_host.h"
#include "platform/feedback.h"
#include "platform/toast_host.h"
#include "platform/translator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("payment-add-customer");

QString alertText(const char* key) {
    return trKey(QString::fromLatin1(key));
}

// The translation of "01_rtl" tells the language: "left" means English. It is asked at each build,
// so the customer's name follows a language change at the next rebuild.
bool alertIsEnglish() {
    return alertText("01_rtl") == QLatin1String("left");
}

// Digits with a leading "+", as long as "+9665XXXXXXXX".
QLineEdit* mobileField(PaymentController* payment, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("customerMobile"));
    field->setPlaceholderText(alertText("enter_mobile_number_label"));
    // The pattern also matches an empty field, so the number can be cleared. Without the "+" it
    // stops at 12 digits; the 13th character is there for the sign.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\+?[0-9]{0,12}$")), field));
    field->setMaxLength(13);
    // Filled before the handler is connected, so showing the stored number does not write it back
    // to the controller.
    field->setText(payment->customerMobileController);
    field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QPointer<PaymentController> p(payment);
    QObject::connect(field, &QLineEdit::textChanged, field, [p](const QString& text) {
        if (p) p->customerMobileController = text;
    });
    return field;
}

SecondaryButton* button(const QString& text, QColor colour, const char* name, std::function<void()> onClick) {
    auto* b = new SecondaryButton({.height = 40, .text = text, .padding = Spacing::h(14), .color = colour,
                                   .textColor = AppColors::white(), .onClick = std::move(onClick)});
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Below the number, one of three results is shown, tested in this order: a search still running,
// no customer, a customer. A customer counts as found once customerName is filled.
QWidget* searchForm(PaymentController* p) {
    auto* form = new QWidget();
    auto* v = new QVBoxLayout(form);
    v->addWidget(new BodyText({.text = alertText("mobile_number_label")}));
    auto* row = new QHBoxLayout();
    auto* field = mobileField(p, form);
    row->addWidget(field, 1);
    QPointer<PaymentController> guard(p);
    // The handler passes no number along: the field's textChanged has already put it into
    // customerMobileController.
    row->addWidget(button(alertText("search_label"), AppColors::secondaryOrange(), "customerSearch", [guard] {
        if (guard) guard->searchLoyaltyCustomer();
    }));
    v->addLayout(row);
    // Loading is tested first, so the customer of an earlier search is not shown while a new one
    // runs.
    if (p->customerListResponse.isLoading) {
        v->addWidget(new ActivityIndicator(24, std::nullopt), 0, Qt::AlignHCenter);
    } else if (p->customerDetails.customerName.isEmpty()) {
        v->addWidget(new BodyText({.text = alertText("no_data_found_label"), .textAlign = TextAlign::Center}));
    } else {
        auto* card = new QWidget();
        auto* c = new QHBoxLayout(card);
        c->addWidget(new BodyText({.text = p->customerDetails.mobileNo}));
        c->addWidget(new BodyText({.text = p->customerDetails.displayName(alertIsEnglish())}), 1);
        if (p->isPaymentCustomer()) {
            auto* mark = new BodyText({.text = QStringLiteral("✔"), .color = AppColors::confirmGreen()});
            mark->setObjectName(QStringLiteral("paymentCustomerMark"));
            c->addWidget(mark);
        }
        v->addWidget(new CardView({.padding = Spacing::all(8), .height = 56, .child = card}));
        const auto& points = p->customerDetails.rewardPoints;
        // Missing reward points or a missing flag count as "no": the box is offered for "Y" and
        // nothing else.
        if (points && points->posFlag.value_or(QString()) == QLatin1String("Y")) {
            auto* box = new ThemeCheckBox(alertText("use_customer_point_label"));
            box->setObjectName(QStringLiteral("usePoints"));
            box->setChecked(p->customerDetails.usePoints);
            // clicked is sent for a tap but not for setChecked, so showing the stored state does
            // not toggle the points.
            QObject::connect(box, &QCheckBox::clicked, box, [guard] {
                if (guard) guard->toggleCustomerPoints();
            });
            v->addWidget(new CardView({.padding = Spacing::all(8), .height = 48, .child = box}));
        }
    }
    // A rebuild replaces the field that had the focus, so the new one asks for it again.
    field->setFocus();
    return form;
}

// The mobile field is bound to the same controller text as in the search form, so a number typed
// for a search is already filled in here.
QWidget* addForm(PaymentController* p) {
    auto* form = new QWidget();
    auto* v = new QVBoxLayout(form);
    v->addWidget(new BodyText({.text = alertText("mobile_label")}));
    auto* mobile = mobileField(p, form);
    v->addWidget(mobile);
    v->addWidget(new BodyText({.text = alertText("name_label")}));
    auto* name = new QLineEdit(form);
    name->setObjectName(QStringLiteral("customerName"));
    name->setPlaceholderText(alertText("enter_name_label"));
    name->setText(p->customerNameController);
    QPointer<PaymentController> guard(p);
    QObject::connect(name, &QLineEdit::textChanged, name, [guard](const QString& text) {
        if (guard) guard->customerNameController = text;
    });
    v->addWidget(name);
    mobile->setFocus();
    return form;
}

QWidget* buttonRow(PaymentController* p) {
    auto* row = new QWidget();
    auto* h = new QHBoxLayout(row);
    h->addStretch(1);
    QPointer<PaymentController> guard(p);
    if (p->isAddCustomer)
        h->addWidget(button(alertText("back_label"), AppColors::secondaryOrange(), "customerBack", [guard] {
            if (guard) guard->customerDialogBack();
        }));
    h->addWidget(button(alertText("reset_label"), AppColors::dangerRed(), "customerReset", [guard] {
        if (guard) guard->customerDialogReset();
    }));
    // Select needs a search first. In the add form that is enough; in the search form the button
    // is left out once the customer found is already the payment's, where the green mark stands
    // instead.
    if (p->customerSearched && (p->isAddCustomer || !p->isPaymentCustomer()))
        h->addWidget(button(p->isAddCustomer ? alertText("add_select_label") : alertText("select_label"), AppColors::confirmGreen(),
                            "customerSelect", [guard] {
                                // The dialog closes only when selectCustomer answers true;
                                // otherwise it stays open with the typed text in place.
                                if (guard && guard->selectCustomer())
                                    if (Feedback* f = Feedback::instance()) f->closeDialog();
                            }));
    return row;
}

} // namespace

AddCustomerAlert::AddCustomerAlert(PaymentController* payment, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AddCustomerAlert"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new TitleText({.text = alertText("add_select_customer_label"), .padding = 6, .fontSize = 18}));
    QPointer<PaymentController> p(payment);
    // The builders hold a guarded pointer, as a region may ask for its content after the
    // controller is gone; it then gets none.
    column->addWidget(new RebuildRegion(payment, {kTag}, [p]() -> QWidget* {
        if (!p) return nullptr;
        return p->isAddCustomer ? addForm(p) : searchForm(p);
    }));
    column->addStretch(1);
    column->addWidget(new RebuildRegion(payment, {kTag}, [p]() -> QWidget* { return p ? buttonRow(p) : nullptr; }));
}

void addCustomerAlertTile(PaymentController* payment) {
    if (!payment) return;
    // This has to come before the dialog is constructed, because its regions read the controller's
    // state to choose the form and the buttons.
    payment->prepareCustomerDialog();
    AlertFrame frame;
    // A window of exactly 600 still gets the narrow dialog of 350; 601 gets 500.
    frame.width = ViewMetrics::windowWidth() > 600 ? 500 : 350;
    frame.height = 400;
    alert(new AddCustomerAlert(payment), frame);
}
