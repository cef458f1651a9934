#pragma once

#include <functional>
#include <qcorotask.h>

// What the entries of the desktop home page's menu do. Each is handed the
// closing of the menu and calls it where the entry closes the menu: before
// acting, after acting, or not at all when the menu stays open.
namespace home_menu {

using CloseMenu = std::function<void()>;

// The live orders tile exists for this merchant type (not "FUEL" or "STORE").
bool liveOrdersShown();

// Sync data: with an open day, the history and tab reset and the upload
// lists rebuilt; true when the sync dialog is to open.
QCoro::Task<bool> syncData(CloseMenu close);
void liveOrders(const CloseMenu& close);
void terminal(const CloseMenu& close);
// Close terminal; with an open day and the permission, waits for the report.
QCoro::Task<> closeTerminal(CloseMenu close);
// The invoice list from its first page; works offline too.
QCoro::Task<> invoiceList(CloseMenu close);
QCoro::Task<> language(bool arabic, CloseMenu close);
QCoro::Task<> theme(CloseMenu close);
// The support chat page in the system's browser; the menu stays open.
void support();
// Sign out: offline refused; online true, the confirmation is to open above
// the menu.
bool signOut(const CloseMenu& close);

} // namespace home_menu
