/*
 * Holds the state of a sale at the till, starts it empty, loads the data around it, pages the
 * pending and invoice lists and mirrors the sale on the customer display. onInit resets the sale
 * and hooks up the scroll listeners, while initialLoading fetches the products first and then
 * starts the other loads side by side. The display is fed through feedCustomerDisplay, which
 * copies cart, order and payment state into the model held by AuthController before asking it to
 * show them. Coroutines here that resume after a wait check a QPointer before they touch the
 * controller again.
 */
#include "modules/sales/controllers/sales_controller.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "platform/escpos/network_printer.h"

#include "common/controllers/common_controller.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/helpers.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "common/models/payment_mode/payment_mode.h"
#include "modules/payment/controllers/payment_controller.h"
#include "utils/number_text.h"
#include "modules/sales/controllers/order_adjustments.h"
#include "modules/sales/controllers/order_money_rows.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

const QString kService = QStringLiteral("SERVICE");
const QString kFuel = QStringLiteral("FUEL");

// The order as the customer display's totals show it: the figures its
// receipt prints for the amount due (the lines before VAT as the order
// amount, what the discount and the promo take off the taxable amount, and
// the taxable amount charged, service charge inside, as the sub-total), so
// that its sub-total and VAT add up to the amount due it shows.
std::optional<OrderInitResponseModel> customerDisplayOrder(const std::optional<OrderInitResponseModel>& order,
                                                           double due) {
    // Without an order, an order id or a taxable amount there is nothing to split into rows, so
    // the order goes through unchanged.
    if (!order || !order->orderId || !order->totalTaxableAmt) return order;
    // Works on a copy: the controller's own orderResponse must keep the figures it was given, as
    // only the display shows the reworked ones.
    OrderInitResponseModel shown = *order;
    const OrderMoneyRows rows = shownMoneyRows(shown, due);
    shown.totalOrderAmt = rows.lines;
    shown.totalDiscountAmt = rows.discount;
    shown.promoAmount = rows.promo;
    shown.subTotal = rows.taxable;
    return shown;
}

} // namespace

SalesController::SalesController(QObject* parent) : Controller(parent) {
    authController = registered<AuthController>();
    homeController = registered<HomeController>();
    // With no AuthController the type is empty, matches neither constant and ends at the take-out
    // label. SERVICE is the one type that also changes the pending tab, which then carries the
    // same label as the order type.
    const QString type = authController ? authController->merchantType : QString();
    if (type == kService) selectedOrderType = QStringLiteral("external_service_label");
    else if (type == kFuel) selectedOrderType = QStringLiteral("eat_in_label");
    else selectedOrderType = QStringLiteral("take_out_label");
    pendingTabLabel = type == kService ? QStringLiteral("external_service_label") : QStringLiteral("pending_label");

    returnRequest.syncCount = 0;
    returnRequest.statusCode = 0;
    notesLine.itemNotes = QList<AdditionalNotes>();
    noteListResponse.data = QList<ItemNotes>();
    orderListResponse.data = Json::array();
    tableListResponse.data = QList<TableListResponseModel>();
    tableQueueResponse.data = QList<TableQueueListModel>();
    deliveryCompaniesResponse.data = QList<DeliveryListResponseModel>();
    // Each capture gets a ScreenshotController of its own; none is shared between the parts.
    for (auto* capture : {&titleCapture, &headerCapture, &amountCapture, &paymentCapture, &returnCapture, &barcodeCapture})
        *capture = std::make_shared<ScreenshotController>();
}

SalesController::~SalesController() = default;

void SalesController::registerFactory() {
    auto& registry = Registry::instance();
    // The check lets this be called repeatedly: once the type is registered, a further call leaves
    // the registration as it is.
    if (!registry.isRegistered<SalesController>())
        registry.lazyPutUnowned<SalesController>([] { return new SalesController(); });
}

// Each call connects the scroll handlers anew, so this is to run once per controller.
void SalesController::onInit() {
    sales_reply::detach(salesInitialization(), "starting a sale");
    invoiceListScrollListenerAdd();
    pendingListScrollListenerAdd();
}

void SalesController::onClose() { changePresentation(); }

// Puts the controller back to an empty sale. It has no co_await, so the whole reset has run by the
// time the call returns its task, and callers that detach it find the cart already cleared.
QCoro::Task<> SalesController::salesInitialization() {
    // Set before the display is fed below, because feedCustomerDisplay reads this status to decide
    // which amount is due.
    orderRequest.orderStatus = QStringLiteral("INITORDER");
    orderResponse.data = OrderInitResponseModel();
    const bool service = authController && authController->merchantType == kService;
    pendingTabLabel = service ? QStringLiteral("external_service_label") : QStringLiteral("pending_label");
    clearItemsFromCart();
    orderSaved = false;
    invoiceListMode = false;
    update({QStringLiteral("sales-types"), QStringLiteral("cart-update"), QStringLiteral("cart-update-customer"),
            QStringLiteral("bottom-sheet-update")});
    // Comes last, since the feed copies the cart lines and the order as they stand at that moment.
    changePresentation();
    co_return;
}

QCoro::Task<> SalesController::initialLoading() {
    // Turns null if the controller is destroyed while the products load; the check after the wait
    // then ends the coroutine before any member is read.
    QPointer<SalesController> self(this);
    co_await fetchProductItems();
    if (!self) co_return;
    // Read after the wait, so the loads below use the company and branch in force once the
    // products are in.
    const QString company = authController ? authController->companyCode : QString();
    const QString branch = authController ? authController->branchCode : QString();
    const bool fuel = authController && authController->merchantType == kFuel;
    // One failed toast at most for the whole group: offline they would all fail.
    auto report = std::make_shared<FailureReport>();

    AccountSetupRequestModel account;
    account.companyCode = company;
    TerminalListRequestModal tables;
    tables.companyCode = company;
    tables.branchCode = branch;
    sales_reply::detach(getAccountDetails(account, report), "the account set-up load");
    sales_reply::detach(fetchTable(tables, {}), "the table load");
    sales_reply::detach(fetchBillSundryList(report), "the bill sundry load");
    sales_reply::detach(fetchZatcaAddressApi(company, {}, report), "the seller address load");
    sales_reply::detach(fetchZatcaDeviceDetails(company, branch, {}, report), "the ZATCA device load");
    if (fuel) {
        // The callback may run after this controller is gone, so it looks the controller up in the
        // registry instead of capturing it. It captures the report by value, which keeps the
        // shared report alive until then, and it ignores its arguments: the sundries are loaded
        // whatever they say.
        const Done sundriesAfterTables = [report](bool, QString) {
            if (SalesController* sales = registered<SalesController>())
                sales_reply::detach(sales->fetchBillSundryList(report), "the bill sundry load");
        };
        sales_reply::detach(fetchTable(tables, sundriesAfterTables), "the table load");
    }
}

// Gives an empty string for empty text and for text or patterns that raise DateFormatError; any
// other exception reaches the caller.
QString SalesController::formatDate(const QString& text, const QString& sourcePattern, const QString& targetPattern) {
    if (text.isEmpty()) return QStringLiteral("");
    try {
        // The leading :: is needed: without it the name would find this member, which has the same
        // parameters, and call itself without end.
        return ::formatDate(text, sourcePattern, targetPattern);
    } catch (const DateFormatError&) {
        return QStringLiteral("");
    }
}

// Fills the amount with an empty string on first use and keeps a value already there. The
// reference points into the optional, so it must not be used after fuelAmount is reset.
QString& SalesController::init_fuelAmount() {
    if (!fuelAmount) fuelAmount = QStringLiteral("");
    return *fuelAmount;
}

// ------------------------------------------------------------------ paging

PendingOrderListRequestModel SalesController::pendingPageRequest(int page, const QString& sortDirection) const {
    // Company, branch and terminal id are left as empty strings when the controller that supplies
    // them is not there.
    PendingOrderListRequestModel request;
    request.companyCode = authController ? authController->companyCode : QString();
    request.branchCode = authController ? authController->branchCode : QString();
    request.status = QStringLiteral("PAY");
    TerminalController* terminal = registered<TerminalController>();
    request.terminalId = terminal ? terminal->terminalId : QString();
    request.pageNumber = page;
    request.pageSize = 100;
    request.sortBy = QStringLiteral("addDate");
    request.sortDirection = sortDirection;
    return request;
}

void SalesController::pendingListScrollListenerAdd() {
    connect(&pendingListScroll, &ScrollState::scrolled, this, [this] {
        // Acts only at the end of the list and while no page is on its way; other scroll events
        // are dropped, not queued.
        if (!pendingListScroll.atMax() || pendingListLoading) return;
        const int page = pendingListPage + 1;
        const PendingOrderListRequestModel request = pendingPageRequest(page, QStringLiteral("DESC"));
        // Set here as well, so that no scroll event starts a second request
        // before the loader has marked itself busy.
        pendingListLoading = true;
        QPointer<SalesController> self(this);
        // Captures nothing and takes everything as parameters: a coroutine copies its parameters
        // into its frame, while captures would die with the lambda object when this handler
        // returns.
        auto next = [](QPointer<SalesController> self, PendingOrderListRequestModel request, int page) -> QCoro::Task<> {
            const bool loaded = co_await self->getPendingOrdersListLite(request);
            if (!self) co_return;
            // Cleared after a failed load too, or the list could never ask for another page.
            self->pendingListLoading = false;
            // The page moves on only after a successful load. With page 2 loaded, page 3 is asked
            // for; if that fails the count stays at 2 and the next scroll to the end asks for 3
            // again.
            if (loaded) self->pendingListPage = page;
        };
        sales_reply::detach(next(self, request, page), "the next pending page");
    });
}

void SalesController::invoiceListScrollListenerAdd() {
    // Works as the pending list's listener does, with its own busy flag and page count, so the two
    // lists can load at the same time.
    connect(&invoiceListScroll, &ScrollState::scrolled, this, [this] {
        if (!invoiceListScroll.atMax() || invoiceListLoading) return;
        FetchDataRequestModel request;
        request.companyCode = authController ? authController->companyCode : QString();
        request.branchCode = authController ? authController->branchCode : QString();
        const int page = invoiceListPage + 1;
        request.pageNumber = page;
        request.pageSize = 50;
        request.sortBy = QStringLiteral("addDate");
        request.sortDirection = QStringLiteral("DESC");
        // Set before the coroutine starts, so that a scroll event arriving during the load is
        // turned away by the check above.
        invoiceListLoading = true;
        QPointer<SalesController> self(this);
        auto next = [](QPointer<SalesController> self, FetchDataRequestModel request, int page) -> QCoro::Task<> {
            const bool loaded = co_await self->getCompletedOrdersList(request);
            if (!self) co_return;
            self->invoiceListLoading = false;
            if (loaded) self->invoiceListPage = page;
        };
        sales_reply::detach(next(self, request, page), "the next invoice page");
    });
}

// ----------------------------------------- operations of the other sales parts

void SalesController::showPrsentaion() { feedCustomerDisplay(QStringLiteral("INITORDER")); }

void SalesController::changePresentation(QString orderStatus) { feedCustomerDisplay(orderStatus); }

void SalesController::feedCustomerDisplay(const QString& orderStatus) {
    // Falls back to the registry when the pointer taken in the constructor is null, either because
    // there was no AuthController then or because it has been destroyed since.
    QPointer<AuthController> auth = authController ? authController : QPointer(registered<AuthController>());
    if (!auth || !auth->isPresentationEnabled) return;
    CustomerOrderModel& model = auth->customerOrderModel;
    try {
        // The lines and the header are built in locals and moved into the model once complete, so
        // an exception while building them leaves the model's earlier ones in place.
        QList<OrderItemCustomer> lines;
        lines.reserve(cartItems.size());
        // A store's line keeps no Arabic unit of its own: the display names
        // the unit from its master, as the cart does.
        const auto customerLine = [this](const OrderItems& line) {
            OrderItemCustomer out = OrderItemCustomer::fromSalesLine(line);
            out.itemNameUnitAr = arabicUnitName(line);
            // The line's figure as its cart row shows it and the charge holds it.
            out.totalAmount = shownLineAmount(line);
            return out;
        };
        for (const OrderItems& line : cartItems) lines.append(customerLine(line));
        QList<OrderItemCustomer> added;
        added.reserve(addMoreItems.size());
        for (const OrderItems& line : addMoreItems) added.append(customerLine(line));
        OrderInitCustomerRequestModel header;
        header.orderStatus = orderStatus;
        // The amount due the till asks: a saved order's (its service charge
        // and VAT, less what was taken off it), else the cart's total with
        // the charges picked for it, as the cart panel shows it.
        const QString status = orderRequest.orderStatus.value_or(QString());
        // Two statuses are at work here: this test reads the request's own, while orderStatus is
        // the one the display is to show. A response without an order id does not count as saved.
        const bool saved = orderResponse.data && orderResponse.data->orderId &&
                           (status == QLatin1String(OrderInitRequestModel::kSaveOrder) ||
                            status == QLatin1String("PAYORDER"));
        // Not the opposite of saved: an order that has an id while the request's status is
        // INITORDER is neither, and its amount comes from orderRequest.amount.
        const bool cart = orderStatus != QLatin1String("PAYORDER") && !(orderResponse.data && orderResponse.data->orderId);
        if (saved) header.amount = orderResponse.data->totalDisplayAmt;
        else if (cart && pickedSundriesOrder()) header.amount = shownOrderAmount();
        else header.amount = orderRequest.amount;
        header.tableName = orderRequest.tableName;
        header.tableNameArabic = orderRequest.tableNameArabic;
        // Taken before the header is moved into the model below. A missing amount counts as 0.
        const double due = header.amount.value_or(0.0);

        model.orderedItems = std::move(lines);
        model.addMoreItems = std::move(added);
        model.customerOrderInitRequestModel = std::move(header);
        // The payment fields are written for PAYORDER alone; under other statuses the model keeps
        // what they held.
        if (orderStatus == QLatin1String("PAYORDER")) {
            if (PaymentController* payment = registered<PaymentController>()) {
                // A payment in parts is shown under its own mode, as its
                // receipt prints it, not under the tab picked last.
                const OptText code = payment->paymentRequest.multiple.value_or(false)
                                         ? OptText(QStringLiteral("MULTI"))
                                         : PaymentMode::paymentmodeCode().value(payment->selectedPaymentType);
                // The language is told from a translated text: "left" picks the English mode
                // names, anything else the Arabic ones.
                const bool english = trKey(QStringLiteral("01_rtl")) == QLatin1String("left");
                model.paymentModecc =
                    code ? (english ? PaymentMode::paymentModeEn() : PaymentMode::paymentModeAR()).value(*code)
                         : OptText();
                // A missing balance is shown as 0.
                model.balanceAmountcc = plainNum(payment->paymentRequest.amountBalance.value_or(0.0));
                model.recievedAmountcc = plainNum(payment->paymentRequest.amountReceived);
                const auto& response = payment->paymentResponse.data;
                model.qr = response ? response->reportsQrStr : OptText();
                model.customerNamecc = QStringLiteral("");
                model.customerPhoneNumbercc = QStringLiteral("");
            }
        }
        // Done for every status, with the same due amount as the header, so that the order's rows
        // are worked out against the total shown beside them.
        model.orderInitResponseModel = customerDisplayOrder(orderResponse.data, due);
    } catch (const std::exception& e) {
        // The failure is logged and goes no further, so the sale step that fed the display carries
        // on; the return skips asking the display to show a model that may be half filled.
        qWarning("The customer display could not be fed: %s", e.what());
        return;
    }
    sales_reply::detach(auth->showPresentationDataCustomer(), "the customer display feed");
}
