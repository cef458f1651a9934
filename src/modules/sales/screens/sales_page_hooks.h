#pragma once

#include <QString>
#include <functional>

class QWidget;
struct StoreItemsModel;

// Views of the sales page that other sales screens provide; the application
// sets them where those screens are built.
namespace SalesPageHooks {
// Opens the fuel quantity dialog with its title, the entry and the unit's
// sale price. Unset: nothing opens.
inline std::function<void(const QString& title, const StoreItemsModel& entry, double unitPrice)>
    openFuelDialog;
// The delivery company grid shown in place of the catalogue. Unset: a
// placeholder.
inline std::function<QWidget*()> deliveryList;
} // namespace SalesPageHooks
