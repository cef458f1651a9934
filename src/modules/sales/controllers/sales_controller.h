#pragma once

#include "common/models/account_setup_model.h"
#include "common/models/api_response.h"
#include "common/models/merchant_address_model.h"
#include "common/services/dio_services.h"
#include "modules/printer/model/printer_record.h"
#include "modules/printer/category/category_print_model.h"
#include "modules/reservation/models/reservation_list_model.h"
#include "modules/sales/controllers/scroll_state.h"
#include "modules/sales/models/add_notes.h"
#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/catalogue_entries.h"
#include "modules/sales/models/delivery_model.h"
#include "modules/sales/models/invoice_list_model.h"
#include "modules/sales/models/item_search_keys.h"
#include "modules/sales/models/item_search_view.h"
#include "modules/sales/models/order_details_lite.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "modules/sales/models/order_items.h"
#include "modules/sales/models/pending_order_list_model.h"
#include "modules/sales/models/product_list.h"
#include "modules/sales/models/return_request_model.h"
#include "modules/sales/models/table_list.h"
#include "modules/sales/models/table_queue_list_model.h"
#include "platform/controller.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class AuthController;
class CrennSignal;
class TabController;
class QWidget;
class ScreenshotController;
class NetworkPrinter;
class HomeController;
struct FetchDataRequestModel;
struct MerchantCodes;
struct StoreItemsModel;

// The sales state of the terminal: the order being built, the cart, the open
// order, the catalogue, the lists, tables and queue, the return in progress
// and the merchant's sales master data. One instance serves a signed-in
// session (registerFactory); every sales screen reads it and calls it.
class SalesController : public Controller {
    Q_OBJECT
public:
    // A step called once when a load ends: success, and a text for the cashier.
    using Done = std::function<void(bool ok, QString text)>;
    // The failures of a group of background loads share one failed toast.
    struct FailureReport {
        bool shown = false;
    };

    explicit SalesController(QObject* parent = nullptr);
    ~SalesController() override;

    // Registers the factory every road uses: the instance is made on first
    // use, belongs to no route, and lives until the sign-out removes it. A
    // registration that exists (or an instance) is left as it is.
    static void registerFactory();

    // Starts a fresh sale and attaches the paging listeners.
    void onInit() override;
    // Tells the customer display that the sale view is gone.
    void onClose() override;

    // Starts a fresh sale: a new request and order, an empty cart. Keeps the
    // catalogue, the master data, the lists, the chosen order type and the
    // reservation hand-over (callers that start a plain sale clear it first).
    virtual QCoro::Task<> salesInitialization();
    // The loads that follow a password sign-in on a terminal with an open
    // day: the catalogue, then the master data without waiting for each other.
    virtual QCoro::Task<> initialLoading();

    // An "ORDER-INIT" or "COUNTER_ORD" message text: marks its table occupied
    // or free. A malformed message or one for an unknown table changes nothing.
    virtual QCoro::Task<> updateTableListSocket(QString text);

    // Reads text with the source date pattern and writes it with the target
    // one (ICU patterns); "" when the text does not match.
    static QString formatDate(const QString& text, const QString& sourcePattern, const QString& targetPattern);
    // The fuel amount field, made empty on first use.
    QString& init_fuelAmount();

    // The paging of the pending and invoice lists: a scroll to the end of the
    // list asks for the next page, never while a page is loading.
    void pendingListScrollListenerAdd();
    void invoiceListScrollListenerAdd();

    // ------------------------------------------------------------- master data
    // Each fetch keeps its field at its earlier value when it fails, and shows
    // the failed toast (a shared report shows at most one for its group).
    QCoro::Task<> fetchZatcaDeviceDetails(QString companyCode, QString branchCode, std::function<void(bool)> done = {},
                                          std::shared_ptr<FailureReport> report = {});
    QCoro::Task<> fetchZatcaAddressApi(QString companyCode, std::function<void(bool)> done = {},
                                       std::shared_ptr<FailureReport> report = {});
    // Fetched while the list is empty and no fetch is on its way; the user's
    // "sundry_box" is rewritten with every successful fetch.
    virtual QCoro::Task<> fetchBillSundryList(std::shared_ptr<FailureReport> report = {});
    QCoro::Task<> getAccountDetails(AccountSetupRequestModel request, std::shared_ptr<FailureReport> report = {});
    // Fetched once per session; online it replaces the user's "delcompany"
    // box, offline it reads that box.
    QCoro::Task<> fetchDeliveryList(Done done = {});
    // The stock of a cart line's item and unit; opens the stock dialog.
    QCoro::Task<> fetchStockSummary(OrderItems line);
    // Whether a line of the order being returned is ticked.
    void showAccoutSection();

    // --- submission ---
    // Creates the order from the cart. Online the backend makes it and it is
    // mirrored into the user's order boxes (not in reservation mode); the
    // open order is then settled (orderDetailsSettings) and onDone(true) moves
    // orderStatus to "SAVEORDER". A refusal, a 400 or no answer shows a failed
    // toast, calls onDone(false) and leaves "INITORDER". Offline the order
    // builder makes and stores it, "SAVEORDER" at once, then onDone(true); a
    // build that fails has said so and calls onDone(false). A cart
    // without lines is refused before anything is posted; a call while a save
    // runs (isLoading) is ignored.
    QCoro::Task<> intOrder(Done onDone = {});
    // A save waiting this long for the backend (its request, or its look
    // among the pending orders for a save whose reply never came) offers the
    // cashier to stop waiting; the wait itself stays the receive time-out.
    std::chrono::milliseconds saveWaitBound{15000};
    // The save has waited past saveWaitBound and may be stopped.
    bool saveWaitIsLong() const { return saveStop_ && saveWaitLong_; }
    // Stops the save's wait: its request is aborted and the save ends as one
    // whose reply never came, so the next save of the cart first looks for
    // it among the pending orders; it is never sent again blind.
    void stopWaitingForSave();
    // Sends addMoreItems to the saved order: online for an order the backend
    // knows, else to the stored offline order. Success appends them to
    // cartItems and returns to "SAVEORDER"; a failure keeps "ADDMORE" and the
    // lines and stores nothing. Offline, lines cannot be added to an online
    // order ("common_no_internet"). No added line, or a save running: nothing.
    QCoro::Task<> addMoreOrder();
    // Whether the order of the first added line is known to the backend: its
    // stored record's isOnlineOrder, or true when the user's order box lacks it.
    QCoro::Task<bool> checkOrderIsOnline();
    // Settles the open order after a save or an open: amounts, online mark,
    // receipt capture (unless isReturn; kitchen tickets unless pending), the
    // eat-in table occupied and, with sendSocket, the "ORDER-INIT" message.
    QCoro::Task<> orderDetailsSettings(bool isReturn, bool sendSocket, bool pending = false);
    // Sends the "ORDER-INIT" message of the open order; nothing for a delivery
    // order without company names or a line whose price or count is no number.
    QCoro::Task<> orderInitSocket(bool isAddMore = false);
    // The message orderInitSocket sends; nullopt when it sends none.
    std::optional<Json> orderInitSocketJson() const;
    // The open order made from the backend's lite order details.
    static OrderInitResponseModel convertToOrderInitResponse(const OrderDetailsLiteModel& lite);

    // Receipt capture and kitchen tickets; the printing subsystem fills them in.
    virtual QCoro::Task<> getpaperWidth();
    virtual QCoro::Task<> callPrintFn();
    virtual QCoro::Task<> generateTitleSectionImage();
    virtual QCoro::Task<> gernerateImageFromReceipt(bool isLiveOrder = false);
    virtual QCoro::Task<> categoriseItems(QList<OrderItems> lines);
    virtual QCoro::Task<> generatecategory();

private:
    // The receipt capture after a save: paper width, title, receipt and,
    // with kitchenTickets, the tickets.
    QCoro::Task<> captureReceipt(bool kitchenTickets);
    // The stop of the save's running call, and whether it has waited long.
    QPointer<DioStop> saveStop_;
    bool saveWaitLong_ = false;
    // A stop for the save's next call; its bound starts now.
    DioStop* startSaveWait();
    void endSaveWait();
    // --- capture ---
    // A newer capture run makes an older one stop before it writes.
    int titleCaptureRun_ = 0;
    int receiptCaptureRun_ = 0;
    int capturesRunning_ = 0;
    // --- end capture ---
    // The amounts an order saved here starts with.
    void resetSavedAmounts();
    // While a successful add-more settles the order: how many of the last
    // cart lines are the added lines (the message lists them once).
    qsizetype addedLinesInCart_ = 0;

public:
    // --- end submission ---

    // --- offline order ---
    // Turns the order being built into its order record and keeps both in the
    // user's boxes ("orderinit_req" and "orderinit" + user id):
    // - a new order (status other than "ADDMORE"): ids made from the local
    //   time, the terminal and the cashier and a running order number, the
    //   lines, tax summaries, sundries and payable amount; the request is
    //   stored "OFF", or "ON" with isOnline (the backend accepted the order and
    //   the record keeps the current order's ids and token; the bill sundries
    //   are fetched first when no fetch of this session has brought them, or
    //   one on its way is waited for, so the copy bills what the backend bills);
    // - "ADDMORE": addMoreItems join the stored request and order of their
    //   display id, found by key; an order stored in neither box is fetched
    //   through fetchOrderDetails and nothing is stored.
    // Builds run one at a time, in call order, each on the request as it was
    // when it was called. A build that fails stores neither record, leaves
    // the tables as they were, shows the failed toast, clears isLoading and
    // returns an empty order.
    QCoro::Task<OrderInitResponseModel> generateOrdrInitResponse(bool isOnline = false);
    // The record's copies of orderRequest's lines under the offline prefix;
    // each request line gets the new line id of its copy.
    QList<OrderItems> addOrderItemstoRespons(const QString& prefix);
    // The record's copies of a line's notes and add-ons.
    static QList<AdditionalNotes> itemNotestoresponse(const OptList<AdditionalNotes>& notes);
    // Marks the stored table of that id occupied ("Y"); nothing when the
    // user's table box does not hold it.
    QCoro::Task<> updateTableDetailsOffline(QString tableId);
    // The local time of the ids and time stamps of a build; empty: the system clock.
    std::function<QDateTime()> clock;

private:
    QCoro::Task<OrderInitResponseModel> buildNewOrder(OrderInitRequestModel request, bool isOnline, QDateTime now);
    QCoro::Task<OrderInitResponseModel> mergeAddedLines(QList<OrderItems> added, QString prefix,
                                                        std::optional<OrderInitResponseModel> backendOrder);
    // The end of the build before the last one asked for; each build waits for it.
    std::shared_ptr<CrennSignal> lastBuild_;
    // Waits for a bill sundry fetch on its way to store its list, or makes one
    // when none of this session has brought it: the copy of an order the
    // backend saved is reckoned from the stored sundries.
    QCoro::Task<> billSundriesStored();

public:
    // --- end offline order ---

    // --- tax ---
    // The order's tax arithmetic (order_tax.h): the signed-in merchant's
    // codes its summaries and sundries are made under, and the taxable part
    // of an amount under a line's tax categories.
    MerchantCodes merchantCodes() const;
    double calculateItemTaxableAmount(const OptList<TaxCategories>& taxes, double amount) const;
    // --- end tax ---

    // --- adjustments ---
    // What lowers the amount due of the open order (order_adjustments.h):
    // each one recomputes the order's sub-total, amount due and display taxes,
    // writes the amount due into orderRequest and the open payment, and
    // announces "payment-amount" on the payment and "cart-update",
    // "cart-update-customer" here. A negative value is refused with a failed
    // toast and changes nothing.

    // The cashier discount: "AM" an amount, else a percentage. A value above
    // what the other adjustments leave (or above 100 percent) is lowered, and
    // the payment's discount field shows the lowered value; 0 takes it off.
    void calculateDiscount(QString calcType, double value);
    // A promo code the backend accepted. Refused with a failed toast when the
    // payable amount is below eligibleAmount ("not_eligible_promo") or the
    // clock is outside its dates ("promo_expired_label" and the end date); an
    // unreadable date counts as outside. Applied: "promo_applied_label" and
    // the discount field emptied. The payment's discountCalcType ends "AM".
    // Returns whether the promo was applied.
    bool calculatePromo(QString calcType, QString endDate, QString promoCode, QString startDate, double eligibleAmount,
                        double maxAmount, double value);
    // The same for a coupon ("not_eligible_coupon_label", "coupon_expired_label",
    // "coupon_applied_label"); a refusal also empties the coupon field.
    bool calculateCoupon(QString couponCode, QString calcType, QString endDate, QString startDate, double value,
                         double eligibleAmount, double maxAmount);
    // Redeemed points worth value, lowered to what the other adjustments
    // leave; 0 takes them off.
    void calculateCustomerPoint(double value);
    // The display taxes of the tax summaries under the applied adjustments.
    void calculateDiscountPromoTax();
    // Take the coupon, promo code or discount off; the first two also empty
    // the discount field and the payment's couponId or promoId.
    void revokeCouponcode();
    void revokePromocode();
    void revokeDiscount();

private:
    // The common end of every adjustment.
    void finishAdjustment();

public:
    // --- end adjustments ---

    // --- lists ---
    // Every stored order of the user's order box ("orderinit" + user id) not
    // yet paid, in key order, as the pending rows (both lists replaced); false
    // when the box could not be read (the rows stay as they were).
    virtual QCoro::Task<bool> generatePendingListOffline();
    // The same for the paid orders, as the invoice rows.
    virtual QCoro::Task<bool> generateInvoiceListOffline();
    // Prefix filters of the shown rows (case-sensitive, on the start of the
    // order number). An empty text shows every pending row last-loaded first,
    // every invoice in loading order, and every table order of
    // orderListResponse last first.
    void searchPendingOrderListLite(QString text);
    void searchInvoiceList(QString text);
    void searchPendingOrderList(QString text);
    // Switches the sales page to the invoice list: the cart is cleared as for
    // the pending view; the caller then loads page 1 of the invoices.
    void openInvoceListScreen();
    // Opens an order into the cart as a saved order ("SAVEORDER", chosen type
    // "pending_label", cartItems its lines). Online orderId is the backend's
    // order id and the lite details are fetched; offline it is the display
    // order id, looked up in the user's order box, then in "pending" + user
    // id. completed: an order of the invoice list (viewed and printed again,
    // its receipt capture not flagged). type: the order-type code the list
    // row knows; the tab label follows it, else the order's own type. An
    // order that cannot be found or fetched opens nothing.
    virtual QCoro::Task<> pendingItemClick(QString orderId, bool completed = false,
                                           std::optional<QString> type = std::nullopt);
    // The lite details of an order from the backend into the current order
    // (hasOrderDetails when they came); isCompletd skips the kitchen tickets.
    // A failed or unreadable reply leaves the current order as it was.
    virtual QCoro::Task<> fetchOrderDetailsLite(QString orderId, bool isReturn, bool isCompletd = false);
    // Both detail calls: the lite details converted, or the full order with
    // its kitchen tickets rebuilt.
    QCoro::Task<> loadOrderDetails(QString orderId, bool full, bool isReturn, bool isCompletd);
    // The body of both detail calls: the merchant's codes and the order id.
    Json orderDetailsBody(const QString& orderId) const;
    // The rows of a pending-order card: the first two lines, each its name at
    // the start (by the layout language) and its amount (the line's total, as
    // the cart and the receipt show it) with two decimals at the end, 20
    // pixels high. The caller owns the rows.
    QList<QWidget*> getpendingItems(const QList<OrderItems>& lines, QWidget* parent = nullptr) const;

private:
    // The opened order's amount, and its table or delivery company names by
    // pendingTabLabel, into orderRequest.
    void copyOrderNamesToRequest();

public:
    // --- end lists ---

    // --- tables ---
    // Selects a table: lists its open orders, then its waiting queue.
    virtual QCoro::Task<> fetchPendingOrderFromTable(TableListResponseModel table);
    // The open orders of the request's table into tableOrders; starts the
    // queue load of the table without waiting for it.
    virtual QCoro::Task<> getTablePendingOrdersList(OrderInitRequestModel request);
    // The waiting queue of a table into tableQueue, merged into tableOrders.
    virtual QCoro::Task<> fetchTableQueueList(QString tableId);
    // tableOrders: the table's open orders newest first, then one placeholder
    // row per waiting customer not already shown by an order.
    void addQuetoOrderList();
    // Adds the dialog's customer (queueCustomerName, queueMobile) to the
    // queue of the request's table; online only.
    virtual QCoro::Task<> addTableQueue();
    // Removes a customer from a table's queue and reloads the queue.
    virtual QCoro::Task<> clearUserFromQueue(QString queueNo, QString tableId);
    // A queue add or remove is on its way: another is ignored.
    bool queueCallRunning = false;
    // The queue body's merchant codes.
    FetchDataRequestModel queueRequest() const;
    // Asks for confirmation, then cancels the open order (cancelOpenOrder).
    virtual void cancelOrder(QString orderId, std::function<void(bool)> onReservationDone = {});
    // Cancels the open order: online by the backend, then the "ORDER-CANCEL"
    // notice; offline only an order made offline, removed with its request
    // from the user's boxes. A refused cancel leaves the order open and says
    // why. Ignored while a cancel is on its way; true when cancelled.
    QCoro::Task<bool> cancelOpenOrder(QString orderId, std::function<void(bool)> onReservationDone = {});
    // Sends the "ORDER-CANCEL" notice of the current order.
    virtual QCoro::Task<> orderCancelSocket();
    bool cancelRunning = false;
    // Removes an order made offline, and its request, from the user's boxes;
    // false when no stored order has that id.
    QCoro::Task<bool> removeStoredOrder(QString orderId);
    // Checks the supervisor's user id and transaction password (the dialog's
    // fields); when the backend accepts them, closes the dialog and asks to
    // cancel the open order (cancelOrder), then hands over to the reservations.
    virtual QCoro::Task<> getValidateSuperVisor();
    // After a reservation's order is cancelled: forgets the reservation hand-over
    // and goes to the reservations.
    void reservationCancelled(bool done);
    // Saves the cart as a table reservation (the reservation form's customer
    // and times), makes its order when the cart has lines, then readies the
    // reservation module for the next one. Online only; ignored while one runs.
    virtual QCoro::Task<> saveReservation();
    bool reservationSaveRunning = false;
    // A fresh reservation module: its controller made again when asked, its
    // list emptied, its form reset, today chosen; the hand-over forgotten.
    QCoro::Task<> resetReservationModule(bool recreate);
    // Shows the reservations: the mobile page, or the desktop's module.
    void goToReservations();
    // The reservation screen stops showing its loading view (restaurants and
    // service businesses in reservation mode).
    void clearReservationLoading();
    // --- end tables ---

    // --- returns ---
    // A return turns ticked lines of the paid invoice in orderResponse into a
    // credit note. Quantities are decimals everywhere.

    // Every ticked line holds a return quantity above 0 (true when none is ticked).
    bool checkQuantityUpdated() const;
    // No ticked line asks for more than was bought less what was returned before.
    bool checkQuantityisValid() const;
    // The invoice is within the merchant's return period (retunDays below 1:
    // no limit; an invoice without a readable date is refused while there is one).
    bool isDateValid() const;
    // The checks of a refund's Save, in order, each failure with its failed
    // toast titled "error_label": quantities typed ("item_quantity_not_valid_label"),
    // within what is left to return ("quantity_exceeded_label"), a paid
    // invoice ("order_not_completed_label"), the return period ("date_exceeded_label").
    bool validateReturn();
    // The mobile line page's Continue: the two quantity checks
    // ("please_select_item_to_return_label", "quantity_exceeded_label").
    bool validateReturnLines();
    // Save on a refund tab: validateReturn, then the tab's account (bank or
    // cash refund account of the account set-up) and the reason go into
    // returnRequest and collectData saves it.
    QCoro::Task<> saveRefund(bool bank, QString reason);
    // Builds the request from the ticked lines and the refund fields of
    // refund (paymentMode, reason, creditAccount, accountName), keeps it in
    // returnRequest and saves it online or offline. A request without a
    // refund account, or without a ticked line, is refused with a failed
    // toast; a call while a return is being saved is ignored.
    QCoro::Task<> collectData(ReturnRequestModel refund);
    // Posts the request; onSaved(true) only for "responseCode" 1 with data,
    // after the credit note's details were fetched and printed.
    QCoro::Task<> saveReturn(ReturnRequestModel request, Done onSaved);
    // The saved credit note into returnResponse, then its print.
    QCoro::Task<> fetchReturnOrderDetails(FetchDataRequestModel request);
    // The offline save of returnRequest: the stored invoice (by display id)
    // takes the returned quantities, the request is appended to the user's
    // "returnrequest" box and the local credit note is returned. None, with
    // nothing stored and a failed toast, when the invoice or a line is not in
    // the user's order box, or the stored invoice has less left to return.
    QCoro::Task<std::optional<SaveReturnResponseModel>> generateReturnResponse();
    // Schedules the capture and print of the credit note (returnCaptureDelayMs).
    void generateReturnImageFromScreenShot();

    // The credit-note layout the merchant's print settings choose.
    enum class CreditNoteLayout { EnglishTemplate1, ArabicTemplate1, Template2 };
    CreditNoteLayout creditNoteLayout() const;
    // Lays out the credit note and captures it; a null image prints nothing.
    // The receipt layouts fill it in.
    virtual QCoro::Task<QImage> captureCreditNote(CreditNoteLayout layout);

    // The offline search of the return screens: the user's stored order with
    // this display id becomes orderResponse (keepSelection: its lines keep
    // their stored ticks). False, with no invoice listed, when none matches.
    QCoro::Task<bool> findReturnInvoiceOffline(QString displayOrderId, bool keepSelection = false);
    // Get Details of the return screens: online the invoice numbered
    // returnInvoiceNumber from the backend (the lite details on the desktop
    // screen, the full details on the mobile page), an empty number refused
    // with "please_enter_order_id_label"; offline the search of the user's
    // stored orders (the mobile page keeps the stored ticks).
    QCoro::Task<> getReturnDetails(bool mobile);
    // Ticks or unticks a line of the invoice: a tick gives quantity "1", an
    // untick empties it.
    void toggleReturnLine(int index);
    // A typed quantity of a line, kept to its leading digits with one point.
    void setReturnQuantity(int index, const QString& text);
    // The quantity field's rule: the leading run of digits with at most one
    // point (Arabic-Indic digits and the Arabic separator read as Latin).
    static QString returnQuantityText(const QString& text);
    // Forgets the invoice and the ticks (the screens' Cancel and reset).
    void resetReturn();

    // The last captured credit note.
    QImage returnImage;
    int returnCaptureDelayMs = 1000;

private:
    // The request of the ticked lines; the sundry masters give the tax of returned sundries.
    ReturnRequestModel buildReturnRequest(ReturnRequestModel refund, bool online,
                                          const QList<BillSundryListResponseModel>& masters) const;
    // The end of a save: the list is emptied and the screens follow.
    void finishReturnSave();
    bool returnSaving_ = false;

public:
    // --- end returns ---

    // --- catalogue ---
    // Loads the catalogue that fits the merchant type for the open day: the
    // store list for a "STORE" merchant, the grouped catalogue otherwise.
    virtual QCoro::Task<> fetchProductItems();
    // Loads the grouped catalogue: online from the backend (and kept in
    // "product_list" for offline use), offline from that box when it holds
    // this company's and branch's catalogue. Nothing is requested while a
    // catalogue is loaded or a fetch is running.
    using CatalogueDone = std::function<void(bool success, QString message)>;
    QCoro::Task<> fetchProducts(ProductRequestModal request, CatalogueDone completion = {});
    // Rebuilds restaurantItems, the tabs, the pages and the tab controller
    // from productListResponse; built gives the pages and the flat list
    // already made from that very catalogue (on a worker).
    void processProductList(std::optional<CatalogueViews> built = std::nullopt);
    void filterRestuarantItems();
    // Attaches the tab listener to salesCategoryController.
    void tabController();
    // Loads the store list; the later of two overlapping replies wins.
    QCoro::Task<> getStoreProductList(ProductRequestModal request);
    // Rebuilds storeUnitItems and storeSearchItems from storeItems.
    void filterItems();
    // The store entries whose English text (any case), Arabic text, item
    // code or item barcode contains pattern, in storeSearchItems order.
    QList<StoreItemsModel> getSuggestions(const QString& pattern) const;
    // The Arabic name of a line's unit: its own, else its unit master's from
    // the catalogue (a store's line keeps none of its own); none if neither.
    OptText arabicUnitName(const OrderItems& line) const;
    // A scanned code on the grouped catalogue: one line for every item that
    // has a unit with this barcode.
    QCoro::Task<> findItemWithScanerDeviceRestuarant(QString code);
    // A scanned code on the store list: one line for the first entry whose
    // unit has this barcode.
    QCoro::Task<> findItemWithScanerDevice(QString code);
    // A scanned code on the return screen: the order with that invoice number.
    QCoro::Task<> findInvoicefromScannerDevice(QString code);
    // Scrolls the category strip half a window forward or back.
    void scrollList(bool forward);
    // Moves the category tabs to index.
    void changeTabview(int index);
    // Empties the grouped catalogue so that the next fetchProducts loads it again.
    virtual void clearCatalogue();
    // Ends when the offline copy of the last catalogue loaded online is
    // written (or failed, which is logged); an offline load waits for it.
    // A load still reading its reply (its first group may show already) is
    // waited for first: its copy is the one to come.
    QCoro::Task<> offlineCatalogueWritten();
    // A page of tiles of the catalogue just loaded holds its offline copy
    // back until the page has drawn itself (or is gone): the copy's first
    // steps run on this thread, and the cashier sees the items before them.
    // A page that does not draw within kOfflineCopyHoldLimit (a hidden
    // window) holds it no longer. Null when no copy waits.
    std::shared_ptr<void> holdOfflineCopy();
    static constexpr std::chrono::milliseconds kOfflineCopyHoldLimit{2000};
    // Keeps the offline copy of every catalogue loaded so far out of the box:
    // a copy that has not started never starts (nor does the copy of a load
    // whose reply is still coming), and one being written is waited out.
    // Sign-out calls it before it clears the box, which nothing may refill.
    QCoro::Task<> dropOfflineCopies();
    // Only the first group of a catalogue still being read shows: its tiles
    // are there, the rest of the shelf is not yet. What looks an item up
    // meanwhile (a scan, the item search, an order's lines) waits for the
    // whole catalogue rather than answer from a part of it.
    bool catalogueIsPartial() const;
    // Ends at once unless the catalogue is partial; else when its load ends,
    // whichever way (a failed load leaves no catalogue).
    QCoro::Task<> catalogueMadeWhole();

    // The header of one category tab: the group's name in both languages.
    struct CategoryTab {
        QString groupName;
        QString groupNameAr;
        // The name shown in the current language (Arabic falls back to English).
        QString text() const;
    };

    // The grouped catalogue; its data is the list of item groups.
    APIResponse<QList<ProductResponseModel>> productListResponse{QList<ProductResponseModel>()};
    // The grouped catalogue is being fetched; category views show a loader.
    bool productsLoading = false;
    // A grouped catalogue fetch is waiting for its reply.
    bool productsFetchRunning = false;
    // One page of entries (one per item and unit) and one tab per group, in
    // group order; the entries are places in productListResponse's data.
    QList<CatalogueEntries> categoryPages;
    QList<CategoryTab> categoryTabs;
    // Made when the tabs are built; null until then.
    QPointer<TabController> salesCategoryController;
    int selectedCategoryIndex = 0;
    ScrollState categoryStripScroll;
    // The grouped catalogue as one flat list, sorted by English display
    // text; places in productListResponse's data, as the pages are.
    CatalogueEntries restaurantItems;
    APIResponse<QList<StoreItemsModel>> storeItemsResponse{QList<StoreItemsModel>()};
    QList<StoreItemsModel> storeItems;
    // Store items, one entry per sale unit; and the same entries sorted for the search.
    QList<StoreItemsModel> storeUnitItems;
    QList<StoreItemsModel> storeSearchItems;
    // The store item search's text.
    QString itemSearchText;
    // Matches of the item-search dialog: positions in the searched list,
    // which is shared with the catalogue, not copied.
    ItemSearchView searchResults;
    // Items chosen for barcode labels.
    QList<StoreItemsModel> barcodeItems;
    // Texts shown over the camera scanner's view; none until set.
    std::optional<QString> qrNoticeEn;
    std::optional<QString> qrNoticeAr;

private:
    void onCategoryTab();
    // Writes the offline copy of a catalogue loaded online, off the road of
    // the sales page.
    void keepCatalogueOffline(QList<ProductResponseModel> groups, QString companyCode, QString branchCode);
    std::shared_ptr<CrennSignal> offlineCatalogueWrite_;
    // Completed when the online catalogue load that is running ends.
    std::shared_ptr<CrennSignal> onlineCatalogueLoad_;
    // What the offline copy of the last catalogue loaded waits for before
    // it starts: the hold the pages share, and the signal its release (or
    // the hold limit) completes.
    struct OfflineCopyGate;
    std::shared_ptr<OfflineCopyGate> offlineCopyGate_;
    // Counts dropOfflineCopies: a load keeps its copy only when none came
    // between its start and its reply.
    quint64 offlineCopiesDropped_ = 0;
    // Completed when the load whose first group shows early ends.
    std::shared_ptr<CrennSignal> catalogueWhole_;
    // What was asked of the partial catalogue, answered when it is whole:
    // the last item search typed, the last barcode-label search, and the
    // last price list chosen ("" when prices went back to the catalogue's).
    std::optional<QString> itemSearchAwaitingCatalogue_;
    std::optional<QString> barcodeSearchAwaitingCatalogue_;
    std::optional<QString> priceListAwaitingCatalogue_;
    // Lays on the catalogue just made whole what was asked of its first group.
    void answerWhatAwaitedCatalogue();
    // Scans that came while the catalogue was partial, and the ones behind
    // them: each is answered once, in the order they came. The last one's
    // turn ends when it is answered.
    std::shared_ptr<CrennSignal> lastQueuedScan_;
    int scansQueued_ = 0;
    // A scanned code looked up in the catalogue as it stands.
    QCoro::Task<> findInWholeCatalogue(QString code);
    // Ends once no notes and add-ons dialog of a new line shows.
    QCoro::Task<> notesToCartClosed();
    // The case-folded searched texts of each entry of storeSearchItems, in
    // its order; filterItems makes them with the list.
    std::vector<QString> storeSearchKeys_;

public:
    // --- end catalogue ---

    // --- sales dialogs ---
    // The "ADDON" entry of a line for an add-on as it is chosen now: its item,
    // unit, price, count, total (count x price) and one-entry tax summary.
    static AdditionalNotes addonEntry(const ItemAddons& addon);
    // --- end sales dialogs ---

    // --- sales page ---
    // The order-type tabs of the desktop sales page.
    enum class OrderTab { TakeOut, DriveThru, EatIn, Delivery, Pending, More };
    // The tabs the signed-in user sees, in strip order: each needs its
    // permission (728 eat in, 729 take out, 730 delivery, 731 drive thru) and
    // fits the merchant type; pending (FUEL) and more (others) only outside
    // reservation mode. None while the order is in payment or for "STORE".
    QList<OrderTab> visibleOrderTabs() const;
    // The tab shows as the chosen one.
    bool isOrderTabSelected(OrderTab tab) const;
    // A tap on a tab: reservation mode ends, then the tab's steps. More only
    // announces; the page opens its menu.
    void selectOrderTab(OrderTab tab);
    // The more menu's entries: the pending list (prices kept), the item
    // search (every catalogue entry listed) and the self-order inbox.
    void openPendingFromMenu();
    void openItemSearch();
    void openSelfOrders();
    // The item search: the entries of restaurantItems whose item name (the
    // Arabic one in the Arabic layout) starts with text, any case, in their
    // order; every entry for an empty text. Announces "item-list".
    void searchItems(const QString& text);
    // Adds the entry at index of searchResults (a failed add is ignored),
    // then empties the results.
    QCoro::Task<> pickSearchResult(int index);

private:
    void leaveReservationMode();
    // The first page of the pending list, the lists emptied first.
    void startPendingList();
    // The lower-cased names the item search compares, made once per catalogue.
    void prepareSearchKeys();
    CatalogueEntries searchKeysSource_;
    ItemSearchKeys searchKeysEn_;
    ItemSearchKeys searchKeysAr_;

public:
    // --- end sales page ---

    // --- store and mobile ---
    // The retail page's body: the sale view, the pending list with the order
    // panel beside it, or the desktop sales page (payment).
    enum class StoreBody { Sale, Pending, Payment };
    StoreBody storeBodyView() const;
    // The retail page is built: the order panel shows and an unset view mode
    // becomes the sale view ("STORE").
    void openStorePage();
    // The retail order-type buttons. Delivery and drive thru exclude each
    // other; turning one off returns to take out. Each empties the cart.
    QCoro::Task<> toggleStoreDelivery();
    void toggleStoreDriveThru();
    // The pending-order button: the cart emptied, page 1 of the pending list
    // asked for, the page turned to the pending view when it arrives.
    void openStorePending();
    // The mobile retail buttons: delivery waits for the companies before it
    // empties the cart; drive thru flips and, once on, waits for the catalogue.
    QCoro::Task<> mobileStoreDelivery();
    QCoro::Task<> mobileStoreDriveThru();

    // One row of the retail line table: the lines being added (newest first)
    // come before the order's own lines, numbered from 1 across both.
    struct StoreLineRow {
        int number = 0;
        bool added = false; // a line of addMoreItems
        int index = 0;      // its position in its own list
        bool editable = false; // quantity and delete react
    };
    QList<StoreLineRow> storeLineRows() const;
    // The line a row shows.
    const OrderItems& storeLine(const StoreLineRow& row) const;
    // The action button's label key; empty when the cart has no line.
    QString storeActionLabel() const;
    // The action button. Ignored while an order call runs (one tap, one
    // order). A drive-thru order first asks for the car number
    // (openCarNumberDialog); the payment captures the receipt, shows the
    // payment and, for delivery, offers credit only.
    QCoro::Task<> storeActionTap();
    // Opens the car-number dialog; the screens set it.
    std::function<void()> openCarNumberDialog;
    // Add of the car-number dialog: an empty number is refused with the
    // failed toast and false; else the order is saved (the status follows
    // its outcome) and true. Ignored (false) while an order call runs.
    bool saveWithCarNumber();
    // The order goes to payment: receipt capture, "PAYORDER", a fresh
    // payment prepared; a delivery order may be paid on credit only.
    QCoro::Task<> startStorePayment();
    // The sliding cart panel of the mobile page: a tap toggles it, and the
    // flag follows once the panel has moved.
    void setCartPanelOpen(bool open);
    // The line count the mobile panel shows: saved and added lines.
    int cartLineCount() const { return int(cartItems.size() + addMoreItems.size()); }
    // The more menu's self-order entry on the mobile page: offline it only
    // says so (false); online it opens the self-order inbox.
    bool openSelfOrdersMobile();

private:
    bool storePaymentStarting_ = false;

public:
    // --- end store and mobile ---

    // --- barcode labels ---
    // The label screen's search: storeSearchItems (the entries the store
    // search offers too) becomes the entries listed for text; "search-body".
    void searchBarcodeItems(const QString& text);
    // The entry the label is made for, alone; "weight-cart", "barcode-screenshot".
    void chooseBarcodeItem(const StoreItemsModel& entry);
    // Captures the label view after barcodeCaptureDelayMs into barcodeBytes
    // and barcodeImage (re-encoded as JPEG at quality 30) and prints it on
    // the label printer. No label view (no entry chosen): nothing.
    QCoro::Task<> generateBarcodeScreenShot();
    // The chosen entry's label, handed to the printer's type:
    // "IM" the device printer, "NP" a network printer; others print nothing.
    virtual QCoro::Task<> printBarcodeLabel(PrinterRecordPtr record);
    // The label's text lines on the device printer through the native helper.
    QCoro::Task<> printIminBarcode();
    // The label image as a raster job, fed and cut, on a network printer;
    // "failed_label" when it cannot be reached.
    QCoro::Task<> printNetWorkBarcode(PrinterRecordPtr record);
    // The last label captured, as captured and as printed.
    QByteArray barcodeBytes;
    QImage barcodeImage;
    // The connection of the label job on a network printer, while it runs.
    std::unique_ptr<NetworkPrinter> barcodeNetworkPrinter;
    int barcodeCaptureDelayMs = 1000;
    // --- end barcode labels ---

    // --- cart panel ---
    // The actions of the cart panel's bar. Each is ignored while one of them
    // runs (cartPanelActionRunning), while an order call runs (isLoading) or a
    // cancel is on its way, so a second tap on the rebuilt bar starts nothing.
    // Make payment: "PAYORDER", a fresh payment for the open order, credit
    // alone for a delivery order; captureTitle (the saved-order bar) captures
    // the title strip first.
    QCoro::Task<> panelMakePayment(bool captureTitle);
    // Whether the open order is priced but its amount due did not come with it
    // (its total and amount due both read 0.00 while its lines have prices):
    // such an order is not offered for payment.
    bool amountDueMissing() const;
    // Tells the cashier when amountDueMissing holds; true when it does.
    bool refuseMissingAmountDue() const;
    // Add more: the order in payment takes new lines ("ADDMORE"), then the
    // title strip is captured again.
    QCoro::Task<> panelAddMore();
    // Cancel from the bar, one rule online and offline: the merchant's
    // "posCancelSuperPermission" (missing: "Y") must be "Y"; then a user with
    // permission 737 cancels after the confirmation, another one online asks a
    // supervisor (both prompt fields emptied, openSupervisorPrompt), and
    // offline is refused with "permission_required_label".
    void panelCancel(bool addMoreBar);
    // Opens supervisor prompt A (saved-order bar) or B (add-more bar); the
    // screens set it.
    std::function<void(bool addMoreBar)> openSupervisorPrompt;
    static constexpr qint64 kCancelPermission = 737;
    bool cartPanelActionRunning = false;
    // The hidden receipt strips of the cart panel are laid out while set.
    bool showInvoiceBody = true;
    // --- end cart panel ---

    // ------------------------------------------------------------------ cart
    // Lines go to cartItems for a new order; while the status is "ADDMORE",
    // "SAVEORDER" or "PAYORDER" they go to addMoreItems and the status becomes
    // "ADDMORE". Every change recomputes the order amount from the lines.
    // An add searches and appends before anything waits, so two quick taps
    // on one item give one line of quantity 2.

    // Adds an entry of the catalogue: a restaurant item through the notes
    // and add-ons dialog (getnotes), any other at once; with isFuel a fuel
    // line of fuelQuantity litres for fuelAmount. An entry without a unit or
    // a price, or a fuel quantity that is not a positive number, is refused
    // with a failed toast and nothing changes.
    virtual QCoro::Task<> addItemsTocart(StoreItemsModel item, bool isFuel = false);
    // The line of an entry without adding it (the fuel form with isFuel);
    // none, after the failed toast, when the entry cannot be sold.
    std::optional<OrderItems> collectItems(const StoreItemsModel& item, bool isFuel = false);
    // Adds notesLine; a line of the same item and unit takes it instead (its
    // quantity grows by one, written as it was: "2" -> "3", "1.5" -> "2.5").
    QCoro::Task<> addItemsTocartaa(StoreItemsModel item);
    // The restaurant add: the notes and add-ons dialog when the entry offers
    // any (openNotesToCart), else the line at once.
    QCoro::Task<> getnotes(StoreItemsModel item);
    // Adds notesLine; a line of the same item and unit takes it only when
    // neither carries notes or add-ons ("1" -> "2.0").
    QCoro::Task<> addItemsTocartWithNotes(bool notesAvailable);
    // The list that a line position names: addMoreItems while the status is
    // "ADDMORE" or "SAVEORDER", else cartItems. The number pad, the notes
    // dialog of a cart line and the remove action all read this one list.
    QList<OrderItems>& editedLines();
    // Removes the line at index of editedLines(); quantity is the line's own
    // (the amount is recomputed from the lines that stay). False when there
    // is no such line.
    bool removeItemFromCart(int index, const QString& quantity = QString());
    // Empties the cart. "ADDMORE" drops only the added lines and returns to
    // "SAVEORDER"; anything else starts a fresh request (with the given table)
    // and order; "pending_label" hides the order panel.
    virtual void clearItemsFromCart(QString orderType = QStringLiteral(""), QString tableId = QStringLiteral(""),
                                    QString tableName = QStringLiteral(""),
                                    QString tableNameAr = QStringLiteral(""));
    // The order amount: the totals and add-on totals of cartItems, and of
    // addMoreItems while the status is "ADDMORE" or "SAVEORDER".
    void calculateTotalnew();
    // A new order with sundries the cashier picked, reckoned from the cart as
    // saving it will reckon it (the merchant's own sundries too): what the
    // cart panel shows before the order is saved. None while nothing is
    // picked, the order is saved or the cart cannot be reckoned.
    std::optional<OrderInitResponseModel> pickedSundriesOrder() const;
    // The amount the cart panel shows as the grand total: the picked
    // sundries' order's amount due while there is one, else the order
    // request's amount.
    double shownOrderAmount() const;
    // Gives the line at index of editedLines() the quantity numberPadQuantity.
    // A text that is not a positive number is refused with a failed toast
    // and the line is unchanged; false then, or when there is no such line.
    bool calcualteFromNumberPad(int index);
    // A delivery company's price list for the lines built from now on: "D"
    // distributor, "W" wholesale, "M" MRP, "R" the price as read from the
    // backend. Another code, or a unit without that price (none or 0), keeps
    // its price.
    void setPrice(const QString& code);
    // Every unit back to the price the catalogue was loaded with.
    void resetPrice();
    // The line's add-on total from its "ADDON" entries (with the tax of
    // those whose tax is charged on top, "E"), then the order amount.
    void calculateAddonTotal(int index);
    // Appends an "ADDON" entry for addon (its qty and price) to the line at
    // index of editedLines() and marks the line; a line without an entry list
    // is only marked. The line's add-on total and the order amount follow.
    bool setAddonData(const ItemAddons& addon, int index);
    // The one-entry tax summary of an add-on item (none: tax id 0).
    static QList<TaxDetails> addTaxdetailsAddons(const std::optional<AddOnItemDetails>& item);
    // The price of the chosen add-ons: qty x price, plus the tax of those
    // whose tax type is "E".
    static double calcualteAddonTotal(const OptList<ItemAddons>& addons);
    // The add-ons of a line as the cart panel shows them: whether it has
    // any, and their total with the VAT on top of them. A line of an order
    // read back from a list names its add-ons but not the flag and total the
    // dialog set: they are told from its entries, an entry without its tax
    // category taking it from the catalogue's add-on of its id.
    bool lineHasAddOns(const OrderItems& line) const;
    double shownAddOnTotal(const OrderItems& line) const;
    // The catalogue's add-on of that id (its tax type and rate); none when
    // no item of the catalogue offers it.
    std::optional<AddOnItemDetails> cataloguedAddOn(const QString& addOnItemId) const;
    // The line with each of its add-ons that names no tax category given the
    // category of the catalogue's add-on of its id, as the cart reads it: a
    // line read back from a list names its add-ons' VAT but not whether
    // their prices hold it.
    OrderItems withCataloguedAddOnTaxes(const OrderItems& line) const;
    // What a cart line comes to on its row (before its add-ons): the order's
    // money value's figure of that line, in halalas, so a weighed line with
    // its VAT on top reads what an order of it alone charges (1.245 kg at
    // 14.60 with 15 % on top: 20.91, not the unrounded 20.90355).
    double shownLineAmount(const OrderItems& line) const;
    // Fetches the notes and add-ons of a cart line's item ({"itemId",
    // "languageId": "3"}) into notesAddonResponse with nothing chosen. A
    // failed call shows "no_data_found_label" and returns false; the dialog
    // is opened only on true.
    QCoro::Task<bool> fetchNoteListaddon(Json body);
    // Clears the choices of the fetched notes and add-ons.
    void setSelectionnoteaddon();
    // Opens the notes and add-ons dialog of a new restaurant line over the
    // item's notes; it edits notesLine and adds it with
    // addItemsTocartWithNotes(true). The screens set it; unset, the line is
    // added at once.
    std::function<void(std::shared_ptr<ItemNotesAddonModel>)> openNotesToCart;
    // That dialog while it shows (the hook sets it). It adds notesLine, which
    // the next item added would take over: a scan held for the whole
    // catalogue is answered only once it has closed, as a scan made while it
    // shows is not taken at all.
    QPointer<QObject> notesToCartDialog;
    // Feeds the customer display with the cart ("INITORDER").
    virtual void showPrsentaion();

    // ------------------------------------- operations of the other sales parts
    // The branch's tables.
    virtual QCoro::Task<> fetchTable(TerminalListRequestModal request, Done done = {});
    // One page of the pending orders, appended (offline: every stored unpaid
    // order); true when a page with rows arrived, so that the paging moves on.
    virtual QCoro::Task<bool> getPendingOrdersListLite(PendingOrderListRequestModel request);
    // One page of the completed invoices, appended (offline: every stored
    // paid order); true when a page with rows arrived.
    virtual QCoro::Task<bool> getCompletedOrdersList(FetchDataRequestModel request);
    // The full details of an order into the current order, its kitchen
    // tickets rebuilt; a failed or unreadable reply leaves the order as it was.
    virtual QCoro::Task<> fetchOrderDetails(QString orderId, bool isReturn = false);
    // Feeds the customer display with the current sale: the cart and
    // add-more lines, the header of the order request with orderStatus, the
    // current order and, for "PAYORDER", the payment's mode, received
    // amount, balance and QR text. Nothing while the display flag is off.
    virtual void changePresentation(QString orderStatus = QStringLiteral("INITORDER"));

    // ------------------------------------------------------------------ state
    QPointer<AuthController> authController;
    QPointer<HomeController> homeController;

    // The order and the open order.
    OrderInitRequestModel orderRequest;
    APIResponse<OrderInitResponseModel> orderResponse;
    OrderDetailsLiteModel orderDetailsLite;
    QString orderDescription = QStringLiteral("");
    // The translation key of the chosen order type.
    QString selectedOrderType = QStringLiteral("take_out_label");
    // The order-type key that stands for the open order while the chosen type
    // is "pending_label". Always a key: screens translate it when they show it.
    QString pendingTabLabel = QStringLiteral("pending_label");
    // Whether the order on hand is of the order type with this key: the
    // chosen type, or, while the pending tab is chosen, the opened order's.
    // The pending tab's label outlives the visit (a take-out started after a
    // delivery order was opened still finds "delivery_label" there).
    bool orderTypeIs(const QString& label) const {
        return selectedOrderType == label ||
               (selectedOrderType == QLatin1String("pending_label") && pendingTabLabel == label);
    }
    bool orderSaved = false;
    bool isCompletedOrder = false;
    bool showOrderPanel = true;
    bool pendingOrderOpen = false;
    bool isDriveThru = false;
    bool isDelivery = false;
    // A table reservation handed to sales: its id and order type ("" none).
    QString reservationId = QStringLiteral("");
    QString reservationDeliveryType = QStringLiteral("");
    // The reservation opened from the planner; empty for a new sale.
    ReservationListModel selectedReservation;
    int offlineOrderSequence = 20;
    ReturnRequestModel returnRequest;
    APIResponse<SaveReturnResponseModel> returnResponse;
    QString returnInvoiceNumber = QStringLiteral("");
    bool returnLinesSelected = false;

    // The cart.
    QList<OrderItems> cartItems;
    QList<OrderItems> addMoreItems;
    OrderItems notesLine;
    double addonTotal = 0;
    QString numberPadQuantity = QStringLiteral("");
    QString fuelQuantity = QStringLiteral("");
    std::optional<QString> fuelAmount;
    // Asks the bound search field for the keyboard focus (after a line is added).
    std::function<void()> focusSearch;
    QList<BillSundryListResponseModel> billSundries;
    QList<CounterOrderSundries> counterSundries;
    CounterOrderSundries sundryDraft;
    QString selectedSundryName = QStringLiteral("");
    QList<BillSundryListResponseModel> sundryListCopy;
    APIResponse<QList<ItemNotes>> noteListResponse;
    APIResponse<ItemNotesAddonModel> notesAddonResponse;
    ItemStockSummeryResponseModel stockSummary;

    // Pending orders and invoices.
    APIResponse<Json> orderListResponse;
    QList<PendingOrderLiteModel> pendingOrders;
    QList<PendingOrderLiteModel> pendingOrdersShown;
    QList<PendingOrderLiteModel> pendingListLastPage;
    // The last page of the pending list loaded; page 1 loaders set it to 1.
    int pendingListPage = 1;
    bool pendingListLoading = false;
    ScrollState pendingListScroll;
    QString pendingSearch = QStringLiteral("");
    QList<InvoiceListModel> invoices;
    QList<InvoiceListModel> invoicesShown;
    QList<InvoiceListModel> invoiceListLastPage;
    // The last page of the invoice list loaded; the list's opener sets it to 1.
    int invoiceListPage = 1;
    bool invoiceListLoading = false;
    ScrollState invoiceListScroll;
    bool invoiceListMode = false;
    bool showPendingList = false;
    bool tableOrdersMode = false;
    QString deliveryTypeFilter = QStringLiteral("ALL");
    bool orderDetailsLoading = false;
    bool hasOrderDetails = false;

    // Tables, queue and reservation.
    APIResponse<QList<TableListResponseModel>> tableListResponse;
    std::optional<TableListResponseModel> selectedTable;
    TableListResponseModel queueTable;
    APIResponse<QList<TableQueueListModel>> tableQueueResponse;
    QList<TableQueueListModel> tableQueue;
    QList<OrderInitResponseModel> tableOrders;
    QString queueCustomerName = QStringLiteral("");
    QString queueMobile = QStringLiteral("");
    APIResponse<QList<DeliveryListResponseModel>> deliveryCompaniesResponse;

    // Master data.
    QList<ZatcaDeviceListData> zatcaDevices;
    QString zatcaApiMode = QStringLiteral("");
    ZatcaAddress zatcaAddress;
    APIResponse<AccountSetupModel> accountSetupResponse;
    // Opens the stock dialog for stockSummary; the screens set it.
    std::function<void()> openStockDialog;

    // Supervisor authorisation.
    QString supervisorUserId = QStringLiteral("");
    QString supervisorPassword = QStringLiteral("");
    bool supervisorPasswordVisible = false;

    // Busy state.
    bool isLoading = false;
    bool receiptCapturePending = true;

    // Mobile layout.
    bool cartPanelOpen = false;
    QString storeViewMode = QStringLiteral("");

    // Capture and printing.
    double paperWidth = 370;
    // Captured receipt item pages; the system printer appends them to a print.
    QList<QImage> receiptPageImages;
    // --- kitchen tickets ---
    // The tickets of the last routed order, in order of creation: one per
    // printer address. Every routing replaces the list; printing leaves it.
    QList<CategoryPrintModel> categoryPrintList;
    // The display id of the order whose lines were routed last: a list left
    // from another order is never printed.
    QString categoryPrintOrderId;
    // Adds the line to the ticket of the record's address, or starts a ticket
    // with the record's address, port, type and paper width.
    void pushToCategoryPrintList(const Json& printerRecord, const OrderItems& line);
    // Order-time printing waits this long before the first capture, and gives
    // each capture this delay.
    std::chrono::milliseconds categoryPrintWait{1000};
    std::chrono::milliseconds categoryCaptureDelay{1000};

private:
    // Counts the routings, so a routing overtaken by a later one adds nothing.
    quint64 categoryRoutingRun_ = 0;
    // The routing whose tickets were last taken for printing. A routing prints
    // once: a capture of an earlier opening of the order, finishing late, must
    // not print the tickets of the opening after it a second time.
    quint64 categoryPrintedRun_ = 0;
    // The order a finished receipt capture prints the tickets for, handed to
    // the generatecategory it starts: the cashier may have opened the next
    // order during the capture, and the tickets are still the captured one's.
    QString categoryPrintFor_;

public:
    // --- end kitchen tickets ---

    // --- capture ---
    // The capture regions of the hidden receipt strips: each strip view is
    // attached to one of them by the screen that hosts it.
    std::shared_ptr<ScreenshotController> titleCapture;
    std::shared_ptr<ScreenshotController> headerCapture;
    std::shared_ptr<ScreenshotController> amountCapture;
    std::shared_ptr<ScreenshotController> paymentCapture;
    std::shared_ptr<ScreenshotController> returnCapture;
    std::shared_ptr<ScreenshotController> barcodeCapture;
    // One per receipt item page, in page order.
    QList<std::shared_ptr<ScreenshotController>> itemPageCaptureControllers;
    // What the receipt capture keeps of each strip: the PNG bytes (JPEG at
    // quality 100 for the amounts and payment strips) and the reduced image
    // the raster and PDF paths print. The title lands in the draft fields
    // while the order is saved or being extended, else in the final fields.
    QByteArray draftTitleBytes;
    QImage draftTitleImage;
    QByteArray finalTitleBytes;
    QImage finalTitleImage;
    // The order-details strip alone; the item pages have their own lists.
    QByteArray orderDetailsBytes;
    QImage orderDetailsImage;
    // The PNG bytes of each item page, in page order, beside receiptPageImages.
    QList<QByteArray> receiptPageBytes;
    QByteArray amountBytes;
    QImage amountImage;
    QByteArray paymentBytes;
    QImage paymentImage;
    // The waits before each capture. A strip is rebuilt at once when its tag
    // is announced and the capture lays it out itself, so the default is one
    // turn of the event loop (deleted contents gone), not a fixed time.
    int titleCaptureDelayMs = 0;
    int detailsCaptureDelayMs = 0;
    int stripCaptureDelayMs = 0;
    // Starts a capture without holding the caller (the payment screen, the
    // make-payment bar); a print waits for it through capturesDone().
    void startCapture(QCoro::Task<> task, const char* what);
    // Ends once no capture started by startCapture runs any more.
    QCoro::Task<> capturesDone();
    int capturesRunning() const { return capturesRunning_; }

signals:
    // The last capture started by startCapture has ended.
    void capturesSettled();

public:
    // --- end capture ---

private:
    // How a line already in the list takes a new one of its item and unit.
    enum class CartMerge { Whole, Restaurant, Fuel };
    QCoro::Task<> addLine(OrderItems line, CartMerge merge);
    // Recomputes a line's add-on total from its entries.
    static void refreshAddonTotal(OrderItems& line);
    // Applies fn to every sale unit of the catalogue (and, for a store, of
    // the entries made from it) that wants picks, copying nothing else; the
    // tiles and the flat list then read the changed catalogue. How many it
    // changed.
    int forEachCatalogueUnit(const std::function<bool(const SelectedUnits&)>& wants,
                             const std::function<void(SelectedUnits&)>& fn);
    // No price list has moved a catalogue price since the last reset.
    bool cataloguePricesAtBase_ = true;

    // A page of the pending list for the session's branch and the open day's
    // terminal: status "PAY", 100 orders, by "addDate" in the given direction.
    PendingOrderListRequestModel pendingPageRequest(int page, const QString& sortDirection) const;

    // The failed toast of a load, or its share of a report's one toast.
    void reportFailure(const std::shared_ptr<FailureReport>& report, const QString& text);

    // The end of the latest bill sundry fetch, once its list is stored; while
    // it runs a second call asks nothing.
    std::shared_ptr<CrennSignal> billSundriesLoad_;
    // A fetch of this session has brought the list (empty or not) and stored it.
    bool billSundriesLoaded_ = false;

    // The customer display's copy of the sale with the given status, pushed
    // without waiting; a failure while it is made is a console line.
    void feedCustomerDisplay(const QString& orderStatus);
};
