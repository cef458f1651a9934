#pragma once

#include "common/models/picked_images.h"
#include "common/models/record_table.h"
#include "modules/sales/models/order_init_response_model.h"
#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QList>
#include <QString>
#include <optional>

struct OrderItems;

// One line of the customer display: a cart line or a line being added to a
// saved order, as the customer sees it.
struct OrderItemCustomer {
    OptText itemName;       // "itemNameCustomer"
    OptText purchaseCount;  // "purchaseCount": the quantity as text
    OptText itemNameAr;     // "itemNameARCustomer"
    OptText unit;           // "unitcc"
    OptText itemPrice;      // "itemPricecc": the unit price as text
    OptReal totalAmount;    // "totalAmountcc"
    OptText itemNameUnitAr; // "itemNameUnittARcc"
    // Never filled by the till: always sent as null, read as 0.0 when missing.
    OptReal itemTotal; // "itemTotalCustomer"

    static const rt::Table<OrderItemCustomer>& fields();
    // Missing names and units read as "", a missing quantity or price as
    // "0", a missing total as 0.0. The quantity and price take the text form
    // of whatever value stands there; a total that is no number fails.
    static OrderItemCustomer fromJson(const Json& json);
    Json toJson() const;
    // The display's copy of a sales line: names, quantity, price, total and
    // units unchanged (a missing one stays missing).
    static OrderItemCustomer fromSalesLine(const OrderItems& line);
};

// The order header of the customer display: status, amount and table.
struct OrderInitCustomerRequestModel {
    // "INITORDER", "SAVEORDER" or "PAYORDER".
    OptText orderStatus;     // "orderStatuscc"
    OptText tableName;       // "tableNamecc"
    OptText tableNameArabic; // "tableNameArabiccc"
    // Read from the text form of any value; 0.0 when missing.
    OptReal amount; // "amountcc"

    static const rt::Table<OrderInitCustomerRequestModel>& fields();
    static OrderInitCustomerRequestModel fromJson(const Json& json);
    Json toJson() const;
};

// The message the till sends to the customer display: the merchant's names
// and logo, the carousel pictures, the cart and add-more lines, the order
// header, the current order and, after a payment, its mode, amounts and the
// invoice QR text. A new model has every member unset.
struct CustomerOrderModel {
    OptList<PickedImages> carosalImagescc;
    OptText balanceAmountcc;    // "0.00" when unset
    OptText recievedAmountcc;   // "0.00" when unset
    OptText paymentModecc;      // the translation of "cash" when unset
    OptText customerPhoneNumbercc;
    OptText customerNamecc;
    OptText companyName;
    OptText companyNameArabic;
    OptText companyLogo;        // the default logo address when unset
    OptText qr;
    std::optional<OrderInitCustomerRequestModel> customerOrderInitRequestModel;
    OptList<OrderItemCustomer> orderedItems;
    std::optional<OrderInitResponseModel> orderInitResponseModel;
    OptList<OrderItemCustomer> addMoreItems;

    // The members in the order toJson writes them.
    static const rt::Table<CustomerOrderModel>& fields();
    // Reads the merchant data, amounts, QR text, header and order under one
    // guard (a failure keeps what was read before it and leaves the rest of
    // them unset), then both line lists, whose failure fails the whole read
    // with WireError. The three lists read as empty when missing.
    static CustomerOrderModel fromJson(const Json& json);
    // Keys in the message's order with their defaults; a list that was never
    // set is left out, a missing header or order is null.
    Json toJson() const;
    // The JSON text of toJson.
    QString toText() const;
};
