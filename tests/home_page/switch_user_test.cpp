#include "home_fixture.h"

#include "modules/home/controllers/user_switch.h"
#include "modules/home/screens/home.h"
#include "modules/home/screens/sub_screens/switch_user_alert.h"
#include "modules/sales/controllers/sales_controller.h"
#include "routes/app_routes.h"

#include "platform/user_verifier.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

namespace {

class SwitchTest : public HomeTest {
protected:
    void TearDown() override {
        delete page;
        HomeTest::TearDown();
    }
    // The home page as the till shows it, on a desktop window of that width.
    void showHome(int width) {
        setWindow(QSize(width, 768));
        delete page;
        ensureRegistered<HomeController>();
        page = new Home(&window);
        page->resize(window.size());
        page->show();
        flush();
    }
    // Opens the switch dialog from the saved user's tile of the top bar.
    SwitchUserAlert* openSwitchDialog(const QString& name) {
        for (QWidget* tile : page->findChildren<QWidget*>("savedUserTile"))
            if (tile->isVisibleTo(page) && texts(tile) == QStringList{name}) {
                tapWidget(tile);
                QWidget* d = dialog();
                return d ? d->findChild<SwitchUserAlert*>() : nullptr;
            }
        return nullptr;
    }
    void pressLogin(SwitchUserAlert* alert, const QString& typed = QString()) {
        if (!typed.isEmpty()) QTest::keyClicks(alert->passwordField(), typed);
        switchClock.start();
        tapWidget(alert->findChild<QWidget*>("switchUserLogin"));
    }
    // Runs the switch until the home page opens; answers the sign-in's prompts.
    // Then checks that the module is set a second later, not before.
    void expectLanding(const QString& module) {
        ASSERT_TRUE(answerPromptsUntil([&] { return navigation.calls.contains("to " + Routes::home); }))
            << widgets->failed.join(", ").toStdString() << " alerts "
            << widgets->alerts.join(", ").toStdString() << navigation.calls.join(", ").toStdString();
        HomeController* home = registered<HomeController>();
        ASSERT_TRUE(home);
        // Not yet: the module follows a second after the page opens. (The
        // counters are a new home controller's first module anyway: a mark
        // shows when the switch sets it.)
        EXPECT_NE(home->moduleCode(), "SALE");
        home->moduleCode.set(QStringLiteral("-"));
        ASSERT_TRUE(waitUntil([&] { return home->moduleCode() == module; }));
        // Timed from the tap that started the switch, before the page
        // opened: a loaded machine that notices the page late cannot make
        // the module look early.
        EXPECT_GE(switchClock.elapsed(), 800);
        EXPECT_EQ(navigation.calls, (QStringList{"to " + Routes::switchLoadingScreen, "to " + Routes::home}));
        EXPECT_TRUE(waitUntil([] { return !user_switch::isRunning(); }));
    }

    Home* page = nullptr;
    QElapsedTimer switchClock; // started by the tap that starts a switch
};


// Two switches by the top bar's tiles with the stored password: to the
// cashier with an open day (sales a second after the home page opens), then
// back to the one without (the counters).
TEST_F(SwitchTest, ASavedUserTakesOverWithTheStoredPassword) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier1")));
    showHome(1920);
    // Watched, not compared by address: a new controller may take the freed
    // one's address.
    QPointer<HomeController> first(registered<HomeController>());

    SwitchUserAlert* alert = openSwitchDialog(QStringLiteral("cashier2"));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->passwordField()->text(), "");
    pressLogin(alert);
    ASSERT_NO_FATAL_FAILURE(expectLanding(QStringLiteral("SALE")));
    EXPECT_EQ(auth->loginUserName, "cashier2");
    // A new home controller for the new session.
    ASSERT_TRUE(registered<HomeController>());
    EXPECT_TRUE(first.isNull() || registered<HomeController>() != first.data());
    TerminalController* terminal = registered<TerminalController>();
    EXPECT_EQ(terminal->terminalId, "2");
    EXPECT_FALSE(terminal->shiftId.isEmpty());
    EXPECT_EQ(terminal->cashierName, "cashier2");
    EXPECT_EQ(SettingsStore::instance().string("POSTERMINALID").value_or(""), "2");
    ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));

    navigation.calls.clear();
    showHome(1920);
    alert = openSwitchDialog(QStringLiteral("cashier1"));
    ASSERT_TRUE(alert);
    pressLogin(alert);
    ASSERT_NO_FATAL_FAILURE(expectLanding(QStringLiteral("TERMINAL")));
    EXPECT_EQ(auth->loginUserName, "cashier1");
    EXPECT_EQ(registered<TerminalController>()->terminalId, "");
    EXPECT_EQ(registered<TerminalController>()->shiftId, "");
    // On the counter list the header no longer names cashier 2 and the
    // counter of that day.
    showHome(1920);
    auto* header = page->findChild<TextView*>(QStringLiteral("cashierTerminal"));
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->text().contains(QStringLiteral("cashier2"))) << header->text().toStdString();
    EXPECT_EQ(header->text(), QString());
}

// Offline, Login keeps the user; a wrong typed password ends on the splash
// with nobody signed in; a second Login while a switch runs is ignored.
TEST_F(SwitchTest, OfflineWrongPasswordAndASecondLogin) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
    showHome(1920);
    const QString userId = auth->userId;

    common->isOnline = false;
    SwitchUserAlert* alert = openSwitchDialog(QStringLiteral("cashier1"));
    ASSERT_TRUE(alert);
    pressLogin(alert);
    EXPECT_FALSE(dialogs->isOpen());
    EXPECT_EQ(widgets->failed, QStringList{tr("error_label") + " / " + tr("you_are_offline_label")});
    EXPECT_EQ(auth->userId, userId);
    EXPECT_EQ(auth->loginUserName, "cashier2");
    EXPECT_TRUE(navigation.calls.isEmpty());

    // Login pressed twice: the switch runs once.
    common->isOnline = true;
    const LoginRequestModal cashier1 = request(QStringLiteral("cashier1"), QString());
    auto firstSwitch = user_switch::switchUser(cashier1, QString());
    Q_UNUSED(firstSwitch);
    EXPECT_TRUE(user_switch::isRunning());
    runTask(user_switch::switchUser(cashier1, QString()));
    ASSERT_TRUE(answerPromptsUntil([] { return !user_switch::isRunning(); }));
    EXPECT_EQ(navigation.calls.count("to " + Routes::switchLoadingScreen), 1);
    EXPECT_EQ(auth->loginUserName, "cashier1");
    ASSERT_TRUE(waitUntil([&] { return registered<HomeController>()->moduleCode() == "TERMINAL"; }));

    // A wrong password typed over the stored one.
    navigation.calls.clear();
    widgets->failed.clear();
    showHome(1920);
    alert = openSwitchDialog(QStringLiteral("cashier2"));
    ASSERT_TRUE(alert);
    pressLogin(alert, QStringLiteral("Wrong@123"));
    ASSERT_TRUE(waitUntil([] { return !user_switch::isRunning(); }));
    EXPECT_EQ(navigation.calls, QStringList{"off " + Routes::initial});
    EXPECT_EQ(auth->userId, "");
    EXPECT_TRUE(auth->accessToken().isEmpty());
}

// The gallery: the home page at two widths and the switch dialog, in both languages.
TEST_F(SwitchTest, Gallery) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier2")));
    for (const char* locale : {"en_EN", "ar_SA"}) {
        useLanguage(QString::fromLatin1(locale));
        const QString lang = QString::fromLatin1(locale).left(2);
        for (int width : {1366, 1920}) {
            showHome(width);
            // The counters as the top bar shows them: freshly loaded.
            runTask(registered<TerminalController>()->getTerminalList());
            registered<HomeController>()->moduleCode.set(QStringLiteral("TERMINAL"));
            flush();
            ASSERT_TRUE(waitUntil([] { return DioServices::transfersInFlight() == 0; }));
            flush();
            saveGallery(QStringLiteral("home_%1_%2").arg(lang).arg(width));
        }
        SwitchUserAlert* alert = openSwitchDialog(QStringLiteral("cashier1"));
        ASSERT_TRUE(alert);
        // The dialog's texts in the language in force.
        const QStringList shown = texts(alert);
        EXPECT_TRUE(shown.contains(tr("no_label"))) << locale;
        EXPECT_TRUE(shown.contains(tr("login_button_label"))) << locale;
        EXPECT_EQ(alert->passwordField()->placeholderText(), tr("password_label"));
        saveGallery(QStringLiteral("switch_user_%1").arg(lang));
        dialogs->closeTop();
    }
}

// The operating system's answer to the fingerprint check.
class VerifiedPerson : public UserVerifier {
public:
    int prompts = 0;
    QCoro::Task<bool> isDeviceSupported() override { co_return true; }
    QCoro::Task<VerifyOutcome> authenticate(QString, QString, QString) override {
        ++prompts;
        co_return VerifyOutcome::Verified;
    }
};
} // namespace

// A fingerprint user's tile verifies the person, then runs the same switch
// with the stored password: no password dialog, the sales module a second
// after the home page opens.
TEST_F(SwitchTest, AFingerprintTileRunsTheSwitch) {
    ASSERT_NO_FATAL_FAILURE(signInSaved(QStringLiteral("cashier1")));
    auto verifier = std::make_unique<VerifiedPerson>();
    VerifiedPerson* person = verifier.get();
    UserVerifier::setInstance(std::move(verifier));
    for (LoginRequestModal& user : auth->savedUsers)
        if (user.username == QStringLiteral("cashier2")) user.fingerEnabled = QStringLiteral("Y");
    showHome(1920);
    QWidget* fingerprintTile = nullptr;
    for (QWidget* tile : page->findChildren<QWidget*>("savedUserTile"))
        if (tile->isVisibleTo(page) && texts(tile) == QStringList{"cashier2"}) fingerprintTile = tile;
    ASSERT_TRUE(fingerprintTile);
    switchClock.start();
    tapWidget(fingerprintTile);
    EXPECT_FALSE(page->window()->findChild<SwitchUserAlert*>());
    ASSERT_NO_FATAL_FAILURE(expectLanding(QStringLiteral("SALE")));
    EXPECT_EQ(person->prompts, 1);
    EXPECT_EQ(auth->loginUserName, "cashier2");
    UserVerifier::setInstance(nullptr);
}
