/*
 * Builds the JSON announcement of a counter sale from a row table, which toJson walks over the
 * model's text members. The message kind comes from a fixed writer instead of a member, so callers
 * cannot set it or forget it.
 */
#include "modules/payment/models/counter_sale_socket_model.h"

#include "common/models/record_table.h"

namespace {

// The message's kind, the same in every message.
void writeCounterSaleKind(const CounterSaleSocketModel&, Json& o, const char* key, unsigned) { o[key] = "COUNTER_ORD"; }
constexpr rt::Ops<CounterSaleSocketModel> kCounterSaleKind{nullptr, &writeCounterSaleKind, nullptr, nullptr, nullptr};

const rt::Table<CounterSaleSocketModel>& counterSaleFields() {
    using R = CounterSaleSocketModel;
    using F = rt::Row<R>;
    // The row order is the key order meant for the receiving terminals, so a new member needs a
    // row placed with that in mind.
    static const rt::Field<R> rows[] = {
        F::custom("msgFor", -1, kCounterSaleKind, rt::WriteOnly),
        F::plainText("paymentMode", &R::paymentMode),
        F::plainText("paymentModeStr", &R::paymentModeStr),
        F::plainText("deliveryTypeSocket", &R::deliveryTypeSocket),
        F::plainText("deviceIdSocket", &R::deviceIdSocket),
        F::plainText("terminalId", &R::terminalId),
        F::plainText("saleValue", &R::saleValue),
        F::plainText("tableId", &R::tableId),
    };
    static const rt::Table<R> table(rt::anyValue(), rows);
    return table;
}

} // namespace

Json CounterSaleSocketModel::toJson() const { return rt::toJson(counterSaleFields(), *this); }
