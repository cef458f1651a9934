/*
 * Runs the opening, taking over and closing of a till day at a counter, and keeps its state in
 * controller fields and shared preferences. A day enters the fields from the sign-in reply, a tap
 * on an open counter, an opening reply or the stored copy. updateLocalDataTerminal writes those
 * fields out, so each path sets them before calling it. Requests are coroutines that recheck the
 * controller through a QPointer after a wait, and views refresh through the ids passed to
 * update(). Taking over or opening a day leads into startSales, while closing blanks the day and
 * reloads the counter list.
 */
#include "modules/terminal/controllers/terminal_controller.h"

#include "common/components/amount_input.h"
#include "modules/printer/capture/captured_image.h"
#include "utils/detached_task.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/models/reply_envelope.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "crenn/crenn.h"
#include "modules/home/controllers/home_controller.h"
#include "platform/navigation.h"
#include "platform/translator.h"
#include "routes/app_routes.h"
#include "utils/icu_date_format.h"
#include "common/controllers/theme_controller.h"
#include "common/services/shared_preferences.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/authentication/models/user_data.h"
#include "modules/sales/controllers/sales_controller.h"
#include "platform/registry.h"
#include "utils/number_text.h"

#include <QBuffer>
#include <QDebug>

namespace {
// Registers T only when nothing is registered for it yet, so an instance already in use keeps its
// state.
template <typename T> void registerLazily() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<T>()) registry.lazyPut<T>();
}

CommonController* common() { return registered<CommonController>(); }
// Without a common controller the till counts as online, so getTerminalList tries the backend
// instead of the stored list.
bool isOnline() { return common() ? common()->isOnline : true; }
bool isMobileLayout() { return common() ? common()->isMobile : false; }

// Falls back to Arabic while no language controller is registered, so a request always carries a
// language id.
int currentLanguageId() {
    LanguageController* language = registered<LanguageController>();
    return language ? language->languageId : LanguageController::kArabicId;
}

void detach(QCoro::Task<> task, QString what) { runDetached(std::move(task), std::move(what)); }

void failedToast(const QString& title, const QString& text) {
    showOKtoast(text, {.title = title, .toastType = ToastType::FAILED});
}

// The backend's "message" of a reply, or the no-connection text when it has none.
QString replyMessage(const DioResult& result) {
    if (result.isResponse()) {
        try {
            if (result.data().is_object())
                if (auto message = wire::text(result.data(), "message"); message && !message->trimmed().isEmpty())
                    return *message;
        } catch (const WireError&) {
        }
    }
    // Reached when there was no response, when the body is not an object, and when the message is
    // missing, blank or cannot be read as text.
    return trKey(QStringLiteral("common_no_internet"));
}

// The reply's "responseCode"; nullopt when it has none that is a number.
std::optional<qint64> responseCode(const Json& body) { return replyResponseCode(body, ReplyCodeRule::Truncated); }

// Every blank-separated word with its first letter upper case, the rest lower.
QString capitaliseWords(const QString& text) {
    // Splitting on single blanks keeps empty parts, so the join restores double blanks: "day
    // ALREADY open" becomes "Day  Already Open", with both blanks kept.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty()) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString text(const OptText& v) { return v.value_or(QStringLiteral("")); }
// A missing id becomes empty text rather than "0", so it cannot pass for a counter numbered 0.
QString terminalIdText(const OptInt& v) { return v ? QString::number(*v) : QStringLiteral(""); }
QString arabicName(const TerminalListModel& c) {
    return c.globalposTerminalMaster ? text(c.globalposTerminalMaster->terminalName) : QStringLiteral("");
}

// Drops what a reservation left behind, so the next order is not treated as belonging to it. With
// a null sales controller only the common flag is cleared.
void clearReservationHandOver(SalesController* sales) {
    if (CommonController* c = common()) c->isReservationOrder = false;
    if (sales) {
        sales->reservationId = QStringLiteral("");
        sales->reservationDeliveryType = QStringLiteral("");
    }
}

// Registers the factory before the lookup, so callers need not care whether sales has been used
// yet. They still check the result for null.
SalesController* salesController() {
    SalesController::registerFactory();
    return Registry::instance().find<SalesController>();
}

void setHomeModule(const QString& code) {
    registerLazily<HomeController>();
    if (HomeController* home = Registry::instance().find<HomeController>()) home->moduleCode.set(code);
}

// Desktop: the home page shows the module. The counter view also has a page
// of its own, from which the home page is opened.
void showHomeModule(const QString& code) {
    // The module is set before the route changes, so a home page opened by the next step already
    // finds the code it has to show.
    setHomeModule(code);
    Navigation* n = nav();
    if (n && n->currentRoute() != Routes::home) n->to(Routes::home);
}

// Starts a new counter order and then the catalogue load with the merchant's
// sales settings; with toSales the mobile sales page opens once the order is
// started. A cashier who signed in without an open day gets the settings only
// here: without the automatic bill sundries the till's copy of a saved order
// would ask less than the backend's invoice of it.
QCoro::Task<> startSales(bool toSales) {
    // Held weakly because the sales controller can be destroyed while the coroutine is suspended;
    // it is checked again after the wait.
    QPointer<SalesController> sales = salesController();
    if (!sales) co_return;
    co_await sales->salesInitialization();
    if (!sales) co_return;
    if (toSales)
        if (Navigation* n = nav()) n->to(Routes::sales);
    // Detached, so whoever awaits startSales is not held up by the catalogue. It starts only after
    // salesInitialization has finished.
    detach(sales->initialLoading(), QStringLiteral("the catalogue load"));
}
} // namespace

// The ten preference keys that make up a stored day. updateLocalDataTerminal writes exactly these
// and fetchLocalDataTerminal reads exactly these, so a key added or renamed here has to change in
// both.
const QStringList TerminalController::kOpenDayKeys = {
    QStringLiteral("CASHIERNAME"),          QStringLiteral("TERMINAL_NAME_ARABIC"),
    QStringLiteral("TERMINAL_NAME_ENGLISH"), QStringLiteral("CASHIERID"),
    QStringLiteral("TERMINALUSERID"),        QStringLiteral("POSTERMINALID"),
    QStringLiteral("POSTSHIFTMANAGEMENTID"), QStringLiteral("CURRENTSHIFTDETAILS"),
    QStringLiteral("DISCOUNTPERMISSION"),    QStringLiteral("MAX_DISCOUNT_AMOUNT"),
};

// Takes the user id only if an auth controller already exists. Otherwise authController stays
// unset until onInit registers and looks one up.
TerminalController::TerminalController(QObject* parent) : Controller(parent), currentDate(QDateTime::currentDateTime()) {
    auto& registry = Registry::instance();
    if (registry.isRegistered<AuthController>()) {
        authController = registry.find<AuthController>();
        if (authController) userId = authController->userId;
    }
    SalesController::registerFactory();
    registerLazily<LanguageController>();
    registerLazily<ThemeController>();
    terminalListResponse.data = QList<TerminalListModel>();
}

void TerminalController::onInit() {
    Controller::onInit();
    auto& registry = Registry::instance();
    if (!registry.isRegistered<AuthController>()) registry.lazyPut<AuthController>();
    if (!authController) authController = registry.find<AuthController>();
    // No counter is chosen at the start. An empty code here is also what cancelOpening and a
    // successful closeTerminal return to.
    openTerminalRequest.posTerminalCode = QStringLiteral("");
}

// Writes the day held in the fields to shared preferences. The values are collected before the
// first suspension, so a caller that does not await it must set its fields first; changes made
// afterwards are not part of this write.
QCoro::Task<> TerminalController::updateLocalDataTerminal() {
    isLoading = true;
    update({QStringLiteral("open-terminal")});
    // The stored name comes from the shift's cashier details, not from the cashierName field. A
    // shift without those details, or no shift at all, stores an empty name.
    const QString name =
        currentShift && currentShift->cashierDetails ? currentShift->cashierDetails->cashierName.value_or(QString("")) : QString("");
    const QString shift = currentShift ? currentShift->posShiftManagementId.value_or(QString("")) : QString("");
    // Without a shift the text "null" is stored. It parses to a JSON null, which is not an object,
    // so fetchLocalDataTerminal reads it back as no open day.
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

// Restores the day from shared preferences. The counter and shift ids are blanked before the wait,
// so a view rebuilt by the first update does not show the previous ones.
QCoro::Task<> TerminalController::fetchLocalDataTerminal() {
    terminalId = QStringLiteral("");
    shiftId = QStringLiteral("");
    isLoading = true;
    update({QStringLiteral("open-terminal")});
    QPointer<TerminalController> self(this);
    // The values come back by position, so this order is tied to the indices below: v[5] is the
    // shift, v[8] the discount limit and v[9] the English counter name. Insert a key in the middle
    // and the later fields take the wrong values.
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
            // Malformed text throws here and lands in the catch. Valid JSON that is not an object
            // is passed over silently, which leaves both shift fields empty.
            const Json shift = wire::parse(v[5]);
            if (shift.is_object()) {
                currentShift = CurrentShift::fromJson(shift);
                // The raw JSON is kept next to the decoded shift, and both are set or reset
                // together in this method.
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
    // Set to 0 before parsing, so a missing or unreadable limit ends as 0 and not as the limit of
    // an earlier cashier.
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

// Takes over the day that the sign-in reply reports as open for this cashier. Without cashier
// details or a current shift it returns early and leaves the fields as they are.
void TerminalController::adoptSignedInShift(const UserInfoResponseModel& userInfo) {
    if (!userInfo.cashierDetails || !userInfo.cashierDetails->currentShift) return;
    const CashierDetails& cashier = *userInfo.cashierDetails;
    // Worked on as a copy, because its cashier details are replaced below while the sign-in reply
    // stays unchanged.
    CurrentShift shift = *cashier.currentShift;
    const QString counter = shift.posTerrminalId ? QString::number(*shift.posTerrminalId) : QStringLiteral("");
    userId = userInfo.userId.value_or(QStringLiteral(""));
    terminalId = counter;
    terminalNameEnglish = shift.terminalName.value_or(QStringLiteral(""));
    terminalNameArabic = shift.terminalNameAr.value_or(QStringLiteral(""));
    cashierName = cashier.cashierName.value_or(QStringLiteral(""));
    // The shift gets cashier details holding just the name, which is where updateLocalDataTerminal
    // looks for the name it stores. Id, discount permission and limit go into the controller's own
    // fields instead.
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
    // A QCoro task starts running when it is called and goes on after its handle is dropped, so
    // the store proceeds without being awaited. It has to stay last, once the fields it reads are
    // set.
    auto store = updateLocalDataTerminal();
    Q_UNUSED(store);
}

// Forgets the day in memory only. The stored copy is untouched, so a later fetchLocalDataTerminal
// would bring it back unless it is overwritten or deleted.
void TerminalController::clearOpenDay() {
    currentShift.reset();
    currentShiftDetail.reset();
    terminalId = QStringLiteral("");
    shiftId = QStringLiteral("");
}

namespace {
const QString kTerminalListPath = QStringLiteral("api/auth/erp/inventory/pos-terminal-master/list-lite");
const QString kOpeningDayPath = QStringLiteral("api/auth/erp/inventory/pos/opening-day");
const QString kDayCloseReportPath = QStringLiteral("api/auth/erp/inventory/pos/day-close-report");
const QString kClosingDayPath = QStringLiteral("api/auth/erp/inventory/pos/closing-day");
// One name for both uses: the online branch of getTerminalList fills this box and the offline
// branch reads it.
const QString kTerminalListBox = QStringLiteral("terminal-list");
} // namespace

// Loads the counters from the backend when online and from the local box when offline. Views watch
// "terminal-load", which is updated once when loading starts and once at the end.
QCoro::Task<> TerminalController::getTerminalList() {
    QPointer<TerminalController> self(this);
    Json body = Json::object();
    body["companyCode"] = wire::toStd(authController ? authController->companyCode : QString());
    body["branchCode"] = wire::toStd(authController ? authController->branchCode : QString());
    body["languageId"] = "3";
    isLoading = true;
    terminalListResponse.isError = false;
    update({QStringLiteral("terminal-load")});

    if (isOnline()) {
        const QString path = kTerminalListPath;
        const DioResult reply = co_await DioServices().post(body, path);
        if (!self) co_return;
        std::optional<QList<TerminalListModel>> loaded;
        // A reply without a numeric code counts as code 1 here, so the list is still accepted.
        // Opening and closing a day are stricter and need an explicit 1.
        if (reply.statusCode() == 200 && responseCode(reply.data()).value_or(1) == 1) {
            try {
                // No "data" list gives an empty counter list, which is a success. A list that
                // fails to decode throws, leaves loaded unset and is handled as a failed request.
                const Json* data = reply.data().is_object() ? wire::list(reply.data(), "data") : nullptr;
                loaded = data ? terminalListFromJson(wire::dump(*data)) : QList<TerminalListModel>();
            } catch (const std::exception& e) {
                qWarning("The counter list could not be read: %s", e.what());
            }
        }
        if (loaded) {
            terminalListResponse.data = *loaded;
            terminalListResponse.status = 200;
            // The offline copy is the last list the backend sent.
            try {
                const QString boxName = kTerminalListBox;
                auto box = co_await Crenn().openBox<TerminalListModel>(boxName);
                // Emptied before the new rows go in, so counters the backend no longer sends do
                // not linger in the offline copy.
                co_await box->clear();
                const std::vector<TerminalListModel> rows(loaded->begin(), loaded->end());
                co_await box->addAll(rows);
                co_await box->close();
            } catch (const std::exception& e) {
                // Failing to keep the offline copy is only logged, since the list just received is
                // already in terminalListResponse.
                qWarning("The counter list could not be kept offline: %s", e.what());
            }
            if (!self) co_return;
            if (isMobileCloseFlow) {
                // The flag works once: it is cleared before the updates, so the next ordinary
                // reload does not navigate again.
                isMobileCloseFlow = false;
                update({QStringLiteral("update-mobile-home"), QStringLiteral("bottom-sheet-update"),
                        QStringLiteral("panel-update"), QStringLiteral("mobile-home")});
                // The day's closing may have opened the counters already.
                Navigation* n = nav();
                if (n && n->currentRoute() != Routes::terminal) n->to(Routes::terminal);
            }
        } else if (!reply.isVpnRefused()) {
            // A request refused because of the VPN skips this branch, so it neither changes the
            // status nor shows a toast.
            terminalListResponse.status = reply.statusCode();
            failedToast(trKey(QStringLiteral("error_label")), replyMessage(reply));
        }
    } else {
        try {
            const QString boxName = kTerminalListBox;
            auto box = co_await Crenn().openBox<TerminalListModel>(boxName);
            // The rows are taken out before the box is closed, so the code below works on its own
            // vector.
            const std::vector<TerminalListModel> stored = box->values();
            co_await box->close();
            if (!self) co_return;
            // An empty box is reported as an error, unlike an empty list from the backend. The
            // list already in memory is left alone in that case.
            if (stored.empty()) terminalListResponse.isError = true;
            else terminalListResponse.data = QList<TerminalListModel>(stored.begin(), stored.end());
        } catch (const std::exception& e) {
            qWarning("The stored counter list could not be read: %s", e.what());
            if (!self) co_return;
            terminalListResponse.isError = true;
        }
    }
    isLoading = false;
    update({QStringLiteral("terminal-load")});
}

// Handles a tap on the desktop. A counter marked "C" only prepares the opening request and shows
// the cash picker, and the day starts later in openTerminal. Any other counter is taken over with
// its running shift, if mayAdopt allows it.
void TerminalController::onCounterTap(const TerminalListModel& counter) {
    if (counter.openClose == QStringLiteral("C")) {
        showCashPicker = true;
        // Starts from zero, so an amount typed for another counter is not carried over to this
        // one.
        openTerminalRequest.openingbalance = QStringLiteral("0.00");
        openTerminalRequest.posTerminalCode = terminalIdText(counter.posTerminalId);
        clearReservationHandOver(salesController());
        terminalNameEnglish = text(counter.terminalName);
        terminalNameArabic = arabicName(counter);
        openTerminalRequest.terminalName = terminalNameEnglish;
        update({QStringLiteral("terminal-load"), QStringLiteral("open-terminal")});
        return;
    }
    // mayAdopt shows its own toast on refusal, so there is no else branch; the update below runs
    // either way.
    if (mayAdopt(counter, trKey(QStringLiteral("error_label")), trKey(QStringLiteral("permission_required_label")))) {
        SalesController* sales = salesController();
        if (sales) sales->selectedOrderType = QStringLiteral("take_out_label");
        // The counter is adopted before startSales, so the cashier, shift and discount limit are
        // set when the order begins.
        adoptCounter(counter);
        clearReservationHandOver(sales);
        detach(startSales(false), QStringLiteral("starting sales"));
        showHomeModule(QStringLiteral("SALE"));
    }
    update({QStringLiteral("terminal"), QStringLiteral("sales-hide")});
}

// The phone version of onCounterTap. For a counter marked "C" it sets terminalId at once and
// leaves showCashPicker alone. For one taken over, startSales opens the sales page itself instead
// of the home module.
void TerminalController::onMobileCounterTap(const TerminalListModel& counter) {
    if (counter.openClose == QStringLiteral("C")) {
        terminalId = terminalIdText(counter.posTerminalId);
        openTerminalRequest.posTerminalCode = terminalId;
        if (CommonController* c = common()) c->isReservationOrder = false;
        terminalNameArabic = arabicName(counter);
        // The English name is taken too, so the opened day is stored with it.
        terminalNameEnglish = text(counter.terminalName);
        openTerminalRequest.terminalName = terminalNameEnglish;
        update({QStringLiteral("terminal-load"), QStringLiteral("open-terminal")});
        return;
    }
    if (!mayAdopt(counter, trKey(QStringLiteral("permission_required_label")), trKey(QStringLiteral("contact_admin_label"))))
        return;
    adoptCounter(counter);
    if (CommonController* c = common()) c->isReservationOrder = false;
    detach(startSales(true), QStringLiteral("starting sales"));
}

// Decides whether the signed-in user may take over a running day, and shows the toast when not.
// Permission code 368 is checked first, and the two texts passed in serve only that refusal. After
// that the user must be the shift's own cashier or have the type "CU": user "7" on a shift of user
// "9" is refused unless the type is "CU".
bool TerminalController::mayAdopt(const TerminalListModel& counter, const QString& noPermissionTitle,
                                  const QString& noPermissionText) {
    if (!authController || !authController->permissionCodes.contains(368)) {
        failedToast(noPermissionTitle, noPermissionText);
        return false;
    }
    const std::optional<CashierData> cashier =
        counter.currentShift ? counter.currentShift->cashierDetails : std::optional<CashierData>();
    // A counter shown as open without a shift or a cashier cannot be taken over.
    if (!cashier || (cashier->userId.value_or(QString()) != authController->userId && authController->userType != "CU")) {
        failedToast(trKey(QStringLiteral("error_label")), trKey(QStringLiteral("open_terminal_warning_label")));
        return false;
    }
    return true;
}

// Requires a counter with a shift that has cashier details, because both are dereferenced
// unchecked. A true answer from mayAdopt guarantees that, so call it first with the same counter.
void TerminalController::adoptCounter(const TerminalListModel& counter) {
    const CurrentShift& shift = *counter.currentShift;
    const CashierData& cashier = *shift.cashierDetails;
    // From here the day belongs to the shift's cashier. For a "CU" user taking over another
    // cashier's shift, this is the other cashier's id and not the signed-in one.
    userId = text(cashier.userId);
    currentShift = shift;
    terminalId = terminalIdText(counter.posTerminalId);
    terminalNameEnglish = text(counter.terminalName);
    terminalNameArabic = arabicName(counter);
    cashierName = text(cashier.cashierName);
    cashierId = text(cashier.cashierId);
    discountPermission = cashier.discountPermission == QStringLiteral("Y");
    maxDiscountAmount = cashier.maxDiscountAmount.value_or(0);
    shiftId = text(shift.posShiftManagementId);
    openTerminalRequest.posTerminalCode = terminalId;
    detach(updateLocalDataTerminal(), QStringLiteral("storing the open day"));
}

// Adds to the opening balance while it is being entered: "20.00" with 50 gives "70.00". Empty or
// unreadable text counts as 0. Nothing is awaited, so the new balance is in place when the call
// returns.
QCoro::Task<> TerminalController::balanceUpdate(double amount) {
    bool ok = false;
    const double now = openTerminalRequest.openingbalance.toDouble(&ok);
    openTerminalRequest.openingbalance = fmt2((ok ? now : 0.0) + amount);
    update({QStringLiteral("open-terminal")});
    co_return;
}

// Replaces the whole request, so no counter name, balance or note count from the cancelled opening
// reaches the next one.
void TerminalController::cancelOpening() {
    showCashPicker = false;
    openTerminalRequest = OpenTerminalRequestModel();
    openTerminalRequest.posTerminalCode = QStringLiteral("");
    update({QStringLiteral("open-terminal")});
}

// Clears only the money entered. Unlike cancelOpening it keeps the chosen counter, so the cashier
// can count again.
void TerminalController::resetOpeningBalance() {
    openTerminalRequest.openingbalance = QStringLiteral("0.00");
    openTerminalRequest.posNoteDenomination.clear();
    update({QStringLiteral("open-terminal")});
}

// Sends the opening request, copies the new day from the reply into the fields, stores it and goes
// on to sales if the user has the permission for it.
QCoro::Task<> TerminalController::openTerminal() {
    // A second tap while a request is under way is ignored. The flag is raised only after the
    // amount is accepted, so a refused amount does not block the next try.
    if (isOpening) co_return;
    // The amount is sent with two decimals; an empty or unreadable one is
    // refused, never sent as 0.
    const std::optional<double> amount = amount_input::parseAmount(openTerminalRequest.openingbalance.trimmed());
    if (!amount) {
        failedToast(trKey(QStringLiteral("error_label")), trKey(QStringLiteral("enter_amount_label")));
        co_return;
    }
    QPointer<TerminalController> self(this);
    // The parsed number is written back in its sent form, so "12.5" goes out as "12.50".
    openTerminalRequest.openingbalance = fmt2(*amount);
    openTerminalRequest.openingUser = authController ? authController->userId : QString();
    openTerminalRequest.userType = authController ? authController->userType : QString();
    // The note counts are dropped before sending, so the request carries the opening balance
    // without a breakdown.
    openTerminalRequest.posNoteDenomination.clear();
    openTerminalRequest.companyCode = authController ? authController->companyCode : QString();
    openTerminalRequest.languageId = QString::number(currentLanguageId());
    isOpening = true;
    isLoading = true;
    update({QStringLiteral("open-terminal")});

    const Json body = openTerminalRequest.toJson();
    const QString path = kOpeningDayPath;
    const DioResult reply = co_await DioServices().post(body, path);
    if (!self) co_return;
    const std::optional<qint64> code = responseCode(reply.data());
    bool opened = false;
    // An empty optional never equals 1, so a reply without a readable code does not count as an
    // opened day.
    if (reply.statusCode() == 200 && code == 1) {
        const Json* data = nullptr;
        std::optional<OpenTerminalResponseModel> decoded;
        // Declared outside the try block because the user id, discount permission and limit are
        // read from it after decoding.
        Json cashierJson = Json::object();
        CurrentShift shift;
        try {
            data = wire::object(reply.data(), "data");
            const Json empty = Json::object();
            const Json& d = data ? *data : empty;
            decoded = OpenTerminalResponseModel::fromJson(d);
            if (const Json* c = wire::object(d, "cashierDetails")) cashierJson = *c;
            shift.posShiftManagementId = wire::text(d, "posShiftManagementId");
            shift.openingbalance = wire::real(d, "openingbalance");
            shift.closingBalance = wire::real(d, "closingBalance");
            shift.openingUser = wire::text(d, "openingUser");
            CashierData cashier;
            cashier.cashierId = wire::text(cashierJson, "cashierId");
            cashier.cashierName = wire::text(cashierJson, "cashierName");
            shift.cashierDetails = cashier;
            // Set as the last step of decoding. If anything above throws, opened stays false and
            // the controller's day fields keep their values.
            opened = true;
        } catch (const std::exception& e) {
            qWarning("The opening reply could not be read: %s", e.what());
        }
        if (opened) {
            openTerminalResponse.data = decoded;
            openTerminalResponse.status = 200;
            update({QStringLiteral("terminal")});
            // The counter id comes from the request that was sent, not from the reply.
            terminalId = openTerminalRequest.posTerminalCode;
            currentShift = shift;
            cashierId = wire::text(cashierJson, "cashierId").value_or(QStringLiteral(""));
            cashierName = wire::text(cashierJson, "cashierName").value_or(QStringLiteral(""));
            userId = wire::text(cashierJson, "userId").value_or(QStringLiteral(""));
            discountPermission = wire::text(cashierJson, "discountPermission") == QStringLiteral("Y");
            maxDiscountAmount = wire::real(cashierJson, "maxDiscountAmount").value_or(0.0);
            shiftId = shift.posShiftManagementId.value_or(QStringLiteral(""));
            // Awaited here, unlike in adoptCounter, so the day is stored before the sales page
            // opens.
            co_await updateLocalDataTerminal();
            if (!self) co_return;
            // Permission code 369 decides only whether sales opens. Without it the day is still
            // open and stored, and the cashier just gets the toast.
            if (authController && authController->permissionCodes.contains(369)) {
                if (isMobileLayout()) {
                    setHomeModule(QStringLiteral("SALE"));
                    if (Navigation* n = nav()) n->to(Routes::sales);
                } else {
                    showHomeModule(QStringLiteral("SALE"));
                }
                // Passed false because both layouts have already navigated above; true would open
                // the sales page on the desktop as well.
                detach(startSales(false), QStringLiteral("starting sales"));
            } else {
                failedToast(trKey(QStringLiteral("permission_required_label")), trKey(QStringLiteral("contact_admin_label")));
            }
        } else {
            failedToast(trKey(QStringLiteral("error_label")), trKey(QStringLiteral("common_no_internet")));
        }
    } else if (reply.statusCode() == 200) {
        // HTTP 200 with another code, or none, is a refusal by the backend, so its message is
        // shown with each word capitalised, or the no-connection text when it is empty.
        QString message;
        try {
            message = reply.data().is_object() ? wire::text(reply.data(), "message").value_or(QString()) : QString();
        } catch (const WireError&) {
        }
        failedToast(trKey(QStringLiteral("permission_required_label")),
                    message.isEmpty() ? trKey(QStringLiteral("common_no_internet")) : capitaliseWords(message));
    } else if (!reply.isVpnRefused()) {
        failedToast(trKey(QStringLiteral("error_label")), replyMessage(reply));
    }
    // Success, refusal and failed request all arrive here. Without this reset of both flags the
    // button would stay busy and later calls would return at the first check.
    isLoading = false;
    isOpening = false;
    update({QStringLiteral("open-terminal")});
}

// Fetches the figures for the day-close page, then starts taking the picture of the report.
// isCloseLoading covers the request, while isReportImagePending stays true until captureReport has
// an image.
QCoro::Task<> TerminalController::getCloseTerminalReport() {
    QPointer<TerminalController> self(this);
    isCloseLoading = true;
    isReportImagePending = true;
    update({QStringLiteral("close-terminal-report")});
    // Captures the bare this pointer, so it may be called only before the first wait or after self
    // has been checked.
    const auto fail = [this] {
        closeTerminalReport.isError = true;
        isCloseLoading = false;
        update({QStringLiteral("close-terminal-report")});
    };
    if (!currentShift) {
        fail();
        co_return;
    }
    Json body = Json::object();
    body["companyCode"] = wire::toStd(authController ? authController->companyCode : QString());
    body["branchCode"] = wire::toStd(authController ? authController->branchCode : QString());
    // The report is asked for under the user who opened the shift, who need not be the one signed
    // in.
    body["cashierId"] = wire::textOrNull(currentShift->openingUser.value_or(QString()));
    body["posTerminalId"] = wire::toStd(terminalId);
    body["languageId"] = currentLanguageId();
    const QString path = kDayCloseReportPath;
    const DioResult reply = co_await DioServices().post(body, path);
    if (!self) co_return;
    if (!reply.isResponse()) {
        if (!reply.isVpnRefused()) failedToast(trKey(QStringLiteral("error_label")), replyMessage(reply));
        fail();
        co_return;
    }
    closeTerminalReport.status = reply.statusCode();
    closeTerminalReport.message = reply.response()->statusMessage;
    if (reply.statusCode() == 200) {
        closeTerminalReport.isError = false;
        bool complete = false;
        try {
            closeTerminalReport.data = CloseTerminalReportModel::fromJson(reply.data());
            const auto& report = *closeTerminalReport.data;
            // The report is usable only with both balances. If one is missing the page goes to its
            // error state instead of showing half the figures.
            if (report.data && report.data->terminalShiftDetails && report.data->terminalShiftDetails->openingbalance &&
                report.data->terminalShiftDetails->currentBalance) {
                openingBalanceText = fmt2(*report.data->terminalShiftDetails->openingbalance);
                closingBalanceText = fmt2(*report.data->terminalShiftDetails->currentBalance);
                complete = true;
            }
        } catch (const std::exception& e) {
            qWarning("The day-close report could not be read: %s", e.what());
        }
        if (!complete) {
            failedToast(trKey(QStringLiteral("error_label")), replyMessage(reply));
            fail();
            co_return;
        }
        // Loading ends and the views are told before the capture starts, so the report rather than
        // the loading state is what should be on screen.
        isCloseLoading = false;
        update({QStringLiteral("close-terminal-report")});
        detach(captureReport(), QStringLiteral("capturing the day-close report"));
        co_return;
    }
    // Only status 400 raises the error flag; another failing status clears it and is told by the
    // recorded status and the toast.
    closeTerminalReport.isError = reply.statusCode() == 400;
    isCloseLoading = false;
    failedToast(trKey(QStringLiteral("error_label")), replyMessage(reply));
    update({QStringLiteral("close-terminal-report")});
}

// Takes the picture of the shown report after the configured delay. A failed capture leaves the
// earlier image fields alone and sends no update.
QCoro::Task<> TerminalController::captureReport() {
    QPointer<TerminalController> self(this);
    // The shared pointer is copied, so the screenshot controller stays alive during the wait even
    // if this controller is destroyed.
    std::shared_ptr<ScreenshotController> screenshot = reportScreenshot;
    const std::chrono::milliseconds delay = reportCaptureDelay;
    const std::optional<QByteArray> png = co_await screenshot->capture(delay);
    if (!self) co_return;
    const QImage degraded = png ? captured_image::reduced(*png) : QImage();
    if (!png || degraded.isNull()) {
        isReportImagePending = true;
        co_return;
    }
    // Both the full PNG and its reduced form are stored before the pending flag drops, so code
    // that sees the flag false finds them together.
    reportImageBytes = *png;
    reportImage = degraded;
    isReportImagePending = false;
    update({QStringLiteral("close-terminal-report")});
}

// Closes the day at the backend and blanks the local one. Answers true only after the backend
// confirmed with code 1 and the blanked day was stored; a call made while another is running
// answers false at once.
QCoro::Task<bool> TerminalController::closeTerminal() {
    if (isClosing()) co_return false;
    QPointer<TerminalController> self(this);
    Json body = Json::object();
    body["posTerminalCode"] = wire::toStd(terminalId);
    // The day being closed is dated by the moment of closing.
    body["closingDate"] = wire::toStd(formatIcuDate(QDateTime::currentDateTime(), closingDateFormat, QStringLiteral("en")));
    body["closingUser"] = wire::toStd(authController ? authController->userId : QString());
    body["languageId"] = currentLanguageId();
    isCloseLoading = true;
    isClosing.set(true);
    update({QStringLiteral("close-terminal")});

    const QString path = kClosingDayPath;
    const DioResult reply = co_await DioServices().post(body, path);
    if (!self) co_return false;
    bool closed = false;
    if (reply.statusCode() == 200 && responseCode(reply.data()) == 1) {
        closeTerminalResponse.status = 200;
        closeTerminalResponse.data = reply.data();
        // The fields are blanked before the preferences are touched, because
        // updateLocalDataTerminal below stores whatever they hold at that moment.
        openTerminalRequest.posTerminalCode = QStringLiteral("");
        openTerminalRequest.openingbalance = QStringLiteral("0.00");
        terminalNameEnglish = QStringLiteral("");
        cashierName = QStringLiteral("");
        terminalId = QStringLiteral("");
        shiftId = QStringLiteral("");
        openingBalanceText = QStringLiteral("");
        isCloseLoading = false;
        showCashPicker = false;
        currentShift.reset();
        currentShiftDetail.reset();
        const QStringList blanked = {QStringLiteral("TERMINALID"), QStringLiteral("POSTERMINALID"),
                                     QStringLiteral("POSTSHIFTMANAGEMENTID")};
        co_await deleteAllSharedPreferrence(blanked);
        if (!self) co_return false;
        // Writes the blanked day, with "null" as its shift, so the next fetchLocalDataTerminal
        // finds no open day. POSTERMINALID and POSTSHIFTMANAGEMENTID, just deleted, come back as
        // empty texts.
        co_await updateLocalDataTerminal();
        if (!self) co_return false;
        closed = true;
    } else {
        // A refusal (HTTP 200) leaves the last recorded outcome as it was.
        if (reply.statusCode() != 200 && !reply.isVpnRefused()) closeTerminalResponse.status = reply.statusCode();
        isCloseLoading = false;
        if (!reply.isVpnRefused()) failedToast(trKey(QStringLiteral("error_label")), replyMessage(reply));
    }
    // Cleared after success and failure alike, since closeTerminal refuses to run while it is set.
    isClosing.set(false);
    update({QStringLiteral("close-terminal"), QStringLiteral("terminal")});
    co_return closed;
}

QCoro::Task<> TerminalController::confirmCloseTerminal() {
    QPointer<TerminalController> self(this);
    const bool closed = co_await closeTerminal();
    // Without a confirmed closing the user stays on the current page, with the day still open.
    if (!self || !closed) co_return;
    currentShift.reset();
    // Detached so that the page change does not wait for the list; the counters fill in when the
    // reply arrives.
    detach(getTerminalList(), QStringLiteral("reloading the counters"));
    Navigation* n = nav();
    if (isMobileLayout()) {
        if (n) n->to(Routes::terminal);
        co_return;
    }
    // On the desktop the home page switches to the counters through its module code, so no
    // navigation is needed when home is already showing.
    setHomeModule(QStringLiteral("TERMINAL"));
    // Closed from the close page rather than the home page: the counters
    // have a page of their own.
    if (n && n->currentRoute() != Routes::home) n->to(Routes::terminal);
}
