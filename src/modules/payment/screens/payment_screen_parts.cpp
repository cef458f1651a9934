/*
 * Holds the behaviour behind the payment screens of both layouts: what each button does, which
 * rules decide what may be chosen or paid, and how the fields and rows are built. State lives in
 * registered controllers, chiefly PaymentController and its paymentRequest; widgets keep weak
 * pointers to it and are rebuilt when update() names their region. A tap on a kind changes the
 * request and announces regions, upon which the bottom bar asks makePaymentShown whether to offer
 * the pay button. The syncAmounts functions copy the order's total into the request for that rule
 * to compare. Network work runs detached, so its callers get no result back.
 */
#include "modules/payment/screens/payment_screen_parts.h"

#include "modules/sales/controllers/order_money_of.h"

#include "common/components/amount_input.h"
#include "common/components/app_colors.h"
#include "common/components/app_icons.h"
#include "common/components/common_button.h"
#include "common/components/common_drop_down_tile.h"
#include "common/components/common_loading.h"
#include "common/components/flow_layout.h"
#include "common/components/rebuild_region.h"
#include "common/components/text_view.h"
#include "common/components/texts.h"
#include "common/components/view_metrics.h"
#include "common/components/widget_feedback.h"
#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/payment/screens/sub_screens/add_customer_alert.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/mobile_screens/qr_alert_view.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/dialog_host.h"
#include "platform/feedback.h"
#include "platform/toast_host.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/number_text.h"
#include "utils/theme_settings/themes.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QValidator>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace {

// These strings serve twice: as translation keys for the labels and as the values compared with
// selectedPaymentType. Changing one changes both what is shown and which branch of usable() and
// tap() is taken.
const QString kCash = QStringLiteral("cash_label");
const QString kBank = QStringLiteral("bank_label");
const QString kCredit = QStringLiteral("credit_label");
const QString kWallet = QStringLiteral("wallet_label");
const QString kMultiple = QStringLiteral("multiple_label");
const QString kDelivery = QStringLiteral("delivery_label");
// The right to cancel an order without a supervisor.
constexpr qint64 kCancelPermission = 737;

QString partsText(const char* key) {
    return trKey(QString::fromLatin1(key));
}

void failedToast(const QString& title, const QString& text) {
    showOKtoast(text, {.title = title, .toastType = ToastType::FAILED});
}

void offlineToast() {
    failedToast(partsText("error_label"), partsText("you_are_offline_label"));
}

// Without a registered CommonController the answer is false, so the actions guarded by this show
// the offline toast instead of starting.
bool online() {
    const CommonController* common = registered<CommonController>();
    return common && common->isOnline;
}

// An unset flag counts as a single payment. The split mode is carried by this flag and not by
// selectedPaymentType, which names the part being entered.
bool split(const PaymentController* p) {
    return p->paymentRequest.multiple.value_or(false);
}

// An index past the end of the list counts as enabled: with two entries in the list, index 4 is
// not disabled. The positions used here are 0 cash, 1 bank, 2 credit and 4 multiple.
bool disabled(const PaymentController* p, int index) {
    return index < p->paymentTypeDisabled.size() && p->paymentTypeDisabled[index];
}

// Entering the split mode selects cash as the first part to fill in. Leaving it drops the flag and
// keeps the kind chosen last.
void toggleSplit(PaymentController* p) {
    if (split(p)) {
        p->paymentRequest.multiple = false;
    } else {
        p->selectedPaymentType = kCash;
        p->paymentRequest.multiple = true;
    }
}

// The mobile bank entry: the brands are fetched when none are known, and the
// entry is given up when there are still none.
QCoro::Task<> mobileBankTap(QPointer<PaymentController> p) {
    if (!p->bankListResponse.data || p->bankListResponse.data->isEmpty()) {
        co_await p->fetchBankData();
        // The controller may be destroyed while the fetch is awaited; the weak pointer is then
        // null and nothing below may touch it.
        if (!p) co_return;
        if (!p->bankListResponse.data || p->bankListResponse.data->isEmpty()) p->hidePaymentTypes({1});
    }
    // Tested after the fetch and not before it, because the missing brands may just have led to
    // the bank entry being given up. The selection then stays as it was.
    if (disabled(p, 1)) co_return;
    // In a split payment the text is kept, since it may belong to the parts already entered.
    if (!split(p)) {
        p->creditMobileController = QStringLiteral("");
        p->update({QStringLiteral("payment-amount")});
    }
    p->selectedPaymentType = kBank;
    p->update({QStringLiteral("payment-types"), QStringLiteral("cash-total")});
}

// The task starts running at the call, so the pointer used here is the one makePayment has just
// checked. Being taken by value, it stays valid as a parameter for the life of the coroutine.
QCoro::Task<> submit(QPointer<PaymentController> p) {
    co_await p->payInit();
}

// The supervisor's user id and transaction password, asked before a cancel
// by a cashier without the right to cancel.
QWidget* transactionPasswordForm(SalesController* sales) {
    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("transactionPasswordDialog"));
    auto* column = new QVBoxLayout(form);
    QPointer<SalesController> s(sales);
    auto* close = new SecondaryButton({.height = 36, .text = QStringLiteral("✕"), .onClick = [] {
                                           if (Feedback* f = Feedback::instance()) f->closeDialog();
                                       }});
    close->setFixedWidth(40);
    column->addWidget(close, 0, Qt::AlignTrailing);
    auto* user = new QLineEdit(form);
    user->setObjectName(QStringLiteral("supervisorId"));
    user->setPlaceholderText(partsText("user_id_label"));
    // Filled before the handlers below are connected, so the first text is not written back.
    // cancelOrder empties both controller fields beforehand, which is why the form opens blank.
    user->setText(sales->supervisorUserId);
    auto* password = new QLineEdit(form);
    password->setObjectName(QStringLiteral("supervisorPassword"));
    password->setPlaceholderText(partsText("enter_transaction_password_label"));
    password->setEchoMode(QLineEdit::Password);
    password->setText(sales->supervisorPassword);
    // Each keystroke goes straight into the controller, because the check started by the continue
    // button takes no arguments. The weak pointer covers a dialog that outlives the controller.
    QObject::connect(user, &QLineEdit::textChanged, form, [s](const QString& t) {
        if (s) s->supervisorUserId = t;
    });
    QObject::connect(password, &QLineEdit::textChanged, form, [s](const QString& t) {
        if (s) s->supervisorPassword = t;
    });
    column->addWidget(user);
    column->addWidget(password);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    // Clearing the two fields also empties the controller's copies through their textChanged
    // handlers. The raw pointers hold because the button and the fields belong to the same form.
    auto* reset = new SecondaryButton({.height = 50, .text = partsText("reset_label"), .color = AppColors::secondaryOrange(),
                                       .textColor = AppColors::white(), .onClick = [user, password] {
                                           user->clear();
                                           password->clear();
                                       }});
    reset->setFixedWidth(120);
    auto* proceed = new SecondaryButton({.height = 50, .text = partsText("continue_label"), .color = AppColors::confirmGreen(),
                                         .textColor = AppColors::white(), .onClick = [s] {
                                             // A second tap while the sales controller is loading
                                             // is ignored, so that two checks do not run at once.
                                             if (s && !s->isLoading)
                                                 sales_reply::detach(s->getValidateSuperVisor(), "the supervisor check");
                                         }});
    proceed->setObjectName(QStringLiteral("supervisorContinue"));
    proceed->setFixedWidth(120);
    row->addWidget(reset);
    row->addWidget(proceed);
    column->addLayout(row);
    return form;
}

SecondaryButton* barButton(const QString& text, const QColor& color, const char* name, Callback onClick) {
    auto* b = new SecondaryButton({.height = 40, .text = text, .padding = Spacing::h(16), .color = color,
                                   .textColor = AppColors::white(), .onClick = std::move(onClick)});
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Digits, one separator, two decimals; no sign. A keystroke that leaves the
// field out of that form is refused, whatever the text was set to before.
class AmountValidator : public QValidator {
public:
    using QValidator::QValidator;
    // An unfinished text is reported as Acceptable and not as Intermediate, because QLineEdit
    // holds back returnPressed until its validator accepts the text. Invalid makes it drop the
    // keystroke.
    State validate(QString& input, int&) const override {
        return amount_input::isAmountInProgress(input) ? Acceptable : Invalid;
    }
};

} // namespace

namespace payment_screens {

bool isDeliveryOrder(const SalesController* sales) {
    if (!sales) return false;
    return sales->orderTypeIs(kDelivery);
}

// Fills the amounts again whenever the order's total differs from the amount due, and also while
// that amount is zero or unset. With 100 received and a total going from 50 to 60, the due becomes
// 60 and the balance 40. A delivery order is taken as paid in full: received 60, balance 0.
void syncAmountsDesktop(PaymentController* payment, const SalesController* sales) {
    if (!payment || !sales || !sales->orderResponse.data) return;
    PaymentRequestModel& r = payment->paymentRequest;
    const double total = sales->orderResponse.data->totalDisplayAmt;
    const double due = r.amountToBeCollected.value_or(0.0);
    // With the total unchanged, nothing is written, so amounts the cashier has typed survive a
    // repeated call.
    if (due != 0.0 && due == total) return;
    r.amountToBeCollected = total;
    if (isDeliveryOrder(sales)) {
        r.amountReceived = total;
        r.amountBalance = 0.0;
    } else {
        r.amountBalance = r.amountReceived - total;
    }
}

// Unlike the desktop variant, this fills the request only while the amount due is zero or unset;
// later calls leave it alone, whatever the order's total is by then. The due comes from the
// order's money and not from its display total.
void syncAmountsMobile(PaymentController* payment, const SalesController* sales) {
    if (!payment || !sales || !sales->orderResponse.data) return;
    PaymentRequestModel& r = payment->paymentRequest;
    if (r.amountToBeCollected.value_or(0.0) != 0.0) return;
    // The amount due as the order's money holds it.
    const double due = amountOf(orderMoneyOf(*sales->orderResponse.data).due);
    r.amountToBeCollected = due;
    if (isDeliveryOrder(sales)) r.amountReceived = due;
    r.amountBalance = order_money::inHalalas(r.amountReceived) - due;
}

// Decides whether the pay button is offered, and on the way writes a fresh amountBalance into the
// request, so a call is not a mere question. For cash and a total of 100, 80 received gives a
// balance of -20 and hides the button, while 120 gives 20 and passes. A bank payment outside the
// split mode is not held back by a shortfall.
bool makePaymentShown(PaymentController* payment, const SalesController* sales) {
    if (!payment) return false;
    PaymentRequestModel& r = payment->paymentRequest;
    const double total = sales && sales->orderResponse.data ? sales->orderResponse.data->totalDisplayAmt
                                                            : r.amountToBeCollected.value_or(0.0);
    r.amountBalance = round2(r.amountReceived) - round2(total);
    // Rounded once more because the difference of two rounded doubles can carry a binary
    // remainder: 0.30 - 0.20 is not exactly 0.10.
    const double b = round2(*r.amountBalance);
    const double c = round2(r.amountReceived);
    const double d = round2(r.amountToBeCollected.value_or(0.0));
    const QString& kind = payment->selectedPaymentType;
    const bool isSplit = kind == kMultiple || split(payment);
    if (b < 0 && (isSplit || kind == kCash)) return false;
    // The amount due may differ from the order's total tested above. With a total of 100, a due of
    // 110 and 105 received, the balance is 5, yet cash is still refused here.
    if (c < d && kind == kCash) return false;
    // Credit needs a named creditor account and the full amount, except on a delivery order, where
    // neither is asked for.
    if (kind == kCredit && !isDeliveryOrder(sales) &&
        (r.creditorAccount.value_or(QString()).isEmpty() || c < d))
        return false;
    const HomeController* home = registered<HomeController>();
    // While the terminal is ready for a card, the bank payment is not offered by hand.
    // PaymentBottomView rebuilds its pay region when this flag changes, so the button follows it.
    if (home && home->isTerminalReady() && kind == kBank) return false;
    return true;
}

bool discountAllowed() {
    const TerminalController* terminal = registered<TerminalController>();
    return terminal && terminal->discountPermission;
}

// Checks the typed discount and hands it to the sales controller with its kind, AM for an amount
// or PE for a percentage; an unset or other kind is treated as AM. Each refusal shows a toast and
// leaves the order's discount as it was.
void applyDiscount(PaymentController* payment) {
    SalesController* sales = registered<SalesController>();
    if (!payment || !sales || !discountAllowed()) return;
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    const QString kind = payment->paymentRequest.discountCalcType.value_or(QStringLiteral("AM")) == QLatin1String("PE")
                             ? QStringLiteral("PE")
                             : QStringLiteral("AM");
    const QString text = payment->discountController.trimmed();
    if (text.isEmpty()) {
        // An emptied field is passed on as a discount of 0, whereas a typed 0 is refused below as
        // not valid.
        sales->calculateDiscount(kind, 0.0);
        return;
    }
    const std::optional<double> value = amount_input::parseAmount(text);
    if (!value || *value <= 0.0 || (kind == QLatin1String("PE") && *value > 100.0)) {
        failedToast(partsText("error_label"), partsText("amount_not_valid_label"));
        return;
    }
    const TerminalController* terminal = registered<TerminalController>();
    const double ceiling = terminal ? terminal->maxDiscountAmount : 0.0;
    // Without an order this is 0, so the test below refuses an amount that rounds to more than
    // nothing.
    const double orderAmount =
        sales->orderResponse.data ? sales->orderResponse.data->totalOrderAmt.value_or(0.0) : 0.0;
    // The ceiling bounds the discount's amount, whatever way it was typed.
    const double amount = kind == QLatin1String("PE") ? *value * orderAmount / 100.0 : *value;
    // For 10 percent of an order of 250 the amount is 25: a ceiling of 20 refuses it, a ceiling of
    // 30 lets it through. An amount above the order itself is refused too, even under the ceiling,
    // and the message names the ceiling in both cases.
    if (round2(amount) > round2(ceiling) || round2(amount) > round2(orderAmount)) {
        failedToast(partsText("max_discount_exceeded_label"), partsText("max_discount_amount_label") + QStringLiteral(" ") +
                                                             plainNum(ceiling));
        return;
    }
    // The value goes on as it was typed, so a percentage stays a percentage and is not replaced by
    // the amount worked out for the check.
    sales->calculateDiscount(kind, *value);
}

// The offline test comes first, so a refused tap leaves the focus and the typed code in place.
void applyPromo(PaymentController* payment) {
    if (!payment) return;
    if (!online()) {
        offlineToast();
        return;
    }
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    sales_reply::detach(payment->checkPromo(), "the promo check");
}

// Called by Enter in the coupon field as well, whose weak pointer may have turned null by then;
// hence the test on entry.
void applyCoupon(PaymentController* payment) {
    if (!payment) return;
    if (!online()) {
        offlineToast();
        return;
    }
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    sales_reply::detach(payment->checkCoupon(), "the coupon check");
}

void openCouponScanner() {
    if (!online()) {
        offlineToast();
        return;
    }
    framedScannerDialog();
}

// Reached from the customer button on the desktop and from the loyalty button on mobile. The
// previous customer's details are cleared and the region told before the dialog opens, so the
// dialog does not start from them.
void customerAction(PaymentController* payment) {
    if (!payment) return;
    if (!online()) {
        offlineToast();
        return;
    }
    payment->isAddCustomer = false;
    payment->clearCustomerDetails();
    payment->update({QStringLiteral("payment-add-customer")});
    addCustomerAlertTile(payment);
}

// Puts the sales side, the terminal link and the payment request back to their start for the next
// order. Each part is done for whichever controllers are registered, so a null payment still
// resets the sale.
void newOrder(PaymentController* payment) {
    SalesController* sales = registered<SalesController>();
    const AuthController* auth = registered<AuthController>();
    const QString merchant = auth ? auth->merchantType : QString();
    if (sales) {
        sales->resetPrice();
        // A store has its own order type and clears the delivery and drive-thru marks; other
        // merchants also leave the reservation view and the invoice list. Without an
        // AuthController the merchant is empty and the order type becomes take-out.
        if (merchant == QLatin1String("STORE")) {
            sales->selectedOrderType = QStringLiteral("STORE");
            sales->clearItemsFromCart();
            sales->isDelivery = false;
            sales->isDriveThru = false;
            sales->update({QStringLiteral("pending-view"), QStringLiteral("cart-update"), QStringLiteral("sales-types")});
        } else {
            if (CommonController* common = registered<CommonController>()) {
                common->isReservationOrder = false;
                common->reservationOrderView = false;
                common->update({QStringLiteral("reserv-view")});
            }
            sales->invoiceListMode = false;
            sales->selectedOrderType = merchant == QLatin1String("SERVICE") ? QStringLiteral("external_service_label")
                                       : merchant == QLatin1String("FUEL")  ? QStringLiteral("eat_in_label")
                                                                            : QStringLiteral("take_out_label");
            sales->clearItemsFromCart();
            sales->update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
        }
    }
    // The link is closed before the terminal flags are lowered. The flags are observed by the pay
    // button, which may therefore rebuild here, still against the old request.
    if (payment) payment->closeSocket();
    if (HomeController* home = registered<HomeController>()) {
        home->isTerminalReady.set(false);
        home->isTerminalResponse.set(false);
    }
    if (payment) {
        // Replacing the whole model drops the amounts, the split flag and the discount kind
        // together. The update must follow it, since widgets built earlier still show the old
        // values.
        payment->paymentRequest = PaymentRequestModel();
        payment->update({QStringLiteral("payment-types"), QStringLiteral("payment-amount"), QStringLiteral("cash-total")});
    }
}

// There are three outcomes: a merchant without the supervisor setting is refused, a user holding
// the cancel permission cancels at once, and anyone else is asked for a supervisor's credentials.
void cancelOrder(PaymentController*) {
    SalesController* sales = registered<SalesController>();
    const AuthController* auth = registered<AuthController>();
    if (!sales || !auth) return;
    const std::optional<Setting>& setting = auth->merchantDetailsModel.setting;
    // A missing setting, or one without a value, reads as N and so leads to the refusal.
    const bool superRule = setting && setting->posCancelSuperPermission.value_or(QStringLiteral("N")) == QLatin1String("Y");
    if (!superRule) {
        // As the cart panel's cancel: such a merchant cancels nothing here.
        failedToast(partsText("error_label"), partsText("permission_required_label"));
        return;
    }
    if (auth->hasPermission(kCancelPermission)) {
        QPointer<SalesController> s(sales);
        const QString orderId = sales->orderResponse.data ? sales->orderResponse.data->orderId.value_or(QString()) : QString();
        // The answer may come after the controller is gone, so the callback holds it weakly.
        sales->cancelOrder(orderId, [s](bool done) {
            if (s) s->reservationCancelled(done);
        });
        return;
    }
    // Must precede the building of the form, which fills its fields from these two values;
    // otherwise the credentials of an earlier attempt would appear in it.
    sales->supervisorUserId = QStringLiteral("");
    sales->supervisorPassword = QStringLiteral("");
    const QSize window = ViewMetrics::windowSize();
    AlertFrame frame;
    // A window at least as wide as it is high gets 500, or half its width when it is no wider than
    // 500; an upright one gets its width less 50. So 1280 by 800 gives 500, 480 by 400 gives 240
    // and 400 by 800 gives 350.
    frame.height = 300;
    frame.width = window.width() >= window.height() ? (window.width() > 500 ? 500 : window.width() / 2)
                                                    : window.width() - 50;
    alert(transactionPasswordForm(sales), frame);
}

void makePayment(PaymentController* payment, QWidget* from) {
    Q_UNUSED(from);
    // One payment at a time: a tap while one runs is ignored.
    if (!payment || payment->isPaymentLoading) return;
    sales_reply::detach(submit(QPointer<PaymentController>(payment)), "the payment");
}

} // namespace payment_screens

namespace ps = payment_screens;

// Tells whether a kind can be chosen now. Credit cannot be part of a split payment, and the wallet
// is listed but not offered. On the desktop the multiple entry needs both cash and bank: with bank
// disabled it is unusable there, while on mobile it still works. An unknown kind is unusable.
bool PaymentTypeSelectionView::usable(const PaymentController* p, const QString& kind, bool mobile) {
    if (!p) return false;
    if (kind == kCash) return !disabled(p, 0);
    if (kind == kBank) return !disabled(p, 1);
    if (kind == kCredit) return !disabled(p, 2) && !split(p);
    if (kind == kWallet) return false;
    if (kind == kMultiple) return !disabled(p, 4) && (mobile || (!disabled(p, 0) && !disabled(p, 1)));
    return false;
}

// Applies a choice to the controller first and announces the regions last, because the rebuilt
// widgets read the new state. An unusable kind changes no selection.
void PaymentTypeSelectionView::tap(PaymentController* p, const QString& kind, bool mobile) {
    if (!p) return;
    const QStringList all{QStringLiteral("payment-types"), QStringLiteral("payment-amount"), QStringLiteral("cash-total")};
    if (kind == kCash) {
        if (!usable(p, kind, mobile)) return;
        // Outside the split mode a new kind starts with fresh amounts; within it, the parts
        // already entered have to survive the switch.
        if (!split(p)) p->amountReset();
        p->selectedPaymentType = kCash;
        p->update({QStringLiteral("payment-types"), QStringLiteral("cash-total")});
    } else if (kind == kBank) {
        // Branches off before the usable() test, because mobileBankTap makes its own test once the
        // brands have been fetched.
        if (mobile) {
            sales_reply::detach(mobileBankTap(QPointer<PaymentController>(p)), "the bank choice");
            return;
        }
        if (!usable(p, kind, mobile)) return;
        // A fresh link to the terminal for this choice.
        p->closeSocket();
        p->paymentConnectSocket();
        // The device status is asked for after the socket is opened anew, and only for a payment
        // by card alone.
        if (!split(p)) p->checkDeviceStatus();
        if (!p->bankListResponse.data || p->bankListResponse.data->isEmpty())
            sales_reply::detach(p->fetchBankData(), "the card brands");
        if (!split(p)) {
            p->creditMobileController = QStringLiteral("");
            p->amountReset();
            p->update({QStringLiteral("payment-amount")});
        }
        p->selectedPaymentType = kBank;
        p->update({QStringLiteral("payment-types"), QStringLiteral("cash-total")});
    } else if (kind == kCredit) {
        if (!usable(p, kind, mobile)) return;
        p->selectedPaymentType = kCredit;
        p->creditMobileController = QStringLiteral("");
        // On mobile the amounts entered so far are kept when switching to credit.
        if (!mobile) p->amountReset();
        p->update({QStringLiteral("payment-types")});
        p->update({QStringLiteral("payment-amount"), QStringLiteral("cash-total")});
    } else if (kind == kMultiple) {
        // This comes before the usable() test on purpose: on mobile the entry stays tappable while
        // unavailable, and such a tap clears the amounts and nothing else.
        if (mobile) p->amountReset();
        if (!usable(p, kind, mobile)) return;
        p->amountReset();
        toggleSplit(p);
        // All three regions are announced, since the switch alters the selected kind, the amounts
        // and the totals at once.
        p->update(all);
    }
}

// The last return covers the multiple entry and also any kind not known here.
QString PaymentTypeSelectionView::kindIcon(const QString& kind) {
    if (kind == kCash) return QStringLiteral("cash");
    if (kind == kBank) return QStringLiteral("bank_card");
    if (kind == kCredit) return QStringLiteral("credit_account");
    if (kind == kWallet) return QStringLiteral("wallet");
    return QStringLiteral("split_payment");
}

PaymentTypeSelectionView::PaymentTypeSelectionView(PaymentController* payment, bool mobile, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PaymentTypeSelectionView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<PaymentController> p(payment);
    // The builder runs again on each update of this region and makes the whole row anew, so
    // nothing may be kept in the buttons: what must last belongs in the controller.
    layout->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-types")}, [p, mobile]() -> QWidget* {
        if (!p) return nullptr;
        auto* row = new QWidget();
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(8);
        QStringList kinds{kCash, kBank, kCredit};
        if (!mobile) kinds << kWallet;
        kinds << kMultiple;
        const int width = ViewMetrics::windowWidth();
        const bool rtl = layoutIsRightToLeft();
        for (const QString& kind : kinds) {
            const bool canUse = usable(p, kind, mobile);
            const bool chosen = kind == p->selectedPaymentType;
            QString text = trKey(kind);
            // The check mark is what shows the split mode, because toggleSplit selects cash and
            // leaves this entry without the chosen colour.
            if (kind == kMultiple) text = (split(p) ? QStringLiteral("☑ ") : QStringLiteral("☐ ")) + text;
            // Unusable takes precedence over chosen: a selected kind that has since been disabled
            // is drawn clear and not blue.
            const QColor color = !canUse ? QColor(Qt::transparent) : chosen ? AppColors::mainBlue() : AppColors::lightPanel();
            const QColor textColor = !canUse ? AppColors::muted() : chosen ? AppColors::white() : AppColors::slate();
            auto* b = new SecondaryButton({.height = mobile ? 45 : 40, .text = text, .padding = Spacing::h(mobile ? 2 : 8),
                                           .color = color, .textColor = textColor, .onClick = [p, kind, mobile] {
                                               if (p) tap(p, kind, mobile);
                                           }});
            // An unusable entry lies flat on the page: no shadow, which under
            // a clear fill would grey the whole entry, and a grey label that
            // follows the theme so that it stays readable on the light page.
            if (!canUse) {
                b->setShadows({});
                b->label()->setStyleSource([](const ThemeData& t) {
                    ThemeTextStyle style = t.displayLarge;
                    style.color = t.dark ? AppColors::muted() : AppColors::mutedOnLight();
                    return style;
                });
            }
            // The kind's picture before its label, both centred together; on a
            // phone, where four entries share the width, the picture stands
            // above the label so that the name is shown whole.
            auto* glyph = new IconView(kindIcon(kind), 20, !canUse ? AppColors::muted() : textColor, b->body());
            glyph->setObjectName(QStringLiteral("kindIcon"));
            QBoxLayout* inner = b->bodyLayout();
            if (mobile) inner->setDirection(QBoxLayout::TopToBottom);
            // The label gives up its stretch so that the two equal stretches at the ends can
            // centre the group. The indices depend on the order of the calls: stretch at 0,
            // picture at 1, gap at 2, with the label pushed behind them.
            inner->setStretchFactor(b->label(), 0);
            inner->insertStretch(0, 1);
            inner->insertWidget(1, glyph, 0, mobile ? Qt::AlignHCenter : Qt::AlignVCenter);
            inner->insertSpacing(2, mobile ? 1 : 6);
            inner->addStretch(1);
            b->setObjectName(QStringLiteral("kind_") + kind);
            b->setProperty("chosen", chosen);
            // The mobile multiple entry clears the amounts even while unavailable.
            b->setEnabled(canUse || (mobile && kind == kMultiple));
            if (mobile) {
                h->addWidget(b, 1);
            } else {
                // The least width is a share of the window: at 1280 pixels an ordinary entry gets
                // 103, the multiple entry 160, and the wallet 128 when the layout runs right to
                // left.
                double share = 0.081;
                if (kind == kWallet) share = rtl ? 0.10 : 0.081;
                if (kind == kMultiple) share = 0.125;
                b->setMinimumWidth(int(width * share));
                h->addWidget(b);
            }
        }
        if (!mobile) h->addStretch(1);
        return row;
    }));
}

// Builds the bar once and leaves the changing buttons to two regions inside it. The customer
// button stands in the first row on the desktop, whereas mobile reaches the same action from a
// second row.
PaymentBottomView::PaymentBottomView(PaymentController* payment, bool mobile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PaymentBottomView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* first = new QWidget(this);
    auto* flow = new FlowLayout(first, 10);
    QPointer<PaymentController> p(payment);
    QPointer<QWidget> self(this);
    if (!mobile)
        flow->addWidget(barButton(partsText("add_select_customer_label"), AppColors::secondaryOrange(), "customerButton", [p] {
            ps::customerAction(p);
        }));
    flow->addWidget(barButton(partsText("new_order_label"), AppColors::dangerRed(), "newOrderButton", [p] { ps::newOrder(p); }));
    flow->addWidget(new RebuildRegion(payment, {QStringLiteral("payment-types")}, [p]() -> QWidget* {
        // Only cash and split payments offer a reset of the amounts. Returning no widget leaves
        // the region empty, so the button comes and goes with the chosen kind.
        if (!p || !(p->selectedPaymentType == kCash || split(p))) return nullptr;
        return barButton(partsText("reset_label"), AppColors::mainBlue(), "resetButton", [p] {
            if (p) p->amountReset();
        });
    }));
    // Also rebuilt on a change of kind: the rules depend on it.
    auto* pay = new RebuildRegion(payment, {QStringLiteral("payment-amount"), QStringLiteral("payment-types")},
                                  [p, self]() -> QWidget* {
        if (!p) return nullptr;
        const SalesController* sales = registered<SalesController>();
        // Asked afresh on each rebuild, which also brings the request's balance up to date. As
        // this comes before the loading test, the busy button too is hidden once the rules no
        // longer hold.
        if (!ps::makePaymentShown(p, sales)) return nullptr;
        if (p->isPaymentLoading) {
            auto* busy = new SecondaryLoadingButton({.height = 40, .width = 140, .color = AppColors::confirmGreen()});
            busy->setObjectName(QStringLiteral("payLoading"));
            return busy;
        }
        return barButton(partsText("make_payment_label"), AppColors::confirmGreen(), "makePaymentButton", [p, self] {
            ps::makePayment(p, self);
        });
    });
    // The card terminal taking a card hides the button as well.
    if (HomeController* home = registered<HomeController>())
        connect(&home->isTerminalReady, &ObservableBase::changed, pay, [pay] { pay->rebuild(); });
    flow->addWidget(pay);
    column->addWidget(first);
    if (!mobile) return;
    auto* second = new QWidget(this);
    auto* flow2 = new FlowLayout(second, 10);
    flow2->addWidget(barButton(partsText("loyalty_program_label"), AppColors::secondaryOrange(), "loyaltyButton", [p] {
        ps::customerAction(p);
    }));
    // The merchant type is read once, while the bar is built; a later change does not add or
    // remove the cancel button.
    const AuthController* auth = registered<AuthController>();
    if (auth && auth->merchantType == QLatin1String("FUEL"))
        flow2->addWidget(barButton(partsText("cancel_order_label"), AppColors::dangerRed(), "cancelOrderButton", [p] {
            payment_screens::cancelOrder(p);
        }));
    column->addWidget(second);
}

// Binds a line edit to one of the controller's text members, chosen by a member pointer, in both
// directions: typing writes the member, and the controller's updated signal brings a changed
// member back into the field.
QLineEdit* payment_screens::entryField(PaymentController* payment, QString PaymentController::*text,
                                       const QString& hint, const char* name, bool amount,
                                       std::function<void()> onEnter) {
    auto* field = new QLineEdit();
    field->setObjectName(QString::fromLatin1(name));
    field->setPlaceholderText(hint);
    field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    field->setFixedHeight(35);
    QPointer<PaymentController> p(payment);
    // Set before the handlers are connected, so the first fill does not write back to the
    // controller.
    if (p) field->setText((*p).*text);
    if (amount) {
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The validator belongs to the field and goes with it. It judges typing, not texts put in
        // by setText.
        field->setValidator(new AmountValidator(field));
    }
    QObject::connect(field, &QLineEdit::textChanged, field, [p, text](const QString& now) {
        if (p) (*p).*text = now;
    });
    // The controller may put another text in (a discount lowered to what the
    // other adjustments leave, a field emptied once applied): the field shows it.
    if (p)
        QObject::connect(p.data(), &PaymentController::updated, field, [p, text, field] {
            // The comparison leaves an equal text alone, which keeps the cursor in place while the
            // cashier types and ends the echo between the field and the controller.
            if (p && field->text() != (*p).*text) field->setText((*p).*text);
        });
    if (onEnter) QObject::connect(field, &QLineEdit::returnPressed, field, onEnter);
    return field;
}

QLineEdit* payment_screens::couponField(PaymentController* payment, bool scannerActive) {
    QPointer<PaymentController> p(payment);
    QLineEdit* field = ps::entryField(payment, &PaymentController::couponCodeController, partsText("coupons_label"),
                                  "couponField", false, [p] { ps::applyCoupon(p); });
    field->setMaxLength(40);
    QAction* scan = field->addAction(QIcon(QStringLiteral(":/icons/barcode.svg")), QLineEdit::TrailingPosition);
    scan->setObjectName(QStringLiteral("couponScanner"));
    // The scan icon remains visible when scanning is not active, but cannot be triggered; typing a
    // code and pressing Enter still works.
    scan->setEnabled(scannerActive);
    QObject::connect(scan, &QAction::triggered, field, [] { ps::openCouponScanner(); });
    return field;
}

// An unset kind is shown as an amount, matching the AM default in applyDiscount.
QWidget* payment_screens::discountKindDropDown(PaymentController* payment) {
    QPointer<PaymentController> p(payment);
    const bool percent = payment && payment->paymentRequest.discountCalcType.value_or(QString()) == QLatin1String("PE");
    auto* tile = new DropDownTile(partsText(percent ? "percentage_label" : "amount_label"),
                                  {partsText("amount_label"), partsText("percentage_label")}, [p](const QString& item) {
                                      if (!p) return;
                                      // The picked item is a translated label, so it is compared
                                      // with the translation and not with a key. Whatever is not
                                      // the amount label becomes PE.
                                      p->paymentRequest.discountCalcType = item == partsText("amount_label")
                                                                               ? QStringLiteral("AM")
                                                                               : QStringLiteral("PE");
                                      p->update({QStringLiteral("payment-types")});
                                  });
    tile->setObjectName(QStringLiteral("discountKind"));
    return tile;
}

QWidget* payment_screens::entryButton(const QString& text, const char* name, bool active, std::function<void()> onClick) {
    auto* b = new SecondaryButton({.height = 35, .text = text, .padding = Spacing::h(12),
                                   .color = active ? AppColors::confirmGreen() : AppColors::muted(),
                                   .textColor = AppColors::white(), .onClick = std::move(onClick)});
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(active);
    // Taking the hinted width as the minimum keeps a narrow row from squeezing the label.
    b->setMinimumWidth(b->sizeHint().width());
    return b;
}

// Stands in for a field or drop-down that may not be used: it has no click handler and is
// disabled, and the arrow only imitates the look of a drop-down.
QWidget* payment_screens::inactiveBox(const QString& text, bool arrow) {
    auto* b = new SecondaryButton({.height = 35, .text = arrow ? text + QStringLiteral("  ▾") : text,
                                   .padding = Spacing::h(12), .color = AppColors::lightPanel(),
                                   .textColor = AppColors::muted()});
    b->setObjectName(QStringLiteral("inactiveBox"));
    b->setEnabled(false);
    b->setMinimumWidth(b->sizeHint().width());
    return b;
}

// Ties the scroll bar and the controller's scroll offset together in both directions. The held
// target is shared by three handlers and lives as long as their connections, which end with the
// scroll area.
void payment_screens::followScroll(QScrollArea* scroll) {
    CommonController* common = registered<CommonController>();
    if (!common || !scroll) return;
    QScrollBar* bar = scroll->verticalScrollBar();
    QPointer<CommonController> c(common);
    // A jump may go past the room laid out so far: the keyboard's spacer grows
    // in the same step as the jump above it, and the list makes room for it
    // only when laid out again. The bar would stop at its old end and keep
    // that, so the jump is held until the range reaches it, or until the
    // cashier scrolls.
    auto held = std::make_shared<std::optional<int>>();
    QObject::connect(&common->scrollController, &ObservableBase::changed, scroll, [c, bar, held] {
        if (!c) return;
        const int offset = int(c->scrollController());
        // This ends the echo, and it must come before the held target is set. With a bar ending at
        // 600, a jump to 700 holds 700 and stops the bar at 600; the bar then reports 600 back
        // through the controller, and this return keeps that echo from wiping the 700.
        if (bar->value() == offset) return;
        *held = offset > bar->maximum() ? std::optional<int>(offset) : std::nullopt;
        bar->setValue(offset);
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, scroll, [bar, held](int, int maximum) {
        // A range that has grown only part of the way, say to 650 for a target of 700, keeps the
        // target waiting. At 750 the jump is finished.
        if (!*held || **held > maximum) return;
        // Copied out before the reset, which empties the shared value.
        const int offset = **held;
        held->reset();
        bar->setValue(offset);
    });
    // The bar emits this for the cashier's own scrolling and not for setValue, so the jumps made
    // here do not cancel themselves.
    QObject::connect(bar, &QScrollBar::actionTriggered, scroll, [held](int) { held->reset(); });
    QObject::connect(bar, &QScrollBar::valueChanged, scroll, [c](int value) {
        if (c) c->scrollController.set(double(value));
    });
}

// Turns a change of the keyboard's rectangle into the inset flag and, when the keyboard first
// appears, one jump of the list. A keyboardRectangle function set on the controller takes the
// place of the one from Qt; an empty rectangle means that the keyboard is gone.
void payment_screens::followKeyboard(PaymentController* payment) {
    CommonController* common = registered<CommonController>();
    if (!common) return;
    const QRectF covered = common->keyboardRectangle ? common->keyboardRectangle()
                                                      : QGuiApplication::inputMethod()->keyboardRectangle();
    if (covered.isEmpty()) {
        common->keyboardInset.set(false);
        return;
    }
    // While the keyboard stays up, further changes of its rectangle cause no second jump that
    // would pull the list away from the cashier.
    if (common->keyboardInset()) return;
    // Raised before the jump, because the spacer grows on this signal and gives the list the room
    // to scroll into.
    common->keyboardInset.set(true);
    const bool splitMode = payment && split(payment);
    // A split payment jumps further: in a window 800 high by 176, otherwise by 80.
    const double offset = ViewMetrics::windowHeight() * (splitMode ? 0.22 : 0.10);
    runDetached(common->scrollUpdateJump(offset), QStringLiteral("the jump above the keyboard"));
}

// An empty strip for the scrolling column, 150 high while the keyboard inset is raised and 0
// otherwise. It also listens to the keyboard and passes changes to followKeyboard, so a screen
// without this spacer gets no jump from here.
QWidget* payment_screens::keyboardSpacer(PaymentController* payment) {
    auto* spacer = new QWidget();
    spacer->setObjectName(QStringLiteral("keyboardSpacer"));
    CommonController* common = registered<CommonController>();
    // The height is taken from the present state, since the spacer may be built while the keyboard
    // is already up and no signal would follow.
    spacer->setFixedHeight(common && common->keyboardInset() ? 150 : 0);
    if (!common) return spacer;
    QPointer<CommonController> c(common);
    QObject::connect(&common->keyboardInset, &ObservableBase::changed, spacer, [c, spacer] {
        if (c) spacer->setFixedHeight(c->keyboardInset() ? 150 : 0);
    });
    QPointer<PaymentController> p(payment);
    // The input method outlives the screen; with the spacer as context, the connection ends when
    // the spacer is destroyed.
    QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, spacer,
                     [p] { followKeyboard(p); });
    return spacer;
}
