/*
 * Moves cash between the terminals of a branch: it loads the terminals, keeps the chosen one and
 * the amount, posts the request, lists open requests and posts answers to them. getTerminalList
 * must have filled the reply before setTerminalData can find a row, and receiveCashApi needs both
 * that choice and an amount. A confirmed request clears the choice, reloads the lists and is
 * announced over the socket. The methods that post through dio share isLoading, and each holds a
 * QPointer to the controller so that it can stop if the controller is gone when the reply arrives.
 */
#include "modules/receivecash/controllers/receive_cash_controller.h"

#include "common/components/amount_input.h"
#include "common/controllers/language_controller.h"
#include "common/models/reply_envelope.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <QDebug>
#include <algorithm>

namespace {

const QString kTerminalListPath = QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite");
const QString kRequestPath = QStringLiteral("api/auth/erp/inventory/pos/cash-transfer");
const QString kListPath = QStringLiteral("api/auth/erp/inventory/pos/cash-transfer/list");
const QString kAnswerPath = QStringLiteral("api/auth/erp/inventory/pos/cash-transfer/accept");

// A missing id becomes "", so it can be compared with the text ids kept elsewhere in the
// controller.
QString idText(const std::optional<qint64>& id) { return id ? QString::number(*id) : QString(); }

// The shift, its cashier and the name are each optional; a gap at any step gives "".
QString shiftCashier(const terminal_list_model::Data& row) {
    if (row.currentShift && row.currentShift->cashierDetails && row.currentShift->cashierDetails->cashierName)
        return *row.currentShift->cashierDetails->cashierName;
    return QString();
}

// The backend's "message" of a reply body, when it has one.
std::optional<QString> bodyMessage(const DioResult& result) {
    // The body can be something other than an object, and looking up a key is only meaningful in
    // an object. Callers choose their own fallback for a missing message.
    const Json& body = result.data();
    if (!body.is_object()) return std::nullopt;
    auto it = body.find("message");
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return wire::toQString(it->get<std::string>());
}

// Only an integer code counts here: 1.0 is not success.
std::optional<qint64> responseCode(const DioResult& result) {
    return replyResponseCode(result.data(), ReplyCodeRule::Integer);
}

// A failed call that would otherwise pass unnoticed: the backend's message,
// or the no-connection text when there is none.
void showFailure(const DioResult& result) {
    const QString text = bodyMessage(result).value_or(trKey(QStringLiteral("common_no_internet")));
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

DioServices& dio() {
    // Created on first use and then shared by every controller instance.
    static DioServices services;
    return services;
}

} // namespace

bool receiveCashIsEnglish() { return trKey(QStringLiteral("01_rtl")) == QLatin1String("left"); }

// Currency list, company and branch are copied once here; a later change in the auth controller
// does not reach these copies.
ReceiveCashController::ReceiveCashController(QObject* parent) : Controller(parent) {
    authController = ensureRegistered<AuthController>();
    terminalController = ensureRegistered<TerminalController>();
    if (authController) {
        currencyListResponse.data = authController->currencyList;
        companyCode = authController->companyCode;
        branchCode = authController->branchCode;
    }
    // Starts as an empty reply, not as no reply at all.
    terminalListResponse.data = terminal_list_model::TerminalListModel{};
}

QString ReceiveCashController::thisTerminalId() const {
    return terminalController ? terminalController->terminalId : QString();
}

// Empty without a terminal controller or a current shift; the request bodies then carry an
// explicit null as "posShiftId".
std::optional<QString> ReceiveCashController::shiftId() const {
    if (!terminalController || !terminalController->currentShift) return std::nullopt;
    return terminalController->currentShift->posShiftManagementId;
}

// Falls back to Arabic when no language controller is registered or found.
int ReceiveCashController::languageId() const {
    auto& registry = Registry::instance();
    if (registry.isRegistered<LanguageController>())
        if (auto* language = registry.find<LanguageController>()) return language->languageId;
    return LanguageController::kArabicId;
}

// Holds closed terminals and this one too, unlike terminalList, which is filtered from these rows.
QList<terminal_list_model::Data> ReceiveCashController::replyRows() const {
    if (!terminalListResponse.data || !terminalListResponse.data->data) return {};
    return *terminalListResponse.data->data;
}

// The Arabic label prefers the global record's name and falls back to terminalName. It ends in a
// blank that setTerminalData cuts off again, so the two must change together. Without a cashier
// the label still ends in the separator, as in "Till 2 - ".
QString ReceiveCashController::terminalLabel(const terminal_list_model::Data& row) {
    const QString cashier = shiftCashier(row);
    if (receiveCashIsEnglish()) return row.terminalName.value_or(QString()) + QStringLiteral(" - ") + cashier;
    QString name = row.terminalName.value_or(QString());
    if (row.globalposTerminalMaster && row.globalposTerminalMaster->terminalName)
        name = *row.globalposTerminalMaster->terminalName;
    return name + QStringLiteral(" - ") + cashier + QStringLiteral(" ");
}

// The hyphen has no blanks around it here, unlike in terminalLabel; without a terminal controller
// the label is just "-".
QString ReceiveCashController::ownTerminalLabel() const {
    if (!terminalController) return QStringLiteral("-");
    const QString name =
        receiveCashIsEnglish() ? terminalController->terminalNameEnglish : terminalController->terminalNameArabic;
    return name + QStringLiteral("-") + terminalController->cashierName;
}

QCoro::Task<> ReceiveCashController::getTerminalList() {
    // Turns null if the controller is destroyed during the wait below; touching a member after
    // that would read freed memory.
    QPointer<ReceiveCashController> self(this);
    isLoading = true;
    terminalListResponse.isError = false;
    update({QStringLiteral("terminal-load")});
    Json body = Json::object();
    body["companyCode"] = wire::toStd(companyCode);
    body["branchCode"] = wire::toStd(branchCode);
    // Sent as fixed text whatever the interface language, while the request and answer calls send
    // languageId() as a number.
    body["languageId"] = "3";
    const QString path = kTerminalListPath;
    const DioResult result = co_await dio().post(body, path);
    if (!self) co_return;
    const DioResponse* response = result.response();
    if (response && response->statusCode == 200) {
        terminalListResponse.status = 200;
        terminalListResponse.message = response->statusMessage;
        try {
            terminalListResponse.data = terminal_list_model::TerminalListModel::fromJson(response->data);
            // Reached only once the reply has been read: an unreadable one throws on the line
            // above and leaves the earlier rows in place.
            terminalList.clear();
            // Keeps rows marked "O" other than this terminal. If this terminal's id is unknown it
            // is "", which also drops rows without an id.
            for (const auto& row : replyRows())
                if (idText(row.posTerminalId) != thisTerminalId() && row.openClose == QStringLiteral("O"))
                    terminalList << row;
        } catch (const std::exception& e) {
            qWarning("Terminal list not readable: %s", e.what());
            terminalListResponse.isError = true;
        }
    } else if (response && response->statusCode == 400) {
        // A 400 counts as an answer from the backend: its message is shown and isError stays
        // false. Other failures set isError and show no toast here.
        terminalListResponse.status = 400;
        terminalListResponse.message = response->statusMessage;
        showFailure(result);
    } else {
        terminalListResponse.status = result.statusCode();
        if (response) terminalListResponse.message = response->statusMessage;
        terminalListResponse.isError = true;
    }
    isLoading = false;
    update({QStringLiteral("terminal-load")});
}

// Looks through the whole last reply, so a closed terminal can be chosen too and isTerminalOpen
// tells the difference. An id that matches no row leaves the earlier choice untouched and redraws
// nothing.
void ReceiveCashController::setTerminalData(const QString& id) {
    for (const auto& row : replyRows()) {
        if (idText(row.posTerminalId) != id) continue;
        isTerminalOpen = row.openClose == QStringLiteral("O");
        selectedTerminalName = terminalLabel(row);
        if (!receiveCashIsEnglish()) selectedTerminalName.chop(1); // the chooser item's trailing blank
        fromTerminalId = id;
        fromTerminalCashier = shiftCashier(row);
        update({QStringLiteral("receive-cash-layout")});
    }
}

void ReceiveCashController::amountUpdate(double value) {
    // Rounding after every step keeps binary residue from building up: 0.1 + 0.2 is stored as 0.3.
    // No lower bound is kept here; receiveCashApi refuses amounts that are not above 0.
    amount = round2(amount + value);
    update({QStringLiteral("total-amount"), QStringLiteral("receive-cash-layout")});
}

void ReceiveCashController::amountReset() {
    amount = 0;
    update({QStringLiteral("total-amount"), QStringLiteral("reset-button"), QStringLiteral("receive-cash-layout")});
}

void ReceiveCashController::setAmountFromText(const QString& text) {
    if (text.isEmpty()) {
        amount = 0;
    } else {
        bool ok = false;
        // Arabic-Indic digits and the Arabic separator read like Latin ones.
        const double value = amount_input::toLatin(text).toDouble(&ok);
        if (ok) amount = round2(value);
    }
    // The mobile field lives in the amount section: "total-amount" redraws the
    // total and the request button without rebuilding the field.
    update({QStringLiteral("total-amount")});
}

QCoro::Task<> ReceiveCashController::receiveCashApi() {
    if (requestInFlight_) co_return;
    // Rounded before the test, so 0.004 becomes 0 and is refused. The negated comparison also
    // refuses a NaN, which "requested <= 0" would let through.
    const double requested = round2(amount);
    if (fromTerminalId.isEmpty() || !(requested > 0)) co_return;
    QPointer<ReceiveCashController> self(this);
    // Set before the first suspension, so a second call made during the wait returns at the top;
    // it is cleared as soon as the reply is in, whatever the outcome.
    requestInFlight_ = true;

    Json body = Json::object();
    body["companyCode"] = wire::toStd(companyCode);
    body["branchCode"] = wire::toStd(branchCode);
    body["fromTerminalId"] = wire::toStd(fromTerminalId);
    body["fromTerminalCashier"] = wire::toStd(fromTerminalCashier);
    body["toTerminalId"] = wire::toStd(thisTerminalId());
    body["toTerminalCashier"] = wire::toStd(terminalController ? terminalController->cashierName : QString());
    body["amount"] = requested;
    const std::optional<QString> shift = shiftId();
    body["posShiftId"] = shift ? Json(wire::toStd(*shift)) : Json(nullptr);
    body["addUser"] = wire::toStd(authController ? authController->userId : QString());
    body["denominationDetails"] = Json::array();
    body["languageId"] = languageId();
    isLoading = true;
    terminalListResponse.isError = false;

    const QString path = kRequestPath;
    const DioResult result = co_await dio().post(body, path);
    if (!self) co_return;
    requestInFlight_ = false;
    const DioResponse* response = result.response();
    // Both statuses carry an answer from the backend. Success takes more than a 200: the code must
    // be the integer 1 and "data" must be a readable object. A 200 with code 0 therefore ends in
    // showFailure like a 400.
    if (response && (response->statusCode == 200 || response->statusCode == 400)) {
        bool done = false;
        if (response->statusCode == 200 && responseCode(result) == 1) {
            std::optional<ReceiveCashResponse> reply;
            try {
                // Without a "data" object reply stays empty, and the request is then reported as
                // failed.
                if (const Json* data = wire::object(response->data, "data")) reply = ReceiveCashResponse::fromJson(*data);
            } catch (const std::exception& e) {
                qWarning("Cash request reply not readable: %s", e.what());
            }
            if (reply) {
                done = true;
                if (const auto message = bodyMessage(result))
                    showOKtoast(*message, {.title = trKey(QStringLiteral("success_label"))});
                // Clearing the choice also makes a repeated call return early until a terminal is
                // chosen again.
                fromTerminalId = QString();
                selectedTerminalName = QString();
                isTerminalOpen = false;
                amount = 0;
                // QCoro tasks start at once and run on after the Task object is gone, so neither
                // the reload nor the announcement below is waited for.
                auto reload = fetchReciveCashRequestList();
                Q_UNUSED(reload);
                update({QStringLiteral("receive-cash-layout"), QStringLiteral("terminal-load")});
                auto announce = receiveCashSocket(*reply);
                Q_UNUSED(announce);
            }
        }
        if (!done) showFailure(result);
        // The outcome is kept in the terminal list's response; only its status fields change, so
        // the loaded rows remain available to setTerminalData.
        terminalListResponse.status = response->statusCode;
        terminalListResponse.message = response->statusMessage;
    } else {
        terminalListResponse.status = result.statusCode();
        if (response) terminalListResponse.message = response->statusMessage;
        terminalListResponse.isError = true;
    }
    isLoading = false;
    update({QStringLiteral("receive-cash-layout"), QStringLiteral("terminal-load")});
}

// The reply is taken by value because the caller does not wait and its own copy ends while this
// coroutine may still be suspended. A reply lacking either terminal or the giving terminal's name
// is not announced, though the backend has already confirmed the request.
QCoro::Task<> ReceiveCashController::receiveCashSocket(ReceiveCashResponse reply) {
    if (!reply.fromTerminal || !reply.fromTerminal->terminalName || !reply.toTerminal) co_return;
    ReceiveCashRequestSocketModel message;
    message.msgFor = QStringLiteral("RECEIVE_CASH");
    message.deviceId = authController ? authController->deviceId : QString();
    message.requestId = reply.requestId.value_or(QString());
    message.fromTerminalId = idText(reply.fromTerminal->posTerminalId);
    message.fromTerminalName = reply.fromTerminal->terminalName;
    // This is the cashier of the asking terminal, not of the one that gives the cash.
    message.cashierName = terminalController ? terminalController->cashierName : QString();
    message.toTerminalId = idText(reply.toTerminal->posTerminalId);
    message.toTerminalName = reply.toTerminal->terminalName;
    message.toTerminalNameArabic = terminalController ? terminalController->terminalNameArabic : QString();
    message.amount = plainNum(reply.amount.value_or(0.0));
    Json json = message.toJson();
    co_await sendSocketMessage(std::move(json));
}

QCoro::Task<> ReceiveCashController::fetchReciveCashRequestList() {
    QPointer<ReceiveCashController> self(this);
    isLoading = true;
    update({QStringLiteral("terminal-load"), QStringLiteral("panel-update-receive-cash-mobile")});
    Json body = Json::object();
    body["terminalId"] = wire::toStd(thisTerminalId());
    body["status"] = "A";
    body["languageId"] = "3";
    const QString path = kListPath;
    const DioResult result = co_await dio().post(body, path);
    if (!self) co_return;
    const DioResponse* response = result.response();
    if (response && response->statusCode == 200) {
        try {
            // A missing "data" or a missing list gives no rows, which empties the shown list. The
            // sort is stable, so requests with the same moment keep the backend's order.
            auto readList = [](const Json* data, const char* key) {
                QList<RecieveCashRequestsResponseModel> rows;
                const Json* array = data ? wire::list(*data, key) : nullptr;
                if (array && !array->empty()) rows = recieveCashRequestsFromJson(wire::dump(*array));
                std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                    return a.modMoment() < b.modMoment();
                });
                return rows;
            };
            const Json* data = wire::object(response->data, "data");
            // Both lists are read before either member is assigned; if the second one throws, the
            // two old lists stay together.
            auto received = readList(data, "receivedRequests");
            auto sent = readList(data, "sentRequests");
            receivedRequestList = received;
            sentRequestList = sent;
        } catch (const std::exception& e) {
            qWarning("Cash request list not readable: %s", e.what());
            showFailure(result);
        }
    } else {
        showFailure(result);
    }
    isLoading = false;
    update({QStringLiteral("terminal-load"), QStringLiteral("panel-update-receive-cash-mobile")});
}

QCoro::Task<bool> ReceiveCashController::acceptOrRejectReciveCashRequest(bool isAccept, QString requestId,
                                                                         ReceiveCashRequestSocketModel message) {
    // The guard is kept per request, so different requests can be answered at the same time.
    if (answersInFlight_.contains(requestId)) co_return false;
    QPointer<ReceiveCashController> self(this);
    answersInFlight_.insert(requestId);
    Json body = Json::object();
    body["requestId"] = wire::toStd(requestId);
    body["status"] = isAccept ? "P" : "R";
    body["languageId"] = languageId();
    const std::optional<QString> shift = shiftId();
    body["posShiftId"] = shift ? Json(wire::toStd(*shift)) : Json(nullptr);
    isLoading = true;
    update({QStringLiteral("terminal-load"), QStringLiteral("panel-update-receive-cash-mobile")});

    const QString path = kAnswerPath;
    const DioResult result = co_await dio().post(body, path);
    // False here means only that nobody is left to handle the reply; the backend may still have
    // taken the answer.
    if (!self) co_return false;
    // Removed on success and failure alike, so a failed answer can be tried again.
    answersInFlight_.remove(requestId);
    bool answered = false;
    const DioResponse* response = result.response();
    if (response && response->statusCode == 200 && responseCode(result) == 1) {
        answered = true;
        // The message goes out as the caller filled it; isAccept is not copied into it here.
        auto send = acceptOrRegectCashSocket(message);
        Q_UNUSED(send);
        // The answered row is removed locally, which spares a new fetch; the remaining rows keep
        // their order.
        receivedRequestList.erase(std::remove_if(receivedRequestList.begin(), receivedRequestList.end(),
                                                 [&](const auto& row) { return row.requestId == requestId; }),
                                  receivedRequestList.end());
        update({QStringLiteral("terminal-load"), QStringLiteral("panel-update-receive-cash-mobile")});
        showOKtoast(bodyMessage(result).value_or(QString()), {.title = QString()});
    } else {
        // A refused code, another status and a lost connection all end here, and the request stays
        // in the list.
        showFailure(result);
    }
    isLoading = false;
    update({QStringLiteral("terminal-load"), QStringLiteral("panel-update-receive-cash-mobile")});
    co_return answered;
}

QCoro::Task<> ReceiveCashController::acceptOrRegectCashSocket(ReceiveCashRequestSocketModel message) {
    Json json = message.toJson();
    co_await sendSocketMessage(std::move(json));
}

// The home controller's socket is preferred, and the auth controller's is used when there is none.
// The early return matters because map has been moved from by then. With neither controller the
// message is dropped without notice.
QCoro::Task<> ReceiveCashController::sendSocketMessage(Json map) {
    auto& registry = Registry::instance();
    if (registry.isRegistered<HomeController>()) {
        if (auto* home = registry.find<HomeController>()) {
            co_await home->sendSocketMessage(std::move(map));
            co_return;
        }
    }
    if (authController) co_await authController->sendSocket(std::move(map));
}
