#pragma once

#include "common/components/tick_filter_dialog.h"

#include <QList>
#include <QString>

class SalesController;

// The order-type filter of the invoice list: one option per order type the
// merchant's business has, ticked when it is the filter in force.
namespace invoice_type_filter {

// key: the filter value ("take_out_label", "eat_in_label", "delivery_label",
// "drive_thru_label"); label: the translation key shown.
using Option = TickFilterTile;
// The options of the business, in their order.
QList<Option> options(const QString& merchantType);
// Shows the loaded invoices whose order type is key (rebuilt from every
// loaded invoice, whatever was shown before).
void choose(SalesController* sales, const QString& key);
// Shows every loaded invoice again; the filter becomes "ALL".
void reset(SalesController* sales);

} // namespace invoice_type_filter

// Opens the filter dialog over the invoice list; a choice applies at once
// and the dialog stays until it is closed.
void deliveryTypeFilterAlert();
