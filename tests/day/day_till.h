#pragma once

// A whole till as main starts it (root window, start-up, bindings, real
// controllers, the box store in a temporary home folder), offscreen, against
// the test backend, two network printers (receipt and kitchen), the
// payment-terminal agent and a connectivity the run decides. A run drives it
// as a cashier does: taps on what the screens show, typing, and barcodes typed
// as a scanner types them.

#include "support/test_support.h"
#include "support/typing.h"

#include "app/qorvel_pos.h"
#include "app/start_application.h"
#include "common/components/text_view.h"
#include "common/services/dio_services.h"
#include "common/services/installation_settings.h"
#include "common/services/shared_preferences.h"
#include "escpos_printer_double.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/printer/model/printer_model.h"
#include "modules/sales/screens/sub_screens/right_card_view/cart_line_list.h"
#include "payment_agent.h"
#include "platform/barcode_listener.h"
#include "platform/connectivity.h"
#include "platform/credential_store.h"
#include "platform/dialog_host.h"
#include "platform/feedback.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/languages/app_locale.h"
#include "utils/languages/languages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

namespace day {

inline QString tr(const char* key) { return trKey(QString::fromLatin1(key)); }

// The text a view shows, or null when it shows none of its own.
inline QString shownText(const QWidget* w) {
    if (auto* t = qobject_cast<const TextView*>(w)) return t->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return {};
}

// Whether a view can be seen: shown, with a size, inside its window.
inline bool onScreen(const QWidget* w) {
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
    const QWidget* top = w->window();
    const QRect area(w->mapTo(top, QPoint(0, 0)), w->size());
    return area.intersects(top->rect());
}

// Scrolls every scroll area around a view until the view is in sight.
inline void bringIntoSight(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(w, 0, 0);
    QCoreApplication::processEvents();
}

// Where the services a till reaches listen: the backend, the two network
// printers and the payment-terminal agent. A till in a child process gets
// them from the process that runs the services, which outlives the child.
struct DayServices {
    QString baseUrl;
    QString socketUrl;
    QString receiptHost;
    quint16 receiptPort = 0;
    QString kitchenHost;
    quint16 kitchenPort = 0;
    quint16 agentPort = 0;
    QString agentCertSha256;
};

class DayTill {
public:
    // Starts the backend, printers and agent, stores the till's set-up of an
    // earlier day (printers) and starts the till on its sign-in page.
    bool start(const QSize& windowSize = QSize(1366, 768)) {
        if (!dir_.isValid() || !startServices()) return false;
        return startTill(dir_.path(), services(), windowSize);
    }

    // The backend, printers and agent alone, for tills of other processes.
    bool startServices() {
        backend = startBackend();
        if (!backend) return false;
        // The merchant's logo is the backend's own picture.
        for (auto& user : backend->state()["merchant"]["users"])
            user["userInformation"]["merchantDetails"]["logoUrl"] = (backend->baseUrl() + "logo/default.png").toStdString();
        if (!receiptPrinter.start() || !kitchenPrinter.start()) return false;
        const QString fixtures = QStringLiteral(TEST_FIXTURES_DIR "/card_agent/");
        if (!agent.start(fixtures + "agent.crt", fixtures + "agent.key")) return false;
        const auto certs = QSslCertificate::fromPath(fixtures + "agent.crt");
        if (certs.isEmpty()) return false;
        agentCertSha256_ = QString::fromLatin1(certs.first().digest(QCryptographicHash::Sha256).toHex(':')).toUpper();
        return true;
    }
    DayServices services() const {
        DayServices s;
        s.baseUrl = backend->baseUrl();
        s.socketUrl = backend->socketBaseUrl() + QStringLiteral("notification/");
        s.receiptHost = receiptPrinter.host();
        s.receiptPort = receiptPrinter.port();
        s.kitchenHost = kitchenPrinter.host();
        s.kitchenPort = kitchenPrinter.port();
        s.agentPort = agent.port();
        s.agentCertSha256 = agentCertSha256_;
        return s;
    }

    // The till alone, its settings and store in the home folder, reaching
    // the services given; the home of an earlier till keeps what it stored.
    bool startTill(const QString& home, const DayServices& services, const QSize& windowSize = QSize(1366, 768)) {
        SettingsStore::useFile(QDir(home).filePath(QStringLiteral("settings.ini")));
        auto memory = std::make_unique<MemoryCredentialStore>();
        CredentialStore::setInstance(std::move(memory));
        Connectivity::setInstance(&connectivity);
        Translator::instance().setTables(Languages::keys());
        Translator::instance().setFallbackLocale(QStringLiteral("ar_SA"));
        AuthController::setComputerNameSource([name = computerName] { return std::optional<QString>(name); });
        auto& installation = InstallationSettings::instance();
        installation.baseUrl = services.baseUrl;
        installation.socketUrl = services.socketUrl;
        installation.cardAgentPort = services.agentPort;
        installation.cardAgentCertSha256 = services.agentCertSha256;
        if (printersByHand) storePrinters(services);

        StartOptions options;
        options.documentsDir = QDir(home).filePath(QStringLiteral("Documents"));
        options.windowSize = windowSize;
        root.reset(runTask(startApplication(options)));
        if (!root) return false;
        root->resize(windowSize);
        root->show();
        return QTest::qWaitForWindowExposed(root.get());
    }

    // Ends the run as the end of the process would, and puts back what the
    // run set for the whole program.
    void stop() {
        waitUntil([] { return DioServices::transfersInFlight() == 0; });
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Registry::instance().reset();
        Feedback::setInstance(nullptr);
        Connectivity::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
        auto& installation = InstallationSettings::instance();
        installation.cardAgentPort = 7000;
        installation.cardAgentCertSha256.clear();
        setAppLocale(QStringLiteral("ar_SA"));
        SettingsStore::useFile(QString());
    }

    // Sets up the printers as a shop owner does, from the menu's settings:
    // the receipt printer (the first, so the default) and the kitchen
    // printer with both kitchen groups, each entered by address and port.
    // The till then holds the records storePrinters writes by hand.
    bool setUpPrinters(const DayServices& services, bool english) {
        const auto enter = [&](const QString& name, const QString& host, quint16 port, const QStringList& groups) {
            if (!tapNamed(QStringLiteral("addNetworkPrinterTile")) ||
                !waitUntil([&] { return named(QStringLiteral("NetworkPrinterAlert")) != nullptr; }))
                return false;
            // The item groups are loaded before the dialog opens.
            if (!waitUntil([&] { return !groupRows().isEmpty(); })) return false;
            if (!typeInto(QStringLiteral("printerNameField"), name) || !typeInto(QStringLiteral("printerIpField"), host) ||
                !typeInto(QStringLiteral("printerPortField"), QString::number(port)))
                return false;
            for (const QString& group : groups)
                if (!tap(groupRows().value(group))) return false;
            return tapNamed(QStringLiteral("savePrinterButton")) &&
                   waitUntil([&] { return named(QStringLiteral("SavedPrintersAlert")) != nullptr; });
        };
        const QStringList groups = english ? QStringList{QStringLiteral("Grills"), QStringLiteral("Drinks")}
                                           : QStringList{QString::fromUtf8("المشويات"), QString::fromUtf8("المشروبات")};
        return tapNamed(QStringLiteral("HomeActionButton")) && tapNamed(QStringLiteral("menuSettings")) &&
               tapNamed(QStringLiteral("printerTile")) &&
               waitUntil([&] { return named(QStringLiteral("SavedPrintersAlert")) != nullptr; }) &&
               enter(english ? QStringLiteral("Counter") : QString::fromUtf8("الكاشير"), services.receiptHost,
                     services.receiptPort, {}) &&
               enter(english ? QStringLiteral("Kitchen") : QString::fromUtf8("المطبخ"), services.kitchenHost,
                     services.kitchenPort, groups) &&
               tapNamed(QStringLiteral("dialogClose"));
    }
    // The kitchen group rows of the printer dialog shown, by the group's name.
    QMap<QString, QWidget*> groupRows() const {
        QMap<QString, QWidget*> rows;
        for (QWidget* w : shownViews())
            if (w->objectName() == QLatin1String("categoryRow"))
                if (QWidget* label = w->findChild<QWidget*>(QStringLiteral("categoryName")))
                    rows.insert(shownText(label), w);
        return rows;
    }

    // The views of every window of the till that a cashier can see now; with
    // a dialog open, those of the top dialog alone.
    QList<QWidget*> shownViews() const {
        QList<QWidget*> out;
        QWidget* scope = nullptr;
        if (root && root->dialogHost() && root->dialogHost()->isOpen()) scope = root->dialogHost()->topContent();
        const QList<QWidget*> tops = scope ? QList<QWidget*>{scope} : QApplication::topLevelWidgets();
        for (QWidget* top : tops) {
            if (!top->isVisible()) continue;
            for (QWidget* w : top->findChildren<QWidget*>())
                if (onScreen(w)) out << w;
        }
        return out;
    }
    // Every text shown now.
    QStringList shownTexts() const {
        QStringList out;
        for (QWidget* w : shownViews()) {
            const QString t = shownText(w);
            if (!t.isEmpty()) out << t;
        }
        return out;
    }
    // The first shown view with exactly that text, or null.
    QWidget* withText(const QString& text) const {
        for (QWidget* w : shownViews())
            if (shownText(w) == text) return w;
        return nullptr;
    }
    // The first shown view of that name, or null.
    template <typename T = QWidget> T* named(const QString& name) const {
        for (QWidget* w : shownViews())
            if (w->objectName() == name)
                if (auto* t = qobject_cast<T*>(w)) return t;
        return nullptr;
    }
    // Taps a view once it can be seen and is enabled.
    static bool tap(QWidget* w) {
        if (!w || !w->isEnabled()) return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
        return true;
    }
    bool tapText(const QString& text, int timeoutMs = kWaitBoundMs) {
        if (!waitUntil([&] { QWidget* w = withText(text); return w && w->isEnabled(); }, timeoutMs)) return false;
        return tap(withText(text));
    }
    // Taps a view of that name once it is shown and enabled, scrolling to it
    // when it is shown below the fold.
    bool tapNamed(const QString& name, int timeoutMs = kWaitBoundMs) {
        const auto ready = [&] {
            QWidget* w = named(name);
            if (!w && root)
                for (QWidget* below : root->findChildren<QWidget*>(name))
                    if (below->isVisible() && below->isEnabled()) {
                        bringIntoSight(below);
                        w = named(name);
                        break;
                    }
            return w && w->isEnabled();
        };
        if (!waitUntil(ready, timeoutMs)) return false;
        return tap(named(name));
    }
    bool waitForText(const QString& text, int timeoutMs = kWaitBoundMs) {
        return waitUntil([&] { return withText(text) != nullptr; }, timeoutMs);
    }
    // The sign-in page's language toggle, when the till is not in the run's
    // language already (a till started again keeps the one chosen before).
    bool chooseLanguage(bool english) {
        return english == appLocale().startsWith(QLatin1String("en")) || tapNamed(QStringLiteral("languageToggle"));
    }
    // Signs a cashier in from the sign-in page in the run's language and
    // declines the offer to keep the user on this PC; typed runs once the
    // fields are filled, before the tap.
    bool signIn(const QString& user, bool english, const std::function<void()>& typed = {}) {
        if (!waitUntil([&] { return named(QStringLiteral("loginForm")) != nullptr; }) || !chooseLanguage(english))
            return false;
        if (!typeInto(QStringLiteral("userNameField"), user) || !typeInto(QStringLiteral("passwordField"), QStringLiteral("Cashier@123")))
            return false;
        if (typed) typed();
        return tapNamed(QStringLiteral("loginButton")) && waitForText(tr("save_user_info_label")) &&
               tapText(tr("cancel_label"));
    }
    // The rows of the cart panel as the cashier sees them, newest first.
    QList<CartRow> cartRows() const {
        CartLineList* list = cartList();
        return list ? list->lines()->rows() : QList<CartRow>{};
    }
    // The cart panel's list of lines as shown now, or null.
    CartLineList* cartList() const {
        for (QWidget* w : shownViews())
            if (auto* list = qobject_cast<CartLineList*>(w)) return list;
        return nullptr;
    }
    bool waitForCartRows(int count, int timeoutMs = kWaitBoundMs) const {
        return waitUntil([&] { return cartRows().size() == count; }, timeoutMs);
    }
    // The names the shown catalogue tiles carry.
    QStringList tileNames() const {
        QStringList out;
        if (auto* grid = named<QListView>(QStringLiteral("categoryGrid")); grid && grid->model())
            for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, 0).data().toString();
        return out;
    }
    // Taps the catalogue tile that shows that name.
    bool tapTile(const QString& name, int timeoutMs = kWaitBoundMs) {
        QListView* grid = nullptr;
        int row = -1;
        const bool found = waitUntil(
            [&] {
                grid = named<QListView>(QStringLiteral("categoryGrid"));
                row = -1;
                if (!grid || !grid->model()) return false;
                for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
                    if (grid->model()->index(r, 0).data().toString() == name) row = r;
                return row >= 0;
            },
            timeoutMs);
        if (!found) return false;
        const QModelIndex index = grid->model()->index(row, 0);
        grid->scrollTo(index);
        const QRect r = grid->visualRect(index);
        if (!r.isValid()) return false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
        return true;
    }
    // Types into the text field of that name (or inside the view of that name).
    bool typeInto(const QString& name, const QString& text, bool clearFirst = true) {
        if (!waitUntil([&] { return fieldOf(named(name)) != nullptr; })) return false;
        QLineEdit* line = fieldOf(named(name));
        line->setFocus();
        if (clearFirst && !line->text().isEmpty()) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
        }
        typeText(line, text);
        QCoreApplication::processEvents();
        return true;
    }
    // A barcode as a keyboard-wedge scanner types it: fast keys to the till's
    // window (whichever view has the focus takes them), then Enter. The
    // scanner sends them well within the listeners' pause between two codes,
    // but a loaded machine may hand them over more slowly than that: the
    // listeners' clocks stand still while the code is typed, so the keys
    // read as the one burst the scanner sent.
    void scan(const QString& code) {
        QList<QPointer<BarcodeKeyboardListener>> listeners;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (BarcodeKeyboardListener* listener : root->findChildren<BarcodeKeyboardListener*>()) {
            listener->setClock([now] { return now; });
            listeners << listener;
        }
        QWindow* window = root->windowHandle();
        for (QChar c : code) QTest::keyClick(window, Qt::Key(c.toLatin1()), Qt::NoModifier);
        QTest::keyClick(window, Qt::Key_Return);
        for (const QPointer<BarcodeKeyboardListener>& listener : listeners)
            if (listener) listener->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
        QCoreApplication::processEvents();
    }
    // The picture of the window as the cashier sees it now.
    void shot(const QString& name) const {
        // Views a rebuild replaced go first.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        root->grab().save(galleryDir() + "/" + name + ".png");
    }

    template <typename T> T* find() const { return Registry::instance().find<T>(); }

    std::unique_ptr<TestBackend> backend;
    EscPosPrinterDouble receiptPrinter;
    EscPosPrinterDouble kitchenPrinter;
    PaymentTerminalAgent agent;
    ManualConnectivity connectivity;
    std::unique_ptr<QorvelPos> root;
    // The till starts with the printers of an earlier day written into its
    // settings; without, the day sets them up itself (setUpPrinters).
    bool printersByHand = true;
    // The PC's name, the device id its socket messages carry: a second till
    // of another process needs its own, or this till takes its messages for
    // its own.
    QString computerName = QStringLiteral("PC-DAY");

private:
    static QLineEdit* fieldOf(QWidget* w) {
        if (!w) return nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
        return w->findChild<QLineEdit*>();
    }
    // The receipt printer is the default; the kitchen printer takes both
    // kitchen groups, as the printer set-up stores them.
    static void storePrinters(const DayServices& services) {
        auto record = [](const QString& host, quint16 port, bool isDefault, const QStringList& groups) {
            TestBackend::Json r = TestBackend::Json::object();
            r["printerName"] = host.toStdString();
            r["printerIp"] = host.toStdString();
            r["printerType"] = "NP";
            r["printerPort"] = std::to_string(port);
            r["defaultFlag"] = isDefault ? "Y" : "N";
            r["paperWidth"] = "370";
            r["isBarcodePrinter"] = "N";
            r["categoryids"] = TestBackend::Json::array();
            for (const QString& g : groups) r["categoryids"].push_back(g.toStdString());
            return r;
        };
        const TestBackend::Json list =
            TestBackend::Json::array({record(services.receiptHost, services.receiptPort, true, {}),
                                      record(services.kitchenHost, services.kitchenPort, false,
                                             {QStringLiteral("G1"), QStringLiteral("G2")})});
        SettingsStore::instance().setString(QString::fromLatin1(printer_list::kSettingsKey), printer_list::encode(list));
    }

    QString agentCertSha256_;
    QTemporaryDir dir_;
};

} // namespace day
