#pragma once

#include <functional>
#include <qcorotask.h>

// Opens the cash-transfer popup with the home controller's received requests
// and answers. The cash-transfer screens install the popup; until then
// nothing opens.
QCoro::Task<> receiveCashRequestAlert();
void setReceiveCashRequestPopup(std::function<QCoro::Task<>()> openPopup);
