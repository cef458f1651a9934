#include "order_totals.h"

#include "route_helpers.h"

#include "common/models/order_money_value.h"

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

double amountOf(order_money::Halalas h) { return order_money::toAmount(h); }

bool holdsItsTax(const Json& category) { return member(category, "taxType") == "I"; }

// A tax category as the order's money reckons it: inside the price under
// "I", on top under any other type.
order_money::TaxInput taxOf(const Json& category) {
    order_money::TaxInput t;
    t.taxId = idText(member(category, "taxId"));
    t.ratePercent = real(member(category, "taxPercentage"));
    t.kind = holdsItsTax(category) ? order_money::VatKind::Inside : order_money::VatKind::OnTop;
    return t;
}

// The category each tax id of the order shows in its summary: the first to
// name it.
void noteCategory(std::vector<std::pair<std::string, Json>>& seen, const Json& category) {
    const std::string id = idText(member(category, "taxId"));
    for (const auto& s : seen)
        if (s.first == id) return;
    seen.emplace_back(id, category);
}

bool isNumber(const Json& v) {
    if (v.is_number()) return true;
    if (!v.is_string()) return false;
    bool ok = false;
    QString::fromStdString(v.get<std::string>()).toDouble(&ok);
    return ok;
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

// The order's lines as the money rule reckons them; notes each tax category
// the lines name, and keeps each add-on's VAT on it.
order_money::OrderInput linesInput(Json& order, const Json& masters,
                                   std::vector<std::pair<std::string, Json>>& categories) {
    order_money::OrderInput in;
    if (order["orderItemList"].is_array())
        for (Json& line : order["orderItemList"]) {
            order_money::LineInput l;
            const Json taxes = member(line, "taxDetails");
            // Each tax category of a line taxes its whole amount.
            if (taxes.is_array())
                for (const Json& category : taxes) {
                    if (!category.is_object()) continue;
                    l.taxes.push_back(taxOf(category));
                    noteCategory(categories, category);
                }
            const bool inside = taxes.is_array() && !taxes.empty() && holdsItsTax(taxes[0]);
            // What the line is charged as it was sent: before its VAT, and
            // with it where its price holds it.
            const double sent = real(member(line, "itemTotal")) + (inside ? real(member(line, "totalTax")) : 0.0);
            if (isNumber(member(line, "itemUnitPrice")) && isNumber(member(line, "purchaseCount"))) {
                l.price = real(member(line, "itemUnitPrice"));
                l.quantity = real(member(line, "purchaseCount"));
                // A line whose price holds its VAT is charged the amount
                // sent when that is less (a fuel line, the amount typed).
                if (inside && sent > 0.0 && sent < l.price * l.quantity) l.charged = sent;
            } else {
                l.price = sent;
                l.quantity = 1.0;
            }
            if (member(line, "itemNotes").is_array())
                for (Json& note : line["itemNotes"]) {
                    if (member(note, "noteType") != "ADDON") continue;
                    order_money::AddOnInput a;
                    a.price = real(member(note, "price"));
                    a.quantity = real(member(note, "quantity"));
                    const Json master = addOnMaster(masters, member(note, "addOnitemId"));
                    const std::string type = textOf(member(master, "addOnTaxType"));
                    const double rate = real(member(master, "addOnTaxPerc"));
                    note["totalTax"] = 0.0;
                    // On top of the price under "E", inside it under "I";
                    // any other type adds none.
                    if (type == "E" || type == "I") {
                        const Json category = {{"taxId", member(master, "addOnTaxId")},
                                               {"taxName", member(master, "addOnTaxName")},
                                               {"taxNameArabic", member(master, "addOnTaxNameArabic")},
                                               {"taxType", type},
                                               {"taxPercentage", rate}};
                        a.tax = taxOf(category);
                        noteCategory(categories, category);
                        const double base = a.price * a.quantity;
                        // The add-on's VAT is kept with it, as the order details list it.
                        note["totalTax"] = order_money::inHalalas(type == "E" ? base * rate / 100.0
                                                                              : base * rate / (100.0 + rate));
                    }
                    l.addOns.push_back(a);
                }
            in.lines.push_back(l);
        }

    return in;
}

} // namespace

namespace order_totals {

order_money::OrderMoney linesMoney(Json order, const Json& masters) {
    std::vector<std::pair<std::string, Json>> categories;
    return order_money::computeOrderMoney(linesInput(order, masters, categories));
}

void recompute(Json& order, const Json& masters) {
    std::vector<std::pair<std::string, Json>> categories;
    order_money::OrderInput in = linesInput(order, masters, categories);

    std::vector<SundryAsked> asked = merchantSundries(masters);
    for (const SundryAsked& s : pickedSundries(member(order, "counterOrderSundries"))) asked.push_back(s);
    for (const SundryAsked& s : asked) {
        order_money::SundryInput si;
        si.allowance = s.allowance;
        si.fixed = s.calcType == "AM";
        si.value = s.value;
        if (s.category.is_object()) {
            si.tax = taxOf(s.category);
            if (!s.allowance) noteCategory(categories, s.category);
        }
        in.sundries.push_back(si);
    }

    // The order's money, by the rule the till's receipts follow: each
    // category's VAT reckoned once on its whole taxable amount.
    const order_money::OrderMoney m = order_money::computeOrderMoney(in);

    Json sundries = Json::array();
    for (size_t i = 0; i < asked.size(); ++i) {
        const SundryAsked& s = asked[i];
        Json row = Json::object();
        row["billSundry"] = s.billSundry;
        row["percentage"] = s.calcType == "AM" ? 0.0 : s.value;
        row["amount"] = i < m.sundries.size() ? amountOf(m.sundries[i].amount) : 0.0;
        row["billSundryName"] = s.name;
        row["billSundryNameAr"] = s.nameAr;
        row["parentBillSundry"] = s.billSundry["billsSundryId"];
        row["sundryCalcType"] = s.calcType;
        row["sundryCalcValue"] = s.value;
        row["taxCategory"] = s.category.is_object()
                                 ? Json{{"taxPercentage", real(member(s.category, "taxPercentage"))},
                                        {"taxCategoryCode", "S"}}
                                 : Json();
        sundries.push_back(row);
    }
    Json taxDetails = Json::array();
    for (const order_money::CategoryMoney& c : m.categories) {
        Json category;
        for (const auto& seen : categories)
            if (seen.first == c.taxId) {
                category = seen.second;
                break;
            }
        taxDetails.push_back(Json{{"taxCategory", category},
                                  {"totalSaleValue", amountOf(c.taxable + c.vat)},
                                  {"totalTaxableAmount", amountOf(c.taxable)},
                                  {"totalTaxAmount", amountOf(c.vat)}});
    }
    order_money::Halalas addOns = 0;
    for (const order_money::LineMoney& l : m.lines) addOns += l.addOns + l.addOnsVat;
    order["taxDetails"] = taxDetails;
    order["orderSundries"] = sundries;
    order["sundryTotalTax"] = amountOf(m.sundryVat);
    order["totalTaxAmt"] = amountOf(m.vat);
    order["totalOrderAmt"] = amountOf(m.orderAmount);
    order["totalTaxableAmt"] = amountOf(m.linesTaxable);
    order["addOnTotal"] = amountOf(addOns);
    order["subTotalcc"] = amountOf(m.cartAmount);
    order["totalPayableAmt"] = amountOf(m.payable);
    order["totalDisplayAmt"] = amountOf(m.payable);
}

} // namespace order_totals
