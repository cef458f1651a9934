#pragma once

#include "common/models/api_response.h"
#include "modules/payment/models/bank_type_model.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/printer/model/printer_record.h"
#include "platform/controller.h"
#include "platform/escpos/escpos_types.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>
#include <qcorotask.h>

class HomeController;
class QTimer;
class QWebSocket;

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

    // --- printers ---
    // This controller's copy of the default printer (null: none), its paper
    // width and ESC/POS paper for receipts, and the capability profile.
    PrinterRecordPtr defaultPrinter;
    int paperWidth = 370;
    PaperSize paperSize = PaperSize::mm80;
    std::optional<CapabilityProfile> profile;
    // Loads the profile, then the default printer from the saved list; with
    // no default printer the width and paper keep their values.
    QCoro::Task<> loadCapabiltyProfileAndDefaultPrinter();
    // --- end printers ---

    // --- card stand-ins ---
    // Members of the payment block that the card link reads; they stand in
    // here until that block is merged and go then.
    QString selectedPaymentType = QStringLiteral("cash_label");
    QString bankAmountController = QStringLiteral("");
    bool isPaymentLoading = false;
    virtual QCoro::Task<> payInit();
    // --- end card stand-ins ---

    // --- card ---
    // The chosen card brand: set from the terminal's result or the brand grid.
    QString selectedPgChargeId = QStringLiteral("");
    QString paymentBrand = QStringLiteral("");
    QString paymentBrandAr = QStringLiteral("");
    // The merchant's card brands; an empty list disables the bank tile.
    APIResponse<QList<BankTypeModel>> bankListResponse;
    // The channel to the payment-terminal agent, when one is held.
    QPointer<QWebSocket> paymentSocket;

    // How long a sale may wait for the terminal's result (120 s); tests
    // shorten it.
    std::chrono::milliseconds cardAnswerTimeout{std::chrono::seconds(120)};

    // Loads the merchant's card brands into bankListResponse ("bank-type").
    QCoro::Task<> fetchBankData();
    // Opens the channel to the agent and follows the terminal's flags.
    void paymentConnectSocket();
    // Sends the map as JSON text, opening the channel first when none is held.
    void sendSocket(const Json& map);
    // Closes the channel with code 1000; returns at once.
    void closeSocket();
    // Asks the terminal for its status and opens the card payment of the
    // open order: the terminal's "READY" then takes one sale of it.
    void checkDeviceStatus();
    // Sends the sale of amount for the open card payment of the order.
    void sendPaymentDatatoNeoLeap(const QString& displayOrderId, double amount);
    // Takes the terminal's result: an approved sale resolves its card brand
    // and submits the payment; any other result is reported and dropped.
    QCoro::Task<> setupSwipePaymentData();
    // Resolves the card brand of the last result; returns selectedPgChargeId.
    QString fetchPgId();
    // A card payment of the open order waits for the terminal.
    bool isCardPaymentOpen() const { return cardSale_.has_value(); }

protected:
    // Submits an approved card payment (payInit); tests record it.
    virtual QCoro::Task<> submitCardPayment();

private:
    struct CardSale {
        QString orderId;                  // the open order's displayOrderId
        std::optional<double> splitAmount; // the card part of a split payment
        bool saleSent = false;
        bool submitting = false;
    };
    void watchCardTerminal(HomeController* home);
    void onTerminalReady();
    void onCardAnswerTimeout();
    void endCardSale();
    void flushCardQueue(QWebSocket* channel);
    void onCardChannelEnded(QWebSocket* channel);
    QString openOrderId() const;

    std::optional<CardSale> cardSale_;
    // The order whose card payment was approved: it takes no other result.
    QString cardApprovedOrder_;
    QPointer<HomeController> watchedHome_;
    QTimer* cardAnswerTimer_ = nullptr;
    QList<QString> cardQueue_;

public:
    // --- end card ---
};
