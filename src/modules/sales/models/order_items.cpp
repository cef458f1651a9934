/*
 * Builds order lines from two JSON shapes, writes them in two others and lays out their box
 * record. Both readers begin with startFromJson and share readStatuses and readTotals; they differ
 * in where names come from, nested records in one and flat keys in the other.
 * takeOrderDetailsTotals works on a line that already exists and replaces the sums readTotals
 * made. The writers mostly use keys of their own, so their output is not meant for these readers.
 */
#include "modules/sales/models/order_items.h"

#include "common/models/order_money.h"

#include <cmath>

namespace {

// The fallback replaces only a missing text, and the result is a plain QString, so a member filled
// through this is never null afterwards.
QString textOr(const Json& j, const char* key, const char* fallback) {
    return wire::text(j, key).value_or(QString::fromUtf8(fallback));
}

// What both JSON readers share: the flags, the quantity input, the taxes, the
// notes and the returned quantity.
OrderItems startFromJson(const Json& j, const char* what) {
    mj::requireObject(j, what);
    OrderItems line;
    line.isAddonAvailable = false;
    line.isSelected = false;
    line.isNoteAvailable = std::nullopt;
    // Clears the constructor's 0.0. fromJson later puts a number here, while fromJsonForSelfOrder
    // does not touch it again, so a self-order line keeps null.
    line.addOntotal = std::nullopt;
    line.returnQtyController = QStringLiteral("");
    line.taxDetails = mj::listOf<TaxCategories>(j, "taxDetails");
    // Missing notes become an empty list, but missing taxes above stay null. The writers depend on
    // that difference: toJson leaves out "taxDetails" when it is null and writes "itemNotes" for
    // every line.
    line.itemNotes = mj::listOf<AdditionalNotes>(j, "itemNotes").value_or(QList<AdditionalNotes>());
    // Three cases are kept apart: a missing key gives an empty text, an explicit null stays null,
    // and a number or text is copied with its type. Looking the key up with find is what separates
    // the first two.
    const auto it = j.find("returnedQty");
    line.returnedQty = it == j.end() ? Json("") : *it;
    return line;
}

void readStatuses(OrderItems& line, const Json& j) {
    line.orderStatus = textOr(j, "orderStatus", "");
    line.paymentStatus = textOr(j, "paymentStatus", "");
    line.deliveryType = textOr(j, "deliveryType", "");
    line.paymentMode = textOr(j, "paymentMode", "");
    // Kept as text here, although the order itself holds its delivery status as an integer; the
    // text form lets a status sent as a number through.
    line.deliveryStatus = mj::textFormOr(j, "deliveryStatus", QStringLiteral(""));
}

// Takes "itemTotal" as the sum before tax and adds the tax to get the line's amount: 10.0 with a
// tax of 1.5 gives a totalAmount of 11.5. A reply whose "itemTotal" already contains the tax needs
// takeOrderDetailsTotals instead.
void readTotals(OrderItems& line, const Json& j) {
    const double tax = mj::parsedReal(j, "totalTax");
    line.totalTax = tax;
    line.itemTotal = mj::parsedReal(j, "itemTotal");
    line.totalAmount = *line.itemTotal + tax;
    line.purchaseCount = mj::textFormOr(j, "purchaseCount", QStringLiteral("0"));
}

} // namespace

// "itemDetails" wins over "productDetails" wherever both could supply a value, except for the
// price, which comes from the product whenever there is one. The pointers item, product and
// unitJson steer the branches below, and itemDetails and unitDetails are dereferenced only under
// the pointer that filled them.
OrderItems OrderItems::fromJson(const Json& j) {
    OrderItems line = startFromJson(j, "orderItemList");
    const Json* item = wire::object(j, "itemDetails");
    const Json* unitJson = wire::object(j, "unitDetails");
    const Json* product = wire::object(j, "productDetails");
    if (item) line.itemDetails = ItemDetails::fromJson(*item);
    else if (product) line.itemDetails = ItemDetails::fromJson(*product);
    // The same JSON object is read twice, into two record types, so the line holds the unit both
    // as its own and in the global form.
    if (unitJson) {
        line.unitDetails = UnitDetails::fromJson(*unitJson);
        line.globalinventoryUnits = GlobalinventoryUnits::fromJson(*unitJson);
    }

    if (item) line.itemName = line.itemDetails->itemName;
    else if (product) line.itemName = wire::text(*product, "itemNameEn");
    else line.itemName = QStringLiteral("");

    if (unitJson) line.unit = line.unitDetails->unitName;
    else if (product) line.unit = wire::text(*product, "itemNameEn");
    else line.unit = QStringLiteral("");

    line.orderItemId = textOr(j, "orderItemId", "");
    line.stockEffect = textOr(j, "stockEffect", "");
    // A product without a price has none; it is never the text "null".
    if (product) line.itemPrice = orec::textFormOrNull(*product, "itemPrice");
    else line.itemPrice = mj::textFormOr(j, "itemUnitPrice", QStringLiteral("0"));
    readStatuses(line, j);
    line.itemId = mj::textFormOr(j, "itemId", QStringLiteral(""));
    line.addOntotal = wire::real(j, "addOntotal").value_or(0.0);
    line.unitId = textOr(j, "unitId", "");
    readTotals(line, j);

    if (item) {
        // Prefers the name in the item's global master record and falls back to the item's own
        // name. The master and its name are tested separately because a master read from JSON can
        // be present without a name.
        const auto& master = line.itemDetails->globalInventoryItemMaster;
        line.itemNamewithtAR = master && master->itemName ? master->itemName : line.itemDetails->itemName;
    } else if (product) {
        // A "#" stands for no Arabic name and sends the reader to "itemName": "#" with "itemName"
        // "Tea" gives "Tea". A missing Arabic name does not compare equal to "#", so it stays null
        // with no fallback.
        const OptText arabic = wire::text(*product, "itemNameAr");
        line.itemNamewithtAR = arabic == QLatin1String("#") ? OptText(wire::text(*product, "itemName")) : arabic;
    } else {
        line.itemNamewithtAR = QStringLiteral("");
    }

    if (unitJson) {
        // Same preference as for the item name: the global unit's name first, then the unit's own.
        // Only null triggers the fallback; an empty text counts as a name.
        const auto& global = line.unitDetails->globalinventoryUnits;
        line.itemNameUnittAR = global && global->unitName ? global->unitName : line.unitDetails->unitName;
    } else if (product) {
        line.itemNameUnittAR = wire::text(*product, "unitNameAr");
    } else {
        line.itemNameUnittAR = QStringLiteral("");
    }
    return line;
}

// Everything comes from flat keys, so itemDetails, unitDetails and globalinventoryUnits stay
// empty, and code given such a line must use its own name members.
OrderItems OrderItems::fromJsonForSelfOrder(const Json& j) {
    OrderItems line = startFromJson(j, "orderItemList");
    line.orderItemId = textOr(j, "orderItemId", "");
    line.itemId = mj::textFormOr(j, "itemId", QStringLiteral(""));
    line.unitId = textOr(j, "unitId", "");
    line.itemName = textOr(j, "itemName", "");
    const OptText arabicName = wire::text(j, "itemNameAr");
    // Falls back to the plain name only when the Arabic one is null. Unlike fromJson, this reader
    // gives "#" no special meaning and would keep it as the name.
    line.itemNamewithtAR = arabicName ? arabicName : OptText(textOr(j, "itemName", ""));
    line.unit = textOr(j, "unitName", "");
    const OptText arabicUnit = wire::text(j, "unitNameAr");
    line.itemNameUnittAR = arabicUnit ? arabicUnit : OptText(textOr(j, "unitName", ""));
    // The key "itemUnitPrice" fills itemPrice; the member called itemUnitPrice is not set by this
    // reader.
    line.itemPrice = mj::textFormOr(j, "itemUnitPrice", QStringLiteral("0"));
    readTotals(line, j);
    readStatuses(line, j);
    return line;
}

// With "itemTotal" 11.5, of which 1.5 is tax, both totals become 11.5, where readTotals would have
// made 13.0 of them. totalTax is left as it was. Without an "itemTotal" the line does not change
// at all.
void OrderItems::takeOrderDetailsTotals(const Json& j) {
    if (!j.is_object() || !wire::member(j, "itemTotal")) return;
    // As the lite reader keeps it: the reply's total is the line's amount and
    // its own total both, and its VAT is the one the reply names.
    const double total = mj::parsedReal(j, "itemTotal");
    // Tested before the first assignment, so a total that is infinite or not a number leaves the
    // line whole and not half updated.
    if (!std::isfinite(total)) return;
    itemTotal = total;
    totalAmount = total;
    // Only a JSON number is taken. A text or a missing key keeps the taxable amount the line
    // already had, even though its totals have just changed.
    if (const Json* taxable = wire::member(j, "taxableAmount"); taxable && taxable->is_number())
        taxableAmount = taxable->get<double>();
}

Json OrderItems::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = mj::t(orderItemId);
    o["itemNamecc"] = mj::t(itemName);
    o["itemNamewithtARcc"] = mj::t(itemNamewithtAR);
    o["unitcc"] = mj::t(unit);
    o["itemPricecc"] = mj::t(itemPrice);
    o["isPluItem"] = isPluItem;
    // Whole halalas on the wire: the line keeps its exact amount, which the
    // order rounds once with the others.
    o["totalAmountcc"] = totalAmount ? Json(order_money::wire(*totalAmount)) : Json();
    o["itemNameUnittARcc"] = mj::t(itemNameUnittAR);
    o["itemDetailscc"] = itemDetails ? itemDetails->toJson() : Json();
    o["unitDetailscc"] = unitDetails ? unitDetails->toJson() : Json();
    o["itemTotalcc"] = mj::r(itemTotal);
    o["totalTaxcc"] = mj::r(totalTax);
    o["stockEffect"] = mj::t(stockEffect);
    o["taxableAmount"] = mj::r(taxableAmount);
    o["addOnTotal"] = mj::r(addOntotal);
    o["pluBarcode"] = mj::t(pluBarcode);
    o["offlineOrderItemId"] = mj::t(offlineOrderItemId);
    // Left out when null, unlike the ids around it, whose keys are written for every line.
    if (orderId) o["orderId"] = mj::t(orderId);
    o["itemId"] = mj::t(itemId);
    o["unitId"] = mj::t(unitId);
    o["purchaseCount"] = mj::t(purchaseCount);
    if (taxDetails) o["taxDetails"] = mj::listJson(*taxDetails);
    // Both note lists go out as an empty array when null, so the receiver finds an array under
    // these keys in every case.
    o["additionalNotes"] = additionalNotes ? mj::listJson(*additionalNotes) : Json::array();
    o["itemNotes"] = itemNotes ? mj::listJson(*itemNotes) : Json::array();
    return o;
}

// The totals go out under plain keys here, without the "cc" of toJson, and totalAmount is not
// written.
Json OrderItems::toJsonReserv() const {
    Json o = Json::object();
    o["itemId"] = mj::t(itemId);
    o["unitId"] = mj::t(unitId);
    o["itemNamecc"] = mj::t(itemName);
    o["itemNamewithtARcc"] = mj::t(itemNamewithtAR);
    o["unitcc"] = mj::t(unit);
    o["itemPricecc"] = mj::t(itemPrice);
    o["itemUnitPrice"] = mj::t(itemUnitPrice);
    o["isPluItem"] = isPluItem;
    o["pluBarcode"] = mj::t(pluBarcode);
    o["purchaseCount"] = mj::t(purchaseCount);
    o["totalTax"] = mj::r(totalTax);
    o["itemTotal"] = mj::r(itemTotal);
    // Notes use their own toJsonReserv, which adds each note's taxes to what its toJson writes. A
    // null list still gives an empty array.
    Json notes = Json::array();
    if (itemNotes)
        for (const AdditionalNotes& note : *itemNotes) notes.push_back(note.toJsonReserv());
    o["itemNotes"] = notes;
    return o;
}

// The box fields; the JSON readers and writers above are the line's own.
// Every stored member is taken from its number: a missing number is null,
// whatever the constructor's default.
const rt::Table<OrderItems>& OrderItems::fields() {
    using F = rt::Row<OrderItems>;
    using L = OrderItems;
    // The numbers identify members in stored lines and must not be reused or swapped. isPluItem
    // and pluBarcode have no row although both writers send them, so a line read back from its box
    // no longer carries them.
    static const rt::Field<L> rows[] = {
        F::text(nullptr, 0, &L::purchaseCount),
        F::real(nullptr, 1, &L::totalTax),
        F::text(nullptr, 2, &L::orderStatus),
        F::text(nullptr, 3, &L::paymentStatus),
        F::text(nullptr, 4, &L::deliveryStatus),
        F::text(nullptr, 5, &L::deliveryType),
        F::text(nullptr, 6, &L::paymentMode),
        F::list<&L::itemNotes>(nullptr, 7),
        F::text(nullptr, 8, &L::addDate),
        F::text(nullptr, 9, &L::modDate),
        F::real(nullptr, 10, &L::addOntotal),
        F::record<&L::unitDetails>(nullptr, 11),
        F::text(nullptr, 12, &L::itemUnitPrice),
        F::record<&L::itemDetails>(nullptr, 13),
        F::raw(nullptr, 14, &L::returnedQty, rec::jsonBox),
        F::text(nullptr, 15, &L::itemId),
        F::boolean(nullptr, 16, &L::isAddonAvailable),
        F::boolean(nullptr, 17, &L::isNoteAvailable),
        F::text(nullptr, 18, &L::stockEffect),
        F::text(nullptr, 19, &L::orderItemId),
        F::text(nullptr, 20, &L::orderId),
        F::text(nullptr, 21, &L::unitId),
        F::text(nullptr, 22, &L::itemName),
        F::text(nullptr, 23, &L::itemPrice),
        F::real(nullptr, 24, &L::taxPercentage),
        F::real(nullptr, 25, &L::taxAmount),
        F::real(nullptr, 26, &L::totalAmount),
        F::real(nullptr, 27, &L::itemTotal),
        F::boolean(nullptr, 28, &L::isSelected),
        F::text(nullptr, 29, &L::returnQuantity),
        F::text(nullptr, 30, &L::unit),
        F::text(nullptr, 31, &L::itemNamewithtAR),
        F::text(nullptr, 32, &L::itemNameUnittAR),
        F::list<&L::taxDetails>(nullptr, 33),
        F::list<&L::additionalNotes>(nullptr, 34),
        F::record<&L::globalinventoryUnits>(nullptr, 35),
        F::record<&L::globalInventoryItemMaster>(nullptr, 36),
        F::text(nullptr, 37, &L::groupId),
        F::text(nullptr, 38, &L::displayOrderId),
        F::text(nullptr, 39, &L::offlineItemId),
        F::text(nullptr, 40, &L::offlineOrderItemId),
        F::boolean(nullptr, 41, &L::notesAvailable),
        F::real(nullptr, 42, &L::taxableAmount),
    };
    static const rt::Table<L> table(rt::anyValue(), rows);
    return table;
}
