#pragma once

#include "common/models/api_response.h"
#include "modules/authentication/models/user_data.h"
#include "modules/payment/models/bank_type_model.h"
#include "modules/payment/models/customer_by_mobile_response.h"
#include "modules/payment/models/promo_coupon_response.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/payment/models/payment_response_model.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/printer/category/category_print_model.h"
#include "modules/printer/model/printer_record.h"
#include "platform/controller.h"
#include "platform/escpos/escpos_types.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class AuthController;
class DioResult;
class HomeController;
class NetworkPrinter;
struct PdfReceipt;
struct PrintParts;
class QTimer;
class QWebSocket;
class ScreenshotController;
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
    // open order: the terminal's "READY" then takes one sale of it. When the
    // agent cannot be reached the cashier is told and the card is taken on a
    // stand-alone terminal: a split's card part is recorded by hand at once,
    // a whole card payment is made with "make_payment_label".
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
        double amountSent = 0.0;           // the amount the sale carried
    };
    void watchCardTerminal(HomeController* home);
    void onTerminalReady();
    void onCardAnswerTimeout();
    void endCardSale();
    void flushCardQueue(QWebSocket* channel);
    void onCardChannelEnded(QWebSocket* channel);
    // The agent could not be reached for the card payment that waits.
    void onCardAgentUnreachable();
    QString openOrderId() const;

    std::optional<CardSale> cardSale_;
    // The order whose card payment was approved: it takes no other result.
    QString cardApprovedOrder_;
    QPointer<HomeController> watchedHome_;
    QTimer* cardAnswerTimer_ = nullptr;
    QList<QString> cardQueue_;

public:
    // --- end card ---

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
    // An order with a payment already takes no other: the cashier is told.
    void refuseSecondPayment(const QString& orderId);
    // Marks the first order of "orderinit" + user id with that order id paid.
    QCoro::Task<> updatePaymentStatus(QString txnRefNo);
    // The taxable part of a sundry amount: without the tax of an inclusive
    // ("I") category, else the amount.
    QCoro::Task<double> calculateTaxableAmount(std::optional<TaxCategory> taxCategory, double amount);

    // Steps after a successful payment that the success dialog, the receipt
    // printing and the kitchen tickets fill in; started without waiting.
    virtual QCoro::Task<> paymentSuccess();
    virtual QCoro::Task<> generateReceipt();
    // The kitchen tickets of the sales engine's print list, after payment:
    // one job per ticket, none waited for.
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
    // The payment is marked done and its success dialog opened.
    void announcePaid();
    void endPayment();
    // The order whose last payment call ended without a known outcome.
    QString unknownOutcomeOrderId_;

public:
    // --- end payment ---

    // --- tiles ---
    // The last promo record the backend gave, and the coupon the order carries.
    APIResponse<PromoCheckResponse> promoResponse;
    std::optional<CouponCheckResponse> couponResponse;
    // Asks the backend for the typed promo code or coupon and hands its terms
    // to the sales engine; the request takes the promo id or coupon id only
    // when the engine applied the reduction. Ignored while its call runs.
    QCoro::Task<> checkPromo();
    QCoro::Task<> checkCoupon();

    // The customer shown in the customer dialog, and the credit search results
    // (its isLoading marks every customer call as running).
    CustomerByMobileResponse customerDetails;
    APIResponse<QList<CustomerByMobileResponse>> customerListResponse;
    // The customer dialog searched since it opened (or since back or reset).
    bool customerSearched = false;
    // The three customer calls: the loyalty lookup and add on the dialog's
    // fields, the credit search on the credit tile's field.
    QCoro::Task<> fetchCustomerByMobileNumberLoyalty();
    QCoro::Task<> addCustomerDetailsLoyalty();
    QCoro::Task<> fetchCustomerByMobileNumberForCredit();
    // The dialog's state when it opens: no customer, an empty mobile field.
    void prepareCustomerDialog();
    // The dialog's buttons and points box. selectCustomer returns true when
    // the dialog is to close.
    void searchLoyaltyCustomer();
    bool selectCustomer();
    void toggleCustomerPoints();
    void customerDialogBack();
    void customerDialogReset();
    // Whether the shown customer is the payment's customer.
    bool isPaymentCustomer() const;
    // Takes the points off and forgets the payment's customer.
    void resetCustomerDetails();
    // Empties the name field and puts the shown customer's mobile back.
    void clearCustomerDetails();
    // The credit tile's search button, and a tap on a result row.
    void searchCreditCustomer();
    void chooseCreditCustomer(int index);

    // Adds x to the received amount (a split takes no more than is due);
    // announces "payment-amount" and "cash-total".
    void amountUpdate(double x);
    // The received amount is x, as typed.
    void amountUpdateByInput(double x);
    // The cash field's text: an empty text is 0; a text that is no amount,
    // or an amount of 0 or less, changes nothing.
    void cashAmountTyped(const QString& text);
    // Clears what was received, the split's card parts and the three fields.
    void amountReset();
    // Disables the tiles at those indexes (0 cash .. 4 multiple).
    void hidePaymentTypes(const QList<int>& indexes);
    // The bank tile's "add_label": checks the typed card part and asks the
    // terminal; the part is recorded when the terminal approves it.
    void addSplitCardPart();
    // A card part taken without the terminal: recorded at once.
    void addManualCardPart();
    // The delete icon of a split line: the line goes and its amount with it.
    void removeSplitLine(int index);
    // The brand grid: a tap chooses a brand; the first brand is chosen when
    // none is or the chosen one left the list.
    void chooseCardBrand(const BankTypeModel& brand);
    void keepCardBrandChosen();

private:
    // Adds x as a part of the given kind; false when the split ceiling refused
    // it. A card part the terminal took is recorded past the ceiling.
    bool addReceived(double x, const QString& kind, const QString& pgChargeId, bool ceiling = true);
    // Records an approved card part of a split; true when the parts now
    // reach the amount due.
    bool recordApprovedCardPart(double part);
    // Records a card part taken on a terminal the till does not reach, with
    // the chosen brand and within the split ceiling; false when refused.
    bool recordManualCardPart(double part);
    // The typed card part when it may be taken: a positive amount within the
    // split ceiling; a refusal is shown.
    std::optional<double> checkedCardPart();
    void customerFailed(const DioResult& result);
    bool promoRunning_ = false;
    bool couponRunning_ = false;
    bool creditRunning_ = false;

public:
    // --- end tiles ---

    // --- payment success ---
    // Captures the payment strip that the success dialog lays out hidden.
    std::shared_ptr<ScreenshotController> paymentScreenshotController = std::make_shared<ScreenshotController>();
    // Prints the receipt of the payment just made again from its captured
    // images; the printing subsystem fills it in.
    virtual QCoro::Task<> printRecipt();
    // The success dialog's new order: closes the card link and clears the
    // terminal's flags, resets the prices, the reservation state, the
    // payment and the cart for the next order. Ignored while it runs.
    QCoro::Task<> newOrderAfterPayment();
    // Opens the success dialog after a payment, whichever way it was made
    // (the pay button or an approved card); the payment screens set it.
    std::function<void()> openSuccessDialog;

private:
    bool newOrderRunning_ = false;
    // The tiles the open order hides (a delivery's credit alone), kept apart
    // from the bank tile that the loaded brands decide.
    QList<int> hiddenPaymentTypes_;
    // The tiles' flags from the hidden tiles and the brands known now.
    void settleTiles();

public:
    // --- end payment success ---
    // --- receipt ---
    // generateReceipt captures the amounts strip again when the order has a
    // discount, promo, coupon or points amount, then the payment strip into
    // receiptImage; it clears isPrintLoading ("print-wait") whatever the
    // outcome, then prints. printRecipt prints the paid receipt from the
    // captures on this controller's default printer (loaded when none is
    // held), as many copies as the merchant asks; a printout that cannot be
    // made shows the failed toast. A network job holds its connection until it
    // closes; a print started meanwhile waits for it, then prints.
    bool isNetworkPrinterBusy = false;
    QPointer<NetworkPrinter> networkPrinter;
    // The wait before the strips are captured (the success dialog is laid out
    // when it shows and the capture lays the strip out itself: one turn of the
    // event loop, no fixed time, as the dialog's buttons wait for it), and how
    // long a network connection is held after the last copy (more than three
    // copies: long).
    std::chrono::milliseconds receiptCaptureDelay{0};
    std::chrono::milliseconds receiptCloseDelayShort{2000};
    std::chrono::milliseconds receiptCloseDelayLong{8000};
    // The system printer's document of the receipt: logo, title, barcode,
    // details, item pages, amounts and payment, then the QR page.
    static PdfReceipt getpdfWidgetList(const PrintParts& parts);
signals:
    // The network job that held the connection has closed it.
    void networkPrinterFreed();

public:
    // --- end receipt ---
    // --- kitchen tickets ---
    // The capture regions of the tickets printed after the payment, one per
    // ticket; emptied when the next after-payment printing starts.
    QList<std::shared_ptr<ScreenshotController>> categoryScreenshotControllers;
    // How long after-payment tickets are laid out before they are captured.
    std::chrono::milliseconds categoryCaptureDelay{1000};
    // Routes the paid order's lines and, when the merchant prints no ticket
    // at order time ("categoryPrintCountInPos" below 1) and some after the
    // payment ("categoryPrintCountAfterPaymentInPos" above 0), starts
    // printCategory without waiting. Online and offline payments alike.
    QCoro::Task<> kitchenTicketsAfterPayment();
    // Lays one ticket out unseen at its own paper width, captures it and
    // prints it after-payment copies; a failure ends on the console.
    QCoro::Task<> generateCategoryReceipt(CategoryPrintModel ticket, std::shared_ptr<ScreenshotController> capture);

private:
    // The paid order whose routed tickets the printCategory started after its
    // payment prints: the cashier may start the next order while they route.
    QString categoryPaidFor_;

public:
    // --- end kitchen tickets ---
};
