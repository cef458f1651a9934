#include "modules/sales/controllers/order_tax.h"

#include "modules/sales/models/bill_sundry_list_model.h"
#include "modules/sales/models/order_init_request_model.h"
#include "modules/sales/models/order_init_response_model.h"
#include "utils/number_text.h"
#include "utils/wire_json.h"

#include <algorithm>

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

// An allowance takes its tax off a summary, never below 0.
void takeTax(TaxDetails& s, double tax) { s.totalTaxAmount = std::max(s.totalTaxAmount.value_or(0.0) - tax, 0.0); }

// The tax of a sundry amount joined to its summary. An inclusive category
// counts a tax only once a charge of the same kind has raised the order
// (chargeSoFar above 0); an allowance lowers the summary's tax and, with no
// summary of its category, has nothing to lower.
enum class SundryKind { MerchantNew, Counter, AddMore };

void sundryToSummaries(QList<TaxDetails>& summaries, const TaxCategories& category, double amount, bool allowance,
                       double chargeSoFar, SundryKind kind, const MerchantCodes& merchant) {
    TaxDetails* s = matchingSummary(summaries, category);
    if (!s) {
        if (!allowance) summaries.append(sundryTaxCategorytoOrderDetails(category, amount, merchant));
        return;
    }
    TaxShare share = taxShareOf(category, amount);
    if (isInclusive(category) && chargeSoFar <= 0) share = {0.0, amount};
    if (allowance) {
        takeTax(*s, share.tax);
        s->displayTaxAmount =
            kind == SundryKind::MerchantNew ? round2(*s->totalTaxAmount) : *s->totalTaxAmount;
        return;
    }
    if (kind == SundryKind::MerchantNew) {
        s->totalTaxAmount = s->totalTaxAmount.value_or(0.0) + share.tax;
        s->displayTaxAmount = round2(*s->totalTaxAmount);
        s->totalTaxableAmount = s->totalTaxableAmount.value_or(0.0) + share.taxable;
        return;
    }
    addShare(*s, share);
}

// The running sundry tax: only an exclusive tax is added on top of the order,
// an allowance's taken off.
void addSundryTax(double& sundryTax, const TaxCategories& category, double amount, bool allowance) {
    if (isInclusive(category)) return;
    const double tax = calculateSundryTax(category, amount);
    sundryTax += allowance ? -tax : tax;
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
    const TaxShare share = taxShareOf(tax, lineGrossAmount(line));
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
    const double gross = lineGrossAmount(line);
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

double OrderSundryTotals::payable(double orderAmount) const {
    return orderAmount + chargeTotal - allowanceTotal + counterChargeTotal - counterAllowanceTotal + sundryTax;
}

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
        const double amount = fixed ? p.sundryCalcValue : taxableAmount * p.sundryCalcValue / 100.0;
        (allowance ? totals.allowanceTotal : totals.chargeTotal) += amount;

        if (p.taxCategories) {
            addSundryTax(totals.sundryTax, *p.taxCategories, amount, allowance);
            sundryToSummaries(summaries, *p.taxCategories, amount, allowance, totals.chargeTotal,
                              SundryKind::MerchantNew, merchant);
        }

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
        const double share = fixed ? value : taxableAmount * value / 100.0;
        (allowance ? totals.counterAllowanceTotal : totals.counterChargeTotal) += share;
        const double amount = fixed ? decimalText(s.amount, "sundry amount") : share;

        if (s.taxCategories) {
            addSundryTax(totals.sundryTax, *s.taxCategories, amount, allowance);
            sundryToSummaries(summaries, *s.taxCategories, amount, allowance, totals.counterChargeTotal,
                              SundryKind::Counter, merchant);
        }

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
    const double taxable = calculateTaxableAmount(summaries, gross);

    OrderSundryTotals totals;
    applyMerchantSundries(totals, summaries, masters, taxable, merchant);
    if (request.counterOrderSundries)
        applyCounterSundries(totals, summaries, *request.counterOrderSundries, taxable, merchant);

    const double payable = totals.payable(request.amount.value_or(0.0));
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
    double chargeSoFar = 0.0;
    double change = 0.0;
    for (const BillSundryListResponseModel& r : masters) {
        if (!r.billsSundryPosAffectDetails) continue;
        const BillsSundryPOSAffectDetails& p = *r.billsSundryPosAffectDetails;
        // A fixed amount was applied in full when the order was made: added
        // lines change neither it nor its tax.
        if (!isFixedOn(p) || p.sundryCalcType == kFixedAmount) continue;

        const bool allowance = r.sundryType == kAllowance;
        const double increment = addedTaxable * p.sundryCalcValue / 100.0;
        if (increment == 0.0) continue;
        if (!allowance) chargeSoFar += increment;
        change += allowance ? -increment : increment;

        if (raised.orderSundries)
            for (OrderSundries& o : *raised.orderSundries)
                if (o.billSundry && o.billSundry->billsSundryId && r.billsSundryId &&
                    QString::number(*o.billSundry->billsSundryId) == *r.billsSundryId)
                    o.amount = o.amount.value_or(0.0) + increment;

        if (!p.taxCategories) continue;
        const TaxCategories& c = *p.taxCategories;
        if (!isInclusive(c)) {
            if (!raised.sundryTotalTax) throw OrderTaxError("the stored order has no sundry tax");
            double tax = 0.0;
            addSundryTax(tax, c, increment, allowance);
            raised.sundryTotalTax = *raised.sundryTotalTax + tax;
            change += tax;
        }
        if (raised.taxDetails)
            sundryToSummaries(*raised.taxDetails, c, increment, allowance, chargeSoFar, SundryKind::AddMore,
                              merchant);
    }
    order = std::move(raised);
    return change;
}
