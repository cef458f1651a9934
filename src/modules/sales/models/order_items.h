#pragma once

#include "modules/sales/models/order_line_parts.h"

namespace order_details_lite { struct OrderItemList; }

// One line of a cart or of an order. Quantity and prices are kept as decimal
// text; the totals as numbers.
struct OrderItems {
    OptText purchaseCount;               // 0
    OptReal totalTax;                    // 1
    OptText orderStatus;                 // 2
    OptText paymentStatus;               // 3
    OptText deliveryStatus;              // 4
    OptText deliveryType;                // 5
    OptText paymentMode;                 // 6
    OptList<AdditionalNotes> itemNotes;  // 7
    OptText addDate;                     // 8
    OptText modDate;                     // 9
    OptReal addOntotal = 0.0;            // 10
    std::optional<UnitDetails> unitDetails; // 11
    OptText itemUnitPrice;               // 12
    std::optional<ItemDetails> itemDetails; // 13
    Json returnedQty = 0;                // 14: a number, a text or null, as given
    OptText itemId;                      // 15
    OptBool isAddonAvailable = false;    // 16
    OptBool isNoteAvailable = false;     // 17
    OptText stockEffect;                 // 18
    OptText orderItemId;                 // 19
    OptText orderId;                     // 20
    OptText unitId;                      // 21
    OptText itemName;                    // 22
    OptText itemPrice;                   // 23
    OptReal taxPercentage;               // 24
    OptReal taxAmount;                   // 25
    OptReal totalAmount;                 // 26
    OptReal itemTotal;                   // 27
    OptBool isSelected = false;          // 28
    OptText returnQuantity;              // 29
    OptText unit;                        // 30
    OptText itemNamewithtAR;             // 31
    OptText itemNameUnittAR;             // 32
    OptList<TaxCategories> taxDetails;   // 33
    OptList<AdditionalNotes> additionalNotes; // 34
    std::optional<GlobalinventoryUnits> globalinventoryUnits; // 35
    std::optional<GlobalInventoryItemMaster> globalInventoryItemMaster; // 36
    OptText groupId;                     // 37
    OptText displayOrderId;              // 38
    OptText offlineItemId;               // 39
    OptText offlineOrderItemId;          // 40
    OptBool notesAvailable;              // 41
    OptReal taxableAmount;               // 42

    // Memory only.
    bool isPluItem = false;
    OptText pluBarcode;
    // The text of the line's return-quantity input; only the JSON readers make one.
    OptText returnQtyController;
    OptReal taxableUnitPrice;

    // A line of an order from the backend or of a live order.
    // The box fields.
    static const rt::Table<OrderItems>& fields();
    static OrderItems fromJson(const Json& json);
    // A line of the lite order details; its total is not raised by its tax.
    static OrderItems fromOrderItemList(const order_details_lite::OrderItemList& line);
    // A line of a customer self order.
    static OrderItems fromJsonForSelfOrder(const Json& json);
    // The line's totals as the order-details reply gives them, where
    // "itemTotal" is the line's amount with its VAT already inside (the lite
    // total) and "taxableAmount" the amount before it; the full reader of
    // that reply would add the VAT a second time.
    void takeOrderDetailsTotals(const Json& json);

    // The general form: names, price, totals and nested records under "cc" keys.
    Json toJson() const;
    // The line as an item of a table reservation.
    Json toJsonReserv() const;
};

class OrderItemsAdapter : public rt::TableAdapter<OrderItems, 23> {};
