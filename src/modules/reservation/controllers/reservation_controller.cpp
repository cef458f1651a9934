#include "modules/reservation/controllers/reservation_controller.h"

#include "common/controllers/common_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"


int ReservationController::roundby5(int minute) {
    const int rounded = ((minute + 4) / 5) * 5;
    return rounded == 60 ? 0 : rounded;
}

QCoro::Task<> ReservationController::reservInitilaSettings() {
    isLoading = false;
    CommonController* common = registered<CommonController>();
    if (common) common->reservationOrderView = false;

    const QDateTime current = now();
    reservDate = current.date().toString(QStringLiteral("yyyy-MM-dd"));
    int minute = current.time().minute();
    if (minute % 5 != 0) minute = roundby5(minute);
    const QDateTime start(current.date(), QTime(current.time().hour(), minute));
    // The end is the shown start plus one hour, so the saved reservation
    // covers what the form shows (across midnight it is the next day).
    const QDateTime end = start.addSecs(3600);
    fromTime = start.toString(QStringLiteral("HH:mm"));
    toTime = end.toString(QStringLiteral("HH:mm"));
    fromDateTime = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    toDateTime = end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    if (SalesController* sales = registered<SalesController>()) {
        sales->orderRequest = OrderInitRequestModel();
        sales->orderRequest.reservationFromDateAndTime = fromDateTime;
        sales->orderRequest.reservationToDateAndTime = toDateTime;
        sales->selectedReservation = ReservationListModel();
    }
    if (!common || !common->isMobile) {
        nameController.clear();
        mobileController.clear();
    }
    co_return;
}
