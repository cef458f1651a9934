/*
 * Reads the backend's order details from JSON, writes them back, and converts their parts into the
 * records the order itself is made of. Each record has a table that ties JSON keys to members with
 * rules on presence and number form, and its fromJson and toJson run that table. The order's table
 * reaches the nested records through their own readers, so an error deep inside a line or a
 * payment fails the whole order. The conversions at the end work on records already read and touch
 * no JSON. Dates go through one parser and one writer, which are built to agree with each other.
 */
#include "modules/sales/models/order_details_lite.h"

#include "modules/sales/models/order_items.h"
#include "modules/sales/models/order_payment_details.h"
#include "modules/sales/models/order_sundries.h"
#include "utils/number_text.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <type_traits>
#include <utility>

namespace order_details_lite {

namespace {

// Almost every member is required: absent or null fails the record.
constexpr unsigned P = rt::Present;
// A required real written with a fraction or an exponent.
constexpr unsigned PD = rt::Present | rt::Decimal;

// Reads a required date-time: an absent or null member fails, and so does a text that
// parseIsoDateTime turns away, with the key and the text in the error.
QDateTime dateAt(const Json& o, const char* key) {
    // Must come first, because the next line dereferences what wire::text returns without testing
    // it.
    rt::requirePresent(o, key);
    const QString text = *wire::text(o, key);
    const std::optional<QDateTime> moment = parseIsoDateTime(text);
    if (!moment) throw WireError(std::string("\"") + key + "\": not a date-time: " + text.toStdString());
    return *moment;
}

// The day is taken in the moment's own time zone and the time of day is dropped:
// 2024-03-05T10:20:30 gives "2024-03-05", which parseIsoDateTime would read back as midnight.
Json dateOnlyText(const QDateTime& moment) {
    const QDate d = moment.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .toStdString();
}
Json isoJson(const QDateTime& moment) { return isoText(moment).toStdString(); }

// A date-time member (QDateTime, or optional and written as null when unset),
// read by dateAt and written by Write.
template <auto M, Json (*Write)(const QDateTime&)> struct DateOps {
    using R = rt::detail::Owner<M>;
    // The flags argument is ignored here. Whether the member may be missing follows from its C++
    // type: a plain QDateTime is required, an optional one is not.
    static void fromJson(R& r, const Json& o, const char* key, unsigned) {
        // An optional time may be absent or null (a pending order is not
        // ready yet); a text that is there must still be a date-time.
        if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(r.*M)>, QDateTime>) {
            if (!wire::member(o, key)) {
                // The member is cleared explicitly, so no earlier value survives a missing key.
                r.*M = std::nullopt;
                return;
            }
        }
        r.*M = dateAt(o, key);
    }
    static void toJson(const R& r, Json& o, const char* key, unsigned) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r.*M)>, QDateTime>)
            o[key] = Write(r.*M);
        else
            o[key] = r.*M ? Write(*(r.*M)) : Json();
    }
    // Only the JSON reader and writer are set. The three null entries mean that a row using these
    // ops serves JSON and nothing else.
    static constexpr rt::Ops<R> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

// A list of records that is never unset (absent reads as empty).
template <auto M> struct RecordsOps {
    using R = rt::detail::Owner<M>;
    using C = typename std::remove_cvref_t<decltype(std::declval<R&>().*M)>::value_type;
    // The list is built aside and moved in at the end, so an element that throws leaves the member
    // as it was.
    static void fromJson(R& r, const Json& o, const char* key, unsigned) {
        QList<C> out;
        if (const Json* v = wire::list(o, key))
            for (const Json& element : *v) {
                // Checked before the element's own reader runs, while the key of the list is still
                // at hand for the error.
                rt::requireElementObject(element, key);
                out.append(C::fromJson(element));
            }
        r.*M = std::move(out);
    }
    // The key is written even for an empty list, as [], so a reader finds a list there in every
    // case.
    static void toJson(const R& r, Json& o, const char* key, unsigned) {
        Json rows = Json::array();
        for (const C& element : r.*M) rows.push_back(element.toJson());
        o[key] = std::move(rows);
    }
    static constexpr rt::Ops<R> ops{&fromJson, &toJson, nullptr, nullptr, nullptr};
};

} // namespace

// Accepts a date, optionally a time after "T" or a space, and optionally a zone; anything else
// gives nullopt. Without a zone the result is local time, with one it is UTC: "2024-03-05" is
// local midnight, and "2024-03-05T10:20:30+03:00" is 07:20:30 UTC.
std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    // Groups 1 to 3 are the date, 4 and 5 the hour and minute, 6 the seconds, 7 the fraction and 8
    // the zone. The code below reads them by number, so a new capturing group would shift them.
    // Being static, the pattern is built only once.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ](\\d{2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?)?"
        "(Z|[+-]\\d{2}(?::?\\d{2})?)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks digits, not the calendar: "2024-02-30" matches it and is turned away
    // here.
    if (!date.isValid()) return std::nullopt;
    int ms = 0;
    // Padding with two zeros and keeping three digits scales the fraction to milliseconds: "5"
    // becomes "500", and "1234567" becomes "123". Further digits are cut off, not rounded.
    if (!m.captured(7).isEmpty()) ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                     m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                     m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
    // Catches times that have the right shape but are out of range, such as 24:00 or 23:59:60.
    if (!time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    // Kept as local time, which isoText later recognises by writing no zone.
    if (zone.isEmpty()) return QDateTime(date, time);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        // The sign and the colon are removed so that "+05:30", "+0530" and "+05" can be split the
        // same way: two digits of hours, then the minutes if there are some.
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
        // The pattern lets "+99:99" through, so the range is checked before the offset is
        // computed.
        if (hours > 23 || minutes > 59) return std::nullopt;
        // The sign applies to hours and minutes together: "-03:30" is 210 minutes, hence -12600
        // seconds.
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    // The moment is kept but the sender's offset is not: 10:00+03:00 is held, and later written,
    // as 07:00 UTC.
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

// Writes a form parseIsoDateTime can read, always with seconds and three digits of milliseconds: a
// local "2024-03-05 10:20" comes out as "2024-03-05T10:20:00.000".
QString isoText(const QDateTime& moment) {
    const QDate d = moment.date();
    const QTime tm = moment.time();
    QString out = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                      .arg(d.year(), 4, 10, QLatin1Char('0'))
                      .arg(d.month(), 2, 10, QLatin1Char('0'))
                      .arg(d.day(), 2, 10, QLatin1Char('0'))
                      .arg(tm.hour(), 2, 10, QLatin1Char('0'))
                      .arg(tm.minute(), 2, 10, QLatin1Char('0'))
                      .arg(tm.second(), 2, 10, QLatin1Char('0'))
                      .arg(tm.msec(), 3, 10, QLatin1Char('0'));
    // The suffix is what tells UTC from local time when the text is read again; the parser returns
    // just these two kinds.
    if (moment.timeSpec() == Qt::UTC) out += QLatin1Char('Z');
    return out;
}

// The tax rate, taxCalcVal, must be sent with a fraction or an exponent, so 15.0 is read and 15
// fails, while the three amounts may be whole numbers. The two dates share a reader but not a
// writer: addDate loses its time of day on the way out and modDate keeps it.
const rt::Table<OrderItemTax>& OrderItemTax::fields() {
    using F = rt::Row<OrderItemTax>;
    using M = OrderItemTax;
    // The rows and the table are function statics: they are built on the first call, and later
    // calls return the same table.
    static const rt::Field<M> rows[] = {
        F::plainText("orderItemId", &M::orderItemId, P),
        F::plainInt("taxId", &M::taxId, P),
        F::plainText("taxName", &M::taxName, P),
        F::plainText("taxNameArabic", &M::taxNameArabic, P),
        F::plainText("commonTag", &M::commonTag, P),
        F::plainText("taxType", &M::taxType, P),
        F::plainText("taxCalcType", &M::taxCalcType, P),
        F::plainReal("taxCalcVal", &M::taxCalcVal, PD),
        F::plainReal("itemTotal", &M::itemTotal, P),
        F::plainReal("taxableAmt", &M::taxableAmt, P),
        F::plainReal("taxAmt", &M::taxAmt, P),
        // The date alone is written back.
        F::custom("addDate", -1, DateOps<&M::addDate, &dateOnlyText>::ops, P),
        F::custom("modDate", -1, DateOps<&M::modDate, &isoJson>::ops, P),
        F::plainText("status", &M::status, P),
        F::plainText("bId", &M::bId, P),
    };
    static const rt::Table<M> table(rt::notObject("orderItemTaxes: "), rows);
    return table;
}
OrderItemTax OrderItemTax::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json OrderItemTax::toJson() const { return rt::toJson(fields(), *this); }

// All fifteen members are required. The price, quantity, tax and total must also be written as
// decimals, so a note with quantity 1 fails where 1.0 is read.
const rt::Table<ItemNote>& ItemNote::fields() {
    using F = rt::Row<ItemNote>;
    using M = ItemNote;
    static const rt::Field<M> rows[] = {
        F::plainInt("noteId", &M::noteId, P),
        F::plainText("noteEn", &M::noteEn, P),
        F::plainText("noteAr", &M::noteAr, P),
        F::plainText("noteType", &M::noteType, P),
        F::plainText("addOnitemId", &M::addOnitemId, P),
        F::plainText("addOnItemName", &M::addOnItemName, P),
        F::plainText("addOnItemNameAr", &M::addOnItemNameAr, P),
        F::plainText("addOnUnitId", &M::addOnUnitId, P),
        F::plainText("addOnUnitName", &M::addOnUnitName, P),
        F::plainText("addOnUnitNameAr", &M::addOnUnitNameAr, P),
        F::plainReal("price", &M::price, PD),
        F::plainReal("quantity", &M::quantity, PD),
        F::plainReal("totalTax", &M::totalTax, PD),
        F::plainReal("itemTotal", &M::itemTotal, PD),
        F::plainInt("taxId", &M::taxId, P),
    };
    static const rt::Table<M> table(rt::notObject("itemNotes: "), rows);
    return table;
}
ItemNote ItemNote::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json ItemNote::toJson() const { return rt::toJson(fields(), *this); }

// The notes are read, not written back.
const rt::Table<OrderItemList>& OrderItemList::fields() {
    using F = rt::Row<OrderItemList>;
    using M = OrderItemList;
    // Of the reals, only purchaseCount and taxableAmount insist on a decimal form; the unit price,
    // tax and total may be whole numbers. Notes and taxes are nested lists read by their own
    // records, so one bad note or tax fails the line and with it the order.
    static const rt::Field<M> rows[] = {
        F::plainText("orderItemId", &M::orderItemId, P),
        F::plainText("itemId", &M::itemId, P),
        F::plainText("itemName", &M::itemName, P),
        F::plainText("itemPrintName", &M::itemPrintName, P),
        F::plainText("itemGlobalName", &M::itemGlobalName, P),
        F::plainText("itemGlobalPrintName", &M::itemGlobalPrintName, P),
        F::plainReal("itemUnitPrice", &M::itemUnitPrice, P),
        F::plainReal("purchaseCount", &M::purchaseCount, PD),
        F::plainReal("totalTax", &M::totalTax, P),
        F::plainReal("itemTotal", &M::itemTotal, P),
        F::plainText("orderStatus", &M::orderStatus, P),
        F::plainText("paymentStatus", &M::paymentStatus, P),
        F::plainInt("deliveryStatus", &M::deliveryStatus, P),
        F::plainText("deliveryType", &M::deliveryType, P),
        F::plainText("paymentMode", &M::paymentMode, P),
        F::plainReal("taxableAmount", &M::taxableAmount, PD),
        F::plainText("unitId", &M::unitId, P),
        F::plainText("unitName", &M::unitName, P),
        F::plainText("symbolName", &M::symbolName, P),
        F::plainText("unitDesc", &M::unitDesc, P),
        F::plainText("unitGlobalName", &M::unitGlobalName, P),
        F::custom("itemNotes", -1, RecordsOps<&M::itemNotes>::ops, P | rt::ReadOnly),
        F::custom("orderItemTaxes", -1, RecordsOps<&M::orderItemTaxes>::ops, P),
    };
    static const rt::Table<M> table(rt::notObject("orderItemList: "), rows);
    return table;
}
// returnedQty is read outside the table. It may be a whole number or a decimal, and anything else,
// including a missing key or a text, is passed over without an error. Since toJson works from the
// table alone, the quantity is not written back.
OrderItemList OrderItemList::fromJson(const Json& j) {
    OrderItemList l = rt::fromJson(fields(), j);
    // What was returned of the line before, when the backend says so.
    if (const auto it = j.find("returnedQty"); it != j.end() && it->is_number()) l.returnedQty = it->get<double>();
    return l;
}
Json OrderItemList::toJson() const { return rt::toJson(fields(), *this); }

// The category code is the one member that may be missing, and it is not written back;
// fromTaxDetail passes it on to the tax category.
const rt::Table<TaxDetail>& TaxDetail::fields() {
    using F = rt::Row<TaxDetail>;
    using M = TaxDetail;
    static const rt::Field<M> rows[] = {
        F::plainText("taxName", &M::taxName, P),
        F::plainText("taxNameArabic", &M::taxNameArabic, P),
        F::text("taxCategoryCode", -1, &M::taxCategoryCode, rt::ReadOnly),
        F::plainReal("totalSaleValue", &M::totalSaleValue, P),
        F::plainReal("totalTaxableAmount", &M::totalTaxableAmount, P),
        F::plainReal("totalTaxAmount", &M::totalTaxAmount, P),
    };
    static const rt::Table<M> table(rt::notObject("taxDetails: "), rows);
    return table;
}
TaxDetail TaxDetail::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json TaxDetail::toJson() const { return rt::toJson(fields(), *this); }

// Percentage, amount and the two names are written back.
const rt::Table<OrderSundry>& OrderSundry::fields() {
    using F = rt::Row<OrderSundry>;
    using M = OrderSundry;
    // The id, type and calculation type are read because fromSundryDetail needs them.
    // sundryCalcValue has no member behind it: the row only checks that the value is there as a
    // decimal, and the value is then dropped.
    static const rt::Field<M> rows[] = {
        F::plainReal("percentage", &M::percentage, PD),
        F::plainReal("amount", &M::amount, PD),
        F::plainText("billSundryName", &M::billSundryName, P),
        F::plainText("billSundryNameAr", &M::billSundryNameAr, P),
        F::plainInt("billSundryId", &M::billSundryId, P | rt::ReadOnly),
        F::plainText("sundryType", &M::sundryType, P | rt::ReadOnly),
        F::plainText("sundryCalcType", &M::sundryCalcType, P | rt::ReadOnly),
        F::checkReal("sundryCalcValue", PD),
    };
    static const rt::Table<M> table(rt::notObject("orderSundries: "), rows);
    return table;
}
OrderSundry OrderSundry::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json OrderSundry::toJson() const { return rt::toJson(fields(), *this); }

const rt::Table<DeliveryCompany>& DeliveryCompany::fields() {
    using F = rt::Row<DeliveryCompany>;
    using M = DeliveryCompany;
    // All five texts are required once a company is sent, so a company without its imgUrl fails
    // the order, whereas an order with no company at all is accepted by readCompany.
    static const rt::Field<M> rows[] = {
        F::plainText("deliveryCompanyName", &M::deliveryCompanyName, P),
        F::plainText("deliveryCompanyNameAr", &M::deliveryCompanyNameAr, P),
        F::plainText("displayName", &M::displayName, P),
        F::plainText("displayNameAr", &M::displayNameAr, P),
        F::plainText("imgUrl", &M::imgUrl, P),
    };
    static const rt::Table<M> table(rt::notObject("deliveryCompany: "), rows);
    return table;
}
DeliveryCompany DeliveryCompany::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json DeliveryCompany::toJson() const { return rt::toJson(fields(), *this); }

// The brand names are read, not written back.
const rt::Table<PaymentSplit>& PaymentSplit::fields() {
    using F = rt::Row<PaymentSplit>;
    using M = PaymentSplit;
    // A split without charges still has to send 0.0, as a plain 0 is refused. The two brand names
    // may be missing, and fromSplit then supplies empty texts.
    static const rt::Field<M> rows[] = {
        F::plainText("paySplitId", &M::paySplitId, P),
        F::plainText("debitCredit", &M::debitCredit, P),
        F::plainText("txnType", &M::txnType, P),
        F::plainText("paymentMode", &M::paymentMode, P),
        F::plainReal("paymentAmount", &M::paymentAmount, P),
        F::plainInt("pgChargeId", &M::pgChargeId, P),
        F::plainReal("charges", &M::charges, PD),
        F::plainReal("taxableAmount", &M::taxableAmount, P),
        F::plainReal("taxAmount", &M::taxAmount, P),
        F::text("paymentBrand", -1, &M::paymentBrand, rt::ReadOnly),
        F::text("paymentBrandAr", -1, &M::paymentBrandAr, rt::ReadOnly),
    };
    static const rt::Table<M> table(rt::notObject("paymentSplits: "), rows);
    return table;
}
PaymentSplit PaymentSplit::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json PaymentSplit::toJson() const { return rt::toJson(fields(), *this); }

// The splits may be absent; every other member is required.
const rt::Table<PaymentDetails>& PaymentDetails::fields() {
    using F = rt::Row<PaymentDetails>;
    using M = PaymentDetails;
    // The four check rows have no member: they make the payment fail when one of those texts is
    // missing, but keep nothing of it. Every split in the list goes through PaymentSplit's reader
    // and its rules.
    static const rt::Field<M> rows[] = {
        F::plainText("paymentId", &M::paymentId, P),
        F::checkText("paymentType", P),
        F::plainText("txnType", &M::txnType, P),
        F::plainText("paymentMode", &M::paymentMode, P),
        F::plainReal("paymentAmount", &M::paymentAmount, P),
        F::plainReal("charges", &M::charges, PD),
        F::checkText("txnChannel", P),
        F::checkText("txnChannelType", P),
        F::plainText("status", &M::status, P),
        F::checkText("pgRefNo", P),
        F::list<&M::paymentSplits>("paymentSplits", -1, rt::Objects),
        F::text("zakQrStr", -1, &M::zakQrStr, rt::ReadOnly),
    };
    static const rt::Table<M> table(rt::notObject("paymentDetails: "), rows);
    return table;
}
// There is no toJson to match, in keeping with the order's payment row, which has no writer
// either.
PaymentDetails PaymentDetails::fromJson(const Json& j) { return rt::fromJson(fields(), j); }

} // namespace order_details_lite

using namespace order_details_lite;

namespace {

using Lite = OrderDetailsLiteModel;

// A quantity as the cart writes one: a whole count in digits alone ("2"), any
// other in its shortest form ("1.5"), so an opened order reads as it was sold.
QString liteQuantityText(double count) {
    // A whole number goes through qint64 so that it prints without a fraction or an exponent. The
    // bound of 9.0e15 lies just under 2^53, up to which a double holds every whole number exactly,
    // and well inside the range of qint64. Infinity and NaN fail the first test and never reach
    // the cast.
    if (std::isfinite(count) && count == std::floor(count) && std::fabs(count) < 9.0e15)
        return QString::number(qint64(count));
    return plainNum(count);
}

// The payment is read only for a paid order; a record present in any kind is
// handed to its reader, which names the kind it wanted.
void readPayment(Lite& m, const Json& j, const char* key, unsigned) {
    // Depends on paymentStatus having been read already, so its row must stay ahead of the
    // paymentDetails row in the table. With any other status, or none, the payment is not looked
    // at, and a malformed one does not fail the order.
    if (m.paymentStatus == QLatin1String("P"))
        if (const Json* v = wire::member(j, key)) m.paymentDetails = order_details_lite::PaymentDetails::fromJson(*v);
}
void readCompany(Lite& m, const Json& j, const char* key, unsigned) {
    // A missing or null company leaves the member untouched; one that is present must satisfy the
    // full DeliveryCompany table.
    if (const Json* v = wire::member(j, key)) m.deliveryCompany = DeliveryCompany::fromJson(*v);
}
// The writer is null here and in companyOps, so the rows that use them have to keep rt::ReadOnly.
constexpr rt::Ops<Lite> paymentOps{&readPayment, nullptr, nullptr, nullptr, nullptr};
constexpr rt::Ops<Lite> companyOps{&readCompany, nullptr, nullptr, nullptr, nullptr};

// The sundry taxes are kept as decoded; an unset list is written as [].
void readSundryTaxes(Lite& m, const Json& j, const char* key, unsigned) {
    // After reading, the member is set even when the key was missing: it then holds an empty list.
    // The elements are not checked, so they may be of any JSON kind.
    QList<Json> taxes;
    if (const Json* v = wire::list(j, key))
        for (const Json& element : *v) taxes.append(element);
    m.sundryTaxes = std::move(taxes);
}
void writeSundryTaxes(const Lite& m, Json& o, const char* key, unsigned) {
    Json taxes = Json::array();
    if (m.sundryTaxes)
        for (const Json& x : *m.sundryTaxes) taxes.push_back(x);
    o[key] = std::move(taxes);
}
constexpr rt::Ops<Lite> sundryTaxesOps{&readSundryTaxes, &writeSundryTaxes, nullptr, nullptr, nullptr};

} // namespace

// The payment, delivery company, sundries and order time are read, not
// written back; the three lists are written as [] when unset.
const rt::Table<OrderDetailsLiteModel>& OrderDetailsLiteModel::fields() {
    using F = rt::Row<OrderDetailsLiteModel>;
    using M = OrderDetailsLiteModel;
    // Shared by the three record lists; orderSundries adds rt::ReadOnly to it.
    constexpr unsigned list = rt::Present | rt::Objects | rt::EmptyList;
    // Unlike the nested records, the order's plain members may be missing and then stay unset.
    // Those marked rt::Decimal still need a fraction or an exponent when sent: a discountPerc of
    // 5.0 is read and 5 fails. modDate is checked without being kept. Keep paymentStatus above
    // paymentDetails, because readPayment consults it.
    static const rt::Field<M> rows[] = {
        F::integer("languageId", -1, &M::languageId),
        F::text("orderId", -1, &M::orderId),
        F::text("invoiceId", -1, &M::invoiceId),
        F::text("orderStatus", -1, &M::orderStatus),
        F::checkText("modDate"),
        F::text("paymentStatus", -1, &M::paymentStatus),
        F::integer("deliveryStatus", -1, &M::deliveryStatus),
        F::text("tokenNo", -1, &M::tokenNo),
        F::text("orderTime", -1, &M::orderTime, rt::ReadOnly),
        F::text("paymentMode", -1, &M::paymentMode),
        F::text("paymentType", -1, &M::paymentType),
        F::real("pointRedeemedAmount", -1, &M::pointRedeemedAmount, rt::Decimal | rt::ReadOnly),
        F::real("totalOrderAmt", -1, &M::totalOrderAmt),
        F::text("discountCalcType", -1, &M::discountCalcType),
        F::real("discountPerc", -1, &M::discountPerc, rt::Decimal),
        F::real("totalDiscountAmt", -1, &M::totalDiscountAmt, rt::Decimal),
        F::real("totalTaxableAmt", -1, &M::totalTaxableAmt),
        F::real("totalTaxAmt", -1, &M::totalTaxAmt),
        F::real("totalPayableAmt", -1, &M::totalPayableAmt),
        F::real("netCollectedAmt", -1, &M::netCollectedAmt, rt::Decimal),
        F::real("couponAmount", -1, &M::couponAmount, rt::Decimal),
        F::custom("orderReadyTime", -1, DateOps<&M::orderReadyTime, &isoJson>::ops),
        F::text("deliveryType", -1, &M::deliveryType),
        F::custom("orderDeliveryTime", -1, DateOps<&M::orderDeliveryTime, &isoJson>::ops),
        F::real("promoAmount", -1, &M::promoAmount, rt::Decimal),
        F::text("cashierName", -1, &M::cashierName),
        F::text("displayOrderId", -1, &M::displayOrderId),
        F::text("orderType", -1, &M::orderType),
        F::text("description", -1, &M::description),
        F::text("promoCode", -1, &M::promoCode, rt::ReadOnly),
        F::text("couponCode", -1, &M::couponCode, rt::ReadOnly),
        F::text("terminalName", -1, &M::terminalName),
        F::text("terminalGlobalName", -1, &M::terminalGlobalName),
        F::text("openClose", -1, &M::openClose),
        F::integer("voucherSeriesCode", -1, &M::voucherSeriesCode),
        F::text("terminalDescription", -1, &M::terminalDescription),
        F::text("terminalGlobalDescription", -1, &M::terminalGlobalDescription),
        F::text("terminalType", -1, &M::terminalType),
        F::text("tableName", -1, &M::tableName),
        F::integer("seatingCapacity", -1, &M::seatingCapacity),
        F::integer("maxExpandableTo", -1, &M::maxExpandableTo),
        F::text("occupancyFlag", -1, &M::occupancyFlag),
        F::custom("paymentDetails", -1, paymentOps, rt::ReadOnly),
        F::custom("deliveryCompany", -1, companyOps, rt::ReadOnly),
        F::list<&M::orderItemList>("orderItemList", -1, list),
        F::list<&M::orderSundries>("orderSundries", -1, list | rt::ReadOnly),
        F::custom("sundryTaxes", -1, sundryTaxesOps, P),
        F::list<&M::taxDetails>("taxDetails", -1, list),
    };
    static const rt::Table<M> table(rt::notObject("data: "), rows);
    return table;
}
// The order is returned by value, so an error in any row gives the caller an exception and never a
// half-filled order.
OrderDetailsLiteModel OrderDetailsLiteModel::fromJson(const Json& j) { return rt::fromJson(fields(), j); }
Json OrderDetailsLiteModel::toJson() const { return rt::toJson(fields(), *this); }

// Conversions into the order record's own records.

OrderSundries OrderSundries::fromSundryDetail(const OrderSundry& sundry) {
    // Most members are copied one to one.
    OrderSundries s;
    s.billSundryName = sundry.billSundryName;
    s.billSundryNameAr = sundry.billSundryNameAr;
    s.percentage = sundry.percentage;
    s.amount = sundry.amount;
    s.sundryCalcType = sundry.sundryCalcType;
    BillSundry bill;
    // The id and the type belong to the nested BillSundry, whose id member is spelt billsSundryId;
    // the calculation type stays on the sundry itself.
    bill.billsSundryId = sundry.billSundryId;
    bill.sundryType = sundry.sundryType;
    s.billSundry = bill;
    return s;
}

TaxDetails TaxDetails::fromTaxDetail(const TaxDetail& tax) {
    // The names and the code go into a tax category nested in the result, while the amounts stay
    // on the result.
    TaxCategories category;
    category.taxName = tax.taxName;
    category.taxNameArabic = tax.taxNameArabic;
    category.taxCategoryCode = tax.taxCategoryCode;
    TaxDetails d;
    d.taxCategory = category;
    d.totalSaleValue = tax.totalSaleValue;
    d.totalTaxableAmount = tax.totalTaxableAmount;
    d.totalTaxAmount = tax.totalTaxAmount;
    // The amount for display is the total as received, with no rounding at this point;
    // fromItemNotes, by contrast, passes its own through round2.
    d.displayTaxAmount = tax.totalTaxAmount;
    return d;
}

OrderPaymentSplitDetails OrderPaymentSplitDetails::fromSplit(const PaymentSplit& split) {
    MerchantPgChargeDetails charge;
    // An unset brand becomes an empty text, so code that reads the charge details finds a value in
    // both languages.
    charge.paymentBrand = split.paymentBrand.value_or(QStringLiteral(""));
    charge.paymentBrandAr = split.paymentBrandAr.value_or(QStringLiteral(""));
    OrderPaymentSplitDetails d;
    d.paySplitId = split.paySplitId;
    d.debitCredit = split.debitCredit;
    d.txnType = split.txnType;
    d.paymentMode = split.paymentMode;
    d.paymentAmount = split.paymentAmount;
    d.pgChargeId = split.pgChargeId;
    d.charges = split.charges;
    d.taxableAmount = split.taxableAmount;
    d.taxAmount = split.taxAmount;
    // Attached for every split, including those that came without a brand.
    d.merchantPgChargeDetails = charge;
    return d;
}

AdditionalNotes AdditionalNotes::fromItemNotes(const ItemNote& note) {
    // The note's own fields are copied as they are; only its tax changes shape.
    AdditionalNotes a;
    a.additionalNoteId = note.noteId;
    a.noteEn = note.noteEn;
    a.noteAr = note.noteAr;
    a.noteType = note.noteType;
    a.addOnitemId = note.addOnitemId;
    a.addOnItemName = note.addOnItemName;
    a.addOnItemNameAr = note.addOnItemNameAr;
    a.addOnUnitName = note.addOnUnitName;
    a.addOnUnitNameAr = note.addOnUnitNameAr;
    a.price = note.price;
    a.quantity = note.quantity;
    a.itemTotal = note.itemTotal;
    // A note carries its tax as a single number, whereas the order record expects a list of tax
    // details. The list therefore gets exactly one entry, even for a tax of zero, with the exact
    // amount in totalTaxAmount and the rounded one in displayTaxAmount. That entry has no tax
    // category set, as the note brings only a taxId.
    TaxDetails tax;
    tax.totalTaxAmount = note.totalTax;
    tax.displayTaxAmount = round2(note.totalTax);
    a.taxDetails = QList<TaxDetails>{tax};
    return a;
}

OrderItems OrderItems::fromOrderItemList(const OrderItemList& lite) {
    // Builds a cart line from a line of the order details. Prices, count and delivery status
    // change from numbers to texts, and the nested taxes and notes are converted one by one in
    // their order.
    OrderItems line;
    line.orderItemId = lite.orderItemId;
    line.itemId = lite.itemId;
    line.itemName = lite.itemName;
    line.unitId = lite.unitId;
    // Both price texts come from the price of one unit and are not multiplied by the count: 3
    // pieces at 4.5 give "4.5" twice.
    line.itemUnitPrice = plainNum(lite.itemUnitPrice);
    line.itemPrice = plainNum(lite.itemUnitPrice);
    // Uses the cart's own form of a quantity, so a count received as 2.0 appears as "2" and 1.5 as
    // "1.5".
    line.purchaseCount = liteQuantityText(lite.purchaseCount);
    line.totalTax = lite.totalTax;
    // The lite total already is the line's amount: no tax is added to it.
    line.itemTotal = lite.itemTotal;
    // Both totals hold the same amount: an itemTotal of 23.0 with a totalTax of 3.0 gives 23.0 in
    // each, not 26.0.
    line.totalAmount = lite.itemTotal;
    line.orderStatus = lite.orderStatus;
    line.paymentStatus = lite.paymentStatus;
    line.deliveryType = lite.deliveryType;
    line.paymentMode = lite.paymentMode;
    // The line keeps this status as text, so the number 1 becomes "1".
    line.deliveryStatus = QString::number(lite.deliveryStatus);
    line.taxableAmount = lite.taxableAmount;
    line.unit = lite.unitName;
    // The global names of the item and of the unit fill the two AR members; the print names, the
    // symbol and the unit description are not carried over.
    line.itemNamewithtAR = lite.itemGlobalName;
    line.itemNameUnittAR = lite.unitGlobalName;
    QList<TaxCategories> taxes;
    for (const OrderItemTax& tax : lite.orderItemTaxes) taxes.append(TaxCategories::fromOrderItemTax(tax));
    // Set even when there are no taxes, so the line then has an empty list and not an unset one;
    // the same goes for the notes below.
    line.taxDetails = taxes;
    QList<AdditionalNotes> notes;
    for (const ItemNote& note : lite.itemNotes) notes.append(AdditionalNotes::fromItemNotes(note));
    line.itemNotes = notes;
    // Without a returned quantity from the backend, the line keeps whatever OrderItems starts
    // with.
    if (lite.returnedQty) line.returnedQty = *lite.returnedQty;
    // These three are fixed and do not depend on the notes copied above: the prices of the notes
    // are not summed into addOntotal.
    line.isNoteAvailable = false;
    line.isAddonAvailable = false;
    line.addOntotal = 0.0;
    return line;
}
