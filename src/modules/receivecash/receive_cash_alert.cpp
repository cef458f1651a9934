#include "modules/receivecash/receive_cash_alert.h"

namespace {
std::function<QCoro::Task<>()>& popup() {
    static std::function<QCoro::Task<>()> open;
    return open;
}
} // namespace

void setReceiveCashRequestPopup(std::function<QCoro::Task<>()> openPopup) { popup() = std::move(openPopup); }

QCoro::Task<> receiveCashRequestAlert() {
    if (popup()) co_await popup()();
}
