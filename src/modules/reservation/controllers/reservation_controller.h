#pragma once

#include "modules/reservation/models/reservation_list_model.h"
#include "platform/controller.h"
#include "utils/inline_optional.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <qcorotask.h>

// The state of the reservation module: the day the planner shows and its
// reservations, the reservation being made (day, start and end, order type,
// customer name and mobile), the planner's selection and scroll positions,
// and which tables are reserved in the chosen range. The sales engine saves
// the reservation from these fields and the order request they fill.
class ReservationController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // Half-hour rows of the planners, 0:00 to 23:30; the last one ends on
    // the next day.
    static constexpr int kPlannerRows = 48;
    // The slot value that highlights nothing on the planner.
    static constexpr double kNoSlot = 289;

    // Start and end as "HH:mm" and as "yyyy-MM-dd HH:mm:ss" (the request's texts).
    std::optional<QString> fromTime;
    std::optional<QString> fromDateTime;
    std::optional<QString> toDateTime;
    std::optional<QString> toTime;
    // The chosen order type: "PFS" or "EFR", and its translation key.
    OptText deliveryType;
    OptText deliveryTypeLabel;
    // Start and end day as shown ("MMMM-dd-yyyy", the month in the language).
    QString fromDateText = QStringLiteral("JAN");
    QString toDateText = QStringLiteral("JAN");
    // The day the planner shows, "yyyy-MM-dd".
    QString selectedDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The reservation's day, "yyyy-MM-dd".
    std::optional<QString> reservDate;
    // The day last asked of getReservOrdersList.
    OptText reservListDate;
    bool showCalendar = false;
    // A reservation's order is being opened.
    bool isLoading = false;
    bool showFromCalendar = false;
    bool showToCalendar = false;
    // False when every table is reserved in the chosen range.
    bool isTableFree = true;
    // First and last highlighted quarter-hour line of the planner (kNoSlot: none).
    double selectedFromSlot = 0;
    double selectedToSlot = 0;
    // The form's customer name and mobile fields.
    QString nameController;
    QString mobileController;
    // The planner's chosen day (one entry).
    QList<QDateTime> selectedDates{QDateTime::currentDateTime()};
    // One flag per order-type choice, true at the chosen one.
    QList<bool> deliveryTypeSelection{true, false};
    // The loaded day's reservations, in reply order.
    QList<ReservationListModel> reservationList;
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // The horizontal scroll position of each planner row.
    QList<int> rowScrollControllers;
    // Ids of the tables reserved in the chosen range, each once.
    QStringList reservedTableIds;
    // The local time the module starts from; empty: the system clock.
    std::function<QDateTime()> clock;

    // One scroll position per planner row.
    void onInit() override;

    // A new reservation for now: start rounded up to five minutes (into the
    // next hour or day when needed), one hour long; the sales engine gets a
    // fresh order request and reservation; today's reservations are loaded.
    QCoro::Task<> reservInitilaSettings();
    // The minute rounded up to the next multiple of five; 60 becomes 0.
    static int roundby5(int minute);
    // Chooses the planner's day and the reservation's day (absent: today).
    // The request's start and end change only for today or a later day.
    QCoro::Task<> setDate(std::optional<QDateTime> date = std::nullopt);
    // Chooses the reservation's end day, keeping the chosen end time.
    QCoro::Task<> setTodate(std::optional<QDateTime> date = std::nullopt);
    // Loads the reservations of one day ("yyyy-MM-dd") unless that day's
    // are loaded: online from the backend (kept in the user's box for
    // offline use), offline from that box.
    virtual QCoro::Task<> getReservOrdersList(QString date);
    // Places each reservation on its quarter-hour of the day; false when a
    // start could not be read (that reservation keeps no slot).
    bool prossesReservationTime(QList<ReservationListModel>& list);
    // Marks in the sales engine's tables those that eat-in reservations hold
    // in the chosen range; isTableFree false when every known table is held.
    // False, marking nothing, when a start or end could not be read.
    QCoro::Task<bool> findReserRanges();
    // "HH:mm" of a half-hour row (row 48 is 00:00).
    static QString calculateFromTime(int row);
    // The reservation starts at that row and lasts one hour.
    QCoro::Task<> calculateDecimaltoTime(int row);
    // Chooses the order type: 0 take out, 1 eat in.
    QCoro::Task<> selectedValueLanguage(int index);
    // The planner was zoomed or panned.
    void onScaleUpdate();
    // Cancels a reservation on the backend, then reloads the day it starts on
    // (date "yyyy-MM-dd HH:mm:ss"; absent: today). Online only; ignored while
    // one runs.
    QCoro::Task<> cancelReservationOrder(QString reservationId, std::optional<QString> date);
    bool cancelRunning = false;

    // --- the reservation form and the planner's reservations ---
    // Next of the form: the entry is checked (start and end not past, a
    // name, a mobile, end after start, a valid mobile: the first that fails
    // is told and nothing changes); eat in then checks that a table is still
    // free in the range (the branch's tables, the start day's reservations)
    // and take out goes straight on; both hand the reservation over to the
    // sales screen. Ignored while its own table check runs.
    enum class NextOutcome { Ignored, Refused, HandedOver, TableNotFree, Failed };
    // TableNotFree: every table is held in the range (or none is known); the
    // form tells the cashier so.
    QCoro::Task<NextOutcome> reservationNext();
    bool nextRunning = false;
    // The start or end time picked in the time dialog (none: cancelled),
    // written "HH:mm:ss" on the request's own day.
    void setPickedFromTime(std::optional<QTime> time);
    void setPickedToTime(std::optional<QTime> time);
    // Opens a listed reservation on the sales screen: one without an order
    // to make its order, one with an order to continue that order.
    // On the phone the sales page replaces the planner, which shows its
    // loading view while a reservation's order loads. Ignored while one opens.
    QCoro::Task<> openReservation(ReservationListModel reservation);
    bool openRunning = false;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }

private:
    // The box of the signed-in user's reservations.
    static QString listBoxName();
    // The language the shown month names follow: "en" or "ar".
    static QString monthLanguage();
    void applyRange(const QDateTime& start, const QDateTime& end);
    QCoro::Task<> loadStoredList(QString date);
    QCoro::Task<> storeList(QList<ReservationListModel> list);
    // The table check that follows the table fetch of an eat-in Next.
    QCoro::Task<> checkTablesAndGo();
    // The sales screen: its route on the mobile layout (over the planner, or
    // in its place), its module on the desktop.
    static void goToSales(bool replacePlanner = false);

    // The day whose reservations reservationList holds.
    QString loadedListDate_;
    quint64 listLoads_ = 0;
};
