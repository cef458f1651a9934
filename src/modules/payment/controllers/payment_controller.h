#pragma once

#include "common/models/api_response.h"
#include "modules/authentication/models/user_data.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "platform/controller.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcorotask.h>

class AuthController;
class SalesController;

// The payment state of the open order. The payment subsystem fills in the
// rest; the order's adjustments write the amounts due and the two fields.
class PaymentController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // The payment being built for the open order.
    PaymentRequestModel paymentRequest;
    // The texts of the payment screen's discount and coupon entries.
    QString discountController = QStringLiteral("");
    QString couponCodeController = QStringLiteral("");

    // --- payment ---
    // Finds the session controller (and the sales engine once made), fills
    // the cash denominations, resets the payment and loads the printer
    // settings (none while a customer display is in use).
    void onInit() override;
    // Prepares the controller for a new payment of the open order: the cash
    // kind, the card brands, a fresh request, the tiles, empty entry texts.
    QCoro::Task<> paymentinitialisation();

    // Pays the open order with the kind and amounts entered: online through
    // the backend, offline into the payment boxes with a QR made here. Ignored
    // while a payment runs. A credit payment above the customer's limit, a
    // refusal or a failed call leaves the order unpaid with a failed toast;
    // when the backend's answer is lost (500, 503) the order is read again
    // from the backend before it can be paid once more.
    QCoro::Task<> payInit();
    // The offline result: built, stored in "pay-box" and, with the request,
    // in "pay-init-box" + user id, and the stored order marked paid. None,
    // after a failed toast, when it cannot be made or stored; nothing is then
    // left in either box.
    QCoro::Task<std::optional<PaymentResponseModel>> generatePayinitResponse();
    // Marks the first order of "orderinit" + user id with that order id paid.
    QCoro::Task<> updatePaymentStatus(QString txnRefNo);
    // The taxable part of a sundry amount: without the tax of an inclusive
    // ("I") category, else the amount.
    QCoro::Task<double> calculateTaxableAmount(std::optional<TaxCategory> taxCategory, double amount);

    // Steps after a successful payment that the success dialog, the receipt
    // printing and the kitchen tickets fill in; started without waiting.
    virtual QCoro::Task<> paymentSuccess();
    virtual QCoro::Task<> generateReceipt();
    // The kitchen tickets of the sales engine's print list.
    virtual QCoro::Task<> printCategory();

    QPointer<SalesController> salesController;
    QPointer<AuthController> authController;

    bool isPaymentLoading = false;
    bool showDiscountDropdown = false;
    bool isPaymentSuccess = false;
    bool isAddCustomer = false;
    bool isPrintLoading = true;
    // The chosen kind as its translation key ("cash_label", "bank_label",
    // "credit_label", "wallet_label", "multiple_label").
    QString selectedPaymentType = QStringLiteral("cash_label");
    // In a split payment, the cash received so far.
    double multipleCashAmount = 0;
    // One flag per tile (cash, bank, credit, wallet, multiple): true disables it.
    QList<bool> paymentTypeDisabled{false, false, false, false, false};
    // The payment screen's entry texts.
    QString creditMobileController = QStringLiteral("");
    QString customerNameController = QStringLiteral("");
    QString customerMobileController = QStringLiteral("");
    QString bankAmountController = QStringLiteral("");
    QString cashAmountController = QStringLiteral("");
    QString promoCodeController = QStringLiteral("");
    // The merchant's notes and coins, shown by the cash tile and the cash picker.
    APIResponse<QList<CurrencyListResponseModal>> currencyResponse;
    // The last payment's result, online or offline.
    APIResponse<PaymentResponseModel> paymentResponse;
    // The last captured payment strip, reused by the success dialog's print.
    std::optional<QByteArray> receiptImage;

private:
    QCoro::Task<> submitOnline(QPointer<PaymentController> self);
    QCoro::Task<> submitOffline(QPointer<PaymentController> self);
    QCoro::Task<> afterOnlinePayment(QPointer<PaymentController> self, Json data);
    // Whether the order whose earlier payment got no answer may be paid: it
    // is read from the backend first; a paid order is settled, not paid again.
    QCoro::Task<bool> settleUnknownOutcome(QPointer<PaymentController> self, QString orderId);
    void endPayment();
    // The order whose last payment call ended without a known outcome.
    QString unknownOutcomeOrderId_;

public:
    // --- end payment ---

    // --- payment stand-ins ---
    // The chosen card brand (charge id and names), which payInit sends. The
    // card block declares the same members: one copy goes when both meet.
    QString selectedPgChargeId = QStringLiteral("");
    QString paymentBrand = QStringLiteral("");
    QString paymentBrandAr = QStringLiteral("");
    // --- end payment stand-ins ---
};
