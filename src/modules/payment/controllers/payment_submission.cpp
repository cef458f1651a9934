// Paying the open order: the request built from the order, the online call
// and what follows a payment, the offline result with its boxes, and the
// check of an order whose earlier payment got no answer.

#include "modules/payment/controllers/payment_controller.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/crenn/sales_boxes.h"
#include "common/crenn/store_feedback.h"
#include "common/models/order_money.h"
#include "modules/sales/controllers/order_money_of.h"
#include "common/models/payment_mode/payment_mode.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/payment/models/counter_sale_socket_model.h"
#include "modules/payment/models/qr_barcode_encoder.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/sale_steps.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/return_request_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

const QString kPaymentPath = QStringLiteral("api/auth/erp/counter/payment/init");
const QString kOrderDetailsPath = QStringLiteral("pos/v1/erp/counter/order/details");
const QString kSubmissionCash = QStringLiteral("cash_label");
const QString kSubmissionBank = QStringLiteral("bank_label");
const QString kCredit = QStringLiteral("credit_label");
const QString kEatIn = QStringLiteral("eat_in_label");
const QString kInitOrder = QStringLiteral("INITORDER");

void submissionFailedToast(const QString& text, const QString& titleKey = QStringLiteral("error_label")) {
    showOKtoast(text, {.title = trKey(titleKey), .toastType = ToastType::FAILED});
}

QDateTime paymentNow() {
    auto& registry = Registry::instance();
    if (registry.isRegistered<CommonController>())
        if (CommonController* common = registry.find<CommonController>(); common && common->clock)
            return common->clock();
    return QDateTime::currentDateTime();
}

bool isEatIn(const SalesController& sales) {
    return sales.orderTypeIs(kEatIn);
}

// A number held as text on a line; WireError when it is not one.
double lineNumber(const OptText& text) {
    return text ? wire::parseRealText(*text) : 0.0;
}

// Steps 2 to 9 of a payment: the request filled from the session, the
// terminal and the open order. WireError when a line's figures do not read.
QCoro::Task<> fillRequest(PaymentController& payment, SalesController& sales, const AuthController* auth) {
    PaymentRequestModel& r = payment.paymentRequest;
    OrderInitResponseModel& order = *sales.orderResponse.data;
    r.discountCalcType = QStringLiteral("");
    TerminalController* terminal = registered<TerminalController>();
    const std::optional<CurrentShift> shift = terminal ? terminal->currentShift : std::nullopt;
    r.cashierId = shift ? shift->openingUser : std::nullopt;
    r.couponBarcode = payment.couponCodeController;
    r.posTerminalId = terminal ? terminal->terminalId : QString();
    r.txnRefNo = order.orderId;
    r.displayOrderId = order.displayOrderId;
    const LanguageController* language = registered<LanguageController>();
    r.languageId = language && language->languageId == LanguageController::kEnglishId ? QStringLiteral("1")
                                                                                      : QStringLiteral("3");
    if (auth) {
        r.merchantName = auth->merchantDetailsModel.merchantName;
        r.merchantTinNo = auth->merchantDetailsModel.tinNo;
        r.companyCodeEncStr = auth->companyCodeEncr;
        r.branchCodeEncStr = auth->branchCodeEncr;
    }
    const ZatcaAddress& zatca = sales.zatcaAddress;
    MerchantAddress address;
    address.merchantId = zatca.merchantId;
    address.street = zatca.street;
    address.buildingNumber = zatca.buildingNumber;
    address.plotIdentificationNumber = zatca.plotIdentificationNumber;
    address.city = zatca.city;
    address.citySubDivision = zatca.citySubDivision;
    address.region = zatca.region;
    address.postalCode = zatca.postalCode;
    address.country = zatca.shortCode;
    MerchantAddressGlobalDetails global;
    global.street = zatca.street;
    global.buildingNumber = zatca.buildingNumber;
    global.plotIdentificationNumber = zatca.plotIdentificationNumber;
    global.city = zatca.city;
    global.citySubDivision = zatca.citySubDivision;
    global.region = zatca.region;
    global.country = zatca.shortCode;
    global.postalCode = zatca.postalCode;
    address.merchantAddressGlobalDetails = global;
    r.merchantAddress = address;
    r.zatcaApiMode = sales.zatcaApiMode;
    r.paymentMode = PaymentMode::paymentmodeCode().value(payment.selectedPaymentType);

    // Every figure sent is the order's money, settled at what is charged:
    // each summary's tax in halalas, and what each category charges (its
    // share of the amount due, split into its taxable part and VAT).
    const double toCollect = r.amountToBeCollected.value_or(0.0);
    const order_money::OrderMoney money =
        orderMoneyOf(order, toCollect > 0.0 ? std::optional<double>(toCollect) : std::nullopt);
    QList<TaxDetails> taxes = order.taxDetails.value_or(QList<TaxDetails>());
    for (qsizetype i = 0; i < taxes.size(); ++i)
        taxes[i].totalTaxAmount = size_t(i) < money.categories.size() ? amountOf(money.categories[size_t(i)].vat) : 0.0;
    if (order.taxDetails) order.taxDetails = taxes;
    const bool adjusted = money.adjusted();
    QList<TaxDetails> sentTaxes = taxes;
    // An order without a payable amount of its own keeps its summaries' figures.
    const bool settled = adjusted || money.payable > 0;
    for (qsizetype i = 0; settled && i < sentTaxes.size() && size_t(i) < money.categories.size(); ++i) {
        const order_money::CategoryMoney& c = money.categories[size_t(i)];
        TaxDetails& t = sentTaxes[i];
        t.totalTaxableAmount = amountOf(c.dueTaxable);
        t.totalTaxAmount = amountOf(c.dueVat);
        t.totalSaleValue = amountOf(c.dueTaxable + c.dueVat);
        t.displayTaxAmount = amountOf(c.dueVat);
        if (t.baseTaxableAmount) t.baseTaxableAmount = amountOf(c.taxable);
    }
    for (TaxDetails& t : sentTaxes) {
        if (t.totalTaxableAmount) t.totalTaxableAmount = order_money::wire(*t.totalTaxableAmount);
        if (t.baseTaxableAmount) t.baseTaxableAmount = order_money::wire(*t.baseTaxableAmount);
        if (t.totalSaleValue) t.totalSaleValue = order_money::wire(*t.totalSaleValue);
    }
    r.taxDetails = sentTaxes;

    QList<OrderItemList> lines;
    if (order.orderItemList) {
        size_t index = 0;
        for (OrderItems& line : *order.orderItemList) {
            const order_money::LineMoney* figures = index < money.lines.size() ? &money.lines[index] : nullptr;
            ++index;
            // The unit price before VAT as the order's money charges the
            // line (its taxable amount over its quantity, a fuel line's
            // amount as typed included), in halalas.
            const double count = lineNumber(line.purchaseCount);
            std::optional<double> unitTaxable;
            if (figures && count > 0.0 && std::isfinite(count))
                unitTaxable = order_money::wire(amountOf(figures->taxable) / count);
            if (!line.taxableUnitPrice || *line.taxableUnitPrice == 0.0)
                line.taxableUnitPrice = unitTaxable ? *unitTaxable
                                                    : sales.calculateItemTaxableAmount(line.taxDetails,
                                                                                       lineNumber(line.itemPrice));
            OrderItemList item;
            item.itemDetails = ItemDetailsName{line.itemName};
            item.taxDetails = line.taxDetails.value_or(QList<TaxCategories>());
            item.itemUnitPrice =
                plainNum(unitTaxable.value_or(order_money::wire(line.taxableUnitPrice.value_or(0.0))));
            item.purchaseCount = line.purchaseCount;
            // The line's taxable amount and VAT as the order's money holds them.
            if (figures) {
                item.taxableAmount = amountOf(figures->taxable);
                item.totalTax = amountOf(figures->vat);
            } else {
                const double taxable = lineNumber(line.purchaseCount) * line.taxableUnitPrice.value_or(0.0);
                item.taxableAmount = order_money::wire(taxable);
                item.totalTax = order_money::wire(line.totalAmount.value_or(0.0) - taxable);
            }
            lines.append(item);
        }
    }
    r.orderItemList = lines;

    // The e-invoice's totals add up: the lines less the allowances plus the
    // charges make the taxable amount charged, and with its VAT the amount
    // charged.
    r.lineExtensionAmount = amountOf(money.linesTaxable);
    r.taxExclusiveAmount = amountOf(money.dueTaxable);
    r.totalTaxableAmount = r.taxExclusiveAmount;
    r.totalTaxAmount = amountOf(money.dueVat);
    r.totalTax = r.totalTaxAmount;
    r.taxInclusiveAmount = amountOf(money.due);

    // Each allowance and charge is the figure the receipt's row prints, as
    // the order's money holds it: each sundry at its amount, and what the
    // cashier took off while paying (discount, promo, coupon, points) one
    // allowance of what the adjustments took off the taxable amount.
    QList<AllowancesList> allowances, charges;
    order_money::Halalas allowanceTotal = 0, chargeTotal = 0;
    const QList<OrderSundries> orderSundries = order.orderSundries.value_or(QList<OrderSundries>());
    for (qsizetype i = 0; i < orderSundries.size(); ++i) {
        const OrderSundries& sundry = orderSundries[i];
        const OptText type = sundry.billSundry ? sundry.billSundry->sundryType : std::nullopt;
        if (type != QStringLiteral("A") && type != QStringLiteral("S")) continue;
        const order_money::Halalas amount = size_t(i) < money.sundries.size() ? money.sundries[size_t(i)].amount : 0;
        AllowancesList entry;
        entry.billSundryName = sundry.billSundryName;
        entry.amount = amountOf(amount);
        entry.taxCategory = sundry.taxCategory;
        entry.taxableAmount = co_await payment.calculateTaxableAmount(sundry.taxCategory, *entry.amount);
        if (*type == QLatin1String("A")) {
            charges.append(entry);
            chargeTotal += amount;
        } else {
            allowances.append(entry);
            allowanceTotal += amount;
        }
    }
    if (adjusted) {
        const order_money::Halalas off =
            money.discount.taxable + money.points.taxable + money.promo.taxable + money.coupon.taxable;
        if (off > 0) {
            AllowancesList entry;
            entry.billSundryName = QString::fromUtf8(ReturnRequestModel::kDiscountAllowanceName);
            entry.amount = amountOf(off);
            entry.taxableAmount = entry.amount;
            allowances.append(entry);
            allowanceTotal += off;
        }
    }
    r.allowancesList = allowances;
    r.chargesList = charges;
    r.chargeTotal = fmt2(amountOf(chargeTotal));
    r.allowanceTotal = fmt2(amountOf(allowanceTotal));
    r.txnChannel = QStringLiteral("WIN");

    if (r.multiple.value_or(false)) {
        r.pgChargeId = payment.selectedPgChargeId;
        r.paymentType = QStringLiteral("MULTI");
        if (r.orderPaymentSplit) {
            const OptText cashCode = PaymentMode::paymentmodeCode().value(kSubmissionCash);
            // The cash part of an earlier try that failed is made again from
            // what is received now, never sent twice.
            r.orderPaymentSplit->removeIf([&](const OrderPaymentSplit& part) { return part.paymentMode == cashCode; });
            double parts = 0.0;
            for (const OrderPaymentSplit& part : *r.orderPaymentSplit)
                parts += lineNumber(part.paymentAmount);
            OrderPaymentSplit cash;
            cash.paymentMode = cashCode;
            cash.paymentAmount = plainNum(order_money::wire(r.amountReceived - parts));
            r.orderPaymentSplit->append(cash);
        }
    } else {
        r.paymentType = QStringLiteral("SINGL");
        if (payment.selectedPaymentType == kSubmissionBank) {
            r.pgChargeId = payment.selectedPgChargeId;
            // The card takes the amount due, whatever the cash fields hold.
            r.amountReceived = r.amountToBeCollected.value_or(0.0);
            r.amountBalance = 0.0;
        }
    }
    // The discount the receipt prints, in whole halalas: a percentage of an
    // order amount is a binary remainder (2.7760000000000002) until then.
    r.totalDiscountAmt = plainNum(amountOf(money.discount.amount));
    r.discountPerc = QStringLiteral("");
    r.companyCode = auth ? auth->companyCode : QString();
    r.branchCode = auth ? auth->branchCode : QString();
    r.isOrderOffline = !order.isOnlineOrder.value_or(false);
}

// The stored record of an order and its key.
std::optional<std::pair<CrennKey, OrderInitResponseModel>> storedOrderOf(const BoxImpl<OrderInitResponseModel>& orders,
                                                                         const QString& orderId) {
    for (const CrennKey& key : orders.keys()) {
        std::optional<OrderInitResponseModel> order = orders.get(key);
        if (order && order->orderId == orderId) return std::make_pair(key, std::move(*order));
    }
    return std::nullopt;
}

// The stored order as a payment leaves it: paid and, when the payment of it
// is at hand, with what it was charged and how: the amount collected, the
// payment's mode and type, and what was taken off while paying with the
// sundries and amount due it left, as the backend records them with a
// payment. A return and a reprint read them from the stored copy, also once
// the payment's own record has left with the upload.
OrderInitResponseModel paidImage(OrderInitResponseModel order, const PaymentRequestModel* payment = nullptr,
                                 const std::optional<OrderInitResponseModel>& open = std::nullopt) {
    order.paymentComplete = true;
    order.paymentStatus = QStringLiteral("P");
    if (!payment || !order.orderId || payment->txnRefNo != order.orderId) return order;
    const double charged = round2(payment->amountToBeCollected.value_or(0.0));
    if (!std::isfinite(charged) || charged <= 0.0) return order;
    order.netCollectedAmt = charged;
    order.totalDisplayAmt = charged;
    if (payment->paymentMode) order.paymentMode = payment->paymentMode;
    if (payment->paymentType) order.paymentType = payment->paymentType;
    if (open && open->orderId == order.orderId) {
        order.discountCalcType = open->discountCalcType;
        order.discountPerc = open->discountPerc;
        order.totalDiscountAmt = open->totalDiscountAmt;
        order.discountTax = open->discountTax;
        order.totalCustomerPointAmt = open->totalCustomerPointAmt;
        order.customerPointPerc = open->customerPointPerc;
        order.customerPointTax = open->customerPointTax;
        order.promoAmount = open->promoAmount;
        order.promoPerc = open->promoPerc;
        order.promoTax = open->promoTax;
        order.promoCode = open->promoCode;
        order.couponAmount = open->couponAmount;
        order.couponPerc = open->couponPerc;
        order.couponTax = open->couponTax;
        order.couponCode = open->couponCode;
        order.subTotal = open->subTotal;
        // A discount lowered the percentage sundries: the ones charged.
        if (open->orderSundries) order.orderSundries = open->orderSundries;
    }
    return order;
}

bool markedPaid(const OrderInitResponseModel& order) {
    return order.paymentComplete.value_or(false) || order.paymentStatus == QStringLiteral("P");
}

// The payment results of an order that a payment left half: the order was
// made offline and its stored record is not marked paid, yet results of it
// are stored and no payment request of it is. A payment stores its result,
// its request and the order's paid mark in one step, and a step left half is
// taken back through its intent (by the start-up pass, or before the next
// step of its sale); only damage to that intent, kept aside when its box
// opened, leaves such results behind. They are no payment: the order is
// still to be paid. Asked after the intents of the sale are settled.
QCoro::Task<std::vector<CrennKey>> resultsOfHalfPayment(QString user, QString orderId,
                                                        std::optional<OrderInitResponseModel> stored) {
    std::vector<CrennKey> half;
    if (orderId.isEmpty() || !stored || stored->isOnlineOrder.value_or(false) || markedPaid(*stored)) co_return half;
    auto results = co_await SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults());
    for (const CrennKey& key : results->keys()) {
        const std::optional<PaymentResponseModel> paid = results->get(key);
        if (paid && paid->txnRefNo == orderId) half.push_back(key);
    }
    if (half.empty()) co_return half;
    auto requests = co_await SalesBoxes::open<PaymentRequestModel>(SalesBoxes::paymentRequests(user));
    for (const CrennKey& key : requests->keys()) {
        const std::optional<PaymentRequestModel> request = requests->get(key);
        if (request && request->txnRefNo == orderId) co_return std::vector<CrennKey>();
    }
    co_return half;
}

// Whether an order has a payment already: the open order says so (an online
// "P"), its stored record is marked paid, or an offline result is stored
// (not one a payment left half).
// The stored record of an order made offline is all that counts of it: the
// open copy may have been read while a payment told failed still sat there.
QCoro::Task<bool> hasPayment(QString user, QString orderId, std::optional<OrderInitResponseModel> open) {
    if (orderId.isEmpty()) co_return false;
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user));
    const auto found = storedOrderOf(*orders, orderId);
    const bool madeOffline = found && !found->second.isOnlineOrder.value_or(false);
    if (!madeOffline && open && open->orderId == orderId && markedPaid(*open)) co_return true;
    if (found && markedPaid(found->second)) co_return true;
    std::optional<OrderInitResponseModel> stored;
    if (found) stored = found->second;
    const std::vector<CrennKey> half = co_await resultsOfHalfPayment(user, orderId, stored);
    auto results = co_await SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults());
    for (const CrennKey& key : results->keys()) {
        const std::optional<PaymentResponseModel> paid = results->get(key);
        if (paid && paid->txnRefNo == orderId && std::find(half.begin(), half.end(), key) == half.end())
            co_return true;
    }
    co_return false;
}

// Takes back the results a payment left half (above) before the order is
// paid again: the new payment's result is then the order's only one.
QCoro::Task<> dropHalfPayment(QString user, QString orderId, std::optional<OrderInitResponseModel> stored) {
    std::vector<CrennKey> half = co_await resultsOfHalfPayment(user, orderId, std::move(stored));
    if (half.empty()) co_return;
    const qsizetype n = qsizetype(half.size());
    auto results = co_await SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults());
    co_await results->deleteAll(std::move(half));
    qWarning("Payment: %lld payment result(s) of order %s left by a payment that never finished (its step's record "
             "was lost to damage) are taken back; the order is paid anew",
             static_cast<long long>(n), qPrintable(orderId));
}

} // namespace

void PaymentController::announcePaid() {
    // Marked paid first: a success dialog already open rebuilds with its
    // payment strip, and one opened now is built once, with it.
    isPaymentSuccess = true;
    update({QStringLiteral("pay-section")});
    sales_reply::detach(paymentSuccess(), "the payment success dialog");
}

void PaymentController::endPayment() {
    isPaymentLoading = false;
    update({QStringLiteral("payment-amount")});
    update({QStringLiteral("payment-amount"), QStringLiteral("cart-button")});
}

QCoro::Task<> PaymentController::payInit() {
    // One payment at a time: a second tap while one runs is ignored.
    if (isPaymentLoading) co_return;
    QPointer<PaymentController> self(this);
    if (!salesController) salesController = registered<SalesController>();
    if (!authController) authController = registered<AuthController>();
    QPointer<SalesController> sales = salesController;
    if (!sales || !sales->orderResponse.data) co_return;

    isPaymentSuccess = false;
    isPrintLoading = true;
    isPaymentLoading = true;
    update({QStringLiteral("payment-amount"), QStringLiteral("pay-section")});
    sales->update({QStringLiteral("cart-update")});

    const QString orderId = sales->orderResponse.data->orderId.value_or(QString());
    if (!unknownOutcomeOrderId_.isEmpty() && unknownOutcomeOrderId_ == orderId) {
        const bool mayPay = co_await settleUnknownOutcome(self, orderId);
        if (!self) co_return;
        if (!mayPay || !sales || !sales->orderResponse.data) {
            endPayment();
            co_return;
        }
    }

    // A step of this order told failed (a payment half stored, an add-more)
    // is taken back before its records say whether the order is paid; while
    // it cannot be, the payment is refused with the reason.
    const QString displayOrderId = sales->orderResponse.data->displayOrderId.value_or(QString());
    std::optional<QString> settleFailure;
    try {
        const QStringList sale{orderId, displayOrderId};
        co_await SaleStep::settle(sale);
    } catch (const std::exception& e) {
        qWarning("Payment: an earlier step of order %s could not be taken back: %s", qPrintable(orderId), e.what());
        settleFailure = storeFailureKey(e);
    }
    if (!self) co_return;
    if (settleFailure || !sales || !sales->orderResponse.data) {
        if (settleFailure) submissionFailedToast(trKey(*settleFailure));
        endPayment();
        co_return;
    }

    bool paidBefore = false;
    try {
        const QString user = authController ? authController->userId : QString();
        const std::optional<OrderInitResponseModel> open = sales->orderResponse.data;
        paidBefore = co_await hasPayment(user, orderId, open);
    } catch (const std::exception& e) {
        qWarning("Payment: the order's earlier payments could not be read: %s", e.what());
        submissionFailedToast(trKey(QStringLiteral("failed_label")));
        endPayment();
        co_return;
    }
    if (!self) co_return;
    if (paidBefore) {
        refuseSecondPayment(orderId);
        endPayment();
        co_return;
    }
    if (!sales || !sales->orderResponse.data) {
        endPayment();
        co_return;
    }

    try {
        co_await fillRequest(*this, *sales, authController);
    } catch (const std::exception& e) {
        qWarning("Payment: the order's figures do not read: %s", e.what());
        submissionFailedToast(trKey(QStringLiteral("failed_label")));
        endPayment();
        co_return;
    }

    if (selectedPaymentType == kCredit && paymentRequest.creditCustomerLimit) {
        bool isNumber = false;
        const double limit = paymentRequest.creditCustomerLimit->trimmed().toDouble(&isNumber);
        // A limit that is no number cannot be checked: the credit is refused.
        if (!isNumber || paymentRequest.amountToBeCollected.value_or(0.0) > limit) {
            isPaymentLoading = false;
            update({QStringLiteral("payment-types")});
            update({QStringLiteral("payment-amount")});
            submissionFailedToast(trKey(QStringLiteral("amount_should_not_be_exceed_label")),
                        QStringLiteral("mismatch_label"));
            co_return;
        }
    }

    if (sales_reply::isOnline() && sales->orderResponse.data->isOnlineOrder.value_or(false))
        co_await submitOnline(self);
    else
        co_await submitOffline(self);
}

QCoro::Task<> PaymentController::submitOnline(QPointer<PaymentController> self) {
    PaymentRequestModel& r = paymentRequest;
    r.txnChannelType = QStringLiteral("ON");
    const QString custId = authController ? authController->socketCustId : QString();
    Json body;
    if (r.multiple.value_or(false))
        body = r.toJsonMultiple(custId);
    else if (selectedPaymentType == kSubmissionBank)
        body = r.toJsonBank(custId);
    else if (selectedPaymentType == kCredit)
        body = r.toJsonCredit(custId);
    else
        body = r.toJson(custId);
    const QString orderId = r.txnRefNo.value_or(QString());

    const DioResult reply = co_await DioServices().post(std::move(body), kPaymentPath);
    if (!self) co_return;
    if (sales_reply::accepted(reply)) {
        Json payload;
        if (const Json* data = sales_reply::data(reply)) payload = *data;
        co_await afterOnlinePayment(self, std::move(payload));
        if (!self) co_return;
    } else if (reply.statusCode() == 200) {
        submissionFailedToast(sales_reply::message(reply));
    } else if (reply.isUnreachable()) {
        // Nothing reached the backend: the order is unpaid, and the till has
        // gone offline for the next try.
        submissionFailedToast(sales_reply::noAnswerText(reply));
    } else if (reply.statusCode() == 500 || reply.statusCode() == 503) {
        // The backend may have taken the payment: the order is read again
        // before it can be paid once more.
        unknownOutcomeOrderId_ = orderId;
        submissionFailedToast(trKey(QStringLiteral("payment_status_unknown_label")));
    } else if (!reply.isVpnRefused()) {
        submissionFailedToast(sales_reply::failureText(reply));
    }
    endPayment();
}

QCoro::Task<> PaymentController::afterOnlinePayment(QPointer<PaymentController> self, Json data) {
    QPointer<SalesController> sales = salesController;
    PaymentResponseModel result;
    try {
        result = PaymentResponseModel::fromJson(data);
    } catch (const std::exception& e) {
        // The backend accepted the payment: an unreadable result is still a payment.
        qWarning("Payment: the payment result does not read: %s", e.what());
        result.txnRefNo = paymentRequest.txnRefNo;
    }
    paymentResponse.data = result;
    const QString paidOrder = result.txnRefNo.value_or(paymentRequest.txnRefNo.value_or(QString()));
    try {
        co_await updatePaymentStatus(paidOrder);
    } catch (const std::exception& e) {
        qWarning("Payment: the stored order could not be marked paid: %s", e.what());
    }
    if (!self || !sales) co_return;
    sales->orderRequest.orderStatus = kInitOrder;

    CounterSaleSocketModel message;
    message.paymentMode = paymentRequest.paymentMode.value_or(QString());
    message.paymentModeStr = selectedPaymentType;
    message.deviceIdSocket = authController ? authController->deviceId : QString();
    TerminalController* terminal = registered<TerminalController>();
    message.terminalId = terminal ? terminal->terminalId : QString();
    message.saleValue = plainNum(paymentRequest.amountToBeCollected.value_or(0.0));
    QPointer<AuthController> auth = authController;
    if (isEatIn(*sales)) {
        const QString tableId = sales->orderRequest.tableId.value_or(QString());
        message.deliveryTypeSocket = QStringLiteral("EFR");
        message.tableId = tableId;
        if (auth) co_await auth->sendSocket(message.toJson());
        if (!self || !sales) co_return;
        if (sales->tableListResponse.data)
            for (TableListResponseModel& table : *sales->tableListResponse.data)
                if (table.tableId && QString::number(*table.tableId) == tableId)
                    table.occupancyFlag = QStringLiteral("N");
        sales->update({QStringLiteral("sales-table")});
    } else {
        sales_reply::detach(sales->orderInitSocket(), "the order-init message");
        if (auth) co_await auth->sendSocket(message.toJson());
        if (!self || !sales) co_return;
    }

    co_await kitchenTicketsAfterPayment();
    if (!self || !sales) co_return;
    announcePaid();
    sales_reply::detach(generateReceipt(), "the receipt");
    sales->changePresentation(QStringLiteral("PAYORDER"));
}

QCoro::Task<> PaymentController::submitOffline(QPointer<PaymentController> self) {
    QPointer<SalesController> sales = salesController;
    paymentRequest.txnChannelType = QStringLiteral("OFF");
    const std::optional<PaymentResponseModel> result = co_await generatePayinitResponse();
    if (!self) co_return;
    if (!result || !sales) {
        endPayment();
        co_return;
    }
    paymentResponse.data = *result;
    sales->orderRequest.orderStatus = kInitOrder;
    co_await kitchenTicketsAfterPayment();
    if (!self || !sales) co_return;
    announcePaid();
    sales_reply::detach(generateReceipt(), "the receipt");
    isPaymentLoading = false;
    update({QStringLiteral("payment-amount")});
    sales->changePresentation(QStringLiteral("PAYORDER"));
    update({QStringLiteral("payment-amount"), QStringLiteral("cart-button")});
}

QCoro::Task<std::optional<PaymentResponseModel>> PaymentController::generatePayinitResponse() {
    QPointer<PaymentController> self(this);
    QPointer<AuthController> auth = authController ? authController : QPointer(registered<AuthController>());
    QPointer<SalesController> sales = salesController;
    const PaymentRequestModel& r = paymentRequest;
    const QDateTime now = paymentNow();

    PaymentResponseModel result;
    result.pointRedeemedAmount = 0.0;
    result.txnRefNo = r.txnRefNo;
    result.customerId = QStringLiteral("#");
    result.debitCredit = QStringLiteral("D");
    result.txnType = QStringLiteral("CDR");
    result.paymentType = r.paymentType;
    result.paymentMode = r.paymentMode;
    result.paymentAmount = r.amountReceived;
    result.charges = 0.0;
    result.status = QStringLiteral("P");
    result.pgRefNo = QStringLiteral("#");
    result.pgResponseCode = QStringLiteral("00");
    result.pgResponseMsg = QStringLiteral("Success");
    result.pgResponseStatus = QStringLiteral("S");
    result.bankRefNo = QStringLiteral("#");
    result.addDate = now.date().toString(QStringLiteral("yyyy-MM-dd"));

    // The seller named on the e-invoice: the display name, else the Arabic one.
    QString seller = auth ? auth->merchantName : QString();
    if (seller.trimmed().isEmpty() && auth) seller = auth->merchantNameArabic;
    if (seller.trimmed().isEmpty()) {
        qWarning("Payment: the merchant has no name for the e-invoice");
        submissionFailedToast(trKey(QStringLiteral("failed_label")));
        co_return std::nullopt;
    }
    // The VAT of what is charged: after a discount, promo or coupon, the VAT
    // the amount due holds, not the order's VAT before them.
    const double vat = sales && sales->orderResponse.data ? vatDue(*sales->orderResponse.data) : 0.0;
    try {
        result.zakQrStr = QRBarcodeEncoder::encodeInvoice(seller, auth->merchantDetailsModel.tinNo, now,
                                                          r.amountToBeCollected.value_or(0.0), vat);
    } catch (const std::exception& e) {
        qWarning("Payment: the e-invoice QR could not be made: %s", e.what());
        submissionFailedToast(trKey(QStringLiteral("failed_label")));
        co_return std::nullopt;
    }
    result.reportsQrStr = QStringLiteral("");

    // Both records and the paid mark, or none of them: one step.
    const QString user = auth->userId;
    const QString orderId = r.txnRefNo.value_or(QString());
    bool paidBefore = false;
    try {
        const QStringList sale{orderId, r.displayOrderId.value_or(QString())};
        co_await SaleStep::settle(sale);
        const std::optional<OrderInitResponseModel> open = sales ? sales->orderResponse.data : std::nullopt;
        paidBefore = co_await hasPayment(user, orderId, open);
    } catch (const std::exception& e) {
        qWarning("Payment: the order's earlier payments could not be read: %s", e.what());
        if (self) submissionFailedToast(trKey(storeFailureKey(e)));
        co_return std::nullopt;
    }
    if (!self) co_return std::nullopt;
    if (paidBefore) {
        refuseSecondPayment(orderId);
        co_return std::nullopt;
    }
    const QString requestBox = SalesBoxes::paymentRequests(user);
    const QString orderBox = SalesBoxes::orders(user);
    std::optional<SaleStep> step;
    bool stored = false;
    QString failureKey = QStringLiteral("failed_label");
    try {
        QList<SaleStep::ChangedOrder> marked;
        auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(orderBox);
        const std::optional<OrderInitResponseModel> open = sales ? sales->orderResponse.data : std::nullopt;
        const auto found = storedOrderOf(*orders, orderId);
        std::optional<OrderInitResponseModel> asStored;
        if (found) asStored = found->second;
        co_await dropHalfPayment(user, orderId, asStored);
        if (found)
            marked.append(SaleStep::ChangedOrder{orderBox, found->first, found->second,
                                                 paidImage(found->second, &paymentRequest, open)});
        QList<SaleStep::Added> added;
        added.append(SaleStep::Added{SaleStep::Family::PaymentResult, SalesBoxes::paymentResults(), orderId});
        added.append(SaleStep::Added{SaleStep::Family::PaymentRequest, requestBox, orderId});
        step = co_await SaleStep::begin(QStringLiteral("payment"), orderId, added, marked);
        auto results = co_await SalesBoxes::open<PaymentResponseModel>(SalesBoxes::paymentResults());
        co_await results->add(result);
        saleStepReached("payment-result");
        if (!self) throw std::runtime_error("the payment controller is gone");
        paymentRequest.status = trKey(QStringLiteral("not_uploaded_label"));
        paymentRequest.statusCode = 0;
        auto requests = co_await SalesBoxes::open<PaymentRequestModel>(requestBox);
        co_await requests->add(paymentRequest);
        saleStepReached("payment-request");
        if (!self) throw std::runtime_error("the payment controller is gone");
        co_await updatePaymentStatus(orderId);
        co_await step->end();
        stored = true;
    } catch (const std::exception& e) {
        qWarning("Payment: the offline payment could not be stored: %s", e.what());
        failureKey = storeFailureKey(e);
    }
    if (!stored) {
        if (step) co_await step->takeBack();
        if (!self) co_return std::nullopt;
        submissionFailedToast(trKey(failureKey));
        co_return std::nullopt;
    }
    if (!self) co_return std::nullopt;
    co_return result;
}

void PaymentController::refuseSecondPayment(const QString& orderId) {
    qWarning("Payment: order %s has a payment already; a second one is refused", qPrintable(orderId));
    submissionFailedToast(trKey(QStringLiteral("order_already_paid_label")));
}

QCoro::Task<> PaymentController::updatePaymentStatus(QString txnRefNo) {
    const AuthController* auth = authController ? authController.data() : registered<AuthController>();
    const QString user = auth ? auth->userId : QString();
    // The payment just taken, read before the box is awaited.
    const PaymentRequestModel payment = paymentRequest;
    const std::optional<OrderInitResponseModel> open =
        salesController ? salesController->orderResponse.data : std::nullopt;
    auto orders = co_await SalesBoxes::open<OrderInitResponseModel>(SalesBoxes::orders(user));
    for (const CrennKey& key : orders->keys()) {
        std::optional<OrderInitResponseModel> order = orders->get(key);
        if (!order || order->orderId != txnRefNo) continue;
        co_await orders->put(key, paidImage(*order, &payment, open));
        co_return;
    }
}

QCoro::Task<bool> PaymentController::settleUnknownOutcome(QPointer<PaymentController> self, QString orderId) {
    QPointer<SalesController> sales = salesController;
    if (!sales) co_return false;
    const DioResult reply = co_await DioServices().post(sales->orderDetailsBody(orderId), kOrderDetailsPath);
    if (!self || !sales) co_return false;
    const Json* data = reply.statusCode() == 200 ? sales_reply::data(reply) : nullptr;
    if (!data || !data->is_object()) {
        // Still unknown: paying again could charge the order twice.
        submissionFailedToast(trKey(QStringLiteral("payment_status_unknown_label")));
        co_return false;
    }
    unknownOutcomeOrderId_.clear();
    const auto status = data->find("paymentStatus");
    if (status == data->end() || *status != "P") co_return true;
    try {
        co_await updatePaymentStatus(orderId);
    } catch (const std::exception& e) {
        qWarning("Payment: the stored order could not be marked paid: %s", e.what());
    }
    if (!self || !sales) co_return false;
    sales->orderRequest.orderStatus = kInitOrder;
    showOKtoast(trKey(QStringLiteral("order_already_paid_label")),
                {.title = trKey(QStringLiteral("success_label")), .toastType = ToastType::SUCCESS});
    co_return false;
}
