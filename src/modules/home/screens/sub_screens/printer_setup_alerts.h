#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <nlohmann/json_fwd.hpp>
#include <qcorotask.h>

class HomeController;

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

// The network printer dialog: a new ESC/POS printer on the network (index
// -1) or the saved network printer at index of list. Its name, IP address,
// port (9100 for a new one), paper size, whether receipts go to it (the
// default printer) and the item groups whose kitchen tickets it prints;
// Test Print sends a page to the address and port as typed; Save Printer
// checks the fields and stores the printer, or says in the dialog what is
// wrong; Remove Printer (a saved one) and Back return to the saved-printers
// dialog. The item groups are loaded before it opens. Answers the page.
QPointer<QWidget> networkPrinterAlert(int index, const nlohmann::ordered_json& list);

// The kitchen categories of the printer being set up ("printer-category-
// details"): a loading indicator, the failed text, or a row with a checkbox
// per item group of the home controller.
QWidget* printerCategoryRegion(QPointer<HomeController> home, QWidget* parent);
