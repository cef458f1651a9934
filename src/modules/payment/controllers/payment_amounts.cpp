// Entering what the customer hands over: notes and coins, a typed amount, the
// card parts of a split, the credit customer; and the card brand chosen.

#include "modules/payment/controllers/payment_controller.h"

#include "common/models/order_money.h"

#include "common/components/amount_input.h"
#include "common/services/feedback_routines.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <cmath>

namespace {

// These are label keys, compared with the selected payment type; they must stay untranslated.
const QString kCash = QStringLiteral("cash_label");
const QString kBank = QStringLiteral("bank_label");
const QString kBankCode = QStringLiteral("BNK");

double round4(double x) {
    return fmtFixed(x, 4).toDouble();
}

void failedToast(const QString& title, const QString& text) {
    showOKtoast(text, {.title = title, .toastType = ToastType::FAILED});
}

} // namespace

// Adds x to what was received and brings balance, card field and split parts into line. A negative
// x takes money back. Returns false, with the request unchanged, when the ceiling refuses the
// amount.
bool PaymentController::addReceived(double x, const QString& kind, const QString& pgChargeId, bool ceiling) {
    PaymentRequestModel& r = paymentRequest;
    const double due = round2(r.amountToBeCollected.value_or(0.0));
    const bool split = r.multiple.value_or(false);
    // Only a split's cash and card parts are held to the due: with 100 due and 60 received, 40 is
    // accepted and 50 refused. Outside a split more may be handed over, and the surplus becomes a
    // positive balance: 100 against 87.50 leaves 12.50.
    if (ceiling && split && (kind == kCash || kind == kBank) && round2(r.amountReceived + x) > due) {
        failedToast(trKey(QStringLiteral("mismatch_label")), trKey(QStringLiteral("amount_should_not_be_exceed_label")));
        update({QStringLiteral("payment-amount"), QStringLiteral("cash-total")});
        return false;
    }
    r.amountReceived = round2(r.amountReceived) + x;
    double balance = round2(r.amountReceived) - due;
    // A difference that is zero at four decimals is stored as exactly 0, never as a tiny remainder
    // or a minus zero.
    if (round4(balance) == 0.0) balance = 0.0;
    r.amountBalance = balance;
    // The card field is refilled with what is still open, so after 60 of 100 it proposes 40 as the
    // next part.
    bankAmountController = fmt2(due - round2(r.amountReceived));
    if (split) {
        if (kind == kCash) {
            multipleCashAmount += x;
        } else if (kind == kBank) {
            if (!r.orderPaymentSplit) r.orderPaymentSplit = QList<OrderPaymentSplit>();
            // A line is written only for money coming in; removeSplitLine passes a negative amount
            // after dropping its line itself.
            if (x > 0) {
                OrderPaymentSplit line;
                line.paymentMode = kBankCode;
                line.paymentAmount = plainNum(order_money::wire(x));
                line.pgChargeId = pgChargeId;
                r.orderPaymentSplit->append(line);
            }
        }
    }
    update({QStringLiteral("payment-amount"), QStringLiteral("cash-total")});
    return true;
}

void PaymentController::amountUpdate(double x) {
    addReceived(x, selectedPaymentType, selectedPgChargeId);
}

void PaymentController::amountUpdateByInput(double x) {
    // Replaces the received amount, where amountUpdate adds to it: a typed text stands for the
    // whole sum, so each keystroke must not pile up on the last.
    paymentRequest.amountReceived = x;
    paymentRequest.amountBalance = x - paymentRequest.amountToBeCollected.value_or(0.0);
    update({QStringLiteral("payment-amount")});
}

void PaymentController::cashAmountTyped(const QString& text) {
    cashAmountController = text;
    if (text.trimmed().isEmpty()) {
        // An emptied field takes back what had been typed: received falls to 0 and the balance to
        // minus the due.
        amountUpdateByInput(0.0);
        return;
    }
    const std::optional<double> amount = amount_input::parseAmount(text.trimmed());
    // Nothing is received by a text that is no amount or by 0.
    if (!amount || *amount <= 0.0) return;
    amountUpdateByInput(*amount);
}

void PaymentController::amountReset() {
    paymentRequest.amountReceived = 0.0;
    if (paymentRequest.orderPaymentSplit) paymentRequest.orderPaymentSplit->clear();
    // Nothing received means the whole due is open, shown as a negative balance: 80 due gives -80.
    paymentRequest.amountBalance = 0.0 - paymentRequest.amountToBeCollected.value_or(0.0);
    creditMobileController = QStringLiteral("");
    bankAmountController = QStringLiteral("");
    cashAmountController = QStringLiteral("");
    multipleCashAmount = 0.0;
    update({QStringLiteral("payment-amount"), QStringLiteral("payment-types"), QStringLiteral("cash-total")});
}

void PaymentController::hidePaymentTypes(const QList<int>& indexes) {
    for (int i : indexes)
        if (i >= 0 && i < paymentTypeDisabled.size()) {
            paymentTypeDisabled[i] = true;
            if (!hiddenPaymentTypes_.contains(i)) hiddenPaymentTypes_ << i;
        }
    update({QStringLiteral("payment-types")});
}

// Reads the card field and returns the part only if it may be taken. It records nothing, so both
// the terminal route and the manual route can ask it first.
std::optional<double> PaymentController::checkedCardPart() {
    const std::optional<double> part = amount_input::parseAmount(bankAmountController.trimmed());
    // A text that cannot be read as an amount ends here without a toast, unlike the two refusals
    // below.
    if (!part) return std::nullopt;
    if (*part <= 0.0) {
        failedToast(trKey(QStringLiteral("error_label")), trKey(QStringLiteral("amount_not_valid_label")));
        return std::nullopt;
    }
    const PaymentRequestModel& r = paymentRequest;
    // The same limit as in addReceived, tested here before a terminal is involved, since
    // recordApprovedCardPart no longer applies it.
    if (round2(r.amountReceived + *part) > round2(r.amountToBeCollected.value_or(0.0))) {
        failedToast(trKey(QStringLiteral("mismatch_label")), trKey(QStringLiteral("amount_should_not_be_exceed_label")));
        update({QStringLiteral("payment-amount"), QStringLiteral("cash-total")});
        return std::nullopt;
    }
    return part;
}

void PaymentController::addSplitCardPart() {
    if (!paymentRequest.multiple.value_or(false)) return;
    // Only whether a part is allowed matters here; the amount itself stays in the card field.
    if (!checkedCardPart()) return;
    // The part stays pending: it is recorded when the terminal approves it.
    checkDeviceStatus();
}

void PaymentController::addManualCardPart() {
    if (!paymentRequest.multiple.value_or(false)) return;
    const std::optional<double> part = checkedCardPart();
    if (!part) return;
    // No terminal takes part in this route, so the part is recorded at once.
    recordManualCardPart(*part);
}

bool PaymentController::recordManualCardPart(double part) {
    return addReceived(part, kBank, selectedPgChargeId);
}

bool PaymentController::recordApprovedCardPart(double part) {
    // The ceiling is off: the terminal has already approved this money, so refusing it would leave
    // a charged part out of the order.
    addReceived(part, kBank, selectedPgChargeId, false);
    // True once the parts cover the due. Both sides are rounded to cents, so float residue cannot
    // keep a fully paid order open.
    return round2(paymentRequest.amountReceived) >= round2(paymentRequest.amountToBeCollected.value_or(0.0));
}

void PaymentController::removeSplitLine(int index) {
    auto& lines = paymentRequest.orderPaymentSplit;
    if (!lines || index < 0 || index >= lines->size()) return;
    // The amount is copied out before removeAt, after which the line can no longer be read.
    const QString text = lines->at(index).paymentAmount.value_or(QString());
    lines->removeAt(index);
    update({QStringLiteral("payment-amount")});
    double value = 0.0;
    try {
        value = round2(wire::parseRealText(text));
    } catch (const WireError&) {
        value = 0.0; // a line that carries no number took nothing
    }
    // Lowers what was received; the line is gone, so no line is added.
    addReceived(-value, kBank, selectedPgChargeId);
}

void PaymentController::chooseCardBrand(const BankTypeModel& brand) {
    paymentBrand = brand.paymentBrand.value_or(QString(""));
    paymentBrandAr = brand.paymentBrandAr.value_or(QString(""));
    // The names and the charge id change together: later card lines carry this id, and
    // keepCardBrandChosen finds the brand again by it.
    selectedPgChargeId = brand.chargeIdText();
    update({QStringLiteral("bank-selection")});
}

void PaymentController::keepCardBrandChosen() {
    if (!bankListResponse.data || bankListResponse.data->isEmpty()) return;
    // The brand chosen stays, its names too: a new order clears the names
    // and keeps the choice, and a receipt printed without them names no card.
    for (const BankTypeModel& brand : *bankListResponse.data)
        if (!selectedPgChargeId.isEmpty() && brand.chargeIdText() == selectedPgChargeId) {
            paymentBrand = brand.paymentBrand.value_or(QString(""));
            paymentBrandAr = brand.paymentBrandAr.value_or(QString(""));
            return;
        }
    // Reached when nothing was chosen or the chosen id is not in the list: the first brand becomes
    // the choice, so a non-empty list leaves a brand selected.
    const BankTypeModel& first = bankListResponse.data->first();
    paymentBrand = first.paymentBrand.value_or(QString(""));
    paymentBrandAr = first.paymentBrandAr.value_or(QString(""));
    selectedPgChargeId = first.chargeIdText();
}

void PaymentController::searchCreditCustomer() {
    int digits = 0;
    for (QChar c : creditMobileController)
        if (c.isDigit()) ++digits;
    // Only digits count, so spaces, a plus sign or dashes neither help nor hurt: "055-1234" has
    // seven and passes.
    if (digits < 7) {
        failedToast(trKey(QStringLiteral("field_missing_label")), trKey(QStringLiteral("mobile_number_valid_label")));
        return;
    }
    sales_reply::detach(fetchCustomerByMobileNumberForCredit(), "the credit customer search");
}

void PaymentController::chooseCreditCustomer(int index) {
    if (!customerListResponse.data || index < 0 || index >= customerListResponse.data->size()) return;
    const CustomerByMobileResponse customer = customerListResponse.data->at(index);
    PaymentRequestModel& r = paymentRequest;
    // A customer without a limit counts as having 0, which covers no positive due.
    const double limit = customer.creditLimit.value_or(0.0);
    r.creditCustomerLimit = plainNum(limit);
    r.creditCustomerName = customer.customerName;
    r.creditCustomerMobile = customer.mobile ? QString::number(*customer.mobile) : QString("");
    const double due = r.amountToBeCollected.value_or(0.0);
    // Credit covers all or nothing: a limit of 500 against 320 due counts 320 as received with
    // balance 0, while a limit of 300 counts nothing and shows the limit in a toast.
    if (limit >= due) {
        r.amountReceived = due;
        r.amountBalance = 0.0;
    } else {
        r.amountReceived = 0.0;
        // The limit text can be dereferenced because it was set from the customer a few lines
        // above.
        failedToast(trKey(QStringLiteral("amount_should_not_be_exceed_label")),
                    trKey(QStringLiteral("maximum_credit_limit_label")) + QStringLiteral(" ") + *r.creditCustomerLimit);
    }
    r.creditorAccount =
        customer.accountDetails ? customer.accountDetails->accountCode.value_or(QString("")) : QString("");
    update({QStringLiteral("payment-amount")});
}
