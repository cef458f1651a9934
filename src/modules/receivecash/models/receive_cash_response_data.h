/*
 * Holds the decoded reply to a new cash request, with a nested terminal record for each end of the
 * transfer.
 */
#pragma once

#include "utils/inline_optional.h"
#include "utils/wire_json.h"

#include <QString>
#include <optional>

namespace rt {
// A forward declaration is enough because fields() only returns a reference; the table's own
// header is needed just where the rows are built.
template <typename R> class Table;
}

namespace receive_cash_response_data {

// A terminal master record inside the reply to a new cash request.
struct FromTerminal {
    OptInt posTerminalId;
    OptText companyCode;
    OptText branchCode;
    OptText addUser;
    OptText terminalName;
    OptText status;
    OptText openClose;
    OptInt voucherSeriesCode;
    OptText terminalCashAccount;
    OptText terminalBankAccount;
    OptText terminalCreditAccount;
    OptText autoPostingFlag;
    OptText terminalDescription;
    OptText addDate;
    OptText modDate;
    OptText bid;

    // Both conversions below go through this table, so a new member also needs a row there.
    static const rt::Table<FromTerminal>& fields();

    static FromTerminal fromJson(const Json& json);
    Json toJson() const;
};

} // namespace receive_cash_response_data

// The "data" object of the reply to a new cash request.
struct ReceiveCashResponse {
    OptText requestId;
    OptText companyCode;
    OptText branchCode;
    // Both ends share one type: the type's name fits the giving side only, but toTerminal uses it
    // as well.
    std::optional<receive_cash_response_data::FromTerminal> fromTerminal;
    std::optional<receive_cash_response_data::FromTerminal> toTerminal;
    OptReal amount;
    OptText posShiftId;
    OptText status;
    OptText voucherNo;
    OptText addUser;
    OptText addDate;
    OptText modDate;
    OptText bid;

    static const rt::Table<ReceiveCashResponse>& fields();

    static ReceiveCashResponse fromJson(const Json& json);
    Json toJson() const;
};
