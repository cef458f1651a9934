/*
 * Turns the backend's JSON orders into inbox records by means of one table of rows, one row per
 * key. Plain keys go straight into a member, and those that need a rule of their own (table id,
 * table names, lines) go through the small readers at the top. A list of orders is read one row
 * after another through the same table, and a WireError from any row leaves the whole call.
 */
#include "modules/self_order/models/self_order_model.h"

namespace {

// "tableId" comes as a number or a text: either names the table.
void readSelfOrderTableId(SelfOrderList& r, const Json& object, const char* key) {
    const Json* v = wire::member(object, key);
    r.tableId = v ? OptText(wire::textForm(*v)) : OptText();
}

// A table without a name shows its id: an empty name counts as none.
void readSelfOrderTableName(SelfOrderList& r, const Json& object, const char* key) {
    OptText name = wire::text(object, key);
    if (name && name->isEmpty()) name.reset();
    r.tableName = std::move(name);
}

// An empty Arabic name has to become none, because the tile prefers this name on an Arabic screen
// whenever it is set: an empty text would hide the English name.
void readSelfOrderTableNameAr(SelfOrderList& r, const Json& object, const char* key) {
    OptText name = wire::text(object, key);
    if (name && name->isEmpty()) name.reset();
    r.tableNameAr = std::move(name);
}

// The lines are read by the self-order line reader and counted.
struct SelfOrderLines {
    static void fromJson(SelfOrderList& r, const Json& object, const char* key, unsigned) {
        // Cleared before the key is looked up, so a record that already held lines does not keep
        // them when the key is absent.
        r.onlineOrderItems.clear();
        const Json* lines = wire::list(object, key);
        if (!lines) {
            r.orderItemCount = QStringLiteral("0");
            return;
        }
        r.onlineOrderItems.reserve(qsizetype(lines->size()));
        for (const Json& line : *lines) r.onlineOrderItems.append(OrderItems::fromJsonForSelfOrder(line));
        // Taken from the lines just read, so text and list agree: three lines give "3", an empty
        // list "0". A line that throws leaves before this is set.
        r.orderItemCount = QString::number(r.onlineOrderItems.size());
    }
    static constexpr rt::Ops<SelfOrderList> ops{&fromJson, nullptr, nullptr, nullptr, nullptr};
};

// Kept as it came and not held: any value is accepted.
struct SelfOrderAnyValue {
    static void fromJson(SelfOrderList&, const Json&, const char*, unsigned) {}
    static constexpr rt::Ops<SelfOrderList> ops{&fromJson, nullptr, nullptr, nullptr, nullptr};
};

} // namespace

const rt::Table<SelfOrderList>& SelfOrderList::fields() {
    using F = rt::Row<SelfOrderList>;
    using S = SelfOrderList;
    // The check rows name no member: their keys have no place in the record. Each row that does
    // fill something is marked ReadOnly.
    static const rt::Field<S> rows[] = {
        F::text("orderRefId", -1, &S::orderRefId, rt::ReadOnly),
        F::checkText("customerId"),
        F::checkText("companyCode"),
        F::checkText("branchCode"),
        F::text("orderStatus", -1, &S::orderStatus, rt::ReadOnly),
        F::real("totalTaxableAmt", -1, &S::totalTaxableAmt, rt::ReadOnly),
        F::real("totalTaxAmt", -1, &S::totalTaxAmt, rt::ReadOnly),
        F::real("totalPayableAmt", -1, &S::totalPayableAmt, rt::ReadOnly),
        F::readWith<&S::tableId, &readSelfOrderTableId>("tableId", -1, rt::ReadOnly),
        F::readWith<&S::tableName, &readSelfOrderTableName>("tableName", -1, rt::ReadOnly),
        F::readWith<&S::tableNameAr, &readSelfOrderTableNameAr>("tableNameAr", -1, rt::ReadOnly),
        F::checkReal("tableCharges"),
        F::checkText("txnChannel"),
        F::text("orderId", -1, &S::orderId, rt::ReadOnly),
        F::custom("counterCustId", -1, SelfOrderAnyValue::ops, rt::ReadOnly),
        F::custom("onlineOrderItems", -1, SelfOrderLines::ops, rt::ReadOnly),
        F::text("addDate", -1, &S::addDate, rt::ReadOnly),
        F::text("addDateTime", -1, &S::addDateTime, rt::ReadOnly),
        F::text("modDate", -1, &S::modDate, rt::ReadOnly),
        F::text("status", -1, &S::status, rt::ReadOnly),
    };
    // Both statics are built on the first call and shared by the later ones; the table is returned
    // by reference.
    static const rt::Table<S> table(rt::notObject("self order: "), rows);
    return table;
}

SelfOrderList SelfOrderList::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

QList<SelfOrderList> selfOrdersFromJson(const Json& data) {
    // A null is not an array either, so it is refused with "expected a list, got null", while an
    // empty array gives an empty list.
    if (!data.is_array()) throw WireError(std::string("self orders: expected a list, got ") + data.type_name());
    QList<SelfOrderList> out;
    out.reserve(qsizetype(data.size()));
    for (const Json& row : data) out.append(SelfOrderList::fromJson(row));
    return out;
}
