/*
 * Turns the order being built, and the sundries on its bill, into two JSON bodies and into
 * numbered box fields. The order-init body and the reservation body read the same members but
 * differ in key names, defaults and the form of the lines. Building the order-init body also
 * changes the order, because the session's customer id is stored in it first. The JSON keys and
 * the field numbers are separate mappings, so a new member has to be added to each one that should
 * carry it.
 */
#include "modules/sales/models/order_init_request_model.h"

#include "modules/authentication/controllers/auth_controller.h"
#include "platform/registry.h"

// Keys are written even for unset members, so the object has the same nine keys each time. The
// percentage and the amount go out through the text helper, as they are held, while
// sundryCalcValue goes out as a real.
Json CounterOrderSundries::toJson() const {
    Json o = Json::object();
    o["billSundryId"] = mj::t(billSundryId);
    o["percentage"] = mj::t(percentage);
    o["amount"] = mj::t(amount);
    o["sundryCalcValue"] = mj::r(sundryCalcValue);
    // Without tax categories the key holds an explicit JSON null; the test also keeps an empty
    // optional from being dereferenced.
    o["taxCategories"] = taxCategories ? taxCategories->toJson() : Json();
    o["billSundryName"] = mj::t(billSundryName);
    o["billSundryNameAr"] = mj::t(billSundryNameAr);
    o["sundryCalcType"] = mj::t(sundryCalcType);
    o["sundryType"] = mj::t(sundryType);
    return o;
}

// Not const: the passed id replaces the stored one before anything is written. As socketCustId is
// also box field 17, saving the order afterwards stores the new id.
Json OrderInitRequestModel::toJson(const QString& sessionSocketCustId, bool includeSyncFields) {
    socketCustId = sessionSocketCustId;
    Json o = Json::object();
    o["socketCustId"] = mj::t(socketCustId);
    o["languageId"] = mj::t(languageId);
    o["customerId"] = mj::t(customerId);
    // This key and "amountcc" below differ from their member names, so renaming a member must not
    // change them.
    o["orderStatuscc"] = mj::t(orderStatus);
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    o["deliveryType"] = mj::t(deliveryType);
    o["tableId"] = mj::t(tableId);
    o["deliveryCompanyId"] = mj::t(deliveryId);
    o["reservationId"] = mj::t(reservationId);
    o["orderType"] = mj::t(orderType);
    o["addUser"] = mj::t(addUser);
    o["txnChannelType"] = mj::t(txnChannelType);
    o["posShiftId"] = mj::t(posShiftId);
    o["cashierId"] = mj::t(cashierId);
    o["posTerminalId"] = mj::t(posTerminalId);
    o["waiterCode"] = mj::t(waiterCode);
    o["warehouseId"] = mj::t(warehouseId);
    o["txnChannel"] = mj::t(txnChannel);
    if (includeSyncFields) o["displayOrderId"] = mj::t(displayOrderId);
    // An unset description goes out as "#". The text has no box field, so an order rebuilt from
    // its record sends "#" until the description is set again.
    o["description"] = description ? Json(description->toStdString()) : Json("#");
    o["amountcc"] = mj::r(amount);
    // Both lists are tested for presence, not for length: an unset list leaves its key out, while
    // a list that is set but empty still gets one.
    if (orderItems) o["orderItems"] = mj::listJson(*orderItems);
    if (counterOrderSundries) o["orderSundries"] = mj::listJson(*counterOrderSundries);
    return o;
}

// The session id starts empty and is filled only if the controller already exists. With no
// controller, an order holding "C7" in socketCustId has it overwritten with the empty text, and
// the old id is lost.
Json OrderInitRequestModel::toJson(bool includeSyncFields) {
    QString session;
    Registry& registry = Registry::instance();
    if (registry.isCreated<AuthController>())
        if (AuthController* auth = registry.find<AuthController>()) session = auth->socketCustId;
    return toJson(session, includeSyncFields);
}

Json OrderInitRequestModel::toJsonReservation() const {
    Json o = Json::object();
    o["status"] = "A";
    o["mobile"] = mj::t(mobile);
    o["customerName"] = mj::t(customerName);
    o["companyCode"] = mj::t(companyCode);
    o["branchCode"] = mj::t(branchCode);
    // Only this body replaces an unset delivery type, with "PFS"; the order-init body passes the
    // member on without a default.
    o["deliveryType"] = deliveryType ? Json(deliveryType->toStdString()) : Json("PFS");
    o["tableName"] = mj::t(tableName);
    o["txnChannel"] = mj::t(txnChannel);
    o["reservationFromDateTime"] = mj::t(reservationFromDateAndTime);
    o["reservationToDateTime"] = mj::t(reservationToDateAndTime);
    if (orderItems) {
        Json lines = Json::array();
        // Lines are added one by one because a reservation needs their toJsonReserv form, which
        // listJson in the order-init body does not ask for.
        for (const OrderItems& line : *orderItems) lines.push_back(line.toJsonReserv());
        o["reservationItems"] = lines;
    }
    if (reservationTables) o["reservationTables"] = mj::listJson(*reservationTables);
    return o;
}

// Every member comes from its number: a record without a number has that
// member null, whatever the constructor's default.
const rt::Table<OrderInitRequestModel>& OrderInitRequestModel::fields() {
    using F = rt::Row<OrderInitRequestModel>;
    using M = OrderInitRequestModel;
    // The numbers identify values in stored records, so changing or reusing one would make
    // existing records load into the wrong member. A new member takes the next free number, 35. A
    // record lacking number 33, for example, loads with syncCount null rather than 0, so readers
    // must allow for that.
    static const rt::Field<M> rows[] = {
        F::text(nullptr, 0, &M::customerId),
        F::text(nullptr, 1, &M::companyCode),
        F::text(nullptr, 2, &M::customerName),
        F::text(nullptr, 3, &M::branchCode),
        F::text(nullptr, 4, &M::deliveryType),
        F::text(nullptr, 5, &M::tableId),
        F::text(nullptr, 6, &M::deliveryId),
        F::text(nullptr, 7, &M::addUser),
        F::text(nullptr, 8, &M::mobile),
        F::text(nullptr, 9, &M::reservationFromDateAndTime),
        F::text(nullptr, 10, &M::reservationToDateAndTime),
        F::text(nullptr, 11, &M::posShiftId),
        F::text(nullptr, 12, &M::cashierId),
        F::text(nullptr, 13, &M::posTerminalId),
        F::text(nullptr, 14, &M::waiterCode),
        F::text(nullptr, 15, &M::warehouseId),
        F::text(nullptr, 16, &M::txnChannel),
        F::text(nullptr, 17, &M::socketCustId),
        F::list<&M::orderItems>(nullptr, 18),
        F::list<&M::counterOrderSundries>(nullptr, 19),
        F::real(nullptr, 20, &M::amount),
        F::real(nullptr, 21, &M::totalTax),
        F::text(nullptr, 22, &M::orderType),
        F::text(nullptr, 23, &M::reservationId),
        F::text(nullptr, 24, &M::orderStatus),
        F::text(nullptr, 25, &M::tableName),
        F::text(nullptr, 26, &M::tableNameArabic),
        F::text(nullptr, 27, &M::languageId),
        F::boolean(nullptr, 28, &M::paymentComplete),
        F::text(nullptr, 29, &M::txnChannelType),
        F::text(nullptr, 30, &M::displayOrderId),
        F::text(nullptr, 31, &M::offlineDisplayId),
        F::text(nullptr, 32, &M::status),
        F::integer(nullptr, 33, &M::syncCount),
        F::integer(nullptr, 34, &M::statusCode),
    };
    // Static, like the rows, so it is built once on the first call and the returned reference
    // stays valid.
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}

const rt::Table<CounterOrderSundries>& CounterOrderSundries::fields() {
    using F = rt::Row<CounterOrderSundries>;
    using M = CounterOrderSundries;
    // These numbers are counted separately from the order's: 6 is the nested tax categories here
    // and deliveryId there.
    static const rt::Field<M> rows[] = {
        F::text(nullptr, 0, &M::billSundryId),
        F::text(nullptr, 1, &M::percentage),
        F::text(nullptr, 2, &M::amount),
        F::text(nullptr, 3, &M::billSundryName),
        F::text(nullptr, 4, &M::billSundryNameAr),
        F::text(nullptr, 5, &M::sundryType),
        F::record<&M::taxCategories>(nullptr, 6),
        F::text(nullptr, 7, &M::sundryCalcType),
        F::real(nullptr, 8, &M::sundryCalcValue),
    };
    static const rt::Table<M> table(rt::anyValue(), rows);
    return table;
}
