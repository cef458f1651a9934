#include "order_totals.h"

#include "route_helpers.h"

#include "common/models/order_money.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
using Json = TestBackend::Json;
using backend_json::idText;
using backend_json::member;
using backend_json::real;
using backend_json::textOf;

// The till's own rounding to the halala (order_money.h).
double toHalalas(double amount) { return order_money::inHalalas(amount); }

double ratioOf(const Json& category) { return real(member(category, "taxPercentage")) / 100.0; }
bool holdsItsTax(const Json& category) { return member(category, "taxType") == "I"; }

// One tax category of the order: its taxable amount and its tax.
struct TaxBucket {
    std::string id;
    Json category;
    double taxable = 0.0;
    double tax = 0.0;
    double sundries = 0.0; // the sundries' part of taxable, in halalas
};

TaxBucket* bucketOf(std::vector<TaxBucket>& buckets, const std::string& id) {
    for (TaxBucket& b : buckets)
        if (b.id == id) return &b;
    return nullptr;
}

// A taxable amount and its tax join the bucket of their category.
void addShare(std::vector<TaxBucket>& buckets, const Json& category, double taxable, double tax) {
    const std::string id = idText(member(category, "taxId"));
    TaxBucket* b = bucketOf(buckets, id);
    if (!b) {
        buckets.push_back(TaxBucket{id, category});
        b = &buckets.back();
    }
    b->tax += tax;
    b->taxable += taxable;
}

// The add-on master of an add-on item, from the merchant's notes and add-ons.
Json addOnMaster(const Json& masters, const Json& addOnItemId) {
    const Json sets = member(masters, "notesAddons");
    if (!sets.is_object()) return Json();
    const std::string id = idText(addOnItemId);
    for (const auto& [item, set] : sets.items()) {
        const Json list = member(set, "itemAddons");
        if (!list.is_array()) continue;
        for (const Json& a : list)
            if (idText(member(member(a, "addOnItemDetails"), "addOnItemId")) == id) return member(a, "addOnItemDetails");
    }
    return Json();
}

// A sundry to apply: from the merchant's master or as the cashier picked it.
struct SundryAsked {
    Json billSundry;
    std::string name;
    std::string nameAr;
    std::string calcType;
    double value = 0.0;
    bool allowance = false;
    Json category; // null: no tax
};

// A sundry of that id, names, type ("S": an allowance) and tax category.
SundryAsked asked(const Json& id, const Json& name, const Json& alias, const Json& type, const Json& category) {
    SundryAsked s;
    s.billSundry = Json{{"billsSundryId", std::atoll(idText(id).c_str())},
                        {"sundryName", name},
                        {"aliasName", alias},
                        {"sundryType", type}};
    s.name = textOf(name);
    s.allowance = type == "S";
    s.category = category;
    return s;
}

std::vector<SundryAsked> merchantSundries(const Json& masters) {
    std::vector<SundryAsked> out;
    const Json list = member(masters, "billSundries");
    if (!list.is_array()) return out;
    for (const Json& m : list) {
        const Json pos = member(m, "billsSundryPosAffectDetails");
        if (member(pos, "isFixed") != "Y" || member(pos, "affectAccounting") != "Y") continue;
        const double value = real(member(pos, "sundryCalcValue"));
        if (value == 0.0) continue;
        const Json names = member(m, "globalBillsSundry");
        SundryAsked s = asked(member(m, "billsSundryId"), member(m, "sundryName"), member(m, "aliasName"),
                              member(m, "sundryType"), member(pos, "taxCategories"));
        s.nameAr = names.is_array() && !names.empty() ? textOf(member(names[0], "sundryName")) : std::string();
        s.calcType = textOf(member(pos, "sundryCalcType"));
        s.value = value;
        out.push_back(s);
    }
    return out;
}

std::vector<SundryAsked> pickedSundries(const Json& picked) {
    std::vector<SundryAsked> out;
    if (!picked.is_array()) return out;
    for (const Json& p : picked) {
        if (!p.is_object()) continue;
        SundryAsked s = asked(member(p, "billSundryId"), member(p, "billSundryName"), member(p, "billSundryName"),
                              member(p, "sundryType"), member(p, "taxCategories"));
        s.nameAr = textOf(member(p, "billSundryNameAr"));
        s.calcType = textOf(member(p, "sundryCalcType"));
        // A fixed amount is the amount the cashier typed.
        s.value = s.calcType == "AM" ? real(member(p, "amount")) : real(member(p, "sundryCalcValue"));
        out.push_back(s);
    }
    return out;
}

} // namespace

namespace order_totals {

void recompute(Json& order, const Json& masters) {
    std::vector<TaxBucket> buckets;
    double amount = 0.0;   // what the lines and add-ons come to, with their tax
    double gross = 0.0;    // the lines and add-ons at their prices
    double addOns = 0.0;
    if (order["orderItemList"].is_array())
        for (Json& line : order["orderItemList"]) {
            // A line is kept as its amount before tax and its VAT, which go
            // to its (first) tax category.
            const double lineTax = real(member(line, "totalTax"));
            const double lineAmount = real(member(line, "itemTotal")) + lineTax;
            amount += lineAmount;
            const Json categories = member(line, "taxDetails");
            // The order amount holds the lines at their prices, as the till
            // counts them: a price holds its VAT under "I", and has it on
            // top under any other type.
            const bool onTop = categories.is_array() && !categories.empty() && !holdsItsTax(categories[0]);
            gross += onTop ? lineAmount - lineTax : lineAmount;
            if (categories.is_array() && !categories.empty())
                addShare(buckets, categories[0], lineAmount - lineTax, lineTax);
            if (!member(line, "itemNotes").is_array()) continue;
            for (Json& note : line["itemNotes"]) {
                if (member(note, "noteType") != "ADDON") continue;
                const double base = real(member(note, "price")) * real(member(note, "quantity"));
                gross += base;
                const Json master = addOnMaster(masters, member(note, "addOnitemId"));
                const std::string type = textOf(member(master, "addOnTaxType"));
                const double rate = real(member(master, "addOnTaxPerc"));
                double withTax = toHalalas(base);
                // The add-on's VAT is kept with it, as the order details list it.
                note["totalTax"] = 0.0;
                if (type == "E" || type == "I") {
                    const Json category = {{"taxId", member(master, "addOnTaxId")},
                                           {"taxName", member(master, "addOnTaxName")},
                                           {"taxNameArabic", member(master, "addOnTaxNameArabic")},
                                           {"taxType", type},
                                           {"taxPercentage", rate}};
                    // On top of the price under "E", inside it under "I".
                    const double r = rate / 100.0;
                    const double tax = type == "E" ? base * r : base * r / (1.0 + r);
                    addShare(buckets, category, type == "E" ? base : base - tax, tax);
                    note["totalTax"] = toHalalas(tax);
                    if (type == "E") withTax += toHalalas(tax);
                }
                addOns += withTax;
                amount += withTax;
            }
        }
    amount = toHalalas(amount);
    double linesTax = 0.0;
    for (TaxBucket& b : buckets) {
        b.tax = toHalalas(b.tax);
        linesTax += b.tax;
    }
    const double taxable = toHalalas(amount - linesTax);

    std::vector<SundryAsked> asked = merchantSundries(masters);
    for (const SundryAsked& s : pickedSundries(member(order, "counterOrderSundries"))) asked.push_back(s);
    double charges = 0.0, allowances = 0.0, sundryTax = 0.0;
    Json sundries = Json::array();
    for (const SundryAsked& s : asked) {
        const bool taxed = s.category.is_object();
        const double r = taxed ? ratioOf(s.category) : 0.0;
        double net = 0.0, tax = 0.0;
        // A fixed amount under a category that holds its tax is a whole:
        // its tax is what its part before tax leaves of it.
        bool whole = false;
        if (s.calcType == "AM" && taxed && holdsItsTax(s.category)) {
            const double all = toHalalas(s.value);
            net = toHalalas(all / (1.0 + r));
            tax = toHalalas(all - net);
            whole = true;
        } else {
            net = toHalalas(s.calcType == "AM" ? s.value : taxable * s.value / 100.0);
            tax = toHalalas(net * r);
        }
        if (s.allowance) {
            const double room = std::max(0.0, toHalalas(amount + charges - allowances + sundryTax));
            if (net + tax > room) {
                const double all = net + tax;
                net = all > 0.0 ? toHalalas(room * net / all) : 0.0;
                tax = toHalalas(room - net);
                whole = true;
            }
        }
        if (taxed) {
            const std::string id = idText(member(s.category, "taxId"));
            if (TaxBucket* b = bucketOf(buckets, id)) {
                // The category's tax stays its rate of its whole taxable amount.
                if (!whole && ratioOf(b->category) == r) {
                    const double moved = s.allowance ? b->taxable - net : b->taxable + net;
                    tax = std::fabs(toHalalas(moved * r) - toHalalas(b->taxable * r));
                }
                if (s.allowance) tax = std::min(tax, b->tax);
                b->tax = toHalalas(s.allowance ? b->tax - tax : b->tax + tax);
                b->taxable += s.allowance ? -net : net;
                b->sundries += s.allowance ? -net : net;
            } else if (s.allowance) {
                tax = 0.0; // no tax of its kind in the order to take off
            } else {
                buckets.push_back(TaxBucket{id, s.category, net, tax, net});
            }
        }
        (s.allowance ? allowances : charges) += net;
        sundryTax = toHalalas(sundryTax + (s.allowance ? -tax : tax));
        Json row = Json::object();
        row["billSundry"] = s.billSundry;
        row["percentage"] = s.calcType == "AM" ? 0.0 : s.value;
        row["amount"] = net;
        row["billSundryName"] = s.name;
        row["billSundryNameAr"] = s.nameAr;
        row["parentBillSundry"] = s.billSundry["billsSundryId"];
        row["sundryCalcType"] = s.calcType;
        row["sundryCalcValue"] = s.value;
        row["taxCategory"] = taxed ? Json{{"taxPercentage", r * 100.0}, {"taxCategoryCode", "S"}} : Json();
        sundries.push_back(row);
    }

    // Each category's taxable amount in halalas: the order's taxable amount
    // shared out over the categories by their lines' exact taxable parts
    // (order_money.h, rule 4), then its sundries; so the summaries add up to
    // the order's figures to the halala.
    std::vector<order_money::DuePart> lineParts;
    for (const TaxBucket& b : buckets)
        lineParts.push_back({0.0, order_money::toHalalas(std::max(0.0, b.taxable - b.sundries))});
    // What lines without a tax category hold stays out of every category.
    order_money::Halalas inBuckets = 0;
    for (const order_money::DuePart& p : lineParts) inBuckets += p.worth;
    lineParts.push_back({0.0, std::max<order_money::Halalas>(0, order_money::toHalalas(taxable) - inBuckets)});
    const std::vector<order_money::TaxSplit> lineShares =
        order_money::splitDue(order_money::toHalalas(taxable), lineParts);
    Json taxDetails = Json::array();
    double taxes = 0.0;
    for (size_t i = 0; i < buckets.size(); ++i) {
        const TaxBucket& b = buckets[i];
        taxes += b.tax;
        const double bucketTaxable = order_money::toAmount(lineShares[i].taxable) + toHalalas(b.sundries);
        taxDetails.push_back(Json{{"taxCategory", b.category},
                                  {"totalSaleValue", toHalalas(bucketTaxable + b.tax)},
                                  {"totalTaxableAmount", toHalalas(bucketTaxable)},
                                  {"totalTaxAmount", b.tax}});
    }
    const double payable = std::max(0.0, toHalalas(amount + charges - allowances + sundryTax));
    order["taxDetails"] = taxDetails;
    order["orderSundries"] = sundries;
    order["sundryTotalTax"] = sundryTax;
    order["totalTaxAmt"] = toHalalas(taxes);
    order["totalOrderAmt"] = toHalalas(gross);
    order["totalTaxableAmt"] = taxable;
    order["addOnTotal"] = toHalalas(addOns);
    order["subTotalcc"] = amount;
    order["totalPayableAmt"] = payable;
    order["totalDisplayAmt"] = payable;
}

} // namespace order_totals
