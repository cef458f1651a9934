#pragma once

// The order lines this till's kitchen printers have printed. Reopening a
// saved order loads all its lines into the cart; only the lines a printer has
// not printed get a ticket then, or the kitchen cooks them twice. A line is
// counted only once its ticket reached the printer: a ticket that did not
// print leaves its lines to print on the next load. The list lives in the
// settings store, so a restart or a user switch does not forget it.

#include "modules/printer/category/category_print_model.h"
#include "modules/sales/models/order_items.h"
#include "utils/wire_json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <qcorotask.h>

namespace kitchen_sent_lines {

inline constexpr const char* kSettingsKey = "KITCHEN_SENT_LINES";
// The most recent entries kept: some days of a busy kitchen.
inline constexpr int kKept = 5000;

// The names a line goes by: the backend's line id and, for a line taken
// offline, its offline line id, which the backend keeps on the line when the
// order is synced and gets a line id of its own. None for a cart line not
// yet saved.
QStringList keysOf(const OrderItems& line);
// Gives each line the offline id its line of the backend's order JSON (an
// object with "orderItemList") carries, matched by the backend's line id. The
// order records do not keep that id; the kitchen's memory needs it.
void takeOfflineIds(QList<OrderItems>& lines, const Json& order);
// Gives each line without an item group the group its line of the backend's
// order JSON names ("itemDetails" then "selectedGroup" then "itemgroupId", or
// the line's own "groupId"), matched by the backend's line id; the short form
// of an order's details keeps no group, and a line without one reaches no
// kitchen printer.
void takeItemGroups(QList<OrderItems>& lines, const Json& order);
// The printer a ticket goes to: its address and its port.
QString printerOf(const CategoryPrintModel& ticket);

// What the printers have had: pairs of a printer and a line's name, and the
// names kept before printers were told apart, which count for every printer.
struct Sent {
    QSet<QString> entries;
};
QCoro::Task<Sent> load();
// Whether that printer has printed the line (under any of its names).
bool wasSent(const Sent& sent, const OrderItems& line, const QString& printer);
// Remembers the lines as printed on that printer.
QCoro::Task<> remember(QList<OrderItems> lines, QString printer);
// Takes out of each ticket the lines its printer has printed; a ticket left
// without lines goes.
void dropSent(QList<CategoryPrintModel>& tickets, const Sent& sent);

} // namespace kitchen_sent_lines
