#pragma once

#include "common/components/tick_filter_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>

class LiveOrderController;
class QWidget;

// The order-type filter of the live orders board.
namespace live_filter {

using Tile = TickFilterTile;

// The tiles the merchant type offers, in the dialog's order.
QList<Tile> tilesFor(const QString& merchantType);
// 190 for a retail store, which has two tiles; 270 otherwise.
int dialogHeight(const QString& merchantType);
// A tile tap: the whole tab list (not the search's rows) narrowed to the
// orders whose type code maps to key; a code the map does not know matches
// no tile.
void chooseType(LiveOrderController& board, const QString& key);

} // namespace live_filter

// Opens the filter dialog and returns at once; the dialog stays open until
// its "Close" is tapped. Returns the dialog's page.
QWidget* liveFilterAlertTile();
