#pragma once

#include "modules/payment/models/tax_category.h"
#include "modules/sales/models/order_codec.h"

namespace order_details_lite { struct OrderSundry; }

// How a bill sundry affects a counter bill (JSON only).
struct BillsSundryPosAffectDetails {
    OptInt billsSundryId;
    OptText affectAccounting;
    OptText adjustSalesInAmount;
    OptText debitCredit;
    OptText isFixed;
    OptText sundryCalcType;
    OptReal sundryCalcValue;

    static const rt::Table<BillsSundryPosAffectDetails>& fields();
    static BillsSundryPosAffectDetails fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const BillsSundryPosAffectDetails&) const = default;
};

// The bill-sundry master an order sundry refers to; sundryType "A" adds a
// charge, "S" takes an allowance off.
struct BillSundry {
    OptInt billsSundryId;
    OptText sundryName;
    OptText aliasName;
    OptText sundryType;
    OptText companyCode;
    OptText branchCode;
    OptText externalSundryFlag;
    OptText externalCompanyCode;
    OptInt externalSundryId;
    OptText addUser;
    OptText addDate;
    OptText modDate;
    OptInt basicBillSundryId;
    OptText billSundrySelectionType;
    std::optional<BillsSundryPosAffectDetails> billsSundryPosAffectDetails; // not stored
    OptText bid;                                                            // not stored

    static const rt::Table<BillSundry>& fields();
    static BillSundry fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const BillSundry&) const = default;
};

// One bill sundry applied to an order.
struct OrderSundries {
    std::optional<BillSundry> billSundry;
    OptReal percentage;
    OptReal amount;
    OptText billSundryName;
    OptText billSundryNameAr;
    OptInt parentBillSundry;
    OptText sundryCalcType;
    OptText sundryCalcValue; // a text on the wire, not a number
    // The tax the sundry's own tax is computed with. Stored under field 8 so
    // that an order kept offline still carries it when it is paid.
    std::optional<TaxCategory> taxCategory;
    // A percentage sundry's amount before the order discount, kept when a
    // discount first lowers it; memory only.
    OptReal baseAmount;

    // A sundry of the lite order details: names, figures and calculation type,
    // with a bill sundry holding only its id and type.
    static OrderSundries fromSundryDetail(const order_details_lite::OrderSundry& sundry);
    static const rt::Table<OrderSundries>& fields();
    static OrderSundries fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const OrderSundries&) const = default;
};

class OrderSundriesAdapter : public rt::TableAdapter<OrderSundries, 37> {};

class BillSundryAdapter : public rt::TableAdapter<BillSundry, 40> {};
