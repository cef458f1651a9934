#pragma once

// The order lines this till has given the kitchen. Reopening a saved order
// loads all its lines into the cart; only the lines the kitchen has not had
// get a ticket then, or the kitchen cooks them twice. The list lives in the
// settings store, so a restart or a user switch does not forget it.

#include "modules/sales/models/order_items.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <qcorotask.h>

namespace kitchen_sent_lines {

inline constexpr const char* kSettingsKey = "KITCHEN_SENT_LINES";
// The most recent lines kept: some days of a busy kitchen.
inline constexpr int kKept = 5000;

// A line's key: the backend's order line id; none for a line without one
// (a cart line not yet saved).
std::optional<QString> keyOf(const OrderItems& line);
// The keys remembered.
QCoro::Task<QSet<QString>> load();
// Remembers the lines (those with a key) as given to the kitchen.
QCoro::Task<> remember(QList<OrderItems> lines);
// The lines whose key is not among sent, in their order; a line without a
// key has not been sent.
QList<OrderItems> notYetSent(const QList<OrderItems>& lines, const QSet<QString>& sent);

} // namespace kitchen_sent_lines
