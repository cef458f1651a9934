// What the sales dialogs need of the engine beyond the cart operations.
#include "modules/sales/controllers/sales_controller.h"

// Flattens one addon into a note of type ADDON; when its item or unit details are absent, the
// matching fields keep their defaults.
AdditionalNotes SalesController::addonEntry(const ItemAddons& addon) {
    AdditionalNotes entry;
    entry.noteType = QStringLiteral("ADDON");
    if (const auto& d = addon.addOnItemDetails) {
        entry.addOnitemId = d->addOnItemId;
        entry.addOnItemName = d->addOnItemName;
        entry.addOnItemNameAr = d->addOnItemNameAr;
        if (d->addOnTaxId) entry.taxId = QString::number(*d->addOnTaxId);
    }
    if (const auto& u = addon.addOnUnitDetails) {
        entry.addOnUnitId = u->unitId;
        entry.addOnUnitName = u->unitName;
        entry.addOnUnitNameAr = u->unitNameAr;
    }
    entry.price = addon.price;
    entry.quantity = addon.qty;
    // Quantity 2 at price 1.5 gives 3.0; a missing quantity counts as 0, not 1, so the total is
    // then 0 even with a price.
    entry.itemTotal = addon.qty.value_or(0.0) * addon.price.value_or(0.0);
    entry.taxDetails = addTaxdetailsAddons(addon.addOnItemDetails);
    return entry;
}
