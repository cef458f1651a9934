#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

// The printer setup dialogs. Only one is open at a time: each closes before
// the next opens. A tap outside the card keeps each open; the close icon
// closes it and opens nothing.

// Reads the stored list, then shows the saved-printers dialog: an add tile,
// then one tile per printer (a check badge on the default). Add runs the
// discovery and opens the discovery dialog; a printer tile loads its
// categories and opens its detail dialog; Back reopens the settings dialog.
QCoro::Task<> savedPrintersAlert();

// The discovery dialog over the home controller's discovered printers: Add
// stores a printer at once; Back empties the discovery and reopens the
// saved-printers dialog. Answers the page (null without a dialog window).
QPointer<QWidget> scanPrinterAlert();

// The detail dialog of the printer at index of list (its address too):
// Set as Default, the paper size (stored when chosen), the kitchen
// categories and the barcode label flag (stored by SAVE), Remove Printer and
// Back (both back to the saved-printers dialog). Answers the page.
QPointer<QWidget> savedPrinterDetails(const QString& address, int index, const nlohmann::ordered_json& list);
