// Saving the cart as a table reservation, and readying the reservation
// module for the next one after a save or a cancelled reservation's order.

#include "common/controllers/common_controller.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"

namespace {

const QString kReservationSavePath = QStringLiteral("api/online/counter/reservation/order/save");

// The reservation id of an accepted save: text or a whole number.
std::optional<QString> savedReservationId(const DioResult& reply) {
    const Json* data = sales_reply::data(reply);
    if (!data || !data->is_object()) return std::nullopt;
    const auto it = data->find("reservationId");
    if (it == data->end()) return std::nullopt;
    // The text "12" and the number 12 both give "12"; a fraction, null or any other kind gives no
    // id.
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer()) return QString::number(it->get<long long>());
    return std::nullopt;
}

// A fresh reservation controller in place of the one in use, on the same
// clock. Made before the planner is shown again, so that the planner reads
// and listens to the controller that then loads the day; it belongs to no
// route, as it is made while the sales page that is about to go is current
// (the sign-out removes it).
void renewReservationController() {
    auto& registry = Registry::instance();
    // Copied before the old controller is removed; it stays empty when none had been created.
    std::function<QDateTime()> clock;
    if (registry.isCreated<ReservationController>())
        if (ReservationController* old = registered<ReservationController>()) clock = old->clock;
    registry.remove<ReservationController>();
    // The factory holds its own copy of the clock, since it may run after this function's locals
    // are gone.
    registry.lazyPutUnowned<ReservationController>([clock] {
        auto* fresh = new ReservationController();
        fresh->clock = clock;
        return fresh;
    });
    // The registration is lazy: this lookup is what builds the new controller now, not at its
    // first use by the planner.
    registry.find<ReservationController>();
}

} // namespace

// The mobile layout changes the route, while the desktop layout stays on its page and switches the
// home module. Without a common controller the desktop way is taken.
void SalesController::goToReservations() {
    CommonController* common = registered<CommonController>();
    if (common && common->isMobile) {
        if (Navigation* navigation = nav()) navigation->off(QStringLiteral("/mobile-reservation"));
    } else if (homeController) {
        homeController->moduleCode.set(QStringLiteral("RESERV"));
    }
}

void SalesController::clearReservationLoading() {
    const QString business = authController ? authController->merchantType : QString();
    if (business != QLatin1String("RESTAURANT") && business != QLatin1String("SERVICE")) return;
    CommonController* common = registered<CommonController>();
    if (!common || !common->isReservationOrder) return;
    // A controller that was never created has no busy flag to clear, so none is looked up for it.
    if (!Registry::instance().isCreated<ReservationController>()) return;
    if (ReservationController* reservations = registered<ReservationController>()) {
        reservations->isLoading = false;
        reservations->update();
    }
}

// With recreate the controller is replaced first. saveReservation passes false, because it has
// already renewed the controller before showing the planner, and a second renewal would take away
// the one the planner listens to.
QCoro::Task<> SalesController::resetReservationModule(bool recreate) {
    QPointer<SalesController> self(this);
    if (recreate) renewReservationController();
    QPointer<ReservationController> reservations(ensureRegistered<ReservationController>());
    if (reservations) {
        reservations->reservationList.clear();
        co_await reservations->reservInitilaSettings();
        // Checked again because the controller may have been replaced during the wait; the date is
        // set after the initial settings so that they cannot overwrite it.
        if (reservations) reservations->selectedDates = {reservations->now()};
    }
    if (!self) co_return;
    reservationId = QStringLiteral("");
    reservationDeliveryType = QStringLiteral("");
}

// Posts the reservation first and, when the cart has lines, then makes its order under the id the
// backend returned. Each wait is followed by a check that the controller still exists.
QCoro::Task<> SalesController::saveReservation() {
    // A second tap during a save does nothing. isLoading could not serve as this guard, as it is
    // dropped before the order save while this routine is still running.
    if (reservationSaveRunning) co_return;
    if (!sales_reply::isOnline()) {
        // Reservations live on the backend only.
        showOKtoast(trKey(QStringLiteral("common_no_internet")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
        co_return;
    }
    QPointer<SalesController> self(this);
    reservationSaveRunning = true;
    isLoading = true;
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("cart-update-customer")});

    ReservationController* form = ensureRegistered<ReservationController>();
    orderRequest.companyCode = authController ? authController->companyCode : QString();
    orderRequest.branchCode = authController ? authController->branchCode : QString();
    orderRequest.txnChannel = QStringLiteral("WIN");
    // Only an eat-in reservation keeps its table; every other type is sent with table "0",
    // whatever was chosen before.
    if (selectedOrderType == QLatin1String("eat_in_label")) {
        orderRequest.tableId = orderRequest.tableId.value_or(QString()).trimmed();
        orderRequest.deliveryType = QStringLiteral("EFR");
    } else {
        orderRequest.tableId = QStringLiteral("0");
        orderRequest.deliveryType = QStringLiteral("PFS");
    }
    orderRequest.orderItems = cartItems;
    // Without a form the customer and time fields keep what the order request already held.
    if (form) {
        orderRequest.mobile = form->mobileController;
        orderRequest.customerName = form->nameController;
        orderRequest.reservationFromDateAndTime = form->fromDateTime;
        orderRequest.reservationToDateAndTime = form->toDateTime;
    }

    const DioResult reply = co_await DioServices().post(orderRequest.toJsonReservation(), kReservationSavePath);
    if (!self) co_return;
    // Empty both for a refused save and for an accepted one whose id cannot be read; the branches
    // below ask accepted again to tell them apart.
    const std::optional<QString> savedId =
        sales_reply::accepted(reply) ? savedReservationId(reply) : std::nullopt;
    if (savedId) {
        orderRequest.orderType = QStringLiteral("RES");
        // Set before intOrder, so the order save finds the reservation it belongs to.
        orderRequest.reservationId = *savedId;
        const bool hasLines = !cartItems.isEmpty();
        if (hasLines) {
            // The order is made by the order save, which takes its own busy flag.
            isLoading = false;
            bool made = false;
            // The reference to the local is good for as long as this wait lasts. Unless the
            // callback reports success, made stays false and the order counts as not made.
            co_await intOrder([&made](bool ok, QString) { made = ok; });
            if (!self) co_return;
            renewReservationController();
            // Only a made order leads to the planner. Otherwise the cashier stays on the sales
            // page and the order goes back to its initial status.
            if (made) {
                orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kSaveOrder);
                goToReservations();
            } else {
                orderRequest.orderStatus = QString::fromLatin1(OrderInitRequestModel::kInitOrder);
            }
            update({QStringLiteral("cart-update"), QStringLiteral("pending-view")});
        } else {
            // A reservation without items needs no order. The renewal comes before the planner is
            // shown, so that it reads the new controller.
            renewReservationController();
            goToReservations();
        }
        co_await resetReservationModule(false);
        if (!self) co_return;
    } else if (sales_reply::accepted(reply)) {
        // The backend took the reservation, but without its id no order can be tied to it, so none
        // is made and the cart stays.
        qWarning("Sales: the saved reservation's id could not be read");
        showOKtoast(trKey(QStringLiteral("failed_label")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    } else if (reply.statusCode() == 200) {
        // Refused: the backend's reason; the cart stays.
        showOKtoast(sales_reply::message(reply),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    } else {
        showOKtoast(sales_reply::failureText(reply),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
    }
    // Success, refusal and failed calls all meet here to release both flags; only the exits for a
    // deleted controller skip it, having nothing left to release.
    reservationSaveRunning = false;
    isLoading = false;
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("bottom-sheet-update")});
}
