#pragma once

#include "common/controllers/tab_controller.h"
#include "common/crenn/crenn_models/sync_history_model.h"
#include "crenn/crenn_value.h"
#include "modules/payment/models/payment_request_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/return_request_model.h"
#include "modules/printer/dispatch/print_job.h"
#include "modules/printer/model/printer_record.h"
#include "platform/connectivity.h"
#include "platform/controller.h"
#include "platform/escpos/escpos_types.h"
#include "platform/observable.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <qcorotask.h>

// The application-wide controller: the layout flag, the online flag and the
// connectivity watch behind it, the back-press exit, the version text and the
// shared tab and scroll state. Made at start-up before any route exists, so no
// route owns it and it lives for the whole run. The print dispatch and the
// offline sync add their own state and routines to it.
class NetworkPrinter;
class QKeyEvent;

// One stored offline record waiting for upload and the key it is stored
// under, so that it is found again in its box by key, not by a text that two
// records may share. The record is shared, not copied: a list rebuilt from
// its box shares each record with the box's entry it was read from (an entry
// is never changed once stored), as ten thousand records of most of a
// kilobyte each, copied again after every sale, held the Sync Data dialog's
// opening for tens of milliseconds.
template <typename R> class PendingSyncRecord {
public:
    PendingSyncRecord() = default;
    PendingSyncRecord(CrennKey key, R record)
        : key(std::move(key)), record_(std::make_shared<const R>(std::move(record))) {}
    PendingSyncRecord(CrennKey key, std::shared_ptr<const R> record)
        : key(std::move(key)), record_(std::move(record)) {}

    CrennKey key;
    const R& record() const {
        static const R none;
        return record_ ? *record_ : none;
    }
    // The record to change: a copy of its own, which the entry it was read
    // from and the other lists holding it never see.
    R& edit() {
        auto own = std::make_shared<R>(record());
        R& changed = *own;
        record_ = std::move(own);
        return changed;
    }

private:
    std::shared_ptr<const R> record_;
};

class CommonController : public Controller {
    Q_OBJECT
public:
    static constexpr const char* kAppVersion = "3.7.5";
    static constexpr int kMobileMaxShortestSide = 550;
    // How long a window size must hold before the layout follows it.
    static constexpr int kLayoutSettleMs = 200;
    static constexpr qint64 kBackPressWindowMs = 2000;

    explicit CommonController(QObject* parent = nullptr);
    ~CommonController() override;

    void onInit() override;
    void onClose() override;

    // Decides the form factor from the first view's size; announces a general update.
    QCoro::Task<> updateOrrientaion();
    // The one rule of the form factor: mobile unless the shortest side is over 550.
    static bool isMobileSize(QSize size);
    // From now on the form factor follows this window's size: once a resize
    // has held for layoutSettleMs, isMobile is decided again and a change is
    // announced with "layout-switch"; then "window-size" tells the pages that
    // size their parts from the window, so they build them for the form
    // factor of the new size. Every screen and road reads isMobile.
    void followWindow(QObject* window);
    // A resize that has not settled yet.
    bool isLayoutPending() const { return layoutTimer_.isActive(); }
    // Applies a resize that has not settled yet at once.
    void settleLayout();
    // Starts the debounced connectivity watch.
    void checkconnectivityStatus();
    // Handles a connectivity reading that is still in its debounce time at once.
    void settleConnectivity();
    // A request could not reach the backend although the network may be up:
    // the till goes offline at once, as when the network goes, and probes
    // the backend every backendProbeIntervalMs until it answers.
    void backendUnreachable();
    // Asks the backend once whether it answers, and turns the till online
    // when it does (never while the cashier has chosen offline). A probe
    // still running makes a second one return at once.
    QCoro::Task<> probeBackend();
    // The cashier's choice to work offline: while it holds, the till stays
    // offline whatever the network or the backend probe say. Clearing it
    // probes the backend at once; the till goes online when it answers.
    void setOfflineChosen(bool chosen);
    bool isOfflineChosen() const { return offlineChosen_; }
    // Whether the backend is being probed (offline and not by choice).
    bool isProbingBackend() const { return probeTimer_.isActive(); }
    // True when the application is closing; false when the press was only recorded.
    QCoro::Task<bool> onWillPop();
    // A page's key press: Back or Escape starts onWillPop (true); any other
    // key is the page's own (false).
    static bool backKeyPressed(const QKeyEvent* event);
    void loadAppversion();
    // Opens the support-chat page in the system's browser; false (and a console
    // line "Could not launch <address>") when that fails.
    bool onPressedWindows();
    QCoro::Task<> scrollUpdateJump(double offset);
    // Completes when every box record type has its adapter.
    QCoro::Task<> registerCrennAdapters();
    // Offline sync: loads a page of the sync history and marks the local
    // records synced or failed; gathers the records to upload. The offline
    // sync subsystem fills them in.
    // Loads one page of the sync history (page from 0) into syncHistoryPage
    // and syncHistoryRows and applies every log of it to the stored offline
    // record it names. Never throws; completes when the loading flags are
    // cleared.
    virtual QCoro::Task<> fetchSyncedList(int page, int size = 10);
    virtual QCoro::Task<> generateJsonforTble();
    // The sync dialog's tab listener: the first look at the history tab
    // loads page 0, once until isSyncHistoryLoaded is cleared.
    QCoro::Task<> _handleTabChange();
    // Print dispatch: prints one copy of a captured document on the default
    // printer, by its type: a network ESC/POS printer, a system printer
    // through a PDF document, the Sunmi service or the native helper; the
    // draft web page of the order on the system printer a "WEBP" record
    // names. Without a default printer it says so; an unreachable printer shows
    // "failed_label". It clears isPrinting and announces "print-load" on
    // every way out.
    virtual QCoro::Task<> printImage(PrintImageJob job);

    // The last back press that did not exit; none until the first press, so
    // the first press never closes the application.
    std::optional<QDateTime> lastBackPressTime;
    bool isMobile = true;
    bool isOnline = true;
    // The order being built comes from a table reservation.
    bool isReservationOrder = false;
    // A reservation's existing order is being continued on the sales page.
    bool reservationOrderView = false;
    // A print button has started a print that has not ended yet.
    bool isPrinting = false;
    // The default printer's paper: 370 for 80 mm, 340 for 72 mm, 240 for 58 mm.
    int paperWidth = 370;
    // --- printers ---
    // The default printer as last loaded (null: none) and its ESC/POS paper;
    // the generator's capability profile, none until loaded.
    PrinterRecordPtr defaultPrinter;
    PaperSize paperSize = PaperSize::mm80;
    std::optional<CapabilityProfile> profile;
    // The weighing scale's last reading, announced with "weigh".
    double scaleWeight = 0.0;
    QMetaObject::Connection streamSubscription;
    QPointer<QObject> weighingScale; // the scale being followed
    // Loads the generator's default capability profile into profile.
    QCoro::Task<> loadCapabiltyProfile();
    // Loads the default printer from the saved list into defaultPrinter,
    // paperWidth and paperSize; with none, only defaultPrinter is cleared.
    QCoro::Task<> loadDefaultPrinter();
    // The printers the saved list names as the default and as the barcode
    // label printer (the last record so marked), or null.
    QCoro::Task<PrinterRecordPtr> getDefaultPrinter();
    QCoro::Task<PrinterRecordPtr> getBarcodePrinter();
    // Follows the scale's readings (the run's scale when none is given) into
    // scaleWeight; false when the device has no scale.
    bool startWeightStream(QObject* scale = nullptr);
    void cancelWeightStream();
    // The merchant's print logo, grey, 200 by 150, as a raster image and as
    // JPEG bytes; null and empty until one was loaded.
    QImage logoImage;
    QByteArray logoJpeg;
    // The connection of the network print job running last.
    QPointer<NetworkPrinter> networkPrinter;
    // How long a network job's connection stays open after its bytes left.
    int networkCloseDelayMs = 1000;
    // --- end printers ---
    // --- barcode labels ---
    // Prints the chosen entry's label on the barcode label printer; with none
    // saved, the failed toast "default_printer_not_added_label".
    virtual QCoro::Task<> printBarcode();
    // --- end barcode labels ---
    // Shared by every password field: true hides the typed characters; a tap
    // on a field's eye flips it and announces "secure".
    bool obscurePassword = true;
    // The change-password dialog's three fields: true hides the typed
    // characters; each eye flips its own flag, kept between openings.
    bool isOldPasswordHidden = true;
    bool isNewPasswordHidden = true;
    bool isConfirmPasswordHidden = true;
    QMetaObject::Connection connectivitySubscription;
    TabController* tabController = nullptr;
    QString appVersion;
    // The shared scroll position of the payment screens and the sync dialog.
    Observable<double> scrollController{0.0};
    // Set while an on-screen keyboard covers the payment screen; its list
    // then ends in a spacer the fields can scroll above the keyboard.
    Observable<bool> keyboardInset{false};
    // Where the on-screen keyboard covers the window (empty with a physical
    // keyboard): the platform's input method unless a test replaces it.
    std::function<QRectF()> keyboardRectangle;
    // While set, the order-init request's JSON also carries "displayOrderId".
    bool includeSyncFields = false;
    // Offline sync: an upload runs; the home page turns its sync mark ("sync-data").
    bool isSyncing = false;
    // Offline sync: a batch result has arrived for the current upload; the
    // history was refreshed for it, per kind; the last upload file per kind
    // and the path offered for download after a failed batch ("download-file").
    bool syncResultReceived = false;
    bool orderSyncResultSeen = false;
    bool paymentSyncResultSeen = false;
    bool returnSyncResultSeen = false;
    QString syncOrdersFile;
    QString syncPaymentsFile;
    QString syncReturnsFile;
    QString backupOrdersPath;
    QString backupPaymentsPath;
    QString backupReturnsPath;
    // --- sync history ---
    // The page of the latest history load (none before the first; an empty
    // page while a load runs or after one failed) and its batches in reply
    // order. A reply that arrives after a newer load began shows nothing.
    std::optional<sync_history_model::SyncDataListModel> syncHistoryPage;
    QList<sync_history_model::Content> syncHistoryRows;
    // The history tab has made its first load (cleared by the menu that
    // opens the sync dialog); the page the mobile list loads next.
    bool isSyncHistoryLoaded = false;
    int syncHistoryNextPage = 1;
    // A load of page 0 ("sync-list"), of a later page ("page-load") runs.
    bool isSyncListLoading = false;
    bool isSyncPageLoading = false;
    // How long after a history load isSyncing clears: after one that found
    // its records or got another success status, and after a failed one.
    std::chrono::milliseconds syncSettledClearDelay{10000};
    std::chrono::milliseconds syncFailedClearDelay{5};
    // --- end sync history ---
    // Offline sync: the stored records that wait for the backend, in box
    // order, each with the key it is stored under in its box; rebuilt by
    // generateJsonforTble.
    QList<PendingSyncRecord<OrderInitRequestModel>> pendingSyncOrders;
    QList<PendingSyncRecord<PaymentRequestModel>> pendingSyncPayments;
    QList<PendingSyncRecord<ReturnRequestModel>> pendingSyncReturns;
    // When the sync history was last read with an HTTP 200 reply (none
    // before the first read): a record still processing that was uploaded
    // long enough before this read was named by no log and is due again.
    std::optional<QDateTime> syncHistoryReadAt;
    // The connection kind of the last handled connectivity event.
    std::optional<ConnectivityKind> previousConnectivity;

    // Platform hooks; the application sets the first, tests replace the others.
    std::function<QSize()> firstViewSize;
    std::function<QDateTime()> clock;
    std::function<void()> closeApplication;
    std::function<bool(const QUrl&)> urlLauncher;
    QPointer<Connectivity> connectivity; // null: Connectivity::instance()
    int connectivityDebounceMs = 2000;
    // How often an offline till asks whether the backend answers again.
    int backendProbeIntervalMs = 30000;
    int layoutSettleMs = kLayoutSettleMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyWindowSize(QSize size);

    void onConnectivityEvent(const QList<ConnectivityKind>& kinds);
    void handleConnectivity(const QList<ConnectivityKind>& kinds);
    void goOffline();
    void goOnline();
    // Probes while offline, unless offline was chosen.
    void followOnlineFlag();

    QTimer debounce_;
    QTimer probeTimer_;
    bool probing_ = false;
    bool offlineChosen_ = false;
    QList<ConnectivityKind> pendingEvent_;
    QPointer<QObject> window_;
    QTimer layoutTimer_;
    QSize pendingWindowSize_;
    // Counts history loads, so that a reply knows whether a newer load began.
    quint64 syncHistoryLoads_ = 0;
    void clearSyncingLater(std::chrono::milliseconds delay);
};
