#include "modules/sales/controllers/order_tax.h"

#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "utils/number_text.h"
#include "utils/wire_json.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kInclusive = QStringLiteral("I");
const QString kAddonExclusive = QStringLiteral("E");
const QString kAllowance = QStringLiteral("S");
const QString kFixedAmount = QStringLiteral("AM");
const QString kYes = QStringLiteral("Y");
const QString kAddon = QStringLiteral("ADDON");

bool isInclusive(const TaxCategories& c) { return c.taxType == kInclusive; }

// A decimal text of a record; absent counts as 0, anything else that is not a
// number stops the computation.
double decimalText(const OptText& text, const char* what) {
    if (!text) return 0.0;
    try {
        return wire::parseRealText(*text);
    } catch (const WireError&) {
        throw OrderTaxError(std::string(what) + " is not a number: " + text->toStdString());
    }
}

qint64 integerText(const OptText& text, const char* what) {
    if (!text) return 0;
    try {
        return wire::parseIntText(*text);
    } catch (const WireError&) {
        throw OrderTaxError(std::string(what) + " is not an integer: " + text->toStdString());
    }
}

// The first summary, in list order, of the category's tax id.
TaxDetails* matchingSummary(QList<TaxDetails>& summaries, const TaxCategories& category) {
    for (TaxDetails& s : summaries)
        if (s.taxCategory && s.taxCategory->taxId == category.taxId) return &s;
    return nullptr;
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

// A tax and taxable part joined to a summary: the shown tax and the taxable
// amount a discount starts from follow the new totals.
void addShare(TaxDetails& s, const TaxShare& share) {
    s.totalTaxAmount = s.totalTaxAmount.value_or(0.0) + share.tax;
    s.displayTaxAmount = *s.totalTaxAmount;
    s.totalTaxableAmount = s.totalTaxableAmount.value_or(0.0) + share.taxable;
    s.baseTaxableAmount = s.totalTaxableAmount;
}

// A sundry of a new order in halalas: the amount shown on its row (its
// taxable part) and the tax it adds to or takes from the order. A percentage
// is reckoned on the order's taxable amount, so it is a taxable amount itself
// and its tax comes on top whatever the category's type; a fixed amount under
// an inclusive category holds its tax, so the order moves by exactly that
// amount; any other fixed amount has its tax on top.
struct SundryFigures {
    double net = 0.0;
    double tax = 0.0;
    bool wholeFixed = false; // net + tax is a fixed whole: the tax is what the net leaves of it
};

SundryFigures sundryFigures(const std::optional<TaxCategories>& category, bool fixed, double value, double taxable) {
    const double rate = category ? category->taxPercentageValue() : 0.0;
    SundryFigures f;
    if (fixed && category && isInclusive(*category)) {
        const double whole = round2(value);
        f.net = round2(whole * 100.0 / (100.0 + rate));
        f.tax = round2(whole - f.net);
        f.wholeFixed = true;
        return f;
    }
    f.net = round2(fixed ? value : taxable * value / 100.0);
    f.tax = category ? round2(f.net * rate / 100.0) : 0.0;
    return f;
}

// An allowance takes off at most what the order still holds (room): past it,
// it is lowered to the room, shared between its amount and its tax as before.
SundryFigures capAllowance(SundryFigures f, double room) {
    room = std::max(0.0, round2(room));
    const double whole = f.net + f.tax;
    if (whole <= room) return f;
    const double net = whole > 0.0 ? round2(room * f.net / whole) : 0.0;
    return {net, round2(room - net), true};
}

// A sundry's figures joined to the summary of its category: a charge raises
// its tax and taxable amount, an allowance lowers them (its tax never below
// 0); a charge without a summary of its category makes one. An allowance
// without one has no tax to take off: its tax is 0 (returned).
double sundryIntoSummaries(QList<TaxDetails>& summaries, const TaxCategories& category, const SundryFigures& f,
                           bool allowance, const MerchantCodes& merchant) {
    TaxDetails* s = matchingSummary(summaries, category);
    if (!s) {
        if (allowance) return 0.0;
        TaxDetails made;
        made.taxCategory = shortCopy(category, merchant);
        made.totalTaxableAmount = f.net;
        made.baseTaxableAmount = f.net;
        made.totalTaxAmount = f.tax;
        made.displayTaxAmount = f.tax;
        summaries.append(made);
        return f.tax;
    }
    const double held = s->totalTaxAmount.value_or(0.0);
    double tax = f.tax;
    // A sundry with its tax on top moves the summary's taxable amount: the
    // tax it adds is what that moves the tax at the summary's rate, so the
    // shown tax stays the rate of the shown taxable amounts, not a sum of
    // parts rounded one by one.
    const double rate = category.taxPercentageValue();
    if (!f.wholeFixed && s->taxCategory && s->taxCategory->taxPercentageValue() == rate) {
        const double base = s->totalTaxableAmount.value_or(0.0);
        const double moved = allowance ? base - f.net : base + f.net;
        tax = std::fabs(round2(moved * rate / 100.0) - round2(base * rate / 100.0));
    }
    if (allowance) tax = std::min(tax, held);
    s->totalTaxAmount = round2(allowance ? held - tax : held + tax);
    s->displayTaxAmount = *s->totalTaxAmount;
    s->totalTaxableAmount = round2(s->totalTaxableAmount.value_or(0.0) + (allowance ? -f.net : f.net));
    return tax;
}

std::optional<double> ratePercent(const std::optional<TaxCategories>& c) {
    if (!c || c->taxPercentage.is_null()) return std::nullopt;
    return c->taxPercentageValue();
}

TaxCategory sundryTaxCategory(const std::optional<TaxCategories>& c) {
    TaxCategory t;
    t.taxPercentage = ratePercent(c);
    t.taxCategoryCode = QStringLiteral("S");
    return t;
}

QString textOrEmpty(const OptText& t) { return t.value_or(QString()); }

// The taxable parts of lines and their add-ons: each line's amount less the
// tax its price holds, each add-on's amount less the tax its price holds.
double linesTaxable(const OptList<OrderItems>& lines) {
    double taxable = 0.0;
    if (!lines) return taxable;
    for (const OrderItems& line : *lines) {
        const double gross = lineChargedAmount(line);
        double held = 0.0;
        if (line.taxDetails)
            for (const TaxCategories& t : *line.taxDetails)
                if (isInclusive(t)) held += taxShareOf(t, gross).tax;
        taxable += gross - held;
        if (!line.itemNotes) continue;
        for (const AdditionalNotes& note : *line.itemNotes) {
            if (note.noteType != kAddon) continue;
            const double base = note.quantity.value_or(0.0) * note.price.value_or(0.0);
            const bool hasTax = note.taxDetails && !note.taxDetails->isEmpty() && note.taxDetails->first().taxCategory;
            const double tax = hasTax && isInclusive(*note.taxDetails->first().taxCategory)
                                   ? taxShareOf(*note.taxDetails->first().taxCategory, base).tax
                                   : 0.0;
            taxable += base - tax;
        }
    }
    return taxable;
}

bool isFixedOn(const BillsSundryPOSAffectDetails& p) { return p.isFixed == kYes && p.affectAccounting == kYes; }

} // namespace

// ------------------------------------------------------ taxable part of lines

double calculateItemTaxableAmount(const OptList<TaxCategories>& taxes, double amount) {
    double result = amount;
    if (!taxes) return result;
    for (const TaxCategories& t : *taxes)
        if (isInclusive(t)) result = calculateItemTaxableAmount2(t, amount);
    return result;
}

double calculateItemTaxableAmount2(const TaxCategories& tax, double amount) {
    if (!isInclusive(tax)) return amount;
    return amount * 100.0 / (100.0 + tax.taxPercentageValue());
}

double calculateItemTaxableAmount3(double amount) { return amount; }

double lineGrossAmount(const OrderItems& line) {
    return decimalText(line.itemPrice, "itemPrice") * decimalText(line.purchaseCount, "purchaseCount");
}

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

double calculateItemTaxableAmount2(const OrderItems& line) {
    const double amount = lineGrossAmount(line);
    if (!line.taxDetails || line.taxDetails->isEmpty()) return amount;
    return calculateItemTaxableAmount2(line.taxDetails->first(), amount);
}

double calculateItemTaxableAmount3(const OrderItems& line) { return calculateItemTaxableAmount3(lineGrossAmount(line)); }

// ------------------------------------------------------------- tax of amounts

TaxShare taxShareOf(const TaxCategories& category, double amount) {
    const double rate = category.taxPercentageValue();
    if (isInclusive(category)) {
        const double tax = amount - amount * 100.0 / (100.0 + rate);
        return {tax, amount - tax};
    }
    return {amount * rate / 100.0, amount};
}

TaxShare addonTaxShareOf(const TaxCategories& category, double amount) {
    if (isInclusive(category) || category.taxType == kAddonExclusive) return taxShareOf(category, amount);
    return {0.0, amount};
}

double calculateSundryTax(const std::optional<TaxCategories>& category, double amount) {
    return category ? taxShareOf(*category, amount).tax : 0.0;
}

// ------------------------------------------------------------ new summaries

TaxDetails addTaxCategoryToOrderDetails(const TaxCategories& tax, const OrderItems& line) {
    const TaxShare share = taxShareOf(tax, lineChargedAmount(line));
    TaxDetails s;
    s.taxCategory = fullCopy(tax);
    s.totalTaxableAmount = share.taxable;
    s.baseTaxableAmount = share.taxable;
    s.totalTaxAmount = share.tax;
    s.displayTaxAmount = round2(share.tax);
    return s;
}

TaxDetails addonTaxCategorytoOrderDetails(const TaxCategories& category, const AdditionalNotes& addOn,
                                          const MerchantCodes& merchant) {
    const double base = addOn.quantity.value_or(0.0) * addOn.price.value_or(0.0);
    const TaxShare share = addonTaxShareOf(category, base);
    TaxDetails s;
    s.taxCategory = shortCopy(category, merchant);
    // The add-on's own total, less the tax it holds when its price includes it.
    s.totalTaxableAmount = addOn.itemTotal.value_or(base) - (isInclusive(category) ? share.tax : 0.0);
    s.baseTaxableAmount = s.totalTaxableAmount;
    s.totalTaxAmount = share.tax;
    s.displayTaxAmount = round2(share.tax);
    return s;
}

TaxDetails sundryTaxCategorytoOrderDetails(const TaxCategories& category, double amount,
                                           const MerchantCodes& merchant) {
    const TaxShare share = taxShareOf(category, amount);
    TaxDetails s;
    s.taxCategory = shortCopy(category, merchant);
    s.totalTaxableAmount = share.taxable;
    s.baseTaxableAmount = share.taxable;
    s.totalTaxAmount = round2(share.tax);
    s.displayTaxAmount = round2(share.tax);
    return s;
}

double calculateTaxableAmount(const OptList<TaxDetails>& summaries, double gross) {
    double taxable = gross;
    if (!summaries) return taxable;
    for (const TaxDetails& s : *summaries)
        if (s.taxCategory && isInclusive(*s.taxCategory)) taxable -= s.totalTaxAmount.value_or(0.0);
    return taxable;
}

// ------------------------------------------------------------ order building

void addLineTaxesToOrderDetails(QList<TaxDetails>& summaries, const OrderItems& line, const MerchantCodes& merchant) {
    const double gross = lineChargedAmount(line);
    if (line.taxDetails) {
        for (const TaxCategories& t : *line.taxDetails) {
            if (TaxDetails* s = matchingSummary(summaries, t)) addShare(*s, taxShareOf(t, gross));
            else summaries.append(addTaxCategoryToOrderDetails(t, line));
        }
    }
    if (!line.itemNotes) return;
    for (const AdditionalNotes& note : *line.itemNotes) {
        if (note.noteType != kAddon) continue;
        if (!note.taxDetails || note.taxDetails->isEmpty() || !note.taxDetails->first().taxCategory)
            throw OrderTaxError("an add-on of item " + textOrEmpty(line.itemId).toStdString() + " has no tax");
        const TaxCategories& c = *note.taxDetails->first().taxCategory;
        const double base = note.quantity.value_or(0.0) * note.price.value_or(0.0);
        if (TaxDetails* s = matchingSummary(summaries, c)) addShare(*s, addonTaxShareOf(c, base));
        else summaries.append(addonTaxCategorytoOrderDetails(c, note, merchant));
    }
}

double orderGrossAmount(const OptList<OrderItems>& lines) {
    double gross = 0.0;
    if (!lines) return gross;
    for (const OrderItems& line : *lines) {
        if (line.itemNotes)
            for (const AdditionalNotes& note : *line.itemNotes)
                if (note.noteType == kAddon) gross += note.price.value_or(0.0) * note.quantity.value_or(0.0);
        gross += lineGrossAmount(line);
    }
    return gross;
}

double OrderSundryTotals::payable(double amount) const {
    return round2(amount + chargeTotal - allowanceTotal + counterChargeTotal - counterAllowanceTotal + sundryTax);
}

namespace {

// One sundry of a new order joined to the totals: an allowance capped at what
// the order still holds, its tax into its summary and the sundry tax, its
// amount into the running total given. Returns the amount its row shows.
double applySundry(OrderSundryTotals& totals, QList<TaxDetails>& summaries,
                   const std::optional<TaxCategories>& category, bool allowance, SundryFigures f, double& runningTotal,
                   const MerchantCodes& merchant) {
    if (allowance) f = capAllowance(f, totals.payable(totals.orderAmount));
    f.tax = category ? sundryIntoSummaries(summaries, *category, f, allowance, merchant) : 0.0;
    runningTotal += f.net;
    totals.sundryTax = round2(totals.sundryTax + (allowance ? -f.tax : f.tax));
    return f.net;
}

} // namespace

void applyMerchantSundries(OrderSundryTotals& totals, QList<TaxDetails>& summaries,
                           const QList<BillSundryListResponseModel>& masters, double taxableAmount,
                           const MerchantCodes& merchant) {
    for (const BillSundryListResponseModel& r : masters) {
        if (!r.billsSundryPosAffectDetails) continue;
        const BillsSundryPOSAffectDetails& p = *r.billsSundryPosAffectDetails;
        if (!isFixedOn(p) || p.sundryCalcValue == 0.0) continue;

        BillSundry b;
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

        const bool fixed = p.sundryCalcType == kFixedAmount;
        const bool allowance = r.sundryType == kAllowance;
        const double amount = applySundry(totals, summaries, p.taxCategories, allowance,
                                          sundryFigures(p.taxCategories, fixed, p.sundryCalcValue, taxableAmount),
                                          allowance ? totals.allowanceTotal : totals.chargeTotal, merchant);

        OrderSundries o;
        o.billSundry = b;
        o.sundryCalcValue = plainNum(p.sundryCalcValue);
        o.percentage = p.reserved14.value_or(0.0);
        o.amount = amount;
        o.sundryCalcType = p.sundryCalcType;
        o.billSundryName = textOrEmpty(r.sundryName);
        // The Arabic name is the first name record's; a master without one
        // keeps an empty name rather than stopping the sale.
        o.billSundryNameAr = r.globalBillsSundry && !r.globalBillsSundry->isEmpty()
                                 ? textOrEmpty(r.globalBillsSundry->first().sundryName)
                                 : QString();
        o.parentBillSundry = integerText(p.reserved11, "parent sundry");
        o.taxCategory = sundryTaxCategory(p.taxCategories);
        totals.sundries.append(o);
    }
}

void applyCounterSundries(OrderSundryTotals& totals, QList<TaxDetails>& summaries,
                          const QList<CounterOrderSundries>& sundries, double taxableAmount,
                          const MerchantCodes& merchant) {
    for (const CounterOrderSundries& s : sundries) {
        if (!s.sundryCalcValue)
            throw OrderTaxError("the sundry " + textOrEmpty(s.billSundryName).toStdString() + " has no value");
        const double value = *s.sundryCalcValue;

        BillSundry b;
        b.billsSundryId = integerText(s.billSundryId, "billSundryId");
        b.sundryName = textOrEmpty(s.billSundryName);
        b.aliasName = textOrEmpty(s.billSundryName);
        b.sundryType = s.sundryType;
        b.companyCode = merchant.companyCode;
        b.branchCode = merchant.branchCode;
        b.externalSundryFlag = QString();
        b.externalCompanyCode = QString();

        const bool fixed = s.sundryCalcType == kFixedAmount;
        const bool allowance = s.sundryType == kAllowance;
        const SundryFigures f =
            sundryFigures(s.taxCategories, fixed, fixed ? decimalText(s.amount, "sundry amount") : value, taxableAmount);
        const double amount = applySundry(totals, summaries, s.taxCategories, allowance, f,
                                          allowance ? totals.counterAllowanceTotal : totals.counterChargeTotal, merchant);

        OrderSundries o;
        o.billSundry = b;
        o.percentage = decimalText(s.percentage, "sundry percentage");
        o.amount = amount;
        o.billSundryName = textOrEmpty(s.billSundryName);
        o.billSundryNameAr = textOrEmpty(s.billSundryNameAr);
        o.parentBillSundry = b.billsSundryId;
        o.sundryCalcValue = plainNum(value);
        o.taxCategory = sundryTaxCategory(s.taxCategories);
        totals.sundries.append(o);
    }
}

void computeNewOrderTotals(OrderInitResponseModel& order, const OrderInitRequestModel& request,
                           const QList<BillSundryListResponseModel>& masters, const MerchantCodes& merchant) {
    QList<TaxDetails> summaries = order.taxDetails.value_or(QList<TaxDetails>());
    if (request.orderItems)
        for (const OrderItems& line : *request.orderItems) addLineTaxesToOrderDetails(summaries, line, merchant);

    const double gross = orderGrossAmount(request.orderItems);
    // Every figure from here on is in halalas: each summary's tax is rounded
    // once, and the taxable amount is what the cart's amount leaves beside
    // those taxes, so taxable + sundries + taxes is the amount due to the
    // halala. Without a cart amount the lines' taxable parts are added up.
    double lineTax = 0.0;
    for (TaxDetails& s : summaries) {
        s.totalTaxAmount = round2(s.totalTaxAmount.value_or(0.0));
        s.displayTaxAmount = *s.totalTaxAmount;
        lineTax += *s.totalTaxAmount;
    }
    const double amount = request.amount ? round2(*request.amount) : round2(linesTaxable(request.orderItems) + lineTax);
    const double taxable = round2(amount - lineTax);

    OrderSundryTotals totals;
    totals.orderAmount = amount;
    applyMerchantSundries(totals, summaries, masters, taxable, merchant);
    if (request.counterOrderSundries)
        applyCounterSundries(totals, summaries, *request.counterOrderSundries, taxable, merchant);

    const double payable = totals.payable(amount);
    order.taxDetails = summaries;
    order.totalOrderAmt = gross;
    order.totalTaxableAmt = taxable;
    order.orderSundries = totals.sundries;
    order.sundryTotalTax = totals.sundryTax;
    order.totalPayableAmt = payable;
    order.totalDisplayAmt = payable;
}

double raiseSundriesOnAddMore(OrderInitResponseModel& order, const QList<BillSundryListResponseModel>& masters,
                              double addedTaxable, const MerchantCodes& merchant) {
    OrderInitResponseModel raised = order;
    double change = 0.0;
    for (const BillSundryListResponseModel& r : masters) {
        if (!r.billsSundryPosAffectDetails) continue;
        const BillsSundryPOSAffectDetails& p = *r.billsSundryPosAffectDetails;
        // A fixed amount was applied in full when the order was made: added
        // lines change neither it nor its tax.
        if (!isFixedOn(p) || p.sundryCalcType == kFixedAmount) continue;

        const bool allowance = r.sundryType == kAllowance;
        // The same figures as a new order's percentage sundry: the increment
        // in halalas with its tax on top.
        SundryFigures f = sundryFigures(p.taxCategories, false, p.sundryCalcValue, addedTaxable);
        if (f.net == 0.0) continue;
        if (p.taxCategories) {
            if (!raised.sundryTotalTax) throw OrderTaxError("the stored order has no sundry tax");
            if (raised.taxDetails) f.tax = sundryIntoSummaries(*raised.taxDetails, *p.taxCategories, f, allowance, merchant);
            raised.sundryTotalTax = round2(*raised.sundryTotalTax + (allowance ? -f.tax : f.tax));
        }
        change += allowance ? -(f.net + f.tax) : f.net + f.tax;

        if (raised.orderSundries)
            for (OrderSundries& o : *raised.orderSundries)
                if (o.billSundry && o.billSundry->billsSundryId && r.billsSundryId &&
                    QString::number(*o.billSundry->billsSundryId) == *r.billsSundryId)
                    o.amount = round2(o.amount.value_or(0.0) + f.net);
    }
    order = std::move(raised);
    return round2(change);
}
