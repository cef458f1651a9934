#pragma once

#include "common/models/api_response.h"
#include "modules/authentication/models/user_data.h"
#include "modules/receivecash/models/receive_cash_request_socket_model.h"
#include "modules/receivecash/models/receive_cash_response_data.h"
#include "modules/receivecash/models/recieve_cash_requests_model.h"
#include "modules/terminal/models/terminal_records.h"
#include "platform/controller.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <qcorotask.h>

class AuthController;
class TerminalController;

// Cash transfers between the open terminals of a branch. This terminal asks
// a giving ("from") terminal for cash; the request is kept by the backend,
// announced with "RECEIVE_CASH" and answered with "CASH_ACCEPT_REJECT".
// Update tags: "terminal-load", "receive-cash-layout", "total-amount",
// "reset-button", "panel-update-receive-cash-mobile".
class ReceiveCashController : public Controller {
    Q_OBJECT
public:
    explicit ReceiveCashController(QObject* parent = nullptr);

    bool isLoading = false;
    // The chosen giving terminal's row is open ("O").
    bool isTerminalOpen = false;
    QString fromTerminalId = QStringLiteral("");
    QString fromTerminalCashier = QStringLiteral("");
    // The chooser's label of the chosen terminal; "" while none is chosen.
    QString selectedTerminalName = QStringLiteral("");
    double amount = 0;
    APIResponse<QList<CurrencyListResponseModal>> currencyListResponse;
    QString companyCode;
    QString branchCode;
    QPointer<AuthController> authController;
    QPointer<TerminalController> terminalController;
    // The open terminals of the branch other than this one.
    QList<terminal_list_model::Data> terminalList;
    APIResponse<terminal_list_model::TerminalListModel> terminalListResponse;
    // Requests in which this terminal is asked to give cash, and those it made; oldest first.
    QList<RecieveCashRequestsResponseModel> receivedRequestList;
    QList<RecieveCashRequestsResponseModel> sentRequestList;

    QCoro::Task<> getTerminalList();
    void setTerminalData(const QString& id);
    void amountUpdate(double value);
    void amountReset();
    // The mobile amount field: "" is 0, a number is taken (to two decimals),
    // anything else leaves the amount as it was.
    void setAmountFromText(const QString& text);
    // Asks the chosen terminal for the amount. Ignored while an earlier
    // request is in flight, without a chosen terminal, or when the amount
    // (to two decimals) is not above 0.
    QCoro::Task<> receiveCashApi();
    QCoro::Task<> receiveCashSocket(ReceiveCashResponse reply);
    QCoro::Task<> fetchReciveCashRequestList();
    // Answers a request; true only when the backend confirmed the answer
    // (then the message has been handed to the socket). A second answer to a
    // request whose answer is in flight is ignored (false).
    QCoro::Task<bool> acceptOrRejectReciveCashRequest(bool isAccept, QString requestId,
                                                      ReceiveCashRequestSocketModel message);
    QCoro::Task<> acceptOrRegectCashSocket(ReceiveCashRequestSocketModel message);

    // The chooser's label of a terminal row in the current language.
    static QString terminalLabel(const terminal_list_model::Data& row);
    // This terminal's label: name, "-", cashier.
    QString ownTerminalLabel() const;
    // The rows of the last terminal-list reply.
    QList<terminal_list_model::Data> replyRows() const;

private:
    QString thisTerminalId() const;
    std::optional<QString> shiftId() const;
    int languageId() const;
    QCoro::Task<> sendSocketMessage(Json map);

    bool requestInFlight_ = false;
    QSet<QString> answersInFlight_;
};

// Whether the interface is English (the translation of "01_rtl" is "left").
bool receiveCashIsEnglish();
