// The cart of the sales controller: lines built from catalogue entries, the
// merge of a repeated item, notes and add-ons, the number pad, removal,
// clearing, price lists and the order amount.
//
// The order amount is always the sum of the lines as they stand, recomputed
// after each change: lowering it by subtraction drifted, went wrong for fuel
// lines (whose total is not quantity x unit price) and could not start again
// from an amount of 0.
#include "modules/sales/controllers/sales_controller.h"

#include "common/models/order_money.h"

#include "common/components/amount_input.h"
#include "common/controllers/common_controller.h"
#include "common/services/dio_services.h"
#include "common/services/feedback_routines.h"
#include "modules/authentication/controllers/auth_controller.h"
#include "modules/sales/controllers/order_money_of.h"
#include "modules/sales/controllers/order_tax.h"
#include "modules/sales/controllers/sales_reply.h"
#include "modules/sales/models/store_items_model.h"
#include "modules/terminal/controllers/terminal_controller.h"
#include "platform/registry.h"
#include "platform/translator.h"
#include "utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kAddMore = QStringLiteral("ADDMORE");
const QString kSaveOrder = QStringLiteral("SAVEORDER");
const QString kPayOrder = QStringLiteral("PAYORDER");
const QString kNotesAddonsPath = QStringLiteral("api/auth/erp/inventory/item/notes-addons");

// A controller that exists now; none is made just to be told of a change.
template <typename T> T* cartExisting() {
    auto& registry = Registry::instance();
    return registry.isCreated<T>() ? registry.find<T>() : nullptr;
}

QString cartText(const OptText& v) { return v.value_or(QStringLiteral("")); }

void refuse(const char* key) {
    showOKtoast(trKey(QString::fromLatin1(key)),
                {.title = trKey(QStringLiteral("error_label")), .toastType = ToastType::FAILED});
}

// A decimal number as a cashier or a stored line writes it: digits (Latin or
// Arabic-Indic) and at most one separator, not at the end (".5" is a half).
// No sign, no exponent, nothing else.
std::optional<double> readDecimal(const QString& text) {
    const QString latin = amount_input::toLatin(text.trimmed());
    if (latin.isEmpty() || latin.size() > 40) return std::nullopt;
    int separators = 0;
    for (QChar c : latin) {
        if (c == QLatin1Char('.')) ++separators;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    if (separators > 1 || latin.endsWith(QLatin1Char('.'))) return std::nullopt;
    bool ok = false;
    const double value = latin.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
std::optional<double> readQuantity(const QString& text) {
    const auto value = readDecimal(text);
    if (!value || *value <= 0) return std::nullopt;
    return value;
}

int decimalsOf(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

// A quantity text: a whole number stays written as one ("3"); a decimal one
// is written with plainNum after rounding to the decimals its parts had, so
// 1.1 + 1 reads "2.1", not a binary neighbour of it.
QString quantityText(double value, int decimals, bool wholeForm) {
    if (wholeForm && value == std::floor(value) && std::fabs(value) < 9.0e15) return QString::number(qint64(value));
    decimals = std::min(decimals, 12);
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(value * scale);
    return plainNum(std::isfinite(scaled) && std::fabs(scaled) < 9.0e15 ? scaled / scale : value);
}

// The latin text of a typed quantity, written as the line keeps it.
QString typedQuantityText(const QString& typed, double value) {
    const QString latin = amount_input::toLatin(typed.trimmed());
    return quantityText(value, decimalsOf(latin), !latin.contains(QLatin1Char('.')));
}

// The unit price the line was built with (a plainNum text).
double priceOf(const OrderItems& line) {
    bool ok = false;
    const double price = cartText(line.itemPrice).toDouble(&ok);
    return ok && std::isfinite(price) ? price : 0.0;
}

// A line's total as quantity x (unit price + tax of one unit), not rounded:
// the order rounds the sum of its lines once (order_money.h), so three lines
// of 1.02 with 15 % on top come to 3.52, the VAT reckoned once on 3.06.
double unitTotal(const OrderItems& line, double quantity) {
    return (line.taxAmount.value_or(0.0) + priceOf(line)) * quantity;
}

bool taxOnTop(const std::optional<QString>& type) { return type && *type == QLatin1String("E"); }

// A line's add-ons at their prices with the VAT on top of them, as the
// order's money reckons them: only VAT on top ("E") adds to the prices.
double addOnsWithVat(std::vector<order_money::AddOnInput> addOns) {
    order_money::OrderInput in;
    in.lines.emplace_back();
    in.lines.back().addOns = std::move(addOns);
    const order_money::OrderMoney m = order_money::computeOrderMoney(in);
    return amountOf(m.lines.front().addOns + m.lines.front().addOnsVat);
}

order_money::AddOnInput addOnInput(double base, double taxRate, const std::optional<QString>& type) {
    order_money::AddOnInput a;
    a.price = std::isfinite(base) ? base : 0.0;
    a.quantity = 1.0;
    const double rate = std::isfinite(taxRate) ? taxRate : 0.0;
    if (taxOnTop(type)) a.tax = {"add-on " + std::to_string(rate), rate, order_money::VatKind::OnTop};
    return a;
}

bool noEntries(const OrderItems& line) {
    return (!line.itemNotes || line.itemNotes->isEmpty()) && (!line.additionalNotes || line.additionalNotes->isEmpty());
}

bool sameItemAndUnit(const OrderItems& a, const OrderItems& b) {
    return cartText(a.itemId) == cartText(b.itemId) && cartText(a.unitId) == cartText(b.unitId);
}


// Nothing chosen in a notes and add-ons set: how every dialog opens.
void clearChoices(ItemNotesAddonModel& model) {
    if (model.itemNotes)
        for (ItemNotes& note : *model.itemNotes)
            if (note.additionalNote) note.additionalNote->isSelected = false;
    if (model.itemAddons)
        for (ItemAddons& addon : *model.itemAddons) {
            addon.isSelected = false;
            addon.qtycontroller = QStringLiteral("0.00");
            addon.qty = 0.0;
        }
}

bool offersChoices(const std::shared_ptr<ItemNotesAddonModel>& notes) {
    if (!notes) return false;
    const bool hasNotes = notes->itemNotes && !notes->itemNotes->isEmpty();
    const bool hasAddons = notes->itemAddons && !notes->itemAddons->isEmpty();
    return hasNotes || hasAddons;
}

} // namespace

// ---------------------------------------------------------------- building

std::optional<OrderItems> SalesController::collectItems(const StoreItemsModel& item, bool isFuel) {
    const auto& unit = item.selectedUnit;
    const bool hasUnit = unit && unit->selectedUnitDetails && !cartText(unit->selectedUnitDetails->unitId).isEmpty();
    // An item without isCombo is an ordinary one; any value but "N" is a combo.
    const bool combo = item.isCombo && *item.isCombo != QLatin1String("N");
    const OptReal price = !hasUnit ? std::nullopt : combo ? unit->offerPrice : unit->salesPrice;
    if (!hasUnit || !item.itemId || !price || !std::isfinite(*price) || *price < 0) {
        refuse("item_not_sellable_label");
        return std::nullopt;
    }
    std::optional<double> fuelLitres;
    std::optional<double> fuelMoney;
    if (isFuel) {
        fuelLitres = readQuantity(fuelQuantity);
        fuelMoney = readDecimal(fuelAmount.value_or(QString()));
        if (!fuelLitres || !fuelMoney) {
            refuse("item_quantity_not_valid_label");
            return std::nullopt;
        }
    }

    // A tax category with taxType "I" is inside the price; any other adds
    // its rate on top. An item without a category carries no tax.
    const auto& tax = item.taxCategories;
    const double rate = tax ? tax->taxPercentageValue() : 0.0;
    const bool inclusive = tax && tax->taxType && *tax->taxType == QLatin1String("I");
    const double unitTax = !tax || inclusive ? 0.0 : rate * *price / 100;

    const bool store = authController && authController->merchantType == QLatin1String("STORE");
    const SelectedUnitDetails& details = *unit->selectedUnitDetails;
    OrderItems line;
    line.itemId = item.itemId;
    line.unitId = details.unitId;
    line.itemName = item.itemName;
    line.unit = details.unitName;
    if (store) {
        line.itemNamewithtAR = item.searchNameAr ? item.searchNameAr : item.itemName;
        line.itemNameUnittAR = QStringLiteral("");
    } else {
        line.itemNamewithtAR = item.globalInventoryItemMaster && item.globalInventoryItemMaster->itemName
                                   ? item.globalInventoryItemMaster->itemName
                                   : item.itemName;
        line.itemNameUnittAR = details.globalinventoryUnits && details.globalinventoryUnits->unitName
                                   ? details.globalinventoryUnits->unitName
                                   : details.unitName;
    }
    line.itemPrice = plainNum(*price);
    line.taxPercentage = rate;
    line.taxAmount = unitTax;
    line.taxDetails = tax ? QList<TaxCategories>{*tax} : QList<TaxCategories>();
    line.addOntotal = 0.0;
    line.stockEffect = item.stockAffect;
    line.itemNotes = QList<AdditionalNotes>();
    line.additionalNotes = QList<AdditionalNotes>();
    line.isPluItem = false;
    line.isAddonAvailable = false;
    line.isNoteAvailable = false;
    line.isSelected = false;
    if (isFuel) {
        line.purchaseCount = typedQuantityText(fuelQuantity, *fuelLitres);
        // What the line comes to is the order's money value's figure of it,
        // the dialog's amount (litres x price, or the amount typed) one of
        // its inputs: rounded once, with the VAT a price without it adds.
        line.totalAmount = *fuelMoney;
        try {
            line.totalAmount = amountOf(linesMoneyOf({line}).lines.front().total);
        } catch (const OrderTaxError&) {
            refuse("item_quantity_not_valid_label");
            return std::nullopt;
        }
    } else {
        line.purchaseCount = QStringLiteral("1");
        line.totalAmount = unitTax + *price;
        line.groupId = item.itemgroupId;
        line.pluBarcode = QStringLiteral("");
    }
    return line;
}

QCoro::Task<> SalesController::addItemsTocart(StoreItemsModel item, bool isFuel) {
    if (isFuel) {
        std::optional<OrderItems> line = collectItems(item, true);
        if (!line) co_return;
        co_await addLine(std::move(*line), CartMerge::Fuel);
        co_return;
    }
    std::optional<OrderItems> line = collectItems(item, false);
    if (!line) co_return;
    notesLine = std::move(*line);
    if (authController && authController->merchantType == QLatin1String("RESTAURANT")) co_await getnotes(std::move(item));
    else co_await addItemsTocartaa(std::move(item));
}

QCoro::Task<> SalesController::addItemsTocartaa(StoreItemsModel item) {
    Q_UNUSED(item); // notesLine was built from it
    OrderItems line = notesLine;
    line.notesAvailable = false;
    co_await addLine(std::move(line), CartMerge::Whole);
}

QCoro::Task<> SalesController::getnotes(StoreItemsModel item) {
    if (!offersChoices(item.notes) || !openNotesToCart) {
        co_await addItemsTocartWithNotes(false);
        co_return;
    }
    clearChoices(*item.notes);
    openNotesToCart(item.notes);
}

QCoro::Task<> SalesController::addItemsTocartWithNotes(bool notesAvailable) {
    OrderItems line = notesLine;
    line.notesAvailable = notesAvailable;
    co_await addLine(std::move(line), CartMerge::Restaurant);
}

QCoro::Task<> SalesController::addLine(OrderItems line, CartMerge merge) {
    orderSaved = false;
    update({QStringLiteral("inv-body")});
    const QString status = cartText(orderRequest.orderStatus);
    const bool toAddMore = status == kAddMore || status == kSaveOrder || status == kPayOrder;
    if (toAddMore) orderRequest.orderStatus = kAddMore;
    QList<OrderItems>& target = toAddMore ? addMoreItems : cartItems;

    // The first line that takes the new one; a repeated item never makes a
    // second line, and one add raises one line by one.
    bool taken = false;
    for (OrderItems& existing : target) {
        if (!sameItemAndUnit(existing, line)) continue;
        if (merge == CartMerge::Restaurant && (!noEntries(existing) || !noEntries(line))) continue;
        const QString count = cartText(existing.purchaseCount);
        const std::optional<double> held = readQuantity(count);
        if (!held) continue; // a quantity that does not read takes nothing
        if (merge == CartMerge::Fuel) {
            // A second fill of the same fuel adds its litres and its amount.
            const QString addedText = cartText(line.purchaseCount);
            const double added = readQuantity(addedText).value_or(0.0);
            existing.purchaseCount = quantityText(*held + added, std::max(decimalsOf(count), decimalsOf(addedText)),
                                                  !count.contains(QLatin1Char('.')) && !addedText.contains(QLatin1Char('.')));
            existing.totalAmount = round2(existing.totalAmount.value_or(0.0) + line.totalAmount.value_or(0.0));
        } else {
            // A whole quantity stays whole ("2" -> "3") and a decimal one
            // adds one ("1.5" -> "2.5"), however the line was added: a
            // scanned or tapped line reads like a typed one.
            existing.purchaseCount =
                quantityText(*held + 1, decimalsOf(count), !count.contains(QLatin1Char('.')));
            existing.totalAmount = unitTotal(existing, *held + 1);
        }
        taken = true;
        break;
    }
    if (!taken) target.append(std::move(line));
    calculateTotalnew();

    if (focusSearch) focusSearch();
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("bottom-sheet-update")});
    if (merge != CartMerge::Fuel) {
        if (merge == CartMerge::Restaurant)
            if (TerminalController* terminal = cartExisting<TerminalController>())
                terminal->update({QStringLiteral("mobile-home")});
        if (CommonController* common = cartExisting<CommonController>()) common->update({QStringLiteral("reserv-home")});
    }
    showPrsentaion();
    co_return;
}

// ---------------------------------------------------------------- lines

QList<OrderItems>& SalesController::editedLines() {
    const QString status = cartText(orderRequest.orderStatus);
    return status == kAddMore || status == kSaveOrder ? addMoreItems : cartItems;
}

void SalesController::calculateTotalnew() {
    QList<OrderItems> lines;
    const QString status = cartText(orderRequest.orderStatus);
    if (status == kAddMore || status == kSaveOrder) lines += addMoreItems;
    lines += cartItems;
    // The cart's amount is what the order's money value makes of its lines,
    // as the saved order and the charge reckon it: each tax category's
    // taxable amount and VAT rounded once, a fuel line at its amount.
    try {
        orderRequest.amount = amountOf(linesMoneyOf(lines).payable);
    } catch (const OrderTaxError&) {
        // A quantity or price that does not read: the lines as they stand.
        double sum = 0;
        for (const OrderItems& line : lines) sum += line.totalAmount.value_or(0.0) + line.addOntotal.value_or(0.0);
        orderRequest.amount = order_money::inHalalas(sum);
    }
    showPrsentaion();
}

std::optional<OrderInitResponseModel> SalesController::pickedSundriesOrder() const {
    if (orderRequest.orderStatus != QLatin1String(OrderInitRequestModel::kInitOrder) || cartItems.isEmpty() ||
        !orderRequest.counterOrderSundries || orderRequest.counterOrderSundries->isEmpty())
        return std::nullopt;
    OrderInitRequestModel request = orderRequest;
    request.orderItems = cartItems;
    OrderInitResponseModel order;
    order.taxDetails = QList<TaxDetails>();
    try {
        computeNewOrderTotals(order, request, billSundries, merchantCodes());
    } catch (const std::exception&) {
        // A sundry without its value yet: saving tells the cashier.
        return std::nullopt;
    }
    // As a saved order before any adjustment.
    order.subTotal = order.totalOrderAmt;
    return order;
}

double SalesController::shownOrderAmount() const {
    const std::optional<OrderInitResponseModel> picked = pickedSundriesOrder();
    return picked ? picked->totalPayableAmt.value_or(0.0) : orderRequest.amount.value_or(0.0);
}

bool SalesController::calcualteFromNumberPad(int index) {
    QList<OrderItems>& lines = editedLines();
    if (index < 0 || index >= lines.size()) {
        qWarning("Sales: the number pad names line %d of %lld", index, qlonglong(lines.size()));
        return false;
    }
    const std::optional<double> quantity = readQuantity(numberPadQuantity);
    if (!quantity) {
        refuse("item_quantity_not_valid_label");
        return false;
    }
    OrderItems& line = lines[index];
    line.purchaseCount = typedQuantityText(numberPadQuantity, *quantity);
    line.totalAmount = unitTotal(line, *quantity);
    calculateTotalnew();
    update({QStringLiteral("cart-update"), QStringLiteral("cart-button"), QStringLiteral("cart-update-customer"),
            QStringLiteral("bottom-sheet-update")});
    return true;
}

bool SalesController::removeItemFromCart(int index, const QString& quantity) {
    Q_UNUSED(quantity); // the amount is recomputed from the lines that stay
    QList<OrderItems>& lines = editedLines();
    if (index < 0 || index >= lines.size()) {
        qWarning("Sales: there is no line %d of %lld to remove", index, qlonglong(lines.size()));
        return false;
    }
    lines.removeAt(index);
    calculateTotalnew();
    update({QStringLiteral("cart-update"), QStringLiteral("cart-update-customer"), QStringLiteral("cart-button"),
            QStringLiteral("bottom-sheet-update")});
    showPrsentaion();
    return true;
}

void SalesController::clearItemsFromCart(QString orderType, QString tableId, QString tableName, QString tableNameAr) {
    if (orderType == kAddMore) {
        orderRequest.orderStatus = kSaveOrder;
        addMoreItems.clear();
        calculateTotalnew();
    } else {
        addMoreItems.clear();
        cartItems.clear();
        orderRequest = OrderInitRequestModel();
        if (!tableId.isEmpty()) orderRequest.tableId = tableId;
        if (!tableName.isEmpty()) orderRequest.tableName = tableName;
        if (!tableNameAr.isEmpty()) orderRequest.tableNameArabic = tableNameAr;
        orderResponse.data = OrderInitResponseModel();
    }
    showOrderPanel = orderType != QLatin1String("pending_label");
    update({QStringLiteral("cart-update"), QStringLiteral("bottom-sheet-update"), QStringLiteral("sales-table"),
            QStringLiteral("pending-order-update"), QStringLiteral("pending-order")});
    showPrsentaion();
}

// ---------------------------------------------------------------- price lists

int SalesController::forEachCatalogueUnit(const std::function<bool(const SelectedUnits&)>& wants,
                                          const std::function<void(SelectedUnits&)>& fn) {
    int touched = 0;
    const auto wanted = [&wants](const StoreItemsModel& entry) {
        if (entry.selectedUnit && wants(*entry.selectedUnit)) return true;
        return entry.selectedUnits &&
               std::any_of(entry.selectedUnits->cbegin(), entry.selectedUnits->cend(), std::cref(wants));
    };
    const auto anyWanted = [&wanted](const QList<StoreItemsModel>& entries) {
        return std::any_of(entries.cbegin(), entries.cend(), wanted);
    };
    // Entries are read first and written only when one of their units is
    // wanted: the lists share their entries and units with each other and
    // with the loaded catalogue, and a write gives the writer its own copy.
    const auto units = [&](QList<StoreItemsModel>& entries) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (!wanted(std::as_const(entries)[i])) continue;
            StoreItemsModel& entry = entries[i];
            if (entry.selectedUnits)
                for (SelectedUnits& unit : *entry.selectedUnits)
                    if (wants(unit)) {
                        fn(unit);
                        ++touched;
                    }
            if (entry.selectedUnit && wants(*entry.selectedUnit)) {
                fn(entry.selectedUnit.edit());
                ++touched;
            }
        }
    };
    // The store's entries are copies made when the list loaded: they change
    // with it.
    if (authController && authController->merchantType == QLatin1String("STORE")) {
        units(storeItems);
        units(storeUnitItems);
        units(storeSearchItems);
        return touched;
    }
    // The tiles and the flat list are places in the loaded catalogue: the
    // catalogue's units change, and the lists read the changed catalogue.
    if (productListResponse.data) {
        for (qsizetype g = 0; g < productListResponse.data->size(); ++g) {
            const ProductResponseModel& group = std::as_const(*productListResponse.data)[g];
            if (group.itemList && anyWanted(*group.itemList)) units(*(*productListResponse.data)[g].itemList);
        }
        if (touched > 0) {
            const QList<ProductResponseModel>& groups = *productListResponse.data;
            restaurantItems.setGroups(groups);
            for (CatalogueEntries& page : categoryPages) page.setGroups(groups);
            for (CatalogueEntries* held : {&searchKeysSource_, &searchResults.entries})
                if (held->isSharedWith(restaurantItems)) held->setGroups(groups);
        }
    }
    return touched;
}

void SalesController::setPrice(const QString& code) {
    OptReal SelectedUnits::*list = nullptr;
    if (code == QLatin1String("D")) list = &SelectedUnits::distributorPrice;
    else if (code == QLatin1String("W")) list = &SelectedUnits::wholeSalesPrice;
    else if (code == QLatin1String("M")) list = &SelectedUnits::mrp;
    else if (code == QLatin1String("R")) list = &SelectedUnits::retailPrice;
    else return;
    // Laid on the whole catalogue too when it comes.
    if (catalogueIsPartial()) priceListAwaitingCatalogue_ = code;
    // A unit without a price in that list keeps the one it has: the backend's
    // null reads as 0, and the item would otherwise be sold for nothing.
    const int moved = forEachCatalogueUnit(
        [list](const SelectedUnits& unit) {
            return unit.*list && *(unit.*list) > 0 && unit.salesPrice != unit.*list;
        },
        [list](SelectedUnits& unit) { unit.salesPrice = unit.*list; });
    if (moved > 0) cataloguePricesAtBase_ = false;
    // Lines already in the cart keep their prices, so the order amount stays:
    // recomputing it here would replace a saved order's payable amount.
    update({QStringLiteral("sales-products"), QStringLiteral("sales-types"), QStringLiteral("product-list")});
}

void SalesController::resetPrice() {
    // The whole catalogue comes at its own prices.
    if (catalogueIsPartial()) priceListAwaitingCatalogue_ = QString();
    // Runs after every payment: while no price list moved a price since the
    // catalogue loaded or was last reset, there is nothing to restore, and
    // the catalogue is not walked. A unit read back from the store has no
    // loaded price and keeps its own.
    if (!cataloguePricesAtBase_) {
        forEachCatalogueUnit(
            [](const SelectedUnits& unit) { return unit.baseSalesPrice && unit.salesPrice != unit.baseSalesPrice; },
            [](SelectedUnits& unit) { unit.salesPrice = unit.baseSalesPrice; });
        cataloguePricesAtBase_ = true;
    }
    update({QStringLiteral("sales-products"), QStringLiteral("sales-types"), QStringLiteral("product-list")});
}

// ---------------------------------------------------------------- add-ons and notes

QList<TaxDetails> SalesController::addTaxdetailsAddons(const std::optional<AddOnItemDetails>& item) {
    TaxCategories category;
    category.taxId = item && item->addOnTaxId ? *item->addOnTaxId : 0;
    if (item) {
        category.taxName = item->addOnTaxName;
        category.taxNameArabic = item->addOnTaxNameArabic;
        category.taxType = item->addOnTaxType;
        if (item->addOnTaxPerc) category.taxPercentage = *item->addOnTaxPerc;
    }
    TaxDetails details;
    details.taxCategory = category;
    details.displayTaxAmount = 0.0;
    return {details};
}

double SalesController::calcualteAddonTotal(const OptList<ItemAddons>& addons) {
    if (!addons) return 0.0;
    std::vector<order_money::AddOnInput> inputs;
    for (const ItemAddons& addon : *addons) {
        const double base = addon.qty.value_or(0.0) * addon.price.value_or(0.0);
        const std::optional<AddOnItemDetails>& d = addon.addOnItemDetails;
        inputs.push_back(d ? addOnInput(base, d->addOnTaxPerc.value_or(0.0), d->addOnTaxType)
                           : addOnInput(base, 0.0, std::nullopt));
    }
    return addOnsWithVat(std::move(inputs));
}

void SalesController::refreshAddonTotal(OrderItems& line) {
    std::vector<order_money::AddOnInput> inputs;
    if (line.itemNotes)
        for (const AdditionalNotes& entry : *line.itemNotes) {
            if (entry.noteType != QStringLiteral("ADDON")) continue;
            const double base = entry.itemTotal.value_or(0.0);
            // The same rule as the dialog's total: only tax charged on top adds.
            if (entry.taxDetails && !entry.taxDetails->isEmpty() && entry.taxDetails->first().taxCategory) {
                const TaxCategories& tax = *entry.taxDetails->first().taxCategory;
                inputs.push_back(addOnInput(base, tax.taxPercentageValue(), tax.taxType));
            } else {
                inputs.push_back(addOnInput(base, 0.0, std::nullopt));
            }
        }
    line.addOntotal = addOnsWithVat(std::move(inputs));
}

bool SalesController::lineHasAddOns(const OrderItems& line) const {
    if (line.isAddonAvailable.value_or(false)) return true;
    if (line.itemNotes)
        for (const AdditionalNotes& entry : *line.itemNotes)
            if (entry.noteType == QStringLiteral("ADDON")) return true;
    return false;
}

std::optional<AddOnItemDetails> SalesController::cataloguedAddOn(const QString& addOnItemId) const {
    if (addOnItemId.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < restaurantItems.size(); ++i) {
        const StoreItemsModel& item = restaurantItems.item(i);
        if (!item.notes || !item.notes->itemAddons) continue;
        for (const ItemAddons& offered : *item.notes->itemAddons)
            if (offered.addOnItemDetails && offered.addOnItemDetails->addOnItemId == addOnItemId)
                return offered.addOnItemDetails;
    }
    return std::nullopt;
}

OrderItems SalesController::withCataloguedAddOnTaxes(const OrderItems& line) const {
    OrderItems taxed = line;
    if (!taxed.itemNotes) return taxed;
    for (AdditionalNotes& note : *taxed.itemNotes) {
        if (note.noteType != QStringLiteral("ADDON")) continue;
        if (note.taxDetails && !note.taxDetails->isEmpty() && note.taxDetails->first().taxCategory) continue;
        if (const std::optional<AddOnItemDetails> d = cataloguedAddOn(note.addOnitemId.value_or(QString())))
            note.taxDetails = addTaxdetailsAddons(d);
    }
    return taxed;
}

double SalesController::shownAddOnTotal(const OrderItems& line) const {
    const double kept = line.addOntotal.value_or(0.0);
    if ((std::isfinite(kept) && kept != 0.0) || !line.itemNotes) return kept;
    std::vector<order_money::AddOnInput> inputs;
    for (const AdditionalNotes& entry : *line.itemNotes) {
        if (entry.noteType != QStringLiteral("ADDON")) continue;
        const double base = entry.itemTotal.value_or(entry.price.value_or(0.0) * entry.quantity.value_or(0.0));
        if (entry.taxDetails && !entry.taxDetails->isEmpty() && entry.taxDetails->first().taxCategory) {
            const TaxCategories& tax = *entry.taxDetails->first().taxCategory;
            inputs.push_back(addOnInput(base, tax.taxPercentageValue(), tax.taxType));
        } else if (const std::optional<AddOnItemDetails> d = cataloguedAddOn(entry.addOnitemId.value_or(QString()))) {
            inputs.push_back(addOnInput(base, d->addOnTaxPerc.value_or(0.0), d->addOnTaxType));
        } else {
            inputs.push_back(addOnInput(base, 0.0, std::nullopt));
        }
    }
    return addOnsWithVat(std::move(inputs));
}

double SalesController::shownLineAmount(const OrderItems& line) const {
    return shownLineAmountOf(line);
}

void SalesController::calculateAddonTotal(int index) {
    QList<OrderItems>& lines = editedLines();
    if (index < 0 || index >= lines.size()) return;
    refreshAddonTotal(lines[index]);
    addonTotal = lines[index].addOntotal.value_or(0.0);
    calculateTotalnew();
    update({QStringLiteral("add-ons"), QStringLiteral("cart-update")});
}

bool SalesController::setAddonData(const ItemAddons& addon, int index) {
    QList<OrderItems>& lines = editedLines();
    if (index < 0 || index >= lines.size()) return false;
    OrderItems& line = lines[index];
    line.isAddonAvailable = true;
    if (!line.itemNotes) return true;
    AdditionalNotes entry = addonEntry(addon);
    line.itemNotes->append(std::move(entry));
    refreshAddonTotal(line);
    calculateTotalnew();
    return true;
}

QCoro::Task<bool> SalesController::fetchNoteListaddon(Json body) {
    QPointer<SalesController> self(this);
    const DioResult reply = co_await DioServices().post(std::move(body), kNotesAddonsPath);
    if (!self) co_return false;
    std::optional<ItemNotesAddonModel> model;
    if (reply.statusCode() == 200 && sales_reply::responseCode(reply.data()) == 1) {
        const Json* data = sales_reply::data(reply);
        if (data && data->is_object()) {
            try {
                model = ItemNotesAddonModel::fromJson(*data);
            } catch (const std::exception& e) {
                qWarning("Sales: the notes and add-ons could not be read: %s", e.what());
            }
        }
    }
    if (model) {
        notesAddonResponse.status = 200;
        notesAddonResponse.message = sales_reply::message(reply);
        notesAddonResponse.data = std::move(model);
        notesAddonResponse.isError = false;
        setSelectionnoteaddon();
    } else {
        // The notes of another line are never offered in place of these.
        notesAddonResponse.status = reply.statusCode();
        notesAddonResponse.data.reset();
        notesAddonResponse.isError = true;
        if (reply.statusCode() == 200 || reply.statusCode() == 400) noteListResponse.message = sales_reply::message(reply);
        else noteListResponse.status = reply.statusCode();
        refuse("no_data_found_label");
    }
    update({QStringLiteral("note-alert")});
    co_return bool(notesAddonResponse.data);
}

void SalesController::setSelectionnoteaddon() {
    if (notesAddonResponse.data) clearChoices(*notesAddonResponse.data);
}
