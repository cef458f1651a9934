#pragma once

#include "utils/wire_json.h"

#include <QString>
#include <optional>

namespace rt {
template <typename R> class Table;
}

namespace receive_cash_response_data {

// A terminal master record inside the reply to a new cash request.
struct FromTerminal {
    std::optional<qint64> posTerminalId;
    std::optional<QString> companyCode;
    std::optional<QString> branchCode;
    std::optional<QString> addUser;
    std::optional<QString> terminalName;
    std::optional<QString> status;
    std::optional<QString> openClose;
    std::optional<qint64> voucherSeriesCode;
    std::optional<QString> terminalCashAccount;
    std::optional<QString> terminalBankAccount;
    std::optional<QString> terminalCreditAccount;
    std::optional<QString> autoPostingFlag;
    std::optional<QString> terminalDescription;
    std::optional<QString> addDate;
    std::optional<QString> modDate;
    std::optional<QString> bid;

    static const rt::Table<FromTerminal>& fields();

    static FromTerminal fromJson(const Json& json);
    Json toJson() const;
};

} // namespace receive_cash_response_data

// The "data" object of the reply to a new cash request.
struct ReceiveCashResponse {
    std::optional<QString> requestId;
    std::optional<QString> companyCode;
    std::optional<QString> branchCode;
    std::optional<receive_cash_response_data::FromTerminal> fromTerminal;
    std::optional<receive_cash_response_data::FromTerminal> toTerminal;
    std::optional<double> amount;
    std::optional<QString> posShiftId;
    std::optional<QString> status;
    std::optional<QString> voucherNo;
    std::optional<QString> addUser;
    std::optional<QString> addDate;
    std::optional<QString> modDate;
    std::optional<QString> bid;

    static const rt::Table<ReceiveCashResponse>& fields();

    static ReceiveCashResponse fromJson(const Json& json);
    Json toJson() const;
};
