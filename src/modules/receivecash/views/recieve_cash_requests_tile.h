#pragma once

#include "modules/receivecash/models/receive_cash_request_socket_model.h"
#include "modules/receivecash/models/recieve_cash_requests_model.h"

#include <QList>
#include <QWidget>

// The panel beside the receive-cash form: the requests this terminal received
// (newest first, each answerable) and those it sent (oldest first).
class RecieveCashRequestsTile : public QWidget {
    Q_OBJECT
public:
    RecieveCashRequestsTile(const QList<RecieveCashRequestsResponseModel>& received,
                            const QList<RecieveCashRequestsResponseModel>& sent, QWidget* parent = nullptr);

    // The answer sent for a received row.
    static ReceiveCashRequestSocketModel answerForRow(const RecieveCashRequestsResponseModel& row, bool isAccept);
    // "asking terminal - cashier" of a received row, in the interface language.
    static QString askingLine(const RecieveCashRequestsResponseModel& row);
    // "giving terminal - cashier" of a sent row.
    static QString givingLine(const RecieveCashRequestsResponseModel& row);
    // The first 16 characters of modDate.
    static QString shortDate(const QString& modDate) { return modDate.left(16); }
};
