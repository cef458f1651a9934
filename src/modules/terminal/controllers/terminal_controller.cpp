#include "modules/terminal/controllers/terminal_controller.h"

#include "common/controllers/language_controller.h"
#include "common/controllers/theme_controller.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/authentication/models/user_data.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "utils/number_text.h"

#include <QDebug>

namespace {
template <typename T> void registerLazily() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<T>()) registry.lazyPut<T>();
}
} // namespace

const QStringList TerminalController::kOpenDayKeys = {
    QStringLiteral("CASHIERNAME"),          QStringLiteral("TERMINAL_NAME_ARABIC"),
    QStringLiteral("TERMINAL_NAME_ENGLISH"), QStringLiteral("CASHIERID"),
    QStringLiteral("TERMINALUSERID"),        QStringLiteral("POSTERMINALID"),
    QStringLiteral("POSTSHIFTMANAGEMENTID"), QStringLiteral("CURRENTSHIFTDETAILS"),
    QStringLiteral("DISCOUNTPERMISSION"),    QStringLiteral("MAX_DISCOUNT_AMOUNT"),
};

TerminalController::TerminalController(QObject* parent) : Controller(parent), currentDate(QDateTime::currentDateTime()) {
    auto& registry = Registry::instance();
    if (registry.isRegistered<AuthController>()) {
        authController = registry.find<AuthController>();
        if (authController) userId = authController->userId;
    }
    registerLazily<SalesController>();
    registerLazily<LanguageController>();
    registerLazily<ThemeController>();
    terminalListResponse.data = QList<TerminalListModel>();
}

void TerminalController::onInit() {
    Controller::onInit();
    auto& registry = Registry::instance();
    if (!registry.isRegistered<AuthController>()) registry.lazyPut<AuthController>();
    if (!authController) authController = registry.find<AuthController>();
    openTerminalRequest.posTerminalCode = QStringLiteral("");
}

QCoro::Task<> TerminalController::updateLocalDataTerminal() {
    isLoading = true;
    update({QStringLiteral("open-terminal")});
    const QString name =
        currentShift && currentShift->cashierDetails ? currentShift->cashierDetails->cashierName.value_or(QString("")) : QString("");
    const QString shift = currentShift ? currentShift->posShiftManagementId.value_or(QString("")) : QString("");
    const QString shiftJson = currentShift ? wire::dump(currentShift->toJson()) : QStringLiteral("null");
    const QList<KeyValue> pairs = {
        {QStringLiteral("CASHIERNAME"), name},
        {QStringLiteral("TERMINAL_NAME_ARABIC"), terminalNameArabic},
        {QStringLiteral("TERMINAL_NAME_ENGLISH"), terminalNameEnglish},
        {QStringLiteral("CASHIERID"), cashierId},
        {QStringLiteral("TERMINALUSERID"), userId},
        {QStringLiteral("POSTERMINALID"), terminalId},
        {QStringLiteral("POSTSHIFTMANAGEMENTID"), shift},
        {QStringLiteral("CURRENTSHIFTDETAILS"), shiftJson},
        {QStringLiteral("DISCOUNTPERMISSION"), discountPermission ? QStringLiteral("Y") : QStringLiteral("N")},
        {QStringLiteral("MAX_DISCOUNT_AMOUNT"), plainNum(maxDiscountAmount)},
    };
    QPointer<TerminalController> self(this);
    co_await storeAllToSharedPreferrence(pairs);
    if (!self) co_return;
    update({QStringLiteral("terminal"), QStringLiteral("open-terminal"), QStringLiteral("terminal-load")});
}

QCoro::Task<> TerminalController::fetchLocalDataTerminal() {
    terminalId = QStringLiteral("");
    shiftId = QStringLiteral("");
    isLoading = true;
    update({QStringLiteral("open-terminal")});
    QPointer<TerminalController> self(this);
    const QStringList keys = {QStringLiteral("CASHIERNAME"), QStringLiteral("CASHIERID"), QStringLiteral("TERMINALUSERID"),
         QStringLiteral("POSTERMINALID"), QStringLiteral("POSTSHIFTMANAGEMENTID"), QStringLiteral("CURRENTSHIFTDETAILS"),
         QStringLiteral("TERMINAL_NAME_ARABIC"), QStringLiteral("DISCOUNTPERMISSION"),
         QStringLiteral("MAX_DISCOUNT_AMOUNT"), QStringLiteral("TERMINAL_NAME_ENGLISH")};
    const QStringList v = co_await fetchListAllfromSharedPreferrence(keys);
    if (!self) co_return;
    cashierName = v[0];
    cashierId = v[1];
    userId = v[2];
    terminalId = v[3];
    shiftId = v[4];
    // A stored shift that is blank or "null" means the day is closed here: no
    // shift is left over from an earlier user or day. A shift that does not
    // decode is dropped with a note on the console.
    currentShift.reset();
    currentShiftDetail.reset();
    if (!v[5].isEmpty()) {
        try {
            const Json shift = wire::parse(v[5]);
            if (shift.is_object()) {
                currentShift = CurrentShift::fromJson(shift);
                currentShiftDetail = shift;
            }
        } catch (const std::exception& e) {
            qWarning("The stored open day could not be read: %s", e.what());
            currentShift.reset();
            currentShiftDetail.reset();
        }
    }
    terminalNameArabic = v[6];
    terminalNameEnglish = v[9];
    discountPermission = v[7] == QLatin1String("Y");
    maxDiscountAmount = 0;
    if (!v[8].isEmpty()) {
        try {
            maxDiscountAmount = wire::parseRealText(v[8]);
        } catch (const std::exception& e) {
            qWarning("The stored discount limit is not a number: %s", e.what());
        }
    }
    update({QStringLiteral("terminal")});
    update({QStringLiteral("open-terminal")});
    update({QStringLiteral("terminal-load"), QStringLiteral("sales-hide")});
}

void TerminalController::adoptSignedInShift(const UserInfoResponseModel& userInfo) {
    if (!userInfo.cashierDetails || !userInfo.cashierDetails->currentShift) return;
    const CashierDetails& cashier = *userInfo.cashierDetails;
    CurrentShift shift = *cashier.currentShift;
    const QString counter = shift.posTerrminalId ? QString::number(*shift.posTerrminalId) : QStringLiteral("");
    userId = userInfo.userId.value_or(QStringLiteral(""));
    terminalId = counter;
    terminalNameEnglish = shift.terminalName.value_or(QStringLiteral(""));
    terminalNameArabic = shift.terminalNameAr.value_or(QStringLiteral(""));
    cashierName = cashier.cashierName.value_or(QStringLiteral(""));
    CashierData onlyName;
    onlyName.cashierName = cashier.cashierName;
    shift.cashierDetails = onlyName;
    currentShift = shift;
    warehouseId = cashier.warehouse && cashier.warehouse->warehouseId ? QString::number(*cashier.warehouse->warehouseId)
                                                                       : QStringLiteral("");
    cashierId = cashier.cashierId.value_or(QStringLiteral(""));
    discountPermission = cashier.discountPermission == QStringLiteral("Y");
    maxDiscountAmount = cashier.maxDiscountAmount.value_or(0);
    shiftId = shift.posShiftManagementId.value_or(QStringLiteral(""));
    openTerminalRequest.posTerminalCode = counter;
    auto store = updateLocalDataTerminal();
    Q_UNUSED(store);
}

void TerminalController::clearOpenDay() {
    currentShift.reset();
    currentShiftDetail.reset();
    terminalId = QStringLiteral("");
    shiftId = QStringLiteral("");
}
