#pragma once

#include "modules/reservation/models/reservation_list_model.h"
#include "platform/controller.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The reservation being made: its day, start and end, and the customer's
// name and mobile; the sales engine saves it from these fields.
class ReservationController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // Start and end as "HH:mm" and as "yyyy-MM-dd HH:mm:ss" (the request's texts).
    std::optional<QString> fromTime;
    std::optional<QString> fromDateTime;
    std::optional<QString> toDateTime;
    std::optional<QString> toTime;
    // The reservation's day, "yyyy-MM-dd".
    std::optional<QString> reservDate;
    // A reservation's order is being opened.
    bool isLoading = false;
    // The form's customer name and mobile fields.
    QString nameController;
    QString mobileController;
    // The planner's chosen day (one entry).
    QList<QDateTime> selectedDates{QDateTime::currentDateTime()};
    // The chosen day's reservations.
    QList<ReservationListModel> reservationList;
    // The local time the form starts from; empty: the system clock.
    std::function<QDateTime()> clock;

    // A new reservation for now: start rounded up to five minutes, one hour
    // long; the sales engine gets a fresh order request and reservation.
    QCoro::Task<> reservInitilaSettings();
    // Loads the reservations of one day ("yyyy-MM-dd") into reservationList.
    // Empty until the reservation planner's loading is built.
    virtual QCoro::Task<> getReservOrdersList(QString date) {
        Q_UNUSED(date);
        co_return;
    }
    // The minute rounded up to the next multiple of five; 60 becomes 0.
    static int roundby5(int minute);

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};
