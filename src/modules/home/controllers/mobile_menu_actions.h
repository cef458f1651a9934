#pragma once

#include <QString>
#include <qcorotask.h>

// What the entries of the mobile menu do. The mobile layout has no top bar,
// so its menu also carries the module entries, and it moves between modules
// by named routes. Entries that close the menu close the top dialog.
namespace mobile_menu {

// The names under which the awaited entries refuse a second tap while
// their steps run.
inline const QString kReservationEntry = QStringLiteral("mobile-reservation");
inline const QString kLiveOrderEntry = QStringLiteral("mobile-live-order");
inline const QString kCloseTerminalEntry = QStringLiteral("mobile-close-terminal");
inline const QString kInvoiceListEntry = QStringLiteral("mobile-invoice-list");
inline const QString kSyncDataEntry = QStringLiteral("mobile-sync-data");

// Closes the menu (the top dialog).
void closeMenu();
// The counters again: the chosen counter forgotten, the counter list
// reloaded without waiting, and the counters' route opened.
void reloadCounters(const QString& route);

// Reservations are not offered to fuel stations and stores; live orders not
// to fuel stations.
bool reservationShown();
bool liveOrderShown();

// The language row: the switch's new value is kept, the menu closed, then
// the till turns to the language the row names (the one not in force).
QCoro::Task<> onLanguageSwitch(bool on);
// The online row: the same switch as on the desktop, without toasts. The
// menu stays open.
void onOnlineSwitch(bool on);

void onSalesTap();
void onTerminalTap();
QCoro::Task<> onReservationTap();
void onReceiveCashTap();
void onSalesReturnTap();
QCoro::Task<> onCloseTerminalTap();
QCoro::Task<> onLiveOrderTap();
QCoro::Task<> onInvoiceListTap();
// Refreshes the upload lists and opens the sync page above the open menu.
QCoro::Task<> onSyncDataTap();
QCoro::Task<> onThemeTap();
// Closes the menu; offline the sign-out is refused, online the confirmation
// opens.
void onSignOutTap();

} // namespace mobile_menu
