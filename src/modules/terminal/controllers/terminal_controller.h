#pragma once

#include "common/models/api_response.h"
#include "modules/terminal/models/open_terminal_request_model.h"
#include "modules/terminal/models/terminal_records.h"
#include "platform/controller.h"
#include "platform/observable.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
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

    // Requests the open day's close report again and redraws the close-day
    // screen; the day-close issue fills it in.
    virtual QCoro::Task<> getCloseTerminalReport() { co_return; }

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
    OpenTerminalRequestModel openTerminalRequest;
    QString closingDateFormat = QStringLiteral("yyyy-MM-dd");
};
