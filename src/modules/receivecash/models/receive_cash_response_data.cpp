/*
 * Maps the reply to a new cash request between JSON and structs by means of static field tables.
 * Each table pairs a wire key with the member that holds it, and the same table serves fromJson
 * and toJson, so both directions stay in step. The reply's table refers to the terminal record for
 * its two nested terminals.
 */
#include "modules/receivecash/models/receive_cash_response_data.h"

#include "common/models/record_table.h"

namespace receive_cash_response_data {

// Function-local statics build the rows and the table once, on the first call; later calls return
// the same table.
const rt::Table<FromTerminal>& FromTerminal::fields() {
    using F = rt::Row<FromTerminal>;
    // A key and its member pointer stand side by side here. A member left out of this list would
    // be neither filled nor written, without a compile error.
    static const rt::Field<FromTerminal> rows[] = {
        F::integer("posTerminalId", -1, &FromTerminal::posTerminalId),
        F::text("companyCode", -1, &FromTerminal::companyCode),
        F::text("branchCode", -1, &FromTerminal::branchCode),
        F::text("addUser", -1, &FromTerminal::addUser),
        F::text("terminalName", -1, &FromTerminal::terminalName),
        F::text("status", -1, &FromTerminal::status),
        F::text("openClose", -1, &FromTerminal::openClose),
        F::integer("voucherSeriesCode", -1, &FromTerminal::voucherSeriesCode),
        F::text("terminalCashAccount", -1, &FromTerminal::terminalCashAccount),
        F::text("terminalBankAccount", -1, &FromTerminal::terminalBankAccount),
        F::text("terminalCreditAccount", -1, &FromTerminal::terminalCreditAccount),
        F::text("autoPostingFlag", -1, &FromTerminal::autoPostingFlag),
        F::text("terminalDescription", -1, &FromTerminal::terminalDescription),
        F::text("addDate", -1, &FromTerminal::addDate),
        F::text("modDate", -1, &FromTerminal::modDate),
        F::text("bid", -1, &FromTerminal::bid),
    };
    static const rt::Table<FromTerminal> table(rt::notObjectText("a terminal must be an object"), rows);
    return table;
}

FromTerminal FromTerminal::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json FromTerminal::toJson() const { return rt::toJson(fields(), *this); }

} // namespace receive_cash_response_data

const rt::Table<ReceiveCashResponse>& ReceiveCashResponse::fields() {
    using F = rt::Row<ReceiveCashResponse>;
    using R = ReceiveCashResponse;
    // The two record rows take the nested type from the member pointer, so both ends of the
    // transfer decode through FromTerminal. The amount is a real number here, while the socket
    // message carries it as text.
    static const rt::Field<R> rows[] = {
        F::text("requestId", -1, &R::requestId),
        F::text("companyCode", -1, &R::companyCode),
        F::text("branchCode", -1, &R::branchCode),
        F::record<&R::fromTerminal>("fromTerminal", -1, rt::Omit),
        F::record<&R::toTerminal>("toTerminal", -1, rt::Omit),
        F::real("amount", -1, &R::amount),
        F::text("posShiftId", -1, &R::posShiftId),
        F::text("status", -1, &R::status),
        F::text("voucherNo", -1, &R::voucherNo),
        F::text("addUser", -1, &R::addUser),
        F::text("addDate", -1, &R::addDate),
        F::text("modDate", -1, &R::modDate),
        F::text("bid", -1, &R::bid),
    };
    static const rt::Table<R> table(rt::notObjectText("the cash request reply must be an object"), rows);
    return table;
}

ReceiveCashResponse ReceiveCashResponse::fromJson(const Json& json) { return rt::fromJson(fields(), json); }
Json ReceiveCashResponse::toJson() const { return rt::toJson(fields(), *this); }
