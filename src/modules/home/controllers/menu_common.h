#pragma once

#include "common/models/fetch_data_request_model.h"

#include <QString>
#include <functional>
#include <qcorotask.h>

// The steps that the desktop menu and the mobile menu share: the user card's
// name, the online switch, the invoice list load, the sync refresh, the
// sign-out confirmation and the guard that lets an entry's awaited steps run
// once at a time.
namespace menu_common {

// Live orders are open to a holder of either code; closing the day needs 692.
inline constexpr qint64 kLiveOrderCode = 459;
inline constexpr qint64 kLiveOrderOtherCode = 689;
inline constexpr qint64 kCloseTerminalCode = 692;
// The user card shows at most this many characters of the merchant's name.
inline constexpr int kMerchantNameMax = 17;

// The interface is English (the translation of "01_rtl" is "left").
bool englishLayout();
// The user holds 459 or 689.
bool liveOrderPermitted();

// A merchant's name as the user card shows it: upper case, and past
// kMerchantNameMax characters its first kMerchantNameMax followed by "...".
QString cardName(const QString& name);
// The signed-in merchant's name in the language in force, as the card shows it.
QString merchantCardName();

// Asks the connectivity layer once for the connection kinds now available:
// true unless the first is none. A check that reports no kinds at all counts
// as no connection.
bool connectionAvailable();
// The cashier's online switch. On: online only when a connection is
// available (else the till stays offline and nothing is shown); off: offline
// by choice. withToasts shows the online or offline mode toast of the change.
// Either way "offline-switch" is announced; nothing is reloaded.
void switchOnline(bool on, bool withToasts);

// The first page of the invoice list: the merchant's company and branch,
// page 1 of 50, newest first.
FetchDataRequestModel invoiceListRequest();
// Shows the sales module with its invoice list, then loads the first page.
QCoro::Task<> loadInvoiceList();

// Empties the three backup paths and rebuilds the upload lists.
QCoro::Task<> refreshSyncData();

// The sign-out confirmation, above what is open, widthFraction of the
// window's width wide and a fifth of its height high; "yes_label" signs out.
// It builds a dialog, so it is defined beside the menu's views.
void openSignOutConfirmation(double widthFraction);

// One run at a time per entry: while the steps started under entry run, a
// second tap on it is ignored (steps is not called). The mark outlives the
// menu, so a menu opened again meanwhile cannot start the steps twice either.
QCoro::Task<> runAlone(QString entry, std::function<QCoro::Task<>()> steps);
bool isRunning(const QString& entry);

} // namespace menu_common
