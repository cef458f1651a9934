#include "modules/sales/models/order_items.h"

using namespace mj;

namespace {

QString textOr(const Json& j, const char* key, const char* fallback) {
    return wire::text(j, key).value_or(QString::fromUtf8(fallback));
}

// What both JSON readers share: the flags, the quantity input, the taxes, the
// notes and the returned quantity.
OrderItems startFromJson(const Json& j, const char* what) {
    requireObject(j, what);
    OrderItems line;
    line.isAddonAvailable = false;
    line.isSelected = false;
    line.isNoteAvailable = std::nullopt;
    line.addOntotal = std::nullopt;
    line.returnQtyController = QStringLiteral("");
    line.taxDetails = listOf<TaxCategories>(j, "taxDetails");
    line.itemNotes = listOf<AdditionalNotes>(j, "itemNotes").value_or(QList<AdditionalNotes>());
    const auto it = j.find("returnedQty");
    line.returnedQty = it == j.end() ? Json("") : *it;
    return line;
}

void readStatuses(OrderItems& line, const Json& j) {
    line.orderStatus = textOr(j, "orderStatus", "");
    line.paymentStatus = textOr(j, "paymentStatus", "");
    line.deliveryType = textOr(j, "deliveryType", "");
    line.paymentMode = textOr(j, "paymentMode", "");
    line.deliveryStatus = textFormOr(j, "deliveryStatus", QStringLiteral(""));
}

void readTotals(OrderItems& line, const Json& j) {
    const double tax = mj::parsedReal(j, "totalTax");
    line.totalTax = tax;
    line.itemTotal = mj::parsedReal(j, "itemTotal");
    line.totalAmount = *line.itemTotal + tax;
    line.purchaseCount = textFormOr(j, "purchaseCount", QStringLiteral("0"));
}

} // namespace

OrderItems OrderItems::fromJson(const Json& j) {
    OrderItems line = startFromJson(j, "orderItemList");
    const Json* item = wire::object(j, "itemDetails");
    const Json* unitJson = wire::object(j, "unitDetails");
    const Json* product = wire::object(j, "productDetails");
    if (item) line.itemDetails = ItemDetails::fromJson(*item);
    else if (product) line.itemDetails = ItemDetails::fromJson(*product);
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
    else line.itemPrice = textFormOr(j, "itemUnitPrice", QStringLiteral("0"));
    readStatuses(line, j);
    line.itemId = textFormOr(j, "itemId", QStringLiteral(""));
    line.addOntotal = wire::real(j, "addOntotal").value_or(0.0);
    line.unitId = textOr(j, "unitId", "");
    readTotals(line, j);

    if (item) {
        const auto& master = line.itemDetails->globalInventoryItemMaster;
        line.itemNamewithtAR = master && master->itemName ? master->itemName : line.itemDetails->itemName;
    } else if (product) {
        const OptText arabic = wire::text(*product, "itemNameAr");
        line.itemNamewithtAR = arabic == QLatin1String("#") ? wire::text(*product, "itemName") : arabic;
    } else {
        line.itemNamewithtAR = QStringLiteral("");
    }

    if (unitJson) {
        const auto& global = line.unitDetails->globalinventoryUnits;
        line.itemNameUnittAR = global && global->unitName ? global->unitName : line.unitDetails->unitName;
    } else if (product) {
        line.itemNameUnittAR = wire::text(*product, "unitNameAr");
    } else {
        line.itemNameUnittAR = QStringLiteral("");
    }
    return line;
}

OrderItems OrderItems::fromJsonForSelfOrder(const Json& j) {
    OrderItems line = startFromJson(j, "orderItemList");
    line.orderItemId = textOr(j, "orderItemId", "");
    line.itemId = textFormOr(j, "itemId", QStringLiteral(""));
    line.unitId = textOr(j, "unitId", "");
    line.itemName = textOr(j, "itemName", "");
    const OptText arabicName = wire::text(j, "itemNameAr");
    line.itemNamewithtAR = arabicName ? arabicName : OptText(textOr(j, "itemName", ""));
    line.unit = textOr(j, "unitName", "");
    const OptText arabicUnit = wire::text(j, "unitNameAr");
    line.itemNameUnittAR = arabicUnit ? arabicUnit : OptText(textOr(j, "unitName", ""));
    line.itemPrice = textFormOr(j, "itemUnitPrice", QStringLiteral("0"));
    readTotals(line, j);
    readStatuses(line, j);
    return line;
}

Json OrderItems::toJson() const {
    Json o = Json::object();
    o["orderItemId"] = t(orderItemId);
    o["itemNamecc"] = t(itemName);
    o["itemNamewithtARcc"] = t(itemNamewithtAR);
    o["unitcc"] = t(unit);
    o["itemPricecc"] = t(itemPrice);
    o["isPluItem"] = isPluItem;
    o["totalAmountcc"] = r(totalAmount);
    o["itemNameUnittARcc"] = t(itemNameUnittAR);
    o["itemDetailscc"] = itemDetails ? itemDetails->toJson() : Json();
    o["unitDetailscc"] = unitDetails ? unitDetails->toJson() : Json();
    o["itemTotalcc"] = r(itemTotal);
    o["totalTaxcc"] = r(totalTax);
    o["stockEffect"] = t(stockEffect);
    o["taxableAmount"] = r(taxableAmount);
    o["addOnTotal"] = r(addOntotal);
    o["pluBarcode"] = t(pluBarcode);
    o["offlineOrderItemId"] = t(offlineOrderItemId);
    if (orderId) o["orderId"] = t(orderId);
    o["itemId"] = t(itemId);
    o["unitId"] = t(unitId);
    o["purchaseCount"] = t(purchaseCount);
    if (taxDetails) o["taxDetails"] = listJson(*taxDetails);
    o["additionalNotes"] = additionalNotes ? listJson(*additionalNotes) : Json::array();
    o["itemNotes"] = itemNotes ? listJson(*itemNotes) : Json::array();
    return o;
}

Json OrderItems::toJsonReserv() const {
    Json o = Json::object();
    o["itemId"] = t(itemId);
    o["unitId"] = t(unitId);
    o["itemNamecc"] = t(itemName);
    o["itemNamewithtARcc"] = t(itemNamewithtAR);
    o["unitcc"] = t(unit);
    o["itemPricecc"] = t(itemPrice);
    o["itemUnitPrice"] = t(itemUnitPrice);
    o["isPluItem"] = isPluItem;
    o["pluBarcode"] = t(pluBarcode);
    o["purchaseCount"] = t(purchaseCount);
    o["totalTax"] = r(totalTax);
    o["itemTotal"] = r(itemTotal);
    Json notes = Json::array();
    if (itemNotes)
        for (const AdditionalNotes& note : *itemNotes) notes.push_back(note.toJsonReserv());
    o["itemNotes"] = notes;
    return o;
}

OrderItems OrderItemsAdapter::readValue(BinaryReader& reader) const {
    const RecordFields f = RecordFields::read(reader);
    // Every stored member is taken from its number: a missing number is null,
    // whatever the constructor's default.
    OrderItems line;
    line.purchaseCount = f[0].as<QString>();
    line.totalTax = f[1].as<double>();
    line.orderStatus = f[2].as<QString>();
    line.paymentStatus = f[3].as<QString>();
    line.deliveryStatus = f[4].as<QString>();
    line.deliveryType = f[5].as<QString>();
    line.paymentMode = f[6].as<QString>();
    line.itemNotes = rec::listOf<AdditionalNotes>(f[7]);
    line.addDate = f[8].as<QString>();
    line.modDate = f[9].as<QString>();
    line.addOntotal = f[10].as<double>();
    line.unitDetails = f[11].as<UnitDetails>();
    line.itemUnitPrice = f[12].as<QString>();
    line.itemDetails = f[13].as<ItemDetails>();
    line.returnedQty = rec::toJsonValue(f[14]);
    line.itemId = f[15].as<QString>();
    line.isAddonAvailable = f[16].as<bool>();
    line.isNoteAvailable = f[17].as<bool>();
    line.stockEffect = f[18].as<QString>();
    line.orderItemId = f[19].as<QString>();
    line.orderId = f[20].as<QString>();
    line.unitId = f[21].as<QString>();
    line.itemName = f[22].as<QString>();
    line.itemPrice = f[23].as<QString>();
    line.taxPercentage = f[24].as<double>();
    line.taxAmount = f[25].as<double>();
    line.totalAmount = f[26].as<double>();
    line.itemTotal = f[27].as<double>();
    line.isSelected = f[28].as<bool>();
    line.returnQuantity = f[29].as<QString>();
    line.unit = f[30].as<QString>();
    line.itemNamewithtAR = f[31].as<QString>();
    line.itemNameUnittAR = f[32].as<QString>();
    line.taxDetails = rec::listOf<TaxCategories>(f[33]);
    line.additionalNotes = rec::listOf<AdditionalNotes>(f[34]);
    line.globalinventoryUnits = f[35].as<GlobalinventoryUnits>();
    line.globalInventoryItemMaster = f[36].as<GlobalInventoryItemMaster>();
    line.groupId = f[37].as<QString>();
    line.displayOrderId = f[38].as<QString>();
    line.offlineItemId = f[39].as<QString>();
    line.offlineOrderItemId = f[40].as<QString>();
    line.notesAvailable = f[41].as<bool>();
    line.taxableAmount = f[42].as<double>();
    return line;
}

void OrderItemsAdapter::writeValue(BinaryWriter& w, const OrderItems& l) const {
    w.writeByte(43);
    rec::field(w, 0, l.purchaseCount);
    rec::field(w, 1, l.totalTax);
    rec::field(w, 2, l.orderStatus);
    rec::field(w, 3, l.paymentStatus);
    rec::field(w, 4, l.deliveryStatus);
    rec::field(w, 5, l.deliveryType);
    rec::field(w, 6, l.paymentMode);
    rec::field(w, 7, rec::listValue(l.itemNotes));
    rec::field(w, 8, l.addDate);
    rec::field(w, 9, l.modDate);
    rec::field(w, 10, l.addOntotal);
    rec::field(w, 11, l.unitDetails);
    rec::field(w, 12, l.itemUnitPrice);
    rec::field(w, 13, l.itemDetails);
    rec::field(w, 14, rec::fromJsonValue(l.returnedQty));
    rec::field(w, 15, l.itemId);
    rec::field(w, 16, l.isAddonAvailable);
    rec::field(w, 17, l.isNoteAvailable);
    rec::field(w, 18, l.stockEffect);
    rec::field(w, 19, l.orderItemId);
    rec::field(w, 20, l.orderId);
    rec::field(w, 21, l.unitId);
    rec::field(w, 22, l.itemName);
    rec::field(w, 23, l.itemPrice);
    rec::field(w, 24, l.taxPercentage);
    rec::field(w, 25, l.taxAmount);
    rec::field(w, 26, l.totalAmount);
    rec::field(w, 27, l.itemTotal);
    rec::field(w, 28, l.isSelected);
    rec::field(w, 29, l.returnQuantity);
    rec::field(w, 30, l.unit);
    rec::field(w, 31, l.itemNamewithtAR);
    rec::field(w, 32, l.itemNameUnittAR);
    rec::field(w, 33, rec::listValue(l.taxDetails));
    rec::field(w, 34, rec::listValue(l.additionalNotes));
    rec::field(w, 35, l.globalinventoryUnits);
    rec::field(w, 36, l.globalInventoryItemMaster);
    rec::field(w, 37, l.groupId);
    rec::field(w, 38, l.displayOrderId);
    rec::field(w, 39, l.offlineItemId);
    rec::field(w, 40, l.offlineOrderItemId);
    rec::field(w, 41, l.notesAvailable);
    rec::field(w, 42, l.taxableAmount);
}
