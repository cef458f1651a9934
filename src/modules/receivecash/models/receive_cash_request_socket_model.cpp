/*
 * Converts the cash-transfer socket message to and from JSON through a single field table, so
 * reading and writing share the same names.
 */
#include "modules/receivecash/models/receive_cash_request_socket_model.h"

#include "common/models/record_table.h"

const rt::Table<ReceiveCashRequestSocketModel>& ReceiveCashRequestSocketModel::fields() {
    using R = ReceiveCashRequestSocketModel;
    using F = rt::Row<R>;
    // A new member reaches the JSON only once it has a row here. requestId is the one row marked
    // rt::Required.
    static const rt::Field<R> rows[] = {
        F::text("msgFor", -1, &R::msgFor),
        F::text("deviceId", -1, &R::deviceId),
        F::plainText("requestId", &R::requestId, rt::Required),
        F::boolean("isAccept", -1, &R::isAccept),
        F::text("fromTerminalId", -1, &R::fromTerminalId),
        F::text("cashierName", -1, &R::cashierName),
        F::text("fromTerminalName", -1, &R::fromTerminalName),
        F::text("fromTerminalNameArabic", -1, &R::fromTerminalNameArabic),
        F::text("toTerminalId", -1, &R::toTerminalId),
        F::text("toTerminalName", -1, &R::toTerminalName),
        F::text("toTerminalNameArabic", -1, &R::toTerminalNameArabic),
        F::text("amount", -1, &R::amount),
    };
    // Static like the rows, so the table is built on the first call and later calls get the same
    // one.
    static const rt::Table<R> table(rt::anyValue(), rows);
    return table;
}

ReceiveCashRequestSocketModel ReceiveCashRequestSocketModel::fromJson(const Json& json) {
    return rt::fromJson(fields(), json);
}

Json ReceiveCashRequestSocketModel::toJson() const { return rt::toJson(fields(), *this); }
