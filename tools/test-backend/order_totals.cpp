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

bool holdsItsTax(const Json& category) { return member(category, "taxType") == "I"; }

// A tax category as the shared money rule reads it: "I" holds its VAT,
// anything else has it on top.
order_money::TaxInput taxOf(const Json& category) {
    if (!category.is_object()) return {};
    return {idText(member(category, "taxId")), real(member(category, "taxPercentage")),
            holdsItsTax(category) ? order_money::VatKind::Inside : order_money::VatKind::OnTop};
}

// An add-on's tax category from its master: on top under "E", inside under
// "I", none under any other type.
Json addOnCategory(const Json& master) {
    const std::string type = textOf(member(master, "addOnTaxType"));
    if (type != "E" && type != "I") return Json();
    return Json{{"taxId", member(master, "addOnTaxId")},
                {"taxName", member(master, "addOnTaxName")},
                {"taxNameArabic", member(master, "addOnTaxNameArabic")},
                {"taxType", type},
                {"taxPercentage", real(member(master, "addOnTaxPerc"))}};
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

namespace {

// The order's lines, add-ons and sundries as the shared money rule reads
// them, and beside them each category's record by its id (first seen).
struct OrderParts {
    order_money::OrderInput input;
    std::vector<SundryAsked> sundries;
    std::vector<std::pair<std::string, Json>> categories;

    void keep(const Json& category) {
        if (!category.is_object()) return;
        const std::string id = idText(member(category, "taxId"));
        for (const auto& c : categories)
            if (c.first == id) return;
        categories.emplace_back(id, category);
    }
    Json categoryOf(const std::string& id) const {
        for (const auto& c : categories)
            if (c.first == id) return c.second;
        return Json();
    }
};

OrderParts partsOf(const Json& order, const Json& masters) {
    OrderParts parts;
    const Json lines = member(order, "orderItemList");
    if (lines.is_array())
        for (const Json& line : lines) {
            // A line is sent as its amount before tax and its VAT; its price
            // holds the VAT under "I" and has it on top under any other type.
            const double lineTax = real(member(line, "totalTax"));
            const double beforeTax = real(member(line, "itemTotal"));
            const Json categories = member(line, "taxDetails");
            order_money::LineInput in;
            in.quantity = 1.0;
            if (categories.is_array() && !categories.empty()) {
                in.tax = taxOf(categories[0]);
                parts.keep(categories[0]);
                in.price = holdsItsTax(categories[0]) ? beforeTax + lineTax : beforeTax;
            } else {
                in.price = beforeTax + lineTax;
            }
            const Json notes = member(line, "itemNotes");
            if (notes.is_array())
                for (const Json& note : notes) {
                    if (member(note, "noteType") != "ADDON") continue;
                    const Json category = addOnCategory(addOnMaster(masters, member(note, "addOnitemId")));
                    parts.keep(category);
                    in.addOns.push_back({real(member(note, "price")), real(member(note, "quantity")), taxOf(category)});
                }
            parts.input.lines.push_back(in);
        }
    parts.sundries = merchantSundries(masters);
    for (const SundryAsked& s : pickedSundries(member(order, "counterOrderSundries"))) parts.sundries.push_back(s);
    for (const SundryAsked& s : parts.sundries) {
        parts.keep(s.category);
        parts.input.sundries.push_back({s.allowance, s.calcType == "AM", s.value, taxOf(s.category)});
    }
    return parts;
}

} // namespace

order_money::OrderInput inputOf(const Json& order, const Json& masters) { return partsOf(order, masters).input; }

void recompute(Json& order, const Json& masters) {
    const OrderParts parts = partsOf(order, masters);
    const order_money::OrderMoney m = order_money::computeOrderMoney(parts.input);
    using order_money::toAmount;

    // Each add-on keeps its own VAT, as the order details list it.
    if (order["orderItemList"].is_array())
        for (Json& line : order["orderItemList"]) {
            if (!member(line, "itemNotes").is_array()) continue;
            for (Json& note : line["itemNotes"]) {
                if (member(note, "noteType") != "ADDON") continue;
                const order_money::TaxInput t =
                    taxOf(addOnCategory(addOnMaster(masters, member(note, "addOnitemId"))));
                const order_money::Halalas base =
                    order_money::toHalalas(real(member(note, "price")) * real(member(note, "quantity")));
                order_money::Halalas vat = 0;
                if (t.kind == order_money::VatKind::OnTop) vat = order_money::vatOf(base, t.ratePercent);
                if (t.kind == order_money::VatKind::Inside) vat = order_money::splitInclusive(base, t.ratePercent).vat;
                note["totalTax"] = toAmount(vat);
            }
        }

    Json taxDetails = Json::array();
    for (const order_money::CategoryMoney& c : m.categories)
        taxDetails.push_back(Json{{"taxCategory", parts.categoryOf(c.taxId)},
                                  {"totalSaleValue", toAmount(c.taxable + c.vat)},
                                  {"totalTaxableAmount", toAmount(c.taxable)},
                                  {"totalTaxAmount", toAmount(c.vat)}});
    Json sundries = Json::array();
    for (size_t i = 0; i < parts.sundries.size() && i < m.sundries.size(); ++i) {
        const SundryAsked& s = parts.sundries[i];
        Json row = Json::object();
        row["billSundry"] = s.billSundry;
        row["percentage"] = s.calcType == "AM" ? 0.0 : s.value;
        row["amount"] = toAmount(m.sundries[i].amount);
        row["billSundryName"] = s.name;
        row["billSundryNameAr"] = s.nameAr;
        row["parentBillSundry"] = s.billSundry["billsSundryId"];
        row["sundryCalcType"] = s.calcType;
        row["sundryCalcValue"] = s.value;
        row["taxCategory"] = s.category.is_object()
                                 ? Json{{"taxPercentage", real(member(s.category, "taxPercentage"))}, {"taxCategoryCode", "S"}}
                                 : Json();
        sundries.push_back(row);
    }
    order_money::Halalas addOns = 0;
    for (const order_money::LineMoney& l : m.lines) addOns += l.addOns + l.addOnsVat;
    order["taxDetails"] = taxDetails;
    order["orderSundries"] = sundries;
    order["sundryTotalTax"] = toAmount(m.sundryVat);
    order["totalTaxAmt"] = toAmount(m.vat);
    order["totalOrderAmt"] = toAmount(m.orderAmount);
    order["totalTaxableAmt"] = toAmount(m.linesTaxable);
    order["addOnTotal"] = toAmount(addOns);
    order["subTotalcc"] = toAmount(m.cartAmount);
    order["totalPayableAmt"] = toAmount(m.payable);
    order["totalDisplayAmt"] = toAmount(m.payable);
}

} // namespace order_totals
