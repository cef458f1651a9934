#pragma once

#include <QString>

// What the module buttons of the desktop home page's top bar do. Each resets
// what the module left behind, checks the cashier's permission and, when no
// day is open on this terminal, shows the counters instead.
namespace top_bar {

// The permission codes of the buttons.
inline constexpr qint64 kSalesCode = 368;
inline constexpr qint64 kReceiveCashCode = 369;
inline constexpr qint64 kSalesReturnCode = 590;

// A day is open on this terminal: both the counter and the shift are known.
bool dayOpen();
// The cashier holds the permission code.
bool permitted(qint64 code);
// The merchant allows returns ("Y") and the cashier holds 590.
bool returnPermitted();
// The merchant allows returns at all.
bool returnAllowedByMerchant();
// The reservation button exists for this merchant type.
bool reservationShown();

// The toasts of a tap refused offline or without the permission.
void offlineToast();
void permissionToast();
// The views of the previous module that follow the socket are closed.
void closeSocketViews();
// No day open: the counter view with its opening form closed and the counters
// reloaded when the cashier is permitted, else the permission toast.
void showCounters(bool allowed);

void onReservationTap();
void onSalesTap();
void onReceiveCashTap();
void onSalesReturnTap();

} // namespace top_bar
