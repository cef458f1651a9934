#pragma once

#include "modules/reservation/models/reservation_table.h"
#include "modules/sales/models/order_items.h"

// One bill sundry (a charge or an allowance on the whole bill) of the order
// being built. The dialog writes the typed figure into both percentage and
// amount, as text.
struct CounterOrderSundries {
    OptText billSundryId;                        // 0
    OptText percentage;                          // 1
    OptText amount;                              // 2
    OptText billSundryName;                      // 3
    OptText billSundryNameAr;                    // 4
    OptText sundryType;                          // 5
    std::optional<TaxCategories> taxCategories;  // 6
    OptText sundryCalcType;                      // 7: "AM" amount, "PE" percentage
    OptReal sundryCalcValue;                     // 8

    Json toJson() const;
    // The box fields.
    static const rt::Table<CounterOrderSundries>& fields();
};

// The order as the till builds it, and the offline order record kept in
// "orderinit_req" + user id.
struct OrderInitRequestModel {
    // The states of the cart.
    static constexpr const char* kInitOrder = "INITORDER";
    static constexpr const char* kSaveOrder = "SAVEORDER";
    static constexpr const char* kAddMore = "ADDMORE";
    static constexpr const char* kPayOrder = "PAYORDER";

    OptText customerId;                                // 0
    OptText companyCode;                               // 1
    OptText customerName;                              // 2
    OptText branchCode;                                // 3
    OptText deliveryType;                              // 4
    OptText tableId;                                   // 5
    OptText deliveryId;                                // 6
    OptText addUser;                                   // 7
    OptText mobile;                                    // 8
    OptText reservationFromDateAndTime;                // 9
    OptText reservationToDateAndTime;                  // 10
    OptText posShiftId;                                // 11
    OptText cashierId;                                 // 12
    OptText posTerminalId;                             // 13
    OptText waiterCode;                                // 14
    OptText warehouseId;                               // 15
    OptText txnChannel;                                // 16
    OptText socketCustId;                              // 17
    OptList<OrderItems> orderItems;                    // 18
    OptList<CounterOrderSundries> counterOrderSundries; // 19
    OptReal amount = 0.0;                              // 20
    OptReal totalTax;                                  // 21 (also called the spare amount)
    OptText orderType = QStringLiteral("#");           // 22
    OptText reservationId = QStringLiteral("#");       // 23
    OptText orderStatus = QString::fromLatin1(kInitOrder); // 24
    OptText tableName;                                 // 25
    OptText tableNameArabic;                           // 26
    OptText languageId = QStringLiteral("1");          // 27
    OptBool paymentComplete;                           // 28
    OptText txnChannelType;                            // 29: "ON" or "OFF"
    OptText displayOrderId;                            // 30
    OptText offlineDisplayId;                          // 31
    OptText status;                                    // 32: offline record status text
    OptInt syncCount = 0;                              // 33
    OptInt statusCode = 0;                             // 34: 0 new, 1 processing, 2 error, 3 synced

    // Memory only.
    OptList<ReservationTable> reservationTables;
    OptText description; // the drive-thru car text

    // The order-init body and the element of the orders batch file. It takes
    // the customer id of the signed-in session and keeps it in socketCustId.
    // The display number goes in only when includeSyncFields is true: the
    // batch file carries it, the online request does not.
    Json toJson(const QString& sessionSocketCustId, bool includeSyncFields);
    // The same with the signed-in session's customer id ("" when none).
    Json toJson(bool includeSyncFields);
    // The body that saves a table reservation.
    Json toJsonReservation() const;
    // The box fields.
    static const rt::Table<OrderInitRequestModel>& fields();
};

class OrderInitRequestModelAdapter : public rt::TableAdapter<OrderInitRequestModel, 22> {};

class CounterOrderSundriesAdapter : public rt::TableAdapter<CounterOrderSundries, 24> {};
