#pragma once

#include "modules/home/models/network_printer_entry.h"
#include "modules/home/models/printer_category_response.h"
#include "modules/payment/models/swipe_card_response_model.h"
#include "modules/printer/model/printer_model.h"
#include "modules/printer/model/printer_record.h"
#include "modules/receivecash/models/receive_cash_request_socket_model.h"
#include "platform/controller.h"
#include "platform/observable.h"
#include "utils/wire_json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>

class AuthController;
class SocketMessageStream;

// The home page's controller. The home and settings subsystem fills in its
// screens' state; here are the socket message stream, its dispatcher and the
// values the dispatcher reads and sets.
class HomeController : public Controller {
    Q_OBJECT
public:
    explicit HomeController(QObject* parent = nullptr);
    ~HomeController() override;

    // Attaches the one listener of the socket message stream.
    void onInit() override;

    // Every incoming socket text: the notification socket's and the
    // payment-terminal agent's.
    SocketMessageStream* socketMessages() const { return socketMessages_; }
    // Decodes one socket text and hands it to its owner. Never throws.
    QCoro::Task<> socketMessage(QString text);
    QCoro::Task<> sendSocketMessage(Json map);
    // How long a batch result waits before it asks for the sync history: the
    // backend needs a moment to publish the batch's log.
    std::chrono::milliseconds batchRefreshDelay{500};

    // The session controller found when this controller was made.
    QPointer<AuthController> authController;

    // The shown module ("SELFORDER" for the self-order inbox).
    Observable<QString> moduleCode{QStringLiteral("TERMINAL")};
    // Set while the live orders board is open.
    bool isLiveOrderBoardOpen = false;
    // Set while the eat-in (internal service) sales tab is chosen.
    bool isEatInTab = false;
    // Set while the self-order inbox is shown; cleared when the module code
    // leaves "SELFORDER".
    Observable<bool> isSelfOrderView{false};
    // Draws the green dot on the home "more_label" button ("new-self-order");
    // lit by every new self order, whatever the screen.
    bool hasNewActivity = false;
    // Self-order references already announced by a popup.
    QStringList seenSelfOrderRefs;
    // The cash-transfer popup's lists ("receive-cash-socket").
    QList<ReceiveCashRequestSocketModel> receivedCashRequests;
    QList<ReceiveCashRequestSocketModel> acceptedCashRequests;
    QList<ReceiveCashRequestSocketModel> rejectedCashRequests;
    // Drops the received request at index and redraws the popup.
    QCoro::Task<> removeReciveCashScketNotificationItem(int index);
    // The payment terminal answered "READY".
    Observable<bool> isTerminalReady{false};
    // A card result has arrived; the result itself.
    Observable<bool> isTerminalResponse{false};
    std::optional<SwipeCardResponseModel> swipeCardResponse;

    // --- home page ---
    // The address the print logo was last fetched from; none before the first.
    std::optional<QString> logoUrl;
    // Loads the signed-in merchant's print logo into the common controller's
    // logoImage and logoJpeg: upright, 200 by 150, grey. "" or no address
    // loads nothing; "#" loads the installation's default logo. A failed load
    // keeps the old logo and writes a console line.
    QCoro::Task<> getLogoImage();
    // The logo as the printouts take it: upright picture in, 200 by 150
    // nearest-pixel grey picture out (null for a null picture); what is
    // transparent comes out white.
    static QImage printLogo(const QImage& picture);
    // --- end home page ---

    // --- printers ---
    // The saved printers as last read from the store; the setup dialogs edit
    // records in it. The item groups offered as kitchen categories of the
    // printer being edited, each with its mark.
    Json printerList = Json::array();
    QList<PrinterCategoryResponse> printerCategories;
    // The saved list; a stored list also becomes printerList.
    QCoro::Task<Json> getSavedPrinters();
    // The last record marked as the default, or null.
    QCoro::Task<PrinterRecordPtr> getDefaultPrinter();
    // Appends a printer; the first of an empty list becomes the default.
    QCoro::Task<> storePrintertoShared(PrinterModel printer);
    // Makes the printers at the address the default, every other not.
    QCoro::Task<> setdefaultPrinter(QString address);
    // Removes the last printer at the address (and at the port, when one is
    // given: a print server serves several printers on one address); when it
    // leaves no default, the first printer that remains becomes the default.
    QCoro::Task<> updateLocalSavedPrinter(QString address, std::optional<QString> port = std::nullopt);
    // Marks or unmarks the printers at the address as the barcode label
    // printer (marking clears every other) and stores printerList.
    QCoro::Task<> saveBarcodePrinter(QString address, bool isBarcodePrinter);
    // Stores the marked printerCategories as the kitchen categories of the
    // printers at the address; after a failed category request it stores
    // nothing, so the printers keep their stored categories.
    QCoro::Task<> getSelectedCategory(QString address);
    // Stores printerList after the setup dialog changed a paper width.
    QCoro::Task<> setPrinterPaperWidth();
    // Saves a network printer as the cashier entered it: a new one, or the
    // saved one at the position editing holds, found again by its address
    // and port when the list has changed since. Nothing is stored when the
    // entry has a problem, which is answered. A default entry takes the
    // receipts from every other printer; its kitchen groups are stored as
    // given. Reloads both controllers' default printer, announces
    // "printer-list" and says "printer_saved_label".
    struct SavedNetworkPrinter {
        int index = -1;
        QString address;
        QString port;
    };
    QCoro::Task<std::optional<NetworkPrinterProblem>> saveNetworkPrinter(
        NetworkPrinterEntry entry, std::optional<SavedNetworkPrinter> editing = std::nullopt);
    // Prints a test page naming the entry on the printer at its address and
    // port. A problem of the address or port is answered before any
    // connection; a printer that cannot be reached shows the failed toast.
    // True when the page was sent.
    QCoro::Task<bool> testNetworkPrinter(NetworkPrinterEntry entry);
    // --- end printers ---

    // --- printer setup ---
    // The system printers of the last discovery, one per name, in the order
    // the system gave them; marked when a saved printer has the name.
    QList<PrinterModel> discoveredPrinters;
    // Set while discovery or the category request runs.
    bool isPrinterLoading = false;
    // The last category request failed: printerCategories holds nothing of
    // the printer, so saving its categories keeps the stored ones.
    bool printerCategoriesFailed = false;
    // The paper size and the barcode checkbox of the detail dialog.
    QString paperWidthName = QStringLiteral("80 mm");
    bool isBarcodeOn = false;
    // The names of the printers installed in the operating system; none when
    // the system cannot list them.
    using SystemPrinterSource = std::function<std::optional<QStringList>()>;
    // Replaces the system's list (an empty function restores it).
    static void setSystemPrinterSource(SystemPrinterSource source);
    // Fills discoveredPrinters from the system's printers ("printer-list").
    QCoro::Task<> discoverWindowsMacPrinters();
    // Fills printerCategories from the backend's item groups, each marked when
    // categoryIds holds its id ("printer-category-details" at start and end).
    QCoro::Task<> fetchPrinterCategory(QStringList categoryIds);
    // --- end printer setup ---

private:
    // The message is moved in: the task keeps it while it waits, and a copy
    // would only cost time.
    QCoro::Task<> dispatch(Json message, QString text);
    QCoro::Task<> dispatchAgentMessage(Json message);

    SocketMessageStream* socketMessages_ = nullptr;
    std::optional<QString> lastStreamText_;
};
