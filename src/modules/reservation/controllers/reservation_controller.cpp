/*
 * Keeps the state of the reservation form and planner: the chosen start and end, the order type
 * and the list of one day's reservations. Each change of time ends as text in this controller, and
 * most also go into the sales controller's order request, which must exist by then to receive
 * them. The day's list comes from the backend, or from a box stored per user when offline, and is
 * kept together with the day it belongs to. Loads are numbered, so a reply overtaken by a later
 * load is dropped. Methods finish with update and the ids of the views to redraw.
 */
#include "modules/reservation/controllers/reservation_controller.h"

#include "common/controllers/common_controller.h"
#include "common/models/delivery_type.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/order_details_lite.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/detached_task.h"
#include "utils/icu_date_format.h"

#include <QPointer>
#include <QSet>
#include <exception>

namespace {

const QString kReservationListPath = QStringLiteral("api/online/counter/reservation/list");
const QString kReservationCancelPath = QStringLiteral("api/online/counter/auth/reservation/order/cancel");
// Days are written, parsed and compared as text in this one form, so the planner day, the loaded
// day and the stored list's day filter must all keep to it.
const QString kReservationDayPattern = QStringLiteral("yyyy-MM-dd");
// The chosen start and end are kept in this form and read back by parseIsoDateTime in
// findReserRanges, so a change here must stay readable there.
const QString kReservationMomentPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Holds a month name, so texts made with it need the language from monthLanguage.
const QString kReservationShownDayPattern = QStringLiteral("MMMM-dd-yyyy");
const QString kReservationClockPattern = QStringLiteral("HH:mm");

// Gives null when the controller is not registered, as do the two lookups below, so callers must
// test the result before using it.
AuthController* reservationAuth() {
    return Registry::instance().isRegistered<AuthController>() ? registered<AuthController>() : nullptr;
}

SalesController* reservationSales() {
    return Registry::instance().isRegistered<SalesController>() ? registered<SalesController>() : nullptr;
}

CommonController* reservationCommon() {
    return Registry::instance().isRegistered<CommonController>() ? registered<CommonController>() : nullptr;
}

// The first start of a new reservation at that moment: the minute rounded up
// to five, carried into the next hour (and day) when it passes 55, so the
// start never lies before the moment's minute.
QDateTime roundedReservationStart(const QDateTime& moment) {
    // Seconds are dropped: 10:05:40 gives 10:05, 10:41 gives 10:45 and 10:57 gives 11:00. At 23:58
    // the result is 00:00 of the next day, so callers must take the date from the result and not
    // from the moment they passed in.
    const QTime time = moment.time();
    const QDateTime hourStart(moment.date(), QTime(time.hour(), 0));
    const int minute = time.minute();
    // Exact multiples of five leave here first. Otherwise minute 0 would also round to 0 below and
    // be taken for a carry into the next hour.
    if (minute % 5 == 0) return hourStart.addSecs(minute * 60);
    const int rounded = ReservationController::roundby5(minute);
    return rounded == 0 ? hourStart.addSecs(3600) : hourStart.addSecs(rounded * 60);
}

void reservationFailedToast(const QString& text) {
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// The day ("yyyy-MM-dd") of a listed start; the empty text when it cannot be read.
QString reservationDayOf(const QString& start) {
    // Cancelling and the offline day filter both compare or test this result as text, so an
    // unreadable start simply matches no day.
    const std::optional<QDateTime> moment = order_details_lite::parseIsoDateTime(start);
    return moment ? moment->date().toString(kReservationDayPattern) : QString();
}

} // namespace

void ReservationController::onInit() {
    Controller::onInit();
    // One scroll entry, starting at 0, for each planner row.
    for (int row = 0; row < kPlannerRows; ++row) rowScrollControllers.append(0);
}

int ReservationController::roundby5(int minute) {
    // Integer division after adding 4 rounds up: 41 gives 45 / 5 = 9, so 45, while 40 stays 40.
    // Minutes 56 to 59 reach 60 and come back as 0, and the caller has to add the hour itself.
    const int rounded = ((minute + 4) / 5) * 5;
    return rounded == 60 ? 0 : rounded;
}

QString ReservationController::listBoxName() {
    // The user id is part of the name, so each signed-in user has an own stored list. Without an
    // auth controller the bare name is used.
    AuthController* auth = reservationAuth();
    return QStringLiteral("reslistbox") + (auth ? auth->userId : QString());
}

QString ReservationController::monthLanguage() {
    // The language is read from a translated text: "left" means English, and anything else, a
    // missing translation included, means Arabic.
    return trKey(QStringLiteral("01_rtl")) == QLatin1String("left") ? QStringLiteral("en") : QStringLiteral("ar");
}

// Writes the clock texts and the full moments together and copies the moments into the order
// request, so form and request agree. The day texts and reservDate are left to the caller.
void ReservationController::applyRange(const QDateTime& start, const QDateTime& end) {
    fromTime = formatIcuDate(start, kReservationClockPattern);
    toTime = formatIcuDate(end, kReservationClockPattern);
    fromDateTime = formatIcuDate(start, kReservationMomentPattern);
    toDateTime = formatIcuDate(end, kReservationMomentPattern);
    if (SalesController* sales = reservationSales()) {
        sales->orderRequest.reservationFromDateAndTime = *fromDateTime;
        sales->orderRequest.reservationToDateAndTime = *toDateTime;
    }
}

// Resets the form to a new reservation and then loads today's list. Everything on the form is set
// before the wait for the list, so it can be shown at once.
QCoro::Task<> ReservationController::reservInitilaSettings() {
    QPointer<ReservationController> self(this);
    isLoading = false;
    selectedFromSlot = kNoSlot;
    selectedToSlot = kNoSlot;
    deliveryTypeLabel = QStringLiteral("");
    deliveryTypeSelection = {true, false};
    // The form shows take out again, so an earlier eat-in choice is gone too.
    deliveryType.reset();
    if (CommonController* common = reservationCommon()) common->reservationOrderView = false;

    // The clock is read once, so the start, the end and the shown day cannot fall on different
    // sides of midnight.
    const QDateTime current = now();
    const QDateTime start = roundedReservationStart(current);
    // The end is the shown start plus one hour, so the saved reservation
    // covers what the form shows (across midnight it is the next day).
    const QDateTime end = start.addSecs(3600);
    const QString language = monthLanguage();
    fromDateText = formatIcuDate(start, kReservationShownDayPattern, language);
    toDateText = formatIcuDate(end, kReservationShownDayPattern, language);
    // The day of the rounded start, which can differ from today: entered at 23:58, the start is
    // 00:00 tomorrow while the planner still shows today.
    reservDate = start.date().toString(kReservationDayPattern);
    // Entering the module shows today.
    selectedDate = current.date().toString(kReservationDayPattern);

    if (SalesController* sales = reservationSales()) {
        // The request is replaced before applyRange runs. In the other order the new start and end
        // would be wiped with the old request.
        sales->orderRequest = OrderInitRequestModel();
        sales->selectedReservation = ReservationListModel();
    }
    applyRange(start, end);
    CommonController* common = reservationCommon();
    // On mobile the typed name and number survive the reset; elsewhere, or with no common
    // controller, they are cleared.
    if (!common || !common->isMobile) {
        nameController.clear();
        mobileController.clear();
    }
    // A form already on screen (the planner comes back before the reset)
    // shows the new day, times and order type.
    update({QStringLiteral("reserv-right"), QStringLiteral("delivery-type")});
    co_await getReservOrdersList(current.date().toString(kReservationDayPattern));
    if (!self) co_return;
}

// Shows another day and moves the range to it, one hour long; no date means today. The day's
// reservations are not loaded here, so getReservOrdersList has to be called for them.
QCoro::Task<> ReservationController::setDate(std::optional<QDateTime> date) {
    const QDateTime current = now();
    const QDate day = date ? date->date() : current.date();
    const QDateTime todayStart = roundedReservationStart(current);
    // Another day starts at the same time of day; today never before now.
    const QDateTime start = day == current.date() ? todayStart : QDateTime(day, todayStart.time());
    const QDateTime end = start.addSecs(3600);
    const QString language = monthLanguage();
    fromDateText = formatIcuDate(start, kReservationShownDayPattern, language);
    toDateText = formatIcuDate(end, kReservationShownDayPattern, language);
    selectedDate = day.toString(kReservationDayPattern);
    reservDate = start.date().toString(kReservationDayPattern);
    // Whole days are compared, so today still counts as bookable and goes into the request.
    if (day >= current.date()) {
        applyRange(start, end);
    } else {
        // A past day is shown, but the request keeps its start and end.
        fromTime = formatIcuDate(start, kReservationClockPattern);
        toTime = formatIcuDate(end, kReservationClockPattern);
    }
    // The form's date chips show the day that Next books.
    update({QStringLiteral("reserv-home"), QStringLiteral("reserv-right")});
    co_return;
}

// Moves the end to another day without touching the start. Choosing 3 May with an end time of
// 14:30 gives a moment ending in "05-03 14:30:00".
QCoro::Task<> ReservationController::setTodate(std::optional<QDateTime> date) {
    const QDateTime current = now();
    const QDate day = date ? date->date() : current.date();
    toDateText = formatIcuDate(QDateTime(day, QTime(0, 0)), kReservationShownDayPattern, monthLanguage());
    // The chosen end time stays; only its day changes.
    if (!toTime || !QTime::fromString(*toTime, QStringLiteral("HH:mm")).isValid())
        toTime = formatIcuDate(current, kReservationClockPattern);
    // Built by hand in the same form as kReservationMomentPattern, as the clock text has no
    // seconds.
    toDateTime = day.toString(kReservationDayPattern) + QLatin1Char(' ') + *toTime + QStringLiteral(":00");
    if (SalesController* sales = reservationSales()) sales->orderRequest.reservationToDateAndTime = *toDateTime;
    update({QStringLiteral("reserv-home"), QStringLiteral("reserv-right")});
    co_return;
}

QString ReservationController::calculateFromTime(int row) {
    // A row stands for half an hour: row 19 gives 9 and 1, so "09:30". The remainder of a negative
    // number is negative in C++, hence the second addition, which wraps row -1 to the last row.
    const int halfHours = ((row % kPlannerRows) + kPlannerRows) % kPlannerRows;
    return QTime(halfHours / 2, (halfHours % 2) * 30).toString(QStringLiteral("HH:mm"));
}

// Books the hour that begins at a planner row, on the day in reservDate. Row 19 gives 09:30 to
// 10:30. Unlike calculateFromTime, a row out of range is refused instead of wrapped, and nothing
// changes. No update is called here, so redrawing is left to the caller.
QCoro::Task<> ReservationController::calculateDecimaltoTime(int row) {
    if (row < 0 || row >= kPlannerRows) {
        qWarning("Reservations: no planner row %d", row);
        co_return;
    }
    // A missing or unreadable planner day falls back to today.
    QDate day = QDate::fromString(reservDate.value_or(QString()), kReservationDayPattern);
    if (!day.isValid()) day = now().date();
    const QDateTime start(day, QTime(row / 2, (row % 2) * 30));
    // The last rows end on the next day, and the shown end day says so.
    const QDateTime end = start.addSecs(3600);
    applyRange(start, end);
    const QString language = monthLanguage();
    fromDateText = formatIcuDate(start, kReservationShownDayPattern, language);
    toDateText = formatIcuDate(end, kReservationShownDayPattern, language);
}

// Chooses the order type by its position in DeliveryType::dTypeStrings, so the buttons must keep
// that list's order. An index outside the list changes nothing.
QCoro::Task<> ReservationController::selectedValueLanguage(int index) {
    const QStringList& labels = DeliveryType::dTypeStrings();
    if (index < 0 || index >= labels.size()) co_return;
    const QString label = labels.at(index);
    deliveryTypeLabel = label;
    // Exactly the chosen entry becomes true, which switches off the one chosen before.
    for (int i = 0; i < deliveryTypeSelection.size(); ++i) deliveryTypeSelection[i] = i == index;
    deliveryType = DeliveryType::deliveryTypesReverse().value(label);
    // The request carries the delivery type's value, while selectedOrderType carries a label key;
    // both must change together.
    if (SalesController* sales = reservationSales()) {
        sales->orderRequest.deliveryType = deliveryType;
        sales->selectedOrderType = label.isEmpty() ? QStringLiteral("take_out_label") : label;
        // A service business books external services, not take-outs.
        AuthController* auth = reservationAuth();
        if (auth && auth->merchantType == QLatin1String("SERVICE") &&
            sales->selectedOrderType == QLatin1String("take_out_label"))
            sales->selectedOrderType = QStringLiteral("external_service_label");
    }
    update({QStringLiteral("delivery-type"), QStringLiteral("reserv-home")});
}

void ReservationController::onScaleUpdate() { update({QStringLiteral("reserv-home")}); }

// Writes the start's quarter hour of the day into each reservation: 14:40 gives 14 * 4 + 160 / 60
// = 58. One with an unreadable start keeps its slot and turns the result false, but the others are
// still worked out.
bool ReservationController::prossesReservationTime(QList<ReservationListModel>& list) {
    bool allRead = true;
    for (ReservationListModel& reservation : list) {
        const std::optional<QDateTime> start =
            order_details_lite::parseIsoDateTime(reservation.reservationFromDateTime.value_or(QString()));
        if (!start) {
            qWarning("Reservations: the start of %s cannot be read",
                     qPrintable(reservation.reservationId.value_or(QStringLiteral("?"))));
            allRead = false;
            continue;
        }
        reservation.startSlot = qint64(start->time().hour() * 4 + (start->time().minute() * 4) / 60);
    }
    update({QStringLiteral("reserv-home")});
    return allRead;
}

// Finds the tables held during the chosen range, using the loaded list. False means that some time
// could not be read; true means the check ran, not that a table is free. The answer itself lies in
// reservedTableIds, isTableFree and the tables' occupancy flags.
QCoro::Task<bool> ReservationController::findReserRanges() {
    reservedTableIds.clear();
    const auto chosenFrom = order_details_lite::parseIsoDateTime(fromDateTime.value_or(QString()));
    const auto chosenTo = order_details_lite::parseIsoDateTime(toDateTime.value_or(QString()));
    if (!chosenFrom || !chosenTo) {
        qWarning("Reservations: the chosen start or end cannot be read");
        reservationFailedToast(trKey(QStringLiteral("date_not_valid_label")));
        co_return false;
    }
    // Ids are gathered apart and copied over after the loop, so a failure halfway leaves
    // reservedTableIds empty rather than partly filled.
    QStringList ids;
    for (const ReservationListModel& reservation : reservationList) {
        // Other delivery types are skipped before their times are read, so an unreadable time in
        // one of them does not stop the check.
        if (reservation.deliveryType.value_or(QString()) != QLatin1String("EFR")) continue;
        const auto start = order_details_lite::parseIsoDateTime(reservation.reservationFromDateTime.value_or(QString()));
        const auto end = order_details_lite::parseIsoDateTime(reservation.reservationToDateTime.value_or(QString()));
        if (!start || !end) {
            // One unreadable reservation could hide a held table: nothing is marked.
            qWarning("Reservations: the times of %s cannot be read",
                     qPrintable(reservation.reservationId.value_or(QStringLiteral("?"))));
            reservationFailedToast(trKey(QStringLiteral("date_not_valid_label")));
            co_return false;
        }
        // Ranges that only touch count as overlapping.
        if (!(*chosenFrom <= *end && *start <= *chosenTo)) continue;
        if (!reservation.reservationTables || reservation.reservationTables->isEmpty()) continue;
        const std::optional<Table>& table = reservation.reservationTables->first().table;
        // A reserved table is taken whatever its occupancy flag says.
        ids.append(table && table->tableId ? QString::number(*table->tableId) : QString());
    }
    for (const QString& id : ids)
        if (!reservedTableIds.contains(id)) reservedTableIds.append(id);

    SalesController* sales = reservationSales();
    // Without a table list the held ids are still kept, but no table can be marked.
    if (!sales || !sales->tableListResponse.data) co_return true;
    QList<TableListResponseModel>& tables = *sales->tableListResponse.data;
    QSet<QString> known;
    for (const TableListResponseModel& t : tables)
        if (t.tableId) known.insert(QString::number(*t.tableId));
    // Only known tables count: an unknown or empty id fills none.
    bool everyTableHeld = !known.isEmpty();
    for (const QString& id : known)
        if (!reservedTableIds.contains(id)) everyTableHeld = false;
    // A full house is told through isTableFree alone; the method leaves before any occupancy flag
    // is changed.
    if (everyTableHeld) {
        isTableFree = false;
        co_return true;
    }
    for (TableListResponseModel& t : tables)
        if (t.tableId && reservedTableIds.contains(QString::number(*t.tableId))) t.occupancyFlag = QStringLiteral("Y");
    co_return true;
}

// Makes the given day's reservations the current list, from the backend or, offline, from the
// stored box. The list and loadedListDate_ always change together, since the early return below
// trusts that pair.
QCoro::Task<> ReservationController::getReservOrdersList(QString date) {
    QPointer<ReservationController> self(this);
    reservListDate = date;
    // The loaded day's list stays; another day is always loaded.
    if (!reservationList.isEmpty() && loadedListDate_ == date) co_return;
    // Taken before the offline branch, so a stored load also overtakes a request still under way.
    const quint64 load = ++listLoads_;
    if (!sales_reply::isOnline()) {
        co_await loadStoredList(date);
        co_return;
    }

    FetchDataRequestModel body;
    if (AuthController* auth = reservationAuth()) {
        body.companyCode = auth->companyCode;
        body.branchCode = auth->branchCode;
    }
    body.reservationDate = date;
    const DioResult reply = co_await DioServices().post(body.toJsonReservationList(), kReservationListPath);
    // A load started since has the newer list: this reply is dropped.
    if (!self || load != listLoads_) co_return;

    // A failed load never leaves another day's reservations under this day.
    const auto dropOtherDay = [this, &date] {
        if (loadedListDate_ == date) return;
        reservationList.clear();
        loadedListDate_.clear();
        update({QStringLiteral("reserv-home")});
    };
    if (reply.statusCode() != 200 || !reply.isResponse()) {
        qWarning("Reservations: the list of %s failed (HTTP status %d)", qPrintable(date), reply.statusCode());
        dropOtherDay();
        // No toast when the VPN refused the request or the reply says the cashier was already
        // told, which avoids a second message.
        if (!reply.isVpnRefused() && !reply.cashierTold()) reservationFailedToast(sales_reply::failureText(reply));
        co_return;
    }
    QList<ReservationListModel> listed;
    try {
        const Json* data = sales_reply::data(reply);
        // "responseCode" 0 or no data: no reservations that day.
        if (sales_reply::responseCode(reply.data()) != 0 && data && !data->is_null())
            listed = reservationListFromjson(wire::dump(*data));
    } catch (const std::exception& e) {
        qWarning("Reservations: the list of %s could not be read: %s", qPrintable(date), e.what());
        dropOtherDay();
        reservationFailedToast(trKey(QStringLiteral("failed_label")));
        co_return;
    }
    // The slots are set before the list is copied into the member, so both the shown list and the
    // stored one carry them.
    prossesReservationTime(listed);
    reservationList = listed;
    loadedListDate_ = date;
    update({QStringLiteral("reserv-home")});
    co_await storeList(std::move(listed));
}

// Takes its own copy of the list and touches no member after the first wait. A failure is merely
// logged, as the shown list does not depend on it.
QCoro::Task<> ReservationController::storeList(QList<ReservationListModel> list) {
    // Each successful load replaces the stored list, so offline shows the
    // last list the backend gave.
    const QString name = listBoxName();
    try {
        auto box = co_await Crenn().openBox<ReservationListModel>(name);
        co_await box->clear();
        co_await box->addAll(std::vector<ReservationListModel>(list.begin(), list.end()));
        co_await box->close();
    } catch (const std::exception& e) {
        qWarning("Reservations: the list could not be kept offline: %s", e.what());
    }
}

QCoro::Task<> ReservationController::loadStoredList(QString date) {
    QPointer<ReservationController> self(this);
    // Remembers the number its caller has just taken; a different number after the wait means
    // another load has begun, and this result is dropped.
    const quint64 load = listLoads_;
    QList<ReservationListModel> stored;
    AuthController* auth = reservationAuth();
    const QString company = auth ? auth->companyCode : QString();
    const QString branch = auth ? auth->branchCode : QString();
    try {
        auto box = co_await Crenn().openBox<ReservationListModel>(listBoxName());
        if (!self || load != listLoads_) co_return;
        for (const ReservationListModel& r : box->values()) {
            // Only the asked day of this company and branch.
            if (r.companyCode.value_or(QString()) != company || r.branchCode.value_or(QString()) != branch) continue;
            if (reservationDayOf(r.reservationFromDateTime.value_or(QString())) != date) continue;
            stored.append(r);
        }
        // Closing runs on its own so the list need not wait for it. The box is passed as a
        // parameter, not captured, because the coroutine keeps its parameters alive after the
        // lambda object is gone.
        runDetached([](std::shared_ptr<BoxImpl<ReservationListModel>> opened) -> QCoro::Task<> {
            co_await opened->close();
        }(box), QStringLiteral("closing the stored reservations"));
    } catch (const std::exception& e) {
        qWarning("Reservations: the stored list could not be read: %s", e.what());
        // Rows read before the failure are dropped, so the day shows an empty list rather than
        // part of one.
        stored.clear();
    }
    if (!self || load != listLoads_) co_return;
    prossesReservationTime(stored);
    reservationList = stored;
    loadedListDate_ = date;
    update({QStringLiteral("reserv-home")});
}

// Cancels a reservation at the backend and reloads the day it started on, or today when no
// readable date is given. A second call does nothing while one is running.
QCoro::Task<> ReservationController::cancelReservationOrder(QString reservationId, std::optional<QString> date) {
    if (cancelRunning) co_return;
    if (!sales_reply::isOnline()) {
        reservationFailedToast(trKey(QStringLiteral("you_are_offline_label")));
        co_return;
    }
    QPointer<ReservationController> self(this);
    // Set after the offline return, which would otherwise leave cancelling blocked.
    cancelRunning = true;
    FetchDataRequestModel body;
    if (AuthController* auth = reservationAuth()) {
        body.companyCode = auth->companyCode;
        body.branchCode = auth->branchCode;
    }
    body.reservationId = Json(reservationId.toStdString());
    const DioResult reply = co_await DioServices().post(body.toJsonCancelReservation(), kReservationCancelPath);
    if (!self) co_return;
    // HTTP status 200 is not enough: the backend confirms the cancellation with response code 1.
    if (reply.statusCode() == 200 && reply.isResponse() && sales_reply::responseCode(reply.data()) == 1) {
        // The day the reservation started on is loaded again.
        QString day = date ? reservationDayOf(*date) : QString();
        if (day.isEmpty()) day = now().date().toString(kReservationDayPattern);
        // Both are emptied first; otherwise getReservOrdersList would find the day already loaded
        // and keep showing the cancelled reservation.
        reservationList.clear();
        loadedListDate_.clear();
        co_await getReservOrdersList(day);
        if (!self) co_return;
    } else if (reply.statusCode() == 200 && reply.isResponse()) {
        reservationFailedToast(sales_reply::failureText(reply));
    } else if (!reply.isVpnRefused() && !reply.cashierTold()) {
        reservationFailedToast(sales_reply::failureText(reply));
    }
    // Cleared after the reload too, so no new cancellation can start while the old list is being
    // replaced.
    cancelRunning = false;
    update({QStringLiteral("reserv-home")});
}
