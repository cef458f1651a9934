#pragma once

#include "common/models/api_response.h"
#include "modules/printer/capture/screenshot_controller.h"
#include "modules/terminal/models/close_terminal_report_model.h"
#include "modules/terminal/models/open_terminal_request_model.h"
#include "modules/terminal/models/terminal_records.h"
#include "platform/controller.h"
#include "platform/observable.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <qcorotask.h>

class AuthController;
struct UserInfoResponseModel;

// The open day of this terminal: which counter is open here, its shift, the
// shift's cashier and the cashier's discount rights. The open day outlives
// the run in ten settings keys (updateLocalDataTerminal, fetchLocalDataTerminal).
class TerminalController : public Controller {
    Q_OBJECT
public:
    // The settings keys of the open day, in the order they are stored.
    static const QStringList kOpenDayKeys;

    explicit TerminalController(QObject* parent = nullptr);

    void onInit() override;

    // Stores the open day in the ten settings keys, one after another.
    QCoro::Task<> updateLocalDataTerminal();
    // Reads the ten keys back into the fields.
    QCoro::Task<> fetchLocalDataTerminal();
    // Fills the open day from the signed-in user's cashier record when it
    // carries an open shift; starts the store without waiting.
    void adoptSignedInShift(const UserInfoResponseModel& userInfo);
    // Leaves no open day (a user without one signed in): no shift, no ids.
    void clearOpenDay();

private:
    void adoptCounter(const TerminalListModel& counter);
    bool mayAdopt(const TerminalListModel& counter, const QString& noPermissionTitle,
                  const QString& noPermissionText);
    QCoro::Task<> captureReport();
public:

    // The branch's counters: online from the backend (and kept in the box
    // "terminal-list"), offline from that box.
    QCoro::Task<> getTerminalList();
    // A tap on a counter tile. A closed counter is chosen for opening; an
    // open one is adopted when the cashier may take it over.
    void onCounterTap(const TerminalListModel& counter);
    void onMobileCounterTap(const TerminalListModel& counter);
    // Adds a tapped note or coin to the opening amount.
    QCoro::Task<> balanceUpdate(double amount);
    // The cash picker's "cancel" and "reset".
    void cancelOpening();
    void resetOpeningBalance();
    // Opens the day of the chosen counter with the composed amount. A second
    // call while one runs is ignored.
    QCoro::Task<> openTerminal();

    // Fetches the day-close report of the open day, then captures its
    // printout for printing. Also run again when a cash transfer to this
    // counter is accepted while the close screen is open.
    virtual QCoro::Task<> getCloseTerminalReport();
    // Closes the open day; true when the backend closed it. A second call
    // while one runs is ignored (false).
    QCoro::Task<bool> closeTerminal();
    // The confirmation's "yes": closes the day and, when it was closed,
    // reloads the counters and shows the counter view.
    QCoro::Task<> confirmCloseTerminal();

    // Delay between a report's arrival and the capture of its printout.
    std::chrono::milliseconds reportCaptureDelay{1000};

    // Set while the desktop close-day screen is shown.
    bool isCloseTerminalOpen = false;
    QDateTime currentDate;
    bool isLoading = false;
    bool isCloseLoading = false;
    Observable<bool> isClosing{false};
    bool isReportImagePending = true;
    std::optional<CurrentShift> currentShift;
    std::optional<Json> currentShiftDetail;
    // The open counter's id as decimal text; "" while no day is open here.
    QString terminalId = QStringLiteral("");
    QString terminalNameEnglish = QStringLiteral("");
    QString terminalNameArabic = QStringLiteral("");
    QString openingBalanceText = QStringLiteral("");
    QString closingBalanceText = QStringLiteral("");
    QString shiftId = QStringLiteral("");
    QString cashierName = QStringLiteral("");
    QString warehouseId = QStringLiteral("");
    QString cashierId = QStringLiteral("");
    // The shift cashier's user id.
    QString userId = QStringLiteral("");
    bool isMobileCloseFlow = false;
    bool showCashPicker = false;
    bool discountPermission = false;
    double maxDiscountAmount = 0;
    QPointer<AuthController> authController;
    APIResponse<QList<TerminalListModel>> terminalListResponse;
    APIResponse<CloseTerminalReportModel> closeTerminalReport;
    APIResponse<Json> closeTerminalResponse;
    APIResponse<OpenTerminalResponseModel> openTerminalResponse;
    OpenTerminalRequestModel openTerminalRequest;
    // The report's printout: PNG bytes, and the picture the printers get.
    QByteArray reportImageBytes;
    QImage reportImage;
    std::shared_ptr<ScreenshotController> reportScreenshot = std::make_shared<ScreenshotController>();
    // The opening request is on its way.
    bool isOpening = false;
    QString closingDateFormat = QStringLiteral("yyyy-MM-dd");
};
