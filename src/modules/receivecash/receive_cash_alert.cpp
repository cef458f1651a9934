/*
 * Opens the popup for cash-transfer requests and sends the cashier's answers to them. Answering
 * copies the entry from the home controller's list, builds the reply, waits for the receive-cash
 * controller to send it, and only then changes the list. Since controllers and lists can change
 * during each wait, the pointers are guarded and the entry is looked up anew.
 */
#include "modules/receivecash/receive_cash_alert.h"

#include "modules/home/controllers/home_controller.h"
#include "modules/receivecash/controllers/receive_cash_controller.h"
#include "modules/receivecash/views/receive_cash_popup.h"
#include "platform/navigation.h"
#include "platform/registry.h"

#include <QPointer>

namespace {
// Holds the installed opener; it is empty until one is set, and setting an empty function brings
// the widget popup back.
std::function<QCoro::Task<>()>& popup() {
    static std::function<QCoro::Task<>()> open;
    return open;
}

} // namespace

void setReceiveCashRequestPopup(std::function<QCoro::Task<>()> openPopup) { popup() = std::move(openPopup); }

QCoro::Task<> receiveCashRequestAlert() {
    if (popup()) {
        // The first call fetches the stored function, the second runs it.
        co_await popup()();
        co_return;
    }
    openReceiveCashPopup();
}

void closeReceiveCashPopup() {
    if (Navigation* n = nav()) n->back();
}

ReceiveCashRequestSocketModel popupAnswer(const ReceiveCashRequestSocketModel& entry, bool isAccept) {
    ReceiveCashRequestSocketModel answer;
    answer.msgFor = QStringLiteral("CASH_ACCEPT_REJECT");
    answer.isAccept = isAccept;
    answer.requestId = entry.requestId;
    answer.amount = entry.amount;
    answer.fromTerminalId = entry.fromTerminalId;
    answer.fromTerminalName = entry.fromTerminalName;
    // A missing Arabic name is filled with the other name, so the receiver has something to show
    // in either language.
    answer.fromTerminalNameArabic = entry.fromTerminalNameArabic ? entry.fromTerminalNameArabic : entry.fromTerminalName;
    answer.cashierName = entry.cashierName;
    answer.toTerminalId = entry.toTerminalId;
    answer.toTerminalName = entry.toTerminalName;
    answer.toTerminalNameArabic = entry.toTerminalNameArabic ? entry.toTerminalNameArabic : entry.toTerminalName;
    return answer;
}

QCoro::Task<> answerReceivedCashRequest(int index, bool isAccept) {
    QPointer<ReceiveCashController> cash = ensureRegistered<ReceiveCashController>();
    QPointer<HomeController> home = Registry::instance().find<HomeController>();
    if (!cash || !home || index < 0 || index >= home->receivedCashRequests.size()) co_return;
    // Copied by value, because the list may shrink or move during the wait below and a reference
    // into it would dangle.
    const ReceiveCashRequestSocketModel entry = home->receivedCashRequests.at(index);
    const ReceiveCashRequestSocketModel answer = popupAnswer(entry, isAccept);
    const QString requestId = entry.requestId;
    const bool answered = co_await cash->acceptOrRejectReciveCashRequest(isAccept, requestId, answer);
    // The controller may be destroyed during the wait; the guarded pointer is then null. The same
    // holds after the removal below.
    if (!home) co_return;
    if (answered) {
        // Found again by its id: other entries may have arrived or left meanwhile.
        int at = -1;
        for (int i = 0; i < home->receivedCashRequests.size(); ++i)
            if (home->receivedCashRequests.at(i).requestId == requestId) at = i;
        if (at >= 0) co_await home->removeReciveCashScketNotificationItem(at);
        if (!home) co_return;
        if (home->receivedCashRequests.isEmpty() && home->acceptedCashRequests.isEmpty() &&
            home->rejectedCashRequests.isEmpty())
            closeReceiveCashPopup();
    }
    // Runs after a failed answer too, so the region listening to this id is rebuilt in both cases.
    home->update({QStringLiteral("receive-cash-socket")});
}
