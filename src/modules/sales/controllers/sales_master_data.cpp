// The merchant's sales master data on SalesController: the ZATCA environment
// and seller address, bill sundries, the ledger accounts of returns, the
// delivery companies and the stock of one cart line.

#include "common/controllers/common_controller.h"
#include "common/models/fetch_data_request_model.h"
#include "common/services/feedback_routines.h"
#include "crenn/read_write_sync.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"

#include <QDate>

namespace {

// Each path is posted by a single method below. The methods check self after their awaits, because
// the controller can be destroyed while a reply is pending.
const QString kZatcaDevicesPath = QStringLiteral("zatca/v1/invoice/get-merchant-zatca-settings");
const QString kZatcaAddressPath = QStringLiteral("/user/merchant/v1/get-merchant-address");
const QString kBillSundryPath = QStringLiteral("api/auth/erp/inventory/list-billssundry");
const QString kAccountSetupPath = QStringLiteral("api/auth/erp/master/get/account-setup");
const QString kDeliveryPath = QStringLiteral("api/auth/erp/counter/delivery/company/list");
const QString kStockPath = QStringLiteral("api/auth/erp/inventory/get-stock-summary");

// The environment name of a device's API mode; nullopt leaves the mode as it is.
std::optional<QString> environmentName(const OptText& mode) {
    if (!mode) return std::nullopt;
    // Only DEV is renamed; PRODUCTION and SIMULATION pass through unchanged. The comparison is
    // case-sensitive, so "dev" gives nullopt just as an unknown mode does.
    if (*mode == QStringLiteral("DEV")) return QStringLiteral("DEVELOPMENT");
    if (*mode == QStringLiteral("PRODUCTION") || *mode == QStringLiteral("SIMULATION")) return *mode;
    return std::nullopt;
}

// Every element of a JSON list decoded, or an exception: a list is taken
// whole or not at all.
template <typename T> QList<T> decodeList(const Json& list) {
    // Elements gather in a local list, so if the third of five throws, the first two are dropped
    // with it and the caller's assignment never runs. An empty JSON list gives an empty result,
    // not an error.
    QList<T> out;
    for (const Json& element : list) out.append(T::fromJson(element));
    return out;
}

QString masterText(const OptText& value) { return value.value_or(QStringLiteral("")); }

} // namespace

// Fetches started together can share one report: the first failure sets shown and raises the
// toast, and later ones return silently. A null report has nothing to remember, so each such call
// shows its own toast.
void SalesController::reportFailure(const std::shared_ptr<FailureReport>& report, const QString& text) {
    if (report) {
        if (report->shown) return;
        report->shown = true;
    }
    showOKtoast(text, {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

QCoro::Task<> SalesController::fetchZatcaDeviceDetails(QString companyCode, QString branchCode,
                                                        std::function<void(bool)> done,
                                                        std::shared_ptr<FailureReport> report) {
    // The coroutine resumes after the reply arrives, when the controller may already be gone. The
    // QPointer turns null in that case, and it must be tested after an await before any member is
    // touched.
    QPointer<SalesController> self(this);
    update({QStringLiteral("zatca-address")});
    const FetchDataRequestModel request{.companyCode = companyCode, .branchCode = branchCode};
    const DioResult reply = co_await DioServices().post(request.toJsonCompanyCode(), kZatcaDevicesPath);
    if (!self) co_return;
    const Json* data = sales_reply::data(reply);
    if (sales_reply::accepted(reply) && data && data->is_array()) {
        try {
            // Decoding finishes before any member changes, so an unreadable list leaves both the
            // devices and the API mode as they were. For the mode, a device with an unknown one
            // does not undo an earlier choice: active DEV, active with an unknown mode, then
            // inactive PRODUCTION ends as DEVELOPMENT.
            const QList<ZatcaDeviceListData> devices = decodeList<ZatcaDeviceListData>(*data);
            zatcaDevices = devices;
            // The last active device of the list decides.
            for (const ZatcaDeviceListData& device : devices)
                if (device.apiStatus == QStringLiteral("ACTIVE"))
                    if (auto name = environmentName(device.zatcaApiMode)) zatcaApiMode = *name;
            if (done) done(true);
            co_return;
        } catch (const std::exception& e) {
            qWarning("Sales: the ZATCA devices could not be read: %s", e.what());
        }
    }
    // Reached when the reply is refused, its data is not an array, or decoding threw. The callback
    // hears of the failure in each case, while the toast is left out if the VPN check refused the
    // request.
    if (done) done(false);
    if (!reply.isVpnRefused()) reportFailure(report, sales_reply::failureText(reply));
}

QCoro::Task<> SalesController::fetchZatcaAddressApi(QString companyCode, std::function<void(bool)> done,
                                                     std::shared_ptr<FailureReport> report) {
    QPointer<SalesController> self(this);
    update({QStringLiteral("zatca-address")});
    const FetchDataRequestModel request{.companyCode = companyCode, .languageid = QStringLiteral("3")};
    const DioResult reply = co_await DioServices().post(request.toJsonMerchantId(), kZatcaAddressPath);
    if (!self) co_return;
    const Json* data = sales_reply::data(reply);
    if (sales_reply::accepted(reply) && data && data->is_object()) {
        try {
            // The assignment happens only once fromJson has returned, so a failed refresh keeps
            // the address already held.
            zatcaAddress = ZatcaAddress::fromJson(*data);
            if (done) done(true);
            co_return;
        } catch (const std::exception& e) {
            qWarning("Sales: the seller address could not be read: %s", e.what());
        }
    }
    if (done) done(false);
    if (!reply.isVpnRefused()) reportFailure(report, sales_reply::failureText(reply));
}

QCoro::Task<> SalesController::fetchBillSundryList(std::shared_ptr<FailureReport> report) {
    QPointer<SalesController> self(this);
    update({QStringLiteral("view-bill-sundry")});
    // A filled list is never fetched again, and a call made during a running load returns at once
    // without waiting for it. An empty list does not count as loaded here: once the earlier signal
    // is done, the next call posts again.
    if (!billSundries.isEmpty() || (billSundriesLoad_ && !billSundriesLoad_->isDone())) co_return;
    // Ends when the list is stored (or the fetch failed), however the fetch ends.
    struct LoadEnd {
        // Shared ownership lets billSundriesLoad_, and whoever waits on it, keep the signal after
        // this coroutine's frame is destroyed.
        std::shared_ptr<CrennSignal> signal = std::make_shared<CrennSignal>();
        // Completing in the destructor covers the early returns and exceptions too. If an exit
        // left the signal open, the guard above would turn away later loads for as long as the
        // list stayed empty.
        ~LoadEnd() { signal->complete(); }
    } loadEnd;
    // Published before the first await, so that a second call arriving while the request is
    // pending sees the running load.
    billSundriesLoad_ = loadEnd.signal;
    // Read before the await, so the offline copy is filed under the user who made the request even
    // if the session changes before the reply.
    const QString user = authController ? authController->userId : QString();
    const FetchDataRequestModel request{.companyCode = authController ? authController->companyCode : QString(),
                                        .branchCode = authController ? authController->branchCode : QString()};
    const DioResult reply = co_await DioServices().post(request.toJsonCompanyCode(), kBillSundryPath);
    if (!self) co_return;
    const Json* data = sales_reply::data(reply);
    bool ok = false;
    // Missing or null data in an accepted reply means the merchant has no sundries and counts as
    // success. Data of another kind, such as an object, is a failure.
    if (sales_reply::accepted(reply) && (!data || data->is_null() || data->is_array())) {
        try {
            const QList<BillSundryListResponseModel> sundries =
                data && data->is_array() ? decodeList<BillSundryListResponseModel>(*data)
                                         : QList<BillSundryListResponseModel>();
            // The list in memory is set and ok is true before storing begins. The inner try
            // therefore limits a storage error to the offline copy: it is logged, and no failure
            // is reported to the user.
            billSundries = sundries;
            ok = true;
            try {
                co_await replaceStoredSundries(sundries, user);
            } catch (const std::exception& e) {
                qWarning("Sales: the bill sundries could not be stored: %s", e.what());
            }
            if (!self) co_return;
            // Set after the storing attempt, whether that worked or not, and also for an empty
            // list. A refused or unreadable reply does not set it.
            billSundriesLoaded_ = true;
        } catch (const std::exception& e) {
            qWarning("Sales: the bill sundries could not be read: %s", e.what());
        }
    }
    if (!ok && !reply.isVpnRefused()) reportFailure(report, sales_reply::failureText(reply));
    update({QStringLiteral("view-bill-sundry")});
}

QCoro::Task<> SalesController::getAccountDetails(AccountSetupRequestModel request,
                                                 std::shared_ptr<FailureReport> report) {
    QPointer<SalesController> self(this);
    update({QStringLiteral("account-update")});
    const DioResult reply = co_await DioServices().post(request.toJson(), kAccountSetupPath);
    if (!self) co_return;
    // Status and message follow every reply, but data changes only after a successful decode.
    // After a failure, data can still hold the earlier set-up, so isError must be checked before
    // it is used.
    accountSetupResponse.status = reply.statusCode();
    accountSetupResponse.message = reply.statusCode() == 200 ? sales_reply::statusText(reply)
                                                             : sales_reply::message(reply);
    bool ok = false;
    const Json* data = sales_reply::data(reply);
    if (sales_reply::accepted(reply) && data && data->is_object()) {
        try {
            accountSetupResponse.data = AccountSetupModel::fromJson(*data);
            ok = true;
        } catch (const std::exception& e) {
            qWarning("Sales: the account set-up could not be read: %s", e.what());
        }
    }
    accountSetupResponse.isError = !ok;
    if (!ok && !reply.isVpnRefused()) reportFailure(report, sales_reply::failureText(reply));
    update({QStringLiteral("account-update")});
}

void SalesController::showAccoutSection() {
    // The flag is worked out afresh from the current order's lines. A missing order, a missing
    // list or an unset isSelected counts as not selected: lines with true, unset and false give
    // true, while unset and false give false.
    bool selected = false;
    if (orderResponse.data && orderResponse.data->orderItemList)
        for (const OrderItems& line : *orderResponse.data->orderItemList)
            if (line.isSelected.value_or(false)) selected = true;
    returnLinesSelected = selected;
    update({QStringLiteral("account-update")});
}

QCoro::Task<> SalesController::fetchDeliveryList(Done done) {
    QPointer<SalesController> self(this);
    const QStringList delivery = {QStringLiteral("sales-delivery")};
    const QStringList all = {QStringLiteral("sales-delivery"), QStringLiteral("update-mobile-home"),
                             QStringLiteral("cart-update")};
    // Only a non-empty list is reused; after an empty answer the next call loads again.
    if (deliveryCompaniesResponse.data && !deliveryCompaniesResponse.data->isEmpty()) {
        update(delivery);
        co_return;
    }
    const QString user = authController ? authController->userId : QString();
    deliveryCompaniesResponse.isLoading = true;
    update({QStringLiteral("sales-delivery"), QStringLiteral("update-mobile-home")});
    if (sales_reply::isOnline()) {
        DeliveryListRequestModel request;
        request.companyCode = authController ? authController->companyCode : QString();
        request.status = QStringLiteral("A");
        request.languageId = QStringLiteral("3");
        const DioResult reply = co_await DioServices().post(request.toJson(), kDeliveryPath);
        if (!self) co_return;
        // Two outcomes are kept apart: nullopt means the load failed, while an empty list means it
        // succeeded with no companies.
        std::optional<QList<DeliveryListResponseModel>> companies;
        if (reply.statusCode() == 200) {
            const Json* data = sales_reply::data(reply);
            // With status 200, a response code other than 1, or data that is missing, not an array
            // or empty, is taken as no companies. Only an element that cannot be decoded leaves
            // companies unset and leads to the failure branch.
            if (sales_reply::responseCode(reply.data()) != 1 || !data || !data->is_array() || data->empty()) {
                companies = QList<DeliveryListResponseModel>();
            } else {
                try {
                    companies = decodeList<DeliveryListResponseModel>(*data);
                } catch (const std::exception& e) {
                    qWarning("Sales: the delivery companies could not be read: %s", e.what());
                }
            }
        }
        // Covers other statuses and undecodable lists. The data member is left alone, and
        // isLoading is cleared here because this branch returns before the common ending.
        if (!companies) {
            deliveryCompaniesResponse.isLoading = false;
            deliveryCompaniesResponse.status = reply.statusCode();
            const QString text = sales_reply::failureText(reply);
            if (reply.statusCode() == 400) deliveryCompaniesResponse.message = text;
            if (done) done(false, text);
            if (!reply.isVpnRefused()) reportFailure({}, text);
            update(reply.statusCode() == 400 ? QStringList{QStringLiteral("sales-delivery"),
                                                           QStringLiteral("update-mobile-home")}
                                             : all);
            update(delivery);
            co_return;
        }
        deliveryCompaniesResponse.status = reply.statusCode();
        deliveryCompaniesResponse.message = sales_reply::statusText(reply);
        deliveryCompaniesResponse.data = *companies;
        // Each list the backend gives replaces the offline copy; an empty
        // answer leaves the copy for a later offline load.
        if (!companies->isEmpty()) {
            try {
                // The new list is already in memory, so a storage error costs only the offline
                // copy and the load still ends as a success.
                co_await replaceStoredDeliveryCompanies(*companies, user);
            } catch (const std::exception& e) {
                qWarning("Sales: the delivery companies could not be stored: %s", e.what());
            }
            if (!self) co_return;
        }
    } else {
        // Stays empty if the store cannot be read. The load then goes on with no companies, and
        // the next call tries again.
        QList<DeliveryListResponseModel> stored;
        try {
            stored = co_await storedDeliveryCompanies(user);
        } catch (const std::exception& e) {
            qWarning("Sales: the stored delivery companies could not be read: %s", e.what());
        }
        if (!self) co_return;
        deliveryCompaniesResponse.data = stored;
    }
    // The callback runs once the data is in place but while isLoading is still true; the views are
    // refreshed after the flag is cleared.
    if (done) done(true, trKey(QStringLiteral("auth_success_text")));
    deliveryCompaniesResponse.isLoading = false;
    update(all);
    update(delivery);
}

// The line is taken by value because it is read again after the await, when a reference to the
// caller's line might no longer be valid.
QCoro::Task<> SalesController::fetchStockSummary(OrderItems line) {
    QPointer<SalesController> self(this);
    const QStringList tags = {QStringLiteral("cart-update"), QStringLiteral("cart-update-customer"),
                              QStringLiteral("bottom-sheet-update")};
    update(tags);
    ItemStockSummeryRequestModel request;
    TerminalController* terminal = registered<TerminalController>();
    std::optional<qint64> warehouse;
    // Each link of the chain can be missing and is tested before the next is read. The warehouse
    // of the current shift wins, so an id of 7 is sent as "7"; otherwise the terminal's own
    // warehouseId is used.
    if (terminal && terminal->currentShift && terminal->currentShift->cashierDetails &&
        terminal->currentShift->cashierDetails->warehouse)
        warehouse = terminal->currentShift->cashierDetails->warehouse->warehouseId;
    request.companySelCode = warehouse ? QString::number(*warehouse) : (terminal ? terminal->warehouseId : QString());
    request.itemId = line.itemId;
    request.selUnitId = line.unitId;
    request.date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const DioResult reply = co_await DioServices().post(request.toJson(), kStockPath);
    if (!self) co_return;
    const Json* data = sales_reply::data(reply);
    if (reply.statusCode() == 200 && data && data->is_array()) {
        try {
            // Worked on as a local copy, so a decode error leaves stockSummary unchanged. An empty
            // array is a valid answer meaning a stock of 0.0; from a longer one only the first
            // element is used.
            ItemStockSummeryResponseModel summary = stockSummary;
            if (data->empty()) summary.stockCount = 0.0;
            else summary = ItemStockSummeryResponseModel::fromJson(data->front());
            // Either name can stand in for the other. With only itemName "Tea", both names become
            // "Tea"; with only itemNamewithtAR set, both take that text.
            const QString english = line.itemName ? *line.itemName : masterText(line.itemNamewithtAR);
            const QString arabic = line.itemNamewithtAR ? *line.itemNamewithtAR : english;
            summary.itemName = english;
            summary.itemNameAr = arabic;
            summary.unitName = masterText(line.unit);
            summary.unitNameAr = masterText(line.itemNameUnittAR);
            // Stored before the dialog opens, so that the dialog finds the new figures.
            stockSummary = summary;
            if (openStockDialog) openStockDialog();
            isLoading = false;
            update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer")});
            co_return;
        } catch (const std::exception& e) {
            qWarning("Sales: the stock summary could not be read: %s", e.what());
        }
    }
    isLoading = false;
    // The failure is recorded on orderResponse, and stockSummary keeps its last value. Status 400
    // stores only the text; other replies, including a 200 whose data could not be used, store
    // only the status code.
    if (reply.statusCode() == 400) orderResponse.message = sales_reply::failureText(reply);
    else orderResponse.status = reply.statusCode();
    if (!reply.isVpnRefused()) reportFailure({}, sales_reply::failureText(reply));
    update(tags);
}
