// What the retail store page and the mobile sales page do: the store's
// order-type buttons, the line table's rows, the action button and its car
// number, and the sliding cart panel's flag.
#include "modules/sales/controllers/sales_controller.h"

#include "common/controllers/common_controller.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/payment/controllers/payment_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

const QString kTakeOut = QStringLiteral("take_out_label");
const QString kStoreDriveThru = QStringLiteral("drive_thru_label");
const QString kStoreDelivery = QStringLiteral("delivery_label");
const QString kStorePending = QStringLiteral("pending_label");
const QString kStore = QStringLiteral("STORE");

bool statusIs(const SalesController& s, const char* status) {
    return s.orderRequest.orderStatus.value_or(QString()) == QLatin1String(status);
}

} // namespace

SalesController::StoreBody SalesController::storeBodyView() const {
    const bool pay = statusIs(*this, OrderInitRequestModel::kPayOrder);
    if (storeViewMode == kStorePending) {
        if (pendingOrderOpen) return StoreBody::Pending;
        if (statusIs(*this, OrderInitRequestModel::kAddMore) || statusIs(*this, OrderInitRequestModel::kSaveOrder))
            return StoreBody::Sale;
        return pay ? StoreBody::Payment : StoreBody::Pending;
    }
    return pay ? StoreBody::Payment : StoreBody::Sale;
}

void SalesController::openStorePage() {
    showOrderPanel = true;
    if (storeViewMode.isEmpty()) storeViewMode = kStore;
}

QCoro::Task<> SalesController::toggleStoreDelivery() {
    QPointer<SalesController> self(this);
    isDelivery = !isDelivery;
    if (isDelivery) {
        selectedOrderType = kStoreDelivery;
        isDriveThru = false;
        QCoro::Task<> loading = fetchDeliveryList();
        co_await std::move(loading);
        if (!self) co_return;
    } else {
        selectedOrderType = kTakeOut;
    }
    // Prices stay: the chosen company may set its own list.
    clearItemsFromCart();
    update({QStringLiteral("sales-types"), QStringLiteral("cart-update")});
}

void SalesController::toggleStoreDriveThru() {
    resetPrice();
    isDriveThru = !isDriveThru;
    clearItemsFromCart();
    if (isDriveThru) {
        selectedOrderType = kStoreDriveThru;
        isDelivery = false;
    } else {
        selectedOrderType = kTakeOut;
    }
    update({QStringLiteral("sales-types"), QStringLiteral("cart-update")});
}

void SalesController::openStorePending() {
    resetPrice();
    startPendingList();
    clearItemsFromCart(kStorePending);
    pendingOrders.clear();
    pendingOrdersShown.clear();
    selectedOrderType = kStorePending;
    storeViewMode = kStorePending;
    pendingTabLabel = kStorePending;
    sales_reply::detach(
        [](QPointer<SalesController> self, PendingOrderListRequestModel r) -> QCoro::Task<> {
            if (self) co_await self->getPendingOrdersListLite(r);
        }(this, pendingPageRequest(1, QStringLiteral("DESC"))),
        "the pending list load");
    update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
}

QCoro::Task<> SalesController::mobileStoreDelivery() {
    QPointer<SalesController> self(this);
    selectedOrderType = kStoreDelivery;
    isDriveThru = false;
    isDelivery = true;
    QCoro::Task<> loading = fetchDeliveryList();
    co_await std::move(loading);
    if (!self) co_return;
    clearItemsFromCart();
    update({QStringLiteral("cart-update"), QStringLiteral("sales-types")});
}

QCoro::Task<> SalesController::mobileStoreDriveThru() {
    QPointer<SalesController> self(this);
    isDriveThru = !isDriveThru;
    clearItemsFromCart();
    if (isDriveThru) {
        selectedOrderType = kStoreDriveThru;
        isDelivery = false;
        co_await fetchProductItems();
        if (!self) co_return;
    } else {
        selectedOrderType = kTakeOut;
    }
    update({QStringLiteral("cart-update")});
    update({QStringLiteral("sales-types")});
}

QList<SalesController::StoreLineRow> SalesController::storeLineRows() const {
    QList<StoreLineRow> rows;
    const int added = int(addMoreItems.size());
    rows.reserve(added + cartItems.size());
    for (int i = 0; i < added; ++i) rows.append({i + 1, true, added - 1 - i, true});
    const bool newOrder = statusIs(*this, OrderInitRequestModel::kInitOrder);
    for (int i = 0; i < cartItems.size(); ++i) rows.append({added + i + 1, false, i, newOrder});
    return rows;
}

const OrderItems& SalesController::storeLine(const StoreLineRow& row) const {
    return row.added ? addMoreItems[row.index] : cartItems[row.index];
}

QString SalesController::storeActionLabel() const {
    if (cartItems.isEmpty() && addMoreItems.isEmpty()) return QString();
    const bool saved =
        statusIs(*this, OrderInitRequestModel::kSaveOrder) || statusIs(*this, OrderInitRequestModel::kAddMore);
    if (!addMoreItems.isEmpty() || !saved) return QStringLiteral("save_order_label");
    return QStringLiteral("make_payment_label");
}

QCoro::Task<> SalesController::storeActionTap() {
    QPointer<SalesController> self(this);
    // One tap, one order: a second tap while a call runs does nothing.
    if (isLoading || storePaymentStarting_) co_return;
    if (statusIs(*this, OrderInitRequestModel::kInitOrder)) {
        if (selectedOrderType == kStoreDriveThru) {
            orderDescription.clear();
            if (openCarNumberDialog) openCarNumberDialog();
        } else {
            // The step and the task are named: a temporary in the awaited
            // expression would not outlive the suspension safely.
            const Done onSaved = [self](bool ok, QString) {
                if (!self || !ok) return;
                self->orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
                self->update({QStringLiteral("pending-view"), QStringLiteral("cart-update")});
            };
            QCoro::Task<> saving = intOrder(onSaved);
            co_await std::move(saving);
            if (!self) co_return;
        }
    } else if (!addMoreItems.isEmpty()) {
        sales_reply::detach(addMoreOrder(), "the add-more save");
        // addMoreOrder returns the order to "SAVEORDER" when the lines are taken.
        if (isLoading) orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kAddMore);
    } else if (statusIs(*this, OrderInitRequestModel::kSaveOrder) || statusIs(*this, OrderInitRequestModel::kAddMore)) {
        co_await startStorePayment();
        if (!self) co_return;
    }
    update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});
}

bool SalesController::saveWithCarNumber() {
    if (isLoading) return false;
    if (orderDescription.trimmed().isEmpty()) {
        if (Feedback* f = feedback())
            f->showOKtoast({.text = trKey(QStringLiteral("enter_car_number_label")),
                            .title = trKey(QStringLiteral("error_label")),
                            .type = ToastType::FAILED});
        return false;
    }
    QPointer<SalesController> self(this);
    sales_reply::detach(intOrder([self](bool ok, QString) {
                            if (!self) return;
                            self->orderRequest.orderStatus = QString::fromLatin1(
                                ok ? OrderInitRequestModel::kSaveOrder : OrderInitRequestModel::kInitOrder);
                            self->update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});
                        }),
                        "the order save");
    return true;
}

QCoro::Task<> SalesController::startStorePayment() {
    if (storePaymentStarting_ || refuseMissingAmountDue()) co_return;
    QPointer<SalesController> self(this);
    storePaymentStarting_ = true;
    orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kPayOrder);
    pendingOrderOpen = false;
    QPointer<PaymentController> payment = Registry::instance().put<PaymentController>(new PaymentController());
    // The store's sale view lays out no receipt: the desktop sales page, whose
    // cart panel holds the hidden receipt strips, takes the page before the
    // captures start, and not only once the payment's start-up (a call to the
    // backend, which may outlast the captures' wait) is done.
    update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});
    startCapture(generateTitleSectionImage(), "the title strip");
    startCapture(gernerateImageFromReceipt(), "the receipt strips");
    if (payment) co_await payment->paymentinitialisation();
    if (!self) co_return;
    storePaymentStarting_ = false;
    // The start-up may lay the cart panel out again, which takes the strips the
    // first captures wait for away; captures of the settled page take over
    // (a newer run supersedes the older one, and the print waits for them).
    startCapture(generateTitleSectionImage(), "the title strip");
    startCapture(gernerateImageFromReceipt(), "the receipt strips");
    if (payment && orderTypeIs(kStoreDelivery)) {
        // A delivery company settles on account: every payment type but
        // credit (position 2) is hidden.
        payment->selectedPaymentType = QStringLiteral("credit_label");
        payment->hidePaymentTypes({0, 1, 3, 4});
    }
}

void SalesController::setCartPanelOpen(bool open) {
    cartPanelOpen = open;
    update({QStringLiteral("bottom-sheet-update")});
}

bool SalesController::openSelfOrdersMobile() {
    CommonController* common = registered<CommonController>();
    if (common && !common->isOnline) {
        if (Feedback* f = feedback())
            f->showOKtoast({.text = trKey(QStringLiteral("you_are_offline_label")),
                            .title = trKey(QStringLiteral("error_label")),
                            .type = ToastType::FAILED});
        return false;
    }
    openSelfOrders();
    return true;
}
