/*
 * Turns the partner orders in a backend reply into typed records. Each record type has one static
 * table that ties JSON keys to members, and its fromJson() hands that table to the shared rt
 * reader; an order's table leads to products, theirs to modifiers and those to options. Lists
 * enter through jahezOrdersFromJson(), which checks the array and its elements before reading
 * them, while an order's details have a record of their own. Products adds a step after its table,
 * deriving the names to show.
 */
#include "modules/live_order/models/jahez_order_model.h"

namespace jahez_order_model {

namespace {

// The partner's order number in its text form, whatever kind it came as; a
// missing one is none, never the text "null".
void readJahezNumber(JahezOrderList& r, const Json& object, const char* key) {
    // A null pointer from wire::member leaves the number empty. Any value found goes through
    // wire::textForm, so a number and a text both end up as text.
    const Json* v = wire::member(object, key);
    r.jahezId = v ? OptText(wire::textForm(*v)) : OptText();
}

} // namespace

// The table is a function-local static: it is built once, on the first call, and the returned
// reference stays valid afterwards.
const rt::Table<Options>& Options::fields() {
    using F = rt::Row<Options>;
    // The check rows name no member, because Options has none for the ids and prices; only
    // quantity is stored. The array is static like the table constructed from it, so the two live
    // equally long.
    static const rt::Field<Options> rows[] = {
        F::checkText("itemModifierOptionId"),
        F::checkText("id"),
        F::checkReal("original_price"),
        F::checkReal("final_price"),
        F::real("quantity", -1, &Options::quantity),
    };
    static const rt::Table<Options> table(rt::notObject("options: "), rows);
    return table;
}
Options Options::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

const rt::Table<Modifiers>& Modifiers::fields() {
    using F = rt::Row<Modifiers>;
    // Only the options are stored, through their own record type; the two ids have check rows and
    // no member.
    static const rt::Field<Modifiers> rows[] = {
        F::checkText("orderItemModifierId"),
        F::checkText("modifier_id"),
        F::list<&Modifiers::options>("options", -1, rt::Objects),
    };
    static const rt::Table<Modifiers> table(rt::notObject("modifiers: "), rows);
    return table;
}
Modifiers Modifiers::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// One table serves both directions: fromJson() and toJson() are given the same rows, so a key
// changed here changes in what is read and in what is written. The master record is marked
// rt::ReadOnly and "globalItemName" has no member, and neither is among the keys toJson() writes.
const rt::Table<ItemDetail>& ItemDetail::fields() {
    using F = rt::Row<ItemDetail>;
    using D = ItemDetail;
    // "deliveryCompanyId" may be of any kind and is not kept: nothing to check.
    static const rt::Field<D> rows[] = {
        F::text("itemId", -1, &D::itemId),
        F::text("itemName", -1, &D::itemName),
        F::text("unitName", -1, &D::unitName),
        F::integer("selUnitId", -1, &D::selUnitId),
        F::text("unitId", -1, &D::unitId),
        F::text("unitNameGlobal", -1, &D::unitNameGlobal),
        F::text("itemNameGlobal", -1, &D::itemNameGlobal),
        F::checkText("globalItemName"),
        F::record<&D::globalInventoryItemMaster>("globalInventoryItemMaster", -1, rt::ReadOnly),
    };
    static const rt::Table<D> table(rt::notObject("productDetails: "), rows);
    return table;
}
ItemDetail ItemDetail::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json ItemDetail::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<Products>& Products::fields() {
    using F = rt::Row<Products>;
    using P = Products;
    // "unitDetails" is checked against the pending order list's record type, but Products has no
    // member for it. productName and productNameAr have no row because fromJson() derives them.
    static const rt::Field<P> rows[] = {
        F::checkText("orderItemId"),
        F::checkText("product_id"),
        F::real("quantity", -1, &P::quantity),
        F::real("original_price", -1, &P::originalPrice),
        F::real("final_price", -1, &P::finalPrice),
        F::checkText("notes"),
        F::list<&P::modifiers>("modifiers", -1, rt::Objects),
        F::record<&P::productDetails>("productDetails", -1),
        F::checkRecord<live_pending_order_list_model::UnitDetails>("unitDetails"),
    };
    static const rt::Table<P> table(rt::notObject("products: "), rows);
    return table;
}

// The names are derived after the table has run, since they need productDetails filled. With the
// item name "Rice" and a master named "Ruz", productName is "Rice" and productNameAr is "Ruz";
// without a master, or when it has no name, both are "Rice". If no name is present at all, both
// are empty.
Products Products::fromJson(const Json& j) {
    Products p = rt::fromJson(fields(), j);
    if (p.productDetails) {
        p.productName = p.productDetails->itemName.value_or(QString());
        const auto& master = p.productDetails->globalInventoryItemMaster;
        const OptText arabic = master && master->itemName ? master->itemName : p.productDetails->itemName;
        p.productNameAr = arabic.value_or(QString());
    }
    return p;
}

// deliveryType and statusColor have no row here, so a freshly read order starts with the header's
// defaults, "HDL" and kNewColor, whatever its orderStatus says.
const rt::Table<JahezOrderList>& JahezOrderList::fields() {
    using F = rt::Row<JahezOrderList>;
    using O = JahezOrderList;
    // "jahez_id" goes through readJahezNumber instead of a plain text row, because the number may
    // come as another kind than text.
    static const rt::Field<O> rows[] = {
        F::text("orderId", -1, &O::orderId),
        F::real("price", -1, &O::price),
        F::checkText("notes"),
        F::text("orderStatus", -1, &O::orderStatus),
        F::text("status", -1, &O::status),
        F::list<&O::products>("products", -1, rt::Objects),
        F::text("addDate", -1, &O::addDate),
        F::text("addDateTime", -1, &O::addDateTime),
        F::text("modDate", -1, &O::modDate),
        F::readWith<&O::jahezId, &readJahezNumber>("jahez_id", -1),
        F::checkText("branch_id"),
        F::checkText("payment_method"),
        F::real("final_price", -1, &O::finalPrice),
    };
    static const rt::Table<O> table(rt::notObject("jahezOrders: "), rows);
    return table;
}
JahezOrderList JahezOrderList::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// Close to the list order's table but separate from it, so a key renamed in the reply has to be
// changed in both. Here "jahez_id" is read as an integer, and "addDateTime" and "final_price" are
// checked without being stored.
const rt::Table<JahezOrderDetails>& JahezOrderDetails::fields() {
    using F = rt::Row<JahezOrderDetails>;
    using O = JahezOrderDetails;
    static const rt::Field<O> rows[] = {
        F::text("orderId", -1, &O::orderId),
        F::real("price", -1, &O::price),
        F::checkText("notes"),
        F::text("orderStatus", -1, &O::orderStatus),
        F::text("status", -1, &O::status),
        F::list<&O::products>("products", -1, rt::Objects),
        F::text("addDate", -1, &O::addDate),
        F::checkText("addDateTime"),
        F::text("modDate", -1, &O::modDate),
        F::integer("jahez_id", -1, &O::jahezId),
        F::checkText("branch_id"),
        F::checkText("payment_method"),
        F::checkReal("final_price"),
    };
    static const rt::Table<O> table(rt::notObject("data: "), rows);
    return table;
}
JahezOrderDetails JahezOrderDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

// The list is built in a local variable, so an exception from any element discards the orders
// already read and the caller gets all or none. An empty array gives an empty list.
QList<JahezOrderList> jahezOrdersFromJson(const Json& data) {
    // A JSON null is no array either: it fails here with "expected a list, got null" and is not
    // taken as an empty list.
    if (!data.is_array()) throw WireError(std::string("jahezOrders: expected a list, got ") + data.type_name());
    QList<JahezOrderList> out;
    out.reserve(qsizetype(data.size()));
    for (const Json& element : data) {
        // Runs before the order is read, so an element that is no object is reported under the
        // list's name.
        rt::requireElementObject(element, "jahezOrders");
        out.append(JahezOrderList::fromJson(element));
    }
    return out;
}

// wire::parse gives a Json, so the inner call picks the overload above. Text that cannot be parsed
// fails before any order is read.
QList<JahezOrderList> jahezOrdersFromJson(const QString& text) { return jahezOrdersFromJson(wire::parse(text)); }

} // namespace jahez_order_model
