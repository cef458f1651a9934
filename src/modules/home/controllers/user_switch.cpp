#include "modules/home/controllers/user_switch.h"

#include "common/controllers/common_controller.h"
#include "common/controllers/language_controller.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/sales/controllers/sales_controller.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/navigation.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "routes/app_routes.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <qcorosignal.h>

namespace user_switch {
namespace {

bool running = false;

// What the sign-in reported; a sign-in that stops at a prompt reports when
// the prompt is answered.
class SignInOutcome : public QObject {
    Q_OBJECT
public:
    void report(bool ok, bool openDay) {
        reported = true;
        success = ok;
        hasOpenDay = openDay;
        emit done();
    }
    bool reported = false;
    bool success = false;
    bool hasOpenDay = false;
signals:
    void done();
};

struct RunningFlag {
    RunningFlag() { running = true; }
    ~RunningFlag() { running = false; }
};

bool mobile() {
    CommonController* common = registered<CommonController>();
    return common && common->isMobile;
}

QString languageId() {
    LanguageController* language = registered<LanguageController>();
    return QString::number(language ? language->languageId : LanguageController::kArabicId);
}

// Opens the desktop home page and, a moment later, shows the module on it.
void openHomeWith(const QString& module) {
    if (Navigation* n = nav()) n->to(Routes::home);
    QTimer::singleShot(kModuleDelay, qApp, [module] {
        if (HomeController* home = registered<HomeController>()) home->moduleCode.set(module);
    });
}

QCoro::Task<> openDayRoad(QPointer<AuthController> auth) {
    auto& registry = Registry::instance();
    // A new home controller: it loads the new merchant's print logo and
    // listens to the socket messages of the new session.
    ensureRegistered<HomeController>();
    if (auth && auth->userInfoResponse.data)
        if (TerminalController* terminal = ensureRegistered<TerminalController>())
            terminal->adoptSignedInShift(*auth->userInfoResponse.data);

    SalesController::registerFactory();
    if (CommonController* common = registered<CommonController>()) common->isReservationOrder = false;
    QPointer<SalesController> sales = registry.find<SalesController>();
    if (!sales) co_return;
    sales->reservationId = QStringLiteral("");
    sales->reservationDeliveryType = QStringLiteral("");
    co_await sales->salesInitialization();
    if (!sales || !auth) co_return;

    if (mobile()) {
        // A close-day page the previous user left open no longer sends the
        // next counter-list load back to the counters.
        if (TerminalController* terminal = registered<TerminalController>()) terminal->isMobileCloseFlow = false;
        if (Navigation* n = nav()) n->to(Routes::sales);
        if (TerminalController* terminal = registered<TerminalController>())
            terminal->update({QStringLiteral("update-mobile-home"), QStringLiteral("mobile-home")});
        sales->update({QStringLiteral("bottom-sheet-update")});
    } else {
        openHomeWith(QStringLiteral("SALE"));
    }
    if (auth->merchantType == QLatin1String("FUEL")) {
        TerminalListRequestModal tables;
        tables.companyCode = auth->companyCode;
        tables.branchCode = auth->branchCode;
        sales_reply::detach(sales->fetchTable(tables, {}), "the table load");
    }
    // The catalogue, then the master data side by side.
    co_await sales->initialLoading();
}

QCoro::Task<> noDayRoad() {
    QPointer<TerminalController> terminal = ensureRegistered<TerminalController>();
    if (terminal) {
        terminal->terminalId = QStringLiteral("");
        terminal->shiftId = QStringLiteral("");
        // The header names the counter and cashier of an open day: the one
        // of the user before has nothing to do with this user.
        terminal->cashierName = QStringLiteral("");
        terminal->terminalNameEnglish = QStringLiteral("");
        terminal->terminalNameArabic = QStringLiteral("");
        terminal->update({QStringLiteral("terminal")});
        sales_reply::detach(terminal->getTerminalList(), "the counter list load");
    }
    if (mobile()) {
        if (Navigation* n = nav()) n->to(Routes::mobHome);
    } else {
        openHomeWith(QStringLiteral("TERMINAL"));
    }
    co_return;
}

} // namespace

bool isRunning() {
    return running;
}

LoginRequestModal savedUserRequest(const LoginRequestModal& savedUser) {
    LoginRequestModal request;
    request.grantType = QStringLiteral("password");
    request.username = savedUser.username.value_or(QStringLiteral(""));
    request.password = savedUser.password.value_or(QStringLiteral(""));
    request.languageId = languageId();
    request.fingerEnabled = QStringLiteral("N");
    request.rememberMe = QStringLiteral("N");
    return request;
}

QCoro::Task<> switchUser(LoginRequestModal savedUser, QString typedPassword) {
    if (running) co_return;
    RunningFlag flag;
    QPointer<AuthController> auth = registered<AuthController>();
    if (!auth) co_return;
    auth->update({QStringLiteral("user-switch")});

    LoginRequestModal request = savedUserRequest(savedUser);
    const QString name = request.username.value_or(QString());
    if (!typedPassword.isEmpty())
        request.password = typedPassword;
    else if (const std::optional<QString> stored = auth->storedPasswordFor(name))
        request.password = *stored;

    if (!sales_reply::isOnline()) {
        showOKtoast(trKey(QStringLiteral("you_are_offline_label")),
                    {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
        co_return;
    }

    // Nothing of the old session may overwrite the new one: the sign-out
    // ends completely before the sign-in starts.
    co_await auth->logoutApplication(true);
    if (!auth) co_return;

    // Kept in this task's frame: a report after the task ended finds no listener.
    SignInOutcome outcome;
    QPointer<SignInOutcome> listener(&outcome);
    // A named completion: a temporary in the awaited call would not live
    // through the wait.
    const LoginCompletion completion = [listener](bool ok, QString, bool openDay) {
        if (listener) listener->report(ok, openDay);
    };
    co_await auth->login(request, completion);
    if (!auth) co_return;
    // A prompt of the sign-in (saving the user, another device) is answered first.
    Feedback* prompts = feedback();
    if (!outcome.reported && prompts && prompts->isDialogOpen())
        co_await qCoro(&outcome, &SignInOutcome::done);
    if (!auth) co_return;
    // A sign-in that ended without reporting success did not succeed.
    if (!outcome.success) {
        if (Navigation* n = nav()) n->off(Routes::initial);
        auth->update({QStringLiteral("user-switch")});
        co_return;
    }
    if (Navigation* n = nav()) n->to(Routes::switchLoadingScreen);
    if (outcome.hasOpenDay)
        co_await openDayRoad(auth);
    else
        co_await noDayRoad();
    if (auth) auth->update({QStringLiteral("user-switch"), QStringLiteral("login")});
}

} // namespace user_switch

#include "user_switch.moc"
