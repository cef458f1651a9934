/*
 * Turns a request for a new order into the order's stored summaries, sundries and totals, and
 * tells what a single line comes to. computeNewOrderTotals gathers lines, merchant sundries and
 * counter sundries into one input, notes a copy of the tax categories it meets, has the money
 * value reckon everything at once and writes the results to the order. Each sundry travels with
 * its record and its input side by side, so its amount can be joined to it by position afterwards.
 * Figures that do not read raise OrderTaxError. The line amounts here also feed lineInputOf, which
 * the totals use in turn.
 */
#include "modules/sales/controllers/order_tax.h"

#include "modules/sales/controllers/order_money_of.h"

#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "utils/number_text.h"
#include "utils/wire_json.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kInclusive = QStringLiteral("I");
const QString kAllowance = QStringLiteral("S");
const QString kFixedAmount = QStringLiteral("AM");
const QString kYes = QStringLiteral("Y");
const QString kAddon = QStringLiteral("ADDON");

bool isInclusive(const TaxCategories& c) { return c.taxType == kInclusive; }

// A decimal text of a record; absent counts as 0, anything else that is not a
// number stops the computation.
double decimalText(const OptText& text, const char* what) {
    // Absence and bad text differ: an absent text gives 0 and the sale goes on, while a text such
    // as "abc" throws. The what argument names the field in the error.
    if (!text) return 0.0;
    try {
        return wire::parseRealText(*text);
    } catch (const WireError&) {
        throw OrderTaxError(std::string(what) + " is not a number: " + text->toStdString());
    }
}

// The integer counterpart of decimalText, used for record ids: absent gives 0, and a text that is
// not an integer stops the whole computation.
qint64 integerText(const OptText& text, const char* what) {
    if (!text) return 0;
    try {
        return wire::parseIntText(*text);
    } catch (const WireError&) {
        throw OrderTaxError(std::string(what) + " is not an integer: " + text->toStdString());
    }
}

// A copy of every field of a category but its bid.
TaxCategories fullCopy(const TaxCategories& c) {
    TaxCategories t;
    t.taxId = c.taxId;
    t.companyCode = c.companyCode;
    t.branchCode = c.branchCode;
    t.basicTaxId = c.basicTaxId;
    t.taxName = c.taxName;
    t.taxNameArabic = c.taxNameArabic;
    t.commonTag = c.commonTag;
    t.taxType = c.taxType;
    t.taxPercentage = c.taxPercentage;
    t.addDate = c.addDate;
    t.modDate = c.modDate;
    t.status = c.status;
    t.taxCategoryCode = c.taxCategoryCode;
    return t;
}

// The id, names, type and rate of a category, under the merchant's codes.
TaxCategories shortCopy(const TaxCategories& c, const MerchantCodes& merchant) {
    TaxCategories t;
    t.taxId = c.taxId;
    t.taxName = c.taxName;
    t.taxNameArabic = c.taxNameArabic;
    t.taxType = c.taxType;
    t.taxPercentage = c.taxPercentage;
    t.companyCode = merchant.companyCode;
    t.branchCode = merchant.branchCode;
    return t;
}

// A category without a rate gives none, not 0, so a missing rate stays distinct from a zero rate
// in the record.
std::optional<double> ratePercent(const std::optional<TaxCategories>& c) {
    if (!c || c->taxPercentage.is_null()) return std::nullopt;
    return c->taxPercentageValue();
}

// The code is "S" whatever the category says, and also when there is no category; only the rate is
// taken from it. This is the sundry record's copy, while the reckoning uses sundryTaxInput.
TaxCategory sundryTaxCategory(const std::optional<TaxCategories>& c) {
    TaxCategory t;
    t.taxPercentage = ratePercent(c);
    t.taxCategoryCode = QStringLiteral("S");
    return t;
}

QString textOrEmpty(const OptText& t) { return t.value_or(QString()); }

// Both flags must be "Y"; an absent flag does not match, so such a sundry is not added by itself.
bool isFixedOn(const BillsSundryPOSAffectDetails& p) { return p.isFixed == kYes && p.affectAccounting == kYes; }

} // namespace

// ------------------------------------------------------ taxable part of lines

double calculateItemTaxableAmount(const OptList<TaxCategories>& taxes, double amount) {
    // Without an inclusive category the amount comes back unchanged, as VAT on top is no part of
    // it. With one at 15 percent, 115.00 gives 115 x 100 / 115 = 100.00. The result is not
    // rounded.
    double result = amount;
    if (!taxes) return result;
    for (const TaxCategories& t : *taxes)
        if (isInclusive(t)) result = amount * 100.0 / (100.0 + t.taxPercentageValue());
    return result;
}

double lineGrossAmount(const OrderItems& line) {
    return decimalText(line.itemPrice, "itemPrice") * decimalText(line.purchaseCount, "purchaseCount");
}

// A stored total below the gross amount counts only when the line's first category holds its VAT.
// For a gross of 20.00, a total of 18.00 gives 18.00, while 25.00 gives 20.00, since the total can
// lower the line but not raise it. A total that is absent, 0, negative or not finite leaves the
// gross amount.
double lineChargedAmount(const OrderItems& line) {
    const double gross = lineGrossAmount(line);
    const bool holdsVat = line.taxDetails && !line.taxDetails->isEmpty() && isInclusive(line.taxDetails->first());
    const double total = line.totalAmount.value_or(0.0);
    if (!holdsVat || !std::isfinite(total) || total <= 0.0) return gross;
    return std::min(gross, total);
}

double calculateItemTaxableAmount(const OrderItems& line) {
    return calculateItemTaxableAmount(line.taxDetails, lineGrossAmount(line));
}

namespace {

// A category of the new order as its summary copies it: a line's category
// whole, an add-on's or a sundry's under the merchant's codes. The first to
// name a tax id gives its copy, as the order's money meets the categories.
struct SummaryCopy {
    std::string taxId;
    TaxCategories copy;
};

// The id text is made by taxInputOf, the same way as for the money value, so the ids compare equal
// when the summaries look for their copies. Categories without an id share the empty text and so
// one entry. Later copies for a known id are dropped, which makes the order of calls decide the
// one kept.
void noteCategory(std::vector<SummaryCopy>& seen, const TaxCategories& category, TaxCategories copy) {
    const std::string id = taxInputOf(category).taxId;
    for (const SummaryCopy& s : seen)
        if (s.taxId == id) return;
    seen.push_back({id, std::move(copy)});
}

// A sundry without a category gets the default TaxInput.
order_money::TaxInput sundryTaxInput(const std::optional<TaxCategories>& category) {
    return category ? taxInputOf(*category) : order_money::TaxInput{};
}

// A sundry of the order before its amount is known: its record and what the
// order's money reckons it from.
struct SundryAsked {
    OrderSundries record;
    order_money::SundryInput input;
    std::optional<TaxCategories> category;
};

// The merchant's own sundries (isFixed "Y", affectAccounting "Y", a value
// other than 0), in list order.
QList<SundryAsked> merchantSundriesAsked(const QList<BillSundryListResponseModel>& masters) {
    QList<SundryAsked> out;
    for (const BillSundryListResponseModel& r : masters) {
        // A master without its affect details carries no value to charge and is passed over
        // without an error.
        if (!r.billsSundryPosAffectDetails) continue;
        const BillsSundryPOSAffectDetails& p = *r.billsSundryPosAffectDetails;
        // Skipped before any id is read, so a bad id in a sundry that does not apply cannot stop
        // the sale.
        if (!isFixedOn(p) || p.sundryCalcValue == 0.0) continue;

        BillSundry b;
        // These ids are parsed strictly: a text that is not an integer in a master that does apply
        // raises OrderTaxError and ends the computation.
        b.billsSundryId = integerText(r.billsSundryId, "billsSundryId");
        b.externalSundryId = integerText(r.externalSundryId, "externalSundryId");
        b.basicBillSundryId = integerText(r.basicBillSundryId, "basicBillSundryId");
        b.sundryName = textOrEmpty(r.sundryName);
        b.aliasName = textOrEmpty(r.aliasName);
        b.sundryType = textOrEmpty(r.sundryType);
        b.companyCode = textOrEmpty(r.companyCode);
        b.branchCode = textOrEmpty(r.branchCode);
        b.externalSundryFlag = textOrEmpty(r.externalSundryFlag);
        b.externalCompanyCode = textOrEmpty(r.externalCompanyCode);
        b.addUser = textOrEmpty(r.addUser);
        b.addDate = textOrEmpty(r.addDate);
        b.modDate = textOrEmpty(r.modDate);
        b.billSundrySelectionType = textOrEmpty(r.billSundrySelectionType);
        b.bid = textOrEmpty(r.bid);

        SundryAsked s;
        // An allowance is a sundry of type "S"; any other type counts as a charge. In the same way
        // "AM" makes the value a fixed amount, and any other calculation type a percentage.
        s.input.allowance = r.sundryType == kAllowance;
        s.input.fixed = p.sundryCalcType == kFixedAmount;
        s.input.value = p.sundryCalcValue;
        s.input.tax = sundryTaxInput(p.taxCategories);
        s.category = p.taxCategories;

        OrderSundries& o = s.record;
        // The record holds what the order stores about the sundry. Its amount is still unset here,
        // because a percentage can be worked out only once the whole order is known.
        o.billSundry = b;
        o.sundryCalcValue = plainNum(p.sundryCalcValue);
        o.percentage = p.reserved14.value_or(0.0);
        o.sundryCalcType = p.sundryCalcType;
        o.billSundryName = textOrEmpty(r.sundryName);
        // The Arabic name is the first name record's; a master without one
        // keeps an empty name rather than stopping the sale.
        o.billSundryNameAr = r.globalBillsSundry && !r.globalBillsSundry->isEmpty()
                                 ? textOrEmpty(r.globalBillsSundry->first().sundryName)
                                 : QString();
        // An absent parent gives 0, while a text that is not an integer throws.
        o.parentBillSundry = integerText(p.reserved11, "parent sundry");
        o.taxCategory = sundryTaxCategory(p.taxCategories);
        out.append(std::move(s));
    }
    return out;
}

// The sundries the cashier picked, in order.
QList<SundryAsked> counterSundriesAsked(const QList<CounterOrderSundries>& sundries, const MerchantCodes& merchant) {
    QList<SundryAsked> out;
    for (const CounterOrderSundries& c : sundries) {
        // A picked sundry must carry its value, even a fixed one, whose charge is read from its
        // amount text below. Nothing is assumed for a missing value.
        if (!c.sundryCalcValue)
            throw OrderTaxError("the sundry " + textOrEmpty(c.billSundryName).toStdString() + " has no value");
        const double value = *c.sundryCalcValue;

        BillSundry b;
        b.billsSundryId = integerText(c.billSundryId, "billSundryId");
        b.sundryName = textOrEmpty(c.billSundryName);
        b.aliasName = textOrEmpty(c.billSundryName);
        b.sundryType = c.sundryType;
        b.companyCode = merchant.companyCode;
        b.branchCode = merchant.branchCode;
        b.externalSundryFlag = QString();
        b.externalCompanyCode = QString();

        SundryAsked s;
        s.input.allowance = c.sundryType == kAllowance;
        s.input.fixed = c.sundryCalcType == kFixedAmount;
        // A fixed sundry is reckoned from its amount text and a percentage one from its value.
        // With amount "5.00" and value 10, type "AM" asks for 5.00 and any other type for 10
        // percent; the record keeps 10 as its value in both cases.
        s.input.value = s.input.fixed ? decimalText(c.amount, "sundry amount") : value;
        s.input.tax = sundryTaxInput(c.taxCategories);
        s.category = c.taxCategories;

        OrderSundries& o = s.record;
        o.billSundry = b;
        o.percentage = decimalText(c.percentage, "sundry percentage");
        o.billSundryName = textOrEmpty(c.billSundryName);
        o.billSundryNameAr = textOrEmpty(c.billSundryNameAr);
        // A counter sundry is recorded as its own parent, unlike a merchant's, which names the
        // parent its master gives.
        o.parentBillSundry = b.billsSundryId;
        o.sundryCalcValue = plainNum(value);
        o.taxCategory = sundryTaxCategory(c.taxCategories);
        out.append(std::move(s));
    }
    return out;
}

} // namespace

// Overwrites the order's summaries, sundries and totals and leaves its other fields alone. An
// error thrown while reading leaves the order as it was, so the assignments must stay after the
// last step that can refuse.
void computeNewOrderTotals(OrderInitResponseModel& order, const OrderInitRequestModel& request,
                           const QList<BillSundryListResponseModel>& masters, const MerchantCodes& merchant) {
    // Everything is read and checked before the order changes.
    const QList<OrderItems> lines = request.orderItems.value_or(QList<OrderItems>());
    order_money::OrderInput in;
    std::vector<SummaryCopy> copies;
    for (const OrderItems& line : lines) {
        in.lines.push_back(lineInputOf(line));
        // Lines are noted before sundries, and a line's own categories before its add-ons', so
        // when a tax id appears in several places the full copy from the line is the one met
        // first.
        for (const TaxCategories& t : line.taxDetails.value_or(QList<TaxCategories>())) noteCategory(copies, t, fullCopy(t));
        for (const AdditionalNotes& note : line.itemNotes.value_or(QList<AdditionalNotes>())) {
            // A plain note costs nothing and is ignored. An add-on must name a category:
            // lineInputOf would accept one without it and charge no VAT, so the check here refuses
            // it.
            if (note.noteType != kAddon) continue;
            if (!note.taxDetails || note.taxDetails->isEmpty() || !note.taxDetails->first().taxCategory)
                throw OrderTaxError("an add-on of item " + textOrEmpty(line.itemId).toStdString() + " has no tax");
            const TaxCategories& c = *note.taxDetails->first().taxCategory;
            noteCategory(copies, c, shortCopy(c, merchant));
        }
    }
    // Merchant sundries come first, then the cashier's. This order is kept in the input, in the
    // reckoned sundries and in the stored records.
    QList<SundryAsked> sundries = merchantSundriesAsked(masters);
    if (request.counterOrderSundries) sundries.append(counterSundriesAsked(*request.counterOrderSundries, merchant));
    for (const SundryAsked& s : sundries) {
        in.sundries.push_back(s.input);
        // An allowance does not give a copy, so its category names a summary only when a line, an
        // add-on or a charge brought the same tax id.
        if (s.category && !s.input.allowance) noteCategory(copies, *s.category, shortCopy(*s.category, merchant));
    }

    // Every figure is the order's money: each category's VAT reckoned once
    // on its whole taxable amount, each sundry in halalas, the payable
    // amount the sum of them.
    const order_money::OrderMoney m = order_money::computeOrderMoney(in);
    QList<TaxDetails> summaries;
    // There is one summary for each reckoned category, joined to its copy by tax id. A category
    // that finds no copy still gets its amounts but has no taxCategory.
    for (const order_money::CategoryMoney& c : m.categories) {
        TaxDetails t;
        for (const SummaryCopy& copy : copies)
            if (copy.taxId == c.taxId) {
                t.taxCategory = copy.copy;
                break;
            }
        // A category with 110.00 taxable, of which 100.00 comes from lines, keeps 110.00 here and
        // 100.00 as its base. With no lines' part both hold the same figure.
        t.totalTaxableAmount = amountOf(c.taxable);
        // What a discount starts from: the lines' part, or a sundry's own
        // category's taxable amount.
        t.baseTaxableAmount = amountOf(c.linesTaxable != 0 ? c.linesTaxable : c.taxable);
        t.totalTaxAmount = amountOf(c.vat);
        // Nothing is adjusted on a new order yet, so the VAT to display equals the VAT reckoned.
        t.displayTaxAmount = amountOf(c.vat);
        summaries.append(t);
    }
    QList<OrderSundries> records;
    // The i-th record belongs to the i-th reckoned sundry, so neither list may be sorted or
    // filtered in between. A record with no counterpart gets 0.
    for (qsizetype i = 0; i < sundries.size(); ++i) {
        OrderSundries o = sundries[i].record;
        o.amount = size_t(i) < m.sundries.size() ? amountOf(m.sundries[size_t(i)].amount) : 0.0;
        records.append(std::move(o));
    }

    order.taxDetails = summaries;
    order.totalOrderAmt = amountOf(m.orderAmount);
    order.totalTaxableAmt = amountOf(m.linesTaxable);
    order.orderSundries = records;
    order.sundryTotalTax = amountOf(m.sundryVat);
    order.totalPayableAmt = amountOf(m.payable);
    // The amount due starts out equal to the payable amount, since no discount, code or points
    // have been taken off yet.
    order.totalDisplayAmt = amountOf(m.payable);
}

