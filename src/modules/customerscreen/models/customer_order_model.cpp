/*
 * Converts the customer display's message, its order header and its lines between C++ records and
 * JSON, using static tables that pair each key with a member. Writing goes through the fields()
 * table of each type, and toText turns the result into the text that is sent. Reading the message
 * takes another path: CustomerOrderModel::fromJson runs the table of customerGuardedReadFields
 * inside a try block, then reads the two line lists outside it. The message thus has two tables,
 * which must agree on keys and members although their order and a few defaults differ.
 */
#include "modules/customerscreen/models/customer_order_model.h"

#include "common/services/installation_settings.h"
#include "modules/sales/models/order_items.h"
#include "platform/translator.h"

#include <exception>

namespace {

// The defaults are functions because the templates below take them as arguments and call them at
// each read or write. The cash text therefore follows the language in force at that moment, and
// the logo the current setting. value_or evaluates its argument first, so the function runs even
// when the member has a value.
QString customerZeroAmount() { return QStringLiteral("0.00"); }
QString customerEmptyText() { return QStringLiteral(""); }
// The tables hold no entry for "cash": the key itself stands.
QString customerCashMode() { return trKey(QStringLiteral("cash")); }
QString customerDefaultLogo() { return InstallationSettings::instance().defaultLogoUrl; }

// A text written as its value or a fixed default, and read as the default
// when it is missing.
template <typename R, OptText R::*M, QString (*Default)()> struct CustomerTextOrDefaultOps {
    // After this read the member holds a value: a message without "balanceAmountcc" leaves "0.00"
    // in it, so later code cannot tell a missing amount from one that was sent as "0.00".
    static void fromJson(R& r, const Json& object, const char* key, unsigned) {
        r.*M = wire::text(object, key).value_or(Default());
    }
    // The key is written even for an unset member, and the record itself stays unset because it is
    // const here.
    static void toJson(const R& r, Json& object, const char* key, unsigned) {
        object[key] = wire::toStd((r.*M).value_or(Default()));
    }
    static constexpr rt::Ops<R> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

// A text written as its value or a default, and read as it stands (unset
// when missing).
template <typename R, OptText R::*M, QString (*Default)()> struct CustomerTextWrittenOrDefaultOps {
    static void fromJson(R& r, const Json& object, const char* key, unsigned) { r.*M = wire::text(object, key); }
    // Reading leaves a missing text unset, but writing puts the default in its place, so the key
    // is present in the output in both cases.
    static void toJson(const R& r, Json& object, const char* key, unsigned) {
        object[key] = wire::toStd((r.*M).value_or(Default()));
    }
    static constexpr rt::Ops<R> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

// The Arabic merchant name: written as the Arabic name, else the name, else
// ""; read as the Arabic name, else what stands under the name's key.
struct CustomerArabicNameOps {
    // The fallback looks in the JSON object and not in r.companyName, so it does not depend on
    // which of the two rows is read first. With "companyName" alone in the message both members
    // get that name; with neither key this one stays unset.
    static void fromJson(CustomerOrderModel& r, const Json& object, const char* key, unsigned) {
        std::optional<QString> arabic = wire::text(object, key);
        if (!arabic) arabic = wire::text(object, "companyName");
        r.companyNameArabic = std::move(arabic);
    }
    // Here the fallback uses the members. An Arabic name that is set but empty counts as set and
    // is written as "", without falling back to companyName.
    static void toJson(const CustomerOrderModel& r, Json& object, const char* key, unsigned) {
        const QString text = r.companyNameArabic ? *r.companyNameArabic
                                                 : r.companyName.value_or(QStringLiteral(""));
        object[key] = wire::toStd(text);
    }
    static constexpr rt::Ops<CustomerOrderModel> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

// The text form of whatever value stands under the key, or the fallback
// when it is missing or null.
QString customerTextFormOr(const Json& object, const char* key, const char* fallback) {
    // Quantity and price may arrive as a number or as text, and both end up in a text member. The
    // fallback is decoded as Latin-1, so it has to stay within that character set.
    const Json* v = wire::member(object, key);
    return v ? wire::textForm(*v) : QString::fromLatin1(fallback);
}
void readCustomerCount(OrderItemCustomer& r, const Json& object, const char* key) {
    r.purchaseCount = customerTextFormOr(object, key, "0");
}
void readCustomerPrice(OrderItemCustomer& r, const Json& object, const char* key) {
    r.itemPrice = customerTextFormOr(object, key, "0");
}
// The total is kept as a number, unlike the quantity and the price. An exception from this read
// goes up through readCustomerLines and CustomerOrderModel::fromJson to the caller.
void readCustomerLineTotal(OrderItemCustomer& r, const Json& object, const char* key) {
    r.totalAmount = wire::real(object, key).value_or(0.0);
}

// A line list read only when present, into a new list; any failure fails
// the whole read.
QList<OrderItemCustomer> readCustomerLines(const Json& object, const char* key) {
    // The list is built locally and returned when complete, so an element that throws leaves no
    // half-filled list in the message. A missing key gives an empty list, not an unset one.
    QList<OrderItemCustomer> lines;
    const Json* list = wire::list(object, key);
    if (!list) return lines;
    lines.reserve(qsizetype(list->size()));
    for (const Json& element : *list) lines.append(OrderItemCustomer::fromJson(element));
    return lines;
}

// The guarded group of the message in the order it is read.
const rt::Table<CustomerOrderModel>& customerGuardedReadFields() {
    using M = CustomerOrderModel;
    using F = rt::Row<M>;
    // The order of the rows decides what survives a failure. If the order header cannot be read,
    // the pictures, amounts, names and QR text above it stand, while orderInitResponseModel below
    // it stays unset. The two line lists are left out on purpose of this group: their failure must
    // reach the caller.
    static const rt::Field<M> rows[] = {
        F::list<&M::carosalImagescc>("carosalImagescc", -1),
        F::custom("balanceAmountcc", -1, CustomerTextOrDefaultOps<M, &M::balanceAmountcc, customerZeroAmount>::ops),
        F::custom("recievedAmountcc", -1, CustomerTextOrDefaultOps<M, &M::recievedAmountcc, customerZeroAmount>::ops),
        F::custom("paymentModecc", -1, CustomerTextOrDefaultOps<M, &M::paymentModecc, customerCashMode>::ops),
        F::text("companyName", -1, &M::companyName),
        F::custom("companyNameArabic", -1, CustomerArabicNameOps::ops),
        F::custom("companyLogo", -1, CustomerTextOrDefaultOps<M, &M::companyLogo, customerDefaultLogo>::ops),
        F::custom("customerNamecc", -1, CustomerTextOrDefaultOps<M, &M::customerNamecc, customerEmptyText>::ops),
        F::textOr("qr", -1, &M::qr, ""),
        F::custom("customerPhoneNumbercc", -1,
                  CustomerTextOrDefaultOps<M, &M::customerPhoneNumbercc, customerEmptyText>::ops),
        F::record<&M::customerOrderInitRequestModel>("customerOrderInitRequestModel", -1),
        F::record<&M::orderInitResponseModel>("orderInitResponseModel", -1),
    };
    // Rows and table are built at the first call and shared from then on, so the returned
    // reference stays valid for the rest of the run. The fields() functions below work in the same
    // way.
    static const rt::Table<M> table(rt::notObject("customer order: "), rows);
    return table;
}

} // namespace

// ------------------------------------------------------------------ line

const rt::Table<OrderItemCustomer>& OrderItemCustomer::fields() {
    using M = OrderItemCustomer;
    using F = rt::Row<M>;
    // "itemTotalCustomer" has two rows: the first writes null, the second is read-only and fills
    // itemTotal. Both are needed, since without the read-only flag the key would have two writers.
    // The spelling of the keys is part of the message format and differs from the member names.
    static const rt::Field<M> rows[] = {
        F::textOr("itemNameCustomer", -1, &M::itemName, ""),
        F::readWith<&M::purchaseCount, readCustomerCount>("purchaseCount", -1),
        F::textOr("itemNameARCustomer", -1, &M::itemNameAr, ""),
        F::textOr("unitcc", -1, &M::unit, ""),
        F::readWith<&M::itemPrice, readCustomerPrice>("itemPricecc", -1),
        F::readWith<&M::totalAmount, readCustomerLineTotal>("totalAmountcc", -1),
        F::textOr("itemNameUnittARcc", -1, &M::itemNameUnitAr, ""),
        F::null("itemTotalCustomer"),
        F::real("itemTotalCustomer", -1, &M::itemTotal, rt::Parsed | rt::ReadOnly),
    };
    static const rt::Table<M> table(rt::notObject("customer order line: "), rows);
    return table;
}

OrderItemCustomer OrderItemCustomer::fromJson(const Json& json) { return rt::fromJson(fields(), json); }

Json OrderItemCustomer::toJson() const { return rt::toJson(fields(), *this); }

// itemTotal is left unset, which fits the null the table writes for it.
OrderItemCustomer OrderItemCustomer::fromSalesLine(const OrderItems& line) {
    OrderItemCustomer out;
    out.itemName = line.itemName;
    out.purchaseCount = line.purchaseCount;
    out.itemNameAr = line.itemNamewithtAR;
    out.unit = line.unit;
    out.itemPrice = line.itemPrice;
    out.totalAmount = line.totalAmount;
    out.itemNameUnitAr = line.itemNameUnittAR;
    return out;
}

// ---------------------------------------------------------------- header

const rt::Table<OrderInitCustomerRequestModel>& OrderInitCustomerRequestModel::fields() {
    using M = OrderInitCustomerRequestModel;
    using F = rt::Row<M>;
    // The status and table names have no default here, unlike the names of a line, so code using
    // this record must cope with them being unset.
    static const rt::Field<M> rows[] = {
        F::text("orderStatuscc", -1, &M::orderStatus),
        F::text("tableNamecc", -1, &M::tableName),
        F::text("tableNameArabiccc", -1, &M::tableNameArabic),
        F::real("amountcc", -1, &M::amount, rt::Parsed),
    };
    static const rt::Table<M> table(rt::notObject("customer order header: "), rows);
    return table;
}

OrderInitCustomerRequestModel OrderInitCustomerRequestModel::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

Json OrderInitCustomerRequestModel::toJson() const { return rt::toJson(fields(), *this); }

// --------------------------------------------------------------- message

const rt::Table<CustomerOrderModel>& CustomerOrderModel::fields() {
    using M = CustomerOrderModel;
    using F = rt::Row<M>;
    // This order is the key order of the output. A renamed key has to change in
    // customerGuardedReadFields too, or for the two line lists in CustomerOrderModel::fromJson;
    // otherwise the reader treats it as missing.
    static const rt::Field<M> rows[] = {
        F::list<&M::carosalImagescc>("carosalImagescc", -1, rt::Omit),
        F::custom("balanceAmountcc", -1, CustomerTextOrDefaultOps<M, &M::balanceAmountcc, customerZeroAmount>::ops),
        F::custom("recievedAmountcc", -1, CustomerTextOrDefaultOps<M, &M::recievedAmountcc, customerZeroAmount>::ops),
        F::custom("paymentModecc", -1, CustomerTextOrDefaultOps<M, &M::paymentModecc, customerCashMode>::ops),
        F::custom("customerPhoneNumbercc", -1,
                  CustomerTextOrDefaultOps<M, &M::customerPhoneNumbercc, customerEmptyText>::ops),
        F::custom("customerNamecc", -1, CustomerTextOrDefaultOps<M, &M::customerNamecc, customerEmptyText>::ops),
        F::custom("companyName", -1, CustomerTextWrittenOrDefaultOps<M, &M::companyName, customerEmptyText>::ops),
        F::custom("companyNameArabic", -1, CustomerArabicNameOps::ops),
        F::custom("companyLogo", -1, CustomerTextOrDefaultOps<M, &M::companyLogo, customerDefaultLogo>::ops),
        F::text("qr", -1, &M::qr),
        F::record<&M::customerOrderInitRequestModel>("customerOrderInitRequestModel", -1),
        F::list<&M::orderedItems>("orderedItems", -1, rt::Omit),
        F::record<&M::orderInitResponseModel>("orderInitResponseModel", -1),
        F::list<&M::addMoreItems>("addMoreItems", -1, rt::Omit),
    };
    static const rt::Table<M> table(rt::notObject("customer order: "), rows);
    return table;
}

CustomerOrderModel CustomerOrderModel::fromJson(const Json& json) {
    const rt::Table<CustomerOrderModel>& guarded = customerGuardedReadFields();
    // Checked before the try block, so a message that is no object fails the whole read instead of
    // passing as one read in part.
    guarded.requireObject(json);
    CustomerOrderModel m;
    m.carosalImagescc = QList<PickedImages>();
    try {
        rt::readJson(guarded, m, json);
    } catch (const std::exception& e) {
        // The members read so far stand; the display shows what it has.
        qWarning("The customer display message was read in part: %s", e.what());
    }
    // The guarded read may leave the list unset, for instance when the key is missing. This
    // restores the rule that a message that was read has a picture list, even if an empty one.
    if (!m.carosalImagescc) m.carosalImagescc = QList<PickedImages>();
    // Outside the guard: a broken line throws out of this function and m is dropped, so a display
    // never shows a cart with some of its lines silently gone.
    m.orderedItems = readCustomerLines(json, "orderedItems");
    m.addMoreItems = readCustomerLines(json, "addMoreItems");
    return m;
}

Json CustomerOrderModel::toJson() const { return rt::toJson(fields(), *this); }

// A new model still gives a full message: amounts of "0.00", the cash text, the default logo
// address and null for header and order, but no key for the three lists.
QString CustomerOrderModel::toText() const { return wire::dump(toJson()); }
