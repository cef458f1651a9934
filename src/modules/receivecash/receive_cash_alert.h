#pragma once

#include "modules/receivecash/models/receive_cash_request_socket_model.h"

#include <functional>
#include <qcorotask.h>

// Opens the cash-transfer popup with the home controller's received requests
// and answers; completes once it is on screen. A test may install its own
// popup in place of the widget one.
QCoro::Task<> receiveCashRequestAlert();
void setReceiveCashRequestPopup(std::function<QCoro::Task<>()> openPopup);

// The answer that the popup sends for a received "RECEIVE_CASH" entry.
ReceiveCashRequestSocketModel popupAnswer(const ReceiveCashRequestSocketModel& entry, bool isAccept);

// Answers the received entry at index of the home controller's list. The
// entry leaves the list only when the backend confirmed the answer; a failed
// answer keeps it (the failed toast has been shown) so it can be answered
// again. The popup closes once all three lists are empty.
QCoro::Task<> answerReceivedCashRequest(int index, bool isAccept);

// Closes the popup (the top dialog).
void closeReceiveCashPopup();
