// The reservation form's Next with its table check, the times picked in the
// reservation time dialog, and opening a planner reservation on the sales
// screen.

#include "common/controllers/common_controller.h"
#include "common/services/feedback_routines.h"
#include "common/services/helpers.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/reservation/controllers/reservation_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/models/order_details_lite.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QPointer>

namespace {

const QString kFormSalesRoute = QStringLiteral("/sales");

CommonController* formCommon() {
    return Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
}

AuthController* formAuth() {
    return Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
}

bool formOnPhone() {
    CommonController* common = formCommon();
    return common && common->isMobile;
}

bool formServiceMerchant() {
    AuthController* auth = formAuth();
    return auth && auth->merchantType == QLatin1String("SERVICE");
}

void formRefusal(const QString& key) {
    showOKtoast(trKey(key), {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// "HH:mm:ss" written on the day of a request's date-time ("yyyy-MM-dd ..."),
// or on fallbackDay when the request holds no day.
QString formMomentOnDay(const std::optional<QString>& moment, const QString& fallbackDay, const QTime& time) {
    QString day = moment.value_or(QString()).left(10);
    if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid()) day = fallbackDay;
    return day + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

void ReservationController::goToSales(bool replacePlanner) {
    if (formOnPhone()) {
        if (Navigation* navigation = nav()) {
            if (replacePlanner) navigation->off(kFormSalesRoute);
            else navigation->to(kFormSalesRoute);
        }
        return;
    }
    if (HomeController* home = ensureRegistered<HomeController>()) home->moduleCode.set(QStringLiteral("SALE"));
}

QCoro::Task<ReservationController::NextOutcome> ReservationController::reservationNext() {
    if (nextRunning) co_return NextOutcome::Ignored;
    QPointer<ReservationController> self(this);
    QPointer<SalesController> sales(ensureRegistered<SalesController>());
    if (!sales) co_return NextOutcome::Failed;

    const auto start =
        order_details_lite::parseIsoDateTime(sales->orderRequest.reservationFromDateAndTime.value_or(QString()));
    const auto end =
        order_details_lite::parseIsoDateTime(sales->orderRequest.reservationToDateAndTime.value_or(QString()));
    const QDateTime current = now();
    // The checks in their order; the first that fails is told and nothing changes.
    if (!start || !end || *end < current || *start < current) {
        formRefusal(QStringLiteral("date_not_valid_label"));
        co_return NextOutcome::Refused;
    }
    if (nameController.trimmed().isEmpty()) {
        formRefusal(QStringLiteral("name_missing_label"));
        co_return NextOutcome::Refused;
    }
    if (mobileController.isEmpty()) {
        formRefusal(QStringLiteral("phone_missing_label"));
        co_return NextOutcome::Refused;
    }
    if (*end < *start) {
        formRefusal(QStringLiteral("date_not_valid_label"));
        co_return NextOutcome::Refused;
    }
    if (!isValidMobileNumber(mobileController)) {
        formRefusal(QStringLiteral("mobile_number_valid_label"));
        co_return NextOutcome::Refused;
    }

    // The table list is fetched afresh for the check.
    if (sales->tableListResponse.data) sales->tableListResponse.data->clear();
    // What is booked is the order type the form shows.
    const bool eatInShown = deliveryTypeSelection.size() > 1 && deliveryTypeSelection.at(1);
    if (!eatInShown) {
        // A service business books external services, not take-outs.
        const bool service = formAuth() && formAuth()->merchantType == QLatin1String("SERVICE");
        sales->selectedOrderType = service ? QStringLiteral("external_service_label") : QStringLiteral("take_out_label");
        co_await sales->salesInitialization();
        if (!self) co_return NextOutcome::Failed;
        goToSales();
        co_return NextOutcome::HandedOver;
    }

    nextRunning = true;
    isTableFree = true;
    if (formOnPhone())
        sales->selectedOrderType =
            formServiceMerchant() ? QStringLiteral("internal_service_label") : QStringLiteral("eat_in_label");
    TerminalListRequestModal request;
    if (AuthController* auth = formAuth()) {
        request.companyCode = auth->companyCode;
        request.branchCode = auth->branchCode;
    }
    // A failed fetch leaves the list empty: the check then finds no free table.
    co_await sales->fetchTable(request, [](bool, QString) {});
    if (!self) co_return NextOutcome::Failed;
    if (!sales) {
        nextRunning = false;
        co_return NextOutcome::Failed;
    }

    // A booking is checked against bookings only: who sits at a table now, or
    // waits in its queue, has left by then. Only an overlapping booking marks
    // a table taken on the table page that follows.
    if (sales->tableListResponse.data)
        for (TableListResponseModel& table : *sales->tableListResponse.data) {
            table.occupancyFlag = QStringLiteral("N");
            table.queueCount = 0;
        }
    // The reservations of the day the chosen range starts on (loaded unless
    // they are the list in hand).
    const QString startDay = fromDateTime.value_or(QString()).left(10);
    if (reservListDate.value_or(QString()) != startDay || loadedListDate_ != startDay) reservationList.clear();
    co_await getReservOrdersList(startDay);
    if (!self) co_return NextOutcome::Failed;
    const bool read = co_await findReserRanges();
    if (!self) co_return NextOutcome::Failed;
    NextOutcome outcome = NextOutcome::Failed;
    if (sales) {
        // No table known: none can be free.
        if (!sales->tableListResponse.data || sales->tableListResponse.data->isEmpty()) isTableFree = false;
        if (!read) {
            // An unreadable time was told; nothing is handed over.
            outcome = NextOutcome::Failed;
        } else if (isTableFree) {
            co_await sales->salesInitialization();
            if (!self) co_return NextOutcome::Failed;
            goToSales();
            outcome = NextOutcome::HandedOver;
        } else {
            outcome = NextOutcome::TableNotFree;
        }
        if (sales) sales->update({QStringLiteral("sales-table")});
    }
    nextRunning = false;
    co_return outcome;
}

void ReservationController::setPickedFromTime(std::optional<QTime> time) {
    if (time) {
        SalesController* sales = ensureRegistered<SalesController>();
        const QString day = reservDate.value_or(now().date().toString(dateFormat));
        const QString moment = formMomentOnDay(
            sales ? std::optional<QString>(sales->orderRequest.reservationFromDateAndTime) : fromDateTime, day, *time);
        if (sales) sales->orderRequest.reservationFromDateAndTime = moment;
        fromTime = time->toString(QStringLiteral("HH:mm:ss"));
        fromDateTime = moment;
    }
    update({QStringLiteral("reserv-alert"), QStringLiteral("reserv-right")});
}

void ReservationController::setPickedToTime(std::optional<QTime> time) {
    if (time) {
        SalesController* sales = ensureRegistered<SalesController>();
        const QString day = reservDate.value_or(now().date().toString(dateFormat));
        const QString moment =
            formMomentOnDay(sales ? std::optional<QString>(sales->orderRequest.reservationToDateAndTime) : toDateTime, day, *time);
        if (sales) sales->orderRequest.reservationToDateAndTime = moment;
        toTime = time->toString(QStringLiteral("HH:mm:ss"));
        toDateTime = moment;
    }
    update({QStringLiteral("reserv-alert"), QStringLiteral("reserv-right")});
}

QCoro::Task<> ReservationController::openReservation(ReservationListModel reservation) {
    // A second tap while a reservation opens is ignored.
    if (openRunning) co_return;
    QPointer<ReservationController> self(this);
    QPointer<SalesController> sales(ensureRegistered<SalesController>());
    CommonController* common = formCommon();
    if (!sales) co_return;
    openRunning = true;
    const bool phone = formOnPhone();
    // On the phone the planner is in reservation mode whichever way it opens.
    if (phone && common) common->isReservationOrder = true;
    const QString shown = reservation.displayOrderId.value_or(QString());
    // "#" (or no number at all): no order was made for it yet.
    if (shown.isEmpty() || shown == QLatin1String("#")) {
        if (common) common->isReservationOrder = true;
        fromDateText = reservation.reservationFromDateTime.value_or(QString());
        toDateText = reservation.reservationToDateTime.value_or(QString());
        fromTime = QString();
        toTime = QString();
        const QString business = formAuth() ? formAuth()->merchantType : QString();
        sales->selectedOrderType = business == QLatin1String("SERVICE") ? QStringLiteral("external_service_label")
                                   : business == QLatin1String("FUEL")  ? QStringLiteral("eat_in_label")
                                                                        : QStringLiteral("take_out_label");
        sales->reservationId = reservation.reservationId.value_or(QString());
        sales->reservationDeliveryType = reservation.deliveryType.value_or(QString());
        // The fresh sale starts, and the sales screen shows while it runs.
        QCoro::Task<> started = sales->salesInitialization();
        goToSales(true);
        co_await std::move(started);
        if (self) openRunning = false;
        co_return;
    }
    // The order made from it is continued. The customer is the form's, which
    // the draft receipt reads. The phone's planner waits on its loading view
    // until the sales engine has the order.
    if (phone) {
        isLoading = true;
        update({QStringLiteral("reserv-home")});
    }
    if (common) common->reservationOrderView = true;
    nameController = reservation.customerName.value_or(QString());
    mobileController = reservation.mobileShown();
    sales->selectedReservation = reservation;
    sales->clearItemsFromCart(QStringLiteral("pending_label"));
    sales->selectedOrderType = QStringLiteral("pending_label");
    if (phone) sales->pendingTabLabel = QStringLiteral("pending_label");
    sales->orderListResponse.data = Json::array();
    goToSales(true);
    if (!sales || !self) {
        if (self) openRunning = false;
        co_return;
    }
    // Online the order is fetched by the backend's id; offline it is looked
    // up by its display number.
    const bool online = !common || common->isOnline;
    const QString orderId = online ? reservation.orderId.value_or(shown) : shown;
    co_await sales->pendingItemClick(orderId, false, reservation.deliveryType);
    if (self) openRunning = false;
    if (!sales) co_return;
    sales->update({QStringLiteral("cart-update"), QStringLiteral("pending-order-update"), QStringLiteral("sales-types")});
}
